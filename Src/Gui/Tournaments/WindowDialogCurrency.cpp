/*
 * Edits the global currency held by CurrencyManager::m_inst and hosts one session-rate page per
 * game. A new choice goes to the manager first, then the rates are reloaded, then both pages are
 * thrown away and built again; this order matters because the pages are made for the currency in
 * force. m_globalCurrency is the dialog's own copy, used to tell a real change from picking the
 * same entry again. Reloads run through WindowDialogCurrencyPanel::runWhileRepainting.
 */
#include "Gui/Tournaments/WindowDialogCurrency.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Tournaments/WindowDialogCurrencyPanel.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <memory>

// The dialog is owned here and must outlive ShowModal, since its m_globalCurrency is read
// afterwards. changeCurrency has already passed a choice to the manager, so the block after
// wxID_OK has work only if the two values differ by then.
void WindowDialogCurrency::open(wxWindow* parent, const wxString& database)
{
    std::unique_ptr<WindowDialogCurrency> dialog = std::make_unique<WindowDialogCurrency>(parent, database);
    const int result = dialog->ShowModal();
    if (result == wxID_OK && dialog->m_globalCurrency != CurrencyManager::m_inst.getGlobalCurrency()) {
        CurrencyManager::m_inst.setGlobalCurrency(dialog->m_globalCurrency);
        wxBusyCursor busy;
        WindowDialogCurrencyPanel::runWhileRepainting([]() { CurrencyManager::m_inst.reload(); }, nullptr);
    }
}

// The validity test comes first because wxDateTime must not format an invalid date. The day is
// that of the local time zone: March 5, 2024 gives "03/05/2024".
wxString WindowDialogCurrency::spotDateText(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%m/%d/%Y", wxDateTime::Local) : wxString();
}

