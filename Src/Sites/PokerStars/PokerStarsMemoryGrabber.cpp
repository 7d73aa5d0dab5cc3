/*
 * Polls the PokerStars process for finished hand texts and files them per table. The thread's loop
 * attaches to the process, walks its memory regions, lets scanRegion collect texts it has not
 * taken before, detaches, and passes the batch to fileTexts, which appends each accepted text to
 * its table's temporary file. Other threads learn of tables through getNewTables and fetch a path
 * with getTableFile. m_lock guards the table list that both sides use; the buffer and the
 * remembered headers belong to scanning and take no lock.
 */
#include "Sites/PokerStars/PokerStarsMemoryGrabber.h"

#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/ProcessMemory.h"
#include "Foundation/ThreadPool.h"

#include <wx/defs.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

// Static, so a new grabber in the same process goes on from the old count instead of starting
// again at 0.
std::atomic<int> PokerStarsMemoryGrabber::m_hands{0};
std::atomic<int> PokerStarsMemoryGrabber::m_limitBoxesShown{0};

namespace {

const char* kSource = "PokerStarsMemoryGrabber";
const char* kErrorSource = "PokerStarsMemoryGrabber (Error)";
// Upper bound for one candidate's text, header line included; scanRegion looks at no more than
// this many bytes from where a match begins.
const size_t kCopyBytes = 4096;
const size_t kStartBuffer = 524288;

// Checks no length: the caller must guarantee that p has as many readable bytes as text has
// characters.
bool startsWith(const unsigned char* p, const char* text)
{
    for (size_t i = 0; text[i]; ++i)
        if (p[i] != static_cast<unsigned char>(text[i]))
            return false;
    return true;
}

// The text between the first start and the next end after it; empty when
// either is missing.
std::string between(const std::string& text, const std::string& start, const std::string& end)
{
    size_t from = text.find(start);
    if (from == std::string::npos)
        return std::string();
    from += start.size();
    size_t to = text.find(end, from);
    if (to == std::string::npos)
        return std::string();
    return text.substr(from, to - from);
}

// The number after "Game #" or, in the client's newer texts, "Hand #".
uint64_t handNumber(const std::string& text)
{
    size_t game = text.find("Game #"), hand = text.find("Hand #");
    std::string digits = between(text, hand < game ? "Hand #" : "Game #", ":");
    // stoull alone would accept a sign, leading blanks or trailing letters, so anything but digits
    // is refused first. A number too large for 64 bits throws and also ends as 0.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    try {
        return std::stoull(digits);
    } catch (...) {
        return 0;
    }
}

} // namespace

// The members are already built when the body runs, so Entry can use them at once. If Create
// fails, the object exists without a thread and its table list stays empty.
PokerStarsMemoryGrabber::PokerStarsMemoryGrabber() : wxThread(wxTHREAD_JOINABLE)
{
    if (Create() == wxTHREAD_NO_ERROR)
        Run();
}

PokerStarsMemoryGrabber::PokerStarsMemoryGrabber(NoThread) : wxThread(wxTHREAD_JOINABLE) {}

PokerStarsMemoryGrabber::~PokerStarsMemoryGrabber()
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_tables.getSize(); ++i) {
        const wxString& file = m_tables.access(i).fileName;
        if (!file.empty() && wxFileExists(file))
            wxRemoveFile(file);
    }
}

Array<wxString> PokerStarsMemoryGrabber::getNewTables()
{
    wxCriticalSectionLocker lock(m_lock);
    Array<wxString> names;
    for (int i = 0; i < m_tables.getSize(); ++i) {
        table_info& t = m_tables.access(i);
        if (!t.fileName.empty() && !t.handedOut) {
            // Marks the table under the same lock that selected it, so each table is reported by
            // one call only. The caller then asks getTableFile for its path by name.
            t.handedOut = true;
            names.append(t.tableName);
        }
    }
    return names;
}

