// The Stats page: the current group's items, adding, moving and removing
// them, their properties (fonts and colours kept exactly) and colour ranges.
#include "HudConfigFixture.h"

#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Gui/Shell/FontManager.h"

#include <wx/propgrid/advprops.h>

using namespace hudconfigtest;

namespace {

// Joins the stored names of the current group in the frame's working copy, each followed by "|",
// so one comparison checks order and count. An empty group gives "". Text items carry their
// "_TXT:" prefix here, while the list control shows the bare text.
std::string items(Frame* frame)
{
    std::string out;
    const Array<LM::group_item_info>& list = frame->groups().access(frame->currentGroup()).m_items;
    for (int i = 0; i < list.getSize(); ++i)
        out += str(list.access(i).m_stat) + "|";
    return out;
}

} // namespace

TEST_F(HudConfigTest, TheItemListShowsTypesAndNamesAndTheFirstItemIsLoaded)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(rows(frame->itemList()), "Special,New Line|Statistic,VP$IP|Text,Hands|Group,Pop|");
    EXPECT_EQ(frame->currentGroupItem(), 0);
    // The frame's own index and the list's active row are read separately, since the two have to
    // agree after every way of selecting.
    EXPECT_EQ(frame->itemList()->getActiveRow(), 0);
    // Special and group items show their properties read-only.
    struct Case
    {
        int row;
        bool editable;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    // The rows run from disabled to enabled and back to disabled, so a grid that is switched in
    // one direction alone fails here.
    for (const Case& c : cases) {
        frame->itemList()->setActiveRow(c.row);
        EXPECT_EQ(frame->currentGroupItem(), c.row);
        EXPECT_EQ(frame->itemProperties()->IsEnabled(), c.editable) << c.row;
    }
    wxPropertyGrid* grid = frame->itemProperties();
    frame->itemList()->setActiveRow(1);
    EXPECT_EQ(grid->GetPropertyValue("Decimals").GetLong(), 1);
    EXPECT_EQ(str(grid->GetPropertyValue("Prefix").GetString()), "VP: ");
    EXPECT_EQ(grid->GetPropertyValue("Alignment (Grid Only)").GetLong(), 2304);
    EXPECT_EQ(grid->GetPropertyValue("Position").GetLong(), 4);
    EXPECT_TRUE(grid->GetPropertyValue("Show Times/Opportunities").GetBool());
    EXPECT_FALSE(grid->GetPropertyValue("Transparent Background").GetBool());
    // The colour ranges: two decimals and a coloured cell without text.
    ReportCtrl* ranges = frame->colorRanges()->getReport();
    // The report gives the cells as drawn, the control below gives the values it holds. The limit
    // 12.125 is drawn as 12.12 but kept whole, so showing a range must not round what is stored.
    // The colour cell is empty text in the report and a number in the control: 255 is red, 65280
    // (0x00FF00) green.
    EXPECT_EQ(rows(ranges), "0.00,12.12,|12.12,100.00,|");
    EXPECT_EQ(rows(frame->colorRanges()), "0,12.125,255|12.125,100,65280|");
}

TEST_F(HudConfigTest, ANewItemGoesAfterTheSelectedOneWithTheDefaultLook)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    // Pop starts with a single item, so the first insertion cannot tell "after the selected one"
    // from "at the end"; the steps with the text item below do.
    selectGroup(frame, "Pop");
    ASSERT_EQ(items(frame), "PFR|");
    // Emitting the list's signal takes the place of picking a statistic by mouse; the arguments
    // are the sender, the category and the statistic's name.
    frame->statList()->sigStatSelected.emit(frame->statList(), "Holdem Cash Player Statistics", "VP$IP");
    EXPECT_EQ(items(frame), "PFR|VP$IP|");
    EXPECT_EQ(frame->itemList()->getActiveRow(), 1);
    doubleClick(frame->specialList(), 1); // "Horizontal Line"
    // ChangeValue sends no text event, so the text has to be read from the field when the button
    // is clicked.
    frame->textField()->ChangeValue("Hands");
    // Adding the line moved the selection to row 2. Going back to row 1 makes the text land at
    // index 2 and pushes the line to index 3.
    frame->itemList()->setActiveRow(1);
    click(frame, Frame::ID_ADD_TEXT);
    EXPECT_EQ(items(frame), "PFR|VP$IP|_TXT:Hands|Horizontal Line|");
    EXPECT_EQ(frame->itemList()->getActiveRow(), 2);
    // Adding empties the field. The next click on the button therefore adds a text item with no
    // text, which is accepted and shows up as "_TXT:".
    EXPECT_EQ(str(frame->textField()->GetValue()), "");
    EXPECT_EQ(rows(frame->itemList()), "Statistic,PFR|Statistic,VP$IP|Text,Hands|Special,Horizontal Line|");
    // With no row selected the item goes last.
    frame->itemList()->setActiveRow(-1);
    click(frame, Frame::ID_ADD_TEXT);
    EXPECT_EQ(items(frame), "PFR|VP$IP|_TXT:Hands|Horizontal Line|_TXT:|");

    // White on black, transparent, no decimals, left, every position, no
    // times/opportunities, Geneva 10.
    selectGroup(frame, "Seats");
    // Pop is the group at index 1 whichever group is current. It is wrapped in an array of its own
    // because dumpGroups takes a list of groups.
    Array<LM::group_info> pop;
    pop.append(frame->groups().access(1));
    const std::string dump = dumpGroups(pop);
    // A search instead of a full comparison, because the dump also holds the other items added to
    // Pop.
    EXPECT_NE(dump.find(" item[VP$IP|1|ffffff|000000|0|||0||0|1|0|font(10,70,Geneva,90,90,0)]"), std::string::npos)
        << dump;
}

