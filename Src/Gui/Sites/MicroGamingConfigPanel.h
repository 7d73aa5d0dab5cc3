// The MicroGaming page of the site settings: the client hand databases the
// auto-importer follows, a button that empties them, the stored choice to
// empty them when an auto-import ends, and the preferred seat per table
// size. Every change is stored at once through MicroGamingOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class wxCheckBox;

class MicroGamingConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_CLEAR = 6347,
        ID_CLEAR_AT_END = 6348,
        ID_TABLE_SIZE = 6349,
        ID_SEAT = 6350
    };

    // The database file list. The client's databases are not searched for:
    // Auto Detect empties the list.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        Array<wxString> autoDetect(bool interactive) override;
    };

    explicit MicroGamingConfigPanel(wxWindow* parent);

    CtrlDirListCustom* getDatabaseList() const { return m_databases; }

    // Empties every listed database after the user confirms; the files that
    // could not be emptied are reported together at the end.
    void btnClear(wxCommandEvent& event);
    void chkClearAtEnd(wxCommandEvent& event);

protected:
    void dirListChange(CtrlDirList* list) override;
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    CtrlDirListCustom* m_databases = nullptr;
    wxCheckBox* m_clearAtEnd = nullptr;

    wxDECLARE_CLASS(MicroGamingConfigPanel);
    wxDECLARE_EVENT_TABLE();
};
