// Single statistics out of and into the statistics page: export to a
// ".vl3stat" file, import of such files (outside input: only the store's
// importStat reads them), and conversion to the section of the other game
// or kind of play.
#include "Gui/StatEditor/StatisticsPage.h"

#include "Foundation/Options.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/StatEditor/StatEditorUtil.h"
#include "Gui/StatEditor/WindowDialogStats.h"
#include "Gui/Stats/WDSHelperExpr.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

using namespace stateditor;

namespace {

const char* const kExtension = "vl3stat";
const char* const kFolderKey = "StatImportExportDirectory";

wxString statFilter()
{
    return "VL3 Stat Files (*.vl3stat)|*.vl3stat|" + FileChooser::allFilesWildcard();
}

} // namespace

wxString StatisticsPage::exportFileName(const wxString& name)
{
    // "/" would make the name a path.
    const wxString forbidden = wxFileName::GetForbiddenChars() + "/";
    wxString file;
    for (wxUniChar c : name)
        file += forbidden.Find(c) == wxNOT_FOUND ? wxString(c) : wxString("_");
    return file + "." + kExtension;
}

// ---------------------------------------------------------------------------
// Export and import
// ---------------------------------------------------------------------------

void StatisticsPage::btnStatExp()
{
    const wxString name = m_name->GetValue();
    if (statChanged()) {
        if (box(m_dialog,
                "Save changes to this statistic, " + vlxMessageEscape(name) +
                    "? Unsaved statistics cannot be exported.",
                "Save Changes?", wxYES_NO | wxICON_QUESTION) != wxYES)
            return;
        wxString error;
        if (!statSaved(error)) {
            if (!error.empty())
                errorBox(m_dialog, "Unable to Save", vlxMessageEscape(error));
            return;
        }
    }
    wxString path;
    if (!FileChooser::inst()->chooseSaveFile(m_dialog, "Choose File to Save", ApplicationOptions::directory(kFolderKey),
                                             exportFileName(name), statFilter(), path))
        return;
    if (wxFileName(path).GetExt().empty()) {
        path += wxString(".") + kExtension;
        // The chooser asked about the name it saw, without the extension.
        if (wxFileName::FileExists(path) &&
            box(m_dialog, "The file '" + vlxMessageEscape(path) + "' already exists.  Do you want to replace it?",
                "Replace File?", wxYES_NO | wxICON_QUESTION) != wxYES)
            return;
    }
    wxString error;
    if (!StatManager::inst()->exportStat(m_dialog->activeSection(), name, path, error))
        errorBox(m_dialog, "Unable to export statistic", vlxMessageEscape(error));
}

void StatisticsPage::btnStatImp()
{
    Array<wxString> paths;
    if (!FileChooser::inst()->chooseFiles(m_dialog, "Choose stat file to import",
                                          ApplicationOptions::directory(kFolderKey), wxEmptyString, statFilter(),
                                          paths))
        return;
    for (int i = 0; i < paths.getSize(); ++i) {
        wxString error, section, name;
        if (!StatManager::inst()->importStat(paths.access(i), error, section, name, 0)) {
            // Files before this one stay imported.
            errorBox(m_dialog, "Unable to import statistic", vlxMessageEscape(error));
            return;
        }
        box(m_dialog, "Statistic imported: [" + vlxMessageEscape(section) + "] " + vlxMessageEscape(name),
            "Statistic Imported", wxOK | wxICON_INFORMATION);
    }
    // An import also brings the columns and variables the statistic uses.
    refreshStat(wxEmptyString);
    m_dialog->refreshCols(wxEmptyString);
    m_dialog->refreshVars();
}

// ---------------------------------------------------------------------------
// Conversion
// ---------------------------------------------------------------------------

void StatisticsPage::buildCmboConv()
{
    m_conversion->Clear();
    insertCmboConv("Holdem", "Cash", "Omaha", "Tournament");
    insertCmboConv("Holdem", "Tournament", "Omaha", "Cash");
    insertCmboConv("Omaha", "Cash", "Holdem", "Tournament");
    insertCmboConv("Omaha", "Tournament", "Holdem", "Cash");
    if (m_conversion->GetCount() > 0)
        m_conversion->SetSelection(0);
    // The row takes the width of the names listed now.
    m_conversion->InvalidateBestSize();
    m_conversion->GetParent()->Layout();
}

void StatisticsPage::insertCmboConv(const wxString& game, const wxString& kind, const wxString& otherGame,
                                    const wxString& otherKind)
{
    const wxString& section = m_dialog->activeSection();
    if (section.Contains(game) && section.Contains(kind))
        return;
    wxString target = section;
    target.Replace(otherGame, game);
    target.Replace(otherKind, kind);
    ReportCtrl* sections = m_dialog->getSectionList();
    for (int i = 0; i < sections->getRowCount(); ++i)
        if (sections->getDataIndex(i, 0) == target) {
            m_conversion->Append(target);
            return;
        }
}

void StatisticsPage::btnStatConv()
{
    if (m_value->getExpression().empty()) {
        errorBox(m_dialog, "Invalid Expression", "You must enter a value expression");
        return;
    }
    const wxString target = m_conversion->GetStringSelection();
    const wxString name = m_name->GetValue();
    const wxString& section = m_dialog->activeSection();
    StatManager* store = StatManager::inst();
    // The conversion copies the stored statistic, never the form.
    if (store->getStatValue(section, name).empty()) {
        errorBox(m_dialog, "Stat Conversion Error", "This stat needs to be saved before conversion.");
        return;
    }
    const bool exists = !store->getStatValue(target, name).empty();
    if (exists) {
        if (box(m_dialog,
                wxString::Format("This stat already exists under Section:%s. Would you like to overwrite this stat?",
                                 vlxMessageEscape(target)),
                "Stat Exists", wxYES_NO) != wxYES)
            return;
        if (store->getStatProtected(target, name)) {
            errorBox(m_dialog, "Stat Conversion Error", "You cannot overwrite a protected statistic!");
            return;
        }
    }
    // A failed conversion reloads every definition from the files: written
    // now, they hold what this dialog saved, the target's statistic included.
    wxString reason;
    if (!m_dialog->writeDefinitions(reason)) {
        errorBox(m_dialog, "Unable to Save", vlxMessageEscape(reason));
        return;
    }
    if (exists)
        store->remStat(target, name);
    wxString error;
    const bool converted = store->convert(section, target, name, error, true);
    // A conversion that failed before it took its backups puts nothing
    // back: the files written above do.
    if (!converted && exists && store->getStatValue(target, name).empty())
        store->loadStats();
    bool saved = true;
    if (converted)
        saved = m_dialog->writeDefinitions(reason);
    // Either way the store may have been read again: the pages show it.
    refreshAfterTransfer();
    if (!converted) {
        errorBox(m_dialog, "Stat Conversion Error", vlxMessageEscape(error));
        return;
    }
    if (!saved)
        errorBox(m_dialog, "Unable to Save", vlxMessageEscape(reason));
    if (box(m_dialog,
            wxString::Format("Successfully converted and saved under Section:%s. Would you like to select this new "
                             "stat?",
                             vlxMessageEscape(target)),
            "Stat Converted", wxYES_NO) == wxYES) {
        if (m_dialog->selectSection(target)) {
            setActiveSectionStats(target);
            for (int i = 0; i < m_lstStats->getRowCount(); ++i)
                if (m_lstStats->getDataIndex(i, 0) == name)
                    m_lstStats->setActiveRow(i, true, false, false);
        }
    }
    showSaved();
}

void StatisticsPage::refreshAfterTransfer()
{
    m_dialog->pagesReadTheStore();
}
