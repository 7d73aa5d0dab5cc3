#include "Import/ImportParseAhead.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/ThreadPool.h"
#include "Import/ImportManual.h"
#include "Import/ImportServices.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <exception>

namespace {

// A tournament's state with lists of its own: the hand model goes on
// changing its own.
HandHistoryDatabase::tourney_summary_info ownedTourney(const HandHistoryDatabase::tourney_summary_info& from)
{
    HandHistoryDatabase::tourney_summary_info to = from;
    Array<HandHistoryDatabase::tourney_place_info> places(0, std::max(from.places.getSize(), 1));
    for (int i = 0; i < from.places.getSize(); ++i)
        places.append(from.places.access(i));
    to.places = places;
    return to;
}

} // namespace

std::unique_ptr<ImportParsedHand> importParsedHand(HandHistoryDatabase& model)
{
    std::unique_ptr<ImportParsedHand> parsed(new ImportParsedHand);
    parsed->summary = model.isTourneySummary();
    if (parsed->summary) {
        parsed->hand = model.accessHandInfo();
        parsed->hand.threadfix();
        model.takeHistoryText(parsed->text);
        model.accessTourneySummaryInfo();
    } else {
        model.takeHandInfo(parsed->hand);
    }
    // Cash hands never read the tournament's state: not copied for them.
    if (parsed->summary || parsed->hand.table_type == L"Tournament") {
        HandHistoryDatabase::tourney_summary_info tourney = HandHistoryDatabase::freshTourneySummary();
        model.copyTourneySummaryInfo(tourney);
        parsed->tourney = ownedTourney(tourney);
    }
    return parsed;
}

namespace {

// How far a file whose head no site reads is looked through, for how many
// line starts at most, and how much of the text from a line start a site is
// shown.
const size_t kLookOnBytes = 256 * 1024;
const int kLookOnLines = 4000;
const size_t kLookAtBytes = 1000;

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The length of the UTF-8 character that the head's decoding takes at p (a
// byte of 0x80 or more), or 0 when it takes the byte alone as a Windows-1252
// character; code receives the character.
size_t utf8CharAt(const unsigned char* p, const unsigned char* end, unsigned long& code)
{
    if (!unicode_inc::is_legal_utf8_sequence(p, end))
        return 0;
    const size_t length = p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    code = p[0] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (p[i] & 0x3F);
    return length;
}

// The places of many marks in a text, found in one pass over it: each place
// whose first four bytes begin a mark (told by a table of bits over their
// hash) is compared with the marks that begin so. Marks shorter than that
// are searched for one by one.
class MarkSearch
{
public:
    MarkSearch() : m_bits(kBits / 64, 0) {}

    void add(int site, std::string mark)
    {
        if (mark.empty())
            return;
        const size_t index = m_marks.size();
        m_marks.push_back({site, std::move(mark)});
        const std::string& text = m_marks.back().text;
        if (text.size() < 4) {
            m_short.push_back(index);
            return;
        }
        const uint32_t key = prefix(text.data());
        m_bits[hash(key) / 64] |= uint64_t(1) << (hash(key) % 64);
        m_byPrefix[key].push_back(index);
    }

    // Gives found(site, at, length) for every place of every mark, overlapping
    // places too, in rising order of the places for each mark.
    template <class Found>
    void findAll(const std::string& text, const Found& found) const
    {
        for (size_t index : m_short) {
            const Mark& mark = m_marks[index];
            for (size_t at = text.find(mark.text); at != std::string::npos; at = text.find(mark.text, at + 1))
                found(mark.site, at, mark.text.size());
        }
        if (m_byPrefix.empty() || text.size() < 4)
            return;
        const char* const bytes = text.data();
        for (size_t at = 0; at + 4 <= text.size(); ++at) {
            const uint32_t key = prefix(bytes + at);
            const uint32_t h = hash(key);
            if (!(m_bits[h / 64] >> (h % 64) & 1))
                continue;
            const auto marks = m_byPrefix.find(key);
            if (marks == m_byPrefix.end())
                continue;
            for (size_t index : marks->second) {
                const Mark& mark = m_marks[index];
                if (text.compare(at, mark.text.size(), mark.text) == 0)
                    found(mark.site, at, mark.text.size());
            }
        }
    }

private:
    static constexpr uint32_t kBits = 1u << 16;
    static uint32_t prefix(const char* at)
    {
        uint32_t key;
        std::memcpy(&key, at, 4);
        return key;
    }
    static uint32_t hash(uint32_t key) { return (key * 0x9E3779B1u) >> 16; }

