#include "Gui/Shell/ToolkitSettings.h"

#include "Foundation/Log.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <dlfcn.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// The modal dialogs running now, innermost last, and the windows shown beside
// them in input groups of their own (while those windows exist).
class ModalDialogs : public wxModalDialogHook
{
public:
    // Made once and kept to the end: the toolkit holds it in its list of hooks.
    static ModalDialogs& inst()
    {
        static ModalDialogs* dialogs = new ModalDialogs;
        return *dialogs;
    }
    void watch()
    {
        if (m_watching)
            return;
        m_watching = true;
        Register();
    }
    bool running() const { return !m_open.empty(); }
    // The innermost modal dialog that has a toolkit window, or null.
    wxDialog* innermost() const
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (it->dialog->m_widget && it->dialog->IsShown())
                return it->dialog;
        return nullptr;
    }
    bool runs(const wxWindow* window) const
    {
        return std::any_of(m_open.begin(), m_open.end(), [&](const Open& open) { return open.dialog == window; });
    }
    bool beside(wxTopLevelWindow* window) const { return m_beside.count(window) != 0; }
    void addBeside(wxTopLevelWindow* window)
    {
        m_beside.insert(window);
        window->Bind(wxEVT_DESTROY, [this, window](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() == window)
                m_beside.erase(window);
        });
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        // The dialog's group holds every window but those beside an earlier
        // modal dialog, and these and the dialogs below this one would take
        // input while it runs: a dialog below that ended then would leave its
        // loop running under this one's.
        Open open{dialog, nullptr};
        if (!m_beside.empty())
            open.disabled = std::make_unique<wxWindowDisabler>(dialog);
        m_open.push_back(std::move(open));
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (it->dialog == dialog) {
                m_open.erase(std::next(it).base());
                return;
            }
    }

private:
    struct Open
    {
        wxDialog* dialog;
        std::unique_ptr<wxWindowDisabler> disabled;
    };
    bool m_watching = false;
    std::vector<Open> m_open;
    std::set<wxTopLevelWindow*> m_beside;
};

} // namespace

void vlApplyToolkitSettings()
{
    // The modal dialogs that run, for the windows shown beside them
    // (vlTakeInputBesideModal).
    ModalDialogs::inst().watch();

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

void vlTakeInputBesideModal(wxTopLevelWindow* window)
{
    ModalDialogs& modal = ModalDialogs::inst();
    if (!window || !window->m_widget || !modal.running() || modal.runs(window) || modal.beside(window))
        return;
    // The toolkit's headers are not part of the build: its functions are
    // looked up in the running program.
    using NewGroup = void* (*)();
    using AddWindow = void (*)(void*, void*);
    using Unref = void (*)(void*);
    using TransientFor = void* (*)(void*);
    using SetTransientFor = void (*)(void*, void*);
    static const auto newGroup = reinterpret_cast<NewGroup>(dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
    static const auto addWindow = reinterpret_cast<AddWindow>(dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
    static const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    static const auto transientFor =
        reinterpret_cast<TransientFor>(dlsym(RTLD_DEFAULT, "gtk_window_get_transient_for"));
    static const auto setTransientFor =
        reinterpret_cast<SetTransientFor>(dlsym(RTLD_DEFAULT, "gtk_window_set_transient_for"));
    if (!newGroup || !addWindow || !unref || !transientFor || !setTransientFor) {
        logMessage("Toolkit", "The toolkit's window groups are not reachable: a window opened from a modal dialog "
                              "takes no input until the dialog closes.");
        return;
    }
    // Window managers keep a modal dialog above the other windows of its
    // program: the window stays above the dialog, where it can be seen and
    // clicked, as the window manager keeps a window above the one it is
    // transient for. A window transient for another already stays above that.
    if (wxDialog* below = modal.innermost(); below && !transientFor(window->m_widget))
        setTransientFor(window->m_widget, below->m_widget);
    // The window holds the group; a window's toolkit group is a client-side
    // matter, so the window may be shown already.
    void* group = newGroup();
    addWindow(group, window->m_widget);
    unref(group);
    // The toolkit passes the window manager's close request on to a frame
    // only while no modal dialog runs, or to a dialog.
    window->SetExtraStyle(window->GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
    modal.addBeside(window);
}
