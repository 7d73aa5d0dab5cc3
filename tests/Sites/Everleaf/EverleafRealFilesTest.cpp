// Every real Everleaf file of the fixtures through the text feeder, the
// parser and the hand model: each hand heading gives a complete hand or is
// refused with a stated reason.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "FreshSettings.h"
#include "Sites/Everleaf/EverleafHandHistory.h"
#include "Sites/Everleaf/EverleafHandHistoryFeeder.h"

#include <wx/filename.h>

#include <cstdlib>

namespace {

// The headings of a file: every "***** Hand history" line, and the French
// skin's "*** Historique des Mains" line.
int headingsIn(const std::string& bytes)
{
    return vltest::countOf(bytes, "***** Hand history for game #") + vltest::countOf(bytes, "*** Historique des Mains");
}

struct PlainFeeder : EverleafHandHistoryFeeder
{
    PlainFeeder() : EverleafHandHistoryFeeder(false) {}
};

vltest::RealFilesOutcome readFolder(const std::string& folder, const std::function<void(HandHistoryDatabase&)>& onHand)
{
    vltest::RealFilesOutcome got;
    for (const wxString& path : vltest::fixtureFiles(folder, {}, "*.txt")) {
        const std::string bytes = vltest::readFile(path.utf8_string());
        // Recognised as an import does: the tournament number is in the name.
        EverleafHandHistory parser;
        bool flag = true;
        EXPECT_TRUE(parser.supportsHistory(path, wxString(bytes.substr(0, 2048).c_str(), wxConvISO8859_1), flag))
            << path;
        vltest::feedRealFileTo<PlainFeeder>(parser, path, headingsIn(bytes), got, onHand);
    }
    return got;
}

// The parsers know the skins' headings from the shipped Everleaf.cfg.
class EverleafRealFiles : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
    }
};

} // namespace

TEST_F(EverleafRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    setenv("TZ", "UTC", 1);
    tzset();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/Everleaf",
         {7, 115, 114,
          // The French skin writes its hand number on the line after its
          // heading only.
          {{"Error(Hand number not found in the hand's heading: Partouche Poker Gibraltar)", 1}}}},
        {"tour/Everleaf", {4, 85, 85, {}}},
    };
    for (const auto& [folder, want] : expected) {
        std::map<wxString, int> tournaments;
        const vltest::RealFilesOutcome got = readFolder(folder, [&](HandHistoryDatabase& db) {
            ++tournaments[db.accessHandInfo().tourney_no];
        });
        EXPECT_EQ(got, want) << folder;
        if (folder == "tour/Everleaf") {
            // From the "TID_<n>-" file names and the skin's "Tournament #" line.
            EXPECT_EQ(tournaments, (std::map<wxString, int>{{"1337923", 54}, {"1627660", 20}, {"876731", 10},
                                                            {"2768325", 1}}));
        } else {
            EXPECT_EQ(tournaments, (std::map<wxString, int>{{"", 114}}));
        }
    }
}
