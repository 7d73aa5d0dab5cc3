// The Full Tilt parser's tournament-summary readers: the header, the buy-in
// section of the numbered and the titled layouts, the place list and the
// settling of the finishes when the list has ended.
#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/FullTilt/FullTiltText.h"

#include "Database/LookupManager.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteText.h"
#include "Tournaments/TourneyDetect.h"

namespace {

using namespace FullTiltText;

// The amount of each word of a price ("$10 + $1"), split at blanks and "+".
Array<double> priceWords(const wxString& text, bool fifth)
{
    // The caller tells a buy-in with a fee from one without by the number of amounts, so "$10 +
    // $1" has to give exactly two.
    Array<wxString> words = wxTokenize(text, " +", false);
    Array<double> amounts;
    for (int i = 0; i < words.getSize(); ++i) {
        wxString word = words.access(i);
        if (fifth) {
            // A Matrix buy-in is booked one fifth per match.
            double value = 0;
            if (!wxReplace(word, "$", "").ToCDouble(&value))
                value = 0;
            // "$5 + $0.50" becomes $1.00 and $0.10. A word that is no number counts as 0 but still
            // takes its place in the list.
            word = wxString::Format("$%.2f", 0.2 * value);
        }
        amounts.append(convertCurrencyToDollars(word));
    }
    return amounts;
}

// Amounts in play chips ("250 Play Chips + 0 Play Chips", "1,125 Play
// Chips") written in play money's sign, as the amounts of the other
// currencies are ("P250 + P0", "P1,125"): the tournament's currency is read
// from them, and its amounts are play chips.
wxString playChipsAsPlayMoney(const wxString& text)
{
    static const wxString chips = " Play Chips";
    wxString out;
    size_t from = 0;
    for (size_t at = text.find(chips); at != wxString::npos; at = text.find(chips, from)) {
        size_t start = at;
        // Walks back over the number in front of the marker. It stops at the end of the previous
        // match, so text already copied is not written twice. Without a number in front, the words
        // are dropped and no "P" is added.
        while (start > from && (wxIsdigit(text[start - 1]) || text[start - 1] == ',' || text[start - 1] == '.'))
            --start;
        out += text.substr(from, start - from) + (start < at ? "P" : "") + text.substr(start, at - start);
        from = at + chips.length();
    }
    return out + text.substr(from);
}

} // namespace

