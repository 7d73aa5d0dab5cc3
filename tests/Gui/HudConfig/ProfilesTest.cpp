// The operations on whole profiles: the name dialog, new, duplicate,
// delete, import, export and the reset to the default content.
#include "HudConfigFixture.h"

#include "Foundation/Options.h"
#include "Foundation/Serialize.h"

#include <wx/menu.h>

using namespace hudconfigtest;

namespace {

// Joins the entries of the profile choice in the order shown, so a comparison covers position as
// well as presence.
std::string profileNames(Frame* frame)
{
    std::string out;
    for (unsigned int i = 0; i < frame->profileChoice()->GetCount(); ++i)
        out += str(frame->profileChoice()->GetString(i)) + "|";
    return out;
}

// Joins the captions of the boxes recorded since the last reset, in the order they appeared; ""
// means that none was shown.
std::string captions(const vltest::RecordingBoxes& boxes)
{
    std::string out;
    for (const auto& b : boxes.boxes)
        out += str(b.caption) + "|";
    return out;
}

} // namespace

TEST_F(HudConfigTest, TheMenuOffersTheOperationsInOrder)
{
    // The menu is built without being attached to a window, so the test owns it and has to delete
    // it.
    std::unique_ptr<wxMenu> menu(Frame::profileMenu());
    std::string labels;
    // Separators become "---", which makes the grouping part of the comparison. GetItemLabelText
    // leaves out mnemonics and accelerators.
    for (wxMenuItem* item : menu->GetMenuItems())
        labels += (item->IsSeparator() ? std::string("---") : str(item->GetItemLabelText())) + "|";
    EXPECT_EQ(labels, "New Profile|Duplicate Profile|---|Delete Profile|---|Import Profile|Export Profile|---|"
                      "Replace Current with Default|");
}

TEST_F(HudConfigTest, NewProfileNamesAndTheirRefusals)
{
    // The kind's prefix is added unless the name already has it: "Mine" becomes "Cash - Mine" and
    // "Cash - Own" stays. The other kind's prefix counts as plain text, giving "Cash - Tournament
    // - Sit". The reserved word is compared with its case, so "default" passes. "Cash - Default"
    // gets past the name checks and is refused as an existing profile.
    struct Case
    {
        const char* typed;
        bool tournament;
        const char* made;     // the profile made, "" when none
        const char* refusals; // the boxes before it, "caption: message|"
    } cases[] = {
        {"Mine", false, "Cash - Mine", ""},
        {"Cash - Own", false, "Cash - Own", ""},
        {"Tournament - Sit", false, "Cash - Tournament - Sit", ""},
        {"Turbo", true, "Tournament - Turbo", ""},
        {"default", false, "Cash - default", ""},
        {"Default", false, "", "Invalid Name: You cannot name your new profile 'Default'.  Please choose another name|"},
        {"", false, "", "Invalid Name: You must enter a valid profile name.|"},
        {"Cash - Default", false, "",
         "Unable to Add Profile: Unable to add profile.\n\nReason: This profile already exists|"},
    };
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        boxes.reset();
        int result = wxID_NONE;
        // The scripted handler is called from inside this one so that its result can be seen; with
        // wxID_NONE the dialog would still be open.
        dialogs.then([&](wxDialog& dialog) {
            result = profileName(c.typed, c.tournament)(dialog);
            // A refused name keeps the dialog open: the player cancels.
            return result == wxID_NONE ? static_cast<int>(wxID_CANCEL) : result;
        });
        // Taken anew for each case, because the profiles made by earlier cases stay in the list.
        const std::string before = profileNames(frame);
        menu(frame, Frame::ID_PROFILE_NEW);
        // The box that reports success is left out, so that an accepted name compares equal to "".
        std::string shown;
        for (const auto& b : boxes.boxes)
            if (str(b.caption) != "New Profile Created")
                shown += str(b.caption) + ": " + str(b.message) + "|";
        EXPECT_EQ(shown, c.refusals) << c.typed;
        if (*c.made) {
            // A new profile goes to the top of the list and is not sorted in: after the first two
            // cases the list begins with "Cash - Own|Cash - Mine|".
            EXPECT_EQ(profileNames(frame), c.made + std::string("|") + before) << c.typed;
            EXPECT_EQ(str(frame->profile()), c.made);
            EXPECT_EQ(str(frame->profileChoice()->GetStringSelection()), c.made);
            // The new profile is loaded with the default content.
            EXPECT_EQ(dumpGroups(frame->groups()),
                      dumpGroups(HudConfigModel::readGroups(*LayoutManager::inst(), "Cash - Default")));
            EXPECT_EQ(captions(boxes), "New Profile Created|");
            EXPECT_EQ(str(boxes.boxes.back().message),
                      "A new profile has been created for you using the default settings.");
        } else {
            EXPECT_EQ(profileNames(frame), before) << c.typed;
        }
    }
}

