#pragma once

// The arithmetic of the binary operators over numbers, shared by the
// operators (over tokens) and the evaluator's plans (over readings kept
// between steps), inline so that a plan's steps run without calls. The
// small helpers are always inlined: a plan's switch has a case for each
// operator and kind of operand, and in a function that large the compiler
// would otherwise call some of them out of line.

#include "Query/QueryExpression.h"
#include "Query/QueryExpressionFunctions.h"

#include <cmath>
#include <cstdint>

// A value moved 1e-10 away from zero, as every reading of a number text is.
[[gnu::always_inline]] inline double qeNudge(double value)
{
    return value >= 0 ? value + 1e-10 : value - 1e-10;
}

// |value| x 10^6 rounded as printf("%f") rounds it, when those digits are an
// exact integer that reads back exactly (false for infinities, nan and
// magnitudes of 9e12 and more).
bool qeExactMicrosOfAny(double value, uint64_t& micros);

// Adding 2^52 to a non-negative double below 2^52 and taking it away again
// rounds it to the nearest integer (ties to even) in the default rounding
// mode, without leaving the floating-point registers.
constexpr double kQeRoundingShift = 4503599627370496.0;

// The common case of a magnitude's digits: below 2^20 the rounded product
// magnitude x 10^6 is within 2^-14 of the exact one, so unless its fraction
// is that close to one half it rounds to the same integer. Gives the digits
// as micros and as a double (exact, below 2^40), from which a reading
// follows without a conversion. False (nothing set) for every other
// magnitude, nan included.
[[gnu::always_inline]] inline bool qeRoundedMicros(double magnitude, uint64_t& micros, double& digits)
{
    if (!(magnitude < 1048576.0))
        return false;
    const double product = magnitude * 1e6;
    const double rounded = (product + kQeRoundingShift) - kQeRoundingShift;
    // The difference is exact and at most one half. Near one half, on
    // either side, the caller works it out exactly.
    if (std::fabs(product - rounded) >= 0.5 - 1.0 / 4096)
        return false;
    digits = rounded;
    // Through a signed conversion, one instruction (an unsigned one is a
    // test and two): the digits are below 2^40.
    micros = uint64_t(int64_t(rounded));
    return true;
}

inline bool qeRoundedMicros(double magnitude, uint64_t& micros)
{
    double digits;
    return qeRoundedMicros(magnitude, micros, digits);
}

// qeExactMicrosOfAny with the common case inline, and the digits as a double
// too.
[[gnu::always_inline]] inline bool qeExactMicros(double value, uint64_t& micros, double& digits)
{
    if (qeRoundedMicros(std::fabs(value), micros, digits))
        return true;
    if (!qeExactMicrosOfAny(value, micros))
        return false;
    digits = double(micros);
    return true;
}

// The value that reading "%f" of a value back gives, from its digits.
[[gnu::always_inline]] inline double qeReadingOfDigits(double digits, bool negative)
{
    const double back = digits / 1e6;
    return qeNudge(negative ? -back : back);
}

inline double qeReadingOfMicros(uint64_t micros, bool negative)
{
    return qeReadingOfDigits(double(micros), negative);
}

// A value that an operator computed from numbers before any token holds it:
// what a token's setInteger, setDouble or setBool records. Plans pass these
// from step to step and write a token only where one is needed
// (QE_Token::setComputed).
struct QE_Computed
{
    QE_Token::type_e type = QE_Token::type_integer; // integer, number or bool
    // An exact number: its "%f" digits (|value| x 10^6 rounded) are
    // micros, and its text reads back exactly. Other numbers (infinite,
    // nan, 9e12 and beyond) keep only their value.
    bool exact = true;
    bool negative = false;
    bool truth = false; // bool
    int32_t integer = 0;
    uint64_t micros = 0;
    double digits = 0; // micros as a double
    double value = 0; // number: the value written

    [[gnu::always_inline]] void setInteger(int v)
    {
        type = QE_Token::type_integer;
        integer = v;
    }
    [[gnu::always_inline]] void setDouble(double v)
    {
        type = QE_Token::type_number;
        value = v;
        exact = qeExactMicros(v, micros, digits);
        negative = std::signbit(v);
    }
    [[gnu::always_inline]] void setBool(bool v)
    {
        type = QE_Token::type_bool;
        truth = v;
    }

    // Whether a token holding this value would read as a number of its own
    // kind (QE_Token::readsAsNumber).
    [[gnu::always_inline]] bool readsAsNumber() const
    {
        return type == QE_Token::type_integer || (type == QE_Token::type_number && exact);
    }
    // For those: the reading of the text (what the token's
    // getValueNumberDouble gives), made when a step reads it.
    [[gnu::always_inline]] double reading() const
    {
        return type == QE_Token::type_integer ? qeNudge(double(integer)) : qeReadingOfDigits(digits, negative);
    }
};

