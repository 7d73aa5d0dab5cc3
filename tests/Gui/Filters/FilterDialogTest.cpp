// The filter selection dialog under the test display: one dialog per game,
// kind and view key, its pages for each kind of view, the filter it edits
// in place, "Add Selected to Filters" on every page, the grouping buttons,
// the General page's rules, and the hole-card pages.
#include "FilterDialogFixture.h"

#include "Gui/Stats/WindowStatsTab.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>

namespace {

using namespace filtertest;

// Adds nothing to the fixture. GoogleTest names the suite after this class and builds a new object
// of it for each test, so bells, dialogs and the database start fresh.
class FilterDialog : public FilterDialogFixture
{
};

// The identity of a dialog is the set of texts passed to open(), not the filter object. The test
// therefore tries two different filters with the same texts, then the same filter with other
// texts.
TEST_F(FilterDialog, OneModelessDialogPerGameKindAndViewKey)
{
    // Two objects with equal text: the second open is refused because of game, kind and key,
    // although it brings a filter of its own.
    Filter first("Holdem Cash"), second("Holdem Cash");
    HOWindowDialogFilters* dialog = open(first);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Holdem Cash Game Filters");
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetSize(), wxSize(1016, 670));

    // A refused open gives nullptr and rings the bell once. Callers have to check the result
    // before they use it.
    EXPECT_EQ(open(second), nullptr) << "the same texts only raise the open one";
    EXPECT_EQ(bells, 1);
    HOWindowDialogFilters* omaha = open(second, "Omaha", "Cash", "omaha-cash");
    ASSERT_NE(omaha, nullptr);
    EXPECT_EQ(omaha->GetTitle(), "Omaha Cash Game Filters");

    // Closed, it no longer counts, even before it is deleted.
    click(dialog, wxID_OK);
    // No events are pumped between the click and this open, so the closed dialog may still exist
    // as a window and must already be left out of the search.
    EXPECT_NE(open(first), nullptr);

    // A modal dialog is gone once display_modal returns.
    Filter results("Holdem Tournament");
    // Queued before display_modal, because that call blocks until the dialog ends. The lambda runs
    // inside the modal loop. The IsModal test matters: the Omaha dialog and the reopened Holdem
    // one are still up and must not be closed by it.
    wxTheApp->CallAfter([] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<HOWindowDialogFilters*>(w))
                if (d->IsModal())
                    click(d, wxID_OK);
    });
    HOWindowDialogFilters::display_modal(nullptr, results, "Holdem", "Tournament", "");
    EXPECT_NE(open(results, "Holdem", "Tournament", ""), nullptr);
}

// Runs one table of cases through the same checks, so a new game or kind needs just a row here.
// The empty lists are checked after the loop, where two dialogs stand open together.
TEST_F(FilterDialog, PagesFollowTheGameAndTheKind)
{
    struct Case
    {
        const char* game;
        const char* kind;
        // The view key under which named filters are kept. The row with an empty key is also the
        // one where the combo, description, Save and Delete are disabled.
        const char* key;
        const char* title;
        // Page captions in notebook order. The comparison is of whole vectors, so an extra page or
        // a changed order fails as well as a missing one.
        std::vector<std::string> pages;
        // Caption of the box around the limits list, read from the list's parent. The same list
        // serves as "Limits" for cash and "Buy-Ins" for tournaments.
        const char* listCaption;
        bool namedFilters;
    };
    const std::vector<Case> cases = {
        {"Holdem", "Cash", "holdem-cash", "Holdem Cash Game Filters", {"General", "Hole Cards"}, "Limits", true},
        {"Omaha", "Tournament", "omaha-tourney", "Omaha Tournament Filters", {"General", "Tournaments", "Hole Cards"},
         "Buy-Ins", true},
        {"Holdem", "Results", "", "Holdem Tournament Filters", {"General", "Hole Cards"}, "Buy-Ins", false},
        {"Stud", "Cash", "stud", "Stud Cash Game Filters", {"General"}, "Limits", true},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so it dies at the end of the pass. The dialog that edits it
        // has to be gone by then, which is why the pass ends with Destroy and a pump.
        Filter filter;
        HOWindowDialogFilters* dialog = open(filter, c.game, c.kind, c.key);
        ASSERT_NE(dialog, nullptr) << c.game;
        EXPECT_EQ(dialog->GetTitle(), c.title);
        std::vector<std::string> pages;
        for (size_t i = 0; i < dialog->getNotebook()->GetPageCount(); ++i)
            pages.push_back(dialog->getNotebook()->GetPageText(i).utf8_string());
        EXPECT_EQ(pages, c.pages) << c.title;
        EXPECT_EQ(dialog->getLimitsList()->GetParent()->GetLabel(), c.listCaption) << c.title;
        EXPECT_EQ(dialog->getFiltersCombo()->IsEnabled(), c.namedFilters) << c.title;
        EXPECT_EQ(dialog->getDescriptionBox()->IsEnabled(), c.namedFilters) << c.title;
        EXPECT_EQ(dialog->getButton(HOWindowDialogFilters::ID_FILTER_SAVE)->IsEnabled(), c.namedFilters);
        EXPECT_EQ(dialog->getButton(HOWindowDialogFilters::ID_FILTER_DELETE)->IsEnabled(), c.namedFilters);
        dialog->Destroy();
        // wxWidgets deletes a destroyed top-level window later, from the event loop. The condition
        // never holds, so events are pumped for the full time given.
        pumpUntil([] { return false; }, 50);
    }
    // "Stud" cash has no limits to offer; an empty tournament database has
    // only "N/A" as buy-in.
    Filter filter;
    // Stud and Holdem differ in their texts, so the second dialog opens while the first is still
    // up, even though both are given the same filter.
    HOWindowDialogFilters* stud = open(filter, "Stud", "Cash", "stud");
    EXPECT_EQ(stud->getLimitsList()->GetCount(), 0u);
    HOWindowDialogFilters* tourney = open(filter, "Holdem", "Tournament", "holdem-tourney");
    ASSERT_EQ(tourney->getLimitsList()->GetCount(), 1u);
    EXPECT_EQ(tourney->getLimitsList()->GetString(0), "N/A");
}

