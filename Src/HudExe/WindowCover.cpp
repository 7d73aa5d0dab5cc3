/*
 * Lays a borderless window over a poker table, paints the overlay's items on it and passes mouse
 * input back to the overlay. WindowCoverCreator builds the cover on the GUI thread and hands it to
 * the overlay, a WindowUpdaterServer. Painting clears the window first and then calls the owner's
 * draw_cover; mouse events are converted to table coordinates before they reach the owner. Calls
 * into the owner from mouse handling are bracketed by enterHandler and leaveHandler.
 */
#include "HudExe/WindowCover.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/HudX11.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

// Returns true only if translucency was asked for and the alpha visual was obtained, so a caller
// must go by the result and not by its request. The window passed in must not have been created
// yet.
bool createOverlayWindow(wxPopupWindow& window, bool translucent)
{
    // The background style and the visual only count when chosen before
    // the window exists on the server.
    window.SetBackgroundStyle(translucent ? wxBG_STYLE_TRANSPARENT : wxBG_STYLE_PAINT);
    window.Create(HudWindowMain::get(), wxBORDER_NONE);
    return translucent && HudX11::useAlphaVisual(&window);
}

// Returns the graphics context to draw with, or null when the window is opaque or has no context;
// the background is then plain black and drawing goes through the dc.
wxGraphicsContext* clearOverlayWindow(wxPaintDC& dc, const wxSize& size, bool translucent)
{
    wxGraphicsContext* gc = translucent ? dc.GetGraphicsContext() : nullptr;
    if (!gc) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        return nullptr;
    }
    // Clear mode erases old pixels down to zero alpha, whereas painting a transparent colour in
    // normal mode would leave them visible. The brush only has to fill the area; its colour does
    // not show.
    gc->SetCompositionMode(wxCOMPOSITION_CLEAR);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->DrawRectangle(0, 0, size.x, size.y);
    // Back to normal blending, or the items drawn next would erase instead of paint.
    gc->SetCompositionMode(wxCOMPOSITION_OVER);
    return gc;
}

WindowCover::WindowCover(WindowUpdaterServer* owner, bool translucent) : m_owner(owner), m_forCompositor(translucent)
{
    m_translucent = createOverlayWindow(*this, translucent);
    Bind(wxEVT_PAINT, &WindowCover::onPaint, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION})
        Bind(type, &WindowCover::onMouse, this);
    // wxWidgets requires a window that captures the mouse to handle the loss of that capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &WindowCover::onCaptureLost, this);
}

unsigned long WindowCover::xid() const
{
    return HudX11::windowId(this);
}

void WindowCover::onPaint(wxPaintEvent&)
{
    // Must be created even if there is no owner to draw, since a paint handler without a wxPaintDC
    // leaves the area marked as needing a repaint.
    wxPaintDC dc(this);
    // Fully transparent where no item paints; without an alpha channel only
    // the painted items' area is shown (the window's shape), so the black
    // beside them is never seen.
    wxGraphicsContext* gc = clearOverlayWindow(dc, GetClientSize(), m_translucent);
    if (m_owner)
        m_owner->draw_cover(dc, gc);
}

