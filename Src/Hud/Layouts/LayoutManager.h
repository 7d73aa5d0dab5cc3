// The HUD layout model: the user's HUD profiles (groups of statistics, texts
// and special items with their fonts, colours and formats) and, for each
// pair of profile and table key, where the groups, the hole cards and the
// menu icon sit on the table window.
//
// One process-wide object. Everything here is guarded by one re-entrant lock
// (getMutex): every operation holds it for its whole run and operations call
// each other under it. Pointers returned by the find operations point into
// the model and may be used only while the caller holds the lock; other
// callers use the value-returning reads.
//
// The model is read from and written to the layouts archive Layouts.vl3 in
// the user's configuration folder (load, save) and moves single profiles and
// groups in and out through export files. It also owns a statistics store
// of its own (m_stats), reloaded with the archive.
//
// Core keeps no toolkit fonts or colours: fonts are font_info values and
// colours are packed 0x00BBGGRR (red in the low byte). The forms that take
// or give a toolkit font live in the window library (Gui/LayoutFonts.h).
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <cstdint>
#include <memory>

class StatManager;
class wxSerialize;
class Query;
class TableItemCards;
class TableItemGroup;
class TableItemNoteEditor;
class TableItemText;
struct TableDetail;

class LayoutManager
{
public:
    // The stored form of a font: toolkit values, no font object, so that core
    // code and the HUD channel carry it as six numbers and a name.
    struct font_info
    {
        int m_pointSize = 8;
        // 70 default, 71 decorative, 72 roman, 73 script, 74 swiss, 75 modern, 76 teletype
        int m_family = 70;
        wxString m_faceName;
        // 90 normal, 93 italic, 94 slant
        int m_style = 90;
        // 90 normal, 91 light, 92 bold
        int m_weight = 90;
        bool m_underline = false;

        bool operator==(const font_info& other) const = default;
    };

    // A value in m_from..m_to is drawn in m_colour (0x00BBGGRR).
    struct cond_fmt
    {
        double m_from = 0;
        double m_to = 0;
        unsigned int m_colour = 0;

        bool operator==(const cond_fmt& other) const = default;
    };

    enum group_type_e
    {
        group_normal = 1,
        group_grid = 2
    };

    enum show_type_e
    {
        // Not on the table: one instance per seat, reached as a popup only.
        show_popup_only = 1,
        show_everyone = 2,
        show_everyone_but_hero = 3,
        show_hero_only = 4,
        // One instance, values over the whole table.
        show_table_averages = 5,
        // Listed as a popup by the configuration window; never built.
        show_popup_listed = 6
    };

    enum group_item_type_e
    {
        item_stat = 1,
        // "New Line", "Horizontal Line" or "Note Editor".
        item_special = 2,
        // Stored for the configuration window; builds nothing.
        item_group = 3,
        // m_stat is "_TXT:" followed by the text shown.
        item_text = 4
    };

    enum position_type_e
    {
        position_all = 0,
        position_blinds = 1,
        position_early = 2,
        position_middle = 3,
        position_late = 4
    };

    struct group_item_info
    {
        group_item_info()
        {
            m_font.m_pointSize = 10;
            m_font.m_faceName = "Geneva";
        }

        wxString m_stat;
        group_item_type_e m_type = item_text;
        font_info m_font;
        unsigned int m_colorFore = 0;
        unsigned int m_colorBack = 0;
        int m_decimals = 0;
        wxString m_prefix;
        wxString m_suffix;
        // A wxWidgets alignment: 0 left, 512 right, 2304 centred.
        int m_align = 0;
        wxString m_popup;
        bool m_percent = false;
        bool m_transBack = false;
        position_type_e m_positionType = position_all;
        Array<cond_fmt> m_condFormat;
    };

    struct group_info
    {
        wxString m_name;
        group_type_e m_type = group_normal;
        wxString m_separator;
        int m_padding = 0;
        show_type_e m_showType = show_popup_only;
        // One popup group's name, or lines "TTL:" title "\t" "POP:" group.
        wxString m_popupGroup;
        wxString m_filters;
        bool m_transBack = false;
        unsigned int m_colorBack = 0;
        int m_translucency = 0;
        Array<group_item_info> m_items;
    };

    struct profile_info
    {
        wxString m_name;
        Array<group_info> m_groups;
    };

    // The HUD built from a profile for one tracked table (the table manager
    // keeps one per table). Users of these records include Hud/TableItem.h
    // and Database/Query.h.
    struct profile_group
    {
        wxString m_name;
        // One group element per seat instance (one entry for groups shown once).
        Array<SmartPointer<TableItemGroup>> m_items;
    };

