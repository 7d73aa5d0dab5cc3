/*
 * Shows the table finder's settings in a three-page notebook and edits each site's launch entries,
 * pairs of a name and an executable. The general page reads WindowSelectionOptions while it is
 * constructed and writes back only in save(), which the dialog's OK button calls. In between,
 * m_launch holds the launch entries of all listed sites, while the list control shows those of one
 * site. cmbSites() moves rows between the two, so it has to run before m_launch is written out.
 * Editing a row opens a second dialog, whose browse button checks the chosen program against what
 * the site expects.
 */
#include "Gui/TableFinder/WinSelDialogConfigure.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Gui/Controls/CtrlListItems.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/TableFinder/WinSelPageSupport.h"
#include "Gui/TableFinder/WinSelPanelAdvFilter.h"
#include "Gui/TableFinder/WinSelPanelScoring.h"
#include "Sites/SiteInterface.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using winsel::RESULT_CANCEL;
using winsel::RESULT_OK;

namespace {

const wxString invalidType = "You have selected an invalid file type.  Please select the sites application that is used "
                             "to open the poker site.";

// A program the launch can start: a Windows client (".exe", started under
// wine) or an executable file.
bool isApplication(const wxString& path, const wxString& extension)
{
    // An .exe passes on its extension alone, in any letter case, because wine starts it and it
    // need not carry the Unix execute permission tested below. The extension is expected without
    // its dot, as wxFileName::SplitPath() delivers it.
    if (extension.Lower() == "exe")
        return true;
    const std::string file(path.utf8_str());
    struct stat st;
    // The order matters: st holds usable data only after stat() has succeeded. S_ISREG keeps
    // directories out, since they usually carry the execute bit too and would pass access().
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

// A site's launch name without the extension of its program file.
wxString withoutProgramExtension(const wxString& name)
{
    // The lower-case copy serves only the test, so the result keeps its original case:
    // "Client.EXE" becomes "Client". Both suffixes are four characters long, hence the fixed 4. A
    // name with another ending, such as "client.sh", comes back whole.
    const wxString lower = name.Lower();
    if (lower.EndsWith(".app") || lower.EndsWith(".exe"))
        return name.Left(name.length() - 4);
    return name;
}

// "&OK" and "&Cancel" centred below the dialog's content; Enter and Escape
// press them.
void buttonRow(wxDialog* parent, wxSizer* sizer)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(parent, RESULT_OK, "&OK");
    ok->SetDefault();
    row->Add(ok, 0, wxALL, 5);
    row->Add(new wxButton(parent, RESULT_CANCEL, "&Cancel"), 0, wxALL, 5);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    // wxDialog looks for wxID_OK and wxID_CANCEL unless told otherwise, so the ids used here have
    // to be registered for Escape to reach the Cancel button and its handler.
    parent->SetAffirmativeId(RESULT_OK);
    parent->SetEscapeId(RESULT_CANCEL);
}

} // namespace

// ---------------------------------------------------------------------------
// WinSelDialogConfigure
// ---------------------------------------------------------------------------

WinSelDialogConfigure::WinSelDialogConfigure(wxWindow* parent)
    : WindowDialog(parent, "Seatwise Configuration", true, true, false, true, false, false)
{
    m_book = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON, "notebook");
    m_general = new WinSelPanelGeneral(m_book);
    m_book->AddPage(m_general, "General", true);
    m_scoring = new WinSelPanelScoring(m_book);
    m_book->AddPage(m_scoring, "Scoring", false);
    m_advFilter = new WinSelPanelAdvFilter(m_book);
    m_book->AddPage(m_advFilter, "Advanced Filters", false);
    // A page builds itself on its first focus; bringing its tab to the front
    // builds it as well, since a click on a tab need not focus the page.
    m_book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
        // Skip() lets the notebook's own handling of the page change go on. The general page has
        // no branch below because its constructor builds it completely. The other two get a
        // build() call each time their tab comes forward, so build() must tolerate repeated calls.
        event.Skip();
        wxWindow* page = m_book->GetCurrentPage();
        if (page == m_scoring)
            m_scoring->build();
        else if (page == m_advFilter)
            m_advFilter->build();
    });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_book, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    buttonRow(this, column);
    SetSizer(column);
    Fit();
    // 725 x 450 leaves the filter page's rule list no room with GTK's
    // larger controls: the dialog starts taller.
    SetMinSize(wxSize(725, 560));
    SetSize(wxSize(725, 560));
    // Centring comes after the final size is set, because the position is worked out from the
    // current size.
    Centre();

    Bind(wxEVT_BUTTON, &WinSelDialogConfigure::btnOK, this, RESULT_OK);
    Bind(wxEVT_BUTTON, &WinSelDialogConfigure::btnCancel, this, RESULT_CANCEL);
}

