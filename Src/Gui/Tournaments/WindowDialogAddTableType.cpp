/*
 * Keeps a table type description in step with the controls that make it up. updateType goes from
 * the controls to the text through TourneyDetect::getTableTypeDesc, setFromType from a given text
 * to the controls through TourneyDetect::detectTableTypeInfo. The text has the last word: btnAdd
 * parses the description field again and does not look at the controls. Both directions share
 * kFlags, whose index is also the index of the check box.
 */
#include "Gui/Tournaments/WindowDialogAddTableType.h"

#include "Database/LookupManager.h"
#include "Foundation/NumberUtil.h"
#include "Tournaments/TourneyDetect.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

namespace {

// updateType reads the seat count back out of these texts. "Full" holds no number, so it is turned
// into 10 there.
const char* const kSeats[] = {"Full", "8", "7", "6", "5", "4", "3", "2"};
// These texts are also the keys in speedLetter and speedChoice. An entry added here alone would be
// taken as "Normal" without any notice.
const char* const kSpeeds[] = {"Normal", "Turbo", "Super-Turbo", "Hyper-Turbo"};

// The flags in the order of the check boxes: tag word and letter.
struct FlagEntry
{
    // Addresses rather than copies: the table is valid even if the strings are constructed after
    // it, since they are read only once a dialog is built.
    const wxString* tag;
    const wxString* letter;
};
// Entry i belongs to m_chkFlags[i] and getFlag(i), so reordering the entries moves the boxes and
// changes what an index means to callers. With fewer entries than kFlagCount the rest would be
// null pointers, which the constructor dereferences.
const FlagEntry kFlags[WindowDialogAddTableType::kFlagCount] = {
    {&TourneyDetect::TFLAG_STR_SNG, &TourneyDetect::TFLAG_SNG},
    {&TourneyDetect::TFLAG_STR_DOUBLE_OR_NOTHING, &TourneyDetect::TFLAG_DOUBLE_OR_NOTHING},
    {&TourneyDetect::TFLAG_STR_BOUNTY, &TourneyDetect::TFLAG_BOUNTY},
    {&TourneyDetect::TFLAG_STR_SHOOTOUT, &TourneyDetect::TFLAG_SHOOTOUT},
    {&TourneyDetect::TFLAG_STR_REBUY, &TourneyDetect::TFLAG_REBUY},
    {&TourneyDetect::TFLAG_STR_MATRIX, &TourneyDetect::TFLAG_MATRIX},
    {&TourneyDetect::TFLAG_STR_RUSH, &TourneyDetect::TFLAG_RUSH},
    {&TourneyDetect::TFLAG_STR_PUSH_OR_FOLD, &TourneyDetect::TFLAG_PUSH_OR_FOLD},
    {&TourneyDetect::TFLAG_STR_SATELLITE, &TourneyDetect::TFLAG_SATELLITE},
    {&TourneyDetect::TFLAG_STR_STEPS, &TourneyDetect::TFLAG_STEPS},
    {&TourneyDetect::TFLAG_STR_DEEP, &TourneyDetect::TFLAG_DEEP},
    {&TourneyDetect::TFLAG_STR_MULTI_ENTRY, &TourneyDetect::TFLAG_MULTI_ENTRY},
    {&TourneyDetect::TFLAG_STR_FIFTY50, &TourneyDetect::TFLAG_FIFTY50},
};

// Whatever is not one of the three faster speeds, an empty selection included, counts as normal.
wxString speedLetter(const wxString& choice)
{
    if (choice == "Turbo")
        return TourneyDetect::TVAL_SPEED_TURBO;
    if (choice == "Super-Turbo")
        return TourneyDetect::TVAL_SPEED_SUPER_TURBO;
    if (choice == "Hyper-Turbo")
        return TourneyDetect::TVAL_SPEED_HYPER_TURBO;
    return TourneyDetect::TVAL_SPEED_NORMAL;
}

// The speed choice's text for a letter; empty for a letter it does not offer.
wxString speedChoice(const wxString& letter)
{
    if (letter == TourneyDetect::TVAL_SPEED_NORMAL)
        return "Normal";
    if (letter == TourneyDetect::TVAL_SPEED_TURBO)
        return "Turbo";
    if (letter == TourneyDetect::TVAL_SPEED_SUPER_TURBO)
        return "Super-Turbo";
    if (letter == TourneyDetect::TVAL_SPEED_HYPER_TURBO)
        return "Hyper-Turbo";
    return wxString();
}

} // namespace

