/*
 * Reads and writes the table finder's settings, all in one section of the program's options.
 * Single values go straight to Options, some with the HUD's setting as the default. Score rules
 * and filter rules are longer lists: they are joined into one text, cut into numbered chunks by
 * chunkList, and put together again by readChunks, which stops at the first empty chunk. Both
 * sides must therefore agree on the separator, the key names and the numbering from 1. Where
 * nothing has been saved, filters and launch entries have defaults of their own, and the shipped
 * score rules come from a table in the code.
 */
#include "TableFinder/WindowSelectionOptions.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Hud/Layouts/HudOptions.h"
#include "Sites/SiteInterface.h"

#include <initializer_list>

// Part of the address of every saved value here; changing it would leave existing settings unread.
const wxString WindowSelectionOptions::section = "Seatwise";

namespace {

// Two characters, a backslash and a t, not a tab. The tabs inside a rule are hidden by its Base64
// encoding, and Base64 uses no backslash, so an encoded rule cannot be cut in the middle.
const wxString separator = "\\t";
// The longest piece of a list stored under one key. Reading does not depend on it, since chunks
// are joined whatever their length.
constexpr int chunkLength = 128;
// How many keys past the end of a list are blanked on saving. setFilters uses the same number for
// whole filters past the last one.
constexpr int blankChunks = 50;

// A missing key gives an empty text, which readChunks takes as the end of a list.
wxString getText(const wxString& key)
{
    return Options::getString(WindowSelectionOptions::section, key, wxEmptyString);
}

// One condition of a shipped rule. In the table below, second differs from 0 just where op is 4,
// as in {"VP$IP", 4, 55, 99}; the other operators take value alone.
struct builtin_condition
{
    const char* stat;
    int op;
    double value;
    double second;
};

// A score with the conditions it belongs to. An initializer_list only refers to its elements and
// copying one does not copy them, so these structs suit constants such as the table below; a copy
// of one built inside a function would outlive its conditions.
struct builtin_rule
{
    double score;
    std::initializer_list<builtin_condition> conditions;
};

// The category is compared as exact text by getScoreRulesBuiltin, so a caller must spell it just
// as in the table.
struct builtin_set
{
    const char* category;
    std::initializer_list<builtin_rule> rules;
};

// The shipped score rules, in order of evaluation.
const builtin_set builtinSets[] = {
    {"8-9-10 Max Tables: NL/PL",
     {
      {1.93, {{"Hands", 2, 10, 0}}},
      {75.98, {{"VP$IP", 4, 55, 99}}},
      {44.07, {{"Total AF", 4, 0.01, 1}, {"WTSD", 4, 30, 99}, {"VP$IP", 1, 22, 0}}},
      {65.64, {{"W$SD", 4, 1, 29}, {"WTSD", 1, 15, 0}}},
      {-2.00, {{"Flop AF", 0, 2.75, 0}, {"Turn AF", 0, 1.7, 0}, {"River AF", 0, 1.7, 0}}},
      {10.85, {{"WTSD", 4, 1, 13}}},
      {1.47, {{"VP$IP", 4, 22, 35}, {"Flop AF", 0, 1.8, 0}, {"Turn AF", 1, 0.1, 0}, {"River AF", 1, 0.1, 0}}},
      {7.50, {{"VP$IP", 4, 35, 99}, {"Flop AF", 0, 1.8, 0}, {"Turn AF", 1, 0.1, 0}, {"River AF", 1, 0.1, 0}}},
      {-0.69, {{"VP$IP", 3, 22, 0}, {"Flop AF", 0, 1.8, 0}, {"Turn AF", 1, 0.1, 0}, {"River AF", 1, 0.1, 0}}},
      {15.61, {{"VP$IP", 4, 35, 99}, {"Total AF", 4, 0.01, 1.3}}},
      {8.83, {{"VP$IP", 3, 22, 0}, {"Total AF", 4, 0.01, 1.3}}},
      {10.08, {{"Total AF", 4, 0.01, 1.3}, {"VP$IP", 4, 22, 35}}},
      {3.25, {{"VP$IP", 3, 22, 0}}},
      {6.68, {{"VP$IP", 4, 22, 35}}},
      {17.83, {{"VP$IP", 4, 35, 99}}}}},
    {"8-9-10 Max Tables: Limit",
     {
      {1.55, {{"Hands", 2, 10, 0}}},
      {17.61, {{"VP$IP", 4, 50.01, 99}}},
      {3.81, {{"Total AF", 4, 0.01, 1.25}, {"WTSD", 4, 34, 99}, {"VP$IP", 1, 21.01, 0}}},
      {22.89, {{"W$SD", 4, 1, 29}, {"WTSD", 1, 15, 0}}},
      {-0.55, {{"Flop AF", 0, 2, 0}, {"Turn AF", 0, 1.75, 0}, {"River AF", 0, 1.75, 0}}},
      {24.42, {{"WTSD", 4, 1, 18}, {"W$SD", 2, 33, 0}}},
      {0.49, {{"VP$IP", 4, 21, 35}, {"Flop AF", 0, 1.5, 0}, {"Turn AF", 1, 1.25, 0}, {"River AF", 1, 1.25, 0}}},
      {2.25, {{"VP$IP", 4, 35, 99}, {"Flop AF", 0, 1.5, 0}, {"River AF", 1, 1.25, 0}, {"Turn AF", 1, 1.25, 0}}},
      {-0.20, {{"VP$IP", 3, 21, 0}, {"Flop AF", 0, 1.5, 0}, {"Turn AF", 1, 1.25, 0}, {"River AF", 1, 1.25, 0}}},
      {23.83, {{"VP$IP", 4, 35, 99}, {"Total AF", 4, 0.01, 1.25}, {"Turn AF", 3, 1, 0}, {"River AF", 3, 1, 0}}},
      {3.76, {{"VP$IP", 3, 21, 0}, {"Total AF", 4, 0.01, 1.25}, {"Turn AF", 3, 1, 0}, {"River AF", 3, 1, 0}}},
      {13.83, {{"Total AF", 4, 0.01, 1.25}, {"VP$IP", 4, 21, 35}, {"Turn AF", 3, 1, 0}, {"River AF", 3, 1, 0}}},
      {1.10, {{"VP$IP", 3, 21, 0}}},
      {2.50, {{"VP$IP", 4, 21, 35}}},
      {4.56, {{"VP$IP", 4, 35, 99}}}}},
    {"5-6 Max Tables: NL/PL",
     {
      {2.78, {{"Hands", 2, 10, 0}}},
      {59.81, {{"VP$IP", 4, 63, 99}}},
      {33.51, {{"Total AF", 4, 0.01, 1.65}, {"WTSD", 4, 33, 99}, {"VP$IP", 1, 33, 0}}},
      {90.39, {{"W$SD", 4, 1, 33}, {"WTSD", 1, 20, 0}}},
      {-2.33, {{"Flop AF", 0, 2.75, 0}, {"Turn AF", 0, 2, 0}, {"River AF", 0, 2, 0}}},
      {1.64, {{"WTSD", 4, 1, 14}}},
      {7.66, {{"VP$IP", 4, 33, 46}, {"Flop AF", 0, 2, 0}, {"Turn AF", 1, 0.1, 0}, {"River AF", 1, 0.1, 0}}},
      {11.31, {{"VP$IP", 4, 46, 99}, {"Flop AF", 0, 2, 0}, {"River AF", 1, 0.1, 0}, {"Turn AF", 1, 0.1, 0}}},
      {-1.21, {{"VP$IP", 3, 33, 0}, {"Flop AF", 0, 2, 0}, {"River AF", 1, 0.1, 0}, {"Turn AF", 1, 0.1, 0}}},
      {31.39, {{"VP$IP", 4, 46, 99}, {"Total AF", 4, 0.01, 1.65}}},
      {1.93, {{"VP$IP", 3, 33, 0}, {"Total AF", 4, 0.01, 1.3}}},
      {9.66, {{"Total AF", 4, 0.01, 1.65}, {"VP$IP", 4, 33, 46}}},
      {2.74, {{"VP$IP", 3, 33, 0}}},
      {6.21, {{"VP$IP", 4, 33, 46}}},
      {2.55, {{"VP$IP", 4, 46, 99}}}}},
    {"5-6 Max Tables: Limit",
     {
      {2.42, {{"Hands", 2, 10, 0}}},
      {18.59, {{"VP$IP", 4, 63, 99}}},
      {5.33, {{"Total AF", 4, 0.01, 1.65}, {"WTSD", 4, 35, 99}, {"VP$IP", 1, 34, 0}}},
      {33.74, {{"W$SD", 4, 1, 33}, {"WTSD", 1, 20, 0}}},
      {-0.88, {{"Flop AF", 0, 2.25, 0}, {"Turn AF", 0, 2, 0}, {"River AF", 0, 2, 0}}},
      {28.53, {{"WTSD", 4, 1, 18}, {"W$SD", 2, 33, 0}}},
      {0.58, {{"VP$IP", 4, 34, 45}, {"Flop AF", 0, 1.7, 0}, {"Turn AF", 1, 1.45, 0}, {"River AF", 1, 1.45, 0}}},
      {2.31, {{"VP$IP", 4, 45, 63}, {"Flop AF", 0, 1.7, 0}, {"Turn AF", 1, 1.45, 0}, {"River AF", 1, 1.45, 0}}},
      {0.12, {{"VP$IP", 3, 34, 0}, {"Flop AF", 0, 1.7, 0}, {"River AF", 1, 1.45, 0}, {"Turn AF", 1, 1.45, 0}}},
      {21.92, {{"VP$IP", 4, 45, 63}, {"Total AF", 4, 0.01, 1.65}, {"Turn AF", 3, 1.25, 0}, {"River AF", 3, 1.25, 0}}},
      {4.82, {{"VP$IP", 3, 34, 0}, {"Total AF", 4, 0.01, 1.65}, {"Turn AF", 3, 1.25, 0}, {"River AF", 3, 1.25, 0}}},
      {16.38, {{"VP$IP", 4, 34, 45}, {"Total AF", 4, 0.01, 1.65}, {"Turn AF", 3, 1.25, 0}, {"River AF", 3, 1.25, 0}}},
      {0.97, {{"VP$IP", 3, 34, 0}}},
      {1.95, {{"VP$IP", 4, 34, 45}}},
      {6.49, {{"VP$IP", 4, 45, 63}}}}},
};

// Makes a rule fit for joining: Base64 contains neither the colon that setScoreRules puts before
// the score nor the backslash of the separator.
wxString encodeText(const wxString& text)
{
    return wxBase64Encode(Buffer(text));
}

// Writes one line per condition, its four fields parted by tabs. {"Hands", 2, 10, 0} gives Hands,
// 2, 10.0000 and 0.0000. The rule's score is not part of the text; it travels in the parallel list
// of scores.
wxString builtinRuleText(const builtin_rule& rule)
{
    wxString lines;
    for (const builtin_condition& c : rule.conditions)
        lines += wxString::Format("%s\t%d\t%.4f\t%.4f\n", c.stat, c.op, c.value, c.second);
    return encodeText(lines);
}

// Filter 2 with "Color" gives "Filters.2.Color". With "Rules.", whose dot is needed, the result is
// a prefix to which the chunk number is added: "Filters.2.Rules.1".
wxString filterKey(int filter, const char* field)
{
    return wxString::Format("Filters.%d.%s", filter, field);
}

} // namespace

