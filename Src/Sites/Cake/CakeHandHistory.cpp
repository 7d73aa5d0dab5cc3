/*
 * Turns the client's text hand histories into parser events, line by line. nextLine passes each
 * line to the method for the current m_state, from the header through seats, blinds and streets to
 * the summary, and an empty line then closes the hand. Players may appear under masked names:
 * playerCheck ties a name to a seat and fixPlayerName then gives the form to report, so they run
 * in that order. The seats of the last finished hand and the list of unseated masked players
 * outlive a hand, because a hand with such players is read a second time.
 */
#include "Sites/Cake/CakeHandHistory.h"
#include "Sites/SiteText.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"
#include "Sites/Cake/CakeInterface.h"
#include "Tournaments/TourneyDetect.h"

#include <algorithm>
#include <cmath>

namespace {

// A masked name has this text after its first letters and may have a seat number behind it:
// "Play***7" is taken as the player in seat 7.
const wxString kMask = "***";
const wxChar kEuro = 0x20AC;

bool masked(const wxString& name)
{
    return name.find(kMask) != wxString::npos;
}

// The part of a name before its first "***" ("" for an unmasked name).
wxString textBeforeMask(const wxString& name)
{
    const size_t at = name.find(kMask);
    return at == wxString::npos ? wxString() : name.Left(at);
}

// The number after the first "***" (0 when none).
int maskNumber(const wxString& name)
{
    const size_t at = name.find(kMask);
    return at == wxString::npos ? 0 : wxGetAsInt(name.Mid(at + kMask.length()), 10, 0);
}

// The first four characters without trailing blanks, then "***".
wxString maskPrefix(const wxString& name)
{
    // "Player1" gives "Play***", and "Joe 12" gives "Joe***" because the blank in fourth place is
    // trimmed. In this form an unmasked name is looked for among the masked seats.
    wxString prefix = name.Left(4);
    prefix.Trim(true);
    return prefix + kMask;
}

// The text up to the first blank; the whole text when it holds none.
wxString firstWord(const wxString& text)
{
    return text.BeforeFirst(' ');
}

// The line from its last blank on, as an amount.
double lastAmount(const wxString& line)
{
    // In "Play***3: bets $1,50" the text from the last blank is " $1,50", which fixMoney makes "
    // $1.50". The line must not end in a blank, or no amount is left to convert.
    const int at = wxFindReverse(line, " ");
    wxString text = at >= 0 ? line.Mid(at) : line;
    CakeHandHistory::fixMoney(text);
    return convertCurrencyToDollars(text);
}

// Table sizes whose clients leave some seat numbers unused.
bool seatAllowed(int seat, int maxSeats)
{
    // Seats count from 1. A six-seat table thus uses 1, 2, 3, 8, 9 and 10, and a two-seat table 3
    // and 8; reseatMissingPlayers passes over the other numbers when it looks for a place.
    switch (maxSeats) {
    case 9:
        return seat != 6;
    case 6:
        return seat <= 3 || seat >= 8;
    case 2:
        return seat == 3 || seat == 8;
    default:
        return true;
    }
}

} // namespace

// m_seatNames has ten fixed slots: seat n is at index n - 1, and an empty string is a free seat.
// Other methods index it without resizing, so its length must stay ten. The site pointer may be
// null, and nextLine tests it before use.
CakeHandHistory::CakeHandHistory(CakeInterface* site)
    : HandHistory("CakeHandHistory", "Revolution Gaming Network", 1200), m_seatNames(10), m_interface(site)
{
}

// Only the state goes back. The members of a single hand are cleared when processGameInfo accepts
// the next header, and the names kept from earlier hands stay.
void CakeHandHistory::reset()
{
    m_state = kWaitHeader;
}

// Gives the collected lines back for reading as one text with line breaks in it. The hold must end
// in the same step: with m_holdingLines still set, nextLine would collect them again.
void CakeHandHistory::releaseHeldLines()
{
    pushLine(m_heldLines, false);
    m_heldLines.clear();
    m_holdingLines = false;
}

void CakeHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // A line the client wrote over: "?" and what precedes it go, unless the
    // text before ": " is a seated name.
    if (line.StartsWith("?")) {
        const size_t colon = line.find(": ");
        const wxString name = colon == wxString::npos ? line : line.Left(colon);
        if (std::find(m_seatNames.begin(), m_seatNames.end(), name) == m_seatNames.end()) {
            onInfo("Corrupt history file.");
            line = line.AfterFirst('?');
        }
    }

    if (m_holdingLines) {
        m_heldLines += "\n" + line;
        if (line.empty()) {
            // No line gave a seat number. The prefix is noted as unresolved before the lines are
            // read again, so that playerCheck then settles for a free seat and does not hold the
            // same lines forever.
            m_unresolvedMarkers.push_back(m_holdMarker);
            releaseHeldLines();
            return;
        }
        const size_t at = line.find(m_holdMarker);
        if (at == wxString::npos)
            return;
        // For the marker "Play***" and the line "Play***7: folds", the rest is "7: folds", its
        // first word "7:" and the seat 7. A number outside 1 to 10 leaves the hold running.
        const wxString rest = line.Mid(at + m_holdMarker.length());
        wxString number = wxGetBetween(rest, "", " ");
        if (number.empty())
            number = rest;
        if (number.EndsWith(":"))
            number.RemoveLast();
        const int seat = wxGetAsInt(number, 10, 0);
        if (seat < 1 || seat > 10)
            return;
        const wxString name = m_holdMarker + wxString::Format("%d", seat);
        // The name must be in its seat before the held lines are read again, as playerCheck will
        // then look for a seat that begins with the prefix.
        m_seatNames[seat - 1] = name;
        setHashMaskConflict(name);
        onPlayerInfo(seat, fixPlayerName(name, seat), 0, 0);
        releaseHeldLines();
        return;
    }

    // The next hand's header on the line right after a hand's last line (no
    // empty line between them) ends that hand as an empty line would, and
    // is read again as the first line of its own hand.
    if (m_state == kSummary && vlxLower(line.Left(5)) == "hand#") {
        // The empty line is pushed after the header because it has to be read before it: it ends
        // the open hand, and only then is the state right for a header.
        pushLine(line, true);
        pushLine(wxString(), true);
        return;
    }

    if (line.empty()) {
        if (m_state == kSummary) {
            // This way of ending leaves m_missingPlayers, m_prevSeatNames and m_lastEndedHand as
            // they are, and reseatMissingPlayers works from the first two on the second reading.
            // There m_sameHandAgain is set, so the hand ends normally and is not sent round again.
            if (!m_missingPlayers.empty() && !m_sameHandAgain) {
                // Some masked players were never seated: the hand is read again.
                onHandEnd(-1, -1, false);
            } else {
                onHandEnd(0, 0, false);
                m_prevSeatNames = m_seatNames;
                m_lastEndedHand = m_handNumber;
            }
            m_state = kWaitHeader;
            if (m_interface)
                m_interface->handImported();
        } else if (m_state != kWaitHeader && m_currentBet == 0 && m_actionCount == 1) {
            m_state = kWaitHeader;
        }
        // An empty line before the summary leaves the hand open: the lines
        // after it go on with it, and a header (verifyLine) refuses it as
        // cut off and begins the next hand whatever this one left unfinished.
        return;
    }

    switch (m_state) {
    case kWaitHeader:
        // The line goes in by reference: text before "Hand#" is cut off there, and onLine below
        // then gets the shortened line.
        processGameInfo(line);
        break;
    case kSeats:
        processPlayers(line);
        break;
    case kPreflop:
        processPreflop(line);
        break;
    case kFlop:
        processFlop(line);
        break;
    case kTurn:
        processTurn(line);
        break;
    case kRiver:
        processRiver(line);
        break;
    case kSummary:
        processSummary(line);
        break;
    default:
        break;
    }
    onLine(line);
}

