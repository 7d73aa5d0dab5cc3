// A HUD link of the test's own that starts the stand-in HUD, with stand-ins
// for the services the proxies call (table manager, layout model, notes).
#pragma once

#include "FreshSettings.h"
#include "HudPeer.h"
#include "PgSupport.h"

#include "Foundation/GuiTaskQueue.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudServices.h"
#include "Hud/WindowUpdater.h"

#include <memory>
#include <string>
#include <vector>

namespace hudtest {

// Records the table manager's menu actions as "name argument;".
class FakeTableActions : public HudTableActions
{
public:
    // Each action goes through add(), which appends to one trace, so order and repeats stay
    // visible. A config followed by treatAs with value 2 reads "config;treatAs 2;".
    void config(WindowUpdater* t) override { add(t, "config"); }
    void save(WindowUpdater* t) override { add(t, "save"); }
    void reset(WindowUpdater* t) override { add(t, "reset"); }
    void review(WindowUpdater* t) override { add(t, "review"); }
    void treatAs(WindowUpdater* t, TableManager::treatas_e n) override { add(t, "treatAs " + std::to_string(n)); }
    void setProfileActiveDefault(WindowUpdater* t) override { add(t, "profActDflt"); }
    void changeProfile(WindowUpdater* t, const wxString& p) override { add(t, "changeProfile " + p.utf8_string()); }

    std::string trace;
    // The overlay passed with the latest action, null before the first one. It is not owned and
    // may outlive its overlay, so compare it with a live pointer.
    WindowUpdater* last = nullptr;

private:
    void add(WindowUpdater* t, const std::string& what)
    {
        last = t;
        trace += what + ";";
    }
};

class FakeProfiles : public HudProfileSource
{
public:
    // Hands out a copy taken at the time of the call, so a test can fill or change profiles
    // between calls.
    Array<wxString> getProfiles() override { return profiles.copy(); }
    Array<wxString> profiles;
};

class FakeNotesWindow : public HudNotesWindow
{
public:
    wxPoint getMousePosition() override { return mouse; }
    // Reports success whatever the arguments and leaves one entry per call, such as
    // "db|100|Al|5,6;".
    bool openPlayer(const wxString& databases, int siteId, const wxString& player, const wxPoint& at) override
    {
        opened += databases.utf8_string() + "|" + std::to_string(siteId) + "|" + player.utf8_string() + "|" +
                  std::to_string(at.x) + "," + std::to_string(at.y) + ";";
        return true;
    }
    wxPoint mouse{0, 0};
    std::string opened;
};

class LinkTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        m_peer.reset(new vltest::HudPeer);
        HudServices::setTableActions(&m_actions);
        HudServices::setProfileSource(&m_profiles);
        HudServices::setNotesWindow(&m_notesWindow);
        // The note store is global state, so the current one is remembered here and put back in
        // TearDown.
        m_storeBefore = HudServices::handNotes();
        GuiTaskQueue::setMain(&m_gui);
    }

    void TearDown() override
    {
        GuiTaskQueue::setMain(nullptr);
        HudServices::setTableActions(nullptr);
        HudServices::setProfileSource(nullptr);
        HudServices::setNotesWindow(nullptr);
        HudServices::setHandNotes(m_storeBefore);
        // The global pointer is cleared before m_link is destroyed, so it does not point at a dead
        // link. The peer goes last, after the link that talks to it.
        HudIpcInterface::setForTests(nullptr);
        m_link.reset();
        m_peer.reset();
    }

    // Installs a link with the peer's settings, changed by the caller.
    HudIpcInterface& start(HudLinkSettings settings)
    {
        // Detaches a link from an earlier start() first. reset() below then builds the new link
        // before it deletes the old one, so the two exist together for a moment.
        HudIpcInterface::setForTests(nullptr);
        m_link.reset(new HudIpcInterface(settings));
        HudIpcInterface::setForTests(m_link.get());
        return *m_link;
    }
    HudIpcInterface& start() { return start(m_peer->settings()); }

    // Runs passes until the stub has received the bytes.
    bool deliver(const std::string& bytes, int ms = 10000)
    {
        // Searches everything received so far, so text that arrived earlier succeeds at once. Wait
        // for text that occurs nowhere before the awaited line.
        return vltest::HudPeer::waitFor(
            [&] {
                m_link->update();
                return m_peer->received().find(bytes) != std::string::npos;
            },
            ms);
    }

    // Runs the queued GUI tasks.
    void runGuiTasks()
    {
        // Loops until the queue is empty, so tasks queued by a running task are run too. A message
        // handed to the callback fails the test.
        while (m_gui.getSize() > 0)
            m_gui.runTick([](const wxString& message) { ADD_FAILURE() << message.utf8_string(); });
    }

    // The lines the stub received after the n-th set of control keys
    // (counting from 1), without the keys themselves.
    std::vector<std::string> linesAfterKeys(int n = 1)
    {
        std::vector<std::string> all = m_peer->lines();
        std::vector<std::string> result;
        int seen = 0;
        for (const std::string& line : all) {
            // The Directory line starts a set of keys and raises the count. With n = 1 the result
            // holds the lines between the first and second Directory line, and lines before the
            // first are dropped.
            if (line.rfind("VL3H:Directory\t", 0) == 0) {
                ++seen;
                continue;
            }
            if (seen == n && line.rfind("VL3H:CoverOverlap", 0) != 0 && line.rfind("VL3H:AdjustWindowPos", 0) != 0 &&
                line.rfind("VL3H:Base", 0) != 0 && line.rfind("VL3H:BestPerformance", 0) != 0)
                result.push_back(line);
        }
        return result;
    }

    std::unique_ptr<vltest::HudPeer> m_peer;
    std::unique_ptr<HudIpcInterface> m_link;
    FakeTableActions m_actions;
    FakeProfiles m_profiles;
    FakeNotesWindow m_notesWindow;
    HudHandNotes* m_storeBefore = nullptr;
    GuiTaskQueue m_gui;
};

} // namespace hudtest
