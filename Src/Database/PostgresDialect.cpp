// PostgresConnection::fix: the rewrite of the portable SQL dialect.
//
// A statement with at least one "[" has its markers, written name[arguments],
// expanded into PostgreSQL SQL, and every division it can delimit guarded
// against a zero divisor. A statement without "[" comes back unchanged.
#include "Database/PostgresConnection.h"

#include "Database/DatabaseServices.h"
#include "Database/SpotRates.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/StringTokenizer.h"
#include "Foundation/TextUtil.h"

namespace {

class check
{
public:
    // The words at which the operands of a division end.
    static bool forEndItem(const wxString& token)
    {
        static const wxString stops[] = {",",  "<",      ">",     "=",  "AND",    "OR",  "WHERE",
                                         "HAVING", "GROUP", "BY", "SELECT", "FROM", "AS"};
        for (const wxString& stop : stops)
            if (token.IsSameAs(stop, false))
                return true;
        return false;
    }
};

// Whether the token is the one character c (the tokens are compared one by
// one over statements of many thousands of them).
bool isChar(const wxString& token, wxUniChar c)
{
    return token.length() == 1 && token[0] == c;
}

wxString join(const Array<wxString>& tokens, int from, int to)
{
    wxString out;
    for (int i = from; i <= to; ++i)
        out += tokens.access(i);
    return out;
}

// Splits at the first comma (and, for three parts, the second).
void splitTwo(const wxString& text, wxString& first, wxString& rest)
{
    int comma = text.Find(',');
    if (comma == wxNOT_FOUND) {
        first = text;
        rest.clear();
        return;
    }
    first = text.Left(comma);
    rest = text.Mid(comma + 1);
}

} // namespace

int PostgresConnection::prvGetHoursOffset(const wxString& name, const wxDateTime& at)
{
    int offset = GeneralOptions::dayStartOffset();
    wxDateTime utc = at.ToUTC();
    int u = (utc - at).GetMinutes() / 60;
    if (name.IsSameAs("datefix_toutc", false))
        return offset + u;
    if (name.IsSameAs("datefix_toutc_noadjust", false))
        return u;
    if (name.IsSameAs("datefix_fromutc", false))
        return -u - offset;
    if (name.IsSameAs("datefix_fromutc_noadjust", false))
        return -u;
    if (name.IsSameAs("datefix_adjust", false))
        return -offset;
    return 0;
}

