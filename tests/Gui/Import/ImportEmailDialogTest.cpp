// The e-mail import dialogs on a scripted POP3 server: the message list fills
// one header per tick, leaves out messages it cannot date or name, shows the
// sender and size as it should and gives the marked messages' indexes
// whatever the order; the account dialog's SSL port switch, save and test.
#include "TestSupport.h"

#include "../Import/Mail/Pop3Script.h"
#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"

#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/WindowDialogImportEmail.h"
#include "Import/ImportOptions.h"
#include "Import/MailBox.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using pop3test::Mailbox;
using pop3test::Server;

namespace {

// Builds a mail text with CRLF line ends. An empty argument leaves its header out altogether
// instead of writing it blank, which is how the tests get messages without a date or a sender. The
// bare line end after the headers separates them from the body.
std::string message(const std::string& from, const std::string& subject, const std::string& date, size_t body)
{
    std::string text;
    if (!from.empty())
        text += "From: " + from + "\r\n";
    if (!subject.empty())
        text += "Subject: " + subject + "\r\n";
    if (!date.empty())
        text += "Date: " + date + "\r\n";
    return text + "\r\n" + std::string(body, 'x') + "\r\n";
}

// Searches depth first and returns the first match, or null; the parent itself is not tested. An
// empty label accepts the first control of the type. Labels are compared as stored, so the "&" of
// a shortcut must be part of the text searched for.
template <class T> T* findChild(wxWindow* parent, const wxString& label)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* match = dynamic_cast<T*>(child); match && (label.empty() || match->GetLabel() == label))
            return match;
        if (T* inner = findChild<T>(child, label))
            return inner;
    }
    return nullptr;
}

} // namespace

class ImportEmailDialog : public FreshSettings
{
};

TEST_F(ImportEmailDialog, ListsTheMessagesAndGivesTheMarkedIndexes)
{
    Mailbox script;
    // These sizes are the server's claims and have nothing to do with the short texts below:
    // message 1 is listed with 1536 and must show as 1.5 kB. The listed 0 of message 3 stands for
    // an unknown size.
    script.listLines = {"1 1536", "2 300", "3 0", "4 99", "5 10"};
    script.messages = {
        message("\"Table Mate\" <mate@example.com>", "Session {IMG:/etc/passwd} 1", "Tue, 15 Dec 2026 20:15:00 +0000", 10),
        message("<bare@example.com>", "", "Wed, 16 Dec 2026 08:00:00 +0000", 10),
        message("Plain Name", "No size", "Thu, 17 Dec 2026 09:30:00 +0000", 10),
        message("nodate@example.com", "Without a date", "", 10),
        message("", "", "Thu, 17 Dec 2026 09:30:00 +0000", 10),
    };
    Server server(script);
    MailBox box;
    wxString error;
    ASSERT_TRUE(box.connect("127.0.0.1", server.port(), "hero", "secret", false, error)) << error;

    WindowDialogImportEmail* dialog = new WindowDialogImportEmail(nullptr, &box);
    dialog->Show();
    ReportCtrl* list = dialog->list();
    // Headers arrive from the running event queue, so the test has to pump until the closing
    // status appears. The status counts the messages fetched, 5, not the rows shown, 3.
    ASSERT_TRUE(guitest::pumpUntil([&] { return dialog->status()->GetLabel().StartsWith("Downloaded"); }, 15000));
    EXPECT_EQ(dialog->status()->GetLabel(), "Downloaded 5 of 5. All messages have been downloaded.");
    // The two messages without a date or without sender and subject get no row.
    ASSERT_EQ(list->getRowCount(), 3);
    // Ids count from 0 while the server's list counts from 1. Sender and subject cells start with
    // {IGNORE}, even where the subject is empty, and the braces inside the first subject stay in
    // the text unchanged.
    struct
    {
        int id;
        const char* from;
        const char* subject;
        const char* size;
    } rows[] = {
        {0, "{IGNORE}Table Mate", "{IGNORE}Session {IMG:/etc/passwd} 1", "1.5 kB"},
        {1, "{IGNORE}bare@example.com", "{IGNORE}", "300 B"},
        {2, "{IGNORE}Plain Name", "{IGNORE}No size", "Not available"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(list->getData(r.id, 0), wxString::Format("%d", r.id));
        EXPECT_EQ(list->getData(r.id, 1), r.from) << r.id;
        EXPECT_EQ(list->getData(r.id, 2), r.subject) << r.id;
        EXPECT_EQ(list->getData(r.id, 4), r.size) << r.id;
    }
    // The prefix stops within the day, so it fits the 15th as well as the 16th: 20:15 UTC falls on
    // the next day in zones far enough east.
    EXPECT_TRUE(list->getData(0, 3).StartsWith("2026/12/1"));
    for (const char* label : {"&Mark All", "&Unmark All", "&Import Selected"})
        EXPECT_TRUE(findChild<wxButton>(dialog, label)->IsEnabled()) << label;
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "import-email-list";
    guitest::screenshot(dialog, "import-email-list");

    // Marks give message indexes whatever order the rows are shown in.
    list->sort(2, false, false);
    // After the sort a row's position no longer equals its message index, so the rows to mark are
    // picked by what column 0 holds. The result is sorted before the comparison because the order
    // of getMessages is not part of the check.
    for (int i = 0; i < list->getRowCount(); ++i)
        if (list->getDataIndex(i, 0) == "2" || list->getDataIndex(i, 0) == "0")
            list->bookmarkRow(i);
    Array<int> marked = dialog->getMessages();
    std::vector<int> indexes(marked.accessData(), marked.accessData() + marked.getSize());
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<int>{0, 2}));
    wxCommandEvent click(wxEVT_BUTTON);
    dialog->btnMarkAll(click);
    EXPECT_EQ(dialog->getMessages().getSize(), 3);
    dialog->btnUnmarkAll(click);
    EXPECT_EQ(dialog->getMessages().getSize(), 0);
    EXPECT_FALSE(dialog->removeMessages());
    dialog->Destroy();
}

