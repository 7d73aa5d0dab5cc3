/*
 * Makes, paints and closes the overlay's statistic pop-up and tool tip, and fits windows to a
 * display. A creator queued by the overlay runs on the GUI thread and makes the window, whose
 * constructor sizes, places and shows it and then registers it with the overlay. From then on the
 * overlay's heartbeat feeds the pop-up the mouse position and asks it for a due tip. Both windows
 * hold a reference to the overlay, which has plain pointers to them, so those must be cleared when
 * a window closes.
 */
#include "HudExe/WindowPopup.h"

#include "Foundation/Log.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/HudX11.h"
#include "HudExe/WindowCover.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/time.h>
#include <wx/tokenzr.h>

#include <cstdlib>

void prv_adjustPosition(wxPoint& point, const wxSize& size)
{
    const wxSize main = wxGetDisplaySize();
    if (point.x >= 0 && point.y >= 0 && point.x + size.x <= main.x && point.y + size.y <= main.y)
        return;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect r = wxDisplay(i).GetGeometry();
        // Edges included.
        if (r.x <= point.x && point.x <= r.x + r.width && r.y <= point.y && point.y <= r.y + r.height) {
            // On a 1920x1080 display a 300x200 window at (1800,900) moves to (1620,880). A point
            // on the border of two displays counts for the first one listed.
            if (r.x + r.width < point.x + size.x)
                point.x = r.x + r.width - size.x;
            if (r.y + r.height < point.y + size.y)
                point.y = r.y + r.height - size.y;
            return;
        }
    }
    point = wxPoint((main.x - size.x) / 2, (main.y - size.y) / 2);
}

// ---------------------------------------------------------------------------
// WindowPopup

WindowPopup::WindowPopup(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position,
                         SmartPointer<TableItemServer> item)
    : m_overlay(overlay), m_item(item)
{
    // The base was default-constructed, so the window comes into being here; sizing, binding and
    // showing have to follow.
    m_translucent = createOverlayWindow(*this, HudX11::compositing());
    logMessage("WindowPopup", "Creating new popup");
    // Comes before getSize, whose result is used both to fit the position and to size the window.
    m_item->calculate();
    m_size = m_item->getSize();
    wxPoint p = position;
    prv_adjustPosition(p, m_size);
    Bind(wxEVT_PAINT, &WindowPopup::onPaint, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION})
        Bind(type, &WindowPopup::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    SetSize(wxRect(p, m_size));
    Show();
    m_overlay->setPopup(this);
    logMessage("WindowPopup", "Popup created");
}

void WindowPopup::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    wxGraphicsContext* gc = clearOverlayWindow(dc, GetClientSize(), m_translucent);
    // Without an alpha channel gc is null; alpha is then 1.0 and both layer calls are skipped.
    const double alpha = gc ? WindowUpdaterServer::itemAlpha(m_item->getTranslucency()) : 1.0;
    if (alpha < 1.0)
        gc->BeginLayer(alpha);
    m_item->paint(dc, wxPoint(0, 0), m_size, 0);
    if (alpha < 1.0)
        gc->EndLayer();
}

void WindowPopup::onMouse(wxMouseEvent& event)
{
    try {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN) {
            if (m_item->handleClick(event.GetPosition(), false))
                Refresh();
            else
                close();
        } else if (type == wxEVT_RIGHT_DOWN) {
            // The capture keeps motion and the release coming when a fast drag leaves the window.
            m_dragging = true;
            m_dragOffset = event.GetPosition();
            if (!HasCapture())
                CaptureMouse();
        } else if (type == wxEVT_RIGHT_UP) {
            m_dragging = false;
            if (HasCapture())
                ReleaseMouse();
        } else if (type == wxEVT_MOTION && m_dragging) {
            // Motion events serve the drag alone; hover reaches mouseMove through the overlay's
            // heartbeat.
            mouseMove(ClientToScreen(event.GetPosition()));
        }
    } catch (...) {
        logMessage("WindowUpdaterServerHandler", "Unknown Exception");
    }
}

void WindowPopup::mouseMove(const wxPoint& screen)
{
    if (m_closed)
        return;
    if (m_dragging) {
        // Grabbed at (10,5) with the mouse now at screen (500,300), the window goes to (490,295).
        Move(screen - m_dragOffset);
        return;
    }
    wxRect rect;
    const wxString tip = m_item->getToolTip(screen - GetScreenPosition(), &rect);
    // The heartbeat calls this repeatedly while the mouse rests inside, so an unchanged text must
    // not restart the clock, or the tip would never come due.
    if (!tip.empty() && tip != m_tipText) {
        m_tipText = tip;
        m_tipTime = wxGetLocalTimeMillis().GetValue();
        m_tipMouse = wxGetMousePosition();
        m_tipRect = rect;
    }
}

