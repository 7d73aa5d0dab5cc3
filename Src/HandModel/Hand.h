// Made-hand and draw analysis of a player's cards against the board.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class Hand
{
public:
    // One player's analysis, street by street (index 0 flop, 1 turn, 2 river;
    // the draw fields only for the flop and the turn). Copied as a plain value.
    struct analysis
    {
        int streetReached = 0;
        int madeHand[3] = {-1, -1, -1};
        int madeDetail[3] = {};
        int kicker[3] = {};
        int holeCardsUsed[3] = {};
        bool reserved1[3] = {};
        bool reserved2[3] = {};
        bool gutshot[2] = {};
        bool doubleGutshot[2] = {};
        bool openEnded[2] = {};
        bool flushDraw[2] = {};
        bool backdoorFlush = {};
        bool backdoorStraight = {};
        int handValue[3] = {};
        int flushDrawQuality[2] = {};
        int straightOutRanks[2] = {};
        int straightOutScore[2] = {};
        int straightOutWeights[2][13] = {};
    };

    // Made-hand code (0 high card .. 8 straight flush) of the best five of
    // the hole cards and the board; text receives its description ("Two
    // Pair, Kings and Sevens"). -1 when no card could be read.
    static int handTypeHoldem(const Array<wxString>& hole, const Array<wxString>& board, wxString* text);
    // The same under Omaha rules (two hole cards with three board cards); -1
    // unless there are exactly four hole cards and at least three board cards.
    static int handTypeOmaha(const Array<wxString>& hole, const Array<wxString>& board, wxString* text);
    // Street-by-street analysis of a player; a.streetReached is set by the caller.
    static void analyzeHoldem(const Array<wxString>& hole, const Array<wxString>& board, analysis& a);
    // The same for Omaha; low (when given) receives the best eight-or-better
    // low as decimal digits (ace-5-4-3-2 is 54321), unchanged when there is none.
    static void analyzeOmaha(const Array<wxString>& hole, const Array<wxString>& board, analysis& a, int* low);

    // Index of a card text's rank ("2".."9" 0-7, "T" 8 .. "A" 12) and suit
    // ("c" 0, "d" 1, "h" 2, "s" 3), read from its first and second
    // character, case-sensitively; -1 for anything else. The HUD cuts its
    // card pictures by them.
    static int getRank(wxString card) { return prvGetRank(card); }
    static int getSuit(wxString card) { return prvGetSuit(card); }

private:
    enum game_type_e
    {
        game_holdem = 0,
        game_omaha = 1
    };

    // A card text read once: its rank and suit indexes (-1 when unreadable),
    // its evaluator number (wxGetCardIndex: 0 unless a readable two-character
    // text) and a key that is equal exactly for equal texts.
    struct card_info
    {
        int rank;
        int suit;
        int number;
        int key;
    };

    // A run of read cards (a list, a pair or a board prefix).
    struct card_span
    {
        const card_info* cards;
        int size;
        const card_info& operator[](int i) const { return cards[i]; }
    };

    // Counts of a set of cards.
    struct parse_result
    {
        int suitCount[4];
        int rankCount[13];
        int distinct;          // number of distinct ranks
        int ranks[13];         // distinct ranks, highest first
        int byCount[13];       // distinct ranks by count (highest first), then by rank
        int rankSet;           // bit per rank present
        int suitRanks[4];      // bit per rank present in each suit
    };

    // The cards chosen for the best five, by key.
    struct chosen_cards
    {
        int keys[5];
        int size;
    };

    static int prvGetRank(const wxString& card);
    static int prvGetSuit(const wxString& card);
    static void prvRead(const Array<wxString>& hole, const Array<wxString>& board, card_info* holeCards,
                        card_info* boardCards);
    static void prvParse(card_span first, card_span second, parse_result& p);
    static int prvHandType(card_span hole, card_span board, const parse_result& p, chosen_cards* bestFive,
                           int* value, int* flushInfo);
    static void prvHandText(int code, int value, wxString& text);
    static bool prvIsFlush(const parse_result& p, int& suit, int& top, bool& fourFlush);
    static bool prvIsStraight(const int* ranks, int count, int& top);
    static void prvProcessStraight(int used, int usedCard, int& detail, const int* holeRanks,
                                   const parse_result& board);
    static void prv_analyzeHoldemOmaha(card_span hole, card_span board, analysis& a, bool wantFlushQuality,
                                       game_type_e game, int* low);
    static void prv_analyzeStraightDraws(card_span hole, card_span board, analysis& a, game_type_e game,
                                         card_span holeAll, int street, int minTop, const int* minTopPerRank);
    static void prv_analyzeStraightDrawsOmaha(card_span pair, card_span board, analysis& a, card_span holeAll,
                                              int street);
};
