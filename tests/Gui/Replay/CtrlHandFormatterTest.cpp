// The hand formatter panel: the formatted page and its raw-text fallback,
// the raw-text page (rows, colours, escaping, line breaks written as
// backslash-n), the showdown reordering, the HUD form's "Show Hand History
// Text" option, the display and copy options, the three copies read back
// from the clipboard, the hand-over from another thread to a panel that may
// be gone, and the main program's hand window getting the panel.
#include "FixtureHandXml.h"
#include "FreshSettings.h"
#include "GuiTestUtil.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/GuiTaskQueue.h"
#include "Gui/Replay/CtrlHandFormatter.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "Replay/HandFormatters.h"

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <thread>

namespace {

wxString base64(const wxString& text)
{
    return wxBase64Encode(Buffer(text));
}

// A hand whose raw text is the given one.
wxString handXml(const wxString& raw, const wxString& handNo = "101")
{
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
    for (int at = rest.Find("<tr bgcolor='rgb("); at != wxNOT_FOUND; at = rest.Find("<tr bgcolor='rgb(")) {
        rest = rest.Mid(at + 17);
        const wxString colour = rest.BeforeFirst(')');
        const wxString text = rest.AfterFirst('>').AfterFirst('>').BeforeFirst('<');
        out += (out.empty() ? "" : "|") + colour.ToStdString() + ":" + text.utf8_string();
    }
    return out;
}

std::string clipboardRtf()
{
    std::string rtf;
    if (wxTheClipboard->Open()) {
        wxCustomDataObject data(wxDataFormat("text/rtf"));
        if (wxTheClipboard->GetData(data))
            rtf.assign(static_cast<const char*>(data.GetData()), data.GetSize());
        wxTheClipboard->Close();
    }
    return rtf;
}

template <typename Formatter, typename... Args>
wxString format(const wxString& xml, Args... args)
{
    Formatter formatter(args...);
    walkHandXml(xml, formatter);
    return formatter.getResult();
}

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
        m_directory = Options::getDirectory();
        Options::setDirectory(wxString::FromUTF8(vltest::dataDir()) + "/..");
        m_frame = new wxFrame(nullptr, wxID_ANY, "Formatter", wxPoint(40, 40), wxSize(520, 360));
    }
    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->Yield(true);
        Options::setDirectory(m_directory);
    }
    CtrlHandFormatter* make(bool hudForm)
    {
        auto* panel = new CtrlHandFormatter(m_frame, wxID_ANY, hudForm);
        m_frame->Layout();
        m_frame->Show();
        return panel;
    }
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
        EXPECT_TRUE(page.StartsWith("<html><body><table>")) << page;
        EXPECT_TRUE(page.EndsWith("</table></body></html>")) << page;
        EXPECT_EQ(c.rows, rows(page));
    }
}

TEST(RawText, DecodedFromTheHandHistoryElement)
{
    EXPECT_EQ(wxString::FromUTF8("Zoë wins"), CtrlHandFormatter::rawText(handXml(wxString::FromUTF8("Zoë wins"))));
    EXPECT_EQ("", CtrlHandFormatter::rawText("<VL3Hand HandNo=\"1\"></VL3Hand>"));
    EXPECT_EQ("", CtrlHandFormatter::rawText("<VL3Hand><HandHistory data=\"\"/></VL3Hand>"));
}

