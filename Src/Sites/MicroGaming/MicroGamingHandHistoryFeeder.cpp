#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"

#include "Database/SQLiteConnection.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"
#include "Sites/SiteInterface.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const wxString kSource = "MicroGamingHandHistoryFeeder";
// Hands taken from the database in one read.
const int kBatch = 500;
// The settle wait: the file must be left alone this long, and the wait
// gives up after kSettleLimit whole seconds.
const int kQuietMillis = 500;
const int kSettleLimit = 15;

// The modification time in nanoseconds; 0 when it cannot be read.
long long modifiedNanos(const wxString& path)
{
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0)
        return 0;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

long long nowNanos()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool allDigits(const wxString& text)
{
    if (text.empty())
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The text between the first search text and the next double quote.
wxString attribute(const wxString& text, const wxString& search)
{
    const size_t at = text.find(search);
    if (at == wxString::npos)
        return wxString();
    const size_t start = at + search.length();
    const size_t end = text.find('"', start);
    return end == wxString::npos ? text.Mid(start) : text.Mid(start, end - start);
}

// The start tag of the first element: from the blank after its name to the
// first double quote followed by ">", with &apos; and &amp; decoded.
wxString startTag(const wxString& xml, const wxString& open)
{
    const size_t at = xml.find(open);
    if (at == wxString::npos)
        return wxString();
    const size_t start = at + open.length() - 1;
    const size_t end = xml.find("\">", start);
    if (end == wxString::npos)
        return wxString();
    return wxReplace(wxReplace(xml.Mid(start, end + 1 - start), "&apos;", "'"), "&amp;", "&");
}

wxString section(const wxString& xml, const wxString& open, const wxString& close)
{
    const size_t at = xml.find(open);
    if (at == wxString::npos)
        return wxString();
    const size_t start = at + open.length();
    const size_t end = xml.find(close, start);
    return end == wxString::npos ? wxString() : xml.Mid(start, end - start);
}

int wholeNumber(const wxString& text)
{
    return wxGetAsInt(text, 10, 0);
}

// Text whose characters are all below 256 and whose bytes form UTF-8 that
// holds more than ASCII was encoded twice: it is decoded once more.
wxString decodedAgain(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    bool high = false;
    for (wxUniChar c : text) {
        const unsigned value = c.GetValue();
        if (value > 255)
            return text;
        high = high || value > 127;
        bytes += static_cast<char>(value);
    }
    if (!high)
        return text;
    const wxString again = wxString::FromUTF8(bytes.data(), bytes.size());
    return again.empty() ? text : again;
}

} // namespace

wxString prv_getCards(const wxString& actionText)
{
    const size_t first = actionText.find("<Card ");
    if (first == wxString::npos)
        return wxString();
    const Array<wxString> pieces = wxTokenizeByString(actionText.Mid(first), "<Card ");
    wxString out;
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        wxString value = attribute(piece, "value=\"");
        if (value == "Ace")
            value = "A";
        else if (value == "King")
            value = "K";
        else if (value == "Queen")
            value = "Q";
        else if (value == "Jack")
            value = "J";
        const wxString suit = attribute(piece, "suit=\"");
        if (!out.empty())
            out += ", ";
        out += value + " of " + (suit.empty() ? wxString() : vlxLower(suit.Left(1)));
    }
    return out;
}

MicroGamingHandHistoryFeeder::MicroGamingHandHistoryFeeder(bool autoImport) : m_autoImport(autoImport)
{
    m_euroSymbol = CurrencyManager::m_inst.m_euroSymbol;
    m_poundSymbol = CurrencyManager::m_inst.m_poundSymbol;
    if (m_euroSymbol.empty())
        m_euroSymbol = wxString(wxUniChar(0x20AC));
    if (m_poundSymbol.empty())
        m_poundSymbol = wxString(wxUniChar(0xA3));
    // The client's files are never moved after an import.
    moveProcessed(false);
}

MicroGamingHandHistoryFeeder::~MicroGamingHandHistoryFeeder()
{
    closeCopy();
    if (!m_tempFile.empty() && wxFileExists(m_tempFile) && !wxRemoveFile(m_tempFile))
        logMessage(kSource, "Unable to remove temporary db file: " + m_tempFile);
}

