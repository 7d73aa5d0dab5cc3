// The query expression language: values, parsing, the function table,
// evaluation and the operators.

#include "TestSupport.h"

#include "Query/QueryExpression.h"
#include "Query/QueryExpressionFunctions.h"
#include "Foundation/Exception.h"
#include "Foundation/NumberUtil.h"
#include "Tournaments/CurrencyManager.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using T = QE_Token;

// Goes through UTF-8 so that expected literals, exception messages and wxString results can be
// compared as plain std::string, whose contents GoogleTest prints readably when a check fails.
std::string str(const wxString& text)
{
    return std::string(text.utf8_str());
}

// "kind:text" of a token.
std::string show(const QE_Token& token)
{
    // The kind is printed as its enum number, and the expected texts below rely on these numbers:
    // 0 string, 1 integer, 2 number, 3 truth value, 4 operator, 5 parenthesis, 6 function name. So
    // "1:3 | 4:- | 1:5" is integer 3, operator minus, integer 5. Reordering the enum would break
    // nearly every table in these tests.
    return std::to_string(int(token.getType())) + ":" + str(token.getValue());
}

// The tokens of a parsed text, "kind:text" separated by " | ", or the parse
// error's message.
std::string parsed(QE_Predicate& predicate, const wxString& text)
{
    // Passing true makes the parser throw its error. With false it would return a token list that
    // displays the message, and the handler below would have nothing to catch.
    try
    {
        Array<QE_Token> tokens = predicate.parsePredicate(text, true);
        std::string out;
        // The separator goes before each token except the first, so an empty list gives the empty
        // string, which is what the rows for "" and for blanks expect.
        for (int i = 0; i < tokens.getSize(); ++i)
            out += (i ? " | " : "") + show(tokens.access(i));
        return out;
    }
    catch (const std::exception& error)
    {
        return std::string("error: ") + error.what();
    }
}

// The value of an expression as "kind:text", or "error: " and the message.
std::string evaluated(QE_Predicate& predicate, const wxString& text)
{
    try
    {
        // Parsing and evaluation share one try block, so an "error: " result can come from either
        // stage. The message tells them apart: evaluator errors mostly start with "Expression:",
        // while the parser's speak of unknown tokens, parentheses or too many containers.
        return show(predicate.evaluate(predicate.parsePredicate(text, true)));
    }
    catch (const std::exception& error)
    {
        return std::string("error: ") + error.what();
    }
}

// Registers a variable under a name and returns a handle to that same object. A test can keep the
// handle and call setValue between evaluations, so one parsed list sees new values without being
// parsed again. The variable must be added before parsing an expression that uses it, since the
// parser rejects names it cannot find.
SmartPointer<QE_FunctionVariable> addVariable(QE_Predicate& predicate, const wxString& name, const wxString& text,
                                              QE_Token::type_e type)
{
    SmartPointer<QE_FunctionVariable> variable(new QE_FunctionVariable(name));
    variable->setValue(text, type);
    // The predicate gets a base-class handle to the object that the returned handle also refers
    // to, so both share its ownership and a later setValue is visible to the evaluator.
    predicate.addFunction(SmartPointer<QE_Function>(variable));
    return variable;
}

// The C library's reading of a number text, moved 1e-10 away from zero: what
// every token read must give.
double referenceRead(const char* text)
{
    const double value = std::strtod(text, nullptr);
    // The comparison is also true for negative zero, so "-0" reads as +1e-10, just as "0" does.
    // For nan it is false, and nan minus 1e-10 is still nan.
    return value >= 0 ? value + 1e-10 : value - 1e-10;
}

std::string printfF(double value)
{
    // The longest finite double needs 309 digits before the point. With a sign, the point and six
    // decimals that is 317 characters plus the terminator, so 512 bytes are enough for any value
    // the tests print.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

} // namespace

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST(QueryExpressionToken, ConversionsFollowTheKind)
{
    // One row holds a token's text and kind, then what its three conversions must give: the double
    // reading, the integer reading and the truth value.
    struct Case
    {
        const char* text;
        QE_Token::type_e type;
        double number;
        int integer;
        bool truth;
    };
    // The same text converts differently by kind. As a string, "0" is true because it is neither
    // empty nor "false" nor "f"; as an integer it is false. A number's truth is settled at the
    // hundredths: 0.005 is false, while 0.01 and -0.01 are true. "12abc" reads as 0, not 12,
    // because the whole text has to be a number, but "1,234" reads as 1234. A truth value "t" is
    // true, yet only "true" reads as 1.
    const Case cases[] = {
        {"", T::type_string, 0, 0, false},
        {"0", T::type_string, 1e-10, 0, true},
        {"false", T::type_string, 0, 0, false},
        {"f", T::type_string, 0, 0, false},
        {"yes", T::type_string, 0, 0, true},
        {"1,234", T::type_string, 1234 + 1e-10, 1234, true},
        {"12abc", T::type_string, 0, 0, true},
        {"-2.9", T::type_string, -2.9 - 1e-10, -2, true},
        {"0", T::type_integer, 1e-10, 0, false},
        {"5", T::type_integer, 5 + 1e-10, 5, true},
        {"0.01", T::type_number, 0.01 + 1e-10, 0, true},
        {"0.005", T::type_number, 0.005 + 1e-10, 0, false},
        {"-0.01", T::type_number, -0.01 - 1e-10, 0, true},
        {"2.9", T::type_number, 2.9 + 1e-10, 2, true},
        {"1e3", T::type_number, 1000 + 1e-10, 1000, true},
        {"true", T::type_bool, 1, 1, true},
        {"t", T::type_bool, 0, 0, true},
        {"false", T::type_bool, 0, 0, false},
        {"yes", T::type_bool, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // The trace names the row in any failure reported during this pass of the loop. Without
        // it, the three checks below would show the values but not which text and kind produced
        // them.
        SCOPED_TRACE(std::string(c.text) + " of kind " + std::to_string(int(c.type)));
        const QE_Token token(c.text, c.type);
        // Compares to within a few units in the last place, which is far finer than the 1e-10
        // added to each reading. A conversion that forgot that shift would therefore fail here for
        // rows such as "5", which must give 5.0000000001.
        EXPECT_DOUBLE_EQ(c.number, token.getValueNumberDouble());
        EXPECT_EQ(c.integer, token.getValueNumberInt());
        EXPECT_EQ(c.truth, token.getValueBool());
    }
}

// A reading becomes an integer truncated toward zero, saturating beyond the
// 32-bit range, with nan as 0: on both sides of each edge of that range and
// past the range of 64-bit integers.
TEST(QueryExpressionToken, ReadingsTruncateToIntegersAndSaturate)
{
    const double inf = std::numeric_limits<double>::infinity();
    // In C++, casting a double to an integer type that cannot hold it is undefined, and so is
    // casting nan. That is why both directions are probed: values just inside and outside the
    // 32-bit edges, and 9.3e18, which lies past the largest signed 64-bit integer of about
    // 9.22e18, so that a detour through a 64-bit cast would not do either.
    const struct
    {
        double reading;
        int integer;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1e-10, 0},
        {-0.9, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483646.9999, 2147483646},
        {2147483647.0, INT_MAX},
        {2147483647.5, INT_MAX},
        {1e10, INT_MAX},
        {9.3e18, INT_MAX},
        {1e300, INT_MAX},
        {inf, INT_MAX},
        {-2147483647.9, -2147483647},
        {-2147483648.0, INT_MIN},
        {-2147483648.7, INT_MIN},
        {-9.3e18, INT_MIN},
        {-inf, INT_MIN},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(printfF(c.reading));
        EXPECT_EQ(c.integer, qeTruncateToInt(c.reading));
    }
}

// Operators, parentheses and function names are structure, not values, so each of the three
// conversions must throw, each with a message naming its target type.
TEST(QueryExpressionToken, StructuralKindsDoNotConvert)
{
    for (QE_Token::type_e type : {T::type_operator, T::type_paren, T::type_function, QE_Token::type_e(9)})
    {
        // The text "1" would read as a number in a string or integer token, so the kind alone can
        // be the reason for the refusals below.
        const QE_Token token("1", type);
        try
        {
            // The failure line after the call runs only if the conversion returns. If it throws,
            // control goes to the handler, where the message is checked. An exception of another
            // type would leave the test body and be reported by GoogleTest as a failure.
            token.getValueNumberDouble();
            ADD_FAILURE() << "double";
        }
        catch (const Exception& error)
        {
            EXPECT_STREQ("QE_Token: Cannot convert value to double", error.what());
        }
        try
        {
            token.getValueNumberInt();
            ADD_FAILURE() << "integer";
        }
        catch (const Exception& error)
        {
            EXPECT_STREQ("QE_Token: Cannot convert value to integer", error.what());
        }
        try
        {
            token.getValueBool();
            ADD_FAILURE() << "boolean";
        }
        catch (const Exception& error)
        {
            EXPECT_STREQ("QE_Token: Cannot convert value to boolean", error.what());
        }
    }
}

// The test asks whether a left operand's text can serve as the right operand's kind, so swapping
// the sides can change the answer. An integer 1 goes with a truth value, but "true" does not go
// with an integer: in an expression "1 = true" gives true, while "true = 1" is an error.
TEST(QueryExpressionToken, CompatibilityIsOneSided)
{
    struct Case
    {
        const char* text;
        QE_Token::type_e left;
        QE_Token::type_e right;
        bool compatible;
    };
    // For strings the text decides. "12" goes with a number and "abc" does not; "true" and "f" go
    // with a truth value and "yes" does not. The empty string goes with strings, integers and
    // numbers but not with truth values. Integers and numbers go with a truth value, whereas
    // nothing but an operator on the left is shown to go with an operator on the right.
    const Case cases[] = {
        {"", T::type_string, T::type_string, true},
        {"", T::type_string, T::type_integer, true},
        {"", T::type_string, T::type_number, true},
        {"", T::type_string, T::type_bool, false},
        {"abc", T::type_string, T::type_integer, false},
        {"12", T::type_string, T::type_number, true},
        {"true", T::type_string, T::type_bool, true},
        {"f", T::type_string, T::type_bool, true},
        {"yes", T::type_string, T::type_bool, false},
        {"1", T::type_integer, T::type_bool, true},
        {"2.5", T::type_number, T::type_bool, true},
        {"true", T::type_bool, T::type_integer, false},
        {"true", T::type_bool, T::type_string, true},
        {"+", T::type_operator, T::type_string, true},
        {"+", T::type_operator, T::type_operator, true},
        {"1", T::type_integer, T::type_operator, false},
        {"x", T::type_string, T::type_function, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(int(c.left)) + " vs " + std::to_string(int(c.right)));
        // Only the right side's kind is passed, so the right operand's text can never influence
        // the outcome.
        EXPECT_EQ(c.compatible, QE_Token(c.text, c.left).isCompatibleWith(c.right));
    }
}

