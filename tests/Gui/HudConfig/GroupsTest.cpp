// The Group page: the group list, the fields of the group shown, the popup
// navigation, names kept unique, new, delete, import and export.
#include "HudConfigFixture.h"

#include "Gui/Controls/CtrlColor.h"

#include <wx/slider.h>

using namespace hudconfigtest;

// Drives the group page through its controls and checks the result in the frame's working copy,
// groups(), and for some tests in the archive or an exported file. The fixture's profile supplies
// Seats, Pop and Table at indexes 0, 1 and 2. Typed values stay in the fields until another group
// is selected, or until apply or export stores them, so tests select a different group before they
// read the working copy. Answers for message boxes, dialogs and the file chooser are queued before
// the click that needs them. Extra groups are put into the shared LayoutManager before the frame
// opens.
TEST_F(HudConfigTest, GroupsAreListedByTagAndNameAndKeepTheirIndexesAsIds)
{
    // Show types 2, 1 and 5, in that order in the profile.
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(rows(frame->groupList()), "[Player],Seats|[Popup],Pop|[Table],Table|");
    std::string ids;
    for (int row = 0; row < frame->groupList()->getRowCount(); ++row)
        ids += std::to_string(frame->groupList()->getRowID(row));
    // The ids are the groups' indexes in the profile, which later calls pass to groups().access().
    // Here the order by tag and name equals the profile order, so they read 0, 1, 2.
    EXPECT_EQ(ids, "012");
    // The first row is loaded.
    EXPECT_EQ(frame->currentGroup(), 0);
    EXPECT_EQ(str(frame->groupName()->GetValue()), "Seats");
    EXPECT_EQ(str(frame->groupNameLabel()->GetLabel()), "Seats");
    EXPECT_EQ(str(frame->groupType()->GetStringSelection()), "Normal");
    EXPECT_EQ(str(frame->separatorField()->GetValue()), "/");
    EXPECT_EQ(str(frame->paddingField()->GetValue()), "2");
    EXPECT_EQ(str(frame->groupShow()->GetStringSelection()), "Show on Table for Everyone");
    EXPECT_EQ(frame->groupBackground()->getColor(), 0x102030);
    EXPECT_EQ(frame->groupTranslucency()->GetValue(), 25);
    EXPECT_EQ(rows(frame->specialList()), "New Line|Horizontal Line|Note Editor|");

    // Table averages offer no note editor.
    selectGroup(frame, "Table");
    EXPECT_EQ(frame->currentGroup(), 2);
    EXPECT_EQ(rows(frame->specialList()), "New Line|Horizontal Line|");
}

TEST_F(HudConfigTest, TypeAndShowValuesOutsideTheChoicesLeaveThemAsTheyWere)
{
    LM* model = LayoutManager::inst();
    // Neither 7 nor 9 has an entry in the choices. The group is added after the fixture's three,
    // so it gets index 3.
    model->addGroup("Cash - Test", "Odd", static_cast<LM::group_type_e>(7), "", 0,
                    static_cast<LM::show_type_e>(9), "", "", false, 0, 0);
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    // Pop is selected first to give both choices known values, Grid and Popup Use Only. Whatever
    // they show after the move to Odd can then be told apart as left over.
    selectGroup(frame, "Pop");
    ASSERT_EQ(str(frame->groupType()->GetStringSelection()), "Grid");
    // Its type and show value are no choice: the list has no tag for it and
    // the choices keep the previous group's, which the next save stores.
    EXPECT_EQ(rows(frame->groupList()).find(",Odd|"), 0u) << rows(frame->groupList());
    selectGroup(frame, "Odd");
    EXPECT_EQ(str(frame->groupType()->GetStringSelection()), "Grid");
    EXPECT_EQ(str(frame->groupShow()->GetStringSelection()), "Popup Use Only");
    // Leaving Odd stores the choices as they stand, so its 7 becomes group_grid and its 9 becomes
    // show_popup_only.
    selectGroup(frame, "Pop");
    const LM::group_info& odd = frame->groups().access(3);
    EXPECT_EQ(odd.m_type, LM::group_grid);
    EXPECT_EQ(odd.m_showType, LM::show_popup_only);
}