// Follows one filter through three dialogs: closed without applying, applied unchanged, and
// applied after Remove All. Each dialog has to be closed before the next open, which would
// otherwise give nullptr.
TEST_F(FilterDialog, TheFilterChangesOnlyOnApplyAndRootItemsAreNotShown)
{
    Filter filter("Holdem Cash");
    // The filter is a tree: the sub-groups of the root are the entries the dialog lists, while
    // items directly in the root have no line of their own. One of each is built here.
    Filter::group root, kept;
    filter.getFilters(root);
    kept.section = "Holdem Cash";
    Filter::info limit;
    limit.name = "Limits";
    limit.description = "Limits: NL 0.10";
    limit.parameters.append("1");
    kept.items.append(limit);
    Filter::info loose;
    loose.name = "Sites";
    loose.description = "Sites: PS";
    loose.parameters.append("100");
    root.items.append(loose);
    root.groups.append(kept);
    filter.setFilters(root);
    // The saved text serves as a snapshot, so one string comparison later covers the whole tree,
    // including the loose item.
    const wxString before = filter.save();

    HOWindowDialogFilters* dialog = open(filter);
    // One line for two conditions: the sub-group appears and the loose "Sites: PS" does not.
    EXPECT_EQ(entries(dialog), std::vector<std::string>{"Limits: NL 0.10"});
    // These five work on selected entries, and nothing is selected when the dialog opens. Remove
    // All needs no selection, just a list that isn't empty.
    for (int id : {HOWindowDialogFilters::ID_AND, HOWindowDialogFilters::ID_OR, HOWindowDialogFilters::ID_NOT,
                   HOWindowDialogFilters::ID_UNGROUP, HOWindowDialogFilters::ID_REMOVE})
        EXPECT_FALSE(dialog->getButton(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog->getButton(HOWindowDialogFilters::ID_REMOVE_ALL)->IsEnabled());

    // Added but closed: the caller's filter is untouched.
    dialog->choose(dialog->getDateType(), "Today");
    // Adding changes the dialog's own list. The caller's filter is written on Apply, so the second
    // entry is lost with this dialog.
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    EXPECT_EQ(entries(dialog).size(), 2u);
    click(dialog, wxID_OK);
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(filter.save(), before);

    // Apply without changes keeps the entry and drops the loose root item.
    dialog = open(filter);
    click(dialog, HOWindowDialogFilters::ID_APPLY);
    pumpUntil([] { return false; }, 50);
    Filter::group applied;
    filter.getFilters(applied);
    // The loose item is lost even though the user changed nothing, because Apply rebuilds the root
    // from the listed entries.
    EXPECT_EQ(applied.items.getSize(), 0);
    ASSERT_EQ(applied.groups.getSize(), 1);
    EXPECT_EQ(applied.groups.access(0).items.access(0).name, "Limits");

    // Apply with nothing chosen and an empty list gives an empty filter.
    dialog = open(filter);
    click(dialog, HOWindowDialogFilters::ID_REMOVE_ALL);
    // ID_OK is not wxID_OK. The dialog's own ID_OK applies the list before closing, while wxID_OK,
    // used above, closes and leaves the filter as it was.
    click(dialog, HOWindowDialogFilters::ID_OK);
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(filter.save(), "");
    // An empty list is a valid result to apply. The bell for "nothing chosen" belongs to Add
    // Selected.
    EXPECT_EQ(bells, 0);
}

// One click joins the choices of the page with AND into a single entry, then puts the page back to
// its defaults. The second half checks the limits of what counts as a choice, and what Apply
// writes.
TEST_F(FilterDialog, AddSelectedTurnsTheGeneralPageIntoOneEntryAndResetsIt)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    dialog->choose(dialog->getDateType(), "Today");
    check(dialog->getSitesList(), "PokerStars");
    check(dialog->getSitesList(), "Full Tilt");
    // Equal bounds give the short text "With 6 Players"; different bounds give "Between ... and
    // ... Players". The defaults 2 and 10 add no condition.
    dialog->choose(dialog->getTableMin(), "6");
    dialog->choose(dialog->getTableMax(), "6");
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);

    LookupManager* lookups = LookupManager::inst();
    const int stars = lookups->getSiteId("PokerStars"), tilt = lookups->getSiteId("Full Tilt");
    // The list's order is the lookup's order of sites.
    const bool starsFirst = dialog->getSitesList()->FindString("PokerStars") <
                            dialog->getSitesList()->FindString("Full Tilt");
    const wxString abbrs = starsFirst ? lookups->getSiteAbbr(stars) + ", " + lookups->getSiteAbbr(tilt)
                                      : lookups->getSiteAbbr(tilt) + ", " + lookups->getSiteAbbr(stars);
    EXPECT_EQ(entries(dialog),
              std::vector<std::string>{("Played Today AND Sites: " + abbrs + " AND With 6 Players").utf8_string()});
    EXPECT_EQ(dialog->getDateType()->GetValue(), "All Dates");
    EXPECT_FALSE(dialog->getFirstDate()->IsShown());
    // FindString gives an int and IsChecked takes an unsigned index, hence the cast. The site was
    // found above, so the index isn't wxNOT_FOUND.
    EXPECT_FALSE(dialog->getSitesList()->IsChecked(unsigned(dialog->getSitesList()->FindString("PokerStars"))));
    EXPECT_EQ(dialog->getTableMin()->GetValue(), "2");
    EXPECT_EQ(dialog->getTableMax()->GetValue(), "10");

    // Nothing chosen: the bell and no entry. Position ">=" 0 is nothing,
    // "Exactly" 0 is a condition.
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    EXPECT_EQ(bells, 1);
    // The position itself stays at its default 0. Changing the mode alone is enough to make a
    // condition, "Position = 0".
    dialog->choose(dialog->getPositionType(), "Exactly");
    // A minimum above the maximum is kept as chosen, neither swapped nor refused: the text reads 7
    // and 3, and so do the two parameters checked below.
    dialog->choose(dialog->getTableMin(), "7");
    dialog->choose(dialog->getTableMax(), "3");
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    // Asserted, not just expected, because the next line indexes the second entry.
    ASSERT_EQ(entries(dialog).size(), 2u);
    EXPECT_EQ(entries(dialog)[1], "Between 7 and 3 Players AND Position = 0");
    EXPECT_EQ(dialog->getPositionType()->GetValue(), "Greater Than or Equal To");

    // Apply: the entries become the sub-groups of an AND root.
    click(dialog, HOWindowDialogFilters::ID_APPLY);
    pumpUntil([] { return false; }, 50);
    Filter::group root;
    filter.getFilters(root);
    EXPECT_EQ(root.combination, Filter::group::combine_and);
    ASSERT_EQ(root.groups.getSize(), 2);
    const Filter::group& players = root.groups.access(1);
    ASSERT_EQ(players.items.getSize(), 2);
    EXPECT_EQ(players.items.access(0).name, "Players - At Table");
    EXPECT_EQ(players.items.access(0).parameters.access(0), "7");
    EXPECT_EQ(players.items.access(0).parameters.access(1), "3");
    EXPECT_EQ(players.items.access(1).name, "Position - =");
    // Item 0 of the first entry is the date and item 1 the sites. The sites are one parameter, a
    // single string of ids joined by ", ", not one parameter per site.
    EXPECT_EQ(root.groups.access(0).items.access(1).parameters.access(0),
              starsFirst ? wxString::Format("%d, %d", stars, tilt) : wxString::Format("%d, %d", tilt, stars));
}

