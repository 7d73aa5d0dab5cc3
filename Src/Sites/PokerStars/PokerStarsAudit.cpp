// The PokerStars playing-history audit: a comma-separated list of the
// account's money movements, read into one tournament summary per tournament
// with the account holder as the only player.
#include "Sites/PokerStars/PokerStarsHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Tournaments/TourneyDetect.h"

#include <cmath>

namespace {

// The comma at the end of each kind is part of the match: it keeps "Tourn Finished," from being
// found in a "Tourn Finished Regular," row, and it makes the text after the match start at the
// tournament's field.
const wxString s_register = "Tourn Register,";
const wxString s_unregister = "Tourn Unregister,";
const wxString s_finished = "Tourn Finished,";
const wxString s_finishedRegular = "Tourn Finished Regular,";
const wxString s_fppReward = "Tourn Fpp Reward,";
const wxString s_rebuy = "Tourn Rebuy,";
const wxString s_addon = "Tourn Addon,";
const wxString s_satelliteWinner = "Satellite Winner,";
const wxString s_satelliteWon = "Satellite Won,";

// The fields of a row between commas, empty ones dropped.
Array<wxString> rowFields(const wxString& row)
{
    return wxTokenize(row, ",", false);
}

} // namespace

wxString PokerStarsHandHistory::csvFix(const wxString& text)
{
    return wxReplace(text, "\"", "");
}

// Looks for a row kind in up to three wordings: as given, with "Tournament " for "Tourn ", and by
// the alias set up at the audit's heading. Kinds without "Tourn ", the satellite ones, get the
// first search only. Callers test the result for 0 or more.
int PokerStarsHandHistory::auditFind(const wxString& row, const wxString& kind)
{
    int at = row.Find(kind);
    if (at != wxNOT_FOUND || !kind.Contains("Tourn "))
        return at;
    at = row.Find(wxReplace(kind, "Tourn ", "Tournament "));
    if (at != wxNOT_FOUND)
        return at;
    const auto alias = m_auditAliases.find(kind);
    if (alias != m_auditAliases.end() && !alias->second.empty())
        at = row.Find(alias->second);
    return at;
}

// Splits the field behind the kind into its leading digits and the rest. "77 Step 1" gives number
// "77" and description " Step 1"; the blank stays, because auditRegister joins number and
// description again to find the field in the row. A missing field gives two empty texts, and the
// result is still true.
bool PokerStarsHandHistory::auditGetTNumDesc(wxString row, wxString kind, wxString& number, wxString& description)
{
    wxString field = wxGetBetween(row, kind, ",");
    if (field.empty() && kind.Contains("Tourn "))
        field = wxGetBetween(row, wxReplace(kind, "Tourn ", "Tournament "), ",");
    if (field.empty()) {
        const auto alias = m_auditAliases.find(kind);
        if (alias != m_auditAliases.end() && !alias->second.empty())
            field = wxGetBetween(row, alias->second, ",");
    }
    size_t digits = 0;
    while (digits < field.length() && field[digits] >= '0' && field[digits] <= '9')
        ++digits;
    number = field.Left(digits);
    description = field.Mid(digits);
    return true;
}

// The code must fill a whole field, with a comma on both sides. On false, code and symbol keep
// what the caller put in them.
bool PokerStarsHandHistory::auditGetCurrency(wxString row, wxString& code, wxString& symbol)
{
    if (row.Contains(",USD,")) {
        code = "USD";
        symbol = "$";
        return true;
    }
    if (row.Contains(",EUR,")) {
        code = "EUR";
        symbol = wxString(wxUniChar(0x20AC));
        return true;
    }
    return false;
}

// Adds up the row's Amount, T Money and W Money fields. The column positions come from the
// "Date/Time" row, so that row has to be read first; without an Amount column an error is raised
// and the sum is 0.
double PokerStarsHandHistory::auditGetMoney(wxString row)
{
    // Thousands separators inside quoted amounts do not split fields.
    wxString joined;
    bool quoted = false;
    for (wxString::const_iterator it = row.begin(); it != row.end(); ++it) {
        // The quotes themselves stay until csvFix removes them: "1,250.00" in quotes becomes one
        // field that reads as 1250.
        if (*it == '"')
            quoted = !quoted;
        else if (*it == ',' && quoted)
            continue;
        joined += *it;
    }
    const Array<wxString> fields = rowFields(joined);
    if (m_amountColumn == -1) {
        onError("Audit file error. Amount not found.");
        return 0;
    }
    double sum = 0;
    for (int column : {m_amountColumn, m_tMoneyColumn, m_wMoneyColumn}) {
        // A row shorter than the header counts the missing field as 0.
        if (column >= 0 && column < fields.getSize())
            sum += wxGetAsDouble(csvFix(fields.access(column)), 0);
    }
    // A sum just under a whole number is lifted over it, so that cutting off decimals later does
    // not lose one: 21.9999999 becomes 22.0000999. A negative sum has a negative fraction and
    // passes unchanged.
    double whole = 0;
    if (std::modf(sum, &whole) > 0.99)
        sum += 0.0001;
    return sum;
}

