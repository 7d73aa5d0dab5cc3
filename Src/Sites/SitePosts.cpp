/*
 * Reports a hand's posts to the parser by kind and position; the caller keeps postCount for the
 * hand, starting at 0.
 */
#include "Sites/SitePosts.h"

#include "Foundation/TextUtil.h"

namespace siteposts {

bool postByKind(HandHistory& parser, const wxString& player, double value, const wxString& kind, int& postCount)
{
    if (++postCount > 2) {
        parser.onBlindPostDead(player, value);
        return false;
    }
    if (vlxEquals(kind, "small blind") || vlxEquals(kind, "big blind")) {
        if (vlxEquals(kind, "small blind"))
            parser.onBlindPostSmall(player, value);
        else
            parser.onBlindPostBig(player, value);
        return true;
    }
    if (vlxEquals(kind, "ante")) {
        // Takes back the increment above: ante, ante, small blind, big blind leave the count at 0,
        // 0, 1, 2.
        --postCount;
        parser.onAntePost(player, value);
    } else {
        parser.onBlindPostDead(player, value);
    }
    return false;
}

} // namespace siteposts
