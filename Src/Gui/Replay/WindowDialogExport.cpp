/*
 * Lets the user pick hands of one database and writes them to files in a chosen folder. Two pages
 * are panels for a game each; the Advanced page, built here, has a cash and a tournament form. Its
 * lists are filled once at construction, and the ids behind their rows are kept in the dialog, so
 * that ticked rows can be turned back into ids when an export starts. Both forms end in
 * exportHands, which gathers a selection, runs the export under a progress window and reports the
 * outcome.
 */
#include "Gui/Replay/WindowDialogExport.h"

#include "Database/Connection.h"
#include "Foundation/MessageBox.h"
#include "Gui/Controls/CtrlDatePicker.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Replay/AdvancedChoices.h"
#include "Gui/Replay/WindowDialogExportPanel.h"
#include "Replay/AdvancedExport.h"
#include "Replay/PurgeSelection.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>

namespace {

// Used for the dialog's own notebook and for the one nested in the Advanced page: pages have no
// close button and cannot be dragged.
const long kNotebookStyle = wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NODRAG;
// The abort flag gives the window its Cancel button, which is what makes Update, and so step,
// return false.
const int kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME;

int box(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

wxFlatNotebook* newNotebook(wxWindow* parent)
{
    return new wxFlatNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle, "wxFlatNotebook");
}

// "Hands per File:" with its field, initially 500.
wxStaticBoxSizer* fileBox(wxWindow* page, wxTextCtrl*& field)
{
    auto* frame = new wxStaticBoxSizer(wxHORIZONTAL, page, "File");
    frame->Add(new wxStaticText(frame->GetStaticBox(), wxID_ANY, "Hands per File:"), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 3);
    field = new wxTextCtrl(frame->GetStaticBox(), wxID_ANY, "500");
    // Half the natural width is the least the field may shrink to: a best width of 110 gives 55.
    // The height is left to the control.
    field->SetMinSize(wxSize(field->GetBestSize().GetWidth() / 2, -1));
    frame->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    return frame;
}

// The picker is handed back through the reference for reading at export time; the static box is
// its parent and destroys it.
wxStaticBoxSizer* dateBox(wxWindow* page, const wxString& title, CtrlDatePicker*& picker)
{
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, page, title);
    picker = new CtrlDatePicker(frame->GetStaticBox(), wxID_ANY, true);
    frame->Add(picker, 0, wxEXPAND | wxALL, 3);
    return frame;
}

// The stretching spacer pushes the button to the right. The id decides which handler of the event
// table the button reaches.
wxSizer* buttonRow(wxWindow* page, int id)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer(1);
    row->Add(new wxButton(page, id, "&Export Hands"), 0);
    return row;
}

// The export's progress windows, one at a time, brought up to date at most
// twenty times a second (and at the end) so that writing is not held up by
// drawing.
class DialogProgress : public AdvancedExport::Progress
{
public:
    explicit DialogProgress(wxWindow* parent) : m_parent(parent) {}

