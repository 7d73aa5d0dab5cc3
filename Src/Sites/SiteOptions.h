// What the sites' settings groups ("Site.<name>") share: the folder list to
// watch, the preferred seat and the HUD seat centre points per table size,
// and switches. Each site's options class keeps its own keys' quirks and
// asks this for the common forms.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <initializer_list>
#include <span>

// The seat that a client's own "SeatPref" option prefers for a table size,
// 1-based, 0 for none: the option holds one number per size of 2, 6, 8, 9
// and 10 seats, joined by spaces, the seat counted from 0 (-1: none).
int seatFromClientSeatPref(const wxString& seatPref, int seats);

// A site's built-in centre points for one table size ("x,y" joined by "|").
struct SeatPointsOfSize
{
    int seats;
    const char* points;
};

// The built-in points listed for the size, else otherSizes.
wxString builtInSeatPoints(int seats, std::span<const SeatPointsOfSize> sizes, const char* otherSizes = "");
wxString builtInSeatPoints(int seats, std::initializer_list<SeatPointsOfSize> sizes, const char* otherSizes = "");

class SiteOptionsGroup
{
public:
    explicit SiteOptionsGroup(const wxString& group) : m_group(group) {}

    const wxString& group() const { return m_group; }

    // The folder list under key, each folder followed by ";", "-" for a list
    // saved empty (xmlsite::storedFolders).
    Array<wxString> folders(const wxString& key = "HandHistoryDirectories") const;
    void storeFolders(const Array<wxString>& folders, const wxString& key = "HandHistoryDirectories") const;
    // Clears the list, so that a site that detects its folders does so again.
    void resetFolders(const wxString& key = "HandHistoryDirectories") const;
    // Whether anything is stored under key, a list saved empty included.
    bool hasFolders(const wxString& key = "HandHistoryDirectories") const;

    // The one folder stored under "HandHistoryDirectory"; while none is
    // stored, the detected one (none without detected); "" for a folder
    // saved empty ("-").
    wxString oneFolder(wxString (*detected)() = nullptr) const;
    // Stores the folder, "" as "-" so that it is not detected again.
    void storeOneFolder(const wxString& folder) const;

    // "Preferred.<suffix>": the seat read as a number, 0 when empty or not one.
    int preferredSeat(const wxString& suffix) const;
    int preferredSeat(int seats) const;
    // Stores the seat, 0 (no preference) as the empty value.
    void preferredSeat(const wxString& suffix, int seat) const;
    void preferredSeat(int seats, int seat) const;

    // The list stored under "CenterPoints.<suffix>", "" when none.
    wxString storedPoints(const wxString& suffix) const;
    wxString storedPoints(int seats) const;
    // seatPointsStoredOrBuiltIn over the list stored for the size.
    Array<wxPoint> centerPoints(int seats, const wxString& builtIn) const;
    // seatPointsCheckedOrBuiltIn over the list stored for the size.
    Array<wxPoint> checkedCenterPoints(int seats, const wxString& builtIn, const wxString& logSource) const;

    bool flag(const wxString& key, bool defaultValue) const;
    void setFlag(const wxString& key, bool on) const;
    // A switch stored as true or as the empty value (off, the default).
    void setFlagOrEmpty(const wxString& key, bool on) const;

private:
    wxString m_group;
};

// The common settings forms as static members of a site's options class,
// which derives from them with itself as Site and names its settings group
// as Site::kGroup. A site whose form of a setting differs declares its own
// member of that name (with a using-declaration for the others it keeps).

// The folder list "HandHistoryDirectories".
template <class Site>
class SiteFolderList
{
public:
    static Array<wxString> handHistoryDirectories() { return SiteOptionsGroup(Site::kGroup).folders(); }
    static void handHistoryDirectories(Array<wxString> folders) { SiteOptionsGroup(Site::kGroup).storeFolders(folders); }
    static void handHistoryDirectoriesReset() { SiteOptionsGroup(Site::kGroup).resetFolders(); }
};

// The preferred seat per table size, "Preferred.<size>", 0 for none.
template <class Site>
class SiteSeatChoice
{
public:
    static int preferredSeat(int seats) { return SiteOptionsGroup(Site::kGroup).preferredSeat(seats); }
    static void preferredSeat(int seats, int seat) { SiteOptionsGroup(Site::kGroup).preferredSeat(seats, seat); }
};

// The seat centre points per table size, "CenterPoints.<size>", over the
// built-in lists Site::kBuiltInPoints (SiteOptionsGroup::centerPoints).
template <class Site>
class SiteSeatPoints
{
public:
    static Array<wxPoint> centerPoints(int seats)
    {
        return SiteOptionsGroup(Site::kGroup).centerPoints(seats, builtInSeatPoints(seats, Site::kBuiltInPoints));
    }
};
