// The Merge hand-history parser. It reads the client's own text ("MERGE_GAME
// #" headers, also the "(BETA5)" variant), the text MergeHandHistoryFeeder
// writes from the client's XML game files ("Merge Game #" headers) and
// "Merge Tournament Summary" texts. Each hand ends with an empty line.
//
// Merge.cfg in the configuration folder holds the names of tables that are
// always heads-up, the dates on which the site changed how it writes its
// amounts, and the buy-ins of tournaments paid with points; it is read once
// per process.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class MergeHandHistory : public HandHistory, private SectionFrame
{
public:
    MergeHandHistory();
    ~MergeHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Line rules, public for the tests.
    // "123-45" gives "12300045"; a number without "-" is kept.
    static void fixupHandNo(wxString& handNo);
    // The cards of the last bracket group ("10" read as "T"); none when a
    // piece is not two characters.
    static Array<wxString> extractCards(const wxString& line);
    bool isH2H(wxString name) const;

    static wxString configFile();
    // The format-change dates as read from Merge.cfg (invalid when unreadable).
    static wxDateTime dateChange(int which);

private:
    bool verifyLine(wxString& line);
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void checkNextSection(wxString& line);
    void processSummary(wxString& line) override;
    void processTnySumInfo(wxString& line) override;
    void processTnySumPlace(wxString& line) override;
    bool parseAction(const wxString& line, siteactions::parsed_action& act);
    void actionBeginFlags();
    void endRepair();

    // Between a game's header and the empty line that ends its text (kept
    // through reset(), which the hand model calls on the hand's error).
    bool m_inGame = false;
    int m_format = 0;
    wxString m_handNo;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourneyNo;
    wxString m_tableName;
    wxString m_version;
    wxDateTime m_when;
    double m_pot = 0;
    double m_rake = 0;
    double m_posted = 0;
    int m_seated = 0;
    int m_winners = 0;
    wxString m_names[10];
    wxString m_dealtLines[10];
    bool m_allIn[10] = {};
    double m_chips[10] = {};
    bool m_heroCardsSeen = false;
    bool m_headsUp = false;
    bool m_flopSeen = false;
    bool m_turnSeen = false;
    wxString m_tnyStarted;
    wxString m_tnyBuyin;
    wxString m_tnyGame;
    int m_repairMode = 0;
    std::vector<wxString> m_held;
};
