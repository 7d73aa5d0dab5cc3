/*
 * Runs a program to its end while collecting what it prints, and splits such text into lines. The
 * caller's thread stays in run throughout: it forks, learns through a pipe whether the program
 * started, then drains the output pipes, calling the idle and stop hooks between reads. The child
 * is reaped last, so its process id stays valid for the signals sent before.
 */
#include "Foundation/ProcessRun.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ProcessRun {

namespace {

// An entry has the form NAME=value. The name "LC_*" removes each variable beginning with LC_,
// while "HOME" removes HOME=/x but keeps HOMEPATH=/x, because the "=" must follow directly.
bool removed(const char* entry, const std::vector<std::string>& removeEnv)
{
    for (const std::string& name : removeEnv) {
        if (!name.empty() && name.back() == '*') {
            if (strncmp(entry, name.c_str(), name.size() - 1) == 0)
                return true;
        } else if (strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') {
            return true;
        }
    }
    return false;
}

void closeBoth(int fds[2])
{
    if (fds[0] >= 0)
        close(fds[0]);
    if (fds[1] >= 0)
        close(fds[1]);
    // Marks both ends as closed; the checks above skip -1, so pairs that were never opened can be
    // passed too.
    fds[0] = fds[1] = -1;
}

} // namespace

Result run(const Spec& spec)
{
    Result result;
    if (spec.argv.empty() || spec.argv[0].empty())
        return result;
    // The argument and environment arrays are built before the fork, because the child may not
    // allocate memory. They point into strings that must stay unchanged until execve.
    std::vector<char*> args;
    for (const std::string& a : spec.argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; e && *e; ++e)
        if (!removed(*e, spec.removeEnv))
            envText.push_back(*e);
    for (const std::string& e : spec.addEnv)
        envText.push_back(e);
    // Pointers are taken only once envText is complete: growing it could move the strings and
    // leave earlier pointers dangling.
    std::vector<char*> env;
    for (std::string& e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);

    // A pipe that tells the parent whether execve worked: closed on exec,
    // or given the errno of the failure.
    int outFds[2] = {-1, -1}, errFds[2] = {-1, -1}, execFds[2] = {-1, -1};
    if (pipe2(outFds, O_CLOEXEC) != 0 || (!spec.mergeOutputs && pipe2(errFds, O_CLOEXEC) != 0) ||
        pipe2(execFds, O_CLOEXEC) != 0) {
        closeBoth(outFds);
        closeBoth(errFds);
        closeBoth(execFds);
        return result;
    }
    pid_t pid = fork();
    if (pid < 0) {
        closeBoth(outFds);
        closeBoth(errFds);
        closeBoth(execFds);
        return result;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        dup2(outFds[1], 1);
        dup2(spec.mergeOutputs ? outFds[1] : errFds[1], 2);
        // The report pipe moves to descriptor 3 so that everything from 4 up can be closed. The
        // output ends are already duplicated onto 1 and 2 by now. dup2 clears the close-on-exec
        // flag, so it is set again below.
        int report = execFds[1];
        if (report != 3) {
            dup2(report, 3);
            report = 3;
        }
        fcntl(report, F_SETFD, FD_CLOEXEC);
        // Nothing of this process (display, database sockets) may leak into
        // a program that outlives it.
        if (syscall(SYS_close_range, 4U, ~0U, 0U) != 0)
            for (int fd = 4; fd < 65536; ++fd)
                close(fd);
        // A failed chdir is reported the same way as a failed execve. A relative program path is
        // resolved from the new folder, and PATH is not searched.
        int code = 0;
        if (chdir(spec.folder.c_str()) == 0)
            execve(args[0], args.data(), env.data());
        code = errno;
        (void)!write(report, &code, sizeof code);
        // Ends the child without running the exit handlers or flushing the stdio buffers it
        // inherited.
        _exit(127);
    }
    // The parent must drop its write ends, or the reads below would never see the end of the
    // pipes.
    close(outFds[1]);
    if (errFds[1] >= 0)
        close(errFds[1]);
    close(execFds[1]);
    int execError = 0;
    ssize_t got;
    while ((got = read(execFds[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(execFds[0]);
    // A successful execve closes the pipe, so the read returns 0. For a missing program the child
    // writes ENOENT, the read returns 4 bytes and started is false.
    result.started = got == 0;

    pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
    int open = errFds[0] >= 0 ? 2 : 1;
    char buffer[65536];
    // When the program was told to end (steady milliseconds); 0 before.
    long long endingSince = 0;
    const auto nowMs = [] {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    while (open > 0) {
        // The 20 ms limit lets the hooks below run even while the program prints nothing.
        int n = poll(fds, errFds[0] >= 0 ? 2 : 1, 20);
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2 && n > 0; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            if (r > 0) {
                (i == 0 ? result.output : result.errorOutput).append(buffer, static_cast<size_t>(r));
            } else if (r == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
        if (spec.idle)
            spec.idle();
        // stopped keeps SIGTERM from being sent twice. If the pipes are still open more than 2000
        // ms later, SIGKILL follows once: told to end at 5000, it is killed on the first pass
        // after 7000.
        if (result.started && !result.stopped && spec.stop && spec.stop()) {
            result.stopped = true;
            endingSince = nowMs();
            kill(pid, SIGTERM);
        } else if (endingSince != 0 && nowMs() - endingSince > 2000) {
            kill(pid, SIGKILL);
            endingSince = 0;
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0)
            close(p.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return result;
    // A program ended by a signal, or never started, leaves exitCode at its initial value; the
    // child's 127 is not passed on.
    if (result.started && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// Empty lines are dropped and a carriage return before the line break is removed: "a\r\n\nb" gives
// "a" and "b". A last line without a line break counts too.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            out.push_back(line);
        start = end + 1;
    }
    return out;
}

} // namespace ProcessRun
