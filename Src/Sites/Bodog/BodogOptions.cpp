#include "Sites/Bodog/BodogOptions.h"

#include "Foundation/Platform.h"

namespace {

const SiteOptionsGroup kSite(BodogOptions::kGroup);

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
    return vlxUserDataDir() + "\\Bodog Hand History";
}

