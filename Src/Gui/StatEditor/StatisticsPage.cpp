/*
 * Builds the Statistics page and edits one statistic at a time: a list of the active section's
 * statistics beside a tabbed form with its definition, format, categories and colours. Activating
 * a row copies the statistic from StatManager into the controls, m_cats and m_colors; edits stay
 * there until statSaved() checks them and writes them back under the name in the name box.
 * statChanged() compares the form with the store, and askToSave() uses it before the form is left
 * for another row, a new statistic or a duplicate. The dialog supplies the active section, so it
 * must already be the right one when these methods run. initStats() has to run before the others,
 * because they use the controls without testing for null.
 */
#include "Gui/StatEditor/StatisticsPage.h"

#include "Foundation/NumberUtil.h"
#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/StatEditor/StatEditorUtil.h"
#include "Gui/StatEditor/WDSHelperInsert.h"
#include "Gui/StatEditor/WindowDialogStats.h"
#include "Gui/Stats/WDSHelperExpr.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/wupdlock.h>

using namespace stateditor;

namespace {

// Columns, the expression language's functions, Variables.
const int kStatMode = WDSHelperInsert::MODE_COLUMNS | WDSHelperInsert::MODE_VARIABLES | WDSHelperInsert::MODE_FUNCTIONS;

// Alignment codes by the drop-down's entries: Right, Center, Left.
const int kAlignCodes[] = {32, 1, 16};

// The parent window owns the button, as is usual in wxWidgets, so callers need not keep the
// pointer. The height of -1 leaves that dimension to the platform's default.
wxButton* smallButton(wxWindow* parent, int id, const wxString& label, const wxString& tip = wxEmptyString)
{
    wxButton* button = new wxButton(parent, id, label, wxDefaultPosition, wxSize(65, -1));
    if (!tip.empty())
        button->SetToolTip(tip);
    return button;
}

} // namespace

