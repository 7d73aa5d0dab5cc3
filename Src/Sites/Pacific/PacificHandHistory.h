// The 888 Poker hand-history parser (the network's classes keep its older
// name, Pacific). The client and its skins (Cassava, 888poker and the
// country skins named in the settings) write the same text format under
// their own header word. A state machine over the sections of a hand: the
// header and game line, the table line, the seat list (held back until the
// first "** " line so that players who sit out can be taken off), the
// streets and the summary. It also reads the tournament summaries.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <vector>

class PacificHandHistory : public HandHistory, private SectionFrame
{
public:
    PacificHandHistory();
    ~PacificHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The file being read, as far as known (the auto-import names it).
    wxString filename();

    // The skins whose "***** <skin> Hand History" headers are read: the
    // client's own three and the list in the "Site.Pacific" settings.
    static Array<wxString> skins();

    // Line rules, public for the tests.
    // The amount text reduced to what convertCurrencyToDollars reads:
    // "5$" gives "$5", "1.234,56" gives "1,234.56".
    static wxString fixMoney(const wxString& text);
    // The cards of the line's last bracketed group ("10h" gives "Th");
    // empty when a card is malformed.
    static Array<wxString> extractCards(const wxString& text);

private:
    void processGameInfo(wxString& line) override;
    void readGameLine(wxString& line);
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void readPlayerLine(const wxString& line);
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    void processTnySumInfo(wxString& line) override;
    void processTnySumPlace(wxString& line) override;
    void checkNextSection(wxString& line);
    // The seats and posts are read: the limit takes the largest ante and
    // the actions begin.
    void beginActions();
    bool verifyLine(wxString& line);
    bool parseAction(const wxString& line, siteactions::parsed_action& act);

    void dropHand();
    // The held line between hands began a hand after all: that hand is refused.
    void refuseStrayLine();
    bool reconcile() const;
    // The seat (0-based) whose name is exactly the text; -1 when none.
    int seatOf(const wxString& name) const;
    // The seat (0-based) of the longest seated name that the line begins
    // with, followed by a blank; -1 when none.
    int seatStarting(const wxString& line) const;
    // Where a hand header of any read skin starts in the text; npos when none.
    static size_t headerAt(const wxString& text);
    static double amountOf(const wxString& text);

    wxString m_handNumber;
    wxString m_previousHandNumber;
    wxString m_gameName;
    wxString m_kind;
    wxString m_limitText;
    wxDateTime m_handDate;
    wxString m_fileName;
    wxString m_tournament;
    double m_pot = 0;
    double m_rake = 0;
    double m_bigBlind = 0;
    double m_smallBlind = 0;
    int m_blindPosts = 0;
    int m_winners = 0;
    int m_streetActions = 0;
    double m_firstStack = 0;
    bool m_equalStacks = false;
    int m_seated = 0;
    std::array<wxString, 10> m_names;
    std::array<double, 10> m_chips{};
    wxString m_previousLine;
    wxString m_strayLine; // a line between hands that began none, held until the next one
    bool m_secondDateLayout = false;
    wxString m_skin;
    bool m_summaryIdSeen = false;
    wxString m_summaryBuyin;
    bool m_nameError = false;
    std::vector<wxString> m_held;
    bool m_holding = false;
    wxString m_largestAnte;
};
