#include "Foundation/Log.h"

#include "Foundation/Exception.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct LogState
{
    wxMutex mutex{wxMUTEX_RECURSIVE};
    // -1 not taken yet, -2 being taken, 0 off, 1 on
    std::atomic<int> decision{-1};
    bool opened = false;
    FILE* file = nullptr;
    wxDateTime (*now)() = nullptr;
    // VantrelHud's form: the file named by logFile, appended to, and the
    // flag read at every call.
    std::atomic<bool> hud{false};
    wxString hudFile;
    const char* mainLabel = "- Main -";
    // Set for good by vlxLog::silence.
    std::atomic<bool> silenced{false};
};

// Never destroyed, so lines logged during static destruction are safe.
LogState& state()
{
    static LogState* s = new LogState;
    return *s;
}

wxString threadName()
{
    if (wxThread::IsMain())
        return state().mainLabel;
    return wxString::Format("%08X", static_cast<unsigned>(wxThread::GetCurrentId()));
}

// The piece's UTF-8 bytes up to its first zero byte.
void appendPiece(std::string& line, const wxString& piece)
{
    wxScopedCharBuffer utf8 = piece.utf8_str();
    line.append(utf8.data(), strnlen(utf8.data(), utf8.length()));
}

void openHudFile(LogState& s)
{
    s.opened = true;
    wxFileName name(s.hudFile);
    if (!name.GetPath().empty() && !wxFileName::DirExists(name.GetPath()))
        wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    s.file = vlxLog::openOwnerOnly(s.hudFile, true);
}

void openFiles(LogState& s)
{
    if (s.hud) {
        openHudFile(s);
        return;
    }
    s.opened = true;
    wxString dir = vlxLog::folder();
    if (!wxFileName::DirExists(dir))
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    s.file = vlxLog::openOwnerOnly(dir + "/Vantrel.log", false);
    // VantrelHud appends to its own log; each run of Vantrel empties it.
    if (FILE* hud = vlxLog::openOwnerOnly(dir + "/VantrelHud.log", false))
        std::fclose(hud);
}

bool isKeyChar(wxUniChar c)
{
    return c.IsAscii() && (std::isalnum(static_cast<int>(c.GetValue())) || c == '_');
}

} // namespace

void logMessage(const wxString& source, const wxString& text)
{
    LogState& s = state();
    if (s.silenced)
        return;
    int decision = s.decision;
    if (s.hud) {
        decision = ApplicationOptions::getLogging() ? 1 : 0;
    } else if (decision == -1) {
        // Lines logged while the settings are read for the decision (by the
        // store itself, or by other threads at that moment) are dropped.
        if (s.decision.compare_exchange_strong(decision, -2)) {
            decision = ApplicationOptions::getLogging() ? 1 : 0;
            s.decision = decision;
        }
    }
    if (decision != 1)
        return;
    try {
        wxMutexLocker lock(s.mutex);
        if (s.hud && !s.opened && s.hudFile.empty())
            return;
        if (!s.opened)
            openFiles(s);
        if (!s.file)
            return;
        wxDateTime now = s.now ? s.now() : wxDateTime::UNow();
        wxDateTime::Tm tm = now.GetTm();
        std::string line = wxString::Format("%04d/%02d/%02d %02d:%02d:%02d.%03d: ", tm.year, tm.mon + 1, tm.mday,
                                            tm.hour, tm.min, tm.sec, tm.msec).utf8_string();
        appendPiece(line, "[" + threadName() + "][");
        appendPiece(line, source);
        line += "] ";
        appendPiece(line, vlxLog::maskPasswords(text));
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fflush(s.file);
    } catch (...) {
        // A line that cannot be written is lost; the caller goes on.
    }
}

void logFile(const wxString& path)
{
    {
        LogState& s = state();
        wxMutexLocker lock(s.mutex);
        s.hudFile = path;
    }
    logMessage("System", "Build: " __DATE__ " " __TIME__);
}

void logException(const char* path)
{
    logMessage("Exception (Error)", "Crash Information written to " + wxString::FromUTF8(path ? path : ""));
}

