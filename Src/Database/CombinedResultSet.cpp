/*
 * Merges the rows of several result sets into one list held in memory. The constructor does all of
 * it: parseStatement splits the SQL into select expressions and GROUP BY entries, entries found in
 * both become the key columns, and rows with equal keys are combined into one. The sources are
 * read to their end there; afterwards they answer only for column names, types and count. The
 * getters read the merged row under m_cursor through text, so next must reach a row first.
 */
#include "Database/CombinedResultSet.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/StringTokenizer.h"
#include "Foundation/TextUtil.h"

#include <cinttypes>

namespace {

bool isWord(const wxString& token, const char* word)
{
    return token.CmpNoCase(word) == 0;
}

wxString stripped(const wxString& text)
{
    wxString s = text;
    s.Trim(true).Trim(false);
    return s;
}

// A 64-bit integer read leniently: "," separators dropped, a fraction cut
// off, 0 for a text that is no number.
int64_t readInt64(const wxString& text)
{
    wxString t = wxReplace(text, ",", "");
    t.Trim(true).Trim(false);
    wxLongLong_t value = 0;
    if (t.ToLongLong(&value))
        return value;
    double d = 0.0;
    // The bounds lie just inside the 64-bit range, since converting a larger double is undefined.
    // "1,234.9" gets here as "1234.9" and gives 1234.
    if (t.ToCDouble(&d) && d > -9.2e18 && d < 9.2e18)
        return int64_t(d);
    return 0;
}

} // namespace

// Walks the tokens once and splits only at commas outside brackets. "SELECT id_x, sum(a, b) FROM t
// GROUP BY id_x" gives the select list "id_x", "sum(a, b)" and the group list "id_x". Only the
// first SELECT outside brackets fills the select list.
void CombinedResultSet::parseStatement(const wxString& statement, Array<wxString>& selectList,
                                       Array<wxString>& groupList)
{
    // Square brackets become round ones so that a single depth counter covers both; the entries of
    // both lists change alike and still compare equal.
    wxString prepared = wxReplace(wxReplace(statement, "[", "("), "]", ")");
    // Each delimiter is a token of its own; no containers: brackets are
    // counted by the walk below.
    Array<wxString> tokens = StringTokenizer().tokenize(prepared, "(), \t", StringTokenizer::RETURN_DELIMITERS);

    int depth = 0;
    int selects = 0;
    bool inSelect = false, inGroup = false, skipping = false;
    wxString current;

    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& t = tokens.access(i);
        if (t == " ") {
            current += t;
            continue;
        }
        if (t == "(")
            ++depth;
        else if (t == ")")
            --depth;
        else if (t == ",") {
            if (depth == 0) {
                if (inGroup) {
                    groupList.append(stripped(current));
                } else if (inSelect && selects == 1) {
                    // A double-quoted alias is not part of the expression.
                    int alias = wxFind(current, " as \"");
                    selectList.append(stripped(alias < 0 ? current : current.Left(alias)));
                }
                current.clear();
            } else {
                current += ",";
            }
            continue;
        }

        // Inside brackets no word counts as a keyword: the "from" in extract(epoch from x) does
        // not end the select list.
        if (depth != 0) {
            current += t;
            continue;
        }
        if (skipping) {
            if (t == "CacheTable")
                skipping = false;
            current += t;
        } else if (isWord(t, "SELECT") && !inGroup) {
            ++selects;
            inSelect = true;
        } else if (isWord(t, "GROUP")) {
            current.clear();
            inGroup = true;
        } else if ((isWord(t, "ORDER") || isWord(t, "HAVING")) && inGroup) {
            if (!current.empty())
                groupList.append(stripped(current));
            inGroup = false;
        } else if ((isWord(t, "FROM") || isWord(t, "JOIN")) && inSelect) {
            if (selects == 1)
                selectList.append(stripped(current));
            // Looks ahead for a SELECT before the next clause word, the sign of a derived table.
            // If there is one, keywords are ignored up to the exact word CacheTable, so an outer
            // GROUP BY is read only after it.
            for (int j = i + 1; j < tokens.getSize(); ++j) {
                const wxString& a = tokens.access(j);
                if (isWord(a, "SELECT")) {
                    skipping = true;
                    break;
                }
                if (isWord(a, "FROM") || isWord(a, "JOIN") || isWord(a, "WHERE") || isWord(a, "GROUP") ||
                    isWord(a, "HAVING"))
                    break;
            }
            current.clear();
            inSelect = false;
        } else if (isWord(t, "BY") || isWord(t, "SELECT")) {
            // keyword of a list already entered
        } else {
            current += t;
        }
    }

    // A statement without FROM ends inside its select list, so the last expression is added here.
    if (inSelect) {
        if (selects == 1)
            selectList.append(stripped(current));
        current.clear();
    }
    if (!current.empty() && inGroup)
        groupList.append(stripped(current));
}