// ---------------------------------------------------------------------------
// Plain values

wxString WindowSelectionOptions::serverAddress()
{
    // Trimmed on reading, because a blank in front would fail a test of how the address starts,
    // such as the one in fetchTables.
    return getText("ServerAddress").Strip(wxString::both);
}

void WindowSelectionOptions::serverAddress(const wxString& address)
{
    Options::setString(section, "ServerAddress", address);
}

// Defines a getter and a setter of the same name for one key. The default is handed over at each
// read and not stored, so changing it here also changes what users see who never saved the
// setting.
#define VL_SW_BOOL(name, key, def)                                                                                     \
    bool WindowSelectionOptions::name() { return Options::getBoolean(section, key, def); }                            \
    void WindowSelectionOptions::name(bool value) { Options::setBoolean(section, key, value); }
#define VL_SW_INT(name, key, def)                                                                                      \
    int WindowSelectionOptions::name() { return Options::getInteger(section, key, def); }                             \
    void WindowSelectionOptions::name(int value) { Options::setInteger(section, key, value); }

// The macros expand to complete function definitions, so these lines take no semicolon. Each name
// must be declared in the class with both forms.
VL_SW_BOOL(show2Max, "Show2Max", true)
VL_SW_BOOL(show6Max, "Show6Max", true)
VL_SW_BOOL(show10Max, "Show10Max", true)
VL_SW_BOOL(beepOnSearchComplete, "BeepOnSearchComplete", true)
VL_SW_BOOL(hideTablesNoStats, "HideTablesNoStats", false)
VL_SW_INT(minPlayers, "MinPlayers", 1)
VL_SW_INT(maxPlayers, "MaxPlayers", 10)
VL_SW_INT(gameIndex, "GameIndex", 0)

