// The currency dialog on the imported PokerStars hands (a euro Hold'em and a
// dollar Omaha cash limit among them): opened by the shell's command, pages
// rebuilt for a new display currency, and the rates of chosen sessions set
// fixed or automatic, also with no rate service to ask.
#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "ImportedStarsHands.h"
#include "NetTestServer.h"
#include "PgSupport.h"
#include "ShellTestUtil.h"
#include "StoredSpotRates.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Tournaments/WindowDialogCurrency.h"
#include "Gui/Tournaments/WindowDialogCurrencyPanel.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using guitest::pumpUntil;

using guitest::OnModal;

// The event goes straight to the handler with ProcessEvent rather than through the queue, so the
// button's whole reaction, message boxes included, is over when this returns. Tests can check the
// result on the next line.
void click(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window->FindWindow(id));
    window->GetEventHandler()->ProcessEvent(event);
}

// SetValue on a wxRadioButton changes the state without sending an event, so the event a user's
// click would cause is sent by hand. Without it the page would not learn of the new mode.
void choose(wxRadioButton* radio)
{
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(event);
}

// Writes "currency=text|" for each rate box, such as "EUR=$1.0000|". It relies on getCurrencies()
// and getRateBoxes() running in step: entry i of one belongs to entry i of the other.
std::string labels(WindowDialogCurrencyPanel* page)
{
    std::string out;
    for (int i = 0; i < page->getRateBoxes().getSize(); ++i) {
        wxTextCtrl* box = page->getRateBoxes().access(i);
        out += page->getCurrencies().access(i).utf8_string() + "=" + box->GetValue().utf8_string() + "|";
    }
    return out;
}

// The imported database outlives a single test and is released only after the whole suite. A test
// that changes names, currencies or spot rates therefore has to undo that itself; the stored
// conversion rates are reset in SetUp.
class CurrencyDialog : public FreshSettings
{
public:
    static void TearDownTestSuite() { vltest::ImportedStarsHands::release(); }

protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        // wxImage keeps its handlers for the life of the process and takes ownership of the new
        // one, so the check stops each further test from adding another.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        Options::setString("General", "UpdateServiceAddress", "");
        CurrencyManager::m_inst.loadCurrencies();
        // CurrencyManager is one shared instance, so a display currency picked by one test would
        // carry over to the next. It is set to USD here and again in TearDown.
        CurrencyManager::m_inst.setGlobalCurrency("USD");
        std::string why;
        m_db = vltest::ImportedStarsHands::get(why);
        ASSERT_NE(nullptr, m_db) << why;
        // Earlier tests may have written other rates. Both tables start at 1.25 again, a value
        // that differs from the 1.0000 the dialog shows without a rate and from the 1.5 used as a
        // spot rate below.
        m_db->exec("UPDATE holdem_table_session_summary SET val_curr_conv = 1.25;"
                   "UPDATE holdem_hand_player_statistics SET val_curr_conv = 1.25;");
        // Takes the player with the most euro sessions; the lowest id wins a tie, so the choice is
        // repeatable. The leading "0" lets std::stoi read an empty result as 0, which the next
        // line then reports, while "17" becomes "017" and still reads as 17.
        m_player = std::stoi("0" + m_db->scalar("SELECT s.id_player FROM holdem_table_session_summary s JOIN "
                                                "holdem_limit l USING (id_limit) WHERE l.limit_currency = 'EUR' "
                                                "GROUP BY s.id_player ORDER BY count(*) DESC, s.id_player LIMIT 1"));
        ASSERT_NE(0, m_player);
    }
    void TearDown() override
    {
        CurrencyManager::m_inst.setGlobalCurrency("USD");
        // Destroy() on a top-level window only queues it for deletion, which happens while events
        // are processed. The wait that follows lets this finish before the connections are
        // cleared.
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        // The condition never holds, so this is a plain wait that keeps events running. The same
        // form is used below to let a window settle.
        pumpUntil([] { return false; }, 100);
        ConnectionManager::inst()->clearConnections(true);
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        ThreadPool::inst()->shutdown();
    }

    // The player's Hold'em sessions listed on the page, all highlighted.
    int highlightSessions(WindowDialogCurrencyPanel* page)
    {
        // The page's own loads first: the player list, and the sessions of
        // the player it activates, would otherwise replace the rows below.
        pumpUntil([&] { return !page->getPlayers()->getList()->isLoading() && !page->getSessions()->isLoading(); },
                  20000);
        // The query takes the player id as its only value, passed as text.
        Array<wxString> values;
        values.append(wxString::Format("%d", m_player));
        wxString err;
        EXPECT_TRUE(page->getSessions()->load("Stars", values, err, true)) << err;
        pumpUntil([&] { return !page->getSessions()->isLoading(); }, 20000);
        ReportCtrl* grid = page->getSessions()->getReport();
        // The third argument is false for row 0 and true for the rest: the first row starts a new
        // selection and the later ones add to it. With three rows, all three end up highlighted.
        for (int r = 0; r < grid->getRowCount(); ++r)
            grid->setActiveRow(r, false, r > 0, true);
        pumpUntil([] { return false; }, 50);
        // An empty list gives 0 and is no failure here. Callers assert on the count, since an
        // update with nothing highlighted would test something else.
        return grid->getRowCount();
    }

    // The player's sessions' stored rates, as "rate:count" per distinct rate.
    std::string rates()
    {
        // Counts all of the player's hand rows, not just those of the highlighted sessions. After
        // SetUp there is a single entry, "1.25000000:" and the number of hands; a partly applied
        // update would show as two entries joined by a comma. Sorting makes the text comparable
        // before and after.
        return m_db->scalar(
            "SELECT string_agg(r, ',' ORDER BY r) FROM (SELECT val_curr_conv::text || ':' || count(*) AS r FROM "
            "holdem_hand_player_statistics WHERE id_player = " + std::to_string(m_player) +
            " GROUP BY val_curr_conv) x");
    }

    // Borrowed from ImportedStarsHands, which releases it in TearDownTestSuite; the fixture must
    // not delete it.
    vltest::PgTestDatabase* m_db = nullptr;
    // Stays empty when SetUp stops before saving the directory; TearDown still runs then and
    // leaves the option alone.
    wxString m_previous;
    int m_player = 0;
    // Records the message boxes raised during a test. captions() puts "|" after each caption, so
    // one string checks both which boxes came and how many.
    shelltest::RecordingBoxes m_boxes;
};

