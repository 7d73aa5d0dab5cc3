// The lookup functions of the query expression language: limit, blind, site,
// card and hand texts of ids, buddies, and per-player minutes and sessions.

#include "Query/QueryExpressionFunctions.h"

#include "Database/LookupManager.h"
#include "Query/Query.h"
#include "Foundation/Options.h"
#include "Foundation/Players.h"
#include "Query/QueryServices.h"

#include <cmath>

namespace
{

// The {CLR:...} prefix is part of the returned text, so the colour travels inside the string
// token. It is shared by 'finalhand' and 'finalgroup' for id 0 and by lookup_handrank when the
// showed argument is false.
const wxChar* const kNotShown = wxT("{CLR:999999}(did not show hand)");

// A function that keeps the query owning its predicate (may be null).
class QE_QueryFunction : public QE_Function
{
public:
    // The query pointer is only stored here, so a null query is accepted at construction and has
    // to be dealt with at evaluation time.
    QE_QueryFunction(Query* query, const wxString& name, int parmCount, const wxString& syntax,
                     const wxString& description)
        : QE_Function(name, parmCount, syntax, description), m_query(query)
    {
    }

protected:
    // The Omaha tables serve a query built for an Omaha report.
    bool omaha() const { return m_query && m_query->getName().Find(wxT("Omaha")) != wxNOT_FOUND; }

    // The table set is chosen anew at each call from the query's name: a name containing "Omaha",
    // in exactly that case, reads the Omaha limits. With a null query omaha() is false, so the
    // other table is read. The same id can mean a different limit in each set, so limit lookups
    // should go through these helpers.
    wxString limitDesc(int id) const
    {
        return omaha() ? LookupManager::inst()->getOmahaLimitDesc(id) : LookupManager::inst()->getLimitDesc(id);
    }
    double limitBig(int id) const
    {
        return omaha() ? LookupManager::inst()->getOmahaLimitBetBig(id, false)
                       : LookupManager::inst()->getLimitBetBig(id, false);
    }
    double limitSmall(int id) const
    {
        return omaha() ? LookupManager::inst()->getOmahaLimitBetSmall(id, false)
                       : LookupManager::inst()->getLimitBetSmall(id, false);
    }

