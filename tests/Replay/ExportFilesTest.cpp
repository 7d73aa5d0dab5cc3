// Exported hand files: the site settings of a stored id, the names, the
// bytes of a file (mark, text, separators), files put in place only whole,
// and the tournament summary text read back by the generic site.
#include "FixtureHandXml.h"
#include "UseSite.h"
#include "FreshSettings.h"

#include "Foundation/Array.h"
#include "Import/HandHistoryFeeder.h"
#include "Replay/ExportFiles.h"
#include "Replay/TournamentSummaryText.h"
#include "Sites/GenericInterface.h"
#include "Sites/SiteInterface.h"
#include "Tournaments/CurrencyManager.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <string>
#include <vector>

namespace {

// A site that writes its files with a byte-order mark and its own
// separator, and marks each hand it writes.
class MarkedSite : public SiteInterface
{
public:
    int getSiteID() override { return 9700; }
    wxString getSiteAbbr() override { return "MK"; }
    wxString getSiteName() override { return "Marked"; }
    wxString getSiteDisplayName() override { return "Marked Poker"; }
    int getSiteExportEncoding() override { return 1; }
    wxString getExportHandSeparator() override { return "\n\n\n"; }
    void adjustExportHandHistory(wxString& text) override { text = "#" + text; }
    bool adjustsExportHandHistory() override { return true; }
    // It reads no files: the imports of later tests in this program pass it by.
    SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(); }
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override { return SmartPointer<HandHistoryFeeder>(); }
};

std::string bytesOf(const wxString& path)
{
    return vltest::readFile(path.utf8_string());
}

// The names in the folder, "." files included, sorted and joined by "|".
std::string listing(const wxString& folder)
{
    wxArrayString names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    std::string out;
    for (const wxString& n : names)
        out += (out.empty() ? "" : "|") + n.utf8_string();
    return out;
}

class ExportFiles : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::useStarsAndFullTilt();
        vltest::useSite(new MarkedSite);
        m_folder = wxFileName::CreateTempFileName("vl-export");
        wxRemoveFile(m_folder);
        ASSERT_TRUE(wxMkdir(m_folder));
    }
    void TearDown() override { wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE); }

    wxString m_folder;
};

} // namespace

TEST_F(ExportFiles, SiteSettingsOfAStoredId)
{
    struct Case
    {
        int id;
        const char* folder;
        int encoding;
    } cases[] = {
        {100, "PokerStars", 1},
        {105, "PokerStars", 1}, // a skin of the family
        {300, "Full Tilt", 1},
        {9700, "Marked Poker", 1},
        {0, "Generic", 0},
        {99999, "Generic", 0},
    };
    for (const Case& c : cases) {
        const SiteExportSettings settings = SiteExportSettings::forSite(c.id);
        EXPECT_EQ(c.folder, settings.folderName.utf8_string()) << c.id;
        EXPECT_EQ(c.encoding, settings.encoding) << c.id;
        EXPECT_EQ(c.id == 9700 ? "\n\n\n" : "\r\n\r\n", settings.separator.utf8_string()) << c.id;
    }
}

// The shipped currencies, whose signs the buy-ins in names are written in.
class ExportNames : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(vltest::dataDir() + "/..");
        CurrencyManager::m_inst.loadCurrencies();
    }
};

TEST_F(ExportNames, PartsBuyinsAndDates)
{
    EXPECT_EQ("a_b_c_d", exportNamePart("a*b?c/d"));
    EXPECT_EQ("..", exportNamePart(".."));
    // The stored currency's sign; none for play money or a currency that is
    // unknown, so the name adds no currency to the tournament.
    struct Buyin
    {
        double buyin, fee;
        const char* currency;
        const char* text;
    } buyins[] = {{10, 1, "USD", "$10+$1"},
                  {0.5, 0.05, "USD", "$0.50+$0.05"},
                  {5, 0.5, "USD", "$5+$0.50"},
                  {0, 0, "USD", "$0+$0"},
                  {1000, 100, "USD", "$1000+$100"},
                  {5, 0.5, "EUR", "\xE2\x82\xAC" "5+\xE2\x82\xAC" "0.50"},
                  {300, 20, "PLY", "300+20"},
                  {300, 20, "", "300+20"},
                  {0.5, 0.05, "XYZ", "0.50+0.05"}};
    for (const Buyin& b : buyins)
        EXPECT_EQ(b.text, exportBuyinText(b.buyin, b.fee, b.currency).utf8_string()) << b.text;
    EXPECT_EQ("20143007", exportDateText(wxDateTime(30, wxDateTime::Jul, 2014, 12)));
    EXPECT_EQ("20140503", exportDateText(wxDateTime(5, wxDateTime::Mar, 2014, 12)));
}

