/*
 * Turns an amount of money into positions for chip pictures and for the text below them. The
 * amount becomes whole cents, is split greedily into denominations, and the chips are then placed
 * column by column from a corner chosen by the flags. Nothing is drawn or kept here, so equal
 * inputs give equal layouts.
 */
#include "Replay/ReplayerChips.h"

#include <algorithm>

namespace ReplayerChips {

namespace {

// Must stay in descending order for the greedy split, and end in 1 so that no cents are left over.
const long long kCents[kDenominations] = {500000000, 100000000, 50000000, 10000000, 2500000,
                                          500000,    100000,    50000,    10000,    2500,
                                          500,       100,       25,       5,        1};
const int kChipWidth = 17;
const int kChipHeight = 14;
const int kChipRise = 4;
// The largest amount whose cents fit a 32-bit count.
const double kMostChips = 21474836.47;

} // namespace

long long denominationCents(int index)
{
    return index >= 0 && index < kDenominations ? kCents[index] : 0;
}

wxRect chipPicture(int index)
{
    // The strip runs right to left: index 0 lies at x 238, index 14 at x 0.
    return wxRect(238 - kChipWidth * index, 0, kChipWidth, kChipHeight);
}

Layout layout(double amount, int x, int y, int flags, const wxSize& textSize, int descent)
{
    Layout out;
    if (amount <= 0.009)
        return out;
    out.drawn = true;

    int counts[kDenominations] = {};
    int total = 0;
    if (amount < kMostChips + 0.005) {
        // Adding 0.5 rounds to the nearest cent; plain truncation would turn 0.29, held as
        // slightly less, into 28.
        long long cents = (long long)(amount * 100 + 0.5);
        // 6.30 is 630 cents: one chip each of 500, 100, 25 and 5, so four in total.
        for (int k = 0; k < kDenominations; ++k) {
            counts[k] = int(cents / kCents[k]);
            cents -= counts[k] * kCents[k];
            if (counts[k] > 0) {
                out.stackHeight = std::max(out.stackHeight, counts[k] < 4 ? 4 * counts[k] + 10 : 26);
                total += counts[k];
            }
        }
    }
    // Rounds up, so a fifth chip opens a second column and the width becomes 34.
    const int columns = (total + 3) / 4;
    out.width = kChipWidth * columns;
    const int textH = textSize.GetHeight();
    const int blockH = textH + descent + out.stackHeight;

    int left = x;
    if (flags & AlignLeft)
        left = x;
    else if (flags & AlignRight)
        left = x - out.width;
    else if (flags & AlignCentre)
        left = x - out.width / 2;

    // The top edge of a column's lowest chip, hence the chip height taken off.
    int base = y;
    if (flags & AlignTop)
        base = y + out.stackHeight - kChipHeight;
    else if (flags & AlignBottom)
        base = y - blockH + out.stackHeight - kChipHeight;
    else if (flags & AlignCentre)
        base = y - blockH / 2 + out.stackHeight - kChipHeight;

    // Starts one step before the first column, since the first chip wraps the counter to 0 and
    // moves right.
    int counter = -1, columnX = left - kChipWidth, chipY = base;
    for (int k = 0; k < kDenominations; ++k)
        for (int c = 0; c < counts[k]; ++c) {
            counter = (counter + 1) % 4;
            if (counter == 0) {
                columnX += kChipWidth;
                chipY = base;
            }
            Chip chip;
            chip.denomination = k;
            chip.at = wxPoint(columnX, chipY);
            out.chips.append(chip);
            chipY -= kChipRise;
        }

    out.textAt.x = left + out.width / 2 - textSize.GetWidth() / 2;
    if (flags & AlignTop)
        out.textAt.y = y + descent + out.stackHeight;
    else if (flags & AlignBottom)
        out.textAt.y = y - textH;
    else if (flags & AlignCentre)
        out.textAt.y = y + descent + out.stackHeight - blockH / 2;
    else
        out.textAt.y = y;
    return out;
}

} // namespace ReplayerChips
