// A player's selection of named filters for one filter section: a tree of
// groups whose members (selected filters and nested groups) combine by AND,
// OR or NOT. Filters are plain values: copies never share a node, and a
// filter belongs to one thread at a time (threads hand each other copies).
//
// The text form written by save() and read by load() is a flat run of
// tab-terminated tokens ("BEG", "SEC:", "TYP:", "FLT:", "DSC:", "PRM:",
// "END"); it is what the settings and the filter dialogs store.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class Filter
{
public:
    // One selected filter: a catalogue filter's name and its parameter values.
    class info
    {
    public:
        info();
        info(const info& other);
        info& operator=(const info& other);

        wxString name;
        // What the player sees for this selection.
        wxString description;
        // Values for the placeholders of the filter's expression, in order.
        Array<wxString> parameters;
        // An invisible item takes part in the SQL but is neither saved nor
        // described.
        bool visible;
    };

    // One node of the tree. NOT negates each nested group and joins the
    // negations by AND.
    class group
    {
    public:
        enum
        {
            combine_and = 0,
            combine_or = 1,
            combine_not = 2
        };

        group();
        group(const group& other);
        group& operator=(const group& other);

        wxString section;
        int combination;
        Array<info> items;
        Array<group> groups;
    };

    explicit Filter(wxString section = wxString());
    // The copy's root takes the other filter's bound section when its own
    // section is empty; the copy itself is bound to no section.
    Filter(const Filter& other);
    // Replaces the root as the copy constructor does; the bound section of
    // this filter stays.
    Filter& operator=(const Filter& other);
    ~Filter();

    // The text form of the root ("" for a tree without items or groups).
    wxString save();
    // Replaces the root by the tree read from the text form.
    void load(wxString text);
    // One line describing the selection; truncate shortens long descriptions.
    wxString getFilterList(bool truncate);

    void getFilters(group& out) const;
    void setFilters(group& g);
    // An empty AND root that keeps the old root's section.
    void clear();
    // Removes every item of that name from every group of the tree.
    void removeFilter(wxString name);
    // Appends one visible item to the root.
    void appendFilter(wxString name, Array<wxString> parameters, wxString description);
    // Appends an item without parameters, described by its name, that must
    // hold on top of the selections made: the root takes the section and
    // combines by AND.
    void requireFilter(const wxString& section, const wxString& name);

    const wxString& getBoundSection() const { return m_section; }

    // Nested "BEG" groups deeper than this end the reading of a text form.
    static constexpr int maxLoadDepth = 64;

private:
    group m_root;
    wxString m_section;
};
