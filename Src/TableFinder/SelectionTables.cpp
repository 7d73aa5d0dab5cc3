/*
 * Asks the table service for each chosen site and limit in turn and turns every accepted reply
 * into table records for the caller. Within fetchTables, a reply passes from requestPath and the
 * network read through decodeReply and splitReply to readTables, and the records leave through the
 * deliver hook. The helpers keep no state between calls, so a record depends only on its reply,
 * the arguments and the clock value passed in. A reply that cannot be read ends the search with an
 * error text, while a single bad table or player is logged and left out.
 */
#include "TableFinder/SelectionTables.h"

#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"

#include <algorithm>

namespace selection {

wxString requestPath(int minPlayers, int maxPlayers, double amount, int structure, int serviceId, int game)
{
    // The placeholders are filled in order, one number each. FromCDouble writes a decimal point
    // whatever the user's locale is, so 0.5 goes out as 0.50 and never as 0,50. The program counts
    // games from 0 and the request from 1, so game 0 is sent as gid=1.
    wxString path = "/vl_feed.php?min_players={1}&max_players={2}&bigblind={3}&stid={4}&shash={5}&gid={6}";
    path = wxArg(path, wxString::Format("%d", minPlayers));
    path = wxArg(path, wxString::Format("%d", maxPlayers));
    path = wxArg(path, wxString::FromCDouble(amount, 2));
    path = wxArg(path, wxString::Format("%d", structure));
    path = wxArg(path, wxString::Format("%d", serviceId));
    return wxArg(path, wxString::Format("%d", game + 1));
}

bool decodeReply(const Buffer& body, wxString& text)
{
    text.clear();
    // FromUTF8 gives an empty string for bytes that are not UTF-8. An empty body has to be
    // accepted first, or it would look the same as a failed decoding.
    if (body.getSize() == 0)
        return true;
    text = wxString::FromUTF8(reinterpret_cast<const char*>(body.getData()), body.getSize());
    return !text.empty();
}

reply_head splitReply(const wxString& text)
{
    reply_head head;
    const int lineEnd = text.Find('\n');
    if (text.StartsWith("Message:")) {
        head.hasMessage = true;
        if (lineEnd != wxNOT_FOUND) {
            // The 8 is the length of "Message:". For "Message:Hi" and a newline, lineEnd is 10, so
            // Mid(8, 2) takes "Hi" and the rest starts at position 11.
            wxString message = text.Mid(8, lineEnd - 8).Strip(wxString::both);
            // The box shows HTML: the service's text shows as written, its
            // line breaks stay breaks.
            head.message = wxReplace(vlxMessageEscape(message), "&lt;br/&gt;", "<br/>");
            head.rest = text.Mid(lineEnd + 1);
        }
        return head;
    }
    if (text.StartsWith("Error:")) {
        head.errorLine = (lineEnd == wxNOT_FOUND ? text : text.Left(lineEnd)).Strip(wxString::both);
        head.rest = lineEnd == wxNOT_FOUND ? wxString() : text.Mid(lineEnd + 1);
        return head;
    }
    head.rest = text;
    return head;
}

wxString limitText(int structure, double smallBet, double bigBet, int seats)
{
    wxString text;
    switch (structure) {
    case 0:
        text = wxString::Format("$%.2f/$%.2f", smallBet, bigBet);
        break;
    case 1:
        text = wxString::Format("$%.2f NL", bigBet);
        break;
    case 2:
        text = wxString::Format("$%.2f PL", bigBet);
        break;
    default:
        break;
    }
    // Whole amounts lose their cents and others keep them: "$0.50/$1.00" becomes "$0.50/$1". This
    // runs before the seat suffix is added, for tables of 2, 5 or 6 seats only.
    text = wxReplace(text, ".00", "");
    if (seats == 5 || seats == 6 || seats == 2)
        text += wxString::Format(" (%d max)", seats);
    return text;
}

bool size_choice::keeps(int seats) const
{
    // Tables of 8, 9 and 10 seats share one choice, and 5 and 6 seats another. Sizes that belong
    // to no choice (3, 4 and 7) are kept whatever the user chose.
    if (seats >= 8)
        return show10;
    if (seats == 5 || seats == 6)
        return show6;
    if (seats == 2)
        return show2;
    return true;
}

namespace {

const wxString source = "WindowSelection";

// Tests the ranges below 0x20, 0x7F, and 0x80 to 0x9F, so tabs and line breaks count as control
// characters too.
bool hasControlCharacter(const wxString& text)
{
    for (wxUniChar c : text)
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return true;
    return false;
}

} // namespace

bool readTables(const wxString& rest, int siteId, int serviceCode, const size_choice& sizes, const wxDateTime& now,
                int& clockOffset, Array<SelectionTableInfo>& out)
{
    const wxDateTime serverTime = wxParseDate(wxGetBetween(rest, "server_time=\"", "\"", 0, 0), false);
    // With the server at 12:00:00 and now at 12:00:05 the offset is 5. Without a valid server time
    // it is 0 and the update times below stay as parsed.
    clockOffset = serverTime.IsValid() ? static_cast<int>((now - serverTime).GetSeconds().GetValue()) : 0;

    size_t from = 0;
    for (;;) {
        const size_t start = rest.find("<table ", from);
        if (start == wxString::npos)
            return true;
        const size_t end = rest.find("</table>", start);
        // A last table without its closing tag is dropped and still counts as a normal end; only
        // an element that fails to load returns false.
        if (end == wxString::npos)
            return true;
        // Moves past the 8 characters of "</table>" before any check, so that the continue for a
        // skipped table goes on to the next one instead of finding the same one again.
        from = end + 8;
        XPathExpression xml;
        wxString error;
        if (!xml.load(rest.substr(start, end - start + 8), error)) {
            logMessage(source + " (Error)", "Invalid table element: " + error);
            return false;
        }

        SelectionTableInfo t;
        t.tableId = wxGetAsInt(xml.findValue("/table/@tid"), 10, 0);
        t.siteId = siteId;
        t.serviceCode = serviceCode;
        t.gameId = wxGetAsInt(xml.findValue("/table/gid/@value"), 10, 0);
        t.smallBet = wxGetAsDouble(xml.findValue("/table/small_bet/@value"), 0);
        t.bigBet = wxGetAsDouble(xml.findValue("/table/big_bet/@value"), 0);
        t.structure = wxGetAsInt(xml.findValue("/table/structure_id/@value"), 10, 0);
        t.name = xml.findValue("/table/name/@value");
        t.serviceSiteId = wxGetAsInt(xml.findValue("/table/sid/@value"), 10, 0);
        t.seats = wxGetAsInt(xml.findValue("/table/max_players/@value"), 10, 0);
        t.seated = wxGetAsInt(xml.findValue("/table/num_players/@value"), 10, 0);
        t.serviceTableId = xml.findValue("/table/sitetableid/@value");
        if (t.seats < 2 || t.seats > maxSeats || t.seated < 0 || t.seated > t.seats) {
            logMessage(source + " (Error)",
                       wxString::Format("Table %d skipped: %d players at %d seats", t.tableId, t.seated, t.seats));
            continue;
        }
        // One unusable bet voids both, and it must happen before limitText builds the label from
        // them.
        if (!std::isfinite(t.smallBet) || !std::isfinite(t.bigBet))
            t.smallBet = t.bigBet = 0;
        // A table with an unusable name stays in the list without a name, whereas a player with
        // one is dropped.
        if (hasControlCharacter(t.name))
            t.name.clear();
        t.limit = limitText(t.structure, t.smallBet, t.bigBet, t.seats);

        // The players present, never more than a table seats.
        const int present = std::min(xml.findValues("/table/player").getSize(), maxSeats);
        // XPath positions start at 1. The position counts dropped players too, so it can run ahead
        // of the index in t.players.
        for (int i = 1; i <= present; ++i) {
            const wxString name = xml.findValue(wxString::Format("/table/player[%d]/@value", i));
            if (name.empty() || hasControlCharacter(name)) {
                logMessage(source, wxString::Format("Table %d: player %d dropped (empty or control characters)",
                                                    t.tableId, i));
                continue;
            }
            double stack = wxGetAsDouble(xml.findValue(wxString::Format("/table/player[%d]/@stack", i)), 0);
            if (!std::isfinite(stack))
                stack = 0;
            const wxString tables = xml.findValue(wxString::Format("/table/player[%d]/@tables", i));
            // The three lists grow together, and only after the name has passed, so one index
            // means the same player in each. Because players can be dropped, their size may be
            // below t.seated.
            t.players.append(name);
            t.stacks.append(stack);
            // A player without a table count is taken to sit at one table. Counts are held to 0 to
            // 1000, so 5000 becomes 1000.
            t.tables.append(tables.empty() ? 1 : std::clamp(wxGetAsInt(tables, 10, 1), 0, 1000));
        }

        t.lastUpdate = wxParseDate(xml.findValue("/table/last_update/@value"), false);
        // Moves the server's time to the local clock. The widening comes before the multiplication
        // because an int of milliseconds would overflow at offsets beyond about 24 days (2,147,483
        // seconds).
        if (t.lastUpdate.IsValid())
            t.lastUpdate += wxTimeSpan::Milliseconds(static_cast<wxLongLong>(clockOffset) * 1000);
        if (sizes.keeps(t.seats))
            out.append(t);
    }
}

} // namespace selection

