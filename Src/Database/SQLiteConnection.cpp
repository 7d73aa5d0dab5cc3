/*
 * Runs SQL on a SQLite file and hands back each result as rows held wholly in memory. A statement
 * passes through rewriteBooleans, is prepared and stepped to its end in execute, and is finalized
 * before the result set is built, so a result set stays readable after the connection closes.
 * Connecting, disconnecting and executing share one handle under m_lock; connect must succeed
 * before execute can. The macro expansion in fix is a separate step that execute does not perform,
 * so callers apply it first. Operations the driver lacks answer with fixed values or an error
 * text.
 */
#include "Database/SQLiteConnection.h"

#include "Database/DatabaseOptions.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <sqlite3.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cinttypes>
#include <cstdlib>
#include <ctime>
#include <cmath>

namespace {

const char kSource[] = "SQLiteConnection";
const char kErrorSource[] = "SQLiteConnection (Error)";

wxString fromSqliteText(const char* text)
{
    // A null pointer, which SQLite may return for a name or message, becomes an empty text.
    return text ? wxString::FromUTF8(text) : wxString();
}

// SQLite text as program text: UTF-8, or byte for byte when it is not valid
// UTF-8 (a client that stored 8-bit text).
wxString decodeBytes(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // Non-empty bytes that decode to nothing were not valid UTF-8. A lone byte E9, for example,
    // then becomes the character U+00E9.
    if (text.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

// Digits and the underscore count as part of a word, so that rewriteBooleans sees TRUE_COUNT or
// is_true as one word and leaves it alone.
bool isWordChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

SQLiteConnection::SQLiteConnection() = default;

SQLiteConnection::~SQLiteConnection()
{
    disconnect();
}

// The handle address in hexadecimal, padded to eight digits. It only tells connections apart in
// log and error texts; a caller that wants the 0x puts it in front itself.
wxString SQLiteConnection::handleText() const
{
    return wxString::Format("%08" PRIxPTR, reinterpret_cast<uintptr_t>(m_handle));
}

bool SQLiteConnection::connect(const wxString& name, wxString& error)
{
    // With create false, a name that is neither an existing file nor a configured database fails
    // instead of making a new file.
    return connect(name, error, false);
}

bool SQLiteConnection::connect(const wxString& name, wxString& error, bool create, bool writable)
{
    wxMutexLocker lock(m_lock);
    // Any earlier connection is closed first, so a failed connect leaves the object disconnected,
    // not on its old database. disconnect takes m_lock again, which requires the mutex to be
    // recursive.
    disconnect();

    wxString file = name;
    // An existing file wins over a configuration of the same name; the configured names are
    // searched only when no such file exists. With create set, the name is always taken as a path.
    if (!create && !wxFileName::FileExists(name)) {
        int index = DatabaseOptions::indexFromName(name);
        if (index == -1) {
            error = "No configuration found for database: " + name;
            return false;
        }
        logMessage(kSource, "Connecting to database: " + name);
        file = DatabaseOptions::sqliteDatabase(index);
        if (!wxFileName::FileExists(file)) {
            error = "Database file does not exist: " + file;
            logMessage(kErrorSource, error);
            return false;
        }
    } else {
        logMessage(kSource, "Creating/Opening database: " + name);
    }

    logMessage(kSource, "Database file: " + file);
    // create implies write access, whatever writable says. Without either, the file is opened
    // read-only and statements that change it fail.
    int flags = create ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                       : (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.utf8_str(), &handle, flags, nullptr);
    if (rc == SQLITE_OK) {
        // A file that is no database (or a damaged one) fails here rather
        // than at the first statement. A busy database is no reason to fail.
        sqlite3_stmt* probe = nullptr;
        int prc = sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master LIMIT 1;", -1, &probe, nullptr);
        if (prc == SQLITE_OK)
            prc = sqlite3_step(probe);
        sqlite3_finalize(probe);
        // The low byte of a result code is its primary code, and the rest is detail: 267 (a form
        // of corruption) masks to 11, SQLITE_CORRUPT. Other probe failures are ignored.
        if ((prc & 0xff) == SQLITE_NOTADB || (prc & 0xff) == SQLITE_CORRUPT)
            rc = prc;
    }
    if (rc != SQLITE_OK) {
        // The handle is null only when SQLite could not allocate one; the message then has to come
        // from the code alone.
        error = "Unable to open database '" + name + "'. Reason: " +
                (handle ? fromSqliteText(sqlite3_errmsg(handle)) : fromSqliteText(sqlite3_errstr(rc)));
        logMessage(kErrorSource, error);
        // A failed open normally still yields a handle, which must be closed or it leaks. Closing
        // a null handle does nothing.
        sqlite3_close(handle);
        return false;
    }
    m_handle = handle;
    m_name = name;
    // From here on, calls return extended codes, which is why execute masks with 0xff before
    // comparing: 517, a kind of busy, masks to 5, SQLITE_BUSY.
    sqlite3_extended_result_codes(m_handle, 1);
    logMessage(kSource, "Successfully connected to: " + name + " (" + handleText() + ")");
    return true;
}

void SQLiteConnection::disconnect()
{
    wxMutexLocker lock(m_lock);
    // Without a handle there is nothing to do, so connect and the destructor may call this at any
    // time.
    if (!m_handle)
        return;
    logMessage(kSource, "Disconnecting from database: " + m_name);
    sqlite3_close(m_handle);
    m_handle = nullptr;
    m_name.clear();
}

// Reports success without touching the handle, so it does not reopen a closed connection.
bool SQLiteConnection::reconnect(wxString&)
{
    return true;
}

// Always returns a null pointer and leaves the error text as it was, so callers have to test the
// pointer.
SmartPointer<PreparedStatement> SQLiteConnection::prepare(const wxString&, Array<PreparedStatement::datatype_e>,
                                                          wxString&)
{
    return SmartPointer<PreparedStatement>();
}

// Replaces the bare words TRUE and FALSE, in any letter case, by 1 and 0. Only whole words outside
// quotes count: a = True AND b = 'TRUE' becomes a = 1 AND b = 'TRUE'.
wxString SQLiteConnection::rewriteBooleans(const wxString& sql)
{
    wxString out;
    out.reserve(sql.length());
    size_t n = sql.length();
    size_t i = 0;
    while (i < n) {
        wxUniChar c = sql[i];
        if (c == '\'' || c == '"') {
            // A quoted text or name, copied unchanged; a doubled quote inside
            // it is two quotes in a row and keeps the scan inside.
            size_t end = sql.find(c, i + 1);
            // An unclosed quote takes the rest of the text with it, unchanged; SQLite then reports
            // the error.
            if (end == wxString::npos)
                end = n - 1;
            out += sql.substr(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (isWordChar(c)) {
            size_t j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            wxString word = sql.substr(i, j - i);
            if (word.CmpNoCase("TRUE") == 0)
                out += "1";
            else if (word.CmpNoCase("FALSE") == 0)
                out += "0";
            else
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Returns a null pointer with error set on failure, and a result set, possibly without rows, on
// success. The lock is held through all retries, so other threads using this connection wait until
// the statement is done.
SmartPointer<ResultSet> SQLiteConnection::execute(const wxString& sqlIn, wxString& error)
{
    wxMutexLocker lock(m_lock);
    error.clear();
    if (!m_handle) {
        error = "Unable to prepare SQL Statement: " + sqlIn + " [not connected]";
        logMessage(kErrorSource, error);
        return SmartPointer<ResultSet>();
    }

    wxString sql = rewriteBooleans(sqlIn);
    wxScopedCharBuffer utf8 = sql.utf8_str();
    Array<wxString> names;
    Array<Array<sl3_var> > rows;

    // Busy or locked results are retried after a millisecond. With a limit of 3, attempts 0 to 2
    // may retry and attempt 3 reports the error, four tries in all.
    for (int attempt = 0;; ++attempt) {
        // A retry runs the statement from its first row again, so rows read before the busy result
        // must not stay, or they would appear twice.
        names.refDec();
        rows.refDec();
        bool busy = false;

        sqlite3_stmt* stmt = nullptr;
        // Only the first statement in the text is compiled, as no tail pointer is taken;
        // multipleStatements tells callers so.
        int rc = sqlite3_prepare_v2(m_handle, utf8.data(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            if (((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) && attempt < m_busyRetryLimit) {
                wxMilliSleep(1);
                continue;
            }
            error = "Unable to prepare SQL Statement: " + sql + " [" + fromSqliteText(sqlite3_errmsg(m_handle)) +
                    "]" + " 0x" + handleText();
            logMessage(kErrorSource, error);
            return SmartPointer<ResultSet>();
        }
        if (!stmt) {
            // Only white space or a comment: no statement, no rows.
            return SmartPointer<ResultSet>(new SQLiteResultSet(names, rows));
        }

        int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            names.append(fromSqliteText(sqlite3_column_name(stmt, c)));

        for (;;) {
            rc = sqlite3_step(stmt);
            int primary = rc & 0xff;
            if (primary == SQLITE_ROW) {
                Array<sl3_var> row(columns, columns);
                for (int c = 0; c < columns; ++c) {
                    sl3_var& v = row.access(c);
                    v.type = sqlite3_column_type(stmt, c);
                    switch (v.type) {
                    case SQLITE_INTEGER:
                        // Numbers are stored in both forms, so that the getters of the result set
                        // need not convert.
                        v.integer = sqlite3_column_int64(stmt, c);
                        v.real = double(v.integer);
                        break;
                    case SQLITE_FLOAT:
                        v.real = sqlite3_column_double(stmt, c);
                        // Converting a double outside the range of int64_t is undefined, so
                        // infinities, NaN and values from 9.2e18 up, in either sign, become 0. 2.9
                        // becomes 2.
                        v.integer = std::isfinite(v.real) && std::fabs(v.real) < 9.2e18 ? int64_t(v.real) : 0;
                        break;
                    case SQLITE_TEXT: {
                        const unsigned char* text = sqlite3_column_text(stmt, c);
                        // The length is asked for after the text, so it counts the UTF-8 bytes of
                        // that same form. Using it, and not a terminator, keeps zero bytes inside
                        // the text.
                        v.bytes.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, c));
                        break;
                    }
                    case SQLITE_BLOB: {
                        const void* blob = sqlite3_column_blob(stmt, c);
                        int len = sqlite3_column_bytes(stmt, c);
                        // SQLite returns a null pointer for a blob of length zero; the bytes then
                        // stay empty.
                        if (blob && len > 0)
                            v.bytes.assign(static_cast<const char*>(blob), len);
                        break;
                    }
                    default:
                        v.type = SQLITE_NULL;
                        break;
                    }
                }
                rows.append(row);
                continue;
            }
            if (primary == SQLITE_DONE)
                break;
            if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && attempt < m_busyRetryLimit) {
                busy = true;
                break;
            }
            // The message is read before the statement is finalized and before any other call on
            // the handle can replace it.
            wxString message = fromSqliteText(sqlite3_errmsg(m_handle));
            if (primary == SQLITE_ERROR)
                error = "Unable to process query [error]. Reason: " + message;
            else if (primary == SQLITE_MISUSE)
                error = "Unable to process query [misuse]. Reason: " + message;
            else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
                error = "Unable to process query [busy]. Reason: " + message;
            else
                error = wxString::Format("Unable to process query. Reason: Unknown result from sqlite3_step %d ", rc) +
                        message;
            error += " " + sql + " 0x" + handleText();
            logMessage(kErrorSource, error);
            break;
        }
        // Needed on every way out of the step loop, retries included: a statement left open would
        // keep its locks and make sqlite3_close refuse to close.
        sqlite3_finalize(stmt);
        if (busy) {
            wxMilliSleep(1);
            continue;
        }
        break;
    }

    // The error was cleared on entry, so a text here means that stepping failed; rows read up to
    // then are dropped.
    if (!error.empty())
        return SmartPointer<ResultSet>();
    return SmartPointer<ResultSet>(new SQLiteResultSet(names, rows));
}

SmartPointer<ResultSet> SQLiteConnection::executeCopy(const wxString&, const wxString&, wxString& error)
{
    // Always fails, as do the two checkResults and cancel below. Their output flag and result set
    // are left untouched.
    error = "This SQLite driver does not support COPY";
    return SmartPointer<ResultSet>();
}

bool SQLiteConnection::checkResults(bool&, wxString& error, bool)
{
    error = "This SQLite driver does not support asynchronous queries";
    return false;
}

bool SQLiteConnection::checkResults(bool&, wxString& error, SmartPointer<ResultSet>&, bool)
{
    error = "This SQLite driver does not support asynchronous queries";
    return false;
}

bool SQLiteConnection::cancel(wxString& error)
{
    error = "This SQLite driver does not support cancelling queries";
    return false;
}

namespace {

// Finds the first macro whose name starts with prefix (any letter case) and
// is followed by "[argument]": its position, its whole name, its argument and
// the position of its closing bracket. False when there is none (or its
// bracket is missing, which leaves the text as it is).
bool findMacro(const wxString& text, const wxString& prefix, int& at, wxString& name, wxString& arg, int& close)
{
    at = wxFindIgnoreCase(text, prefix, 0);
    if (at < 0)
        return false;
    // What stands between the prefix and the bracket belongs to the name. For datefix_local[ts] at
    // position 0, open is 13 and close is 16, giving the name datefix_local and the argument ts.
    // The first closing bracket ends the argument.
    int open = wxFind(text, "[", at);
    close = open < 0 ? -1 : wxFind(text, "]", open + 1);
    if (close < 0)
        return false;
    name = text.Mid(at, open - at);
    arg = text.Mid(open + 1, close - open - 1);
    return true;
}

// Whole hours between local time and UTC now: local minus UTC, or UTC minus
// local when toUtc.
int currentShiftHours(bool toUtc)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    long minutes = local.tm_gmtoff / 60;  // local minus UTC, summer time included
    if (toUtc)
        minutes = -minutes;
    // The division drops a part hour: an offset of 7200 seconds gives 120 minutes and 2 hours,
    // 19800 seconds gives 330 minutes and 5 hours, or -5 toward UTC.
    return int(minutes / 60);
}

} // namespace

// Expands the bracket macros into SQL that SQLite understands. Each loop replaces the first macro
// found and searches again from the start, until none is left or one is malformed.
wxString SQLiteConnection::fix(const wxString& sqlIn)
{
    wxString sql = sqlIn;

    // if[condition,value when true,value when false]
    for (;;) {
        // if[a=1,b,c] becomes (case when(a=1) then b else c end). The first two commas split the
        // parts, so this runs before the datefix step, whose output contains commas of its own.
        int at = wxFindIgnoreCase(sql, "if[", 0);
        if (at < 0)
            break;
        int condStart = at + 3;
        int comma1 = wxFind(sql, ",", condStart);
        int comma2 = comma1 < 0 ? -1 : wxFind(sql, ",", comma1 + 1);
        int close = comma2 < 0 ? -1 : wxFind(sql, "]", comma2 + 1);
        if (close < 0)
            break;  // malformed: left as it is
        wxString cond = sql.Mid(condStart, comma1 - condStart);
        wxString whenTrue = sql.Mid(comma1 + 1, comma2 - comma1 - 1);
        wxString whenFalse = sql.Mid(comma2 + 1, close - comma2 - 1);
        sql = sql.Left(at) + "(case when(" + cond + ") then " + whenTrue + " else " + whenFalse + " end)" +
              sql.Mid(close + 1);
    }

    // datefix_xxx[argument]
    int at, close;
    wxString name, arg;
    while (findMacro(sql, "datefix_", at, name, arg, close)) {
        wxString replacement;
        // A quoted literal is reformatted here and gets no hour shift; anything else is taken as
        // an SQL expression and shifted by SQLite for each row.
        if (!arg.empty() && (arg[0] == '"' || arg[0] == '\'')) {
            wxString quote(arg[0]);
            wxString bare = wxReplace(arg, quote, "");
            replacement = quote + wxFormatDateTime(wxParseDate(bare, true), wxString()) + quote;
        } else {
            int shift = currentShiftHours(name.CmpNoCase("datefix_toutc") == 0);
            // %d writes a minus sign but no plus, so the plus is added: 2 gives '+2 hours', -5
            // gives '-5 hours'. The shift applies before date() drops the time, so 23:30 with +2
            // falls on the next day.
            replacement = "date(" + arg + (shift > 0 ? wxString::Format(", '+%d hours')", shift)
                                                     : wxString::Format(", '%d hours')", shift));
        }
        sql = sql.Left(at) + replacement + sql.Mid(close + 1);
    }

    // dateextract_xxx[argument]
    while (findMacro(sql, "dateextract_", at, name, arg, close)) {
        // The comparisons below are case-sensitive, while findMacro accepts any letter case.
        name.MakeLower();
        wxString replacement;
        // strftime returns text with leading zeros, so July is '07'. A name not listed here leaves
        // the replacement empty, and the macro disappears from the SQL.
        if (name == "dateextract_year")
            replacement = "strftime('%Y', " + arg + ")";
        else if (name == "dateextract_month")
            replacement = "strftime('%m', " + arg + ")";
        else if (name == "dateextract_day")
            replacement = "strftime('%d', " + arg + ")";
        else if (name == "dateextract_date")
            replacement = "strftime('%Y-%m-%d', " + arg + ")";
        sql = sql.Left(at) + replacement + sql.Mid(close + 1);
    }

    sql.Trim(true);
    return sql;
}

bool SQLiteConnection::vacuum(wxString& error)
{
    // A successful execute returns a result set even when there are no rows, so a null pointer is
    // the sign of failure. ANALYZE runs only after VACUUM has succeeded.
    if (execute("VACUUM;", error).isNull())
        return false;
    return !execute("ANALYZE;", error).isNull();
}

bool SQLiteConnection::cluster(wxString&)
{
    return true;
}

// Does nothing and reports success; the statistics are refreshed by vacuum.
bool SQLiteConnection::analyze(wxString&)
{
    return true;
}

bool SQLiteConnection::reindex(wxString&)
{
    return true;
}

wxString SQLiteConnection::begin()
{
    return "BEGIN TRANSACTION;";
}

bool SQLiteConnection::multipleStatements()
{
    return false;
}

bool SQLiteConnection::threadedInserts()
{
    return false;
}

// ---------------------------------------------------------------------------

SQLiteResultSet::SQLiteResultSet(const Array<wxString>& columnNames,
                                 const Array<Array<SQLiteConnection::sl3_var> >& rows)
    : m_columnNames(columnNames), m_rows(rows)
{
}

// The one bounds check behind the value getters. It gives null after restart() until next() is
// called, past the last row and for a column out of range; the getters turn that into zero, false
// or an empty text.
const SQLiteConnection::sl3_var* SQLiteResultSet::cell(int col) const
{
    if (m_row < 0 || m_row >= m_rows.getSize())
        return nullptr;
    const Array<SQLiteConnection::sl3_var>& row = m_rows.access(m_row);
    if (col < 0 || col >= row.getSize())
        return nullptr;
    return &row.access(col);
}

int SQLiteResultSet::getRowCount()
{
    return m_rows.getSize();
}

// Taken from the first row, so a result without rows reports 0 columns, although getColumnName
// still knows their names.
int SQLiteResultSet::getColumnCount()
{
    return m_rows.getSize() == 0 ? 0 : m_rows.access(0).getSize();
}

int SQLiteResultSet::getRowsAffected()
{
    // No count of changed rows is kept, so -1 stands for every statement.
    return -1;
}

bool SQLiteResultSet::next()
{
    // The cursor stops one past the last row, so further calls keep returning false. With two rows
    // it goes to 0, 1 and then stays at 2.
    if (m_row < m_rows.getSize())
        ++m_row;
    return m_row < m_rows.getSize();
}

void SQLiteResultSet::restart()
{
    m_row = -1;
}

int SQLiteResultSet::getInt(int col)
{
    const SQLiteConnection::sl3_var* v = cell(col);
    if (!v)
        return 0;
    switch (v->type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // A float was already cut to a whole number in execute, so 7.9 reads as 7.
        return int(v->integer);
    case SQLITE_TEXT:
        // Reads the leading digits: "42abc" gives 42 and "abc" gives 0.
        return int(std::strtoll(v->bytes.c_str(), nullptr, 10));
    default:
        return 0;
    }
}

double SQLiteResultSet::getDouble(int col)
{
    const SQLiteConnection::sl3_var* v = cell(col);
    if (!v)
        return 0.0;
    switch (v->type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return v->real;
    case SQLITE_TEXT:
        return std::strtod(v->bytes.c_str(), nullptr);
    default:
        return 0.0;
    }
}

wxString SQLiteResultSet::getString(int col)
{
    const SQLiteConnection::sl3_var* v = cell(col);
    if (!v)
        return wxString();
    switch (v->type) {
    case SQLITE_INTEGER:
        return wxString::Format("%" PRId64, v->integer);
    case SQLITE_FLOAT:
        // Floats get six decimals, so 2.5 reads as 2.500000.
        return wxString::Format("%f", v->real);
    case SQLITE_TEXT:
        return decodeBytes(v->bytes);
    // NULL and blobs both read as an empty text, so this getter cannot tell them apart from an
    // empty string.
    default:
        return wxString();
    }
}

bool SQLiteResultSet::getBool(int col)
{
    // Only 1 is true, which matches the 1 that rewriteBooleans puts in place of TRUE. A 2 or the
    // text "true" reads as false.
    return getInt(col) == 1;
}

wxDateTime SQLiteResultSet::getDateTime(int col)
{
    return wxParseDate(getString(col), false);
}

// Gives the full 64-bit value as decimal text, where getInt would narrow it. Unlike getString it
// never returns an empty text: NULL, blobs and missing cells give "0".
wxString SQLiteResultSet::getBigInt(int col)
{
    const SQLiteConnection::sl3_var* v = cell(col);
    if (!v)
        return "0";
    if (v->type == SQLITE_TEXT)
        return wxString::Format("%" PRId64, int64_t(std::strtoll(v->bytes.c_str(), nullptr, 10)));
    if (v->type == SQLITE_INTEGER || v->type == SQLITE_FLOAT)
        return wxString::Format("%" PRId64, v->integer);
    return "0";
}

wxString SQLiteResultSet::getColumnName(int col)
{
    // Checked against the names and not the current row, so it works before next() and on an empty
    // result.
    if (col < 0 || col >= m_columnNames.getSize())
        return wxString();
    return m_columnNames.access(col);
}

// The same code for any column, in range or not: SQLite ties a type to each value, and the getters
// look at that.
int SQLiteResultSet::getColumnType(int)
{
    return 2;
}
