// Real XML hand files of every XML site damaged inside their markup: a zero
// byte in a tag, an attribute's name or its value, and an action of a kind
// no reader knows. Each copy is imported alone into a fresh database and
// compared with its undamaged control: its hands are stored as the control's
// are, or the damaged hand is refused with a message that names what the
// reader could not place; none is stored with an element lost.
#include "FixtureImport.h"
#include "StoredRowsCheck.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace {

std::string xmlReproDir(const char* set = "import-5")
{
    return vltest::fixturesDir() + "/../repro/" + set;
}

#define REQUIRE_XML_REPRODUCERS(...)                                                              \
    do {                                                                                      \
        if (!wxDirExists(wxString::FromUTF8(xmlReproDir(__VA_ARGS__)))) {                        \
            if (vltest::runningInCi())                                                        \
                FAIL() << "reproducers missing: " << xmlReproDir(__VA_ARGS__);                   \
            GTEST_SKIP() << "reproducers absent (" << xmlReproDir(__VA_ARGS__) << "): skipping"; \
        }                                                                                     \
    } while (0)

// What a database holds of its hands, one line each, in order: the number,
// each player's amount won and hole cards, and a digest of the stored text.
std::string xmlStoredHandsSql()
{
    std::string sql;
    for (const char* family : {"holdem_", "omaha_", "tourney_holdem_", "tourney_omaha_"}) {
        const std::string f = family;
        if (!sql.empty())
            sql += " UNION ALL ";
        sql += "SELECT h.hand_no || ': ' || (SELECT string_agg(p.player_name || '=' || s.amt_won || '/' || "
               "s.id_holecard, ' ' ORDER BY p.player_name) FROM " + f + "hand_player_statistics s JOIN player p ON "
               "p.id_player = s.id_player WHERE s.id_hand = h.id_hand) || ' ' || md5(t.history) AS line FROM " + f +
               "hand_summary h JOIN " + f + "hand_histories t USING (id_hand)";
    }
    return "SELECT string_agg(line, E'\\n' ORDER BY line) FROM (" + sql + ") hands(line)";
}

std::vector<std::string> xmlLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Imported
{
    vltest::FileOutcome outcome;
    std::vector<std::string> hands; // storedHandsSql's lines
};

std::string xmlOutcomeText(const vltest::FileOutcome& o)
{
    std::ostringstream told;
    told << o.hands << " stored, " << o.errors << " refused, " << o.notStored << " left out";
    for (const std::string& problem : o.problems)
        told << "\n  " << problem;
    return told.str();
}

// The text with the bytes put in at offset within the first occurrence of
// needle.
std::string xmlWithBytes(std::string text, const std::string& needle, size_t offset, const std::string& bytes)
{
    const size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    if (at != std::string::npos)
        text.insert(at + offset, bytes);
    return text;
}

class DamagedXml : public FixtureImport
{
protected:
    // Imports one file into a database of its own, which ends consistent.
    Imported importAlone(const std::string& path)
    {
        vltest::PgTestDatabase db;
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(
            dbtest::addDatabase(wxString::Format("DamagedXml%d", ++m_databases), db.name()), true));
        Array<wxString> files;
        files.append(wxString::FromUTF8(path));
        std::vector<wxString> messages;
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        EXPECT_TRUE(vltest::waitForManualImport(60000, &messages)) << path;
        Imported got;
        got.outcome = vltest::outcomesByFile(messages)[path];
        got.hands = xmlLines(db.scalar(xmlStoredHandsSql()));
        EXPECT_STORED_ROWS_CONSISTENT(db.conninfo());
        ConnectionManager::inst()->clearConnections(true);
        return got;
    }

    // Writes bytes under the fixture's own name (the readers judge a file by
    // its name and first bytes) into a folder of its own, and imports it.
    Imported importCopy(const std::string& fixture, const std::string& bytes)
    {
        const std::string dir = m_work.file(std::to_string(++m_copies));
        wxMkdir(wxString::FromUTF8(dir));
        const std::string path = dir + fixture.substr(fixture.rfind('/'));
        vltest::writeFile(path, bytes);
        return importAlone(path);
    }

    vltest::TempDir m_work;
    int m_databases = 0;
    int m_copies = 0;
};