// Recognises a summary header, opens the summary and sets up the fields that the later lines fill.
// False means that no summary was begun, either because the line is no header or because its game
// or number was rejected.
bool FullTiltHandHistory::processTnySumInfo(wxString& line)
{
    if (!line.StartsWith("Full Tilt Poker Tournament ") && !line.StartsWith("Full Tilt Poker.fr Tournament ") &&
        !line.StartsWith(s_frenchDomain + " Tournament "))
        return false;

    wxString game;
    if (line.Contains("Hold'em")) {
        game = "Holdem";
    } else if (line.Contains("Omaha")) {
        if (line.Contains("5 Card")) {
            onWarning("5 Card Omaha is not supported");
            m_state = 1;
            return false;
        }
        if (line.Contains("6 Card")) {
            onWarning("6 Card Omaha is not supported");
            m_state = 1;
            return false;
        }
        game = "Omaha";
    } else {
        onWarning("Only Holdem and Omaha tournaments are supported");
        m_state = 1;
        return false;
    }

    // The "#" decides the layout for the whole summary: processTnySumBuyin and processTnySumPlace
    // read their lines differently depending on it. Any other header is a titled one, and its
    // title is kept for the buy-in and table type.
    const bool numbered = line.StartsWith("Full Tilt Poker Tournament #");
    wxString number;
    if (numbered) {
        number = wxGetBetween(line, "#", ", ");
    } else {
        m_summaryTitle = line;
        m_numberedLayout = false;
        // The number is the first parenthesised part that is a number.
        wxString work = line;
        // Parts that are no number are cut out and the search repeated: in "(Turbo) (123456)" the
        // first round removes "(Turbo)" and the second finds 123456. The loop gives up after ten
        // parts.
        for (int i = 0; i < 10; ++i) {
            wxString part = wxGetBetween(work, "(", ")");
            if (part.empty())
                break;
            if (vlxIsSignedDigits(part)) {
                number = part;
                break;
            }
            work = wxReplace(work, "(" + part + ")", "");
        }
        if (number.empty()) {
            onError("Tournament number not found in summary");
            return false;
        }
        // The matches of one Matrix share a number, so the match is added as a last digit: 123456
        // with "Match 2" becomes 1234562, and without a match 1234560.
        // FullTiltInterface::locateTableWindow splits the number the same way.
        if (line.Contains("Matrix")) {
            wxString match = wxGetBetween(line, "Match ", " ");
            number += match.empty() ? wxString("0") : match;
        }
    }
    // Tested before onTnySumBegin, so a bad number does not leave a summary open.
    if (!vlxIsBigintDigits(number)) {
        onError("Invalid tournament number: " + number);
        m_state = 1;
        return false;
    }
    onTnySumBegin(number, false, false);
    m_state = 9;
    m_numberedLayout = numbered;

    wxString type;
    if (line.Contains(" No Limit"))
        type = "No Limit";
    else if (line.Contains(" Pot Limit"))
        type = "Pot Limit";
    else if (line.Contains(" Limit"))
        type = "Limit";
    // The game is reported whether or not the header names a limit.
    onTnySumTourneyType(type.empty() ? 0 : LookupManager::inst()->getTourneyType(type), game);

    // The lines that set these values are optional, so without the reset a summary would inherit
    // costs and bounties from the one before. The 1500 chips also keep summaryTableType from
    // taking the speed for "S" when no stack is given.
    m_addonCost = m_rebuyCost = 0;
    m_startChips = 1500;
    m_koBounty = m_koCount = 0;
    m_koPlayer.clear();
    m_seatsAwarded = 0;
    m_buyin = m_fee = 0;
    m_prizePool = 0;
    return true;
}

