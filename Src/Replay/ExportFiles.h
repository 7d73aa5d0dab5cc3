// The files that exports write: stored hand texts of one site, one after
// another with the site's hand separator after each, in a folder named
// after the site under the folder the player chose, so that they read like
// the site's own files and import again; and the names they get.
//
// A file is written under a temporary name beside its final one and renamed
// into place when it is complete, so that a failed export leaves no partial
// file, and never over another file; every failure (folder, open, write,
// rename) comes back as a text.
#pragma once

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/string.h>

#include <string>

class SiteInterface;

// How the hands of a stored site id are written.
struct SiteExportSettings
{
    SiteInterface* site = nullptr; // none: the generic settings below
    wxString folderName = "Generic";
    wxString separator = "\r\n\r\n";
    // 0: UTF-8 as stored; 1: UTF-8 after a byte-order mark; 2: Windows-1252
    // (for a site whose reader takes nothing else).
    int encoding = 0;

    // The registered site of the id (or of its family, the hundred below).
    static SiteExportSettings forSite(int siteId);
};

// A part of a file name that comes from stored data, with "*", "?" and "/"
// as "_" so that the name stays in its folder.
wxString exportNamePart(const wxString& text);
// The sign a tournament's amounts are written with in the exported files'
// names: that of its stored currency (its code), none when the currency is
// unknown or play money, so that no name shows a currency the tournament did
// not have.
wxString exportCurrencySign(const wxString& currency);
// The sign a tournament summary's amounts are written with: that of the
// name (exportCurrencySign), and for play money play money's own ("P"),
// which the generic site reads back as play money.
wxString exportSummarySign(const wxString& currency);
// Buy-in and fee as "$10+$1", "$0.50+$0.05", "$5+$0.50", in the sign of the
// tournament's stored currency (exportCurrencySign; "300+20" without one):
// a reader may take the buy-in's currency from the name.
wxString exportBuyinText(double buyin, double fee, const wxString& currency);
// The local date as year, day and month ("%Y%d%m").
wxString exportDateText(const wxDateTime& date);

// The site's folder under the export folder, created (one level) when
// missing. False, with the reason, when it cannot be made or is a file.
bool makeSiteFolder(const wxString& exportFolder, const SiteExportSettings& settings, wxString& siteFolder,
                    wxString& error);

class ExportFile
{
public:
    ExportFile() = default;
    // An unfinished file is removed.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Starts the file `name` in `folder` (written as a temporary file there).
    bool open(const wxString& folder, const wxString& name, wxString& error);
    // The byte-order mark of a site whose encoding asks for it.
    bool writeHeader(const SiteExportSettings& settings, wxString& error);
    // One stored hand: the site's adjustment, the text, the separator.
    bool writeHand(const SiteExportSettings& settings, wxString text, wxString& error);
    // The same for a stored text given as UTF-8: written byte for byte where
    // the site neither adjusts its texts nor asks for another encoding.
    bool writeStoredHand(const SiteExportSettings& settings, const std::string& utf8, wxString& error);
    // A text as UTF-8, no mark.
    bool writeText(const wxString& text, wxString& error);
    // Closes the file and puts it in place under its name; when a file of
    // that name is there (written before in the same run, or there before
    // the export), under the name with " (2)", " (3)", ... before its
    // extension: no file is replaced. path() then names the file written.
    bool finish(wxString& error);
    // Closes and removes the unfinished file.
    void discard();

    bool isOpen() const { return m_file.IsOpened(); }
    // The hands written so far.
    int hands() const { return m_hands; }
    const wxString& path() const { return m_path; }

private:
    bool write(const std::string& bytes, wxString& error);
    // A hand's bytes as they go into the file, then the separator.
    bool writeHandBytes(const SiteExportSettings& settings, const std::string& bytes, wxString& error);

    wxFFile m_file;
    wxString m_path;
    wxString m_temporary;
    int m_hands = 0;
};
