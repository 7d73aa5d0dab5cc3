/*
 * Supplies the controls and the load and store flow that the site pages have in common. A page
 * calls the helpers from its constructor, and the helpers call back into the page's virtual
 * methods for folders and seats. Choosing a table size refills the seat list from the stored
 * value, and choosing a seat writes its list position under that size. The seat texts are parsed
 * back into numbers, so their wording and the two parsers must change together.
 */
#include "Gui/Sites/SiteConfigPanel.h"

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

SiteConfigPanel::SiteConfigPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
}

int SiteConfigPanel::tableSize(const wxString& text)
{
    // An empty text leaves this at 0, and cmbPfrstTable then lists "None" alone.
    long size = 0;
    text.BeforeFirst(' ').ToLong(&size);
    return static_cast<int>(size);
}

int SiteConfigPanel::seatNumber(const wxString& text)
{
    long seat = 0;
    // The prefix is five characters long, so "Seat 10" is read from position 5 and gives 10.
    if (text.StartsWith("Seat "))
        text.Mid(5).ToLong(&seat);
    return static_cast<int>(seat);
}

wxStaticText* SiteConfigPanel::createAlert(wxWindow* parent, const wxString& text)
{
    // Callers must test for null before adding the result to a sizer.
    if (text.empty())
        return nullptr;
    wxStaticText* alert = new wxStaticText(parent, wxID_ANY, text);
    alert->SetForegroundColour(wxColour(150, 0, 0));
    return alert;
}

void SiteConfigPanel::watchFolderList(CtrlDirList* list)
{
    // The pointer names a virtual method, so the signal reaches the derived page's override.
    m_slots += list->sigChange.connect(this, &SiteConfigPanel::dirListChange);
}

wxStaticBoxSizer* SiteConfigPanel::createSeating(int tableId, int seatId, const std::vector<int>& sizes,
                                                 wxStaticBoxSizer* into)
{
    wxStaticBoxSizer* box = into ? into : new wxStaticBoxSizer(wxHORIZONTAL, this, "Preferred Seating");
    wxArrayString tables;
    for (int size : sizes)
        tables.Add(wxString::Format("%d Seat Table", size));
    m_cmbTable = new wxComboBox(box->GetStaticBox(), tableId, tables.IsEmpty() ? wxString() : tables[0],
                                wxDefaultPosition, wxDefaultSize, tables, wxCB_READONLY | wxCB_DROPDOWN);
    m_cmbSeat = new wxComboBox(box->GetStaticBox(), seatId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    box->Add(m_cmbTable, 2, wxALL, 3);
    box->Add(m_cmbSeat, 1, wxALL, 3);
    m_cmbTable->SetSelection(0);
    m_cmbTable->Bind(wxEVT_COMBOBOX, &SiteConfigPanel::cmbPfrstTable, this);
    m_cmbSeat->Bind(wxEVT_COMBOBOX, &SiteConfigPanel::cmbPfrstValue, this);
    // SetSelection sends no event, so the handler is called by hand to fill the seats for the
    // first size. A page that wants another m_firstSeatLabel must therefore set it before
    // createSeating.
    wxCommandEvent none;
    cmbPfrstTable(none);
    return box;
}

void SiteConfigPanel::cmbPfrstTable(wxCommandEvent&)
{
    if (!m_cmbTable || !m_cmbSeat)
        return;
    const int size = tableSize(m_cmbTable->GetValue());
    m_cmbSeat->Clear();
    m_cmbSeat->Append("None");
    // With a first label of 0, a six-seat table lists "Seat 0" to "Seat 5" at positions 1 to 6;
    // position 0 is "None".
    for (int seat = 0; seat < size; ++seat)
        m_cmbSeat->Append(wxString::Format("Seat %d", seat + m_firstSeatLabel));
    // A stored seat beyond this table size has no entry: "None" shows.
    const int stored = preferredSeat(size);
    m_cmbSeat->SetSelection(stored >= 0 && stored <= size ? stored : 0);
}

void SiteConfigPanel::cmbPfrstValue(wxCommandEvent&)
{
    if (!m_cmbTable || !m_cmbSeat)
        return;
    // Stored as the seat's place in the list: 1 for the first seat.
    const wxString seat = m_cmbSeat->GetValue();
    // With a first label of 0, "Seat 4" is stored as 5; with 1 it is stored as 4. The prefix is
    // tested here as well because seatNumber gives 0 for both "None" and "Seat 0".
    preferredSeat(tableSize(m_cmbTable->GetValue()),
                  seat.StartsWith("Seat ") ? seatNumber(seat) - m_firstSeatLabel + 1 : 0);
}

void SiteConfigPanel::finishLayout(wxSizer* sizer)
{
    // The panel owns the sizer from here on. Fit measures what the sizer holds, so the controls
    // must already be in it.
    SetSizer(sizer);
    sizer->Fit(this);
    // The panel can also be built while no main window exists; its shortcuts are then not
    // registered.
    if (WindowMain* main = WindowMain::get())
        main->KeyboardAcceleratorRegister(this, this);
}
