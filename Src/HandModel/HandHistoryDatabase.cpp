#include "HandModel/HandHistoryDatabase.h"
#include "HandModel/HandHistoryDatabaseDetail.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using namespace handmodel;

namespace
{
const int kRawInitialSize = 131072;

// A summary record as constructed. Its default dates are local clock
// readings, whose conversion sets the local zone up again; every hand starts
// from one, so it is built once per thread and time zone setting (TZ) and
// copied.
const HandHistoryDatabase::tourney_summary_info& freshSummary()
{
    struct made
    {
        HandHistoryDatabase::tourney_summary_info record;
        bool zoneSet = false;
        std::string zone;
    };
    thread_local std::unique_ptr<made> last;
    const char* zone = getenv("TZ");
    if (!last || last->zoneSet != (zone != nullptr) || (zone && last->zone != zone))
    {
        last.reset(new made);
        last->zoneSet = zone != nullptr;
        last->zone = zone ? zone : "";
    }
    return last->record;
}

// Whether a line holds a character that a COPY text row escapes (backslash,
// tab, line feed, carriage return): one pass over its characters, as every
// line of every hand is looked at.
bool needsCopyEscape(const wxString& text)
{
    // Every line of every hand is asked, and nearly every line holds none of
    // them: four characters are looked at at a time where the processor can,
    // as a backslash or a control character (those four are control
    // characters; a line holding another one is escaped to itself).
    const wxStringCharType* chars = text.wx_str();
    const size_t length = text.length();
    size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(wxStringCharType) == 4, "four characters to the register");
    const __m128i backslash = _mm_set1_epi32('\\'), aboveControl = _mm_set1_epi32(~0x1F), zero = _mm_setzero_si128();
    __m128i found = zero;
    for (; i + 4 <= length; i += 4)
    {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        found = _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi32(c, backslash),
                                                 _mm_cmpeq_epi32(_mm_and_si128(c, aboveControl), zero)));
    }
    if (_mm_movemask_epi8(found) != 0)
        return true;
#endif
    for (; i < length; ++i)
    {
        const wxStringCharType c = chars[i];
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == 0)
            return true;
    }
    return false;
}
} // namespace

const HandHistoryDatabase::tourney_summary_info& HandHistoryDatabase::freshTourneySummary()
{
    return freshSummary();
}

