// Evaluation of parsed expressions.
//
// The reduction rules (zero-parameter functions first, then parenthesis
// groups from the first ")" on, then operator chains by rank) live in one
// place, the Reducer, which works on a linked list of tokens and hands every
// call, operator and error to a Backend:
//
// - the Interpreter backend calls the functions at once (used by
//   evaluateSection and for expressions whose shape depends on values);
// - the Planner backend records the calls instead, turning a token list into
//   a Program: a straight list of steps over value slots. Where no value can
//   ever act as an operator, parenthesis or function name (the normal case),
//   the order of the steps, the calls made and the errors met are exactly
//   those of the rules, so a Program can be replayed for every row without
//   copying or re-reading the token list.
//
// The list is linked rather than an array so that the work grows with the
// number of tokens, however long the expression; nothing here recurses on
// the nesting depth.

#include "Query/QueryExpression.h"
#include "Query/QueryExpressionArithmetic.h"
#include "Query/QueryExpressionFunctions.h"

#include "Foundation/Exception.h"

#include <algorithm>
#include <cstdint>

namespace
{

const wxChar* const kInvalidOperation = wxT("Expression: Invalid operation specified in expression");
const wxChar* const kInvalidExpression = wxT("Expression: Invalid expression given");
const wxChar* const kInvalidParameters = wxT("Invalid parameters to function given to QE_Predicate::evaluateSection");
const wxChar* const kIncompatible =
    wxT("Expression: Parameters on the left and right side of an operation must be compatible");

// The kind of a placeholder for a value that a planned step computes. It is
// none of the structural kinds, so the rules treat it as a value.
const QE_Token::type_e kPlanned = QE_Token::type_e(0x40000000);

wxString invalidFunctionMessage(const wxString& name)
{
    return wxT("Expression: Invalid function specified: '") + name + wxT("'");
}

wxString invalidOperatorMessage(const wxString& text)
{
    return wxT("Expression: Invalid operator '") + text + wxT("'");
}

bool isParen(const QE_Token& token, const wxChar* text)
{
    return token.getType() == QE_Token::type_paren && token.getValue() == text;
}

struct Node
{
    QE_Token token;
    int slot = -1; // planner: the value slot that holds this node's value
    int prev = -1;
    int next = -1;
    bool removed = false;
};

class Backend
{
public:
    virtual ~Backend() {}
    // A zero-parameter function met before everything else; tokenIndex is
    // its position in the evaluated list.
    virtual void callFirst(QE_Function& function, Node& node, int tokenIndex) = 0;
    virtual void call(QE_Function& function, std::vector<Node*>& args, Node& out) = 0;
    virtual void applyOperator(int rank, Node& left, Node& right, Node& out) = 0;
    [[noreturn]] virtual void fail(const wxString& message) = 0;
    [[noreturn]] virtual void failInvalidOperator(Node& node) = 0;
    // The node is used as a value (an argument, an operand, a result).
    virtual void useAsValue(Node& node) = 0;
};

class Reducer
{
public:
    Reducer(QE_Predicate& predicate, Backend& backend) : m_predicate(predicate), m_backend(backend) {}

    void load(const Array<QE_Token>& tokens, int first, int last)
    {
        m_nodes.clear();
        m_head = m_tail = -1;
        if (first < 0 || last >= tokens.getSize() || first > last)
            return;
        m_nodes.resize(size_t(last - first + 1));
        for (int i = first; i <= last; ++i)
        {
            Node& node = m_nodes[size_t(i - first)];
            node.token = tokens.access(i);
            node.prev = i == first ? -1 : i - first - 1;
            node.next = i == last ? -1 : i - first + 1;
        }
        m_head = 0;
        m_tail = int(m_nodes.size()) - 1;
    }

    Node& node(int index) { return m_nodes[size_t(index)]; }
    int size() const { return int(m_nodes.size()); }
    int head() const { return m_head; }
    int tail() const { return m_tail; }

    // Every function-name token whose function takes no parameters is
    // replaced by its value, in order; an unknown name fails.
    void callZeroParameterFunctions()
    {
        for (int i = m_head; i != -1; i = node(i).next)
        {
            Node& n = node(i);
            if (n.token.getType() != QE_Token::type_function)
                continue;
            QE_Function* function = m_predicate.getFunction(n.token.getValue());
            if (!function)
                m_backend.fail(invalidFunctionMessage(n.token.getValue()));
            if (function->getParmCount() == 0)
                m_backend.callFirst(*function, n, i);
        }
    }

