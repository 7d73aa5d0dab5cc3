// The built-in functions of the query expression language and their
// registration order.

#include "Query/QueryExpressionFunctions.h"

#include "Database/DatabaseServices.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <wx/datetime.h>

#include <cmath>

// The most decimals format_number writes, and the longest text format may
// build: both come from definition files that users import, and a runaway
// value must not take the program's memory.
static const int kMaxDecimals = 30;
static const size_t kMaxFormatLength = 1000000;

// The name is joined on outside wxString::Format, so a percent sign in it is never read as a
// format specifier. For "trim" called with three values the text ends in "function 'trim'
// (Expecting 2, Received 3)".
wxString qeArgumentCountMessage(const wxString& name, int expected, int received)
{
    return wxT("Expression: Invalid number of arguments passed to function '") + name +
           wxString::Format(wxT("' (Expecting %d, Received %d)"), expected, received);
}

// Throws unless the argument count is exactly right. The fixed-count functions that read arguments
// call this before their first args.access, so every index they use afterwards is in range.
// Functions registered with a count of -1 cannot use it and check for an empty list themselves.
void qeRequireArguments(const QE_Function& function, const Array<QE_Token>& args, int count)
{
    if (args.getSize() != count)
        throw Exception(qeArgumentCountMessage(function.getName(), count, args.getSize()));
}

namespace
{

// Builds only the opening tag, with no closing one, so callers must put it in front of the text it
// is to colour. A colour of "FF0000" gives "{CLR:FF0000}".
wxString colourMarkup(const wxString& colour)
{
    return wxT("{CLR:") + colour + wxT("}");
}

// The money text of format_money and format_currency.
wxString moneyText(double value, bool colour, const wxString& symbol)
{
    // Two decimals with digit grouping on. The sign test below reads this text and not the value,
    // so the negative colour goes with a minus sign that is really displayed.
    wxString text = wxFormatNumber(value, 2, true);
    if (text.StartsWith(wxT("-")))
    {
        // The symbol belongs between the sign and the digits: "-1,234.50" with "$" becomes
        // "-$1,234.50". This must run before the colour tag is added, because Replace changes
        // every "-" it finds in the string.
        text.Replace(wxT("-"), wxT("-") + symbol);
        if (colour)
            text = colourMarkup(GeneralOptions::colorNegativeText()) + text;
        return text;
    }
    // The threshold keeps zero and amounts up to 0.001 uncoloured, since at two decimals they do
    // not show as a gain. A NaN also fails this comparison and stays uncoloured. The tag goes
    // before the symbol so that the symbol is coloured too.
    if (colour && value > 0.001)
        return colourMarkup(GeneralOptions::colorPositiveText()) + symbol + text;
    return symbol + text;
}

// ---------------------------------------------------------------------------

class QE_FunctionFormatNumber : public QE_Function
{
public:
    QE_FunctionFormatNumber()
        : QE_Function(wxT("format_number"), 4, wxT("format_number( value , decimals , commas , color )"),
                      wxT("Formats a number.  Returns a string."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 4);
        const double value = args.access(0).getValueNumberDouble();
        // The cap applies to the upper end: a request for 500 decimals becomes 30, while 2 stays
        // 2.
        const int decimals = std::min(args.access(1).getValueNumberInt(), kMaxDecimals);
        const bool commas = args.access(2).getValueBool();
        const bool colour = args.access(3).getValueBool();
        const wxString text = wxFormatNumber(value, decimals, commas);
        // Follows the same sign and colour rules as moneyText, without a currency symbol: a
        // leading "-" in the text selects the negative colour, and a value above 0.001 the
        // positive one.
        if (text.StartsWith(wxT("-")))
            return qeStringToken(colour ? colourMarkup(GeneralOptions::colorNegativeText()) + text : text);
        if (colour && value > 0.001)
            return qeStringToken(colourMarkup(GeneralOptions::colorPositiveText()) + text);
        return qeStringToken(text);
    }
};

// Shares moneyText with format_currency but always uses "$", so it needs no currency service.
class QE_FunctionFormatMoney : public QE_Function
{
public:
    QE_FunctionFormatMoney()
        : QE_Function(wxT("format_money"), 2, wxT("format_money( value , color )"),
                      wxT("Formats a number into a money format.  Returns a string."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        return qeStringToken(
            moneyText(args.access(0).getValueNumberDouble(), args.access(1).getValueBool(), wxT("$")));
    }
};

class QE_FunctionFormatCurrency : public QE_Function
{
public:
    QE_FunctionFormatCurrency()
        : QE_Function(wxT("format_currency"), 3, wxT("format_currency( value , color, cur )"),
                      wxT("Formats a number into a money format.  Returns a string."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 3);
        CurrencyService* currencies = DatabaseServices::currencies().get();
        // The service pointer can be null. The symbol is then empty and the amount is still
        // formatted, so the expression does not fail.
        const wxString symbol = currencies ? currencies->getSymbol(args.access(2).getValue()) : wxString();
        return qeStringToken(
            moneyText(args.access(0).getValueNumberDouble(), args.access(1).getValueBool(), symbol));
    }
};

class QE_FunctionFormatDate : public QE_Function
{
public:
    QE_FunctionFormatDate()
        : QE_Function(wxT("format_date"), 2, wxT("format_date( date , format )"),
                      wxT("Formats a date.  Returns a string.  Valid formats: 'date', 'datetime', 'datetimes', "
                          "datetimesm'"))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        const wxString& text = args.access(0).getValue();
        // Text that cannot be parsed is handed back behind "Invalid Date: " as an ordinary string
        // result. One bad value therefore shows up in the output and does not abort the evaluation
        // with an exception.
        wxDateTime date = wxParseDate(text, false);
        if (!date.IsValid())
            return qeStringToken(wxT("Invalid Date: ") + text);
        // The stored text is a UTC time; it is shown in local time.
        date = date.FromUTC();
        // The format name is passed on unchecked, so wxFormatDateTime alone decides which names
        // are understood.
        return qeStringToken(wxFormatDateTime(date, args.access(1).getValue()));
    }
};

class QE_FunctionFormatBool : public QE_Function
{
public:
    QE_FunctionFormatBool()
        : QE_Function(wxT("format_bool"), 2, wxT("format_bool( value , format )"),
                      wxT("Formats a boolean.  Returns a string.  Valid formats: 'check', 'yesno', 'yn'"))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        const bool value = args.access(0).getValueBool();
        const wxString& format = args.access(1).getValue();
        // Format names are compared without regard to case, so "Check" works like "check". This
        // form returns image markup and not words.
        if (format.IsSameAs(wxT("check"), false))
            return qeStringToken(value ? wxT("{IMG:Icons/check_on.png}") : wxT("{IMG:Icons/check_off.png}"));
        if (format.IsSameAs(wxT("yesno"), false))
            return qeStringToken(value ? wxT("Yes") : wxT("No"));
        if (format.IsSameAs(wxT("yn"), false))
            return qeStringToken(value ? wxT("Y") : wxT("N"));
        // A format name that matches none of the above is not an error: it falls back to "True" or
        // "False".
        return qeStringToken(value ? wxT("True") : wxT("False"));
    }
};

