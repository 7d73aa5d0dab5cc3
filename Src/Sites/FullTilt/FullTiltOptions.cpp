/*
 * Answers questions about the local client from two sources: its XML preference files and this
 * program's own settings. Each preference is read through one helper that finds the data folder,
 * loads the file and evaluates an XPath. That helper gives "" on failure, and the callers turn ""
 * into their own default. The folder path is the one piece of shared state, and it is read and
 * written under a lock.
 */
#include "Sites/FullTilt/FullTiltOptions.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"
#include "Sites/SiteOptions.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/thread.h>

namespace {

const char* const kGroup = "Site.FullTilt";
const char* const kClientProgram = "/Applications/Full Tilt Poker.app";

// The client's data folders, tried in this order: the French client's, the
// main client's, and the one named after its other web domain.
const char* const kClientFolders[] = {"FullTiltPoker.fr", "FullTiltPoker", "FullTiltPoker.com"};

wxCriticalSection g_appDataLock;
wxString g_appData;

// The client's data folder; "" when none exists. Kept once found.
wxString prvFullTiltAppData()
{
    // Held during the whole search, so two threads cannot both fill the cache. A failed search
    // leaves the cache empty, and the next call looks again, which finds a client installed in the
    // meantime.
    wxCriticalSectionLocker lock(g_appDataLock);
    if (!g_appData.empty())
        return g_appData;
    wxString support = ClientPaths::applicationSupport();
    if (!support.EndsWith(wxPathSeparator))
        support += wxPathSeparator;
    for (const char* name : kClientFolders) {
        wxString folder = support + name;
        if (wxDirExists(folder)) {
            logMessage("FullTiltOptions", wxString("Using ") + name + ": " + folder);
            g_appData = folder;
            break;
        }
    }
    return g_appData;
}

// One value of a client preference file; "" when the file or value is missing.
wxString prvGetFullTiltPrefs(const wxString& file, const wxString& xpath)
{
    wxString folder = prvFullTiltAppData();
    if (folder.empty())
        return wxString();
    wxString path = folder + wxPathSeparator + file;
    if (!wxFileExists(path))
        return wxString();
    wxFFile in(path, "rb");
    wxString text;
    if (!in.IsOpened() || !in.ReadAll(&text, wxConvAuto()))
        return wxString();
    XPathExpression doc;
    wxString error;
    if (!doc.load(text, error)) {
        logMessage("FullTilt", "Error reading " + file + ": " + error);
        return wxString();
    }
    return doc.findValue(xpath);
}

// The seat centres as "x,y" pairs joined by "|", one pair per seat. Sizes other than 2, 6 and 9
// give nullptr, which the caller has to test.
const char* builtInCenterPoints(int view, int size)
{
    if (view == FullTiltOptions::TABLE_CLASSIC) {
        switch (size) {
        case 6:
            return "670,161|725,351|399,477|69,351|128,161|399,107";
        case 9:
            return "525,114|705,186|737,343|588,449|397,475|201,450|56,343|92,186|269,114";
        case 2:
            return "402,474|402,109";
        }
    } else if (view == FullTiltOptions::TABLE_RACETRACK) {
        switch (size) {
        case 6:
            return "562,79|714,242|532,436|255,436|79,242|229,79";
        case 9:
            return "562,79|713,151|713,294|607,417|396,431|179,417|81,292|81,153|229,79";
        case 2:
            return "714,243|79,243";
        }
    }
    return nullptr;
}

Array<wxString> rushSection(const wxString& section)
{
    Array<wxString> names;
    wxString file = FullTiltOptions::configFile();
    if (!wxFileExists(file))
        return names;
    // The names stand under the keys 1, 2, 3 and so on, and the first missing or empty key ends
    // the list: with keys 1, 2 and 4 the result has two names.
    for (int n = 1;; ++n) {
        wxString name = Options::getString(section, wxString::Format("%d", n), wxEmptyString, file);
        if (name.empty())
            break;
        names.append(name);
    }
    return names;
}

} // namespace

bool FullTiltOptions::isInstalled()
{
    return Vlx::ApplicationExists(ClientPaths::map(kClientProgram));
}

wxString FullTiltOptions::getExecutable()
{
    wxString program = ClientPaths::map(kClientProgram);
    return Vlx::ApplicationExists(program) ? program : wxString();
}

wxString FullTiltOptions::handHistoryDirectory()
{
    return SiteOptionsGroup(kGroup).oneFolder(&prvHandHistoryDirectory);
}

