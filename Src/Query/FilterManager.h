// The filter catalogue: for each filter section, the filters a player can
// select (their SQL conditions, how the filter dialog shows them, their
// descriptions) and the display groups the dialog lays them out in.
//
// Two stores: the shipped one (FilterDefinitions.vl3 in the program's Data
// folder, with the display groups) and the user's own
// (FilterDefinitionsCustomized.vl3 in the configuration folder). Look-ups
// search the shipped store first.
//
// Threads: query threads read expressions while the catalogue editor on the
// GUI thread changes the catalogue. One re-entrant lock guards both stores
// and the display trees; every value handed out or taken in is a copy.
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"

#include <wx/string.h>
#include <wx/thread.h>

class wxSerialize;

class FilterManager
{
public:
    // One catalogue filter.
    struct st_filter
    {
        wxString section;
        wxString name;
        wxString description;
        // SQL conditions separated by "|", with typed placeholders
        // ("{int:n}", "{dbl:n}", "{date:n}", "{str:n}", "{text:n}").
        wxString expression;
        // 0 check box, 1 drop-down box.
        int type = 0;
        // The drop-down box's choices separated by "|".
        wxString typeData;
        // True for the shipped store's records; never stored in a file.
        bool isProtected = false;
    };

    // One display group of the filter dialog; copies are deep.
    struct st_filter_display
    {
        st_filter_display();
        st_filter_display(const st_filter_display& other);
        st_filter_display& operator=(const st_filter_display& other);

        wxString name;
        // 0 "Drop Down", 1 "Static Box", 2 "Horizontal".
        int kind;
        int columns;
        Array<wxString> filters;
        Array<st_filter_display> groups;
    };

    // The display tree of one section.
    struct st_filter_disp
    {
        wxString section;
        st_filter_display display;
    };

    static FilterManager* inst();

    // Reads both files; a missing file leaves its store as it was.
    void loadFilters();
    // Writes the user's file and, when shipped filters or display groups
    // changed, the shipped one. False (and logged) when a file could not be
    // written, with the reason in error; an installed, read-only Data folder
    // gives "the shipped catalogue cannot be changed".
    bool saveFilters(wxString& error);
    // Whether the shipped catalogue's file can be written (an installed,
    // read-only Data folder cannot): protected filters and display trees
    // are kept only there.
    static bool shippedWritable();

    // "Holdem Cash", "Holdem Tournament", "Omaha Cash", "Omaha Tournament".
    static Array<wxString> getSections();
    // The section's filter names: the shipped store's, then the user's.
    Array<wxString> getFilters(const wxString& section);
    // Fields of the first filter of that section and name (exact, shipped
    // store first); "", 0 or false when there is none.
    wxString getFilterExpr(const wxString& section, const wxString& name);
    wxString getFilterDescription(const wxString& section, const wxString& name);
    wxString getFilterData(const wxString& section, const wxString& name);
    int getFilterType(const wxString& section, const wxString& name);
    bool getFilterProtected(const wxString& section, const wxString& name);

    // Changes the first filter of that section and name in the shipped store
    // (protect) or the user's, or appends a new one there.
    void addFilter(const wxString& section, const wxString& name, const wxString& description,
                   const wxString& expression, int type, const wxString& typeData, bool protect);
    // Removes the user's filter of that name, or else the shipped one.
    void remFilter(const wxString& section, const wxString& name);

    // out becomes a copy of the section's display tree (unchanged when the
    // section has none).
    // The user's own tree of the section when there is one, else the
    // shipped one.
    void getFilterDisplay(const wxString& section, st_filter_display& out);
    // Kept in the user's catalogue when the section has a tree there or the
    // shipped catalogue cannot be written; in the shipped one otherwise.
    void setFilterDisplay(const wxString& section, const st_filter_display& display);

    // Whether the expression (every alternative of it) is a boolean
    // condition the active database accepts. When it is not and reason is
    // given, reason says why (the server's error, or the value's type).
    bool validFilterExpr(const wxString& section, const wxString& expression, wxString* reason = nullptr);

    // Adds the active database's player-list filters ("player-list-filter")
    // when the option to filter player lists is on; with a section the
    // filter is emptied first.
    static void applyPlayerListFilters(Filter& filter, const wxString& section);

    // The blocks of the catalogue streams: each writes when the stream is
    // storing and reads otherwise. custom says whether filters read go to
    // the user's store (not protected).
    static void serializeFilters(wxSerialize& ar, Array<st_filter>& filters, bool custom);
    static void serializeDisplays(wxSerialize& ar, Array<st_filter_disp>& displays);

    // The stream version written, and the last versions without the filters'
    // type fields and without display groups.
    static const int fileVersion = 1013;
    static const int versionWithoutType = 1012;
    static const int versionWithoutDisplays = 1011;
    // Display groups nested deeper than this are not read.
    static const int maxDisplayDepth = 32;

private:
    FilterManager();
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    // The first record of that section and name in a store; null for none.
    static st_filter* find(Array<st_filter>& store, const wxString& section, const wxString& name);
    st_filter* findAny(const wxString& section, const wxString& name);
    // One field of the first filter of that section and name; none when
    // there is no such filter.
    template <class Field>
    Field field(const wxString& section, const wxString& name, Field st_filter::*member, Field none);

    wxMutex m_lock;
    Array<st_filter> m_filters;
    Array<st_filter> m_userFilters;
    Array<st_filter_disp> m_displays;
    // The display trees the user saved where the shipped file could not
    // keep them: in the user's file after its filters. A section's tree
    // here stands in for the shipped one, and later saves of it stay here.
    Array<st_filter_disp> m_userDisplays;
    // The shipped store or the display trees changed since they were read
    // or written.
    bool m_shippedChanged = false;
    // A file whose content the last load could not take in whole: a save
    // copies it aside before replacing it.
    bool m_shippedAtRisk = false;
    bool m_userAtRisk = false;
};
