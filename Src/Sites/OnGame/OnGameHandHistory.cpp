#include "Sites/OnGame/OnGameHandHistory.h"

OnGameHandHistory::OnGameHandHistory() : HandHistory("OnGameHandHistory", "OnGame", 600) {}

OnGameHandHistory::~OnGameHandHistory() {}

void OnGameHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    bool flag = false;
    // The converted-text reader stays chosen after a tournament summary; a
    // P5 hand header then starts a P5 hand instead of being dropped. A
    // converted hand it cuts short is refused, so that it is counted.
    if (m_choice == 1 && OnGameHandHistoryP5::supportsHistory(wxString(), line, flag)) {
        OnGameHandHistorySqlite::endCutHand();
        reset();
    }
    if (m_choice == 0) {
        // Lines between hands, and the rest of a hand given up, are dropped
        // until a line starts a hand that a reader takes. The file name is
        // not looked at: the choice is made per hand.
        if (line.empty())
            return;
        if (OnGameHandHistoryP5::supportsHistory(wxString(), line, flag)) {
            m_choice = 2;
            treatAs(true, true, false);
        } else if (OnGameHandHistorySqlite::supportsHistory(wxString(), line, flag)) {
            m_choice = 1;
            treatAs(false, false, false);
        } else {
            return;
        }
    }
    if (m_choice == 1) {
        OnGameHandHistorySqlite::nextLine(line);
        if (sqliteHandFinished())
            m_choice = 0;
    } else {
        OnGameHandHistoryP5::nextLine(line);
        if (p5HandFinished())
            m_choice = 0;
    }
}

bool OnGameHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    if (OnGameHandHistorySqlite::supportsHistory(fileName, headText, flag))
        return true;
    return OnGameHandHistoryP5::supportsHistory(fileName, headText, flag);
}

std::vector<std::string> OnGameHandHistory::headMarks(const wxString& fileName) const
{
    std::vector<std::string> marks = OnGameHandHistorySqlite::headMarks(fileName);
    if (marks.empty())
        return marks;
    for (const std::string& mark : OnGameHandHistoryP5::headMarks(fileName))
        marks.push_back(mark);
    return marks;
}

void OnGameHandHistory::onTextEnd()
{
    if (m_choice == 2)
        OnGameHandHistoryP5::endCutHead();
    HandHistory::onTextEnd();
}

void OnGameHandHistory::reset()
{
    m_choice = 0;
    OnGameHandHistorySqlite::reset();
    OnGameHandHistoryP5::reset();
}
