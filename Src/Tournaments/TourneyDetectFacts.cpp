// The facts of one tournament: its stored results and summary, and what its
// stored hands show when they are replayed with the site's parser, newest
// first (who was knocked out when, the starting stack, the blind levels).
#include "Tournaments/TourneyDetect.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Database/PostgresConnection.h"
#include "Database/vlSQL.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/SiteInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Collects what the database and the replayed hands show about one tournament and leaves it in the
// detector's members for the later phases. loadVariablesFromHHs runs first: it reads the stored
// results and summary, then walks the hands from newest to oldest, giving places to players as
// they are knocked out, and passes the oldest hand to analyseFirstHand. storeHandCurrency and
// calcMinsPerRound work on what that walk left behind: the currency, the hand times and the level
// changes. The arrays of hand and level times therefore run newest first, which the arithmetic on
// them relies on. Failures are logged and returned as text, and a failed load can leave members
// partly filled.
const char* const kSource = "TourneyDetect";
const char* const kSettingsSource = "TournamentDetect";

double stackAfter(const HandHistoryDatabase::player_info& p)
{
    // The stack at the end of the hand: 1500 chips, 1500 committed and 3200 won gives 3200.
    return p.chips - p.committed + p.won;
}

bool knockedOut(const HandHistoryDatabase::player_info& p)
{
    // A player who sat with no chips at the start was not knocked out by this hand, so both ends
    // are tested. The tolerance absorbs rounding in the floating-point stacks.
    return p.chips > 0.001 && stackAfter(p) < 0.001;
}

wxDateTime withMinute(wxDateTime d, int minute)
{
    // Hour and seconds stay as they were, so 14:57:10 with minute 55 becomes 14:55:10. Comparing a
    // time with its own result thus compares whole minutes.
    d.SetMinute(wxDateTime::wxDateTime_t(minute));
    return d;
}

} // namespace

int TourneyDetect::findPlayerInPlaceArr(const wxString& player)
{
    // Records are appended and never moved during the walk over the hands, so an index found here,
    // or kept in its busted list, stays valid.
    for (int i = 0; i < m_arrPlaces.getSize(); ++i)
        if (m_arrPlaces.access(i).player == player)
            return i;
    return -1;
}

namespace {

// Replays one stored hand's text with the site's parser into hand.
bool replayHand(HandHistory& parser, const wxString& text, HandHistoryDatabase::hand_info& hand, wxString& error)
{
    bool flag = false;
    if (!parser.supportsHistory(wxString(), text, flag)) {
        error = "Hand History is not supported!";
        return false;
    }
    SmartPointer<HandHistoryFeederMemory> feeder(new HandHistoryFeederMemory);
    SmartPointer<HandHistoryDatabase> model(new HandHistoryDatabase);
    // The model has to listen before any text is fed, since it builds the hand from what the
    // parser reports while processing.
    model->listenTo(parser, false);
    if (!feeder->loadFile(text + "\n\n", true, error))
        return false;
    // Ends at the first complete hand or when the text runs out, whichever comes first.
    while (!model->isHandComplete() && !feeder->isComplete())
        feeder->process(parser);
    model->copyHandInfo(hand);
    return true;
}

// The site's parser, or null with the reason in error.
SmartPointer<HandHistory> siteParser(int siteId, wxString& error)
{
    // Two different failures end in a null parser, an unknown site and a site without a hand
    // history parser; error tells them apart.
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
    if (!site) {
        error = "Unable to get site interface.";
        return SmartPointer<HandHistory>();
    }
    SmartPointer<HandHistory> parser = site->getHandHistory();
    if (parser.isNull())
        error = "Unable to get hand history interface.";
    return parser;
}

} // namespace

bool TourneyDetect::loadHandInfo(SmartPointer<Connection> connection, HandHistoryDatabase::hand_info& hand,
                                 int handId, int siteId, wxString game, bool tourney, wxString& error)
{
    // The lowered name becomes part of a table name in the query below, so anything but the two
    // known games is refused. The parameter is a copy and the caller's text keeps its case.
    game.MakeLower();
    if (game != "holdem" && game != "omaha") {
        error = "Unknown game \"" + game + "\".";
        return false;
    }
    if (connection.isNull()) {
        error = "NULL Connection Object.";
        return false;
    }
    SmartPointer<HandHistory> parser = siteParser(siteId, error);
    if (parser.isNull())
        return false;
    SmartPointer<ResultSet> rows = connection->execute(
        wxString::Format("SELECT history FROM %s%s_hand_histories WHERE id_hand=%d;", tourney ? "tourney_" : "",
                         game, handId),
        error);
    if (rows.isNull() || !rows->next())
        return false;
    return replayHand(*parser, rows->getString(0), hand, error);
}

