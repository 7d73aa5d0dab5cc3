#include "Foundation/Options.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Md5.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The store's one lock; re-entrant (wxCriticalSection is recursive here).
wxCriticalSection g_cs;
wxString g_userDataDirectory;

const wxString s_mainFileName = "Vantrel.cfg";

wxString chooseFile(const wxString& file)
{
    return file.empty() ? Options::getDefaultConfigFile() : file;
}

wxString configPath(const wxString& group, const wxString& key)
{
    return "/" + group + "/" + key;
}

// Outcome of reading a settings file's bytes.
enum class ReadState { Missing, Unreadable, Read };

// What tells one state of a file from another without reading it: the file
// (device and inode), its size, and the times of its last content change and
// of its last change of any kind (a rename over it, a change of mode).
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const struct stat& st)
    {
        return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// The stamp is that of the file as opened, so it belongs to the bytes read
// even when the file is replaced meanwhile.
ReadState readBytes(const wxString& path, std::string& bytes, FileStamp* stamp = nullptr)
{
    struct stat st;
    const wxScopedCharBuffer name = path.fn_str();
    if (stat(name, &st) != 0)
        return errno == ENOENT ? ReadState::Missing : ReadState::Unreadable;
    if (!S_ISREG(st.st_mode))
        return ReadState::Unreadable;
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadState::Unreadable;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadState::Unreadable;
    }
    if (stamp)
        *stamp = FileStamp::of(st);
    bytes.clear();
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return ReadState::Unreadable;
        }
        if (got == 0)
            break;
        bytes.append(chunk, (size_t)got);
    }
    close(fd);
    return ReadState::Read;
}

// Lines that wxFileConfig would drop (empty lines) or cannot take (a key
// line without a key, a group line without "]", control characters) are
// carried through it as comment lines with this marker, and written back
// unchanged.
const wxString s_keptLine = ";\x02";

bool isPlainLine(const wxString& line)
{
    for (wxUniChar c : line)
        if (c < 0x20 && c != '\t')
            return false;
    wxString trimmed = line;
    trimmed.Trim(false);
    if (trimmed.empty())
        return false;
    if (trimmed[0] == ';' || trimmed[0] == '#')
        return true;
    if (trimmed[0] == '[') {
        const int close = wxFind(trimmed, "]", 1);
        return close > 1;
    }
    const int equals = wxFind(trimmed, "=", 0);
    return equals > 0 && !trimmed.Left(equals).Trim().empty();
}

// Parses a settings file's text; environment-variable expansion stays off.
std::unique_ptr<wxFileConfig> parseConfig(const std::string& bytes)
{
    wxString text = vlxDecodeText(bytes.data(), bytes.size());
    text = wxReplace(wxReplace(text, "\r\n", "\n"), "\r", "\n");
    Array<wxString> lines = wxTokenize(text, "\n", true);
    text.clear();
    for (int i = 0; i < lines.getSize(); ++i) {
        const wxString& line = lines.access(i);
        text += (isPlainLine(line) ? line : s_keptLine + line) + "\n";
    }
    wxStringInputStream stream(text);
    // Odd lines are kept as they are; the parser's warnings about them are
    // not wanted in the program's log on every read.
    wxLogNull quiet;
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

// Parsed settings files, kept while each file stays as it was read, so that
// the many reads of a setting cost a stat of the file and not a parse. A
// change by this process drops the file's entry; a change by another program
// (VantrelHud writes the main file too, a user may edit one) gives the file
// another stamp, and the next read parses it again. A file changed less than
// kSettledSeconds before it was read is not kept: a second change within the
// file system's time granularity could leave the same stamp. Used under g_cs.
struct ParsedFile
{
    FileStamp stamp;
    std::unique_ptr<wxFileConfig> config;
};
std::map<wxString, ParsedFile> g_parsed;
const size_t kMaxParsedFiles = 32;
const time_t kSettledSeconds = 2;

// The last file read that was changed too recently to be kept by its stamp:
// its bytes and their parse. Used under g_cs.
struct UnsettledFile
{
    wxString path;
    std::string bytes;
    std::unique_ptr<wxFileConfig> config;
};
UnsettledFile g_unsettled;

bool settled(const FileStamp& stamp)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t newest = std::max(stamp.modified.tv_sec, stamp.changed.tv_sec);
    return now.tv_sec - newest >= kSettledSeconds;
}

