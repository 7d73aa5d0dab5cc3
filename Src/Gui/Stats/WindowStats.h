// The frame of every statistics view: WindowStats is one game's window (a
// notebook of statistics tabs), WindowStatsSubTab the base of the sub tabs a
// statistics tab shows for the chosen player and filter.
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/WindowBase.h"

class WindowStatsTab;

class WindowStats : public WindowBase
{
public:
    WindowStats(wxWindow* parent, wxString name);
    ~WindowStats() override;

    void init() override {}
    void start() override {}

    // The list must live as long as the notebook; null is ignored.
    void setImageList(wxFlatNotebookImageList* list);
    // Calls the page's init(), then adds it (created with m_notebook as parent).
    void addTab(WindowBase* page, wxString name, bool select, int image);

    wxFlatNotebook* getNotebook() { return m_notebook; }
    const Array<WindowBase*>& getPages() const { return m_pages; }

protected:
    wxFlatNotebook* m_notebook = nullptr;
    Array<WindowBase*> m_pages;
};

class WindowStatsSubTab : public WindowBase
{
public:
    explicit WindowStatsSubTab(wxWindow* parent);

    // Builds the controls and sets the sizer; every sub tab provides it.
    void init() override;
    // Loads the content for the players (one id, decimal) under the filter.
    virtual void load(Array<wxString> players, Filter& filter);
    // Empties the content.
    virtual void reset();
    // The newly selected player, told before load().
    virtual void playerInfo(int playerId, wxString name, wxString site);
    virtual bool loadAutomatically() { return false; }

    // The statistics tab this sub tab lives in; null when there is none.
    WindowStatsTab* getParent();
};
