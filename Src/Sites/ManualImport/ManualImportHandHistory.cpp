/*
 * Turns the lines that several hand-import formats share into events of the base parser. Each line
 * passes through dispatchLine, which offers it to the rebuy check, then to the reader of the
 * section in m_section, and then to the hand's text. beginHand must run before the seat, post and
 * street methods, because it clears the blind count and the seat names that they build on. A
 * street reader that meets a later section passes control on through checkNextSection and
 * enterStreet.
 */
#include "Sites/ManualImport/ManualImportHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/ManualImport/ManualImportFormats.h"

ManualImportHandHistory::ManualImportHandHistory(const wxString& parserName, const wxString& siteName, int siteId,
                                                 const wxString& holdemKeyword, const wxString& euroSign,
                                                 const wxString& sectionMark, bool wholeBoard, CardReader cards)
    : HandHistory(parserName, siteName, siteId), m_euroSign(euroSign), m_holdemKeyword(holdemKeyword),
      m_streetMarks{sectionMark + "FLOP", sectionMark + "TURN", sectionMark + "RIVER"}, m_wholeBoard(wholeBoard),
      m_cards(cards)
{
    // Makes the ten entries once, so that access(0) to access(9) finds an entry from the start;
    // seat n is kept at index n - 1.
    for (int i = 0; i < 10; ++i)
        m_seatNames.append(wxString());
}

void ManualImportHandHistory::reset()
{
    m_targetBuyin = m_targetFee = 0;
    m_section = Section::BetweenHands;
    // A pending second reading is dropped as well; otherwise an equal line read after the reset
    // would be left out of the hand's text.
    m_again = false;
}

bool ManualImportHandHistory::knownGame(const wxString& lower, wxString& suffix)
{
    if (GetGameType(lower, suffix))
        return true;
    passOverHand(*this, "Unrecognized game type: " + lower);
    return false;
}

bool ManualImportHandHistory::claimFile(bool ours, const wxString& fileName, bool& flag)
{
    if (ours)
        m_fileName = fileName;
    else
        flag = false;
    return ours;
}

bool ManualImportHandHistory::GetGameType(wxString description, wxString& suffix)
{
    return manualimport::gameType(description, m_holdemKeyword, m_game, suffix);
}

bool ManualImportHandHistory::ExtractBuyinRake(const wxString& text, double& buyIn, double& rake)
{
    return manualimport::extractBuyinRake(text, m_tourneyNo, m_euroSign, buyIn, rake);
}

bool ManualImportHandHistory::satelliteTicketValue(wxString text, double& buyIn, double& fee)
{
    return manualimport::satelliteTicketValue(text, m_tourneyNo, m_euroSign, buyIn, fee);
}

void ManualImportHandHistory::dispatchLine(const wxString& line)
{
    const bool again = m_again && line == m_againLine;
    // Cleared before the line is read, because reading it may call readAgain once more, and that
    // new request must survive.
    if (again)
        m_again = false;
    // A rebuy line stops here and does not reach the section, but it still goes to the hand's text
    // below.
    if (!processRebuys(line)) {
        // The header reader cuts its copy; the hand's text keeps the line.
        wxString text = line;
        readSection(text);
    }
    if (!again)
        onLine(line);
}

void ManualImportHandHistory::readAgain(const wxString& line)
{
    m_againLine = line;
    m_again = true;
    pushLine(line, false);
}

void ManualImportHandHistory::readTournamentHeader(const wxString& line, wxString& tourneyNo, wxString& description)
{
    tourneyNo = wxGetBetween(line, "(ID", ")");
    description = wxGetBetween(line, " - ", " - ");
    wxString buyin = wxGetBetween(line, ", ", "+");
    // "$10+$1" gives "$10", the part without the fee. A buy-in in points has no "+", so "500FPP "
    // is tried next and gives "500".
    if (buyin.empty())
        buyin = wxGetBetween(line, ", ", "FPP ");
    if (!buyin.empty())
        m_buyin = convertCurrencyToDollars(buyin);
}