// Stores just the dialog pointer; the controls come into being in initStats().
StatisticsPage::StatisticsPage(WindowDialogStats* dialog) : m_dialog(dialog)
{
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void StatisticsPage::initStats(wxPanel* page, SlotContainer& slots)
{
    // The controls are children of the page or of a tab and are destroyed with it; the members are
    // plain pointers into that tree and must not be deleted here.
    wxStaticBoxSizer* introBox = new wxStaticBoxSizer(wxVERTICAL, page, wxEmptyString);
    wxStaticText* intro = new wxStaticText(page, wxID_ANY, "These are the statistics that are displayed.");
    intro->Wrap(680);
    introBox->Add(intro, 0, wxEXPAND | wxALL, 5);

    m_lstStats = newList(page, "Stats", WindowDialogStats::ID_STATS);
    // Column 0 has no width and holds the plain name, which is what the code reads back through
    // getDataIndex(row, 0). Column 1 is for the eye and may carry a colour marker before the name,
    // so it must not be used as a key.
    addTextColumn(m_lstStats, wxEmptyString, 0);
    addTextColumn(m_lstStats, "Stat Name", 175);
    // Long names ("W$SD % When Bet or Raise Flop") widen the column.
    m_lstStats->setColumnFits(1, true);

    m_tabs = new wxFlatNotebook(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON,
                                "Flat Notebook");
    // Pairs each title with the member function that fills the tab. The order here is the order of
    // the tabs.
    struct Tab
    {
        const char* title;
        void (StatisticsPage::*build)(wxPanel*);
    } tabs[] = {
        {"Definition", &StatisticsPage::buildDefinition},
        {"Format", &StatisticsPage::buildFormat},
        {"Categories", &StatisticsPage::buildCategories},
    };
    for (const Tab& t : tabs) {
        wxPanel* panel = new wxPanel(m_tabs, wxID_ANY);
        (this->*t.build)(panel);
        // The page count is 0 for the first tab alone, so Definition is added as the selected one
        // and the others are not.
        m_tabs->AddPage(panel, t.title, m_tabs->GetPageCount() == 0);
    }
    // Colors stands outside the table because its builder also needs the slot container and so has
    // another signature.
    wxPanel* colors = new wxPanel(m_tabs, wxID_ANY);
    buildColors(colors, slots);
    m_tabs->AddPage(colors, "Colors", false);

    m_protected = new wxCheckBox(page, wxID_ANY, "&Protected");
    // The box shows the flag but cannot be clicked. Its value changes in code: loading a statistic
    // sets it, a cleared form and a duplicate switch it off, and saving passes it on to the store.
    m_protected->Disable();
    m_btnSave = smallButton(page, WindowDialogStats::ID_STAT_SAVE, "&Save");
    m_btnRemove = smallButton(page, WindowDialogStats::ID_STAT_REMOVE, "&Remove");
    wxBoxSizer* rowItem = new wxBoxSizer(wxHORIZONTAL);
    rowItem->Add(m_protected, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    rowItem->AddStretchSpacer();
    rowItem->Add(smallButton(page, WindowDialogStats::ID_STAT_NEW, "&New"), 0, wxALL, 3);
    rowItem->Add(smallButton(page, WindowDialogStats::ID_STAT_DUP, "&Dup", "Duplicate this Statistic"), 0, wxALL, 3);
    rowItem->Add(m_btnSave, 0, wxALL, 3);
    rowItem->Add(m_btnRemove, 0, wxALL, 3);

    // As wide as its longest section name ("Holdem Tournament Player
    // Statistics"): the chosen target shows whole.
    m_conversion = new wxChoice(page, wxID_ANY);
    wxBoxSizer* rowTransfer = new wxBoxSizer(wxHORIZONTAL);
    rowTransfer->Add(new wxButton(page, WindowDialogStats::ID_STAT_CONVERT, "&Convert to:"), 0, wxALL, 3);
    rowTransfer->Add(m_conversion, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    rowTransfer->AddStretchSpacer();
    rowTransfer->Add(smallButton(page, WindowDialogStats::ID_STAT_EXPORT, "&Export"), 0, wxALL, 3);
    rowTransfer->Add(smallButton(page, WindowDialogStats::ID_STAT_IMPORT, "&Import"), 0, wxALL, 3);

    wxStaticBoxSizer* edit = new wxStaticBoxSizer(wxVERTICAL, page, "Edit Stat Info");
    edit->Add(m_tabs, 1, wxEXPAND | wxALL, 3);
    edit->Add(rowItem, 0, wxEXPAND);
    edit->Add(rowTransfer, 0, wxEXPAND);
    wxBoxSizer* sides = new wxBoxSizer(wxHORIZONTAL);
    sides->Add(boxAround(page, "Existing Stats", m_lstStats), 3, wxEXPAND | wxRIGHT, 5);
    sides->Add(edit, 5, wxEXPAND | wxLEFT, 5);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(introBox, 0, wxEXPAND | wxALL, 5);
    sizer->Add(sides, 1, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
    sizer->Fit(page);
    // Connected after the tabs are built, since the handler runs statChanged(), which reads
    // controls from the Definition and Format tabs as well as the colour editor.
    slots += m_lstStats->sigRowChangeAllow.connect(this, &StatisticsPage::lstStatChangeAllow);
}

// Builds the name, the description and the value expression; the expression panel takes the spare
// height. Its validator is a function of the dialog, not of this page.
void StatisticsPage::buildDefinition(wxPanel* tab)
{
    m_name = new wxTextCtrl(tab, wxID_ANY);
    // Runs nameTyped() at each change typed into the box. It reads m_title, which buildFormat()
    // creates later, so nothing may send a text event to this box until the tabs are complete.
    // ChangeValue() sends no such event, which is why code that loads or clears the form uses it
    // rather than SetValue().
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        nameTyped();
    });
    m_description = new wxTextCtrl(tab, wxID_ANY);
    m_value = new WDSHelperExpr(tab, "Value Expression:", wxEmptyString, m_dialog,
                                &WindowDialogStats::statValidateValue, kStatMode);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(tab, wxID_ANY, "Name:"), 0, wxALL, 3);
    sizer->Add(m_name, 0, wxEXPAND | wxALL, 3);
    sizer->Add(new wxStaticText(tab, wxID_ANY, "Description:"), 0, wxALL, 3);
    sizer->Add(m_description, 0, wxEXPAND | wxALL, 3);
    sizer->Add(m_value, 1, wxEXPAND);
    tab->SetSizer(sizer);
}

// Builds the title, width, alignment and the two format expressions. Unlike the value expression,
// both of these may be left empty.
void StatisticsPage::buildFormat(wxPanel* tab)
{
    m_title = new wxTextCtrl(tab, wxID_ANY);
    m_width = new wxTextCtrl(tab, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(50, -1), 0,
                             wxTextValidator(wxFILTER_NUMERIC));
    // The order of the entries is tied to kAlignCodes and to showAlign(); an entry moved or added
    // here needs the same change in both, and in the range check of alignCode().
    m_align = new wxChoice(tab, wxID_ANY);
    m_align->Append("Right");
    m_align->Append("Center");
    m_align->Append("Left");
    m_align->SetSelection(0);
    m_format = new WDSHelperExpr(tab, wxEmptyString, wxEmptyString, m_dialog,
                                 &WindowDialogStats::statValidateFormat, kStatMode);
    m_formatSummary = new WDSHelperExpr(tab, wxEmptyString, wxEmptyString, m_dialog,
                                        &WindowDialogStats::statValidateFormatSumm, kStatMode);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(tab, wxID_ANY, "Title:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_title, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(new wxStaticText(tab, wxID_ANY, "Width:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_width, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_align, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND);
    sizer->Add(boxAround(tab, "Format Expression", m_format), 1, wxEXPAND | wxALL, 3);
    sizer->Add(boxAround(tab, "Format Summary Expression", m_formatSummary), 1, wxEXPAND | wxALL, 3);
    tab->SetSizer(sizer);
}

// Two lists with a pair of buttons between them. The buttons move names in and out of m_cats, and
// both lists are then refilled from it, so the lists never hold state of their own.
void StatisticsPage::buildCategories(wxPanel* tab)
{
    m_lstAvailable = newList(tab, "Available", wxID_ANY);
    addTextColumn(m_lstAvailable, "Available", 120);
    m_lstAssigned = newList(tab, "Assigned", wxID_ANY);
    addTextColumn(m_lstAssigned, "Assigned", 120);
    m_btnCatAdd = new wxButton(tab, WindowDialogStats::ID_STAT_CAT_ADD, "&>", wxDefaultPosition, wxSize(40, -1));
    m_btnCatAdd->SetToolTip("Add Selected Category");
    m_btnCatRem = new wxButton(tab, WindowDialogStats::ID_STAT_CAT_REMOVE, "&<", wxDefaultPosition, wxSize(40, -1));
    m_btnCatRem->SetToolTip("Remove Selected Category");
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_btnCatAdd, 0, wxALL, 3);
    buttons->Add(m_btnCatRem, 0, wxALL, 3);
    buttons->AddStretchSpacer();
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_lstAvailable, 1, wxEXPAND | wxALL, 3);
    sizer->Add(buttons, 0, wxEXPAND);
    sizer->Add(m_lstAssigned, 1, wxEXPAND | wxALL, 3);
    tab->SetSizer(sizer);
}