// Builds a nested entry step by step and takes it apart again. The steps depend on which entries
// each button leaves selected, so their order can't be changed freely.
TEST_F(FilterDialog, TheGroupingButtonsCombineAndSplitEntries)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    for (const char* type : {"Today", "Yesterday", "This Month"}) {
        dialog->choose(dialog->getDateType(), type);
        click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    }
    ASSERT_EQ(entries(dialog), (std::vector<std::string>{"Played Today", "Played Yesterday", "Played This Month"}));

    select(dialog, {0, 1});
    EXPECT_TRUE(dialog->getButton(HOWindowDialogFilters::ID_AND)->IsEnabled());
    // NOT works on one entry, so it is off while two are selected, whereas AND is on.
    EXPECT_FALSE(dialog->getButton(HOWindowDialogFilters::ID_NOT)->IsEnabled());
    click(dialog, HOWindowDialogFilters::ID_OR);
    // The combined entry takes the place of the first one it was made from, ahead of "Played This
    // Month".
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{"Played Today OR Played Yesterday", "Played This Month"}));
    select(dialog, {0, 1});
    // The first member is already an OR group, so it gets parentheses inside the new AND. They
    // keep the meaning of the text clear.
    click(dialog, HOWindowDialogFilters::ID_AND);
    EXPECT_EQ(entries(dialog),
              std::vector<std::string>{"(Played Today OR Played Yesterday) AND Played This Month"});
    // No select() before this click: the entry that AND has just made is still selected.
    click(dialog, HOWindowDialogFilters::ID_NOT);
    // Two pairs of parentheses around the AND: one belongs to NOT( ), the other marks the nested
    // group that NOT wraps.
    EXPECT_EQ(entries(dialog),
              std::vector<std::string>{"NOT(((Played Today OR Played Yesterday) AND Played This Month))"});

    // Ungroup: the NOT goes, then the first member comes off, the OR intact.
    click(dialog, HOWindowDialogFilters::ID_UNGROUP);
    EXPECT_EQ(entries(dialog),
              std::vector<std::string>{"(Played Today OR Played Yesterday) AND Played This Month"});
    // Works on the entry left selected by the first Ungroup. The remainder "Played This Month"
    // keeps its line, and the OR group that came off is added at the end.
    click(dialog, HOWindowDialogFilters::ID_UNGROUP);
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{"Played This Month", "Played Today OR Played Yesterday"}));
    wxArrayInt chosen;
    EXPECT_EQ(dialog->getSelectedList()->GetSelections(chosen), 2) << "the remainder and the new entry";
    select(dialog, {0});
    // Entry 0 is now a lone condition. Ungroup rings the bell for it and changes nothing, so the
    // list still has two entries.
    click(dialog, HOWindowDialogFilters::ID_UNGROUP);
    EXPECT_EQ(bells, 1) << "a single item cannot be split";

    select(dialog, {1});
    click(dialog, HOWindowDialogFilters::ID_REMOVE);
    EXPECT_EQ(entries(dialog), std::vector<std::string>{"Played This Month"});
    // Removing the selected entry leaves no selection, so Remove goes off again although the list
    // still has a line.
    EXPECT_FALSE(dialog->getButton(HOWindowDialogFilters::ID_REMOVE)->IsEnabled());
    click(dialog, HOWindowDialogFilters::ID_REMOVE_ALL);
    EXPECT_TRUE(entries(dialog).empty());
}

