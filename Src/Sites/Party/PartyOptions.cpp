/*
 * Answers where the clients keep their hands, which clients are installed and where the seats lie
 * on a table. Stored settings come first; without them the folders are looked up on disk and the
 * seat points come from a built-in list. Folder and program paths go through ClientPaths::map
 * before they are tested or returned.
 */
#include "Sites/Party/PartyOptions.h"

#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/SitePoints.h"

#include <wx/filename.h>

namespace {

const SiteOptionsGroup kSite(PartyOptions::kGroup);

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

} // namespace

Array<wxString> PartyOptions::handHistoryDirectories()
{
    if (kSite.hasFolders())
        return kSite.folders();
    // Nothing stored: the clients' own folders, found anew on every read.
    return clientHandHistoryDirectories();
}

Array<wxString> PartyOptions::clientHandHistoryDirectories()
{
    Array<wxString> found;
    for (const auto& skin : kSkins) {
        const wxString path = ClientPaths::map(wxString("~/") + skin.folder + "/HandHistory");
        if (isFolder(path))
            found.append(path);
    }
    // The shared folder is a last resort: it is looked at only when neither skin has a history
    // folder of its own.
    if (found.getSize() == 0) {
        const wxString path = ClientPaths::map("/Applications/PartyGaming/PartyPoker/HandHistory");
        if (isFolder(path))
            found.append(path);
    }
    return found;
}

bool PartyOptions::isSavingHands()
{
    // With folders stored, their presence is enough here; isFolder runs only for the clients' own
    // folders.
    return handHistoryDirectories().getSize() > 0;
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
    wxString value = kSite.storedPoints(size);
    // A stored layout must have exactly one entry per seat, so size 6 needs six entries parted by
    // five bars. Any other count is replaced by the built-in points, because a short list would
    // leave seats without a place.
    if (value.empty() || wxTokenize(value, "|", true).getSize() != size) {
        const wxString builtIn = builtInSeatPoints(
            size, {
                      {2, "644,343|149,343"},
                      {6, "506,76|725,220|480,372|310,372|66,220|284,74"},
                      {9, "510,74|644,107|726,220|605,352|395,375|187,353|65,198|150,105|283,74"},
                      {10, "506,76|645,107|725,220|644,343|480,372|310,372|149,343|66,220|148,105|284,74"},
                  });
        // When there is no built-in layout to offer, the stored text stays in use whatever its
        // count.
        if (!builtIn.empty())
            value = builtIn;
    }
    // Every entry counts here, an empty one included, and an empty
    // coordinate is passed over.
    return seatPointsOfEntries(wxTokenize(value, "|", true), false);
}

bool PartyOptions::isInstalled()
{
    for (const auto& skin : kSkins)
        if (isFolder(ClientPaths::map(wxString("/Applications/") + skin.bundle)))
            return true;
    return isFolder(ClientPaths::map("/Applications/PartyGaming/PartyPoker"));
}