wxString PokerStarsMemoryGrabber::getTableFile(wxString name)
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_tables.getSize(); ++i)
        if (m_tables.access(i).tableName == name)
            return m_tables.access(i).fileName;
    // An unknown table gives an empty path.
    return wxString();
}

bool PokerStarsMemoryGrabber::shouldEnd()
{
    // TestDestroy may be called only from the thread itself, so wait and shouldEnd belong to
    // Entry's loop. scanRegion and fileTexts do not use them and can therefore run on a grabber
    // whose thread was not started.
    return TestDestroy() || ApplicationOptions::isExiting();
}

bool PokerStarsMemoryGrabber::wait(int seconds)
{
    // Testing before every second lets a stop request end even a 60 second wait after about one
    // second.
    for (int i = 0; i < seconds; ++i) {
        if (shouldEnd())
            return false;
        wxSleep(1);
    }
    return !shouldEnd();
}

wxThread::ExitCode PokerStarsMemoryGrabber::Entry()
{
    wxThreadInitialize("PokerStarsMemoryGrabber");
    logMessage(kSource, "Starting memory hand grabber thread");
    if (hasMacMemoryReadBug()) {
        logMessage(kSource, "Aborting due to issues with this version of OSX");
        return 0;
    }
    // The time at which an earlier run reached the hand limit. It is read once here, so a limit
    // reached during this run does not pause this run.
    wxString stored = Options::getString("Site.PokerStars", "PSMG", "");
    if (!stored.empty())
        m_limitTime = wxParseDate(stored, false);
    wxSleep(1);
    int scans = 0;
    // Tells the catch blocks how far the pass had come: 1 attaching, 2 walking regions, 3 from the
    // first region scanned, 5 filing, 6 waiting.
    int step = 0;
    while (!shouldEnd()) {
        try {
            step = 1;
            int pid = vlxProcess::getProcessId(L"PokerStars");
            std::unique_ptr<ProcessMemory> memory;
            bool attached = false;
            if (pid < 0) {
                logMessage(kSource, "Failure getting process id");
            } else {
                memory = ProcessMemory::create();
                attached = memory->attach(pid);
                if (!attached)
                    logMessage(kSource, "Failure getting task port");
            }
            if (!attached) {
                logMessage(kSource, "Find Lobby failed");
                if (!wait(60))
                    break;
                continue;
            }
            // GetMinutes gives whole minutes, so scanning stays off through minute 29 and resumes
            // at 30. The process is detached before the wait so that it is not held for a minute.
            if (m_limitTime.IsValid() && (wxDateTime::Now() - m_limitTime).GetMinutes() <= 29) {
                memory->detach();
                if (!wait(60))
                    break;
                continue;
            }
            step = 2;
            auto started = std::chrono::steady_clock::now();
            std::vector<std::string> found;
            int candidates = 0, regions = 0, regionsRead = 0;
            uint64_t address = 0;
            ProcessMemory::region r;
            if (m_buffer.size() < kStartBuffer)
                m_buffer.resize(kStartBuffer);
            while (!shouldEnd() && memory->nextRegion(address, r)) {
                ++regions;
                // The next search must start behind this region, or the walk would not move
                // forward.
                address = r.address + r.size;
                if (r.readable && !r.executable) {
                    // These short sleeps spread the load, so that a walk over many regions does
                    // not keep a processor busy without a break.
                    wxMilliSleep(1);
                    ++regionsRead;
                    // The buffer grows to the largest region met and is kept between scans. Bytes
                    // beyond r.size can be left over from an earlier region, which is why
                    // scanRegion gets r.size and not the buffer's size.
                    if (m_buffer.size() < r.size)
                        m_buffer.resize(r.size);
                    if (!memory->read(r.address, r.size, m_buffer.data()))
                        break;
                    step = 3;
                    scanRegion(m_buffer.data(), r.size, found, candidates);
                }
                wxMilliSleep(0);
            }
            if (!memory->detach())
                logMessage(kSource, wxString::Format("ERROR: mach_port_deallocate: %d", -1));
            long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count());
            // Logs the first scan and then every twentieth, as a line for each would flood the
            // log.
            if (scans % 20 == 0)
                logMessage(kSource,
                           wxString::Format("Search took %ld milliseconds and found %d hand histories (%d potentials, "
                                            "regions: %d, regions read: %d)",
                                            ms, static_cast<int>(found.size()), candidates, regions, regionsRead));
            ++scans;
            step = 5;
            // Filing happens after the detach, so file writes and a limit box that waits for the
            // user do not keep the client's process attached.
            fileTexts(found);
            step = 6;
            if (!wait(10))
                break;
        } catch (const std::exception& e) {
            logMessage(kErrorSource, wxString::Format("Exception encountered: %s. (session %d)",
                                                      wxString::FromUTF8(e.what()), step));
        } catch (...) {
            logMessage(kErrorSource, wxString::Format("Unexpected exception encountered. (session %d)", step));
        }
    }
    logMessage(kSource, "Shutting thread down [2]");
    return 0;
}

