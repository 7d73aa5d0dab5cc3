/*
 * Turns a click on a table's menu icon into a pop-up menu, and the chosen entry into a message to
 * the main program or a hand viewer window. A click builds a TableMenu from copies of the item's
 * lists; onChoice passes the chosen id to execute, which calls send or showHandHistory. Finished
 * hands come in through hand, which updates the lists and queues a GUI task if a viewer is open.
 * The item and its tasks share a ShowHandLink by shared_ptr, so a queued task may outlive the
 * item. Where both locks are needed, m_listLock is taken before the link's lock.
 */
#include "HudExe/TableItemServerMenu.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/StringTokenizer.h"
#include "Gui/Shell/BitmapManager.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/WindowCover.h"
#include "HudExe/WindowDialogShowHand.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/dc.h>

namespace {

// Matches the five menu ids from idMark (6792 to 6796), so each kept label has an id of its own.
const int maxHandLabels = 5;

// Drops the message silently when there is no owner (after detach) or no main window.
void send(WindowUpdaterServer* owner, const wxString& message)
{
    HudWindowMain* main = HudWindowMain::get();
    if (owner && main)
        main->sendIpcCommand(owner->getIpcID(), "WindowUpdater", message);
}

// Closes the viewer still linked, on the GUI thread.
void closeViewer(const std::shared_ptr<ShowHandLink>& link)
{
    // Takes the pointer out of the link under the lock but destroys the viewer after releasing it.
    // The viewer clears the link when it closes, and a std::mutex cannot be locked twice by the
    // same thread. A second call finds null and does nothing.
    WindowDialogShowHand* viewer = nullptr;
    {
        std::lock_guard<std::mutex> lock(link->lock);
        viewer = link->viewer;
        link->viewer = nullptr;
    }
    if (viewer)
        viewer->Destroy();
}

// Holds the link rather than the item, which may already be freed when the task runs.
class ShowHandClose : public GuiThreadExecutor
{
public:
    explicit ShowHandClose(std::shared_ptr<ShowHandLink> link) : GuiThreadExecutor(false), m_link(link) {}
    void execute() override { closeViewer(m_link); }

private:
    const std::shared_ptr<ShowHandLink> m_link;
};

} // namespace

TableItemServerMenu::TableItemServerMenu(WindowUpdaterServer* owner, const Array<wxString>& profiles,
                                         int treatAsFlags, int menuFlags, bool)
    : TableItemServer(-1, "Menu"), m_owner(owner), m_icon(Options::getDirectory() + "/Data/Images/Hud/hud_main.png"),
      m_treatAsFlags(treatAsFlags), m_menuFlags(menuFlags), m_profiles(profiles.copy()),
      m_viewerLink(std::make_shared<ShowHandLink>())
{
    m_viewerLink->ipcId = owner ? owner->getIpcID() : -1;
    // Called from a constructor, this runs this class's calculate even if a further derived class
    // overrides it.
    calculate();
}

TableItemServerMenu::~TableItemServerMenu()
{
    {
        // The id is reset even when no viewer is open, because viewerLink hands the link out to
        // others. The block ends before closeViewer, which takes the same lock again.
        std::lock_guard<std::mutex> lock(m_viewerLink->lock);
        m_viewerLink->ipcId = -1;
        if (!m_viewerLink->viewer)
            return;
    }
    if (wxIsMainThread()) {
        closeViewer(m_viewerLink);
    } else {
        // Windows may only be destroyed on the GUI thread, so from another thread the closing is
        // queued. If the viewer closes before the task runs, closeViewer finds null. When ready
        // returns false, the task is still ours to delete.
        auto* task = new ShowHandClose(m_viewerLink);
        if (!task->ready())
            delete task;
    }
}

void TableItemServerMenu::calculate()
{
    // Looked up before locking, so m_lock covers only the store of the new size.
    const wxSize icon = BitmapManager::inst()->getBitmapSize(m_icon);
    Guard lock(m_lock);
    m_size = icon;
}

