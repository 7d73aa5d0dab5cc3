#pragma once

// Settings of the import, kept in the group "Import" of the main settings
// file: the mailbox hands are fetched from, what happens to imported files,
// which databases receive hands, and the automatic and manual import choices.

#include <wx/string.h>

class ImportOptions
{
public:
    static wxString emailPopServer();
    static void emailPopServer(const wxString& value);
    static int emailPopPort();
    static void emailPopPort(int value);
    static wxString emailPopUser();
    static void emailPopUser(const wxString& value);
    // Stored as "^E:" and the Base64 of the password XORed with a repeating
    // key (the setting "Email:Pop:ScrambleKey"); an older plain entry is read
    // as it is.
    static wxString emailPopPassword();
    static void emailPopPassword(const wxString& password);
    static bool emailPopUseSSL();
    static void emailPopUseSSL(bool value);
    // The detailed protocol log: every line of the mailbox's replies (the
    // messages' own text) goes to the log too, while logging is on.
    static bool emailPopProtocolLog();
    static void emailPopProtocolLog(bool value);

    static bool moveProcessedFiles();
    static void moveProcessedFiles(bool value);
    static wxString moveProcessedFilesDirectory();
    static void moveProcessedFilesDirectory(const wxString& value);
    static bool moveProcessedFilesByDate();
    static void moveProcessedFilesByDate(bool value);
    static bool moveProcessedFilesBySite();
    static void moveProcessedFilesBySite(bool value);

    static wxString playedHandsDatabase();
    static void playedHandsDatabase(const wxString& value);
    static wxString observedHandsDatabase();
    static void observedHandsDatabase(const wxString& value);
    static bool playedHandsSite(int siteId);
    static wxString playedHandsSiteDatabase(int siteId);
    static bool observedHandsSite(int siteId);
    static wxString observedHandsSiteDatabase(int siteId);

    static bool importObservedHands();
    static void importObservedHands(bool value);
    static bool importObservedHandsText();
    static void importObservedHandsText(bool value);
    static bool startHudAutomatically();
    static void startHudAutomatically(bool value);
    static bool hidden(int siteId);
    static void hidden(int siteId, bool value);
    // Without a stored choice, the site's own suggestion.
    static bool autoStart(int siteId);
    static void autoStart(int siteId, bool value);
    static bool autoTourneyDetect();
    static void autoTourneyDetect(bool value);
    static bool autoTreatAs();
    static void autoTreatAs(bool value);
    static bool skipDateCheck();
    static void skipDateCheck(bool value);
    static bool overwriteTournamentSummary();
    static void overwriteTournamentSummary(bool value);
    static bool overwriteTournamentSummaryAutoImp();
    static void overwriteTournamentSummaryAutoImp(bool value);
    static bool includeSubDirectories();
    static void includeSubDirectories(bool value);
    static bool detectOnCompletion();
    static void detectOnCompletion(bool value);
    static bool upCacheOnCompletion();
    static void upCacheOnCompletion(bool value);
    static bool vacuumOnCompletion();
    static void vacuumOnCompletion(bool value);
    static bool analyzeOnCompletion();
    static void analyzeOnCompletion(bool value);
    static bool beepOnCompletion();
    static void beepOnCompletion(bool value);
    static bool closeOnCompletion();
    static void closeOnCompletion(bool value);
    // 1 to 3 when read; stored as given.
    static int priority();
    static void priority(int value);
};
