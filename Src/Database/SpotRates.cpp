#include "Database/SpotRates.h"

namespace SpotRates {

namespace {

// A currency code goes into the SQL only as three capital letters: the codes
// come from a downloaded rates file.
bool plainCode(const wxString& code)
{
    if (code.length() != 3)
        return false;
    for (wxUniChar c : code)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

std::vector<std::pair<wxString, double>> usableRates()
{
    std::vector<std::pair<wxString, double>> rates;
    if (SpotRateService* s = service().get())
        for (const auto& rate : s->ratesToDisplay())
            if (plainCode(rate.first) && rate.second > 0 && rate.second < 1e12)
                rates.push_back(rate);
    return rates;
}

// Replaces each "name[...]" of the text by what make gives for its argument.
template <class Make>
wxString replaceMarker(const wxString& text, const wxString& name, Make make)
{
    const wxString open = name + "[";
    wxString out;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(open, from);
        // A longer marker name ending with this one is not this marker.
        while (at != wxString::npos && at > 0 && (wxIsalnum(text[at - 1]) || text[at - 1] == '_'))
            at = text.find(open, at + 1);
        if (at == wxString::npos)
            break;
        int depth = 0;
        size_t end = at + open.length();
        for (; end < text.length(); ++end) {
            if (text[end] == '[')
                ++depth;
            else if (text[end] == ']' && depth-- == 0)
                break;
        }
        if (end >= text.length())
            break;
        out += text.substr(from, at - from);
        out += make(text.substr(at + open.length(), end - at - open.length()));
        from = end + 1;
    }
    return out + text.substr(from);
}

} // namespace

wxString rateSql(const wxString& currencyExpr)
{
    wxString sql;
    for (const auto& rate : usableRates())
        if (rate.second != 1.0)
            // Ten decimals: the shortest form would round a rate to six
            // digits.
            sql += " WHEN '" + rate.first + "' THEN " + wxString::FromCDouble(rate.second, 10);
    return sql.empty() ? wxString("1") : "(CASE (" + currencyExpr + ")" + sql + " ELSE 1 END)";
}

wxString missingSql(const wxString& currencyExpr)
{
    wxString codes;
    for (const auto& rate : usableRates())
        codes += (codes.empty() ? "'" : ", '") + rate.first + "'";
    return codes.empty() ? wxString("1") : "(CASE WHEN (" + currencyExpr + ") IN (" + codes + ") THEN 0 ELSE 1 END)";
}

wxString withoutRates(const wxString& text)
{
    const wxString rateFree = replaceMarker(text, "spot_rate", [](const wxString&) { return wxString("1"); });
    return replaceMarker(rateFree, "spot_rate_missing", [](const wxString&) { return wxString("0"); });
}

} // namespace SpotRates