    struct profile_query
    {
        SmartPointer<Query> m_query;
        // One row per statistic item of the groups that use the query; one
        // text item per seat in each row.
        Array<Array<SmartPointer<TableItemText>>> m_items;
        // "_PlayerNameReal", "Hands", then one statistic per row of m_items.
        Array<wxString> m_stats;
        wxString m_filters;
        show_type_e m_showType = show_popup_only;
    };

    struct profile_data
    {
        Array<profile_query> m_queries;
        Array<profile_group> m_playerGroups;
        Array<profile_group> m_heroGroups;
        Array<profile_group> m_tableGroups;
        // One hole-cards item per seat, then the board's item.
        Array<SmartPointer<TableItemCards>> m_cards;
        Array<SmartPointer<TableItemNoteEditor>> m_noteEditors;
        Array<show_type_e> m_noteShowTypes;
        bool m_hasNoteEditor = false;
    };

    // Positions of one profile's HUD on one table (key: the table's unique
    // description). Entry i of m_groupLocations belongs to group i of the
    // profile: one point per seat, or one for a group shown once.
    struct layout_info
    {
        wxString m_table;
        wxString m_profile;
        wxPoint m_menuIconLocation = wxPoint(0, 0);
        // One per seat, then the board's cards.
        Array<wxPoint> m_cardLocations;
        Array<Array<wxPoint>> m_groupLocations;
    };

    // Faces of the other platform and the faces used for them here.
    struct font_map_row
    {
        const char* m_from;
        const char* m_to;
        double m_factor;
    };
    static const font_map_row font_map[9];

    // The one instance, built empty on first use.
    static LayoutManager* inst();

    // An empty model (tests make their own).
    LayoutManager();
    ~LayoutManager();

    wxMutex& getMutex() { return m_mutex; }

    // A face listed in font_map becomes this platform's face and the point
    // size is scaled (integer part); other fonts stay as they are.
    static void convertFont(font_info& font);

    // ---- Profiles ----
    bool hasProfile(wxString name);
    profile_info* findProfileInfo(wxString name);
    // Sorted by plain byte comparison ("Z" before "a").
    Array<wxString> getProfiles();
    // False with "This profile already exists" when the name is taken.
    bool addProfile(wxString name, wxString& error);
    // The profile and its layouts.
    void removeProfile(wxString name);
    // A deep copy of the groups, without layouts.
    bool duplicateProfile(wxString from, wxString to, wxString& error);
    // The target's groups become deep copies of the source's.
    void copyProfile(const profile_info& source, profile_info& target);

    // ---- Groups ----
    Array<wxString> getGroups(wxString profile);
    group_info* findGroupInfo(wxString profile, wxString group);
    // An existing group of that name takes the values in place and loses its
    // items; a new one is appended (each layout of the profile gets an empty
    // point list for it).
    void addGroup(wxString profile, wxString name, group_type_e type, wxString separator, int padding,
                  show_type_e showType, wxString popupGroup, wxString filters, bool transBack, long colorBack,
                  int translucency);
    void removeGroup(wxString profile, wxString name);
    group_type_e getGroupType(wxString profile, wxString group);
    wxString getGroupSeparator(wxString profile, wxString group);
    int getGroupPadding(wxString profile, wxString group);
    show_type_e getGroupShowType(wxString profile, wxString group);
    wxString getGroupPopupGroup(wxString profile, wxString group);
    wxString getGroupFilters(wxString profile, wxString group);
    bool getGroupTransBack(wxString profile, wxString group);
    unsigned int getGroupColorBack(wxString profile, wxString group);
    int getGroupTranslucency(wxString profile, wxString group);

    // ---- Items ----
    // Appended at the end of the group (the same statistic may appear
    // several times).
    void addGroupItem(wxString profile, wxString group, wxString stat, group_item_type_e type,
                      const font_info& font, unsigned int colorFore, unsigned int colorBack, int decimals,
                      wxString prefix, wxString suffix, int align, wxString popup, bool percent, bool transBack,
                      position_type_e positionType, const Array<cond_fmt>& condFormat);
    Array<wxString> getGroupItems(wxString profile, wxString group);
    // The item key "_idx:" followed by n addresses item n; any other key is
    // matched against m_stat.
    group_item_info* findGroupItemInfo(wxString profile, wxString group, wxString item);
    group_item_type_e getGroupItemType(wxString profile, wxString group, wxString item);
    // The stored font; the default GUI font's counterpart is the window
    // library's (Gui/LayoutFonts.h). False when the item does not exist.
    bool getGroupItemFontInfo(wxString profile, wxString group, wxString item, font_info& font);
    unsigned int getGroupItemColorFore(wxString profile, wxString group, wxString item);
    unsigned int getGroupItemColorBack(wxString profile, wxString group, wxString item);
    int getGroupItemDecimals(wxString profile, wxString group, wxString item);
    wxString getGroupItemPrefix(wxString profile, wxString group, wxString item);
    wxString getGroupItemSuffix(wxString profile, wxString group, wxString item);
    int getGroupItemAlign(wxString profile, wxString group, wxString item);
    wxString getGroupItemPopup(wxString profile, wxString group, wxString item);
    bool getGroupItemPercent(wxString profile, wxString group, wxString item);
    bool getGroupItemTransBack(wxString profile, wxString group, wxString item);
    position_type_e getGroupItemPositionType(wxString profile, wxString group, wxString item);
    Array<cond_fmt> getGroupItemCondFormat(wxString profile, wxString group, wxString item);

