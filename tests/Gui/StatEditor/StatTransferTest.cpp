// Export, import and conversion of single statistics on the Statistics
// page: the proposed file name and the question the chooser could not ask,
// imports that bring their columns and variables and stop at the first bad
// file, the conversion targets per section, and conversions that succeed,
// fail or are refused without losing a definition.
#include "StatEditorFixture.h"

#include "Gui/Controls/FlatNotebook.h"

#include <wx/choice.h>

namespace {

using namespace stateditortest;

// The tests drive the dialog by selecting rows and sending button events, then check the shared
// StatManager, which the dialog edits in place. Files go to a temporary directory and the file
// chooser is answered from a script. Both members outlive the dialog, because TearDown() destroys
// it before the test object's members go.
class StatTransfer : public StatEditorFixture
{
protected:
    // Call this after open(), and fetch it again after a Destroy(): m_dialog is a weak reference
    // that turns null with its dialog, and the page belongs to that dialog.
    StatisticsPage& stats() { return m_dialog->statisticsPage(); }
    // Adds no extension, so file("exported") and file("exported.vl3stat") are different paths; the
    // export tests use this to see what name was really written.
    wxString file(const char* name) { return wxString::FromUTF8(m_files.path() + "/") + wxString::FromUTF8(name); }
    static std::string bytesOf(const wxString& path) { return vltest::readFile(path.utf8_string()); }
    static void writeBytes(const wxString& path, const std::string& bytes) { vltest::writeFile(path.utf8_string(), bytes); }
    // The row is selected first because Export works on the statistic in the form, and the path is
    // queued before the click because click() runs the handler before it returns. A failed ASSERT
    // here leaves only this helper; the calling test runs on.
    void exportStat(const wxString& name, const wxString& path)
    {
        ASSERT_TRUE(selectRow(stats().list(), name)) << name;
        chooser.answer({path});
        click(m_dialog, WindowDialogStats::ID_STAT_EXPORT);
    }
    // Compares column 0, which holds the plain name. Column 1 of the statistics list can carry a
    // colour prefix and would not match.
    static bool listed(ReportCtrl* list, const wxString& name)
    {
        const std::vector<wxString> names = rows(list);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    vltest::TempDir m_files;
    // Answers are queued ahead of the click that opens the chooser. The recorded calls add up over
    // a test, so later checks look at calls.back() or compare counts.
    vltest::ScriptedChooser chooser;
};

} // namespace

TEST_F(StatTransfer, ExportProposesASafeNameAndAnImportBringsItsColumnsAndVariables)
{
    StatManager* store = StatManager::inst();
    // The three definitions form a chain: the statistic uses zz_xvar, which uses zz_xcol. An
    // export that took just the names in the value expression would miss the column.
    store->addColumn(kCash, "zz_xcol", "sum(holdem_hand_player_statistics.amt_won)", false, "Sum", "", false, false);
    store->addVariable(kCash, "zz_xvar", "zz_xcol * 2", "Sum", "", false, false);
    const wxString name = wxString::FromUTF8("zz*ex?p/é");
    store->addStat(kCash, name, "", "", "zz_xvar + 1", "", "", 50, 32, false, false);
    open(kCash);
    exportStat(name, file("exported"));
    ASSERT_EQ(chooser.calls.size(), 1u);
    EXPECT_EQ(chooser.calls[0].title, "Choose File to Save");
    // The characters "*", "?" and "/" of the name each become "_", while the accented letter
    // stays: "zz*ex?p/é" gives "zz_ex_p_é".
    EXPECT_EQ(chooser.calls[0].start, wxString::FromUTF8("zz_ex_p_é.vl3stat"));
    EXPECT_EQ(chooser.calls[0].wildcard, "VL3 Stat Files (*.vl3stat)|*.vl3stat|All Files (*)|*");
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    // The chosen path had no extension, so one is added, and nothing may be left under the bare
    // name.
    EXPECT_TRUE(wxFileExists(file("exported.vl3stat")));
    EXPECT_FALSE(wxFileExists(file("exported")));
    // Destroy() defers the deletion of a top-level window to the event loop, so events are pumped
    // before the settings change underneath it.
    m_dialog->Destroy();
    pumpUntil([] { return false; }, 20);

    // Another installation: a second HOME, with the same database, where
    // none of the three is known.
    const wxString home = wxGetenv("HOME");
    vltest::TempDir second;
    // Puts HOME and the options back in its destructor, so that a failed ASSERT, which returns
    // from the test at once, can't leave later tests in the second home. It is declared after the
    // temporary directory and therefore runs before that directory object is destroyed.
    struct HomeBack
    {
        wxString home;
        ~HomeBack()
        {
            wxSetEnv("HOME", home);
            Options::Initialize();
            GeneralOptions::resetCachesForTests();
        }
    } back{home};
    wxSetEnv("HOME", wxString::FromUTF8(second.path()));
    Options::Initialize();
    GeneralOptions::resetCachesForTests();
    // Confirms that the switch of HOME took effect. Without it the import could run against the
    // first installation's files and still pass.
    ASSERT_TRUE(Options::getConfigDirectory().StartsWith(wxString::FromUTF8(second.path())));
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Editor", m_db->name()), true));
    // Loading replaces the definitions in memory with those of the second home. The two checks
    // below establish that the statistic and its column are really unknown before the import.
    store->loadStats();
    ASSERT_TRUE(store->getStatValue(kCash, name).empty());
    ASSERT_TRUE(store->getColumnExpr(kCash, "zz_xcol").empty());
    open(kCash);
    chooser.answer({file("exported.vl3stat")});
    click(m_dialog, WindowDialogStats::ID_STAT_IMPORT);
    EXPECT_EQ(chooser.calls.back().title, "Choose stat file to import");
    // One box for the whole import: the column and the variable arrive without a message of their
    // own.
    EXPECT_EQ(joined(shown()), wxString("Statistic Imported: Statistic imported: [") + kCash + "] " + name + "|");
    EXPECT_TRUE(listed(stats().list(), name));
    EXPECT_TRUE(listed(m_dialog->columnsPage().list(), "zz_xcol"));
    EXPECT_TRUE(listed(m_dialog->variablesPage().list(), "zz_xvar"));
    EXPECT_EQ(store->getStatValue(kCash, name), "zz_xvar + 1");
    // Listed only in its own section.
    selectRow(m_dialog->getSectionList(), kTourney);
    ASSERT_EQ(m_dialog->activeSection(), kTourney);
    EXPECT_FALSE(listed(stats().list(), name));
    EXPECT_FALSE(listed(m_dialog->columnsPage().list(), "zz_xcol"));
    // Kept by Apply in the second installation's files.
    boxes.reset();
    // OK applies and closes. The weak reference turns null once the dialog is deleted, which is
    // what the wait below looks for.
    click(m_dialog, wxID_OK);
    EXPECT_TRUE(pumpUntil([this] { return !m_dialog; }, 2000));
    // A separate manager has to read the definitions from the files, so these values can't come
    // from what the import left in the shared one.
    StatManager fresh;
    fresh.loadStats();
    EXPECT_EQ(fresh.getStatValue(kCash, name), "zz_xvar + 1");
    EXPECT_EQ(fresh.getVariableExpr(kCash, "zz_xvar"), "zz_xcol * 2");
}

TEST_F(StatTransfer, ExportAsksBeforeReplacingAFileTheChooserDidNotSee)
{
    StatManager::inst()->addStat(kCash, "zz out", "", "", "cnt_hands", "", "", 50, 32, false, false);
    writeBytes(file("taken.vl3stat"), "old");
    open(kCash);
    // The boxes field is a format that takes the chosen path. "taken" is completed to
    // "taken.vl3stat", a name the chooser did not return, so the editor must ask by itself.
    // "other.txt" has an extension and keeps it, and "fresh" gains one but meets no existing file,
    // so neither brings a box.
    struct Case
    {
        const char* chosen;
        int answer;
        const char* boxes;
        const char* written; // the file that must hold an export, "" for none
    } cases[] = {
        {"taken", wxNO, "Replace File?: The file '%s.vl3stat' already exists.  Do you want to replace it?|", ""},
        {"taken", wxYES, "Replace File?: The file '%s.vl3stat' already exists.  Do you want to replace it?|",
         "taken.vl3stat"},
        {"other.txt", wxOK, "", "other.txt"},
        {"fresh", wxOK, "", "fresh.vl3stat"},
    };
    for (const Case& c : cases) {
        // Restored for each case, because the case answered Yes replaces the content.
        writeBytes(file("taken.vl3stat"), "old");
        boxes.reset();
        boxes.answerNext(c.answer);
        exportStat("zz out", file(c.chosen));
        EXPECT_EQ(joined(shown()), wxString::Format(c.boxes, file(c.chosen))) << c.chosen;
        if (*c.written) {
            EXPECT_NE(bytesOf(file(c.written)), "old") << c.chosen;
            // The first 8 bytes are the header and version checked in the import test below, so a
            // longer file holds something beyond them.
            EXPECT_GT(bytesOf(file(c.written)).size(), 8u);
        } else {
            EXPECT_EQ(bytesOf(file("taken.vl3stat")), "old");
        }
    }

    // No to saving the edited form exports nothing, though the stored
    // statistic exists.
    ASSERT_TRUE(selectRow(stats().list(), "zz out"));
    // ChangeValue() sends no text event, so the question asked on export can't depend on one.
    stats().descriptionBox()->ChangeValue("edited");
    // The cases above have already used the chooser, so an unchanged count is what shows that it
    // did not open this time.
    const size_t calls = chooser.calls.size();
    boxes.reset();
    boxes.answerNext(wxNO);
    click(m_dialog, WindowDialogStats::ID_STAT_EXPORT);
    EXPECT_EQ(joined(shown()), "Save Changes?: Save changes to this statistic, zz out? Unsaved statistics cannot be "
                               "exported.|");
    EXPECT_EQ(chooser.calls.size(), calls);
}

TEST_F(StatTransfer, ImportStopsAtTheFirstFileItCannotTakeAndRefusesNewerVersions)
{
    StatManager* store = StatManager::inst();
    for (const char* name : {"zz one", "zz two", "zz three"})
        store->addStat(kCash, name, "", "", "cnt_hands", "", "", 50, 32, false, false);
    open(kCash);
    exportStat("zz one", file("one.vl3stat"));
    exportStat("zz two", file("two.vl3stat"));
    exportStat("zz three", file("three.vl3stat"));
    ASSERT_TRUE(boxes.boxes.empty()) << joined(shown());
    // The second file is cut short.
    const std::string two = bytesOf(file("two.vl3stat"));
    // Half the bytes keep the start of the file intact, so the import fails while reading on, not
    // for want of a file.
    writeBytes(file("two.vl3stat"), two.substr(0, two.size() / 2));
    // A file of a newer version: the stream's version follows its empty header.
    std::string newer = bytesOf(file("three.vl3stat"));
    // The length is passed because the literal begins with zero bytes, which would otherwise end
    // the string at once. The check also guards the patch below: if the layout moved, byte 7 would
    // no longer belong to the version.
    ASSERT_EQ(newer.substr(0, 8), std::string("\0\0\0\0\0\0\x03\xf3", 8));
    // Raises the last version byte from f3 to f4, one step up, and leaves the rest a valid export.
    newer[7] = '\xf4';
    writeBytes(file("newer.vl3stat"), newer);
    m_dialog->Destroy();
    pumpUntil([] { return false; }, 20);
    // Removed from the store after the exports, so that a definition found later can only have
    // come from an import.
    for (const char* name : {"zz one", "zz two", "zz three"})
        store->remStat(kCash, name);

    open(kCash);
    // Three files in one choice: good, cut short, good. Two boxes are expected, the success of the
    // first and the error of the second.
    chooser.answer({file("one.vl3stat"), file("two.vl3stat"), file("three.vl3stat")});
    click(m_dialog, WindowDialogStats::ID_STAT_IMPORT);
    ASSERT_EQ(boxes.boxes.size(), 2u) << joined(shown());
    EXPECT_EQ(boxes.boxes[0].caption + ": " + boxes.boxes[0].message,
              wxString("Statistic Imported: Statistic imported: [") + kCash + "] zz one");
    EXPECT_EQ(boxes.boxes[1].caption, "Unable to import statistic");
    EXPECT_TRUE(boxes.boxes[1].style & wxICON_ERROR);
    EXPECT_FALSE(store->getStatValue(kCash, "zz one").empty());
    EXPECT_TRUE(store->getStatValue(kCash, "zz two").empty());
    // The third file is intact, so its statistic is absent because the import stopped and not
    // because the file was bad.
    EXPECT_TRUE(store->getStatValue(kCash, "zz three").empty());
    // The list shows the import at its next refresh.
    EXPECT_FALSE(listed(stats().list(), "zz one"));

    boxes.reset();
    chooser.answer({file("newer.vl3stat")});
    click(m_dialog, WindowDialogStats::ID_STAT_IMPORT);
    EXPECT_EQ(joined(shown()), "Unable to import statistic: This statistic was exported from a newer version of "
                               "Vantrel. It cannot be imported.|");
    // The newer file is a copy of the export of "zz three" and would have brought that name, so
    // nothing was taken from it before the refusal.
    EXPECT_TRUE(store->getStatValue(kCash, "zz three").empty());
}

TEST_F(StatTransfer, ConversionTargetsFollowTheSection)
{
    // Targets vary the game and the cash or tournament half of the section and leave out the
    // section itself. Player statistics and hands therefore get three, while cash sessions and
    // tournaments change only the game and get one.
    struct Case
    {
        const char* section;
        const char* targets;
    } cases[] = {
        {"Holdem Cash Player Statistics",
         "Holdem Tournament Player Statistics|Omaha Cash Player Statistics|Omaha Tournament Player Statistics|"},
        {"Omaha Tournament Player Statistics",
         "Holdem Cash Player Statistics|Holdem Tournament Player Statistics|Omaha Cash Player Statistics|"},
        {"Holdem Cash Hand", "Holdem Tournament Hand|Omaha Cash Hand|Omaha Tournament Hand|"},
        {"Holdem Cash Sessions", "Omaha Cash Sessions|"},
        {"Holdem Tournament Tournaments", "Omaha Tournament Tournaments|"},
    };
    open();
    for (const Case& c : cases) {
        ASSERT_TRUE(selectRow(m_dialog->getSectionList(), c.section));
        // The dialog stays open over the cases, so the choice has to be refilled for each section;
        // entries left from the one before would show up in the joined text.
        wxChoice* targets = stats().conversionList();
        wxString listed;
        for (unsigned i = 0; i < targets->GetCount(); ++i)
            listed += targets->GetString(i) + "|";
        EXPECT_EQ(listed, c.targets) << c.section;
        // The first target is preselected, so Convert has a target without a choice by the user.
        EXPECT_EQ(targets->GetSelection(), 0);
    }
}

TEST_F(StatTransfer, AConversionBringsTheColumnsItNeedsAndWritesTheDefinitions)
{
    StatManager* store = StatManager::inst();
    // Both columns read the cash table, so the conversion has to copy them and also rewrite the
    // table name: holdem_hand_player_statistics becomes tourney_holdem_hand_player_statistics in
    // the checks below.
    store->addColumn(kCash, "zz_c1", "sum(holdem_hand_player_statistics.amt_won)", false, "Sum", "", false, false);
    store->addColumn(kCash, "zz_c2", "count(holdem_hand_player_statistics.id_hand)", false, "Sum", "", false, false);
    store->addStat(kCash, "zz conv", "converted", "Conv", "zz_c1 + zz_c2", "", "", 40, 16, false, false);
    // Makes sure the target section lacks the column beforehand; otherwise finding it afterwards
    // would prove nothing.
    ASSERT_TRUE(store->getColumnExpr(kTourney, "zz_c1").empty());
    open(kCash);
    ASSERT_TRUE(selectRow(stats().list(), "zz conv"));
    stats().conversionList()->SetStringSelection(kTourney);
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_STAT_CONVERT);
    // The question doubles as the success message, so the Yes queued above selects the new
    // statistic; it does not confirm the conversion.
    EXPECT_EQ(joined(shown()), wxString("Stat Converted: Successfully converted and saved under Section:") + kTourney +
                                   ". Would you like to select this new stat?|");
    EXPECT_EQ(store->getStatValue(kTourney, "zz conv"), "zz_c1 + zz_c2");
    EXPECT_EQ(store->getColumnExpr(kTourney, "zz_c1"), "sum(tourney_holdem_hand_player_statistics.amt_won)");
    EXPECT_EQ(store->getColumnExpr(kTourney, "zz_c2"), "count(tourney_holdem_hand_player_statistics.id_hand)");
    // Yes shows the new statistic in its section.
    EXPECT_EQ(m_dialog->activeSection(), kTourney);
    EXPECT_EQ(stats().nameBox()->GetValue(), "zz conv");
    EXPECT_TRUE(listed(m_dialog->columnsPage().list(), "zz_c2"));
    // Written: another store reads the conversion.
    StatManager fresh;
    // OK was not clicked in this test, so the conversion itself must have written the files that
    // this manager reads.
    fresh.loadStats();
    EXPECT_EQ(fresh.getStatValue(kTourney, "zz conv"), "zz_c1 + zz_c2");
    EXPECT_FALSE(fresh.getColumnExpr(kTourney, "zz_c1").empty());
    // Nothing was reloaded behind the dialog's back.
    boxes.reset();
    // A button press is where the dialog would report definitions that changed without its doing.
    // Other boxes may come up here; only that caption is ruled out.
    click(m_dialog, WindowDialogStats::ID_STAT_NEW);
    for (const auto& b : boxes.boxes)
        EXPECT_NE(b.caption, "Definitions Reloaded");
}

