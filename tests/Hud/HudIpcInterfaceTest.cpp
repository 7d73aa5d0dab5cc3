// The HUD link controller against the stand-in HUD program on real
// segments: start-up and control keys, the registry, the queue and its
// modes, failed passes, hung and vanished HUDs, messages coming back.
#include "HudLinkFixture.h"

#include "Foundation/Options.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcLine.h"
#include "Hud/TableItem.h"

#include <chrono>
#include <cstring>
#include <thread>

#include <sys/wait.h>

using hudtest::LinkTest;

namespace {

// The lines every fresh HUD gets ahead of its first command, in the order the link writes them.
// The two arguments must be spelled as they go over the pipe, such as "30" and "false".
std::string keysFor(const wxString& cover, const wxString& adjust)
{
    return "VL3H:Directory\t" + HudIpcLine::text(Options::getDirectory()).utf8_string() + "\r\nVL3H:CoverOverlap\t" +
           cover.utf8_string() + "\r\nVL3H:AdjustWindowPos\t" + adjust.utf8_string() + "\r\nVL3H:Base\t0\r\n";
}

// Taken from the steady clock, so setting the system time cannot upset the bounds checked with it;
// fractions of a millisecond are cut off.
long long msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A link whose HUD never attaches, so nothing drains the pipe; one write
// attempt per pass.
class HungLinkTest : public LinkTest
{
protected:
    // Waits for the stub's start event, so that a later setMode() meets a HUD that is already
    // running idle. The single write attempt makes a pass over a full pipe give up quickly.
    HudIpcInterface& startWithoutReader()
    {
        m_peer->setMode("idle");
        HudLinkSettings settings = m_peer->settings();
        settings.writeAttempts = 1;
        HudIpcInterface& link = start(settings);
        link.create();
        EXPECT_TRUE(m_peer->waitForEvent("start "));
        return link;
    }
};

} // namespace