class QE_FunctionFormat : public QE_Function
{
public:
    QE_FunctionFormat()
        : QE_Function(wxT("format"), -1, wxT("format( format_str , ... )"),
                      wxT("Formats a string, inserting any number of values into the string.  Use {1}, {2}, {3}, "
                          "... to indicate where the values should be inserted.  Returns a string."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        // With a registered count of -1 the list may be empty, so this test has to come before the
        // first access.
        if (args.getSize() == 0)
            return qeStringToken(wxString());
        // A copy, not a reference, because each pass of the loop replaces it with the text filled
        // in so far.
        wxString text = args.access(0).getValue();
        // The loop index is also the argument's position, with the format string itself at 0,
        // which is why it starts at 1.
        for (int i = 1; i < args.getSize(); ++i)
        {
            const wxString& value = args.access(i).getValue();
            // Every "{" could become one copy of the value: refuse a text
            // that could grow past the bound before building it.
            const size_t braces = size_t(text.Freq(wxT('{')));
            // The braces are recounted on every pass because values inserted earlier may have
            // brought in braces of their own. The estimate is an upper bound: 100 characters with
            // 3 braces and a value of 1,000 characters count as 3,100 and pass. With 1,000 braces
            // the same value adds 1,000,000, and the text's own length then pushes the sum over
            // the limit. A sum of exactly 1,000,000 is still accepted.
            if (text.length() + braces * value.length() > kMaxFormatLength)
                throw Exception(wxT("Expression: Result of format is too long"));
            text = wxArg(text, value);
        }
        return qeStringToken(text);
    }
};

class QE_FunctionIgnoreFormatting : public QE_Function
{
public:
    QE_FunctionIgnoreFormatting()
        : QE_Function(wxT("ignore_formatting"), -1, wxT("ignore_formatting( string )"),
                      wxT("Ignores all further formatting for this string to protect from bad user data."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        // Registered with a count of -1, so an empty list is possible and gives an empty string.
        // Arguments after the first are not read.
        if (args.getSize() == 0)
            return qeStringToken(wxString());
        // The marker is put in front because it concerns the text that follows it. Anything a
        // caller joins on before this result stays outside it.
        return qeStringToken(wxT("{IGNORE}") + args.access(0).getValue());
    }
};

class QE_FunctionBuildDate : public QE_Function
{
public:
    QE_FunctionBuildDate()
        : QE_Function(wxT("build_date"), 6, wxT("build_date( year , month , day , hour , min , sec )"),
                      wxT("Builds a date variable.  Returns a date."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 6);
        // The parts are padded into one fixed layout so that they can go through the same parser
        // as other date texts: 2024, 3, 5, 9, 7, 0 becomes "2024/03/05 09:07:00".
        const wxString text = wxString::Format(
            wxT("%04d/%02d/%02d %02d:%02d:%02d"), args.access(0).getValueNumberInt(),
            args.access(1).getValueNumberInt(), args.access(2).getValueNumberInt(), args.access(3).getValueNumberInt(),
            args.access(4).getValueNumberInt(), args.access(5).getValueNumberInt());
        // Parsing and formatting again gives the date in the form wxFormatDateTime produces.
        // Unlike format_date, nothing is shifted from UTC to local time here, so the parts keep
        // the meaning the caller gave them.
        return qeStringToken(wxFormatDateTime(wxParseDate(text, false), wxString()));
    }
};

class QE_FunctionDateDiff : public QE_Function
{
public:
    QE_FunctionDateDiff()
        : QE_Function(wxT("date_diff"), 3, wxT("date_diff( date1 , date2, units )"),
                      wxT("Determines how long date1 follows after date2.  Returns an integer.  Valid units: "
                          "'minutes', 'hours', 'days'."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 3);
        const wxDateTime first = wxParseDate(args.access(0).getValue(), false);
        const wxDateTime second = wxParseDate(args.access(1).getValue(), false);
        // A date that cannot be parsed gives 0, the same result as two equal dates, so a caller
        // cannot tell the two cases apart from the number.
        if (!first.IsValid() || !second.IsValid())
            return QE_Token::fromInteger(0);
        // Positive when date1 is the later one, negative when it is the earlier one.
        const int64_t milliseconds = (first - second).GetValue().GetValue();
        // Integer division drops the remainder toward zero: 90 seconds gives 1 minute and -90
        // seconds gives -1.
        const int64_t minutes = milliseconds / 60000;
        // The unit names are built once, not on every row.
        static const wxString kMinutes = wxT("minutes"), kHours = wxT("hours"), kDays = wxT("days");
        const wxString& units = args.access(2).getValue();
        // The comparison that ignores case runs only when qeSameText has said no, so a unit such
        // as "Days" is still accepted.
        auto is = [&units](const wxString& name) {
            return qeSameText(units, name) || units.IsSameAs(name, false);
        };
        if (is(kMinutes))
            return QE_Token::fromInteger(qeWrap32(minutes));
        // Whole hours taken from whole minutes, again cut toward zero: 119 minutes gives 1.
        if (is(kHours))
            return QE_Token::fromInteger(qeWrap32(minutes / 60));
        // A day is a span of 24 hours and not a change of calendar date: from 23:00 to 01:00 the
        // next morning gives 0, and 36 hours gives 1.
        if (is(kDays))
            return QE_Token::fromInteger(qeWrap32(milliseconds / 86400000));
        // An unknown unit gives 0 and does not throw.
        return QE_Token::fromInteger(0);
    }
};

class QE_FunctionTrim : public QE_Function
{
public:
    QE_FunctionTrim()
        : QE_Function(wxT("trim"), 2, wxT("trim( string , len )"), wxT("Trims a string to len characters."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        // The length is an unsigned count: -1 keeps the whole text.
        const size_t length = size_t(unsigned(args.access(1).getValueNumberInt()));
        // Left returns the whole text when the length exceeds it, so short strings need no test of
        // their own: "Texas" with 3 gives "Tex", and with 10 it stays "Texas".
        return qeStringToken(args.access(0).getValue().Left(length));
    }
};

class QE_FunctionRgb : public QE_Function
{
public:
    QE_FunctionRgb() : QE_Function(wxT("rgb"), 3, wxT("rgb( r , g, b )"), wxT("Returns the color.")) {}
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 3);
        // The first component is checked against the type of each of the other two, before any of
        // them is read as an integer.
        validateParm(args.access(0), args.access(1).getType());
        validateParm(args.access(0), args.access(2).getType());
        // Each component is written in upper-case hexadecimal padded to two digits, so 255, 128, 0
        // gives "{CLR:FF8000}". Values from 0 to 255 fill exactly two digits each.
        return qeStringToken(wxString::Format(wxT("{CLR:%02X%02X%02X}"), unsigned(args.access(0).getValueNumberInt()),
                                            unsigned(args.access(1).getValueNumberInt()),
                                            unsigned(args.access(2).getValueNumberInt())));
    }
};

class QE_FunctionRgbLookup : public QE_Function
{
public:
    QE_FunctionRgbLookup() : QE_Function(wxT("rgb_lookup"), 1, wxT("rgb_lookup( val )"), wxT("Returns the color.")) {}
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 1);
        // The word is matched without regard to case. The colours come from the row options, not
        // from the text options that the number and money formats use.
        const wxString& word = args.access(0).getValue();
        if (word.IsSameAs(wxT("positive"), false))
            return qeStringToken(colourMarkup(GeneralOptions::colorPositiveRow()));
        if (word.IsSameAs(wxT("negative"), false))
            return qeStringToken(colourMarkup(GeneralOptions::colorNegativeRow()));
        // Any other word gives a boolean token and not a string, so the type of the result depends
        // on the argument.
        return QE_Token::fromBool(true);
    }
};