bool MicroGamingHandHistoryFeeder::loadFile(wxString path, bool completeAtEnd, wxString& err)
{
    if (MicroGamingOptions::isClientDatabase(path)) {
        m_mode = ModeDatabase;
        // Beside the database and named after this feeder: two feeders on
        // one database never share a copy.
        m_tempFile = path.Left(path.length() >= 4 ? path.length() - 4 : 0) +
                     wxString::Format(".%08lx.xat", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
        m_morePending = true;
        m_seenHands.clear();
        m_dbModified = modifiedNanos(path);
    } else {
        char head[32] = {0};
        size_t got = 0;
        wxFFile probe;
        if (probe.Open(path, "rb"))
            got = probe.Read(head, sizeof(head));
        m_mode = std::string(head, got).rfind("----PRIMA.DAT----", 0) == 0 ? ModeGameXml : ModeText;
        m_pendingXml.clear();
    }
    if (auto* site = dynamic_cast<MicroGamingInterface*>(SiteInterfaceManager::inst()->getInterfaceFromID(1100)))
        site->clearTourneys();
    return HandHistoryFeederText::loadFile(path, completeAtEnd, err);
}

wxString MicroGamingHandHistoryFeeder::getInfoProgress()
{
    return m_mode == ModeDatabase ? wxString() : HandHistoryFeederText::getInfoProgress();
}

bool MicroGamingHandHistoryFeeder::isComplete()
{
    if (m_mode == ModeDatabase && m_morePending)
        return false;
    if (m_mode == ModeDatabase && modifiedNanos(m_fileName) > m_dbModified)
        return false;
    return HandHistoryFeederText::isComplete();
}

bool MicroGamingHandHistoryFeeder::canProcessNow()
{
    if (m_mode == ModeDatabase && m_morePending)
        return true;
    if (m_mode == ModeDatabase && modifiedNanos(m_fileName) > m_dbModified) {
        if (m_position >= m_buffer.length() && m_pendingLine.empty())
            m_forceRead = true;
        return true;
    }
    return HandHistoryFeederText::canProcessNow();
}

wxString MicroGamingHandHistoryFeeder::readMore()
{
    if (m_mode == ModeText)
        return HandHistoryFeederUTF8::readMore();
    if (m_mode == ModeGameXml) {
        // Decoded as the text feeder decodes: UTF-8 where it is, else the
        // 8-bit characters (a raw 0x80 is the euro sign).
        m_pendingXml += HandHistoryFeederUTF8::readMore();
        wxString last;
        const wxString out = xmlFileParse(m_pendingXml, last);
        if (!last.empty()) {
            const size_t end = m_pendingXml.rfind("</Game>");
            m_pendingXml = end == wxString::npos ? wxString() : m_pendingXml.Mid(end + 7);
        }
        return out;
    }
    return readDatabase();
}

wxString MicroGamingHandHistoryFeeder::xmlFileParse(const wxString& text, wxString& lastGame)
{
    wxString out;
    size_t from = 0;
    for (;;) {
        const size_t start = text.find("<Game ", from);
        if (start == wxString::npos)
            break;
        const size_t end = text.find("</Game>", start);
        if (end == wxString::npos)
            break;
        const wxString game = text.Mid(start, end + 7 - start);
        out += parseXML(game);
        lastGame = game;
        from = end + 7;
    }
    return out;
}

bool MicroGamingHandHistoryFeeder::stopRequested() const
{
    if (m_stop)
        return true;
    return m_autoImport ? ImportAuto::inst()->isStopping() && ImportAuto::inst()->isRunning()
                        : ImportManual::inst()->isStopRequested();
}

void MicroGamingHandHistoryFeeder::settle()
{
    const int64_t began = wxGetTime();
    for (;;) {
        const long long changed = modifiedNanos(m_fileName);
        if (changed == 0 || nowNanos() - changed >= kQuietMillis * 1000000LL)
            return;
        if ((wxGetTime() - began) / 1000 > kSettleLimit) {
            logMessage(kSource, "Waited for 15 seconds for file to become available, aborting.");
            return;
        }
        if (stopRequested())
            return;
        if (m_sleep)
            m_sleep(kQuietMillis);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMillis));
    }
}

