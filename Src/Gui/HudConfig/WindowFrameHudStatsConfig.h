// The "Configure Hud Profiles" frame: the player edits the HUD profiles of
// the layout model (their groups on the Group page, the groups' items on the
// Stats page) and the global HUD options (Hud Options page), and runs the
// operations on whole profiles from the "O&ptions" menu.
//
// The frame edits a working copy of one profile's groups (m_groups). The
// layout model in memory takes the copy when another profile is chosen; the
// layouts file and the HUDs on the tables take everything only on Apply or
// OK. Closing re-reads the layouts file, so whatever was not applied is
// dropped. At most one frame exists. GUI thread only.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"
#include "Hud/Layouts/LayoutManager.h"

#include <wx/font.h>

#include <functional>

class CtrlColor;
class CtrlListItems;
class CtrlListStats;
class ReportCtrl;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxChoice;
class wxDialog;
class wxFlatNotebook;
class wxListEvent;
class wxMenu;
class wxPanel;
class wxPropertyGrid;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class WindowFrameHudStatsConfig : public WindowFrame
{
public:
    enum
    {
        ID_APPLY = 6000,
        ID_OK = 6001,
        ID_GROUPS = 6002,
        ID_PROFILE = 6003,
        ID_GROUP_SHOW = 6004,
        ID_SPECIAL = 6006,
        ID_ITEMS = 6008,
        ID_PROFILE_OPTIONS = 6009,
        ID_PROFILE_NEW = 6010,
        ID_PROFILE_DELETE = 6011,
        ID_PROFILE_DUPLICATE = 6012,
        ID_PROFILE_IMPORT = 6013,
        ID_PROFILE_EXPORT = 6014,
        ID_PROFILE_REPLACE = 6015,
        ID_GROUP_NEW = 6016,
        ID_GROUP_DELETE = 6017,
        ID_GROUP_IMPORT = 6018,
        ID_GROUP_EXPORT = 6019,
        ID_ITEM_UP = 6020,
        ID_ITEM_DOWN = 6021,
        ID_ADD_TEXT = 6022
    };

    // Opens the frame on the profile (the first profile when the name is
    // empty or unknown). With a frame already open it raises that one,
    // rings the bell and returns null.
    static WindowFrameHudStatsConfig* open(wxString profile);
    // The open frame, null when none.
    static WindowFrameHudStatsConfig* get();
    // Makes open() the HUD's configuration window (the table menu's
    // configure entry). Called once at start-up.
    static void registerHooks();

    // Tests: Apply runs this in place of marking the program's HUDs for a
    // rebuild (an empty function restores that).
    static void setRefreshAllForTests(std::function<void()> refreshAll);
    // Tests: runs in place of ShowModal for the frame's small dialogs; the
    // function gets the built dialog and returns its result.
    static void setDialogHookForTests(std::function<int(wxDialog&)> hook);
    // Shows one of the frame's small dialogs modally (or through the hook).
    static int showDialog(wxDialog& dialog);

    explicit WindowFrameHudStatsConfig(wxString profile);
    ~WindowFrameHudStatsConfig() override;

    // ---- The working copy (HUD configuration frame) ----
    // Fills the working copy from the model for the selected profile; a
    // profile without groups gets the built-in default content first.
    void load();
    // Writes the working copy back into the model in memory.
    void save();
    // Writes the working copy, the HUD options and the layouts file, and
    // marks the HUDs for a rebuild. False when the layouts file could not be
    // written (the player was told).
    bool apply();

    void cmbProfile(wxCommandEvent& event);
    void btnApply(wxCommandEvent& event);
    void btnOK(wxCommandEvent& event);

    // ---- Profile operations ----
    void btnProfOpts(wxCommandEvent& event);
    void btnProfNew(wxCommandEvent& event);
    void btnProfDel(wxCommandEvent& event);
    void btnProfDup(wxCommandEvent& event);
    void btnProfImp(wxCommandEvent& event);
    void btnProfExp(wxCommandEvent& event);
    void btnProfRep(wxCommandEvent& event);
    // The "O&ptions" menu as btnProfOpts shows it.
    static wxMenu* profileMenu();