// The parsed file, or null when it is missing or unreadable; valid until
// the next call (g_cs held).
wxFileConfig* parsedFile(const wxString& path)
{
    struct stat st;
    auto known = g_parsed.find(path);
    if (known != g_parsed.end()) {
        if (stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && FileStamp::of(st) == known->second.stamp)
            return known->second.config.get();
        g_parsed.erase(known);
    }
    std::string bytes;
    FileStamp stamp;
    if (readBytes(path, bytes, &stamp) != ReadState::Read)
        return nullptr;
    const bool isSettled = settled(stamp);
    // A file changed moments ago is read anew at every call, but parsed
    // again only when its bytes differ from those parsed last.
    if (!isSettled && g_unsettled.config && g_unsettled.path == path && g_unsettled.bytes == bytes)
        return g_unsettled.config.get();
    ParsedFile parsed{stamp, parseConfig(bytes)};
    wxFileConfig* config = parsed.config.get();
    if (isSettled) {
        if (g_parsed.size() >= kMaxParsedFiles)
            g_parsed.clear();
        g_parsed[path] = std::move(parsed);
        return config;
    }
    // Not kept by its stamp: held until another file's read or another
    // text.
    g_unsettled.path = path;
    g_unsettled.bytes.swap(bytes);
    g_unsettled.config = std::move(parsed.config);
    return config;
}

void forgetParsedFile(const wxString& path)
{
    g_parsed.erase(path);
    if (g_unsettled.path == path)
        g_unsettled.config.reset();
}

// The whole configuration as the file's bytes (UTF-8, line feeds).
std::string saveConfig(wxFileConfig& config)
{
    wxMemoryOutputStream out;
    config.Save(out, wxConvUTF8);
    std::string text(out.GetLength(), '\0');
    out.CopyTo(&text[0], text.size());
    const std::string marker(s_keptLine.utf8_str());
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(start, marker.size(), marker) == 0)
            start += marker.size();
        result.append(text, start, end - start);
        start = end;
    }
    return result;
}

bool isBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Creates an empty file when none exists; never truncates.
void createEmptyFile(const wxString& path, mode_t mode)
{
    int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0)
        close(fd);
}

void makeFolder(const wxString& path)
{
    if (!wxDirExists(path))
        mkdir(path.fn_str(), 0777);
}

// How long a change of the main settings file waits for the other program.
const int kFileLockWaitMs = 2000;

// The advisory lock that VantrelHud and Vantrel take around each change of
// the main settings file. The wait is bounded: a program that never lets go
// does not stop the other from saving.
class SettingsFileLock
{
public:
    explicit SettingsFileLock(const wxString& settingsFile)
    {
        // "Vantrel.lock": named apart from the file's own temporary copies.
        wxFileName lockFile(settingsFile);
        lockFile.SetExt("lock");
        m_fd = open(lockFile.GetFullPath().fn_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        for (int waited = 0;; waited += 5) {
            if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kFileLockWaitMs)
                return;
            usleep(5000);
        }
    }
    ~SettingsFileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // also lets go of the lock
    }
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace

wxString Options::m_directory;

void Options::Initialize()
{
    g_userDataDirectory = vlxUserDataDir();
    // A new data folder or settings file makes this a first run, until the
    // start-up completes (ApplicationOptions::clearFirstRun).
    bool fresh = !wxDirExists(g_userDataDirectory) || !wxFileExists(getDefaultConfigFile());
    makeFolder(g_userDataDirectory);
    makeFolder(g_userDataDirectory + "/Logs");
    const wxString processed = vlxDocumentsDir() + "/Vantrel/Processed";
    if (!wxDirExists(processed))
        wxMkPath(processed);
    createEmptyFile(getDefaultConfigFile(), 0600);
    createEmptyFile(g_userDataDirectory + "/Buddies.cfg", 0666);
    if (fresh)
        createEmptyFile(g_userDataDirectory + "/FirstRun", 0600);
}

