// The partypoker page of the site settings: the hand-history folders the
// auto-importer watches (detected from the PartyPoker and bwin Poker
// clients' default folders) and the preferred seat per table size. Every
// change is stored at once through PartyOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class PartyConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_TABLE_SIZE = 5999,
        ID_SEAT = 6000
    };

    // The folder list with the clients' default folders as its detection.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        // The clients' folders merged with the stored ones; asks whether to
        // replace or append when both differ and the user asked.
        Array<wxString> autoDetect(bool ask) override;
        // The clients' default folders that exist.
        Array<wxString> clientFolders() override;
    };

    explicit PartyConfigPanel(wxWindow* parent);

    // Why the folders may not fill by themselves; empty when they can.
    static wxString getAlert();

    void dirListChange(CtrlDirList* list) override;

    CtrlDirListCustom* getFolderList() const { return m_folders; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    CtrlDirListCustom* m_folders = nullptr;

    wxDECLARE_CLASS(PartyConfigPanel);
};
