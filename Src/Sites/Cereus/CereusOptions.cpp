/*
 * Looks up the hand-history folders, preferred seats, seat points and program of a skin. The
 * methods are static and keep no state of their own: what is stored lives in kSite, and stored
 * folders win over detected ones. A window's owner gives the skin, and the skin's number then
 * becomes part of the setting keys.
 */
#include "Sites/Cereus/CereusOptions.h"

#include "Foundation/Log.h"
#include "Foundation/Platform.h"
#include "Sites/SitePoints.h"
#include "Sites/SiteOptions.h"

#include <wx/filefn.h>

namespace {

const SiteOptionsGroup kSite("Site.Cereus");
// The clients' folders below the preferences folder, in detection order.
const char* const gSites[] = {"UBCom", "AbsolutePoker", "UltimateBet"};

} // namespace

Array<wxString> CereusOptions::detectedDirectories()
{
    Array<wxString> found;
    for (const char* site : gSites) {
        const wxString folder = ClientPaths::preferences() + wxString::Format("/%s/HandHistory", site);
        if (wxDirExists(folder))
            found.append(folder);
    }
    return found;
}

Array<wxString> CereusOptions::handHistoryDirectories()
{
    // Nothing stored: the clients' own folders that exist.
    if (!kSite.hasFolders())
        return detectedDirectories();
    return kSite.folders();
}

void CereusOptions::handHistoryDirectories(Array<wxString> folders)
{
    kSite.storeFolders(folders);
}

void CereusOptions::handHistoryDirectoriesReset()
{
    kSite.resetFolders();
}

int CereusOptions::preferredSeat(e_ttype skin, int size)
{
    // The skin's enum number is part of the stored key: UltimateBet at a 6-seat table gives "1.6".
    // Renumbering e_ttype would cut users off from the seats and points they have stored.
    return kSite.preferredSeat(wxString::Format("%d.%d", int(skin), size));
}

void CereusOptions::preferredSeat(e_ttype skin, int size, int seat)
{
    kSite.preferredSeat(wxString::Format("%d.%d", int(skin), size), seat);
}

Array<wxPoint> CereusOptions::centerPoints(int size, e_ttype skin, int view)
{
    logMessage("CereusOptions", wxString::Format("CenterPoints: %d, %d, %d", size, int(skin), view));
    // The key order is skin, view, size, unlike the log line above: UltimateBet, view 1, 9 seats
    // reads "1.1.9".
    const wxString stored = kSite.storedPoints(wxString::Format("%d.%d.%d", int(skin), view, size));
    // Views 1 and 2 share one layout whatever the skin. For other views the skin decides, and
    // anything but UltimateBet gets the last layout. A string holds one "x,y" pair per seat.
    wxString builtIn;
    if (view == 1 || view == 2)
        builtIn = builtInSeatPoints(size, {
                                              {6, "397,94|706,172|706,388|397,451|89,388|89,173"},
                                              {9, "516,94|707,158|737,327|599,442|396,451|201,442|63,327|91,158|285,94"},
                                              {2, "397,94|387,451"},
                                          });
    else if (skin == UltimateBet)
        builtIn = builtInSeatPoints(size, {
                                              {6, "724,113|732,301|398,415|57,313|55,109|398,57"},
                                              {9, "565,75|721,112|732,301|596,352|397,412|187,351|57,310|55,108|219,76"},
                                              {2, "398,415|398,57"},
                                          });
    else
        builtIn = builtInSeatPoints(size, {
                                              {6, "584,74|734,335|558,437|261,437|51,301|260,74"},
                                              {9, "584,74|734,147|734,335|611,437|376,437|202,437|49,301|61,147|260,74"},
                                              {2, "397,93|397,451"},
                                          });
    return seatPointsStoredOrBuiltIn(stored, builtIn, size);
}

CereusOptions::e_ttype CereusOptions::currentTableType(WindowManager::window_detail const& window)
{
    if (window.owner == "AbsolutePoker")
        return Absolute;
    if (window.owner == "UB")
        return UltimateBet;
    return Unknown;
}

int CereusOptions::currentTableViewType(e_ttype)
{
    // The skin is ignored, so a caller that passes this view on to centerPoints gets the shared
    // layout.
    return 1;
}

wxString CereusOptions::getExecutable(e_ttype skin)
{
    wxString bundle;
    if (skin == UltimateBet)
        bundle = ClientPaths::map("/Applications/UB.app");
    else if (skin == Absolute)
        bundle = ClientPaths::map("/Applications/Absolute Poker.app");
    // Unknown leaves bundle empty, and the empty check comes first so that ApplicationExists is
    // not asked about an empty path.
    if (bundle.empty() || !Vlx::ApplicationExists(bundle))
        return wxString();
    return bundle;
}