    void begin(const wxString& title, int maximum) override
    {
        // A step count of 0 is raised to 1, because the progress window needs a range above zero.
        m_maximum = std::max(1, maximum);
        m_dialog = std::make_unique<wxProgressDialog>(title, title, m_maximum, m_parent, kProgressStyle);
        // Counts as a drawing, so steps in the first 50 milliseconds do not redraw the new window.
        m_last = std::chrono::steady_clock::now();
    }
    // Needs a begin first, as there is no window before it. With a maximum of 1000 and one step
    // per millisecond, about every fiftieth call draws, while step 1000 passes whatever the time.
    // A skipped call returns true, so an abort is noticed at the next call that draws.
    bool step(int done) override
    {
        const auto now = std::chrono::steady_clock::now();
        if (done < m_maximum && now - m_last < std::chrono::milliseconds(50))
            return true;
        m_last = now;
        // The window must not be given a value above its range, so a count that overshoots is held
        // at the maximum.
        return m_dialog->Update(std::min(done, m_maximum));
    }
    // Destroying the window also gives the program's other windows their input back, which the
    // modal style had taken.
    void end() override { m_dialog.reset(); }

private:
    wxWindow* m_parent;
    std::unique_ptr<wxProgressDialog> m_dialog;
    int m_maximum = 1;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace

// The export buttons sit deep inside the notebook pages; their command events climb from parent to
// parent until they reach this table.
wxBEGIN_EVENT_TABLE(WindowDialogExport, WindowDialog)
    EVT_BUTTON(WindowDialogExport::ID_CLOSE, WindowDialogExport::btnClose)
    EVT_BUTTON(WindowDialogExport::ID_CSH_EXPORT, WindowDialogExport::btnCshExport)
    EVT_BUTTON(WindowDialogExport::ID_TNY_EXPORT, WindowDialogExport::btnTnyExport)
wxEND_EVENT_TABLE()

void WindowDialogExport::open(wxWindow* parent, const wxString& database)
{
    // ShowModal holds this call until the dialog is closed, and only then does Destroy free it
    // together with its pages.
    auto* dialog = new WindowDialogExport(parent, database);
    dialog->ShowModal();
    dialog->Destroy();
}

WindowDialogExport::WindowDialogExport(wxWindow* parent, const wxString& database)
    : WindowDialog(parent, "Export - Database: " + database, true, true, false, true, false, false),
      m_database(database)
{
    m_notebook = newNotebook(this);
    m_panelHoldem = new WindowDialogExportPanel(m_notebook, "Holdem", database);
    m_notebook->AddPage(m_panelHoldem, "Holdem", true);
    m_panelOmaha = new WindowDialogExportPanel(m_notebook, "Omaha", database);
    m_notebook->AddPage(m_panelOmaha, "Omaha", false);
    auto* advanced = new wxPanel(m_notebook, wxID_ANY);
    // Reads the lists while the dialog is being built, so m_database must be set by now; the
    // initialiser list sees to that.
    initAdvanced(advanced);
    m_notebook->AddPage(advanced, "Advanced", false);

    auto* close = new wxButton(this, ID_CLOSE, "&Close");
    // Makes the Escape key act as the Close button, so both ways out pass through btnClose.
    SetEscapeId(ID_CLOSE);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(close, 0, wxALL, 3);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    // At least 900 x 600, and never smaller than what the pages need.
    SetSizerAndFit(sizer);
    wxSize size = GetSize();
    // Raises each dimension by itself: a fitted 700 x 650 becomes 900 x 650.
    size.IncTo(wxSize(900, 600));
    SetSize(size);
    Centre(wxBOTH);
}

WindowDialogExport::~WindowDialogExport() = default;

void WindowDialogExport::btnClose(wxCommandEvent&)
{
    // EndModal may be called only while the modal loop runs; a dialog shown in the other way is
    // closed as a plain window.
    if (IsModal())
        EndModal(ID_CLOSE);
    else
        Close();
}

void WindowDialogExport::initAdvanced(wxPanel* page)
{
    // The limits are the Hold'em ones: a ticked limit selects the Omaha hands
    // of the Omaha limit of its name as well.
    const AdvancedChoices choices = AdvancedChoices::read(this, m_database, "Holdem", AdvancedExport::buyinChoices);
    // The ids are copied to members because choices ends with this method, while the export needs
    // them later. Id i belongs to row i of the list filled from the matching texts, so the rows
    // must not be sorted or removed on their own.
    m_siteIds = choices.siteIds;
    m_limitIds = choices.limits.ids;
    m_tableTypeIds = choices.tableTypes.ids;
    const Array<wxString>& siteTexts = choices.siteTexts;
    const PurgeSelection::Choices& limits = choices.limits;

    m_advPages = newNotebook(page);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_advPages, 1, wxEXPAND | wxALL, 3);
    page->SetSizer(outer);

    // Cash Hands.
    auto* cash = new wxPanel(m_advPages, wxID_ANY);
    auto* cashRows = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(dateBox(cash, "Session Date", m_cshDate), 1, wxEXPAND | wxALL, 3);
    top->Add(fileBox(cash, m_cshHandsPerFile), 0, wxEXPAND | wxALL, 3);
    cashRows->Add(top, 0, wxEXPAND);
    auto* cashLists = new wxBoxSizer(wxHORIZONTAL);
    cashLists->Add(framedCheckList(cash, "Sites", siteTexts, m_cshSites), 1, wxEXPAND | wxALL, 3);
    cashLists->Add(framedCheckList(cash, "Limits", limits.texts, m_cshLimits), 1, wxEXPAND | wxALL, 3);
    cashRows->Add(cashLists, 1, wxEXPAND);
    cashRows->Add(buttonRow(cash, ID_CSH_EXPORT), 0, wxEXPAND | wxALL, 3);
    cash->SetSizer(cashRows);

    // Tournament Hands.
    auto* tny = new wxPanel(m_advPages, wxID_ANY);
    auto* tnyRows = new wxBoxSizer(wxVERTICAL);
    auto* tnyTop = new wxBoxSizer(wxHORIZONTAL);
    tnyTop->Add(dateBox(tny, "Tournament Date", m_tnyDate), 1, wxEXPAND | wxALL, 3);
    tnyTop->Add(fileBox(tny, m_tnyHandsPerFile), 0, wxEXPAND | wxALL, 3);
    tnyRows->Add(tnyTop, 0, wxEXPAND);
    // Adds its rows to tnyRows itself, so it has to stand between the date row and the button row
    // for the page to keep its order.
    addTournamentLists(tny, tnyRows, choices, m_tnySites, m_tnyBuyins, m_tnyTableTypes, m_tourneyFilters);
    tnyRows->Add(buttonRow(tny, ID_TNY_EXPORT), 0, wxEXPAND | wxALL, 3);
    tny->SetSizer(tnyRows);

