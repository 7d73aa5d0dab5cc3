// The table finder's configuration dialog ("Seatwise Configuration") with
// its pages General, Scoring and Advanced Filters, and the General page with
// its editor of one client launch entry. OK writes the pages' values into
// the table-finding settings (the Scoring and Advanced Filters pages only
// when they were opened); Cancel writes nothing. GUI thread only.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/panel.h>

class CtrlListItems;
class WinSelPanelAdvFilter;
class WinSelPanelScoring;
class wxCheckBox;
class wxComboBox;
class wxFlatNotebook;
class wxTextCtrl;

class WinSelPanelGeneral : public wxPanel
{
public:
    // The launch entries of one site, under its internal name.
    struct info
    {
        wxString m_site;
        Array<wxString> m_names;
        Array<wxString> m_exes;
    };
    enum
    {
        ID_SITES = 7243
    };

    explicit WinSelPanelGeneral(wxWindow* parent);

    void save();
    void cmbSites(wxCommandEvent& event);
    void itemEdit(CtrlListItems* list, int row, Array<wxString>& values, bool& accept);
    // The default executables of the site in the Site box.
    Array<wxString> GetDefEXEs();

    wxTextCtrl* m_txtMinHands = nullptr;
    wxCheckBox* m_chkCurrentLimit = nullptr;
    wxComboBox* m_cmbMinPlayers = nullptr;
    wxComboBox* m_cmbMaxPlayers = nullptr;
    wxCheckBox* m_chk10Max = nullptr;
    wxCheckBox* m_chk6Max = nullptr;
    wxCheckBox* m_chk2Max = nullptr;
    wxCheckBox* m_chkBeep = nullptr;
    Array<info> m_launch;
    CtrlListItems* m_lstLaunch = nullptr;
    wxComboBox* m_cmbSites = nullptr;
    int m_siteShown = -1;

private:
    // The record of the site named by a Site box entry; null when none.
    info* record(int entry);
    SlotContainer m_slots;
};

// Edits one launch entry: its name and the program that starts the site's
// client, chosen with "&...".
class WinSelDialogConfigureEdit : public WindowDialog
{
public:
    enum
    {
        ID_BROWSE = 6656
    };

    WinSelDialogConfigureEdit(wxWindow* parent, const wxString& name, const wxString& exe);

    void btnOK(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;
    void btnBrowse(wxCommandEvent& event);

    wxTextCtrl* m_txtName = nullptr;
    wxTextCtrl* m_txtExe = nullptr;
    Array<wxString> m_defaultExes;
    wxString m_siteDisplayName;
};

class WinSelDialogConfigure : public WindowDialog
{
public:
    explicit WinSelDialogConfigure(wxWindow* parent);

    void btnOK(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;

    wxFlatNotebook* m_book = nullptr;
    WinSelPanelGeneral* m_general = nullptr;
    WinSelPanelScoring* m_scoring = nullptr;
    WinSelPanelAdvFilter* m_advFilter = nullptr;
};
