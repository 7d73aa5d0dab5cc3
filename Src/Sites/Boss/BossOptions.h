// The Boss Media (GTECH G2) settings, in the group "Site.Boss" of the main
// settings file: the hand-history folders to watch, the HUD's seat centre
// points and the preferred seat per table size. Also finds the client's
// folders on disk (one folder per skin below the Boss Media folder, hand
// files in folders named "history") and reads a skin's "options.cfg" for its
// mini-table view. Every operation is static and reads afresh.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class BossOptions
{
public:
    // The folders to watch: the stored list, or (when none is stored, or
    // with autoDetect) every "history" folder below the Boss Media folder
    // when that folder exists. "-" stores an emptied list.
    static Array<wxString> handHistoryDirectories(bool autoDetect);
    // Stores the folders, each followed by ";"; an empty list as "-".
    static void handHistoryDirectories(Array<wxString> folders);

    // One point per seat for a table size: the stored "x,y|x,y|..." when it
    // has one point per seat, else the built-in points of the view.
    static Array<wxPoint> centerPoints(int size, bool miniView);

    // The preferred seat at a table size; 0 for none.
    static int preferredSeat(int size);
    // Stores it; 0 clears it.
    static void preferredSeat(int size, int seat);

    // Whether the client skin of a table window's title shows mini tables
    // (option IDOC_MINIVIEW=1 at the top level of its options.cfg). The
    // skin comes from a window title, so anything but one plain folder name
    // is refused.
    static bool miniViewEnabled(wxString const& skin);

    // The client's own folder (Boss Media below the application data root).
    static wxString bossFolder();
};
