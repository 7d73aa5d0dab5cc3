/*
 * Turns Cryptologic text hands into calls on the import framework, one line at a time. nextLine
 * deals with hand ends and tournament summaries and sends the rest to dispatchLine; m_section says
 * which part of the hand is being read. The header and table lines build m_limit together, and
 * seat lines fill m_seatNames, which action lines are later checked against. Lines that belong to
 * a later step are given back with pushLine and read again, so a method that does this must not go
 * on using the line.
 */
#include "Sites/Cryptologic/CryptologicHandHistory.h"
#include "Sites/SiteText.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/ManualImport/ManualImportFormats.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

// The first line of a hand or of a tournament summary, played or watched.
bool startsHand(const wxString& line)
{
    return line.StartsWith("Game #") || line.StartsWith("OBSERVED Game #");
}

} // namespace

CryptologicHandHistory::CryptologicHandHistory()
    : ManualImportHandHistory("CryptologicHandHistory", "Cryptologic", 1500, "hold'em", manualimport::euroSign(), "----- ",
                              false, &CryptologicHandHistory::extractCards),
      m_summary(*this, "Game #", "hold'em", manualimport::euroSign(), {"$", manualimport::euroSign()}, true)
{
}

bool CryptologicHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    return claimFile(wxFindIgnoreCase(headText, "Game #") >= 0 &&
                         (wxFindIgnoreCase(headText, "----- HOLE CARDS -----") >= 0 ||
                          wxFindIgnoreCase(headText, "Tournament Summary") >= 0),
                     fileName, flag);
}

std::vector<std::string> CryptologicHandHistory::headMarks(const wxString&) const
{
    return {"----- HOLE CARDS -----", "Tournament Summary"};
}

void CryptologicHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // The next header right after a summary (no empty line between them)
    // ends the hand as that empty line would, and is read again after it
    // as the first line of its own hand or summary (a line apart, so that
    // the import takes the ended hand before the next one begins).
    if (m_section == Section::Summary && startsHand(line)) {
        // Pushed with true, the last line comes back first: the empty line ends the hand, then the
        // header is read with m_section at BetweenHands.
        pushLine(line, true);
        pushLine(wxString(), true);
        return;
    }
    // A tournament summary is read by its own reader.
    if (m_summary.takes(line, m_section == Section::BetweenHands))
        return;
    // The summary reader above is asked first, so it is offered empty lines too. Here an empty
    // line ends a hand only from the summary; between hands it means nothing, and anywhere else
    // the hand has broken off and is refused.
    if (line.empty()) {
        if (m_section == Section::Summary) {
            onHandEnd(m_pot, m_rake, false);
            m_section = Section::BetweenHands;
        } else if (m_section != Section::BetweenHands) {
            refuseHand(*this, kUnexpectedEnd);
        }
        return;
    }
    dispatchLine(line);
}

// Catches a header in the middle of a hand. It then goes back to BetweenHands, queues the line to
// be read as a header and returns false. The caller must return at once, or it would treat the
// header as a seat or an action.
bool CryptologicHandHistory::verifyLine(const wxString& line, bool reportError)
{
    if (!startsHand(line))
        return true;
    if (reportError)
        onError(kUnexpectedEnd);
    m_section = Section::BetweenHands;
    pushLine(line, false);
    return false;
}

