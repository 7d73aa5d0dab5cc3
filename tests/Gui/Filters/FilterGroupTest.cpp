// The catalogue's display groups as pages of the filter dialog: which groups
// become pages, check boxes and drop-down boxes from the filters'
// descriptions, types and type data, runs of drop-down boxes, the
// combination each display type gives, nested groups, and the reset.
#include "FilterDialogFixture.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/frame.h>
#include <wx/panel.h>

namespace {

using namespace filtertest;
using Display = FilterManager::st_filter_display;

// FilterManager keeps filters and displays per section, so the registration below and the Filter a
// test opens have to name the same one.
const wxString kSection = "Holdem Cash";

// Builds one node of a display tree. Sub-groups are given as nested calls, so a whole tree reads
// as one expression, and both lists keep the order given, which the tests rely on for items, runs
// and pages. The column count goes in unchecked, so that a test can hand over a count such as -3.
Display group(const wxString& name, int kind, int columns, std::vector<wxString> filters,
              std::vector<Display> groups = {})
{
    Display d;
    d.name = name;
    d.kind = kind;
    d.columns = columns;
    for (const wxString& f : filters)
        d.filters.append(f);
    for (const Display& g : groups)
        d.groups.append(g);
    return d;
}

// The filters and the display tree are registered before a test opens its dialog, because the
// dialog builds its pages from them.
class CataloguePages : public FilterDialogFixture
{
protected:
    void SetUp() override
    {
        FilterDialogFixture::SetUp();
        FilterManager* fm = FilterManager::inst();
        const wxString sql = "holdem_hand_player_statistics.amt_won > {int:1}";
        fm->addFilter(kSection, "T-Pots", "Pots|Pot size", sql, 0, "", false);
        // Type data lists the choices between bars, each a label, a colon and the parameters:
        // "Big:10,50" gives the choice "Big" with 10 and 50. "bad" and "a:b:c" yield no choice,
        // while "ok::7" does, so the box offers the empty choice, Small, Big and ok.
        fm->addFilter(kSection, "T-Stakes", "Stakes|Stake level", sql, 1, "Small:1,5|Big:10,50|bad|a:b:c|ok::7", false);
        fm->addFilter(kSection, "T-Empty", "Nothing", sql, 1, "", false);
        fm->addFilter(kSection, "T-Third", "Third", sql, 1, "One:1", false);
        // Neither of the two types that get a control, so this filter leaves no item on the page
        // although the display names it.
        fm->addFilter(kSection, "T-Odd", "Odd type", sql, 5, "", false);
        fm->addFilter(kSection, "T-Fourth", "Fourth", sql, 1, "Four:4", false);
        fm->addFilter(kSection, "T-Bar", "A|B|C", sql, 0, "", false);
        // Mid(2) cuts the "T-", giving "Three", "Four" and "Five". Without a bar the whole text
        // serves as the description, as the entry "(Three OR Four)" shows.
        for (const char* name : {"T-Three", "T-Four", "T-Five"})
            fm->addFilter(kSection, name, wxString(name).Mid(2), sql, 0, "", false);
        // A top group whose first sub-group is a page; the second, a
        // "Static Box", is not.
        Display extra = group("Extra", FilterGroup::DropDown, 2,
                              {"T-Pots", "T-Stakes", "T-Empty", "T-Third", "T-Odd", "T-Bar", "T-Fourth", "T-Missing"},
                              {group("Inner", FilterGroup::StaticBox, 0, {"T-Three", "T-Four"}),
                               group("Nested", FilterGroup::Horizontal, 2, {},
                                     {group("Deep", FilterGroup::StaticBox, 1, {"T-Five"})})});
        fm->setFilterDisplay(kSection, group("Filters", FilterGroup::StaticBox, 1, {},
                                             {extra, group("Ignored", FilterGroup::StaticBox, 1, {"T-Pots"})}));
    }

