// Conversion of statistics between sections (Hold'em and Omaha, cash and
// tournament): table names rewritten, and a statistic copied with the
// columns, variables and statistics it needs.
//
// A conversion learns what the destination lacks from the checks' messages:
// the value expression is checked in the destination, the last word of the
// message names the missing column or variable, which is converted, and the
// check runs again. Conversions change the store only in memory; the
// caller saves after success. A failure restores the user's file from the
// backup taken at the start and reloads, so nothing of it stays.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

using namespace statstore;

namespace {

const wxString kSeparators = " ()+-*/%!^[]~,<>=";
const wxString kNotValidSql = "The statement is not valid SQL";
// Reference conversions one convert call may make.
const int kMaxReferenceConversions = 21;
const int kMaxAttempts = 100;

// A refusal with the check's reason on the line below, as plain text: the
// editor escapes the whole error when it shows it.
wxString refusedWith(const wxString& refusal, const wxString& reason)
{
    return reason.empty() ? refusal : refusal + "\n" + reason;
}

// The table of one "table.field" token in the naming of another section.
wxString convertTable(const wxString& from, const wxString& to, wxString table)
{
    if (from.Contains("Holdem") && !to.Contains("Holdem"))
        table.Replace("holdem_", "omaha_");
    else if (from.Contains("Omaha") && !to.Contains("Omaha"))
        table.Replace("omaha_", "holdem_");

    if (from.Contains("Cash") && !to.Contains("Cash")) {
        table.Replace("holdem_", "tourney_holdem_");
        table.Replace("omaha_", "tourney_omaha_");
        table.Replace("tourney_holdem_limit", "tourney_holdem_blinds");
        table.Replace("tourney_omaha_limit", "tourney_omaha_blinds");
    } else if (from.Contains("Tournament") && !to.Contains("Tournament")) {
        // The blind levels of tournaments are the limits of cash games.
        if (table.Contains("tourney_holdem_blinds") || table.Contains("tourney_omaha_blinds")) {
            table.Replace("tourney_holdem_blinds", "holdem_limit");
            table.Replace("tourney_omaha_blinds", "omaha_limit");
        } else {
            table.Replace("tourney_holdem_", "holdem_");
            table.Replace("tourney_omaha_", "omaha_");
        }
    }
    return table;
}

} // namespace

wxString StatManager::tableConvert(const wxString& from, const wxString& to, const wxString& expression)
{
    wxString result = expression;
    Array<wxString> tokens = wxTokenize(expression, kSeparators, false);
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        int dot = token.Find('.');
        if (dot == wxNOT_FOUND)
            continue;
        const wxString converted = convertTable(from, to, token.Left(dot)) + "." + token.Mid(dot + 1);
        result.Replace(token, converted);
        // A table that already carried the tournament prefix.
        result.Replace("tourney_tourney_", "tourney_");
    }
    return result;
}

bool StatManager::convert(const wxString& source, const wxString& destination, const wxString& stat, wxString& error,
                          bool backup)
{
    st_stat original;
    {
        wxMutexLocker lock(m_lock);
        st_stat* found = findStat(Stores{m_sections, m_customSections}, source, stat);
        if (!found) {
            error = "This stat needs to be saved before conversion.";
            return false;
        }
        original = *found;
        original.categories = found->categories.copy();
        original.colors = found->colors.copy();
        if (findStat(Stores{m_sections, m_customSections}, destination, stat))
            return true;
    }

    m_convertDepth = 0;
    if (backup) {
        m_convertedColumns = Array<wxString>();
        m_convertedVariables = Array<wxString>();
        m_convertedStats = Array<wxString>();
        // Without a backup of this moment a rollback could not put the
        // user's file back: nothing is done.
        if (!prvMakeConversionBackups(error))
            return false;
    }

    wxString previous;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        wxString checkError;
        if (validVariableExpr(destination, original.value, &checkError, false)) {
            addStat(destination, original.name, original.description, original.title, original.value,
                    original.format, original.formatSummary, original.width, original.align, original.isProtected,
                    false);
            setStatCategories(destination, original.name, original.categories);
            setStatColors(destination, original.name, original.colors);
            m_convertedStats.append(original.name);
            Array<wxString> referenced = getStatStats(source, original.name);
            for (int i = 0; i < referenced.getSize(); ++i)
                if (!convert(source, destination, referenced.access(i), error, false)) {
                    conversionRollback(destination);
                    return false;
                }
            return true;
        }
        if (checkError.empty() || checkError == previous) {
            conversionRollback(destination);
            error = refusedWith("Value expression is NOT valid!", checkError);
            return false;
        }
        previous = checkError;
        // The message ends with the name the destination lacks.
        const wxString word = checkError.AfterLast(' ');
        if (!word.empty() && validVariableExpr(source, word, nullptr, true) &&
            convertStatReference(source, destination, word))
            previous.clear();
    }
    conversionRollback(destination);
    error = refusedWith("Too many corrections - Value expression is NOT valid!", previous);
    return false;
}

bool StatManager::convertStatReference(const wxString& source, const wxString& destination,
                                       const wxString& reference)
{
    if (m_convertDepth++ >= kMaxReferenceConversions) {
        logMessage("Stat Convert:", "Recursion Error");
        return false;
    }
    Array<wxString> tokens = wxTokenize(reference, kSeparators, false);
    if (tokens.getSize() == 0)
        tokens.append(reference);
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString token = tokens.access(i);
        st_column column;
        st_variable variable;
        bool isColumn = false, isVariable = false;
        {
            wxMutexLocker lock(m_lock);
            if (st_column* c = findColumn(Stores{m_sections, m_customSections}, source, token)) {
                column = *c;
                isColumn = true;
            }
            if (st_variable* v = findVariable(Stores{m_sections, m_customSections}, source, token)) {
                variable = *v;
                isVariable = true;
            }
        }
        if (isColumn) {
            const wxString rewritten = tableConvert(source, destination, column.expression);
            wxString checkError;
            if (validColumnExpr(destination, rewritten, checkError)) {
                m_convertedColumns.append(column.name);
                colSave(destination, column.name, rewritten, column.groupBy, column.summary, column.description,
                        column.isProtected, checkError);
            } else if (checkError == kNotValidSql) {
                // The rewritten expression names something the destination
                // lacks, unless the column is broken in its own section too.
                wxString sourceError;
                if (validColumnExpr(source, column.name, sourceError))
                    return convertStatReference(source, destination, rewritten);
            }
        }
        if (isVariable) {
            const wxString rewritten = tableConvert(source, destination, variable.expression);
            wxString ignored;
            if (validVariableExpr(destination, rewritten, nullptr, false)) {
                m_convertedVariables.append(variable.name);
                varSave(destination, variable.name, rewritten, variable.summary, variable.description,
                        variable.isProtected, 0, ignored);
            } else if (validVariableExpr(source, variable.name, nullptr, false)) {
                return convertStatReference(source, destination, rewritten);
            }
        }
    }
    return true;
}

void StatManager::conversionRollback(const wxString& /*section*/)
{
    prvRestoreConversionBackups();
    loadStats();
    prvRemoveConversionBackups();
}
