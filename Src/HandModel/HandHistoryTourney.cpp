// Tournament summaries in the hand model, and the tournament state that
// tournament hands carry (rebuy tracking, the hero's end of a tournament).
#include "HandModel/HandHistoryDatabase.h"
#include "HandModel/HandHistoryDatabaseDetail.h"

#include "HandModel/HandModelServices.h"
#include "Database/DatabaseServices.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <string_view>

using namespace handmodel;

namespace
{
int scanPlaces(const Array<HandHistoryDatabase::tourney_place_info>& places, const wxString& name)
{
    for (int i = 0; i < places.getSize(); ++i)
        if (places.access(i).name == name)
            return i;
    return -1;
}

// Below this many places a scan is as quick as the index.
const int kIndexedPlaces = 32;

// Appends a place; the entry's name is swapped in (a text assigned is a copy
// of its characters), which leaves the entry's empty. When the append moves
// the indexed list to larger storage, its entries keep their positions: the
// index follows the list instead of being built again at every doubling.
void appendPlace(Array<HandHistoryDatabase::tourney_place_info>& places, HandHistoryDatabase::tourney_place_info& entry,
                 const void*& indexData)
{
    const bool indexed = places.getSize() > 0 && places.accessData() == indexData;
    wxString name;
    name.swap(entry.name);
    places.append(entry);
    places.access(places.getSize() - 1).name.swap(name);
    if (indexed)
        indexData = places.accessData();
}
} // namespace

// The first place of the player. A summary of a large tournament lists tens
// of thousands: the places are indexed by name as they are appended; a list
// replaced or shortened is indexed again.
int HandHistoryDatabase::findPlace(const wxString& name)
{
    const Array<tourney_place_info>& places = m_tourney.places;
    const int size = places.getSize();
    if (size < kIndexedPlaces)
        return scanPlaces(places, name);
    const void* data = places.accessData();
    if (data != m_placeIndexData || size < m_placeIndexSize)
    {
        m_placeSlots.clear();
        m_placeHashes.clear();
        m_placeIndexSize = 0;
        m_placeIndexData = data;
    }
    // Hashed in place: a wide copy of each name was an allocation a place.
    const std::hash<std::wstring_view> hash;
    const auto view = [](const wxString& text) { return std::wstring_view(text.wc_str(), text.length()); };
    if ((size_t)size * 2 > m_placeSlots.size())
    {
        // Half full at most, so that a probe ends soon at a free slot; the
        // entries go in again in list order, the first of a name first.
        size_t slots = 64;
        while (slots < (size_t)size * 4)
            slots *= 2;
        m_placeSlots.assign(slots, -1);
        for (int i = 0; i < m_placeIndexSize; ++i)
        {
            size_t s = m_placeHashes[i] & (slots - 1);
            while (m_placeSlots[s] >= 0)
                s = (s + 1) & (slots - 1);
            m_placeSlots[s] = i;
        }
    }
    const size_t mask = m_placeSlots.size() - 1;
    for (; m_placeIndexSize < size; ++m_placeIndexSize)
    {
        const size_t h = hash(view(places.access(m_placeIndexSize).name));
        m_placeHashes.push_back(h);
        size_t s = h & mask;
        while (m_placeSlots[s] >= 0)
            s = (s + 1) & mask;
        m_placeSlots[s] = m_placeIndexSize;
    }
    // Linear probing without removals meets a name's first entry first.
    const size_t h = hash(view(name));
    for (size_t s = h & mask; m_placeSlots[s] >= 0; s = (s + 1) & mask)
    {
        const int position = m_placeSlots[s];
        if (m_placeHashes[position] == h && places.access(position).name == name)
            return position;
    }
    return -1;
}

void HandHistoryDatabase::onTnySumBegin(wxString tourneyNo, bool fromHand, bool flag)
{
    if (fromHand)
        m_hand.hand_no.clear();
    else
        m_hand.game.clear(); // a summary file's game is never that of the hand read before it
    m_isSummary = true;
    reset(true, false);
    m_isSummary = true;
    m_tourney.tourney_no = tourneyNo;
    m_tourney.places.refDec();
    m_placeIndexData = nullptr;
    m_tourney.begin_flag = flag;
    m_summaryBuyinRead = false;
}

void HandHistoryDatabase::onTnySumCurrency(wxString code)
{
    if (m_tourney.currency.empty())
        m_tourney.currency = code;
}

wxString HandHistoryDatabase::tourneyCurrencyOf(const hand_info& hand)
{
    const wxString code = hand.buyin_text.empty() ? wxString() : DatabaseServices::currencyOfAmount(hand.buyin_text);
    return code.empty() ? hand.tourney_currency : code;
}

void HandHistoryDatabase::onTnyCurrency(wxString code)
{
    if (m_hand.tourney_currency.empty())
        m_hand.tourney_currency = code;
}

void HandHistoryDatabase::onTnySumBuyin(double buyin, double fee)
{
    m_tourney.buyin = buyin;
    m_tourney.fee = fee;
    m_summaryBuyinRead = true;
}

void HandHistoryDatabase::onTnySumTableType(const wxString& tableType)
{
    m_tourney.table_type_text = tableType;
    m_isSummary = true;
}

void HandHistoryDatabase::onTnySumTourneyType(int tourneyType, wxString game)
{
    m_tourney.tourney_type = tourneyType;
    m_tourney.game = game;
    m_isSummary = true;
}

void HandHistoryDatabase::onTnySumTableTypeInfo(int tables, int seats, const wxString& speed,
                                                const wxString& tags)
{
    TableTypeService* tableTypes = DatabaseServices::tableTypes().get();
    m_tourney.table_type_text = tableTypes ? tableTypes->getTableTypeDesc(tables, seats, speed, tags) : wxString();
    m_isSummary = true;
}