    struct Mark
    {
        int site;
        std::string text;
    };
    std::vector<Mark> m_marks;
    std::vector<size_t> m_short;
    std::vector<uint64_t> m_bits;
    std::unordered_map<uint32_t, std::vector<size_t>> m_byPrefix;
};

// The bytes as the head marks are searched in, lowered. The sites'
// searches without case lower both texts with the locale's towlower, which
// lowers U+0130 to "i" and U+212A to "k", and in a Turkish or Azeri locale
// "I" to U+0131, which a text's U+0131 then matches: those three are written
// as "i", "k" and "i" (an ASCII letter of a mark is matched in either case).
// A character that the head's lenient decoding takes from an overlong form
// of an ASCII one is written as that character. Every other byte stays as it
// is (none of them ASCII). After each character made shorter, shifts holds
// its end in the folded text and how many bytes the folded text lacks up to
// there.
//
// False, with the folding left unfinished, once more than mostForeign of the
// bytes are zero bytes or bytes of no UTF-8 character: data that no site's
// text holds. Random, compressed and other binary data hold nearly half;
// hand histories in an 8-bit encoding (whose accented letters are such
// bytes) under a tenth, and a file with stray zero bytes between its lines a
// few.
bool foldForMarks(const std::string& bytes, size_t mostForeign, std::string& folded,
                  std::vector<std::pair<size_t, size_t>>& shifts)
{
    folded.resize(bytes.size());
    size_t n = 0, foreign = 0;
    const unsigned char* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = begin + bytes.size();
    for (const unsigned char* p = begin; p < end;) {
        if (*p < 0x80 && *p > 0) {
            folded[n++] = static_cast<char>(asciiLower(*p++));
            continue;
        }
        unsigned long code = 0;
        const size_t length = *p ? utf8CharAt(p, end, code) : 0;
        if (length == 0 && ++foreign > mostForeign)
            return false;
        if (length == 0 || (code >= 0x80 && code != 0x130 && code != 0x131 && code != 0x212A)) {
            // Not a character a mark holds: its bytes as they are.
            const size_t kept = length ? length : 1;
            std::copy(p, p + kept, folded.begin() + static_cast<std::ptrdiff_t>(n));
            n += kept;
            p += kept;
            continue;
        }
        folded[n++] = code == 0x212A ? 'k' : code >= 0x80 ? 'i' : static_cast<char>(asciiLower(code & 0x7F));
        p += length;
        shifts.emplace_back(n, static_cast<size_t>(p - begin) - n);
    }
    folded.resize(n);
    return true;
}

// Where each site's head marks stand in a stretch of a file: a line start
// needs to be shown to a site only when one of its marks lies whole inside
// the text from there (or, for a mark that begins with a line feed, begins
// at the line feed before it). A site that names no marks, or one that is
// not ASCII, is shown every line start; so is every site a line start whose
// bytes begin with a UTF-16 byte-order mark (its head is read as UTF-16).
class HeadMarkIndex
{
public:
    HeadMarkIndex(const wxString& path, const std::string& bytes) : m_bytes(bytes)
    {
        ImportSites* sites = ImportSites::inst();
        const int count = sites->getInterfaceCount(true);
        m_sites.resize(count);
        m_readers.resize(count);
        std::vector<std::vector<std::string>> marksOf(count);
        bool readsAnyBytes = false;
        for (int i = 0; i < count; ++i) {
            Site& site = m_sites[i];
            ImportSite* interface = sites->getInterface(i);
            SmartPointer<HandHistory> parser = interface ? interface->getHandHistory() : SmartPointer<HandHistory>();
            m_readers[i] = parser;
            if (parser.isNull()) {
                site.everywhere = true;
                continue;
            }
            marksOf[i] = parser->headMarks(path);
            // A site without marks reads heads of any bytes (a binary hand
            // file, a client database).
            readsAnyBytes = readsAnyBytes || marksOf[i].empty();
            site.everywhere = marksOf[i].empty();
            for (const std::string& mark : marksOf[i])
                if (mark.empty() || std::any_of(mark.begin(), mark.end(), [](char c) { return c & 0x80; }))
                    site.everywhere = true;
        }
        // Binary data is no site's, unless a site reads heads of any bytes.
        std::string folded;
        std::vector<std::pair<size_t, size_t>> shifts;
        if (!foldForMarks(bytes, readsAnyBytes ? bytes.size() : bytes.size() / 4, folded, shifts)) {
            m_noneReads = true;
            return;
        }
        // The offset in the bytes of an index of the folded text.
        auto inBytes = [&shifts](size_t at) {
            auto after = std::upper_bound(shifts.begin(), shifts.end(), std::make_pair(at, ~size_t(0)));
            return at + (after == shifts.begin() ? 0 : std::prev(after)->second);
        };
        MarkSearch search;
        for (int i = 0; i < count; ++i) {
            Site& site = m_sites[i];
            if (site.everywhere)
                continue;
            std::vector<std::string> wanted;
            for (const std::string& mark : marksOf[i]) {
                std::string lowered(mark);
                for (char& c : lowered)
                    c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
                wanted.push_back(lowered);
                // The head shown from a line start drops a UTF-8 byte-order
                // mark there: a text that must begin the head may follow one.
                if (lowered[0] == '\n')
                    wanted.push_back("\n\xEF\xBB\xBF" + lowered.substr(1));
            }
            for (std::string& mark : wanted)
                search.add(i, std::move(mark));
        }
        // Every place of every mark, each site's in rising order.
        std::vector<std::vector<std::pair<size_t, size_t>>> foundOf(count);
        search.findAll(folded, [&](int site, size_t at, size_t length) {
            foundOf[site].emplace_back(inBytes(at), inBytes(at + length));
        });
        for (int i = 0; i < count; ++i) {
            Site& site = m_sites[i];
            if (site.everywhere)
                continue;
            std::vector<std::pair<size_t, size_t>>& found = foundOf[i];
            std::sort(found.begin(), found.end());
            // The nearest end of a mark that begins at or after each one.
            site.starts.resize(found.size());
            site.nearestEnd.resize(found.size());
            for (size_t k = found.size(); k-- > 0;) {
                site.starts[k] = found[k].first;
                site.nearestEnd[k] =
                    k + 1 < found.size() ? std::min(found[k].second, site.nearestEnd[k + 1]) : found[k].second;
            }
        }
    }

