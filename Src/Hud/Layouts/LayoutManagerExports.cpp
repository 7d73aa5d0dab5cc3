// HUD profile and group export files, which pass one profile (with its seat
// layouts) or one group between installations, together with the user-made
// statistics their items show.
//
// Export files are outside input: a file that is not an export of the kind
// asked for, too new or damaged is refused with a clear error and changes
// nothing. The statistics in them enter only through the statistics
// engine's own import, which checks them; nothing of the file reaches SQL
// here. Exports are written whole (a temporary file renamed over the
// target) or not at all.
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/Layouts/LayoutManagerInternal.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Serialize.h"
#include "Foundation/TextUtil.h"
#include "Statistics/StatManager.h"

#include <exception>
#include <memory>

using namespace layouts;

namespace {

const wxString kProfileHeader = "VL3.Hud.Layout.Export";
const wxString kGroupHeader = "VL3.Hud.Group.Export";

// The statistics sections of a profile's kind, which its name tells.
struct Kind
{
    explicit Kind(const wxString& profile)
    {
        const wxString kind = profile.StartsWith("Cash - ") ? "Cash" : "Tournament";
        holdem = "Holdem " + kind + " Player Statistics";
        omaha = "Omaha " + kind + " Player Statistics";
        importFlags = kind == "Cash" ? 10 : 6;
    }
    wxString holdem;
    wxString omaha;
    int importFlags;
};

bool writeExport(const wxString& fileName, const wxSerialize& ar, wxString& error)
{
    wxString reason = ar.GetErrorMessage();
    if (ar.IsOk() && vlxReplaceFile(fileName, ar.getBytes(), reason))
        return true;
    return failed(error, "Unable to write " + fileName + ": " + reason);
}

// Opens an export file for reading; false with a clear error when it is
// not one of the expected kind or too new.
bool openExport(const wxString& fileName, const wxString& header, const wxString& what,
                std::unique_ptr<wxSerialize>& ar, wxString& error)
{
    std::string bytes;
    if (!vlxReadFileBytes(fileName, bytes))
        return failed(error, "Unable to read " + fileName);
    ar.reset(new wxSerialize(bytes, 0));
    if (!ar->IsOk() || ar->GetHeader() != header)
        return failed(error, "This file is not a " + what + " export: " + fileName);
    if (ar->GetVersion() > kArchiveVersion)
        return failed(error, "This " + what + " was exported from a newer version of Vantrel. It cannot be imported.");
    return true;
}

bool damaged(const wxString& fileName, const wxSerialize& ar, wxString& error)
{
    return failed(error, "The file " + fileName + " is damaged" +
                             (ar.IsOk() ? wxString() : ": " + ar.GetErrorMessage()));
}

} // namespace

Array<wxString> LayoutManager::exportedStats(const Array<group_info>& groups, const wxString& holdem)
{
    StatManager* stats = StatManager::inst();
    Array<wxString> names;
    for (int g = 0; g < groups.getSize(); ++g) {
        const Array<group_item_info>& items = groups.access(g).m_items;
        for (int i = 0; i < items.getSize(); ++i) {
            const group_item_info& item = items.access(i);
            // Built-in statistics are never exported: every installation has them.
            if (item.m_type == item_stat && !stats->getStatProtected(holdem, item.m_stat))
                names.append(item.m_stat);
        }
    }
    arrayRemoveDuplicates(names);
    return names;
}

bool LayoutManager::writeExportedStats(wxSerialize& ar, const Array<group_info>& groups, const wxString& holdem,
                                       wxString& error)
{
    Array<wxString> names = exportedStats(groups, holdem);
    ar.WriteInt(names.getSize());
    ar.EnterObject();
    for (int i = 0; i < names.getSize(); ++i) {
        ar.WriteString(names.access(i));
        ar.EnterObject();
        wxString why;
        if (!StatManager::inst()->exportStat(holdem, names.access(i), ar, why))
            return failed(error, why);
        ar.LeaveObject();
    }
    ar.LeaveObject();
    return true;
}

