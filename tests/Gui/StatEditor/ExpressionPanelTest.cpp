// The expression panel and its insert chooser: the pages each insert mode
// builds, what the lists hold (operators, the two function lists, the
// section's items, the active database's tables with their aliases), what
// OK hands back, and how the panel writes it into the text.
#include "StatEditorFixture.h"

#include "Gui/Controls/FlatNotebook.h"
#include "Gui/StatEditor/WDSHelperInsert.h"

#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>

#include <functional>
#include <set>

namespace {

using namespace stateditortest;

// Drives the next modal insert chooser as soon as it is up.
class ChooserDriver : public wxTimer
{
public:
    // Starting in the constructor matters: the driver has to exist before the call that opens the
    // chooser, because that call blocks in the modal loop. The loop still delivers timer events,
    // so the check repeats every 20 ms until a modal chooser is found.
    explicit ChooserDriver(std::function<void(WDSHelperInsert*)> act) : m_act(std::move(act)) { Start(20); }
    void Notify() override
    {
        // The cast passes over frames and other dialogs. IsModal passes over a chooser that has
        // been constructed but not yet shown, since ending its modal loop would be premature.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* chooser = dynamic_cast<WDSHelperInsert*>(w))
                if (chooser->IsModal()) {
                    // The timer repeats, and the action may run events of its own or close the
                    // chooser. Stopping first keeps the action from being run twice on one
                    // chooser.
                    Stop();
                    m_act(chooser);
                    return;
                }
    }

private:
    std::function<void(WDSHelperInsert*)> m_act;
};

// Reads the titles in page index order, so a comparison of the joined result checks the order as
// well as the set of pages.
std::vector<wxString> pageTitles(WDSHelperInsert& chooser)
{
    std::vector<wxString> titles;
    for (size_t i = 0; i < chooser.getNotebook()->GetPageCount(); ++i)
        titles.push_back(chooser.getNotebook()->GetPageText(i));
    return titles;
}

// A title that no page carries leaves the selection as it was, without a failure here.
void showPage(WDSHelperInsert& chooser, const wxString& title)
{
    wxFlatNotebook* book = chooser.getNotebook();
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPageText(i) == title)
            book->SetSelection(i);
}

// Gives each test a plain frame as parent for choosers and panels. Panels made with new belong to
// the frame and go with it, so the tests do not delete them.
class ExpressionPanel : public StatEditorFixture
{
protected:
    void SetUp() override
    {
        StatEditorFixture::SetUp();
        // A skip or fatal failure in the base only leaves the base's own SetUp, so it has to be
        // asked about here before anything else is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_frame = new wxFrame(nullptr, wxID_ANY, "Expression", wxPoint(0, 0), wxSize(500, 300));
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp returned early, and then the frame is still null. Destroy
        // is the way to get rid of a top-level window: it defers the deletion until pending events
        // are handled.
        if (m_frame)
            m_frame->Destroy();
        StatEditorFixture::TearDown();
    }

    // Stands in for a validation callback. The void pointer carries the test's counter, and the
    // false result lets a test see what the panel does after a failed validation.
    static bool countValidate(void* calls)
    {
        ++*static_cast<int*>(calls);
        return false;
    }

    wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(ExpressionPanel, EachModeBuildsItsPagesInOrderWithOperatorsLast)
{
    struct Case
    {
        // Each page has its own bit: 2 Database Fields, 4 Columns, 8 Variables, 16 Functions, 32
        // Statistics. So 22 = 16 + 4 + 2 gives three pages and 60 = 32 + 16 + 8 + 4 gives four,
        // each time followed by Operators. The values 0, 1 and 64 hold none of these bits and
        // leave Operators alone. Functions come before Variables although their bit is higher.
        int mode;
        const char* pages;
        const char* selected;
    } cases[] = {
        {0, "Operators|", "Operators"},
        {1, "Operators|", "Operators"},
        {64, "Operators|", "Operators"},
        {2, "Database Fields|Operators|", "Database Fields"},
        {22, "Database Fields|Columns|Functions|Operators|", "Database Fields"},
        {28, "Columns|Functions|Variables|Operators|", "Columns"},
        {60, "Columns|Functions|Variables|Statistics|Operators|", "Columns"},
        {36, "Columns|Statistics|Operators|", "Columns"},
        {18, "Database Fields|Functions|Operators|", "Database Fields"},
    };
    for (const Case& c : cases) {
        WDSHelperInsert chooser(m_frame, kCash, c.mode);
        EXPECT_EQ(joined(pageTitles(chooser)), c.pages) << c.mode;
        // The page selected at the start is the first one built, which is Operators only when no
        // other page exists.
        EXPECT_EQ(chooser.getNotebook()->GetPageText(chooser.getNotebook()->GetSelection()), c.selected) << c.mode;
        EXPECT_EQ(chooser.GetTitle(), "Choose What to Insert");
    }
    // Modes 2, 22 and 18 read the active database for the fields page, so an empty list of boxes
    // also shows that this worked without an error.
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
}

TEST_F(ExpressionPanel, OperatorsAreSortedAndBitEightChoosesTheFunctionList)
{
    WDSHelperInsert sql(m_frame, kCash, WDSHelperInsert::MODE_FUNCTIONS);
    // Column 0 is sorted by character code: "!" comes before "<", "=" and ">", those before
    // letters, and a shorter operator before a longer one that starts with it.
    EXPECT_EQ(joined(rows(sql.getList("Operators"))), "!=|<|<=|=|>|>=|AND|OR|");
    EXPECT_EQ(joined(rows(sql.getList("Operators"), 1)),
              "Does Not Equal|Less Than|Less Than or Equal|Equals|Greater Than|Greater Than or Equal|And|Or|");
    // Without bit 8: the eleven SQL shortcuts, by name.
    ReportCtrl* functions = sql.getList("Functions");
    EXPECT_EQ(joined(rows(functions)), "Average|Convert From UTC|Count|Extract Date|Extract Day|Extract Month|"
                                       "Extract Year|If/Then/Else|Max|Min|Sum|");
    EXPECT_TRUE(selectRow(functions, "If/Then/Else"));
    // Column 1 holds the text to insert, while column 0 holds the name the user reads.
    EXPECT_EQ(functions->getDataIndex(functions->getActiveRow(), 1), "if[ expr , a , b ]");

    // With it: the expression language's functions under their listed
    // names, with their syntax and description.
    WDSHelperInsert language(m_frame, kCash, WDSHelperInsert::MODE_FUNCTIONS | WDSHelperInsert::MODE_VARIABLES);
    ReportCtrl* own = language.getList("Functions");
    const std::vector<wxString> names = rows(own);
    // Eleven is the size of the SQL list above, so a larger count together with the missing
    // "If/Then/Else" shows that the lists are exchanged and not merged.
    EXPECT_GT(names.size(), 11u);
    EXPECT_EQ(std::set<wxString>(names.begin(), names.end()).count("If/Then/Else"), 0u);
    ASSERT_TRUE(selectRow(own, "Equity ICM"));
    EXPECT_EQ(own->getDataIndex(own->getActiveRow(), 1), "equity_ICM( id_hand, id_site, player_name )");
    EXPECT_FALSE(own->getDataIndex(own->getActiveRow(), 2).empty());
    EXPECT_TRUE(selectRow(own, "Equity ICMpct"));
}

TEST_F(ExpressionPanel, FunctionNamesAreListedInWords)
{
    // Each underscore becomes one blank and the letter that starts a word is raised; other letters
    // keep their case, so "ICM" stays as it is. Nothing is trimmed or merged: "_x" keeps its
    // leading blank and "a__b" gets two blanks. An empty name stays empty.
    const char* const cases[][2] = {
        {"equity_ICM", "Equity ICM"}, {"abs", "Abs"}, {"str_to_upper", "Str To Upper"},
        {"_x", " X"},                 {"", ""},       {"a__b", "A  B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WDSHelperInsert::functionDisplayName(c[0]), c[1]) << c[0];
}

TEST_F(ExpressionPanel, SectionPagesListTheSectionAndOnlyFilterableStatistics)
{
    StatManager* store = StatManager::inst();
    // The two statistics differ in what the filter test makes of their expressions: "1 +" is
    // incomplete, while "cnt_hands / 2" can be computed from a column.
    store->addStat(kCash, "Memory Only", "not SQL", "T", "1 +", "", "", 40, 32, false, false);
    store->addStat(kCash, "SQL Ratio", "two columns", "T", "cnt_hands / 2", "", "", 40, 32, false, false);
    WDSHelperInsert chooser(m_frame, kCash, 60);
    const std::vector<wxString> stats = rows(chooser.getList("Statistics"));
    const std::set<wxString> listed(stats.begin(), stats.end());
    EXPECT_EQ(listed.count("SQL Ratio"), 1u);
    EXPECT_EQ(listed.count("Memory Only"), 0u);
    Array<wxString> all = store->getStats(kCash);
    // Compares the page with canFilterBy for every statistic of the section, so the test holds
    // whatever definitions are loaded besides the two added here.
    for (int i = 0; i < all.getSize(); ++i)
        EXPECT_EQ(listed.count(all.access(i)), store->canFilterBy(kCash, all.access(i)) ? 1u : 0u) << all.access(i);
    EXPECT_EQ(rows(chooser.getList("Columns")).size(), size_t(store->getColumns(kCash).getSize()));
    EXPECT_EQ(rows(chooser.getList("Variables")).size(), size_t(store->getVariables(kCash).getSize()));

    // A section that does not exist (or none set) lists nothing.
    WDSHelperInsert none(m_frame, wxEmptyString, 60);
    EXPECT_EQ(none.getList("Columns")->getRowCount(), 0);
    EXPECT_EQ(none.getList("Variables")->getRowCount(), 0);
    EXPECT_EQ(none.getList("Statistics")->getRowCount(), 0);
    // The operators do not depend on a section, so all eight remain.
    EXPECT_EQ(none.getList("Operators")->getRowCount(), 8);
}

TEST_F(ExpressionPanel, TablesLeaveOutSettingsCacheAndUnderscoreNamesAndShowTheAliases)
{
    WDSHelperInsert chooser(m_frame, kCash, WDSHelperInsert::MODE_DATABASE_FIELDS);
    ReportCtrl* tables = chooser.getList("Database Fields");
    // Column 1 holds the table name or alias and column 0 the catalogue id, which the aliases of
    // one table share.
    const std::vector<wxString> names = rows(tables, 1);
    const std::set<wxString> listed(names.begin(), names.end());
    // The names are matched whole. "player" and "lookup_actions" must be missing under their own
    // names, although aliases that begin with them are expected below.
    for (const char* hidden : {"settings", "holdem_cache", "tourney_holdem_cache", "omaha_cache",
                               "tourney_omaha_cache", "player", "lookup_actions"})
        EXPECT_EQ(listed.count(hidden), 0u) << hidden;
    for (const wxString& name : names)
        EXPECT_FALSE(name.StartsWith("_")) << name;
    for (const char* alias : {"player_winner", "player_lo_winner", "player_real", "lookup_actions_p",
                              "lookup_actions_f", "lookup_actions_t", "lookup_actions_r"})
        EXPECT_EQ(listed.count(alias), 1u) << alias;
    EXPECT_EQ(listed.count("holdem_hand_player_statistics"), 1u);
    // The catalogue's order by name; the aliases of one table next to each
    // other under its catalogue id.
    auto at = [&](const wxString& name) { return int(std::find(names.begin(), names.end(), name) - names.begin()); };
    // The lookup returns the size of the list for a missing name, which is not a valid row. The
    // checks above that each name is listed therefore belong before its use as a row index.
    EXPECT_LT(at("holdem_hand_player_statistics"), at("player_winner"));
    // By plain name order "player_lo_winner" would come first. That it follows "player_winner"
    // shows that aliases keep an order of their own within their table.
    EXPECT_EQ(at("player_lo_winner"), at("player_winner") + 1);
    EXPECT_EQ(tables->getDataIndex(at("player_real"), 0), tables->getDataIndex(at("player_winner"), 0));
    EXPECT_NE(tables->getDataIndex(at("player_real"), 0), tables->getDataIndex(at("lookup_actions_p"), 0));

    // A table but no field: the bell, the dialog stays.
    tables->setActiveRow(at("player_real"));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // The chooser is not running modally here, so the return code tells whether OK accepted the
    // choice. Zero is neither wxID_OK nor wxID_CANCEL and thus marks "still open".
    chooser.SetReturnCode(0);
    chooser.btnOK(ok);
    EXPECT_EQ(m_bells, 1);
    EXPECT_EQ(chooser.GetReturnCode(), 0);
    const std::vector<wxString> fields = rows(chooser.getFieldList());
    ASSERT_FALSE(fields.empty());
    // An exact count of one also catches a field that is listed twice.
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "id_player"), 1);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "player_name"), 1);

    ASSERT_TRUE(selectRow(chooser.getFieldList(), "player_name"));
    chooser.btnOK(ok);
    EXPECT_EQ(chooser.GetReturnCode(), wxID_OK);
    // The prefix is the alias that was picked, not the name of the table behind it.
    EXPECT_EQ(chooser.getChosen(), "player_real.player_name");

    // Another table replaces the fields; one must be picked again.
    tables->setActiveRow(at("holdem_hand_player_statistics"));
    const std::vector<wxString> other = rows(chooser.getFieldList());
    // A field of the new table is present and one of the old table is gone, so the list was
    // replaced and not extended. The row index -1 means that the earlier pick was dropped too.
    EXPECT_EQ(std::count(other.begin(), other.end(), "amt_won"), 1);
    EXPECT_EQ(std::count(other.begin(), other.end(), "player_name"), 0);
    EXPECT_EQ(chooser.getFieldList()->getActiveRow(), -1);
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
}

