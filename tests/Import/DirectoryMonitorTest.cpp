// The folder monitor on real folders: which files a watch reports, and when.
#include "TestSupport.h"

#include "Import/DirectoryMonitor.h"
#include "StringsOf.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(DirectoryMonitor, IdsCountUpAndAreNeverReused)
{
    vltest::TempDir dir;
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    // Other tests of the program may have taken ids before.
    int first = dm->monitorDirectory(dir.path(), false);
    ASSERT_GT(first, 0);
    dm->stopMonitoring(first);
    const int second = dm->monitorDirectory(dir.path(), false);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(dm->monitorDirectory(dir.file("missing"), false), -1);
    EXPECT_TRUE(dm->getNewFiles(first).getSize() == 0) << "a stopped watch reports nothing";
    dm->stopMonitoring(second);
}

TEST(DirectoryMonitor, ExistingFilesAreAllFilesButNeverNewFiles)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("old.txt"), "hand");
    vltest::writeFile(dir.file("notes.doc"), "x");
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    int id = dm->monitorDirectory(dir.path(), false);
    ASSERT_GT(id, 0);
    dm->addInclusion(id, "*.txt");
    EXPECT_EQ(stringsOf(dm->getAllFiles(id, true, false)), std::vector<std::string>{dir.file("old.txt")});

    vltest::writeFile(dir.file("new.txt"), "hand");
    EXPECT_EQ(stringsOf(dm->getNewFiles(id)), std::vector<std::string>{dir.file("new.txt")});
    EXPECT_TRUE(dm->getNewFiles(id).getSize() == 0) << "no new event, nothing new";
    dm->stopMonitoring(id);
}

TEST(DirectoryMonitor, MasksIgnoreCaseAndExcludedFilesStayKnown)
{
    vltest::TempDir dir;
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    int id = dm->monitorDirectory(dir.path(), false);
    dm->addInclusion(id, "*.txt");
    dm->addExclusion(id, "*summary*");
    vltest::writeFile(dir.file("HH20140305.TXT"), "hand");
    vltest::writeFile(dir.file("Summary 1.txt"), "summary");
    vltest::writeFile(dir.file("table.log"), "log");
    EXPECT_EQ(stringsOf(dm->getNewFiles(id)), std::vector<std::string>{dir.file("HH20140305.TXT")});

    // Changing the masks later does not bring back a file already seen.
    dm->addInclusion(id, "*.log");
    vltest::writeFile(dir.file("another.txt"), "hand");
    EXPECT_EQ(stringsOf(dm->getNewFiles(id)), std::vector<std::string>{dir.file("another.txt")});
    EXPECT_EQ(sorted(stringsOf(dm->getAllFiles(id, true, false))),
              sorted({dir.file("HH20140305.TXT"), dir.file("another.txt"), dir.file("table.log")}));
    dm->stopMonitoring(id);
}

TEST(DirectoryMonitor, RecursiveWatchFollowsNewSubFolders)
{
    vltest::TempDir dir;
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    int flat = dm->monitorDirectory(dir.path(), false);
    int deep = dm->monitorDirectory(dir.path(), true);
    ASSERT_EQ(mkdir(dir.file("2014").c_str(), 0755), 0);
    EXPECT_TRUE(dm->getNewFiles(deep).getSize() == 0) << "a folder is not a file";
    vltest::writeFile(dir.file("2014/hand.txt"), "hand");
    EXPECT_EQ(stringsOf(dm->getNewFiles(deep)), std::vector<std::string>{dir.file("2014/hand.txt")});
    EXPECT_TRUE(dm->getNewFiles(flat).getSize() == 0) << "the flat watch does not list sub-folders";
    dm->stopMonitoring(flat);
    dm->stopMonitoring(deep);
}

TEST(DirectoryMonitor, FileRenamedIntoTheFolderIsNew)
{
    vltest::TempDir outside, dir;
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    int id = dm->monitorDirectory(dir.path(), false);
    vltest::writeFile(outside.file("moved.txt"), "hand");
    ASSERT_EQ(rename(outside.file("moved.txt").c_str(), dir.file("moved.txt").c_str()), 0);
    EXPECT_EQ(stringsOf(dm->getNewFiles(id)), std::vector<std::string>{dir.file("moved.txt")});
    dm->stopMonitoring(id);
}

