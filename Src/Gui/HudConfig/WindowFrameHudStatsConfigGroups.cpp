// The "Group" page: the groups of the profile in the working copy, with the
// dialogs that name an imported group and pick a popup group. Group names
// stay unique in the working copy: the model replaces a group of the same
// name when the copy is written back, so a second one would be lost.
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/CtrlListItems.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/HudConfig/HudConfigDialogs.h"
#include "Gui/HudConfig/HudConfigModel.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/FileChooser.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>

using namespace hudconfig;
// Shows the profile's groups in a list, puts the chosen group's options in the fields beside it,
// and carries the edits back into m_groups. m_currentGroup names the group whose values the fields
// hold: loadGroup sets it and saveGroup writes to it, so a switch has to save first and load
// second. A list row's id is the group's index in m_groups, so adding or removing a group is
// followed by populateGroups, which rebuilds the rows. loadGroup also fills controls of the Stats
// page, so both pages must be built before a group is loaded.
typedef LayoutManager LM;

namespace {

const char* const kFolderSetting = "HudImportExportDirectory";
// The order is fixed: loadGroup and saveGroup convert between entry and show type by position,
// entry n being the enum value n + 1. The wording counts too, because cmbGroupShowActual looks for
// "popup" and "table averages:" in the lower-cased text.
const char* const kShowChoices[] = {"Popup Use Only", "Show on Table for Everyone",
                                    "Show on Table for Everyone but Hero", "Show on Table for Hero Only",
                                    "Table Averages: Show on Table"};

// A wxWidgets wildcard is a chain of description and pattern pairs separated by bars; the bar at
// the end joins the group pair to the all-files pair.
wxString groupWildcard()
{
    return "VL3 Hud Group Files (*.vl3hudgroup)|*.vl3hudgroup|" + FileChooser::allFilesWildcard();
}

// The name of an imported group: not empty, and no group's of the profile.
class GroupName : public wxDialog
{
public:
    // The caller supplies the test for a taken name, so the dialog needs no access to the frame's
    // groups.
    GroupName(wxWindow* parent, std::function<bool(const wxString&)> used)
        : wxDialog(parent, wxID_ANY, "New Group Name", wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
          m_used(std::move(used))
    {
        m_field = nameDialogLayout(this, "Enter new group name:", nullptr);
        // btnOk does not call Skip(), so wxDialog's own OK handling, which would close the dialog,
        // does not run after a refused name.
        Bind(wxEVT_BUTTON, &GroupName::btnOk, this, wxID_OK);
    }

    // Closes the dialog only for a usable name; a refusal returns early and leaves it open for
    // another try. m_name may then hold the refused text, so it is meaningful only when the dialog
    // ended with wxID_OK.
    virtual void btnOk(wxCommandEvent&)
    {
        m_name = m_field->GetValue();
        if (m_name.empty()) {
            errorBox(this, "You must enter a valid group name.", "Invalid Name");
            return;
        }
        if (m_used(m_name)) {
            errorBox(this,
                     "The profile already has a group named '" + vlxMessageEscape(m_name) +
                         "'.  Please choose another name.",
                     "Invalid Name");
            return;
        }
        endWith(this, wxID_OK);
    }

    wxString m_name;

private:
    wxTextCtrl* m_field;
    std::function<bool(const wxString&)> m_used;
};

// One entry of a group's popup navigation: a popup-only group.
class PopupEdit : public wxDialog
{
public:
    PopupEdit(wxWindow* parent, const Array<wxString>& choices, const wxString& current)
        : wxDialog(parent, wxID_ANY, "Popups", wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, "Popup:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        // wxCB_SORT orders the entries by text, so an entry's position need not match its index in
        // choices. The selection is therefore set by string.
        m_choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT,
                                wxDefaultValidator, "popup");
        for (int i = 0; i < choices.getSize(); ++i)
            m_choice->Append(choices.access(i));
        // With no popup-only group to offer, one blank entry gives the selection something to
        // stand on, and OK then returns an empty string.
        if (choices.getSize() == 0)
            m_choice->Append(wxEmptyString);
        // Preselects the first name in the caller's order, which is not necessarily the top entry:
        // for "River", "Flop" the list shows Flop first but River is selected.
        m_choice->SetStringSelection(choices.getSize() > 0 ? choices.access(0) : wxString());
        // The current value replaces that default only if it is still offered. A name that is
        // gone, for instance because its group was renamed, leaves the default selected. The true
        // asks for a case-sensitive match, in line with groupNameUsed, which also tells names
        // apart by case.
        if (m_choice->FindString(current, true) != wxNOT_FOUND)
            m_choice->SetStringSelection(current);
        row->Add(m_choice, 1, wxEXPAND);
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        column->Add(row, 0, wxEXPAND | wxALL, 10);
        column->Add(okCancelRow(this), 0, wxEXPAND);
        SetSizerAndFit(column);
        Centre();
        Bind(wxEVT_BUTTON, &PopupEdit::btnOk, this, wxID_OK);
    }