void TableItemServerMenu::paint(wxDC& dc, const wxPoint& origin, const wxSize&, int)
{
    Guard lock(m_lock);
    // Cleared even when the bitmap turns out not to be usable and nothing is drawn.
    m_changed = false;
    const wxBitmap icon = BitmapManager::inst()->getBitmap(m_icon);
    if (icon.IsOk())
        dc.DrawBitmap(icon, origin.x, origin.y, true);
}

bool TableItemServerMenu::handleClick(const wxPoint&, bool)
{
    // Stays locked while the menu is open. The mutex is recursive so that code the menu runs on
    // this thread, such as a call to hand, can lock it again instead of deadlocking.
    std::lock_guard<std::recursive_mutex> lock(m_listLock);
    WindowUpdaterServer* owner = m_owner;
    if (!owner)
        return true;
    // The menu can live on the stack because PopupMenu returns only after it is dismissed.
    TableMenu menu(owner, this, m_profiles, m_treatAsFlags, m_menuFlags, m_handLabels, m_handHistories);
    // The cover is preferred as the window to pop up from, with the main window as fallback; with
    // neither, no menu appears.
    if (WindowCover* cover = owner->getCoverHandle())
        cover->PopupMenu(&menu);
    else if (HudWindowMain* main = HudWindowMain::get())
        main->PopupMenu(&menu);
    return true;
}

// Joins number, hole cards, board and winners into one line. For hand 123 with no hole cards, no
// board and winners "Al:12:Qs Qd;Bo:3", the result is "#123 [no flop] (Al [Qs Qd] won 12, Bo won
// 3)". TableMenu::execute reads the number back out of this text, so the leading "#" and the space
// after the number must stay.
wxString TableItemServerMenu::handLabel(const wxString& handNumber, const wxString& board, const wxString& holeCards,
                                        const wxString& winners)
{
    wxString label = "#" + handNumber + " ";
    if (!holeCards.empty())
        label += "[" + holeCards + "] ";
    label += "[" + (board.empty() ? wxString("no flop") : board) + "] ";
    StringTokenizer tokenizer;
    // Quoted text is taken literally, so a quoted name may itself contain ";" or ":".
    tokenizer.addContainer("\"", "\"", StringTokenizer::LITERAL);
    wxString list;
    const Array<wxString> elements = tokenizer.tokenize(winners, ";", 0);
    for (int i = 0; i < elements.getSize(); ++i) {
        const Array<wxString> parts = tokenizer.tokenize(elements.access(i), ":", 0);
        // An element needs at least a name and an amount; others are skipped. The cards in the
        // third part are optional.
        if (parts.getSize() < 2)
            continue;
        wxString name = parts.access(0);
        if (name.length() >= 2 && name.StartsWith("\"") && name.EndsWith("\""))
            name = name.Mid(1, name.length() - 2);
        const wxString cards = parts.getSize() > 2 ? parts.access(2) : wxString();
        list += name + (cards.empty() ? wxString(" ") : " [" + cards + "] ") + "won " + parts.access(1) + ", ";
    }
    // Each winner ends in ", ", so the last two characters are cut. With no usable winner the
    // brackets are left out.
    if (!list.empty())
        label += "(" + list.Left(list.length() - 2) + ")";
    return label;
}

void TableItemServerMenu::hand(const wxString& handNumber, const wxString& board, const wxString& holeCards,
                               const wxString& winners, const wxString& handXml)
{
    const wxString label = handLabel(handNumber, board, holeCards, winners);
    std::lock_guard<std::recursive_mutex> lock(m_listLock);
    m_handLabels.append(label);
    // Drops the oldest label, at index 0. The histories are not trimmed, so the two lists stop
    // sharing indexes after the fifth hand: after seven hands, label 0 is hand 3 but history 0 is
    // hand 1.
    while (m_handLabels.getSize() > maxHandLabels)
        m_handLabels.remove(0);
    logMessage("TableItemMenu", "History XML: " + handXml.Left(20));
    m_handHistories.append(handXml);
    // The viewer itself is not touched here, as the caller may be on another thread. Without an
    // open viewer the hand just waits in the list, from which a viewer opened later is filled.
    if (hasShowHandWindow()) {
        auto* task = new MenuAddHand(m_viewerLink, handXml);
        if (!task->ready())
            delete task;
    }
}