// The options are set before the link starts, because their values are part of the control keys
// compared at the end.
TEST_F(LinkTest, FirstItemKillsStrayHudsStartsTheHudAndSendsTheControlKeysFirst)
{
    m_peer->setMode("idle");
    // The stray is a child of the test process, so waitpid() below can reap it and tell how it
    // ended.
    pid_t stray = m_peer->spawn();
    ASSERT_TRUE(m_peer->waitForEvent("start "));
    // Changed only after the stray has reported its start: the stray stays idle, and the HUD that
    // the link starts is the one that records.
    m_peer->setMode("record");
    Options::setInteger("Hud", "CoverOverlap", 30);
    Options::setBoolean("Hud", "AdjustWindowPos", false);
    GeneralOptions::bestHudPerformance(true);
    HudIpcInterface& link = start();

    // Neither create() nor update() is called before the checks below: constructing the first item
    // is what kills the stray and starts the HUD.
    SmartPointer<TableItem> line(new TableItemGroupNL);
    int status = 0;
    ASSERT_EQ(stray, waitpid(stray, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_GT(link.getHudProcess(), 0);
    EXPECT_EQ(0, line->getIpcID());

    ASSERT_TRUE(deliver("new\tTableItemGroupNL"));
    // The whole text is compared, so a key that is missing, doubled or sent after the first
    // command fails here. The BestPerformance line follows the common keys because it was switched
    // on above.
    EXPECT_EQ(keysFor("30", "false") + "VL3H:BestPerformance\ttrue\r\nVL3H:TableItem\t0\tnew\tTableItemGroupNL\r\n",
              m_peer->received());
}

TEST_F(HungLinkTest, AFullPipeCountsFailedPassesThenTheHudIsRestartedAndGetsTheCommand)
{
    HudIpcInterface& link = startWithoutReader();
    dbtest::LogCapture log;
    ASSERT_TRUE(link.hasServer());
    // One line of this size fits into the pipe and two do not. The first pass therefore writes the
    // first command and already fails on the second, which is why failures equal the pass number
    // from 1 on.
    std::string first(70000, 'a'), second(70000, 'b');
    link.execute(0, "TableItem", wxString(first));
    link.execute(0, "TableItem", wxString(second));

    for (int pass = 1; pass <= 100; ++pass) {
        ASSERT_TRUE(link.update()) << pass;
        ASSERT_EQ(pass, link.getFailures());
        ASSERT_EQ(1, link.getPending());
    }
    // The hundredth failure is still tolerated; the next pass gives the channel up. The command
    // that could not be written stays in the queue for the next HUD.
    EXPECT_FALSE(link.update());
    EXPECT_FALSE(link.hasServer());
    EXPECT_NE(std::string::npos, log.text().find("Hud is no longer responding."));
    EXPECT_EQ(1, link.getPending());

    m_peer->setMode("record");
    ASSERT_TRUE(deliver(second));
    EXPECT_EQ(2, m_peer->starts());
    // The first command is not repeated: it had left the queue for the old pipe and went with it.
    // Only the one still pending reaches the second HUD.
    EXPECT_EQ(std::vector<std::string>{"VL3H:TableItem\t0\t" + second}, linesAfterKeys());
    EXPECT_EQ(0, link.getPending());
}

TEST_F(LinkTest, CommandsWithoutChannelOrWhileIgnoringAreLostCachedOnesFollowTheCommit)
{
    HudLinkSettings settings = m_peer->settings();
    // Time for the old HUD to read its "VL3H:Close" before it is killed.
    settings.commitPauseMs = 150;
    HudIpcInterface& link = start(settings);
    // There is no channel yet, so the command is dropped instead of being kept for later.
    link.execute(0, "TableItem", "before any channel");
    EXPECT_EQ(0, link.getPending());

    // The first item brings the channel up. It gets id 0 of its type, which matters for the check
    // on the ignored item below.
    SmartPointer<TableItem> first(new TableItemGroupNL);
    ASSERT_TRUE(deliver("new\tTableItemGroupNL"));

    link.ignoreCommands(true);
    SmartPointer<TableItem> ignored(new TableItemHorzLine(1, 2));
    WindowUpdater* table = new WindowUpdater(1, "Cash", "Cash - A", wxRect(0, 0, 1, 1), wxRect(), 0, 1, 0);
    // A second registered item would have got id 1, as `first` is still alive. Under
    // ignoreCommands() the id stays 0 and nothing is queued.
    EXPECT_EQ(0, ignored->getIpcID());
    EXPECT_EQ(0, table->getIpcID());
    EXPECT_EQ(0, link.getPending());
    delete table;
    ignored = nullptr;
    // Both items are released while commands are still ignored, so no delete for them can turn up
    // among the lines expected later.
    first = nullptr;
    link.ignoreCommands(false);
    // The next pass forgets the types without live objects.
    EXPECT_TRUE(link.update());

    // From here on a pass leaves the queue alone: the update() below succeeds, yet the two "new"
    // commands and the translucency are all still pending.
    link.cacheCommands();
    SmartPointer<TableItem> a(new TableItemHorzLine(3, 4));
    SmartPointer<TableItem> b(new TableItemGroupNL);
    a->setTranslucency(40);
    EXPECT_TRUE(link.update());
    EXPECT_EQ(3, link.getPending());

    // The commit closes the old HUD and lets a new one take the cached commands, hence two starts
    // in all.
    link.commitCache();
    ASSERT_TRUE(m_peer->waitForEvent("close"));
    ASSERT_TRUE(deliver("setTranslucency"));
    EXPECT_EQ(2, m_peer->starts());
    std::vector<std::string> expected = {
        "VL3H:TableItem\t0\tnew\tTableItemHorzLine\t3\t4",
        "VL3H:TableItem\t1\tnew\tTableItemGroupNL",
        "VL3H:TableItem\t0\tsetTranslucency\t40",
    };
    EXPECT_EQ(0, a->getIpcID());
    // The 2 skips to what follows the second HUD's control keys; the first HUD's lines come before
    // them in the same record.
    EXPECT_EQ(expected, linesAfterKeys(2));
}

TEST_F(LinkTest, ATypeIsForgottenInThePassThatSendsItsLastDelete)
{
    HudIpcInterface& link = start();
    SmartPointer<TableItem> a(new TableItemGroupNL);
    a = nullptr;                                          // last object of the type: "delete" queued
    SmartPointer<TableItem> before(new TableItemGroupNL); // registered before the pass: old numbering
    // Although no object of the type is alive, the numbering goes on at 1, because the delete of
    // id 0 is still queued. Starting again at 0 here would give two objects the same id within one
    // pass.
    EXPECT_EQ(1, before->getIpcID());
    before = nullptr;
    ASSERT_TRUE(link.update());
    SmartPointer<TableItem> after(new TableItemGroupNL); // after the pass: the type starts again
    EXPECT_EQ(0, after->getIpcID());
    // Waits for a text spanning two lines on purpose: "0 new" alone also matches the very first
    // line, so the wait could end before the last command arrived.
    ASSERT_TRUE(deliver("VL3H:TableItem\t1\tdelete\r\nVL3H:TableItem\t0\tnew"));
    std::vector<std::string> expected = {
        "VL3H:TableItem\t0\tnew\tTableItemGroupNL", "VL3H:TableItem\t0\tdelete",
        "VL3H:TableItem\t1\tnew\tTableItemGroupNL", "VL3H:TableItem\t1\tdelete",
        "VL3H:TableItem\t0\tnew\tTableItemGroupNL",
    };
    EXPECT_EQ(expected, linesAfterKeys());
}

TEST_F(LinkTest, TheQueueDoublesWhenFull)
{
    HudIpcInterface& link = start();
    dbtest::LogCapture log;
    // Without a channel execute() would drop the commands and the queue would never fill.
    link.create();
    for (int i = 0; i < 50000; ++i)
        link.execute(i, "TableItem", "calculate");
    // Exactly 50000 commands fit without growth, and none has left since no pass runs. The next
    // one finds the queue full and doubles it to 100000, keeping all 50001.
    EXPECT_EQ(50000, link.getQueueCapacity());
    EXPECT_EQ(std::string::npos, log.text().find("Execute Buffer Size"));
    link.execute(50000, "TableItem", "calculate");
    EXPECT_EQ(100000, link.getQueueCapacity());
    EXPECT_EQ(50001, link.getPending());
    EXPECT_NE(std::string::npos, log.text().find("Execute Buffer Size: 100000"));
}

TEST_F(HungLinkTest, StopEmptiesTheQueueOfAHungHud)
{
    HudIpcInterface& link = startWithoutReader();
    dbtest::LogCapture log;
    link.execute(0, "TableItem", wxString(std::string(70000, 'a')));
    link.execute(0, "TableItem", wxString(std::string(70000, 'b')));
    link.execute(0, "TableItem", "calculate");
    EXPECT_TRUE(link.update());
    // The pass wrote the first command and failed on the second. The short third one would still
    // fit but has to wait behind it, as commands keep their order.
    EXPECT_EQ(2, link.getPending());
    // Must empty the queue although nobody reads the pipe, so it cannot depend on the HUD taking
    // the rest.
    link.stop();
    EXPECT_EQ(0, link.getPending());
    EXPECT_NE(std::string::npos, log.text().find("Stopping. 2 executed"));
}

TEST_F(LinkTest, AMissingProgramIsReportedAtOnceAndTriedAgainAfterTheFailedPasses)
{
    HudLinkSettings settings = m_peer->settings();
    // Nothing exists under this path, so each attempt to start the HUD fails.
    settings.programPath = wxString::FromUTF8(m_peer->folder() + "/NoSuchHud");
    settings.writeAttempts = 1;
    settings.failedPassesAllowed = 3;
    HudIpcInterface& link = start(settings);
    dbtest::LogCapture log;

    auto begin = std::chrono::steady_clock::now();
    link.create();
    // The link must notice the missing program at once instead of waiting for a HUD to attach.
    EXPECT_LT(msSince(begin), 1000);
    // The channel stands even though no program runs on it; a process of -1 means there is none.
    // Commands are therefore accepted and pile up below.
    EXPECT_TRUE(link.hasServer());
    EXPECT_EQ(-1, link.getHudProcess());
    EXPECT_EQ(1, count(log.text(), "Unable to locate VantrelHud"));
    EXPECT_NE(std::string::npos, log.text().find("The Hud executable could not be found."));

    // With no reader the second line can never fit, so each pass fails: three are allowed, and the
    // fourth gives the channel up.
    link.execute(0, "TableItem", wxString(std::string(70000, 'a')));
    link.execute(0, "TableItem", wxString(std::string(70000, 'b')));
    for (int pass = 1; pass <= 3; ++pass)
        EXPECT_TRUE(link.update());
    EXPECT_FALSE(link.update());
    // This pass tries to start the program again, which yields the second report.
    link.update();
    EXPECT_EQ(2, count(log.text(), "Unable to locate VantrelHud"));
}

TEST_F(LinkTest, AHudThatEndedIsRestartedAtOnce)
{
    HudIpcInterface& link = start();
    link.create();
    ASSERT_TRUE(m_peer->waitForEvent("ready"));
    // The first HUD has its control keys before it ends, so that the second
    // HUD's keys are the second set in what the stubs received.
    ASSERT_TRUE(deliver("VL3H:Base\t0\r\n"));
    m_peer->command("exit 0");
    // The HUD ends at a moment of its own, so passes are repeated until one notices it and returns
    // false.
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return !link.update(); }));
    link.execute(0, "TableItem", "lost with the channel");
    // Brings up a new channel and HUD. Only after this pass does execute() take commands again,
    // which is why "calculate" arrives and the one before it does not.
    link.update();
    link.execute(0, "TableItem", "calculate");
    EXPECT_TRUE(deliver("VL3H:TableItem\t0\tcalculate"));
    EXPECT_EQ(2, m_peer->starts());
    EXPECT_EQ(std::vector<std::string>{"VL3H:TableItem\t0\tcalculate"}, linesAfterKeys(2));
}

