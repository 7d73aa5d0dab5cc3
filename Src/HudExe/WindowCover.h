// The cover of a table overlay: a frameless override-redirect window (no
// decoration, task-bar entry or focus) kept directly above the poker table
// window, a margin larger on every side. It paints the overlay's items and
// turns presses, releases and drags on them into the overlay's mouse calls.
// Its shape (where it is drawn and takes input) is the painted items' area,
// so the table shows and takes every click beside them.
//
// Under a compositing manager the cover has an alpha channel: each item is
// painted with its own opacity over the table. Without one, windows cannot
// blend and items are painted opaque.
#pragma once

#include "Foundation/ThreadPool.h"

#include <wx/popupwin.h>

class WindowUpdaterServer;
class wxGraphicsContext;
class wxPaintDC;

// The set-up the cover and the pop-up share. Makes a window created with the
// default constructor, with an alpha channel when translucent asks for it
// and the screen has such a visual; returns whether it has one.
bool createOverlayWindow(wxPopupWindow& window, bool translucent);
// Starts a paint of such a window: a window with an alpha channel is
// cleared to fully transparent and the context to paint translucent layers
// with is returned; any other is cleared to black and null is returned.
wxGraphicsContext* clearOverlayWindow(wxPaintDC& dc, const wxSize& size, bool translucent);

class WindowCover : public wxPopupWindow
{
public:
    // translucent: try for a window with an alpha channel (only worth it
    // while a compositing manager runs).
    WindowCover(WindowUpdaterServer* owner, bool translucent);

    // The overlay closed: events after this reach nobody.
    void detach() { m_owner = nullptr; }
    // The X window id (0 before the window exists on the server).
    unsigned long xid() const;
    // Whether the window has an alpha channel and items show their opacity.
    bool translucent() const { return m_translucent; }
    // Whether it was made while a compositing manager ran.
    bool forCompositor() const { return m_forCompositor; }

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    WindowUpdaterServer* m_owner;
    bool m_forCompositor;
    bool m_translucent = false;
    // The left button with Control started a drag and counts as the right.
    bool m_controlDrag = false;
};

// Made on the dispatcher thread with the overlay's registry id; makes the
// cover on the GUI thread, if the overlay still exists by then.
class WindowCoverCreator : public GuiThreadExecutor
{
public:
    explicit WindowCoverCreator(int registryId);
    void execute() override;

private:
    int m_registryId;
};
