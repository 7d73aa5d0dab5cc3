// Row reading speed of a report query: 12 select columns, 4 variables and 10
// display columns with typical formats (one select counted with
// "countunique"), over 1,000,000 rows held in memory. Prints rows per second
// for next() plus every cell's getFormatted, and the time of the summary row.

#include "CoreServices.h"
#include "Query/Query.h"
#include "Foundation/Options.h"

#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <ctime>
#include <vector>

namespace {

// One value of the pool, read the way a driver hands it over: numbers are
// converted once, as a driver converts the server's text.
struct Cell
{
    wxString text;
    double number = 0;
    int integer = 0;
};

// Rows cycle through a pool of distinct rows (building a million rows of
// texts would take longer than the measurement); the player name runs
// through more values than the pool, so that "countunique" keeps growing.
class PoolRows : public ResultSet
{
public:
    PoolRows(const std::vector<std::vector<Cell>>& pool, const std::vector<wxString>& players, int rows)
        : m_pool(pool), m_players(players), m_rows(rows)
    {
    }

    bool next() override
    {
        if (++m_row >= m_rows)
            return false;
        m_current = &m_pool[size_t(m_row) % m_pool.size()];
        return true;
    }
    int getInt(int col) override { return (*m_current)[col].integer; }
    double getDouble(int col) override { return (*m_current)[col].number; }
    wxString getString(int col) override
    {
        if (col == 1)
            return m_players[size_t(m_row) % m_players.size()];
        return (*m_current)[col].text;
    }
    bool getBool(int col) override { return (*m_current)[col].integer != 0; }
    wxDateTime getDateTime(int col) override
    {
        return wxDateTime(wxLongLong(1400000000000LL + (long long)(*m_current)[col].integer * 1000));
    }
    wxString getBigInt(int col) override { return (*m_current)[col].text; }

private:
    const std::vector<std::vector<Cell>>& m_pool;
    const std::vector<wxString>& m_players;
    const std::vector<Cell>* m_current = nullptr;
    int m_rows;
    int m_row = -1;
};

Cell cell(const wxString& text)
{
    Cell c;
    c.text = text;
    text.ToCDouble(&c.number);
    c.integer = int(c.number);
    return c;
}

const char* kQuery =
    "<query id='bench'><sql><raw>SELECT ...</raw>"
    "<select type='bigint' name='id_hand'/>"
    "<select type='string' name='player' summary='countunique'/>"
    "<select type='int' name='site'/>"
    "<select type='float' name='stake'/>"
    "<select type='float' name='won'/>"
    "<select type='float' name='bb'/>"
    "<select type='bool' name='vpip'/>"
    "<select type='bool' name='pfr'/>"
    "<select type='int' name='hands'/>"
    "<select type='date' name='played'/>"
    "<select type='float' name='rake'/>"
    "<select type='float' name='pot'/>"
    "<variable type='float' name='won_bb' value='won / bb'/>"
    "<variable type='int' name='cnt_vpip' value='if(vpip, 1, 0)'/>"
    "<variable type='int' name='cnt_pfr' value='if(pfr, 1, 0)'/>"
    "<variable type='float' name='net' value='won - rake'/>"
    "</sql>"
    "<display hassummary='true'>"
    "<column title='Player' value='player'/>"
    "<column title='Hands' value='hands' format='/%.0f'/>"
    "<column title='Won' value='won' format='format_money(won, true)'/>"
    "<column title='BB' value='won_bb' format='format_number(won_bb, 2, true, true)'/>"
    "<column title='VPIP' value='(cnt_vpip / hands) * 100' format='/%.1f'/>"
    "<column title='PFR' value='(cnt_pfr / hands) * 100' format='/%.1f'/>"
    "<column title='Rake' value='rake' format='/%.2f'/>"
    "<column title='Pot' value='pot' format='format_number(pot, 2, true, false)'/>"
    "<column title='Played' value='played'/>"
    "<column title='Net' value='net' format='format_number(net, 2, true, true)'/>"
    "</display></query>";

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU time of this thread: on a busy machine the wall clock also counts the
// time other programs had the core.
double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer initializer(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;

    std::mt19937 random(1);
    std::vector<std::vector<Cell>> pool;
    for (int i = 0; i < 10007; ++i) {
        pool.push_back({
            cell(wxString::Format("%d", 100000000 + i)),
            Cell(),
            cell(wxString::Format("%d", int(random() % 25))),
            cell(wxString::Format("%.2f", double(random() % 400) / 100.0)),
            cell(wxString::Format("%.2f", double(int(random() % 20000) - 10000) / 100.0)),
            cell(wxString::Format("%.2f", 0.02 + double(random() % 100) / 100.0)),
            cell(random() % 4 == 0 ? "1" : "0"),
            cell(random() % 6 == 0 ? "1" : "0"),
            cell(wxString::Format("%d", 1 + int(random() % 3))),
            cell(wxString::Format("%d", i * 37)),
            cell(wxString::Format("%.2f", double(random() % 300) / 100.0)),
            cell(wxString::Format("%.2f", double(random() % 50000) / 100.0)),
        });
    }
    std::vector<wxString> players;
    for (int i = 0; i < 250000; ++i)
        players.push_back(wxString::Format("player%d", i));

    Query query(kQuery);
    const int columns = query.getDisplayColCount();
    query.clear();
    query.setResultSet(SmartPointer<ResultSet>(new PoolRows(pool, players, rows)));

    size_t characters = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    int read = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            characters += query.getFormatted(c).length();
        ++read;
    }
    const double rowSeconds = seconds(start);
    const double rowCpuSeconds = cpuSeconds() - cpuStart;

    const auto summaryStart = std::chrono::steady_clock::now();
    wxString summary;
    for (int c = 0; c < columns; ++c)
        summary += (c ? " | " : "") + query.getFormattedSummary(c);
    const double summarySeconds = seconds(summaryStart);

    std::printf("rows: %d, display columns: %d, cell characters: %zu\n", read, columns, characters);
    std::printf("next() + every getFormatted: %.0f rows/s of CPU time (%.2f s), %.0f rows/s of wall time "
                "(%.2f s); aim: at least 100000 rows/s on one core\n",
                read / rowCpuSeconds, rowCpuSeconds, read / rowSeconds, rowSeconds);
    std::printf("summary row: %.3f ms\n", summarySeconds * 1000.0);
    std::printf("summary: %s\n", (const char*)summary.utf8_str());
    return 0;
}
