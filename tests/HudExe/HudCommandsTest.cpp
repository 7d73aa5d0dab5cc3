// The HUD program's command interpreter on chunks as the io thread delivers
// them: one table of command lines, each case checking the registries, the
// objects and the log.
#include "PgSupport.h"

#include "Foundation/Options.h"
#include "HudExe/HudCommands.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The callback captures this, so an Interpreter has to stay where it was built; a copy would
// report closing to the first object.
struct Interpreter
{
    bool closed = false;
    HudCommands commands{[this] { closed = true; }};
};

// Ends every line with CR LF, the last one included, so the chunk holds whole lines.
std::string chunk(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Fields are separated by tabs: the key, the id, then the command with its own arguments.
std::string item(int id, const std::string& command)
{
    return "VL3H:TableItem\t" + std::to_string(id) + "\t" + command;
}

std::string overlay(int id, const std::string& command)
{
    return "VL3H:WindowUpdater\t" + std::to_string(id) + "\t" + command;
}

// Keeps the list's order, so comparisons check order as well as content.
std::vector<int> ids(const TableItemList& items)
{
    std::vector<int> result;
    for (int i = 0; i < items.getSize(); ++i)
        result.push_back(items.access(i)->getId());
    return result;
}

// Gives null both for an empty slot and for an item of another class, so callers assert on it
// before use. The object stays owned by the smart pointers; the result is just for looking at it.
template <class T> T* as(const SmartPointer<TableItemServer>& item)
{
    return dynamic_cast<T*>(item.get());
}

// One row of the table: check runs after the whole chunk is executed, logged holds pieces that
// must occur in the log, and notLogged pieces that must not.
struct Case
{
    const char* name;
    std::vector<std::string> lines;
    std::function<void(Interpreter&)> check;
    std::vector<std::string> logged = {};
    std::vector<std::string> notLogged = {};
};

} // namespace

