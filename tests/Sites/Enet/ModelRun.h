// Feeds a text to a parser with the hand model listening: the hands that
// ended whole and the errors and warnings reported.
#pragma once

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/tokenzr.h>

#include <string>
#include <vector>

namespace enetsamples {

struct ModelRun
{
    int complete = 0;
    std::vector<std::string> reports;
    std::vector<HandHistoryDatabase::hand_info> hands;
};

inline ModelRun throughModel(HandHistory& parser, const wxString& text)
{
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    ModelRun run;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        parser.nextLine(lines.GetNextToken());
        if (db.isHandComplete()) {
            ++run.complete;
            HandHistoryDatabase::hand_info copy;
            db.copyHandInfo(copy);
            run.hands.push_back(copy);
        }
    }
    run.reports = events.take({"Error(", "Warning("});
    return run;
}

} // namespace enetsamples
