/*
 * Sends the lines of a file to one of two base parsers. The first non-empty line after a reset
 * picks the parser, by its text or else by what read the file before, and later lines follow that
 * choice. Recognising a file is separate and leaves the choice untouched.
 */
#include "Sites/Yatahay/YatahayHandHistory.h"

#include "Sites/Enet/EnetHandHistoryFeeder.h"

YatahayHandHistory::YatahayHandHistory() : HandHistory("YatahayHandHistory", "Winning Poker Network (Yatahay)", 2400)
{
}

bool YatahayHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    // A ".phh" file that quickParse does not give to this network still goes on to the TruePoker
    // test below.
    if (fileName.EndsWith(".phh")) {
        if (EnetHandHistoryFeeder::quickParse(headText) == network_winning)
            return true;
    } else if (headText.Contains("Yatahay Network Game #") || headText.Contains("Winning Poker Network Game #")) {
        return true;
    }
    if (TruePokerHandHistory::supportsHistory(fileName, headText, flag))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> YatahayHandHistory::headMarks(const wxString& fileName) const
{
    // A binary hand file is read by its records, which name nothing.
    if (fileName.EndsWith(".phh"))
        return {};
    std::vector<std::string> marks = TruePokerHandHistory::headMarks(fileName);
    marks.push_back("Yatahay Network Game #");
    marks.push_back("Winning Poker Network Game #");
    return marks;
}

void YatahayHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    if (m_active == Active::Undecided) {
        if (line.empty())
            return;
        if (line.StartsWith("Yatahay Network Game #") || line.Contains("Winning Poker Network Game #"))
            m_active = Active::Enet;
        // The date-line test alone: the file name kept for tournament
        // numbers stays as the file's recognition left it.
        else if (TruePokerHandHistory::isDateLine(line))
            m_active = Active::TruePoker;
        else if (m_previous != Active::Undecided)
            m_active = m_previous;
        else {
            // The choice stays open, so the next line is judged afresh.
            onError("Unknown file type.");
            return;
        }
    }
    if (m_active == Active::Enet)
        EnetHandHistory::nextLine(line);
    else
        TruePokerHandHistory::nextLine(line);
}

void YatahayHandHistory::reset()
{
    // Without this test a second reset in a row would wipe the remembered parser.
    if (m_active != Active::Undecided)
        m_previous = m_active;
    m_active = Active::Undecided;
    TruePokerHandHistory::reset();
    EnetHandHistory::reset();
}
