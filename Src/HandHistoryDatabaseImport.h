// HandHistoryDatabaseImport writes finished hands into a database. This
// header holds the class with the records of the lookup caches that its
// per-database import state (DatabaseVariables, declared in
// DatabaseVariables.h) keeps, and the few writer operations that state calls.
#pragma once

#include "Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

class HandHistoryDatabaseImport
{
public:
    class DatabaseVariables;

    // One cash limit or tournament blind level.
    struct limit_info
    {
        int id = 0;
        wxString name;
        double small = 0;
        double big = 0;
        bool nlpl = false;
        int mult = 0;
        bool lo = false;
        wxString currency;
        bool tourney = false;
    };

    // One row of holdem_table or omaha_table.
    struct table_info
    {
        int id_table = 0;
        wxString table_name;
    };

    // One row of table player.
    struct player_info
    {
        int id_player = 0;
        int id_player_alias = 0;
        int id_site = 0;
        wxString player_name;
        wxString player_name_search;
        bool rate_pending = false;
    };

    // The search key of a player: site and lower-case name.
    struct cmp_player_info
    {
        int id_site = 0;
        wxString search;
    };

    struct action_info
    {
        int id_action = 0;
        wxString action;
    };

    struct suits_info
    {
        int id_suits = 0;
        wxString suits;
    };

    struct handrank_info
    {
        int id_hand_rank = 0;
        wxString group_details;
    };

    struct handrank_group
    {
        wxString group_name;
        Array<handrank_info> entries;
    };

    // Waits for the writer's own COPY connections: with all true until every
    // one is idle (result 0), else until one is idle (its index).
    int findEmptyConnection(bool all);

    // "%04d/%02d/%02d %02d:%02d:%02d" of the date in local time.
    static wxString fmt(const wxDateTime& date);
};
