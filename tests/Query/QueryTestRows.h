// Rows held in memory, handed to a query with setResultSet, and small helpers
// for reading a query's cells in tests.
#pragma once

#include "Database/Connection.h"
#include "Query/Query.h"
#include "Foundation/Array.h"

#include <wx/datetime.h>

#include <string>
#include <vector>

// Every cell is text; the typed getters read it as the drivers do ("t" is
// true, dates are "YYYY-MM-DD HH:MM:SS" in local time).
class MemoryRows : public ResultSet
{
public:
    explicit MemoryRows(std::vector<std::vector<wxString>> rows) : m_rows(std::move(rows)) {}

    int getRowCount() override { return int(m_rows.size()); }
    int getColumnCount() override { return m_rows.empty() ? 0 : int(m_rows[0].size()); }
    bool next() override { return ++m_row < int(m_rows.size()); }
    void restart() override { m_row = -1; }
    int getInt(int col) override { return wxAtoi(cell(col)); }
    double getDouble(int col) override { return wxAtof(cell(col)); }
    wxString getString(int col) override { return cell(col); }
    bool getBool(int col) override { return cell(col) == "t"; }
    wxDateTime getDateTime(int col) override
    {
        wxDateTime date;
        wxString::const_iterator end;
        if (!date.ParseFormat(cell(col), "%Y-%m-%d %H:%M:%S", &end))
            return wxDateTime();
        return date;
    }
    wxString getBigInt(int col) override { return cell(col); }

private:
    wxString cell(int col) const
    {
        if (m_row < 0 || m_row >= int(m_rows.size()) || col < 0 || col >= int(m_rows[m_row].size()))
            return wxString();
        return m_rows[m_row][col];
    }

    std::vector<std::vector<wxString>> m_rows;
    int m_row = -1;
};

inline std::string str(const wxString& text)
{
    return text.utf8_string();
}

// A new run over the rows.
inline void feed(Query& query, std::vector<std::vector<wxString>> rows)
{
    query.clear();
    query.setResultSet(SmartPointer<ResultSet>(new MemoryRows(std::move(rows))));
}

// The formatted cells of every row, "|"-joined per row, then "=" and the
// summary cells.
inline std::vector<std::string> readAll(Query& query)
{
    std::vector<std::string> out;
    const int columns = query.getDisplayColCount();
    while (query.next()) {
        std::string row;
        for (int c = 0; c < columns; ++c)
            row += (c ? "|" : "") + str(query.getFormatted(c));
        out.push_back(row);
    }
    if (query.hasSummary()) {
        std::string summary = "=";
        for (int c = 0; c < columns; ++c)
            summary += (c ? "|" : "") + str(query.getFormattedSummary(c));
        out.push_back(summary);
    }
    return out;
}

// The message of the exception that the call throws, or "no exception".
template <class F>
std::string thrownBy(F&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no exception";
}