// ---------------------------------------------------------------------------
// Validators
// ---------------------------------------------------------------------------

bool StatisticsPage::validateExpression(WDSHelperExpr* panel, bool required, const wxString& what, bool report)
{
    // Empty text is settled before the parser sees it: an error box if the expression is required,
    // otherwise a silent pass, even when report is set.
    const wxString text = panel->getExpression();
    if (text.empty()) {
        if (!required)
            return true;
        errorBox(m_dialog, "Invalid Expression", "You must enter a value expression");
        return false;
    }
    wxString reason;
    // The text is checked against the active section, so the same expression can pass in one
    // section and fail in another. The reason filled in here is added to the message.
    if (!StatManager::inst()->validVariableExpr(m_dialog->activeSection(), text, &reason, true)) {
        errorBox(m_dialog, "Invalid Expression", StatManager::withReason(what + " expression is NOT valid!", reason));
        return false;
    }
    // Failures show a box in either case; report adds just the confirmation of success. Saving
    // passes false so that a good form is stored without extra boxes.
    if (report)
        box(m_dialog, what + " expression is valid.", "Valid Expression", wxOK | wxICON_INFORMATION);
    return true;
}

bool StatisticsPage::statValidateValue(bool report)
{
    return validateExpression(m_value, true, "Value", report);
}

