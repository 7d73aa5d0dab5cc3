/*
 * Reads Enet hand text line by line and reports each hand to the import framework. nextLine ends a
 * hand at an empty line and otherwise passes the line to readSection, with m_section saying which
 * part of the hand is being read. The header lines build up the limit and tournament text until
 * the "Seats:" line resets the per-hand state and reports the hand. m_matchCounters outlives
 * single hands: the summary of a heads-up tournament hand marks a bust there, and a later "Seats:"
 * line uses it to number the next match.
 */
#include "Sites/Enet/EnetHandHistory.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"

#include <cmath>

EnetHandHistory::EnetHandHistory() : HandHistory("EnetHandHistory", "Enet Network", 2500) {}

bool EnetHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    if ((fileName.EndsWith(".phh") && EnetHandHistoryFeeder::quickParse(headText) == network_enet) ||
        headText.Contains("Enet Network Game #"))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> EnetHandHistory::headMarks(const wxString& fileName) const
{
    // A binary hand file is read by its records, which name nothing.
    if (fileName.EndsWith(".phh"))
        return {};
    return {"Enet Network Game #"};
}

void EnetHandHistory::reset()
{
    // Only the section goes back. The "Game #" and "Seats:" lines clear the fields of a hand, and
    // m_matchCounters is kept, so match numbers go on counting.
    m_section = Section::BetweenHands;
}

// Gives 0 for a missing, unreadable or out-of-range number, so "Seat 11:" gives 0. Callers must
// test for 0 before they index the seat arrays with seat - 1.
int EnetHandHistory::seatOf(const wxString& line, const wxString& close)
{
    const int seat = wxGetAsInt(wxGetBetween(line, "Seat ", close), 10, 0);
    return seat >= 1 && seat <= 10 ? seat : 0;
}

void EnetHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    if (line.empty()) {
        switch (m_section) {
        case Section::BetweenHands:
            return;
        case Section::Summary:
            // Without a big blind the hand counts as cancelled: a warning is given and onHandEnd
            // is not called. Otherwise the rake, jackpot share included, is held at 99.99 at most,
            // so 120 goes on as 99.99.
            if (m_bigPosted) {
                if (m_rake > 99.99)
                    m_rake = 99.99;
                onHandEnd(m_pot, m_rake, false);
            } else {
                onWarning("Encountered cancelled hand history.");
            }
            break;
        default:
            onError("Encountered unexpected end of hand history.");
            break;
        }
        m_section = Section::BetweenHands;
        return;
    }
    if (line.StartsWith("DEBUG ")) {
        // A record line the converter could not read: its hand is refused.
        refuseHand(*this, "Unreadable hand record: " + line.Mid(6));
        return;
    }
    // The line may be rewritten or cleared while it is read, and onLine gets the result. That is
    // how the "Tournament:" line is held back and comes out together with "Seats:".
    readSection(line);
    if (!line.empty())
        onLine(line);
}