// Encoding 1: the mark, then UTF-8; encoding 0 and the generic site: UTF-8
// as is; encoding 2: Windows-1252. Separators follow every hand, an empty
// text included.
TEST_F(ExportFiles, BytesOfAFile)
{
    struct Case
    {
        int site;
        std::vector<const char*> hands;
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {9700, {"Caf\xC3\xA9", ""}, "marked.txt", "\xEF\xBB\xBF#Caf\xC3\xA9\n\n\n#\n\n\n"},
        {100, {"Caf\xC3\xA9", "Hand 2"}, "stars.txt", "\xEF\xBB\xBF" "Caf\xC3\xA9\r\n\r\nHand 2\r\n\r\n"},
        {0, {"Caf\xC3\xA9", "Seat 1: Zo\xC3\xAB"}, "generic.txt", "Caf\xC3\xA9\r\n\r\nSeat 1: Zo\xC3\xAB\r\n\r\n"},
    };
    // Each file written from texts and again from stored UTF-8 bytes (as an
    // export of stored hands writes), into a folder of its own.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "from stored bytes" : "from texts");
        const wxString folder = m_folder + (stored ? "/stored" : "/texts");
        ASSERT_TRUE(wxMkdir(folder));
        auto writeHand = [stored](ExportFile& file, const SiteExportSettings& settings, const char* hand,
                                  wxString& error) {
            return stored ? file.writeStoredHand(settings, hand, error)
                          : file.writeHand(settings, wxString::FromUTF8(hand), error);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const SiteExportSettings settings = SiteExportSettings::forSite(c.site);
            ExportFile file;
            wxString error;
            ASSERT_TRUE(file.open(folder, c.name, error)) << error;
            ASSERT_TRUE(file.writeHeader(settings, error)) << error;
            for (const char* hand : c.hands)
                ASSERT_TRUE(writeHand(file, settings, hand, error)) << error;
            EXPECT_FALSE(wxFileExists(folder + "/" + c.name)) << "not in place before it is whole";
            ASSERT_TRUE(file.finish(error)) << error;
            EXPECT_EQ(static_cast<int>(c.hands.size()), file.hands());
            EXPECT_EQ(c.bytes, bytesOf(folder + "/" + c.name));
        }
        // Encoding 2: Windows-1252, no mark.
        SiteExportSettings latin;
        latin.encoding = 2;
        ExportFile file;
        wxString error;
        ASSERT_TRUE(file.open(folder, "latin.txt", error)) << error;
        ASSERT_TRUE(file.writeHeader(latin, error)) << error;
        ASSERT_TRUE(writeHand(file, latin, "Pot \xE2\x82\xAC" "1 caf\xC3\xA9", error)) << error;
        ASSERT_TRUE(file.finish(error)) << error;
        EXPECT_EQ("Pot \x80" "1 caf\xE9\r\n\r\n", bytesOf(folder + "/latin.txt"));
        EXPECT_EQ("generic.txt|latin.txt|marked.txt|stars.txt", listing(folder)) << "no temporary file left";
    }
}

// A file of the name that was there before, and one written before in the
// same run, keep their bytes: the new file is numbered.
TEST_F(ExportFiles, NoFileIsReplaced)
{
    vltest::writeFile((m_folder + "/T#1 - $1+$0.10.txt").utf8_string(), "there before");
    wxString error;
    std::vector<wxString> paths;
    for (const char* hand : {"first", "second"}) {
        ExportFile file;
        ASSERT_TRUE(file.open(m_folder, "T#1 - $1+$0.10.txt", error)) << error;
        ASSERT_TRUE(file.writeHand(SiteExportSettings(), hand, error)) << error;
        ASSERT_TRUE(file.finish(error)) << error;
        paths.push_back(file.path());
    }
    EXPECT_EQ("there before", bytesOf(m_folder + "/T#1 - $1+$0.10.txt"));
    EXPECT_EQ(m_folder + "/T#1 - $1+$0.10 (2).txt", paths[0]);
    EXPECT_EQ(m_folder + "/T#1 - $1+$0.10 (3).txt", paths[1]);
    EXPECT_EQ("first\r\n\r\n", bytesOf(paths[0]));
    EXPECT_EQ("second\r\n\r\n", bytesOf(paths[1]));
    EXPECT_EQ("T#1 - $1+$0.10 (2).txt|T#1 - $1+$0.10 (3).txt|T#1 - $1+$0.10.txt", listing(m_folder));
}