// The parts share ID_CHANGE, so one handler serves the choices, the table count and the flags. The
// description field has wxID_ANY instead: typing in it must not reach changeTable, which would
// overwrite the typed text.
wxBEGIN_EVENT_TABLE(WindowDialogAddTableType, WindowDialog)
    EVT_CHOICE(WindowDialogAddTableType::ID_CHANGE, WindowDialogAddTableType::changeTable)
    EVT_TEXT(WindowDialogAddTableType::ID_CHANGE, WindowDialogAddTableType::changeTable)
    EVT_CHECKBOX(WindowDialogAddTableType::ID_CHANGE, WindowDialogAddTableType::changeTable)
    EVT_BUTTON(WindowDialogAddTableType::ID_ADD, WindowDialogAddTableType::btnAdd)
wxEND_EVENT_TABLE()

WindowDialogAddTableType::WindowDialogAddTableType(wxWindow* parent, const wxString& type)
    : WindowDialog(parent, "Add Table Type", false, true, false, true, false, false)
{
    auto* table = new wxStaticBoxSizer(wxVERTICAL, this, "Table");
    // The controls are children of the static box, not of the dialog. Command events travel up the
    // parents, so the event table still gets them.
    wxWindow* tableBox = table->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 3, 3);
    grid->AddGrowableCol(1);
    wxArrayString seats, speeds;
    for (const char* s : kSeats)
        seats.Add(s);
    for (const char* s : kSpeeds)
        speeds.Add(s);
    m_cboSeats = new wxChoice(tableBox, ID_CHANGE, wxDefaultPosition, wxDefaultSize, seats);
    m_cboSeats->SetStringSelection("Full");
    m_txtTables = new wxTextCtrl(tableBox, ID_CHANGE, "1");
    m_cboSpeed = new wxChoice(tableBox, ID_CHANGE, wxDefaultPosition, wxDefaultSize, speeds);
    m_cboSpeed->SetStringSelection("Normal");
    grid->Add(new wxStaticText(tableBox, wxID_ANY, "Seats per Table:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_cboSeats, 1, wxEXPAND);
    grid->Add(new wxStaticText(tableBox, wxID_ANY, "Total Tables:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtTables, 1, wxEXPAND);
    grid->Add(new wxStaticText(tableBox, wxID_ANY, "Blind Speed:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_cboSpeed, 1, wxEXPAND);
    table->Add(grid, 1, wxEXPAND | wxALL, 3);

    auto* flags = new wxStaticBoxSizer(wxVERTICAL, this, "Flags");
    // Three columns: the thirteen flags fill four rows and leave one box in a fifth.
    auto* flagGrid = new wxGridSizer(3, 3, 3);
    for (int i = 0; i < kFlagCount; ++i) {
        m_chkFlags[i] = new wxCheckBox(flags->GetStaticBox(), ID_CHANGE, *kFlags[i].tag);
        flagGrid->Add(m_chkFlags[i]);
    }
    flags->Add(flagGrid, 1, wxEXPAND | wxALL, 3);

    // The longest description gives the field its width.
    m_txtType = new wxTextCtrl(this, wxID_ANY, "MTT 180-Table (6-max) SNG DON MATRIX REBUY DEEP");
    // Only the width is fixed, measured from the sample text; -1 leaves the height to the control.
    // The updateType call at the end replaces the sample.
    m_txtType->SetMinSize(wxSize(m_txtType->GetTextExtent(m_txtType->GetValue()).x + 20, -1));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_ADD, "&Add"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 3);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(table, 0, wxEXPAND | wxALL, 5);
    sizer->Add(flags, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    sizer->Add(m_txtType, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);

    // The preset comes before m_ready is set, and one updateType call then writes the text. The
    // field therefore shows the description composed from the detected parts, which may be worded
    // differently from the type passed in.
    if (!type.empty())
        setFromType(type);
    m_ready = true;
    updateType();
}

void WindowDialogAddTableType::updateType()
{
    // A change event that arrives during construction could find controls that are still null.
    if (!m_ready)
        return;
    wxWindowUpdateLocker freeze(this);
    int seats = wxGetAsInt(m_cboSeats->GetStringSelection(), 10, 0);
    // Full ring: "Full" becomes 10, while "6" stays 6.
    if (seats == 0)
        seats = 10;
    const int tables = wxGetAsInt(m_txtTables->GetValue(), 10, 0);
    const wxString speed = speedLetter(m_cboSpeed->GetStringSelection());
    // The letters are joined in kFlags order, whatever order the boxes were ticked in.
    wxString flags;
    for (int i = 0; i < kFlagCount; ++i)
        if (m_chkFlags[i]->GetValue())
            flags += *kFlags[i].letter;
    // ChangeValue: the field's own change is no change of a part.
    m_txtType->ChangeValue(TourneyDetect::getTableTypeDesc(tables, seats, speed, flags));
}

// None of the setters used here sends a change event, so the description stays as it was until the
// caller runs updateType. Boxes are ticked but not cleared, which suits the constructor, where
// they all start empty.
void WindowDialogAddTableType::setFromType(const wxString& type)
{
    wxWindowUpdateLocker freeze(this);
    int tables = 0, seats = 0;
    wxString speed, flags;
    // The seat count can change on the way through the controls: a type detected with 9 seats
    // selects "Full", and updateType then describes it with 10.
    TourneyDetect::detectTableTypeInfo(type, tables, seats, speed, flags);
    // The choice offers 8 down to 2 seats; any other count is a full ring.
    m_cboSeats->SetStringSelection(seats >= 2 && seats <= 8 ? wxString::Format("%d", seats) : wxString("Full"));
    m_txtTables->ChangeValue(wxString::Format("%d", tables));
    const wxString choice = speedChoice(speed);
    // For a letter without a choice the speed stays as it is, which is "Normal" when called from
    // the constructor.
    if (!choice.empty())
        m_cboSpeed->SetStringSelection(choice);
    for (int i = 0; i < kFlagCount; ++i)
        if (flags.Contains(*kFlags[i].letter))
            m_chkFlags[i]->SetValue(true);
}

// Composes the whole text anew, so an edit made by hand in the description is lost as soon as a
// part changes.
void WindowDialogAddTableType::changeTable(wxCommandEvent&)
{
    updateType();
}

// Closes with wxID_OK whether or not a type was added, so a caller has to look at getResult and
// not only at the modal result. For " N/A " the result stays empty.
void WindowDialogAddTableType::btnAdd(wxCommandEvent&)
{
    const wxString text = m_txtType->GetValue();
    wxString trimmed = text;
    // The trimmed copy serves only the comparison; the text is stored with its blanks.
    trimmed.Trim(true).Trim(false);
    if (trimmed != "N/A") {
        int tables = 0, seats = 0;
        wxString speed, flags;
        // The parts come from the text, so that they match what is stored even when it was edited
        // after the controls were set.
        TourneyDetect::detectTableTypeInfo(text, tables, seats, speed, flags);
        LookupManager::inst()->addTableType(text, tables, seats, speed, flags);
        m_result = text;
    }
    EndModal(wxID_OK);
}
