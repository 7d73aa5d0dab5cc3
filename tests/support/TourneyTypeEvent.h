// The tournament-type event a summary reader sends for a limit kind: the id
// is the one the lookup cache gives, which is 0 in a fresh process and a
// database's own id once a test of the program has loaded one.
#pragma once

#include "Database/LookupManager.h"

#include <string>

namespace vltest {

inline std::string tourneyTypeEvent(const char* kind, const char* game = "Holdem")
{
    return "TnyType(" + std::to_string(LookupManager::inst()->getTourneyType(kind)) + "|" + game + ")";
}

} // namespace vltest
