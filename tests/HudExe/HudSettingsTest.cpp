// The HUD program's boolean settings in the main program's Vantrel.cfg: the
// file found from the HUD's own user data folder, missing files, stored
// texts, other keys kept, the owner-only write, and the lock that keeps a
// change of the other program.
#include "TestSupport.h"

#include "Foundation/Options.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the Options calls in the test process under the HUD's application name and compares them
// with what plain file access finds on disk. SetUp switches the name, initializes Options and
// leaves an existing folder without a config file, so a test that needs stored values writes them
// first. TearDown removes the file and puts the name back, because wxTheApp is shared by the whole
// test process.
class HudSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_appName = wxTheApp->GetAppName();
        // Comes before InitializeHud, since wxWidgets derives the user data folder from the
        // application name.
        wxTheApp->SetAppName("VantrelHud");
        Options::InitializeHud();
        m_folder = vltest::homeDir() + "/.Vantrel";
        m_file = m_folder + "/Vantrel.cfg";
        // The result is ignored because the folder may remain from an earlier test.
        mkdir(m_folder.c_str(), 0700);
        std::remove(m_file.c_str());
    }
    void TearDown() override
    {
        std::remove(m_file.c_str());
        wxTheApp->SetAppName(m_appName);
    }

    wxString m_appName;
    std::string m_folder;
    std::string m_file;
};

} // namespace

TEST(HudSettingsFolder, IsTheMainProgramsFolder)
{
    EXPECT_EQ("/home/u/.Vantrel", Options::hudSettingsFolder("/home/u/.VantrelHud"));
    EXPECT_EQ("/home/u/.config/Vantrel", Options::hudSettingsFolder("/home/u/.config/VantrelHud"));
    // Only the last path component changes: the parent folder VantrelHud keeps its name.
    EXPECT_EQ("/srv/VantrelHud/.Vantrel", Options::hudSettingsFolder("/srv/VantrelHud/.VantrelHud"));
}

TEST_F(HudSettingsTest, ReadsAndWritesTheMainProgramsFile)
{
    EXPECT_EQ(wxString::FromUTF8(m_file), Options::getDefaultConfigFile());
    EXPECT_TRUE(Options::getBoolean("HandFormatting", "ShowStacks", true)) << "no file: the default";
    EXPECT_FALSE(Options::getBoolean("HandFormatting", "ShowStacks", false));
    EXPECT_FALSE(wxFileName::FileExists(m_file)) << "reading creates nothing";

    vltest::writeFile(m_file, "[General]\nLogging=Y\n\n[HandFormatting]\nShowStacks=no\nShowPot=Yes\n");
    // Each default is the opposite of the stored value, so a pass means the text was read: "no"
    // beats true, "Yes" beats false.
    EXPECT_FALSE(Options::getBoolean("HandFormatting", "ShowStacks", true));
    EXPECT_TRUE(Options::getBoolean("HandFormatting", "ShowPot", false));

    Options::setBoolean("HandFormatting", "ShowCards", false);
    const std::string text = vltest::readFile(m_file);
    // ShowStacks=no must keep its spelling, although setBoolean itself writes Y or N.
    for (const char* kept : {"Logging=Y", "ShowStacks=no", "ShowPot=Yes", "ShowCards=N"})
        EXPECT_NE(std::string::npos, text.find(kept)) << kept << "\n" << text;
    struct stat st;
    ASSERT_EQ(0, stat(m_file.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(HudSettingsTest, AMissingFileIsCreatedWithTheOneValue)
{
    Options::setBoolean("HandFormatting", "ShowStacks", true);
    EXPECT_EQ("[HandFormatting]\nShowStacks=Y\n", vltest::readFile(m_file));
    EXPECT_TRUE(Options::getBoolean("HandFormatting", "ShowStacks", false));
}

// The other program holds the lock while it changes the file: the change
// waits for it and keeps what the other program wrote.
TEST_F(HudSettingsTest, AChangeWaitsForTheOtherProgramsChange)
{
    vltest::writeFile(m_file, "[General]\nLogging=Y\n");
    int fd = open((m_folder + "/Vantrel.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // An flock belongs to the open file description, so this descriptor also blocks a thread of
    // the same process that opens the lock file itself.
    ASSERT_EQ(0, flock(fd, LOCK_EX));
    std::atomic<bool> done{false};
    std::thread hud([&] {
        Options::setBoolean("HandFormatting", "ShowStacks", false);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(done) << "the change waits for the lock";
    // Written while the lock is still held: a setBoolean that read the file before getting the
    // lock would write back the old text and lose LogPath=x.
    vltest::writeFile(m_file, "[General]\nLogging=Y\nLogPath=x\n");
    flock(fd, LOCK_UN);
    close(fd);
    hud.join();
    const std::string text = vltest::readFile(m_file);
    EXPECT_NE(std::string::npos, text.find("LogPath=x")) << text;
    EXPECT_NE(std::string::npos, text.find("ShowStacks=N")) << text;
}
