// One display group of the filter catalogue laid out as a panel: a check box
// for each check-box filter, a caption and a drop-down box for each
// drop-down filter, and the sub-groups in a notebook, a grid or a frame by
// the group's display type. Each control has a FilterItem that knows its
// catalogue filter; the filter dialog reads the active ones into a
// selection and then resets the controls.
#pragma once

#include "Query/Filter.h"
#include "Query/FilterManager.h"
#include "Foundation/Array.h"

#include <wx/panel.h>

class wxCheckBox;
class wxComboBox;

class FilterItem
{
public:
    FilterItem(wxString name, wxString description);
    virtual ~FilterItem() {}

    virtual wxString getName();
    virtual wxString getDescription();
    virtual bool isActive();
    // The values for the placeholders of the filter's expression.
    virtual Array<wxString> getParms();
    // Back to the control's neutral state.
    virtual void reset();

protected:
    wxString m_name;
    wxString m_description;
};

class FilterItemCheckBox : public FilterItem
{
public:
    FilterItemCheckBox(wxString name, wxString description, wxCheckBox* checkBox);

    bool isActive() override;
    void reset() override;

private:
    wxCheckBox* m_checkBox;
};

class FilterItemDropDown : public FilterItem
{
public:
    FilterItemDropDown(wxString name, wxString description, wxComboBox* comboBox);

    // The description with the chosen choice's text in parentheses.
    wxString getDescription() override;
    bool isActive() override;
    Array<wxString> getParms() override;
    void reset() override;

private:
    wxComboBox* m_comboBox;
};

class FilterGroup : public wxPanel
{
public:
    // display must outlive the panel.
    FilterGroup(wxWindow* parent, wxString section, FilterManager::st_filter_display& display);

    // Writes the active items and the non-empty sub-groups into group, whose
    // combination becomes OR for a "Static Box" group and AND otherwise.
    void buildFilterInfo(Filter::group& group);
    void reset();

    const Array<FilterGroup*>& getGroups() const { return m_groups; }
    const Array<SmartPointer<FilterItem>>& getItems() const { return m_items; }

    // The display types, as the display-group editor names them.
    enum
    {
        DropDown = 0,
        StaticBox = 1,
        Horizontal = 2
    };

private:
    FilterManager::st_filter_display& m_display;
    Array<FilterGroup*> m_groups;
    Array<SmartPointer<FilterItem>> m_items;
};
