// "Player Aliases": the other screen names joined to one player. Add picks a
// player with the player search and joins it after a question; Remove
// separates the selected alias. The joining itself is the connection
// manager's (setAlias, removeAlias), whose refusals are shown as they come.
// Closing after a change makes the views reload once. Refused while an
// import runs. GUI thread only, modal.
#pragma once

#include "Gui/Shell/WindowBase.h"

class QueryReportCtrl;

class WindowDialogAliases : public WindowDialog
{
public:
    enum
    {
        ID_ADD = 6406,
        ID_REMOVE = 6407
    };

    static void open(int playerId);

    explicit WindowDialogAliases(int playerId);
    ~WindowDialogAliases() override;

    // The player's name and site id from the active database; both
    // unchanged when the row cannot be read.
    void getPlayerInfo(int playerId, wxString* name, int* site);

    void btnAdd(wxCommandEvent& event);
    void btnRem(wxCommandEvent& event);

    QueryReportCtrl* getList() const { return m_list; }
    bool isChanged() const { return m_changed; }

private:
    QueryReportCtrl* m_list = nullptr;
    int m_playerId;
    bool m_changed = false;
};
