// VantrelHud's hand viewer for one table: a modeless, resizable window that
// lists the table's hands (newest at the top), shows the chosen one in the
// HUD form of the hand formatter, follows new hands while "Auto Load" is
// ticked, steps back and forth, fades, and asks Vantrel to mark the shown
// hand for review. The table's menu item opens it and keeps at most one;
// the two know each other through a shared link (TableItemServerMenu.h),
// so either may go first. Everything here runs on the GUI thread.
#pragma once

#include "Foundation/Array.h"

#include <wx/dialog.h>

#include <memory>

class CtrlHandFormatter;
class TableItemServerMenu;
struct ShowHandLink;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxSlider;
class wxScrollEvent;

class WindowDialogShowHand : public wxDialog
{
public:
    enum {
        ID_MARK = 15740,
        ID_PREV = 15741,
        ID_NEXT = 15742,
        ID_AUTO = 15743,
    };

    // Opens a viewer over the hands (XML, oldest first) for the table of the
    // menu item (may be null) and returns it. The HUD menu passes no parent
    // and places the window with setParentSize.
    static WindowDialogShowHand* display(wxWindow* parent, const Array<wxString>& hands, TableItemServerMenu* item);

    WindowDialogShowHand(wxWindow* parent, const Array<wxString>& hands, TableItemServerMenu* item);
    ~WindowDialogShowHand() override;

    // A new hand of the table.
    void addHistory(const wxString& handXml);
    // Takes the table's height and sits beside the table, on its right when
    // there is room.
    void setParentSize(const wxRect& tableRect);
    // Puts the hand's list entry at the top of the list.
    void cmbAddHistory(const wxString& handXml);

    void winClose(wxCloseEvent& event);
    void cmbHistory(wxCommandEvent& event);
    void chkAuto(wxCommandEvent& event);
    void btnNext(wxCommandEvent& event);
    void btnPrev(wxCommandEvent& event);
    void btnMarkForReview(wxCommandEvent& event);
    void sliTranslucency(wxScrollEvent& event);

    // The list entry of a hand: "$1,234 Bob" for its last winner, else
    // "[hand number]".
    static wxString entryText(const wxString& handXml);

    wxComboBox* getHistoryList() const { return m_history; }
    CtrlHandFormatter* getFormatter() const { return m_formatter; }
    wxSlider* getSlider() const { return m_slider; }
    wxCheckBox* getAutoLoad() const { return m_autoLoad; }
    wxButton* getMarkButton() const { return m_mark; }
    const Array<wxString>& getHands() const { return m_hands; }

private:
    // Shows the selected hand, enables the mark button, unticks Auto Load.
    void showSelected();
    void select(int entry);

    wxComboBox* m_history = nullptr;
    CtrlHandFormatter* m_formatter = nullptr;
    wxSlider* m_slider = nullptr;
    wxCheckBox* m_autoLoad = nullptr;
    wxButton* m_mark = nullptr;
    Array<wxString> m_hands;
    std::shared_ptr<ShowHandLink> m_link;

    wxDECLARE_EVENT_TABLE();
};