void Options::InitializeHud()
{
    g_userDataDirectory = hudSettingsFolder(vlxUserDataDir());
}

wxString Options::hudSettingsFolder(const wxString& hudUserDataDir)
{
    wxString folder = hudUserDataDir;
    const int slash = folder.Find('/', true);
    wxString last = folder.Mid(slash + 1);
    last.Replace("VantrelHud", "Vantrel");
    return folder.Left(slash + 1) + last;
}

void Options::Shutdown()
{
}

void Options::setDirectory(const wxString& folder)
{
    m_directory = folder;
}

wxString Options::getDirectory()
{
    return m_directory;
}

wxString Options::getConfigDirectory()
{
    return g_userDataDirectory;
}

wxString Options::getDefaultConfigFile()
{
    return g_userDataDirectory + "/" + s_mainFileName;
}

wxString Options::getString(const wxString& group, const wxString& key, const wxString& defaultValue,
                            const wxString& file)
{
    wxCriticalSectionLocker lock(g_cs);
    wxString result = defaultValue;
    if (wxFileConfig* config = parsedFile(chooseFile(file))) {
        wxLogNull quiet; // as in parseConfig
        result = config->Read(configPath(group, key), defaultValue);
        // An empty stored text is the same as a missing key.
        if (result.empty())
            result = defaultValue;
    }
    if (result.length() >= 2 && result.StartsWith("\"") && result.EndsWith("\""))
        result = result.Mid(1, result.length() - 2);
    return result;
}

bool Options::hasKey(const wxString& group, const wxString& key, const wxString& file)
{
    wxCriticalSectionLocker lock(g_cs);
    wxFileConfig* config = parsedFile(chooseFile(file));
    if (!config)
        return false;
    wxLogNull quiet; // as in parseConfig
    return config->HasEntry(configPath(group, key));
}

namespace {

// The stored form of a text: inside double quotes when it starts or ends
// with white space.
wxString storedForm(const wxString& value)
{
    if (!value.empty() && (isBlank(value[0]) || isBlank(value.Last())))
        return "\"" + value + "\"";
    return value;
}

// Makes the change in the group of the file with a single replacement of the
// file; the error text when that failed. Callers log it after letting go of
// the lock (the log asks the store whether it is on).
wxString changeFile(const wxString& group, const wxString& file, const std::function<void(wxFileConfig&)>& change)
{
    wxCriticalSectionLocker lock(g_cs);
    const wxString path = chooseFile(file);
    // The change is made on the file as it is now, never on a kept parse.
    forgetParsedFile(path);
    std::unique_ptr<SettingsFileLock> fileLock;
    if (path == Options::getDefaultConfigFile())
        fileLock = std::make_unique<SettingsFileLock>(path);
    std::string bytes;
    const ReadState state = readBytes(path, bytes);
    // Writing an unreadable file would replace its other values with nothing.
    if (state == ReadState::Unreadable)
        return "cannot read " + path + "; " + group + " values were not saved";
    auto config = parseConfig(state == ReadState::Read ? bytes : std::string());
    change(*config);
    wxString error;
    vlxReplaceFile(path, saveConfig(*config), error);
    if (error.empty() && fileLock && !fileLock->locked())
        error = "the lock of " + path + " was not granted; " + group + " values were saved without it";
    return error;
}

// Writes the values (stored forms, in order) into one group of the file.
wxString writeValues(const wxString& group, const std::vector<std::pair<wxString, wxString>>& values,
                     const wxString& file)
{
    return changeFile(group, file, [&](wxFileConfig& config) {
        for (const auto& kv : values)
            config.Write(configPath(group, kv.first), kv.second);
    });
}

void logWriteError(const wxString& error)
{
    if (!error.empty())
        logMessage("Options (Error)", error);
}

} // namespace