    // The bytes are data that no site reads a head of: no line need be
    // shown to any.
    bool noneReads() const { return m_noneReads; }

    // Each site's reader, the one its marks came from: every line start a
    // site is shown is asked of it.
    std::vector<SmartPointer<HandHistory>>& readers() { return m_readers; }

    // Which sites may read the text from the line start (after a line feed);
    // false when none may. Line starts are asked in rising order.
    bool sitesAt(size_t start, std::vector<bool>& tried)
    {
        const size_t from = start - 1, end = std::min(start + kLookAtBytes, m_bytes.size());
        const bool utf16 = m_bytes.compare(start, 2, "\xFF\xFE") == 0 || m_bytes.compare(start, 2, "\xFE\xFF") == 0;
        bool any = false;
        tried.assign(m_sites.size(), false);
        for (size_t i = 0; i < m_sites.size(); ++i) {
            Site& site = m_sites[i];
            if (!site.everywhere && !utf16) {
                while (site.next < site.starts.size() && site.starts[site.next] < from)
                    ++site.next;
                if (site.next == site.starts.size() || site.nearestEnd[site.next] > end)
                    continue;
            }
            tried[i] = true;
            any = true;
        }
        return any;
    }

private:
    struct Site
    {
        bool everywhere = false;
        std::vector<size_t> starts;
        std::vector<size_t> nearestEnd;
        size_t next = 0;
    };
    std::vector<Site> m_sites;
    std::vector<SmartPointer<HandHistory>> m_readers;
    const std::string& m_bytes;
    bool m_noneReads = false;
};

} // namespace

namespace {

// While one lives, the messages said on the thread are kept; at its end each
// is said once, in the order first said, where they went before.
class SaidOnce
{
public:
    SaidOnce() : m_outer(ImportManual::recordMessagesOfThisThread(&m_said)) {}
    ~SaidOnce()
    {
        ImportManual::recordMessagesOfThisThread(m_outer);
        std::vector<const ImportManual::said*> given;
        for (const ImportManual::said& s : m_said) {
            if (std::any_of(given.begin(), given.end(),
                            [&](const ImportManual::said* g) { return g->kind == s.kind && g->text == s.text; }))
                continue;
            given.push_back(&s);
            ImportManual::inst()->addMessage(s.text, s.kind);
        }
    }
    SaidOnce(const SaidOnce&) = delete;
    SaidOnce& operator=(const SaidOnce&) = delete;

private:
    std::vector<ImportManual::said> m_said;
    std::vector<ImportManual::said>* m_outer;
};

} // namespace

