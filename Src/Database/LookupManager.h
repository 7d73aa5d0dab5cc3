#pragma once

// Process-wide cache of the small lookup tables of the active database (cash
// limits, tournament blind levels, hand ranks, tournament table types and
// tournament types) and of the registered poker sites, plus the card and
// starting-hand group codes that the hand tables store.
//
// One re-entrant lock guards every list and both id counters.

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "Database/DatabaseServices.h"

#include <wx/string.h>
#include <wx/thread.h>

class Query;

// The pool reaches the cache through LookupCacheService when it makes a
// database active.
class LookupManager : public LookupCacheService
{
public:
    struct limit_info
    {
        int id = 0;
        wxString name;
        double amtSmall = 0.0;
        double amtBig = 0.0;
        bool nlpl = false;
        int mult = 1;
        bool lo = false;
        wxString currency;
    };

    struct site_info
    {
        int id = 0;
        wxString abbr;
        wxString name;
        wxString displayName;
    };

    struct hand_info
    {
        int id = 0;
        wxString groupName;
        wxString groupDetails;
    };

    struct table_info
    {
        int id = 0;
        wxString description;
        int tables = 0;
        int seats = 0;
        wxString speed;
        wxString flags;
    };

    struct id_value
    {
        int id = 0;
        wxString value;
    };

    static LookupManager* inst();

    // Loading.
    void load(SmartPointer<Connection> connection) override;
    void checkLoad();
    void resetLimits();
    void resetBlinds();
    void resetHands();
    void loadTableType(SmartPointer<Connection>& connection);

    // Sites (filled by the site registry, independent of the database).
    void addSite(int id, wxString abbr, wxString name, wxString displayName);
    // Forgets the site last registered with that id.
    void removeSite(int id);
    Array<int> getSites() override;
    wxString getSiteName(int id) override;
    wxString getSiteAbbr(int id) override;
    wxString getSiteDisplayName(int id);
    int getSiteId(wxString text);

    // Cash limits and blind levels.
    Array<int> getLimits();
    Array<int> getOmahaLimits();
    Array<int> getBlinds();
    wxString getLimitDesc(int id);
    wxString getOmahaLimitDesc(int id);
    wxString getBlindDesc(int id);
    wxString getOmahaBlindDesc(int id);
    int getLimitId(wxString name);
    int getOmahaLimitId(wxString name);
    int getBlindId(wxString name);
    double getLimitBetBig(int id, bool raw);
    double getOmahaLimitBetBig(int id, bool raw);
    double getLimitBetSmall(int id, bool raw);
    double getOmahaLimitBetSmall(int id, bool raw);
    double getBlindBetBig(int id);
    double getOmahaBlindBetBig(int id);
    wxString getLimitCurrency(int id);
    wxString getOmahaLimitCurrency(int id);
    int getNextLimitId();
    int getOmahaNextLimitId();
    void setLimit(int id, const wxString& name, const wxString& currency, double small, double big, bool nlpl,
                  int mult);
    void setOmahaLimit(int id, const wxString& name, const wxString& currency, double small, double big, bool nlpl,
                       int mult, bool lo);
    void setBlind(int id, wxString name, double small, double big, bool nlpl, int mult);
    void setOmahaBlind(int id, wxString name, double small, double big, bool nlpl, int mult, bool lo);

    // Hand ranks.
    void addHand(int id, wxString groupName, wxString groupDetails);
    wxString getHandName(int id);

    // Tournament table types and tournament types.
    Array<int> getTableTypes();
    Array<int> getTourneyTypes();
    wxString getTableTypeDesc(int id);
    wxString getTourneyTypeDesc(int id);
    int getTableType(const wxString& description);
    int getTourneyType(const wxString& description);
    int getTableType(SmartPointer<Connection>& connection, const wxString& description);
    int addTableType(const wxString& description, int tables, int seats, const wxString& speed,
                     const wxString& flags);
    int addTableType(SmartPointer<Connection>& connection, const wxString& description, int tables, int seats,
                     const wxString& speed, const wxString& flags);

    // Players.
    int getPlayerId(SmartPointer<Connection> connection, wxString name, int siteId);

    // Per-player lookups of the expression language, run with the filter of
    // the calling query (may be null) on the active database; the game is
    // Omaha when that query's name holds "Omaha". -1 on failure. The only
    // session information is "sessions_won": the sessions with a positive
    // sum won.
    double getSessionInfoByDay(wxString kind, Query* query, int player, int day, int month, int year);
    double getSessionInfoByMonth(wxString kind, Query* query, int player, int month, int year);
    double getSessionInfoByLimit(wxString kind, Query* query, int player, int limit);
    double getSessionInfoByPlayer(wxString kind, Query* query, int player);
    int getRealMinutesPlayedByDay(Query* query, int player, int day, int month, int year);
    int getRealMinutesPlayedByMonth(Query* query, int player, int month, int year);
    int getRealMinutesPlayedByLimit(Query* query, int player, int limit);
    int getRealMinutesPlayedByPlayer(Query* query, int player);

    // Card and starting-hand group codes: pure functions, no lock, any thread.
    static wxString getCardValue(int value);
    static int getCardIndex(wxString card);
    static wxString getCardPairValue(int index);
    static int getCardPairIndex(wxString group);
    static int getCardPairIndex(const wxString& card1, const wxString& card2);
    static wxString makeCardPair(wxString card1, wxString card2);
    static wxString getCardQuadValue(int index);
    static int getCardQuadIndex(wxString group);
    static wxString makeCardQuad(wxString card1, wxString card2, wxString card3, wxString card4, wxString* suits);
    static void sortCards(wxString& card1, wxString& card2, wxString& card3, wxString& card4);
    static wxString getHandGroupName(int group);

private:
    LookupManager();
    ~LookupManager() override;
    LookupManager(const LookupManager&) = delete;
    LookupManager& operator=(const LookupManager&) = delete;

    static void insertBlind(Array<limit_info>& list, const limit_info& level);
    // Lookups of one field of a cached limit or level (lazily loaded, under
    // the lock): an amount (times the multiplier for no-limit and pot-limit
    // unless raw), a text, and the id of a name.
    double cachedAmount(Array<limit_info>& list, int id, double limit_info::*amount, bool raw);
    wxString cachedField(Array<limit_info>& list, int id, wxString limit_info::*field, const wxString& fallback);
    int cachedIdByName(Array<limit_info>& list, const wxString& name);
    // The ids of a cached list, in list order (lazily loaded, under the lock).
    template <class T>
    Array<int> cachedIds(const Array<T>& list)
    {
        wxCriticalSectionLocker lock(m_cs);
        checkLoad();
        Array<int> ids;
        for (int i = 0; i < list.getSize(); ++i)
            ids.append(list.access(i).id);
        return ids;
    }
    int insertTableType(SmartPointer<Connection>& connection, const wxString& description, int tables, int seats,
                        const wxString& speed, const wxString& flags);

    Array<hand_info> m_hands;
    Array<site_info> m_sites;
    Array<limit_info> m_limits;
    int m_maxLimitId = 0;
    Array<limit_info> m_blinds;
    Array<limit_info> m_omahaLimits;
    int m_maxOmahaLimitId = 0;
    Array<limit_info> m_omahaBlinds;
    Array<table_info> m_tableTypes;
    Array<id_value> m_tourneyTypes;
    wxCriticalSection m_cs;
};
