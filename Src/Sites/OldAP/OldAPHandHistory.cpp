/*
 * Reads a hand line by line as a chain of steps, with m_section telling which step is under way.
 * nextLine offers each line to the tournament summary reader first and passes on what it leaves.
 * The header step fills members that the table step reports, the player step fills m_seatNames,
 * and parseAction later checks names against that list. From the table step up to the summary, the
 * steps call verifyLine first, so a new header cuts off an unfinished hand; the summary step takes
 * a header as a normal end.
 */
#include "Sites/OldAP/OldAPHandHistory.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/ManualImport/ManualImportFormats.h"
#include "Sites/SiteActions.h"

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
const wxString kRule(56, '#');

} // namespace

OldAPHandHistory::OldAPHandHistory() : ManualImportHandHistory("OldAPHandHistory", "OldAP", 1700, "holdem", wxString(), "*** ", true,
                              &OldAPHandHistory::extractCards),
      m_summary(*this, "Stage #", "holdem", wxString(), {"$"}, true)
{
}

bool OldAPHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    const bool summary = wxFindIgnoreCase(headText, "Stage #") >= 0 &&
                         wxFindIgnoreCase(headText, "Tournament Summary") >= 0;
    // Both kinds of file hold "Stage #". A hand file must also have " Pocket ", and "*** POCKET
    // CARDS ***" rules it out because that heading belongs to the later layout.
    return claimFile(summary || (wxFindIgnoreCase(headText, "Stage #") >= 0 && vlxContains(headText, " Pocket ") &&
                                 !vlxContains(headText, "*** POCKET CARDS ***")),
                     fileName, flag);
}

std::vector<std::string> OldAPHandHistory::headMarks(const wxString&) const
{
    return {"Stage #"};
}

void OldAPHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // A tournament summary is read by its own reader.
    if (m_summary.takes(line, m_section == Section::BetweenHands))
        return;
    dispatchLine(line);
}

// Returns true when the caller may go on with the line. A header in mid-hand refuses the hand
// being read, and the header is pushed back so that the hand it opens is still read.
bool OldAPHandHistory::verifyLine(const wxString& line, bool midHand)
{
    if (!line.StartsWith("Stage #"))
        return true;
    if (midHand)
        refuseHand(*this, kUnexpectedEnd);
    else
        pushLine("\n", false);
    pushLine(line, false);
    return false;
}

void OldAPHandHistory::processGameInfo(wxString& line)
{
    if (line.StartsWith("OBSERVED Stage #")) {
        // Cuts the 9 characters of "OBSERVED ", so the rest of the method sees the same header
        // either way. m_import is kept for processTableInfo, which is where the hand is marked as
        // not to be imported.
        line = line.Mid(9);
        m_import = false;
    } else if (line.StartsWith("Stage #")) {
        m_import = true;
    } else {
        return;
    }

    const wxString handNo = wxGetBetween(line, " #", ":");
    const bool tournament = wxFindIgnoreCase(line, "(ID") >= 0;
    const bool bracket = line.Contains("[");
    wxString description, dateText, limit, tourneyNo;
    if (tournament) {
        readTournamentHeader(line, tourneyNo, description);
        dateText = bracket ? wxGetBetween(line, ") - ", "[") : vlxAfter(line, ") - ");
    } else {
        description = wxGetBetween(line, ": ", " [");
        dateText = bracket ? wxGetBetween(line, "[ ", "]") : vlxAfter(line, " - ");
        limit = description;
        if (limit.Contains(", "))
            limit = vlxAfter(limit, ", ");
    }
    description.Replace(" USD", "");
    description.Replace(" EUR", "");
    if (tournament)
        limit = wxGetBetween(description, "(", ")");

    const wxString lower = vlxLower(description);
    wxString suffix;
    // An unknown game ends here, before beginHand and before the members below change, so the
    // header opens no hand.
    if (!knownGame(lower, suffix))
        return;
    const wxString kind = lower.Contains(" no limit ") ? " NL" : lower.Contains(" pot limit ") ? " PL" : "";
    if (!kind.empty()) {
        if (tournament) {
            limit += kind;
        } else {
            // A no limit or pot limit cash game is named by its big blind: "$1.00/$2.00" becomes
            // "$2.00", then "$2", then "$2 NL". Games of neither kind still have both amounts at
            // this point.
            limit = limit.Contains("/") ? vlxAfter(limit, "/") : limit;
            limit.Replace(".00", "");
            limit += kind;
        }
    }
    finishLimit(limit, suffix);
    for (const char* word : {"NORMAL ", "HOLDEM ", "NO LIMIT ", "POT LIMIT "})
        limit.Replace(word, "");
    m_gameKind = tournament ? "Tournament" : "Cash";
    m_limit = limit;
    m_tourneyNo = tourneyNo;

    dateText = vlxTrimmed(dateText);
    beginHand(handNo, dateText, dateText);
}

