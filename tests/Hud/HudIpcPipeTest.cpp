// The HUD channel's byte layer on real System V segments and POSIX
// semaphores: keys, the fill limits, stale and foreign segments, the lock and
// its time-out when the other process dies inside its copy.
#include "HudPeer.h"
#include "PgSupport.h"

#include "Hud/HudChannel.h"
#include "Hud/HudIpcPipe.h"
#include "Hud/SharedMemory.h"

#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>

namespace {

// A pipe name of this test process, removed before and after each test.
class PipeTest : public ::testing::Test
{
protected:
    // The process id in the name keeps test processes running side by side apart. The removal
    // clears what an earlier process with the same id may have left.
    void SetUp() override
    {
        m_name = HudChannel::pipeName(wxString::Format("vl_pipe_test_%d_", static_cast<int>(getpid())));
        Vlx::SharedMemory::remove(m_name);
    }
    void TearDown() override { Vlx::SharedMemory::remove(m_name); }

    // Reads the count of bytes in the pipe straight from the segment, an int32 at byte 4, so the
    // tests need not trust what read() and write() report. The lock must be free, as lock()
    // returns null when it times out.
    int32_t sizeField(HudIpcPipe& pipe)
    {
        char* base = static_cast<char*>(pipe.memory()->lock());
        int32_t size;
        std::memcpy(&size, base + 4, sizeof size);
        pipe.memory()->unlock();
        return size;
    }
    // Stores any value unchecked, which is how the tests produce a damaged pipe.
    void setSizeField(HudIpcPipe& pipe, int32_t size)
    {
        char* base = static_cast<char*>(pipe.memory()->lock());
        std::memcpy(base + 4, &size, sizeof size);
        pipe.memory()->unlock();
    }