// Slides over the region byte by byte and collects each new, complete text. It works on a
// zero-filled copy, so a text cut off by the region's end is still followed by zeros.
void PokerStarsMemoryGrabber::scanRegion(const unsigned char* data, size_t size, std::vector<std::string>& found,
                                         int& candidates)
{
    int rejected = 0;
    // The 24 bytes cover the furthest fixed look-ahead: "PokerStars Home Game #" takes 22, and
    // p[22] must be its first digit. A longer prefix needs a larger margin here.
    for (size_t pos = 0; pos + 24 <= size; ++pos) {
        const unsigned char* p = data + pos;
        size_t numberAt = 0;
        if (startsWith(p, "PokerStars ")) {
            if (startsWith(p + 11, "Hand #") || startsWith(p + 11, "Game #"))
                numberAt = 17;
            else if (startsWith(p + 11, "Home Game #"))
                numberAt = 22;
        }
        if (numberAt == 0 || p[numberAt] < '0' || p[numberAt] > '9') {
            // Nearly every position is rejected, so a pause after each 30000 rejections gives
            // other threads time.
            if (++rejected % 30000 == 0)
                wxMilliSleep(1);
            continue;
        }
        ++candidates;
        unsigned char copy[kCopyBytes];
        std::memset(copy, 0, sizeof copy);
        size_t length = std::min(kCopyBytes, size - pos);
        std::memcpy(copy, p, length);

        // The header line: up to the first LF; from the number on only
        // printable 7-bit bytes and the euro sign (0x80) of the 8-bit text.
        size_t lf = 0;
        bool euro = false, bad = false;
        for (size_t i = 0; i < length; ++i) {
            if (copy[i] == '\n') {
                lf = i;
                break;
            }
            if (i >= numberAt) {
                if (copy[i] == 0x80)
                    euro = true;
                else if (copy[i] < 0x20 || copy[i] >= 0x80)
                    bad = true;
            }
        }
        // lf is 0 only when no line end was found, since the copy begins with "P". Such a
        // candidate has no complete header line.
        if (bad || lf == 0)
            continue;
        std::string whole(reinterpret_cast<const char*>(copy), kCopyBytes);
        // A "Dealt to" line shows the user's own cards, and those hands reach the program through
        // the client's files. Without the summary block the hand is not complete yet.
        if (whole.find("\nDealt to ") != std::string::npos || whole.find("*** SUMMARY ***") == std::string::npos)
            continue;
        std::string header(whole, 0, lf);
        if (std::find(m_headers.begin(), m_headers.end(), header) != m_headers.end())
            continue;
        // Recorded only after the completeness tests, so a hand seen half written can still be
        // taken by a later scan. Finished texts linger in memory, and this list stops them from
        // being collected again each time.
        m_headers.push_back(header);
        // The text ends at the first zero byte behind the header. If the copy holds none, the text
        // stays empty, and fileTexts passes over it for want of a table name.
        size_t zero = whole.find('\0', lf);
        std::string text = zero == std::string::npos ? std::string() : whole.substr(0, zero);
        // Only a header with a bare 0x80 shows the 8-bit encoding. In UTF-8 text that byte can be
        // part of another character, so it must not be replaced there.
        if (euro) {
            std::string converted;
            for (char c : text) {
                if (static_cast<unsigned char>(c) == 0x80)
                    converted += "\xE2\x82\xAC";
                else
                    converted += c;
            }
            text = converted;
        }
        if (m_hands > kLimit - 1)
            text = "OBSERVED " + text;
        found.push_back(text);
    }
}

