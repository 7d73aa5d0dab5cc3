// The HUD layout model's in-memory operations: profiles, groups, items and
// seat layouts.
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/Layouts/LayoutManagerInternal.h"

#include "Statistics/StatManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Columns are the face name to look for, its replacement and the factor for the point size. Two
// rows lead to Geneva and two to Palatino, so the mapping cannot be reversed.
const LayoutManager::font_map_row LayoutManager::font_map[9] = {
    {"Tahoma", "Geneva", 1.25},
    {"MS Sans Serif", "Geneva", 1.25},
    {"Times New Roman", "Times", 1.25},
    {"Trebuchet MS", "Helvetica", 1.25},
    {"MS Serif", "New York", 1.25},
    {"Lucida Console", "Monaco", 1.25},
    {"Lucida Sans Unicode", "Lucida Grande", 1.25},
    {"Palatino Linotype", "Palatino", 1.25},
    {"Book Antiqua", "Palatino", 1.25},
};

namespace layouts {

// The assignment brings over the plain fields; the nested array is then replaced by its own
// copy(), so the result does not depend on what assigning an Array shares.
LayoutManager::group_item_info copyItem(const LayoutManager::group_item_info& item)
{
    LayoutManager::group_item_info copy = item;
    copy.m_condFormat = item.m_condFormat.copy();
    return copy;
}

LayoutManager::group_info copyGroup(const LayoutManager::group_info& group)
{
    LayoutManager::group_info copy = group;
    // Starts a new list, because the assignment above already brought the items over and the loop
    // would add them a second time.
    copy.m_items = Array<LayoutManager::group_item_info>();
    for (int i = 0; i < group.m_items.getSize(); ++i)
        copy.m_items.append(copyItem(group.m_items.access(i)));
    return copy;
}

Array<LayoutManager::group_info> copyGroups(const Array<LayoutManager::group_info>& groups)
{
    Array<LayoutManager::group_info> copy;
    for (int i = 0; i < groups.getSize(); ++i)
        copy.append(copyGroup(groups.access(i)));
    return copy;
}

// Starts from an empty profile and takes over name and groups only, so a new field in profile_info
// has to be added here by hand. Inside LayoutManager's methods the member of the same name hides
// this function.
LayoutManager::profile_info copyProfile(const LayoutManager::profile_info& profile)
{
    LayoutManager::profile_info copy;
    copy.m_name = profile.m_name;
    copy.m_groups = copyGroups(profile.m_groups);
    return copy;
}

LayoutManager::layout_info copyLayout(const LayoutManager::layout_info& layout)
{
    LayoutManager::layout_info copy = layout;
    copy.m_cardLocations = layout.m_cardLocations.copy();
    // The locations are a list of lists. The outer list is rebuilt and each inner one copied, so
    // moving a point in the copy leaves the source layout alone.
    copy.m_groupLocations = Array<Array<wxPoint>>();
    for (int i = 0; i < layout.m_groupLocations.getSize(); ++i)
        copy.m_groupLocations.append(layout.m_groupLocations.access(i).copy());
    return copy;
}

} // namespace layouts

using namespace layouts;

// The instance is created by the first call and lives until the program ends. Callers share it and
// must not delete it.
LayoutManager* LayoutManager::inst()
{
    static LayoutManager instance;
    return &instance;
}

// The mutex must be recursive, since locking methods call each other: getGroupPadding locks, then
// findGroupInfo, then findProfileInfo, all on one thread. A plain mutex would block at the second
// lock.
LayoutManager::LayoutManager() : m_mutex(wxMUTEX_RECURSIVE), m_stats(new StatManager) {}

LayoutManager::~LayoutManager() {}

