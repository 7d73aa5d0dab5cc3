#include "Gui/Stats/WindowStatsTabReportsDialogs.h"

#include "Query/Filter.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/StatsViewServices.h"
#include "Gui/Stats/WDSHelperExpr.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Stats/WindowStatsTabReports.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

// The page bits of the expression editors here: columns and statistics.
const int kInsertColumnsAndStats = 36;

int box(wxWindow* parent, const wxString& message, const wxString& caption, int style, bool optOut = false)
{
    return wxMessageBoxVL3(message, caption, style, parent, optOut, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// A modal result without a modal loop (tests show the dialogs through a
// hook) is kept as the return code.
void endWith(wxDialog* dialog, int code)
{
    dialog->SetReturnCode(code);
    if (dialog->IsModal())
        dialog->EndModal(code);
}

ReportCtrl* newList(wxWindow* parent, const wxString& name)
{
    ReportCtrl* list = new ReportCtrl(parent, name, -1);
    list->drawGridLines(false);
    list->allowRowHighlight(true);
    return list;
}

wxBitmapButton* squareButton(wxWindow* parent, int id, const wxString& icon, const wxString& tip, int side)
{
    wxBitmapButton* button = new wxBitmapButton(
        parent, id, BitmapManager::inst()->getBitmap(Options::getDirectory() + "/Data/Images/Icons/" + icon, 0));
    button->SetToolTip(tip);
    if (side > 0) {
        button->SetMinSize(wxSize(side, side));
        button->SetMaxSize(wxSize(side, side));
    }
    return button;
}

// Waits, handling events, until the window is gone or the program is
// quitting; every other window stays disabled meanwhile.
// A row of the leading window (when given), a stretching space, OK and
// Cancel.
wxSizer* okCancelRow(wxWindow* parent, wxWindow* leading)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    if (leading)
        row->Add(leading);
    row->AddStretchSpacer();
    row->Add(new wxButton(parent, wxID_OK, "&OK"), 0, wxLEFT, 3);
    row->Add(new wxButton(parent, wxID_CANCEL, "&Cancel"), 0, wxLEFT, 3);
    return row;
}

// The initial size, grown to what the controls need.
void initialSize(wxDialog* dialog, int width, int height)
{
    const wxSize best = dialog->GetBestSize();
    dialog->SetSize(std::max(width, best.x), std::max(height, best.y));
    dialog->Centre(wxBOTH);
}

void waitUntilClosed(wxWindow* window)
{
    wxWeakRef<wxWindow> alive(window);
    wxWindowDisabler others(window);
    while (alive) {
        WindowMain* main = WindowMain::get();
        if (!wxTheApp || (main && (main->isAborted() || main->IsBeingDeleted())))
            break;
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Filters
// ---------------------------------------------------------------------------

EditFilters::EditFilters(WindowStatsTabReports* builder)
    : WindowDialog(builder, "Edit Report Filter", true, true, false, true, false, false)
{
    m_section = builder->section();
    m_game = builder->game();
    m_filters = builder->filters().copy();
    m_filterSimple = builder->filterSimple();
    m_index = -1;

    m_lstFilters = newList(this, "Report Filters");
    m_lstFilters->addColumn("Filters", wxEmptyString, 380, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    m_expr = new WDSHelperExpr(this, "Filter Expression:", wxEmptyString, this, &EditFilters::validateFilter,
                               kInsertColumnsAndStats);
    m_expr->setSection(m_section);
    m_chkActivePlayer = new wxCheckBox(this, -1, "&Filter on Active Player");
    m_btnSimple = new wxButton(this, ID_SIMPLE, "&Simple Filters");
    if (!m_filterSimple.empty())
        showSimple(true);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_lstFilters, 1, wxEXPAND | wxALL, 5);
    sizer->Add(m_expr, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    wxBoxSizer* editRow = new wxBoxSizer(wxHORIZONTAL);
    editRow->Add(m_chkActivePlayer, 0, wxALIGN_CENTER_VERTICAL);
    editRow->AddStretchSpacer();
    editRow->Add(new wxButton(this, ID_NEW, "&New"), 0, wxLEFT, 3);
    editRow->Add(new wxButton(this, ID_SAVE, "&Save"), 0, wxLEFT, 3);
    editRow->Add(new wxButton(this, ID_REMOVE, "&Remove"), 0, wxLEFT, 3);
    sizer->Add(editRow, 0, wxEXPAND | wxALL, 5);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(okCancelRow(this, m_btnSimple), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    initialSize(this, 450, 350);

    Bind(wxEVT_BUTTON, &EditFilters::btnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &EditFilters::btnNew, this, ID_NEW);
    Bind(wxEVT_BUTTON, &EditFilters::btnSave, this, ID_SAVE);
    Bind(wxEVT_BUTTON, &EditFilters::btnRemove, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &EditFilters::btnSimple, this, ID_SIMPLE);
    Bind(wxEVT_LIST_ITEM_SELECTED, &EditFilters::lstChanged, this);

    m_chkActivePlayer->SetValue(builder->activePlayer());
    refresh();
}

bool EditFilters::getActivePlayer()
{
    return m_chkActivePlayer->GetValue();
}

void EditFilters::showSimple(bool on)
{
    if (on) {
        m_btnSimple->SetForegroundColour(wxColour(0, 0, 255));
        m_btnSimple->SetLabel("&Simple Filters ON");
    } else {
        m_btnSimple->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        m_btnSimple->SetLabel("&Simple Filters");
    }
}

void EditFilters::refresh()
{
    m_refreshing = true;
    const int selected = m_lstFilters->getActiveRow();
    m_lstFilters->clear();
    for (int i = 0; i < m_filters.getSize(); ++i) {
        m_lstFilters->addRow(i);
        m_lstFilters->setDataIndex(i, 0, m_filters.access(i));
    }
    m_lstFilters->Refresh();
    m_lstFilters->setActiveRow(selected < m_filters.getSize() ? selected : -1, true, false, false);
    m_refreshing = false;
}

bool EditFilters::validateFilter(void* dialog)
{
    return static_cast<EditFilters*>(dialog)->validateFilter(true);
}

bool EditFilters::validateFilter(bool confirm)
{
    const wxString expression = m_expr->getExpression();
    if (expression.empty()) {
        box(this, "You must enter an expression", "Invalid Expression", wxOK | wxICON_ERROR);
        return false;
    }
    if (!StatManager::inst()->validFilter(m_section, expression)) {
        box(this, "Expression is NOT valid!", "Invalid Expression", wxOK | wxICON_ERROR);
        return false;
    }
    if (confirm)
        box(this, "Expression is valid!", "Valid Expression", wxOK | wxICON_INFORMATION);
    return true;
}

bool EditFilters::save()
{
    if (!validateFilter(false))
        return false;
    if (m_index < 0) {
        m_index = m_lstFilters->getRowCount();
        m_lstFilters->addRow(m_index);
        m_filters.append(wxString());
    }
    m_filters.access(m_index) = m_expr->getExpression();
    m_lstFilters->setDataIndex(m_index, 0, m_expr->getExpression());
    m_lstFilters->Refresh();
    return true;
}

bool EditFilters::checkSave()
{
    const wxString expression = m_expr->getExpression();
    if (expression.empty())
        return true;
    if (m_index >= 0 && m_index < m_filters.getSize() && expression == m_filters.access(m_index))
        return true;
    const int answer = box(this, "Would you like to save the changes to the current filter?", "Save Changes?",
                           wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxYES)
        return save();
    return answer == wxNO;
}

bool EditFilters::canClose(wxString&, wxString&)
{
    return checkSave();
}

void EditFilters::btnOK(wxCommandEvent&)
{
    endWith(this, wxID_OK);
}

void EditFilters::lstChanged(wxListEvent&)
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const int row = m_lstFilters->getActiveRow();
    if (checkSave() && row >= 0 && row < m_filters.getSize()) {
        m_index = row;
        m_expr->setExpression(m_filters.access(row));
    } else {
        m_lstFilters->setActiveRow(m_index, true, false, false);
    }
    m_refreshing = false;
}

void EditFilters::btnNew(wxCommandEvent&)
{
    if (!checkSave())
        return;
    m_index = -1;
    m_refreshing = true;
    m_lstFilters->setActiveRow(-1, false, false, false);
    m_refreshing = false;
    m_expr->setExpression(wxEmptyString);
}

void EditFilters::btnSave(wxCommandEvent&)
{
    save();
}

void EditFilters::btnRemove(wxCommandEvent&)
{
    const int row = m_lstFilters->getActiveRow();
    if (row < 0 || row >= m_filters.getSize()) {
        vlxBell();
        return;
    }
    if (box(this, "Are you sure you want to remove the current filter?", "Remove Filter?",
            wxYES_NO | wxICON_QUESTION) == wxNO)
        return;
    m_filters.remove(row);
    m_expr->setExpression(wxEmptyString);
    m_index = -1;
    m_refreshing = true;
    m_lstFilters->setActiveRow(-1, false, false, false);
    m_refreshing = false;
    refresh();
    m_expr->getTextCtrl()->SetFocus();
}

void EditFilters::btnSimple(wxCommandEvent&)
{
    if (!checkSave())
        return;
    Filter filter;
    filter.load(m_filterSimple);
    const wxString kind = m_section.Contains("Tournament") ? "Tournament" : "Cash";
    wxWindow* dialog =
        StatsViewServices::get()->hoWindowDialogFiltersDisplayFor(filter, m_game, kind, wxEmptyString);
    if (!dialog)
        return;
    // The filter dialog is modeless and destroys itself when closed: wait
    // for it with the rest of the program disabled.
    waitUntilClosed(dialog);

    if (!filter.getFilterList(false).empty()) {
        m_filterSimple = filter.save();
        showSimple(true);
        Layout();
        box(this,
            "The simple filters will override any active filters you have set in the application.  Keep this in "
            "mind as it may cause unexpected results when running the report.",
            "Word of Caution", wxOK | wxICON_INFORMATION, true);
    } else {
        m_filterSimple = wxEmptyString;
        showSimple(false);
        Layout();
    }
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

EditSorting::EditSorting(WindowStatsTabReports* builder)
    : WindowDialog(builder, "Edit Report Sorting", true, true, false, true, false, false)
{
    m_available = builder->getReportStats();

    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    wxWindow* box = group->GetStaticBox();
    m_lstAvailable = newList(box, "Available Stats");
    m_lstAvailable->addColumn("Available Stats", wxEmptyString, 150, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_LEFT);
    m_lstSort = newList(box, "Sort Stats");
    m_lstSort->addColumn("Statistic", wxEmptyString, 150, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_LEFT);
    m_lstSort->addColumn("Sort Method", wxEmptyString, 100, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_LEFT);

    wxBitmapButton* add = squareButton(box, ID_ADD, "add.png", "Add stat to sort list", 0);
    const int side = std::max(8, add->GetDefaultSize().GetHeight() - 4);
    add->SetMinSize(wxSize(side, side));
    add->SetMaxSize(wxSize(side, side));
    wxBitmapButton* rem = squareButton(box, ID_REM, "cross.png", "Remove stat from sort list", side);
    wxBitmapButton* up = squareButton(box, ID_UP, "arrow_up.png", "Move stat up sort list", side);
    wxBitmapButton* down = squareButton(box, ID_DOWN, "arrow_down.png", "Move stat down sort list", side);

    group->Add(m_lstAvailable, 2, wxEXPAND | wxALL, 3);
    wxBoxSizer* addRem = new wxBoxSizer(wxVERTICAL);
    addRem->AddStretchSpacer();
    addRem->Add(add, 0, wxBOTTOM, 3);
    addRem->Add(rem);
    addRem->AddStretchSpacer();
    group->Add(addRem, 0, wxEXPAND | wxALL, 3);
    wxBoxSizer* sortColumn = new wxBoxSizer(wxVERTICAL);
    sortColumn->Add(m_lstSort, 1, wxEXPAND);
    wxBoxSizer* moveRow = new wxBoxSizer(wxHORIZONTAL);
    moveRow->Add(up, 0, wxRIGHT, 3);
    moveRow->Add(down);
    moveRow->AddStretchSpacer();
    moveRow->Add(new wxStaticText(box, -1, "Double-click to change sort method"), 0, wxALIGN_CENTER_VERTICAL);
    sortColumn->Add(moveRow, 0, wxEXPAND | wxTOP, 3);
    group->Add(sortColumn, 3, wxEXPAND | wxALL, 3);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(group, 1, wxEXPAND | wxALL, 5);
    sizer->Add(okCancelRow(this, nullptr), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    initialSize(this, 550, 350);

    Bind(wxEVT_BUTTON, &EditSorting::btnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &EditSorting::btnAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &EditSorting::btnRem, this, ID_REM);
    Bind(wxEVT_BUTTON, &EditSorting::btnMvUp, this, ID_UP);
    Bind(wxEVT_BUTTON, &EditSorting::btnMvDn, this, ID_DOWN);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &EditSorting::lstActivate, this);

    const Array<StatManager::st_orderby>& orderBy = builder->orderBy();
    for (int i = 0; i < orderBy.getSize(); ++i) {
        m_sortStats.append(orderBy.access(i).stat);
        m_ascending.append(orderBy.access(i).method == "asc");
    }
    refresh();
}

Array<StatManager::st_orderby> EditSorting::getOrderBy()
{
    Array<StatManager::st_orderby> orderBy;
    for (int i = 0; i < m_sortStats.getSize(); ++i) {
        StatManager::st_orderby entry;
        entry.stat = m_sortStats.access(i);
        entry.method = m_ascending.access(i) ? "asc" : "dsc";
        orderBy.append(entry);
    }
    return orderBy;
}

void EditSorting::refresh()
{
    m_lstAvailable->Freeze();
    m_lstSort->Freeze();
    const int availableRow = m_lstAvailable->getActiveRow();
    const wxString availableName = availableRow >= 0 ? m_lstAvailable->getDataIndex(availableRow, 0) : wxString();
    Array<wxString> remaining = m_available.copy();
    for (int s = 0; s < m_sortStats.getSize(); ++s)
        for (int i = 0; i < remaining.getSize(); ++i)
            if (remaining.access(i) == m_sortStats.access(s)) {
                remaining.remove(i);
                break;
            }
    m_lstAvailable->clear();
    m_lstAvailable->setActiveRow(-1, false, false, false);
    int select = -1;
    for (int i = 0; i < remaining.getSize(); ++i) {
        m_lstAvailable->addRow(i);
        m_lstAvailable->setDataIndex(i, 0, remaining.access(i));
        if (!availableName.empty() && remaining.access(i) == availableName)
            select = i;
    }
    if (select >= 0)
        m_lstAvailable->setActiveRow(select, true, false, false);

    const int sortRow = m_lstSort->getActiveRow();
    const wxString sortName = sortRow >= 0 ? m_lstSort->getDataIndex(sortRow, 0) : wxString();
    m_lstSort->clear();
    m_lstSort->setActiveRow(-1, false, false, false);
    select = -1;
    for (int i = 0; i < m_sortStats.getSize(); ++i) {
        m_lstSort->addRow(i);
        m_lstSort->setDataIndex(i, 0, m_sortStats.access(i));
        m_lstSort->setDataIndex(i, 1, m_ascending.access(i) ? "Ascending" : "Descending");
        if (!sortName.empty() && m_sortStats.access(i) == sortName)
            select = i;
    }
    if (select >= 0)
        m_lstSort->setActiveRow(select, true, false, false);
    m_lstAvailable->Thaw();
    m_lstSort->Thaw();
    m_lstAvailable->Refresh();
    m_lstSort->Refresh();
}

void EditSorting::btnOK(wxCommandEvent&)
{
    endWith(this, wxID_OK);
}

void EditSorting::btnAdd(wxCommandEvent&)
{
    const int row = m_lstAvailable->getActiveRow();
    if (row < 0 || row >= m_lstAvailable->getRowCount()) {
        vlxBell();
        return;
    }
    m_sortStats.append(m_lstAvailable->getDataIndex(row, 0));
    m_ascending.append(true);
    refresh();
}

void EditSorting::btnRem(wxCommandEvent&)
{
    const int row = m_lstSort->getActiveRow();
    if (row < 0 || row >= m_sortStats.getSize()) {
        vlxBell();
        return;
    }
    m_sortStats.remove(row);
    m_ascending.remove(row);
    refresh();
}

void EditSorting::swapWith(int by)
{
    const int row = m_lstSort->getActiveRow();
    const int to = row + by;
    if (row < 0 || row >= m_sortStats.getSize() || to < 0 || to >= m_sortStats.getSize()) {
        vlxBell();
        return;
    }
    std::swap(m_sortStats.access(row), m_sortStats.access(to));
    const bool ascending = m_ascending.access(row);
    m_ascending.access(row) = m_ascending.access(to);
    m_ascending.access(to) = ascending;
    refresh();
}

void EditSorting::btnMvUp(wxCommandEvent&)
{
    swapWith(-1);
}

void EditSorting::btnMvDn(wxCommandEvent&)
{
    swapWith(1);
}

void EditSorting::lstActivate(wxListEvent& event)
{
    wxCommandEvent none;
    if (event.GetEventObject() == m_lstAvailable) {
        btnAdd(none);
        return;
    }
    if (event.GetEventObject() != m_lstSort)
        return;
    const int row = m_lstSort->getActiveRow();
    if (row < 0 || row >= m_sortStats.getSize()) {
        vlxBell();
        return;
    }
    m_ascending.access(row) = !m_ascending.access(row);
    refresh();
}

// ---------------------------------------------------------------------------
// Advanced options
// ---------------------------------------------------------------------------

EditAdvanced::EditAdvanced(WindowStatsTabReports* builder)
    : WindowDialog(builder, "Edit Report Advanced Options", true, true, false, true, false, false)
{
    m_section = builder->section();
    m_overrides = builder->overrides().copy();

    wxStaticBoxSizer* outer = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    wxWindow* outerBox = outer->GetStaticBox();
    m_chkSummary = new wxCheckBox(outerBox, -1, "Has Summary");
    m_chkSummary->SetValue(builder->summary());
    outer->Add(m_chkSummary, 0, wxALL, 3);
    wxStaticBoxSizer* colour = new wxStaticBoxSizer(wxVERTICAL, outerBox, "Row Color Expression");
    wxWindow* colourBox = colour->GetStaticBox();
    m_expr = new WDSHelperExpr(colourBox, "Row Color Expression:", wxEmptyString, this,
                               &EditAdvanced::validateRowColorExpr, kInsertColumnsAndStats);
    m_expr->setSection(m_section);
    colour->Add(m_expr, 1, wxEXPAND | wxALL, 3);
    colour->Add(new wxStaticText(colourBox, -1,
                                 "Result must end in a call of rgb(r,g,b):\n"
                                 "if(amt_won>=0,rgb(225,255,255), rgb(255,225,225))"),
                0, wxALL, 3);
    outer->Add(colour, 1, wxEXPAND | wxALL, 3);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(outer, 1, wxEXPAND | wxALL, 5);
    sizer->Add(okCancelRow(this, nullptr), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    initialSize(this, 300, 100);

    for (int i = m_overrides.getSize() - 1; i >= 0; --i)
        if (m_overrides.access(i).key == "row_color") {
            m_expr->setExpression(m_overrides.access(i).value);
            break;
        }
    Bind(wxEVT_BUTTON, &EditAdvanced::btnOK, this, wxID_OK);
}

bool EditAdvanced::getSummary()
{
    return m_chkSummary->GetValue();
}

bool EditAdvanced::validateRowColorExpr(void* dialog)
{
    return static_cast<EditAdvanced*>(dialog)->validateRowColorExpr(true);
}

bool EditAdvanced::validateRowColorExpr(bool confirm)
{
    const wxString expression = m_expr->getExpression();
    if (!expression.empty()) {
        wxString failure, reason;
        StatManager* stats = StatManager::inst();
        if (!stats->validVariableExpr(m_section, expression, &reason, true))
            failure = StatManager::withReason("Row Color expression is NOT valid!", reason);
        else if (!stats->variableExprReturns(m_section, expression, QE_Token::type_string))
            failure = "Color Condition expression must evaluate to a string!";
        if (!failure.empty()) {
            box(this, failure, "Invalid Expression", wxOK | wxICON_ERROR);
            return false;
        }
    }
    if (confirm)
        box(this, "Expression is valid!", "Valid Expression", wxOK | wxICON_INFORMATION);
    return true;
}

void EditAdvanced::btnOK(wxCommandEvent&)
{
    if (!validateRowColorExpr(false))
        return;
    const wxString expression = m_expr->getExpression();
    bool found = false;
    for (int i = 0; i < m_overrides.getSize() && !found; ++i)
        if (m_overrides.access(i).key == "row_color") {
            m_overrides.access(i).value = expression;
            found = true;
        }
    if (!found && !expression.empty()) {
        StatManager::st_override entry;
        entry.key = "row_color";
        entry.value = expression;
        m_overrides.append(entry);
    }
    endWith(this, wxID_OK);
}