Array<wxString> TableItemServerMenu::handLabels()
{
    std::lock_guard<std::recursive_mutex> lock(m_listLock);
    return m_handLabels.copy();
}

Array<wxString> TableItemServerMenu::handHistories()
{
    std::lock_guard<std::recursive_mutex> lock(m_listLock);
    return m_handHistories.copy();
}

void TableItemServerMenu::detach()
{
    // Same lock order as in hand, which checks the viewer while holding m_listLock; the reverse
    // order could deadlock. An open viewer stays open, but its link no longer names a table.
    std::lock_guard<std::recursive_mutex> lock(m_listLock);
    m_owner = nullptr;
    std::lock_guard<std::mutex> linkLock(m_viewerLink->lock);
    m_viewerLink->ipcId = -1;
}

bool TableItemServerMenu::hasShowHandWindow()
{
    return getShowHandWindow() != nullptr;
}

WindowDialogShowHand* TableItemServerMenu::getShowHandWindow()
{
    std::lock_guard<std::mutex> lock(m_viewerLink->lock);
    return m_viewerLink->viewer;
}

void TableItemServerMenu::setShowHandWindow(WindowDialogShowHand* viewer)
{
    std::lock_guard<std::mutex> lock(m_viewerLink->lock);
    m_viewerLink->viewer = viewer;
}

// ---------------------------------------------------------------------------
// MenuAddHand

MenuAddHand::MenuAddHand(std::shared_ptr<ShowHandLink> link, const wxString& handXml)
    : GuiThreadExecutor(false), m_link(link), m_handXml(handXml)
{
}

void MenuAddHand::execute()
{
    WindowDialogShowHand* viewer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_link->lock);
        // Only the pointer is read under the lock, so addHistory is free to use the link. The
        // viewer belongs to the GUI thread, where this task runs, so it cannot be closed in
        // between.
        viewer = m_link->viewer;
    }
    if (!viewer)
        return;
    try {
        viewer->addHistory(m_handXml);
    } catch (...) {
        logMessage("MenuAddHand", "Exception trying to add hand history to HHV Window");
    }
}

// ---------------------------------------------------------------------------
// TableMenu

TableMenu::TableMenu(WindowUpdaterServer* owner, TableItemServerMenu* item, const Array<wxString>& profiles,
                     int treatAsFlags, int menuFlags, const Array<wxString>& handLabels,
                     const Array<wxString>& handHistories)
    : m_owner(owner), m_item(item), m_profiles(profiles.copy()), m_handLabels(handLabels.copy()),
      m_handHistories(handHistories.copy())
{
    Append(idConfig, "Configure Statistics");
    Append(idSave, "Save Layout");
    Append(idReset, "Reset");
    // With a single profile there is nothing to switch to. Profiles past maxProfiles are left out,
    // since their ids would run into idProfileDefault.
    if (m_profiles.getSize() > 1) {
        AppendSeparator();
        auto* sub = new wxMenu;
        for (int i = 0; i < m_profiles.getSize() && i < maxProfiles; ++i)
            sub->Append(idProfile + i, m_profiles.access(i));
        AppendSubMenu(sub, "Change Profile");
        AppendSeparator();
        Append(idProfileDefault, "Make Active Profile Default for Table Type");
    }
    if (menuFlags & 0x02) {
        AppendSeparator();
        Append(idReview, "Show Last Hand");
    }
    if (menuFlags & 0x20) {
        // The separator was already added if "Show Last Hand" is present, so the two entries form
        // one group.
        if (!(menuFlags & 0x02))
            AppendSeparator();
        Append(idHistory, "Show Hand History");
    }
    if (treatAsFlags & 0xFF) {
        static const int sizes[] = {10, 9, 8, 6, 5, 4, 3, 2};
        AppendSeparator();
        auto* sub = new wxMenu;
        // Bit n stands for sizes[n] and gets the id idTreatAs10 + n. Flags of 0x05 offer "Treat as
        // 10 max" (6782) and "Treat as 8 max" (6784).
        for (int bit = 0; bit < 8; ++bit)
            if (treatAsFlags & (1 << bit))
                sub->Append(idTreatAs10 + bit, wxString::Format("Treat as %d max", sizes[bit]));
        sub->AppendSeparator();
        sub->Append(idTreatAsNormal, "Treat as Normal");
        AppendSubMenu(sub, "&Treat as");
    }
    if (m_handLabels.getSize() > 0 && (menuFlags & 0x04)) {
        AppendSeparator();
        auto* sub = new wxMenu;
        // Lists the newest hand first, while the id still carries the label's index in the list.
        for (int k = m_handLabels.getSize() - 1; k >= 0; --k)
            sub->Append(idMark + k, m_handLabels.access(k));
        AppendSubMenu(sub, "Mark Hand for Review");
    }
    Bind(wxEVT_MENU, &TableMenu::onChoice, this);
}

