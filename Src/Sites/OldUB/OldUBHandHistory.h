// Ultimate Bet's text hand histories from before the site joined the Cereus
// network. A hand: a "Hand #" header naming table and stakes, a "Started at"
// date line, a blank line, the "is at seat" lines (seats numbered from 0) and
// "The button is at seat", posts, "Pre-flop:" and the hole cards, the
// "Flop (", "Turn (" and "River (" lines, "Summary:" or "Showdown:" with
// winner, rake and shown cards, and a rule of dashes. The actions are written
// as sentences in paragraphs wrapped at will, each closed by a blank line:
// a paragraph is gathered whole, split at its full stops and its sentences
// read back one by one.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/ManualImport/ManualImportSummary.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

class OldUBHandHistory : public HandHistory, private SectionFrame
{
public:
    OldUBHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;
    bool trimLines() override;

    // Game recognition ("hold'em" or "omaha"), public for the tests.
    bool GetGameType(wxString description, wxString& suffix);
    // The table type of a tournament hand from its header.
    void processTnySumBuyin(const wxString& line);
    // The date of a "Started at" line's text ("01/15/05 20:31:45": month,
    // day, two-digit year, time), read from its pieces; invalid when it is
    // not four pieces.
    static wxDateTime startedAt(const wxString& text);
    static Array<wxString> extractCards(const wxString& line);

private:
    void processGameInfo(wxString& line) override;
    void processDate(const wxString& line);
    // The table section reads the button line.
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processPost(wxString line);
    void processStreet(Section street, wxString& line) override;
    bool checkNextSection(const wxString& line);
    bool processActionGroup(wxString& line);
    bool processUncalled(const wxString& line);
    static bool isActionLine(const wxString& line);
    bool verifyLine(const wxString& line);
    void emitAction(Section street, const wxString& sentence);
    bool parseAction(wxString sentence, siteactions::parsed_action& act);
    void processSummary(wxString& line) override;
    bool seatPlayer(int seat, const wxString& player, double chips);
    void refuse(const wxString& text);

    manualimport::TournamentSummaryReader m_summary;
    wxString m_handNo;
    wxString m_game;
    wxString m_gameKind;
    wxString m_limit;
    wxString m_tourneyNo;
    wxString m_tableName;
    wxString m_headerLine;
    bool m_headerSeen = false;
    double m_pot = 0;
    double m_rake = 0;
    int m_blindPosts = 0;
    double m_bigBlind = 0;
    double m_currentBet = 0;
    wxString m_actionGroup;
    Array<wxString> m_seatNames;
    double m_targetBuyin = 0;
    double m_targetFee = 0;
    wxString m_fileName;
};
