// What each proxy call puts on the HUD channel, byte for byte as the stand-in
// HUD received it, hostile texts included; and the state the proxies keep.
#include "HudLinkFixture.h"

#include "Hud/HudIpcLine.h"
#include "Hud/TableItem.h"
#include "Hud/WindowUpdater.h"

#include <functional>

using hudtest::LinkTest;

namespace {

// Expected lines take the number from the proxy itself, so they hold whatever number it was given.
std::string id(const SmartPointer<TableItem>& item) { return std::to_string(item->getIpcID()); }

// Decodes the literal as UTF-8 explicitly, so names such as "Héro" do not depend on the locale of
// the machine running the test.
wxString u8(const char* text) { return wxString::FromUTF8(text); }

Array<wxString> texts(std::initializer_list<const char*> values)
{
    Array<wxString> result;
    for (const char* v : values)
        result.append(u8(v));
    return result;
}

// Cards that are left out stay empty strings. Hold'em players pass two cards, Omaha players four,
// and a player without cards passes none.
HandHistoryDatabase::player_info player(int seat, const char* name, double won, const char* c1 = "",
                                        const char* c2 = "", const char* c3 = "", const char* c4 = "")
{
    HandHistoryDatabase::player_info p;
    p.seat = seat;
    p.name = u8(name);
    p.won = won;
    p.card1 = c1;
    p.card2 = c2;
    p.card3 = c3;
    p.card4 = c4;
    return p;
}

// Holds the proxies a test makes until TearDown. Destroying a proxy sends a delete line, so one
// that died at the end of its case would put an unexpected line among those of the next case.
class ProxyLines : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // Two names contain "Cash", one "Tournament" and one neither, so the overlay cases can
        // tell a list filtered by kind from the full list.
        for (const char* name : {"Cash - Default", "Cash - Tight", "Tournament - Default", "Zeta"})
            m_profiles.profiles.append(name);
        // The link has to run before a test makes its first proxy, because the constructors
        // already send their "new" line.
        start();
    }

    void TearDown() override
    {
        // The proxies are released while the link still exists, since their destructors send
        // through it. The base class then takes the link down.
        m_items.clear();
        m_tables.clear();
        LinkTest::TearDown();
    }

    // Takes ownership of the raw pointer. The caller gets a second reference, and the one in
    // m_items keeps the item alive after the caller's is gone.
    SmartPointer<TableItem> keep(TableItem* item)
    {
        m_items.push_back(SmartPointer<TableItem>(item));
        return m_items.back();
    }
    // The overlay belongs to m_tables from here on. The returned pointer is good until TearDown
    // and must not be deleted by the caller.
    WindowUpdater* keepTable(WindowUpdater* table)
    {
        m_tables.emplace_back(table);
        return table;
    }

    std::vector<SmartPointer<TableItem>> m_items;
    std::vector<std::unique_ptr<WindowUpdater>> m_tables;
};

} // namespace