TEST_F(HudConfigTest, ThePopupNavigationListsGroupsAndIsWrittenWithThemAsTitles)
{
    struct Case
    {
        // The navigation text as the model holds it before the frame opens: lines of a title and a
        // group, or a bare group name as in "River".
        const char* stored;
        const char* shown;
        // The text after a save. It is rebuilt from the listed names, so the title "Stats" in
        // front of Flop is lost and becomes "Flop".
        const char* saved;
    } cases[] = {
        {"TTL:Stats\tPOP:Flop\nTTL:Turn\tPOP:Turn\n", "Flop|Turn|", "TTL:Flop\tPOP:Flop\nTTL:Turn\tPOP:Turn\n"},
        {"River", "River|", "TTL:River\tPOP:River\n"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Seats exists already, and the test relies on this call changing it in place: it is still
        // read at index 0 below. The names Flop, Turn and River belong to no group of the profile
        // and are listed all the same.
        LayoutManager::inst()->addGroup("Cash - Test", "Seats", LM::group_normal, "/", 2, LM::show_everyone, c.stored,
                                        "", true, 0, 25);
        Frame* frame = openFrame("Cash - Test");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(rows(frame->popupList()), c.shown) << c.stored;
        EXPECT_TRUE(frame->popupList()->IsEnabled());
        selectGroup(frame, "Pop");
        EXPECT_EQ(str(frame->groups().access(0).m_popupGroup), c.saved) << c.stored;
        // closeFrame waits until Frame::get() returns null, so the next round opens a new frame
        // that loads the navigation just set in the model.
        closeFrame();
    }
}

TEST_F(HudConfigTest, PopupOnlyAndTableGroupsHaveNoNavigationNorTransparentBackground)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(rows(frame->popupList()), "Pop|Table|");
    ASSERT_TRUE(frame->groups().access(0).m_transBack);
    // chooseShow also sends the choice event, because SetSelection alone sends none and the page
    // would not react.
    chooseShow(frame, 0); // "Popup Use Only"
    EXPECT_EQ(rows(frame->popupList()), "");
    EXPECT_FALSE(frame->popupList()->IsEnabled());
    // The list keeps its old tag until it is built again.
    EXPECT_EQ(rows(frame->groupList()).substr(0, 15), "[Player],Seats|");
    // The list was emptied and disabled at once, but the group itself changes here, when its
    // fields are stored. The navigation and the transparent background it had before are both
    // cleared.
    selectGroup(frame, "Pop");
    const LM::group_info& seats = frame->groups().access(0);
    EXPECT_EQ(seats.m_showType, LM::show_popup_only);
    EXPECT_EQ(str(seats.m_popupGroup), "");
    EXPECT_FALSE(seats.m_transBack);

    // Back to a shown group: the list is offered again.
    selectGroup(frame, "Seats");
    chooseShow(frame, 3); // "Show on Table for Hero Only"
    // The enabled state is what counts here; the entries Pop and Table went with the earlier save.
    EXPECT_TRUE(frame->popupList()->IsEnabled());
}

TEST_F(HudConfigTest, TheFieldsAreStoredAtTheNextSave)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    struct Case
    {
        const char* padding;
        int stored;
    } cases[] = {{"abc", 0}, {"2.7", 2}, {"", 0}, {"1,200", 1200}};
    // Each round goes to Table, types, leaves to store the number and comes back to reload the
    // field. Text without a number and empty text give 0, a fraction is cut off (2.7 gives 2) and
    // the thousands comma is skipped (1,200 gives 1200).
    for (const Case& c : cases) {
        selectGroup(frame, "Table");
        frame->paddingField()->ChangeValue(c.padding);
        selectGroup(frame, "Pop");
        EXPECT_EQ(frame->groups().access(2).m_padding, c.stored) << c.padding;
        selectGroup(frame, "Table");
        EXPECT_EQ(str(frame->paddingField()->GetValue()), std::to_string(c.stored)) << c.padding;
    }
    // The loop ended with Table selected, so these edits belong to index 2 and are stored together
    // by the next selectGroup.
    frame->groupType()->SetSelection(1);
    frame->separatorField()->ChangeValue("");
    frame->groupBackground()->setColor(0x0000FF);
    frame->groupTranslucency()->SetValue(80);
    frame->groupName()->ChangeValue("Averages");
    selectGroup(frame, "Pop");
    const LM::group_info& table = frame->groups().access(2);
    EXPECT_EQ(str(table.m_name), "Averages");
    EXPECT_EQ(table.m_type, LM::group_grid);
    EXPECT_EQ(str(table.m_separator), "");
    EXPECT_EQ(table.m_colorBack, 0x0000FFu);
    EXPECT_EQ(table.m_translucency, 80);
    // The renamed row shows the name; the order follows at the next build.
    EXPECT_EQ(rows(frame->groupList()), "[Player],Seats|[Popup],Pop|[Table],Averages|");
    // A free, non-empty name is taken without a message.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(HudConfigTest, ARenameToAnEmptyOrUsedNameIsRefusedAndTheOldNameKept)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    struct Case
    {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "A group must have a name.  The name 'Table' is kept."},
        {"Pop", "The profile already has a group named 'Pop'.  The name 'Table' is kept."},
    };
    for (const Case& c : cases) {
        // The boxes are cleared in each round so that the count of one and index 0 refer to this
        // round's message.
        boxes.reset();
        selectGroup(frame, "Table");
        frame->groupName()->ChangeValue(c.typed);
        // The name is checked on leaving the group, not while typing. The refusal puts "Table"
        // back, so the second case starts from the same state as the first.
        selectGroup(frame, "Seats");
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
        EXPECT_EQ(str(boxes.boxes[0].caption), "Invalid Name");
        EXPECT_EQ(str(boxes.boxes[0].message), c.message);
        EXPECT_EQ(str(frame->groups().access(2).m_name), "Table");
        EXPECT_EQ(str(frame->groups().access(1).m_name), "Pop");
    }
    // The working copy's names stay unique, and so the written profile
    // keeps every group.
    ASSERT_TRUE(frame->apply());
    // The archive is read by a fresh model, and the dumps compare the groups and their items
    // member by member and in order.
    EXPECT_EQ(archivedProfile("Cash - Test"), dumpGroups(frame->groups()));
}

