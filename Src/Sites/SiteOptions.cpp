/*
 * Keeps a site's folders, seats, seat points and switches as values in its Options group and
 * converts them to and from their stored form. A SiteOptionsGroup holds just the group's name, so
 * objects made for the same group share the same stored values, and the storing methods can be
 * const. An empty value counts as nothing stored, which is why a folder saved empty is written as
 * "-". Seat points pass from storedPoints to the functions of SitePoints, which choose between the
 * stored and the built-in list.
 */
#include "Sites/SiteOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SitePoints.h"
#include "Sites/XmlSiteText.h"

wxString builtInSeatPoints(int seats, std::initializer_list<SeatPointsOfSize> sizes, const char* otherSizes)
{
    return builtInSeatPoints(seats, std::span<const SeatPointsOfSize>(sizes.begin(), sizes.size()), otherSizes);
}

wxString builtInSeatPoints(int seats, std::span<const SeatPointsOfSize> sizes, const char* otherSizes)
{
    // Where a size is listed twice, the first entry wins.
    for (const SeatPointsOfSize& size : sizes)
        if (size.seats == seats)
            return size.points;
    return otherSizes;
}

int seatFromClientSeatPref(const wxString& seatPref, int seats)
{
    int position;
    switch (seats) {
    case 2: position = 0; break;
    case 6: position = 1; break;
    case 8: position = 2; break;
    case 9: position = 3; break;
    case 10: position = 4; break;
    default: return 0;
    }
    // Empty pieces are dropped, so a doubled space does not shift the positions.
    const Array<wxString> numbers = wxTokenize(seatPref, " ", false);
    if (position >= numbers.getSize())
        return 0;
    // With "0 3 -1 5 2", 6 seats read the second number, 3, and give seat 4; 8 seats read -1 and
    // give 0, no preference. Numbers below -1 also give 0.
    const int value = wxGetAsInt(numbers.access(position), 10, 0);
    return value >= -1 ? value + 1 : 0;
}

Array<wxString> SiteOptionsGroup::folders(const wxString& key) const
{
    return xmlsite::storedFolders(m_group, key);
}

void SiteOptionsGroup::storeFolders(const Array<wxString>& folders, const wxString& key) const
{
    xmlsite::storeFolders(m_group, folders, key);
}

void SiteOptionsGroup::resetFolders(const wxString& key) const
{
    // Writes the empty value and not "-": hasFolders is false afterwards, while "-" would count as
    // a stored choice.
    Options::setString(m_group, key, "");
}

bool SiteOptionsGroup::hasFolders(const wxString& key) const
{
    return !Options::getString(m_group, key, "").empty();
}

wxString SiteOptionsGroup::oneFolder(wxString (*detected)()) const
{
    const wxString stored = Options::getString(m_group, "HandHistoryDirectory", "");
    // The detection runs only while nothing is stored; a stored "-" ends below without calling it.
    if (stored.empty())
        return detected ? detected() : wxString();
    if (stored == "-" || stored == "-;")
        return wxString();
    return stored;
}

void SiteOptionsGroup::storeOneFolder(const wxString& folder) const
{
    Options::setString(m_group, "HandHistoryDirectory", folder.empty() ? wxString("-") : folder);
}

int SiteOptionsGroup::preferredSeat(const wxString& suffix) const
{
    return wxGetAsInt(Options::getString(m_group, "Preferred." + suffix, ""), 10, 0);
}

int SiteOptionsGroup::preferredSeat(int seats) const
{
    return preferredSeat(wxString::Format("%d", seats));
}

void SiteOptionsGroup::preferredSeat(const wxString& suffix, int seat) const
{
    Options::setString(m_group, "Preferred." + suffix, seat == 0 ? wxString() : wxString::Format("%d", seat));
}

void SiteOptionsGroup::preferredSeat(int seats, int seat) const
{
    preferredSeat(wxString::Format("%d", seats), seat);
}

wxString SiteOptionsGroup::storedPoints(const wxString& suffix) const
{
    return Options::getString(m_group, "CenterPoints." + suffix, "");
}

wxString SiteOptionsGroup::storedPoints(int seats) const
{
    return storedPoints(wxString::Format("%d", seats));
}

Array<wxPoint> SiteOptionsGroup::centerPoints(int seats, const wxString& builtIn) const
{
    return seatPointsStoredOrBuiltIn(storedPoints(seats), builtIn, seats);
}

// Hands over the key and not the stored text, because the check clears a list that does not fit.
// Calling this can therefore change the settings, unlike centerPoints.
Array<wxPoint> SiteOptionsGroup::checkedCenterPoints(int seats, const wxString& builtIn,
                                                     const wxString& logSource) const
{
    return seatPointsCheckedOrBuiltIn(m_group, wxString::Format("CenterPoints.%d", seats), builtIn, logSource);
}

bool SiteOptionsGroup::flag(const wxString& key, bool defaultValue) const
{
    return Options::getBoolean(m_group, key, defaultValue);
}

void SiteOptionsGroup::setFlag(const wxString& key, bool on) const
{
    Options::setBoolean(m_group, key, on);
}

void SiteOptionsGroup::setFlagOrEmpty(const wxString& key, bool on) const
{
    if (on)
        Options::setBoolean(m_group, key, true);
    else
        Options::setString(m_group, key, "");
}