// The kept registrations are raw rows, so each is split again for its number. The first match
// wins; -1 means none is kept.
int PokerStarsHandHistory::auditRegistrationOf(const wxString& number)
{
    for (int i = 0; i < m_registrations.getSize(); ++i) {
        wxString own, description;
        auditGetTNumDesc(m_registrations.access(i), s_register, own, description);
        if (own == number)
            return i;
    }
    return -1;
}

bool PokerStarsHandHistory::auditUnregister(wxString number)
{
    const int index = auditRegistrationOf(number);
    if (index < 0)
        return false;
    m_registrations.remove(index);
    return true;
}

void PokerStarsHandHistory::auditBuyin(const wxString& row, double& buyin, double& fee)
{
    wxString code, symbol, buyinText, feeText;
    auditGetCurrency(row, code, symbol);
    extractBuyinRakeCurr(row, buyinText, feeText, symbol, symbol, true);
    buyin = convertCurrencyToDollars(buyinText);
    fee = convertCurrencyToDollars(feeText);
}

// Takes one line per call. Registrations, rebuys and add-ons are held back, finish and reward rows
// are reported at once, and an empty line reports what is still held. The result is false only
// where auditRegister gives false; rows of an unknown kind are passed over with true.
bool PokerStarsHandHistory::processAuditFile(wxString line)
{
    if (line.StartsWith("Playing History Audit")) {
        m_auditAccount = wxGetBetween(line, "Audit '", "' from");
        // The heading starts a new audit, so nothing held from an earlier one may be reported
        // under this account. A column of -1 means not found yet.
        m_registrations = Array<wxString>();
        m_finishedTourneys = Array<wxString>();
        m_tourneyResults = Array<wxString>();
        m_rebuys = Array<StructRebuyAddonBounty>();
        m_addons = Array<StructRebuyAddonBounty>();
        m_amountColumn = m_tMoneyColumn = m_wMoneyColumn = -1;
        m_auditAliases.clear();
        m_auditAliases[s_register] = "Tournament Registration,";
        m_auditAliases[s_fppReward] = "FPP earned (Tournament),";
        m_auditAliases[s_finished] = "Tournament Won,";
        return true;
    }
    if (line.Contains("Date/Time")) {
        const Array<wxString> fields = rowFields(line);
        for (int i = 0; i < fields.getSize(); ++i) {
            const wxString& field = fields.access(i);
            // The first column of each name counts; a repeated heading leaves the position as it
            // is.
            if (field == "Amount" && m_amountColumn == -1)
                m_amountColumn = i;
            else if (field == "T Money" && m_tMoneyColumn == -1)
                m_tMoneyColumn = i;
            else if (field == "W Money" && m_wMoneyColumn == -1)
                m_wMoneyColumn = i;
        }
        return true;
    }
    if (auditFind(line, s_register) >= 0) {
        m_registrations.append(line);
        return true;
    }
    if (auditFind(line, s_unregister) >= 0) {
        wxString number, description;
        auditGetTNumDesc(line, s_unregister, number, description);
        auditUnregister(number);
        return true;
    }
    for (const wxString& kind : {s_finished, s_finishedRegular, s_fppReward}) {
        if (auditFind(line, kind) >= 0)
            return auditRegister(line, kind, false);
    }
    if (auditFind(line, s_rebuy) >= 0 || auditFind(line, s_addon) >= 0) {
        const bool rebuy = auditFind(line, s_rebuy) >= 0;
        const wxString kind = rebuy ? s_rebuy : s_addon;
        wxString number, description;
        auditGetTNumDesc(line, kind, number, description);
        const double money = auditGetMoney(line);
        double buyin = 0, fee = 0;
        auditBuyin(line, buyin, fee);
        // A row may hold several purchases: 30 at a buy-in of 10 counts as 3. The small addition
        // keeps a quotient such as 2.99999 from being cut to 2, and a buy-in of practically 0
        // counts as one purchase instead of dividing by it.
        const int count = buyin > 0.001 ? (int)(money / buyin + 0.0001) : 1;
        Array<StructRebuyAddonBounty>& list = rebuy ? m_rebuys : m_addons;
        bool known = false;
        for (int i = 0; i < list.getSize(); ++i) {
            StructRebuyAddonBounty& entry = list.access(i);
            // One entry per tournament: later rows add to count and amount, while the row text,
            // buy-in and fee stay those of the first.
            if (entry.tourneyNo == number) {
                entry.count += count;
                entry.amount += money;
                known = true;
            }
        }
        if (!known) {
            StructRebuyAddonBounty entry;
            entry.line = line;
            entry.tourneyNo = number;
            entry.count = count;
            entry.amount = money;
            entry.buyin = buyin;
            entry.fee = fee;
            list.append(entry);
        }
        return true;
    }
    if (line.Contains(s_satelliteWinner)) {
        double buyin = 0, fee = 0;
        auditBuyin(line, buyin, fee);
        // Kept for the "Satellite Won," row, which takes its prize from here, so the winner row
        // has to come before it.
        m_satelliteValue = buyin + fee;
        return true;
    }
    if (line.Contains(s_satelliteWon))
        return auditRegister(line, s_satelliteWon, false);
    if (!line.empty())
        return true;

    // The empty line at the end of the file: report one kept registration,
    // rebuy or add-on entry and queue the empty line again for the next.
    if (m_registrations.getSize() > 0) {
        // Registrations are reported first, while m_rebuys and m_addons are still filled, because
        // auditRegister looks there to mark a rebuy tournament.
        const int before = m_registrations.getSize();
        const wxString row = m_registrations.access(0);
        auditRegister(row, s_register, true);
        // auditRegister drops the row itself through auditUnregister. Should it still be in front,
        // it must go here, or the queued empty line would report it without end. Comparing the
        // count as well keeps a second, identical row from being removed unreported.
        if (m_registrations.getSize() == before && m_registrations.access(0) == row)
            m_registrations.remove(0);
        pushLine("", false);
    } else if (m_rebuys.getSize() > 0) {
        const StructRebuyAddonBounty entry = m_rebuys.access(0);
        // For this kind auditRegister does not raise onTnySumEnd, which leaves the summary open
        // for the rebuy and add-on counts below.
        auditRegister(entry.line, s_rebuy, true);
        onTnySumRebuys(m_auditAccount, entry.count, entry.amount, 0);
        // Add-ons of the same tournament join this summary and are removed, so the add-on branch
        // meets only tournaments without rebuys. The loop runs backwards because remove shifts the
        // later entries.
        for (int i = m_addons.getSize() - 1; i >= 0; --i) {
            if (m_addons.access(i).tourneyNo != entry.tourneyNo)
                continue;
            onTnySumAddons(m_auditAccount, m_addons.access(i).count, m_addons.access(i).amount);
            m_addons.remove(i);
        }
        onTnySumEnd();
        pushLine("", false);
        m_rebuys.remove(0);
    } else if (m_addons.getSize() > 0) {
        const StructRebuyAddonBounty entry = m_addons.access(0);
        auditRegister(entry.line, s_addon, true);
        onTnySumAddons(m_auditAccount, entry.count, entry.amount);
        onTnySumEnd();
        pushLine("", false);
        m_addons.remove(0);
    }
    return true;
}