TEST_F(StatTransfer, AFailedOrRefusedConversionLosesNoDefinition)
{
    StatManager* store = StatManager::inst();
    store->addColumn(kCash, "zz_cur", "max(length(holdem_limit.limit_currency))", false, "Max", "", false, false);
    // Checks that the column was accepted in the cash section, so the later "Unknown token" can't
    // come from a column that was never stored.
    ASSERT_FALSE(store->getColumnExpr(kCash, "zz_cur").empty());
    store->addStat(kCash, "zz bad", "", "", "zz_cur", "", "", 40, 32, false, false);
    // The same name with a different value in the target section brings up the overwrite question
    // and gives the conversion something to lose.
    store->addStat(kTourney, "zz bad", "", "", "cnt_hands", "", "", 40, 32, false, false);
    store->addStat(kCash, "zz only here", "", "", "cnt_hands", "", "", 40, 32, false, false);
    // The cases cover a refusal by the user, a failure after the user agreed to overwrite, a
    // protected target and a form not yet saved. After each of them the same checks apply.
    struct Case
    {
        const char* name; // "" for a new form named "zz form only"
        int answer;
        const char* boxes;
    } cases[] = {
        {"zz bad", wxNO, "Stat Exists: This stat already exists under Section:" "Holdem Tournament Player Statistics"
                         ". Would you like to overwrite this stat?|"},
        {"zz bad", wxYES, "Stat Exists: This stat already exists under Section:" "Holdem Tournament Player Statistics"
                          ". Would you like to overwrite this stat?|Stat Conversion Error: Value expression is NOT valid!\n"
                          "Unknown token encountered: zz_cur|"},
        {"VP$IP", wxYES, "Stat Exists: This stat already exists under Section:" "Holdem Tournament Player Statistics"
                         ". Would you like to overwrite this stat?|Stat Conversion Error: You cannot overwrite a "
                         "protected statistic!|"},
        {"", wxOK, "Stat Conversion Error: This stat needs to be saved before conversion.|"},
    };
    for (const Case& c : cases) {
        open(kCash);
        // A variable saved here but not applied.
        boxes.answerNext(wxNO);
        click(m_dialog, WindowDialogStats::ID_VAR_NEW);
        m_dialog->variablesPage().nameBox()->ChangeValue("zz_unapplied");
        m_dialog->variablesPage().expression()->setExpression("4 * 4");
        // Save puts the variable in the store but not in the files. A conversion that went back to
        // the files would lose it, which the check for "4 * 4" would catch.
        click(m_dialog, WindowDialogStats::ID_VAR_SAVE);
        if (*c.name) {
            ASSERT_TRUE(selectRow(stats().list(), c.name));
        } else {
            boxes.answerNext(wxNO);
            click(m_dialog, WindowDialogStats::ID_STAT_NEW);
            stats().nameBox()->ChangeValue("zz form only");
            stats().valueExpr()->setExpression("cnt_hands");
        }
        const wxString name = *c.name ? wxString(c.name) : wxString("zz form only");
        // Taken before the click, so one comparison serves all cases: "cnt_hands" must survive for
        // "zz bad", and an empty value must stay empty for the unsaved name.
        const wxString targetBefore = store->getStatValue(kTourney, name);
        stats().conversionList()->SetStringSelection(kTourney);
        boxes.reset();
        boxes.answerNext(c.answer);
        click(m_dialog, WindowDialogStats::ID_STAT_CONVERT);
        EXPECT_EQ(joined(shown()), c.boxes) << name;
        EXPECT_EQ(store->getStatValue(kTourney, name), targetBefore) << name;
        EXPECT_EQ(store->getVariableExpr(kCash, "zz_unapplied"), "4 * 4") << name;
        // The column must not stay behind in the target section after the conversion that needed
        // it has failed.
        EXPECT_TRUE(store->getColumnExpr(kTourney, "zz_cur").empty());
        // Overwriting must not strip the protection either, even though the user had answered Yes.
        EXPECT_TRUE(store->getStatProtected(kTourney, "VP$IP"));
        EXPECT_EQ(m_dialog->activeSection(), kCash);
        EXPECT_TRUE(listed(m_dialog->variablesPage().list(), "zz_unapplied")) << name;
        // The dialog noticed its own reload.
        boxes.reset();
        // Pressed just for the check that a button makes on the definitions. The dialog must not
        // take the reload of its own conversion for a change from outside.
        click(m_dialog, WindowDialogStats::ID_COL_NEW);
        for (const auto& b : boxes.boxes)
            EXPECT_NE(b.caption, "Definitions Reloaded") << name;
        m_dialog->Destroy();
        pumpUntil([] { return false; }, 20);
    }
    // An empty value expression is refused first.
    open(kCash);
    boxes.answerNext(wxNO);
    click(m_dialog, WindowDialogStats::ID_STAT_NEW);
    boxes.reset();
    click(m_dialog, WindowDialogStats::ID_STAT_CONVERT);
    // The new form has neither a name nor a saved statistic, yet the expression is the one thing
    // complained about.
    EXPECT_EQ(joined(shown()), "Invalid Expression: You must enter a value expression|");
}
