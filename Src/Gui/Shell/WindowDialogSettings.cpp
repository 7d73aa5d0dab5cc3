/*
 * Builds a tabbed settings dialog, fills its controls from the stored options as each page is
 * made, and writes them back when Apply is pressed. Values tied to the database named at opening
 * go through ConnectionManager and AutoRateOptions; the others go through GeneralOptions and
 * ImportOptions. The init methods leave pointers to their controls in members, and btnOK reads
 * these without a null check, so all four pages must be built before Apply can run. The chosen
 * player is held as an id beside the name shown: initGeneral loads it, the search replaces it and
 * Apply stores it.
 */
#include "Gui/Shell/WindowDialogSettings.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportOptions.h"
#include "Notes/AutoRate.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

namespace {

// The hours a playing day may start at, with their labels.
struct DayOffset
{
    // Hour from 0 to 23; -1 marks the end of the table.
    int hour;
    const char* label;
};

// An entry's position must equal its hour: initGeneral selects by the stored hour, and btnOK
// stores the selected position as the hour. "4 AM" stands at position 4 and is stored as 4, so an
// entry inserted, dropped or moved would shift the meaning of stored settings.
const DayOffset g_dayOffset[] = {
    {0, "12 Midnight"}, {1, "1 AM"},  {2, "2 AM"},   {3, "3 AM"},   {4, "4 AM"},   {5, "5 AM"},
    {6, "6 AM"},        {7, "7 AM"},  {8, "8 AM"},   {9, "9 AM"},   {10, "10 AM"}, {11, "11 AM"},
    {12, "12 Noon"},    {13, "1 PM"}, {14, "2 PM"},  {15, "3 PM"},  {16, "4 PM"},  {17, "5 PM"},
    {18, "6 PM"},       {19, "7 PM"}, {20, "8 PM"},  {21, "9 PM"},  {22, "10 PM"}, {23, "11 PM"},
    {-1, nullptr},
};

// The number is the one used in the "icon_desc_" setting keys: icon 3 has the file ar_3.png and
// the description icon_desc_3.
wxString iconFile(int n)
{
    return Options::getDirectory() + wxString::Format("/Data/Images/Icons/ar_%d.png", n);
}

// Makes a label one point smaller than the font the control starts with, so a note stays smaller
// than its neighbours whatever the system font size is.
wxStaticText* note(wxWindow* parent, const wxString& text)
{
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
    wxFont font = label->GetFont();
    font.SetPointSize(font.GetPointSize() - 1);
    label->SetFont(font);
    return label;
}

} // namespace

// Returns while the dialog is still open, as it is shown without a modal loop. That is why btnOK
// and btnCancel have a Close branch beside EndModal.
WindowDialogSettings* WindowDialogSettings::open(wxWindow* parent, const wxString& unused1,
                                                 const wxString& unused2, const wxString& database)
{
    WindowDialogSettings* dialog = new WindowDialogSettings(parent, unused1, unused2, database);
    dialog->Show(true);
    return dialog;
}

// The two unnamed strings are ignored; the database name is kept, and the pages read and write
// their settings under it.
WindowDialogSettings::WindowDialogSettings(wxWindow* parent, const wxString&, const wxString&,
                                           const wxString& database)
    : WindowDialog(parent, "Settings", true, true, false, true, false, false), m_database(database)
{
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_X_BUTTON, "Flat Notebook");
    struct Page
    {
        const char* title;
        // A pointer to the method that fills the page, so one loop can build all the pages.
        void (WindowDialogSettings::*init)(wxPanel*);
    };
    // The order here is the order of the tabs, and the first one is selected at the start. A new
    // page needs an entry here and an init method that takes its panel.
    const Page pages[] = {{"General", &WindowDialogSettings::initGeneral},
                          {"Performance", &WindowDialogSettings::initPerform},
                          {"Icons", &WindowDialogSettings::initIcons},
                          {"Processed Files", &WindowDialogSettings::initProcessed}};
    bool first = true;
    for (const Page& page : pages) {
        // The panel is filled before it is added, so the notebook receives a finished page.
        wxPanel* panel = new wxPanel(m_notebook, wxID_ANY);
        (this->*page.init)(panel);
        m_notebook->AddPage(panel, page.title, first);
        first = false;
    }

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_APPLY, "&Apply"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_CLOSE, "&Close"), 0, wxALL, 5);
    // Makes the Escape key act as the Close button, which discards the changes.
    SetEscapeId(ID_CLOSE);
    Bind(wxEVT_BUTTON, &WindowDialogSettings::btnOK, this, ID_APPLY);
    Bind(wxEVT_BUTTON, &WindowDialogSettings::btnCancel, this, ID_CLOSE);
    Bind(wxEVT_BUTTON, &WindowDialogSettings::btnGenPlayerSearch, this, ID_PLAYER_SEARCH);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 5);
    SetSizer(sizer);
    sizer->Fit(this);
    // Replaces the size Fit has just worked out, so the dialog does not grow with its content. A
    // control added to a page has to find room within 600 by 400.
    SetSize(600, 400);
    Centre(wxBOTH);
}