wxString PostgresConnection::fix(const wxString& sql)
{
    if (wxFind(sql, "[") < 0)
        return sql;

    StringTokenizer tokenizer;
    tokenizer.addContainer("\"", "\"", StringTokenizer::LITERAL);
    tokenizer.addContainer("'", "'", StringTokenizer::LITERAL);
    tokenizer.addContainer("[", "]", StringTokenizer::NESTED);
    Array<wxString> tokens = tokenizer.tokenize(sql, "(), +-*/=<>", StringTokenizer::RETURN_DELIMITERS);

    for (int i = 0; i < tokens.getSize();) {
        const wxString token = tokens.access(i);
        if (isChar(token, ' ') || isChar(token, '(') || isChar(token, ')')) {
            ++i;
            continue;
        }
        if (isChar(token, '/')) {
            // The dividend reaches back to the nearest stop word or unmatched "(".
            int start = -1;
            int depth = 0;
            for (int j = i - 1; j >= 0; --j) {
                const wxString& t = tokens.access(j);
                if (isChar(t, ')'))
                    ++depth;
                else if (isChar(t, '('))
                    --depth;
                if (depth < 0 || (depth == 0 && check::forEndItem(t))) {
                    start = j + 1;
                    break;
                }
            }
            // The divisor reaches forward the same way.
            int end = -1;
            depth = 0;
            for (int j = i + 1; j < tokens.getSize(); ++j) {
                const wxString& t = tokens.access(j);
                if (isChar(t, '('))
                    ++depth;
                else if (isChar(t, ')'))
                    --depth;
                if (depth < 0 || (depth == 0 && check::forEndItem(t))) {
                    end = j - 1;
                    break;
                }
            }
            if (start < 0 || end < 0) {
                ++i;
                continue;
            }
            wxString dividend = join(tokens, start, i - 1);
            wxString divisor = fix(join(tokens, i + 1, end));
            int constant = wxGetAsInt(divisor, 10, -12345);
            wxString replacement;
            if (constant != -12345 && constant != 0)
                replacement = "(" + dividend + ")/(" + divisor + ")";
            else
                replacement = " (CASE WHEN (" + divisor + ") <> 0 THEN ((" + dividend + ")/(" + divisor +
                              ")) ELSE 0 END) ";
            for (int j = end; j > start; --j)
                tokens.remove(j);
            tokens.access(start) = replacement;
            i = start + 1;
            continue;
        }
        if (token.empty() || token[0] == '\'' || token[0] == '"' || token.Find('[') == wxNOT_FOUND) {
            ++i;
            continue;
        }

        int open = token.Find('[');
        wxString name = token.Left(open);
        // A line break is no delimiter: the text behind the closing bracket
        // ("]\nFROM") belongs to the token and is kept after the rewrite.
        const int close = token.Find(']', true);
        const wxString rest = close > open ? token.Mid(close + 1) : wxString();
        int argLength = (close > open ? close : (int)token.length() - 1) - open - 1;
        wxString args = fix(argLength > 0 ? token.Mid(open + 1, argLength) : wxString());
        wxString result = token;

        if (name.StartsWith("if")) {
            wxString cond, rest, a, b;
            splitTwo(args, cond, rest);
            splitTwo(rest, a, b);
            result = "(case when(" + cond + ") then " + a + " else " + b + " end)";
        } else if (name.IsSameAs("spot_rate", false)) {
            result = SpotRates::rateSql(args);
        } else if (name.IsSameAs("spot_rate_missing", false)) {
            result = SpotRates::missingSql(args);
        } else if (name.StartsWith("datefix_")) {
            if (!args.StartsWith("'") && !args.StartsWith("\"")) {
                int hours = prvGetHoursOffset(name, wxDateTime::Now());
                result = "(" + args + wxString::Format(" + INTERVAL '%d HOURS')", hours);
            } else {
                wxString quote = args.Left(1);
                wxDateTime at = wxParseDate(wxReplace(args, quote, ""), false);
                if (at.IsValid()) {
                    int hours = prvGetHoursOffset(name, at);
                    at += wxTimeSpan::Milliseconds((wxLongLong)hours * 3600000);
                    result = quote + wxFormatDateTime(at, "datetimes") + quote;
                }
            }
        } else if (name.StartsWith("dateextract_")) {
            static const char* const parts[][2] = {{"dateextract_year", "year"},     {"dateextract_month", "month"},
                                                   {"dateextract_day", "day"},       {"dateextract_hour", "hour"},
                                                   {"dateextract_minute", "minute"}, {"dateextract_second", "second"}};
            for (auto& part : parts)
                if (name.IsSameAs(part[0], false))
                    result = wxString("date_part('") + part[1] + "', " + args + ")";
            if (name.IsSameAs("dateextract_date", false))
                result = "date_trunc('day', " + args + ")";
            else if (name.IsSameAs("dateextract_dow", false))
                result = "(EXTRACT (DOW FROM " + args + "))";
        } else {
            wxString first, second;
            splitTwo(args, first, second);
            if (name.IsSameAs("date_subtract_sec", false))
                result = "EXTRACT (EPOCH FROM " + first + "-" + second + ")::int";
            else if (name.IsSameAs("date_subtract_min", false))
                result = "(EXTRACT (EPOCH FROM " + first + "-" + second + ")::int/60)";
            else if (name.IsSameAs("div_protect", false))
                result = "CASE WHEN (" + second + ") <> 0 THEN ((" + first + ")/(" + second + ")) ELSE 0 END";
            else if (name.IsSameAs("convert_to_usd", false)) {
                if (CurrencyService* currencies = DatabaseServices::currencies().get())
                    result = currencies->convertBlindToUsdSql(first, second);
            }
        }
        tokens.access(i) = result == token ? result : result + rest;
        ++i;
    }
    return join(tokens, 0, tokens.getSize() - 1);
}