TEST_F(HudConfigTest, NewMakesTheFirstFreeGroupNameFromTheCountAndSelectsIt)
{
    LayoutManager::inst()->addGroup("Cash - Test", "Group 4", LM::group_normal, "", 0, LM::show_popup_only, "", "",
                                    false, 0, 0);
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    // The profile now has four groups, one of them named "Group 4", so the new group is "Group 5"
    // at index 4. The second click finds five groups and gives "Group 6".
    click(frame, Frame::ID_GROUP_NEW);
    ASSERT_EQ(frame->groups().getSize(), 5);
    EXPECT_EQ(frame->currentGroup(), 4);
    EXPECT_EQ(str(frame->groupName()->GetValue()), "Group 5");
    // The text is compared from the new group's line to the end of the dump, which also proves
    // that it comes last and has no items. Its defaults include separator "/", padding 1, show
    // type 2 (everyone), no navigation, no transparency and translucency 30.
    EXPECT_EQ(dumpGroups(frame->groups()).substr(dumpGroups(frame->groups()).find("group[Group 5")),
              "group[Group 5|1|/|1|2|||0|000000|30]\n");
    EXPECT_EQ(frame->itemList()->getRowCount(), 0);
    click(frame, Frame::ID_GROUP_NEW);
    EXPECT_EQ(str(frame->groupName()->GetValue()), "Group 6");
}

