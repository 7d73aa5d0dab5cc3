// The general settings dialog: the player who is "me", the hour a playing
// day starts, the text and colour of a statistic without opportunities, card
// images, the colours of positive and negative values, the player-list
// filter, the HUD performance mode, the descriptions of the rating icons and
// the sorting of processed files. Nothing is stored until Apply.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

class CtrlColor;
class wxCheckBox;
class wxComboBox;
class wxFlatNotebook;
class wxTextCtrl;

class WindowDialogSettings : public WindowDialog
{
public:
    enum { ID_APPLY = 4, ID_CLOSE = 16, ID_PLAYER_SEARCH = 6142 };

    // Opens the dialog modeless for the settings of database; the two texts
    // before it are accepted and not used.
    static WindowDialogSettings* open(wxWindow* parent, const wxString& unused1, const wxString& unused2,
                                      const wxString& database);

    WindowDialogSettings(wxWindow* parent, const wxString& unused1, const wxString& unused2,
                         const wxString& database);

    void btnOK(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;
    void btnGenPlayerSearch(wxCommandEvent& event);

    // The controls, for tests.
    wxTextCtrl* screenName() const { return m_screenName; }
    wxComboBox* dayStart() const { return m_dayStart; }
    wxTextCtrl* invalidText() const { return m_invalidText; }
    CtrlColor* invalidColor() const { return m_invalidColor; }
    wxCheckBox* useCardImages() const { return m_useCardImages; }
    CtrlColor* colorPositiveText() const { return m_colorPositiveText; }
    CtrlColor* colorPositiveRow() const { return m_colorPositiveRow; }
    CtrlColor* colorNegativeText() const { return m_colorNegativeText; }
    CtrlColor* colorNegativeRow() const { return m_colorNegativeRow; }
    wxCheckBox* filterPlayerList() const { return m_filterPlayerList; }
    wxCheckBox* bestHudPerformance() const { return m_bestHudPerformance; }
    const Array<wxTextCtrl*>& iconDescriptions() const { return m_iconDescriptions; }
    wxCheckBox* bySite() const { return m_bySite; }
    wxCheckBox* byDate() const { return m_byDate; }
    wxFlatNotebook* notebook() const { return m_notebook; }

private:
    void initGeneral(wxPanel* panel);
    void initPerform(wxPanel* panel);
    void initIcons(wxPanel* panel);
    void initProcessed(wxPanel* panel);

    wxString m_database;
    wxFlatNotebook* m_notebook = nullptr;
    wxTextCtrl* m_screenName = nullptr;
    int m_playerId = -1;
    wxComboBox* m_dayStart = nullptr;
    wxTextCtrl* m_invalidText = nullptr;
    CtrlColor* m_invalidColor = nullptr;
    wxCheckBox* m_useCardImages = nullptr;
    CtrlColor* m_colorPositiveText = nullptr;
    CtrlColor* m_colorPositiveRow = nullptr;
    CtrlColor* m_colorNegativeText = nullptr;
    CtrlColor* m_colorNegativeRow = nullptr;
    wxCheckBox* m_filterPlayerList = nullptr;
    wxCheckBox* m_bestHudPerformance = nullptr;
    Array<wxTextCtrl*> m_iconDescriptions;
    wxCheckBox* m_bySite = nullptr;
    wxCheckBox* m_byDate = nullptr;
};
