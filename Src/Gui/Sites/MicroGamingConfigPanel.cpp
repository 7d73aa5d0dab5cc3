/*
 * Manages a list of Microgaming database files, where other pages hold folders, along with the
 * preferred seats and the clearing of those databases. List, checkbox and seat changes go straight
 * to MicroGamingOptions. Clearing now is the one action that reaches the files themselves:
 * btnClear asks first, then hands each listed file to the feeder's purgeDatabase. The list and the
 * stored paths stay as they are afterwards.
 */
#include "Gui/Sites/MicroGamingConfigPanel.h"

#include "Foundation/MessageBox.h"
#include "Foundation/TextUtil.h"
#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(MicroGamingConfigPanel, wxPanel);

// The checkbox and button are children of the static box, not of the panel; command events travel
// up through the parents, so this table still receives them.
wxBEGIN_EVENT_TABLE(MicroGamingConfigPanel, wxPanel)
    EVT_BUTTON(MicroGamingConfigPanel::ID_CLEAR, MicroGamingConfigPanel::btnClear)
    EVT_CHECKBOX(MicroGamingConfigPanel::ID_CLEAR_AT_END, MicroGamingConfigPanel::chkClearAtEnd)
wxEND_EVENT_TABLE()

MicroGamingConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent)
    : CtrlDirList(parent, wxID_ANY, true, true, "Microgaming Hand History Databases (*.dat)|*.dat",
                  "Choose MicroGaming Database")
{
}

Array<wxString> MicroGamingConfigPanel::CtrlDirListCustom::autoDetect(bool interactive)
{
    // The client's databases are not searched.
    if (interactive)
        tellNothingDetected("Microgaming hand history databases");
    return Array<wxString>();
}

MicroGamingConfigPanel::MicroGamingConfigPanel(wxWindow* parent) : SiteConfigPanel(parent)
{
    wxStaticBoxSizer* databases = new wxStaticBoxSizer(wxVERTICAL, this, "Database Files Configuration");
    // A direct child of the panel: the folder checks look for it there.
    m_databases = new CtrlDirListCustom(this);
    m_databases->setDirectories(MicroGamingOptions::handHistoryDatabases());
    databases->Add(m_databases, 1, wxEXPAND, 0);
    watchFolderList(m_databases);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_clearAtEnd = new wxCheckBox(databases->GetStaticBox(), ID_CLEAR_AT_END, "Clear Databases at &End of Auto Import");
    // Setting the value from code sends no checkbox event, so chkClearAtEnd does not run while the
    // page is built.
    m_clearAtEnd->SetValue(MicroGamingOptions::clearDatabaseEndAutoImport());
    buttons->Add(m_clearAtEnd, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(databases->GetStaticBox(), ID_CLEAR, "Clear Databases &Now"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 3);
    databases->Add(buttons, 0, wxEXPAND, 0);

    wxStaticBoxSizer* seating = createSeating(ID_TABLE_SIZE, ID_SEAT, {10, 9, 8, 6, 2});
    seating->AddStretchSpacer(1);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(databases, 1, wxEXPAND | wxALL, 3);
    sizer->Add(seating, 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void MicroGamingConfigPanel::dirListChange(CtrlDirList* list)
{
    MicroGamingOptions::handHistoryDatabases(list->getDirectories());
}

int MicroGamingConfigPanel::preferredSeat(int size)
{
    return MicroGamingOptions::preferredSeat(size);
}

void MicroGamingConfigPanel::preferredSeat(int size, int seat)
{
    MicroGamingOptions::preferredSeat(size, seat);
}

void MicroGamingConfigPanel::chkClearAtEnd(wxCommandEvent&)
{
    MicroGamingOptions::clearDatabaseEndAutoImport(m_clearAtEnd->GetValue());
}

void MicroGamingConfigPanel::btnClear(wxCommandEvent&)
{
    // One copy serves both the question and the purge, so the files cleared are exactly the ones
    // the user was shown. An empty list ends in a beep, with no question asked.
    const Array<wxString> files = m_databases->getDirectories();
    if (files.getSize() == 0) {
        wxBell();
        return;
    }
    wxString question = "Please confirm that you want to clear the following database files:\n\n";
    for (int i = 0; i < files.getSize(); ++i)
        question += vlxMessageEscape(files.access(i)) + "\n";
    question += "\nAll hand information will be permanently deleted.";
    // Only an explicit Yes goes on, because the purge deletes the hands for good; any other answer
    // leaves every file untouched.
    if (wxMessageBoxVL3(question, "Confirm Clear", wxYES_NO | wxICON_QUESTION, this, false, wxNO, 0, "&OK", "&Cancel",
                        "&Yes", "&No") != wxYES)
        return;

    // Shows the wait cursor until the method returns, as its destructor restores the old one.
    wxBusyCursor busy;
    wxString errors;
    for (int i = 0; i < files.getSize(); ++i) {
        wxString reason;
        // A failure is noted and the loop goes on. With three files of which the second fails, the
        // first and third are still cleared and the box lists one entry with its reason.
        if (!MicroGamingHandHistoryFeeder::purgeDatabase(files.access(i), reason))
            errors += "Unable to clear file: " + files.access(i) + "\nReason: " + reason + "\n\n";
    }
    // The paths and reasons were gathered unescaped and are escaped here in one go; escaping them
    // in the loop as well would do it twice.
    if (!errors.empty())
        wxMessageBoxVL3("There were errors during the clearing process.\n\n" + vlxMessageEscape(vlxTrimmed(errors)),
                        "Errors During Clear", wxOK | wxICON_ERROR, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                        "&No");
}
