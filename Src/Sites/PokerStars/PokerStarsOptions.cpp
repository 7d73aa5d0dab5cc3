/*
 * Answers questions about the PokerStars client from two sources: the client's own INI file, which
 * is only read, and the program's settings group. prvGetIniFile locates the INI file once and
 * remembers its path under a lock, and clientOption reads single values from it through
 * prvGetOption. For hand folders and preferred seats the user's setting comes first and the
 * client's value is the fallback. Seat centre points come from the settings or from built-in
 * tables chosen by theme and table size.
 */
#include "Sites/PokerStars/PokerStarsOptions.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteOptions.h"
#include "Sites/SitePoints.h"
#include "Sites/TourneyValues.h"

#include <wx/filefn.h>
#include <wx/thread.h>

#include <mutex>

const char* const PokerStarsOptions::s_clientIdentifier = "com.pokerstars";

namespace {

const wxString s_group = "Site.PokerStars";

wxCriticalSection g_iniLock;
wxString g_iniFile;
// Separate from the remembered path: the "Found INI File" line is logged once per process, even
// after resetForTests.
std::once_flag g_iniLogged;

// The identifiers of the client's two alternative themes; settings, since the
// client names them.
wxString alternativeTheme(int which)
{
    if (which == 1)
        return Options::getString(s_group, "Theme1Id", "nova@pokerstars.com");
    return Options::getString(s_group, "Theme2Id", "black@pokerstars.com");
}

// Built-in seat centre points for 2, 4, 6, 8, 9 and 10 seats.
const int s_builtInSeats[] = {2, 4, 6, 8, 9, 10};

// In this table and the two below, row i belongs to s_builtInSeats[i] and holds that many "x,y"
// points separated by "|": row 2 has 6 points. A new table size needs a row in all three tables
// and a higher loop bound in centerPoints.
const char* const s_theme1[] = {
    "719,215|81,215",
    "742,105|529,352|269,353|54,104",
    "701,112|743,237|617,357|173,350|55,237|99,112",
    "566,62|736,178|673,315|498,377|277,377|117,316|57,177|231,62",
    "539,55|701,112|743,237|617,357|395,392|173,350|55,237|99,112|259,54",
    "523,44|670,99|743,211|655,331|488,383|311,383|138,331|51,211|123,99|277,44",
};

const char* const s_theme2[] = {
    "709,271|84,271",
    "611,67|612,381|169,381|179,67",
    "609,67|711,271|612,381|170,381|85,271|178,67",
    "625,101|733,201|735,317|570,391|211,391|53,317|53,201|166,101",
    "610,67|735,186|700,312|680,373|479,390|280,373|93,312|60,186|180,67",
    "579,67|729,128|720,266|726,332|555,390|233,390|60,332|70,266|61,128|211,67",
};

const char* const s_themeDefault[] = {
    "717,272|79,271",
    "503,28|503,370|282,370|285,28",
    "744,104|737,289|529,351|269,351|57,290|55,104",
    "636,76|733,221|734,330|572,384|231,385|67,330|59,222|167,76",
    "603,48|745,104|737,289|528,352|395,428|268,352|57,289|53,104|196,48",
    "603,44|742,102|742,263|634,375|488,421|311,421|162,375|55,263|50,102|195,44",
};

// The client's settings file; remembered once found, searched again while
// it is missing.
wxString prvGetIniFile()
{
    // Held during the search as well, since callers on several threads may be the first to ask and
    // g_iniFile is written here.
    wxCriticalSectionLocker lock(g_iniLock);
    if (!g_iniFile.empty())
        return g_iniFile;
    const wxString folder = ClientPaths::preferences() + "/";
    const wxString identifier = PokerStarsOptions::s_clientIdentifier;
    // The order decides when both files exist: the general one wins over the ".fr" one.
    for (const wxString& name : {identifier + ".user.ini", identifier + ".fr.user.ini"}) {
        if (wxFileExists(folder + name)) {
            g_iniFile = folder + name;
            break;
        }
    }
    return g_iniFile;
}

wxString clientOption(const wxString& section, const wxString& key, const wxString& defaultValue)
{
    // The path is remembered but the file is read on every call, so a change the client writes
    // shows up at the next question.
    return prvGetOption(section, key, defaultValue, prvGetIniFile());
}

// Ticket values of the step tournaments and others the player entered.
wxString tourneyValuesFile()
{
    return Options::getConfigDirectory() + "/PokerStars.cfg";
}

} // namespace

