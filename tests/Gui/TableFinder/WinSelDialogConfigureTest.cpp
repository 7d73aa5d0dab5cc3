/*
 * Drives the configuration dialog and its general, scoring and filter pages by setting controls
 * and calling handlers directly, then checks what reaches the settings. A typical test stores
 * options, opens a fresh dialog, edits values that stay in the pages, ends with btnOK or
 * btnCancel, and reads the result back through WindowSelectionOptions or the raw settings file.
 * The scoring and filter pages are built when their tab first comes to the front, so a test has to
 * visit them before touching their controls. Message boxes, file choosers and the colour picker
 * are answered by scripts that must be set up before the call that opens them. The record of boxes
 * and the queue of answers are shared within a test, so steps clear, replace or count them to keep
 * their checks apart.
 */
#include "GuiFakes.h"
#include "MainFixture.h"
#include "StringsOf.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/TextUtil.h"
#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/CtrlListItems.h"
#include "Gui/Controls/CtrlStatRules.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/TableFinder/WinSelDialogConfigure.h"
#include "Gui/TableFinder/WinSelPanelAdvFilter.h"
#include "Gui/TableFinder/WinSelPanelScoring.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"
#include "TableFinder/SelectionRuleFile.h"
#include "TableFinder/WindowSelectionOptions.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <sys/stat.h>

namespace {

using vltest::ScriptedChooser;
using Dialog = WinSelDialogConfigure;
using Filters = WinSelPanelAdvFilter;
using SW = WindowSelectionOptions;

// Rules are stored as Base64 of a tab separated text. Expected values go through the same encoding
// and are compared as whole strings, so one decimal more or a trailing newline in the text already
// counts as a difference.
wxString rule(const wxString& text)
{
    return wxBase64Encode(Buffer(text));
}

// Reads the cells by row index from top to bottom, so the result follows the order on display.
// Converting to UTF-8 std::string lets one expectation compare a whole column with a literal list;
// a grid without rows gives an empty vector.
std::vector<std::string> column(ReportCtrl* grid, int col)
{
    std::vector<std::string> out;
    for (int i = 0; i < grid->getRowCount(); ++i)
        out.push_back(grid->getDataIndex(i, col).utf8_string());
    return out;
}

// Gives the tests a dialog to work on and helpers that end it. Both ok and cancel destroy the
// dialog, so the pointer from open and the page pointers taken from it must not be used after
// either.
class SeatwiseConfig : public MainFixture
{
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // Has to run before a dialog is opened: the tests pick entries from the general page's
        // site list and ask SiteInterfaceManager for sites by name.
        registerSiteInterfaces();
    }
    void TearDown() override
    {
        // The chooser is set through a static function and so is not tied to one test. Without
        // this reset, a lambda installed by a filter test would still answer in the tests that
        // follow.
        CtrlColor::setChooserForTests(nullptr);
        MainFixture::TearDown();
    }

    // Returns the settings file as raw text. Comparing two such texts also catches keys that were
    // added, reordered or rewritten, which reading single options would not show.
    static std::string settings() { return vltest::readFile(Options::getDefaultConfigFile().utf8_string()); }

    Dialog* open()
    {
        // Show, unlike ShowModal, returns at once, so the test body can go on working with the
        // open dialog. The Yield lets pending events run before any control is read.
        auto* dialog = new Dialog(nullptr);
        dialog->Show();
        wxTheApp->Yield(true);
        return dialog;
    }
    static void ok(Dialog* dialog)
    {
        // The handler is called directly, and the dialog's return code is expected to be the id
        // carried by the event. Destroy on a dialog defers the deletion, hence the Yield after it,
        // which lets pending work finish before the test goes on.
        wxCommandEvent click(wxEVT_BUTTON, 4);
        dialog->btnOK(click);
        EXPECT_EQ(dialog->GetReturnCode(), 4);
        dialog->Destroy();
        wxTheApp->Yield(true);
    }
    static void cancel(Dialog* dialog)
    {
        wxCommandEvent click(wxEVT_BUTTON, 16);
        dialog->btnCancel(click);
        EXPECT_EQ(dialog->GetReturnCode(), 16);
        dialog->Destroy();
        wxTheApp->Yield(true);
    }
    // Brings the page's tab to the front, which builds the page.
    static void visit(Dialog* dialog, int page)
    {
        dialog->m_book->SetSelection(page);
        wxTheApp->Yield(true);
    }
    static wxCommandEvent click() { return wxCommandEvent(wxEVT_BUTTON); }

