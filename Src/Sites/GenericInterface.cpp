#include "Sites/GenericInterface.h"

#include "Import/AutoImporter.h"
#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Foundation/NumberUtil.h"

SmartPointer<HandHistory> GenericInterface::getHandHistory()
{
    return SmartPointer<HandHistory>(new GenericHandHistory());
}

SmartPointer<HandHistoryFeeder> GenericInterface::getHandHistoryFeeder()
{
    return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF8());
}

SmartPointer<AutoImporter> GenericInterface::getAutoImporter()
{
    return SmartPointer<AutoImporter>();
}

GenericHandHistory::GenericHandHistory()
    : HandHistory("GenericHandHistory", "Generic", 0)
{
}

bool GenericHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    if (headText.Lower().Find("vantrel 3 tournament summary") == wxNOT_FOUND) {
        flag = false;
        return false;
    }
    m_collected = Array<wxString>();
    return true;
}

void GenericHandHistory::reset()
{
    m_state = STATE_OUTSIDE;
}

void GenericHandHistory::nextLine(wxString line)
{
    if (line.empty()) {
        if (m_state == STATE_INFO) {
            m_state = STATE_PLACES;
        } else if (m_state == STATE_PLACES) {
            onTnySumEnd();
            m_state = STATE_OUTSIDE;
        }
        return;
    }
    if (m_state == STATE_OUTSIDE) {
        if (line.StartsWith("Vantrel 3 Tournament Summary"))
            m_state = STATE_INFO;
    } else if (m_state == STATE_INFO) {
        infoLine(line);
    } else if (m_state == STATE_PLACES) {
        placeLine(line);
    }
    m_collected.append(line);
    onLine(line);
}

void GenericHandHistory::infoLine(const wxString& line)
{
    const int colon = line.Find(": ");
    if (colon == wxNOT_FOUND)
        return;
    const wxString key = line.Left(colon);
    wxString value = line.Mid(colon + 2);

    if (key == "Site") {
        if (value == "Pacific Poker")
            value = "888 Poker";
        SiteInterfaceManager* sites = SiteInterfaceManager::inst();
        for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
            SiteInterface* site = sites->getInterface(i);
            if (site->getSiteName() == value) {
                setSiteInfo(site->getSiteID(), value);
                break;
            }
        }
    } else if (key == "Game") {
        m_gameText = value;
    } else if (key == "Tournament #") {
        onTnySumBegin(value, false, false);
        for (int i = 0; i < m_collected.getSize(); ++i)
            onLine(m_collected.access(i));
    } else if (key == "Started") {
        m_startText = value;
    } else if (key == "Finished") {
        onTnySumWhen(wxParseDate(m_startText, false), wxParseDate(value, false));
    } else if (key == "Buyin") {
        m_buyinText = value;
    } else if (key == "Fee") {
        onTnySumBuyin(convertCurrencyToDollars(m_buyinText), convertCurrencyToDollars(value));
    } else if (key == "Table Type") {
        onTnySumTableType(value);
    } else if (key == "Tourney Type") {
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(value), m_gameText.Lower());
    } else if (key == "Players") {
        onTnySumPlayerCount(wxGetAsInt(value, 10, 0));
    }
}

namespace {

// The text between the first occurrence of label and the next ", " after it,
// blanks stripped; empty when either is missing.
wxString placeField(const wxString& line, const wxString& label)
{
    const int start = line.Find(label);
    if (start == wxNOT_FOUND)
        return wxString();
    const wxString rest = line.Mid(start + label.length());
    const int end = rest.Find(", ");
    if (end == wxNOT_FOUND)
        return wxString();
    return rest.Left(end).Strip(wxString::both);
}

} // namespace

void GenericHandHistory::placeLine(const wxString& text)
{
    if (!text.StartsWith("Place: "))
        return;
    const wxString line = text + " ";
    const wxString player = placeField(line, "Player: ");
    if (player.empty())
        return;
    onTnySumPlace(player, wxGetAsInt(placeField(line, "Place: "), 10, 0),
                  convertCurrencyToDollars(placeField(line, "Won: ")), placeField(line, "Satellite: ") == "true");
    const wxString rebuys = placeField(line, "Rebuys: ");
    if (!rebuys.empty())
        onTnySumRebuys(player, wxGetAsInt(rebuys, 10, 0), convertCurrencyToDollars(placeField(line, "Rebuys Amt: ")),
                       0.0);
    const wxString addons = placeField(line, "Addons: ");
    if (!addons.empty())
        onTnySumAddons(player, wxGetAsInt(addons, 10, 0), convertCurrencyToDollars(placeField(line, "Addons Amt: ")));
}
