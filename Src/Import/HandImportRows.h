// The rows of the per-hand tables (<family>hand_summary, hand_player_detail,
// hand_player_combinations, hand_player_statistics) as records, how they are
// filled from a finished hand, and their COPY text.
//
// The writer sends every table with COPY and names no columns, so each row text
// lists every column in the table's order. The family (Hold'em or Omaha, cash
// or tournament) decides which optional columns a row has:
//  - summary: id_tourney (tournament), amt_rake and amt_mgr (cash),
//    id_win_hand_lo and id_winner_lo (Omaha);
//  - detail: holecard_3, holecard_4 and id_suits (Omaha);
//  - statistics: flg_blind_ds, flg_blind_db and val_curr_conv (cash),
//    id_final_hand_lo (Omaha); id_session (cash) or id_tourney (tournament) is
//    written as the placeholder "{1}" that the writer fills when it sends.
#pragma once

#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Import/HandRowRecords.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

// The lookups that filling the rows needs; the import's per-database state
// answers them.
typedef HandHistoryDatabaseImport::DatabaseVariables ImportVariables;

// The ids of a hand's players, each player looked up once, when his ids are
// first asked for: a new player takes the next id then, as he would by one
// look-up per ask. The look-up marks him for rating unless the hand is a
// tournament's.
class HandPlayerIds
{
public:
    HandPlayerIds(ImportVariables* vars, const HandHistoryDatabase::hand_info& hand);
    // The id his hands count under (an alias's), and his own.
    int alias(int player);
    int own(int player);

private:
    void know(int player);

    ImportVariables* m_vars;
    const HandHistoryDatabase::hand_info& m_hand;
    bool m_keepUnmarked;
    std::vector<int> m_alias, m_own;
    std::vector<bool> m_known;
};

void populateStruct(int tableId, int limitId, int tourneyId, const HandHistoryDatabase::hand_info& hand,
                    db_ho_hand_summary& row, ImportVariables* vars, HandPlayerIds& players);
void populateStruct(int tableId, int limitId, int playerId, int sessionId, const HandHistoryDatabase::hand_info& hand,
                    const HandHistoryDatabase::player_info& player, db_ho_hand_player_detail& row,
                    ImportVariables* vars);
void populateStruct(int tableId, int limitId, int playerId, int sessionId, const HandHistoryDatabase::hand_info& hand,
                    const HandHistoryDatabase::player_info& player, db_ho_hand_player_combinations& row);
// Fills the statistics row (ownId: the player's own id, for an alias's
// hands); for Omaha it also writes the suit pattern into the player's detail
// row, which must be filled first.
void populateStruct(int tableId, int limitId, int playerId, int ownId, int sessionId,
                    const HandHistoryDatabase::hand_info& hand, const HandHistoryDatabase::player_info& player,
                    db_ho_hand_player_statistics& row, db_ho_hand_player_detail& detail, ImportVariables* vars);

// The first value of a row that its column cannot hold ("" when every one
// fits), named with its column, as the hand's error: money and percentages
// of the pot are numeric(11,2), the won amount of a cash hand numeric(9,2).
wxString outOfColumnRange(const db_ho_hand_summary& row);
wxString outOfColumnRange(const db_ho_hand_player_detail& row, const wxString& player);
wxString outOfColumnRange(const db_ho_hand_player_statistics& row, bool tournament, const wxString& player);

// The COPY line of a row (with its line end) as UTF-8: the columns of the
// family that tournament and omaha name.
std::string copyRow(const db_ho_hand_summary& row, bool tournament, bool omaha);
std::string copyRow(const db_ho_hand_player_detail& row, bool tournament, bool omaha);
std::string copyRow(const db_ho_hand_player_combinations& row, bool tournament, bool omaha);
std::string copyRow(const db_ho_hand_player_statistics& row, bool tournament, bool omaha);
// The date columns' texts of one batch's rows: a hand's rows repeat its
// date, and its summary row the date of the import too, so the texts of the
// last two instants are kept. One serves the rows of one batch, written in
// one go: its dates are written under the local zone in force as the batch
// is written, and the next batch (with a memo of its own) under the zone in
// force then, without asking for the zone at every date.
class CopyDateTexts
{
public:
    // The text of a valid date, as the rows write it; size receives its
    // length. Valid until the next call.
    const char* text(const wxDateTime& value, size_t& size);

private:
    struct Slot
    {
        wxLongLong ticks;
        bool set = false;
        size_t size = 0;
        char text[HandHistoryDatabaseImport::kDateTextRoom];
    };
    Slot m_slots[2];
    int m_older = 0;
};

// The same lines appended to out; a statistics row gets its session (or
// tournament) id in place of the placeholder. The dates' texts of a batch
// come from one memo.
void appendCopyRow(std::string& out, const db_ho_hand_summary& row, bool tournament, bool omaha,
                   CopyDateTexts& dates);
void appendCopyRow(std::string& out, const db_ho_hand_player_detail& row, bool omaha);
void appendCopyRow(std::string& out, const db_ho_hand_player_combinations& row);
void appendCopyRow(std::string& out, const db_ho_hand_player_statistics& row, bool tournament, bool omaha,
                   int session, CopyDateTexts& dates);

// The detail and history rows in COPY's binary form ("COPY ... FROM STDIN
// (FORMAT binary)"), which the server reads with less work than their text:
// most of a detail row is amounts, whose text the server parses digit by
// digit, and a history's text it reads byte by byte for its escapes.
// beginBinaryCopy writes the data's header, endBinaryCopy its trailer. A
// row is written for the column types detailColumnTypes names (as the
// server's format_type names them, in the table's order); false when one of
// its values is out of its column's range, so that the rows go as text and
// the server refuses them as it refuses their text.
void beginBinaryCopy(std::string& out);
bool appendBinaryCopyRow(std::string& out, const db_ho_hand_player_detail& row, bool omaha);
void endBinaryCopy(std::string& out);
std::vector<std::string> detailColumnTypes(bool omaha);
// A hand's history row in binary form, from its COPY text ("<id>\t<the
// history escaped>\n"), for the column types historyColumnTypes names.
// False, with nothing appended, for a text that is not such a row (one the
// server would refuse or read otherwise): the rows then go as text.
bool appendBinaryHistoryRow(std::string& out, const std::string& row);
std::vector<std::string> historyColumnTypes();

// The same lines as text.
wxString generateHoldemSQL(const db_ho_hand_summary& row, bool tournament);
wxString generateOmahaSQL(const db_ho_hand_summary& row, bool tournament);
wxString generateHoldemSQL(const db_ho_hand_player_detail& row, bool tournament);
wxString generateOmahaSQL(const db_ho_hand_player_detail& row, bool tournament);
wxString generateHoldemSQL(const db_ho_hand_player_combinations& row, bool tournament);
wxString generateOmahaSQL(const db_ho_hand_player_combinations& row, bool tournament);
wxString generateHoldemSQL(const db_ho_hand_player_statistics& row, bool tournament);
wxString generateOmahaSQL(const db_ho_hand_player_statistics& row, bool tournament);

// A text value in COPY text form: backslash, tab, line feed and carriage return
// escaped.
wxString copyEscape(const wxString& text);
// Appends the COPY text form of text to out, as UTF-8.
void appendCopyEscapedUtf8(std::string& out, const wxString& text);
