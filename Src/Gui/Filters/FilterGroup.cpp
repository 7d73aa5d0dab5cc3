/*
 * Turns a tree of display records into nested panels, and turns the state of their controls back
 * into a tree of filter groups. The constructor asks the catalogue for each filter's caption, type
 * and data, makes the control and an item that points to it, then calls itself for the sub-groups.
 * buildFilterInfo and reset walk the same two arrays, items first and then sub-groups. The items
 * read their controls at the moment of the call and keep no state of their own, so the controls
 * must still exist then.
 */
#include "Gui/Filters/FilterGroup.h"

#include "Query/FilterSelection.h"
#include "Foundation/TextUtil.h"
#include "Gui/Controls/FlatNotebook.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// Items

FilterItem::FilterItem(wxString name, wxString description) : m_name(name), m_description(description) {}

wxString FilterItem::getName()
{
    return m_name;
}

wxString FilterItem::getDescription()
{
    return m_description;
}

// An item without a control of its own counts as chosen; the two subclasses ask their control
// instead.
bool FilterItem::isActive()
{
    return true;
}

Array<wxString> FilterItem::getParms()
{
    return Array<wxString>();
}

void FilterItem::reset() {}

// The item only points to the check box; the window that parents the box owns and deletes it.
FilterItemCheckBox::FilterItemCheckBox(wxString name, wxString description, wxCheckBox* checkBox)
    : FilterItem(name, description), m_checkBox(checkBox)
{
}

bool FilterItemCheckBox::isActive()
{
    return m_checkBox->GetValue();
}

void FilterItemCheckBox::reset()
{
    m_checkBox->SetValue(false);
}

FilterItemDropDown::FilterItemDropDown(wxString name, wxString description, wxComboBox* comboBox)
    : FilterItem(name, description), m_comboBox(comboBox)
{
}

wxString FilterItemDropDown::getDescription()
{
    // With the description "Raises" and the choice "2+" the result is "Raises (2+)". The early
    // return also keeps the unsigned cast below away from a selection of -1.
    if (!isActive())
        return m_description;
    return m_description + " (" + m_comboBox->GetString(unsigned(m_comboBox->GetSelection())) + ")";
}

bool FilterItemDropDown::isActive()
{
    // Entry 0 is the blank line the panel puts first, and wxNOT_FOUND is -1, so "greater than 0"
    // rules out both.
    return m_comboBox->GetSelection() > 0;
}

Array<wxString> FilterItemDropDown::getParms()
{
    const int choice = m_comboBox->GetSelection();
    if (choice < 0)
        return Array<wxString>();
    // The blank entry is appended without client data, so the cast gives null there and the filter
    // gets no parameters.
    auto* value = dynamic_cast<wxStringClientData*>(m_comboBox->GetClientObject(unsigned(choice)));
    if (!value)
        return Array<wxString>();
    // The data behind the choice, not its visible text, supplies the values: it is split at the
    // commas, so "5,10" stands for two parameters.
    return wxTokenize(value->GetData(), ",", false);
}

void FilterItemDropDown::reset()
{
    // Goes back to the blank entry. SetSelection sends no selection event, so no handler runs
    // during a reset.
    m_comboBox->SetSelection(0);
}

// ---------------------------------------------------------------------------
// The panel