    // Not owned: it is not deleted here, and it is dereferenced during execute(), so the query has
    // to stay alive as long as the function is evaluated. May be null, so test it before calling
    // through it, as omaha() does.
    Query* m_query;
};

// ---------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------

class QE_OperatorLookupLimitDesc : public QE_QueryFunction
{
public:
    explicit QE_OperatorLookupLimitDesc(Query* query)
        : QE_QueryFunction(query, wxT("lookup_limit_desc"), 1, wxT("lookup_limit_desc( id_limit )"),
                           wxT("Finds the description of the limit ID.  Returns a string."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        // The count is checked before the type because the next lines index into args; the other
        // execute() methods here open the same way.
        qeRequireArguments(*this, args, 1);
        validateParm(args.access(0), QE_Token::type_integer);
        return qeStringToken(limitDesc(args.access(0).getValueNumberInt()));
    }
};

// Returns the big bet as a number token, so the result can be used directly in arithmetic, unlike
// the text that lookup_limit_desc gives for the same id.
class QE_OperatorLookupLimitBB : public QE_QueryFunction
{
public:
    explicit QE_OperatorLookupLimitBB(Query* query)
        : QE_QueryFunction(query, wxT("lookup_limit_bb"), 1, wxT("lookup_limit_bb( id_limit )"),
                           wxT("Finds the value of the BB for the limit.  Returns a number."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 1);
        validateParm(args.access(0), QE_Token::type_integer);
        return QE_Token(limitBig(args.access(0).getValueNumberInt()));
    }
};

// Makes the Omaha choice itself, since the base class wraps the description and the two bet sizes
// but not the currency.
class QE_OperatorLookupLimitCurrency : public QE_QueryFunction
{
public:
    explicit QE_OperatorLookupLimitCurrency(Query* query)
        : QE_QueryFunction(query, wxT("lookup_limit_currency"), 1, wxT("lookup_limit_currency( id_limit )"),
                           wxT("Finds the currency for the limit.  Returns a currency string."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 1);
        validateParm(args.access(0), QE_Token::type_integer);
        const int id = args.access(0).getValueNumberInt();
        return qeStringToken(omaha() ? LookupManager::inst()->getOmahaLimitCurrency(id)
                                   : LookupManager::inst()->getLimitCurrency(id));
    }
};

// One function with several result types: 'bb', 'sb' and 'sortval' give numbers, 'desc' a string,
// 'nl' and 'pl' booleans. Which one comes back depends on the second argument, so an expression
// using it must know the info word.
class QE_OperatorLookupLimitInfo : public QE_QueryFunction
{
public:
    explicit QE_OperatorLookupLimitInfo(Query* query)
        : QE_QueryFunction(query, wxT("lookup_limit_info"), 2, wxT("lookup_limit_info( id_limit , info )"),
                           wxT("Finds information about the limit.  Returns variable types.  Valid info values: "
                               "'bb', 'sb', 'desc', 'nl', 'pl', 'sortval'"))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        validateParm(args.access(0), QE_Token::type_integer);
        validateParm(args.access(1), QE_Token::type_string);
        const int id = args.access(0).getValueNumberInt();
        const wxString& info = args.access(1).getValue();
        // Info words are compared without regard to case, so 'BB' and 'bb' are the same request.
        if (info.IsSameAs(wxT("bb"), false))
            return QE_Token(limitBig(id));
        if (info.IsSameAs(wxT("sb"), false))
            return QE_Token(limitSmall(id));
        if (info.IsSameAs(wxT("desc"), false))
            return qeStringToken(limitDesc(id));
        // No-limit and pot-limit are recognised from the description text, not from a separate
        // property of the limit. Changing how descriptions are worded therefore changes 'nl', 'pl'
        // and 'sortval' as well.
        if (info.IsSameAs(wxT("nl"), false))
            return QE_Token::fromBool(limitDesc(id).Contains(wxT("NL")));
        if (info.IsSameAs(wxT("pl"), false))
            return QE_Token::fromBool(limitDesc(id).Contains(wxT("PL")));
        if (info.IsSameAs(wxT("sortval"), false))
        {
            const wxString desc = limitDesc(id);
            // Limits with the same big bet are told apart by small deductions. For a big bet of 2
            // the start value is 10004; a description with NL gives 10003 and one with PL gives
            // 10002, so in ascending order pot-limit comes first, then no-limit, then the rest.
            double value = limitBig(id) + 10002;
            if (desc.Contains(wxT("NL")))
                value -= 1;
            if (desc.Contains(wxT("PL")))
                value -= 2;
            return QE_Token(value);
        }
        // An unknown info word is not an error: the id token is handed back unchanged.
        return args.access(0);
    }
};

// ---------------------------------------------------------------------------
// Ids
// ---------------------------------------------------------------------------

// The sort value of a limit or blind description: the big bet in hundreds,
// no-limit before pot-limit before fixed limit.
double gameSort(double big, const wxString& desc)
{
    // Scaling by 100 leaves room below each value for the deductions. A big bet of 2 gives 200 for
    // fixed limit, 190 for no-limit and 180 for pot-limit. The steps of 10 also leave space for
    // 'limitsort', which takes off up to 5 more for the table size.
    double value = big * 100;
    // The leading space makes NL or PL count only where a space comes before it, a stricter test
    // than the one in lookup_limit_info. At most one of the two deductions is applied, with NL
    // tested first.
    if (desc.Contains(wxT(" NL")))
        value -= 10;
    else if (desc.Contains(wxT(" PL")))
        value -= 20;
    return value;
}

// Produces display markup rather than a plain card name: an image reference when card images are
// switched on, otherwise the card's text with a colour prefix chosen by suit. Use cardRank() where
// a value for comparing is needed.
wxString cardText(int id)
{
    const wxString card = LookupManager::getCardValue(id);
    if (GeneralOptions::useCardImages())
    {
        // Card ids count from 1, while the image grid counts from 0. Id 0 becomes -1 and is shown
        // as a single space, so no cell with a negative offset is requested.
        const int i = id - 1;
        if (i < 0)
            return wxT(" ");
        // The image is a grid of 13 cards per row with cells 20 wide and 14 high. Id 15 gives i =
        // 14, column 1 and row 1, hence the offsets 20,14; id 52 gives i = 51, column 12 and row
        // 3, hence 240,42.
        return wxString::Format(wxT("{IMG:Icons/minicards.png|%d,%d,%d,%d}"), (i % 13) * 20, (i / 13) * 14, 20, 14);
    }
    // The last letter of the card text is the suit: clubs green, hearts red, diamonds blue. Text
    // with any other ending, spades included, is returned without a colour prefix.
    if (card.EndsWith(wxT("c")))
        return wxT("{CLR:007700}") + card;
    if (card.EndsWith(wxT("h")))
        return wxT("{CLR:AA0000}") + card;
    if (card.EndsWith(wxT("d")))
        return wxT("{CLR:0000AA}") + card;
    return card;
}

// Reads the rank from the first character of the card text. The result is an integer token for a
// recognised rank and an empty string token otherwise, so callers can meet two token types.
QE_Token cardRank(int id)
{
    const wxString card = LookupManager::getCardValue(id);
    if (card.empty())
        return qeStringToken(wxString());
    const wxChar c = card[0];
    if (c >= wxT('2') && c <= wxT('9'))
        return QE_Token::fromInteger(int(c - wxT('0')));
    static const wxChar faces[] = wxT("TJQKA");
    // The position in the list supplies the rank: T is 10 + 0 = 10, K is 10 + 3 = 13 and the ace
    // is 10 + 4 = 14, so aces rank high.
    for (int k = 0; k < 5; ++k)
        if (c == faces[k])
            return QE_Token::fromInteger(10 + k);
    return qeStringToken(wxString());
}

// A chain of tests on the lookup word, where the first match returns. The id is one argument with
// many meanings: a blind, limit, site, card, hand, month or icon id, depending on the word. Adding
// a lookup means adding a test before the final return.
class QE_FunctionLookupFromId : public QE_QueryFunction
{
public:
    explicit QE_FunctionLookupFromId(Query* query)
        : QE_QueryFunction(query, wxT("lookup_from_id"), 2, wxT("lookup_from_id( id , lookup )"),
                           wxT("Finds the value lookup for the given id.  Returns variable types.  Valid lookup "
                               "values: 'blindsbb', 'blindsdesc', 'blindssort', 'limitbb', 'limitdesc', "
                               "'limitsort', 'sitename', 'sitedisplayname', 'siteabbr', 'cardpair', 'card', "
                               "'card_rank', 'finalhand', 'finalhandlo', 'month', 'tourneytabletype', "
                               "'tourneytype', 'icondesc'"))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        // A reference into args, which is this call's own parameter; it stays valid to the end of
        // execute(), and the lambda below relies on that.
        const wxString& lookup = args.access(1).getValue();
        // Matches without regard to case. The tests written with == further down need the exact
        // lower-case word.
        auto is = [&lookup](const wxChar* word) { return lookup.IsSameAs(word, false); };
        LookupManager* lm = LookupManager::inst();
        // Read once for all lookups, before the word is known. 'finalhandlo' goes back to the
        // argument's text instead of using this number.
        const int id = args.access(0).getValueNumberInt();