wxString TourneyDetect::loadVariablesFromHHs()
{
    // Works in three steps: stored results, stored summary, then the hands. The first two supply
    // entrants, buy-in and rebuys, which the hands can then raise or complete. An unreadable hand
    // ends the whole load, because a gap would shift the places counted from it.
    const double start = Profiler::time();
    // Cleared before the queries, because a tournament without a results or summary row skips the
    // assignments below.
    m_bStoredWinnings = false;
    m_bStoredFinishes = false;
    m_bEveryEntrantPlaced = false;
    m_nTableTypeId = 0;
    const wxString game = m_strGame.Lower();

    // An aggregate without GROUP BY yields one row even when no results are stored; the maxima are
    // then NULL and the count is 0. The filter leaves out rows without a finish.
    SmartPointer<ResultSet> rows = m_conn->execute(wxString::Format(
        "SELECT MAX(amt_won), MAX(val_finish), MAX(cnt_rebuy), MAX(amt_rebuy), count(*) FILTER (WHERE val_finish >= "
        "1) FROM tourney_%s_results WHERE id_tourney=%d",
        game, m_nTourneyId));
    if (rows.isNull()) {
        logMessage(kSource, "Unable to get tournament results information");
        return "Unable to get tournament results information";
    }
    int largestFinish = 0, storedFinishes = 0;
    if (rows->next()) {
        storedFinishes = rows->getInt(4);
        const double largestWinnings = rows->getDouble(0);
        largestFinish = rows->getInt(1);
        m_nRebuyCount = rows->getInt(2);
        m_dRebuyAmount = rows->getDouble(3);
        m_bStoredWinnings = largestWinnings > 0.001;
        m_bStoredFinishes = largestFinish >= 1;
    }

    rows = m_conn->execute(wxString::Format(
        "SELECT cnt_players, amt_buyin, amt_rake, id_table_type, tourney_currency FROM tourney_%s_summary WHERE "
        "id_tourney=%d",
        game, m_nTourneyId));
    if (rows.isNull()) {
        logMessage(kSource, "Unable to get tournament summary information");
        return "Unable to get tournament summary information";
    }
    if (rows->next()) {
        m_nEntrants = rows->getInt(0);
        // Compared with the stored count, before a larger finish can raise it below. With 9 stored
        // entrants and 9 finishes everyone is placed; a stored count of 0 proves nothing and gives
        // false.
        m_bEveryEntrantPlaced = m_nEntrants > 0 && storedFinishes >= m_nEntrants;
        m_dBuyin = rows->getDouble(1);
        m_dFee = rows->getDouble(2);
        m_nTableTypeId = rows->getInt(3);
        m_strStoredCurrency = rows->getString(4);
        m_strStoredCurrency.Trim(true).Trim(false);
    }
    // Nobody can finish 45th among 30 entrants, so a stored finish beyond the count raises the
    // count to that finish.
    if (largestFinish > m_nEntrants)
        m_nEntrants = largestFinish;

    // The hands and their texts in one query (one per hand would cost a
    // round trip each); a hand without a stored text comes with a null one.
    wxString answer;
    // The order makes index 0 the oldest hand and the last index the newest; the loop below
    // depends on it. The left join keeps hands without a text, so they are reported instead of
    // silently dropped.
    rows = m_conn->execute(
        wxString::Format("SELECT s.id_hand, h.history IS NULL, h.history FROM tourney_%s_hand_summary s LEFT JOIN "
                         "tourney_%s_hand_histories h ON h.id_hand = s.id_hand WHERE s.id_tourney=%d ORDER BY "
                         "s.date_played",
                         game, game, m_nTourneyId),
        answer);
    if (rows.isNull()) {
        const wxString err = answer.empty() ? wxString("SQL Error") : answer;
        logMessage(kSource, err);
        return err;
    }
    // Parallel arrays: the same index in all three belongs to the same hand.
    Array<wxString> ids;
    Array<wxString> texts;
    Array<bool> missing;
    while (rows->next()) {
        ids.append(rows->getString(0));
        missing.append(rows->getBool(1));
        texts.append(rows->getString(2));
    }
    rows = SmartPointer<ResultSet>();
    if (ids.getSize() == 0) {
        logMessage(kSource, "No hands found.");
        return "No hands found.";
    }
    wxString parserError;
    SmartPointer<HandHistory> parser = siteParser(m_nSiteId, parserError);
    if (parser.isNull()) {
        logMessage(kSource, parserError);
        return parserError;
    }

    m_dTimeQuery = (Profiler::time() - start) * 1000;
    // Resets what the hands determine. Entrants, buy-in and fee are left alone, as they have just
    // come from the summary.
    m_nTables = 0;
    m_nSeats = 0;
    m_nLastHandPlayers = 0;
    m_nLastHandBusted = 0;
    m_nStartingChips = 0;
    m_nMinsPerRound = 0;
    m_bTableChanges = false;
    m_bTablesUncertain = false;
    m_arrPlaces = Array<PlayerPlace>();
    m_arrLevelTimes = Array<wxDateTime>();
    m_arrLevelHands = Array<int>();
    m_arrHandTimes = Array<wxDateTime>();
    m_strSpeed.clear();
    // Stored rebuys settle the question at once; otherwise the hands can still set this when a
    // knocked-out player reappears.
    m_bRebuys = m_nRebuyCount > 0;
    const double loopStart = Profiler::time();
    // Holds the last place given. It starts at 1, the winner's place, and is raised before use, so
    // going back in time the last player knocked out gets 2, the one before him 3 and so on.
    int placeCounter = 1;

    // The hand handled one step earlier in the loop, which is the next one in playing time.
    HandHistoryDatabase::hand_info previous;
    // The table size a hand's text names ("9-max"): it holds over the most
    // players seen at one table, who may be fewer.
    int namedSeats = 0, mostSeen = 0;
    const int newest = ids.getSize() - 1;
    for (int i = newest; i >= 0; --i) {
        const wxString& idText = ids.access(i);
        HandHistoryDatabase::hand_info hand;
        wxString error;
        const double parseStart = Profiler::time();
        const bool loaded = !missing.access(i) && replayHand(*parser, texts.access(i), hand, error);
        m_dTimeParse += (Profiler::time() - parseStart) * 1000;
        if (!loaded) {
            const wxString err = "Error: Hand " + idText + ": " + error;
            logMessage(kSource, err);
            return err;
        }

        m_arrHandTimes.append(hand.date);
        // Overwritten by each hand, so after a full walk it holds the start of the oldest hand's
        // text.
        m_strHHText = hand.raw_text.Left(300);
        if (m_strHandCurrency.empty())
            m_strHandCurrency = HandHistoryDatabase::tourneyCurrencyOf(hand);
        // A different limit means the level changed between this hand and the next newer one. The
        // time stored is that of the newer hand, the index that of this one. With hands 0 to 5 and
        // a change between 2 and 3, the times are those of hands 3 and 1 and the indexes 2 and 0;
        // the closing entry at index 0 is added whether or not the limit differs.
        if (i != newest && (hand.limit != previous.limit || i == 0)) {
            m_arrLevelTimes.append(previous.date);
            m_arrLevelHands.append(i);
        }

        int named = 0;
        double chipsInPlay = 0;
        for (int s = 0; s < hand.players.getSize(); ++s) {
            if (!hand.players.access(s).name.empty())
                ++named;
            chipsInPlay += hand.players.access(s).chips;
        }
        mostSeen = std::max(mostSeen, named);
        // Sizes outside 2 to 10 are ignored. Once one hand names 9 seats, the result is at least 9
        // even if no more than 7 players were ever seen.
        if (hand.max_seats >= 2 && hand.max_seats <= 10)
            namedSeats = std::max(namedSeats, hand.max_seats);
        m_nSeats = namedSeats > 0 ? namedSeats : mostSeen;
        // Without stacks nobody can be judged knocked out. Such a hand still records its players,
        // but gives no places and is not used for the starting stack or the final chips.
        const bool zeroStacks = chipsInPlay <= 0.001;
        if (zeroStacks)
            logMessage(kSource, "Hand #" + hand.hand_no + " zero stacks error");

        std::vector<int> busted;  // indexes in m_arrPlaces
        for (int s = 0; s < hand.players.getSize(); ++s) {
            const HandHistoryDatabase::player_info& p = hand.players.access(s);
            // Going backwards, a player already recorded was seen in a later hand, so his place or
            // exit has been dealt with.
            if (findPlayerInPlaceArr(p.name) >= 0) {
                // Knocked out here, yet seen in a later hand: he bought in again.
                if (!zeroStacks && knockedOut(p))
                    m_bRebuys = true;
                continue;
            }
            PlayerPlace record;
            record.player = p.name;
            if (!zeroStacks && knockedOut(p)) {
                busted.push_back(m_arrPlaces.getSize());
                // Cut to whole chips; this number ranks players who go out in the same hand.
                record.chips = int(p.chips);
            } else if (i != newest) {
                // He still had chips here but appears in no later hand, so he left the table
                // without being knocked out at it. His place stays 0 and exitPlace keeps the
                // counter, the last place given to someone who went out later.
                m_bTableChanges = true;
                record.exitPlace = placeCounter;
            }
            m_arrPlaces.append(record);
        }
        // Set before the zero-stack exit below, so the counts exist even when the newest hand has
        // no usable stacks.
        if (i == newest) {
            m_nLastHandPlayers = m_arrPlaces.getSize();
            m_nLastHandBusted = int(busted.size());
        }
        if (zeroStacks) {
            previous = hand;
            continue;
        }

        // Of several players knocked out in one hand, the one who started it
        // with more chips finishes better.
        while (!busted.empty()) {
            // The size of the list stands for "none picked yet". On equal stacks the earlier seat
            // in the list keeps the better place. Stacks of 800 and 1500 lost in the newest hand
            // give place 2 to the 1500 and place 3 to the 800.
            size_t pick = busted.size();
            for (size_t b = 0; b < busted.size(); ++b) {
                const int chips = m_arrPlaces.access(busted[b]).chips;
                if (chips > 0 && (pick == busted.size() || chips > m_arrPlaces.access(busted[pick]).chips))
                    pick = b;
            }
            // Reached when the remaining players all have 0 recorded chips, which includes stacks
            // below one whole chip. They cannot be ranked, so the load fails.
            if (pick == busted.size()) {
                const wxString err = wxString::Format("Player eliminated with 0 stack in hand %s", hand.hand_no);
                logMessage(kSource, err);
                return err;
            }
            m_arrPlaces.access(busted[pick]).place = ++placeCounter;
            busted.erase(busted.begin() + long(pick));
        }

        if (i == 0)
            analyseFirstHand(hand);
        if (i == newest) {
            m_lastHand = hand;
            m_dFinalTableChips = chipsInPlay;
            m_nLastHandPlayers = m_arrPlaces.getSize();
            // One survivor in the newest hand is the winner: of three players with two knocked
            // out, he gets 1 and the others have 2 and 3. With more survivors the end was not seen
            // and their places stay 0.
            if (m_nLastHandPlayers - m_nLastHandBusted == 1)
                for (int r = 0; r < m_nLastHandPlayers; ++r)
                    if (m_arrPlaces.access(r).place == 0)
                        m_arrPlaces.access(r).place = 1;
        }
        previous = hand;
    }
    m_dTimeHands = (Profiler::time() - loopStart) * 1000;
    return wxString();
}