    // Parenthesis groups, then the remaining tokens. Returns the result node,
    // or -1 for an empty list.
    int reduce()
    {
        std::vector<int> opens; // every "(" before the scan position, in order
        int current = m_head;
        while (current != -1)
        {
            Node& n = node(current);
            if (isParen(n.token, wxT("(")))
            {
                opens.push_back(current);
                current = n.next;
                continue;
            }
            if (!isParen(n.token, wxT(")")))
            {
                current = n.next;
                continue;
            }
            if (opens.empty())
                m_backend.fail(kInvalidExpression);
            int open = opens.back();
            int close = current;

            // Redundant pairs: ((x)) loses its inner pair.
            while (indexAtLeast(open, 2) && node(close).next != -1 && isParenKind(node(open).prev) &&
                   isParenKind(node(close).next))
            {
                const int outerOpen = node(open).prev;
                const int outerClose = node(close).next;
                unlink(close);
                unlink(open);
                open = outerOpen;
                close = outerClose;
            }

            int start = open;
            bool call = false;
            const int before = node(open).prev;
            if (before != -1 && node(before).token.getType() == QE_Token::type_function)
            {
                start = before;
                call = true;
            }

            const int innerFirst = node(open).next;
            const int innerLast = node(close).prev;
            int result;
            if (!call && innerFirst != close && innerFirst == innerLast)
            {
                m_backend.useAsValue(node(innerFirst));
                result = innerFirst;
            }
            else if (call)
                result = callRange(start, close);
            else
                result = chain(innerFirst == close ? -1 : innerFirst, innerLast);

            replaceRange(start, close, result);
            while (!opens.empty() && (node(opens.back()).removed || opens.back() == start))
                opens.pop_back();
            current = start;
        }

        if (m_head == -1)
            return -1;
        if (m_head == m_tail && node(m_head).token.getType() != QE_Token::type_function)
        {
            m_backend.useAsValue(node(m_head));
            return m_head;
        }
        return section(m_head, m_tail, node(m_tail).token.getType() == QE_Token::type_function);
    }

    // Tokens first..last (first -1: none) as a call or as an operator chain.
    int section(int first, int last, bool call)
    {
        if (call)
        {
            if (first == -1)
                m_backend.fail(kInvalidParameters);
            return callRange(first, last);
        }
        return chain(first, last);
    }

private:
    bool isParenKind(int index)
    {
        return index != -1 && node(index).token.getType() == QE_Token::type_paren;
    }

    bool indexAtLeast(int index, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            index = node(index).prev;
            if (index == -1)
                return false;
        }
        return true;
    }

    void unlink(int index)
    {
        Node& n = node(index);
        if (n.prev != -1)
            node(n.prev).next = n.next;
        else
            m_head = n.next;
        if (n.next != -1)
            node(n.next).prev = n.prev;
        else
            m_tail = n.prev;
        n.removed = true;
    }

    // Replaces the nodes start..last by the value of node result.
    void replaceRange(int start, int last, int result)
    {
        if (result != start)
        {
            node(start).token = node(result).token;
            node(start).slot = node(result).slot;
        }
        int index = node(start).next;
        const int stop = node(last).next;
        while (index != stop && index != -1)
        {
            const int next = node(index).next;
            unlink(index);
            index = next;
        }
    }

    void bareCall(Node& n)
    {
        QE_Function* function = m_predicate.getFunction(n.token.getValue());
        if (!function)
            m_backend.fail(invalidFunctionMessage(n.token.getValue()));
        if (function->getParmCount() != -1 && function->getParmCount() != 0)
            m_backend.fail(qeArgumentCountMessage(function->getName(), function->getParmCount(), 0));
        std::vector<Node*> none;
        m_backend.call(*function, none, n);
    }

    int callRange(int first, int last)
    {
        Node& name = node(first);
        std::vector<std::vector<int> > segments;
        if (first != last)
        {
            const int open = name.next;
            if (!isParen(node(open).token, wxT("(")) || !isParen(node(last).token, wxT(")")))
                m_backend.fail(kInvalidParameters);
            std::vector<int> segment;
            for (int i = node(open).next; i != last; i = node(i).next)
            {
                const QE_Token& token = node(i).token;
                if (token.getType() == QE_Token::type_operator && token.getValue() == wxT(","))
                {
                    segments.push_back(segment);
                    segment.clear();
                }
                else
                    segment.push_back(i);
            }
            segments.push_back(segment);
        }

        std::vector<Node*> args;
        for (const std::vector<int>& segment : segments)
        {
            if (segment.empty())
                continue;
            if (segment.size() == 1)
                args.push_back(&node(segment.front()));
            else
                args.push_back(&node(chain(segment.front(), segment.back())));
        }

        QE_Function* function = m_predicate.getFunction(name.token.getValue());
        if (!function)
            m_backend.fail(invalidFunctionMessage(name.token.getValue()));
        if (function->getParmCount() != -1 && function->getParmCount() != int(args.size()))
            m_backend.fail(qeArgumentCountMessage(function->getName(), function->getParmCount(), int(args.size())));
        for (Node* arg : args)
            if (arg->token.getType() == QE_Token::type_function)
                bareCall(*arg);
        for (Node* arg : args)
            m_backend.useAsValue(*arg);
        m_backend.call(*function, args, name);
        return first;
    }