void PokerStarsMemoryGrabber::fileTexts(const std::vector<std::string>& texts)
{
    int boxes = 0;
    {
        wxCriticalSectionLocker lock(m_lock);
        // A table counts as new for the whole batch in which it first appears; the mark is dropped
        // when the next batch starts.
        for (int i = 0; i < m_tables.getSize(); ++i)
            m_tables.access(i).newThisScan = false;
        for (std::string text : texts) {
            wxString name = wxString::FromUTF8(between(text, "Table '", "'"));
            if (name.empty())
                continue;
            int index = -1;
            for (int i = 0; i < m_tables.getSize() && index < 0; ++i)
                if (m_tables.access(i).tableName == name)
                    index = i;
            if (index < 0) {
                table_info t;
                t.tableName = name;
                t.newThisScan = true;
                m_tables.append(t);
                index = m_tables.getSize() - 1;
            }
            table_info& table = m_tables.access(index);
            uint64_t number = handNumber(text);
            // Memory order is not playing order, so a number below the last one filed is dropped:
            // after 200, a text numbered 150 is skipped. Numbers in a table's file therefore do
            // not go down.
            if (table.lastHandNumber > number)
                continue;
            table.lastHandNumber = number;
            // Hands found together with their table were already in memory when it was first seen.
            // They are filed as observed and do not count towards the limit.
            if (table.newThisScan)
                text = "OBSERVED " + text;
            else
                ++m_hands;
            ++table.hands;
            if (table.fileName.empty()) {
                table.fileName = vlxCreateTempFileName("VL3STARS");
                logMessage(kSource, "Created temp file for table '" + name + "': " + table.fileName);
            }
            // Opened and closed for each text, so finished entries reach the file without waiting
            // for the batch to end. Binary mode keeps the written CR LF pairs unchanged.
            wxFFile file;
            std::string entry = "---\r\n\r\n" + text + "\r\n\r\n---\r\n";
            if (!file.Open(table.fileName, "ab") || file.Write(entry.data(), entry.size()) != entry.size())
                logMessage(kErrorSource, "Unable to open file for writing: " + table.fileName);
            if (m_hands == kLimit + 1) {
                logMessage(kSource, wxString::Format("Limit of %d hands reached.  Ignoring hands from this point on.",
                                                     kLimit));
                // Stored for the next start; this run goes on scanning.
                Options::setString("Site.PokerStars", "PSMG", wxFormatDateTime(wxDateTime::Now(), "datetime"));
                ++boxes;
            }
        }
    }
    // The box waits for the GUI thread: never with the lock held.
    for (int i = 0; i < boxes; ++i) {
        ++m_limitBoxesShown;
        wxMessageBoxVL3("The maximum allowed number of <b>observed</b> PokerStars hands has been reached.\n\nNo more "
                        "<b>observed</b> hands will be imported until 30 minutes have passed and Vantrel is "
                        "restarted.\n\nThis is a PokerStars requirement and only affects your <b>observed</b> tables.",
                        "Limit Reached", wxOK | wxICON_EXCLAMATION, nullptr, false, 0, 0, "", "", "", "");
    }
}