// A file that went away and is back under its name is new again (the
// importers give a file that has its feeder no second one).
TEST(DirectoryMonitor, AFileGoneAndBackUnderItsNameIsNewAgain)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("table.txt"), "hand 1\n");
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    const int id = dm->monitorDirectory(dir.path(), false);
    ASSERT_GT(id, 0);
    ASSERT_EQ(unlink(dir.file("table.txt").c_str()), 0);
    EXPECT_TRUE(dm->getNewFiles(id).getSize() == 0);
    vltest::writeFile(dir.file("table.txt"), "hand 2\n");
    EXPECT_EQ(stringsOf(dm->getNewFiles(id)), std::vector<std::string>{dir.file("table.txt")});
    dm->stopMonitoring(id);
}

// The auto-import waits on the watches: a write to a watched file ends the
// wait (also from a writer that keeps the file open), a file outside does
// not; a write never makes a file new, and the reports a wait takes still
// bring a new file to the next getNewFiles.
TEST(DirectoryMonitor, AWaitEndsWhenAWatchedFileChanges)
{
    vltest::TempDir outside, dir;
    vltest::writeFile(dir.file("table.txt"), "hand 1\n");
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    const int id = dm->monitorDirectory(dir.path(), false);
    ASSERT_GT(id, 0);
    dm->waitForActivity(0); // reports left by the watches of earlier tests
    EXPECT_FALSE(dm->waitForActivity(20)) << "nothing changed";

    FILE* open = fopen(dir.file("table.txt").c_str(), "ab");
    ASSERT_NE(open, nullptr);
    fputs("hand 2\n", open);
    fflush(open);
    EXPECT_TRUE(dm->waitForActivity(10000)) << "written to, still open";
    EXPECT_FALSE(dm->waitForActivity(20)) << "the report was taken by the wait";
    fclose(open);
    EXPECT_TRUE(dm->waitForActivity(10000)) << "closed after writing";
    EXPECT_TRUE(dm->getNewFiles(id).getSize() == 0) << "a file written to is not new";

    vltest::writeFile(outside.file("other.txt"), "hand");
    EXPECT_FALSE(dm->waitForActivity(20)) << "a folder that is not watched";

    vltest::writeFile(dir.file("new.txt"), "hand");
    EXPECT_TRUE(dm->waitForActivity(10000));
    EXPECT_EQ(stringsOf(dm->getNewFiles(id)), std::vector<std::string>{dir.file("new.txt")});
    dm->stopMonitoring(id);
}

// Writes are reported too, so a burst of them can fill the kernel's queue of
// reports and push out the report of a new file: the file is found all the
// same.
TEST(DirectoryMonitor, ANewFileLostInABurstOfWritesIsStillNew)
{
    vltest::TempDir dir;
    DirectoryMonitor* dm = DirectoryMonitor::inst();
    const int id = dm->monitorDirectory(dir.path(), false);
    ASSERT_GT(id, 0);
    dm->waitForActivity(0);
    int queued = 16384;
    if (FILE* limit = fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
        EXPECT_EQ(fscanf(limit, "%d", &queued), 1);
        fclose(limit);
    }
    // Writes to two files in turn are never merged into one report.
    FILE* a = fopen(dir.file("a.txt").c_str(), "w");
    FILE* b = fopen(dir.file("b.txt").c_str(), "w");
    ASSERT_TRUE(a && b);
    dm->waitForActivity(0);
    EXPECT_TRUE(dm->getNewFiles(id).getSize() == 2);
    for (int i = 0; i <= queued; ++i) {
        FILE* f = i % 2 ? b : a;
        fputc('x', f);
        fflush(f);
    }
    fclose(a);
    fclose(b);
    vltest::writeFile(dir.file("new.txt"), "hand");
    EXPECT_EQ(stringsOf(dm->getNewFiles(id)), std::vector<std::string>{dir.file("new.txt")});
    dm->stopMonitoring(id);
}