        if (is(wxT("blindsbb")))
            return QE_Token(blindBig(id));
        if (is(wxT("blindsdesc")))
            return qeStringToken(blindDesc(id));
        if (is(wxT("blindssort")))
            return QE_Token(gameSort(blindBig(id), blindDesc(id)));
        if (is(wxT("limitbb")))
            return QE_Token(limitBig(id));
        if (is(wxT("limitdesc")))
            return qeStringToken(limitDesc(id));
        if (is(wxT("limitsort")))
        {
            const wxString desc = limitDesc(id);
            double value = gameSort(limitBig(id), desc);
            // Larger tables lose less: 9 max takes off 1 and 2 max takes off 5. A no-limit 6 max
            // description with a big bet of 2 gives 200 - 10 - 3 = 187. Descriptions naming none
            // of these sizes keep the plain gameSort() value. The deduction has to stay below 10,
            // or a table size could push a limit into the range of another betting structure with
            // the same big bet.
            static const wxChar* const tables[] = {wxT("9 max)"), wxT("8 max)"), wxT("6 max)"), wxT("5 max)"),
                                                   wxT("2 max)")};
            for (int k = 0; k < 5; ++k)
                if (desc.Contains(tables[k]))
                {
                    value -= k + 1;
                    // Stops at the first size found, so only one deduction is made.
                    break;
                }
            return QE_Token(value);
        }
        if (is(wxT("sitedisplayname")))
            return qeStringToken(lm->getSiteDisplayName(id));
        if (is(wxT("sitename")))
            return qeStringToken(lm->getSiteName(id));
        if (is(wxT("siteabbr")))
            return qeStringToken(lm->getSiteAbbr(id));
        if (is(wxT("cardpair")))
            return qeStringToken(LookupManager::getCardPairValue(id));
        if (is(wxT("cardquad")))
            return qeStringToken(LookupManager::getCardQuadValue(id));
        if (is(wxT("card")))
            return qeStringToken(cardText(id));
        if (is(wxT("card_rank")))
            return cardRank(id);
        // Id 0 stands for a hand that was not shown and is answered here, without asking for a
        // name.
        if (is(wxT("finalhand")))
            return qeStringToken(id == 0 ? wxString(kNotShown) : lm->getHandName(id));
        if (is(wxT("finalhandlo")))
        {
            validateParm(args.access(0), QE_Token::type_integer);
            const wxString& text = args.access(0).getValue();
            // The digits themselves are what gets formatted, so the argument's text is used. Five
            // characters are formatted as a low hand, "0" gives the grey note, and any other text
            // gives an empty string.
            if (text.length() == 5)
                return qeStringToken(prvFormatLoHand(text));
            if (text == wxT("0"))
                return qeStringToken(wxT("{CLR:999999}(no low hand shown)"));
            return qeStringToken(wxString());
        }
        if (is(wxT("finalgroup")))
            return qeStringToken(id == 0 ? wxString(kNotShown) : LookupManager::getHandGroupName(id));
        // The range is part of the test, which protects the array access below. Month 3 reads
        // months[2], "March"; month 13 fails the test, matches nothing later and comes back as the
        // number 13.
        if (is(wxT("month")) && id >= 1 && id <= 12)
        {
            static const wxChar* const months[] = {wxT("January"), wxT("February"), wxT("March"),
                                                   wxT("April"),   wxT("May"),      wxT("June"),
                                                   wxT("July"),    wxT("August"),   wxT("September"),
                                                   wxT("October"), wxT("November"), wxT("December")};
            return qeStringToken(months[id - 1]);
        }
        if (lookup == wxT("tourneytabletype"))
            return qeStringToken(lm->getTableTypeDesc(id));
        if (lookup == wxT("tourneytype"))
            return qeStringToken(lm->getTourneyTypeDesc(id));
        if (lookup == wxT("icondesc"))
        {
            // The connection is taken from the owning query, and stays null when there is no
            // query.
            SmartPointer<Connection> connection;
            if (m_query)
                connection = m_query->getConnection();
            // Without a connection the answer is the boolean true rather than a string, so the
            // result type differs from the normal case.
            if (connection.isNull())
                return QE_Token::fromBool(true);
            PlayerIconService* icons = QueryServices::playerIcons().get();
            // The service is asked for id + 1, so an argument of 0 requests icon 1. If no icon
            // service is present, the description is empty.
            return qeStringToken(icons ? icons->iconDescription(connection, id + 1) : wxString());
        }
        // Reached for an unknown lookup word or a month out of range: the id token is returned as
        // it came in.
        return args.access(0);
    }

private:
    // Blinds follow the same Omaha switch as limits. These two helpers sit here and not in the
    // base class because no other function in the group reads blinds.
    double blindBig(int id) const
    {
        return omaha() ? LookupManager::inst()->getOmahaBlindBetBig(id) : LookupManager::inst()->getBlindBetBig(id);
    }
    wxString blindDesc(int id) const
    {
        return omaha() ? LookupManager::inst()->getOmahaBlindDesc(id) : LookupManager::inst()->getBlindDesc(id);
    }
};

