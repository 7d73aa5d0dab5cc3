// What the program knows of the PokerStars client and of the user's
// PokerStars settings: the client's own settings file (read only), where it
// writes hands and tournament summaries, preferred seats, the colour theme and
// its seat centre points, step-tournament ticket values, and the program's
// own settings in group "Site.PokerStars" of the main settings file.
//
// The client's files are found through ClientPaths: its settings file lies in
// the preferences root, its application in the applications root.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class PokerStarsOptions
{
public:
    // The folders to import from: the user's choice, else the client's hand
    // and tournament-summary folders.
    static Array<wxString> handHistoryDirectories();
    // An empty list means "no folder".
    static void handHistoryDirectories(Array<wxString> folders);
    // Follows the client's folders again.
    static void handHistoryDirectoriesReset();
    // The client's own folders, whatever the user chose: its hand folder and
    // its tournament-summary folder as its settings give them; none when its
    // settings name no hand folder.
    static Array<wxString> clientHandHistoryDirectories();

    // The user's preferred seat at a table of that size, else the client's;
    // 0 = none. Choosing the client's own preference clears the user's.
    static int preferredSeat(int seats);
    static void preferredSeat(int seats, int seat);
    static int preferredSeatSystem(int seats);

    // The client's theme ("Default" when it names none) and the seat centre
    // points of a table of that size in that theme.
    static wxString currentTheme();
    static Array<wxPoint> centerPoints(int seats, wxString theme);

    static bool memoryGrabber();
    static void memoryGrabber(bool value);
    static void zoomHud(bool value);

    static bool isSavingHands();
    static bool isInstalled();
    static wxString getExecutable();

    // The dollar value of a step tournament's ticket ("" when unknown).
    static wxString tourneyValue(wxString const& name);
    static void tourneyValue(wxString const& name, wxString value);

    // The client's hand-history and tournament-summary folders.
    static wxString prvHandHistoryDirectory();
    static wxString prvTourneySummaryHistoryDirectory();

    // The client's reversed-domain identifier, which names its settings files.
    static const char* const s_clientIdentifier;
    // Forgets the remembered client settings path (tests change the roots).
    static void resetForTests();
};

// A value of a section of an INI text file; defaultValue when the file or
// the key is missing. Case and white space are significant.
wxString prvGetOption(const wxString& section, const wxString& key, const wxString& defaultValue,
                      const wxString& file);
