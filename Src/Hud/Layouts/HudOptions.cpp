/*
 * Maps typed getters and setters onto keys of one settings section. Single values go through four
 * small helpers, while lists are packed into one delimited text and taken apart again on reading.
 * The reading and writing halves of each list must therefore agree on its separators. The database
 * list has a further rule: an empty stored value stands for the import databases, which are worked
 * out anew on each read that needs them.
 */
#include "Hud/Layouts/HudOptions.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Md5.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportOptions.h"

namespace {

// These strings are built during program start-up, so the static initialiser of another source
// file must not call HudOptions: they may not exist yet.
const wxString s_group = "Hud";
// Each entry is from, to, every: "25,100,5" gives from 25, to 100, every 5.
const wxString s_defaultRefreshRates = "0,25,1|25,100,5|100,200,10|200,100000,20";
// Names are joined by the two characters backslash and "n", so the value
// stays on one line of the settings file.
const wxString s_nameSeparator = "\\n";

// The helpers keep the section name in one place. The key texts are part of the stored format:
// after a rename, the value saved under the old key is no longer read.
bool getFlag(const char* key, bool defaultValue) { return Options::getBoolean(s_group, key, defaultValue); }
void setFlag(const char* key, bool value) { Options::setBoolean(s_group, key, value); }
int getNumber(const char* key, int defaultValue) { return Options::getInteger(s_group, key, defaultValue); }
void setNumber(const char* key, int value) { Options::setInteger(s_group, key, value); }
// A list is written whole in one write, also when it is empty.
void setList(const char* key, const wxString& text) { Options::setStrings(s_group, {{key, text}}); }

int toInt(const wxString& text) { return wxGetAsInt(text, 10, 0); }

// What the HUD reads when no stored database is left: the database played
// hands are imported into, then the one for observed hands when it differs;
// an import setting left empty means the active database.
Array<wxString> importDatabases()
{
    wxString played = ImportOptions::playedHandsDatabase();
    wxString observed = ImportOptions::observedHandsDatabase();
    // The active database is asked for only when one of the two settings is empty.
    if (played.empty() || observed.empty()) {
        wxString active = ConnectionManager::inst()->getActiveDatabase();
        if (played.empty())
            played = active;
        if (observed.empty())
            observed = active;
    }
    Array<wxString> names;
    names.append(played);
    // The result holds one or two names, played hands first. The order matters, because the
    // databases setter compares joined texts.
    if (observed != played)
        names.append(observed);
    return names;
}

wxString joinNames(const Array<wxString>& names)
{
    wxString joined;
    for (int i = 0; i < names.getSize(); ++i) {
        if (i > 0)
            joined += s_nameSeparator;
        joined += names.access(i);
    }
    return joined;
}

} // namespace

bool HudOptions::retrieveSessionStats() { return getFlag("SessionStats", true); }
void HudOptions::retrieveSessionStats(bool v) { setFlag("SessionStats", v); }
int HudOptions::lastXHands() { return getNumber("LastXHands", 0); }
void HudOptions::lastXHands(int v) { setNumber("LastXHands", v); }
bool HudOptions::muckedCardsDisplay() { return getFlag("MuckedCards.Display", true); }
void HudOptions::muckedCardsDisplay(bool v) { setFlag("MuckedCards.Display", v); }
int HudOptions::muckedCardsLength() { return getNumber("MuckedCards.Length", 5); }
void HudOptions::muckedCardsLength(int v) { setNumber("MuckedCards.Length", v); }
int HudOptions::muckedCardsTranslucency() { return getNumber("MuckedCards.Translucency", 20); }
// The limit works on writing only: 95 is stored as 90, but a larger number already in the settings
// is read back as it stands.
void HudOptions::muckedCardsTranslucency(int v) { setNumber("MuckedCards.Translucency", v > 90 ? 90 : v); }
int HudOptions::notesTranslucency() { return getNumber("Notes.Translucency", 20); }
void HudOptions::notesTranslucency(int v) { setNumber("Notes.Translucency", v > 90 ? 90 : v); }
int HudOptions::coverOverlap() { return getNumber("CoverOverlap", 50); }
bool HudOptions::adjustWindowPos() { return getFlag("AdjustWindowPos", true); }
int HudOptions::minHandsRequired() { return getNumber("MinHands", 1); }
void HudOptions::minHandsRequired(int v) { setNumber("MinHands", v); }
bool HudOptions::currentBlindOnly() { return getFlag("CurrentBlind", false); }
void HudOptions::currentBlindOnly(bool v) { setFlag("CurrentBlind", v); }
bool HudOptions::currentLimitOnly() { return getFlag("CurrentLimit", false); }
void HudOptions::currentLimitOnly(bool v) { setFlag("CurrentLimit", v); }

