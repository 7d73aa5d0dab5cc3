// The layouts archive Layouts.vl3: its record routines (shared with the
// export files), the readers of the older versions 1006 to 1010, load and
// save.
//
// The archive is the user's work of years, so a file that cannot be read
// whole (damaged, cut, too new, of another kind) never reaches the model:
// reading goes into a scratch model that is swapped in only when read whole,
// and the file is copied aside before the next save replaces it.
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/Layouts/LayoutManagerInternal.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Serialize.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <algorithm>
#include <exception>

namespace layouts {

const wxString kArchiveHeader = "VL3.Hud.Layout";
const wxString kSource = "LayoutManager";
const wxString kErrorSource = "LayoutManager (Error)";

Io::Io(wxSerialize& ar) : m_ar(ar), m_storing(ar.IsStoring()) {}

void Io::operator()(int& value)
{
    if (m_storing)
        m_ar.WriteInt(value);
    else if (!m_ar.ReadInt(value))
        m_missed = true;
}

void Io::operator()(unsigned int& value)
{
    if (m_storing) {
        m_ar.WriteUint32(value);
        return;
    }
    uint32_t read = 0;
    if (!m_ar.ReadUint32(read))
        m_missed = true;
    value = read;
}

void Io::operator()(bool& value)
{
    if (m_storing)
        m_ar.WriteBool(value);
    else if (!m_ar.ReadBool(value))
        m_missed = true;
}

void Io::operator()(double& value)
{
    if (m_storing)
        m_ar.WriteDouble(value);
    else if (!m_ar.ReadDouble(value))
        m_missed = true;
}

void Io::operator()(wxString& value)
{
    if (m_storing)
        m_ar.WriteString(value);
    else if (!m_ar.ReadString(value))
        m_missed = true;
}

void Io::colour(unsigned int& value, bool asInt)
{
    if (!asInt) {
        (*this)(value);
        return;
    }
    // Older streams stored the packed colour as a signed number: the bit
    // pattern is kept.
    int bits = static_cast<int>(value);
    (*this)(bits);
    value = static_cast<unsigned int>(bits);
}

void Io::point(wxPoint& point)
{
    (*this)(point.x);
    (*this)(point.y);
}

void Io::enter()
{
    if (!m_ar.EnterObject() && !m_storing)
        m_missed = true;
}

bool Io::record()
{
    if (m_storing)
        return m_ar.EnterObject();
    if (m_ar.EnterRecord())
        return true;
    m_missed = true;
    return false;
}

void Io::leave()
{
    m_ar.LeaveObject();
}

int Io::count(int n)
{
    if (m_storing) {
        m_ar.WriteInt(n);
        return n;
    }
    int read = 0;
    if (!m_ar.ReadInt(read) || read < 0) {
        m_missed = true;
        return 0;
    }
    // Every counted entry takes at least two bytes: a larger count is damage.
    const size_t room = m_ar.bytesLeft() / 2;
    if (static_cast<size_t>(read) > room) {
        m_missed = true;
        return static_cast<int>(room);
    }
    return read;
}

bool Io::ok() const
{
    return m_ar.IsOk();
}

bool Io::whole() const
{
    return !m_missed && m_ar.IsOk();
}

bool failed(wxString& error, const wxString& text)
{
    error = text;
    logMessage(kErrorSource, text);
    return false;
}

} // namespace layouts

using namespace layouts;

