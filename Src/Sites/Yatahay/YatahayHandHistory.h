// The Yatahay (Winning Poker) network's parser: its hands come as the
// network's own text files, read by TruePokerHandHistory, or as hand-record
// files converted by EnetHandHistoryFeeder, read by EnetHandHistory. The
// first line of a file that either recognises picks the parser for the
// whole file; both share this object's one HandHistory, so one site
// identity and one set of events serve either.
#pragma once

#include "Sites/Enet/EnetHandHistory.h"
#include "Sites/Yatahay/TruePokerHandHistory.h"

class YatahayHandHistory : public TruePokerHandHistory, public EnetHandHistory
{
public:
    YatahayHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

private:
    enum class Active
    {
        Undecided,
        TruePoker,
        Enet
    };
    Active m_active = Active::Undecided;
    // The parser that read this file before the last reset; lines after a
    // refused hand go back to it instead of being judged afresh.
    Active m_previous = Active::Undecided;
};
