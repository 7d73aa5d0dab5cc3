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

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>

// One summary row.
struct db_ho_hand_summary
{
    int id_hand = 0;
    int id_site = 0;
    int id_tourney = 0;
    int id_limit = 0;
    int id_table = 0;
    wxString hand_no;
    wxDateTime date_played;
    wxDateTime date_imported;
    int cnt_players = 0;
    int cnt_players_f = 0;
    int cnt_players_t = 0;
    int cnt_players_r = 0;
    double amt_p_effective_stack = 0;
    double amt_f_effective_stack = 0;
    double amt_t_effective_stack = 0;
    double amt_r_effective_stack = 0;
    double amt_pot = 0;
    double amt_rake = 0;
    double amt_mgr = 0;
    int id_win_hand = 0;
    int id_win_hand_lo = 0;
    int id_winner = 0;
    int id_winner_lo = -1;
    int seat_button = 0;
    int card_1 = 0;
    int card_2 = 0;
    int card_3 = 0;
    int card_4 = 0;
    int card_5 = 0;
    bool flg_note = false;
};

// One detail row. The sizing columns are kept per street (0 preflop, 1 flop,
// 2 turn, 3 river); preflop has only the raise columns.
struct db_ho_hand_player_detail
{
    struct sizing
    {
        double amt_bet_facing = 0;
        double val_bet_facing_pct = 0;
        int val_bet_facing_pos = -1;
        double amt_bet_made = 0;
        double val_bet_made_pct = 0;
        double amt_raise_facing = 0;
        double val_raise_facing_pct = 0;
        int val_raise_facing_pos = -1;
        double amt_raise_made = 0;
        double val_raise_made_pct = 0;
        double amt_raise_made_2 = 0;
        double val_raise_made_2_pct = 0;
    };
    // flg_f_first ... flg_r_last, index 0 the flop.
    struct street_flags
    {
        bool first = false;
        bool open = false;
        bool open_opp = false;
        bool last = false;
    };

    int id_hand = 0;
    int id_player = 0;
    int seat = 0;
    int holecard_1 = 0;
    int holecard_2 = 0;
    int holecard_3 = 0;
    int holecard_4 = 0;
    int id_suits = 0;
    double amt_before = 0;
    double amt_blind = 0;
    double amt_ante = 0;
    double amt_bet[4] = {};
    double amt_bet_ttl = 0;
    int id_action[4] = {};
    street_flags flags[3];
    bool flg_p_reserved = false;
    sizing sizes[4];
};

// One combinations row: the hand analysis of one player, street by street.
struct db_ho_hand_player_combinations
{
    int id_hand = 0;
    int id_player = 0;
    // Hand category per street (0 flop, 1 turn, 2 river); -1 none.
    int category[3] = {-1, -1, -1};
    int value[3][3] = {};
    bool f_mark[6] = {};
    int f_count[2] = {};
    bool t_mark[4] = {};
    int t_count[2] = {};
};

// One statistics row. Street columns are kept per street (0 preflop, 1 flop,
// 2 turn, 3 river); the table has only those that exist for the street.
struct db_ho_hand_player_statistics
{
    struct street
    {
        bool bet = false;
        int cnt_raise = 0;
        bool first_raise = false;
        int cnt_call = 0;
        bool check = false;
        bool check_raise = false;
        bool fold = false;
        bool saw = false;
        bool face_raise = false;
        bool b3bet = false;
        bool b3bet_opp = false;
        bool b3bet_def_opp = false;
        char b3bet_action = 'N';
        bool b4bet = false;
        bool b4bet_opp = false;
        bool b4bet_def_opp = false;
        char b4bet_action = 'N';
        bool cbet = false;
        bool cbet_opp = false;
        bool cbet_def_opp = false;
        char cbet_action = 'N';
        bool flt = false;
        bool flt_opp = false;
        bool flt_def_opp = false;
        char flt_action = 'N';
        bool donk = false;
        bool donk_opp = false;
        bool donk_def_opp = false;
        char donk_action = 'N';
    };

    int id_hand = 0;
    int id_player = 0;
    int id_player_real = 0;
    int id_holecard = 0;
    int id_limit = 0;
    int id_session = 0;
    wxDateTime date_played;
    int position = 0;
    int cnt_players = 0;
    bool flg_p_open = false;
    bool flg_p_open_opp = false;
    bool flg_p_limp = false;
    bool flg_p_ccall = false;
    bool flg_vpip = false;
    bool flg_p_squeeze = false;
    bool flg_p_squeeze_opp = false;
    bool flg_p_squeeze_def_opp = false;
    char enum_p_squeeze_action = 'N';
    street streets[4];
    char enum_allin = 'N';
    char enum_face_allin = 'N';
    char enum_face_allin_action = 'N';
    bool flg_blind_s = false;
    bool flg_blind_b = false;
    bool flg_blind_ds = false;
    bool flg_blind_db = false;
    bool flg_sb_steal_fold = false;
    bool flg_bb_steal_fold = false;
    bool flg_blind_def_opp = false;
    bool flg_steal_att = false;
    bool flg_steal_opp = false;
    bool flg_blind_k = false;
    bool flg_showdown = false;
    bool flg_won_hand = false;
    double amt_won = 0;
    int id_final_hand = 0;
    int id_final_hand_lo = 0;
    bool flg_showed = false;
    char enum_folded = 'N';
};

// The lookups that filling the rows needs; the import's per-database state
// answers them.
typedef HandHistoryDatabaseImport::DatabaseVariables ImportVariables;

void populateStruct(int tableId, int limitId, int tourneyId, const HandHistoryDatabase::hand_info& hand,
                    db_ho_hand_summary& row, ImportVariables* vars);
void populateStruct(int tableId, int limitId, int playerId, int sessionId, const HandHistoryDatabase::hand_info& hand,
                    const HandHistoryDatabase::player_info& player, db_ho_hand_player_detail& row,
                    ImportVariables* vars);
void populateStruct(int tableId, int limitId, int playerId, int sessionId, const HandHistoryDatabase::hand_info& hand,
                    const HandHistoryDatabase::player_info& player, db_ho_hand_player_combinations& row);
// Fills the statistics row; for Omaha it also writes the suit pattern into the
// player's detail row, which must be filled first.
void populateStruct(int tableId, int limitId, int playerId, int sessionId, const HandHistoryDatabase::hand_info& hand,
                    const HandHistoryDatabase::player_info& player, db_ho_hand_player_statistics& row,
                    db_ho_hand_player_detail& detail, ImportVariables* vars);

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
// Appends the text's UTF-8 bytes to out.
void appendUtf8(std::string& out, const wxString& text);
// Appends the COPY text form of text to out, as UTF-8.
void appendCopyEscapedUtf8(std::string& out, const wxString& text);
