/*
 * Edits a list of rules, each comparing a statistic with one value or a range. The grid is the
 * only store: column 0 holds the identifier, column 1 the operator's text, column 2 the value or
 * "low and high", and the getRule methods parse these texts back. Activating a row copies it into
 * the fields through lstRuleChange, and btnRuleSav writes the fields to the active row, or to a
 * new one if none is active. Changes made with the buttons end in afterChange and then
 * sigRuleUpdated; addRule and clear do not emit it.
 */
#include "Gui/Controls/CtrlStatRules.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/IconButton.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Statistics/StatManager.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

wxIMPLEMENT_DYNAMIC_CLASS(CtrlStatRules, wxPanel);

namespace {

// A position in this table is the operator's number, as operatorText and getRuleOperator use it;
// the texts are also what the grid stores, so a new order or wording changes how rules are read.
const char* const kOperators[] = {">=", ">", "<=", "<", "between"};
const wxString kBetween = "between";
const wxString kSection = "Holdem Cash Player Statistics";

wxString iconPath(const wxString& file)
{
    return Options::getDirectory() + "/Data/Images/Icons/" + file;
}

} // namespace

wxString CtrlStatRules::operatorText(int op)
{
    return op >= 0 && op < 5 ? kOperators[op] : kOperators[0];
}

