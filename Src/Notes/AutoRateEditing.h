// What the auto-rate dialog edits, without the windows: the limits its
// criteria list offers and how checked items map back to limit ids, the
// fields a rule may hold, the renumbering of icon priorities, and the rule
// files it exports and imports.
#pragma once

#include "Foundation/Array.h"
#include "Notes/AutoRate.h"

#include <wx/string.h>

class AutoRateEditing
{
public:
    // One item of the criteria's limit list.
    struct limit_item
    {
        wxString text;
        bool omaha = false;
        int id = 0;
    };

    // Every Hold'em limit in lookup order, then every Omaha limit, each
    // with its description. Equal descriptions stay separate items.
    static Array<limit_item> limitItems();
    // Which items the stored ids check; an item is found by its game and
    // id, never by its text, so that an Omaha limit described like a
    // Hold'em one stays Omaha.
    static Array<bool> checkedItems(const Array<limit_item>& items, const Array<int>& holdemIds,
                                    const Array<int>& omahaIds);
    // The ids of the checked items, by position, into the list of their game.
    static void checkedLimits(const Array<limit_item>& items, const Array<bool>& checked, Array<int>& holdemIds,
                              Array<int>& omahaIds);

    // A rule's statistic and values are stored between commas and double
    // quotes: a field holding either would split or end the rule.
    static bool ruleFieldAllowed(const wxString& text);

    // The priorities of the icons in their shown order after the icon at
    // position row is given priority: it takes that priority and the others
    // keep their order, numbered 1, 2, ... around it without gaps.
    static Array<int> renumberPriorities(const Array<int>& priorities, int row, int priority);

    // Writes the set's rule text to the file in UTF-8 through a temporary
    // file renamed into place, so a failed write leaves the old file whole.
    static bool exportRulesFile(const wxString& path, const Array<AutoRate::icon_info>& icons, wxString& error);
    // Reads a rule file into icons. A file that cannot be read or holds no
    // text fails with error and leaves icons as they were.
    static bool importRulesFile(const wxString& path, Array<AutoRate::icon_info>& icons, wxString& error);
};