    // ---- Hud Options page ----
    void initTabOptions(wxPanel* page);
    void cliEditPlayers(CtrlListItems* list, int row, Array<wxString>& values, bool& accepted);
    void cliEditRefresh(CtrlListItems* list, int row, Array<wxString>& values, bool& accepted);

    // ---- Group page ----
    void initTabGroup(wxPanel* page);
    void populateGroups();
    void loadGroup(int index);
    void saveGroup();
    void cmbGroupShowActual();
    void lstChangeSelGroup(wxListEvent& event);
    void cmbGroupShow(wxCommandEvent& event);
    void btnGroupNew(wxCommandEvent& event);
    void btnGroupDel(wxCommandEvent& event);
    void btnGroupImp(wxCommandEvent& event);
    void btnGroupExp(wxCommandEvent& event);
    void cliEditPopups(CtrlListItems* list, int row, Array<wxString>& values, bool& accepted);

    // ---- Stats page (the current group's items) ----
    void initTabStats(wxPanel* page);
    void populateGroupItems();
    void loadGroupItem(int index);
    void saveGroupItem();
    void addGroupItem(LayoutManager::group_item_type_e type, wxString name);
    void lstChangeSelGroupItem(wxListEvent& event);
    void lstActivateUsing(wxListEvent& event);
    void lstActivateAvlSpecial(wxListEvent& event);
    void btnAddText(wxCommandEvent& event);
    void btnItemMvUp(wxCommandEvent& event);
    void btnItemMvDn(wxCommandEvent& event);
    void statSelected(CtrlListStats* list, wxString section, wxString stat);
    void cliEditColors(CtrlListItems* list, int row, Array<wxString>& values, bool& accepted);
    void cliColorsChange(CtrlListItems* list, int row);

    // ---- State, for the pages and tests ----
    const wxString& profile() const { return m_profile; }
    const wxString& statSection() const { return m_statSection; }
    Array<LayoutManager::group_info>& groups() { return m_groups; }
    int currentGroup() const { return m_currentGroup; }
    int currentGroupItem() const { return m_currentGroupItem; }

    wxChoice* profileChoice() { return m_cmbProfile; }
    wxFlatNotebook* notebook() { return m_notebook; }
    // Group page.
    ReportCtrl* groupList() { return m_lstGroups; }
    wxTextCtrl* groupName() { return m_txtGroupName; }
    wxChoice* groupType() { return m_cmbGroupType; }
    wxTextCtrl* separatorField() { return m_txtSeparator; }
    wxTextCtrl* paddingField() { return m_txtPadding; }
    wxChoice* groupShow() { return m_cmbGroupShow; }
    CtrlListItems* popupList() { return m_lstPopups; }
    CtrlColor* groupBackground() { return m_clrGroupBack; }
    wxSlider* groupTranslucency() { return m_sldTranslucency; }
    // Stats page.
    wxStaticText* groupNameLabel() { return m_lblGroupName; }
    CtrlListStats* statList() { return m_lstStats; }
    ReportCtrl* specialList() { return m_lstSpecial; }
    wxTextCtrl* textField() { return m_txtText; }
    ReportCtrl* itemList() { return m_lstItems; }
    wxPropertyGrid* itemProperties() { return m_pgItem; }
    CtrlListItems* colorRanges() { return m_lstColorRanges; }
    // Hud Options page.
    wxCheckListBox* databaseList() { return m_clbDatabases; }
    wxCheckBox* muckedDisplay() { return m_chkMuckedDisplay; }
    wxTextCtrl* muckedLength() { return m_txtMuckedLength; }
    wxSlider* muckedTranslucency() { return m_sldMuckedTranslucency; }
    wxSlider* notesTranslucency() { return m_sldNotesTranslucency; }
    wxTextCtrl* minHands() { return m_txtMinHands; }
    wxCheckBox* currentLimit() { return m_chkCurrentLimit; }
    wxCheckBox* currentBlind() { return m_chkCurrentBlind; }
    wxCheckBox* sessionStats() { return m_chkSessionStats; }
    wxTextCtrl* lastXHands() { return m_txtLastXHands; }
    CtrlListItems* playerRanges() { return m_lstPlayerRanges; }
    CtrlListItems* refreshRates() { return m_lstRefreshRates; }

private:
    // load() with the default content made at most once.
    void loadWorkingCopy(bool mayFillDefault);
    // Apply's steps, without the exception guard.
    bool applySteps();
    // The HUD options of the Hud Options page into the settings.
    void storeOptions();
    // The profile name made from the name dialog's text and kind.
    static wxString fullProfileName(const wxString& typed, const wxString& kind);
    // The profile drop-down shows the name first and the frame loads it.
    void showNewProfile(const wxString& name);
    // A name that no group of the working copy but `except` carries.
    bool groupNameUsed(const wxString& name, int except) const;
    // The file an export writes: the chosen path, with the extension added
    // when it has none; empty when the player declined to replace a file
    // that the added extension names.
    wxString exportPath(wxString chosen, const wxString& extension);
    // The item in the property grid as loaded, so that what the player did
    // not change is stored exactly as it was.
    struct LoadedItem
    {
        wxFont font;
        LayoutManager::font_info fontInfo;
        int align = 0;
        int positionType = 0;
        // The choices' values the grid showed for them.
        long shownAlign = 0;
        long shownPosition = 0;
    };