bool StatisticsPage::statValidateFormat(bool report)
{
    return validateExpression(m_format, false, "Format", report);
}

bool StatisticsPage::statValidateFormatSumm(bool report)
{
    return validateExpression(m_formatSummary, false, "Format summary", report);
}

// ---------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------

int StatisticsPage::alignCode()
{
    // Entry 0 gives 32, entry 1 gives 1 and entry 2 gives 16; anything else, such as the -1 of an
    // empty selection, must not reach the array and gives 0.
    const int entry = m_align->GetSelection();
    return entry >= 0 && entry < 3 ? kAlignCodes[entry] : 0;
}

void StatisticsPage::showAlign(int code)
{
    // The reverse of alignCode(): 1 selects Center, 16 selects Left, and every other code, 32
    // among them, selects Right.
    m_align->SetSelection(code == 1 ? 1 : code == 16 ? 2 : 0);
}

int StatisticsPage::width()
{
    // The change check and the save both take the width from here, so they compare and store the
    // same number, not the text as typed.
    return wxGetAsInt(m_width->GetValue(), 10, 0);
}

// Compares the form field by field with what the store holds under the name in the box. The cheap
// single values come first, then categories, conditions and last the colour editor's pending
// input.
bool StatisticsPage::statChanged()
{
    const wxString name = m_name->GetValue();
    // A blank form is never a change, whatever the other fields hold.
    if (name.empty() && m_value->getExpression().empty())
        return false;
    // Both the name and the value must be empty for the exit above. It matters because a cleared
    // form still holds the default width, which would otherwise count as a change; btnStatRem()
    // also relies on it to leave the form without a question.
    StatManager* store = StatManager::inst();
    const wxString& section = m_dialog->activeSection();
    if (m_description->GetValue() != store->getStatDesc(section, name) ||
        m_title->GetValue() != store->getStatTitle(section, name) ||
        m_value->getExpression() != store->getStatValue(section, name) ||
        m_format->getExpression() != store->getStatFormat(section, name) ||
        m_formatSummary->getExpression() != store->getStatFormatSummary(section, name) ||
        width() != store->getStatWidth(section, name) || alignCode() != store->getStatAlign(section, name) ||
        m_protected->GetValue() != store->getStatProtected(section, name))
        return true;
    // Categories are compared without regard to order: equal counts, then each stored name must be
    // in m_cats. Stored A, B against B, A is no change; against A, C the B is missing, so it is
    // one.
    Array<wxString> cats = store->getStatCategoryList(section, name);
    if (cats.getSize() != m_cats.getSize())
        return true;
    for (int i = 0; i < cats.getSize(); ++i)
        if (indexOf(m_cats, cats.access(i)) < 0)
            return true;
    // The conditions are compared place by place: their order decides the
    // colour, and two of them may have the same text.
    Array<StatManager::st_color> colors = store->getStatColors(section, name);
    if (colors.getSize() != m_colors.getSize())
        return true;
    for (int i = 0; i < colors.getSize(); ++i) {
        const StatManager::st_color& was = colors.access(i);
        const StatManager::st_color& now = m_colors.access(i);
        if (now.condition != was.condition || now.color != was.color || now.hud != was.hud ||
            now.reports != was.reports)
            return true;
    }
    // Input still in the colour editor is not part of the comparison above, so it is asked for
    // separately.
    return statClrChanged();
}

