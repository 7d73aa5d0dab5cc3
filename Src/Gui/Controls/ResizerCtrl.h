// A vertical stack of windows. Each window has either a fixed height (share
// 0: it keeps the height it has) or a share of the height left over once the
// fixed windows and the 6-pixel gaps between windows are taken. A bar in the
// gap below a proportional window lets the user move height between that
// window and the next one; neither may fall below a share of 10 (per cent of
// the proportional height, once the shares are brought to a total of 100).
//
// GUI thread only.
#pragma once

#include <wx/panel.h>

#include <vector>

class ResizerCtrl : public wxPanel
{
public:
    // The draggable bar between two stacked windows.
    class Resize : public wxPanel
    {
    public:
        explicit Resize(wxWindow* parent);

        void winMouseDown(wxMouseEvent& event);
        void winMouseUp(wxMouseEvent& event);
        void winMouseMove(wxMouseEvent& event);
        void winMouseCapLost(wxMouseCaptureLostEvent& event);

        bool isDragging() const { return m_dragging; }

    private:
        bool m_dragging = false;
        int m_startY = 0;

        wxDECLARE_DYNAMIC_CLASS_NO_COPY(Resize);
        wxDECLARE_EVENT_TABLE();
        Resize() = default;
    };

    struct win_info
    {
        wxWindow* window = nullptr;
        double share = 0;
    };
    struct resize_info
    {
        int position = 0;
        Resize* bar = nullptr;
    };

    // Every gap between two stacked windows, and every bar, is this high.
    static constexpr int GAP = 6;
    // No drag leaves a window next to the bar with a smaller share.
    static constexpr double MIN_SHARE = 10.0;

    ResizerCtrl(wxWindow* parent, int id, wxString name);

    void add(wxWindow* window, int share);
    void layout();
    void resizerMove(Resize* bar);

    void winSize(wxSizeEvent& event);
    void winMouseMove(wxMouseEvent& event);

    // What the stack holds, for its owner and for tests.
    wxString getName() const { return m_name; }
    int getCount() const { return static_cast<int>(m_windows.size()); }
    win_info getWindow(int index) const { return m_windows[index]; }
    resize_info getBar(int index) const { return m_bars[index]; }

private:
    // The height the proportional windows share.
    int available() const;

    wxString m_name;
    std::vector<win_info> m_windows;
    std::vector<resize_info> m_bars;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(ResizerCtrl);
    wxDECLARE_EVENT_TABLE();
    ResizerCtrl() = default;
};
