// The rows of the per-hand tables as records: what a finished hand fills in
// (HandImportRows.h) and the writer keeps until it sends them as COPY text.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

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