wxString handmodel::xmlAttr(const wxString& value)
{
    return Xml::encodeAttribute(value);
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

HandHistoryDatabase::tourney_summary_info::tourney_summary_info()
    : start_time(1, wxDateTime::Jan, 2101, 0, 0, 0, 0),
      end_time(1, wxDateTime::Jan, 1979, 0, 0, 0, 0)
{
}

// The toolkit's strings are built on std::wstring here: a copy of a text
// owns its characters already, and only a toolkit built with strings of its
// own (shared on copy) needs the texts copied again. The lists always share.
void HandHistoryDatabase::player_info::threadfix()
{
#if !wxUSE_STL_BASED_WXSTRING
    name = unsharedCopy(name);
    card1 = unsharedCopy(card1);
    card2 = unsharedCopy(card2);
    card3 = unsharedCopy(card3);
    card4 = unsharedCopy(card4);
    final_hand = unsharedCopy(final_hand);
#endif
    preflop_rounds = copyRounds(preflop_rounds);
    flop_rounds = copyRounds(flop_rounds);
    turn_rounds = copyRounds(turn_rounds);
    river_rounds = copyRounds(river_rounds);
}

void HandHistoryDatabase::hand_info::threadfixTexts()
{
#if !wxUSE_STL_BASED_WXSTRING
    wxString* texts[] = {&tourney_no, &buyin_text, &tourney_currency, &game, &hand_no, &table_name, &table_type,
                         &limit, &limit_reported, &flop1, &flop2, &flop3, &turn,
                         &river, &winning_hand, &preflop_raiser, &raw_text, &hand_xml};
    for (wxString* text : texts)
        *text = unsharedCopy(*text);
#endif
}

void HandHistoryDatabase::hand_info::threadfix()
{
    threadfixTexts();
    Array<player_info>* lists[] = {&players, &sitting_out};
    for (Array<player_info>* list : lists)
    {
        Array<player_info> own(0, std::max(list->getSize(), 10));
        for (int i = 0; i < list->getSize(); ++i)
        {
            own.append(list->access(i));
            own.access(i).threadfix();
        }
        *list = own;
    }
}

void HandHistoryDatabase::copyHandInfo(const hand_info& from, hand_info& to)
{
    auto ownPlayers = [](const Array<player_info>& list, bool perHand) {
        Array<player_info> own(0, std::max(list.getSize(), 10));
        for (int i = 0; i < list.getSize(); ++i)
        {
            player_info p = list.access(i);
            p.threadfix();
            if (perHand)
            {
                const player_info fresh;
                p.chips_after = fresh.chips_after;
                p.effective_stack_preflop = fresh.effective_stack_preflop;
                p.effective_stack_flop = fresh.effective_stack_flop;
                p.effective_stack_turn = fresh.effective_stack_turn;
                p.effective_stack_river = fresh.effective_stack_river;
            }
            own.append(p);
        }
        return own;
    };
    const Array<player_info> players = ownPlayers(from.players, true);
    // The players who sat out belong to the hand copied: a copy never keeps
    // those of a hand copied into it before.
    const Array<player_info> sittingOut = ownPlayers(from.sitting_out, false);
    to = from;
    to.players = players;
    to.sitting_out = sittingOut;
    to.threadfixTexts();
}

void HandHistoryDatabase::takeHandInfo(hand_info& to)
{
    hand_info taken;
    taken.players = m_hand.players;
    taken.sitting_out = m_hand.sitting_out;
    m_hand.players.refDec();
    m_hand.sitting_out.refDec();
    taken.raw_text.swap(m_hand.raw_text);
    to = m_hand;
    to.players = taken.players;
    to.sitting_out = taken.sitting_out;
    to.raw_text.swap(taken.raw_text);
#if !wxUSE_STL_BASED_WXSTRING
    // Texts shared on copy: the copies get characters of their own.
    to.threadfix();
#endif
}

// ---------------------------------------------------------------------------
// Connecting, resetting, state
// ---------------------------------------------------------------------------

HandHistoryDatabase::HandHistoryDatabase()
{
    m_raw.reserve(kRawInitialSize);
}

HandHistoryDatabase::~HandHistoryDatabase() = default;

void HandHistoryDatabase::stopListening()
{
    m_slots.reset();
    m_history = nullptr;
}

void HandHistoryDatabase::listenTo(HandHistory& parser, bool buildXml)
{
    m_buildXml = m_buildXmlAsked = buildXml;
    m_slots.reset(new SlotContainer());
    SlotContainer& s = *m_slots;
    s += parser.sigHandBegin.connect(this, &HandHistoryDatabase::onHandBegin);
    s += parser.sigHandInfo.connect(this, &HandHistoryDatabase::onHandInfo);
    s += parser.sigSeatButton.connect(this, &HandHistoryDatabase::onSeatButton);
    s += parser.sigPlayerInfo.connect(this, &HandHistoryDatabase::onPlayerInfo);
    s += parser.sigActionBegin.connect(this, &HandHistoryDatabase::onActionBegin);
    s += parser.sigSetFlags.connect(this, &HandHistoryDatabase::onSetFlags);
    s += parser.sigBlindPostSmall.connect(this, &HandHistoryDatabase::onBlindPostSmall);
    s += parser.sigBlindPostBig.connect(this, &HandHistoryDatabase::onBlindPostBig);
    s += parser.sigBlindPostDead.connect(this, &HandHistoryDatabase::onBlindPostDead);
    s += parser.sigBlindPostStraddle.connect(this, &HandHistoryDatabase::onBlindPostStraddle);
    s += parser.sigAntePost.connect(this, &HandHistoryDatabase::onAntePost);
    s += parser.sigDownCards.connect(this, &HandHistoryDatabase::onDownCards);
    s += parser.sigPreflopAction.connect(this, &HandHistoryDatabase::onPreflopAction);
    s += parser.sigFlop.connect(this, &HandHistoryDatabase::onFlop);
    s += parser.sigFlopAction.connect(this, &HandHistoryDatabase::onFlopAction);
    s += parser.sigTurn.connect(this, &HandHistoryDatabase::onTurn);
    s += parser.sigTurnAction.connect(this, &HandHistoryDatabase::onTurnAction);
    s += parser.sigRiver.connect(this, &HandHistoryDatabase::onRiver);
    s += parser.sigRiverAction.connect(this, &HandHistoryDatabase::onRiverAction);
    s += parser.sigUncalledBet.connect(this, &HandHistoryDatabase::onUncalledBet);
    s += parser.sigActionEnd.connect(this, &HandHistoryDatabase::onActionEnd);
    s += parser.sigShowdown.connect(this, &HandHistoryDatabase::onShowdown);
    s += parser.sigWinner.connect(this, &HandHistoryDatabase::onWinner);
    s += parser.sigCashOut.connect(this, &HandHistoryDatabase::onCashOut);
    s += parser.sigHandEnd.connect(this, &HandHistoryDatabase::onHandEnd);
    s += parser.sigError.connect(this, &HandHistoryDatabase::onError);
    s += parser.sigWarning.connect(this, &HandHistoryDatabase::onWarning);
    s += parser.sigLine.connect(this, &HandHistoryDatabase::onLine);
    s += parser.sigTnySumBegin.connect(this, &HandHistoryDatabase::onTnySumBegin);
    s += parser.sigTnySumBuyin.connect(this, &HandHistoryDatabase::onTnySumBuyin);
    s += parser.sigTnySumCurrency.connect(this, &HandHistoryDatabase::onTnySumCurrency);
    s += parser.sigTnyCurrency.connect(this, &HandHistoryDatabase::onTnyCurrency);
    s += parser.sigTnySumTableType.connect(this, &HandHistoryDatabase::onTnySumTableType);
    s += parser.sigTnySumTourneyType.connect(this, &HandHistoryDatabase::onTnySumTourneyType);
    s += parser.sigTnySumTableTypeInfo.connect(this, &HandHistoryDatabase::onTnySumTableTypeInfo);
    s += parser.sigTnySumWhen.connect(this, &HandHistoryDatabase::onTnySumWhen);
    s += parser.sigTnySumAddons.connect(this, &HandHistoryDatabase::onTnySumAddons);
    s += parser.sigTnySumRebuys.connect(this, &HandHistoryDatabase::onTnySumRebuys);
    s += parser.sigTnySumPlace.connect(this, &HandHistoryDatabase::onTnySumPlace);
    s += parser.sigTnySumPlacesComing.connect(this, &HandHistoryDatabase::onTnySumPlacesComing);
    s += parser.sigTnySumPlayerCount.connect(this, &HandHistoryDatabase::onTnySumPlayerCount);
    s += parser.sigTnySumEnd.connect(this, &HandHistoryDatabase::onTnySumEnd);
    s += parser.sigTnyEndAtXPlayers.connect(this, &HandHistoryDatabase::onTnyEndAtXPlayers);
    s += parser.sigForceRetry.connect(this, &HandHistoryDatabase::onForceRetry);
    s += parser.sigSiteInfo.connect(this, &HandHistoryDatabase::onSiteInfoChange);
    s += parser.sigShouldImport.connect(this, &HandHistoryDatabase::onShouldImport);
    s += parser.sigIgnoreInHud.connect(this, &HandHistoryDatabase::onIgnoreInHud);
    s += parser.sigIgnoreSeatInSession.connect(this, &HandHistoryDatabase::onIgnoreSeatInSession);
    // The new text's first hand sees nothing of the last text's hands but
    // the tournament they were in: what a hand's header sets, and what a
    // hand sets only when it has it (its preflop raiser, its winning hand),
    // starts empty, as in a new model.
    {
        hand_info fresh;
        fresh.tourney_no = m_hand.tourney_no;
        fresh.buyin_text = m_hand.buyin_text;
        fresh.tourney_currency = m_hand.tourney_currency;
        m_hand = fresh;
    }
    m_hand.site_id = parser.getPokerSiteID();
    m_tourney.site_id = parser.getPokerSiteID();
    m_history = &parser;
    m_keepRetryText = parser.mayRetryHands();
    reset(true, true);
}

bool HandHistoryDatabase::carriesNothing() const
{
    // listenTo resets everything else, and the tournament's state too when
    // its rebuys are not tracked. A first refusal is read only for the hand
    // it names (and set anew for any other).
    return !m_trackRebuys && m_hand.tourney_no.empty() && m_hand.buyin_text.empty() &&
           m_hand.tourney_currency.empty() && !m_summaryBuyinRead && m_invalidAction.empty() &&
           m_firstRefusalHand.empty() && m_handEndDepth == 0;
}

void HandHistoryDatabase::reset(bool, bool keepSummary)
{
    if (!keepSummary && m_isSummary && !m_hand.hand_no.empty())
    {
        m_isSummary = false;
        return;
    }

    m_hand.hand_no.clear();
    m_hand.flop1.clear();
    m_hand.flop2.clear();
    m_hand.flop3.clear();
    m_hand.turn.clear();
    m_hand.river.clear();
    m_hand.players.refDec();
    m_hand.sitting_out.refDec();
    m_hand.pot = m_hand.rake = m_hand.big_blind = m_hand.small_blind = 0;
    m_hand.street = m_hand.button_seat = m_hand.max_seats = 0;
    m_hand.window = nullptr;
    m_hand.window_id = 0;
    m_hand.observed = true;
    m_hand.should_import = true;
    m_hand.ignore_in_hud = false;
    m_hand.ignore_seat_in_session = false;
    m_hand.analysis_pending = false;

    m_flags = 0;
    m_rawLength = 0;
    m_raw.clear();
    m_retryText.clear();
    m_error.clear();
    m_warning.clear();
    m_stopped = m_complete = m_isSummary = false;

    m_pot = m_prevBet = m_bet = m_lastRaise = m_uncalled = m_lastPost = 0;
    m_uncalledReportedTo = -1;
    m_cashOutFees = 0;
    m_cashedOut = false;
    m_aggressor = m_preflopRaiser = -1;
    m_calls = m_callsSinceRaise = m_boardStreet = m_actionsOnStreet = m_voluntaryOnStreet = m_inHand = 0;
    // The betting counters of the hand before, which a hand that never
    // begins its actions (a walk) would otherwise keep.
    m_streetActions = m_raises = m_aggressorPosition = m_actionStreet = 0;
    m_lastActor = m_shortCaller = -1;
    m_blindAggressor = m_cbetFlop = m_cbetTurn = m_cbetRiver = m_squeezed = m_allinOnStreet = m_bbAllin = false;

    if (!m_trackRebuys)
    {
        m_tourney = freshSummary();
        m_placeIndexData = nullptr;
        m_tourney.site_id = m_hand.site_id;
        m_tourney.player_count = 0;
    }
    if (m_buildXml)
        m_xml.clear();
    m_xmlPending = false;
}

bool HandHistoryDatabase::isHandComplete()
{
    const bool complete = m_complete;
    m_complete = false;
    return complete;
}

bool HandHistoryDatabase::heroExists() const
{
    for (int i = 0; i < m_hand.players.getSize(); ++i)
        if (m_hand.players.access(i).hero)
            return true;
    for (int i = 0; i < m_hand.sitting_out.getSize(); ++i)
        if (m_hand.sitting_out.access(i).hero)
            return true;
    return false;
}

wxString HandHistoryDatabase::getHistoryText() const
{
    return m_raw.substr(0, m_rawLength);
}

wxString HandHistoryDatabase::plainHistoryText(const wxString& escaped)
{
    if (escaped.find('\\') == wxString::npos)
        return escaped;
    wxString text;
    text.reserve(escaped.length());
    for (auto c = escaped.begin(); c != escaped.end(); ++c)
    {
        auto next = c + 1;
        if (*c != '\\' || next == escaped.end())
        {
            text += *c;
            continue;
        }
        switch ((*next).GetValue())
        {
        case '\\': text += '\\'; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        default:
            // Nothing the escaping makes: kept as it stands.
            text += *c;
            continue;
        }
        c = next;
    }
    return text;
}

void HandHistoryDatabase::takeHistoryText(wxString& text)
{
    if (!m_hand.hand_no.empty()) {
        text = getHistoryText();
        return;
    }
    m_raw.Truncate(m_rawLength);
    text.clear();
    text.swap(m_raw);
    m_rawLength = 0;
}

int HandHistoryDatabase::eventPlayer(const wxString& name) const
{
    return m_stopped ? -1 : findPlayer(name);
}

void HandHistoryDatabase::setCards(player_info& p, const Array<wxString>& cards)
{
    p.card1 = cards.access(0);
    p.card2 = cards.access(1);
    if (cards.getSize() == 4)
    {
        p.card3 = cards.access(2);
        p.card4 = cards.access(3);
    }
}

int HandHistoryDatabase::findPlayer(const wxString& name) const
{
    for (int i = m_hand.players.getSize() - 1; i >= 0; --i)
        if (m_hand.players.access(i).name == name)
            return i;
    return -1;
}

// Callers test m_buildXml first as well, so that a piece is not even
// formatted when no XML is built (the import builds none).
void HandHistoryDatabase::appendXml(const wxString& piece)
{
    if (m_buildXml)
        m_xml += piece;
}

// ---------------------------------------------------------------------------
// Errors, warnings, raw text and retries
// ---------------------------------------------------------------------------

void HandHistoryDatabase::errorMessage(const wxString& text)
{
    // A hand refused by a check after it was marked complete (the pot and
    // winnings checks come last) is not complete: it has one outcome.
    m_stopped = true;
    m_complete = false;
    if (m_history)
        m_history->onError(text);
    else
        onError(text);
}

bool HandHistoryDatabase::refuse(const wxString& text)
{
    // A hand read again in other ways and refused in every one is refused
    // with what its first reading found: that one takes the figures as the
    // text writes them, the later ones change them.
    if (m_firstRefusalHand.empty() || m_firstRefusalHand != m_hand.hand_no)
    {
        m_firstRefusalHand = m_hand.hand_no;
        m_firstRefusal = text;
    }
    if (checkRetry())
        return false;
    const wxString first = m_firstRefusal;
    m_firstRefusalHand.clear();
    errorMessage(first);
    return true;
}

void HandHistoryDatabase::onError(wxString text)
{
    if (m_history)
        m_history->reset();
    // The hand's readings are over, whichever refused it.
    m_firstRefusalHand.clear();
    m_error = text;
    m_hand.raw_text = m_raw.substr(0, m_rawLength);
}

void HandHistoryDatabase::onWarning(wxString text)
{
    m_warning = text;
    m_hand.raw_text = m_raw.substr(0, m_rawLength);
}

void HandHistoryDatabase::onLine(const wxString& text)
{
    if (text.empty() && !m_hand.hand_no.empty())
        return;
    // Only a hand is read again (checkRetry): the lines of a summary of its
    // own, tens of thousands in a large tournament's, are not kept for it.
    const bool retryable = m_keepRetryText && !(m_isSummary && m_hand.hand_no.empty());
    if (retryable)
        m_retryText += text;

    m_raw.Truncate(m_rawLength);
    // Most lines hold nothing to escape: they are taken whole.
    const bool dots = text.length() == 2 && vlxEquals(text, "..");
    if (!dots && !needsCopyEscape(text))
        m_raw += text;
    else if (!dots)
    {
        wxString escaped;
        escaped.reserve(text.length() + 16);
        for (wxUniChar c : text)
        {
            switch (c.GetValue())
            {
            case '\\': escaped += "\\\\"; break;
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            // A raw carriage return would end a COPY row as well.
            case '\r': escaped += "\\r"; break;
            // The database holds no zero character in a text: it goes.
            case 0: break;
            default: escaped += c;
            }
        }
        m_raw += escaped;
    }

    static const wxString summarySeparator("\r\n"), handSeparator("\\n");
    const wxString& separator = m_hand.hand_no.empty() ? summarySeparator : handSeparator;
    m_raw += separator;
    if (retryable)
        m_retryText += separator;
    m_rawLength = static_cast<int>(m_raw.length());
}

bool HandHistoryDatabase::checkRetry()
{
    if (!(m_flags & HandHistory::FLAG_RETRY) || !m_history)
        return false;
    // The hand's lines (each ends with its line end), an empty line after
    // each empty one (the stack's mark of an empty line), and the empty line
    // that ends the hand once more.
    wxString text = wxReplace(m_retryText, "\\n", "\n");
    text = wxReplace(text, "\n\n", "\n\n\n");
    text += "\n";
    // In front of whatever the reader put back meanwhile: a next hand's
    // header that ended this hand is read after this hand's second reading,
    // not before it (which would read this hand's text into the next one).
    m_history->pushLine(text, true);
    reset(true, true);
    return true;
}

void HandHistoryDatabase::onForceRetry()
{
    checkRetry();
}

// ---------------------------------------------------------------------------
// Hand-level events
// ---------------------------------------------------------------------------

void HandHistoryDatabase::onHandBegin(wxString handNo, wxDateTime date, int flags)
{
    m_trackRebuys = (flags & HandHistory::FLAG_TRACK_REBUYS) != 0;
    if (m_xmlWanted)
        m_buildXml = m_buildXmlAsked && m_xmlWanted();
    reset(true, true);
    for (wxUniChar c : handNo)
    {
        if (c < '0' || c > '9')
        {
            errorMessage("Invalid hand number: " + handNo);
            return;
        }
    }
    m_hand.hand_no = handNo;
    m_hand.date = date;
    m_flags = static_cast<unsigned>(flags);
    if (m_buildXml)
    {
        const wxString site = m_history ? m_history->getPokerSite() : wxString();
        m_xml += wxString::Format("<VL3Hand Site=\"%s\" HandNo=\"%s\" Date=\"%s\">", xmlAttr(site),
                                  xmlAttr(handNo), xmlAttr(wxFormatDateTime(date, "datetimes")));
    }
}

bool HandHistoryDatabase::buyinOf(const wxString& buyinText, double& buyin, double& fee)
{
    buyin = fee = 0;
    if (!buyinText.Contains("+"))
        return false;
    buyin = convertCurrencyToDollars(buyinText.BeforeFirst('+'));
    fee = convertCurrencyToDollars(buyinText.AfterFirst('+'));
    return true;
}

void HandHistoryDatabase::onHandInfo(wxString game, wxString tableType, wxString tableName, wxString limit,
                                     wxString limitReported, wxString tourneyNo, int seats)
{
    if (m_stopped)
        return;
    m_hand.game = game;
    m_hand.table_type = tableType;
    m_hand.table_name = tableName;
    m_hand.max_seats = seats;
    // The limit as the hand's header shows it (the Limit of the hand XML).
    wxString shown = limit;

    if (vlxEquals(tableType, "Cash"))
    {
        m_hand.limit = limit;
        m_hand.limit_reported = limitReported;
        m_hand.tourney_no.clear();
        m_tourney.tourney_no.clear();
    }
    else
    {
        if (m_tourney.tourney_no != tourneyNo)
            tourneyReset();
        m_hand.tourney_no = tourneyNo;
        m_tourney.tourney_no = tourneyNo;

        const int bar = wxFind(limit, "|", 0);
        wxString head = bar >= 0 ? limit.substr(0, bar) : limit;
        // The buy-in as the hand's header writes it, then the level; the
        // bar that joins them is the parsers' own notation. A tournament
        // without a buy-in (a freeroll) shows its level alone.
        if (bar >= 0)
            shown = head.empty() ? limit.substr(bar + 1) : head + " - " + limit.substr(bar + 1);
        // The currency sign in front of the buy-in, when there is one.
        wxString sign;
        if (!head.empty() && !(wxIsdigit(head[0]) || head[0] == '.'))
            sign = head.substr(0, 1);
        const wxArrayString parts = wxSplit(head, '+', '\0');
        if (parts.size() > 2)
        {
            auto value = [&sign](wxString part) {
                if (!sign.empty() && part.StartsWith(sign))
                    part = part.substr(sign.length());
                return wxGetAsDouble(part, 0);
            };
            double others = 0;
            for (size_t i = 1; i < parts.size(); ++i)
                others += value(parts[i]);
            head = wxString::Format("%s%.2f+%s%.2f", sign, value(parts[0]), sign, others);
        }
        m_hand.buyin_text = head;
        // Stored with the tournament: an amount its columns cannot hold is
        // the hand's error.
        double buyin, fee;
        if (buyinOf(head, buyin, fee) && !(HandHistory::amountFits(buyin) && HandHistory::amountFits(fee)))
        {
            errorMessage(wxString::Format("Amount out of range: %g", HandHistory::amountFits(buyin) ? fee : buyin));
            return;
        }
        m_hand.limit = bar >= 0 ? limit.substr(bar + 1) : limit;
        m_hand.limit_reported =
            bar >= 0 ? (static_cast<int>(limitReported.length()) > bar ? limitReported.substr(bar + 1) : wxString())
                     : limitReported;
    }

    if (m_buildXml)
    {
        const wxString piece = wxString::Format(
            "<HandInfo GameType=\"%s\" TableType=\"%s\" TableName=\"%s\" Limit=\"%s\" TourneyNo=\"%s\" "
            "Seats=\"%d\"/><playerinfo>",
            xmlAttr(game), xmlAttr(tableType), xmlAttr(tableName), xmlAttr(shown), xmlAttr(tourneyNo), seats);
        const int start = wxFind(m_xml, "<HandInfo", 0);
        if (start < 0)
            m_xml += piece;
        else
        {
            const int marker = wxFind(m_xml, "<playerinfo>", start);
            const wxString after =
                marker >= 0 ? m_xml.substr(marker + wxString("<playerinfo>").length()) : wxString();
            m_xml = m_xml.substr(0, start) + piece + after;
        }
    }
}

void HandHistoryDatabase::onSetFlags(int flags)
{
    m_flags = static_cast<unsigned>(flags);
}

void HandHistoryDatabase::onSiteInfoChange(int id, wxString)
{
    m_hand.site_id = id;
    m_tourney.site_id = id;
}

void HandHistoryDatabase::onShouldImport(bool import)
{
    m_hand.should_import = import;
}

void HandHistoryDatabase::onIgnoreInHud(bool ignore)
{
    m_hand.ignore_in_hud = ignore;
}

void HandHistoryDatabase::onIgnoreSeatInSession(bool ignore)
{
    m_hand.ignore_seat_in_session = ignore;
}

void HandHistoryDatabase::onPlayerInfo(int seat, const wxString& name, double chips, double chipsAfter)
{
    if (m_stopped)
        return;
    // Seats come from the file: a seat outside the table would be used as an
    // index by the button and position searches.
    if (seat < 1 || seat > kMaxSeat)
    {
        errorMessage(wxString::Format("Invalid seat number: %d", seat));
        return;
    }
    if (!std::isfinite(chips) || chips < 0 || !std::isfinite(chipsAfter))
    {
        errorMessage("Invalid stack: " + name);
        return;
    }
    if (m_trackRebuys)
        rebuyTrackPlayer(name, chips);

    const auto fill = [&](player_info& player) {
        player.name = name;
        player.seat = seat;
        player.chips = chips;
        player.chips_after = chipsAfter;
    };

    Array<player_info>& players = m_hand.players;
    // The table's seats, when its header gave them, are room enough for
    // most hands: a list starts with ten records, each built and freed with
    // the hand.
    if (players.getCapacity() == 0 && m_hand.max_seats > 0 && m_hand.max_seats < 10)
        players = Array<player_info>(0, m_hand.max_seats);
    for (int i = 0; i < players.getSize(); ++i)
    {
        if (players.access(i).seat < seat)
            continue;
        player_info player;
        fill(player);
        if (players.access(i).seat == seat)
        {
            players.access(i) = player;
            return;
        }
        players.insert(player, i);
        m_inHand += 1;
        return;
    }
    // Seats mostly come in their order: the record is filled where it goes,
    // not built beside the list and copied in (a record is large).
    fill(players.appendDefault());
    m_inHand += 1;
}

void HandHistoryDatabase::onSeatButton(int seat)
{
    m_hand.button_seat = seat;
    if (m_buildXml)
        appendXml(wxString::Format("<Button Seat=\"%d\"/>", seat));
}

void HandHistoryDatabase::onActionBegin(int flags)
{
    if (m_stopped)
        return;
    if (m_hand.players.getSize() == 0)
    {
        errorMessage("No players listed (Hand #" + m_hand.hand_no + ")");
        return;
    }
    m_flags = static_cast<unsigned>(flags);
    m_raises = 0;
    m_streetActions = 2;
    m_lastActor = -1;
    m_invalidAction.clear();

    if (vlxStartsWith(m_hand.limit, "<>"))
    {
        double bb = m_hand.big_blind;
        double sb = m_hand.small_blind;
        if (bb == 0)
            bb = 2 * sb;
        if (sb == 0)
            sb = bb * 0.5;
        if (sb > bb || sb > bb - sb)
            bb = 2 * sb;
        if (static_cast<long long>(sb) % 5 == 0 && static_cast<long long>(bb) % 5 != 0)
            bb = 2 * sb;
        if (static_cast<long long>(bb) % 5 == 0)
            sb = bb * 0.5;
        m_hand.big_blind = bb;
        m_hand.small_blind = sb;

        const bool tournament = !m_hand.tourney_no.empty();
        wxString blinds;
        if (!tournament && (wxFind(m_hand.limit, " NL", 0) >= 0 || wxFind(m_hand.limit, " PL", 0) >= 0))
            blinds = wxFormatMoney(bb, 2, true, "$");
        else
            blinds = wxFormatMoney(sb, 2, true, "$") + "/" + wxFormatMoney(bb, 2, true, "$");
        wxString limit = blinds + m_hand.limit.substr(2);
        limit = wxReplace(limit, ".00", "");
        if (tournament)
            limit = wxReplace(limit, "$", "");
        m_hand.limit = limit;
    }

    if (m_hand.button_seat == 0)
        setDealerFromBlinds();

    // Positions, counted from the button backwards round the table. The
    // search covers one full turn of the seats.
    Array<player_info>& players = m_hand.players;
    const int n = players.getSize();
    int seat = m_hand.button_seat == 0 ? kMaxSeat : m_hand.button_seat;
    int button = -1;
    for (int step = 0; step <= kMaxSeat && button < 0; ++step)
    {
        for (int i = 0; i < n; ++i)
        {
            if (players.access(i).seat == seat)
            {
                button = i;
                break;
            }
        }
        seat = seat <= 1 ? kMaxSeat : seat - 1;
    }
    if (button >= 0)
    {
        numberFromButton(players, button);
        const int target = n > 2 ? n - 2 : 1;
        for (int i = 0; i < n; ++i)
        {
            if (players.access(i).position == target)
            {
                players.access(i).bb_position = true;
                break;
            }
        }
    }
    appendXml(L"<HandAction>");
}

void HandHistoryDatabase::setDealerFromBlinds()
{
    Array<player_info>& players = m_hand.players;
    const int n = players.getSize();
    auto occupied = [&](int seat) {
        for (int i = 0; i < n; ++i)
            if (players.access(i).seat == seat)
                return true;
        return false;
    };
    for (int blindType = 1; blindType <= 2; ++blindType)
    {
        int blind = -1;
        for (int i = 0; i < n && blind < 0; ++i)
            if (players.access(i).blind_type == blindType)
                blind = i;
        if (blind < 0)
            continue;
        const int blindSeat = players.access(blind).seat;
        if (n == 2)
        {
            m_hand.button_seat = blindSeat;
            return;
        }
        for (int step = 1; step <= kMaxSeat; ++step)
        {
            int seat = blindSeat - step;
            while (seat < 1)
                seat += kMaxSeat;
            if (occupied(seat))
            {
                m_hand.button_seat = seat;
                return;
            }
        }
    }
}

void HandHistoryDatabase::onDownCards(const wxString& name, const Array<wxString>& cards)
{
    if (m_stopped)
        return;
    const int count = cards.getSize();
    if (count != 2 && count != 4)
        return;
    const int index = findPlayer(name);
    if (index < 0)
        return;
    player_info& p = playerAt(index);
    setCards(p, cards);
    p.hero = true;
    m_hand.observed = false;
    if (m_buildXml)
        appendXml(wxString::Format("<Cards player=\"%s\" type=\"Down\" cards=\"%s\" pot=\"%.2f\"/>", xmlAttr(name),
                                   xmlAttr(joinCards(cards)), m_pot));
}

void HandHistoryDatabase::onFlop(const wxString& c1, const wxString& c2, const wxString& c3)
{
    if (m_stopped || m_boardStreet == 1)
        return;
    if (!vlxIsValidCard(c1) || !vlxIsValidCard(c2) || !vlxIsValidCard(c3))
    {
        errorMessage("Invalid flop cards: " + c1 + c2 + c3);
        return;
    }
    m_hand.flop1 = c1;
    m_hand.flop2 = c2;
    m_hand.flop3 = c3;
    streetEvent(1);
}

void HandHistoryDatabase::onTurn(const wxString& card)
{
    boardCard(2, card, L"turn", m_hand.turn);
}

void HandHistoryDatabase::onRiver(const wxString& card)
{
    boardCard(3, card, L"river", m_hand.river);
}

void HandHistoryDatabase::boardCard(int street, const wxString& card, const wxString& streetName, wxString& slot)
{
    if (m_stopped || m_boardStreet == street)
        return;
    if (!vlxIsValidCard(card))
    {
        errorMessage("Invalid " + streetName + " card: " + card);
        return;
    }
    slot = card;
    streetEvent(street);
}

void HandHistoryDatabase::streetEvent(int street)
{
    m_boardStreet = street;
    settleStreet(street - 1);
    m_uncalledReportedTo = -1;

    m_streetActions = 0;
    m_prevBet = m_bet = 0;
    m_actionsOnStreet = m_voluntaryOnStreet = m_raises = m_calls = m_callsSinceRaise = 0;
    m_allinOnStreet = false;
    m_hand.street = street;

    Array<player_info>& players = m_hand.players;
    const int n = players.getSize();
    if (street == 1)
    {
        for (int i = 0; i < n; ++i)
            if (players.access(i).preflop_rounds.getSize() == 0)
                m_inHand -= 1;
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            player_info& p = players.access(i);
            const round_info* last = lastRound(p, street - 2);
            if (last && last->action != HandHistory::fold && rounds(p, street - 1).getSize() == 0)
                rounds(p, street - 1).append(round_info());
        }
    }

    // First and last to act on the new street, among the players whose last
    // round of the street that ended was not a fold.
    int first = -1;
    int last = -1;
    int highest = -1;
    int lowest = kMaxSeat;
    for (int i = 0; i < n; ++i)
    {
        player_info& p = players.access(i);
        const round_info* r = lastRound(p, street - 1);
        if (!r || r->action == HandHistory::fold)
            continue;
        if (p.position > highest)
        {
            highest = p.position;
            first = i;
        }
        if (p.position < lowest)
        {
            lowest = p.position;
            last = i;
        }
    }
    if (first >= 0 && last >= 0)
    {
        player_info& f = players.access(first);
        player_info& l = players.access(last);
        switch (street)
        {
        case 1: f.flop_first = true; l.flop_last = true; break;
        case 2: f.turn_first = true; l.turn_last = true; break;
        default: f.river_first = true; l.river_last = true; break;
        }
    }

    if (m_buildXml)
    {
        if (street == 1)
            m_xml += wxString::Format("<Cards type=\"Flop\" cards=\"%s\" pot=\"%.2f\" players=\"%d\"/>",
                                      xmlAttr(m_hand.flop1 + " " + m_hand.flop2 + " " + m_hand.flop3), m_pot,
                                      m_inHand);
        else if (street == 2)
            m_xml += wxString::Format("<Cards type=\"Turn\" cards=\"%s\" pot=\"%.2f\" players=\"%d\"/>",
                                      xmlAttr(m_hand.turn), m_pot, m_inHand);
        else
            m_xml += wxString::Format("<Cards type=\"River\" cards=\"%s\" pot=\"%.2f\" players=\"%d\"/>",
                                      xmlAttr(m_hand.river), m_pot, m_inHand);
    }
}

