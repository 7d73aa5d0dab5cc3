// The iPoker page of the site settings: the hand-history folders and the
// auto-centre choice, stored at once through iPokerOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class wxCheckBox;

class iPokerConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_AUTO_CENTER = 5999
    };

    // The folder list of this page; the client's folders are not searched.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        Array<wxString> autoDetect(bool interactive) override;
    };

    explicit iPokerConfigPanel(wxWindow* parent);

    void chkAutoCtr(wxCommandEvent& event);

    CtrlDirListCustom* getFolderList() const { return m_folders; }
    wxCheckBox* getAutoCenterBox() const { return m_autoCenter; }

protected:
    void dirListChange(CtrlDirList* list) override;

private:
    CtrlDirListCustom* m_folders = nullptr;
    wxCheckBox* m_autoCenter = nullptr;

    wxDECLARE_CLASS(iPokerConfigPanel);
};