// A file whose first line was cut off or damaged (the head of its first hand
// lost) still holds whole hands after it: the first line from which a site
// reads the next thousand bytes chooses the site, and the bytes before it
// are said as skipped. Only the sites that may read a line are asked (the
// marks of their heads near it), so a file that no site reads is passed over
// at the cost of a few searches, and binary data at once.
ImportSite* ImportOpenedFile::siteFurtherOn(const wxString& path, SmartPointer<HandHistory>& parser,
                                            long long& skipped)
{
    std::string bytes;
    {
        wxFFile file;
        wxString reason;
        wxLogNull quiet;
        if (!vlxOpenRegularFile(path, file, reason))
            return nullptr;
        bytes.resize(kLookOnBytes);
        bytes.resize(file.Read(&bytes[0], bytes.size()));
    }
    // UTF-16 text is chosen by its decoded head only.
    if (HandHistoryFeederUTF16::isUTF16le(bytes) || HandHistoryFeederUTF16::isUTF16be(bytes))
        return nullptr;
    HeadMarkIndex marks(path, bytes);
    if (marks.noneReads()) {
        parser = SmartPointer<HandHistory>();
        return nullptr;
    }
    std::vector<bool> tried;
    int lines = 0;
    for (size_t at = bytes.find('\n'); at != std::string::npos && at + 1 < bytes.size() && lines < kLookOnLines;
         at = bytes.find('\n', at + 1)) {
        const size_t start = at + 1;
        if (bytes[start] == '\n' || bytes[start] == '\r')
            continue;
        ++lines;
        if (!marks.sitesAt(start, tried))
            continue;
        ImportSite* site =
            ImportManual::siteReading(path, bytes.substr(start, kLookAtBytes), parser, &tried, &marks.readers());
        if (site) {
            skipped = static_cast<long long>(start);
            return site;
        }
    }
    parser = SmartPointer<HandHistory>();
    return nullptr;
}

ImportOpenedFile ImportOpenedFile::open(const wxString& path)
{
    ImportOpenedFile found;
    std::string head;
    try {
        // Only regular files are read, and opening one never waits (a named
        // pipe would block the run for ever).
        wxFFile file;
        wxString reason;
        bool opened;
        {
            wxLogNull quiet;
            opened = vlxOpenRegularFile(path, file, reason);
        }
        if (opened) {
            found.size = file.Length();
            if (found.size == 0)
                return found; // passed over without a word
        }
        found.announced = true;
        if (!opened) {
            // Missing (a dangling link, a folder removed meanwhile),
            // unreadable or not a file.
            found.kind = unreadable;
            found.reason = reason;
            return found;
        }
        wxString bytes = wxReadFile(file, 1000);
        for (wxUniChar c : bytes)
            head += static_cast<char>(c.GetValue() & 0xFF);
    } catch (const std::exception& e) {
        found.kind = unreadable;
        found.thrown = true;
        found.reason = wxString::FromUTF8(e.what());
        return found;
    }

    SmartPointer<HandHistory> parser;
    ImportSite* site = nullptr;
    {
        // A site may say why it refuses a head (an audit layout it does not
        // read), and the look-through may show it thousands of heads of the
        // file: what the sites say while the file's site is chosen is said
        // once for the file.
        SaidOnce once;
        site = ImportManual::siteReading(path, head, parser);
        if (!site && head.size() >= 1000)
            site = siteFurtherOn(path, parser, found.skipped);
    }
    if (site) {
        SmartPointer<HandHistoryFeeder> feeder = site->getHandHistoryFeeder();
        if (feeder.isNull()) {
            logMessage("ImportManual", "Unable to get hand history feeder from " + site->getSiteName());
        } else {
            wxString err;
            found.feeder = feeder;
            if (!feeder->loadFile(path, true, err)) {
                found.kind = notLoaded;
                found.reason = err;
                return found;
            }
            found.kind = ready;
            found.parser = parser;
            return found;
        }
    }
    found.kind = unrecognized;
    return found;
}

ImportParseAhead::ImportParseAhead(const Array<wxString>& files, int parsers)
    : m_files(files), m_parsersWanted(parsers), m_carried(new HandHistoryDatabase)
{
}

ImportParseAhead::~ImportParseAhead()
{
    stop();
}

bool ImportParseAhead::start()
{
    // Without an analyst the worker analyses each hand as it ends.
    try {
        m_analyst = std::thread([this] { analyse(); });
        m_carried->analyseLater(true);
        m_analysing = true;
    } catch (const std::exception&) {
    }
    // Parser threads where the machine has processors to spare for them:
    // the worker, the analyst and the import thread have theirs.
    const unsigned processors = std::thread::hardware_concurrency();
    const int parsers =
        m_parsersWanted >= 0 ? m_parsersWanted : processors >= 4 ? kParsers : processors >= 2 ? 1 : 0;
    m_spent.resize(size_t(parsers) + 1);
    m_freeing.resize(size_t(parsers) + 1);
    for (int k = 1; k <= parsers; ++k) {
        try {
            m_parsers.emplace_back([this, k] { parseApart(k); });
        } catch (const std::exception&) {
            break;
        }
    }
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::exception&) {
        stop();
        return false;
    }
    return true;
}

void ImportParseAhead::keepFile(const SmartPointer<HandHistoryFeeder>& feeder)
{
    if (HandHistoryFeederText* text = dynamic_cast<HandHistoryFeederText*>(feeder.get())) {
        text->moveProcessed(false);
        text->removeProcessed(false);
    }
}