std::string xmlFixture(const std::string& path)
{
    return vltest::fixturesDir() + "/handhistories/" + path;
}

// The copy refuses one hand more than its control, with a message that holds
// both texts given, and every hand it stores is one of the control's, stored
// as it was.
void expectOneRefused(const Imported& control, const Imported& copy, const std::string& said,
                      const std::string& named)
{
    const std::string told = xmlOutcomeText(copy.outcome);
    EXPECT_EQ(copy.outcome.hands, control.outcome.hands - 1) << told;
    EXPECT_EQ(copy.outcome.errors + copy.outcome.notStored, control.outcome.errors + control.outcome.notStored + 1)
        << told;
    EXPECT_TRUE(std::any_of(copy.outcome.problems.begin(), copy.outcome.problems.end(), [&](const std::string& p) {
        return p.find(said) != std::string::npos && p.find(named) != std::string::npos;
    })) << "no message naming " << named << ": " << told;
    EXPECT_EQ(copy.hands.size(), control.hands.size() - 1) << told;
    EXPECT_TRUE(std::includes(control.hands.begin(), control.hands.end(), copy.hands.begin(), copy.hands.end()))
        << told;
}

// One real file of each XML site, with the places to damage: a tag's name,
// an attribute's name and an attribute's value inside a hand, the hand's own
// tag, and an action that moves money (with its type made one no reader
// knows, and that type as the message shows it).
struct SiteFile
{
    const char* path;
    std::vector<std::pair<std::string, size_t>> places; // needle, offset of the zero in it
    std::string action, unknownAction, shown;
};

const std::vector<SiteFile>& xmlSiteFiles()
{
    static const std::vector<SiteFile> files = {
        {"cash/Boss/Flop/NLHE-CAD-0.02-0.04.Sample.espacejeux.com.txt",
         {{"</ACTION>", 2}, {" NAME=\"", 3}, {" VALUE=\"", 8}, {"</HISTORY>", 5}},
         "TYPE=\"ACTION_CALL\"", "TYPE=\"ACTION_C\x16LL\"", "\"ACTION_C\\x16LL\""},
        {"cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt",
         {{"<BET ", 2}, {" amount=\"", 3}, {" balance=\"", 11}, {"</HAND>", 4}},
         "<BET ", "<B\x16T ", "\"B\\x16T\""},
        {"cash/iPoker/Flop/LHE-10max-USD-0.10-0.20-201107.player.sitting.out.xml",
         {{"<action ", 3}, {" player=\"", 4}, {" sum=\"", 7}, {"<game ", 2}},
         "type=\"3\"", "type=\"\x13\"", "\"\\x13\""},
        {"cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml",
         {{"<event ", 4}, {" amount=\"", 2}, {" nickname=\"", 12}, {"</game>", 3}},
         "type=\"CALL\"", "type=\"C\x16LL\"", "\"C\\x16LL\""},
        {"cash/Microgaming/Flop/NLHE-EUR-1.00-2.00-200911.2allins.txt",
         {{"<Action ", 4}, {" suit=\"", 3}, {" value=\"", 8}, {"</Game>", 4}},
         "type=\"AllIn\"", "type=\"All\x16n\"", "\"All\\x16n\""},
    };
    return files;
}

} // namespace

TEST_F(DamagedXml, AZeroByteInTheMarkupIsDroppedAndTheHandsStoredAsTheControls)
{
    VLTEST_REQUIRE_PG();
    for (const SiteFile& site : xmlSiteFiles()) {
        SCOPED_TRACE(site.path);
        const std::string bytes = vltest::readFile(xmlFixture(site.path));
        const Imported control = importAlone(xmlFixture(site.path));
        ASSERT_GT(control.outcome.hands, 0) << xmlOutcomeText(control.outcome);
        for (const auto& [needle, offset] : site.places) {
            for (const std::string& zeros : {std::string(1, '\0'), std::string(20, '\0')}) {
                SCOPED_TRACE(needle + " with " + std::to_string(zeros.size()) + " zero bytes");
                const Imported copy = importCopy(site.path, xmlWithBytes(bytes, needle, offset, zeros));
                EXPECT_EQ(copy.hands, control.hands) << xmlOutcomeText(copy.outcome);
                EXPECT_EQ(copy.outcome.errors, control.outcome.errors) << xmlOutcomeText(copy.outcome);
                EXPECT_EQ(copy.outcome.notStored, control.outcome.notStored) << xmlOutcomeText(copy.outcome);
            }
        }
    }
}

