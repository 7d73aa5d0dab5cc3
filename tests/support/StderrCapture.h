// What the process writes to its standard error while the object lives (the
// server's notices through libpq, the toolkit's warnings through GLib).
#pragma once

#include "TestSupport.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace vltest {

class StderrCapture
{
public:
    StderrCapture() : m_file(m_dir.file("stderr.txt"))
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int into = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (into >= 0) {
            ::dup2(into, 2);
            ::close(into);
        }
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture (once) and returns what was written.
    std::string text()
    {
        restore();
        return readFile(m_file);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    TempDir m_dir;
    std::string m_file;
    int m_saved = -1;
};

} // namespace vltest