wxString TourneyDetect::storeHandCurrency()
{
    // Relies on both currencies read by loadVariablesFromHHs. Nothing to do when the summary
    // already has one or the hands show none.
    if (!m_strStoredCurrency.empty() || m_strHandCurrency.empty())
        return wxString();
    wxString err;
    // The IS NULL condition means that a currency already in the row is never overwritten.
    const wxString sql = wxString::Format("UPDATE tourney_%s_summary SET tourney_currency=", m_strGame.Lower()) +
                         PostgresConnection::quoteLiteral(m_strHandCurrency) +
                         wxString::Format(" WHERE id_tourney=%d AND tourney_currency IS NULL;", m_nTourneyId);
    if (m_conn->execute(sql, err).isNull()) {
        logMessage(kSource, err);
        return err;
    }
    m_strStoredCurrency = m_strHandCurrency;
    return wxString();
}

void TourneyDetect::analyseFirstHand(const HandHistoryDatabase::hand_info& hand)
{
    // First tries to read the starting stack from the pattern of the stacks. Failing that, it
    // compares the hero's stack with the chips of the newest hand, and last it tries the average
    // stack against common sizes.
    const Array<HandHistoryDatabase::player_info>& seats = hand.players;
    const int n = seats.getSize();
    if (n == 0)
        return;

    // All stacks equal, or two sizes of which one is double the other (some
    // players rebought or took an add-on): the smaller is the starting stack.
    m_bStartKnown = true;
    const double first = seats.access(0).chips;
    double least = first;
    for (int s = 1; s < n; ++s) {
        const double chips = seats.access(s).chips;
        if (chips == first)
            continue;
        least = std::min(chips, least);
        // The first stack may be the double or the single one, so both ratios count: 3000 against
        // 1500 gives 2, 1500 against 3000 gives 0.5. Any other ratio makes the starting stack
        // unknown.
        const double r = first / chips;
        if ((r > 1.999 && r < 2.001) || (r > 0.4999 && r < 0.5001)) {
            bool twoSizes = true;
            for (int o = 0; o < n && twoSizes; ++o)
                twoSizes = seats.access(o).chips == least || seats.access(o).chips == chips;
            if (twoSizes)
                m_bRebuys = true;
            continue;
        }
        m_bStartKnown = false;
        break;
    }

    double startingStack = least;
    if (!m_bStartKnown) {
        const double F = m_dFinalTableChips;
        int sum = 0;
        for (int s = 0; s < n && !m_bStartKnown; ++s) {
            const HandHistoryDatabase::player_info& p = seats.access(s);
            // Added up for the average further down. The loop leaves early only when the stack
            // becomes known, so whenever the average is needed the sum covers all seats.
            sum = int(sum + p.chips);
            if (!p.hero)
                continue;
            const double h = p.chips;
            // A provisional value: the hero's stack stays as the starting chips when none of the
            // attempts below succeeds.
            m_nStartingChips = int(h);
            int alike = 0;
            for (int o = 0; o < n; ++o)
                if (o != s && std::fabs(seats.access(o).chips - h) < 0.001)
                    ++alike;
            // At least two other players must hold the hero's stack before it is taken as a
            // candidate for the starting stack.
            if (alike < 2)
                continue;
            // A guess at how many starting stacks make up the final chips. An entrants value of 0
            // leaves the count as it is.
            struct Approx
            {
                double divisor;
                const char* line;
                int entrants;
            };
            // The number of players in the first hand is tried before the fixed sizes. With 13500
            // final chips, a hero stack of 1500 and 8 players, 8 and 10 fail (1687.5 and 1350) but
            // 9 gives 1500, so the stack is 1500 and the entrants become 9.
            const Approx approximations[] = {
                {double(n), "First Hand Approx1", 0},
                {10, "10 seat STT - bad 1st hand", 10},
                {9, "9 seat STT - bad 1st hand", 9},
                {6, "6 seat STT - bad 1st hand", 6},
            };
            for (const Approx& a : approximations) {
                if (std::fabs(F / a.divisor - h) < 0.001) {
                    logMessage(kSettingsSource, a.line);
                    if (a.entrants)
                        m_nEntrants = a.entrants;
                    m_bStartKnown = true;
                    startingStack = h;
                    break;
                }
            }
        }
        if (!m_bStartKnown) {
            // Whole-number division, so a sum of 4502 over 3 players still gives 1500 and matches.
            // An empty hand has returned at the top, so n is not zero.
            const int average = sum / n;
            for (int common : {300, 500, 1000, 1500, 2000, 3000, 5000, 10000}) {
                if (average == common) {
                    m_bStartKnown = true;
                    startingStack = common;
                    logMessage(kSettingsSource, "First Hand Approx2");
                    break;
                }
            }
        }
    }

    if (m_bStartKnown) {
        m_nStartingChips = int(startingStack);
        // Rebought chips would be mistaken for further entrants, so this is skipped with rebuys.
        // Otherwise 27000 final chips at 1500 each show 18 entrants; the count is raised to that
        // but never lowered.
        if (!m_bRebuys && m_nStartingChips > 0) {
            // The chips in play at the end show more entrants than the summary.
            const double e = m_dFinalTableChips / m_nStartingChips;
            if (e > m_nEntrants)
                m_nEntrants = int(e);
        }
    }
}