TEST_F(CurrencyDialog, TheShellCommandOpensItOnTheDatabase)
{
    std::string seen;
    // The command shows the dialog modally and does not return until it closes, so the inspection
    // has to be registered beforehand. It reads the dialog while it is open, then cancels it to
    // let the command return.
    OnModal<WindowDialogCurrency> look([&](WindowDialogCurrency* d) {
        seen = d->GetTitle().utf8_string() + "|" + d->getNotebook()->GetPageText(0).utf8_string() + "," +
               d->getNotebook()->GetPageText(1).utf8_string() + "|" + labels(d->getHoldemPanel()) +
               labels(d->getOmahaPanel());
        click(d, wxID_CANCEL);
    });
    ShellServices services;
    services.windowDialogCurrencyOpen(nullptr, "Stars");
    EXPECT_TRUE(look.seen());
    // The Hold'em page has a box for EUR alone and the Omaha page for USD alone, following the
    // currencies of the imported limits. Both read 1.0000: USD into itself is 1, and EUR has no
    // rate to go by.
    EXPECT_EQ("Currency - Database: Stars|Holdem,Omaha|EUR=$1.0000|USD=$1.0000|", seen);
}

TEST_F(CurrencyDialog, ANewDisplayCurrencyRebuildsBothPages)
{
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    // Moves off the first page so that finding page 0 selected afterwards proves that the notebook
    // was built anew.
    d.getNotebook()->SetSelection(1);
    d.getCurrencyBox()->SetValue("EUR");
    // Setting the combo box's value from code does not announce a selection, so the event is sent
    // to the dialog by hand.
    wxCommandEvent event(wxEVT_COMBOBOX, WindowDialogCurrency::ID_CURRENCY);
    event.SetEventObject(d.getCurrencyBox());
    d.GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ("EUR", CurrencyManager::m_inst.getGlobalCurrency());
    EXPECT_EQ(0, d.getNotebook()->GetSelection());
    EXPECT_EQ(2u, d.getNotebook()->GetPageCount());
    // Without a rate service every real pair is 1, shown in the new
    // currency's sign; the labels name it.
    EXPECT_EQ("EUR=\xe2\x82\xac" "1.0000|", labels(d.getHoldemPanel()));
    // The bytes e2 82 ac are the euro sign in UTF-8. The literal is split after them because a hex
    // escape takes in every hex digit that follows, and "\xac1" would be read as one oversized
    // character.
    EXPECT_EQ("USD=\xe2\x82\xac" "1.0000|", labels(d.getOmahaPanel()));
    EXPECT_TRUE(guitest::screenshot(&d, "currency-dialog"));
}