// The line only sets this step off: nothing is read from it, and what is reported comes from the
// members the header step filled.
void OldAPHandHistory::processTableInfo(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    // The format names no table: the limit stands for it.
    onHandInfo(m_game, m_gameKind, m_limit + " Table", m_limit, m_tourneyNo, 0);
    if (!m_import)
        shouldImport(false);
    readAgain(line);
    m_section = Section::Players;
}

void OldAPHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (line.StartsWith("*** BLIND")) {
        onSeatButton(wxGetAsInt(wxGetBetween(line, "dealer ", "]"), 10, 0));
        return;
    }
    if (line.Contains(" Post ")) {
        const wxString post = cutAllIn(line);
        const wxString player = vlxBefore(post, " - Post ");
        double amount;
        if (post.Contains(" dead ")) {
            // A dead post can name two amounts, and they are added: "Post dead $2 dead $1" gives
            // 3. The 6 is the length of " dead ".
            const wxString word = wxGetBetween(post, "Post dead ", " ");
            amount = convertCurrencyToDollars(word) +
                     convertCurrencyToDollars(post.Mid(wxFindReverse(post, " dead ") + 6));
        } else {
            wxString text = vlxAfter(post, "blind ");
            if (text.empty())
                text = vlxAfter(post, "Post ");
            amount = convertCurrencyToDollars(text);
            // "Post ante $10" names its kind before the amount: the amount is
            // then the last word.
            if (amount == 0)
                amount = convertCurrencyToDollars(vlxLastWord(post));
        }
        postBlind(player, amount, wxGetBetween(post, " Post ", " blind "), post.Contains(" ante "));
        return;
    }
    if (joinTable(line))
        return;
    for (int n = 1; n <= 10; ++n) {
        if (!line.StartsWith(wxString::Format("Seat %d -", n)))
            continue;
        const int seat = wxGetAsInt(vlxTrimmed(wxGetBetween(line, " ", "-")), 10, 0);
        if (!manualimport::validSeat(seat)) {
            refuseHand(*this, wxString::Format("Invalid seat number: %d", seat));
            return;
        }
        wxString player = wxGetBetween(line, "- ", " $");
        if (player.EndsWith(" sits out"))
            player = vlxBefore(player, " sits out");
        const double stack = convertCurrencyToDollars(wxGetBetween(line, "$", "in chips"));
        onPlayerInfo(seat, player, stack, 0);
        // Seats count from 1 and the array from 0, so the validSeat check above must come first.
        // parseAction later refuses a hand with an action by a name missing here, which is why "
        // sits out" was cut from the name.
        m_seatNames.access(seat - 1) = player;
        return;
    }
    if (line.Contains(" Pocket ")) {
        m_section = Section::Preflop;
        onActionBegin(0);
        readAgain(line);
    }
}

Array<wxString> OldAPHandHistory::extractCards(const wxString& text)
{
    // The last bracket is used, so one earlier in the line, as in a player's name, is passed over.
    // "[10h,Ks]" becomes "Th,Ks," before it is split; a line without a bracket gives an empty
    // list.
    const int open = wxFindReverse(text, "[");
    if (open < 0)
        return Array<wxString>();
    wxString list = text.Mid(open + 1).BeforeFirst(']') + ",";
    list.Replace("10", "T");
    return wxTokenize(list, ",", false);
}

bool OldAPHandHistory::isActionLine(const wxString& line) const
{
    return line.Contains(" - ");
}

void OldAPHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    // Hole card lines hold " - " too, so they must be tested before the action lines.
    if (line.Contains("Pocket ")) {
        onDownCards(vlxBefore(line, " - "), extractCards(vlxAfter(line, "Pocket ")));
        return;
    }
    if (isActionLine(line)) {
        streetAction(Section::Preflop, line);
        return;
    }
    checkNextSection(line);
}