    // Adds an entry through the list's Add button and the entry dialog.
    void addEntry(WinSelPanelGeneral* page, const wxString& name, const wxString& exe)
    {
        // The hook has to exist before btnAdd is called, because that call opens the entry dialog
        // modally and comes back only when the dialog has ended. If the entry is refused the
        // dialog is still modal after btnOK, and without the btnCancel below the test would hang
        // there.
        guitest::OnModal<WinSelDialogConfigureEdit> edit([&](WinSelDialogConfigureEdit* d) {
            d->m_txtName->SetValue(name);
            d->m_txtExe->SetValue(exe);
            wxCommandEvent e(wxEVT_BUTTON, 4);
            d->btnOK(e);
            if (d->IsModal()) { // refused: the user gives up
                wxCommandEvent c(wxEVT_BUTTON, 16);
                d->btnCancel(c);
            }
        });
        wxCommandEvent e = click();
        page->m_lstLaunch->btnAdd(e);
        // Proves that the entry dialog appeared, not that the entry was taken. A refused entry
        // passes here too, so callers compare entries() or count the boxes.
        EXPECT_TRUE(edit.seen());
    }
    // Lists the entries as "name=program" in display order. It reads the list control, so it shows
    // the entries of the site selected at the moment and no others.
    static std::vector<std::string> entries(WinSelPanelGeneral* page)
    {
        std::vector<std::string> out;
        for (int i = 0; i < page->m_lstLaunch->getItemCount(); ++i) {
            const Array<wxString> row = page->m_lstLaunch->getItem(i);
            out.push_back((row.access(0) + "=" + row.access(1)).utf8_string());
        }
        return out;
    }
};

TEST_F(SeatwiseConfig, OkWritesTheGeneralPageAndCancelLeavesTheFileAsItWas)
{
    // These writes come before the snapshot and are therefore part of it. The page shows 12 and 0
    // as 10 and 1, but a cancelled dialog must leave 12 and 0 in the file and not the entries it
    // displayed.
    SW::minPlayers(12);
    SW::maxPlayers(0);
    SW::show2Max(false);

    // Cancel after edits: not a byte changes.
    const std::string before = settings();
    Dialog* dialog = open();
    WinSelPanelGeneral* page = dialog->m_general;
    EXPECT_EQ(page->m_cmbMinPlayers->GetValue(), "10"); // nearest entries of stored 12 and 0
    EXPECT_EQ(page->m_cmbMaxPlayers->GetValue(), "1");
    EXPECT_FALSE(page->m_chk2Max->GetValue());
    ASSERT_GT(page->m_cmbSites->GetCount(), 0u);
    EXPECT_EQ(page->m_cmbSites->GetSelection(), 0);
    page->m_txtMinHands->SetValue("77");
    page->m_chkBeep->SetValue(false);
    addEntry(page, "Mine", "/opt/client");
    // Visiting both other pages builds them and loads their data, so the comparison after the
    // cancel also covers writes that merely building a page might cause.
    visit(dialog, 1);
    visit(dialog, 2);
    cancel(dialog);
    EXPECT_EQ(settings(), before);

    // Pairs the text typed for the hands with the number that must be stored, together with player
    // bounds to choose.
    struct Case
    {
        const char* hands;
        int stored;
        int minPlayers, maxPlayers;
    };
    // "1,500" loses its separator and gives 1500, "12.9" is cut to 12 and not rounded to 13, and
    // both empty text and "x1" give 0. The first and last cases have a minimum above the maximum,
    // 8 over 3 and 10 over 1, and both bounds must be stored just as chosen.
    const Case cases[] = {{"1,500", 1500, 8, 3}, {"12.9", 12, 1, 10}, {"", 0, 5, 5}, {"x1", 0, 10, 1}};
    bool limitOnly = false;
    for (const Case& c : cases) {
        // Runs true, false, true, false over the four cases, so both states of the box get stored
        // and each later round has to replace the opposite value left by the one before.
        limitOnly = !limitOnly;
        dialog = open();
        page = dialog->m_general;
        page->m_txtMinHands->SetValue(c.hands);
        page->m_cmbMinPlayers->SetValue(wxString::Format("%d", c.minPlayers));
        page->m_cmbMaxPlayers->SetValue(wxString::Format("%d", c.maxPlayers));
        page->m_chk2Max->SetValue(true);
        page->m_chkCurrentLimit->SetValue(limitOnly);
        ok(dialog);
        EXPECT_EQ(SW::minHandsRequired(), c.stored) << c.hands;
        EXPECT_EQ(SW::minPlayers(), c.minPlayers) << c.hands; // a minimum above the maximum stays
        EXPECT_EQ(SW::maxPlayers(), c.maxPlayers) << c.hands;
        EXPECT_TRUE(SW::show2Max());
        EXPECT_EQ(SW::currentLimitOnly(), limitOnly);
    }

    // Every listed site got its launch key; the pages never opened wrote nothing.
    dialog = open();
    page = dialog->m_general;
    for (int i = 0; i < page->m_launch.getSize(); ++i) {
        const WinSelPanelGeneral::info& site = page->m_launch.access(i);
        // Rebuilds the stored form of a site's launch list, "name,program;" for each entry. A site
        // without entries leaves this empty and is then expected to read back as the fallback text
        // "absent".
        wxString joined;
        for (int k = 0; k < site.m_names.getSize(); ++k)
            joined += site.m_names.access(k) + "," + site.m_exes.access(k) + ";";
        EXPECT_EQ(Options::getString(SW::section, "Launch." + site.m_site, "absent"), joined.empty() ? "absent" : joined)
            << site.m_site;
    }
    // This dialog was opened only to read the site list. Cancelling it means that the text
    // searched below is what the four confirmed rounds wrote.
    cancel(dialog);
    const std::string text = settings();
    // The search covers the whole file text, so one occurrence of any of these key beginnings
    // fails the test. The only dialog that visited the scoring and filter pages was cancelled.
    for (const char* key : {"Scoring", "ScoreRules.", "Filters."})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
}