// At its first size the dialog shows every column of its lists, with a
// player's sessions listed, and every label whole.
TEST_F(CurrencyDialog, EveryColumnOfTheListsShowsAtTheFirstSize)
{
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    WindowDialogCurrencyPanel* page = d.getHoldemPanel();
    ASSERT_GT(highlightSessions(page), 0);
    pumpUntil([] { return false; }, 300);
    EXPECT_GE(d.GetSize().x, 800);
    EXPECT_GE(d.GetSize().y, 500);
    // An empty list means that no text in the dialog or its report grids was found cut off;
    // otherwise the failure names the texts.
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(&d), std::vector<wxString>{});
    EXPECT_TRUE(guitest::windowShot(&d, "currency-dialog-sessions"));
}

// A player whose table names are long: the Table column grows to them and
// the dialog with it, so that the Won column beside it stays in view whole.
TEST_F(CurrencyDialog, LongTableNamesKeepTheWonColumnInView)
{
    const std::string suffix = " (6 max, deep stacks) - Fast Fold II";
    const std::string tables = "SELECT id_table FROM holdem_table_session_summary WHERE id_player = " +
                               std::to_string(m_player);
    // The names must be long before the dialog loads its sessions, as the column width follows the
    // loaded text.
    m_db->exec("UPDATE holdem_table SET table_name = table_name || '" + suffix + "' WHERE id_table IN (" + tables +
               ");");
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    WindowDialogCurrencyPanel* page = d.getHoldemPanel();
    ASSERT_GT(highlightSessions(page), 0);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(&d), std::vector<wxString>{});
    EXPECT_TRUE(guitest::windowShot(&d, "currency-dialog-long-tables"));
    // Takes the suffix off again for the tests that share the database: it has 36 characters, so
    // the last 36 are cut from each name ending in it. It contains neither % nor _, so LIKE
    // matches it literally, and no quote that would end the SQL string.
    m_db->exec("UPDATE holdem_table SET table_name = left(table_name, length(table_name) - " +
               std::to_string(suffix.size()) + ") WHERE table_name LIKE '%" + suffix + "';");
}

// The sessions' amounts and their total are in the display currency, at the
// stored spot rate, as the statistics tabs show them.
TEST_F(CurrencyDialog, TheSessionsTotalIsInTheDisplayCurrency)
{
    // The spot rate of 1.5 differs from the 1.25 stored with the sessions, so the total tells
    // which one was used: 10 euros would show as 15.00, not 12.50.
    vltest::storeSpotRates(vltest::spotRate("EUR", "USD", "1.5"));
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    WindowDialogCurrencyPanel* page = d.getHoldemPanel();
    ASSERT_GT(highlightSessions(page), 0);
    const int column = 7;
    // Ties the fixed index to the column's title, so that a changed column order fails here
    // instead of comparing the wrong sum.
    ASSERT_EQ(page->getSessions()->getQuery()->getDisplayColTitle(column), "Won");
    const wxString shown = page->getSessions()->getReport()->model().summaryTexts.at(size_t(column));
    double total = 0;
    // ToCDouble reads a decimal point whatever the locale and succeeds only if the whole text is a
    // number; a currency sign in the total would fail here.
    ASSERT_TRUE(shown.ToCDouble(&total)) << shown;
    const double euros = std::stod(m_db->scalar(
        "SELECT sum(amt_won) FROM holdem_table_session_summary WHERE id_player = " + std::to_string(m_player)));
    // With a sum of zero every rate would give the same total and the comparison would prove
    // nothing.
    ASSERT_NE(euros, 0);
    // The shown total is rounded to cents, so it may be off by up to half a cent; the 1e-9 covers
    // floating-point error at that edge.
    EXPECT_NEAR(total, euros * 1.5, 0.005 + 1e-9);
    EXPECT_TRUE(guitest::windowShot(&d, "currency-dialog-sessions-in-dollars"));
    // Other tests expect the pair to have no rate and to show 1.0000.
    vltest::clearSpotRates();
}

