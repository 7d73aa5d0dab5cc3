// How the replayer lays out an amount as a stack of chips with its text:
// the chips of fixed denominations, largest first, in columns of four, and
// the text centred under them, aligned at an anchor point by flag bits.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>

namespace ReplayerChips {

// Alignment bits: the block hangs below the anchor (1) or stands above it
// (2); the chips start (4) or end (8) at the anchor's x; 16 centres the
// block on an axis that has no other bit.
enum Align
{
    AlignTop = 1,
    AlignBottom = 2,
    AlignLeft = 4,
    AlignRight = 8,
    AlignCentre = 16,
};

// The denominations in cents, index 0 (5,000,000) to 14 (0.01).
const int kDenominations = 15;
long long denominationCents(int index);
// Where the chip of a denomination lies in the chip strip (17 x 14 each).
wxRect chipPicture(int index);

struct Chip
{
    int denomination = 0;
    wxPoint at;
};

struct Layout
{
    bool drawn = false;   // nothing at all is drawn for 0.009 or less
    Array<Chip> chips;    // in drawing order
    int stackHeight = 0;
    int width = 0;
    wxPoint textAt;
};

// The layout of amount at (x, y); textSize and descent are those of the
// amount's text in the chip font. Amounts of 21,474,836.48 and more show the
// text alone: a chip count that large means nothing on a table.
Layout layout(double amount, int x, int y, int flags, const wxSize& textSize, int descent);

} // namespace ReplayerChips