void ImportParseAhead::stop()
{
    m_stop = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_room.notify_all();
        m_pushed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        m_turnTaken.notify_all();
        m_fileToParse.notify_all();
        m_parsedRoom.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_analyst.joinable())
        m_analyst.join();
    for (std::thread& parser : m_parsers)
        if (parser.joinable())
            parser.join();
    m_parsers.clear();
    // The threads have let go of every feeder: the last share of each is
    // here (or with the import thread), and none of these files was stored
    // whole.
    std::deque<std::unique_ptr<ImportParsedStep>> dropped;
    dropped.swap(m_taken);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::unique_ptr<ImportParsedStep>& step : m_steps.takeAll())
            dropped.push_back(std::move(step));
    }
    std::deque<std::shared_ptr<OpenFile>> files;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        files.swap(m_open);
    }
    for (const std::shared_ptr<OpenFile>& file : files) {
        if (file->opened)
            keepFile(file->opened->file.feeder);
        keepFile(file->feeder);
    }
    for (const std::unique_ptr<ImportParsedStep>& step : dropped)
        keepFile(step->file.feeder);
}

std::unique_ptr<ImportParsedStep> ImportParseAhead::next(int waitMs)
{
    if (m_taken.empty()) {
        // The analysed records are taken a run at a time, so that the three
        // threads meet at the lock once per run rather than once per line.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_steps.ready() == 0 && waitMs > 0) {
            // Records that wait for an analysis nobody has begun are
            // analysed here rather than waited for.
            analyseRun(lock);
            if (m_steps.ready() == 0)
                m_ready.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_steps.ready() > 0; });
        }
        while (m_steps.ready() > 0 && m_taken.size() < size_t(kHandOver))
            m_taken.push_back(m_steps.take());
        if (!m_taken.empty())
            m_room.notify_all();
    }
    if (m_taken.empty())
        return nullptr;
    std::unique_ptr<ImportParsedStep> step = std::move(m_taken.front());
    m_taken.pop_front();
    return step;
}

void ImportParseAhead::giveBack(std::unique_ptr<ImportParsedStep> step)
{
    m_given.push_back(std::move(step));
    if (m_given.size() < size_t(kHandOver))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::unique_ptr<ImportParsedStep>& given : m_given) {
        m_spent[size_t(given->maker)].push_back(std::move(given));
    }
    m_given.clear();
}

bool ImportParseAhead::waitsForFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waitingForFiles;
}

void ImportParseAhead::fileDone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_filesOpen;
    m_room.notify_all();
}

bool ImportParseAhead::push(std::unique_ptr<ImportParsedStep> step, bool opensFile, int maker)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto room = [&] {
        const int steps = m_leaveAnalysis.load(std::memory_order_relaxed) ? kStepsAhead : kStepsAheadWritten;
        return m_stop || (int(m_steps.size()) < steps && (!opensFile || m_filesOpen < kFilesAhead));
    };
    if (!room()) {
        // The import thread frees room only by taking analysed records: the
        // worker analyses those nobody has begun while it has no room, and
        // wakes the analyst for the rest before it waits.
        while (!room() && analyseRun(lock)) {
        }
        if (!room()) {
            m_waitingForFiles = opensFile && m_filesOpen >= kFilesAhead;
            m_pushed.notify_all();
            m_room.wait(lock, room);
            m_waitingForFiles = false;
        }
    }
    // The records given back meanwhile, freed below once the lock is let go
    // (the two lists trade places, so neither grows again).
    m_freeing[size_t(maker)].swap(m_spent[size_t(maker)]);
    if (m_stop) {
        // Nobody takes it: its file stays where it is.
        keepFile(step->file.feeder);
        return false;
    }
    if (opensFile)
        ++m_filesOpen;
    // A record with nothing to analyse behind analysed ones is ready at
    // once; any other waits for the analyst, which is woken once a run of
    // them waits (or anything but a line's record does), not for each: a
    // thread woken for every hand costs the worker more than the hand.
    const bool left = step->hand && step->hand->hand.analysis_pending && m_leaveAnalysis.load(std::memory_order_relaxed);
    const bool pending = step->hand && step->hand->hand.analysis_pending && !left;
    const bool line = step->kind == ImportParsedStep::line;
    if (m_steps.push(std::move(step), pending)) {
        // Hands whose analysis is left to the writer are told a run at a
        // time, as the analyst tells its runs (the import thread takes the
        // fewer ones when its wait runs out).
        if (!left || m_steps.ready() >= size_t(kAnalyseRun))
            m_ready.notify_all();
    } else if (!line || m_steps.size() - m_steps.ready() >= size_t(kAnalyseRun)) {
        m_pushed.notify_all();
    }
    lock.unlock();
    m_freeing[size_t(maker)].clear();
    return true;
}