void WindowDialogSettings::initGeneral(wxPanel* panel)
{
    ConnectionManager* manager = ConnectionManager::inst();
    // A database with no player stored gives -1, and text that is no number gives 0. Neither
    // passes the test for an id above 0 at the end of this method, so the name field stays blank.
    // Apply writes the id back even if no player was chosen.
    m_playerId = wxGetAsInt(manager->getSetting(m_database, "my_player_id", "-1"), 10, 0);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // The boxes sit close: the Colors box takes two lines where the page is
    // too narrow for its four pairs, within the dialog's fixed height.
    const int kBoxGap = 3;

    wxStaticBoxSizer* screen = new wxStaticBoxSizer(wxVERTICAL, panel, "Screen Name");
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(panel, wxID_ANY, "My Screen Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Read-only, because the name is just a view of the id: typed text would have no player behind
    // it. The search button is the way to change it.
    m_screenName = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY | wxTE_CENTRE);
    m_screenName->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    row->Add(m_screenName, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(new wxButton(panel, ID_PLAYER_SEARCH, "&Search...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    screen->Add(row, 0, wxEXPAND);
    screen->Add(note(panel, "(will automatically load this player on startup)"), 0, wxALIGN_CENTER | wxALL, 3);
    sizer->Add(screen, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBoxGap);

    wxStaticBoxSizer* day = new wxStaticBoxSizer(wxHORIZONTAL, panel, "Day Start");
    day->Add(new wxStaticText(panel, wxID_ANY, "My Day Starts At:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Read-only too, so the choice is limited to the labels in the table and the selected position
    // can stand for the hour.
    m_dayStart = new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_DROPDOWN);
    for (const DayOffset* entry = g_dayOffset; entry->hour != -1; ++entry)
        m_dayStart->Append(entry->label);
    // An offset outside 0 to 23 has no entry in the list, so nothing is selected then;
    // SetSelection must not be given a position that does not exist.
    const int offset = GeneralOptions::dayStartOffset();
    if (offset >= 0 && offset <= 23)
        m_dayStart->SetSelection(offset);
    day->Add(m_dayStart, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Wrapped, so that the whole note fits the dialog's fixed width.
    wxStaticText* dayNote = note(panel, "Use this if you play sessions that start before and end after midnight");
    dayNote->Wrap(260);
    day->Add(dayNote, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    sizer->Add(day, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBoxGap);

    wxBoxSizer* pair = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* invalid = new wxStaticBoxSizer(wxHORIZONTAL, panel, "No Opportunity Statistic Values");
    wxString text;
    wxColour colour;
    // Fills both the text and the colour through its reference parameters.
    GeneralOptions::getInvalidValueText(text, colour);
    invalid->Add(new wxStaticText(panel, wxID_ANY, "No Opportunity Statistic Text:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_invalidText = new wxTextCtrl(panel, wxID_ANY, text);
    invalid->Add(m_invalidText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_invalidColor = new CtrlColor(panel, wxID_ANY, CtrlColor::fromColour(colour));
    invalid->Add(m_invalidColor, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    pair->Add(invalid, 1, wxEXPAND | wxRIGHT, 5);
    wxStaticBoxSizer* cards = new wxStaticBoxSizer(wxHORIZONTAL, panel, "Card Images");
    m_useCardImages = new wxCheckBox(panel, wxID_ANY, "&Use Card Images in Reports");
    m_useCardImages->SetValue(GeneralOptions::useCardImages());
    cards->Add(m_useCardImages, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    pair->Add(cards, 0, wxEXPAND);
    sizer->Add(pair, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBoxGap);

    // The pairs move to a second line where the row is too narrow for them.
    wxStaticBoxSizer* colourBox = new wxStaticBoxSizer(wxHORIZONTAL, panel, "Colors");
    wxWrapSizer* colours = new wxWrapSizer(wxHORIZONTAL);
    colourBox->Add(colours, 1, wxEXPAND);
    struct Swatch
    {
        const char* label;
        wxString stored;
        // Address of the member that receives the new control. The loop below assigns through it,
        // and btnOK later reads the colour from that member.
        CtrlColor** control;
    };
    // Ties each label to its stored colour and its member. A mismatch in a row would show one
    // colour and save it as another, since btnOK names the members one by one.
    const Swatch swatches[] = {{"Positive Text:", GeneralOptions::colorPositiveText(), &m_colorPositiveText},
                               {"Positive Rows:", GeneralOptions::colorPositiveRow(), &m_colorPositiveRow},
                               {"Negative Text:", GeneralOptions::colorNegativeText(), &m_colorNegativeText},
                               {"Negative Rows:", GeneralOptions::colorNegativeRow(), &m_colorNegativeRow}};
    for (const Swatch& swatch : swatches) {
        // Label and colour control share a sizer of their own, so the wrapping row moves them to
        // the next line together.
        wxBoxSizer* pairSizer = new wxBoxSizer(wxHORIZONTAL);
        pairSizer->Add(new wxStaticText(panel, wxID_ANY, swatch.label), 0,
                       wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
        *swatch.control =
            new CtrlColor(panel, wxID_ANY, CtrlColor::fromColour(GeneralOptions::stringToColor(swatch.stored)));
        pairSizer->Add(*swatch.control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
        colours->Add(pairSizer, 0, wxALIGN_CENTER_VERTICAL);
    }
    sizer->Add(colourBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBoxGap);

    panel->SetSizer(sizer);
    sizer->Layout();

    // The name is looked up from the id at each opening, as the id is what is stored.
    if (m_playerId > 0)
        m_screenName->SetValue(ShellServices::inst()->windowDialogPlayerSearchGetName(m_database, m_playerId));
}

// No handler is bound to these boxes: a tick is read by btnOK and has no effect before Apply.
void WindowDialogSettings::initPerform(wxPanel* panel)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* filtering = new wxStaticBoxSizer(wxVERTICAL, panel, "Filtering");
    m_filterPlayerList = new wxCheckBox(panel, wxID_ANY, "&Filter Player List");
    m_filterPlayerList->SetValue(GeneralOptions::filterPlayerList());
    filtering->Add(m_filterPlayerList, 0, wxALL, 3);
    sizer->Add(filtering, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* hud = new wxStaticBoxSizer(wxVERTICAL, panel, "Hud");
    m_bestHudPerformance = new wxCheckBox(panel, wxID_ANY, "&Enhance Hud Performance (Requires Restart)");
    m_bestHudPerformance->SetToolTip(
        "Disables some resource-intensive features for the best performance when playing multiple tables");
    m_bestHudPerformance->SetValue(GeneralOptions::bestHudPerformance());
    hud->Add(m_bestHudPerformance, 0, wxALL, 3);
    sizer->Add(hud, 0, wxEXPAND | wxALL, 5);
    panel->SetSizer(sizer);
}

void WindowDialogSettings::initIcons(wxPanel* panel)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, panel, "Icon Descriptions");
    // Three columns and as many rows as needed: seven icons take three rows. Every column may
    // grow, so the columns share the spare width.
    wxFlexGridSizer* grid = new wxFlexGridSizer(3);
    for (int column = 0; column < 3; ++column)
        grid->AddGrowableCol(column);
    // The icons are numbered from 1; the list ends at the first one missing.
    for (int n = 1; wxFileName::FileExists(iconFile(n)); ++n) {
        wxBoxSizer* cell = new wxBoxSizer(wxHORIZONTAL);
        wxImage image;
        wxBitmap bitmap;
        // A file that exists but cannot be read as a PNG leaves the bitmap empty, yet the cell and
        // its field are still made. Skipping it would shift the fields after it against their icon
        // numbers.
        if (image.LoadFile(iconFile(n), wxBITMAP_TYPE_PNG))
            bitmap = wxBitmap(image);
        cell->Add(new wxStaticBitmap(panel, wxID_ANY, bitmap), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        // An icon without a stored description shows its number as text, such as "Icon 4".
        wxTextCtrl* field = new wxTextCtrl(
            panel, wxID_ANY,
            ConnectionManager::inst()->getSetting(m_database, wxString::Format("icon_desc_%d", n),
                                                  wxString::Format("Icon %d", n)));
        cell->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        // Appended in icon order without gaps, so the field at index i belongs to icon i + 1;
        // btnOK relies on this to rebuild the key.
        m_iconDescriptions.append(field);
        grid->Add(cell, 1, wxEXPAND);
    }
    group->Add(grid, 1, wxEXPAND);
    sizer->Add(group, 1, wxEXPAND | wxALL, 5);
    panel->SetSizer(sizer);
}

// The two boxes are independent of each other: either, both or neither may be ticked.
void WindowDialogSettings::initProcessed(wxPanel* panel)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, panel, "Directory Options");
    m_bySite = new wxCheckBox(panel, wxID_ANY, "Separate by Site");
    m_bySite->SetValue(ImportOptions::moveProcessedFilesBySite());
    m_byDate = new wxCheckBox(panel, wxID_ANY, "Separate by Date");
    m_byDate->SetValue(ImportOptions::moveProcessedFilesByDate());
    group->Add(m_bySite, 0, wxALL, 3);
    group->Add(m_byDate, 0, wxALL, 3);
    sizer->Add(group, 0, wxEXPAND | wxALL, 5);
    panel->SetSizer(sizer);
}

// Writes every page's values, not just those of the visible one, then tells the main window and
// closes. The values are read from the controls, so this must come before the dialog closes.
void WindowDialogSettings::btnOK(wxCommandEvent&)
{
    ConnectionManager* manager = ConnectionManager::inst();
    manager->setSetting(m_database, "my_player_id", wxString::Format("%d", m_playerId));
    for (int i = 0; i < m_iconDescriptions.getSize(); ++i) {
        const wxString key = wxString::Format("icon_desc_%d", i + 1);
        // Compared with an empty default, not with the "Icon 4" text shown for a missing one. So
        // the first Apply stores that shown text as the description, later ones skip it while it
        // is unchanged, and a field left blank with nothing stored is skipped as well.
        const wxString value = m_iconDescriptions.access(i)->GetValue();
        // Through the rating options, so that icondesc shows the new text.
        if (manager->getSetting(m_database, key, wxEmptyString) != value)
            AutoRateOptions::iconDescription(m_database, i + 1, value);
    }
    // These two belong to the database that is active now.
    GeneralOptions::dayStartOffset(m_dayStart->GetSelection());
    GeneralOptions::filterPlayerList(m_filterPlayerList->GetValue());
    GeneralOptions::bestHudPerformance(m_bestHudPerformance->GetValue());
    // If the control's value gives no valid colour, light grey (192 in each channel) is stored in
    // its place.
    wxColour invalid = CtrlColor::toColour(m_invalidColor->getColor());
    if (!invalid.IsOk())
        invalid = wxColour(0xC0, 0xC0, 0xC0);
    GeneralOptions::setInvalidValueText(m_invalidText->GetValue(), invalid);
    GeneralOptions::useCardImages(m_useCardImages->GetValue());
    GeneralOptions::colorPositiveText(CtrlColor::toColour(m_colorPositiveText->getColor()));
    GeneralOptions::colorPositiveRow(CtrlColor::toColour(m_colorPositiveRow->getColor()));
    GeneralOptions::colorNegativeText(CtrlColor::toColour(m_colorNegativeText->getColor()));
    GeneralOptions::colorNegativeRow(CtrlColor::toColour(m_colorNegativeRow->getColor()));
    ImportOptions::moveProcessedFilesBySite(m_bySite->GetValue());
    ImportOptions::moveProcessedFilesByDate(m_byDate->GetValue());

    // Called after all the setters, so whatever it reads from the options already has the new
    // values. Without a main window the settings are still saved.
    if (WindowMain* main = WindowMain::get())
        main->databaseChange();

    // EndModal is valid just for a dialog run with ShowModal. Otherwise Close(false) sends an
    // ordinary close event, which a handler may veto.
    if (IsModal())
        EndModal(ID_APPLY);
    else
        Close(false);
}

// Needs no undo: the edits live in the controls, and a player picked by the search lives in
// m_playerId, until btnOK stores them.
void WindowDialogSettings::btnCancel(wxCommandEvent&)
{
    if (IsModal())
        EndModal(ID_CLOSE);
    else
        Close(false);
}

void WindowDialogSettings::btnGenPlayerSearch(wxCommandEvent&)
{
    // Tested first, because a database without hands has no players to search; the box explains
    // that and the search window is not opened.
    if (PostgresConnection::IsDatabaseEmpty(m_database)) {
        wxMessageBoxVL3("Before you can select your screen name, you must first import a hand history that you "
                        "were dealt into.",
                        "Empty Database Warning", wxOK | wxICON_WARNING, this, false, wxOK, 0, "&OK", "&Cancel",
                        "&Yes", "&No");
        return;
    }
    ShellServices* services = ShellServices::inst();
    // A result of -1 means no player was chosen, and the name and id from before are kept.
    const int id = services->windowDialogPlayerSearchFind(this, m_database, -1, wxEmptyString);
    if (id == -1)
        return;
    // The name shown and the id change together, so the field always names the player that Apply
    // will store.
    m_screenName->SetValue(services->windowDialogPlayerSearchGetName(m_database, id));
    m_playerId = id;
}
