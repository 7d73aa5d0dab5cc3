/*
 * Collects a choice of databases and maintenance actions and hands both to the progress dialog,
 * which does the work. The constructor fills the list from DatabaseOptions and ticks the
 * recommended actions. btnBegin checks that no import runs and that there is something to do, lets
 * HouseKeeping::chosenActions turn the ticks into a list of actions, and shows the progress dialog
 * modally. Afterwards it asks the main window to refresh its cache status and ends this dialog.
 */
#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeep.h"

#include "Backup/HouseKeeping.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/MessageBox.h"
#include "Gui/DatabaseAdmin/AdminMessages.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeepProgress.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Passed to AdminMessages::show as it is, so it holds complete HTML. Adjacent literals are joined
// without a separator, so a space between words has to stand inside one of the quotes.
const char* const kInformation =
    "<html><body><b><center>Housekeeping Information</center></b><br><br>Housekeeping is very important for the "
    "health of your databases.  Regular housekeeping will keep Vantrel running at top speed.<br><br><b>Vacuuming</b>"
    "<br>Vacuuming trims unused space from your database, freeing up diskspace.  Vacuuming should be done every "
    "10k-20k hands imported.<br><br><b>Analyzing</b><br>Analyzing helps the database engine choose the most "
    "efficient way to retrieve data.  Analyzing should be done every 10k-20k hands imported.<br><br><b>Update "
    "Cache</b><br>Updating the cache helps improve Hud performance.  During Auto Import, if your cache is at 100%, "
    "it will be updated after each hand imported, so there's no need to manually update.  If you manually import, "
    "you should update each time.<br><br><b>Cluster</b><br>Clustering reorganizes your database data and may "
    "provide a slight performance increase when running large reports.  If your cache is updated this is normally "
    "not needed.<br><br><b>Rebuild Cache</b><br>Instead of updating the cache incrementally this forces it to be "
    "rebuilt from scratch.  This is not normally needed and should only be used if directed by support.<br><br>"
    "<b>Reindex</b><br>Reindexing is used to rebuild the internal database indexes. This is not normally needed and "
    "should only be used if directed by support.<br><br><br><i>Please note the recommendations here are just that.  "
    "Depending on your setup or use of Vantrel, you may want to run housekeeping more or less often than "
    "recommended.</i><br></body></html>";

} // namespace

WindowDialogDatabaseHouseKeep::WindowDialogDatabaseHouseKeep(wxWindow* parent)
    : WindowDialog(parent, "Database Housekeeping", false, false, false, true, false, false)
{
    wxStaticBoxSizer* left = new wxStaticBoxSizer(wxVERTICAL, this, "Select Databases");
    // wxLB_EXTENDED allows several rows to be selected with Shift and Ctrl, which is why btnBegin
    // reads a list of selections and not a single one.
    m_lstDatabases = new wxListBox(left->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(300, 200), 0, nullptr,
                                   wxLB_EXTENDED | wxLB_HSCROLL);
    const wxString active = ConnectionManager::inst()->getActiveDatabase();
    // The loop has no count to go by and stops at the first empty name, so an entry behind an
    // empty one would not be listed.
    for (int i = 0;; ++i) {
        const wxString name = DatabaseOptions::name(i);
        if (name.empty())
            break;
        m_lstDatabases->Append(name);
        // The list is not sorted, so row i is entry i and the loop index can serve as the row. The
        // active database starts out selected; if no name matches, nothing is selected and Begin
        // asks for a choice.
        if (name == active)
            m_lstDatabases->SetSelection(i);
    }
    left->Add(m_lstDatabases, 1, wxEXPAND);

    m_hlInfo = new wxHyperlinkCtrl(this, wxID_ANY, "Housekeeping Information", "");
    // The link opens a message, not a page, so it keeps one colour after it has been clicked.
    m_hlInfo->SetVisitedColour(m_hlInfo->GetNormalColour());

    wxStaticBoxSizer* often = new wxStaticBoxSizer(wxVERTICAL, this, "Every 10,000 hands*");
    m_chkVacuum = new wxCheckBox(often->GetStaticBox(), wxID_ANY, "&Vacuum");
    m_chkAnalyze = new wxCheckBox(often->GetStaticBox(), wxID_ANY, "&Analyze");
    // The actions in the two groups marked with an asterisk start ticked; the advanced ones start
    // unticked and have to be chosen on purpose.
    m_chkVacuum->SetValue(true);
    m_chkAnalyze->SetValue(true);
    often->Add(m_chkVacuum, 0, wxALL, 3);
    often->Add(m_chkAnalyze, 0, wxALL, 3);

    wxStaticBoxSizer* afterImport = new wxStaticBoxSizer(wxVERTICAL, this, "After Manual Import*");
    m_chkUpdateCache = new wxCheckBox(afterImport->GetStaticBox(), wxID_ANY, "&Update Cache");
    m_chkUpdateCache->SetValue(true);
    afterImport->Add(m_chkUpdateCache, 0, wxALL, 3);

    wxStaticBoxSizer* advanced = new wxStaticBoxSizer(wxVERTICAL, this, "Advanced Options");
    m_chkCluster = new wxCheckBox(advanced->GetStaticBox(), wxID_ANY, "C&luster");
    m_chkRebuildCache = new wxCheckBox(advanced->GetStaticBox(), wxID_ANY, "Rebu&ild Cache");
    m_chkReindex = new wxCheckBox(advanced->GetStaticBox(), wxID_ANY, "Re&index");
    for (wxCheckBox* box : {m_chkCluster, m_chkRebuildCache, m_chkReindex})
        advanced->Add(box, 0, wxALL, 3);

    wxStaticText* recommended = new wxStaticText(this, wxID_ANY, "* Recommended");
    wxFont italic = recommended->GetFont();
    italic.SetStyle(wxFONTSTYLE_ITALIC);
    recommended->SetFont(italic);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_hlInfo, 0, wxALIGN_CENTER | wxBOTTOM, 5);
    right->Add(often, 0, wxEXPAND | wxBOTTOM, 5);
    right->Add(afterImport, 0, wxEXPAND | wxBOTTOM, 5);
    right->Add(advanced, 0, wxEXPAND | wxBOTTOM, 5);
    right->Add(recommended, 0, wxALIGN_CENTER);

    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    // Only the list column has a proportion, so extra width goes to the database names and the
    // options keep their size.
    columns->Add(left, 1, wxEXPAND | wxRIGHT, 8);
    columns->Add(right, 0, wxEXPAND);

    wxButton* begin = new wxButton(this, ID_BEGIN, "&Begin");
    begin->SetDefault();
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(begin, 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 3);

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(columns, 1, wxEXPAND | wxALL, 8);
    main->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 8);
    SetSizerAndFit(main);
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &WindowDialogDatabaseHouseKeep::btnBegin, this, ID_BEGIN);
    // A hyperlink control opens the browser itself when its event goes unhandled. hlInfo handles
    // the event without Skip, so that does not happen.
    Bind(wxEVT_HYPERLINK, &WindowDialogDatabaseHouseKeep::hlInfo, this);
}