// Fixes the clock so that dates derived from today can be checked as constants, then moves it to a
// second day to test the end of a year.
TEST_F(FilterDialog, DateAndPositionRulesOnAGivenDay)
{
    wxDateTime today(17, wxDateTime::Feb, 2024, 10);
    // Captures by reference: the assignment to today further down moves the clock of the dialog
    // that is already open.
    CtrlDatePicker::setClockForTests([&] { return today; });
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    EXPECT_FALSE(dialog->getFirstDate()->IsShown());
    EXPECT_FALSE(dialog->getSecondDate()->IsShown());

    dialog->choose(dialog->getDateType(), "Between Dates");
    EXPECT_TRUE(dialog->getFirstDate()->IsShown());
    EXPECT_TRUE(dialog->getSecondDate()->IsShown());
    // Between Dates starts with the whole current month. From 17 February 2024 that gives the 1st
    // to the 29th, so the leap day has to come out right too.
    EXPECT_EQ(dialog->getFirstDate()->GetValue().Format("%Y/%m/%d"), "2024/02/01");
    EXPECT_EQ(dialog->getSecondDate()->GetValue().Format("%Y/%m/%d"), "2024/02/29");
    // The shown fields stand beside the mode box, in its row.
    const wxRect mode = dialog->getDateType()->GetRect();
    const wxRect first = dialog->getFirstDate()->GetRect(), second = dialog->getSecondDate()->GetRect();
    EXPECT_GT(first.GetLeft(), mode.GetRight());
    EXPECT_GT(second.GetLeft(), first.GetRight());
    // The controls may differ in height, so their tops needn't be equal. Up to half the height of
    // the mode box still counts as the same row.
    EXPECT_LE(std::abs(first.GetTop() - mode.GetTop()), mode.GetHeight() / 2);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    EXPECT_EQ(entries(dialog).back(), "Played Between: 2024/02/01 and 2024/02/29");
    Filter::group& between = static_cast<FilterGroupClientData*>(dialog->getSelectedList()->GetClientObject(0))->group();
    // The text shows just the day, but the parameter carries the last second of it, so hands
    // played during the 29th are included. The quotes are part of the parameter.
    EXPECT_EQ(between.items.access(0).parameters.access(1), "'2024/02/29 23:59:59'");

    // December at 22 o'clock: the end of the month has to be found without slipping into January
    // or the next year. Add Selected has reset the mode, so choosing Between Dates again computes
    // new dates.
    today = wxDateTime(3, wxDateTime::Dec, 2023, 22);
    dialog->choose(dialog->getDateType(), "Between Dates");
    EXPECT_EQ(dialog->getFirstDate()->GetValue().Format("%Y/%m/%d"), "2023/12/01");
    EXPECT_EQ(dialog->getSecondDate()->GetValue().Format("%Y/%m/%d"), "2023/12/31");
    // Specific Date puts a picked day back to today.
    dialog->getFirstDate()->SetValue(wxDateTime(5, wxDateTime::Jan, 2020));
    dialog->choose(dialog->getDateType(), "Specific Date");
    EXPECT_EQ(dialog->getFirstDate()->GetValue().Format("%Y/%m/%d"), "2023/12/03");
    EXPECT_FALSE(dialog->getSecondDate()->IsShown());

    // Position: only "Between" enables the second position and its labels;
    // the second position keeps its last choice.
    EXPECT_FALSE(dialog->getPositionTo()->IsEnabled());
    dialog->choose(dialog->getPositionType(), "Between");
    EXPECT_TRUE(dialog->getPositionTo()->IsEnabled());
    EXPECT_TRUE(dialog->getPositionAnd()->IsEnabled());
    EXPECT_TRUE(dialog->getPositionNote()->IsEnabled());
    dialog->choose(dialog->getPositionTo(), "4");
    // Leaving "Between" disables the second position but keeps its value. The 4 chosen here is
    // still there at the end.
    dialog->choose(dialog->getPositionType(), "Exactly");
    EXPECT_FALSE(dialog->getPositionTo()->IsEnabled());
    EXPECT_FALSE(dialog->getPositionAnd()->IsEnabled());
    EXPECT_FALSE(dialog->getPositionNote()->IsEnabled());
    EXPECT_EQ(dialog->getPositionTo()->GetValue(), "4");
}

