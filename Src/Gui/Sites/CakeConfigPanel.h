// The Cake network's ("Revolution Gaming Network") page of the site
// settings: the preferred seat per table size and the hand-history folders
// the auto-importer watches, which the user adds by hand (the clients'
// folders are never searched for). Every change is stored at once through
// CakeOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class CakeConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_TABLE_SIZE = 6000,
        ID_SEAT = 6001
    };

    // The folder list; its detection finds nothing and says so.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        // No folders are detected: with message, the user is told and the
        // listed folders stay as they are; quietly, an empty list.
        Array<wxString> autoDetect(bool message) override;
    };

    explicit CakeConfigPanel(wxWindow* parent);

    void dirListChange(CtrlDirList* list) override;

    CtrlDirListCustom* getFolderList() const { return m_folders; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    CtrlDirListCustom* m_folders = nullptr;

    wxDECLARE_CLASS(CakeConfigPanel);
};
