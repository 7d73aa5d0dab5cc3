/*
 * Builds the pipe names from a base, a suffix and the effective user id; a suffix set in this
 * process, guarded by g_lock, wins over the environment.
 */
#include "Hud/HudChannel.h"

#include <cstdlib>
#include <mutex>
#include <random>

#include <unistd.h>

namespace HudChannel {

const char* const suffixVariable = "VL_HUD_CHANNEL";

namespace {

std::mutex g_lock;
// Tells an empty suffix that was set from none set at all; only the latter falls back to the
// environment.
bool g_set = false;
wxString g_suffix;

} // namespace

wxString suffix()
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_set)
            return g_suffix;
    }
    const char* value = std::getenv(suffixVariable);
    return value ? wxString::FromUTF8(value) : wxString();
}

void setSuffix(const wxString& text)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_suffix = text;
    g_set = true;
    setenv(suffixVariable, text.utf8_str(), 1);
}

void useSuffix(const wxString& text)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_suffix = text;
    g_set = true;
}

wxString randomPart()
{
    std::random_device device;
    std::uniform_int_distribution<unsigned long long> pick;
    return wxString::Format("%016llx", pick(device));
}

wxString pipeName(const wxString& base)
{
    // With suffix "test" and user id 1000, base "pipe" becomes "pipetest.1000".
    return base + suffix() + wxString::Format(".%u", static_cast<unsigned>(geteuid()));
}

wxString clientPipeName() { return pipeName("vl3_hud_client_ipc"); }
wxString serverPipeName() { return pipeName("vl3_hud_server_ipc"); }

} // namespace HudChannel