TEST_F(HudConfigTest, DuplicateCopiesTheModelsProfileAndTheSourceKeepsTheEdits)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Pop");
    // The edit is made in the frame alone and not applied, so at this moment the model still has
    // the empty separator.
    frame->separatorField()->ChangeValue("#");
    dialogs.then(profileName("Copy"));
    menu(frame, Frame::ID_PROFILE_DUPLICATE);
    EXPECT_EQ(str(frame->profile()), "Cash - Copy");
    LM* model = LayoutManager::inst();
    // The copy is taken from the model before the edit reaches it. The edit is then stored under
    // the source when the frame moves on to the copy, so it is neither lost nor duplicated.
    EXPECT_EQ(str(model->getGroupSeparator("Cash - Copy", "Pop")), "");
    EXPECT_EQ(str(model->getGroupSeparator("Cash - Test", "Pop")), "#");
    EXPECT_EQ(captions(boxes), "New Profile Created|");
    EXPECT_EQ(str(boxes.boxes[0].message), "A new profile has been created for you using the 'Cash - Test' profile.");
}

// A profile's name is text: the question that names it shows it as typed.
TEST_F(HudConfigTest, TheDeleteQuestionShowsTheProfilesNameAsWritten)
{
    // The name holds a complete tag as well as a bare ampersand and an unclosed bracket, so text
    // taken as markup would lose characters or fail to parse.
    const wxString name = "Cash - <b>x</b> & <y";
    wxString error;
    ASSERT_TRUE(LayoutManager::inst()->addProfile(name, error)) << error;
    Frame* frame = openFrame(name);
    ASSERT_NE(frame, nullptr);
    // Drops what was recorded up to here, so that the question is the first box.
    boxes.reset();
    boxes.answerNext(wxNO);
    menu(frame, Frame::ID_PROFILE_DELETE);
    ASSERT_EQ(captions(boxes), "Confirm Deletion|");
    // The message is turned into what the player would see under the box's style. The raw string
    // may differ from that, so it is not compared directly.
    EXPECT_TRUE(guitest::shownText(boxes.boxes[0].message, boxes.boxes[0].style)
                    .Contains("Are you sure you want to delete the profile 'Cash - <b>x</b> & <y'?"))
        << boxes.boxes[0].message;
    EXPECT_TRUE(LayoutManager::inst()->hasProfile(name));
}

TEST_F(HudConfigTest, DeleteRefusesTheDefaultsAndAsksFirst)
{
    Frame* frame = openFrame("Cash - Default");
    ASSERT_NE(frame, nullptr);
    menu(frame, Frame::ID_PROFILE_DELETE);
    // A single caption proves that the refusal comes before any question; no answer has been
    // queued either.
    EXPECT_EQ(captions(boxes), "Unable to Delete|");
    EXPECT_EQ(str(boxes.boxes[0].message), "You cannot delete the default profiles.");
    EXPECT_TRUE(LayoutManager::inst()->hasProfile("Cash - Default"));

    chooseProfile(frame, "Cash - Test");
    boxes.reset();
    // The answer is queued before the menu command, because the question is asked while the
    // command runs.
    boxes.answerNext(wxNO);
    menu(frame, Frame::ID_PROFILE_DELETE);
    EXPECT_EQ(captions(boxes), "Confirm Deletion|");
    EXPECT_EQ(str(boxes.boxes[0].message),
              "Are you sure you want to delete the profile 'Cash - Test'?\n\nThis action is permanent and cannot be "
              "undone.");
    EXPECT_TRUE(LayoutManager::inst()->hasProfile("Cash - Test"));

    boxes.answerNext(wxYES);
    menu(frame, Frame::ID_PROFILE_DELETE);
    EXPECT_FALSE(LayoutManager::inst()->hasProfile("Cash - Test"));
    // Deleting the profile on show makes the frame fall back to "Cash - Default" and load its
    // first group, which the last two checks confirm.
    EXPECT_EQ(profileNames(frame), "Cash - Default|Tournament - Default|");
    EXPECT_EQ(str(frame->profile()), "Cash - Default");
    EXPECT_EQ(str(frame->groupName()->GetValue()), "Player Stats");
}