void Options::setString(const wxString& group, const wxString& key, const wxString& value,
                        const wxString& file)
{
    wxString error;
    {
        wxCriticalSectionLocker lock(g_cs);
        const wxString stored = storedForm(value);
        if (getString(group, key, wxEmptyString, file) == stored)
            return;
        error = writeValues(group, {{key, stored}}, file);
    }
    logWriteError(error);
}

bool Options::setStrings(const wxString& group, const std::vector<std::pair<wxString, wxString>>& values,
                         const wxString& file, wxString* error)
{
    std::vector<std::pair<wxString, wxString>> stored;
    stored.reserve(values.size());
    for (const auto& kv : values)
        stored.emplace_back(kv.first, storedForm(kv.second));
    const wxString failure = writeValues(group, stored, file);
    logWriteError(failure);
    if (error)
        *error = failure;
    return failure.empty();
}

bool Options::removeGroup(const wxString& group, const wxString& file, wxString* error)
{
    if (group.empty())
        return false;
    const wxString failure = changeFile(group, file, [&](wxFileConfig& config) {
        wxLogNull quiet; // as in parseConfig
        config.DeleteGroup("/" + group);
    });
    logWriteError(failure);
    if (error)
        *error = failure;
    return failure.empty();
}

int Options::getInteger(const wxString& group, const wxString& key, int defaultValue, const wxString& file)
{
    const wxString text = getString(group, key, wxEmptyString, file);
    if (text.empty() || text == "+" || text == "-" || !vlxIsSignedDigits(text))
        return defaultValue;
    return wxGetAsInt(text, 10, defaultValue);
}

void Options::setInteger(const wxString& group, const wxString& key, int value, const wxString& file)
{
    setString(group, key, wxString::Format("%d", value), file);
}

bool Options::getBoolean(const wxString& group, const wxString& key, bool defaultValue, const wxString& file)
{
    const wxString text = getString(group, key, wxEmptyString, file);
    if (text.empty())
        return defaultValue;
    for (const char* yes : {"Y", "T", "1", "Yes", "True"})
        if (text.IsSameAs(yes, false))
            return true;
    return false;
}

void Options::setBoolean(const wxString& group, const wxString& key, bool value, const wxString& file)
{
    setString(group, key, value ? "Y" : "N", file);
}

double Options::getDouble(const wxString& group, const wxString& key, double defaultValue, const wxString& file)
{
    const wxString text = getString(group, key, wxEmptyString, file);
    double value;
    if (text.empty() || !text.ToCDouble(&value) || !std::isfinite(value))
        return defaultValue;
    return value;
}

std::vector<std::pair<wxString, wxString>> Options::getEntryNames(const wxString& file)
{
    wxCriticalSectionLocker lock(g_cs);
    std::vector<std::pair<wxString, wxString>> names;
    wxFileConfig* config = parsedFile(chooseFile(file));
    if (!config)
        return names;
    wxLogNull quiet; // as in parseConfig
    // The groups' paths below "/", in file order, each walked after the
    // entries of the group that holds it.
    std::vector<wxString> groups = {wxString()};
    for (size_t next = 0; next < groups.size(); ++next) {
        const wxString group = groups[next];
        config->SetPath("/" + group);
        wxString name;
        long cookie = 0;
        for (bool more = config->GetFirstEntry(name, cookie); more; more = config->GetNextEntry(name, cookie))
            names.emplace_back(group, name);
        std::vector<wxString> inner;
        for (bool more = config->GetFirstGroup(name, cookie); more; more = config->GetNextGroup(name, cookie))
            inner.push_back(group.empty() ? name : group + "/" + name);
        groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(next) + 1, inner.begin(), inner.end());
    }
    config->SetPath("/");
    return names;
}