namespace {

// A list of points: a count, then x and y of each.
void pointList(Io& io, Array<wxPoint>& points)
{
    int n = io.count(points.getSize());
    if (!io.storing())
        points = Array<wxPoint>();
    for (int i = 0; i < n && io.ok(); ++i) {
        wxPoint p(0, 0);
        if (io.storing())
            p = points.access(i);
        io.point(p);
        if (!io.storing())
            points.append(p);
    }
}

void fontRecord(Io& io, LayoutManager::font_info& font)
{
    io.enter();
    io(font.m_pointSize);
    io(font.m_family);
    io(font.m_faceName);
    io(font.m_style);
    io(font.m_weight);
    io(font.m_underline);
    io.leave();
}

// The conditional formats: a count, then each rule as an object (empty in
// versions 1006 and 1007: such rules read as all zero).
void condFormats(Io& io, Array<LayoutManager::cond_fmt>& rules, bool ruleValues, bool intColours)
{
    io.enter();
    int n = io.count(rules.getSize());
    if (!io.storing())
        rules = Array<LayoutManager::cond_fmt>();
    for (int i = 0; i < n && io.ok(); ++i) {
        LayoutManager::cond_fmt rule;
        if (io.storing())
            rule = rules.access(i);
        if (!io.record())
            break;
        if (ruleValues) {
            io(rule.m_from);
            io(rule.m_to);
            io.colour(rule.m_colour, intColours);
        }
        io.leave();
        if (!io.storing())
            rules.append(rule);
    }
    io.leave();
}

template <class E>
void enumValue(Io& io, E& value)
{
    int n = static_cast<int>(value);
    io(n);
    value = static_cast<E>(n);
}

// How a stream version stores its group and item records.
struct RecordForm
{
    // Versions 1009 and 1010 store colours as int32.
    bool intColours = false;
    // Versions 1009 and lower have no percent, transparency and position.
    bool itemFlags = true;
    // Versions 1008 and lower: the old item and group records.
    bool old = false;
    // 1006 and 1007: rule objects without values.
    bool ruleValues = true;
};

RecordForm formOf(uint32_t version)
{
    RecordForm form;
    form.intColours = version >= 1009 && version <= 1010;
    form.itemFlags = version >= 1010;
    form.old = version <= 1008;
    form.ruleValues = version >= 1008;
    return form;
}

// Items read without the flags of newer versions get these.
void oldItemDefaults(LayoutManager::group_item_info& item)
{
    item.m_percent = false;
    item.m_transBack = true;
    item.m_positionType = LayoutManager::position_all;
}

void itemRecord(Io& io, LayoutManager::group_item_info& item, const RecordForm& form)
{
    if (!io.record())
        return;
    io(item.m_stat);
    enumValue(io, item.m_type);
    io.colour(item.m_colorFore, form.intColours);
    io.colour(item.m_colorBack, form.intColours);
    io(item.m_decimals);
    io(item.m_prefix);
    io(item.m_suffix);
    io(item.m_align);
    io(item.m_popup);
    if (form.itemFlags) {
        io(item.m_percent);
        io(item.m_transBack);
        enumValue(io, item.m_positionType);
    } else if (!io.storing()) {
        oldItemDefaults(item);
    }
    fontRecord(io, item.m_font);
    if (!io.storing()) {
        if (form.old) {
            // The old format kept sizes of the other platform's scale.
            if (item.m_font.m_pointSize > 100)
                item.m_font.m_pointSize = 10;
        } else {
            LayoutManager::convertFont(item.m_font);
        }
    }
    condFormats(io, item.m_condFormat, form.ruleValues, form.intColours);
    io.leave();
}

// One group record; the old form ends with a group-positions object that
// is skipped.
void groupRecord(Io& io, LayoutManager::group_info& group, const RecordForm& form)
{
    if (!io.record())
        return;
    io(group.m_name);
    enumValue(io, group.m_type);
    io(group.m_separator);
    io(group.m_padding);
    enumValue(io, group.m_showType);
    io(group.m_popupGroup);
    io(group.m_filters);
    io(group.m_transBack);
    io.colour(group.m_colorBack, form.intColours);
    io(group.m_translucency);
    io.enter();
    int n = io.count(group.m_items.getSize());
    if (!io.storing())
        group.m_items = Array<LayoutManager::group_item_info>();
    for (int i = 0; i < n && io.ok(); ++i) {
        LayoutManager::group_item_info item;
        if (io.storing())
            item = group.m_items.access(i);
        itemRecord(io, item, form);
        if (!io.storing())
            group.m_items.append(item);
    }
    io.leave();
    if (form.old) {
        io.enter();
        io.leave();
    }
    io.leave();
}

// A profile record: name, then the groups.
bool profileRecord(Io& io, LayoutManager::profile_info& profile, const RecordForm& form)
{
    if (!io.record())
        return false;
    io(profile.m_name);
    int n = io.count(profile.m_groups.getSize());
    if (!io.storing())
        profile.m_groups = Array<LayoutManager::group_info>();
    for (int i = 0; i < n && io.ok(); ++i) {
        LayoutManager::group_info group;
        if (io.storing())
            group = profile.m_groups.access(i);
        groupRecord(io, group, form);
        if (!io.storing())
            profile.m_groups.append(group);
    }
    io.leave();
    return io.whole();
}

} // namespace

