// The Import tab of the main window. The import pages are not built yet;
// the tab holds their place and the list of the sites' settings panels that
// the folder checks read.
#pragma once

#include "Foundation/Array.h"
#include "Gui/WindowBase.h"

class wxPanel;

class WindowImport : public WindowBase
{
public:
    // A site's settings panel created on the "Site Configuration" page.
    struct site_cfg
    {
        wxString name; // the site's display name
        wxPanel* panel = nullptr;
    };

    explicit WindowImport(wxWindow* parent);
    ~WindowImport() override;

    // The Import tab while it exists (there is one), else null.
    static WindowImport* active();

    void init() override;

    // The site panels in the order they were created.
    const Array<site_cfg>& getSitePanels() const { return m_sitePanels; }
    // The site panel the tab shows, or null.
    wxPanel* getShownSitePanel() const { return m_shownPanel; }
    // Keeps a created site panel (panel may be null: a site without settings).
    void addSitePanel(const wxString& name, wxPanel* panel);
    void showSitePanel(wxPanel* panel) { m_shownPanel = panel; }

private:
    Array<site_cfg> m_sitePanels;
    wxPanel* m_shownPanel = nullptr;
};
