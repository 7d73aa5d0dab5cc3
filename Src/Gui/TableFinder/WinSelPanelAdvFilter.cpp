/*
 * Shows an ordered list of table filters above an editor for the selected one, and keeps both in
 * step with a working array, m_filters. A row's index in the list is also its index in that array,
 * so adding, removing and moving must change both together. Value type, action and colour go into
 * the array as soon as they are changed. Rule edits stay in the rule editor until
 * lstFilterChanging() collects them, which happens when the active row changes, before a move and
 * at the start of save(). The controls exist only after build(), which the first focus or the
 * first collection of rules triggers.
 */
#include "Gui/TableFinder/WinSelPanelAdvFilter.h"

#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/CtrlStatRules.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/TableFinder/WinSelPageSupport.h"
#include "TableFinder/SelectionRuleFile.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The index of a label is the numeric value of its filter type and also its position in the value
// type box; selections are cast straight to the enum. Index 3, for example, is ">= 3 Players
// With". A change in order or number must match the enum and the 0 to 9 check in
// lstSetFilterType().
const char* const typeLabels[] = {"Table Average",      ">= 1 Player With",  ">= 2 Players With", ">= 3 Players With",
                                  ">= 4 Players With",  ">= 5 Players With", ">= 6 Players With", ">= 7 Players With",
                                  ">= 8 Players With",  ">= 9 Players With"};
// These texts are data as well as labels: the Results cell and the action box share them, and
// comparing the box's value with colorRow decides the action. Hide Row must stay the box's first
// entry, because several methods select it as index 0.
const wxString hideRow = "Hide Row";
const wxString colorRow = "Color Row";

// The order must follow the addColumn() calls in build().
enum
{
    COL_PRIORITY = 0,
    COL_TYPE = 1,
    COL_RULES = 2,
    COL_RESULTS = 3
};

} // namespace

// Creates no controls, so the control pointers stay null until build() has run.
WinSelPanelAdvFilter::WinSelPanelAdvFilter(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    Bind(wxEVT_SET_FOCUS, &WinSelPanelAdvFilter::focus, this);
}

void WinSelPanelAdvFilter::focus(wxFocusEvent& event)
{
    // Lets the normal focus handling go on after this handler.
    event.Skip();
    build();
}

