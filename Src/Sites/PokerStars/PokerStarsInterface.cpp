/*
 * Describes the PokerStars client to the site framework and finds the client window that belongs
 * to a hand. The constructor hands over fixed data and factories and fills the shared descriptor
 * list, which tablePart uses to cut a window title down to the bare table name. locateTableWindow
 * compares that with a name built from the hand, then combines the seat count with the client's
 * theme to describe the table. Payout shares and the selection entries stand apart from this path.
 */
#include "Sites/PokerStars/PokerStarsInterface.h"

#include "Import/AutoImporter.h"
#include "Sites/PokerStars/PokerStarsAutoImporter.h"
#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Foundation/TextUtil.h"

#include <atomic>
#include <mutex>

// Empty until the first PokerStarsInterface is constructed; before that, tablePart cuts at " - "
// but strips no words.
Array<wxString> PokerStarsInterface::s_descriptors;

namespace {

std::mutex g_descriptorsLock;

// Words must be lower-case, since tablePart compares them with a lowered copy of the title. "20bb
// cap" stands before "cap" because "Aludra 20bb cap" would otherwise lose only "cap" and keep
// "20bb", which is no word of its own.
const char* const s_descriptorWords[] = {
    "restricted", "restr",     "high-speed", "h-speed",  "h-sp",       "no all-in", "fast",
    "special",    "deep",      "50bb min",   "5xvpp",    "newvpp",     "50bb",      "double or nothing",
    "ante",       "100-250 bb", "100-250bb", "20-50 bb", "20-50bb",    "40-100 bb", "40-100bb",
    "40-250 bb",  "40-250bb",  "20-100 bb",  "20bb cap", "cap",        "short",     "run it twice",
};

// The table part of a window title with the client's descriptor words taken
// off its end; empty when the title has no " - ".
bool tablePart(const wxString& title, wxString& part)
{
    const int dash = title.Find(" - ");
    if (dash == wxNOT_FOUND)
        return false;
    part = title.Left(dash).Strip(wxString::both);
    // i advances only past a word that does not match. A hit starts again at 0, because removing
    // one word can expose another from earlier in the list: "Aludra Fast, Deep" loses "deep", then
    // the comma, then "fast", leaving "Aludra".
    for (int i = 0; i < PokerStarsInterface::s_descriptors.getSize();) {
        const wxString& word = PokerStarsInterface::s_descriptors.access(i);
        if (!part.Lower().EndsWith(word)) {
            ++i;
            continue;
        }
        part = part.Left(part.length() - word.length()).Strip(wxString::both);
        if (part.EndsWith(","))
            part = part.Left(part.length() - 1).Strip(wxString::both);
        i = 0;
    }
    return true;
}

} // namespace

// Designated initializers must stay in the order in which their struct declares the fields. The
// lambdas run when they are called, so autoStart reflects the client's settings at that moment,
// and each factory call makes a new object.
PokerStarsInterface::PokerStarsInterface()
    : SiteInterface({.id = 100, .abbr = "PS", .name = "PokerStars", .launchExe = "PokerStars", .exportEncoding = 1,
                     .saveSummaryText = true, .configPanel = "PokerStarsConfigPanel", .canOpenTable = true,
                     .supportsSelectionOmaha = true, .autoTreatAs = false,
                     .parser = [] { return new PokerStarsHandHistory(); },
                     // Byte-order marks inside the text are kept.
                     .feeder = [] { return new HandHistoryFeederUTF16(false); },
                     .autoImporter = [] { return new PokerStarsAutoImporter; },
                     .autoStart = [] { return PokerStarsOptions::isSavingHands(); },
                     .launchers = oneProgram("PokerStars", &PokerStarsOptions::getExecutable, true)})
{
    // The list is static while this runs per instance, so the lock and the size test keep a second
    // instance from appending every word again. tablePart reads without this lock, so words added
    // after construction could race with it.
    std::lock_guard<std::mutex> lock(g_descriptorsLock);
    if (s_descriptors.getSize() == 0) {
        for (const char* word : s_descriptorWords)
            s_descriptors.append(word);
    }
}