void WinSelDialogConfigure::btnOK(wxCommandEvent&)
{
    m_general->save();
    // A page whose m_initialized is not set is passed over, so its save() does not run and cannot
    // overwrite stored options. The general page needs no such test.
    if (m_scoring->m_initialized)
        m_scoring->save();
    if (m_advFilter->m_initialized)
        m_advFilter->save();
    // Closing comes last, so the options are already written when the code that opened the dialog
    // continues.
    winsel::endWith(this, RESULT_OK);
}

void WinSelDialogConfigure::btnCancel(wxCommandEvent&)
{
    winsel::endWith(this, RESULT_CANCEL);
}

// ---------------------------------------------------------------------------
// WinSelPanelGeneral
// ---------------------------------------------------------------------------

WinSelPanelGeneral::WinSelPanelGeneral(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    // -1 means that no site's rows are in the list yet. The cmbSites() call at the end of this
    // constructor relies on it: with a valid position here, the still empty list would be copied
    // over that site's stored entries.
    m_siteShown = -1;
    auto* first = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, wxEmptyString), wxVERTICAL);
    auto* handsLabel = new wxStaticText(this, wxID_ANY, "Minimum Hands Required:");
    m_txtMinHands = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                   wxTextValidator(wxFILTER_NUMERIC));
    const wxSize fieldSize = m_txtMinHands->GetSize();
    // Cuts the minimum width to a third of the default and keeps the height, so a 90 pixel field
    // may shrink to 30. The sizer adds the field with proportion 0, so it does not stretch along
    // the row.
    m_txtMinHands->SetMinSize(wxSize(fieldSize.GetWidth() / 3, fieldSize.GetHeight()));
    wxArrayString counts;
    // Entry i of the boxes reads i + 1, so a count is selected by position count - 1. The same
    // list of texts fills both boxes.
    for (int i = 1; i <= 10; ++i)
        counts.Add(wxString::Format("%d", i));
    auto* minLabel = new wxStaticText(this, wxID_ANY, "Players at table.  Min:");
    m_cmbMinPlayers = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, counts,
                                     wxCB_READONLY | wxCB_DROPDOWN);
    auto* maxLabel = new wxStaticText(this, wxID_ANY, "Max:");
    m_cmbMaxPlayers = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, counts,
                                     wxCB_READONLY | wxCB_DROPDOWN);

    auto* second = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, wxEmptyString), wxVERTICAL);
    m_chk10Max = new wxCheckBox(this, wxID_ANY, "Show &8-9-10 Max Tables");
    m_chk6Max = new wxCheckBox(this, wxID_ANY, "Show &5-6 Max Tables");
    m_chk2Max = new wxCheckBox(this, wxID_ANY, "Show &2 Max Tables");
    m_chkCurrentLimit = new wxCheckBox(this, wxID_ANY, "Stats From &Current Limit Only");
    m_chkBeep = new wxCheckBox(this, wxID_ANY, "&Beep on Search Completion");

    auto* launchBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Launch Settings"), wxVERTICAL);
    auto* siteLabel = new wxStaticText(this, wxID_ANY, "Site:");
    m_cmbSites = new wxComboBox(this, ID_SITES, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_DROPDOWN);

    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
        SiteInterface* site = sites->getInterface(i);
        if (!site || !site->supportsAutoImport())
            continue;
        // getSelectionSites() fills four arrays, but only names matters here: a site without any
        // selection names is left out of the box and of m_launch alike.
        Array<int> codes, codes2, ids;
        Array<wxString> names;
        site->getSelectionSites(codes, names, codes2, ids);
        if (names.getSize() == 0)
            continue;
        // The box shows the display name while the record is keyed by the site name. record()
        // translates between them, so both must come from the same site object.
        m_cmbSites->Append(site->getSiteDisplayName());
        info entry;
        entry.m_site = site->getSiteName();
        WindowSelectionOptions::getAppLaunchInfo(entry.m_site, entry.m_names, entry.m_exes);
        m_launch.append(entry);
    }
    if (m_cmbSites->GetCount() > 0)
        m_cmbSites->SetSelection(0);

    m_lstLaunch = new CtrlListItems(this, wxID_ANY, 0);
    m_slots += m_lstLaunch->sigEdit.connect(this, &WinSelPanelGeneral::itemEdit);
    Array<wxString> columns;
    // The column order is also the cell order of each row: 0 is the name and 1 the executable.
    // cmbSites() and itemEdit() index the cells that way.
    columns.append("Site Name");
    columns.append("Executable");
    Array<int> widths;
    widths.append(100);
    widths.append(275);
    m_lstLaunch->setColumns(columns, widths);
    // Without a site that can be launched there is nothing to edit.
    if (m_launch.getSize() == 0) {
        m_cmbSites->Disable();
        m_lstLaunch->Disable();
    }

    m_txtMinHands->SetValue(wxString::Format("%d", WindowSelectionOptions::minHandsRequired()));
    m_chkCurrentLimit->SetValue(WindowSelectionOptions::currentLimitOnly());
    // A stored count outside the boxes' range shows as the nearest entry.
    m_cmbMinPlayers->SetSelection(std::clamp(WindowSelectionOptions::minPlayers(), 1, 10) - 1);
    // A stored 14 is clamped to 10 and selects position 9, which reads "10". save() takes the text
    // of the box, so pressing OK then stores 10 in place of 14.
    m_cmbMaxPlayers->SetSelection(std::clamp(WindowSelectionOptions::maxPlayers(), 1, 10) - 1);
    m_chk10Max->SetValue(WindowSelectionOptions::show10Max());
    m_chk6Max->SetValue(WindowSelectionOptions::show6Max());
    m_chk2Max->SetValue(WindowSelectionOptions::show2Max());
    m_chkBeep->SetValue(WindowSelectionOptions::beepOnSearchComplete());

    auto* handsRow = new wxBoxSizer(wxHORIZONTAL);
    handsRow->Add(handsLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    handsRow->Add(m_txtMinHands, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* playersRow = new wxBoxSizer(wxHORIZONTAL);
    playersRow->Add(minLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    playersRow->Add(m_cmbMinPlayers, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    playersRow->Add(maxLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    playersRow->Add(m_cmbMaxPlayers, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Equal stretch spacers above and below keep the rows vertically centred, since wxEXPAND makes
    // this box as tall as its neighbour.
    first->AddStretchSpacer();
    first->Add(handsRow, 0);
    first->AddSpacer(10);
    first->Add(playersRow, 0);
    first->AddStretchSpacer();

    second->AddStretchSpacer();
    for (wxCheckBox* box : {m_chk10Max, m_chk6Max, m_chk2Max})
        second->Add(box, 0, wxALL, 2);
    second->AddSpacer(5);
    for (wxCheckBox* box : {m_chkCurrentLimit, m_chkBeep})
        second->Add(box, 0, wxALL, 2);
    second->AddStretchSpacer();

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(first, 1, wxEXPAND | wxALL, 5);
    top->Add(second, 0, wxEXPAND | wxALL, 5);

    auto* siteRow = new wxBoxSizer(wxHORIZONTAL);
    siteRow->Add(siteLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    siteRow->Add(m_cmbSites, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    launchBox->Add(siteRow, 0);
    launchBox->Add(m_lstLaunch, 1, wxEXPAND | wxALL, 3);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->Add(launchBox, 1, wxEXPAND | wxALL, 5);
    SetSizer(column);

    // Binding by ID_SITES matters: events from the two player count boxes also travel up to this
    // panel and must not trigger a reload of the launch list.
    Bind(wxEVT_COMBOBOX, &WinSelPanelGeneral::cmbSites, this, ID_SITES);
    // SetSelection() sends no event, so the first site's entries are loaded by a direct call. The
    // handler ignores its argument, so an empty event will do.
    wxCommandEvent none;
    cmbSites(none);
}

// Finds the launch record behind a position in the site box, going from display name to site
// object to site name. The result is null for no selection, an unknown site or a site without a
// record. Otherwise it points into m_launch, so callers can write through it but should not keep
// it while the array changes.
WinSelPanelGeneral::info* WinSelPanelGeneral::record(int entry)
{
    // A box without a selection reports -1, which the first test catches. The cast keeps the
    // second comparison signed.
    if (entry < 0 || entry >= static_cast<int>(m_cmbSites->GetCount()))
        return nullptr;
    SiteInterface* site = SiteInterfaceManager::inst()->getInterface(m_cmbSites->GetString(entry), true);
    if (!site)
        return nullptr;
    const wxString name = site->getSiteName();
    for (int i = 0; i < m_launch.getSize(); ++i)
        if (m_launch.access(i).m_site == name)
            return &m_launch.access(i);
    return nullptr;
}

// Puts the visible rows back into the record of the site they belong to, then loads the selected
// site. Going from position 0 to 2 stores the rows in record 0, clears the list, fills it from
// record 2 and sets m_siteShown to 2. Called without a change of site, it stores the rows and
// shows the same ones again, which is how save() uses it.
void WinSelPanelGeneral::cmbSites(wxCommandEvent&)
{
    if (m_siteShown != -1)
        if (info* shown = record(m_siteShown)) {
            Array<wxString> names, exes;
            for (int row = 0; row < m_lstLaunch->getItemCount(); ++row) {
                const Array<wxString> texts = m_lstLaunch->getItem(row);
                // A missing cell becomes empty text instead of being skipped, so names and exes
                // stay equally long and index i means the same row in both.
                names.append(texts.getSize() > 0 ? texts.access(0) : wxString());
                exes.append(texts.getSize() > 1 ? texts.access(1) : wxString());
            }
            shown->m_names = names;
            shown->m_exes = exes;
        }
    // The box already holds the new selection at this point, so the old one is known only from
    // m_siteShown. The rows had to be stored above, before clear() discards them.
    const int current = m_cmbSites->GetSelection();
    m_lstLaunch->clear();
    if (info* now = record(current))
        for (int i = 0; i < now->m_names.getSize() && i < now->m_exes.getSize(); ++i) {
            Array<wxString> texts;
            texts.append(now->m_names.access(i));
            texts.append(now->m_exes.access(i));
            m_lstLaunch->setItem(-1, texts);
        }
    m_siteShown = current;
}

// getDefaultLaunch() fills names as well, but only the executables are wanted. For an unknown site
// the result is empty, and btnBrowse() then leaves out its comparison with the defaults.
Array<wxString> WinSelPanelGeneral::GetDefEXEs()
{
    Array<wxString> names, exes;
    if (SiteInterface* site = SiteInterfaceManager::inst()->getInterface(m_cmbSites->GetValue(), true))
        site->getDefaultLaunch(names, exes);
    return exes;
}

// Answers the list's edit request through values and accept. The row argument is unused: the
// fields are prefilled from the active row instead. On Cancel neither output is touched, so the
// caller's own starting value of accept stands.
void WinSelPanelGeneral::itemEdit(CtrlListItems* list, int, Array<wxString>& values, bool& accept)
{
    wxString name, exe;
    if (list->getItemCount() > 0) {
        // A negative active row falls back to the first one. The count test above guarantees that
        // row 0 exists.
        const int active = std::max(list->getReport()->getActiveRow(), 0);
        const Array<wxString> texts = list->getItem(active);
        name = texts.getSize() > 0 ? texts.access(0) : wxString();
        exe = texts.getSize() > 1 ? texts.access(1) : wxString();
    }
    auto* dialog = new WinSelDialogConfigureEdit(this, name, exe);
    // btnBrowse() reads these two members, so they have to be set before ShowModal() starts.
    dialog->m_siteDisplayName = m_cmbSites->GetValue();
    dialog->m_defaultExes = GetDefEXEs();
    const int result = dialog->ShowModal();
    if (result == RESULT_OK) {
        const wxString newName = dialog->m_txtName->GetValue();
        const wxString newExe = dialog->m_txtExe->GetValue();
        // Starting from an empty array drops whatever the caller passed in, leaving exactly the
        // name and the executable in column order.
        values = Array<wxString>();
        values.append(newName);
        values.append(newExe);
        accept = true;
        for (int row = 0; row < list->getItemCount(); ++row) {
            const Array<wxString> texts = list->getItem(row);
            // Only an exact, case-sensitive match of both texts counts as a duplicate, so one name
            // may appear with two executables. The row being edited is compared too, so confirming
            // it unchanged leaves accept false.
            if (texts.getSize() > 1 && texts.access(0) == newName && texts.access(1) == newExe) {
                accept = false;
                break;
            }
        }
    }
    // The dialog was created with new and ShowModal() does not delete it, so it is destroyed on
    // both outcomes, after its text fields have been read.
    dialog->Destroy();
}

void WinSelPanelGeneral::save()
{
    // The visible rows may be newer than their record, because edits stay in the list until the
    // site changes. Without this call the shown site's latest edits would be missing from the loop
    // below.
    wxCommandEvent none;
    cmbSites(none);
    for (int i = 0; i < m_launch.getSize(); ++i) {
        const info& entry = m_launch.access(i);
        WindowSelectionOptions::setAppLaunchInfo(entry.m_site, entry.m_names, entry.m_exes);
    }
    WindowSelectionOptions::minHandsRequired(wxGetAsInt(m_txtMinHands->GetValue(), 10, 0));
    WindowSelectionOptions::currentLimitOnly(m_chkCurrentLimit->GetValue());
    // The text of the box is the count itself, so the offset of one used for positions in the
    // constructor is not needed here.
    WindowSelectionOptions::minPlayers(wxGetAsInt(m_cmbMinPlayers->GetValue(), 10, 0));
    WindowSelectionOptions::maxPlayers(wxGetAsInt(m_cmbMaxPlayers->GetValue(), 10, 0));
    WindowSelectionOptions::show10Max(m_chk10Max->GetValue());
    WindowSelectionOptions::show6Max(m_chk6Max->GetValue());
    WindowSelectionOptions::show2Max(m_chk2Max->GetValue());
    WindowSelectionOptions::beepOnSearchComplete(m_chkBeep->GetValue());
}

// ---------------------------------------------------------------------------
// WinSelDialogConfigureEdit
// ---------------------------------------------------------------------------

WinSelDialogConfigureEdit::WinSelDialogConfigureEdit(wxWindow* parent, const wxString& name, const wxString& exe)
    : WindowDialog(parent, "Configure Entry", false, true, false, true, false, false)
{
    m_txtName = new wxTextCtrl(this, wxID_ANY, name);
    m_txtExe = new wxTextCtrl(this, wxID_ANY, exe);
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    // Column 1 holds the text fields, so extra width goes to them and not to the labels or the
    // browse button.
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Site Name:"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtName, 1, wxEXPAND);
    // An empty cell completes the first row of three. Without it the "Executable:" label would
    // slide up beside the name field.
    grid->Add(5, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, "Executable:"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtExe, 1, wxEXPAND);
    grid->Add(new wxButton(this, ID_BROWSE, "&...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 8);
    buttonRow(this, column);
    SetSizer(column);
    SetSize(wxSize(450, 130));
    Centre();

    Bind(wxEVT_BUTTON, &WinSelDialogConfigureEdit::btnOK, this, RESULT_OK);
    Bind(wxEVT_BUTTON, &WinSelDialogConfigureEdit::btnCancel, this, RESULT_CANCEL);
    Bind(wxEVT_BUTTON, &WinSelDialogConfigureEdit::btnBrowse, this, ID_BROWSE);
}

void WinSelDialogConfigureEdit::btnOK(wxCommandEvent&)
{
    // The stored form separates name and program with "," and entries with
    // ";": text holding either would come back as other entries.
    const wxString both = m_txtName->GetValue() + m_txtExe->GetValue();
    // One search over the joined text covers both fields. On a match the dialog stays open with
    // the input intact, and itemEdit() never receives it because it reads the fields only after
    // RESULT_OK.
    if (both.find_first_of(",;") != wxString::npos) {
        winsel::box(this, "The site name and the executable cannot contain \",\" or \";\".", "Configure Entry",
                    wxOK | wxICON_ERROR);
        return;
    }
    winsel::endWith(this, RESULT_OK);
}

void WinSelDialogConfigureEdit::btnCancel(wxCommandEvent&)
{
    winsel::endWith(this, RESULT_CANCEL);
}

// Lets the user pick a program and puts it through up to three checks: its type, the site's
// default executables and the expected file name. Each refusal returns before the last line, so
// the field keeps its previous text.
void WinSelDialogConfigureEdit::btnBrowse(wxCommandEvent&)
{
    wxString folder, name, extension;
    wxFileName::SplitPath(m_txtExe->GetValue(), &folder, &name, &extension);
    // With an empty field the proposal is empty as well, instead of a lone dot.
    const wxString initial = name.empty() ? wxString() : name + "." + extension;
    wxString chosen;
    if (!FileChooser::inst()->chooseFile(this, "Choose Executable File", folder, initial, "Applications|*", chosen))
        return;
    // The parts now describe the chosen file: "/opt/site/Client.exe" gives the name "Client" and
    // the extension "exe". Both are needed by the checks that follow.
    wxFileName::SplitPath(chosen, &folder, &name, &extension);
    if (!isApplication(chosen, extension)) {
        winsel::box(this, invalidType, "File Error", wxOK | wxICON_ERROR);
        return;
    }
    bool checkName = true;
    // The question comes up only if the site has defaults and the full chosen path is not among
    // them. A "Yes" clears checkName, so a file the user has just confirmed is not refused for its
    // name further down.
    if (m_defaultExes.getSize() > 0 && wxFindStringInArray(chosen, m_defaultExes) < 0) {
        const int answer = wxMessageBoxVL3("We have detected that your poker sites executable/application file is "
                                           "different than the file chosen.  Are you sure the file selected is "
                                           "correct?",
                                           "File Warning", wxOK | wxCANCEL | wxICON_EXCLAMATION, this, false, wxOK, 0,
                                           "Yes", "No, I am not.", "&Yes", "&No");
        if (answer != wxOK)
            return;
        checkName = false;
    }
    wxString arguments;
    if (SiteInterface* site = SiteInterfaceManager::inst()->getInterface(m_siteDisplayName, true)) {
        wxString expected = site->getSiteLaunchEXEName(m_txtName->GetValue());
        // A quoted launch name may carry arguments after the closing quote. For "Client.exe" -x,
        // quotes included, last is 11: arguments becomes " -x" with its space, and expected
        // becomes the 10 characters from position 1, Client.exe. With nothing between the quotes,
        // or a single quote only, expected ends up empty.
        if (expected.StartsWith("\"")) {
            const size_t last = expected.rfind('"');
            arguments = expected.Mid(last + 1);
            expected = last > 1 ? expected.Mid(1, last - 1) : wxString();
        }
        expected = withoutProgramExtension(expected);
        // SplitPath() left name without an extension, so expected had to lose its own first. The
        // comparison is case-sensitive, and an empty expected name accepts any file.
        if (checkName && !expected.empty() && expected != name) {
            winsel::box(this, "You have selected an invalid file.  You must select the the file named " + expected + ".",
                        "File Error", wxOK | wxICON_ERROR);
            return;
        }
    }
    // No separator is added, because arguments still has the space that followed the closing
    // quote. It is empty when the site is unknown or its launch name is not quoted.
    m_txtExe->SetValue(chosen + arguments);
}
