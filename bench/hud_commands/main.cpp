// VantrelHud's command interpreter fed what the main program sends for ten
// nine-seat tables: per seat two grid groups of stat texts with row breaks
// and a line, the notes icon and the showdown cards; then rounds of setText
// for every stat. Prints lines per second (wall and CPU of the one thread),
// the time of one full channel chunk of setText lines, and the time to
// calculate and paint one table's HUD. Needs an X display (run it under
// Xvfb); without DISPLAY it says so and ends.
//
//   bench_hud_commands [rounds]

#include "../BenchClock.h"
#include "CoreServices.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "HudExe/HudCommands.h"
#include "HudExe/TableItemServer.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Command text is generated in full before a clock starts, then handed to one HudCommands object
// that lives through all the measurements. The build lines create items under numeric ids, the
// setText lines address the same ids, and the paint runs fetch those items back with tableItem().
// The build therefore has to come first, and one id counter runs through all ten tables so that no
// id repeats. BenchApp only gives wxWidgets an application object to start with; no event loop
// runs.
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// The largest chunk the HUD channel delivers at once.
const size_t kChunkBytes = 131052;
const int kTables = 10;
const int kSeats = 9;
// Must not exceed the twelve entries of names in buildTable, which is indexed by stat number. A
// row break before stats 4 and 8 makes three rows of four.
const int kStatsPerGroup = 12;

using Clock = std::chrono::steady_clock;

// Fractional milliseconds from a monotonic clock, so a change of the system time cannot bend a
// measurement.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every command is one line ended by \r\n, which countLines relies on. Commands with another
// prefix than TableItem are put together by hand where they are needed.
std::string item(int id, const std::string& command)
{
    return "VL3H:TableItem\t" + std::to_string(id) + "\t" + command + "\r\n";
}

// The ids of one table by later use: groups and cards are calculated and painted, texts receive
// the setText rounds. A filled table has 18 groups, 9 cards and 216 texts.
struct Table
{
    std::vector<int> groups;
    std::vector<int> cards;
    std::vector<int> texts;
};

// The lines that build one table's HUD; ids count on from nextId.
std::string buildTable(int& nextId, Table& table)
{
    static const char* const names[] = {"VPIP", "PFR", "3Bet", "AF", "WTSD", "W$SD", "CBet", "FCBet", "Steal",
                                        "FSteal", "Hands", "Name"};
    // A seat takes 34 ids: 17 for the first group with its members, 16 for the second and 1 for
    // the cards. A table thus uses 306, and ten tables 0 to 3059.
    std::string lines;
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int group = 0; group < 2; ++group) {
            std::vector<int> members;
            for (int stat = 0; stat < kStatsPerGroup; ++stat) {
                if (stat > 0 && stat % 4 == 0) {
                    const int nl = nextId++;
                    lines += item(nl, "new\tTableItemGroupNL");
                    members.push_back(nl);
                }
                // The row break above has just been added, so the members run break, line, break,
                // text: the line gets a row to itself, in the first group only.
                if (stat == 4 && group == 0) {
                    const int line = nextId++;
                    lines += item(line, "new\tTableItemHorzLine\t8421504\t2105376");
                    const int nl = nextId++;
                    lines += item(nl, "new\tTableItemGroupNL");
                    members.push_back(line);
                    members.push_back(nl);
                }
                // The same id goes into members for the group's layout and into table.texts for
                // the later updates.
                const int id = nextId++;
                lines += item(id, std::string("new\tTableItemText\t'") + names[stat] +
                                      "'\t'--'\t14737632\t2105376\t1\t'9,74,DejaVu Sans,90,90,false'\t'0,0'\t''\t'%'"
                                      "\t1\t512\t'0.000000,15.000000,255|15.000000,30.000000,65280|30.000000,"
                                      "100.000000,16744448|'");
                lines += item(id, std::string("setToolTip\t'") + names[stat] + ": 23.4% (1,254 hands)'");
                members.push_back(id);
                table.texts.push_back(id);
            }
            if (group == 1) {
                const int notes = nextId++;
                lines += item(notes, "new\tTableItemNoteEditor");
                lines += "VL3H:TableItemNoteEditor\t" + std::to_string(notes) + "\tsetNotes\tPlayer " +
                         std::to_string(seat) + "\taGVsbG8gd29ybGQ=;\r\n";
                members.push_back(notes);
            }
            // The list keeps layout order and ends in a comma. The first group of the first table
            // lists 0 to 15 and then takes 16 as its own id, so its members are sent before it.
            std::string list;
            for (int m : members)
                list += std::to_string(m) + ",";
            const int groupId = nextId++;
            lines += item(groupId, "new\tTableItemGroup\t'Seat'\t2\t2\t'false'\t2105376\t'" + list + "'");
            // Seats stand three to a row, 300 apart across and 150 down, the second group 70
            // lower. Seat 5, group 1 gives 600,220.
            lines += item(groupId, "setPosition\t" + std::to_string(seat % 3 * 300) + "," +
                                       std::to_string(seat / 3 * 150 + group * 70));
            table.groups.push_back(groupId);
        }
        const int cards = nextId++;
        lines += item(cards, "new\tTableItemCards\t10,10\tfalse");
        lines += "VL3H:TableItemCards\t" + std::to_string(cards) + "\tsetCards\tAh,Kd,\t12.500000\r\n";
        table.cards.push_back(cards);
    }
    return lines;
}

