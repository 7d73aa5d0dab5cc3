// The Barriere site's settings (group "Site.Barriere"): the hand-history
// folders and the HUD's seat centre points; and what the client itself keeps
// in the "option.txt" files below its data folder: where it saves hands and
// whether it does. Every operation is static.
#pragma once

#include "Sites/SiteOptions.h"

class BarriereOptions : public SiteFolderList<BarriereOptions>, public SiteSeatPoints<BarriereOptions>
{
public:
    static constexpr char kGroup[] = "Site.Barriere";
    // The HUD's seat centres within the client's 802 x 628 table, used
    // unless the stored list has one point per seat.
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {2, "725,250|70,250"},
        {6, "708,170|704,365|524,465|284,465|102,365|94,170"},
        {8, "602,120|732,240|695,380|496,466|314,466|113,380|70,240|210,120"},
        {9, "575,124|714,204|709,342|598,442|404,466|203,442|89,342|89,204|224,124"},
        {10, "426,106|517,144|540,235|505,325|369,357|234,357|98,325|62,235|76,144|185,106"},
    };

    // The folders the client's option files name, each once, in the order
    // the files are found; an option file without a readable folder names
    // the client's default folder.
    static Array<wxString> detectHandHistoryDirectories();
    static bool isInstalled();
    // The stored folders; while none are stored, the detected ones. A list
    // stored empty ("-") gives none.
    // Reset clears the stored list, so that the detected folders apply again.
    using SiteFolderList<BarriereOptions>::handHistoryDirectories;
    static Array<wxString> handHistoryDirectories();
    // Whether some option file has the client save its hands.
    static bool isSavingHands();
    // The client program when installed, else empty.
    static wxString getExecutable();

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
