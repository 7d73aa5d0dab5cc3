/*
 * Moves bytes between files, texts and buffers, and lists, creates and replaces files on POSIX
 * calls and wxWidgets. Reading by path runs from raw bytes through one decoder that guesses the
 * encoding, then through the unscrambler for scrambled files, while the reads on an open file stop
 * at raw bytes. Both Base64 readers share one decoding loop, and the recursive listings share one
 * walker whose set of visited folders lives for a single call. Saving a user file goes through the
 * same temporary-file-and-rename step for the kept copies as for the file itself, copies first.
 * Apart from constant tables no state outlives a call.
 */
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Windows-1252 bytes 0x80-0x9F. The five bytes the code page leaves
// undefined keep their own value, so every byte decodes to something.
const wchar_t s_cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80-0x9F a Windows-1252 byte equals its Unicode code, so only that range needs the
// table: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
wxString fromWindows1252(const unsigned char* bytes, size_t length)
{
    std::wstring text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char b = bytes[i];
        text += (b >= 0x80 && b < 0xA0) ? s_cp1252High[b - 0x80] : (wchar_t)b;
    }
    return wxString(text);
}

// One character per byte (U+0000-U+00FF).
wxString bytesAsText(const char* bytes, size_t length)
{
    return wxString::From8BitData(bytes, length);
}

// The bytes of a text: its characters when all are single bytes (a text
// made by bytesAsText), else its UTF-8 form.
std::string textBytes(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text) {
        // One character above 0xFF switches the whole text to UTF-8 and drops the bytes gathered
        // so far, so the two forms are not mixed in one result.
        if (c.GetValue() > 0xFF) {
            const wxScopedCharBuffer utf8 = text.utf8_str();
            return std::string(utf8.data(), utf8.length());
        }
        bytes += (char)(unsigned char)c.GetValue();
    }
    return bytes;
}

// How many bytes to read: the rest of the file when size is 0 or not smaller
// than what remains.
int readCount(wxFileOffset position, wxFileOffset length, int size)
{
    // A file whose position or length cannot be told, such as a pipe, counts as having nothing to
    // read.
    if (position == wxInvalidOffset || length == wxInvalidOffset)
        return 0;
    wxFileOffset remaining = length - position;
    if (remaining <= 0)
        return 0;
    // At position 100 of a 250-byte file, size 200 gives the remaining 150, and size 50 gives 50.
    // The cap at INT_MAX keeps the count within an int for files larger than that.
    if (size <= 0 || size >= remaining)
        return remaining > INT_MAX ? INT_MAX : (int)remaining;
    return size;
}

std::string readBytes(wxFile& file, int size)
{
    std::string bytes;
    int count = readCount(file.Tell(), file.Length(), size);
    if (count <= 0)
        return bytes;
    bytes.resize((size_t)count);
    // Read can return fewer bytes than asked or a negative value on error. The second resize cuts
    // the string to what arrived, so no zero filler reaches the caller.
    ssize_t got = file.Read(&bytes[0], (size_t)count);
    bytes.resize(got > 0 ? (size_t)got : 0);
    return bytes;
}

// Decides whether a path is redirected: the ending must be exactly ".xml" in lower case, and the
// twin must exist at the time of the call.
bool isScrambleTwin(const wxString& path)
{
    return path.EndsWith(".xml") && wxFileName::FileExists(path + ".vle");
}

// The scramble: marker and offsets are fixed for good, since shipped and
// stored scrambled files depend on them.
const char s_scrambleMarker[] = "#V1";
// Applied by byte position modulo 5, counted from the first byte after the marker. wxEncrypt and
// wxDecrypt must start that count at the same byte, or the offsets no longer cancel.
const int s_scrambleOffsets[5] = {3, 7, 1, 5, 2};