void ImportParseAhead::run()
{
    wxThreadInitialize("ImportParseAhead");
    ImportManual::recordMessagesOfThisThread(&m_said);
    // The run's last record, in its turn after every file's.
    std::shared_ptr<OpenFile> last(new OpenFile);
    last->opened.reset(new ImportParsedStep);
    last->opened->kind = ImportParsedStep::allDone;
    try {
        for (int i = 0; i < m_files.getSize(); ++i) {
            if (!readInTurn(false))
                return;
            openFile(m_files.access(i));
        }
    } catch (const std::exception& e) {
        last->opened->kind = ImportParsedStep::fatal;
        last->opened->text = wxString::FromUTF8(e.what());
    } catch (...) {
        last->opened->kind = ImportParsedStep::fatal;
    }
    addFile(last);
    readInTurn(true);
}

size_t ImportParseAhead::heldSteps() const
{
    size_t held = 0;
    for (const std::shared_ptr<OpenFile>& file : m_open)
        held += file->steps.size();
    return held;
}

bool ImportParseAhead::roomToOpen() const
{
    int reading = 0;
    for (const std::shared_ptr<OpenFile>& file : m_open)
        reading += file->readAhead ? 0 : 1;
    return reading < kOpenAhead && int(m_open.size()) < kFilesAhead && heldSteps() < size_t(kHeldSteps);
}

bool ImportParseAhead::readInTurn(bool toTheEnd)
{
    for (;;) {
        std::shared_ptr<OpenFile> file;
        {
            std::unique_lock<std::mutex> lock(m_fileMutex);
            auto mine = [&] { return !m_open.empty() && !m_open.front()->apart && m_open.front()->live; };
            m_turnTaken.wait(lock, [&] {
                return m_stop || m_open.empty() || mine() || (!toTheEnd && roomToOpen());
            });
            if (m_stop)
                return false;
            if (!mine())
                return true;
            file = m_open.front();
        }
        std::unique_ptr<ImportParsedStep> opened = std::move(file->opened);
        SmartPointer<HandHistory> parser = file->parser;
        SmartPointer<HandHistoryFeeder> feeder = file->feeder;
        file->parser = SmartPointer<HandHistory>();
        file->feeder = SmartPointer<HandHistoryFeeder>();
        if (file->begun) {
            // A parser thread read it as a new model would, which is not how
            // the files before it leave the model: opened again and read
            // here, and what that thread made of it dropped.
            {
                std::lock_guard<std::mutex> lock(m_fileMutex);
                keepFile(opened->file.feeder);
            }
            opened = openRecord(file->path, parser, feeder);
        }
        const bool lines = !feeder.isNull();
        if (!push(std::move(opened), true, 0))
            return false;
        if (lines && !parseLines(*parser, feeder, *m_carried, m_catcher, m_said, 0,
                                 [this](std::unique_ptr<ImportParsedStep> step) { return push(std::move(step), false, 0); }))
            return false;
        passTurn(true, 0);
    }
}

std::unique_ptr<ImportParsedStep> ImportParseAhead::openRecord(const wxString& path, SmartPointer<HandHistory>& parser,
                                                                SmartPointer<HandHistoryFeeder>& feeder)
{
    std::unique_ptr<ImportParsedStep> opened(new ImportParsedStep);
    opened->kind = ImportParsedStep::fileOpened;
    opened->path = path;
    opened->file = ImportOpenedFile::open(path);
    opened->said.swap(m_said);
    // The parser stays with the parse-ahead; the feeder is shared with the
    // import thread, which lets go of it last.
    parser = opened->file.parser;
    opened->file.parser = SmartPointer<HandHistory>();
    feeder = SmartPointer<HandHistoryFeeder>();
    if (opened->file.kind == ImportOpenedFile::ready)
        feeder = opened->file.feeder;
    return opened;
}

void ImportParseAhead::openFile(const wxString& path)
{
    std::shared_ptr<OpenFile> file(new OpenFile);
    file->path = path;
    file->opened = openRecord(path, file->parser, file->feeder);
    file->lines = !file->feeder.isNull();
    // Read apart only while the writer finds the hands stored: the import
    // thread then waits for the parser, and reading ahead is worth the
    // hands it holds. While hands are written, the writer is the bound and
    // the files are read in turn, with no more hands held than before.
    file->apart = file->lines && !m_parsers.empty() && m_leaveAnalysis.load(std::memory_order_relaxed) &&
                  file->parser->readsApart();
    addFile(file);
}

