// The real VantrelHud program on the test display, with a temporary HOME and
// channel names of this test process. The test plays the main program: it
// makes the channel with the shared pipe code (or through the main
// program's HUD link), sends commands and watches the HUD's log and exit.
#include "HudPeer.h"

#include "Foundation/Platform.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcInterface.h"
#include "HudProgram.h"
#include "Hud/HudIpcLine.h"
#include "Hud/HudIpcPipe.h"
#include "Hud/TableItem.h"
#include "Hud/WindowUpdater.h"

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using vltest::HudProgram;

std::string documentsLog()
{
    return std::string((vlxDocumentsDir() + "/Vantrel/VantrelHud.log").utf8_str());
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The log's lines without their time stamps.
std::vector<std::string> logLines(const std::string& file)
{
    std::vector<std::string> lines;
    HudIpcLine::splitLines(vltest::readFile(file), lines);
    for (std::string& line : lines) {
        size_t at = line.find(": [");
        line = at == std::string::npos ? line : line.substr(at + 2);
    }
    return lines;
}

// A channel suffix of this test process (VantrelHud inherits it).
class HudProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HudChannel::setSuffix(wxString::Format("_hp%d", static_cast<int>(getpid())));
        vltest::HudPeer::removeChannel();
        std::remove(documentsLog().c_str());
    }
    void TearDown() override { vltest::HudPeer::removeChannel(); }

    bool waitForLog(const std::string& part, int ms = 15000)
    {
        return vltest::HudPeer::waitFor([&] { return contains(vltest::readFile(documentsLog()), part); }, ms);
    }
};

// Program start-up takes a while on a busy test machine.
const int kStartMs = 20000;

} // namespace

