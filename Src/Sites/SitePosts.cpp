#include "Sites/SitePosts.h"

namespace siteposts {

bool postByKind(HandHistory& parser, const wxString& player, double value, const wxString& kind, int& postCount)
{
    if (++postCount > 2) {
        parser.onBlindPostDead(player, value);
        return false;
    }
    if (kind == "small blind" || kind == "big blind") {
        if (kind == "small blind")
            parser.onBlindPostSmall(player, value);
        else
            parser.onBlindPostBig(player, value);
        return true;
    }
    if (kind == "ante") {
        --postCount;
        parser.onAntePost(player, value);
    } else {
        parser.onBlindPostDead(player, value);
    }
    return false;
}

} // namespace siteposts
