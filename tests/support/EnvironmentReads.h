// Counts the reads of the environment that go through wxWidgets' wide
// getenv (the home folder, wxStandardPaths' folders, the temporary folder)
// on any thread but the main one. That getenv hands out a buffer that its
// next call frees, so such a read beside any other can read freed memory.
// The test program defines the toolkit's function itself (the library calls
// it through its procedure linkage table, so the dynamic linker binds those
// calls to the program's definition); each call is counted and passed on.
#pragma once

#include <string>

namespace vltest {

class EnvironmentReads
{
public:
    // Counts from now until the object goes.
    EnvironmentReads();
    ~EnvironmentReads();
    EnvironmentReads(const EnvironmentReads&) = delete;
    EnvironmentReads& operator=(const EnvironmentReads&) = delete;

    // The reads made off the main thread so far, and the names they read
    // (one a line).
    int offMainThread() const;
    std::string names() const;
};

} // namespace vltest
