/*
 * Connects the HUD link and the query engine to the notes store and the rating icons. The three
 * adapters hold no state and pass their arguments on unchanged, so results and error texts come
 * straight from Notes and AutoRateOptions. Until registerHooks has run, the hooks do not lead
 * here.
 */
#include "Notes/NotesHooks.h"

#include "Hud/HudServices.h"
#include "Notes/AutoRate.h"
#include "Notes/Notes.h"
#include "Query/QueryServices.h"

namespace {

class RatingIcons : public PlayerIconService
{
public:
    wxString iconDescription(SmartPointer<Connection> connection, int icon) override
    {
        return AutoRateOptions::iconDescription(connection, icon);
    }
};

class StoreHandNotes : public HudHandNotes
{
public:
    bool addHandNote(SmartPointer<Connection> connection, int site, const wxString& handNumber, const wxString& game,
                     const wxDateTime& date, const wxString& note, wxString& error) override
    {
        return Notes::inst()->addHandNote(connection, site, handNumber, game, date, note, error);
    }
};

class StorePlayerNotes : public HudPlayerNotes
{
public:
    bool getPlayerNotes(SmartPointer<Connection> connection, int siteId, const wxString& player,
                        Array<wxString>& notes, Array<wxDateTime>& dates, wxString& error) override
    {
        return Notes::inst()->getPlayerNotes(connection, siteId, player, notes, dates, error);
    }
};

} // namespace

namespace NotesHooks {

void registerHooks()
{
    // Static, because the services are handed plain addresses: the objects must outlive this call.
    // A repeated call registers the same three objects again.
    static RatingIcons icons;
    static StoreHandNotes handNotes;
    static StorePlayerNotes playerNotes;
    QueryServices::playerIcons().set(&icons);
    HudServices::setHandNotes(&handNotes);
    HudServices::setPlayerNotes(&playerNotes);
}

} // namespace NotesHooks