void WindowCover::onMouse(wxMouseEvent& event)
{
    if (!m_owner)
        return;
    try {
        // Held for the whole event: a pop-up menu opened by a click runs
        // heartbeats that could otherwise close and free the overlay.
        SmartPointer<WindowUpdaterServer> owner = m_owner->enterHandler();
        WindowUpdaterServer* o = m_owner;
        // Calls leaveHandler on every way out, exceptions included. It is declared after the
        // SmartPointer and so destroyed before it, while the overlay is still held.
        struct Leave
        {
            WindowUpdaterServer* o;
            ~Leave() { o->leaveHandler(); }
        } leave{o};
        // The cover reaches beyond the table by the overlap on each side. With an overlap of 10, a
        // click at (15, 40) becomes (5, 30); points in the left or top margin come out negative.
        const wxPoint point = event.GetPosition() - wxPoint(WindowUpdaterServer::coverOverlapW(),
                                                            WindowUpdaterServer::coverOverlapH());
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN) {
            if (event.ControlDown()) {
                // Ctrl with the left button stands for the right button. This is remembered
                // because Ctrl may be let go before the button, and the release must match the
                // press.
                m_controlDrag = true;
                o->mouseRButtonDown(0, point);
            } else {
                o->mouseLButtonDown(0, point);
            }
        } else if (type == wxEVT_RIGHT_DOWN) {
            o->mouseRButtonDown(0, point);
        } else if (type == wxEVT_LEFT_UP) {
            if (m_controlDrag) {
                m_controlDrag = false;
                o->mouseRButtonUp(0, point);
            } else {
                o->mouseLButtonUp(0, point);
            }
        } else if (type == wxEVT_RIGHT_UP) {
            o->mouseRButtonUp(0, point);
        } else if (type == wxEVT_MOTION && event.Dragging()) {
            o->mouseMove(0, point);
        }
        // The pointer stays with the cover while an item is dragged, even
        // when it leaves the items' area.
        const bool dragging = o->isDragging();
        // Captures are stacked in wxWidgets and releasing one that is not held is an error, so
        // HasCapture is checked both ways.
        if (dragging && !HasCapture())
            CaptureMouse();
        else if (!dragging && HasCapture())
            ReleaseMouse();
    } catch (...) {
        // Ends here so that no exception travels into the wxWidgets event loop.
        logMessage("WindowUpdaterServerHandler", "Unknown Exception");
    }
}

void WindowCover::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // Otherwise the next ordinary left release would be passed on as a right one.
    m_controlDrag = false;
    if (m_owner) {
        SmartPointer<WindowUpdaterServer> owner = m_owner->enterHandler();
        // Ends any drag as if the button had been released, at (0, 0) because this event carries
        // no position. ReleaseMouse is not called, as the capture is already gone.
        m_owner->mouseRButtonUp(0, wxPoint());
        owner->leaveHandler();
    }
}

WindowCoverCreator::WindowCoverCreator(int registryId) : GuiThreadExecutor(false), m_registryId(registryId)
{
}

void WindowCoverCreator::execute()
{
    // Finds the overlay by id when the task runs, instead of keeping a pointer from the time it
    // was queued.
    WindowUpdaterServer::withRegistered(m_registryId, [](WindowUpdaterServer& overlay) {
        // A repeated request leaves the existing cover in place.
        if (overlay.getCoverHandle())
            return;
        logMessage("WindowCoverCreator",
                   wxString::Format("Creating cover object for %p", static_cast<void*>(&overlay)));
        // Must come before the overlap is read below. An option of 0 keeps the current overlap.
        if (const int overlap = Options::coverOverlap())
            WindowUpdaterServer::setCoverOverlap(overlap);
        const int w = WindowUpdaterServer::coverOverlapW(), h = WindowUpdaterServer::coverOverlapH();
        const wxRect table = overlay.getTableRect();
        auto* cover = new WindowCover(&overlay, HudX11::compositing());
        // Widens the table's rectangle on all sides: with overlaps of 10, an 800 x 600 table at
        // (100, 50) gets an 820 x 620 cover at (90, 40).
        cover->SetSize(table.x - w, table.y - h, table.width + 2 * w, table.height + 2 * h);
        // Nothing is shown and no click is taken until items are painted.
        cover->Show();
        HudX11::setShape(cover->xid(), {});
        overlay.setCoverHandle(cover);
        const wxString name = HudX11::windowName(static_cast<unsigned long>(overlay.getTableHandle()));
        logMessage("WindowCoverCreator", wxString::Format("Cover object created for table '%s'. (%d)", name,
                                                          WindowUpdaterServer::coverOverlapW()));
    });
}
