/*
 * Builds the settings pages of three networks, Cereus, Entraction and Pacific, around a shared
 * folder list whose detection is passed in as functions. Cereus and Pacific send their results
 * through mergeDetectedFolders, which combines them with the stored folders; Entraction returns
 * what it finds on disk. Each page reads its options class while it is built and writes every
 * change back at once. On the Cereus page a seat belongs to a skin and a table size, so the skin
 * chooser must be set before seats are read.
 */
#include "Gui/Sites/CereusNetworkPanels.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Platform.h"
#include "Sites/Cereus/CereusOptions.h"
#include "Sites/Entraction/EntractionOptions.h"
#include "Sites/Pacific/PacificOptions.h"

#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(CereusConfigPanel, wxPanel);
wxIMPLEMENT_CLASS(EntractionConfigPanel, wxPanel);
wxIMPLEMENT_CLASS(PacificConfigPanel, wxPanel);

namespace {

// Fills in the fixed arguments and button labels, so callers give only what differs. The result is
// the button pressed, such as wxYES.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Compares the text without regard to case: "/a/Hands" matches "/a/hands", but "/a/hands/" with
// its final slash does not.
bool containsNoCase(const Array<wxString>& list, const wxString& folder)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i).CmpNoCase(folder) == 0)
            return true;
    return false;
}

// Index of the skin chooser to the Cereus skin.
const CereusOptions::e_ttype g_typesLookup[] = {CereusOptions::Absolute, CereusOptions::UltimateBet};

} // namespace

// The detect function receives the flag that tells whether the user asked. The client function may
// be left out, as PacificConfigPanel does.
DetectingDirList::DetectingDirList(wxWindow* parent, std::function<Array<wxString>(bool)> detect,
                                   std::function<Array<wxString>()> client)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString), m_detect(std::move(detect)),
      m_client(std::move(client))
{
}

// Decides which folders the list shows after a detection. With current {A, B} and detected {b, C},
// Yes gives {b, C} and No gives {A, B, C}, because b is already known as B. Nothing is stored
// here; the result is only returned.
Array<wxString> mergeDetectedFolders(const Array<wxString>& current, const Array<wxString>& detected,
                                     bool interactive, const wxString& notFoundMessage, wxWindow* parent)
{
    if (detected.getSize() == 0) {
        if (interactive)
            box(notFoundMessage, "Not Found", wxOK | wxICON_EXCLAMATION, parent);
        return current;
    }
    // Stays true only when every detected folder is already listed. There is then nothing to add,
    // and the user is not asked.
    bool allKnown = true;
    for (int i = 0; i < detected.getSize(); ++i)
        allKnown = allKnown && containsNoCase(current, detected.access(i));
    if (allKnown)
        return current;
    // Nothing could be lost by replacing an empty list, so the question is skipped.
    if (current.getSize() == 0)
        return detected;
    const int answer = box("Would you like to replace the existing settings?\n\nSelecting no will append the new "
                           "settings to the existing.",
                           "Replace Settings?", wxYES_NO | wxICON_QUESTION, parent);
    if (answer == wxYES)
        return detected;
    // The existing folders come first and keep their order; only unknown ones are added behind
    // them.
    Array<wxString> merged;
    merged.append(current);
    for (int i = 0; i < detected.getSize(); ++i)
        if (!containsNoCase(current, detected.access(i)))
            merged.append(detected.access(i));
    return merged;
}

// ---------------------------------------------------------------------------
// Cereus Network
// ---------------------------------------------------------------------------

CereusConfigPanel::CereusConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* seating = new wxStaticBoxSizer(wxHORIZONTAL, this, "Preferred Seating");
    wxArrayString skins;
    skins.Add("Absolute");
    skins.Add("UltimateBet");
    m_cmbSkin = new wxComboBox(seating->GetStaticBox(), ID_SKIN, skins[0], wxDefaultPosition, wxDefaultSize, skins,
                               wxCB_READONLY | wxCB_DROPDOWN);
    // The skin must be chosen before createSeating below, because preferredSeat(size) takes the
    // skin from this chooser.
    m_cmbSkin->SetSelection(0);
    m_cmbSkin->Bind(wxEVT_COMBOBOX, &CereusConfigPanel::cmbPfrstSite, this);
    seating->Add(m_cmbSkin, 1, wxALL, 3);
    // Passing the existing box places the table and seat choosers beside the skin instead of in a
    // box of their own.
    createSeating(ID_TABLE_SIZE, ID_SEAT, {9, 6, 2}, seating);

    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // The first function merges with the folders stored at the time of the click, not those at
    // construction. The second gives the client's folders alone, without a merge or a message.
    m_folders = new DetectingDirList(
        this,
        [this](bool interactive) {
            return mergeDetectedFolders(CereusOptions::handHistoryDirectories(), CereusOptions::detectedDirectories(),
                                        interactive, "Unable to locate Cereus directories", this);
        },
        [] { return CereusOptions::detectedDirectories(); });
    m_folders->setDirectories(CereusOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

int CereusConfigPanel::skin() const
{
    const int index = m_cmbSkin ? m_cmbSkin->GetSelection() : 0;
    // Any index other than 1 means the first skin. This covers -1, which GetSelection gives when
    // nothing is selected, so the table is never read out of range.
    return g_typesLookup[index == 1 ? 1 : 0];
}

// A new skin has its own seats, so the page returns to the first table size and shows the seat
// stored for it.
void CereusConfigPanel::cmbPfrstSite(wxCommandEvent& event)
{
    m_cmbTable->SetSelection(0);
    // SetSelection sends no event, so the table handler is called directly; without it the seat of
    // the previous skin would stay on display.
    cmbPfrstTable(event);
}

int CereusConfigPanel::preferredSeat(int size)
{
    // skin() returns a plain int, hence the cast back to the enum.
    return CereusOptions::preferredSeat(CereusOptions::e_ttype(skin()), size);
}

void CereusConfigPanel::preferredSeat(int size, int seat)
{
    CereusOptions::preferredSeat(CereusOptions::e_ttype(skin()), size, seat);
}

void CereusConfigPanel::dirListChange(CtrlDirList* list)
{
    CereusOptions::handHistoryDirectories(list->getDirectories());
}

// ---------------------------------------------------------------------------
// IGT Poker Network (Entraction)
// ---------------------------------------------------------------------------

Array<wxString> EntractionConfigPanel::detectedFolders()
{
    Array<wxString> found;
    // Each client has a directory of its own below this one: a directory "abc" is listed as
    // ".filestore/abc/app/handhistory" if that path exists.
    const wxString store = ClientPaths::home() + "/.filestore";
    wxDir dir;
    // A store that is missing or cannot be opened gives an empty result, the same as a store
    // without clients.
    if (!wxDirExists(store) || !dir.Open(store))
        return found;
    wxString name;
    // wxDIR_HIDDEN includes directories whose names begin with a dot. "." and ".." are not
    // returned, since wxDIR_DOTDOT is not given.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); more; more = dir.GetNext(&name)) {
        const wxString folder = store + "/" + name + "/app/handhistory";
        if (wxDirExists(folder))
            found.append(folder);
    }
    return found;
}