WindowDialogCurrency::WindowDialogCurrency(wxWindow* parent, const wxString& database)
    : WindowDialog(parent, "Currency - Database: " + database, true, true, false, true, false, false),
      m_database(database), m_globalCurrency(CurrencyManager::m_inst.getGlobalCurrency())
{
    CurrencyManager& currencies = CurrencyManager::m_inst;

    auto* settings = new wxStaticBoxSizer(wxHORIZONTAL, this, "Currency Settings");
    settings->AddStretchSpacer(1);
    settings->Add(new wxStaticText(settings->GetStaticBox(), wxID_ANY, "Global Currency"), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    // Read-only, so that only a currency from the manager's list can be chosen and changeCurrency
    // needs no check of its own.
    m_currency = new wxComboBox(settings->GetStaticBox(), ID_CURRENCY, m_globalCurrency, wxDefaultPosition,
                                wxDefaultSize, currencies.getCurrencyList(), wxCB_READONLY);
    m_currency->SetValue(m_globalCurrency);
    settings->Add(m_currency, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    settings->AddStretchSpacer(1);

    auto* info = new wxStaticBoxSizer(wxHORIZONTAL, this, "Rate Information");
    info->AddStretchSpacer(1);
    info->Add(new wxStaticText(info->GetStaticBox(), wxID_ANY, "Spot Rates From"), 0,
              wxALL | wxALIGN_CENTER_VERTICAL, 3);
    m_spotDate = new wxTextCtrl(info->GetStaticBox(), wxID_ANY, spotDateText(currencies.getSpotRateDate()),
                                wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    info->Add(m_spotDate, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    m_btnRefresh = new wxButton(info->GetStaticBox(), ID_REFRESH, "&Refresh");
    info->Add(m_btnRefresh, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    info->AddStretchSpacer(1);

    auto* adjust = new wxStaticBoxSizer(wxHORIZONTAL, this, "Session Adjust");
    // The pages can be neither closed nor dragged by the user. That keeps m_pnlHoldem and
    // m_pnlOmaha valid until changeCurrency replaces them.
    m_notebook = new wxFlatNotebook(adjust->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NO_NAV_BUTTONS | wxFNB_NODRAG,
                                    "Flat Notebook");
    adjust->Add(m_notebook, 1, wxEXPAND | wxALL, 1);
    // The pages must exist before SetSizerAndFit below, or their minimum sizes would not count in
    // the size of the dialog.
    addPages();

    auto* close = new wxButton(this, wxID_CANCEL, "&Close");
    auto* closeRow = new wxBoxSizer(wxHORIZONTAL);
    closeRow->Add(close, 1, wxEXPAND | wxALL, 3);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(settings, 0, wxALL, 5);
    top->Add(info, 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0);
    sizer->Add(adjust, 1, wxEXPAND | wxALL, 5);
    sizer->Add(closeRow, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 7);

    Bind(wxEVT_BUTTON, &WindowDialogCurrency::btnOkay, this, wxID_OK);
    Bind(wxEVT_BUTTON, &WindowDialogCurrency::btnClose, this, wxID_CANCEL);
    Bind(wxEVT_COMBOBOX, &WindowDialogCurrency::changeCurrency, this, ID_CURRENCY);
    Bind(wxEVT_BUTTON, &WindowDialogCurrency::refreshRates, this, ID_REFRESH);

    // At least 800 x 500, and never smaller than what the pages need.
    SetSizerAndFit(sizer);
    // IncTo raises each dimension on its own: a fitted size of 720 x 560 becomes 800 x 560.
    wxSize size = GetSize();
    size.IncTo(wxSize(800, 500));
    SetSize(size);
    Centre(wxBOTH);
    // Escape acts as the "&Close" button and so ends in btnClose.
    SetEscapeId(wxID_CANCEL);
}

// Used by the constructor and again by changeCurrency, each time on a notebook without pages. The
// "Holdem" page is the one selected, also after a change of currency.
void WindowDialogCurrency::addPages()
{
    m_pnlHoldem = new WindowDialogCurrencyPanel(m_notebook, "Holdem", m_database);
    m_pnlOmaha = new WindowDialogCurrencyPanel(m_notebook, "Omaha", m_database);
    const wxSize a = m_pnlHoldem->GetMinSize();
    const wxSize b = m_pnlOmaha->GetMinSize();
    // The larger width and the larger height, taken separately: 600 x 300 and 500 x 400 give 600 x
    // 400 for both pages, so neither is cut off when its tab is chosen.
    const wxSize both(std::max(a.x, b.x), std::max(a.y, b.y));
    m_pnlHoldem->SetMinSize(both);
    m_pnlOmaha->SetMinSize(both);
    m_notebook->AddPage(m_pnlHoldem, "Holdem", true);
    m_notebook->AddPage(m_pnlOmaha, "Omaha", false);
}

void WindowDialogCurrency::btnOkay(wxCommandEvent&)
{
    EndModal(wxID_OK);
}

// wxID_CANCEL does not undo anything: a currency chosen before closing stays set.
void WindowDialogCurrency::btnClose(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void WindowDialogCurrency::changeCurrency(wxCommandEvent&)
{
    const wxString chosen = m_currency->GetValue();
    // Picking the current entry again must not cost a reload and a rebuild of the pages.
    if (chosen == m_globalCurrency)
        return;
    // The notice stays up until this method returns, so it covers the rebuild of the pages too.
    wxBusyInfo notice("Please wait while we download the latest currency information ...", this);
    m_globalCurrency = chosen;
    // Must precede the reload, which is given no currency and has to find the new one in the
    // manager.
    CurrencyManager::m_inst.setGlobalCurrency(chosen);
    WindowDialogCurrencyPanel::runWhileRepainting([]() { CurrencyManager::m_inst.reload(); }, nullptr);

    // Holds back painting until the method returns, so the emptied notebook is not seen.
    wxWindowUpdateLocker frozen(this);
    // This destroys the panels, so the pointers are cleared at once and set again by addPages.
    m_notebook->DeleteAllPages();
    m_pnlHoldem = nullptr;
    m_pnlOmaha = nullptr;
    addPages();
    // The window keeps its size, so the new pages have to be laid out explicitly.
    Layout();
}

void WindowDialogCurrency::refreshRates(wxCommandEvent&)
{
    // Without a rate service the refresh could fetch nothing: say so, rather
    // than a click that seems to do nothing.
    if (GeneralOptions::updateServiceAddress().empty()) {
        wxMessageBoxVL3("No currency rate service is configured, so the rates cannot be refreshed.\n\nThe stored "
                        "rates are kept.",
                        "No Rate Service", wxOK | wxICON_INFORMATION, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                        "&No");
        // Leaves before the button is disabled and before any reload is started.
        return;
    }
    wxBusyCursor busy;
    // Disabled while the reload runs, so that a further click cannot start a second one.
    m_btnRefresh->Enable(false);
    WindowDialogCurrencyPanel::runWhileRepainting([]() { CurrencyManager::m_inst.reload(); }, nullptr);
    m_btnRefresh->Enable(true);
}
