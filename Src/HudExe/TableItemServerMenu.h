// The menu icon of a table overlay and the table menu it opens. The overlay
// makes the icon itself when it gets its cover and keeps it as item 0. A
// click opens the table menu, whose choices go to the main program as
// WindowUpdater messages; the icon also keeps the table's recent hands: five
// one-line labels for "Mark Hand for Review" and every hand's XML for the
// hand history.
#pragma once

#include "HudExe/TableItemServer.h"

#include <wx/menu.h>

class WindowUpdaterServer;

class TableItemServerMenu : public TableItemServer
{
public:
    // The last argument is not read (the overlay always passes false).
    TableItemServerMenu(WindowUpdaterServer* owner, const Array<wxString>& profiles, int treatAsFlags,
                        int menuFlags, bool);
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

    WindowUpdaterServer* m_owner;
    TableItemServerMenu* m_item;
    Array<wxString> m_profiles;
    Array<wxString> m_handLabels;
    Array<wxString> m_handHistories;
};