TEST_F(HudConfigTest, DeleteAsksAndTheLastGroupLeavesAnEmptyPage)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    boxes.answerNext(wxNO);
    click(frame, Frame::ID_GROUP_DELETE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(str(boxes.boxes[0].caption), "Confirm Delete");
    EXPECT_EQ(str(boxes.boxes[0].message), "Are you sure you want to delete this group?");
    EXPECT_EQ(boxes.boxes[0].style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(frame->groups().getSize(), 3);
    // Each confirmed delete selects a remaining group by itself, so the loop needs no selectGroup:
    // the count goes 2, 1, 0.
    for (int left = 2; left >= 0; --left) {
        boxes.answerNext(wxYES);
        click(frame, Frame::ID_GROUP_DELETE);
        EXPECT_EQ(frame->groups().getSize(), left);
    }
    EXPECT_EQ(frame->currentGroup(), -1);
    EXPECT_EQ(frame->groupList()->getRowCount(), 0);
    // With no current group (-1) the button rings the bell, counted by the fixture's hook, and the
    // page stays as it is.
    const int before = bells;
    click(frame, Frame::ID_GROUP_DELETE);
    EXPECT_EQ(bells, before + 1);
    // The fields still show the last group; nothing of them is stored.
    frame->groupName()->ChangeValue("Ghost");
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(archivedProfile("Cash - Test"), "");
}

TEST_F(HudConfigTest, ImportedGroupsNeedAFreeNameAndDamagedFilesAddNothing)
{
    vltest::TempDir folder;
    vltest::ScriptedChooser chooser;
    const std::string file = folder.file("seats.vl3hudgroup");
    wxString error;
    ASSERT_TRUE(LayoutManager::inst()->exportGroup("Cash - Test", "Seats", wxString::FromUTF8(file), error));
    const std::string bytes = vltest::readFile(file);
    // Cutting the last 9 bytes from a good export makes the damaged file for the second import.
    vltest::writeFile(folder.file("cut.vl3hudgroup"), bytes.substr(0, bytes.size() - 9));
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);

    // The name dialog refuses an empty and a used name and stays open.
    chooser.answer({wxString::FromUTF8(file)});
    std::vector<int> results;
    // This step runs inside the click on import and tries three names in the same dialog. pressOk
    // returns wxID_NONE while the dialog stays open, and the last result, wxID_OK, becomes the
    // dialog's result.
    dialogs.then([&](wxDialog& dialog) {
        for (const char* name : {"", "Pop", "More"}) {
            field<wxTextCtrl>(dialog, "name")->ChangeValue(name);
            results.push_back(pressOk(dialog));
        }
        return results.back();
    });
    click(frame, Frame::ID_GROUP_IMPORT);
    EXPECT_EQ(results, (std::vector<int>{wxID_NONE, wxID_NONE, wxID_OK}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(str(boxes.boxes[0].message), "You must enter a valid group name.");
    EXPECT_EQ(str(boxes.boxes[1].message), "The profile already has a group named 'Pop'.  Please choose another name.");
    // The two refusals added nothing. The accepted group is appended at index 3, selected, and
    // carries the four items of Seats.
    ASSERT_EQ(frame->groups().getSize(), 4);
    EXPECT_EQ(frame->currentGroup(), 3);
    EXPECT_EQ(str(frame->groupName()->GetValue()), "More");
    EXPECT_EQ(frame->groups().access(3).m_items.getSize(), 4);
    EXPECT_EQ(str(ApplicationOptions::directory("HudImportExportDirectory")), folder.path());

    boxes.reset();
    chooser.answer({wxString::FromUTF8(folder.file("cut.vl3hudgroup"))});
    // "Cut" is a free name, so the one message that follows comes from the file and not from the
    // name check.
    dialogs.then(fill({{"name", "Cut"}}));
    click(frame, Frame::ID_GROUP_IMPORT);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(str(boxes.boxes[0].caption), "Unable to Import Group");
    // rfind with position 0 tests for a prefix, which leaves the wording of the reason open.
    EXPECT_EQ(str(boxes.boxes[0].message).rfind("Unable to import group.\n\nReason: ", 0), 0u);
    EXPECT_EQ(frame->groups().getSize(), 4);
}

TEST_F(HudConfigTest, ExportProposesTheGroupNameAndWritesTheEdits)
{
    vltest::TempDir folder;
    vltest::ScriptedChooser chooser;
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    frame->groupName()->ChangeValue("Seats *?/ x");
    frame->separatorField()->ChangeValue("#");
    // The answer has no extension; the file is read back below as "seats.vl3hudgroup", so the
    // export must append it.
    chooser.answer({wxString::FromUTF8(folder.file("seats"))});
    click(frame, Frame::ID_GROUP_EXPORT);
    ASSERT_EQ(chooser.calls.size(), 1u);
    // The characters *, ? and / each become an underscore in the proposed file name, while the
    // spaces stay.
    EXPECT_EQ(str(chooser.calls[0].start), "Seats ___ x");
    EXPECT_EQ(str(chooser.calls[0].wildcard), "VL3 Hud Group Files (*.vl3hudgroup)|*.vl3hudgroup|All Files (*)|*");
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : str(boxes.boxes[0].message));
    LM::group_info read;
    wxString error;
    ASSERT_TRUE(LayoutManager::inst()->importGroup(wxString::FromUTF8(folder.file("seats.vl3hudgroup")),
                                                   "Cash - Test", read, error))
        << str(error);
    // No other group was selected after typing "#", so the export itself has to store the fields
    // before it writes.
    EXPECT_EQ(str(read.m_separator), "#");
    EXPECT_EQ(read.m_items.getSize(), 4);
}

TEST_F(HudConfigTest, APopupEntryIsChosenAmongTheOtherPopupOnlyGroups)
{
    LayoutManager::inst()->addGroup("Cash - Test", "Alpha", LM::group_normal, "", 0, LM::show_popup_only, "", "",
                                    false, 0, 0);
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    std::string offered;
    // The step records what the choice offers and which entry is preselected before it picks
    // Alpha. It captures by reference, since it runs during the click below.
    dialogs.then([&](wxDialog& dialog) {
        wxChoice* choice = field<wxChoice>(dialog, "popup");
        for (unsigned int i = 0; i < choice->GetCount(); ++i)
            offered += str(choice->GetString(i)) + "|";
        offered += "selected " + str(choice->GetStringSelection());
        choice->SetStringSelection("Alpha");
        return pressOk(dialog);
    });
    // Edit the first row ("Pop").
    frame->popupList()->getReport()->setActiveRow(0);
    click(frame->popupList(), CtrlListItems::ID_EDIT);
    // Pop and Alpha are the popup-only groups, listed by name although Alpha has the higher index.
    // Seats and Table are shown on the table and so are not offered.
    EXPECT_EQ(offered, "Alpha|Pop|selected Pop");
    EXPECT_EQ(rows(frame->popupList()), "Alpha|Table|");
    selectGroup(frame, "Pop");
    // The edited entry gets the new group's name as its title too, and the Table entry is kept
    // although that group is not popup-only.
    EXPECT_EQ(str(frame->groups().access(0).m_popupGroup), "TTL:Alpha\tPOP:Alpha\nTTL:Table\tPOP:Table\n");
}
