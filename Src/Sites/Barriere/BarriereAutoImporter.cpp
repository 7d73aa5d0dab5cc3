/*
 * Describes the Barriere client to the general folder importer: which files to take, where to
 * look, and which feeder and parser to use. The constructor only passes this description on; the
 * one step of its own is preparing the watched folders.
 */
#include "Sites/Barriere/BarriereAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Barriere/BarriereHandHistory.h"
#include "Sites/Barriere/BarriereOptions.h"

#include <wx/filename.h>

namespace {

FolderSiteImport barriereImport()
{
    FolderSiteImport site = FolderSiteImport::named("Barriere");
    site.refusedFails = true;
    site.inclusions = {"*.xml", "*.txt"};
    site.folders = &BarriereAutoImporter::watchedFolders;
    site.makeFeeder = FolderSiteImport::feeder<HandHistoryFeederUTF8>;
    site.makeParser = FolderSiteImport::parser<BarriereHandHistory>;
    return site;
}

} // namespace

Array<wxString> BarriereAutoImporter::watchedFolders()
{
    const Array<wxString> folders = BarriereOptions::handHistoryDirectories();
    for (int i = 0; i < folders.getSize(); ++i) {
        const wxString& folder = folders.access(i);
        // Only the last level of a path is ever made. A name without a separator has an empty
        // parent and is left alone.
        const wxString parent = folder.BeforeLast(wxFileName::GetPathSeparator());
        // Owner only: a folder others may write to would let their files
        // into this user's import.
        if (!wxFileName::DirExists(folder) && !parent.empty() && wxFileName::DirExists(parent))
            wxFileName::Mkdir(folder, 0700);
    }
    // Folders that still do not exist stay in the list.
    return folders;
}

BarriereAutoImporter::BarriereAutoImporter() : FolderSiteAutoImporter(barriereImport()) {}
