#include "HandModel/Hand.h"
#include "HandModel/HandEvaluator.h"
#include "Foundation/TextUtil.h"

#include "TestSupport.h"

#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace {

Array<wxString> cardList(const std::string& text)
{
    Array<wxString> result;
    std::istringstream in(text);
    std::string card;
    while (in >> card)
        result.append(wxString(card));
    return result;
}

struct TypeCase
{
    const char* hole;
    const char* board;
    int code;
    const char* text;
};

TEST(Hand, HoldemHandTypesAndTexts)
{
    const TypeCase cases[] = {
        {"Ah 9d", "Kc 7s 2d", 0, "High Card, Ace"},
        {"Ah Kd", "Kc 7s 2d", 1, "One Pair, Kings"},
        {"Kh 7d", "Kc 7s 2d", 2, "Two Pair, Kings and Sevens"},
        {"Ah Ad", "Kc Ks Qd Qs 2d", 2, "Two Pair, Aces and Kings"},
        {"Qh Qd", "Qc 7s 2d", 3, "Three of a Kind, Queens"},
        {"Ah 2d", "3c 4s 5d", 4, "Straight, Five High"},
        {"Ah 2d", "3c 4s 5d 6h", 4, "Straight, Six High"},
        {"Ah 3h", "Kh 7h 2h 9c", 5, "Flush, Ace High"},
        {"Kh Kd", "Kc 7s 7d", 6, "Full House, Kings full of Sevens"},
        {"7h 7c", "Kc Ks 7d", 6, "Full House, Sevens full of Kings"},
        {"7h 7c", "Kc 7s 7d", 7, "Four of a Kind, Sevens"},
        {"9h 8h", "7h 6h 5h", 8, "Straight Flush, Nine High"},
        {"Ah 2h", "3h 4h 5h Kd", 8, "Straight Flush, Five High"},
        {"Ah Kh", "Qh Jh Th", 8, "Royal Flush"},
        {"Ah Kh", "Xx Qh Jh Th", 8, "Royal Flush"},   // an unreadable card does not count
    };
    for (const TypeCase& c : cases) {
        wxString text;
        EXPECT_EQ(Hand::handTypeHoldem(cardList(c.hole), cardList(c.board), &text), c.code) << c.hole << " / " << c.board;
        EXPECT_EQ(text, c.text) << c.hole << " / " << c.board;
    }
}

TEST(Hand, OmahaHandTypes)
{
    const TypeCase cases[] = {
        {"Ah Kh Qh Jh", "2h 7c 8d 9s 4c", 0, "High Card, Ace"},     // four hearts in the hand, one on the board
        {"Ac 2d Kh Ks", "3c 4d 5h 9s Jc", 4, "Straight, Five High"},
        {"Kc Kd 2h 3s", "Kh 7c 7d", 6, "Full House, Kings full of Sevens"},
        {"Ac Ad Ah As", "2c 7d 8h", 1, "One Pair, Aces"},
        {"Ac Kd 2h 3s", "Ah Ks 7d 7c", 2, "Two Pair, Aces and Kings"},
    };
    for (const TypeCase& c : cases) {
        wxString text;
        EXPECT_EQ(Hand::handTypeOmaha(cardList(c.hole), cardList(c.board), &text), c.code) << c.hole << " / " << c.board;
        EXPECT_EQ(text, c.text) << c.hole << " / " << c.board;
    }
    EXPECT_EQ(Hand::handTypeOmaha(cardList("Ac Kd 2h"), cardList("Ah Ks 7d"), nullptr), -1);
    EXPECT_EQ(Hand::handTypeOmaha(cardList("Ac Kd 2h 3s"), cardList("Ah Ks"), nullptr), -1);
}

