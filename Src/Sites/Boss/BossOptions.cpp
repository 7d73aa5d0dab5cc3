/*
 * Keeps the site's folders and seat settings through one SiteOptionsGroup, and reads the client's
 * own files to find its history folders and its mini view setting. Built-in seat points are passed
 * to the group as defaults. The lookups on disk start from bossFolder(), and the mini view check
 * answers false whenever a step fails, logging the reason.
 */
#include "Sites/Boss/BossOptions.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteOptions.h"

#include <wx/filefn.h>
#include <wx/tokenzr.h>

namespace {

const SiteOptionsGroup kSite("Site.Boss");
const wxString kSource = "BossOptions";

// Seat centre points of the client's tables, by size: the normal view
// (800 x 600) and the mini view (504 x 348).
const char* builtInPoints(int size, bool mini)
{
    // One "x,y" pair per seat, separated by "|", so the number of pairs equals the size. Another
    // size gives nullptr, which centerPoints() turns into an empty default.
    switch (size) {
    case 2:
        return mini ? "241,50|241,206" : "692,365|104,365";
    case 5:
        return mini ? "344,39|430,147|246,215|56,147|150,39" : "681,118|692,365|396,454|104,365|115,117";
    case 6:
        return mini ? "248,71|414,112|424,196|248,232|66,196|77,112"
                    : "740,260|678,430|498,465|309,465|130,447|78,260";
    case 9:
        return mini ? "338,71|414,112|423,196|338,232|249,232|158,232|67,196|79,112|159,70"
                    : "593,131|731,213|738,379|590,472|405,485|220,472|73,379|80,213|218,130";
    case 10:
        return mini ? "240,41|333,41|408,81|417,166|331,203|242,203|151,203|58,166|70,81|151,41"
                    : "566,99|714,170|740,322|636,442|474,452|325,452|164,442|57,322|78,170|229,99";
    default:
        return nullptr;
    }
}

// The client's folder of a skin named in a window title.
wxString skinFolder(const wxString& skin)
{
    // Only "Opoker" is matched as a prefix; the other names must match exactly, case included, and
    // an unlisted skin is taken as its own folder name.
    if (skin == "EuroSuperPoker")
        return "EuroSuper Poker";
    if (skin == "BetclickPoker" || skin == "BetClic Poker")
        return "Betclick Poker";
    if (skin.StartsWith("Opoker"))
        return "Opoker";
    return skin;
}

} // namespace

wxString BossOptions::bossFolder()
{
    return ClientPaths::map("~/Library/Application Support/Boss Media");
}

Array<wxString> BossOptions::handHistoryDirectories(bool autoDetect)
{
    // Once the client's folder exists, the search result is returned even if empty; the stored
    // folders are the answer only when no search is made or that folder is missing. What is found
    // is not stored here.
    if (!kSite.hasFolders() || autoDetect) {
        const wxString folder = bossFolder();
        logMessage(kSource, "Searching: " + folder);
        if (wxDirExists(folder)) {
            Array<wxString> found;
            const Array<wxString> history = wxDirDirectoriesRecursive(folder, "history");
            for (int i = 0; i < history.getSize(); ++i)
                if (wxDirExists(history.access(i)))
                    found.append(history.access(i));
            return found;
        }
    }
    return kSite.folders();
}

void BossOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

Array<wxPoint> BossOptions::centerPoints(int size, bool miniView)
{
    const char* builtIn = builtInPoints(size, miniView);
    return kSite.centerPoints(size, builtIn ? wxString(builtIn) : wxString());
}

int BossOptions::preferredSeat(int size)
{
    return kSite.preferredSeat(size);
}

void BossOptions::preferredSeat(int size, int seat)
{
    kSite.preferredSeat(size, seat);
}

// Follows the skin from window title to folder to options.cfg, reading the file anew on each call,
// so a change the client has saved is seen at the next lookup.
bool BossOptions::miniViewEnabled(wxString const& skin)
{
    const wxString name = skinFolder(skin);
    // The skin is text of a window title, which any program can set: it
    // must name one folder, never a path.
    if (name.empty() || name.Contains("/") || name == "." || name == "..") {
        logMessage(kSource, "Error: '" + skin + "' is not a skin name");
        return false;
    }
    const wxString root = bossFolder();
    if (!wxDirExists(root)) {
        logMessage(kSource, "Error: GTECH G2 (Boss) directory not found at " + root);
        return false;
    }
    // A folder directly under the root is preferred. Otherwise the tree is searched, and the first
    // result whose last path part is exactly the name wins.
    wxString folder = root + "/" + name;
    if (!wxDirExists(folder)) {
        const Array<wxString> found = wxDirDirectoriesRecursive(root, name);
        folder.clear();
        for (int i = 0; i < found.getSize() && folder.empty(); ++i)
            if (found.access(i).AfterLast('/') == name)
                folder = found.access(i);
        if (folder.empty()) {
            logMessage(kSource, "Error: '" + name + "' directory not found under " + root);
            return false;
        }
    }
    const wxString path = folder + "/options.cfg";
    std::string bytes;
    if (!vlxReadFileBytes(path, bytes)) {
        logMessage(kSource, "Error: Unable to open " + path);
        return false;
    }
    // Options outside any "{ ... }" block are the client's own.
    int depth = 0;
    // Both line-end characters are delimiters and empty tokens are dropped, so "\r\n" does not
    // yield a blank line between two options.
    wxStringTokenizer lines(vlxDecodeText(bytes.data(), bytes.size()), "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        if (line.StartsWith("{")) {
            ++depth;
        } else if (line.StartsWith("}")) {
            --depth;
        } else if (depth == 0 && line.Contains("=") && line.BeforeFirst('=') == "IDOC_MINIVIEW") {
            // The first such line outside a block decides, and later ones are not read.
            // "IDOC_MINIVIEW=1" gives true; any other value, even "1" followed by a blank, gives
            // false.
            return line.AfterFirst('=') == "1";
        }
    }
    return false;
}