    // Searches this panel's own items, not those of its sub-groups, and gives nullptr for a name
    // it does not hold. The tests use the result without a check, so they ask for names that are
    // on the panel.
    FilterItem* item(FilterGroup* panel, const wxString& name)
    {
        for (int i = 0; i < panel->getItems().getSize(); ++i)
            if (panel->getItems().access(i)->getName() == name)
                return panel->getItems().access(i).get();
        return nullptr;
    }
    // Direct children alone, in the order wxWidgets lists them, which is how index 0 comes to mean
    // the first control created. The dynamic_cast also accepts derived classes: a search for
    // wxPanel can return a FilterGroup too, so callers who want the plain panels sort those out.
    template <class T>
    static std::vector<T*> children(wxWindow* parent)
    {
        std::vector<T*> out;
        for (wxWindow* child : parent->GetChildren())
            if (T* t = dynamic_cast<T*>(child))
                out.push_back(t);
        return out;
    }
};

TEST_F(CataloguePages, DropDownGroupsBecomePagesOfCheckAndDropDownBoxes)
{
    Filter filter(kSection);
    HOWindowDialogFilters* dialog = open(filter);
    std::vector<std::string> pages;
    for (size_t i = 0; i < dialog->getNotebook()->GetPageCount(); ++i)
        pages.push_back(dialog->getNotebook()->GetPageText(i).utf8_string());
    EXPECT_EQ(pages, (std::vector<std::string>{"General", "Hole Cards", "Extra"}));
    // A catalogue page is counted here, "General" and "Hole Cards" are not. The assertion ends the
    // test before access(0) could reach into an empty array.
    ASSERT_EQ(dialog->getFilterGroups().getSize(), 1);
    FilterGroup* page = dialog->getFilterGroups().access(0);

    // One item per filter of type 0 or 1, in order; the unknown name is an
    // uncaptioned check box.
    std::vector<std::string> names;
    for (int i = 0; i < page->getItems().getSize(); ++i)
        names.push_back(page->getItems().access(i)->getName().utf8_string());
    EXPECT_EQ(names, (std::vector<std::string>{"T-Pots", "T-Stakes", "T-Empty", "T-Third", "T-Bar", "T-Fourth",
                                               "T-Missing"}));
    std::vector<std::string> captions;
    for (wxCheckBox* box : children<wxCheckBox>(page))
        captions.push_back(box->GetLabel().utf8_string());
    EXPECT_EQ(captions, (std::vector<std::string>{"Pots", "A", ""}));
    EXPECT_EQ(item(page, "T-Bar")->getDescription(), "B|C") << "only the first bar splits";
    EXPECT_EQ(item(page, "T-Pots")->getDescription(), "Pot size");

    // Runs of drop-down boxes: three in one cell (the odd type keeps the
    // run open), the fourth after a check box in a cell of its own.
    std::vector<wxPanel*> runs;
    for (wxPanel* child : children<wxPanel>(page))
        if (!dynamic_cast<FilterGroup*>(child))
            runs.push_back(child);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(children<wxComboBox>(runs[0]).size(), 3u);
    EXPECT_EQ(children<wxComboBox>(runs[1]).size(), 1u);
    wxComboBox* stakes = children<wxComboBox>(runs[0])[0];
    std::vector<std::string> choices;
    for (unsigned i = 0; i < stakes->GetCount(); ++i)
        choices.push_back(stakes->GetString(i).utf8_string());
    EXPECT_EQ(choices, (std::vector<std::string>{"", "Small", "Big", "ok"}));
    EXPECT_EQ(children<wxComboBox>(runs[0])[1]->GetCount(), 1u) << "empty type data: the empty choice alone";

    // Sub-groups: the page's notebook holds "Inner" and "Nested".
    ASSERT_EQ(page->getGroups().getSize(), 2);
    wxFlatNotebook* book = children<wxFlatNotebook>(page).at(0);
    EXPECT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), "Inner");
    showPage(dialog, "Extra");
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "filters-catalogue-page";
    EXPECT_TRUE(guitest::screenshot(dialog, "filters-catalogue-page"));
}