#undef VL_SW_BOOL
#undef VL_SW_INT

int WindowSelectionOptions::minHandsRequired()
{
    // Follows the HUD's minimum until a value is saved here; from then on the two are independent.
    return Options::getInteger(section, "MinHands", HudOptions::minHandsRequired());
}

void WindowSelectionOptions::minHandsRequired(int hands)
{
    // Writes to this section only, so the HUD's own setting stays as it is.
    Options::setInteger(section, "MinHands", hands);
}

bool WindowSelectionOptions::currentLimitOnly()
{
    // As with the minimum hands, the HUD's choice is the default until this one is saved.
    return Options::getBoolean(section, "CurrentLimitOnly", HudOptions::currentLimitOnly());
}

void WindowSelectionOptions::currentLimitOnly(bool only)
{
    Options::setBoolean(section, "CurrentLimitOnly", only);
}

WindowSelectionOptions::scoring_e WindowSelectionOptions::scoring()
{
    // The enumerators are stored as plain numbers, so renumbering scoring_e would change the
    // meaning of settings already saved.
    return static_cast<scoring_e>(Options::getInteger(section, "Scoring", scoring_builtin));
}

void WindowSelectionOptions::scoring(scoring_e mode)
{
    Options::setInteger(section, "Scoring", mode);
}