void CryptologicHandHistory::processGameInfo(wxString& line)
{
    // line is the caller's own string, so cutting the 9 characters of "OBSERVED " changes it there
    // as well. m_import keeps the answer until processTableInfo can pass it on.
    m_import = true;
    if (line.StartsWith("OBSERVED ")) {
        line = line.Mid(9);
        m_import = false;
    }
    if (!line.StartsWith("Game #"))
        return;

    const wxString handNo = wxGetBetween(line, " #", ":");
    const bool tournament = wxFindIgnoreCase(line, "(ID") >= 0;
    const bool bracket = line.Contains("[");
    wxString description, dateText;
    if (tournament) {
        readTournamentHeader(line, m_tourneyNo, description);
        dateText = wxGetBetween(line, ") - ", bracket ? "[" : "");
    } else {
        m_tourneyNo.clear();
        description = wxGetBetween(line, ": ", " -");
        dateText = wxGetBetween(line, " - ", bracket ? "[" : "");
    }
    description.Replace(" USD", "");
    description.Replace(" EUR", "");

    if (tournament) {
        m_limit = wxGetBetween(description, "(", ")");
    } else {
        // The last bracket pair holds the stakes, so brackets earlier in the description do no
        // harm. With a comma inside, what follows it stays: "(x, $1/$2)" gives "$1/$2".
        const int close = wxFindReverse(description, ")");
        const int open = wxFindReverse(description, "(");
        m_limit = open >= 0 && close > open ? description.Mid(open + 1, close - open - 1) : wxString();
        if (m_limit.Contains(", "))
            m_limit = vlxAfter(m_limit, ", ");
    }

    const wxString lower = vlxLower(description);
    wxString suffix;
    if (!knownGame(lower, suffix))
        return;
    // A tournament with a "+" in its description but neither currency sign, such as "100+10", is
    // taken to be for play money.
    if (tournament && !lower.Contains("$") && !lower.Contains(vlxLower(m_euroSign)) && lower.Contains("+")) {
        passOverHand(*this, "Play money hands are not supported.");
        return;
    }

    const wxString kind = lower.Contains(" nl ") ? " NL" : lower.Contains(" pl ") ? " PL" : "";
    if (tournament) {
        m_limit += kind;
    } else if (!kind.empty()) {
        // No-limit and pot-limit cash games are named by the big blind alone: "$0.50/$1.00"
        // becomes "$1.00", then "$1", then "$1 NL". Without such a kind both stakes stay.
        wxString stake = m_limit.Contains("/") ? vlxAfter(m_limit, "/") : m_limit;
        stake.Replace(".00", "");
        m_limit = stake + kind;
    }
    finishLimit(m_limit, suffix);
    m_gameKind = tournament ? "Tournament" : "Cash";

    dateText = vlxTrimmed(dateText);
    beginHand(handNo, wxReplace(dateText, "-", ""), dateText);
    m_colonNames = false;
}

void CryptologicHandHistory::processTableInfo(wxString& line)
{
    if (!verifyLine(line, true) || !line.StartsWith("Table"))
        return;
    if (line.Contains("(Play Money)")) {
        passOverHand(*this, "Play money hands are not supported.");
        return;
    }
    const wxString tableName = wxGetBetween(line, "\"", "\"");

    const int maxAt = wxFind(m_fileName, "_max_");
    if (maxAt >= 0) {
        // At most two characters before "_max_" are the table size: "_10_max_" gives "10", while
        // "_6_max_" gives "_6" and loses its underscore. The max with 0 keeps the start inside the
        // file name.
        wxString size = vlxTrimmed(m_fileName.Mid(std::max(0, maxAt - 2), maxAt - std::max(0, maxAt - 2)));
        if (size.StartsWith("_"))
            size = size.Mid(1);
        long seats = 0;
        if (!size.empty() && size.ToLong(&seats))
            m_limit += wxString::Format(" (%ld max)", seats);
    }

    // The button is the number between " is the " and the last "Seat " before it, so "Seat 4 is
    // the button" gives 4. A missing or unreadable number becomes 0 and is passed on; one outside
    // 0 to 10 refuses the hand.
    const int isThe = wxFind(line, " is the ");
    long button = 0;
    if (isThe >= 0) {
        const int seatAt = wxFindReverse(line, "Seat ", isThe);
        if (seatAt >= 0 && !line.Mid(seatAt + 5, isThe - seatAt - 5).ToLong(&button))
            button = 0;
    }
    if (button < 0 || button > 10) {
        refuseHand(*this, "Invalid button value: " + line);
        return;
    }
    onHandInfo(m_game, m_gameKind, tableName, m_limit, m_tourneyNo, 0);
    onSeatButton(static_cast<int>(button));
    if (!m_import)
        shouldImport(false);
    m_section = Section::Players;
}

