/*
 * Builds a modal dialog with two pages of the same panel class, one per game, both working on the
 * same database. open covers the dialog's whole life: create, run, destroy. The number 16 ties the
 * Close button, the Esc key and the event table to btnClose, so it must be the same in all these
 * places.
 */
#include "Gui/Tournaments/WindowDialogLimitAdjust.h"

#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Tournaments/WindowDialogLimitAdjustPanel.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(WindowDialogLimitAdjust, WindowDialog)
    EVT_BUTTON(16, WindowDialogLimitAdjust::btnClose)
wxEND_EVENT_TABLE()

void WindowDialogLimitAdjust::open(wxWindow* parent, const wxString& database)
{
    auto* dialog = new WindowDialogLimitAdjust(parent, database);
    dialog->ShowModal();
    dialog->Destroy();
}

WindowDialogLimitAdjust::WindowDialogLimitAdjust(wxWindow* parent, const wxString& database)
    : WindowDialog(getTopLevelParent(parent), "Adjust Limits - Database: " + database, true, true, false, true, false,
                   false)
{
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NO_NAV_BUTTONS | wxFNB_NODRAG,
                                    "wxFlatNotebook");
    m_holdemPanel = new WindowDialogLimitAdjustPanel(m_notebook, "Holdem", database);
    m_omahaPanel = new WindowDialogLimitAdjustPanel(m_notebook, "Omaha", database);
    m_notebook->AddPage(m_holdemPanel, "Holdem", true);
    m_notebook->AddPage(m_omahaPanel, "Omaha", false);
    const wxSize a = m_holdemPanel->GetBestSize();
    const wxSize b = m_omahaPanel->GetBestSize();
    // Both pages get the larger width and the larger height, so the dialog fits either: 900x500
    // and 880x530 give 900x530. This has to precede SetSizerAndFit, which measures the notebook.
    const wxSize least(std::max(a.x, b.x), std::max(a.y, b.y));
    m_holdemPanel->SetMinSize(least);
    m_omahaPanel->SetMinSize(least);

    auto* close = new wxButton(this, 16, "&Close");
    SetEscapeId(16);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(close, 1, wxEXPAND | wxALL, 3);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}

WindowDialogLimitAdjust::~WindowDialogLimitAdjust() = default;

void WindowDialogLimitAdjust::btnClose(wxCommandEvent&)
{
    // EndModal is valid only while the dialog is shown modally, hence the check. Its 16 becomes
    // the result of ShowModal, which open does not use.
    if (IsModal())
        EndModal(16);
    Close();
}