// Looks for an exact, case-sensitive face name and leaves other fonts unchanged. The new size is
// cut, not rounded: 10 points give 12.5 and so 12. No replacement name is itself in the first
// column, so converting a font twice changes it only once.
void LayoutManager::convertFont(font_info& font)
{
    for (const font_map_row& row : font_map) {
        if (font.m_faceName == row.m_from) {
            font.m_faceName = row.m_to;
            font.m_pointSize = static_cast<int>(font.m_pointSize * row.m_factor);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Profiles
// ---------------------------------------------------------------------------

int LayoutManager::findProfileIndex(const wxString& name)
{
    // Takes no lock of its own; the methods here that call it already hold m_mutex. The index is
    // good only until a profile is removed.
    for (int i = 0; i < m_profiles.getSize(); ++i)
        if (m_profiles.access(i).m_name == name)
            return i;
    return -1;
}

bool LayoutManager::hasProfile(wxString name)
{
    wxMutexLocker lock(m_mutex);
    return findProfileIndex(name) >= 0;
}

// The pointer leads into m_profiles, and the lock taken here ends with the return. A caller that
// uses the pointer must hold m_mutex itself and must not keep the pointer across adding or
// removing profiles.
LayoutManager::profile_info* LayoutManager::findProfileInfo(wxString name)
{
    wxMutexLocker lock(m_mutex);
    int index = findProfileIndex(name);
    return index < 0 ? nullptr : &m_profiles.access(index);
}

// Returns a sorted snapshot and leaves m_profiles in its own order. Sorting by bytes is the same
// under every locale, but puts capitals first: "Zoom" comes before "alpha".
Array<wxString> LayoutManager::getProfiles()
{
    wxMutexLocker lock(m_mutex);
    std::vector<std::string> names;
    for (int i = 0; i < m_profiles.getSize(); ++i)
        names.push_back(m_profiles.access(i).m_name.utf8_string());
    // UTF-8 bytes compare as plain bytes.
    std::sort(names.begin(), names.end());
    Array<wxString> result;
    for (const std::string& name : names)
        result.append(wxString::FromUTF8(name));
    return result;
}

// Names are unique, which lets the other methods use a name as the key. The error text is set only
// on failure.
bool LayoutManager::addProfile(wxString name, wxString& error)
{
    wxMutexLocker lock(m_mutex);
    if (findProfileIndex(name) >= 0) {
        error = "This profile already exists";
        return false;
    }
    profile_info profile;
    profile.m_name = name;
    m_profiles.append(profile);
    return true;
}

// The name is taken by value, so it stays usable for the layout loop even if the caller passed the
// m_name of the profile being removed.
void LayoutManager::removeProfile(wxString name)
{
    wxMutexLocker lock(m_mutex);
    int index = findProfileIndex(name);
    if (index < 0)
        return;
    m_profiles.remove(index);
    // Runs backwards, because a removal shifts the later entries down: going forwards, the second
    // of two neighbouring layouts of this profile would be skipped.
    for (int i = m_layouts.getSize() - 1; i >= 0; --i)
        if (m_layouts.access(i).m_profile == name)
            m_layouts.remove(i);
}

// Copies the groups with their items but no seat layouts, as those belong to a profile name. The
// target is checked first, so equal names report that the profile already exists.
bool LayoutManager::duplicateProfile(wxString from, wxString to, wxString& error)
{
    wxMutexLocker lock(m_mutex);
    if (findProfileIndex(to) >= 0) {
        error = "This profile already exists";
        return false;
    }
    int source = findProfileIndex(from);
    if (source < 0) {
        error = "Unable to locate profile: " + from;
        return false;
    }
    profile_info profile;
    profile.m_name = to;
    // The new profile is filled completely before it is appended, so a reference into m_profiles
    // is not in use while that array grows.
    copyProfile(m_profiles.access(source), profile);
    m_profiles.append(profile);
    return true;
}

// Replaces the target's groups rather than merging them, and leaves its name alone.
void LayoutManager::copyProfile(const profile_info& source, profile_info& target)
{
    wxMutexLocker lock(m_mutex);
    target.m_groups = copyGroups(source.m_groups);
}

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

int LayoutManager::findGroupIndex(const profile_info& profile, const wxString& group)
{
    // A group's index is also the position of its point list in m_groupLocations of the profile's
    // layouts. Code that adds, removes or reorders groups has to keep both sides in step.
    for (int i = 0; i < profile.m_groups.getSize(); ++i)
        if (profile.m_groups.access(i).m_name == group)
            return i;
    return -1;
}

// Gives the names in stored order, not sorted as in getProfiles. An unknown profile gives an empty
// list.
Array<wxString> LayoutManager::getGroups(wxString profile)
{
    wxMutexLocker lock(m_mutex);
    Array<wxString> result;
    if (profile_info* p = findProfileInfo(profile))
        for (int i = 0; i < p->m_groups.getSize(); ++i)
            result.append(p->m_groups.access(i).m_name);
    return result;
}

// The result points into the profile's group array, so the caller must hold m_mutex for as long as
// it uses it.
LayoutManager::group_info* LayoutManager::findGroupInfo(wxString profile, wxString group)
{
    wxMutexLocker lock(m_mutex);
    profile_info* p = findProfileInfo(profile);
    if (!p)
        return nullptr;
    int index = findGroupIndex(*p, group);
    return index < 0 ? nullptr : &p->m_groups.access(index);
}

// Adds a group, or overwrites the one with that name. Overwriting keeps the index, so the
// locations in the layouts still belong to it. An unknown profile is ignored.
void LayoutManager::addGroup(wxString profile, wxString name, group_type_e type, wxString separator, int padding,
                             show_type_e showType, wxString popupGroup, wxString filters, bool transBack,
                             long colorBack, int translucency)
{
    wxMutexLocker lock(m_mutex);
    profile_info* p = findProfileInfo(profile);
    if (!p)
        return;
    int index = findGroupIndex(*p, name);
    group_info fresh;
    // Both branches are existing objects, so g refers to the stored group or to fresh itself and
    // not to a copy. The assignments below thus serve both cases.
    group_info& g = index >= 0 ? p->m_groups.access(index) : fresh;
    g.m_name = name;
    g.m_type = type;
    g.m_separator = separator;
    g.m_padding = padding;
    g.m_showType = showType;
    g.m_popupGroup = popupGroup;
    g.m_filters = filters;
    g.m_transBack = transBack;
    g.m_colorBack = static_cast<unsigned int>(colorBack);
    g.m_translucency = translucency;
    // An overwritten group loses its items as well; the caller adds them again with addGroupItem.
    g.m_items = Array<group_item_info>();
    if (index >= 0)
        return;
    // The group goes to the end, and each layout of this profile gets an empty point list at its
    // end, so that index and list position keep matching.
    p->m_groups.append(fresh);
    for (int i = 0; i < m_layouts.getSize(); ++i)
        if (m_layouts.access(i).m_profile == profile)
            m_layouts.access(i).m_groupLocations.append(Array<wxPoint>());
}

void LayoutManager::removeGroup(wxString profile, wxString name)
{
    wxMutexLocker lock(m_mutex);
    profile_info* p = findProfileInfo(profile);
    if (!p)
        return;
    int index = findGroupIndex(*p, name);
    if (index < 0)
        return;
    // The same index is removed from the profile and from its layouts. With groups A, B, C and
    // lists a, b, c, removing B leaves A, C with a, c; without the second step C would take over
    // b.
    p->m_groups.remove(index);
    for (int i = 0; i < m_layouts.getSize(); ++i) {
        layout_info& layout = m_layouts.access(i);
        // A layout may have fewer lists than the profile has groups, in which case there is
        // nothing to remove.
        if (layout.m_profile == profile && index < layout.m_groupLocations.getSize())
            layout.m_groupLocations.remove(index);
    }
}

// A member of the named group, or the default when there is none.
#define VL_GROUP_FIELD(type, getter, member, fallback)                        \
    type LayoutManager::getter(wxString profile, wxString group)              \
    {                                                                         \
        wxMutexLocker lock(m_mutex);                                          \
        group_info* g = findGroupInfo(profile, group);                        \
        return g ? g->member : fallback;                                      \
    }

// Each line expands to one getter, whose last argument is returned when the profile or group is
// unknown; a caller cannot tell that from an equal stored value. The lock covers a single call, so
// values fetched by several calls may span a change made by another thread.
VL_GROUP_FIELD(LayoutManager::group_type_e, getGroupType, m_type, group_normal)
VL_GROUP_FIELD(wxString, getGroupSeparator, m_separator, wxString())
VL_GROUP_FIELD(int, getGroupPadding, m_padding, 0)
VL_GROUP_FIELD(LayoutManager::show_type_e, getGroupShowType, m_showType, show_popup_only)
VL_GROUP_FIELD(wxString, getGroupPopupGroup, m_popupGroup, wxString())
VL_GROUP_FIELD(wxString, getGroupFilters, m_filters, wxString())
VL_GROUP_FIELD(bool, getGroupTransBack, m_transBack, false)
VL_GROUP_FIELD(unsigned int, getGroupColorBack, m_colorBack, 0u)
VL_GROUP_FIELD(int, getGroupTranslucency, m_translucency, 0)

#undef VL_GROUP_FIELD

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

void LayoutManager::addGroupItem(wxString profile, wxString group, wxString stat, group_item_type_e type,
                                 const font_info& font, unsigned int colorFore, unsigned int colorBack, int decimals,
                                 wxString prefix, wxString suffix, int align, wxString popup, bool percent,
                                 bool transBack, position_type_e positionType, const Array<cond_fmt>& condFormat)
{
    wxMutexLocker lock(m_mutex);
    group_info* g = findGroupInfo(profile, group);
    // An unknown profile or group drops the item without notice, so the group has to be added
    // first.
    if (!g)
        return;
    group_item_info item;
    item.m_stat = stat;
    item.m_type = type;
    item.m_font = font;
    item.m_colorFore = colorFore;
    item.m_colorBack = colorBack;
    item.m_decimals = decimals;
    item.m_prefix = prefix;
    item.m_suffix = suffix;
    item.m_align = align;
    item.m_popup = popup;
    item.m_percent = percent;
    item.m_transBack = transBack;
    item.m_positionType = positionType;
    // The item gets its own array, so later changes to the caller's formats do not reach it.
    item.m_condFormat = condFormat.copy();
    // Appended without a check for duplicates: a group may show the same statistic twice.
    g->m_items.append(item);
}

// The position of a name in the result is the number that "_idx:" takes in findGroupItemInfo.
Array<wxString> LayoutManager::getGroupItems(wxString profile, wxString group)
{
    wxMutexLocker lock(m_mutex);
    Array<wxString> result;
    if (group_info* g = findGroupInfo(profile, group))
        for (int i = 0; i < g->m_items.getSize(); ++i)
            result.append(g->m_items.access(i).m_stat);
    return result;
}

// Accepts a statistic's name or "_idx:" with a position. With items A, B, A the text "A" finds the
// first one, and only "_idx:2" reaches the third. The pointer is subject to the same locking rule
// as that of findGroupInfo.
LayoutManager::group_item_info* LayoutManager::findGroupItemInfo(wxString profile, wxString group, wxString item)
{
    wxMutexLocker lock(m_mutex);
    group_info* g = findGroupInfo(profile, group);
    if (!g)
        return nullptr;
    wxString rest;
    if (item.StartsWith("_idx:", &rest)) {
        // Leading digits count; text that is no number reads as 0.
        long n = std::strtol(rest.utf8_string().c_str(), nullptr, 10);
        // The range is tested on the long value, before the cast to int. A number too big for
        // strtol comes back as the largest long and fails here, as does "_idx:0" in an empty
        // group.
        if (n < 0 || n >= g->m_items.getSize())
            return nullptr;
        return &g->m_items.access(static_cast<int>(n));
    }
    for (int i = 0; i < g->m_items.getSize(); ++i)
        if (g->m_items.access(i).m_stat == item)
            return &g->m_items.access(i);
    return nullptr;
}

// The member argument is pasted behind "i->", so it can also be a call, as with
// m_condFormat.copy() in the last use. That copy is made while the lock is still held.
#define VL_ITEM_FIELD(type, getter, member, fallback)                                     \
    type LayoutManager::getter(wxString profile, wxString group, wxString item)          \
    {                                                                                     \
        wxMutexLocker lock(m_mutex);                                                      \
        group_item_info* i = findGroupItemInfo(profile, group, item);                     \
        return i ? i->member : fallback;                                                  \
    }

VL_ITEM_FIELD(LayoutManager::group_item_type_e, getGroupItemType, m_type, item_text)
VL_ITEM_FIELD(unsigned int, getGroupItemColorFore, m_colorFore, 0xFFFFFFu)
VL_ITEM_FIELD(unsigned int, getGroupItemColorBack, m_colorBack, 0u)
VL_ITEM_FIELD(int, getGroupItemDecimals, m_decimals, 0)
VL_ITEM_FIELD(wxString, getGroupItemPrefix, m_prefix, wxString())
VL_ITEM_FIELD(wxString, getGroupItemSuffix, m_suffix, wxString())
VL_ITEM_FIELD(int, getGroupItemAlign, m_align, 0)
VL_ITEM_FIELD(wxString, getGroupItemPopup, m_popup, wxString())
VL_ITEM_FIELD(bool, getGroupItemPercent, m_percent, false)
VL_ITEM_FIELD(bool, getGroupItemTransBack, m_transBack, false)
VL_ITEM_FIELD(LayoutManager::position_type_e, getGroupItemPositionType, m_positionType, position_all)
VL_ITEM_FIELD(Array<LayoutManager::cond_fmt>, getGroupItemCondFormat, m_condFormat.copy(), Array<cond_fmt>())

#undef VL_ITEM_FIELD

bool LayoutManager::getGroupItemFontInfo(wxString profile, wxString group, wxString item, font_info& font)
{
    // Reports a missing item through the return value, and then leaves font untouched, so a caller
    // can fill in its own default beforehand.
    wxMutexLocker lock(m_mutex);
    group_item_info* i = findGroupItemInfo(profile, group, item);
    if (!i)
        return false;
    font = i->m_font;
    return true;
}

// ---------------------------------------------------------------------------
// Seat layouts
// ---------------------------------------------------------------------------

LayoutManager::layout_info* LayoutManager::findLayoutInfo(wxString profile, wxString table, bool create)
{
    wxMutexLocker lock(m_mutex);
    // A layout is identified by table and profile together, so one table can have a layout for
    // each profile.
    for (int i = 0; i < m_layouts.getSize(); ++i) {
        layout_info& layout = m_layouts.access(i);
        if (layout.m_table == table && layout.m_profile == profile)
            return &layout;
    }
    if (!create)
        return nullptr;
    // A layout is created only for an existing profile, as the number of point lists comes from
    // its groups.
    profile_info* p = findProfileInfo(profile);
    if (!p)
        return nullptr;
    layout_info layout;
    layout.m_table = table;
    layout.m_profile = profile;
    // One empty list per group sets up the match between group index and list position from the
    // start.
    for (int i = 0; i < p->m_groups.getSize(); ++i)
        layout.m_groupLocations.append(Array<wxPoint>());
    m_layouts.append(layout);
    // Returns the stored element, not the local variable, which ends with this call.
    return &m_layouts.access(m_layouts.getSize() - 1);
}

// A missing layout also gives (0, 0), the same as an icon placed there.
wxPoint LayoutManager::getMenuIconLocation(wxString profile, wxString table)
{
    wxMutexLocker lock(m_mutex);
    layout_info* layout = findLayoutInfo(profile, table, false);
    return layout ? layout->m_menuIconLocation : wxPoint(0, 0);
}

// Passes false for create, as do the other location methods here: without an existing layout the
// point is dropped. The layout must first be made through findLayoutInfo with create set.
void LayoutManager::setMenuIconLocation(wxString profile, wxString table, wxPoint point)
{
    wxMutexLocker lock(m_mutex);
    if (layout_info* layout = findLayoutInfo(profile, table, false))
        layout->m_menuIconLocation = point;
}

void LayoutManager::setCardLocations(wxString profile, wxString table, const Array<wxPoint>& points)
{
    wxMutexLocker lock(m_mutex);
    if (layout_info* layout = findLayoutInfo(profile, table, false))
        layout->m_cardLocations = points.copy();
}

// The group's name is turned into an index by way of the profile, and the index selects the list
// in the layout, so both must exist. The caller gets a copy it can use after the lock is released.
Array<wxPoint> LayoutManager::getGroupLocations(wxString profile, wxString table, wxString group)
{
    wxMutexLocker lock(m_mutex);
    profile_info* p = findProfileInfo(profile);
    layout_info* layout = findLayoutInfo(profile, table, false);
    if (!p || !layout)
        return Array<wxPoint>();
    int index = findGroupIndex(*p, group);
    // A layout can be shorter than the profile's group list; such a group simply has no locations
    // yet.
    if (index < 0 || index >= layout->m_groupLocations.getSize())
        return Array<wxPoint>();
    return layout->m_groupLocations.access(index).copy();
}

void LayoutManager::addGroupLocations(wxString profile, wxString table, wxString group,
                                      const Array<wxPoint>& points)
{
    wxMutexLocker lock(m_mutex);
    profile_info* p = findProfileInfo(profile);
    layout_info* layout = findLayoutInfo(profile, table, false);
    if (!p || !layout)
        return;
    int index = findGroupIndex(*p, group);
    if (index < 0)
        return;
    // A layout made before its profile had this group gets lists up to it.
    while (layout->m_groupLocations.getSize() <= index)
        layout->m_groupLocations.append(Array<wxPoint>());
    // Replaces the group's earlier points despite the method's name. With one list present and
    // index 3, the loop above first adds three empty lists, which makes position 3 valid.
    layout->m_groupLocations.access(index) = points.copy();
}