void wxPureVirtualCall(const char* file, int line)
{
    wxString path = file ? wxString::FromUTF8(file) : wxString();
    path.Replace("\\", "/");
    int slash = path.Find('/', true);
    wxString name = slash == wxNOT_FOUND ? wxString() : path.Mid(slash + 1);
    wxString message = "Pure Virtual Call in file " + name + " (" + wxString::Format("%d", line) + ")";
    logMessage("System", message);
    throw Exception(message);
}

namespace {

// wxWidgets' formatting without the time stamp (each log line has its own).
class NoTimeFormatter : public wxLogFormatter
{
protected:
    wxString FormatTime(time_t) const override { return wxString(); }
};

} // namespace

wxLogVL3::wxLogVL3()
{
    delete SetFormatter(new NoTimeFormatter);
    m_previous = wxLog::SetActiveTarget(this);
}

wxLogVL3::~wxLogVL3()
{
    if (wxLog::GetActiveTarget() == this)
        wxLog::SetActiveTarget(m_previous);
}

void wxLogVL3::DoLogText(const wxString& message)
{
    logMessage("wxWidgets", message);
}

namespace vlx {

void ExceptionHandler::install(const char*) {}
void ExceptionHandler::remove() {}
void ExceptionHandler::set_callback(void (*)(const char*)) {}

} // namespace vlx

namespace vlxLog {

wxString folder()
{
    return vlxDocumentsDir() + "/Vantrel";
}

FILE* openOwnerOnly(const wxString& path, bool append)
{
    const int fd = ::open(path.utf8_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, append ? "ab" : "wb") : nullptr;
    if (!file)
        ::close(fd);
    return file;
}

void restart()
{
    LogState& s = state();
    wxMutexLocker lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    s.opened = false;
    s.decision = -1;
}

void silence()
{
    state().silenced = true;
}

void configureHud()
{
    LogState& s = state();
    wxMutexLocker lock(s.mutex);
    s.hud = true;
    s.mainLabel = "Hud Main";
}

void reconsider()
{
    int off = 0;
    state().decision.compare_exchange_strong(off, -1);
}

void setTimeSource(wxDateTime (*now)())
{
    state().now = now;
}

wxString maskPasswords(const wxString& text)
{
    static const wxString key = "password";
    wxString lower = text.Lower();
    if (lower.Find(key) == wxNOT_FOUND)
        return text;
    wxString out;
    size_t copied = 0;
    size_t pos = 0;
    while ((pos = lower.find(key, pos)) != wxString::npos) {
        size_t end = pos + key.length();
        pos = end;
        // The word must end here (a key name such as "DatabasePassword").
        if (end < text.length() && isKeyChar(text[end]))
            continue;
        size_t i = end;
        while (i < text.length() && text[i] == ' ')
            ++i;
        if (i >= text.length() || (text[i] != '=' && text[i] != ':'))
            continue;
        ++i;
        while (i < text.length() && text[i] == ' ')
            ++i;
        size_t valueEnd = i;
        if (i < text.length() && (text[i] == '\'' || text[i] == '"')) {
            wxUniChar quote = text[i];
            valueEnd = i + 1;
            while (valueEnd < text.length() && text[valueEnd] != quote)
                ++valueEnd;
            if (valueEnd < text.length())
                ++valueEnd;
        } else {
            while (valueEnd < text.length() && !wxIsspace(text[valueEnd]) && text[valueEnd] != ';' &&
                   text[valueEnd] != '&' && text[valueEnd] != ',')
                ++valueEnd;
        }
        if (valueEnd == i)
            continue;
        out += text.Mid(copied, i - copied) + "*****";
        copied = valueEnd;
        pos = valueEnd;
    }
    out += text.Mid(copied);
    return out;
}

} // namespace vlxLog

bool vlxRunLogged(const wxString& source, wxString& error, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
        logMessage(source, "Exception: " + error);
    } catch (...) {
        error = "Unknown exception occurred.";
        logMessage(source, "Unknown exception caught.");
    }
    return false;
}