// Covers a single cell, the family buttons, the text when everything is pressed, and the colours
// of a cell. The expected counts come from 13 ranks: 13 pairs, 78 suited and 78 offsuit hands, 169
// in all.
TEST_F(FilterDialog, HoldemHandCellsToggleAndTheirFamiliesSwitchTogether)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    ASSERT_EQ(dialog->getHoleCards().getSize(), 169);
    HoleCardToggleButton* ak = hand(dialog, "AKs");
    ASSERT_NE(ak, nullptr);

    // A click on a cell flips it and tells its parent as a toggle button.
    int toggles = 0;
    // Bound on the dialog, not the cell: a command event travels up through the parents, so
    // counting here shows that it gets that far.
    dialog->Bind(wxEVT_TOGGLEBUTTON, [&](wxCommandEvent&) { ++toggles; });
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(ak);
    // The mouse event goes straight to the cell's handler, so the test needs neither the page in
    // front nor the pointer over the cell.
    ak->GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(ak->GetValue());
    EXPECT_TRUE(ak->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    ak->GetEventHandler()->ProcessEvent(down);
    EXPECT_FALSE(ak->GetValue());
    EXPECT_EQ(toggles, 2);

    // In the ids used here, an even offset switches a family on and the odd one after it switches
    // the same family off: 0 and 1 are All, 3 is Suit Off, 8 is Pairs On.
    const int first = HOWindowDialogFilters::ID_TOGGLE_FIRST;
    click(dialog, first + 4); // "Suit Conn:" On
    // AK down to 32 makes 12 suited connectors. The ace counts as high only, so A2s is not among
    // them.
    EXPECT_EQ(pressedCount(dialog), 12);
    EXPECT_TRUE(hand(dialog, "32s")->GetValue());
    EXPECT_FALSE(hand(dialog, "A2s")->GetValue());
    click(dialog, first + 0); // "All:" On
    click(dialog, first + 3); // "Suit:" Off
    // 169 less the 78 suited hands leaves the pairs and the offsuit hands, 91.
    EXPECT_EQ(pressedCount(dialog), 13 + 78);
    click(dialog, first + 15); // "O/Suit 1 Gap:" Off
    // One-gap hands run from AQ to 42, which is 11. A3 would be a twelfth with a low ace, and it
    // stays pressed.
    EXPECT_EQ(pressedCount(dialog), 13 + 78 - 11);
    EXPECT_FALSE(hand(dialog, "AQo")->GetValue());
    EXPECT_TRUE(hand(dialog, "A3o")->GetValue());
    click(dialog, first + 1); // "All:" Off
    click(dialog, first + 8); // "Pairs:" On
    EXPECT_EQ(pressedCount(dialog), 13);

    // Every cell pressed: "Hole Cards: All" with the 169 groups.
    click(dialog, first + 0);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    EXPECT_EQ(entries(dialog), std::vector<std::string>{"Hole Cards: All"});
    EXPECT_EQ(pressedCount(dialog), 0);
    Filter::group& all = static_cast<FilterGroupClientData*>(dialog->getSelectedList()->GetClientObject(0))->group();
    // The ids are one comma-separated string, so the number of commas plus one is the number of
    // hands.
    EXPECT_EQ(all.items.access(0).parameters.access(0).Freq(',') + 1, 169);

    // The shading: h - 3 lines from the top colour, one step short of the face.
    const wxColour top(4, 131, 10), face(200, 200, 200);
    const std::vector<wxColour> lines = HoleCardToggleButton::gradient(top, face, 20);
    // A height of 20 gives 20 - 3 = 17 lines.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines.front(), top);
    // The last line is step 16 of 17. With integer division, red is 4 + 3136 / 17 = 4 + 184 = 188,
    // green 131 + 64 = 195 and blue 10 + 178 = 188, so the face colour 200 is not reached.
    EXPECT_EQ(lines.back(), wxColour(4 + 16 * 196 / 17, 131 + 16 * 69 / 17, 10 + 16 * 190 / 17));
    // A height of 3 leaves no lines. The result is an empty vector, so callers mustn't take its
    // front or back unchecked.
    EXPECT_TRUE(HoleCardToggleButton::gradient(top, face, 3).empty());
}

