// PostgresResultSet: the rows of one libpq result, read through a cursor.
// It never calls the server, so it outlives the lock of its connection.
#include "Database/PostgresConnection.h"

#include "Database/PostgresInternal.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <iterator>

PostgresResultSet::PostgresResultSet(PGresult* result)
    : m_owner(result, PQclear), m_result(result), m_row(-1), m_rows(result ? PQntuples(result) : 0)
{
}

PostgresResultSet::PostgresResultSet(std::shared_ptr<PGresult> owner, std::vector<int> rows)
    : m_owner(std::move(owner)), m_result(m_owner.get()), m_row(-1), m_rows(static_cast<int>(rows.size())),
      m_picked(true), m_pickedRows(std::move(rows))
{
}

PostgresResultSet::~PostgresResultSet() {}

SmartPointer<ResultSet> PostgresResultSet::pick(const std::vector<int>& rows) const
{
    const int count = m_result ? PQntuples(m_result) : 0;
    std::vector<int> chosen;
    chosen.reserve(rows.size());
    for (int row : rows)
        if (row >= 0 && row < count)
            chosen.push_back(row);
    return SmartPointer<ResultSet>(new PostgresResultSet(m_owner, std::move(chosen)));
}

int PostgresResultSet::getRowCount()
{
    return m_picked ? m_rows : PQntuples(m_result);
}

int PostgresResultSet::getColumnCount()
{
    return PQnfields(m_result);
}

int PostgresResultSet::getRowsAffected()
{
    // A picked result set is rows a statement read, not rows it changed.
    return m_picked ? m_rows : wxGetAsInt(PQcmdTuples(m_result), 10, 0);
}

bool PostgresResultSet::next()
{
    if (m_row < m_rows)
        ++m_row;
    return m_row < m_rows;
}

void PostgresResultSet::restart()
{
    m_row = -1;
}

wxString PostgresResultSet::getString(int column)
{
    if (m_row < 0 || m_row >= m_rows || column < 0 || column >= PQnfields(m_result))
        return wxString();
    return vlpg::fromDb(PQgetvalue(m_result, resultRow(), column));
}

const char* PostgresResultSet::getBytes(int column) const
{
    if (m_row < 0 || m_row >= m_rows || column < 0 || column >= PQnfields(m_result))
        return nullptr;
    return PQgetvalue(m_result, resultRow(), column);
}

void PostgresResultSet::readText(const char* bytes, size_t length, wxString& text)
{
    // A short text of ASCII (nearly every name) is its bytes widened, put in
    // place; any other is decoded, and swapped in (a text assigned is a copy
    // of its characters).
    wchar_t ascii[64];
    if (length <= std::size(ascii)) {
        size_t i = 0;
        for (; i < length && static_cast<unsigned char>(bytes[i]) < 0x80; ++i)
            ascii[i] = static_cast<wchar_t>(bytes[i]);
        if (i == length) {
            text.assign(ascii, length);
            return;
        }
    }
    wxString decoded = vlxFromUTF8(bytes, (unsigned long)length);
    if (decoded.empty() && length > 0)
        decoded = wxString(bytes, wxConvISO8859_1, length);
    text.swap(decoded);
}

std::string PostgresResultSet::getUtf8(int column)
{
    if (m_row < 0 || m_row >= m_rows || column < 0 || column >= PQnfields(m_result))
        return std::string();
    return vlpg::utf8FromDb(PQgetvalue(m_result, resultRow(), column));
}

int PostgresResultSet::getInt(int column)
{
    // The server writes an integer column as plain decimal digits: those of
    // up to nine digits are read in place, without a wide text. Anything
    // else takes the general reading.
    if (m_row >= 0 && m_row < m_rows && column >= 0 && column < PQnfields(m_result)) {
        const char* text = PQgetvalue(m_result, resultRow(), column);
        const bool negative = *text == '-';
        const char* digit = text + (negative ? 1 : 0);
        // Nine digits at most are summed (a tenth could overflow an int);
        // a text with more is not at its end here and takes the general way.
        int value = 0, count = 0;
        for (; *digit >= '0' && *digit <= '9' && count < 9; ++digit, ++count)
            value = value * 10 + (*digit - '0');
        if (*digit == '\0' && count > 0)
            return negative ? -value : value;
    }
    return wxGetAsInt(getString(column), 10, 0);
}

double PostgresResultSet::getDouble(int column)
{
    return wxGetAsDouble(getString(column), 0);
}

wxString PostgresResultSet::getBigInt(int column)
{
    return getString(column);
}

bool PostgresResultSet::getBool(int column)
{
    wxString value = getString(column);
    return !value.empty() && wxTolower(value[0]) == 't';
}

wxDateTime PostgresResultSet::getDateTime(int column)
{
    wxString value = getString(column);
    // A timestamp with an hour-only zone suffix ("2014-07-30 12:34:56+02") is
    // read without the suffix.
    if (value.length() == 22)
        value = value.Left(19);
    return wxParseDate(value, false);
}

wxString PostgresResultSet::getColumnName(int column)
{
    const char* name = PQfname(m_result, column);
    return name ? vlpg::fromDb(name) : wxString();
}

int PostgresResultSet::typeCode(Oid type)
{
    switch (type) {
    case 21: case 23: case 1005: case 1007:
        return typeInt;
    case 700: case 701: case 1700: case 1021: case 1022: case 1231:
        return typeDouble;
    case 16: case 1000:
        return typeBool;
    case 1082: case 1083: case 1114: case 1184: case 1182: case 1183: case 1115: case 1185:
        return typeDateTime;
    case 20: case 1016:
        return typeBigInt;
    default:
        return typeString;
    }
}

int PostgresResultSet::getColumnType(int column)
{
    return typeCode(PQftype(m_result, column));
}
