// The four definition files: StatDefinitions.vl3 and Reports.vl3 ship in the
// program's Data folder and are only read; StatDefinitionsCustomized.vl3 and
// ReportsCustomized.vl3 in the user's configuration folder hold everything
// the user defined or changed and are the only files written.
//
// Loading reads every file into new lists and swaps them in under the lock,
// so readers never see a half-loaded store. Saving writes each user file
// whole to a temporary file renamed over the old one (the old one kept as
// ".backup"). A user file whose definitions the last load could not take in
// whole (it was damaged or refused, or there were no shipped sections to
// attach it to) is first copied aside, so that a save never drops what the
// user had.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/Serialize.h"

#include <wx/filename.h>

#include <atomic>
#include <exception>
#include <functional>

using namespace statstore;

namespace {

const uint32_t s_shippedStatsVersion = 1011;
const uint32_t s_customStatsVersion = 1001;
const uint32_t s_reportsVersion = 1003;

const wxString s_shippedStats = "StatDefinitions.vl3";
const wxString s_shippedReports = "Reports.vl3";
const wxString s_customStats = "StatDefinitionsCustomized.vl3";
const wxString s_customReports = "ReportsCustomized.vl3";

const wxString s_log = "StatManager";
const wxString s_logError = "StatManager (Error)";

wxString shippedPath(const wxString& name)
{
    return Options::getDirectory() + "/Data/" + name;
}

// "" when there is no user configuration folder (the settings store was
// never initialised): nothing is then read or written there.
wxString userPath(const wxString& name)
{
    wxString folder = Options::getConfigDirectory();
    return folder.empty() ? wxString() : folder + "/" + name;
}

enum class FileRead
{
    Missing,
    Whole,
    Failed
};

// Reads one definition file through the given blocks. A missing file is
// skipped without a message; a file that cannot be read, a stream the reader
// refuses or a damaged one is logged with the prefix. What was read whole
// before a failure stays in the lists.
FileRead readDefinitionFile(const wxString& path, uint32_t version, const wxString& prefix,
                            const std::function<void(wxSerialize&)>& blocks)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return FileRead::Missing;
    try {
        std::string bytes;
        if (!vlxReadFileBytes(path, bytes)) {
            logMessage(s_logError, prefix + "Unable to read " + path);
            return FileRead::Failed;
        }
        wxSerialize ar(bytes, version);
        if (ar.IsOk())
            blocks(ar);
        if (!ar.IsOk()) {
            logMessage(s_logError, prefix + ar.GetErrorMessage() + " (" + path + ")");
            return FileRead::Failed;
        }
        return FileRead::Whole;
    } catch (const std::exception& e) {
        logMessage(s_logError, prefix + wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage(s_logError, prefix + "Unknown exception occurred");
    }
    return FileRead::Failed;
}

// Customised items named like a shipped item of the same section are
// renamed; references to them in other expressions stay as they are.
template <class R>
bool renameClashes(const wxString& section, const Array<R>& shipped, Array<R>& custom, const wxString& suffix,
                   const wxString& kind)
{
    bool renamed = false;
    for (int i = 0; i < custom.getSize(); ++i) {
        R& item = custom.access(i);
        bool clash = false;
        for (int j = 0; j < shipped.getSize() && !clash; ++j)
            clash = shipped.access(j).name == item.name;
        if (!clash)
            continue;
        wxString old = item.name;
        item.name += suffix;
        renamed = true;
        logMessage(s_log, "Duplicate " + kind + " in " + section + ": '" + old + "' renamed to '" + item.name + "'");
    }
    return renamed;
}

void renameDuplicates(Array<StatManager::st_section>& shipped, Array<StatManager::st_section>& custom)
{
    int count = std::min(shipped.getSize(), custom.getSize());
    for (int i = 0; i < count; ++i) {
        const StatManager::st_section& s = shipped.access(i);
        StatManager::st_section& c = custom.access(i);
        if (renameClashes(s.name, s.columns, c.columns, "_custom", "Column"))
            sortColumns(c.columns);
        renameClashes(s.name, s.variables, c.variables, "_custom", "Variable");
        renameClashes(s.name, s.stats, c.stats, " (Custom)", "Stat");
    }
}

// Saves are numbered when they take their copy of the store; a save whose
// copy is older than one already written leaves the files alone.
wxMutex g_fileLock;
std::atomic<long> g_saveSequence{0};
long g_savedSequence = 0;

} // namespace

