// The rules file as the detector reads it, and the grading of rule elements
// against facts set by hand (no database).
#include "TestSupport.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Sites/SiteRegistration.h"
#include "Tournaments/TourneyDetect.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Each test starts with an empty settings file, no rules file in the
// configuration folder, no shipped data and no rules read by the process.
class TourneyRules : public ::testing::Test
{
protected:
    vltest::TempDir resources;

    void SetUp() override
    {
        if (wxTheApp)
            wxTheApp->SetAppName("Vantrel");
        Options::Initialize();
        vltest::writeFile(Options::getDefaultConfigFile().utf8_string(), "");
        wxRemoveFile(rulesPath());
        Options::setDirectory(resources.path());
        TourneyDetect::setRulesForTests("");
    }
    void TearDown() override { TourneyDetect::setRulesForTests(""); }

    static wxString rulesPath() { return Options::getConfigDirectory() + "/TournamentDetect.cfg"; }
    static void writeRules(const std::string& bytes) { vltest::writeFile(rulesPath().utf8_string(), bytes); }
    static wxString read(const std::string& bytes)
    {
        writeRules(bytes);
        return vlReadXML(rulesPath());
    }
};

TEST_F(TourneyRules, ReferencesAndCommentsAreDecodedOnce)
{
    struct Case
    {
        const char* file;
        wxString text;
    } cases[] = {
        {"a&#65;b&#65;", "aAbA"},
        {"&#321;", "A"},                            // low 8 bits
        {"&#128;&#-1;", wxString(wxUniChar(0x20AC)) + wxUniChar(0xFF)},  // Windows-1252
        {"&#38;#66;", "B"},                         // a decoded "&" starts a new reference
        {"&lt;10", "&lt;10"},                       // named entities stay
        {"x<!-- one -->y<!-- two -->z", "xyz"},
        {"<!-- only a comment -->", ""},
        {"a-->b<!--c-->d", "a-->bd"},
        {"keep<!-- never closed", "keep"},
        {"<!-- &#66; -->C", "C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.file), c.text) << c.file;
}

TEST_F(TourneyRules, BadReferencesLeaveNoRules)
{
    for (const char* file : {"&#x41;", "&#;", "a &#65 without end", "&#1a;"}) {
        EXPECT_EQ(read(file), wxString()) << file;
        writeRules(file);
        TourneyDetect::setRulesForTests("");
        EXPECT_EQ(TourneyDetect::getVersion(), wxString()) << file;
    }
    EXPECT_EQ(vlReadXML(Options::getConfigDirectory() + "/none.cfg"), wxString());
}

TEST_F(TourneyRules, AbsentRulesAreReadOnceTheyArePlaced)
{
    {
        TourneyDetect detect;
        EXPECT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), "missing or invalid " + rulesPath());
        EXPECT_EQ(TourneyDetect::getVersion(), wxString());
    }
    writeRules("<version number=\"2.5\"/>\n<site name=\"Generic\"><t RULES=\"seats='>=0'\">1</t></site>");
    TourneyDetect detect;
    EXPECT_EQ(TourneyDetect::getVersion(), wxString("2.5"));
    EXPECT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), wxString());
    EXPECT_EQ(detect.m_arrResults.getSize(), 1);

    // Read once: a changed file is seen only by the next process.
    writeRules("<version number=\"3.0\"/>");
    TourneyDetect later;
    EXPECT_EQ(TourneyDetect::getVersion(), wxString("2.5"));
}

TEST_F(TourneyRules, ShippedRulesAreCopiedIntoTheConfigurationFolder)
{
    Options::setDirectory(wxFileName(vltest::dataDir(), "").GetPath(0) + "/..");
    EXPECT_FALSE(TourneyDetect::getVersion().empty());
    EXPECT_TRUE(wxFileName::FileExists(rulesPath()));
}

