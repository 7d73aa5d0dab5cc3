// The catalogue editor's "Display Settings" page: a section's tree of display
// groups in a tree control, the form of the selected group with its member
// filters, and the questions before a changed group or tree is left.
#include "Gui/Filters/WindowDialogFiltersEdit.h"

#include "Query/FilterSelection.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/WindowDialogMessage.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using Display = FilterManager::st_filter_display;

// The data of one tree item: a group without its sub-groups, which are the
// item's children.
class FilterDisplayTreeItemData : public wxTreeItemData
{
public:
    // The record is read only while the constructor runs and its pointer is not kept, so a local
    // or temporary record may be passed. Its sub-groups are left out on purpose:
    // prvProcessFilterDisplay makes tree items of them.
    explicit FilterDisplayTreeItemData(const Display* record)
        : m_name(record->name), m_type(record->kind), m_columns(record->columns), m_filters(record->filters.copy())
    {
    }
    ~FilterDisplayTreeItemData() override {}

    wxString m_name;
    // The index of the entry in the form's type list: 0 Drop Down, 1 Static Box, 2 Horizontal.
    int m_type;
    int m_columns;
    // Names of the member filters, in the order the user gave them with Up and Dn.
    Array<wxString> m_filters;
};

// The cast holds because resetDisplays and prvProcessFilterDisplay, which make the tree's items,
// attach this data class. The tree owns the data, so the pointer is dead once its item is deleted.
// An invalid item gives null, which callers take as "no group".
FilterDisplayTreeItemData* dataOf(wxTreeCtrl* tree, wxTreeItemId item)
{
    return item.IsOk() ? static_cast<FilterDisplayTreeItemData*>(tree->GetItemData(item)) : nullptr;
}

// Appends the record as the last child of parent and then its sub-groups below it, depth first, so
// the children keep the record's order. newItem receives the outermost item made; the items of the
// recursion go to a local that is dropped.
void prvProcessFilterDisplay(wxTreeCtrl* tree, wxTreeItemId parent, const Display& record, wxTreeItemId& newItem)
{
    const wxTreeItemId item = tree->AppendItem(parent, record.name, -1, -1, new FilterDisplayTreeItemData(&record));
    for (int i = 0; i < record.groups.getSize(); ++i) {
        wxTreeItemId child;
        prvProcessFilterDisplay(tree, item, record.groups.access(i), child);
    }
    newItem = item;
}

// The reverse of prvProcessFilterDisplay: gathers an item and the items below it into a record.
// The plain fields are overwritten but sub-groups are appended, so the record passed in must be a
// fresh one. An invalid item leaves the record untouched.
void prvProcessFilterSave(wxTreeCtrl* tree, wxTreeItemId item, Display& record)
{
    const FilterDisplayTreeItemData* data = dataOf(tree, item);
    if (!data)
        return;
    record.name = data->m_name;
    record.kind = data->m_type;
    record.columns = data->m_columns;
    record.filters = data->m_filters.copy();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie)) {
        Display nested;
        prvProcessFilterSave(tree, child, nested);
        record.groups.append(nested);
    }
}

// Walks up from item until it meets ancestor or runs out of parents above the root. An item counts
// as its own descendant.
bool isDescendant(wxTreeCtrl* tree, wxTreeItemId item, wxTreeItemId ancestor)
{
    for (wxTreeItemId up = item; up.IsOk(); up = tree->GetItemParent(up))
        if (up == ancestor)
            return true;
    return false;
}

void oneColumnList(ReportCtrl* list, sort_type_e sorting)
{
    list->allowRowHighlight(true);
    list->drawGridLines(false);
    // As wide as the longest name listed (WindowDialogFiltersEdit::fitMemberLists).
    list->addColumn("Filter", wxString(), 100, sorting, ALIGN_LEFT, ALIGN_LEFT);
    list->setColumnFits(0, true);
}

} // namespace