// A HUD holding a pipe's lock for good (hung, or killed inside its copy)
// fails the pass within the lock time-out; the next pass starts a new HUD
// on a fresh channel.
TEST_F(LinkTest, AHeldLockFailsThePassWithinTheBoundAndTheHudIsRestarted)
{
    // "client" names the pipe that the link writes its commands to, "server" the one it reads the
    // HUD's messages from. A pass needs both locks, so holding either one must fail it.
    struct Case
    {
        const char* pipe;
        bool killed;
    } cases[] = {{"client", false}, {"server", false}, {"client", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pipe) + (c.killed ? " killed" : " hung"));
        // The old stub is destroyed before the new one is made. A single reset(new ...) would
        // construct the new one first, and both would exist for a moment.
        m_peer.reset();
        m_peer.reset(new vltest::HudPeer);
        HudIpcInterface& link = start();
        link.create();
        pid_t hud = link.getHudProcess();
        m_peer->command(std::string("hold ") + c.pipe);
        ASSERT_TRUE(m_peer->waitForEvent("holding"));
        if (c.killed) {
            // Killed by someone else: the lock stays taken.
            kill(hud, SIGKILL);
        }
        link.execute(0, "TableItem", "calculate");
        auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(link.update());
        // The upper bound shows that the pass gave up on the lock by itself, since the holder
        // never lets go.
        EXPECT_LT(msSince(begin), 1500);
        EXPECT_FALSE(link.hasServer());

        link.execute(0, "TableItem", "refresh");
        // The command queued before the failed pass survives the lost channel and reaches the
        // second HUD.
        ASSERT_TRUE(deliver("VL3H:TableItem\t0\tcalculate"));
        EXPECT_EQ(2, m_peer->starts());
    }
}

