// The OnGame parser: chooses, from the first line of every hand, the reader
// of that hand's form (the text converted from the client's database, or
// the P5 client's own text) and hands it the hand's lines.
#pragma once

#include "Sites/OnGame/OnGameHandHistoryP5.h"
#include "Sites/OnGame/OnGameHandHistorySqlite.h"

class OnGameHandHistory : public OnGameHandHistorySqlite, public OnGameHandHistoryP5
{
public:
    OnGameHandHistory();
    ~OnGameHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;
    void onTextEnd() override;

private:
    // 0 none chosen; 1 the converted-text reader; 2 the P5 reader.
    int m_choice = 0;
};
