/*
 * Writes backup archives as zip files on a raw descriptor and reads, extracts and checks them
 * again. Writer takes open, then addFile and addBytes, then close, and a file larger than a
 * segment is spread over numbered entries. While the zip stream compresses one block, a second
 * thread reads the next ones from the source. The reading functions open the archive anew on each
 * call, list its entries, join an entry's segments by name and pass the bytes chunk by chunk to a
 * sink, which may stop the reading. Failures come back as a false result with a text in error,
 * while wxLogNull keeps wxWidgets' own messages quiet.
 */
#include "Backup/BackupArchive.h"

#include "Backup/BackupTables.h"
#include "Backup/BackupToc.h"
#include "Foundation/FileUtil.h"

#include <wx/ffile.h>
#include <wx/utils.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tarstrm.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <map>
#include <vector>

namespace BackupArchive {

// verify looks for this text near the end of a database's last part. It finds a dump that was cut
// short before it was archived, which the zip checksums cannot show.
const char* const kDumpCompleteLine = "-- PostgreSQL database dump complete";

namespace {

// The reason of the last system call, or "" when it left none.
wxString systemReason(int code)
{
    // The text brings its own ": ", so callers append it straight to a message, and code 0 adds
    // nothing.
    return code ? wxString(": ") + wxString::FromUTF8(strerror(code)) : wxString();
}

wxString segmentName(const wxString& name, int number)
{
    // Number 1 of "db.sql" gives "db.sql.001". parts rebuilds these names to find the segments and
    // entrySize cuts the four added characters off, so the three places must change together.
    return wxString::Format("%s.%03d", name, number);
}

using Entries = std::vector<std::unique_ptr<wxZipEntry>>;

} // namespace

// The archive's file as a seekable stream that keeps the reason of a failed
// write (the zip stream writes through buffers, so errno is gone by the time
// it reports).
class FdOutputStream : public wxOutputStream
{
public:
    // The descriptor is borrowed: this class never closes it, Writer does, after its fsync.
    explicit FdOutputStream(int fd) : m_fd(fd) {}
    // A seekable target lets the zip stream go back and fill in an entry's sizes and checksum once
    // its data is written.
    bool IsSeekable() const override { return true; }
    wxFileOffset GetLength() const override
    {
        struct stat info;
        return fstat(m_fd, &info) == 0 ? static_cast<wxFileOffset>(info.st_size) : wxInvalidOffset;
    }
    int lastErrno() const { return m_errno; }

protected:
    // One ::write may take fewer bytes than asked, so the loop goes on until all are out. An
    // interrupted call is repeated. A call that writes nothing is treated as a full disk, as it
    // sets no errno and would otherwise loop forever.
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        const char* data = static_cast<const char*>(buffer);
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(m_fd, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_errno = n < 0 ? errno : ENOSPC;
                m_lasterror = wxSTREAM_WRITE_ERROR;
                break;
            }
            done += static_cast<size_t>(n);
        }
        writeBehind();
        return done;
    }
    // Seeks move the descriptor's own offset, the one ::write uses, so there is no second position
    // to keep in step.
    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override
    {
        int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
        off_t at = lseek(m_fd, static_cast<off_t>(pos), whence);
        return at < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(at);
    }
    wxFileOffset OnSysTell() const override
    {
        off_t at = lseek(m_fd, 0, SEEK_CUR);
        return at < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(at);
    }

private:
    // Starts the disk writes of what was written since the last start, every
    // few megabytes, so that the fsync at the archive's close does not wait
    // for the whole archive to go to disk.
    void writeBehind()
    {
        constexpr off_t kWriteBehindBytes = 8 << 20;
        const off_t at = lseek(m_fd, 0, SEEK_CUR);
        // After a seek back to patch a header, the offset can lie before m_started; the difference
        // is then negative and nothing is started. With m_started at 0, the first start comes once
        // the offset reaches 8388608.
        if (at < 0 || at - m_started < kWriteBehindBytes)
            return;
        // This only starts the transfer and promises nothing about the data being on disk, so
        // close still needs its fsync. The result is ignored because a failure here costs speed
        // only.
        if (at > m_started)
            sync_file_range(m_fd, m_started, at - m_started, SYNC_FILE_RANGE_WRITE);
        m_started = at;
    }

    int m_fd;
    int m_errno = 0;
    // The offset up to which disk writes have been started.
    off_t m_started = 0;
};

