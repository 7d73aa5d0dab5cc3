// The tournament properties of the filter choice as five framed check lists
// on a panel of the owner's (flags, speed, tourney types, tables, seats).
// The owner places the five frames; the checked entries become filter
// groups (the filter dialog's Tournaments page) or an SQL condition (the
// hand export and purge panels).
#pragma once

#include "Query/Filter.h"
#include "Tournaments/TourneyFilterChoices.h"

#include <wx/string.h>

#include <memory>

class wxCheckListBox;
class wxPanel;
class wxStaticBoxSizer;

class TourneyFilterGroup
{
public:
    TourneyFilterGroup();
    ~TourneyFilterGroup();
    TourneyFilterGroup(const TourneyFilterGroup&) = delete;
    TourneyFilterGroup& operator=(const TourneyFilterGroup&) = delete;

    // Creates the frames and lists on the panel and fills them; once, before
    // anything else. The frame sizers are left for the owner to place.
    void init(wxPanel* panel);
    // One OR sub-group per list with checked entries; uncheck clears the
    // entries taken.
    void processChecks(Filter::group& group, bool uncheck);
    // The SQL condition of the checked entries for "Holdem" or "Omaha"; ""
    // when nothing is checked.
    wxString getSQL(wxString game);

    wxStaticBoxSizer* getSizer(TourneyFilterChoices::Kind kind) const { return m_sizers[kind]; }
    wxCheckListBox* getList(TourneyFilterChoices::Kind kind) const { return m_lists[kind]; }

private:
    // The lists' checks into the model, and back after it unchecked some.
    void readChecks();
    void writeChecks();

    std::unique_ptr<TourneyFilterChoices> m_choices;
    wxStaticBoxSizer* m_sizers[TourneyFilterChoices::KindCount] = {};
    wxCheckListBox* m_lists[TourneyFilterChoices::KindCount] = {};
};