    // value, operator, value, ..., value: the operators by rank, highest
    // first, the leftmost of equal ranks first.
    int chain(int first, int last)
    {
        std::vector<int> members;
        if (first != -1)
            for (int i = first;; i = node(i).next)
            {
                members.push_back(i);
                if (i == last)
                    break;
            }
        if (members.size() % 2 == 0)
            m_backend.fail(kInvalidOperation);

        struct Pending
        {
            int rank;
            int position;
        };
        std::vector<Pending> operators;
        bool anyKnown = false;
        for (size_t p = 1; p < members.size(); p += 2)
        {
            Node& op = node(members[p]);
            if (op.token.getType() != QE_Token::type_operator)
                m_backend.failInvalidOperator(op);
            const int rank = m_predicate.operatorRank(op.token.getValue());
            anyKnown = anyKnown || rank >= 0;
            operators.push_back({rank, int(p)});
        }
        if (!anyKnown)
            m_backend.fail(kInvalidOperation);
        std::stable_sort(operators.begin(), operators.end(),
                         [](const Pending& a, const Pending& b) { return a.rank > b.rank; });

        size_t remaining = members.size();
        for (const Pending& pending : operators)
        {
            if (pending.rank < 0)
                break;
            Node& op = node(members[size_t(pending.position)]);
            const int leftIndex = op.prev;
            const int rightIndex = op.next;
            Node& left = node(leftIndex);
            Node& right = node(rightIndex);
            if (left.token.getType() == QE_Token::type_function)
                bareCall(left);
            if (right.token.getType() == QE_Token::type_function)
                bareCall(right);
            m_backend.useAsValue(left);
            m_backend.useAsValue(right);
            m_backend.applyOperator(pending.rank, left, right, left);
            unlink(members[size_t(pending.position)]);
            unlink(rightIndex);
            remaining -= 2;
            if (remaining == 1)
                return leftIndex;
        }
        m_backend.fail(kInvalidOperation);
        return -1;
    }

    QE_Predicate& m_predicate;
    Backend& m_backend;
    std::vector<Node> m_nodes;
    int m_head = -1;
    int m_tail = -1;
};

// Calls everything at once.
class Interpreter : public Backend
{
public:
    explicit Interpreter(QE_Predicate& predicate) : m_predicate(predicate) {}

    void callFirst(QE_Function& function, Node& node, int) override
    {
        node.token = function.execute(Array<QE_Token>());
    }

    void call(QE_Function& function, std::vector<Node*>& args, Node& out) override
    {
        Array<QE_Token> values;
        if (!args.empty())
        {
            values = Array<QE_Token>(int(args.size()));
            for (size_t i = 0; i < args.size(); ++i)
                values.access(int(i)) = args[i]->token;
        }
        QE_Token result = function.execute(values);
        out.token = result;
    }

    void applyOperator(int rank, Node& left, Node& right, Node& out) override
    {
        if (!left.token.isCompatibleWith(right.token.getType()))
            throw Exception(kIncompatible);
        Array<QE_Token> values(2);
        values.access(0) = left.token;
        values.access(1) = right.token;
        QE_Token result = m_predicate.getOperator(rank)->execute(values);
        out.token = result;
    }

    void fail(const wxString& message) override { throw Exception(message); }

    void failInvalidOperator(Node& node) override { throw Exception(invalidOperatorMessage(node.token.getValue())); }

    void useAsValue(Node&) override {}

private:
    QE_Predicate& m_predicate;
};

QE_Token resultOf(Reducer& reducer, int index)
{
    return index == -1 ? QE_Token() : reducer.node(index).token;
}

struct Frame;

} // namespace

// ---------------------------------------------------------------------------
// Plans
// ---------------------------------------------------------------------------

struct QE_Predicate::Program
{
    enum step_e
    {
        step_call,
        step_choose,
        step_operator,
        step_fail,
        step_fail_operator
    };

    // What an operator's operand is, known once it is planned: a constant
    // already read as a number, or any other slot.
    enum operand_e
    {
        operand_any,
        operand_constant,
        operand_kinds
    };
    // An operator's code is its rank and the kinds of its two operands;
    // the other steps' codes follow.
    static constexpr int code_operators = int(qe_rank_count) * operand_kinds * operand_kinds;
    static constexpr int operatorCode(int rank, operand_e left, operand_e right)
    {
        return (rank * operand_kinds + int(left)) * operand_kinds + int(right);
    }
    static constexpr int stepCode(step_e kind) { return code_operators + int(kind); }
    // The code of an operator of no known rank: it is called on tokens.
    static constexpr int code_tokens = code_operators + int(step_fail_operator) + 1;

    struct First
    {
        QE_Function* function;
        QE_FunctionVariable* variable; // the same function when it is a variable
        int tokenIndex;
        int slot;
    };

