// What the program keeps about the Enet and Yatahay network clients, one
// settings group per network ("Site.EnetNetwork", "Site.YatahayNetwork"):
// the hand-history folders to watch ("HandHistoryDirectory", each folder
// followed by ";", "-" for a list saved empty), the preferred seat
// ("Preferred.<size>") and the HUD centre points ("CenterPoints.<size>",
// "x,y" points joined by "|", in a 1000 x 720 table) per table size.
#pragma once

#include "Sites/SiteOptions.h"

// The operations of both networks' options over their settings group.
class EnetNetworkOptions
{
public:
    explicit EnetNetworkOptions(const wxString& group) : m_site(group) {}

    int preferredSeat(int seats) const;
    Array<wxString> handHistoryDirectories() const;
    void handHistoryDirectories(const Array<wxString>& folders) const;
    void handHistoryDirectoriesReset() const;
    // The stored points, else the built-in ones of the size (none for a
    // size without them); a stored list is used whatever its length.
    Array<wxPoint> centerPoints(int seats) const;

private:
    SiteOptionsGroup m_site;
};

// One network's options as the site code asks for them, over the settings
// group Group names.
template <const char* Group>
class EnetNetworkSettings
{
public:
    // No check for a client installation exists here.
    static bool isInstalled() { return false; }
    static bool isSavingHands() { return isInstalled(); }
    static int preferredSeat(int seats) { return EnetNetworkOptions(Group).preferredSeat(seats); }
    static Array<wxString> handHistoryDirectories() { return EnetNetworkOptions(Group).handHistoryDirectories(); }
    static void handHistoryDirectories(Array<wxString> folders)
    {
        EnetNetworkOptions(Group).handHistoryDirectories(folders);
    }
    static void handHistoryDirectoriesReset() { EnetNetworkOptions(Group).handHistoryDirectoriesReset(); }
    static Array<wxPoint> centerPoints(int seats) { return EnetNetworkOptions(Group).centerPoints(seats); }
};

inline constexpr char kEnetNetworkGroup[] = "Site.EnetNetwork";

class EnetOptions : public EnetNetworkSettings<kEnetNetworkGroup>
{
public:
    // The built-in centre points of a table size, "" for a size without.
    static wxString igsoftCenterPoints(int seats);
};