TEST_F(LinkTest, LinesTooLongForAPipeAreRefusedWhenQueued)
{
    HudIpcInterface& link = start();
    link.create();
    // Waits until the control keys have been read. The longest line allowed needs the whole pipe,
    // so it could not be written behind unread keys.
    ASSERT_TRUE(deliver("VL3H:Base\t0\r\n"));
    dbtest::LogCapture log;
    // The limit is on the whole line with its prefix, tabs and line end, which take 19 bytes here;
    // the rest is left for the command.
    const size_t frame = std::string("VL3H:TableItem\t0\t\r\n").size();
    const size_t fits = HudIpcLine::maxLineBytes - frame;
    struct Case
    {
        // The last case counts bytes against characters: U+00E9 takes two bytes in UTF-8, so if
        // 100 bytes fitted, its 51 characters would need 102 and be refused.
        const char* what;
        wxString command;
        bool queued;
    } cases[] = {
        {"exactly a pipe", wxString(std::string(fits, 'x')), true},
        {"one byte more", wxString(std::string(fits + 1, 'y')), false},
        {"short in characters, long in bytes", wxString(fits / 2 + 1, wxUniChar(0xE9)), false},
    };
    for (const Case& c : cases) {
        link.execute(0, "TableItem", c.command);
        EXPECT_EQ(c.queued ? 1 : 0, link.getPending()) << c.what;
        if (c.queued) {
            // Also empties the queue, so that the next case's pending count starts from 0 again.
            EXPECT_TRUE(deliver(std::string(fits, 'x'))) << c.what;
        }
    }
    EXPECT_EQ(2, count(log.text(), "Refusing a command"));
    link.execute(0, "TableItem", "calculate");
    EXPECT_TRUE(deliver("VL3H:TableItem\t0\tcalculate"));
}

