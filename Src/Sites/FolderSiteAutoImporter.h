// Auto-import of a site whose client writes its hand histories as files in
// folders of its own: every configured folder is watched with its
// sub-folders; the first request takes every matching file already there,
// later ones the files created or grown since (a growing file is followed
// by its feeder). Each file has one feeder, whichever folders list it. Sites differ only in what FolderSiteImport names: the
// texts, folders, masks, feeder and parser.
#pragma once

#include "Import/AutoImporter.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

struct FolderSiteImport
{
    // A site's import with the usual texts: word begins the status messages,
    // "<word> auto-importer needs to be configured." and "Unable to monitor
    // <folderWord> directory: " (folderWord empty: the word).
    static FolderSiteImport named(const wxString& word, const wxString& folderWord = wxString());
    // The folders of a site that keeps one folder setting: that folder, or
    // none while it is empty.
    static std::function<Array<wxString>()> oneFolder(wxString (*folder)());
    // Makers for makeFeeder and makeParser of classes built without
    // arguments.
    template <class Feeder>
    static SmartPointer<HandHistoryFeeder> feeder()
    {
        return SmartPointer<HandHistoryFeeder>(new Feeder());
    }
    template <class Parser>
    static SmartPointer<HandHistory> parser()
    {
        return SmartPointer<HandHistory>(new Parser());
    }

    // Begins every status message ("partypoker: Starting auto-import.").
    wxString statusWord;
    // The start's error text when no folder is configured.
    wxString notConfigured;
    // Prefix of the text for a folder the monitor refuses (the folder
    // follows): a status error; with refusedInError also the load's error
    // text (the start still succeeds, the other folders are watched).
    wxString refusedFolder;
    bool refusedInError = false;
    // The refused folder's status message without the statusWord prefix.
    bool refusedUnprefixed = false;
    // No status message for a refused folder: the load's error text alone
    // tells of it.
    bool refusedQuiet = false;
    // A configured folder that does not exist is created before it is
    // watched; a folder that still cannot be watched fails the start.
    bool createMissing = false;
    bool refusedFails = false;
    // The message that opens a start (none when empty); unset, the start
    // says statusWord + ": Starting auto-import.".
    std::optional<wxString> startMessage;
    // The message that closes a run; unset, statusWord + ": Stopping auto-import.".
    std::optional<wxString> stopMessage;
    // The start fails when no folder at all could be watched.
    bool failWhenNoneWatched = false;
    // A count (getFileNames, getFileCount) whose load fails still stops, with
    // the stop message.
    bool failedCountStops = true;
    // The folders to watch (the site's settings).
    std::function<Array<wxString>()> folders;
    // File-name masks, matched without regard to case.
    std::vector<wxString> inclusions;
    std::vector<wxString> exclusions;
    std::function<SmartPointer<HandHistoryFeeder>()> makeFeeder;
    std::function<SmartPointer<HandHistory>()> makeParser;
    // Folders fed by one feeder of their own instead of being watched for
    // files (unset: none). The feeder is made on the first request; null
    // with a reason when it cannot watch its folder.
    std::function<bool(const wxString& folder)> ownFeederFolder;
    std::function<SmartPointer<HandHistoryFeeder>(const wxString& folder, wxString& reason)> makeFolderFeeder;
};

class FolderSiteAutoImporter : public AutoImporter
{
public:
    explicit FolderSiteAutoImporter(FolderSiteImport site) : m_site(std::move(site)) {}
    ~FolderSiteAutoImporter() override;

    int getFileCount(wxString& err) override;
    Array<wxString> getFileNames(wxString& err) override;
    bool load(wxString& err) override;
    void stop() override;
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override;
    SmartPointer<HandHistory> getHandHistory() override;

private:
    // Every matching file of every watch, watch by watch, each file once.
    Array<wxString> allFiles();

    FolderSiteImport m_site;
    Array<int> m_watches;
    Array<wxString> m_ownFeederFolders;
    bool m_firstScan = true;
    // The files that have their feeder, each by its one real path: a file
    // that several configured folders list (a folder and its sub-folder)
    // is fed once.
    std::set<wxString> m_fed;
};
