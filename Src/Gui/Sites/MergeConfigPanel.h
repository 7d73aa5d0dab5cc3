// The Merge page of the site settings: the hand-history folders the
// auto-importer watches (detected in the skins' own folders) and the
// preferred seat per table size, seats counted from 0 as the client does.
// Every change is stored at once through MergeOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class MergeConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_TABLE_SIZE = 6000,
        ID_SEAT = 6001
    };

    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        // The skins' folders; when none is found and the user asked, a box
        // says so and the listed folders stay.
        Array<wxString> autoDetect(bool ask) override;
        // The skins' folders found.
        Array<wxString> clientFolders() override;
    };

    explicit MergeConfigPanel(wxWindow* parent);

    void dirListChange(CtrlDirList* list) override;

    CtrlDirListCustom* getFolderList() const { return m_folders; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    CtrlDirListCustom* m_folders = nullptr;

    wxDECLARE_CLASS(MergeConfigPanel);
    wxDECLARE_EVENT_TABLE();
};
