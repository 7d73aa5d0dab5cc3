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
    for (const char* remark : kRemarks)
        if (word.IsSameAs(remark, false))
            return true;
    return false;
}

namespace {

// The word after the name at the line's start and the separator.
bool unplacedAfter(const wxString& name, const wxString& line, const wxString& separator)
{
    return !isRemark(line.Mid(name.length() + separator.length()).BeforeFirst(' '));
}

} // namespace

bool unplacedAction(const Array<wxString>& names, const wxString& line, const wxString& separator)
{
    const int seat = sitetext::seatStarting(names, line, separator);
    return seat >= 0 && unplacedAfter(names.access(seat), line, separator);
}

bool unplacedAction(const std::vector<wxString>& names, const wxString& line, const wxString& separator)
{
    const int seat = sitetext::seatStarting(names, line, separator);
    return seat >= 0 && unplacedAfter(names[static_cast<size_t>(seat)], line, separator);
}

} // namespace siteactions
