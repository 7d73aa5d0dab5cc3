// The services the HUD link calls in other subsystems. The table manager
// registers its menu actions when it is created (TableManager::inst), so the
// stand-in below answers only before that; the replayer is not built yet and
// its calls end here. The notes store registers itself at start-up
// (NotesHooks); the window library registers the notes window and the HUD
// configuration window. Profile names come from the layout model.
#include "Hud/HudServices.h"

#include "Foundation/Log.h"
#include "Hud/Layouts/LayoutManager.h"

#include <atomic>

namespace {

void notAvailable(std::atomic<bool>& logged, const char* what)
{
    if (!logged.exchange(true))
        logMessage("HudServices", wxString(what) + " is not available.");
}

class MissingTableActions : public HudTableActions
{
public:
    void config(WindowUpdater*) override { missing(); }
    void save(WindowUpdater*) override { missing(); }
    void reset(WindowUpdater*) override { missing(); }
    void review(WindowUpdater*) override { missing(); }
    void treatAs(WindowUpdater*, TableManager::treatas_e) override { missing(); }
    void setProfileActiveDefault(WindowUpdater*) override { missing(); }
    void changeProfile(WindowUpdater*, const wxString&) override { missing(); }

private:
    void missing() { notAvailable(m_logged, "TableManager"); }
    std::atomic<bool> m_logged{false};
};

// The layout model itself, unless another source is registered.
class LayoutProfiles : public HudProfileSource
{
public:
    Array<wxString> getProfiles() override { return LayoutManager::inst()->getProfiles(); }
};

std::atomic<HudPlayerNotes*> g_playerNotes{nullptr};
std::atomic<HudStatsConfigWindow*> g_statsConfigWindow{nullptr};
std::atomic<HudReplayerFrames*> g_replayerFrames{nullptr};
std::atomic<HudTableActions*> g_tableActions{nullptr};
std::atomic<HudProfileSource*> g_profileSource{nullptr};
std::atomic<HudHandNotes*> g_handNotes{nullptr};
std::atomic<HudNotesWindow*> g_notesWindow{nullptr};

} // namespace

namespace HudServices {

void setTableActions(HudTableActions* actions) { g_tableActions = actions; }
void setProfileSource(HudProfileSource* source) { g_profileSource = source; }
void setReplayerFrames(HudReplayerFrames* frames) { g_replayerFrames = frames; }

HudReplayerFrames* replayerFrames()
{
    return g_replayerFrames;
}
void setHandNotes(HudHandNotes* notes) { g_handNotes = notes; }
void setPlayerNotes(HudPlayerNotes* notes) { g_playerNotes = notes; }
void setStatsConfigWindow(HudStatsConfigWindow* window) { g_statsConfigWindow = window; }

HudPlayerNotes* playerNotes()
{
    return g_playerNotes;
}

HudStatsConfigWindow* statsConfigWindow()
{
    return g_statsConfigWindow;
}
void setNotesWindow(HudNotesWindow* window) { g_notesWindow = window; }

HudTableActions& tableActions()
{
    static MissingTableActions missing;
    HudTableActions* actions = g_tableActions;
    return actions ? *actions : missing;
}

HudProfileSource& profileSource()
{
    static LayoutProfiles layouts;
    HudProfileSource* source = g_profileSource;
    return source ? *source : layouts;
}

HudHandNotes* handNotes()
{
    return g_handNotes;
}

HudNotesWindow* notesWindow()
{
    return g_notesWindow;
}

} // namespace HudServices
