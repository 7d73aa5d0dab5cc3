/*
 * Converts between stored auto-rate settings and what a dialog edits: limit ids to check marks and
 * back, icon priorities, and rule files. Nothing is kept between calls; limits come from
 * LookupManager and rule text passes through AutoRate. Check marks refer to items by position, so
 * the list given to checkedItems must also be the one given to checkedLimits.
 */
#include "Notes/AutoRateEditing.h"

#include "Database/LookupManager.h"
#include "Foundation/FileUtil.h"

Array<AutoRateEditing::limit_item> AutoRateEditing::limitItems()
{
    Array<limit_item> items;
    LookupManager* lookup = LookupManager::inst();
    const Array<int> holdem = lookup->getLimits();
    for (int i = 0; i < holdem.getSize(); ++i)
        items.append(limit_item{lookup->getLimitDesc(holdem.access(i)), false, holdem.access(i)});
    const Array<int> omaha = lookup->getOmahaLimits();
    for (int i = 0; i < omaha.getSize(); ++i)
        items.append(limit_item{lookup->getOmahaLimitDesc(omaha.access(i)), true, omaha.access(i)});
    return items;
}

// A stored id that has no item leaves no mark, so it is absent from the lists checkedLimits builds
// afterwards.
Array<bool> AutoRateEditing::checkedItems(const Array<limit_item>& items, const Array<int>& holdemIds,
                                          const Array<int>& omahaIds)
{
    Array<bool> checked;
    for (int i = 0; i < items.getSize(); ++i) {
        const limit_item& item = items.access(i);
        const Array<int>& ids = item.omaha ? omahaIds : holdemIds;
        bool found = false;
        for (int k = 0; k < ids.getSize() && !found; ++k)
            found = ids.access(k) == item.id;
        checked.append(found);
    }
    return checked;
}

void AutoRateEditing::checkedLimits(const Array<limit_item>& items, const Array<bool>& checked,
                                    Array<int>& holdemIds, Array<int>& omahaIds)
{
    holdemIds = Array<int>();
    omahaIds = Array<int>();
    for (int i = 0; i < items.getSize() && i < checked.getSize(); ++i)
        if (checked.access(i))
            (items.access(i).omaha ? omahaIds : holdemIds).append(items.access(i).id);
}

bool AutoRateEditing::ruleFieldAllowed(const wxString& text)
{
    return text.find(',') == wxString::npos && text.find('"') == wxString::npos;
}

// The others are numbered by position, not by their old values. With 1, 2, 3, 4 and row 0 given 3,
// the rest take 1, 2 and, skipping the 3, 4: the result is 3, 1, 2, 4. A row out of range or an
// unchanged priority returns the numbers as they were.
Array<int> AutoRateEditing::renumberPriorities(const Array<int>& priorities, int row, int priority)
{
    Array<int> result = priorities.copy();
    if (row < 0 || row >= priorities.getSize() || priorities.access(row) == priority)
        return result;
    int j = priority == 1 ? 2 : 1;
    for (int i = 0; i < result.getSize(); ++i) {
        if (i == row)
            continue;
        if (j == priority)
            ++j;
        result.access(i) = j++;
    }
    result.access(row) = priority;
    return result;
}

bool AutoRateEditing::exportRulesFile(const wxString& path, const Array<AutoRate::icon_info>& icons,
                                      wxString& error)
{
    wxString text;
    AutoRate::inst()->exportRules(icons, text);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return vlxReplaceFile(path, std::string(utf8.data(), utf8.length()), error);
}

bool AutoRateEditing::importRulesFile(const wxString& path, Array<AutoRate::icon_info>& icons, wxString& error)
{
    std::string bytes;
    if (!vlxReadFileBytes(path, bytes)) {
        error = "The file " + path + " cannot be read.";
        return false;
    }
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so such a file ends in
    // the error below as well.
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.Strip(wxString::both).empty()) {
        error = "The file " + path + " holds no auto rate rules.";
        return false;
    }
    Array<AutoRate::icon_info> loaded;
    AutoRate::inst()->importRules(loaded, text);
    icons = loaded;
    return true;
}