// Checks everything first and writes last, so a refusal leaves the store as it was. Each failure
// has shown its own box by the time false is returned; the error string is left untouched, hence
// the unnamed parameter.
bool StatisticsPage::statSaved(wxString&)
{
    if (!statValidateValue(false) || !statValidateFormat(false) || !statValidateFormatSumm(false) ||
        !statValidateColorCond(false))
        return false;
    const wxString name = m_name->GetValue();
    if (name.empty()) {
        errorBox(m_dialog, "Unable to Save", "You must enter a valid name for this statistic.");
        return false;
    }
    const wxString& section = m_dialog->activeSection();
    StatManager* store = StatManager::inst();
    // Every save of a new form asks before it replaces a listed statistic
    // (names beginning "_" are not listed) and refuses a protected one.
    const int active = m_lstStats->getActiveRow();
    // An active row with the same name means the loaded statistic is being saved in place, and no
    // question is needed. After New or Dup no row is active, so typing the name of a listed
    // statistic leads to the question. Protection is tested after a Yes, and then still refuses.
    if (active < 0 || m_lstStats->getDataIndex(active, 0) != name) {
        for (int i = 0; i < m_lstStats->getRowCount(); ++i) {
            if (m_lstStats->getDataIndex(i, 0) != name)
                continue;
            if (box(m_dialog, "A statistic with this name already exists.  Do you want to overwrite it?",
                    "Overwrite Existing?", wxYES_NO | wxICON_QUESTION) != wxYES)
                return false;
            if (store->getStatProtected(section, name)) {
                errorBox(m_dialog, "Unable to Save", "You cannot overwrite a protected statistic!");
                return false;
            }
            break;
        }
    }
    // The pending colour condition has passed its check above.
    wxString ignored;
    // Must come before m_colors is copied to the store below, so that the pending condition is
    // dealt with first.
    statClrSaved(ignored);
    // The statistic is stored before its categories and colours, which are set on it by name.
    store->addStat(section, name, m_description->GetValue(), m_title->GetValue(), m_value->getExpression(),
                   m_format->getExpression(), m_formatSummary->getExpression(), width(), alignCode(),
                   m_protected->GetValue(), false);
    store->setStatCategories(section, name, m_cats.copy());
    store->setStatColors(section, name, m_colors.copy());
    showSaved();
    return true;
}

// Brings the lists in line with the store after a save. The rebuilt list activates the saved name;
// lstStatChange() sees that the form already shows it and does not load it again.
void StatisticsPage::showSaved()
{
    refreshStat(wxEmptyString);
    refreshStatCats();
    refreshStatColors();
    // A saved form is a loaded one (a saved Dup is the user's own).
    if (!m_name->GetValue().empty() &&
        !StatManager::inst()->getStatValue(m_dialog->activeSection(), m_name->GetValue()).empty())
        showLoaded(!StatManager::inst()->getStatProtected(m_dialog->activeSection(), m_name->GetValue()));
    else {
        // Without a stored value under this name the form does not count as loaded; the name is
        // locked all the same, and the other fields keep their state.
        m_name->Disable();
        setGrey(m_name, true);
    }
}

// Rebuilds the list and activates the row named select, or the form's own name when select is
// empty, or else the first row. An empty list activates nothing.
void StatisticsPage::refreshStat(const wxString& select)
{
    const wxString target = select.empty() ? m_name->GetValue() : select;
    const wxString& section = m_dialog->activeSection();
    StatManager* store = StatManager::inst();
    Array<wxString> names = store->getStats(section);
    m_lstStats->Freeze();
    m_lstStats->clear();
    int matched = -1;
    for (int i = 0; i < names.getSize(); ++i) {
        const wxString& name = names.access(i);
        // Helpers are hidden; the others keep their place in the store's list as id.
        if (name.StartsWith("_"))
            continue;
        // The row id is the index in the store's list, not the position on screen. With the names
        // _x, B, A the rows get the ids 1 and 2, and after sorting A stands first with id 2.
        m_lstStats->addRow(i);
        m_lstStats->setData(i, 0, name, wxEmptyString, wxEmptyString);
        m_lstStats->setData(i, 1, store->getStatProtected(section, name) ? name : "{CLR:0000DD}" + name,
                            wxEmptyString, wxEmptyString);
        // Remembers the id, which stays valid through the sort below, where a row number would
        // not.
        if (name == target)
            matched = i;
    }
    // Sorting comes before activation, so that the fallback to row 0 picks the first name as
    // displayed.
    m_lstStats->sort();
    m_lstStats->fitColumns();
    if (matched >= 0)
        m_lstStats->setActiveRowID(matched, true, false, false);
    else if (m_lstStats->getRowCount() > 0)
        m_lstStats->setActiveRow(0, true, false, false);
    // Pairs with the Freeze() above; an early return between the two would leave the list frozen.
    m_lstStats->Thaw();
    m_lstStats->Refresh();
}