void ImportParseAhead::addFile(const std::shared_ptr<OpenFile>& file)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        m_open.push_back(file);
        if (!m_inTurn) {
            m_inTurn = true;
            first = true;
        }
        if (file->apart)
            m_fileToParse.notify_one();
    }
    if (first)
        passTurn(false, 0);
}

void ImportParseAhead::passTurn(bool finished, int maker)
{
    std::unique_lock<std::mutex> lock(m_fileMutex);
    auto done = [&] {
        // What the file's reading left in the model is what the next file
        // is read with.
        if (m_open.front()->apart)
            m_carried = std::move(m_open.front()->model);
        m_open.pop_front();
        m_turnTaken.notify_one();
    };
    if (finished)
        done();
    while (!m_open.empty() && !m_stop) {
        std::shared_ptr<OpenFile> file = m_open.front();
        // A file read apart began with a new model: its records hold only
        // when the files before it left the model as a new one.
        if (file->apart && !m_carried->carriesNothing()) {
            file->apart = false;
            file->readAhead = false;
            file->steps.clear();
            m_parsedRoom.notify_all();
            m_turnTaken.notify_one();
        }
        if (!file->apart && file->lines) {
            // The worker reads it in its turn.
            file->live = true;
            m_turnTaken.notify_one();
            return;
        }
        std::unique_ptr<ImportParsedStep> opened = std::move(file->opened);
        lock.unlock();
        const bool opens = opened->kind == ImportParsedStep::fileOpened;
        if (!push(std::move(opened), opens, maker))
            return;
        lock.lock();
        if (!file->lines) {
            done();
            continue;
        }
        // The records its parser thread made while the files before it were
        // passed on go first; then that thread passes on its own.
        bool ended = false;
        while (!ended) {
            if (file->steps.empty()) {
                file->live = true;
                m_parsedRoom.notify_all();
                return;
            }
            std::deque<std::unique_ptr<ImportParsedStep>> steps;
            steps.swap(file->steps);
            m_parsedRoom.notify_all();
            m_turnTaken.notify_one();
            lock.unlock();
            for (std::unique_ptr<ImportParsedStep>& step : steps) {
                ended = step->kind == ImportParsedStep::fileEnded;
                if (!push(std::move(step), false, maker))
                    return;
            }
            lock.lock();
        }
        done();
    }
    if (m_open.empty())
        m_inTurn = false;
}

void ImportParseAhead::parseApart(int maker)
{
    wxThreadInitialize("ImportParseAhead parser");
    std::vector<ImportManual::said> said;
    ImportManual::recordMessagesOfThisThread(&said);
    std::vector<std::unique_ptr<ImportParsedStep>> freeing;
    for (;;) {
        std::shared_ptr<OpenFile> file;
        SmartPointer<HandHistory> parser;
        SmartPointer<HandHistoryFeeder> feeder;
        HandHistoryDatabase* model = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_fileMutex);
            auto waiting = [&] {
                for (const std::shared_ptr<OpenFile>& f : m_open)
                    if (f->apart && !f->begun)
                        return f;
                return std::shared_ptr<OpenFile>();
            };
            m_fileToParse.wait(lock, [&] { return m_stop || waiting(); });
            if (m_stop)
                return;
            file = waiting();
            file->begun = true;
            parser = file->parser;
            feeder = file->feeder;
            file->parser = SmartPointer<HandHistory>();
            file->feeder = SmartPointer<HandHistoryFeeder>();
            file->model.reset(new HandHistoryDatabase);
            file->model->analyseLater(m_analysing);
            model = file->model.get();
        }
        try {
            readApart(file, parser, feeder, *model, maker, said, freeing);
        } catch (...) {
            // A failure outside the file's lines: the file is read in its
            // turn instead, unless its turn came (its records went on), when
            // the run fails there, as a failure of the worker does.
            bool live;
            {
                std::lock_guard<std::mutex> lock(m_fileMutex);
                keepFile(feeder);
                live = file->turnCame();
                if (!live)
                    file->apart = false;
                m_parsedRoom.notify_all();
                m_turnTaken.notify_one();
            }
            if (live) {
                std::unique_ptr<ImportParsedStep> fatal(new ImportParsedStep);
                fatal->kind = ImportParsedStep::fatal;
                fatal->maker = maker;
                push(std::move(fatal), false, maker);
            }
        }
    }
}

