// The thirteen binary operators.
//
// Each operator class only names itself; what it computes lives in one
// routine, qeApplyOperator, which both execute() and the evaluator's plans
// call. Over two numbers both it and the plans' own step over readings
// (runOperator) use the one arithmetic of QueryExpressionArithmetic.h,
// so the paths cannot drift apart.
//
// Integer arithmetic is done in 64 bits and wrapped to 32 bits, so that no
// operand pair can overflow into undefined behaviour or a SIGFPE (the
// smallest integer divided by -1 included).

#include "Query/QueryExpressionArithmetic.h"
#include "Query/QueryExpressionFunctions.h"

#include "Foundation/DateUtil.h"

#include <wx/datetime.h>

#include <cmath>

namespace
{

QE_Pair classify(const QE_Token& left, const QE_Token& right)
{
    if (left.getType() == QE_Token::type_number || right.getType() == QE_Token::type_number)
        return qe_pair_number;
    if (left.getType() == QE_Token::type_integer || right.getType() == QE_Token::type_integer)
        return qe_pair_integer;
    return qe_pair_other;
}

bool eitherIs(const QE_Token& left, const QE_Token& right, QE_Token::type_e type)
{
    return left.getType() == type || right.getType() == type;
}

// The text rule of "=": texts that both read as numbers are equal within
// 0.001; otherwise (or when a reading is exactly the marker -1.2345) the
// texts must be the same.
bool textsEqual(const QE_Token& left, const QE_Token& right)
{
    const double marker = -1.2345;
    double a = marker;
    double b = marker;
    if (!qeReadNumber(left.getValue(), a))
        a = marker;
    if (!qeReadNumber(right.getValue(), b))
        b = marker;
    if (a == marker || b == marker)
        return left.getValue() == right.getValue();
    const double difference = a - b;
    return difference > -0.001 && difference < 0.001;
}

// Reads an operand as the operators read it: as a double, as an integer or
// as a truth value, each only when the operator asks for it (reading a
// structural token throws).
struct TokenOperand
{
    const QE_Token& token;
    double real() const { return token.getValueNumberDouble(); }
    int integer() const { return token.getValueNumberInt(); }
    bool truth() const { return token.getValueBool(); }
};

// The comparisons of a pair without numbers or integers.
void compareOther(int rank, const QE_Token& left, const QE_Token& right, QE_Token& out)
{
    bool result = false;
    if (eitherIs(left, right, QE_Token::type_bool))
        result = qeCompareResult(rank, qeOrder(int(left.getValueBool()), int(right.getValueBool())));
    else if (rank == qe_rank_equal)
        result = textsEqual(left, right);
    else if (rank == qe_rank_not_equal)
        result = left.getValue() != right.getValue();
    else
        result = qeCompareResult(rank, left.getValue().Cmp(right.getValue()));
    out.setBool(result);
}

// The operator's own argument test (validateParm never changes the token).
void validate(QE_Function& self, const QE_Token& token, QE_Token::type_e type)
{
    if (!token.isCompatibleWith(type))
        self.validateParm(const_cast<QE_Token&>(token), type);
}

void dateDifferenceInDays(const QE_Token& left, const QE_Token& right, QE_Token& out)
{
    const wxDateTime a = wxParseDate(left.getValue(), false);
    const wxDateTime b = wxParseDate(right.getValue(), false);
    if (!a.IsValid() || !b.IsValid())
    {
        out.setInteger(0);
        return;
    }
    const int64_t minutes = (a - b).GetValue().GetValue() / 60000;
    out.setInteger(qeWrap32(minutes / 1440));
}

} // namespace