TEST_F(HudConfigTest, ExportWritesTheEditsAndImportRefusesAnExistingName)
{
    vltest::TempDir folder;
    vltest::ScriptedChooser chooser;
    wxString error;
    // The characters *, ? and / are allowed in a profile's name but unsuitable in a file name. The
    // suggested name below has "_" for each: "A*b?c/d" becomes "A_b_c_d".
    ASSERT_TRUE(LayoutManager::inst()->addProfile("Cash - A*b?c/d", error));
    Frame* frame = openFrame("Cash - A*b?c/d");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Player Stats");
    // Left unapplied on purpose: the export has to store the edit first, which the import at the
    // end proves by finding "#".
    frame->separatorField()->ChangeValue("#");
    // A path without an extension, so the export has to append ".vl3hud" itself.
    const wxString path = wxString::FromUTF8(folder.file("mine"));
    chooser.answer({path});
    menu(frame, Frame::ID_PROFILE_EXPORT);
    ASSERT_EQ(chooser.calls.size(), 1u);
    EXPECT_EQ(str(chooser.calls[0].title), "Choose File to Save");
    EXPECT_EQ(str(chooser.calls[0].start), "Cash - A_b_c_d");
    EXPECT_EQ(str(chooser.calls[0].wildcard), "VL3 Hud Profile Files (*.vl3hud)|*.vl3hud|All Files (*)|*");
    ASSERT_TRUE(wxFileName::FileExists(path + ".vl3hud"));
    EXPECT_FALSE(wxFileName::FileExists(path));
    // The folder of the chosen file is remembered in the options.
    EXPECT_EQ(str(ApplicationOptions::directory("HudImportExportDirectory")), folder.path());
    EXPECT_TRUE(boxes.boxes.empty());

    // The appended extension names a file that exists: asked first.
    const std::string written = vltest::readFile(folder.file("mine.vl3hud"));
    chooseProfile(frame, "Cash - Test");
    chooser.answer({path});
    boxes.answerNext(wxNO);
    menu(frame, Frame::ID_PROFILE_EXPORT);
    EXPECT_EQ(captions(boxes), "Replace File?|");
    EXPECT_EQ(vltest::readFile(folder.file("mine.vl3hud")), written);
    // Another extension is kept.
    chooser.answer({path + ".bak"});
    menu(frame, Frame::ID_PROFILE_EXPORT);
    EXPECT_TRUE(wxFileName::FileExists(path + ".bak"));

    // Import: under an existing name refused before the file is read, the
    // profile of that name left as it was; under a new name added.
    boxes.reset();
    // The state of the existing profile before the refused import, to compare with afterwards.
    const std::string test = dumpGroups(HudConfigModel::readGroups(*LayoutManager::inst(), "Cash - Test"));
    chooser.answer({path + ".vl3hud"});
    // The dialog completes "Test" to "Cash - Test", which is taken.
    dialogs.then(profileName("Test"));
    menu(frame, Frame::ID_PROFILE_IMPORT);
    EXPECT_EQ(captions(boxes), "Unable to Import Profile|");
    EXPECT_EQ(str(boxes.boxes[0].message), "Unable to import profile.\n\nReason: This profile already exists");
    EXPECT_EQ(dumpGroups(HudConfigModel::readGroups(*LayoutManager::inst(), "Cash - Test")), test);

    boxes.reset();
    chooser.answer({path + ".vl3hud"});
    dialogs.then(profileName("Back"));
    menu(frame, Frame::ID_PROFILE_IMPORT);
    EXPECT_EQ(captions(boxes), "New Profile Imported|");
    EXPECT_EQ(str(frame->profile()), "Cash - Back");
    EXPECT_EQ(str(LayoutManager::inst()->getGroupSeparator("Cash - Back", "Player Stats")), "#");
    EXPECT_EQ(str(chooser.calls.back().title), "Choose File to Import");
}

