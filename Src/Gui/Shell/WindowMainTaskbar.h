// The program's icon in the desktop's tray while the main window is
// minimised to it: its menu brings the window back or ends the program.
#pragma once

#include <wx/taskbar.h>

class WindowMain;

class WindowMainTaskbar : public wxTaskBarIcon
{
public:
    enum { ID_RESTORE = 9599, ID_EXIT = 9600 };

    explicit WindowMainTaskbar(WindowMain* main);

    // true: the main window goes to the tray; false: it comes back.
    void setActive(bool active);

    wxMenu* CreatePopupMenu() override;

    void menuRestore(wxCommandEvent& event);
    void menuExit(wxCommandEvent& event);
    void iconDoubleClick(wxTaskBarIconEvent& event);

    // The program's icon, as the tray shows it.
    static wxIcon programIcon();

private:
    WindowMain* m_main;

    wxDECLARE_CLASS(WindowMainTaskbar);
};