#include "Foundation/ThreadedNetwork.h"

namespace selection {

search_end fetchTables(const wxString& server, const search_request& request, const size_choice& sizes,
                       const search_hooks& hooks, wxString& error, int timeoutMs)
{
    const wxString unreachable = "Vantrel was unable to communicate with the server at this time.";
    const wxString invalid = "The server returned invalid or incomplete information.";
    if (!server.Lower().StartsWith("https://") || server.length() <= 8) {
        logMessage(source + " (Error)", "The Seatwise service address is not an https address: " + server);
        error = unreachable;
        return search_end::failed;
    }
    for (int i = 0; i < request.serviceIds.getSize(); ++i) {
        // Amounts and structures are read with the same index, as are the three site lists, so
        // each group must have equal lengths.
        for (int j = 0; j < request.amounts.getSize(); ++j) {
            if (hooks.stopRequested && hooks.stopRequested())
                return search_end::stopped;
            const wxString path =
                requestPath(request.minPlayers, request.maxPlayers, request.amounts.access(j),
                            request.structures.access(j), request.serviceIds.access(i), request.game);
            Buffer body;
            ThreadedReadControl control;
            control.stopRequested = hooks.stopRequested;
            if (!wxThreadedRead(server, path, timeoutMs, body, "", maxReplyBytes, &control)) {
                // A stop also makes the read return false, so it is tested first; otherwise
                // stopping the search would be reported as a failure.
                if (control.stopped)
                    return search_end::stopped;
                error = control.tooLarge ? invalid : unreachable;
                return search_end::failed;
            }
            wxString text;
            const bool decoded = decodeReply(body, text);
            logMessage(source, "Table data: " + (decoded ? text.Left(loggedReplyChars) : wxString("(not UTF-8)")) +
                                   wxString::Format(" [%d bytes]", body.getSize()));
            if (!decoded) {
                error = invalid;
                return search_end::failed;
            }
            const reply_head head = splitReply(text);
            if (head.hasMessage) {
                if (hooks.showMessage)
                    hooks.showMessage(head.message);
                // Ends the whole search, including sites and limits not yet asked.
                if (head.rest.empty())
                    return search_end::messageOnly;
            } else if (!head.errorLine.empty()) {
                // An error line alone does not end the search. The test below decides: if table
                // data follows it is read, and if nothing follows the search fails.
                logMessage(source + " (Error)", "Server Error: " + head.errorLine);
            }
            if (head.rest.empty() || !head.rest.Contains("server_time")) {
                error = invalid;
                return search_end::failed;
            }
            Array<SelectionTableInfo> tables;
            int clockOffset = 0;
            // Integer division rounds the site id down to its hundred: 234 becomes 200.
            const bool whole = readTables(head.rest, request.siteIds.access(i) / 100 * 100,
                                          request.serviceCodes.access(i), sizes, wxDateTime::Now(), clockOffset,
                                          tables);
            // Delivered even when reading broke off, and before invalidElement, so the caller
            // already holds these tables when it is told that they are void.
            if (hooks.deliver)
                hooks.deliver(tables, clockOffset);
            if (!whole && hooks.invalidElement)
                hooks.invalidElement();
        }
    }
    return search_end::done;
}

} // namespace selection
