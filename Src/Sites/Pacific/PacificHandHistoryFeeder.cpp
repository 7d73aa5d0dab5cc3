/*
 * Turns a watched folder of hand files into a stream of lines for the parser. Paths enter
 * m_waiting from monitorDirectory and askWatch, takeNextFile loads the first finished file into
 * m_text, and process cuts one line per call at m_position. Loaded paths collect in m_fed, and the
 * destructor moves those files before it ends the watch. monitorDirectory has to succeed first,
 * since with m_watch at -1 the watch is not asked for files.
 */
#include "Sites/Pacific/PacificHandHistoryFeeder.h"

#include "Foundation/Log.h"
#include "HandModel/HandHistory.h"
#include "Import/DirectoryMonitor.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"

#include <wx/filename.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

const wxString kSource = "PacificHandHistoryFeeder";

// Shared by every feeder in the program, not held per object; null selects the steady clock.
int64_t (*g_clock)() = nullptr;

int64_t nowMs()
{
    if (g_clock)
        return g_clock();
    // The steady clock does not jump when the system time is set, so the waiting time of an
    // incomplete file stays true. Its values serve for differences, not as dates.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool readBytes(const wxString& path, std::string& bytes)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

} // namespace

void PacificHandHistoryFeeder::setClockForTests(int64_t (*clock)())
{
    g_clock = clock;
}

PacificHandHistoryFeeder::PacificHandHistoryFeeder() {}

PacificHandHistoryFeeder::~PacificHandHistoryFeeder()
{
    moveFedFiles();
    if (m_watch != -1)
        DirectoryMonitor::inst()->stopMonitoring(m_watch);
}

bool PacificHandHistoryFeeder::monitorDirectory(wxString folder, wxString& error)
{
    DirectoryMonitor* monitor = DirectoryMonitor::inst();
    m_watch = monitor->monitorDirectory(folder, false);
    if (m_watch == -1) {
        error = "Unable to monitor directory for file changes: " + folder;
        return false;
    }
    monitor->addInclusion(m_watch, "hand_*.txt");
    const Array<wxString> present = monitor->getAllFiles(m_watch, true, false);
    const int64_t now = nowMs();
    // Size -1 and modification time 0 are starting values that a file which can be read does not
    // match, so the first look at an incomplete file records its real state.
    for (int i = 0; i < present.getSize(); ++i)
        m_waiting.push_back({present.access(i), -1, 0, now});
    return true;
}

bool PacificHandHistoryFeeder::loadFile(wxString, bool, wxString& err)
{
    err = "The Pacific hand history feeder does not load files";
    return false;
}

void PacificHandHistoryFeeder::askWatch()
{
    if (m_watch == -1)
        return;
    const Array<wxString> found = DirectoryMonitor::inst()->getNewFiles(m_watch);
    const int64_t now = nowMs();
    for (int i = 0; i < found.getSize(); ++i)
        m_waiting.push_back({found.access(i), -1, 0, now});
}

bool PacificHandHistoryFeeder::isComplete()
{
    if (m_position < m_text.length() || !m_waiting.empty())
        return false;
    // A last question to the watch: a file that appeared after the previous pass keeps the run
    // going.
    askWatch();
    return m_waiting.empty();
}

bool PacificHandHistoryFeeder::canProcessNow()
{
    if (m_position < m_text.length())
        return true;
    // One file per pass of the driver: the next one is read in a later pass.
    if (m_waiting.empty())
        askWatch();
    return false;
}

bool PacificHandHistoryFeeder::atLastHand()
{
    return !canProcessNow() || m_text.length() - m_position <= 127;
}

