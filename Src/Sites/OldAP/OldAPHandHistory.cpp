#include "Sites/OldAP/OldAPHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/ManualImport/ManualImportFormats.h"

namespace {

const wxString kAllIn = " and is all-in";
const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
const wxString kRule(56, '#');

} // namespace

OldAPHandHistory::OldAPHandHistory() : HandHistory("OldAPHandHistory", "OldAP", 1700)
{
    for (int i = 0; i < 10; ++i)
        m_seatNames.append(wxString());
}

void OldAPHandHistory::reset()
{
    m_targetBuyin = m_targetFee = 0;
    m_section = Section::BetweenHands;
}

bool OldAPHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    if (wxFindIgnoreCase(headText, "Stage #") >= 0 && headText.Contains(" Pocket ") &&
        !headText.Contains("*** POCKET CARDS ***")) {
        m_fileName = fileName;
        return true;
    }
    flag = false;
    return false;
}

bool OldAPHandHistory::GetGameType(wxString description, wxString& suffix)
{
    return manualimport::gameType(description, "holdem", m_game, suffix);
}

bool OldAPHandHistory::ExtractBuyinRake(const wxString& text, double& buyIn, double& rake)
{
    return manualimport::extractBuyinRake(text, m_tourneyNo, wxString(), buyIn, rake);
}

bool OldAPHandHistory::satelliteTicketValue(wxString text, double& buyIn, double& fee)
{
    return manualimport::satelliteTicketValue(text, m_tourneyNo, wxString(), buyIn, fee);
}

void OldAPHandHistory::nextLine(wxString line)
{
    if (!processRebuys(line)) {
        switch (m_section) {
        case Section::BetweenHands:
            processGameInfo(line);
            break;
        case Section::Table:
            processTableInfo(line);
            break;
        case Section::Players:
            processPlayers(line);
            break;
        case Section::Preflop:
            processPreflop(line);
            break;
        case Section::Flop:
        case Section::Turn:
        case Section::River:
            processStreet(m_section, line);
            break;
        case Section::Summary:
            processSummary(line);
            break;
        }
    }
    onLine(line);
}

void OldAPHandHistory::refuse(const wxString& text)
{
    onError(text);
    m_section = Section::BetweenHands;
}

bool OldAPHandHistory::verifyLine(const wxString& line, bool midHand)
{
    if (!line.StartsWith("Stage #"))
        return true;
    if (midHand)
        refuse(kUnexpectedEnd);
    else
        pushLine("\n", false);
    pushLine(line, false);
    return false;
}

