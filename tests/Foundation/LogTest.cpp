/*
 * Takes the log through complete runs and compares the files it leaves with exact text. The LogRun
 * fixture sets the logging override and a fixed clock and then restarts the log; a test writes
 * lines with logMessage and reads Vantrel.log back from the log folder. The folder outlives a
 * single test, so several tests first remove it or place old files in it. Tearing down switches
 * the override off and gives the log its real clock back.
 */
#include "TestSupport.h"

#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"

#include <wx/filename.h>

#include <sys/stat.h>

#include <regex>
#include <thread>

namespace {

// The last argument is the milliseconds: 42 appears as ".042" in the expected lines, which also
// shows that the field is padded to three digits.
wxDateTime fixedTime()
{
    wxDateTime t(30, wxDateTime::Jul, 2014, 13, 5, 9, 42);
    return t;
}

std::string logPath(const char* name = "Vantrel.log")
{
    return (vlxLog::folder() + "/" + name).utf8_string();
}

// Starts a new run of the log with logging switched on or off.
class LogRun : public ::testing::Test
{
protected:
    // Override and clock are set before the restart, so the first line of the new run already sees
    // both.
    void start(bool on)
    {
        ApplicationOptions::setLoggingOverride(on);
        vlxLog::setTimeSource(fixedTime);
        vlxLog::restart();
    }
    // The override and the clock belong to the process and would otherwise carry over into the
    // next test.
    void TearDown() override
    {
        ApplicationOptions::setLoggingOverride(false);
        vlxLog::setTimeSource(nullptr);
        vlxLog::restart();
    }
};

} // namespace

TEST_F(LogRun, LogsNothingAndTouchesNoFileWhenOff)
{
    // A log left by an earlier test would make the check for a missing file fail.
    vltest::removeTree(vlxLog::folder().utf8_string());
    start(false);
    for (int i = 0; i < 3; ++i)
        logMessage("Test", "line");
    EXPECT_FALSE(wxFileName::FileExists(logPath()));
}

TEST_F(LogRun, TheLoggingSettingSwitchesItOnAtTheNextRun)
{
    Options::Initialize();
    vltest::removeTree(vlxLog::folder().utf8_string());
    start(false);
    logMessage("Test", "before");
    ApplicationOptions::setLogging(true); // takes effect at the next run
    logMessage("Test", "still off");
    EXPECT_FALSE(wxFileName::FileExists(logPath()));
    vlxLog::restart();
    logMessage("Test", "on");
    // Tearing down resets only the override, so the stored setting has to be switched off here.
    ApplicationOptions::setLogging(false);
    EXPECT_NE(vltest::readFile(logPath()).find("[Test] on\r\n"), std::string::npos);
}

TEST_F(LogRun, LoggingForcedOnLaterInTheRunStartsTheLog)
{
    vltest::removeTree(vlxLog::folder().utf8_string());
    start(false);
    logMessage("Test", "not logged");
    // There is no restart here: the override works within the run, unlike the stored setting. The
    // line refused before is not added later, as the exact comparison shows.
    ApplicationOptions::setLoggingOverride(true);
    logMessage("Test", "logged");
    EXPECT_EQ(vltest::readFile(logPath()), "2014/07/30 13:05:09.042: [- Main -][Test] logged\r\n");
}