// A header inside an open hand means that the hand was cut off. The state is set back before the
// line is pushed, so that its next reading goes to processGameInfo. On false the caller must
// return at once, as the line now belongs to the next hand.
bool CakeHandHistory::verifyLine(const wxString& line, bool)
{
    if (vlxLower(line.Left(5)) == "hand#") {
        onError("Encountered unexpected end of hand history.");
        m_state = kWaitHeader;
        pushLine(line, false);
        return false;
    }
    return true;
}

bool CakeHandHistory::isActionLine(const wxString& line)
{
    return line.Contains(": ");
}

// The street methods come here with lines that are neither their own marker nor an action. The
// state is set before the next street's method gets the same line; that method tests for its own
// marker first, so it does not call back. Chat is left out at the top because a quoted text may
// hold the words looked for below.
void CakeHandHistory::checkNextSection(wxString line)
{
    if (line.Contains("said, \""))
        return;
    if (line.StartsWith("***")) {
        if (line.StartsWith("*** HOLE ")) {
            m_state = kPreflop;
        } else if (line.StartsWith("*** FLOP")) {
            m_state = kFlop;
            processFlop(line);
        } else if (line.StartsWith("*** TURN")) {
            m_state = kTurn;
            processTurn(line);
        } else if (line.StartsWith("*** RIVER")) {
            m_state = kRiver;
            processRiver(line);
        } else if (line.StartsWith("***SHOW DOWN")) {
            m_state = kSummary;
            onActionEnd();
        } else {
            // A section marker the client never writes (a damaged one): the
            // lines after it cannot be placed in the hand.
            onError("Invalid section line encountered: " + line.Left(200));
            m_state = kWaitHeader;
            return;
        }
    }
    // Shown cards or a collected pot end the play even without a section line before them. The
    // line is already part of the summary, so it is processed there and not only used as a signal.
    if (line.Contains(": shows") || line.Contains(": mucks") || line.Contains(" collected ")) {
        m_state = kSummary;
        onActionEnd();
        processSummary(line);
    }
}

Array<wxString> CakeHandHistory::extractCards(const wxString& line)
{
    return lastBracketedCards(line);
}

void CakeHandHistory::fixMoney(wxString& text)
{
    // No-break spaces (U+00A0) and the "Â" left in front of them when UTF-8
    // was read as 8-bit text.
    text.Replace(wxString(wxUniChar(0xC2)), "");
    text.Replace(wxString(wxUniChar(0xA0)), "");
    // The third character from the end tells the notation. "1,234.50" has a point there and stays.
    // "1.234,50" has a comma and goes through "1#234,50" and "1#234.50" to "1,234.50"; the "#"
    // keeps the old points apart from the new one. "1.234" has its point one place earlier and
    // becomes "1,234", while "100" is too short to tell and stays.
    const size_t n = text.length();
    if (n <= 2)
        return;
    bool swap = false;
    const wxUniChar third = text[n - 3];
    if (third == '.')
        return;
    if (third == ',') {
        swap = true;
    } else {
        if (n == 3)
            return;
        swap = text[n - 4] == '.';
    }
    if (!swap)
        return;
    text.Replace(".", "#");
    text.Replace(",", ".");
    text.Replace("#", ",");
}

// Cuts the euro amount off a line that names both currencies, so that lastAmount finds the dollar
// amount at the end; the trim is needed for the same reason. A big blind also corrects the limit:
// "posts big blind $0,10 (EUR 0,08)" with the limit "€0.08 NL" leaves "$0,10", and the limit
// becomes "$0.10 NL".
void CakeHandHistory::fixMixedCurr(wxString& line)
{
    if (!line.Contains("$") || !line.Contains("(EUR "))
        return;
    line = line.Left(line.find("(EUR"));
    line.Trim(true);
    if (line.Contains("big blind")) {
        m_limit = vlxAfter(line, " blind ") + " " + vlxAfter(m_limit, " ");
        m_limit.Replace(",", ".");
        onHandLimit(m_limit);
    }
}

// Both accepted shapes need "Hand#". The first has masked names and no blank after "Hand#", the
// second has the separators that processGameInfo splits a header by. The flag is written only on
// refusal.
bool CakeHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    // The literals are compared in place (this is asked at many line starts
    // of a look-through).
    if (vlxContains(headText, "Hand#") && !vlxContains(headText, "Hand# ") && vlxContains(headText, "***")) {
        if (vlxContains(headText, "***: "))
            return true;
        // "***" and a digit 1 to 9, looked for once (not a text made for
        // each digit: this is asked at many line starts of a look-through).
        for (int at = wxFind(headText, "***"); at >= 0; at = wxFind(headText, "***", at + 1))
            if (size_t(at) + 3 < headText.length() && headText[at + 3] >= '1' && headText[at + 3] <= '9')
                return true;
    }
    if (vlxContains(headText, "Hand#") && vlxContains(headText, " -- ") && vlxContains(headText, " - "))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> CakeHandHistory::headMarks(const wxString&) const
{
    // supportsHistory accepts no text without this mark, so the two have to change together.
    return {"Hand#"};
}