EntractionConfigPanel::EntractionConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // Found folders are returned as they are, without the replace-or-append question of the Cereus
    // page.
    m_folders = new DetectingDirList(
        this,
        [this](bool interactive) {
            const Array<wxString> found = detectedFolders();
            if (found.getSize() == 0 && interactive)
                box("No IGT Poker Network skins found on this computer.", "No Entraction Skins Detected",
                    wxOK | wxICON_INFORMATION, this);
            return found;
        },
        [] { return detectedFolders(); });
    m_folders->setDirectories(EntractionOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    wxStaticBoxSizer* seating = new wxStaticBoxSizer(wxHORIZONTAL, this, "Preferred Seating");
    // Built by hand instead of with createSeating, because this page has one seat for one table
    // size and needs no size chooser.
    m_cmbSeat = new wxComboBox(seating->GetStaticBox(), ID_SEAT, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    // Must stay the first entry: it makes the index equal to the seat number, with 0 for no
    // preference and 3 for "Seat 3". The selection below depends on this.
    m_cmbSeat->Append("Disabled");
    for (int seat = 1; seat <= 10; ++seat)
        m_cmbSeat->Append(wxString::Format("Seat %d", seat));
    const int stored = EntractionOptions::preferredSeat(10);
    // A stored value outside 0 to 10, such as 11, has no entry and is shown as "Disabled".
    m_cmbSeat->SetSelection(stored >= 0 && stored <= 10 ? stored : 0);
    m_cmbSeat->Bind(wxEVT_COMBOBOX, &EntractionConfigPanel::seatChosen, this);
    seating->Add(m_cmbSeat, 1, wxALL, 3);
    seating->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void EntractionConfigPanel::seatChosen(wxCommandEvent&)
{
    // The size 10 must match the one read in the constructor, or the chosen seat would not be
    // shown again.
    EntractionOptions::preferredSeat(10, seatNumber(m_cmbSeat->GetValue()));
}

void EntractionConfigPanel::dirListChange(CtrlDirList* list)
{
    EntractionOptions::handHistoryDirectories(list->getDirectories());
}

// ---------------------------------------------------------------------------
// 888 Poker
// ---------------------------------------------------------------------------

PacificConfigPanel::PacificConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Directories Configuration");
    // The text is not empty, so the control is added without the null test that pages with a
    // variable alert need.
    if (!PacificOptions::isInstalled())
        folders->Add(createAlert(this, "888 Poker does not appear to be installed."), 0, wxALL, 3);
    // The detected list passed on is always empty, so mergeDetectedFolders ends at its first test
    // and the replace question cannot appear. Only the "Unable to locate" message depends on the
    // flag.
    m_folders = new DetectingDirList(this, [this](bool interactive) {
        // The client leaves no folder to find: this keeps the list.
        return mergeDetectedFolders(PacificOptions::handHistoryDirectories(), Array<wxString>(), interactive,
                                    "Unable to locate Pacific directories", this);
    });
    m_folders->setDirectories(PacificOptions::handHistoryDirectories());
    folders->Add(m_folders, 1, wxEXPAND | wxALL, 3);
    watchFolderList(m_folders);

    // Seven-handed tables are not among the sizes offered here.
    wxStaticBoxSizer* seating = createSeating(ID_TABLE_SIZE, ID_SEAT, {10, 9, 8, 6, 5, 4, 3, 2});
    seating->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folders, 1, wxEXPAND | wxALL, 3);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

int PacificConfigPanel::preferredSeat(int size)
{
    return PacificOptions::preferredSeat(size);
}

// Writes the seat for one table size; the overload above reads it back when that size is shown.
void PacificConfigPanel::preferredSeat(int size, int seat)
{
    PacificOptions::preferredSeat(size, seat);
}

void PacificConfigPanel::dirListChange(CtrlDirList* list)
{
    // Stores the whole list each time, so a removed folder disappears from the options too.
    PacificOptions::handHistoryDirectories(list->getDirectories());
}