void MicroGamingHandHistoryFeeder::closeCopy()
{
    if (!m_copy)
        return;
    m_copy->disconnect();
    m_copy.reset();
    if (wxFileExists(m_tempFile) && !wxRemoveFile(m_tempFile))
        logMessage(kSource, "Unable to remove temporary db file: " + m_tempFile);
}

void MicroGamingHandHistoryFeeder::skip(const wxString& handNo, const wxString& reason)
{
    m_skipped.append(handNo + ": " + reason);
}

wxString MicroGamingHandHistoryFeeder::readDatabase()
{
    // A read that fails leaves nothing pending: the failure is logged, the
    // next change of the database brings a new read, and a manual import of
    // a database that cannot be read ends instead of waiting for ever.
    const bool pending = m_morePending;
    m_morePending = false;
    // The database is never read as text.
    if (m_file.IsOpened())
        m_file.SeekEnd();

    const long long modified = modifiedNanos(m_fileName);
    if (!(m_copy && modified == m_copyOf)) {
        closeCopy();
        settle();
        m_dbModified = modifiedNanos(m_fileName);
        if (wxFileExists(m_tempFile) && !wxRemoveFile(m_tempFile)) {
            logMessage(kSource, "Unable to remove temporary db file: " + m_tempFile);
            return wxString();
        }
        if (!wxCopyFile(m_fileName, m_tempFile, true)) {
            logMessage(kSource, "Unable to create temporary db file: " + m_tempFile);
            return wxString();
        }
        m_copyOf = m_dbModified;
        m_copy = std::make_unique<SQLiteConnection>();
        wxString error;
        if (!m_copy->connect(m_tempFile, error, false, true)) {
            logMessage(kSource, "Unable to load temporary dat file: " + m_tempFile);
            m_copy.reset();
            return wxString();
        }
        // The copy is the feeder's own: an index makes each hand's query a
        // look-up (a failure only makes the read slower).
        m_copy->execute("CREATE INDEX IF NOT EXISTS vl_handid ON HandHistory (HandID)", error);
    } else {
        m_dbModified = modified;
    }
    m_morePending = pending;
    SQLiteConnection& db = *m_copy;

    const wxString query = "SELECT CAST(HandID AS TEXT) FROM HandHistory ORDER BY HandID ASC;";
    logMessage(kSource, "Extracting XML with query: " + query);
    wxString error;
    SmartPointer<ResultSet> ids = db.execute(query, error);
    if (ids.isNull()) {
        logMessage(kSource, "Unable to load hand histories from dat file: " + error);
        closeCopy();
        return wxString();
    }

    std::vector<wxString> batch;
    bool more = false;
    while ((more = ids->next())) {
        const wxString id = ids->getString(0);
        if (m_seenHands.count(id))
            continue;
        if (batch.size() == static_cast<size_t>(kBatch))
            break;
        if (!allDigits(id)) {
            // Never pasted into a statement; logged once.
            m_seenHands.insert(id);
            logMessage(kSource, "Hand skipped, its number is not a number: " + id);
            skip(id, "hand number is not a number");
            continue;
        }
        batch.push_back(id);
    }
    m_morePending = more;

    wxString out;
    for (const wxString& id : batch) {
        wxString queryError;
        SmartPointer<ResultSet> row =
            db.execute("SELECT XMLDump, TableName, TableType FROM HandHistory WHERE HandID=" + id, queryError);
        if (row.isNull()) {
            // This hand alone is lost for this read; the next read tries it again.
            logMessage(kSource, "Unable to read hand " + id + ": " + queryError);
            continue;
        }
        m_seenHands.insert(id);
        if (!row->next())
            continue;
        const wxString tableName = row->getString(1);
        if (tableName.StartsWith("Blaze - ")) {
            skip(id, "Blaze hands are not currently supported.");
            continue;
        }
        wxString xml = row->getString(0);
        if (row->getString(2) != "Cash Game") {
            const wxString old = attribute(xml, " tablename=\"");
            if (old != tableName)
                xml = wxReplace(xml, " tablename=\"" + old + "\"", " tablename=\"" + tableName + "\"");
        }
        xml = decodedAgain(xml);
        out += parseXML(xml);
    }
    logMessage(kSource, wxString::Format("XML Hands returned: %d (out of %d)", static_cast<int>(batch.size()),
                                         ids->getRowCount()));
    m_forceRead = m_morePending;
    if (!m_morePending)
        closeCopy();
    return out;
}