// The address in angle brackets is cut out and the rest kept, hence the two spaces in "Bob
// (work)". With nothing but an address, the address is shown, and an unclosed bracket leaves the
// text whole.
TEST_F(ImportEmailDialog, SenderAndSizeTexts)
{
    struct
    {
        const char* sender;
        const char* shown;
    } senders[] = {
        {"\"Table Mate\" <mate@example.com>", "Table Mate"},
        {"<only@example.com>", "only@example.com"},
        {"Name <broken@example.com", "Name <broken@example.com"},
        {"plain@example.com", "plain@example.com"},
        {"Bob <b@example.com> (work)", "Bob  (work)"},
    };
    for (const auto& s : senders)
        EXPECT_EQ(WindowDialogImportEmail::cleanSender(s.sender), s.shown) << s.sender;
    // Units change at 1024: 1023 stays in bytes, and 1536 / 1024 gives 1.5 kB.
    struct
    {
        long long bytes;
        const char* text;
    } sizes[] = {{0, "Not available"}, {1023, "1023 B"}, {1536, "1.5 kB"}, {3 * 1024 * 1024, "3.0 MB"}};
    for (const auto& s : sizes)
        EXPECT_EQ(WindowDialogImportEmail::sizeText(s.bytes), s.text) << s.bytes;
}