bool PacificHandHistoryFeeder::takeNextFile()
{
    const int64_t now = nowMs();
    // The index moves on only for a file that stays in the list. After an erase the next file has
    // slid into the same index, so those branches continue without adding to i.
    for (size_t i = 0; i < m_waiting.size();) {
        Waiting& w = m_waiting[i];
        if (!wxFileExists(w.path)) {
            logMessage(kSource, "File gone before it was read: " + w.path);
            m_waiting.erase(m_waiting.begin() + i);
            continue;
        }
        std::string bytes;
        const bool read = readBytes(w.path, bytes);
        const wxString text = read ? vlxDecodeUTF8Lenient(bytes, false, nullptr) : wxString();
        if (!text.empty() && text.Contains(" collected ")) {
            logMessage(kSource, "Loading file: " + w.path);
            // The two line ends close a last line that has none and add an empty line, which the
            // parser gets before the next file's first line.
            m_text = text + "\n\n";
            m_position = 0;
            m_current = w.path;
            m_fed.push_back(w.path);
            m_waiting.erase(m_waiting.begin() + i);
            return true;
        }
        // Still being written, or never to be complete: looked at again
        // until it has not changed for the limit.
        const int64_t size = read ? int64_t(bytes.size()) : -1;
        const int64_t modified = wxFileName(w.path).GetModificationTime().GetValue().GetValue();
        // Any change of size or time starts the wait again. With kUnchangedLimitMs at 60000, a
        // file last seen changing at 5000 is given up in the first pass at 65000 or later.
        if (size != w.size || modified != w.modified) {
            w.size = size;
            w.modified = modified;
            w.unchangedSince = now;
        }
        if (now - w.unchangedSince >= kUnchangedLimitMs) {
            logMessage(kSource, "File not complete: " + w.path);
            ImportAuto::inst()->addMessage("888 Poker: File not complete, not imported: " + w.path,
                                           ImportAuto::status_error);
            m_waiting.erase(m_waiting.begin() + i);
            continue;
        }
        ++i;
    }
    return false;
}

void PacificHandHistoryFeeder::process(HandHistory& parser)
{
    if (m_position >= m_text.length() && !takeNextFile())
        return;
    const size_t end = m_text.find('\n', m_position);
    wxString line = end == wxString::npos ? m_text.Mid(m_position) : m_text.Mid(m_position, end - m_position);
    // The position goes past the line end, or to the end of the text when no line end is left, so
    // the next call never meets the same line again.
    m_position = end == wxString::npos ? m_text.length() : end + 1;
    line.Trim(true);
    parser.readLine(line, m_givenBack);
    m_givenBack = parser.hasLine();
    // A line the parser puts back goes in front of the unread text, and the part already read is
    // dropped, so the position starts again at 0. One line end is taken off because one is added;
    // otherwise an extra empty line would reach the parser.
    if (m_givenBack) {
        wxString back = parser.popLine();
        if (back.EndsWith("\n"))
            back.RemoveLast();
        m_text = back + "\n" + m_text.Mid(m_position);
        m_position = 0;
    }
}

void PacificHandHistoryFeeder::moveFedFiles()
{
    if (!ImportOptions::moveProcessedFiles())
        return;
    const wxString folder = ImportOptions::moveProcessedFilesDirectory();
    for (const wxString& path : m_fed) {
        const wxFileName source(path);
        wxString target = folder + wxFileName::GetPathSeparator() + source.GetFullName();
        // A name already taken in the target folder gets a number: "hand_7.txt" becomes
        // "hand_7_1.txt", then "hand_7_2.txt".
        for (int n = 1; wxFileExists(target); ++n)
            target = folder + wxFileName::GetPathSeparator() + source.GetName() + wxString::Format("_%d.", n) +
                     source.GetExt();
        logMessage("HandHistoryFeederText", "Moving file '" + path + "' to '" + target + "'");
        // The original is removed only after the copy has succeeded, so a failed copy leaves the
        // file where it was.
        if (!wxCopyFile(path, target, false)) {
            logMessage("HandHistoryFeederText (Error)", "Unable to copy to new file.");
            continue;
        }
        if (!wxRemoveFile(path))
            logMessage("HandHistoryFeederText (Error)", "Unable to remove original file.");
    }
}
