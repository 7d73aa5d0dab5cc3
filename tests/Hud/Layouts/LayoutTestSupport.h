/*
 * Supplies the layout tests with a known profile, with text dumps of a model's records and with a
 * fixture for tests on files. addSample fills a model in a fixed order that tests count on when
 * they use indexes. The dump functions build on each other, from font and rule to item, group and
 * profile, and yield plain text, so a failed comparison shows the differing member. LayoutFiles
 * prepares the configuration folder and the log before each test and removes the layout files
 * again afterwards.
 */
#pragma once

// A sample profile, a text dump of every member of a model's records (so
// that a comparison shows what differs), and a user configuration folder
// emptied of layout files.

#include "TestSupport.h"

#include "Foundation/Array.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Hud/Layouts/LayoutManager.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>
#include <vector>

namespace layouttest {

// Turns the list into standard strings in UTF-8, which the test library can compare and print by
// element.
inline std::vector<std::string> plain(const Array<wxString>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.getSize(); ++i)
        out.push_back(list.access(i).utf8_string());
    return out;
}

// The counterpart for expected values, so that both sides of a comparison have the same type.
inline std::vector<std::string> plain(std::initializer_list<const char*> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

// Sets each of the members that dumpFont prints, so a font that lost one on the way gives a
// different text.
inline LayoutManager::font_info sampleFont()
{
    LayoutManager::font_info font;
    font.m_pointSize = 11;
    font.m_family = 74;
    font.m_faceName = "Helvetica";
    font.m_style = 93;
    font.m_weight = 92;
    font.m_underline = true;
    return font;
}

// A profile with a shown group "Stats" (VP$IP, PFR, Hands) and an empty
// popup group "Popup".
inline void addSample(LayoutManager& model, const wxString& name)
{
    typedef LayoutManager LM;
    wxString error;
    // The result is not looked at; the name should be new to the model, since re-adding a group
    // empties it.
    model.addProfile(name, error);
    // "Stats" comes first and "Popup" second. Position lists in the layouts follow this order, so
    // tests use 0 and 1 for them.
    model.addGroup(name, "Stats", LM::group_normal, "/", 2, LM::show_everyone, "Popup", "filter", false, 0x102030,
                   20);
    // Only VP$IP gets a rule, so there are items with and without one.
    Array<LM::cond_fmt> rules;
    LM::cond_fmt rule;
    rule.m_from = 0.5;
    rule.m_to = 12.25;
    rule.m_colour = 0x0000FF;
    rules.append(rule);
    LM::font_info geneva;
    geneva.m_pointSize = 10;
    geneva.m_faceName = "Geneva";
    // The order of the three items sets their places: "_idx:0" is VP$IP, "_idx:1" is PFR and
    // "_idx:2" is Hands.
    model.addGroupItem(name, "Stats", "VP$IP", LM::item_stat, geneva, 0xFFFFFF, 0, 0, "VP: ", "", 0, "", false, true,
                       LM::position_all, rules);
    // Differs from its neighbours in font, decimals, suffix, alignment, popup and position, so
    // mixing up two items shows.
    model.addGroupItem(name, "Stats", "PFR", LM::item_stat, sampleFont(), 0x00FF00, 0xABCDEF, 1, "", "%", 512, "Popup",
                       true, false, LM::position_late, Array<LM::cond_fmt>());
    model.addGroupItem(name, "Stats", "Hands", LM::item_stat, geneva, 0x4080FF, 0, 0, "(", ")", 2304, "", false, true,
                       LM::position_all, Array<LM::cond_fmt>());
    // Left without items, which covers the empty group in dumps and copies.
    model.addGroup(name, "Popup", LM::group_grid, "", 6, LM::show_popup_only, "", "", true, 0, 7);
}

inline std::string dumpFont(const LayoutManager::font_info& f)
{
    return wxString::Format("font(%d,%d,%s,%d,%d,%d)", f.m_pointSize, f.m_family, f.m_faceName, f.m_style,
                            f.m_weight, f.m_underline)
        .utf8_string();
}

// Colours are written as six hexadecimal digits, so 0x00FF00 reads "00ff00". The font and the
// rules follow inside the same brackets.
inline std::string dumpItem(const LayoutManager::group_item_info& i)
{
    std::string out = wxString::Format("  item[%s|%d|%06x|%06x|%d|%s|%s|%d|%s|%d|%d|%d|", i.m_stat, i.m_type,
                                       i.m_colorFore, i.m_colorBack, i.m_decimals, i.m_prefix, i.m_suffix, i.m_align,
                                       i.m_popup, i.m_percent, i.m_transBack, i.m_positionType)
                          .utf8_string() +
                      dumpFont(i.m_font);
    // One part per rule in stored order; the sample rule gives "|rule(0.5,12.25,0000ff)".
    for (int r = 0; r < i.m_condFormat.getSize(); ++r) {
        const LayoutManager::cond_fmt& c = i.m_condFormat.access(r);
        out += wxString::Format("|rule(%g,%g,%06x)", c.m_from, c.m_to, c.m_colour).utf8_string();
    }
    return out + "]\n";
}

// One line for the group's own settings, then one for each item, indented by a space more.
inline std::string dumpGroup(const LayoutManager::group_info& g)
{
    std::string out = wxString::Format(" group[%s|%d|%s|%d|%d|%s|%s|%d|%06x|%d]\n", g.m_name, g.m_type, g.m_separator,
                                       g.m_padding, g.m_showType, g.m_popupGroup, g.m_filters, g.m_transBack,
                                       g.m_colorBack, g.m_translucency)
                          .utf8_string();
    for (int i = 0; i < g.m_items.getSize(); ++i)
        out += dumpItem(g.m_items.access(i));
    return out;
}

// Each point ends with a semicolon: (0,0) and (1,1) give "(0,0;1,1;)", and an empty list gives
// "()".
inline std::string dumpPoints(const Array<wxPoint>& points)
{
    std::string out = "(";
    for (int i = 0; i < points.getSize(); ++i)
        out += wxString::Format("%d,%d;", points.access(i).x, points.access(i).y).utf8_string();
    return out + ")";
}

// Every member of every profile and layout of the model.
inline std::string dump(LayoutManager& model)
{
    std::string out;
    // The model returns the names sorted, so the text does not depend on the order in which
    // profiles were added.
    Array<wxString> profiles = model.getProfiles();
    for (int p = 0; p < profiles.getSize(); ++p) {
        LayoutManager::profile_info* info = model.findProfileInfo(profiles.access(p));
        out += "profile[" + info->m_name.utf8_string() + "]\n";
        for (int g = 0; g < info->m_groups.getSize(); ++g)
            out += dumpGroup(info->m_groups.access(g));
    }
    return out;
}

// The card list comes first and then one list per group in group order. An empty list still prints
// "()", so the number of lists can be read from the text.
inline std::string dumpLayout(const LayoutManager::layout_info& l)
{
    std::string out = wxString::Format("layout[%s|%s|%d,%d|", l.m_table, l.m_profile, l.m_menuIconLocation.x,
                                       l.m_menuIconLocation.y)
                          .utf8_string() +
                      dumpPoints(l.m_cardLocations);
    for (int i = 0; i < l.m_groupLocations.getSize(); ++i)
        out += dumpPoints(l.m_groupLocations.access(i));
    return out + "]\n";
}

// The user configuration folder of the temporary HOME without layout files,
// the log on.
class LayoutFiles : public ::testing::Test
{
protected:
    // Initialize has to run before the directory is asked for, as that depends on the current
    // HOME. Logging is switched on before the log is restarted, so the test's messages are written
    // from the start.
    void SetUp() override
    {
        Options::Initialize();
        wxMkPath(Options::getConfigDirectory());
        ApplicationOptions::setLoggingOverride(true);
        clearLayoutFiles();
        vlxLog::restart();
    }

    // Removes the files again and drops the logging override, so the next test finds neither.
    void TearDown() override
    {
        clearLayoutFiles();
        ApplicationOptions::setLoggingOverride(false);
    }

    // The pattern also covers the "Layouts.vl3.unloaded-" files, so keptAside finds only what the
    // running test has made.
    static void clearLayoutFiles()
    {
        Array<wxString> paths = wxDirFiles(Options::getConfigDirectory(), "Layouts.vl3*");
        for (int i = 0; i < paths.getSize(); ++i)
            wxRemoveFile(paths.access(i));
    }

    static std::string archive() { return LayoutManager::archivePath().utf8_string(); }

    // Reads the file anew on each call, so messages written since the last check are seen.
    static std::string logText() { return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string()); }
    static bool logged(const std::string& text) { return logText().find(text) != std::string::npos; }

    // Files beside the archive whose names start with "Layouts.vl3.unloaded-".
    static std::vector<std::string> keptAside()
    {
        return plain(wxDirFiles(Options::getConfigDirectory(), "Layouts.vl3.unloaded-*"));
    }
};

} // namespace layouttest
