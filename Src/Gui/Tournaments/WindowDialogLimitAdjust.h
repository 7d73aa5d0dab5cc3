// "Adjust Limits - Database: <name>": moves cash sessions of one configured
// database to another limit, with one page per game (Holdem, Omaha). The
// database manager opens it for the database chosen in its list. Modal, GUI
// thread.
#pragma once

#include "Gui/Shell/WindowBase.h"

class WindowDialogLimitAdjustPanel;
class wxFlatNotebook;

class WindowDialogLimitAdjust : public WindowDialog
{
public:
    // Builds the dialog for the database, shows it modally and destroys it
    // once the user has closed it.
    static void open(wxWindow* parent, const wxString& database);

    WindowDialogLimitAdjust(wxWindow* parent, const wxString& database);
    ~WindowDialogLimitAdjust() override;

    void btnClose(wxCommandEvent& event);

    wxFlatNotebook* getNotebook() const { return m_notebook; }
    WindowDialogLimitAdjustPanel* getHoldem() const { return m_holdemPanel; }
    WindowDialogLimitAdjustPanel* getOmaha() const { return m_omahaPanel; }

private:
    wxFlatNotebook* m_notebook = nullptr;
    WindowDialogLimitAdjustPanel* m_holdemPanel = nullptr;
    WindowDialogLimitAdjustPanel* m_omahaPanel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