TEST_F(HudConfigTest, MovesStopAtTheEndsAndKeepTheItemSelected)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    frame->itemList()->setActiveRow(0);
    click(frame, Frame::ID_ITEM_UP);
    // A move past the first row rings once and changes nothing; the same holds below for row 3,
    // the last of the four.
    EXPECT_EQ(bells, 1);
    frame->itemList()->setActiveRow(3);
    click(frame, Frame::ID_ITEM_DOWN);
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(items(frame), "New Line|VP$IP|_TXT:Hands|Pop|");

    // The edited item moves with its edits.
    frame->itemList()->setActiveRow(1);
    // No row change follows this edit, so the value is still in the grid when the move is clicked.
    // The move has to carry it along, or the suffix is lost when the grid is loaded for the new
    // row.
    frame->itemProperties()->SetPropertyValue("Suffix", "!");
    click(frame, Frame::ID_ITEM_DOWN);
    EXPECT_EQ(items(frame), "New Line|_TXT:Hands|VP$IP|Pop|");
    EXPECT_EQ(frame->itemList()->getActiveRow(), 2);
    EXPECT_EQ(frame->currentGroupItem(), 2);
    EXPECT_EQ(str(frame->itemProperties()->GetPropertyValue("Suffix").GetString()), "!");
    // The item goes from row 2 to 1 to 0. Arriving at the top is no refusal, so the count of bells
    // stays at 2.
    click(frame, Frame::ID_ITEM_UP);
    click(frame, Frame::ID_ITEM_UP);
    EXPECT_EQ(items(frame), "VP$IP|New Line|_TXT:Hands|Pop|");
    EXPECT_EQ(frame->itemList()->getActiveRow(), 0);
    EXPECT_EQ(bells, 2);
}

TEST_F(HudConfigTest, ADoubleClickRemovesAnItemAndTheLastOneLeavesTheGridDisabled)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Seats");
    // Row 2 is the text item; its neighbours have to close up in their old order.
    doubleClick(frame->itemList(), 2);
    EXPECT_EQ(items(frame), "New Line|VP$IP|Pop|");
    selectGroup(frame, "Pop");
    // This removes the group's only item, which leaves no row to select and nothing for the grid
    // to show.
    doubleClick(frame->itemList(), 0);
    EXPECT_EQ(items(frame), "");
    EXPECT_EQ(frame->itemList()->getRowCount(), 0);
    EXPECT_FALSE(frame->itemProperties()->IsEnabled());
    // Nothing to act on: adding a special item needs no row, the moves ring.
    click(frame, Frame::ID_ITEM_UP);
    // The count of one also shows that neither of the two removals rang.
    EXPECT_EQ(bells, 1);
}

