// The catalogue editor: the dialog, its "Filters" page and the closing rules.
#include "Gui/Filters/WindowDialogFiltersEdit.h"

#include "Foundation/MessageBox.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Filters/ComboChoice.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Stats/WDSHelperExpr.h"
#include "Statistics/StatManager.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// Put in front of the shown section and name of an unprotected filter; protected ones are shown
// without it. Texts with this prefix do not compare equal to catalogue names, so lookups use the
// plain columns.
const wxString kUnprotected = "{CLR:000099}";

// The values are column positions and must follow the order of the addColumn calls in initFilters.
// The first two columns have width 0 and hold the plain section and name for lookups; the last two
// hold what the user sees.
enum Column
{
    ColSection = 0,
    ColName = 1,
    ColShownSection = 2,
    ColShownName = 3
};

} // namespace

wxString WindowDialogFiltersEdit::selected(wxComboBox* combo)
{
    return comboSelection(combo);
}

namespace {

wxStaticText* caption(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, wxID_ANY, text);
}

} // namespace

// Shows the dialog without a modal loop, so btnOK and btnCancel end it through Close rather than
// EndModal.
WindowDialogFiltersEdit* WindowDialogFiltersEdit::open(wxWindow* parent)
{
    auto* dialog = new WindowDialogFiltersEdit(parent);
    dialog->Show();
    return dialog;
}

// Builds both pages first and fills the filter list last, because refreshFilters reads the section
// and name fields that initFilters creates. The button and list events start at child controls and
// travel up to the dialog, which is why they are bound here by ID.
WindowDialogFiltersEdit::WindowDialogFiltersEdit(wxWindow* parent)
    : WindowDialog(parent, "Configure Filters", true, false, true, true, false, false)
{
    // Asked once and kept for the life of the dialog; shippedChangeAllowed goes by this answer.
    m_shippedWritable = FilterManager::shippedWritable();
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON,
                                    "Flat Notebook");
    auto* filtersPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    initFilters(filtersPage);
    m_notebook->AddPage(filtersPage, "Filters", true);
    auto* displayPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    initDisplay(displayPage);
    m_notebook->AddPage(displayPage, "Display Settings", false);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_APPLY, "&Apply"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, ID_CANCEL, "&Cancel"), 0, wxALL, 3);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
    SetSizer(sizer);
    SetSize(wxSize(730, 525));
    fitMemberLists();
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnOK, this, ID_APPLY);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnCancel, this, ID_CANCEL);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnNew, this, ID_NEW);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnDup, this, ID_DUP);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnSav, this, ID_SAVE);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnRem, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnExp, this, ID_EXPORT);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnImp, this, ID_IMPORT);
    Bind(wxEVT_COMBOBOX, &WindowDialogFiltersEdit::cmbType, this, ID_TYPE);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowDialogFiltersEdit::lstChange, this, ID_FILTERS);
    refreshFilters();
}

WindowDialogFiltersEdit::~WindowDialogFiltersEdit() {}

