// The windows the statistics views open for a row or a player: the hand
// window, and the notes, aliases, replayer and hand formatter windows. Each
// operation stands for the real call named in its comment; where that window
// does not exist yet it logs once that it is not available and does nothing.
// Tests install their own set to record the calls.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class QueryReportCtrl;
class wxWindow;

class StatsDialogServices
{
public:
    virtual ~StatsDialogServices() {}

    static StatsDialogServices* get();
    // Installs a set (null: the built-in one); the caller keeps ownership.
    static void set(StatsDialogServices* services);

    // WindowDialogNotes::open(modal, text, parent, id, game, type, report,
    // flag1, flag2): the notes of one player (or of the object the type names).
    virtual void windowDialogNotesOpen(bool modal, const wxString& text, wxWindow* parent, int id,
                                       const wxString& game, const wxString& type, QueryReportCtrl* report,
                                       bool flag1, bool flag2);
    // WindowDialogNotes::openHand(modal, text, parent, site, hand, game,
    // type, report, flag1, flag2): the notes of one hand.
    virtual void windowDialogNotesOpenHand(bool modal, const wxString& text, wxWindow* parent, int siteId,
                                           const wxString& hand, const wxString& game, const wxString& type,
                                           QueryReportCtrl* report, bool flag1, bool flag2);
    // WindowDialogNotes::openPlayer(parent, site, name, report, flag1, flag2).
    virtual void windowDialogNotesOpenPlayer(wxWindow* parent, int siteId, const wxString& name,
                                             QueryReportCtrl* report, bool flag1, bool flag2);
    // WindowDialogAliases::open(player id).
    virtual void windowDialogAliasesOpen(int playerId);
    // HOWindowFrameHandHistory::open(hand id, site id, label, game, kind):
    // the hand window of one stored hand (built in; tests watch the call).
    virtual void hoWindowFrameHandHistoryOpen(int handId, int siteId, const wxString& handLabel,
                                              const wxString& game, const wxString& kind);
    // A CtrlHandFormatter on the parent showing the hand's XML (empty: a
    // blank page).
    virtual wxWindow* createHandFormatter(wxWindow* parent, const wxString& handXml);
    // WindowFrameReplayer::open(histories): replays the hands in order.
    virtual void windowFrameReplayerOpen(const Array<wxString>& histories);
};
