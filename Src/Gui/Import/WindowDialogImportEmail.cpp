/*
 * Provides two dialogs for importing hands by email: one edits and tries the POP3 account, the
 * other lists the mailbox's messages for marking. The list is filled by a chain of one-shot timer
 * ticks: refresh() resets the state and starts the first, and each tmrUpdate reads one message and
 * starts the next until the count is reached. The import itself is left to the caller, who reads
 * getMessages() and removeMessages() after the dialog has ended.
 */
#include "Gui/Import/WindowDialogImportEmail.h"

#include "Foundation/DateUtil.h"
#include "Foundation/MessageBox.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Import/ImportOptions.h"
#include "Import/MailBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <set>

namespace {

// The two dialogs reuse the same numbers: 6000 is Save in one and Import Selected in the other.
// That works because each dialog binds its own handlers; ids within one dialog must differ.
enum
{
    ID_SAVE = 6000,
    ID_TEST = 6001,
    ID_IMPORT_SELECTED = 6000,
    ID_MARK_ALL = 6001,
    ID_UNMARK_ALL = 6002
};

// The pause between two messages, in which the window can repaint and react to Cancel. It adds up:
// 200 messages wait at least 200 * 50 ms, or 10 seconds, besides the reading itself.
const int kTickMs = 50;

void showBox(const wxString& message, const wxString& caption, int icon)
{
    wxMessageBoxVL3(message, caption, wxOK | icon, nullptr, false, 0, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// A port text read as a decimal number; 0 when it is none.
int portOf(const wxString& text)
{
    // ToLong succeeds only if the whole text is a number, so "110" gives 110, while an empty text
    // or "110x" gives 0.
    long value = 0;
    return text.ToLong(&value, 10) ? static_cast<int>(value) : 0;
}

} // namespace

// Divides by 1024 per step: 1023 reads "1023 B", 1536 reads "1.5 kB" and 1048576 reads "1.0 MB".
// Zero or less stands for a size that is not known.
wxString WindowDialogImportEmail::sizeText(wxLongLong bytes)
{
    if (bytes <= 0)
        return "Not available";
    if (bytes < 1024)
        return wxString::Format("%s B", bytes.ToString());
    const char* const units[] = {"kB", "MB", "GB", "TB"};
    double value = bytes.ToDouble() / 1024;
    int unit = 0;
    // The limit of 3 keeps the index inside the four units, so sizes beyond that stay in TB
    // however large the number grows.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return wxString::Format("%.*f %s", 1, value, units[unit]);
}

// ---------------------------------------------------------------------------
// Account settings
// ---------------------------------------------------------------------------

WindowDialogImportEmailSettings::WindowDialogImportEmailSettings(wxWindow* parent)
    : WindowDialog(parent, "Configure POP3 Email Server", false, true, false, true, false, false)
{
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "POP3 Email Server Information");
    // Four columns hold two pairs of label and field, and only the field columns grow. Cells fill
    // row by row in the order of the calls below: server and user, port and password, then the
    // check boxes.
    wxFlexGridSizer* grid = new wxFlexGridSizer(4, 2, 2);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    // Controls laid out by a static box sizer are made children of the box itself, not of the
    // dialog.
    wxWindow* parentOfFields = box->GetStaticBox();
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(parentOfFields, wxID_ANY, text), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL,
                  3);
    };
    auto field = [&](long style) {
        wxTextCtrl* text = new wxTextCtrl(parentOfFields, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                          style);
        grid->Add(text, 1, wxEXPAND | wxALL, 3);
        return text;
    };
    label("Server:");
    m_server = field(0);
    label("User:");
    m_user = field(0);
    label("Port:");
    m_port = field(0);
    label("Password:");
    m_password = field(wxTE_PASSWORD);
    // An empty cell in the label column, so that the check box lines up under the fields.
    grid->Add(5, 5);
    m_ssl = new wxCheckBox(parentOfFields, wxID_ANY, "&Use SSL");
    grid->Add(m_ssl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    grid->Add(5, 5);
    m_protocolLog = new wxCheckBox(parentOfFields, wxID_ANY, "&Detailed protocol log");
    m_protocolLog->SetToolTip("With logging on, every line the mailbox sends (the messages themselves) is logged");
    grid->Add(m_protocolLog, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    box->Add(grid, 1, wxEXPAND);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_TEST, "&Test"), 0, wxALL, 5);
    buttons->AddStretchSpacer();
    wxButton* save = new wxButton(this, ID_SAVE, "&Save");
    save->SetDefault();
    buttons->Add(save, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 5);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 1, wxEXPAND | wxALL, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    Centre();

    m_server->SetValue(ImportOptions::emailPopServer());
    m_port->SetValue(wxString::Format("%d", ImportOptions::emailPopPort()));
    m_user->SetValue(ImportOptions::emailPopUser());
    m_password->SetValue(ImportOptions::emailPopPassword());
    // SetValue on a check box sends no event, so loading the stored choice does not run chkSsl,
    // which would overwrite the stored port just shown.
    m_ssl->SetValue(ImportOptions::emailPopUseSSL());
    m_protocolLog->SetValue(ImportOptions::emailPopProtocolLog());

    Bind(wxEVT_BUTTON, &WindowDialogImportEmailSettings::btnSave, this, ID_SAVE);
    Bind(wxEVT_BUTTON, &WindowDialogImportEmailSettings::btnTest, this, ID_TEST);
    m_ssl->Bind(wxEVT_CHECKBOX, &WindowDialogImportEmailSettings::chkSsl, this);
}

