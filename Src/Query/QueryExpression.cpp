// QE_Function, QE_FunctionVariable, and QE_Predicate's function table and
// parser.

#include "Query/QueryExpression.h"
#include "Query/QueryExpressionFunctions.h"
#include "Query/Query.h"

#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/StringTokenizer.h"

#include <exception>
#include <vector>

// ---------------------------------------------------------------------------
// QE_Function
// ---------------------------------------------------------------------------

QE_Function::QE_Function(const wxString& name, int parmCount, const wxString& syntax, const wxString& description)
    : m_name(name), m_parmCount(parmCount), m_syntax(syntax), m_description(description)
{
}

QE_Function::~QE_Function() {}

QE_Token QE_Function::execute(Array<QE_Token>)
{
    // Every function overrides this; reaching it is a programming error.
    wxPureVirtualCall("QueryExpression.h", 162);
    return QE_Token();
}

// Returning normally means the token fits. A mismatch leaves as an Exception that names the
// function and quotes the value, so a caller needs no result to test.
void QE_Function::validateParm(QE_Token& token, QE_Token::type_e type)
{
    if (!token.isCompatibleWith(type))
        throw Exception(wxT("Expression: Invalid parameter passed to ") + m_name + wxT(": '") + token.getValue() +
                        wxT("'"));
}

// A variable is registered like a function that takes no parameters, with empty syntax and
// description.
QE_FunctionVariable::QE_FunctionVariable(const wxString& name) : QE_Function(name, 0, wxString(), wxString()) {}

QE_Token QE_FunctionVariable::execute(Array<QE_Token>)
{
    // The arguments are ignored; the result is whatever m_value holds at the time of the call.
    return m_value;
}

// ---------------------------------------------------------------------------
// QE_Predicate: registration
// ---------------------------------------------------------------------------

QE_Predicate::QE_Predicate(Query* owner) : m_functionMap(100), m_owner(owner)
{
    // The built-ins go through addFunction, so when two share a name the one listed first is kept.
    // Each raw pointer is wrapped at once, and the wrapper owns it from then on.
    const std::vector<QE_Function*> functions = qeCreateBuiltinFunctions(owner);
    for (QE_Function* function : functions)
        addFunction(SmartPointer<QE_Function>(function));
    // Operators are appended in the order the factory returns them, and that position is the rank
    // operatorRank reports. Reordering the factory's list therefore changes every rank behind the
    // move.
    for (QE_Function* op : qeCreateOperators())
        m_operators.append(SmartPointer<QE_Function>(op));
}

QE_Predicate::~QE_Predicate() {}

// Null pointers and names already present are ignored silently, so a later registration cannot
// replace an earlier one.
void QE_Predicate::addFunction(SmartPointer<QE_Function> function)
{
    if (function.isNull())
        return;
    const wxString& name = function->getName();
    if (m_functionMap.find(name) != m_functionMap.end())
        return;
    // The index is taken before the append, when the size equals the slot the function is about to
    // get: with 3 functions stored, the new one is recorded as 3 and lands at index 3. Stored
    // indexes stay right only while m_functions grows at its end and nothing is removed.
    m_functionMap[name] = m_functions.getSize();
    m_functions.append(function);
}

bool QE_Predicate::hasFunction(wxString name)
{
    return m_functionMap.find(name) != m_functionMap.end();
}

// The pointer stays owned by m_functions, so it must not be deleted by the caller or kept longer
// than this predicate. An unknown name gives null.
QE_Function* QE_Predicate::getFunction(const wxString& name)
{
    FunctionMap::const_iterator found = m_functionMap.find(name);
    if (found == m_functionMap.end())
        return nullptr;
    return m_functions.access(found->second).get();
}

Array<wxString> QE_Predicate::getFunctions()
{
    Array<wxString> names;
    // Walking the array instead of the map gives the names in registration order.
    for (int i = 0; i < m_functions.getSize(); ++i)
        names.append(m_functions.access(i)->getName());
    return names;
}

// Case is ignored, so "AND" and "and" have the same rank. The -1 for an unknown word can be passed
// straight to getOperator, which answers null for it.
int QE_Predicate::operatorRank(const wxString& text) const
{
    for (int i = 0; i < m_operators.getSize(); ++i)
        if (m_operators.access(i)->getName().IsSameAs(text, false))
            return i;
    return -1;
}