void WinSelPanelAdvFilter::build()
{
    if (m_initialized)
        return;
    // Set before any work is done, so that a nested call, from a focus event or from
    // lstFilterChanging(), returns at once instead of creating the controls twice.
    m_initialized = true;
    winsel::PageBuilding building(this);

    auto* filtersBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Filters"), wxHORIZONTAL);
    m_lstFilter = new ReportCtrl(this, "SW:AdvFilters", -1);
    // The columns are added without sorting; the handlers use a row index directly as an index
    // into m_filters, so the rows must stay in filter order.
    m_lstFilter->addColumn("Priority", "The order the filters are checked", 50, SORT_TYPE_NONE, ALIGN_RIGHT,
                           ALIGN_CENTER);
    m_lstFilter->addColumn("Value Type", "Determines how to apply the rules", 160, SORT_TYPE_NONE, ALIGN_LEFT,
                           ALIGN_CENTER);
    m_lstFilter->addColumn("Rules", "Number of rules in this filter", 50, SORT_TYPE_NONE, ALIGN_RIGHT, ALIGN_CENTER);
    m_lstFilter->addColumn("Results", "What happens if a table meets the filter criteria", 130, SORT_TYPE_NONE,
                           ALIGN_LEFT, ALIGN_CENTER);
    m_lstFilter->allowRowHighlight(true);
    m_slots += m_lstFilter->sigRowChanging.connect(this, &WinSelPanelAdvFilter::lstFilterChanging);
    m_slots += m_lstFilter->sigRowChanged.connect(this, &WinSelPanelAdvFilter::lstFilterChanged);

    wxBitmapButton* add = winsel::iconButton(this, ID_ADD, "sml_add.png", "sml_add_disabled.png");
    wxBitmapButton* remove = winsel::iconButton(this, ID_REMOVE, "sml_del.png", "sml_del_disabled.png");
    wxBitmapButton* up = winsel::iconButton(this, ID_UP, "arrow_up.png", wxEmptyString);
    wxBitmapButton* down = winsel::iconButton(this, ID_DOWN, "arrow_down.png", wxEmptyString);

    auto* typeLabel = new wxStaticText(this, wxID_ANY, "Use Value of:");
    m_cmbValueType = new wxComboBox(this, ID_VALUE_TYPE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    // Appended in array order, which makes the selection index equal to the filter type.
    for (const char* label : typeLabels)
        m_cmbValueType->Append(label);
    m_cmbValueType->SetSelection(0);
    auto* actionLabel = new wxStaticText(this, wxID_ANY, "Resulting Action:");
    m_cmbResultAct = new wxComboBox(this, ID_RESULT_ACT, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    m_cmbResultAct->Append(hideRow);
    m_cmbResultAct->Append(colorRow);
    m_cmbResultAct->SetSelection(0);
    m_clrColor = new CtrlColor(this, wxID_ANY, -1);
    // Matches the initial Hide Row selection; a colour has a meaning only with Color Row.
    m_clrColor->Disable();
    m_slots += m_clrColor->sigColorChanged.connect(this, &WinSelPanelAdvFilter::clrChanged);

    m_ctrlRules = new CtrlStatRules(this, wxID_ANY);
    m_ctrlRules->getRulesReport()->setColumnWidth(0, 160);
    m_ctrlRules->getRulesReport()->setColumnWidth(1, 100);
    m_ctrlRules->getRulesReport()->setColumnWidth(2, 130);
    m_ctrlRules->addStat(" SW: Stack", "SW: Stack", "Seatwise reported stack size");
    m_ctrlRules->addStat(" SW: Stack in BBs", "SW: Stack in BBs", "Seatwise reported stack size in BBs");
    m_ctrlRules->addStat(" SW: Score", "SW: Score", "Seatwise calculated player score");
    m_ctrlRules->addStat(" SW: Buddies", "SW: Buddies", "Buddies seated at the table");
    m_ctrlRules->addStat(" SW: Tables", "SW: Tables", "Number of tables players are on");
    m_slots += m_ctrlRules->sigRuleUpdated.connect(this, &WinSelPanelAdvFilter::ruleUpdated);

    // These controls, labels included, are enabled and disabled together, depending on whether a
    // filter is selected.
    for (wxWindow* control : std::initializer_list<wxWindow*>{typeLabel, m_cmbValueType, actionLabel,
                                                                m_cmbResultAct, m_clrColor, m_ctrlRules})
        m_ruleControls.append(control);

    Array<WindowSelectionOptions::filter_typ_e> types;
    Array<Array<wxString>> rules;
    Array<WindowSelectionOptions::filter_act_e> actions;
    Array<long> colors;
    WindowSelectionOptions::getFilters(types, rules, actions, colors);
    // The stored filters come as parallel arrays, and the types decide how many there are. Entries
    // missing from a shorter array get defaults: no rules, hide, colour -1. With three types and
    // two actions, the third filter hides its row.
    for (int i = 0; i < types.getSize(); ++i) {
        filter f;
        f.type = types.access(i);
        f.rules = i < rules.getSize() ? rules.access(i).copy() : Array<wxString>();
        f.action = i < actions.getSize() ? actions.access(i) : WindowSelectionOptions::filter_hide;
        f.color = i < colors.getSize() ? colors.access(i) : -1;
        m_filters.append(f);
    }
    // The -1 asks for the list to be filled from m_filters and leaves the rule controls disabled.
    // It has to follow the loop above and the filling of m_ruleControls, as it reads both.
    lstFilterChanged(-1);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(add, 0, wxEXPAND | wxALL, 1);
    buttons->Add(remove, 0, wxEXPAND | wxALL, 1);
    buttons->AddStretchSpacer();
    buttons->Add(up, 0, wxEXPAND | wxALL, 1);
    buttons->Add(down, 0, wxEXPAND | wxALL, 1);
    filtersBox->Add(m_lstFilter, 1, wxEXPAND | wxALL, 3);
    filtersBox->Add(buttons, 0, wxEXPAND | wxALL, 1);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(typeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_cmbValueType, 3, wxEXPAND | wxALL, 3);
    row->Add(actionLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_cmbResultAct, 2, wxEXPAND | wxALL, 3);
    row->Add(m_clrColor, 0, wxEXPAND | wxALL, 3);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(filtersBox, 3, wxEXPAND | wxALL, 5);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    column->Add(m_ctrlRules, 5, wxEXPAND | wxALL, 2);
    SetSizer(column);
    Layout();

    Bind(wxEVT_COMBOBOX, &WinSelPanelAdvFilter::cmbValueType, this, ID_VALUE_TYPE);
    Bind(wxEVT_COMBOBOX, &WinSelPanelAdvFilter::cmbResultAct, this, ID_RESULT_ACT);
    Bind(wxEVT_BUTTON, &WinSelPanelAdvFilter::btnAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &WinSelPanelAdvFilter::btnRem, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &WinSelPanelAdvFilter::btnMoveUp, this, ID_UP);
    Bind(wxEVT_BUTTON, &WinSelPanelAdvFilter::btnMoveDown, this, ID_DOWN);
    // Needed on every way out: the helper has no destructor, so without this call a page it has
    // hidden would stay hidden and its tab would keep the "initializing" title.
    building.done();
}

void WinSelPanelAdvFilter::enableRuleControls(bool enable)
{
    for (int i = 0; i < m_ruleControls.getSize(); ++i)
        m_ruleControls.access(i)->Enable(enable);
}

// A type outside 0 to 9 leaves the cell's text as it was, which is why writeRow() empties the cell
// first.
void WinSelPanelAdvFilter::lstSetFilterType(int row, WindowSelectionOptions::filter_typ_e type)
{
    const int index = static_cast<int>(type);
    if (index >= 0 && index <= 9)
        m_lstFilter->setDataIndex(row, COL_TYPE, typeLabels[index]);
    m_lstFilter->repaint();
}

// The text is set by row index but the background by row ID, so the ID is looked up first. The
// colour is used only for the colouring action; hiding removes the background instead.
void WinSelPanelAdvFilter::lstSetFilterAction(int row, WindowSelectionOptions::filter_act_e action, long colour)
{
    if (row >= 0 && row < m_lstFilter->getRowCount()) {
        const int id = m_lstFilter->getRowID(row);
        if (action == WindowSelectionOptions::filter_hide) {
            m_lstFilter->setDataIndex(row, COL_RESULTS, hideRow);
            m_lstFilter->removeColRowBackground(COL_RESULTS, id);
        } else if (action == WindowSelectionOptions::filter_color) {
            m_lstFilter->setDataIndex(row, COL_RESULTS, colorRow);
            m_lstFilter->setColRowBackground(COL_RESULTS, id, CtrlColor::toColour(colour));
        }
    }
    m_lstFilter->repaint();
}

// Clears the cells before filling them, because the two setters leave a cell untouched for a type
// or action they don't know, and the previous filter's text would remain after a move. Priority is
// not written here: it belongs to the position, not to the filter.
void WinSelPanelAdvFilter::writeRow(int row, const filter& f)
{
    m_lstFilter->setDataIndex(row, COL_TYPE, wxString());
    m_lstFilter->setDataIndex(row, COL_RESULTS, wxString());
    m_lstFilter->removeColRowBackground(COL_RESULTS, m_lstFilter->getRowID(row));
    lstSetFilterType(row, f.type);
    m_lstFilter->setDataIndex(row, COL_RULES, wxString::Format("%d", f.rules.getSize()));
    lstSetFilterAction(row, f.action, f.color);
}

// Row IDs come from a counter that is never set back, so the ID of a removed row is not given out
// again. The priority is the position counted from 1: the row at index 2 shows "3".
void WinSelPanelAdvFilter::appendRow(const filter& f)
{
    m_lstFilter->addRow(m_nextRowId++);
    const int row = m_lstFilter->getRowCount() - 1;
    m_lstFilter->setDataIndex(row, COL_PRIORITY, wxString::Format("%d", row + 1));
    writeRow(row, f);
}

// Loads the filter at the given row into the editing controls, or, for a negative row, appends a
// list row for each entry of m_filters. An index past the end only disables the controls.
void WinSelPanelAdvFilter::lstFilterChanged(int row)
{
    if (m_ignoreRowChange)
        return;
    const int count = m_lstFilter->getRowCount();
    const bool valid = count > 0 && row >= 0 && row < count && row < m_filters.getSize();
    enableRuleControls(valid);
    if (valid) {
        const filter& f = m_filters.access(row);
        // The selection is found through the cell's text, matched with case. If the text is not in
        // the box, the box keeps its former selection.
        const int type = m_cmbValueType->FindString(m_lstFilter->getDataIndex(row, COL_TYPE), true);
        if (type != wxNOT_FOUND)
            m_cmbValueType->SetSelection(type);
        const int action = m_cmbResultAct->FindString(m_lstFilter->getDataIndex(row, COL_RESULTS), true);
        if (action != wxNOT_FOUND)
            m_cmbResultAct->SetSelection(action);
        const bool coloured = m_cmbResultAct->GetValue() == colorRow;
        // Must come after enableRuleControls(), which enables the colour control along with the
        // others, even for a filter that hides.
        m_clrColor->Enable(coloured);
        m_clrColor->setColor(coloured ? f.color : -1);
        m_ctrlRules->clear();
        for (int i = 0; i < f.rules.getSize(); ++i) {
            selection::condition c;
            // A stored rule that cannot be decoded is not put into the editor.
            if (selection::decodeFilterRule(f.rules.access(i), c))
                winsel::addCondition(m_ctrlRules, c);
        }
        return;
    }
    if (row < 0) {
        for (int i = 0; i < m_filters.getSize(); ++i)
            appendRow(m_filters.access(i));
        m_lstFilter->repaint();
    }
}

// Replaces the active filter's rules with the editor's content. It goes by the list's active row,
// not by its argument, so callers may pass any number; without an active row nothing is stored.
void WinSelPanelAdvFilter::lstFilterChanging(int)
{
    // Lets save() work on a page that was never visited: the stored filters are loaded before they
    // are written back.
    build();
    const int row = m_lstFilter->getActiveRow();
    if (m_ignoreRowChange || row < 0 || row >= m_filters.getSize())
        return;
    filter& f = m_filters.access(row);
    Array<wxString> rules;
    for (const selection::condition& c : winsel::editorConditions(m_ctrlRules))
        rules.append(selection::encodeFilterRule(c));
    f.rules = rules;
}

void WinSelPanelAdvFilter::cmbValueType(wxCommandEvent&)
{
    const int row = m_lstFilter->getActiveRow();
    if (row < 0 || row >= m_filters.getSize())
        return;
    m_filters.access(row).type = static_cast<WindowSelectionOptions::filter_typ_e>(m_cmbValueType->GetSelection());
    lstSetFilterType(row, m_filters.access(row).type);
}

// Choosing Color Row opens the colour picker at once. If the colour is still -1 afterwards, the
// box falls back to Hide Row, so the action below is taken from the box's final value and not from
// the user's first choice. The filter's colour itself is written by clrChanged().
void WinSelPanelAdvFilter::cmbResultAct(wxCommandEvent&)
{
    if (m_cmbResultAct->GetValue() != colorRow) {
        m_clrColor->setColor(-1);
        m_clrColor->Disable();
    } else {
        m_clrColor->Enable();
        m_clrColor->launchColorPicker();
        if (m_clrColor->getColor() == -1) {
            m_clrColor->Disable();
            m_cmbResultAct->SetSelection(0);
        }
    }
    const int row = m_lstFilter->getActiveRow();
    if (row < 0 || row >= m_filters.getSize())
        return;
    filter& f = m_filters.access(row);
    f.action = m_cmbResultAct->GetValue() == colorRow ? WindowSelectionOptions::filter_color
                                                      : WindowSelectionOptions::filter_hide;
    lstSetFilterAction(row, f.action, f.color);
}

// Leaves the action alone: for a filter that is still set to hide, the colour is stored but the
// cell goes on showing Hide Row.
void WinSelPanelAdvFilter::clrChanged(long colour)
{
    const int row = m_lstFilter->getActiveRow();
    if (row < 0 || row >= m_filters.getSize())
        return;
    filter& f = m_filters.access(row);
    f.color = colour;
    lstSetFilterAction(row, f.action, f.color);
}

// Updates only the displayed count; the rules themselves reach m_filters through
// lstFilterChanging().
void WinSelPanelAdvFilter::ruleUpdated(int)
{
    const int row = m_lstFilter->getActiveRow();
    if (row < 0 || row >= m_filters.getSize())
        return;
    m_lstFilter->setDataIndex(row, COL_RULES, wxString::Format("%d", m_ctrlRules->getRuleCount()));
    m_lstFilter->repaint();
}

void WinSelPanelAdvFilter::btnAdd(wxCommandEvent&)
{
    filter f;
    // The new filter takes over the value type now shown in the box; no selection (-1) becomes 0.
    f.type = static_cast<WindowSelectionOptions::filter_typ_e>(std::max(m_cmbValueType->GetSelection(), 0));
    m_cmbResultAct->SetSelection(0);
    // The array must grow before the new row is activated, because lstFilterChanged() rejects a
    // row that has no entry in m_filters.
    m_filters.append(f);
    appendRow(f);
    m_lstFilter->repaint();
    m_lstFilter->setActiveRow(m_lstFilter->getRowCount() - 1, true);
}

void WinSelPanelAdvFilter::btnRem(wxCommandEvent&)
{
    const int row = m_lstFilter->getActiveRow();
    if (row < 0 || row >= m_filters.getSize()) {
        vlxBell();
        return;
    }
    if (winsel::box(this, "Remove this filter?", "Confirm Removal", wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    const int count = m_lstFilter->getRowCount();
    // The row that moves up into the gap is selected next, or the one before it when the last was
    // removed. Of three rows, removing index 0 selects 0 and removing index 2 selects 1. For a
    // single row this gives -1, which is not used.
    const int next = row == count - 1 ? row - 1 : row;
    // The editor still holds the removed filter's rules. With no active row, lstFilterChanging()
    // returns early and cannot store them in the filter that takes over this index.
    m_lstFilter->setActiveRow(-1);
    m_lstFilter->removeRowIndex(row);
    m_filters.remove(row);
    if (m_lstFilter->getRowCount() > 0) {
        // Priorities are positions, so the rows after the gap need new numbers.
        for (int i = 0; i < m_lstFilter->getRowCount(); ++i)
            m_lstFilter->setDataIndex(i, COL_PRIORITY, wxString::Format("%d", i + 1));
        m_lstFilter->repaint();
        m_lstFilter->setActiveRow(next, true);
    } else {
        m_lstFilter->repaint();
        m_ctrlRules->clear();
        enableRuleControls(false);
    }
}

// Swaps two filters and keeps the moved one selected. Both indices must be valid, and from must be
// the active row, since the editor's rules are stored there first; otherwise pending edits would
// not travel with their filter.
void WinSelPanelAdvFilter::moveTo(int from, int to)
{
    lstFilterChanging(from);
    std::swap(m_filters.access(from), m_filters.access(to));
    writeRow(from, m_filters.access(from));
    writeRow(to, m_filters.access(to));
    // The editor already shows the moved filter. Ignoring the row change keeps its rules from
    // being stored in the other filter and the controls from being loaded again.
    m_ignoreRowChange = true;
    m_lstFilter->setActiveRow(to, true);
    m_ignoreRowChange = false;
    m_lstFilter->repaint();
}

void WinSelPanelAdvFilter::btnMoveUp(wxCommandEvent&)
{
    const int row = m_lstFilter->getActiveRow();
    if (row >= 1 && row < m_filters.getSize())
        moveTo(row, row - 1);
}

void WinSelPanelAdvFilter::btnMoveDown(wxCommandEvent&)
{
    const int row = m_lstFilter->getActiveRow();
    // The last row cannot move down: with three filters, index 2 fails the test 2 < 2.
    if (row >= 0 && row < m_filters.getSize() - 1)
        moveTo(row, row + 1);
}

void WinSelPanelAdvFilter::save()
{
    // Collects the rules still in the editor; without this, edits to the selected filter's rules
    // would be missing from what is stored.
    lstFilterChanging(-1);
    Array<WindowSelectionOptions::filter_typ_e> types;
    Array<Array<wxString>> rules;
    Array<WindowSelectionOptions::filter_act_e> actions;
    Array<long> colors;
    // Each filter adds one entry to all four arrays, so equal indices belong together, as build()
    // expects when it loads them.
    for (int i = 0; i < m_filters.getSize(); ++i) {
        const filter& f = m_filters.access(i);
        types.append(f.type);
        rules.append(f.rules.copy());
        actions.append(f.action);
        colors.append(f.color);
    }
    WindowSelectionOptions::setFilters(types, rules, actions, colors);
}
