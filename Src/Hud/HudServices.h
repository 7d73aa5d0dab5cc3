// Services that the HUD link's proxies call in other subsystems: the table
// manager's HUD menu actions, the layout model's profile names, the notes
// store and the notes window. Each is a small interface that its owner
// registers here. The profile names come from LayoutManager unless a source
// is registered (tests register their own).
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Hud/TableManager.h"

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class WindowUpdater;

// TableManager: the HUD menu actions of the table whose overlay proxy is
// given (nothing when no table has that proxy any more). GUI thread.
class HudTableActions
{
public:
    virtual ~HudTableActions() {}
    virtual void config(WindowUpdater* table) = 0;
    virtual void save(WindowUpdater* table) = 0;
    virtual void reset(WindowUpdater* table) = 0;
    virtual void review(WindowUpdater* table) = 0;
    virtual void treatAs(WindowUpdater* table, TableManager::treatas_e seats) = 0;
    virtual void setProfileActiveDefault(WindowUpdater* table) = 0;
    virtual void changeProfile(WindowUpdater* table, const wxString& profile) = 0;
};

// LayoutManager: the names of all HUD profiles, sorted.
class HudProfileSource
{
public:
    virtual ~HudProfileSource() {}
    virtual Array<wxString> getProfiles() = 0;
};

// Notes: a note on a hand of the database behind the connection; false with
// the error text when the hand is not there or storing fails.
class HudHandNotes
{
public:
    virtual ~HudHandNotes() {}
    virtual bool addHandNote(SmartPointer<Connection> connection, int site, const wxString& handNumber,
                             const wxString& game, const wxDateTime& date, const wxString& note,
                             wxString& error) = 0;
};

// The window library: the mouse pointer and the notes window (GUI thread).
class HudNotesWindow
{
public:
    virtual ~HudNotesWindow() {}
    // The pointer's position on the screen.
    virtual wxPoint getMousePosition() = 0;
    // WindowDialogNotes::openPlayer (not modal, no parent, no report, both
    // trailing flags set) for the player in the named databases; the window
    // that comes back is moved so that its top-left corner is at topLeft.
    // False when no window opened.
    virtual bool openPlayer(const wxString& databases, int siteId, const wxString& player,
                            const wxPoint& topLeft) = 0;
};

// The hand replayer's frames (window library): what the table manager needs
// of a replayer window that sent a hand, and the seat anchors of the hand's
// table in the replayer (WindowFrameReplayer::getCenterPoints).
class HudReplayerFrames
{
public:
    virtual ~HudReplayerFrames() {}
    // The frame's label, size and top-level X window id; false when the
    // frame is not a replayer frame any more.
    virtual bool describe(void* frame, wxString& title, int& width, int& height, int& windowId) = 0;
    virtual Array<wxPoint> getCenterPoints(const HandHistoryDatabase::hand_info& hand) = 0;
};

// Notes: the notes stored for a player of a site in the database behind the
// connection (Notes::getPlayerNotes); false with the error text on failure.
class HudPlayerNotes
{
public:
    virtual ~HudPlayerNotes() {}
    virtual bool getPlayerNotes(SmartPointer<Connection> connection, int siteId, const wxString& player,
                                Array<wxString>& notes, Array<wxDateTime>& dates, wxString& error) = 0;
};

// The window library: the HUD configuration window on a profile
// (WindowFrameHudStatsConfig::open; an open window is raised with the bell).
// Registered at the program's start; a program without windows has none.
class HudStatsConfigWindow
{
public:
    virtual ~HudStatsConfigWindow() {}
    virtual void open(const wxString& profile) = 0;
};

namespace HudServices {

// Registration by the owners (null withdraws).
void setTableActions(HudTableActions* actions);
void setProfileSource(HudProfileSource* source);
void setHandNotes(HudHandNotes* notes);
void setNotesWindow(HudNotesWindow* window);
void setReplayerFrames(HudReplayerFrames* frames);
void setPlayerNotes(HudPlayerNotes* notes);
void setStatsConfigWindow(HudStatsConfigWindow* window);

// The registered services, or stand-ins that log "<owner> is not available."
// once and do nothing; profileSource falls back on LayoutManager.
HudTableActions& tableActions();
HudProfileSource& profileSource();
// The replayer frames: null in a program without the window library (no
// replayer can send a hand there).
HudReplayerFrames* replayerFrames();
// The notes store: null until it registered itself (every program's
// registerCoreServices does so).
HudHandNotes* handNotes();
HudPlayerNotes* playerNotes();
// Null until the window library registered them (a program without windows
// has none).
HudNotesWindow* notesWindow();
HudStatsConfigWindow* statsConfigWindow();

} // namespace HudServices
