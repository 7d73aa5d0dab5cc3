// The Everleaf network's settings (group "Site.Everleaf"): the folders its
// clients' hand histories are read from, the preferred seat and the HUD's
// seat centre points per table size, and the skin names and hand headings
// of the network's skins, read from the program's Everleaf.cfg.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class EverleafOptions
{
public:
    // Nothing is known of an installed client: never installed, always
    // saving, no program, the "Default" theme, no seat of its own.
    static bool isInstalled() { return false; }
    static bool isSavingHands(wxString&) { return true; }
    static wxString getExecutable() { return wxString(); }
    static wxString currentTheme() { return "Default"; }
    static int preferredSeatSystem(int) { return 0; }

    static int preferredSeat(int seats);
    // A seat equal to the client's own (0) clears the stored preference.
    static void preferredSeat(int seats, int seat);
    static Array<wxPoint> centerPoints(int seats, wxString theme);

    // The stored folders; while none is stored, the detected ones. A list
    // stored empty ("-") reads as no folder.
    static Array<wxString> handHistoryDirectories();
    static void handHistoryDirectories(Array<wxString> folders);
    // Reads the skin data when the documents folder is known; no client
    // folder is ever detected.
    static Array<wxString> detectHandHistoryDirectories();
    static Array<wxString> prvGetInstallPaths();

    // Reads Everleaf.cfg from the configuration folder (copied there from
    // the shipped data when missing) while the skin list is empty; false
    // when the file is missing.
    static bool initSkinData();
    // The skin list and hand headings of an Everleaf.cfg text: the ";"
    // lists of its List="..." and Headings="..." entries.
    static void readSkinData(const wxString& text, Array<wxString>& skins, Array<wxString>& headings);

    // Copies of the two lists, read under their lock; headings() reads the
    // data file first when it has not been read yet, so a parser sees the
    // skins' headings whatever the folder settings.
    static std::vector<wxString> skinList();
    static std::vector<wxString> headings();
};
