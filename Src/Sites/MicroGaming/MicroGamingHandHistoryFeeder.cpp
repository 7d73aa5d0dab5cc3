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

wxString MicroGamingHandHistoryFeeder::parseXML(const wxString& gameXml)
{
    const wxString header = startTag(gameXml, wxS("<Game "));
    const wxString seatsText = section(gameXml, wxS("<Seats>"), wxS("</Seats>"));
    const wxString play = section(gameXml, wxS("<Gameplay>"), wxS("</Gameplay>"));
    const auto value = [&](const wchar_t* name) { return attribute(header, wxString(wxS(" ")) + name + wxS("=\"")); };

    wxString version = value(wxS("hhversion"));
    if (version.empty())
        version = wxS("0");
    const wxString handNo = value(wxS("id"));
    const wxString date = value(wxS("date"));
    const wxString tableName = wxReplace(wxReplace(value(wxS("tablename")), wxS("\n"), wxS(" ")), wxS("\r"), wxS(" "));
    const wxString stakes = value(wxS("stakes"));
    const wxString limit = value(wxS("betlimit"));
    const wxString tableType = value(wxS("tabletype"));
    wxString game = value(wxS("gametype"));
    if (game.Contains(wxS("Hold 'em")))
        game = wxS("Hold 'em");
    const wxString realMoney = value(wxS("realmoney"));
    const wxString symbol = value(wxS("currencysymbol"));
    const bool tournament = value(wxS("istournament")) == wxS("1");
    const wxString tableSize = value(wxS("tablesize"));
    const bool badBeat = header.Contains(wxS("badbeat=\"true\""));

    if (realMoney == wxS("false")) {
        logMessage(kSource, wxS("Play money hand skipped: ") + handNo);
        skip(handNo, wxS("Play money hand skipped"));
        return wxString();
    }

    wxString currency;
    if (!tournament) {
        if (symbol == wxS("rCA=") || symbol == wxS("IACsIA=="))
            currency = m_euroSymbol;
        else if (symbol == wxS("owA="))
            currency = m_poundSymbol;
        else if (!symbol.empty())
            currency = wxS("$");
    }
    const wxString prefix = currency.empty() ? wxString() : currency + wxS(" ");

    wxString text = wxS("** Game ID ") + handNo + wxS(" Version:") + version + wxS(" starting - ") + date +
        wxS("\n** ") + tableName + wxS(" [") + game + wxS("] (") + stakes + wxS(" ") + limit + wxS(" - ") + prefix +
        tableType + (tableSize.empty() ? wxString() : wxS("seats:") + tableSize + wxS(" ")) +
        (badBeat ? wxS("badbeat ") : wxS("")) + wxS(") ") + (realMoney == wxS("true") ? wxS("Real") : wxS("Play")) +
        wxS(" Money\n\n");

    // A number of the markup that does not read whole refuses the hand,
    // naming its element (the first such).
    wxString unreadable;
    const auto element = [](const wxString& piece, const wchar_t* open) {
        wxString text = wxString(open) + piece;
        text.Trim(false);
        const size_t close = text.find(wxS(">"));
        return (close == wxString::npos ? text : text.Left(close + 1)).utf8_string();
    };
    const auto seatNumber = [&](const wxString& piece, const wchar_t* open, const wxString& search,
                                const wchar_t* name) {
        int n = 0;
        if (piece.find(search) == wxString::npos)
            return 0;
        const wxString value = attribute(piece, search);
        if (!xmlsite::number(value.utf8_string(), 1, 10, n) && unreadable.empty())
            unreadable = wxString::FromUTF8(
                xmlsite::unreadableNumber(element(piece, open), wxString(name).utf8_string(), value.utf8_string()));
        return n;
    };
    const auto checkAmount = [&](const wxString& piece, const wchar_t* open, const wxString& search,
                                 const wchar_t* name) {
        if (piece.find(search) == wxString::npos || !unreadable.empty())
            return;
        const wxString value = attribute(piece, search);
        if (!xmlsite::amountReadsWhole(value.utf8_string()))
            unreadable = wxString::FromUTF8(
                xmlsite::unreadableNumber(element(piece, open), wxString(name).utf8_string(), value.utf8_string()));
    };
    {
        const std::string bytes = gameXml.utf8_string();
        const sv glued = xmlsite::gluedTag(bytes);
        if (!glued.empty()) {
            skip(handNo, wxS("an attribute written against its element's name in ") +
                             wxString::FromUTF8(xmlsite::quoted(glued)));
            return wxString();
        }
    }

    // Entries 1 to 10 hold seats 1 to 10; entry 0 answers every other number.
    std::vector<wxString> names(11);
    const Array<wxString> seats = wxTokenizeByString(seatsText, wxS("/>"));
    for (int i = 0; i < seats.getSize(); ++i) {
        const wxString& seat = seats.access(i);
        const wxString num = attribute(seat, wxS("num=\""));
        const wxString alias = attribute(seat, wxS("alias=\""));
        const wxString balance = attribute(seat, wxS("balance=\""));
        const int n = seatNumber(seat, wxS(""), wxS("num=\""), wxS("num"));
        checkAmount(seat, wxS(""), wxS(" balance=\""), wxS("balance"));
        checkAmount(seat, wxS(""), wxS("endbalance=\""), wxS("endbalance"));
        if (num.empty() || alias.empty() || balance.empty())
            continue;
        // The marks stand with the starting chips, where the parser reads them.
        text += wxS("- ") + alias + wxS(" sitting in seat ") + wxString::Format(wxS("%d"), n) + wxS(" with ") +
            currency + balance +
            (attribute(seat, wxS("dealer=\"")).empty() ? wxS("") : wxS(" [Dealer]")) +
            (attribute(seat, wxS("sittingout=\"")).empty() ? wxS("") : wxS(" [Sitting out]")) + wxS(" at end ") +
            currency + attribute(seat, wxS("endbalance=\"")) + wxS("\n");
        if (n >= 1 && n <= 10)
            names[n] = alias;
    }
    text += wxS("\n");

    Array<wxString> actions = wxTokenizeByString(play, wxS("<Action "));
    if (actions.getSize() > 0 && vlxTrimmed(actions.access(0)).empty())
        actions.remove(0);
    struct Ordered
    {
        int order;
        int index;
    };
    std::vector<Ordered> order;
    for (int i = 0; i < actions.getSize(); ++i) {
        const wxString seq = attribute(actions.access(i), wxS("seq=\""));
        int n = actions.getSize();
        if (actions.access(i).find(wxS("seq=\"")) != wxString::npos &&
            !xmlsite::number(seq.utf8_string(), 0, 2147483647, n) && unreadable.empty())
            unreadable = wxString::FromUTF8(
                xmlsite::unreadableNumber(element(actions.access(i), wxS("<Action ")), "seq", seq.utf8_string()));
        order.push_back({n, i});
    }
    std::stable_sort(order.begin(), order.end(), [](const Ordered& a, const Ordered& b) { return a.order < b.order; });

    const auto nameOf = [&](const wxString& seat) {
        const int n = wholeNumber(seat);
        return n >= 1 && n <= 10 ? names[n] : names[0];
    };
    // The kinds of a player's play, and the other kinds the converter knows.
    static const wxString kPlay[] = {wxS("Check"),     wxS("Call"),       wxS("Raise"),      wxS("Bet"),
                                     wxS("Fold"),      wxS("FoldnMuck"),  wxS("AllIn"),      wxS("SmallBlind"),
                                     wxS("BigBlind"),  wxS("PostedToPlay"), wxS("Ante"),     wxS("FoldnShow")};
    static const wxString kOther[] = {wxS("DealCards"), wxS("DealFlop"),  wxS("DealTurn"),   wxS("DealRiver"),
                                      wxS("MuckCards"), wxS("ShowCards"), wxS("Disconnect"), wxS("Reconnect"),
                                      wxS("Win"),       wxS("Chat"),      wxS("MoneyReturned")};
    // The seats whose play the hand holds, and the first action of a kind
    // not known of each other seat.
    std::vector<bool> acted(11, false);
    std::vector<wxString> unknownOf(11);
    int smallBlind = 0;
    for (const Ordered& o : order) {
        const wxString& action = actions.access(o.index);
        const wxString kind = attribute(action, wxS("type=\""));
        const int seat = seatNumber(action, wxS("<Action "), wxS("seat=\""), wxS("seat"));
        const wxString p = nameOf(attribute(action, wxS("seat=\"")));
        const wxString v = attribute(action, wxS("value=\""));
        const bool play = std::find(std::begin(kPlay), std::end(kPlay), kind) != std::end(kPlay);
        if (play) {
            acted[seat] = true;
            if (kind != wxS("Check") && !kind.StartsWith(wxS("Fold")))
                checkAmount(action, wxS("<Action "), wxS("value=\""), wxS("value"));
        } else if (std::find(std::begin(kOther), std::end(kOther), kind) == std::end(kOther) &&
                   unknownOf[seat].empty()) {
            unknownOf[seat] = kind;
        }
        if (kind == wxS("Win")) {
            const size_t first = action.find(wxS("<Seat "));
            const Array<wxString> winners =
                first == wxString::npos ? Array<wxString>() : wxTokenizeByString(action.Mid(first), wxS("<Seat "));
            for (int w = 0; w < winners.getSize(); ++w) {
                seatNumber(winners.access(w), wxS("<Seat "), wxS("num=\""), wxS("num"));
                checkAmount(winners.access(w), wxS("<Seat "), wxS("amount=\""), wxS("amount"));
            }
        }
        if (!unreadable.empty()) {
            skip(handNo, unreadable);
            return wxString();
        }
        if (kind == wxS("Check")) {
            text += p + wxS(" checked\n");
        } else if (kind == wxS("Call")) {
            text += p + wxS(" called - ") + currency + v + wxS("\n");
        } else if (kind == wxS("Raise")) {
            text += p + wxS(" raised - ") + currency + v + wxS("\n");
        } else if (kind == wxS("Bet")) {
            text += p + wxS(" bet - ") + currency + v + wxS("\n");
        } else if (kind == wxS("Fold") || kind == wxS("FoldnMuck")) {
            text += p + wxS(" folded\n");
        } else if (kind == wxS("AllIn")) {
            text += p + wxS(" went all-in - ") + currency + v + wxS("\n");
        } else if (kind == wxS("SmallBlind")) {
            // All-in lines before the small blind were antes.
            if (text.Contains(wxS("went all-in")))
                text = wxReplace(text, wxS("went all-in"), wxS("posted the ante"));
            text += p + wxS(" posted the small blind - ") + currency + v + wxS("\n");
            smallBlind = wholeNumber(v);
        } else if (kind == wxS("BigBlind")) {
            text += p + wxS(" posted the big blind - ") + currency + v + wxS("\n");
            if (tournament) {
                const int s = stakes.Contains(wxS("|")) ? wholeNumber(vlxBefore(stakes, wxS("|"))) : 0;
                const int b = stakes.Contains(wxS("|")) ? wholeNumber(vlxAfter(stakes, wxS("|"))) : 0;
                const int big = wholeNumber(v);
                if (s == 2LL * smallBlind && b == 2LL * big)
                    text = wxReplace(text, wxS("(") + stakes + wxS(" "),
                                     wxString::Format(wxS("(%d|%d "), smallBlind, big));
            }
        } else if (kind == wxS("PostedToPlay")) {
            text += p + wxS(" posted to play - ") + currency + v + wxS("\n");
        } else if (kind == wxS("Ante")) {
            text += p + wxS(" posted ante - ") + currency + v + wxS("\n");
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
            const size_t first = action.find(wxS("<Seat "));
            const Array<wxString> winners =
                first == wxString::npos ? Array<wxString>() : wxTokenizeByString(action.Mid(first), wxS("<Seat "));
            for (int w = 0; w < winners.getSize(); ++w) {
                const wxString& winner = winners.access(w);
                const int n = wholeNumber(attribute(winner, wxS("num=\"")));
                if (n < 1 || n > 10)
                    continue;
                const wxString pot = attribute(winner, wxS("pot=\""));
                text += names[n] + wxS(" wins ") + currency + attribute(winner, wxS("amount=\"")) +
                    (pot == wxS("0") ? wxString(wxS(" from the main pot\n"))
                                     : wxS(" from side pot ") + pot + wxS("\n"));
            }
        } else if (kind == wxS("Chat") || kind == wxS("MoneyReturned")) {
            // Passed over: the text form has no line for them.
        } else if (xmlsite::holdsMoney(v.utf8_string())) {
            // An action of a kind not known that moves money: written
            // without it, the hand would be stored with its money wrong.
            skip(handNo, wxS("an action of a kind the converter does not know (type ") +
                             wxString::FromUTF8(xmlsite::quoted(kind.utf8_string())) + wxS(")"));
            return wxString();
        } else if (!vlxTrimmed(kind).empty()) {
            logMessage(kSource, wxS("Unknown action: ") + action + wxS(" (Hand #") + handNo + wxS(")"));
        }
    }
    if (!unreadable.empty()) {
        skip(handNo, unreadable);
        return wxString();
    }
    // An action of a kind not known that stands for a seat's only play (a
    // fold written so) would leave its player out of the hand.
    for (int n = 1; n <= 10; ++n)
        if (!unknownOf[n].empty() && !acted[n]) {
            skip(handNo, wxS("an action of a kind the converter does not know (type ") +
                             wxString::FromUTF8(xmlsite::quoted(unknownOf[n].utf8_string())) + wxS(")"));
            return wxString();
        }
    text += wxS("\nEnd of game ") + handNo + wxS("\n\n[") + wxString('-', 91) + wxS("]\n\n");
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
            db.execute(wxS("ROLLBACK;"), ignored);
            err = error;
            db.disconnect();
            return false;
        }
    }
    db.disconnect();
    return true;
}