// One line of output is enough to empty both files, the second one too, although nothing is
// written to it here. The accented letter must come out as its two UTF-8 bytes.
TEST_F(LogRun, LineFormatAndFirstLineReplacesBothFiles)
{
    wxFileName::Mkdir(vlxLog::folder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    vltest::writeFile(logPath(), "old run\r\n");
    vltest::writeFile(logPath("VantrelHud.log"), "old hud run\r\n");
    start(true);
    logMessage("ThreadPool", "Stopping all threads.");
    logMessage("Source", wxString::FromUTF8("Jos\xC3\xA9"));
    EXPECT_EQ(vltest::readFile(logPath()),
              "2014/07/30 13:05:09.042: [- Main -][ThreadPool] Stopping all threads.\r\n"
              "2014/07/30 13:05:09.042: [- Main -][Source] Jos\xC3\xA9\r\n");
    EXPECT_EQ(vltest::readFile(logPath("VantrelHud.log")), "");
}

// The log tells what was done with the user's data (with the mailbox's
// protocol log on, their mail): only its owner may read it, a file left by
// an older run included.
TEST_F(LogRun, TheLogIsReadableByItsOwnerOnly)
{
    // The first pass lets the log create its files, the second gives it files that already exist
    // with wider permissions.
    for (bool existing : {false, true}) {
        vltest::removeTree(vlxLog::folder().utf8_string());
        if (existing) {
            wxFileName::Mkdir(vlxLog::folder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
            for (const char* name : {"Vantrel.log", "VantrelHud.log"}) {
                vltest::writeFile(logPath(name), "old run\r\n");
                // Truncating a file keeps its mode, so a log that merely emptied this one would
                // leave it at 0644 and fail below.
                ASSERT_EQ(::chmod(logPath(name).c_str(), 0644), 0);
            }
        }
        start(true);
        // It is the first line of a run that replaces the files, so one is logged before the modes
        // are looked at.
        logMessage("Test", "line");
        for (const char* name : {"Vantrel.log", "VantrelHud.log"}) {
            struct stat st{};
            ASSERT_EQ(::stat(logPath(name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name << (existing ? " (left by an older run)" : "");
        }
        EXPECT_EQ(vltest::readFile(logPath()), "2014/07/30 13:05:09.042: [- Main -][Test] line\r\n");
    }
}

// The id differs from run to run, so only its shape is matched: eight capital hexadecimal digits,
// as wide as the "- Main -" shown for the main thread.
TEST_F(LogRun, WorkerThreadShowsItsIdInEightHexDigits)
{
    start(true);
    std::thread worker([] { logMessage("Worker", "hello"); });
    worker.join();
    std::string log = vltest::readFile(logPath());
    EXPECT_TRUE(std::regex_match(log, std::regex(R"(2014/07/30 13:05:09\.042: \[[0-9A-F]{8}\]\[Worker\] hello\r\n)")))
        << log;
}

// A value is replaced by five stars whatever its length. A quoted value goes as a whole, both
// words of it, and the text after the closing quote stays. With nothing after the equals sign
// there is nothing to mask, and the word without an equals sign is left alone.
TEST_F(LogRun, PasswordsNeverReachTheLog)
{
    start(true);
    logMessage("PostgresConnection", "connect host=db port=5432 dbname=x user=me password=s3cret");
    logMessage("Options", "DatabasePassword = 'two words' kept");
    logMessage("Options", "DatabasePassword=");
    std::string log = vltest::readFile(logPath());
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    EXPECT_EQ(log.find("two words"), std::string::npos) << log;
    EXPECT_NE(log.find("user=me password=*****"), std::string::npos) << log;
    EXPECT_NE(log.find("DatabasePassword = ***** kept"), std::string::npos) << log;
    EXPECT_NE(log.find("DatabasePassword=\r\n"), std::string::npos) << log;
    EXPECT_EQ(vlxLog::maskPasswords("password authentication failed"), "password authentication failed");
}

// The message shows only the part after the last backslash. A name without one leaves that place
// empty, hence the two spaces before "(32)".
TEST_F(LogRun, PureVirtualCallLogsAndThrows)
{
    start(true);
    try {
        wxPureVirtualCall("Src\\Database\\Connection", 40);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Pure Virtual Call in file Connection (40)");
    }
    try {
        wxPureVirtualCall("ThreadPool", 32);
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Pure Virtual Call in file  (32)");
    }
    std::string log = vltest::readFile(logPath());
    EXPECT_NE(log.find("[System] Pure Virtual Call in file Connection (40)\r\n"), std::string::npos) << log;
}

TEST_F(LogRun, WxWidgetsMessagesGoToTheLog)
{
    start(true);
    {
        wxLogVL3 target;
        wxLogError("disk %s", "full");
        // Flushed while the target still exists, so that messages wxWidgets holds back reach the
        // file before it is read.
        wxLog::FlushActive();
    }
    std::string log = vltest::readFile(logPath());
    EXPECT_NE(log.find("[wxWidgets] Error: disk full\r\n"), std::string::npos) << log;
}

TEST_F(LogRun, MissingFolderIsCreatedAndUnusableOneIsIgnored)
{
    EXPECT_EQ(vlxLog::folder(), wxString::FromUTF8(vltest::homeDir()) + "/Documents/Vantrel");
    vltest::removeTree(vlxLog::folder().utf8_string());
    start(true);
    logMessage("Test", "first");
    EXPECT_NE(vltest::readFile(logPath()).find("first"), std::string::npos);

    // A plain file where the folder should be: nothing can be created there.
    vltest::removeTree(vlxLog::folder().utf8_string());
    vltest::writeFile(vlxLog::folder().utf8_string(), "not a folder");
    start(true);
    logMessage("Test", "lost"); // must neither crash nor throw
    EXPECT_EQ(vltest::readFile(vlxLog::folder().utf8_string()), "not a folder");
    // The plain file has to go, or later tests could not create the folder in its place.
    vltest::removeTree(vlxLog::folder().utf8_string());
}