TEST(QueryExpressionToken, NumbersAreWrittenWithSixDecimals)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The sign survives rounding, so -1e-9 is written "-0.000000", and large values are written
    // out in full without an exponent. Both follow from matching the %f format of printf.
    const Case cases[] = {{2.5, "2.500000"}, {-0.25, "-0.250000"}, {3, "3.000000"},
                          {0, "0.000000"},   {-1e-9, "-0.000000"}, {1e15, "1000000000000000.000000"}};
    for (const Case& c : cases)
    {
        const QE_Token token(c.value);
        EXPECT_EQ(c.text, str(token.getValue()));
        EXPECT_EQ(T::type_number, token.getType());
    }
    // A token built from a double reads back through its six-decimal text plus the shift. Here 3.0
    // reads as 3.0000000001, which truncates to 3; without the shift, a value stored a hair below
    // a whole number could truncate to the one beneath it.
    EXPECT_EQ(3, QE_Token(3.0).getValueNumberInt());
    EXPECT_DOUBLE_EQ(3 + 1e-10, QE_Token(3.0).getValueNumberDouble());
}

// Numbers are written and read for every row, through fast paths of their
// own: they must agree exactly with printf("%f") and strtod.
TEST(QueryExpressionToken, NumberTextsMatchTheCLibrary)
{
    // The fixed seed makes a failing value come up again on the next run with the same standard
    // library.
    std::mt19937_64 random(20140105);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Exponents from -12 to 14 cover values that vanish in six decimals, values that need rounding
    // in the last place and values with many digits before the point.
    std::uniform_int_distribution<int> scale(-12, 14);
    for (int i = 0; i < 200000; ++i)
    {
        double value = unit(random) * std::pow(10.0, scale(random));
        // Every fifth value is first rounded to a whole number of millionths. If its index is odd,
        // half a millionth is then added: index 10 gives a value that prints as it stands, index
        // 15 one close to a tie, where the last digit depends on the exact binary value.
        if (i % 5 == 0)
            value = std::round(value * 1e6) / 1e6 + (i % 2 ? 5e-7 : 0); // near and at rounding ties
        const std::string expected = printfF(value);
        const QE_Token token(value);
        // ASSERT ends the test at the first mismatch, so a systematic error is reported once and
        // not up to 200000 times.
        ASSERT_EQ(expected, str(token.getValue())) << value;
        // The cached reading of the written text equals a fresh reading.
        ASSERT_EQ(referenceRead(expected.c_str()), token.getValueNumberDouble()) << expected;
        // This token is given only the text, so it has no reading left over from the computed
        // double and has to parse. Together with the check above, that shows that a computed value
        // and its written text are interchangeable.
        const QE_Token reread(token.getValue(), T::type_string);
        ASSERT_EQ(referenceRead(expected.c_str()), reread.getValueNumberDouble()) << expected;
    }
    // Plain decimals take the fast path; everything else is the
    // foundation's reading.
    const char* texts[] = {"0",   "-0",      "007",    "5.",   ".5",    "+3",   "123456789012345678",
                           "1e5", "1.5e-3",  "-.25",   "9007199254740993", "0.1234567890123456789012345",
                           "1,234.5", " 12", "inf", "0x1A"};
    for (const char* text : texts)
    {
        double value = 0;
        const bool read = qeReadNumber(text, value);
        // wxGetAsDouble gives back its default for unreadable text, so one call cannot tell a
        // failure from a number equal to the default. Two calls with different defaults can: an
        // unreadable text gives 1 and 2, both equal to their defaults, while a text meaning 1
        // gives 1 both times and differs from the second default. The parser must accept exactly
        // the texts found readable this way.
        EXPECT_EQ(wxGetAsDouble(text, 1.0) != 1.0 || wxGetAsDouble(text, 2.0) != 2.0, read) << text;
        if (read)
        {
            EXPECT_EQ(wxGetAsDouble(text, 0.0), value) << text;
        }
    }
    // These are plain decimals whose result must equal strtod's exactly, shift included. They
    // contain long runs of leading zeros, digits missing on one side of the point, and
    // 9007199254740992, which is 2 to the power 53, the point beyond which a double can no longer
    // hold every integer. The 18-digit number lies above it, so it has to be rounded once and
    // correctly.
    for (const char* text : {"0", "-0", "007", "5.", ".5", "+3", "-.25", "2.500000", "-12.340000",
                             "0000000000000000000000012.5", "123456789012345678", "0.000000000000000000000",
                             "9007199254740992", "-0.0000001"})
    {
        double value = 0;
        ASSERT_TRUE(qeReadNumber(text, value));
        EXPECT_EQ(referenceRead(text), value) << text;
    }
    // Each text must be refused as a whole: some have no digit, some a second point or sign, and
    // some begin like a number but go on with something else, as "1.2a" and "1 2" do. A partial
    // reading such as 1.2 would be wrong.
    for (const char* text : {"", "-", ".", "+-1", "1.2.3", "abc", "1 2", "-.", "1-", "..5", "5..", "1.2a", "+"})
    {
        // Starts from a value that no reading here would produce, so the check at the end proves
        // that a refused text leaves the caller's variable untouched.
        double value = 7;
        EXPECT_FALSE(qeReadNumber(text, value)) << text;
        EXPECT_EQ(7, value);
    }
}

