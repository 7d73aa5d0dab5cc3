#include "Gui/Stats/StatsDialogServices.h"

#include "Foundation/Log.h"
#include "Gui/Controls/CtrlHandFormatter.h"
#include "Gui/Stats/HOWindowFrameHandHistory.h"

#include <mutex>
#include <set>

namespace {

StatsDialogServices* g_services = nullptr;

} // namespace

StatsDialogServices* StatsDialogServices::get()
{
    static StatsDialogServices builtIn;
    return g_services ? g_services : &builtIn;
}

void StatsDialogServices::set(StatsDialogServices* services)
{
    g_services = services;
}

void StatsDialogServices::notAvailable(const wxString& what)
{
    static std::mutex lock;
    static std::set<wxString> told;
    std::lock_guard<std::mutex> guard(lock);
    if (told.insert(what).second)
        logMessage("StatsDialogServices", what + " is not available.");
}

void StatsDialogServices::windowDialogNotesOpen(bool, const wxString&, wxWindow*, int, const wxString&,
                                                const wxString&, QueryReportCtrl*, bool, bool)
{
    notAvailable("WindowDialogNotes::open");
}

void StatsDialogServices::windowDialogNotesOpenHand(bool, const wxString&, wxWindow*, int, const wxString&,
                                                    const wxString&, const wxString&, QueryReportCtrl*, bool, bool)
{
    notAvailable("WindowDialogNotes::openHand");
}

void StatsDialogServices::windowDialogNotesOpenPlayer(wxWindow*, int, const wxString&, QueryReportCtrl*, bool, bool)
{
    notAvailable("WindowDialogNotes::openPlayer");
}

void StatsDialogServices::windowDialogAliasesOpen(int)
{
    notAvailable("WindowDialogAliases::open");
}

void StatsDialogServices::windowFrameReplayerOpen(const Array<wxString>&)
{
    notAvailable("WindowFrameReplayer::open");
}

void StatsDialogServices::hoWindowFrameHandHistoryOpen(int handId, int siteId, const wxString& handLabel,
                                                       const wxString& game, const wxString& kind)
{
    HOWindowFrameHandHistory::open(handId, siteId, handLabel, game, kind);
}

wxWindow* StatsDialogServices::createHandFormatter(wxWindow* parent, const wxString& handXml)
{
    auto* formatter = new CtrlHandFormatter(parent, wxID_ANY);
    formatter->setHandHistoryInfo(handXml);
    return formatter;
}
