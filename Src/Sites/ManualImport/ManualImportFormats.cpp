/*
 * Turns fragments of hand-history and tournament texts into values and parser events. The
 * functions keep no state between calls: what they read goes out through reference parameters, the
 * rebuy list or the parser, and the boolean readers use false to mean that the text did not fit. A
 * satellite's price line is trimmed and then goes through the same buy-in reader as a tournament
 * text. A rebuy line is first read into a record, which is then merged into the tournament's list
 * by player name.
 */
#include "Sites/ManualImport/ManualImportFormats.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"
#include "Sites/SiteText.h"
#include "Sites/WPEX/WPEXHandHistory.h"

namespace manualimport {

wxString euroSign()
{
    return vlxSafeFromUTF8("\xE2\x82\xAC", 3, wxString(wxUniChar(0x80)));
}

bool gameType(const wxString& description, const wxString& holdemKeyword, wxString& game, wxString& suffix)
{
    // Only the description is lower-cased, so the keyword must arrive in lower case or it will not
    // match.
    const wxString text = vlxLower(description);
    if (text.Contains(holdemKeyword)) {
        game = "Holdem";
        return true;
    }
    if (text.Contains("omaha")) {
        game = "Omaha";
        suffix = text.Contains("hi/lo") ? " Hi/Lo" : " Hi";
        return true;
    }
    return false;
}

bool extractBuyinRake(const wxString& text, const wxString& tourneyNo, const wxString& euro, double& buyIn,
                      double& rake)
{
    const wxString marker = "(ID" + tourneyNo + ") ";
    int at = wxFind(text, marker);
    if (at < 0 && !euro.empty())
        at = wxFind(text, marker + euro);
    if (at < 0)
        return false;
    wxString amount = text.Mid(at + marker.length());
    wxString rakeText;
    const int plus = wxFind(amount, "+");
    if (plus >= 0) {
        // The rake is taken before the amount is cut at the plus: "$10+$1 x" gives "$1" here, then
        // "$10".
        rakeText = amount.Mid(plus + 1).BeforeFirst(' ');
        amount = amount.Left(plus);
    }
    buyIn = convertCurrencyToDollars(amount);
    rake = convertCurrencyToDollars(rakeText);
    return true;
}

bool satelliteTicketValue(const wxString& summaryText, const wxString& tourneyNo, const wxString& euro,
                          double& buyIn, double& fee)
{
    const wxString label = "Target Tournament";
    const int at = wxFind(summaryText, label);
    if (at < 0)
        return false;
    const wxString rest = summaryText.Mid(at + label.length());
    const int end = wxFind(rest, "\n");
    if (end <= 0)
        return false;
    wxString price = vlxAfter(rest.Left(end), "Buy-In: ");
    // Drops whatever follows the last digit, such as a closing bracket or a carriage return. A
    // price left empty holds no marker, so the call below returns false.
    while (!price.empty() && (price.Last() < '0' || price.Last() > '9'))
        price.RemoveLast();
    return extractBuyinRake(price, tourneyNo, euro, buyIn, fee);
}

void adjustForNamedZone(wxDateTime& when, const wxString& dateText)
{
    if (!when.IsValid())
        return;
    wxString word = vlxLastWord(vlxTrimmed(dateText));
    if (word.StartsWith("(") && word.EndsWith(")"))
        word = word.Mid(1, word.length() - 2);
    // Zones named without their season are read at standard time.
    static const char* const seasonless[] = {"ET", "CT", "MT", "PT", "AT", "AKT", "WET", "CET", "EET"};
    for (const char* zone : seasonless)
        if (word == zone) {
            // The time was read at standard time, so in summer it is an hour late: 15:00 becomes
            // 14:00. The return keeps the general adjustment below from shifting it again.
            if (PokerStarsHandHistory::inSummerTime(word, when))
                when -= wxTimeSpan::Hours(1);
            return;
        }
    WPEXHandHistory::adjustForDST(when, word);
}

} // namespace manualimport

namespace manualimport {

bool readRebuy(const wxString& line, double tournamentBuyin, Rebuy& rebuy)
{
    const wxString marker = " re-buys ";
    if (!line.Contains(marker))
        return false;
    rebuy.player = vlxBefore(line, marker);
    const wxString last = vlxLastWord(line);
    const bool points = last == "FPPs";
    // A money cost loses its first character, the currency sign: "$10" reads as 10.
    const wxString costText = points ? wxGetBetween(line, " for ", " FPPs") : last.Mid(1);
    rebuy.cost = sitetext::leadingDecimal(costText);
    rebuy.count = 1;
    // The bound keeps the divisor at one cent or more. A cost of 20 with a buy-in of 10 gives 2000
    // / 1000 = 2 rebuys.
    if (tournamentBuyin >= 0.01) {
        // Whole cents; the small margin keeps 0.29 from reading as 28 cents.
        const long long buyinCents = static_cast<long long>(tournamentBuyin * 100 + 1e-6);
        rebuy.count = static_cast<int>(static_cast<long long>(rebuy.cost * 100 + 1e-6) / buyinCents);
    }
    // Cleared only now, since the count above is worked out from the cost.
    if (points)
        rebuy.cost = 0;
    rebuy.chips = sitetext::leadingDecimal(wxGetBetween(line, " receives ", " chips"));
    return true;
}

} // namespace manualimport

bool manualimport::addRebuy(Array<PlayerFinish>& rebuys, const Rebuy& rebuy)
{
    // Names must match exactly; a repeated player's counts and costs add up in the one entry.
    for (int i = 0; i < rebuys.getSize(); ++i) {
        PlayerFinish& entry = rebuys.access(i);
        if (entry.name == rebuy.player) {
            entry.rebuyCount += rebuy.count;
            entry.rebuyAmount += rebuy.cost;
            return false;
        }
    }
    PlayerFinish entry;
    entry.name = rebuy.player;
    entry.rebuyCount = rebuy.count;
    entry.rebuyAmount = rebuy.cost;
    rebuys.append(entry);
    return true;
}

bool manualimport::boardEvent(HandHistory& parser, int street, const Array<wxString>& cards, bool wholeBoard)
{
    const int newCards = street == 1 ? 3 : 1;
    const int expected = wholeBoard ? street + 2 : newCards;
    if (cards.getSize() != expected)
        return false;
    // Skips the cards already on the board: a whole-board turn line has 4 cards, so the new one is
    // at index 3.
    const int first = expected - newCards;
    if (street == 1)
        parser.onFlop(cards.access(first), cards.access(first + 1), cards.access(first + 2));
    else if (street == 2)
        parser.onTurn(cards.access(first));
    else
        parser.onRiver(cards.access(first));
    return true;
}

wxString manualimport::boardError(int street)
{
    // Street must be 1 to 3, as it picks the name by position.
    static const char* const names[] = {"flop", "turn", "river"};
    return wxString::Format("Invalid %s line encountered: ", names[street - 1]);
}