TEST(MoveShowdowns, ShowdownsGoBehindTheWinners)
{
    struct Case
    {
        const char *xml, *expected;
    } cases[] = {
        {"<VL3Hand><Showdown a=\"1\"/><X/><Showdown a=\"2\"/><Winner w=\"1\"/></VL3Hand>",
         "<VL3Hand><X/><Winner w=\"1\"/><Showdown a=\"1\"/><Showdown a=\"2\"/></VL3Hand>"},
        {"<VL3Hand><Winner w=\"1\"/><Showdown a=\"1\"/></VL3Hand>",
         "<VL3Hand><Winner w=\"1\"/><Showdown a=\"1\"/></VL3Hand>"},
        {"<VL3Hand><Showdown a=\"1\"/></VL3Hand>", "<VL3Hand><Showdown a=\"1\"/></VL3Hand>"},
        // Two identical elements are moved once.
        {"<VL3Hand><Showdown a=\"1\"/><Showdown a=\"1\"/><Winner w=\"1\"/></VL3Hand>",
         "<VL3Hand><Winner w=\"1\"/><Showdown a=\"1\"/></VL3Hand>"},
        // A cut element stops the move: the rest stays as it is.
        {"<VL3Hand><Showdown a=\"1\"/><Winner w=\"1\"><Showdown a=\"2\"",
         "<VL3Hand><Winner w=\"1\"><Showdown a=\"2\"<Showdown a=\"1\"/>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, CtrlHandFormatter::moveShowdowns(c.xml));
        EXPECT_EQ(c.expected, CtrlHandFormatter::moveShowdowns(c.expected)) << "a moved text stays as it is";
    }
}

// The HUD form shows the raw text when the option is on and the formatted
// page when it is off; the option is toggled from the menu and stored at
// once. A hand the formatter makes nothing of shows its raw text; without
// one, an empty page.
TEST_F(HandFormatterPanel, HudFormShowsTheRawTextAndTogglesTheOption)
{
    CtrlHandFormatter* panel = make(true);
    Options::setBoolean("HandFormatting", "DisplayHandHistory", true);
    panel->setHandHistoryInfo(handXml("PokerStars Hand #101\nBob: bets $2\n"));
    EXPECT_EQ("255,255,255:PokerStars Hand #101|240,240,240:Bob: bets $2", rows(panel->getPage()));
    EXPECT_NE(wxNOT_FOUND, panel->getHtml()->ToText().Find("Bob: bets $2"));

    choose(panel, CtrlHandFormatter::ID_DISPLAY_HAND_HISTORY);
    EXPECT_FALSE(CtrlHandFormatterOptions::displayHandHistory());
    EXPECT_EQ("<html><body>Bob wins $2.00<br></body></html>", panel->getPage());
    choose(panel, CtrlHandFormatter::ID_DISPLAY_HAND_HISTORY);
    EXPECT_TRUE(CtrlHandFormatterOptions::displayHandHistory());
    EXPECT_EQ("255,255,255:PokerStars Hand #101|240,240,240:Bob: bets $2", rows(panel->getPage()));

    Options::setBoolean("HandFormatting", "DisplayHandHistory", false);
    panel->setHandHistoryInfo("<VL3Hand HandNo=\"5\"><HandHistory data=\"" + base64("Seat 1: Al") + "\"/></VL3Hand>");
    EXPECT_EQ("255,255,255:Seat 1: Al", rows(panel->getPage())) << "nothing formatted: the raw text";
    panel->setHandHistoryInfo("<VL3Hand HandNo=\"5\"></VL3Hand>");
    EXPECT_EQ("<html><body></body></html>", panel->getPage());
    panel->setHandHistoryInfo("");
    EXPECT_EQ("", panel->getPage());
}

TEST_F(HandFormatterPanel, PlainTextCopyTakesTheRawText)
{
    CtrlHandFormatter* panel = make(true);
    Options::setBoolean("HandFormatting", "DisplayHandHistory", true);
    panel->setHandHistoryInfo(handXml("Line one\\nLine two\n\nLine three"));
    press(panel, CtrlHandFormatter::ID_COPY_TEXT);
    EXPECT_EQ("Line one\nLine two\n\nLine three", clipboardText()) << "empty lines stay in the copy";
}

TEST_F(HandFormatterPanel, OptionsMenuFollowsTheStoredOptions)
{
    Options::setBoolean("HandFormatting", "DisplayHandHistory", true);
    Options::setBoolean("HandFormatting", "HideResults", true);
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
    std::unique_ptr<wxMenu> hud(make(true)->buildOptionsMenu());
    EXPECT_EQ("Display Options[7207Hide Player Names;7209Use Small Cards*;7208Show Hand History Text*;]" + copies,
              describe(*hud));
    std::unique_ptr<wxMenu> main(make(false)->buildOptionsMenu());
    EXPECT_EQ("Display Options[7207Hide Player Names;7209Use Small Cards*;]" + copies, describe(*main));
}

// A hand given from another thread is shown when the GUI thread runs the
// task; a panel destroyed before that is left alone.
TEST_F(HandFormatterPanel, HandFromAnotherThreadReachesOnlyALivePanel)
{
    GuiTaskQueue queue;
    GuiTaskQueue::setMain(&queue);
    CtrlHandFormatter* kept = make(true);
    CtrlHandFormatter* gone = make(true);
    std::thread worker([&] {
        kept->setHandHistoryInfo(handXml("From the worker"));
        gone->setHandHistoryInfo(handXml("Never shown"));
    });
    worker.join();
    EXPECT_EQ("", kept->getPage()) << "handed over, not shown on the worker";
    delete gone;
    queue.runTick(nullptr);
    GuiTaskQueue::setMain(nullptr);
    EXPECT_EQ("<html><body>Bob wins $2.00<br></body></html>", kept->getPage()) << "the HUD form: no title line";
}

// The main program's hand window gets the panel in its main form.
TEST_F(HandFormatterPanel, HandWindowGetsThePanel)
{
    wxWindow* made = StatsDialogServices::get()->createHandFormatter(m_frame, handXml("Seat 1: Bob"));
    auto* panel = dynamic_cast<CtrlHandFormatter*>(made);
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(panel->isHudForm());
    EXPECT_EQ("<html><body><b>PokerStars - $0.50/$1 - Holdem</b><br><br>Bob wins $2.00<br></body></html>",
              panel->getPage());
}

// A real hand: the page is the HTML formatter's, the three copies are the
// plain-text, forum and RTF texts; display options redraw at once, copy
// options only change the next copy.
TEST_F(HandFormatterPanel, RealHandPageCopiesAndOptions)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::vector<wxString> hands =
        vltest::fixtureHandXml("cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt");
    ASSERT_FALSE(hands.empty());
    const wxString xml = hands.front();
    ASSERT_NE(wxNOT_FOUND, xml.Find("<Showdown"));
    CtrlHandFormatter* panel = make(false);
    panel->setHandHistoryInfo(xml);
    const wxString ordered = CtrlHandFormatter::moveShowdowns(xml);
    const wxString page = panel->getPage();
    EXPECT_EQ(format<HtmlHandFormatter>(ordered), page);
    EXPECT_TRUE(page.StartsWith("<html><body><b>PokerStars - $0.25 NL (6 max) - Holdem</b>")) << page;
    EXPECT_LT(page.Find(" wins "), page.Find(" shows ")) << "winners above the showdowns";
    EXPECT_NE(wxNOT_FOUND, page.Find("mini_"));

    press(panel, CtrlHandFormatter::ID_COPY_TEXT);
    EXPECT_EQ(format<TextHandFormatter>(ordered).utf8_string(), clipboardText());
    EXPECT_NE(std::string::npos, clipboardText().find("Hand converted by Vantrel 3"));
    press(panel, CtrlHandFormatter::ID_COPY_FORUM);
    EXPECT_EQ(format<ForumHandFormatter>(ordered, false).utf8_string(), clipboardText());
    press(panel, CtrlHandFormatter::ID_COPY_RTF);
    const std::string rtf = clipboardRtf();
    EXPECT_EQ(forumToRtf(format<ForumHandFormatter>(ordered, true)), rtf);
    EXPECT_EQ(0u, rtf.find("{\\rtf1 {\\colortbl;\\red170\\green0\\blue0;} {"));
    EXPECT_NE(std::string::npos, rtf.find("\\pngblip 89504e47")) << "the card pictures";

    // A copy option: the page stays, the next copy follows.
    choose(panel, CtrlHandFormatter::ID_HIDE_RESULTS);
    EXPECT_EQ(page, panel->getPage());
    press(panel, CtrlHandFormatter::ID_COPY_TEXT);
    EXPECT_EQ(std::string::npos, clipboardText().find(" wins "));

    // Display options redraw the same hand at once.
    choose(panel, CtrlHandFormatter::ID_DISPLAY_SMALL_CARDS);
    EXPECT_EQ(wxNOT_FOUND, panel->getPage().Find("mini_"));
    EXPECT_NE(wxNOT_FOUND, panel->getPage().Find("<br> <img src=\"file://"));
    choose(panel, CtrlHandFormatter::ID_DISPLAY_HIDE_PLAYERS);
    EXPECT_EQ(format<HtmlHandFormatter>(ordered), panel->getPage());
    EXPECT_EQ(wxNOT_FOUND, panel->getPage().Find("(BTN)"));

    // The hand as kept, given again, shows the same page.
    const wxString again = panel->getPage();
    panel->setHandHistoryInfo(panel->getHandXml());
    EXPECT_EQ(again, panel->getPage());
}