// Works in three stages: every case makes its calls and returns the lines it expects, a marker
// line closes the stream, and then the received lines are cut up in the same order and compared.
// The expected texts need the proxies' numbers, which is why they are built inside the cases.
TEST_F(ProxyLines, EachCallSendsItsExactLines)
{
    LayoutManager::font_info font;
    font.m_pointSize = 9;
    font.m_family = 74;
    font.m_faceName = "Lucida\tGrande";
    font.m_weight = 92;
    font.m_underline = true;
    Array<TableItemText::cond_fmt> rules;
    // A rule is written as its three values followed by "|", the first two with six decimals. This
    // one becomes "0.000000,10.000000,255|".
    rules.append({0, 10, 255});
    rules.append({15, 100, 65280});

    HandHistoryDatabase::hand_info holdem;
    holdem.hand_no = "123456789";
    holdem.game = "Holdem";
    holdem.flop1 = "As";
    holdem.flop2 = "Kh";
    holdem.flop3 = "2c";
    holdem.hand_xml = "<hand id=\"1\"/>";
    // The players are added in the seat order 3, 1, 2, 4, so the expected order 1, 3, 4 shows that
    // the winners are sorted. Seat 2 won nothing and must be missing from the line.
    holdem.players.append(player(3, "Héro", 12.5, "Ah", "Kd"));
    holdem.players.append(player(1, "Bob\t\"B\"", 1234.25, "Qs", "Qh"));
    holdem.players.append(player(2, "Loser", 0, "7c", "2d"));
    holdem.players.append(player(4, "Mucked", 3, ""));
    holdem.players.access(0).hero = true;

    HandHistoryDatabase::hand_info omaha;
    omaha.hand_no = "77";
    omaha.game = "Omaha";
    // A board made of a blank and unset cards must come out as an empty field, not as a blank.
    omaha.flop1 = " ";
    omaha.hand_xml = "<o/>";
    omaha.players.append(player(2, "Hero", 5, "Ah", "Kd", "Qc", "Js"));
    omaha.players.access(0).hero = true;
    omaha.players.append(player(5, "Vill", 0, "2c", "3c", "4c", "5c"));

    struct Case
    {
        const char* what;
        // Makes the calls; returns the lines they must produce.
        std::function<std::vector<std::string>()> run;
    };
    // The position of a case in this list matters, because the received lines are matched as one
    // stream. A new case may stand anywhere as long as it returns its lines in the order they are
    // sent.
    std::vector<Case> cases = {
        {"statistic text with hostile name, prefix and font",
         [&] {
             // Carries TAB, CR LF and quotes in the texts. TAB and CR each become a blank, while
             // LF is kept, as a lone LF does not end a line for the receiver. Quotes are not
             // escaped, so the prefix '12' appears as ''12''.
             SmartPointer<TableItem> t = keep(new TableItemText(
                 u8("VPIP'\t\"é"), "'12'", 255, 65280, true, font, wxPoint(10, -20), "x\r\nVL3H:Close\ttrue", "%",
                 1, 512, rules));
             // The font field reads size, family, face, a value left at its default of 90, weight
             // and underline. The TAB in the face name is replaced as well.
             return std::vector<std::string>{
                 "VL3H:TableItem\t" + id(t) +
                 "\tnew\tTableItemText\t'VPIP' \"é'\t''12''\t255\t65280\t1\t'9,74,Lucida Grande,90,92,true'\t"
                 "'10,-20'\t'x \nVL3H:Close true'\t'%'\t1\t512\t"
                 "'0.000000,10.000000,255|15.000000,100.000000,65280|'"};
         }},
        {"statistic text without rules, then its text",
         [&] {
             // With no rules the last field is an empty pair of quotes, and a default font is
             // written as '8,70,,90,90,false'.
             SmartPointer<TableItem> t = keep(new TableItemText("AF", "", 0, 16777215, false,
                                                                LayoutManager::font_info(), wxPoint(0, 0), "", "",
                                                                -1, 0, Array<TableItemText::cond_fmt>()));
             static_cast<TableItemText*>(t.get())->setText("24.5%\t", "0.245");
             // The proxy keeps the text as it was given, TAB included. The replacement by a blank
             // affects just what is sent.
             EXPECT_EQ("24.5%\t", static_cast<TableItemText*>(t.get())->getText());
             return std::vector<std::string>{
                 "VL3H:TableItem\t" + id(t) +
                     "\tnew\tTableItemText\t'AF'\t''\t0\t16777215\t0\t'8,70,,90,90,false'\t'0,0'\t''\t''\t-1\t0\t''",
                 "VL3H:TableItemText\t" + id(t) + "\tsetText\t'24.5% '\t'0.245'"};
         }},
        {"cards: new, the same point, then cards",
         [&] {
             // A setPosition line with the constructor's point is expected although the test does
             // not call setPosition. Each card is followed by a comma, so no cards give an empty
             // field and two give "Ah,K d,". The amount has six decimals.
             SmartPointer<TableItem> c = keep(new TableItemCards(wxPoint(5, 6), true));
             TableItemCards* cards = static_cast<TableItemCards*>(c.get());
             cards->setCards(Array<wxString>(), 0);
             cards->setCards(texts({"Ah", "K\td"}), -12.5);
             EXPECT_EQ("Cards", c->getName());
             EXPECT_EQ(wxPoint(5, 6), c->getPosition());
             return std::vector<std::string>{"VL3H:TableItem\t" + id(c) + "\tnew\tTableItemCards\t5,6\ttrue",
                                             "VL3H:TableItem\t" + id(c) + "\tsetPosition\t5,6",
                                             "VL3H:TableItemCards\t" + id(c) + "\tsetCards\t\t0.000000",
                                             "VL3H:TableItemCards\t" + id(c) + "\tsetCards\tAh,K d,\t-12.500000"};
         }},
        {"group, line break and line",
         [&] {
             // The members are made before the group, because the group's line refers to them by
             // number, each followed by a comma. The flag is written as the quoted word 'false'
             // here, while the statistic text above writes its flags as 1 or 0.
             SmartPointer<TableItem> nl = keep(new TableItemGroupNL);
             SmartPointer<TableItem> line = keep(new TableItemHorzLine(255, 16777215));
             Array<SmartPointer<TableItem>> members;
             members.append(nl);
             members.append(line);
             SmartPointer<TableItem> g = keep(new TableItemGroup(u8("Main\tgroup"), 2, 3, false, 0x00FF00, members));
             // getName() of the line item returns "VertLine", although its class and its line on
             // the channel say HorzLine. The group's name keeps its TAB in the proxy.
             EXPECT_EQ("VertLine", line->getName());
             EXPECT_EQ("NewLine", nl->getName());
             EXPECT_EQ(u8("Main\tgroup"), g->getName());
             return std::vector<std::string>{
                 "VL3H:TableItem\t" + id(nl) + "\tnew\tTableItemGroupNL",
                 "VL3H:TableItem\t" + id(line) + "\tnew\tTableItemHorzLine\t255\t16777215",
                 "VL3H:TableItem\t" + id(g) + "\tnew\tTableItemGroup\t'Main group'\t2\t3\t'false'\t65280\t'" +
                     id(nl) + "," + id(line) + ",'"};
         }},
        {"notes: none, two, a hostile player",
         [&] {
             SmartPointer<TableItem> n = keep(new TableItemNoteEditor);
             TableItemNoteEditor* notes = static_cast<TableItemNoteEditor*>(n.get());
             // An empty list is sent as ".-". Otherwise each note is the Base64 of its UTF-8 bytes
             // followed by ";", so "hello" becomes "aGVsbG8=;". Base64 contains no TAB, CR or LF,
             // but the player's name is sent as text and has its CR replaced.
             notes->setNotes("db", 100, u8("Zoë\r\nVL3H:Close"), Array<wxString>());
             notes->setNotes("db", 100, "Al", texts({"hello", "Zoë"}));
             return std::vector<std::string>{
                 "VL3H:TableItem\t" + id(n) + "\tnew\tTableItemNoteEditor",
                 "VL3H:TableItemNoteEditor\t" + id(n) + "\tsetNotes\tZoë \nVL3H:Close\t.-",
                 "VL3H:TableItemNoteEditor\t" + id(n) + "\tsetNotes\tAl\taGVsbG8=;Wm/Dqw==;"};
         }},
        {"tool tips: colour tags, symbols, an unclosed tag, TAB and LF",
         [&] {
             SmartPointer<TableItem> t = keep(new TableItemGroupNL);
             // Colour tags are cut out before sending, while the other two tags go out as they
             // are. getToolTip() goes further: it turns {SYM:infinite} into "infinite" and drops
             // {IGNORE}, which gives "abinfinite".
             t->setToolTip("a{CLR:255,0,0}b{SYM:infinite}{IGNORE}");
             EXPECT_EQ("abinfinite", t->getToolTip(wxPoint(1, 1)));
             // A colour tag without its closing brace takes the rest of the text with it, leaving
             // "x".
             t->setToolTip("x{CLR:12,3");
             EXPECT_EQ("x", t->getToolTip(wxPoint()));
             t->setToolTip("'VPIP'\nline\tz");
             return std::vector<std::string>{"VL3H:TableItem\t" + id(t) + "\tnew\tTableItemGroupNL",
                                             "VL3H:TableItem\t" + id(t) + "\tsetToolTip\tab{SYM:infinite}{IGNORE}",
                                             "VL3H:TableItem\t" + id(t) + "\tsetToolTip\tx",
                                             "VL3H:TableItem\t" + id(t) + "\tsetToolTip\t'VPIP'\nline z"};
         }},
        {"item setters and popups",
         [&] {
             // The three "new" lines come first because the items are made before the first setter
             // runs. A single popup is sent as a bare number, a group as numbers that each end in
             // a comma.
             SmartPointer<TableItem> t = keep(new TableItemGroupNL);
             SmartPointer<TableItem> p1 = keep(new TableItemGroupNL);
             SmartPointer<TableItem> p2 = keep(new TableItemGroupNL);
             t->setPosition(wxPoint(-3, 4));
             t->setTranslucency(35);
             t->addPopup(p1);
             Array<SmartPointer<TableItem>> group;
             group.append(p1);
             group.append(p2);
             t->addPopupGroup(group);
             t->setPopupIndex(1);
             t->calculate();
             std::string n = id(t);
             return std::vector<std::string>{
                 "VL3H:TableItem\t" + n + "\tnew\tTableItemGroupNL",
                 "VL3H:TableItem\t" + id(p1) + "\tnew\tTableItemGroupNL",
                 "VL3H:TableItem\t" + id(p2) + "\tnew\tTableItemGroupNL",
                 "VL3H:TableItem\t" + n + "\tsetPosition\t-3,4",
                 "VL3H:TableItem\t" + n + "\tsetTranslucency\t35",
                 "VL3H:TableItem\t" + n + "\taddPopup\t" + id(p1),
                 "VL3H:TableItem\t" + n + "\taddPopupGroup\t" + id(p1) + "," + id(p2) + ",",
                 "VL3H:TableItem\t" + n + "\tsetPopupIndex\t1",
                 "VL3H:TableItem\t" + n + "\tcalculate"};
         }},
        {"overlay of a cash table: its kind's profiles, the reference area twice",
         [&] {
             // The empty reference area is replaced by the window's own area, so 1,2,800,600
             // appears twice. The argument 100 does not occur in the line, and 0x08 and 0x26 are
             // written in decimal as 8 and 38.
             WindowUpdater* w = keepTable(new WindowUpdater(4242, u8("NL Hold'em $0.50/$1 - Cash\tTable"),
                                                            "Cash - Default", wxRect(1, 2, 800, 600),
                                                            wxRect(0, 0, 0, 0), 0x08, 100, 0x26));
             return std::vector<std::string>{"VL3H:WindowUpdater\t" + std::to_string(w->getIpcID()) +
                                             "\tnew\t4242\tNL Hold'em $0.50/$1 - Cash Table\tCash - Default\t"
                                             "Cash - Default|Cash - Tight|\t1,2,800,600\t1,2,800,600\t8\t38"};
         }},
        {"overlay: the profile's kind wins over the description; neither lists all",
         [&] {
             // The title says cash but the profile says tournament, and the list follows the
             // profile. The reference area is not empty here and is sent unchanged. The second
             // overlay names neither kind, so it gets the four profiles, Zeta included.
             WindowUpdater* t = keepTable(new WindowUpdater(1, "Cash game", "Tournament - Default",
                                                            wxRect(0, 0, 10, 10), wxRect(5, 5, 20, 20), 0, 1, 0));
             WindowUpdater* u =
                 keepTable(new WindowUpdater(2, "Home game", "Mine", wxRect(0, 0, 10, 10), wxRect(), 255, 1, 0));
             return std::vector<std::string>{
                 "VL3H:WindowUpdater\t" + std::to_string(t->getIpcID()) +
                     "\tnew\t1\tCash game\tTournament - Default\tTournament - Default|\t0,0,10,10\t5,5,20,20\t0\t0",
                 "VL3H:WindowUpdater\t" + std::to_string(u->getIpcID()) +
                     "\tnew\t2\tHome game\tMine\tCash - Default|Cash - Tight|Tournament - Default|Zeta|\t"
                     "0,0,10,10\t0,0,10,10\t255\t0"};
         }},
        {"overlay commands",
         [&] {
             WindowUpdater* w = keepTable(
                 new WindowUpdater(9, "Cash", "Cash - Tight", wxRect(0, 0, 1, 1), wxRect(), 0, 100, 0));
             SmartPointer<TableItem> item = keep(new TableItemGroupNL);
             w->setProfile("Cash\t- X");
             w->addTableItem(item, 30);
             w->showTableItem(item);
             // The proxy's own flag changes with the call itself; deliver() has not run yet at
             // this point.
             EXPECT_TRUE(item->isShown());
             w->hideTableItem(item);
             EXPECT_FALSE(item->isShown());
             w->removeAllTableItems();
             w->refresh();
             w->setMenuItemPos(wxPoint(7, 8));
             EXPECT_EQ(wxPoint(7, 8), w->getMenuItemPos());
             // stop() sends its own line and does not stand for the delete line, which follows
             // when the overlay is destroyed in TearDown.
             w->stop();
             std::string k = "VL3H:WindowUpdater\t" + std::to_string(w->getIpcID()) + "\t";
             return std::vector<std::string>{k + "new\t9\tCash\tCash - Tight\tCash - Default|Cash - Tight|\t"
                                                 "0,0,1,1\t0,0,1,1\t0\t0",
                                             "VL3H:TableItem\t" + id(item) + "\tnew\tTableItemGroupNL",
                                             k + "setProfile\tCash - X",
                                             k + "addTableItem\t" + id(item) + "\t30",
                                             k + "showTableItem\t" + id(item),
                                             k + "hideTableItem\t" + id(item),
                                             k + "removeAllTableItems",
                                             k + "refresh",
                                             k + "setMenuItemPos\t7,8",
                                             k + "stop"};
         }},
        {"hands for the menu: winners in seat order, hero cards, Omaha, no XML",
         [&] {
             WindowUpdater* w =
                 keepTable(new WindowUpdater(3, "Cash", "Cash - Default", wxRect(0, 0, 1, 1), wxRect(), 0, 1, 0));
             // Winners are written as name, amount and cards. Bob's cards are shown, the hero's
             // are left out because they have a field of their own, and Mucked has none to show.
             // Amounts get a thousands separator and two decimals, so 1234.25 becomes $1,234.25.
             w->hand(holdem);
             w->hand(omaha);
             // A hand without XML is ignored as a whole: it sends no line, and getGame() still
             // answers "Omaha" afterwards, not "Razz".
             HandHistoryDatabase::hand_info empty = holdem;
             empty.hand_xml = "";
             empty.game = "Razz";
             w->hand(empty);
             EXPECT_EQ("Omaha", w->getGame());
             std::string k = "VL3H:WindowUpdater\t" + std::to_string(w->getIpcID()) + "\t";
             return std::vector<std::string>{
                 k + "new\t3\tCash\tCash - Default\tCash - Default|Cash - Tight|\t0,0,1,1\t0,0,1,1\t0\t0",
                 k + "hand\t123456789\tAs Kh 2c\tAh Kd\t\"Bob \"B\"\":$1,234.25:Qs Qh:;\"Héro\":$12.50:;"
                     "\"Mucked\":$3.00:\t<hand id=\"1\"/>",
                 k + "hand\t77\t\tAh Kd Qc Js\t\"Hero\":$5.00:\t<o/>"};
         }},
        {"releasing proxies sends their delete",
         [&] {
             // These two proxies are not handed to keep() or keepTable(), so that they die inside
             // the case. The numbers are read beforehand, because the delete lines need them once
             // the objects are gone.
             SmartPointer<TableItem> t(new TableItemGroupNL);
             std::string n = id(t);
             t = nullptr;
             WindowUpdater* w = new WindowUpdater(4, "Cash", "Cash - A", wxRect(0, 0, 1, 1), wxRect(), 0, 1, 0);
             std::string k = "VL3H:WindowUpdater\t" + std::to_string(w->getIpcID()) + "\t";
             delete w;
             return std::vector<std::string>{"VL3H:TableItem\t" + n + "\tnew\tTableItemGroupNL",
                                             "VL3H:TableItem\t" + n + "\tdelete",
                                             k + "new\t4\tCash\tCash - A\tCash - Default|Cash - Tight|\t"
                                                 "0,0,1,1\t0,0,1,1\t0\t0",
                                             k + "delete"};
         }},
    };

    std::vector<std::pair<const char*, std::vector<std::string>>> expected;
    for (Case& c : cases)
        expected.emplace_back(c.what, c.run());
    // Sent last as a marker, so its arrival tells that the lines of the cases before it have been
    // received.
    m_link->execute(0, "TableItem", "end of cases");
    ASSERT_TRUE(deliver("end of cases"));

    std::vector<std::string> lines = linesAfterKeys();
    size_t at = 0;
    for (const auto& e : expected) {
        // The min() calls keep the slice inside the received lines. If lines are missing, the
        // slice gets shorter and the comparison fails, without reading past the end.
        std::vector<std::string> got(lines.begin() + std::min(at, lines.size()),
                                     lines.begin() + std::min(at + e.second.size(), lines.size()));
        EXPECT_EQ(e.second, got) << e.first;
        // Moves on by the number of expected lines, not received ones. One line too many or too
        // few therefore makes the following cases fail as well, and the first failure is the one
        // to look at.
        at += e.second.size();
    }
    // The one extra line is the marker. This also catches surplus lines that follow those of the
    // last case.
    EXPECT_EQ(at + 1, lines.size());
    // The hostile texts ended no line and shut nothing down.
    EXPECT_EQ(std::string::npos, m_peer->events().find("close"));
}