CombinedResultSet::CombinedResultSet(const wxString& statement, Array<SmartPointer<ResultSet> > sources)
    : m_sources(sources.copy())
{
    // These statements get no rows. The test is case-sensitive and looks at the very first
    // characters.
    for (const char* word : {"INSERT", "UPDATE", "BEGIN", "COMMIT", "ROLLBACK"})
        if (statement.StartsWith(word))
            return;

    Array<wxString> selectList, groupList;
    parseStatement(statement, selectList, groupList);

    int iconCol = -1, handsCol = -1;
    for (int j = 0; j < selectList.getSize(); ++j) {
        if (selectList.access(j) == "val_icon")
            iconCol = j;
        if (selectList.access(j) == "cnt_hands")
            handsCol = j;
    }
    // Keys are column positions. val_icon is left out, so rows that differ only in their icon
    // still merge; a group entry that matches no select expression exactly is dropped too.
    Array<int> keys;
    for (int g = 0; g < groupList.getSize(); ++g) {
        const wxString& entry = groupList.access(g);
        if (entry == "val_icon")
            continue;
        for (int j = 0; j < selectList.getSize(); ++j) {
            if (selectList.access(j) == entry) {
                keys.append(j);
                break;
            }
        }
    }

    for (int s = 0; s < m_sources.getSize(); ++s) {
        SmartPointer<ResultSet> source = m_sources.access(s);
        if (source.isNull())
            continue;
        // Only the columns the source really has are read: a statement
        // parsed into more expressions than the source returned leaves the
        // extra values empty instead of reading past the row.
        int width = source->getColumnCount();
        while (source->next()) {
            crs_results row;
            row.values = Array<crs_value>(selectList.getSize(), selectList.getSize());
            for (int j = 0; j < selectList.getSize(); ++j) {
                crs_value& v = row.values.access(j);
                if (j < width) {
                    v.type = source->getColumnType(j);
                    v.text = source->getString(j);
                }
            }
            row.hands = handsCol >= 0 && handsCol < width ? source->getInt(handsCol) : 0;
            row.icon = iconCol >= 0 && iconCol < width ? source->getInt(iconCol) : 0;

            int found = -1;
            // Without keys each source row stays a row of its own. With keys the first row of
            // equal key texts takes in the later ones, also those of the same source, and rows
            // keep the order of first appearance.
            if (keys.getSize() > 0) {
                for (int r = 0; r < m_rows.getSize() && found < 0; ++r) {
                    bool same = true;
                    for (int k = 0; k < keys.getSize() && same; ++k) {
                        int col = keys.access(k);
                        same = m_rows.access(r).values.access(col).text == row.values.access(col).text;
                    }
                    if (same)
                        found = r;
                }
            }
            if (found < 0) {
                m_rows.append(row);
                continue;
            }

            crs_results& merged = m_rows.access(found);
            for (int k = 0; k < selectList.getSize(); ++k) {
                bool isKey = false;
                for (int q = 0; q < keys.getSize(); ++q)
                    isKey = isKey || keys.access(q) == k;
                if (isKey || k == iconCol)
                    continue;
                crs_value& mv = merged.values.access(k);
                const crs_value& nv = row.values.access(k);
                // The type comes from the first row of the group. Types 0, 5 and 1 are added up,
                // so "1.25" and "2.5" of type 1 give "3.7500"; types 2 to 4 take the latest row's
                // text.
                switch (mv.type) {
                case 0:
                case 5:
                    // Integers are added as 64-bit values: hand counts and
                    // sums of big columns overflow 32 bits.
                    mv.text = wxString::Format("%" PRId64, readInt64(mv.text) + readInt64(nv.text));
                    break;
                case 1:
                    mv.text = wxString::Format("%.4f", wxGetAsDouble(mv.text, 0) + wxGetAsDouble(nv.text, 0));
                    break;
                case 2:
                case 3:
                case 4:
                    mv.text = nv.text;
                    break;
                default:
                    break;
                }
            }
            // merged.hands is the largest single count, not the sum, and decides whose icon is
            // shown. Rows with 100, 40 and 250 hands end with 250 and the third row's icon; on a
            // tie the earlier icon stays.
            if (merged.hands < row.hands) {
                merged.hands = row.hands;
                merged.icon = row.icon;
                if (iconCol >= 0)
                    merged.values.access(iconCol).text = wxString::Format("%d", row.icon);
            }
        }
    }
}

