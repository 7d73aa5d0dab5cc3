/*
 * Shows a chosen player's cash sessions for one game and gives the highlighted ones a new exchange
 * rate. The constructor fills m_currencies and m_rates first, since initSessions builds one text
 * box per currency, and the three arrays then share one index. Picking a player reloads the
 * session list through a signal. Set Rate packs the choices into a request and runs
 * SessionRates::apply on a worker thread, while the GUI thread keeps a progress window up to date.
 * The error list is read only after the worker has been joined.
 */
#include "Gui/Tournaments/WindowDialogCurrencyPanel.h"

#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Tournaments/CurrencyManager.h"
#include "Tournaments/SessionRates.h"

#include <wx/evtloop.h>
#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// Shown under the boxes and again in the completion message. That message's "don't show again"
// choice is keyed by its full text, so rewording this string brings the message back for users who
// had turned it off.
const char* const WindowDialogCurrencyPanel::kWhereRatesCount =
    "A rate set here converts the session's hands in the showdown lines of the Graphs tab (\"Showdown/Non SD "
    "Winnings\"). The reports, their totals, these lists and the other lines of the graphs convert at the spot "
    "rates.";

WindowDialogCurrencyPanel::WindowDialogCurrencyPanel(wxWindow* parent, const wxString& game,
                                                     const wxString& database)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), m_database(database),
      m_game(game)
{
    CurrencyManager& currencies = CurrencyManager::m_inst;
    m_globalCurrency = currencies.getGlobalCurrency();
    m_symbol = currencies.getSymbol(m_globalCurrency);
    m_currencies = SessionRates::limitCurrencies(m_game);
    // One rate per currency, in the order of m_currencies: entry i converts currency i to the
    // global currency. btnChange sends both arrays side by side, so the order must stay the same.
    for (int i = 0; i < m_currencies.getSize(); ++i)
        m_rates.append(currencies.getRate(m_currencies.access(i), m_globalCurrency));

    // Radio and button clicks are command events, which travel up from a control to its parents,
    // so binding by id here works although the controls are created later and further down.
    Bind(wxEVT_RADIOBUTTON, &WindowDialogCurrencyPanel::radAuto, this, ID_AUTO);
    Bind(wxEVT_RADIOBUTTON, &WindowDialogCurrencyPanel::radFixed, this, ID_FIXED);
    Bind(wxEVT_BUTTON, &WindowDialogCurrencyPanel::btnChange, this, ID_SET_RATE);

    wxPanel* inner = initSessions();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(inner, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
}

wxPanel* WindowDialogCurrencyPanel::initSessions()
{
    auto* inner = new wxPanel(this, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* playersBox = new wxStaticBoxSizer(wxVERTICAL, inner, "Players");
    m_players = new PlayerListCtrl(playersBox->GetStaticBox(), wxID_ANY, m_game, m_database);
    playersBox->Add(m_players, 1, wxEXPAND);
    m_slots += m_players->m_sigChange.connect(this, &WindowDialogCurrencyPanel::plyChangeSess);

    auto* sessionsBox = new wxStaticBoxSizer(wxVERTICAL, inner, "Sessions");
    m_sessions = new QueryReportCtrl(sessionsBox->GetStaticBox(), wxID_ANY, "WindowDialogCurrencyPanel::Sessions",
                                     wxEmptyString);
    wxString err;
    m_sessions->setQuery(m_game + " Cash Session/Sessions", err);
    m_sessions->getReport()->allowRowHighlight(true);
    m_sessions->getReport()->allowMultiHighlight(true);
    m_sessions->allowReportConfig(false);
    m_sessions->allowReportExpand(false);
    m_sessions->widenToColumns();
    m_players->getList()->widenToColumns();
    sessionsBox->Add(m_sessions, 1, wxEXPAND);

    auto* rateBox = new wxStaticBoxSizer(wxVERTICAL, inner, "Rate");
    wxWindow* rateParent = rateBox->GetStaticBox();
    m_radAuto = new wxRadioButton(rateParent, ID_AUTO, "Automatic Rates", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    m_radFixed = new wxRadioButton(rateParent, ID_FIXED, "Fixed Rates");
    // Setting the value in code raises no event, so radAuto does not run; the rate boxes are
    // created disabled below to match.
    m_radAuto->SetValue(true);
    rateBox->Add(m_radAuto, 0, wxALL, 3);
    rateBox->Add(m_radFixed, 0, wxALL, 3);
    auto* grid = new wxFlexGridSizer(2, 3, 3);
    grid->AddGrowableCol(1);
    for (int i = 0; i < m_currencies.getSize(); ++i) {
        grid->Add(new wxStaticText(rateParent, wxID_ANY, m_currencies.access(i) + " to " + m_globalCurrency), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* box = new wxTextCtrl(rateParent, wxID_ANY, wxFormatMoney(m_rates.access(i), 4, false, m_symbol));
        box->Enable(false);
        grid->Add(box, 1, wxEXPAND);
        // Box i belongs to currency i; btnChange relies on this when it names the currency of a
        // bad entry.
        m_rateBoxes.append(box);
    }
    rateBox->Add(grid, 0, wxEXPAND | wxALL, 3);
    rateBox->AddStretchSpacer(1);
    rateBox->Add(new wxButton(rateParent, ID_SET_RATE, "Set Rate"), 0, wxALIGN_RIGHT | wxALL, 3);

    // The players and the rates keep the width they need; the sessions,
    // which need the most, take what the dialog has beyond that.
    row->Add(playersBox, 0, wxEXPAND | wxALL, 3);
    row->Add(sessionsBox, 1, wxEXPAND | wxALL, 3);
    row->Add(rateBox, 0, wxEXPAND | wxALL, 3);
    // Which figures the rates change, under the boxes.
    m_rateNote = new wxStaticText(inner, wxID_ANY, kWhereRatesCount);
    // The row must be filled before its minimum width is asked for. A row that needs 950 pixels
    // wraps the note at 950, one that needs 300 still gives 400. Unwrapped, the note's long line
    // would set the width of the whole page.
    m_rateNote->Wrap(std::max(row->CalcMin().GetWidth(), 400));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(m_rateNote, 0, wxEXPAND | wxALL, 3);
    inner->SetSizer(column);

    // Filled last, when m_sessions exists, because plyChangeSess uses the session list without a
    // null check.
    m_players->retrieve(m_database, true);
    return inner;
}

// The caller waits here until work has returned, so both functions may capture its locals by
// reference. Neither may throw: an exception that leaves the thread function, or that skips the
// join, ends the program through std::terminate. tick may be empty, and work that ends before the
// first check gets no tick at all.
void WindowDialogCurrencyPanel::runWhileRepainting(const std::function<void()>& work,
                                                   const std::function<void()>& tick)
{
    std::atomic<bool> done{false};
    std::thread worker([&]() {
        work();
        done = true;
    });
    while (!done) {
        if (tick)
            tick();
        // Paint and size events only: no input reaches the windows while
        // the work runs, so nothing can start a second run meanwhile.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
        // Keeps the loop from using a full core. Work of 50 ms gets about three rounds, near 0, 20
        // and 40 ms, if tick and the repaint are quick.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Needed although done is already true, since destroying a joinable std::thread terminates the
    // program. After the join the caller can read whatever work wrote.
    worker.join();
}

// Only locks the boxes: typed text stays in them for a return to Fixed Rates, and btnChange does
// not read it in automatic mode.
void WindowDialogCurrencyPanel::radAuto(wxCommandEvent&)
{
    for (int i = 0; i < m_rateBoxes.getSize(); ++i)
        m_rateBoxes.access(i)->Enable(false);
}

void WindowDialogCurrencyPanel::radFixed(wxCommandEvent&)
{
    for (int i = 0; i < m_rateBoxes.getSize(); ++i)
        m_rateBoxes.access(i)->Enable(true);
}

void WindowDialogCurrencyPanel::plyChangeSess(PlayerListCtrl* players)
{
    int playerId = 0, siteId = 0;
    wxString name, siteName;
    players->getPlayerInfo(playerId, siteId, name, siteName);
    Array<wxString> values;
    values.append(wxString::Format("%d", playerId));
    // Emptied first, so the former player's rows are gone before the new ones load.
    m_sessions->clear();
    wxString err;
    m_sessions->load(m_database, values, err);
}

void WindowDialogCurrencyPanel::btnChange(wxCommandEvent&)
{
    const Array<int> rows = m_sessions->getReport()->getActiveRows();
    if (rows.getSize() == 0) {
        wxMessageBoxVL3("Please select the session whose rate you wish to change.", "No Sessions Selected",
                        wxOK | wxICON_ERROR, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        return;
    }
    SessionRates::Request request;
    request.database = m_database;
    request.game = m_game;
    request.global = CurrencyManager::m_inst.getGlobalCurrency();
    request.automatic = m_radAuto->GetValue();
    if (!request.automatic) {
        // Every box is read before any is taken: a rate that is no number
        // is refused and the rates stay as they were.
        Array<double> typed;
        // typed grows in step with i, so access(i) has an element for the parser to write to. If
        // box 0 parses and box 1 does not, typed is dropped and m_rates still holds both old
        // rates.
        for (int i = 0; i < m_rateBoxes.getSize() && i < m_rates.getSize(); ++i) {
            double rate = m_rates.access(i);
            typed.append(rate);
            if (!SessionRates::parseFixedRate(m_rateBoxes.access(i)->GetValue(), typed.access(i))) {
                // The box shows HTML: the code and the typed text as written.
                wxMessageBoxVL3("The rate given for " + vlxMessageEscape(m_currencies.access(i)) + " (\"" +
                                    vlxMessageEscape(m_rateBoxes.access(i)->GetValue()) + "\") is not a number.",
                                "Invalid Rate", wxOK | wxICON_ERROR, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                                "&No");
                return;
            }
        }
        m_rates = typed;
    }
    request.currencies = m_currencies;
    request.rates = m_rates;

    // The rows are turned into session ids, read from column 0, before the worker starts, so the
    // worker needs no access to the grid.
    Array<int> ids;
    ReportCtrl* grid = m_sessions->getReport();
    for (int i = 0; i < rows.getSize(); ++i)
        ids.append(wxGetAsInt(grid->getDataIndex(rows.access(i), 0), 10, 0));

    Array<wxString> errors;
    {
        wxProgressDialog progress("Updating sessions...", "Updating sessions...", rows.getSize(), this,
                                  wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                                      wxPD_ESTIMATED_TIME);
        // Shared by both threads: apply reports its step and count here, and the tick passes back
        // the wish to abort. The inner scope closes the progress window before a message box
        // opens.
        SessionRates::Progress state;
        int shownStep = -1;
        const int last = rows.getSize();
        runWhileRepainting([&]() { errors = SessionRates::apply(request, ids, state); },
                           [&]() {
                               static const char* const texts[] = {"Retreiving Session Information",
                                                                   "Downloading Rate Information",
                                                                   "Updating sessions..."};
                               const int step = std::clamp(state.step.load(), 0, 2);
                               bool go = true;
                               // shownStep starts at -1, so the first tick already sets a text.
                               // Within a step the bar stops short of its maximum, because
                               // wxPD_AUTO_HIDE would hide the window there while the worker may
                               // still be busy: with 3 sessions it shows 2 at most.
                               if (step != shownStep) {
                                   shownStep = step;
                                   go = progress.Update(0, texts[step]);
                               } else if (state.done < last) {
                                   // Also lets the Abort button be pressed.
                                   go = progress.Update(state.done);
                               }
                               // Update returns false once the user has pressed the button. This
                               // only asks apply to stop; runWhileRepainting still waits until it
                               // returns.
                               if (!go)
                                   state.abort = true;
                           });
    }
    if (errors.getSize() == 0) {
        wxString err;
        m_sessions->reload(err);
        const wxString done = wxString("Exchange rates for the selected sessions have been updated.\n\n") +
                              kWhereRatesCount;
        // A "don't show again" given to the text as it was once misspelt
        // still holds: the choice is keyed by the text.
        const wxString misspelt = wxString("Exhange rates for the selected sessions have been updated.\n\n") +
                                  kWhereRatesCount;
        // Has to come before the box below, so that the choice already stands under the new text.
        if (ApplicationOptions::messageOptOut(misspelt))
            ApplicationOptions::messageOptOut(done, true);
        wxMessageBoxVL3(done,
                        "Rate Update Complete",
                        wxOK | wxICON_INFORMATION, this, true, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        return;
    }
    wxString text = "There were errors during the update:\n\n";
    for (int i = 0; i < errors.getSize(); ++i)
        text += vlxMessageEscape(errors.access(i)) + "\n";
    wxMessageBoxVL3(text, "Errors During Update", wxOK | wxICON_ERROR, this, false, wxOK, 0, "&OK", "&Cancel",
                    "&Yes", "&No");
}
