// The configuration frame: which profile it opens on, the working copy and
// the model, Apply and OK (the layouts file, the HUD options, a failed
// write, an exception), and closing without Apply.
#include "HudConfigFixture.h"

#include "Database/DatabaseOptions.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Hud/Layouts/HudOptions.h"
#include "Import/ImportOptions.h"

#include <wx/checklst.h>
#include <wx/slider.h>

#include <signal.h>
#include <stdexcept>
#include <sys/resource.h>

using namespace hudconfigtest;

// An empty or unknown name falls back to the first of the sorted list, here "Cash - Default".
// open() hands back a frame when it made one, so the second request yields nullptr while get()
// still returns the first frame.
TEST_F(HudConfigTest, OpensOnTheProfileAskedForElseTheFirstAndOnlyOnce)
{
    struct Case
    {
        const char* asked;
        const char* shown;
    } cases[] = {
        {"Cash - Test", "Cash - Test"},
        {"Tournament - Default", "Tournament - Default"},
        {"", "Cash - Default"},
        {"Cash - Gone", "Cash - Default"},
    };
    for (const Case& c : cases) {
        Frame* frame = openFrame(c.asked);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(str(frame->profileChoice()->GetStringSelection()), c.shown) << c.asked;
        EXPECT_EQ(str(frame->profile()), c.shown) << c.asked;
        EXPECT_EQ(str(frame->statSection()), wxString(c.shown).StartsWith("Cash - ")
                                                  ? "Holdem Cash Player Statistics"
                                                  : "Holdem Tournament Player Statistics");
        // A second request raises the open frame with the bell.
        const int before = bells;
        EXPECT_EQ(Frame::open("Tournament - Default"), nullptr);
        EXPECT_EQ(bells, before + 1);
        EXPECT_EQ(Frame::get(), frame);
        closeFrame();
    }
    // The profile list is the model's, sorted.
    Frame* frame = openFrame("");
    ASSERT_NE(frame, nullptr);
    std::string names;
    for (unsigned int i = 0; i < frame->profileChoice()->GetCount(); ++i)
        names += str(frame->profileChoice()->GetString(i)) + "|";
    EXPECT_EQ(names, "Cash - Default|Cash - Test|Tournament - Default|");
}

// dumpGroups() and archivedProfile() give the same text form, so the frame's working copy, the
// stored profile before and the one after Apply can be compared as strings.
TEST_F(HudConfigTest, TheWorkingCopyHoldsEveryFieldOfTheModelAndAnUntouchedApplyChangesNothing)
{
    const std::string before = archivedProfile("Cash - Test");
    ASSERT_NE(before.find("Geneva"), std::string::npos);
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(dumpGroups(frame->groups()), before);
    // Every group and every item shown once, then stored back.
    for (const char* group : {"Seats", "Pop", "Table"}) {
        // Each change of group or row makes the frame write the fields back to the working copy; a
        // control that could not hold a value exactly would show up as a difference.
        selectGroup(frame, group);
        for (int row = 0; row < frame->itemList()->getRowCount(); ++row)
            frame->itemList()->setActiveRow(row);
    }
    ASSERT_TRUE(frame->apply());
    // The page lists the navigation's groups and writes each back as its
    // own title.
    std::string expected = before;
    // 9 and 8 are the lengths of "TTL:Stats" and "TTL:Turn". Were either text absent, find() would
    // give npos and replace() would throw, so the test fails instead of comparing against a wrong
    // text.
    expected.replace(expected.find("TTL:Stats"), 9, "TTL:Pop");
    expected.replace(expected.find("TTL:Turn"), 8, "TTL:Table");
    EXPECT_EQ(archivedProfile("Cash - Test"), expected);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

// ChangeValue() sets a text field without sending a text event, so the frame has to read the
// fields itself when the group changes and on Apply. The test covers both: "Table" is left by
// choosing "Seats", and the item of "Seats" is still open when Apply runs.
TEST_F(HudConfigTest, ApplyWritesTheWorkingCopyAsAFreshModelReadsIt)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Table");
    frame->groupName()->ChangeValue("Averages");
    frame->separatorField()->ChangeValue(" | ");
    frame->paddingField()->ChangeValue("4");
    frame->groupTranslucency()->SetValue(55);
    frame->textField()->ChangeValue("Avg");
    click(frame, Frame::ID_ADD_TEXT);
    selectGroup(frame, "Seats");
    frame->itemList()->setActiveRow(1);
    frame->itemProperties()->SetPropertyValue("Decimals", 3);
    frame->itemProperties()->SetPropertyValue("Prefix", "V ");
    ASSERT_TRUE(frame->apply());

    const std::string copy = dumpGroups(frame->groups());
    EXPECT_EQ(archivedProfile("Cash - Test"), copy);
    // The new separator has a bar of its own: between the 1 and the padding 4 stand the delimiter,
    // " | " and the next delimiter, which reads as "| | |".
    EXPECT_NE(copy.find("group[Averages|1| | |4|5|"), std::string::npos) << copy;
    EXPECT_NE(copy.find("item[_TXT:Avg|4|"), std::string::npos) << copy;
    EXPECT_NE(copy.find("item[VP$IP|1|4080ff|000010|3|V |%|2304|"), std::string::npos) << copy;
}

