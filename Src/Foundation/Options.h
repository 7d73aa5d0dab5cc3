#pragma once

// The settings store and the general option classes.
//
// Options reads and writes named values in INI files: the main settings file
// Vantrel.cfg in the user data folder, or any other INI file a caller names.
// A read sees the file as it is now: the parsed form of a file is kept only
// while the file's identity, size and change times stay those it was read
// with (and not for a file changed in the last seconds, where a second
// change could leave the same times), so a value written by another program
// is read at once. Every write reads the file afresh, changes the values and
// replaces the whole file (written to a temporary file first and renamed over
// the old one, owner-only, so a failed or interrupted write leaves the old
// file intact). One re-entrant lock serialises all of it within the process.
//
// VantrelHud writes the same main settings file. Each change of that file
// (read, change, replace) holds an advisory lock on "Vantrel.lock"
// beside it, in both programs, so neither loses the other's change.
//
// Stored forms: texts as they are (a text with white space at either end is
// kept inside double quotes), integers "%d", booleans "Y"/"N" (read as true for
// "Y", "T", "1", "Yes" or "True" in any case). An empty or missing value means
// the reader's default. Values are read without environment-variable
// expansion, so a "$" in a password or path stays as it is.

#include "Foundation/Array.h"

#include <wx/string.h>

#include <utility>
#include <vector>

// The members that take wxColour or wxWindow are defined in the window
// library (Src/Gui/OptionsGui.cpp); core code uses the text forms.
class wxColour;
class wxWindow;

class Options
{
public:
    // Finds the user data folder and creates the missing folders and files:
    // the folder itself, its "Logs" folder, "Vantrel/Processed" in the
    // documents folder, an empty Vantrel.cfg (0600) and an empty Buddies.cfg;
    // when the folder or Vantrel.cfg was new, the "FirstRun" marker.
    static void Initialize();
    static void Shutdown();
    // VantrelHud: uses the main program's settings folder, found from its own
    // user data folder with "VantrelHud" in the last component replaced by
    // "Vantrel" (~/.VantrelHud gives ~/.Vantrel). Creates nothing.
    static void InitializeHud();
    static wxString hudSettingsFolder(const wxString& hudUserDataDir);

    // The program's data folder (holding Data/).
    static void setDirectory(const wxString& folder);
    static wxString getDirectory();
    // The user data folder ("" before Initialize).
    static wxString getConfigDirectory();
    static wxString getDefaultConfigFile();

    // An empty file means the main settings file.
    static wxString getString(const wxString& group, const wxString& key, const wxString& defaultValue,
                              const wxString& file = wxEmptyString);
    static void setString(const wxString& group, const wxString& key, const wxString& value,
                          const wxString& file = wxEmptyString);
    // Writes several texts of one group with a single replacement of the
    // file, later pairs winning over earlier ones with the same key; false
    // (with the reason in error, when given) when the file was not written.
    static bool setStrings(const wxString& group, const std::vector<std::pair<wxString, wxString>>& values,
                           const wxString& file = wxEmptyString, wxString* error = nullptr);
    // Removes a group (and the groups inside it) with a single replacement of
    // the file; false (with the reason in error, when given) when the file was
    // not written. A group that is not there is no failure.
    static bool removeGroup(const wxString& group, const wxString& file = wxEmptyString, wxString* error = nullptr);
    // True when the group holds the key, also with an empty value (which
    // the readers above take as missing).
    static bool hasKey(const wxString& group, const wxString& key, const wxString& file = wxEmptyString);
    static int getInteger(const wxString& group, const wxString& key, int defaultValue,
                          const wxString& file = wxEmptyString);
    static void setInteger(const wxString& group, const wxString& key, int value,
                           const wxString& file = wxEmptyString);
    static bool getBoolean(const wxString& group, const wxString& key, bool defaultValue,
                           const wxString& file = wxEmptyString);
    static void setBoolean(const wxString& group, const wxString& key, bool value,
                           const wxString& file = wxEmptyString);
    static double getDouble(const wxString& group, const wxString& key, double defaultValue,
                            const wxString& file = wxEmptyString);

    // VantrelHud's process-wide values, set by the HUD channel's control keys.
    static int coverOverlap();
    static void coverOverlap(int overlap);
    static bool adjustWindowPos();
    static void adjustWindowPos(bool adjust);
    static bool bestPerformance();
    static void bestPerformance(bool best);

    // The key lines ("key=value", as stored) of one group of a file, in file
    // order; empty when the group is missing or is the last of the file.
    static Array<wxString> getKeys(const wxString& group, const wxString& file);
    // Every (group, key) of a file, in file order, named as the readers
    // above take them: the file's escapes undone ("Email\:Pop\:Password"
    // in the file is the key "Email:Pop:Password"), a nested group as
    // "Outer/Inner", a key before the first group in the group "".
    static std::vector<std::pair<wxString, wxString>> getEntryNames(const wxString& file);


private:
    static wxString m_directory;
};

