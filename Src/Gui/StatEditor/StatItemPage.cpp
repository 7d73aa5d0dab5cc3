/*
 * Runs one editing page of the statistic editor, for columns or for variables; the Kind passed in
 * supplies the wording, the control IDs and the choice of store calls. build() has to come first,
 * then setActiveSection() fills the list. A row change passes lstChangeAllow(), which may ask to
 * save, and lstChange() copies the stored item into the form. Saving goes the other way:
 * validate(), checks for name conflicts, store(), then refresh(). Unsaved input lives only in the
 * controls, and changed() detects it by comparing form() with stored().
 */
#include "Gui/StatEditor/StatItemPage.h"

#include "Gui/Controls/ReportCtrl.h"
#include "Gui/StatEditor/StatEditorUtil.h"
#include "Gui/StatEditor/WDSHelperInsert.h"
#include "Gui/StatEditor/WindowDialogStats.h"
#include "Gui/Stats/WDSHelperExpr.h"
#include "Statistics/StatManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

using namespace stateditor;

// The first value picks the column branch throughout the page. Values are matched to the members
// of Kind by position, so their order must follow the struct. The lower-case word goes into
// sentences, the capitalised one into titles.
const StatItemPage::Kind StatItemPage::kColumns = {
    true,
    "column",
    "Column",
    WindowDialogStats::ID_COLUMNS,
    WindowDialogStats::ID_COL_NEW,
    WindowDialogStats::ID_COL_DUP,
    WindowDialogStats::ID_COL_SAVE,
    WindowDialogStats::ID_COL_REMOVE,
};
// The -1 stands for no Dup button: build() creates one just when the ID is 0 or more.
const StatItemPage::Kind StatItemPage::kVariables = {
    false,
    "variable",
    "Variable",
    WindowDialogStats::ID_VARIABLES,
    WindowDialogStats::ID_VAR_NEW,
    -1,
    WindowDialogStats::ID_VAR_SAVE,
    WindowDialogStats::ID_VAR_REMOVE,
};

namespace {

// The help texts: a bold heading, a line break and a div per topic.
wxString helpText(const std::vector<std::pair<const char*, const char*>>& topics)
{
    wxString text;
    for (const auto& t : topics) {
        if (!text.empty())
            text += "<br><br>";
        text += wxString("<b>") + t.first + "</b><br><div>" + t.second + "</div>";
    }
    return text;
}

const char* const kNameHelp =
    "This is the name of the expression.  It's best to keep with the established naming convention.  Begin the "
    "name with a prefix indicating what the value represents (cnt_ for a count, flg_ for a boolean, etc).  The "
    "rest of the name should be lowercase with underscores between words.";

wxString columnHelp()
{
    return helpText({
        {"Name", kNameHelp},
        {"Expression",
         "The value of the expression must be valid SQL.  This is used to build the SQL statements used to "
         "retrieve data.  There are some shortcuts available for more complex actions (such as condition "
         "statements and date part extraction).  Access these shortcuts in the Functions tab of the window after "
         "clicking 'Insert'."},
        {"Insert", "This allows you to easily find and insert database fields, functions or other columns."},
        {"Validate", "This allows you to validate that what you have entered in the expression field is valid.  "
                     "The value must be valid or the column cannot be saved."},
        {"Group By", "In stat sections that are summaries (using mostly sum()'s and count()'s), this must be "
                     "checked for any column that is not.  These columns will then be used in the 'GROUP BY' "
                     "section of the SQL statement."},
        {"Summary Type", "This determines the values used for the column when summaries are generated for reports."},
    });
}

wxString variableHelp()
{
    return helpText({
        {"Name", kNameHelp},
        {"Expression", "..."},
        {"Insert", "This allows you to easily find and insert columns, functions or other variables."},
        {"Validate", "This allows you to validate that what you have entered in the expression field is valid.  "
                     "The value must be valid or the variable cannot be saved."},
        {"Summary Type",
         "This determines the values used for the variable when summaries are generated for reports."},
    });
}

wxString withoutCarriageReturns(wxString text)
{
    text.Replace("\r", wxEmptyString);
    return text;
}

} // namespace