// Every made-hand text has its row in the shipped lookup_hand_ranks table.
TEST(Hand, TextsMatchTheHandRankRows)
{
    const std::string script = vltest::readFile(vltest::dataDir() + "/Schemas/schema.postgres.sql");
    ASSERT_FALSE(script.empty());
    std::set<std::string> rows;
    const std::regex row(R"(\(\d+, \d+, '([^']*)', '([^']*)'\))");
    const size_t tableStart = script.find("INSERT INTO lookup_hand_ranks");
    ASSERT_NE(tableStart, std::string::npos);
    for (std::sregex_iterator it(script.begin() + long(tableStart), script.end(), row), end; it != end; ++it) {
        const std::string group = (*it)[1], details = (*it)[2];
        rows.insert(details == "Royal Flush" ? details : group + ", " + details);
    }

    const char* ranks = "23456789TJQKA";
    const char* suits = "cdhs";
    std::vector<std::string> deck;
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 13; ++r)
            deck.push_back(std::string(1, ranks[r]) + suits[s]);
    std::mt19937 rng(99);
    std::set<int> codes;
    auto check = [&](const Array<wxString>& hole, const Array<wxString>& board) {
        wxString text;
        const int code = Hand::handTypeHoldem(hole, board, &text);
        codes.insert(code);
        EXPECT_TRUE(rows.count(text.ToStdString())) << "no row for \"" << text << "\"";
    };
    for (int round = 0; round < 20000; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        Array<wxString> hole, board;
        hole.append(deck[0]);
        hole.append(deck[1]);
        for (int i = 2; i < 7; ++i)
            board.append(deck[size_t(i)]);
        check(hole, board);
    }
    // The rare hands of every rank.
    for (int r = 0; r < 13; ++r) {
        const std::string rank(1, ranks[r]), next(1, ranks[(r + 1) % 13]);
        check(cardList(rank + "c " + rank + "d"), cardList(rank + "h " + rank + "s " + next + "c"));
        check(cardList(rank + "c " + rank + "d"), cardList(rank + "h " + next + "s " + next + "c"));
        if (r >= 3) {
            std::string straightFlush;
            for (int k = r - 4; k <= r; ++k)
                straightFlush += std::string(1, ranks[k < 0 ? 12 : k]) + "s ";
            check(Array<wxString>(), cardList(straightFlush));
        }
    }
    EXPECT_EQ(codes.size(), 9u);
}

struct AnalysisCase
{
    const char* name;
    const char* hole;
    const char* board;
    int madeHand;
    int madeDetail;
    int kicker;
    int holeCardsUsed;
};

TEST(Hand, HoldemFlopAnalysis)
{
    const AnalysisCase cases[] = {
        {"top pair, top kicker", "Ah Kd", "Kc 7s 2d", 1, 3, 1, 2},
        {"top pair, queen kicker behind the missing ace", "Kh Qd", "Kc 7s 2d", 1, 3, 2, 2},
        {"second pair", "Ah 7d", "Kc 7s 2d", 1, 2, 1, 2},
        {"bottom pair", "Ah 2h", "Kc 7s 2d", 1, 1, 1, 2},
        {"overpair", "Qh Qd", "Jc 7s 2d", 1, 6, 0, 2},
        {"pocket pair between top and second", "Qh Qd", "Kc Js 2d", 1, 5, 0, 2},
        {"pocket pair above the lowest", "9h 9d", "Kc Js 7d", 1, 4, 0, 2},
        {"pocket pair below the board", "5h 5d", "Kc Js 7d", 1, 0, 0, 2},
        {"paired board, the higher hole card kicks", "Ah 3d", "Kc Ks 7d", 1, 0, 1, 2},
        {"paired board, second pair with a queen", "Kh Qd", "Ac As Kd", 2, 2, 1, 2},
        {"two pair on an unpaired board, top two", "Kh 7d", "Kc 7s 2d", 2, 9, 0, 2},
        {"two pair, top and bottom", "Kh 2h", "Kc 7s 2d", 2, 8, 0, 2},
        {"two pair, bottom two", "7h 2h", "Kc 7s 2d", 2, 7, 0, 2},
        {"top set", "Kh Kd", "Kc 7s 2d", 3, 6, 0, 2},
        {"middle set", "7h 7d", "Kc 7s 2d", 3, 5, 0, 2},
        {"bottom set", "2h 2c", "Kc 7s 2d", 3, 4, 0, 2},
        {"trips of the board's lower rank", "Ah 7d", "Kc 7s 7c", 3, 1, 1, 2},
        {"high card, two overcards", "Ah Kd", "Qc 7s 2d", 0, 2, 0, 2},
        {"nut straight with both cards", "9h 8d", "7c 6s 5d", 4, 5, 0, 2},
        {"low end of the straight", "4h 3d", "7c 6s 5d", 4, 4, 0, 2},
        {"nut flush with both cards", "Ah 5h", "Kh 9h 2h", 5, 6, 0, 2},
        {"full house from a pocket pair", "Kh Kd", "Kc 7s 7d", 6, 9, 0, 2},
        {"quads with a pocket pair", "7h 7c", "Kc 7s 7d", 7, 3, 0, 2},
    };
    HandEvaluatorBitMask evaluator;
    for (const AnalysisCase& c : cases) {
        Hand::analysis a;
        a.streetReached = 3;
        Hand::analyzeHoldem(cardList(c.hole), cardList(c.board), a);
        EXPECT_EQ(a.madeHand[0], c.madeHand) << c.name;
        EXPECT_EQ(a.madeDetail[0], c.madeDetail) << c.name;
        EXPECT_EQ(a.kicker[0], c.kicker) << c.name;
        EXPECT_EQ(a.holeCardsUsed[0], c.holeCardsUsed) << c.name;

        // The stored value is the evaluator's value of hole and flop.
        Array<wxString> cards = cardList(c.hole) + cardList(c.board);
        int numbers[5];
        for (int i = 0; i < 5; ++i)
            numbers[i] = wxGetCardIndex(cards.access(i));
        EXPECT_EQ(unsigned(a.handValue[0]), evaluator.getHoldemHandValue(numbers, 5)) << c.name;
    }
}

