#pragma once

// The query expression language: values (QE_Token), functions and operators
// (QE_Function and its built-ins), and the expression context that parses
// and evaluates expressions (QE_Predicate).
//
// Every in-memory value of a query row (variable columns, displays, graphs,
// summaries, colours, HUD values) is computed by this language. Values are
// always text plus a kind; numbers and truth values are read from the text
// whenever an operation needs one. A number that an operation computes keeps
// what its text is written from and writes its text only when someone asks
// for the text; an evaluation plan passes the numbers of a chain of
// arithmetic from step to step without tokens.

#include <wx/string.h>
#include <wx/hashmap.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Foundation/Array.h"

class Query;
struct QE_Computed;

// One field of a value read on its own: the compiler may not merge it with
// its neighbours into one wider read. Values that were just written field by
// field are copied this way, since a wider read of them would wait for those
// stores to reach the cache instead of taking their values on the way
// (store forwarding).
template <class T> inline T qeFieldOf(const T& field)
{
    return *static_cast<const volatile T*>(&field);
}

// ---------------------------------------------------------------------------
// QE_Token: the one value type of the language.
// ---------------------------------------------------------------------------
class QE_Token
{
public:
    // The numbers are part of the interface (callers pass them).
    enum type_e : int32_t
    {
        type_string = 0,
        type_integer = 1,
        type_number = 2,
        type_bool = 3,
        type_operator = 4,
        type_paren = 5,
        type_function = 6
    };

    // Empty text of kind string.
    QE_Token() : m_type(type_string), m_pending(), m_textState(text_ready), m_numState(0), m_number(0) {}
    QE_Token(const wxString& text, type_e type);
    QE_Token(const QE_Token& other);
    QE_Token(QE_Token&& other) noexcept;
    QE_Token& operator=(const QE_Token& other)
    {
        if (this != &other)
        {
            m_type = other.m_type;
            copyFrom(other);
        }
        return *this;
    }
    QE_Token& operator=(QE_Token&& other) noexcept;
    // A number token whose text is the value written with "%f".
    explicit QE_Token(double value);

    static QE_Token fromInteger(int value);
    static QE_Token fromBool(bool value);

    const wxString& getValue() const
    {
        if (m_textState.load(std::memory_order_acquire) != text_ready)
            writePendingText();
        return m_value;
    }
    type_e getType() const { return m_type; }

    void setValue(const wxString& text, type_e type);
    void setType(type_e type) { m_type = type; }

    // Writes a result into this token in place (reusing the text's storage).
    void setDouble(double value);
    void setInteger(int value);
    void setBool(bool value);
    // Writes a computed value in place, as the setter it records would.
    void setComputed(const QE_Computed& value);

    double getValueNumberDouble() const;
    int getValueNumberInt() const;
    bool getValueBool() const;

    // Whether this token may stand on the left of a binary operator whose
    // right operand has the given kind.
    bool isCompatibleWith(type_e type) const;

    // Whether the text reads as a number (the conversions' "number-readable").
    bool isNumberReadable() const;

    // For a token of kind integer or number whose text reads as a number:
    // true, with the reading (what getValueNumberDouble gives). False for
    // every other token.
    [[gnu::always_inline]] bool readsAsNumber(double& reading) const
    {
        if (m_type != type_integer && m_type != type_number)
            return false;
        int8_t state = m_numState.load(std::memory_order_acquire);
        if (state == 0)
        {
            readNumber();
            state = m_numState.load(std::memory_order_acquire);
        }
        if (state != 1)
            return false;
        reading = m_number.load(std::memory_order_relaxed);
        return true;
    }

    // Kinds that take part in the structure of an expression rather than
    // being values: operator words, parentheses, function names.
    bool isStructural() const
    {
        return m_type == type_operator || m_type == type_paren || m_type == type_function;
    }

private:
    // Reads the text once and keeps the result; the cache follows the text.
    void readNumber() const;

    // The text of a computed number is written on first use (from m_pending),
    // by whichever reader comes first; the others wait for it.
    enum text_e : int8_t
    {
        text_ready = 0,
        text_pending = 1,
        text_writing = 2
    };
    void writePendingText() const;
    // Records a number's text as pending "%f" digits (the caller sets the
    // reading's cache).
    void setPendingMicros(uint64_t micros, bool negative);