// The remainder of two integers (the divisor not 0), by a 32-bit division,
// which is quicker than a 64-bit one. A divisor of -1 leaves no remainder and
// is kept out of the division, where INT_MIN / -1 would overflow.
inline int qeRemainder(int dividend, int divisor)
{
    return divisor == -1 ? 0 : dividend % divisor;
}

enum QE_Pair
{
    qe_pair_number,
    qe_pair_integer,
    qe_pair_other
};

// -1: left sorts first, 0: equal, 1: right sorts first.
template <class T> inline int qeOrder(T left, T right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

inline bool qeCompareResult(int rank, int ordering)
{
    switch (rank)
    {
    case qe_rank_greater:
        return ordering > 0;
    case qe_rank_greater_equal:
        return ordering >= 0;
    case qe_rank_less:
        return ordering < 0;
    case qe_rank_less_equal:
        return ordering <= 0;
    case qe_rank_not_equal:
        return ordering != 0;
    default:
        return ordering == 0;
    }
}

// An operand of a number kind whose text reads as a number, already read:
// every reading above follows from the number alone.
struct QE_NumberOperand
{
    double reading;
    [[gnu::always_inline]] double real() const { return reading; }
    [[gnu::always_inline]] int integer() const { return qeTruncateToInt(reading); }
    [[gnu::always_inline]] bool truth() const { return qeNumberIsTrue(reading); }
};

// A constant operand of a number kind, read once with every reading made.
struct QE_ConstantOperand
{
    double reading = 0;
    int asInteger = 0;
    bool asTruth = false;

    static QE_ConstantOperand of(double value) { return {value, qeTruncateToInt(value), qeNumberIsTrue(value)}; }
    [[gnu::always_inline]] double real() const { return reading; }
    [[gnu::always_inline]] int integer() const { return asInteger; }
    [[gnu::always_inline]] bool truth() const { return asTruth; }
};

// "and", "or", "mod", and the arithmetic and comparisons of a pair in which
// a number or an integer takes part (the argument tests already passed). Out
// is a token or a computed value (both record setInteger, setDouble and
// setBool alike). Always inline, so that a caller with a fixed rank keeps
// that rank's code alone.
template <class Left, class Right, class Out>
[[gnu::always_inline]] inline void qeApplyToNumbers(int rank, QE_Pair pair, const Left& left, const Right& right,
                                                    Out& out)
{
    switch (rank)
    {
    case qe_rank_and:
    case qe_rank_or:
    {
        const bool a = left.truth();
        const bool b = right.truth();
        out.setBool(rank == qe_rank_and ? (a && b) : (a || b));
        return;
    }
    case qe_rank_mod:
    {
        const int a = left.integer();
        const int b = right.integer();
        // A zero divisor gives 0, as "/" does; the remainder keeps the sign
        // of the left operand.
        out.setInteger(b == 0 ? 0 : qeRemainder(a, b));
        return;
    }
    case qe_rank_add:
    case qe_rank_sub:
    case qe_rank_mult:
        if (pair == qe_pair_number)
        {
            const double a = left.real();
            const double b = right.real();
            out.setDouble(rank == qe_rank_add ? a + b : rank == qe_rank_sub ? a - b : a * b);
        }
        else
        {
            const int64_t a = left.integer();
            const int64_t b = right.integer();
            out.setInteger(qeWrap32(rank == qe_rank_add ? a + b : rank == qe_rank_sub ? a - b : a * b));
        }
        return;
    case qe_rank_div:
        if (pair == qe_pair_number)
        {
            const double divisor = right.real();
            // A divisor below 0.01 in magnitude gives the integer 0.
            if (std::trunc(divisor * 100.0) == 0)
                out.setInteger(0);
            else
                out.setDouble(left.real() / divisor);
        }
        else
        {
            const int divisor = right.integer();
            if (divisor == 0)
            {
                out.setInteger(0);
                return;
            }
            const int dividend = left.integer();
            if (qeRemainder(dividend, divisor) == 0)
                out.setInteger(qeWrap32(int64_t(dividend) / divisor));
            else
                out.setDouble(left.real() / right.real());
        }
        return;
    default:
        break;
    }
    bool result = false;
    if (pair == qe_pair_number)
    {
        const double a = left.real();
        const double b = right.real();
        // Exact comparison; "nan" compares unequal to everything.
        if (rank == qe_rank_not_equal)
            result = a != b;
        else if (rank == qe_rank_equal)
            result = a == b;
        else if (rank == qe_rank_greater)
            result = a > b;
        else if (rank == qe_rank_greater_equal)
            result = a >= b;
        else if (rank == qe_rank_less)
            result = a < b;
        else
            result = a <= b;
    }
    else
        result = qeCompareResult(rank, qeOrder(left.integer(), right.integer()));
    out.setBool(result);
}
