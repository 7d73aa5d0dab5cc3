/*
 * Turns calls on a table's overlay into tab-separated command lines for the HUD program, and turns
 * the reports that come back into work for the main program. Outgoing calls end in queue(), which
 * sends under the id obtained in the constructor. Most menu reports become a TableAction that runs
 * later on the GUI thread against HudServices. Marking a hand is done directly, with the site id
 * from construction and the game remembered by hand().
 */
#include "Hud/WindowUpdater.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/ThreadPool.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudIpcLine.h"
#include "Hud/HudServices.h"
#include "Import/ImportOptions.h"

#include <algorithm>
#include <vector>

using HudIpcLine::text;

namespace {

const char* const s_type = "WindowUpdater";

// A HUD menu choice carried out on the GUI thread. The proxy goes along
// only as the table's identity: the table manager looks it up and does
// nothing when no table has it any longer.
class TableAction : public GuiThreadExecutor
{
public:
    // The pointer is handed on but not dereferenced by these classes, because the table may be
    // closed before the task runs.
    explicit TableAction(WindowUpdater* table) : GuiThreadExecutor(false), m_table(table) {}

    // Queues the task; without a main window it is dropped and logged.
    static void post(TableAction* task)
    {
        // A refused task is deleted here, so callers must pass one made with new and not use it
        // afterwards.
        if (!task->ready()) {
            logMessage("WindowUpdater (Error)", "No main window to carry out a Hud menu choice.");
            delete task;
        }
    }

protected:
    WindowUpdater* m_table;
};

// This and the following actions differ only in the table manager call they make; those with an
// argument carry it as a member until execute() runs.
class Configurator : public TableAction
{
public:
    using TableAction::TableAction;
    void execute() override { HudServices::tableActions().config(m_table); }
};

class Saver : public TableAction
{
public:
    using TableAction::TableAction;
    void execute() override { HudServices::tableActions().save(m_table); }
};

class Reseter : public TableAction
{
public:
    using TableAction::TableAction;
    void execute() override { HudServices::tableActions().reset(m_table); }
};

class Reviewer : public TableAction
{
public:
    using TableAction::TableAction;
    void execute() override { HudServices::tableActions().review(m_table); }
};

class Treater : public TableAction
{
public:
    Treater(WindowUpdater* table, int seats) : TableAction(table), m_seats(seats) {}
    void execute() override
    {
        HudServices::tableActions().treatAs(m_table, static_cast<TableManager::treatas_e>(m_seats));
    }

private:
    int m_seats;
};

class Setter : public TableAction
{
public:
    using TableAction::TableAction;
    void execute() override { HudServices::tableActions().setProfileActiveDefault(m_table); }
};

class Changer : public TableAction
{
public:
    Changer(WindowUpdater* table, const wxString& profile) : TableAction(table), m_profile(profile) {}
    void execute() override { HudServices::tableActions().changeProfile(m_table, m_profile); }

private:
    // A copy, since the task may run after the caller's string is gone.
    wxString m_profile;
};

wxString playerCards(const HandHistoryDatabase::player_info& p)
{
    wxString cards = p.card1 + " " + p.card2;
    // The third card decides for both extra cards: two-card hands give "Ah Kd", four-card hands
    // "Ah Kd Qs Jc".
    if (!p.card3.empty())
        cards += " " + p.card3 + " " + p.card4;
    return cards;
}

bool onlyDigits(const wxString& value)
{
    // An empty string has no wrong character but is no number either, so it is refused before the
    // loop.
    if (value.empty())
        return false;
    for (wxString::const_iterator it = value.begin(); it != value.end(); ++it)
        if (*it < '0' || *it > '9')
            return false;
    return true;
}

} // namespace

WindowUpdater::WindowUpdater(long windowId, const wxString& description, const wxString& profile,
                             const wxRect& reference, const wxRect& second, int flagsA, int siteId, int flagsB)
    : m_siteId(siteId), m_windowId(windowId), m_menuItemPos(0, 0)
{
    // The id must be there before queue() is called, as each command is sent under it.
    m_ipcId = HudIpcInterface::inst().refInc(s_type, this);
    wxRect other = second == wxRect(0, 0, 0, 0) ? reference : second;
    // The HUD's reader depends on this field order. The site id is not sent; it stays here for
    // ipcMarkHand.
    queue(wxString::Format("new\t%ld\t%s\t%s\t%s\t%s\t%s\t%d\t%d", windowId, text(description), text(profile),
                           text(profileList(profile, description)), HudIpcLine::rect(reference),
                           HudIpcLine::rect(other), flagsA, flagsB));
}