// The rank columns depend on each other: a column opens when the one before it has a tick, and
// offers nothing above that rank. Types and patterns are tested afterwards, then all three
// together in one entry.
TEST_F(FilterDialog, OmahaRanksTypesAndPatterns)
{
    Filter filter("Omaha Cash");
    HOWindowDialogFilters* dialog = open(filter, "Omaha", "Cash", "omaha-cash");
    const Array<wxCheckBox*>& ranks = dialog->getOmahaRanks();
    ASSERT_EQ(ranks.getSize(), 52);
    // The boxes are stored column by column, 13 to a column, with A at row 0 and 2 at row 12. Q in
    // HC1 is index 2, and the 2 in HC2 is 13 + 12 = 25.
    auto box = [&](int column, int row) { return ranks.access(13 * column + row); };
    EXPECT_FALSE(box(1, 12)->IsEnabled());

    // Q in HC1 offers Q to 2 in HC2.
    tick(box(0, 2));
    EXPECT_FALSE(box(1, 0)->IsEnabled());
    EXPECT_FALSE(box(1, 1)->IsEnabled());
    EXPECT_TRUE(box(1, 2)->IsEnabled());
    EXPECT_TRUE(box(1, 12)->IsEnabled());
    // HC3 waits for a tick in HC2. One in HC1 isn't enough.
    EXPECT_FALSE(box(2, 12)->IsEnabled());
    // "HC3" with HC2 empty changes nothing.
    follow(link(dialog, "hc3"));
    for (int r = 0; r < 13; ++r)
        EXPECT_FALSE(box(2, r)->GetValue());
    // "HC2" ticks every enabled box of the column, then clears them.
    follow(link(dialog, "hc2"));
    EXPECT_TRUE(box(1, 2)->GetValue());
    EXPECT_FALSE(box(1, 1)->GetValue());
    // The ticks in HC2 have opened HC3, again from Q downwards.
    EXPECT_TRUE(box(2, 2)->IsEnabled());
    follow(link(dialog, "hc2"));
    EXPECT_FALSE(box(1, 2)->GetValue());
    // Unticking Q empties and disables HC2 to HC4 again.
    follow(link(dialog, "hc2"));
    tick(box(0, 2), false);
    // Indexes 13 to 51 are the columns HC2 to HC4.
    for (int i = 13; i < 52; ++i) {
        EXPECT_FALSE(ranks.access(i)->IsEnabled()) << i;
        EXPECT_FALSE(ranks.access(i)->GetValue()) << i;
    }

    // Families of patterns: four of six ticked, the link ticks all six, then
    // none; flush inverts its one box.
    const Array<wxCheckBox*>& patterns = dialog->getOmahaPatterns();
    ASSERT_EQ(patterns.getSize(), 15);
    // Leaves the family partly ticked. The link clears it only when all six are ticked, so the
    // first click here has to fill it.
    for (int i = 0; i < 4; ++i)
        patterns.access(i)->SetValue(true);
    follow(link(dialog, "single suited"));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(patterns.access(i)->GetValue()) << i;
    follow(link(dialog, "single suited"));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(patterns.access(i)->GetValue()) << i;
    // This tick stays in place and turns up as "xxxx" in the entry added below.
    follow(link(dialog, "flush"));
    EXPECT_TRUE(patterns.access(13)->GetValue());
    EXPECT_EQ(patterns.access(13)->GetLabel(), "xxxx");

    // One entry of everything: A and K in HC1, two types (their OR group),
    // the flush and rainbow patterns.
    tick(box(0, 0));
    tick(box(0, 1));
    follow(link(dialog, "rainbow"));
    dialog->getOmahaTypes().access(0)->SetValue(true);
    dialog->getOmahaTypes().access(1)->SetValue(true);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    // Ranks and patterns are items of the entry, and the types a nested OR group, which is why
    // they come last and in parentheses. Several patterns are joined by "','", quotes included,
    // and the text shows them that way.
    EXPECT_EQ(entries(dialog), std::vector<std::string>{
                                   "HC1: A,K AND Suit Ptrn: xxxx','xyzr AND (Hole: 1 Pair OR Hole: 2 Pair)"});
    EXPECT_FALSE(box(0, 0)->GetValue());
    EXPECT_FALSE(box(1, 5)->IsEnabled()) << "the rule holds again once the ranks are cleared";

    // Only the two type boxes: the OR group is the entry itself.
    dialog->getOmahaTypes().access(0)->SetValue(true);
    dialog->getOmahaTypes().access(1)->SetValue(true);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    // With no other condition there is no AND group to nest in, so the parentheses are gone and
    // the entry's own combination is OR.
    EXPECT_EQ(entries(dialog).back(), "Hole: 1 Pair OR Hole: 2 Pair");
    Filter::group& types = static_cast<FilterGroupClientData*>(dialog->getSelectedList()->GetClientObject(1))->group();
    EXPECT_EQ(types.combination, Filter::group::combine_or);
}

// Lists at the top level add one item with all their values, while a property with several values
// becomes an OR group, since one tournament can match by any of them.
TEST_F(FilterDialog, TheTournamentsPageAddsItsListsAndOneGroupPerProperty)
{
    // Three tournaments but two amounts: the repeated 10 appears once. With "N/A" in front, the
    // list has three lines.
    m_db->exec("INSERT INTO tourney_table_type VALUES (1, '1 table 6 max turbo SNG', 1, 6, 'T', 'S');"
               "INSERT INTO tourney_holdem_summary (id_tourney, id_site, id_table_type, amt_buyin) VALUES "
               "(1, 100, 1, 10), (2, 100, 1, 1000), (3, 100, 1, 10);");
    // The connections are dropped and the database activated again before the dialog opens,
    // because its lists are filled from these rows.
    ConnectionManager::inst()->clearConnections(true);
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    Filter filter("Holdem Tournament");
    HOWindowDialogFilters* dialog = open(filter, "Holdem", "Tournament", "holdem-tourney");
    wxCheckListBox* buyins = dialog->getLimitsList();
    ASSERT_EQ(buyins->GetCount(), 3u);
    EXPECT_EQ(buyins->GetString(1), "$10.00");
    EXPECT_EQ(buyins->GetString(2), "$1,000.00");
    check(buyins, "N/A");
    check(buyins, "$1,000.00");
    check(dialog->getTableTypesList(), "1 table 6 max turbo SNG");
    TourneyFilterGroup& group = dialog->getTourneyGroup();
    check(group.getList(TourneyFilterChoices::Seats), "6 max");
    check(group.getList(TourneyFilterChoices::Flags), "SNG");
    check(group.getList(TourneyFilterChoices::Flags), "DON");
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    // Two flags make an OR group in parentheses. The single seat count needs none and stands
    // plain.
    EXPECT_EQ(entries(dialog), std::vector<std::string>{
                                   "Buyins: N/A, $1,000.00 AND Table Types: 1 table 6 max turbo SNG AND (Flag: SNG OR "
                                   "Flag: DON) AND Seats: 6 max"});
    Filter::group& entry = static_cast<FilterGroupClientData*>(dialog->getSelectedList()->GetClientObject(0))->group();
    // The parameter holds plain amounts: "N/A" becomes 0.0, and $1,000.00 loses its sign and its
    // thousands comma, which would read as a separator in this comma-separated list.
    EXPECT_EQ(entry.items.access(0).parameters.access(0), "0.0, 1000.00");
    // The id of the table type, not its text.
    EXPECT_EQ(entry.items.access(1).parameters.access(0), "1");
    EXPECT_FALSE(group.getList(TourneyFilterChoices::Flags)->IsChecked(0));
    showPage(dialog, "Tournaments");
    shot(dialog, "filters-tournaments");
}

