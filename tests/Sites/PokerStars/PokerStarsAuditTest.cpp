/*
 * Checks how the PokerStars parser turns the rows of an account audit, a CSV file, into tournament
 * summaries. A recorder connects to the parser's signals and keeps one line of text for an event,
 * and feedAudit hands over the rows the way the text feeder would. The parser remembers
 * registrations, rebuys and add-ons while it reads, so a summary may come at a finish row or not
 * until the end of the file. The later tests call the column, row-kind and currency helpers
 * directly; they need the head line fed first where they depend on it.
 */
#include "TestSupport.h"

#include "Sites/PokerStars/PokerStarsHandHistory.h"

#include <vector>

namespace {

// The tournament-summary events of an audit, one text each, in order.
struct AuditRecorder
{
    // Connects before any line is fed, so nothing is missed. The recorder is declared after the
    // parser in the tests and is thus destroyed first, while the signals it is connected to still
    // exist.
    explicit AuditRecorder(HandHistory& parser)
    {
        slots += parser.sigLine.connect(this, &AuditRecorder::line);
        slots += parser.sigError.connect(this, &AuditRecorder::error);
        slots += parser.sigTnySumBegin.connect(this, &AuditRecorder::begin);
        slots += parser.sigTnySumWhen.connect(this, &AuditRecorder::when);
        slots += parser.sigTnySumBuyin.connect(this, &AuditRecorder::buyin);
        slots += parser.sigTnySumPlace.connect(this, &AuditRecorder::place);
        slots += parser.sigTnySumRebuys.connect(this, &AuditRecorder::rebuys);
        slots += parser.sigTnySumAddons.connect(this, &AuditRecorder::addons);
        slots += parser.sigTnySumPlayerCount.connect(this, &AuditRecorder::players);
        slots += parser.sigTnySumTableTypeInfo.connect(this, &AuditRecorder::tableType);
        slots += parser.sigTnySumEnd.connect(this, &AuditRecorder::end);
    }
    void line(wxString text) { events.push_back("line " + text); }
    void error(wxString text) { events.push_back("error " + text); }
    void begin(wxString no, bool, bool) { events.push_back("begin " + no); }
    // Keeps the start time alone; the second time of the signal is not recorded and so not tested.
    void when(wxDateTime start, wxDateTime) { events.push_back("when " + start.FormatISOCombined(' ')); }
    void buyin(double b, double f) { events.push_back(wxString::Format("buyin %.2f %.2f", b, f)); }
    // Place 0 stands in the expected texts where an audit row tells the money won but not the
    // finishing position.
    void place(wxString p, int place, double won, bool seat)
    {
        events.push_back(wxString::Format("place %s %d %.2f %s", p, place, won, seat ? "seat" : "-"));
    }
    void rebuys(wxString p, int n, double amount, double)
    {
        events.push_back(wxString::Format("rebuys %s %d %.2f", p, n, amount));
    }
    void addons(wxString p, int n, double amount) { events.push_back(wxString::Format("addons %s %d %.2f", p, n, amount)); }
    void players(int n) { events.push_back(wxString::Format("players %d", n)); }
    void tableType(int tables, int seats, const wxString& speed, const wxString& tags)
    {
        events.push_back(wxString::Format("type %d %d %s %s", tables, seats, speed, tags));
    }
    void end() { events.push_back("end"); }

    // The events whose text starts with one of the prefixes.
    std::vector<wxString> only(std::initializer_list<const char*> prefixes) const
    {
        // An event is added once per matching prefix, so overlapping prefixes would list it twice.
        // Those used here do not overlap: "players" does not begin with "place".
        std::vector<wxString> out;
        for (const wxString& e : events)
            for (const char* p : prefixes)
                if (e.StartsWith(p))
                    out.push_back(e);
        return out;
    }