TEST_F(HudConfigTest, ApplyStoresTheHudOptionsAsTheSettingsHoldThem)
{
    for (const char* name : {"Alpha DB", "Beta DB", "Gamma DB"}) {
        // indexMax() is asked again for each database and used as the index of the new entry, so
        // the three fill successive places and show in the list as rows 0, 1 and 2.
        const int index = DatabaseOptions::indexMax();
        DatabaseOptions::name(index, name);
        DatabaseOptions::type(index, "postgres");
    }
    ImportOptions::playedHandsDatabase("Alpha DB");
    ImportOptions::observedHandsDatabase("Alpha DB");

    // Each case makes one edit, applies it and names the key under "Hud" to compare. The numbers
    // show the rules: a length that is empty, below 1 or no number becomes 1, "1,500" loses its
    // comma, a translucency of 95 stops at 90, while the minimum of -7 and last-hands values of 0
    // and -20 are kept.
    struct Case
    {
        const char* what;
        std::function<void(Frame*)> edit;
        const char* key;
        const char* stored;
    } cases[] = {
        {"display off", [](Frame* f) { f->muckedDisplay()->SetValue(false); }, "MuckedCards.Display", "N"},
        {"length empty", [](Frame* f) { f->muckedLength()->ChangeValue(""); }, "MuckedCards.Length", "1"},
        {"length 0", [](Frame* f) { f->muckedLength()->ChangeValue("0"); }, "MuckedCards.Length", "1"},
        {"length negative", [](Frame* f) { f->muckedLength()->ChangeValue("-4"); }, "MuckedCards.Length", "1"},
        {"length no number", [](Frame* f) { f->muckedLength()->ChangeValue("abc"); }, "MuckedCards.Length", "1"},
        {"length grouped", [](Frame* f) { f->muckedLength()->ChangeValue("1,500"); }, "MuckedCards.Length", "1500"},
        {"mucked 95", [](Frame* f) { f->muckedTranslucency()->SetValue(95); }, "MuckedCards.Translucency", "90"},
        {"notes 35", [](Frame* f) { f->notesTranslucency()->SetValue(35); }, "Notes.Translucency", "35"},
        {"min hands", [](Frame* f) { f->minHands()->ChangeValue("-7"); }, "MinHands", "-7"},
        {"limit", [](Frame* f) { f->currentLimit()->SetValue(true); }, "CurrentLimit", "Y"},
        {"blind", [](Frame* f) { f->currentBlind()->SetValue(true); }, "CurrentBlind", "Y"},
        {"session", [](Frame* f) { f->sessionStats()->SetValue(false); }, "SessionStats", "N"},
        {"last 0", [](Frame* f) { f->lastXHands()->ChangeValue("0"); }, "LastXHands", "0"},
        {"last negative", [](Frame* f) { f->lastXHands()->ChangeValue("-20"); }, "LastXHands", "-20"},
        {"player ranges",
         [](Frame* f) {
             // Index -1 adds a row. "7.9" is cut to 7 and "1,000" becomes 1000; a comma parts the
             // cells and a bar ends the row, which gives "2,6|7,1000|".
             f->playerRanges()->setItem(-1, texts({"2", "6"}));
             f->playerRanges()->setItem(-1, texts({"7.9", "1,000"}));
         },
         "PlayerRanges", "2,6|7,1000|"},
        {"refresh rates",
         [](Frame* f) {
             // Cleared so that the two rows below are the whole list. An empty cell is stored as
             // 0: "50", "", "3" becomes "50,0,3".
             f->refreshRates()->clear();
             f->refreshRates()->setItem(-1, texts({"0", "50", ""}));
             f->refreshRates()->setItem(-1, texts({"50", "", "3"}));
         },
         "RefreshRates", "0,50,0|50,0,3|"},
        {"databases",
         [](Frame* f) {
             f->databaseList()->Check(0, false);
             f->databaseList()->Check(2, true);
         },
         "Databases", "Gamma DB"},
        {"the import database stored empty",
         [](Frame* f) {
             // Leaves "Alpha DB" alone checked. Since it is the import database the setting is
             // stored empty, the same as having no choice of one's own, and so goes on following
             // the import.
             for (unsigned int i = 0; i < f->databaseList()->GetCount(); ++i)
                 f->databaseList()->Check(i, i == 0);
         },
         "Databases", ""},
    };
    for (const Case& c : cases) {
        // A stored list would show as rows; any other key is marked, so
        // that a value Apply does not write shows.
        Options::setString("Hud", c.key, wxString(c.key) == "PlayerRanges" ? "" : "untouched");
        Frame* frame = openFrame("Cash - Test");
        ASSERT_NE(frame, nullptr);
        c.edit(frame);
        ASSERT_TRUE(frame->apply()) << c.what;
        EXPECT_EQ(str(Options::getString("Hud", c.key, "")), c.stored) << c.what;
        closeFrame();
        Options::setString("Hud", c.key, "");
    }
    // None of the last-hands cases is positive; a positive number would ask for confirmation and
    // leave a box here.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(HudConfigTest, ThePageShowsWhatIsStoredAndClearedDatabasesFollowTheImport)
{
    for (const char* name : {"Alpha DB", "Beta DB"}) {
        const int index = DatabaseOptions::indexMax();
        DatabaseOptions::name(index, name);
        DatabaseOptions::type(index, "postgres");
    }
    ImportOptions::playedHandsDatabase("Beta DB");
    ImportOptions::observedHandsDatabase("Beta DB");
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    // Nothing stored: the shipped refresh rates, no player ranges, the
    // import database checked.
    EXPECT_EQ(rows(frame->refreshRates()), "0,25,1|25,100,5|100,200,10|200,100000,20|");
    EXPECT_EQ(rows(frame->playerRanges()), "");
    EXPECT_FALSE(frame->databaseList()->IsChecked(0));
    EXPECT_TRUE(frame->databaseList()->IsChecked(1));

    frame->databaseList()->Check(0, true);
    frame->databaseList()->Check(1, false);
    frame->muckedTranslucency()->SetValue(95);
    ASSERT_TRUE(frame->apply());
    closeFrame();
    frame = openFrame("Cash - Test");
    EXPECT_TRUE(frame->databaseList()->IsChecked(0));
    EXPECT_FALSE(frame->databaseList()->IsChecked(1));
    EXPECT_EQ(frame->muckedTranslucency()->GetValue(), 90);

    // Every database cleared: nothing stored, and the HUD reads the import
    // database again.
    frame->databaseList()->Check(0, false);
    // An empty setting stands for the import database, so clearing "Alpha DB", the one still
    // checked, brings "Beta DB" back checked when the frame opens next.
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(str(Options::getString("Hud", "Databases", "")), "");
    closeFrame();
    frame = openFrame("Cash - Test");
    EXPECT_FALSE(frame->databaseList()->IsChecked(0));
    EXPECT_TRUE(frame->databaseList()->IsChecked(1));
}

// With 1500 typed, Yes stores 1500 and No stores 0; with 0 or -3 no question is asked and the
// value is stored as typed.
TEST_F(HudConfigTest, ThePositiveLastHandsFilterIsConfirmedFirst)
{
    struct Case
    {
        const char* typed;
        int answer;
        const char* stored;
        bool asked;
    } cases[] = {
        {"1500", wxYES, "1500", true},
        {"1500", wxNO, "0", true},
        {"0", wxYES, "0", false},
        {"-3", wxYES, "-3", false},
    };
    for (const Case& c : cases) {
        boxes.reset();
        Frame* frame = openFrame("Cash - Test");
        ASSERT_NE(frame, nullptr);
        frame->lastXHands()->ChangeValue(c.typed);
        boxes.answerNext(c.answer);
        ASSERT_TRUE(frame->apply());
        EXPECT_EQ(str(Options::getString("Hud", "LastXHands", "")), c.stored) << c.typed << " " << c.answer;
        ASSERT_EQ(boxes.boxes.size(), c.asked ? 1u : 0u) << c.typed;
        if (c.asked) {
            EXPECT_EQ(str(boxes.boxes[0].caption), "Confirm Filter Use");
            EXPECT_EQ(str(boxes.boxes[0].message).substr(0, 28), "Using the 'Last 1,500 Hands'");
            EXPECT_EQ(boxes.boxes[0].style, wxYES_NO | wxICON_EXCLAMATION);
        }
        closeFrame();
    }
}

TEST_F(HudConfigTest, SwitchingProfilesKeepsBothEditsUntilTheFrameClosesWithoutApply)
{
    const std::string archive = vltest::readFile(LayoutManager::archivePath().utf8_string());
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Pop");
    frame->separatorField()->ChangeValue("#");
    // Leaving a profile stores its open fields in the model, which is how the edit of "Pop" is
    // found again later without an Apply.
    chooseProfile(frame, "Cash - Default");
    // No group is chosen here, so this edits the one the profile opens on, "Player Stats".
    frame->separatorField()->ChangeValue("~");
    chooseProfile(frame, "Cash - Test");
    selectGroup(frame, "Pop");
    EXPECT_EQ(str(frame->separatorField()->GetValue()), "#");
    chooseProfile(frame, "Cash - Default");
    EXPECT_EQ(str(frame->separatorField()->GetValue()), "~");
    EXPECT_EQ(str(LayoutManager::inst()->getGroupSeparator("Cash - Test", "Pop")), "#");

    closeFrame();
    // The model took the layouts file again; nothing was written.
    EXPECT_EQ(str(LayoutManager::inst()->getGroupSeparator("Cash - Test", "Pop")), "");
    EXPECT_EQ(str(LayoutManager::inst()->getGroupSeparator("Cash - Default", "Player Stats")), "/");
    EXPECT_EQ(vltest::readFile(LayoutManager::archivePath().utf8_string()), archive);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(HudConfigTest, AProfileWithoutGroupsShowsTheDefaultContentAtOnce)
{
    wxString error;
    ASSERT_TRUE(LayoutManager::inst()->addProfile("Tournament - Empty", error));
    Frame* frame = openFrame("Tournament - Empty");
    ASSERT_NE(frame, nullptr);
    // The new profile has no groups, so the frame fills its working copy from the default of the
    // same kind, here "Tournament - Default", and selects the first group.
    EXPECT_EQ(dumpGroups(frame->groups()),
              dumpGroups(HudConfigModel::readGroups(*LayoutManager::inst(), "Tournament - Default")));
    EXPECT_EQ(str(frame->groupName()->GetValue()), "Player Stats");
}

TEST_F(HudConfigTest, AnArchiveThatCannotBeWrittenIsReportedAndOKKeepsTheFrameOpen)
{
    const std::string before = vltest::readFile(LayoutManager::archivePath().utf8_string());
    ASSERT_FALSE(before.empty());
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Pop");
    frame->separatorField()->ChangeValue("#");

    // The real message dialog, answered as a user would.
    vlInstallGuiMessageBoxes();
    wxString message;
    wxString caption;
    // The click on OK below blocks inside the modal box, so the answer must come from a timer that
    // is already running and outlives the click. Its callback writes to message and caption, which
    // are declared before it.
    guitest::DialogAnswerer answer(wxOK, [&](WindowDialogMessage* box) {
        message = box->getPage();
        caption = box->GetTitle();
    });
    // A file size limit stops the write for every user, the super-user too;
    // the settings file stays below it.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Lowers the soft limit alone: with the hard limit unchanged the process may raise it again
    // afterwards. A write past 4096 bytes then fails with an error, since SIGXFSZ, which would end
    // the process, is ignored.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    click(frame, Frame::ID_OK);
    setrlimit(RLIMIT_FSIZE, &old);
    vlxSetMessageBoxUi(&boxes);

    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(str(caption), "Unable to Save Layouts");
    EXPECT_NE(str(message).find("Unable to save the layouts: "), std::string::npos) << str(message);
    EXPECT_EQ(vltest::readFile(LayoutManager::archivePath().utf8_string()), before);
    // Destroying a window is carried out by the event loop, so a frame that had begun to close
    // would be gone after these 50 ms.
    guitest::pumpUntil([] { return false; }, 50);
    ASSERT_EQ(Frame::get(), frame);
    // The work is still there and a later Apply writes it.
    ASSERT_TRUE(frame->apply());
    EXPECT_NE(archivedProfile("Cash - Test").find("group[Pop|2|#|"), std::string::npos);
}

// The refresh runs as part of Apply and throws here. Unlike a failed write, this does not keep the
// frame open: the exception is caught, its text goes into the box, and OK closes as usual.
TEST_F(HudConfigTest, AnExceptionInApplyIsShownAndOKStillCloses)
{
    Frame::setRefreshAllForTests([] { throw std::runtime_error("driver gone"); });
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    click(frame, Frame::ID_OK);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(str(boxes.boxes[0].caption), "Fatal Hud Error");
    EXPECT_EQ(str(boxes.boxes[0].message),
              "An error occurred during the Hud process.\n\nException: driver gone\n\nPlease restart Vantrel.");
    EXPECT_TRUE(guitest::pumpUntil([] { return Frame::get() == nullptr; }));
}

TEST_F(HudConfigTest, WithoutALayoutsFileClosingStillDropsWhatWasNotApplied)
{
    // A first start: nothing saved yet, the model holds the defaults.
    clearLayoutFiles();
    LM* model = LayoutManager::inst();
    model->removeProfile("Cash - Test");
    Frame* frame = openFrame("Cash - Default");
    ASSERT_NE(frame, nullptr);
    frame->separatorField()->ChangeValue("#");
    // Queued before the menu command, because the name dialog is answered while the command runs.
    // "Mine" becomes "Cash - Mine", and the model has it at once, before any Apply.
    dialogs.then(profileName("Mine"));
    menu(frame, Frame::ID_PROFILE_NEW);
    ASSERT_TRUE(model->hasProfile("Cash - Mine"));
    // With no file to read again, closing has to bring the defaults back: the new profile goes,
    // the separator is "/" again and "Tournament - Default" is still there.
    closeFrame();
    EXPECT_FALSE(model->hasProfile("Cash - Mine"));
    EXPECT_EQ(str(model->getGroupSeparator("Cash - Default", "Player Stats")), "/");
    EXPECT_TRUE(model->hasProfile("Tournament - Default"));
    EXPECT_FALSE(wxFileName::FileExists(LayoutManager::archivePath()));
}