// An empty text stands for a cursor before the first or past the last row and for a column outside
// the select list.
wxString CombinedResultSet::text(int col) const
{
    if (m_cursor < 0 || m_cursor >= m_rows.getSize())
        return wxString();
    const crs_results& row = m_rows.access(m_cursor);
    if (col < 0 || col >= row.values.getSize())
        return wxString();
    return row.values.access(col).text;
}

int CombinedResultSet::getRowCount()
{
    return m_rows.getSize();
}

// The count is the first source's own and can differ from the number of parsed expressions that
// the rows were built from.
int CombinedResultSet::getColumnCount()
{
    if (m_sources.getSize() == 0 || m_sources.access(0).isNull())
        return 0;
    return m_sources.access(0)->getColumnCount();
}

int CombinedResultSet::getRowsAffected()
{
    return -1;
}

// The cursor stops at the row count, so further calls at the end keep returning false. After
// restart, two rows give true, true, false.
bool CombinedResultSet::next()
{
    if (m_cursor < m_rows.getSize())
        ++m_cursor;
    return m_cursor < m_rows.getSize();
}

void CombinedResultSet::restart()
{
    m_cursor = -1;
}

int CombinedResultSet::getInt(int col)
{
    return wxGetAsInt(text(col), 10, 0);
}

double CombinedResultSet::getDouble(int col)
{
    return wxGetAsDouble(text(col), 0);
}

wxString CombinedResultSet::getString(int col)
{
    return text(col);
}

bool CombinedResultSet::getBool(int col)
{
    wxString t = text(col);
    return !t.empty() && (t[0] == 't' || t[0] == 'T');
}

wxDateTime CombinedResultSet::getDateTime(int col)
{
    wxString t = text(col);
    // A 22-character text is cut to its first 19, the length of "yyyy-mm-dd hh:mm:ss"; an ending
    // such as "+02" is dropped without shifting the time.
    if (t.length() == 22)
        t = t.Left(19);
    return wxParseDate(t, false);
}

wxString CombinedResultSet::getBigInt(int col)
{
    return text(col);
}

wxString CombinedResultSet::getColumnName(int col)
{
    if (m_sources.getSize() == 0 || m_sources.access(0).isNull())
        return wxString();
    return m_sources.access(0)->getColumnName(col);
}

// Without a first source the answer is 2, one of the types that merging does not add up.
int CombinedResultSet::getColumnType(int col)
{
    if (m_sources.getSize() == 0 || m_sources.access(0).isNull())
        return 2;
    return m_sources.access(0)->getColumnType(col);
}
