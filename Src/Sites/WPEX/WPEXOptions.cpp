/*
 * Finds the WPEX client's folders and settings files and supplies the values the rest of the site
 * code asks for. Client settings are read through prvGetOption, which opens and decodes the INI
 * file anew on each call, so a change made by the client shows at the next call. The program's own
 * settings come from the options group kSite, and tournament values from a separate WPEX.cfg. For
 * the preferred seat, a stored setting goes before the client's.
 */
#include "Sites/WPEX/WPEXOptions.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/SiteOptions.h"
#include "Sites/SitePoints.h"
#include "Sites/TourneyValues.h"

#include <wx/filename.h>

#include <mutex>

namespace {

const SiteOptionsGroup kSite("Site.WPEX");

// A client text file as text: a byte-order mark decides UTF-16 or UTF-8;
// without one UTF-8 when the bytes are UTF-8, else Windows-1252.
wxString decodedText(const std::string& bytes)
{
    // The casts matter where char is signed: there a 0xFF byte would compare as -1 and the mark
    // would not be seen. The mark itself is cut off before decoding.
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE)
        return HandHistoryFeederUTF16::fromUTF16(bytes.substr(2), true, true);
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFE && (unsigned char)bytes[1] == 0xFF)
        return HandHistoryFeederUTF16::fromUTF16(bytes.substr(2), false, true);
    const size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const wxString text = vlxFromUTF8(bytes.data() + skip, bytes.size() - skip);
    // Empty text from a non-empty input is taken as failed UTF-8 decoding; when nothing follows
    // the mark, empty is the true result.
    if (!text.empty() || bytes.size() == skip)
        return text;
    return vlxFromWindows1252(bytes.data(), bytes.size());
}

} // namespace

// An application bundle is a directory, hence DirExists. An empty result means the client is not
// there, and prvHandHistoryDirectory relies on that.
wxString WPEXOptions::getExecutable()
{
    const wxString program = ClientPaths::map("/Applications/WPEX.app");
    return wxFileName::DirExists(program) ? program : wxString();
}

wxString WPEXOptions::prvHandHistoryDirectory()
{
    const wxString program = getExecutable();
    if (program.empty())
        return wxString();
    // The folder lies beside the bundle, not inside it: /Applications/WPEX.app gives
    // /Applications/SavedHands.
    const wxString folder = wxFileName(program).GetPath() + wxFileName::GetPathSeparator() + "SavedHands";
    return wxFileName::DirExists(folder) ? folder : wxString();
}

wxString WPEXOptions::prvGetIniFile()
{
    return ClientPaths::map("~/Library/Preferences/com.wpex.WPEX.ini");
}

wxString WPEXOptions::prvGetPreferencesFile()
{
    // There is no computer-wide preferences folder here: the client's
    // preferences root holds the property list as well.
    return ClientPaths::map("~/Library/Preferences/com.wpex.WPEX.plist");
}

wxString WPEXOptions::handHistoryDirectory()
{
    // Logged once per process, even when several threads ask for the folder; the path is logged
    // whether or not the file exists.
    static std::once_flag logged;
    std::call_once(logged, [] { logMessage("WPEXOptions", "Found INI File: " + prvGetIniFile()); });
    return kSite.oneFolder(&prvHandHistoryDirectory);
}

void WPEXOptions::handHistoryDirectory(wxString folder)
{
    kSite.storeOneFolder(folder);
}

// Judged only by whether a hand history folder is known; no client setting is consulted.
bool WPEXOptions::isSavingHands()
{
    return !handHistoryDirectory().empty();
}

bool WPEXOptions::isInstalled()
{
    return wxFileName::FileExists(prvGetPreferencesFile());
}

// Returns the text after the first "=" of the first matching line, so "a=b=c" gives "b=c" for key
// "a". The default stands in for a missing file, a failed open or an absent key, but a key with
// nothing after "=" returns empty text. Section and key must match exactly, including case.
wxString WPEXOptions::prvGetOption(const wxString& section, const wxString& key, const wxString& defaultValue,
                                   const wxString& file)
{
    if (!wxFileName::FileExists(file))
        return defaultValue;
    wxFFile in;
    wxString reason;
    if (!vlxOpenRegularFile(file, in, reason))
        return defaultValue;
    // Length can be negative on error, which would turn into a huge size, so it is raised to 0.
    std::string bytes(static_cast<size_t>(std::max<wxFileOffset>(in.Length(), 0)), '\0');
    // A short read leaves fewer bytes than asked for; the rest would be zeros in the text.
    bytes.resize(in.Read(bytes.data(), bytes.size()));
    const wxString text = decodedText(bytes);
    const wxString header = "[" + section + "]";
    bool inSection = false;
    const Array<wxString> lines = wxTokenize(text, "\n", true);
    for (int i = 0; i < lines.getSize(); ++i) {
        wxString line = lines.access(i);
        if (line.EndsWith("\r"))
            line.RemoveLast();
        // Outside the wanted section each line is only compared with its header. Inside it, any
        // line beginning with "[" is checked again, which ends the section unless it is the same
        // header repeated.
        if (line.StartsWith("[") || !inSection)
            inSection = line == header;
        else if (line.StartsWith(key + "="))
            return line.AfterFirst('=');
    }
    return defaultValue;
}

int WPEXOptions::preferredSeatSystem(int seats)
{
    return seatFromClientSeatPref(prvGetOption("Options", "SeatPref", "", prvGetIniFile()), seats);
}

int WPEXOptions::preferredSeat(int seats)
{
    const wxString stored = Options::getString(kSite.group(), wxString::Format("Preferred.%d", seats), "");
    if (!stored.empty())
        return wxGetAsInt(stored, 10, 0);
    return preferredSeatSystem(seats);
}

// Points are stored per theme and table size, under a key such as "Default.6", while the built-in
// layouts depend on the size alone. Each built-in row holds as many "x,y" pairs as its seat count.
Array<wxPoint> WPEXOptions::centerPoints(int seats, wxString theme)
{
    const wxString builtIn = builtInSeatPoints(
        seats, {
                   {10, "515,25|694,66|735,265|660,396|480,424|310,424|130,396|55,265|108,66|274,25"},
                   {6, "560,30|742,274|483,425|310,425|58,274|240,30"},
                   {2, "735,265|50,265"},
               });
    return seatPointsStoredOrBuiltIn(kSite.storedPoints(wxString::Format("%s.%d", theme, seats)), builtIn, seats);
}

// The theme name is the part before the first semicolon, so "Dark;1" gives "Dark". It becomes part
// of the key for stored seat points, so a different result here selects different points.
wxString WPEXOptions::currentTheme()
{
    const wxString theme = prvGetOption("themes", "0", "", prvGetIniFile());
    if (theme.empty())
        return "Default";
    return theme.BeforeFirst(';');
}

wxString WPEXOptions::tourneyValue(wxString const& name)
{
    return tourneyvalues::read(Options::getConfigDirectory() + "/WPEX.cfg", name);
}

// Must name the same file as the reading overload above, or stored values would not be found
// again.
void WPEXOptions::tourneyValue(wxString const& name, wxString value)
{
    tourneyvalues::store(Options::getConfigDirectory() + "/WPEX.cfg", name, value);
}