// Values that change how numbers and statistics look everywhere, and two
// values held by the active database.
class GeneralOptions
{
public:
    static wxString globalCurrency();
    static void globalCurrency(const wxString& currency);
    // "UpdateServiceAddress": the base address (scheme and host, no trailing
    // slash) of the update service that answers exchange-rate requests; empty
    // (the default) when the installation has none.
    static wxString updateServiceAddress();

    // Colours as six upper-case hexadecimal digits "RRGGBB".
    static wxString colorPositiveText();
    static void colorPositiveText(const wxString& colour);
    static void colorPositiveText(const wxColour& colour);
    static wxString colorNegativeText();
    static void colorNegativeText(const wxString& colour);
    static void colorNegativeText(const wxColour& colour);
    static wxString colorPositiveRow();
    static void colorPositiveRow(const wxString& colour);
    static void colorPositiveRow(const wxColour& colour);
    static wxString colorNegativeRow();
    static void colorNegativeRow(const wxString& colour);
    static void colorNegativeRow(const wxColour& colour);
    static wxColour stringToColor(const wxString& text);

    // What a statistic without a valid value shows, and in which colour.
    static void getInvalidValueText(wxString& text, wxColour& colour);
    static wxString getInvalidValueText();
    // The same with the colour as the stored colour text ("#C0C0C0" or a
    // colour name), for code without the window toolkit.
    static void getInvalidValueTextParts(wxString& text, wxString& colourText);
    static void setInvalidValueText(const wxString& text, const wxColour& colour);
    static void setInvalidValueTextParts(const wxString& text, const wxString& colourText);

    static bool useCardImages();
    static void useCardImages(bool use);
    static bool bestHudPerformance();
    static void bestHudPerformance(bool best);

    // Held by the active database (its settings table), cached here.
    static int dayStartOffset();
    static void dayStartOffset(int hours);
    static bool filterPlayerList();
    static void filterPlayerList(bool filter);
    static void reloadSettings();

    // For tests: empties the caches.
    static void resetCachesForTests();

private:
    static wxString m_clrPosTxt, m_clrPosRow, m_clrNegTxt, m_clrNegRow;
    static wxString m_useCardImages;
    static int m_dayStartOffset;
    static bool m_filterPlayerList;
};

// The program's own state between runs.
class ApplicationOptions
{
public:
    // Whether to log: the value set by getLogging(bool) when a program set
    // one (VantrelHud does), else the override or the stored setting.
    static bool getLogging();
    static void getLogging(bool logging);
    static void setLogging(bool logging);
    static void setLoggingOverride(bool force);
    // Removes the "FirstRun" marker that Options::Initialize leaves in a new
    // user data folder; called once a start-up has completed.
    static void clearFirstRun();
    static bool getShowCacheStatus();
    static void setShowCacheStatus(bool show);
    static bool getMinimizeToTray();
    static void setMinimizeToTray(bool minimize);
    static wxString proxyServer();
    static int proxyPort();

    // Last folder (or file) chosen in a file dialog of that purpose.
    static wxString directory(const wxString& name);
    static void directory(const wxString& name, const wxString& value);

    // Outputs stay unchanged when nothing is stored.
    static void getWindowSize(const wxString& name, int& width, int& height);
    static void setWindowSize(const wxString& name, int width, int height);
    static void getWindowPosition(const wxString& name, int& x, int& y);
    static void setWindowPosition(const wxString& name, int x, int y);
    static bool getWindowMaximized(const wxString& name);
    static void setWindowMaximized(const wxString& name, bool maximized);

    static bool getColumnVisible(const wxString& report, const wxString& column, bool defaultValue);
    static void setColumnVisible(const wxString& report, const wxString& column, bool visible);
    static int getColumnWidth(const wxString& report, const wxString& column);

    static bool showTab(const wxString& group, const wxString& tab);
    static void showTab(const wxString& group, const wxString& tab, bool show);
    static int lastTab(const wxString& notebook);
    static void lastTab(const wxString& notebook, int page);

    // Opt-outs are kept under the MD5 digest of the message text.
    static bool messageOptOut(const wxString& message);
    static void messageOptOut(const wxString& message, bool optOut);

    // Process-wide "shutting down" flag polled by worker threads.
    static bool isExiting();
    static void isExiting(bool exiting);

    // Notebooks whose selected page is kept between runs (GUI thread only).
    static void registerTab(wxWindow* notebook, const wxString& name);
    static void loadTabs();
    static void saveTab(wxWindow* notebook);
};