// The view as a player sees it: small and large cards at a dollar table, a
// euro table, a tournament, and the HUD's build.
TEST_F(HandFormatterPanel, Screenshots)
{
    VLTEST_REQUIRE_FIXTURES();
    const wxString dollars =
        vltest::fixtureHandXml("cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt").front();
    const std::vector<wxString> euroHands = vltest::fixtureHandXml("cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt");
    ASSERT_FALSE(euroHands.empty());
    m_frame->SetSize(wxSize(560, 640));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CtrlHandFormatter* panel = make(false);
    sizer->Add(panel, 1, wxEXPAND | wxALL, 5);
    m_frame->SetSizer(sizer);
    m_frame->Layout();
    panel->setHandHistoryInfo(dollars);
    EXPECT_TRUE(guitest::screenshot(m_frame, "handformatter-small-cards"));
    choose(panel, CtrlHandFormatter::ID_DISPLAY_SMALL_CARDS);
    EXPECT_TRUE(guitest::screenshot(m_frame, "handformatter-large-cards"));
    choose(panel, CtrlHandFormatter::ID_DISPLAY_SMALL_CARDS);
    panel->setHandHistoryInfo(euroHands.back());
    EXPECT_NE(wxNOT_FOUND, panel->getPage().Find("euro.png"));
    EXPECT_TRUE(guitest::screenshot(m_frame, "handformatter-euro"));
    // A knockout tournament's hand: its header reads the buy-in, then the
    // level.
    const std::vector<wxString> knockout =
        vltest::fixtureHandXml("tour/Stars/Flop/NLHE-USD-MTT-665-35-201611.bounty.format.txt");
    ASSERT_FALSE(knockout.empty());
    panel->setHandHistoryInfo(knockout.front());
    const wxString header = "<html><body><b>PokerStars - $332.50+$35 - 300/600 Ante 60 NL - Holdem</b>";
    EXPECT_TRUE(panel->getPage().StartsWith(header)) << panel->getPage();
    EXPECT_TRUE(guitest::screenshot(m_frame, "handformatter-tournament"));
    sizer->Detach(panel);
    panel->Destroy();
    CtrlHandFormatter* hud = make(true);
    sizer->Add(hud, 1, wxEXPAND | wxALL, 5);
    m_frame->Layout();
    hud->setHandHistoryInfo(dollars);
    EXPECT_TRUE(guitest::screenshot(m_frame, "handformatter-hud"));
}