TEST_F(HudConfigTest, FontsAndColoursGoBackAsTheyCame)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    wxPropertyGrid* grid = frame->itemProperties();
    // Selecting row 1 loads the item into the grid and selecting row 2 writes it back. That round
    // trip is what could replace a font the machine does not have by a substitute.
    frame->itemList()->setActiveRow(1);
    // Untouched: the stored face (missing on this machine), family, style
    // and weight stay.
    frame->itemList()->setActiveRow(2);
    const LM::group_item_info& vpip = frame->groups().access(0).m_items.access(1);
    EXPECT_EQ(vpip.m_font.m_faceName, "Geneva");
    EXPECT_EQ(vpip.m_font.m_family, 74);
    EXPECT_EQ(vpip.m_font.m_style, 93);
    EXPECT_EQ(vpip.m_font.m_weight, 92);

    // Changed: the new font in the archive's values; colours as 0xBBGGRR.
    frame->itemList()->setActiveRow(1);
    wxFont chosen(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true, "DejaVu Sans");
    wxVariant font;
    font << chosen;
    grid->SetPropertyValue("Font", font);
    wxVariant colour;
    // Three different channel values reveal a swapped order: red 0x11 belongs in the lowest byte,
    // which gives 0x332211, where the reverse order would give 0x112233.
    colour << wxColour(0x11, 0x22, 0x33);
    grid->SetPropertyValue("Foreground", colour);
    grid->SetPropertyValue("Alignment (Grid Only)", 512);
    // Leaving the row stores the grid's values in the working copy; the checks below read them
    // from there.
    frame->itemList()->setActiveRow(2);
    const LM::font_info& f = frame->groups().access(0).m_items.access(1).m_font;
    EXPECT_EQ(f.m_pointSize, 14);
    // Compared with the face the font object reports, not with the requested name, since the
    // system may put another face in its place.
    EXPECT_EQ(str(f.m_faceName), str(chosen.GetFaceName()));
    // The weight was handed over as wxFONTWEIGHT_NORMAL and is expected as 90, in place of the 92
    // stored before.
    EXPECT_EQ(f.m_weight, 90);
    EXPECT_TRUE(f.m_underline);
    EXPECT_EQ(frame->groups().access(0).m_items.access(1).m_colorFore, 0x332211u);
    EXPECT_EQ(frame->groups().access(0).m_items.access(1).m_align, 512);
}

TEST_F(HudConfigTest, AValueNoChoiceOffersStaysUntilOneIsChosen)
{
    LM* model = LayoutManager::inst();
    // The group and its item go into the model before the frame opens, because the frame works on
    // a copy of the profile.
    model->addGroup("Cash - Test", "Pop", LM::group_grid, "", 6, LM::show_popup_only, "", "", false, 0, 7);
    LM::font_info font;
    // Both 0x100 as the alignment and 9 as the position are values the grid's choices do not
    // offer; the cast lets 9 through as an enum value.
    model->addGroupItem("Cash - Test", "Pop", "PFR", LM::item_stat, font, 0xFFFFFF, 0, 0, "", "", 0x100, "", false,
                        true, static_cast<LM::position_type_e>(9), Array<LM::cond_fmt>());
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    // Showing Pop loads the item into the grid and going to Seats writes it back. A choice that
    // fell back to its first entry would overwrite 0x100 or 9 at that point.
    selectGroup(frame, "Pop");
    selectGroup(frame, "Seats");
    const LM::group_item_info& pfr = frame->groups().access(1).m_items.access(0);
    EXPECT_EQ(pfr.m_align, 0x100);
    EXPECT_EQ(pfr.m_positionType, 9);
    EXPECT_EQ(pfr.m_font.m_pointSize, 8);
}

TEST_F(HudConfigTest, AColourRangeIsStoredAsTypedAndShownWithTwoDecimals)
{
    // Stands in for the system's colour dialog and accepts red. The setter is static, so the
    // chooser outlives this frame and is cleared at the end of the test.
    CtrlColor::setChooserForTests([](wxWindow*, wxColourData& data) {
        data.SetColour(wxColour(255, 0, 0));
        return true;
    });
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Table");
    // Queued before the click, because the dialog opens and closes while the click is being
    // handled.
    dialogs.then([](wxDialog& dialog) {
        field<wxTextCtrl>(dialog, "min")->ChangeValue("5");
        field<wxTextCtrl>(dialog, "max")->ChangeValue("20");
        dynamic_cast<CtrlColor*>(wxWindow::FindWindowByName("CtrlColor", &dialog))->launchColorPicker();
        return pressOk(dialog);
    });
    click(frame->colorRanges(), CtrlListItems::ID_ADD);
    ReportCtrl* ranges = frame->colorRanges()->getReport();
    // Right after adding, the row shows the text as typed. The two decimals appear once the group
    // has been left and loaded again.
    EXPECT_EQ(rows(ranges), "5,20,|");
    // Leaving the group stores its ranges in the working copy, where they are numbers: "5" has
    // become 5.0 and red 255.
    selectGroup(frame, "Pop");
    const Array<LM::cond_fmt>& stored = frame->groups().access(2).m_items.access(0).m_condFormat;
    ASSERT_EQ(stored.getSize(), 1);
    EXPECT_EQ(stored.access(0).m_from, 5.0);
    EXPECT_EQ(stored.access(0).m_to, 20.0);
    EXPECT_EQ(stored.access(0).m_colour, 255u);
    selectGroup(frame, "Table");
    EXPECT_EQ(rows(ranges), "5.00,20.00,|");

    // Edit keeps the colour; deleting another row keeps this one's.
    dialogs.then(fill({{"min", "7"}}));
    click(frame->colorRanges(), CtrlListItems::ID_ADD);
    // The range just added is row 1, so row 0 is still the one from 5 to 20.
    ranges->setActiveRow(0);
    // Records what the edit dialog starts with. It has to be 5,20,255 and not the drawn
    // 5.00,20.00, or an edit would alter limits nobody touched.
    std::string started;
    dialogs.then([&](wxDialog& dialog) {
        started = str(field<wxTextCtrl>(dialog, "min")->GetValue()) + "," +
                  str(field<wxTextCtrl>(dialog, "max")->GetValue()) + "," +
                  std::to_string(dynamic_cast<CtrlColor*>(wxWindow::FindWindowByName("CtrlColor", &dialog))->getColor());
        field<wxTextCtrl>(dialog, "min")->ChangeValue("6");
        return pressOk(dialog);
    });
    click(frame->colorRanges(), CtrlListItems::ID_EDIT);
    EXPECT_EQ(started, "5,20,255");
    // Deleting row 1 must take its colour along with its limits; the remaining row keeps the new
    // minimum 6 with the old maximum and colour.
    ranges->setActiveRow(1);
    click(frame->colorRanges(), CtrlListItems::ID_DELETE);
    EXPECT_EQ(rows(frame->colorRanges()), "6,20,255|");
    CtrlColor::setChooserForTests({});
}