// Every case feeds its lines as one chunk to a fresh interpreter with its own log capture, so ids
// and the base start anew and cases can be moved or added freely.
TEST(HudCommands, ExecutesTheLinesOfAChunk)
{
    // The arguments are wrapped in apostrophes, of which one pair is taken off: ''12'' arrives as
    // '12'. The last argument holds colour rules as from, to and colour, each rule ended by a bar.
    const std::string textItem = "new\tTableItemText\t'VPIP'\t''12''\t255\t65280\t1\t'9,74,Lucida Grande,90,92,true'\t"
                                 "'10,-20'\t'x'\t'%'\t1\t512\t'0.000000,10.000000,255|15.000000,100.000000,65280|'";
    std::vector<Case> cases = {
        {"apostrophes around an argument go; a lone one leaves it empty",
         {item(1, "new\tTableItemGroupNL"), item(2, "new\tTableItemGroupNL"), item(3, "new\tTableItemGroupNL"),
          item(4, "new\tTableItemGroupNL"), item(1, "setToolTip\t'x'"), item(2, "setToolTip\t'"),
          item(3, "setToolTip\t'start"), item(4, "setToolTip\t''")},
         [](Interpreter& in) {
             // Only a surrounding pair is removed. A lone apostrophe counts as empty, while one
             // that opens and is never closed stays part of the text.
             EXPECT_EQ("x", in.commands.tableItem(1)->toolTipText());
             EXPECT_EQ("", in.commands.tableItem(2)->toolTipText());
             EXPECT_EQ("'start", in.commands.tableItem(3)->toolTipText());
             EXPECT_EQ("", in.commands.tableItem(4)->toolTipText());
         }},
        {"a line without a tab is key and value; lines after Close still run",
         {"VL3H:Base\t7", "VL3H:Base", "VL3H:Close", item(0, "new\tTableItemGroupNL")},
         [](Interpreter& in) {
             // The first line sets 7. The second has no tab, so its key also serves as its value,
             // which is no number and reads as 0; a base of 0 proves that this line ran too.
             EXPECT_EQ(0, in.commands.base());
             EXPECT_TRUE(in.closed);
             // The item is made by a line after Close, so closing does not cut the chunk short.
             EXPECT_FALSE(in.commands.tableItem(0).isNull());
         },
         {"[IPCServer] Closing\r\n"}},
        {"argument counts must match exactly; empty arguments count",
         {item(0, "new\tTableItemCards\t5,6"), item(1, "new\tTableItemGroupNL\tx"),
          item(2, "new\tTableItemCards\t5,6\ttrue"), item(2, "calculate\tx"), item(3, "new\tTableItemHorzLine\t\t")},
         [](Interpreter& in) {
             // One argument too few and one too many: both lines are refused and the slots stay
             // empty.
             EXPECT_TRUE(in.commands.tableItem(0).isNull());
             EXPECT_TRUE(in.commands.tableItem(1).isNull());
             // The refused "calculate" with an extra argument leaves the item that the line before
             // it created.
             auto* cards = as<TableItemServerCards>(in.commands.tableItem(2));
             ASSERT_NE(nullptr, cards);
             EXPECT_EQ(wxPoint(5, 6), cards->getPosition());
             EXPECT_TRUE(cards->hideResult());
             // The two trailing tabs make two empty arguments, which satisfy the count; the empty
             // colour reads as 0.
             auto* line = as<TableItemServerHorzLine>(in.commands.tableItem(3));
             ASSERT_NE(nullptr, line);
             EXPECT_EQ(0, line->getLineColour());
         },
         {"NOT executed: VL3H:TableItem\t0\tnew\tTableItemCards\t5,6\r\n",
          "NOT executed: VL3H:TableItem\t1\tnew\tTableItemGroupNL\tx\r\n",
          "NOT executed: VL3H:TableItem\t2\tcalculate\tx\r\n"}},
        {"item lists drop empty pieces, read x as 0 and subtract the base",
         {item(0, "new\tTableItemGroupNL"), item(3, "new\tTableItemGroupNL"), item(4, "new\tTableItemGroupNL"),
          item(9, "new\tTableItemGroup\t'G'\t1\t2\t'true'\t65280\t3,,x,4,5,"), "VL3H:Base\t10",
          item(8, "new\tTableItemGroup\tH\t2\t0\tfalse\t0\t13,14,"), item(0, "addPopupGroup\t14,,13"),
          item(3, "addPopup\t4")},
         [](Interpreter& in) {
             // The list "3,,x,4,5," loses its empty pieces and reads x as 0. No item 5 exists, so
             // 3, 0 and 4 remain, in the order given.
             auto* g = as<TableItemServerGroup>(in.commands.tableItem(9));
             ASSERT_NE(nullptr, g);
             EXPECT_EQ((std::vector<int>{3, 0, 4}), ids(g->getChildren()));
             EXPECT_EQ("G", g->getName());
             EXPECT_TRUE(g->transparentBackground());
             EXPECT_EQ(65280, g->getBackgroundColour());
             // This group is made after the base became 10, so 13 and 14 mean items 3 and 4.
             auto* h = as<TableItemServerGroup>(in.commands.tableItem(8));
             ASSERT_NE(nullptr, h);
             EXPECT_EQ((std::vector<int>{3, 4}), ids(h->getChildren()));
             EXPECT_EQ(2, h->getType());
             // Single item ids are taken as they are, without the base.
             const TableItemServer& zero = *in.commands.tableItem(0);
             ASSERT_EQ(1, zero.popups().getSize());
             // The popup list "14,,13" keeps its order and has the base subtracted.
             EXPECT_EQ((std::vector<int>{4, 3}), ids(zero.popups().access(0)));
             // Adding a popup group leaves the index at -1, while the single popup added to item 3
             // sets that item's index to 0.
             EXPECT_EQ(-1, zero.getPopupIndex());
             EXPECT_EQ((std::vector<int>{4}), ids(in.commands.tableItem(3)->popups().access(0)));
             EXPECT_EQ(0, in.commands.tableItem(3)->getPopupIndex());
         }},
        {"a position without a comma gives x and y the same value; sizes read like points",
         {item(0, "new\tTableItemGroupNL"), item(0, "setPosition\t12"), item(0, "setSize\t30,40"),
          item(0, "setTranslucency\t35"), item(0, "setPopupIndex\t2")},
         [](Interpreter& in) {
             const TableItemServer& t = *in.commands.tableItem(0);
             EXPECT_EQ(wxPoint(12, 12), t.getPosition());
             EXPECT_EQ(wxSize(30, 40), t.getSize());
             EXPECT_EQ(35, t.getTranslucency());
             EXPECT_EQ(2, t.getPopupIndex());
         }},
        {"registries double until the id fits; ids above the cap or unreadable are refused",
         {item(6000, "new\tTableItemGroupNL"), item(1000001, "new\tTableItemGroupNL"),
          item(-1, "new\tTableItemGroupNL"), "VL3H:TableItem\t99999999999\tnew\tTableItemGroupNL",
          "VL3H:TableItem\t1e3\tnew\tTableItemGroupNL", overlay(70, "new\t1\tT\tP\t\t0,0,9,9\t0,0,0,0\t0\t0")},
         [](Interpreter& in) {
             // 5000 slots would not hold id 6000, 10000 do. The refused id 1000001 must not have
             // grown the registry further.
             EXPECT_EQ(10000, in.commands.tableItemSlots());
             EXPECT_FALSE(in.commands.tableItem(6000).isNull());
             // Empty slots 0 and 1000 show that an unreadable id is neither taken as 0 nor read as
             // far as it goes: "1e3" is not 1000.
             EXPECT_TRUE(in.commands.tableItem(0).isNull());
             EXPECT_TRUE(in.commands.tableItem(1000).isNull());
             // Overlays have a registry of their own: 50 slots would not hold id 70, 100 do.
             EXPECT_EQ(100, in.commands.windowUpdaterSlots());
             EXPECT_FALSE(in.commands.windowUpdater(70).isNull());
         },
         {"NOT executed: VL3H:TableItem\t1000001\tnew", "NOT executed: VL3H:TableItem\t-1\tnew",
          "NOT executed: VL3H:TableItem\t99999999999\tnew", "NOT executed: VL3H:TableItem\t1e3\tnew"}},
        {"overlay ids stay within what a HUD holds: one above is refused with a log entry",
         {overlay(65535, "new\t1\tT\tP\t\t0,0,9,9\t0,0,0,0\t0\t0"),
          overlay(999999, "new\t1\tT\tP\t\t0,0,9,9\t0,0,0,0\t0\t0"),
          overlay(65536, "new\t1\tT\tP\t\t0,0,9,9\t0,0,0,0\t0\t0")},
         [](Interpreter& in) {
             // Doubling passes 51200, too small for 65535, and stops at 102400. Id 65536 would fit
             // into that many slots and is refused all the same, because the limit is on the id.
             EXPECT_EQ(102400, in.commands.windowUpdaterSlots());
             EXPECT_FALSE(in.commands.windowUpdater(65535).isNull());
         },
         {"Refusing overlay id 999999: a HUD holds ids from 0 to 65535",
          "NOT executed: VL3H:WindowUpdater\t999999\tnew",
          "Refusing overlay id 65536: a HUD holds ids from 0 to 65535"}},
        {"the largest id grows the registry to hold it",
         {item(1000000, "new\tTableItemGroupNL")},
         [](Interpreter& in) {
             // The highest item id accepted: 640000 slots are too few, so the next doubling is
             // taken.
             EXPECT_EQ(1280000, in.commands.tableItemSlots());
             EXPECT_FALSE(in.commands.tableItem(1000000).isNull());
         }},
        {"only the first nine lines are logged as taken, the first 49 as executed",
         [] {
             // 52 lines go past both logging limits. The expected texts end in CR LF so that a
             // number cannot match the beginning of a longer one.
             std::vector<std::string> lines;
             for (int i = 1; i <= 52; ++i)
                 lines.push_back("VL3H:Process\t" + std::to_string(i));
             return lines;
         }(),
         [](Interpreter& in) { EXPECT_EQ(52, in.commands.executed()); },
         {"Executing command: VL3H:Process\t9\r\n", "Successfully executed: VL3H:Process\t49\r\n"},
         {"Executing command: VL3H:Process\t10\r\n", "Successfully executed: VL3H:Process\t50\r\n"}},
        {"deleting what never existed inside a registry is done; a failed delete is silent",
         {overlay(3, "delete"), overlay(70, "delete"), item(9999, "delete"), item(2, "new\tTableItemGroupNL"),
          item(2, "delete"), overlay(1, "new\t7\tT\tP\t\t0,0,9,9\t0,0,0,0\t0\t0"), overlay(1, "delete")},
         [](Interpreter& in) {
             // The case forbids any "NOT executed" in the log, so the deletes of ids that were
             // never made must not report a failure either.
             EXPECT_TRUE(in.commands.tableItem(2).isNull());
             EXPECT_TRUE(in.commands.windowUpdater(1).isNull());
         },
         {"Successfully executed: VL3H:WindowUpdater\t3\tdelete", "Stopping Hud for object"},
         {"NOT executed"}},
        {"an overlay takes its table, profiles and areas; hands wait for its cover",
         {overlay(2, "new\t4242\tNL Hold'em\tCash - Default\tCash - Default|Cash - Tight|\t1,2,800,600\t0,0,0,0\t8\t38"),
          overlay(2, "hand\t123\tAs Kh 2c\tAh Kd\t\"Bob\":$1:\t<hand/>"), overlay(2, "hand\t124\t\t\t\t"),
          overlay(2, "setProfile\tCash - Tight"), overlay(2, "addTableItem\t5\t30"),
          overlay(5, "new\t1\tT\tP\t\t1,2,3\t0,0,0,0\t0\t0")},
         [](Interpreter& in) {
             // Taken once and kept, so the checks below look at the same overlay.
             SmartPointer<WindowUpdaterServer> w = in.commands.windowUpdater(2);
             ASSERT_FALSE(w.isNull());
             EXPECT_EQ(2, w->getIpcID());
             EXPECT_EQ(4242, w->getTableHandle());
             EXPECT_EQ("NL Hold'em", w->getTableText());
             // setProfile has replaced the "Cash - Default" given at creation.
             EXPECT_EQ("Cash - Tight", w->getProfile());
             // The bar that ends the profile list adds no empty third entry. Asserted because
             // entry 1 is read next.
             ASSERT_EQ(2, w->getProfiles().getSize());
             EXPECT_EQ("Cash - Tight", w->getProfiles().access(1));
             EXPECT_EQ(wxRect(1, 2, 800, 600), w->getWindowRect());
             EXPECT_EQ(38, w->getFlagsB());
             // Two hand lines were sent, but the one with empty fields is not queued; hand 123
             // waits alone.
             ASSERT_EQ(1, w->getQueuedHands().getSize());
             EXPECT_EQ("<hand/>", w->getQueuedHands().access(0).xml);
             // No item 5 was ever made, so adding it to the overlay adds nothing.
             EXPECT_EQ(0, w->getItems().getSize());
             // Its area has three numbers instead of four, which refuses the whole line.
             EXPECT_TRUE(in.commands.windowUpdater(5).isNull());
         },
         {"Queued: 123", "Setting profile: Cash - Tight",
          "NOT executed: VL3H:WindowUpdater\t5\tnew\t1\tT\tP\t\t1,2,3\t"}},
        {"class commands reach only items of that class",
         {item(0, textItem), item(1, "new\tTableItemCards\t0,0\tfalse"),
          "VL3H:TableItemText\t0\tsetText\t'24.5%'\t'0.245'", "VL3H:TableItemText\t0\tsetFore\t255",
          "VL3H:TableItemText\t0\tsetBack\t16777215", "VL3H:TableItemText\t1\tsetText\tx\ty",
          "VL3H:TableItemCards\t1\tsetCards\tAh,K d,\t-12.500000", "VL3H:TableItemCards\t0\tsetCards\tAh\t1",
          item(2, "new\tTableItemNoteEditor"), "VL3H:TableItemNoteEditor\t2\tsetNotes\tZo\xC3\xAB\taGk=;",
          item(3, "new\tTableItemText\tA\t\t0\t0\t0\t''\t0,0\t\t\t0\t0\t1,2|")},
         [](Interpreter& in) {
             // The item was created with the text '12'; the setText, setFore and setBack lines
             // that follow replace what creation set.
             auto* t = as<TableItemServerText>(in.commands.tableItem(0));
             ASSERT_NE(nullptr, t);
             EXPECT_EQ("VPIP", t->getName());
             EXPECT_EQ("x", t->getPrefix());
             // The rule is chosen by the separate value 0.245, inside 0 to 10; the shown 24.5
             // would have picked the second rule. Colour 255 has its red in the lowest byte and is
             // therefore written as ff0000.
             EXPECT_EQ("{CLR:ff0000}24.5%", t->getText()) << "the value picks the first rule; the tail is no number";
             EXPECT_EQ(255, t->getFore());
             EXPECT_EQ(16777215, t->getBack());
             // Setting a background colour does not switch off the transparency given at creation.
             EXPECT_TRUE(t->transparentBackground());
             EXPECT_EQ(9, t->getFont().GetPointSize());
             EXPECT_TRUE(t->getFont().GetUnderlined());
             EXPECT_EQ(wxPoint(10, -20), t->getPosition());
             EXPECT_EQ("%", t->getSuffix());
             EXPECT_EQ(512, t->getAlign());
             // The bar after the second rule adds no third one.
             ASSERT_EQ(2, t->getRules().getSize());
             EXPECT_NEAR(15.0, t->getRules().access(1).from, 1e-6);
             EXPECT_EQ(65280, t->getRules().access(1).colour);
             auto* c = as<TableItemServerCards>(in.commands.tableItem(1));
             ASSERT_NE(nullptr, c);
             // The trailing comma adds no card, and the blank inside "K d" is kept, so pieces are
             // not cleaned up.
             ASSERT_EQ(2, c->getCards().getSize());
             EXPECT_EQ("K d", c->getCards().access(1));
             EXPECT_NEAR(-12.5, c->getAmount(), 1e-6);
             auto* n = as<TableItemServerNoteEditor>(in.commands.tableItem(2));
             ASSERT_NE(nullptr, n);
             // The tooltip is composed from the name and the note. The name travels as UTF-8
             // bytes, hence the conversion before comparing.
             EXPECT_EQ(wxString::FromUTF8("Notes on Zo\xC3\xAB:\n* hi"), n->toolTipText());
             // A rule needs three fields; one bad rule refuses the whole item instead of being
             // skipped.
             EXPECT_TRUE(in.commands.tableItem(3).isNull()) << "a rule with two fields";
         },
         {"NOT executed: VL3H:TableItemText\t1\tsetText", "NOT executed: VL3H:TableItemCards\t0\tsetCards",
          "NOT executed: VL3H:TableItem\t3\tnew\tTableItemText"}},
        {"malformed lines change nothing",
         {item(0, "new\tTableItemGroupNL"), item(0, "setToolTip\tkept"), item(0, "setToolTip\tbad \xFF\xFE"),
          "VL3H:Nothing\tx", "VL3H:TableItem\t0", item(0, "fly"), "VL3H:TableItem\tx0\tsetToolTip\ty",
          "VL3H:TableItem\t 0\tsetToolTip\ty", overlay(0, "refresh")},
         [](Interpreter& in) { EXPECT_EQ("kept", in.commands.tableItem(0)->toolTipText()); },
         {"NOT executed: VL3H:TableItem\t0\tsetToolTip\tbad ", "NOT executed: VL3H:Nothing\tx",
          "NOT executed: VL3H:TableItem\t0\r\n", "NOT executed: VL3H:TableItem\t0\tfly",
          "NOT executed: VL3H:TableItem\tx0\tsetToolTip", "NOT executed: VL3H:TableItem\t 0\tsetToolTip",
          "NOT executed: VL3H:WindowUpdater\t0\trefresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the interpreter, so whatever that logs from its construction on is
        // captured.
        dbtest::LogCapture log;
        Interpreter in;
        in.commands.execute(chunk(c.lines));
        // A failed ASSERT inside a check returns from that lambda alone, so the log is still
        // compared for the case.
        c.check(in);
        const std::string text = log.text();
        // The whole log is printed with a missing piece, since the neighbouring lines usually show
        // what happened instead.
        for (const std::string& expected : c.logged)
            EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
        for (const std::string& unexpected : c.notLogged)
            EXPECT_EQ(std::string::npos, text.find(unexpected)) << unexpected << "\n" << text;
    }
}

// These keys write to Options, which is shared by the whole process and outlives the interpreter,
// so the directory and the performance setting are put back at the end.
TEST(HudCommands, ControlKeysSetTheProcessValues)
{
    const wxString directory = Options::getDirectory();
    Interpreter in;
    in.commands.execute(chunk({"VL3H:Directory\t/nowhere/Vantrel", "VL3H:CoverOverlap\t7",
                               "VL3H:AdjustWindowPos\tfalse", "VL3H:BestPerformance\tfalse"}));
    EXPECT_EQ("/nowhere/Vantrel", Options::getDirectory());
    EXPECT_EQ(7, Options::coverOverlap());
    EXPECT_FALSE(Options::adjustWindowPos());
    // The key alone switches this on: even "false" leaves it true, unlike AdjustWindowPos, which
    // follows its value.
    EXPECT_TRUE(Options::bestPerformance()) << "the value is not read";
    in.commands.execute(chunk({"VL3H:AdjustWindowPos\ttrue", "VL3H:CoverOverlap\tx"}));
    EXPECT_TRUE(Options::adjustWindowPos());
    // Text that is not a number reads as 0 and replaces the earlier 7; the line is not ignored.
    EXPECT_EQ(0, Options::coverOverlap());
    Options::setDirectory(directory);
    Options::bestPerformance(false);
}
