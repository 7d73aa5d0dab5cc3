#include "Database/vlSQL.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"

namespace vlSQL {

SmartPointer<ResultSet> exe(wxString sql, SmartPointer<Connection> connection)
{
    wxString error;
    if (connection.isNull()) {
        ConnectionManager* manager = ConnectionManager::inst();
        connection = manager->getConnection(manager->getActiveDatabase(), error, false);
    }
    if (connection.isNull()) {
        logMessage("SQLexe", "Unable to get connection to the database.");
        return SmartPointer<ResultSet>();
    }
    SmartPointer<ResultSet> result = connection->execute(sql, error);
    if (result.isNull())
        logMessage("SQLexe-NULL result err:", error);
    return result;
}

void prependSelect(wxString& sql)
{
    if (!sql.StartsWith("SELECT "))
        sql = "SELECT " + sql;
}

wxString selectInt(wxString sql, int& value, SmartPointer<Connection> connection)
{
    prependSelect(sql);
    SmartPointer<ResultSet> result = exe(sql, connection);
    if (result.isNull()) {
        logMessage("vlSQL", "SQL Error");
        return "SQL Error";
    }
    if (result->next()) {
        value = result->getInt(0);
        return wxString();
    }
    logMessage("vlSQL", "No Results");
    return "No Results";
}

wxString selectStringArr(wxString sql, Array<wxString>& values, SmartPointer<Connection> connection)
{
    prependSelect(sql);
    SmartPointer<ResultSet> result = exe(sql, connection);
    if (result.isNull()) {
        logMessage("vlSQL", "SQL Err");
        return "SQL Err";
    }
    values.refDec();
    while (result->next())
        values.append(result->getString(0));
    if (values.getSize() > 0)
        return wxString();
    logMessage("vlSQL", "No Results");
    return "No Results";
}

} // namespace vlSQL
