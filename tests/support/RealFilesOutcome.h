// What a site's real files gave through the feeder, parser and hand model:
// files, hand headers, complete hands and the refusals by reason, compared
// whole so that a parser refusing more (or other) hands fails.
#pragma once

#include <map>
#include <ostream>
#include <string>

namespace vltest {

struct RealFilesOutcome
{
    int files = 0, headers = 0, hands = 0;
    std::map<std::string, int> refused; // reason -> hands
    bool operator==(const RealFilesOutcome& o) const
    {
        return files == o.files && headers == o.headers && hands == o.hands && refused == o.refused;
    }
};

inline std::ostream& operator<<(std::ostream& out, const RealFilesOutcome& o)
{
    out << o.files << " files, " << o.headers << " headers, " << o.hands << " hands";
    for (const auto& [reason, n] : o.refused)
        out << "\n  " << n << " x " << reason;
    return out;
}

} // namespace vltest
