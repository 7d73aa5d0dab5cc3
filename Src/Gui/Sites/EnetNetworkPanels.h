// The settings pages of the Enet and Winning Poker (Yatahay) networks: the
// hand-history folders to watch, stored at once on every change, under a
// dark red line saying that the client was not found. Auto Detect never
// finds a folder of these clients: it says so and keeps the list.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

#include <functional>

// What the two pages differ in.
struct EnetNetworkPanelTexts
{
    wxString alert;
    wxString notFound;
    std::function<Array<wxString>()> folders;
    std::function<void(const Array<wxString>&)> storeFolders;
};

class EnetNetworkConfigPanel : public SiteConfigPanel
{
public:
    class CtrlDirListCustom : public CtrlDirList
    {
    public:
        CtrlDirListCustom(wxWindow* parent, const EnetNetworkPanelTexts& texts);
        // The stored folders; with message, the user is told first that
        // nothing was found.
        Array<wxString> autoDetect(bool message) override;

    private:
        const EnetNetworkPanelTexts& m_texts;
    };

    EnetNetworkConfigPanel(wxWindow* parent, EnetNetworkPanelTexts texts);

    void dirListChange(CtrlDirList* list) override;
    wxString getAlert() const { return m_texts.alert; }
    CtrlDirListCustom* getFolderList() const { return m_folders; }

private:
    EnetNetworkPanelTexts m_texts;
    CtrlDirListCustom* m_folders = nullptr;
};

class EnetConfigPanel : public EnetNetworkConfigPanel
{
public:
    explicit EnetConfigPanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(EnetConfigPanel);
};

class TruePokerConfigPanel : public EnetNetworkConfigPanel
{
public:
    explicit TruePokerConfigPanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(TruePokerConfigPanel);
};