void WindowDialogDatabaseHouseKeep::btnBegin(wxCommandEvent&)
{
    // Checked before anything is read from the controls, for manual and automatic import alike;
    // the dialog stays open and Begin can be pressed again once the import has ended.
    if (ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning()) {
        AdminMessages::show(vlxMessageEscape(ConnectionManager::importRunningText()), "Error",
                            wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    Array<wxString> databases;
    wxArrayInt selected;
    m_lstDatabases->GetSelections(selected);
    // The order in which GetSelections returns the rows is not relied on: rows 3, 0, 2 become 0,
    // 2, 3, so the databases are handed on in list order. The indices are small and not negative,
    // so the subtraction cannot overflow.
    selected.Sort([](int* a, int* b) { return *a - *b; });
    for (int index : selected)
        databases.append(m_lstDatabases->GetString(index));

    HouseKeeping::Choices choices;
    choices.cluster = m_chkCluster->GetValue();
    choices.vacuum = m_chkVacuum->GetValue();
    choices.analyze = m_chkAnalyze->GetValue();
    choices.updateCache = m_chkUpdateCache->GetValue();
    choices.reindex = m_chkReindex->GetValue();
    choices.rebuildCache = m_chkRebuildCache->GetValue();
    const bool anyAction = choices.cluster || choices.vacuum || choices.analyze || choices.updateCache ||
                           choices.reindex || choices.rebuildCache;
    // Nothing to run on, or nothing to run: the dialog keeps its choices.
    if (databases.getSize() == 0 || !anyAction) {
        // When both are missing, the message about the database is the one shown.
        AdminMessages::show(databases.getSize() == 0 ? "Please select at least one database."
                                                     : "Please select at least one housekeeping action.",
                            "Nothing to Do", wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // The advice on the active database is passed as a callback, so it is asked for only if
    // chosenActions calls it.
    const Array<int> actions = HouseKeeping::chosenActions(
        choices, [] { return HouseKeeping::activeDatabaseAdvice("WindowDialogDatabaseHouseKeep"); });

    {
        // The block destroys the progress dialog, whose destructor waits for its worker, before
        // the cache status is refreshed. With false as last argument it stays open after the run
        // until the player closes it.
        WindowDialogDatabaseHouseKeepProgress progress(this, databases, actions, false);
        progress.ShowModal();
    }
    // There may be no main window, in which case there is nothing to refresh.
    if (WindowMain* main = WindowMain::get())
        main->refreshCacheStatusSoon();
    // Ends with OK whatever became of the run, since the result of ShowModal is not looked at;
    // errors are reported by the progress dialog.
    EndModal(wxID_OK);
}

void WindowDialogDatabaseHouseKeep::hlInfo(wxHyperlinkEvent&)
{
    AdminMessages::show(kInformation, "Housekeeping Information", wxOK, this);
}