    // A pending text is copied as what it is written from, so that passing
    // a computed number on copies no text. The source may be read by other
    // threads (it is const to them), never changed: a reader that writes its
    // pending text meanwhile reads m_pending too and leaves it as it is.
    void copyFrom(const QE_Token& other)
    {
        if (other.m_textState.load(std::memory_order_acquire) == text_pending)
        {
            // Field by field: the setter wrote them so, mostly just before.
            m_pending.micros = qeFieldOf(other.m_pending.micros);
            m_pending.integer = qeFieldOf(other.m_pending.integer);
            m_pending.isInteger = qeFieldOf(other.m_pending.isInteger);
            m_pending.negative = qeFieldOf(other.m_pending.negative);
            m_textState.store(text_pending, std::memory_order_release);
        }
        else
            copyText(other);
        setCache(other.m_numState.load(std::memory_order_acquire), other.m_number.load(std::memory_order_relaxed));
    }
    // copyFrom's text: waits for a text being written, then copies it.
    void copyText(const QE_Token& other);

    mutable wxString m_value;
    type_e m_type;
    // What a pending text is written from: an integer, or the fixed-point
    // digits of a double (|value| x 10^6 rounded, and its sign).
    struct Pending
    {
        uint64_t micros;
        int32_t integer;
        bool isInteger;
        bool negative;
    } m_pending;
    mutable std::atomic<int8_t> m_textState;
    // The reading of the text, kept once made. Readers on several threads
    // may fill it at once (the conversions are const and thread-safe), so it
    // is atomic: m_number is stored before m_numState publishes it.
    // m_numState 0: text not read yet; 1: number-readable, m_number holds the
    // reading (already moved 1e-10 away from zero); 2: not number-readable.
    mutable std::atomic<int8_t> m_numState;
    mutable std::atomic<double> m_number;

    void setCache(int8_t state, double number) const
    {
        m_number.store(number, std::memory_order_relaxed);
        m_numState.store(state, std::memory_order_release);
    }
};

// Token lists count their changes in place: an evaluation plan is reused
// while its list's count is the one it was planned at, so a list changed in
// place is planned again without its tokens being compared on every row.
template <>
struct ArrayCountsChanges<QE_Token>
{
    static constexpr bool value = true;
};

