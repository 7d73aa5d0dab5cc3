// The HUD driver under test: its own TableManager with an injected clock and
// database connector, an in-memory desktop, and the stand-in HUD behind a
// HUD link of the test's own.
#pragma once

#include "../HudLinkFixture.h"

#include "Database/Connection.h"
#include "Hud/TableManager.h"
#include "Hud/WindowManager.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace tracktest {

class TestDisplay;

// Windows held in memory, changed by the test.
class FakeDesktop : public WindowManager::Desktop
{
public:
    Array<WindowManager::window_detail> list() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Array<WindowManager::window_detail> result;
        for (const auto& w : m_windows)
            result.append(w);
        return result;
    }
    bool exists(int id) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return find(id) != nullptr;
    }
    bool title(int id, wxString& title) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const WindowManager::window_detail* w = find(id);
        title = w ? w->name : wxString();
        return w != nullptr;
    }

    void add(int id, const wxString& title, const wxString& owner = "PokerStars")
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowManager::window_detail w;
        w.windowId = id;
        w.name = title;
        w.owner = owner;
        w.width = 794;
        w.height = 547;
        m_windows.push_back(w);
    }
    void retitle(int id, const wxString& title)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& w : m_windows)
            if (w.windowId == id)
                w.name = title;
    }
    void remove(int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_windows.size(); ++i)
            if (m_windows[i].windowId == id)
                m_windows.erase(m_windows.begin() + static_cast<long>(i));
    }

private:
    const WindowManager::window_detail* find(int id) const
    {
        for (const auto& w : m_windows)
            if (w.windowId == id)
                return &w;
        return nullptr;
    }
    std::mutex m_mutex;
    std::vector<WindowManager::window_detail> m_windows;
};

// A connection that answers no statement (the HUD reads without the cache).
class IdleConnection : public Connection
{
public:
    SmartPointer<ResultSet> execute(const wxString&, wxString& error) override
    {
        error = "not a database";
        return SmartPointer<ResultSet>();
    }
    // A query reset while its statement runs cancels it and reconnects:
    // nothing to stop here.
    bool cancel(wxString&) override { return true; }
    bool reconnect(wxString&) override { return true; }
};

// A live PokerStars cash hand of the table, with its XML for the HUD menu.
inline HandHistoryDatabase::hand_info starsHand(const wxString& table, const wxString& number, int windowId = 0)
{
    HandHistoryDatabase::hand_info hand;
    hand.site_id = 100;
    hand.hand_no = number;
    hand.table_name = table;
    hand.table_type = "Cash";
    hand.game = "Holdem";
    hand.limit = "$0.01/$0.02 NL (6 max)";
    hand.max_seats = 6;
    hand.should_import = true;
    hand.hand_xml = "<hand no=\"" + number + "\"/>";
    hand.window_id = windowId;
    for (int seat = 1; seat <= 3; ++seat) {
        HandHistoryDatabase::player_info p;
        p.seat = seat;
        p.name = wxString::Format("Player%d", seat);
        hand.players.append(p);
    }
    return hand;
}

class DriverTest : public hudtest::LinkTest
{
protected:
    void SetUp() override
    {
        hudtest::LinkTest::SetUp();
        registerSiteInterfaces();
        m_desktop = std::make_shared<FakeDesktop>();
        WindowManager::inst()->setDesktop(m_desktop);
        start();
    }

    void TearDown() override
    {
        m_driver.reset();
        WindowManager::inst()->setDesktop(nullptr);
        hudtest::LinkTest::TearDown();
    }

    TableManagerSettings settings()
    {
        TableManagerSettings s;
        s.clock = [this] { return m_now.load(); };
        s.cycleMs = 5;
        s.removeWaitMs = 500;
        s.connect = [this](const wxString&, wxString& error) {
            ++m_connects;
            if (m_refuseConnections) {
                error = "refused";
                return SmartPointer<Connection>();
            }
            return SmartPointer<Connection>(new IdleConnection);
        };
        return s;
    }

    TableManager& driver()
    {
        if (!m_driver)
            m_driver.reset(new TableManager(settings()));
        return *m_driver;
    }

    // Waits until the condition holds, read under the driver's table lock.
    bool until(const std::function<bool(Array<TableManager::table_info>&)>& condition, int ms = 10000)
    {
        return vltest::HudPeer::waitFor(
            [&] {
                wxMutexLocker lock(driver().getMutex());
                return condition(driver().tables());
            },
            ms);
    }
    bool received(const std::string& text, int ms = 10000)
    {
        return vltest::HudPeer::waitFor([&] { return m_peer->received().find(text) != std::string::npos; }, ms);
    }
    template <typename T>
    T read(const std::function<T(Array<TableManager::table_info>&)>& get)
    {
        wxMutexLocker lock(driver().getMutex());
        return get(driver().tables());
    }
    void inspect(const std::function<void(Array<TableManager::table_info>&)>& look)
    {
        wxMutexLocker lock(driver().getMutex());
        look(driver().tables());
    }
    int tableCount()
    {
        return read<int>([](Array<TableManager::table_info>& t) { return t.getSize(); });
    }

    // A private X server for the test. It outlives the driver and the
    // desktop that reads it (both go in TearDown): a driver still talking to
    // a server that has gone would end the test process.
    // (TestDisplay.h brings in Xlib's macros, so only the tests that call
    // this include it.)
    template <typename PrivateDisplay = TestDisplay>
    PrivateDisplay& privateDisplay()
    {
        if (!m_display)
            m_display = std::make_shared<PrivateDisplay>();
        return *m_display;
    }

    std::shared_ptr<FakeDesktop> m_desktop;
    std::atomic<int64_t> m_now{1000000};
    std::atomic<int> m_connects{0};
    std::atomic<bool> m_refuseConnections{false};
    std::unique_ptr<TableManager> m_driver;
    std::shared_ptr<TestDisplay> m_display;
};

} // namespace tracktest
