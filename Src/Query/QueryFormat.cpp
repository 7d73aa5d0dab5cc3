// Query cells: the display text of each cell, summary cell and tooltip, the
// counts behind a percentage, and the row colour.

#include "Query/Query.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <charconv>
#include <cstdio>

namespace {

// An average holding this text makes getFormattedSummary pass over the averaging branch and use
// the column's ordinary summary format.
const wxString kIgnore = "IGNORE";
const wxString kZero = "0";
// Stands in for a refused format. The precision of 2 set beside it in both constructors has to
// agree with this text, because apply normally prints from the precision and reads the text only
// when that fails.
const char* const kFallbackFormat = "%.2f";
// Widths and precisions of more digits would only make huge texts.
const int kMaxFormatDigits = 3;

// Accepts ASCII digits only, since other Unicode digits would pass a wider test but mean nothing
// to snprintf.
bool isDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// A format text starting with "/" is a number format, anything else an
// expression.
bool isNumberFormat(const wxString& format)
{
    return !format.empty() && format[0] == '/';
}

// Drops one leading markup tag ("{...}").
wxString withoutLeadingTag(const wxString& text)
{
    if (!text.StartsWith("{"))
        return text;
    // A tag that is never closed counts as ordinary text and stays: "{CLR:ff0000}12" gives "12",
    // while "{12" is returned whole.
    const size_t close = text.find('}');
    return close == wxString::npos ? text : text.substr(close + 1);
}

// The invalid-value colour as six lower-case hexadecimal digits.
wxString invalidColourDigits(const wxString& colourText)
{
    // "#FF8000" and "FF8000" both give "ff8000". Any other length or a non-hexadecimal character
    // gives the grey below, so the tag built from the result always holds six digits.
    wxString digits = colourText.StartsWith("#") ? colourText.Mid(1) : colourText;
    bool hex = digits.length() == 6;
    for (size_t i = 0; hex && i < digits.length(); ++i)
        hex = wxIsxdigit(digits[i]);
    return hex ? digits.Lower() : wxString("c0c0c0");
}

// One colour component, 0 to 255, from the two digits at the given position. Text that is too
// short or not hexadecimal gives 0 rather than an error, so "ff80" read at 4 is 0.
int hexPair(const wxString& text, size_t at)
{
    if (at + 2 > text.length() || !wxIsxdigit(text[at]) || !wxIsxdigit(text[at + 1]))
        return 0;
    return wxGetAsInt(text.Mid(at, 2), 16, 0);
}

} // namespace

// Leaves the same state as a refused format, so an object that never received a format still
// prints with two decimals.
QueryNumberFormat::QueryNumberFormat() : m_kind(kind_refused), m_format(kFallbackFormat), m_ascii(true), m_precision(2) {}