void StatManager::loadStats()
{
    logMessage(s_log, "Loading stats and reports...");
    const double start = Profiler::time();
    double customTime = 0;
    double dupeTime = 0;
    // The new lists are built aside and swapped in at the end.
    Array<st_section> shipped;
    Array<st_section> custom;
    bool statsAtRisk = false;
    bool reportsAtRisk = false;
    try {
        FileRead read = readDefinitionFile(shippedPath(s_shippedStats), s_shippedStatsVersion, "Error loading stats: ",
                                           [&](wxSerialize& ar) {
                                               serializeSections(ar, shipped);
                                               serializeColumns(ar, shipped, false);
                                               serializeVariables(ar, shipped, false);
                                               serializeCategories(ar, shipped);
                                               serializeStats(ar, shipped, false);
                                           });
        // Without all shipped sections the user's records lose their place.
        if (read != FileRead::Whole)
            statsAtRisk = reportsAtRisk = true;
        for (int i = 0; i < shipped.getSize(); ++i) {
            st_section mirror;
            mirror.name = shipped.access(i).name;
            mirror.description = shipped.access(i).description;
            custom.append(mirror);
        }

        const double customStart = Profiler::time();
        read = readDefinitionFile(userPath(s_customStats), s_customStatsVersion, "Error loading custom stats: ",
                                  [&](wxSerialize& ar) {
                                      serializeColumns(ar, custom, true);
                                      serializeVariables(ar, custom, true);
                                      serializeStats(ar, custom, true);
                                      serializeStatOvers(ar, custom);
                                  });
        if (read == FileRead::Failed)
            statsAtRisk = true;
        const double dupeStart = Profiler::time();
        renameDuplicates(shipped, custom);
        dupeTime = Profiler::time() - dupeStart;
        customTime = Profiler::time() - customStart;

        read = readDefinitionFile(shippedPath(s_shippedReports), s_reportsVersion, "Error loading reports: ",
                                  [&](wxSerialize& ar) { serializeReports(ar, shipped, false); });
        if (read == FileRead::Failed)
            reportsAtRisk = true;

        read = readDefinitionFile(userPath(s_customReports), s_reportsVersion, "Error loading custom reports: ",
                                  [&](wxSerialize& ar) {
                                      serializeReports(ar, custom, true);
                                      serializeReportOvers(ar, custom);
                                  });
        if (read == FileRead::Failed)
            reportsAtRisk = true;
        for (int i = 0; i < custom.getSize(); ++i) {
            st_section& s = custom.access(i);
            for (int j = 0; j < s.reportOvers.getSize(); ++j)
                statstore::fixReportOverride(Stores{shipped, custom}, s.name, wxString(s.reportOvers.access(j).report));
        }
    } catch (const std::exception& e) {
        logMessage(s_logError, wxString::FromUTF8(e.what()));
        statsAtRisk = reportsAtRisk = true;
    } catch (...) {
        logMessage(s_logError, "Unknown exception occurred.");
        statsAtRisk = reportsAtRisk = true;
    }
    {
        wxMutexLocker lock(m_lock);
        m_sections = shipped;
        m_customSections = custom;
        m_customStatsAtRisk = statsAtRisk;
        m_customReportsAtRisk = reportsAtRisk;
        ++m_loadGeneration;
    }
    logMessage(s_log, "Stats and reports loaded. Load: " + Profiler::format(Profiler::time() - start) +
                          ", Custom: " + Profiler::format(customTime) + ", Dupe: " + Profiler::format(dupeTime));
}

int StatManager::loadGeneration()
{
    wxMutexLocker lock(m_lock);
    return m_loadGeneration;
}