TEST_F(TourneyRules, DetectorsBuiltAtOnceShareOneRulesText)
{
    writeRules("<version number=\"7\"/>" + std::string(200000, ' '));
    std::vector<std::thread> threads;
    std::atomic<int> sameVersion{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            TourneyDetect detect;
            if (TourneyDetect::getVersion() == "7" && detect.m_strLocale == "en_US")
                ++sameVersion;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(sameVersion.load(), 8);
}

// A detector with facts set by hand, and its variables by name.
class Grading : public TourneyRules
{
protected:
    void SetUp() override
    {
        TourneyRules::SetUp();
        registerSiteInterfaces();
    }

    TourneyDetect detect;

    const TourneyDetect::TestStruct& var(const char* name)
    {
        for (int i = 0; i < detect.m_arrTests.getSize(); ++i)
            if (detect.m_arrTests.access(i).name == name)
                return detect.m_arrTests.access(i);
        ADD_FAILURE() << "no variable " << name;
        return detect.m_arrTests.access(0);
    }
    // The result of one rule part, or its error text.
    wxString outcome(const char* name, const wxString& part)
    {
        Array<bool> results;
        const wxString err = detect.testRule(part, results, var(name), int(TourneyDetect::MASK_ALL));
        if (!err.empty())
            return err;
        if (results.getSize() == 0)
            return "none";
        return results.access(0) ? "true" : "false";
    }
};

TEST_F(Grading, RulePartsAgainstFacts)
{
    struct Case
    {
        std::function<void(TourneyDetect&)> facts;
        const char* name;
        const char* part;
        const char* expected;
    };
    auto entrants = [](int n) { return [n](TourneyDetect& d) { d.m_nEntrants = n; }; };
    auto buyin = [](double b, double fee) {
        return [b, fee](TourneyDetect& d) {
            d.m_dBuyin = b;
            d.m_dFee = fee;
        };
    };
    auto text = [](const char* t) { return [t](TourneyDetect& d) { d.m_strHHText = t; }; };
    auto played = [](int day, int month, int hour, int second) {
        return [=](TourneyDetect& d) {
            d.m_lastHand.date = wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), 2009,
                                           wxDateTime::wxDateTime_t(hour), 0, wxDateTime::wxDateTime_t(second));
        };
    };
    const Case cases[] = {
        {entrants(8), "entrants", "entrants='>=9 AND <=10'", "false"},
        {entrants(9), "entrants", "entrants='>=9 AND <=10'", "true"},
        {entrants(10), "entrants", " entrants='>=9 AND <=10' ", "true"},
        {entrants(11), "entrants", "entrants='>=9 AND <=10'", "false"},
        // Left to right, no precedence: (9 or 10) and 6.
        {entrants(10), "entrants", "entrants='9 OR 10 AND 6'", "false"},
        {entrants(6), "entrants", "entrants='9 OR 10 AND 6'", "false"},
        {entrants(6), "entrants", "entrants='6 AND 7 OR 6'", "true"},
        // Of two comparisons without a conjunction only the second counts.
        {buyin(7, 0), "buyin", "buyin='>5 <10'", "true"},
        {buyin(3, 0), "buyin", "buyin='>5 <10'", "true"},
        {buyin(12, 0), "buyin", "buyin='>5 <10'", "false"},
        // A buy-in equals the number the rule names.
        {buyin(20, 0), "buyin", "buyin='20'", "true"},
        {buyin(20, 0), "buyin", "buyin='>=20 AND <=20'", "true"},
        {buyin(0.5, 0), "buyin", "buyin='.5'", "false"},  // the "." is not part of the number: 5
        {buyin(1000, 0), "buyin", "buyin='1,000'", "true"},
        {buyin(20, 2), "fee", "fee='<=10%'", "true"},
        {buyin(20, 2.01), "fee", "fee='<=10%'", "false"},
        {entrants(0), "entrants", "entrants='<-5'", "true"},  // the sign is dropped: < 5
        // A percentage of a variable without a base never holds.
        {entrants(3), "entrants", "entrants='<=50%'", "false"},
        {text("PokerStars Game #1: Tournament #2, $10 Turbo"), "hh_text", "hh_text='*Turbo*'", "true"},
        {text("PokerStars Game #1: Tournament #2, $10"), "hh_text", "hh_text='*Turbo*'", "false"},
        {text("Tournament #2, $10+$1 USD"), "hh_text", "hh_text='$10+$1'", "true"},
        {text("anything"), "hh_text", "hh_text=''", "true"},
        {played(1, 7, 9, 0), "date", "date='>2009-06-30'", "true"},
        {played(30, 6, 9, 0), "date", "date='<2009-06-30'", "false"},
        {played(30, 6, 0, 0), "date", "date='=2009-06-30'", "true"},
        {played(30, 6, 0, 1), "date", "date='=2009-06-30'", "false"},
        {played(30, 6, 0, 0), "date", "date='>2009-13-30'", "false"},  // no such month
        {entrants(3), "locale", "locale='en_US'", "true"},
        // Parts that are not name='...' give no result.
        {entrants(3), "entrants", "entrants=\"3\"", "none"},
        {entrants(3), "entrants", "entrants=3", "none"},
        // Tokens that start with none of > < digit ".".
        {entrants(3), "entrants", "entrants='&lt;10'", "Unknown Right Expression:&lt;10 in &lt;10"},
        {entrants(3), "entrants", "entrants='>1 AND =3'", "Unknown Right Expression:=3 in >1 AND =3"},
    };
    for (const Case& c : cases) {
        c.facts(detect);
        EXPECT_EQ(outcome(c.name, c.part), wxString(c.expected)) << c.part;
    }
}