// Registers a player from a line such as "Seat 3: hero (1500 in chips)": seat 3, name "hero", 1500
// chips. The name ends at the last " (", so it may hold brackets itself. processRebuys also calls
// this with a line it makes up. A line without a valid seat or a bracket is dropped silently.
void CryptologicHandHistory::seatLine(const wxString& line)
{
    long seat = 0;
    if (!wxGetBetween(line, "Seat", ":").Trim(false).ToLong(&seat) || !manualimport::validSeat(seat))
        return;
    const wxString rest = vlxAfter(line, ": ");
    int open = wxFindReverse(rest, " (");
    const int moved = wxFind(rest, "moved from another table");
    // The note about the move comes with a bracket of its own, so the search goes on to the one
    // before it, which holds the chips.
    if (moved >= 0)
        open = wxFindReverse(rest, " (", open >= 0 ? open : moved);
    if (open < 0)
        return;
    wxString name = rest.Left(open);
    if (name.EndsWith(" sits out"))
        name = name.Left(name.length() - 9);
    const double chips = convertCurrencyToDollars(rest.Mid(open + 2).BeforeFirst(' '));
    onPlayerInfo(static_cast<int>(seat), name, chips, 0);
    m_seatNames.access(seat - 1) = name;
    if (name.Contains(": "))
        m_colonNames = true;
}

void CryptologicHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (line.Contains(": posts")) {
        // cutAllIn comes first so that the last word is the amount. at + 8 steps over ": posts ",
        // so "hero: posts small blind $1" gives the kind "small" and the amount 1.
        const wxString post = cutAllIn(line);
        const int at = wxFind(post, ": posts");
        const wxString player = post.Left(at);
        const double amount = convertCurrencyToDollars(vlxLastWord(post));
        postBlind(player, amount, post.Mid(at + 8).BeforeFirst(' '), post.Contains(" ante "));
        return;
    }
    if (joinTable(line))
        return;
    for (int seat = 1; seat <= 10; ++seat)
        if (line.StartsWith(wxString::Format("Seat %d: ", seat))) {
            seatLine(line);
            return;
        }
    if (line.StartsWith("----- ")) {
        m_section = Section::Preflop;
        onActionBegin(m_limit.Contains(" NL") || m_limit.Contains(" PL") ? 0 : 2);
    }
}

Array<wxString> CryptologicHandHistory::extractCards(const wxString& line)
{
    return lastBracketedCardsAtBlanks(line);
}

bool CryptologicHandHistory::isActionLine(const wxString& line) const
{
    return line.Contains(": ");
}

void CryptologicHandHistory::processStreet(Section street, wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (street == Section::Preflop && line.StartsWith("dealt to ")) {
        onDownCards(wxGetBetween(line, "dealt to ", " ["), extractCards(line));
        return;
    }
    streetLine(street, line);
}

void CryptologicHandHistory::checkNextSection(wxString& line)
{
    if (line.Contains("said, \""))
        return;
    if (line.StartsWith("----- ")) {
        if (line.StartsWith("----- HOLE "))
            m_section = Section::Preflop;
        else if (!enterStreet(line) && line.StartsWith("----- SUMMARY") && m_section != Section::Summary)
            enterSummary(*this);
    }
    if (m_section == Section::Summary)
        return;
    // A show, muck or collect line opens the summary even without its marker. It is handed on at
    // once, or the first winner or shown hand would be lost.
    if (line.Contains(": shows") || line.Contains(": mucks") || line.Contains(" collected ") ||
        line.Contains(" collects ")) {
        enterSummary(*this);
        processSummary(line);
    }
}