// Reads the format left to right: "%%" is a literal pair; any other "%"
// opens a conversion: a sign or a digit, or ".", then digits, then "f" or
// "d". One conversion at most.
QueryNumberFormat::QueryNumberFormat(const wxString& format)
    : m_kind(kind_literal), m_ascii(format.IsAscii()), m_precision(-1)
{
    const size_t n = format.length();
    size_t start = 0, end = 0; // the conversion, "%" to "f" or "d"
    bool precisionOnly = false;
    for (size_t i = 0; i < n && m_kind != kind_refused; ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < n && format[i + 1] == '%') {
            // A format ending in "%%" is refused, as it always was.
            if (i + 2 == n)
                m_kind = kind_refused;
            // Together with the loop's own step this passes both characters of the pair, so the
            // second "%" is not taken for the start of a conversion.
            ++i;
            continue;
        }
        // Width and precision cannot be combined: "%.2f", "%5d" and "%+3d" pass, but "%5.2f" stops
        // at its "." and is refused, as is a bare "%f" or "%d".
        size_t j = i + 1;
        int digits = 0;
        if (j < n && (format[j] == '+' || format[j] == '-' || format[j] == '.'))
            ++j;
        else if (j < n && isDigit(format[j]))
            ++j, ++digits;
        else {
            m_kind = kind_refused;
            break;
        }
        while (j < n && isDigit(format[j]))
            ++j, ++digits;
        // The kind is still literal only before the first conversion, so this test also refuses a
        // second one, which would make snprintf read an argument that is not passed.
        if (j >= n || digits > kMaxFormatDigits || m_kind != kind_literal)
            m_kind = kind_refused;
        else if (format[j] == 'f')
            m_kind = kind_floating;
        else if (format[j] == 'd')
            m_kind = kind_integer;
        else
            m_kind = kind_refused;
        precisionOnly = format[i + 1] == '.';
        start = i;
        end = j + 1;
        i = j;
    }
    if (m_kind == kind_refused) {
        m_format = kFallbackFormat;
        m_ascii = true;
        m_precision = 2;
        return;
    }
    m_format = format.utf8_string();
    // "%.Nf" between literal texts, the usual form, is written directly.
    if (m_kind == kind_floating && precisionOnly) {
        // Skips "%." and drops the closing "f". In "x%.2f" start is 1 and end is 5, so one
        // character is taken from position 3, the "2".
        m_precision = wxGetAsInt(format.Mid(start + 2, end - start - 3), 10, 0);
        // The prefix and suffix do not pass through snprintf, so the doubled percent signs have to
        // be halved here.
        m_prefix = wxReplace(format.Left(start), "%%", "%");
        m_suffix = wxReplace(format.Mid(end), "%%", "%");
    }
}

// Formats one value by one of two routes: to_chars when a precision is known, otherwise snprintf
// with the stored format. The second route also serves as the fallback when the first runs out of
// room.
wxString QueryNumberFormat::apply(const QE_Token& value) const
{
    if (m_precision >= 0) {
        // The largest double has 309 digits before the point, so usual precisions fit. A precision
        // of several hundred can overflow the buffer; to_chars then reports an error and the
        // snprintf route below takes over.
        char digits[400];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits,
                                                           value.getValueNumberDouble(), std::chars_format::fixed,
                                                           m_precision);
        if (written.ec == std::errc()) {
            wchar_t wide[sizeof digits];
            const size_t length = size_t(written.ptr - digits);
            for (size_t i = 0; i < length; ++i)
                wide[i] = wchar_t(digits[i]);
            wxString out;
            out.reserve(m_prefix.length() + length + m_suffix.length());
            out += m_prefix;
            out.append(wide, length);
            out += m_suffix;
            return out;
        }
    }
    const int integer = m_kind == kind_integer ? value.getValueNumberInt() : 0;
    const double number = m_kind == kind_integer || m_kind == kind_literal ? 0 : value.getValueNumberDouble();
    // The format was checked to take exactly this one argument (a literal
    // format takes none and ignores it).
    auto print = [&](char* buffer, size_t size) {
        // The argument's type has to match the conversion, int for "%d" and double for "%f",
        // because a variadic call does not convert it.
        return m_kind == kind_integer || m_kind == kind_literal
                   ? std::snprintf(buffer, size, m_format.c_str(), integer)
                   : std::snprintf(buffer, size, m_format.c_str(), number);
    };
    char buffer[256];
    const int length = print(buffer, sizeof buffer);
    if (length < 0)
        return wxString();
    // snprintf returns the length the whole text needs, even when it was cut. A length equal to
    // the buffer size already means a cut, because the terminator takes one place.
    if (size_t(length) < sizeof buffer)
        return m_ascii ? wxString::FromAscii(buffer, size_t(length)) : wxString::FromUTF8(buffer, size_t(length));
    std::string large(size_t(length) + 1, '\0');
    print(&large[0], large.size());
    return wxString::FromUTF8(large.data(), size_t(length));
}