// The reproducers: a zero byte in a Boss closing tag (a player and his fold
// were lost), twenty in a MicroGaming attribute name (a hole card was lost).
TEST_F(DamagedXml, TheZeroByteReproducersStoreWhatTheirControlsStore)
{
    VLTEST_REQUIRE_PG();
    REQUIRE_XML_REPRODUCERS();
    const struct
    {
        const char* damagedFile;
        const char* controlFile;
    } cases[] = {
        {"boss_xml_nul_in_tag/one_game_nul_in_close_tag.xml", "boss_xml_nul_control/one_game.xml"},
        {"mg_xml_nul_in_attribute/one_game_nul20_in_suit.txt", "mg_xml_nul_control/one_game.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damagedFile);
        const Imported control = importAlone(xmlReproDir() + "/" + c.controlFile);
        ASSERT_EQ(control.outcome.hands, 1) << xmlOutcomeText(control.outcome);
        const Imported copy = importAlone(xmlReproDir() + "/" + c.damagedFile);
        EXPECT_EQ(copy.hands, control.hands) << xmlOutcomeText(copy.outcome);
        EXPECT_EQ(copy.outcome.hands, 1) << xmlOutcomeText(copy.outcome);
    }
}

// An action of a kind the reader does not know that moves money: its hand is
// refused with a message that names the kind as the file writes it (escaped);
// the file's other hands are stored as the control's are.
TEST_F(DamagedXml, AnActionOfAKindTheReaderDoesNotKnowRefusesItsHandByName)
{
    VLTEST_REQUIRE_PG();
    for (const SiteFile& site : xmlSiteFiles()) {
        SCOPED_TRACE(site.path);
        const std::string bytes = vltest::readFile(xmlFixture(site.path));
        const Imported control = importAlone(xmlFixture(site.path));
        std::string text = bytes;
        const size_t at = text.find(site.action);
        ASSERT_NE(at, std::string::npos) << site.action;
        text.replace(at, site.action.size(), site.unknownAction);
        expectOneRefused(control, importCopy(site.path, text), "does not know", site.shown);
    }
}

// The reproducer: a Boss small blind whose type lost a letter was passed
// over and every player charged 5.56 more than the text says.
TEST_F(DamagedXml, TheUnknownBossActionReproducerIsRefused)
{
    VLTEST_REQUIRE_PG();
    REQUIRE_XML_REPRODUCERS();
    const Imported control = importAlone(xmlReproDir() + "/boss_xml_unknown_action_type_control/one_game.txt");
    ASSERT_EQ(control.outcome.hands, 1) << xmlOutcomeText(control.outcome);
    const Imported copy = importAlone(xmlReproDir() + "/boss_xml_unknown_action_type/one_game_blinds_type_flipped.txt");
    const std::string told = xmlOutcomeText(copy.outcome);
    EXPECT_EQ(copy.outcome.hands, 0) << told;
    EXPECT_TRUE(copy.hands.empty()) << told;
    EXPECT_TRUE(std::any_of(copy.outcome.problems.begin(), copy.outcome.problems.end(), [](const std::string& p) {
        return p.find("does not know (TYPE \"HAND_BL\\x16NDS\")") != std::string::npos;
    })) << told;
}

// A value in a form its client does not write, which the reader would take
// for another number or for no card: a thousands or decimal comma, a
// currency sign, a blank or a suffix in a Boss amount; a decimal comma in a
// MicroGaming or Merge amount; a MicroGaming card's value or suit that names
// no card. The hand is refused naming the element, the file's other hands
// are stored as the control's are.
TEST_F(DamagedXml, AValueInAFormItsClientDoesNotWriteRefusesItsHandByName)
{
    VLTEST_REQUIRE_PG();
    const char* const boss = "cash/Boss/Flop/NLHE-CAD-0.02-0.04.Sample.espacejeux.com.txt";
    const char* const microgaming = "cash/Microgaming/Flop/NLHE-EUR-1.00-2.00-200911.2allins.txt";
    const char* const merge = "cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml";
    const struct
    {
        const char* path;
        const char* written; // its first occurrence in the file
        const char* crooked;
        const char* said;
    } cases[] = {
        {boss, "VALUE=\"0.04\"", "VALUE=\"1,000.50\"", "does not read whole (VALUE=\"1,000.50\")"},
        {boss, "VALUE=\"0.04\"", "VALUE=\"1000,50\"", "does not read whole (VALUE=\"1000,50\")"},
        {boss, "VALUE=\"0.04\"", "VALUE=\"$1000.50\"", "does not read whole (VALUE=\"$1000.50\")"},
        {boss, "VALUE=\"0.04\"", "VALUE=\"\xE2\x82\xAC" "1000.50\"",
         "does not read whole (VALUE=\"\xE2\x82\xAC" "1000.50\")"},
        {boss, "VALUE=\"0.04\"", "VALUE=\"1 000.50\"", "does not read whole (VALUE=\"1 000.50\")"},
        {boss, "VALUE=\"0.04\"", "VALUE=\"1.5K\"", "does not read whole (VALUE=\"1.5K\")"},
        {boss, "HAND_SHOWDOWN\" POT=\"0.19\"", "HAND_SHOWDOWN\" POT=\"1,000.19\"",
         "does not read whole (POT=\"1,000.19\")"},
        {boss, "AMOUNT=\"4.00\"", "AMOUNT=\"$4.00\"", "does not read whole (AMOUNT=\"$4.00\")"},
        {microgaming, "value=\"10\" suit=\"d\"", "value=\"10.0\" suit=\"d\"",
         "a card that does not read whole (value=\"10.0\")"},
        {microgaming, "value=\"10\" suit=\"d\"", "value=\"99\" suit=\"d\"",
         "a card that does not read whole (value=\"99\")"},
        {microgaming, "type=\"BigBlind\" seat=\"3\" value=\"2.00\"", "type=\"BigBlind\" seat=\"3\" value=\"2,00\"",
         "does not read whole (value=\"2,00\")"},
        {merge, "player=\"6\" amount=\"0.04\"", "player=\"6\" amount=\"0,04\"",
         "does not read whole (amount=\"0,04\")"},
    };
    std::map<std::string, Imported> controls;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.crooked);
        if (!controls.count(c.path))
            controls[c.path] = importAlone(xmlFixture(c.path));
        const Imported& control = controls[c.path];
        std::string text = vltest::readFile(xmlFixture(c.path));
        const size_t at = text.find(c.written);
        ASSERT_NE(at, std::string::npos) << c.written;
        text.replace(at, std::strlen(c.written), c.crooked);
        expectOneRefused(control, importCopy(c.path, text), c.said, c.said);
    }
}

