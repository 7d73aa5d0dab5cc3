#include "Replay/ExportFiles.h"

#include "Database/DatabaseServices.h"
#include "Foundation/FileUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteInterface.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

wxString reason()
{
    return wxString::FromUTF8(std::strerror(errno));
}

// The numbers tried for a file name that is taken ("name (2).txt", ...).
const int kMaxNumber = 10000;

// The bytes a file gathers before they are written.
const size_t kWriteBuffer = 1 << 16;

// Gives the finished file `from` the name `to` unless a file of that name
// is there (taken). A hard link claims the name without replacing one;
// where no link can be made (a file system without them) the name is looked
// at before the rename.
bool placeAs(const wxString& from, const wxString& to, bool& taken)
{
    taken = false;
    if (link(from.fn_str(), to.fn_str()) == 0) {
        unlink(from.fn_str());
        return true;
    }
    if (errno == EEXIST) {
        taken = true;
        return false;
    }
    struct stat there;
    if (lstat(to.fn_str(), &there) == 0) {
        taken = true;
        return false;
    }
    return std::rename(from.fn_str(), to.fn_str()) == 0;
}

} // namespace

SiteExportSettings SiteExportSettings::forSite(int siteId)
{
    SiteExportSettings settings;
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
    if (!site)
        return settings;
    settings.site = site;
    settings.folderName = site->getSiteDisplayName();
    settings.separator = site->getExportHandSeparator();
    settings.encoding = site->getSiteExportEncoding();
    return settings;
}

wxString exportNamePart(const wxString& text)
{
    wxString out = text;
    for (const char* c : {"*", "?", "/"})
        out.Replace(c, "_");
    return out;
}

wxString exportCurrencySign(const wxString& currency)
{
    CurrencyService* currencies = DatabaseServices::currencies().get();
    if (!currencies || currency.empty() || currency == "PLY")
        return wxString();
    return currencies->getSymbol(currency);
}

wxString exportSummarySign(const wxString& currency)
{
    CurrencyService* currencies = DatabaseServices::currencies().get();
    return currencies && currency == "PLY" ? currencies->getSymbol(currency) : exportCurrencySign(currency);
}

wxString exportBuyinText(double buyin, double fee, const wxString& currency)
{
    const wxString sign = exportCurrencySign(currency);
    return wxReplace(wxString::Format("%s%.2f+%s%.2f", sign, buyin, sign, fee), ".00", "");
}

wxString exportDateText(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%Y%d%m") : wxString("00000000");
}

bool makeSiteFolder(const wxString& exportFolder, const SiteExportSettings& settings, wxString& siteFolder,
                    wxString& error)
{
    // The display name of a registered site is ours, but keep it one level.
    siteFolder = exportFolder + "/" + exportNamePart(settings.folderName);
    if (wxDirExists(siteFolder))
        return true;
    if (wxFileExists(siteFolder)) {
        error = "Cannot create the folder \"" + siteFolder + "\": a file of that name is in the way.";
        return false;
    }
    if (!wxMkdir(siteFolder, 0777) && !wxDirExists(siteFolder)) {
        error = "Cannot create the folder \"" + siteFolder + "\": " + reason();
        return false;
    }
    return true;
}

ExportFile::~ExportFile()
{
    discard();
}

bool ExportFile::open(const wxString& folder, const wxString& name, wxString& error)
{
    discard();
    m_path = folder + "/" + name;
    m_hands = 0;
    // A hidden name, so that no import takes the unfinished file.
    m_temporary = wxFileName::CreateTempFileName(folder + "/.export-", &m_file);
    if (m_temporary.empty() || !m_file.IsOpened()) {
        error = "Cannot create the file \"" + m_path + "\": " + reason();
        m_temporary.clear();
        return false;
    }
    // Hands are written a few kilobytes each: a larger buffer than stdio's
    // page-sized one takes fewer writes.
    setvbuf(m_file.fp(), nullptr, _IOFBF, kWriteBuffer);
    return true;
}

bool ExportFile::write(const std::string& bytes, wxString& error)
{
    if (!m_file.IsOpened()) {
        error = "The file \"" + m_path + "\" is not open.";
        return false;
    }
    if (!bytes.empty() && m_file.Write(bytes.data(), bytes.size()) != bytes.size()) {
        error = "Cannot write the file \"" + m_path + "\": " + reason();
        return false;
    }
    return true;
}

bool ExportFile::writeHeader(const SiteExportSettings& settings, wxString& error)
{
    return settings.encoding != 1 || write("\xEF\xBB\xBF", error);
}

bool ExportFile::writeHand(const SiteExportSettings& settings, wxString text, wxString& error)
{
    if (settings.site)
        settings.site->adjustExportHandHistory(text);
    return writeHandBytes(settings, settings.encoding == 2 ? vlxToWindows1252(text) : text.utf8_string(), error);
}

bool ExportFile::writeHandBytes(const SiteExportSettings& settings, const std::string& bytes, wxString& error)
{
    if (!write(bytes, error) || !write(settings.separator.utf8_string(), error))
        return false;
    ++m_hands;
    return true;
}

bool ExportFile::writeStoredHand(const SiteExportSettings& settings, const std::string& utf8, wxString& error)
{
    if (settings.encoding == 2 || (settings.site && settings.site->adjustsExportHandHistory()))
        return writeHand(settings, wxString::FromUTF8(utf8), error);
    return writeHandBytes(settings, utf8, error);
}

bool ExportFile::writeText(const wxString& text, wxString& error)
{
    return write(text.utf8_string(), error);
}

bool ExportFile::finish(wxString& error)
{
    if (!m_file.IsOpened()) {
        error = "The file \"" + m_path + "\" is not open.";
        return false;
    }
    const bool flushed = m_file.Flush();
    const bool closed = m_file.Close();
    if (!flushed || !closed) {
        error = "Cannot write the file \"" + m_path + "\": " + reason();
        discard();
        return false;
    }
    // The export folder's files are the player's: the temporary file's
    // private mode gives way to the usual one.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(m_temporary.fn_str(), 0666 & ~mask);
    // No file is replaced: one of the same name, written earlier in the run
    // or there before, keeps its name and this one gets a number.
    const wxFileName wanted(m_path);
    const wxString stem = wanted.GetPathWithSep() + wanted.GetName();
    const wxString extension = wanted.HasExt() ? "." + wanted.GetExt() : wxString();
    for (int number = 1; number <= kMaxNumber; ++number) {
        const wxString candidate = number == 1 ? m_path : wxString::Format("%s (%d)%s", stem, number, extension);
        bool taken = false;
        if (!placeAs(m_temporary, candidate, taken)) {
            if (taken)
                continue;
            error = "Cannot write the file \"" + candidate + "\": " + reason();
            discard();
            return false;
        }
        m_path = candidate;
        m_temporary.clear();
        return true;
    }
    error = "Cannot write the file \"" + m_path + "\": too many files of that name.";
    discard();
    return false;
}

void ExportFile::discard()
{
    if (m_file.IsOpened())
        m_file.Close();
    if (!m_temporary.empty())
        wxRemoveFile(m_temporary);
    m_temporary.clear();
}
