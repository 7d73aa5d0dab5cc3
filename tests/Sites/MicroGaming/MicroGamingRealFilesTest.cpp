// The real MicroGaming game-XML files of the fixtures through the feeder,
// the parser and the hand model: each record gives a complete hand or is
// refused with a stated reason; the hand with expectation files matches them.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "FreshSettings.h"
#include "Sites/MicroGaming/MicroGamingHandHistory.h"
#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"
#include "Tournaments/CurrencyManager.h"

namespace {

struct ManualFeeder : MicroGamingHandHistoryFeeder
{
    ManualFeeder() : MicroGamingHandHistoryFeeder(false) { }
};

bool isGameXmlFile(const wxString& path)
{
    return vltest::readFile(path.utf8_string()).rfind("----PRIMA.DAT----", 0) == 0;
}

} // namespace

class MicroGamingRealFiles : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(MicroGamingRealFiles, EveryGameXmlRecordParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/Microgaming", {9, 9, 9, {}}},
        {"tour/Microgaming", {1, 1, 1, {}}},
    };
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {}, "*.txt"))
            if (isGameXmlFile(path))
                vltest::feedRealFile<ManualFeeder, MicroGamingHandHistory>(
                    path, vltest::countOf(vltest::readFile(path.utf8_string()), "<Game "), got);
        EXPECT_EQ(got, want) << folder;
    }
}