TEST(Hand, HoldemStreetsFollowTheBoardAndTheStreetReached)
{
    Hand::analysis a;
    a.streetReached = 3;
    Hand::analyzeHoldem(cardList("Ah Kd"), cardList("Kc 7s 2d Ks 7c"), a);
    EXPECT_EQ(a.madeHand[0], 1);
    EXPECT_EQ(a.madeHand[1], 3);   // the turn gives trips
    EXPECT_EQ(a.madeHand[2], 6);   // the river a full house
    EXPECT_EQ(a.madeDetail[2], 6);   // kings full of sevens without a pocket pair
    EXPECT_EQ(a.holeCardsUsed[2], 1);

    // A flush made with one hole card on the turn: the ace, king and queen
    // are missing above the three, so it is a low flush.
    Hand::analysis flush;
    flush.streetReached = 2;
    Hand::analyzeHoldem(cardList("3h Ac"), cardList("Kh 9h 2h 7h"), flush);
    EXPECT_EQ(flush.madeHand[0], 0);
    EXPECT_EQ(flush.madeHand[1], 5);
    EXPECT_EQ(flush.madeDetail[1], 1);
    EXPECT_EQ(flush.holeCardsUsed[1], 1);

    Hand::analysis flopOnly;
    flopOnly.streetReached = 1;
    Hand::analyzeHoldem(cardList("Ah Kd"), cardList("Kc 7s 2d Ks 7c"), flopOnly);
    EXPECT_EQ(flopOnly.madeHand[0], 1);
    EXPECT_EQ(flopOnly.madeHand[1], -1);
    EXPECT_EQ(flopOnly.madeHand[2], -1);

    // Unreadable board cards do not count; the analysis goes on with the rest.
    Hand::analysis unreadable;
    unreadable.streetReached = 1;
    Hand::analyzeHoldem(cardList("Ah Kd"), cardList("Xx Yy Zz"), unreadable);
    EXPECT_EQ(unreadable.madeHand[0], 0);
    EXPECT_EQ(unreadable.handValue[0], 0);
}

struct DrawCase
{
    const char* name;
    const char* hole;
    const char* board;
    int street;
    bool gutshot, doubleGutshot, openEnded, flushDraw, backdoorFlush, backdoorStraight;
    int outRanks;          // bit 0 deuce .. bit 12 ace
    int score;
    int flushQuality;
};

