// Clicks on a grid's column titles as the mouse gives them, for the grid and
// report benchmarks: how long the GUI thread stays away while the click's
// sort runs, and when the rows are shown in their new order.
#pragma once

#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/app.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace gridclick {

struct Result
{
    double longestGap = 0; // ms the GUI thread was away between two turns
    double shownAfter = 0; // ms from the first click until the sorted rows were painted
};

// Clicks the titles of the columns (second: Control held) one after the
// other, the first at once and each further one at the next turn of the GUI
// thread (while the first sort runs), then turns the GUI thread (its events
// and paints, a millisecond's rest between turns) until the rows are shown in
// their new order. The gaps count the clicks' own handling and the last
// paint; what waited for the GUI thread before the first click is done
// before the clock starts.
// whileSorting, when given, runs once after the first click while its sort
// runs (on the GUI thread; not counted in the gaps).
inline Result clickTitles(wxWindow* frame, ReportCtrl* grid, const std::vector<std::pair<int, bool>>& clicks,
                          const std::function<void()>& whileSorting = {})
{
    using Clock = std::chrono::steady_clock;
    ReportCtrlHeaderWindow* header = grid->getHeaderWindow();
    // Where the titles are, read before the first click: the grid's lock
    // is the sort's while it runs.
    std::vector<int> xs;
    int y = 0;
    {
        std::lock_guard<ReportCtrlLock> lock(grid->lock());
        const ReportModel& model = grid->model();
        for (const auto& [col, control] : clicks) {
            int x = -model.layout.hPos;
            for (int c = 0; c < col; ++c)
                x += model.column(c).width;
            xs.push_back(x + model.column(col).width / 2);
        }
        y = model.layout.headerHeight / 2;
    }
    auto click = [&](size_t i) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.m_x = xs[i];
            event.m_y = y;
            event.SetControlDown(clicks[i].second);
            event.SetEventObject(header);
            header->GetEventHandler()->ProcessEvent(event);
        }
    };
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // What was waiting for the GUI thread before is not the click's.
    wxTheApp->Yield(true);
    frame->Update();
    Result result;
    size_t next = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    auto turned = [&] {
        const Clock::time_point now = Clock::now();
        result.longestGap = std::max(result.longestGap, ms(now - last));
        last = now;
    };
    if (!clicks.empty())
        click(next++);
    frame->Update();
    turned();
    if (whileSorting && grid->clickSortRunning()) {
        whileSorting();
        last = Clock::now();
    }
    while (grid->clickSortRunning() || next < clicks.size()) {
        if (next < clicks.size())
            click(next++);
        wxTheApp->Yield(true);
        turned();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        last = Clock::now();
    }
    frame->Update();
    turned();
    result.shownAfter = ms(Clock::now() - start);
    return result;
}

} // namespace gridclick