void ImportParseAhead::readApart(const std::shared_ptr<OpenFile>& file, const SmartPointer<HandHistory>& parser,
                                 SmartPointer<HandHistoryFeeder>& feeder, HandHistoryDatabase& model, int maker,
                                 std::vector<ImportManual::said>& said,
                                 std::vector<std::unique_ptr<ImportParsedStep>>& freeing)
{
    {
        ParserProblems catcher;
        int made = 0;
        // Once its turn came, a file's records go straight on, and it is no
        // longer read again in its turn.
        bool live = false;
        // The model stays with the file, which the thread whose turn it is
        // takes once the file's last record is passed on.
        parseLines(*parser, feeder, model, catcher, said, maker, [&](std::unique_ptr<ImportParsedStep> step) {
            // Before its turn, the records given back are freed here (in its
            // turn, as the records are passed on).
            if (!live && ++made % kHandOver == 0) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    freeing.swap(m_spent[size_t(maker)]);
                }
                freeing.clear();
            }
            std::unique_lock<std::mutex> lock(m_fileMutex, std::defer_lock);
            if (!live)
                lock.lock();
            // Stopped, or the file is read in its turn instead.
            if (!live && (m_stop || !file->apart))
                return false;
            if (!live && !file->live) {
                m_parsedRoom.wait(lock, [&] {
                    return m_stop || !file->apart || file->live || heldSteps() < size_t(kHeldSteps);
                });
                if (m_stop || !file->apart)
                    return false;
                if (!file->live) {
                    if (step->kind == ImportParsedStep::fileEnded) {
                        // Read to its end: the worker may open another file.
                        file->readAhead = true;
                        m_turnTaken.notify_one();
                    }
                    file->steps.push_back(std::move(step));
                    return true;
                }
            }
            if (!live) {
                live = true;
                lock.unlock();
            }
            const bool ended = step->kind == ImportParsedStep::fileEnded;
            if (!push(std::move(step), false, maker))
                return false;
            if (ended)
                passTurn(true, maker);
            return true;
        });
        // A file not read to its end here stays where it is (the worker,
        // reading it again, marks the same feeder: under the lock).
        std::lock_guard<std::mutex> lock(m_fileMutex);
        keepFile(feeder);
    }
}

void ImportParseAhead::analyse()
{
    wxThreadInitialize("ImportParseAhead analyst");
    m_steps.analyseUntil(m_mutex, m_pushed, m_ready, [this] { return m_stop.load(); });
}

bool ImportParseAhead::analyseRun(std::unique_lock<std::mutex>& lock)
{
    return !m_stop && m_steps.analyseRun(lock, m_ready);
}

bool ImportParseAhead::parseLines(HandHistory& parser, SmartPointer<HandHistoryFeeder>& feeder, HandHistoryDatabase& hand,
                                  ParserProblems& catcher, std::vector<ImportManual::said>& said, int maker,
                                  const std::function<bool(std::unique_ptr<ImportParsedStep>)>& emit)
{
    catcher.listen(parser);
    hand.listenTo(parser, false);
    bool textEnded = false;
    // A line's record, made anew only once one was sent: most lines have no
    // outcome and leave it as it was.
    std::unique_ptr<ImportParsedStep> step;
    while (!m_stop) {
        if (!step) {
            step.reset(new ImportParsedStep);
            step->maker = maker;
        }
        try {
            feeder->process(parser);
            // All of the text is read: a hand it left open was cut off.
            if (!textEnded && feeder->isComplete()) {
                textEnded = true;
                parser.onTextEnd();
            }
            step->problems = catcher.take();
            // A hand refused on this line is dropped before the writer could
            // take it, unless the line went on to begin the next one.
            if (!step->problems.empty() && (hand.hasError() || hand.hasWarning()))
                hand.reset(false, false);
            step->skipped = feeder->takeSkippedHands();
            if (hand.isHandComplete())
                step->hand = importParsedHand(hand);
        } catch (const std::exception& e) {
            step->failed = true;
            step->text = wxString::FromUTF8(e.what());
        } catch (...) {
            step->failed = true;
        }
        const bool complete = feeder->isComplete();
        step->said.swap(said);
        if (step->failed || !step->said.empty() || !step->problems.empty() || !step->skipped.empty() || step->hand) {
            step->progress = feeder->getInfoProgress();
            step->bytes = feeder->bytesRead();
            if (!emit(std::move(step))) {
                hand.stopListening();
                catcher.stopListening();
                return false;
            }
        }
        if (complete) {
            std::unique_ptr<ImportParsedStep> ended(new ImportParsedStep);
            ended->maker = maker;
            ended->kind = ImportParsedStep::fileEnded;
            ended->text = feeder->getFileError();
            ended->site = parser.getPokerSite();
            ended->progress = feeder->getInfoProgress();
            ended->bytes = feeder->bytesRead();
            // Let go before the import thread can: the feeder goes on the
            // import thread, where its file is moved away. The model may go
            // on on another thread once the record is passed on.
            feeder = SmartPointer<HandHistoryFeeder>();
            hand.stopListening();
            catcher.stopListening();
            return emit(std::move(ended));
        }
    }
    hand.stopListening();
    catcher.stopListening();
    return false;
}