// Starts at 10, drops to 9 for NL or PL without "10 max" or for an explicit "9 max", and then lets
// a smaller stated size override both. "NL" gives 9, "NL 6 max" gives 9 and then 6, and a text
// with none of these marks stays at 10.
int PokerStarsInterface::seatsFromLimit(const wxString& limit)
{
    int seats = 10;
    if ((limit.Contains("NL") || limit.Contains("PL")) && !limit.Contains("10 max"))
        seats = 9;
    else if (limit.Contains("9 max"))
        seats = 9;
    const struct { const char* text; int seats; } sizes[] = {
        {"8 max", 8}, {"6 max", 6}, {"4 max", 4}, {"2 max", 2},
    };
    for (const auto& size : sizes) {
        if (limit.Contains(size.text))
            seats = size.seats;
    }
    return seats;
}

void PokerStarsInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                            TableList& found)
{
    wxString name = hand.table_name;
    if (hand.table_type == "Tournament") {
        name = "Tournament " + name;
        // Searches from the end, so " Table" goes in front of the last part: a table_name of
        // "123456 7" becomes "Tournament 123456 7" and then "Tournament 123456 Table 7".
        const int space = name.Find(' ', true);
        if (space != wxNOT_FOUND)
            name = name.Left(space) + " Table" + name.Mid(space);
    }

    // Pass 0 takes titles that start with the name, pass 1 titles that hold
    // it. An exact table part wins; a second inexact one makes the match
    // ambiguous.
    int candidate = -1;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < windows.getSize(); ++i) {
            const wxString& title = windows.access(i).name;
            if (pass == 0 ? !title.StartsWith(name) : !title.Contains(name))
                continue;
            wxString part;
            if (!tablePart(title, part))
                continue;
            if (part == name) {
                candidate = i;
                break;
            }
            if (candidate < 0) {
                candidate = i;
                continue;
            }
            candidate = -1;
            break;
        }
    }
    // Without a settled window neither output list is touched; otherwise matched and found each
    // gain one entry.
    if (candidate < 0)
        return;
    const WindowManager::window_detail window = windows.access(candidate);
    matched.append(window);

    // A max_seats of 0 means the hand does not tell its table size, so the limit text decides.
    const int seats = hand.max_seats != 0 ? hand.max_seats : seatsFromLimit(hand.limit);
    const wxString theme = PokerStarsOptions::currentTheme();
    found.append(tableDetail(wxString::Format("PokerStars - %d max - %s - %s", seats, theme, hand.table_type), 792, 546,
                             PokerStarsOptions::centerPoints(seats, theme), PokerStarsOptions::preferredSeat(seats),
                             window.name, hand.table_type));
}

// The three shares add up to the whole pool: 100 pays 50, 30 and 20. Places outside 1 to 3 get 0.
double PokerStarsInterface::getPayoutSnG(int place, double prizePool)
{
    switch (place) {
        case 1: return 0.5 * prizePool;
        case 2: return 0.3 * prizePool;
        case 3: return 0.2 * prizePool;
        default: return 0.0;
    }
}

void PokerStarsInterface::getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2,
                                            Array<int>& ids)
{
    const struct { const char* suffix; int code; } variants[] = {
        {"", 32}, {".IT", 2097152}, {".FR", 16384},
    };
    // The four lists are parallel: each pass appends one entry to every list, so an index names
    // the same variant in all of them. The id 100 is the one given in the constructor.
    for (const auto& variant : variants) {
        names.append(getSiteName() + variant.suffix);
        codes.append(variant.code);
        codes2.append(6);
        ids.append(100);
    }
    // An old setting that launched the client's updater.
    const wxString launch = Options::getString("Seatwise", "Launch.PokerStars", "");
    if (wxFindIgnoreCase(launch, "PokerStarsUpdate.exe") != wxNOT_FOUND)
        Options::setString("Seatwise", "Launch.PokerStars", "");
}