Array<wxString> WindowSelectionOptions::sites()
{
    return wxTokenize(getText("Sites"), ";", false);
}

void WindowSelectionOptions::sites(const Array<wxString>& names)
{
    // Each name is followed by a semicolon, the last one too, and sites() splits at the same
    // character. A site name must not contain one.
    wxString text;
    for (int i = 0; i < names.getSize(); ++i)
        text += names.access(i) + ";";
    Options::setString(section, "Sites", text);
}

void WindowSelectionOptions::limits(const Array<wxString>& labels)
{
    // Same form as the sites. The labels are not read back as a list; useLimit searches the saved
    // text for one label at a time.
    wxString text;
    for (int i = 0; i < labels.getSize(); ++i)
        text += labels.access(i) + ";";
    Options::setString(section, "Limits", text);
}

bool WindowSelectionOptions::useLimit(const wxString& label)
{
    // Semicolons on both sides make the search match whole labels only. With "$1/$2;" saved, a
    // search for "$1" alone would succeed, while ";$1;" is not found.
    return (";" + getText("Limits") + ";").Contains(";" + label + ";");
}

wxString WindowSelectionOptions::database()
{
    // The names come from the HUD's options, not from this section. The line break stands only
    // between names, so a single name is returned unchanged and no names give an empty text.
    const Array<wxString> names = HudOptions::databases();
    wxString joined;
    for (int i = 0; i < names.getSize(); ++i) {
        if (i > 0)
            joined += "\n";
        joined += names.access(i);
    }
    return joined;
}

// ---------------------------------------------------------------------------
// Chunked lists

void WindowSelectionOptions::chunkList(const wxString& prefix, const wxString& joined,
                                       std::vector<std::pair<wxString, wxString>>& out)
{
    // A text of 300 characters gives 300 / 128 + 1 = 3 chunks of 128, 128 and 44. At an exact
    // multiple, or for an empty text, the last chunk is empty, which the reader takes as the end.
    const int chunks = static_cast<int>(joined.length()) / chunkLength + 1;
    for (int n = 1; n <= chunks; ++n)
        out.emplace_back(prefix + wxString::Format("%d", n), joined.Mid((n - 1) * chunkLength, chunkLength));
    // A shorter list may be saved over a longer one. Without a blank after its end, readChunks
    // would run on into the old chunks and join them to the new text. After 3 chunks, the keys 4
    // to 53 are blanked.
    for (int n = chunks + 1; n <= chunks + blankChunks; ++n)
        out.emplace_back(prefix + wxString::Format("%d", n), wxString());
}