// Copies the activated statistic into the form. The question about unsaved input belongs to
// lstStatChangeAllow(); by this point the old contents are simply replaced.
void StatisticsPage::lstStatChange(wxListEvent& event)
{
    const int row = event.GetIndex();
    // The event's index can be -1 or refer to a row that is gone, so it is checked before the name
    // is read.
    if (row < 0 || row >= m_lstStats->getRowCount())
        return;
    const wxString name = m_lstStats->getDataIndex(row, 0);
    // The form already shows this name. Returning keeps its contents when a rebuild of the list
    // merely activates the same row again. To force a load, the name box has to be emptied first,
    // as btnStatRem() and resetStat(true) do.
    if (name == m_name->GetValue())
        return;
    StatManager* store = StatManager::inst();
    const wxString& section = m_dialog->activeSection();
    m_name->ChangeValue(name);
    m_description->ChangeValue(store->getStatDesc(section, name));
    m_title->ChangeValue(store->getStatTitle(section, name));
    m_value->setExpression(store->getStatValue(section, name));
    m_format->setExpression(store->getStatFormat(section, name));
    m_formatSummary->setExpression(store->getStatFormatSummary(section, name));
    m_width->ChangeValue(wxString::Format("%d", store->getStatWidth(section, name)));
    showAlign(store->getStatAlign(section, name));
    const bool isProtected = store->getStatProtected(section, name);
    m_protected->SetValue(isProtected);
    // The page works on its own arrays: later edits change m_cats and m_colors, and they reach the
    // store in statSaved() alone. That is what lets statChanged() notice them.
    m_cats = store->getStatCategoryList(section, name).copy();
    m_colors = store->getStatColors(section, name).copy();
    m_condition->setExpression(wxEmptyString);

    showLoaded(!isProtected);
    refreshStatCats();
    // The index belonged to the previous statistic's conditions and must be dropped before the
    // colour list is filled with the new ones.
    m_colorIndex = -1;
    refreshStatColors();
}

// The name stays locked whatever editable says, because it is the key in the store: a new name is
// given through New or Dup. Editable is false for protected statistics and switches off the
// fields, Save, Remove and the category buttons.
void StatisticsPage::showLoaded(bool editable)
{
    m_name->Disable();
    setGrey(m_name, true);
    for (wxWindow* w : {static_cast<wxWindow*>(m_description), static_cast<wxWindow*>(m_title),
                        static_cast<wxWindow*>(m_width), static_cast<wxWindow*>(m_align)})
        w->Enable(editable);
    for (WDSHelperExpr* panel : {m_value, m_format, m_formatSummary})
        panel->Enable(editable);
    m_protected->Disable();
    for (wxWindow* w : {static_cast<wxWindow*>(m_description), static_cast<wxWindow*>(m_title),
                        static_cast<wxWindow*>(m_width)})
        setGrey(w, !editable);
    // The colour editor stays enabled: a protected statistic's conditions
    // may be changed.
    for (wxWindow* w : {m_btnSave, m_btnRemove, m_btnCatAdd, m_btnCatRem})
        w->Enable(editable);
}

// Returns true when the caller may go on, which is any answer but Cancel. An unchanged form passes
// without a question.
bool StatisticsPage::askToSave(bool clearOnNo)
{
    if (!statChanged())
        return true;
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // shared helper. The helper gets statSaved() as the action that saves.
    const int answer =
        stateditor::askToSave(m_dialog, "Save changes to this statistic, " + vlxMessageEscape(m_name->GetValue()) + "?",
                              [this](wxString& error) { return statSaved(error); });
    // New and Dup pass false for clearOnNo. New clears the form itself right afterwards, and Dup
    // needs the contents, so after a No the unsaved edits go into the copy.
    if (answer == wxNO && clearOnNo)
        resetStat(true);
    return answer != wxCANCEL;
}