TEST_F(CataloguePages, ActiveItemsBecomeTheEntryByTheirGroupsCombinationThenReset)
{
    Filter filter(kSection);
    HOWindowDialogFilters* dialog = open(filter);
    FilterGroup* page = dialog->getFilterGroups().access(0);
    FilterGroup* inner = page->getGroups().access(0);
    FilterGroup* nested = page->getGroups().access(1);
    FilterGroup* deep = nested->getGroups().access(0);

    // Only a check box of the page: no empty groups of the sub-panels.
    children<wxCheckBox>(page)[0]->SetValue(true);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    // The reference points into the client data the list entry owns, so what is checked is the
    // stored entry itself, and it holds only as long as that entry stays in the list.
    Filter::group& first = static_cast<FilterGroupClientData*>(dialog->getSelectedList()->GetClientObject(0))->group();
    EXPECT_EQ(first.items.getSize(), 1);
    EXPECT_EQ(first.groups.getSize(), 0);

    wxComboBox* stakes = nullptr;
    // FilterGroup panels are passed over and the first run with a drop-down box wins, which puts
    // "T-Stakes" in the pointer; the second run would give "T-Fourth".
    for (wxPanel* run : children<wxPanel>(page))
        if (!dynamic_cast<FilterGroup*>(run) && !children<wxComboBox>(run).empty() && !stakes)
            stakes = children<wxComboBox>(run)[0];
    ASSERT_NE(stakes, nullptr);
    // Index 0 is the empty choice and 1 is "Small", so 2 is "Big" with the parameters 10 and 50.
    stakes->SetSelection(2);
    // Set once more because the first Add put it back to unchecked.
    children<wxCheckBox>(page)[0]->SetValue(true);
    for (wxCheckBox* box : children<wxCheckBox>(inner))
        box->SetValue(true);
    children<wxCheckBox>(deep)[0]->SetValue(true);
    EXPECT_EQ(item(page, "T-Stakes")->getDescription(), "Stake level (Big)");
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    ASSERT_EQ(entries(dialog).size(), 2u);
    // Items come first, then the sub-groups: "Inner" joins its two with OR and needs brackets,
    // while "Deep" holds a single item and appears as plain "Five" through "Nested".
    EXPECT_EQ(entries(dialog)[1], "Pot size AND Stake level (Big) AND (Three OR Four) AND Five");
    Filter::group& entry = static_cast<FilterGroupClientData*>(dialog->getSelectedList()->GetClientObject(1))->group();
    EXPECT_EQ(entry.combination, Filter::group::combine_and);
    EXPECT_EQ(entry.items.access(1).parameters.getSize(), 2);
    EXPECT_EQ(entry.items.access(1).parameters.access(1), "50");
    ASSERT_EQ(entry.groups.getSize(), 2);
    EXPECT_EQ(entry.groups.access(0).combination, Filter::group::combine_or) << "a Static Box is an OR";
    EXPECT_EQ(entry.groups.access(1).combination, Filter::group::combine_and) << "a Horizontal group an AND";
    ASSERT_EQ(entry.groups.access(1).groups.getSize(), 1) << "the inner group that had an active item";
    EXPECT_EQ(entry.groups.access(1).groups.access(0).items.access(0).name, "T-Five");

    // Everything went back to neutral: a second press only rings.
    EXPECT_EQ(stakes->GetSelection(), 0);
    EXPECT_FALSE(children<wxCheckBox>(deep)[0]->GetValue());
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    EXPECT_EQ(bells, 1);
}

// Pages are filled when first shown; their groups add in page order
// whichever page came to the front first.
TEST_F(CataloguePages, PagesFilledOutOfOrderAddInPageOrder)
{
    // Takes the place of the display from SetUp for the same section, so the dialog has these two
    // pages and no "Extra".
    FilterManager::inst()->setFilterDisplay(
        kSection, group("Filters", FilterGroup::StaticBox, 1, {},
                        {group("First", FilterGroup::DropDown, 1, {"T-Pots"}),
                         group("Second", FilterGroup::DropDown, 1, {"T-Bar"})}));
    Filter filter(kSection);
    HOWindowDialogFilters* dialog = open(filter);
    showPage(dialog, "Second");
    showPage(dialog, "First");
    const Array<FilterGroup*>& pages = dialog->getFilterGroups();
    ASSERT_EQ(pages.getSize(), 2);
    for (int i = 0; i < 2; ++i)
        children<wxCheckBox>(pages.access(i))[0]->SetValue(true);
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    ASSERT_EQ(entries(dialog).size(), 1u);
    // "Pot size" is from the first page, and "B|C" is what follows the first bar of "T-Bar". Both
    // pages end up in one entry, joined with AND.
    EXPECT_EQ(entries(dialog)[0], "Pot size AND B|C");
}

// FilterGroup panels are built straight on a frame, without the dialog, which lets the test pass
// display values the catalogue of SetUp does not have.
TEST_F(CataloguePages, GroupsWithoutSubGroupsOrColumnsStillLayOut)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Groups", wxPoint(0, 0), wxSize(500, 400));
    Display dropDown = group("Alone", FilterGroup::DropDown, 1, {"T-Pots"});
    Display noColumns = group("None", FilterGroup::StaticBox, -3, {"T-Pots", "T-Bar"});
    Display other = group("Other", 7, 2, {"T-Pots"}, {group("Hidden", 0, 1, {"T-Bar"})});
    auto* a = new FilterGroup(frame, kSection, dropDown);
    auto* b = new FilterGroup(frame, kSection, noColumns);
    auto* c = new FilterGroup(frame, kSection, other);
    ASSERT_EQ(children<wxFlatNotebook>(a).size(), 1u) << "a Drop Down group always has its notebook";
    EXPECT_EQ(children<wxFlatNotebook>(a)[0]->GetPageCount(), 0u);
    // A count below one lays out as one column: the boxes stack.
    const std::vector<wxCheckBox*> stacked = children<wxCheckBox>(b);
    ASSERT_EQ(stacked.size(), 2u);
    // The frame is never shown, so the panel gets a size and a Layout() by hand; until then the
    // positions would say nothing about the rows.
    b->SetSize(400, 200);
    b->Layout();
    EXPECT_GT(stacked[1]->GetPosition().y, stacked[0]->GetPosition().y);
    EXPECT_EQ(c->getGroups().getSize(), 0) << "an unknown display type shows no sub-groups";
    EXPECT_EQ(c->getItems().getSize(), 1);
    frame->Destroy();
}

} // namespace
