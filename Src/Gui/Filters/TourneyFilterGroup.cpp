/*
 * Keeps a model of tournament choices and five check lists in step. init builds both, and row i of
 * a list stands for entry i of the same kind in the model. Before groups or SQL are built, the
 * checks are read into the model, which does the actual work; after a run that unchecks entries,
 * the lists are set from the model again.
 */
#include "Gui/Filters/TourneyFilterGroup.h"

#include <wx/checklst.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

TourneyFilterGroup::TourneyFilterGroup() {}

TourneyFilterGroup::~TourneyFilterGroup() {}

void TourneyFilterGroup::init(wxPanel* panel)
{
    m_choices = std::make_unique<TourneyFilterChoices>();
    using K = TourneyFilterChoices;
    for (K::Kind kind : {K::Flags, K::Speed, K::TourneyTypes, K::Tables, K::Seats}) {
        const K::List& list = m_choices->list(kind);
        auto* frame = new wxStaticBox(panel, wxID_ANY, list.caption);
        // No sort style is set, so the rows keep the order of the entries, which readChecks and
        // writeChecks rely on.
        m_lists[kind] = new wxCheckListBox(panel, wxID_ANY);
        m_lists[kind]->SetMinSize(wxSize(20, 20));
        m_sizers[kind] = new wxStaticBoxSizer(frame, wxVERTICAL);
        m_sizers[kind]->Add(m_lists[kind], 1, wxEXPAND | wxALL, 3);
    }
    for (K::Kind kind : {K::TourneyTypes, K::Flags, K::Speed, K::Tables, K::Seats})
        for (const K::Entry& entry : m_choices->list(kind).entries)
            m_lists[kind]->Append(entry.text);
}

void TourneyFilterGroup::readChecks()
{
    for (int kind = 0; kind < TourneyFilterChoices::KindCount; ++kind) {
        auto& entries = m_choices->list(TourneyFilterChoices::Kind(kind)).entries;
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].checked = m_lists[kind]->IsChecked(unsigned(i));
    }
}

void TourneyFilterGroup::writeChecks()
{
    for (int kind = 0; kind < TourneyFilterChoices::KindCount; ++kind) {
        const auto& entries = m_choices->list(TourneyFilterChoices::Kind(kind)).entries;
        for (size_t i = 0; i < entries.size(); ++i)
            m_lists[kind]->Check(unsigned(i), entries[i].checked);
    }
}

void TourneyFilterGroup::processChecks(Filter::group& group, bool uncheck)
{
    // Without init there is neither a model nor a list to read, so the group is left as it is.
    if (!m_choices)
        return;
    readChecks();
    m_choices->processChecks(group, uncheck);
    if (uncheck)
        writeChecks();
}

wxString TourneyFilterGroup::getSQL(wxString game)
{
    if (!m_choices)
        return wxString();
    readChecks();
    return m_choices->getSQL(game);
}