    struct Step
    {
        step_e kind;
        // What the step does, chosen by its kind, and an operator's rank
        // and operands, once it is planned (operatorCode, stepCode or
        // code_tokens).
        int code = -1;
        QE_Function* function = nullptr;
        int rank = -1;
        int slot = -1;
        // Operator: its operands; "if": its condition and branches; a
        // failing operator: the value that stood in its place.
        int left = -1;
        int right = -1;
        int third = -1;
        // The cells of those slots as byte offsets into a frame's cells
        // (made when planned), so that a step reaches a cell without scaling
        // its slot on every run.
        size_t slotCell = 0;
        size_t leftCell = 0;
        size_t rightCell = 0;
        size_t thirdCell = 0;
        // An operator's constant operands, read as numbers when planned.
        QE_ConstantOperand leftConstant;
        QE_ConstantOperand rightConstant;
        bool leftIsNumber = false;
        bool rightIsNumber = false;
        std::vector<int> args;  // call: the arguments
        Array<QE_Token> values; // reused argument list of a call
        wxString message;
    };

    // The planned list: the handle keeps its storage alive, so no other list
    // can take its place at the same address; with its size and change count
    // when planned it tells whether the list still reads as planned.
    Array<QE_Token> source;
    int plannedSize = 0;
    uint64_t plannedChanges = 0;
    int functionCount = 0;    // functions registered when planned
    bool interpretOnly = false;
    bool failsFirst = false; // an unknown name among the first calls
    std::vector<QE_Token> slots;         // constants, then step results
    std::vector<char> renewed;           // per slot: written afresh on every run
    std::vector<const QE_Token*> values; // where each slot's value is now
    // Per slot: a value an operator computed from numbers on this run and
    // not yet written into the slot's token (which is stale while it is).
    struct Cell
    {
        bool computed = false;
        QE_Computed value;
    };
    std::vector<Cell> cells;
    std::vector<First> first;
    // The values of the first calls that are variables: a variable keeps its
    // value at one address, so their slots point there from the start, and
    // a run only looks at the values. Whether any first call is not one.
    std::vector<const QE_Token*> variableValues;
    bool callsFunctionsFirst = false;
    std::vector<Step> steps;
    int result = -1;
    int running = 0;

    // Whether tokens, a list on the planned storage, is still the list as
    // planned and no function has been registered since.
    bool matches(const Array<QE_Token>& tokens, int functions) const
    {
        return functions == functionCount && tokens.getSize() == plannedSize &&
               tokens.getChangeCount() == plannedChanges;
    }
};

namespace
{

struct PlanEnd
{
};
struct PlanAbort
{
};

// Records the calls instead of making them.
class Planner : public Backend
{
public:
    Planner(QE_Predicate& predicate, QE_Predicate::Program& program) : m_predicate(predicate), m_program(program) {}

    int slotOf(Node& node)
    {
        if (node.slot < 0)
        {
            node.slot = int(m_program.slots.size());
            m_program.slots.push_back(node.token);
            m_program.renewed.push_back(0);
        }
        return node.slot;
    }

    void callFirst(QE_Function& function, Node& node, int tokenIndex) override
    {
        const int slot = newSlot();
        m_program.first.push_back({&function, dynamic_cast<QE_FunctionVariable*>(&function), tokenIndex, slot});
        planned(node, slot);
    }

    void call(QE_Function& function, std::vector<Node*>& args, Node& out) override
    {
        QE_Predicate::Program::Step step;
        step.kind = dynamic_cast<QE_OperatorIf*>(&function) && args.size() == 3 ? QE_Predicate::Program::step_choose
                                                                                 : QE_Predicate::Program::step_call;
        step.function = &function;
        for (Node* arg : args)
            step.args.push_back(slotOf(*arg));
        if (!args.empty())
            step.values = Array<QE_Token>(int(args.size()));
        if (step.kind == QE_Predicate::Program::step_choose)
        {
            step.left = step.args[0];
            step.right = step.args[1];
            step.third = step.args[2];
        }
        step.slot = newSlot();
        m_program.steps.push_back(step);
        planned(out, step.slot);
    }

    void applyOperator(int rank, Node& left, Node& right, Node& out) override
    {
        QE_Predicate::Program::Step step;
        step.kind = QE_Predicate::Program::step_operator;
        step.function = m_predicate.getOperator(rank);
        step.rank = rank;
        step.left = slotOf(left);
        step.right = slotOf(right);
        step.slot = newSlot();
        m_program.steps.push_back(step);
        planned(out, step.slot);
    }

    void fail(const wxString& message) override
    {
        QE_Predicate::Program::Step step;
        step.kind = QE_Predicate::Program::step_fail;
        step.message = message;
        m_program.steps.push_back(step);
        throw PlanEnd();
    }

    void failInvalidOperator(Node& node) override
    {
        if (node.token.getType() != kPlanned)
            fail(invalidOperatorMessage(node.token.getValue()));
        QE_Predicate::Program::Step step;
        step.kind = QE_Predicate::Program::step_fail_operator;
        step.left = node.slot;
        m_program.steps.push_back(step);
        throw PlanEnd();
    }

    void useAsValue(Node& node) override
    {
        // A literal operator, parenthesis or function name used as a value
        // may later act as one again: such lists are interpreted each time.
        if (node.token.isStructural())
            throw PlanAbort();
    }

private:
    int newSlot()
    {
        m_program.slots.push_back(QE_Token());
        m_program.renewed.push_back(1);
        return int(m_program.slots.size()) - 1;
    }