TEST(Hand, HoldemDraws)
{
    const int Q = 1 << 10, seven = 1 << 5, deuce = 1 << 0;
    const DrawCase cases[] = {
        // The seven makes seven-to-jack with both hole cards (4 x 4); the
        // queen's best straight needs an ace and a king (4).
        {"open-ended", "9h 8d", "Jc Ts 2d", 0, false, false, true, false, false, true, Q | seven, 20, 0},
        {"wheel gutshot through the repeated ace", "Ah 5d", "Kc 4s 3d", 0, true, false, false, false, false, true,
         deuce, 4, 0},
        {"nut flush draw, suited", "Ah 5h", "Kh 9h 2c", 0, false, false, false, true, false, true, 0, 0, 20},
        {"king-high flush draw with the ace on the board", "Kh 5d", "Ah 9h 2h", 0, false, false, false, true, false,
         true, 0, 0, 10},
        {"backdoor flush", "Ah 6h", "Kh 9c 2d", 0, false, false, false, false, true, false, 0, 0, 0},
        {"still open-ended on the turn", "9h 8d", "Jc Ts 2d 3c", 1, false, false, true, false, false, false, Q | seven, 20, 0},
        {"made straight on the turn has no outs", "9h 8d", "Jc Ts 2d 7c", 1, false, false, false, false, false,
         false, 0, 0, 0},
    };
    for (const DrawCase& c : cases) {
        Hand::analysis a;
        a.streetReached = 3;
        Hand::analyzeHoldem(cardList(c.hole), cardList(c.board), a);
        const int s = c.street;
        EXPECT_EQ(a.gutshot[s], c.gutshot) << c.name;
        EXPECT_EQ(a.doubleGutshot[s], c.doubleGutshot) << c.name;
        EXPECT_EQ(a.openEnded[s], c.openEnded) << c.name;
        EXPECT_EQ(a.flushDraw[s], c.flushDraw) << c.name;
        EXPECT_EQ(a.straightOutRanks[s], c.outRanks) << c.name;
        EXPECT_EQ(a.straightOutScore[s], c.score) << c.name;
        EXPECT_EQ(a.flushDrawQuality[s], c.flushQuality) << c.name;
        if (s == 0) {
            EXPECT_EQ(a.backdoorFlush, c.backdoorFlush) << c.name;
            EXPECT_EQ(a.backdoorStraight, c.backdoorStraight) << c.name;
        }
    }

    // The open-ended draw's weights, and a rank whose cards are all seen.
    Hand::analysis a;
    a.streetReached = 1;
    Hand::analyzeHoldem(cardList("9h 8d"), cardList("Jc Ts 2d"), a);
    EXPECT_EQ(a.straightOutWeights[0][10], 4);
    EXPECT_EQ(a.straightOutWeights[0][5], 16);
}

// Cards are told apart by their texts: a text given twice is one card, a
// card without a readable suit is left out of the counts but can still fill
// a rank of the best five, and a readable text of more than two characters
// counts without an evaluator value.
TEST(Hand, CardTextsThatAreNotPlainCards)
{
    struct Case
    {
        const char* name;
        const char* hole;
        const char* board;
        int code;
        const char* text;
        int madeDetail, kicker, holeCardsUsed;
        bool valued;
    };
    const Case cases[] = {
        {"hole ace again on the board", "Ah Kd", "Ah 7s 2d", 1, "One Pair, Aces", 3, 1, 2, true},
        {"the same hole card twice", "Ah Ah", "Kc 7s 2d", 1, "One Pair, Aces", 6, 0, 2, true},
        {"a longer text that still reads", "Ahx Kd", "Kc 7s 2d", 1, "One Pair, Kings", 3, 1, 2, false},
        {"a longer text twice", "Ahx Ahx", "Kc 7s 2d", 1, "One Pair, Aces", 6, 0, 2, false},
        {"a king without a suit fills the king", "Kx Qd", "Kc 7s 2d", 0, "High Card, King", 0, 0, 2, false},
        {"a board card twice", "Ah Kh", "Qh Jh Th Qh", 8, "Royal Flush", 5, 0, 2, true},
        // The ace counts once in the best five, which so keeps the three.
        {"hole ace again on the turn", "Ah 3d", "Ah Kc Qs Js", 1, "One Pair, Aces", 3, 8, 2, true},
        {"a longer text again on the turn", "Ahx 3d", "Ahx Kc Qs Js", 1, "One Pair, Aces", 3, 8, 2, false},
    };
    for (const Case& c : cases) {
        wxString text;
        EXPECT_EQ(Hand::handTypeHoldem(cardList(c.hole), cardList(c.board), &text), c.code) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        Hand::analysis a;
        a.streetReached = 3;
        const Array<wxString> board = cardList(c.board);
        Hand::analyzeHoldem(cardList(c.hole), board, a);
        const int s = board.getSize() - 3;   // the street of the whole board
        EXPECT_EQ(a.madeHand[s], c.code) << c.name;
        EXPECT_EQ(a.madeDetail[s], c.madeDetail) << c.name;
        EXPECT_EQ(a.kicker[s], c.kicker) << c.name;
        EXPECT_EQ(a.holeCardsUsed[s], c.holeCardsUsed) << c.name;
        EXPECT_EQ(a.handValue[s] != 0, c.valued) << c.name;
    }

    // In Omaha too: the pairs without the longer text keep their values.
    Hand::analysis omaha;
    omaha.streetReached = 2;
    Hand::analyzeOmaha(cardList("Ah Kd Qc Jsx"), cardList("Ts 9c 2d 3h"), omaha, nullptr);
    EXPECT_EQ(omaha.madeHand[1], 0);
    EXPECT_NE(omaha.handValue[1], 0);
    EXPECT_TRUE(omaha.openEnded[0]);
    EXPECT_EQ(omaha.straightOutRanks[0], (1 << 11) | (1 << 10) | (1 << 9) | (1 << 6));
    EXPECT_EQ(omaha.straightOutScore[0], 52);
}