// The rules text of one test, with a site section for PokerStars (100).
void useRules(const wxString& body)
{
    TourneyDetect::setRulesForTests("<version number=\"1\"/>" + body);
}

TEST_F(Grading, GradesAreTheShareOfHoldingParts)
{
    useRules("<site name=\"Generic\">"
             "<t RULES=\"entrants='10';seats='10';buyin='>1';fee='>100'\">1</t>"
             "<t RULES=\"nothing='1'\">1</t>"
             "<t RULES=\"entrants='10';hh_text='*x*'\">1</t>"
             "</site>");
    detect.m_nEntrants = 10;
    detect.m_nSeats = 10;
    detect.m_dBuyin = 5;
    ASSERT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), wxString());
    ASSERT_EQ(detect.m_arrResults.getSize(), 3);
    EXPECT_DOUBLE_EQ(detect.m_arrResults.access(0).grade, 75.0);
    EXPECT_EQ(detect.m_arrResults.access(0).partCount, 4);
    EXPECT_DOUBLE_EQ(detect.m_arrResults.access(1).grade, 0.0);
    EXPECT_EQ(detect.m_arrResults.access(1).partCount, 0);
    EXPECT_DOUBLE_EQ(detect.m_arrResults.access(2).grade, 50.0);

    // With only "hh_text" in the mask the other parts are skipped.
    ASSERT_EQ(detect.xmlTest(TourneyDetect::MASK_HH_TEXT), wxString());
    EXPECT_EQ(detect.m_arrResults.access(0).partCount, 0);
    EXPECT_EQ(detect.m_arrResults.access(2).partCount, 1);
    EXPECT_DOUBLE_EQ(detect.m_arrResults.access(2).grade, 0.0);
}

