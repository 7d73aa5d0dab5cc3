/*
 * Tests the settings store against real files: Options keeps text values by group and key, in the
 * default file unless a call names another. Many tests write a file directly and read it through
 * the class, or set a value and look at the bytes, so the file format is checked as well as the
 * round trip. GeneralOptions and ApplicationOptions build on these calls with fixed group and key
 * names, and GeneralOptions also keeps values in memory. OptionsStore is just another name for the
 * FreshSettings fixture.
 */
#include "TestSupport.h"
#include "ArrayText.h"
#include "FreshSettings.h"

#include "Foundation/Options.h"
#include "Foundation/Platform.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <set>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<wxString>;

std::string mainFile()
{
    return Options::getDefaultConfigFile().utf8_string();
}

using OptionsStore = FreshSettings;

// A changed inode number shows that a new file was put in place of the old one. A missing file
// gives 0.
ino_t inodeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST_F(OptionsStore, InitializeCreatesFoldersAndFilesOnce)
{
    const std::string config = Options::getConfigDirectory().utf8_string();
    EXPECT_EQ(config, vltest::homeDir() + "/.Vantrel");
    EXPECT_TRUE(wxDirExists(config + "/Logs"));
    EXPECT_TRUE(wxDirExists(vlxDocumentsDir() + "/Vantrel/Processed"));
    struct stat st;
    ASSERT_EQ(stat(mainFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(wxFileExists(config + "/Buddies.cfg"));

    // Both files now hold something that a second start could destroy: Initialize may create what
    // is missing but must leave existing content alone.
    vltest::writeFile(config + "/Buddies.cfg", "100:true:\"x\";");
    Options::setString("General", "K", "v");
    Options::Initialize();
    EXPECT_EQ(vltest::readFile(config + "/Buddies.cfg"), "100:true:\"x\";");
    EXPECT_EQ(Options::getString("General", "K", ""), "v");
}

TEST_F(OptionsStore, FirstRunMarkerComesWithANewSettingsFileAndStaysUntilCleared)
{
    const wxString marker = Options::getConfigDirectory() + "/FirstRun";
    // Removes a marker left from the fixture's own start, so that only the call below could bring
    // it back.
    wxRemoveFile(marker);
    Options::Initialize();
    EXPECT_FALSE(wxFileExists(marker)) << "an existing settings file is no first run";

    // Without its settings file the next start counts as a first run, although the folders are
    // still there.
    wxRemoveFile(Options::getDefaultConfigFile());
    Options::Initialize();
    EXPECT_TRUE(wxFileExists(marker));
    // This start finds the settings file that the previous one created. It would set no marker
    // itself, but it must not remove the existing one either.
    Options::Initialize();
    EXPECT_TRUE(wxFileExists(marker)) << "until a start-up completes";
    ApplicationOptions::clearFirstRun();
    EXPECT_FALSE(wxFileExists(marker));
}

TEST_F(OptionsStore, TextsRoundTrip)
{
    // Each text holds something an ini-style file could alter: blanks at the ends, the equals
    // sign, variable names that might be expanded, backslashes, line breaks, quotes, and
    // characters that open a group or a comment.
    const wxString values[] = {
        "plain", " x", "x ", "\tboth\t", "a=b", "pa$HOME${USER}$(PATH)", "back\\slash", "multi\nline\r\n",
        "quote\"inside", wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC"), "[not a group]", "#;comment-like",
    };
    for (const wxString& v : values) {
        Options::setString("General", "Value", v);
        EXPECT_EQ(Options::getString("General", "Value", "default"), v) << v;
    }
    // A text between two double quotes loses them when read.
    Options::setString("General", "Value", "\"quoted\"");
    EXPECT_EQ(Options::getString("General", "Value", ""), "quoted");
    // An empty text is the same as a missing key.
    Options::setString("General", "Value", "");
    EXPECT_EQ(Options::getString("General", "Value", "default"), "default");
}

TEST_F(OptionsStore, SeveralTextsGoInOneWriteThatSaysWhetherItWorked)
{
    const wxString file = Options::getConfigDirectory() + "/several.ini";
    vltest::writeFile(file.utf8_string(), "[Other]\nKeep=1\n[G]\nOld=x\n");
    wxString error;
    // Key A is given twice in one call, and the later value wins. The group's old key and the
    // other group survive the write.
    EXPECT_TRUE(Options::setStrings("G", {{"A", " a "}, {"B", "b"}, {"A", "last"}}, file, &error)) << error;
    EXPECT_EQ(Options::getString("G", "A", "", file), "last");
    EXPECT_EQ(Options::getString("G", "B", "", file), "b");
    EXPECT_EQ(Options::getString("G", "Old", "", file), "x");
    EXPECT_EQ(Options::getString("Other", "Keep", "", file), "1");
    // A file in a folder that does not exist is not written, and says why.
    const wxString nowhere = Options::getConfigDirectory() + "/no/such/folder/x.ini";
    EXPECT_FALSE(Options::setStrings("G", {{"A", "a"}}, nowhere, &error));
    EXPECT_FALSE(error.empty());
}

// Only a pair of quotes is removed. A single quote character is both first and last in its text,
// yet it stays, while two quotes with nothing between them give an empty text.
TEST_F(OptionsStore, DefaultsLoseOuterQuotes)
{
    EXPECT_EQ(Options::getString("G", "missing", "\"abc\""), "abc");
    EXPECT_EQ(Options::getString("G", "missing", "\""), "\"");
    EXPECT_EQ(Options::getString("G", "missing", "\"\""), "");
}

TEST_F(OptionsStore, TypedReaders)
{
    // The three groups end their lines with CRLF, a lone CR and a lone LF, so one file has to be
    // split correctly in all three ways.
    vltest::writeFile(mainFile(),
                      "[Bools]\r\na=yes\r\nb=TRUE\r\nc=t\r\nd=1\r\ne=Y\r\nf=no\r\ng=0\r\nh=x\r\ni=\r\n"
                      "[Ints]\rn1=-12\rn2=+7\rn3=12abc\rn4=1.5\rn5=\rn6=+\rn7=99999999999\r"
                      "[Doubles]\nd1=2.5\nd2=-1e3\nd3=2.5x\nd4=1e999\nd5=nan\n");
    for (const char* key : {"a", "b", "c", "d", "e"})
        EXPECT_TRUE(Options::getBoolean("Bools", key, false)) << key;
    // The default is true here, so a false result shows that "x" is read as false and not treated
    // as missing.
    for (const char* key : {"f", "g", "h"})
        EXPECT_FALSE(Options::getBoolean("Bools", key, true)) << key;
    // An empty value counts as no value: key i gives back whichever default is passed.
    EXPECT_TRUE(Options::getBoolean("Bools", "i", true));
    EXPECT_FALSE(Options::getBoolean("Bools", "i", false));

    struct IntCase { const char* key; int expected; };
    // The whole text must be a number that fits: "12abc", "1.5", a lone plus sign and 99999999999
    // all give the default 99, not the part that could be read.
    for (const IntCase& c : {IntCase{"n1", -12}, {"n2", 7}, {"n3", 99}, {"n4", 99}, {"n5", 99}, {"n6", 99}, {"n7", 99}})
        EXPECT_EQ(Options::getInteger("Ints", c.key, 99), c.expected) << c.key;

    struct DoubleCase { const char* key; double expected; };
    // A value too large for a double and "nan" give the default, like text that is no number.
    for (const DoubleCase& c : {DoubleCase{"d1", 2.5}, {"d2", -1000}, {"d3", 9}, {"d4", 9}, {"d5", 9}})
        EXPECT_EQ(Options::getDouble("Doubles", c.key, 9), c.expected) << c.key;

    Options::setBoolean("Bools", "z", true);
    Options::setInteger("Ints", "z", -5);
    EXPECT_EQ(Options::getString("Bools", "z", ""), "Y");
    EXPECT_EQ(Options::getString("Ints", "z", ""), "-5");
    Options::setBoolean("Bools", "z", false);
    EXPECT_EQ(Options::getString("Bools", "z", ""), "N");
}

// A known key is changed on its own line, a new key goes after the last key of its group, and a
// new group goes to the end. The comment and the blank line stay where they were.
TEST_F(OptionsStore, WritesKeepEverythingElseInPlace)
{
    vltest::writeFile(mainFile(), "; a comment\n[One]\na=1\n\nb=2\n[Two]\nc=3\n");
    Options::setString("One", "b", "20");
    Options::setString("One", "new", "x");
    Options::setString("Three", "d", "4");
    EXPECT_EQ(vltest::readFile(mainFile()), "; a comment\n[One]\na=1\n\nb=20\nnew=x\n[Two]\nc=3\n[Three]\nd=4\n");
}

// Every real write puts a new file in place, so an unchanged inode means that nothing was written.
// The last step shows that the probe works: another value does give another inode.
TEST_F(OptionsStore, UnchangedValueIsNotWritten)
{
    Options::setString("General", "Same", "value");
    const ino_t before = inodeOf(mainFile());
    Options::setString("General", "Same", "value");
    EXPECT_EQ(inodeOf(mainFile()), before);
    Options::setString("General", "Same", "other");
    EXPECT_NE(inodeOf(mainFile()), before);
}

TEST_F(OptionsStore, OtherFilesAreReadWithoutCreatingThem)
{
    vltest::TempDir dir;
    const wxString file = dir.file("site.cfg");
    EXPECT_EQ(Options::getString("G", "k", "def", file), "def");
    EXPECT_FALSE(wxFileExists(file));
    Options::setString("G", "k", "v", file);
    EXPECT_EQ(Options::getString("G", "k", "def", file), "v");
    // The same group and key in the default file are still unset, so the two files do not mix.
    EXPECT_EQ(Options::getString("G", "k", "def"), "def");
    struct stat st;
    ASSERT_EQ(stat(file.utf8_string().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(OptionsStore, FailedWriteLeavesTheOldFileWhole)
{
    Options::setString("General", "Keep", "old");
    const std::string before = vltest::readFile(mainFile());

    // Files may not grow beyond a few bytes: the new file cannot be written.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit tiny = old;
    // Only the soft limit is lowered; the hard one stays, so an ordinary user may raise the soft
    // limit again.
    tiny.rlim_cur = 8;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into a failed write that the store has to handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    Options::setString("General", "Big", wxString('x', 200));
    // The limit covers every file the process writes, so it is lifted before the checks, and
    // before the signal gets its old handler back.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(vltest::readFile(mainFile()), before);
    EXPECT_EQ(Options::getString("General", "Keep", ""), "old");
    wxArrayString leftovers;
    // The failed write must not leave a half-written file beside the settings file either.
    wxDir::GetAllFiles(Options::getConfigDirectory(), &leftovers, "Vantrel.cfg.*", wxDIR_FILES);
    EXPECT_TRUE(leftovers.empty());
}

// A folder stands in for an unreadable file, because this works for every user, even one to whom
// permission bits do not apply.
TEST_F(OptionsStore, UnreadableFileIsNotReplaced)
{
    vltest::TempDir dir;
    const std::string path = dir.file("folder.cfg");
    mkdir(path.c_str(), 0700);
    Options::setString("G", "k", "v", path);
    EXPECT_TRUE(wxDirExists(path));
    EXPECT_EQ(Options::getString("G", "k", "def", path), "def");
}

// Reads may keep a file's parsed form; a change made by another program,
// however it is made, is still read at once. The files are first left alone
// long enough to count as settled, so the reads before the change keep them.
TEST_F(OptionsStore, ChangesByAnotherProgramAreReadAtOnce)
{
    vltest::TempDir dir;
    // Both texts are ten bytes long, so the size of the file gives no hint of the change.
    const std::string before = "[G]\nk=old\n", after = "[G]\nk=new\n";
    auto rewriteInPlace = [&](const std::string& path) {
        // "r+" writes over the existing bytes without truncating, so the inode and the size both
        // stay the same.
        FILE* f = std::fopen(path.c_str(), "r+");
        ASSERT_TRUE(f);
        std::fputs(after.c_str(), f);
        std::fclose(f);
    };
    auto oldTimes = [](const std::string& path) {
        struct stat st;
        stat(path.c_str(), &st);
        return st;
    };
    struct Case
    {
        const char* change;
        std::function<void(const std::string&)> apply;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"replaced by a rename, same size",
         [&](const std::string& path) {
             vltest::writeFile(path + ".new", after);
             std::rename((path + ".new").c_str(), path.c_str());
         },
         "new"},
        {"rewritten in place, same size", rewriteInPlace, "new"},
        {"rewritten in place, same size, modification time put back",
         [&](const std::string& path) {
             const struct stat st = oldTimes(path);
             rewriteInPlace(path);
             // Access and modification time are put back, but setting them moves the file's change
             // time to now, and a program cannot choose that one. In this case it is the trace
             // that remains.
             const timespec times[2] = {st.st_atim, st.st_mtim};
             utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         "new"},
        {"grown", [](const std::string& path) { vltest::writeFile(path, "[G]\nk=new\nother=1\n"); }, "new"},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }, "def"},
        {"replaced by a folder",
         [](const std::string& path) {
             std::remove(path.c_str());
             mkdir(path.c_str(), 0700);
         },
         "def"},
    };
    // All files are written before the one pause, so the wait is paid once and not once per case.
    for (size_t i = 0; i < cases.size(); ++i)
        vltest::writeFile(dir.file(std::to_string(i) + ".cfg"), before);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].change);
        const std::string path = dir.file(std::to_string(i) + ".cfg");
        EXPECT_EQ(Options::getString("G", "k", "def", path), "old");
        // The first read parses the file, and this second one may use the kept form. Both must be
        // right before the change is made.
        EXPECT_EQ(Options::getString("G", "k", "def", path), "old");
        cases[i].apply(path);
        EXPECT_EQ(Options::getString("G", "k", "def", path), cases[i].expected);
    }

    // A file changed moments ago: a second change within the same instant
    // leaves the same size and, often, the same times.
    const std::string fresh = dir.file("fresh.cfg");
    vltest::writeFile(fresh, before);
    EXPECT_EQ(Options::getString("G", "k", "def", fresh), "old");
    // There is no pause between the read and this change, unlike in the cases above.
    rewriteInPlace(fresh);
    EXPECT_EQ(Options::getString("G", "k", "def", fresh), "new");
}