wxString WindowSelectionOptions::readChunks(const wxString& prefix)
{
    wxString joined;
    // There is no stored count: the first empty or missing chunk ends the list, so a gap in the
    // numbering would hide everything after it.
    for (int n = 1;; ++n) {
        const wxString chunk = getText(prefix + wxString::Format("%d", n));
        if (chunk.empty())
            break;
        joined += chunk;
    }
    return joined;
}

void WindowSelectionOptions::getScoreRules(const wxString& category, Array<wxString>& rules, Array<double>& scores,
                                           bool fallBackToDefault)
{
    rules = Array<wxString>();
    scores = Array<double>();
    const wxString joined = readChunks("ScoreRules." + category + ".");
    // A category saved with no rules reads the same as one never saved, and both fall back. The
    // inner call passes false, so the fallback happens once even if "Default" is empty too. The
    // shipped rules are not used here; callers get those from getScoreRulesBuiltin.
    if (joined.empty() && fallBackToDefault) {
        getScoreRules("Default", rules, scores, false);
        return;
    }
    const Array<wxString> pieces = wxTokenizeByString(joined, separator);
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        const int colon = piece.Find(':');
        // A piece without a colon still adds an empty rule with score 0, which keeps rules and
        // scores at the same index.
        rules.append(colon == wxNOT_FOUND ? wxString() : piece.Left(colon));
        scores.append(colon == wxNOT_FOUND ? 0.0 : wxGetAsDouble(piece.Mid(colon + 1), 0));
    }
}

void WindowSelectionOptions::setScoreRules(const wxString& category, const Array<wxString>& rules,
                                           const Array<double>& scores)
{
    wxString joined;
    // Stops at the shorter of the two lists, so a rule without a score is not saved. Scores keep
    // two decimals: 1.234 is stored as 1.23.
    for (int i = 0; i < rules.getSize() && i < scores.getSize(); ++i)
        joined += rules.access(i) + ":" + wxString::Format("%.2f", scores.access(i)) + separator;
    std::vector<std::pair<wxString, wxString>> values;
    chunkList("ScoreRules." + category + ".", joined, values);
    // All chunks and blanks go in one call, so that the list is replaced as a whole.
    Options::setStrings(section, values);
}

void WindowSelectionOptions::getScoreRulesBuiltin(const wxString& category, Array<wxString>& rules,
                                                  Array<double>& scores)
{
    // The lists are emptied first, so an unknown category gives two empty lists and not the
    // caller's old contents.
    rules = Array<wxString>();
    scores = Array<double>();
    for (const builtin_set& set : builtinSets) {
        if (category != set.category)
            continue;
        for (const builtin_rule& rule : set.rules) {
            // Rules come out in the same encoded form as saved ones, so callers can treat both
            // alike or hand them to setScoreRules.
            rules.append(builtinRuleText(rule));
            scores.append(rule.score);
        }
    }
}

// ---------------------------------------------------------------------------
// Filters

void WindowSelectionOptions::getFilters(Array<filter_typ_e>& types, Array<Array<wxString>>& rules,
                                        Array<filter_act_e>& actions, Array<long>& colors)
{
    types = Array<filter_typ_e>();
    rules = Array<Array<wxString>>();
    actions = Array<filter_act_e>();
    colors = Array<long>();
    for (int i = 1;; ++i) {
        // A filter exists if it has a type; the first number without one ends the list. The other
        // fields have defaults, so the four lists always grow together.
        const int type = Options::getInteger(section, filterKey(i, "Type"), -1);
        if (type == -1)
            break;
        types.append(static_cast<filter_typ_e>(type));
        actions.append(static_cast<filter_act_e>(Options::getInteger(section, filterKey(i, "Result"), 0)));
        colors.append(Options::getInteger(section, filterKey(i, "Color"), 0));
        rules.append(wxTokenizeByString(readChunks(filterKey(i, "Rules.")), separator));
    }
    // Both tests are needed. setFilters saves the count even when it is 0, so a user who removed
    // every filter gets an empty list, and the defaults appear only where no count was ever saved.
    if (types.getSize() == 0 && Options::getInteger(section, "Filters.Count", -1) == -1) {
        const struct
        {
            int op;
            long colour;
        } defaults[] = {{3, 15461375}, {1, 15466475}};
        for (const auto& d : defaults) {
            types.append(filter_average);
            actions.append(filter_color);
            colors.append(d.colour);
            Array<wxString> list;
            // The same four tab-separated fields as in builtinRuleText, for a single condition.
            // The space at the start belongs to the statistic's name.
            list.append(encodeText(wxString::Format(" SW: Score\t%d\t0\t0", d.op)));
            rules.append(list);
        }
    }
}