TEST_F(Grading, TheBestCandidateAfterTheAdjustments)
{
    struct Case
    {
        const char* elements;
        int chosen;
        double grade;
        bool uncertain;
    } cases[] = {
        // Citing the hand text wins over an earlier element that does not.
        {"<t RULES=\"entrants='9'\" SEATS=\"9\" TABLES=\"1\">1</t>"
         "<t RULES=\"entrants='9';hh_text=''\" SEATS=\"9\" TABLES=\"1\">1</t>",
         1, 100, false},
        // Equal grades: the first in the file.
        {"<t RULES=\"entrants='9';hh_text=''\" SEATS=\"9\" TABLES=\"1\">1</t>"
         "<t RULES=\"entrants='9';hh_text=''\" SEATS=\"9\" TABLES=\"1\">2</t>",
         0, 100, false},
        // Chips that do not add up cost two points.
        {"<t RULES=\"entrants='9';hh_text=''\" SEATS=\"10\" TABLES=\"1\">1</t>"
         "<t RULES=\"entrants='9';hh_text=''\" SEATS=\"9\" TABLES=\"1\">1</t>",
         1, 100, false},
        // A weight, and fewer parts than the most.
        {"<t RULES=\"entrants='9';hh_text=''\" SEATS=\"9\" TABLES=\"1\" weight='-15'>1</t>", 0, 85, false},
        {"<t RULES=\"hh_text=''\" SEATS=\"9\" TABLES=\"1\">1</t>"
         "<t RULES=\"entrants='9';hh_text=''\" SEATS=\"9\" TABLES=\"1\">1</t>",
         1, 100, false},
        // No full pass: the first candidate with its plain grade; the two
        // closest do not add up to the chips, so the tables are uncertain.
        {"<t RULES=\"entrants='9';seats='3'\">1</t><t RULES=\"entrants='5'\">1</t>", 0, 50, true},
    };
    for (const Case& c : cases) {
        useRules(wxString("<site name=\"Generic\">") + c.elements + "</site>");
        detect.m_nEntrants = 9;
        detect.m_nSeats = 9;
        detect.m_nStartingChips = 1500;
        detect.m_dFinalTableChips = 13500;
        detect.m_bTablesUncertain = false;
        for (int i = 0; i < 9; ++i)
            detect.m_arrPlaces.append(TourneyDetect::PlayerPlace());
        ASSERT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), wxString()) << c.elements;
        const int chosen = detect.findBestResult();
        EXPECT_EQ(chosen, c.chosen) << c.elements;
        EXPECT_NEAR(detect.m_arrResults.access(chosen).grade, c.grade, 1e-6) << c.elements;
        EXPECT_EQ(detect.m_bTablesUncertain, c.uncertain) << c.elements;
        detect.m_arrPlaces = Array<TourneyDetect::PlayerPlace>();
    }
}

TEST_F(Grading, SiteSectionsDefaultsSeatsAndCorrections)
{
    useRules("<site name=\"PokerStars\" defaults=\"valid_seats='6,9';speed_turbo='7';retain_flags='DEEP'\">"
             "<correct RULES=\"hh_text='*Turbo*'\" BUYIN=\"30\" SPEED=\"T\" FLAGS=\"A\"></correct>"
             "<correct RULES=\"hh_text='*Turbo*'\" ENTRANTS=\"4\" FLAGS=\"B\"></correct>"
             "<correct RULES=\"hh_text='*none*'\" FEE=\"9\"></correct>"
             "<t RULES=\"buyin='30'\">stars</t>"
             "</site><site name=\"Generic\" defaults=\"valid_seats='2,3';speed_turbo='4'\">"
             "<t RULES=\"buyin='30'\">generic</t></site>");
    struct Case
    {
        int site;
        int seatsSeen;
        int seats;
        int elements;
    } cases[] = {
        {100, 7, 9, 2},   // the site's own defaults win, its elements come first
        {100, 10, 11, 2}, // no valid count at or above it
        {150, 3, 6, 2},   // a skin of the site's hundred
        {0, 1, 2, 1},     // the generic site: the Generic section alone
    };
    for (const Case& c : cases) {
        detect.init(1, c.site, "holdem", false, false, false, false);
        detect.m_nSeats = c.seatsSeen;
        detect.m_strHHText = "Turbo";
        detect.m_nEntrants = 9;
        ASSERT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), wxString());
        EXPECT_EQ(detect.m_nSeats, c.seats) << c.site << "/" << c.seatsSeen;
        ASSERT_EQ(detect.m_arrResults.getSize(), c.elements) << c.site;
        EXPECT_EQ(detect.m_nSpeedTurbo, c.site == 0 ? 4 : 7);
        if (c.site == 0) {
            EXPECT_DOUBLE_EQ(detect.m_arrResults.access(0).grade, 0.0);
            continue;
        }
        // Corrections change the facts before the elements are graded.
        EXPECT_NEAR(detect.m_dBuyin, 30.0, 1e-6);
        EXPECT_EQ(detect.m_strSpeed, wxString("T"));
        EXPECT_EQ(detect.m_strTags, wxString("A|B"));
        EXPECT_EQ(detect.m_nEntrants, 9);  // entrants only grow
        EXPECT_DOUBLE_EQ(detect.m_dFee, 0.0);
        EXPECT_DOUBLE_EQ(detect.m_arrResults.access(0).grade, 100.0);
        EXPECT_EQ(detect.m_arrResults.access(0).text.AfterLast('>'), wxString("stars"));
    }
}

