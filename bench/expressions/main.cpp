// Expression evaluation speed: each expression is parsed once and evaluated
// for 1,000,000 rows of column values, the way a report computes its cells:
// into a result token kept from row to row (as a report keeps a token per
// column), whose text is then read.
// Prints evaluations per second for each expression, per second of this
// thread's processor time (the cost on one core, whatever else the machine
// runs) and of wall-clock time, as the median, least and most of its rounds
// (three unless told). Arguments: an expression's number (from 0) to run
// that one alone, then a row count; "--rounds N" anywhere.
//
//   bench_expressions [--rounds N] [expression [rows]]
//
// The first figure of each expression sets the columns as a report's query
// does: integer and decimal columns as numbers, dates as their text. The
// second sets every column from its text, so that each use reads the text
// into a number (the figure printed before reports set numbers).
//
// Expressions with a plain-SQL twin are also run by the benchmarks' server
// (BenchServer.h) over the same rows in a temporary table, on one core (no
// parallel workers): with the columns' database types (counts integer,
// amounts numeric(9,2)) where the twin computes the same there, and with the
// amounts as float8; the first figure is printed as a ratio to each, taken
// round by round (the evaluator's rate of a round over the server's).
//
// Three of them are also written out in C++ over the same column values,
// with the language's own arithmetic (each step's value read back from its
// six decimals, as the evaluator reads it) into a result token whose text
// is read: no plan and no column tokens, so the figure is what this machine
// gives for that arithmetic alone. Its results are checked against the
// evaluator's on every distinct row before it is timed.

#include "../BenchServer.h"
#include "CoreServices.h"
#include "Query/QueryExpression.h"
#include "Query/QueryExpressionArithmetic.h"

#include <wx/init.h>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

// One column: its values as the database hands them to a report (integers,
// decimals) and as text.
struct Column
{
    enum kind_e
    {
        kind_integer,
        kind_decimal,
        kind_text
    };

    SmartPointer<QE_FunctionVariable> variable;
    kind_e kind = kind_text;
    QE_Token::type_e type = QE_Token::type_string;
    std::vector<wxString> texts;
    std::vector<int> integers;
    std::vector<double> decimals;
    QE_Token value; // the report's value of the current row

    // What a report's query does with the row's value: it reads the column
    // into the row's token, then hands the token to the variable.
    void setAsReport(size_t row)
    {
        switch (kind)
        {
        case kind_integer:
            value.setInteger(integers[row]);
            break;
        case kind_decimal:
            value.setDouble(decimals[row]);
            break;
        case kind_text:
            value.setValue(texts[row], type);
            break;
        }
        variable->setValue(value);
    }

    void setAsText(size_t row) { variable->setValue(texts[row], type); }
};

double cpuNow()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A query sets each column once per row; only the columns that the
// expression reads are set here, so that the figure is the expression's own
// cost.
template <bool asText>
__attribute__((noinline)) size_t evaluateRows(QE_Predicate& predicate, const Array<QE_Token>& tokens,
                                              const std::vector<Column*>& used, int count, int distinct)
{
    size_t checksum = 0;
    QE_Token result;
    for (int row = 0; row < count; ++row)
    {
        const size_t index = size_t(row % distinct);
        for (Column* column : used)
        {
            if (asText)
                column->setAsText(index);
            else
                column->setAsReport(index);
        }
        predicate.evaluate(tokens, result);
        checksum += result.getValue().length();
    }
    return checksum;
}

struct Timing
{
    double cpu = 0;
    double wall = 0;
    size_t checksum = 0;
};

template <bool asText>
Timing timeRows(QE_Predicate& predicate, const Array<QE_Token>& tokens, const std::vector<Column*>& used, int count,
                int distinct)
{
    Timing timing;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuNow();
    timing.checksum = evaluateRows<asText>(predicate, tokens, used, count, distinct);
    timing.cpu = cpuNow() - cpuStart;
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return timing;
}