TEST_F(SeatwiseConfig, LaunchEntriesAreKeptPerSiteUntilOk)
{
    Dialog* dialog = open();
    WinSelPanelGeneral* page = dialog->m_general;
    ASSERT_GE(page->m_cmbSites->GetCount(), 2u);
    const wxString first = page->m_launch.access(0).m_site;
    const wxString second = page->m_launch.access(1).m_site;
    // Start from empty lists on both sites.
    for (int site : {1, 0}) {
        // SetSelection called from code sends no event, so the handler is called by hand to load
        // the chosen site's list. Taking site 1 first and site 0 second leaves the first site
        // selected for the additions below.
        page->m_cmbSites->SetSelection(site);
        wxCommandEvent e = click();
        page->cmbSites(e);
        page->m_lstLaunch->clear();
    }
    addEntry(page, "Client", "/opt/a b/client");
    addEntry(page, "Client", "/opt/a b/client"); // the same entry again: refused
    addEntry(page, "Client", "/opt/other");       // same name, other program: kept
    addEntry(page, "Other", "/opt/other");        // other name, same program: kept
    // Counting starts here, after the duplicate was refused, so the check below covers only the
    // two entries with a comma or a semicolon. Those characters separate names, programs and
    // entries in the stored text, where they would split one entry into several.
    const size_t boxesBefore = boxes.boxes.size();
    addEntry(page, "A,B", "/opt/x");  // separators of the stored form: refused with a box
    addEntry(page, "A", "/opt/x;y");
    EXPECT_EQ(boxes.boxes.size(), boxesBefore + 2);
    EXPECT_EQ(entries(page), (std::vector<std::string>{"Client=/opt/a b/client", "Client=/opt/other", "Other=/opt/other"}));

    page->m_cmbSites->SetSelection(1);
    wxCommandEvent e = click();
    page->cmbSites(e);
    EXPECT_TRUE(entries(page).empty());
    addEntry(page, "Second", "/opt/second");
    // Nothing has been confirmed yet, so the three entries that reappear for the first site can
    // only come from what the page itself holds for each site.
    page->m_cmbSites->SetSelection(0);
    page->cmbSites(e);
    EXPECT_EQ(entries(page).size(), 3u);
    ok(dialog);

    // OK must store the lists of both sites, including the one that was not on display when it was
    // pressed. The names and programs come back as two parallel arrays in the order of adding.
    Array<wxString> names, exes;
    SW::getAppLaunchInfo(first, names, exes);
    EXPECT_EQ(stringsOf(names), (std::vector<std::string>{"Client", "Client", "Other"}));
    EXPECT_EQ(stringsOf(exes), (std::vector<std::string>{"/opt/a b/client", "/opt/other", "/opt/other"}));
    Array<wxString> secondNames, secondExes;
    SW::getAppLaunchInfo(second, secondNames, secondExes);
    EXPECT_EQ(stringsOf(secondNames), std::vector<std::string>{"Second"});

    // Emptied and confirmed: stored empty, shown with the defaults next time.
    dialog = open();
    // The control is emptied directly, without going through any removal question, because only
    // the way OK stores an empty list matters here.
    dialog->m_general->m_lstLaunch->clear();
    ok(dialog);
    // The line of the settings file (blanks in keys are escaped there).
    const std::string line = ("\nLaunch." + wxReplace(first, " ", "\\ ") + "=\n").utf8_string();
    EXPECT_NE(settings().find(line), std::string::npos) << line << settings();
    Array<wxString> defaults, defaultExes;
    SiteInterfaceManager::inst()->getInterface(first, true)->getDefaultLaunch(defaults, defaultExes);
    dialog = open();
    EXPECT_EQ(static_cast<int>(entries(dialog->m_general).size()), defaults.getSize());
    cancel(dialog);
}