// The flop's straight draws: the distinct ranks read from the highest, with
// an ace read again below the deuce.
TEST(Hand, StraightDrawPatterns)
{
    struct Case
    {
        const char* name;
        const char* hole;
        const char* board;
        bool gutshot, doubleGutshot, openEnded, backdoorStraight;
        int outRanks;
        int score;
    };
    const Case cases[] = {
        {"double gutshot around the wheel", "7d 4c", "5s 3h Ac", true, true, false, true, (1 << 4) | 1, 20},
        {"backdoor wheel only", "5d 4c", "Ah Ks 9d", false, false, false, true, 0, 0},
        {"gutshot with a card between the ends", "Kd Jc", "Qs 9h 2c", true, false, false, true, 1 << 8, 16},
        {"gutshot and open-ended at once", "Ad Qc", "Js Th 9c", true, false, true, true, (1 << 11) | (1 << 6), 20},
        {"open-ended below", "6d 5c", "4s 3h 9c", false, false, true, true, (1 << 5) | 1, 32},
        {"gutshot to the top", "Kd 9c", "Qs Th 2c", true, false, false, true, 1 << 9, 4},
        {"gutshot in the middle", "Jd 8c", "Ts 7h 2c", true, false, false, true, 1 << 7, 16},
    };
    for (const Case& c : cases) {
        Hand::analysis a;
        a.streetReached = 1;
        Hand::analyzeHoldem(cardList(c.hole), cardList(c.board), a);
        EXPECT_EQ(a.gutshot[0], c.gutshot) << c.name;
        EXPECT_EQ(a.doubleGutshot[0], c.doubleGutshot) << c.name;
        EXPECT_EQ(a.openEnded[0], c.openEnded) << c.name;
        EXPECT_EQ(a.backdoorStraight, c.backdoorStraight) << c.name;
        EXPECT_EQ(a.straightOutRanks[0], c.outRanks) << c.name;
        EXPECT_EQ(a.straightOutScore[0], c.score) << c.name;
    }
}