// The columns' values of one row, as the written-out expressions read them.
struct RowValues
{
    const int* hands;
    const int* vpip;
    const double* won;
    const double* bet;
};

// An operator of the language over two computed values that read as numbers.
inline void applyTo(int rank, const QE_Computed& left, const QE_Computed& right, QE_Computed& out)
{
    const bool number = left.type == QE_Token::type_number || right.type == QE_Token::type_number;
    qeApplyToNumbers(rank, number ? qe_pair_number : qe_pair_integer, QE_NumberOperand{left.reading()},
                     QE_NumberOperand{right.reading()}, out);
}

inline QE_Computed integerValue(int value)
{
    QE_Computed computed;
    computed.setInteger(value);
    return computed;
}

// (cnt_vpip / cnt_hands) * 100
inline void ratioTimes100(const RowValues& row, size_t i, QE_Computed& out)
{
    QE_Computed ratio;
    applyTo(qe_rank_div, integerValue(row.vpip[i]), integerValue(row.hands[i]), ratio);
    applyTo(qe_rank_mult, ratio, integerValue(100), out);
}

// if(cnt_hands = 0, 0, (cnt_vpip / cnt_hands) * 100)
inline void guardedRatio(const RowValues& row, size_t i, QE_Computed& out)
{
    if (row.hands[i] == 0)
        out.setInteger(0);
    else
        ratioTimes100(row, i, out);
}

// if(cnt_hands > 0, (amt_won - amt_bet) * 100 / (cnt_hands + 1), 0) + cnt_vpip mod 7 * 2 - 1,
// its operators applied as the language ranks them (mod, then /, *, - and
// +): (amt_won - amt_bet) * (100 / (cnt_hands + 1)) and
// chosen + ((cnt_vpip mod 7) * 2 - 1).
inline void winningsAndRemainder(const RowValues& row, size_t i, QE_Computed& out)
{
    QE_Computed chosen;
    if (row.hands[i] > 0)
    {
        // An amount column's token reads as its value's six decimals.
        QE_Computed won, bet, difference, handsAndOne, share;
        won.setDouble(row.won[i]);
        bet.setDouble(row.bet[i]);
        applyTo(qe_rank_sub, won, bet, difference);
        applyTo(qe_rank_add, integerValue(row.hands[i]), integerValue(1), handsAndOne);
        applyTo(qe_rank_div, integerValue(100), handsAndOne, share);
        applyTo(qe_rank_mult, difference, share, chosen);
    }
    else
        chosen.setInteger(0);
    QE_Computed remainder, doubled, less;
    applyTo(qe_rank_mod, integerValue(row.vpip[i]), integerValue(7), remainder);
    applyTo(qe_rank_mult, remainder, integerValue(2), doubled);
    applyTo(qe_rank_sub, doubled, integerValue(1), less);
    applyTo(qe_rank_add, chosen, less, out);
}

typedef void (*WrittenOut)(const RowValues&, size_t, QE_Computed&);

template <WrittenOut compute>
__attribute__((noinline)) size_t writtenOutRows(const RowValues& row, int count, int distinct)
{
    size_t checksum = 0;
    QE_Token result;
    QE_Computed value;
    for (int r = 0; r < count; ++r)
    {
        compute(row, size_t(r % distinct), value);
        result.setComputed(value);
        checksum += result.getValue().length();
    }
    return checksum;
}

// The server side of the anchor: the rows in a temporary table of one
// session, and the time the server takes for a plain-SQL expression over
// them.
class SqlAnchor
{
public:
    ~SqlAnchor()
    {
        if (m_connection)
            PQfinish(m_connection);
    }