const char s_base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a Base64 digit; -1 for any other character.
int base64Digit(wxStringCharType c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The one Base64 reading, in groups of four characters; a group gives three
// bytes, less the one or two its "=" stand in for. Line breaks are skipped.
// Strict: blanks are skipped too, and any other character, "=" anywhere but
// at the end of the last group, or a last group cut short makes it false.
// Lenient (always true): any other character counts as 63, and a last group
// cut short is filled with "A", so it gives its three bytes.
bool decodeBase64(const wxString& text, bool strict, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(text.length() / 4 * 3 + 3);
    int values[4];
    bool padding[4];
    int held = 0;
    bool ended = false; // a group with padding has ended the data
    // Packs four 6-bit values into three bytes. "TWFu" has the values 19, 22, 5, 46: 19<<2 | 22>>4
    // is 77 (M), (22&15)<<4 | 5>>2 is 97 (a), and (5&3)<<6 | 46 is 110 (n). The first byte is
    // written whatever the padding.
    auto takeGroup = [&] {
        bytes += static_cast<char>(values[0] << 2 | values[1] >> 4);
        if (!padding[2])
            bytes += static_cast<char>((values[1] & 15) << 4 | values[2] >> 2);
        if (!padding[3])
            bytes += static_cast<char>((values[2] & 3) << 6 | values[3]);
    };
    // The characters as stored: a mail part is megabytes long.
    const wxStringCharType* const chars = text.wx_str();
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i) {
        const wxStringCharType c = chars[i];
        if (c == '\r' || c == '\n' || (strict && (c == ' ' || c == '\t')))
            continue;
        const int value = base64Digit(c);
        const bool pad = c == '=';
        // Strict refusals in turn: anything after a padded group, a non-digit that is not "=" in
        // the third or fourth place, and a digit after "=" in the third place. So "TQ==" passes,
        // while "T===" and "TQ=A" fail.
        if (strict && (ended || (value < 0 && !(pad && held >= 2)) || (held == 3 && padding[2] && !pad)))
            return false;
        // An "=" is stored as 63 too, but its padding flag makes takeGroup leave out the byte of
        // that place: "TWE=" gives just "Ma".
        values[held] = value < 0 ? 63 : value;
        padding[held] = pad;
        if (++held == 4) {
            takeGroup();
            // Looking at the fourth character is enough, because the strict test above has already
            // refused a group with "=" in the third place alone.
            ended = pad;
            held = 0;
        }
    }
    if (held == 0)
        return true;
    if (strict)
        return false;
    // Lenient only: "TWE" without its "=" becomes 19, 22, 4, 0 and gives "M", "a" and a zero byte.
    for (; held < 4; ++held) {
        values[held] = 0;
        padding[held] = false;
    }
    takeGroup();
    return true;
}

