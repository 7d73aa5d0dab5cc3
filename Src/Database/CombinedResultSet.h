#pragma once

// The result of one statement sent to several databases (CombinedConnection):
// the member databases' rows presented as one set. When the statement groups
// its rows, rows of different databases that belong to the same group are
// merged: numeric columns are added up, other columns take the later
// database's value, and the auto-rating icon (val_icon) comes from the
// database in which the player has the most hands (cnt_hands). Which output
// columns are group keys is read from the statement's own text.

#include "Foundation/Array.h"
#include "Database/Connection.h"

#include <wx/string.h>

class CombinedResultSet : public ResultSet
{
public:
    struct crs_value
    {
        int type = 2;
        wxString text;
    };

    struct crs_results
    {
        Array<crs_value> values;
        int hands = 0;
        int icon = 0;
    };

    CombinedResultSet(const wxString& statement, Array<SmartPointer<ResultSet> > sources);

    int getRowCount() override;
    int getColumnCount() override;
    int getRowsAffected() override;
    bool next() override;
    void restart() override;
    int getInt(int col) override;
    double getDouble(int col) override;
    wxString getString(int col) override;
    bool getBool(int col) override;
    wxDateTime getDateTime(int col) override;
    wxString getBigInt(int col) override;
    wxString getColumnName(int col) override;
    int getColumnType(int col) override;

    // The outer SELECT list and GROUP BY list of a statement, as compared by
    // the merge (exposed for tests of the statement reader).
    static void parseStatement(const wxString& statement, Array<wxString>& selectList, Array<wxString>& groupList);

private:
    wxString text(int col) const;

    Array<SmartPointer<ResultSet> > m_sources;
    int m_cursor = -1;
    Array<crs_results> m_rows;
};