class QE_FunctionMinMax : public QE_Function
{
public:
    // One class serves both functions: the flag sets the name and help text here and the direction
    // of the comparison in execute.
    QE_FunctionMinMax(bool maximum)
        : QE_Function(maximum ? wxT("max") : wxT("min"), 2, maximum ? wxT("max( a , b )") : wxT("min( a , b )"),
                      maximum ? wxT("Returns the maximum of the two values.")
                              : wxT("Returns the minimum of the two values.")),
          m_maximum(maximum)
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        QE_Token& a = args.access(0);
        QE_Token& b = args.access(1);
        validateParm(a, b.getType());
        const QE_Token::type_e ta = a.getType();
        const QE_Token::type_e tb = b.getType();
        // The types are tried from number through integer to string, and one argument of the wider
        // type is enough. An integer 3 and a number 2.5 are compared as doubles, and max then
        // returns 3 as a number, not as an integer.
        if (ta == QE_Token::type_number || tb == QE_Token::type_number)
        {
            const double x = a.getValueNumberDouble();
            const double y = b.getValueNumberDouble();
            // On a tie the first argument's value.
            return QE_Token(m_maximum ? (y > x ? y : x) : (y < x ? y : x));
        }
        if (ta == QE_Token::type_integer || tb == QE_Token::type_integer)
        {
            const int x = a.getValueNumberInt();
            const int y = b.getValueNumberInt();
            return QE_Token::fromInteger(m_maximum ? std::max(x, y) : std::min(x, y));
        }
        // Reached when neither argument is a number, an integer or a string, for example with two
        // booleans. Nothing is compared, and the first argument is returned for min and max alike.
        if (ta != QE_Token::type_string && tb != QE_Token::type_string)
            return a;
        // Strings are compared character by character with case taken into account, so the string
        // "10" sorts before "9" and max of the two is "9".
        const bool aFirst = a.getValue().Cmp(b.getValue()) < 0;
        const bool equal = a.getValue() == b.getValue();
        if (m_maximum)
            return qeStringToken(aFirst ? b.getValue() : a.getValue());
        // Min has to test for equality because aFirst is false on a tie. Max already falls to the
        // first argument in that case, so both return the first one.
        return qeStringToken(aFirst || equal ? a.getValue() : b.getValue());
    }

