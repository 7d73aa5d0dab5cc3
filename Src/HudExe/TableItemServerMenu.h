// The menu icon of a table overlay and the table menu it opens. The overlay
// makes the icon itself when it gets its cover and keeps it as item 0. A
// click opens the table menu, whose choices go to the main program as
// WindowUpdater messages; the icon also keeps the table's recent hands: five
// one-line labels for "Mark Hand for Review" and every hand's XML for the
// hand history.
#pragma once

#include "HudExe/TableItemServer.h"

#include "Foundation/ThreadPool.h"

#include <wx/menu.h>

#include <memory>
#include <mutex>

class WindowDialogShowHand;
class WindowUpdaterServer;

// What a menu item and its hand viewer share: the open viewer (GUI thread
// only; the viewer clears it when it closes) and the id of the table the
// viewer marks hands for (-1 once the table's overlay has closed).
struct ShowHandLink
{
    std::mutex lock;
    WindowDialogShowHand* viewer = nullptr;
    int ipcId = -1;
};

class TableItemServerMenu : public TableItemServer
{
public:
    // The last argument is not read (the overlay always passes false).
    TableItemServerMenu(WindowUpdaterServer* owner, const Array<wxString>& profiles, int treatAsFlags,
                        int menuFlags, bool);
    // Closes the hand viewer, if one is open.
    ~TableItemServerMenu() override;
    wxString getClassName() const override { return wxS("TableItemMenu"); }
    void calculate() override;
    void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags) override;
    bool allowDrag(const wxPoint&) override { return true; }
    // Opens the table menu from the cover; its choice runs before this
    // returns, with the item's lists locked (a hand that arrives meanwhile
    // waits).
    bool handleClick(const wxPoint& point, bool flag) override;

    // Records one finished hand: a label, and its XML for the history.
    void hand(const wxString& handNumber, const wxString& board, const wxString& holeCards, const wxString& winners,
              const wxString& handXml);
    Array<wxString> handLabels();
    Array<wxString> handHistories();
    // The owner is gone: menus opened later send nothing.
    void detach();

    // The table's hand viewer (GUI thread).
    bool hasShowHandWindow();
    WindowDialogShowHand* getShowHandWindow();
    void setShowHandWindow(WindowDialogShowHand* viewer);
    std::shared_ptr<ShowHandLink> viewerLink() const { return m_viewerLink; }

    // The label of a hand as the mark sub-menu shows it.
    static wxString handLabel(const wxString& handNumber, const wxString& board, const wxString& holeCards,
                              const wxString& winners);

private:
    std::recursive_mutex m_listLock;
    WindowUpdaterServer* m_owner;
    const wxString m_icon;
    const int m_treatAsFlags;
    const int m_menuFlags;
    const Array<wxString> m_profiles;
    Array<wxString> m_handLabels;
    Array<wxString> m_handHistories;
    const std::shared_ptr<ShowHandLink> m_viewerLink;
};

// Adds one hand to the table's open hand viewer on the GUI thread; the
// viewer is looked up when the task runs, so one closed meanwhile is left
// alone.
class MenuAddHand : public GuiThreadExecutor
{
public:
    MenuAddHand(std::shared_ptr<ShowHandLink> link, const wxString& handXml);
    void execute() override;

private:
    const std::shared_ptr<ShowHandLink> m_link;
    const wxString m_handXml;
};

// The table menu, built from copies of the icon's lists.
class TableMenu : public wxMenu
{
public:
    enum {
        idConfig = 6752,
        idSave = 6753,
        idSaveApply = 6754,
        idReset = 6755,
        idReview = 6757,
        idHistory = 6758,
        idProfile = 6760, // to 6779
        idProfileDefault = 6781,
        idTreatAs10 = 6782, // to 6789
        idTreatAsNormal = 6790,
        idMark = 6792, // to 6796
    };
    static const int maxProfiles = 20;

    TableMenu(WindowUpdaterServer* owner, TableItemServerMenu* item, const Array<wxString>& profiles,
              int treatAsFlags, int menuFlags, const Array<wxString>& handLabels,
              const Array<wxString>& handHistories);

    // Performs one choice; ids the menu does not know do nothing.
    static void execute(int id, WindowUpdaterServer* owner, TableItemServerMenu* item,
                        const Array<wxString>& profiles, const Array<wxString>* handLabels,
                        const Array<wxString>* handHistories);

private:
    void onChoice(wxCommandEvent& event);
    // Raises the table's open hand viewer, or opens one over the hands.
    static void showHandHistory(WindowUpdaterServer* owner, TableItemServerMenu* item,
                                const Array<wxString>* handHistories);

    WindowUpdaterServer* m_owner;
    TableItemServerMenu* m_item;
    Array<wxString> m_profiles;
    Array<wxString> m_handLabels;
    Array<wxString> m_handHistories;
};