TEST(Hand, OmahaAnalysis)
{
    // Nine-eight with J-T-3: the same open-ended draw as in Hold'em.
    Hand::analysis a;
    a.streetReached = 1;
    Hand::analyzeOmaha(cardList("9c 8d 2h 2s"), cardList("Jh Tc 3d"), a, nullptr);
    EXPECT_TRUE(a.openEnded[0]);
    EXPECT_EQ(a.straightOutScore[0], 20);
    EXPECT_EQ(a.holeCardsUsed[0], 2);
    EXPECT_EQ(a.madeHand[0], 1);   // the deuces with J-T-3 are the best combination

    // Several pairs draw: each out rank counts once for the player. The two
    // nine-eight pairs are open-ended (queen 4, seven 4 x 3 unseen = 12), the
    // two nine-seven pairs need an eight (3 unseen; its straight is not high
    // enough to weigh four times), the eight-seven pair a nine (2 unseen).
    Hand::analysis shared;
    shared.streetReached = 1;
    Hand::analyzeOmaha(cardList("9c 8d 9h 7s"), cardList("Jh Tc 2d"), shared, nullptr);
    EXPECT_TRUE(shared.openEnded[0]);
    EXPECT_TRUE(shared.gutshot[0]);
    EXPECT_EQ(shared.straightOutRanks[0], (1 << 10) | (1 << 7) | (1 << 6) | (1 << 5));
    EXPECT_EQ(shared.straightOutScore[0], 16 + 3 + 2);

    // A pocket pair has no straight-draw outs: 8-8 on J-T-9 is open-ended
    // but scores nothing.
    Hand::analysis pocket;
    pocket.streetReached = 1;
    Hand::analyzeOmaha(cardList("8c 8d 2h 2s"), cardList("Jh Tc 9d"), pocket, nullptr);
    EXPECT_TRUE(pocket.openEnded[0]);
    EXPECT_EQ(pocket.straightOutScore[0], 0);

    // Flush draw only with two hole cards of the suit.
    Hand::analysis oneHeart;
    oneHeart.streetReached = 1;
    Hand::analyzeOmaha(cardList("Ah Kc Qd Js"), cardList("2h 7h 8h"), oneHeart, nullptr);
    EXPECT_FALSE(oneHeart.flushDraw[0]);
    Hand::analysis twoHearts;
    twoHearts.streetReached = 1;
    Hand::analyzeOmaha(cardList("Ah Kh Qd Js"), cardList("2h 7h 8c"), twoHearts, nullptr);
    EXPECT_TRUE(twoHearts.flushDraw[0]);
    EXPECT_EQ(twoHearts.flushDrawQuality[0], 20);
    EXPECT_FALSE(twoHearts.backdoorFlush);   // never carried over for Omaha

    // The board covers only the flop: later streets repeat it.
    Hand::analysis beyond;
    beyond.streetReached = 3;
    Hand::analyzeOmaha(cardList("Kc Kd 2h 3s"), cardList("Kh 7c 7d"), beyond, nullptr);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(beyond.madeHand[s], 6) << s;
        EXPECT_EQ(beyond.holeCardsUsed[s], 2) << s;
    }

    // Wrong card counts leave the record untouched.
    Hand::analysis untouched;
    untouched.streetReached = 3;
    Hand::analyzeOmaha(cardList("Kc Kd 2h"), cardList("Kh 7c 7d"), untouched, nullptr);
    EXPECT_EQ(untouched.madeHand[0], -1);
}

TEST(Hand, OmahaLow)
{
    struct Case
    {
        const char* hole;
        const char* board;
        int low;
    };
    const Case cases[] = {
        {"Ac 2d Kh Ks", "3c 4d 5h 9s Jc", 54321},
        {"Ac 8d Kh Ks", "2c 4d 5h 9s Jc", 85421},
        {"8c 7d Kh Ks", "6c 5d 4h 9s Jc", 87654},
        {"Ac 2d Kh Ks", "3c 9d Th 9s Jc", -7},   // only two low board cards
        {"Ac Kd Qh Js", "2c 3d 4h 5s 6c", -7},   // one low card in the hand
        {"Ac 2d Kh Ks", "Ad 2c 5h 9s Jc", -7},   // a pair spoils the only low
    };
    for (const Case& c : cases) {
        Hand::analysis a;
        a.streetReached = 3;
        int low = -7;
        Hand::analyzeOmaha(cardList(c.hole), cardList(c.board), a, &low);
        EXPECT_EQ(low, c.low) << c.hole << " / " << c.board;
    }
}

} // namespace

// The card sheet of the HUD is cut by these indices: column by rank, row by suit.
TEST(Hand, RankAndSuitOfCardTexts)
{
    struct Case
    {
        const char* card;
        int rank;
        int suit;
    };
    const Case cases[] = {
        {"Ah", 12, 2}, {"2c", 0, 0}, {"Ts", 8, 3}, {"9d", 7, 1}, {"Jc", 9, 0}, {"Qd", 10, 1}, {"Kh", 11, 2},
        {"10h", -1, -1}, // the digit one, then the digit zero
        {"ah", -1, 2},   {"AH", 12, -1}, {"A", 12, -1}, {"", -1, -1}, {"Ahx", 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(c.rank, Hand::getRank(c.card));
        EXPECT_EQ(c.suit, Hand::getSuit(c.card));
    }
}