    // Connects and loads the rows (row i of the table is row i % distinct of
    // the columns); false with a message when there is no server.
    bool open(const std::vector<Column>& columns, int rows, int distinct, std::string& error)
    {
        const char* database = std::getenv("PGDATABASE");
        const std::string conninfo = std::string("dbname=") + (database && *database ? database : "postgres");
        m_connection = PQconnectdb(conninfo.c_str());
        if (PQstatus(m_connection) != CONNECTION_OK)
        {
            error = PQerrorMessage(m_connection);
            return false;
        }
        // One core, and the whole table in the session's own buffers.
        if (!run("SET max_parallel_workers_per_gather = 0", error) || !run("SET temp_buffers = '256MB'", error))
            return false;
        std::string create = "CREATE TEMPORARY TABLE bench_distinct (i integer";
        std::string names;
        for (const Column& column : columns)
        {
            const std::string name = column.variable->getName().utf8_string();
            create += ", " + name +
                      (column.kind == Column::kind_integer   ? " integer"
                       : column.kind == Column::kind_decimal ? " numeric(9,2)"
                                                             : " timestamp");
            names += ", " + name;
        }
        if (!run(create + ")", error) || !run("COPY bench_distinct FROM STDIN", error, PGRES_COPY_IN))
            return false;
        std::string text;
        for (int i = 0; i < distinct; ++i)
        {
            text += std::to_string(i);
            for (const Column& column : columns)
                text += "\t" + std::string(column.texts[size_t(i)].utf8_string());
            text += "\n";
        }
        if (PQputCopyData(m_connection, text.data(), int(text.size())) != 1 || PQputCopyEnd(m_connection, nullptr) != 1)
        {
            error = PQerrorMessage(m_connection);
            return false;
        }
        PGresult* copied = PQgetResult(m_connection);
        const bool copyOk = PQresultStatus(copied) == PGRES_COMMAND_OK;
        if (!copyOk)
            error = PQresultErrorMessage(copied);
        PQclear(copied);
        while (PGresult* more = PQgetResult(m_connection))
            PQclear(more);
        if (!copyOk)
            return false;
        // The same rows with the amounts as float8.
        std::string floats;
        for (const Column& column : columns)
        {
            const std::string name = column.variable->getName().utf8_string();
            floats += ", " + name + (column.kind == Column::kind_decimal ? "::float8 AS " + name : std::string());
        }
        return run("CREATE TEMPORARY TABLE bench_rows AS SELECT " + names.substr(2) +
                       " FROM generate_series(0, " + std::to_string(rows - 1) +
                       ") g JOIN bench_distinct d ON d.i = g % " + std::to_string(distinct) + " ORDER BY g",
                   error) &&
               run("ANALYZE bench_rows", error) &&
               run("CREATE TEMPORARY TABLE bench_rows_float8 AS SELECT " + floats.substr(2) + " FROM bench_rows",
                   error) &&
               run("ANALYZE bench_rows_float8", error);
    }

