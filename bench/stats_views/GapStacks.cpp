#include "GapStacks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

namespace gapstacks {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDepth = 48;
constexpr int kSamples = 20000;
// The frames printed from the top of each stack before only the program's
// own are.
constexpr int kInnermost = 8;
// A tick later than this is overdue (the timer runs every 10 ms).
constexpr double kOverdueMs = 12;

struct Sample
{
    // The tick the stretch started from (nanoseconds on the steady clock)
    // and how late the tick was when the sample was taken.
    long long tick = 0;
    double lateMs = 0;
    // The GUI thread's CPU milliseconds since that tick.
    double cpuMs = 0;
    int depth = 0;
    void* frames[kDepth];
};

Sample g_samples[kSamples];
std::atomic<int> g_count{0};
// The slot the handler fills; -1 when none is asked for.
std::atomic<int> g_asked{-1};
std::atomic<bool> g_answered{false};
std::atomic<long long> g_lastTick{0};
std::atomic<long long> g_lastTickCpu{0};
clockid_t g_guiClock;
std::atomic<bool> g_paused{true};
std::atomic<bool> g_stop{false};
pthread_t g_gui;
std::thread g_watchdog;
int g_lateMs = 0;

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

long long threadCpuNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void onSignal(int)
{
    const int slot = g_asked.load();
    if (slot >= 0 && slot < kSamples)
        g_samples[slot].depth = backtrace(g_samples[slot].frames, kDepth);
    g_answered = true;
}

// Samples every 5 ms from the moment a tick is overdue, so a long stretch
// is seen from its start. A sample the GUI thread does not answer within
// 50 ms (it is not running) is kept without a stack.
void watch()
{
    long long lastSample = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (g_paused)
            continue;
        const long long tick = g_lastTick, now = nowNs();
        const double late = (now - tick) / 1e6;
        if (late < kOverdueMs || (now - lastSample) < 5'000'000)
            continue;
        const int slot = g_count;
        if (slot >= kSamples)
            continue;
        Sample& sample = g_samples[slot];
        sample.tick = tick;
        sample.lateMs = late;
        sample.cpuMs = (threadCpuNs(g_guiClock) - g_lastTickCpu) / 1e6;
        sample.depth = 0;
        g_answered = false;
        g_asked = slot;
        pthread_kill(g_gui, SIGUSR2);
        for (int wait = 0; wait < 500 && !g_answered; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        g_asked = -1;
        g_count = slot + 1;
        lastSample = now;
    }
}

// "function (file:line)" for each address, by addr2line over the module that
// holds it.
std::map<void*, std::string> symbolize(const std::vector<void*>& addresses)
{
    std::map<std::string, std::vector<std::pair<void*, unsigned long>>> byModule;
    std::map<void*, std::string> out;
    for (void* a : addresses) {
        Dl_info info{};
        if (!dladdr(a, &info) || !info.dli_fname || info.dli_fname[0] != '/') {
            out[a] = "?";
            continue;
        }
        // A return address: the call is the byte before it.
        const unsigned long offset =
            static_cast<unsigned long>(static_cast<char*>(a) - static_cast<char*>(info.dli_fbase)) - 1;
        byModule[info.dli_fname].push_back({a, offset});
    }
    for (auto& [module, list] : byModule) {
        std::string command = "addr2line -f -C -e '" + module + "'";
        char buffer[32];
        for (auto& entry : list) {
            std::snprintf(buffer, sizeof buffer, " 0x%lx", entry.second);
            command += buffer;
        }
        FILE* pipe = popen(command.c_str(), "r");
        std::string base = module.substr(module.rfind('/') + 1);
        char line[4096];
        for (auto& entry : list) {
            std::string function = "?", where = "?";
            if (pipe && fgets(line, sizeof line, pipe)) {
                function = line;
                function.erase(function.find_last_not_of("\n") + 1);
            }
            if (pipe && fgets(line, sizeof line, pipe)) {
                where = line;
                where.erase(where.find_last_not_of("\n") + 1);
                where = where.substr(where.rfind('/') + 1);
            }
            if (function.size() > 110)
                function = function.substr(0, 110) + "...";
            out[entry.first] = function + "  [" + (where.rfind("?", 0) == 0 ? base : where) + "]";
        }
        if (pipe)
            pclose(pipe);
    }
    return out;
}

} // namespace

void start()
{
    const char* value = getenv("VL_GAP_STACKS");
    if (!value || !*value)
        return;
    g_lateMs = std::max(5, atoi(value));
    g_gui = pthread_self();
    pthread_getcpuclockid(g_gui, &g_guiClock);
    // The unwinder is loaded before any signal needs it.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action{};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    tick();
    g_paused = false;
    if (!g_watchdog.joinable())
        g_watchdog = std::thread(watch);
}

void tick()
{
    g_lastTickCpu = threadCpuNs(CLOCK_THREAD_CPUTIME_ID);
    g_lastTick = nowNs();
}

void report(const char* what)
{
    if (!g_watchdog.joinable())
        return;
    g_paused = true;
    // A sample being taken ends within the watchdog's wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const int n = g_count;
    std::vector<void*> addresses;
    for (int i = 0; i < n; ++i)
        for (int f = 2; f < g_samples[i].depth; ++f)
            addresses.push_back(g_samples[i].frames[f]);
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const std::map<void*, std::string> names = symbolize(addresses);

    std::printf("---- GUI stretches over %d ms during %s\n", g_lateMs, what);
    for (int i = 0, end = 0; i < n; i = end) {
        end = i;
        double late = 0, cpu = 0;
        int unanswered = 0;
        for (; end < n && g_samples[end].tick == g_samples[i].tick; ++end) {
            late = std::max(late, g_samples[end].lateMs);
            cpu = std::max(cpu, g_samples[end].cpuMs);
            unanswered += g_samples[end].depth == 0;
        }
        if (late < g_lateMs)
            continue;
        std::printf("  stretch: at least %.0f ms, GUI thread CPU %.0f ms, %d samples, %d unanswered\n", late, cpu,
                    end - i, unanswered);
        std::map<std::string, int> stacks;
        for (int k = i; k < end; ++k) {
            // The innermost frames whatever they are, then only the
            // program's own frames (the toolkit's are many and say little).
            std::string text;
            bool elided = false;
            for (int f = 2; f < g_samples[k].depth; ++f) {
                const std::string& name = names.at(g_samples[k].frames[f]);
                if (f < 2 + kInnermost || name.find(".cpp:") != std::string::npos) {
                    text += std::string(elided ? "        ...\n" : "") + "      " + name + "\n";
                    elided = false;
                } else {
                    elided = true;
                }
            }
            ++stacks[text];
        }
        std::vector<std::pair<int, std::string>> sorted;
        for (auto& [text, count] : stacks)
            sorted.push_back({count, text});
        std::sort(sorted.rbegin(), sorted.rend());
        for (auto& [count, text] : sorted)
            if (!text.empty())
                std::printf("    %d x\n%s", count, text.c_str());
    }
    g_count = 0;
}

void stop()
{
    if (!g_watchdog.joinable())
        return;
    g_stop = true;
    g_watchdog.join();
}

} // namespace gapstacks