wxString LayoutManager::archivePath()
{
    return Options::getConfigDirectory() + "/Layouts.vl3";
}

bool LayoutManager::serializeGroup(wxSerialize& ar, group_info& group)
{
    wxMutexLocker lock(m_mutex);
    Io io(ar);
    // Group records of versions up to 1008 exist only inside the old
    // archive format; a group export of such a version is read as 1009.
    groupRecord(io, group, ar.IsStoring() ? RecordForm() : formOf(std::max<uint32_t>(ar.GetVersion(), 1009)));
    return io.whole();
}

bool LayoutManager::serializeProfile(wxSerialize& ar, profile_info& profile)
{
    wxMutexLocker lock(m_mutex);
    if (!ar.IsStoring() && ar.GetVersion() <= 1010)
        return serializeProfile1009to1010(ar, profile);
    Io io(ar);
    return profileRecord(io, profile, RecordForm());
}

bool LayoutManager::serializeProfile1009to1010(wxSerialize& ar, profile_info& profile)
{
    wxMutexLocker lock(m_mutex);
    if (ar.IsStoring())
        return true;
    Io io(ar);
    return profileRecord(io, profile, formOf(std::max<uint32_t>(ar.GetVersion(), 1009)));
}

bool LayoutManager::serializeLayout(wxSerialize& ar, layout_info& layout)
{
    wxMutexLocker lock(m_mutex);
    Io io(ar);
    if (!io.record())
        return false;
    io(layout.m_table);
    io(layout.m_profile);
    io.point(layout.m_menuIconLocation);
    io.enter();
    pointList(io, layout.m_cardLocations);
    io.leave();
    io.enter();
    int n = io.count(layout.m_groupLocations.getSize());
    if (!io.storing())
        layout.m_groupLocations = Array<Array<wxPoint>>();
    for (int i = 0; i < n && io.ok(); ++i) {
        Array<wxPoint> points;
        if (io.storing())
            points = layout.m_groupLocations.access(i);
        if (!io.record())
            break;
        pointList(io, points);
        io.leave();
        if (!io.storing())
            layout.m_groupLocations.append(points);
    }
    io.leave();
    io.leave();
    return io.whole();
}

bool LayoutManager::serialize(wxSerialize& ar, Array<profile_info>& profiles, Array<layout_info>& layouts)
{
    wxMutexLocker lock(m_mutex);
    if (!ar.IsStoring() && ar.GetVersion() <= 1008)
        return serialize1008(ar, profiles, layouts);
    Io io(ar);
    bool whole = true;
    io.enter();
    int n = io.count(profiles.getSize());
    if (!io.storing())
        profiles = Array<profile_info>();
    for (int i = 0; i < n && io.ok(); ++i) {
        profile_info profile;
        if (io.storing())
            profile = profiles.access(i);
        whole = serializeProfile(ar, profile) && whole;
        if (!io.storing())
            profiles.append(profile);
    }
    io.leave();
    // The layouts block stays open: nothing follows its last record.
    io.enter();
    n = io.count(layouts.getSize());
    if (!io.storing())
        layouts = Array<layout_info>();
    for (int i = 0; i < n && io.ok(); ++i) {
        layout_info layout;
        if (io.storing())
            layout = layouts.access(i);
        whole = serializeLayout(ar, layout) && whole;
        if (!io.storing())
            layouts.append(layout);
    }
    return whole && io.whole();
}

