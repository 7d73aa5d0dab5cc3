// Made-hand and draw analysis of a player's cards against the board.
#pragma once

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
};