void EnetHandHistory::processGameInfo(wxString& line)
{
    if (line.Contains("Game #")) {
        if (line.StartsWith("Enet Network"))
            m_currency = prv::EuroSign();
        else if (line.StartsWith("Yatahay Network") || line.StartsWith("Winning Poker"))
            m_currency = "$";
        const wxString handNo = wxGetBetween(line, "Game #", ":");
        m_gameText = wxGetBetween(line, ": ", " (");
        m_limit = wxGetBetween(line, "(", ")");
        wxDateTime when;
        const wxString date = wxGetBetween(line, "[", "]");
        wxString::const_iterator end;
        if (!when.ParseFormat(date, "%Y/%m/%d %H:%M:%S", &end))
            when = wxDateTime();
        // Each first line names its own hand: nothing of a tournament hand
        // read before carries over to a cash hand.
        m_tourney.clear();
        m_limitKind.clear();
        if (line.Contains("No Limit"))
            m_limitKind = " NL";
        else if (line.Contains("Pot Limit"))
            m_limitKind = " PL";
        m_game = line.Contains("Omaha") ? "Omaha" : "Holdem";
        m_trackBusts = false;
        onHandBegin(handNo, when, 0);
    } else if (line.StartsWith("Table:")) {
        m_tableName = vlxAfter(line, "Table: ");
        if (m_tableName.Contains("Double or Nothing"))
            onTnyEndAtXPlayers(m_tableName.Contains("6 Players") ? 3 : 5);
    } else if (line.StartsWith("Tournament:")) {
        m_tourney = vlxAfter(line, "Tournament: ");
        line.clear();
    } else if (line.StartsWith("Seats:")) {
        const wxString seatText = vlxAfter(line, "Seats: ");
        m_seatCount = wxGetAsInt(seatText, 10, 0);
        const bool tournament = !m_tourney.empty();
        if (tournament) {
            if (seatText == "2") {
                // Successive heads-up matches of one tournament text are
                // numbered apart: the match after a bust gets "-001", ...
                m_trackBusts = true;
                // The key is the tournament text without a four-character number such as "-001".
                // For "1234", the first hand stores 0 and adds nothing; a bust stores -1; the next
                // hand turns that into 1 and becomes "1234-001"; a bust there stores -2, and the
                // match after it is "1234-002".
                const wxString key = m_tourney.Contains("-") ? m_tourney.Left(m_tourney.length() - 4) : m_tourney;
                StrIntHash::iterator found = m_matchCounters.find(key);
                if (found == m_matchCounters.end()) {
                    m_matchCounters[key] = 0;
                } else {
                    int match = found->second;
                    // A negative counter is a bust not yet taken up. It is stored back as
                    // positive, so later hands of the same match get the same number.
                    if (match < 0) {
                        match = -match;
                        found->second = match;
                    }
                    if (match != 0)
                        m_tourney += wxString::Format("-%.3d", match);
                }
            }
            m_limit += m_limitKind;
            line = "Tournament: " + m_tourney + "\n" + line;
        } else {
            // Cash limits keep the big blind: "$0.50/$1.00" becomes "$1.00 NL" here and "$1 NL"
            // once ".00" is cut below. Without a slash the stake is left out.
            const int slash = m_limit.Find('/');
            m_limit = (slash == wxNOT_FOUND ? wxString() : m_limit.Mid(slash + 1)) + m_limitKind;
        }
        if (m_game == "Omaha")
            m_limit += m_gameText.Contains(" Hi/Lo") ? " Hi/Lo" : " Hi";
        m_limit.Replace(".00", "");
        // Adds a leading zero: "$.50" becomes "$0.50".
        if (!m_currency.empty())
            m_limit.Replace(m_currency + ".", m_currency + "0.");
        if (m_seatCount <= 8)
            m_limit += wxString::Format(" (%d max)", m_seatCount);
        // The last hand's pot, posts and seats are cleared here, before the seat lines fill the
        // arrays again. A stale m_bigPosted would let a cancelled hand end as a normal one.
        m_pot = m_rake = 0;
        m_smallPosted = m_bigPosted = false;
        m_straddler.clear();
        for (size_t i = 0; i < m_seatNames.size(); ++i) {
            m_seatNames[i].clear();
            m_seatStacks[i] = 0;
        }
        // onHandInfo gets the number without its dash: "1234-001" goes on as "1234001", still
        // different from "1234".
        wxString tourneyNo = m_tourney;
        tourneyNo.Replace("-", "");
        onHandInfo(m_game, tournament ? "Tournament" : "Cash", m_tableName, m_limit, tourneyNo, m_seatCount);
        m_section = Section::Players;
    }
}

void EnetHandHistory::processPlayers(wxString& line)
{
    if (line.StartsWith("Seat ")) {
        const int seat = seatOf(line, ":");
        if (seat == 0) {
            refuseHand(*this, "Invalid seat number: " + line);
            return;
        }
        // The last " (" starts the stack, so a name may hold brackets: "Seat 2: a (b) ($50)" gives
        // the name "a (b)" and a stack of 50.
        const size_t open = line.rfind(" (");
        if (open == wxString::npos) {
            onError("Player declaration error:" + line);
            return;
        }
        const wxString head = line.Left(open);
        const wxString name = wxGetBetween(head, ": ", "");
        const double stack = convertCurrencyToDollars(wxGetBetween(line.Mid(open), "(", ")"));
        onPlayerInfo(seat, name, stack, 0);
        m_seatNames[seat - 1] = name;
        m_seatStacks[seat - 1] = stack;
    } else if (line.StartsWith("Button ")) {
        onSeatButton(wxGetAsInt(vlxAfter(line, "seat "), 10, 0));
        m_section = Section::Posts;
    }
}

