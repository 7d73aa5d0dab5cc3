#include "Import/HandHistoryFeeder.h"

#include "Foundation/FileUtil.h"
#include "HandModel/HandHistory.h"
#include "Import/ImportOptions.h"
#include "Foundation/Log.h"
#include "Database/Connection.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::atomic<bool> g_setupWizardRunning{false};

namespace {

const int kChunkBytes = 65536;
const int kRefillBelow = 1024;
const int kRenewHandleAfter = 716799;
const size_t kLastHandBytes = 128;
// The blocks of a followed file's text that are each given a digest, and
// how many of them are compared when the file grew (all of a file of no
// more): a growth costs the same in a file of any size.
const size_t kDigestBlock = 256 * 1024;
const size_t kCheckedBlocks = 8;
// How often a followed file that has nothing new is looked up by its name,
// to find that the name now points at another file.
const long long kNameCheckMs = 250;
std::atomic<int> g_settleMillis{15000};
// Set by tests before any feeder runs and cleared after.
std::function<void()> g_lengthTaken;

long long steadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Where the line at position ends: its CR, LF or CR LF (lines may end in
// any of them, mixed in one file); npos when the text has no line end there.
size_t lineEnd(const wxString& text, size_t position)
{
    // A plain scan of the characters, four at a time: find_first_of looks
    // every character up in its set with a call of its own, and this runs
    // over every byte read.
    const wxStringCharType* chars = text.wx_str();
    const size_t length = text.length();
    size_t i = position;
#if defined(__SSE2__)
    static_assert(sizeof(wxStringCharType) == 4, "four characters to a vector");
    const __m128i lf = _mm_set1_epi32('\n'), cr = _mm_set1_epi32('\r');
    for (; i + 4 <= length; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        const int ends = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(_mm_cmpeq_epi32(four, lf), _mm_cmpeq_epi32(four, cr))));
        if (ends != 0)
            return i + unsigned(__builtin_ctz(unsigned(ends)));
    }
#endif
    for (; i < length; ++i)
        if (chars[i] == '\n' || chars[i] == '\r')
            return i;
    return wxString::npos;
}

// The position of the last character of the line end found at end: a CR LF
// pair is one line end, and so is CR CR LF (a text whose LF line ends were
// turned into CR LF twice).
size_t lastOfLineEnd(const wxString& text, size_t end)
{
    if (text[end] != '\r')
        return end;
    const size_t length = text.length();
    if (end + 1 < length && text[end + 1] == '\n')
        return end + 1;
    if (end + 2 < length && text[end + 1] == '\r' && text[end + 2] == '\n')
        return end + 2;
    return end;
}

// The line from position to its line end at end (npos: the text's end)
// into line, whose room is reused; position moves past the line end, a CR LF
// pair counted as one.
void takeLineEndingAt(const wxString& text, unsigned int& position, size_t end, wxString& line)
{
    const size_t start = position;
    if (end == wxString::npos) {
        position = static_cast<unsigned int>(text.length()) + 1;
        if (start < text.length())
            line.assign(text, start, text.length() - start);
        else
            line.clear();
        return;
    }
    position = static_cast<unsigned int>(lastOfLineEnd(text, end)) + 1;
    line.assign(text, start, end - start);
}

void takeLine(const wxString& text, unsigned int& position, wxString& line)
{
    takeLineEndingAt(text, position, lineEnd(text, position), line);
}

// Hands the parser the next line of an in-memory text without its trailing
// white space; a line the parser puts back goes into the text itself, and
// givenBack tells that the text's next line is such a line.
void feedTextLine(wxString& text, unsigned int& position, bool& givenBack, HandHistory& parser)
{
    wxString line;
    takeLine(text, position, line);
    line.Trim(true);
    parser.readLine(line, givenBack);
    givenBack = parser.hasLine();
    if (givenBack) {
        wxString back = parser.popLine();
        text = back + "\n" + (position < text.length() ? text.Mid(position) : wxString());
        position = 0;
    }
}

bool statOf(wxFFile& file, struct stat& info)
{
    return file.IsOpened() && fstat(fileno(file.fp()), &info) == 0;
}

long long modifiedNanoseconds(const struct stat& info)
{
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

// The file's change time: set by every write as the modification time is,
// and not put back with it (a program can set the modification time, not
// this one).
long long changedNanoseconds(const struct stat& info)
{
    return static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
}

wxString withoutOneTrailingNewline(const wxString& line)
{
    if (!line.empty() && line.Last() == '\n')
        return line.Left(line.length() - 1);
    return line;
}

} // namespace

// ---------------------------------------------------------------------------
// HandHistoryFeeder: every operation must be provided by a concrete feeder.
// ---------------------------------------------------------------------------

bool HandHistoryFeeder::loadFile(wxString, bool, wxString&)
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

void HandHistoryFeeder::process(HandHistory&)
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

wxString HandHistoryFeeder::getInfoProgress()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

bool HandHistoryFeeder::isComplete()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

bool HandHistoryFeeder::canProcessNow()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

int HandHistoryFeeder::bytesRead()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

bool HandHistoryFeeder::atLastHand()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

wxString HandHistoryFeeder::getFileName()
{
    wxPureVirtualCall(__FILE__, __LINE__);
}

std::vector<wxString> HandHistoryFeeder::takeSkippedHands()
{
    std::vector<wxString> taken;
    taken.swap(m_skippedHands);
    return taken;
}

void HandHistoryFeeder::reportSkippedHand(const wxString& reason)
{
    ++m_skippedCount;
    m_skippedHands.push_back(reason);
}

std::vector<wxString> HandHistoryFeeder::takeNotices()
{
    std::vector<wxString> taken;
    taken.swap(m_notices);
    return taken;
}

