// Auto-import of the sites whose clients write hand histories as growing XML
// files. They differ only in what XmlSiteImport names: the site's word in
// the status messages, its folders, the mask of its XML files, its feeder
// and its parser. Every watched folder is followed with its sub-folders;
// the first request takes every matching file already there, later ones the
// files created since (a file that grows is followed by its feeder).
#pragma once

#include "Import/AutoImporter.h"

#include <functional>

struct XmlSiteImport
{
    // "GTECH G2 (Boss)": begins every status message.
    wxString siteWord;
    // The folders to watch (the site's settings).
    std::function<Array<wxString>()> folders;
    // The XML files to follow, besides "*.txt".
    wxString xmlMask;
    std::function<SmartPointer<HandHistoryFeeder>()> makeFeeder;
    std::function<SmartPointer<HandHistory>()> makeParser;
};

class XmlSiteAutoImporter : public AutoImporter
{
public:
    explicit XmlSiteAutoImporter(XmlSiteImport site) : m_site(std::move(site)) {}
    ~XmlSiteAutoImporter() override;

    int getFileCount(wxString& err) override;
    Array<wxString> getFileNames(wxString& err) override;
    bool load(wxString& err) override;
    void stop() override;
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override;
    SmartPointer<HandHistory> getHandHistory() override;

protected:
    // Text sites: the masks to follow in place of the XML mask and "*.txt",
    // the starting message (none when empty), and a folder that cannot be
    // watched reported as "Unable to monitor <siteWord> directory: <folder>",
    // both as a status message and as the error text of load.
    void followText(const Array<wxString>& masks, const wxString& startMessage);

private:
    // Every matching file of every watch, watch by watch.
    Array<wxString> allFiles();

    XmlSiteImport m_site;
    Array<int> m_watches;
    bool m_firstScan = true;
    bool m_textSite = false;
    Array<wxString> m_masks;
    wxString m_startMessage;
};