// Decides in a fixed order: a fold by street first, then a hand that was not shown, then the
// hand's name. A player who folded therefore gets the street even when the showed argument is
// false.
class QE_FunctionLookupHandRank : public QE_Function
{
public:
    QE_FunctionLookupHandRank()
        : QE_Function(wxT("lookup_handrank"), 3, wxT("lookup_handrank( id_final_hand , showed , folded )"),
                      wxT("Finds the name of the final hand, or if the player folded.  Returns a string."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 3);
        const wxString& folded = args.access(2).getValue();
        static const wxChar* const streets[][2] = {{wxT("P"), wxT("{CLR:999999}(folded preflop)")},
                                                   {wxT("F"), wxT("{CLR:999999}(folded flop)")},
                                                   {wxT("T"), wxT("{CLR:999999}(folded turn)")},
                                                   {wxT("R"), wxT("{CLR:999999}(folded river)")}};
        // The comparison is exact and covers the four letters only; any other value, such as an
        // empty one, counts as not folded and goes on to the showed test.
        for (const auto& street : streets)
            if (folded == street[0])
                return qeStringToken(street[1]);
        if (!args.access(1).getValueBool())
            return qeStringToken(kNotShown);
        const int id = args.access(0).getValueNumberInt();
        // Ids up to 10000 are looked up as hand names. From 10001 on, the number is itself the low
        // hand, so its text is formatted instead of being looked up.
        if (id < 10001)
        {
            const wxString name = LookupManager::inst()->getHandName(id);
            // A single space from getHandName() is treated as "no such hand" and replaced by a
            // visible note.
            return qeStringToken(name == wxT(" ") ? wxString(wxT("{CLR:999999}(no valid hand)")) : name);
        }
        return qeStringToken(prvFormatLoHand(args.access(0).getValue()));
    }
};

