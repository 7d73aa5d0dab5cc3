/*
 * Keeps the Everleaf settings in the options store and the skin data in two lists shared by all
 * threads. The lists are filled on demand: headings() and folder detection go through
 * prvGetInstallPaths, which calls initSkinData while the skin list is empty. skinList() does not
 * trigger that read, so it returns an empty list until one of the others has run.
 */
#include "Sites/Everleaf/EverleafOptions.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteOptions.h"
#include "Sites/SitePoints.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <mutex>

namespace {

const SiteOptionsGroup kSite("Site.Everleaf");

// The lists of Everleaf.cfg, replaced whole under the lock and read through
// copies, so import threads never see a half-written list.
std::mutex g_skinLock;
Array<wxString> g_skinList;
Array<wxString> g_headings;

// The data file in the configuration folder, copied from the shipped data
// when it is not there yet.
wxString configFile()
{
    const wxString shipped = Options::getDirectory() + "/Data/Config/Everleaf.cfg";
    const wxString folder = Options::getConfigDirectory();
    if (folder.empty())
        return shipped;
    const wxString path = folder + "/Everleaf.cfg";
    if (!wxFileExists(path) && wxFileExists(shipped)) {
        wxLogNull quiet;
        // The copy does not overwrite, so a file that appears after the check above is kept. A
        // failed copy is silent here; initSkinData then logs that the file is missing.
        wxCopyFile(shipped, path, false);
    }
    return path;
}

std::vector<wxString> copyOf(const Array<wxString>& list)
{
    std::vector<wxString> out;
    for (int i = 0; i < list.getSize(); ++i)
        out.push_back(list.access(i));
    return out;
}

} // namespace

int EverleafOptions::preferredSeat(int seats)
{
    const wxString stored = Options::getString(kSite.group(), wxString::Format("Preferred.%d", seats), "");
    if (stored.empty())
        return preferredSeatSystem(seats);
    return wxGetAsInt(stored, 10, 0);
}

void EverleafOptions::preferredSeat(int seats, int seat)
{
    // Storing seat 3 for six seats writes "3" under "Preferred.6". Storing seat 0 writes an empty
    // text, which the getter reads as the client's own seat.
    const wxString key = wxString::Format("Preferred.%d", seats);
    Options::setString(kSite.group(), key,
                       seat == preferredSeatSystem(seats) ? wxString() : wxString::Format("%d", seat));
}

Array<wxPoint> EverleafOptions::centerPoints(int seats, wxString theme)
{
    const wxString builtIn = builtInSeatPoints(
        seats, {
                   {2, "690,408|95,408"},
                   {4, "700,140|693,408|100,408|90,140"},
                   {6, "528,130|730,272|490,444|306,444|62,272|270,129"},
                   {8, "528,130|708,130|690,410|490,445|305,435|98,410|87,140|270,130"},
                   {10, "526,130|707,142|730,270|690,410|490,435|305,445|98,410|60,270|90,138|270,130"},
               });
    // Stored points are kept per theme and size, for example under "Default.6"; the built-in texts
    // hold one "x,y" pair per seat.
    return seatPointsStoredOrBuiltIn(kSite.storedPoints(wxString::Format("%s.%d", theme, seats)), builtIn, seats);
}

Array<wxString> EverleafOptions::handHistoryDirectories()
{
    if (!kSite.hasFolders())
        return detectHandHistoryDirectories();
    return kSite.folders();
}

void EverleafOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

Array<wxString> EverleafOptions::detectHandHistoryDirectories()
{
    if (!vlxDocumentsDir().empty())
        prvGetInstallPaths();
    return Array<wxString>();
}

Array<wxString> EverleafOptions::prvGetInstallPaths()
{
    bool empty;
    {
        // The lock must be released before initSkinData is called, because that method takes the
        // same mutex and a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> held(g_skinLock);
        empty = g_skinList.getSize() == 0;
    }
    if (empty)
        initSkinData();
    return Array<wxString>();
}

void EverleafOptions::readSkinData(const wxString& text, Array<wxString>& skins, Array<wxString>& headings)
{
    wxString list = wxGetBetween(text, "List=\"", "\"");
    // Tabs are dropped from the skin list only, so that entries may be indented in the file;
    // headings keep theirs, since they are compared with hand text as written.
    list.Replace("\t", "");
    skins = wxTokenize(list, ";", false);
    headings = wxTokenize(wxGetBetween(text, "Headings=\"", "\""), ";", false);
}

bool EverleafOptions::initSkinData()
{
    const wxString path = configFile();
    if (!wxFileExists(path)) {
        logMessage("Everleaf", "Everleaf.cfg not found");
        return false;
    }
    std::lock_guard<std::mutex> held(g_skinLock);
    // Checked again under the lock: another thread may have filled the lists since
    // prvGetInstallPaths looked. A list that is still empty after a read counts as unread, so the
    // next call reads the file again.
    if (g_skinList.getSize() == 0) {
        wxString text;
        wxFFile file(path, "rb");
        if (file.IsOpened())
            file.ReadAll(&text, wxConvUTF8);
        Array<wxString> skins, headings;
        readSkinData(text, skins, headings);
        g_skinList = skins;
        g_headings = headings;
    }
    return true;
}

std::vector<wxString> EverleafOptions::skinList()
{
    std::lock_guard<std::mutex> held(g_skinLock);
    return copyOf(g_skinList);
}

std::vector<wxString> EverleafOptions::headings()
{
    prvGetInstallPaths();
    std::lock_guard<std::mutex> held(g_skinLock);
    return copyOf(g_headings);
}