// Rounds of values for every stat of the tables, one after the other, cut
// into chunks as the channel delivers them.
std::vector<std::string> setTextChunks(const std::vector<Table>& tables, int rounds)
{
    // Starts with one empty chunk so that back() is valid for the first line.
    std::vector<std::string> chunks(1);
    char value[64];
    for (int round = 0; round < rounds; ++round)
        for (const Table& table : tables)
            for (size_t i = 0; i < table.texts.size(); ++i) {
                // Stays within 5.0 and 94.9 and differs from the stat's value of the round before.
                // Text 10 in round 2 gives 96 % 900 / 10 + 5 = 14.6, sent as '14.6' and
                // '14.600000'.
                const double v = 5.0 + static_cast<double>((i * 7 + round * 13) % 900) / 10.0;
                std::snprintf(value, sizeof value, "'%.1f'\t'%.6f'", v, v);
                std::string line =
                    "VL3H:TableItemText\t" + std::to_string(table.texts[i]) + "\tsetText\t" + value + "\r\n";
                // Tested before appending, so lines are never split and a chunk may reach the
                // limit but not pass it.
                if (chunks.back().size() + line.size() > kChunkBytes)
                    chunks.emplace_back();
                chunks.back() += line;
            }
    return chunks;
}

size_t countLines(const std::string& chunk)
{
    return static_cast<size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    // Checked before the toolkit starts; the exit code 0 keeps a machine without a display from
    // counting as a failure.
    if (!getenv("DISPLAY")) {
        std::printf("bench_hud_commands needs an X display (run it under Xvfb)\n");
        return 0;
    }
    // Text that is not a number reads as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    wxApp::SetInstance(new BenchApp());
    int wxArgc = 1;
    // The toolkit sees only the program name, not the benchmark's own arguments.
    char* wxArgv[] = {argv[0], nullptr};
    // wxEntryStart does not call OnInit itself, hence the separate CallOnInit.
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::printf("the toolkit did not start\n");
        return 1;
    }
    // Also registers the PNG handler that the optional SaveFile at the end needs.
    wxInitAllImageHandlers();
    Options::setDirectory(wxString(VL_DATA_DIR) + "/..");

    HudCommands commands([] {});
    int nextId = 0;
    std::vector<Table> tables(kTables);
    std::string build;
    for (Table& table : tables)
        build += buildTable(nextId, table);
    // The first table makes the font and loads the pictures: not timed.
    {
        Table warm;
        // Far above the ids of the ten tables, so the warm-up items do not collide with them.
        int warmId = 200000;
        commands.execute(buildTable(warmId, warm));
    }

    double cpu = threadCpuMs();
    Clock::time_point start = Clock::now();
    commands.execute(build);
    double wall = msSince(start);
    cpu = threadCpuMs() - cpu;
    const size_t buildLines = countLines(build);
    std::printf("%-46s %10zu lines %8.1f ms  %9.0f lines/s (cpu %.0f lines/s)\n", "build ten tables", buildLines,
                wall, buildLines / (wall / 1000.0), buildLines / (cpu / 1000.0));

    size_t lines = 0;
    double totalWall = 0, totalCpu = 0, fullChunkMs = 0;
    int fullChunks = 0;
    {
        // All rounds are formatted here, outside the timed calls to execute.
        const std::vector<std::string> chunks = setTextChunks(tables, rounds);
        for (const std::string& chunk : chunks) {
            const double c0 = threadCpuMs();
            const Clock::time_point t0 = Clock::now();
            commands.execute(chunk);
            const double ms = msSince(t0);
            totalWall += ms;
            totalCpu += threadCpuMs() - c0;
            lines += countLines(chunk);
            // A chunk closed because the next line did not fit is less than one line short of the
            // limit, and a line here is at most 52 bytes. The last chunk usually falls below this
            // mark and is left out of the mean.
            if (chunk.size() > kChunkBytes - 200) {
                fullChunkMs += ms;
                ++fullChunks;
            }
        }
    }
    std::printf("%-46s %10zu lines %8.1f ms  %9.0f lines/s (cpu %.0f lines/s)   aim >= 100,000\n",
                "setText rounds", lines, totalWall, lines / (totalWall / 1000.0), lines / (totalCpu / 1000.0));
    // A single round makes 2160 lines, too few to fill a chunk; the check then avoids a division
    // by zero.
    if (fullChunks > 0)
        std::printf("%-46s %10.2f ms   aim well inside 25 ms\n", "one full 131,052-byte chunk (mean)",
                    fullChunkMs / fullChunks);

    // One table's HUD as the overlay draws it: calculate, then paint every
    // group and cards item.
    const Table& table = tables.front();
    // Holds the three columns of 300 and three rows of 150 that buildTable lays out.
    wxBitmap canvas(900, 450, 24);
    wxMemoryDC dc(canvas);
    std::vector<double> times, cpuTimes;
    for (int run = 0; run < 30; ++run) {
        for (int id : table.texts)
            commands.tableItem(id)->setTranslucency(10); // changed, as after a round of values
        const double c0 = threadCpuMs();
        const Clock::time_point t0 = Clock::now();
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        for (int id : table.groups) {
            SmartPointer<TableItemServer> group = commands.tableItem(id);
            // Runs before paint, whose size argument is read from the group only afterwards.
            group->calculate();
            group->paint(dc, group->getPosition(), group->getSize(), 0);
        }
        for (int id : table.cards) {
            SmartPointer<TableItemServer> cards = commands.tableItem(id);
            cards->calculate();
            cards->paint(dc, cards->getPosition(), cards->getSize(), 0);
        }
        times.push_back(msSince(t0));
        cpuTimes.push_back(threadCpuMs() - c0);
    }
    // Releases the bitmap from the DC before it is saved.
    dc.SelectObject(wxNullBitmap);
    // Wall and CPU times are sorted separately, so the two medians may come from different runs.
    // With 30 values, index 15 is the upper of the middle two.
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("%-46s %10.2f ms   aim < 5 ms (median of 30, cpu %.2f ms; fastest %.2f ms)\n",
                "calculate and paint one table's HUD", times[times.size() / 2], cpuTimes[cpuTimes.size() / 2],
                times.front());
    // An optional second argument names a PNG file for the picture of the last run; the rounds
    // must then be given too.
    if (argc > 2)
        canvas.SaveFile(argv[2], wxBITMAP_TYPE_PNG);

    wxEntryCleanup();
    return 0;
}
