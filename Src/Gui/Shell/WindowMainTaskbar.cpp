/*
 * Hides the main window and brings it back from the tray icon. A double click and the restore
 * entry of the menu both end in setActive(false), while the exit entry hides the window and then
 * asks it to close.
 */
#include "Gui/Shell/WindowMainTaskbar.h"

#include "Foundation/Options.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>

wxIMPLEMENT_CLASS(WindowMainTaskbar, wxTaskBarIcon);

WindowMainTaskbar::WindowMainTaskbar(WindowMain* main) : m_main(main)
{
    Bind(wxEVT_MENU, &WindowMainTaskbar::menuRestore, this, ID_RESTORE);
    Bind(wxEVT_MENU, &WindowMainTaskbar::menuExit, this, ID_EXIT);
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, &WindowMainTaskbar::iconDoubleClick, this);
}

wxIcon WindowMainTaskbar::programIcon()
{
    // The logo, scaled into a square: an icon without an image shows
    // nothing in a tray.
    wxImage logo;
    // On failure the caller gets an invalid icon, to be tested with IsOk().
    if (!logo.LoadFile(Options::getDirectory() + "/Data/Images/vllogo-splash.png", wxBITMAP_TYPE_PNG))
        return wxIcon();
    const int side = 32;
    // Keeps the proportions at a width of 32: a 200 by 100 logo gets 100 * 32 / 200 = 16. The
    // inner max avoids a division by zero, the outer one a height of 0 for very flat pictures. A
    // logo taller than wide is squeezed to 32 below.
    const int height = std::max(1, logo.GetHeight() * side / std::max(1, logo.GetWidth()));
    logo.Rescale(side, std::min(side, height), wxIMAGE_QUALITY_HIGH);
    // Resize() adds a border without scaling; a height of 16 is placed at y = 8, centred in the
    // square.
    logo.Resize(wxSize(side, side), wxPoint(0, (side - logo.GetHeight()) / 2));
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(logo));
    return icon;
}

void WindowMainTaskbar::setActive(bool active)
{
    if (active) {
        m_main->Show(false);
        return;
    }
    RemoveIcon();
    m_main->Iconize(false);
    m_main->Show(true);
    m_main->Raise();
}

wxMenu* WindowMainTaskbar::CreatePopupMenu()
{
    // wxTaskBarIcon deletes the menu after showing it, so each call must return a new one.
    wxMenu* menu = new wxMenu();
    menu->Append(ID_RESTORE, "&Restore Vantrel", "");
    menu->Append(ID_EXIT, "E&xit", "");
    return menu;
}

void WindowMainTaskbar::menuRestore(wxCommandEvent&)
{
    setActive(false);
}

void WindowMainTaskbar::iconDoubleClick(wxTaskBarIconEvent&)
{
    setActive(false);
}

void WindowMainTaskbar::menuExit(wxCommandEvent&)
{
    setActive(true);
    // Close(false) lets the window's close handler refuse.
    m_main->Close(false);
}