TEST_F(ExpressionPanel, WithoutADatabaseTheFieldsPageSaysSoAndTheOthersWork)
{
    dbtest::addDatabase("Gone", "vl_no_such_database");
    // Makes a database active that cannot be opened. Mode 22 contains the fields bit, so building
    // the chooser needs the connection and reports the failure from its constructor.
    ConnectionManager::inst()->setActiveDatabase("Gone", true);
    WDSHelperInsert chooser(m_frame, kCash, 22);
    // This check is fatal because the next lines index the first box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Connect");
    EXPECT_TRUE(boxes.boxes[0].style & wxICON_ERROR);
    EXPECT_FALSE(boxes.boxes[0].message.empty());
    EXPECT_EQ(chooser.getList("Database Fields")->getRowCount(), 0);
    EXPECT_GT(chooser.getList("Columns")->getRowCount(), 0);
    // Mode 22 lacks bit 8, so these are the eleven SQL shortcuts, which need no connection.
    EXPECT_EQ(chooser.getList("Functions")->getRowCount(), 11);
}

TEST_F(ExpressionPanel, OkHandsBackEachPagesFormAndRingsWithoutARow)
{
    StatManager::inst()->addStat(kCash, "SQL Ratio", "", "T", "cnt_hands / 2", "", "", 40, 32, false, false);
    struct Case
    {
        const char* page;
        // A null row leaves the page without a selection; a null result then means that OK must
        // refuse.
        const char* row;
        const char* chosen;
    } cases[] = {
        {"Statistics", "SQL Ratio", "#SQL Ratio#"},
        {"Columns", "cnt_hands", "cnt_hands"},
        {"Functions", "Equity ICM", "equity_ICM( id_hand, id_site, player_name )"},
        {"Operators", ">=", ">="},
        {"Operators", nullptr, nullptr},
        {"Columns", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        WDSHelperInsert chooser(m_frame, kCash, 60);
        // Mode 60 opens on Columns, so the page under test has to be brought to the front before
        // OK is pressed.
        showPage(chooser, c.page);
        if (c.row) {
            ASSERT_TRUE(selectRow(chooser.getList(c.page), c.row)) << c.row;
        }
        // The bell count runs on across the cases, so each case compares with the value taken just
        // before its own OK.
        const int bells = m_bells;
        chooser.SetReturnCode(0);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        chooser.btnOK(ok);
        if (c.chosen) {
            EXPECT_EQ(chooser.GetReturnCode(), wxID_OK) << c.page;
            EXPECT_EQ(chooser.getChosen(), c.chosen) << c.page;
            EXPECT_EQ(m_bells, bells);
        } else {
            EXPECT_EQ(chooser.GetReturnCode(), 0) << c.page;
            EXPECT_EQ(m_bells, bells + 1) << c.page;
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            chooser.btnCancel(cancel);
            EXPECT_EQ(chooser.GetReturnCode(), wxID_CANCEL);
            // Neither the refused OK nor Cancel may leave a chosen text behind.
            EXPECT_TRUE(chooser.getChosen().empty());
        }
    }
}

TEST_F(ExpressionPanel, InsertReplacesTheSelectionOrWritesAtTheCaretAndLeavesItSelected)
{
    auto* panel = new WDSHelperExpr(m_frame, "Expression:", wxEmptyString, nullptr, nullptr, 28);
    // The section set here is what the chooser opened by the panel lists.
    panel->setSection(kCash);
    m_frame->Show();
    struct Case
    {
        // Positions count characters from 0. Replacing 1 to 2 in "a b c" puts "AND" at 1 to 4 and
        // gives "aANDb c". An empty range at 3 inserts after "b" and selects 3 to 6. Cancel keeps
        // both the text and the selection.
        long from, to;
        bool ok;
        const char* text;
        long selFrom, selTo;
    } cases[] = {
        // "a b c": the blank after "a" selected, then the caret after "b".
        {1, 2, true, "aANDb c", 1, 4},
        {3, 3, true, "a bAND c", 3, 6},
        {1, 2, false, "a b c", 1, 2},
    };
    for (const Case& c : cases) {
        panel->setExpression("a b c");
        panel->getTextCtrl()->SetSelection(c.from, c.to);
        // Has to be created before hlInsert, which does not return until the chooser is closed.
        // The lambda may hold references to the case because the driver ends with this pass of the
        // loop.
        ChooserDriver driver([&](WDSHelperInsert* chooser) {
            showPage(*chooser, "Operators");
            selectRow(chooser->getList("Operators"), "AND");
            click(chooser, c.ok ? wxID_OK : wxID_CANCEL);
        });
        wxHyperlinkEvent link(panel->getInsertLink(), WDSHelperExpr::ID_INSERT, wxEmptyString);
        panel->hlInsert(link);
        long from = -1, to = -1;
        panel->getTextCtrl()->GetSelection(&from, &to);
        EXPECT_EQ(panel->getExpression(), c.text);
        EXPECT_EQ(from, c.selFrom) << c.text;
        EXPECT_EQ(to, c.selTo) << c.text;
    }
    // The chooser lists the panel's section and its pages.
    ChooserDriver check([&](WDSHelperInsert* chooser) {
        // These checks run inside the chooser's modal loop. They must not be fatal ones: a fatal
        // check would return before the Cancel click, and the loop would go on waiting.
        EXPECT_EQ(joined(pageTitles(*chooser)), "Columns|Functions|Variables|Operators|");
        EXPECT_GT(chooser->getList("Columns")->getRowCount(), 0);
        click(chooser, wxID_CANCEL);
    });
    wxHyperlinkEvent link(panel->getInsertLink(), WDSHelperExpr::ID_INSERT, wxEmptyString);
    panel->hlInsert(link);
}

TEST_F(ExpressionPanel, LinksHelpValidateAndGreyingWhenDisabled)
{
    int calls = 0;
    auto* plain = new WDSHelperExpr(m_frame, "Value Expression:", wxEmptyString, &calls, &countValidate, 28);
    auto* helped = new WDSHelperExpr(m_frame, "Expression:", "<b>Name</b><br><div>text</div>", &calls,
                                     &countValidate, 28);
    // The same proportion gives both panels the same size, so the positions of their links can be
    // compared.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(plain, 1, wxEXPAND);
    sizer->Add(helped, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Show();
    m_frame->Layout();
    // The condition is never true, so this simply handles events for 50 ms and lets the layout
    // settle.
    pumpUntil([] { return false; }, 50);

    // No help text: no Help link, the other two where the helped panel has them.
    EXPECT_FALSE(plain->getHelpLink()->IsShown());
    EXPECT_TRUE(helped->getHelpLink()->IsShown());
    // Positions are relative to the parent window, so they can be equal though the panels are
    // stacked. A hidden Help link must not shift the other two.
    EXPECT_EQ(plain->getInsertLink()->GetPosition(), helped->getInsertLink()->GetPosition());
    EXPECT_EQ(plain->getValidateLink()->GetPosition(), helped->getValidateLink()->GetPosition());

    wxHyperlinkEvent help(helped->getHelpLink(), WDSHelperExpr::ID_HELP, wxEmptyString);
    helped->hlHelp(help);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Help");
    EXPECT_EQ(boxes.boxes[0].message, "<b>Name</b><br><div>text</div>");
    // The help box carries none of the icon flags, and its message is the help text with the
    // markup left in.
    EXPECT_EQ(boxes.boxes[0].style & (wxICON_ERROR | wxICON_INFORMATION | wxICON_WARNING | wxICON_QUESTION), 0);

    // Validate only calls back; the panel keeps its text whatever it says.
    plain->setExpression("1 +");
    wxHyperlinkEvent validate(plain->getValidateLink(), WDSHelperExpr::ID_VALIDATE, wxEmptyString);
    // The first event travels from the link through the event table, the second call goes straight
    // to the handler. A count of two shows that the link is really bound and that each way calls
    // back once.
    plain->getValidateLink()->GetEventHandler()->ProcessEvent(validate);
    plain->hlValidate(validate);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(plain->getExpression(), "1 +");

    const wxColour grey(192, 192, 192);
    plain->Enable(false);
    EXPECT_EQ(plain->getTextCtrl()->GetForegroundColour(), grey);
    EXPECT_FALSE(plain->getTextCtrl()->IsEnabled());
    EXPECT_FALSE(plain->getInsertLink()->IsEnabled());
    // Text set while the panel is disabled is drawn grey, and in the
    // default colour once it is enabled again.
    plain->setExpression("loaded while disabled");
    // The control keeps a colour per character besides its own foreground, so both are checked.
    // Position 2 lies inside the loaded text.
    wxTextAttr style;
    ASSERT_TRUE(plain->getTextCtrl()->GetStyle(2, style));
    EXPECT_EQ(style.GetTextColour(), grey);
    // Enabling has to recolour the characters already there, not just the colour for new text.
    plain->Enable(true);
    EXPECT_NE(plain->getTextCtrl()->GetForegroundColour(), grey);
    ASSERT_TRUE(plain->getTextCtrl()->GetStyle(2, style));
    EXPECT_NE(style.GetTextColour(), grey);
    EXPECT_TRUE(plain->getTextCtrl()->IsEnabled());
}