// The reproducers: Hero's first card written "1O", "" or with the suit "x"
// was stored as no card (0) with "0 errors"; the control stores it.
TEST_F(DamagedXml, TheCrookedCardReproducersAreRefusedByName)
{
    VLTEST_REQUIRE_PG();
    REQUIRE_XML_REPRODUCERS("import-7");
    const std::string dir = xmlReproDir("import-7") + "/mg_card_text_crooked/";
    const Imported control = importAlone(dir + "x_mg_control/g.txt");
    ASSERT_EQ(control.outcome.hands, 1) << xmlOutcomeText(control.outcome);
    const struct
    {
        const char* folder;
        const char* said;
    } cases[] = {
        {"mgcard_value_1O", "a card that does not read whole (value=\"1O\") in \"<Card value="},
        {"mgcard_value_empty", "a card that does not read whole (value=\"\") in \"<Card value="},
        {"mgcard_suit_x", "a card that does not read whole (suit=\"x\") in \"<Card value="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const Imported copy = importAlone(dir + c.folder + "/g.txt");
        const std::string told = xmlOutcomeText(copy.outcome);
        EXPECT_EQ(copy.outcome.hands, 0) << told;
        EXPECT_TRUE(copy.hands.empty()) << told;
        EXPECT_EQ(copy.outcome.errors + copy.outcome.notStored, 1) << told;
        EXPECT_TRUE(std::any_of(copy.outcome.problems.begin(), copy.outcome.problems.end(),
                                [&](const std::string& p) { return p.find(c.said) != std::string::npos; }))
            << told;
    }
}
