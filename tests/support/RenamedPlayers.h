// Hand texts with their players renamed, for the tests of names that begin
// with another seated name ("Player1" and "Player10", "PLAYER" and
// "PLAYER2"): what a reader makes of the renamed text must be what it makes
// of the original, names aside.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vltest {

using Renames = std::vector<std::pair<std::string, std::string>>;

// The text with every old name replaced by its new one in one pass, so that
// a new name is never renamed again.
inline std::string renamed(const std::string& text, const Renames& names)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const std::pair<std::string, std::string>* match = nullptr;
        for (const auto& n : names)
            if (text.compare(at, n.first.size(), n.first) == 0 && (!match || n.first.size() > match->first.size()))
                match = &n;
        if (match) {
            out += match->second;
            at += match->first.size();
        } else
            out += text[at++];
    }
    return out;
}

inline std::vector<std::string> renamed(const std::vector<std::string>& lines, const Renames& names)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        out.push_back(renamed(line, names));
    return out;
}

// The two pairs of names every site is tried with: the first old name of
// each pair sits before the second.
inline std::vector<Renames> prefixNamePairs(const std::string& first, const std::string& second)
{
    return {{{first, "Player1"}, {second, "Player10"}}, {{first, "PLAYER"}, {second, "PLAYER2"}}};
}

} // namespace vltest