// Whether two texts are the same characters.
inline bool qeSameText(const wxString& a, const wxString& b)
{
    const size_t length = a.length();
    if (length != b.length())
        return false;
    const wxChar* x = a.wx_str();
    const wxChar* y = b.wx_str();
    for (size_t i = 0; i < length; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// Reads a text as a number the way every token does: the whole text must be
// a number (commas removed if needed); the value is moved 1e-10 away from
// zero. Returns false, leaving value unchanged, when the text does not read.
bool qeReadNumber(const wxString& text, double& value);

// A reading as an integer: truncated toward zero; values beyond the 32-bit
// range saturate and "nan" reads as 0 rather than leaving the result
// undefined.
[[gnu::always_inline]] inline int qeTruncateToInt(double value)
{
#if defined(__SSE2__)
    // The common case in one conversion: the 64-bit truncation (the
    // "indefinite" INT64_MIN for nan and for magnitudes past 2^63) lies
    // strictly inside the 32-bit range exactly when the value does, and is
    // then the result.
    const long long wide = _mm_cvttsd_si64(_mm_set_sd(value));
    if (wide > std::numeric_limits<int>::min() && wide < std::numeric_limits<int>::max())
        return int(wide);
#endif
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(value);
}

// The truth of a number: magnitudes of 0.01 and more are true
// (trunc(value * 100) != 0).
[[gnu::always_inline]] inline bool qeNumberIsTrue(double value)
{
    return std::trunc(value * 100.0) != 0;
}

// Writes a double with the C format "%f" (six decimals).
wxString qeFormatDouble(double value);

// Turns a five-character low-hand code into a list of ranks ("12345" gives
// "A,2,3,4,5"); any other length gives "".
wxString prvFormatLoHand(const wxString& code);

// ---------------------------------------------------------------------------
// QE_Function: base of every function and operator.
// ---------------------------------------------------------------------------
class QE_Function
{
public:
    QE_Function(const wxString& name, int parmCount, const wxString& syntax, const wxString& description);
    virtual ~QE_Function();

    // The function itself; args holds the evaluated arguments in order.
    virtual QE_Token execute(Array<QE_Token> args);

    // Throws "Expression: Invalid parameter passed to <name>: '<text>'" when
    // the token is not compatible with the kind.
    void validateParm(QE_Token& token, QE_Token::type_e type);

    const wxString& getName() const { return m_name; }
    int getParmCount() const { return m_parmCount; }
    const wxString& getSyntax() const { return m_syntax; }
    const wxString& getDescription() const { return m_description; }

protected:
    wxString m_name;
    int m_parmCount;
    wxString m_syntax;
    wxString m_description;
};

// A query column or variable: returns the value its owner last set.
class QE_FunctionVariable : public QE_Function
{
public:
    explicit QE_FunctionVariable(const wxString& name);

    QE_Token execute(Array<QE_Token> args) override;

    void setValue(const QE_Token& value) { m_value = value; }
    void setValue(const wxString& text, QE_Token::type_e type) { m_value.setValue(text, type); }
    const QE_Token& getValue() const { return m_value; }

private:
    QE_Token m_value;
};

WX_DECLARE_STRING_HASH_MAP(int, FunctionMap);

// ---------------------------------------------------------------------------
// QE_Predicate: one expression context with its own function table.
// ---------------------------------------------------------------------------
class QE_Predicate
{
public:
    explicit QE_Predicate(Query* owner = nullptr);
    ~QE_Predicate();
    QE_Predicate(const QE_Predicate&) = delete;
    QE_Predicate& operator=(const QE_Predicate&) = delete;

    // Cuts an expression into tokens. With rethrow false a parse error is
    // logged and the tokens of an expression showing the message are returned.
    Array<QE_Token> parsePredicate(wxString text, bool rethrow);

    // Evaluates a parsed token list; the list is not changed. (The list is
    // read through a reference: an Array handle is an alias of the same
    // elements either way, and the plan keeps a handle of its own.) A list
    // changed in place since its last evaluation is planned again; a caller
    // must not keep a writable token or data pointer of a list across an
    // evaluation and write through it afterwards.
    QE_Token evaluate(const Array<QE_Token>& tokens)
    {
        QE_Token result;
        evaluate(tokens, result);
        return result;
    }
    // The same, written into result: a token the caller keeps from row to
    // row, whose text storage is reused, so a row's result allocates no
    // text. Afterwards result reads exactly as the returned token would; on
    // an error it is left as it was. Result must not be a token that the
    // evaluation reads (a variable's value, a token of the list), nor one
    // another thread reads meanwhile.
    void evaluate(const Array<QE_Token>& tokens, QE_Token& result);
    // Evaluates tokens first..last as a function call or an operator chain.
    QE_Token evaluateSection(Array<QE_Token> tokens, int first, int last, bool call);

    // Registers a function unless one of that name exists.
    void addFunction(SmartPointer<QE_Function> function);
    bool hasFunction(wxString name);
    // The number of functions registered (names are never unregistered).
    int getFunctionCount() const { return m_functions.getSize(); }
    QE_Function* getFunction(const wxString& name);
    // The names of the callable functions in registration order.
    Array<wxString> getFunctions();

    Query* getOwner() const { return m_owner; }

    // The operator's rank (its position in the operator list), found by name
    // without regard to case; -1 when there is none.
    int operatorRank(const wxString& text) const;
    QE_Function* getOperator(int rank) const;

    struct Program;

private:
    // evaluate past its check of the last plan used: finds or makes the
    // list's plan and runs it (or the rules) into result.
    void evaluateFound(const Array<QE_Token>& tokens, QE_Token& result);

    Array<SmartPointer<QE_Function> > m_operators;
    Array<SmartPointer<QE_Function> > m_functions;
    FunctionMap m_functionMap;
    Query* m_owner;

    // Evaluation plans of the lists this predicate has evaluated, keyed by
    // the lists' storage (each plan keeps its list alive).
    std::unordered_map<const QE_Token*, std::shared_ptr<Program> > m_programs;
    const QE_Token* m_lastKey = nullptr;
    Program* m_lastProgram = nullptr;
};
