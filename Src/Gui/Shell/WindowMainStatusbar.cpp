/*
 * Keeps a row of flat buttons, one for each parked dialog, followed by a button with the cache
 * status. Dialogs and buttons live in two parallel vectors, where the same index means the same
 * dialog, so both must change together. Attaching and detaching freeze the window, change the
 * vectors and end in layoutButtons(), which places everything and thaws. A click on a dialog's
 * button brings the dialog back and drops its button.
 */
#include "Gui/Shell/WindowMainStatusbar.h"

#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

wxIMPLEMENT_CLASS(WindowMainStatusbar, wxWindow);

WindowMainStatusbar::WindowMainStatusbar(wxWindow* parent, WindowMain* main)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel"), m_main(main)
{
    // wxAutoBufferedPaintDC in OnPaint() needs this style; it also means OnPaint() has to fill the
    // whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // As tall as a button of the toolkit, and a little more.
    wxButton* probe = new wxButton(this, wxID_ANY, " ");
    const int height = probe->GetSize().GetHeight();
    probe->Destroy();
    // How much wider than its text a button fitted to it is.
    probe = new wxButton(this, wxID_ANY, " ", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The probe's label is one blank, so subtracting that blank's width leaves just the margins;
    // never negative.
    m_labelPadding = std::max(0, probe->GetBestSize().GetWidth() - probe->GetTextExtent(" ").GetWidth());
    probe->Destroy();
    SetMinSize(wxSize(-1, height + 4));

    m_btnCacheStatus = new wxButton(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    m_btnCacheStatus->Hide();

    Bind(wxEVT_PAINT, &WindowMainStatusbar::onPaint, this);
    // Command events travel up from child to parent, so this one binding serves the status button
    // and buttons created later.
    Bind(wxEVT_BUTTON, &WindowMainStatusbar::onButton, this);
}

WindowMainStatusbar::~WindowMainStatusbar() = default;

void WindowMainStatusbar::setCacheStatus(const wxString& text)
{
    m_btnCacheStatus->SetLabel(text);
    // The toolkit's size for a borderless button leaves its text a little
    // less room than a framed one (a long status lost its last pixels): the
    // button is at least as wide as its text with a framed button's margins.
    wxSize size = m_btnCacheStatus->GetBestSize();
    // The height passed in is the one size already has, so only the width can grow.
    size.IncTo(wxSize(m_btnCacheStatus->GetTextExtent(text).GetWidth() + m_labelPadding, size.GetHeight()));
    m_btnCacheStatus->SetSize(size);
    m_btnCacheStatus->Show(!text.empty());
}

void WindowMainStatusbar::layoutButtons()
{
    // The caller must have called Freeze(), which the Thaw() below balances. Example: three
    // dialogs in a width of 600 give min(200, 160) = 160, so buttons start at 0, 160 and 320 and
    // the status at 480. With no dialogs the division is skipped and the status moves to 0.
    const int count = static_cast<int>(m_dialogs.size());
    int width = 0;
    if (count > 0)
        width = std::min(GetSize().GetWidth() / count, MaxButtonWidth);
    for (int i = 0; i < count; ++i) {
        wxButton* button = m_buttons[i];
        button->SetSize(i * width, 0, width, button->GetSize().GetHeight());
    }
    m_btnCacheStatus->Move(count * width, 0);
    Thaw();
    Refresh();
}

void WindowMainStatusbar::attachDialog(WindowDialog* dialog)
{
    m_dialogs.push_back(dialog);
    Freeze();
    m_buttons.push_back(new wxButton(this, wxID_ANY, " " + dialog->GetTitle(), wxDefaultPosition, wxDefaultSize,
                                     wxNO_BORDER | wxBU_LEFT, wxDefaultValidator, "button"));
    layoutButtons();
}

void WindowMainStatusbar::detachDialog(WindowDialog* dialog)
{
    Freeze();
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), dialog);
    // An unknown dialog changes nothing, but the layout below still has to run to undo the
    // Freeze().
    if (it != m_dialogs.end()) {
        const size_t index = it - m_dialogs.begin();
        m_dialogs.erase(it);
        m_buttons[index]->Destroy();
        m_buttons.erase(m_buttons.begin() + index);
    }
    layoutButtons();
}

void WindowMainStatusbar::OnButton(wxCommandEvent& event)
{
    wxObject* sender = event.GetEventObject();
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == sender) {
            // Copied out first, because detachDialog() erases this entry from both vectors; for
            // the same reason the loop must not go on afterwards.
            WindowDialog* dialog = m_dialogs[i];
            dialog->Restore();
            dialog->Show(true);
            detachDialog(dialog);
            return;
        }
    if (sender == m_btnCacheStatus)
        ShellServices::inst()->windowDialogDatabaseHouseKeep(GetParent());
}

void WindowMainStatusbar::OnPaint(wxPaintEvent& event)
{
    wxWindow* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window)
        window = this;
    wxAutoBufferedPaintDC dc(window);
    if (m_main)
        dc.SetFont(m_main->GetFont());
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The pen draws the rectangle's outline, so it takes the same colour as the fill and no border
    // shows.
    dc.SetPen(wxPen(face, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(face, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, GetSize().GetWidth(), GetSize().GetHeight());
    dc.SetPen(wxNullPen);
}