Array<wxString> Options::getKeys(const wxString& group, const wxString& file)
{
    Array<wxString> lines;
    if (file.empty())
        return lines;
    const wxString text = wxReadFile(file, 0);
    if (text.empty())
        return lines;
    // The group's header line: "[" group "]" followed by a line end.
    const wxString header = "[" + group + "]";
    int pos = wxFind(text, header, 0);
    int bodyStart = -1;
    while (pos != -1) {
        int after = pos + (int)header.length();
        if (after < (int)text.length() && (text[after] == '\n' || text[after] == '\r')) {
            bodyStart = after + ((text[after] == '\r' && after + 1 < (int)text.length() && text[after + 1] == '\n') ? 2 : 1);
            break;
        }
        pos = wxFind(text, header, pos + 1);
    }
    if (bodyStart == -1)
        return lines;
    const int bodyEnd = wxFind(text, "[", bodyStart);
    if (bodyEnd == -1)
        return lines;
    const wxString body = wxReplace(text.Mid(bodyStart, bodyEnd - bodyStart), "\r", "");
    return wxTokenize(body, "\n", false);
}

// ---------------------------------------------------------------------------
// GeneralOptions
// ---------------------------------------------------------------------------

namespace {

const wxString s_general = "General";
const wxString s_defaultInvalid = "#C0C0C0:NA";

// Cached invalid-value setting: the display text ("" = not yet read) and the
// colour text it is shown in.
wxString g_invalidText;
wxString g_invalidColorText;

// Read and written from any thread.
std::atomic<bool> g_exiting{false};
std::atomic<bool> g_force_logging{false};
std::atomic<int> g_logging{-1}; // -1 not set by the program
std::atomic<int> g_coverOverlap{0};
std::atomic<bool> g_adjustWindowPos{true};
std::atomic<bool> g_bestPerformance{false};

wxString cachedColour(wxString& cache, const char* key, const char* defaultValue)
{
    wxCriticalSectionLocker lock(g_cs);
    if (cache.empty())
        cache = Options::getString(s_general, key, defaultValue);
    return cache;
}

void storeColour(wxString& cache, const char* key, const wxString& colour)
{
    wxCriticalSectionLocker lock(g_cs);
    cache = colour;
    Options::setString(s_general, key, colour);
}

} // namespace

wxString GeneralOptions::m_clrPosTxt;
wxString GeneralOptions::m_clrPosRow;
wxString GeneralOptions::m_clrNegTxt;
wxString GeneralOptions::m_clrNegRow;
wxString GeneralOptions::m_useCardImages;

wxString GeneralOptions::globalCurrency()
{
    wxCriticalSectionLocker lock(g_cs);
    return Options::getString(s_general, "GlobalCurrency", "USD");
}

void GeneralOptions::globalCurrency(const wxString& currency)
{
    wxCriticalSectionLocker lock(g_cs);
    Options::setString(s_general, "GlobalCurrency", currency);
}

wxString GeneralOptions::updateServiceAddress()
{
    wxCriticalSectionLocker lock(g_cs);
    return Options::getString(s_general, "UpdateServiceAddress", "");
}

wxString GeneralOptions::colorPositiveText() { return cachedColour(m_clrPosTxt, "ColorPositiveText", "009900"); }
void GeneralOptions::colorPositiveText(const wxString& c) { storeColour(m_clrPosTxt, "ColorPositiveText", c); }
wxString GeneralOptions::colorNegativeText() { return cachedColour(m_clrNegTxt, "ColorNegativeText", "AA0000"); }
void GeneralOptions::colorNegativeText(const wxString& c) { storeColour(m_clrNegTxt, "ColorNegativeText", c); }
wxString GeneralOptions::colorPositiveRow() { return cachedColour(m_clrPosRow, "ColorPositiveRow", "EBFFEB"); }
void GeneralOptions::colorPositiveRow(const wxString& c) { storeColour(m_clrPosRow, "ColorPositiveRow", c); }
wxString GeneralOptions::colorNegativeRow() { return cachedColour(m_clrNegRow, "ColorNegativeRow", "FFEBEB"); }
void GeneralOptions::colorNegativeRow(const wxString& c) { storeColour(m_clrNegRow, "ColorNegativeRow", c); }