void qeApplyOperator(int rank, QE_Function& self, const QE_Token& left, const QE_Token& right, QE_Token& out)
{
    // Two numbers (the common case): both pass every argument test, and
    // only their readings matter.
    double a = 0;
    double b = 0;
    if (left.readsAsNumber(a) && right.readsAsNumber(b))
    {
        const bool number = eitherIs(left, right, QE_Token::type_number);
        qeApplyToNumbers(rank, number ? qe_pair_number : qe_pair_integer, QE_NumberOperand{a}, QE_NumberOperand{b}, out);
        return;
    }

    switch (rank)
    {
    case qe_rank_and:
    case qe_rank_or:
        validate(self, left, QE_Token::type_bool);
        validate(self, right, QE_Token::type_bool);
        qeApplyToNumbers(rank, qe_pair_other, TokenOperand{left}, TokenOperand{right}, out);
        return;
    case qe_rank_mod:
        validate(self, left, QE_Token::type_integer);
        validate(self, right, QE_Token::type_integer);
        qeApplyToNumbers(rank, qe_pair_other, TokenOperand{left}, TokenOperand{right}, out);
        return;
    case qe_rank_mult:
    case qe_rank_div:
        break;
    default:
        validate(self, left, right.getType());
        break;
    }

    const QE_Pair pair = classify(left, right);
    if (pair != qe_pair_other)
    {
        qeApplyToNumbers(rank, pair, TokenOperand{left}, TokenOperand{right}, out);
        return;
    }
    switch (rank)
    {
    case qe_rank_add:
        if (eitherIs(left, right, QE_Token::type_string))
            out.setValue(left.getValue() + right.getValue(), QE_Token::type_string);
        else
            out.setInteger(0);
        return;
    case qe_rank_sub:
        if (eitherIs(left, right, QE_Token::type_string))
            dateDifferenceInDays(left, right, out);
        else
            out.setInteger(0);
        return;
    case qe_rank_mult:
    case qe_rank_div:
        out.setInteger(0);
        return;
    default:
        compareOther(rank, left, right, out);
        return;
    }
}

// ---------------------------------------------------------------------------

#define QE_DEFINE_OPERATOR(CLASS, WORD, RANK)                                                                        \
    class CLASS : public QE_Function                                                                                \
    {                                                                                                               \
    public:                                                                                                         \
        CLASS() : QE_Function(wxT(WORD), 2, wxString(), wxString()) {}                                              \
        QE_Token execute(Array<QE_Token> args) override                                                             \
        {                                                                                                           \
            qeRequireArguments(*this, args, 2);                                                                     \
            QE_Token result;                                                                                        \
            qeApplyOperator(RANK, *this, args.access(0), args.access(1), result);                                   \
            return result;                                                                                          \
        }                                                                                                           \
    };

QE_DEFINE_OPERATOR(QE_OperatorAnd, "and", qe_rank_and)
QE_DEFINE_OPERATOR(QE_OperatorOr, "or", qe_rank_or)
QE_DEFINE_OPERATOR(QE_OperatorEqual, "=", qe_rank_equal)
QE_DEFINE_OPERATOR(QE_OperatorNotEqual, "!=", qe_rank_not_equal)
QE_DEFINE_OPERATOR(QE_OperatorGreaterThan, ">", qe_rank_greater)
QE_DEFINE_OPERATOR(QE_OperatorGreaterThanEqual, ">=", qe_rank_greater_equal)
QE_DEFINE_OPERATOR(QE_OperatorLessThan, "<", qe_rank_less)
QE_DEFINE_OPERATOR(QE_OperatorLessThanEqual, "<=", qe_rank_less_equal)
QE_DEFINE_OPERATOR(QE_OperatorAdd, "+", qe_rank_add)
QE_DEFINE_OPERATOR(QE_OperatorSub, "-", qe_rank_sub)
QE_DEFINE_OPERATOR(QE_OperatorMult, "*", qe_rank_mult)
QE_DEFINE_OPERATOR(QE_OperatorDiv, "/", qe_rank_div)
QE_DEFINE_OPERATOR(QE_OperatorMod, "mod", qe_rank_mod)

std::vector<QE_Function*> qeCreateOperators()
{
    return {new QE_OperatorAnd,         new QE_OperatorOr,       new QE_OperatorEqual,   new QE_OperatorNotEqual,
            new QE_OperatorGreaterThan, new QE_OperatorGreaterThanEqual, new QE_OperatorLessThan,
            new QE_OperatorLessThanEqual, new QE_OperatorAdd,    new QE_OperatorSub,     new QE_OperatorMult,
            new QE_OperatorDiv,         new QE_OperatorMod};
}