    wxChoice* m_cmbProfile = nullptr;
    wxFlatNotebook* m_notebook = nullptr;
    wxString m_profile;
    wxString m_statSection;
    Array<LayoutManager::group_info> m_groups;
    int m_currentGroup = -1;
    int m_currentGroupItem = -1;
    bool m_noSave = false;
    // The loaded group's transparent-background flag, cleared for popup-only
    // and table-average groups.
    bool m_groupTransBack = false;
    LoadedItem m_loadedItem;
    SlotContainer m_slots;

    // Group page.
    ReportCtrl* m_lstGroups = nullptr;
    wxTextCtrl* m_txtGroupName = nullptr;
    wxChoice* m_cmbGroupType = nullptr;
    wxTextCtrl* m_txtSeparator = nullptr;
    wxTextCtrl* m_txtPadding = nullptr;
    wxChoice* m_cmbGroupShow = nullptr;
    CtrlListItems* m_lstPopups = nullptr;
    CtrlColor* m_clrGroupBack = nullptr;
    wxSlider* m_sldTranslucency = nullptr;

    // Stats page.
    wxStaticText* m_lblGroupName = nullptr;
    CtrlListStats* m_lstStats = nullptr;
    ReportCtrl* m_lstSpecial = nullptr;
    wxTextCtrl* m_txtText = nullptr;
    ReportCtrl* m_lstItems = nullptr;
    wxPropertyGrid* m_pgItem = nullptr;
    CtrlListItems* m_lstColorRanges = nullptr;

    // Hud Options page.
    wxCheckListBox* m_clbDatabases = nullptr;
    wxCheckBox* m_chkMuckedDisplay = nullptr;
    wxTextCtrl* m_txtMuckedLength = nullptr;
    wxSlider* m_sldMuckedTranslucency = nullptr;
    wxSlider* m_sldNotesTranslucency = nullptr;
    wxTextCtrl* m_txtMinHands = nullptr;
    wxCheckBox* m_chkCurrentLimit = nullptr;
    wxCheckBox* m_chkCurrentBlind = nullptr;
    wxCheckBox* m_chkSessionStats = nullptr;
    wxTextCtrl* m_txtLastXHands = nullptr;
    CtrlListItems* m_lstPlayerRanges = nullptr;
    CtrlListItems* m_lstRefreshRates = nullptr;
};
