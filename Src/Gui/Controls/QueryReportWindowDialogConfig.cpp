/*
 * Two modeless dialogs let the user change what a report control shows: one ticks columns on or
 * off, the other picks statistics from a category list and puts them in order. Both follow the
 * same life: open raises a dialog that matches or creates a new one, the constructor registers it
 * in a list for its class, and closeFor detaches and destroys those of a given control. Edits stay
 * in the dialog's widgets until Apply, which stores them and then has the control load again.
 * Restoring the defaults is the exception, as it drops the stored override at once. The lists have
 * no lock, so everything here belongs on the GUI thread.
 */
#include "Gui/Controls/QueryReportWindowDialogConfig.h"

#include "Query/QueryManager.h"
#include "Foundation/Exception.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Statistics/StatManager.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The open dialogs of each class, for the duplicate test of open and for
// closing a control's dialogs with it.
template <class D>
std::vector<D*>& openDialogs()
{
    // Each dialog class gets its own vector, because every instantiation of the template has its
    // own static. The pointers don't own the dialogs: constructors add them and forget takes them
    // out, so an entry must not outlive its dialog.
    static std::vector<D*> dialogs;
    return dialogs;
}

// Harmless when the dialog is not in the list: remove then returns end and the erase takes
// nothing. This matters because a detached dialog is forgotten twice, in detachAndClose and again
// in its destructor.
template <class D>
void forget(D* dialog)
{
    auto& list = openDialogs<D>();
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
}

// A dialog of the class already open for the control and key (query or
// report name) is raised instead of opening another; the bell says so.
template <class D>
bool raiseOpenDialog(QueryReportCtrl* control, const wxString& key)
{
    // Control and key must both match, so two controls showing the same query can each have a
    // dialog of their own.
    for (D* dialog : openDialogs<D>())
        if (dialog->getControl() == control && dialog->getKey() == key) {
            dialog->Raise();
            vlxBell();
            return true;
        }
    return false;
}

// The control is only compared by address and never called here.
template <class D>
void closeDialogsOf(QueryReportCtrl* control)
{
    // Walks a copy of the list, since detachAndClose erases the dialog from the real one and would
    // invalidate the iterators of this loop.
    for (D* dialog : std::vector<D*>(openDialogs<D>()))
        if (dialog->getControl() == control)
            dialog->detachAndClose();
}

// Serves both as the entry shown in the category box and as the text cmbCategory compares with, so
// the two always agree.
const wxString kAllStats = "All Stats";

} // namespace

// ---------------------------------------------------------------------------
// Show and hide columns
// ---------------------------------------------------------------------------

QueryReportWindowDialogConfig* QueryReportWindowDialogConfig::open(QueryReportCtrl* control, wxString name,
                                                                   wxString queryName, Array<wxString> titles,
                                                                   Array<wxString> details, Array<bool> visibilities)
{
    // A null result means that a dialog for this control and query was already open and has been
    // raised, so callers must not use the result unchecked.
    if (raiseOpenDialog<QueryReportWindowDialogConfig>(control, queryName))
        return nullptr;
    // The caller does not own the dialog. Show returns at once, and the window is later removed
    // through Destroy or along with its parent.
    auto* dialog = new QueryReportWindowDialogConfig(control, name, queryName, titles, details, visibilities);
    dialog->Show(true);
    return dialog;
}

void QueryReportWindowDialogConfig::closeFor(QueryReportCtrl* control)
{
    closeDialogsOf<QueryReportWindowDialogConfig>(control);
}

// The control pointer is cleared first, so an Apply that still arrives stores the column settings
// but leaves the control alone. Forgetting the dialog here, and not only in the destructor,
// matters because Destroy may delete a top-level window later, and until then open must not find
// it.
void QueryReportWindowDialogConfig::detachAndClose()
{
    m_control = nullptr;
    forget(this);
    Destroy();
}

