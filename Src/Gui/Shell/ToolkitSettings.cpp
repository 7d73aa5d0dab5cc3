#include "Gui/Shell/ToolkitSettings.h"

#include "Foundation/Log.h"

#include <wx/toplevel.h>

#include <dlfcn.h>

void vlApplyToolkitSettings()
{
    // The theme's transitions (the fade of a window's colours and focus ring
    // when it takes the focus, a check mark drawn in) redraw the windows
    // over the next frames: the filter dialog's windows were painted twice
    // on every display (8 paint events instead of 4), the second time right
    // after the first. No window of the program animates anything a user
    // needs (progress bars move by their own calls, the busy notices are
    // text): the toolkit's animations are off, so a window draws its state
    // once.
    //
    // The toolkit's headers are not part of the build: its two functions are
    // looked up in the running program.
    using DefaultSettings = void* (*)();
    using SetProperties = void (*)(void*, const char*, ...);
    const auto defaultSettings = reinterpret_cast<DefaultSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto setProperties = reinterpret_cast<SetProperties>(dlsym(RTLD_DEFAULT, "g_object_set"));
    void* settings = defaultSettings ? defaultSettings() : nullptr;
    if (!settings || !setProperties) {
        logMessage("Toolkit", "The toolkit's settings are not reachable: its animations stay as they are.");
        return;
    }
    setProperties(settings, "gtk-enable-animations", 0, static_cast<const char*>(nullptr));
}

void vlAllocateBeforeFirstShow(wxTopLevelWindow* window)
{
    // The toolkit's headers are not part of the build: its two functions are
    // looked up in the running program.
    struct Allocation
    {
        int x, y, width, height;
    };
    using GetAllocation = void (*)(void*, Allocation*);
    using SetAllocation = void (*)(void*, const Allocation*);
    static const auto getAllocation =
        reinterpret_cast<GetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    static const auto setAllocation =
        reinterpret_cast<SetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_set_allocation"));
    if (!window || !window->m_widget || !getAllocation || !setAllocation)
        return;
    Allocation allocation{};
    getAllocation(window->m_widget, &allocation);
    // Laid out before: the toolkit has its size.
    if (allocation.width > 1 || allocation.height > 1)
        return;
    // The size without the window manager's frame, as the toolkit asks for it.
    int width = 0, height = 0;
    window->GTKDoGetSize(&width, &height);
    if (width <= 1 || height <= 1)
        return;
    const Allocation size{0, 0, width, height};
    setAllocation(window->m_widget, &size);
}
