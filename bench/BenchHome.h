// A HOME of the benchmark program's own, for the settings, logs and inputs a
// run writes, so that a run never touches the user's files. The folder goes,
// with everything in it, when the program leaves the scope that made it,
// early returns included.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class BenchHome
{
public:
    // pattern: a path ending in "XXXXXX", as mkdtemp takes it. On success
    // HOME names the new folder.
    explicit BenchHome(std::string pattern) : m_path(std::move(pattern))
    {
        if (mkdtemp(m_path.data())) {
            m_owner = getpid();
            setenv("HOME", m_path.c_str(), 1);
        } else {
            m_path.clear();
        }
    }
    // Only the process that made the folder removes it: a forked child that
    // ends its own way leaves it to the parent.
    ~BenchHome()
    {
        if (m_owner == getpid() && !m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    bool made() const { return !m_path.empty(); }
    const char* path() const { return m_path.c_str(); }

private:
    std::string m_path;
    pid_t m_owner = 0;
};
