// The Yatahay (Winning Poker) network client's settings, group
// "Site.YatahayNetwork": the same keys and forms as EnetOptions, whose
// built-in centre points it shares.
#pragma once

#include "Sites/Enet/EnetOptions.h"

inline constexpr char kYatahayNetworkGroup[] = "Site.YatahayNetwork";

class TruePokerOptions : public EnetNetworkSettings<kYatahayNetworkGroup>
{
};