    void planned(Node& node, int slot)
    {
        node.token = QE_Token(wxString(), kPlanned);
        node.slot = slot;
    }

    QE_Predicate& m_predicate;
    QE_Predicate::Program& m_program;
};

// Points the slots of the first calls that are variables at their values.
void pointAtVariables(const std::vector<QE_Predicate::Program::First>& first, const QE_Token** values)
{
    for (const QE_Predicate::Program::First& call : first)
        if (call.variable)
            values[size_t(call.slot)] = &call.variable->getValue();
}

std::shared_ptr<QE_Predicate::Program> makeProgram(QE_Predicate& predicate, const Array<QE_Token>& tokens,
                                                  int functionCount)
{
    std::shared_ptr<QE_Predicate::Program> program = std::make_shared<QE_Predicate::Program>();
    program->source = tokens;
    program->plannedSize = tokens.getSize();
    program->plannedChanges = tokens.getChangeCount();
    program->functionCount = functionCount;

    Planner planner(predicate, *program);
    Reducer reducer(predicate, planner);
    reducer.load(tokens, 0, tokens.getSize() - 1);
    try
    {
        try
        {
            reducer.callZeroParameterFunctions();
        }
        catch (const PlanEnd&)
        {
            program->failsFirst = true;
            throw;
        }
        const int index = reducer.reduce();
        if (index == -1)
        {
            program->slots.push_back(QE_Token());
            program->renewed.push_back(0);
            program->result = int(program->slots.size()) - 1;
        }
        else
            program->result = planner.slotOf(reducer.node(index));
    }
    catch (const PlanEnd&)
    {
    }
    catch (const PlanAbort&)
    {
        program->interpretOnly = true;
        program->first.clear();
        program->steps.clear();
        program->slots.clear();
        program->renewed.clear();
    }
    // A constant (a slot no run writes) that reads as a number is read once
    // here, so that its steps take the reading as it stands.
    auto operandOf = [&](int slot, QE_ConstantOperand& constant, bool& isNumber) {
        const QE_Token& token = program->slots[size_t(slot)];
        double reading = 0;
        if (program->renewed[size_t(slot)] || !token.readsAsNumber(reading))
            return QE_Predicate::Program::operand_any;
        constant = QE_ConstantOperand::of(reading);
        isNumber = token.getType() == QE_Token::type_number;
        return QE_Predicate::Program::operand_constant;
    };
    auto cellOf = [](int slot) { return slot < 0 ? 0 : size_t(slot) * sizeof(QE_Predicate::Program::Cell); };
    for (QE_Predicate::Program::Step& step : program->steps)
    {
        step.slotCell = cellOf(step.slot);
        step.leftCell = cellOf(step.left);
        step.rightCell = cellOf(step.right);
        step.thirdCell = cellOf(step.third);
        if (step.kind != QE_Predicate::Program::step_operator)
            step.code = QE_Predicate::Program::stepCode(step.kind);
        else if (step.rank < 0 || step.rank >= qe_rank_count)
            step.code = QE_Predicate::Program::code_tokens;
        else
        {
            const QE_Predicate::Program::operand_e left = operandOf(step.left, step.leftConstant, step.leftIsNumber);
            const QE_Predicate::Program::operand_e right =
                operandOf(step.right, step.rightConstant, step.rightIsNumber);
            step.code = QE_Predicate::Program::operatorCode(step.rank, left, right);
        }
    }
    program->values.resize(program->slots.size());
    for (size_t i = 0; i < program->slots.size(); ++i)
        program->values[i] = &program->slots[i];
    pointAtVariables(program->first, program->values.data());
    for (const QE_Predicate::Program::First& call : program->first)
    {
        if (call.variable)
            program->variableValues.push_back(program->values[size_t(call.slot)]);
        else
            program->callsFunctionsFirst = true;
    }
    program->cells.resize(program->slots.size());
    return program;
}

// Evaluates by the rules directly, the first calls' values given.
QE_Token interpretAfterFirst(QE_Predicate& predicate, const Array<QE_Token>& tokens,
                             const std::vector<QE_Predicate::Program::First>& first,
                             const QE_Token* const* values)
{
    Interpreter interpreter(predicate);
    Reducer reducer(predicate, interpreter);
    reducer.load(tokens, 0, tokens.getSize() - 1);
    for (const QE_Predicate::Program::First& call : first)
        reducer.node(call.tokenIndex).token = *values[size_t(call.slot)];
    return resultOf(reducer, reducer.reduce());
}

// The value slots of one run: a slot's value is reached through a pointer,
// so that a variable's value and the branch that "if" chooses are used where
// they are, without a copy; every other step writes into the slot's own
// token, reusing its text storage from row to row. An operator over two
// numbers writes no token at all: its result stays a computed value in the
// slot's cell until a step that needs a token reads it.
struct Frame
{
    QE_Token* slots;
    const QE_Token** values;
    QE_Predicate::Program::Cell* cells;
    size_t count;

