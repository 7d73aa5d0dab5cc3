/*
 * Builds the statistics view of one game as two levels of tabs. The outer init adds a cash and a
 * tournament tab, and each of those reads its own definition file and turns the entries into sub
 * tabs. An entry that lists reports becomes a generic report tab, while one without reports must
 * carry one of four fixed names and is made by StatsViewServices. The game name and the tournament
 * flag given at construction decide the file read, the keys and the labels handed to the dialogs.
 */
#include "Gui/Stats/HOWindowStats.h"

#include "Database/ConnectionManager.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Stats/StatsViewServices.h"
#include "Gui/Shell/WindowDialogSettings.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Stats/WindowStatsTabGeneric.h"

#include <wx/filefn.h>

namespace {

wxString iconsDirectory()
{
    return Options::getDirectory() + "/Data/Images/Icons/";
}

} // namespace

// ---------------------------------------------------------------------------
// HOWindowStats
// ---------------------------------------------------------------------------

HOWindowStats::HOWindowStats(wxWindow* parent, wxString game) : WindowStats(parent, game), m_game(game) {}

// The position of a picture in m_images is the number passed last to addTab, so money.png must
// stay at 0 and tourney.png at 1. The list is a member because setImageList receives its address.
void HOWindowStats::init()
{
    m_images.push_back(BitmapManager::inst()->getBitmap(iconsDirectory() + "money.png", 0));
    m_images.push_back(BitmapManager::inst()->getBitmap(iconsDirectory() + "tourney.png", 0));
    setImageList(&m_images);
    addTab(new HOCashWindowStats(m_notebook, m_game), "Cash Games", true, 0);
    addTab(new HOTourneyWindowStats(m_notebook, m_game), "Tournaments", false, 1);
    // Without a main window the tabs still work, just without the keys '1' and '2'. The page
    // numbers 0 and 1 follow the order of the addTab calls above.
    if (WindowMain* main = WindowMain::get()) {
        main->SetKeyAcc(m_notebook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, 0, 1, '1');
        main->SetKeyAcc(m_notebook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, 1, 1, '2');
    }
}

// ---------------------------------------------------------------------------
// The cash and tournament windows
// ---------------------------------------------------------------------------

HOWindowStatsTab::HOWindowStatsTab(wxWindow* parent, wxString game, bool tournament)
    : WindowStatsTab(parent, game + (tournament ? "-Tourney-Players" : "-Cash-Players"),
                     game.Lower() + (tournament ? "-tourney" : "-cash"), game, tournament ? "Tournament" : "Cash"),
      m_game(game), m_tournament(tournament)
{
}

// For the game "Omaha" and a tournament the path ends in /Data/Tabs/OmahaTourney.xml, for cash in
// OmahaCash.xml.
wxString HOWindowStatsTab::tabFile(const wxString& game, bool tournament)
{
    return Options::getDirectory() + "/Data/Tabs/" + game + (tournament ? "Tourney.xml" : "Cash.xml");
}

// Returns the picture's index in m_images, or -1 for an empty name or a file that does not exist.
// m_imagePaths and m_images grow together here, so an index found in one is used for the other: a
// first icon gives 0, a different one 1, and the first again 0 without a second load.
int HOWindowStatsTab::iconNumber(const wxString& icon)
{
    if (icon.empty())
        return -1;
    const wxString path = iconsDirectory() + icon;
    for (int i = 0; i < m_imagePaths.getSize(); ++i)
        if (m_imagePaths.access(i) == path)
            return i;
    if (!wxFileExists(path))
        return -1;
    m_imagePaths.append(path);
    m_images.push_back(BitmapManager::inst()->getBitmap(path, 0));
    m_notebook->SetImageList(m_images);
    return m_imagePaths.getSize() - 1;
}

void HOWindowStatsTab::init()
{
    wxString err;
    Array<WindowStatsTabGeneric::tab_info> tabs = WindowStatsTabGeneric::getTabs(tabFile(m_game, m_tournament), err);
    // A definition file that can't be read leaves the window without sub tabs.
    if (!err.empty()) {
        wxMessageBoxVL3(vlxMessageEscape(err), "Unable to Initialize Tabs", wxOK | wxICON_ERROR, this, false, wxOK, 0,
                        "&OK", "&Cancel", "&Yes", "&No");
        return;
    }
    for (int i = 0; i < tabs.getSize(); ++i) {
        const WindowStatsTabGeneric::tab_info& tab = tabs.access(i);
        const int icon = iconNumber(tab.icon);
        // Reports take precedence over the name: an entry called "Graphs" that lists reports still
        // becomes a generic tab.
        if (tab.reports.getSize() > 0) {
            addTab(new WindowStatsTabGeneric(getTabForParent(), tab.reports.copy()), tab.name, false, icon);
            continue;
        }
        // Entries with neither reports nor a built-in name are skipped without a message.
        if (tab.name != "General" && tab.name != "Reports" && tab.name != "Summary" && tab.name != "Graphs")
            continue;
        WindowStatsSubTab* builtIn =
            StatsViewServices::get()->createBuiltInSubTab(tab.name, getTabForParent(), m_game, m_tournament);
        // A null sub tab is left out. Graphs is shown without an icon even when its entry names
        // one.
        if (builtIn)
            addTab(builtIn, tab.name, false, tab.name == "Graphs" ? -1 : icon);
    }
}

// The active database is looked up at each click, so the dialog opens on the one in use at that
// moment.
void HOWindowStatsTab::onButtonSettings(wxCommandEvent&)
{
    WindowDialogSettings::open(this, m_game, m_tournament ? "Tournament" : "Cash",
                               ConnectionManager::inst()->getActiveDatabase());
}

void HOWindowStatsTab::onButtonFilters(wxCommandEvent&)
{
    StatsViewServices::get()->hoWindowDialogFiltersDisplay(this, m_filter, m_game,
                                                           m_tournament ? "Tournament" : "Cash", m_tabKey);
}
