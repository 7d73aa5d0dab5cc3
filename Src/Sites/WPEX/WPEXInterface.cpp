/*
 * Describes WPEX to the site framework and finds the client window that belongs to a hand. The
 * constructor hands over factories for the parser, feeder and auto-importer, plus WPEXOptions
 * callbacks. For a hand, window titles reduced by baseName are compared with its table name; the
 * chosen window goes into one list. Then tableSize and the client's theme select the seat points
 * and preferred seat that go with it into the other.
 */
#include "Sites/WPEX/WPEXInterface.h"

#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/SiteText.h"
#include "Sites/WPEX/WPEXAutoImporter.h"
#include "Sites/WPEX/WPEXHandHistory.h"
#include "Sites/WPEX/WPEXOptions.h"

namespace {

// Tried in this order: "high-speed" before its tail "h-speed".
const char* const kDecorations[] = {"restricted", "restr", "high-speed", "h-speed", "h-sp",     "no all-in", "fast",
                                    "special",    "deep",  "50bb min",   "5xvpp",   "newvpp",   "50bb"};

} // namespace

WPEXInterface::WPEXInterface()
    : SiteInterface({.id = 1800, .abbr = "WPX", .name = "WPEX", .launchExe = "WPEX", .configPanel = "WPEXConfigPanel",
                     .topThreePayout = true, .canOpenTable = true, .supportsAutoImport = false, .autoTreatAs = false,
                     .parser = [] { return new WPEXHandHistory(); },
                     .feeder = [] { return new HandHistoryFeederUTF16(false); },
                     .autoImporter = [] { return new WPEXAutoImporter(); },
                     .autoStart = [] { return WPEXOptions::isSavingHands(); },
                     .launchers = oneProgram("WPEX", &WPEXOptions::getExecutable, true)})
{
}

// Peels decorations off the end until a whole pass removes none, since a title can carry several.
// "Leeds Deep, Fast (6 max) - NL" becomes "Leeds Deep, Fast", then "Leeds Deep", then "Leeds".
wxString WPEXInterface::baseName(const wxString& title)
{
    wxString name = sitetext::stripped(sitetext::before(title, " - "));
    if (name.EndsWith(")"))
        name = sitetext::before(name, " (");
    for (bool removed = true; removed;) {
        removed = false;
        // The lower-case copy serves only the comparison, so the name returned keeps its own case,
        // which the exact match against the table name needs.
        const wxString lower = vlxLower(name);
        for (const char* decoration : kDecorations) {
            const wxString d(decoration);
            if (!lower.EndsWith(d))
                continue;
            name = sitetext::stripped(name.Left(name.length() - d.length()));
            // The comma that joined two decorations must go too, or the next pass would see
            // "Deep," and miss "deep".
            if (name.EndsWith(",")) {
                name.RemoveLast();
                name = sitetext::stripped(name);
            }
            removed = true;
            // Start again from the top of the list, because the lower-case copy no longer fits the
            // shortened name.
            break;
        }
    }
    return name;
}

// The reported limit text is preferred, with the plain limit as fallback when it is empty. Ten
// seats is the answer when no size is recognised, and a later test overrides an earlier one.
int WPEXInterface::tableSize(HandHistoryDatabase::hand_info const& hand)
{
    const wxString& text = hand.limit_reported.empty() ? hand.limit : hand.limit_reported;
    int seats = text.Contains("9 max") && (text.Contains("NL") || hand.limit.Contains("PL")) ? 9 : 10;
    if (text.Contains("8 max"))
        seats = 8;
    if (text.Contains("6 max"))
        seats = 6;
    if (text.Contains("4 max"))
        seats = 4;
    if (text.Contains("2 max"))
        seats = 2;
    return seats;
}

void WPEXInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables)
{
    const wxString& table = hand.table_name;
    // An empty name would be the beginning of every title.
    if (table.empty())
        return;
    // Titles that begin with the table name first; an exact base name wins
    // in either pass, a loose candidate only when it is its pass's only one
    // (a second loose one ends the pass).
    const int chosen = beginningThenHolding(
        windows, table,
        [&](const wxString& title) {
            if (!title.Contains(" - "))
                return TitleMatch::None;
            return baseName(title) == table ? TitleMatch::Exact : TitleMatch::Loose;
        },
        true);
    // No window was chosen, so both output lists stay as the caller passed them.
    if (chosen < 0)
        return;
    const WindowManager::window_detail window = windows.access(chosen);
    matched.append(window);

    const int seats = tableSize(hand);
    const wxString theme = WPEXOptions::currentTheme();
    tables.append(tableDetail(wxString::Format("WPEX - %d max - %s - %s", seats, theme, hand.table_type), 788, 558,
                              WPEXOptions::centerPoints(seats, theme), WPEXOptions::preferredSeat(seats), window.name,
                              hand.table_type));
}