void HandHistoryFeeder::reportNotice(const wxString& text)
{
    m_notices.push_back(text);
}

// ---------------------------------------------------------------------------
// HandHistoryFeederText
// ---------------------------------------------------------------------------

// Digests of a followed file's bytes from its start, taken as they are read:
// one SHA-256 digest a block of kDigestBlock bytes (the last block as far as
// it was read), so that the file's same bytes can be compared block by
// block, all of them or a few.
class HandHistoryFeederText::ReadDigest
{
public:
    ReadDigest() : m_context(EVP_MD_CTX_new()) { restart(); }
    ~ReadDigest() { EVP_MD_CTX_free(m_context); }
    ReadDigest(const ReadDigest&) = delete;
    ReadDigest& operator=(const ReadDigest&) = delete;

    void restart()
    {
        m_length = 0;
        m_blocks.clear();
        m_nextMiddle = 0;
        m_valid = m_context && EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) == 1;
    }
    // Bytes read from offset from: they go on the digests when they follow
    // what they hold; otherwise they can no longer tell (reads that skipped).
    void add(wxFileOffset from, const char* bytes, size_t count)
    {
        if (!m_valid || from != m_length) {
            m_valid = false;
            return;
        }
        while (count > 0) {
            const size_t room = kDigestBlock - static_cast<size_t>(m_length % kDigestBlock);
            const size_t taken = std::min(room, count);
            if (EVP_DigestUpdate(m_context, bytes, taken) != 1) {
                m_valid = false;
                return;
            }
            m_length += static_cast<wxFileOffset>(taken);
            bytes += taken;
            count -= taken;
            if (taken == room) {
                Digest full;
                unsigned int size = 0;
                if (EVP_DigestFinal_ex(m_context, full.data(), &size) != 1 || size != full.size() ||
                    EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1) {
                    m_valid = false;
                    return;
                }
                m_blocks.push_back(full);
            }
        }
    }
    bool valid() const { return m_valid; }
    wxFileOffset length() const { return m_length; }

    // Whether the open file fd still holds the bytes read, read without
    // moving its handle: every block, or when whole is false, at most
    // kCheckedBlocks of them (all of a file that has no more): the first,
    // the last two (where a client that writes over its last hand writes)
    // and the next of the others in turn. False when the file holds fewer
    // bytes or cannot be read.
    bool sameIn(int fd, bool whole)
    {
        const size_t count = static_cast<size_t>((m_length + kDigestBlock - 1) / kDigestBlock);
        if (whole || count <= kCheckedBlocks) {
            for (size_t i = 0; i < count; ++i)
                if (!sameBlock(fd, i))
                    return false;
            return true;
        }
        if (!sameBlock(fd, 0) || !sameBlock(fd, count - 2) || !sameBlock(fd, count - 1))
            return false;
        const size_t middle = count - 3;
        for (size_t i = 3; i < kCheckedBlocks; ++i) {
            m_nextMiddle %= middle;
            if (!sameBlock(fd, 1 + m_nextMiddle++))
                return false;
        }
        return true;
    }

private:
    using Digest = std::array<unsigned char, 32>;

    // Whether block index of the file gives the digest its bytes gave when
    // read.
    bool sameBlock(int fd, size_t index)
    {
        const wxFileOffset from = static_cast<wxFileOffset>(index) * static_cast<wxFileOffset>(kDigestBlock);
        const size_t want = static_cast<size_t>(std::min<wxFileOffset>(m_length - from, kDigestBlock));
        m_scratch.resize(kDigestBlock);
        for (size_t got = 0; got < want;) {
            const off_t at = static_cast<off_t>(from) + static_cast<off_t>(got);
            const ssize_t n = pread(fd, m_scratch.data() + got, want - got, at);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        Digest now, then;
        unsigned int size = 0;
        if (EVP_Digest(m_scratch.data(), want, now.data(), &size, EVP_sha256(), nullptr) != 1 || size != now.size())
            return false;
        if (index < m_blocks.size()) {
            then = m_blocks[index];
        } else {
            // The block being read: its digest so far, the running one kept.
            EVP_MD_CTX* copy = EVP_MD_CTX_new();
            const bool had = copy && EVP_MD_CTX_copy_ex(copy, m_context) == 1 &&
                             EVP_DigestFinal_ex(copy, then.data(), &size) == 1 && size == then.size();
            EVP_MD_CTX_free(copy);
            if (!had)
                return false;
        }
        return now == then;
    }

    EVP_MD_CTX* m_context;
    wxFileOffset m_length = 0;
    bool m_valid = false;
    // The digests of the whole blocks read; the one being read is m_context.
    std::vector<Digest> m_blocks;
    // The next of the blocks between the first and the last two to compare.
    size_t m_nextMiddle = 0;
    std::vector<char> m_scratch;
};

HandHistoryFeederText::HandHistoryFeederText() = default;

wxFileOffset HandHistoryFeederText::readPosition()
{
    return m_file.IsOpened() ? m_file.Tell() : 0;
}

wxFileOffset HandHistoryFeederText::fileLength()
{
    // Asked of the open descriptor: the stream's own length query seeks to
    // the end and back, which throws away what the stream had buffered, and
    // this is asked line by line near the end of a followed file.
    if (!m_file.IsOpened())
        return 0;
    struct stat info;
    if (fstat(fileno(m_file.fp()), &info) != 0)
        return m_file.Length();
    return static_cast<wxFileOffset>(info.st_size);
}

size_t HandHistoryFeederText::remaining() const
{
    return m_position < m_buffer.length() ? m_buffer.length() - m_position : 0;
}

