// The memory figures of the benchmark programs, from /proc/self/status.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

// A "Vm..." figure of /proc/self/status, in KB.
inline long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return atol(line.c_str() + key.size());
    return 0;
}

// The pass's own memory peak: VmRSS read every few milliseconds on a thread
// of its own (the process's VmHWM is left alone, so that /usr/bin/time -v
// still sees the whole run).
class PeakSampler
{
public:
    PeakSampler() : m_thread([this] { sample(); }) {}
    ~PeakSampler() { stop(); }
    PeakSampler(const PeakSampler&) = delete;
    PeakSampler& operator=(const PeakSampler&) = delete;
    long stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_peak;
    }

private:
    void sample()
    {
        while (!m_stop) {
            m_peak = std::max(m_peak.load(), statusKb("VmRSS"));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_peak = std::max(m_peak.load(), statusKb("VmRSS"));
    }
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak{0};
    std::thread m_thread;
};