// A file in the way of the site folder, a name the file system refuses, a
// file given up: the reason, and nothing left behind.
TEST_F(ExportFiles, FailuresLeaveNoFile)
{
    vltest::writeFile((m_folder + "/PokerStars").utf8_string(), "a file, not a folder");
    wxString siteFolder, error;
    EXPECT_FALSE(makeSiteFolder(m_folder, SiteExportSettings::forSite(100), siteFolder, error));
    EXPECT_NE(wxNOT_FOUND, error.Find("PokerStars")) << error;

    ASSERT_TRUE(makeSiteFolder(m_folder, SiteExportSettings::forSite(9700), siteFolder, error)) << error;
    EXPECT_EQ(m_folder + "/Marked Poker", siteFolder);
    ASSERT_TRUE(makeSiteFolder(m_folder, SiteExportSettings::forSite(9700), siteFolder, error)) << "exists already";

    ExportFile tooLong;
    error.clear();
    ASSERT_TRUE(tooLong.open(siteFolder, wxString('x', 300) + ".txt", error)) << error;
    ASSERT_TRUE(tooLong.writeHand(SiteExportSettings(), "Hand", error)) << error;
    EXPECT_FALSE(tooLong.finish(error));
    EXPECT_NE(wxNOT_FOUND, error.Find("Cannot write the file")) << error;

    {
        ExportFile givenUp;
        ASSERT_TRUE(givenUp.open(siteFolder, "given-up.txt", error)) << error;
        ASSERT_TRUE(givenUp.writeHand(SiteExportSettings(), "Hand", error)) << error;
    }
    EXPECT_EQ("", listing(siteFolder));

    ExportFile nowhere;
    EXPECT_FALSE(nowhere.open(m_folder + "/missing", "a.txt", error));
    EXPECT_FALSE(error.empty());
}

namespace {

TournamentSummaryRow place(const char* player, int finish, double won, int rebuys = 0, double rebuyAmount = 0,
                           int addons = 0, double addonAmount = 0, bool satellite = false)
{
    TournamentSummaryRow row;
    row.tourneyNo = "1234567";
    row.tableType = "STT";
    row.tourneyType = "Normal";
    row.started = wxDateTime(30, wxDateTime::Jul, 2014, 21, 5, 0);
    row.finished = wxDateTime(30, wxDateTime::Jul, 2014, 23, 0, 9);
    row.buyin = 1000;
    row.fee = 50;
    row.players = 3;
    row.siteId = 100;
    row.player = player;
    row.place = finish;
    row.won = won;
    row.rebuys = rebuys;
    row.rebuyAmount = rebuyAmount;
    row.addons = addons;
    row.addonAmount = addonAmount;
    row.satellite = satellite;
    return row;
}

// What the generic site reads from a summary text, in order: the buy-in,
// and each place, rebuys and add-ons with the player's name in brackets.
std::vector<std::string> readBack(const wxString& text)
{
    GenericHandHistory parser;
    std::vector<std::string> events;
    SlotContainer slots;
    struct Listener
    {
        std::vector<std::string>* events;
        void place(wxString p, int n, double won, bool sat)
        {
            events->push_back(wxString::Format("place [%s] %d %.2f %d", p, n, won, sat).utf8_string());
        }
        void rebuys(wxString p, int n, double amount, double)
        {
            events->push_back(wxString::Format("rebuys [%s] %d %.2f", p, n, amount).utf8_string());
        }
        void addons(wxString p, int n, double amount)
        {
            events->push_back(wxString::Format("addons [%s] %d %.2f", p, n, amount).utf8_string());
        }
        void buyin(double b, double f) { events->push_back(wxString::Format("buyin %.2f %.2f", b, f).utf8_string()); }
    } listener{&events};
    slots += parser.sigTnySumPlace.connect(&listener, &Listener::place);
    slots += parser.sigTnySumRebuys.connect(&listener, &Listener::rebuys);
    slots += parser.sigTnySumAddons.connect(&listener, &Listener::addons);
    slots += parser.sigTnySumBuyin.connect(&listener, &Listener::buyin);
    HandHistoryFeederMemory feeder;
    wxString error;
    EXPECT_TRUE(feeder.loadFile(text + "\r\n\r\n", true, error)) << error;
    for (int guard = 0; guard < 1000 && !feeder.isComplete(); ++guard)
        feeder.process(parser);
    return events;
}

} // namespace

