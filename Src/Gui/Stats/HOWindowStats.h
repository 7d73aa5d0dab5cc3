// The Hold'em and Omaha statistics windows of the main window: one
// HOWindowStats per game, with a cash-game and a tournament tab whose sub
// tabs come from the game's tab definition files.
#pragma once

#include "Gui/Stats/WindowStats.h"
#include "Gui/Stats/WindowStatsTab.h"

class HOWindowStats : public WindowStats
{
public:
    HOWindowStats(wxWindow* parent, wxString game);

    void init() override;

private:
    wxFlatNotebookImageList m_images;
    wxString m_game;
};

// What the cash and tournament windows share: building the sub tabs from
// the definition file and the two buttons.
class HOWindowStatsTab : public WindowStatsTab
{
public:
    HOWindowStatsTab(wxWindow* parent, wxString game, bool tournament);

    void init() override;
    void start() override {}
    void onButtonSettings(wxCommandEvent& event) override;
    void onButtonFilters(wxCommandEvent& event) override;

    // The tab definition file of a game and table type.
    static wxString tabFile(const wxString& game, bool tournament);

private:
    int iconNumber(const wxString& icon);

    wxString m_game;
    bool m_tournament;
};

class HOCashWindowStats : public HOWindowStatsTab
{
public:
    HOCashWindowStats(wxWindow* parent, wxString game) : HOWindowStatsTab(parent, game, false) {}
};

class HOTourneyWindowStats : public HOWindowStatsTab
{
public:
    HOTourneyWindowStats(wxWindow* parent, wxString game) : HOWindowStatsTab(parent, game, true) {}
};