// Built without a query, since the answer comes from Players and does not depend on the report.
// The name is passed together with the site id, which keeps equal names on different sites
// distinguishable.
class QE_FunctionLookupIsBuddy : public QE_Function
{
public:
    QE_FunctionLookupIsBuddy()
        : QE_Function(wxT("lookup_isbuddy"), 2, wxT("lookup_isbuddy( player_name , id_site )"),
                      wxT("Determines if the player is a buddy.  Returns a boolean."))
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, 2);
        return QE_Token::fromBool(
            Players::inst()->isBuddy(args.access(0).getValue(), args.access(1).getValueNumberInt()));
    }
};

// ---------------------------------------------------------------------------
// Minutes and sessions
// ---------------------------------------------------------------------------

// The lookup's answer as an integer, "ERR" for its failure (-1).
QE_Token countOrError(double answer)
{
    // The fraction is dropped before the failure test: 59.9 becomes 59 and -0.5 becomes 0, while
    // anything from -1 down to just above -2 becomes -1 and is reported as "ERR". The result is
    // thus a string token on failure and an integer token otherwise.
    const int value = int(std::trunc(answer));
    if (value == -1)
        return qeStringToken(wxT("ERR"));
    return QE_Token::fromInteger(value);
}

// The time and session lookups differ only in what they ask LookupManager:
// ask receives the query and the arguments read as integers.
class QE_FunctionLookupPlayerTime : public QE_QueryFunction
{
public:
    // A plain function pointer, so the lambdas passed in cannot capture anything and must work
    // from their parameters. values points at an array local to execute() and must not be kept
    // after the call.
    typedef double (*Ask)(Query* query, const wxString& info, const int* values);