int WindowDialogFiltersEdit::box(const wxString& message, const wxString& caption, int style)
{
    return wxMessageBoxVL3(message, caption, style, this, false, 0, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Gate for changes that touch protected filters. On refusal it has already told the user, under
// the caller's caption, so callers just return.
bool WindowDialogFiltersEdit::shippedChangeAllowed(const wxString& caption)
{
    if (m_shippedWritable)
        return true;
    box("The shipped filter catalogue cannot be changed: its file is read-only.\nProtected filters are kept only "
        "there.",
        caption, wxOK | wxICON_ERROR);
    return false;
}

void WindowDialogFiltersEdit::choose(wxComboBox* combo, const wxString& text)
{
    comboChoose(combo, text);
}

// ---------------------------------------------------------------------------
// The Filters page

void WindowDialogFiltersEdit::initFilters(wxPanel* page)
{
    auto* existing = new wxStaticBoxSizer(wxVERTICAL, page, "Existing Filters");
    m_lstFilters = new ReportCtrl(existing->GetStaticBox(), "Existing Filters", ID_FILTERS);
    m_lstFilters->allowRowHighlight(true);
    m_lstFilters->drawGridLines(false);
    m_lstFilters->addColumn(wxString(), wxString(), 0, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    m_lstFilters->addColumn(wxString(), wxString(), 0, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    m_lstFilters->addColumn("Section", wxString(), 100, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    m_lstFilters->addColumn("Filter", wxString(), 375, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    // The section names are longer than the column's first width.
    m_lstFilters->setColumnFits(ColShownSection, true);
    m_lstFilters->sort(ColSection, true, false);
    m_lstFilters->sort(ColName, true, true);
    existing->Add(m_lstFilters, 1, wxEXPAND | wxALL, 3);

    auto* edit = new wxStaticBoxSizer(wxVERTICAL, page, "Edit Filter Info");
    // Inside this method the local name hides the message method box().
    wxWindow* box = edit->GetStaticBox();
    const Array<wxString> sections = FilterManager::getSections();
    // The sort style can give the entries other positions than getSections() does, so a section is
    // read and selected by its text, not by its index.
    m_cmbSection = new wxComboBox(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY | wxCB_DROPDOWN | wxCB_SORT);
    for (int i = 0; i < sections.getSize(); ++i)
        m_cmbSection->Append(sections.access(i));
    m_txtName = new wxTextCtrl(box, wxID_ANY);
    m_txtName->SetToolTip("How the column will be identified.  Format: good_column_name_format");
    m_txtDescription = new wxTextCtrl(box, wxID_ANY);
    // The static validate overload is handed over together with this dialog, which it later gets
    // back as an untyped pointer.
    m_expression = new WDSHelperExpr(box, "Expression:", wxString(), this, &WindowDialogFiltersEdit::validate, 18);
    // The order matters: the selected index is itself the filter type given to the catalogue, 0
    // for the check box and 1 for the drop-down box.
    const wxString types[] = {"Check Box", "Drop Down Box"};
    m_cmbType = new wxComboBox(box, ID_TYPE, types[0], wxDefaultPosition, wxDefaultSize, 2, types,
                               wxCB_READONLY | wxCB_DROPDOWN);
    m_cmbType->SetSelection(0);
    m_txtTypeData = new wxTextCtrl(box, wxID_ANY);
    m_chkProtected = new wxCheckBox(box, wxID_ANY, "&Protected");

    auto* fields = new wxFlexGridSizer(2, 3, 3);
    fields->AddGrowableCol(1);
    fields->Add(caption(box, "Section:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_cmbSection, 1, wxEXPAND);
    fields->Add(caption(box, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_txtName, 1, wxEXPAND);
    fields->Add(caption(box, "Description:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_txtDescription, 1, wxEXPAND);
    auto* typeFields = new wxFlexGridSizer(2, 3, 3);
    typeFields->AddGrowableCol(1);
    typeFields->Add(caption(box, "Type:"), 0, wxALIGN_CENTER_VERTICAL);
    typeFields->Add(m_cmbType, 1, wxEXPAND);
    typeFields->Add(caption(box, "Type Data (separate with '|'):"), 0, wxALIGN_CENTER_VERTICAL);
    typeFields->Add(m_txtTypeData, 1, wxEXPAND);

    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(m_chkProtected, 0, wxALIGN_CENTER_VERTICAL);
    actions->AddStretchSpacer();
    actions->Add(new wxButton(box, ID_NEW, "&New", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxLEFT, 2);
    auto* dup = new wxButton(box, ID_DUP, "&Dup", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    dup->SetToolTip("Duplicate this Filter");
    actions->Add(dup, 0, wxLEFT, 2);
    actions->Add(new wxButton(box, ID_SAVE, "&Save", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxLEFT, 2);
    actions->Add(new wxButton(box, ID_REMOVE, "&Remove", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxLEFT,
                 2);
    auto* exchange = new wxBoxSizer(wxHORIZONTAL);
    exchange->AddStretchSpacer();
    exchange->Add(new wxButton(box, ID_EXPORT, "&Export", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                  wxLEFT, 2);
    exchange->Add(new wxButton(box, ID_IMPORT, "&Import", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                  wxLEFT, 2);

    edit->Add(fields, 0, wxEXPAND | wxALL, 3);
    edit->Add(m_expression, 1, wxEXPAND | wxALL, 3);
    edit->Add(typeFields, 0, wxEXPAND | wxALL, 3);
    edit->Add(actions, 0, wxEXPAND | wxALL, 3);
    edit->Add(exchange, 0, wxEXPAND | wxALL, 3);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(existing, 1, wxEXPAND | wxALL, 3);
    row->Add(edit, 1, wxEXPAND | wxALL, 3);
    page->SetSizer(row);

    // Asks lstChangeAllow before the list moves to another row, while the edited fields still hold
    // the old filter and can be saved.
    m_slots.addSlot(m_lstFilters->sigRowChangeAllow.connect(this, &WindowDialogFiltersEdit::lstChangeAllow),
                    "lstChangeAllow");
}

// Rebuilds the list from the catalogue and makes the row active whose section and name equal those
// in the fields. Callers that want a filter to stay selected must therefore leave these two fields
// filled; with no match, no row is activated here.
void WindowDialogFiltersEdit::refreshFilters()
{
    const wxString section = selected(m_cmbSection);
    const wxString name = m_txtName->GetValue();
    FilterManager* catalogue = FilterManager::inst();
    // While this is set, lstChange and lstChangeAllow ignore the list, so clearing and refilling
    // it can neither overwrite the fields nor raise the save question.
    m_refreshing = true;
    m_lstFilters->clear();
    m_lstFilters->Freeze();
    const Array<wxString> sections = FilterManager::getSections();
    // Row ids run on across the sections: if the first section has 3 filters they get 0 to 2, and
    // the second section starts at 3.
    int id = 0;
    int active = -1;
    for (int s = 0; s < sections.getSize(); ++s) {
        const Array<wxString> names = catalogue->getFilters(sections.access(s));
        for (int n = 0; n < names.getSize(); ++n, ++id) {
            const wxString& sec = sections.access(s);
            const wxString& filter = names.access(n);
            const wxString mark = catalogue->getFilterProtected(sec, filter) ? wxString() : kUnprotected;
            m_lstFilters->addRow(id);
            m_lstFilters->setData(id, ColSection, sec);
            m_lstFilters->setData(id, ColName, filter);
            m_lstFilters->setData(id, ColShownSection, mark + sec, mark + sec);
            m_lstFilters->setData(id, ColShownName, mark + filter, mark + filter);
            if (active < 0 && sec == section && filter == name)
                active = id;
        }
    }
    m_lstFilters->Thaw();
    m_lstFilters->fitColumns();
    // Sorting moves rows away from the order they were added in, so the active filter is
    // remembered by id and not by row position.
    m_lstFilters->sort(ColShownSection, true, false);
    m_lstFilters->sort(ColShownName, true, true);
    m_refreshing = false;
    if (active >= 0)
        m_lstFilters->setActiveRowID(active, true, false, false);
    m_lstFilters->Refresh();
}

// Turns the page into an empty form for a new filter and unlocks the fields that a loaded filter
// had locked. The chosen section is kept, so several filters can be entered for it in a row.
void WindowDialogFiltersEdit::resetFilters()
{
    m_txtName->SetValue(wxString());
    m_expression->setExpression(wxString());
    m_txtDescription->SetValue(wxString());
    m_chkProtected->SetValue(false);
    m_cmbSection->Enable();
    m_txtName->Enable();
    m_expression->Enable();
    m_txtDescription->Enable();
    m_chkProtected->Enable();
    m_cmbType->SetSelection(0);
    m_txtTypeData->SetValue(wxString());
    // Setting the selection from code sends no combo box event, so the type data field has to be
    // updated by hand.
    setTypeDataEnabled();
    m_txtName->SetFocus();
    // Row -1 stands for no active row. The flag keeps lstChangeAllow from asking about unsaved
    // changes during this step.
    m_refreshing = true;
    m_lstFilters->setActiveRow(-1, false, false, false);
    m_refreshing = false;
}

// Type data can be edited for index 1, the drop-down box, and for no other selection. The text
// stays in the field when it is disabled and is still compared and saved.
void WindowDialogFiltersEdit::setTypeDataEnabled()
{
    m_txtTypeData->Enable(m_cmbType->GetSelection() == 1);
}

void WindowDialogFiltersEdit::cmbType(wxCommandEvent&)
{
    setTypeDataEnabled();
}

// Loads the selected row into the edit fields. Any question about unsaved changes belongs to
// lstChangeAllow, because the old field contents are overwritten here.
void WindowDialogFiltersEdit::lstChange(wxListEvent& event)
{
    if (m_refreshing)
        return;
    const int row = int(event.GetIndex());
    if (row < 0 || row >= m_lstFilters->getRowCount())
        return;
    const wxString section = m_lstFilters->getDataIndex(row, ColSection);
    const wxString name = m_lstFilters->getDataIndex(row, ColName);
    // Selecting the filter that is already loaded must not reload it, or edits made since would be
    // lost.
    if (section == selected(m_cmbSection) && name == m_txtName->GetValue())
        return;
    FilterManager* catalogue = FilterManager::inst();
    const bool protect = catalogue->getFilterProtected(section, name);
    m_cmbSection->SetStringSelection(section);
    m_txtName->SetValue(name);
    m_expression->setExpression(catalogue->getFilterExpr(section, name));
    m_txtDescription->SetValue(catalogue->getFilterDescription(section, name));
    const int type = catalogue->getFilterType(section, name);
    // A type other than 1 is shown as a check box, so the combo box has a valid selection whatever
    // the catalogue returns.
    m_cmbType->SetSelection(type == 1 ? 1 : 0);
    m_txtTypeData->SetValue(catalogue->getFilterData(section, name));
    m_chkProtected->SetValue(protect);
    setTypeDataEnabled();
    m_cmbSection->Enable(!protect);
    // The name identifies the filter and is locked while it is loaded; btnNew and btnDup unlock
    // it.
    m_txtName->Disable();
}

// Compares the fields with what the catalogue holds under the section and name now entered.
// Nothing is remembered from loading, so a filter counts as unchanged once addFilter has stored
// the same values.
bool WindowDialogFiltersEdit::changed()
{
    const wxString section = selected(m_cmbSection);
    const wxString name = m_txtName->GetValue();
    const wxString expression = m_expression->getExpression();
    FilterManager* catalogue = FilterManager::inst();
    const bool differs = expression != catalogue->getFilterExpr(section, name) ||
                         m_txtDescription->GetValue() != catalogue->getFilterDescription(section, name) ||
                         m_chkProtected->GetValue() != catalogue->getFilterProtected(section, name) ||
                         m_cmbType->GetSelection() != catalogue->getFilterType(section, name) ||
                         m_txtTypeData->GetValue() != catalogue->getFilterData(section, name);
    // A form with neither name nor expression does not count as changed, even if a description was
    // typed. btnRem relies on this when it empties both fields before calling btnNew.
    return differs && (!name.empty() || !expression.empty());
}

// Reports the first problem found and returns false. The cheap checks for section, name and
// expression come first, so the catalogue is asked only when all three are filled. showValid
// affects just the message on success.
bool WindowDialogFiltersEdit::validate(bool showValid)
{
    const wxString section = selected(m_cmbSection);
    const wxString expression = m_expression->getExpression();
    wxString problem;
    if (section.empty())
        problem = "You must choose a section.";
    else if (m_txtName->GetValue().empty())
        problem = "You must enter a valid name.";
    else if (expression.empty())
        problem = "You must enter an expression";
    else {
        // Lives only to the end of this branch, so the normal cursor is back before a message box
        // opens.
        wxBusyCursor busy;
        wxString reason;
        // The reason is the server's text (or names a type): shown as written.
        if (!FilterManager::inst()->validFilterExpr(section, expression, &reason))
            problem = StatManager::withReason("Expression is NOT valid!", reason);
    }
    if (!problem.empty()) {
        box(problem, "Invalid Expression", wxOK | wxICON_ERROR);
        return false;
    }
    if (showValid)
        box("Expression is valid.", "Valid Expression", wxOK | wxICON_INFORMATION);
    return true;
}

// Callback for the expression control. The pointer must be the dialog passed to that control in
// initFilters; unlike saving, this check also reports success.
bool WindowDialogFiltersEdit::validate(void* dialog)
{
    return static_cast<WindowDialogFiltersEdit*>(dialog)->validate(true);
}

// Checks the fields and hands the filter to the catalogue. False means that nothing was added,
// either because a check failed or because the user declined; the user has been told or asked by
// then, and the string argument stays untouched. Writing the catalogue out is left to canClose and
// btnOK.
bool WindowDialogFiltersEdit::saved(wxString&)
{
    // What only the shipped file keeps is refused before anything else.
    if (m_chkProtected->GetValue() && !shippedChangeAllowed("Unable to Save"))
        return false;
    if (!validate(false))
        return false;
    const wxString section = selected(m_cmbSection);
    const wxString name = m_txtName->GetValue();
    const wxString expression = m_expression->getExpression();
    const wxString description = m_txtDescription->GetValue();
    // No selection gives -1 and is stored as type 0.
    const int type = m_cmbType->GetSelection() == 1 ? 1 : 0;
    const wxString typeData = m_txtTypeData->GetValue();
    const bool protect = m_chkProtected->GetValue();
    FilterManager* catalogue = FilterManager::inst();

    const int active = m_lstFilters->getActiveRow();
    // Saving the active row under its own name is a plain update and needs no question. For a new
    // or duplicated filter the whole list is searched, and names alone are compared, so a match in
    // another section asks as well.
    if (active < 0 || m_lstFilters->getDataIndex(active, ColName) != name) {
        for (int row = 0; row < m_lstFilters->getRowCount(); ++row) {
            if (m_lstFilters->getDataIndex(row, ColName) != name)
                continue;
            if (box("A filter with this name already exists.  Do you want to overwrite it?", "Overwrite Existing?",
                    wxYES_NO | wxICON_QUESTION) != wxYES)
                return false;
            if (!protect && catalogue->getFilterProtected(section, name)) {
                box("You cannot overwrite a protected filter!", "Unable to Save", wxOK | wxICON_ERROR);
                return false;
            }
        }
    }
    catalogue->addFilter(section, name, description, expression, type, typeData, protect);
    // The fields still hold the saved section and name, so the refresh makes the new or updated
    // row the active one.
    refreshFilters();
    // From here on the form shows an existing filter, so the fields that identify it are locked.
    m_cmbSection->Disable();
    m_txtName->Disable();
    return true;
}

// Empties the form after dealing with unsaved changes. Cancel, or a Yes whose save fails, leaves
// every field as it was, so no input is lost.
void WindowDialogFiltersEdit::btnNew(wxCommandEvent&)
{
    if (changed()) {
        const int answer = box("Save changes to this filter?", "Save Changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION);
        wxString error;
        if (answer == wxYES) {
            if (saved(error))
                resetFilters();
        } else if (answer == wxNO) {
            resetFilters();
        }
        return;
    }
    resetFilters();
}

// Adds nothing to the catalogue itself. It unlocks section and name and keeps the other texts, so
// that a save under a new name creates the second filter. After No to the save question, the copy
// starts from the edited texts.
void WindowDialogFiltersEdit::btnDup(wxCommandEvent&)
{
    if (changed()) {
        const int answer = box("Save changes to this filter?", "Save Changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION);
        wxString error;
        if (answer == wxCANCEL || (answer == wxYES && !saved(error)))
            return;
    }
    m_cmbSection->Enable();
    m_txtName->Enable();
    m_txtName->SetFocus();
    // The copy starts unprotected, so saving it does not depend on the shipped file being
    // writable.
    m_chkProtected->SetValue(false);
}

void WindowDialogFiltersEdit::btnSav(wxCommandEvent&)
{
    wxString error;
    // The result can be dropped because saved shows its own messages.
    saved(error);
}

void WindowDialogFiltersEdit::lstChangeAllow(bool& allow)
{
    // The flag is tested first: during a refresh the fields and the list need not match, and the
    // question would be out of place.
    if (m_refreshing || !changed())
        return;
    const int answer = box("Save changes to this filter?", "Save Changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    wxString error;
    // allow is only ever cleared, never set. After No it stays as it came, and if the row changes,
    // lstChange replaces the edits.
    if (answer == wxCANCEL || (answer == wxYES && !saved(error)))
        allow = false;
}

void WindowDialogFiltersEdit::btnRem(wxCommandEvent&)
{
    const wxString section = selected(m_cmbSection);
    const wxString name = m_txtName->GetValue();
    FilterManager* catalogue = FilterManager::inst();
    // Protected filters are kept in the shipped file, so a read-only file stops the removal before
    // the user is asked to confirm.
    if (catalogue->getFilterProtected(section, name) && !shippedChangeAllowed("Unable to Remove"))
        return;
    if (box("Are you sure you want to remove the filter '" + WindowDialogMessage::escape(name) + "'?",
            "Remove Filter?", wxYES_NO | wxICON_QUESTION) == wxYES) {
        refreshFilters();
        catalogue->remFilter(section, name);
    }
    // With name and expression empty, changed() returns false, so btnNew goes straight to
    // resetFilters and does not offer to save.
    m_txtName->SetValue(wxString());
    m_expression->setExpression(wxString());
    wxCommandEvent none;
    btnNew(none);
    refreshFilters();
}

// Settles both pages before closing: first the filter being edited, then the display settings
// through checkSaveDisplay. False keeps the dialog open. Messages are shown here directly, so the
// two string arguments are not filled.
bool WindowDialogFiltersEdit::canClose(wxString&, wxString&)
{
    bool write = false;
    if (changed()) {
        // Brings the Filters page to the front so that the user can see the filter the question is
        // about.
        m_notebook->SetSelection(0);
        const int answer = box("Would you like to save your changes to this filter?", "Save Changes",
                               wxYES_NO | wxCANCEL | wxICON_QUESTION);
        wxString error;
        if (answer == wxCANCEL)
            return false;
        if (answer == wxYES) {
            if (!saved(error))
                return false;
            // Set only after a successful save, so answering No closes without writing from here.
            write = true;
        }
    }
    if (!checkSaveDisplay())
        return false;
    // Writing waits until the display page has agreed too; if that page refuses, the catalogue is
    // not written by this method.
    if (write) {
        wxString error;
        if (!FilterManager::inst()->saveFilters(error)) {
            box("The filters could not be saved.\nReason: " + WindowDialogMessage::escape(error),
                "Unable to Save Filters", wxOK | wxICON_ERROR);
            return false;
        }
    }
    return true;
}

void WindowDialogFiltersEdit::btnOK(wxCommandEvent&)
{
    wxString message, title;
    if (!canClose(message, title))
        return;
    wxString error;
    bool written;
    {
        wxBusyInfo notice("Saving information...", this);
        // canClose writes only after a Yes to its question. This call also covers filters that
        // were added or removed earlier with the page's own buttons, when changed() no longer
        // reports anything.
        written = FilterManager::inst()->saveFilters(error);
    }
    if (!written) {
        box("The filters could not be saved.\nReason: " + WindowDialogMessage::escape(error),
            "Unable to Save Filters", wxOK | wxICON_ERROR);
        return;
    }
    // EndModal is valid only while a modal loop is running. Otherwise Close(false) sends a close
    // event, which a handler may still veto.
    if (IsModal())
        EndModal(ID_APPLY);
    else
        Close(false);
}

void WindowDialogFiltersEdit::btnCancel(wxCommandEvent&)
{
    if (IsModal())
        EndModal(ID_CANCEL);
    else
        Close(false);
}