    // Seconds of the server for sum(expression) over the rows (after one run
    // that reads the table into the buffers), and the sum; negative on an
    // error.
    double seconds(const std::string& expression, const char* table, std::string& sum, std::string& error)
    {
        const std::string sql = "SELECT sum(" + expression + ") FROM " + table;
        if (!run(sql, error, PGRES_TUPLES_OK))
            return -1;
        const auto start = std::chrono::steady_clock::now();
        PGresult* result = PQexec(m_connection, sql.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
        if (ok)
            sum = PQgetvalue(result, 0, 0);
        else
            error = PQresultErrorMessage(result);
        PQclear(result);
        return ok ? seconds : -1;
    }

private:
    bool run(const std::string& sql, std::string& error, ExecStatusType expected = PGRES_COMMAND_OK)
    {
        PGresult* result = PQexec(m_connection, sql.c_str());
        const bool ok = PQresultStatus(result) == expected;
        if (!ok)
            error = PQresultErrorMessage(result);
        PQclear(result);
        return ok;
    }

    PGconn* m_connection = nullptr;
};

// Checks the written-out expression against the evaluator on every
// distinct row; false, with the row printed, when they differ.
bool writtenOutAgrees(WrittenOut written, QE_Predicate& predicate, const Array<QE_Token>& tokens,
                      const std::vector<Column*>& used, const RowValues& row, int distinct)
{
    QE_Token evaluated, own;
    QE_Computed value;
    for (int i = 0; i < distinct; ++i)
    {
        for (Column* column : used)
            column->setAsReport(size_t(i));
        predicate.evaluate(tokens, evaluated);
        written(row, size_t(i), value);
        own.setComputed(value);
        if (evaluated.getValue() != own.getValue())
        {
            std::printf("             written out: row %d gives %s, the evaluator %s; not timed\n", i,
                        (const char*)own.getValue().utf8_str(), (const char*)evaluated.getValue().utf8_str());
            return false;
        }
    }
    return true;
}

const Column& columnNamed(const std::vector<Column>& columns, const char* name)
{
    for (const Column& column : columns)
        if (column.variable->getName() == name)
            return column;
    std::abort();
}

// The least, the median and the most of a round's figures.
struct Spread
{
    double least = 0;
    double median = 0;
    double most = 0;
};

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.least = values.front();
    spread.most = values.back();
    const size_t middle = values.size() / 2;
    spread.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return spread;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    wxInitializer initializer(argc, argv);
    const int rows = 1000000;
    // Rows cycle through this many distinct values per column (building a
    // million texts per column would take longer than the measurement).
    const int distinct = 100003;

    QE_Predicate predicate;
    std::mt19937 random(1);
    std::vector<Column> columns;
    auto addColumn = [&](const char* name, Column::kind_e kind, QE_Token::type_e type) {
        Column column;
        column.variable = SmartPointer<QE_FunctionVariable>(new QE_FunctionVariable(name));
        column.kind = kind;
        column.type = type;
        column.texts.reserve(distinct);
        predicate.addFunction(SmartPointer<QE_Function>(column.variable));
        columns.push_back(column);
        return &columns.back();
    };
    auto addIntegers = [&](const char* name, auto make) {
        Column* column = addColumn(name, Column::kind_integer, QE_Token::type_integer);
        for (int i = 0; i < distinct; ++i)
        {
            column->integers.push_back(make(i));
            column->texts.push_back(wxString::Format("%d", column->integers.back()));
        }
    };
    // Amounts in cents, as the database keeps them to two decimals.
    auto addAmounts = [&](const char* name, auto make) {
        Column* column = addColumn(name, Column::kind_decimal, QE_Token::type_number);
        for (int i = 0; i < distinct; ++i)
        {
            column->decimals.push_back(double(make(i)) / 100.0);
            column->texts.push_back(wxString::Format("%.2f", column->decimals.back()));
        }
    };
    auto addDates = [&](const char* name, auto make) {
        Column* column = addColumn(name, Column::kind_text, QE_Token::type_string);
        for (int i = 0; i < distinct; ++i)
            column->texts.push_back(make(i));
    };
    addIntegers("cnt_hands", [&](int i) { return i % 50 == 0 ? 0 : int(random() % 100000); });
    addIntegers("cnt_vpip", [&](int) { return int(random() % 30000); });
    addAmounts("amt_won", [&](int) { return int(random() % 2000000) - 1000000; });
    addAmounts("amt_bet", [&](int) { return int(random() % 500000); });
    addDates("date_start", [&](int i) {
        return wxString::Format("2014/%02d/%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60);
    });
    addDates("date_end", [&](int i) {
        return wxString::Format("2014/%02d/%02d %02d:%02d:%02d", 1 + i % 12, 1 + (i + 3) % 28, (i + 5) % 24, i % 60,
                                (i + 7) % 60);
    });

    // The anchors: the plain-SQL twin over the columns' database types
    // (amounts numeric(9,2)), where it computes the same, and over the
    // amounts as float8 (aim: at least 1.0 of it).
    struct Case
    {
        const char* expression;
        double aim;             // evaluations per second, 0: none set
        const char* sql;        // the same in plain SQL, or null
        bool overNumeric;       // the twin also runs over numeric amounts
        double ratioAim;        // evaluations per second over the numeric anchor's, 0: none set
        WrittenOut written = nullptr;                            // the expression written out, or null
        size_t (*writtenRows)(const RowValues&, int, int) = nullptr; // its timed loop
    };
    const Case cases[] = {
        {"cnt_vpip", 0, "cnt_vpip", false, 0},
        {"(cnt_vpip / cnt_hands) * 100", 15e6, "(cnt_vpip::float8 / NULLIF(cnt_hands, 0)) * 100", false, 0,
         ratioTimes100, writtenOutRows<ratioTimes100>},
        {"if(cnt_hands = 0, 0, (cnt_vpip / cnt_hands) * 100)", 0,
         "CASE WHEN cnt_hands = 0 THEN 0 ELSE (cnt_vpip::float8 / cnt_hands) * 100 END", false, 0, guardedRatio,
         writtenOutRows<guardedRatio>},
        {"format_number(if(cnt_hands = 0, 0, (cnt_vpip / cnt_hands) * 100), 2, false, false)", 0, nullptr, false, 0},
        {"if(cnt_hands > 0, (amt_won - amt_bet) * 100 / (cnt_hands + 1), 0) + cnt_vpip mod 7 * 2 - 1", 0,
         "CASE WHEN cnt_hands > 0 THEN (amt_won - amt_bet) * 100 / (cnt_hands + 1) ELSE 0 END + cnt_vpip % 7 * 2 - 1",
         true, 1.5, winningsAndRemainder, writtenOutRows<winningsAndRemainder>},
        {"date_diff(date_end, date_start, 'minutes')", 500e3, nullptr, false, 0},
    };
    int rounds = 3;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else
            positional.push_back(argv[i]);
    }
    if (rounds < 1 || positional.size() > 2)
    {
        std::fprintf(stderr, "usage: bench_expressions [--rounds N] [expression [rows]]\n");
        return 2;
    }
    const int only = positional.size() > 0 ? std::atoi(positional[0]) : -1;
    const int rowCount = positional.size() > 1 ? std::max(1, std::atoi(positional[1])) : 0;
    std::printf("%d rounds of each expression; rates per second are the rounds' median (least-most)\n", rounds);

