/*
 * Fills a tree with the statistics of m_section and reports an activated one through
 * sigStatSelected. populate does the main work: it drops the statistics not on offer, makes and
 * sorts the folders that folderPath names, then hangs the statistics below them. The constructor,
 * changeSection, setExceptions and the engine's change signal all lead to it, and each run builds
 * the tree anew, so tree item ids must not be kept across one. Statistic items carry item data and
 * folders have none, which is how the event handlers tell them apart.
 */
#include "Gui/Controls/CtrlListStats.h"

#include "Foundation/Log.h"
#include "Statistics/StatManager.h"

#include <wx/sizer.h>
#include <wx/thread.h>

// Dynamic creation uses the default constructor, which makes no tree and connects no signal;
// m_tree is null in such an object.
wxIMPLEMENT_DYNAMIC_CLASS(CtrlListStats, wxPanel);

namespace {

// Words of a statistic's name that add a folder, tested in this order; a
// word found is removed from the name before the next test, so "Flop" no
// longer matches once "Preflop" was taken.
const struct
{
    const char* key;
    const char* folder;
} kNameFolders[] = {
    {"Preflop", "Street: Preflop"}, {" PF ", "Street: Preflop"}, {"Flop", "Street: Flop"}, {" F ", "Street: Flop"},
    {"Turn", "Street: Turn"},       {" T ", "Street: Turn"},     {"River", "Street: River"}, {" R ", "Street: River"},
    {"Total", "Total"},             {"Fold", "Fold"},            {"Raise", "Raise"},         {"Call", "Call"},
    {"Bet", "Bet"},                 {"Check", "Check"},          {"Steal", "Steal"},
};

const wxString kAllStats = "All Stats";

} // namespace

CtrlListStats::CtrlListStats(wxWindow* parent, int id, wxString section, bool allowGrouped)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), m_section(section),
      m_allowGrouped(allowGrouped)
{
    // Set before populate() runs, which reads them. setExceptions replaces these two rather than
    // adding to them.
    m_exceptions.append("Player");
    m_exceptions.append("Player Icon");
    m_tree = new wxTreeCtrl(this, ID_TREE, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT, wxDefaultValidator, "treeCtrl");
    populate();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_tree, 1, wxEXPAND, 0);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    sizer->Fit(this);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CtrlListStats::treeItemActivated, this, ID_TREE);
    m_tree->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &CtrlListStats::treeTooltip, this, ID_TREE);
    m_engineSlot = StatManager::inst()->m_statsChanged.connect(this, &CtrlListStats::statsChanged);
}

CtrlListStats::~CtrlListStats()
{
    // Ends the connection so that the engine cannot call statsChanged on a destroyed panel.
    m_engineSlot.disconnect();
}

void CtrlListStats::changeSection(wxString section)
{
    if (section == m_section)
        return;
    m_section = section;
    populate();
}

void CtrlListStats::setExceptions(Array<wxString> exceptions)
{
    m_exceptions = exceptions.copy();
    statsChanged();
}

void CtrlListStats::statsChanged()
{
    // wxWidgets controls may be touched on the main thread only; a call from another thread leaves
    // the tree as it is.
    if (wxThread::IsMain())
        populate();
}

// For category "Postflop - Aggression" and identifier "Turn Bet" the path starts as
// Postflop/Aggression; the words Turn and Bet then add /Street: Turn and /Bet, giving four
// folders.
std::vector<wxString> CtrlListStats::folderPath(const wxString& category, const wxString& identifier)
{
    wxString path = category;
    path.Replace(" - ", "/");
    wxString rest = identifier;
    for (const auto& pair : kNameFolders) {
        if (rest.Find(pair.key) == wxNOT_FOUND)
            continue;
        const wxString folder = pair.folder;
        if (path.Find(folder + "/") == wxNOT_FOUND)
            path += "/" + folder;
        rest.Replace(pair.key, "");
    }
    std::vector<wxString> out;
    // The '\0' switches off wxSplit's escape character, by default a backslash, so a backslash in
    // a name stays as it is.
    for (const wxString& piece : wxSplit(path, '/', '\0'))
        if (!piece.empty())
            out.push_back(piece);
    return out;
}