    // parmCount includes the info text when withInfo is set, so such a function has one integer
    // fewer than its parameter count.
    QE_FunctionLookupPlayerTime(Query* query, const wxString& name, int parmCount, bool withInfo,
                                const wxString& syntax, const wxString& description, Ask ask)
        : QE_QueryFunction(query, name, parmCount, syntax, description), m_withInfo(withInfo), m_ask(ask)
    {
    }
    QE_Token execute(Array<QE_Token> args) override
    {
        qeRequireArguments(*this, args, m_parmCount);
        const int first = m_withInfo ? 1 : 0;
        // Zero-filled, with room for five integers. A function with more integer arguments needs a
        // larger array, or the loop below writes past its end.
        int values[5] = {};
        // Integers are packed from index 0 whether or not an info text comes first. For arguments
        // (info, 7, 15, 3, 2020), first is 1 and values becomes {7, 15, 3, 2020, 0}, so v[0] is
        // the player id in both kinds of function.
        for (int i = first; i < m_parmCount; ++i)
            values[i - first] = args.access(i).getValueNumberInt();
        // Functions without an info argument pass an empty string, which their lambdas ignore.
        const wxString info = m_withInfo ? args.access(0).getValue() : wxString();
        return countOrError(m_ask(m_query, info, values));
    }

private:
    // True when argument 0 is the info text and the integers start at argument 1.
    bool m_withInfo;
    Ask m_ask;
};

// Like the classes after it, this one supplies only the name, the argument count and the
// LookupManager call; reading the arguments and converting the answer happen in the base class.
// Here v[0] is the player and v[1] the limit.
class QE_FunctionLookupRealMinutesLimit : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupRealMinutesLimit(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_realminutes_limit"), 2, false, wxT("lookup_realminutes_limit( id_player, id_limit )"),
              wxT("Finds the actual minutes played for the given player at the given limit.  Returns a number."),
              [](Query* q, const wxString& , const int* v) -> double { return LookupManager::inst()->getRealMinutesPlayedByLimit(q, v[0], v[1]); })
    {
    }
};

class QE_FunctionLookupRealMinutesPlayer : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupRealMinutesPlayer(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_realminutes_player"), 1, false, wxT("lookup_realiminutes_player( id_player )"),
              wxT("Finds the actual minutes played for the given player.  Returns a number."),
              [](Query* q, const wxString& , const int* v) -> double { return LookupManager::inst()->getRealMinutesPlayedByPlayer(q, v[0]); })
    {
    }
};

// The indexes follow the order written in the expression: v[0] player, v[1] month, v[2] year.
class QE_FunctionLookupRealMinutesMonth : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupRealMinutesMonth(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_realminutes_month"), 3, false, wxT("lookup_realminutes_month( id_player , month , year )"),
              wxT("Finds the actual minutes played for the given player in the given month/year.  Returns a number."),
              [](Query* q, const wxString& , const int* v) -> double { return LookupManager::inst()->getRealMinutesPlayedByMonth(q, v[0], v[1], v[2]); })
    {
    }
};