// The state becomes kSeats only at the very end. Each earlier return leaves kWaitHeader, so the
// remaining lines of a refused hand come here one by one and are passed over for want of "Hand#".
void CakeHandHistory::processGameInfo(wxString& line)
{
    if (!line.StartsWith("Hand#")) {
        const size_t at = line.find("Hand#");
        if (at == wxString::npos) {
            // A finish may be written after the empty line that ended the hand, so it gets a
            // summary of its own under the tournament number of the last header. "Play***3
            // finished 2 out of 6 players" gives place 2 and a count of 6.
            if (line.Contains(" finished ")) {
                const wxString name = line.Left(line.find(" finished "));
                const int place = wxGetAsInt(wxGetBetween(line, " finished ", " out of "), 10, 0);
                const int count = wxGetAsInt(wxGetBetween(line, " out of ", " players"), 10, 0);
                onTnySumBegin(m_tourneyNumber, true, true);
                onTnySumPlace(fixPlayerName(name, 0), place, 0, false);
                onTnySumPlayerCount(count);
                onTnySumEnd();
            }
            return;
        }
        line = line.Mid(at);
    }

    Array<wxString> pieces = wxTokenizeByString(line, "--");
    // Three pieces make a cash hand, four or seven a tournament hand. A line with another count is
    // passed over without a message.
    const int count = pieces.getSize();
    if (count != 3 && count != 4 && count != 7)
        return;
    m_handNumber = wxGetBetween(pieces.access(0), "#", " ");
    // Whatever fails from here on is this hand's, also after a hand that
    // failed before it.
    onHandHeader(m_handNumber);

    wxString tableName, gameText, dateText, tourneyText, buyinText, sizeText;
    if (count == 3) {
        tableName = vlxTrimmed(vlxAfter(pieces.access(0), " - "));
        gameText = vlxTrimmed(pieces.access(1));
        dateText = vlxTrimmed(pieces.access(2));
    } else {
        wxString first = pieces.access(0);
        first.Trim(true);
        const wxString lastWord = first.AfterLast(' ');
        // The first piece of a tournament header ends in its number, as "T1234", so "Table 3"
        // becomes "T1234 3". The tournament number itself is cut from the same word further down.
        tableName = wxReplace(pieces.access(count == 4 ? 1 : 4), "Table", lastWord);
        gameText = vlxTrimmed(pieces.access(count == 4 ? 2 : 5));
        dateText = vlxTrimmed(pieces.access(count == 4 ? 3 : 6));
        tourneyText = vlxTrimmed(vlxAfter(pieces.access(0), " - "));
        if (count == 7) {
            buyinText = vlxTrimmed(pieces.access(2));
            sizeText = vlxTrimmed(pieces.access(3));
        }
    }

    // Date and time, written in several ways by the client's versions.
    const size_t dash = dateText.find(" - ");
    const wxString datePart = vlxTrimmed(dash == wxString::npos ? dateText : dateText.Left(dash));
    // The points in the time must become colons before the points in the date become slashes:
    // "2012.05.07 - 18.30.05" gives "2012.05.07 18:30:05" here and "2012/05/07 18:30:05" after the
    // next step.
    const wxString timePart = vlxTrimmed(wxReplace(dash == wxString::npos ? wxString() : dateText.Mid(dash + 3), ".", ":"));
    wxString dt = datePart + " " + timePart;
    if (dt.Contains("."))
        dt.Replace(".", "/");
    else if (dt.Contains("-"))
        dt.Replace("-", "/");
    if (!dt.Contains("/")) {
        if (dt.length() >= 8 && dt[4] == dt[7] && dt[1] != dt[4]) {
            const wxUniChar sep = dt[4];
            wxString head = dt.Left(10);
            head.Replace(wxString(sep), "/");
            dt = head + dt.Mid(10);
        } else if (dt.length() >= 7) {
            // A date written without separators: "20120507 18:30:05" is cut after four and six
            // characters and becomes "2012/05/07 18:30:05".
            dt = dt.Left(4) + "/" + dt.Mid(4, 2) + "/" + dt.Mid(6);
        }
    }
    const wxDateTime when = wxParseDate(dt, true);
    if (!when.IsValid() || !vlxDateReadsWhole(dt)) {
        onError("Invalid date specific for hand #" + m_handNumber + ": " + dt);
        return;
    }
    if (when.IsEarlierThan(wxDateTime(6, wxDateTime::May, 2009).ToUTC()))
        onInfo("Hands played prior to May 6, 2009 may not import properly (hand #" + m_handNumber + ")");

    wxString hiLo;
    if (gameText.Contains("Hold'em")) {
        m_game = "Holdem";
    } else if (gameText.Contains("Omaha")) {
        m_game = "Omaha";
        // Looked for in the whole line because gameText has lost its separator. "Omaha --" means
        // that nothing follows the game's name in its piece; further text there makes it Hi/Lo.
        hiLo = line.Contains("Omaha --") ? " Hi" : " Hi/Lo";
    } else {
        onWarning("Unrecognized game type: " + gameText);
        return;
    }
    const wxString kind = gameText.Contains(" NL ") ? " NL" : gameText.Contains(" PL ") ? " PL" : "";

    const wxString stakesText = firstWord(gameText);
    const bool tourney = count != 3;
    if (!tourney) {
        wxString small = stakesText.BeforeFirst('/');
        wxString big = stakesText.Contains("/") ? stakesText.AfterFirst('/') : wxString();
        fixMoney(small);
        fixMoney(big);
        // "$0,05/$0,10" gives "$0.10 NL" at a no-limit table, named by the big blind alone, and
        // "$0.05/$0.10" where neither NL nor PL is given.
        m_limit = kind.empty() ? small + "/" + big : big + kind;
        m_tourneyNumber.clear();
    } else {
        // Stakes with "-1" in them are replaced by those of the last tournament hand, which are
        // then kept for the next one too. With none remembered, the count of parts below fails and
        // the hand is refused.
        wxString stakes = stakesText.Contains("-1") ? m_lastTourneyStakes : stakesText;
        m_lastTourneyStakes = stakes;
        Array<wxString> parts = wxTokenize(stakes, "/", false);
        if (parts.getSize() != 3) {
            onError("Unrecognized tournament limit specified: " + stakes + " (Hand #" + m_handNumber + ")");
            return;
        }
        wxString small = parts.access(1), big = parts.access(2);
        fixMoney(small);
        fixMoney(big);
        m_limit = small + "/" + big + kind;

        wxString buyin = wxGetBetween(tourneyText, "", " ");
        wxString fee;
        // In "$500 GUARANTEED" the first word is a prize and not a price, so it must not pass as
        // the buy-in.
        if (tourneyText.Upper().Contains(buyin + " GUARANTEED") || tourneyText.Contains("Freeroll") ||
            tourneyText.Contains(buyin + " Satellite"))
            buyin = "$0";
        if (count == 7 && !buyinText.empty()) {
            buyin = firstWord(buyinText);
            // A comma with one or two digits after it is a decimal comma: "$5,50" becomes "$5.50",
            // while "$1,000" keeps its thousands comma.
            const size_t comma = buyin.rfind(',');
            if (comma != wxString::npos && (comma + 2 == buyin.length() || comma + 3 == buyin.length()))
                buyin.Replace(",", ".");
            fee = wxReplace(vlxAfter(buyinText, " + "), ",", ".");
        } else {
            // No fee is given in this form, so it is reckoned from the buy-in: "$20" gives
            // "$2.00", or "$1.00" in a heads-up tournament. With a "10/20 NL" level the limit
            // becomes "$20+$2.00|10/20 NL", and the ".00" is dropped further down.
            const double b = buyin.Contains("$") ? wxGetAsDouble(vlxAfter(buyin, "$"), 0) : 0;
            if (b > 0.001)
                fee = wxString::Format("$%.2f", b * (tourneyText.Contains("Heads-up") ? 0.05 : 0.10));
            else
                fee = "$0";
        }
        m_limit = buyin + "+" + fee + "|" + m_limit;
        m_tourneyNumber = wxGetBetweenReverse(tourneyText, " T", "");
        // Tournament 1234 and hand 987000001 give "1234000001". The last six digits survive, which
        // reseatMissingPlayers relies on when it tests for the ending "0001".
        m_handNumber = m_tourneyNumber + m_handNumber.Right(6);
    }

    // Each character that is no digit becomes a 9, so the number holds digits only. It is compared
    // later with copies taken after this step, so both sides have the same form.
    for (size_t i = 0; i < m_handNumber.length(); ++i)
        if (m_handNumber[i] < '0' || m_handNumber[i] > '9')
            m_handNumber[i] = '9';

    m_limit += hiLo;
    const wxString lowerName = vlxLower(tableName);
    // "Aspen (6-max)" gives "6", found between the last blank or bracket and "-max", and the limit
    // gets " (6 max)". m_maxSeats is read back from exactly this form, so its blanks and bracket
    // matter.
    const size_t maxAt = lowerName.find("-max");
    if (maxAt != wxString::npos) {
        const size_t from = tableName.Left(maxAt).find_last_of(" (");
        const wxString n = from == wxString::npos ? tableName.Left(maxAt) : tableName.Mid(from + 1, maxAt - from - 1);
        if (!n.empty())
            m_limit += " (" + n + " max)";
    } else if (!sizeText.empty()) {
        m_limit += " (" + (sizeText.Contains(" Max") ? sizeText.Left(sizeText.find(" Max")) : wxString()) + " max)";
    } else {
        const wxString lowerLine = vlxLower(line);
        int n = 0;
        if (tableName.Contains("1 on 1") || lowerLine.Contains("heads-up"))
            n = 2;
        else if (lowerLine.Contains(" 6-players ") || lowerLine.Contains(" 6 players "))
            n = 6;
        if (n)
            m_limit += wxString::Format(" (%d max)", n);
    }
    if (!m_limit.EndsWith(")") && line.Contains(" max ")) {
        const wxString before = line.Left(line.find(" max "));
        const int n = wxGetAsInt(before.AfterLast(' '), 10, 0);
        if (n >= 2 && n <= 9)
            m_limit += wxString::Format(" (%d max)", n);
    }

    // Play money tables name no currency and no buy-in.
    if (!m_limit.Contains("$") && !m_limit.Contains(wxString(kEuro)) && !m_limit.Contains("+")) {
        onWarning("Play money hands are not supported.");
        m_state = kWaitHeader;
        return;
    }
    m_limit.Replace(".00", "");
    m_limit.Replace("$.", "$0.");
    m_limit.Replace(wxString(kEuro) + ".", wxString(kEuro) + "0.");

    m_tableType = tourney ? "Tournament" : "Cash";
    m_maxSeats = m_limit.Contains("max") ? wxGetAsInt(wxGetBetween(m_limit, " (", " max"), 10, 0) : 10;
    onHandBegin(m_handNumber, when, 0);
    onHandInfo(m_game, m_tableType, tableName, m_limit, m_tourneyNumber, m_maxSeats);

    // One repeat is expected, as a hand with unseated players is read twice. At a third reading in
    // a row the number has also moved into the last slot, and that is reported as an error.
    m_lastHandNumbers[2] = m_lastHandNumbers[1];
    m_lastHandNumbers[1] = m_lastHandNumbers[0];
    m_lastHandNumbers[0] = m_handNumber;
    if (m_handNumber == m_lastHandNumbers[2])
        onError("Hand can not be repaired.");
    if (tourney)
        detectTourneyInfo(tourneyText);

    // What belongs to a single hand is cleared from here on. m_prevSeatNames and m_heroName are
    // left alone, because missing seats are worked out from them.
    for (wxString& seat : m_seatNames)
        seat.clear();
    m_seatCount = m_blindPosts = m_actionCount = 0;
    m_currentBet = m_maxAnte = m_smallBlindPosted = 0;
    m_nameWithColon = m_seatShiftChecked = false;
    m_lastPlayer.clear();
    m_smallBlindPlayer.clear();
    m_unresolvedMarkers.clear();
    initHashMask();
    // m_dealtHandNumber is set at the "Dealt to" line, so an equal number means that this hand has
    // been read that far before. The players missed then are kept for reseatMissingPlayers; for a
    // new hand the list must be empty.
    m_sameHandAgain = m_handNumber == m_dealtHandNumber;
    if (!m_sameHandAgain)
        m_missingPlayers.clear();
    m_seatStacks.clear();
    m_antePosters.clear();
    m_reseatedPlayers.clear();
    m_state = kSeats;
}