namespace {

// A file read ahead of its use on a second thread, a block at a time, so
// that reading the next block overlaps the compression of this one.
class ReadAhead
{
public:
    // The thread moves the descriptor's offset from here on, so nobody else may read from it while
    // this object lives.
    explicit ReadAhead(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    // The join waits for a ::read in progress, so the descriptor must stay open until this
    // destructor has returned.
    ~ReadAhead()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Set under the lock, so that the thread cannot test its condition, miss the change
            // and then sleep through the notification.
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Up to `want` bytes following those read before, at data (valid until
    // the next call); 0 at the file's end or after a failed read, whose
    // errno failure() then gives.
    size_t read(const char*& data, size_t want)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // A used-up block is released only on the next call, not when its last bytes are handed
        // out. This is what keeps the caller's pointer valid in between.
        if (m_ready > 0 && m_taken == m_blocks[m_front].size) {
            m_front = (m_front + 1) % kBlocks;
            --m_ready;
            m_taken = 0;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return m_ready > 0 || m_ended; });
        // The test is on m_ready, not m_ended, so blocks read before the end or a failure are
        // still handed out first.
        if (m_ready == 0)
            return 0;
        const Block& block = m_blocks[m_front];
        // A call never crosses a block border: with 60 bytes left in the block, a request for 100
        // returns 60 and the next call starts the following block.
        const size_t n = std::min(want, block.size - m_taken);
        data = block.bytes.data() + m_taken;
        m_taken += n;
        return n;
    }
    int failure() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_failure;
    }

private:
    // One block can be in the reader's hands while up to two more wait or are being filled.
    static constexpr size_t kBlocks = 3;
    struct Block
    {
        std::vector<char> bytes = std::vector<char>(kChunkBytes);
        size_t size = 0;
    };

    void run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || m_ready < kBlocks; });
            if (m_stop)
                return;
            // The block after the ready ones: no reader uses it, and its
            // place stays the same while the reader releases blocks.
            Block& block = m_blocks[(m_front + m_ready) % kBlocks];
            // The lock is not held during the disk read, otherwise the reader would have to wait
            // for it even with blocks ready. With m_front 0 and m_ready 2 the thread fills block
            // 2; if the reader releases one meanwhile, 1 + 1 still names block 2.
            lock.unlock();
            ssize_t n;
            do
                n = ::read(m_fd, block.bytes.data(), block.bytes.size());
            while (n < 0 && errno == EINTR);
            // errno is copied before the lock is taken again, since later calls may change it. At
            // the file's end n is 0 and the failure stays 0.
            const int failure = n < 0 ? errno : 0;
            lock.lock();
            if (n <= 0) {
                m_ended = true;
                m_failure = failure;
                m_changed.notify_all();
                return;
            }
            // The size is stored before m_ready counts the block, both under the lock, so the
            // reader never sees a block without its size.
            block.size = static_cast<size_t>(n);
            ++m_ready;
            m_changed.notify_all();
        }
    }

    const int m_fd;
    Block m_blocks[kBlocks];
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    // The oldest block read and not yet used up, how many are read, and how
    // much of the oldest was handed out.
    size_t m_front = 0, m_ready = 0, m_taken = 0;
    bool m_ended = false, m_stop = false;
    int m_failure = 0;
    // Declared last, so that the lock, the condition and the blocks are constructed before the
    // thread starts to use them.
    std::thread m_thread;
};

} // namespace