TEST_F(HudProgramTest, TheCommandLineChoosesTheLog)
{
    vltest::TempDir folder;
    const std::string folderLog = folder.file("VantrelHud.log");
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::string log;           // where the run's lines go ("" none)
        std::vector<std::string> first;
        bool ends;                 // ends normally (not at the command line)
    } cases[] = {
        {"no arguments", {}, documentsLog(), {"[Hud Main][System] Build: ", "[Hud Main][HudApp] Hud is initializing ..."}, true},
        {"-l and a folder", {"-l", folder.path()}, folderLog,
         {"[Hud Main][System] Build: ", "[Hud Main][HudApp] Hud process began."}, true},
        {"-l alone", {"-l"}, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(documentsLog().c_str());
        std::remove(folderLog.c_str());
        HudProgram hud(c.arguments);
        ASSERT_TRUE(hud.started());
        ASSERT_TRUE(hud.endsWithin(kStartMs));
        if (!c.ends) {
            EXPECT_NE(0, hud.status());
            EXPECT_EQ("", vltest::readFile(documentsLog()));
            continue;
        }
        // No channel: the first heartbeat ends the program.
        EXPECT_EQ(0, hud.status());
        std::vector<std::string> lines = logLines(c.log);
        ASSERT_GE(lines.size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(0u, lines[i].find(c.first[i])) << lines[i];
        const std::string text = vltest::readFile(c.log);
        EXPECT_TRUE(contains(text, "[Hud Main][HudIpcClient] (Error): unable to create send buffer")) << text;
        EXPECT_FALSE(contains(text, "receive buffer")) << text;
        EXPECT_TRUE(contains(text, "[Hud Main][System] Exiting application")) << text;
        if (c.log != documentsLog()) {
            EXPECT_EQ("", vltest::readFile(documentsLog())) << "the documents log receives nothing";
        }
    }
}

// A channel whose segment is missing or was left by a main program that has
// gone is refused; the HUD never opens its receive pipe and ends.
TEST_F(HudProgramTest, ARefusedChannelEndsTheProgram)
{
    const wxString server = HudChannel::serverPipeName();
    const std::string semaphore = "/" + std::string(server.utf8_str());
    struct Case
    {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"no semaphore, no segment", [] {}},
        {"a semaphore without its segment",
         [&] {
             sem_t* sem = sem_open(semaphore.c_str(), O_CREAT | O_EXCL, 0600, 1);
             ASSERT_NE(SEM_FAILED, sem);
             sem_close(sem);
         }},
        {"a segment nobody is attached to",
         [&] {
             HudIpcPipe left;
             ASSERT_TRUE(left.create(server));
             left.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vltest::HudPeer::removeChannel();
        std::remove(documentsLog().c_str());
        c.make();
        HudProgram hud;
        ASSERT_TRUE(hud.endsWithin(kStartMs));
        EXPECT_EQ(0, hud.status());
        const std::string text = vltest::readFile(documentsLog());
        EXPECT_TRUE(contains(text, "(Error): unable to create send buffer")) << text;
        EXPECT_FALSE(contains(text, "receive buffer")) << text;
    }
}

// The test makes the channel: the HUD joins it, executes the commands and
// ends on "VL3H:Close".
TEST_F(HudProgramTest, JoinsTheChannelObeysTheCommandsAndEndsOnClose)
{
    HudIpcPipe toHud, fromHud;
    ASSERT_TRUE(toHud.create(HudChannel::clientPipeName()));
    ASSERT_TRUE(fromHud.create(HudChannel::serverPipeName()));
    HudProgram hud;
    ASSERT_TRUE(waitForLog("[IpcClientThread] Starting thread...", kStartMs));
    EXPECT_TRUE(toHud.creatorAlive());
    std::string commands;
    for (const char* line :
         {"VL3H:Directory\t/nowhere", "VL3H:CoverOverlap\t40", "VL3H:AdjustWindowPos\ttrue", "VL3H:Base\t0",
          "VL3H:WindowUpdater\t0\tnew\t77\tTable 1\tCash - Default\tCash - Default|\t0,0,800,600\t0,0,0,0\t8\t24",
          "VL3H:TableItem\t0\tnew\tTableItemGroupNL", "VL3H:WindowUpdater\t0\taddTableItem\t0\t30",
          "VL3H:Nothing\t1"})
        commands += std::string(line) + "\r\n";
    ASSERT_EQ(HudIpcPipe::ok, toHud.write(commands));
    ASSERT_TRUE(waitForLog("NOT executed: VL3H:Nothing\t1"));
    ASSERT_EQ(HudIpcPipe::ok, toHud.write("VL3H:Close\ttrue\r\n"));
    ASSERT_TRUE(hud.endsWithin(5000));
    EXPECT_EQ(0, hud.status());
    const std::string text = vltest::readFile(documentsLog());
    for (const char* expected :
         {"Successfully executed: VL3H:CoverOverlap\t40", "Successfully executed: VL3H:WindowUpdater\t0\taddTableItem",
          "[IPCServer] Closing", "[IpcClientThread] Closing. 9 executed.", "[System] Shutting down",
          "[System] Exiting application"})
        EXPECT_TRUE(contains(text, expected)) << expected << "\n" << text;
    // Lines of other threads carry the thread's id.
    EXPECT_TRUE(std::regex_search(text, std::regex(": \\[[0-9A-F]{8}\\]\\[IpcClientThread\\] Starting thread")))
        << text;
    // VantrelHud only detached: the main program's pipes still work.
    EXPECT_FALSE(toHud.creatorAlive());
    EXPECT_EQ(HudIpcPipe::ok, toHud.write("x"));
}

// The process that made the channel is killed, with the lock of the HUD's
// receive pipe free or taken: the HUD ends by itself.
TEST_F(HudProgramTest, EndsWhenTheMainProgramDies)
{
    for (bool holdsLock : {false, true}) {
        SCOPED_TRACE(holdsLock ? "killed holding the lock" : "killed");
        std::remove(documentsLog().c_str());
        vltest::HudPeer creator;
        creator.setMode("creator");
        creator.setCreatorWaits();
        pid_t pid = creator.spawn();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(creator.waitForEvent("ready"));
        HudProgram hud;
        ASSERT_TRUE(waitForLog("[IpcClientThread] Starting thread...", kStartMs));
        if (holdsLock) {
            creator.command("hold client");
            ASSERT_TRUE(creator.waitForEvent("holding client"));
        }
        auto killed = std::chrono::steady_clock::now();
        kill(pid, SIGKILL);
        ASSERT_TRUE(hud.endsWithin(10000));
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
        EXPECT_LT(ms.count(), holdsLock ? 5000 : 2000);
        EXPECT_EQ(0, hud.status());
        const std::string text = vltest::readFile(documentsLog());
        EXPECT_TRUE(contains(text, "[HudIpcClient] The main program has left the channel")) << text;
        if (holdsLock) {
            EXPECT_TRUE(contains(text, "(Error): the receive buffer stayed locked")) << text;
        }
    }
}

// The main program's HUD link starts the real HUD program, sends a table's
// HUD through its proxies and closes it: every line is understood.
TEST_F(HudProgramTest, TheMainProgramsLinkDrivesTheRealHud)
{
    // A name of this test's own, so the link kills no other test's HUD.
    vltest::TempDir folder;
    const std::string name = "VlHud" + std::to_string(getpid());
    const std::string program = folder.file(name);
    ASSERT_EQ(0, symlink(VL_VANTRELHUD_EXE, program.c_str()));
    HudLinkSettings settings;
    settings.programPath = wxString::FromUTF8(program);
    settings.processName = wxString::FromUTF8(name);
    settings.commitPauseMs = 0;
    HudIpcInterface link(settings);
    HudIpcInterface::setForTests(&link);
    {
        WindowUpdater* table = new WindowUpdater(4242, "NL Hold'em\t$1", "Cash - Default", wxRect(1, 2, 800, 600),
                                                 wxRect(0, 0, 0, 0), 0x08, 100, 0x26);
        SmartPointer<TableItem> row(new TableItemGroupNL);
        SmartPointer<TableItem> cards(new TableItemCards(wxPoint(5, 6), true));
        table->addTableItem(row, 30);
        table->setProfile("Cash - Tight");
        cards->setPosition(wxPoint(7, 8));
        ASSERT_TRUE(vltest::HudPeer::waitFor(
            [&] {
                link.update();
                return contains(vltest::readFile(documentsLog()), "Successfully executed: VL3H:TableItem\t1\tsetPosition");
            },
            kStartMs));
        delete table;
    }
    ASSERT_TRUE(vltest::HudPeer::waitFor(
        [&] {
            link.update();
            return contains(vltest::readFile(documentsLog()), "Successfully executed: VL3H:WindowUpdater\t0\tdelete");
        }));
    pid_t hud = link.getHudProcess();
    ASSERT_GT(hud, 0);
    link.close();
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return kill(hud, 0) != 0 || waitpid(hud, nullptr, WNOHANG) == hud; }));
    HudIpcInterface::setForTests(nullptr);
    const std::string text = vltest::readFile(documentsLog());
    EXPECT_FALSE(contains(text, "NOT executed")) << text;
    EXPECT_TRUE(contains(text, "[IPCServer] Closing")) << text;
}
