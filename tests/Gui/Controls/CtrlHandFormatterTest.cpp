// The hand formatter panel: the raw-text page (rows, colours, escaping, line
// breaks written as backslash-n), the showdown reordering, the HUD form's
// "Show Hand History Text" option in the view, the plain-text copy and the
// Options menu, the hand-over from another thread to a panel that may be
// gone, and the main program's hand window getting the panel.
#include "FreshSettings.h"
#include "GuiTestUtil.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/GuiTaskQueue.h"
#include "Gui/Controls/CtrlHandFormatter.h"
#include "Gui/Stats/StatsDialogServices.h"

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>

#include <thread>

namespace {

// Wraps a chosen raw text in a small hand document, gives it to the hand formatter and compares
// the page that results. handXml() stores the text as Base64, the formatter decodes it, and rows()
// boils the page down to the colour and text of its rows. The static functions are tested on plain
// strings; the panel tests send menu and button events and then read the page, the stored options
// or the clipboard. The options directory and the main task queue are shared by the whole process,
// so whoever changes them puts them back.
wxString base64(const wxString& text)
{
    return wxBase64Encode(Buffer(text));
}

// A hand whose raw text is the given one.
wxString handXml(const wxString& raw, const wxString& handNo = "101")
{
    // The raw text may hold quotes, line breaks or "<" because Base64 hides them from the XML.
    // handNo goes in as it is and must be fit for an attribute.
    return "<VL3Hand Site=\"PokerStars\" HandNo=\"" + handNo +
           "\" Date=\"2026-12-01 10:00:00\"><HandInfo GameType=\"Holdem\" TableType=\"Cash\" TableName=\"Alpha\" "
           "Limit=\"$0.50/$1\" TourneyNo=\"\" Seats=\"6\"/><Winner player=\"Bob\" amount=\"2.00\"/>"
           "<HandHistory data=\"" + base64(raw) + "\"/></VL3Hand>";
}

// The rows of a raw-text page as "colour:text" joined by "|".
std::string rows(const wxString& page)
{
    std::string out;
    wxString rest = page;
    // Each round cuts the page behind the match it found, so the next search meets the following
    // row and the loop ends when none is left.
    for (int at = rest.Find("<tr bgcolor='rgb("); at != wxNOT_FOUND; at = rest.Find("<tr bgcolor='rgb(")) {
        // 17 is the length of the text searched for, so the rest now starts with the first colour
        // number, as in "255,255,255)".
        rest = rest.Mid(at + 17);
        const wxString colour = rest.BeforeFirst(')');
        // The first AfterFirst() leaves the row tag, the second the tag after it, and the text
        // runs up to the next "<". Entities are not decoded, so an escaped name is compared in its
        // escaped form.
        const wxString text = rest.AfterFirst('>').AfterFirst('>').BeforeFirst('<');
        out += (out.empty() ? "" : "|") + colour.ToStdString() + ":" + text.utf8_string();
    }
    return out;
}

// Returns an empty string when the clipboard can't be opened or holds no text. Close() is paired
// with a successful Open() only.
std::string clipboardText()
{
    std::string text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    return text;
}

class HandFormatterPanel : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // Remembered before the change, for TearDown() to restore.
        m_directory = Options::getDirectory();
        Options::setDirectory(wxString::FromUTF8(vltest::dataDir()) + "/..");
        m_frame = new wxFrame(nullptr, wxID_ANY, "Formatter", wxPoint(40, 40), wxSize(520, 360));
    }
    void TearDown() override
    {
        // The panels are children of the frame and are deleted with it. The yield lets that happen
        // while the test's directory is still set.
        m_frame->Destroy();
        wxTheApp->Yield(true);
        Options::setDirectory(m_directory);
    }
    // The frame owns the panel, so a test need not delete it. A test may make several in the same
    // frame.
    CtrlHandFormatter* make(bool hudForm)
    {
        auto* panel = new CtrlHandFormatter(m_frame, wxID_ANY, hudForm);
        m_frame->Layout();
        m_frame->Show();
        return panel;
    }
    // Sends the command a chosen menu item would send, without opening a menu.
    void choose(CtrlHandFormatter* panel, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        panel->ProcessWindowEvent(event);
    }
    void press(CtrlHandFormatter* panel, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(panel->FindWindow(id));
        panel->ProcessWindowEvent(event);
    }

    wxFrame* m_frame = nullptr;
    wxString m_directory;
};

} // namespace