// Reads one line of the section between header and places. The numbered layout is handled first
// and returns; the rest is for titled summaries. Unknown lines are accepted and ignored.
bool FullTiltHandHistory::processTnySumBuyin(wxString& line)
{
    if (m_numberedLayout) {
        // In the numbered layout an indented line is already the first place, so it is passed on
        // at once instead of being used up by the change of state.
        if (line.StartsWith(" ")) {
            m_state = 10;
            return processTnySumPlace(line);
        }
        if (line.StartsWith("Tournament started - ")) {
            const wxString text = wxReplace(line.Mid(21), " -", "");
            wxDateTime when = getDate(text);
            onTnySumWhen(when, when, text, text);
        } else if (line.StartsWith("Total Prize Pool: ")) {
            m_prizePool = convertCurrencyToDollars(after(line, ": "));
        } else if (line.EndsWith(" players")) {
            static const struct
            {
                int entrants, tables, seats;
            } sizes[] = {{2, 1, 2},   {6, 1, 6},   {9, 1, 10},  {10, 1, 10}, {12, 2, 6},  {18, 2, 9},
                         {27, 3, 9},  {45, 5, 9},  {63, 7, 9},  {90, 10, 9}, {180, 20, 9}};
            // 18 players give two tables of nine with the tag "S". A field not listed, such as 50,
            // is reported with 0 tables, 9 seats and no tag.
            int entrants = sitetext::wholeNumber(before(line, " "));
            int tables = 0, seats = 9;
            wxString tags;
            for (const auto& s : sizes)
                if (s.entrants == entrants) {
                    tables = s.tables;
                    seats = s.seats;
                    tags = "S";
                }
            onTnySumTableTypeInfo(tables, seats, "N", tags);
        } else if (line.StartsWith("BuyIn: ")) {
            if (!line.Contains("$")) {
                onTnySumBuyin(0, 0);
            } else {
                wxString price = line.Mid(wxFind(line, "$"));
                onTnySumCurrency(price);
                // "$10/$1" is a buy-in of 10 and a fee of 1; without the slash the whole price is
                // the buy-in.
                if (price.Contains("/")) {
                    m_buyin = convertCurrencyToDollars(before(price, "/"));
                    m_fee = convertCurrencyToDollars(after(price, "/"));
                } else {
                    m_buyin = convertCurrencyToDollars(price);
                    m_fee = 0;
                }
                onTnySumBuyin(m_buyin, m_fee);
            }
        }
        return true;
    }

    if (line.StartsWith("Buy-In Chips: ")) {
        m_startChips = sitetext::wholeNumber(after(line, "Chips: "));
    } else if (line.StartsWith("Buy-In: ")) {
        // Rewritten before the currency is reported, since the currency is read from the sign in
        // front of the amount.
        const wxString buyin = playChipsAsPlayMoney(line);
        onTnySumCurrency(after(buyin, ": "));
        summaryTitledBuyin(buyin);
    }
    if (line.StartsWith("Knockout Bounty: "))
        m_koBounty = convertCurrencyToDollars(after(line, ": "));
    // Player and count are only remembered here. The bounty is added to that player's winnings
    // when the places are settled, because the finishes are not known yet.
    if (line.Contains("Knockout Bounty Award")) {
        double count = 0;
        if (!stripped(wxGetBetween(line, "received ", " Knockout")).ToCDouble(&count))
            count = 0;
        m_koCount = count;
        m_koPlayer = before(line, " received ");
    }
    if (line.Contains("finishers receive entry"))
        m_seatsAwarded = sitetext::wholeNumber(wxGetBetween(line, "Top ", " "));
    if (line.StartsWith("Add-On: "))
        m_addonCost = convertCurrencyToDollars(after(line, ": "));
    if (line.StartsWith("Rebuy: "))
        m_rebuyCost = convertCurrencyToDollars(after(line, ": "));
    // The amount uses the price from an earlier "Add-On: " or "Rebuy: " line: after a rebuy price
    // of $5, "Ann performed 2 Rebuys" is reported as 2 rebuys for 10. Without such a line the
    // amount is 0.
    if (line.Contains(" performed ")) {
        if (line.EndsWith("Add-On")) {
            int count = sitetext::wholeNumber(wxGetBetween(line, " performed ", " Add-On"));
            onTnySumAddons(before(line, " performed"), count, count * m_addonCost);
        } else if (line.EndsWith("Rebuy") || line.EndsWith("Rebuys")) {
            int count = sitetext::wholeNumber(wxGetBetween(line, " performed ", " Rebuy"));
            onTnySumRebuys(before(line, " performed"), count, count * m_rebuyCost, 0);
        }
    }
    if (line.StartsWith("Tournament started: ")) {
        wxString text = line.EndsWith("]") ? wxGetBetween(line, "[", "]") : stripped(line.Mid(20));
        wxDateTime when = getDate(text);
        onTnySumWhen(when, when, text, text);
    }
    if (line.StartsWith("Total Prize Pool: ")) {
        const wxString pool = playChipsAsPlayMoney(after(line, ": "));
        onTnySumCurrency(pool);
        m_prizePool = convertCurrencyToDollars(pool);
    }
    // The table type also depends on the bounty, the rebuy cost, the seats awarded and the
    // starting chips, so it reflects just those lines that came before this one.
    if (line.EndsWith(" Entries"))
        summaryTableType(line);
    return true;
}

