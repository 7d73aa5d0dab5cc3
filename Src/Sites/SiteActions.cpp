/*
 * Recognises the five betting actions by name and decides what happens to lines that name none.
 * ofVerb and ofWord look a word up in one shared table. unplacedAction takes a line that starts
 * with a seated name and lets passedOver skip it as a remark, hold it, or leave it standing as a
 * missed action. unseatedAction finds lines that look like an action although no seated name
 * starts them.
 */
#include "Sites/SiteActions.h"

#include "Sites/SiteText.h"

namespace {

struct Named
{
    const char* verb;
    const char* word;
    HandHistory::e_action action;
};

const Named kActions[] = {{"folds", "Fold", HandHistory::fold},
                          {"checks", "Check", HandHistory::check},
                          {"calls", "Call", HandHistory::call},
                          {"bets", "Bet", HandHistory::bet},
                          {"raises", "Raise", HandHistory::raise}};

// The word must match exactly, including its case; without a match the caller's action is left as
// it was.
bool named(const wxString& text, bool bare, HandHistory::e_action& action)
{
    for (const Named& entry : kActions)
        if (text == (bare ? entry.word : entry.verb)) {
            action = entry.action;
            return true;
        }
    return false;
}

} // namespace

namespace siteactions {

bool ofVerb(const wxString& verb, HandHistory::e_action& action)
{
    return named(verb, false, action);
}

bool ofWord(const wxString& word, HandHistory::e_action& action)
{
    return named(word, true, action);
}

bool isRemark(const wxString& word)
{
    // As the real files write them after a seated player's name, in the
    // betting of one client or another.
    static const char* const kRemarks[] = {
        "shows", "show",     "does",     "doesn't",   "mucks",  "muck",     "is",        "has",   "was",
        "could", "did",      "will",     "wins",      "ties",   "collects", "collected", "gets",  "sits",
        "sitout", "stands",  "adds",     "re-buys",   "discards", "goes",   "posts",     "said",  "said,",
        "-",     "cash-out", "cashout",  "opted",     "probabilty", "table", "est"};
    // The comparison ignores case, so "Shows" passes as well as "shows".
    for (const char* remark : kRemarks)
        if (word.IsSameAs(remark, false))
            return true;
    return false;
}

// Decides by digits when the word is no known remark. "Bob tosses 20" may carry an amount, so
// false is returned; "Bob waves" is given to the hand to hold, and true is returned.
bool passedOver(HandHistory& hand, const wxString& player, const wxString& word, const wxString& line)
{
    if (isRemark(word))
        return true;
    // The name is cut away before the search, since the digits of a name like "Bob77" are no
    // amount.
    const size_t at = player.empty() ? wxString::npos : line.find(player);
    const wxString rest = at == wxString::npos ? line : line.Mid(at + player.length());
    for (const wxUniChar c : rest)
        if (c >= '0' && c <= '9')
            return false;
    hand.holdUnplacedLine(player, line);
    return true;
}

namespace {

// The line after the seated name at its start and the separator: not
// passed over.
bool unplacedAfter(HandHistory& hand, const wxString& name, const wxString& line, const wxString& separator)
{
    const wxString word = line.Mid(name.length() + separator.length()).BeforeFirst(' ');
    return !passedOver(hand, name, word, line);
}

// Whether the line holds, after a name of at least one character, the
// separator and an action word that ends the line or is followed by a blank.
bool endsAsAction(const wxString& line, const wxString& separator, bool bare)
{
    for (const Named& entry : kActions) {
        const wxString marker = separator + (bare ? entry.word : entry.verb);
        // Starting at 1 leaves room for a name of one character. In "Bob: folds" the marker ":
        // folds" is found at 3 and ends the line. A hit inside a longer word does not count, and
        // the search goes on behind it.
        for (size_t at = line.find(marker, 1); at != wxString::npos; at = line.find(marker, at + 1)) {
            const size_t end = at + marker.length();
            if (end == line.length() || line[end] == ' ')
                return true;
        }
    }
    return false;
}

template <typename Names>
bool unseated(const Names& names, const wxString& line, const wxString& separator, bool bare)
{
    // The seats are asked first: a line that starts with a seated name is not unseated, whatever
    // action it holds.
    return sitetext::seatStarting(names, line, separator) < 0 && endsAsAction(line, separator, bare);
}

} // namespace

bool unplacedAction(HandHistory& hand, const Array<wxString>& names, const wxString& line,
                    const wxString& separator)
{
    const int seat = sitetext::seatStarting(names, line, separator);
    // A negative seat means no seated name starts the line; the test must come first because the
    // seat is then used as an index.
    return seat >= 0 && unplacedAfter(hand, names.access(seat), line, separator);
}

bool unplacedAction(HandHistory& hand, const std::vector<wxString>& names, const wxString& line,
                    const wxString& separator)
{
    const int seat = sitetext::seatStarting(names, line, separator);
    return seat >= 0 && unplacedAfter(hand, names[static_cast<size_t>(seat)], line, separator);
}

bool unseatedAction(const Array<wxString>& names, const wxString& line, const wxString& separator, bool bare)
{
    return unseated(names, line, separator, bare);
}

bool unseatedAction(const std::vector<wxString>& names, const wxString& line, const wxString& separator,
                    bool bare)
{
    return unseated(names, line, separator, bare);
}

} // namespace siteactions
