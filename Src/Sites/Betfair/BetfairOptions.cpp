#include "Sites/Betfair/BetfairOptions.h"

#include "Foundation/Options.h"

namespace {

const SiteOptionsGroup kSite(BetfairOptions::kGroup);

} // namespace

void BetfairOptions::getExecutables(Array<wxString>&, Array<wxString>&) {}

bool BetfairOptions::isSavingHands()
{
    return handHistoryDirectories().getSize() > 0;
}

int BetfairOptions::preferredSeat(int seats)
{
    // A stored value that is not a whole number reads as no preference.
    return Options::getInteger(kSite.group(), wxString::Format("Preferred.%d", seats), 0);
}

bool BetfairOptions::autoCenterEnabled()
{
    return kSite.flag("AutoCenter", false);
}

void BetfairOptions::autoCenterEnabled(bool enabled)
{
    kSite.setFlagOrEmpty("AutoCenter", enabled);
}
