/*
 * Lets the user pick a scoring mode and edit, for one table category at a time, an ordered list of
 * rules with a score for each. Position ties the parts together: entry i of the category list is
 * entry i of m_scores, and grid row i is entry i of that category's rules and values. Activating a
 * row decodes its rule into the editor, and leaving it encodes the editor back through
 * saveScore(), while a typed score goes straight into the list. Code that moves, removes or
 * replaces entries therefore has to settle the editor's content first, or it lands in the wrong
 * entry.
 */
#include "Gui/TableFinder/WinSelPanelScoring.h"

#include "Foundation/FileUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlStatRules.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/TableFinder/WinSelPageSupport.h"
#include "TableFinder/SelectionRuleFile.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

namespace {

// Holds pairs of description and pattern separated by bars; the bar at the end joins the first
// pair to the one for other files.
const wxString fileWildcard = "Seatwise Scoring Files (*.vl3sws)|*.vl3sws|" + FileChooser::allFilesWildcard();

} // namespace

// Creates no child controls. Until build() has run, the control pointers are null, so a method
// that can be called earlier has to call build() first, as saveScore() does.
WinSelPanelScoring::WinSelPanelScoring(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    Bind(wxEVT_SET_FOCUS, &WinSelPanelScoring::focus, this);
}

// Skip() lets the panel's normal focus handling go on as well. Later visits cost nothing, because
// build() returns at once.
void WinSelPanelScoring::focus(wxFocusEvent& event)
{
    event.Skip();
    build();
}