TEST(RawTextPage, RowsColoursEscapingAndLineBreaks)
{
    // Colours alternate over the rows shown, not over the source lines: in "A, B, empty, C" the C
    // is the fourth line but the third row, and so gets 255,255,255 again. In the second case
    // "\\n" is two characters in the text, a backslash and an n, and still splits the line.
    struct Case
    {
        const char* name;
        const char* raw;
        const char* rows;
    } cases[] = {
        {"empty lines take no row", "A\nB\n\nC", "255,255,255:A|240,240,240:B|255,255,255:C"},
        {"backslash-n separates lines", "Seat 1\\nSeat 2", "255,255,255:Seat 1|240,240,240:Seat 2"},
        {"carriage returns", "A\r\nB\r\n", "255,255,255:A|240,240,240:B"},
        {"names are text, not markup", "<b>Tom & Jerry</b> bets", "255,255,255:&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; bets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString page = CtrlHandFormatter::rawTextPage(c.raw);
        // rows() looks at the rows alone, so the frame of the page needs checks of its own.
        EXPECT_TRUE(page.StartsWith("<html><body><table>")) << page;
        EXPECT_TRUE(page.EndsWith("</table></body></html>")) << page;
        EXPECT_EQ(c.rows, rows(page));
    }
}

TEST(RawText, DecodedFromTheHandHistoryElement)
{
    EXPECT_EQ(wxString::FromUTF8("Zoë wins"), CtrlHandFormatter::rawText(handXml(wxString::FromUTF8("Zoë wins"))));
    // A missing HandHistory element and one with empty data give the same result, an empty text.
    EXPECT_EQ("", CtrlHandFormatter::rawText("<VL3Hand HandNo=\"1\"></VL3Hand>"));
    EXPECT_EQ("", CtrlHandFormatter::rawText("<VL3Hand><HandHistory data=\"\"/></VL3Hand>"));
}

TEST(MoveShowdowns, ShowdownsGoBehindTheWinners)
{
    // In the first case both showdowns stand before the winner; they move behind it in their old
    // order while X stays put. Showdowns already behind the winner don't move, and without a
    // winner the text comes back unchanged.
    struct Case
    {
        const char *xml, *expected;
    } cases[] = {
        {"<VL3Hand><Showdown a=\"1\"/><X/><Showdown a=\"2\"/><Winner w=\"1\"/></VL3Hand>",
         "<VL3Hand><X/><Winner w=\"1\"/><Showdown a=\"1\"/><Showdown a=\"2\"/></VL3Hand>"},
        {"<VL3Hand><Winner w=\"1\"/><Showdown a=\"1\"/></VL3Hand>",
         "<VL3Hand><Winner w=\"1\"/><Showdown a=\"1\"/></VL3Hand>"},
        {"<VL3Hand><Showdown a=\"1\"/></VL3Hand>", "<VL3Hand><Showdown a=\"1\"/></VL3Hand>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CtrlHandFormatter::moveShowdowns(c.xml));
}

// The HUD form shows the raw text when the option is on, and also while
// the renderers of the formatted page are missing; a hand without raw text
// shows an empty page either way. The option is toggled from the menu and
// stored at once.
TEST_F(HandFormatterPanel, HudFormShowsTheRawTextAndTogglesTheOption)
{
    CtrlHandFormatter* panel = make(true);
    Options::setBoolean("HandFormatting", "DisplayHandHistory", true);
    // The text ends in a line break, which adds no third row.
    panel->setHandHistoryInfo(handXml("PokerStars Hand #101\nBob: bets $2\n"));
    EXPECT_EQ("255,255,255:PokerStars Hand #101|240,240,240:Bob: bets $2", rows(panel->getPage()));
    // getPage() gives the page as a string; this asks the HTML window itself, to see that the page
    // was really loaded there.
    EXPECT_NE(wxNOT_FOUND, panel->getHtml()->ToText().Find("Bob: bets $2"));

    choose(panel, CtrlHandFormatter::ID_DISPLAY_HAND_HISTORY);
    EXPECT_FALSE(CtrlHandFormatterOptions::displayHandHistory());
    EXPECT_EQ("255,255,255:PokerStars Hand #101|240,240,240:Bob: bets $2", rows(panel->getPage()))
        << "the raw text stands in for the missing formatted page";
    choose(panel, CtrlHandFormatter::ID_DISPLAY_HAND_HISTORY);
    EXPECT_TRUE(CtrlHandFormatterOptions::displayHandHistory());

    // The option is on again by now, so the empty page comes from the hand lacking a HandHistory
    // element and not from the setting.
    panel->setHandHistoryInfo("<VL3Hand HandNo=\"5\"><Winner player=\"A\" amount=\"1\"/></VL3Hand>");
    EXPECT_EQ("", panel->getPage());
}

TEST_F(HandFormatterPanel, PlainTextCopyTakesTheRawText)
{
    CtrlHandFormatter* panel = make(true);
    Options::setBoolean("HandFormatting", "DisplayHandHistory", true);
    // The text mixes a written backslash-n with real line breaks. The copy turns the former into a
    // real break and keeps the empty line, which the page would drop.
    panel->setHandHistoryInfo(handXml("Line one\\nLine two\n\nLine three"));
    press(panel, CtrlHandFormatter::ID_COPY_TEXT);
    EXPECT_EQ("Line one\nLine two\n\nLine three", clipboardText()) << "empty lines stay in the copy";
}

TEST_F(HandFormatterPanel, OptionsMenuFollowsTheStoredOptions)
{
    // Stored before the menus are built, because building a menu reads the check marks from the
    // options.
    Options::setBoolean("HandFormatting", "DisplayHandHistory", true);
    Options::setBoolean("HandFormatting", "HideResults", true);
    // Writes a menu as text: the label of a top entry, then in brackets the id and label of its
    // items, with "*" for a checked one and ";" behind each. It relies on each top entry having a
    // submenu.
    auto describe = [](const wxMenu& menu) {
        std::string text;
        for (const wxMenuItem* top : menu.GetMenuItems()) {
            text += top->GetItemLabelText().ToStdString() + "[";
            for (const wxMenuItem* item : top->GetSubMenu()->GetMenuItems())
                text += wxString::Format("%d%s%s;", item->GetId(), item->GetItemLabelText(),
                                         item->IsChecked() ? "*" : "")
                            .ToStdString();
            text += "]";
        }
        return text;
    };
    const std::string copies = "Copy Options[7204Hide Player Names*;7205Hide Results*;"
                               "7206When Shown, Show Results in Spoiler (forum only);]";
    // The caller owns the menu that is built, hence the unique_ptr.
    std::unique_ptr<wxMenu> hud(make(true)->buildOptionsMenu());
    EXPECT_EQ("Display Options[7207Hide Player Names;7209Use Small Cards*;7208Show Hand History Text*;]" + copies,
              describe(*hud));
    // The main form differs from the HUD form by one item: 7208, the raw-text option, is absent.
    std::unique_ptr<wxMenu> main(make(false)->buildOptionsMenu());
    EXPECT_EQ("Display Options[7207Hide Player Names;7209Use Small Cards*;]" + copies, describe(*main));
}

// A hand given from another thread is shown when the GUI thread runs the
// task; a panel destroyed before that is left alone.
TEST_F(HandFormatterPanel, HandFromAnotherThreadReachesOnlyALivePanel)
{
    GuiTaskQueue queue;
    // Makes the local queue the one that takes tasks for the GUI thread, so the test decides when
    // they run.
    GuiTaskQueue::setMain(&queue);
    CtrlHandFormatter* kept = make(true);
    CtrlHandFormatter* gone = make(true);
    std::thread worker([&] {
        kept->setHandHistoryInfo(handXml("From the worker"));
        gone->setHandHistoryInfo(handXml("Never shown"));
    });
    // After the join both tasks are waiting in the queue, so the checks below don't race with the
    // worker.
    worker.join();
    EXPECT_EQ("", kept->getPage()) << "handed over, not shown on the worker";
    // Deleted after its task was queued and before the queue runs, which is the case under test.
    // The wxWindow destructor also takes the panel off the frame's children, so it isn't deleted
    // twice.
    delete gone;
    queue.runTick(nullptr);
    // The queue is a local variable, so the main pointer must be taken back before it goes out of
    // scope.
    GuiTaskQueue::setMain(nullptr);
    EXPECT_EQ("255,255,255:From the worker", rows(kept->getPage()));
}

// The main program's hand window gets the panel in its main form.
TEST_F(HandFormatterPanel, HandWindowGetsThePanel)
{
    wxWindow* made = StatsDialogServices::get()->createHandFormatter(m_frame, handXml("Seat 1: Bob"));
    auto* panel = dynamic_cast<CtrlHandFormatter*>(made);
    // The service returns a plain wxWindow, so a null here means another kind of window; the lines
    // below need the panel.
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(panel->isHudForm());
    EXPECT_EQ("255,255,255:Seat 1: Bob", rows(panel->getPage()));
}