bool prvValidateFormat(const wxString& format)
{
    return QueryNumberFormat(format).isValid();
}

// Parses the format on every call. A refused format still prints, as "%.2f" does: 3.14159 becomes
// "3.14".
wxString prvFormatNumber(const wxString& format, const QE_Token& value)
{
    return QueryNumberFormat(format).apply(value);
}

void Query::logFormatError(int col, const wxString& format, const wxString& reason)
{
    // The format and the reason are put in by wxArg after Format has run, so percent signs inside
    // them are not read as conversions. Columns are counted from 1 in the log.
    const wxString line = wxString::Format("Unable to get format for column %d ({1}). Reason: {2}", col + 1);
    logMessage("Query", m_logPrefix + wxArg(wxArg(line, format), reason));
}

// Evaluation errors do not leave this method: the reason is logged and becomes the cell's text.
// The lock is taken again when getToolTip calls in while holding it, so it has to stay recursive.
wxString Query::getFormatted(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    if (col < 0 || col >= m_displays.getSize())
        return wxString();
    display_info& column = m_displays.access(col);
    try {
        if (column.percentNumTokens.getSize() > 0) {
            const QE_Token denominator = m_predicate->evaluate(column.percentDenTokens);
            // The comparison is made on text and comes before any formatting, so a percentage over
            // zero cases shows the configured invalid-value text behind a colour tag.
            if (denominator.getValue() == kZero) {
                wxString text, colour;
                GeneralOptions::getInvalidValueTextParts(text, colour);
                return "{CLR:" + invalidColourDigits(colour) + "}" + text;
            }
        }
        if (isNumberFormat(column.format)) {
            if (column.current.getType() == QE_Token::type_string)
                return column.current.getValue();
            return column.numberFormat.apply(column.current);
        }
        // Only this way out keeps its text for getToolTip, which otherwise calls getFormatted
        // again when nothing is kept.
        column.lastFormatted = m_predicate->evaluate(column.formatTokens).getValue();
        return column.lastFormatted;
    } catch (const std::exception& error) {
        const wxString reason = errorText(error);
        logFormatError(col, column.format, reason);
        return reason;
    }
}

// The summary format with the average in place of the first argument of its
// format_number( or format_money( call; "" when there is no such argument.
wxString Query::averageExpression(const wxString& format, const QE_Token& average)
{
    wxString argument;
    const wxString number = "format_number(";
    const wxString money = "format_money(";
    int begin = format.Find(number);
    int end = -1;
    if (begin != wxNOT_FOUND) {
        begin += number.length();
        // Up to the third comma counted back from the end of the whole text.
        int commas = 0;
        // Counting from the back keeps commas inside the first argument: in
        // "format_number(f(a,b),1,0,0)" the third from the end follows "f(a,b)", which becomes the
        // argument. With fewer than three commas end stays -1 and the result is empty.
        for (int i = int(format.length()) - 1; i >= 0 && end < 0; --i)
            if (format[i] == ',' && ++commas == 3)
                end = i;
    } else if ((begin = format.Find(money)) != wxNOT_FOUND) {
        begin += money.length();
        end = format.Find(',', true);
    }
    if (begin == wxNOT_FOUND || end < begin)
        return wxString();
    argument = format.Mid(begin, end - begin);
    if (argument.empty())
        return wxString();
    wxString text = average.getValue();
    // A negative average goes in as quoted text, -1.5 as '-1.5', so that no bare minus sign enters
    // the expression.
    if (text.StartsWith("-"))
        text = "'" + text + "'";
    return wxReplace(format, argument, text);
}

