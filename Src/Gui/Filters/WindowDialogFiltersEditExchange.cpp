// The catalogue editor's "&Export" and "&Import": one stored filter to a
// .vl3filt file, and such a file into the form, where "&Save" stores it.
#include "Gui/Filters/WindowDialogFiltersEdit.h"

#include "Foundation/MessageBox.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Stats/WDSHelperExpr.h"
#include "Query/FilterExchange.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

namespace {

// The choosers start in the user's documents: the program's own folder is
// read-only once installed.
wxString startFolder()
{
    return wxStandardPaths::Get().GetDocumentsDir();
}

} // namespace

void WindowDialogFiltersEdit::btnExp(wxCommandEvent&)
{
    FilterExchange::Record record;
    record.section = selected(m_cmbSection);
    record.name = m_txtName->GetValue();
    FilterManager* catalogue = FilterManager::inst();
    record.expression = catalogue->getFilterExpr(record.section, record.name);
    if (record.expression.empty()) {
        vlxBell();
        return;
    }
    record.description = catalogue->getFilterDescription(record.section, record.name);
    record.type = catalogue->getFilterType(record.section, record.name);
    record.typeData = catalogue->getFilterData(record.section, record.name);
    wxString path;
    if (!FileChooser::inst()->chooseSaveFile(this, "Choose File to Export", startFolder(),
                                             FilterExchange::defaultFileName(record.section, record.name),
                                             FilterExchange::wildcard, path))
        return;
    wxString error;
    if (!FilterExchange::write(path, record, error))
        box("The filter was not written to " + WindowDialogMessage::escape(path) +
                ".\nReason: " + WindowDialogMessage::escape(error),
            "Unable to Export Filter", wxOK | wxICON_ERROR);
}

void WindowDialogFiltersEdit::btnImp(wxCommandEvent&)
{
    Array<wxString> paths;
    if (!FileChooser::inst()->chooseFiles(this, "Choose File to Import", startFolder(), wxString(),
                                          FilterExchange::wildcard, paths) ||
        paths.getSize() == 0)
        return;
    FilterExchange::Record record;
    if (!FilterExchange::read(paths.access(0), record)) {
        box("This file does not contain a valid filter definition.", "Invalid Filter", wxOK | wxICON_ERROR);
        return;
    }
    // As "&New": unsaved changes are offered for saving first; Cancel (or a
    // save that fails) keeps the form and stops the import.
    if (changed()) {
        const int answer = box("Save changes to this filter?", "Save Changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION);
        wxString error;
        if (answer == wxCANCEL || (answer == wxYES && !saved(error)))
            return;
    }
    resetFilters();
    m_cmbSection->SetStringSelection(record.section);
    m_txtName->SetValue(record.name);
    m_expression->setExpression(record.expression);
    m_txtDescription->SetValue(record.description);
    m_cmbType->SetSelection(record.type);
    m_txtTypeData->SetValue(record.typeData);
    setTypeDataEnabled();
}
