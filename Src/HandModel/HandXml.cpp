/*
 * Turns a parsed hand into its finished XML text. completeXml() is the entry and acts only while
 * the hand is marked pending; finishHandXml() then has handEquities() work out one list of values
 * per moment and passes the lists to handXmlFinish(), which edits the text. calc::equities() does
 * the work for a single moment. The three lists are indexed like hand.players, whatever order the
 * evaluator or the seats use, and -1.0 in them means "no value".
 */
#include "HandModel/HandXml.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "HandModel/HandHistoryDatabaseDetail.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <vector>

Array<double> calc::equities(SmartPointer<HandEvaluator> evaluator, const Array<int>& board,
                             const Array<HandHistoryDatabase::player_info>& players, const Array<bool>& taking_part,
                             const HandHistoryDatabase::hand_info& hand)
{
    const int count = players.getSize();
    Array<Array<int> > hands;
    Array<int> dead;
    // Remembers who went into hands. That array has no gaps for skipped players, so its positions
    // differ from player positions and the results must be mapped back below.
    std::vector<bool> counted(size_t(count), false);
    int contenders = 0;
    for (int i = 0; i < count; ++i) {
        const HandHistoryDatabase::player_info& p = players.access(i);
        if (i >= taking_part.getSize() || !taking_part.access(i) || p.card1.empty())
            continue;
        Array<int> cards;
        cards.append(wxGetCardIndex(p.card1));
        cards.append(wxGetCardIndex(p.card2));
        // A third card marks a four-card hand, so card4 is then read without a check of its own.
        if (!p.card3.empty()) {
            cards.append(wxGetCardIndex(p.card3));
            cards.append(wxGetCardIndex(p.card4));
        }
        if (!p.hero || p.at_showdown) {
            counted[size_t(i)] = true;
            ++contenders;
            hands.append(cards);
        } else {
            // The hero's cards that were not shown are out of the deck.
            dead.append(cards);
        }
    }

    Array<double> values;
    // A lone contender has no one to be compared with, so the evaluator is not run and the -1.0
    // passes through as "no value".
    if (contenders == 1)
        values.append(-1.0);
    else if (contenders > 1 && !evaluator.isNull()) {
        if (hand.game == "Holdem")
            evaluator->getHoldemEquityValues(hands, 0, board, dead, 50000, values);
        else
            evaluator->getOmahaEquityValues(wxFind(hand.limit, "Hi/Lo", 0) >= 0, hands, 0, board, dead, 10000,
                                            values);
    }

    // Spreads the compact values back over all players. With four players of whom 0 and 2 were
    // counted and values 0.6 and 0.4, the result is 0.6, -1, 0.4, -1. Values missing because no
    // evaluator ran leave -1 as well.
    Array<double> result(count);
    int j = 0;
    for (int i = 0; i < count; ++i) {
        result.access(i) = -1.0;
        if (!counted[size_t(i)])
            continue;
        if (j < values.getSize())
            result.access(i) = values.access(j);
        ++j;
    }
    return result;
}

void handEquities(const HandHistoryDatabase::hand_info& hand, Array<double> lists[3])
{
    for (int k = 0; k < 3; ++k)
        lists[k] = Array<double>();
    if (hand.street != 4)
        return;
    SmartPointer<HandEvaluator> evaluator(new HandEvaluatorBitMask());
    const int count = hand.players.getSize();
    Array<int> board;
    // The board grows from pass to pass: no cards, then the three flop cards, then four with the
    // turn.
    for (int moment = 0; moment < 3; ++moment) {
        if (moment == 1) {
            board.append(wxGetCardIndex(hand.flop1));
            board.append(wxGetCardIndex(hand.flop2));
            board.append(wxGetCardIndex(hand.flop3));
        } else if (moment == 2) {
            board.append(wxGetCardIndex(hand.turn));
        }
        Array<bool> takingPart(count);
        for (int i = 0; i < count; ++i) {
            const HandHistoryDatabase::player_info& p = hand.players.access(i);
            // Everyone takes part before the flop; later a player counts only with at least one
            // betting round recorded on that street.
            takingPart.access(i) = moment == 0 ? true
                                   : moment == 1 ? p.flop_rounds.getSize() > 0
                                                 : p.turn_rounds.getSize() > 0;
        }
        lists[moment] = calc::equities(evaluator, board.copy(), hand.players, takingPart, hand);
    }
}

wxString handXmlFinish(const wxString& xml, const HandHistoryDatabase::hand_info& hand, const Array<double> lists[3])
{
    wxString result = xml;
    const int count = hand.players.getSize();
    std::vector<int> bySeat;
    for (int i = 0; i < count; ++i)
        bySeat.push_back(i);
    // Sorts indices rather than players, so that i still fits the equity lists. Equal seats keep
    // their order in the hand.
    std::stable_sort(bySeat.begin(), bySeat.end(), [&hand](int a, int b) {
        return hand.players.access(a).seat < hand.players.access(b).seat;
    });

    wxString playerText;
    for (int i : bySeat) {
        const HandHistoryDatabase::player_info& p = hand.players.access(i);
        playerText += wxString::Format("<Player name=\"%s\" seat=\"%d\" chips=\"%.2f\" position=\"%d\"",
                                       handmodel::xmlAttr(p.name), p.seat, p.chips, p.position);
        if (p.won > 0.001)
            playerText += " winner=\"true\"";
        if (p.hero)
            playerText += " hero=\"true\"";
        if (!p.final_hand.empty())
            playerText += " finalhand=\"" + handmodel::xmlAttr(p.final_hand) + "\"";
        playerText += "/>";

        // Moments without a value are left out: 0.55, -1, 0.7 builds ",0.55,0.70", and dropping
        // the first comma gives "0.55,0.70". A player without values gets an empty attribute.
        wxString equity;
        for (int k = 0; k < 3; ++k)
            if (i < lists[k].getSize() && lists[k].access(i) != -1.0)
                equity += wxString::Format(",%.2f", lists[k].access(i));
        if (!equity.empty())
            equity = equity.substr(1);
        // The placeholder is the whole attribute value, so one player's name
        // inside another's is left alone.
        const wxString attribute = "equity=\"" + handmodel::xmlAttr(p.name);
        result = wxReplace(result, attribute + "equities\"", "equity=\"" + equity + "\"");
    }

    result = wxReplace(result, "<playerinfo>", playerText);
    // Base64 keeps characters of the raw text such as quotes and "<" from breaking the attribute.
    result += "<HandHistory data=\"" + wxBase64Encode(Buffer(hand.raw_text)) + "\"/>";
    result += "</VL3Hand>";
    return result;
}

void HandHistoryDatabase::completeXml()
{
    if (!m_xmlPending)
        return;
    // Cleared first, so that a second call changes nothing; another run would append the raw text
    // and the end tag again.
    m_xmlPending = false;
    finishHandXml();
}

void HandHistoryDatabase::finishHandXml()
{
    Array<double> lists[3];
    handEquities(m_hand, lists);
    m_xml = handXmlFinish(m_xml, m_hand, lists);
    m_hand.hand_xml = m_xml;
}