bool LayoutManager::importStats(wxSerialize& ar, Array<group_info>& groups, const wxString& profileName,
                                wxString& error)
{
    const Kind kind(profileName);
    StatManager* stats = StatManager::inst();

    // A statistic is needed when either section of the kind lacks it.
    Array<wxString> needed;
    for (int g = 0; g < groups.getSize(); ++g) {
        const Array<group_item_info>& items = groups.access(g).m_items;
        for (int i = 0; i < items.getSize(); ++i) {
            const group_item_info& item = items.access(i);
            if (item.m_type != item_stat)
                continue;
            if (stats->getStatValue(kind.holdem, item.m_stat).empty() ||
                stats->getStatValue(kind.omaha, item.m_stat).empty())
                needed.append(item.m_stat);
        }
    }
    arrayRemoveDuplicates(needed);

    bool imported = false;
    Io io(ar);
    const int n = io.count(0);
    io.enter();
    for (int i = 0; i < n && io.ok(); ++i) {
        wxString name;
        io(name);
        io.enter();
        int index = -1;
        for (int k = 0; k < needed.getSize() && index < 0; ++k)
            if (needed.access(k) == name)
                index = k;
        if (index >= 0) {
            needed.remove(index);
            wxString section, stat, why;
            if (!stats->importStat(ar, why, section, stat, kind.importFlags))
                return failed(error, why);
            // A conversion that fails puts the definition files back and
            // reloads them: the import is saved first so that it stays.
            if (!stats->saveStats())
                logMessage(kErrorSource, "The imported statistic " + stat + " could not be saved.");
            const wxString other = section.Contains("Holdem") ? wxReplace(section, "Holdem", "Omaha")
                                                              : wxReplace(section, "Omaha", "Holdem");
            wxString convertError;
            if (!stats->convert(section, other, stat, convertError, true))
                logMessage(kErrorSource, "Unable to convert [" + section + "] " + stat + " to [" + other + "]");
            imported = true;
        }
        // A statistic that is not needed is skipped unread.
        io.leave();
    }
    io.leave();
    if (!io.whole())
        return failed(error, "The statistics in the file are damaged" +
                                 (ar.IsOk() ? wxString() : ": " + ar.GetErrorMessage()));

    // What is still missing is shown as its name in dark red.
    for (int g = 0; g < groups.getSize(); ++g) {
        Array<group_item_info>& items = groups.access(g).m_items;
        for (int i = 0; i < items.getSize(); ++i) {
            group_item_info& item = items.access(i);
            bool missing = false;
            for (int k = 0; k < needed.getSize() && !missing; ++k)
                missing = needed.access(k) == item.m_stat;
            if (item.m_type == item_stat && missing) {
                item.m_type = item_text;
                item.m_stat = "_TXT:" + item.m_stat;
                item.m_colorFore = 99;
            }
        }
    }
    if (imported && !stats->saveStats())
        logMessage(kErrorSource, "The imported statistics could not be saved.");
    return true;
}

bool LayoutManager::exportProfile(wxString profile, wxString fileName, wxString& error)
{
    wxMutexLocker lock(m_mutex);
    return guarded(error, [&]() {
        profile_info* p = findProfileInfo(profile);
        if (!p)
            return failed(error, "Unable to locate profile: " + profile);
        wxSerialize ar(kArchiveVersion, kProfileHeader);
        ar.WriteString(p->m_name);
        ar.EnterObject();
        serializeProfile(ar, *p);
        ar.LeaveObject();
        Array<layout_info> layouts;
        for (int i = 0; i < m_layouts.getSize(); ++i)
            if (m_layouts.access(i).m_profile == p->m_name)
                layouts.append(m_layouts.access(i));
        ar.WriteInt(layouts.getSize());
        ar.EnterObject();
        for (int i = 0; i < layouts.getSize(); ++i) {
            ar.EnterObject();
            serializeLayout(ar, layouts.access(i));
            ar.LeaveObject();
        }
        ar.LeaveObject();
        return writeExportedStats(ar, p->m_groups, Kind(p->m_name).holdem, error) &&
               writeExport(fileName, ar, error);
    });
}

bool LayoutManager::exportGroup(wxString profile, wxString group, wxString fileName, wxString& error)
{
    wxMutexLocker lock(m_mutex);
    return guarded(error, [&]() {
        if (!findProfileInfo(profile))
            return failed(error, "Unable to locate profile: " + profile);
        group_info* g = findGroupInfo(profile, group);
        if (!g)
            return failed(error, "Group '" + group + "' not found.");
        wxSerialize ar(kArchiveVersion, kGroupHeader);
        ar.WriteString(g->m_name);
        ar.EnterObject();
        serializeGroup(ar, *g);
        ar.LeaveObject();
        Array<group_info> groups;
        groups.append(*g);
        return writeExportedStats(ar, groups, Kind(profile).holdem, error) && writeExport(fileName, ar, error);
    });
}

bool LayoutManager::importProfile(wxString fileName, wxString newName, wxString& error)
{
    wxMutexLocker lock(m_mutex);
    return guarded(error, [&]() {
        std::unique_ptr<wxSerialize> ar;
        if (!openExport(fileName, kProfileHeader, "HUD profile", ar, error))
            return false;
        Io io(*ar);
        wxString stored;
        io(stored);
        io.enter();
        profile_info profile;
        bool whole = serializeProfile(*ar, profile);
        io.leave();
        Array<layout_info> layouts;
        const int n = io.count(0);
        io.enter();
        for (int i = 0; i < n && io.ok(); ++i) {
            if (!io.record())
                break;
            layout_info layout;
            whole = serializeLayout(*ar, layout) && whole;
            layout.m_profile = newName;
            layouts.append(layout);
            io.leave();
        }
        io.leave();
        // Nothing before the statistics is ever skipped in a sound file.
        if (!whole || !io.whole() || ar->HasDataLoss())
            return damaged(fileName, *ar, error);

        if (!importStats(*ar, profile.m_groups, stored, error))
            return false;
        removeProfile(newName);
        profile.m_name = newName;
        m_profiles.append(profile);
        m_layouts.append(layouts);
        return true;
    });
}

bool LayoutManager::importGroup(wxString fileName, wxString profile, group_info& group, wxString& error)
{
    wxMutexLocker lock(m_mutex);
    return guarded(error, [&]() {
        std::unique_ptr<wxSerialize> ar;
        if (!openExport(fileName, kGroupHeader, "HUD group", ar, error))
            return false;
        Io io(*ar);
        wxString stored;
        io(stored);
        io.enter();
        group_info read;
        bool whole = serializeGroup(*ar, read);
        io.leave();
        if (!whole || !io.whole() || ar->HasDataLoss())
            return damaged(fileName, *ar, error);
        Array<group_info> groups;
        groups.append(read);
        if (!importStats(*ar, groups, profile, error))
            return false;
        group = read;
        return true;
    });
}
