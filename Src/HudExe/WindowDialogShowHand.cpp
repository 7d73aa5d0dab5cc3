/*
 * Shows a table's hands one at a time and keeps the list, the formatter and the stored hands in
 * step. m_hands runs oldest first but the drop-down newest first, so entry e stands for hand count
 * - e - 1. Choosing an entry, stepping and ticking Auto Load end in showSelected, while addHistory
 * takes in new hands and either follows them or holds the one on show. The link shared with the
 * menu item has a lock that guards its viewer pointer and IPC id, and the window clears the
 * pointer when it closes.
 */
#include "HudExe/WindowDialogShowHand.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Replay/CtrlHandFormatter.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/TableItemServerMenu.h"
#include "HudExe/WindowPopup.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>

namespace {

// The value of the first attribute of that name, read as text: between
// name=" and the next quote; "" when missing.
wxString attribute(const wxString& xml, const wxString& name)
{
    return wxGetBetween(xml, name + "=\"", "\"");
}

// An attribute value as the text it stands for.
wxString attributeText(const wxString& value)
{
    wxString text = value;
    text.Replace("&lt;", "<");
    text.Replace("&gt;", ">");
    text.Replace("&quot;", "\"");
    text.Replace("&apos;", "'");
    // Replaced last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", whereas decoding
    // &amp; first would turn it into "<".
    text.Replace("&amp;", "&");
    return text;
}

} // namespace

// The drop-down and the slider have no fixed id, so the constructor binds their events instead.
wxBEGIN_EVENT_TABLE(WindowDialogShowHand, wxDialog)
    EVT_CLOSE(WindowDialogShowHand::winClose)
    EVT_BUTTON(WindowDialogShowHand::ID_MARK, WindowDialogShowHand::btnMarkForReview)
    EVT_BUTTON(WindowDialogShowHand::ID_PREV, WindowDialogShowHand::btnPrev)
    EVT_BUTTON(WindowDialogShowHand::ID_NEXT, WindowDialogShowHand::btnNext)
    EVT_CHECKBOX(WindowDialogShowHand::ID_AUTO, WindowDialogShowHand::chkAuto)
wxEND_EVENT_TABLE()

WindowDialogShowHand* WindowDialogShowHand::display(wxWindow* parent, const Array<wxString>& hands,
                                                    TableItemServerMenu* item)
{
    // The window is modeless and frees itself through Destroy in winClose, so the caller must not
    // delete the returned pointer.
    auto* viewer = new WindowDialogShowHand(parent, hands, item);
    viewer->Show();
    return viewer;
}

