#pragma once

#include <wx/frame.h>

// The program's main window. For now it is the empty frame titled "Vantrel";
// the application shell fills it with its tabs, menus, timer and GUI queue.
class WindowMain : public wxFrame
{
public:
    WindowMain();
    ~WindowMain() override;

    // The main window, or null while it does not exist.
    static WindowMain* get();

private:
    static WindowMain* sm_inst;
};