void WindowDialogFiltersEdit::initDisplay(wxPanel* page)
{
    auto* groups = new wxStaticBoxSizer(wxVERTICAL, page, "Filter Groups");
    wxWindow* groupsBox = groups->GetStaticBox();
    // The box sorts its entries, so the selection of entry 0 below picks the first section by
    // name, not the first one getSections returned.
    m_cmbDisplaySection = new wxComboBox(groupsBox, ID_DISPLAY_SECTION, wxString(), wxDefaultPosition, wxDefaultSize,
                                         0, nullptr, wxCB_READONLY | wxCB_DROPDOWN | wxCB_SORT);
    const Array<wxString> sections = FilterManager::getSections();
    for (int i = 0; i < sections.getSize(); ++i)
        m_cmbDisplaySection->Append(sections.access(i));
    m_cmbDisplaySection->SetSelection(0);
    m_treGroups = new wxTreeCtrl(groupsBox, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    auto* sectionRow = new wxBoxSizer(wxHORIZONTAL);
    sectionRow->Add(new wxStaticText(groupsBox, wxID_ANY, "Section:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    sectionRow->Add(m_cmbDisplaySection, 1);
    auto* treeButtons = new wxGridSizer(1, 3, 0, 3);
    treeButtons->Add(new wxButton(groupsBox, ID_NEW_GROUP, "&New Group"), 1, wxEXPAND);
    treeButtons->Add(new wxButton(groupsBox, ID_REMOVE_GROUP, "&Remove Group"), 1, wxEXPAND);
    treeButtons->Add(new wxButton(groupsBox, ID_SAVE_TREE, "&Save"), 1, wxEXPAND);
    groups->Add(sectionRow, 0, wxEXPAND | wxALL, 3);
    groups->Add(m_treGroups, 1, wxEXPAND | wxALL, 3);
    groups->Add(treeButtons, 0, wxEXPAND | wxALL, 3);
    m_lblReadOnly = new wxStaticText(groupsBox, wxID_ANY,
                                     "The shipped filter catalogue is read-only: the display groups\n"
                                     "you save are kept in your own filter catalogue.");
    m_lblReadOnly->SetForegroundColour(wxColour(153, 0, 0));
    groups->Add(m_lblReadOnly, 0, wxALL, 3);
    // Decided once, here: m_shippedWritable must be set before initDisplay runs.
    m_lblReadOnly->Show(!m_shippedWritable);

    auto* details = new wxStaticBoxSizer(wxVERTICAL, page, "Edit Group Details");
    wxWindow* detailsBox = details->GetStaticBox();
    m_txtGroupName = new wxTextCtrl(detailsBox, wxID_ANY);
    // The order is part of the stored data: a group's type is saved as the index of its entry
    // here. A new type belongs at the end, and the range check in showGroup has to grow with it.
    const wxString types[] = {"Drop Down", "Static Box", "Horizontal"};
    m_cmbGroupType = new wxComboBox(detailsBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 3, types,
                                    wxCB_READONLY | wxCB_DROPDOWN);
    m_txtGroupColumns = new wxTextCtrl(detailsBox, wxID_ANY);
    auto* fields = new wxFlexGridSizer(2, 3, 3);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(detailsBox, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_txtGroupName, 1, wxEXPAND);
    fields->Add(new wxStaticText(detailsBox, wxID_ANY, "Type:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_cmbGroupType, 1, wxEXPAND);
    fields->Add(new wxStaticText(detailsBox, wxID_ANY, "Columns:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_txtGroupColumns, 1, wxEXPAND);
    // The note is broken into lines as wide as the box gives it; the sizer,
    // not a new text, sizes it.
    m_lblPlacement =
        new wxStaticText(detailsBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    // wrapPlacement changes the label's height, which sends another size event. Only a new width
    // wraps again, so the two do not chase each other.
    m_lblPlacement->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (event.GetSize().x == m_placementWidth)
            return;
        m_placementWidth = event.GetSize().x;
        wrapPlacement();
    });

    auto* members = new wxStaticBoxSizer(wxHORIZONTAL, detailsBox, "Filters");
    wxWindow* membersBox = members->GetStaticBox();
    m_lstSectionFilters = new ReportCtrl(membersBox, "Section Filters", wxID_ANY);
    oneColumnList(m_lstSectionFilters, SORT_TYPE_TEXT);
    m_lstSectionFilters->sort(0, true, false);
    // Not sorted, unlike the section's list: the order of the rows is the order of the members,
    // which moveMember edits and groupFilters reads back.
    m_lstGroupFilters = new ReportCtrl(membersBox, "Group Filters", wxID_ANY);
    oneColumnList(m_lstGroupFilters, SORT_TYPE_NONE);
    auto small = [&](int id, const char* label) {
        return new wxButton(membersBox, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    };
    auto* moves = new wxBoxSizer(wxVERTICAL);
    moves->AddStretchSpacer();
    moves->Add(small(ID_MEMBER_ADD, "-&>"), 0, wxEXPAND | wxBOTTOM, 2);
    moves->Add(small(ID_MEMBER_REMOVE, "&<-"), 0, wxEXPAND);
    moves->AddStretchSpacer();
    moves->Add(small(ID_MEMBER_UP, "&Up"), 0, wxEXPAND | wxBOTTOM, 2);
    moves->Add(small(ID_MEMBER_DOWN, "&Dn"), 0, wxEXPAND);
    moves->AddStretchSpacer();
    members->Add(m_lstSectionFilters, 1, wxEXPAND | wxALL, 3);
    members->Add(moves, 0, wxEXPAND | wxALL, 3);
    members->Add(m_lstGroupFilters, 1, wxEXPAND | wxALL, 3);
    auto* saveRow = new wxBoxSizer(wxHORIZONTAL);
    saveRow->AddStretchSpacer();
    saveRow->Add(new wxButton(detailsBox, ID_SAVE_GROUP, "Sa&ve"));
    details->Add(fields, 0, wxEXPAND | wxALL, 3);
    details->Add(m_lblPlacement, 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
    details->Add(members, 1, wxEXPAND | wxALL, 3);
    details->Add(saveRow, 0, wxEXPAND | wxALL, 3);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(groups, 2, wxEXPAND | wxALL, 3);
    row->Add(details, 3, wxEXPAND | wxALL, 3);
    page->SetSizer(row);

    Bind(wxEVT_COMBOBOX, &WindowDialogFiltersEdit::cmbChange, this, ID_DISPLAY_SECTION);
    // Typing a name or choosing a type updates the note at once, before the group is saved. The
    // event is skipped so that the control's own handling still takes place.
    const auto placementChange = [this](wxCommandEvent& event) {
        showPlacement();
        event.Skip();
    };
    m_cmbGroupType->Bind(wxEVT_COMBOBOX, placementChange);
    m_txtGroupName->Bind(wxEVT_TEXT, placementChange);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnNewGrp, this, ID_NEW_GROUP);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnRemGrp, this, ID_REMOVE_GROUP);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnSavGrp, this, ID_SAVE_TREE);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnSavGrpEdit, this, ID_SAVE_GROUP);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnFilterAdd, this, ID_MEMBER_ADD);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnFilterRem, this, ID_MEMBER_REMOVE);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnFilterMvUp, this, ID_MEMBER_UP);
    Bind(wxEVT_BUTTON, &WindowDialogFiltersEdit::btnFilterMvDn, this, ID_MEMBER_DOWN);
    m_treGroups->Bind(wxEVT_TREE_SEL_CHANGING, &WindowDialogFiltersEdit::treSelChanging, this);
    m_treGroups->Bind(wxEVT_TREE_SEL_CHANGED, &WindowDialogFiltersEdit::treSelChanged, this);
    m_treGroups->Bind(wxEVT_TREE_BEGIN_DRAG, &WindowDialogFiltersEdit::treDragBegin, this);
    m_treGroups->Bind(wxEVT_TREE_END_DRAG, &WindowDialogFiltersEdit::treDragEnd, this);

    m_displayChanged = false;
    m_groupFiltersChanged = false;
    // Comes last because it fills the controls made above and, through showGroup, the form and the
    // note.
    resetDisplays();
}

// The item from which saveDisplay gathers the tree. It is invalid while the tree is empty.
wxTreeItemId WindowDialogFiltersEdit::topGroup() const
{
    const wxTreeItemId root = m_treGroups->GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    return m_treGroups->GetFirstChild(root, cookie);
}

// Rebuilds the page from the catalogue for the section the combo box now shows, dropping whatever
// the tree and the form held. It asks nothing and leaves m_displayChanged alone, so a caller
// settles unsaved changes and clears the flag first, as cmbChange does.
void WindowDialogFiltersEdit::resetDisplays()
{
    m_shownSection = selected(m_cmbDisplaySection);
    // Deleting and selecting items sends selection events. While this is set, treSelChanging asks
    // no question about a group that is going away and treSelChanged loads nothing.
    m_refreshing = true;
    m_treGroups->DeleteAllItems();
    Display record;
    FilterManager::inst()->getFilterDisplay(m_shownSection, record);
    // The top group needs a text in the tree. The name given here is stored with the tree when
    // that is saved.
    if (record.name.empty())
        record.name = "Root";
    // The hidden root carries a copy of the top group's data, but saving starts at topGroup, so
    // what the root holds never reaches the catalogue.
    const wxTreeItemId root = m_treGroups->AddRoot("Root", -1, -1, new FilterDisplayTreeItemData(&record));
    wxTreeItemId top;
    prvProcessFilterDisplay(m_treGroups, root, record, top);
    m_treGroups->ExpandAll();
    m_lstSectionFilters->clear();
    const Array<wxString> names = FilterManager::inst()->getFilters(m_shownSection);
    for (int i = 0; i < names.getSize(); ++i) {
        m_lstSectionFilters->addRow(i);
        m_lstSectionFilters->setData(i, 0, names.access(i));
    }
    m_lstSectionFilters->sort();
    // No row is active, so Add only rings the bell until a filter is chosen.
    m_lstSectionFilters->setActiveRow(-1, false, false, false);
    fitMemberLists();
    // The top group is the one being edited; the hidden root never is.
    m_treGroups->SelectItem(top);
    m_refreshing = false;
    // treSelChanged ignored the selection made above, so the form is loaded by hand.
    showGroup(top);
}

// Loads an item's data into the form and marks the member list as unchanged. An invalid item
// leaves the form as it was.
void WindowDialogFiltersEdit::showGroup(wxTreeItemId item)
{
    const FilterDisplayTreeItemData* data = dataOf(m_treGroups, item);
    if (!data)
        return;
    // SetValue sends a text event, so the note is first worked out with the new name and the
    // previous group's type. The showPlacement call at the end, when the whole form is loaded,
    // puts that right.
    m_txtGroupName->SetValue(data->m_name);
    m_txtGroupColumns->SetValue(wxString::Format("%d", data->m_columns));
    if (data->m_type >= 0 && data->m_type <= 2)
        m_cmbGroupType->SetSelection(data->m_type);
    fillGroupFilters(data->m_filters, -1);
    m_groupFiltersChanged = false;
    showPlacement();
}

// Builds the path from the top group down to the selected one by walking up and inserting at the
// front: with C selected inside B inside Root, the path is Root, B, C. The hidden root is left
// out, as it is no group of its own.
void WindowDialogFiltersEdit::showPlacement()
{
    const wxTreeItemId item = m_treGroups->GetSelection();
    std::vector<FilterSelection::GroupOnPath> path;
    for (wxTreeItemId up = item; up.IsOk() && up != m_treGroups->GetRootItem(); up = m_treGroups->GetItemParent(up))
        if (const FilterDisplayTreeItemData* data = dataOf(m_treGroups, up))
            path.insert(path.begin(), {data->m_name, data->m_type});
    // The group being edited counts as the form shows it.
    if (!path.empty()) {
        path.back().name = m_txtGroupName->GetValue();
        path.back().kind = m_cmbGroupType->GetSelection();
    }
    const wxString text = FilterSelection::groupPlacement(path);
    // Many edits leave the sentence as it was; stopping here spares a new wrap and layout at such
    // a keystroke.
    if (text == m_placementText)
        return;
    m_placementText = text;
    wrapPlacement();
}

// Runs when the text or the width changes. Wrap puts line breaks into the label itself, so each
// run starts again from the unbroken m_placementText; otherwise the breaks of a narrower width
// would stay. Until the first size event the width is 0 and the text is left in one piece.
void WindowDialogFiltersEdit::wrapPlacement()
{
    const int height = m_lblPlacement->GetMinSize().y;
    // Group names are the user's: an "&" in one is shown, not a mnemonic.
    m_lblPlacement->SetLabelText(m_placementText);
    if (m_placementWidth > 0)
        m_lblPlacement->Wrap(m_placementWidth);
    // As tall as its lines, and no wider than the box.
    m_lblPlacement->InvalidateBestSize();
    // A minimum width of 1 keeps a long line from pushing the box wider; only the height is asked
    // for.
    m_lblPlacement->SetMinSize(wxSize(1, m_lblPlacement->GetBestSize().y));
    // More or fewer lines: the lists below give or take the room.
    if (m_lblPlacement->GetMinSize().y != height)
        CallAfter([this] {
            if (wxWindow* page = m_lblPlacement->GetGrandParent())
                page->Layout();
        });
}

// Both member lists as wide as the section's longest filter name (a group's
// filters are some of them), and the window wide enough for both, within
// the screen: long names ("Hud - Date Played - Before") showed cut.
void WindowDialogFiltersEdit::fitMemberLists()
{
    m_lstSectionFilters->fitColumns();
    // The group's list takes the section list's width instead of fitting its own rows, so its
    // column does not jump as members come and go.
    m_lstGroupFilters->setColumnWidth(0, m_lstSectionFilters->getColumnWidth(0));
    const int width = m_lstSectionFilters->columnsWidth();
    for (ReportCtrl* list : {m_lstSectionFilters, m_lstGroupFilters}) {
        list->SetMinSize(wxSize(width, list->GetMinSize().y));
        // The window's best size is measured again, with the lists' new one.
        list->InvalidateBestSize();
    }
    // Before the window has its sizer, its constructor grows it.
    if (GetSizer())
        growToBestSize();
}

// Rebuilds the group's list from names and makes the row active, or none for -1. It does not touch
// m_groupFiltersChanged: showGroup clears that after loading, and the member buttons set it after
// an edit.
void WindowDialogFiltersEdit::fillGroupFilters(const Array<wxString>& names, int active)
{
    m_lstGroupFilters->clear();
    for (int i = 0; i < names.getSize(); ++i) {
        m_lstGroupFilters->addRow(i);
        m_lstGroupFilters->setData(i, 0, names.access(i));
    }
    m_lstGroupFilters->setActiveRow(active, true, false, false);
    m_lstGroupFilters->Refresh();
}

// Reads the members back in the order shown. The list control is the working copy of the members
// until saveDisplayGrp stores them in the tree item.
Array<wxString> WindowDialogFiltersEdit::groupFilters()
{
    Array<wxString> names;
    for (int i = 0; i < m_lstGroupFilters->getRowCount(); ++i)
        names.append(m_lstGroupFilters->getDataIndex(i, 0));
    return names;
}

void WindowDialogFiltersEdit::cmbChange(wxCommandEvent&)
{
    const wxString chosen = selected(m_cmbDisplaySection);
    if (chosen == m_shownSection)
        return;
    // The question is about the tree still shown, under its own section.
    const wxString wanted = chosen;
    // Setting the selection from code sends no event, so cmbChange is not entered again. If the
    // question is cancelled, the box already shows the section whose tree is on the page.
    m_cmbDisplaySection->SetStringSelection(m_shownSection);
    if (!checkSaveDisplay())
        return;
    // Must come before resetDisplays, which reads the section from the box.
    m_cmbDisplaySection->SetStringSelection(wanted);
    // After "No" the flag is still set from the tree being dropped; left so, the new section would
    // count as changed.
    m_displayChanged = false;
    resetDisplays();
}

void WindowDialogFiltersEdit::treSelChanging(wxTreeEvent& event)
{
    if (m_refreshing)
        return;
    // The event comes before the selection moves, so the check still finds the group being left,
    // the one the form shows. A veto keeps both on it.
    if (!checkSaveDisplayGrp())
        event.Veto();
}

void WindowDialogFiltersEdit::treSelChanged(wxTreeEvent& event)
{
    if (m_refreshing)
        return;
    showGroup(event.GetItem());
}

// Compares the form with the selected item's data and asks if they differ. True means the caller
// may go on: nothing changed, the edits were saved, or "No" was answered. "No" does not reset the
// form; it is loaded anew when another group is shown. Only Cancel gives false.
bool WindowDialogFiltersEdit::checkSaveDisplayGrp()
{
    const wxTreeItemId item = m_treGroups->GetSelection();
    const FilterDisplayTreeItemData* data = dataOf(m_treGroups, item);
    if (!data || item == m_treGroups->GetRootItem())
        return true;
    // The columns text goes through the same conversion as in saveDisplayGrp, so a text that
    // converts to the stored number counts as unchanged however it is written.
    if (m_txtGroupName->GetValue() == data->m_name && m_cmbGroupType->GetSelection() == data->m_type &&
        wxGetAsInt(m_txtGroupColumns->GetValue(), 10, 0) == data->m_columns && !m_groupFiltersChanged)
        return true;
    const int answer = box("Save changes to this group item?", "Save Changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
        return false;
    if (answer == wxYES) {
        wxString error;
        saveDisplayGrp(error);
    }
    return true;
}

// Stores the form in the selected tree item only; the catalogue gets it when saveDisplay gathers
// the tree. The section counts as changed from then on, even if the form held the same values. It
// returns true in every case and leaves the error text alone.
bool WindowDialogFiltersEdit::saveDisplayGrp(wxString&)
{
    const wxTreeItemId item = m_treGroups->GetSelection();
    FilterDisplayTreeItemData* data = dataOf(m_treGroups, item);
    if (!data || item == m_treGroups->GetRootItem())
        return true;
    data->m_name = m_txtGroupName->GetValue();
    data->m_type = m_cmbGroupType->GetSelection();
    data->m_columns = wxGetAsInt(m_txtGroupColumns->GetValue(), 10, 0);
    data->m_filters = groupFilters();
    m_displayChanged = true;
    m_groupFiltersChanged = false;
    m_treGroups->SetItemText(item, data->m_name);
    m_treGroups->Refresh();
    return true;
}

// Hands the tree to the catalogue under m_shownSection, the section the tree was loaded for. The
// form is settled first, so that group edits the user accepts are in the item before the tree is
// gathered. False means that question was cancelled and nothing was stored.
bool WindowDialogFiltersEdit::saveDisplay(wxString&)
{
    if (!checkSaveDisplayGrp())
        return false;
    if (!m_displayChanged)
        return true;
    // A read-only shipped catalogue: the catalogue keeps the tree in the
    // user's file.
    Display record;
    prvProcessFilterSave(m_treGroups, topGroup(), record);
    FilterManager::inst()->setFilterDisplay(m_shownSection, record);
    m_displayChanged = false;
    return true;
}

// True lets the caller replace the tree. After "No" the changes stay in the tree and
// m_displayChanged stays set, so the caller has to clear it.
bool WindowDialogFiltersEdit::checkSaveDisplay()
{
    if (!m_displayChanged)
        return true;
    if (!checkSaveDisplayGrp())
        return false;
    const int answer = box("Save changes to this section?", "Save Changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
        return false;
    if (answer == wxYES) {
        wxString error;
        return saveDisplay(error);
    }
    return true;
}

void WindowDialogFiltersEdit::btnSavGrp(wxCommandEvent&)
{
    wxString error;
    saveDisplay(error);
}

void WindowDialogFiltersEdit::btnSavGrpEdit(wxCommandEvent&)
{
    wxString error;
    saveDisplayGrp(error);
}

void WindowDialogFiltersEdit::btnNewGrp(wxCommandEvent&)
{
    if (!checkSaveDisplayGrp())
        return;
    wxTreeItemId item = m_treGroups->GetSelection();
    if (!item.IsOk())
        return;
    // Groups go under the top group at least: the hidden root holds one.
    if (item == m_treGroups->GetRootItem())
        item = topGroup();
    Display added;
    added.name = "New Group";
    added.kind = 0;
    added.columns = 1;
    wxTreeItemId made;
    prvProcessFilterDisplay(m_treGroups, item, added, made);
    m_treGroups->Expand(item);
    // m_refreshing is not set here, so treSelChanged runs and loads the new group into the form.
    m_treGroups->SelectItem(made);
    m_displayChanged = true;
}

void WindowDialogFiltersEdit::btnRemGrp(wxCommandEvent&)
{
    const wxTreeItemId item = m_treGroups->GetSelection();
    const FilterDisplayTreeItemData* data = dataOf(m_treGroups, item);
    if (!data)
        return;
    // Without its top group the tree would have nothing for saveDisplay to start from, and
    // btnNewGrp no place for a new group.
    if (item == m_treGroups->GetRootItem() || item == topGroup()) {
        box("The top group of a section cannot be removed: it holds the section's pages.", "Remove Group",
            wxOK | wxICON_EXCLAMATION);
        return;
    }
    if (box("Are you certain you want to remove the group '" + WindowDialogMessage::escape(data->m_name) + "'?",
            "Confirm Removal", wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    // Read before the deletion, after which item no longer names anything. The group's sub-groups
    // are deleted with it.
    const wxTreeItemId parent = m_treGroups->GetItemParent(item);
    // The form shows the removed group: the parent is shown without a question.
    m_refreshing = true;
    m_treGroups->Delete(item);
    m_refreshing = false;
    if (parent.IsOk()) {
        m_refreshing = true;
        m_treGroups->SelectItem(parent);
        m_refreshing = false;
        showGroup(parent);
        m_displayChanged = true;
    }
}

void WindowDialogFiltersEdit::treDragBegin(wxTreeEvent& event)
{
    m_dragItem = event.GetItem();
    // wxWidgets refuses a tree drag unless the handler allows it.
    event.Allow();
}

void WindowDialogFiltersEdit::treDragEnd(wxTreeEvent& event)
{
    dropGroup(m_dragItem, event.GetItem());
    // A successful drop deletes the dragged item, so its id must not be kept.
    m_dragItem = wxTreeItemId();
}

// The tree control cannot move an item, so the group is copied below the target as its last child
// and the old one is deleted. A drop onto its present parent therefore puts it at the end: A, B, C
// becomes B, C, A when A is dropped there.
void WindowDialogFiltersEdit::dropGroup(wxTreeItemId dragged, wxTreeItemId target)
{
    if (!dragged.IsOk() || !target.IsOk() || target == dragged)
        return;
    // Onto its own sub-group the group would be deleted with its copy.
    if (isDescendant(m_treGroups, target, dragged))
        return;
    if (dragged == m_treGroups->GetRootItem() || target == m_treGroups->GetRootItem())
        return;
    Display record;
    // The copy must be complete before the deletion, which takes the sub-groups along. From there
    // on only moved names the group; dragged is no longer valid.
    prvProcessFilterSave(m_treGroups, dragged, record);
    wxTreeItemId moved;
    prvProcessFilterDisplay(m_treGroups, target, record, moved);
    m_refreshing = true;
    m_treGroups->Delete(dragged);
    m_refreshing = false;
    m_treGroups->ExpandAllChildren(moved);
    m_treGroups->Expand(target);
    m_treGroups->SelectItem(moved);
    m_displayChanged = true;
}

void WindowDialogFiltersEdit::btnFilterAdd(wxCommandEvent&)
{
    const int row = m_lstSectionFilters->getActiveRow();
    if (row < 0) {
        vlxBell();
        return;
    }
    // A name already in the group is added again as a further member. With three members the new
    // one becomes row 3, which is made active so that Up and Dn can move it at once.
    Array<wxString> names = groupFilters();
    names.append(m_lstSectionFilters->getDataIndex(row, 0));
    fillGroupFilters(names, names.getSize() - 1);
    m_groupFiltersChanged = true;
}

void WindowDialogFiltersEdit::btnFilterRem(wxCommandEvent&)
{
    const int row = m_lstGroupFilters->getActiveRow();
    if (row < 0) {
        vlxBell();
        return;
    }
    Array<wxString> names = groupFilters();
    names.remove(row);
    fillGroupFilters(names, -1);
    m_groupFiltersChanged = true;
}

// Swaps the active member with its neighbour and keeps it active, so repeated clicks carry it
// along: row 2 with step -1 changes places with row 1 and is then row 1.
void WindowDialogFiltersEdit::moveMember(int step)
{
    const int row = m_lstGroupFilters->getActiveRow();
    const int to = row + step;
    // The row needs its own test: with none active, -1 plus a step of 1 gives 0, which would pass
    // as a place in the list. Moving the first member up or the last one down rings the bell.
    if (row < 0 || to < 0 || to >= m_lstGroupFilters->getRowCount()) {
        vlxBell();
        return;
    }
    Array<wxString> names = groupFilters();
    const wxString moved = names.access(row);
    names.access(row) = names.access(to);
    names.access(to) = moved;
    fillGroupFilters(names, to);
    m_groupFiltersChanged = true;
}

void WindowDialogFiltersEdit::btnFilterMvUp(wxCommandEvent&)
{
    moveMember(-1);
}

void WindowDialogFiltersEdit::btnFilterMvDn(wxCommandEvent&)
{
    moveMember(1);
}
