// The settings pages of the Cereus Network, the IGT Poker Network
// (Entraction) and 888 Poker: the folders the auto-importer watches and the
// preferred seat per table size (Cereus: per skin as well). Every change is
// stored at once.
#pragma once

#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SiteConfigPanel.h"

#include <functional>

class wxComboBox;

// The folder list of these pages: its Auto Detect asks the page's detection,
// and a folder the user adds is compared with what client gives (the
// client's own folders; none when it is not given).
class DetectingDirList : public CtrlDirList
{
public:
    DetectingDirList(wxWindow* parent, std::function<Array<wxString>(bool interactive)> detect,
                     std::function<Array<wxString>()> client = {});
    Array<wxString> autoDetect(bool interactive) override { return m_detect(interactive); }
    Array<wxString> clientFolders() override { return m_client ? m_client() : Array<wxString>(); }

private:
    std::function<Array<wxString>(bool)> m_detect;
    std::function<Array<wxString>()> m_client;
};

// Detection that merges with the stored list: nothing detected keeps the
// list (and says so when asked by the user); folders already there (any
// letter case) change nothing; an empty list takes the detected ones;
// otherwise the user chooses between replacing and appending the new ones.
Array<wxString> mergeDetectedFolders(const Array<wxString>& current, const Array<wxString>& detected,
                                     bool interactive, const wxString& notFoundMessage, wxWindow* parent);

class CereusConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_SKIN = 5999,
        ID_TABLE_SIZE = 6000,
        ID_SEAT = 6001
    };

    explicit CereusConfigPanel(wxWindow* parent);

    void dirListChange(CtrlDirList* list) override;
    // Skin changed: back to the first table size, its stored seat shown.
    void cmbPfrstSite(wxCommandEvent& event);

    CtrlDirList* getFolderList() const { return m_folders; }
    wxComboBox* getSkinBox() const { return m_cmbSkin; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    int skin() const;

    DetectingDirList* m_folders = nullptr;
    wxComboBox* m_cmbSkin = nullptr;

    wxDECLARE_CLASS(CereusConfigPanel);
};

class EntractionConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        // Window ids stop at 32767.
        ID_SEAT = 15337
    };

    explicit EntractionConfigPanel(wxWindow* parent);

    void dirListChange(CtrlDirList* list) override;
    // Seat chosen: stored for the ten-seat table, the only size offered.
    void seatChosen(wxCommandEvent& event);

    CtrlDirList* getFolderList() const { return m_folders; }

    // The skins' "app/handhistory" folders below <home>/.filestore.
    static Array<wxString> detectedFolders();

private:
    DetectingDirList* m_folders = nullptr;

    wxDECLARE_CLASS(EntractionConfigPanel);
};

class PacificConfigPanel : public SiteConfigPanel
{
public:
    enum
    {
        ID_TABLE_SIZE = 6001,
        ID_SEAT = 6002
    };

    explicit PacificConfigPanel(wxWindow* parent);

    void dirListChange(CtrlDirList* list) override;

    CtrlDirList* getFolderList() const { return m_folders; }

protected:
    int preferredSeat(int size) override;
    void preferredSeat(int size, int seat) override;

private:
    DetectingDirList* m_folders = nullptr;

    wxDECLARE_CLASS(PacificConfigPanel);
};
