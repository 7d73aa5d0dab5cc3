#include "Sites/SiteActions.h"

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

} // namespace siteactions