WindowDialogShowHand::WindowDialogShowHand(wxWindow* parent, const Array<wxString>& hands, TableItemServerMenu* item)
    : wxDialog(parent, wxID_ANY, "Hand", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_hands(hands.copy()), m_link(item ? item->viewerLink() : nullptr)
{
    m_history = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxCB_READONLY | wxCB_DROPDOWN);
    const wxString icons = Options::getDirectory() + "/Data/Images/Icons/";
    const wxBitmap prevBitmap = BitmapManager::inst()->getBitmap(icons + "direction_prev.png");
    const wxBitmap nextBitmap = BitmapManager::inst()->getBitmap(icons + "direction_next.png");
    auto* prev = new wxBitmapButton(this, ID_PREV, prevBitmap);
    prev->SetToolTip("Previous Hand");
    auto* next = new wxBitmapButton(this, ID_NEXT, nextBitmap);
    next->SetToolTip("Next Hand");
    // A fixed size just around the picture, but never below what the
    // toolkit's button needs around it (GTK's padding would hide the arrow).
    wxSize buttonSize(prevBitmap.IsOk() ? prevBitmap.GetWidth() + 2 : 18,
                      prevBitmap.IsOk() ? prevBitmap.GetHeight() + 2 : 18);
    buttonSize.IncTo(prev->GetBestSize());
    for (wxBitmapButton* button : {prev, next}) {
        button->SetMinSize(buttonSize);
        button->SetMaxSize(buttonSize);
    }
    m_mark = new wxButton(this, ID_MARK, "Mark for Review");
    m_formatter = new CtrlHandFormatter(this, wxID_ANY, true);
    m_autoLoad = new wxCheckBox(this, ID_AUTO, "Auto Load");
    m_autoLoad->SetValue(true);
    m_autoLoad->SetToolTip("Automatically change to the latest hand");
    // The value serves directly as the window's alpha: 255 is opaque, and the lower bound of 75
    // keeps the window from fading out of sight.
    m_slider = new wxSlider(this, wxID_ANY, 255, 75, 255, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);

    const int count = m_hands.getSize();
    if (count > 0) {
        // The last stored hand is the newest and matches entry 0, selected below. SetSelection
        // sends no event, so the formatter has to be filled here.
        m_formatter->setHandHistoryInfo(m_hands.access(count - 1));
        SetTitle("Hands for " + attributeText(attribute(m_hands.access(0), "TableName")));
        for (int i = 0; i < count; ++i)
            cmbAddHistory(m_hands.access(i));
        m_history->SetSelection(0);
    }

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_history, 1, wxEXPAND | wxALL, 3);
    top->Add(prev, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(next, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(m_mark, 0, wxEXPAND | wxALL, 3);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_autoLoad, 1, wxEXPAND | wxALL, 3);
    bottom->Add(m_slider, 1, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 3);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND);
    sizer->Add(m_formatter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    SetSizerAndFit(sizer);

    m_history->Bind(wxEVT_COMBOBOX, &WindowDialogShowHand::cmbHistory, this);
    for (auto type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                      wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                      wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        m_slider->Bind(type, &WindowDialogShowHand::sliTranslucency, this);

    // Comes after the sizer's fit because setParentSize keeps the width the window has by then.
    if (parent)
        setParentSize(parent->GetRect());
    SetTransparent(255);
    m_formatter->SetFocus();
}

WindowDialogShowHand::~WindowDialogShowHand()
{
    // The link may already name another viewer, so it is cleared only while it still names this
    // one.
    if (m_link) {
        std::lock_guard<std::mutex> lock(m_link->lock);
        if (m_link->viewer == this)
            m_link->viewer = nullptr;
    }
}

wxString WindowDialogShowHand::entryText(const wxString& handXml)
{
    const wxString winner = wxGetBetweenReverse(handXml, "<Winner ", "/>");
    const wxString player = attributeText(attribute(winner, "player"));
    const wxString amount = attribute(winner, "amount");
    if (player.empty() || amount.empty())
        return "[" + attribute(handXml, "HandNo") + "]";
    // The currency sign leads a cash table's limit; tournament chips and a
    // limit without a sign get none.
    wxString currency;
    const wxString limit = attributeText(attribute(handXml, "Limit"));
    // A limit of "$1/$2" gives the sign "$"; "0.50/1" and ".50/1" start with a digit or a point
    // and give none.
    if (attribute(handXml, "TableType") == "Cash" && !limit.empty() && !wxIsdigit(limit[0]) && limit[0] != '.')
        currency = limit.Left(1);
    wxString money = wxFormatMoney(wxGetAsDouble(amount, 0), 2, true, currency);
    // Whole amounts lose their decimals: "$1,234.00" becomes "$1,234", while "$12.50" stays.
    money.Replace(".00", "");
    return money + " " + player;
}

void WindowDialogShowHand::cmbAddHistory(const wxString& handXml)
{
    m_history->Insert(entryText(handXml), 0);
}

void WindowDialogShowHand::select(int entry)
{
    m_history->SetSelection(entry);
}

void WindowDialogShowHand::showSelected()
{
    const int count = m_hands.getSize();
    const int selection = m_history->GetSelection();
    // With 5 hands, entry 0 is hand 4 and entry 4 is hand 0. Without a selection (-1) nothing is
    // shown.
    const int index = count - selection - 1;
    if (selection < 0 || index < 0 || index >= count)
        return;
    m_formatter->setHandHistoryInfo(m_hands.access(index));
    m_mark->Enable();
    // Choosing a hand stops the following of new ones.
    m_autoLoad->SetValue(false);
}

void WindowDialogShowHand::cmbHistory(wxCommandEvent&)
{
    showSelected();
}

void WindowDialogShowHand::chkAuto(wxCommandEvent&)
{
    if (!m_autoLoad->GetValue())
        return;
    select(0);
    showSelected();
    // showSelected has just unticked the box, so the user's tick is put back. SetValue sends no
    // event, so this handler is not entered again.
    m_autoLoad->SetValue(true);
}

void WindowDialogShowHand::btnNext(wxCommandEvent&)
{
    const int selection = m_history->GetSelection();
    // Newer hands have lower entries, so entry 0 has no next hand; btnPrev goes the other way, up
    // to count - 1.
    if (selection > 0) {
        select(selection - 1);
        showSelected();
    }
}

void WindowDialogShowHand::btnPrev(wxCommandEvent&)
{
    const int selection = m_history->GetSelection();
    if (selection >= 0 && selection < m_hands.getSize() - 1) {
        select(selection + 1);
        showSelected();
    }
}

void WindowDialogShowHand::addHistory(const wxString& handXml)
{
    // Read before the insertion, which pushes the existing entries down.
    const int selection = m_history->GetSelection();
    m_hands.append(handXml);
    cmbAddHistory(handXml);
    // showSelected is not used here because it would untick the box. When not following, the hand
    // on show stays: entry 2 of 5 is hand 2, and so is entry 3 of 6.
    if (m_autoLoad->GetValue()) {
        m_formatter->setHandHistoryInfo(handXml);
        select(0);
        m_mark->Enable();
    } else if (selection >= 0) {
        // The entry on show moved down by one.
        select(selection + 1);
    }
}

void WindowDialogShowHand::btnMarkForReview(wxCommandEvent&)
{
    const int count = m_hands.getSize();
    const int selection = m_history->GetSelection();
    if (selection < 0 || selection >= count)
        return;
    const wxString handNo = attribute(m_hands.access(count - selection - 1), "HandNo");
    int ipcId = -1;
    if (m_link) {
        // The id is copied out so that the lock is not held while the command is sent. Without a
        // link it stays -1.
        std::lock_guard<std::mutex> lock(m_link->lock);
        ipcId = m_link->ipcId;
    }
    if (HudWindowMain* main = HudWindowMain::get())
        main->sendIpcCommand(ipcId, "WindowUpdater", "markHand\t" + handNo);
    // Disabled until a hand is next shown, so repeated clicks do not send the command again.
    m_mark->Disable();
}

void WindowDialogShowHand::sliTranslucency(wxScrollEvent&)
{
    SetTransparent(static_cast<wxByte>(m_slider->GetValue()));
}

void WindowDialogShowHand::setParentSize(const wxRect& table)
{
    const wxSize size(GetSize().x, table.height);
    SetSize(size);
    const wxPoint right(table.x + table.width, table.y);
    wxPoint fitted = right;
    prv_adjustPosition(fitted, size);
    // prv_adjustPosition leaves the point alone when the window fits there, so an unchanged point
    // means there is room on the right.
    if (fitted == right) {
        Move(right);
        return;
    }
    const wxPoint left(table.x - size.x, table.y);
    wxPoint fittedLeft = left;
    prv_adjustPosition(fittedLeft, size);
    // The left side is taken if fitting left at least one coordinate alone. On a 1920x1080
    // display, a table of 1700x900 at (100,50) and a viewer 400 wide give right (1800,50), fitted
    // to (1520,50), and left (-300,50), which is on no display and gets centred to (760,90). Both
    // coordinates changed, so the viewer goes to (1520,50), over the table.
    if (fittedLeft.x == left.x || fittedLeft.y == left.y) {
        Move(fittedLeft);
        return;
    }
    Move(fitted);
}

void WindowDialogShowHand::winClose(wxCloseEvent&)
{
    // Destroy deletes a top-level window later, not at once, so the members are still valid below.
    // The link is cleared already here so that it stops naming a window on its way out.
    Destroy();
    if (m_link) {
        std::lock_guard<std::mutex> lock(m_link->lock);
        if (m_link->viewer == this)
            m_link->viewer = nullptr;
    }
}