// Turns one row into the events of a tournament summary: header, buy-in, currency, date, place and
// table type. With registration set, the row is a held one reported at the empty line, and its
// place comes from an earlier result instead of from the row.
bool PokerStarsHandHistory::auditRegister(wxString row, wxString kind, bool registration)
{
    wxString number, description;
    if (kind == s_finished || (kind == s_finishedRegular && row.Contains(",,"))) {
        // A finish row leaves fields empty that its registration holds.
        auditGetTNumDesc(row, kind, number, description);
        const int index = auditRegistrationOf(number);
        // No event has been raised at this point, so a finish without a kept registration leaves
        // no half summary behind.
        if (index < 0)
            return false;
        const wxString registered = m_registrations.access(index);
        auditGetTNumDesc(registered, s_register, number, description);
        // The field behind the tournament in the registration is the game. It fills the gap in the
        // finish row, where the search for the game below then finds it.
        const wxString field = wxGetBetween(registered, number + description + ",", ",");
        row.Replace(",,", "," + field + ",");
    }

    wxString code, symbol, buyinText, feeText;
    auditGetCurrency(row, code, symbol);
    extractBuyinRakeCurr(row, buyinText, feeText, code, symbol, true);

    auditGetTNumDesc(row, kind, number, description);
    const wxString game = wxGetBetween(row, number + description + ",", ",");

    wxString dateText = row.BeforeFirst(',');
    // The zone must be in the text before both calls, since wxParseDate and adjustForDST are each
    // given the whole of it.
    if (!dateText.EndsWith(" ET"))
        dateText += " ET";
    wxDateTime date = wxParseDate(dateText, true);
    adjustForDST(date, dateText);

    double money = kind == s_satelliteWon ? m_satelliteValue : auditGetMoney(row);
    // Money paid out by the player is no prize, so a negative amount counts as 0 winnings.
    if (money < 0)
        money = 0;

    // The summary header's reader takes the number up to ", ": the game
    // follows after a comma and one blank.
    wxString header = "PokerStars Tournament #" + number + ", " + wxString(game).Trim(false);
    // The shortened limits are written out for that reader: "#77, NL Hold'em" becomes "#77, No
    // Limit Hold'em".
    header.Replace(", NL", ", No Limit");
    header.Replace(", PL", ", Pot Limit");
    processTnySumInfo(header);
    onTnySumBuyin(wxGetAsDouble(buyinText, 0), wxGetAsDouble(feeText, 0));
    onTnySumCurrency(code);
    // The time of a rebuy row is not reported as the tournament's, and rows that follow a finish
    // leave the date alone.
    if (kind != s_rebuy && date.IsValid() && wxFindStringInArray(number, m_finishedTourneys) < 0)
        onTnySumWhen(date, date);

    if (registration) {
        // The newest result is taken. The comma after the number keeps 77 from matching a result
        // of 771. Without a result, no place is reported.
        for (int i = m_tourneyResults.getSize() - 1; i >= 0; --i) {
            if (!m_tourneyResults.access(i).StartsWith(number + ","))
                continue;
            const Array<wxString> fields = wxTokenize(m_tourneyResults.access(i), ",", true);
            if (fields.getSize() == 4)
                onTnySumPlace(m_auditAccount, wxGetAsInt(fields.access(1), 10, 0),
                              wxGetAsDouble(fields.access(2), 0), fields.access(3) == "Y");
            break;
        }
    } else if (wxFindStringInArray(number, m_finishedTourneys) < 0) {
        const bool seat = kind == s_satelliteWon;
        // Remembered as number, place, winnings and seat mark, for example "77,0,12.50,N", so that
        // a held row reported later can state the same result.
        m_tourneyResults.append(wxString::Format("%s,%d,%.2f,%s", number, 0, money, seat ? "Y" : "N"));
        onTnySumPlace(m_auditAccount, 0, money, seat);
    }
    // Entered only after the date and place steps, whose tests would otherwise turn away the
    // finish row itself.
    if (kind == s_finished || kind == s_finishedRegular)
        m_finishedTourneys.append(number);

    const wxString lower = description.Lower();
    wxString speed = "N";
    // The longer words go first, because each of them also contains "turbo".
    if (lower.Contains("hyper-turbo"))
        speed = "H";
    else if (lower.Contains("3x-turbo") || lower.Contains("2x-turbo"))
        speed = "S";
    else if (lower.Contains("turbo"))
        speed = "T";
    wxString tags;
    // Nine seats and an unknown table count of 0 are the starting values. A "-max" text further
    // down replaces the seats, even those set for "Double or Nothing", and a player count replaces
    // the tables.
    int seats = 9;
    int tables = 0;
    if (row.Contains("Sit&Go") || description.Contains("Step"))
        tags += "S";
    if (description.Contains("Double or Nothing")) {
        tags += "D";
        seats = 10;
        tables = 1;
    }
    if (description.Contains("Knockout"))
        tags += "B";
    if (description.Contains("Shootout"))
        tags += "O";
    // A registration row does not itself say that rebuys followed, so the held rebuys and add-ons
    // are searched for its number too.
    bool rebuys = description.Contains("2R1A") || description.Contains("+R ") || kind == s_rebuy || kind == s_addon;
    for (const Array<StructRebuyAddonBounty>* list : {&m_rebuys, &m_addons}) {
        for (int i = 0; i < list->getSize() && !rebuys; ++i)
            rebuys = list->access(i).tourneyNo == number;
    }
    if (rebuys)
        tags += "R";
    if (lower.Contains("satellite") || description.Contains("Sat:"))
        tags += "s";
    if (description.Contains("Step"))
        tags += "T";
    if (lower.Contains("6-max"))
        seats = 6;
    else if (lower.Contains("4-max"))
        seats = 4;
    else if (lower.Contains("2-max"))
        seats = 2;
    if (lower.Contains(" players")) {
        wxString entrants = wxGetBetweenReverse(description, " - ", " players");
        if (entrants.empty())
            entrants = wxGetBetweenReverse(description, "[", " players");
        const int count = wxGetAsInt(entrants, 10, 0);
        // Needs the final seat count, so it has to follow the "-max" tests.
        tables = TourneyDetect::getTableCount(count, seats);
        onTnySumPlayerCount(count);
    }
    onTnySumTableTypeInfo(tables, seats, speed, tags);

    // A finished tournament gives up its registration, or the empty line would report it a second
    // time. Reward and satellite rows leave it in place, and it is then reported with the result
    // stored above.
    if (kind == s_register || kind == s_finished || kind == s_finishedRegular) {
        onTnySumEnd();
        auditUnregister(number);
    }
    return true;
}
