// Auto-rating: every opponent gets an icon from his cash statistics by the
// database's rule sets, after imports and on demand.
//
// - AutoRateOptions: the per-database criteria of a rating run, the import
//   switches and each icon's description and priority, all kept in the
//   database's settings table. Icon descriptions are cached in memory per
//   database and icon (the query function icondesc asks for one per value).
// - AutoRate: the rule sets of Hold'em and Omaha (fourteen icons 2 to 15,
//   each with a description, a priority and rules over statistics), their
//   text form ("ar_rules" + game postfix in the settings table, and the
//   .ate export files), and the rating run, which reports the statistics of
//   the listed players and stores the first matching icon in priority
//   order (icon number - 1) in player.val_icon or val_icon_omaha.
//
// Every operation may be called from any thread; runs of several threads
// and databases may overlap.
#pragma once

#include "Database/Connection.h"
#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

class AutoRate
{
public:
    // How the players-at-table numbers apply.
    enum pat_e
    {
        pat_greater_equal = 0,
        pat_less_equal = 1,
        pat_between = 2
    };

    // One rule: a statistic of the game's cash player statistics, an
    // operator (">=", ">", "<=", "<", "between") and one or two values.
    struct rule_info
    {
        wxString statistic;
        wxString oper;
        wxString value;
        wxString value2;
    };

    // One icon of a rule set. Copies are deep: a copy's rules are its own.
    struct icon_info
    {
        icon_info() = default;
        icon_info(const icon_info& other);
        icon_info& operator=(const icon_info& other);

        int icon = 0;
        int priority = 0;
        wxString description;
        Array<rule_info> rules;
    };

    static AutoRate* inst();

    // The rule text of a set and back (a text beginning "Autorate data
    // Begin" is the older form and is converted). Loading completes a set
    // of fewer than fourteen icons with the missing numbers 2 to 15.
    void saveData(wxString& text, const Array<icon_info>& icons);
    void loadData(wxString text, Array<icon_info>& icons);
    void exportRules(const Array<icon_info>& icons, wxString& text);
    void importRules(Array<icon_info>& icons, wxString text);
    // The stored rule set of a game ("Holdem" or "Omaha") of a database.
    void save(wxString database, const Array<icon_info>& icons, wxString game);
    void load(wxString database, Array<icon_info>& icons, wxString game);
    void load(SmartPointer<Connection> connection, Array<icon_info>& icons, wxString game);
    // The built-in rule set's text ("Use Defaults").
    static wxString defaultRules();
    // The settings-name postfix of a game: "" for "Holdem", else lower case.
    static wxString gamePostfix(const wxString& game);

    // Rates the players (names as the sites write them, with their site
    // ids) with the criteria of the connection's database. details and
    // icons (either may be null) receive one entry per rated player. True
    // when nothing failed; error gathers the failures.
    bool ratePlayers(SmartPointer<Connection> connection, Array<wxString> names, Array<int> siteIds,
                     Array<wxString>* details, Array<int>* icons, bool holdem, bool omaha, wxString& error);
    bool rate(SmartPointer<Connection> connection, Array<wxString> players, Array<int> sites, Array<wxString>* details,
              Array<int>* icons, int minHands, bool handsAll, bool handsSince, wxDateTime since, pat_e which,
              int patMin, int patMax, Array<int> holdemLimits, Array<int> omahaLimits, bool holdem, bool omaha,
              wxString& error);

    // The report statement's minimum-hands condition (the rating run's SQL
    // editor): added to a report over the hand tables after the ")" that
    // follows " GROUP BY", or to a report over the statistics cache as a
    // HAVING on the hands its outer statement adds up per player (after
    // "AS CacheTable", ahead of an ORDER BY). False with error when a
    // statement over the hand tables has no ")" after its GROUP BY, so that
    // no player is rated without the condition.
    static bool addHandsFilter(wxString& sql, const wxString& table, int minHands, wxString& error);

private:
    AutoRate() = default;
    // The icons one pass stores: player ids and their values of a column.
    struct update
    {
        wxString column;
        Array<int> players;
        Array<int> icons;
    };
    // One game's pass: what it stores appended to updates (nothing when no
    // player is rated); false with error when its report fails.
    bool pass(SmartPointer<Connection> connection, const wxString& game, const Array<wxString>& players,
              const Array<int>& sites, const wxString& excluded, int minHands, bool handsSince,
              const wxDateTime& since, pat_e which, int patMin, int patMax, const Array<int>& limits,
              Array<wxString>* details, Array<int>* icons, Array<update>& updates, wxString& error);
    // Stores a pass's icons; false with each refusal appended to error.
    static bool storeIcons(SmartPointer<Connection> connection, const update& icons, wxString& error);
};

class AutoRateOptions
{
public:
    // By database name; the getters also by connection.
    static int minHands(const wxString& database);
    static int minHands(SmartPointer<Connection> connection);
    static void minHands(const wxString& database, int value);
    static bool handsUseSince(const wxString& database);
    static bool handsUseSince(SmartPointer<Connection> connection);
    static void handsUseSince(const wxString& database, bool value);
    static wxDateTime handsUseSinceDate(const wxString& database);
    static wxDateTime handsUseSinceDate(SmartPointer<Connection> connection);
    static void handsUseSinceDate(const wxString& database, const wxDateTime& value);
    static bool handsUseAll(const wxString& database);
    static bool handsUseAll(SmartPointer<Connection> connection);
    static void handsUseAll(const wxString& database, bool value);
    static AutoRate::pat_e playersAtTableWhich(const wxString& database);
    static AutoRate::pat_e playersAtTableWhich(SmartPointer<Connection> connection);
    static void playersAtTableWhich(const wxString& database, AutoRate::pat_e value);
    static int playersAtTableMin(const wxString& database);
    static int playersAtTableMin(SmartPointer<Connection> connection);
    static void playersAtTableMin(const wxString& database, int value);
    static int playersAtTableMax(const wxString& database);
    static int playersAtTableMax(SmartPointer<Connection> connection);
    static void playersAtTableMax(const wxString& database, int value);
    static bool dontRateMe(const wxString& database);
    static bool dontRateMe(SmartPointer<Connection> connection);
    static void dontRateMe(const wxString& database, bool value);
    static Array<int> limits(const wxString& database, const wxString& game);
    static Array<int> limits(SmartPointer<Connection> connection, const wxString& game);
    static void limits(const wxString& database, const wxString& game, const Array<int>& ids);
    static bool autoRateAutoImport(const wxString& database);
    static bool autoRateAutoImport(SmartPointer<Connection> connection);
    static void autoRateAutoImport(const wxString& database, bool value);
    static bool autoRateManualImport(const wxString& database);
    static bool autoRateManualImport(SmartPointer<Connection> connection);
    static void autoRateManualImport(const wxString& database, bool value);
    // An icon's description: from the cache, else the settings table
    // ("Icon %d" by default). The setter writes the table and the cache.
    static wxString iconDescription(const wxString& database, int icon);
    static wxString iconDescription(SmartPointer<Connection> connection, int icon);
    static void iconDescription(const wxString& database, int icon, const wxString& text);
    // An icon's priority (icon - 1 by default).
    static int iconPriority(const wxString& database, int icon);
    static void iconPriority(const wxString& database, int icon, int priority);

    // The three players-at-table texts ("Greater Than or Equal To", "Less
    // Than or Equal To", "Between"): a text's value (0 for none) and back.
    static AutoRate::pat_e playersAtTableEnum(const wxString& text);
    static wxString playersAtTableString(AutoRate::pat_e value);
};