// A write replaces the whole file, so two writers that started from the same content would lose
// one of the two changes unless they take turns. Each thread has its own keys: t2_7 must hold 7 in
// the end, and the default -1, which no thread writes, would show a lost one.
TEST_F(OptionsStore, ConcurrentWritersLoseNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                Options::setInteger("Threads", wxString::Format("t%d_%d", t, i), i);
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Options::getInteger("Threads", wxString::Format("t%d_%d", t, i), -1), i);
}

// An entry comes back as "key=value" with everything after the first equals sign kept, as in
// "B=x=y". Blank lines are skipped, and a group name must match as a whole: "Names" does not pick
// up "OtherNames".
TEST_F(OptionsStore, GetKeys)
{
    vltest::TempDir dir;
    const std::string file = dir.file("site.cfg");
    vltest::writeFile(file, "[Names]\r\nA=1\r\n\r\nB=x=y\r\n[OtherNames]\nC=2\n[Last]\nD=4\n");
    EXPECT_EQ(toVector(Options::getKeys("Names", file)), (Texts{"A=1", "B=x=y"}));
    EXPECT_EQ(toVector(Options::getKeys("OtherNames", file)), (Texts{"C=2"}));
    EXPECT_EQ(Options::getKeys("Last", file).getSize(), 0);
    EXPECT_EQ(Options::getKeys("Absent", file).getSize(), 0);
    EXPECT_EQ(Options::getKeys("Names", dir.file("missing.cfg")).getSize(), 0);
    EXPECT_EQ(Options::getKeys("Names", "").getSize(), 0);

    Options::setString("Written", "k1", "v1", file);
    Options::setString("Written", "k2", "v2", file);
    // Adds one more group, so that "Written" is not the final one; for a final group getKeys
    // returns nothing, as with "Last" above.
    Options::setString("Zz", "k", "v", file);
    EXPECT_EQ(toVector(Options::getKeys("Written", file)), (Texts{"k1=v1", "k2=v2"}));
}