bool HandHistoryFeederText::loadFile(wxString name, bool complete, wxString& err)
{
    wxLogNull quiet;
    wxString reason;
    if (!vlxOpenRegularFile(name, m_file, reason)) {
        err = "Unable to open file: " + name;
        return false;
    }
    m_fileName = name;
    m_lineNumber = 0;
    noteOpenedFile();
    // Known before the first chunk is decoded, so that a character cut by the
    // end of a growing file's first chunk is held back for the next one.
    m_fileComplete = complete;
    m_html.restart();
    {
        wxString text = readText();
        m_buffer.swap(text);
    }
    bufferReplaced();
    m_position = 0;
    m_bytesRead = 0;
    // The blank lines that end the last hand are added only to a finished
    // file: a file still being written may have been caught inside a hand,
    // whose rest comes with the next read.
    if (m_fileComplete && readPosition() == fileLength() && fileLength() > 16)
        m_buffer += "\n\n";
    return true;
}

std::string HandHistoryFeederText::readChunk()
{
    wxLogNull quiet;
    if (!m_file.IsOpened()) {
        if (m_fileName.empty())
            return std::string();
        logMessage("HandHistoryFeederText", "File Reopened: " + m_fileName);
        wxString reason;
        vlxOpenRegularFile(m_fileName, m_file, reason);
        m_bytesSinceOpen = 0;
        if (!m_file.IsOpened())
            return std::string();
        noteOpenedFile();
    }
    if (m_bytesSinceOpen > kRenewHandleAfter && !renewHandle())
        return std::string();
    wxFileOffset left = fileLength() - m_file.Tell();
    if (left < 0 && m_fileError.empty())
        m_fileError = "The file became shorter while it was read.";
    if (left <= 0)
        return std::string();
    size_t want = left < kChunkBytes ? static_cast<size_t>(left) : static_cast<size_t>(kChunkBytes);
    std::string chunk(want, '\0');
    const wxFileOffset from = m_file.Tell();
    size_t got = m_file.Read(&chunk[0], want);
    if (got < want && m_file.Error() && m_fileError.empty())
        m_fileError = "The file could not be read to its end.";
    chunk.resize(got);
    m_bytesSinceOpen += static_cast<int>(got);
    noteRead(from, chunk);
    if (m_stripNuls)
        chunk.erase(std::remove(chunk.begin(), chunk.end(), '\0'), chunk.end());
    return chunk;
}

bool HandHistoryFeederText::renewHandle()
{
    logMessage("HandHistoryFeederText", "File Reset: " + m_fileName);
    m_bytesSinceOpen = 0;
    const wxFileOffset at = m_file.Tell();
    wxString reason;
    if (!m_followRewrites) {
        m_file.Close();
        if (vlxOpenRegularFile(m_fileName, m_file, reason))
            m_file.Seek(at);
        return m_file.IsOpened();
    }
    // A followed file goes on through the new handle only when the name
    // still names it: otherwise the old handle is read to its end, and the
    // file the name now names is then read from its start.
    wxFFile renewed;
    struct stat info;
    if (!vlxOpenRegularFile(m_fileName, renewed, reason) || !statOf(renewed, info) ||
        static_cast<unsigned long long>(info.st_dev) != m_device ||
        static_cast<unsigned long long>(info.st_ino) != m_inode)
        return true;
    m_file.Close();
    m_file.Attach(renewed.Detach(), m_fileName);
    m_file.Seek(at);
    return true;
}

void HandHistoryFeederText::noteOpenedFile()
{
    struct stat info;
    if (statOf(m_file, info)) {
        m_device = static_cast<unsigned long long>(info.st_dev);
        m_inode = static_cast<unsigned long long>(info.st_ino);
    }
    if (m_readDigest)
        m_readDigest->restart();
    m_caughtUp = false;
    m_nameCheckedAt = steadyMillis();
}

void HandHistoryFeederText::noteRead(wxFileOffset from, const std::string& chunk)
{
    if (!m_followRewrites || m_fileComplete)
        return;
    if (!m_readDigest)
        m_readDigest = std::make_unique<ReadDigest>();
    m_readDigest->add(from, chunk.data(), chunk.size());
    struct stat info;
    if (statOf(m_file, info)) {
        m_caughtUp = m_file.Tell() >= info.st_size;
        m_caughtUpModified = modifiedNanoseconds(info);
        m_caughtUpChanged = changedNanoseconds(info);
    }
}

bool HandHistoryFeederText::readTextUnchanged(bool grew)
{
    // A client may write over any part of what was read (keeping its first
    // and last lines). A file written without growing (its times changed,
    // its length not) is compared whole: that is no append. A file that grew
    // is compared in a bounded number of blocks (the whole of a smaller
    // file), so that a hand appended costs the same in a large file; a
    // rewrite inside a large file that also grew is found within as many
    // growths as the file has blocks. Nothing read, or reads that skipped,
    // leave nothing to compare.
    if (!m_readDigest || !m_readDigest->valid() || m_readDigest->length() == 0)
        return true;
    return m_readDigest->sameIn(fileno(m_file.fp()), !grew);
}

