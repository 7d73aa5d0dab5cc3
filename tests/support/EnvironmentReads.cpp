/*
 * Tallies reads in process-wide totals that all EnvironmentReads objects share, so a second object
 * resets the first one's figures, and whichever goes first stops the counting for both.
 */
#include "EnvironmentReads.h"

#include <wx/thread.h>
#include <wx/wxcrtbase.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<bool> g_counting{false};
std::mutex g_lock;
int g_reads = 0;
std::string g_names;

using GetenvW = wchar_t* (*)(const wchar_t*);

GetenvW libraryGetenv()
{
    // RTLD_NEXT looks past this program's own definition, which would otherwise call itself
    // without end.
    static const GetenvW real = reinterpret_cast<GetenvW>(dlsym(RTLD_NEXT, "_Z13wxCRT_GetenvWPKw"));
    if (!real)
        std::abort();
    return real;
}

} // namespace

wchar_t* wxCRT_GetenvW(const wchar_t* name)
{
    if (g_counting && !wxThread::IsMain()) {
        std::lock_guard<std::mutex> lock(g_lock);
        ++g_reads;
        g_names += wxString(name).utf8_string() + "\n";
    }
    return libraryGetenv()(name);
}

namespace vltest {

EnvironmentReads::EnvironmentReads()
{
    {
        // Cleared before g_counting is set, so that no read counted for this object is wiped.
        std::lock_guard<std::mutex> lock(g_lock);
        g_reads = 0;
        g_names.clear();
    }
    g_counting = true;
}

EnvironmentReads::~EnvironmentReads()
{
    // The totals stay until the next object clears them.
    g_counting = false;
}

int EnvironmentReads::offMainThread() const
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_reads;
}

std::string EnvironmentReads::names() const
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_names;
}

} // namespace vltest