TEST_F(CurrencyDialog, FixedRatesAreWrittenFromTheBoxText)
{
    // The stored field is the rate expected in the database after the run. For a refused text that
    // is the rate of the last accepted case, so the order of the cases matters.
    struct Case
    {
        const char* typed;
        const char* stored;
        bool refused;
    };
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    WindowDialogCurrencyPanel* page = d.getHoldemPanel();
    ASSERT_EQ(1, page->getRateBoxes().getSize());
    const int rows = highlightSessions(page);
    ASSERT_GT(rows, 0);
    const std::string hands = m_db->scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " +
                                           std::to_string(m_player));
    choose(page->getFixedButton());
    EXPECT_TRUE(page->getRateBoxes().access(0)->IsEnabled());
    // A rate that is no number is refused with a message that shows it as
    // typed (never as markup): the stored rates stay those of the run before.
    for (const Case& c : {Case{"$1.0500", "1.05000000", false}, Case{"1,234.5", "1234.50000000", false},
                          Case{"none", "1234.50000000", true}, Case{"<b>none</b> & \"x\"", "1234.50000000", true}}) {
        SCOPED_TRACE(c.typed);
        // Leaves only this run's boxes for the caption check and for back().
        m_boxes.boxes.clear();
        // The grid is loaded again after each run: highlight anew.
        pumpUntil([&] { return !page->getSessions()->isLoading(); }, 20000);
        ASSERT_EQ(rows, highlightSessions(page));
        page->getRateBoxes().access(0)->SetValue(c.typed);
        click(page, WindowDialogCurrencyPanel::ID_SET_RATE);
        EXPECT_EQ(c.refused ? "Invalid Rate|" : "Rate Update Complete|", m_boxes.captions());
        if (c.refused) {
            const shelltest::RecordingBoxes::Box box = m_boxes.boxes.back();
            EXPECT_EQ("The rate given for EUR (\"" + std::string(c.typed) + "\") is not a number.",
                      guitest::shownText(box.message, box.style).Trim(false).utf8_string());
        }
        // "$1.0500" is stored as 1.05000000 and "1,234.5" as 1234.50000000: the sign and the
        // thousands comma are dropped. The count must equal all the player's hands, which shows
        // that no hand kept an older rate.
        EXPECT_EQ(std::string(c.stored) + ":" + hands, rates());
        // The box keeps the text as typed, after a refusal and after a success alike; it is not
        // reformatted to the stored number.
        EXPECT_EQ(c.typed, page->getRateBoxes().access(0)->GetValue().utf8_string());
    }
    // Back to automatic: the boxes are disabled and keep the typed text.
    choose(page->getAutoButton());
    EXPECT_FALSE(page->getRateBoxes().access(0)->IsEnabled());
    EXPECT_EQ("<b>none</b> & \"x\"", page->getRateBoxes().access(0)->GetValue().utf8_string());
}

