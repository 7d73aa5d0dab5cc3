// The Everleaf network's hand-history parser. The network's clients write
// 8-bit text, one hand after another: a heading (the network's own
// "Everleaf Gaming - ... Game #n", or one of the skins' headings listed in
// Everleaf.cfg), a "***** Hand history" line, the game line with stakes,
// size and date, the table, button and player count, seats and posts, the
// streets, and the showdown and winners. Tournament numbers come from the
// "TID_<n>-" file names or a "Tournament #" line.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class EverleafHandHistory : public HandHistory, private SectionFrame
{
public:
    EverleafHandHistory();
    // A parser that knows the given skin headings instead of Everleaf.cfg's.
    explicit EverleafHandHistory(std::vector<wxString> headings);

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Line rules, public for the tests.
    // Takes an hour off a time whose clock (the header's, read as written)
    // lies inside United States summer time of its year.
    static void adjustForDST(wxDateTime& time, const wxDateTime& clock);
    static Array<wxString> extractCards(const wxString& line);
    // Removes the currency words and blanks that surround the client's
    // amounts; the currency sign stays.
    static void fixAmount(wxString& text);
    static wxString getAmount(const wxString& text);
    bool getGameType(wxString stakes, wxString& suffix);

private:
    bool verifyLine(wxString& line);
    void processGameInfo(wxString& line) override;
    // A hand whose heading was read but no game line it could begin with
    // ends (a blank line or the next heading): it is refused.
    void refuseWithoutGameLine();
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void checkNextSection(wxString& line);
    void processSummary(wxString& line) override;
    bool processUncalled(const wxString& line);
    static bool isActionLine(const wxString& line);
    void parseAction(wxString line, siteactions::parsed_action& act);
    wxString startsWithPlayer(const wxString& line) const;
    int headingAt(const wxString& line, bool& own) const;
    double amountOf(wxString text) const;

    std::vector<wxString> m_headings;
    bool m_ownHeading = false;
    wxString m_headerText;
    wxString m_handNo;
    wxString m_tourneyNo;
    bool m_tourneyLineSeen = false;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    int m_maxSeats = 0;
    wxString m_tableName;
    int m_button = 0;
    Array<wxString> m_seatNames;
    int m_postCount = 0;
    double m_bigBlind = 0;
    bool m_antePosted = false;
    bool m_allinPost = false;
    double m_pot = 0;
    double m_rake = 0;
    wxString m_euroSign;
};