int WindowDialogImportEmailSettings::port() const
{
    return portOf(m_port->GetValue());
}

// 995 is the standard port for POP3 over SSL and 110 the one for plain POP3. Each click replaces
// whatever port was typed, so a special port has to be entered after the box is set.
void WindowDialogImportEmailSettings::chkSsl(wxCommandEvent&)
{
    m_port->SetValue(m_ssl->GetValue() ? "995" : "110");
}

// Stores the fields as they stand without trying a connection. Until this runs the options are
// unchanged, so Cancel drops all edits.
void WindowDialogImportEmailSettings::btnSave(wxCommandEvent&)
{
    ImportOptions::emailPopServer(m_server->GetValue());
    ImportOptions::emailPopPort(port());
    ImportOptions::emailPopUser(m_user->GetValue());
    ImportOptions::emailPopPassword(m_password->GetValue());
    ImportOptions::emailPopUseSSL(m_ssl->GetValue());
    ImportOptions::emailPopProtocolLog(m_protocolLog->GetValue());
    EndModal(wxID_OK);
}

// Connects with what the fields hold now, not with the stored options, so an account can be tried
// before it is saved.
void WindowDialogImportEmailSettings::btnTest(wxCommandEvent&)
{
    bool ok = false;
    wxString error;
    try {
        // The busy cursor and the mailbox live only inside the try block. Both are gone before a
        // result box opens, on success and after an exception alike.
        wxBusyCursor busy;
        MailBox box;
        ok = box.connect(m_server->GetValue(), port(), m_user->GetValue(), m_password->GetValue(), m_ssl->GetValue(),
                         error);
    } catch (...) {
        showBox("An unknown exception has occurred", "Unable to Connect", wxICON_ERROR);
        return;
    }
    if (ok)
        showBox("Successfully connected to POP3 email server!", "Connection Successful!", wxICON_INFORMATION);
    else
        showBox(vlxMessageEscape(error), "Unable to Connect", wxICON_ERROR);
}

// ---------------------------------------------------------------------------
// Message list
// ---------------------------------------------------------------------------

