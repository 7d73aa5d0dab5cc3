// The Betfair page of the site settings: the hand-history folders the
// auto-importer watches (the client's folders are not detected) and whether
// the client centres the player's seat. Every change is stored at once
// through BetfairOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class wxCheckBox;

class BetfairConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_AUTO_CENTER = 5999
    };

    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        // Nothing is ever detected: the listed folders stay, and the user
        // who asked is told.
        Array<wxString> autoDetect(bool ask) override;
    };

    explicit BetfairConfigPanel(wxWindow* parent);

    // Why the folders may not fill by themselves; empty when they can.
    static wxString getAlert();

    void dirListChange(CtrlDirList* list) override;
    void chkAutoCtr(wxCommandEvent& event);

    CtrlDirListCustom* getFolderList() const { return m_folders; }
    wxCheckBox* getAutoCenterBox() const { return m_autoCenter; }

private:
    CtrlDirListCustom* m_folders = nullptr;
    wxCheckBox* m_autoCenter = nullptr;

    wxDECLARE_CLASS(BetfairConfigPanel);
    wxDECLARE_EVENT_TABLE();
};