void HandHistoryFeederText::checkFollowedFile()
{
    struct stat info;
    if (!statOf(m_file, info))
        return;
    const wxFileOffset at = m_file.Tell();
    if (info.st_size < at)
        return readAgainFromStart(m_fileName + " became shorter than what was read of it");
    // Its change time as well as its modification time: a program that
    // writes over the file can put the modification time back.
    if (m_caughtUp && (info.st_size > at || modifiedNanoseconds(info) != m_caughtUpModified ||
                       changedNanoseconds(info) != m_caughtUpChanged)) {
        if (!readTextUnchanged(info.st_size > at))
            return readAgainFromStart(m_fileName + " was written over: its text up to where it was read changed");
        // Written past what was read: what follows is new text.
        m_caughtUp = info.st_size == at;
        m_caughtUpModified = modifiedNanoseconds(info);
        m_caughtUpChanged = changedNanoseconds(info);
    }
    if (info.st_size > at)
        return;
    const long long now = steadyMillis();
    if (now - m_nameCheckedAt < kNameCheckMs)
        return;
    m_nameCheckedAt = now;
    struct stat named;
    if (::stat(m_fileName.fn_str(), &named) == 0 && (named.st_dev != info.st_dev || named.st_ino != info.st_ino))
        readAgainFromStart(m_fileName + " now names another file (it was replaced or made again)");
}

long long HandHistoryFeederText::textAhead()
{
    if (!m_file.IsOpened())
        return (long long)remaining();
    return (long long)remaining() + std::max<long long>(0, (long long)fileLength() - (long long)readPosition());
}

bool HandHistoryFeederText::readAgain(const wxString& why)
{
    if (!readsAgain() || m_fileName.empty())
        return false;
    readAgainFromStart(m_fileName + " " + why);
    return true;
}

void HandHistoryFeederText::readAgainFromStart(const wxString& what)
{
    // The old handle is kept until the new file is open: a name that is
    // gone again is looked up at the next check.
    {
        wxLogNull quiet;
        wxFFile probe;
        wxString reason;
        if (!vlxOpenRegularFile(m_fileName, probe, reason))
            return;
    }
    logMessage("HandHistoryFeederText", "Read again from its start: " + what);
    reportNotice(what + ": it is read again from its start; the hands already stored are skipped as duplicates.");
    const wxString name = m_fileName;
    m_file.Close();
    m_pendingLine.clear();
    m_skippingLine = false;
    m_settleLength = -1;
    m_settled = false;
    m_lineEndSettled = false;
    m_bytesSinceOpen = 0;
    m_fileError.clear();
    restartDecoding();
    wxString err;
    if (!loadFile(name, m_fileComplete, err)) {
        // Gone between the two looks: the next read opens it by its name.
        m_fileName = name;
        m_buffer.clear();
        bufferReplaced();
        m_position = 0;
        m_forceRead = true;
    }
}

bool HandHistoryFeederText::lengthFrom(long long offset, wxFileOffset& length)
{
    if (!m_file.IsOpened()) {
        wxString reason;
        if (m_fileName.empty() || !vlxOpenRegularFile(m_fileName, m_file, reason))
            return false;
    }
    length = fileLength();
    return notShorterThan(offset, length);
}

bool HandHistoryFeederText::notShorterThan(long long offset, wxFileOffset length)
{
    if (length >= offset)
        return true;
    if (m_fileError.empty())
        m_fileError = "The file became shorter while it was read.";
    m_file.SeekEnd();
    return false;
}

wxString HandHistoryFeederText::readMore()
{
    std::string chunk = readChunk();
    return vlxFromWindows1252(chunk.data(), chunk.size());
}

wxString HandHistoryFeederText::readText()
{
    wxString text = readMore();
    // The line a zero stood in reads as written.
    dropZeros(text);
    // A hand kept as HTML reaches its reader as its plain text.
    m_html.makePlain(text, m_fileComplete && readPosition() == fileLength());
    return text;
}

void HandHistoryFeederText::dropZeros(wxString& text)
{
    if (text.find(wxUniChar(0)) == wxString::npos)
        return;
    std::wstring kept = text.ToStdWstring();
    kept.erase(std::remove(kept.begin(), kept.end(), L'\0'), kept.end());
    text = kept;
}

void HandHistoryFeederText::process(HandHistory& parser)
{
    if (m_recordsBefore < 0)
        m_recordsBefore = parser.recordsSeen();
    feedLine(parser);
    // Asked in this order so that a file that gave a record costs a compare
    // per line, no look at the file.
    if (m_nothingReadIsAnError && parser.recordsSeen() == m_recordsBefore && skippedHandCount() == 0 &&
        m_fileError.empty() && m_fileComplete && isComplete() && fileLength() > 0)
        m_fileError = "Nothing in it could be read as a hand history.";
}

void HandHistoryFeederText::feedLine(HandHistory& parser)
{
    // A followed file is looked at whenever the buffer may be refilled from
    // it, before it is.
    if (m_followRewrites && !m_fileComplete && m_pendingLine.empty() && !m_skippingLine &&
        remaining() < static_cast<size_t>(kRefillBelow))
        checkFollowedFile();
    // Refill when little is left and the file has more (or a subclass asks).
    // A line that the buffer holds only in part (longer than what is left)
    // waits for the rest too, so it is not split at the chunk's end.
    bool lineCut = m_position < m_buffer.length() && !wholeLineAhead();
    if ((remaining() < static_cast<size_t>(kRefillBelow) || lineCut || m_skippingLine) &&
        (m_forceRead || readPosition() != fileLength())) {
        m_forceRead = false;
        // The rest of the buffer moves to its front and the new text goes
        // after it, in the buffer's own room (a chunk is large: each copy of
        // it costs as much as decoding it).
        m_buffer.erase(0, std::min<size_t>(m_position, m_buffer.length()));
        m_buffer.append(readText());
        bufferReplaced();
        m_position = 0;
        if (m_fileComplete && readPosition() == fileLength())
            m_buffer += "\n\n";
    }
    if (!m_fileComplete)
        settle();
    if (m_pendingLine.empty() && skipLongLine(parser))
        return;
    if (waitingForLineEnd())
        return;

    if (!m_pendingLine.empty()) {
        wxString line = withoutOneTrailingNewline(m_pendingLine);
        m_pendingLine.clear();
        parser.readLine(line, true);
    } else if (m_position < m_buffer.length()) {
        // The feeder's own buffer: a line is read without an allocation of
        // its own once the buffer is large enough.
        wxString& line = m_line;
        takeLineEndingAt(m_buffer, m_position, lineEndAhead(), line);
        m_lineEndSettled = false;
        m_bytesRead += static_cast<int>(line.length());
        if (parser.trimLines())
            line.Trim(true);
        ++m_lineNumber;
        m_lastLineEmpty = line.empty();
        parser.readLine(line, false);
        if (m_siteName.empty())
            m_siteName = parser.getPokerSite();
    }

    if (parser.hasLine())
        m_pendingLine = parser.popLine();
}

