/*
 * Checks the layer between the program and its system: finding processes by name, the right to
 * trace them, the power assertion, the decoding of system text and the mapping of client paths.
 * Tests on the FakeSystem fixture fill a fake system by hand, while the plain tests run against
 * the real machine. Logging and options are shared by the whole process, so a test that changes
 * them sets them again before it ends. The tests that read the log first turn logging on and
 * restart the log, then act and read the file.
 */
#include "TestSupport.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"

#include <wx/filename.h>

#include <unistd.h>

namespace {

// Installs a fake system for one test.
class FakeSystem : public ::testing::Test
{
protected:
    void SetUp() override { PlatformServices::setForTests(&m_fake); }
    // The pointer has to go before m_fake is destroyed with the fixture; later tests reach the
    // system through the same PlatformServices.
    void TearDown() override { PlatformServices::setForTests(nullptr); }
    FakePlatform m_fake;
};

} // namespace

TEST_F(FakeSystem, ProcessesByName)
{
    // The values are the process id, the command name as the kernel cuts it to 15 characters, the
    // program name from the command line, and the user id.
    m_fake.addProcess(10, "PokerStars.exe", "PokerStars.exe", 1000);
    m_fake.addProcess(11, "VantrelHud", "VantrelHud", 1000);
    m_fake.addProcess(12, "VantrelHud", "VantrelHud", 1000);
    m_fake.addProcess(13, "VantrelHud", "VantrelHud", 1001); // another user's
    m_fake.addProcess(14, "AVeryLongProces", "AVeryLongProcessName", 1000);
    m_fake.addProcess(15, "AVeryLongProces", "", 1000); // command line unreadable
    // Id 0 must not count as a match: with it, the first lookup below would see two processes and
    // answer -1 instead of 10.
    m_fake.addProcess(0, "PokerStars.exe", "PokerStars.exe", 1000);

    EXPECT_EQ(vlxProcess::getProcessId(L"PokerStars.exe"), 10);
    // getProcessId answers only for a single match, so -1 stands both for no process and for
    // several.
    EXPECT_EQ(vlxProcess::getProcessId(L"VantrelHud"), -1) << "two processes share the name";
    EXPECT_EQ(vlxProcess::getProcessId(L"Nothing"), -1);
    unsigned pids[4] = {};
    EXPECT_EQ(vlxProcess::getProcessIds(L"VantrelHud", pids, 4), 2);
    EXPECT_EQ(pids[0], 11u);
    EXPECT_EQ(pids[1], 12u);
    // Names longer than 16 characters match on their first 16; the command
    // name, cut by the kernel, on its 15.
    EXPECT_EQ(vlxProcess::getProcessIds(L"AVeryLongProcessNameThatGoesOn", pids, 4), 2);
    // Process 14 is ruled out because its full name differs at the 16th character, "s" against
    // "X". Process 15 has only its 15-character command name, which still fits.
    EXPECT_EQ(vlxProcess::getProcessIds(L"AVeryLongProcesX", pids, 4), 1);

    pid_t raw[1];
    // Both start at 7 so that the zeros checked below prove the call wrote them.
    size_t found = 7;
    int error = 7;
    // Two processes match but raw holds one, which gives -5 rather than a shortened list.
    EXPECT_EQ(GetAllPIDsForProcessName("VantrelHud", raw, 1, &found, &error), -5);
    EXPECT_EQ(GetAllPIDsForProcessName("Nothing", raw, 1, &found, &error), -1);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(GetAllPIDsForProcessName(nullptr, raw, 1, &found, &error), -2);
    EXPECT_EQ(GetAllPIDsForProcessName("x", raw, 0, &found, &error), -2);
    EXPECT_EQ(GetAllPIDsForProcessName("x", raw, 1, nullptr, &error), -2);
    // A process list that can't be read gives -3, and the system's error number comes back through
    // the last argument.
    m_fake.m_listError = EACCES;
    EXPECT_EQ(GetAllPIDsForProcessName("VantrelHud", raw, 1, &found, &error), -3);
    EXPECT_EQ(error, EACCES);
}

TEST_F(FakeSystem, AuthorizationFollowsThePtraceScope)
{
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    struct Case
    {
        int scope;
        bool mayTraceAny;
        bool authorized;
    };
    // Scope 0 needs no privilege, scopes 1 and 2 need mayTraceAny, and scope 3 refuses even with
    // it.
    const Case cases[] = {
        {0, false, true}, {1, false, false}, {1, true, true}, {2, true, true}, {2, false, false}, {3, true, false},
    };
    for (const Case& c : cases) {
        m_fake.m_ptraceScope = c.scope;
        m_fake.m_mayTraceAny = c.mayTraceAny;
        Authorize authorize;
        EXPECT_EQ(authorize.isAuthorized(), c.authorized) << "scope " << c.scope;
    }
    std::string log = vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
    EXPECT_NE(log.find("[Authorize] Error gaining authorization for current process\r\n"), std::string::npos);
    ApplicationOptions::setLoggingOverride(false);
    vlxLog::restart();
}

