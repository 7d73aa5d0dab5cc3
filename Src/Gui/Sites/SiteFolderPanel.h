// A site settings page with one hand-history folder instead of a list: the
// "Hand History Directory:" row with its "Auto Detect" button, and the
// read-only folder field (window name "SITE HAND FOLDER", which the folder
// checks look for) with its "&..." chooser button. A site's page derives
// from it, builds these rows where its layout puts them, and stores the
// folder through its own settings.
#pragma once

#include "Gui/Sites/SiteConfigPanel.h"

class wxStaticBoxSizer;
class wxTextCtrl;

class SiteFolderPanel : public SiteConfigPanel
{
public:
    wxTextCtrl* getFolderField() const { return m_folder; }

    // Empties the field and stores "no folder".
    void clearFolder() override;

protected:
    explicit SiteFolderPanel(wxWindow* parent);

    // Adds the two rows to box: the label with the Auto Detect button, then
    // the field showing folder with the chooser button.
    void createFolderRows(wxStaticBoxSizer* box, int autoDetectId, int fieldId, int browseId, const wxString& folder);

    // The "Choose Directory" chooser, opened at start (the application's
    // folder when start is not an existing folder). The chosen folder goes
    // through the hand-history folder check, with clientFolder as the
    // client's own folder, and is shown and stored only when the check
    // accepts it. A cancelled chooser changes nothing.
    void chooseFolder(const wxString& start, const wxString& clientFolder);
    // Auto Detect: when alert is empty and detected names a folder, shows
    // and stores it (no folder check) and answers true; otherwise tells the
    // user why (alert, else notDetected) in a caption box and answers false.
    bool takeDetected(const wxString& alert, const wxString& detected, const wxString& notDetected,
                      const wxString& caption);
    // Shows the folder in the field and stores it.
    void showFolder(const wxString& folder);

    virtual void storeFolder(const wxString& folder) = 0;

    wxTextCtrl* m_folder = nullptr;
};
