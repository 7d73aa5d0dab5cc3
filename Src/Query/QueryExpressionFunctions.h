#pragma once

// The built-in functions and the thirteen binary operators of the query
// expression language.

#include "Query/QueryExpression.h"

#include <vector>

// Operator ranks: the position of each operator in a predicate's operator
// list. The highest rank is applied first.
enum QE_OperatorRank
{
    qe_rank_and = 0,
    qe_rank_or,
    qe_rank_equal,
    qe_rank_not_equal,
    qe_rank_greater,
    qe_rank_greater_equal,
    qe_rank_less,
    qe_rank_less_equal,
    qe_rank_add,
    qe_rank_sub,
    qe_rank_mult,
    qe_rank_div,
    qe_rank_mod,
    qe_rank_count
};

// A 64-bit result wrapped to the language's 32-bit integers (two's
// complement), so that no integer arithmetic is left undefined.
inline int qeWrap32(int64_t value)
{
    return int(int32_t(uint32_t(uint64_t(value))));
}

// Applies the operator of the given rank to two operands and writes the
// result into out (which may not be one of the operands). self is the
// operator object, named in argument errors.
void qeApplyOperator(int rank, QE_Function& self, const QE_Token& left, const QE_Token& right, QE_Token& out);

// A string token of the text.
inline QE_Token qeStringToken(const wxString& text)
{
    return QE_Token(text, QE_Token::type_string);
}

// Throws the evaluator's argument-count error unless args holds exactly
// count tokens (execute() may also be called directly, not only through
// the evaluator, and must never read past its arguments).
void qeRequireArguments(const QE_Function& function, const Array<QE_Token>& args, int count);

// The evaluator's argument-count error text.
wxString qeArgumentCountMessage(const wxString& name, int expected, int received);

// The built-ins, in registration order, and the operators, in rank order.
// The caller takes ownership.
std::vector<QE_Function*> qeCreateBuiltinFunctions(Query* owner);
std::vector<QE_Function*> qeCreateOperators();
// The built-ins kept in their own files, each group in registration order.
std::vector<QE_Function*> qeCreateLookupFunctions(Query* owner);
std::vector<QE_Function*> qeCreateStdDevFunctions(Query* owner);
std::vector<QE_Function*> qeCreateEquityAllinFunctions(Query* owner);
std::vector<QE_Function*> qeCreateEquityICMFunctions(Query* owner);
std::vector<QE_Function*> qeCreateLiveFunctions(Query* owner);

// if( expr , then , else ): copies then or else after testing expr.
class QE_OperatorIf : public QE_Function
{
public:
    QE_OperatorIf();
    QE_Token execute(Array<QE_Token> args) override;
    // The choice alone: the argument chosen by expr (0-based: 1 or 2).
    int choose(const QE_Token& condition);
};