// Splits a line into player, action and amount. An emptied act.player means that no action is left
// to report: the cards were reported here, or the line was refused or passed over.
void CryptologicHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    wxString rest;
    bool found = false;
    // With a player called "a: b", cutting "a: b: folds" at the first ": " would give the player
    // "a". The seated names are tried at the start of the line instead, which leaves "folds".
    if (m_colonNames) {
        const int seat = sitetext::seatStarting(m_seatNames, line, ": ");
        if (seat >= 0) {
            act.player = m_seatNames.access(seat);
            rest = line.Mid(act.player.length() + 2);
            found = true;
        }
    }
    if (!found) {
        act.player = vlxBefore(line, ": ");
        rest = vlxAfter(line, ": ");
    }
    const wxString verb = rest.BeforeFirst(' ');
    if (verb == "is") {
        act.action = call;
        act.allIn = true;
    } else if (verb == "shows" || verb == "mucks") {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0) {
            onShowdown(act.player, cards, false);
            act.player.clear();
            return;
        }
    } else if (!siteactions::ofVerb(verb, act.action)) {
        if (wxFindStringInArray(act.player, m_seatNames) >= 0 && !siteactions::passedOver(*this, act.player, verb, line))
            refuseHand(*this, actionLineError(line));
        act.player.clear();
        return;
    }
    // An action of a name that no seat line has (a damaged name): its
    // player's action would be lost. A chat line is never an action.
    if (wxFindStringInArray(act.player, m_seatNames) < 0) {
        if (!line.Contains(" said, \""))
            refuseHand(*this, actionLineError(line));
        act.player.clear();
        return;
    }
    line = cutAllIn(line, &act.allIn);
    act.amount = siteactions::takesAmount(act.action) ? convertCurrencyToDollars(vlxLastWord(line)) : 0;
}

void CryptologicHandHistory::processSummary(wxString& line)
{
    if ((line.Contains(" collected ") || line.Contains(" collects ")) && line.Contains(" pot")) {
        const wxString marker = line.Contains("collected") ? " collected " : " collects ";
        onWinner(vlxBefore(line, marker), convertCurrencyToDollars(wxGetBetween(line, marker, " from ")), false);
    } else if (line.StartsWith("Total ")) {
        // Mid(10) skips "Total pot ", so "Total pot $12 Rake $1" gives a pot of 12 and a rake of
        // 1. nextLine hands both to onHandEnd at the empty line.
        m_pot = convertCurrencyToDollars(line.Mid(10).BeforeFirst(' '));
        if (line.Contains(" Rake"))
            m_rake = convertCurrencyToDollars(vlxAfter(line, " Rake"));
    } else if (line == "****HAND ENDS****") {
        pushLine("\n", false);
        pushLine(line, false);
    } else if (line.Contains(" shows ") || line.Contains(" mucks ")) {
        siteactions::parsed_action act;
        parseAction(line, act);
    }
}

bool CryptologicHandHistory::processRebuys(const wxString& line)
{
    manualimport::Rebuy rebuy;
    if (!manualimport::readRebuy(line, m_buyin, rebuy))
        return false;
    if (manualimport::addRebuy(m_rebuys, rebuy)) {
        // The range test relies on the sections from Preflop to River being declared in playing
        // order.
        const bool onStreet = m_section >= Section::Preflop && m_section <= Section::River;
        if (onStreet && wxFindStringInArray(rebuy.player, m_seatNames) < 0) {
            // A player who rebuys in a hand he is not seated in sits down
            // with no chips and folds on the street being played. The
            // rebuy line comes back next and is counted then.
            PlayerFinish& entry = m_rebuys.access(m_rebuys.getSize() - 1);
            entry.rebuyCount = 0;
            entry.rebuyAmount = 0;
            // The first empty name is the free seat: with index 2 empty the player gets seat 3.
            // seatLine must run before the rebuy line is read again, since finding the name in
            // m_seatNames is what keeps the player from being seated twice.
            const int empty = wxFindStringInArray(wxString(), m_seatNames);
            const int seat = empty < 0 ? 11 : empty + 1;
            seatLine(wxString::Format("Seat %d: %s (0 in chips)", seat, rebuy.player));
            pushLine(wxString::Format("%s: folds ", rebuy.player), true);
            pushLine(line, true);
            return true;
        }
    }
    onTnySumRebuys(rebuy.player, rebuy.count, rebuy.cost, rebuy.chips);
    return true;
}