void OldAPHandHistory::processGameInfo(wxString line)
{
    if (line.StartsWith("OBSERVED Stage #")) {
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
        tourneyNo = wxGetBetween(line, "(ID", ")");
        description = wxGetBetween(line, " - ", " - ");
        dateText = bracket ? wxGetBetween(line, ") - ", "[") : vlxAfter(line, ") - ");
        wxString buyin = wxGetBetween(line, ", ", "+");
        if (buyin.empty())
            buyin = wxGetBetween(line, ", ", "FPP ");
        if (!buyin.empty())
            m_buyin = convertCurrencyToDollars(buyin);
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
    if (!GetGameType(lower, suffix)) {
        onWarning("Unrecognized game type: " + lower);
        m_section = Section::BetweenHands;
        return;
    }
    const wxString kind = lower.Contains(" no limit ") ? " NL" : lower.Contains(" pot limit ") ? " PL" : "";
    if (!kind.empty()) {
        if (tournament) {
            limit += kind;
        } else {
            limit = limit.Contains("/") ? vlxAfter(limit, "/") : limit;
            limit.Replace(".00", "");
            limit += kind;
        }
    }
    limit += suffix;
    limit.Replace(".00", "");
    limit.Replace("$.", "$0.");
    for (const char* word : {"NORMAL ", "HOLDEM ", "NO LIMIT ", "POT LIMIT "})
        limit.Replace(word, "");
    m_gameKind = tournament ? "Tournament" : "Cash";
    m_limit = limit;
    m_tourneyNo = tourneyNo;

    dateText = vlxTrimmed(dateText);
    wxDateTime when = wxParseDate(dateText, true);
    manualimport::adjustForNamedZone(when, dateText);
    onHandBegin(handNo, when, 0);

    m_pot = m_rake = 0;
    for (int i = 0; i < 10; ++i)
        m_seatNames.access(i).clear();
    m_blindPosts = 0;
    m_section = Section::Table;
}

void OldAPHandHistory::processTableInfo(const wxString& line)
{
    if (!verifyLine(line, true))
        return;
    // The format names no table: the limit stands for it.
    onHandInfo(m_game, m_gameKind, m_limit + " Table", m_limit, m_tourneyNo, 0);
    if (!m_import)
        shouldImport(false);
    pushLine(line, false);
    m_section = Section::Players;
}

void OldAPHandHistory::processPlayers(const wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (line.StartsWith("*** BLIND")) {
        onSeatButton(wxGetAsInt(wxGetBetween(line, "dealer ", "]"), 10, 0));
        return;
    }
    if (line.Contains(" Post ")) {
        wxString post = line;
        if (post.EndsWith(kAllIn))
            post = post.Left(post.length() - kAllIn.length());
        const wxString player = vlxBefore(post, " - Post ");
        double amount;
        if (post.Contains(" dead ")) {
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
        const wxString type = wxGetBetween(post, " Post ", " blind ");
        if (post.Contains(" ante "))
            onAntePost(player, amount);
        else if (++m_blindPosts > 2 || (type != "small" && type != "big"))
            onBlindPostDead(player, amount);
        else if (type == "small")
            onBlindPostSmall(player, amount);
        else
            onBlindPostBig(player, amount);
        return;
    }
    if (line.Contains(" joins the table ")) {
        const wxString player = vlxBefore(line, " joins the table ");
        const int seat = wxGetAsInt(vlxAfter(line, " at seat #"), 10, 0);
        // The seat indexes the ten-name table: a number outside it refuses
        // the hand rather than reach past the table.
        if (!manualimport::validSeat(seat)) {
            refuse(wxString::Format("Invalid seat number: %d", seat));
            return;
        }
        onPlayerInfo(seat, player, 0, 0);
        m_seatNames.access(seat - 1) = player;
        return;
    }
    for (int n = 1; n <= 10; ++n) {
        if (!line.StartsWith(wxString::Format("Seat %d -", n)))
            continue;
        const int seat = wxGetAsInt(vlxTrimmed(wxGetBetween(line, " ", "-")), 10, 0);
        if (!manualimport::validSeat(seat)) {
            refuse(wxString::Format("Invalid seat number: %d", seat));
            return;
        }
        wxString player = wxGetBetween(line, "- ", " $");
        if (player.EndsWith(" sits out"))
            player = vlxBefore(player, " sits out");
        const double stack = convertCurrencyToDollars(wxGetBetween(line, "$", "in chips"));
        onPlayerInfo(seat, player, stack, 0);
        m_seatNames.access(seat - 1) = player;
        return;
    }
    if (line.Contains(" Pocket ")) {
        m_section = Section::Preflop;
        onActionBegin(0);
        pushLine(line, false);
    }
}

Array<wxString> OldAPHandHistory::extractCards(const wxString& text)
{
    const int open = wxFindReverse(text, "[");
    if (open < 0)
        return Array<wxString>();
    wxString list = text.Mid(open + 1).BeforeFirst(']') + ",";
    list.Replace("10", "T");
    return wxTokenize(list, ",", false);
}

bool OldAPHandHistory::isActionLine(const wxString& line)
{
    return line.Contains(" - ");
}

void OldAPHandHistory::processPreflop(const wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (line.Contains("Pocket ")) {
        onDownCards(vlxBefore(line, " - "), extractCards(vlxAfter(line, "Pocket ")));
        return;
    }
    if (isActionLine(line)) {
        wxString player;
        e_action action = unknown;
        double amount = 0;
        bool allIn = false;
        parseAction(line, player, action, amount, allIn);
        onPreflopAction(player, action, amount, allIn, -1);
        return;
    }
    checkNextSection(line);
}

void OldAPHandHistory::processStreet(Section street, const wxString& line)
{
    if (!verifyLine(line, true))
        return;
    static const char* const markers[] = {"*** FLOP", "*** TURN", "*** RIVER"};
    const int n = static_cast<int>(street) - static_cast<int>(Section::Preflop);
    if (line.StartsWith(markers[n - 1])) {
        if (!manualimport::boardEvent(*this, n, extractCards(line), true))
            refuse(manualimport::boardError(n) + line);
        return;
    }
    if (isActionLine(line) && !(street == Section::River && line.Contains(": shows"))) {
        wxString player;
        e_action action = unknown;
        double amount = 0;
        bool allIn = false;
        parseAction(line, player, action, amount, allIn);
        onStreetAction(static_cast<int>(street) - static_cast<int>(Section::Preflop), player, action, amount, allIn,
                       -1);
        return;
    }
    checkNextSection(line);
}

void OldAPHandHistory::checkNextSection(const wxString& line)
{
    if (line.Contains("said, \""))
        return;
    if (line.StartsWith("*** ")) {
        if (line.StartsWith("*** FLOP")) {
            m_section = Section::Flop;
            processStreet(m_section, line);
        } else if (line.StartsWith("*** TURN")) {
            m_section = Section::Turn;
            processStreet(m_section, line);
        } else if (line.StartsWith("*** RIVER")) {
            m_section = Section::River;
            processStreet(m_section, line);
        } else if (m_section != Section::Summary &&
                   (line.StartsWith("*** RESULT") || line.StartsWith("*** SHOW DOWN"))) {
            m_section = Section::Summary;
            onActionEnd();
        }
    }
    if (m_section == Section::BetweenHands || m_section == Section::Summary)
        return;
    if (line.Contains(": shows") || line.Contains(": mucks") || line.Contains(" collected ")) {
        m_section = Section::Summary;
        onActionEnd();
        processSummary(line);
    }
}

void OldAPHandHistory::parseAction(wxString line, wxString& player, e_action& action, double& amount, bool& allIn)
{
    const wxString rest = vlxAfter(line, " - ");
    const wxString verb = vlxLower(rest.Contains(" ") ? rest.BeforeFirst(' ') : rest);
    if (verb == "folds") {
        action = fold;
    } else if (verb == "checks") {
        action = check;
    } else if (verb == "calls") {
        action = call;
    } else if (verb == "bets") {
        action = bet;
    } else if (verb == "raises") {
        action = raise;
    } else if (verb == "all-in(raise)") {
        action = raise;
        allIn = true;
    } else if (verb == "all-in") {
        action = call;
        allIn = true;
    } else if (verb == "show" || verb == "mucks") {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0) {
            onShowdown(vlxBefore(line, " - "), cards, false);
            return;
        }
    } else {
        return;
    }
    if (line.EndsWith(kAllIn)) {
        line = line.Left(line.length() - kAllIn.length());
        allIn = true;
    }
    amount = action == call || action == bet || action == raise ? convertCurrencyToDollars(vlxLastWord(line)) : 0;
    player = vlxBefore(line, " - ");
}

void OldAPHandHistory::processSummary(const wxString& line)
{
    if (line.StartsWith("Total Pot(")) {
        m_pot = convertCurrencyToDollars(wxGetBetween(line, "Pot(", ")"));
        m_rake = convertCurrencyToDollars(wxGetBetween(line, "Rake (", ")"));
    } else if (line.Contains(" Total ")) {
        onWinner(vlxBefore(line, " - "), convertCurrencyToDollars(wxGetBetween(line, " Total (", ")")), false);
    } else if (line == kRule) {
        onHandEnd(m_pot, m_rake, false);
        m_section = Section::BetweenHands;
    } else if (line.StartsWith("Stage #")) {
        onHandEnd(m_pot, m_rake, false);
        m_section = Section::BetweenHands;
        pushLine(line, false);
    } else if (line.Contains(" Show ") || line.Contains(" mucks ")) {
        wxString player;
        e_action action = unknown;
        double amount = 0;
        bool allIn = false;
        parseAction(line, player, action, amount, allIn);
    }
}

bool OldAPHandHistory::processRebuys(const wxString& line)
{
    manualimport::Rebuy rebuy;
    if (!manualimport::readRebuy(line, m_buyin, rebuy))
        return false;
    // Every rebuy line counts once. A rebuy by a player who holds no seat in
    // the hand being read is recorded for the tournament only: this layout
    // has no line that could seat him.
    manualimport::addRebuy(m_rebuys, rebuy);
    onTnySumRebuys(rebuy.player, rebuy.count, rebuy.cost, rebuy.chips);
    return true;
}