void HandHistoryDatabase::onTnySumWhen(wxDateTime start, wxDateTime end)
{
    m_tourney.start_time = start;
    m_tourney.end_time = end;
}

void HandHistoryDatabase::onTnySumPlace(const wxString& name, int place, double winnings, bool flag)
{
    HandImportOptions* options = HandModelServices::importOptions().get();
    if (!m_hand.hand_no.empty() && m_hand.observed && options && !options->importObservedHands())
        return;
    const double w = winnings < 0 ? 0 : winnings;
    Array<tourney_place_info>& places = m_tourney.places;
    const int index = findPlace(name);
    if (index >= 0)
    {
        tourney_place_info& entry = places.access(index);
        entry.place = place;
        entry.winnings = std::max(entry.winnings, w);
        entry.place_flag = flag;
        return;
    }
    tourney_place_info entry;
    entry.name = name;
    entry.place = place;
    entry.winnings = w;
    entry.place_flag = flag;
    appendPlace(places, entry, m_placeIndexData);
    m_isSummary = true;
}

// A list still empty is given the room at once: growing it place by place
// copies every place at each doubling.
void HandHistoryDatabase::onTnySumPlacesComing(int count)
{
    if (m_tourney.places.getSize() == 0 && count > kIndexedPlaces)
        m_tourney.places = Array<tourney_place_info>(0, count);
}

void HandHistoryDatabase::onTnySumRebuys(wxString name, int count, double amount, double chips)
{
    Array<tourney_place_info>& places = m_tourney.places;
    const int index = findPlace(name);
    if (index >= 0)
    {
        tourney_place_info& entry = places.access(index);
        entry.rebuy_count += count;
        entry.rebuy_amount += amount;
        entry.tracked_chips += chips;
        entry.rebuys_known = true;
        return;
    }
    tourney_place_info entry;
    entry.name = name;
    entry.rebuy_count = count;
    entry.rebuy_amount = amount;
    entry.tracked_chips = chips;
    entry.rebuys_known = true;
    entry.created_by_rebuy = true;
    appendPlace(places, entry, m_placeIndexData);
}

void HandHistoryDatabase::onTnySumAddons(wxString name, int count, double amount)
{
    Array<tourney_place_info>& places = m_tourney.places;
    const int index = findPlace(name);
    if (index >= 0)
    {
        tourney_place_info& entry = places.access(index);
        entry.addon_count = count;
        entry.addon_amount = amount;
        entry.rebuys_known = true;
        return;
    }
    tourney_place_info entry;
    entry.name = name;
    entry.addon_count = count;
    entry.addon_amount = amount;
    entry.rebuys_known = true;
    appendPlace(places, entry, m_placeIndexData);
}

void HandHistoryDatabase::onTnySumPlayerCount(int count)
{
    m_tourney.player_count = count;
}

void HandHistoryDatabase::onTnySumEnd()
{
    // A summary of its own is stored only when what names and prices it was
    // read: the header's number, the buy-in (a freeroll's 0 counts) and the
    // places. Anything less is refused, with the file it came from.
    const wxString missing = summaryGap();
    if (!missing.empty())
    {
        wxString text = "Tournament summary";
        if (!m_tourney.tourney_no.empty())
            text += " #" + m_tourney.tourney_no;
        text += " not stored: " + missing;
        if (m_history && !m_history->getSourceName().empty())
            text += " (file " + m_history->getSourceName() + ")";
        errorMessage(text);
        return;
    }
    m_complete = true;
}

wxString HandHistoryDatabase::summaryGap() const
{
    if (m_tourney.tourney_no.empty())
        return "no tournament number was read";
    if (!m_summaryBuyinRead)
        return "no buy-in was read";
    const Array<tourney_place_info>& places = m_tourney.places;
    if (places.getSize() == 0)
        return "no places were read";
    for (int i = 0; i < places.getSize(); ++i)
        if (places.access(i).name.empty())
            return "a place without a player name";
    return wxString();
}

void HandHistoryDatabase::onTnyEndAtXPlayers(int count)
{
    m_tourney.end_at_players = count;
}

HandHistoryDatabase::tourney_summary_info& HandHistoryDatabase::accessTourneySummaryInfo()
{
    if (m_tourney.game.empty())
        m_tourney.game = m_hand.game;
    m_isSummary = false;
    return m_tourney;
}

void HandHistoryDatabase::tourneyReset()
{
    m_tourney.hero_last_hand.clear();
    m_hand.buyin_text.clear();
    m_hand.tourney_currency.clear();
    m_tourney.places.refDec();
    m_placeIndexData = nullptr;
}

void HandHistoryDatabase::endTourney()
{
    m_tourney.ended = true;
    handModelSiteEndTourney(m_tourney.site_id, m_hand.tourney_no);
}

// Before a player of a tracked tournament is stored: a stack that grew since
// the hero's previous hand, in which the player also sat, is an add-on.
void HandHistoryDatabase::rebuyTrackPlayer(const wxString& name, double chips)
{
    const int index = findPlace(name);
    if (index < 0)
    {
        onTnySumRebuys(name, 0, 0, chips);
        return;
    }
    tourney_place_info& entry = m_tourney.places.access(index);
    if (entry.last_hand == m_tourney.hero_last_hand && chips - entry.tracked_chips > 0.001)
    {
        const int plus = wxFind(m_hand.buyin_text, "+", 0);
        if (plus >= 0)
        {
            onTnySumAddons(name, 1, convertCurrencyToDollars(m_hand.buyin_text.substr(0, plus)));
            // The add-on handler may have grown the list: look the entry up again.
            m_tourney.places.access(findPlace(name)).tracked_chips = chips;
            return;
        }
    }
    entry.tracked_chips = chips;
}
