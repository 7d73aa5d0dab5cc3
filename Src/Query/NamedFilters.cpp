/*
 * Keeps filter texts as separate settings beside one list of their names, and edits that list as
 * plain text. The static helpers build the keys and take the list apart; names, save and remove
 * read the stored list afresh through ConnectionManager before using them. save writes the text
 * before the list and remove the list before the text, so a failure between the two writes leaves
 * an unlisted text, not a listed name without one.
 */
#include "Query/NamedFilters.h"

#include "Database/ConnectionManager.h"
#include "Foundation/TextUtil.h"

NamedFilters::NamedFilters(const wxString& database, const wxString& viewKey)
    : m_database(database), m_viewKey(viewKey)
{
}

wxString NamedFilters::listKey(const wxString& viewKey)
{
    return "filters-list:" + viewKey;
}

wxString NamedFilters::filterKey(const wxString& viewKey, const wxString& name)
{
    return "filters-" + viewKey + ":" + name;
}

Array<wxString> NamedFilters::split(const wxString& list)
{
    return wxTokenize(list, "\t", false);
}

bool NamedFilters::contains(const wxString& list, const wxString& name)
{
    // Each entry ends with its own tab, so one tab in front frames the first entry like the
    // others. In "Cash A\tCash\t" the name "Cash" matches only the second entry.
    return ("\t" + list).Contains("\t" + name + "\t");
}

wxString NamedFilters::with(const wxString& list, const wxString& name)
{
    return contains(list, name) ? list : list + name + "\t";
}

wxString NamedFilters::without(const wxString& list, const wxString& name)
{
    // For "A\tB\t" without "B" the match is at 2: the first 3 characters plus nothing from
    // position 5 on give "\tA\t", and dropping the front tab leaves "A\t".
    const wxString framed = "\t" + list;
    const size_t at = framed.find("\t" + name + "\t");
    if (at == wxString::npos)
        return list;
    // The entry starts after the tab at "at" and ends with its own tab.
    return (framed.substr(0, at + 1) + framed.substr(at + name.length() + 2)).substr(1);
}

bool NamedFilters::names(Array<wxString>& out, wxString& error)
{
    wxString list;
    if (!ConnectionManager::inst()->getSetting(m_database, listKey(m_viewKey), wxString(), list, error))
        return false;
    out = split(list);
    return true;
}

bool NamedFilters::save(const wxString& name, const wxString& text, Array<wxString>& names, wxString& error)
{
    ConnectionManager* cm = ConnectionManager::inst();
    wxString list;
    // Without the stored list a new name would replace all the others.
    if (!cm->getSetting(m_database, listKey(m_viewKey), wxString(), list, error))
        return false;
    // Filled before the writes, so after a failed write names still shows the list that was read.
    names = split(list);
    // The filter first: a list naming a filter that was never stored would
    // offer an empty choice.
    if (!cm->setSetting(m_database, filterKey(m_viewKey, name), text, error))
        return false;
    if (!contains(list, name)) {
        const wxString longer = with(list, name);
        if (!cm->setSetting(m_database, listKey(m_viewKey), longer, error))
            return false;
        names = split(longer);
    }
    return true;
}

bool NamedFilters::load(const wxString& name, wxString& text, wxString& error)
{
    return ConnectionManager::inst()->getSetting(m_database, filterKey(m_viewKey, name), wxString(), text, error);
}

bool NamedFilters::remove(const wxString& name, bool& removed, Array<wxString>& names, wxString& error)
{
    ConnectionManager* cm = ConnectionManager::inst();
    removed = false;
    wxString list;
    if (!cm->getSetting(m_database, listKey(m_viewKey), wxString(), list, error))
        return false;
    names = split(list);
    if (!contains(list, name))
        return true;
    const wxString shorter = without(list, name);
    if (!cm->setSetting(m_database, listKey(m_viewKey), shorter, error))
        return false;
    // Set once the list is written: if blanking the text then fails, the call returns false with
    // removed true and names already shortened.
    removed = true;
    names = split(shorter);
    // The name is gone from the list; its filter goes next.
    return cm->setSetting(m_database, filterKey(m_viewKey, name), wxString(), error);
}
