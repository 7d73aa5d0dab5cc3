/*
 * Checks the getters and setters of ImportOptions against the settings entries behind them, in
 * both directions: values stored through a setter are read back as raw text with
 * Options::getString, and raw entries, put in with Options::setString or written straight into the
 * config file, are read through the getters. In each pair the overload that takes the value stores
 * it and the other reads it. The tests of defaults need settings in which the entry has not been
 * stored yet. The auto-start test also registers a site, because that default is taken from the
 * site.
 */
#include "FreshSettings.h"

#include "Import/ImportOptions.h"
#include "Foundation/Platform.h"
#include "Sites/SiteInterface.h"
#include "Foundation/TextUtil.h"

#include <wx/filename.h>

using ImportSettings = FreshSettings;

TEST_F(ImportSettings, MailPasswordIsScrambled)
{
    // Covers a trailing space, characters of two and three UTF-8 bytes, and a text longer than the
    // key. The empty password must stay last, because the check after the loop reads the entry it
    // leaves.
    const wxString passwords[] = {"secret", "p@ss word ", wxString::FromUTF8("m\xC3\xBCnchen\xE2\x82\xAC"),
                                  "a-much-longer-password-than-the-twenty-character-key", ""};
    for (const wxString& p : passwords) {
        ImportOptions::emailPopPassword(p);
        const wxString stored = Options::getString("Import", "Email:Pop:Password", "");
        EXPECT_TRUE(stored.StartsWith("^E:")) << stored;
        // An empty text is found in any string, so this check would fail for it.
        if (!p.empty()) {
            EXPECT_EQ(wxFind(stored, p), -1) << stored;
        }
        EXPECT_EQ(ImportOptions::emailPopPassword(), p);
    }
    // An empty password still stores the bare prefix; the default "x" would show up here if the
    // entry were missing.
    EXPECT_EQ(Options::getString("Import", "Email:Pop:Password", "x"), "^E:");

    // An older plain entry is read as it is, and the next store scrambles it.
    Options::setString("Import", "Email:Pop:Password", "plain");
    EXPECT_EQ(ImportOptions::emailPopPassword(), "plain");
    ImportOptions::emailPopPassword("plain");
    EXPECT_TRUE(Options::getString("Import", "Email:Pop:Password", "").StartsWith("^E:"));
    EXPECT_EQ(ImportOptions::emailPopPassword(), "plain");
}

TEST_F(ImportSettings, StoredPasswordOfTheDefaultKeyReadsBack)
{
    // "secret" XORed with the default key and Base64-encoded: the stored form
    // of existing settings files must keep reading.
    Options::setString("Import", "Email:Pop:Password", "^E:JR1UIwhG");
    EXPECT_EQ(ImportOptions::emailPopPassword(), "secret");
    // Another key (a setting) reads another password.
    Options::setString("Import", "Email:Pop:ScrambleKey", "abcdefghij0123456789");
    // The stored text is the same as before; only the key it is read with has changed.
    EXPECT_NE(ImportOptions::emailPopPassword(), "secret");
}

TEST_F(ImportSettings, Defaults)
{
    // The getters share their names with setters, and the type of this pointer picks the overload
    // without arguments.
    struct Flag { bool (*get)(); bool expected; const char* name; };
    const Flag flags[] = {
        {ImportOptions::emailPopUseSSL, false, "UseSSL"},
        {ImportOptions::moveProcessedFilesByDate, true, "ByDate"},
        {ImportOptions::moveProcessedFilesBySite, true, "BySite"},
        {ImportOptions::importObservedHands, true, "ImportObservedHands"},
        {ImportOptions::importObservedHandsText, true, "ImportObservedHandsText"},
        {ImportOptions::startHudAutomatically, true, "StartHud"},
        {ImportOptions::autoTourneyDetect, true, "AutoTourneyDetect"},
        {ImportOptions::autoTreatAs, false, "AutoTreatAs"},
        {ImportOptions::skipDateCheck, false, "SkipDateCheck"},
        {ImportOptions::overwriteTournamentSummary, false, "OverwriteTournamentSummary"},
        {ImportOptions::overwriteTournamentSummaryAutoImp, false, "OverwriteTournamentSummaryAutoImport"},
        {ImportOptions::includeSubDirectories, true, "IncludeSubDirectories"},
        {ImportOptions::detectOnCompletion, true, "DetectOnCompletion"},
        {ImportOptions::upCacheOnCompletion, false, "UpCacheOnCompletion"},
        {ImportOptions::vacuumOnCompletion, true, "VacuumOnCompletion"},
        {ImportOptions::analyzeOnCompletion, true, "AnalyzeOnCompletion"},
        {ImportOptions::beepOnCompletion, true, "BeepOnCompletion"},
        {ImportOptions::closeOnCompletion, false, "CloseOnCompletion"},
    };
    for (const Flag& f : flags)
        EXPECT_EQ(f.get(), f.expected) << f.name;
    EXPECT_EQ(ImportOptions::emailPopPort(), 110);
    EXPECT_EQ(ImportOptions::emailPopServer(), "");
    EXPECT_EQ(ImportOptions::priority(), 2);
    EXPECT_FALSE(ImportOptions::hidden(100));
    EXPECT_FALSE(ImportOptions::autoStart(100));
    EXPECT_FALSE(ImportOptions::playedHandsSite(100));
    EXPECT_EQ(ImportOptions::playedHandsDatabase(), "");
}