private:
    bool m_maximum;
};

class QE_FunctionSqrt : public QE_Function
{
public:
    QE_FunctionSqrt() : QE_Function(wxT("sqrt"), 1, wxT("sqrt( a )"), wxT("Returns the square root of value.")) {}
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 1);
        validateParm(args.access(0), QE_Token::type_number);
        const double value = args.access(0).getValueNumberDouble();
        // A negative value has no square root: the result is "nan".
        if (value < 0 || std::isnan(value))
            return QE_Token(wxT("nan"), QE_Token::type_number);
        return QE_Token(std::sqrt(value));
    }
};

class QE_FunctionCurrency : public QE_Function
{
public:
    QE_FunctionCurrency()
        : QE_Function(wxT("currency"), 3, wxT("currency( amt, from, to )"),
                      wxT("Converts the amount to the specified currency"))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 3);
        validateParm(args.access(0), QE_Token::type_number);
        validateParm(args.access(1), QE_Token::type_string);
        validateParm(args.access(2), QE_Token::type_string);
        CurrencyService* currencies = DatabaseServices::currencies().get();
        // Without a currency service the rate is 1.0, so the amount comes back unchanged. The
        // order matters: the source currency is passed first and the target second.
        const double rate =
            currencies ? currencies->getRate(args.access(1).getValue(), args.access(2).getValue()) : 1.0;
        return QE_Token(args.access(0).getValueNumberDouble() * rate);
    }
};