TEST_F(SeatwiseConfig, BrowsingAcceptsOnlyTheSitesProgram)
{
    vltest::TempDir dir;
    const std::string program = dir.file("PokerStars");
    vltest::writeFile(program, "#!/bin/sh\n");
    // The two scripts are made executable, while notes.txt below is written empty and gets no such
    // permission. The "not a program" case rests on that difference.
    chmod(program.c_str(), 0755);
    const std::string other = dir.file("Other");
    vltest::writeFile(other, "#!/bin/sh\n");
    chmod(other.c_str(), 0755);
    const std::string text = dir.file("notes.txt");
    vltest::writeFile(text, "");
    // A site whose client the name check knows ("PokerStars").
    SiteInterface* stars = SiteInterfaceManager::inst()->getInterface("PokerStars", false);
    ASSERT_TRUE(stars);
    // Checks the premise of the table below. If the site expected another program name, the cases
    // about names would pass or fail for a reason that has nothing to do with them.
    ASSERT_EQ(stars->getSiteLaunchEXEName("x"), "PokerStars");
    const wxString namedSite = stars->getSiteDisplayName();

    // One choice in the file dialog: the path picked, the site and default programs the entry
    // dialog knows, and the box and outcome expected.
    struct Case
    {
        const char* what;
        std::string chosen;
        wxString site;
        std::vector<wxString> defaults;
        int warningAnswer; // 0: no warning expected
        const char* box;   // caption of the box, "" for none
        bool accepted;
    };
    // The paths ending in ".EXE" and ".exe" are not created in the folder and must be accepted all
    // the same, in either letter case. The last three cases pick the same wrongly named program:
    // with no defaults the name check refuses it, and with a default list the warning's answer
    // alone decides.
    const Case cases[] = {
        {"not a program", text, "", {}, 0, "File Error", false},
        {"any program, no site", other, "", {}, 0, "", true},
        {"a Windows client", dir.file("setup.EXE"), "", {}, 0, "", true},
        {"the site's Windows client", dir.file("PokerStars.exe"), namedSite, {}, 0, "", true},
        {"the site's program", program, namedSite, {}, 0, "", true},
        {"another name than the site's", other, namedSite, {}, 0, "File Error", false},
        {"not a default, confirmed: no name check", other, namedSite, {"/opt/x"}, wxOK, "File Warning", true},
        {"not a default, refused", other, namedSite, {"/opt/x"}, wxCANCEL, "File Warning", false},
    };
    for (const Case& c : cases) {
        // Each case gets its own chooser, so the count of calls checked below belongs to this case
        // and the start name is read from its single call.
        ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(c.chosen)});
        boxes.boxes.clear();
        if (c.warningAnswer)
            boxes.answers.push_back(c.warningAnswer);
        // The entry dialog is created but never shown. Setting the site and default programs by
        // hand lets each case choose which checks btnBrowse has to apply.
        auto* edit = new WinSelDialogConfigureEdit(nullptr, "Name", "/old/path/prog.bin");
        edit->m_siteDisplayName = c.site;
        for (const wxString& d : c.defaults)
            edit->m_defaultExes.append(d);
        wxCommandEvent e = click();
        edit->btnBrowse(e);
        ASSERT_EQ(chooser.calls.size(), 1u);
        // The chooser is offered only the file name of the old program, not its folder:
        // "/old/path/prog.bin" becomes "prog.bin". After a refusal the field must still hold the
        // full old path.
        EXPECT_EQ(chooser.calls[0].start, "prog.bin") << c.what;
        EXPECT_EQ(edit->m_txtExe->GetValue(), c.accepted ? wxString::FromUTF8(c.chosen) : "/old/path/prog.bin")
            << c.what;
        // captions() closes each caption with a bar, so a single box reads "File Error|" and no
        // box gives an empty text. A second, unexpected box would also make the comparison fail.
        EXPECT_EQ(boxes.captions(), *c.box ? std::string(c.box) + "|" : "") << c.what;
        edit->Destroy();
        // An answer that no box took up would otherwise be used by the first box of the next case.
        boxes.answers.clear();
    }
}