    // The slot's value as a token (writing a computed value into it first).
    const QE_Token& token(int slot)
    {
        QE_Predicate::Program::Cell& cell = cells[slot];
        if (cell.computed)
        {
            cell.computed = false;
            QE_Token& own = slots[slot];
            own.setComputed(cell.value);
            values[slot] = &own;
        }
        return *values[slot];
    }

    // A cell by its byte offset (a step's slotCell, leftCell and so on).
    [[gnu::always_inline]] QE_Predicate::Program::Cell& cellAt(size_t offset) const
    {
        return *reinterpret_cast<QE_Predicate::Program::Cell*>(reinterpret_cast<char*>(cells) + offset);
    }

    // Whether the slot's value (its cell at cellOffset) is of kind integer
    // or number and reads as a number (what readsAsNumber tells of its
    // token), with the reading.
    [[gnu::always_inline]] bool reading(int slot, size_t cellOffset, double& value, bool& isNumber) const
    {
        const QE_Predicate::Program::Cell& cell = cellAt(cellOffset);
        if (cell.computed)
        {
            if (!cell.value.readsAsNumber())
                return false;
            value = cell.value.reading();
            isNumber = cell.value.type == QE_Token::type_number;
            return true;
        }
        const QE_Token& token = *values[slot];
        isNumber = token.getType() == QE_Token::type_number;
        return token.readsAsNumber(value);
    }
};

// The steps. Each step's code (set once it is planned) picks its routine,
// and for an operator over numbers the arithmetic of its rank, in one switch.

// An operator over operands that are not both numbers read as numbers: the
// compatibility test, then the operator called on their tokens.
[[gnu::noinline]] void runOperatorOnTokens(Frame& frame, const QE_Predicate::Program::Step& step)
{
    const QE_Token& left = frame.token(step.left);
    const QE_Token& right = frame.token(step.right);
    if (!left.isCompatibleWith(right.getType()))
        throw Exception(kIncompatible);
    QE_Token& own = frame.slots[step.slot];
    qeApplyOperator(step.rank, *step.function, left, right, own);
    frame.values[step.slot] = &own;
    frame.cells[step.slot].computed = false;
}

// An operand as the arithmetic takes it: a constant's readings were made
// when planned; any other operand is read now, false when it does not read
// as a number.
template <int Kind> struct Operand
{
    QE_NumberOperand value;
    bool isNumber = false;

    [[gnu::always_inline]] bool read(const Frame& frame, int slot, size_t cellOffset, const QE_ConstantOperand&, bool)
    {
        return frame.reading(slot, cellOffset, value.reading, isNumber);
    }
    const QE_NumberOperand& operand() const { return value; }
};

template <> struct Operand<QE_Predicate::Program::operand_constant>
{
    const QE_ConstantOperand* value = nullptr;
    bool isNumber = false;

    [[gnu::always_inline]] bool read(const Frame&, int, size_t, const QE_ConstantOperand& constant,
                                     bool constantIsNumber)
    {
        value = &constant;
        isNumber = constantIsNumber;
        return true;
    }
    const QE_ConstantOperand& operand() const { return *value; }
};

template <int Rank, int Left, int Right>
[[gnu::always_inline]] inline void runOperator(Frame& frame, const QE_Predicate::Program::Step& step)
{
    // Two numbers pass every argument test and only their readings matter
    // (as in qeApplyOperator).
    Operand<Left> left;
    Operand<Right> right;
    if (!left.read(frame, step.left, step.leftCell, step.leftConstant, step.leftIsNumber) ||
        !right.read(frame, step.right, step.rightCell, step.rightConstant, step.rightIsNumber))
    {
        runOperatorOnTokens(frame, step);
        return;
    }
    QE_Predicate::Program::Cell& cell = frame.cellAt(step.slotCell);
    qeApplyToNumbers(Rank, left.isNumber || right.isNumber ? qe_pair_number : qe_pair_integer, left.operand(),
                     right.operand(), cell.value);
    cell.computed = true;
}

// A cell copied field by field (qeFieldOf), as the step that wrote the
// source wrote it: the chosen branch was mostly written just before. A cell
// that is not computed keeps its value in its token.
void copyCell(QE_Predicate::Program::Cell& to, const QE_Predicate::Program::Cell& from)
{
    to.computed = from.computed;
    if (!from.computed)
        return;
    const QE_Computed& source = from.value;
    QE_Computed& target = to.value;
    target.type = source.type;
    switch (source.type)
    {
    case QE_Token::type_integer:
        target.integer = source.integer;
        break;
    case QE_Token::type_bool:
        target.truth = source.truth;
        break;
    default:
        target.exact = qeFieldOf(source.exact);
        target.negative = qeFieldOf(source.negative);
        target.micros = qeFieldOf(source.micros);
        target.digits = qeFieldOf(source.digits);
        target.value = qeFieldOf(source.value);
        break;
    }
}

void runChoose(Frame& frame, const QE_Predicate::Program::Step& step)
{
    const QE_Predicate::Program::Cell& condition = frame.cellAt(step.leftCell);
    int chosen;
    // A computed condition is a number that reads as one or a truth value,
    // both compatible with bool: its truth is what the token's getValueBool
    // would give.
    if (condition.computed && condition.value.type == QE_Token::type_bool)
        chosen = condition.value.truth ? 1 : 2;
    else if (condition.computed && condition.value.readsAsNumber())
        chosen = qeNumberIsTrue(condition.value.reading()) ? 1 : 2;
    else
        chosen = static_cast<QE_OperatorIf*>(step.function)->choose(frame.token(step.left));
    const bool first = chosen == 1;
    copyCell(frame.cellAt(step.slotCell), frame.cellAt(first ? step.rightCell : step.thirdCell));
    frame.values[step.slot] = frame.values[first ? step.right : step.third];
}

void runCall(Frame& frame, const QE_Predicate::Program::Step& step)
{
    QE_Token* arguments = step.args.empty() ? nullptr : const_cast<Array<QE_Token>&>(step.values).accessData();
    for (size_t i = 0; i < step.args.size(); ++i)
        arguments[i] = frame.token(step.args[i]);
    QE_Token& own = frame.slots[step.slot];
    own = step.function->execute(step.values);
    frame.values[step.slot] = &own;
    frame.cells[step.slot].computed = false;
}

[[noreturn]] void runFail(Frame&, const QE_Predicate::Program::Step& step)
{
    throw Exception(step.message);
}

[[noreturn]] void runFailOperator(Frame& frame, const QE_Predicate::Program::Step& step)
{
    throw Exception(invalidOperatorMessage(frame.token(step.left).getValue()));
}

// Runs the steps over the slots of a frame and writes the result into out
// (a token of the caller's, so that the result is not copied on its way).
void runSteps(QE_Predicate& predicate, QE_Predicate::Program& program, const Array<QE_Token>& tokens, Frame& frame,
              QE_Token& out)
{
    QE_Token* const slots = frame.slots;
    const QE_Token** const values = frame.values;
    // The first calls, noting whether any gave a value that may act as
    // structure (which the rules must then read). Variables have their
    // values in place; the other functions are called in order.
    bool structural = false;
    for (const QE_Token* value : program.variableValues)
        structural |= value->isStructural();
    if (program.callsFunctionsFirst)
        for (const QE_Predicate::Program::First& call : program.first)
        {
            if (call.variable)
                continue;
            slots[call.slot] = call.function->execute(Array<QE_Token>());
            values[call.slot] = &slots[call.slot];
            structural |= slots[call.slot].isStructural();
        }
    if (program.failsFirst)
        throw Exception(program.steps.back().message);
    if (structural)
    {
        out = interpretAfterFirst(predicate, tokens, program.first, values);
        return;
    }

    for (const QE_Predicate::Program::Step& step : program.steps)
    {
        switch (step.code)
        {
#define VL_OPERATOR_CASE(rank, left, right)                                                                          \
    case QE_Predicate::Program::operatorCode(rank, QE_Predicate::Program::left, QE_Predicate::Program::right):        \
        runOperator<rank, QE_Predicate::Program::left, QE_Predicate::Program::right>(frame, step);                     \
        break;
#define VL_OPERATOR_CASES(rank)                                                                                      \
    VL_OPERATOR_CASE(rank, operand_any, operand_any)                                                                 \
    VL_OPERATOR_CASE(rank, operand_any, operand_constant)                                                            \
    VL_OPERATOR_CASE(rank, operand_constant, operand_any)                                                            \
    VL_OPERATOR_CASE(rank, operand_constant, operand_constant)
            VL_OPERATOR_CASES(qe_rank_and)
            VL_OPERATOR_CASES(qe_rank_or)
            VL_OPERATOR_CASES(qe_rank_equal)
            VL_OPERATOR_CASES(qe_rank_not_equal)
            VL_OPERATOR_CASES(qe_rank_greater)
            VL_OPERATOR_CASES(qe_rank_greater_equal)
            VL_OPERATOR_CASES(qe_rank_less)
            VL_OPERATOR_CASES(qe_rank_less_equal)
            VL_OPERATOR_CASES(qe_rank_add)
            VL_OPERATOR_CASES(qe_rank_sub)
            VL_OPERATOR_CASES(qe_rank_mult)
            VL_OPERATOR_CASES(qe_rank_div)
            VL_OPERATOR_CASES(qe_rank_mod)
#undef VL_OPERATOR_CASES
#undef VL_OPERATOR_CASE
        case QE_Predicate::Program::stepCode(QE_Predicate::Program::step_choose):
            runChoose(frame, step);
            break;
        case QE_Predicate::Program::stepCode(QE_Predicate::Program::step_call):
            runCall(frame, step);
            break;
        case QE_Predicate::Program::stepCode(QE_Predicate::Program::step_fail):
            runFail(frame, step);
        case QE_Predicate::Program::stepCode(QE_Predicate::Program::step_fail_operator):
            runFailOperator(frame, step);
        case QE_Predicate::Program::code_tokens:
            runOperatorOnTokens(frame, step);
            break;
        default:
            // Every step's code is set when it is planned (makeProgram).
            __builtin_unreachable();
        }
    }
    const QE_Predicate::Program::Cell& resultCell = frame.cells[program.result];
    if (resultCell.computed)
    {
        out.setComputed(resultCell.value);
        return;
    }
    // A result that a step wrote into a slot of this run is handed over
    // rather than copied (its text, if any, moves with it): the step writes
    // the slot afresh on the next run. Constants and variables are copied.
    const QE_Token* result = values[program.result];
    const uintptr_t offset = uintptr_t(result) - uintptr_t(slots);
    if (offset < frame.count * sizeof(QE_Token))
    {
        const size_t index = offset / sizeof(QE_Token);
        if (program.renewed[index])
        {
            out = std::move(slots[index]);
            return;
        }
    }
    out = *result;
}

// Counts a run of a program while it lasts.
struct Running
{
    int& count;
    explicit Running(int& c) : count(c) { ++count; }
    ~Running() { --count; }
};

// A nested evaluation of the same list (a function evaluating through this
// predicate) works on slots of its own.
[[gnu::noinline]] void runNested(QE_Predicate& predicate, QE_Predicate::Program& program,
                                 const Array<QE_Token>& tokens, QE_Token& out)
{
    std::vector<QE_Token> slots = program.slots;
    std::vector<const QE_Token*> values(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        values[i] = &slots[i];
    pointAtVariables(program.first, values.data());
    std::vector<QE_Predicate::Program::Cell> cells(slots.size());
    Running running(program.running);
    Frame frame{slots.data(), values.data(), cells.data(), slots.size()};
    runSteps(predicate, program, tokens, frame, out);
}

// Inline in evaluate, where a row's run is one call fewer.
[[gnu::always_inline]] inline void runProgram(QE_Predicate& predicate, QE_Predicate::Program& program,
                                              const Array<QE_Token>& tokens, QE_Token& out)
{
    if (program.running > 0)
    {
        runNested(predicate, program, tokens, out);
        return;
    }
    Running running(program.running);
    Frame frame{program.slots.data(), program.values.data(), program.cells.data(), program.slots.size()};
    runSteps(predicate, program, tokens, frame, out);
}

} // namespace

void QE_Predicate::evaluate(const Array<QE_Token>& tokens, QE_Token& result)
{
    // Every path writes result only once the evaluation has succeeded.
    if (tokens.getSize() == 0)
    {
        result.setValue(wxString(), QE_Token::type_string);
        return;
    }
    // Rows evaluate the same few lists over and over: the last plan used is
    // tried first, with nothing else on the way.
    Program* const last = m_lastProgram;
    if (m_lastKey == tokens.accessData() && last && !last->interpretOnly &&
        last->matches(tokens, m_functions.getSize()))
        runProgram(*this, *last, tokens, result);
    else
        evaluateFound(tokens, result);
}

void QE_Predicate::evaluateFound(const Array<QE_Token>& tokens, QE_Token& result)
{
    const QE_Token* key = tokens.accessData();
    Program* program = nullptr;
    std::shared_ptr<Program> uncached;
    if (m_lastKey == key && m_lastProgram && m_lastProgram->matches(tokens, m_functions.getSize()))
        program = m_lastProgram;
    auto found = program ? m_programs.end() : m_programs.find(key);
    if (!program && found != m_programs.end() && found->second->matches(tokens, m_functions.getSize()))
        program = found->second.get();
    if (!program)
    {
        std::shared_ptr<Program> made = makeProgram(*this, tokens, m_functions.getSize());
        program = made.get();
        if (found != m_programs.end())
        {
            // The list changed, or functions were added since it was planned.
            if (found->second->running > 0)
                uncached = std::move(made);
            else
                found->second = std::move(made);
        }
        else
        {
            // Plans of lists evaluated once and dropped would pile up: past a
            // bound the idle ones are forgotten.
            if (m_programs.size() >= 1024)
            {
                for (auto it = m_programs.begin(); it != m_programs.end();)
                    it = it->second->running > 0 ? std::next(it) : m_programs.erase(it);
                m_lastProgram = nullptr;
            }
            m_programs[key] = std::move(made);
        }
    }

    if (!uncached)
    {
        m_lastKey = key;
        m_lastProgram = program;
    }
    if (program->interpretOnly)
    {
        Interpreter interpreter(*this);
        Reducer reducer(*this, interpreter);
        reducer.load(tokens, 0, tokens.getSize() - 1);
        reducer.callZeroParameterFunctions();
        result = resultOf(reducer, reducer.reduce());
        return;
    }
    runProgram(*this, *program, tokens, result);
}

QE_Token QE_Predicate::evaluateSection(Array<QE_Token> tokens, int first, int last, bool call)
{
    Interpreter interpreter(*this);
    Reducer reducer(*this, interpreter);
    reducer.load(tokens, first, last);
    return resultOf(reducer, reducer.section(reducer.head(), reducer.tail(), call));
}