void WindowSelectionOptions::setFilters(const Array<filter_typ_e>& types, const Array<Array<wxString>>& rules,
                                        const Array<filter_act_e>& actions, const Array<long>& colors)
{
    const int count = types.getSize();
    // Checked before anything is written, so a mismatch leaves the saved filters untouched.
    if (rules.getSize() != count || actions.getSize() != count || colors.getSize() != count) {
        logMessage("WindowSelectionOptions (Error)", "Unable to save filters. Reason: mismatched array sizes.");
        return;
    }
    // Thousands of keys: one replacement of the file.
    std::vector<std::pair<wxString, wxString>> values;
    // Keys count from 1 and the arrays from 0, hence the i - 1 below.
    for (int i = 1; i <= count; ++i) {
        values.emplace_back(filterKey(i, "Type"), wxString::Format("%d", static_cast<int>(types.access(i - 1))));
        values.emplace_back(filterKey(i, "Result"), wxString::Format("%d", static_cast<int>(actions.access(i - 1))));
        values.emplace_back(filterKey(i, "Color"), wxString::Format("%ld", colors.access(i - 1)));
        wxString joined;
        const Array<wxString>& list = rules.access(i - 1);
        for (int r = 0; r < list.getSize(); ++r)
            joined += list.access(r) + separator;
        // Adds this filter's chunks and their blanks to the same batch, so a filter that lost
        // rules does not keep old ones.
        chunkList(filterKey(i, "Rules."), joined, values);
    }
    // Clears filters left over from a longer list. With 2 filters saved, numbers 3 to 52 are
    // blanked, each with its three fields and 100 rule chunks. The blank Type just after the last
    // filter is what ends the loop in getFilters, which relies on Options giving the default -1
    // for it.
    for (int m = count + 1; m <= count + blankChunks; ++m) {
        for (const char* field : {"Type", "Result", "Color"})
            values.emplace_back(filterKey(m, field), wxString());
        for (int k = 1; k <= 100; ++k)
            values.emplace_back(filterKey(m, "Rules.") + wxString::Format("%d", k), wxString());
    }
    // Not used as a loop bound when reading; it records that the filters have been saved at least
    // once, even if there are none.
    values.emplace_back("Filters.Count", wxString::Format("%d", count));
    Options::setStrings(section, values);
}

// ---------------------------------------------------------------------------
// Client launch entries

void WindowSelectionOptions::getAppLaunchInfo(const wxString& site, Array<wxString>& labels,
                                              Array<wxString>& commands)
{
    // Entries are stored as "label,command;", so neither part may contain a comma or a semicolon.
    // An entry that does not split into exactly two parts is passed over.
    const Array<wxString> pieces = wxTokenize(getText("Launch." + site), ";", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        const Array<wxString> parts = wxTokenize(pieces.access(i), ",", false);
        if (parts.getSize() != 2)
            continue;
        labels.append(parts.access(0));
        commands.append(parts.access(1));
    }
    // The lists are appended to and not emptied first, so callers must pass them empty; labels
    // already there would keep the site's defaults from being used. A site without an interface
    // adds nothing.
    if (labels.getSize() == 0)
        if (SiteInterface* face = SiteInterfaceManager::inst()->getInterface(site, true))
            face->getDefaultLaunch(labels, commands);
}

void WindowSelectionOptions::setAppLaunchInfo(const wxString& site, const Array<wxString>& labels,
                                              const Array<wxString>& commands)
{
    // Lists of different lengths are not saved, and the earlier entries remain.
    if (labels.getSize() != commands.getSize())
        return;
    wxString text;
    for (int i = 0; i < labels.getSize(); ++i)
        text += labels.access(i) + "," + commands.access(i) + ";";
    // Saving empty lists stores an empty text, after which getAppLaunchInfo gives the site's
    // defaults again.
    Options::setString(section, "Launch." + site, text);
}