class QE_OperatorGlobalCurrency : public QE_Function
{
public:
    QE_OperatorGlobalCurrency()
        : QE_Function(wxT("global_currency"), 0, wxT("global_currency"), wxT("Returns the global currency."))
    {
    }
    // Takes no values, so the argument list is left unnamed and its size is not checked.
    QE_Token execute(Array<QE_Token>) override
    {
        CurrencyService* currencies = DatabaseServices::currencies().get();
        return qeStringToken(currencies ? currencies->getGlobalCurrency() : wxString());
    }
};

class QE_OperatorInvalidValue : public QE_Function
{
public:
    QE_OperatorInvalidValue()
        : QE_Function(wxT("invalid_value"), 0, wxT("invalid_value"),
                      wxT("Returns the user selected invalid value text."))
    {
    }
    // The option is read on each call and not stored in the object, so a changed setting applies
    // from the next evaluation.
    QE_Token execute(Array<QE_Token>) override { return qeStringToken(GeneralOptions::getInvalidValueText()); }
};

} // namespace

// ---------------------------------------------------------------------------

QE_OperatorIf::QE_OperatorIf()
    : QE_Function(wxT("if"), 3, wxT("if( expr , then , else )"),
                  wxT("Checks the boolean result of the expression, then returns the then or else variable depending "
                      "on that value."))
{
}

// Returns the position of the chosen branch in the argument list, 1 for then and 2 for else, and
// not the branch itself. It needs only the condition, so it can be asked without having the branch
// values at hand.
int QE_OperatorIf::choose(const QE_Token& condition)
{
    // validateParm is called only for a condition that does not fit a boolean. It takes a
    // non-const reference, hence the cast.
    if (!condition.isCompatibleWith(QE_Token::type_bool))
        validateParm(const_cast<QE_Token&>(condition), QE_Token::type_bool);
    return condition.getValueBool() ? 1 : 2;
}

QE_Token QE_OperatorIf::execute(Array<QE_Token> args)
{
    // The count must be checked first, because choose can return 2 and that index has to exist.
    qeRequireArguments(*this, args, 3);
    return args.access(choose(args.access(0)));
}

// Creates each function with new and returns plain pointers. Nothing here keeps or deletes them,
// so the caller takes them over. Most classes above are in an unnamed namespace, so other source
// files cannot create them: a new one has to be added to this list to be usable.
std::vector<QE_Function*> qeCreateBuiltinFunctions(Query* owner)
{
    std::vector<QE_Function*> functions = {
        new QE_FunctionFormatNumber,
        new QE_FunctionFormatMoney,
        new QE_FunctionFormatCurrency,
        new QE_FunctionFormatDate,
        new QE_FunctionFormatBool,
        new QE_FunctionFormat,
        new QE_FunctionIgnoreFormatting,
        new QE_FunctionBuildDate,
        new QE_FunctionDateDiff,
        new QE_FunctionTrim,
    };
    // Appends a group at the end and keeps its inner order. Only the pointers are copied, so the
    // objects are not duplicated.
    auto add = [&functions](std::vector<QE_Function*> group) {
        functions.insert(functions.end(), group.begin(), group.end());
    };
    // The groups are added at fixed points between the functions defined here. Moving one of these
    // calls changes the registration order of everything after it.
    add(qeCreateLookupFunctions(owner));
    add({
        new QE_OperatorIf,
        new QE_FunctionRgb,
        new QE_FunctionRgbLookup,
        new QE_FunctionMinMax(false),
        new QE_FunctionMinMax(true),
        new QE_FunctionSqrt,
    });
    add(qeCreateStdDevFunctions(owner));
    add(qeCreateEquityAllinFunctions(owner));
    add({new QE_FunctionCurrency, new QE_OperatorGlobalCurrency, new QE_OperatorInvalidValue});
    add(qeCreateEquityICMFunctions(owner));
    add(qeCreateLiveFunctions(owner));
    return functions;
}