// A folder that exists but cannot be listed is added to unreadable (when
// given) with the reason.
Array<wxString> listFolder(const wxString& folder, const wxString& wildcard, int flags,
                           Array<wxString>* unreadable = nullptr)
{
    Array<wxString> result;
    wxDir dir;
    // A missing folder gives an empty list and is not reported as unreadable.
    if (!wxDir::Exists(folder))
        return result;
    bool opened;
    {
        // Silences the toolkit's own error message for the open. errno is cleared first so that an
        // older error is not reported as the reason; if the open fails without setting it, EACCES
        // is used.
        wxLogNull quiet;
        errno = 0;
        opened = dir.Open(folder);
    }
    if (!opened) {
        if (unreadable)
            unreadable->append(folder + " (" + wxString::FromUTF8(std::strerror(errno ? errno : EACCES)) + ")");
        return result;
    }
    const wxString prefix = folder.EndsWith(wxPathSeparator) ? folder : folder + wxPathSeparator;
    wxString name;
    // Without wxDIR_HIDDEN, names beginning with a dot would be skipped. The entries "." and ".."
    // stay out because wxDIR_DOTDOT is not passed.
    for (bool more = dir.GetFirst(&name, wildcard, flags | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        result.append(prefix + name);
    return result;
}

// Recursive listing; `visited` holds the real paths of the folders entered,
// so a link back to a parent folder does not recurse for ever.
void listRecursive(const wxString& folder, const wxString& wildcard, int flags,
                   std::set<std::string>& visited, Array<wxString>& result, Array<wxString>* unreadable = nullptr)
{
    // realpath resolves links, so two routes to one folder compare equal and it is listed once.
    // The string it returns is malloc'ed and freed here. When it fails, the folder is still tried,
    // without the check.
    char* real = realpath(folder.fn_str(), nullptr);
    if (real) {
        bool fresh = visited.insert(real).second;
        free(real);
        if (!fresh)
            return;
    }
    result.append(listFolder(folder, wildcard, flags, unreadable));
    // The caller's wildcard is not used here: with "*.txt" a subfolder named "notes" must still be
    // entered. The unreadable list is left out because the listing above has already reported this
    // folder, and it would otherwise appear twice.
    Array<wxString> subfolders = listFolder(folder, wxEmptyString, wxDIR_DIRS);
    for (int i = 0; i < subfolders.getSize(); ++i)
        listRecursive(subfolders.access(i), wildcard, flags, visited, result, unreadable);
}

} // namespace

// Tries the encodings from the surest to the loosest: a byte-order mark, then UTF-8, which rejects
// most other text, and last Windows-1252, which accepts any byte. Another order would let
// Windows-1252 claim UTF-8 text.
wxString vlxDecodeText(const void* data, size_t length)
{
    const unsigned char* bytes = (const unsigned char*)data;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        length -= 3;
    } else if (length >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        wxMBConvUTF16LE le;
        wxMBConvUTF16BE be;
        const wxMBConv& conv = little ? (const wxMBConv&)le : (const wxMBConv&)be;
        // Skips the two mark bytes and rounds the rest down to whole 16-bit units: a length of 7
        // leaves 5 bytes, of which 4 are converted.
        wxString text((const char*)bytes + 2, conv, (length - 2) & ~(size_t)1);
        // With 3 bytes or fewer there is no whole unit after the mark, so empty is the right
        // answer. Empty from more bytes means the conversion failed; the text then falls through
        // to Windows-1252, as 0xFF and 0xFE cannot occur in valid UTF-8.
        if (!text.empty() || length <= 3)
            return text;
    }
    if (length == 0)
        return wxString();
    // FromUTF8 signals invalid input by an empty string. Length 0 has already returned above, so
    // empty can only mean failure here.
    wxString text = wxString::FromUTF8((const char*)bytes, length);
    if (!text.empty())
        return text;
    return fromWindows1252(bytes, length);
}

wxString vlxFromWindows1252(const void* bytes, size_t length)
{
    return fromWindows1252(static_cast<const unsigned char*>(bytes), length);
}

std::string vlxToWindows1252(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        char byte = '?';
        // These codes are their own byte. The others are looked up in the table by value: U+2022
        // stands at index 21 and gives 0x95, and U+0081 finds its own entry. U+0080 is not in the
        // table and becomes "?".
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            byte = static_cast<char>(code);
        } else {
            for (int i = 0; i < 32; ++i)
                if (static_cast<wxUint32>(s_cp1252High[i]) == code) {
                    byte = static_cast<char>(0x80 + i);
                    break;
                }
        }
        bytes += byte;
    }
    return bytes;
}

wxString wxReadFile(wxFile& file, int size)
{
    const std::string bytes = readBytes(file, size);
    return bytesAsText(bytes.data(), bytes.size());
}

wxString wxReadFile(wxFFile& file, int size)
{
    int count = readCount(file.Tell(), file.Length(), size);
    if (count <= 0)
        return wxString();
    std::string bytes((size_t)count, '\0');
    size_t got = file.Read(&bytes[0], (size_t)count);
    return bytesAsText(bytes.data(), got);
}

wxString wxReadFile(const wxString& path, int size)
{
    // A ".vle" path read with a size limit is decoded but stays scrambled, whereas a read
    // redirected to the twin is unscrambled with any size. The limit then counts bytes of the
    // twin, marker included.
    bool unscramble = size == 0 && path.EndsWith(".vle");
    wxString chosen = path;
    if (isScrambleTwin(path)) {
        chosen = path + ".vle";
        unscramble = true;
    }
    if (!wxFileName::FileExists(chosen))
        return wxString();
    wxLogNull noLog; // a file that cannot be opened is an empty result here
    wxFile file;
    if (!file.Open(chosen, wxFile::read))
        return wxString();
    const std::string bytes = readBytes(file, size);
    // A scrambled file has two layers: this decoding turns its UTF-8 into one character per
    // scrambled byte, and wxDecrypt turns those characters back into bytes and decodes them again.
    wxString text = vlxDecodeText(bytes.data(), bytes.size());
    return unscramble ? wxDecrypt(text) : text;
}

