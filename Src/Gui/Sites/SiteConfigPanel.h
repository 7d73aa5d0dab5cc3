// What the sites' settings panels share: the alert line in dark red above
// the folders, the folder list whose changes the panel stores, and the
// "Preferred Seating" pair of drop-downs (table size, then "None" or
// "Seat n" for that size) read and written through the site's settings.
// A site panel derives from it, builds its own controls with these helpers
// and overrides the seat and folder operations it uses.
#pragma once

#include "Foundation/Signal.h"

#include <wx/panel.h>

#include <vector>

class CtrlDirList;
class wxComboBox;
class wxStaticBoxSizer;
class wxStaticText;

class SiteConfigPanel : public wxPanel
{
public:
    explicit SiteConfigPanel(wxWindow* parent);

    // The number before the first blank of a table-size text ("10 Seat
    // Table" gives 10).
    static int tableSize(const wxString& text);
    // The number after "Seat " of a seat text; 0 for "None".
    static int seatNumber(const wxString& text);

    // The drop-downs of createSeating (null before it ran).
    wxComboBox* getTableSizeBox() const { return m_cmbTable; }
    wxComboBox* getSeatBox() const { return m_cmbSeat; }

    // Refills the seat drop-down for the chosen table size and selects the
    // stored seat.
    void cmbPfrstTable(wxCommandEvent& event);
    // Stores the chosen seat for the chosen table size.
    void cmbPfrstValue(wxCommandEvent& event);

    // A panel with a single folder field instead of a folder list: empties
    // the field and stores "no folder", as a list's Remove stores its change.
    virtual void clearFolder() {}

protected:
    // The alert text in dark red on parent; null when the text is empty.
    static wxStaticText* createAlert(wxWindow* parent, const wxString& text);
    // Stores the list through dirListChange whenever the user changes it,
    // for as long as the panel lives.
    void watchFolderList(CtrlDirList* list);
    virtual void dirListChange(CtrlDirList*) {}

    // The "Preferred Seating" box: the table-size drop-down (ids as given,
    // one entry "<n> Seat Table" per size, the first selected) taking two
    // parts of the width beside the seat drop-down taking one. The seat
    // drop-down is filled for the first size.
    // With a box given, the drop-downs go into it instead of a new one.
    wxStaticBoxSizer* createSeating(int tableId, int seatId, const std::vector<int>& sizes,
                                    wxStaticBoxSizer* into = nullptr);
    // The stored preferred seat for a table size (0: none) and its store.
    virtual int preferredSeat(int) { return 0; }
    virtual void preferredSeat(int, int) {}

    // Sets the sizer, fits the panel and registers its mnemonics with the
    // main window's keyboard shortcuts.
    void finishLayout(wxSizer* sizer);

    wxComboBox* m_cmbTable = nullptr;
    wxComboBox* m_cmbSeat = nullptr;
    // The number the seat list gives the first seat ("Seat 0" on some
    // clients' pages).
    int m_firstSeatLabel = 1;
    SlotContainer m_slots;
};