// Only remembers the dialog and the kind. The controls are made by build(), so no method that
// touches them may run before it.
StatItemPage::StatItemPage(WindowDialogStats* dialog, const Kind& kind) : m_dialog(dialog), m_kind(kind)
{
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void StatItemPage::build(wxPanel* page, bool (*validate)(void*), SlotContainer& slots)
{
    const bool columns = m_kind.columns;
    const wxString intro =
        columns ? "These are used to map database fields for easy access when calculating stats.  They can be as "
                  "simple as a single column from the database or as complex as multiple nested conditions or a "
                  "mathematical equation.  The expression must be valid SQL."
                : "These are used to do calculations and access information that cannot be obtained through SQL.";
    wxStaticBoxSizer* introBox = new wxStaticBoxSizer(wxVERTICAL, page, wxEmptyString);
    wxStaticText* introText = new wxStaticText(page, wxID_ANY, intro);
    introText->Wrap(680);
    introBox->Add(introText, 0, wxEXPAND | wxALL, 5);

    m_list = newList(page, wxString(m_kind.Word) + "s", m_kind.listId);
    // The zero-width first column holds the plain name and acts as the row's key. The visible
    // second one may carry a colour code, so code that needs the name reads column 0.
    addTextColumn(m_list, wxEmptyString, 0);
    addTextColumn(m_list, wxString(m_kind.Word) + "s", 175);

    m_name = new wxTextCtrl(page, wxID_ANY);
    m_name->SetToolTip(wxString("How the ") + m_kind.word +
                       " will be identified.  Format: good_column_name_format");
    // Columns: Database Fields, Columns, SQL functions; variables: Columns,
    // the expression language's functions, Variables.
    const int mode = columns ? WDSHelperInsert::MODE_DATABASE_FIELDS | WDSHelperInsert::MODE_COLUMNS |
                                   WDSHelperInsert::MODE_FUNCTIONS
                             : WDSHelperInsert::MODE_COLUMNS | WDSHelperInsert::MODE_VARIABLES |
                                   WDSHelperInsert::MODE_FUNCTIONS;
    m_expr = new WDSHelperExpr(page, "Expression:", columns ? columnHelp() : variableHelp(), m_dialog, validate,
                               mode);
    m_description = new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 40),
                                   wxTE_MULTILINE);
    m_summary = new wxChoice(page, wxID_ANY);
    Array<wxString> summaries = StatManager::getColumnSummaries();
    for (int i = 0; i < summaries.getSize(); ++i)
        m_summary->Append(summaries.access(i));
    m_summary->SetSelection(0);
    m_summary->SetToolTip(wxString("This determines how the ") + m_kind.word + " is used in summary calculations");
    m_protected = new wxCheckBox(page, wxID_ANY, "&Protected");
    // The user cannot tick this box; it changes when an item is loaded and is cleared by reset()
    // and btnDup().
    m_protected->Disable();

    wxBoxSizer* summaryRow = new wxBoxSizer(wxHORIZONTAL);
    if (columns) {
        // Created on the Columns page only, which is why later code tests the pointer before using
        // it.
        m_groupBy = new wxCheckBox(page, wxID_ANY, "&Group By");
        m_groupBy->SetToolTip("If this section is a collection of aggregates (sum, count, etc), then any "
                              "non-aggregate columns must be grouped by.");
        summaryRow->Add(m_groupBy, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        summaryRow->Add(20, 20);
    } else {
        summaryRow->AddStretchSpacer();
    }
    summaryRow->Add(new wxStaticText(page, wxID_ANY, "Summary Type:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    summaryRow->Add(m_summary, columns ? 1 : 2, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(m_protected, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    buttonRow->AddStretchSpacer();
    buttonRow->Add(new wxButton(page, m_kind.newId, "&New"), 0, wxALL, 3);
    if (m_kind.dupId >= 0) {
        wxButton* dup = new wxButton(page, m_kind.dupId, "&Dup");
        dup->SetToolTip("Duplicate this Column");
        buttonRow->Add(dup, 0, wxALL, 3);
    }
    m_btnSave = new wxButton(page, m_kind.saveId, "&Save");
    m_btnRemove = new wxButton(page, m_kind.removeId, "&Remove");
    buttonRow->Add(m_btnSave, 0, wxALL, 3);
    buttonRow->Add(m_btnRemove, 0, wxALL, 3);

    wxStaticBoxSizer* edit = new wxStaticBoxSizer(wxVERTICAL, page, wxString("Edit ") + m_kind.Word + " Info");
    edit->Add(new wxStaticText(page, wxID_ANY, "Name:"), 0, wxALL, 3);
    edit->Add(m_name, 0, wxEXPAND | wxALL, 3);
    edit->Add(m_expr, 2, wxEXPAND);
    edit->Add(new wxStaticText(page, wxID_ANY, "Description:"), 0, wxALL, 3);
    edit->Add(m_description, 1, wxEXPAND | wxALL, 3);
    edit->Add(summaryRow, 0, wxEXPAND);
    edit->Add(buttonRow, 0, wxEXPAND);

    wxBoxSizer* sides = new wxBoxSizer(wxHORIZONTAL);
    sides->Add(boxAround(page, wxString("Existing ") + m_kind.Word + "s", m_list), 2, wxEXPAND | wxRIGHT, 5);
    sides->Add(edit, 3, wxEXPAND | wxLEFT, 5);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(introBox, 0, wxEXPAND | wxALL, 5);
    sizer->Add(sides, 1, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
    sizer->Fit(page);
    // Connected last, because the handler reads the form controls, which must all exist by then.
    slots += m_list->sigRowChangeAllow.connect(this, &StatItemPage::lstChangeAllow);
}

// ---------------------------------------------------------------------------
// The store
// ---------------------------------------------------------------------------

StatItemPage::Item StatItemPage::stored(const wxString& name)
{
    StatManager* store = StatManager::inst();
    const wxString& section = m_dialog->activeSection();
    Item item;
    if (m_kind.columns) {
        item.expression = store->getColumnExpr(section, name);
        item.groupBy = store->getColumnGroupBy(section, name);
        item.summary = store->getColumnSummary(section, name);
        item.description = store->getColumnDescription(section, name);
        item.isProtected = store->getColumnProtected(section, name);
    } else {
        // Variables have no group-by flag, so the field keeps its default and changed() leaves it
        // out for them.
        item.expression = store->getVariableExpr(section, name);
        item.summary = store->getVariableSummary(section, name);
        item.description = store->getVariableDescription(section, name);
        item.isProtected = store->getVariableProtected(section, name);
    }
    return item;
}

StatItemPage::Item StatItemPage::form()
{
    Item item;
    item.expression = m_expr->getExpression();
    item.groupBy = m_groupBy && m_groupBy->GetValue();
    item.summary = m_summary->GetStringSelection();
    item.description = m_description->GetValue();
    item.isProtected = m_protected->GetValue();
    return item;
}

bool StatItemPage::isProtected(const wxString& name)
{
    const wxString& section = m_dialog->activeSection();
    return m_kind.columns ? StatManager::inst()->getColumnProtected(section, name)
                          : StatManager::inst()->getVariableProtected(section, name);
}

bool StatItemPage::store(const wxString& name, const Item& item)
{
    StatManager* store = StatManager::inst();
    const wxString& section = m_dialog->activeSection();
    if (!m_kind.columns) {
        store->addVariable(section, name, item.expression, item.summary, item.description, item.isProtected, false);
        return true;
    }
    store->addColumn(section, name, item.expression, item.groupBy, item.summary, item.description,
                     item.isProtected, false);
    // The store types a column by running it on the active database and
    // stores nothing when that fails; the input must then stay.
    const Item now = stored(name);
    // Success is judged by reading the column back. If the add was refused and an older column has
    // this name, its old values come back and the difference shows the failure.
    if (now.expression == item.expression && now.groupBy == item.groupBy && now.summary == item.summary &&
        now.description == item.description && now.isProtected == item.isProtected)
        return true;
    wxString reason;
    // When the expression passes this check, or fails it without a text, there is no reason to
    // quote, so a general one is shown.
    if (store->validColumnExpr(section, item.expression, reason) || reason.empty())
        reason = "The active database did not answer the column's test query.";
    errorBox(m_dialog, "Unable to Save", "The column was not saved: " + vlxMessageEscape(reason));
    return false;
}

// ---------------------------------------------------------------------------
// The edit steps
// ---------------------------------------------------------------------------

wxString StatItemPage::activeName()
{
    const int row = m_list->getActiveRow();
    // Without an active row, as after btnNew() or btnDup(), the name is empty, and saved() then
    // treats whatever is typed as a different name.
    return row < 0 ? wxString() : m_list->getDataIndex(row, 0);
}

bool StatItemPage::changed()
{
    const wxString name = m_name->GetValue();
    Item now = form();
    // The comparison is with the item stored under the name in the box, not with the active row.
    // After btnDup() on a protected column the name is the same but the flag is off, so the copy
    // counts as changed at once.
    Item was = stored(name);
    if (m_kind.columns) {
        // Stored expressions may hold carriage returns that the text box
        // does not show.
        was.expression = withoutCarriageReturns(was.expression);
        now.expression = withoutCarriageReturns(now.expression);
    }
    const bool differs = now.expression != was.expression || (m_kind.columns && now.groupBy != was.groupBy) ||
                         now.summary != was.summary || now.description != was.description ||
                         now.isProtected != was.isProtected;
    // An empty name with an empty expression never counts as input, even when a description was
    // typed. reset() and btnRemove() rely on this to leave the form without a question.
    return differs && (!name.empty() || !now.expression.empty());
}

bool StatItemPage::validate(bool showSuccess)
{
    const wxString name = m_name->GetValue();
    const wxString expression = m_expr->getExpression();
    wxString problem;
    // The first failing test sets the message and ends the chain, so the store is asked about the
    // expression only after the simple tests. The space test precedes the general one to give "my
    // col" the more exact message.
    if (name.empty())
        problem = "You must enter a valid name.";
    else if (name.Contains(" "))
        problem = "You must enter a valid name.  Names cannot contain spaces.";
    else if (!prv_isValidName(name))
        problem = "You must enter a valid name.  The chosen name contains invalid characters.";
    else if (expression.empty())
        problem = "You must enter an expression";
    else if (m_kind.columns) {
        wxString error;
        // The store may refuse without giving a text. The general message then keeps problem from
        // staying empty, which would count as valid.
        if (!StatManager::inst()->validColumnExpr(m_dialog->activeSection(), expression, error))
            problem = error.empty() ? wxString("The statement is not valid SQL") : vlxMessageEscape(error);
    } else {
        wxString reason;
        if (!StatManager::inst()->validVariableExpr(m_dialog->activeSection(), expression, &reason, true))
            problem = StatManager::withReason("Expression is NOT valid!", reason);
    }
    if (!problem.empty()) {
        errorBox(m_dialog, "Invalid Expression", problem);
        return false;
    }
    if (showSuccess)
        box(m_dialog, "Expression is valid.", "Valid Expression", wxOK | wxICON_INFORMATION);
    return true;
}

// Shows its own error boxes and leaves the error text untouched, so stateditor::askToSave() does
// not show a second box after a failure.
bool StatItemPage::saved(wxString&)
{
    if (!validate(false))
        return false;
    const wxString name = m_name->GetValue();
    const Item item = form();
    // A name other than the one shown asks before it replaces an item.
    if (activeName() != name) {
        // The list is searched because a listed name here means that another item would be
        // replaced. Duplicating a protected column "cnt_a" and saving it under the same name first
        // asks about overwriting and, after Yes, is refused.
        bool listed = false;
        for (int i = 0; i < m_list->getRowCount() && !listed; ++i)
            listed = m_list->getDataIndex(i, 0) == name;
        if (listed) {
            if (box(m_dialog, wxString("A ") + m_kind.word + " with this name already exists.  Do you want to overwrite it?",
                    "Overwrite Existing?", wxYES_NO) != wxYES)
                return false;
            if (!item.isProtected && isProtected(name)) {
                errorBox(m_dialog, "Unable to Save", wxString("You cannot overwrite a protected ") + m_kind.word + "!");
                return false;
            }
        }
    }
    // _colSaved / _varSaved: a column and a variable may not share a name.
    const wxString& section = m_dialog->activeSection();
    // A non-empty expression is the sign that the other kind already uses this name; validate()
    // lets no empty expression through to be saved.
    const bool clash = m_kind.columns ? !StatManager::inst()->getVariableExpr(section, name).empty()
                                      : !StatManager::inst()->getColumnExpr(section, name).empty();
    if (clash) {
        errorBox(m_dialog, "Unable to Save",
                 m_kind.columns ? "You cannot save a column with the same name as an existing variable!"
                                : "You cannot save a variable with the same name as an existing column!");
        return false;
    }
    // On failure the form and the list are left alone, so the input can be corrected.
    if (!store(name, item))
        return false;
    // The empty argument makes refresh() look for the name in the box, so the saved item becomes
    // the active row. lstChange() returns early for a name already shown and does not reach
    // showLoaded(), so the name box is locked here.
    refresh(wxEmptyString);
    m_name->Disable();
    setGrey(m_name, true);
    return true;
}

void StatItemPage::refresh(const wxString& select)
{
    const wxString target = select.empty() ? m_name->GetValue() : select;
    const wxString& section = m_dialog->activeSection();
    StatManager* store = StatManager::inst();
    Array<wxString> names = m_kind.columns ? store->getColumns(section) : store->getVariables(section);
    m_list->Freeze();
    m_list->clear();
    // Holds a row ID, not a position, so it still means the right row after sort(). With the names
    // "b", "a" and the target "b" it stays 0, wherever "b" ends up.
    int matched = -1;
    for (int i = 0; i < names.getSize(); ++i) {
        const wxString& name = names.access(i);
        m_list->addRow(i);
        m_list->setData(i, 0, name, wxEmptyString, wxEmptyString);
        m_list->setData(i, 1, isProtected(name) ? name : "{CLR:0000DD}" + name, wxEmptyString, wxEmptyString);
        if (name == target)
            matched = i;
    }
    m_list->sort();
    // The activation passes through the veto and loads the item.
    if (matched >= 0)
        m_list->setActiveRowID(matched, true, false, false);
    else if (m_list->getRowCount() > 0)
        m_list->setActiveRow(0, true, false, false);
    m_list->Thaw();
    m_list->Refresh();
}

void StatItemPage::reset()
{
    // Name and expression are emptied before the active row is dropped at the end. changed() is
    // then false, so the list's veto has no reason to ask about input that is being cleared.
    m_name->ChangeValue(wxEmptyString);
    m_expr->setExpression(wxEmptyString);
    m_description->ChangeValue(wxEmptyString);
    // A new column keeps the last summary type; a new variable has none.
    if (!m_kind.columns)
        m_summary->SetSelection(wxNOT_FOUND);
    if (m_groupBy) {
        m_groupBy->SetValue(false);
        m_groupBy->Enable();
    }
    m_protected->SetValue(false);
    // The item shown before may have been protected and have left the inputs locked, so they are
    // unlocked again for the new one.
    m_name->Enable();
    m_expr->Enable(true);
    m_description->Enable();
    m_summary->Enable();
    setGrey(m_name, false);
    setGrey(m_description, false);
    m_protected->Disable();
    m_btnSave->Enable();
    focusName();
    m_list->setActiveRow(-1, true, false, false);
}

void StatItemPage::focusName()
{
    // The notebook brings the page of a focused window to the front: a page
    // that is not shown leaves the focus where it is.
    if (m_name->IsShownOnScreen())
        m_name->SetFocus();
}

void StatItemPage::setActiveSection(const wxString& section)
{
    // Empties the form first, so that old input is not compared with the new section's items.
    // refresh() then has no name to look for and activates the first row. reset() does not ask
    // about unsaved input, so a caller that wants to keep it must ask beforehand.
    reset();
    m_expr->setSection(section);
    refresh(wxEmptyString);
}

void StatItemPage::showLoaded(bool editable)
{
    // The name stays locked even for an editable item, because it is the key the item is saved
    // under. Another name is entered after New or Dup.
    m_name->Disable();
    setGrey(m_name, true);
    m_expr->Enable(editable);
    m_summary->Enable(editable);
    m_description->Enable(editable);
    if (m_groupBy)
        m_groupBy->Enable(editable);
    m_btnSave->Enable(editable);
    m_btnRemove->Enable(editable);
    setGrey(m_description, !editable);
    m_protected->Disable();
}

void StatItemPage::lstChange(wxListEvent& event)
{
    const int row = event.GetIndex();
    if (row < 0 || row >= m_list->getRowCount())
        return;
    const wxString name = m_list->getDataIndex(row, 0);
    // Activating the item already in the form loads nothing, so a refresh() that finds the same
    // name leaves the fields as they are.
    if (name == m_name->GetValue())
        return;
    const Item item = stored(name);
    m_name->ChangeValue(name);
    m_expr->setExpression(item.expression);
    if (m_groupBy)
        m_groupBy->SetValue(item.groupBy);
    // The search is case-sensitive. A type that is not in the list gives wxNOT_FOUND, which leaves
    // the box without a selection.
    m_summary->SetSelection(m_summary->FindString(item.summary, true));
    m_description->ChangeValue(item.description);
    m_protected->SetValue(item.isProtected);
    showLoaded(!item.isProtected);
}

bool StatItemPage::askToSave()
{
    if (!changed())
        return true;
    // The namespace is spelled out because this method hides the helper of the same name. No also
    // returns true: the caller goes on and the input is dropped. Cancel or a failed save returns
    // false.
    return stateditor::askToSave(m_dialog, wxString("Save changes to this ") + m_kind.word + "?",
                                 [this](wxString& error) { return saved(error); }) != wxCANCEL;
}

void StatItemPage::lstChangeAllow(bool& allow)
{
    // The flag is only ever cleared here, so a refusal made by another listener stands.
    if (!askToSave())
        allow = false;
}

void StatItemPage::btnNew()
{
    if (askToSave())
        reset();
}

void StatItemPage::btnDup()
{
    if (!askToSave())
        return;
    // The item shown becomes an unsaved, unprotected copy under its name.
    m_name->Enable();
    // Unlike in reset(), the contents stay and only the locks go, which a protected original had
    // left on.
    m_expr->Enable(true);
    m_description->Enable();
    if (m_groupBy)
        m_groupBy->Enable();
    m_summary->Enable();
    setGrey(m_name, false);
    setGrey(m_description, false);
    m_protected->SetValue(false);
    m_protected->Disable();
    m_btnSave->Enable();
    focusName();
    m_list->setActiveRow(-1, true, false, false);
}

void StatItemPage::btnSave()
{
    wxString error;
    if (!saved(error) && !error.empty())
        errorBox(m_dialog, "Unable to Save", vlxMessageEscape(error));
}

void StatItemPage::btnRemove()
{
    const wxString name = m_name->GetValue();
    const wxString& section = m_dialog->activeSection();
    // The Columns page draws nothing until the removal is over.
    wxWindowUpdateLocker frozen;
    // The locker starts out empty and takes the dialog for columns only. Its destructor releases
    // the dialog on every way out, the early return included.
    if (m_kind.columns)
        frozen.Lock(m_dialog);
    wxString showNext = name;
    const bool yes =
        box(m_dialog,
            wxString("Are you sure you want to remove the ") + m_kind.word + " '" + vlxMessageEscape(name) + "'?",
            wxString("Remove ") + m_kind.Word + "?", wxYES_NO) == wxYES;
    if (yes) {
        // Makes the item's row active while the item still exists; neighbourName() starts from
        // that row after the removal.
        refresh(wxEmptyString);
        if (isProtected(name)) {
            errorBox(m_dialog, "Unable to Delete", wxString("You cannot delete a protected ") + m_kind.word);
            return;
        }
        if (m_kind.columns) {
            StatManager::inst()->remColumn(section, name);
            // The list has not been refilled yet and still holds the removed column. With rows a,
            // b, c and b active, c is next; with c active it is b; a single row gives an empty
            // name.
            showNext = neighbourName(m_list);
        } else {
            StatManager::inst()->remVariable(section, name);
        }
    }
    // Emptying both boxes makes changed() false, so btnNew() clears the form without asking to
    // save the item just removed. After No the same steps run, and a column is loaded afresh from
    // the store, without its unsaved edits.
    m_name->ChangeValue(wxEmptyString);
    m_expr->setExpression(wxEmptyString);
    btnNew();
    // Columns show the neighbour of the removed one (the same column after
    // No); variables the first of the list.
    refresh(m_kind.columns ? showNext : wxString());
}