void FullTiltOptions::handHistoryDirectory(wxString folder)
{
    SiteOptionsGroup(kGroup).storeOneFolder(folder);
}

bool FullTiltOptions::isSavingHands()
{
    // Asks for the client's own folder, not the one the user may have chosen, because the question
    // is whether the client writes hands.
    wxString folder = prvHandHistoryDirectory();
    return !folder.empty() && wxDirExists(folder);
}

wxString FullTiltOptions::prvHandHistoryDirectory()
{
    return prvGetFullTiltPrefs("machine.prefs",
                               "/SETTINGS/KEY[@Name='LastHand']/KEY[@Name='Path']/WSTRING[@Value]/@Value");
}

bool FullTiltOptions::autoCenterEnabledSystem()
{
    return prvGetFullTiltPrefs("user.prefs", "/SETTINGS/KEY[@Name='Application']/KEY[@Name='Preferences']/"
                                             "KEY[@Name='AutoRotate']/BOOL[@Value]/@Value") == "true";
}

bool FullTiltOptions::autoCenterEnabled()
{
    // An empty value means the user made no choice. It has to be tested as text, since getBoolean
    // would turn a missing value into false and hide the client's preference.
    if (Options::getString(kGroup, "AutoCenter", wxEmptyString).empty())
        return autoCenterEnabledSystem();
    return Options::getBoolean(kGroup, "AutoCenter", false);
}

void FullTiltOptions::autoCenterEnabled(bool on)
{
    // A choice equal to the client's preference is stored as no choice, so the setting follows the
    // client from then on. If both are on and the client is later switched off,
    // autoCenterEnabled() gives false.
    if (on == autoCenterEnabledSystem())
        Options::setString(kGroup, "AutoCenter", wxEmptyString);
    else
        Options::setBoolean(kGroup, "AutoCenter", on);
}

int FullTiltOptions::currentTableType()
{
    wxString style = prvGetFullTiltPrefs(
        "user.prefs", "/SETTINGS/KEY[@Name='Table']/KEY[@Name='Display']/KEY[@Name='Style']/DWORD[@Value]/@Value");
    return style == "1" ? TABLE_RACETRACK : TABLE_CLASSIC;
}

Array<wxPoint> FullTiltOptions::centerPoints(int size, e_ttype view)
{
    wxString stored = Options::getString(kGroup, wxString::Format("CenterPoints.%d.%d", int(view), size), wxEmptyString);
    Array<wxString> parts = wxTokenize(stored, "|", true);
    // A stored list counts only as a whole: five points stored for a six-seat table are replaced
    // by all six built-in ones, not filled up.
    if (stored.empty() || parts.getSize() != size) {
        if (const char* builtIn = builtInCenterPoints(view, size))
            parts = wxTokenize(builtIn, "|", true);
    }
    Array<wxPoint> points;
    for (int i = 0; i < parts.getSize(); ++i) {
        wxPoint point(0, 0);
        Array<wxString> xy = wxTokenize(parts.access(i), ",", true);
        if (xy.getSize() == 2) {
            long x = 0, y = 0;
            if (xy.access(0).ToLong(&x))
                point.x = int(x);
            if (xy.access(1).ToLong(&y))
                point.y = int(y);
        }
        // Appended even when the pair could not be read, as 0,0 or with the one readable
        // coordinate, so that the points after it keep their seat numbers.
        points.append(point);
    }
    return points;
}

wxString FullTiltOptions::configFile()
{
    wxString shipped = Options::getDirectory() + "/Data/Config/FullTilt.cfg";
    wxString folder = Options::getConfigDirectory();
    if (folder.empty())
        return shipped;
    wxString path = folder + "/FullTilt.cfg";
    // Copies only when the user's file is missing and passes false for overwrite, so edits made
    // there survive. The path is returned even if nothing could be copied, which is why
    // rushSection tests that the file exists.
    if (!wxFileExists(path) && wxFileExists(shipped))
        wxCopyFile(shipped, path, false);
    return path;
}

Array<wxString> FullTiltOptions::rushTables()
{
    return rushSection("RushTables");
}

Array<wxString> FullTiltOptions::rushTablesFr()
{
    return rushSection("RushTables.fr");
}

void FullTiltOptions::resetForTests()
{
    wxCriticalSectionLocker lock(g_appDataLock);
    g_appData.clear();
}