bool StatManager::saveStats(wxString* reason)
{
    std::string statsBytes;
    std::string reportsBytes;
    Array<wxString> queries;
    bool statsAtRisk;
    bool reportsAtRisk;
    int generation;
    long sequence;
    {
        wxMutexLocker lock(m_lock);
        wxSerialize stats(s_customStatsVersion);
        serializeColumns(stats, m_customSections, true);
        serializeVariables(stats, m_customSections, true);
        serializeStats(stats, m_customSections, true);
        serializeStatOvers(stats, m_customSections);
        statsBytes = stats.getBytes();
        wxSerialize reports(s_reportsVersion);
        serializeReports(reports, m_customSections, true);
        serializeReportOvers(reports, m_customSections);
        reportsBytes = reports.getBytes();
        Array<st_section>* lists[2] = {&m_sections, &m_customSections};
        for (Array<st_section>* list : lists)
            for (int i = 0; i < list->getSize(); ++i) {
                const st_section& s = list->access(i);
                for (int j = 0; j < s.reports.getSize(); ++j)
                    queries.append(s.name + "/" + s.reports.access(j).name);
            }
        statsAtRisk = m_customStatsAtRisk;
        reportsAtRisk = m_customReportsAtRisk;
        generation = m_loadGeneration;
        sequence = ++g_saveSequence;
    }

    // The files are written outside the store's lock; the file lock keeps
    // two saves from interleaving, and an older copy never replaces a newer
    // one already written. The store's lock is not taken while the file lock
    // is held (a caller may hold the store's lock while it saves).
    bool ok = true;
    bool written[2] = {false, false};
    {
        wxMutexLocker files(g_fileLock);
        if (sequence > g_savedSequence) {
            g_savedSequence = sequence;
            const wxString* names[2] = {&s_customStats, &s_customReports};
            const std::string* contents[2] = {&statsBytes, &reportsBytes};
            const bool atRisk[2] = {statsAtRisk, reportsAtRisk};
            for (int i = 0; i < 2; ++i) {
                wxString path = userPath(*names[i]);
                wxString error;
                written[i] = vlxReplaceUserFile(path, *contents[i], atRisk[i], true, s_log, error);
                if (!written[i]) {
                    const wxString why = "Unable to save " + (path.empty() ? *names[i] : path) + ": " + error;
                    logMessage(s_logError, why);
                    if (reason && ok)
                        *reason = why;
                    ok = false;
                }
            }
        }
    }
    {
        // A file written whole leaves nothing to keep aside, unless a load
        // since has judged the files anew.
        wxMutexLocker lock(m_lock);
        if (m_loadGeneration == generation) {
            if (written[0])
                m_customStatsAtRisk = false;
            if (written[1])
                m_customReportsAtRisk = false;
        }
    }

    for (int i = 0; i < queries.getSize(); ++i)
        clearQuery(queries.access(i));
    m_statsChanged.emit();
    return ok;
}

// ---------------------------------------------------------------------------
// Conversion backups
// ---------------------------------------------------------------------------
//
// Both backups live in the user configuration folder: the program's Data
// folder is read-only once installed. The shipped file is never written, so
// restoring it is the reload; only the user's file is copied back.

namespace {

const wxString s_conversionBackup = ".conv_backup";

wxString shippedBackupPath()
{
    return userPath(s_shippedStats + s_conversionBackup);
}

wxString customBackupPath()
{
    return userPath(s_customStats + s_conversionBackup);
}

} // namespace

bool prvMakeConversionBackups(wxString& error)
{
    if (Options::getConfigDirectory().empty()) {
        error = "Unable to back up the statistic definitions: there is no user configuration folder";
        return false;
    }
    const wxString copies[2][2] = {{shippedPath(s_shippedStats), shippedBackupPath()},
                                   {userPath(s_customStats), customBackupPath()}};
    for (const auto& copy : copies) {
        const wxString& from = copy[0];
        const wxString& to = copy[1];
        // A backup of an earlier conversion must never stand for this one.
        if (wxFileName::FileExists(to))
            wxRemoveFile(to);
        if (wxFileName::Exists(to)) {
            error = "Unable to back up the statistic definitions: " + to + " cannot be replaced";
            return false;
        }
        if (!wxFileName::FileExists(from))
            continue;
        std::string bytes;
        wxString reason;
        if (!vlxReadFileBytes(from, bytes) || !vlxReplaceFile(to, bytes, reason)) {
            error = "Unable to back up the statistic definitions to " + to +
                    (reason.empty() ? wxString() : ": " + reason);
            return false;
        }
    }
    return true;
}

void prvRestoreConversionBackups()
{
    const wxString backup = customBackupPath();
    if (backup.empty() || !wxFileName::FileExists(backup))
        return;
    std::string bytes;
    wxString reason;
    if (!vlxReadFileBytes(backup, bytes) || !vlxReplaceFile(userPath(s_customStats), bytes, reason))
        logMessage(s_logError, "Unable to restore " + userPath(s_customStats) + " from " + backup + ": " + reason);
}

void prvRemoveConversionBackups()
{
    for (const wxString& path : {shippedBackupPath(), customBackupPath()})
        if (!path.empty() && wxFileName::FileExists(path))
            wxRemoveFile(path);
}