TEST_F(HudConfigTest, NumberDialogsRefuseFieldsThatAreNoNumbers)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    struct Case
    {
        CtrlListItems* list;
        const char* field;
        const char* typed;
        bool refused;
        const char* label;
    };
    // What counts as a number is wide: an empty field, a thousands separator and an exponent pass.
    // Two points, a lone sign or letter, and a whole number beyond the 32-bit range such as
    // 99999999999 are refused. The label is the field's name as the message spells it.
    const Case cases[] = {
        {frame->playerRanges(), "min", "1.2.3", true, "Min"},
        {frame->playerRanges(), "max", "-", true, "Max"},
        {frame->playerRanges(), "max", "99999999999", true, "Max"},
        {frame->playerRanges(), "min", "", false, ""},
        {frame->playerRanges(), "min", "1,500", false, ""},
        {frame->refreshRates(), "every", "1.2.3", true, "Every"},
        {frame->refreshRates(), "min", "e", true, "Min"},
        {frame->refreshRates(), "every", "2.5", false, ""},
        {frame->colorRanges(), "max", "1.2.3", true, "Max"},
        {frame->colorRanges(), "min", "+", true, "Min"},
        {frame->colorRanges(), "min", "1e3", false, ""},
    };
    for (const Case& c : cases) {
        boxes.reset();
        int result = wxID_NONE;
        const int rowsBefore = c.list->getItemCount();
        // The other fields get valid values, so a refusal can come from the tested field alone.
        // With "1,500" as the minimum and 1 as the maximum the dialog still accepts. A refused OK
        // leaves wxID_NONE, which is turned into Cancel so that the dialog closes.
        dialogs.then([&](wxDialog& dialog) {
            // A minimum above the maximum is no refusal.
            if (wxWindow::FindWindowByName("max", &dialog) && std::string(c.field) != "max")
                field<wxTextCtrl>(dialog, "max")->ChangeValue("1");
            if (std::string(c.field) != "min")
                field<wxTextCtrl>(dialog, "min")->ChangeValue("5");
            field<wxTextCtrl>(dialog, c.field)->ChangeValue(c.typed);
            result = pressOk(dialog);
            return result == wxID_NONE ? static_cast<int>(wxID_CANCEL) : result;
        });
        click(c.list, CtrlListItems::ID_ADD);
        if (c.refused) {
            EXPECT_EQ(result, wxID_NONE) << c.typed;
            // An assertion, because the next lines read the first box.
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
            EXPECT_EQ(str(boxes.boxes[0].caption), "Invalid Number");
            EXPECT_EQ(str(boxes.boxes[0].message),
                      "The value of " + std::string(c.label) + " is not a number: '" + c.typed + "'.");
            EXPECT_EQ(c.list->getItemCount(), rowsBefore);
        } else {
            EXPECT_EQ(result, wxID_OK) << c.typed;
            EXPECT_TRUE(boxes.boxes.empty()) << c.typed;
            // Accepted rows stay in the list for the later cases, so the count is compared with
            // the one taken just before the click.
            EXPECT_EQ(c.list->getItemCount(), rowsBefore + 1) << c.typed;
        }
    }
    // Each queued handler was used, so no click failed to open its dialog.
    EXPECT_TRUE(dialogs.done());
}