wxMemoryBuffer wxReadFileMB(wxFile& file, int size)
{
    wxMemoryBuffer buffer;
    int count = readCount(file.Tell(), file.Length(), size);
    if (count <= 0)
        return buffer;
    ssize_t got = file.Read(buffer.GetWriteBuf((size_t)count), (size_t)count);
    // UngetWriteBuf sets the buffer's length; until then the bytes are in its memory but not
    // counted. A failed read leaves the length at 0.
    buffer.UngetWriteBuf(got > 0 ? (size_t)got : 0);
    return buffer;
}

// Gives the file's bytes as they are on disk: unlike the text overload it neither looks for a
// scrambled twin nor unscrambles a ".vle" file.
wxMemoryBuffer wxReadFileMB(const wxString& path, int size)
{
    if (!wxFileName::FileExists(path))
        return wxMemoryBuffer();
    wxLogNull noLog;
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return wxMemoryBuffer();
    return wxReadFileMB(file, size);
}

Array<wxString> wxDirFiles(const wxString& folder, const wxString& wildcard)
{
    return listFolder(folder, wildcard, wxDIR_FILES);
}

Array<wxString> wxDirDirectories(const wxString& folder, const wxString& wildcard)
{
    return listFolder(folder, wildcard, wxDIR_DIRS);
}

Array<wxString> wxDirFilesRecursive(const wxString& folder, const wxString& wildcard)
{
    Array<wxString> result;
    std::set<std::string> visited;
    listRecursive(folder, wildcard, wxDIR_FILES, visited, result);
    return result;
}

Array<wxString> wxDirFilesRecursive(const wxString& folder, const wxString& wildcard, Array<wxString>& unreadable)
{
    Array<wxString> result;
    std::set<std::string> visited;
    listRecursive(folder, wildcard, wxDIR_FILES, visited, result, &unreadable);
    return result;
}

bool vlxOpenRegularFile(const wxString& path, wxFFile& file, wxString& reason)
{
    if (file.IsOpened())
        file.Close();
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    struct stat st;
    // The check is made on the open descriptor, not on the path, so it concerns the very file that
    // will be read even if the path is changed in between.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return false;
    }
    // Reads of a regular file never wait anyway; the flag goes back to normal.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor, and closing the stream closes it. On failure it
    // is still ours to close, after errno has been turned into text, since close may change errno.
    FILE* stream = fdopen(fd, "rb");
    if (!stream) {
        reason = wxString::FromUTF8(std::strerror(errno));
        ::close(fd);
        return false;
    }
    // The wxFFile takes over the stream and closes it, so nothing is closed here on success.
    file.Attach(stream, path);
    return true;
}

// The starting folder itself is not in the result. A link back to a folder already visited is
// listed as an entry but not entered.
Array<wxString> wxDirDirectoriesRecursive(const wxString& folder, const wxString& wildcard)
{
    Array<wxString> result;
    std::set<std::string> visited;
    listRecursive(folder, wildcard, wxDIR_DIRS, visited, result);
    return result;
}

bool wxMkPath(const wxString& folder)
{
    wxString path = folder;
    if (!path.EndsWith(wxPathSeparator))
        path += wxPathSeparator;
    wxFileName name = wxFileName::DirName(path);
    Array<wxString> missing;
    while (name.GetDirCount() > 0 && !name.DirExists()) {
        // The walk goes from the deepest folder upwards, and inserting at the front puts parents
        // first, as wxMkdir makes one level at a time. For "/a/b/c" with only "/a" present the
        // list is "/a/b", "/a/b/c".
        missing.insert(name.GetPath(), 0);
        name.RemoveLastDir();
    }
    wxLogNull noLog;
    // A folder that cannot be made is passed over silently, so a caller that depends on it must
    // check that it exists. The mode 0777 is narrowed by the process's umask.
    for (int i = 0; i < missing.getSize(); ++i)
        wxMkdir(missing.access(i), 0777);
    return true;
}