void EnetHandHistory::processPosts(wxString& line)
{
    if (line == "*** HOLE CARDS ***") {
        m_section = Section::Preflop;
        onActionBegin(m_tableName.Contains("(NO CAP)") ? 0x20002 : 2);
        return;
    }
    const wxString player = wxGetBetween(line, "", ": ");
    if (line.Contains("a straddle")) {
        // A straddle is reported as a preflop bet although the posts are still being read. The
        // name is kept so that parseAction can report a later preflop bet by this player as a
        // raise.
        onPreflopAction(player, bet, convertCurrencyToDollars(vlxAfter(line, " straddle ")), false, -1);
        m_straddler = player;
    } else if (line.Contains("raises all-in")) {
        // An all-in post does not name its blind, so the order decides: it counts as the small
        // blind if none is posted yet, else as the big blind, and once both are posted as dead.
        const double amount = convertCurrencyToDollars(vlxLastWord(line));
        if (!m_smallPosted) {
            m_smallPosted = true;
            onBlindPostSmall(player, amount);
        } else if (m_bigPosted) {
            onBlindPostDead(player, amount);
        } else {
            m_bigPosted = true;
            onBlindPostBig(player, amount);
        }
    } else if (line.Contains("antes")) {
        onAntePost(player, convertCurrencyToDollars(vlxAfter(line, " antes ")));
    } else {
        const wxString kind = wxGetBetween(line, " posts ", " blind ");
        const double amount = convertCurrencyToDollars(vlxAfter(line, " blind "));
        if (kind == "big") {
            m_bigPosted = true;
            onBlindPostBig(player, amount);
        } else if (kind == "small") {
            m_smallPosted = true;
            onBlindPostSmall(player, amount);
        } else if (kind == "dead") {
            onBlindPostDead(player, amount);
        }
    }
}

bool EnetHandHistory::isActionLine(const wxString& line)
{
    // The marks without a closing space belong to verbs that may end the line, as no amount
    // follows them.
    static const char* const marks[] = {": folds",  ": calls ", ": checks",        ": bets ",
                                        ": raises ", ": caps ", ": disconnected ", ": pulls back "};
    for (const char* mark : marks)
        if (line.Contains(mark))
            return true;
    return false;
}

Array<wxString> EnetHandHistory::extractCards(const wxString& line)
{
    return lastBracketedCards(line);
}

// Returns false when the caller has nothing to report: a line without ": ", an unknown verb, or a
// returned bet, which is reported from here. "hero: raises all-in $40" gives the player "hero",
// the action allin and the amount 40.
bool EnetHandHistory::parseAction(const wxString& line, siteactions::parsed_action& act)
{
    const size_t colon = line.find(": ");
    if (colon == wxString::npos)
        return false;
    act.player = line.Left(colon);
    const wxString rest = line.Mid(colon + 2);
    const wxString verb = rest.BeforeFirst(' ');
    act.allIn = false;
    act.amount = 0;
    if (verb == "disconnected")
        act.action = call;
    else if (verb == "caps")
        act.action = raise;
    else if (verb == "pulls") {
        onUncalledBet(act.player, convertCurrencyToDollars(vlxLastWord(line)), false);
        return false;
    } else if (!siteactions::ofVerb(verb, act.action))
        return false;
    // This must come before the all-in test, so that a straddler's "bets all-in $50" goes from bet
    // to raise to allin.
    if (act.action == bet && act.player == m_straddler)
        act.action = raise;
    if (act.action == raise && line.Contains(" all-in ")) {
        act.action = allin;
        act.allIn = true;
    }
    if (verb != "disconnected" && act.action != fold && act.action != check)
        act.amount = convertCurrencyToDollars(vlxLastWord(line));
    return true;
}

void EnetHandHistory::processPreflop(wxString& line)
{
    if (line.Contains(" dealt ")) {
        onDownCards(wxGetBetween(line, "", ":"), extractCards(line));
        return;
    }
    siteactions::parsed_action act;
    if (isActionLine(line)) {
        if (parseAction(line, act))
            onPreflopAction(act.player, act.action, act.amount, act.allIn, -1);
        return;
    }
    checkNextSection(line);
}