QE_Function* QE_Predicate::getOperator(int rank) const
{
    if (rank < 0 || rank >= m_operators.getSize())
        return nullptr;
    return m_operators.access(rank).get();
}

// ---------------------------------------------------------------------------
// QE_Predicate: parsing
// ---------------------------------------------------------------------------

namespace
{

// Operators and parentheses are delimiters themselves, so the split has to return delimiters or
// they would be lost. The slash is not in the list: it becomes a piece of its own only when set
// off by one that is, as in "6 / 2".
const wxString kDelimiters = wxT(" (),+=-*!<>");
const long kSplitFlags = StringTokenizer::RETURN_DELIMITERS + StringTokenizer::STRIP + StringTokenizer::DROP_EMPTY;

bool isBlank(const wxString& piece)
{
    // An empty piece counts as blank, since the loop finds nothing against it.
    for (wxString::const_iterator it = piece.begin(); it != piece.end(); ++it)
        if (!wxIsspace(*it))
            return false;
    return true;
}

bool isOperatorWord(const wxString& piece)
{
    // The two-character comparisons match only because parsePredicate joins their halves before it
    // asks. The comma counts as an operator too.
    static const wchar_t* const words[] = {L"=", L"!=", L"<", L"<=", L">", L">=", L"+", L"-",
                                           L"*", L"/", L"mult", L"mod", L"or", L"and", L","};
    for (const wchar_t* word : words)
        if (piece.IsSameAs(word, false))
            return true;
    return false;
}

// Accepts one optional sign followed by at least one digit: "12" and "-5" pass, while "1.5", "-"
// and an empty piece do not. The length is not limited, so a pass does not promise that the value
// fits an integer type.
bool isIntegerLiteral(const wxString& piece)
{
    size_t i = 0;
    if (!piece.empty() && (piece[0] == wxT('+') || piece[0] == wxT('-')))
        i = 1;
    if (i >= piece.length())
        return false;
    for (; i < piece.length(); ++i)
        if (piece[i] < wxT('0') || piece[i] > wxT('9'))
            return false;
    return true;
}

wxString exceptionText(const std::exception& error)
{
    if (const Exception* own = dynamic_cast<const Exception*>(&error))
        return wxString::FromUTF8(own->what());
    return wxString::FromUTF8(error.what());
}

} // namespace