// The day comes before the month: v[0] player, v[1] day, v[2] month, v[3] year.
class QE_FunctionLookupRealMinutesDay : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupRealMinutesDay(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_realminutes_day"), 4, false, wxT("lookup_realminutes_day( id_player , day , month , year )"),
              wxT("Finds the actual minutes played for the given player in the given day/month/year.  Returns a number."),
              [](Query* q, const wxString& , const int* v) -> double { return LookupManager::inst()->getRealMinutesPlayedByDay(q, v[0], v[1], v[2], v[3]); })
    {
    }
};

// Three arguments are required: the info text, the player id and the limit id. Since the info text
// is split off, v[0] is still the player and v[1] the limit.
class QE_FunctionLookupSessionInfoLimit : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupSessionInfoLimit(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_sessioninfo_limit"), 3, true, wxT("lookup_sessioninfo_limit( id_player, id_limit )"),
              wxT("Finds the information for the given player at the given limit.  Returns a number."),
              [](Query* q, const wxString& info, const int* v) -> double { return LookupManager::inst()->getSessionInfoByLimit(info, q, v[0], v[1]); })
    {
    }
};

class QE_FunctionLookupSessionInfoPlayer : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupSessionInfoPlayer(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_sessioninfo_player"), 2, true, wxT("lookup_sessioninfo_player( info, id_player )"),
              wxT("Finds the information for the given player.  Returns a number."),
              [](Query* q, const wxString& info, const int* v) -> double { return LookupManager::inst()->getSessionInfoByPlayer(info, q, v[0]); })
    {
    }
};

class QE_FunctionLookupSessionInfoMonth : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupSessionInfoMonth(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_sessioninfo_month"), 4, true, wxT("lookup_sessioninfo_month( info, id_player , month , year )"),
              wxT("Finds the information for the given player in the given month/year.  Returns a number."),
              [](Query* q, const wxString& info, const int* v) -> double { return LookupManager::inst()->getSessionInfoByMonth(info, q, v[0], v[1], v[2]); })
    {
    }
};

// Has the most arguments of the group, five, of which four are integers; the fifth element of
// values stays 0.
class QE_FunctionLookupSessionInfoDay : public QE_FunctionLookupPlayerTime
{
public:
    explicit QE_FunctionLookupSessionInfoDay(Query* query)
        : QE_FunctionLookupPlayerTime(
              query, wxT("lookup_sessioninfo_day"), 5, true, wxT("lookup_sessioninfo_day( info, id_player , day , month , year )"),
              wxT("Finds the information for the given player in the given day/month/year.  Returns a number."),
              [](Query* q, const wxString& info, const int* v) -> double { return LookupManager::inst()->getSessionInfoByDay(info, q, v[0], v[1], v[2], v[3]); })
    {
    }
};

} // namespace

// A function class has to be listed here to become available, and its place in the list is its
// place in the registration order. The owner is handed on unchecked and may be null;
// lookup_handrank and lookup_isbuddy take none because they read nothing from a query.
std::vector<QE_Function*> qeCreateLookupFunctions(Query* owner)
{
    return {new QE_OperatorLookupLimitDesc(owner),
            new QE_OperatorLookupLimitBB(owner),
            new QE_OperatorLookupLimitCurrency(owner),
            new QE_OperatorLookupLimitInfo(owner),
            new QE_FunctionLookupFromId(owner),
            new QE_FunctionLookupHandRank,
            new QE_FunctionLookupIsBuddy,
            new QE_FunctionLookupRealMinutesLimit(owner),
            new QE_FunctionLookupRealMinutesPlayer(owner),
            new QE_FunctionLookupRealMinutesMonth(owner),
            new QE_FunctionLookupRealMinutesDay(owner),
            new QE_FunctionLookupSessionInfoLimit(owner),
            new QE_FunctionLookupSessionInfoPlayer(owner),
            new QE_FunctionLookupSessionInfoMonth(owner),
            new QE_FunctionLookupSessionInfoDay(owner)};
}