QueryReportWindowDialogConfig::QueryReportWindowDialogConfig(QueryReportCtrl* control, wxString name,
                                                             wxString queryName, Array<wxString> titles,
                                                             Array<wxString> details, Array<bool> visibilities)
    : WindowDialog(control, "Configure Report", true, true, false, true, false, false), m_queryName(queryName),
      m_control(control)
{
    // Checked before the dialog is registered: a constructor that throws never reaches its own
    // destructor, so an entry made earlier would stay in the list as a dangling pointer.
    if (titles.getSize() != visibilities.getSize())
        throw Exception("QueryReportWindowDialogConfig: Column array must equal visible array.");
    openDialogs<QueryReportWindowDialogConfig>().push_back(this);
    // The dialog works on copies of its own, as btnApply writes the new states back into
    // m_visible.
    m_titles = titles.copy();
    m_details = details.copy();
    m_visible = visibilities.copy();

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Configure " + name);
    m_list = new wxCheckListBox(box->GetStaticBox(), wxID_ANY);
    box->Add(m_list, 1, wxEXPAND | wxALL, 5);
    top->Add(box, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_APPLY, "&Apply"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_OK, "&Close"), 0, wxALL, 3);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);
    SetSizer(top);
    SetSize(350, 250);
    CentreOnScreen();

    // Items are appended in title order to an unsorted list box, so item i always stands for title
    // i. btnApply depends on this when it reads the ticks back.
    for (int i = 0; i < m_titles.getSize(); ++i) {
        // Details may be fewer than titles; a title without one is shown with empty brackets, as
        // in "Hands ()".
        const wxString detail = i < m_details.getSize() ? m_details.access(i) : wxString();
        wxString label = m_titles.access(i);
        // Replaces the two characters backslash and n, not a real line break. Only the label
        // changes; m_titles keeps the raw text, which btnApply uses as the key of the stored
        // setting.
        label.Replace("\\n", " ");
        m_list->Append(label + " (" + detail + ")");
        m_list->Check(i, m_visible.access(i));
    }
    Bind(wxEVT_BUTTON, &QueryReportWindowDialogConfig::btnApply, this, ID_APPLY);
}

QueryReportWindowDialogConfig::~QueryReportWindowDialogConfig()
{
    forget(this);
}

// Writes only the columns whose tick differs from m_visible, then reloads once for all of them.
// With states true, true, false and ticks false, true, true, columns 0 and 2 are stored and one
// reload follows.
void QueryReportWindowDialogConfig::btnApply(wxCommandEvent&)
{
    bool changed = false;
    for (int i = 0; i < m_titles.getSize() && i < static_cast<int>(m_list->GetCount()); ++i) {
        const bool checked = m_list->IsChecked(i);
        if (checked == m_visible.access(i))
            continue;
        ApplicationOptions::setColumnVisible(m_queryName, m_titles.access(i), checked);
        // Remembering the applied state makes a second Apply without further edits do nothing.
        m_visible.access(i) = checked;
        changed = true;
    }
    if (!changed || !m_control)
        return;
    // The query is bound again first because that rebuilds the grid's columns, and the reload then
    // fills them. If the binding fails there is no reload, and the control shows its own error
    // text.
    wxString err;
    if (m_control->setQuery(m_queryName, err))
        m_control->reload(err, false);
}

// ---------------------------------------------------------------------------
// Choose and order statistics
// ---------------------------------------------------------------------------

QueryReportWindowDialogConfigAdv* QueryReportWindowDialogConfigAdv::open(QueryReportCtrl* control, wxString name,
                                                                         wxString section, wxString report)
{
    if (raiseOpenDialog<QueryReportWindowDialogConfigAdv>(control, report))
        return nullptr;
    auto* dialog = new QueryReportWindowDialogConfigAdv(control, name, section, report);
    dialog->Show(true);
    return dialog;
}

void QueryReportWindowDialogConfigAdv::closeFor(QueryReportCtrl* control)
{
    closeDialogsOf<QueryReportWindowDialogConfigAdv>(control);
}

// Once the pointer is null, btnApply still stores the statistics but skips the reload and the
// signal.
void QueryReportWindowDialogConfigAdv::detachAndClose()
{
    m_control = nullptr;
    forget(this);
    Destroy();
}

