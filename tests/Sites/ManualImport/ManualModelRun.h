// Feeds a text to one of the manual-import parsers as the feeder does (lines
// the parser puts back go in before the next line) with the hand model
// listening: the hands that ended whole, "name=won" per player, and the
// errors and warnings reported.
#pragma once

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/tokenzr.h>

#include <string>
#include <vector>

namespace manualsamples {

struct ModelRun
{
    std::vector<HandHistoryDatabase::hand_info> hands;
    std::vector<std::string> reports;

    // "hand_no: Alice=3 Bob=-0.25" for hand i, players in seat order.
    std::string results(size_t i) const
    {
        const HandHistoryDatabase::hand_info& h = hands.at(i);
        wxString out = h.hand_no + ":";
        for (int p = 0; p < h.players.getSize(); ++p)
            out += wxString::Format(" %s=%g", h.players.access(p).name, h.players.access(p).won);
        return out.utf8_string();
    }
};

inline ModelRun throughModel(HandHistory& parser, wxString text)
{
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    ModelRun run;
    const auto give = [&](const wxString& line) {
        parser.nextLine(line);
        if (db.isHandComplete()) {
            HandHistoryDatabase::hand_info copy;
            db.copyHandInfo(copy);
            run.hands.push_back(copy);
        }
    };
    if (text.EndsWith("\n"))
        text.RemoveLast();
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        give(lines.GetNextToken());
        while (parser.hasLine()) {
            wxString again = parser.popLine();
            if (again.EndsWith("\n"))
                again.RemoveLast();
            give(again);
        }
    }
    run.reports = events.take({"Error(", "Warning("});
    return run;
}

} // namespace manualsamples
