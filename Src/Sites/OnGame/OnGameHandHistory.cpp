#include "Sites/OnGame/OnGameHandHistory.h"

OnGameHandHistory::OnGameHandHistory() : HandHistory("OnGameHandHistory", "OnGame", 600) {}

OnGameHandHistory::~OnGameHandHistory() {}

void OnGameHandHistory::nextLine(wxString line)
{
    if (m_choice == 0) {
        // Lines between hands, and the rest of a hand given up, are dropped
        // until a line starts a hand that a reader takes.
        if (line.empty())
            return;
        bool flag = false;
        if (!OnGameHandHistoryP5::supportsHistory(wxString(), line, flag))
            return;
        m_choice = 2;
        treatAs(true, true, false);
    }
    OnGameHandHistoryP5::nextLine(line);
    if (p5HandFinished())
        m_choice = 0;
}

bool OnGameHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    return OnGameHandHistoryP5::supportsHistory(fileName, headText, flag);
}

void OnGameHandHistory::reset()
{
    m_choice = 0;
    OnGameHandHistoryP5::reset();
}