TEST_F(LinkTest, HudMessagesReachTheirObjectsAndGarbageIsIgnored)
{
    start();
    // The table below is given this profile name.
    m_profiles.profiles.append("Cash - A");
    SmartPointer<TableItem> gone(new TableItemGroupNL);         // id 0, released below
    SmartPointer<TableItem> item(new TableItemGroupNL);         // id 1
    WindowUpdater* table = new WindowUpdater(7, "Cash", "Cash - A", wxRect(0, 0, 10, 10), wxRect(), 0, 1, 0);
    gone = nullptr;
    // The delete has to be sent first, so that the message for id 0 below meets an object that is
    // really gone. The type itself lives on through `item`.
    ASSERT_TRUE(deliver("VL3H:TableItem\t0\tdelete"));

    // Fields are parted by a backslash and a t, two characters on the way to the stub. Lines that
    // must do nothing are mixed with good ones, so a bad line that swallowed its neighbour would
    // show in the trace.
    const char* messages[] = {
        "0\\tTableItem\\tsetPosition\\t5,6",     // released object
        "1\\tTableItem\\tsetPosition\\t12",      // one number: both coordinates
        "9\\tTableItem\\tsetPosition\\t1,1",     // never registered
        "-1\\tWindowUpdater\\tconfig",           // negative id
        "0\\tNoSuchType\\tconfig",
        "0\\tWindowUpdater\\tno such command",
        "0\\tWindowUpdater\\ttreatAs",           // argument missing
        "0\\tWindowUpdater\\tmarkHand",
        "0\\tWindowUpdater\\tchangeProfile\\t",
        "0\\tWindowUpdater\\tconfig",
        "0\\tWindowUpdater\\ttreatAs\\t\\t6",    // empty fields dropped
        "0\\tWindowUpdater\\tchangeProfile\\tCash - B",
        "0\\tWindowUpdater\\tprofActDflt",
        "0\\tWindowUpdater\\tsave",
        "0\\tWindowUpdater\\treset",
        "0\\tWindowUpdater\\treview",
        "",
        "\\t\\t",
    };
    for (const char* message : messages)
        m_peer->command(std::string("send ") + message);
    // Bytes that end without a line end, and bytes that are no UTF-8.
    m_peer->command("raw 0\\tWindowUpdater\\tsetMenuItemPos\\t\xff\xfe");
    // The 18 messages and the raw bytes make 19. All must be in the pipe before the single pass
    // below reads it.
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return count(m_peer->events(), "sent ok") == 19; }));
    EXPECT_TRUE(m_link->update());
    runGuiTasks();

    EXPECT_EQ(wxPoint(12, 12), item->getPosition());
    EXPECT_EQ(wxPoint(0, 0), table->getMenuItemPos());
    // The trace holds the good commands in their order. An empty profile name and a missing
    // argument leave no entry, and "treatAs" gets its 6 despite the empty field before it.
    EXPECT_EQ("config;treatAs 6;changeProfile Cash - B;profActDflt;save;reset;review;", m_actions.trace);
    EXPECT_EQ(table, m_actions.last);

    // A proper message after the broken bytes must still be understood. Its effect is checked
    // without runGuiTasks(): the pass itself stores the position.
    m_peer->command("send 0\\tWindowUpdater\\tsetMenuItemPos\\t3,4");
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return count(m_peer->events(), "sent ok") == 20; }));
    EXPECT_TRUE(m_link->update());
    EXPECT_EQ(wxPoint(3, 4), table->getMenuItemPos());
    delete table;
}