void OldAPHandHistory::processStreet(Section street, wxString& line)
{
    if (!verifyLine(line, true))
        return;
    streetLine(street, line);
}

void OldAPHandHistory::checkNextSection(wxString& line)
{
    // Chat is dropped first, since a player can type words such as " collected " that would end
    // the betting below.
    if (line.Contains("said, \""))
        return;
    if (line.StartsWith("*** ")) {
        if (!enterStreet(line) && m_section != Section::Summary &&
            (line.StartsWith("*** RESULT") || line.StartsWith("*** SHOW DOWN")))
            enterSummary(*this);
    }
    if (m_section == Section::BetweenHands || m_section == Section::Summary)
        return;
    if (line.Contains(": shows") || line.Contains(": mucks") || line.Contains(" collected ")) {
        enterSummary(*this);
        processSummary(line);
    }
}

void OldAPHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    const wxString rest = vlxAfter(line, " - ");
    const wxString verb = vlxLower(rest.Contains(" ") ? rest.BeforeFirst(' ') : rest);
    if (verb == "all-in(raise)") {
        act.action = raise;
        act.allIn = true;
    } else if (verb == "all-in") {
        act.action = call;
        act.allIn = true;
    } else if (verb == "show" || verb == "mucks") {
        // Shown cards are reported at once and act stays as it came in. processSummary relies on
        // this, as it throws act away.
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0) {
            onShowdown(vlxBefore(line, " - "), cards, false);
            return;
        }
    } else if (!siteactions::ofVerb(verb, act.action)) {
        // An unknown verb refuses the hand only when a seated player did it and passedOver does
        // not accept it; other such lines are skipped.
        if (wxFindStringInArray(vlxBefore(line, " - "), m_seatNames) >= 0 &&
            !siteactions::passedOver(*this, vlxBefore(line, " - "), verb, line))
            refuseHand(*this, actionLineError(line));
        return;
    }
    // An action of a name that no seat line has (a damaged name): its
    // player's action would be lost. A chat line is never an action.
    if (wxFindStringInArray(vlxBefore(line, " - "), m_seatNames) < 0) {
        if (!line.Contains(" said, \""))
            refuseHand(*this, actionLineError(line));
        act.player.clear();
        return;
    }
    line = cutAllIn(line, &act.allIn);
    // The last word is the amount for an action that takes one, so "Raises $5 to $10" gives 10.
    act.amount = siteactions::takesAmount(act.action) ? convertCurrencyToDollars(vlxLastWord(line)) : 0;
    act.player = vlxBefore(line, " - ");
}

void OldAPHandHistory::processSummary(wxString& line)
{
    if (line.StartsWith("Total Pot(")) {
        m_pot = convertCurrencyToDollars(wxGetBetween(line, "Pot(", ")"));
        m_rake = convertCurrencyToDollars(wxGetBetween(line, "Rake (", ")"));
    } else if (line.Contains(" Total ")) {
        onWinner(vlxBefore(line, " - "), convertCurrencyToDollars(wxGetBetween(line, " Total (", ")")), false);
    } else if (line == kRule) {
        // The rule that ends the hand is the hand's: a file of its text
        // reads again whole.
        onLine(line);
        onHandEnd(m_pot, m_rake, false);
        m_section = Section::BetweenHands;
    } else if (line.StartsWith("Stage #")) {
        // Here the header is a proper end, so the hand is closed rather than refused. The section
        // is set back before the header is pushed, so that the next hand can start from it.
        onHandEnd(m_pot, m_rake, false);
        m_section = Section::BetweenHands;
        pushLine(line, false);
    } else if (line.Contains(" Show ") || line.Contains(" mucks ")) {
        siteactions::parsed_action act;
        parseAction(line, act);
    }
}

bool OldAPHandHistory::processRebuys(const wxString& line)
{
    manualimport::Rebuy rebuy;
    // False tells the caller that the line is no rebuy and nothing was recorded.
    if (!manualimport::readRebuy(line, m_buyin, rebuy))
        return false;
    // Every rebuy line counts once. A rebuy by a player who holds no seat in
    // the hand being read is recorded for the tournament only: this layout
    // has no line that could seat him.
    manualimport::addRebuy(m_rebuys, rebuy);
    onTnySumRebuys(rebuy.player, rebuy.count, rebuy.cost, rebuy.chips);
    return true;
}