bool HandHistoryFeederText::skipLongLine(HandHistory& parser)
{
    if (m_position >= m_buffer.length())
        return m_skippingLine;
    size_t end = lineEndAhead();
    size_t length = (end == wxString::npos ? m_buffer.length() : end) - m_position;
    if (!m_skippingLine && length <= static_cast<size_t>(kLongestLine))
        return false;
    if (!m_skippingLine) {
        // Counted as one line, reported once, whatever its length.
        ++m_lineNumber;
        parser.onError(wxString::Format("Line too long (more than %d characters)", kLongestLine));
    }
    m_bytesRead += static_cast<int>(std::min<size_t>(length, INT_MAX / 2));
    if (end == wxString::npos) {
        // The rest of the line is still to come: what is here goes.
        m_buffer.clear();
        bufferReplaced();
        m_position = 0;
        m_skippingLine = true;
        return true;
    }
    m_position = static_cast<unsigned int>(lastOfLineEnd(m_buffer, end)) + 1;
    m_skippingLine = false;
    return true;
}

void HandHistoryFeederText::setSettleForTests(int milliseconds)
{
    g_settleMillis = milliseconds;
}

void HandHistoryFeederText::setLengthTakenForTests(std::function<void()> hook)
{
    g_lengthTaken = std::move(hook);
}

void HandHistoryFeederText::lengthTaken()
{
    if (g_lengthTaken)
        g_lengthTaken();
}

void HandHistoryFeederText::settle()
{
    // Only a file read to its end whose text was fed to its last line end,
    // or up to a last line without its end, is waited on.
    const bool lineWithoutEnd = m_pendingLine.empty() && !m_skippingLine && m_position < m_buffer.length() &&
                                !wholeLineAhead();
    if ((m_position < m_buffer.length() && !lineWithoutEnd) || !m_pendingLine.empty() || m_skippingLine ||
        readPosition() < fileLength()) {
        m_settleLength = -1;
        m_lineEndSettled = false;
        return;
    }
    const wxFileOffset length = fileLength();
    const long long now = steadyMillis();
    if (length != m_settleLength) {
        m_settleLength = length;
        m_quietSince = now;
        m_settled = false;
        m_lineEndSettled = false;
        return;
    }
    if (now - m_quietSince < g_settleMillis.load())
        return;
    // The client wrote no end to its last line: the line is whole as it
    // stands (the hand is ended after it, at the next look).
    if (lineWithoutEnd) {
        m_lineEndSettled = true;
        return;
    }
    if (m_settled || m_lastLineEmpty)
        return;
    m_settled = true;
    m_buffer = "\n\n";
    bufferReplaced();
    m_position = 0;
}

bool HandHistoryFeederText::waitingForLineEnd()
{
    // The client writes a file in pieces: the last line read may not be
    // whole yet ("Player0 fo" is no fold). It waits for its end, unless the
    // file is finished or stayed unchanged for the settle time after it.
    // The file's length tells nothing here: the client may have added to it
    // since the read, and the rest of the line is read at the next look.
    return !m_fileComplete && m_pendingLine.empty() && !m_skippingLine && m_position < m_buffer.length() &&
           !wholeLineAhead() && !m_lineEndSettled;
}

size_t HandHistoryFeederText::lineEndAhead() const
{
    if (m_endFrom == m_position)
        return m_endAt;
    const size_t end = lineEnd(m_buffer, m_position);
    // Only an end found is kept: text added to the buffer may bring one.
    if (end != wxString::npos) {
        m_endFrom = m_position;
        m_endAt = end;
    }
    return end;
}

bool HandHistoryFeederText::wholeLineAhead() const
{
    // A CR (or CR CR) that the buffer ends with may be the start of a CR LF
    // (or CR CR LF).
    const size_t end = lineEndAhead();
    if (end == wxString::npos)
        return false;
    const size_t length = m_buffer.length();
    return !(m_buffer[end] == '\r' &&
             (end + 1 == length || (end + 2 == length && m_buffer[end + 1] == '\r')));
}

bool HandHistoryFeederText::canProcessNow()
{
    if (remaining() >= static_cast<size_t>(kRefillBelow))
        return true;
    if (readPosition() != fileLength())
        return true;
    return m_position < m_buffer.length() && !waitingForLineEnd();
}

bool HandHistoryFeederText::isComplete()
{
    return m_pendingLine.empty() && m_position >= m_buffer.length() && readPosition() >= fileLength() &&
           (m_fileComplete || fileLength() == 0);
}

bool HandHistoryFeederText::atLastHand()
{
    return m_alwaysAtLastHand || !canProcessNow() || remaining() < kLastHandBytes;
}

wxString HandHistoryFeederText::getInfoProgress()
{
    // Asked for every hand: put together without a format.
    char digits[16];
    const char* const last = std::to_chars(digits, digits + sizeof digits, m_lineNumber).ptr;
    wxString text(L"(Line #");
    for (const char* c = digits; c < last; ++c)
        text += wxUniChar(*c);
    text += L')';
    return text;
}

