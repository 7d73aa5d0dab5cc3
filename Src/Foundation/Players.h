// The user's buddy list (players marked per poker site, kept in Buddies.cfg
// in the user data folder) with a signal for its changes, and the requests
// to show a player that windows send each other by a pair of keys.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/string.h>
#include <wx/thread.h>

class Players
{
public:
    struct player_info
    {
        int siteId = 0;
        wxString name;
        bool buddy = false;
    };

    struct goto_info
    {
        SmartPointer<Signal_2<wxString, int>> signal;
        wxString key1;
        wxString key2;
    };

    // The object, built and loaded on first use.
    static Players* inst();

    // The mark of the first entry of this site whose name equals name
    // ignoring case; false when there is none. Any thread.
    bool isBuddy(wxString name, int siteId);
    bool isBuddy(wxString name, wxString siteName);
    // true appends an entry (without looking for an existing one); false
    // removes the first matching one. Either way the list is saved and the
    // change signal emitted with (name, site id, buddy).
    void isBuddy(wxString name, int siteId, bool buddy);
    void isBuddy(wxString name, wxString siteName, bool buddy);

    // (player name, site id, buddy mark) after every change.
    Signal_3<wxString, int, bool>& sigBuddyWatcher() { return m_buddyWatcher; }

    // The signal registered for this exact pair of keys, created when new.
    // GUI thread only.
    Signal_2<wxString, int>& sigGotoPlayer(wxString key1, wxString key2);
    // Emits (name, siteId) on the pair's signal; nothing when no one
    // registered the pair.
    void gotoPlayer(wxString name, int siteId, wxString key1, wxString key2);

    void loadBuddies();
    void saveBuddies();

    // The file text of a list, and a list read from such a text.
    static wxString formatBuddies(const Array<player_info>& list);
    static Array<player_info> parseBuddies(const wxString& text);

private:
    Players();

    // Guards the buddy list: worker threads read it while the GUI thread
    // changes it.
    wxCriticalSection m_lock;
    Array<player_info> m_players;
    Signal_3<wxString, int, bool> m_buddyWatcher;
    Array<goto_info> m_gotoList;
};