// None of these keys has been set, so the values come from the defaults in the code. A width of -1
// stands for a column without a stored width.
TEST_F(OptionsStore, GeneralOptionsDefaults)
{
    EXPECT_EQ(GeneralOptions::globalCurrency(), "USD");
    EXPECT_EQ(GeneralOptions::colorPositiveText(), "009900");
    EXPECT_EQ(GeneralOptions::colorNegativeText(), "AA0000");
    EXPECT_EQ(GeneralOptions::colorPositiveRow(), "EBFFEB");
    EXPECT_EQ(GeneralOptions::colorNegativeRow(), "FFEBEB");
    wxString text, colour;
    GeneralOptions::getInvalidValueTextParts(text, colour);
    EXPECT_EQ(text, "NA");
    EXPECT_EQ(colour, "#C0C0C0");
    EXPECT_TRUE(GeneralOptions::useCardImages());
    EXPECT_FALSE(GeneralOptions::bestHudPerformance());
    EXPECT_FALSE(ApplicationOptions::getLogging());
    EXPECT_TRUE(ApplicationOptions::getShowCacheStatus());
    EXPECT_FALSE(ApplicationOptions::getMinimizeToTray());
    EXPECT_EQ(ApplicationOptions::getColumnWidth("Report", "Col"), -1);
    EXPECT_TRUE(ApplicationOptions::showTab("Group", "Tab"));
    EXPECT_FALSE(ApplicationOptions::messageOptOut("Any message"));
    EXPECT_EQ(ApplicationOptions::proxyServer(), "");
    EXPECT_EQ(ApplicationOptions::proxyPort(), 0);
    EXPECT_EQ(ApplicationOptions::lastTab("Main"), 0);
}

