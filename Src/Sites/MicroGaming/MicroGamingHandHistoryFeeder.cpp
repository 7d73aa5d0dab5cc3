#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"

#include "Database/SQLiteConnection.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"
#include "Sites/SiteInterface.h"
#include "Sites/XmlSiteText.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using sv = std::string_view;

const wxString kSource = wxS("MicroGamingHandHistoryFeeder");
// Hands taken from the database in one read.
const int kBatch = 500;
// The settle wait: the file must be left alone this long, and the wait
// gives up after kSettleLimit whole seconds.
const int kQuietMillis = 500;
const int kSettleLimit = 15;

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
    const size_t end = xml.find(wxS("\">"), start);
    if (end == wxString::npos)
        return wxString();
    return wxReplace(wxReplace(xml.Mid(start, end + 1 - start), wxS("&apos;"), wxS("'")), wxS("&amp;"), wxS("&"));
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

static wxString prv_getCards(const wxString& actionText)
{
    const size_t first = actionText.find(wxS("<Card "));
    if (first == wxString::npos)
        return wxString();
    const Array<wxString> pieces = wxTokenizeByString(actionText.Mid(first), wxS("<Card "));
    wxString out;
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        wxString value = attribute(piece, wxS("value=\""));
        if (value == wxS("Ace"))
            value = wxS("A");
        else if (value == wxS("King"))
            value = wxS("K");
        else if (value == wxS("Queen"))
            value = wxS("Q");
        else if (value == wxS("Jack"))
            value = wxS("J");
        const wxString suit = attribute(piece, wxS("suit=\""));
        if (!out.empty())
            out += wxS(", ");
        out += value + wxS(" of ") + (suit.empty() ? wxString() : vlxLower(suit.Left(1)));
    }
    return out;
}

MicroGamingHandHistoryFeeder::MicroGamingHandHistoryFeeder(bool autoImport) : m_autoImport(autoImport)
{
    // The client's hand database is read by records of its own.
    m_followRewrites = false;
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
        logMessage(kSource, wxS("Unable to remove temporary db file: ") + m_tempFile);
}