void FullTiltHandHistory::summaryTitledBuyin(const wxString& line)
{
    if (line.EndsWith("FTP")) {
        onInfo("Point prize values are not supported.");
        onTnySumBuyin(0, 0);
        return;
    }
    bool matrix = m_summaryTitle.Contains("Matrix");
    wxString price = after(line, ": ");
    // Tournament dollars ("10 T$ + 1 T$") count as dollars.
    if (price.Contains("T$")) {
        // Moves the sign in front of each part, so "10 T$ + 1 T$" becomes "$10 + $1", which
        // priceWords can split and convert.
        Array<wxString> parts = wxTokenizeByString(price, "+");
        price.clear();
        for (int i = 0; i < parts.getSize(); ++i) {
            wxString part = stripped(parts.access(i));
            if (part.EndsWith("T$"))
                part = "$" + stripped(part.Left(part.length() - 2));
            price += (i > 0 ? " + " : "") + part;
        }
    }
    // A Matrix takes its price from the title instead of the line. Words after the amount are
    // trimmed back to the last digit, so "$5 + $0.50 Super Turbo" leaves "$5 + $0.50", of which
    // priceWords then takes a fifth.
    if (matrix) {
        price = wxGetBetween(m_summaryTitle, "Summary ", " Matrix");
        while (price.length() > 1 && !wxIsdigit(price.Last()))
            price.RemoveLast();
    }
    Array<double> amounts = priceWords(price, matrix);
    // With no amounts or more than two, nothing is reported and buy-in and fee keep the 0 set by
    // the header.
    if (amounts.getSize() == 1) {
        m_buyin = amounts.access(0);
        onTnySumBuyin(m_buyin, 0);
    } else if (amounts.getSize() == 2) {
        m_buyin = amounts.access(0);
        m_fee = amounts.access(1);
        onTnySumBuyin(m_buyin, m_fee);
    }
}

// Derives seats, speed and tags from the title, the number of entries and the values read so far.
// The order matters: later tests override the seats and speed of earlier ones, while tags add up.
void FullTiltHandHistory::summaryTableType(const wxString& line)
{
    const wxString& title = m_summaryTitle;
    int entrants = sitetext::wholeNumber(before(line, " "));
    wxString speed = "N";
    wxString tags;
    int seats = 9;
    if (entrants >= 1) {
        onTnySumPlayerCount(entrants);
        if (entrants == 6)
            seats = 6;
    }
    if (title.Contains("The Kitchen Sink")) {
        speed = "S";
        tags += "Brm";
        seats = 6;
    }
    // "Super Turbo" contains "Turbo", so the longer form has to be tested first or it would get
    // the speed "T".
    if (title.Contains("Super Turbo") || title.Contains("Sup Turbo") || title.Contains("SupTurbo"))
        speed = "S";
    else if (title.Contains("Turbo"))
        speed = "T";
    if (title.Contains("Sit&Go") || title.Contains("Sit & Go") || title.Contains("Step")) {
        tags += "S";
        if (entrants == 12 || entrants == 6)
            seats = 6;
    }
    if (title.Contains("Heads Up") || wxFindIgnoreCase(title, "heads-up") >= 0)
        seats = 2;
    if (title.Contains("Knockout") || title.Contains("KO") || m_koBounty > 0.001)
        tags += "B";
    if (title.Contains("Shootout"))
        tags += "O";
    if (title.Contains("Rebuy") || title.Contains("+R ") || m_rebuyCost > 0.001)
        tags += "R";
    if (title.Contains("Matrix"))
        tags += "M";
    if (title.Contains("Rush"))
        tags += "r";
    if (title.Contains(" OD "))
        tags += "S";
    if (title.Contains("Step"))
        tags += "T";
    else if (title.Contains("Satellite") || title.Contains(" Sat ") || title.Contains(" to the ") ||
             m_seatsAwarded > 0)
        tags += "s";

    int tables = 0;
    if (entrants >= 1 && seats >= 1) {
        // Needs the final seat count and the collected tags, so it comes after the title tests. A
        // field that fits one table gets the tag "S" even when the title does not call for it.
        tables = TourneyDetect::getTableCount(entrants, seats);
        if (tables == 1 && !tags.Contains("S"))
            tags = "S" + tags;
        if ((tags.Contains("r") && tables == 15) || (tags.Contains("B") && tables == 10))
            speed = "T";
    }
    // Comes last because a small stack outweighs the title: 500 chips give "S" even for a plain
    // "Turbo", while 501 leave the speed alone.
    if (m_startChips < 501)
        speed = "S";

    // Kept so that tnySumMultiTableAdjust can repeat the report with one more tag when a player
    // turns up twice.
    m_tables = tables;
    m_tableSeats = seats;
    m_speed = speed;
    m_tags = tags;
    onTnySumTableTypeInfo(tables, seats, speed, tags);
}