    virtual void btnOk(wxCommandEvent&)
    {
        m_value = m_choice->GetStringSelection();
        endWith(this, wxID_OK);
    }

    wxString m_value;

private:
    wxChoice* m_choice;
};

} // namespace

// Compares exactly, including case. Pass the index of the group being renamed as except, or -1 to
// check against every group, since no index is -1.
bool WindowFrameHudStatsConfig::groupNameUsed(const wxString& name, int except) const
{
    for (int i = 0; i < m_groups.getSize(); ++i)
        if (i != except && m_groups.access(i).m_name == name)
            return true;
    return false;
}

void WindowFrameHudStatsConfig::initTabGroup(wxPanel* page)
{
    // ---- Left: the group list and its buttons ----
    wxStaticBoxSizer* groups = new wxStaticBoxSizer(wxVERTICAL, page, "Groups");
    // Controls inside a wxStaticBoxSizer are created as children of its static box, here and in
    // the boxes below, not of the page.
    m_lstGroups = new ReportCtrl(groups->GetStaticBox(), "HudGroups", ID_GROUPS);
    m_lstGroups->allowRowHighlight(true);
    m_lstGroups->drawGridLines(false);
    m_lstGroups->addColumn("Type", wxEmptyString, 60, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstGroups->addColumn("Groups", wxEmptyString, 180, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    groups->Add(m_lstGroups, 1, wxEXPAND | wxALL, 3);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(groups->GetStaticBox(), ID_GROUP_NEW, "&New"), 1, wxALL, 2);
    buttons->Add(new wxButton(groups->GetStaticBox(), ID_GROUP_DELETE, "&Delete"), 1, wxALL, 2);
    buttons->Add(new wxButton(groups->GetStaticBox(), ID_GROUP_IMPORT, "&Import"), 1, wxALL, 2);
    buttons->Add(new wxButton(groups->GetStaticBox(), ID_GROUP_EXPORT, "&Export"), 1, wxALL, 2);
    groups->Add(buttons, 0, wxEXPAND);

    // ---- Right: the options of the group shown ----
    wxStaticBoxSizer* options = new wxStaticBoxSizer(wxVERTICAL, page, "Group Options");
    // Within this function the name hides the box() message function that btnGroupDel calls.
    wxWindow* box = options->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    m_txtGroupName = new wxTextCtrl(box, wxID_ANY);
    grid->Add(new wxStaticText(box, wxID_ANY, "Group:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtGroupName, 1, wxEXPAND);

    m_cmbGroupType = new wxChoice(box, wxID_ANY);
    // Entry 0 is stored as type 1 and entry 1 as type 2, so a new type has to be added here in
    // enum order and admitted by the range checks in loadGroup and saveGroup.
    m_cmbGroupType->Append("Normal");
    m_cmbGroupType->Append("Grid");
    m_txtSeparator = new wxTextCtrl(box, wxID_ANY, "/");
    m_txtSeparator->SetMinSize(wxSize(m_txtSeparator->GetBestSize().x / 3, -1));
    m_txtPadding = new wxTextCtrl(box, wxID_ANY, "1");
    m_txtPadding->SetMinSize(wxSize(m_txtPadding->GetBestSize().x / 3, -1));
    wxBoxSizer* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(m_cmbGroupType, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    typeRow->Add(new wxStaticText(box, wxID_ANY, "Separator:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    typeRow->Add(m_txtSeparator, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    typeRow->Add(new wxStaticText(box, wxID_ANY, "Padding:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    typeRow->Add(m_txtPadding, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(box, wxID_ANY, "Type:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(typeRow, 1, wxEXPAND);

    m_cmbGroupShow = new wxChoice(box, ID_GROUP_SHOW);
    for (const char* choice : kShowChoices)
        m_cmbGroupShow->Append(choice);
    grid->Add(new wxStaticText(box, wxID_ANY, "Show:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_cmbGroupShow, 1, wxEXPAND);
    options->Add(grid, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* popups = new wxStaticBoxSizer(wxVERTICAL, box, "Popups");
    // The order of the rows matters: saveGroup collects them from top to bottom to build the
    // group's popup navigation.
    m_lstPopups = new CtrlListItems(popups->GetStaticBox(), wxID_ANY, CtrlListItems::STYLE_MOVE);
    Array<wxString> names;
    names.append("Popup");
    Array<int> widths;
    widths.append(200);
    m_lstPopups->setColumns(names, widths);
    popups->Add(m_lstPopups, 1, wxEXPAND);
    options->Add(popups, 1, wxEXPAND | wxALL, 5);

    m_clrGroupBack = new CtrlColor(box, wxID_ANY, 0);
    wxBoxSizer* colourRow = new wxBoxSizer(wxHORIZONTAL);
    colourRow->Add(new wxStaticText(box, wxID_ANY, "Background Color:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    colourRow->Add(m_clrGroupBack, 0, wxALIGN_CENTER_VERTICAL);
    options->Add(colourRow, 0, wxALL, 5);

    // The value goes into the group unscaled: 0 is the Solid end and 100 the Clear end, so a new
    // group's 30 sits nearer to Solid.
    m_sldTranslucency = new wxSlider(box, wxID_ANY, 0, 0, 100);
    wxBoxSizer* translucency = new wxBoxSizer(wxHORIZONTAL);
    translucency->Add(new wxStaticText(box, wxID_ANY, "Translucency:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    translucency->Add(new wxStaticText(box, wxID_ANY, "Solid"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    translucency->Add(m_sldTranslucency, 1, wxALIGN_CENTER_VERTICAL);
    translucency->Add(new wxStaticText(box, wxID_ANY, "Clear"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    options->Add(translucency, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(groups, 2, wxEXPAND | wxALL, 5);
    row->Add(options, 3, wxEXPAND | wxALL, 5);
    page->SetSizer(row);

    m_slots += m_lstPopups->sigEdit.connect(this, &WindowFrameHudStatsConfig::cliEditPopups);
}

// Rebuilds the list from m_groups and selects a row again. Call it after the array has grown or
// shrunk, because the old row ids then no longer match the indices.
void WindowFrameHudStatsConfig::populateGroups()
{
    // Holds back repainting while the rows are replaced. Each Freeze needs its Thaw, so a return
    // added in between would leave the frame frozen.
    Freeze();
    m_lstGroups->clear();
    for (int i = 0; i < m_groups.getSize(); ++i) {
        const LM::group_info& g = m_groups.access(i);
        const wxString tag = HudConfigModel::showTag(g.m_showType);
        m_lstGroups->addRow(i);
        // The second text joins tag and name, so ordering by it keeps groups with the same tag
        // together and sorts them by name.
        m_lstGroups->setData(i, 0, tag, tag + " " + g.m_name);
        m_lstGroups->setData(i, 1, g.m_name);
    }
    m_lstGroups->sort(0, true, false);
    m_lstGroups->Refresh();
    if (m_lstGroups->getRowCount() > 0) {
        // The current group is found by id, because sorting can move its row. Without one, as
        // after a delete, the top row is taken.
        if (m_currentGroup >= 0)
            m_lstGroups->setActiveRowID(m_currentGroup);
        else
            m_lstGroups->setActiveRow(0);
    }
    Thaw();
}

// Copies one group into the controls of the Group page and the matching parts of the Stats page.
// It overwrites whatever the fields hold, so the caller stores the previous group first. An index
// out of range changes nothing.
void WindowFrameHudStatsConfig::loadGroup(int index)
{
    if (index < 0 || index >= m_groups.getSize())
        return;
    const LM::group_info& g = m_groups.access(index);
    m_lblGroupName->SetLabel(g.m_name);
    // ChangeValue, unlike SetValue, sends no text event, so loading does not look like typing.
    m_txtGroupName->ChangeValue(g.m_name);
    if (g.m_type == LM::group_normal || g.m_type == LM::group_grid)
        m_cmbGroupType->SetSelection(g.m_type - 1);
    m_txtSeparator->ChangeValue(g.m_separator);
    m_txtPadding->ChangeValue(wxString::Format("%d", g.m_padding));
    if (g.m_showType >= LM::show_popup_only && g.m_showType <= LM::show_table_averages)
        m_cmbGroupShow->SetSelection(g.m_showType - 1);

    m_lstPopups->clear();
    const Array<wxString> popups = HudConfigModel::popupGroups(g.m_popupGroup);
    for (int i = 0; i < popups.getSize(); ++i) {
        Array<wxString> texts;
        texts.append(popups.access(i));
        m_lstPopups->setItem(-1, texts);
    }
    if (m_lstPopups->getItemCount() > 0)
        m_lstPopups->getReport()->setActiveRow(0);

    // Must come before cmbGroupShowActual, which clears the flag again for popup-only and
    // table-average groups; the popup rows are filled earlier for the same reason.
    m_groupTransBack = g.m_transBack;
    cmbGroupShowActual();

    m_lstSpecial->clear();
    int id = 0;
    // The note editor is left out for table averages. As it comes last, the other two keep ids 0
    // and 1 either way.
    for (const char* special : {"New Line", "Horizontal Line", "Note Editor"}) {
        if (wxString(special) == "Note Editor" && g.m_showType == LM::show_table_averages)
            continue;
        m_lstSpecial->addRow(id);
        m_lstSpecial->setData(id, 0, special);
        ++id;
    }
    m_lstSpecial->Refresh();

    m_clrGroupBack->setColor(g.m_colorBack);
    m_sldTranslucency->SetValue(g.m_translucency);

    // Set before populateGroupItems, which gets no index and has to work on the newly loaded
    // group.
    m_currentGroup = index;
    populateGroupItems();
}

// Fits the popup list and the transparency flag to the show type selected in the drop-down. It
// changes only the controls and m_groupTransBack; the group itself loses its popups and its flag
// at the next saveGroup, so switching to "Popup Use Only" and back does not restore them.
void WindowFrameHudStatsConfig::cmbGroupShowActual()
{
    const wxString shown = m_cmbGroupShow->GetStringSelection().Lower();
    if (shown.Contains("popup") || shown.Contains("table averages:")) {
        m_lstPopups->clear();
        m_lstPopups->Enable(false);
        m_groupTransBack = false;
    } else {
        m_lstPopups->Enable(true);
    }
}

// Stores the fields in the current group of the working copy. It does nothing while m_noSave is
// set or when no group is current, so callers need not check first. A refused name is put back in
// the field, and the other options are still stored.
void WindowFrameHudStatsConfig::saveGroup()
{
    if (m_noSave || m_currentGroup < 0 || m_currentGroup >= m_groups.getSize())
        return;
    LM::group_info& g = m_groups.access(m_currentGroup);
    const wxString name = m_txtGroupName->GetValue();
    if (name != g.m_name) {
        // A second group of one name would be lost when the copy is written
        // back; an empty name names nothing. Both keep the old name.
        if (name.empty() || groupNameUsed(name, m_currentGroup)) {
            errorBox(this,
                     name.empty() ? "A group must have a name.  The name '" + vlxMessageEscape(g.m_name) + "' is kept."
                                  : "The profile already has a group named '" + vlxMessageEscape(name) +
                                        "'.  The name '" + vlxMessageEscape(g.m_name) + "' is kept.",
                     "Invalid Name");
            m_txtGroupName->ChangeValue(g.m_name);
        } else {
            g.m_name = name;
            // The current group's index doubles as its row id, so the row is found wherever
            // sorting has put it.
            m_lstGroups->setData(m_currentGroup, 1, name);
            m_lstGroups->Refresh();
            m_lblGroupName->SetLabel(name);
        }
    }
    const int type = m_cmbGroupType->GetSelection();
    // GetSelection gives -1 when nothing is selected; the group then keeps its type. The show type
    // below is guarded the same way.
    if (type == 0 || type == 1)
        g.m_type = static_cast<LM::group_type_e>(type + 1);
    g.m_separator = m_txtSeparator->GetValue();
    g.m_padding = wxGetAsInt(m_txtPadding->GetValue(), 10, 0);
    const int show = m_cmbGroupShow->GetSelection();
    if (show >= 0 && show <= 4)
        g.m_showType = static_cast<LM::show_type_e>(show + 1);
    Array<wxString> popups;
    for (int row = 0; row < m_lstPopups->getItemCount(); ++row)
        popups.append(m_lstPopups->getItem(row).access(0));
    g.m_popupGroup = HudConfigModel::popupNavigation(popups);
    g.m_transBack = m_groupTransBack;
    g.m_colorBack = static_cast<unsigned int>(m_clrGroupBack->getColor());
    g.m_translucency = m_sldTranslucency->GetValue();
}

void WindowFrameHudStatsConfig::lstChangeSelGroup(wxListEvent& event)
{
    if (event.GetIndex() < 0) {
        vlxBell();
        return;
    }
    // Both saves must precede loadGroup: m_currentGroup still names the group being left, and the
    // fields still hold its values.
    saveGroup();
    saveGroupItem();
    // The event carries a position in the sorted list; getRowID turns it into the index in
    // m_groups.
    loadGroup(m_lstGroups->getRowID(static_cast<int>(event.GetIndex())));
}

// Stores the new show type, then loads the same group again, so that the popup list and the
// special items follow the type just chosen.
void WindowFrameHudStatsConfig::cmbGroupShow(wxCommandEvent&)
{
    const int active = m_lstGroups->getActiveRow();
    if (active < 0)
        return;
    saveGroup();
    saveGroupItem();
    loadGroup(m_lstGroups->getRowID(active));
}

void WindowFrameHudStatsConfig::btnGroupNew(wxCommandEvent&)
{
    LM::group_info g;
    // Starts at the count plus one and moves on past names in use: with "Group 1" and "Group 3"
    // the count is 2, "Group 3" is taken, and the new group becomes "Group 4".
    int number = m_groups.getSize() + 1;
    while (groupNameUsed(wxString::Format("Group %d", number), -1))
        ++number;
    g.m_name = wxString::Format("Group %d", number);
    g.m_type = LM::group_normal;
    g.m_separator = "/";
    g.m_padding = 1;
    g.m_showType = LM::show_everyone;
    g.m_transBack = false;
    g.m_colorBack = 0;
    g.m_translucency = 30;
    m_groups.append(g);
    populateGroups();
    saveGroup();
    // The new group is last in the array, but its row can be anywhere after the sort, so it is
    // selected by id.
    m_lstGroups->setActiveRowID(m_groups.getSize() - 1);
}

// Removes the current group after a confirmation. The fields are not saved first, as they belong
// to the group that goes.
void WindowFrameHudStatsConfig::btnGroupDel(wxCommandEvent&)
{
    if (m_currentGroup < 0) {
        vlxBell();
        return;
    }
    if (box(this, "Are you sure you want to delete this group?", "Confirm Delete", wxYES_NO | wxICON_QUESTION) ==
        wxNO)
        return;
    m_groups.remove(m_currentGroup);
    // The following group has moved into the freed index: of groups 0, 1 and 2, deleting 1 makes
    // the old 2 the new 1. Left unchanged, m_currentGroup would let the next saveGroup write the
    // deleted group's fields into that neighbour.
    m_currentGroup = -1;
    populateGroups();
}

// Asks for the file and then the name before reading anything. A cancelled dialog or a failed
// import leaves the list of groups as it was.
void WindowFrameHudStatsConfig::btnGroupImp(wxCommandEvent&)
{
    wxString path;
    if (!FileChooser::inst()->chooseFile(this, "Choose File to Import", ApplicationOptions::directory(kFolderSetting),
                                         wxEmptyString, groupWildcard(), path))
        return;
    ApplicationOptions::directory(kFolderSetting, wxFileName(path).GetPath());

    // The page's name field may hold a rename not stored yet: the names of
    // the copy are compared as they are after storing it.
    saveGroup();
    GroupName dialog(this, [this](const wxString& name) { return groupNameUsed(name, -1); });
    if (showDialog(dialog) != wxID_OK)
        return;
    LM::group_info record;
    wxString error;
    if (!LayoutManager::inst()->importGroup(path, m_profile, record, error)) {
        errorBox(this, "Unable to import group.\n\nReason: " + vlxMessageEscape(error), "Unable to Import Group");
        return;
    }
    // Replaces whatever name the import put in the record with the one checked by the dialog,
    // which keeps names unique.
    record.m_name = dialog.m_name;
    m_groups.append(record);
    populateGroups();
    saveGroup();
    m_lstGroups->setActiveRowID(m_groups.getSize() - 1);
}

void WindowFrameHudStatsConfig::btnGroupExp(wxCommandEvent&)
{
    wxString path;
    if (!FileChooser::inst()->chooseSaveFile(this, "Choose File to Save", ApplicationOptions::directory(kFolderSetting),
                                             HudConfigModel::proposedFileName(m_txtGroupName->GetValue()),
                                             groupWildcard(), path))
        return;
    ApplicationOptions::directory(kFolderSetting, wxFileName(path).GetPath());
    path = exportPath(path, ".vl3hudgroup");
    if (path.empty())
        return;
    // exportGroup is given only the profile and the group's name, not the group itself, so the
    // model has to receive the working copy first or the file would miss the latest edits.
    save();
    wxString error;
    if (!LayoutManager::inst()->exportGroup(m_profile, m_txtGroupName->GetValue(), path, error))
        errorBox(this, vlxMessageEscape(error), "Unable to Export Group");
}

// Lets the player pick the popup group for one row. Returning without setting accepted leaves both
// values and accepted as the caller passed them.
void WindowFrameHudStatsConfig::cliEditPopups(CtrlListItems* list, int, Array<wxString>& values, bool& accepted)
{
    if (list != m_lstPopups)
        return;
    Array<wxString> choices;
    for (int i = 0; i < m_groups.getSize(); ++i)
        if (i != m_currentGroup && m_groups.access(i).m_showType == LM::show_popup_only)
            choices.append(m_groups.access(i).m_name);
    PopupEdit dialog(this, choices, values.getSize() > 0 ? values.access(0) : wxString());
    if (showDialog(dialog) != wxID_OK)
        return;
    // The list has a single column, so the row's values are replaced by an array holding just the
    // chosen name.
    Array<wxString> chosen;
    chosen.append(dialog.m_value);
    values = chosen;
    accepted = true;
}
