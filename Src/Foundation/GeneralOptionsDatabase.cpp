// The two general options held by the active database's settings table.
#include "Foundation/Options.h"
#include "Foundation/FoundationServices.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"

namespace {

// Both values live in the settings table of the active database.
wxString readActiveSetting(const wxString& name, const wxString& defaultValue)
{
    // The slot is asked on each call, so a database registered later is picked up without further
    // set-up.
    ActiveDatabaseSettings* settings = FoundationServices::activeDatabaseSettings().get();
    return settings ? settings->getSetting(name, defaultValue) : defaultValue;
}

void writeActiveSetting(const wxString& name, const wxString& value)
{
    // Without a registered database the new value stays in memory only and lasts until the next
    // reloadSettings().
    if (ActiveDatabaseSettings* settings = FoundationServices::activeDatabaseSettings().get())
        settings->setSetting(name, value);
}

} // namespace

// Cached values: the getters answer from these and do not touch the database.
int GeneralOptions::m_dayStartOffset = 0;
bool GeneralOptions::m_filterPlayerList = true;

int GeneralOptions::dayStartOffset()
{
    return m_dayStartOffset;
}

void GeneralOptions::dayStartOffset(int hours)
{
    // An unchanged value costs no write to the database.
    if (hours == m_dayStartOffset)
        return;
    m_dayStartOffset = hours;
    writeActiveSetting("day_start_offset", wxString::Format("%d", hours));
}

bool GeneralOptions::filterPlayerList()
{
    return m_filterPlayerList;
}

void GeneralOptions::filterPlayerList(bool filter)
{
    if (filter == m_filterPlayerList)
        return;
    m_filterPlayerList = filter;
    writeActiveSetting("filter_player_list", filter ? "true" : "false");
}

void GeneralOptions::reloadSettings()
{
    // The fields are assigned directly, not through the setters, so what was just read is not
    // written back.
    m_dayStartOffset = wxGetAsInt(readActiveSetting("day_start_offset", "0"), 10, 0);
    // Just the exact text "true" turns the filter on; "True" or "1" reads as false.
    m_filterPlayerList = readActiveSetting("filter_player_list", "true") == "true";
}
