// The Barriere page of the site settings: the hand-history folders, stored at
// once through BarriereOptions, under a warning when the client seems not to
// be installed or not to save its hands.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class BarriereConfigPanel : public SiteConfigPanel
{
public:
    // The folder list of this page. Auto Detect forgets the stored folders
    // and shows the ones the client's option files name; the list's own
    // checks (a proposed folder for Add) get the detected folders and leave
    // the stored list alone.
    class vlDirListCustom : public CtrlDirList
    {
    public:
        explicit vlDirListCustom(wxWindow* parent);
        Array<wxString> autoDetect(bool interactive) override;
        // The folders the clients' option files give, or their default.
        Array<wxString> clientFolders() override;
    };

    explicit BarriereConfigPanel(wxWindow* parent);

    // The warning above the folders; empty when there is none.
    static wxString getAlert();
    vlDirListCustom* getFolderList() const { return m_folders; }

protected:
    void dirListChange(CtrlDirList* list) override;

private:
    vlDirListCustom* m_folders = nullptr;

    wxDECLARE_CLASS(BarriereConfigPanel);
};