// Called before the list moves to another row; allow is set to false on Cancel and is otherwise
// left as it came in. With the form cleared after a No, even a row of the same name is loaded
// afresh by lstStatChange().
void StatisticsPage::lstStatChangeAllow(bool& allow)
{
    // No clears the form, so that the new selection loads.
    if (!askToSave(true))
        allow = false;
}

// Makes the form ready for a new statistic. With clear false the field contents stay, which is how
// Dup keeps its source; the unlocking and the deselection happen either way.
void StatisticsPage::resetStat(bool clear)
{
    if (clear) {
        m_name->ChangeValue(wxEmptyString);
        m_description->ChangeValue(wxEmptyString);
        m_title->ChangeValue(wxEmptyString);
        m_value->setExpression(wxEmptyString);
        m_format->setExpression(wxEmptyString);
        m_formatSummary->setExpression(wxEmptyString);
        m_condition->setExpression(wxEmptyString);
        // A new statistic gets the width most shipped ones have: with none,
        // it would have no column in any report.
        m_width->ChangeValue(wxString::Format("%d", kNewWidth));
        m_titleFromName.clear();
        m_align->SetSelection(0);
        m_protected->SetValue(false);
        m_swatch->setColor(0);
        m_hud->SetValue(false);
        m_vantrel->SetValue(false);
    }
    // Undoes the locking by showLoaded(). The drop-down is enabled like the rest but is left out
    // of the grey colouring there and here.
    for (wxWindow* w : {static_cast<wxWindow*>(m_name), static_cast<wxWindow*>(m_description),
                        static_cast<wxWindow*>(m_title), static_cast<wxWindow*>(m_width),
                        static_cast<wxWindow*>(m_align)}) {
        w->Enable();
        if (w != m_align)
            setGrey(w, false);
    }
    for (WDSHelperExpr* panel : {m_value, m_format, m_formatSummary, m_condition})
        panel->Enable(true);
    m_protected->Disable();
    if (m_name->IsShownOnScreen())
        m_name->SetFocus();
    // With no row active, statSaved() treats the form as new and looks for a listed statistic of
    // the same name.
    m_lstStats->setActiveRow(-1, true, false, false);
}

// m_titleFromName is the title last set from the name. After typing R both are R, so Ra is
// followed too; once the user changes the title to Rs they differ and the title is left alone. A
// locked name box means a loaded statistic, whose title is not touched.
void StatisticsPage::nameTyped()
{
    // The title follows the name typed into a new form until the user gives
    // it a text of its own: a statistic without a title has a column without
    // a heading.
    if (!m_name->IsEnabled() || m_title->GetValue() != m_titleFromName)
        return;
    // Recorded together with the title, so that the next keystroke finds the two equal and goes on
    // following.
    m_titleFromName = m_name->GetValue();
    m_title->ChangeValue(m_titleFromName);
}

// Cancel leaves the form and the selection as they are.
void StatisticsPage::btnStatNew()
{
    if (!askToSave(false))
        return;
    resetStat(true);
    // Loading a protected statistic disables Save, and resetStat() does not touch that button, so
    // it is enabled here.
    m_btnSave->Enable();
}

// Turns the loaded form into an unsaved copy; nothing is stored until Save, which asks before
// replacing the source if the name is still the same.
void StatisticsPage::btnStatDup()
{
    if (!askToSave(false))
        return;
    // The copy keeps every value, its categories and colours, under the
    // source's name; it is never protected.
    resetStat(false);
    // A title that is the source's name follows the new name.
    m_titleFromName = m_name->GetValue();
    m_name->Enable();
    setGrey(m_name, false);
    if (m_name->IsShownOnScreen())
        m_name->SetFocus();
    m_protected->SetValue(false);
    m_btnSave->Enable();
}