CtrlStatRules::CtrlStatRules(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* rulesBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Rules"), wxVERTICAL);
    m_rules = new ReportCtrl(this, "Rules", -1);
    m_rules->allowRowHighlight(true);
    m_rules->addColumn("Statistic", "Statistic to Evaluate", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_rules->addColumn("Operator", "Operation to Perform on Statistic", 60, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_rules->addColumn("Value", "Value to Check Against", 90, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_slots += m_rules->sigRowChanging.connect(this, &CtrlStatRules::lstRuleChange);

    auto* selectedBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Selected Rule"), wxHORIZONTAL);
    m_stat = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_READONLY | wxCB_DROPDOWN | wxCB_SORT);
    m_operator = new wxComboBox(this, ID_OPERATOR, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_DROPDOWN);
    const wxTextValidator numeric(wxFILTER_NUMERIC);
    m_value = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, numeric);
    m_valueMax = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, numeric);
    for (wxTextCtrl* field : {m_value, m_valueMax}) {
        const wxSize size = field->GetSize();
        field->SetMinSize(wxSize(size.GetWidth() / 2, size.GetHeight()));
    }

    auto makeButton = [this](int buttonId, const wxString& image, const wxString& disabled, const wxString& tip) {
        const wxBitmap bitmap = BitmapManager::inst()->getBitmap(iconPath(image), 0.0);
        auto* button =
            new wxBitmapButton(this, buttonId, bitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
        const wxBitmap off = BitmapManager::inst()->getBitmap(iconPath(disabled), 0.0);
        if (off.IsOk())
            button->SetBitmapDisabled(off);
        sizeIconButton(button, bitmap);
        button->SetToolTip(tip);
        return button;
    };
    m_btnAdd = makeButton(ID_ADD, "sml_add.png", "sml_add_disabled.png", "Add New Rule");
    m_btnDelete = makeButton(ID_DELETE, "sml_del.png", "sml_del_disabled.png", "Delete This Rule");
    m_btnSave = makeButton(ID_SAVE, "sml_disk.png", "sml_disk_disabled.png", "Save This Rule");

    for (const char* text : kOperators)
        m_operator->Append(text);
    m_operator->SetSelection(0);
    // SetSelection sends no wxEVT_COMBOBOX, so the upper field has to be disabled for the first
    // operator by a direct call.
    operatorChanged();

    StatManager* engine = StatManager::inst();
    Array<wxString> stats = engine->getStats(kSection);
    for (int i = 0; i < stats.getSize(); ++i) {
        const wxString& identifier = stats.access(i);
        // Skipped statistics have no entry in the choice; a rule naming one, added through
        // addRule, still shows in the grid, but activating it leaves the choice as it was.
        if (identifier.StartsWith("_") || engine->hasGroupByColumn(kSection, identifier))
            continue;
        wxString title = engine->getStatTitle(kSection, identifier);
        if (title.empty())
            title = identifier;
        wxString description = engine->getStatDesc(kSection, identifier);
        if (description.empty())
            description = title;
        // The three arrays are parallel: one index stands for one statistic, so they must grow
        // together.
        m_identifiers.append(identifier);
        m_titles.append(title);
        m_descriptions.append(description);
    }
    fillStatChoice();
    m_stat->SetMinSize(wxSize(400, m_stat->GetSize().GetHeight()));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    rulesBox->Add(m_rules, 1, wxEXPAND | wxALL, 3);
    sizer->Add(rulesBox, 1, wxEXPAND | wxALL, 3);
    auto* fields = new wxFlexGridSizer(2, 2, 0);
    fields->AddGrowableCol(1, 1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Statistic:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    fields->Add(m_stat, 1, wxEXPAND | wxALL, 3);
    fields->Add(new wxStaticText(this, wxID_ANY, "Operator:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_operator, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(new wxStaticText(this, wxID_ANY, "Value:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_value, 1, wxALIGN_CENTER_VERTICAL, 0);
    row->Add(new wxStaticText(this, wxID_ANY, "and"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    row->Add(m_valueMax, 1, wxALIGN_CENTER_VERTICAL, 0);
    fields->Add(row, 1, wxEXPAND, 0);
    selectedBox->Add(fields, 1, wxEXPAND, 0);
    selectedBox->Add(10, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxBitmapButton* button : {m_btnAdd, m_btnDelete, m_btnSave})
        buttons->Add(button, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    selectedBox->Add(buttons, 0, wxEXPAND, 0);
    sizer->Add(selectedBox, 0, wxEXPAND | wxALL, 3);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    sizer->Fit(this);

    Bind(wxEVT_BUTTON, &CtrlStatRules::btnRuleAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &CtrlStatRules::btnRuleDel, this, ID_DELETE);
    Bind(wxEVT_BUTTON, &CtrlStatRules::btnRuleSav, this, ID_SAVE);
    Bind(wxEVT_COMBOBOX, &CtrlStatRules::cmbOper, this, ID_OPERATOR);
}

void CtrlStatRules::fillStatChoice()
{
    m_stat->Clear();
    // The box sorts its lines (wxCB_SORT), so a line's position says nothing about the index; each
    // line carries its index as client data, which btnRuleSav reads back.
    for (int i = 0; i < m_identifiers.getSize(); ++i)
        m_stat->Append(m_identifiers.access(i) + " - " + m_descriptions.access(i),
                       reinterpret_cast<void*>(static_cast<intptr_t>(i)));
}

void CtrlStatRules::addStat(wxString identifier, wxString title, wxString description)
{
    // Inserting at 0 shifts the index of each earlier statistic by one, so the client data are
    // stale until fillStatChoice builds the box again.
    m_identifiers.insert(identifier, 0);
    m_titles.insert(title, 0);
    m_descriptions.insert(description, 0);
    fillStatChoice();
    if (m_stat->GetCount() > 0)
        m_stat->SetSelection(0);
}

void CtrlStatRules::addRule(wxString statistic, e_operator op, double value, double valueMax)
{
    // setData addresses a row by id, setDataIndex and getDataIndex by position. Ids count up
    // across addRule and btnRuleSav, and clear() does not start them again.
    const int id = m_nextId++;
    m_rules->addRow(id);
    m_rules->setData(id, 0, statistic);
    m_rules->setData(id, 1, operatorText(op));
    // Values are kept as text with two decimals: 10 and 20.5 become "10.00 and 20.50", and
    // getRuleValue reads back the rounded number.
    m_rules->setData(id, 2,
                     op == OP_BETWEEN ? wxString::Format("%.2f and %.2f", value, valueMax)
                                      : wxString::Format("%.2f", value));
    m_rules->Refresh();
}

void CtrlStatRules::clear()
{
    m_rules->clear();
    m_value->Clear();
    m_valueMax->Clear();
}

bool CtrlStatRules::inRange(int n)
{
    return n >= 0 && n < m_rules->getRowCount();
}

int CtrlStatRules::getRuleCount()
{
    return m_rules->getRowCount();
}

wxString CtrlStatRules::getRuleStatistic(int n)
{
    return inRange(n) ? m_rules->getDataIndex(n, 0) : wxString();
}

int CtrlStatRules::getRuleOperator(int n)
{
    if (!inRange(n))
        return 0;
    const wxString text = m_rules->getDataIndex(n, 1);
    for (int op = 0; op < 5; ++op)
        if (text == kOperators[op])
            return op;
    return 0;
}

double CtrlStatRules::getRuleValue(int n)
{
    if (!inRange(n))
        return 0;
    wxString text = m_rules->getDataIndex(n, 2);
    // In "10.00 and 20.50" the separator is at 5, so Left(5) gives "10.00"; text without it is a
    // single value and is read whole.
    const int at = text.Find(" and ");
    if (at != wxNOT_FOUND)
        text = text.Left(at);
    return wxGetAsDouble(text, 0);
}

double CtrlStatRules::getRuleValueMax(int n)
{
    if (!inRange(n))
        return 0;
    const wxString text = m_rules->getDataIndex(n, 2);
    const int at = text.Find(" and ");
    // A rule with one value has no upper one and answers 0, the same as a range up to 0;
    // getRuleOperator tells them apart.
    if (at == wxNOT_FOUND)
        return 0;
    // The separator is five characters long: found at 5, it puts the upper value at 10, here
    // "20.50".
    return wxGetAsDouble(text.Mid(at + 5), 0);
}

void CtrlStatRules::operatorChanged()
{
    if (m_operator->GetValue() != kBetween) {
        m_valueMax->Disable();
        m_valueMax->Clear();
    } else {
        m_valueMax->Enable();
    }
}

void CtrlStatRules::cmbOper(wxCommandEvent&)
{
    operatorChanged();
}

void CtrlStatRules::lstRuleChange(int index)
{
    // A position outside the list, such as -1 for no row, leaves the fields alone.
    if (!inRange(index))
        return;
    const wxString statistic = m_rules->getDataIndex(index, 0);
    const wxString op = m_rules->getDataIndex(index, 1);
    const wxString text = m_rules->getDataIndex(index, 2);
    const int at = text.Find(" and ");
    const wxString upper = at == wxNOT_FOUND ? wxString() : text.Mid(at + 5);
    const wxString lower = upper.empty() ? text : text.Left(at);
    for (int i = 0; i < m_identifiers.getSize(); ++i)
        if (m_identifiers.access(i) == statistic) {
            // Must build the same text as fillStatChoice, or the box finds no line to select.
            m_stat->SetStringSelection(m_identifiers.access(i) + " - " + m_descriptions.access(i));
            break;
        }
    m_operator->SetStringSelection(op);
    // ChangeValue and SetStringSelection send no events, so operatorChanged is called directly. It
    // comes last because it reads the operator and empties the upper field for all but "between".
    m_value->ChangeValue(lower);
    m_valueMax->ChangeValue(upper);
    operatorChanged();
}

void CtrlStatRules::afterChange()
{
    m_value->Clear();
    m_valueMax->Clear();
    // With no row active, the next save adds a rule rather than overwriting the one just stored.
    m_rules->setActiveRow(-1, true, false, false);
    m_rules->Refresh();
}

void CtrlStatRules::btnRuleSav(wxCommandEvent&)
{
    wxString statistic;
    const int selected = m_stat->GetSelection();
    if (selected != wxNOT_FOUND) {
        const int index = static_cast<int>(reinterpret_cast<intptr_t>(m_stat->GetClientData(selected)));
        if (index >= 0 && index < m_identifiers.getSize())
            statistic = m_identifiers.access(index);
    }
    const wxString op = m_operator->GetValue();
    const wxString value = m_value->GetValue();
    wxString upper = m_valueMax->GetValue();
    if (statistic.empty() || value.empty() || (op == kBetween && upper.empty())) {
        vlxBell();
        return;
    }
    if (op != kBetween)
        upper.clear();
    // The texts go in as typed: 5 stays "5" here, whereas addRule writes "5.00". The " and "
    // between the values is what the readers split at.
    const wxString text = upper.empty() ? value : value + " and " + upper;

    // Read before afterChange(), which drops the active row.
    int index = m_rules->getActiveRow();
    if (inRange(index)) {
        m_rules->setDataIndex(index, 0, statistic);
        m_rules->setDataIndex(index, 1, op);
        m_rules->setDataIndex(index, 2, text);
    } else {
        const int id = m_nextId++;
        m_rules->addRow(id);
        m_rules->setData(id, 0, statistic);
        m_rules->setData(id, 1, op);
        m_rules->setData(id, 2, text);
        // The grid's columns can be sorted, so the new row need not be last; its id finds the
        // position to report.
        index = m_rules->getRowCount() - 1;
        for (int i = 0; i < m_rules->getRowCount(); ++i)
            if (m_rules->getRowID(i) == id)
                index = i;
    }
    afterChange();
    sigRuleUpdated.emit(index);
}

void CtrlStatRules::btnRuleAdd(wxCommandEvent& event)
{
    btnRuleSav(event);
}

void CtrlStatRules::btnRuleDel(wxCommandEvent&)
{
    const int index = m_rules->getActiveRow();
    if (inRange(index))
        m_rules->removeRowIndex(index);
    afterChange();
    // The -1 names no row, so listeners must not use it as a position.
    sigRuleUpdated.emit(-1);
}
