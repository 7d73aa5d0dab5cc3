// The modal "Database Housekeeping" dialog: the player picks configured
// databases and the maintenance actions (vacuum, analyze, update or rebuild
// the statistics cache, cluster, reindex); "&Begin" runs them in the
// housekeeping progress dialog and then ends this one (OK). It refuses to
// begin while an import runs, or without a database or an action.
#pragma once

#include "Gui/Shell/WindowBase.h"

class wxCheckBox;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxListBox;

class WindowDialogDatabaseHouseKeep : public WindowDialog
{
public:
    enum { ID_BEGIN = 6000 };

    explicit WindowDialogDatabaseHouseKeep(wxWindow* parent);

    void btnBegin(wxCommandEvent& event);
    void hlInfo(wxHyperlinkEvent& event);

    wxListBox* m_lstDatabases = nullptr;
    wxCheckBox* m_chkCluster = nullptr;
    wxCheckBox* m_chkVacuum = nullptr;
    wxCheckBox* m_chkAnalyze = nullptr;
    wxCheckBox* m_chkUpdateCache = nullptr;
    wxCheckBox* m_chkReindex = nullptr;
    wxCheckBox* m_chkRebuildCache = nullptr;
    wxHyperlinkCtrl* m_hlInfo = nullptr;
};
