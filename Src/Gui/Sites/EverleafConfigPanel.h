// The Everleaf network's page of the site settings: the hand-history folders
// the auto-importer watches, with a warning line (no client is ever
// detected), and the preferred seat per table size. Every change is stored
// at once through EverleafOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class EverleafConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_TABLE_SIZE = 6002,
        ID_SEAT = 6003
    };

    // The folder list; its detection reads the skin data and finds no
    // folder, and says so when asked by the user.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        Array<wxString> autoDetect(bool interactive) override;
        // The skins' folders found.
        Array<wxString> clientFolders() override;
    };

    explicit EverleafConfigPanel(wxWindow* parent);

    static wxString getAlert();
    void dirListChange(CtrlDirList* list) override;

    CtrlDirListCustom* getFolderList() const { return m_dirList; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    CtrlDirListCustom* m_dirList = nullptr;

    wxDECLARE_CLASS(EverleafConfigPanel);
};