wxString prvGetOption(const wxString& section, const wxString& key, const wxString& defaultValue,
                      const wxString& file)
{
    // Covers both an INI file not found yet and a remembered one that has since been deleted.
    if (file.empty() || !wxFileExists(file))
        return defaultValue;
    const Array<wxString> lines = wxTokenize(wxReadFile(file), "\r\n", false);
    const wxString header = "[" + section + "]";
    // The "=" belongs to the prefix, so looking for "SaveMyHands" does not stop at
    // "SaveMyHandsPath=...".
    const wxString prefix = key + "=";
    bool inside = false;
    for (int i = 0; i < lines.getSize(); ++i) {
        const wxString& line = lines.access(i);
        // Every line starting with "[" decides anew whether the wanted section is open, so the
        // same key in another section is not picked up. The first match wins, and "key=" with
        // nothing behind it gives an empty value, not the default.
        if (!inside || line.StartsWith("[")) {
            inside = line == header;
            continue;
        }
        if (line.StartsWith(prefix))
            return line.Mid(prefix.length());
    }
    return defaultValue;
}

void PokerStarsOptions::resetForTests()
{
    wxCriticalSectionLocker lock(g_iniLock);
    g_iniFile.clear();
}

wxString PokerStarsOptions::prvHandHistoryDirectory()
{
    return clientOption("Options", "SaveMyHandsPath", "");
}

wxString PokerStarsOptions::prvTourneySummaryHistoryDirectory()
{
    return clientOption("Options", "SaveMyTournSummariesPath", "");
}

Array<wxString> PokerStarsOptions::handHistoryDirectories()
{
    std::call_once(g_iniLogged, [] { logMessage("PokerStarsOptions", "Found INI File: " + prvGetIniFile()); });
    const wxString value = Options::getString(s_group, "HandHistoryDirectory", "");
    if (value.empty())
        return clientHandHistoryDirectories();
    // A lone "-" is the user's explicit choice of no folder, unlike an empty value, which follows
    // the client's folders.
    if (value == "-" || value == "-;")
        return Array<wxString>();
    return wxTokenize(value, ";", false);
}

Array<wxString> PokerStarsOptions::clientHandHistoryDirectories()
{
    wxString value = prvHandHistoryDirectory();
    if (value.empty())
        return Array<wxString>();
    const wxString summaries = prvTourneySummaryHistoryDirectory();
    // Joined with ";" so that one split yields both: "/a" and "/b" become "/a;/b" and then two
    // entries.
    if (!summaries.empty())
        value += ";" + summaries;
    if (value == "-" || value == "-;")
        return Array<wxString>();
    return wxTokenize(value, ";", false);
}

void PokerStarsOptions::handHistoryDirectories(Array<wxString> folders)
{
    SiteOptionsGroup(s_group).storeFolders(folders, "HandHistoryDirectory");
}

void PokerStarsOptions::handHistoryDirectoriesReset()
{
    SiteOptionsGroup(s_group).resetFolders("HandHistoryDirectory");
}

int PokerStarsOptions::preferredSeatSystem(int seats)
{
    return seatFromClientSeatPref(clientOption("Options", "SeatPref", ""), seats);
}

