/*
 * Answers the hand model's questions about a query's name and connection by forwarding them to the
 * query.
 */
#include "Query/QueryServices.h"

#include "HandModel/HandModelServices.h"
#include "Query/Query.h"

namespace {

class QueryAccess : public HandQueryAccess
{
public:
    wxString queryName(Query* query) override { return query->getName(); }
    SmartPointer<Connection> queryConnection(Query* query) override { return query->getConnection(); }
};

} // namespace

namespace QueryServices {

void registerHooks()
{
    // Static, because the slot receives its address and uses it after this function returns.
    static QueryAccess queries;
    HandModelServices::queries().set(&queries);
}

} // namespace QueryServices
