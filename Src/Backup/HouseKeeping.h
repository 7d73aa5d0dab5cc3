// Database housekeeping without its windows: the actions (cluster, vacuum,
// analyze, reindex, the statistics cache's update and rebuild), the list of
// actions the housekeeping dialog's boxes give, one action run on one
// database, and the order and texts of a run over several databases.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

#include <functional>

namespace HouseKeeping {

// The action codes (the dialogs pass them as integers).
enum actions_e
{
    ACTION_CLUSTER = 1,
    ACTION_VACUUM = 2,
    ACTION_ANALYZE = 3,
    ACTION_UPDATE_CACHE = 4,
    ACTION_REINDEX = 5,
    ACTION_REBUILD_CACHE = 6,
};

// The word of the status line ("Vacuuming", "Updating Cache on", ...).
wxString actionWord(int action);
bool isCacheAction(int action);

// The boxes of the housekeeping dialog.
struct Choices
{
    bool cluster = false;
    bool vacuum = false;
    bool analyze = false;
    bool updateCache = false;
    bool reindex = false;
    bool rebuildCache = false;
};
// The actions in their fixed order: reindex, vacuum, analyze, cluster, then
// the cache: a rebuild when asked for, else, for an update, the update or
// the rebuild as advice() says (its text begins with "UPDATE" when an update
// is enough). advice is asked only when it decides.
Array<int> chosenActions(const Choices& choices, const std::function<wxString()>& advice);
// The statistics cache's advice for the active database ("" when no
// connection is handed out), logged as the recommendation.
wxString activeDatabaseAdvice(const wxString& logSource);

// Runs one action on the database, on a connection of its own bound to the
// calling thread. False with the reason: the pool's, "Unable to connect to
// database: " and the name when it hands out no connection, the action's, or
// the text of an exception (failure then tells so, for the caller's box).
bool runAction(const wxString& database, int action, wxString& error, bool* exception = nullptr);

// Tests: called in place of each action on its thread. Returning true
// means the hook took the action (it failed when the hook set an error
// text); false runs the action as usual (after the hook, which may hold the
// worker first). Null removes it.
void setActionHookForTests(std::function<bool(const wxString& database, int action, wxString& error)> hook);

// The order of a run: every action on the first database, then every action
// on the next one, until the last or a cancel. Errors are collected in the
// order they happened.
class Run
{
public:
    Run(const Array<wxString>& databases, const Array<int>& actions);

    // Moves to the next action; false when the run is over (also at once
    // when there is no database or no action).
    bool advance();
    const wxString& database() const;
    int action() const;
    // The action ended; a non-empty error is kept.
    void actionEnded(const wxString& error);
    void cancel() { m_cancel = true; }
    bool cancelled() const { return m_cancel; }
    // Each failed action's text followed by "\n".
    const wxString& errors() const { return m_errors; }

    // "Vacuuming database Main... (running 0:03:07)"
    wxString statusLine(long long elapsedMs) const;
    // "Housekeeping complete, ran for 0:03:07" or "Housekeeping canceled, ...".
    wxString summaryLine(long long elapsedMs) const;

private:
    Array<wxString> m_databases;
    Array<int> m_actions;
    int m_dbIndex = 0;
    int m_actionIndex = -1;
    bool m_cancel = false;
    bool m_over = false;
    wxString m_errors;
};

} // namespace HouseKeeping
