#include "Import/PlayerKeySet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_set>

namespace {

TEST(PlayerKeySet, TellsWhetherAKeyWasThereByItsWholeText)
{
    // Keys that share characters with earlier ones (prefixes, extensions,
    // the empty key, other case, other scripts) are keys of their own.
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
    size_t added = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(set.insert(c.key), c.added) << std::wstring(c.key).size() << " characters";
        added += c.added;
    }
    EXPECT_EQ(set.size(), added);
}

TEST(PlayerKeySet, AnswersAsAStandardSetThroughGrowthReserveAndClear)
{
    // Many keys from few characters: long runs of repeats, shared prefixes
    // and a table that grows many times; reserve and clear in between.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 6), letter(0, 3);
    PlayerKeySet set;
    std::unordered_set<std::wstring> expected;
    for (int round = 0; round < 3; ++round) {
        if (round == 1)
            set.reserve(set.size() + 20000);
        for (int i = 0; i < 12000; ++i) {
            std::wstring key;
            for (int n = length(random); n > 0; --n)
                key += wchar_t(L'a' + letter(random));
            const bool fresh = expected.insert(key).second;
            ASSERT_EQ(set.insert(key), fresh) << "round " << round << ", insert " << i;
        }
        EXPECT_EQ(set.size(), expected.size());
        if (round == 1) {
            set.clear();
            expected.clear();
            EXPECT_TRUE(set.insert(L"abc"));
            expected.insert(L"abc");
        }
    }
}

} // namespace
