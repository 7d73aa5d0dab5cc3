// The zip archive of a system backup: writing entries (a file of more than
// the segment size goes in as numbered segments "name.001", "name.002", ...),
// reading one entry back whole (joining its segments), the size of an entry
// with its segments, the check a backup makes before it calls its archive
// good, and one small entry of a tar-format dump read as text. Every write,
// close and read is checked; a short read or a failed write ends the copy
// with the reason.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

class wxZipOutputStream;

namespace BackupArchive {

class FdOutputStream;

// A source file larger than this is stored as segments of exactly this size
// (the last holds the rest); a file of exactly this size is stored whole.
constexpr long long kSegmentBytes = 2147483648LL;
// The copy buffer, and the largest tar entry read as text.
constexpr size_t kChunkBytes = 1048576;
// The line a complete plain dump ends with.
extern const char* const kDumpCompleteLine;

class Writer
{
public:
    Writer();
    ~Writer();

    // Creates the archive file (owner-only, replacing a file of that name).
    bool open(const wxString& path, wxString& error);
    // Adds a file under the entry name; segments as above. segment, when
    // given, hears each segment's name before it is written.
    bool addFile(const wxString& source, const wxString& entryName, wxString& error,
                 const std::function<void(const wxString&)>& segment = {});
    bool addBytes(const std::string& bytes, const wxString& entryName, wxString& error);
    // Writes the central directory, flushes the file to disk and closes it.
    bool close(wxString& error);

    // Tests: a smaller segment size.
    void setSegmentBytes(long long bytes) { m_segmentBytes = bytes; }
    // The benchmark: the deflate level of the entries added after (the
    // archive uses zlib's default, -1).
    void setLevel(int level);

private:
    bool putEntry(const wxString& name, wxString& error);
    bool writeChunk(const char* data, size_t size, const wxString& name, wxString& error);
    bool closeEntry(const wxString& name, wxString& error);

    // ": " and the reason of the last failed write; "" when none is known.
    wxString reason() const;

    long long m_segmentBytes = kSegmentBytes;
    wxString m_path;
    int m_fd = -1;
    std::unique_ptr<FdOutputStream> m_fileStream;
    std::unique_ptr<wxZipOutputStream> m_zip;
};

// The uncompressed size of the entry plus every entry whose name is the
// entry's followed by four characters (its ".NNN" segments); 0 when nothing
// matches or the archive cannot be read.
long long entrySize(const wxString& archive, const wxString& entryName);

// Extracts the entry (or, when it is missing, its segments ".001", ".002",
// ... in order) to the target, created owner-only. False with the reason:
// the archive cannot be opened, the entry is missing, a read or a write
// fails or stops short of the entry's size, a checksum does not match.
// With segmentBytes above 0 the parts must also be whole by the segment
// rule (two or more segments, all but the last of that size) before
// anything is written. Nothing is written either when the sizes the
// archive declares exceed the free bytes of the target's folder (freeBytes,
// when given, tells them; tests), and the copy stops, the target removed,
// at data beyond them.
bool extractEntry(const wxString& archive, const wxString& entryName, const wxString& target, wxString& error,
                  long long segmentBytes = 0,
                  const std::function<unsigned long long(const wxString&)>& freeBytes = {});

// The free bytes of the volume holding the folder; 0 when unknown.
unsigned long long freeBytesIn(const wxString& folder);

// Reads a small entry (up to limit bytes) into memory; false with the
// reason as extractEntry.
bool readEntry(const wxString& archive, const wxString& entryName, std::string& bytes, wxString& error,
               size_t limit = 16 * kChunkBytes);

// The check a backup makes before it keeps its archive: every entry reads
// to its end with matching checksums, TOC.xml is there and parses, and every
// Database element's dump is there (whole or as segments, all but the last
// of the segment size) and ends with the dump's closing line. False with the
// first fault.
bool verify(const wxString& archive, wxString& error, long long segmentBytes = kSegmentBytes);

// One entry of a tar file as text, each zero byte a blank. A tar that
// cannot be opened gives "Invalid archive:" + path (error untouched); a
// missing entry "" with error "File Not Found"; an entry over kChunkBytes ""
// with "File too large for wxString - raise FILE_CHUNK_SIZE".
wxString readTarEntry(const wxString& entryName, const wxString& tarPath, wxString& error);

// The path in the folder of the group's (";"-separated) name that ends with
// the file name; "" when none does.
wxString fileFromTokenGroup(const wxString& group, const wxString& fileName, const wxString& folder);

} // namespace BackupArchive