int HandHistoryFeederText::bytesRead()
{
    return m_bytesRead;
}

wxString HandHistoryFeederText::getFileName()
{
    return m_fileName;
}

void HandHistoryFeederText::moveToProcessed()
{
    m_file.Close();
    wxString folder = ImportOptions::moveProcessedFilesDirectory();
    if (ImportOptions::moveProcessedFilesBySite()) {
        folder += wxFILE_SEP_PATH + m_siteName;
        if (!wxDirExists(folder))
            wxMkPath(folder);
    }
    if (ImportOptions::moveProcessedFilesByDate()) {
        wxDateTime now = wxDateTime::Now();
        folder += wxFILE_SEP_PATH + wxString::Format("%4d", now.GetYear());
        if (!wxDirExists(folder))
            wxMkPath(folder);
        folder += wxFILE_SEP_PATH + wxString::Format("%02d-%02d", now.GetMonth() + 1, now.GetDay());
        if (!wxDirExists(folder))
            wxMkPath(folder);
    }
    folder += wxFILE_SEP_PATH;
    wxFileName source(m_fileName);
    const bool withCompanion = !m_companionFile.empty() && wxFileExists(m_companionFile);
    wxFileName companion(m_companionFile);
    auto numbered = [&folder](const wxFileName& file, int n) {
        return folder + file.GetName() + wxString::Format("_%d", n) +
               (file.HasExt() ? "." + file.GetExt() : wxString());
    };
    wxString target = folder + source.GetFullName();
    wxString companionTarget = withCompanion ? folder + companion.GetFullName() : wxString();
    if (withCompanion) {
        // The pair keeps two free names: the file gets n + 1, its companion n + 2.
        for (int n = 0; wxFileExists(target) || wxFileExists(companionTarget); n += 2) {
            target = numbered(source, n + 1);
            companionTarget = numbered(companion, n + 2);
        }
    } else {
        for (int n = 1; wxFileExists(target); ++n)
            target = numbered(source, n);
    }

    logMessage("HandHistoryFeederText", "Moving file '" + m_fileName + "' to '" + target + "'");
    if (withCompanion)
        logMessage("HandHistoryFeederText", "Moving file '" + m_companionFile + "' to '" + companionTarget + "'");
    wxLogNull quiet;
    if (!wxCopyFile(m_fileName, target, false)) {
        logMessage("HandHistoryFeederText (Error)", "Unable to copy to new file.");
        return;
    }
    // A file written to in the last minutes may still be in use by the client:
    // it stays, and its next copy gets the next free name.
    wxDateTime modified = source.GetModificationTime();
    bool removed = false;
    if (modified.IsValid() && (wxDateTime::Now() - modified).GetMinutes() > 3) {
        removed = wxRemoveFile(m_fileName);
        if (!removed)
            logMessage("HandHistoryFeederText (Error)", "Unable to remove original file.");
    }
    m_fileName.clear();
    if (!withCompanion)
        return;
    if (!wxCopyFile(m_companionFile, companionTarget, false)) {
        logMessage("HandHistoryFeederText (Error)", "Unable to copy to new file.");
        return;
    }
    // The companion goes only with its file: a file that stays keeps the
    // header it is read with.
    if (removed && !wxRemoveFile(m_companionFile))
        logMessage("HandHistoryFeederText (Error)", "Unable to remove original file.");
    m_companionFile.clear();
}

HandHistoryFeederText::~HandHistoryFeederText()
{
    try {
        if ((g_setupWizardRunning || !m_fileComplete) && m_moveProcessed && !m_fileName.empty()) {
            m_fileComplete = true;
            if (isComplete() && ImportOptions::moveProcessedFiles())
                moveToProcessed();
        }
        if (m_removeProcessed && !m_fileName.empty() && wxFileExists(m_fileName)) {
            m_file.Close();
            logMessage("HandHistoryFeederText", "Removing file: " + m_fileName);
            wxLogNull quiet;
            wxRemoveFile(m_fileName);
        }
    } catch (...) {
        // A destructor must not throw; the file stays where it is.
    }
    if (m_file.IsOpened())
        m_file.Close();
}

// ---------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------