// The pages behind General are filled when they first come to the front,
// and what is chosen there is added like anything else.
TEST_F(FilterDialog, ThePagesBehindGeneralAreFilledWhenTheyComeToTheFront)
{
    Filter filter("Holdem Tournament");
    HOWindowDialogFilters* dialog = open(filter, "Holdem", "Tournament", "holdem-tourney");
    ASSERT_NE(dialog, nullptr);
    wxFlatNotebook* book = dialog->getNotebook();
    ASSERT_EQ(book->GetPageCount(), 3u);
    EXPECT_FALSE(book->GetPage(0)->GetChildren().empty());
    // Goes from the last page down, so each page is seen empty after the ones behind it were
    // filled: filling one doesn't fill the rest. It stops before page 0, which is filled from the
    // start, and so the unsigned index never wraps.
    for (size_t i = book->GetPageCount() - 1; i > 0; --i) {
        EXPECT_TRUE(book->GetPage(i)->GetChildren().empty()) << book->GetPageText(i);
        book->SetSelection(i);
        EXPECT_FALSE(book->GetPage(i)->GetChildren().empty()) << book->GetPageText(i);
    }

    showPage(dialog, "Hole Cards");
    // SetValue presses the cell without a click or an event. Add Selected reads the state of the
    // cells, so that is enough.
    hand(dialog, "AKs")->SetValue(true);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    ASSERT_EQ(dialog->getSelectedList()->GetCount(), 1u);
    EXPECT_TRUE(dialog->getSelectedList()->GetString(0).Contains("AKs")) << dialog->getSelectedList()->GetString(0);
}

// Ties a dialog to a tab, destroys the tab, and checks both that the dialog is gone and that its
// texts are free for a new one.
TEST_F(FilterDialog, ATabThatGoesClosesItsDialog)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tab", wxPoint(0, 0), wxSize(600, 400));
    // A minimal tab for this test. Its key "test-cash" and its game and kind are the texts the
    // dialog is opened with below.
    class Tab : public WindowStatsTab
    {
    public:
        explicit Tab(wxWindow* parent) : WindowStatsTab(parent, "unused", "test-cash", "Holdem", "Cash") {}
    };
    auto* tab = new Tab(frame);
    tab->init();
    frame->Show();
    // Calls display directly so that the tab is the parent; this link is what the test is about.
    HOWindowDialogFilters* dialog = HOWindowDialogFilters::display(tab, tab->filter(), "Holdem", "Cash", "test-cash");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTab(), tab);
    tab->Destroy();
    pumpUntil([] { return false; }, 100);
    // Searches the window list instead of asking the dialog, because the pointer is expected to
    // dangle by now.
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<HOWindowDialogFilters*>(w), nullptr) << "the dialog went with its tab";
    Filter other;
    EXPECT_NE(open(other, "Holdem", "Cash", "test-cash"), nullptr);
    frame->Destroy();
}

// The width the selected-filter list shows of its lines, and the width of
// its widest line as the list lays it out, read from the toolkit's
// horizontal scroll range (its headers are not part of the build).
struct ListWidths
{
    // Zero stands for "could not be measured". The test asserts a shown width above zero, so a
    // failed lookup can't pass as a fitting list.
    double shown = 0, content = 0;
};
// Fetches the GTK functions by name at run time and calls them through plain pointer types. The
// casts must match the C signatures: the adjustment getter returns a pointer, the other two a
// double.
ListWidths listWidths(wxListBox* list)
{
    using Adjustment = void* (*)(void*);
    using Value = double (*)(void*);
    // RTLD_DEFAULT searches the libraries already loaded, which include GTK in a wxGTK program.
    // Being static, each lookup happens once per run.
    static const auto adjustment =
        reinterpret_cast<Adjustment>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_hadjustment"));
    static const auto upper = reinterpret_cast<Value>(dlsym(RTLD_DEFAULT, "gtk_adjustment_get_upper"));
    static const auto page = reinterpret_cast<Value>(dlsym(RTLD_DEFAULT, "gtk_adjustment_get_page_size"));
    if (!adjustment || !upper || !page)
        return {};
    // In wxGTK the handle of a list box is its scrolled window, which is what this function
    // expects.
    void* horizontal = adjustment(list->GetHandle());
    return horizontal ? ListWidths{page(horizontal), upper(horizontal)} : ListWidths{};
}

// Measures each line in the list's own font, in pixels. An empty list gives 0.
int longestLine(wxListBox* list)
{
    int longest = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        longest = std::max(longest, list->GetTextExtent(list->GetString(i)).x);
    return longest;
}