FilterGroup::FilterGroup(wxWindow* parent, wxString section, FilterManager::st_filter_display& display)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_display(display)
{
    // The display-group editor stores any number; a grid needs at least one
    // column.
    const int columns = std::max(1, m_display.columns);
    const int kind = m_display.kind;
    FilterManager* catalogue = FilterManager::inst();

    // The box is made for each kind, but carries the group's name only for StaticBox; it is a
    // sibling of the cells, not their parent.
    auto* frame = new wxStaticBox(this, wxID_ANY, kind == StaticBox ? m_display.name : wxString());
    auto* frameSizer = new wxStaticBoxSizer(frame, wxVERTICAL);

    // The cells of the grid: check boxes and runs of drop-down boxes.
    std::vector<wxWindow*> cells;
    // Drop-down filters that follow one another share one panel, which takes a single cell of the
    // grid, so that their captions and boxes line up. Filter types 1, 1, 0, 1 give three cells: a
    // run of two rows, a check box and a run of one row.
    wxPanel* run = nullptr;
    wxFlexGridSizer* runSizer = nullptr;
    for (int i = 0; i < m_display.filters.getSize(); ++i) {
        const wxString& name = m_display.filters.access(i);
        wxString caption, description;
        FilterSelection::splitDescription(catalogue->getFilterDescription(section, name), caption, description);
        const int type = catalogue->getFilterType(section, name);
        if (type == 0) {
            auto* box = new wxCheckBox(this, wxID_ANY, caption);
            cells.push_back(box);
            m_items.append(SmartPointer<FilterItem>(new FilterItemCheckBox(name, description, box)));
            // A check box ends the run; the next drop-down filter starts a new panel.
            run = nullptr;
            runSizer = nullptr;
        } else if (type == 1) {
            if (!run) {
                run = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
                runSizer = new wxFlexGridSizer(2, 1, 0);
                runSizer->AddGrowableCol(1);
                run->SetSizer(runSizer);
                cells.push_back(run);
            }
            auto* label = new wxStaticText(run, wxID_ANY, caption);
            auto* choices = new wxComboBox(run, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                           wxCB_READONLY | wxCB_DROPDOWN);
            // The blank line must stay at index 0: the item's isActive and reset both count on it.
            choices->Append(wxString());
            // The first part of the pair is shown and the second travels as client data for
            // getParms. The combo box owns the client objects and deletes them.
            for (const auto& choice : FilterSelection::typeDataChoices(catalogue->getFilterData(section, name)))
                choices->Append(choice.first, new wxStringClientData(choice.second));
            choices->SetSelection(0);
            runSizer->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
            runSizer->Add(choices, 1, wxEXPAND);
            m_items.append(SmartPointer<FilterItem>(new FilterItemDropDown(name, description, choices)));
        }
        // Other types have no control; an open run of drop-down boxes goes on.
    }
    // Only the run panels have a sizer; for them this sets the smallest size that holds all their
    // rows.
    for (wxWindow* cell : cells)
        if (cell != nullptr && cell->GetSizer())
            cell->GetSizer()->SetSizeHints(cell);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const bool hasCells = !cells.empty();
    const bool hasGroups = m_display.groups.getSize() > 0;

    if (kind == StaticBox) {
        auto* grid = new wxFlexGridSizer(columns, 0, 0);
        for (int c = 0; c < columns; ++c)
            grid->AddGrowableCol(size_t(c));
        for (wxWindow* cell : cells)
            grid->Add(cell, 1, wxEXPAND | wxALL, 3);
        frameSizer->Add(grid, 0, wxEXPAND);
        for (int i = 0; i < m_display.groups.getSize(); ++i) {
            // The nested panel keeps a reference to this element of the groups array, so the array
            // must not be changed or reallocated while the panel exists.
            auto* nested = new FilterGroup(this, section, m_display.groups.access(i));
            m_groups.append(nested);
            frameSizer->Add(nested, 0, wxEXPAND | wxALL, 3);
        }
        if (hasCells && hasGroups)
            sizer->Add(10, 10);
        sizer->Add(frameSizer, 0, wxEXPAND);
    } else {
        if (hasCells) {
            auto* grid = new wxGridSizer(columns, 0, 0);
            for (wxWindow* cell : cells)
                grid->Add(cell, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
            frameSizer->Add(grid, 1, wxEXPAND | wxALL, 3);
            sizer->Add(frameSizer, 0, wxEXPAND);
        } else {
            // Without cells there is no frame: the sizer takes its box along.
            delete frameSizer;
        }
        if (hasCells && hasGroups)
            sizer->Add(10, 10);
        if (kind == DropDown) {
            auto* book = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_X_BUTTON, "FilterGroupNotebook");
            for (int i = 0; i < m_display.groups.getSize(); ++i) {
                FilterManager::st_filter_display& record = m_display.groups.access(i);
                // A notebook page must be a child of the notebook, so here the nested panel gets
                // book as its parent instead of this.
                auto* nested = new FilterGroup(book, section, record);
                m_groups.append(nested);
                book->AddPage(nested, record.name, i == 0);
            }
            sizer->Add(book, 1, wxEXPAND);
        } else if (kind == Horizontal) {
            auto* grid = new wxFlexGridSizer(columns, 0, 0);
            for (int c = 0; c < columns; ++c)
                grid->AddGrowableCol(size_t(c));
            for (int i = 0; i < m_display.groups.getSize(); ++i) {
                FilterManager::st_filter_display& record = m_display.groups.access(i);
                auto* nested = new FilterGroup(this, section, record);
                m_groups.append(nested);
                // The border of 3 counts only together with wxALL. A Horizontal group inside a
                // Horizontal group gets none, so margins do not add up from level to level.
                grid->Add(nested, 1, record.kind == Horizontal ? wxEXPAND : (wxEXPAND | wxALL), 3);
            }
            auto* column = new wxBoxSizer(wxVERTICAL);
            column->Add(grid, 1, wxEXPAND);
            sizer->Add(column, 1, wxEXPAND);
        }
    }
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void FilterGroup::buildFilterInfo(Filter::group& group)
{
    // Overwrites whatever combination the caller set. The recursive call below does the same for
    // each sub-group by its own kind.
    group.combination = m_display.kind == StaticBox ? Filter::group::combine_or : Filter::group::combine_and;
    for (int i = 0; i < m_items.getSize(); ++i) {
        FilterItem* item = m_items.access(i).get();
        if (!item->isActive())
            continue;
        Filter::info info;
        info.name = item->getName();
        info.description = item->getDescription();
        info.parameters = item->getParms();
        group.items.append(info);
    }
    for (int i = 0; i < m_groups.getSize(); ++i) {
        Filter::group nested;
        // The section must be set before the recursion, which hands it on to the next level from
        // there.
        nested.section = group.section;
        m_groups.access(i)->buildFilterInfo(nested);
        // A sub-group without active items at any depth is left out, so an untouched panel yields
        // a group with no items and no groups.
        if (nested.items.getSize() > 0 || nested.groups.getSize() > 0)
            group.groups.append(nested);
    }
}

void FilterGroup::reset()
{
    // Neither SetValue nor SetSelection sends an event, so the whole tree is cleared without a
    // handler being called on the way.
    for (int i = 0; i < m_items.getSize(); ++i)
        m_items.access(i)->reset();
    for (int i = 0; i < m_groups.getSize(); ++i)
        m_groups.access(i)->reset();
}
