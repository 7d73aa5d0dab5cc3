/*
 * Turns the text of a tournament summary into events of a hand parser. TournamentSummaryReader has
 * two states: an accepted first line opens the summary, the lines after it go to SummaryPlaces,
 * and an empty line emits the stored places and closes it. Places are stored rather than sent at
 * once because emit compares them with the first prize and adds the seat's worth, which must both
 * be known by then.
 */
#include "Sites/ManualImport/ManualImportSummary.h"

#include "Database/LookupManager.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportManual.h"
#include "Sites/ManualImport/ManualImportFormats.h"

#include <cmath>

namespace manualimport {

namespace {

bool holdsAny(const wxString& line, const std::vector<wxString>& signs)
{
    // An empty sign is passed over, since every text contains the empty text and such a sign would
    // match any line.
    for (const wxString& sign : signs)
        if (!sign.empty() && line.Contains(sign))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Places

void SummaryPlaces::clear()
{
    m_places.clear();
    m_seats.clear();
}

void SummaryPlaces::report(const char* pass, size_t count) const
{
    // The test for count > 0 is needed because 0 % 1000 is 0 too.
    if (m_progress && count > 0 && count % 1000 == 0)
        ImportManual::inst()->addMessage(wxString::Format("\t\t\t%d players read - %s", int(count), pass),
                                         ImportManual::status_info);
}

bool SummaryPlaces::read(const wxString& line, const std::vector<wxString>& prizeSigns,
                         const std::function<bool(const wxString& name, double& value)>& ticketValue)
{
    // The text before the first colon must be a whole number that is not negative: "3: Carl" gives
    // place 3, while "Buy-In: $5" is turned down by ToLong.
    const int colon = wxFind(line, ":");
    if (colon <= 0 || !line.Contains(": "))
        return false;
    long place = 0;
    const wxString placeText = vlxTrimmed(line.Left(colon));
    if (!placeText.ToLong(&place) || place < 0)
        return false;

    PlayerFinish finish;
    // The name normally ends at " (". Without one, "4: Dave, $5" gives the text between the colon
    // and the comma, "Dave".
    finish.name = wxGetBetween(line, ": ", " (");
    if (finish.name.empty())
        finish.name = vlxTrimmed(vlxBefore(line.Mid(colon + 2), ","));
    finish.prizeText = line;
    bool seat = false;
    if (line.EndsWith("still playing")) {
        place = 0;
    } else {
        // The prize follows the last ", ". A line without one is searched for a currency sign, and
        // its last word is then the prize: "4: Dave $5" gives "$5".
        const int comma = wxFindReverse(line, ", ");
        const wxString rest = comma >= 0 ? line.Mid(comma + 2) : wxString();
        wxString prize;
        if (comma >= 0)
            prize = vlxBefore(rest, " (");
        else if (holdsAny(line, prizeSigns))
            prize = vlxTrimmed(line).AfterLast(' ');
        const wxString ticket = "Tournament Ticket (";
        const bool namedTicket = ticketValue && rest.StartsWith(ticket);
        if (line.Contains("qualified for the target tournament")) {
            // The seat, and any cash won with it.
            seat = true;
            finish.winnings = convertCurrencyToDollars(prize);
        } else if (namedTicket) {
            // A ticket with a known price counts as winnings of that value. One without a price
            // becomes a seat, whose worth emit adds later.
            double value = 0;
            if (ticketValue(vlxBefore(rest.Mid(ticket.length()), ")"), value))
                finish.winnings = value;
            else
                seat = true;
        } else if (line.Contains("Tournament Ticket")) {
            seat = true;
        } else {
            // In "3: Bob (York), Seat" the last comma is at 13 of 19 characters, which leaves 6,
            // more than the 5 asked for below; with no amount, sign or leading digit the word is a
            // seat. ", $0" leaves 4 and stays a plain prize of nothing.
            finish.winnings = convertCurrencyToDollars(prize);
            // A prize of nothing written as a word is a seat.
            seat = std::fabs(finish.winnings) < 0.0001 && comma >= 0 && int(line.length()) - comma > 5 &&
                   !holdsAny(prize, prizeSigns) && !(prize.length() > 0 && prize[0] >= '0' && prize[0] <= '9');
        }
        // Wider than the seat mark: a priced ticket is flagged as a ticket too, but emit sends it
        // with its own value and adds no seat.
        finish.ticket = seat || namedTicket;
    }
    finish.place = int(place);
    // Both vectors grow together, so one index finds a player and the seat mark that belongs to
    // it.
    m_places.push_back(finish);
    m_seats.push_back(seat);
    report("initial pass", m_places.size());
    return true;
}

void SummaryPlaces::emit(HandHistory& parser, double seatValue)
{
    // Players paid what the first place was paid (a deal among the last
    // players) share the first place.
    double first = 0;
    for (const PlayerFinish& f : m_places)
        if (f.place == 1)
            first = f.winnings;
    size_t count = 0;
    for (size_t i = 0; i < m_places.size(); ++i) {
        PlayerFinish& f = m_places[i];
        if (m_seats[i])
            continue;
        // With prizes of 60, 60 and 30 the second player becomes first as well and the third keeps
        // place 3. The test on first stops a summary without a first prize from making all unpaid
        // players winners.
        if (first > 0.0001 && std::fabs(f.winnings - first) < 0.0001)
            f.place = 1;
        parser.onTnySumPlace(f.name, f.place, f.winnings, f.ticket);
        report("updating finishes", ++count);
    }
    // Seats go out in a second pass with a count of their own. A seat at $100+$9 with 5 in cash is
    // sent as 114.
    count = 0;
    for (size_t i = 0; i < m_places.size(); ++i) {
        if (!m_seats[i])
            continue;
        const PlayerFinish& f = m_places[i];
        parser.onTnySumPlace(f.name, f.place, f.winnings + seatValue, true);
        report("updating satellite prizes", ++count);
    }
}

// ---------------------------------------------------------------------------
// The summary text of the four formats

TournamentSummaryReader::TournamentSummaryReader(HandHistory& parser, const wxString& marker,
                                                 const wxString& holdemKeyword, const wxString& markerEuro,
                                                 std::vector<wxString> prizeSigns, bool progress)
    : m_parser(parser), m_marker(marker), m_holdemKeyword(holdemKeyword), m_markerEuro(markerEuro),
      m_prizeSigns(std::move(prizeSigns)), m_places(progress)
{
}

bool TournamentSummaryReader::starts(const wxString& line) const
{
    // The marker must open the line exactly as written, while the words "Tournament Summary" match
    // in any case.
    return line.StartsWith(m_marker) && wxFindIgnoreCase(line, "Tournament Summary") >= 0;
}

void TournamentSummaryReader::abandon()
{
    // Nothing is open, so there is nothing to warn of; a second call in a row is therefore silent.
    if (m_state == State::Idle)
        return;
    m_state = State::Idle;
    m_places.clear();
    m_parser.onWarning("Encountered tournament summary without its end.");
}

bool TournamentSummaryReader::takes(const wxString& line, bool betweenHands)
{
    // A line that is neither part of an open summary nor the start of one does not reach nextLine,
    // so nextLine may take any line it gets while Idle as a first line.
    return (reading() || (betweenHands && starts(line))) && nextLine(line);
}

bool TournamentSummaryReader::nextLine(const wxString& line)
{
    if (m_state == State::Idle) {
        // True even when readInformation turns the line down: the line is used up, and the state
        // stays Idle, so the place lines after it are not taken.
        readInformation(line);
        return true;
    }
    // The next hand or summary of the file: this one was cut short.
    if (line.StartsWith(m_marker)) {
        abandon();
        // False gives the marker line back to the caller; the reader is Idle by now and can be
        // offered that line as a new start.
        return false;
    }
    if (line.empty()) {
        // The places must go out before onTnySumEnd closes the summary they belong to.
        m_places.emit(m_parser, m_seatBuyin + m_seatFee);
        m_places.clear();
        m_state = State::Idle;
        m_parser.onTnySumEnd();
        return true;
    }
    m_parser.onLine(line);
    if (line.StartsWith("Target Tournament")) {
        double buyin = 0, fee = 0;
        if (satelliteTicketValue(line + "\n", m_tourneyNo, m_markerEuro, buyin, fee)) {
            m_seatBuyin = buyin;
            m_seatFee = fee;
        }
        return true;
    }
    // The answer is not needed: a line that is no place has already gone to the text and is passed
    // over.
    m_places.read(line, m_prizeSigns);
    return true;
}

void TournamentSummaryReader::readInformation(const wxString& line)
{
    // Cleared ahead of the early returns, so a refused first line leaves no places or seat value
    // of an earlier summary behind.
    m_places.clear();
    m_seatBuyin = m_seatFee = 0;
    m_tourneyNo = vlxBefore(vlxAfter(line, "(ID"), ")");
    wxString game, suffix;
    const wxString lower = vlxLower(line);
    if (!gameType(lower, m_holdemKeyword, game, suffix)) {
        m_parser.onWarning("Unrecognized game type: " + line);
        return;
    }
    // A buy-in is money written after the number; one in points (" FPP")
    // has no amount.
    double buyin = 0, fee = 0;
    const bool money = extractBuyinRake(line, m_tourneyNo, m_markerEuro, buyin, fee) &&
                       holdsAny(vlxAfter(line, "(ID" + m_tourneyNo + ")"), m_prizeSigns);
    if (!money && !line.Contains(" FPP")) {
        m_parser.onWarning("Play money tournaments are not supported");
        return;
    }
    m_parser.onTnySumBegin(m_tourneyNo, false, false);
    // The currency the buy-in after the number is written in.
    m_parser.onTnySumCurrency(vlxAfter(line, "(ID" + m_tourneyNo + ")"));
    // The blanks around the letters keep them from matching inside a word. Without a known kind,
    // no tournament type is sent.
    const wxString kind = lower.Contains(" nl ") ? "No Limit" : lower.Contains(" pl ") ? "Pot Limit"
                                                            : lower.Contains(" fl ") ? "Limit" : wxString();
    if (!kind.empty())
        m_parser.onTnySumTourneyType(LookupManager::inst()->getTourneyType(kind), game);
    m_parser.onTnySumBuyin(buyin, fee);
    m_parser.onLine(line);
    // Set last, so that each early return above leaves the reader Idle.
    m_state = State::Places;
}

} // namespace manualimport