void GeneralOptions::getInvalidValueTextParts(wxString& text, wxString& colourText)
{
    wxCriticalSectionLocker lock(g_cs);
    if (g_invalidText.empty()) {
        const wxString stored = Options::getString(s_general, "InvalidText", s_defaultInvalid);
        const int colon = wxFind(stored, ":", 0);
        g_invalidColorText = colon == -1 ? wxString() : stored.Left(colon);
        g_invalidText = colon == -1 ? wxString() : stored.Mid(colon + 1);
    }
    text = g_invalidText;
    colourText = g_invalidColorText;
}

wxString GeneralOptions::getInvalidValueText()
{
    wxString text, colourText;
    getInvalidValueTextParts(text, colourText);
    return text;
}

bool GeneralOptions::useCardImages()
{
    wxCriticalSectionLocker lock(g_cs);
    if (m_useCardImages.empty())
        m_useCardImages = Options::getBoolean(s_general, "UseCardImages", true) ? "Y" : "N";
    return m_useCardImages == "Y";
}

void GeneralOptions::useCardImages(bool use)
{
    wxCriticalSectionLocker lock(g_cs);
    m_useCardImages = use ? "Y" : "N";
    Options::setBoolean(s_general, "UseCardImages", use);
}

bool GeneralOptions::bestHudPerformance()
{
    return Options::getBoolean(s_general, "BestHudPerformance", false);
}

void GeneralOptions::bestHudPerformance(bool best)
{
    Options::setBoolean(s_general, "BestHudPerformance", best);
}

void GeneralOptions::resetCachesForTests()
{
    wxCriticalSectionLocker lock(g_cs);
    m_clrPosTxt.clear();
    m_clrPosRow.clear();
    m_clrNegTxt.clear();
    m_clrNegRow.clear();
    m_useCardImages.clear();
    g_invalidText.clear();
    g_invalidColorText.clear();
    m_dayStartOffset = 0;
    m_filterPlayerList = true;
}

void GeneralOptions::setInvalidValueTextParts(const wxString& text, const wxString& colourText)
{
    wxCriticalSectionLocker lock(g_cs);
    g_invalidText = text;
    g_invalidColorText = colourText;
    Options::setString(s_general, "InvalidText", colourText + ":" + text);
}

// ---------------------------------------------------------------------------
// ApplicationOptions
// ---------------------------------------------------------------------------

namespace {

const wxString s_windowInfo = "WindowInfo";

// "a,b" into two numbers; a text without "," gives both the same number.
void readPair(const wxString& key, int& first, int& second)
{
    const wxString text = Options::getString(s_windowInfo, key, wxEmptyString);
    if (text.empty())
        return;
    const int comma = wxFind(text, ",", 0);
    if (comma == -1) {
        first = second = wxGetAsInt(wxString(text).Trim(true).Trim(false), 10, 0);
        return;
    }
    first = wxGetAsInt(text.Left(comma).Trim(true).Trim(false), 10, 0);
    second = wxGetAsInt(text.Mid(comma + 1).Trim(true).Trim(false), 10, 0);
}

} // namespace

bool ApplicationOptions::getLogging()
{
    const int set = g_logging;
    if (set >= 0)
        return set == 1;
    return g_force_logging || Options::getBoolean(s_general, "Logging", false);
}

void ApplicationOptions::getLogging(bool logging) { g_logging = logging ? 1 : 0; }

void ApplicationOptions::setLogging(bool logging) { Options::setBoolean(s_general, "Logging", logging); }
void ApplicationOptions::setLoggingOverride(bool force)
{
    g_force_logging = force;
    // Forced on after the log was found off: the next line starts the log.
    if (force)
        vlxLog::reconsider();
}

