/*
 * Builds the settings page from the values OnGameOptions holds and writes each control's change
 * straight back there. The constructor loads the folder list, the seat chooser and the check box,
 * and from then on the handlers only pass the new value on. The seat chooser is the page's own: it
 * fills the inherited m_cmbSeat and leaves m_cmbTable null, because only the ten-seat table is
 * offered. Folder changes arrive through the base class's watchFolderList, the other two through
 * the event table.
 */
#include "Gui/Sites/OnGameConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Sites/OnGame/OnGameOptions.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(OnGameConfigPanel, wxPanel);

// The page never runs createSeating, which binds the seat handler on other pages, so the chooser
// has to be connected here.
wxBEGIN_EVENT_TABLE(OnGameConfigPanel, wxPanel)
    EVT_COMBOBOX(OnGameConfigPanel::ID_SEAT, OnGameConfigPanel::cmbPfrstValue)
    EVT_CHECKBOX(OnGameConfigPanel::ID_ALWAYS_ON_TOP, OnGameConfigPanel::chkAlwaysOnTop)
wxEND_EVENT_TABLE()

OnGameConfigPanel::OnGameConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    m_folders = new DetectingDirList(
        this, [this](bool interactive) { return detectFolders(interactive, this); },
        [] { return OnGameOptions::handHistoryDirectories(true); });
    // Filled before watchFolderList connects the list, so loading the stored folders cannot reach
    // dirListChange and be written back.
    m_folders->setDirectories(OnGameOptions::handHistoryDirectories(false));
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxStaticBoxSizer* client = new wxStaticBoxSizer(wxVERTICAL, this, "OnGame Client Options");
    wxBoxSizer* seatRow = new wxBoxSizer(wxHORIZONTAL);
    seatRow->Add(new wxStaticText(client->GetStaticBox(), wxID_ANY, "Preferred Seating:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_cmbSeat = new wxComboBox(client->GetStaticBox(), ID_SEAT, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    seatRow->Add(m_cmbSeat, 0, wxALL, 3);
    client->Add(seatRow, 0, wxEXPAND | wxALL, 0);
    fillSeats();
    m_alwaysOnTop = new wxCheckBox(client->GetStaticBox(), ID_ALWAYS_ON_TOP, "HUD Always On Top");
    m_alwaysOnTop->SetToolTip("Force the hud to float on top of all other windows.");
    m_alwaysOnTop->SetValue(OnGameOptions::alwaysOnTop());
    client->Add(m_alwaysOnTop, 0, wxEXPAND | wxALL, 3);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(client, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

Array<wxString> OnGameConfigPanel::detectFolders(bool interactive, wxWindow* parent)
{
    // The found folders replace the list; when none are found it stays.
    const Array<wxString> found = OnGameOptions::handHistoryDirectories(true);
    // A quiet detection that finds nothing returns the empty array without a word.
    if (found.getSize() == 0 && interactive)
        wxMessageBoxVL3("No OnGame skins were detected on this computer.", "No OnGame Skins Detected",
                        wxOK | wxICON_INFORMATION, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    return found;
}

void OnGameConfigPanel::fillSeats()
{
    m_cmbSeat->Clear();
    m_cmbSeat->Append("Disabled");
    for (int seat = 1; seat <= 10; ++seat)
        m_cmbSeat->Append(wxString::Format("Seat %d", seat));
    // Position and seat number agree because "Disabled" takes position 0: a stored 7 selects "Seat
    // 7", while a stored 12 shows "Disabled" and stays stored until the user picks something.
    const int stored = OnGameOptions::preferredSeat(10);
    m_cmbSeat->SetSelection(stored >= 0 && stored <= 10 ? stored : 0);
}

void OnGameConfigPanel::cmbPfrstValue(wxCommandEvent&)
{
    // "Disabled" lacks the "Seat " prefix, so seatNumber turns it into 0, the same value fillSeats
    // shows as "Disabled".
    OnGameOptions::preferredSeat(10, seatNumber(m_cmbSeat->GetValue()));
}

void OnGameConfigPanel::chkAlwaysOnTop(wxCommandEvent&)
{
    OnGameOptions::alwaysOnTop(m_alwaysOnTop->GetValue());
}

void OnGameConfigPanel::dirListChange(CtrlDirList* list)
{
    OnGameOptions::handHistoryDirectories(list->getDirectories());
}