void TourneyDetect::calcMinsPerRound()
{
    // The configured default stands when fewer than two level times are known.
    m_nMinsPerRound = Options::getInteger("TournamentDetect", "DefaultMinsPerRound", MINS_SPEED_NORMAL);

    const int M = m_nSynchBreakMinute;
    const int L = m_nSynchBreakLength;
    // A length of 0 means no synchronised break. Unusable values are logged and the length is
    // cleared, so the level times are used unshifted.
    if (L != 0 && (M < 0 || M > 59 || L < 0)) {
        logMessage(kSettingsSource, wxString::Format("Synch break %d:%d ignored: not a minute and length", M, L));
        m_nSynchBreakLength = 0;
    } else if (L != 0) {
        // A hand played inside the supposed break shows that the break did not apply, so one is
        // enough to drop it. With minute 55 and length 5, a hand at 14:57 is a violation, while
        // one within minute 55 itself is not.
        bool violated = false;
        for (int i = 0; i < m_arrHandTimes.getSize() && !violated; ++i) {
            const wxDateTime& d = m_arrHandTimes.access(i);
            if (!d.IsValid())
                continue;
            const wxDateTime t = withMinute(d, M);
            violated = d.IsLaterThan(t) && d.IsEarlierThan(t + wxTimeSpan::Minutes(L));
        }
        if (violated) {
            logMessage(kSettingsSource, "Synch break ignored due to hand time violation");
            m_nSynchBreakLength = 0;
        } else {
            // Runs from the oldest pair to the newest; index k is the older change and k - 1 the
            // newer. If the break lies between them, its length is taken off the newer time and
            // all after it. With a break at 55 for 5 minutes, changes at 14:50 and 15:05 become
            // 14:50 and 15:00, a level of 10 minutes instead of 15.
            for (int k = m_arrLevelTimes.getSize() - 1; k >= 1; --k) {
                const wxDateTime& tk = m_arrLevelTimes.access(k);
                const wxDateTime& tk1 = m_arrLevelTimes.access(k - 1);
                if (!tk.IsValid() || !tk1.IsValid())
                    continue;
                const wxDateTime t = withMinute(tk, M);
                if (tk.IsEarlierThan(t) && tk1.IsLaterThan(t + wxTimeSpan::Minutes(L)))
                    for (int j = k - 1; j >= 0; --j)
                        if (m_arrLevelTimes.access(j).IsValid())
                            m_arrLevelTimes.access(j) -= wxTimeSpan::Minutes(L);
            }
        }
    }

    const int n = m_arrLevelTimes.getSize();
    if (n < 2)
        return;
    // Counts how often each level length from 0 to 29 occurs, in hands when m_bClockHands is set
    // and in minutes otherwise.
    int counts[30] = {};
    for (int j = 1; j < n; ++j) {
        if (m_bClockHands) {
            if (j < 2 || j >= m_arrLevelHands.getSize())
                continue;
            // The indexes are the last hands of consecutive levels, so their difference is the
            // number of hands in one level: 24 and 14 give 10. Lengths above 29 share the last
            // slot.
            const int d = std::abs(m_arrLevelHands.access(j - 1) - m_arrLevelHands.access(j));
            ++counts[d > 29 ? 29 : d];
        } else {
            const wxDateTime& later = m_arrLevelTimes.access(j - 1);
            const wxDateTime& earlier = m_arrLevelTimes.access(j);
            if (!later.IsValid() || !earlier.IsValid())
                continue;
            const wxTimeSpan span = later - earlier;
            long long minutes = span.GetMinutes();
            // Rounds to the nearest minute, with exactly half a minute going down: 9:45 counts as
            // 10 and 9:30 as 9.
            if (span.GetSeconds().GetValue() % 60 > 30)
                ++minutes;
            // Eleven minutes is counted as ten, so both add to the same slot.
            if (minutes == 11)
                minutes = 10;
            // Unlike hand counts, minutes beyond the table are dropped, as are zero and negative
            // spans.
            if (minutes >= 1 && minutes <= 29)
                ++counts[minutes];
        }
    }
    int result = 0;
    // The most frequent length wins, and the comparison with >= gives a tie to the longer one: 5
    // and 10 seen twice each yield 10.
    for (int i = 0; i < 30; ++i)
        if (counts[i] >= counts[result])
            result = i;
    // No length occurred twice, so there is no favourite and the average is taken: 8, 10 and 15
    // once each give 33 / 3 = 11. At least one slot is filled here, so the divisor is not zero.
    if (counts[result] == 1) {
        int sum = 0, used = 0;
        for (int i = 0; i < 30; ++i)
            if (counts[i] > 0) {
                sum += i;
                ++used;
            }
        result = sum / used;
    }
    if (result >= 1)
        m_nMinsPerRound = result;
}