    SqlAnchor anchor;
    bool anchorOpen = false;
    std::string anchorError;
    for (int index = 0; index < int(std::size(cases)); ++index)
    {
        if (only >= 0 && index != only)
            continue;
        const Case& c = cases[index];
        const char* expression = c.expression;
        Array<QE_Token> tokens = predicate.parsePredicate(expression, true);
        const int count = rowCount ? rowCount : expression[0] == 'd' ? rows / 10 : rows;
        std::vector<Column*> used;
        for (Column& column : columns)
            if (wxString(expression).Contains(column.variable->getName()))
                used.push_back(&column);

        RowValues row{};
        bool written = false;
        if (c.written)
        {
            row = RowValues{columnNamed(columns, "cnt_hands").integers.data(),
                            columnNamed(columns, "cnt_vpip").integers.data(),
                            columnNamed(columns, "amt_won").decimals.data(),
                            columnNamed(columns, "amt_bet").decimals.data()};
            written = writtenOutAgrees(c.written, predicate, tokens, used, row, distinct);
        }
        if (c.sql && !anchorOpen && anchorError.empty())
        {
            anchorOpen = anchor.open(columns, count, distinct, anchorError);
            if (!anchorOpen && anchorError.empty())
                anchorError = "no server";
        }

        // Each round times the evaluator both ways, the written-out code and
        // the server, one after another, so that a round's ratios compare
        // figures of the same minutes.
        std::vector<double> reportRates, reportWall, textRates, writtenRates;
        std::vector<double> anchorRates[2], ratios[2], textRatios[2];
        size_t reportChecksum = 0, textChecksum = 0, writtenChecksum = 0;
        std::string sums[2], failure;
        for (int round = 0; round < rounds; ++round)
        {
            const Timing report = timeRows<false>(predicate, tokens, used, count, distinct);
            const Timing text = timeRows<true>(predicate, tokens, used, count, distinct);
            reportRates.push_back(count / report.cpu);
            reportWall.push_back(count / report.wall);
            textRates.push_back(count / text.cpu);
            reportChecksum = report.checksum;
            textChecksum = text.checksum;
            if (written)
            {
                const double start = cpuNow();
                writtenChecksum = c.writtenRows(row, count, distinct);
                writtenRates.push_back(count / (cpuNow() - start));
            }
            if (!c.sql || !anchorOpen)
                continue;
            for (int numeric = 0; numeric < 2; ++numeric)
            {
                if (numeric && !c.overNumeric)
                    continue;
                const double seconds =
                    anchor.seconds(c.sql, numeric ? "bench_rows" : "bench_rows_float8", sums[numeric], failure);
                if (seconds <= 0)
                    continue;
                const double anchorRate = count / seconds;
                anchorRates[numeric].push_back(anchorRate);
                ratios[numeric].push_back(count / report.cpu / anchorRate);
                textRatios[numeric].push_back(count / text.cpu / anchorRate);
            }
        }

        const Spread report = spreadOf(reportRates);
        const Spread text = spreadOf(textRates);
        char aim[40] = "";
        if (c.aim > 0)
            std::snprintf(aim, sizeof aim, ", aim %.0f", c.aim);
        std::printf("%12.0f evaluations/s on one core (%.0f-%.0f; wall median %.0f%s; %d rows, checksum %zu)  %s\n",
                    report.median, report.least, report.most, spreadOf(reportWall).median, aim, count,
                    reportChecksum, expression);
        std::printf("%12.0f   the same with every column set from its text (%.0f-%.0f; checksum %zu)\n", text.median,
                    text.least, text.most, textChecksum);
        if (written)
        {
            const Spread own = spreadOf(writtenRates);
            std::printf("%12.0f   written out in C++ with the same arithmetic, no plan or column tokens (%.0f-%.0f, "
                        "checksum %zu); the evaluator is %.2f of it (medians)\n",
                        own.median, own.least, own.most, writtenChecksum, report.median / own.median);
        }
        if (!c.sql)
            continue;
        if (!anchorOpen)
        {
            std::printf("             anchor: no PostgreSQL server to run it on (%s)\n",
                        anchorError.substr(0, anchorError.find('\n')).c_str());
            continue;
        }
        for (int numeric = 0; numeric < 2; ++numeric)
        {
            if (numeric && !c.overNumeric)
                continue;
            if (anchorRates[numeric].empty())
            {
                std::printf("             anchor: %s\n", failure.substr(0, failure.find('\n')).c_str());
                continue;
            }
            const Spread rate = spreadOf(anchorRates[numeric]);
            const Spread ratio = spreadOf(ratios[numeric]);
            char aimText[32] = "";
            if (numeric && c.ratioAim > 0)
                std::snprintf(aimText, sizeof aimText, " (aim %.1f)", c.ratioAim);
            else if (!numeric)
                std::snprintf(aimText, sizeof aimText, " (aim 1.0)");
            std::printf("%12.0f   anchor, PostgreSQL evaluating it per row on one core, amounts %s (%.0f-%.0f, sum %s); "
                        "ratio min %.2f, median %.2f, max %.2f%s, set from text median %.2f\n",
                        rate.median, numeric ? "numeric(9,2)" : "float8", rate.least, rate.most,
                        sums[numeric].c_str(), ratio.least, ratio.median, ratio.most, aimText,
                        spreadOf(textRatios[numeric]).median);
        }
    }
    return 0;
}