void EnetHandHistory::processStreet(Section street, wxString& line)
{
    static const struct
    {
        Section section;
        const char* marker;
        size_t cards;
        const char* error;
    } streets[] = {
        {Section::Flop, "*** FLOP ***", 3, "Invalid flop line encountered: "},
        {Section::Turn, "*** TURN ***", 1, "Invalid turn line encountered: "},
        {Section::River, "*** RIVER ***", 1, "Invalid river line encountered: "},
    };
    const auto& s = street == Section::Flop ? streets[0] : street == Section::Turn ? streets[1] : streets[2];
    const int index = street == Section::Flop ? 1 : street == Section::Turn ? 2 : 3;
    // checkNextSection sets the section and sends the marker line here, so the street's cards are
    // read from that same line. The two methods do not call each other any further, since the
    // marker now matches.
    if (line.StartsWith(s.marker)) {
        // The straddle counts as a bet only before the flop; from here on that player's bet is a
        // bet again.
        if (street == Section::Flop)
            m_straddler.clear();
        const Array<wxString> cards = extractCards(line);
        if (static_cast<size_t>(cards.getSize()) != s.cards) {
            refuseHand(*this, s.error + line);
            return;
        }
        onBoardCards(index, cards);
        return;
    }
    if (isActionLine(line)) {
        siteactions::parsed_action act;
        if (parseAction(line, act))
            onStreetAction(index, act.player, act.action, act.amount, act.allIn, -1);
        return;
    }
    checkNextSection(line);
}

// Streets may be skipped: the summary marker is accepted from any street, as when all but one
// player fold before the flop. A line that is no marker is ignored.
void EnetHandHistory::checkNextSection(wxString& line)
{
    if (line.StartsWith("*** FLOP ***")) {
        m_section = Section::Flop;
        processStreet(m_section, line);
    } else if (line.StartsWith("*** TURN ***")) {
        m_section = Section::Turn;
        processStreet(m_section, line);
    } else if (line.StartsWith("*** RIVER ***")) {
        m_section = Section::River;
        processStreet(m_section, line);
    } else if (line.StartsWith("*** SUMMARY ***")) {
        enterSummary(*this);
    }
}

void EnetHandHistory::processSummary(wxString& line)
{
    if (line.StartsWith("Pot: ")) {
        m_pot = convertCurrencyToDollars(wxGetBetween(line, "Pot: ", " |"));
        m_rake = convertCurrencyToDollars(wxGetBetween(line, "Rake: ", " |"));
        // The jackpot share is added to the rake: a rake of 3 and a BBJ of 1 make 4. Without a
        // "BBJ: " part nothing is added.
        const wxString jackpot = wxGetBetween(line, "BBJ: ", " |");
        if (!jackpot.empty())
            m_rake += convertCurrencyToDollars(jackpot);
    } else if (line.StartsWith("Blinds chopped")) {
        passOverHand(*this, "Skipping chopped hand.");
    } else if (line.StartsWith("Seat ")) {
        const int seat = seatOf(line, ": ");
        if (seat == 0) {
            refuseHand(*this, "Invalid seat number: " + line);
            return;
        }
        const wxString& player = m_seatNames[seat - 1];
        if (m_trackBusts && line.Contains(" lost ")) {
            // A player who lost the whole starting stack ends the match.
            wxString lost = wxGetBetween(line, " lost -", " ");
            if (lost.empty())
                lost = vlxAfter(line, " lost -");
            // The amounts are doubles, hence the small tolerance. With a starting stack of 1500, "
            // lost -1500" is a bust and " lost -1400" is not.
            if (!lost.empty() && std::fabs(m_seatStacks[seat - 1] - convertCurrencyToDollars(lost)) < 0.001) {
                const bool numbered = m_tourney.Contains("-");
                const int match = numbered ? wxGetAsInt(m_tourney.Right(3), 10, 0) : 0;
                const wxString key = numbered ? m_tourney.Left(m_tourney.length() - 4) : m_tourney;
                // Stored as negative so that the next "Seats:" line knows a new match begins: for
                // "1234-001" match is 1 and -2 is stored. Doing this twice in one hand stores the
                // same value, as it is worked out from m_tourney and not from the old counter.
                m_matchCounters[key] = -(match + 1);
            }
        } else if (line.Contains(" won ")) {
            onWinner(player, convertCurrencyToDollars(wxGetBetween(line, " won ", " (")), false);
        }
        if (line.Contains("["))
            onShowdown(player, extractCards(line), false);
    }
}