TEST(Platform, FindsItsOwnProcessInTheRealProcessList)
{
    char self[4096] = {};
    // readlink adds no terminating zero; the zeroed array and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    wxString program = wxFileName(self).GetFullName();
    unsigned pids[64];
    // Asks for the whole list, as getProcessId would answer -1 if a second copy of this test
    // program were running.
    int n = vlxProcess::getProcessIds(program.wc_str(), pids, 64);
    bool foundSelf = false;
    for (int i = 0; i < n; ++i)
        foundSelf = foundSelf || pids[i] == static_cast<unsigned>(getpid());
    EXPECT_TRUE(foundSelf) << program;
    EXPECT_TRUE(PlatformServices::inst().systemVersion().StartsWith("Linux "));
    EXPECT_FALSE(hasMacMemoryReadBug());
}

TEST(Platform, PowerAssertionIsRequestedAndReleasedOnce)
{
    // The assertion is only logged on this platform: each request and each
    // release shows as one log line, however often it is asked for.
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    vlAppNapEnable(); // nothing held: nothing to release
    vlAppNapDisable();
    vlAppNapDisable();
    vlAppNapEnable();
    vlAppNapEnable();
    // The text is copied before the log restarts, so the counts below don't depend on what the
    // restart does to the file.
    const std::string log = vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
    ApplicationOptions::setLoggingOverride(false);
    vlxLog::restart();
    auto count = [&](const std::string& text) {
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("NoIdleSleepAssertion requested"), 1) << log;
    EXPECT_EQ(count("NoIdleSleepAssertion released"), 1) << log;
}

TEST(Platform, SystemNamesDecodeOrShowQuestionMarks)
{
    EXPECT_EQ(vlx::string::fromCFString("Jos\xC3\xA9 - Table 1"), wxString::FromUTF8("Jos\xC3\xA9 - Table 1"));
    // The byte E9 begins a longer UTF-8 sequence that "!" can't continue, so that one byte becomes
    // a question mark and "!" is kept.
    EXPECT_EQ(vlx::string::fromCFString("Jos\xE9!", 5), "Jos?!");
    EXPECT_EQ(vlx::string::fromCFString(nullptr), "");
    EXPECT_EQ(vlx::string::fromCFString("abc", 2), "ab");
}

TEST(ClientPaths, MacPathsMapOntoTheRoots)
{
    vltest::TempDir dir;
    wxString base = wxString::FromUTF8(dir.path());
    Options::Initialize();
    Options::setString("Directories", "ClientHome", base + "/home");
    Options::setString("Directories", "WinePrefix", base + "/wine");
    struct Case
    {
        const char* mac;
        wxString expected;
    };
    // The more specific prefixes win over "~": the two Library folders and Documents have places
    // of their own, and other paths under "~" go to ClientHome. "~other" names another user's
    // home, so it stays as it is, like a path outside the known folders.
    const Case cases[] = {
        {"/Applications/PokerStars.app", base + "/wine/drive_c/Program Files/PokerStars.app"},
        {"~/Library/Preferences/UBCom/HandHistory", wxString::FromUTF8(getenv("XDG_CONFIG_HOME")) + "/UBCom/HandHistory"},
        {"~/Library/Application Support/Client", wxString::FromUTF8(getenv("XDG_DATA_HOME")) + "/Client"},
        {"~/Documents/HandHistory", vlxDocumentsDir() + "/HandHistory"},
        {"~/PartyPoker/HandHistory", base + "/home/PartyPoker/HandHistory"},
        {"~", base + "/home"},
        {"/opt/client", "/opt/client"},
        {"~other/x", "~other/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientPaths::map(c.mac), c.expected) << c.mac;

    // A client that is not installed is not found.
    EXPECT_FALSE(Vlx::ApplicationExists(ClientPaths::map("/Applications/PokerStars.app")));
    // Creates the missing parents too, since nothing under the wine root exists yet.
    wxFileName::Mkdir(ClientPaths::map("/Applications/PokerStars.app"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(Vlx::ApplicationExists(ClientPaths::map("/Applications/PokerStars.app")));
    // A plain file at the path is not enough; the directory made above was.
    vltest::writeFile(dir.file("file"), "x");
    EXPECT_FALSE(Vlx::ApplicationExists(base + "/file"));
    EXPECT_FALSE(Vlx::ApplicationExists(""));

    // Takes the temporary directory out of the shared options before it goes away with the test.
    Options::setString("Directories", "ClientHome", "");
    Options::setString("Directories", "WinePrefix", "");
    EXPECT_EQ(ClientPaths::home(), wxFileName::GetHomeDir());
    EXPECT_EQ(ClientPaths::documents(), wxFileName::GetHomeDir() + "/Documents");
}