WindowDialogImportEmail::WindowDialogImportEmail(wxWindow* parent, MailBox* mailBox)
    : WindowDialog(parent, "Import Emails", true, true, false, true, false, false), m_mailBox(mailBox), m_timer(this)
{
    m_list = new ReportCtrl(this, "ImportEmailList", wxID_ANY);
    m_list->allowRowHighlight(true);
    m_list->allowRowBookmark(true);
    // Zero width hides this column. It holds the message's index in the mailbox, which
    // getMessages() needs because sorting and skipped messages break the link between row and
    // message.
    m_list->addColumn("ID", "", 0, SORT_TYPE_NUMBER, ALIGN_LEFT, ALIGN_CENTER);
    m_list->addColumn("From", "Sender of Email", 150, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_list->addColumn("Subject", "Subject of Email", 394, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_list->addColumn("Date", "Date Received", 125, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_list->addColumn("Size", "Size of Email", 55, SORT_TYPE_NUMBER, ALIGN_RIGHT, ALIGN_CENTER);
    // The senders, subjects, dates and sizes are as long as they come (a
    // size the server does not tell reads "Not available").
    for (int col = 1; col <= 4; ++col)
        m_list->setColumnFits(col, true);

    m_gauge = new wxGauge(this, wxID_ANY, 100);
    m_gauge->SetMinSize(wxSize(-1, m_gauge->GetBestSize().GetHeight() / 2));
    m_status = new wxStaticText(this, wxID_ANY, " ");
    wxBoxSizer* progress = new wxBoxSizer(wxHORIZONTAL);
    progress->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    progress->Add(m_status, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    m_delete = new wxCheckBox(this, wxID_ANY, "&Delete marked messages after import");
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxStaticText(this, wxID_ANY, "Double-click an email to mark it for import"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_markAll = new wxButton(this, ID_MARK_ALL, "&Mark All");
    m_unmarkAll = new wxButton(this, ID_UNMARK_ALL, "&Unmark All");
    buttons->Add(m_markAll, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    buttons->Add(m_unmarkAll, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    buttons->AddStretchSpacer();
    buttons->Add(m_delete, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    buttons->AddStretchSpacer();
    m_import = new wxButton(this, ID_IMPORT_SELECTED, "&Import Selected");
    buttons->Add(m_import, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 10);
    top->Add(progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(top);
    // At least wide enough for the row of buttons, so that "Import
    // Selected" is never cut off by a wide system font.
    SetSize(std::max(700, GetBestSize().GetWidth()), 300);
    Centre();

    Bind(wxEVT_TIMER, &WindowDialogImportEmail::tmrUpdate, this, m_timer.GetId());
    Bind(wxEVT_BUTTON, &WindowDialogImportEmail::btnImport, this, ID_IMPORT_SELECTED);
    Bind(wxEVT_BUTTON, &WindowDialogImportEmail::btnMarkAll, this, ID_MARK_ALL);
    Bind(wxEVT_BUTTON, &WindowDialogImportEmail::btnUnmarkAll, this, ID_UNMARK_ALL);
    // Comes last because it uses the list, the gauge and the buttons created above. The first tick
    // arrives only once events are being processed.
    refresh();
}

// No tick may arrive after this, since it would use controls that are being destroyed.
WindowDialogImportEmail::~WindowDialogImportEmail()
{
    m_timer.Stop();
}

// Cancel is not among these buttons, so the user can leave while messages are still being read.
void WindowDialogImportEmail::enableButtons(bool enable)
{
    for (wxButton* button : {m_import, m_markAll, m_unmarkAll})
        button->Enable(enable);
}

// Starts the list afresh. When the mailbox cannot be read, it returns before the rows and buttons
// are touched and no timer is started.
void WindowDialogImportEmail::refresh()
{
    m_downloaded = 0;
    wxString error;
    if (!m_mailBox || !m_mailBox->refresh(error)) {
        showBox(vlxMessageEscape(error), "Unable to Refresh", wxICON_ERROR);
        return;
    }
    enableButtons(false);
    // The range is at least 1 even for an empty mailbox. In that case the first tick finds 0 of 0
    // read and finishes at once.
    m_gauge->SetRange(std::max(1, m_mailBox->getMessageCount()));
    m_gauge->SetValue(0);
    m_list->clear();
    // A one-shot start: tmrUpdate arms the next tick itself, so ticks cannot pile up while a
    // message is slow to read.
    m_timer.StartOnce(kTickMs);
}

// Prefers the display name to the address. A name followed by an address in angle brackets gives
// the name, and an address alone in brackets gives the address. Text without an opening bracket is
// returned as it is, quotes included.
wxString WindowDialogImportEmail::cleanSender(const wxString& sender)
{
    wxString text = sender;
    const int open = text.Find('<');
    if (open == wxNOT_FOUND)
        return text;
    const size_t close = text.find('>', open);
    if (close != wxString::npos) {
        const wxString address = text.Mid(open + 1, close - open - 1);
        text = (text.Left(open) + text.Mid(close + 1)).Trim(true).Trim(false);
        if (text.empty())
            text = address;
    }
    // The length test keeps a lone quote from counting as both the opening and the closing one, so
    // the search from position 1 always finds a second quote. Only the first quoted part is kept:
    // "Room" in quotes has its second quote at 5, and Mid(1, 4) gives Room.
    if (text.length() >= 2 && text.StartsWith("\"") && text.EndsWith("\"")) {
        const size_t second = text.find('"', 1);
        text = text.Mid(1, second - 1).Trim(true).Trim(false);
    }
    return text;
}

// Reads one message per tick on the GUI thread. The progress text is set before the read, so it
// counts the messages already handled.
void WindowDialogImportEmail::tmrUpdate(wxTimerEvent&)
{
    const int count = m_mailBox->getMessageCount();
    m_gauge->SetValue(std::min(m_downloaded, m_gauge->GetRange()));
    m_status->SetLabel(wxString::Format("Downloading %d of %d.  Please wait until all messages have been downloaded.",
                                        m_downloaded, count));
    Layout();
    // The end of the chain: the buttons are enabled only now, so marking and importing work on the
    // complete list, and no further tick is started.
    if (m_downloaded >= count) {
        enableButtons(true);
        m_status->SetLabel(
            wxString::Format("Downloaded %d of %d. All messages have been downloaded.", m_downloaded, count));
        // The columns grow to the messages' texts, and the dialog to the
        // columns within the screen.
        m_list->fitColumns();
        m_list->SetMinSize(wxSize(m_list->columnsWidth(), -1));
        growToBestSize();
        m_timer.Stop();
        return;
    }
    // Counted before the reads, so a message that cannot be used is passed over on the next tick
    // instead of being tried again.
    const int index = m_downloaded++;
    wxString error;
    const wxString from = m_mailBox->getMessageFrom(index, error);
    const wxString subject = m_mailBox->getMessageSubject(index, error);
    const wxDateTime date = m_mailBox->getMessageDate(index, error);
    const wxLongLong size = m_mailBox->getMessageSize(index, error);
    // The four reads share one error text that is not consulted; the values decide. A row needs a
    // valid date and at least a sender or a subject.
    if ((!from.empty() || !subject.empty()) && date.IsValid()) {
        // The row is added and filled under the message's index, not the current row count, which
        // falls behind as soon as a message is skipped.
        m_list->addRow(index);
        // Sender and subject are the sender's own text: shown as written,
        // never read as display markup.
        m_list->setData(index, 0, wxString::Format("%d", index));
        m_list->setData(index, 1, "{IGNORE}" + cleanSender(from), wxEmptyString, "{IGNORE}" + from);
        m_list->setData(index, 2, "{IGNORE}" + subject, subject);
        m_list->setData(index, 3, wxFormatDateTime(date, "datetimes"));
        // The byte count goes along with the display text because the texts do not order by size:
        // "900 B" would come after "1.5 kB" if only the numbers were compared.
        m_list->setData(index, 4, sizeText(size),
                        wxString::Format("%lld", static_cast<long long>(size.GetValue())));
        // Only the first row sets the order, by the hidden index. Later rows sort without naming a
        // column, so that order is not forced on the list again.
        if (m_list->getRowCount() == 1)
            m_list->sort(0, true, false);
        else
            m_list->sort();
    }
    m_timer.StartOnce(kTickMs);
}

// Turns marked rows into mailbox indexes through the hidden column. If message 1 was skipped, the
// row after message 0 yields 2. A cell that holds no number is left out.
Array<int> WindowDialogImportEmail::getMessages()
{
    Array<int> indexes;
    const Array<int> rows = m_list->getBookmarkedRows();
    for (int i = 0; i < rows.getSize(); ++i) {
        long value = 0;
        if (m_list->getDataIndex(rows.access(i), 0).ToLong(&value, 10))
            indexes.append(static_cast<int>(value));
    }
    return indexes;
}

// Only reports the check box; deleting the messages after the import is up to the caller.
bool WindowDialogImportEmail::removeMessages() const
{
    return m_delete->GetValue();
}

// The modal result is wxOK, whereas the settings dialog ends with wxID_OK. Callers must compare
// with the value that belongs to each dialog.
void WindowDialogImportEmail::btnImport(wxCommandEvent&)
{
    EndModal(wxOK);
}

// bookmarkRow switches a mark on or off, as btnUnmarkAll shows, so rows already marked are skipped
// here; calling it on them would clear their marks.
void WindowDialogImportEmail::btnMarkAll(wxCommandEvent&)
{
    const Array<int> marked = m_list->getBookmarkedRows();
    std::set<int> already(marked.accessData(), marked.accessData() + marked.getSize());
    for (int i = 0; i < m_list->getRowCount(); ++i)
        if (!already.count(i))
            m_list->bookmarkRow(i);
}

void WindowDialogImportEmail::btnUnmarkAll(wxCommandEvent&)
{
    // The marked rows are collected before the loop, because each call in it changes which rows
    // are marked.
    const Array<int> marked = m_list->getBookmarkedRows();
    for (int i = 0; i < marked.getSize(); ++i)
        m_list->bookmarkRow(marked.access(i));
}

// The timer stops before the base class closes the window, so no tick reads the mailbox during or
// after closing.
void WindowDialogImportEmail::winClose(wxCloseEvent& event)
{
    m_timer.Stop();
    WindowDialog::winClose(event);
}