TEST_F(HudConfigTest, AFileThatIsNoSoundProfileExportAddsNothing)
{
    vltest::TempDir folder;
    vltest::ScriptedChooser chooser;
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    wxString error;
    // A sound export of the wrong kind: a group in place of a profile.
    ASSERT_TRUE(LayoutManager::inst()->exportGroup("Cash - Test", "Seats",
                                                   wxString::FromUTF8(folder.file("group.vl3hudgroup")), error));
    const std::string profile = folder.file("profile.vl3hud");
    ASSERT_TRUE(LayoutManager::inst()->exportProfile("Cash - Test", wxString::FromUTF8(profile), error));
    const std::string bytes = vltest::readFile(profile);
    // Half of a real export still begins like one, so the failure comes while reading the content
    // and gets a different reason from the text file's.
    vltest::writeFile(folder.file("cut.vl3hud"), bytes.substr(0, bytes.size() / 2));
    vltest::writeFile(folder.file("text.vl3hud"), "not a profile");
    // Carries the header text of an export but the version 1012, which the import takes for a
    // newer one; it has to stop there and not try the content.
    wxSerialize tooNew(1012, "VL3.Hud.Layout.Export");
    tooNew << wxString("Cash - Test");
    vltest::writeFile(folder.file("new.vl3hud"), tooNew.getBytes());

    struct Case
    {
        const char* file;
        const char* reason; // how the reason begins
    } cases[] = {
        {"group.vl3hudgroup", "This file is not a HUD profile export: "},
        {"text.vl3hud", "This file is not a HUD profile export: "},
        {"cut.vl3hud", "The file "},
        {"new.vl3hud", "This HUD profile was exported from a newer version of Vantrel. It cannot be imported."},
    };
    // Taken once for all cases, since none of them may change the list.
    const std::string names = profileNames(frame);
    for (const Case& c : cases) {
        boxes.reset();
        chooser.answer({wxString::FromUTF8(folder.file(c.file))});
        // The same name serves each case. That works because a failed import leaves nothing
        // behind; otherwise the next case would be refused for an existing profile.
        dialogs.then(profileName("New"));
        menu(frame, Frame::ID_PROFILE_IMPORT);
        ASSERT_EQ(captions(boxes), "Unable to Import Profile|") << c.file;
        // rfind with position 0 tests how the message begins, as the rest of the reason can vary.
        EXPECT_EQ(str(boxes.boxes[0].message).rfind("Unable to import profile.\n\nReason: " + std::string(c.reason), 0),
                  0u)
            << str(boxes.boxes[0].message);
        EXPECT_FALSE(LayoutManager::inst()->hasProfile("Cash - New")) << c.file;
        EXPECT_EQ(profileNames(frame), names);
    }
}

TEST_F(HudConfigTest, ReplaceWithDefaultDropsTheWorkingCopy)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Pop");
    frame->separatorField()->ChangeValue("#");
    boxes.answerNext(wxNO);
    menu(frame, Frame::ID_PROFILE_REPLACE);
    EXPECT_EQ(captions(boxes), "Replace Profile?|");
    // After No the working copy still has the three groups of "Cash - Test".
    EXPECT_EQ(frame->groups().getSize(), 3);

    boxes.answerNext(wxYES);
    menu(frame, Frame::ID_PROFILE_REPLACE);
    EXPECT_EQ(str(frame->profile()), "Cash - Test");
    const std::string defaults = dumpGroups(HudConfigModel::readGroups(*LayoutManager::inst(), "Cash - Default"));
    // Both the working copy and the model must equal the default. If the pending "#" were kept in
    // the frame, it would be written over the new content the next time the profile is stored.
    EXPECT_EQ(dumpGroups(frame->groups()), defaults);
    EXPECT_EQ(dumpGroups(HudConfigModel::readGroups(*LayoutManager::inst(), "Cash - Test")), defaults);
    // The profile is replaced in place: its name keeps its position and does not move to the top
    // as a new profile's does.
    EXPECT_EQ(profileNames(frame), "Cash - Default|Cash - Test|Tournament - Default|");
}