// Picks between the average over the rows and the ordinary summary. A column whose average is
// empty or marked as ignored, or whose current value is not numeric, takes the ordinary route even
// when averages are switched on.
wxString Query::getFormattedSummary(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    if (col < 0 || col >= m_displays.getSize() || !m_hasSummary)
        return wxString();
    display_info& column = m_displays.access(col);
    if (column.summaryBlank)
        return wxString();
    try {
        const QE_Token::type_e kind = column.current.getType();
        if (m_summaryAverage && !column.average.getValue().empty() && column.average.getValue() != kIgnore &&
            (kind == QE_Token::type_integer || kind == QE_Token::type_number)) {
            // The column's average field holds a total until it is divided here: 30 over 4 rows
            // gives 7.5.
            const QE_Token average(column.average.getValueNumberDouble() / m_rowCount);
            if (isNumberFormat(column.summaryFormat))
                return column.summaryNumberFormat.apply(average);
            // The average becomes part of the expression text, so this expression has to be parsed
            // on each call and cannot use the column's prepared summary tokens.
            const Array<QE_Token> tokens =
                m_predicate->parsePredicate(averageExpression(column.summaryFormat, average), false);
            return m_predicate->evaluate(tokens).getValue();
        }
        if (isNumberFormat(column.summaryFormat))
            return column.summaryNumberFormat.apply(m_predicate->evaluate(column.valueTokens));
        return m_predicate->evaluate(column.summaryFormatTokens).getValue();
    } catch (const std::exception& error) {
        const wxString reason = errorText(error);
        logFormatError(col, column.summaryFormat, reason);
        return reason;
    }
}

wxString Query::getToolTip(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    if (col < 0 || col >= m_displays.getSize())
        return wxString();
    wxString text = m_displays.access(col).lastFormatted;
    if (text.empty())
        text = getFormatted(col);
    if (text.empty())
        return wxString();
    const display_info& column = m_displays.access(col);
    text = withoutLeadingTag(text);
    // A cell may consist of a colour tag alone. The tip then shows the column's raw value, or
    // nothing if that is empty too.
    if (text.empty()) {
        text = withoutLeadingTag(column.current.getValue());
        if (text.empty())
            return wxString();
    }
    // For a percentage column the counts follow the value, as in "Value: 25.0 (1/4)".
    wxString tip = column.detail + "\nValue: " + text;
    if (column.percentNumTokens.getSize() > 0)
        tip += " (" + getPercentDetails(col) + ")";
    return tip;
}

// Locked as well: the row colour and the percentage counts evaluate with the
// same expression context that cells formatted on another thread use.
wxString Query::getPercentDetails(int col)
{
    wxCriticalSectionLocker lock(m_lock);
    if (col < 0 || col >= m_displays.getSize())
        return wxString();
    display_info& column = m_displays.access(col);
    if (column.percentNumTokens.getSize() == 0)
        return wxString();
    try {
        const int numerator = m_predicate->evaluate(column.percentNumTokens).getValueNumberInt();
        const int denominator = m_predicate->evaluate(column.percentDenTokens).getValueNumberInt();
        return wxFormatNumber(numerator, 0, true) + "/" + wxFormatNumber(denominator, 0, true);
    } catch (const std::exception& error) {
        const wxString reason = errorText(error);
        logFormatError(col, column.format, reason);
        return reason;
    }
}

// Returns the colour as six upper-case digits without the tag, "{CLR:ff8000}" giving "FF8000", or
// an empty text when the row has no colour of its own.
wxString Query::getDisplayRowColorText()
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_rowColorTokens.getSize() == 0)
        return wxString();
    const wxString text = m_predicate->evaluate(m_rowColorTokens).getValue();
    if (!text.StartsWith("{CLR:"))
        return wxString();
    const wxString digits = wxGetBetween(text, ":", "}");
    const int red = hexPair(digits, 0);
    const int green = hexPair(digits, 2);
    const int blue = hexPair(digits, 4);
    // Unreadable digits come back from hexPair as 0, so an all-zero result is treated as no
    // colour; a tag that spells out black ends here as well.
    if (red == 0 && green == 0 && blue == 0)
        return wxString();
    return wxString::Format("%02X%02X%02X", red, green, blue);
}
