// The Boss Media (GTECH G2) page of the site settings: the folders the
// auto-importer watches (detected as the "history" folders of the client's
// skins) and the preferred seat per table size. Every change is stored at
// once through BossOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class BossConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_TABLE_SIZE = 11926,
        ID_SEAT = 11927
    };

    // The folder list with the skins' "history" folders as its detection.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        // The detected folders (the stored ones when the client has no
        // folder); says so when nothing is found and the user asked.
        Array<wxString> autoDetect(bool interactive) override;
        // The "history" folders below the client's folder; none without
        // that folder (the stored ones are the user's).
        Array<wxString> clientFolders() override;
    };

    explicit BossConfigPanel(wxWindow* parent);

    void dirListChange(CtrlDirList* list) override;

    CtrlDirListCustom* getFolderList() const { return m_folders; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    CtrlDirListCustom* m_folders = nullptr;

    wxDECLARE_CLASS(BossConfigPanel);
};
