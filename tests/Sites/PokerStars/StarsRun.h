// Drives a PokerStars parser and a hand model over a text or a file and keeps
// what came out: complete hands, tournament summaries, and for every hand
// that began but did not complete, the reason given.
#pragma once

#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"

#include <map>
#include <string>
#include <vector>

struct StarsRun
{
    typedef HandHistoryDatabase::hand_info hand_info;
    typedef HandHistoryDatabase::tourney_summary_info tourney_summary_info;

    PokerStarsHandHistory parser;
    HandHistoryDatabase model;
    std::vector<hand_info> hands;
    std::vector<tourney_summary_info> summaries;
    std::vector<wxString> refused;      // reason of each begun hand that did not complete
    std::vector<wxString> warnings;     // parser warnings (unrecognised games, cancelled hands)
    std::vector<wxString> errors;       // parser errors
    int begun = 0;
    SlotContainer slots;

    StarsRun()
    {
        model.listenTo(parser, false);
        // Connected after the model, so called before it: the previous hand's
        // fate is read before the model starts the next one.
        slots += parser.sigHandBegin.connect(this, &StarsRun::onBegin);
        slots += parser.sigWarning.connect(this, &StarsRun::onWarning);
        slots += parser.sigError.connect(this, &StarsRun::onError);
    }

    void onBegin(wxString, wxDateTime, int)
    {
        settle();
        ++begun;
        m_open = true;
    }
    void onWarning(wxString text) { warnings.push_back(text); }
    void onError(wxString text) { errors.push_back(text); }

    void settle()
    {
        if (!m_open)
            return;
        m_open = false;
        wxString reason = model.getError();
        if (reason.empty())
            reason = model.getWarning();
        if (reason.empty() && !errors.empty())
            reason = errors.back();
        if (reason.empty())
            reason = "(no reason given)";
        refused.push_back(reason);
    }

    void take()
    {
        if (!model.isHandComplete())
            return;
        if (model.isTourneySummary() && model.accessHandInfo().hand_no.empty()) {
            tourney_summary_info s;
            model.copyTourneySummaryInfo(s);
            summaries.push_back(s);
            return;
        }
        hand_info h;
        model.copyHandInfo(h);
        hands.push_back(h);
        m_open = false;
    }

    void feed(HandHistoryFeeder& feeder)
    {
        for (int guard = 0; guard < 10000000 && !feeder.isComplete() && feeder.canProcessNow(); ++guard) {
            feeder.process(parser);
            take();
        }
        // The end of the text ends the last item as an empty line would.
        parser.nextLine(wxString());
        take();
        parser.nextLine(wxString());
        take();
        settle();
    }

    // Feeds a text held in memory.
    void text(const wxString& text)
    {
        HandHistoryFeederMemory feeder;
        wxString err;
        bool flag = true;
        parser.supportsHistory(wxString(), text, flag);
        feeder.loadFile(text, true, err);
        feed(feeder);
    }

    // Feeds a file; false when it cannot be opened.
    bool file(const std::string& path)
    {
        HandHistoryFeederUTF8 feeder;
        feeder.moveProcessed(false);
        wxString err;
        if (!feeder.loadFile(wxString::FromUTF8(path), true, err))
            return false;
        bool flag = true;
        parser.supportsHistory(wxString::FromUTF8(path), wxString(), flag);
        feed(feeder);
        return true;
    }

    const hand_info* hand(const wxString& number) const
    {
        for (const hand_info& h : hands)
            if (h.hand_no == number)
                return &h;
        return nullptr;
    }

private:
    bool m_open = false;
};

inline const HandHistoryDatabase::player_info* playerOf(const HandHistoryDatabase::hand_info& h, const wxString& name)
{
    for (int i = 0; i < h.players.getSize(); ++i)
        if (h.players.access(i).name == name)
            return &h.players.access(i);
    return nullptr;
}