bool LayoutManager::serialize1008(wxSerialize& ar, Array<profile_info>& profiles, Array<layout_info>& layouts)
{
    wxMutexLocker lock(m_mutex);
    if (ar.IsStoring())
        return true;
    const RecordForm form = formOf(ar.GetVersion());
    Io io(ar);
    const int tables = io.count(0);
    for (int t = 0; t < tables && io.ok(); ++t) {
        if (!io.record())
            break;
        wxString table;
        io(table);
        io.enter();
        const int entries = io.count(0);
        for (int e = 0; e < entries && io.ok(); ++e) {
            if (!io.record())
                break;
            wxString stored;
            io(stored);
            // This format kept one copy of each profile per table; the
            // table's kind becomes part of the profile's name.
            const wxString name = (table.Contains(" Tournament") ? "Tournament - " : "Cash - ") + stored;
            layout_info layout;
            layout.m_table = table;
            layout.m_profile = name;
            io.point(layout.m_menuIconLocation);
            pointList(io, layout.m_cardLocations);
            int unused = 0;
            io(unused);
            profile_info profile;
            profile.m_name = name;
            io.enter();
            const int groups = io.count(0);
            for (int g = 0; g < groups && io.ok(); ++g) {
                group_info group;
                groupRecord(io, group, form);
                profile.m_groups.append(group);
            }
            io.leave();
            io.leave();
            bool known = false;
            for (int i = 0; i < profiles.getSize() && !known; ++i)
                known = profiles.access(i).m_name == name;
            if (!known)
                profiles.append(profile);
            if (profile.m_groups.getSize() > 0)
                layouts.append(layout);
        }
        io.leave();
        io.leave();
    }
    return io.whole();
}

// ---------------------------------------------------------------------------
// load and save
// ---------------------------------------------------------------------------


bool LayoutManager::load(wxString& error)
{
    wxMutexLocker lock(m_mutex);
    logMessage(kSource, "Loading layouts...");
    return guarded(error, [&]() {
        const wxString path = archivePath();
        if (wxFileName::FileExists(path))
            readArchive(path);
        for (const char* name : {"Cash - Default", "Tournament - Default"})
            if (findProfileIndex(name) < 0)
                createDefault(name);
        m_stats->loadStats();
        logMessage(kSource, "Layouts loaded.");
        return true;
    });
}

void LayoutManager::readArchive(const wxString& path)
{
    // Anything short of a whole read keeps the model and marks the file to
    // be copied aside before a save replaces it.
    auto refuse = [&](const wxString& why) {
        logMessage(kErrorSource, "The layouts archive " + path + " was not loaded: " + why +
                                     ". The layouts held are kept; the file is copied aside before the next save.");
        m_keepAside = true;
    };
    std::string bytes;
    if (!vlxReadFileBytes(path, bytes))
        return refuse("it cannot be read");
    wxSerialize ar(bytes, kArchiveVersion, kArchiveHeader);
    if (!ar.IsOk())
        return refuse(ar.GetErrorMessage());
    const uint32_t version = ar.GetVersion();
    if (version <= 1005)
        return refuse(wxString::Format("version %u is too old to be read", version));

    Array<profile_info> profiles;
    Array<layout_info> layouts;
    if (version <= 1008) {
        // The oldest format adds to what the model holds.
        for (int i = 0; i < m_profiles.getSize(); ++i)
            profiles.append(layouts::copyProfile(m_profiles.access(i)));
        for (int i = 0; i < m_layouts.getSize(); ++i)
            layouts.append(copyLayout(m_layouts.access(i)));
    }
    bool whole = false;
    try {
        whole = serialize(ar, profiles, layouts);
    } catch (const std::exception& e) {
        logMessage(kErrorSource, "Exception: " + wxString::FromUTF8(e.what()));
    }
    // Versions up to 1008 skip their group positions by design; in the
    // newer ones anything skipped is damage.
    if (whole && version > 1008 && ar.HasDataLoss())
        whole = false;
    if (!whole)
        return refuse(ar.IsOk() ? wxString("it is damaged or incomplete") : ar.GetErrorMessage());
    m_profiles = profiles;
    m_layouts = layouts;
    m_keepAside = false;
}

bool LayoutManager::save(wxString& error)
{
    wxMutexLocker lock(m_mutex);
    logMessage(kSource, "Saving layouts...");
    return guarded(error, [&]() {
        wxSerialize ar(kArchiveVersion, kArchiveHeader);
        serialize(ar, m_profiles, m_layouts);
        wxString reason = ar.GetErrorMessage();
        if (ar.IsOk() && vlxReplaceUserFile(archivePath(), ar.getBytes(), m_keepAside, true, kSource, reason)) {
            m_keepAside = false;
            logMessage(kSource, "Layouts saved.");
            return true;
        }
        return failed(error, "Unable to save the layouts: " + reason);
    });
}
