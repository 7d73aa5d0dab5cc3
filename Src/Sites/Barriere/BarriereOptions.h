// The Barriere site's settings (group "Site.Barriere"): the hand-history
// folders and the HUD's seat centre points; and what the client itself keeps
// in the "option.txt" files below its data folder: where it saves hands and
// whether it does. Every operation is static.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class BarriereOptions
{
public:
    // The folders the client's option files name, each once, in the order
    // the files are found; an option file without a readable folder names
    // the client's default folder.
    static Array<wxString> detectHandHistoryDirectories();
    static bool isInstalled();
    // The stored folders; while none are stored, the detected ones. A list
    // stored empty ("-") gives none.
    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);
    // Clears the stored list, so that the detected folders apply again.
    static void handHistoryDirectoriesReset();
    // Whether some option file has the client save its hands.
    static bool isSavingHands();
    // The client program when installed, else empty.
    static wxString getExecutable();
    // The HUD's seat centres within the client's 802 x 628 table: the stored
    // "CenterPoints.<size>" list when it has one point per seat, else the
    // built-in list of sizes 2, 6, 8, 9 and 10.
    static Array<wxPoint> centerPoints(int tableSize);

    // The client's data folder and the folder it saves hands to by default.
    static wxString clientDataDirectory();
    static wxString defaultHandHistoryDirectory();
    // The option files below the client's data folder.
    static Array<wxString> optionFiles();
    // One option file as text, one character per byte: bytes 2 to 127 as
    // they are, any other byte a blank. False when it cannot be read or is
    // larger than any option file the client writes.
    static bool readOptionFile(const wxString& path, wxString& text);
    // The folder an option file's text names ("handHistoryPath"); the
    // default folder when the value is empty, the key or its terminating
    // byte missing.
    static wxString handHistoryPath(const wxString& text);
    // Whether an option file's text has the save switch ("saveHandHistory") on.
    static bool savesHands(const wxString& text);
};
