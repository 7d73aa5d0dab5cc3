/*
 * Reads and writes the iPoker settings and supplies the built-in seat layouts. centerPoints
 * prefers the stored list of a size, checks it against the text from defaultCenterPoints and falls
 * back to that text, so its callers get a usable layout even when the stored one is damaged.
 */
#include "Sites/iPoker/iPokerOptions.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteInterface.h"
#include "Sites/SitePoints.h"

namespace {

const SiteOptionsGroup kSite(iPokerOptions::kGroup);

} // namespace

bool iPokerOptions::autoCenterEnabled()
{
    return kSite.flag("AutoCenter", false);
}

void iPokerOptions::autoCenterEnabled(bool enabled)
{
    kSite.setFlagOrEmpty("AutoCenter", enabled);
}

wxString iPokerOptions::defaultCenterPoints(int tableSize)
{
    // Each list has ten entries, one per seat number, and "0,0" marks a seat the size does not
    // use. A size that is not listed, such as 10, gets the last text.
    return builtInSeatPoints(
        tableSize,
        {
            {2, "0,0|0,0|642,423|0,0|0,0|0,0|0,0|143,423|0,0|0,0"},
            {4, "0,0|592,77|0,0|595,484|0,0|279,399|0,0|276,66|0,0|0,0"},
            {6, "498,64|0,0|705,296|0,0|499,407|285,407|0,0|72,296|0,0|284,64"},
            {8, "584,64|733,161|0,0|643,424|488,449|296,449|142,423|0,0|53,158|201,62"},
            {9, "584,65|736,161|726,292|643,422|490,450|293,450|0,0|143,423|54,159|201,64"},
        },
        "584,65|736,161|726,292|643,422|490,450|293,450|143,423|65,292|54,159|201,64");
}

Array<wxPoint> iPokerOptions::centerPoints(int tableSize, bool)
{
    const wxString key = wxString::Format("CenterPoints.%d", tableSize);
    const wxString defaults = defaultCenterPoints(tableSize);
    Array<wxString> pieces = wxTokenize(Options::getString(kSite.group(), key, ""), "|", false);
    // An absent list has no pieces and goes to the default without a log message.
    if (pieces.getSize() > 0 && !SiteInterface::validPoints(pieces, defaults)) {
        logMessage("iPoker", "Invalid seat coordinates. Resetting to default");
        Options::setString(kSite.group(), key, "");
        pieces = Array<wxString>();
    }
    if (pieces.getSize() == 0)
        pieces = wxTokenize(defaults, "|", false);
    // Unlike seatPointsFromText, an empty coordinate is passed over here:
    // "1,,2" reads as (1, 2).
    return seatPointsOfEntries(pieces, false);
}
