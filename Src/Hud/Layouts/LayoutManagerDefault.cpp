// The built-in default HUD profile: the main group shown for every player
// and five popup grids (totals and the four position columns per statistic).
#include "Hud/Layouts/LayoutManager.h"

namespace {

// Writes the default profile through the same addGroup and addGroupItem calls for every element,
// driven by the row tables below. createDefault adds the main group, whose navigation text names
// the five popups, then creates each popup as a grid with a header and one line per table row.
// Builder remembers the profile, the current group and the font, so a group must be added and
// selected before its items. Item names such as "New Line" and the "_TXT:" prefix are the ones
// SeatBuilder recognises when it builds the HUD.
typedef LayoutManager LM;

// Packed 0x00BBGGRR.
constexpr unsigned int rgb(unsigned int red, unsigned int green, unsigned int blue)
{
    // Red is in the lowest byte: rgb(255, 128, 64) is 255 + 32768 + 4194304 = 4227327.
    return red + 256 * green + 65536 * blue;
}

const unsigned int kPlayerColour = rgb(98, 255, 176);
const unsigned int kHandsColour = rgb(255, 128, 64);
const unsigned int kFirstColumnColour = rgb(198, 255, 198);
const unsigned int kOtherColumnColour = rgb(255, 255, 255);

// These names serve as both title and target in the navigation text, and popups are looked up by
// name, so they must equal the group names createDefault uses.
const char* const kPopupGroups[] = {"Overview", "Preflop Statistics", "Flop Statistics", "Turn Statistics",
                                    "River Statistics"};

// One statistic row of a popup grid.
struct Row
{
    // The "_TXT:" prefix is cut off when the text is shown.
    const char* label;
    const char* stat;
    int decimals;
    // Adds the suffix "%" to the statistic, and SeatBuilder appends its own " ({%})" to that.
    bool percent;
    // A further "Horizontal Line" after the row.
    bool lineAfter = false;
    // Only the blinds column shows the statistic; the others are empty texts.
    bool blindsOnly = false;
};

const Row kOverview[] = {
    {"_TXT:Hands Played", "Hands", 0, false},
    {"_TXT:Amount Won", "Amount Won", 2, false},
    {"_TXT:BB Won Per 100 Hands", "BB/100", 2, false},
    {"_TXT:Hands Won", "Win %", 0, true, true},
    {"_TXT:VP$IP", "VP$IP", 0, true},
    {"_TXT:PFR", "PFR", 0, true},
    {"_TXT:Went to Showdown", "WTSD", 0, true},
    {"_TXT:Won at Showdown", "W$SD", 0, true},
    {"_TXT:Total Aggr Frequency", "Total AFq", 0, true},
    {"_TXT:Total Aggr Factor", "Total AF", 2, false, true},
};

// The two rows about folding a blind to a steal set blindsOnly, so their Total, EP, MP and LP
// cells stay empty.
const Row kPreflop[] = {
    {"_TXT:VP$IP", "VP$IP", 0, true},
    {"_TXT:Call PFR", "Call PFR", 0, true},
    {"_TXT:Call 3 Bet", "Call PF 3Bet", 0, true},
    {"_TXT:Fold to 3 Bet", "Fold to PF 3Bet", 0, true},
    {"_TXT:Limp w/Prev Callers", "LWPC", 0, true},
    {"_TXT:Cold Call", "CCPF", 0, true},
    {"_TXT:Fold BB to Steal", "Fold BB to Steal", 0, true, false, true},
    {"_TXT:Fold SB to Steal", "Fold SB to Steal", 0, true, false, true},
    {"_TXT:Fold Steal to Reraise", "Fold Steal to Blind Reraise", 0, true, true},
    {"_TXT:PFR", "PFR", 0, true},
    {"_TXT:3 Bet", "3Bet Preflop", 0, true},
    {"_TXT:4+ Bet", "4Bet Preflop", 0, true},
    {"_TXT:Raise First In", "RFI", 0, true},
    {"_TXT:Raise w/Prev Callers", "RWPC", 0, true},
    {"_TXT:Aggr Frequency", "Preflop AFq", 0, true},
    {"_TXT:Aggr Factor", "Preflop AF", 2, false},
    {"_TXT:Attempt to Steal", "Att To Steal", 0, true},
};

// The street grids share their rows; "%s" is the street's name.
struct StreetRow
{
    // Label and statistic are patterns for streetText, so a literal percent sign has to be written
    // "%%".
    const char* label;
    const char* stat;
    int decimals;
    bool percent;
    bool lineAfter;
    // Such a row is left out of the turn and river grids.
    bool flopOnly;
};

// For the flop "Saw %s %%" becomes "Saw Flop %" and "Fold to %c Bet" becomes "Fold to F Bet". The
// results must be existing statistic names, so spelling and spaces matter.
const StreetRow kStreet[] = {
    {"_TXT:Saw %s", "Saw %s %%", 0, true, false, false},
    {"_TXT:Won $ When Saw Flop", "W$WSF", 0, true, false, true},
    {"_TXT:Fold to Bet", "Fold to %c Bet", 0, true, false, false},
    {"_TXT:Fold to Continuation Bet", "Fold to %c CBet", 0, true, false, false},
    {"_TXT:Fold to Raise", "Fold to %c Raise", 0, true, false, false},
    {"_TXT:Fold to 3 Bet", "Fold to %c 3Bet", 0, true, false, false},
    {"_TXT:W$SD When Call", "W$SD %% When Call %s", 0, true, false, false},
    {"_TXT:WTSD When Call", "WTSD %% When Call %s", 0, true, true, false},
    {"_TXT:Bet", "Bet %s", 0, true, false, false},
    {"_TXT:Raise", "Raise %s", 0, true, false, false},
    {"_TXT:3 Bet", "3Bet %s", 0, true, false, false},
    {"_TXT:Check Raise", "Check Raise %s", 0, true, false, false},
    {"_TXT:Continuation Bet", "CBet %s", 0, true, false, false},
    {"_TXT:Aggr Frequency", "%s AFq", 0, true, false, false},
    {"_TXT:Aggr Factor", "%s AF", 2, false, false, false},
    {"_TXT:W$SD When Bet/Raise", "W$SD %% When Bet or Raise %s", 0, true, false, false},
    {"_TXT:WTSD When Bet/Raise", "WTSD %% When Bet or Raise %s", 0, true, false, false},
};

// "%s" becomes the street, "%c" its initial, "%%" a percent sign.
wxString streetText(const char* pattern, const wxString& street)
{
    wxString out;
    for (const char* p = pattern; *p; ++p) {
        // Looking at p[1] stays within the string: after a final '%' it is the terminating zero,
        // which matches no case, and the sign is copied as it is.
        if (*p == '%' && p[1] == 's') {
            out += street;
            ++p;
        } else if (*p == '%' && p[1] == 'c') {
            // Needs a non-empty street name; the callers give F, T or R.
            out += street[0];
            ++p;
        } else if (*p == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Adds items with the attributes every default item shares.
class Builder
{
public:
    // The model is held by reference and must outlive the builder.
    Builder(LM& model, const wxString& profile) : m_model(model), m_profile(profile)
    {
        // The item font: 10 points, default family, normal style and weight.
        m_font.m_pointSize = 10;
        m_font.m_family = 70;
        m_font.m_style = 90;
        m_font.m_weight = 90;
        m_font.m_underline = false;
        m_font.m_faceName = "Geneva";
    }

    // Selects the target of all later item calls; it does not create the group.
    void group(const wxString& name) { m_group = name; }

    void item(const wxString& stat, LM::group_item_type_e type, unsigned int colour, int decimals = 0,
              const wxString& prefix = wxString(), const wxString& suffix = wxString(), bool percent = false,
              LM::position_type_e position = LM::position_all)
    {
        m_model.addGroupItem(m_profile, m_group, stat, type, m_font, colour, 0, decimals, prefix, suffix, 0,
                             wxString(), percent, true, position, Array<LM::cond_fmt>());
    }

    // The text must match the name SeatBuilder compares with, or no line is drawn.
    void line() { item("Horizontal Line", LM::item_special, kOtherColumnColour); }

    void header()
    {
        // The player's name heads the label column, so each popup shows whose figures it holds.
        item("Player", LM::item_stat, kPlayerColour, -1);
        // Total, Blinds, EP, MP, LP must follow the order of the position types that row() runs
        // through, or the headings stand over the wrong columns.
        item("_TXT:Total", LM::item_text, kFirstColumnColour);
        for (const char* column : {"_TXT:Blinds", "_TXT:EP", "_TXT:MP", "_TXT:LP"})
            item(column, LM::item_text, kOtherColumnColour);
        line();
    }

    // The label, the statistic in the five position columns, a line break.
    void row(const wxString& label, const wxString& stat, int decimals, bool percent, bool lineAfter,
             bool blindsOnly)
    {
        item(label, LM::item_text, kOtherColumnColour);
        const wxString suffix = percent ? "%" : "";
        // Relies on the position types being consecutive numbers from position_all to
        // position_late, five in all. A row is thus seven items: label, five cells and the line
        // break.
        for (int position = LM::position_all; position <= LM::position_late; ++position) {
            const unsigned int colour = position == LM::position_all ? kFirstColumnColour : kOtherColumnColour;
            // An empty text still fills the cell; leaving the item out would shift the later
            // columns to the left.
            if (blindsOnly && position != LM::position_blinds)
                item(wxString(), LM::item_text, colour, 0, wxString(), wxString(), percent);
            else
                item(stat, LM::item_stat, colour, decimals, wxString(), suffix, percent,
                     static_cast<LM::position_type_e>(position));
        }
        // The aggression-factor rows end with a two-decimal line break.
        item("New Line", LM::item_special, kOtherColumnColour, label.EndsWith("Aggr Factor") ? 2 : 0);
        // The line comes after the break, so SeatBuilder finds a break at the end of its list and
        // adds no second one before the line.
        if (lineAfter)
            line();
    }

private:
    LM& m_model;
    wxString m_profile;
    wxString m_group;
    LM::font_info m_font;
};

wxString navigation()
{
    wxString text;
    // Each name gives one line such as "TTL:Overview\tPOP:Overview\n", the form popupNames splits
    // again.
    for (const char* name : kPopupGroups)
        text += wxString("TTL:") + name + "\tPOP:" + name + "\n";
    return text;
}

} // namespace

void LayoutManager::createDefault(wxString profile)
{
    wxMutexLocker lock(m_mutex);
    wxString ignored;
    addProfile(profile, ignored);

    Builder build(*this, profile);
    // The group is added before any item names it. show_everyone gives each seat an instance, and
    // is one of the show types for which the note editor is built.
    addGroup(profile, "Player Stats", group_normal, "/", 1, show_everyone, navigation(), wxString(), false, 0, 35);
    build.group("Player Stats");
    build.item("Note Editor", item_special, kOtherColumnColour);
    build.item("Player", item_stat, kPlayerColour, -1);
    // Prefix and suffix put the count in parentheses, as in "(250)".
    build.item("Hands", item_stat, kHandsColour, 0, "(", ")");
    // Also removes the "/" that would follow the hands count, so the first line ends cleanly and
    // the three statistics start the second.
    build.item("New Line", item_special, kOtherColumnColour);
    build.item("VP$IP", item_stat, kOtherColumnColour, 0, "VP: ");
    build.item("PFR", item_stat, kOtherColumnColour, 0, "PR: ");
    build.item("Total AFq", item_stat, kOtherColumnColour, 0, "AFq: ");

    // Adds the group, makes it current and writes the header, so the rows that follow land in it.
    // Each popup call must therefore come directly before its own rows.
    auto popup = [&](const wxString& name) {
        addGroup(profile, name, group_grid, wxString(), 6, show_popup_only, wxString(), wxString(), false, 0, 7);
        build.group(name);
        build.header();
    };
    popup("Overview");
    for (const Row& r : kOverview)
        build.row(r.label, r.stat, r.decimals, r.percent, r.lineAfter, r.blindsOnly);
    popup("Preflop Statistics");
    for (const Row& r : kPreflop)
        build.row(r.label, r.stat, r.decimals, r.percent, r.lineAfter, r.blindsOnly);
    for (const char* street : {"Flop", "Turn", "River"}) {
        popup(wxString(street) + " Statistics");
        // The flop grid gets all 17 rows, turn and river 16 each. The street is wrapped in a
        // wxString so that the text is compared, not the pointer.
        for (const StreetRow& r : kStreet)
            if (!r.flopOnly || wxString(street) == "Flop")
                build.row(streetText(r.label, street), streetText(r.stat, street), r.decimals, r.percent,
                          r.lineAfter, false);
    }
}
