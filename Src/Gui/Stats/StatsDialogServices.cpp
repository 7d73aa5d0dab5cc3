/*
 * Forwards each window request of the statistics views to the static open function of the matching
 * window class, or builds the hand formatter control itself. Callers go through get(), which
 * yields the set installed by set() or else one built-in instance, so replacing the set redirects
 * every later call made through get(). The methods keep no state of their own; the installed
 * pointer is the one thing shared.
 */
#include "Gui/Stats/StatsDialogServices.h"

#include "Gui/Replay/CtrlHandFormatter.h"
#include "Gui/Notes/WindowDialogAliases.h"
#include "Gui/Notes/WindowDialogNotes.h"
#include "Gui/Replay/WindowFrameReplayer.h"
#include "Gui/Stats/HOWindowFrameHandHistory.h"

namespace {

// Borrowed pointer, not deleted here: whoever installs a set must install null or another set
// before destroying it.
StatsDialogServices* g_services = nullptr;

} // namespace

StatsDialogServices* StatsDialogServices::get()
{
    // Built on the first call and kept until the program ends, so the fallback needs no set-up.
    static StatsDialogServices builtIn;
    return g_services ? g_services : &builtIn;
}

void StatsDialogServices::set(StatsDialogServices* services)
{
    g_services = services;
}

void StatsDialogServices::windowDialogNotesOpen(bool modal, const wxString& text, wxWindow* parent, int id,
                                                const wxString& game, const wxString& type, QueryReportCtrl* report,
                                                bool flag1, bool flag2)
{
    WindowDialogNotes::open(modal, text, parent, id, game, type, report, flag1, flag2);
}

void StatsDialogServices::windowDialogNotesOpenHand(bool modal, const wxString& text, wxWindow* parent, int siteId,
                                                    const wxString& hand, const wxString& game, const wxString& type,
                                                    QueryReportCtrl* report, bool flag1, bool flag2)
{
    WindowDialogNotes::openHand(modal, text, parent, siteId, hand, game, type, report, flag1, flag2);
}

void StatsDialogServices::windowDialogNotesOpenPlayer(wxWindow* parent, int siteId, const wxString& name,
                                                      QueryReportCtrl* report, bool flag1, bool flag2)
{
    // The interface has no modal flag or text, so a player's notes open non-modal and with an
    // empty text.
    WindowDialogNotes::openPlayer(false, wxString(), parent, siteId, name, report, flag1, flag2);
}

void StatsDialogServices::windowDialogAliasesOpen(int playerId)
{
    WindowDialogAliases::open(playerId);
}

void StatsDialogServices::windowFrameReplayerOpen(const Array<wxString>& histories)
{
    WindowFrameReplayer::open(histories);
}

void StatsDialogServices::hoWindowFrameHandHistoryOpen(int handId, int siteId, const wxString& handLabel,
                                                       const wxString& game, const wxString& kind)
{
    HOWindowFrameHandHistory::open(handId, siteId, handLabel, game, kind);
}

wxWindow* StatsDialogServices::createHandFormatter(wxWindow* parent, const wxString& handXml)
{
    // The parent window owns the control, as with any wxWidgets child, so the caller must not
    // delete it.
    auto* formatter = new CtrlHandFormatter(parent, wxID_ANY);
    formatter->setHandHistoryInfo(handXml);
    return formatter;
}