// The same name reads without an argument and stores with one. Storing updates the value in memory
// and the file together.
TEST_F(OptionsStore, CachedValuesAndSetters)
{
    GeneralOptions::colorPositiveText("123456");
    EXPECT_EQ(GeneralOptions::colorPositiveText(), "123456");
    EXPECT_EQ(Options::getString("General", "ColorPositiveText", ""), "123456");
    // The cache holds: a change made to the file behind its back is not seen.
    Options::setString("General", "ColorPositiveText", "FFFFFF");
    EXPECT_EQ(GeneralOptions::colorPositiveText(), "123456");

    GeneralOptions::useCardImages(false);
    EXPECT_FALSE(GeneralOptions::useCardImages());
    EXPECT_EQ(Options::getString("General", "UseCardImages", ""), "N");
    GeneralOptions::globalCurrency("EUR");
    EXPECT_EQ(GeneralOptions::globalCurrency(), "EUR");
}

// The stored form is colour, colon, text, divided at the first colon, so "#112233:a:b:c" keeps
// "a:b:c" as its text. Without a colon both parts are empty, and the defaults are not used.
TEST_F(OptionsStore, InvalidValueSetting)
{
    struct Case { const char* stored; const char* text; const char* colour; };
    const Case cases[] = {
        {"red:n/a", "n/a", "red"},
        {"#112233:a:b:c", "a:b:c", "#112233"},
        {"no colon", "", ""},
    };
    for (const Case& c : cases) {
        // Without the reset the previous row's value would still be in memory, and the text stored
        // next would not be seen.
        GeneralOptions::resetCachesForTests();
        Options::setString("General", "InvalidText", c.stored);
        wxString text, colour;
        GeneralOptions::getInvalidValueTextParts(text, colour);
        EXPECT_EQ(text, c.text) << c.stored;
        EXPECT_EQ(colour, c.colour) << c.stored;
        EXPECT_EQ(GeneralOptions::getInvalidValueText(), c.text);
    }
    // The text comes first in the call but second in the stored value.
    GeneralOptions::setInvalidValueTextParts("--", "#00FF00");
    EXPECT_EQ(Options::getString("General", "InvalidText", ""), "#00FF00:--");
}