TEST_F(SeatwiseConfig, ScoringPageEditsTheListsAndOkStoresThem)
{
    Array<wxString> rules;
    Array<double> values;
    for (const char* text : {"Hands\t2\t10.0000\t0.0000\n", "VP$IP\t4\t20.0000\t30.0000\n", "PFR\t0\t5.0000\t0.0000\n"}) {
        rules.append(rule(text));
        // The rule has already been appended, so the size gives the scores 1, 2 and 3 in step with
        // the rules. The checks on moving and removing rows recognise them by these values.
        values.append(rules.getSize());
    }
    SW::setScoreRules("Default", rules, values);
    SW::scoring(SW::scoring_none);

    Dialog* dialog = open();
    WinSelPanelScoring* page = dialog->m_scoring;
    EXPECT_FALSE(page->m_initialized);
    visit(dialog, 1);
    ASSERT_TRUE(page->m_initialized);
    EXPECT_EQ(dialog->m_book->GetPageText(1), "Scoring");
    EXPECT_TRUE(page->m_radNone->GetValue());
    for (int i = 0; i < page->m_customControls.getSize(); ++i)
        EXPECT_FALSE(page->m_customControls.access(i)->IsEnabled()) << i;
    // SetValue on a radio button sends no event, so the handler that enables the custom controls
    // has to be called separately.
    page->m_radCust->SetValue(true);
    wxCommandEvent e = click();
    page->radCust(e);
    EXPECT_TRUE(page->m_ctrlRules->IsEnabled());
    EXPECT_EQ(column(page->m_lstScr, 1), (std::vector<std::string>{"1.00", "2.00", "3.00"}));
    EXPECT_EQ(page->m_lstScr->getActiveRow(), 0);
    EXPECT_EQ(page->m_ctrlRules->getRuleCount(), 1);

    // The score field: "1,5" is 15, an empty field 0 shown as "0".
    page->m_txtScore->SetValue("1,5");
    // SetValue on a text control does send its text event, which is how the active row follows the
    // field without a handler being called here. The score is rounded before the comparison, and
    // the zero below is held against 1e-6, so exact equality is not demanded.
    EXPECT_DOUBLE_EQ(std::round(page->m_scores.access(0).values.access(0)), 15);
    page->m_txtScore->SetValue("");
    EXPECT_EQ(page->m_lstScr->getDataIndex(0, 1), "0");
    EXPECT_LT(page->m_scores.access(0).values.access(0), 1e-6);
    page->m_txtScore->SetValue("4.5");

    // Moves carry score and rule; the ends do nothing.
    page->btnScrMoveUp(e);
    // The first row was active, so the move up before this changed nothing. This press takes the
    // row scored 4.5 to index 1, the next one to index 2, and the third finds it at the end and
    // leaves it there.
    page->btnScrMoveDown(e);
    EXPECT_EQ(page->m_lstScr->getActiveRow(), 1);
    page->btnScrMoveDown(e);
    page->btnScrMoveDown(e);
    EXPECT_EQ(page->m_lstScr->getActiveRow(), 2);
    // The first column is the position and is numbered anew after each move, so it stays 1, 2, 3
    // whatever the order. The scores show the real order; "4.5" keeps the form in which it was
    // typed, while the loaded ones have two decimals.
    EXPECT_EQ(column(page->m_lstScr, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(page->m_lstScr, 1), (std::vector<std::string>{"2.00", "3.00", "4.5"}));
    EXPECT_EQ(page->m_ctrlRules->getRuleStatistic(0), "Hands");

    // Removing: No keeps the row; the last row gives way to the one above it,
    // a middle row to the one that moves into its place.
    page->m_lstScr->setActiveRow(1);
    // The answers are used in order: the first press on Remove gets No and the second gets Yes.
    // The row removed is the middle one scored 3.00, after which the "Hands" rule moves up to
    // index 1 and becomes active.
    boxes.answers = {wxNO, wxYES};
    page->btnScrRem(e);
    EXPECT_EQ(page->m_lstScr->getRowCount(), 3);
    page->btnScrRem(e);
    EXPECT_EQ(column(page->m_lstScr, 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(page->m_lstScr->getActiveRow(), 1);
    EXPECT_EQ(page->m_ctrlRules->getRuleStatistic(0), "Hands");
    EXPECT_EQ(boxes.boxes.back().message, "Remove this scoring rule?");

    // Adding to an empty category.
    page->m_cmbScore->SetSelection(6);
    page->cmbScore(e);
    // With no row in the category there is nothing a score could apply to, so the field is off
    // until Add creates the first row with score 0.
    EXPECT_FALSE(page->m_txtScore->IsEnabled());
    page->btnScrAdd(e);
    EXPECT_EQ(column(page->m_lstScr, 1), std::vector<std::string>{"0"});
    EXPECT_EQ(page->m_txtScore->GetValue(), "0");
    EXPECT_TRUE(page->m_txtScore->IsEnabled());
    page->m_ctrlRules->addRule("Hands", CtrlStatRules::OP_GREATER, 100, 0);
    page->m_txtScore->SetValue("-2");
    ok(dialog); // the editor's rule is committed by OK

    EXPECT_EQ(SW::scoring(), SW::scoring_custom);
    SW::getScoreRules("Default", rules, values, false);
    // The list is stored in the order on display after the moves, "VP$IP" before "Hands". The
    // removed "PFR" rule must not come back.
    EXPECT_EQ(stringsOf(rules), (std::vector<std::string>{rule("VP$IP\t4\t20.0000\t30.0000\n").utf8_string(),
                                                         rule("Hands\t2\t10.0000\t0.0000\n").utf8_string()}));
    // The category chosen as entry 6 on the page is stored under this name. Its rule text shows
    // how the editor writes a condition: OP_GREATER becomes 1, and both values get four decimals
    // even though the second is not used.
    SW::getScoreRules("2 Max Tables: Limit", rules, values, false);
    ASSERT_EQ(values.getSize(), 1);
    EXPECT_DOUBLE_EQ(std::round(values.access(0)), -2);
    EXPECT_EQ(rules.access(0), rule("Hands\t1\t100.0000\t0.0000\n"));
}

TEST_F(SeatwiseConfig, ScoreRuleFilesExportImportAndRefuseBadFiles)
{
    Array<wxString> rules;
    Array<double> values;
    rules.append(rule("Hands\t2\t10.0000\t0.0000\n"));
    values.append(1.93);
    SW::setScoreRules("5-6 Max Tables: NL/PL", rules, values);
    SW::scoring(SW::scoring_custom);

    vltest::TempDir dir;
    Dialog* dialog = open();
    visit(dialog, 1);
    WinSelPanelScoring* page = dialog->m_scoring;
    wxCommandEvent e = click();
    {
        // The block gives this press its own chooser, so calls.at(0) is the call made by this
        // export and by no earlier one.
        ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(dir.file("rules.vl3sws"))});
        page->btnExport(e);
        EXPECT_EQ(chooser.calls.at(0).start, "SeatwiseScoring.vl3sws");
    }
    EXPECT_TRUE(boxes.boxes.empty()); // success is silent
    const std::string exported = vltest::readFile(dir.file("rules.vl3sws"));
    // A section is the category name in brackets, then one line for each rule with score, tab and
    // Base64 text, closed by a blank line. The score has to come out as the short "1.93" and not
    // as a longer expansion of the binary fraction.
    EXPECT_NE(exported.find("[5-6 Max Tables: NL/PL]\n1.93\tSGFuZHMJMgkxMC4wMDAwCTAuMDAwMAo=\n\n"), std::string::npos);

    // An unwritable target says so.
    {
        ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(dir.file("missing/folder/rules.vl3sws"))});
        page->btnExport(e);
    }
    // Exactly one caption is expected, because the successful export before it added none.
    EXPECT_EQ(boxes.captions(), "Error Exporting!|");

    // Bad files leave the lists as they are.
    vltest::writeFile(dir.file("huge.vl3sws"), std::string(selection::scoreRuleFileLimit + 1, '\n'));
    // The first file is one byte over the limit, and the second path has no file behind it. In
    // both cases the question comes first and the error after it, and category 3 must keep the one
    // rule it was loaded with.
    for (const std::string& bad : {dir.file("huge.vl3sws"), dir.file("none.vl3sws")}) {
        boxes.boxes.clear();
        boxes.answers = {wxYES};
        ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(bad)});
        page->btnImport(e);
        EXPECT_EQ(boxes.captions(), "Import Rules?|Error Importing!|") << bad;
        EXPECT_EQ(page->m_scores.access(3).values.getSize(), 1) << bad;
    }

    // Importing a file in CR LF form that names a category twice.
    vltest::writeFile(dir.file("crlf.vl3sws"), "[Default]\r\n2.5\t" + rule("PFR\t1\t3.0000\t0.0000\n").utf8_string() +
                                                   "\r\n[2 Max Tables: NL/PL]\r\n1\t\r\n[Default]\r\n-1\t" +
                                                   rule("Hands\t0\t50.0000\t0.0000\n").utf8_string() + "\r\n");
    // Cleared once for both attempts, so the captions checked after the second hold the question
    // twice and the success box once.
    boxes.boxes.clear();
    boxes.answers = {wxNO};
    {
        ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(dir.file("crlf.vl3sws"))});
        page->btnImport(e); // answered No: nothing changes
    }
    EXPECT_EQ(page->m_scores.access(3).values.getSize(), 1);
    boxes.answers = {wxYES};
    {
        ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(dir.file("crlf.vl3sws"))});
        page->btnImport(e);
    }
    EXPECT_EQ(boxes.captions(), "Import Rules?|Import Rules?|Import Successful|");
    // "[Default]" occurs twice in the file, and its second section adds to the first: 2.5 and -1
    // give two rules. Category 3 is not named in the file and loses its rule, so an import
    // replaces all the lists and does not merge into them.
    EXPECT_EQ(page->m_scores.access(0).values.getSize(), 2);
    EXPECT_EQ(page->m_scores.access(3).values.getSize(), 0);
    EXPECT_EQ(page->m_scores.access(5).values.getSize(), 0); // the empty rule was skipped
    EXPECT_EQ(column(page->m_lstScr, 1), (std::vector<std::string>{"2.50", "-1.00"}));

    // Round trip: what is exported imports as the same lists.
    {
        // One chooser serves both presses. The same path is queued once for the export and again
        // for the import, so the page reads back exactly what it has just written.
        ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(dir.file("again.vl3sws"))});
        page->btnExport(e);
        chooser.answer({wxString::FromUTF8(dir.file("again.vl3sws"))});
        boxes.answers = {wxYES};
        page->btnImport(e);
    }
    EXPECT_EQ(column(page->m_lstScr, 1), (std::vector<std::string>{"2.50", "-1.00"}));
    EXPECT_EQ(page->m_scores.access(0).rules.access(1), rule("Hands\t0\t50.0000\t0.0000\n"));

    // Cancel: the import reached nothing stored.
    const std::string before = settings();
    cancel(dialog);
    EXPECT_EQ(settings(), before);
    // The rule stored at the start of the test is still there, although the import had emptied
    // this category on the page.
    SW::getScoreRules("5-6 Max Tables: NL/PL", rules, values, false);
    EXPECT_EQ(rules.getSize(), 1);
}