void WinSelPanelScoring::build()
{
    if (m_initialized)
        return;
    // Set before the work starts because the steps below can come back here: activating a grid row
    // may signal lstScrChanging(), which runs saveScore(), and that calls build().
    m_initialized = true;
    winsel::PageBuilding building(this);

    // wxRB_GROUP opens a group that the next two buttons join, so checking one of the three clears
    // the others.
    m_radNone = new wxRadioButton(this, ID_NONE, "No Scoring", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_radDflt = new wxRadioButton(this, ID_BUILTIN, "Built-in Scoring");
    m_radCust = new wxRadioButton(this, ID_CUSTOM, "Custom Scoring");
    m_cmbScore = new wxComboBox(this, ID_CATEGORY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_DROPDOWN);
    const Array<wxString>& categories = selection::scoreCategories();
    for (int i = 0; i < categories.getSize(); ++i)
        m_cmbScore->Append(categories.access(i));
    m_cmbScore->SetSelection(0);

    // Filled in the order of the combo box entries, since showCategory() uses the selected entry's
    // position as the index into m_scores.
    m_scores = Array<score>();
    for (int i = 0; i < categories.getSize(); ++i) {
        score list;
        WindowSelectionOptions::getScoreRules(categories.access(i), list.rules, list.values, false);
        m_scores.append(list);
    }

    auto* scoresBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Scores"), wxVERTICAL);
    m_lstScr = new ReportCtrl(this, "SW:Scores", -1);
    m_lstScr->addColumn("Priority", "Order of Execution", 50, SORT_TYPE_NONE, ALIGN_RIGHT, ALIGN_CENTER);
    m_lstScr->addColumn("Score", "Score for falling under this category", 50, SORT_TYPE_NONE, ALIGN_RIGHT,
                        ALIGN_CENTER);
    m_lstScr->SetMinSize(wxSize(120, -1));
    m_lstScr->allowRowHighlight(true);
    m_slots += m_lstScr->sigRowChanging.connect(this, &WinSelPanelScoring::lstScrChanging);
    m_slots += m_lstScr->sigRowChanged.connect(this, &WinSelPanelScoring::lstScrChanged);

    wxBitmapButton* add = winsel::iconButton(this, ID_ADD, "sml_add.png", "sml_add_disabled.png");
    wxBitmapButton* remove = winsel::iconButton(this, ID_REMOVE, "sml_del.png", "sml_del_disabled.png");
    wxBitmapButton* up = winsel::iconButton(this, ID_UP, "arrow_up.png", wxEmptyString);
    wxBitmapButton* down = winsel::iconButton(this, ID_DOWN, "arrow_down.png", wxEmptyString);

    m_ctrlRules = new CtrlStatRules(this, wxID_ANY);
    auto* scoreLabel = new wxStaticText(this, wxID_ANY, "Resulting Score:");
    // The validator filters single characters and does not check the form of the number, so text
    // such as "1e" can be typed. txtScoreChanged() does the conversion.
    wxTextValidator numeric(wxFILTER_INCLUDE_CHAR_LIST);
    numeric.SetCharIncludes("0123456789.,-+eE");
    m_txtScore = new wxTextCtrl(this, ID_SCORE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, numeric);
    auto* importButton = new wxButton(this, ID_IMPORT, "&Import Score Rules");
    auto* exportButton = new wxButton(this, ID_EXPORT, "&Export Score Rules");

    // The controls that matter in custom mode. The three radio buttons are left out, so the mode
    // can still be changed while these are disabled.
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_cmbScore, m_lstScr, add, remove, up, down,
                                                                m_ctrlRules, m_txtScore, importButton, exportButton})
        m_customControls.append(control);

    Bind(wxEVT_COMBOBOX, &WinSelPanelScoring::cmbScore, this, ID_CATEGORY);
    Bind(wxEVT_BUTTON, &WinSelPanelScoring::btnScrAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &WinSelPanelScoring::btnScrRem, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &WinSelPanelScoring::btnScrMoveUp, this, ID_UP);
    Bind(wxEVT_BUTTON, &WinSelPanelScoring::btnScrMoveDown, this, ID_DOWN);
    Bind(wxEVT_BUTTON, &WinSelPanelScoring::btnImport, this, ID_IMPORT);
    Bind(wxEVT_BUTTON, &WinSelPanelScoring::btnExport, this, ID_EXPORT);
    Bind(wxEVT_RADIOBUTTON, &WinSelPanelScoring::radNone, this, ID_NONE);
    Bind(wxEVT_RADIOBUTTON, &WinSelPanelScoring::radDflt, this, ID_BUILTIN);
    Bind(wxEVT_RADIOBUTTON, &WinSelPanelScoring::radCust, this, ID_CUSTOM);
    Bind(wxEVT_TEXT, &WinSelPanelScoring::txtScoreChanged, this, ID_SCORE);

    // The first category is shown before the mode is applied. showCategory() may enable the
    // editor, and in the built-in and none modes enableCustom(false) then has to have the last
    // word.
    wxCommandEvent none;
    cmbScore(none);
    switch (WindowSelectionOptions::scoring()) {
    case WindowSelectionOptions::scoring_builtin:
        m_radDflt->SetValue(true);
        enableCustom(false);
        break;
    case WindowSelectionOptions::scoring_custom:
        m_radCust->SetValue(true);
        // Goes through the handler, not just enableCustom(true), so that the editor stays disabled
        // when the first category has no rules.
        radCust(none);
        break;
    case WindowSelectionOptions::scoring_none:
        m_radNone->SetValue(true);
        enableCustom(false);
        break;
    default:
        break;
    }

    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    for (wxRadioButton* radio : {m_radNone, m_radDflt, m_radCust})
        modeRow->Add(radio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    modeRow->AddStretchSpacer();
    modeRow->Add(m_cmbScore, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(add, 0, wxALL, 1);
    buttons->Add(remove, 0, wxALL, 1);
    buttons->AddStretchSpacer();
    buttons->Add(up, 0, wxALL, 1);
    buttons->Add(down, 0, wxALL, 1);
    scoresBox->Add(m_lstScr, 1, wxEXPAND | wxALL, 3);
    scoresBox->Add(buttons, 0, wxEXPAND);

    auto* scoreRow = new wxBoxSizer(wxHORIZONTAL);
    scoreRow->AddStretchSpacer();
    scoreRow->Add(scoreLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    scoreRow->Add(m_txtScore, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_ctrlRules, 1, wxEXPAND | wxALL, 2);
    right->Add(scoreRow, 0, wxEXPAND);

    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(scoresBox, 0, wxEXPAND | wxALL, 3);
    // The editor side takes the spare width; the score list keeps its own.
    main->Add(right, 1, wxEXPAND);

    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->AddStretchSpacer();
    fileRow->Add(importButton, 0, wxALL, 3);
    fileRow->Add(exportButton, 0, wxALL, 3);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(modeRow, 0, wxEXPAND | wxALL, 3);
    column->Add(main, 1, wxEXPAND);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
    column->Add(fileRow, 0, wxEXPAND);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    SetSizer(column);
    Layout();
    building.done();
}

// Switches the rule editor and the score box too, whatever the grid holds. A caller that enables
// has to turn them off again when no row exists, as radCust() does.
void WinSelPanelScoring::enableCustom(bool enable)
{
    for (int i = 0; i < m_customControls.getSize(); ++i)
        m_customControls.access(i)->Enable(enable);
}

// Covers just the two controls that edit the active row. They are disabled while the grid is
// empty, since there would be no entry to take the input.
void WinSelPanelScoring::enableEditor(bool enable)
{
    m_ctrlRules->Enable(enable);
    m_txtScore->Enable(enable);
}

void WinSelPanelScoring::addGridRow(const wxString& scoreText)
{
    // Row ids keep counting up and are not reused after a removal or a clear. The lists are
    // addressed by row position, never by this id.
    const int id = m_nextRowId++;
    m_lstScr->addRow(id);
    const int index = m_lstScr->getRowCount() - 1;
    // The row at index 2 shows priority "3".
    m_lstScr->setDataIndex(index, 0, wxString::Format("%d", index + 1));
    m_lstScr->setDataIndex(index, 1, scoreText);
}

// Needed after a removal: taking the second of rows 1, 2, 3 leaves 1, 3, which becomes 1, 2 again.
void WinSelPanelScoring::renumber()
{
    for (int i = 0; i < m_lstScr->getRowCount(); ++i)
        m_lstScr->setDataIndex(i, 0, wxString::Format("%d", i + 1));
}

void WinSelPanelScoring::showCategory()
{
    // Must come before m_category changes: the editor and the grid still belong to the old
    // category, and saveScore() writes to the list that m_category names.
    if (m_category != -1)
        saveScore();
    // The row is deactivated while the old rows and the old category are still in place, so a save
    // set off by the change signal still finds the entry it belongs to.
    m_lstScr->setActiveRow(-1);
    m_lstScr->clear();
    m_ctrlRules->clear();
    m_category = m_cmbScore->GetSelection();
    // GetSelection() gives -1 when nothing is selected. The page then has no category, and the
    // handlers that test m_category do nothing.
    if (m_category < 0 || m_category >= m_scores.getSize()) {
        m_category = -1;
        enableEditor(false);
        return;
    }
    const score& list = m_scores.access(m_category);
    for (int i = 0; i < list.values.getSize(); ++i)
        addGridRow(wxString::Format("%.2f", list.values.access(i)));
    m_lstScr->repaint();
    if (m_lstScr->getRowCount() > 0) {
        // The editor is not filled here; lstScrChanged() does that when the grid reports the new
        // row.
        m_lstScr->setActiveRow(0, true);
        enableEditor(true);
    } else {
        enableEditor(false);
    }
}

void WinSelPanelScoring::cmbScore(wxCommandEvent&)
{
    showCategory();
}

// Writes the editor's conditions into the active row's rule. The numeric score is not stored here,
// because txtScoreChanged() has already put it into the list; just the grid cell is refreshed.
void WinSelPanelScoring::saveScore()
{
    // Makes the controls exist when save() is called on a page that was never visited.
    build();
    const std::vector<selection::condition> conditions = winsel::editorConditions(m_ctrlRules);
    const int row = m_lstScr->getActiveRow();
    if (row < 0 || m_category < 0)
        return;
    score& list = m_scores.access(m_category);
    if (row >= list.rules.getSize())
        return;
    list.rules.access(row) = selection::encodeScoreRule(conditions);
    m_lstScr->setDataIndex(row, 1, m_txtScore->GetValue());
}

// Relies on getActiveRow() still naming the row being left. moveRow() sets the flag to keep this
// from running.
void WinSelPanelScoring::lstScrChanging(int)
{
    if (!m_ignoreRowChange)
        saveScore();
}

void WinSelPanelScoring::lstScrChanged(int row)
{
    if (m_ignoreRowChange || m_category < 0)
        return;
    const score& list = m_scores.access(m_category);
    // Cleared before the row check, so deactivating the row also empties the editor.
    m_ctrlRules->clear();
    if (row < 0 || row >= list.rules.getSize())
        return;
    for (const selection::condition& c : selection::decodeScoreRule(list.rules.access(row)))
        winsel::addCondition(m_ctrlRules, c);
    // The text comes from the grid cell, so it keeps the form the user typed. ChangeValue() sends
    // no text event, so loading a row does not run txtScoreChanged().
    m_txtScore->ChangeValue(m_lstScr->getDataIndex(row, 1));
}

// Runs on each change of the text, so the list and the grid follow the typing without waiting for
// the row to be left.
void WinSelPanelScoring::txtScoreChanged(wxCommandEvent&)
{
    const int row = m_lstScr ? m_lstScr->getActiveRow() : -1;
    if (row < 0 || m_category < 0)
        return;
    score& list = m_scores.access(m_category);
    if (row >= list.values.getSize())
        return;
    wxString text = m_txtScore->GetValue();
    // An emptied box counts as a score of 0 and shows "0" in the grid, while the box itself stays
    // empty for further typing.
    if (text.empty())
        text = "0";
    list.values.access(row) = wxGetAsDouble(text, 0);
    m_lstScr->setDataIndex(row, 1, text);
    m_lstScr->repaint();
}

void WinSelPanelScoring::btnScrAdd(wxCommandEvent&)
{
    if (m_category < 0)
        return;
    score& list = m_scores.access(m_category);
    // The lists grow before the grid row is activated, because lstScrChanged() ignores a row that
    // has no entry in rules. With two rules present, the new entry has index 2 and priority "3".
    list.rules.append(wxString());
    list.values.append(0);
    addGridRow("0");
    m_lstScr->repaint();
    m_lstScr->setActiveRow(m_lstScr->getRowCount() - 1, true);
    enableEditor(true);
    m_txtScore->ChangeValue("0");
}

void WinSelPanelScoring::btnScrRem(wxCommandEvent&)
{
    const int row = m_lstScr->getActiveRow();
    if (row < 0 || m_category < 0) {
        vlxBell();
        return;
    }
    if (winsel::box(this, "Remove this scoring rule?", "Confirm Removal", wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    const int count = m_lstScr->getRowCount();
    // The row below moves up into the gap, so the same index stays active; the last row has none
    // below and passes to its predecessor. Of three rows, removing index 0 activates 0, and
    // removing index 2 activates 1. For a single row this gives -1, which is not used.
    const int next = row == count - 1 ? count - 2 : row;
    // Deactivated before anything is removed. Otherwise the save on leaving the row could write
    // the deleted rule over the one that has moved into its place.
    m_lstScr->setActiveRow(-1);
    m_lstScr->removeRowIndex(row);
    score& list = m_scores.access(m_category);
    list.rules.remove(row);
    list.values.remove(row);
    renumber();
    m_lstScr->repaint();
    if (m_lstScr->getRowCount() > 0) {
        m_lstScr->setActiveRow(next, true);
    } else {
        m_ctrlRules->clear();
        enableEditor(false);
    }
}

void WinSelPanelScoring::moveRow(int from, int to)
{
    // Brings the editor's content into the entry at from before the entries are exchanged.
    saveScore();
    score& list = m_scores.access(m_category);
    // Just the score texts are exchanged; the priorities in column 0 belong to the positions and
    // stay.
    const wxString text = m_lstScr->getDataIndex(from, 1);
    m_lstScr->setDataIndex(from, 1, m_lstScr->getDataIndex(to, 1));
    m_lstScr->setDataIndex(to, 1, text);
    std::swap(list.rules.access(from), list.rules.access(to));
    std::swap(list.values.access(from), list.values.access(to));
    // The editor already shows the moved rule, so no save or reload may happen here. Moving from 2
    // to 1, a save on leaving row 2 would write the moved rule over the one that has just been put
    // there.
    m_ignoreRowChange = true;
    m_lstScr->setActiveRow(to, true);
    m_ignoreRowChange = false;
    m_lstScr->repaint();
}

void WinSelPanelScoring::btnScrMoveUp(wxCommandEvent&)
{
    const int row = m_lstScr->getActiveRow();
    if (row >= 1 && m_category >= 0)
        moveRow(row, row - 1);
}

void WinSelPanelScoring::btnScrMoveDown(wxCommandEvent&)
{
    const int row = m_lstScr->getActiveRow();
    if (row >= 0 && row < m_lstScr->getRowCount() - 1 && m_category >= 0)
        moveRow(row, row + 1);
}

void WinSelPanelScoring::radNone(wxCommandEvent&)
{
    enableCustom(false);
}

void WinSelPanelScoring::radDflt(wxCommandEvent&)
{
    enableCustom(false);
}

void WinSelPanelScoring::radCust(wxCommandEvent&)
{
    enableCustom(true);
    // enableCustom() has just enabled the editor as well, which is wrong for an empty list.
    if (m_lstScr->getRowCount() == 0)
        enableEditor(false);
}

void WinSelPanelScoring::save()
{
    // Comes first for two reasons: it takes over the row still being edited, and it builds the
    // page if needed, so the radio buttons read below exist.
    saveScore();
    if (m_radDflt->GetValue())
        WindowSelectionOptions::scoring(WindowSelectionOptions::scoring_builtin);
    else if (m_radCust->GetValue())
        WindowSelectionOptions::scoring(WindowSelectionOptions::scoring_custom);
    else
        WindowSelectionOptions::scoring(WindowSelectionOptions::scoring_none);
    // The lists are stored in each of the modes, so custom rules survive a switch to built-in or
    // no scoring.
    const Array<wxString>& categories = selection::scoreCategories();
    for (int i = 0; i < categories.getSize() && i < m_scores.getSize(); ++i)
        WindowSelectionOptions::setScoreRules(categories.access(i), m_scores.access(i).rules.copy(),
                                              m_scores.access(i).values.copy());
}

// Writes the page's working lists, including edits not yet stored by save(). The scoring mode is
// not part of the file.
void WinSelPanelScoring::btnExport(wxCommandEvent&)
{
    saveScore();
    wxString path;
    if (!FileChooser::inst()->chooseSaveFile(this, "Choose File to Save", Options::getDirectory(),
                                             "SeatwiseScoring.vl3sws", fileWildcard, path))
        return;
    std::vector<selection::score_list> lists;
    // The braces fill the entry by position: values first, then rules.
    for (int i = 0; i < m_scores.getSize(); ++i)
        lists.push_back({m_scores.access(i).values, m_scores.access(i).rules});
    wxString error;
    if (!vlxReplaceFile(path, selection::scoreRuleFileText(lists), error))
        winsel::box(this, "The score rules could not be written to " + vlxMessageEscape(path) + ": " +
                              vlxMessageEscape(error),
                    "Error Exporting!", wxOK | wxICON_ERROR);
}

void WinSelPanelScoring::btnImport(wxCommandEvent&)
{
    wxString path;
    if (!FileChooser::inst()->chooseFile(this, "Choose File to Import", Options::getDirectory(), wxEmptyString,
                                         fileWildcard, path))
        return;
    if (winsel::box(this,
                    "Importing Seatwise scoring rules will overwrite the current rules and they cannot be "
                    "recovered.\n\nAre you sure you want to import these rules?",
                    "Import Rules?", wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    wxBusyCursor busy;
    // The file is checked before anything is replaced: a file that cannot be
    // read, or is far larger than any score-rule file, leaves the rules as
    // they are.
    const wxFileName file(path);
    if (!file.FileExists() || !file.IsFileReadable()) {
        winsel::box(this, "The file " + vlxMessageEscape(path) + " cannot be read.", "Error Importing!",
                    wxOK | wxICON_ERROR);
        return;
    }
    // Tested before the file is read into memory.
    if (file.GetSize() > wxULongLong(selection::scoreRuleFileLimit)) {
        winsel::box(this, "The file " + vlxMessageEscape(path) + " is too large to be a score rule file.",
                    "Error Importing!", wxOK | wxICON_ERROR);
        return;
    }
    const std::vector<selection::score_list> lists = selection::readScoreRuleFile(wxReadFile(path));
    m_lstScr->setActiveRow(-1);
    m_lstScr->clear();
    m_ctrlRules->clear();
    // With no category set, showCategory() skips its saveScore() call and cannot write old editor
    // content into the imported lists.
    m_category = -1;
    // Categories are matched by position. A file with fewer lists leaves the remaining categories
    // as they were, and extra lists are ignored. The options do not change until save() is called.
    for (int i = 0; i < m_scores.getSize() && i < static_cast<int>(lists.size()); ++i) {
        m_scores.access(i).values = lists[i].values;
        m_scores.access(i).rules = lists[i].rules;
    }
    showCategory();
    winsel::box(this, "Seatwise scoring rules successfully imported.", "Import Successful",
                wxOK | wxICON_INFORMATION);
}