// Reads one line of the place list, such as "2: Ann, $50", "Still Playing - Ann" or the sentence
// "Ann finished in 5th place". Finishes are collected in m_finishes and not reported yet, because
// the value of a seat depends on the whole list. False means that the line gave no finish.
bool FullTiltHandHistory::processTnySumPlace(wxString& line)
{
    // Some titled summaries have an empty line before their start time: the
    // buy-in section goes on there, and the places follow the next empty line.
    if (!m_numberedLayout && m_finishes.getSize() == 0 && line.StartsWith("Tournament started: ")) {
        m_state = 9;
        return processTnySumBuyin(line);
    }
    if (line.StartsWith("Full")) {
        // The next summary follows without an empty line.
        pushLine(wxString(), false);
        pushLine(line, false);
    }
    bool still = line.StartsWith("Still Playing - ");
    int colon = wxFind(line, ": ");
    // In a place line the colon follows a short number. A first colon at position 11 or later, or
    // none at all, marks a sentence.
    bool sentence = !still && (colon < 0 || colon >= 11);
    if (sentence) {
        if (!line.Contains(" finished in "))
            return false;
        // The sentence supplies a finish only when the list gave none; otherwise it just ends the
        // list.
        if (m_finishes.getSize() == 0) {
            wxString name = before(line, " finished");
            wxString placeText = wxGetBetween(line, " finished in ", " place");
            // Drops the two letters of the ordinal, so "23rd" leaves 23.
            if (placeText.length() >= 2)
                placeText.RemoveLast(2);
            int place = sitetext::wholeNumber(placeText);
            if (!tnySumMultiTableAdjust(name, 0)) {
                PlayerFinish finish;
                finish.name = name;
                finish.place = place;
                finish.winnings = 0;
                finish.ticket = m_seatsAwarded > 0 && place <= m_seatsAwarded;
                m_finishes.append(finish);
            }
        }
        pushLine(wxString(), false);
        return true;
    }

    wxString text = line;
    // Puts a comma before the amount, because the name and prize cuts below both look for one. The
    // last "$" is used, as the player's name may contain one too.
    if (text.EndsWith(" Satellite Token") && !text.Contains(",")) {
        int dollar = wxFindReverse(text, "$");
        if (dollar >= 0)
            text = text.Left(dollar) + ", " + text.Mid(dollar);
    }
    wxString placeText = stripped(before(text, ":"));
    wxString name = wxGetBetween(text, ": ", ",");
    if (still) {
        placeText = "0";
        name = after(text, " - ");
    }
    // A line without a prize has no comma, so the name is everything after the place.
    if (name.empty())
        name = after(text, ": ");
    if (name == "[Player not loaded]" || name.EndsWith("because it was too long.") || name.empty())
        return false;

    wxString prize;
    // The prize ends at the next blank, or at the end of the line when there is none. ",
    // $1,250.50" leaves "1,250.50", since the comma inside the amount has no blank after it.
    if (text.Contains(", $")) {
        wxString rest = after(text, ", $");
        prize = before(rest, " ");
        if (prize.empty())
            prize = rest;
    } else if (text.Contains(", " + m_euroSign)) {
        wxString rest = after(text, ", " + m_euroSign);
        prize = before(rest, " ");
        if (prize.empty())
            prize = rest;
    } else if (text.EndsWith(" Play Chips") && wxFindReverse(text, ", ") >= 0) {
        prize = playChipsAsPlayMoney(text.Mid(wxFindReverse(text, ", ") + 2));
    }
    // The words are searched for behind the name, so a player called "Satellite" is not taken for
    // a ticket winner.
    wxString afterName = text.Mid(wxFind(text, name) + name.length());
    bool ticket = afterName.Contains("Satellite") || afterName.Lower().Contains("entry to tournament");
    if (text.EndsWith(" Ticket")) {
        ticket = true;
        static const struct
        {
            const char* step;
            const char* value;
        } steps[] = {{"Step 1", "$3.30"},   {"Step 2", "$8.70"},     {"Step 3", "$26.00"},  {"Step 4", "$75.00"},
                     {"Step 5", "$216.00"}, {"Step 6", "$640.00"}, {"Step 7", "$2100.00"}};
        if (text.Contains("Double Deuce")) {
            prize = "$22";
        } else {
            bool named = false;
            for (const auto& s : steps)
                if (!named && text.Contains(s.step)) {
                    named = true;
                    prize = s.value;
                }
            // A "Guarantee" ticket is booked as $0 on purpose: as a ticket without winnings it
            // gets its share of the prize pool when the places are settled.
            if (!named)
                prize = text.Contains("Guarantee") ? wxString("$0") : wxGetBetween(text, ", ", " ");
        }
    }
    double winnings = convertCurrencyToDollars(prize);
    int place = sitetext::wholeNumber(placeText);
    if (!tnySumMultiTableAdjust(name, winnings)) {
        PlayerFinish finish;
        finish.name = name;
        finish.place = place;
        finish.winnings = winnings;
        finish.ticket = ticket;
        m_finishes.append(finish);
    }
    return true;
}