// Checks state kept in the proxy, without waiting for the channel. The index picks one entry,
// where addPopup() makes an entry of one item and addPopupGroup() an entry of several.
TEST_F(ProxyLines, PopupsFollowTheIndex)
{
    SmartPointer<TableItem> owner(new TableItemGroupNL);
    SmartPointer<TableItem> a(new TableItemGroupNL);
    SmartPointer<TableItem> b(new TableItemGroupNL);
    owner->addPopup(a);
    owner->addPopup(b);
    // Single popups leave the index at 0, so the first one added is shown and the second is not.
    EXPECT_EQ(0, owner->getPopupIndex());
    Array<SmartPointer<TableItem>> shown = owner->getPopups(wxPoint());
    ASSERT_EQ(1, shown.getSize());
    EXPECT_EQ(a.get(), shown.access(0).get());

    SmartPointer<TableItem> grouped(new TableItemGroupNL);
    Array<SmartPointer<TableItem>> group;
    group.append(a);
    group.append(b);
    grouped->addPopupGroup(group);
    // A group leaves the index at -1. With one group present that still yields the whole group,
    // but once a second is added it yields nothing until an index is set.
    EXPECT_EQ(-1, grouped->getPopupIndex());
    EXPECT_EQ(2, grouped->getPopups(wxPoint()).getSize());
    grouped->addPopupGroup(group);
    EXPECT_EQ(0, grouped->getPopups(wxPoint()).getSize());
    grouped->setPopupIndex(1);
    EXPECT_EQ(2, grouped->getPopups(wxPoint()).getSize());
    // An index past the last entry gives an empty list and not an error.
    grouped->setPopupIndex(5);
    EXPECT_EQ(0, grouped->getPopups(wxPoint()).getSize());
}