namespace {

// Every entry of the archive, from its central directory.
bool catalog(wxZipInputStream& zip, Entries& entries)
{
    for (;;) {
        wxZipEntry* entry = zip.GetNextEntry();
        if (!entry)
            break;
        // GetNextEntry hands over ownership; the vector keeps the entries alive.
        entries.emplace_back(entry);
    }
    // A null entry means either the end of the list or an error, and only the stream's last error
    // tells which.
    return zip.GetLastError() == wxSTREAM_EOF || zip.GetLastError() == wxSTREAM_NO_ERROR;
}

// The pointer belongs to entries and is valid only as long as that vector. When a name occurs
// twice, the first entry wins.
wxZipEntry* findEntry(const Entries& entries, const wxString& name)
{
    for (const auto& entry : entries)
        if (entry->GetName(wxPATH_UNIX) == name)
            return entry.get();
    return nullptr;
}

// The entry itself, or its segments in order; empty when neither is there.
std::vector<wxZipEntry*> parts(const Entries& entries, const wxString& name)
{
    std::vector<wxZipEntry*> out;
    if (wxZipEntry* whole = findEntry(entries, name)) {
        out.push_back(whole);
        return out;
    }
    // The search ends at the first gap: with .001, .002 and .004 present, only the first two are
    // returned.
    for (int number = 1;; ++number) {
        wxZipEntry* segment = findEntry(entries, segmentName(name, number));
        if (!segment)
            break;
        out.push_back(segment);
    }
    return out;
}

// The segment rule: the entry is there whole, or as two or more segments
// of which all but the last hold exactly the segment size.
bool partsAreWhole(const std::vector<wxZipEntry*>& found, const wxString& name, long long segmentBytes,
                   const std::function<long long(const wxZipEntry&)>& size, wxString& error)
{
    // The size function lets the caller choose what is compared: extractEntry passes the declared
    // sizes, verify the bytes it counted while reading.
    if (found.empty()) {
        error = name + " is missing";
        return false;
    }
    // A single part under another name can only be ".001" on its own. addFile never writes that,
    // because it splits only files larger than one segment.
    if (found.size() == 1 && found[0]->GetName(wxPATH_UNIX) != name) {
        error = name + " has one segment only";
        return false;
    }
    // With segments of 100 bytes, 250 bytes are stored as 100, 100 and 50. The last part is not
    // compared, as it may be shorter.
    for (size_t i = 0; i + 1 < found.size(); ++i)
        if (size(*found[i]) != segmentBytes) {
            error = found[i]->GetName(wxPATH_UNIX) + " is not a whole segment";
            return false;
        }
    return true;
}

// Reads the open entry to its end, handing each chunk to sink; false with
// the reason when the read fails, its checksum does not match or it stops
// short of the entry's size.
bool readOpenEntry(wxZipInputStream& zip, const wxZipEntry& entry, std::vector<char>& buffer,
                   const std::function<bool(const char*, size_t)>& sink, wxString& error)
{
    const wxString name = entry.GetName(wxPATH_UNIX);
    long long total = 0;
    for (;;) {
        zip.Read(buffer.data(), buffer.size());
        size_t got = zip.LastRead();
        if (got > 0) {
            total += static_cast<long long>(got);
            // A sink that returns false has set error itself, so nothing is added here.
            if (!sink(buffer.data(), got))
                return false;
        }
        // Eof is tested before IsOk, because a stream at its end is no longer "ok" although
        // nothing went wrong.
        if (zip.Eof())
            break;
        if (!zip.IsOk() || got == 0)
            break;
    }
    if (zip.GetLastError() == wxSTREAM_READ_ERROR) {
        error = name + ": the entry is damaged (read or checksum error)";
        return false;
    }
    // The size is negative when the archive gives none; the comparison is then left out.
    if (entry.GetSize() >= 0 && total != entry.GetSize()) {
        error = wxString::Format("%s: %lld of %lld bytes could be read", name, total,
                                 static_cast<long long>(entry.GetSize()));
        return false;
    }
    return true;
}

// Reads the entries in order, each to its end, into sink.
bool readParts(wxZipInputStream& zip, const std::vector<wxZipEntry*>& parts,
               const std::function<bool(const char*, size_t)>& sink, wxString& error)
{
    std::vector<char> buffer(kChunkBytes);
    for (wxZipEntry* entry : parts) {
        if (!zip.OpenEntry(*entry)) {
            error = entry->GetName(wxPATH_UNIX) + " open error";
            return false;
        }
        if (!readOpenEntry(zip, *entry, buffer, sink, error))
            return false;
        zip.CloseEntry();
    }
    return true;
}

// The zip stream reads from file by reference, so file must be declared first: it is then built
// before zip and destroyed after it.
struct OpenArchive
{
    explicit OpenArchive(const wxString& path) : file(path), zip(file, wxConvUTF8) {}
    wxFFileInputStream file;
    wxZipInputStream zip;
};

bool openArchive(const wxString& archive, std::unique_ptr<OpenArchive>& open, Entries& entries, wxString& error)
{
    if (!wxFileName::FileExists(archive)) {
        error = "Can't open archive";
        return false;
    }
    open = std::make_unique<OpenArchive>(archive);
    if (!open->file.IsOk() || !open->zip.IsOk() || !catalog(open->zip, entries)) {
        error = "Can't open archive";
        return false;
    }
    return true;
}

// The archive opened with the entry's parts (itself or its segments); false
// with the reason when the archive cannot be read or holds neither.
bool openParts(const wxString& archive, const wxString& entryName, std::unique_ptr<OpenArchive>& open,
               Entries& entries, std::vector<wxZipEntry*>& found, wxString& error)
{
    if (!openArchive(archive, open, entries, error))
        return false;
    found = parts(entries, entryName);
    if (found.empty()) {
        error = entryName + " not found";
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Writer

Writer::Writer() {}

// The zip stream goes first, since its destructor may still write through the file stream, and the
// descriptor goes last. Errors are lost here, so a caller who needs to know the result must call
// close.
Writer::~Writer()
{
    wxLogNull quiet;
    m_zip.reset();
    m_fileStream.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Writer::open(const wxString& path, wxString& error)
{
    wxLogNull quiet;
    m_path = path;
    // An existing file is emptied at once. The mode 0600 applies only to a newly created file, and
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "Can't create " + path + systemReason(errno);
        return false;
    }
    m_fd = fd;
    m_fileStream = std::make_unique<FdOutputStream>(fd);
    m_zip = std::make_unique<wxZipOutputStream>(*m_fileStream, -1, wxConvUTF8);
    return true;
}

wxString Writer::reason() const
{
    return systemReason(m_fileStream ? m_fileStream->lastErrno() : 0);
}

// Needs a prior open: without a zip stream the call does nothing.
void Writer::setLevel(int level)
{
    if (m_zip)
        m_zip->SetLevel(level);
}

bool Writer::putEntry(const wxString& name, wxString& error)
{
    // The zip stream takes ownership of the new entry, so it is not deleted here.
    if (!m_zip || !m_zip->PutNextEntry(new wxZipEntry(name, wxDateTime::Now()))) {
        error = "Can't add " + name + " to " + m_path + reason();
        return false;
    }
    return true;
}

bool Writer::writeChunk(const char* data, size_t size, const wxString& name, wxString& error)
{
    m_zip->Write(data, size);
    // The streams are checked as well as the count, because the zip stream buffers and a disk
    // error may belong to earlier data.
    if (m_zip->LastWrite() != size || !m_zip->IsOk() || !m_fileStream->IsOk()) {
        error = "Write error in " + name + " of " + m_path + reason();
        return false;
    }
    return true;
}

bool Writer::closeEntry(const wxString& name, wxString& error)
{
    // Closing an entry writes out the rest of its compressed data, so an error can show up here
    // after every writeChunk succeeded.
    if (!m_zip->CloseEntry() || !m_fileStream->IsOk()) {
        error = "Write error in " + name + " of " + m_path + reason();
        return false;
    }
    return true;
}

bool Writer::addFile(const wxString& source, const wxString& entryName, wxString& error,
                     const std::function<void(const wxString&)>& segment)
{
    wxLogNull quiet;
    if (!m_zip) {
        error = "The archive is not open";
        return false;
    }
    errno = 0;
    const int fd = ::open(source.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "Can't open " + source + systemReason(errno);
        return false;
    }
    // Declared before the ReadAhead, so it is destroyed after it: on every return the thread is
    // joined first and the descriptor closed then.
    struct Closed
    {
        int fd;
        ~Closed() { ::close(fd); }
    } closed{fd};
    struct stat info;
    if (fstat(fd, &info) != 0) {
        error = "Can't read " + source + systemReason(errno);
        return false;
    }
    // The size taken here is binding. Bytes appended to the file later are not archived, and a
    // file that shrinks ends in the read error below.
    const long long size = static_cast<long long>(info.st_size);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ReadAhead in(fd);
    // A file of exactly the segment size stays one entry under its plain name.
    const bool segmented = size > m_segmentBytes;
    long long remaining = size;
    int number = 1;
    // The body runs at least once, so an empty file still gets an entry. With segments of 1000
    // bytes, a file of 2500 becomes .001 and .002 with 1000 each and .003 with 500.
    do {
        const wxString name = segmented ? segmentName(entryName, number) : entryName;
        if (segmented && segment)
            segment(name);
        if (!putEntry(name, error))
            return false;
        long long inEntry = 0;
        while (remaining > 0 && (!segmented || inEntry < m_segmentBytes)) {
            long long want = static_cast<long long>(kChunkBytes);
            // The request is cut to the room left in the segment, so each one but the last gets
            // exactly m_segmentBytes, as partsAreWhole demands.
            if (segmented)
                want = std::min(want, m_segmentBytes - inEntry);
            want = std::min(want, remaining);
            const char* data = nullptr;
            const size_t got = in.read(data, static_cast<size_t>(want));
            // Bytes are still due here, so 0 means a failed read or a file shorter than at the
            // start; in the second case no system reason is added.
            if (got == 0) {
                error = wxString::Format("Read error in %s after %lld of %lld bytes", source,
                                         static_cast<long long>(size - remaining), static_cast<long long>(size)) +
                        systemReason(in.failure());
                return false;
            }
            if (!writeChunk(data, got, name, error))
                return false;
            remaining -= static_cast<long long>(got);
            inEntry += static_cast<long long>(got);
        }
        if (!closeEntry(name, error))
            return false;
        ++number;
    } while (remaining > 0);
    return true;
}

// The bytes always go into one entry, whatever their size; an empty string gives an empty entry.
bool Writer::addBytes(const std::string& bytes, const wxString& entryName, wxString& error)
{
    wxLogNull quiet;
    if (!m_zip) {
        error = "The archive is not open";
        return false;
    }
    if (!putEntry(entryName, error))
        return false;
    if (!bytes.empty() && !writeChunk(bytes.data(), bytes.size(), entryName, error))
        return false;
    return closeEntry(entryName, error);
}

bool Writer::close(wxString& error)
{
    wxLogNull quiet;
    if (!m_zip) {
        error = "The archive is not open";
        return false;
    }
    // Close writes the central directory, without which the archive cannot be listed, so it must
    // come before the fsync. Each later step keeps the first failure's reason.
    bool ok = m_zip->Close() && m_fileStream->IsOk();
    wxString why = reason();
    if (ok && fsync(m_fd) != 0) {
        ok = false;
        why = systemReason(errno);
    }
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        why = systemReason(errno);
    }
    // Marks the descriptor as closed, also after a failure, so the destructor does not close a
    // number that may belong to another file by then.
    m_fd = -1;
    if (!ok)
        error = "Write error in " + m_path + why;
    m_zip.reset();
    m_fileStream.reset();
    return ok;
}

// ---------------------------------------------------------------------------
// Reading

long long entrySize(const wxString& archive, const wxString& entryName)
{
    wxLogNull quiet;
    std::unique_ptr<OpenArchive> open;
    Entries entries;
    wxString error;
    if (!openArchive(archive, open, entries, error))
        return 0;
    const wxString wanted = wxString(entryName).Clone();
    long long total = 0;
    for (const auto& entry : entries) {
        wxString name = entry->GetName(wxPATH_UNIX);
        // The whole entry or its segments count: "dump.002" without its last four characters is
        // "dump". The length of at least 5 leaves a name in front of them.
        if (name == wanted || (name.length() >= 5 && name.Left(name.length() - 4) == wanted))
            total += entry->GetSize() > 0 ? static_cast<long long>(entry->GetSize()) : 0;
    }
    return total;
}

unsigned long long freeBytesIn(const wxString& folder)
{
    wxLongLong total, free;
    // Unknown space counts as none, so extractEntry refuses anything that is not empty rather than
    // filling the disk.
    if (!wxGetDiskSpace(folder, &total, &free))
        return 0;
    return static_cast<unsigned long long>(free.GetValue());
}

bool extractEntry(const wxString& archive, const wxString& entryName, const wxString& target, wxString& error,
                  long long segmentBytes, const std::function<unsigned long long(const wxString&)>& freeBytes)
{
    wxLogNull quiet;
    std::unique_ptr<OpenArchive> open;
    Entries entries;
    std::vector<wxZipEntry*> found;
    if (!openParts(archive, entryName, open, entries, found, error))
        return false;
    // The segment rule is applied only when the caller gives a segment size; otherwise the parts
    // are joined as found.
    if (segmentBytes > 0 &&
        !partsAreWhole(found, entryName, segmentBytes, [](const wxZipEntry& e) { return e.GetSize(); }, error))
        return false;
    // The sizes the archive declares, against the room where they go; the
    // copy stops at them whatever the data holds.
    long long declared = 0;
    for (const wxZipEntry* part : found) {
        if (part->GetSize() < 0) {
            error = part->GetName(wxPATH_UNIX) + " declares no size";
            return false;
        }
        declared += static_cast<long long>(part->GetSize());
    }
    const wxString folder = wxFileName(target).GetPath();
    const unsigned long long room = freeBytes ? freeBytes(folder) : freeBytesIn(folder);
    if (static_cast<unsigned long long>(declared) > room) {
        error = wxString::Format("%s needs %lld bytes, more than the %llu bytes free in %s", entryName, declared, room,
                                 folder);
        return false;
    }
    // All checks on the archive come before this, so a refused one leaves an existing target
    // alone. Removing the old file makes Create start a new one with owner-only rights instead of
    // keeping the old file's.
    if (wxFileName::Exists(target) && !wxRemoveFile(target)) {
        error = "Can't open:" + target;
        return false;
    }
    wxFile out;
    errno = 0;
    if (!out.Create(target, true, wxS_IRUSR | wxS_IWUSR)) {
        error = "Can't open:" + target + systemReason(errno);
        return false;
    }
    long long written = 0;
    auto sink = [&](const char* data, size_t size) {
        written += static_cast<long long>(size);
        // Tested before the write, so the target never grows beyond the size that was compared
        // with the free space.
        if (written > declared) {
            error = entryName + " holds more than its declared size";
            return false;
        }
        errno = 0;
        if (out.Write(data, size) != size) {
            error = "Write error in " + target + systemReason(errno);
            return false;
        }
        return true;
    };
    if (!readParts(open->zip, found, sink, error)) {
        out.Close();
        // A partly written target is removed, so it cannot be taken for a whole one.
        wxRemoveFile(target);
        return false;
    }
    errno = 0;
    if (!out.Flush() || !out.Close()) {
        error = "Write error in " + target + systemReason(errno);
        return false;
    }
    return true;
}

bool readEntry(const wxString& archive, const wxString& entryName, std::string& bytes, wxString& error,
               size_t limit)
{
    wxLogNull quiet;
    bytes.clear();
    std::unique_ptr<OpenArchive> open;
    Entries entries;
    std::vector<wxZipEntry*> found;
    if (!openParts(archive, entryName, open, entries, found, error))
        return false;
    auto sink = [&](const char* data, size_t size) {
        // The limit covers all parts together and is tested before the append; exactly limit bytes
        // are accepted. After a failure, bytes may hold what was read until then.
        if (bytes.size() + size > limit) {
            error = entryName + " is too large";
            return false;
        }
        bytes.append(data, size);
        return true;
    };
    return readParts(open->zip, found, sink, error);
}

bool verify(const wxString& archive, wxString& error, long long segmentBytes)
{
    wxLogNull quiet;
    std::unique_ptr<OpenArchive> open;
    Entries entries;
    if (!openArchive(archive, open, entries, error))
        return false;
    // Every entry read to its end; the last bytes of each kept.
    const size_t tailBytes = 256;
    std::map<wxString, std::string> tails;
    std::map<wxString, long long> sizes;
    std::string toc;
    std::vector<char> buffer(kChunkBytes);
    // Everything is read before any rule is applied, because the later checks need the counted
    // sizes and the tails, and reading to the end is what tests the checksums.
    for (const auto& entry : entries) {
        const wxString name = entry->GetName(wxPATH_UNIX);
        if (!open->zip.OpenEntry(*entry)) {
            error = name + " open error";
            return false;
        }
        std::string tail;
        long long size = 0;
        auto sink = [&](const char* data, size_t n) {
            size += static_cast<long long>(n);
            tail.append(data, n);
            // With 256 bytes kept and 1000 new ones, the first 1000 are dropped, so the tail stays
            // at 256 however the chunks fall.
            if (tail.size() > tailBytes)
                tail.erase(0, tail.size() - tailBytes);
            if (name == "TOC.xml") {
                if (toc.size() + n > 16 * kChunkBytes) {
                    error = "TOC.xml is too large";
                    return false;
                }
                toc.append(data, n);
            }
            return true;
        };
        if (!readOpenEntry(open->zip, *entry, buffer, sink, error))
            return false;
        open->zip.CloseEntry();
        tails[name] = tail;
        sizes[name] = size;
    }
    if (!findEntry(entries, "TOC.xml")) {
        error = "TOC.xml is missing";
        return false;
    }
    BackupToc::Toc table;
    wxString why;
    if (!table.load(toc, why)) {
        error = "TOC.xml cannot be read: " + why;
        return false;
    }
    // Only the databases listed in the table of contents must be complete dumps; other entries
    // need only be readable.
    for (const BackupToc::Database& db : table.databases()) {
        std::vector<wxZipEntry*> found = parts(entries, db.fileName);
        if (!partsAreWhole(found, db.fileName, segmentBytes,
                           [&](const wxZipEntry& e) { return sizes[e.GetName(wxPATH_UNIX)]; }, error))
            return false;
        // The closing line stands at the end of the dump, hence in its last segment. It is
        // searched for in the whole tail, as more text may follow it.
        const std::string& tail = tails[found.back()->GetName(wxPATH_UNIX)];
        if (tail.find(kDumpCompleteLine) == std::string::npos) {
            error = db.fileName + " is not a complete dump";
            return false;
        }
    }
    return true;
}

// A tar that cannot be opened is reported in the returned text, with error left as it was; a
// missing or too large entry gives an empty text and sets error.
wxString readTarEntry(const wxString& entryName, const wxString& tarPath, wxString& error)
{
    wxLogNull quiet;
    wxFFileInputStream file(tarPath);
    if (!wxFileName::FileExists(tarPath) || !file.IsOk())
        return "Invalid archive:" + tarPath;
    // In ISO 8859-1 every byte is a character, so no entry name fails to convert.
    wxTarInputStream tar(file, wxConvISO8859_1);
    for (;;) {
        std::unique_ptr<wxTarEntry> entry(tar.GetNextEntry());
        if (!entry)
            break;
        if (entry->GetName(wxPATH_UNIX) != entryName)
            continue;
        if (entry->GetSize() > static_cast<wxFileOffset>(kChunkBytes)) {
            error = "File too large for wxString - raise FILE_CHUNK_SIZE";
            return wxString();
        }
        std::string bytes(static_cast<size_t>(std::max<wxFileOffset>(entry->GetSize(), 0)), '\0');
        if (!bytes.empty()) {
            tar.Read(bytes.data(), bytes.size());
            bytes.resize(tar.LastRead());
        }
        // Each NUL becomes a space, which keeps the length and stops a NUL from ending the text
        // early.
        for (char& c : bytes)
            if (c == '\0')
                c = ' ';
        return vlxDecodeText(bytes.data(), bytes.size());
    }
    error = "File Not Found";
    return wxString();
}

// Returns the first path whose end matches: with folder "/tmp", the names "a.sql" and "b.xml" and
// the file name "b.xml", it is "/tmp/b.xml". Nothing checks that the file exists, and no match
// gives an empty string.
wxString fileFromTokenGroup(const wxString& group, const wxString& fileName, const wxString& folder)
{
    for (const wxString& token : BackupTables::splitNames(group)) {
        wxString path = folder + "/" + token;
        if (path.EndsWith(fileName))
            return path;
    }
    return wxString();
}

} // namespace BackupArchive