void TableMenu::onChoice(wxCommandEvent& event)
{
    // Uses the menu's own copies, so an index in an id still means the entry that was shown.
    execute(event.GetId(), m_owner, m_item, m_profiles, &m_handLabels, &m_handHistories);
}

void TableMenu::showHandHistory(WindowUpdaterServer* owner, TableItemServerMenu* item,
                                const Array<wxString>* handHistories)
{
    const wxRect table = owner ? owner->getTableRect() : wxRect();
    if (WindowDialogShowHand* open = item ? item->getShowHandWindow() : nullptr) {
        if (!table.IsEmpty())
            open->setParentSize(table);
        open->Raise();
        // The open viewer needs no reload, because hand sends it each new hand.
        return;
    }
    if (!handHistories || handHistories->getSize() == 0) {
        logMessage("TableMenu", "Unable to launch hand window due to no histories passed in");
        return;
    }
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, handHistories->copy(), item);
    if (!table.IsEmpty())
        viewer->setParentSize(table);
    // From here on, hand feeds this viewer and the next request raises it instead of opening
    // another.
    if (item)
        item->setShowHandWindow(viewer);
}

void TableMenu::execute(int id, WindowUpdaterServer* owner, TableItemServerMenu* item, const Array<wxString>& profiles,
                        const Array<wxString>* handLabels, const Array<wxString>* handHistories)
{
    // Must keep the same order as the table in the constructor, or the size sent would differ from
    // the one shown.
    static const int sizes[] = {10, 9, 8, 6, 5, 4, 3, 2};
    switch (id) {
    case idConfig:
        send(owner, "config");
        return;
    case idSave:
        send(owner, "save");
        return;
    case idReset:
        send(owner, "reset");
        return;
    case idReview:
        send(owner, "review");
        return;
    case idProfileDefault:
        send(owner, "profActDflt");
        return;
    case idTreatAsNormal:
        send(owner, "treatAs\t0");
        return;
    case idHistory:
        showHandHistory(owner, item, handHistories);
        return;
    default:
        break;
    }
    if (id >= idProfile && id < idProfile + maxProfiles) {
        const int index = id - idProfile;
        if (index < profiles.getSize())
            send(owner, "changeProfile\t" + profiles.access(index));
    } else if (id >= idTreatAs10 && id < idTreatAs10 + 8) {
        send(owner, wxString::Format("treatAs\t%d", sizes[id - idTreatAs10]));
    } else if (id >= idMark && id < idMark + 5 && handLabels) {
        const int index = id - idMark;
        if (index < handLabels->getSize()) {
            const wxString label = handLabels->access(index);
            // Cuts the hand number out of the label: "#123 [no flop]" becomes "123".
            send(owner, "markHand\t" + label.Mid(1).BeforeFirst(' '));
        }
    }
}