TEST_F(SeatwiseConfig, AdvancedFiltersEditTheListAndOkStoresIt)
{
    // The shipped filters ("SW: Score" < 0 and > 0, written without decimals)
    // plus one with a rule text that is not a condition.
    Array<SW::filter_typ_e> types;
    Array<Array<wxString>> rules;
    Array<SW::filter_act_e> actions;
    Array<long> colors;
    SW::getFilters(types, rules, actions, colors);
    ASSERT_EQ(types.getSize(), 2);
    types.append(static_cast<SW::filter_typ_e>(3));
    Array<wxString> mixed;
    mixed.append(rule("PFR\t1\t10.00\t0.00"));
    // This text has two fields, whereas the usable rules have a name, an operator and two values.
    mixed.append(rule("broken\t1"));
    rules.append(mixed);
    actions.append(SW::filter_hide);
    colors.append(0x00ff00);
    SW::setFilters(types, rules, actions, colors);

    Dialog* dialog = open();
    Filters* page = dialog->m_advFilter;
    visit(dialog, 2);
    ASSERT_TRUE(page->m_initialized);
    ReportCtrl* grid = page->m_lstFilter;
    EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"Table Average", "Table Average", ">= 3 Players With"}));
    // The count still includes the broken rule. It drops to 1 only after the filter has been
    // selected and moved, as checked below.
    EXPECT_EQ(column(grid, 2), (std::vector<std::string>{"1", "1", "2"}));
    EXPECT_EQ(column(grid, 3), (std::vector<std::string>{"Color Row", "Color Row", "Hide Row"}));
    // No filter is selected when the page is built, so the rule editor stays off until a row is
    // chosen and there is something to edit.
    EXPECT_EQ(grid->getActiveRow(), -1);
    EXPECT_FALSE(page->m_ctrlRules->IsEnabled());

    // Selecting the third shows only its usable rule; moving it up keeps it selected.
    grid->setActiveRow(2);
    EXPECT_TRUE(page->m_ctrlRules->IsEnabled());
    EXPECT_EQ(page->m_ctrlRules->getRuleCount(), 1);
    EXPECT_EQ(page->m_cmbValueType->GetValue(), ">= 3 Players With");
    EXPECT_FALSE(page->m_clrColor->IsEnabled());
    wxCommandEvent e = click();
    page->btnMoveDown(e); // the last: nothing
    page->btnMoveUp(e);
    EXPECT_EQ(grid->getActiveRow(), 1);
    EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"Table Average", ">= 3 Players With", "Table Average"}));
    EXPECT_EQ(column(grid, 2), (std::vector<std::string>{"1", "1", "1"})); // the broken rule is gone

    // "Color Row" opens the picker at once; cancelled without a colour, the
    // choice returns to "Hide Row". A chosen colour paints the cell.
    CtrlColor::setChooserForTests([](wxWindow*, wxColourData&) { return false; });
    // SetSelection sends no event, so each change of the action needs the handler call below it.
    // Entry 1 of the choice is "Color Row".
    page->m_cmbResultAct->SetSelection(1);
    page->cmbResultAct(e);
    EXPECT_EQ(page->m_cmbResultAct->GetValue(), "Hide Row");
    EXPECT_EQ(grid->getDataIndex(1, 3), "Hide Row");
    CtrlColor::setChooserForTests([](wxWindow*, wxColourData& data) {
        data.SetColour(wxColour(0x11, 0x22, 0x33));
        return true;
    });
    page->m_cmbResultAct->SetSelection(1);
    page->cmbResultAct(e);
    EXPECT_EQ(grid->getDataIndex(1, 3), "Color Row");
    // The colour is kept with red in the lowest byte: red 0x11, green 0x22 and blue 0x33 give
    // 0x332211.
    EXPECT_EQ(page->m_filters.access(1).color, 0x332211);

    // Removing the first selects the filter that moves into its place; Add
    // takes the value type the choice shows.
    grid->setActiveRow(0);
    boxes.answers = {wxYES};
    page->btnRem(e);
    EXPECT_EQ(grid->getActiveRow(), 0);
    EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(page->m_cmbValueType->GetValue(), ">= 3 Players With");
    // Add appends at the end, index 2, and selects the new filter. It starts with the action "Hide
    // Row", whatever the filter selected before it used.
    page->btnAdd(e);
    EXPECT_EQ(grid->getActiveRow(), 2);
    EXPECT_EQ(column(grid, 1), (std::vector<std::string>{">= 3 Players With", "Table Average", ">= 3 Players With"}));
    EXPECT_EQ(column(grid, 3).back(), "Hide Row");
    // The leading blank is part of the statistic's name, and the stored rule checked below has it
    // too.
    page->m_ctrlRules->addRule(" SW: Tables", CtrlStatRules::OP_BETWEEN, 2, 4);
    ok(dialog); // the new filter's rule is committed by OK

    SW::getFilters(types, rules, actions, colors);
    ASSERT_EQ(types.getSize(), 3);
    // The filter that began as the third now comes first, because it was moved up once and the one
    // above it was then removed. It is stored with the chosen colour and without the broken rule.
    EXPECT_EQ(static_cast<int>(types.access(0)), 3);
    EXPECT_EQ(actions.access(0), SW::filter_color);
    EXPECT_EQ(colors.access(0), 0x332211);
    EXPECT_EQ(stringsOf(rules.access(0)), std::vector<std::string>{rule("PFR\t1\t10.00\t0.00").utf8_string()});
    // The filter never selected keeps its rule as stored.
    EXPECT_EQ(stringsOf(rules.access(1)), std::vector<std::string>{rule(" SW: Score\t1\t0\t0").utf8_string()});
    // The editor wrote this rule, so its values have two decimals and OP_BETWEEN is stored as 4.
    // The rule above it kept its plain "0" values, which shows that loading a filter does not
    // rewrite it.
    EXPECT_EQ(stringsOf(rules.access(2)), std::vector<std::string>{rule(" SW: Tables\t4\t2.00\t4.00").utf8_string()});
}

