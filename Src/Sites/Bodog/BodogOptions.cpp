#include "Sites/Bodog/BodogOptions.h"

#include "Sites/SiteOptions.h"

#include <wx/stdpaths.h>

namespace {

const SiteOptionsGroup kSite("Site.Bodog");

} // namespace

wxString BodogOptions::handHistoryDirectory()
{
    return kSite.oneFolder();
}

void BodogOptions::handHistoryDirectory(const wxString& folder)
{
    kSite.storeOneFolder(folder);
}

bool BodogOptions::handGrabber()
{
    return kSite.flag("HandGrabber", true);
}

void BodogOptions::handGrabber(bool on)
{
    kSite.setFlag("HandGrabber", on);
}

bool BodogOptions::alwaysOnTop()
{
    return kSite.flag("AlwaysOnTop", false);
}

void BodogOptions::alwaysOnTop(bool on)
{
    kSite.setFlag("AlwaysOnTop", on);
}

wxString BodogOptions::prvHandHistoryDirectory()
{
    if (!handGrabber())
        return wxString();
    // The client's own folder name, backslash included: on this system it is
    // part of the last folder's name.
    return wxStandardPaths::Get().GetUserLocalDataDir() + "\\Bodog Hand History";
}

Array<wxPoint> BodogOptions::centerPoints(int size)
{
    return kSite.centerPoints(
        size, builtInSeatPoints(size, {
                  {2, "40,256|750,256"},
                  {6, "305,83|742,144|741,362|306,426|48,363|47,142"},
                  {9, "552,83|749,125|749,266|678,411|325,426|110,408|40,267|41,125|236,84"},
                  {10, "337,75|644,101|750,176|749,308|679,411|337,428|111,410|42,308|42,176|148,101"},
              }));
}