// A long filter shows whole in the selected-filter list, when it is added
// and when the dialog opens on it; a line wider than the display leaves the
// dialog within the display, and shows whole in the list's tip while the
// pointer is over it.
TEST_F(FilterDialog, TheSelectedFiltersListIsAsWideAsItsLongestLine)
{
    Filter cash("Holdem Cash");
    HOWindowDialogFilters* dialog = open(cash);
    ASSERT_NE(dialog, nullptr);
    check(dialog->getSitesList(), "PokerStars");
    dialog->choose(dialog->getDateType(), "Between Dates");
    dialog->choose(dialog->getTableMin(), "6");
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    // A failed ASSERT returns from this lambda, not from the test, so the code after a call to
    // fits still runs.
    const auto fits = [](HOWindowDialogFilters* shown, const char* when) {
        wxListBox* list = shown->getSelectedList();
        ASSERT_EQ(list->GetCount(), 1u) << when;
        // The sizes settle in the event loop; measured straight after the change, they could be
        // the old ones.
        pumpUntil([] { return false; }, 200);
        const ListWidths widths = listWidths(list);
        ASSERT_GT(widths.shown, 0) << when;
        // Two separate checks: the width in view holds the text as measured, and the list's own
        // layout, which may add padding, leaves nothing to scroll to.
        EXPECT_GE(widths.shown, longestLine(list)) << when << ": " << list->GetString(0);
        EXPECT_LE(widths.content, widths.shown) << when << ": nothing to scroll to";
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(shown), std::vector<wxString>{}) << when;
        EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(shown->GetScreenRect())) << when;
    };
    fits(dialog, "added");
    // Writes the entry into cash without a click on Apply, so the dialog has to be destroyed by
    // hand before it can be opened again.
    dialog->applyValues(cash);
    dialog->Destroy();
    pumpUntil([] { return false; }, 50);

    dialog = open(cash);
    ASSERT_NE(dialog, nullptr);
    fits(dialog, "opened");

    // Every hand but one pressed: a line far wider than the display.
    click(dialog, HOWindowDialogFilters::ID_REMOVE_ALL);
    // Starts at 1 to leave one cell unpressed. With all 169 pressed the text would be the short
    // "Hole Cards: All"; with 168 the hands are listed one by one.
    for (int i = 1; i < dialog->getHoleCards().getSize(); ++i)
        dialog->getHoleCards().access(i)->SetValue(true);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    pumpUntil([] { return false; }, 200);
    const wxRect area = wxDisplay(0u).GetClientArea();
    wxListBox* list = dialog->getSelectedList();
    // The checks that follow mean something only if the line really is wider than the display, so
    // the test stops here if it isn't.
    ASSERT_GT(longestLine(list), area.width);
    EXPECT_TRUE(area.Contains(dialog->GetScreenRect()));
    // The dialog keeps at least the width it opens with when no entry is long.
    EXPECT_GE(dialog->GetSize().x, 1016);
    EXPECT_EQ(guitest::cutListItem(list), list->GetString(0)) << "the list shows part of the line";
    // The pointer moved there through the X server, as a user's.
    const auto pointTo = [&](wxPoint at) {
        wxUIActionSimulator mouse;
        // Moves in two steps, from 4 pixels to the left and then onto the point. If the pointer
        // were already there, a single move would cause no motion event and the tip would not be
        // updated.
        mouse.MouseMove(list->ClientToScreen(at) - wxPoint(4, 0));
        pumpUntil([] { return false; }, 100);
        mouse.MouseMove(list->ClientToScreen(at));
        pumpUntil([] { return false; }, 200);
    };
    pointTo(wxPoint(20, 8));
    EXPECT_EQ(list->GetToolTipText(), list->GetString(0)) << "the pointer over the line";
    // The list has a single line, so four character heights down is empty space, and the tip must
    // be cleared there.
    pointTo(wxPoint(20, 4 * list->GetCharHeight()));
    EXPECT_EQ(list->GetToolTipText(), "") << "the pointer below the line";
}

// Sets the pages up with varied content and saves pictures of them. Apart from the database being
// activated, it expects nothing itself.
TEST_F(FilterDialog, ScreenshotsOfTheGeneralAndHoleCardPages)
{
    m_db->exec("INSERT INTO holdem_limit VALUES (1, '$0.50/$1', 0.5, 1, true, 2, 'USD'), "
               "(2, '$1/$2', 1, 2, false, 2, 'USD'), (3, '$2/$4', 2, 4, true, 2, 'USD');");
    ConnectionManager::inst()->clearConnections(true);
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    // Both filters are declared before the dialogs and outlive them.
    Filter cash("Holdem Cash"), tourney("Omaha Tournament");
    HOWindowDialogFilters* dialog = open(cash);
    check(dialog->getSitesList(), "PokerStars");
    dialog->choose(dialog->getDateType(), "Between Dates");
    dialog->choose(dialog->getTableMin(), "6");
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    // Chosen after Add Selected, which would reset it; the picture then shows the second position
    // enabled.
    dialog->choose(dialog->getPositionType(), "Between");
    showPage(dialog, "General");
    shot(dialog, "filters-general-cash");
    hand(dialog, "AKs")->SetValue(true);
    hand(dialog, "T9s")->SetValue(true);
    click(dialog, HOWindowDialogFilters::ID_TOGGLE_FIRST + 8);
    showPage(dialog, "Hole Cards");
    shot(dialog, "filters-holecards-holdem");
    dialog->Destroy();
    pumpUntil([] { return false; }, 50);

    dialog = open(tourney, "Omaha", "Tournament", "omaha-tourney");
    showPage(dialog, "General");
    shot(dialog, "filters-general-tournament");
    tick(dialog->getOmahaRanks().access(1));
    // HC2 has to come second: its J is disabled until the K in HC1 is ticked, and allowed because
    // J is not above K.
    tick(dialog->getOmahaRanks().access(13 + 3));
    follow(link(dialog, "double suited"));
    dialog->getOmahaTypes().access(4)->SetValue(true);
    showPage(dialog, "Hole Cards");
    shot(dialog, "filters-holecards-omaha");
}

} // namespace