bool WindowPopup::check_tooltip()
{
    if (m_tipTime == 0 || wxGetLocalTimeMillis().GetValue() - m_tipTime <= 1000)
        return false;
    // Disarmed first, so one arming gives at most one tip.
    m_tipTime = 0;
    const wxPoint m = wxGetMousePosition();
    if (std::abs(m.x - m_tipMouse.x) < 4 || std::abs(m.y - m_tipMouse.y) < 4)
        return true;
    // Forgetting the text lets the same tip be armed again. After a true return it is kept,
    // because the caller still reads it.
    m_tipText.clear();
    return false;
}

void WindowPopup::close()
{
    if (m_closed)
        return;
    // The object lives on until the toolkit deletes it; with this set, further calls of close or
    // mouseMove do nothing.
    m_closed = true;
    if (HasCapture())
        ReleaseMouse();
    Hide();
    // Cleared before Destroy, or the next heartbeat would use a dying window.
    m_overlay->setPopup(nullptr);
    // The overlay and the item go with the window, when the toolkit deletes
    // it after this event.
    Destroy();
}

// ---------------------------------------------------------------------------
// WindowToolTip

WindowToolTip::WindowToolTip(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position,
                             const wxString& text)
    : wxPopupWindow(HudWindowMain::get(), wxBORDER_NONE), m_overlay(overlay), m_text(text)
{
    logMessage("WindowToolTip", wxString::Format("Creating new tip: %s (%p) ", text, static_cast<void*>(this)));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    // Leaves 3 pixels before the text and 2 after it: a text of 100x13 gives a window of 105x18.
    m_size = wxSize(w + 5, h + 5);
    wxPoint p = position;
    prv_adjustPosition(p, m_size);
    Bind(wxEVT_PAINT, &WindowToolTip::onPaint, this);
    SetSize(wxRect(p, m_size));
    Show();
    logMessage("WindowToolTip", wxString::Format("Setting Tooltip Parent: (%p) ", static_cast<void*>(this)));
    m_overlay->setTooltip(this);
}

void WindowToolTip::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ink, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, m_size.x, m_size.y);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(ink);
    int y = 3;
    // Empty tokens are skipped, so "\r\n" is one line break and a blank line takes no height.
    wxStringTokenizer lines(m_text, "\n\r", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        dc.DrawText(line, 3, y);
        y += dc.GetTextExtent(line).y;
    }
    dc.SetPen(wxNullPen);
}

// Unlike the pop-up's close, this leaves the overlay's pointer to the caller, which has to clear
// it.
void WindowToolTip::close()
{
    logMessage("WindowToolTip", wxString::Format("Closing Tooltip: (%p) ", static_cast<void*>(this)));
    Hide();
    Destroy();
}

// ---------------------------------------------------------------------------
// Creators

WindowPopupCreator::WindowPopupCreator(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position,
                                       SmartPointer<TableItemServer> item)
    : GuiThreadExecutor(false), m_overlay(overlay), m_position(position), m_item(item)
{
}

void WindowPopupCreator::execute()
{
    // The overlay reference is null when the overlay gave up its own reference before the pop-up
    // was asked for.
    if (m_overlay.isNull() || m_item.isNull() || !HudWindowMain::get())
        return;
    // The pointer is not kept: the window registers itself with the overlay and is freed by its
    // own close.
    new WindowPopup(m_overlay, m_position, m_item);
}

WindowToolTipCreator::WindowToolTipCreator(SmartPointer<WindowUpdaterServer> overlay, const wxPoint& position,
                                           const wxRect& rect, const wxString& text)
    : GuiThreadExecutor(false), m_overlay(overlay), m_position(position), m_rect(rect), m_text(text)
{
}

void WindowToolTipCreator::execute()
{
    if (m_overlay.isNull())
        return;
    // Puts the tip below the pointer: a cursor 16 pixels high, also the fallback when the metric
    // is unknown, moves it down by 12.
    int cursor = wxSystemSettings::GetMetric(wxSYS_CURSOR_Y);
    if (cursor <= 0)
        cursor = 16;
    m_position.y = static_cast<int>(m_position.y + 0.75 * cursor);
    if (!HudWindowMain::get() || !m_overlay->getCoverHandle()) {
        logMessage("WindowToolTipCreator (Error)", "Unable to create table tooltip window");
        // Without clearing the mark this overlay would never show a tip again.
        m_overlay->setTooltip(nullptr);
        return;
    }
    new WindowToolTip(m_overlay, m_position, m_text);
}