TEST(TournamentSummaryText, LinesAndPlaces)
{
    Array<TournamentSummaryRow> rows;
    rows.append(place("PlayerA", 1, 1250, 2, 20));
    rows.append(place("PlayerB", 3, 0));
    rows.append(place("PlayerC", -1, 12.5, 0, 0, 1, 10, true));
    EXPECT_EQ("Vantrel 3 Tournament Summary\r\nSite: PokerStars\r\nGame: Holdem\r\nTournament #: 1234567\r\n"
              "Started: 2014/07/30 21:05:00\r\nFinished: 2014/07/30 23:00:09\r\nBuyin: $1,000.00\r\nFee: $50.00\r\n"
              "Table Type: STT\r\nTourney Type: Normal\r\nPlayers: 3\r\n\r\n"
              "Place: 1, Player: PlayerA, Won: $1,250.00,  Rebuys: 2, Rebuys Amt: $20.00,\r\n"
              "Place: 3, Player: PlayerB, Won: $0.00,\r\n"
              "Place: 0, Player: PlayerC, Won: $12.50,  Addons: 1, Addons Amt: $10.00,  Satellite: true,\r\n",
              tournamentSummaryText(rows, "PokerStars", "Holdem", "$").utf8_string());
    EXPECT_EQ("", tournamentSummaryText(Array<TournamentSummaryRow>(), "PokerStars", "Holdem", "$"));
    const wxString omaha = tournamentSummaryQuery("Omaha", 42);
    EXPECT_EQ(wxNOT_FOUND, omaha.Find("holdem"));
    EXPECT_NE(wxNOT_FOUND, omaha.Find("FROM tourney_omaha_summary, tourney_omaha_results, tourney_table_type, "
                                      "lookup_tourney_type, player WHERE"));
    EXPECT_TRUE(omaha.EndsWith("AND tourney_omaha_summary.id_tourney=42 ORDER BY tourney_omaha_summary.id_tourney, "
                               "tourney_omaha_results.val_finish;"))
        << omaha;
}

// The generic site reads the text back: places, amounts, rebuys, add-ons,
// the satellite seat and the buy-in, whatever sign the amounts carry (that
// of the tournament's currency, none when it is unknown, one the foundation
// does not know).
TEST_F(ExportFiles, SummaryReadBackByTheGenericSite)
{
    Array<TournamentSummaryRow> rows;
    rows.append(place("PlayerA", 1, 1250, 2, 20));
    rows.append(place("PlayerC", 2, 12.5, 0, 0, 1, 10, true));
    rows.append(place("PlayerD", 3, -0.5));
    const std::vector<std::string> expected = {"buyin 1000.00 50.00",        "place [PlayerA] 1 1250.00 0",
                                               "rebuys [PlayerA] 2 20.00",   "place [PlayerC] 2 12.50 1",
                                               "addons [PlayerC] 1 10.00",   "place [PlayerD] 3 -0.50 0"};
    for (const char* sign : {"$", "\xE2\x82\xAC", "\xC2\xA3", "kr", "C$", "", "z\xC5\x82"}) {
        const wxString text = tournamentSummaryText(rows, "PokerStars", "Holdem", wxString::FromUTF8(sign));
        EXPECT_NE(wxNOT_FOUND, text.Find("Buyin: " + wxString::FromUTF8(sign) + "1,000.00\r\n")) << text;
        EXPECT_EQ(expected, readBack(text)) << sign;
    }
}

// Every name comes back whole, those that hold the fields' ", ", quotes or
// the fields' labels among them; the lines of older files, whose names were
// never quoted, still read.
TEST(TournamentSummaryNames, ReadBackWhole)
{
    const char* const names[] = {"abiens, abi!", "a king, an ace [2]", "\"quoted\"", "say \"hi\", then go",
                                 "Won: $9.00, Satellite: true", " blank", "\"", "comma,", "plain"};
    Array<TournamentSummaryRow> rows;
    for (const char* name : names)
        rows.append(place(name, rows.getSize() + 1, 1.5, 1, 2, 0, 0, false));
    wxString text = tournamentSummaryText(rows, "PokerStars", "Holdem", "$");
    // Written by an older version.
    text += "Place: 20, Player: older, Won: $3.00,  Rebuys: 1, Rebuys Amt: $4.00,\r\n";

    std::vector<std::string> expected = {"buyin 1000.00 50.00"};
    int n = 0;
    for (const char* name : names) {
        ++n;
        expected.push_back(std::string("place [") + name + "] " + std::to_string(n) + " 1.50 0");
        expected.push_back(std::string("rebuys [") + name + "] 1 2.00");
    }
    expected.push_back("place [older] 20 3.00 0");
    expected.push_back("rebuys [older] 1 4.00");
    EXPECT_EQ(expected, readBack(text)) << text;
}