bool MicroGamingHandHistoryFeeder::loadFile(wxString path, bool completeAtEnd, wxString& err)
{
    if (MicroGamingOptions::isClientDatabase(path)) {
        m_mode = ModeDatabase;
        // Beside the database and named after this feeder: two feeders on
        // one database never share a copy.
        m_tempFile = path.Left(path.length() >= 4 ? path.length() - 4 : 0) +
            wxString::Format(wxS(".%08lx.xat"), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
        m_morePending = true;
        m_seenHands.clear();
        m_dbModified = vlxModifiedNanos(path);
    } else {
        // The head decoded as the text feeder decodes the file (a game file
        // saved as UTF-16 is still one).
        char head[64] = {0};
        size_t got = 0;
        wxFFile probe;
        if (probe.Open(path, wxS("rb")))
            got = probe.Read(head, sizeof(head));
        m_mode = HandHistoryFeederUTF16::headText(std::string(head, got)).StartsWith(wxS("----PRIMA.DAT----"))
            ? ModeGameXml
            : ModeText;
        m_pendingXml.clear();
        // A file of games that gave nothing at all (its games unreadable,
        // bytes damaged inside their XML) is the file's error.
        if (m_mode == ModeGameXml)
            nothingReadIsAnError();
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
    if (m_mode == ModeDatabase && vlxModifiedNanos(m_fileName) > m_dbModified)
        return false;
    return HandHistoryFeederText::isComplete();
}

bool MicroGamingHandHistoryFeeder::canProcessNow()
{
    if (m_mode == ModeDatabase && m_morePending)
        return true;
    if (m_mode == ModeDatabase && vlxModifiedNanos(m_fileName) > m_dbModified) {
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
        // A zero inside the XML would hide the tag or attribute it stands
        // in: it goes before the games are cut.
        wxString more = HandHistoryFeederUTF8::readMore();
        dropZeros(more);
        m_pendingXml += more;
        wxString last;
        const wxString out = xmlFileParse(m_pendingXml, last);
        if (!last.empty()) {
            const size_t end = m_pendingXml.rfind(wxS("</Game>"));
            m_pendingXml = end == wxString::npos ? wxString() : m_pendingXml.Mid(end + 7);
        }
        // A finished file whose last game never closes: nothing more comes.
        const size_t open = m_pendingXml.find(wxS("<Game "));
        if (open != wxString::npos && m_fileComplete && readPosition() >= fileLength()) {
            skip(attribute(m_pendingXml.Mid(open, 300), wxS(" id=\"")), wxS("the file ends inside the hand's XML"));
            m_pendingXml.clear();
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
        const size_t start = text.find(wxS("<Game "), from);
        if (start == wxString::npos)
            break;
        const size_t end = text.find(wxS("</Game>"), start);
        if (end == wxString::npos)
            break;
        // A game cut off by the next one's start: the cut one is skipped.
        const size_t next = text.find(wxS("<Game "), start + 6);
        if (next != wxString::npos && next < end) {
            skip(attribute(text.Mid(start, 300), wxS(" id=\"")), wxS("its XML is cut off"));
            from = next;
            continue;
        }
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
        const long long changed = vlxModifiedNanos(m_fileName);
        if (changed == 0 || vlxWallClockNanos() - changed >= kQuietMillis * 1000000LL)
            return;
        if ((wxGetTime() - began) / 1000 > kSettleLimit) {
            logMessage(kSource, wxS("Waited for 15 seconds for file to become available, aborting."));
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
        logMessage(kSource, wxS("Unable to remove temporary db file: ") + m_tempFile);
}

void MicroGamingHandHistoryFeeder::skip(const wxString& handNo, const wxString& reason)
{
    // Counted by the import as a hand not stored, with this reason.
    reportSkippedHand(wxS("Hand #") + handNo + wxS(": ") + reason);
}

bool MicroGamingHandHistoryFeeder::openCopy()
{
    closeCopy();
    settle();
    m_dbModified = vlxModifiedNanos(m_fileName);
    if (wxFileExists(m_tempFile) && !wxRemoveFile(m_tempFile)) {
        logMessage(kSource, wxS("Unable to remove temporary db file: ") + m_tempFile);
        return false;
    }
    // The kernel copies the file (copy_file_range): a client database of
    // many hands is copied in a fraction of the time a read-write loop takes.
    std::error_code copyError;
    if (!std::filesystem::copy_file(m_fileName.fn_str().data(), m_tempFile.fn_str().data(),
                                    std::filesystem::copy_options::overwrite_existing, copyError)) {
        logMessage(kSource, wxS("Unable to create temporary db file: ") + m_tempFile);
        return false;
    }
    m_copyOf = m_dbModified;
    m_copy = std::make_unique<SQLiteConnection>();
    wxString error;
    if (!m_copy->connect(m_tempFile, error, false, true)) {
        logMessage(kSource, wxS("Unable to load temporary dat file: ") + m_tempFile);
        m_copy.reset();
        return false;
    }
    const wxString query = wxS("SELECT CAST(HandID AS TEXT) FROM HandHistory ORDER BY HandID ASC;");
    logMessage(kSource, wxS("Extracting XML with query: ") + query);
    SmartPointer<ResultSet> ids = m_copy->execute(query, error);
    if (ids.isNull()) {
        logMessage(kSource, wxS("Unable to load hand histories from dat file: ") + error);
        closeCopy();
        return false;
    }
    // The copy does not change: its hand numbers are read once and the
    // batches of the following reads taken from them.
    m_copyIds.clear();
    m_copyIds.reserve(ids->getRowCount());
    while (ids->next())
        m_copyIds.push_back(ids->getString(0));
    m_nextCopyId = 0;
    m_indexed = false;
    return true;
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

    // While hands of the open copy wait and the database is as it was
    // copied, the copy serves the next batch.
    const long long modified = vlxModifiedNanos(m_fileName);
    if (!(m_copy && modified == m_copyOf && pending)) {
        if (!openCopy())
            return wxString();
    } else {
        m_dbModified = modified;
    }
    SQLiteConnection& db = *m_copy;

    std::vector<wxString> batch;
    bool more = false;
    for (; m_nextCopyId < m_copyIds.size(); ++m_nextCopyId) {
        const wxString& id = m_copyIds[m_nextCopyId];
        if (m_seenHands.count(id))
            continue;
        if (batch.size() == static_cast<size_t>(kBatch)) {
            more = true;
            break;
        }
        if (!vlxIsBigintDigits(id)) {
            // Never pasted into a statement; logged once.
            m_seenHands.insert(id);
            logMessage(kSource, wxS("Hand skipped, its number is not a number: ") + id);
            skip(id, wxS("hand number is not a number"));
            continue;
        }
        batch.push_back(id);
    }

    // The hands of the batch in one statement (over an index of the copy,
    // which is the feeder's own, when the batch is large); when that fails,
    // hand by hand, so that a hand that cannot be read costs itself alone.
    if (batch.size() > 10 && !m_indexed) {
        wxString error;
        m_copy->execute(wxS("CREATE INDEX IF NOT EXISTS vl_handid ON HandHistory (HandID)"), error);
        m_indexed = true;
    }
    struct Row
    {
        bool read = false;
        wxString xml, tableName, tableType;
    };
    std::unordered_map<wxString, Row> rows;
    const auto take = [&rows](ResultSet& result) {
        while (result.next()) {
            Row& row = rows[result.getString(0)];
            if (row.read)
                continue;
            row.read = true;
            row.xml = result.getString(1);
            row.tableName = result.getString(2);
            row.tableType = result.getString(3);
        }
    };
    const wxString select =
        wxS("SELECT CAST(HandID AS TEXT), XMLDump, TableName, TableType FROM HandHistory WHERE HandID");
    std::unordered_set<wxString> failed;
    if (!batch.empty()) {
        wxString list;
        for (const wxString& id : batch)
            list += (list.empty() ? wxS("") : wxS(",")) + id;
        wxString error;
        SmartPointer<ResultSet> all = db.execute(select + wxS(" IN (") + list + wxS(")"), error);
        if (!all.isNull()) {
            take(*all);
        } else {
            for (const wxString& id : batch) {
                SmartPointer<ResultSet> one = db.execute(select + wxS("=") + id, error);
                if (one.isNull()) {
                    // This hand alone is lost for this read; the next read tries it again.
                    logMessage(kSource, wxS("Unable to read hand ") + id + wxS(": ") + error);
                    failed.insert(id);
                } else {
                    take(*one);
                }
            }
        }
    }

    wxString out;
    for (const wxString& id : batch) {
        if (failed.count(id))
            continue;
        m_seenHands.insert(id);
        const auto found = rows.find(id);
        if (found == rows.end())
            continue;
        const Row& row = found->second;
        if (row.tableName.StartsWith(wxS("Blaze - "))) {
            skip(id, wxS("Blaze hands are not currently supported."));
            continue;
        }
        wxString xml = row.xml;
        dropZeros(xml);
        if (row.tableType != wxS("Cash Game")) {
            const wxString old = attribute(xml, wxS(" tablename=\""));
            if (old != row.tableName)
                xml = wxReplace(xml, wxS(" tablename=\"") + old + wxS("\""),
                                wxS(" tablename=\"") + row.tableName + wxS("\""));
        }
        out += parseXML(decodedAgain(xml));
    }
    logMessage(kSource,
               wxString::Format(wxS("XML Hands returned: %d (out of %d)"), static_cast<int>(batch.size()),
                                static_cast<int>(m_copyIds.size())));
    // A hand whose query failed is not seen yet: the next copy, made at the
    // next change of the database, tries it again.
    m_morePending = more;
    m_forceRead = m_morePending;
    if (!m_morePending)
        closeCopy();
    return out;
}

namespace {

// The kinds of action whose value is an amount.
bool valuedAction(const xmlsite::StartTag& tag)
{
    static const sv kinds[] = {"Call", "Raise", "Bet", "AllIn", "SmallBlind", "BigBlind", "PostedToPlay", "Ante"};
    return std::find(std::begin(kinds), std::end(kinds), tag.attribute("type")) != std::end(kinds);
}

// Every number and card the converter reads, as the client writes them:
// seats 1 to 10, orders, amounts without a sign ("0.30", "10"; the parser
// reads a thousands separator where one belongs, while "1000,50" cannot be
// placed; a post, call, bet, raise or all-in has one), and each card's value
// and suit as a letter, digits or a word.
const xmlsite::AttributeRule kRules[] = {
    {.element = "Seat", .attribute = "num", .least = 1, .most = 10},
    {.element = "Seat", .attribute = "balance", .form = xmlsite::Form::Grouped},
    {.element = "Seat", .attribute = "endbalance", .form = xmlsite::Form::Grouped},
    {.element = "Seat", .attribute = "amount", .form = xmlsite::Form::Grouped},
    {.element = "Action", .attribute = "seq", .least = 0, .most = 2147483647},
    {.element = "Action", .attribute = "seat", .least = 1, .most = 10},
    {.element = "Action",
     .attribute = "value",
     .form = xmlsite::Form::Grouped,
     .required = true,
     .applies = valuedAction},
    {.element = "Card",
     .attribute = "value",
     .form = xmlsite::Form::Listed,
     .also = "2|3|4|5|6|7|8|9|10|J|Q|K|A|Jack|Queen|King|Ace",
     .required = true,
     .called = "a card that does not read whole"},
    {.element = "Card",
     .attribute = "suit",
     .form = xmlsite::Form::Listed,
     .also = "c|d|h|s|C|D|H|S|Clubs|Diamonds|Hearts|Spades|clubs|diamonds|hearts|spades",
     .required = true,
     .called = "a card that does not read whole"},
};

// An action's own attributes: the text of its start tag, up to its first ">"
// outside a quoted value (its cards and winners are elements of their own).
wxString ownTag(const wxString& action)
{
    bool quoted = false;
    for (size_t i = 0; i < action.length(); ++i) {
        const wxUniChar c = action[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '>' && !quoted)
            return action.Left(i + 1);
    }
    return action;
}

// The kinds of a player's play, and the other kinds the converter knows.
const wxString kPlay[] = {wxS("Check"),    wxS("Call"),         wxS("Raise"), wxS("Bet"),
                          wxS("Fold"),     wxS("FoldnMuck"),    wxS("AllIn"), wxS("SmallBlind"),
                          wxS("BigBlind"), wxS("PostedToPlay"), wxS("Ante"),  wxS("FoldnShow")};
const wxString kOther[] = {wxS("DealCards"), wxS("DealFlop"),  wxS("DealTurn"),   wxS("DealRiver"),
                           wxS("MuckCards"), wxS("ShowCards"), wxS("Disconnect"), wxS("Reconnect"),
                           wxS("Win"),       wxS("Chat"),      wxS("MoneyReturned")};

template <size_t N>
bool among(const wxString& kind, const wxString (&kinds)[N])
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// What one game's conversion carries from step to step.
struct GameText
{
    wxString currency;
    wxString stakes;
    bool tournament = false;
    // Entries 1 to 10 hold seats 1 to 10; entry 0 answers every other number.
    std::vector<wxString> names = std::vector<wxString>(11);
    // The amount of the last small blind posted.
    int smallBlind = 0;
    wxString text;

    const wxString& nameOf(const wxString& seat) const
    {
        const int n = wholeNumber(seat);
        return n >= 1 && n <= 10 ? names[n] : names[0];
    }
};

// The two header lines and the blank line after them.
void writeHeader(const wxString& header, const wxString& handNo, GameText& game)
{
    const auto value = [&](const wchar_t* name) { return attribute(header, wxString(wxS(" ")) + name + wxS("=\"")); };
    wxString version = value(wxS("hhversion"));
    if (version.empty())
        version = wxS("0");
    const wxString tableName = wxReplace(wxReplace(value(wxS("tablename")), wxS("\n"), wxS(" ")), wxS("\r"), wxS(" "));
    wxString kind = value(wxS("gametype"));
    if (kind.Contains(wxS("Hold 'em")))
        kind = wxS("Hold 'em");
    const wxString tableSize = value(wxS("tablesize"));
    const wxString prefix = game.currency.empty() ? wxString() : game.currency + wxS(" ");
    game.text = wxS("** Game ID ") + handNo + wxS(" Version:") + version + wxS(" starting - ") + value(wxS("date")) +
        wxS("\n** ") + tableName + wxS(" [") + kind + wxS("] (") + game.stakes + wxS(" ") + value(wxS("betlimit")) +
        wxS(" - ") + prefix + value(wxS("tabletype")) +
        (tableSize.empty() ? wxString() : wxS("seats:") + tableSize + wxS(" ")) +
        (header.Contains(wxS("badbeat=\"true\"")) ? wxS("badbeat ") : wxS("")) + wxS(") ") +
        (value(wxS("realmoney")) == wxS("true") ? wxS("Real") : wxS("Play")) + wxS(" Money\n\n");
}

// A line for every seat with a number, a name and starting chips, the
// marks with the starting chips, where the parser reads them; the names
// are recorded by seat.
void writeSeats(const wxString& seatsText, GameText& game)
{
    const Array<wxString> seats = wxTokenizeByString(seatsText, wxS("/>"));
    for (int i = 0; i < seats.getSize(); ++i) {
        const wxString& seat = seats.access(i);
        const wxString num = attribute(seat, wxS("num=\""));
        const wxString alias = attribute(seat, wxS("alias=\""));
        const wxString balance = attribute(seat, wxS("balance=\""));
        if (num.empty() || alias.empty() || balance.empty())
            continue;
        const int n = wholeNumber(num);
        game.text += wxS("- ") + alias + wxS(" sitting in seat ") + wxString::Format(wxS("%d"), n) + wxS(" with ") +
            game.currency + balance +
            (attribute(seat, wxS("dealer=\"")).empty() ? wxS("") : wxS(" [Dealer]")) +
            (attribute(seat, wxS("sittingout=\"")).empty() ? wxS("") : wxS(" [Sitting out]")) + wxS(" at end ") +
            game.currency + attribute(seat, wxS("endbalance=\"")) + wxS("\n");
        if (n >= 1 && n <= 10)
            game.names[n] = alias;
    }
    game.text += wxS("\n");
}

// The actions of the gameplay in the order of their seq; one without seq
// comes after every smaller one.
std::vector<wxString> orderedActions(const wxString& play)
{
    Array<wxString> actions = wxTokenizeByString(play, wxS("<Action "));
    if (actions.getSize() > 0 && vlxTrimmed(actions.access(0)).empty())
        actions.remove(0);
    std::vector<std::pair<int, wxString>> order;
    for (int i = 0; i < actions.getSize(); ++i) {
        const wxString& action = actions.access(i);
        const wxString own = ownTag(action);
        const bool numbered = own.find(wxS("seq=\"")) != wxString::npos;
        order.emplace_back(numbered ? wholeNumber(attribute(own, wxS("seq=\""))) : actions.getSize(), action);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<wxString> ordered;
    for (auto& [number, action] : order)
        ordered.push_back(std::move(action));
    return ordered;
}

// The winner lines of a win, for every winner seated 1 to 10.
void writeWinners(const wxString& action, GameText& game)
{
    const size_t first = action.find(wxS("<Seat "));
    const Array<wxString> winners =
        first == wxString::npos ? Array<wxString>() : wxTokenizeByString(action.Mid(first), wxS("<Seat "));
    for (int w = 0; w < winners.getSize(); ++w) {
        const wxString& winner = winners.access(w);
        const int n = wholeNumber(attribute(winner, wxS("num=\"")));
        if (n < 1 || n > 10)
            continue;
        const wxString pot = attribute(winner, wxS("pot=\""));
        game.text += game.names[n] + wxS(" wins ") + game.currency + attribute(winner, wxS("amount=\"")) +
            (pot == wxS("0") ? wxString(wxS(" from the main pot\n")) : wxS(" from side pot ") + pot + wxS("\n"));
    }
}

// The line of an action of a kind the converter knows; false for any other
// kind, which writes nothing.
bool writeAction(const wxString& kind, const wxString& action, GameText& game)
{
    wxString& text = game.text;
    const wxString own = ownTag(action);
    const wxString p = game.nameOf(attribute(own, wxS("seat=\"")));
    const wxString v = attribute(own, wxS("value=\""));
    if (kind == wxS("Check")) {
        text += p + wxS(" checked\n");
    } else if (kind == wxS("Call")) {
        text += p + wxS(" called - ") + game.currency + v + wxS("\n");
    } else if (kind == wxS("Raise")) {
        text += p + wxS(" raised - ") + game.currency + v + wxS("\n");
    } else if (kind == wxS("Bet")) {
        text += p + wxS(" bet - ") + game.currency + v + wxS("\n");
    } else if (kind == wxS("Fold") || kind == wxS("FoldnMuck")) {
        text += p + wxS(" folded\n");
    } else if (kind == wxS("AllIn")) {
        text += p + wxS(" went all-in - ") + game.currency + v + wxS("\n");
    } else if (kind == wxS("SmallBlind")) {
        // All-in lines before the small blind were antes.
        if (text.Contains(wxS("went all-in")))
            text = wxReplace(text, wxS("went all-in"), wxS("posted the ante"));
        text += p + wxS(" posted the small blind - ") + game.currency + v + wxS("\n");
        game.smallBlind = wholeNumber(v);
    } else if (kind == wxS("BigBlind")) {
        text += p + wxS(" posted the big blind - ") + game.currency + v + wxS("\n");
        // A tournament whose stakes are twice the blinds posted shows the
        // blinds posted.
        const wxString& stakes = game.stakes;
        if (game.tournament) {
            const int s = stakes.Contains(wxS("|")) ? wholeNumber(vlxBefore(stakes, wxS("|"))) : 0;
            const int b = stakes.Contains(wxS("|")) ? wholeNumber(vlxAfter(stakes, wxS("|"))) : 0;
            const int big = wholeNumber(v);
            if (s == 2LL * game.smallBlind && b == 2LL * big)
                text = wxReplace(text, wxS("(") + stakes + wxS(" "),
                                 wxString::Format(wxS("(%d|%d "), game.smallBlind, big));
        }
    } else if (kind == wxS("PostedToPlay")) {
        text += p + wxS(" posted to play - ") + game.currency + v + wxS("\n");
    } else if (kind == wxS("Ante")) {
        text += p + wxS(" posted ante - ") + game.currency + v + wxS("\n");
    } else if (kind == wxS("DealCards")) {
        text += wxS("** Dealing card to ") + p + wxS(": ") + prv_getCards(action) + wxS("\n");
    } else if (kind == wxS("DealFlop")) {
        text += wxS("** Dealing the flop: ") + prv_getCards(action) + wxS("\n");
    } else if (kind == wxS("DealTurn")) {
        text += wxS("** Dealing the turn: ") + prv_getCards(action) + wxS("\n");
    } else if (kind == wxS("DealRiver")) {
        text += wxS("** Dealing the river: ") + prv_getCards(action) + wxS("\n");
    } else if (kind == wxS("MuckCards")) {
        text += p + wxS(" mucks: ") + prv_getCards(action) + wxS("\n");
    } else if (kind == wxS("ShowCards")) {
        text += p + wxS(" shows: ") + prv_getCards(action) + wxS("\n");
    } else if (kind == wxS("FoldnShow")) {
        text += p + wxS(" folded\n") + p + wxS(" shows: ") + prv_getCards(action) + wxS("\n");
    } else if (kind == wxS("Disconnect")) {
        text += p + wxS(" was disconnected\n");
    } else if (kind == wxS("Reconnect")) {
        text += p + wxS(" reconnected\n");
    } else if (kind == wxS("Win")) {
        writeWinners(action, game);
    } else if (kind != wxS("Chat") && kind != wxS("MoneyReturned")) {
        // Chat and money returned have no line of the text form.
        return false;
    }
    return true;
}

wxString unknownKind(const wxString& kind)
{
    return wxS("an action of a kind the converter does not know (type ") +
        wxString::FromUTF8(xmlsite::quoted(kind.utf8_string())) + wxS(")");
}

} // namespace

wxString MicroGamingHandHistoryFeeder::parseXML(const wxString& gameXml)
{
    const wxString header = startTag(gameXml, wxS("<Game "));
    const auto value = [&](const wchar_t* name) { return attribute(header, wxString(wxS(" ")) + name + wxS("=\"")); };
    const wxString handNo = value(wxS("id"));
    if (value(wxS("realmoney")) == wxS("false")) {
        logMessage(kSource, wxS("Play money hand skipped: ") + handNo);
        skip(handNo, wxS("Play money hand skipped"));
        return wxString();
    }
    // A value of the markup that does not read whole refuses the hand,
    // naming its element, as does an attribute written against its element's
    // name (the element would be passed over).
    const std::string bytes = gameXml.utf8_string();
    const std::string unreadable = xmlsite::unreadableValue(bytes, kRules);
    if (!unreadable.empty()) {
        skip(handNo, wxString::FromUTF8(unreadable));
        return wxString();
    }

    GameText game;
    game.tournament = value(wxS("istournament")) == wxS("1");
    game.stakes = value(wxS("stakes"));
    const wxString symbol = value(wxS("currencysymbol"));
    if (game.tournament || symbol.empty())
        game.currency.clear();
    else if (symbol == wxS("rCA=") || symbol == wxS("IACsIA=="))
        game.currency = m_euroSymbol;
    else if (symbol == wxS("owA="))
        game.currency = m_poundSymbol;
    else
        game.currency = wxS("$");
    writeHeader(header, handNo, game);
    writeSeats(section(gameXml, wxS("<Seats>"), wxS("</Seats>")), game);

    // The seats whose play the hand holds, and the first action of a kind
    // not known of each other seat.
    std::vector<bool> acted(11, false);
    std::vector<wxString> unknownOf(11);
    for (const wxString& action : orderedActions(section(gameXml, wxS("<Gameplay>"), wxS("</Gameplay>")))) {
        const wxString own = ownTag(action);
        const wxString kind = attribute(own, wxS("type=\""));
        const int seat = wholeNumber(attribute(own, wxS("seat=\"")));
        if (among(kind, kPlay))
            acted[seat] = true;
        else if (!among(kind, kOther) && unknownOf[seat].empty())
            unknownOf[seat] = kind;
        if (writeAction(kind, action, game))
            continue;
        if (xmlsite::holdsMoney(attribute(own, wxS("value=\"")).utf8_string())) {
            // An action of a kind not known that moves money: written
            // without it, the hand would be stored with its money wrong.
            skip(handNo, unknownKind(kind));
            return wxString();
        }
        if (!vlxTrimmed(kind).empty())
            logMessage(kSource, wxS("Unknown action: ") + action + wxS(" (Hand #") + handNo + wxS(")"));
    }
    // An action of a kind not known that stands for a seat's only play (a
    // fold written so) would leave its player out of the hand.
    for (int n = 1; n <= 10; ++n)
        if (!unknownOf[n].empty() && !acted[n]) {
            skip(handNo, unknownKind(unknownOf[n]));
            return wxString();
        }
    game.text += wxS("\nEnd of game ") + handNo + wxS("\n\n[") + wxString('-', 91) + wxS("]\n\n");
    return game.text;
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
            db.execute(wxS("ROLLBACK;"), ignored);
            err = error;
            db.disconnect();
            return false;
        }
    }
    db.disconnect();
    return true;
}