void HandHistoryDatabase::onShowdown(const wxString& name, const Array<wxString>& cards, bool mucked)
{
    if (m_stopped)
        return;
    const int count = cards.getSize();
    if (count != 2 && count != 4)
        return;
    const int index = findPlayer(name);
    if (index < 0)
        return;
    player_info& p = playerAt(index);
    setCards(p, cards);
    p.showed = !mucked;
    p.at_showdown = true;
    if ((p.uncalled_returned == 0 || m_uncalled != m_lastRaise) && p.river_rounds.getSize() > 0)
        m_hand.street = 4;
    if (m_buildXml)
        appendXml(wxString::Format("<Showdown player=\"%s\" mucked=\"%s\" cards=\"%s\" equity=\"%sequities\"/>",
                                   xmlAttr(name), mucked ? "true" : "false", xmlAttr(joinCards(cards)),
                                   xmlAttr(name)));
}

void HandHistoryDatabase::onCashOut(const wxString& name, double amount, double fee)
{
    const int index = eventPlayer(name);
    if (index < 0)
        return;
    if (!std::isfinite(amount) || !std::isfinite(fee) || amount < 0 || fee < 0)
    {
        if (m_invalidAction.empty())
            m_invalidAction = wxString::Format("Invalid cash out of %s (Hand #%s)", name, m_hand.hand_no);
        return;
    }
    playerAt(index).cashed_out += amount;
    m_cashOutFees += fee;
    m_cashedOut = true;
}

void HandHistoryDatabase::onWinner(const wxString& name, double amount, bool includesUncalled)
{
    const int index = eventPlayer(name);
    if (index < 0)
        return;
    player_info& p = playerAt(index);
    if (includesUncalled)
    {
        amount -= p.uncalled_returned;
        p.uncalled_returned = 0;
    }
    p.won += amount;
    m_hand.pot += amount;
    if (m_buildXml && std::fabs(amount) >= 0.001)
        appendXml(wxString::Format("<Winner player=\"%s\" amount=\"%.2f\"/>", xmlAttr(name), amount));
}
