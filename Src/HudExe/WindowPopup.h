// The overlay's two other windows, both frameless override-redirect
// windows made on the GUI thread by executors the overlay queues: the
// statistic pop-up a click on an item opens (one per overlay; a left click
// its item does not take closes it, a right-button drag moves it) and the
// tool tip shown when the mouse rests on an item (closed when it moves).
// Both keep their overlay alive while they are open.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/ThreadPool.h"
#include "HudExe/TableItemServer.h"

#include <wx/popupwin.h>

class WindowUpdaterServer;

// Moves the point left or up so that a window of that size stays on the
// display holding the point; a point on no display centres it on the main
// display.
void prv_adjustPosition(wxPoint& point, const wxSize& size);

class WindowPopup : public wxPopupWindow
{
public:
    WindowPopup(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position,
                SmartPointer<TableItemServer> item);

    // The mouse at a screen point: moves the window while dragging, else
    // takes the item's tool tip there.
    void mouseMove(const wxPoint& screen);
    // True once a tip taken more than a second ago is due and the mouse
    // stayed near where it was taken.
    bool check_tooltip();
    wxString tipText() const { return m_tipText; }
    wxRect tipRect() const { return m_tipRect; }
    SmartPointer<TableItemServer> item() const { return m_item; }
    void close();

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);

    SmartPointer<WindowUpdaterServer> m_overlay;
    wxSize m_size;
    SmartPointer<TableItemServer> m_item;
    wxString m_tipText;
    long long m_tipTime = 0;
    wxPoint m_tipMouse;
    wxRect m_tipRect;
    bool m_dragging = false;
    wxPoint m_dragOffset;
    bool m_closed = false;
    // Painted at the item's opacity (the window has an alpha channel).
    bool m_translucent = false;
};

class WindowToolTip : public wxPopupWindow
{
public:
    WindowToolTip(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position, const wxString& text);
    const wxString& text() const { return m_text; }
    void close();

private:
    void onPaint(wxPaintEvent& event);

    SmartPointer<WindowUpdaterServer> m_overlay;
    wxString m_text;
    wxSize m_size;
};

class WindowPopupCreator : public GuiThreadExecutor
{
public:
    WindowPopupCreator(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position,
                       SmartPointer<TableItemServer> item);
    void execute() override;

private:
    SmartPointer<WindowUpdaterServer> m_overlay;
    wxPoint m_position;
    SmartPointer<TableItemServer> m_item;
};

class WindowToolTipCreator : public GuiThreadExecutor
{
public:
    WindowToolTipCreator(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position, const wxRect& rect,
                         const wxString& text);
    void execute() override;

private:
    SmartPointer<WindowUpdaterServer> m_overlay;
    wxPoint m_position;
    wxRect m_rect;
    wxString m_text;
};
