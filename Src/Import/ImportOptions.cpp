#include "Import/ImportOptions.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Sites/SiteInterface.h"
#include "Foundation/TextUtil.h"

namespace {

const wxString s_group = "Import";
const wxString s_passwordPrefix = "^E:";
// The default key of the mail password scramble. Every build that shares a
// settings file must use the same key: a password stored with one key does
// not read back with another.
const wxString s_defaultScrambleKey = "Vx7Qm2Lr9Tk4Hd8Bn3Ws";

wxString getText(const wxString& key, const wxString& defaultValue = wxEmptyString)
{
    return Options::getString(s_group, key, defaultValue);
}

void setText(const wxString& key, const wxString& value)
{
    Options::setString(s_group, key, value);
}

bool getFlag(const wxString& key, bool defaultValue)
{
    return Options::getBoolean(s_group, key, defaultValue);
}

void setFlag(const wxString& key, bool value)
{
    Options::setBoolean(s_group, key, value);
}

wxString siteKey(const char* prefix, int siteId)
{
    return wxString::Format("%s%d", prefix, siteId);
}

wxString scrambleKey()
{
    return Options::getString(s_group, "Email:Pop:ScrambleKey", s_defaultScrambleKey);
}

wxString defaultProcessedFolder()
{
    const wxString folder = vlxDocumentsDir() + "/Vantrel/Processed";
    return wxDirExists(folder) ? folder : wxString();
}

// The site framework's own start-up suggestion for a site; false when no
// registered site has that id.
bool siteAutoStartSuggestion(int siteId, bool& suggestion)
{
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
    if (!site)
        return false;
    suggestion = site->autoStartSuggestion();
    return true;
}

} // namespace

wxString ImportOptions::emailPopServer() { return getText("Email:Pop:Server"); }
void ImportOptions::emailPopServer(const wxString& v) { setText("Email:Pop:Server", v); }
int ImportOptions::emailPopPort() { return Options::getInteger(s_group, "Email:Pop:Port", 110); }
void ImportOptions::emailPopPort(int v) { Options::setInteger(s_group, "Email:Pop:Port", v); }
wxString ImportOptions::emailPopUser() { return getText("Email:Pop:User"); }
void ImportOptions::emailPopUser(const wxString& v) { setText("Email:Pop:User", v); }

wxString ImportOptions::emailPopPassword()
{
    const wxString stored = getText("Email:Pop:Password");
    if (!stored.StartsWith(s_passwordPrefix))
        return stored;
    const Buffer plain = wxDecryptXOR(wxBase64Decode(stored.Mid(s_passwordPrefix.length())), scrambleKey());
    const char* bytes = (const char*)plain.getData();
    const size_t size = (size_t)plain.getSize();
    return vlxSafeFromUTF8(bytes, size, wxString::From8BitData(bytes, size));
}

void ImportOptions::emailPopPassword(const wxString& password)
{
    const wxScopedCharBuffer utf8 = password.utf8_str();
    const Buffer scrambled = wxEncryptXOR(Buffer((int)utf8.length(), utf8.data()), scrambleKey());
    setText("Email:Pop:Password", s_passwordPrefix + wxBase64Encode(scrambled));
}

bool ImportOptions::emailPopUseSSL() { return getFlag("Email:Pop:UseSSL", false); }
void ImportOptions::emailPopUseSSL(bool v) { setFlag("Email:Pop:UseSSL", v); }
bool ImportOptions::emailPopProtocolLog() { return getFlag("Email:Pop:ProtocolLog", false); }
void ImportOptions::emailPopProtocolLog(bool v) { setFlag("Email:Pop:ProtocolLog", v); }

bool ImportOptions::moveProcessedFiles()
{
    return getFlag("MoveProcessedFiles", wxDirExists(moveProcessedFilesDirectory()));
}

void ImportOptions::moveProcessedFiles(bool v) { setFlag("MoveProcessedFiles", v); }
wxString ImportOptions::moveProcessedFilesDirectory() { return getText("MoveProcessedFilesDirectory", defaultProcessedFolder()); }
void ImportOptions::moveProcessedFilesDirectory(const wxString& v) { setText("MoveProcessedFilesDirectory", v); }
bool ImportOptions::moveProcessedFilesByDate() { return getFlag("MoveProcessedFilesByDate", true); }
void ImportOptions::moveProcessedFilesByDate(bool v) { setFlag("MoveProcessedFilesByDate", v); }
bool ImportOptions::moveProcessedFilesBySite() { return getFlag("MoveProcessedFilesBySite", true); }
void ImportOptions::moveProcessedFilesBySite(bool v) { setFlag("MoveProcessedFilesBySite", v); }