// statSaved() reports its own failures, so a box appears here just for a text in error, and
// repeated messages are avoided.
void StatisticsPage::btnStatSav()
{
    wxString error;
    if (!statSaved(error) && !error.empty())
        errorBox(m_dialog, "Unable to Save", vlxMessageEscape(error));
}

// Removes the statistic in the form after a confirmation, then shows a neighbour. After a No the
// same statistic is loaded again from the store; a protected one is refused and the form stays as
// it is.
void StatisticsPage::btnStatRem()
{
    const wxString name = m_name->GetValue();
    wxWindowUpdateLocker frozen(m_dialog);
    // Stays the current name if the answer is No, so that refreshStat() returns to the same row.
    wxString showNext = name;
    if (box(m_dialog, "Are you sure you want to remove the statistic '" + vlxMessageEscape(name) + "'?",
            "Remove Statistic?", wxYES_NO) == wxYES) {
        const wxString& section = m_dialog->activeSection();
        if (StatManager::inst()->getStatProtected(section, name)) {
            errorBox(m_dialog, "Unable to Delete", "You cannot delete a protected statistic");
            return;
        }
        StatManager::inst()->remStat(section, name);
        // The list on screen is rebuilt by refreshStat() below, so here it can still tell which
        // row lies next to the removed one.
        showNext = neighbourName(m_lstStats);
    }
    // Emptying the name and the value makes statChanged() false, so btnStatNew() asks nothing. The
    // empty name also lets refreshStat() load the row it activates, even if it is the one shown
    // before.
    m_name->ChangeValue(wxEmptyString);
    m_value->setExpression(wxEmptyString);
    btnStatNew();
    refreshStat(showNext);
}

// The dialog's active section must already be the new one, since refreshStat() asks the dialog and
// not this argument. Clearing the form first matters when both sections have a statistic of the
// same name: with the old name still in the box, lstStatChange() would not load the new one.
void StatisticsPage::setActiveSectionStats(const wxString& section)
{
    resetStat(true);
    for (WDSHelperExpr* panel : {m_value, m_format, m_formatSummary, m_condition})
        panel->setSection(section);
    refreshStat(wxEmptyString);
    buildCmboConv();
}

// ---------------------------------------------------------------------------
// Categories
// ---------------------------------------------------------------------------

void StatisticsPage::refreshStatCats()
{
    // Assigned names are taken out of a copy, so the section's own category list is not altered.
    Array<wxString> available = StatManager::inst()->getCategories(m_dialog->activeSection()).copy();
    // An assigned category that the section does not know is skipped here but still appears under
    // Assigned, because that list is filled from m_cats.
    for (int i = 0; i < m_cats.getSize(); ++i) {
        const int at = indexOf(available, m_cats.access(i));
        if (at >= 0)
            available.remove(at);
    }
    auto fill = [](ReportCtrl* list, const Array<wxString>& names) {
        list->clear();
        for (int i = 0; i < names.getSize(); ++i) {
            list->addRow(i);
            list->setData(i, 0, names.access(i), wxEmptyString, wxEmptyString);
        }
        list->sort();
        list->Refresh();
    };
    fill(m_lstAvailable, available);
    fill(m_lstAssigned, m_cats);
}

// Available leaves out what is already assigned, so a name picked there is not added twice.
// Without an active row the bell sounds and nothing changes.
void StatisticsPage::btnStatCatAdd()
{
    const int row = m_lstAvailable->getActiveRow();
    if (row < 0) {
        vlxBell();
        return;
    }
    m_cats.append(m_lstAvailable->getDataIndex(row, 0));
    refreshStatCats();
}

// Takes the active name out of m_cats, after which the refill shows it under Available again if
// the section has it.
void StatisticsPage::btnStatCatRem()
{
    const int row = m_lstAssigned->getActiveRow();
    if (row < 0) {
        vlxBell();
        return;
    }
    // Looked up by name, because the list is sorted and its row number need not match the position
    // in m_cats.
    const int at = indexOf(m_cats, m_lstAssigned->getDataIndex(row, 0));
    if (at >= 0)
        m_cats.remove(at);
    refreshStatCats();
}
