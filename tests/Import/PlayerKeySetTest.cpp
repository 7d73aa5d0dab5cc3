#include "Import/PlayerKeySet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

namespace {

TEST(PlayerKeySet, TellsWhetherAKeyWasThereByItsWholeText)
{
    // Keys that share characters with earlier ones (prefixes, extensions,
    // the empty key, other case, other scripts) are keys of their own; each
    // is found at the position it was first added in.
    struct Case
    {
        const wchar_t* key;
        bool added;
    } const cases[] = {
        {L"abc", true},  {L"ab", true},      {L"abc", false},  {L"abcd", true},    {L"", true},
        {L"", false},    {L"ABC", true},     {L"ab", false},   {L"b", true},       {L"bc", true},
        {L"ab c", true}, {L"\u00e9t\u00e9", true}, {L"\u00e9t\u00e9", false}, {L"\u00e9t", true}, {L"abcd", false},
    };
    PlayerKeySet set;
    EXPECT_EQ(set.find(L"abc"), -1);
    std::unordered_map<std::wstring, int> positions;
    for (const Case& c : cases) {
        EXPECT_EQ(set.insert(c.key), c.added) << std::wstring(c.key).size() << " characters";
        if (c.added)
            positions.emplace(c.key, (int)positions.size());
    }
    EXPECT_EQ(set.size(), positions.size());
    for (const Case& c : cases)
        EXPECT_EQ(set.find(c.key), positions.at(c.key)) << std::wstring(c.key).size() << " characters";
    for (const wchar_t* absent : {L"a", L"abcde", L"Abc", L"\u00e9", L" ab"})
        EXPECT_EQ(set.find(absent), -1) << std::wstring(absent).size() << " characters";
}

TEST(PlayerKeySet, AnswersAsAStandardSetThroughGrowthReserveAndClear)
{
    // Many keys from few characters: long runs of repeats, shared prefixes
    // and a table that grows many times; reserve and clear in between.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 6), letter(0, 3);
    PlayerKeySet set;
    // Each key with the position it was added at.
    std::unordered_map<std::wstring, int> expected;
    for (int round = 0; round < 3; ++round) {
        if (round == 1)
            set.reserve(set.size() + 20000);
        for (int i = 0; i < 12000; ++i) {
            std::wstring key;
            for (int n = length(random); n > 0; --n)
                key += wchar_t(L'a' + letter(random));
            const bool fresh = expected.emplace(key, (int)expected.size()).second;
            ASSERT_EQ(set.insert(key), fresh) << "round " << round << ", insert " << i;
            ASSERT_EQ(set.find(key), expected.at(key)) << "round " << round << ", insert " << i;
        }
        EXPECT_EQ(set.size(), expected.size());
        // Longer than any key made, or of a letter never used.
        EXPECT_EQ(set.find(L"aaaaaaa"), -1);
        EXPECT_EQ(set.find(L"e"), -1);
        if (round == 1) {
            set.clear();
            expected.clear();
            EXPECT_EQ(set.find(L"abc"), -1);
            EXPECT_TRUE(set.insert(L"abc"));
            expected.emplace(L"abc", 0);
        }
    }
}

} // namespace
