// Runs an external program by argument vector, never through a shell, and
// collects what it writes. The child gets no input, none of this process's
// open files, and an environment built from ours by the caller's rules, so a
// password can travel in one child's environment and nowhere else.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ProcessRun {

struct Spec
{
    // The program (a full path) and its arguments, each one argument whatever
    // characters it holds.
    std::vector<std::string> argv;
    // Variables of our environment left out of the child's: a name ending in
    // "*" leaves out every variable that starts with what comes before it.
    std::vector<std::string> removeEnv;
    // "NAME=value" pairs added to the child's environment (after removal).
    std::vector<std::string> addEnv;
    // The child's working folder.
    std::string folder = "/";
    // True: the error output goes into output too, in the order written.
    bool mergeOutputs = false;
    // Called about every 20 ms while the program runs (a window's event
    // processing, a stop check); may be empty.
    std::function<void()> idle;
    // Asked as often: true ends the program (SIGTERM, then SIGKILL when it
    // is still there two seconds later); may be empty.
    std::function<bool()> stop;
};

struct Result
{
    // False when the program could not be started (no such file, not
    // executable, no process).
    bool started = false;
    // The exit code; -1 when it could not run or was ended by a signal.
    int exitCode = -1;
    // The program was ended because stop asked for it.
    bool stopped = false;
    std::string output;
    std::string errorOutput;
};

Result run(const Spec& spec);

// The lines of a tool's output, without their line ends; a last line
// without a line end counts, empty lines are left out.
std::vector<std::string> lines(const std::string& text);

} // namespace ProcessRun