TEST_F(ImportEmailDialog, AccountSettingsSwitchTheSslPortSaveAndTest)
{
    vltest::RecordingBoxes boxes;
    // The options must be stored before the dialog is made, since its fields start out with them.
    ImportOptions::emailPopServer("127.0.0.1");
    ImportOptions::emailPopPort(110);
    ImportOptions::emailPopUser("hero");
    ImportOptions::emailPopPassword("secret");
    ImportOptions::emailPopUseSSL(false);
    Mailbox script;
    Server server(script);

    WindowDialogImportEmailSettings* dialog = new WindowDialogImportEmailSettings(nullptr);
    dialog->Show();
    wxCheckBox* ssl = findChild<wxCheckBox>(dialog, "&Use SSL");
    ASSERT_NE(ssl, nullptr);
    // The fields have no labels of their own to search by, so they are taken by position, one
    // level below the dialog's children. A field added or moved shifts these indexes; the count
    // check catches an added one.
    std::vector<wxTextCtrl*> fields;
    for (wxWindow* w : dialog->GetChildren())
        for (wxWindow* inner : w->GetChildren())
            if (auto* t = dynamic_cast<wxTextCtrl*>(inner))
                fields.push_back(t);
    ASSERT_EQ(fields.size(), 4u); // server, user, port, password
    EXPECT_EQ(fields[2]->GetValue(), "110");
    EXPECT_TRUE(fields[3]->HasFlag(wxTE_PASSWORD));
    // The switch replaces even a port typed by hand: 2110 becomes 995 when SSL is ticked and 110
    // when it is unticked.
    fields[2]->SetValue("2110");
    ssl->SetValue(true);
    wxCommandEvent toggle(wxEVT_CHECKBOX, ssl->GetId());
    toggle.SetInt(1);
    dialog->chkSsl(toggle);
    EXPECT_EQ(fields[2]->GetValue(), "995");
    // The event still says 1 from before, yet the port must go back to 110, so the handler has to
    // go by the checkbox and not by the event.
    ssl->SetValue(false);
    dialog->chkSsl(toggle);
    EXPECT_EQ(fields[2]->GetValue(), "110");
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "import-email-settings";
    guitest::screenshot(dialog, "import-email-settings");

    // Test: against the scripted server, a wrong password, nothing stored.
    fields[2]->SetValue(wxString::Format("%d", server.port()));
    // The test connection uses what the fields hold at that moment. The stored password is still
    // "secret" while "wrong" is refused.
    fields[3]->SetValue("wrong");
    wxCommandEvent click(wxEVT_BUTTON);
    dialog->btnTest(click);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Connect");
    EXPECT_EQ(boxes.boxes[0].message, "Invalid username or password");
    EXPECT_EQ(ImportOptions::emailPopPassword(), "secret");
    fields[3]->SetValue("secret");
    dialog->btnTest(click);
    // The recorder was not cleared, so the successful attempt is the second box.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, "Connection Successful!");

    // Save stores every field; a port that is no number is 0.
    dialog->Destroy();
    // A new dialog has its own controls, so the fields are collected again. Its password field is
    // left alone, and the save must keep "secret".
    WindowDialogImportEmailSettings* second = new WindowDialogImportEmailSettings(nullptr);
    std::vector<wxTextCtrl*> again;
    for (wxWindow* w : second->GetChildren())
        for (wxWindow* inner : w->GetChildren())
            if (auto* t = dynamic_cast<wxTextCtrl*>(inner))
                again.push_back(t);
    ASSERT_EQ(again.size(), 4u);
    again[0]->SetValue("mail.example.com");
    again[2]->SetValue("pop");
    // The detailed protocol log is the user's choice, off until turned on.
    wxCheckBox* protocolLog = findChild<wxCheckBox>(second, "&Detailed protocol log");
    ASSERT_NE(protocolLog, nullptr);
    EXPECT_FALSE(protocolLog->GetValue());
    protocolLog->SetValue(true);
    // ShowModal blocks, so the save is queued beforehand and runs inside the modal loop, which it
    // ends with wxID_OK.
    wxTheApp->CallAfter([&] { second->btnSave(click); });
    EXPECT_EQ(second->ShowModal(), wxID_OK);
    EXPECT_EQ(ImportOptions::emailPopServer(), "mail.example.com");
    EXPECT_EQ(ImportOptions::emailPopPort(), 0);
    EXPECT_TRUE(ImportOptions::emailPopProtocolLog());
    EXPECT_EQ(ImportOptions::emailPopPassword(), "secret");
    second->Destroy();
}
