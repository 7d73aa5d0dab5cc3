// The Colors tab of the statistics page: the statistic's ordered colour
// conditions (the first that holds gives the colour, so the order is kept:
// new ones go last, a removed one closes its gap, an edited one stays in
// place) and the editor of one condition. The tab edits the page's working
// list only; saving the statistic stores it.
#include "Gui/StatEditor/StatisticsPage.h"

#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/StatEditor/StatEditorUtil.h"
#include "Gui/StatEditor/WDSHelperInsert.h"
#include "Gui/StatEditor/WindowDialogStats.h"
#include "Gui/Stats/WDSHelperExpr.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

using namespace stateditor;

namespace {

// Cell text for a ticked box in the HUD and Vantrel columns; refreshStatColors writes an empty
// text for an unticked one.
const char* const kCheckOn = "{IMG:Icons/check_nb_on.png}";

} // namespace

// The four columns are added in the order in which refreshStatColors fills them by index: 0
// condition, 1 colour, 2 HUD, 3 Vantrel. None of them sorts, because the order of the rows is the
// order of the conditions. A column put in between would shift those indexes and the one that
// lstStatColorChangeAllow reads.
void StatisticsPage::buildColors(wxPanel* tab, SlotContainer& slots)
{
    m_lstColors = newList(tab, "Colors", WindowDialogStats::ID_STAT_COLORS);
    m_lstColors->addColumn("Condition", wxEmptyString, 165, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_CENTER);
    m_lstColors->addColumn("Color", wxEmptyString, 50, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_CENTER);
    m_lstColors->addColumn("HUD", wxEmptyString, 50, SORT_TYPE_NONE, ALIGN_CENTER, ALIGN_CENTER);
    m_lstColors->addColumn("Vantrel", wxEmptyString, 50, SORT_TYPE_NONE, ALIGN_CENTER, ALIGN_CENTER);
    // Unlike the statistic's own expressions a condition may name statistics.
    m_condition = new WDSHelperExpr(tab, "Condition Expression:", wxEmptyString, m_dialog,
                                    &WindowDialogStats::statValidateColorCond,
                                    WDSHelperInsert::MODE_COLUMNS | WDSHelperInsert::MODE_VARIABLES |
                                        WDSHelperInsert::MODE_FUNCTIONS | WDSHelperInsert::MODE_STATISTICS);
    m_hud = new wxCheckBox(tab, wxID_ANY, "&HUD");
    m_vantrel = new wxCheckBox(tab, wxID_ANY, "&Vantrel");
    m_swatch = new CtrlColor(tab, wxID_ANY, 0);
    m_swatch->SetMinSize(wxSize(40, 20));

    wxBoxSizer* enable = new wxBoxSizer(wxHORIZONTAL);
    enable->Add(new wxStaticText(tab, wxID_ANY, "Enable For:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    enable->Add(m_hud, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    enable->Add(m_vantrel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    enable->AddStretchSpacer();
    enable->Add(new wxStaticText(tab, wxID_ANY, "Color:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    enable->Add(m_swatch, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxBoxSizer* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(new wxStaticText(tab, wxID_ANY, "Color Options:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    options->Add(new wxButton(tab, WindowDialogStats::ID_STAT_CLR_NEW, "&New"), 1, wxALL, 3);
    options->Add(new wxButton(tab, WindowDialogStats::ID_STAT_CLR_SAVE, "&Save"), 1, wxALL, 3);
    options->Add(new wxButton(tab, WindowDialogStats::ID_STAT_CLR_REMOVE, "&Remove"), 1, wxALL, 3);

    wxBoxSizer* editor = new wxBoxSizer(wxVERTICAL);
    editor->Add(m_condition, 1, wxEXPAND);
    editor->Add(enable, 0, wxEXPAND);
    editor->Add(options, 0, wxEXPAND);
    editor->Add(new wxStaticLine(tab), 0, wxEXPAND | wxALL, 3);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_lstColors, 2, wxEXPAND | wxALL, 3);
    sizer->Add(editor, 3, wxEXPAND);
    tab->SetSizer(sizer);
    // The handler compares the editor with the list, so the condition panel, the swatch and both
    // check boxes have to exist before the signal can fire.
    slots += m_lstColors->sigRowChangeAllow.connect(this, &StatisticsPage::lstStatColorChangeAllow);
}

// The lowest byte is printed first, so the number holds its bytes in the reverse order of the tag:
// 0x336699 becomes "{CLR:996633}Sample". The masks keep each part at two digits even for a
// negative number.
wxString StatisticsPage::colorCell(int color)
{
    return wxString::Format("{CLR:%02x%02x%02x}Sample", color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// An empty text passes without a box, even when report is set. Otherwise the expression must first
// be valid and then return a boolean, and either failure shows its box whatever report says;
// report only adds the box for success.
bool StatisticsPage::statValidateColorCond(bool report)
{
    const wxString text = m_condition->getExpression();
    if (text.empty())
        return true;
    StatManager* store = StatManager::inst();
    const wxString& section = m_dialog->activeSection();
    wxString reason;
    if (!store->validVariableExpr(section, text, &reason, true)) {
        errorBox(m_dialog, "Invalid Expression",
                 StatManager::withReason("Color condition expression is NOT valid!", reason));
        return false;
    }
    if (!store->variableExprReturns(section, text, QE_Token::type_bool)) {
        errorBox(m_dialog, "Invalid Expression", "Color condition expression must evaluate to a boolean!");
        return false;
    }
    if (report)
        box(m_dialog, "Color condition expression is valid.", "Valid Expression", wxOK | wxICON_INFORMATION);
    return true;
}

// With no stored entry behind the editor, only a text counts as a change: a ticked HUD box or a
// picked colour beside an empty condition gives false. With an entry, a difference in any of its
// four values counts.
bool StatisticsPage::statClrChanged()
{
    // While btnStatClrRem runs, the editor no longer matches any entry; answering false here keeps
    // its call of btnStatClrNew from asking to save what is being removed.
    if (m_colorIndex == kRemoving)
        return false;
    const wxString text = m_condition->getExpression();
    if (m_colorIndex < 0 || m_colorIndex >= m_colors.getSize())
        return !text.empty();
    const StatManager::st_color& entry = m_colors.access(m_colorIndex);
    return text != entry.condition || m_swatch->getColor() != entry.color || m_hud->GetValue() != entry.hud ||
           m_vantrel->GetValue() != entry.reports;
}

// The error text is left unset, since validation shows its own box. An empty condition returns
// true with nothing stored and the editor left as it is.
bool StatisticsPage::statClrSaved(wxString&)
{
    if (!statValidateColorCond(false))
        return false;
    const wxString text = m_condition->getExpression();
    if (text.empty())
        return true;
    // No entry is being edited, so a new one goes last and becomes the current one: with three
    // conditions and an index of -1, the append makes four and the index becomes 3. A valid index
    // skips this, and the entry is overwritten in its place.
    if (m_colorIndex < 0 || m_colorIndex >= m_colors.getSize()) {
        m_colors.append(StatManager::st_color());
        m_colorIndex = m_colors.getSize() - 1;
    }
    // Taken after the append, so that the reference does not have to outlive a change in the size
    // of the list.
    StatManager::st_color& entry = m_colors.access(m_colorIndex);
    entry.condition = text;
    entry.color = int(m_swatch->getColor());
    entry.hud = m_hud->GetValue();
    entry.reports = m_vantrel->GetValue();
    refreshStatColors();
    // The entry now equals the editor, so statClrChanged finds no difference and btnStatClrNew
    // goes straight to clearing. Called before the entry is filled, it would ask to save the same
    // condition again.
    btnStatClrNew();
    // A protected statistic may be saved with its new conditions.
    m_btnSave->Enable();
    return true;
}

void StatisticsPage::refreshStatColors()
{
    m_lstColors->Freeze();
    m_lstColors->clear();
    for (int n = 0; n < m_colors.getSize(); ++n) {
        const StatManager::st_color& c = m_colors.access(n);
        // The row's id is the condition's index in m_colors; lstStatColorChange turns a selected
        // row back into its entry through it.
        m_lstColors->addRow(n);
        m_lstColors->setData(n, 0, c.condition, wxEmptyString, wxEmptyString);
        m_lstColors->setData(n, 1, colorCell(c.color), wxEmptyString, wxEmptyString);
        m_lstColors->setData(n, 2, c.hud ? kCheckOn : "", wxEmptyString, wxEmptyString);
        m_lstColors->setData(n, 3, c.reports ? kCheckOn : "", wxEmptyString, wxEmptyString);
    }
    // Clearing the list lost the selection, so the edited condition is selected again. An index of
    // -1 or kRemoving selects nothing.
    if (m_colorIndex >= 0 && m_colorIndex < m_colors.getSize())
        m_lstColors->setActiveRowID(m_colorIndex, true, false, false);
    m_lstColors->Thaw();
    m_lstColors->Refresh();
}

void StatisticsPage::clearColorEditor()
{
    m_condition->setExpression(wxEmptyString);
    m_swatch->setColor(0);
    m_hud->SetValue(false);
    m_vantrel->SetValue(false);
    // The editor is also cleared while another tab is in front; the focus then stays where the
    // user is working.
    if (m_condition->IsShownOnScreen())
        m_condition->getTextCtrl()->SetFocus();
    m_lstColors->setActiveRow(-1, true, false, false);
    // From here on the editor stands for a new condition, and the next save appends instead of
    // overwriting.
    m_colorIndex = -1;
}

// Only No, or an unchanged editor, reaches the clearing below. Cancel leaves the editor as it was,
// and a successful save has already come through here a second time, from statClrSaved, with
// nothing left to ask.
void StatisticsPage::btnStatClrNew()
{
    if (statClrChanged()) {
        const int answer = stateditor::askToSave(m_dialog, "Save changes to this color condition?",
                                     [this](wxString& error) { return statClrSaved(error); });
        // A stored condition has cleared the editor already.
        if (answer != wxNO)
            return;
    }
    clearColorEditor();
}

void StatisticsPage::btnStatClrSav()
{
    wxString ignored;
    statClrSaved(ignored);
}

void StatisticsPage::btnStatClrRem()
{
    if (m_colorIndex < 0)
        return;
    if (box(m_dialog, "Are you sure you want to remove this color condition?", "Remove Condition?", wxYES_NO) ==
        wxYES) {
        // The index is kept in k because kRemoving takes its place until clearColorEditor sets -1.
        // Removing index 1 of three moves the old 2 to 1, and the refresh then gives the rows new
        // ids to match.
        const int k = m_colorIndex;
        m_colorIndex = kRemoving;
        if (k < m_colors.getSize())
            m_colors.remove(k);
        m_condition->setExpression(wxEmptyString);
        m_lstColors->setActiveRow(-1, true, false, false);
        refreshStatColors();
        btnStatClrNew();
    }
    m_btnSave->Enable();
}

// The event carries a row position, which is turned into the row's id and so into an index of
// m_colors; a row or an id out of range leaves the editor alone.
void StatisticsPage::lstStatColorChange(wxListEvent& event)
{
    const int row = event.GetIndex();
    if (row < 0 || row >= m_lstColors->getRowCount())
        return;
    const int n = m_lstColors->getRowID(row);
    if (n < 0 || n >= m_colors.getSize())
        return;
    const StatManager::st_color& entry = m_colors.access(n);
    // The refresh below selects the row again; a selection event for the text already shown ends
    // here instead of starting another round.
    if (entry.condition == m_condition->getExpression())
        return;
    m_condition->setExpression(entry.condition);
    m_swatch->setColor(entry.color);
    m_hud->SetValue(entry.hud);
    m_vantrel->SetValue(entry.reports);
    m_colorIndex = n;
    refreshStatColors();
}

// Without an active row the editor's text is compared with an empty one. Only Cancel stops the
// change of row: after No it goes ahead, and lstStatColorChange loads the newly selected condition
// over the unsaved text.
void StatisticsPage::lstStatColorChangeAllow(bool& allow)
{
    const int row = m_lstColors->getActiveRow();
    const wxString shown = row < 0 ? wxString() : m_lstColors->getDataIndex(row, 0);
    if (shown == m_condition->getExpression() || !statClrChanged())
        return;
    if (stateditor::askToSave(m_dialog, "Save changes to this color condition?",
                  [this](wxString& error) { return statClrSaved(error); }) == wxCANCEL)
        allow = false;
}