// Gives back the reference taken by refInc in the constructor, under the same type name.
WindowUpdater::~WindowUpdater() { HudIpcInterface::inst().release(m_ipcId, s_type); }

void WindowUpdater::queue(const wxString& command) { HudIpcInterface::inst().execute(m_ipcId, s_type, command); }

wxString WindowUpdater::profileList(const wxString& profile, const wxString& description)
{
    // "Cash - Default" yields "Cash". A profile without " - ", or with nothing before it, leaves
    // the prefix empty and the description decides.
    wxString prefix;
    int dash = profile.Find(" - ");
    if (dash != wxNOT_FOUND)
        prefix = profile.Left(dash);
    if (prefix.empty()) {
        // "Cash" is tested first, so a description containing both words counts as cash. With
        // neither, the empty prefix matches every profile below, so the menu still gets a list.
        if (description.Contains("Cash"))
            prefix = "Cash";
        else if (description.Contains("Tournament"))
            prefix = "Tournament";
        else
            logMessage("WindowUpdater (Error)", "Profile is not initialized." + description);
    }
    Array<wxString> profiles = HudServices::profileSource().getProfiles();
    wxString list;
    for (int i = 0; i < profiles.getSize(); ++i)
        if (profiles.access(i).StartsWith(prefix))
            list += profiles.access(i) + "|";
    return list;
}

void WindowUpdater::setProfile(const wxString& name)
{
    logMessage(s_type, "Setting profile: " + name);
    queue("setProfile\t" + text(name));
}

void WindowUpdater::addTableItem(SmartPointer<TableItem> item, int translucency)
{
    queue(wxString::Format("addTableItem\t%d\t%d", item->getIpcID(), translucency));
}

void WindowUpdater::showTableItem(SmartPointer<TableItem> item)
{
    queue(wxString::Format("showTableItem\t%d", item->getIpcID()));
    // The item's own state follows the command, so both sides agree on whether it is shown;
    // hideTableItem does the same with false.
    item->ipcShow(true);
}

void WindowUpdater::hideTableItem(SmartPointer<TableItem> item)
{
    queue(wxString::Format("hideTableItem\t%d", item->getIpcID()));
    item->ipcShow(false);
}

void WindowUpdater::removeAllTableItems() { queue("removeAllTableItems"); }
void WindowUpdater::refresh() { queue("refresh"); }
void WindowUpdater::stop() { queue("stop"); }

void WindowUpdater::setMenuItemPos(const wxPoint& position)
{
    // Sends the position and remembers it, whereas ipcMenuItemPos only remembers what the HUD
    // reported, so a report is not echoed back.
    queue("setMenuItemPos\t" + HudIpcLine::point(position));
    m_menuItemPos = position;
}

void WindowUpdater::hand(const HandHistoryDatabase::hand_info& hand)
{
    // Returning before m_game is set keeps the game of the last hand that was really passed on.
    if (hand.hand_xml.empty())
        return;
    m_game = hand.game;
    // Streets not dealt leave only blanks at the end, which the trim removes: a hand that ended on
    // the flop gives "Ah Kd 2c".
    wxString board = hand.flop1 + " " + hand.flop2 + " " + hand.flop3 + " " + hand.turn + " " + hand.river;
    board.Trim(true).Trim(false);

    std::vector<const HandHistoryDatabase::player_info*> seats;
    for (int i = 0; i < hand.players.getSize(); ++i)
        seats.push_back(&hand.players.access(i));
    // Sorts pointers, as the hand is const, and lists winners by seat. Players with equal seat
    // numbers keep their order in the hand.
    std::stable_sort(seats.begin(), seats.end(), [](const HandHistoryDatabase::player_info* a,
                                                    const HandHistoryDatabase::player_info* b) {
        return a->seat < b->seat;
    });
    wxString heroCards;
    wxString winners;
    for (const HandHistoryDatabase::player_info* p : seats) {
        if (p->hero)
            heroCards = playerCards(*p);
        if (p->won <= 0)
            continue;
        if (!winners.empty())
            winners += ";";
        // Each part ends with a colon and winners are separated by semicolons. P1 showing cards
        // and P2 without give "P1":amount:Ah Kd:;"P2":amount: in seat order.
        winners += "\"" + p->name + "\":" + wxFormatMoney(p->won, 2, true, "$") + ":";
        // The hero's cards are left out here because they travel in a field of their own.
        if (!p->hero && !p->card1.empty())
            winners += playerCards(*p) + ":";
    }
    queue("hand\t" + text(hand.hand_no) + "\t" + text(board) + "\t" + text(heroCards) + "\t" + text(winners) +
          "\t" + text(hand.hand_xml));
}

