// One "Session Adjust" page of the currency dialog, for "Holdem" or "Omaha":
// the user picks a player, highlights some of the player's cash sessions and
// sets their exchange rate to the display currency, either each session's
// day rate fetched from the update service ("Automatic Rates") or a rate
// typed per currency ("Fixed Rates"). The rates are fetched and written on a
// worker while the progress window repaints.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>

#include <functional>

class PlayerListCtrl;
class QueryReportCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class WindowDialogCurrencyPanel : public wxPanel
{
public:
    enum
    {
        ID_AUTO = 6001,
        ID_FIXED = 6002,
        ID_SET_RATE = 6003
    };

    // Which figures a session's rate converts, as the page and its last box
    // say.
    static const char* const kWhereRatesCount;

    WindowDialogCurrencyPanel(wxWindow* parent, const wxString& game, const wxString& database);

    // Runs work on a worker thread and, until it ends, calls tick every few
    // milliseconds on the calling (GUI) thread and lets windows repaint.
    static void runWhileRepainting(const std::function<void()>& work, const std::function<void()>& tick);

    void radAuto(wxCommandEvent& event);
    void radFixed(wxCommandEvent& event);
    void btnChange(wxCommandEvent& event);
    void plyChangeSess(PlayerListCtrl* players);

    const wxString& getGame() const { return m_game; }
    const Array<wxString>& getCurrencies() const { return m_currencies; }
    const Array<wxTextCtrl*>& getRateBoxes() const { return m_rateBoxes; }
    PlayerListCtrl* getPlayers() const { return m_players; }
    QueryReportCtrl* getSessions() const { return m_sessions; }
    wxRadioButton* getAutoButton() const { return m_radAuto; }
    wxRadioButton* getFixedButton() const { return m_radFixed; }
    wxStaticText* getRateNote() const { return m_rateNote; }

private:
    wxPanel* initSessions();

    wxString m_database;
    wxString m_game;
    wxString m_globalCurrency;
    wxString m_symbol;
    Array<wxString> m_currencies;
    Array<double> m_rates;
    PlayerListCtrl* m_players = nullptr;
    QueryReportCtrl* m_sessions = nullptr;
    wxRadioButton* m_radAuto = nullptr;
    wxRadioButton* m_radFixed = nullptr;
    Array<wxTextCtrl*> m_rateBoxes;
    wxStaticText* m_rateNote = nullptr;
    SlotContainer m_slots;
};