TEST_F(ProxyLines, NotesThatDoNotFitALineAreLeftOutInsteadOfBlockingTheChannel)
{
    // Set up before setNotes(), so that it is there when the message about the omitted notes is
    // logged.
    dbtest::LogCapture log;
    SmartPointer<TableItem> n(new TableItemNoteEditor);
    // Base64 makes four bytes of three: two notes of 60,000 bytes fill about
    // 160,000 bytes, more than a pipe carries.
    Array<wxString> notes = texts({"short"});
    // 60,000 bytes divide evenly by three, so each long note becomes 80,000 characters without
    // padding. One of them fits a line, two do not.
    notes.append(wxString(std::string(60000, 'a')));
    notes.append(wxString(std::string(60000, 'b')));
    notes.append("last");
    static_cast<TableItemNoteEditor*>(n.get())->setNotes("db", 1, "P", notes);
    ASSERT_TRUE(deliver("setNotes"));
    std::vector<std::string> lines = linesAfterKeys();
    ASSERT_EQ(2u, lines.size());
    // "c2hvcnQ=" is "short" and "YWFh" is "aaa", so the line must begin with the first two notes
    // in their order. "YmJi" below is "bbb" and must not occur.
    std::string prefix = "VL3H:TableItemNoteEditor\t" + id(n) + "\tsetNotes\tP\tc2hvcnQ=;YWFh";
    EXPECT_EQ(prefix, lines[1].substr(0, prefix.size()));
    EXPECT_EQ(std::string::npos, lines[1].find("YmJi"));
    EXPECT_LE(lines[1].size() + 2, HudIpcLine::maxLineBytes);
    // The message counts two notes. With "short" and the a's at the head of the line, that leaves
    // the b's and also "last", which is short itself but comes after the note that did not fit.
    EXPECT_NE(std::string::npos, log.text().find("2 of 4 notes of P are too long"));
}