wxString wxBase64Encode(const Buffer& data)
{
    const unsigned char* bytes = data.getData();
    const int size = data.getSize();
    std::string out;
    out.reserve((size_t)((size + 2) / 3 * 4));
    for (int i = 0; i < size; i += 3) {
        // The last group may hold one or two bytes; the missing ones count as zero bits and their
        // digits become "=". The single byte 77 (M) gives 77>>2 = 19 (T), (77&3)<<4 = 16 (Q) and
        // "==".
        const int n = std::min(3, size - i);
        const unsigned b0 = bytes[i];
        const unsigned b1 = n > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = n > 2 ? bytes[i + 2] : 0;
        out += s_base64Alphabet[b0 >> 2];
        out += s_base64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += n > 1 ? s_base64Alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += n > 2 ? s_base64Alphabet[b2 & 63] : '=';
    }
    return wxString::FromAscii(out.c_str());
}

Buffer wxBase64Decode(const wxString& text)
{
    std::string bytes;
    decodeBase64(text, false, bytes);
    return Buffer(static_cast<int>(bytes.size()), bytes.data());
}

// On false, bytes still holds the groups decoded before the stop, so the return value has to be
// checked before they are used.
bool vlxDecodeBase64Whole(const wxString& text, std::string& bytes)
{
    return decodeBase64(text, true, bytes);
}

Buffer wxEncryptXOR(const Buffer& data, const wxString& key)
{
    const wxScopedCharBuffer keyBytes = key.utf8_str();
    const int keyLength = (int)keyBytes.length();
    const int size = data.getSize();
    if (keyLength == 0 || size == 0)
        return Buffer();
    std::string out((size_t)size, '\0');
    // The key repeats along the data: with the key "ab", bytes 0 and 2 meet "a" and byte 1 meets
    // "b". The byte 0x4D with "a" (0x61) gives 0x2C.
    for (int i = 0; i < size; ++i)
        out[(size_t)i] = (char)(data.getData()[i] ^ (unsigned char)keyBytes.data()[i % keyLength]);
    return Buffer(size, out.data());
}

Buffer wxDecryptXOR(const Buffer& data, const wxString& key)
{
    // XOR with the same key twice restores the byte (0x2C with 0x61 is 0x4D again), so one routine
    // serves both directions.
    return wxEncryptXOR(data, key);
}

wxString wxEncrypt(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string bytes(s_scrambleMarker);
    // "AB" becomes 65+3 and 66+7, giving "#V1DI". UTF-8 bytes reach at most 0xF4 and the largest
    // offset is 7, so the sum fits in a byte.
    for (size_t i = 0; i < utf8.length(); ++i)
        bytes += (char)(unsigned char)((unsigned char)utf8.data()[i] + s_scrambleOffsets[i % 5]);
    return bytesAsText(bytes.data(), bytes.size());
}

wxString wxDecrypt(const wxString& text)
{
    // A text of the marker alone or shorter has no content, so the scramble of an empty text comes
    // back empty.
    if (text.length() <= 3)
        return wxString();
    std::string bytes = textBytes(text.Mid(3));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (char)(unsigned char)((unsigned char)bytes[i] - s_scrambleOffsets[i % 5]);
    return vlxDecodeText(bytes.data(), bytes.size());
}

bool vlxReadFileBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    FILE* file = fopen(path.fn_str(), "rb");
    if (!file)
        return false;
    // Room for the whole file at once, not grown by doubling as it is read.
    struct stat st{};
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    size_t got;
    // The size from fstat only reserves memory. Reading goes on until fread gives nothing, so a
    // file that has grown or reports size 0 is still read to its end.
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // has to be asked before fclose. After a failure bytes keeps the part already read.
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

std::string vlxReadFileUtf8(const wxString& path)
{
    // The short way is only for files whose bytes are not scrambled. Scrambled files, UTF-16,
    // invalid UTF-8 and failed reads go on to wxReadFile at the end.
    if (!path.EndsWith(".vle") && !isScrambleTwin(path) && wxFileName::FileExists(path)) {
        std::string bytes;
        if (vlxReadFileBytes(path, bytes)) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
            const size_t mark = bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
            const bool utf16 = bytes.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
            // The test vlxDecodeText's UTF-8 reading makes, without the
            // wide text.
            if (!utf16 &&
                wxMBConvUTF8().ToWChar(nullptr, 0, bytes.data() + mark, bytes.size() - mark) != wxCONV_FAILED) {
                bytes.erase(0, mark);
                return bytes;
            }
        }
    }
    return wxReadFile(path, 0).utf8_string();
}