// The message after a rate update reads "Exchange rates"; a "don't show
// again" given to the text as it was once misspelt still holds.
TEST_F(CurrencyDialog, TheRateUpdateMessageIsSpeltRightAndKeepsAnEarlierOptOut)
{
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    WindowDialogCurrencyPanel* page = d.getHoldemPanel();
    const int rows = highlightSessions(page);
    ASSERT_GT(rows, 0);
    choose(page->getFixedButton());
    page->getRateBoxes().access(0)->SetValue("1.25");
    click(page, WindowDialogCurrencyPanel::ID_SET_RATE);
    ASSERT_EQ("Rate Update Complete|", m_boxes.captions());
    // A copy, because the recorded boxes are cleared below while this message is still needed for
    // the last checks.
    const shelltest::RecordingBoxes::Box box = m_boxes.boxes.back();
    EXPECT_EQ(box.message, wxString("Exchange rates for the selected sessions have been updated.\n\n") +
                               WindowDialogCurrencyPanel::kWhereRatesCount);
    // The opt-out is filed under the message's full text, so the old spelling has to match letter
    // for letter, including the part after the blank line.
    ApplicationOptions::messageOptOut(wxString("Exhange rates for the selected sessions have been updated.\n\n") +
                                          WindowDialogCurrencyPanel::kWhereRatesCount,
                                      true);
    m_boxes.boxes.clear();
    pumpUntil([&] { return !page->getSessions()->isLoading(); }, 20000);
    ASSERT_EQ(rows, highlightSessions(page));
    // The same update runs again, now with the opt-out in place, and must raise no box at all.
    click(page, WindowDialogCurrencyPanel::ID_SET_RATE);
    EXPECT_EQ("", m_boxes.captions());
    EXPECT_TRUE(ApplicationOptions::messageOptOut(box.message));
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(CurrencyDialog, WithoutTheRateServiceTheSessionsAreListedAndKeepTheirRates)
{
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    WindowDialogCurrencyPanel* page = d.getHoldemPanel();
    ASSERT_GT(highlightSessions(page), 0);
    const std::string before = rates();
    // The fixed button was not chosen, so the page looks the rate up itself instead of reading the
    // box.
    click(page, WindowDialogCurrencyPanel::ID_SET_RATE);
    ASSERT_EQ("Errors During Update|", m_boxes.captions());
    const wxString message = m_boxes.boxes.back().message;
    EXPECT_TRUE(message.StartsWith("There were errors during the update:\n\n")) << message;
    // Only the start of the date is compared, as the sessions' day is not what this test is about.
    EXPECT_NE(wxNOT_FOUND, message.Find("no EUR to USD rate for 11/")) << message;
    EXPECT_EQ(before, rates());
}

// The errors name the sessions' currency as the database holds it: the box
// shows it as written, never as markup.
TEST_F(CurrencyDialog, ErrorsShowTheCurrencyAsWritten)
{
    m_db->exec("UPDATE holdem_limit SET limit_currency = '<&>' WHERE limit_currency = 'EUR';");
    // The rate boxes are made for the limits' currencies as the program
    // read them.
    const auto readLimits = [] {
        wxString why;
        LookupManager::inst()->load(ConnectionManager::inst()->getConnection("Stars", why, true));
    };
    readLimits();
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    WindowDialogCurrencyPanel* page = d.getHoldemPanel();
    const int highlighted = highlightSessions(page);
    // This run uses automatic rates and fails for want of a rate; the one below uses the typed
    // "x". The boxes are not cleared in between, so they are recorded as entries 0 and 1.
    click(page, WindowDialogCurrencyPanel::ID_SET_RATE);
    // So does the refusal of a rate typed for it.
    choose(page->getFixedButton());
    page->getRateBoxes().access(0)->SetValue("x");
    click(page, WindowDialogCurrencyPanel::ID_SET_RATE);
    // The currency is put back before the assertions, because a failing ASSERT leaves the test at
    // once and the changed name would stay for the tests after it.
    m_db->exec("UPDATE holdem_limit SET limit_currency = 'EUR' WHERE limit_currency = '<&>';");
    readLimits();
    ASSERT_GT(highlighted, 0);
    ASSERT_EQ("Errors During Update|Invalid Rate|", m_boxes.captions());
    const shelltest::RecordingBoxes::Box box = m_boxes.boxes[0];
    EXPECT_TRUE(guitest::shownText(box.message, box.style).Contains("no <&> to USD rate for 11/")) << box.message;
    const shelltest::RecordingBoxes::Box refusal = m_boxes.boxes[1];
    EXPECT_EQ("The rate given for <&> (\"x\") is not a number.",
              guitest::shownText(refusal.message, refusal.style).Trim(false).utf8_string());
}

TEST_F(CurrencyDialog, SetRateWithNoSessionHighlightedChangesNothing)
{
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    const std::string before = rates();
    click(d.getHoldemPanel(), WindowDialogCurrencyPanel::ID_SET_RATE);
    EXPECT_EQ("No Sessions Selected|", m_boxes.captions());
    EXPECT_EQ(before, rates());
}

TEST_F(CurrencyDialog, RatesAreFetchedForANewCurrencyAndOnRefreshOnly)
{
    const std::string body = "<?xml version=\"1.0\"?><ConversionRates><Date date=\"2026-12-19\"/><Results><Symbol "
                             "from=\"USD\" to=\"EUR\" rate=\"0.95\"/></Results></ConversionRates>";
    nettest::trustTestAuthority();
    // The content length is computed from the body, so the reply stays well formed if the XML is
    // edited.
    nettest::Server server(nettest::Server::reply("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                                  std::to_string(body.size()) + "\r\n\r\n" + body),
                           nettest::Tls::Trusted);
    Options::setString("General", "UpdateServiceAddress", server.address());
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    // The reply carries a date of its own, so comparing with this text later shows that a refresh
    // does not replace the spot date in the box.
    const wxString shownDate = d.getSpotDateBox()->GetValue();
    auto pick = [&](const char* code) {
        d.getCurrencyBox()->SetValue(code);
        wxCommandEvent event(wxEVT_COMBOBOX, WindowDialogCurrency::ID_CURRENCY);
        event.SetEventObject(d.getCurrencyBox());
        d.GetEventHandler()->ProcessEvent(event);
    };
    WindowDialogCurrencyPanel* before = d.getOmahaPanel();
    // USD is already the display currency. No request so far means that neither opening the dialog
    // nor picking the same currency fetches rates, and the unchanged page pointer shows that
    // nothing was rebuilt.
    pick("USD");
    EXPECT_EQ(0u, server.requests().size());
    EXPECT_EQ(before, d.getOmahaPanel());

    // A different currency costs exactly one request, and the 0.95 from the reply appears as
    // 0.9500 on the rebuilt page.
    pick("EUR");
    EXPECT_EQ(1u, server.requests().size());
    EXPECT_EQ("USD=\xe2\x82\xac" "0.9500|", labels(d.getOmahaPanel()));

    // Refresh asks again although the currency is unchanged, bringing the count to two, and its
    // button must be usable again afterwards.
    click(&d, WindowDialogCurrency::ID_REFRESH);
    EXPECT_EQ(2u, server.requests().size());
    EXPECT_EQ(shownDate, d.getSpotDateBox()->GetValue());
    EXPECT_TRUE(d.FindWindow(WindowDialogCurrency::ID_REFRESH)->IsEnabled());
}

TEST_F(CurrencyDialog, RefreshWithoutARateServiceSaysNoneIsConfigured)
{
    Options::setString("General", "UpdateServiceAddress", "");
    WindowDialogCurrency d(nullptr, "Stars");
    d.Show();
    const std::string before = rates();
    m_boxes.boxes.clear();
    click(&d, WindowDialogCurrency::ID_REFRESH);
    ASSERT_EQ("No Rate Service|", m_boxes.captions());
    EXPECT_EQ("No currency rate service is configured, so the rates cannot be refreshed.\n\nThe stored rates are "
              "kept.",
              m_boxes.boxes.back().message);
    EXPECT_EQ(before, rates());
    EXPECT_TRUE(d.FindWindow(WindowDialogCurrency::ID_REFRESH)->IsEnabled());
}

TEST_F(CurrencyDialog, AnInvalidSpotDateShowsEmpty)
{
    // A default-constructed wxDateTime is invalid and cannot be formatted, so it has to be caught
    // before formatting.
    EXPECT_EQ("", WindowDialogCurrency::spotDateText(wxDateTime()).utf8_string());
    // Day 20 cannot be a month, which settles that the month comes first. The time is noon, well
    // away from midnight, so a shift of a few hours would not change the day.
    EXPECT_EQ("11/20/2009", WindowDialogCurrency::spotDateText(wxDateTime(20, wxDateTime::Nov, 2009, 12)).utf8_string());
}

} // namespace