QueryReportWindowDialogConfigAdv::QueryReportWindowDialogConfigAdv(QueryReportCtrl* control, wxString name,
                                                                   wxString section, wxString report)
    : WindowDialog(control, "Configure Report - " + name, true, true, false, true, false, false), m_section(section),
      m_report(report), m_control(control)
{
    openDialogs<QueryReportWindowDialogConfigAdv>().push_back(this);

    // The box sorts its entries, so their positions are not the order of the Append calls.
    // Selection therefore goes by text throughout, not by index.
    m_category = new wxComboBox(this, ID_CATEGORY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_DROPDOWN | wxCB_READONLY | wxCB_SORT);

    m_available = new ReportCtrl(this, wxEmptyString, ID_AVAILABLE);
    m_available->addColumn("Available Stats", "Statistics that can be displayed in the report", 120, SORT_TYPE_TEXT,
                           ALIGN_LEFT, ALIGN_CENTER);
    m_available->addColumn("Description", "Description of the statistics", 192, SORT_TYPE_TEXT, ALIGN_LEFT,
                           ALIGN_LEFT);
    m_available->drawGridLines(false);
    m_available->allowRowHighlight(true);

    // Both columns are declared without a sort type, unlike those of the available list, because
    // the row order here is the order of the statistics that Apply stores.
    m_used = new ReportCtrl(this, wxEmptyString, ID_USED);
    m_used->addColumn("Report Stats", "Statistics displayed in the report", 120, SORT_TYPE_NONE, ALIGN_LEFT,
                      ALIGN_CENTER);
    m_used->addColumn("Description", "Description of the statistics", 192, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_LEFT);
    m_used->drawGridLines(false);
    m_used->allowRowHighlight(true);

    const wxString icons = Options::getDirectory() + "/Data/Images/Icons/";
    auto* up = new wxBitmapButton(this, ID_UP, BitmapManager::inst()->getBitmap(icons + "arrow_up.png", 0.0),
                                  wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    auto* down = new wxBitmapButton(this, ID_DOWN, BitmapManager::inst()->getBitmap(icons + "arrow_down.png", 0.0),
                                    wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    // Makes the arrow buttons square, 4 pixels below their natural height but at least 8: a best
    // height of 24 gives 20, and one of 10 gives 8. Equal minimum and maximum sizes keep the sizer
    // from changing them.
    const int side = std::max(8, up->GetBestSize().y - 4);
    for (wxBitmapButton* b : {up, down}) {
        b->SetMinSize(wxSize(side, side));
        b->SetMaxSize(wxSize(side, side));
    }
    up->SetToolTip("Move statistic up");
    down->SetToolTip("Move statistic down");
    auto* restore = new wxButton(this, ID_RESTORE, "&Restore to Default");
    auto* apply = new wxButton(this, ID_APPLY, "&Apply");
    auto* close = new wxButton(this, wxID_OK, "&Close");

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_available, 1, wxEXPAND | wxALL, 5);
    auto* categoryRow = new wxBoxSizer(wxHORIZONTAL);
    categoryRow->Add(new wxStaticText(this, wxID_ANY, "Category:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    categoryRow->Add(m_category, 1, wxEXPAND | wxALL, 3);
    left->Add(categoryRow, 0, wxEXPAND | wxALL, 2);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_used, 1, wxEXPAND | wxALL, 5);
    auto* moveRow = new wxBoxSizer(wxHORIZONTAL);
    moveRow->Add(restore, 0, wxALL, 1);
    moveRow->AddStretchSpacer(1);
    moveRow->Add(up, 0, wxALL, 1);
    moveRow->Add(down, 0, wxALL, 1);
    right->Add(moveRow, 0, wxEXPAND | wxALL, 4);
    columns->Add(left, 1, wxEXPAND, 0);
    columns->Add(right, 1, wxEXPAND, 0);
    top->Add(columns, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(apply, 0, wxALL, 3);
    buttons->Add(close, 0, wxALL, 3);
    top->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    SetSize(700, 400);
    CentreOnScreen();

    Bind(wxEVT_BUTTON, &QueryReportWindowDialogConfigAdv::btnApply, this, ID_APPLY);
    Bind(wxEVT_COMBOBOX, &QueryReportWindowDialogConfigAdv::cmbCategory, this, ID_CATEGORY);
    Bind(wxEVT_BUTTON, &QueryReportWindowDialogConfigAdv::btnRestore, this, ID_RESTORE);
    Bind(wxEVT_BUTTON, &QueryReportWindowDialogConfigAdv::btnColMvUp, this, ID_UP);
    Bind(wxEVT_BUTTON, &QueryReportWindowDialogConfigAdv::btnColMvDn, this, ID_DOWN);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &QueryReportWindowDialogConfigAdv::lstColActivateUse, this, ID_USED);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &QueryReportWindowDialogConfigAdv::lstColActivateAvl, this, ID_AVAILABLE);

    StatManager* stats = StatManager::inst();
    m_category->Append(kAllStats);
    const Array<wxString> categories = stats->getCategories(section);
    for (int i = 0; i < categories.getSize(); ++i)
        m_category->Append(categories.access(i));
    // Setting the value in code sends no wxEVT_COMBOBOX, so the handler is called directly to fill
    // the available list for the first time. It ignores its event, so an empty one will do.
    m_category->SetValue(kAllStats);
    wxCommandEvent none;
    cmbCategory(none);

    fill(m_used, stats->getReportStats(section, report, true));
    m_used->repaint();
}

QueryReportWindowDialogConfigAdv::~QueryReportWindowDialogConfigAdv()
{
    forget(this);
}

// Only adds rows, so a grid that already has some must be cleared first. Names starting with an
// underscore are left out, and the row id is the index in names: for "A", "_B", "C" the ids are 0
// and 2.
void QueryReportWindowDialogConfigAdv::fill(ReportCtrl* grid, const Array<wxString>& names)
{
    StatManager* stats = StatManager::inst();
    for (int i = 0; i < names.getSize(); ++i) {
        const wxString& name = names.access(i);
        if (name.StartsWith("_"))
            continue;
        grid->addRow(i);
        grid->setData(i, 0, name);
        grid->setData(i, 1, stats->getStatDesc(m_section, name));
    }
}

// Reads the names in display order by row position, so index r in the result is row r of the grid.
// The handlers that move or remove a row rely on this.
Array<wxString> QueryReportWindowDialogConfigAdv::usedNames()
{
    Array<wxString> names;
    for (int row = 0; row < m_used->getRowCount(); ++row)
        names.append(m_used->getDataIndex(row, 0));
    return names;
}

// Replaces all rows of the report list. The names must have been collected beforehand, since clear
// empties the grid they come from. Freeze and Thaw hide the steps in between and have to stay
// paired.
void QueryReportWindowDialogConfigAdv::rebuild(const Array<wxString>& names, int activeRow, bool sort)
{
    m_used->Freeze();
    m_used->clear();
    fill(m_used, names);
    if (sort)
        m_used->sort();
    m_used->setActiveRow(activeRow, true, false, false);
    m_used->Thaw();
    m_used->repaint();
}

// Refills only the available list, so the user can browse categories without losing edits made to
// the report list.
void QueryReportWindowDialogConfigAdv::cmbCategory(wxCommandEvent&)
{
    StatManager* stats = StatManager::inst();
    const wxString category = m_category->GetValue();
    const Array<wxString> names =
        category == kAllStats ? stats->getStats(m_section) : stats->getStatsUnderCategory(m_section, category);
    m_available->Freeze();
    m_available->clear();
    fill(m_available, names);
    m_available->sort();
    m_available->Thaw();
    m_available->repaint();
}

// Copies the activated row to the end of the report list and makes it the active row. Nothing is
// stored until Apply, and a statistic already in the report is added again.
void QueryReportWindowDialogConfigAdv::lstColActivateAvl(wxListEvent& event)
{
    const int r = static_cast<int>(event.GetIndex());
    if (r < 0 || r >= m_available->getRowCount()) {
        vlxBell();
        return;
    }
    const int id = m_used->getRowCount();
    m_used->addRow(id);
    m_used->setData(id, 0, m_available->getDataIndex(r, 0));
    m_used->setData(id, 1, m_available->getDataIndex(r, 1));
    m_used->setActiveRowID(id, true, false, false);
    m_used->repaint();
}

void QueryReportWindowDialogConfigAdv::lstColActivateUse(wxListEvent& event)
{
    const int r = static_cast<int>(event.GetIndex());
    if (r < 0 || r >= m_used->getRowCount()) {
        vlxBell();
        return;
    }
    Array<wxString> names = usedNames();
    // Asks for confirmation only when the statistics manager reports a group-by column for this
    // name, as the report may depend on it. Answering No leaves the list as it was.
    if (StatManager::inst()->hasGroupByColumn(m_section, names.access(r))) {
        const int answer = wxMessageBoxVL3(
            "Removing this stat may cause the report to function incorrectly. Are you sure you want to remove it?",
            "Confirm Remove", wxYES_NO | wxICON_QUESTION, this, false, 4, 0, "&OK", "&Cancel", "&Yes", "&No");
        if (answer == wxNO)
            return;
    }
    names.remove(r);
    // Keeping the same row number makes the statistic after the removed one active: taking B out
    // of A, B, C leaves row 1 on C.
    rebuild(names, r, false);
}

void QueryReportWindowDialogConfigAdv::btnColMvUp(wxCommandEvent&)
{
    const int a = m_used->getActiveRow();
    // Covers both the top row, which cannot go higher, and a negative index, which means no row is
    // active.
    if (a < 1) {
        vlxBell();
        return;
    }
    Array<wxString> names = usedNames();
    const wxString moved = names.access(a);
    // With A, B, C and row 2 active, removing C leaves A, B, and inserting it at 1 gives A, C, B.
    // Row 1 then becomes active, so repeated clicks keep moving the same statistic.
    names.remove(a);
    names.insert(moved, a - 1);
    rebuild(names, a - 1, true);
}

void QueryReportWindowDialogConfigAdv::btnColMvDn(wxCommandEvent&)
{
    const int a = m_used->getActiveRow();
    // Turns away a negative index and the last row. An empty list is covered too, as it has no
    // active row.
    if (a < 0 || a >= m_used->getRowCount() - 1) {
        vlxBell();
        return;
    }
    Array<wxString> names = usedNames();
    const wxString moved = names.access(a);
    names.remove(a);
    // The index counts in the list already shortened by one. With A, B, C and row 0 active,
    // removal leaves B, C and inserting at 1 gives B, A, C; from the last row but one, the insert
    // lands at the end.
    names.insert(moved, a + 1);
    rebuild(names, a + 1, true);
}

// The override is removed before the statistics are read back, so the refill no longer sees it.
// Unlike Apply, this neither saves nor reloads the control; the report on screen follows only with
// Apply, which stores the listed statistics as an override again.
void QueryReportWindowDialogConfigAdv::btnRestore(wxCommandEvent&)
{
    StatManager* stats = StatManager::inst();
    stats->remReportOverrideStats(m_section, m_report);
    m_used->Freeze();
    m_used->clear();
    fill(m_used, stats->getReportStats(m_section, m_report, true));
    m_used->setActiveRow(-1, true, false, false);
    m_used->Thaw();
    m_used->repaint();
}

// Storing the list, saving it and clearing the query happen even when the control is gone; only
// the reload and the signal need it.
void QueryReportWindowDialogConfigAdv::btnApply(wxCommandEvent&)
{
    StatManager* stats = StatManager::inst();
    stats->setReportOverrideStats(m_section, m_report, usedNames());
    stats->saveStats();
    // The query's name is the section and the report joined by a slash. It is cleared before the
    // reload and before listeners hear of the change.
    QueryManager::inst()->clearQuery(m_section + "/" + m_report);
    if (!m_control)
        return;
    wxString err;
    m_control->reload(err, false);
    // Emitted whether or not the reload succeeded, so listeners learn of the new configuration in
    // either case.
    m_control->sigConfigChange()->emit(m_control);
}