bool vlxReplaceFile(const wxString& target, const std::string& bytes, wxString& error)
{
    std::string path(target.fn_str());
    // Write through a symbolic link to the file it names.
    if (char* real = realpath(path.c_str(), nullptr)) {
        // Renaming over the link's own path would replace the link and leave the file it names
        // unchanged. For a target that does not exist yet realpath fails, and the given path is
        // kept.
        path = real;
        free(real);
    }
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkstemp writes the chosen name over the X's, so temp holds the real name for the rename and
    // the unlink.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        error = wxString::Format("cannot create a temporary file beside %s: %s", target, strerror(errno));
        return false;
    }
    // The mode goes with the file through the rename, so the target ends up readable and writable
    // by its owner only, whatever mode it had before.
    bool ok = fchmod(fd, 0600) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // write may take only part of the data, so the next turn resumes at done. An interruption
        // by a signal is retried; other errors, and a write of 0 bytes, end the loop as failures.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += (size_t)n;
    }
    // Flushing comes before the rename, so the target's name moves to data that has already been
    // written out.
    if (ok)
        ok = fsync(fd) == 0;
    // close and unlink can change errno, so the first failure's reason is saved here. An error
    // from close counts only when everything before it succeeded.
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        error = wxString::Format("cannot write %s: %s", target, strerror(saved));
    }
    return ok;
}

namespace {

// A free name beside the file for a copy of definitions kept aside.
wxString asideName(const wxString& path)
{
    wxString base = path + ".unloaded-" + wxDateTime::Now().Format("%Y%m%d-%H%M%S");
    wxString name = base;
    // Two copies within the same second would share a name, so the later ones get "-2", "-3" and
    // so on.
    for (int n = 2; wxFileName::Exists(name); ++n)
        name = base + wxString::Format("-%d", n);
    return name;
}

} // namespace

bool vlxReplaceUserFile(const wxString& path, const std::string& bytes, bool keepAside, bool backup,
                        const wxString& logSource, wxString& error)
{
    if (path.empty()) {
        error = "there is no user configuration folder";
        return false;
    }
    if (wxFileName::FileExists(path) && (keepAside || backup)) {
        std::string old;
        // Read once, before anything is written, and used for both the copy kept aside and the
        // backup.
        bool haveOld = vlxReadFileBytes(path, old);
        if (keepAside) {
            wxString aside = asideName(path);
            wxString why;
            // The kept copy is a condition of the save: if the old bytes cannot be read or copied,
            // the function returns with the user's file untouched.
            if (!haveOld) {
                error = "unable to read it to keep a copy before replacing it";
                return false;
            }
            if (!vlxReplaceFile(aside, old, why)) {
                error = "unable to keep a copy before replacing it: " + why;
                return false;
            }
            logMessage(logSource, "Kept a copy of " + path + " as " + aside +
                                      ": its definitions were not all loaded, and the save replaces it.");
        }
        wxString why;
        // An unreadable old file leaves why empty, so the log line then has no reason after the
        // path. The save goes on in either case.
        if (backup && (!haveOld || !vlxReplaceFile(path + ".backup", old, why)))
            logMessage(logSource + " (Error)",
                       "Unable to write the backup copy of " + path + (why.empty() ? "" : ": " + why));
    }
    return vlxReplaceFile(path, bytes, error);
}

long long vlxModifiedNanos(const wxString& path)
{
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0)
        return 0;
    // 2 seconds and 5 nanoseconds give 2000000005. A signed 64-bit count of nanoseconds since 1970
    // lasts until the year 2262.
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

long long vlxWallClockNanos()
{
    struct timespec now;
    // CLOCK_REALTIME counts from 1970 as file times do, so the two can be compared. It can jump
    // when the system clock is set, so differences are not reliable durations.
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
