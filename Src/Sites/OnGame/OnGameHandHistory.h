// The OnGame parser: chooses, from the first line of every hand, the reader
// of that hand's form and hands it the hand's lines. The one reader built so
// far is that of the P5 client's text files.
#pragma once

#include "Sites/OnGame/OnGameHandHistoryP5.h"

class OnGameHandHistory : public OnGameHandHistoryP5
{
public:
    OnGameHandHistory();
    ~OnGameHandHistory() override;

    void nextLine(wxString line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    void reset() override;

private:
    // 0 none chosen; 2 the P5 reader.
    int m_choice = 0;
};
