#include "Sites/Everest/EverestOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <wx/thread.h>

#include <map>

namespace {

struct TourneyFacts
{
    double buyin = 0;
    double rake = 0;
    int entries = 0;
};

// The facts of each table name looked up so far, listed or not: the file is
// read once per name for the life of the program. Import threads share them.
struct TableCaches
{
    wxCriticalSection lock;
    std::map<wxString, int> players;
    std::map<wxString, TourneyFacts> tourneys;
};

TableCaches& caches()
{
    static TableCaches instance;
    return instance;
}

// Both lookups key a table by its name before the first "-" ("Paris-3"
// is a table of the room "Paris").
wxString tableKey(const wxString& tableName)
{
    const int dash = wxFind(tableName, "-");
    return dash < 0 ? tableName : tableName.Left(dash);
}

} // namespace

wxString EverestOptions::tableDataFile()
{
    return Options::getDirectory() + "/Data/Config/Everest.cfg";
}

int EverestOptions::tablePlayers(const wxString& tableName)
{
    const wxString key = tableKey(tableName);
    TableCaches& c = caches();
    wxCriticalSectionLocker held(c.lock);
    const auto found = c.players.find(key);
    if (found != c.players.end())
        return found->second;
    const int seats = key.empty() ? 0 : Options::getInteger("Everest-ShortHandedTables", key, 0, tableDataFile());
    c.players.emplace(key, seats);
    return seats;
}

void EverestOptions::tourneyTables(const wxString& tableName, double* buyin, double* rake, int* entries)
{
    const wxString key = tableKey(tableName);
    TableCaches& c = caches();
    wxCriticalSectionLocker held(c.lock);
    auto found = c.tourneys.find(key);
    if (found == c.tourneys.end()) {
        TourneyFacts facts;
        const wxString row = key.empty() ? wxString() : Options::getString("Everest-TourneyTables", key, "", tableDataFile());
        const Array<wxString> values = wxTokenize(row, ",", false);
        if (values.getSize() == 3) {
            facts.buyin = wxGetAsDouble(values.access(0), 0);
            facts.rake = wxGetAsDouble(values.access(1), 0);
            facts.entries = static_cast<int>(wxGetAsDouble(values.access(2), 0));
        }
        found = c.tourneys.emplace(key, facts).first;
    }
    if (buyin)
        *buyin = found->second.buyin;
    if (rake)
        *rake = found->second.rake;
    if (entries)
        *entries = found->second.entries;
}

void EverestOptions::resetCachesForTests()
{
    TableCaches& c = caches();
    wxCriticalSectionLocker held(c.lock);
    c.players.clear();
    c.tourneys.clear();
}
