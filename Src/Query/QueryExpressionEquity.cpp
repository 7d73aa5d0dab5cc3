// All-in equity, all-in expected winnings and ICM equity of a stored hand.

#include "Query/QueryExpressionEquity.h"

#include "Query/Query.h"
#include "Query/QueryExpressionFunctions.h"
#include "HandModel/EquityCalculator.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "HandModel/HandModelServices.h"

namespace
{

// Values a player's share of a stored hand for four query functions: all-in equity, expected
// all-in winnings, and ICM equity as an amount or a percentage. The all-in pair share one argument
// test and one site check and leave the arithmetic to EquityCalculator. The ICM pair share one
// execute, which looks up the tournament, its payouts and the hand's text through the query's
// connection, replays the hand to get the stacks, and then recurses over finishing places. Data
// that can't be found gives a code or the amount passed in, whereas an argument of the wrong kind
// throws from validateParm.
const wxChar* const kAllinSyntax = wxT("equity_allin( id_hand, id_site, player_name_real, allin, showdown, amt_won )");

// The first player of the hand with that name, -1 when none.
int firstPlayerNamed(const HandHistoryDatabase::hand_info& hand, const wxString& name)
{
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (hand.players.access(i).name == name)
            return i;
    return -1;
}

// The registered site of that id; null when there is none.
HandSiteService* siteOf(int siteId)
{
    HandSiteService* sites = HandModelServices::sites().get();
    // What comes back is the service for all sites, not an object for this one, so callers still
    // pass siteId with each call they make on it.
    return sites && sites->hasSite(siteId) ? sites : nullptr;
}

// The site lets the player's all-in be valued (true when he is not in the
// hand: there is nothing to ask then).
bool siteAllowsAllin(HandSiteService& sites, int siteId, const HandHistoryDatabase::hand_info& hand,
                     const wxString& name)
{
    const int player = firstPlayerNamed(hand, name);
    // The site is asked by the player's index in hand.players, so the name has to be resolved
    // first; -1 must not reach validAllinExp.
    return player < 0 || sites.validAllinExp(siteId, player, hand);
}

// The argument tests of both all-in functions: allin and showdown are
// truth values; without a showdown nothing else is tested and the result is
// false; otherwise the ids must be integers and the amount a number.
bool showdownArguments(QE_Function& function, Array<QE_Token>& args)
{
    // The count is checked before any access by index below.
    qeRequireArguments(function, args, 6);
    function.validateParm(args.access(3), QE_Token::type_bool);
    function.validateParm(args.access(4), QE_Token::type_bool);
    // Past this return the ids and the amount have not been tested, so a caller that gets false
    // can't assume their kinds.
    if (!args.access(4).getValueBool())
        return false;
    function.validateParm(args.access(0), QE_Token::type_integer);
    function.validateParm(args.access(1), QE_Token::type_integer);
    function.validateParm(args.access(5), QE_Token::type_number);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// All-in equity
// ---------------------------------------------------------------------------

QE_FunctionEquityAllin::QE_FunctionEquityAllin(Query* query)
    : QE_Function(wxT("equity_allin"), 6, kAllinSyntax, wxT("Returns the equity of all-in hands.")), m_query(query)
{
}

// Returns the equity only after the argument test, the calculator, the site and the side pots have
// all let it through. Each refusal is a negative number token, so a result below zero is a code
// and not an equity.
QE_Token QE_FunctionEquityAllin::execute(Array<QE_Token> args)
{
    if (!showdownArguments(*this, args))
        return QE_Token(-3.0);
    const int siteId = args.access(1).getValueNumberInt();
    const wxString& player = args.access(2).getValue();
    EquityCalculator calculator(m_query, args.access(0).getValueNumberInt(), siteId, player,
                                args.access(5).getValueNumberDouble());
    const double equity = calculator.getEquityForHero(true, 0xffff, 0, 3);
    // The calculator's own codes (hand not re-read, hero not contesting, no
    // all-in) are the result as they are.
    if (equity < 0)
        return QE_Token(equity);
    HandSiteService* site = siteOf(siteId);
    if (!site)
        return QE_Token(EquityCalculator::noHandHistory);
    if (!siteAllowsAllin(*site, siteId, calculator.accessHandInfo(), player))
        return QE_Token(-4.0);
    // The pots themselves are not used; only whether they can be worked out decides between the
    // equity and -5.
    Array<SidePot> pots;
    if (!calculator.calcSidePots(pots))
        return QE_Token(-5.0);
    return QE_Token(equity);
}

QE_FunctionEquityAllinExpectedAmt::QE_FunctionEquityAllinExpectedAmt(Query* query)
    : QE_Function(wxT("equity_allin_amt"), 6, kAllinSyntax, wxT("Returns the expected $ of all-in hands.")),
      m_query(query)
{
}

// Falls back to the amt_won argument itself, with its own kind and text, whenever the hand had no
// showdown or the site does not let the all-in be valued. Unlike equity_allin it returns no codes
// of its own.
QE_Token QE_FunctionEquityAllinExpectedAmt::execute(Array<QE_Token> args)
{
    if (!showdownArguments(*this, args))
        return args.access(5);
    const int siteId = args.access(1).getValueNumberInt();
    const wxString& player = args.access(2).getValue();
    EquityCalculator calculator(m_query, args.access(0).getValueNumberInt(), siteId, player,
                                args.access(5).getValueNumberDouble());
    // Computed before the site is asked, but returned only if the site is registered and allows
    // it.
    const double expected = calculator.getExpectedAmtWonForHero();
    HandSiteService* site = siteOf(siteId);
    if (!site || !siteAllowsAllin(*site, siteId, calculator.accessHandInfo(), player))
        return args.access(5);
    return QE_Token(expected);
}

// ---------------------------------------------------------------------------
// ICM
// ---------------------------------------------------------------------------

QE_FunctionEquityICM::QE_FunctionEquityICM(Query* query, bool percent)
    : QE_Function(percent ? wxT("equity_ICMpct") : wxT("equity_ICM"), 3,
                  percent ? wxT("equity_ICMpct( id_hand, id_site, player_name )")
                          : wxT("equity_ICM( id_hand, id_site, player_name )"),
                  percent ? wxT("Returns the ICM equity % for SNG tourneys.")
                          : wxT("equity_ICM( id_hand, id_site, player_name )")),
      m_percent(percent), m_query(query)
{
}

QE_FunctionEquityICMPct::QE_FunctionEquityICMPct(Query* query) : QE_FunctionEquityICM(query, true) {}

// The hero takes this place with probability stack / total. Otherwise each other player j takes it
// with probability s / total, and the hero plays for the next place among the rest. With stacks
// 50, 30, 20, payouts 70, 30 and hero 0: 35 + 0.3 * (50/70 * 30) + 0.2 * (50/80 * 30), about
// 45.18. The payouts must not be empty and total must not be zero.
double QE_FunctionEquityICM::calculateEQ(int hero, int place, double total, Array<double> payouts,
                                         Array<double> stacks)
{
    double result = stacks.access(hero) / total * payouts.access(place);
    // The last paid place ends the recursion, so its depth is the number of payouts.
    if (place + 1 >= payouts.getSize())
        return result;
    for (int j = 0; j < stacks.getSize(); ++j)
    {
        const double s = stacks.access(j);
        // A stack of zero is either a busted player or one already placed by an outer call;
        // neither can take this place.
        if (j == hero || s <= 0)
            continue;
        // Array handles alias the same elements, so the inner call sees this zero. The stack must
        // be put back afterwards, or the next j and the outer calls would work with a player
        // missing.
        stacks.access(j) = 0;
        result += calculateEQ(hero, place + 1, total - s, payouts, stacks) * s / total;
        stacks.access(j) = s;
    }
    return result;
}

// Gathers the inputs in stages and stops at the first one missing, returning that stage's code as
// an integer token; a computed equity is a number token.
QE_Token QE_FunctionEquityICM::execute(Array<QE_Token> args)
{
    qeRequireArguments(*this, args, 3);
    validateParm(args.access(0), QE_Token::type_integer);
    validateParm(args.access(1), QE_Token::type_integer);
    const int handId = args.access(0).getValueNumberInt();
    const int siteId = args.access(1).getValueNumberInt();
    const wxString& player = args.access(2).getValue();

    HandSiteService* site = siteOf(siteId);
    if (!site)
        return QE_Token::fromInteger(code_no_site);
    // A function built for validation has no query, and a query that has
    // not run no connection: no tournament can be found then.
    SmartPointer<Connection> connection;
    if (m_query)
        connection = m_query->getConnection();
    if (connection.isNull())
        return QE_Token::fromInteger(code_no_tourney);
    // The game word becomes part of every table name below. The match is case-sensitive, and any
    // query name without "Holdem" reads the omaha tables.
    const wxString game = m_query->getName().Contains(wxT("Holdem")) ? wxT("holdem") : wxT("omaha");

    wxString error;
    SmartPointer<ResultSet> rows = connection->execute(
        wxString::Format(wxT("SELECT id_tourney FROM tourney_%s_hand_summary WHERE id_hand=%d AND id_site=%d;"), game,
                         handId, siteId),
        error);
    // next() both tests for a row and moves onto it, so it has to come before the first getInt.
    if (rows.isNull() || !rows->next())
        return QE_Token::fromInteger(code_no_tourney);
    const int tourney = rows->getInt(0);

    rows = connection->execute(
        wxString::Format(wxT("SELECT amt_buyin, cnt_players FROM tourney_%s_summary WHERE id_tourney=%d AND id_site=%d;"),
                         game, tourney, siteId),
        error);
    if (rows.isNull() || !rows->next())
        return QE_Token::fromInteger(code_no_summary);
    const double buyin = rows->getDouble(0);
    const int entrants = rows->getInt(1);
    // Refusing zero entrants also keeps the percentage's divisor, entrants * buyin, from being
    // zero.
    if (entrants == 0 || entrants > 10)
        return QE_Token::fromInteger(code_bad_entrants);

    rows = connection->execute(
        wxString::Format(
            wxT("SELECT amt_won FROM tourney_%s_results WHERE id_tourney=%d AND id_site=%d ORDER BY amt_won DESC;"),
            game, tourney, siteId),
        error);
    if (rows.isNull() || rows->getRowCount() == 0)
        return QE_Token::fromInteger(code_no_payouts);
    Array<double> payouts;
    while (rows->next())
    {
        // Rows come largest first, so the first unpaid one ends the list and payouts index 0 is
        // first place. Winnings of 50, 30, 20, 0, 0 give three payouts.
        const double won = rows->getDouble(0);
        if (won <= 0.001)
            break;
        payouts.append(won);
    }

    SmartPointer<HandHistory> parser = site->getHandHistory(siteId);
    if (parser.isNull())
        return QE_Token::fromInteger(code_no_parser);
    rows = connection->execute(
        wxString::Format(wxT("SELECT history FROM tourney_%s_hand_histories WHERE id_hand=%d;"), game, handId), error);
    if (rows.isNull() || !rows->next())
        return QE_Token::fromInteger(code_no_history);
    const wxString history = rows->getString(0);
    bool flag = true;
    if (!parser->supportsHistory(wxString(), history, flag))
        return QE_Token::fromInteger(code_history_refused);
    HandHistoryDatabase model;
    // The replay has to run before the players are read below. The hand reference points into
    // model, which must therefore outlive it.
    eqReplayHand(*parser, history, model);

    const HandHistoryDatabase::hand_info& hand = model.accessHandInfo();
    Array<double> stacks;
    int hero = -1;
    double total = 0;
    for (int i = 0; i < hand.players.getSize(); ++i)
    {
        const HandHistoryDatabase::player_info& p = hand.players.access(i);
        // One stack is appended for each player, busted ones included, so hero indexes stacks and
        // hand.players alike.
        stacks.append(p.chips);
        total += p.chips;
        // Of several players of that name, the last.
        if (p.name == player)
            hero = i;
    }
    if (hero < 0)
        return QE_Token::fromInteger(code_no_player);
    // Result rows may exist with none of them paid. calculateEQ reads the first payout without
    // checking, so an empty list must stop here.
    if (payouts.getSize() == 0)
        return QE_Token::fromInteger(code_no_payouts);

    double equity = 0;
    if (stacks.access(hero) < 0.001)
    {
        // A busted player finishes last of those at the table; a place
        // beyond the payouts is worth nothing.
        const int place = stacks.getSize();
        // With payouts 50, 30, 20, a busted player at a table of three gets 20; at a table of four
        // he gets 0.
        equity = place <= payouts.getSize() ? payouts.access(place - 1) : 0;
    }
    else
        equity = calculateEQ(hero, 0, double(int64_t(total)), payouts, stacks);

    if (m_percent)
    {
        // Only the percentage needs a buy-in, so the plain amount still works for a tournament
        // without one.
        if (buyin <= 0.001)
            return QE_Token::fromInteger(code_no_buyin);
        // The share is of all buy-ins together: an equity of 45 with 9 entrants at 10 each gives
        // 45 / 90 * 100 = 50.
        equity = equity / (entrants * buyin) * 100;
    }
    return QE_Token(equity);
}

// ---------------------------------------------------------------------------

std::vector<QE_Function*> qeCreateEquityAllinFunctions(Query* owner)
{
    // Both are bare pointers to new objects that nothing here deletes. Each keeps the owner
    // pointer without owning it, so the query must outlive their use.
    return {new QE_FunctionEquityAllin(owner), new QE_FunctionEquityAllinExpectedAmt(owner)};
}

std::vector<QE_Function*> qeCreateEquityICMFunctions(Query* owner)
{
    // The two differ only in the percent flag, which sets the name, the help texts and the last
    // step of execute. A null owner is allowed: execute then returns code_no_tourney once the site
    // is found.
    return {new QE_FunctionEquityICM(owner, false), new QE_FunctionEquityICMPct(owner)};
}