TEST_F(ImportSettings, SettersUseTheirKeys)
{
    // The flags and the port get values other than their defaults, so a setter that stored nothing
    // could not pass.
    ImportOptions::skipDateCheck(true);
    ImportOptions::overwriteTournamentSummaryAutoImp(true);
    ImportOptions::startHudAutomatically(false);
    ImportOptions::hidden(2200, true);
    ImportOptions::autoStart(100, true);
    ImportOptions::emailPopPort(995);
    ImportOptions::observedHandsDatabase("Observed");
    EXPECT_EQ(Options::getString("Import", "SkipDateCheck", ""), "Y");
    EXPECT_EQ(Options::getString("Import", "OverwriteTournamentSummaryAutoImport", ""), "Y");
    // False is stored as "N" rather than by removing the entry, and the key is shorter than the
    // setter's name.
    EXPECT_EQ(Options::getString("Import", "StartHud", ""), "N");
    EXPECT_EQ(Options::getString("Import", "Hidden.2200", ""), "Y");
    EXPECT_EQ(Options::getString("Import", "AutoStart.100", ""), "Y");
    EXPECT_EQ(Options::getString("Import", "Email:Pop:Port", ""), "995");
    EXPECT_TRUE(ImportOptions::autoStart(100));
    EXPECT_FALSE(ImportOptions::autoStart(200));
    EXPECT_EQ(ImportOptions::observedHandsDatabase(), "Observed");

    // Replaces the whole file behind the back of Options; with no Initialize in between, the
    // getters must notice the new content themselves. The per-site database names have the site
    // number in their key, apart from the general PlayedHandsDatabase entry, and "T" counts as
    // true just as "Y" does.
    vltest::writeFile(Options::getDefaultConfigFile().utf8_string(),
                      "[Import]\nPlayedHands.100=Y\nPlayedHandsDatabase.100=Stars\nObservedHands.300=T\n"
                      "ObservedHandsDatabase.300=Tilt\n");
    EXPECT_TRUE(ImportOptions::playedHandsSite(100));
    EXPECT_EQ(ImportOptions::playedHandsSiteDatabase(100), "Stars");
    EXPECT_TRUE(ImportOptions::observedHandsSite(300));
    EXPECT_EQ(ImportOptions::observedHandsSiteDatabase(300), "Tilt");
}

TEST_F(ImportSettings, PriorityIsClampedWhenRead)
{
    struct Case { const char* stored; int expected; };
    // Numbers outside 1 to 3 go to the nearer end, so "9" gives 3 and "-4" gives 1, while text
    // that is no number, or is empty, gives the default 2.
    for (const Case& c : {Case{"0", 1}, {"9", 3}, {"abc", 2}, {"", 2}, {"3", 3}, {"-4", 1}}) {
        Options::setString("Import", "Priority", c.stored);
        EXPECT_EQ(ImportOptions::priority(), c.expected) << c.stored;
    }
    // The setter does not clamp: 7 is stored as it is, and the limit applies when the value is
    // read.
    ImportOptions::priority(7);
    EXPECT_EQ(Options::getString("Import", "Priority", ""), "7");
}

TEST_F(ImportSettings, ProcessedFolderDefault)
{
    const wxString processed = vlxDocumentsDir() + "/Vantrel/Processed";
    ASSERT_TRUE(wxDirExists(processed));
    EXPECT_EQ(ImportOptions::moveProcessedFilesDirectory(), processed);
    EXPECT_TRUE(ImportOptions::moveProcessedFiles());

    // wxRmdir removes only an empty folder. Once it is gone the default directory reads as empty,
    // and with no directory moving is off too, although no flag was stored.
    ASSERT_TRUE(wxRmdir(processed));
    EXPECT_EQ(ImportOptions::moveProcessedFilesDirectory(), "");
    EXPECT_FALSE(ImportOptions::moveProcessedFiles());

    vltest::TempDir dir;
    ImportOptions::moveProcessedFilesDirectory(dir.path());
    EXPECT_EQ(ImportOptions::moveProcessedFilesDirectory(), dir.path());
    EXPECT_TRUE(ImportOptions::moveProcessedFiles());
    // A stored "off" wins even though the chosen directory exists.
    ImportOptions::moveProcessedFiles(false);
    EXPECT_FALSE(ImportOptions::moveProcessedFiles());
    Options::Initialize();
}

namespace {

// A registered site whose client saves hands.
class SuggestingSite : public SiteInterface
{
public:
    int getSiteID() override { return 4400; }
    wxString getSiteAbbr() override { return "SG"; }
    wxString getSiteName() override { return "Suggesting"; }
    bool autoStartSuggestion() override { return true; }
};

} // namespace

TEST_F(ImportSettings, AutoStartFollowsTheSiteUntilTheUserChooses)
{
    // The manager outlives the test, so a repeated run in the same process must not add the site a
    // second time.
    if (!SiteInterfaceManager::inst()->getInterfaceFromID(4400))
        SiteInterfaceManager::inst()->addInterface(new SuggestingSite());
    EXPECT_TRUE(ImportOptions::autoStart(4400));
    // 4420 is not registered itself and takes the suggestion of 4400.
    EXPECT_TRUE(ImportOptions::autoStart(4420));  // a skin of the family
    // From here an entry exists for 4400, and it overrides the site's suggestion.
    ImportOptions::autoStart(4400, false);
    EXPECT_FALSE(ImportOptions::autoStart(4400));
    EXPECT_FALSE(ImportOptions::autoStart(4500));  // no such site
}
