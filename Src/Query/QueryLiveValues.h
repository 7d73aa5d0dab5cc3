// Values of the poker table a HUD query is run for, which no database holds
// yet (the latest hand's blinds, the players' stacks, the table's last
// hands). The HUD driver installs itself as the source; the expression
// functions live_table_stat, live_player_stat and live_table_history_stat
// ask it with the table index their query carries.
#pragma once

#include <wx/string.h>

class QE_Token;

class QueryLiveValues
{
public:
    virtual ~QueryLiveValues();
    virtual QE_Token getTableStat(int table, const wxString& stat) = 0;
    virtual QE_Token getPlayerStat(int table, const wxString& player, const wxString& stat) = 0;
    virtual QE_Token getTableHistoryStat(int table, const wxString& stat, int index) = 0;

    // The installed source (null: none; the functions then answer 0). A
    // source withdraws itself when destroyed.
    static void install(QueryLiveValues* source);
    static QueryLiveValues* installed();
};