TEST_F(Grading, AnUnreadableRuleStopsTheGrading)
{
    useRules("<site name=\"Generic\"><t RULES=\"entrants='9'\">1</t><t RULES=\"entrants='&lt;10'\">1</t></site>");
    detect.m_nEntrants = 9;
    // The ";" of the entity splits the part: what is left has no closing quote.
    EXPECT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), wxString("Unreadable rule part: entrants='&lt"));
    EXPECT_EQ(detect.m_arrResults.getSize(), 0);  // nothing half-graded
    // The same in a correction.
    useRules("<site name=\"Generic\"><correct RULES=\"seats='x'\"></correct><t RULES=\"entrants='9'\">1</t></site>");
    EXPECT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), wxString("Unknown Right Expression:x in x"));
}

TEST_F(Grading, AnEmptyElementEndsTheList)
{
    useRules("<site name=\"Generic\"><t RULES=\"entrants='9'\">1</t><t </t><t RULES=\"entrants='9'\">2</t></site>");
    ASSERT_EQ(detect.xmlTest(TourneyDetect::MASK_ALL), wxString());
    EXPECT_EQ(detect.m_arrResults.getSize(), 1);
}

} // namespace

namespace {

wxDateTime at(int hour, int minute, int second = 0)
{
    return wxDateTime(wxDateTime::wxDateTime_t(5), wxDateTime::Jun, 2010, wxDateTime::wxDateTime_t(hour),
                      wxDateTime::wxDateTime_t(minute), wxDateTime::wxDateTime_t(second));
}

TEST_F(TourneyRules, MinutesPerLevelFromTheLevelTimes)
{
    struct Case
    {
        const char* what;
        std::vector<wxDateTime> levels;  // newest first, as the hands are read
        std::vector<wxDateTime> hands;
        int breakMinute, breakLength;
        int minutes;
    } cases[] = {
        {"10-minute levels", {at(18, 30), at(18, 20), at(18, 10), at(18, 0)}, {}, 0, 0, 10},
        {"the most common length wins", {at(18, 25), at(18, 20), at(18, 15), at(18, 3)}, {}, 0, 0, 5},
        {"seconds past the half round up", {at(18, 5, 31), at(18, 0)}, {}, 0, 0, 6},
        {"one level: the default", {at(18, 0)}, {}, 0, 0, 10},
        {"a level across no break", {at(19, 10), at(18, 50)}, {}, 0, 0, 20},
        {"the hourly break is taken out", {at(19, 10), at(18, 50)}, {}, 55, 10, 10},
        {"a hand played in the break: no break", {at(19, 10), at(18, 50)}, {at(18, 57)}, 55, 10, 20},
        {"a break minute past the hour's end is ignored", {at(19, 10), at(18, 50)}, {}, 75, 10, 20},
    };
    for (const Case& c : cases) {
        TourneyDetect detect;
        for (const wxDateTime& t : c.levels)
            detect.m_arrLevelTimes.append(t);
        for (const wxDateTime& t : c.hands)
            detect.m_arrHandTimes.append(t);
        detect.m_nSynchBreakMinute = c.breakMinute;
        detect.m_nSynchBreakLength = c.breakLength;
        detect.calcMinsPerRound();
        EXPECT_EQ(detect.m_nMinsPerRound, c.minutes) << c.what;
    }
}

} // namespace