wxTreeItemId CtrlListStats::walk(const std::vector<wxString>& path)
{
    wxTreeItemId at = m_tree->GetRootItem();
    for (const wxString& name : path) {
        wxTreeItemIdValue cookie;
        wxTreeItemId found;
        for (wxTreeItemId child = m_tree->GetFirstChild(at, cookie); child.IsOk();
             child = m_tree->GetNextChild(at, cookie))
            if (m_tree->GetItemText(child) == name) {
                found = child;
                break;
            }
        at = found.IsOk() ? found : m_tree->AppendItem(at, name);
    }
    return at;
}

void CtrlListStats::sortAll(const wxTreeItemId& item)
{
    if (m_tree->GetChildrenCount(item, false) == 0)
        return;
    m_tree->SortChildren(item);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie))
        sortAll(child);
}

void CtrlListStats::appendStat(const wxTreeItemId& folder, const wxString& identifier, const wxString& tip, bool user)
{
    const wxTreeItemId item = m_tree->AppendItem(folder, identifier, -1, -1, new wxTreeItemDataString(tip));
    if (user)
        m_tree->SetItemTextColour(item, wxColour(0, 0, 255));
}

void CtrlListStats::populate()
{
    StatManager* engine = StatManager::inst();
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot("ROOT");

    Array<wxString> all = engine->getStats(m_section);
    std::vector<wxString> stats;
    for (int i = 0; i < all.getSize(); ++i)
        stats.push_back(all.access(i));
    // Runs from the end so that erase does not shift the entries still to be visited.
    for (int i = int(stats.size()) - 1; i >= 0; --i) {
        const wxString& id = stats[size_t(i)];
        bool exception = false;
        for (int k = 0; k < m_exceptions.getSize() && !exception; ++k)
            exception = m_exceptions.access(k) == id;
        if (exception)
            continue;
        // The engine is asked only where grouped statistics are not allowed.
        const bool grouped = !m_allowGrouped && engine->hasHudUnsafeGroupByColumn(m_section, id);
        if (!id.StartsWith("_") && !grouped)
            continue;
        // The line names the grouped column as the reason, so only that
        // drop is logged (a hidden "_" statistic is not the user's concern).
        if (grouped && !engine->getStatProtected(m_section, id))
            logMessage("CtrlListStats",
                       "(Warning) Stat: '" + id + "' cannot be used in the hud due to a Grouped column.");
        stats.erase(stats.begin() + i);
    }

    auto categoriesOf = [&](const wxString& id) {
        std::vector<wxString> out;
        Array<wxString> list = engine->getStatCategoryList(m_section, id);
        for (int k = 0; k < list.getSize(); ++k)
            out.push_back(list.access(k));
        // Without a category the statistic would get no folder at all; with several it is listed
        // once under each.
        if (out.empty())
            out.push_back("Uncategorized");
        return out;
    };
    // The folders are all made and sorted before the first statistic is added. They therefore
    // stand above the statistics in each branch, and walk in the second loop meets a folder before
    // a statistic of the same text.
    for (const wxString& id : stats)
        for (const wxString& category : categoriesOf(id))
            walk(folderPath(category, id));
    sortAll(root);
    for (const wxString& id : stats) {
        const bool user = !engine->getStatProtected(m_section, id);
        wxString tip = engine->getStatDesc(m_section, id);
        if (tip.empty())
            tip = id;
        for (const wxString& category : categoriesOf(id))
            appendStat(walk(folderPath(category, id)), id, tip, user);
    }

    // Added after sortAll, so this folder stays last at the top level instead of being sorted in.
    const wxTreeItemId allStats = m_tree->AppendItem(root, kAllStats);
    for (const wxString& id : stats)
        appendStat(allStats, id, engine->getStatDesc(m_section, id), !engine->getStatProtected(m_section, id));
    m_tree->SortChildren(allStats);
}

void CtrlListStats::treeItemActivated(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    // A folder has no item data; Skip lets the tree handle the event itself, such as opening or
    // closing the folder.
    if (item.IsOk() && m_tree->GetItemData(item))
        sigStatSelected.emit(this, m_section, m_tree->GetItemText(item));
    else
        event.Skip();
}

void CtrlListStats::treeTooltip(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    if (auto* data = dynamic_cast<wxTreeItemDataString*>(m_tree->GetItemData(item)))
        event.SetToolTip(data->GetText());
}