// Draws the field size and the type from the tournament's name. numberBefore takes the last word
// before its marker, so "45-players " gives 45; the marker must be in the text, which each caller
// tests first. A name with " Players" and 6 or 10 entrants is taken as a single table.
void CakeHandHistory::detectTourneyInfo(const wxString& text)
{
    auto numberBefore = [&](const wxString& marker) {
        const wxString before = text.Left(text.find(marker));
        return wxGetAsInt(before.AfterLast(' '), 10, 0);
    };
    bool checkDoubleUp = false;
    if (text.Contains("-players ")) {
        const int n = numberBefore("-players ");
        if (n != 0)
            onTnySumPlayerCount(n);
        onTnySumTableTypeInfo(TourneyDetect::getTableCount(n, 10), 10, "N", TourneyDetect::TFLAG_SNG);
        return;
    }
    if (text.Contains(" Players")) {
        const int n = numberBefore(" Players");
        if (n != 0) {
            onTnySumPlayerCount(n);
            if (n == 6 || n == 10)
                onTnySumTableTypeInfo(1, n, "N", TourneyDetect::TFLAG_SNG);
        }
        checkDoubleUp = true;
    } else if (text.Contains("GUARANTEED!!")) {
        onTnySumTableType("MTT");
        checkDoubleUp = true;
    }
    // A double-up ends when half the table is left: 3 players at a table for six, otherwise 5.
    if (checkDoubleUp && (text.Contains("Double-up") || text.Contains("DoubleUp")))
        onTnyEndAtXPlayers(text.Contains("6 max") || text.Contains("6-max") ? 3 : 5);
}

// ---------------------------------------------------------------------------
// Seats and player names
// ---------------------------------------------------------------------------