    std::vector<wxString> events;
    SlotContainer slots;
};

// The name in quotes is the account's player; it comes back in the place, rebuy and add-on events,
// as the rows themselves name nobody.
const char* const s_head = "Playing History Audit 'Hero Name' from 2011/01/01 12:00 AM to 2011/12/31 11:59 PM";
const char* const s_columns = "Date/Time,Action,Tournament,Game,Currency,Amount,T Money,W Money,Balance,Note";

// Feeds the lines as the text feeder does: lines the parser queues come
// next, and the file ends with empty lines.
void feedAudit(PokerStarsHandHistory& parser, std::vector<wxString> lines)
{
    // supportsHistory sees the whole text before the first line is fed, as it decides whether the
    // parser takes the file. The assertion leaves just this helper when it fails; the calling test
    // goes on.
    wxString head;
    for (const wxString& l : lines)
        head += l + "\n";
    bool flag = true;
    ASSERT_TRUE(parser.supportsHistory("audit.csv", head, flag));
    // Empty lines mark the end of the file. Summaries that waited for a finish row, or for more
    // rebuys, are reported then.
    lines.push_back("");
    lines.push_back("");
    for (const wxString& l : lines) {
        parser.nextLine(l);
        // Lines the parser has queued go before the next input line, otherwise rows would be read
        // out of order. The guard stops a parser that keeps queuing.
        for (int guard = 0; parser.hasLine() && guard < 1000; ++guard) {
            const wxString queued = parser.popLine();
            // A queued "\n" stands for an empty line, which nextLine takes as an empty string.
            parser.nextLine(queued == "\n" ? wxString() : queued);
        }
    }
}

TEST(PokerStarsAudit, TournamentsOfAnAccount)
{
    PokerStarsHandHistory parser;
    AuditRecorder rec(parser);
    feedAudit(parser, {
        s_head,
        s_columns,
        // Registered and finished: reported at the finish row.
        "2011/07/05 8:00 PM,Tourn Register,500000001 6-Max Knockout Turbo,NL Hold'em,USD,-11.00,0.00,0.00,89.00,Buy-In: $10/$1 USD",
        "2011/07/05 9:30 PM,Tourn Finished,500000001 6-Max Knockout Turbo,NL Hold'em,USD,45.50,0.00,0.00,134.50,x",
        // Registered and unregistered: never reported.
        "2011/07/06 8:00 PM,Tourn Register,500000002 Sunday Special,NL Hold'em,USD,-5.00,0.00,0.00,129.50,x",
        "2011/07/06 8:10 PM,Tourn Unregister,500000002 Sunday Special,NL Hold'em,USD,5.00,0.00,0.00,134.50,x",
        // Registered, player points won, never finished: reported at the end with the points' money.
        "2011/01/10 6:00 PM,Tourn Register,500000003 Freeroll - 45 players,PL Omaha,USD,0.00,0.00,0.00,134.50,x",
        "2011/01/10 9:00 PM,Tourn Fpp Reward,500000003 Freeroll - 45 players,PL Omaha,USD,2.00,0.00,0.00,136.50,x",
        // Two rebuys and an add-on of one tournament: one summary at the end.
        "2011/07/07 8:00 PM,Tourn Rebuy,500000004 $10 +R Special,NL Hold'em,USD,10.00,0.00,0.00,126.50,Buy-In: $10/$0 USD",
        "2011/07/07 8:20 PM,Tourn Rebuy,500000004 $10 +R Special,NL Hold'em,USD,10.00,0.00,0.00,116.50,Buy-In: $10/$0 USD",
        "2011/07/07 9:00 PM,Tourn Addon,500000004 $10 +R Special,NL Hold'em,USD,10.00,0.00,0.00,106.50,Buy-In: $10/$0 USD",
    });

    // Times move from US Eastern to UTC: 9:30 PM in July becomes 01:30 (four hours), 9:00 PM in
    // January becomes 02:00 (five hours). Types come from the tournament name: "6-Max Knockout
    // Turbo" gives 6 seats, T and B, and 45 players at 9 seats make 5 tables. The two rebuys of
    // 10.00 add up to 20.00.
    const std::vector<wxString> expected = {
        // 500000001 at its finish row
        "begin 500000001", "buyin 0.00 0.00", "when 2011-07-06 01:30:00", "place Hero Name 0 45.50 -",
        "type 0 6 T B", "end",
        // 500000003: the player-point row reports at once, without an end...
        "begin 500000003", "buyin 0.00 0.00", "when 2011-01-11 02:00:00", "place Hero Name 0 2.00 -",
        "players 45", "type 5 9 N ",
        // ...and the registration at the end of the file carries that result.
        "begin 500000003", "buyin 0.00 0.00", "when 2011-01-10 23:00:00", "place Hero Name 0 2.00 -",
        "players 45", "type 5 9 N ", "end",
        // 500000004: rebuys, then the add-on of the same tournament.
        // (no place: the audit has no result for it)
        "begin 500000004", "buyin 0.00 0.00", "type 0 9 N R",
        "rebuys Hero Name 2 20.00", "addons Hero Name 1 10.00", "end",
    };
    // The "error" prefix makes an unexpected parser error fail the comparison.
    EXPECT_EQ(expected, rec.only({"begin", "when", "buyin", "place", "rebuys", "addons", "players", "type", "end", "error"}));
    // Audit lines are not hand text.
    EXPECT_TRUE(rec.only({"line"}).empty());
}

// The finish row leaves the game empty, which must not keep it from being reported once the
// registration has supplied it.
TEST(PokerStarsAudit, FinishRowTakesEmptyFieldsFromItsRegistration)
{
    PokerStarsHandHistory parser;
    AuditRecorder rec(parser);
    feedAudit(parser, {
        s_head,
        s_columns,
        "2011/02/01 8:00 PM,Tournament Registration,600000001 Hyper-Turbo 2-max,NL Hold'em,USD,-3.00,0.00,0.00,10.00,x",
        "2011/02/01 8:30 PM,Tourn Finished Regular,600000001 Hyper-Turbo 2-max,,USD,6.00,0.00,0.00,16.00,x",
        // A finish without a registration is left alone.
        "2011/02/02 8:30 PM,Tourn Finished,600000009 Lost,NL Hold'em,USD,6.00,0.00,0.00,16.00,x",
    });
    // The name contains "Turbo" too, but Hyper-Turbo wins and gives H, not T; "2-max" gives the 2
    // seats. 600000009 must not appear at all.
    EXPECT_EQ((std::vector<wxString>{"begin 600000001", "place Hero Name 0 6.00 -", "type 0 2 H ", "end"}),
              rec.only({"begin", "place", "type", "end"}));
}

TEST(PokerStarsAudit, SatelliteSeat)
{
    PokerStarsHandHistory parser;
    AuditRecorder rec(parser);
    feedAudit(parser, {
        s_head,
        s_columns,
        "2011/03/01 8:00 PM,Satellite Winner,700000002 Target,NL Hold'em,USD,0.00,0.00,0.00,10.00,Buy-In: $100/$9 USD",
        "2011/03/01 8:05 PM,Satellite Won,700000001 Sat: to 700000002,NL Hold'em,USD,0.00,0.00,0.00,10.00,x",
    });
    // Both rows have an amount of zero. The prize is the price of the target tournament, $100 + $9
    // = 109.00, found through the number 700000002 in the satellite's description, and it is
    // marked as a seat instead of cash.
    EXPECT_EQ((std::vector<wxString>{"begin 700000001", "place Hero Name 0 109.00 seat", "type 0 9 N s"}),
              rec.only({"begin", "place", "type", "end"}));
}

TEST(PokerStarsAudit, MoneyColumns)
{
    PokerStarsHandHistory parser;
    AuditRecorder rec(parser);
    bool flag = true;
    ASSERT_TRUE(parser.supportsHistory("audit.csv", s_head, flag));
    // This line only introduces the audit; the columns become known with the header row, which is
    // held back here to provoke the error.
    parser.nextLine(s_head);
    // Before a header row names the amount, money is an error.
    EXPECT_EQ(0.0, parser.auditGetMoney("a,b,1.00"));
    EXPECT_EQ((std::vector<wxString>{"error Audit file error. Amount not found."}), rec.only({"error"}));

    // Columns found independently of their order.
    parser.nextLine("Date/Time,Action,W Money,T Money,Amount,Balance");
    // The result is the sum of the W Money, T Money and Amount columns, so the first row gives 1 +
    // 2 + 3 = 6 and the balance of 9 stays out.
    struct Case { const char* row; double money; } cases[] = {
        {"d,a,1.00,2.00,3.00,9", 6.0},
        {"d,a,0,0,\"1,234.50\",9", 1234.5},   // a quoted thousands separator
        {"d,a,0.5,x", 0.5},                   // short row: missing fields count 0
        {"d,a,0,0,4.995,9", 4.9951},          // a sum just short of a whole number is nudged
    };
    // The tolerance has to be far below the nudge of 0.0001, or 4.995 would pass for 4.9951.
    for (const Case& c : cases)
        EXPECT_NEAR(c.money, parser.auditGetMoney(c.row), 1e-9) << c.row;
}

TEST(PokerStarsAudit, RowKindsAndFields)
{
    PokerStarsHandHistory parser;
    bool flag = true;
    ASSERT_TRUE(parser.supportsHistory("audit.csv", s_head, flag));
    parser.nextLine(s_head);

    // The number is the position where the row kind starts, 2 after "d,", or -1 when the row is of
    // another kind. Several spellings count as one kind. "Tourn Finished Regular" is not found
    // under "Tourn Finished,", yet the finish-row test above shows such a row still being
    // reported.
    struct Case { const char* row; const char* kind; int at; } cases[] = {
        {"d,Tourn Register,1", "Tourn Register,", 2},
        {"d,Tournament Register,1", "Tourn Register,", 2},
        {"d,Tournament Registration,1", "Tourn Register,", 2},
        {"d,FPP earned (Tournament),1", "Tourn Fpp Reward,", 2},
        {"d,Tournament Won,1", "Tourn Finished,", 2},
        {"d,Tourn Finished Regular,1", "Tourn Finished,", -1},
        {"d,Satellite Won,1", "Satellite Won,", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.at, parser.auditFind(c.row, c.kind)) << c.row;

    wxString number, description;
    // The number ends at the first space and the description at the next comma. The space between
    // them stays at the front of the description.
    parser.auditGetTNumDesc("d,Tournament Registration,123456 Sunday Million,NL", "Tourn Register,", number, description);
    EXPECT_EQ("123456", number);
    EXPECT_EQ(" Sunday Million", description);

    wxString code = "-", symbol = "-";
    // With a currency it does not take, the call returns false and leaves the caller's values
    // alone, hence the "-" set beforehand.
    EXPECT_FALSE(parser.auditGetCurrency("d,a,GBP,1", code, symbol));
    EXPECT_EQ("-", code);
    EXPECT_TRUE(parser.auditGetCurrency("d,a,EUR,1", code, symbol));
    EXPECT_EQ("EUR", code);
    EXPECT_EQ(wxString(wxUniChar(0x20AC)), symbol);
}

// The words of the audit's head line are in the title, but a page saved as HTML has no rows to
// split at commas and must be turned down before any line is fed.
TEST(PokerStarsAudit, SavedPageIsRefused)
{
    PokerStarsHandHistory parser;
    bool flag = true;
    EXPECT_FALSE(parser.supportsHistory("audit.html", "<html><title>Playing History Audit</title>", flag));
}

} // namespace
