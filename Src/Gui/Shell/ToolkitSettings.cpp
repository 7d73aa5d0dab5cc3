#include "Gui/Shell/ToolkitSettings.h"

#include "Foundation/Log.h"

#include <dlfcn.h>

void vlApplyToolkitSettings()
{
    // The theme fades a control's focus ring and colours in over the frames
    // after a window takes the focus, and each step of the fade redraws the
    // whole window: a dialog of a few hundred controls (the filter dialog)
    // is drawn a second time right after its first paint, about a third of
    // its opening time. No window of the program animates anything a user
    // needs (progress bars move by their own calls, the busy notices are
    // still text): the toolkit's animations are off, so every window draws
    // its state at once.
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
