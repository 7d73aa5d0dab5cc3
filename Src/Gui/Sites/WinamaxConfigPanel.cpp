/*
 * Builds the page in two boxes, folder and options, and writes changes to WinamaxOptions. The
 * folder passes through SiteFolderPanel's helpers and storeFolder(), while the side and the hero
 * name have handlers of their own. The side is stored as its position in kSides, an order that
 * both the constructor and cmbPfrstValue() rely on.
 */
#include "Gui/Sites/WinamaxConfigPanel.h"

#include "Sites/Winamax/WinamaxOptions.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The sides in the order of the stored values 0 to 4.
const char* const kSides[] = {"Any", "Top", "Right", "Bottom", "Left"};

} // namespace

wxIMPLEMENT_CLASS(WinamaxConfigPanel, wxPanel);

wxBEGIN_EVENT_TABLE(WinamaxConfigPanel, wxPanel)
    EVT_BUTTON(WinamaxConfigPanel::ID_BROWSE, WinamaxConfigPanel::btnBrowse)
    EVT_BUTTON(WinamaxConfigPanel::ID_AUTO_DETECT, WinamaxConfigPanel::btnAutoDetect)
    EVT_TEXT(WinamaxConfigPanel::ID_HERO, WinamaxConfigPanel::txtHero)
    EVT_COMBOBOX(WinamaxConfigPanel::ID_SIDE, WinamaxConfigPanel::cmbPfrstValue)
wxEND_EVENT_TABLE()

WinamaxConfigPanel::WinamaxConfigPanel(wxWindow* parent) : SiteFolderPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directory Configuration");
    if (wxStaticText* alert = createAlert(this, getAlert()))
        folders->Add(alert, 0, wxALL, 3);
    createFolderRows(folders, ID_AUTO_DETECT, ID_FOLDER, ID_BROWSE, WinamaxOptions::handHistoryDirectory());

    wxStaticBoxSizer* options = new wxStaticBoxSizer(wxHORIZONTAL, this, "Options");
    wxArrayString sides;
    for (const char* side : kSides)
        sides.Add(side);
    // The entries follow kSides, so a position in the list equals the stored value. Being
    // read-only, the box accepts no other text.
    wxComboBox* side = new wxComboBox(this, ID_SIDE, wxEmptyString, wxDefaultPosition, wxDefaultSize, sides,
                                      wxCB_READONLY | wxCB_DROPDOWN);
    // A value edited by hand outside 0 to 4 shows "Any".
    const int stored = WinamaxOptions::getPreferredSeat();
    // A stored 3 selects "Bottom", while 7 or -1 falls back to position 0. Only the display falls
    // back; the stored number stays until a side is picked.
    side->SetSelection(stored >= 0 && stored < static_cast<int>(sides.size()) ? stored : 0);
    m_hero = new wxTextCtrl(this, ID_HERO);
    // ChangeValue(), unlike SetValue(), sends no text event, so loading the name does not run
    // txtHero() and store it again.
    m_hero->ChangeValue(WinamaxOptions::getHeroName());
    options->Add(new wxStaticText(this, wxID_ANY, "Preferred Seating:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    options->Add(side, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    options->Add(5, 5);
    options->Add(new wxStaticText(this, wxID_ANY, "Hero Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    options->Add(m_hero, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 0, wxEXPAND | wxALL, 3);
    sizer->Add(options, 0, wxEXPAND | wxALL, 3);
    sizer->AddStretchSpacer(1);
    finishLayout(sizer);
}

wxString WinamaxConfigPanel::getAlert()
{
    return WinamaxOptions::isInstalled() ? wxString() : wxString("Winamax does not appear to be installed.");
}

// Runs on each edit of the box, so half-typed names and an emptied box are stored too.
void WinamaxConfigPanel::txtHero(wxCommandEvent&)
{
    WinamaxOptions::setHeroName(m_hero->GetValue());
}

void WinamaxConfigPanel::cmbPfrstValue(wxCommandEvent&)
{
    // The box is not kept as a member, so it is found again by its ID.
    wxComboBox* side = wxDynamicCast(FindWindow(ID_SIDE), wxComboBox);
    if (!side)
        return;
    const wxString text = side->GetValue();
    // Turns the text back into its position: "Right" matches at 2 and stores 2. The texts all
    // differ, so at most one value is stored.
    for (int value = 0; value < static_cast<int>(WXSIZEOF(kSides)); ++value)
        if (text == kSides[value])
            WinamaxOptions::setPreferredSeat(value);
}

void WinamaxConfigPanel::btnBrowse(wxCommandEvent&)
{
    const wxString client = WinamaxOptions::prvHandHistoryDirectory();
    const wxString shown = m_folder->GetValue();
    chooseFolder(shown.empty() ? client : shown, client);
}

void WinamaxConfigPanel::btnAutoDetect(wxCommandEvent&)
{
    const wxString alert = getAlert();
    takeDetected(alert, alert.empty() ? WinamaxOptions::prvHandHistoryDirectory() : wxString(),
                 "Winamax hand history directory not detected.", "Auto Detect Failed");
}

void WinamaxConfigPanel::storeFolder(const wxString& folder)
{
    WinamaxOptions::handHistoryDirectory(folder);
}
