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

namespace {

// An amount as the export writes it: the tournament's currency sign, or
// none, before the digits ("$1,250.00", "kr1,250.00", "1,250.00", "$.50"),
// "-" before the sign when it is negative. Any sign reads, that of a
// currency the user added to the list included.
double summaryAmount(const wxString& text)
{
    wxString amount = wxString(text).Strip(wxString::both);
    const bool negative = amount.StartsWith("-");
    size_t digits = negative ? 1 : 0;
    const auto digitAt = [&](size_t i) { return i < amount.length() && amount[i] >= '0' && amount[i] <= '9'; };
    while (digits < amount.length() && !digitAt(digits) && !(amount[digits] == '.' && digitAt(digits + 1)))
        ++digits;
    if (digits == amount.length())
        return 0;
    const double value = convertCurrencyToDollars(amount.Mid(digits));
    return negative ? -value : value;
}

} // namespace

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

std::vector<std::string> GenericHandHistory::headMarks(const wxString&) const
{
    return {"vantrel 3 tournament summary"};
}

void GenericHandHistory::reset()
{
    m_state = STATE_OUTSIDE;
}

void GenericHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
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
        onTnySumCurrency(m_buyinText);
        onTnySumBuyin(summaryAmount(m_buyinText), summaryAmount(value));
    } else if (key == "Table Type") {
        onTnySumTableType(value);
    } else if (key == "Tourney Type") {
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(value), m_gameText.Lower());
    } else if (key == "Players") {
        onTnySumPlayerCount(wxGetAsInt(value, 10, 0));
    }
}

wxString GenericHandHistory::placeName(const wxString& name)
{
    if (!name.Contains(", ") && !name.StartsWith("\"") && wxString(name).Strip(wxString::both) == name)
        return name;
    wxString quoted = name;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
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

// The player's name of a place line whose "Player: " ends at `at`, and in
// `next` where the fields after it begin (npos when the name has no end).
// A quoted name runs to the quote that a ", " follows (a doubled quote is
// one of the name's); any other name, as older files write every name, to
// the next ", ".
wxString placePlayer(const wxString& line, size_t at, size_t& next)
{
    if (at < line.length() && line[at] == '"') {
        wxString name;
        for (size_t i = at + 1; i < line.length(); ++i) {
            if (line[i] != '"') {
                name += line[i];
            } else if (i + 1 < line.length() && line[i + 1] == '"') {
                name += '"';
                ++i;
            } else {
                if (line.compare(i + 1, 2, ", ") == 0) {
                    next = i + 3;
                    return name;
                }
                break;
            }
        }
    }
    const size_t end = line.find(", ", at);
    if (end == wxString::npos) {
        next = wxString::npos;
        return wxString();
    }
    next = end + 2;
    return line.substr(at, end - at).Strip(wxString::both);
}

} // namespace

void GenericHandHistory::placeLine(const wxString& text)
{
    if (!text.StartsWith("Place: "))
        return;
    const wxString line = text + " ";
    const size_t label = line.find("Player: ");
    if (label == wxString::npos)
        return;
    size_t next = wxString::npos;
    const wxString player = placePlayer(line, label + 8, next);
    if (player.empty())
        return;
    // The fields after the name: a name may hold their labels.
    const wxString rest = line.Mid(next);
    onTnySumPlace(player, wxGetAsInt(placeField(line, "Place: "), 10, 0),
                  summaryAmount(placeField(rest, "Won: ")), placeField(rest, "Satellite: ") == "true");
    const wxString rebuys = placeField(rest, "Rebuys: ");
    if (!rebuys.empty())
        onTnySumRebuys(player, wxGetAsInt(rebuys, 10, 0), summaryAmount(placeField(rest, "Rebuys Amt: ")),
                       0.0);
    const wxString addons = placeField(rest, "Addons: ");
    if (!addons.empty())
        onTnySumAddons(player, wxGetAsInt(addons, 10, 0), summaryAmount(placeField(rest, "Addons Amt: ")));
}
