// Every real OnGame P5 file of the fixtures through the feeder, the parser
// and the hand model: each hand header gives a complete hand or is refused
// with a stated reason.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "FreshSettings.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/OnGame/OnGameHandHistory.h"
#include "Tournaments/CurrencyManager.h"

class OnGameRealFiles : public FreshSettings
{
};

TEST_F(OnGameRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    setenv("TZ", "UTC", 1);
    tzset();
    Options::setDirectory(wxString::FromUTF8(vltest::dataDir()).BeforeLast('/'));
    CurrencyManager::m_inst.load();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        // The play-money table.
        {"cash/OnGame", {9, 22, 21, {{"Warning(Play money hands are not supported.)", 1}}}},
        // The tournament hand whose header names no tournament ("(TOURNAMENT: )").
        {"tour/OnGame", {7, 146, 145, {{"Error(Unable to read tournament # for hand 55690875)", 1}}}},
    };
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {}, "*.txt"))
            vltest::feedRealFile<HandHistoryFeederUTF8, OnGameHandHistory>(
                path, vltest::countOf(vltest::readFile(path.utf8_string()), "***** History for hand "), got);
        EXPECT_EQ(got, want) << folder;
    }
}
