/*
 * Rings the hook that vlxSetBellHook stored, or the system bell as long as that hook is empty.
 */
#include "Gui/Shell/Bell.h"

#include <wx/utils.h>

namespace {

std::function<void()>& bellHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void vlxBell()
{
    if (bellHook())
        bellHook()();
    else
        wxBell();
}

void vlxSetBellHook(std::function<void()> hook)
{
    bellHook() = std::move(hook);
}
