/*
 * Shows one hand in a window of its own, with pages for the stored text, a formatted version, and
 * detail reports with notes. open() first searches g_windows for the same hand and raises that
 * window instead of making a second one. The constructor adds the window to the list and the
 * destructor takes it out, so the list holds living windows only. The text page has to be built
 * first: it loads m_history, which the formatted page parses and the replay button passes on.
 */
#include "Gui/Stats/HOWindowFrameHandHistory.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/MessageBox.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Replay/ReplayerHands.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Plain pointers that own nothing. Each entry is valid because the window removes itself when it
// is destroyed.
Array<HOWindowFrameHandHistory*> g_windows;

wxTextCtrl* readOnlyField(wxWindow* parent, const wxString& value)
{
    wxTextCtrl* field = new wxTextCtrl(parent, -1, value, wxDefaultPosition, wxDefaultSize,
                                       wxTE_READONLY | wxTE_CENTRE);
    field->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // As wide as its value (a long hand number does not fit the default width).
    const wxSize fits = field->GetSizeFromTextSize(field->GetTextExtent(value).x);
    // The wider of the two widths wins: a value needing 160 pixels in a field whose best width is
    // 110 gets 160. A height of -1 leaves the height to the control.
    field->SetMinSize(wxSize(std::max(fits.x, field->GetBestSize().x), -1));
    return field;
}

} // namespace

// ---------------------------------------------------------------------------
// wxTextCtrlNew
// ---------------------------------------------------------------------------

wxTextCtrlNew::wxTextCtrlNew(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                             const wxSize& size, long style, const wxValidator& validator)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, "text")
{
    Bind(wxEVT_KEY_DOWN, &wxTextCtrlNew::winKey, this);
}

// Ctrl+A scrolls to the top and selects everything, which is what SetSelection(-1, -1) means in
// wxWidgets. The event is skipped in every case, so that other keys, such as Ctrl+C and the
// arrows, still reach the control.
void wxTextCtrlNew::winKey(wxKeyEvent& event)
{
    if (event.ControlDown() && (event.GetKeyCode() == 65 || event.GetKeyCode() == 97)) {
        ShowPosition(0);
        SetSelection(-1, -1);
    }
    event.Skip();
}

// ---------------------------------------------------------------------------
// HOWindowFrameHandHistory
// ---------------------------------------------------------------------------

HOWindowFrameHandHistory* HOWindowFrameHandHistory::open(int handId, int siteId, wxString handLabel, wxString game,
                                                         wxString kind)
{
    // Hold'em and Omaha hands are numbered separately, so the game belongs to
    // the identity of a hand as much as its id, site and kind.
    for (int i = 0; i < g_windows.getSize(); ++i) {
        HOWindowFrameHandHistory* window = g_windows.access(i);
        if (window->m_handId == handId && window->m_siteId == siteId && window->m_kind == kind &&
            window->m_game == game) {
            // The existing window comes to the front with a bell, and null tells the caller that
            // no new one was made. handLabel takes no part in the comparison.
            window->Raise();
            vlxBell();
            return nullptr;
        }
    }
    // The constructor enters the window in g_windows itself, so a later call for the same hand
    // finds it.
    HOWindowFrameHandHistory* window = new HOWindowFrameHandHistory(handId, siteId, handLabel, game, kind);
    window->Show();
    return window;
}

// Returns the live list, not a snapshot: it shrinks as windows are destroyed, which matters to a
// caller that closes windows while looping over it.
const Array<HOWindowFrameHandHistory*>& HOWindowFrameHandHistory::getWindows()
{
    return g_windows;
}