int PokerStarsOptions::preferredSeat(int seats)
{
    const wxString key = wxString::Format("Preferred.%d", seats);
    // The text is tested before the number is read, so a stored 0, meaning no preferred seat,
    // still overrides the client's preference.
    if (!Options::getString(s_group, key, "").empty())
        return Options::getInteger(s_group, key, 0);
    return preferredSeatSystem(seats);
}

void PokerStarsOptions::preferredSeat(int seats, int seat)
{
    const wxString key = wxString::Format("Preferred.%d", seats);
    // Only a choice that differs from the client's is kept, so a user who agrees with the client
    // also follows its later changes.
    if (seat == preferredSeatSystem(seats))
        Options::setString(s_group, key, "");
    else
        Options::setInteger(s_group, key, seat);
}

wxString PokerStarsOptions::currentTheme()
{
    // Only the part before the first ";" names the theme; a value without one is taken whole.
    const wxString value = clientOption("themes", "0", "").BeforeFirst(';');
    return value.empty() ? wxString("Default") : value;
}

Array<wxPoint> PokerStarsOptions::centerPoints(int seats, wxString theme)
{
    const wxString stored = Options::getString(s_group, wxString::Format("CenterPoints.%s.%d", theme, seats), "");
    Array<wxString> pieces = wxTokenize(stored, "|", false);
    // Stored points count only if there is exactly one per seat; five points stored for a 6 seat
    // table give way to the built-in row.
    if (pieces.getSize() == 0 || pieces.getSize() != seats) {
        const char* const* table = s_themeDefault;
        if (theme == alternativeTheme(1))
            table = s_theme1;
        else if (theme == alternativeTheme(2))
            table = s_theme2;
        // A theme that matches neither alternative uses the default table. A size without a row,
        // such as 5, finds nothing here and leaves pieces unchanged.
        for (int i = 0; i < 6; ++i) {
            if (s_builtInSeats[i] == seats)
                pieces = wxTokenize(table[i], "|", false);
        }
    }
    return seatPointsOfEntries(pieces, true);
}

bool PokerStarsOptions::memoryGrabber()
{
    // Answers false on such systems whatever the setting says, without changing what is stored.
    if (hasMacMemoryReadBug())
        return false;
    return Options::getBoolean(s_group, "MemoryGrabber", false);
}

void PokerStarsOptions::memoryGrabber(bool value) { Options::setBoolean(s_group, "MemoryGrabber", value); }
void PokerStarsOptions::zoomHud(bool value) { Options::setBoolean(s_group, "ZoomHud", value); }

bool PokerStarsOptions::isSavingHands()
{
    // A missing INI file or key counts as not saving. The site interface uses this answer for
    // autoStart.
    return clientOption("Options", "SaveMyHands", "0") == "1";
}

bool PokerStarsOptions::isInstalled()
{
    // Looks for the client's preferences file, not the application, which getExecutable searches
    // for.
    return wxFileExists(ClientPaths::preferences() + "/" + s_clientIdentifier + ".PokerStars.plist");
}

wxString PokerStarsOptions::getExecutable()
{
    for (const char* path : {"/Applications/PokerStars.app", "/Applications/PokerStarsFR.app"}) {
        const wxString mapped = ClientPaths::map(path);
        // An .app bundle is a directory, hence this test and not wxFileExists. The first path that
        // exists wins, and the result is empty when neither does.
        if (wxDirExists(mapped))
            return mapped;
    }
    return wxString();
}

wxString PokerStarsOptions::tourneyValue(wxString const& name)
{
    // A price in the name wins over the values file: "Step 3 - $75 Entry" gives "75" without
    // reading it.
    const wxString entry = wxGetBetween(name, " - $", " Entry");
    if (!entry.empty())
        return entry;
    return tourneyvalues::read(tourneyValuesFile(), name);
}

void PokerStarsOptions::tourneyValue(wxString const& name, wxString value)
{
    // A value stored under a name that carries its own price is not returned by the getter, which
    // takes the price from the name first.
    tourneyvalues::store(tourneyValuesFile(), name, value);
}