    m_advPages->AddPage(cash, "Cash Hands", true);
    m_advPages->AddPage(tny, "Tournament Hands", false);
}

// Finds the ids by comparing pointers. The buy-in list has none, since its choices go by text, and
// so gets the empty array; that one is static because a reference to it leaves the method.
const Array<int>& WindowDialogExport::getIds(wxCheckListBox* list) const
{
    static const Array<int> none;
    if (list == m_cshSites || list == m_tnySites)
        return m_siteIds;
    if (list == m_cshLimits)
        return m_limitIds;
    if (list == m_tnyTableTypes)
        return m_tableTypeIds;
    return none;
}

// With the ids 3, 7, 9 and the first and third rows ticked, the result is 3, 9. The loop stops at
// the shorter of rows and ids. The list must not be null, so exportHands tests the optional ones
// first.
Array<int> WindowDialogExport::tickedIds(wxCheckListBox* list) const
{
    const Array<int>& ids = getIds(list);
    Array<int> out;
    for (unsigned i = 0; i < list->GetCount() && static_cast<int>(i) < ids.getSize(); ++i)
        if (list->IsChecked(i))
            out.append(ids.access(static_cast<int>(i)));
    return out;
}

void WindowDialogExport::btnCshExport(wxCommandEvent&)
{
    // A null pointer stands for a list the page does not have; its part of the selection then
    // keeps its initial value.
    exportHands(false, m_cshDate, m_cshHandsPerFile, m_cshSites, m_cshLimits, nullptr, nullptr);
}

void WindowDialogExport::btnTnyExport(wxCommandEvent&)
{
    exportHands(true, m_tnyDate, m_tnyHandsPerFile, m_tnySites, nullptr, m_tnyBuyins, m_tnyTableTypes);
}

void WindowDialogExport::exportHands(bool tournaments, CtrlDatePicker* date, wxTextCtrl* handsPerFile,
                                     wxCheckListBox* sites, wxCheckListBox* limits, wxCheckListBox* buyins,
                                     wxCheckListBox* tableTypes)
{
    wxString folder;
    // Leaving the folder dialog without a choice ends the export before anything is read or
    // written.
    if (!WindowDialogExportPanel::chooseFolder(this, folder))
        return;
    AdvancedExport::Selection selection;
    selection.tournaments = tournaments;
    selection.dates.which = date->getWhich();
    selection.dates.first = date->getDate();
    selection.dates.second = date->getDateEnd();
    selection.sites = tickedIds(sites);
    if (limits)
        selection.limits = tickedIds(limits);
    // Buy-ins are passed on as the texts on show, the form in which AdvancedExport::buyinChoices
    // supplied them.
    if (buyins)
        for (unsigned i = 0; i < buyins->GetCount(); ++i)
            if (buyins->IsChecked(i))
                selection.buyins.append(buyins->GetString(i));
    if (tableTypes)
        selection.tableTypes = tickedIds(tableTypes);
    // One set of filter boxes serves both games, so its condition is built once for each; cash
    // exports leave both as they were.
    if (tournaments) {
        selection.holdemFilter = m_tourneyFilters.getSQL("Holdem");
        selection.omahaFilter = m_tourneyFilters.getSQL("Omaha");
    }
    AdvancedExport::Outcome outcome;
    {
        // The block ends the busy cursor and the progress window before a message box opens. The
        // outcome is declared outside it because the report below still needs it.
        wxBusyCursor busy;
        DialogProgress progress(this);
        outcome = AdvancedExport::run(m_database, folder, selection,
                                      AdvancedExport::handsPerFile(handsPerFile->GetValue()), progress);
    }
    // Only a complete run goes on to the report; the other two ends show one box and return.
    switch (outcome.end) {
    case AdvancedExport::End::Unable:
        box(vlxMessageEscape(outcome.reason), "Unable to Export", wxOK | wxICON_ERROR, this);
        return;
    case AdvancedExport::End::Aborted:
        box("Export aborted!", "Export aborted!", wxOK | wxICON_WARNING, this);
        return;
    case AdvancedExport::End::Complete:
        break;
    }
    // A complete run may still have met errors. They are shown first, and the closing message
    // follows in either case.
    if (outcome.errors.getSize() > 0)
        box(AdvancedExport::errorsText(outcome), "Errors During Export", wxOK | wxICON_ERROR, this);
    box(AdvancedExport::completeText(outcome), "Export Complete", wxOK | wxICON_INFORMATION, this);
}
