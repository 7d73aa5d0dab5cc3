// The statistic picker: the statistics of one section as a tree of folders
// made from each statistic's categories and from words in its name (streets
// and actions), plus "All Stats" with every statistic. Activating a
// statistic emits sigStatSelected; the tree is rebuilt whenever the
// statistics engine reports a change on the GUI thread.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>
#include <wx/treectrl.h>

#include <vector>

// Tree-item data holding one text: a statistic item's tool tip.
class wxTreeItemDataString : public wxTreeItemData
{
public:
    explicit wxTreeItemDataString(const wxString& text) : m_text(text) {}
    const wxString& GetText() const { return m_text; }

private:
    wxString m_text;
};

class CtrlListStats : public wxPanel
{
public:
    enum
    {
        ID_TREE = 7199
    };

    CtrlListStats(wxWindow* parent, int id, wxString section, bool allowGrouped);
    ~CtrlListStats() override;

    void changeSection(wxString section);
    void setExceptions(Array<wxString> exceptions);
    void statsChanged();
    void populate();

    // The folders, outermost first, under which a statistic of that
    // identifier is listed for one of its categories.
    static std::vector<wxString> folderPath(const wxString& category, const wxString& identifier);

    wxString getSection() const { return m_section; }
    wxTreeCtrl* getTree() { return m_tree; }

    Signal_3<CtrlListStats*, wxString, wxString> sigStatSelected;

    void treeItemActivated(wxTreeEvent& event);
    void treeTooltip(wxTreeEvent& event);

private:
    // The folder reached by walking the path from the root, made on the way
    // when missing.
    wxTreeItemId walk(const std::vector<wxString>& path);
    void sortAll(const wxTreeItemId& item);
    void appendStat(const wxTreeItemId& folder, const wxString& identifier, const wxString& tip, bool user);

    wxString m_section;
    bool m_allowGrouped;
    Array<wxString> m_exceptions;
    wxTreeCtrl* m_tree = nullptr;
    Slot m_engineSlot;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CtrlListStats);
    CtrlListStats() = default;
};
