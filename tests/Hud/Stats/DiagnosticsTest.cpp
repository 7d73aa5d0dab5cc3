// The driver's state dump, line by line.
#include "TestSupport.h"

#include "StatsFixture.h"

#include "Foundation/DateUtil.h"

#include <sstream>
#include <vector>

using namespace statstest;
using TM = TableManager;

namespace {

// The texts of the dump's lines in the log.
std::vector<std::string> dumpLines(const std::string& log)
{
    // Text that the log puts before the marker on a line is dropped with the marker itself, so the
    // tests compare only what the driver wrote. Lines from other sources lack the marker and are
    // skipped.
    const std::string marker = "[Diagnostics (TableManager)] ";
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(marker);
        if (at == std::string::npos)
            continue;
        std::string text = line.substr(at + marker.size());
        // getline cuts at the line feed only, so a log with CRLF endings would leave a carriage
        // return here and break the exact comparisons.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

// The text of %p differs between platforms, null included, so expected addresses are formatted at
// run time instead of being written out as literals.
std::string pointer(const void* p)
{
    return str(wxString::Format("%p", p));
}

} // namespace

class HudDiagnosticsTest : public StatsTest
{
};

TEST_F(HudDiagnosticsTest, WithoutTablesThreeLines)
{
    dbtest::LogCapture log;
    driver().diagnostics();
    std::vector<std::string> lines = dumpLines(log.text());
    ASSERT_EQ(3u, lines.size());
    // The position is wherever the idle thread was.
    EXPECT_EQ(0u, lines[0].rfind("Currently at position: ", 0));
    EXPECT_EQ("There are 0 tables being monitored", lines[1]);
    EXPECT_EQ("Queries: 0", lines[2]);
}

TEST_F(HudDiagnosticsTest, OneTableNotLocatedYet)
{
    // Me plays only in hand 7 and Ann in both, yet the dump expects Played 1 and Last Update Hand
    // 6 for each of them.
    const int t = addTable({hand("7", {"*Me@1", "Ann@3"}), hand("6", {"Ann@3"})});
    SmartPointer<TableItemText> text;
    SmartPointer<TableItemGroup> group;
    const void* tableItems = nullptr;
    const void* query = nullptr;
    {
        // The driver's mutex is held for this block only and is free again when diagnostics()
        // runs. The raw addresses are noted inside for use afterwards.
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& info = driver().tables().access(t);
        info.m_profile = "Cash - A";
        info.m_detail.m_playerSeat = 0;
        tableItems = info.m_tableItems.get();
        LayoutManager::profile_data& data = info.m_tableItems->m_profileData;
        LayoutManager::profile_query q = profileQuery(LayoutManager::show_everyone);
        // Noted before q goes into the list: the dump must show this same address, so the entry in
        // the list has to share the query object with q.
        query = q.m_query.get();
        text = new TableItemText("VPIP", "", 0, 0, true, LayoutManager::font_info(), wxPoint(0, 0), "", "", 0, 0,
                                 Array<TableItemText::cond_fmt>());
        text->setText("23", "23.1");
        Array<SmartPointer<TableItemText>> row;
        row.append(text);
        // A null item beside a real one: the dump counts it in Sub Items: 2 and prints its null
        // address, but no Name line follows.
        row.append(SmartPointer<TableItemText>());
        q.m_items.append(row);
        q.m_stats.append("_PlayerNameReal");
        q.m_filters = "f";
        data.m_queries.append(q);
        LayoutManager::profile_group g;
        g.m_name = "Main";
        group = new TableItemGroup("Main", 1, 0, true, 0, Array<SmartPointer<TableItem>>());
        group->ipcSetPosition(wxPoint(3, 4));
        g.m_items.append(group);
        g.m_items.append(SmartPointer<TableItemGroup>());
        // Only the hero groups are filled, so the headings for Players and Table appear with
        // nothing beneath them.
        data.m_heroGroups.append(g);
        driver().processPlayers(t);
    }
    dbtest::LogCapture log;
    driver().diagnostics();
    const std::vector<std::string> lines = dumpLines(log.text());
    // Neither time is set in this test, so both are expected as an invalid wxDateTime formats.
    const std::string never = str(wxFormatDateTime(wxDateTime(), "datetimes"));
    const std::string null = pointer(nullptr);
    // The first line is copied from the dump itself, because the position varies from run to run;
    // the check for empty keeps lines[0] from being read when nothing was logged.
    const std::vector<std::string> expected = {
        lines.empty() ? "" : lines[0],
        "There are 1 tables being monitored",
        "[0] Site ID: 100; Table Name: Alpha",
        "[0] Unique Desc: PokerStars - 9 max",
        "[0] Player Seat: 0",
        "[0] Title Bar: Alpha - $0.50/$1",
        "[0] Table Type: Cash",
        "[0] Window Class: ",
        "[0] Window Size: 0,0",
        "[0] Window Handle: 00000000",
        "[0] Window Updater: " + null,
        "[0] Hands: 2",
        "[0] Last Valid: " + never,
        "[0] Last Hand: " + never,
        "[0] Players: 2",
        "[0] 0 Name: Me; Seat: 1; ID: 0; Hands: 0; Played: 1; Last Update Hand: 6",
        "[0] 1 Name: Ann; Seat: 3; ID: 0; Hands: 0; Played: 1; Last Update Hand: 6",
        "[0] Hero: Me",
        "[0] Table Items: " + pointer(tableItems),
        "[0] Queries: 1",
        "[0] 0 Query: " + pointer(query) + "; Items: 1",
        "[0] 0 0 Sub Items: 2",
        "[0] 0 0 0 " + pointer(text.get()),
        "[0] 0 0 0 Name: VPIP; Text: 23; Visible: false",
        "[0] 0 0 1 " + null,
        "[0] 0 Stats: 1",
        "[0] 0 0 Stat: _PlayerNameReal",
        "[0] 0 Filter: f",
        "[0] 0 Show Type: 2",
        "[0] Profile Group: Players",
        "[0] Profile Group: Hero",
        "[0] Group: Main",
        "[0] Items: 2",
        "[0] 0 Item: " + pointer(group.get()),
        "[0] 0 Class Name: TableItemGroup",
        "[0] 0 Name: Main",
        "[0] 0 Shown: false",
        "[0] 0 IPC ID: " + std::to_string(group->getIpcID()),
        "[0] 0 Position: 3,4",
        "[0] 1 Item: " + null,
        "[0] Profile Group: Table",
        "[0] Layout Copy: Cash - A",
        "[0] Filters: ",
        "Queries: 0",
    };
    // Comparing whole vectors also catches missing, extra and reordered lines.
    EXPECT_EQ(expected, lines);
}
