// A database as it stood at schema version 300029, for the tests of the
// schema update: built from the current schema script without Omaha, then
// the changes of the later migration steps undone.
#pragma once

#include "TestSupport.h"

#include <string>

namespace vltest {

namespace oldschema {

const char kOmahaStart[] = "-- QUERY: OMAHA START";
const char kOmahaEnd[] = "-- QUERY: OMAHA END";

inline std::string schemaScript()
{
    return vltest::readFile(vltest::dataDir() + "/Schemas/schema.postgres.sql");
}

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The changes of the migration steps, undone: a database as it stood at
// version 300029, before Omaha, currencies, the table-type table, the
// statistics column cnt_players, the player's Omaha icon and the current
// position table.
const char kUndoToVersion300029[] = R"SQL(
ALTER TABLE holdem_limit DROP COLUMN limit_currency;
ALTER TABLE holdem_hand_player_statistics DROP COLUMN cnt_players, DROP COLUMN val_curr_conv;
ALTER TABLE tourney_holdem_hand_player_statistics DROP COLUMN cnt_players;
ALTER TABLE holdem_table_session_summary DROP COLUMN val_curr_conv;
ALTER TABLE tourney_holdem_results DROP COLUMN val_curr_conv;
ALTER TABLE tourney_holdem_summary DROP COLUMN tourney_currency, DROP COLUMN val_detect;
DROP TABLE tourney_table_type;
CREATE TABLE lookup_tourney_table_type (id_type smallint NOT NULL, description text);
ALTER TABLE player DROP COLUMN val_icon_omaha;
DELETE FROM player WHERE id_player = -1;
DROP INDEX "thr:idx2-id_player";
DROP INDEX "htss:idx3-date_start";
DROP INDEX "thhpc:idx1-id_player";
DROP INDEX "hhpc:idx1-id_hand";
DROP INDEX "thhpc:idx2-id_hand";
ALTER TABLE holdem_hand_player_detail RENAME CONSTRAINT holdem_hand_player_detail_primary_key
    TO holdem_hand_player_primary_key;
DELETE FROM lookup_actions WHERE id_action = 0;
DELETE FROM lookup_positions;
INSERT INTO lookup_positions VALUES (2, 8, 'SB', true, false, false, false), (2, 9, 'BB', true, false, false, false),
    (6, 8, 'SB', true, false, false, false), (6, 9, 'BB', true, false, false, false);
CREATE TABLE holdem_hand_player_statistics_temp (left_over integer);
CREATE TABLE holdem_cache (id_player integer);
CREATE TABLE tourney_holdem_cache (id_player integer);
UPDATE settings SET setting_value = '300029' WHERE setting_name = 'dbversion';
)SQL";

} // namespace oldschema

// False when the schema script lacks its Omaha markers.
inline bool buildSchemaVersion300029(const PgTestDatabase& db)
{
    using namespace oldschema;
    std::string script = schemaScript();
    const size_t start = script.find(kOmahaStart);
    const size_t end = script.find(kOmahaEnd);
    if (start == std::string::npos || end == std::string::npos)
        return false;
    script.erase(start, end + sizeof(kOmahaEnd) - 1 - start);
    db.exec(replaceAll(script, "{postgresuser}", db.scalar("SELECT current_user;")));
    db.exec(kUndoToVersion300029);
    return true;
}

} // namespace vltest