wxString MicroGamingHandHistoryFeeder::parseXML(const wxString& gameXml)
{
    const wxString header = startTag(gameXml, "<Game ");
    const wxString seatsText = section(gameXml, "<Seats>", "</Seats>");
    const wxString play = section(gameXml, "<Gameplay>", "</Gameplay>");
    const auto value = [&](const char* name) { return attribute(header, wxString(" ") + name + "=\""); };

    wxString version = value("hhversion");
    if (version.empty())
        version = "0";
    const wxString handNo = value("id");
    const wxString date = value("date");
    const wxString tableName = wxReplace(wxReplace(value("tablename"), "\n", " "), "\r", " ");
    const wxString stakes = value("stakes");
    const wxString limit = value("betlimit");
    const wxString tableType = value("tabletype");
    wxString game = value("gametype");
    if (game.Contains("Hold 'em"))
        game = "Hold 'em";
    const wxString realMoney = value("realmoney");
    const wxString symbol = value("currencysymbol");
    const bool tournament = value("istournament") == "1";
    const wxString tableSize = value("tablesize");
    const bool badBeat = header.Contains("badbeat=\"true\"");

    if (realMoney == "false") {
        logMessage(kSource, "Play money hand skipped: " + handNo);
        skip(handNo, "Play money hand skipped");
        return wxString();
    }

    wxString currency;
    if (!tournament) {
        if (symbol == "rCA=" || symbol == "IACsIA==")
            currency = m_euroSymbol;
        else if (symbol == "owA=")
            currency = m_poundSymbol;
        else if (!symbol.empty())
            currency = "$";
    }
    const wxString prefix = currency.empty() ? wxString() : currency + " ";

    wxString text = "** Game ID " + handNo + " Version:" + version + " starting - " + date + "\n** " + tableName +
                    " [" + game + "] (" + stakes + " " + limit + " - " + prefix + tableType +
                    (tableSize.empty() ? wxString() : "seats:" + tableSize + " ") + (badBeat ? "badbeat " : "") +
                    ") " + (realMoney == "true" ? "Real" : "Play") + " Money\n\n";

    // Entries 1 to 10 hold seats 1 to 10; entry 0 answers every other number.
    std::vector<wxString> names(11);
    const Array<wxString> seats = wxTokenizeByString(seatsText, "/>");
    for (int i = 0; i < seats.getSize(); ++i) {
        const wxString& seat = seats.access(i);
        const wxString num = attribute(seat, "num=\"");
        const wxString alias = attribute(seat, "alias=\"");
        const wxString balance = attribute(seat, "balance=\"");
        if (num.empty() || alias.empty() || balance.empty())
            continue;
        // The marks stand with the starting chips, where the parser reads them.
        text += "- " + alias + " sitting in seat " + num + " with " + currency + balance +
                (attribute(seat, "dealer=\"").empty() ? "" : " [Dealer]") +
                (attribute(seat, "sittingout=\"").empty() ? "" : " [Sitting out]") + " at end " + currency +
                attribute(seat, "endbalance=\"") + "\n";
        const int n = wholeNumber(num);
        if (n >= 1 && n <= 10)
            names[n] = alias;
    }
    text += "\n";

    Array<wxString> actions = wxTokenizeByString(play, "<Action ");
    if (actions.getSize() > 0 && vlxTrimmed(actions.access(0)).empty())
        actions.remove(0);
    struct Ordered
    {
        int order;
        int index;
    };
    std::vector<Ordered> order;
    for (int i = 0; i < actions.getSize(); ++i) {
        const wxString seq = attribute(actions.access(i), "seq=\"");
        order.push_back({seq.empty() ? actions.getSize() : wholeNumber(seq), i});
    }
    std::stable_sort(order.begin(), order.end(), [](const Ordered& a, const Ordered& b) { return a.order < b.order; });

    const auto nameOf = [&](const wxString& seat) {
        const int n = wholeNumber(seat);
        return n >= 1 && n <= 10 ? names[n] : names[0];
    };
    int smallBlind = 0;
    for (const Ordered& o : order) {
        const wxString& action = actions.access(o.index);
        const wxString kind = attribute(action, "type=\"");
        const wxString p = nameOf(attribute(action, "seat=\""));
        const wxString v = attribute(action, "value=\"");
        if (kind == "Check") {
            text += p + " checked\n";
        } else if (kind == "Call") {
            text += p + " called - " + currency + v + "\n";
        } else if (kind == "Raise") {
            text += p + " raised - " + currency + v + "\n";
        } else if (kind == "Bet") {
            text += p + " bet - " + currency + v + "\n";
        } else if (kind == "Fold" || kind == "FoldnMuck") {
            text += p + " folded\n";
        } else if (kind == "AllIn") {
            text += p + " went all-in - " + currency + v + "\n";
        } else if (kind == "SmallBlind") {
            // All-in lines before the small blind were antes.
            if (text.Contains("went all-in"))
                text = wxReplace(text, "went all-in", "posted the ante");
            text += p + " posted the small blind - " + currency + v + "\n";
            smallBlind = wholeNumber(v);
        } else if (kind == "BigBlind") {
            text += p + " posted the big blind - " + currency + v + "\n";
            if (tournament) {
                const int s = stakes.Contains("|") ? wholeNumber(vlxBefore(stakes, "|")) : 0;
                const int b = stakes.Contains("|") ? wholeNumber(vlxAfter(stakes, "|")) : 0;
                const int big = wholeNumber(v);
                if (s == 2 * smallBlind && b == 2 * big)
                    text = wxReplace(text, "(" + stakes + " ", wxString::Format("(%d|%d ", smallBlind, big));
            }
        } else if (kind == "PostedToPlay") {
            text += p + " posted to play - " + currency + v + "\n";
        } else if (kind == "Ante") {
            text += p + " posted ante - " + currency + v + "\n";
        } else if (kind == "DealCards") {
            text += "** Dealing card to " + p + ": " + prv_getCards(action) + "\n";
        } else if (kind == "DealFlop") {
            text += "** Dealing the flop: " + prv_getCards(action) + "\n";
        } else if (kind == "DealTurn") {
            text += "** Dealing the turn: " + prv_getCards(action) + "\n";
        } else if (kind == "DealRiver") {
            text += "** Dealing the river: " + prv_getCards(action) + "\n";
        } else if (kind == "MuckCards") {
            text += p + " mucks: " + prv_getCards(action) + "\n";
        } else if (kind == "ShowCards") {
            text += p + " shows: " + prv_getCards(action) + "\n";
        } else if (kind == "FoldnShow") {
            text += p + " folded\n" + p + " shows: " + prv_getCards(action) + "\n";
        } else if (kind == "Disconnect") {
            text += p + " was disconnected\n";
        } else if (kind == "Reconnect") {
            text += p + " reconnected\n";
        } else if (kind == "Win") {
            const size_t first = action.find("<Seat ");
            const Array<wxString> winners =
                first == wxString::npos ? Array<wxString>() : wxTokenizeByString(action.Mid(first), "<Seat ");
            for (int w = 0; w < winners.getSize(); ++w) {
                const wxString& winner = winners.access(w);
                const int n = wholeNumber(attribute(winner, "num=\""));
                if (n < 1 || n > 10)
                    continue;
                const wxString pot = attribute(winner, "pot=\"");
                text += names[n] + " wins " + currency + attribute(winner, "amount=\"") +
                        (pot == "0" ? wxString(" from the main pot\n") : " from side pot " + pot + "\n");
            }
        } else if (kind == "Chat" || kind == "MoneyReturned") {
        } else if (!vlxTrimmed(kind).empty()) {
            logMessage(kSource, "Unknown action: " + action + " (Hand #" + handNo + ")");
        }
    }
    text += "\nEnd of game " + handNo + "\n\n[" + wxString('-', 91) + "]\n\n";
    return text;
}

bool MicroGamingHandHistoryFeeder::purgeDatabase(wxString path, wxString& err)
{
    SQLiteConnection db;
    if (!db.connect(path, err, false, true))
        return false;
    for (const char* statement : {"BEGIN;", "DELETE FROM HandHistory;", "COMMIT;", "VACUUM;"}) {
        wxString error;
        if (db.execute(statement, error).isNull()) {
            wxString ignored;
            db.execute("ROLLBACK;", ignored);
            err = error;
            db.disconnect();
            return false;
        }
    }
    db.disconnect();
    return true;
}
