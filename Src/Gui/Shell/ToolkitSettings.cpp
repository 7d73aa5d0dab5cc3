#include "Gui/Shell/ToolkitSettings.h"

#include "Foundation/Log.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// The toolkit's headers are not part of the build: the few functions that
// hand a window's stacking hint to the window manager are looked up in the
// running program.
struct StackingCalls
{
    using Widget = void* (*)(void*);
    using Flag = int (*)(void*);
    using SetHint = void (*)(void*, void*);
    using Atom = void* (*)(const char*);
    using DeleteProperty = void (*)(void*, void*);
    using Connect = unsigned long (*)(void*, const char*, void (*)(void*, void*), void*, void*, int);
    Flag realized = reinterpret_cast<Flag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_realized"));
    Widget gdkWindow = reinterpret_cast<Widget>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    SetHint setHint = reinterpret_cast<SetHint>(dlsym(RTLD_DEFAULT, "gdk_window_set_transient_for"));
    Atom atom = reinterpret_cast<Atom>(dlsym(RTLD_DEFAULT, "gdk_atom_intern_static_string"));
    DeleteProperty deleteProperty = reinterpret_cast<DeleteProperty>(dlsym(RTLD_DEFAULT, "gdk_property_delete"));
    Connect connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    bool reachable() const { return realized && gdkWindow && setHint && atom && deleteProperty && connect; }

    static const StackingCalls& get()
    {
        static const StackingCalls calls;
        return calls;
    }
    // Tells the window manager that the window stays above the one of the
    // other widget, or (none) that it is on its own again. Only a realized
    // window has the toolkit window that carries the hint.
    void hint(void* widget, void* above) const
    {
        if (!realized(widget))
            return;
        if (above && realized(above))
            setHint(gdkWindow(widget), gdkWindow(above));
        else
            deleteProperty(gdkWindow(widget), atom("WM_TRANSIENT_FOR"));
    }
};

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
    // Runs the work from the event loop that the last modal dialog returns
    // to, or (none running) from the next pass of the running loop.
    void whenNoneRuns(std::function<void()> work)
    {
        m_waiting.push_back(std::move(work));
        if (!running())
            runWaiting();
    }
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
    bool beside(wxTopLevelWindow* window) const { return m_beside.count(window->m_widget) != 0; }
    // The window takes its input beside the modal dialogs and stays above
    // the window of the widget "above" (none: it stacks as it likes).
    void addBeside(wxTopLevelWindow* window, void* above)
    {
        void* widget = window->m_widget;
        m_beside[widget] = above;
        const StackingCalls& calls = StackingCalls::get();
        // Kept while the toolkit's window lives: it goes with the window's
        // widget, which the window destroys last.
        calls.connect(widget, "destroy", &ModalDialogs::destroyed, this, nullptr, 0);
        if (!above)
            return;
        calls.hint(widget, above);
        // Not made yet (a first show), or made again: the hint goes on once
        // the toolkit window exists, before the window manager sees it.
        calls.connect(widget, "realize", &ModalDialogs::realized, this, nullptr, kConnectAfter);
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
        // The windows that stayed above the dialog stack on their own again.
        for (auto& [widget, above] : m_beside)
            if (above && above == dialog->m_widget) {
                above = nullptr;
                StackingCalls::get().hint(widget, nullptr);
            }
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (it->dialog == dialog) {
                m_open.erase(std::next(it).base());
                break;
            }
        if (!running())
            runWaiting();
    }

private:
    struct Open
    {
        wxDialog* dialog;
        std::unique_ptr<wxWindowDisabler> disabled;
    };
    // The toolkit's flag that runs a handler after the signal's own work.
    static constexpr int kConnectAfter = 1;
    // A window beside the modal dialogs was made: its stacking hint goes on.
    static void realized(void* widget, void* self)
    {
        const auto& beside = static_cast<ModalDialogs*>(self)->m_beside;
        if (const auto it = beside.find(widget); it != beside.end() && it->second)
            StackingCalls::get().hint(widget, it->second);
    }
    static void destroyed(void* widget, void* self) { static_cast<ModalDialogs*>(self)->m_beside.erase(widget); }
    // The waiting work goes to the loop's queue: it runs once the dialog's
    // ShowModal has returned. A modal dialog opened meanwhile makes it wait
    // again.
    void runWaiting()
    {
        if (m_waiting.empty() || !wxTheApp)
            return;
        std::vector<std::function<void()>> work;
        work.swap(m_waiting);
        wxTheApp->CallAfter([this, work = std::move(work)] {
            for (const std::function<void()>& item : work) {
                if (running())
                    m_waiting.push_back(item);
                else
                    item();
            }
        });
    }
    bool m_watching = false;
    std::vector<Open> m_open;
    std::vector<std::function<void()>> m_waiting;
    // The toolkit widget of each window beside the modal dialogs, with the
    // widget whose window it stays above (or null).
    std::map<void*, void*> m_beside;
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

    // Scroll bars drawn only while the pointer is near them (the toolkit's
    // overlay indicators) hid that a list had more rows than it showed:
    // "Results by Position" showed 5 of 10 rows, with a total row over all
    // ten. The bars are always shown, beside the content. (The setting came
    // with GTK 3.24.9; an older toolkit keeps its own.)
    using FindProperty = void* (*)(void*, const char*);
    const auto findProperty = reinterpret_cast<FindProperty>(dlsym(RTLD_DEFAULT, "g_object_class_find_property"));
    // An object's first field is its class.
    if (findProperty && findProperty(*static_cast<void**>(settings), "gtk-overlay-scrolling"))
        setProperties(settings, "gtk-overlay-scrolling", 0, static_cast<const char*>(nullptr));
    else
        logMessage("Toolkit", "The toolkit has no setting for its overlay scroll bars: they stay as they are.");
}


bool vlModalDialogRunning()
{
    return ModalDialogs::inst().running();
}

void vlWhenNoModalDialog(std::function<void()> work)
{
    ModalDialogs::inst().whenNoneRuns(std::move(work));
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
    if (!newGroup || !addWindow || !unref || !transientFor || !setTransientFor || !StackingCalls::get().reachable()) {
        logMessage("Toolkit", "The toolkit's window groups are not reachable: a window opened from a modal dialog "
                              "takes no input until the dialog closes.");
        return;
    }
    // Window managers keep a modal dialog above the other windows of its
    // program: the window stays above the dialog, where it can be seen and
    // clicked, as the window manager keeps a window above the one it is
    // transient for. A window transient for another already stays above that.
    //
    // The hint goes to the window manager alone, not into the toolkit's own
    // record of the window's parent: while a modal dialog runs, the toolkit
    // binding moves a window that has a group of its own back into the group
    // of that parent as soon as one of its scroll bars is made, and gives it
    // that group's grab. The hand window's lists have scroll bars: from then
    // on the dialog, and every window but the hand window, took no input.
    void* above = transientFor(window->m_widget);
    if (above)
        setTransientFor(window->m_widget, nullptr);
    else if (wxDialog* below = modal.innermost())
        above = below->m_widget;
    // The window holds the group; a window's toolkit group is a client-side
    // matter, so the window may be shown already.
    void* group = newGroup();
    addWindow(group, window->m_widget);
    unref(group);
    // The toolkit passes the window manager's close request on to a frame
    // only while no modal dialog runs, or to a dialog.
    window->SetExtraStyle(window->GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
    modal.addBeside(window, above);
}