void ApplicationOptions::clearFirstRun()
{
    const wxString marker = Options::getConfigDirectory() + "/FirstRun";
    if (!Options::getConfigDirectory().empty() && wxFileExists(marker))
        wxRemoveFile(marker);
}
bool ApplicationOptions::getShowCacheStatus() { return Options::getBoolean(s_general, "ShowCacheStatus", true); }
void ApplicationOptions::setShowCacheStatus(bool show) { Options::setBoolean(s_general, "ShowCacheStatus", show); }
bool ApplicationOptions::getMinimizeToTray() { return Options::getBoolean(s_general, "MinimizeToTray", false); }
void ApplicationOptions::setMinimizeToTray(bool m) { Options::setBoolean(s_general, "MinimizeToTray", m); }
wxString ApplicationOptions::proxyServer() { return Options::getString(s_general, "ProxyServer", wxEmptyString); }
int ApplicationOptions::proxyPort() { return Options::getInteger(s_general, "ProxyPort", 0); }

wxString ApplicationOptions::directory(const wxString& name)
{
    return Options::getString("Directories", name, wxEmptyString);
}

void ApplicationOptions::directory(const wxString& name, const wxString& value)
{
    Options::setString("Directories", name, value);
}

void ApplicationOptions::getWindowSize(const wxString& name, int& width, int& height)
{
    readPair(name + "Size", width, height);
}

void ApplicationOptions::setWindowSize(const wxString& name, int width, int height)
{
    if (width != 0 && height != 0)
        Options::setString(s_windowInfo, name + "Size", wxString::Format("%d,%d", width, height));
}

void ApplicationOptions::getWindowPosition(const wxString& name, int& x, int& y)
{
    readPair(name + "Pos", x, y);
}

void ApplicationOptions::setWindowPosition(const wxString& name, int x, int y)
{
    if (x != -32000 && y != -32000)
        Options::setString(s_windowInfo, name + "Pos", wxString::Format("%d,%d", x, y));
}

bool ApplicationOptions::getWindowMaximized(const wxString& name)
{
    return Options::getBoolean(s_windowInfo, name + "Maximized", false);
}

void ApplicationOptions::setWindowMaximized(const wxString& name, bool maximized)
{
    Options::setBoolean(s_windowInfo, name + "Maximized", maximized);
}

bool ApplicationOptions::getColumnVisible(const wxString& report, const wxString& column, bool defaultValue)
{
    return Options::getBoolean("ReportInfo", report + "." + column + ".Visible", defaultValue);
}

void ApplicationOptions::setColumnVisible(const wxString& report, const wxString& column, bool visible)
{
    Options::setBoolean("ReportInfo", report + "." + column + ".Visible", visible);
}

int ApplicationOptions::getColumnWidth(const wxString& report, const wxString& column)
{
    return Options::getInteger("ReportInfo", report + "." + column + ".Width", -1);
}

bool ApplicationOptions::showTab(const wxString& group, const wxString& tab)
{
    return Options::getBoolean("Tabs", "Show:" + group + ":" + tab, true);
}

void ApplicationOptions::showTab(const wxString& group, const wxString& tab, bool show)
{
    Options::setBoolean("Tabs", "Show:" + group + ":" + tab, show);
}

int ApplicationOptions::lastTab(const wxString& notebook)
{
    return Options::getInteger("Tabs", "Last:" + notebook, 0);
}

void ApplicationOptions::lastTab(const wxString& notebook, int page)
{
    Options::setInteger("Tabs", "Last:" + notebook, page);
}

bool ApplicationOptions::messageOptOut(const wxString& message)
{
    return Options::getBoolean("Messages", "OptOut:" + Md5::generateChecksum(message), false);
}

void ApplicationOptions::messageOptOut(const wxString& message, bool optOut)
{
    Options::setBoolean("Messages", "OptOut:" + Md5::generateChecksum(message), optOut);
}

bool ApplicationOptions::isExiting() { return g_exiting; }
void ApplicationOptions::isExiting(bool exiting) { g_exiting = exiting; }

int Options::coverOverlap() { return g_coverOverlap; }
void Options::coverOverlap(int overlap) { g_coverOverlap = overlap; }
bool Options::adjustWindowPos() { return g_adjustWindowPos; }
void Options::adjustWindowPos(bool adjust) { g_adjustWindowPos = adjust; }
bool Options::bestPerformance() { return g_bestPerformance; }
void Options::bestPerformance(bool best) { g_bestPerformance = best; }