// "2,6|7,10|" gives mins 2, 7 and maxes 6, 10.
void HudOptions::playerRangesGet(Array<int>& mins, Array<int>& maxes)
{
    Array<wxString> pieces = wxTokenize(Options::getString(s_group, "PlayerRanges", ""), "|", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        int comma = wxFind(piece, ",");
        if (comma < 0) {
            // An entry without a comma still adds to both arrays, so they keep equal lengths and
            // the later entries keep their positions.
            mins.append(0);
            maxes.append(0);
            continue;
        }
        mins.append(toInt(piece.Left(comma)));
        maxes.append(toInt(piece.Mid(comma + 1)));
    }
}

// Ends each entry with "|". On unequal lengths nothing is written and the stored ranges stay.
void HudOptions::playerRangesSet(const Array<int>& mins, const Array<int>& maxes)
{
    if (mins.getSize() != maxes.getSize())
        return;
    wxString text;
    for (int i = 0; i < mins.getSize(); ++i)
        text += wxString::Format("%d,%d|", mins.access(i), maxes.access(i));
    setList("PlayerRanges", text);
}

void HudOptions::refreshRatesGet(Array<int>& from, Array<int>& to, Array<int>& every)
{
    // The default applies only to a missing key: a stored empty list means
    // no refresh rates.
    wxString text = Options::hasKey(s_group, "RefreshRates") ? Options::getString(s_group, "RefreshRates", "")
                                                              : s_defaultRefreshRates;
    Array<wxString> pieces = wxTokenize(text, "|", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        Array<wxString> fields = wxTokenize(pieces.access(i), ",", false);
        // Unlike the player ranges, an entry without exactly three fields is skipped. Nothing has
        // been appended for it yet, so the three arrays stay in step.
        if (fields.getSize() != 3)
            continue;
        from.append(toInt(fields.access(0)));
        to.append(toInt(fields.access(1)));
        every.append(toInt(fields.access(2)));
    }
}

void HudOptions::refreshRatesSet(const Array<int>& from, const Array<int>& to, const Array<int>& every)
{
    if (from.getSize() != to.getSize() || from.getSize() != every.getSize())
        return;
    wxString text;
    for (int i = 0; i < from.getSize(); ++i)
        text += wxString::Format("%d,%d,%d|", from.access(i), to.access(i), every.access(i));
    // Empty arrays store an empty text under an existing key. The getter tells that from a missing
    // key and does not bring the defaults back.
    setList("RefreshRates", text);
}

Array<wxString> HudOptions::databases()
{
    // The two-character separator becomes a single newline, which then serves as the delimiter for
    // splitting.
    wxString text = wxReplace(Options::getString(s_group, "Databases", ""), s_nameSeparator, "\n");
    Array<wxString> stored = wxTokenize(text, "\n", false);
    Array<wxString> names;
    // Missing databases are only left out of the result. The setting is not rewritten, so a name
    // counts again once its database exists.
    for (int i = 0; i < stored.getSize(); ++i)
        if (DatabaseOptions::databaseExists(stored.access(i)))
            names.append(stored.access(i));
    // Reached with an empty setting and also when none of the stored names exists any more.
    if (names.getSize() == 0)
        return importDatabases();
    return names;
}

void HudOptions::databases(const Array<wxString>& names)
{
    // With import databases Main and Obs, the list Main, Obs is stored as "", but Obs, Main is
    // stored by name because the joined text differs. An empty list is stored as "" too, and so
    // reads back as the import databases.
    wxString joined = joinNames(names);
    // The import databases themselves are stored as "", so that the setting
    // keeps following them.
    setList("Databases", joined == joinNames(importDatabases()) ? wxString() : joined);
}

wxString HudOptions::defaultProfile(const wxString& tableKey)
{
    // The table key enters the setting's name only as a checksum, so getter and setter must
    // receive exactly the same text, and the key cannot be read back from the settings.
    return Options::getString(s_group, "DefaultProfile." + Md5::generateChecksum(tableKey), "");
}

void HudOptions::defaultProfile(const wxString& tableKey, const wxString& profile)
{
    Options::setString(s_group, "DefaultProfile." + Md5::generateChecksum(tableKey), profile);
}
