// Expression evaluation speed: each expression is parsed once and evaluated
// for 1,000,000 rows of column values, the way a report computes its cells.
// Prints evaluations per second for each expression, per second of this
// thread's processor time (the cost on one core, whatever else the machine
// runs) and of wall-clock time. Arguments: an expression's number (from 0)
// to run that one alone, then a row count.

#include "CoreServices.h"
#include "Query/QueryExpression.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <random>
#include <vector>

namespace
{

struct Column
{
    SmartPointer<QE_FunctionVariable> variable;
    std::vector<wxString> values;
    QE_Token::type_e type;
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
__attribute__((noinline)) size_t evaluateRows(QE_Predicate& predicate, const Array<QE_Token>& tokens,
                                              const std::vector<Column*>& used, int count, int distinct)
{
    size_t checksum = 0;
    for (int row = 0; row < count; ++row)
    {
        for (Column* column : used)
            column->variable->setValue(column->values[size_t(row % distinct)], column->type);
        checksum += predicate.evaluate(tokens).getValue().length();
    }
    return checksum;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer initializer(argc, argv);
    const int rows = 1000000;
    // Rows cycle through this many distinct values per column (building a
    // million texts per column would take longer than the measurement).
    const int distinct = 100003;

    QE_Predicate predicate;
    std::mt19937 random(1);
    std::vector<Column> columns;
    auto addColumn = [&](const char* name, QE_Token::type_e type, auto make) {
        Column column;
        column.variable = SmartPointer<QE_FunctionVariable>(new QE_FunctionVariable(name));
        column.type = type;
        column.values.reserve(distinct);
        for (int i = 0; i < distinct; ++i)
            column.values.push_back(make(i));
        predicate.addFunction(SmartPointer<QE_Function>(column.variable));
        columns.push_back(column);
    };
    addColumn("cnt_hands", QE_Token::type_integer, [&](int i) {
        return i % 50 == 0 ? wxString("0") : wxString::Format("%d", int(random() % 100000));
    });
    addColumn("cnt_vpip", QE_Token::type_integer, [&](int) { return wxString::Format("%d", int(random() % 30000)); });
    addColumn("amt_won", QE_Token::type_number,
              [&](int) { return wxString::Format("%.2f", double(int(random() % 2000000) - 1000000) / 100.0); });
    addColumn("amt_bet", QE_Token::type_number,
              [&](int) { return wxString::Format("%.2f", double(random() % 500000) / 100.0); });
    addColumn("date_start", QE_Token::type_string, [&](int i) {
        return wxString::Format("2014/%02d/%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60);
    });
    addColumn("date_end", QE_Token::type_string, [&](int i) {
        return wxString::Format("2014/%02d/%02d %02d:%02d:%02d", 1 + i % 12, 1 + (i + 3) % 28, (i + 5) % 24, i % 60,
                                (i + 7) % 60);
    });

    struct Case
    {
        const char* expression;
        double aim; // evaluations per second, 0: none set
    };
    const Case cases[] = {
        {"cnt_vpip", 0},
        {"(cnt_vpip / cnt_hands) * 100", 15e6},
        {"if(cnt_hands = 0, 0, (cnt_vpip / cnt_hands) * 100)", 0},
        {"format_number(if(cnt_hands = 0, 0, (cnt_vpip / cnt_hands) * 100), 2, false, false)", 0},
        {"if(cnt_hands > 0, (amt_won - amt_bet) * 100 / (cnt_hands + 1), 0) + cnt_vpip mod 7 * 2 - 1", 0},
        {"date_diff(date_end, date_start, 'minutes')", 500e3},
    };
    const int only = argc > 1 ? std::atoi(argv[1]) : -1;
    const int rowCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 0;
    for (int index = 0; index < int(std::size(cases)); ++index)
    {
        if (only >= 0 && index != only)
            continue;
        const char* expression = cases[index].expression;
        Array<QE_Token> tokens = predicate.parsePredicate(expression, true);
        const int count = rowCount ? rowCount : expression[0] == 'd' ? rows / 10 : rows;
        std::vector<Column*> used;
        for (Column& column : columns)
            if (wxString(expression).Contains(column.variable->getName()))
                used.push_back(&column);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuNow();
        const size_t checksum = evaluateRows(predicate, tokens, used, count, distinct);
        const double cpu = cpuNow() - cpuStart;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char aim[40] = "";
        if (cases[index].aim > 0)
            std::snprintf(aim, sizeof aim, ", aim %.0f", cases[index].aim);
        std::printf("%12.0f evaluations/s on one core (%.0f wall%s; %d rows, %.3f s, checksum %zu)  %s\n", count / cpu,
                    count / seconds, aim, count, cpu, checksum, expression);
    }
    return 0;
}
