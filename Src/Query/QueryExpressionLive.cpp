// The live-table functions of the expression language: values of the table a
// HUD query runs for, asked of the installed source with the table index
// the query carries. Outside a query they answer the number 0.

#include "Query/Query.h"
#include "Query/QueryExpression.h"
#include "Query/QueryExpressionFunctions.h"
#include "Query/QueryLiveValues.h"

#include <atomic>

namespace {

std::atomic<QueryLiveValues*> g_source{nullptr};

// The source to ask for a query's row, or null when the answer is 0: outside
// a query, and in a query no table owns (reports never wait for the HUD).
QueryLiveValues* sourceFor(Query* query)
{
    return query && query->getLiveTableIndex() >= 0 ? g_source.load() : nullptr;
}

class QE_FunctionLiveTableStat : public QE_Function
{
public:
    explicit QE_FunctionLiveTableStat(Query* query)
        : QE_Function(wxT("live_table_stat"), 1, wxT("live_table_stat( stat )"),
                      wxT("Returns the given live table statistic.")),
          m_query(query)
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 1);
        validateParm(args.access(0), QE_Token::type_string);
        QueryLiveValues* source = sourceFor(m_query);
        if (!source)
            return QE_Token(0.0);
        return source->getTableStat(m_query->getLiveTableIndex(), args.access(0).getValue());
    }

private:
    Query* m_query;
};

class QE_FunctionLivePlayerStat : public QE_Function
{
public:
    explicit QE_FunctionLivePlayerStat(Query* query)
        : QE_Function(wxT("live_player_stat"), 2, wxT("live_player_stat( player, stat )"),
                      wxT("Returns the live statistic associated with the given player.")),
          m_query(query)
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        validateParm(args.access(0), QE_Token::type_string);
        validateParm(args.access(1), QE_Token::type_string);
        QueryLiveValues* source = sourceFor(m_query);
        if (!source)
            return QE_Token(0.0);
        return source->getPlayerStat(m_query->getLiveTableIndex(), args.access(0).getValue(),
                                     args.access(1).getValue());
    }

private:
    Query* m_query;
};

class QE_FunctionLiveTableHistoryStat : public QE_Function
{
public:
    explicit QE_FunctionLiveTableHistoryStat(Query* query)
        : QE_Function(wxT("live_table_history_stat"), 2, wxT("live_table_history_stat( stat, index )"),
                      wxT("Returns the given live table historical statistic.")),
          m_query(query)
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        validateParm(args.access(0), QE_Token::type_string);
        validateParm(args.access(1), QE_Token::type_integer);
        QueryLiveValues* source = sourceFor(m_query);
        if (!source)
            return QE_Token(0.0);
        return source->getTableHistoryStat(m_query->getLiveTableIndex(), args.access(0).getValue(),
                                           args.access(1).getValueNumberInt());
    }

private:
    Query* m_query;
};

} // namespace

QueryLiveValues::~QueryLiveValues()
{
    QueryLiveValues* self = this;
    g_source.compare_exchange_strong(self, nullptr);
}

void QueryLiveValues::install(QueryLiveValues* source)
{
    g_source = source;
}

QueryLiveValues* QueryLiveValues::installed()
{
    return g_source;
}

std::vector<QE_Function*> qeCreateLiveFunctions(Query* owner)
{
    return {new QE_FunctionLiveTableStat(owner), new QE_FunctionLivePlayerStat(owner),
            new QE_FunctionLiveTableHistoryStat(owner)};
}