namespace unicode_inc {

static int trailingBytes(unsigned char lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

bool is_legal_utf8_sequence(const unsigned char* p, const unsigned char* end)
{
    if (p >= end)
        return false;
    int length = trailingBytes(p[0]) + 1;
    if (length > 4 || end - p < length)
        return false;
    if (length == 4 && (p[3] < 0x80 || p[3] > 0xBF))
        return false;
    if (length >= 3 && (p[2] < 0x80 || p[2] > 0xBF))
        return false;
    if (length >= 2) {
        if (p[1] > 0xBF)
            return false;
        if (p[0] == 0xE0 ? p[1] < 0xA0 : p[1] < 0x80)
            return false;
    }
    if (p[0] >= 0x80 && p[0] <= 0xC1)
        return false;
    return p[0] <= 0xF4;
}

} // namespace unicode_inc

wxString vlxDecodeUTF8Lenient(const std::string& bytes, bool holdBackTail, size_t* consumed)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    // The characters go through a buffer on the stack onto the text, whose
    // room is made at once (no byte gives more than one character but a
    // replaced one): every chunk of a file passes here, and each copy of a
    // whole chunk costs as much as decoding it.
    wxString text;
    text.reserve(bytes.size());
    wchar_t chunk[1024];
    size_t n = 0;
    const auto flush = [&] {
        text.append(chunk, n);
        n = 0;
    };
    while (p < end) {
        if (n + 16 > sizeof chunk / sizeof chunk[0])
            flush();
#if defined(__SSE2__)
        // Sixteen ASCII bytes at once: nearly every byte of a hand history.
        if (end - p >= 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(sixteen) == 0) {
                const __m128i zero = _mm_setzero_si128();
                const __m128i low = _mm_unpacklo_epi8(sixteen, zero), high = _mm_unpackhi_epi8(sixteen, zero);
                __m128i* into = reinterpret_cast<__m128i*>(chunk + n);
                _mm_storeu_si128(into, _mm_unpacklo_epi16(low, zero));
                _mm_storeu_si128(into + 1, _mm_unpackhi_epi16(low, zero));
                _mm_storeu_si128(into + 2, _mm_unpacklo_epi16(high, zero));
                _mm_storeu_si128(into + 3, _mm_unpackhi_epi16(high, zero));
                n += 16;
                p += 16;
                continue;
            }
        }
#endif
        unsigned char b = *p;
        if (b < 0x80) {
            chunk[n++] = static_cast<wchar_t>(b);
            ++p;
            continue;
        }
        int length = unicode_inc::trailingBytes(b) + 1;
        if (holdBackTail && length <= 4 && b >= 0xC2 && b <= 0xF4 && end - p < length) {
            // The chunk ends inside what may be a character: keep it for the next.
            bool prefixOk = true;
            for (const unsigned char* q = p + 1; q < end; ++q)
                if (*q < 0x80 || *q > 0xBF)
                    prefixOk = false;
            if (prefixOk)
                break;
        }
        if (unicode_inc::is_legal_utf8_sequence(p, end)) {
            unsigned long cp = b & (0x7F >> length);
            for (int i = 1; i < length; ++i)
                cp = (cp << 6) | (p[i] & 0x3F);
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
            chunk[n++] = static_cast<wchar_t>(cp);
            p += length;
        } else {
            // The byte's Windows-1252 reading.
            flush();
            text.append(vlxFromWindows1252(p, 1));
            ++p;
        }
    }
    flush();
    if (consumed)
        *consumed = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(bytes.data()));
    return text;
}

int HandHistoryFeederUTF8::detectEncoding(const std::string& bytes)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    if (bytes.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return ENC_UTF8;
#if defined(__SSE2__)
    // Sixteen bytes at a time up to the first zero or non-ASCII byte.
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if ((_mm_movemask_epi8(sixteen) | _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, zero))) != 0)
            break;
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == 0)
            return ENC_7BIT;
        if (*p >= 0x80)
            return unicode_inc::is_legal_utf8_sequence(p, end) ? ENC_UTF8 : ENC_8BIT;
    }
    return ENC_7BIT;
}

wxString HandHistoryFeederUTF8::convertChunk(std::string chunk)
{
    if (m_detectPending && !(m_encoding & ENC_UTF16)) {
        m_encoding = detectEncoding(chunk);
        if (m_encoding == ENC_UTF8) {
            m_detectPending = false;
            if (chunk.size() >= 3 && chunk.compare(0, 3, "\xEF\xBB\xBF") == 0)
                chunk.erase(0, 3);
        } else if (chunk.size() > 256) {
            m_detectPending = false;
        }
    }
    if (m_encoding == ENC_8BIT)
        return vlxFromWindows1252(chunk.data(), chunk.size());
    // UTF-8, or 7-bit so far (a later chunk may hold UTF-8 characters):
    // decode leniently and hold back a character cut by the chunk's end,
    // unless the file has nothing more to complete it with.
    // (A text of its own to return: wxString has no move, and the two
    // returns would otherwise copy it.)
    const auto decode = [&] {
        if (!m_carry.empty()) {
            chunk.insert(0, m_carry);
            m_carry.clear();
        }
        bool more = readPosition() < fileLength() || !m_fileComplete;
        size_t used = 0;
        wxString text = vlxDecodeUTF8Lenient(chunk, more, &used);
        m_carry.assign(chunk, used, std::string::npos);
        return text;
    };
    return decode();
}

// ---------------------------------------------------------------------------
// UTF-16
// ---------------------------------------------------------------------------

bool HandHistoryFeederUTF16::isUTF16le(const std::string& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

bool HandHistoryFeederUTF16::isUTF16be(const std::string& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
           static_cast<unsigned char>(bytes[1]) == 0xFF;
}

wxString HandHistoryFeederUTF16::fromUTF16(const std::string& bytes, bool littleEndian, bool stripMarks)
{
    std::wstring out;
    out.reserve(bytes.size() / 2);
    size_t n = bytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(bytes[2 * i]);
        unsigned char b = static_cast<unsigned char>(bytes[2 * i + 1]);
        unsigned unit = littleEndian ? (a | (b << 8)) : ((a << 8) | b);
        if (stripMarks && (unit == 0xFEFF || unit == 0xFFFE))
            continue;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n) {
            unsigned char c = static_cast<unsigned char>(bytes[2 * i + 2]);
            unsigned char d = static_cast<unsigned char>(bytes[2 * i + 3]);
            unsigned low = littleEndian ? (c | (d << 8)) : ((c << 8) | d);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        out += static_cast<wchar_t>(unit);
    }
    return wxString(out);
}

wxString HandHistoryFeederUTF16::headText(const std::string& head)
{
    if (isUTF16le(head))
        return fromUTF16(head.substr(2), true, true);
    if (isUTF16be(head))
        return fromUTF16(head.substr(2), false, true);
    const size_t skip = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t used = 0;
    return vlxDecodeUTF8Lenient(head.substr(skip), true, &used);
}

void HandHistoryFeederUTF8::restartDecoding()
{
    m_detectPending = true;
    m_carry.clear();
    m_detectMark = true;
    m_carry16.clear();
    m_encoding = ENC_UNKNOWN;
}