// Six-decimal rounding decides on the exact binary value: numbers whose
// millionths lie just either side of one half, at every magnitude, must
// round as printf rounds them (a quick product would misjudge some).
TEST(QueryExpressionToken, NumberTextsNearRoundingTiesMatchTheCLibrary)
{
    // These count whole millionths, because the sum is divided by 1e6 below. The set runs from
    // zero up to 4503599627370495, one less than 2 to the power 52, where doubles are still half a
    // unit apart, so that adding 0.5 is exact.
    const double wholes[] = {0, 1, 7, 999999, 123456789, 1048575e6, 1048576e6, 1e9 * 1e6, 4503599627370495.0};
    // Distances from the tie, also in millionths. Zero aims at the tie itself, the tiny ones land
    // just beside it, and plus or minus 0.4999 almost reaches the neighbouring whole millionth.
    const double offsets[] = {0,           1.0 / 4096,  -1.0 / 4096, 1.0 / 4096 + 1e-9, -1.0 / 4096 - 1e-9,
                              1.0 / 2048,  -1.0 / 2048, 1e-7,        -1e-7,              0.4999,
                              -0.4999,     1e-12,       -1e-12};
    for (const double whole : wholes)
        for (const double offset : offsets)
            for (const double sign : {1.0, -1.0})
            {
                // For example, whole 7 with offset 0 gives 7.5 millionths. The nearest double is
                // not exactly 0.0000075, so whether the text ends in 7 or 8 depends on which side
                // of the tie that double falls, and printf settles this from the exact binary
                // value.
                const double value = sign * (whole + 0.5 + offset) / 1e6;
                // nextafter steps to an adjacent double, the smallest change a value can have.
                // This tests the decision at the finest grain available, where a shortcut with any
                // rounding error of its own would show.
                for (const double near : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
                {
                    const std::string expected = printfF(near);
                    const QE_Token token(near);
                    ASSERT_EQ(expected, str(token.getValue())) << near;
                    ASSERT_EQ(referenceRead(expected.c_str()), token.getValueNumberDouble()) << expected;
                }
            }
}

// A computed number writes its text when it is first asked for: a copy made
// before that, a change of kind and readers on several threads at once all
// see the text the number would have had at once.
TEST(QueryExpressionToken, ComputedTextsAreWrittenWhenAsked)
{
    QE_Token number;
    number.setDouble(-12.3456789);
    // The copy is taken while no text has been asked for yet, so it has to carry the number itself
    // and be able to write the same text later on its own.
    const QE_Token early = number;
    QE_Token integer;
    // INT_MIN has no positive counterpart in 32 bits, so a writer that negates first and then
    // prints the digits would overflow on it.
    integer.setInteger(INT_MIN);
    QE_Token retyped = integer;
    // The kind changes while the text is still unwritten. The token must then follow the string
    // rules on the text it would have had: "-2147483648" is neither empty nor "false" nor "f", so
    // it counts as true.
    retyped.setType(T::type_string);
    EXPECT_TRUE(retyped.getValueBool());
    EXPECT_EQ("-2147483648", str(retyped.getValue()));
    EXPECT_EQ("-12.345679", str(early.getValue()));
    EXPECT_EQ("-12.345679", str(number.getValue()));
    EXPECT_EQ("-2147483648", str(integer.getValue()));
    EXPECT_TRUE(number.isCompatibleWith(T::type_integer));

    // Each round needs a new token, because the text is written at the first request and later
    // readers merely find it there. Many rounds give the threads many chances to collide at that
    // first request.
    for (int round = 0; round < 200; ++round)
    {
        QE_Token shared;
        // One eighth is exact in binary, so the expected text is simply the round number followed
        // by ".125000", with no rounding involved.
        shared.setDouble(round + 0.125);
        const std::string expected = printfF(round + 0.125);
        // Compared as wxString: a conversion to bytes fills a cache inside
        // the shared string, which would race between the readers.
        const wxString expectedText = wxString::FromUTF8(expected);
        // The readers spin on this flag until all of them have been started. Without it, the first
        // thread could finish before the last one exists, and their first requests would seldom
        // overlap.
        std::atomic<bool> go{false};
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        for (int r = 0; r < 4; ++r)
            readers.emplace_back([&] {
                while (!go.load())
                {
                }
                const QE_Token& token = shared;
                // getValue is the call under test: whichever reader comes first triggers the
                // writing of the text. Mismatches are counted in an atomic and judged on the main
                // thread after the joins.
                if (token.getValue() != expectedText)
                    ++wrong;
            });
        go = true;
        // The lambdas hold references to the token, the flag and the counter of this round, so
        // every thread must be joined before these go out of scope.
        for (std::thread& reader : readers)
            reader.join();
        ASSERT_EQ(0, wrong.load()) << expected;
    }
}

TEST(QueryExpressionToken, LowHandText)
{
    // These rows show a hand text of exactly five characters being listed with commas; four or six
    // give an empty result. "1" is written as A, while "0", "9" and the letter A are left out:
    // "12349" becomes "A,2,3,4" and "8765A" becomes "8,7,6,5".
    const char* cases[][2] = {{"12345", "A,2,3,4,5"}, {"8765A", "8,7,6,5"}, {"00000", ""},
                              {"1234", ""},           {"12349", "A,2,3,4"}, {"123456", ""}};
    for (auto& c : cases)
        EXPECT_EQ(c[1], str(prvFormatLoHand(c[0]))) << c[0];
}

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

TEST(QueryExpressionParse, PiecesBecomeTokens)
{
    QE_Predicate predicate;
    // Names have to be registered before parsing. The parser turns a word into a function token
    // (kind 6) only if the predicate knows it, and otherwise reports an unknown token.
    addVariable(predicate, "x", "4", T::type_integer);
    // The brackets belong to the name and let it contain a space. The unregistered "[Hands Won]"
    // is refused with the whole bracketed text in its message, so it too was taken as a single
    // piece.
    addVariable(predicate, "[Hands Played]", "10", T::type_integer);
    // A minus directly before a digit becomes its sign unless a blank follows it, so "3-5" is 3
    // and -5 with no operator between, which parses but cannot be evaluated. In "3--5" the first
    // minus is the operator and the second the sign. A split operator such as "< =" is joined,
    // while "1 == 2" yields two equals signs. The minus in "1e-3" cuts the text after "1e", which
    // is then unknown.
    const char* cases[][2] = {
        {"", ""},
        {"   ", ""},
        {"3 - 5", "1:3 | 4:- | 1:5"},
        {"3-5", "1:3 | 1:-5"},
        {"3 -5", "1:3 | 1:-5"},
        {"3--5", "1:3 | 4:- | 1:-5"},
        {"x*-1", "6:x | 4:* | 1:-1"},
        {"a < = b", "error: Unknown token encountered: a"},
        {"1 < = 2", "1:1 | 4:<= | 1:2"},
        {"1 <= 2", "1:1 | 4:<= | 1:2"},
        {"1 == 2", "1:1 | 4:= | 4:= | 1:2"},
        {"1 ! = 2", "1:1 | 4:!= | 1:2"},
        {"1.5", "2:1.5"},
        {"-7", "1:-7"},
        {"1e3", "2:1e3"},
        {"+7", "4:+ | 1:7"},
        {"1e-3", "error: Unknown token encountered: 1e"},
        {"1,5", "1:1 | 4:, | 1:5"},
        {"'abc def'", "0:abc def"},
        {"\"say 'hi'\"", "0:say 'hi'"},
        {"'it''s'", "0:it''s"},
        {"'it's'", "0:it's"},
        {"'it's a'", "error: Unknown token encountered: 'it's"},
        {"[Hands Played] + 1", "6:[Hands Played] | 4:+ | 1:1"},
        {"[Hands Won] + 1", "error: Unknown token encountered: [Hands Won]"},
        {"MAX(1, 2)", "error: Unknown token encountered: MAX"},
        {"max(1, 2)", "6:max | 5:( | 1:1 | 4:, | 1:2 | 5:)"},
        {"1 AND 0 Mod 2 or x", "1:1 | 4:AND | 1:0 | 4:Mod | 1:2 | 4:or | 6:x"},
        {"true and false", "3:true | 4:and | 3:false"},
        {"True", "error: Unknown token encountered: True"},
        {"1 mult 2", "1:1 | 4:mult | 1:2"},
        {"((x) + (1))", "5:( | 5:( | 6:x | 5:) | 4:+ | 5:( | 1:1 | 5:) | 5:)"},
        {"if(x = 0, 'a b', max(1, (2)))",
         "6:if | 5:( | 6:x | 4:= | 1:0 | 4:, | 0:a b | 4:, | 6:max | 5:( | 1:1 | 4:, | 5:( | 1:2 | 5:) | 5:) | 5:)"},
        {"'abc", "error: Unknown token encountered: 'abc"},
        {"ab\"c", "error: Unknown token encountered: ab\"c"},
        {"(1", "error: Mismatched parenthesis in expression"},
        {") (", "5:) | 5:("},
        {"1\t+ 2", "1:1 | 4:+ | 1:2"},
        {"1\t2 + 3", "error: Unknown token encountered: 1\t2"},
    };
    // Word operators are accepted in any case and keep their spelling, as "AND" and "Mod" show,
    // whereas "MAX" and "True" are unknown. Parentheses are refused here when one is left open,
    // but ") (" passes and is rejected by the evaluator. The quotes in the failure message make
    // blank input visible.
    for (auto& c : cases)
        EXPECT_EQ(c[1], parsed(predicate, c[0])) << "'" << c[0] << "'";
}

TEST(QueryExpressionParse, NestingIsBounded)
{
    QE_Predicate predicate;
    // One hundred nested levels are the deepest accepted, and the sum inside must still come out
    // as 3. One more level is refused by the parser, before anything is evaluated.
    const wxString hundred = wxString('(', 100) + "1 + 2" + wxString(')', 100);
    EXPECT_EQ("1:3", evaluated(predicate, hundred));
    const wxString tooDeep = wxString('(', 101) + "1" + wxString(')', 101);
    EXPECT_EQ("error: Too many containers for StringTokenizer to parse", parsed(predicate, tooDeep));
    // Far deeper than any stack would allow if the parser recursed.
    const wxString hostile = wxString('(', 200000) + "1" + wxString(')', 200000);
    EXPECT_EQ("error: Too many containers for StringTokenizer to parse", parsed(predicate, hostile));
}

// Each added piece is worth 2, so the result is 30000 times 2, or 60000. The text becomes 180001
// tokens: the leading 0 and six for each piece. Work that grew with the square of that number
// would make this test take conspicuously long, although the check itself is on the value.
TEST(QueryExpressionParse, LongExpressionsStayLinear)
{
    QE_Predicate predicate;
    wxString text = "0";
    for (int i = 0; i < 30000; ++i)
        text += " + (1 * 2)";
    EXPECT_EQ("1:60000", evaluated(predicate, text));
}

TEST(QueryExpressionParse, ErrorsShowInDarkRedUnlessRethrown)
{
    QE_Predicate predicate;
    // With false, the parse error comes back as an ordinary list of four tokens that calls format
    // with the coloured message. A caller can evaluate it like any other expression and displays
    // the error where the value would have been.
    Array<QE_Token> tokens = predicate.parsePredicate("1 + 'it's a'", false);
    EXPECT_EQ("6:format | 5:( | 0:{CLR:990000}Unknown token encountered: 'it's | 5:)",
              [&] {
                  std::string out;
                  for (int i = 0; i < tokens.getSize(); ++i)
                      out += (i ? " | " : "") + show(tokens.access(i));
                  return out;
              }());
    EXPECT_EQ("0:{CLR:990000}Unknown token encountered: 'it's", show(predicate.evaluate(tokens)));
    // The same text with true must throw, so it is the flag and not the kind of error that selects
    // the behaviour.
    EXPECT_THROW(predicate.parsePredicate("1 + 'it's a'", true), Exception);
}

// ---------------------------------------------------------------------------
// The function table
// ---------------------------------------------------------------------------

TEST(QueryExpressionRegistry, BuiltinsInRegistrationOrder)
{
    QE_Predicate predicate;
    // The expected order is the order of registration, which getFunctions must keep. Operators are
    // absent because they live in a table of their own. A new built-in has to be added here at the
    // position where it is registered.
    const char* names[] = {"format_number",
                           "format_money",
                           "format_currency",
                           "format_date",
                           "format_bool",
                           "format",
                           "ignore_formatting",
                           "build_date",
                           "date_diff",
                           "trim",
                           "lookup_limit_desc",
                           "lookup_limit_bb",
                           "lookup_limit_currency",
                           "lookup_limit_info",
                           "lookup_from_id",
                           "lookup_handrank",
                           "lookup_isbuddy",
                           "lookup_realminutes_limit",
                           "lookup_realminutes_player",
                           "lookup_realminutes_month",
                           "lookup_realminutes_day",
                           "lookup_sessioninfo_limit",
                           "lookup_sessioninfo_player",
                           "lookup_sessioninfo_month",
                           "lookup_sessioninfo_day",
                           "if",
                           "rgb",
                           "rgb_lookup",
                           "min",
                           "max",
                           "sqrt",
                           "stddev_bb100",
                           "stddev_bbhr",
                           "stddev_dlr100",
                           "stddev_dlrhr",
                           "equity_allin",
                           "equity_allin_amt",
                           "currency",
                           "global_currency",
                           "invalid_value",
                           "equity_ICM",
                           "equity_ICMpct",
                           "live_table_stat",
                           "live_player_stat",
                           "live_table_history_stat",
                           "row_count"};
    // A variable added by a test goes to the end of the same list, after the built-ins, which
    // accounts for the last name above.
    addVariable(predicate, "row_count", "", T::type_string);
    Array<wxString> listed = predicate.getFunctions();
    // The sizes must agree before the loop starts, since it runs over the listed names and would
    // index past the end of the expected ones if there were more.
    ASSERT_EQ(int(std::size(names)), listed.getSize());
    for (int i = 0; i < listed.getSize(); ++i)
        EXPECT_EQ(names[i], str(listed.access(i)));

    QE_Function* format = predicate.getFunction("format_number");
    ASSERT_NE(nullptr, format);
    EXPECT_EQ(4, format->getParmCount());
    EXPECT_EQ("format_number( value , decimals , commas , color )", str(format->getSyntax()));
    EXPECT_EQ("Formats a number.  Returns a string.", str(format->getDescription()));
    EXPECT_EQ(3, predicate.getFunction("lookup_sessioninfo_limit")->getParmCount());
    // A count of -1 stands for any number of arguments: format is evaluated further down with none
    // and with several. A count of 0 marks a function called by its bare name, as global_currency
    // is.
    EXPECT_EQ(-1, predicate.getFunction("format")->getParmCount());
    EXPECT_EQ(0, predicate.getFunction("global_currency")->getParmCount());
}

TEST(QueryExpressionRegistry, FirstNameWinsAndCaseMatters)
{
    QE_Predicate predicate;
    // A built-in called max is already registered, so this variable is shadowed by it: "max(5, 2)"
    // still gives 5 and not 99. Of the two variables called hands, the first one, with the value
    // 1, answers for the same reason.
    addVariable(predicate, "max", "99", T::type_integer);
    addVariable(predicate, "hands", "1", T::type_integer);
    addVariable(predicate, "hands", "2", T::type_integer);
    EXPECT_EQ("1:5", evaluated(predicate, "max(5, 2)"));
    EXPECT_EQ("1:1", evaluated(predicate, "hands"));
    EXPECT_EQ(nullptr, predicate.getFunction("Max"));
    // Operators cannot be found as functions. They are looked up by rank, and unlike function
    // names they match in any case, as "AND" and "MOD" show below.
    EXPECT_FALSE(predicate.hasFunction("mod"));
    EXPECT_FALSE(predicate.hasFunction("+"));
    EXPECT_EQ(0, predicate.operatorRank("AND"));
    // Ranks run from 0 for "and" to 12 for "mod", and the higher rank is applied first.
    EXPECT_EQ(12, predicate.operatorRank("MOD"));
    // "mult" is a word the parser lets through as an operator token, but it has no rank, so
    // evaluating it ends in the invalid operation error. The value -1 is the sign for an unknown
    // operator and must not be used as an index.
    EXPECT_EQ(-1, predicate.operatorRank("mult"));
}

TEST(QueryExpressionRegistry, BaseExecuteIsAProgrammingError)
{
    // The base class cannot compute anything, so executing it directly must throw. A function that
    // forgets to override execute is thereby noticed at its first call.
    QE_Function bare("bare", 0, "", "");
    EXPECT_THROW(bare.execute(Array<QE_Token>()), Exception);
    QE_Predicate predicate;
    QE_Token abc("abc", T::type_string);
    try
    {
        // The message combines the function's name with the offending text, which is what the
        // author of an expression needs in order to find the bad argument.
        predicate.getFunction("sqrt")->validateParm(abc, T::type_number);
        ADD_FAILURE();
    }
    catch (const Exception& error)
    {
        EXPECT_STREQ("Expression: Invalid parameter passed to sqrt: 'abc'", error.what());
    }
}

// ---------------------------------------------------------------------------
// Evaluation
// ---------------------------------------------------------------------------

TEST(QueryExpressionEvaluate, ValuesPrecedenceAndGroups)
{
    QE_Predicate predicate;
    addVariable(predicate, "x", "4", T::type_integer);
    addVariable(predicate, "zero", "0", T::type_integer);
    addVariable(predicate, "name", "Ann", T::type_string);
    // A string whose text happens to be a parenthesis. Its kind keeps it a plain value, so "paren
    // + ')'" joins two strings into "()" and does not disturb the grouping.
    addVariable(predicate, "paren", "(", T::type_string);
    // Every operator has a rank of its own, so division comes before multiplication and
    // subtraction before addition. In "2 * 3 / 4" the quotient 0.75 is taken first, then doubled
    // to 1.500000; "2 * 6 / 3" is 2 times 2. In "false and true or true" the "or" goes first, and
    // false and true is false. In "1 = 2 != 3" the inequality goes first, and 1 is then compared
    // with true.
    const char* cases[][2] = {
        {"", "0:"},
        {"7", "1:7"},
        {"'seven'", "0:seven"},
        {"x", "1:4"},
        {"3 - 5", "1:-2"},
        {"3--5", "1:8"},
        {"3 - -5", "1:8"},
        {"x * -1", "1:-4"},
        {"2 + 3 * 4", "1:14"},
        {"(2 + 3) * 4", "1:20"},
        {"10 - 4 - 3", "1:3"},
        {"10 / 5 / 2", "1:1"},
        {"8 / 2 * 2", "1:8"},
        {"2 * 6 / 3", "1:4"},
        {"2 * 3 / 4", "2:1.500000"},
        {"9 - 3 + 2", "1:8"},
        {"7 mod 4 * 2", "1:6"},
        {"2 * 7 mod 4", "1:6"},
        {"true or false and false", "3:false"},
        {"false and true or true", "3:false"},
        {"1 = 2 != 3", "3:true"},
        {"1 + 1 = 2", "3:true"},
        {"1 < 2 and 2 < 3", "3:true"},
        {"((2 + 3))", "1:5"},
        {"max((2, 3))", "1:3"},
        {"(x)", "1:4"},
        {"if(zero = 0, 0, 10 / zero)", "1:0"},
        {"if(x > 2, name + '!', 'no')", "0:Ann!"},
        {"format('{1}', paren)", "0:("},
        {"paren + ')'", "0:()"},
        {"format()", "0:"},
        {"format('a{1}', 1, , )", "0:a1"},
        {"invalid_value", "0:NA"},
        {"1 + max(2, 3) * 2", "1:7"},
        {"max(1, 2) + max(3, 4)", "1:6"},
        {"if(x > 3, if(x > 10, 'big', 'mid'), 'small')", "0:mid"},
    };
    // Empty arguments are skipped, so "format('a{1}', 1, , )" receives one value and gives "a1".
    // Extra parentheses around a value, a name or a whole expression change nothing.
    for (auto& c : cases)
        EXPECT_EQ(c[1], evaluated(predicate, c[0])) << "'" << c[0] << "'";
}

TEST(QueryExpressionEvaluate, ErrorsNameTheirCause)
{
    QE_Predicate predicate;
    addVariable(predicate, "x", "4", T::type_integer);
    // The messages follow from what stands where an operator belongs. "3-5" is two values with
    // nothing between them, hence an invalid operation. "1 2 3" has 2 in the operator's place, and
    // "1 (2 + 3) 4" has 5 there, because the group is computed first. A bare "sqrt" is a call with
    // no arguments. "global_currency()" fails because its name alone is already the call, which
    // leaves an empty pair of parentheses. "max(1,,2)" is valid, since the empty argument is
    // dropped before counting.
    const char* cases[][2] = {
        {"3-5", "error: Expression: Invalid operation specified in expression"},
        {"3 -5", "error: Expression: Invalid operation specified in expression"},
        {"-x", "error: Expression: Invalid operation specified in expression"},
        {"1 == 2", "error: Expression: Invalid operation specified in expression"},
        {"1 mult 2", "error: Expression: Invalid operation specified in expression"},
        {"1 + 2 mult 3", "error: Expression: Invalid operation specified in expression"},
        {"1 , 2", "error: Expression: Invalid operation specified in expression"},
        {"()", "error: Expression: Invalid operation specified in expression"},
        {"1 2 3", "error: Expression: Invalid operator '2'"},
        {"1 (2 + 3) 4", "error: Expression: Invalid operator '5'"},
        {") (", "error: Expression: Invalid expression given"},
        {"1 + sqrt", "error: Invalid parameters to function given to QE_Predicate::evaluateSection"},
        {"sqrt", "error: Expression: Invalid number of arguments passed to function 'sqrt' (Expecting 1, Received 0)"},
        {"sqrt + 1", "error: Expression: Invalid number of arguments passed to function 'sqrt' (Expecting 1, Received 0)"},
        {"max(1)", "error: Expression: Invalid number of arguments passed to function 'max' (Expecting 2, Received 1)"},
        {"max(1,,2)", "1:2"},
        {"global_currency()", "error: Expression: Invalid operation specified in expression"},
        {"'abc' + 1", "error: Expression: Parameters on the left and right side of an operation must be compatible"},
        {"true = 1", "error: Expression: Parameters on the left and right side of an operation must be compatible"},
        {"sqrt('abc')", "error: Expression: Invalid parameter passed to sqrt: 'abc'"},
        {"1 and 'yes'", "error: Expression: Invalid parameter passed to and: 'yes'"},
        {"'yes' and true", "error: Expression: Parameters on the left and right side of an operation must be compatible"},
        {"7 mod 'abc'", "error: Expression: Invalid parameter passed to mod: 'abc'"},
        // Outside a HUD query the live-table functions answer 0.
        {"live_table_stat('x')", "2:0.000000"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c[1], evaluated(predicate, c[0])) << "'" << c[0] << "'";

    // A name the evaluating predicate does not know.
    Array<QE_Token> tokens;
    // The token is made by hand because the parser would have refused this name. A list parsed by
    // one predicate may be given to another that lacks the function, so the evaluator has to check
    // names itself.
    tokens.append(QE_Token("nosuch", T::type_function));
    try
    {
        predicate.evaluate(tokens);
        ADD_FAILURE();
    }
    catch (const Exception& error)
    {
        EXPECT_STREQ("Expression: Invalid function specified: 'nosuch'", error.what());
    }
}

TEST(QueryExpressionEvaluate, OneParsedListServesEveryRow)
{
    QE_Predicate predicate;
    SmartPointer<QE_FunctionVariable> hands = addVariable(predicate, "cnt_hands", "0", T::type_integer);
    SmartPointer<QE_FunctionVariable> vpip = addVariable(predicate, "cnt_vpip", "0", T::type_integer);
    // Parsed once, then evaluated for each row with only the variables changed, as happens when a
    // report runs over its rows.
    Array<QE_Token> tokens = predicate.parsePredicate("if(cnt_hands = 0, 0, (cnt_vpip / cnt_hands) * 100)", true);
    // The row 3, 1 shows that intermediate results pass through their six-decimal text: 1 / 3
    // becomes 0.333333, and times 100 that is 33.333300, not 33.333333. With 5 and 5 the quotient
    // is the exact integer 1, so the result stays an integer. The integer text "abc" reads as 0,
    // so the condition holds and the guard returns 0.
    const char* rows[][3] = {{"0", "0", "1:0"}, {"4", "1", "2:25.000000"}, {"3", "1", "2:33.333300"},
                             {"5", "5", "1:100"}, {"abc", "1", "1:0"}};
    // The second round returns to the first row after the list has served all the others, so
    // anything wrongly kept from an earlier row would show.
    for (int round = 0; round < 2; ++round)
        for (auto& row : rows)
        {
            hands->setValue(row[0], T::type_integer);
            vpip->setValue(row[1], T::type_integer);
            EXPECT_EQ(row[2], show(predicate.evaluate(tokens))) << row[0] << " " << row[1];
        }
    // The list is not changed by evaluation; a list changed in place is
    // evaluated as it now reads.
    EXPECT_EQ(16, tokens.getSize());
    // Index 14 is the constant 100, the last of the 16 tokens before the closing parenthesis. The
    // last row left cnt_vpip at 1, so with 4 hands the new result is 0.25 times 1000, or 250.
    tokens.access(14) = QE_Token("1000", T::type_integer);
    hands->setValue("4", T::type_integer);
    EXPECT_EQ("2:250.000000", show(predicate.evaluate(tokens)));
}

// A report evaluates each row into the token it keeps for the column: after
// each evaluation it reads exactly as a fresh result, whatever it held
// before (a long text, a pending number, a truth value, ...), and an
// evaluation that fails leaves it as it was.
TEST(QueryExpressionEvaluate, AKeptResultReadsAsAFreshOne)
{
    QE_Predicate predicate;
    addVariable(predicate, "h", "3", T::type_integer);
    addVariable(predicate, "v", "2", T::type_integer);
    addVariable(predicate, "big", "1e300", T::type_number);
    addVariable(predicate, "name", "Ann", T::type_string);
    // Its reading (asked first, while a computed text may still be pending)
    // and its truth, then its kind and text.
    auto described = [](const QE_Token& token) {
        const bool readable = token.isNumberReadable();
        const std::string reading = readable ? printfF(token.getValueNumberDouble()) : "-";
        return reading + (token.getValueBool() ? " true " : " false ") + show(token);
    };
    // The order matters, because each result is written over the previous one. A long text gives
    // way to a computed number, an error follows an integer and later a fraction, and an
    // overflowing product follows a truth value, so that leftovers of one kind would show up in
    // the next.
    const char* expressions[] = {
        "'a text much longer than any that a string keeps inside itself, to be reused'",
        "(v / h) * 100",
        "h",
        "'abc' + 1",
        "'ok'",
        "",
        "1 < 2",
        "big * big * -1",
        "2 * 3 / 4",
        "sqrt('abc')",
        "format_number((v / h) * 100, 2, false, false)",
        "name",
        "if(h = 0, 'none', v mod 2)",
        "v - h",
    };
    QE_Token kept;
    // Describes the untouched token first, so there is something to compare with if an evaluation
    // fails. The description also asks for the token's text, which ends any pending state before
    // the next evaluation.
    std::string last = described(kept);
    for (int round = 0; round < 2; ++round)
        for (const char* expression : expressions)
        {
            const Array<QE_Token> tokens = predicate.parsePredicate(expression, true);
            std::string fresh;
            try
            {
                fresh = described(predicate.evaluate(tokens));
            }
            catch (const std::exception& error)
            {
                // A failing expression is recorded as its message, so the second form of evaluate
                // has to fail with the same text, not merely fail.
                fresh = std::string("error: ") + error.what();
            }
            try
            {
                // This overload writes the result into the caller's token. If it succeeds where
                // the fresh evaluation threw, the comparison fails, because the fresh text then
                // starts with "error: ".
                predicate.evaluate(tokens, kept);
                EXPECT_EQ(fresh, described(kept)) << expression;
            }
            catch (const std::exception& error)
            {
                EXPECT_EQ(fresh, std::string("error: ") + error.what()) << expression;
                // After an error the token must still read as it did before the call, so a
                // half-written result is not allowed.
                EXPECT_EQ(last, described(kept)) << expression;
            }
            // Updated after both outcomes, so the next failure is compared with the state directly
            // before it.
            last = described(kept);
        }
}

// A planned list is reused only while it stays as planned: every way of
// changing it in place, through any handle of it, is seen at the next
// evaluation, one change after another on the same list.
TEST(QueryExpressionEvaluate, EveryChangeInPlaceIsSeenAtTheNextEvaluation)
{
    QE_Predicate predicate;
    SmartPointer<QE_FunctionVariable> hands = addVariable(predicate, "cnt_hands", "4", T::type_integer);
    Array<QE_Token> tokens = predicate.parsePredicate("cnt_hands + 1", true);
    // Copying the handle shares the storage and does not copy the elements, so a change made
    // through either handle belongs to the same list.
    const Array<QE_Token> alias = tokens;
    // Each step names its change for the failure message, applies it and gives the result expected
    // afterwards. The steps build on one another, so their order cannot be altered without new
    // expected values.
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        const char* expected;
    };
    // With cnt_hands at 4, the list goes from 4 + 1 to 4 + 5 and 4 + 7, then 7 becomes a number
    // and the sum reads 11.000000. Replacing the plus gives 4 * 7 = 28, appending "- 2" gives 26,
    // and putting "3 +" in front gives 29. Removing both additions returns to 26 and then 28.
    const Step steps[] = {
        {"nothing", [] {}, "1:5"},
        {"an element assigned", [&] { tokens.access(2) = QE_Token("5", T::type_integer); }, "1:9"},
        {"an element set through a copy of the handle",
         [&] { Array<QE_Token>(alias).access(2).setValue("7", T::type_integer); }, "1:11"},
        {"an element's kind set", [&] { tokens.access(2).setType(T::type_number); }, "2:11.000000"},
        {"written through the data pointer", [&] { tokens.accessData()[1] = QE_Token("*", T::type_operator); },
         "2:28.000000"},
        {"elements appended",
         [&] {
             tokens.append(QE_Token("-", T::type_operator));
             tokens.append(QE_Token("2", T::type_integer));
         },
         "2:26.000000"},
        {"elements inserted",
         [&] {
             // Both go in at index 0, so the operator has to be inserted first and the 3 second
             // for the list to begin with "3 +".
             tokens.insert(QE_Token("+", T::type_operator), 0);
             tokens.insert(QE_Token("3", T::type_integer), 0);
         },
         "2:29.000000"},
        {"those removed",
         [&] {
             tokens.remove(0);
             tokens.remove(0);
         },
         "2:26.000000"},
        {"the last two removed",
         [&] {
             // The higher index goes first. Removing index 3 first would move the last element
             // down, and index 4 would no longer exist.
             tokens.remove(4);
             tokens.remove(3);
         },
         "2:28.000000"},
    };
    for (const Step& step : steps)
    {
        step.apply();
        // Twice: the change is planned, and the new plan then serves.
        for (int round = 0; round < 2; ++round)
        {
            std::string result;
            try
            {
                result = show(predicate.evaluate(tokens));
            }
            catch (const Exception&)
            {
                // None of the steps expects "error", so a throw appears as a failed comparison
                // that names the step and the round.
                result = "error";
            }
            EXPECT_EQ(step.expected, result) << step.change << ", round " << round;
        }
    }
    // Every change above stayed on the one storage that the alias shares.
    EXPECT_EQ(3, alias.getSize());
    // Equal data pointers show that no step gave one handle a storage of its own, even though
    // elements were appended and inserted on the way.
    EXPECT_EQ(alias.accessData(), tokens.accessData());
    // A value of the variable changes nothing in the list: no new plan is
    // needed to see it.
    hands->setValue("5", T::type_integer);
    // The list now reads cnt_hands * 7 with 7 as a number, so 5 gives 35.000000.
    EXPECT_EQ("2:35.000000", show(predicate.evaluate(tokens)));
}

// A value that is itself an operator word, parenthesis or function name
// takes part in the expression's structure, as the rules say.
TEST(QueryExpressionEvaluate, StructuralValuesActAsStructure)
{
    QE_Predicate predicate;
    // The parser sees only a known name here. The operator appears when the variable is evaluated,
    // and its value then takes the operator's place between 1 and 2. With the integer 7 in that
    // place, the evaluator reports an invalid operator.
    SmartPointer<QE_FunctionVariable> op = addVariable(predicate, "op", "+", T::type_operator);
    EXPECT_EQ("1:3", evaluated(predicate, "1 op 2"));
    op->setValue("*", T::type_operator);
    EXPECT_EQ("1:2", evaluated(predicate, "1 op 2"));
    op->setValue("7", T::type_integer);
    EXPECT_EQ("error: Expression: Invalid operator '7'", evaluated(predicate, "1 op 2"));
    // The result of a call is treated in the same way: "if" returns the chosen operator token,
    // which then joins 1 and 2, to 3 or to -1.
    EXPECT_EQ("1:3", evaluated(predicate, "1 if(true, +, -) 2"));
    EXPECT_EQ("1:-1", evaluated(predicate, "1 if(false, +, -) 2"));
    // The parentheses around the name reduce to the function itself, and the group that follows
    // becomes its argument list, so this is a call of sqrt with 4.
    EXPECT_EQ("2:2.000000", evaluated(predicate, "(sqrt)(4)"));
}

// A function that evaluates, through the predicate calling it, the list it
// stands in: a run of a plan within a run of the same plan. Inside, it gives
// its argument; outside, the inner value x 10 plus its argument.
class Reentrant : public QE_Function
{
public:
    Reentrant() : QE_Function("again", 1, "again(x)", "") {}
    QE_Token execute(Array<QE_Token> args) override
    {
        const int argument = args.access(0).getValueNumberInt();
        // The inner run reaches this function again. Returning the bare argument at that point
        // stops the recursion at two levels.
        if (depth > 0)
            return QE_Token::fromInteger(argument);
        ++depth;
        // Evaluates the very list that is being evaluated at this moment, so whatever a run keeps
        // while it is in progress must not be shared with the run inside it.
        const QE_Token inner = predicate->evaluate(*tokens);
        --depth;
        return QE_Token::fromInteger(inner.getValueNumberInt() * 10 + argument);
    }
    // Neither pointer is owned. The test sets both after parsing and before evaluating, and the
    // predicate and the list must outlive each call.
    QE_Predicate* predicate = nullptr;
    const Array<QE_Token>* tokens = nullptr;
    int depth = 0;
};

// A function of no arguments that counts its calls.
class Tick : public QE_Function
{
public:
    Tick() : QE_Function("tick", 0, "tick", "") {}
    // Counts up before returning, so the first call gives 1. The value returned therefore tells in
    // which order the calls were made.
    QE_Token execute(Array<QE_Token>) override { return QE_Token::fromInteger(++calls); }
    int calls = 0;
};

// The first calls (variables and other functions of no arguments) give
// every run its values, a run within a run of the same list too, each call
// made once per run and in order.
TEST(QueryExpressionEvaluate, FirstCallsServeARunWithinARun)
{
    QE_Predicate predicate;
    SmartPointer<QE_FunctionVariable> v = addVariable(predicate, "v", "3", T::type_integer);
    // The raw pointer is kept only to set the fields and read the counter later. The smart pointer
    // passed to the predicate owns the object, so the test does not delete it.
    Reentrant* again = new Reentrant;
    predicate.addFunction(SmartPointer<QE_Function>(again));
    Tick* tick = new Tick;
    predicate.addFunction(SmartPointer<QE_Function>(tick));
    const Array<QE_Token> tokens = predicate.parsePredicate("v + again(v) + tick", true);
    // The list can be parsed only once the functions are registered, and it must exist before its
    // address is taken, so these fields are filled in last.
    again->predicate = &predicate;
    again->tokens = &tokens;
    // Outside: v 3, tick 1; inside: 3 + 3 + tick 2 = 8, so again gives 83.
    EXPECT_EQ("1:87", show(predicate.evaluate(tokens)));
    v->setValue("5", T::type_integer);
    // Outside: tick 3; inside: 5 + 5 + 4 = 14.
    EXPECT_EQ("1:153", show(predicate.evaluate(tokens)));
    // As a parenthesis the variable's value leaves an opening without a close, so the run must
    // fail. The next evaluation shows that the failure leaves nothing behind in the list.
    v->setValue("(", T::type_paren);
    EXPECT_THROW(predicate.evaluate(tokens), Exception);
    v->setValue("2.5", T::type_number);
    // Outside: tick 6 (the failed run called it once); inside: 2.5 +
    // again's 2 + tick 7 = 11.5, which reads as 11, so again gives 112.
    EXPECT_EQ("2:120.500000", show(predicate.evaluate(tokens)));
    // Two calls in each of the three successful runs, one outside and one inside, and one in the
    // failed run make 7. A call repeated within a run or left out would change the count.
    EXPECT_EQ(7, tick->calls);
}

TEST(QueryExpressionEvaluate, SectionsAreCallsOrChains)
{
    QE_Predicate predicate;
    // The ten tokens are 1, +, 2, *, max, (, 3, a comma, 4 and ), at indexes 0 to 9. Both bounds
    // of a section are inclusive, and the last argument says whether the section is a function
    // call or a chain of operators.
    Array<QE_Token> tokens = predicate.parsePredicate("1 + 2 * max(3, 4)", true);
    EXPECT_EQ("1:3", show(predicate.evaluateSection(tokens, 0, 2, false)));
    EXPECT_EQ("1:4", show(predicate.evaluateSection(tokens, 4, 9, true)));
    // Ending at index 8 leaves out the call's closing parenthesis. Below, the end index 50 lies
    // outside the list. Both have to throw, so the bounds are checked and not trusted.
    EXPECT_THROW(predicate.evaluateSection(tokens, 4, 8, true), Exception);
    EXPECT_THROW(predicate.evaluateSection(tokens, 5, 50, false), Exception);
}

// Random expressions against a direct computation by the rules: operators
// by rank (mod highest, then / * - + and the comparisons), the leftmost of
// equal ranks first, integer pairs exact, number pairs through their
// six-decimal text.
TEST(QueryExpressionEvaluate, RandomExpressionsMatchADirectComputation)
{
    // The flag tells which field counts: an integer keeps its exact value, a number only what its
    // text can carry.
    struct Value
    {
        bool number;
        long long integer;
        double real; // as read back from the text
        std::string text;
    };
    auto fromInteger = [](long long v) { return Value{false, v, double(v) + (v >= 0 ? 1e-10 : -1e-10), std::to_string(v)}; };
    // Going through the text on purpose loses what the evaluator loses: 1 / 3 becomes "0.333333"
    // and reads back as 0.3333330001, and the next operator works with that value.
    auto fromReal = [](double v) {
        const std::string text = printfF(v);
        return Value{true, 0, referenceRead(text.c_str()), text};
    };
    // A number is truncated toward zero when an integer is wanted, so 7.9 counts as 7 in a mod.
    auto readInt = [](const Value& v) { return v.number ? (long long)(v.real) : v.integer; };
    auto readReal = [](const Value& v) { return v.number ? v.real : double(v.integer) + (v.integer >= 0 ? 1e-10 : -1e-10); };
    const char* words[] = {"+", "-", "*", "/", "mod"};
    // The rank at each index belongs to the operator word at the same index above; the two lists
    // have to be changed together.
    const int ranks[] = {8, 9, 10, 11, 12};

    // The engine's output is fixed by the C++ standard and is reduced with % and not through a
    // distribution, so the same expressions come up with every standard library.
    std::mt19937 random(7);
    QE_Predicate predicate;
    for (int round = 0; round < 3000; ++round)
    {
        const int count = 1 + int(random() % 6);
        std::vector<Value> values;
        std::vector<int> ops;
        wxString text;
        for (int i = 0; i < count; ++i)
        {
            if (random() % 3 == 0)
            {
                // Gives values from -100.00 to 99.99 in steps of a hundredth. The cast to int
                // comes before the subtraction because the engine's results are unsigned and would
                // wrap below zero.
                const double v = double(int(random() % 20000) - 10000) / 100.0;
                values.push_back(fromReal(v));
                values.back().real = referenceRead(printfF(v).c_str());
                text += wxString::FromUTF8(values.back().text);
            }
            else
            {
                values.push_back(fromInteger((long long)(random() % 201) - 100));
                text += wxString::FromUTF8(values.back().text);
            }
            if (i + 1 < count)
            {
                ops.push_back(int(random() % 5));
                // The blanks around the operator are necessary: without the one after a minus, the
                // minus would be parsed as the sign of the next operand.
                text += wxString(" ") + words[ops.back()] + " ";
            }
        }
        bool skip = false;
        std::string expected;
        std::vector<Value> vs = values;
        std::vector<int> os = ops;
        while (!os.empty() && !skip)
        {
            size_t best = 0;
            // Comparing with a strict greater-than keeps the first of several equal ranks, which
            // makes chains such as 10 - 4 - 3 run from left to right.
            for (size_t i = 1; i < os.size(); ++i)
                if (ranks[os[i]] > ranks[os[best]])
                    best = i;
            const Value a = vs[best], b = vs[best + 1];
            Value r;
            // One number among the operands makes the result a number; only two integers are
            // computed exactly.
            const bool number = a.number || b.number;
            switch (os[best])
            {
            case 0:
                r = number ? fromReal(readReal(a) + readReal(b)) : fromInteger(a.integer + b.integer);
                break;
            case 1:
                r = number ? fromReal(readReal(a) - readReal(b)) : fromInteger(a.integer - b.integer);
                break;
            case 2:
                r = number ? fromReal(readReal(a) * readReal(b)) : fromInteger(a.integer * b.integer);
                break;
            case 4:
                // Both sides read as integers; a zero divisor gives 0.
                r = fromInteger(readInt(b) == 0 ? 0 : readInt(a) % readInt(b));
                break;
            default:
                // Division has three outcomes. A divisor that truncates to 0 hundredths, such as
                // 0.005, gives the integer 0. Two integers that divide evenly stay an integer, so
                // 8 / 2 is 4. Anything else becomes a number with six decimals, so 7 / 2 is
                // 3.500000.
                if (number)
                    r = std::trunc(readReal(b) * 100) == 0 ? fromInteger(0) : fromReal(readReal(a) / readReal(b));
                else if (readInt(b) == 0)
                    r = fromInteger(0);
                else if (a.integer % b.integer == 0)
                    r = fromInteger(a.integer / b.integer);
                else
                    r = fromReal(readReal(a) / readReal(b));
                break;
            }
            // This computation uses 64 bits, while the evaluator's integers wrap at 32. Rounds in
            // which an integer result comes near that limit are dropped, since the two would
            // rightly differ.
            if (!r.number && std::llabs(r.integer) > 2000000000)
                skip = true;
            // The result replaces the left operand, and the right operand and the operator are
            // removed. From 2 + 3 * 4 this leaves 2 + 12, so there is always one more value than
            // there are operators.
            vs[best] = r;
            vs.erase(vs.begin() + long(best) + 1);
            os.erase(os.begin() + long(best));
        }
        if (skip)
            continue;
        expected = std::string(vs[0].number ? "2:" : "1:") + vs[0].text;
        ASSERT_EQ(expected, evaluated(predicate, text)) << str(text);
    }
}

namespace
{

// What the evaluator does with each operator: the compatibility test,
// then the operator itself.
QE_Token applyOperator(QE_Predicate& predicate, const char* word, const QE_Token& left, const QE_Token& right)
{
    // The evaluator makes this test before it calls an operator, so the direct route has to make
    // it too, or mismatched operands would produce a value here and an error there.
    if (!left.isCompatibleWith(right.getType()))
        throw Exception(wxT("Expression: Parameters on the left and right side of an operation must be compatible"));
    Array<QE_Token> args;
    args.append(left);
    args.append(right);
    // Operators are fetched by rank, so the word must be a known one: an unknown word has rank -1.
    return predicate.getOperator(predicate.operatorRank(word))->execute(args);
}

// A result as the comparisons below see it: its kind and text, and its
// reading too where it reads as a number (so that a value passed on reads
// the same), or the error it threw.
template <class Compute> std::string outcomeOf(const Compute& compute)
{
    try
    {
        // The reference lets the callable return either a new token, whose life is extended to the
        // end of the block, or a reference to one that is kept elsewhere.
        const QE_Token& token = compute();
        const bool readable = token.getType() != T::type_bool && token.isNumberReadable();
        return show(token) + (readable ? " " + printfF(token.getValueNumberDouble()) : std::string());
    }
    catch (const std::exception& error)
    {
        return std::string("error: ") + error.what();
    }
}

} // namespace

// Plans carry the results of operators over numbers from step to step
// without writing tokens; every result, error and later use of one must be
// what the operators give when called directly on tokens, one after another
// as the rules order them: over integers and numbers at the 32-bit edges,
// zero, values whose products overflow or give nan, and texts, truth values
// and strings that read (or fail to read) as numbers.
TEST(QueryExpressionEvaluate, PlannedNumbersMatchTheOperatorsCalledOnTokens)
{
    struct Value
    {
        const char* text;
        QE_Token::type_e type;
    };
    // Short names for the kinds keep the table below to one line for several values.
    const T::type_e S = T::type_string, I = T::type_integer, N = T::type_number, B = T::type_bool;
    const Value values[] = {{"0", I},        {"-7", I},          {"2147483647", I}, {"-2147483648", I},
                            {"0.005", N},    {"-1.5", N},        {"3.0", N},        {"1e300", N},
                            {"9e12", N},     {"nan", N},         {"12", S},         {"1,234.5", S},
                            {"abc", S},      {"true", B},        {"", I}};
    const char* words[] = {"and", "or", "=", "!=", ">", ">=", "<", "<=", "+", "-", "*", "/", "mod"};
    // Six operators that use an earlier result in different ways: in arithmetic, in integer
    // remainder, in a comparison and as a truth value.
    const char* outer[] = {"+", "*", "/", "mod", ">", "and"};
    // The right-hand operand of the outer operator: a computed value meets
    // an integer, a number, nan and a text.
    const Value lasts[] = {{"-7", I}, {"0.005", N}, {"nan", N}, {"abc", S}};

    QE_Predicate predicate;
    SmartPointer<QE_FunctionVariable> a = addVariable(predicate, "a", "0", I);
    SmartPointer<QE_FunctionVariable> b = addVariable(predicate, "b", "0", I);
    SmartPointer<QE_FunctionVariable> c = addVariable(predicate, "c", "0", I);
    // The built-in functions are fetched so that the expected results can be computed by calling
    // them directly, without any parsed expression.
    QE_Function* choose = predicate.getFunction("if");
    QE_Function* format = predicate.getFunction("format_number");

    auto apply = [&](const char* word, const QE_Token& left, const QE_Token& right) {
        return applyOperator(predicate, word, left, right);
    };
    auto outcome = [](const auto& compute) { return outcomeOf(compute); };

    // Each list is also evaluated into one token kept throughout, as a
    // report's column keeps its token, which must read as the fresh result
    // whatever it held before.
    QE_Token kept;
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the checks would read the copy and not the kept token itself.
    auto into = [&](const Array<QE_Token>& tokens) -> const QE_Token& {
        predicate.evaluate(tokens, kept);
        return kept;
    };

    for (const char* inner : words)
        for (const char* word : outer)
        {
            // The parentheses force the inner operator first whatever the ranks, so its result
            // always enters the outer one as the left operand.
            const wxString chain = wxString("(a ") + inner + " b) " + word + " c";
            const wxString branch = wxString("if(a ") + inner + " b, a " + word + " c, b)";
            // The branch chosen is read again by a later step.
            const wxString chosenThen = branch + " * c";
            const wxString call = wxString("format_number(a ") + inner + " b " + word + " c, 2, false, false)";
            // Each expression is parsed once per pair of operators and then evaluated for 15 times
            // 15 times 4, or 900, combinations of values, so a plan is reused across operands of
            // changing kinds.
            const Array<QE_Token> chainTokens = predicate.parsePredicate(chain, true);
            const Array<QE_Token> branchTokens = predicate.parsePredicate(branch, true);
            const Array<QE_Token> chosenThenTokens = predicate.parsePredicate(chosenThen, true);
            const Array<QE_Token> callTokens = predicate.parsePredicate(call, true);
            for (const Value& x : values)
                for (const Value& y : values)
                    for (const Value& z : lasts)
                    {
                        a->setValue(x.text, x.type);
                        b->setValue(y.text, y.type);
                        c->setValue(z.text, z.type);
                        // The same texts and kinds as the variables now hold, so the expected side
                        // and the planned side start from equal operands.
                        const QE_Token ta(x.text, x.type), tb(y.text, y.type), tc(z.text, z.type);
                        const std::string where = std::string(x.text) + " | " + y.text + " | " + z.text;
                        const std::string chainExpected =
                            outcome([&] { return apply(word, apply(inner, ta, tb), tc); });
                        ASSERT_EQ(chainExpected, outcome([&] { return predicate.evaluate(chainTokens); }))
                            << str(chain) << ": " << where;
                        ASSERT_EQ(chainExpected, outcome([&]() -> const QE_Token& { return into(chainTokens); }))
                            << str(chain) << " (kept): " << where;
                        // All three arguments are computed before "if" chooses, as the evaluator
                        // does, and in the order written. If the first comparison and the second
                        // operator both fail, the first one's message is therefore the expected
                        // one, and a failure in the branch not chosen still counts.
                        const auto chosen = [&] {
                            Array<QE_Token> args;
                            args.append(apply(inner, ta, tb));
                            args.append(apply(word, ta, tc));
                            args.append(tb);
                            return choose->execute(args);
                        };
                        const std::string branchExpected = outcome(chosen);
                        ASSERT_EQ(branchExpected, outcome([&] { return predicate.evaluate(branchTokens); }))
                            << str(branch) << ": " << where;
                        ASSERT_EQ(branchExpected, outcome([&]() -> const QE_Token& { return into(branchTokens); }))
                            << str(branch) << " (kept): " << where;
                        const std::string chosenThenExpected = outcome([&] { return apply("*", chosen(), tc); });
                        ASSERT_EQ(chosenThenExpected, outcome([&] { return predicate.evaluate(chosenThenTokens); }))
                            << str(chosenThen) << ": " << where;
                        // Without parentheses the ranks order the two.
                        const bool innerFirst = predicate.operatorRank(inner) >= predicate.operatorRank(word);
                        const std::string callExpected = outcome([&] {
                            Array<QE_Token> args;
                            args.append(innerFirst ? apply(word, apply(inner, ta, tb), tc)
                                                   : apply(inner, ta, apply(word, tb, tc)));
                            args.append(QE_Token("2", I));
                            args.append(QE_Token("false", B));
                            args.append(QE_Token("false", B));
                            return format->execute(args);
                        });
                        ASSERT_EQ(callExpected, outcome([&] { return predicate.evaluate(callTokens); }))
                            << str(call) << ": " << where;
                        ASSERT_EQ(callExpected, outcome([&]() -> const QE_Token& { return into(callTokens); }))
                            << str(call) << " (kept): " << where;
                    }
        }
}

// A constant operand that reads as a number is read once, when the list is
// planned: on either side of an operator, beside a column, a computed value
// or another constant, each result and error must still be what the
// operators give when called on the tokens.
TEST(QueryExpressionEvaluate, PlannedConstantsMatchTheOperatorsCalledOnTokens)
{
    struct Value
    {
        const char* text;
        QE_Token::type_e type;
    };
    const T::type_e S = T::type_string, I = T::type_integer, N = T::type_number;
    // The texts are written as they stand in an expression: the quotes make '12' a string that
    // reads as a number, next to 'abc', which does not, and true, which is a truth value.
    const char* constants[] = {"7", "0", "2147483647", "0.005", "2.5", "'12'", "'abc'", "true"};
    const Value values[] = {{"3", I}, {"-7", I}, {"0", I}, {"-1.5", N}, {"nan", N}, {"12", S}, {"abc", S}};
    const char* words[] = {"and", "or", "=", "!=", ">", ">=", "<", "<=", "+", "-", "*", "/", "mod"};

    QE_Predicate predicate;
    SmartPointer<QE_FunctionVariable> a = addVariable(predicate, "a", "0", I);
    SmartPointer<QE_FunctionVariable> b = addVariable(predicate, "b", "0", I);
    auto apply = [&](const char* word, const QE_Token& left, const QE_Token& right) {
        return applyOperator(predicate, word, left, right);
    };
    auto outcome = [](const auto& compute) { return outcomeOf(compute); };

    for (const char* word : words)
        for (const char* k : constants)
            for (const char* l : constants)
            {
                // The constants as the parser makes them.
                const QE_Token tk = predicate.parsePredicate(k, true).access(0);
                // Both constants come from the parser and not from a constructor, so their kinds
                // are the ones the planned expressions contain.
                const QE_Token tl = predicate.parsePredicate(l, true).access(0);
                const wxString w(word);
                const Array<QE_Token> right = predicate.parsePredicate("a " + w + " " + k, true);
                const Array<QE_Token> left = predicate.parsePredicate(wxString(k) + " " + w + " a", true);
                const Array<QE_Token> both = predicate.parsePredicate(wxString(k) + " " + w + " " + l, true);
                // Here k is the right operand of a computed value and l the left operand of
                // another, and the two results are then added, so constants and computed values
                // meet on both sides.
                const Array<QE_Token> computed =
                    predicate.parsePredicate("((b - a) " + w + " " + k + ") + (" + l + " " + w + " (a * b))", true);
                // The lists are parsed outside this loop, so a constant read at planning time has
                // to stay right for every value that the variable takes.
                for (const Value& x : values)
                {
                    a->setValue(x.text, x.type);
                    b->setValue("5", I);
                    const QE_Token ta(x.text, x.type), tb("5", I);
                    const std::string where = std::string(word) + " | " + k + " | " + l + " | " + x.text;
                    ASSERT_EQ(outcome([&] { return apply(word, ta, tk); }),
                              outcome([&] { return predicate.evaluate(right); }))
                        << "a op k: " << where;
                    ASSERT_EQ(outcome([&] { return apply(word, tk, ta); }),
                              outcome([&] { return predicate.evaluate(left); }))
                        << "k op a: " << where;
                    ASSERT_EQ(outcome([&] { return apply(word, tk, tl); }),
                              outcome([&] { return predicate.evaluate(both); }))
                        << "k op l: " << where;
                    ASSERT_EQ(outcome([&] {
                                  // In the order the rules take them, left to right.
                                  const QE_Token first = apply(word, apply("-", tb, ta), tk);
                                  // Separate statements fix the order. As two arguments of a
                                  // single call, C++ could evaluate them in either order, and when
                                  // both fail the expected message might be the wrong one.
                                  const QE_Token second = apply(word, tl, apply("*", ta, tb));
                                  return apply("+", first, second);
                              }),
                              outcome([&] { return predicate.evaluate(computed); }))
                        << "computed: " << where;
                }
            }
}

// ---------------------------------------------------------------------------
// Operators, called directly with operands of every kind
// ---------------------------------------------------------------------------

TEST(QueryExpressionOperators, ResultsForEachPairOfKinds)
{
    struct Case
    {
        const char* left;
        QE_Token::type_e leftType;
        const char* word;
        const char* right;
        QE_Token::type_e rightType;
        const char* result;
    };
    const T::type_e S = T::type_string, I = T::type_integer, N = T::type_number, B = T::type_bool;
    // Integers wrap at 32 bits: 2147483647 + 1 is -2147483648, and 65536 * 65536 is 0. Each
    // reading carries 1e-10, so 1 / 0.01 is 1.0000000001 / 0.0100000001, written 99.999999. Two
    // date strings subtract to whole days: 6 days and 18 hours give 6. For two strings "="
    // compares readings when both are numbers while "!=" compares the texts, so 1.0 and 1 satisfy
    // both. An integer on the left of "=" makes the right side an integer, so 3 equals 3.9.
    const Case cases[] = {
        {"8", I, "/", "2", I, "1:4"},
        {"7", I, "/", "2", I, "2:3.500000"},
        {"5", I, "/", "0", I, "1:0"},
        {"5.0", N, "/", "0.005", N, "1:0"},
        {"1", I, "/", "0.01", N, "2:99.999999"},
        {"7.5", S, "/", "2", I, "2:3.750000"},
        {"-2147483648", I, "/", "-1", I, "1:-2147483648"},
        {"abc", S, "/", "def", S, "1:0"},
        {"1", I, "+", "abc", S, "1:1"},
        {"abc", S, "+", "def", S, "0:abcdef"},
        {"5", S, "+", "1", I, "1:6"},
        {"true", B, "+", "true", B, "1:0"},
        {"2147483647", I, "+", "1", I, "1:-2147483648"},
        {"65536", I, "*", "65536", I, "1:0"},
        {"1.5", N, "*", "2", I, "2:3.000000"},
        {"abc", S, "*", "2", S, "1:0"},
        {"2014/01/10 12:00:00", S, "-", "2014/01/03 18:00:00", S, "1:6"},
        {"2014/01/03 18:00:00", S, "-", "2014/01/10 12:00:00", S, "1:-6"},
        {"x", S, "-", "2014/01/03 18:00:00", S, "1:0"},
        {"true", B, "-", "false", B, "1:0"},
        {"-7", I, "mod", "3", I, "1:-1"},
        {"7", I, "mod", "-3", I, "1:1"},
        {"7", I, "mod", "0", I, "1:0"},
        {"-2147483648", I, "mod", "-1", I, "1:0"},
        {"7.9", N, "mod", "2", I, "1:1"},
        {"1", I, "=", "true", B, "3:true"},
        {"1.0", S, "=", "1", S, "3:true"},
        {"1.0", S, "!=", "1", S, "3:true"},
        {"1.0005", S, "=", "1", S, "3:true"},
        {"1.002", S, "=", "1", S, "3:false"},
        {"-1.2345", S, "=", "-1.2345", S, "3:true"},
        {"abc", S, "=", "ABC", S, "3:false"},
        {"abc", S, "<", "abd", S, "3:true"},
        {"B", S, "<", "a", S, "3:true"},
        {"ab", S, "<", "abc", S, "3:true"},
        {"abc", S, ">=", "abc", S, "3:true"},
        {"2.5", N, ">", "2", I, "3:true"},
        {"2", I, "<=", "2.9", S, "3:true"},
        {"3", I, "!=", "3.0", N, "3:false"},
        {"3", S, "!=", "3.0", S, "3:true"},
        {"3", I, "=", "3.9", S, "3:true"},
        {"false", B, "<", "true", B, "3:true"},
        {"t", B, "=", "true", B, "3:true"},
        {"true", S, "and", "t", S, "3:true"},
        {"0.005", N, "or", "f", S, "3:false"},
        {"1", I, "and", "0.5", N, "3:true"},
    };
    QE_Predicate predicate;
    for (const Case& c : cases)
    {
        const int rank = predicate.operatorRank(c.word);
        // Stops before an unknown word's rank of -1 could be used to fetch an operator.
        ASSERT_GE(rank, 0) << c.word;
        Array<QE_Token> args;
        args.append(QE_Token(c.left, c.leftType));
        args.append(QE_Token(c.right, c.rightType));
        std::string result;
        try
        {
            // Calls the operator itself, without the compatibility test that the evaluator puts in
            // front, so the table shows what the operator does with whatever it is given.
            result = show(predicate.getOperator(rank)->execute(args));
        }
        catch (const std::exception& error)
        {
            result = std::string("error: ") + error.what();
        }
        EXPECT_EQ(c.result, result) << c.left << " " << c.word << " " << c.right;
    }
}

TEST(QueryExpressionOperators, OwnArgumentTests)
{
    QE_Predicate predicate;
    // The evaluator's test looks at the left operand only, so "mod" and the logical operators
    // check the right one themselves: 'yes' is refused as a truth value, but 'f' is a known one,
    // and "1 or 'f'" is true.
    const char* cases[][3] = {
        {"7 mod 'abc'", "error: Expression: Invalid parameter passed to mod: 'abc'"},
        {"1 and 'yes'", "error: Expression: Invalid parameter passed to and: 'yes'"},
        {"1 or 'f'", "3:true"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c[1], evaluated(predicate, c[0])) << c[0];
    // Called directly, "=" repeats the evaluator's test on its left operand.
    Array<QE_Token> args;
    // A truth value on the left does not go with an integer on the right, so "=" has to throw even
    // though no evaluator stands in front of it.
    args.append(QE_Token("true", T::type_bool));
    args.append(QE_Token("1", T::type_integer));
    EXPECT_THROW(predicate.getOperator(predicate.operatorRank("="))->execute(args), Exception);
    // Too few operands never read past the list.
    Array<QE_Token> one;
    one.append(QE_Token("1", T::type_integer));
    EXPECT_THROW(predicate.getOperator(predicate.operatorRank("+"))->execute(one), Exception);
}

// ---------------------------------------------------------------------------
// Built-in functions
// ---------------------------------------------------------------------------

TEST(QueryExpressionFunctions, ResultsAndEdges)
{
    // The currency functions work with this shared instance, so it is loaded before the first
    // expression is evaluated.
    CurrencyManager::m_inst.load();
    QE_Predicate predicate;
    // Amounts that are practically zero get no colour: 0.0005 is shown plain, 12 in green and -5
    // in red. The request for 999999999 decimals is cut to 30, and the digits show the added
    // 1e-10. date_diff counts whole units toward zero, so 7 days and 1 hour are 7 days, and an
    // unknown unit or an unreadable date gives 0. The arguments of rgb become two hexadecimal
    // digits each: 255, 0, 16 is FF0010.
    const char* cases[][2] = {
        {"format_number(1234567.891, 2, true, false)", "0:1,234,567.89"},
        {"format_number(-0.0004, 2, false, true)", "0:0.00"},
        {"format_number(1000000000000, 0, true, false)", "0:1000,000,000,000"},
        {"format_number(-5, 1, false, true)", "0:{CLR:AA0000}-5.0"},
        {"format_number(5, 1, false, true)", "0:{CLR:009900}5.0"},
        {"format_number(0.0005, 2, false, true)", "0:0.00"},
        {"format_number(1.5, 999999999, false, false)", "0:1.500000000100000008274037099909"},
        {"format_money(-1234.5, false)", "0:-$1,234.50"},
        {"format_money(-1234.5, true)", "0:{CLR:AA0000}-$1,234.50"},
        {"format_money(0.0005, true)", "0:$0.00"},
        {"format_money(-0.004, false)", "0:-$0.00"},
        {"format_money(12, true)", "0:{CLR:009900}$12.00"},
        {"format_currency(-5, false, 'USD')", "0:-$5.00"},
        {"format_currency(5, true, 'USD')", "0:{CLR:009900}$5.00"},
        {"format_currency(5, false, 'XYZ')", "0:5.00"},
        {"format_bool(0.004, 'YESNO')", "0:No"},
        {"format_bool(1, 'check')", "0:{IMG:Icons/check_on.png}"},
        {"format_bool('', 'check')", "0:{IMG:Icons/check_off.png}"},
        {"format_bool(true, 'yn')", "0:Y"},
        {"format_bool(false, 'other')", "0:False"},
        {"format_date('2014/07/30 09:05:07', 'datetimes')", "0:2014/07/30 09:05:07"},
        {"format_date('2014/07/30 09:05:07', 'DATE')", "0:2014/07/30"},
        {"format_date('soon', 'date')", "0:Invalid Date: soon"},
        {"build_date(2014, 1, 5, 13, 7, 9)", "0:2014/01/05 13:07"},
        {"build_date(2014, 99, 99, 0, 0, 0)", "0:Invalid Date"},
        {"date_diff('2014/01/02 00:00:00', '2014/01/01 23:00:00', 'hours')", "1:1"},
        {"date_diff('2014/01/02 00:00:00', '2014/01/01 23:00:00', 'days')", "1:0"},
        {"date_diff('2014/01/01 23:00:00', '2014/01/02 00:00:00', 'hours')", "1:-1"},
        {"date_diff('2014/01/02 00:00:00', '2014/01/01 23:00:00', 'Minutes')", "1:60"},
        {"date_diff('2014/01/09 00:00:00', '2014/01/01 23:00:00', 'days')", "1:7"},
        {"date_diff('2014/01/02 00:00:00', '2014/01/01 23:00:00', 'weeks')", "1:0"},
        {"date_diff('never', '2014/01/01 23:00:00', 'hours')", "1:0"},
        {"format('{2} and {1}', 'x', 'y')", "0:y and x"},
        {"format('total:', 5)", "0:total:5"},
        {"format('{1}')", "0:{1}"},
        {"ignore_formatting('a', 'b')", "0:{IGNORE}a"},
        {"ignore_formatting()", "0:"},
        {"trim('abcdef', 3)", "0:abc"},
        {"trim('abcdef', 10)", "0:abcdef"},
        {"trim('abcdef', -1)", "0:abcdef"},
        {"rgb(255, 0, 16)", "0:{CLR:FF0010}"},
        {"rgb('a', 0, 0)", "error: Expression: Invalid parameter passed to rgb: 'a'"},
        {"rgb_lookup('Positive')", "0:{CLR:EBFFEB}"},
        {"rgb_lookup('NEGATIVE')", "0:{CLR:FFEBEB}"},
        {"rgb_lookup('other')", "3:true"},
        {"min(3, 2.5)", "2:2.500000"},
        {"max(2, 7)", "1:7"},
        {"max('b', 'abc')", "0:b"},
        {"min('b', 'abc')", "0:abc"},
        {"min('abc', 'abc')", "0:abc"},
        {"min(true, false)", "3:true"},
        {"max(1.5, 1.5)", "2:1.500000"},
        {"sqrt(16)", "2:4.000000"},
        {"sqrt(-4)", "2:nan"},
        {"currency(10, 'USD', 'USD')", "2:10.000000"},
        {"currency(10, 'USD', 'EUR')", "2:10.000000"},
        {"currency(10, 'PLY', 'USD')", "2:0.000000"},
        {"currency('abc', 'USD', 'USD')", "error: Expression: Invalid parameter passed to currency: 'abc'"},
        {"invalid_value", "0:NA"},
        {"global_currency", "0:USD"},
        {"if('x', 1, 2)", "error: Expression: Invalid parameter passed to if: 'x'"},
        {"if('t', 1, 'two')", "1:1"},
        {"if(0.001, 1, 'two')", "0:two"},
    };
    // Some results are plain fallbacks. format puts a value without a placeholder at the end, as
    // in "total:5", and leaves a placeholder without a value as it stands. trim with a negative
    // length returns the whole text. min and max of equal values give that value, and min(true,
    // false) gives its first argument.
    for (auto& c : cases)
        EXPECT_EQ(c[1], evaluated(predicate, c[0])) << c[0];
}

TEST(QueryExpressionFunctions, FormatRefusesRunawayTexts)
{
    QE_Predicate predicate;
    // Each value multiplies the placeholders of the next: the text would
    // grow fourfold per argument.
    wxString text = "format('{1}{1}{1}{1}'";
    // Every argument holds four copies of the next placeholder. Filling them all in would lead to
    // 4 to the power 20, about a million million placeholders, so format has to stop by the length
    // of its result and cannot wait until the text is complete.
    for (int i = 2; i <= 20; ++i)
        text += wxString::Format(", '{%d}{%d}{%d}{%d}'", i, i, i, i);
    text += ")";
    EXPECT_EQ("error: Expression: Result of format is too long", evaluated(predicate, text));
}

TEST(QueryExpressionFunctions, DirectCallsCheckTheirArgumentCount)
{
    QE_Predicate predicate;
    Array<QE_Token> none;
    // Each of these needs at least one argument, so an empty list is always too short for it.
    for (const char* name : {"format_number", "if", "min", "sqrt", "trim", "rgb", "date_diff", "currency"})
    {
        try
        {
            // Bypasses the evaluator, which compares the count before it calls a function. The
            // function has to make the same check before it touches its first argument.
            predicate.getFunction(name)->execute(none);
            ADD_FAILURE() << name;
        }
        catch (const Exception& error)
        {
            // Only the common part of the message is compared, because the name and the expected
            // count differ from one function to the next.
            EXPECT_NE(std::string::npos, std::string(error.what()).find("Invalid number of arguments")) << name;
        }
    }
}
