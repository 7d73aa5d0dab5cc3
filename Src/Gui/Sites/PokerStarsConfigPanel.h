// The PokerStars page of the site settings: the hand-history folders (with
// detection from the client's own settings), the preferred seat per table
// size and the memory grabber switch. Every change is stored at once
// through PokerStarsOptions.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

class PokerStarsConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_TABLE_SIZE = 6002,
        ID_SEAT = 6003,
        ID_MEMORY_GRABBER = 6004
    };

    // The folder list with the client's folders as its detection.
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        explicit CtrlDirListCustom(wxWindow* parent);
        // The client's folders merged with the listed ones; asks whether to
        // replace or append when both differ.
        Array<wxString> autoDetect(bool interactive) override;
        // The folders the client's own settings give.
        Array<wxString> clientFolders() override;
    };

    explicit PokerStarsConfigPanel(wxWindow* parent);

    // Why the client cannot be used as it is; empty when it can.
    static wxString getAlert();

    void dirListChange(CtrlDirList* list) override;
    void chkMemGrab(wxCommandEvent& event);

    CtrlDirListCustom* getFolderList() const { return m_folders; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    CtrlDirListCustom* m_folders = nullptr;
};