wxString ImportOptions::playedHandsDatabase() { return getText("PlayedHandsDatabase"); }
void ImportOptions::playedHandsDatabase(const wxString& v) { setText("PlayedHandsDatabase", v); }
wxString ImportOptions::observedHandsDatabase() { return getText("ObservedHandsDatabase"); }
void ImportOptions::observedHandsDatabase(const wxString& v) { setText("ObservedHandsDatabase", v); }
bool ImportOptions::playedHandsSite(int id) { return getFlag(siteKey("PlayedHands.", id), false); }
wxString ImportOptions::playedHandsSiteDatabase(int id) { return getText(siteKey("PlayedHandsDatabase.", id)); }
bool ImportOptions::observedHandsSite(int id) { return getFlag(siteKey("ObservedHands.", id), false); }
wxString ImportOptions::observedHandsSiteDatabase(int id) { return getText(siteKey("ObservedHandsDatabase.", id)); }

bool ImportOptions::importObservedHands() { return getFlag("ImportObservedHands", true); }
void ImportOptions::importObservedHands(bool v) { setFlag("ImportObservedHands", v); }
bool ImportOptions::importObservedHandsText() { return getFlag("ImportObservedHandsText", true); }
void ImportOptions::importObservedHandsText(bool v) { setFlag("ImportObservedHandsText", v); }
bool ImportOptions::startHudAutomatically() { return getFlag("StartHud", true); }
void ImportOptions::startHudAutomatically(bool v) { setFlag("StartHud", v); }
bool ImportOptions::hidden(int id) { return getFlag(siteKey("Hidden.", id), false); }
void ImportOptions::hidden(int id, bool v) { setFlag(siteKey("Hidden.", id), v); }

bool ImportOptions::autoStart(int siteId)
{
    const wxString key = siteKey("AutoStart.", siteId);
    if (getText(key).empty()) {
        bool suggestion = false;
        if (siteAutoStartSuggestion(siteId, suggestion))
            return suggestion;
    }
    return getFlag(key, false);
}

void ImportOptions::autoStart(int id, bool v) { setFlag(siteKey("AutoStart.", id), v); }
bool ImportOptions::autoTourneyDetect() { return getFlag("AutoTourneyDetect", true); }
void ImportOptions::autoTourneyDetect(bool v) { setFlag("AutoTourneyDetect", v); }
bool ImportOptions::autoTreatAs() { return getFlag("AutoTreatAs", false); }
void ImportOptions::autoTreatAs(bool v) { setFlag("AutoTreatAs", v); }
bool ImportOptions::skipDateCheck() { return getFlag("SkipDateCheck", false); }
void ImportOptions::skipDateCheck(bool v) { setFlag("SkipDateCheck", v); }
bool ImportOptions::overwriteTournamentSummary() { return getFlag("OverwriteTournamentSummary", false); }
void ImportOptions::overwriteTournamentSummary(bool v) { setFlag("OverwriteTournamentSummary", v); }
bool ImportOptions::overwriteTournamentSummaryAutoImp() { return getFlag("OverwriteTournamentSummaryAutoImport", false); }
void ImportOptions::overwriteTournamentSummaryAutoImp(bool v) { setFlag("OverwriteTournamentSummaryAutoImport", v); }
bool ImportOptions::includeSubDirectories() { return getFlag("IncludeSubDirectories", true); }
void ImportOptions::includeSubDirectories(bool v) { setFlag("IncludeSubDirectories", v); }
bool ImportOptions::detectOnCompletion() { return getFlag("DetectOnCompletion", true); }
void ImportOptions::detectOnCompletion(bool v) { setFlag("DetectOnCompletion", v); }
bool ImportOptions::upCacheOnCompletion() { return getFlag("UpCacheOnCompletion", false); }
void ImportOptions::upCacheOnCompletion(bool v) { setFlag("UpCacheOnCompletion", v); }
bool ImportOptions::vacuumOnCompletion() { return getFlag("VacuumOnCompletion", true); }
void ImportOptions::vacuumOnCompletion(bool v) { setFlag("VacuumOnCompletion", v); }
bool ImportOptions::analyzeOnCompletion() { return getFlag("AnalyzeOnCompletion", true); }
void ImportOptions::analyzeOnCompletion(bool v) { setFlag("AnalyzeOnCompletion", v); }
bool ImportOptions::beepOnCompletion() { return getFlag("BeepOnCompletion", true); }
void ImportOptions::beepOnCompletion(bool v) { setFlag("BeepOnCompletion", v); }
bool ImportOptions::closeOnCompletion() { return getFlag("CloseOnCompletion", false); }
void ImportOptions::closeOnCompletion(bool v) { setFlag("CloseOnCompletion", v); }

int ImportOptions::priority()
{
    const int value = Options::getInteger(s_group, "Priority", 2);
    return value > 3 ? 3 : value < 1 ? 1 : value;
}

void ImportOptions::priority(int v) { Options::setInteger(s_group, "Priority", v); }