    // ---- Seat layouts ----
    // With create, a missing layout of an existing profile is appended with
    // one empty point list per group.
    layout_info* findLayoutInfo(wxString profile, wxString table, bool create);
    wxPoint getMenuIconLocation(wxString profile, wxString table);
    void setMenuIconLocation(wxString profile, wxString table, wxPoint point);
    void setCardLocations(wxString profile, wxString table, const Array<wxPoint>& points);
    Array<wxPoint> getGroupLocations(wxString profile, wxString table, wxString group);
    void addGroupLocations(wxString profile, wxString table, wxString group, const Array<wxPoint>& points);

    // ---- The layouts archive ----
    // Reads Layouts.vl3 (versions 1006 to 1011), creates the missing default
    // profiles and reloads m_stats. A file that cannot be read whole leaves
    // the model as it was; it is copied aside before the next save replaces
    // it. False with the reason only when something outside the read fails.
    bool load(wxString& error);
    // Writes the archive whole (a temporary file renamed over it, the old
    // one kept as ".backup"); false with the reason, the archive untouched,
    // when it cannot be written.
    bool save(wxString& error);

    // Record routines: write when the archive is storing, otherwise read
    // (the archive's version says which form). A read answers false when the
    // record was not read whole.
    bool serialize(wxSerialize& ar, Array<profile_info>& profiles, Array<layout_info>& layouts);
    bool serializeProfile(wxSerialize& ar, profile_info& profile);
    bool serializeGroup(wxSerialize& ar, group_info& group);
    bool serializeLayout(wxSerialize& ar, layout_info& layout);
    bool serializeProfile1009to1010(wxSerialize& ar, profile_info& profile);
    bool serialize1008(wxSerialize& ar, Array<profile_info>& profiles, Array<layout_info>& layouts);

    // The archive's full path.
    static wxString archivePath();

    // ---- Export files ----
    bool exportProfile(wxString profile, wxString fileName, wxString& error);
    bool importProfile(wxString fileName, wxString newName, wxString& error);
    bool exportGroup(wxString profile, wxString group, wxString fileName, wxString& error);
    // Reads the group into the given record; the caller adds it.
    bool importGroup(wxString fileName, wxString profile, group_info& group, wxString& error);

    // ---- The built-in default profile ----
    // Fills the profile (created when missing) with the six default groups;
    // other groups of the profile stay as they are.
    void createDefault(wxString profile);

    // ---- A table's HUD ----
    // Builds the HUD of one table from a profile (the table type's default
    // profile when it does not exist): the element proxies of every group
    // that is shown or used as a popup, the hole-cards items and one query
    // per set of groups that share their players, each registered as a
    // report of the model's statistics store. False, with the reason, only
    // when neither profile exists; data is filled anew either way.
    bool loadProfile(const TableDetail& table, wxString profile, profile_data& data, wxString game,
                     wxString& error);
    // Where a table's hole cards and board cards go: the stored places
    // (the table's centre points less (24, 34) when none are stored, the
    // board near the middle), the board's place scaled back when the table
    // has a second area. One per seat, then the board's.
    static Array<wxPoint> cardPlaces(const TableDetail& table, const Array<wxPoint>& stored);

    // The model's own statistics store (statistic definitions, and the
    // per-table HUD reports).
    StatManager& getStats() { return *m_stats; }

private:
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    int findProfileIndex(const wxString& name);
    void readArchive(const wxString& path);
    int findGroupIndex(const profile_info& profile, const wxString& group);
    // The user statistics (not built into the Hold'em section) the items
    // show, each once.
    Array<wxString> exportedStats(const Array<group_info>& groups, const wxString& holdem);
    bool writeExportedStats(wxSerialize& ar, const Array<group_info>& groups, const wxString& holdem,
                            wxString& error);
    // Imports the statistics the groups need from the file's statistics
    // block; items whose statistic stays missing become dark red texts.
    bool importStats(wxSerialize& ar, Array<group_info>& groups, const wxString& profileName, wxString& error);

    wxMutex m_mutex;
    Array<profile_info> m_profiles;
    Array<layout_info> m_layouts;
    std::unique_ptr<StatManager> m_stats;
    // The archive on disk was not read whole: keep a copy before replacing it.
    bool m_keepAside = false;
};