// Adds a further finish to the player's existing entry and returns true, or returns false when the
// name is new and the caller has to append it. With a buy-in of 10 and a fee of 1, three finishes
// give 2 rebuys for 22. The place of the first finish is kept.
bool FullTiltHandHistory::tnySumMultiTableAdjust(const wxString& name, double winnings)
{
    for (int i = 0; i < m_finishes.getSize(); ++i) {
        PlayerFinish& finish = m_finishes.access(i);
        if (finish.name != name)
            continue;
        // A second entry of the same player is booked as a rebuy.
        finish.winnings += winnings;
        finish.rebuyAmount += m_buyin + m_fee;
        finish.rebuyCount += 1;
        // The tag also serves as the sign that the report was repeated, so a third or fourth
        // finish does not send it again.
        if (!m_tags.Contains("m")) {
            m_tags += "m";
            onTnySumTableTypeInfo(m_tables, m_tableSeats, m_speed, m_tags);
        }
        return true;
    }
    return false;
}

// Settles and reports the collected finishes in two passes. The first counts the tickets without a
// value and adds up the cash paid, which the seat value needs; the second completes the winnings
// and reports each player.
void FullTiltHandHistory::processBufferedTournamentSummaryPlaces()
{
    int seatWinners = 0;
    double paid = 0;
    for (int i = 0; i < m_finishes.getSize(); ++i) {
        const PlayerFinish& f = m_finishes.access(i);
        if (f.ticket && f.winnings < 0.001)
            ++seatWinners;
        else if (f.winnings != 0)
            paid += f.winnings;
    }
    double seatValue = 0;
    if (seatWinners != 0) {
        // For these two counts the number of ticket winners found is the divisor instead: with 9
        // winners and 900 left in the pool, a seat is worth 100.
        if (m_seatsAwarded == 99 || m_seatsAwarded == 999)
            m_seatsAwarded = seatWinners;
        // What the cash prizes leave is shared among the seats: a pool of 1000 with 100 paid and 4
        // seats gives 225 each. The divisor cannot be 0, because this block runs only with at
        // least one winner.
        seatValue = (m_prizePool - paid) / (m_seatsAwarded != 0 ? m_seatsAwarded : seatWinners);
    }
    for (int i = 0; i < m_finishes.getSize(); ++i) {
        PlayerFinish& f = m_finishes.access(i);
        if (f.ticket && f.winnings < 0.001)
            f.winnings = seatValue;
        // Added after the seat value, or a bounty would lift a ticket winner's amount above 0.001
        // and cost him the seat value. Three knockouts at $2 add $6.
        if (f.name == m_koPlayer)
            f.winnings += m_koBounty * m_koCount;
        onTnySumPlace(f.name, f.place, f.winnings, f.ticket);
        if (f.rebuyCount > 0)
            onTnySumRebuys(f.name, f.rebuyCount, f.rebuyAmount, 0.0);
    }
    // processTnySumPlace takes an empty list to mean that no place has been read, so the next
    // summary must not find these finishes.
    m_finishes = Array<PlayerFinish>();
}
