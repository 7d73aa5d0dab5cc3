#include "Sites/Party/PartyOptions.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/XmlSiteText.h"

#include <wx/filename.h>

namespace {

const wxString kGroup = "Site.Party";

// The two client skins, in the order every loop takes them.
const struct
{
    const char* displayName;
    const char* folder;
    const char* bundle;
} kSkins[] = {{"Party Poker", "PartyPoker", "PartyPoker.app"}, {"bwin Poker", "bwinPoker", "bwinPoker.app"}};

bool isFolder(const wxString& path)
{
    return wxFileName::DirExists(path);
}

wxString builtInPoints(int size)
{
    switch (size) {
    case 2:
        return "644,343|149,343";
    case 6:
        return "506,76|725,220|480,372|310,372|66,220|284,74";
    case 9:
        return "510,74|644,107|726,220|605,352|395,375|187,353|65,198|150,105|283,74";
    case 10:
        return "506,76|645,107|725,220|644,343|480,372|310,372|149,343|66,220|148,105|284,74";
    default:
        return wxString();
    }
}

} // namespace

Array<wxString> PartyOptions::handHistoryDirectories()
{
    if (!Options::getString(kGroup, "HandHistoryDirectories", "").empty())
        return xmlsite::storedFolders(kGroup);
    // Nothing stored: the clients' own folders, found anew on every read.
    Array<wxString> found;
    for (const auto& skin : kSkins) {
        const wxString path = ClientPaths::map(wxString("~/") + skin.folder + "/HandHistory");
        if (isFolder(path))
            found.append(path);
    }
    if (found.getSize() == 0) {
        const wxString path = ClientPaths::map("/Applications/PartyGaming/PartyPoker/HandHistory");
        if (isFolder(path))
            found.append(path);
    }
    return found;
}

void PartyOptions::handHistoryDirectories(Array<wxString> folders)
{
    xmlsite::storeFolders(kGroup, folders);
}

void PartyOptions::handHistoryDirectoriesReset()
{
    Options::setString(kGroup, "HandHistoryDirectories", "");
}

bool PartyOptions::isSavingHands()
{
    return handHistoryDirectories().getSize() > 0;
}

int PartyOptions::preferredSeat(int size)
{
    const wxString value = Options::getString(kGroup, wxString::Format("Preferred.%d", size), "");
    return value.empty() ? 0 : wxGetAsInt(value, 10, 0);
}

void PartyOptions::preferredSeat(int size, int seat)
{
    Options::setString(kGroup, wxString::Format("Preferred.%d", size),
                       seat == 0 ? wxString() : wxString::Format("%d", seat));
}

void PartyOptions::getExecutables(Array<wxString>& names, Array<wxString>& paths)
{
    for (const auto& skin : kSkins) {
        const wxString path = ClientPaths::map(wxString("/Applications/") + skin.bundle);
        if (isFolder(path)) {
            names.append(skin.displayName);
            paths.append(path);
        }
    }
}

Array<wxPoint> PartyOptions::centerPoints(int size)
{
    wxString value = Options::getString(kGroup, wxString::Format("CenterPoints.%d", size), "");
    if (value.empty() || wxTokenize(value, "|", true).getSize() != size) {
        const wxString builtIn = builtInPoints(size);
        if (!builtIn.empty())
            value = builtIn;
    }
    Array<wxPoint> points;
    const Array<wxString> pieces = wxTokenize(value, "|", true);
    for (int i = 0; i < pieces.getSize(); ++i) {
        const Array<wxString> xy = wxTokenize(pieces.access(i), ",", false);
        wxPoint point(0, 0);
        if (xy.getSize() == 2)
            point = wxPoint(wxGetAsInt(xy.access(0), 10, 0), wxGetAsInt(xy.access(1), 10, 0));
        points.append(point);
    }
    return points;
}

bool PartyOptions::isInstalled()
{
    for (const auto& skin : kSkins)
        if (isFolder(ClientPaths::map(wxString("/Applications/") + skin.bundle)))
            return true;
    return isFolder(ClientPaths::map("/Applications/PartyGaming/PartyPoker"));
}