TEST_F(OptionsStore, WindowGeometry)
{
    int w = 1, h = 2;
    // With nothing stored the two arguments keep their values, so callers fill in their own
    // defaults beforehand.
    ApplicationOptions::getWindowSize("Main", w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    // One size of zero is enough to refuse the pair, and nothing is stored.
    ApplicationOptions::setWindowSize("Main", 0, 500);
    EXPECT_EQ(Options::getString("WindowInfo", "MainSize", ""), "");
    ApplicationOptions::setWindowSize("Main", 640, 480);
    ApplicationOptions::getWindowSize("Main", w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // A single number serves as both width and height.
    Options::setString("WindowInfo", "MainSize", "800");
    ApplicationOptions::getWindowSize("Main", w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 800);

    int x = 5, y = 6;
    // A position this far out is not stored, so x keeps the 5 it had. A small negative one such as
    // -20 is valid and is stored.
    ApplicationOptions::setWindowPosition("Main", -32000, 10);
    ApplicationOptions::getWindowPosition("Main", x, y);
    EXPECT_EQ(x, 5);
    ApplicationOptions::setWindowPosition("Main", -20, 30);
    ApplicationOptions::getWindowPosition("Main", x, y);
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 30);
    Options::setString("WindowInfo", "MainPos", " 7 , 8 ");
    ApplicationOptions::getWindowPosition("Main", x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);

    ApplicationOptions::setWindowMaximized("Main", true);
    EXPECT_TRUE(ApplicationOptions::getWindowMaximized("Main"));
}

TEST_F(OptionsStore, ApplicationFlagsAndKeys)
{
    Options::setString("General", "Logging", "N");
    // The override wins over the stored "N". Switched off, it does not force logging off; the
    // stored setting applies again, as the next steps show.
    ApplicationOptions::setLoggingOverride(true);
    EXPECT_TRUE(ApplicationOptions::getLogging());
    ApplicationOptions::setLoggingOverride(false);
    EXPECT_FALSE(ApplicationOptions::getLogging());
    ApplicationOptions::setLogging(true);
    EXPECT_TRUE(ApplicationOptions::getLogging());

    ApplicationOptions::messageOptOut("Delete all hands?", true);
    EXPECT_TRUE(ApplicationOptions::messageOptOut("Delete all hands?"));
    // The texts differ in their last character only and are still separate messages, because the
    // key depends on the whole text.
    EXPECT_FALSE(ApplicationOptions::messageOptOut("Delete all hands!"));
    // The key is the MD5 digest of the message.
    ApplicationOptions::messageOptOut("abc", true);
    EXPECT_EQ(Options::getString("Messages", "OptOut:900150983cd24fb0d6963f7d28e17f72", ""), "Y");

    ApplicationOptions::directory("BackupDirectory", "/tmp/backups");
    EXPECT_EQ(ApplicationOptions::directory("BackupDirectory"), "/tmp/backups");
    ApplicationOptions::setColumnVisible("Players", "VPIP", false);
    EXPECT_FALSE(ApplicationOptions::getColumnVisible("Players", "VPIP", true));
    // Pins the stored key names. With other names, values in existing settings files would no
    // longer be found.
    EXPECT_EQ(Options::getString("ReportInfo", "Players.VPIP.Visible", ""), "N");
    ApplicationOptions::showTab("Stats", "Graph", false);
    EXPECT_EQ(Options::getString("Tabs", "Show:Stats:Graph", ""), "N");
    ApplicationOptions::lastTab("Main", 3);
    EXPECT_EQ(ApplicationOptions::lastTab("Main"), 3);

    EXPECT_FALSE(ApplicationOptions::isExiting());
    ApplicationOptions::isExiting(true);
    EXPECT_TRUE(ApplicationOptions::isExiting());
    // Switched back so that later tests in the same process do not run as if it were exiting.
    ApplicationOptions::isExiting(false);
}

TEST_F(OptionsStore, DamagedFilesGiveDefaultsAndKeepTheirLines)
{
    // The text with the zero byte is given its length, because a plain literal would end at that
    // byte. In every row "Key" is missing or holds no number, so the integer reader must give its
    // default.
    const std::string damaged[] = {
        "[", "[]\n=\n", "[General", "[General]\nKey\n=only\n", std::string("\0\xFF\xFE[x]\n", 6),
        "[General]\nKey=\"unterminated\n", "[General]\nKey=value\\",
    };
    for (const std::string& content : damaged) {
        vltest::writeFile(mainFile(), content);
        EXPECT_EQ(Options::getString("General", "Missing", "def"), "def");
        EXPECT_EQ(Options::getInteger("General", "Key", 4), 4);
        Options::setString("Other", "New", "v");
        EXPECT_EQ(Options::getString("Other", "New", ""), "v");
        // The damaged lines are still there, unchanged (the new group may
        // come before lines that belong to no group).
        const std::string written = vltest::readFile(mainFile());
        size_t start = 0;
        // Looks up the old content line by line, since a new group may have been put between the
        // lines. The content that starts with a zero byte is left out of this check.
        while (start < content.size() && content[0] != '\0') {
            size_t end = content.find('\n', start);
            // The last line may end without a line break, in which case it runs to the end of the
            // text.
            end = end == std::string::npos ? content.size() : end;
            EXPECT_NE(written.find(content.substr(start, end - start)), std::string::npos) << written;
            start = end + 1;
        }
    }
}

TEST_F(OptionsStore, KeyNamesWithSpecialCharacters)
{
    const wxString keys[] = {"Show:My Stats:Tab One", "Last:[main]", "a=b", "semi;colon", "#hash", " lead",
                             wxString::FromUTF8("Spieler:M\xC3\xBCller")};
    // False is stored because a tab without an entry is shown: reading false back proves that the
    // key was found under its special characters.
    for (const wxString& key : keys)
        ApplicationOptions::showTab("Group", key, false);
    for (const wxString& key : keys)
        EXPECT_FALSE(ApplicationOptions::showTab("Group", key)) << key;
    EXPECT_TRUE(ApplicationOptions::showTab("Group", "other"));
}

// The names of a file's entries are those the readers take, whatever the
// file's escapes: each one reads back its value by the name given.
TEST_F(OptionsStore, EntryNamesAreTheNamesTheReadersTake)
{
    vltest::TempDir dir;
    const std::string file = dir.file("names.cfg");
    // Written by hand, so the list also has to cover plain names and a key that stands before any
    // group.
    vltest::writeFile(file, "top=0\n[Hand Written]\nplain=1\n");
    const std::vector<std::pair<wxString, wxString>> written = {
        {"Import", "Email:Pop:Password"}, {"Import", "Show:My Stats:Tab One"}, {"Import", "a=b"},
        {"Import", wxString::FromUTF8("Spieler:M\xC3\xBCller")}, {"Outer/Inner", "#hash"}, {"Outer", "semi;colon"}};
    for (const auto& [group, key] : written)
        Options::setString(group, key, group + "|" + key, wxString::FromUTF8(file));
    const std::vector<std::pair<wxString, wxString>> names = Options::getEntryNames(wxString::FromUTF8(file));
    std::set<std::pair<wxString, wxString>> expected(written.begin(), written.end());
    expected.insert({"", "top"});
    expected.insert({"Hand Written", "plain"});
    EXPECT_EQ(expected, (std::set<std::pair<wxString, wxString>>(names.begin(), names.end())));
    // The set above hides duplicates; equal counts show that no entry is listed twice.
    EXPECT_EQ(expected.size(), names.size());
    for (const auto& [group, key] : written)
        EXPECT_EQ(group + "|" + key, Options::getString(group, key, "", wxString::FromUTF8(file))) << key;
    EXPECT_TRUE(Options::getEntryNames(wxString::FromUTF8(dir.file("missing.cfg"))).empty());
}

TEST_F(OptionsStore, RemovingAGroupTakesItsInnerGroupsAndKeepsEverythingElse)
{
    vltest::TempDir dir;
    const wxString file = wxString::FromUTF8(dir.file("groups.cfg"));
    vltest::writeFile(file.utf8_string(), "; a comment\n[Kept]\na=1\n[Gone]\nb=2\n[Gone/Inner]\nc=3\n[Kept Too]\nd=4\n");
    wxString error;
    // "Gone/Inner" belongs to "Gone" and goes with it, while the comment and the groups on both
    // sides stay byte for byte.
    EXPECT_TRUE(Options::removeGroup("Gone", file, &error)) << error;
    // A group that is not there counts as removed: the call succeeds and the file stays as it is.
    EXPECT_TRUE(Options::removeGroup("Absent", file, &error)) << error;
    EXPECT_EQ("; a comment\n[Kept]\na=1\n[Kept Too]\nd=4\n", vltest::readFile(file.utf8_string()));
}
