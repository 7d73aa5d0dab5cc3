/*
 * Publishes the live Import tab through a file-level pointer and collects the site panels.
 */
#include "Gui/WindowImport.h"

namespace {
WindowImport* g_active = nullptr;
}

WindowImport::WindowImport(wxWindow* parent) : WindowBase(parent, wxID_ANY, wxTAB_TRAVERSAL)
{
    g_active = this;
}

WindowImport::~WindowImport()
{
    // A newer tab may have replaced this one, and its pointer must survive.
    if (g_active == this)
        g_active = nullptr;
}

WindowImport* WindowImport::active()
{
    return g_active;
}

void WindowImport::init()
{
}

void WindowImport::addSitePanel(const wxString& name, wxPanel* panel)
{
    site_cfg entry;
    entry.name = name;
    entry.panel = panel;
    m_sitePanels.append(entry);
}