int CakeHandHistory::seatOf(const wxString& name) const
{
    // Free seats are empty strings, so an empty name would match the first of them. The result is
    // an index from 0, one less than the seat number.
    if (name.empty())
        return -1;
    for (size_t i = 0; i < m_seatNames.size(); ++i)
        if (m_seatNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

wxString CakeHandHistory::getPlayerAtStartOfLine(const wxString& line) const
{
    // The name must end where a word ends: "Player1" is not the player of a
    // line by "Player10".
    for (const wxString& seat : m_seatNames) {
        if (seat.empty() || !line.StartsWith(seat))
            continue;
        if (line.length() == seat.length() || line[seat.length()] == ' ' || line[seat.length()] == ':')
            return seat;
    }
    return wxString();
}

// Runs at each accepted header, since what is known of masks, case and names holds for one hand
// only.
void CakeHandHistory::initHashMask()
{
    m_hashMask.clear();
    m_caseConflicts.clear();
    m_handNames.clear();
}

// Notes a name under which a player is seated. An entry of false lets fixPlayerName shorten a
// masked name, true makes it keep the number: with "Play***2" already in the hand, "Play***7" must
// not become "Play***" as well. It has to run before fixPlayerName, which looks the entry up.
void CakeHandHistory::setHashMaskConflict(const wxString& name)
{
    m_hashMask[name] = false;
    if (masked(name)) {
        const wxString before = textBeforeMask(name);
        for (const wxString& other : m_handNames)
            if (masked(other) && other != name && textBeforeMask(other) == before) {
                // Two masked players of this hand share their first letters:
                // both keep their numbers.
                m_hashMask[name] = true;
                return;
            }
    }
    m_handNames.push_back(name);
}

// Gives the name under which a player is reported. A masked name without a conflict loses its
// number, so "Play***7" becomes "Play***" wherever the player sits. The seat is the real number
// while a player is being seated and 0 for later lines, and both must lead to the same name.
wxString CakeHandHistory::fixPlayerName(wxString name, int seat)
{
    // On the second reading the players have been seated with numbers. A bare "Play***" is
    // therefore first exchanged for the hand's name with the same four letters, such as
    // "Play***7", and then treated like it.
    if (m_sameHandAgain && name.EndsWith(kMask) && !m_hashMask[name]) {
        for (const wxString& known : m_handNames)
            if (!known.EndsWith(kMask) && known.Left(4) == name.Left(4)) {
                name = known;
                if (!masked(known))
                    return known;
                break;
            }
    }
    const StrBoolHash::const_iterator found = m_hashMask.find(name);
    if (found != m_hashMask.end()) {
        if (masked(name) && !found->second)
            return fixPlayerCase(textBeforeMask(name) + kMask, seat);
        return name;
    }
    if (m_caseConflicts[name]) {
        for (const wxString& s : m_seatNames)
            if (!s.empty() && s.StartsWith(name))
                return s;
    }
    return name;
}

// Keeps names apart that differ only in case. With "PLAY***2" seated, seating "Play***7" in seat 7
// asks for "Play***": the seated name matches only in lower case, so the answer is "Play***7". A
// later line asks with seat 0, and the inner loop finds the numbered name with the same four
// letters, again "Play***7". Without a clash the name comes back unchanged.
wxString CakeHandHistory::fixPlayerCase(const wxString& name, int seat)
{
    const wxString lower = vlxLower(name);
    for (size_t i = 0; i < m_seatNames.size(); ++i) {
        const wxString& s = m_seatNames[i];
        if (s.empty())
            continue;
        if (s.Contains(name))
            return name;
        if (!vlxLower(s).Contains(lower))
            continue;
        m_caseConflicts[name] = true;
        if (seat != 0)
            return name + wxString::Format("%d", seat);
        if (masked(name))
            for (const wxString& other : m_seatNames)
                if (!other.empty() && masked(other) && !other.EndsWith(kMask) && other.Left(4) == name.Left(4))
                    return other;
        return name + wxString::Format("%d", static_cast<int>(i) + 1);
    }
    return name;
}

// Ties a name from a line to a seat, trying the surest evidence first: the seats of this hand, the
// number in the mask, the previous hand, then a free seat. The name may be replaced by the seated
// one, so callers go on with the changed value. False means that the line must not be used now: it
// is being held, or the hand was given up.
bool CakeHandHistory::playerCheck(wxString& name, wxString& line)
{
    const bool isMasked = masked(name);
    // A bare "Play***" also matches the seated "Play***7". m_lastPlayer gets the full seated name,
    // because seatOf compares whole names.
    for (const wxString& s : m_seatNames)
        if (!s.empty() && (s == name || (isMasked && s.StartsWith(name)))) {
            m_lastPlayer = s;
            return true;
        }

    if (isMasked) {
        // The number behind the mask is the seat itself, so a player without a seat line can be
        // added at once, with no chips known.
        const int n = wxGetAsInt(name.Mid(name.rfind(kMask) + kMask.length()), 10, 0);
        if (n >= 1 && n <= 10) {
            setHashMaskConflict(name);
            onPlayerInfo(n, fixPlayerName(name, 0), 0, 0);
            m_seatNames[n - 1] = name;
            m_lastPlayer = name;
            return true;
        }
        // Without a number the player cannot be placed yet. The name is noted once, with the
        // player who acted just before as a hint to the seat, and nextLine has the hand read again
        // because the list is not empty.
        for (CakeMissingPlayer& missing : m_missingPlayers)
            if (missing.m_name == name) {
                if (missing.m_previousPlayer.empty())
                    missing.m_previousPlayer = m_lastPlayer;
                return true;
            }
        m_missingPlayers.push_back(CakeMissingPlayer{name, m_lastPlayer});
        return true;
    }

    // An unmasked name can belong to a masked seat: "Player1" is looked for as "Play***". Only a
    // single match is taken, as two seats with these letters leave the player open.
    const wxString prefix = maskPrefix(name);
    int matches = 0;
    wxString match;
    for (const wxString& s : m_seatNames)
        if (!s.empty() && s.StartsWith(prefix)) {
            if (++matches == 1)
                match = s;
        }
    if (matches == 1) {
        name = match;
        m_lastPlayer = name;
        return true;
    }
    if (matches > 1) {
        onError("Unable to verify player: " + name);
        m_state = kWaitHeader;
        return false;
    }

    // Someone who sat here in the last finished hand gets the same seat again. The name is then
    // the one noted there, which may be the masked form.
    for (size_t k = 0; k < m_prevSeatNames.size(); ++k) {
        const wxString& prev = m_prevSeatNames[k];
        if (!prev.empty() && (prev == name || prev.StartsWith(prefix))) {
            name = prev;
            setHashMaskConflict(name);
            onPlayerInfo(static_cast<int>(k) + 1, fixPlayerName(name, 0), 0, 0);
            m_seatNames[k] = name;
            m_lastPlayer = name;
            return true;
        }
    }

    // Action goes round the table in seat order, so the first free seat after the last known
    // player is taken. This search stops at seat 10 and does not wrap.
    const int last = seatOf(m_lastPlayer);
    if (last >= 0)
        for (int i = last + 1; i < 10; ++i)
            if (m_seatNames[i].empty()) {
                setHashMaskConflict(name);
                onPlayerInfo(i + 1, name, 0, 0);
                m_seatNames[i] = name;
                m_lastPlayer = name;
                return true;
            }

    // The lines were already held for this prefix without result. Any free seat now has to do,
    // looked for round the whole table from the last player on.
    if (std::find(m_unresolvedMarkers.begin(), m_unresolvedMarkers.end(), prefix) != m_unresolvedMarkers.end()) {
        const int start = last >= 0 ? last + 1 : 0;
        for (int step = 0; step < 10; ++step) {
            const int i = (start + step) % 10;
            if (m_seatNames[i].empty()) {
                setHashMaskConflict(name);
                onPlayerInfo(i + 1, fixPlayerName(name, 0), 0, 0);
                m_seatNames[i] = name;
                m_lastPlayer = name;
                break;
            }
        }
        return true;
    }

    // Hold the lines back until one names this prefix with a seat number,
    // or the hand's empty line comes.
    m_holdingLines = true;
    m_holdMarker = prefix;
    m_heldLines = line;
    return false;
}

// Finds out whether the masked numbers have shifted since the last finished hand and renumbers the
// remembered names to match. It runs once per hand, at the first line after the seat lines, since
// it compares the names seated until then.
void CakeHandHistory::playerSeatShiftFixup()
{
    if (m_seatShiftChecked)
        return;
    m_seatShiftChecked = true;
    if (m_prevSeatNames.empty() || m_handNames.empty())
        return;
    std::vector<int> differences;
    for (const wxString& name : m_handNames) {
        if (!masked(name))
            continue;
        for (const wxString& prev : m_prevSeatNames)
            if (masked(prev) && textBeforeMask(prev) == textBeforeMask(name) && maskNumber(prev) != maskNumber(name))
                differences.push_back(maskNumber(name) - maskNumber(prev));
    }
    // At most one name of this hand may be without a shifted partner; with fewer partners the
    // shift is not trusted.
    if (differences.empty() || differences.size() + 1 < m_handNames.size())
        return;
    // The client moved every masked player by the same number of seats.
    const int d = differences.front();
    // The sum is brought back into 1 to 10: a shift of 3 takes number 8 to 1, and a shift of -3
    // takes 2 to 9. Only the text changes and not the place in the list, so reseatMissingPlayers
    // reads the seat from the number.
    for (wxString& prev : m_prevSeatNames)
        if (masked(prev))
            prev = textBeforeMask(prev) + wxString::Format("***%d", (((d + 9 + maskNumber(prev)) % 10) + 10) % 10 + 1);
}

// Seats the players that the first reading could not place. The seat comes from the number the
// same mask had in the last finished hand, or else from the player who acted just before. The list
// is emptied at the end, as it has then served its purpose.
void CakeHandHistory::reseatMissingPlayers()
{
    if (m_handNumber != m_dealtHandNumber || m_missingPlayers.empty())
        return;
    m_sameHandAgain = true;
    const std::vector<CakeMissingPlayer> missing = m_missingPlayers;
    for (const CakeMissingPlayer& player : missing) {
        wxString name = player.m_name;
        int index = -1;
        for (const wxString& prev : m_prevSeatNames)
            if (textBeforeMask(prev) == textBeforeMask(name)) {
                const int n = maskNumber(prev);
                // A number outside the ten seats places nobody.
                if (n >= 1 && n <= 10)
                    index = n - 1;
                break;
            }
        if (index < 0) {
            const wxString& previous = player.m_previousPlayer;
            for (size_t k = 0; k < m_handNames.size() && index < 0; ++k) {
                if (m_handNames[k] != previous)
                    continue;
                const int n = maskNumber(previous);
                const int base = masked(previous) && !previous.EndsWith(kMask) && n >= 1 ? n - 1 : static_cast<int>(k);
                // Looks round the table from the seat after the previous player. At a six-seat
                // table behind "Play***3", seats 4 to 7 are not in use, so a free seat 8 is the
                // first choice.
                for (int s = 1; s <= 9; ++s) {
                    const int i = (base + s) % 10;
                    if (!m_seatNames[i].empty() || !seatAllowed(i + 1, m_maxSeats))
                        continue;
                    index = i;
                    bool othersMasked = true;
                    for (int seat = 1; seat < 10; ++seat)
                        if (!m_seatNames[seat].empty() && !masked(m_seatNames[seat]))
                            othersMasked = false;
                    // When the loop has met no unmasked name, the missing player may be the one
                    // the cards are dealt to. The same first four letters then bring the whole
                    // name back.
                    if (othersMasked && !m_heroName.empty() && name.Left(4) == m_heroName.Left(4))
                        name = m_heroName;
                    break;
                }
            }
        }
        if (index < 0)
            continue;
        // The seat is known now, so "Play***" becomes "Play***8" and looks like the names from
        // real seat lines.
        if (masked(name) && name.EndsWith("*"))
            name += wxString::Format("%d", index + 1);
        double stack = 0;
        // In the first hand of a tournament the missing stack is taken to be the smallest one seen
        // in the seat lines. In other hands it stays 0.
        if (!m_tourneyNumber.empty() && m_handNumber.EndsWith("0001")) {
            stack = 999999999;
            for (double chips : m_seatStacks)
                stack = std::min(stack, chips);
        }
        // The made-up line takes the path of a real seat line, so names, stacks and seats are all
        // noted in one place. As it starts with "Seat " it does not lead back into this method.
        processPlayers(wxString::Format("Seat %d: %s (%.2f in chips)", index + 1, name, stack));
        m_reseatedPlayers.push_back(name);
    }
    m_missingPlayers.clear();
}

// Reads seat lines, antes and blinds up to the first action. parseAction also sends posts here
// that come later in the hand, so the state need not be kSeats.
void CakeHandHistory::processPlayers(wxString line)
{
    if (!verifyLine(line, true))
        return;
    fixMixedCurr(line);
    if (!line.StartsWith("Seat ")) {
        // The seat lines are over. The shift must be worked out first, because the reseating reads
        // its seats from the renumbered names.
        playerSeatShiftFixup();
        reseatMissingPlayers();
    }

    if (line.Contains(":posts")) {
        wxString name = line.Left(line.find(":posts"));
        wxString deadText = wxGetBetween(line, " dead blind ", " ");
        if (deadText.empty())
            deadText = vlxAfter(line, " dead blind ");
        wxString bigText = vlxAfter(line, " big blind ");
        fixMoney(deadText);
        fixMoney(bigText);
        // The client writes the dead part with a minus sign ("$-0,10").
        double amount = std::fabs(convertCurrencyToDollars(deadText));
        // The dead part cannot be more than the small blind. With a small blind of 0.05, a dead
        // blind of 0.10 is cut to 0.05, and a big blind of 0.10 on top makes 0.15.
        if (amount > m_smallBlindPosted + 0.001 && m_smallBlindPosted > 0.001) {
            onInfo("Adjusted incorrect dead blind - " + deadText);
            amount = m_smallBlindPosted;
        }
        if (!bigText.empty())
            amount += convertCurrencyToDollars(bigText);
        if (playerCheck(name, line))
            onBlindPostDead(fixPlayerName(name, 0), amount);
        return;
    }

    if (line.Contains(" posts")) {
        ++m_actionCount;
        const wxString marker = line.Contains(": posts") ? ": posts" : " posts ";
        const size_t at = line.find(marker);
        wxString name = line.Left(at);
        const double amount = lastAmount(line);
        const wxString kind = firstWord(vlxAfter(line.Mid(at), "posts "));
        const bool ante = line.Contains(" ante ");
        // playerCheck may put another name in place or hold the line, so nothing is reported and
        // no blind is counted before it has agreed.
        if (!playerCheck(name, line))
            return;
        const wxString shown = fixPlayerName(name, 0);
        if (ante) {
            onAntePost(shown, amount);
            m_maxAnte = std::max(m_maxAnte, amount);
            m_antePosters.push_back(name);
            return;
        }
        ++m_blindPosts;
        // The first two blinds are the regular ones. Each later post comes from a player buying in
        // and is reported as dead, whatever the line calls it.
        if (m_blindPosts >= 3) {
            onBlindPostDead(shown, amount);
        } else if (kind == "small") {
            onBlindPostSmall(shown, amount);
            m_smallBlindPosted = amount;
            m_smallBlindPlayer = name;
            if (m_currentBet == 0)
                m_currentBet = amount;
        } else if (kind == "big") {
            onBlindPostBig(shown, amount);
            m_bigBlindPosted = amount;
            m_currentBet = amount;
        } else {
            onBlindPostDead(shown, amount);
        }
        return;
    }

    if (line.StartsWith("Seat ")) {
        // A seat with no name and no chips that only carries the dealer button; there is no player
        // to add.
        if (line.Contains(":  ($0 in chips) DEALER") || line.Contains(":  (0 in chips) DEALER"))
            return;
        const size_t colon = line.find(": ", 5);
        const int seat = colon == wxString::npos ? 0 : wxGetAsInt(line.Mid(5, colon - 5), 10, 0);
        if (seat < 1 || seat > 10) {
            onError("Invalid seat number: " + line);
            m_state = kWaitHeader;
            return;
        }
        const wxString rest = line.Mid(colon + 2);
        // The last " (" is used, so a name that itself contains a bracket stays whole.
        const int open = wxFindReverse(rest, " (");
        const wxString name = open >= 0 ? rest.Left(open) : rest;
        if (name == kMask)
            return;
        wxString chipsText = open >= 0 ? firstWord(rest.Mid(open + 2)) : wxString();
        fixMoney(chipsText);
        const double chips = convertCurrencyToDollars(chipsText);
        setHashMaskConflict(name);
        onPlayerInfo(seat, fixPlayerName(name, seat), chips, 0);
        m_seatStacks.push_back(chips);
        m_seatNames[seat - 1] = name;
        ++m_seatCount;
        if (name.Contains(": "))
            m_nameWithColon = true;
        return;
    }

    const bool firstAction = line.StartsWith("Dealt to") || line.EndsWith("folds") || line.Contains(": calls") ||
                             line.Contains(": bets") || line.Contains(": raises") || line.StartsWith("***") ||
                             line.Contains(": is all in ");
    if (!firstAction)
        return;
    if (m_state == kSeats && line.Contains(": is all in ")) {
        // An all-in blind: the first one of the hand is the small blind.
        processPlayers(wxReplace(line, "is all in", m_smallBlindPosted >= 0.001 ? "posts big blind" : "posts small blind"));
        return;
    }
    // The state changes before the line is passed on, because this line is already part of the
    // play. The retry flag is given only on a first reading, not for a hand that is being read
    // again or was the last one finished.
    m_state = kPreflop;
    onActionBegin(m_sameHandAgain || m_handNumber == m_lastEndedHand ? 0 : static_cast<int>(FLAG_RETRY));
    processPreflop(line);
}

// ---------------------------------------------------------------------------
// Streets and summary
// ---------------------------------------------------------------------------

void CakeHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    // Dollar-only text is needed before any amount is taken from the end of the line.
    fixMixedCurr(line);
    const size_t colon = line.find(": ");
    wxString name = colon == wxString::npos ? line : line.Left(colon);
    // A chat line is never an action, whatever it quotes.
    if (name.EndsWith(" chats") || name.Contains(" said, \""))
        return;
    if (m_nameWithColon) {
        // The first ": " may lie inside such a name and would cut it short, so the seated names
        // are compared with the start of the line.
        const int seat = sitetext::seatStarting(m_seatNames, line, ": ");
        if (seat >= 0)
            name = m_seatNames[seat];
    }
    // At a table whose seat lines show every name whole, an action of a
    // name they do not have is a damaged line: its player's action would be
    // lost and a player made up (the masked names of anonymous tables are
    // matched to their seats below).
    if (!masked(name) && std::none_of(m_seatNames.begin(), m_seatNames.end(), masked) &&
        siteactions::unseatedAction(m_seatNames, line, ": ")) {
        onError(actionLineError(line));
        m_state = kWaitHeader;
        return;
    }
    const wxString verb = firstWord(line.Mid(std::min(line.length(), name.length() + 2)));

    if (verb == "is")
        act.action = allin;
    else if (!siteactions::ofVerb(verb, act.action)) {
        if (verb == "shows") {
            const Array<wxString> cards = extractCards(line);
            if (cards.getSize() > 0)
                onShowdown(fixPlayerName(name, 0), cards, false);
        } else if (verb == "posts") {
            processPlayers(line);
        } else if (verb == "returns") {
            onUncalledBet(fixPlayerName(name, 0), lastAmount(line), false);
            // The uncalled part has gone back, so there is no open bet left for a call without an
            // amount.
            m_currentBet = 0;
        } else if (std::find(m_seatNames.begin(), m_seatNames.end(), name) != m_seatNames.end() &&
                   !siteactions::passedOver(*this, name, verb, line)) {
            onError(actionLineError(line));
            m_state = kWaitHeader;
        }
        return;
    }

    // Folds are not counted, but posts are. A count of 3 at the first call after two blinds
    // therefore tells streetAction that nobody else has put chips in.
    if (act.action != fold)
        ++m_actionCount;
    act.allIn = line.Contains(": is all in");
    if (act.allIn)
        act.flags += FLAG_RAISE_BY;
    act.amount = 0;
    if (act.action == bet || act.action == raise) {
        act.amount = lastAmount(line);
        m_currentBet = act.amount;
    } else if (act.action == call) {
        // A call without an amount is up to the current bet, so the total is given along with the
        // flag that says so. With an amount, the line itself names what is paid.
        if (line.EndsWith("calls")) {
            act.amount = m_currentBet;
            act.flags += FLAG_CALL_TO;
        } else {
            act.amount = lastAmount(line);
        }
    }
    act.player = name;
    // Done last, since it may replace the name by the seated one; streetAction reports the result.
    playerCheck(act.player, line);
}

void CakeHandHistory::streetAction(int street, const wxString& line)
{
    siteactions::parsed_action act;
    act.flags = 0;
    parseAction(line, act);
    // A small blind whose call does not make up the big blind raised.
    if (street == 0 && act.action == call && m_actionCount == 3 && act.player == m_smallBlindPlayer &&
        std::fabs(m_smallBlindPosted + act.amount - m_bigBlindPosted) > 0.001) {
        // With blinds of 0.05 and 0.10, a small blind that "calls" 0.05 comes to 0.10 and stays a
        // call. One that "calls" 0.30 comes to 0.35, so it is reported as a raise by 0.30.
        act.action = raise;
        act.flags += FLAG_RAISE_BY;
    }
    onStreetAction(street, fixPlayerName(act.player, 0), act.action, act.amount, act.allIn, act.flags);
}

void CakeHandHistory::processPreflop(wxString line)
{
    if (!verifyLine(line, true))
        return;
    if (line.StartsWith("Dealt to ")) {
        // Players seated afterwards may have no ante line of their own. They are given the highest
        // ante of the hand, at this point because the antes have been read and no action has
        // begun. A poster "Play***" counts for the seated "Play***8".
        if (!m_antePosters.empty() && !m_reseatedPlayers.empty()) {
            for (const wxString& seated : m_reseatedPlayers) {
                if (seated.empty())
                    continue;
                bool posted = false;
                for (const wxString& poster : m_antePosters)
                    if (poster == seated || (masked(seated) && seated.StartsWith(poster)))
                        posted = true;
                if (!posted)
                    onAntePost(fixPlayerName(seated, 0), m_maxAnte);
            }
        }
        wxString rest = line.Mid(9);
        const size_t open = rest.find(" [");
        wxString name = open == wxString::npos ? rest : rest.Left(open);
        const Array<wxString> cards = extractCards(line);
        if (playerCheck(name, line)) {
            m_heroName = name;
            onDownCards(fixPlayerName(name, 0), cards);
            // From here on a further header with this number counts as the second reading of the
            // same hand.
            m_dealtHandNumber = m_handNumber;
        }
        return;
    }
    if (isActionLine(line)) {
        const wxString name = getPlayerAtStartOfLine(line);
        // A win without a showdown has the shape of an action line, so it has to be caught before
        // streetAction sees it.
        if (!name.empty() && vlxAfter(line, name).Contains(" wins ")) {
            m_state = kSummary;
            onActionEnd();
            processSummary(line);
            return;
        }
        streetAction(0, line);
        return;
    }
    checkNextSection(line);
}

void CakeHandHistory::processBoard(int street, const wxString& line, const wxString& marker, int cardCount,
                                   const wxString& error)
{
    if (!verifyLine(line, true))
        return;
    if (line.StartsWith(marker)) {
        const Array<wxString> cards = extractCards(line);
        // The count is what the street adds to the board: three cards on the flop, one each on
        // turn and river. Another number means a damaged line, and the hand is given up.
        if (cards.getSize() != cardCount) {
            onError(error + line);
            m_state = kWaitHeader;
            return;
        }
        onBoardCards(street, cards);
        return;
    }
    // On the river, shown cards look like an action but begin the summary, so they go to
    // checkNextSection.
    if (isActionLine(line) && !(street == 3 && line.Contains(": shows"))) {
        streetAction(street, line);
        return;
    }
    checkNextSection(line);
}

void CakeHandHistory::processFlop(wxString line)
{
    processBoard(1, line, "*** FLOP", 3, "Invalid flop line encountered: ");
}

void CakeHandHistory::processTurn(wxString line)
{
    processBoard(2, line, "*** TURN", 1, "Invalid turn line encountered: ");
}

void CakeHandHistory::processRiver(wxString line)
{
    processBoard(3, line, "*** RIVER", 1, "Invalid river line encountered: ");
}

void CakeHandHistory::processSummary(wxString line)
{
    // Summary lines come with and without a colon after the name; this makes "Play***3: shows" and
    // "Play***3 shows" read alike.
    line.Replace(": ", " ");
    const wxString name = getPlayerAtStartOfLine(line);
    if (name.empty())
        return;
    fixMixedCurr(line);
    // Leaves out the first word, so that it cannot be mistaken for one of the words searched for.
    // The blank before the verb stays, as the searches begin with one.
    const wxString rest = vlxAfter(line, firstWord(line));

    if (rest.Contains(" wins ")) {
        wxString text;
        // The order matters: the plain " wins " would also fit "wins high pot $5,00 with a pair"
        // and give "high pot $5,00". For the same reason the form ending in " with" is tried
        // before the one that runs to the end of the line.
        const wxString searches[][2] = {{" wins high pot ", " with"}, {" wins high pot ", ""},
                                        {" wins low pot ", " with"},  {" wins low pot ", ""},
                                        {" wins ", " with"},          {" wins ", ""}};
        for (const auto& search : searches) {
            text = wxGetBetween(rest, search[0], search[1]);
            if (!text.empty())
                break;
        }
        fixMoney(text);
        if (text.empty())
            onError("Winner Amount Unknown");
        onWinner(fixPlayerName(name, 0), convertCurrencyToDollars(text), false);
    } else if (rest.Contains(" shows")) {
        onShowdown(fixPlayerName(name, 0), extractCards(rest), false);
    } else if (rest.Contains(" mucks")) {
        const Array<wxString> cards = extractCards(rest);
        // Hidden cards are often not named, and then there is nothing to report.
        if (cards.getSize() > 0)
            onShowdown(fixPlayerName(name, 0), cards, true);
    } else if (rest.Contains(" finished ")) {
        // The hand is still open here, so the place is reported without the summary frame that
        // processGameInfo puts round a finish after the hand.
        const int place = wxGetAsInt(wxGetBetween(rest, " finished ", " out of "), 10, 0);
        const int count = wxGetAsInt(wxGetBetween(rest, " out of ", " players"), 10, 0);
        onTnySumPlace(fixPlayerName(name, 0), place, 0, false);
        onTnySumPlayerCount(count);
    }
}
