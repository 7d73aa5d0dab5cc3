// One running copy per user: the lock in the settings folder passes to the
// next start when its holder lets go or dies (killed, never cleaned up), is
// not kept by a program the holder started, and the socket beside it carries
// only the one request, from the same user.
#include "TestSupport.h"

#include "Foundation/SingleInstance.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Start = SingleInstance::Start;

bool exists(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0;
}

wxString folderOf(const vltest::TempDir& dir)
{
    return wxString::FromUTF8(dir.file("settings"));
}

// A raw connection to the socket that sends the bytes (maybe none) and stays
// open until the object goes.
class RawPeer
{
public:
    RawPeer(const wxString& path, const std::string& bytes)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.utf8_string().c_str(), sizeof address.sun_path - 1);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (connected && !bytes.empty())
            connected = write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    ~RawPeer() { close(m_fd); }
    bool connected = false;

private:
    int m_fd = -1;
};

} // namespace

TEST(SingleInstance, OneHolderAtATimeAndTheNextStartTakesOverWhenItLetsGo)
{
    vltest::TempDir dir;
    SingleInstance first(folderOf(dir));
    SingleInstance second(folderOf(dir));
    wxString error;
    ASSERT_EQ(first.acquire(error), Start::First) << error;
    EXPECT_EQ(second.acquire(error), Start::Running);
    first.release();
    EXPECT_EQ(second.acquire(error), Start::First) << error;
    // The folder, made where missing, is the owner's alone.
    struct stat st;
    ASSERT_EQ(stat(folderOf(dir).fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SingleInstance, ACopyKilledLeavesNeitherTheLockNorItsSocketInTheWay)
{
    vltest::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance held(folderOf(dir));
        wxString error;
        const bool ok = held.acquire(error) == Start::First && held.listen(error);
        if (write(ready[1], ok ? "y" : "n", 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(answer, 'y');
    SingleInstance next(folderOf(dir));
    wxString error;
    EXPECT_EQ(next.acquire(error), Start::Running);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(next.acquire(error), Start::First) << error;
    // The dead copy's socket file is still there; the new holder replaces it.
    EXPECT_TRUE(exists(next.socketPath()));
    ASSERT_TRUE(next.listen(error)) << error;
    SingleInstance later(folderOf(dir));
    ASSERT_TRUE(later.askToRaise(error)) << error;
    EXPECT_TRUE(next.takeRaiseRequests());
}

TEST(SingleInstance, AProgramTheHolderStartedDoesNotKeepTheLock)
{
    vltest::TempDir dir;
    SingleInstance holder(folderOf(dir));
    wxString error;
    ASSERT_EQ(holder.acquire(error), Start::First) << error;
    ASSERT_TRUE(holder.listen(error)) << error;
    // Started as the database server and the HUD are: it inherits every
    // descriptor that is not closed on exec.
    pid_t sleeper = 0;
    char program[] = "/bin/sleep", seconds[] = "60";
    char* argv[] = {program, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&sleeper, program, nullptr, nullptr, argv, environ), 0);
    holder.release();
    SingleInstance next(folderOf(dir));
    EXPECT_EQ(next.acquire(error), Start::First) << "the started program holds the lock";
    EXPECT_TRUE(next.listen(error)) << error;
    kill(sleeper, SIGKILL);
    int status = 0;
    waitpid(sleeper, &status, 0);
}

TEST(SingleInstance, TheSocketTakesOnlyTheRaiseRequest)
{
    vltest::TempDir dir;
    SingleInstance running(folderOf(dir));
    SingleInstance later(folderOf(dir));
    wxString error;
    // Nobody listens yet: the later start is told so.
    EXPECT_FALSE(later.askToRaise(error));
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(running.acquire(error), Start::First) << error;
    ASSERT_TRUE(running.listen(error)) << error;
    struct stat st;
    ASSERT_EQ(stat(running.socketPath().fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    struct Case
    {
        const char* what;
        std::string bytes;
        bool raise;
        const char* refused;
    } cases[] = {
        {"the request", SingleInstance::raiseRequest(), true, ""},
        {"another word", "close\n", false, "a request of 6 bytes that is not understood"},
        {"the request and more", std::string(SingleInstance::raiseRequest()) + "x", false,
         "a request of 7 bytes that is not understood"},
        {"nothing", "", false, "a request of 0 bytes that is not understood"},
    };
    for (const Case& c : cases) {
        RawPeer peer(running.socketPath(), c.bytes);
        ASSERT_TRUE(peer.connected) << c.what;
        wxString refused;
        EXPECT_EQ(running.takeRaiseRequests(&refused), c.raise) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
    }
    // Each request is taken once.
    ASSERT_TRUE(later.askToRaise(error)) << error;
    ASSERT_TRUE(later.askToRaise(error)) << error;
    EXPECT_TRUE(running.takeRaiseRequests());
    EXPECT_FALSE(running.takeRaiseRequests());
    // Letting go removes the socket: a later start finds nobody to ask.
    running.release();
    EXPECT_FALSE(exists(running.socketPath()));
    EXPECT_FALSE(later.askToRaise(error));
}

TEST(SingleInstance, AnotherUserCannotReachTheSocket)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";
    vltest::TempDir dir;
    SingleInstance running(folderOf(dir));
    wxString error;
    ASSERT_EQ(running.acquire(error), Start::First) << error;
    ASSERT_TRUE(running.listen(error)) << error;
    // The folder is left open to others, as a home folder may be: the
    // socket's own rights keep them out.
    chmod(dir.path().c_str(), 0755);
    chmod(folderOf(dir).fn_str(), 0755);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        SingleInstance other(folderOf(dir));
        wxString why;
        _exit(other.askToRaise(why) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user reached the socket";
    EXPECT_FALSE(running.takeRaiseRequests());
}
