// The Everest page of the site settings: the hand-history folders, stored at
// once through EverestOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class EverestConfigPanel : public SiteConfigPanel
{
public:
    // The folder list of this page. Everest has no folder detection: Auto
    // Detect clears the stored folders and shows what is left, nothing.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        Array<wxString> autoDetect(bool detect) override;
    };

    explicit EverestConfigPanel(wxWindow* parent);

    CtrlDirListCustom* getFolderList() const { return m_folders; }

protected:
    void dirListChange(CtrlDirList* list) override;

private:
    CtrlDirListCustom* m_folders = nullptr;

    wxDECLARE_CLASS(EverestConfigPanel);
};