TEST_F(LinkTest, ANoteIconClickOpensThePlayersNotesAtThePointerOnTheGuiThread)
{
    start();
    TableItemNoteEditor* notes = new TableItemNoteEditor;
    // Holds the object by reference count; the raw pointer is kept only for calling setNotes().
    SmartPointer<TableItem> held(notes);
    Array<wxString> none;
    notes->setNotes("db1\\ndb2", 100, wxString::FromUTF8("Zoë"), none);
    ASSERT_TRUE(deliver("setNotes"));
    m_peer->command("send 0\\tTableItem\\tnotes");
    ASSERT_TRUE(m_peer->waitForEvent("sent ok"));
    EXPECT_TRUE(m_link->update());
    // The pointer is read when the task runs, not when the click arrived.
    m_notesWindow.mouse = wxPoint(640, 480);
    // The item is let go before the task runs, so the task must have all it needs without the
    // test's reference.
    held = nullptr;
    runGuiTasks();
    EXPECT_EQ("db1\\ndb2|100|Zoë|640,480;", m_notesWindow.opened);
}

TEST_F(LinkTest, ASizeOutOfRangeInTheReturnPipeIsLoggedAndTheLinkGoesOn)
{
    HudIpcInterface& link = start();
    link.create();
    ASSERT_TRUE(m_peer->waitForEvent("ready"));
    dbtest::LogCapture log;
    // A second opening of the return pipe, through which the test can damage the segment that the
    // link reads.
    HudIpcPipe fromHud;
    ASSERT_TRUE(fromHud.open(HudChannel::serverPipeName()));
    char* base = static_cast<char*>(fromHud.memory()->lock());
    int32_t bad = 1 << 20;
    // The fill size lies at byte 4 of the segment. 1 << 20 is the 1048576 expected in the log.
    std::memcpy(base + 4, &bad, sizeof bad);
    fromHud.memory()->unlock();

    // The damage does not count as a failed pass: update() still returns true and the same channel
    // carries the next command.
    EXPECT_TRUE(link.update());
    EXPECT_NE(std::string::npos, log.text().find("Invalid data size 1048576"));
    link.execute(0, "TableItem", "calculate");
    EXPECT_TRUE(deliver("VL3H:TableItem\t0\tcalculate"));
}

TEST_F(LinkTest, CloseTellsTheHudToEnd)
{
    HudIpcInterface& link = start();
    link.create();
    // The HUD must be attached before close(), or it could miss the message.
    ASSERT_TRUE(m_peer->waitForEvent("ready"));
    link.close();
    ASSERT_TRUE(m_peer->waitForEvent("close"));
    EXPECT_NE(std::string::npos, m_peer->received().find("VL3H:Close\ttrue\r\n"));
}

// The exit path does not wait for a pass that hangs on a HUD's lock.
TEST_F(LinkTest, CloseGivesUpWhenThePassHoldsTheLinkTooLong)
{
    HudLinkSettings settings = m_peer->settings();
    // Longer than the 1500 ms allowed below, so a close() that waited for the pass to finish would
    // fail the test.
    settings.lockTimeoutMs = 3000;
    HudIpcInterface& link = start(settings);
    link.create();
    m_peer->command("hold client");
    ASSERT_TRUE(m_peer->waitForEvent("holding client"));
    dbtest::LogCapture log;
    link.execute(0, "TableItem", "calculate");
    std::thread pass([&] { link.update(); });
    // Gives the other thread time to enter its pass and block on the held lock before close() is
    // called.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto begin = std::chrono::steady_clock::now();
    link.close();
    // Taken before join(), which waits for the rest of the pass's lock time-out and would spoil
    // the measurement.
    long long ms = msSince(begin);
    pass.join();
    EXPECT_LT(ms, 1500);
    EXPECT_NE(std::string::npos, log.text().find("the link stayed busy"));
}
