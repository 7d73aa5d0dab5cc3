/*
 * Holds a notebook of statistics tabs for one window and gives sub tabs their common base. A page
 * passes through addTab(), which initialises it before the notebook shows it, and the notebook's
 * tab state is registered under a name at construction and saved at destruction. The sub tab base
 * supplies fallbacks for its virtual methods and a way to find the statistics tab around it.
 */
#include "Gui/Stats/WindowStats.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Gui/Stats/WindowStatsTab.h"

#include <wx/sizer.h>

// ---------------------------------------------------------------------------
// WindowStats
// ---------------------------------------------------------------------------

WindowStats::WindowStats(wxWindow* parent, wxString name) : WindowBase(parent, -1, 0)
{
    m_notebook = new wxFlatNotebook(this, -1, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON,
                                    "Flat Notebook");
    // The name is part of the key, so two windows with different names keep separate tab settings.
    ApplicationOptions::registerTab(m_notebook, "WindowStats:" + name);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 4, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

WindowStats::~WindowStats()
{
    // The notebook is a child window and still exists here; the base class destructor deletes it
    // afterwards.
    ApplicationOptions::saveTab(m_notebook);
}

void WindowStats::setImageList(wxFlatNotebookImageList* list)
{
    if (list)
        m_notebook->SetImageList(*list);
}

void WindowStats::addTab(WindowBase* page, wxString name, bool select, int image)
{
    // init() builds the page's controls and sizer, so it has to run before Layout() and before the
    // page can be shown.
    page->init();
    page->Layout();
    page->Refresh();
    m_pages.append(page);
    m_notebook->AddPage(page, name, select, image);
    m_notebook->Layout();
}

// ---------------------------------------------------------------------------
// WindowStatsSubTab
// ---------------------------------------------------------------------------

WindowStatsSubTab::WindowStatsSubTab(wxWindow* parent) : WindowBase(parent, -1, 0) {}

void WindowStatsSubTab::init()
{
    // Reached only when a derived class fails to override init(); load() and reset() follow the
    // same pattern.
    wxPureVirtualCall("Src/Gui/WindowStatsSubTab", __LINE__);
}

void WindowStatsSubTab::load(Array<wxString>, Filter&)
{
    wxPureVirtualCall("Src/Gui/WindowStatsSubTab", __LINE__);
}

void WindowStatsSubTab::reset()
{
    wxPureVirtualCall("Src/Gui/WindowStatsSubTab", __LINE__);
}

// Optional, unlike the three above: a sub tab that shows no player details can leave it out.
void WindowStatsSubTab::playerInfo(int, wxString, wxString) {}

WindowStatsTab* WindowStatsSubTab::getParent()
{
    // The direct parent is normally the notebook, not the tab, so the search climbs until the cast
    // succeeds.
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
        if (WindowStatsTab* tab = dynamic_cast<WindowStatsTab*>(w))
            return tab;
    return nullptr;
}