HOWindowFrameHandHistory::HOWindowFrameHandHistory(int handId, int siteId, wxString handLabel, wxString game,
                                                   wxString kind)
    : WindowFrame(game + " Hand", true), m_handId(handId), m_siteId(siteId), m_kind(kind), m_handLabel(handLabel),
      m_game(game)
{
    g_windows.append(this);
    // Omaha gives "OH" for a cash hand and "TOH" for a tournament hand. It has to be set before
    // the pages are built, because the report page loads its notes with it.
    m_noteType = wxString(kind == "Cash" ? "" : "T") + game.Left(1) + "H";

    wxPanel* panel = new wxPanel(this, -1);
    wxStaticBoxSizer* info = new wxStaticBoxSizer(wxHORIZONTAL, panel, "Hand Information");
    wxWindow* box = info->GetStaticBox();
    info->Add(new wxStaticText(box, -1, "Site:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    info->Add(readOnlyField(box, LookupManager::inst()->getSiteDisplayName(siteId)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 3);
    info->Add(new wxStaticText(box, -1, "Hand:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    info->Add(readOnlyField(box, handLabel), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    info->Add(new wxButton(box, ID_REPLAY, "&Replay Hand"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    m_notebook = new wxFlatNotebook(panel, -1, wxDefaultPosition, wxDefaultSize, 408, "Flat Notebook");
    // The order of these calls matters as well as the order of the tabs: the first fills m_history
    // and the second reads it. The last page is added as the selected one, so the window opens on
    // the details.
    m_notebook->AddPage(initHandHistoryText(m_notebook), "Hand History", false);
    m_notebook->AddPage(initHandHistoryFormatted(m_notebook), "Hand Formatted", false);
    m_notebook->AddPage(initHandHistoryReport(m_notebook), "Hand Details", true);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(panel, ID_CLOSE, "&Close"), 0, wxALIGN_CENTER);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(info, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_notebook, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
    panel->SetSizer(sizer);

    Bind(wxEVT_BUTTON, &HOWindowFrameHandHistory::btnReplayer, this, ID_REPLAY);
    Bind(wxEVT_BUTTON, &HOWindowFrameHandHistory::btnPurge, this, ID_PURGE);
    Bind(wxEVT_BUTTON, &HOWindowFrameHandHistory::btnClose, this, ID_CLOSE);
    // Escape closes the window, as it closes the program's dialogs.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // A char hook sees keys before the focused control does, so whatever is not a plain Escape
        // must be skipped or typing and shortcuts would stop here.
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            Close();
        else
            event.Skip();
    });

    SetSize(800, 550);
    Centre(wxBOTH);
}

HOWindowFrameHandHistory::~HOWindowFrameHandHistory()
{
    for (int i = 0; i < g_windows.getSize(); ++i)
        if (g_windows.access(i) == this) {
            g_windows.remove(i);
            break;
        }
}

// Loads the history while building the page. If the connection or the query fails, the error text
// appears in place of the history, so the window still opens.
wxWindow* HOWindowFrameHandHistory::initHandHistoryText(wxWindow* parent)
{
    wxPanel* page = new wxPanel(parent, -1);
    m_text = new wxTextCtrlNew(page, -1, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);

    wxString text;
    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error, true);
    if (connection.isNull()) {
        text = error;
    } else {
        // Each game has its own table, with a prefix for tournaments: hand 42 of Omaha is read
        // from omaha_hand_histories, or from tourney_omaha_hand_histories for a tournament.
        const wxString sql = "SELECT history FROM " + wxString(m_kind == "Tournament" ? "tourney_" : "") +
                             m_game.Lower() + "_hand_histories WHERE id_hand = " +
                             wxString::Format("%d", m_handId);
        try {
            SmartPointer<ResultSet> result = connection->execute(sql, error);
            // A null result takes its text from error, whereas a result without rows leaves the
            // page empty.
            if (result.isNull())
                text = error;
            else if (result->next())
                text = result->getString(0);
        } catch (const std::exception& e) {
            text = wxString::FromUTF8(e.what());
        }
    }
    m_text->SetValue(text);
    m_history = text;
    return page;
}

// Turns the raw text into the XML that the formatter is given. Text that cannot be parsed gives an
// empty string instead of an error. parseHand() also reports a site id, which is not needed here
// because the window already has one.
wxString HOWindowFrameHandHistory::formatHistory(const wxString& history)
{
    HandHistoryDatabase::hand_info hand;
    int siteId = 0;
    if (!ReplayerHands::parseHand(history, hand, siteId, true))
        return wxString();
    return hand.hand_xml;
}

wxWindow* HOWindowFrameHandHistory::initHandHistoryFormatted(wxWindow* parent)
{
    wxPanel* page = new wxPanel(parent, -1);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // The service may return null; the page is then left blank but still takes its place in the
    // notebook.
    wxWindow* formatter = StatsDialogServices::get()->createHandFormatter(page, formatHistory(m_history));
    if (formatter)
        sizer->Add(formatter, 1, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
    return page;
}

// Creates the reports, sizes them, binds their queries and then loads them. Each setQuery() comes
// before the load() that runs it.
wxWindow* HOWindowFrameHandHistory::initHandHistoryReport(wxWindow* parent)
{
    wxPanel* page = new wxPanel(parent, -1);
    m_summary = new QueryReportCtrl(page, -1, m_game + " Hand Summary", wxEmptyString);
    m_detail = new QueryReportCtrl(page, -1, m_game + " Hand Detail", wxEmptyString);
    m_notes = new QueryReportCtrl(page, -1, m_game + " Hand Notes", wxEmptyString);
    wxStaticText* label = new wxStaticText(page, -1, "Notes:");
    wxHyperlinkCtrl* edit = new wxHyperlinkCtrl(page, -1, "Edit", wxEmptyString);
    edit->SetVisitedColour(edit->GetNormalColour());
    edit->Bind(wxEVT_HYPERLINK, &HOWindowFrameHandHistory::hlNotes, this);

    // The text is measured in the report's own font, so the minimum heights below follow the font
    // in use.
    wxClientDC dc(m_summary->getReport());
    dc.SetFont(m_summary->getReport()->GetFont());
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    dc.GetTextExtent("W", &w, &h, &descent, &leading);
    // The height of one report row, with 4 pixels to spare. If h is 13, descent 3 and leading 0, a
    // row is 20; with a scroll bar of 17 the summary needs 17 + 2 * 20 = 57 pixels and the detail
    // 17 + 11 * 20 = 237.
    const int row = h + descent + leading + 4;
    const int bar = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y);
    m_summary->SetMinSize(wxSize(255, bar + 2 * row));
    m_detail->SetMinSize(wxSize(255, bar + 11 * row));

    wxString err;
    // An Omaha cash hand uses "Omaha Cash Hand/Hand-Detail-Summary" and "Omaha Cash
    // Hand/Hand-Detail".
    const wxString section = m_game + (m_kind == "Cash" ? " Cash Hand/" : " Tournament Hand/");
    m_summary->setQuery(section + "Hand-Detail-Summary", err);
    m_detail->setQuery(section + "Hand-Detail", err);
    m_notes->setQuery("Notes", err);
    m_detail->getReport()->allowRowHighlight(true);
    m_notes->getReport()->setColumnWidth(3, 575);
    m_notes->allowReportConfig(false);
    m_notes->allowReportExpand(false);
    m_notes->getReport()->drawGridLines(false);

    Array<wxString> hand;
    hand.append(wxString::Format("%d", m_handId));
    // The notes query needs the id and then the note type, such as "42" and "OH", while the other
    // two reports take the id alone. The type is therefore appended to a copy.
    Array<wxString> notes = hand.copy();
    notes.append(m_noteType);
    m_summary->load(hand, err, false, false);
    m_detail->load(hand, err, false, false);
    m_notes->load(notes, err, false, false);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // The summary and the detail keep their minimum heights, and the notes row below takes
    // whatever height is left.
    sizer->Add(m_summary, 0, wxEXPAND | wxALL, 5);
    sizer->Add(m_detail, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* notesRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* labels = new wxBoxSizer(wxVERTICAL);
    labels->Add(label, 0, wxALIGN_RIGHT);
    labels->Add(edit, 0, wxALIGN_RIGHT | wxTOP, 3);
    notesRow->Add(labels, 0, wxALL, 5);
    notesRow->Add(m_notes, 1, wxEXPAND | wxRIGHT, 18);
    sizer->Add(notesRow, 1, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}

void HOWindowFrameHandHistory::btnReplayer(wxCommandEvent&)
{
    // The replayer takes a list of histories, so the single hand is wrapped in one.
    Array<wxString> histories;
    histories.append(m_history);
    StatsDialogServices::get()->windowFrameReplayerOpen(histories);
}

// The dialog call is given the notes report but not the summary, so the summary is reloaded here
// afterwards. The hand is named by site, label and game, with the same note type that loaded the
// notes.
void HOWindowFrameHandHistory::hlNotes(wxHyperlinkEvent&)
{
    StatsDialogServices::get()->windowDialogNotesOpenHand(true, wxEmptyString, this, m_siteId, m_handLabel, m_game,
                                                         m_noteType, m_notes, true, false);
    wxString err;
    m_summary->reload(err, false);
}

void HOWindowFrameHandHistory::btnPurge(wxCommandEvent&)
{
    if (wxMessageBoxVL3("Confirm Hand Purge", "Purge", wxOK | wxCANCEL, this, false, wxOK, 0, "&OK", "&Cancel",
                        "&Yes", "&No") != wxOK)
        return;
    wxString error;
    if (ConnectionManager::inst()->purgeHand(m_game, ConnectionManager::inst()->getActiveDatabase(), m_handId,
                                             m_kind != "Cash", error))
        wxMessageBoxVL3("Purged. Please refresh stats and rebuild cache.", "Purge", wxOK, this, false, wxOK, 0,
                        "&OK", "&Cancel", "&Yes", "&No");
    else
        wxMessageBoxVL3(vlxMessageEscape(error), "Purge Error", wxOK, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                        "&No");
}

// Uses Close(), as the Escape key does, so both ways out send the same close event.
void HOWindowFrameHandHistory::btnClose(wxCommandEvent&)
{
    Close();
}
