#include "Replay/ReplayerHands.h"

#include "Foundation/Log.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/SiteInterface.h"

#include <functional>

namespace ReplayerHands {

namespace {

// Watches a parser for the end of the deal: the first action, board card,
// showdown, winner or hand end after a hand began. Every site deals the
// hole cards before any of these.
class DealWatch
{
public:
    explicit DealWatch(HandHistory& parser)
    {
        m_slots += parser.sigHandBegin.connect(this, &DealWatch::begun);
        m_slots += parser.sigPreflopAction.connect(this, &DealWatch::acted);
        m_slots += parser.sigFlopAction.connect(this, &DealWatch::acted);
        m_slots += parser.sigFlop.connect(this, &DealWatch::flop);
        m_slots += parser.sigUncalledBet.connect(this, &DealWatch::paid);
        m_slots += parser.sigWinner.connect(this, &DealWatch::paid);
        m_slots += parser.sigShowdown.connect(this, &DealWatch::shown);
        m_slots += parser.sigActionEnd.connect(this, &DealWatch::ended);
        m_slots += parser.sigHandEnd.connect(this, &DealWatch::handEnded);
    }

    bool over() const { return m_over; }

private:
    void begun(wxString, wxDateTime, int) { m_over = false; }
    void acted(wxString, HandHistory::e_action, double, bool, int) { m_over = true; }
    void flop(wxString, wxString, wxString) { m_over = true; }
    void paid(wxString, double, bool) { m_over = true; }
    void shown(wxString, Array<wxString>, bool) { m_over = true; }
    void ended() { m_over = true; }
    void handEnded(double, double, bool) { m_over = true; }

    SlotContainer m_slots;
    bool m_over = false;
};

// The first player marked as hero; null for none.
const HandHistoryDatabase::player_info* heroOf(const HandHistoryDatabase::hand_info& hand)
{
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (hand.players.access(i).hero)
            return &hand.players.access(i);
    return nullptr;
}

// Reads the text with a fresh parser of the site into a hand model, until
// the hand is complete, the text is used up or settled (asked after every
// line, given the model, the watch and how much of the text was read) is
// true; then hands the model to take. With a settled test the model only
// gathers (a label needs no player's hand valued). False when the parser
// failed on the text.
bool readWith(SiteInterface* site, const wxString& text, bool buildXml,
              const std::function<bool(const HandHistoryDatabase&, const DealWatch&, size_t)>& settled,
              const std::function<void(const HandHistoryDatabase&)>& take)
{
    SmartPointer<HandHistory> parser = site->getHandHistory();
    if (parser.isNull())
        return false;
    // Set up for this text, as when it was recognised.
    bool flag = false;
    parser->supportsHistory(wxString(), text, flag);
    try {
        HandHistoryFeederMemory feeder;
        HandHistoryDatabase model;
        model.listenTo(*parser, buildXml);
        model.analyseAtHandEnd(!settled);
        const DealWatch watch(*parser);
        wxString error;
        if (feeder.loadFile(text + "\n\n", true, error)) {
            // Each pass consumes input; the guard only keeps a parser that
            // stopped consuming from hanging the window.
            for (int guard = 0; guard < 1000000 && !model.isHandComplete() && !feeder.isComplete(); ++guard) {
                feeder.process(*parser);
                if (settled && settled(model, watch, size_t(feeder.bytesRead())))
                    break;
            }
        }
        take(model);
    } catch (const std::exception& e) {
        logMessage("Replayer", wxString::Format("The %s parser failed on a hand text: %s",
                                                site->getSiteDisplayName(), wxString::FromUTF8(e.what())));
        return false;
    }
    return true;
}

} // namespace

SiteReaders::SiteReaders()
{
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    const int count = sites->getInterfaceCount(false);
    m_readers.resize(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
        m_readers[i].site = sites->getInterface(i);
}

SiteReaders::~SiteReaders() = default;

bool SiteReaders::ask(Reader& reader, const wxString& text)
{
    if (!reader.site)
        return false;
    if (!reader.asked) {
        reader.asked = true;
        reader.parser = reader.site->getHandHistory();
    }
    if (reader.parser.isNull())
        return false;
    // The answer depends on the text (and the site's settings) alone.
    bool flag = false;
    return reader.parser->supportsHistory(wxString(), text, flag);
}

SiteInterface* SiteReaders::siteOf(const wxString& text)
{
    if (text.empty())
        return nullptr;
    for (Reader& reader : m_readers)
        if (ask(reader, text))
            return reader.site;
    return nullptr;
}

bool SiteReaders::reads(SiteInterface* site, const wxString& text)
{
    for (Reader& reader : m_readers)
        if (reader.site == site)
            return ask(reader, text);
    return false;
}

bool parseHand(const wxString& text, HandHistoryDatabase::hand_info& hand, int& siteId, bool buildXml)
{
    SiteReaders sites;
    SiteInterface* site = sites.siteOf(text);
    if (!site)
        return false;
    HandHistoryDatabase::hand_info parsed;
    if (!readWith(site, text, buildXml, nullptr,
                  [&](const HandHistoryDatabase& model) { model.copyHandInfo(parsed); }))
        return false;
    hand = parsed;
    siteId = site->getSiteID();
    if (hand.site_id == 0)
        hand.site_id = siteId;
    return true;
}

wxString label(SiteReaders& sites, const wxString& text, bool heroCards)
{
    SiteInterface* site = sites.siteOf(text);
    if (!site)
        return wxString();
    // Once the hand has its number, only a hand beginning again changes it;
    // the hero and his cards are known when the deal is over. A hand
    // without a hero is read to its end, as is one whose number the reader
    // refused. So is a text that holds another hand after this one's start
    // (the site recognises the rest): when the reader refuses the first, the
    // next is the text's hand.
    bool restChecked = false, anotherHand = false;
    auto settled = [&](const HandHistoryDatabase& model, const DealWatch& watch, size_t read) {
        const HandHistoryDatabase::hand_info& hand = model.accessHandInfo();
        if (hand.hand_no.empty() || (heroCards && !(watch.over() && heroOf(hand))))
            return false;
        if (!restChecked) {
            restChecked = true;
            anotherHand = read < text.length() && sites.reads(site, text.Mid(read));
        }
        return !anotherHand;
    };
    wxString result;
    if (!readWith(site, text, false, settled,
                  [&](const HandHistoryDatabase& model) { result = labelOf(model.accessHandInfo(), heroCards); }))
        return wxString();
    return result;
}

wxString labelOf(const HandHistoryDatabase::hand_info& hand, bool heroCards)
{
    wxString result = hand.hand_no;
    if (!heroCards)
        return result;
    if (const HandHistoryDatabase::player_info* hero = heroOf(hand)) {
        if (hero->card3.empty())
            result += "   [" + hero->card1 + " " + hero->card2 + "]";
        else
            result += "   [" + hero->card1 + " " + hero->card2 + " " + hero->card3 + " " + hero->card4 + "]";
    }
    return result;
}

} // namespace ReplayerHands