// Produces a flat token list in reading order; precedence is not applied here. For example, "3 >=
// -5" becomes the integer 3, the operator ">=" and the integer -5. With rethrow false, a standard
// exception is logged and turned into a small expression that shows the message, so the caller
// still gets tokens.
Array<QE_Token> QE_Predicate::parsePredicate(wxString text, bool rethrow)
{
    try
    {
        StringTokenizer tokenizer;
        // A quoted string has to arrive as one piece with its quotes on, because the token loop
        // below recognises it by its first and last character.
        tokenizer.addContainer(wxT("\""), wxT("\""), StringTokenizer::LITERAL);
        tokenizer.addContainer(wxT("'"), wxT("'"), StringTokenizer::LITERAL);
        tokenizer.addContainer(wxT("["), wxT("]"), StringTokenizer::NESTED);
        tokenizer.addContainer(wxT("("), wxT(")"), StringTokenizer::NESTED);

        // Split, then split every piece again until each parenthesis group is
        // open. A piece that splits into several is replaced by them, and the
        // walk goes on with the second of them (the first is kept as it is).
        std::vector<wxString> pieces;
        {
            Array<wxString> first = tokenizer.tokenize(text, kDelimiters, kSplitFlags);
            std::vector<wxString> pending; // in reverse order: back() is next
            for (int i = first.getSize() - 1; i >= 0; --i)
                pending.push_back(first.access(i));
            while (!pending.empty())
            {
                wxString piece = pending.back();
                pending.pop_back();
                Array<wxString> split = tokenizer.tokenize(piece, kDelimiters, kSplitFlags);
                if (split.getSize() > 1)
                {
                    // Pushed backwards so that the pieces come off in reading order: a split into
                    // a, b, c stores a at once, then b is popped before c.
                    for (int i = split.getSize() - 1; i >= 1; --i)
                        pending.push_back(split.access(i));
                    pieces.push_back(split.access(0));
                }
                else
                    pieces.push_back(piece);
            }
        }

        // A minus directly before a number becomes part of it.
        {
            std::vector<wxString> joined;
            joined.reserve(pieces.size());
            for (size_t i = 0; i < pieces.size(); ++i)
            {
                double ignored = 0;
                // This must run before the blanks are dropped, since a blank piece between the
                // minus and the number is what keeps them apart.
                if (pieces[i] == wxT("-") && i + 1 < pieces.size() && qeReadNumber(pieces[i + 1], ignored))
                {
                    // The sign is written into the following piece and the minus itself is
                    // skipped; the next turn stores the number. In "--5" the first minus is
                    // followed by another minus, so it stays, and the result is "-" and "-5".
                    pieces[i + 1] = wxT("-") + pieces[i + 1];
                    continue;
                }
                joined.push_back(pieces[i]);
            }
            pieces.swap(joined);
        }

        // Drop the blanks, then join "!", "<", ">" with a following "=".
        std::vector<wxString> words;
        words.reserve(pieces.size());
        for (const wxString& piece : pieces)
            if (!piece.empty() && !isBlank(piece))
                words.push_back(piece);
        std::vector<wxString> joined;
        joined.reserve(words.size());
        for (size_t i = 0; i < words.size(); ++i)
        {
            // With the blanks already gone, "> =" is joined just like ">=".
            if ((words[i] == wxT("!") || words[i] == wxT("<") || words[i] == wxT(">")) && i + 1 < words.size() &&
                words[i + 1] == wxT("="))
            {
                joined.push_back(words[i] + wxT("="));
                ++i;
                continue;
            }
            joined.push_back(words[i]);
        }

        Array<QE_Token> tokens;
        int depth = 0;
        // The order of the tests decides what a word means: an operator word wins over a function
        // of the same name, and a function name wins over a number or a true/false literal. Quoted
        // text still carries its quotes here, so "and" in quotes is a string and not the operator.
        for (const wxString& piece : joined)
        {
            double ignored = 0;
            if (isOperatorWord(piece))
                tokens.append(QE_Token(piece, QE_Token::type_operator));
            else if (piece == wxT("("))
            {
                tokens.append(QE_Token(piece, QE_Token::type_paren));
                ++depth;
            }
            else if (piece == wxT(")"))
            {
                tokens.append(QE_Token(piece, QE_Token::type_paren));
                --depth;
            }
            else if (hasFunction(piece))
                tokens.append(QE_Token(piece, QE_Token::type_function));
            else if (qeReadNumber(piece, ignored))
                tokens.append(QE_Token(piece, isIntegerLiteral(piece) ? QE_Token::type_integer : QE_Token::type_number));
            else if (piece == wxT("true") || piece == wxT("false"))
                tokens.append(QE_Token(piece, QE_Token::type_bool));
            else if (piece.length() >= 2 && ((piece[0] == wxT('"') && piece.Last() == wxT('"')) ||
                                             (piece[0] == wxT('\'') && piece.Last() == wxT('\''))))
                tokens.append(QE_Token(piece.Mid(1, piece.length() - 2), QE_Token::type_string));
            else
                throw Exception(wxT("Unknown token encountered: ") + piece);
        }
        if (depth != 0)
            throw Exception(wxT("Mismatched parenthesis in expression"));
        return tokens;
    }
    catch (const std::exception& error)
    {
        // The bare throw passes on the original exception object, so the caller can still catch it
        // by its own type.
        if (rethrow)
            throw;
        const wxString message = exceptionText(error);
        logMessage(wxT("QueryExpression (Error)"), wxT("Query: ") +
                                                       (m_owner ? m_owner->getName() : wxString(wxT("(null)"))) +
                                                       wxT(" Error during parsing: ") + message);
        // The four tokens form a complete call of format with one string argument. The message
        // goes in as a finished token and is not parsed again, so quotes or parentheses inside it
        // cannot break the expression.
        Array<QE_Token> shown;
        shown.append(QE_Token(wxT("format"), QE_Token::type_function));
        shown.append(QE_Token(wxT("("), QE_Token::type_paren));
        shown.append(QE_Token(wxT("{CLR:990000}") + message, QE_Token::type_string));
        shown.append(QE_Token(wxT(")"), QE_Token::type_paren));
        return shown;
    }
}
