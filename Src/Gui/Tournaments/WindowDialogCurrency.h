// The currency dialog (Configure > Currency): the display currency, the day
// of the stored spot rates with a refresh, and the session-rate pages for
// "Holdem" and "Omaha" of one database. A change of the display currency is
// applied at once (its rates are fetched on a worker while a busy window
// shows) and both pages are built again for it. Modal, GUI thread.
#pragma once

#include "Gui/Shell/WindowBase.h"

class WindowDialogCurrencyPanel;
class wxButton;
class wxComboBox;
class wxFlatNotebook;
class wxTextCtrl;

class WindowDialogCurrency : public WindowDialog
{
public:
    enum
    {
        ID_CURRENCY = 5999,
        ID_REFRESH = 6000
    };

    static void open(wxWindow* parent, const wxString& database);

    WindowDialogCurrency(wxWindow* parent, const wxString& database);

    virtual void btnOkay(wxCommandEvent& event);
    void btnClose(wxCommandEvent& event);
    void changeCurrency(wxCommandEvent& event);
    void refreshRates(wxCommandEvent& event);

    // The spot-rate day as the dialog shows it: empty for an invalid date.
    static wxString spotDateText(const wxDateTime& date);

    wxComboBox* getCurrencyBox() const { return m_currency; }
    wxTextCtrl* getSpotDateBox() const { return m_spotDate; }
    wxFlatNotebook* getNotebook() const { return m_notebook; }
    WindowDialogCurrencyPanel* getHoldemPanel() const { return m_pnlHoldem; }
    WindowDialogCurrencyPanel* getOmahaPanel() const { return m_pnlOmaha; }

private:
    void addPages();

    wxComboBox* m_currency = nullptr;
    wxButton* m_btnRefresh = nullptr;
    wxTextCtrl* m_spotDate = nullptr;
    wxFlatNotebook* m_notebook = nullptr;
    WindowDialogCurrencyPanel* m_pnlHoldem = nullptr;
    WindowDialogCurrencyPanel* m_pnlOmaha = nullptr;
    wxString m_database;
    wxString m_globalCurrency;
};