// This and the next reports only queue a task and return, so the HUD link does not wait for the
// table manager.
void WindowUpdater::ipcConfig() { TableAction::post(new Configurator(this)); }
void WindowUpdater::ipcSave() { TableAction::post(new Saver(this)); }
void WindowUpdater::ipcReset() { TableAction::post(new Reseter(this)); }
void WindowUpdater::ipcReview() { TableAction::post(new Reviewer(this)); }
void WindowUpdater::ipcTreatAs(int seats) { TableAction::post(new Treater(this, seats)); }

void WindowUpdater::ipcProfileActiveDefault()
{
    logMessage(s_type, "Setting active profile to default");
    TableAction::post(new Setter(this));
}

void WindowUpdater::ipcChangeProfile(const wxString& name)
{
    logMessage(s_type, "Changing table profile to: " + name);
    TableAction::post(new Changer(this, name));
}

void WindowUpdater::ipcMarkHand(const wxString& handNumber)
{
    logMessage(s_type, "Marking hand for review: " + handNumber);
    // The number comes from the HUD program and goes on into SQL: digits only.
    if (!onlyDigits(handNumber)) {
        logMessage("WindowUpdater (Error)", "Not a hand number; nothing marked: " + handNumber);
        return;
    }

    // The order is the order of trial: the site's own databases when enabled and named, then the
    // general played and observed ones, then the active one. The first success ends the search.
    Array<wxString> names;
    if (ImportOptions::playedHandsSite(m_siteId) && !ImportOptions::playedHandsSiteDatabase(m_siteId).empty())
        names.append(ImportOptions::playedHandsSiteDatabase(m_siteId));
    if (ImportOptions::observedHandsSite(m_siteId) && !ImportOptions::observedHandsSiteDatabase(m_siteId).empty())
        names.append(ImportOptions::observedHandsSiteDatabase(m_siteId));
    names.append(ImportOptions::playedHandsDatabase());
    names.append(ImportOptions::observedHandsDatabase());
    names.append(ConnectionManager::inst()->getActiveDatabase());

    wxString errors;
    for (int i = 0; i < names.getSize(); ++i) {
        const wxString& name = names.access(i);
        wxString error;
        SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(name, error, true);
        if (connection.isNull()) {
            // A database that cannot be opened is noted and the next one tried; the collected
            // errors are shown only if none accepts the note.
            errors += "Unable to establish database connection: " + vlxMessageEscape(name) + "\n";
            continue;
        }
        // Cleared so that text left by getConnection cannot show up in the message about
        // addHandNote.
        error.clear();
        HudHandNotes* store = HudServices::handNotes();
        if (!store) {
            errors += "No notes store is registered.\n";
            // Without a store no other database could succeed either, so the loop ends instead of
            // repeating the message.
            break;
        }
        if (store->addHandNote(connection, m_siteId, handNumber, m_game, wxDateTime::Now(), "Marked for review",
                               error)) {
            logMessage(s_type, "Marked hand " + handNumber + " in database: " + name);
            return;
        }
        errors += "Unable to mark hand for review:\n\n" + vlxMessageEscape(error) + "\n";
    }
    // The link's lock is held here: the box must not wait for the GUI thread.
    wxMessageBoxVL3Async(errors, "Unable to Mark Hand for Review", wxOK | wxICON_ERROR, nullptr, false);
}