    wxString m_name;
};

long long elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

TEST(SharedMemoryKey, IsTheDjbHashOfTheNameBytesTakenAsSigned)
{
    // For "abc" the hash goes from 5381 to 5381 * 33 + 97 = 177670, then 5863208, then 193485963.
    // No bytes at all leave the starting value.
    struct Case
    {
        std::string bytes;
        int32_t key;
    } cases[] = {
        {"abc", 193485963},
        {"\xE9", 177550}, // 5381 * 33 - 23: the byte counts as negative
        {"", 5381},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, Vlx::SharedMemory::key(c.bytes.data(), c.bytes.size())) << c.bytes;
    // The overload for names must agree with the one for bytes, since both ends find the segment
    // by this key.
    EXPECT_EQ(193485963, Vlx::SharedMemory::key(wxString("abc")));
}

TEST(HudChannelNames, CarryTheSuffixAndTheUser)
{
    HudChannel::setSuffix("_names");
    wxString user = wxString::Format(".%u", static_cast<unsigned>(geteuid()));
    EXPECT_EQ("vl3_hud_client_ipc_names" + user, HudChannel::clientPipeName());
    EXPECT_EQ("vl3_hud_server_ipc_names" + user, HudChannel::serverPipeName());
    // The suffix is also put into the environment, where a child process inherits it and so can
    // form the same names.
    EXPECT_STREQ("_names", getenv(HudChannel::suffixVariable));
}

TEST_F(PipeTest, FillsExactlyAndWritesWholeOrNothing)
{
    HudIpcPipe pipe;
    ASSERT_TRUE(pipe.create(m_name));
    std::string bytes;

    // One byte too many is refused even by an empty pipe, and nothing of it is stored: the size
    // stays 0.
    EXPECT_EQ(HudIpcPipe::full, pipe.write(std::string(HudIpcPipe::dataSize + 1, 'x')));
    EXPECT_EQ(0, sizeField(pipe));

    EXPECT_EQ(HudIpcPipe::ok, pipe.write(std::string(HudIpcPipe::dataSize, 'y')));
    EXPECT_EQ(HudIpcPipe::dataSize, sizeField(pipe));
    EXPECT_EQ(HudIpcPipe::full, pipe.write("z"));
    // Writing nothing succeeds even on a full pipe, because no room is needed.
    EXPECT_EQ(HudIpcPipe::ok, pipe.write(""));
    ASSERT_EQ(HudIpcPipe::ok, pipe.read(bytes));
    EXPECT_EQ(std::string(HudIpcPipe::dataSize, 'y'), bytes);
    EXPECT_EQ(0, sizeField(pipe));
}

TEST_F(PipeTest, OneReadTakesEverythingInOrder)
{
    HudIpcPipe writer, reader;
    ASSERT_TRUE(writer.create(m_name));
    ASSERT_TRUE(reader.open(m_name));
    std::string first(100, 'a'), second(50, 'b');
    // The marks at the very first and very last byte make a swapped order or a lost end visible in
    // the comparison.
    first[0] = '1';
    second[49] = '2';
    ASSERT_EQ(HudIpcPipe::ok, writer.write(first));
    ASSERT_EQ(HudIpcPipe::ok, writer.write(second));

    // The old content shows that read() replaces the caller's text when there is data and does not
    // append to it.
    std::string bytes = "old";
    ASSERT_EQ(HudIpcPipe::ok, reader.read(bytes));
    EXPECT_EQ(first + second, bytes);
    EXPECT_EQ(0, sizeField(reader));

    // An empty pipe leaves the caller's text as it was.
    bytes = "untouched";
    ASSERT_EQ(HudIpcPipe::ok, reader.read(bytes));
    EXPECT_EQ("untouched", bytes);
}

TEST_F(PipeTest, CreatingAgainDiscardsTheStaleSegment)
{
    HudIpcPipe old;
    ASSERT_TRUE(old.create(m_name));
    ASSERT_EQ(HudIpcPipe::ok, old.write("left over"));

    // `old` is still attached while its name is made anew. The reader must get the new segment,
    // not the one with the left-over bytes.
    HudIpcPipe fresh, reader;
    ASSERT_TRUE(fresh.create(m_name));
    ASSERT_TRUE(reader.open(m_name));
    std::string bytes;
    reader.read(bytes);
    EXPECT_EQ("", bytes);
    fresh.write("new");
    reader.read(bytes);
    EXPECT_EQ("new", bytes);
}

TEST_F(PipeTest, OpeningWithoutACreatorFails)
{
    HudIpcPipe reader;
    int code = 0;
    EXPECT_FALSE(reader.open(m_name, &code));
    // The semaphore is missing as well as the segment, and it is the semaphore that gets reported.
    EXPECT_EQ(Vlx::SharedMemory::semaphoreFailed, code);
}

TEST_F(PipeTest, ForeignOrMisshapenSegmentsAreRefused)
{
    // Each case: a semaphore and a segment made by hand under the name.
    struct Case
    {
        const char* what;
        int segmentMode;
        size_t segmentSize;
        mode_t semaphoreMode;
        int expected;
    } cases[] = {
        {"segment open to everyone", 0666, HudIpcPipe::segmentSize, 0600, Vlx::SharedMemory::segmentRefused},
        {"segment open to the group", 0640, HudIpcPipe::segmentSize, 0600, Vlx::SharedMemory::segmentRefused},
        {"segment of another size", 0600, 4096, 0600, Vlx::SharedMemory::segmentRefused},
        {"semaphore open to everyone", 0600, HudIpcPipe::segmentSize, 0666, Vlx::SharedMemory::semaphoreFailed},
        {"no segment", -1, 0, 0600, Vlx::SharedMemory::segmentFailed},
        {"nobody attached", 0600, HudIpcPipe::segmentSize, 0600, Vlx::SharedMemory::creatorGone},
    };
    // POSIX names for semaphores begin with a slash; on Linux the object shows up as
    // /dev/shm/sem.<name>, the path used for chmod() below.
    std::string semName = "/" + std::string(m_name.utf8_str());
    for (const Case& c : cases) {
        Vlx::SharedMemory::remove(m_name);
        // Starts at 1, which means unlocked. O_EXCL makes sure that the removal above really
        // cleared the name.
        sem_t* sem = sem_open(semName.c_str(), O_CREAT | O_EXCL, 0600, 1);
        ASSERT_NE(SEM_FAILED, sem) << c.what;
        sem_close(sem);
        // The mode is set afterwards because sem_open() applies the umask, which would usually
        // take the write bits for others out of 0666.
        chmod(("/dev/shm/sem." + std::string(m_name.utf8_str())).c_str(), c.semaphoreMode);
        int id = -1;
        void* attached = nullptr;
        // A mode of -1 stands for the case without a segment.
        if (c.segmentMode >= 0) {
            id = shmget(Vlx::SharedMemory::key(m_name), c.segmentSize, IPC_CREAT | IPC_EXCL | c.segmentMode);
            ASSERT_GE(id, 0) << c.what;
            // Attached here, so only the checks above can refuse it.
            if (c.expected != Vlx::SharedMemory::creatorGone)
                attached = shmat(id, nullptr, 0);
        }
        HudIpcPipe reader;
        int code = 0;
        EXPECT_FALSE(reader.open(m_name, &code)) << c.what;
        // The code matters as much as the failure: it shows that the segment was refused for the
        // reason the case is about.
        EXPECT_EQ(c.expected, code) << c.what;
        if (attached)
            shmdt(attached);
    }
}

TEST_F(PipeTest, ChannelIsPrivateToItsUser)
{
    HudIpcPipe pipe;
    ASSERT_TRUE(pipe.create(m_name));
    struct shmid_ds status;
    // Size 0 and no flags only look up the existing segment; nothing is created if it is missing.
    int id = shmget(Vlx::SharedMemory::key(m_name), 0, 0);
    ASSERT_GE(id, 0);
    ASSERT_EQ(0, shmctl(id, IPC_STAT, &status));
    // The mask drops the status bits that the system keeps above the permissions.
    EXPECT_EQ(0600, status.shm_perm.mode & 0777);
    struct stat st;
    ASSERT_EQ(0, stat(("/dev/shm/sem." + std::string(m_name.utf8_str())).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ(geteuid(), st.st_uid);
}

TEST_F(PipeTest, ASecondUnlockDoesNotLetTwoHoldersIn)
{
    HudIpcPipe pipe;
    ASSERT_TRUE(pipe.create(m_name));
    Vlx::SharedMemory* memory = pipe.memory();
    // Keeps the last lock() short, as it is meant to run into the time-out.
    memory->setLockTimeout(50);
    ASSERT_NE(nullptr, memory->lock());
    memory->unlock();
    // Nobody holds the lock here. If this call raised the semaphore again it would stand at 2, and
    // both lock() calls below would succeed.
    memory->unlock();
    EXPECT_NE(nullptr, memory->lock());
    EXPECT_EQ(nullptr, memory->lock());
}

TEST_F(PipeTest, ASizeOutOfRangeIsLoggedAndThePipeEmptied)
{
    // Negative sizes, one byte more than the pipe holds, and the largest int32, where adding to
    // the size would overflow.
    for (int32_t bad : {-1, -131052, HudIpcPipe::dataSize + 1, 0x7fffffff}) {
        HudIpcPipe pipe;
        ASSERT_TRUE(pipe.create(m_name));
        dbtest::LogCapture log;

        setSizeField(pipe, bad);
        std::string bytes = "before";
        // Reading a damaged pipe is no error to the caller: the text is left alone and the size is
        // set back to 0.
        EXPECT_EQ(HudIpcPipe::ok, pipe.read(bytes)) << bad;
        EXPECT_EQ("before", bytes) << bad;
        EXPECT_EQ(0, sizeField(pipe)) << bad;

        // A writer finding the damage starts the pipe afresh.
        setSizeField(pipe, bad);
        EXPECT_EQ(HudIpcPipe::ok, pipe.write("fresh")) << bad;
        pipe.read(bytes);
        EXPECT_EQ("fresh", bytes) << bad;
        EXPECT_NE(std::string::npos, log.text().find("Invalid data size")) << bad;
        // Each round creates the same name again, so this one's objects go first.
        pipe.remove();
    }
}

// The main program made the channel and died inside its copy: the HUD end
// gets the time-out within the bound and sees its creator gone.
TEST_F(PipeTest, CreatorKilledHoldingTheLockTimesTheOpenerOut)
{
    vltest::HudPeer peer;
    peer.setMode("creator");
    pid_t creator = peer.spawn();
    ASSERT_GT(creator, 0);
    ASSERT_TRUE(peer.waitForEvent("holding client")) << peer.events();

    HudIpcPipe reader;
    // Set to 200 ms so that the two time-outs below stay short.
    reader.setLockTimeout(200);
    // Opening works while the creator holds the lock, so open() must not wait for it.
    ASSERT_TRUE(reader.open(HudChannel::clientPipeName()));
    EXPECT_TRUE(reader.creatorAlive());
    // A semaphore is not released when its holder dies, so from here on nobody will ever unlock
    // the pipe.
    kill(creator, SIGKILL);
    // Once the creator is reaped its attachment is certainly gone, which creatorAlive() is checked
    // for below.
    waitpid(creator, nullptr, 0);

    auto start = std::chrono::steady_clock::now();
    std::string bytes;
    EXPECT_EQ(HudIpcPipe::timedOut, reader.read(bytes));
    EXPECT_EQ(HudIpcPipe::timedOut, reader.write("x"));
    long long ms = elapsedMs(start);
    // Two waits of 200 ms make about 400; the lower bound leaves some slack for the clocks and
    // still proves that both calls waited.
    EXPECT_GE(ms, 350);
    EXPECT_LT(ms, 2000);
    EXPECT_FALSE(reader.creatorAlive());

    // What the dead creator left is refused to a new opener.
    reader.close();
    // With the reader closed nobody is attached any more, the same state as the "nobody attached"
    // case above.
    HudIpcPipe late;
    int code = 0;
    EXPECT_FALSE(late.open(HudChannel::clientPipeName(), &code));
    EXPECT_EQ(Vlx::SharedMemory::creatorGone, code);
}
