// "Add Table Type": composes a tournament table type from its parts (seats
// per table, total tables, blind speed, the thirteen flags), shows its
// description as it is built, and adds it to the active database's table
// type list. The description may be edited by hand before "&Add"; it is
// stored as typed, with its parts read back from it. Modal, GUI thread.
#pragma once

#include "Gui/Shell/WindowBase.h"

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class WindowDialogAddTableType : public WindowDialog
{
public:
    enum
    {
        ID_ADD = 6100,
        ID_CHANGE = 6101
    };
    static const int kFlagCount = 13;

    // type presets the controls when not empty.
    WindowDialogAddTableType(wxWindow* parent, const wxString& type);

    void updateType();
    void setFromType(const wxString& type);
    void changeTable(wxCommandEvent& event);
    void btnAdd(wxCommandEvent& event);

    // The description added; empty until "&Add" added one.
    const wxString& getResult() const { return m_result; }

    wxChoice* getSeats() const { return m_cboSeats; }
    wxTextCtrl* getTables() const { return m_txtTables; }
    wxChoice* getSpeed() const { return m_cboSpeed; }
    wxCheckBox* getFlag(int index) const { return m_chkFlags[index]; }
    wxTextCtrl* getType() const { return m_txtType; }

private:
    bool m_ready = false;
    wxChoice* m_cboSeats = nullptr;
    wxTextCtrl* m_txtTables = nullptr;
    wxChoice* m_cboSpeed = nullptr;
    wxCheckBox* m_chkFlags[kFlagCount] = {};
    wxTextCtrl* m_txtType = nullptr;
    wxString m_result;

    wxDECLARE_EVENT_TABLE();
};