TEST_F(SeatwiseConfig, UnknownFilterTypesAndActionsAreStoredBackAsTheyCame)
{
    Array<SW::filter_typ_e> types;
    Array<Array<wxString>> rules;
    Array<SW::filter_act_e> actions;
    Array<long> colors;
    // The casts put 12 and, below, 7 into the enums, values for which the page has no text. The
    // cells must stay blank, with no known type or action put in their place.
    types.append(static_cast<SW::filter_typ_e>(12));
    Array<wxString> list;
    list.append(rule("PFR\t2\t8.50\t0.00"));
    rules.append(list);
    actions.append(static_cast<SW::filter_act_e>(7));
    colors.append(-1);
    SW::setFilters(types, rules, actions, colors);

    Dialog* dialog = open();
    visit(dialog, 2);
    ReportCtrl* grid = dialog->m_advFilter->m_lstFilter;
    EXPECT_EQ(column(grid, 1), std::vector<std::string>{""});
    EXPECT_EQ(column(grid, 3), std::vector<std::string>{""});
    // Selecting the row loads the rule into the editor, so OK has to commit an edited filter. Type
    // and action must survive that too, and not only in a filter nobody touched.
    grid->setActiveRow(0);
    EXPECT_EQ(dialog->m_advFilter->m_ctrlRules->getRuleCount(), 1);
    ok(dialog);
    SW::getFilters(types, rules, actions, colors);
    ASSERT_EQ(types.getSize(), 1);
    EXPECT_EQ(static_cast<int>(types.access(0)), 12);
    EXPECT_EQ(static_cast<int>(actions.access(0)), 7);
    EXPECT_EQ(stringsOf(rules.access(0)), stringsOf(list));
}