void ManualImportHandHistory::beginHand(const wxString& handNo, const wxString& parseText, const wxString& dateText)
{
    // The zone correction changes the time in place, so it has to come before onHandBegin receives
    // it.
    wxDateTime when = wxParseDate(parseText, true);
    manualimport::adjustForNamedZone(when, dateText);
    onHandBegin(handNo, when, 0);

    m_pot = m_rake = 0;
    for (int i = 0; i < 10; ++i)
        m_seatNames.access(i).clear();
    m_blindPosts = 0;
    m_section = Section::Table;
}

void ManualImportHandHistory::finishLimit(wxString& limit, const wxString& suffix) const
{
    // The suffix goes on first and the amounts are tidied after it: "$.50/$1.00" becomes "$.50/$1"
    // and then "$0.50/$1".
    limit += suffix;
    limit.Replace(".00", "");
    limit.Replace("$.", "$0.");
    if (!m_euroSign.empty())
        limit.Replace(m_euroSign + ".", m_euroSign + "0.");
}

void ManualImportHandHistory::postBlind(const wxString& player, double amount, const wxString& kind, bool ante)
{
    // Antes are taken out first, so they do not count as blinds. Any other post raises
    // m_blindPosts, even one of an unknown kind: after a small and a big blind, another "big" is
    // number three and is posted dead.
    if (ante)
        onAntePost(player, amount);
    else if (++m_blindPosts > 2 || (kind != "small" && kind != "big"))
        onBlindPostDead(player, amount);
    else if (kind == "small")
        onBlindPostSmall(player, amount);
    else
        onBlindPostBig(player, amount);
}

bool ManualImportHandHistory::joinTable(const wxString& line)
{
    if (!line.Contains(" joins the table "))
        return false;
    const wxString player = vlxBefore(line, " joins the table ");
    const int seat = wxGetAsInt(vlxAfter(line, " at seat #"), 10, 0);
    // The seat indexes the ten-name table: a number outside it refuses the
    // hand rather than reach past the table.
    if (!manualimport::validSeat(seat)) {
        refuseHand(*this, wxString::Format("Invalid seat number: %d", seat));
        // True although the hand is refused: the line was a join line, and the caller must not try
        // it as anything else.
        return true;
    }
    onPlayerInfo(seat, player, 0, 0);
    m_seatNames.access(seat - 1) = player;
    return true;
}

void ManualImportHandHistory::streetAction(Section street, const wxString& line)
{
    siteactions::parsed_action act;
    parseAction(line, act);
    // A line that gave no player (a remark, cards shown) is no action.
    if (!act.player.empty())
        onStreetAction(streetOf(street), act.player, act.action, act.amount, act.allIn, -1);
}

wxString ManualImportHandHistory::cutAllIn(const wxString& line, bool* allIn)
{
    static const wxString kAllIn = " and is all-in";
    if (!line.EndsWith(kAllIn))
        return line;
    // Written on a match alone, so the caller sets the starting value; null is allowed when just
    // the shortened text is wanted.
    if (allIn)
        *allIn = true;
    return line.Left(line.length() - kAllIn.length());
}

void ManualImportHandHistory::streetLine(Section street, wxString& line)
{
    // Gives 0 for preflop, 1 for the flop, 2 for the turn and 3 for the river, which relies on the
    // Section values following one another in that order. The test for n >= 1 keeps preflop from
    // indexing the marks at -1.
    const int n = static_cast<int>(street) - static_cast<int>(Section::Preflop);
    if (n >= 1 && line.StartsWith(m_streetMarks[n - 1])) {
        if (!manualimport::boardEvent(*this, n, m_cards(line), m_wholeBoard))
            refuseHand(*this, manualimport::boardError(n) + line);
        return;
    }
    // A river line with ": shows" is kept from the action reader even if the format calls it an
    // action, and goes to checkNextSection instead.
    if (isActionLine(line) && !(street == Section::River && line.Contains(": shows"))) {
        streetAction(street, line);
        return;
    }
    checkNextSection(line);
}

bool ManualImportHandHistory::enterStreet(wxString& line)
{
    for (int n = 1; n <= 3; ++n) {
        if (line.StartsWith(m_streetMarks[n - 1])) {
            // The section changes before the line is processed, so that the new street's reader
            // gets its own board line.
            m_section = static_cast<Section>(static_cast<int>(Section::Preflop) + n);
            processStreet(m_section, line);
            return true;
        }
    }
    return false;
}