wxString HandHistoryFeederUTF8::readMore()
{
    std::string chunk = readChunk();
    if (m_detectMark && chunk.size() >= 2) {
        m_detectMark = false;
        if (HandHistoryFeederUTF16::isUTF16le(chunk)) {
            m_encoding = ENC_UTF16LE;
            chunk.erase(0, 2);
        }
        if (HandHistoryFeederUTF16::isUTF16be(chunk)) {
            m_encoding = ENC_UTF16BE;
            chunk.erase(0, 2);
        }
    }
    if (!(m_encoding & ENC_UTF16))
        return convertChunk(std::move(chunk));
    // Keep an odd byte, or a first half of a surrogate pair, for the next chunk.
    chunk = m_carry16 + chunk;
    m_carry16.clear();
    bool little = m_encoding == ENC_UTF16LE;
    size_t whole = chunk.size() & ~static_cast<size_t>(1);
    if (whole >= 2) {
        unsigned char a = static_cast<unsigned char>(chunk[whole - 2]);
        unsigned char b = static_cast<unsigned char>(chunk[whole - 1]);
        unsigned unit = little ? (a | (b << 8)) : ((a << 8) | b);
        if (unit >= 0xD800 && unit <= 0xDBFF && readPosition() < fileLength())
            whole -= 2;
    }
    m_carry16 = chunk.substr(whole);
    return HandHistoryFeederUTF16::fromUTF16(chunk.substr(0, whole), little, m_stripMarks);
}

// ---------------------------------------------------------------------------
// HandHistoryFeederMemory
// ---------------------------------------------------------------------------

bool HandHistoryFeederMemory::loadFile(wxString text, bool, wxString&)
{
    m_text = text;
    m_position = 0;
    m_givenBack = false;
    return true;
}

void HandHistoryFeederMemory::process(HandHistory& parser)
{
    if (m_position >= m_text.length())
        return;
    feedTextLine(m_text, m_position, m_givenBack, parser);
}

bool HandHistoryFeederMemory::canProcessNow()
{
    return m_position < m_text.length();
}

bool HandHistoryFeederMemory::isComplete()
{
    return m_position >= m_text.length();
}

bool HandHistoryFeederMemory::atLastHand()
{
    return !canProcessNow() || m_text.length() - m_position < kLastHandBytes;
}

// ---------------------------------------------------------------------------
// HandHistoryFeederDatabase
// ---------------------------------------------------------------------------

bool HandHistoryFeederDatabase::load(SmartPointer<Connection> connection, SmartPointer<ResultSet> handIds,
                                     wxString query, wxString& err)
{
    m_connection = connection;
    m_resultSet = handIds;
    m_query = query;
    m_index = 0;
    if (m_resultSet.isNull()) {
        err = "Null ResultSet passed to database feeder";
        return false;
    }
    if (m_connection.isNull()) {
        err = "Null Connection passed to database feeder";
        return false;
    }
    int rows = m_resultSet->getRowCount();
    logMessage("HandHistoryFeederDatabase", wxString::Format("Loading %d hand numbers...", rows));
    m_handIds.clear();
    m_handIds.reserve(rows);
    while (static_cast<int>(m_handIds.size()) < rows && m_resultSet->next()) {
        long long key = 0;
        if (!m_resultSet->getBigInt(0).ToLongLong(&key))
            key = m_resultSet->getInt(0);
        m_handIds.push_back(key);
    }
    m_query.Replace("%d", "%" wxLongLongFmtSpec "d", false);
    logMessage("HandHistoryFeederDatabase",
               wxString::Format("Successfully loaded %d hand numbers.", static_cast<int>(m_handIds.size())));
    m_resultSet = SmartPointer<ResultSet>();
    return true;
}

void HandHistoryFeederDatabase::loadNextHand()
{
    const int count = static_cast<int>(m_handIds.size());
    if (m_index >= count) {
        if (m_index == count)
            ++m_index;
        return;
    }
    const long long key = m_handIds[m_index];
    m_lastKey = key;
    wxString err;
    m_resultSet = m_connection->execute(wxString::Format(m_query, key), err);
    m_text.clear();
    m_position = 0;
    if (m_resultSet.isNull() || m_resultSet->getRowCount() == 0) {
        logMessage("HandHistoryFeederDatabase", wxString::Format("Unable to execute query for row %d", m_index));
    } else {
        while (m_resultSet->next())
            m_text += m_resultSet->getString(0) + "\n\n";
        if (m_text.empty())
            logMessage("HandHistoryFeederDatabase", wxString::Format("Unable to extract data for row %d", m_index));
    }
    m_resultSet = SmartPointer<ResultSet>();
    ++m_index;
}

void HandHistoryFeederDatabase::process(HandHistory& parser)
{
    if (m_position >= m_text.length()) {
        if (m_index >= static_cast<int>(m_handIds.size())) {
            loadNextHand(); // marks the feeder complete
            return;
        }
        loadNextHand();
    }
    feedTextLine(m_text, m_position, m_givenBack, parser);
}

wxString HandHistoryFeederDatabase::getInfoProgress()
{
    const int count = static_cast<int>(m_handIds.size());
    if (m_lastKey < 0)
        return wxString::Format("%d out of %d", m_index, count);
    return wxString::Format("%d out of %d (id: %" wxLongLongFmtSpec "d)", m_index, count, m_lastKey);
}

bool HandHistoryFeederDatabase::canProcessNow()
{
    return m_position < m_text.length() || m_index < static_cast<int>(m_handIds.size());
}

bool HandHistoryFeederDatabase::isComplete()
{
    return m_index > static_cast<int>(m_handIds.size()) && m_position >= m_text.length();
}