TEST_F(SeatwiseConfig, PagesOnScreen)
{
    Dialog* dialog = open();
    dialog->Raise();
    // The search for cut texts is expected to find nothing. The name appended to each check
    // matches the screenshot's name, so a failure tells which page it came from.
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "seatwise-config-general";
    EXPECT_TRUE(guitest::screenshot(dialog, "seatwise-config-general"));
    visit(dialog, 1);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "seatwise-config-scoring";
    EXPECT_TRUE(guitest::screenshot(dialog, "seatwise-config-scoring"));
    visit(dialog, 2);
    // Selecting a filter enables the rule editor, so the page is checked and pictured with its
    // controls in use.
    dialog->m_advFilter->m_lstFilter->setActiveRow(0);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "seatwise-config-filters";
    EXPECT_TRUE(guitest::screenshot(dialog, "seatwise-config-filters"));
    cancel(dialog);
    // The entry dialog is shown on its own and not modally, so it can be checked and pictured
    // without a hook. It is destroyed here because neither ok nor cancel handles it.
    auto* edit = new WinSelDialogConfigureEdit(nullptr, "PokerStars", "/opt/Stars/PokerStars.exe");
    edit->Show();
    wxTheApp->Yield(true);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(edit), std::vector<wxString>{}) << "seatwise-config-entry";
    EXPECT_TRUE(guitest::screenshot(edit, "seatwise-config-entry"));
    edit->Destroy();
}

} // namespace
