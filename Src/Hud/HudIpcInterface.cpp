/*
 * Runs the main program's end of the HUD link: it starts the HUD process, queues commands for it
 * and hands its messages back to the objects they concern. Objects register through refInc() and
 * are known to the HUD by type and id; execute() only queues, and update(), called repeatedly,
 * reads incoming messages and writes the queue through HudIpcServer. When the HUD ends or stops
 * answering, update() drops server and process, and the next pass creates both anew. The link's
 * state is guarded by m_mutex, which methods take again while already holding it, so it has to be
 * recursive.
 */
#include "Hud/HudIpcInterface.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/MutexLockerTry.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/Spawn.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcLine.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Hud/WindowUpdater.h"

#include <wx/utils.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const s_source = "HudIpcInterface";

// When set, inst() returns this link in place of the program's own. It is not owned here.
std::atomic<HudIpcInterface*> g_testLink{nullptr};

} // namespace

// ---------------------------------------------------------------------------
// HudIpcServer
// ---------------------------------------------------------------------------

HudIpcServer::HudIpcServer(const HudLinkSettings& settings) : m_settings(settings)
{
    m_send.setLockTimeout(settings.lockTimeoutMs);
    m_receive.setLockTimeout(settings.lockTimeoutMs);
}

HudIpcServer::~HudIpcServer()
{
    // The channel goes with the server: a HUD still attached keeps its
    // mapping until it detaches, and sees its creator gone.
    if (m_created) {
        m_send.remove();
        m_receive.remove();
    }
    m_send.close();
    m_receive.close();
}

bool HudIpcServer::create()
{
    // Another local user may hold objects of the channel's names (made first,
    // by mistake or to keep this user's HUD from starting): they cannot be
    // removed, so the channel takes names with a random part of this run's
    // own, which the HUD program gets from the launcher.
    const int attempts = 4;
    // Only a name held by another user leads to another attempt; any other error ends the loop at
    // once. If the second pipe fails, the first is undone, so both names carry the same suffix in
    // the end.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int code = 0;
        const wxString sendName = HudChannel::clientPipeName();
        if (m_send.create(sendName, &code)) {
            const wxString receiveName = HudChannel::serverPipeName();
            if (m_receive.create(receiveName, &code)) {
                m_created = true;
                return true;
            }
            m_send.remove();
            m_send.close();
            if (code != Vlx::SharedMemory::foreignName) {
                logMessage("HudIpcServer", "(Error): unable to create receive buffer");
                return false;
            }
            foreignName(receiveName);
        } else if (code != Vlx::SharedMemory::foreignName) {
            logMessage("HudIpcServer", "(Error): unable to create send buffer");
            return false;
        } else {
            foreignName(sendName);
        }
        // Cutting at "~" replaces the random part of an earlier attempt instead of adding to it:
        // "test~" with 16 digits becomes "test~" with 16 others, and "test" stays in front.
        HudChannel::useSuffix(HudChannel::suffix().BeforeFirst('~') + "~" + HudChannel::randomPart());
    }
    logMessage("HudIpcServer", "(Error): unable to create the channel under any name");
    return false;
}

void HudIpcServer::foreignName(const wxString& name)
{
    logMessage("HudIpcServer", "(Error): the channel name " + name +
                                   " belongs to another user of this computer; trying a name of this run's own");
    // Once per run: the user learns that someone else holds the name.
    static std::atomic<bool> told{false};
    // exchange() returns the old value, so just one caller gets past this line, even with several
    // servers or threads.
    if (told.exchange(true))
        return;
    wxMessageBoxVL3Async("Another user of this computer has made objects named " + vlxMessageEscape(name) +
                             ", the name the Hud's channel uses.  Vantrel started the Hud under another name for "
                             "this run.\n\nIf this comes up again, ask the computer's administrator to find out "
                             "who made them (ipcs -m and /dev/shm list them).",
                         "Hud Channel Name In Use", wxOK | wxICON_WARNING, nullptr, false);
}

HudIpcServer::result_e HudIpcServer::execute(const wxString& key, const wxString& value)
{
    return executeLine(HudIpcLine::commandLine(key, value));
}

// Writes one line, trying at least once even if the settings ask for zero attempts. A timeout is
// returned without a retry, since each further try could wait for the whole lock timeout again;
// other errors are retried after a pause.
HudIpcServer::result_e HudIpcServer::executeLine(const std::string& line)
{
    int attempts = m_settings.writeAttempts < 1 ? 1 : m_settings.writeAttempts;
    for (int i = 0; i < attempts; ++i) {
        HudIpcPipe::result_e result = m_send.write(line);
        if (result == HudIpcPipe::ok)
            return sent;
        if (result == HudIpcPipe::timedOut)
            return timedOut;
        if (m_settings.writeRetryMs > 0)
            wxMilliSleep(m_settings.writeRetryMs);
    }
    return failed;
}

// False means only that the receive pipe timed out, which the caller treats as a lost HUD. Nothing
// to read is a normal result and gives true.
bool HudIpcServer::advise(HudIpcInterface& link)
{
    m_readBuffer.clear();
    if (m_receive.read(m_readBuffer) == HudIpcPipe::timedOut)
        return false;
    if (m_readBuffer.empty())
        return true;
    m_lines.clear();
    HudIpcLine::splitLines(m_readBuffer, m_lines);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        HudIpcLine::message_info m = HudIpcLine::parseMessage(m_lines[i]);
        link.advise(m.id, m.type, m.command);
        // A burst of messages does not keep the thread to itself.
        if (i % 10 == 0)
            wxMilliSleep(1);
    }
    return true;
}

// ---------------------------------------------------------------------------
// HudLauncher
// ---------------------------------------------------------------------------

wxString HudLauncher::besideProgram()
{
    char buffer[4096];
    // readlink() writes no terminating zero, so the length n is passed on to FromUTF8.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // Without the link's target the bare name is used, which the access() check in execute()
    // resolves against the current directory.
    if (n <= 0)
        return "VantrelHud";
    wxString self = wxString::FromUTF8(buffer, static_cast<size_t>(n));
    return self.BeforeLast('/') + "/VantrelHud";
}

pid_t HudLauncher::execute()
{
    wxString path = m_path.empty() ? besideProgram() : m_path;
    std::string file(path.utf8_str());
    // Checked before the spawn so that a missing program and a failed launch give different
    // messages.
    if (access(file.c_str(), X_OK) != 0) {
        logMessage("HudLauncher (Error)", "Unable to locate VantrelHud");
        wxMessageBoxVL3Async("The Hud executable could not be found.", "Fatal Error", wxOK | wxICON_ERROR, nullptr,
                             false);
        return -1;
    }
    logMessage("HudLauncher", "Attempting to launch: " + path);

    // The HUD opens the channel this process made: it gets the suffix of
    // the channel names in its environment.
    std::string suffixEntry = std::string(HudChannel::suffixVariable) + "=";
    std::vector<std::string> entries;
    // Drops an inherited suffix entry, so the child gets at most one. The "=" in the compared text
    // keeps variables whose names merely start the same. With an empty suffix no entry is added,
    // which the reader takes as no suffix.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, suffixEntry.c_str(), suffixEntry.size()) != 0)
            entries.emplace_back(*e);
    wxString suffix = HudChannel::suffix();
    if (!suffix.empty())
        entries.push_back(suffixEntry + std::string(suffix.utf8_str()));
    const pid_t pid = vlxSpawn({file}, &entries, nullptr);
    if (pid < 0) {
        logMessage("HudLauncher (Error)", "Unable to launch VantrelHud");
        wxMessageBoxVL3Async("The Hud executable could not be launched.", "Fatal Error", wxOK | wxICON_ERROR,
                             nullptr, false);
        return -1;
    }
    return pid;
}

// ---------------------------------------------------------------------------
// HudIpcInterface
// ---------------------------------------------------------------------------

HudIpcInterface& HudIpcInterface::inst()
{
    if (HudIpcInterface* link = g_testLink.load())
        return *link;
    // Constructed on the first call that finds no test link, with the default settings.
    static HudIpcInterface program;
    return program;
}

void HudIpcInterface::setForTests(HudIpcInterface* link) { g_testLink = link; }

HudIpcInterface::HudIpcInterface(const HudLinkSettings& settings) : m_settings(settings)
{
    m_queue.resize(initialQueueCapacity);
}

// Deleting the server removes the channel. hudExited() then collects the exit status of a HUD that
// has already ended; one still running is not killed here.
HudIpcInterface::~HudIpcInterface()
{
    wxMutexLocker lock(m_mutex);
    discardServer();
    hudExited();
}

// The pointer goes into m_types and holds only until that vector next changes.
HudIpcInterface::type_info* HudIpcInterface::findType(const wxString& name)
{
    for (type_info& t : m_types)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Registers an object and returns its id, the slot number plus m_base: with a base of 100 the
// first object of a type gets 100, the next 101. Ids are counted per type, so an id means
// something only together with its type. Slots are not reused while the type's entry lives, so a
// late message for a released object finds null and not a newer object.
int HudIpcInterface::refInc(const wxString& type, void* object)
{
    wxMutexLocker lock(m_mutex);
    type_info* t = findType(type);
    if (!t) {
        type_info added;
        added.name = type;
        added.objects.resize(initialObjectCapacity);
        m_types.push_back(added);
        // The first object of a type brings the channel and the HUD up.
        create();
        t = findType(type);
    }
    ++t->live;
    t->objects[t->next] = object;
    ++t->next;
    // Growing right after the slot is taken keeps objects[next] valid for the next call. With 4
    // slots, taking slot 3 makes next 4 and doubles the size to 8.
    if (static_cast<int>(t->objects.size()) <= t->next)
        t->objects.resize(t->objects.size() * 2);
    return t->next - 1 + m_base;
}

// A second call for the same id finds a null slot and does nothing, so live is not lowered twice.
// The type's entry stays until update() sees that no object is left.
void HudIpcInterface::refDec(const wxString& type, int id)
{
    wxMutexLocker lock(m_mutex);
    int index = id - m_base;
    type_info* t = findType(type);
    if (index < 0 || !t || index >= static_cast<int>(t->objects.size()) || !t->objects[index])
        return;
    --t->live;
    t->objects[index] = nullptr;
}

// Puts a command at the end of the queue; nothing is written before the next update(). Commands
// are dropped while the link ignores them or has no server.
void HudIpcInterface::execute(int id, const wxString& type, const wxString& command)
{
    wxMutexLocker lock(m_mutex);
    if (m_ignore || !m_server)
        return;
    // A line longer than a pipe's data area could never be written and would
    // hold up the queue for good.
    const size_t frame = 5 + 1 + 11 + 1 + 2; // "VL3H:", TAB, id, TAB, CR LF
    // A cheap estimate first, at four bytes per character, the most UTF-8 needs. The line is built
    // and measured only when the estimate is over the limit. A command of 100 characters for
    // "TableItem" is estimated at 400 + 36 + 20 = 456 bytes.
    if (command.length() * 4 + type.length() * 4 + frame > HudIpcLine::maxLineBytes) {
        size_t bytes = HudIpcLine::commandLine("VL3H:" + type, wxString::Format("%d\t", id) + command).size();
        if (bytes > HudIpcLine::maxLineBytes) {
            logMessage("HudIpcInterface (Error)",
                       wxString::Format("Refusing a command of %d bytes for %s %d: longer than the channel carries.",
                                        static_cast<int>(bytes), type, id));
            return;
        }
    }
    int capacity = static_cast<int>(m_queue.size());
    if (m_count == capacity) {
        m_queue.resize(capacity * 2);
        logMessage(s_source, wxString::Format("Execute Buffer Size: %d", capacity * 2));
    }
    execute_info& entry = m_queue[m_count];
    entry.id = id;
    entry.type = type;
    entry.command = command;
    ++m_count;
}

void HudIpcInterface::release(int id, const wxString& type)
{
    // Held over both calls, so no other thread can queue a command for this id between its
    // "delete" and the clearing of its slot.
    wxMutexLocker lock(m_mutex);
    execute(id, type, "delete");
    refDec(type, id);
}

// One pass of the link: make a server if there is none, read the HUD's messages, then write the
// queue. Returns false when no server could be made or the HUD was given up.
bool HudIpcInterface::update()
{
    wxMutexLocker lock(m_mutex);
    if (!m_server)
        create();
    if (!m_server)
        return false;
    // Comes before the check of m_ignore and m_cache, so incoming messages are read even while
    // commands are held back; advise() drops them if the link is ignoring.
    if (!m_server->advise(*this))
        return lostHud();
    if (m_ignore || m_cache)
        return true;
    // A HUD that has ended reads nothing more: start a new one at once.
    if (hudExited())
        return lostHud();

    // Runs backwards because erase() moves the later entries down; the indices still to visit stay
    // right.
    for (int i = static_cast<int>(m_types.size()) - 1; i >= 0; --i) {
        if (m_types[i].live < 1) {
            logMessage(s_source, wxString::Format("%s::refDec() : Removing from type (%d left).", m_types[i].name,
                                                  static_cast<int>(m_types.size()) - 1));
            m_types.erase(m_types.begin() + i);
        }
    }
    if (m_count > static_cast<int>(m_queue.size())) {
        logMessage("HudIPCInterface (Error)", "Index exceeds array size");
        return false;
    }
    // m_sent outlives the pass. If the third of five commands fails, m_sent stays at 2 and the
    // next pass starts with that same command, so the order is kept.
    while (m_sent < m_count) {
        execute_info& entry = m_queue[m_sent];
        std::string line = HudIpcLine::commandLine("VL3H:" + entry.type,
                                                   wxString::Format("%d\t", entry.id) + entry.command);
        HudIpcServer::result_e result = m_server->executeLine(line);
        // A timeout gives the HUD up at once, without counting failures. The unsent entries stay
        // queued for the server that a later pass creates.
        if (result == HudIpcServer::timedOut)
            return lostHud();
        if (result != HudIpcServer::sent) {
            ++m_failures;
            break;
        }
        // Swapping with an empty string frees the text now; the entry itself stays in the vector
        // for reuse.
        wxString().swap(entry.type);
        wxString().swap(entry.command);
        ++m_executed;
        ++m_sent;
    }
    // A pass without a failed write empties the queue and resets the count, so only failures in
    // successive passes add up. With 3 allowed, the first three still return true and the fourth
    // gives the HUD up.
    if (m_failures <= m_settings.failedPassesAllowed) {
        if (m_sent == m_count) {
            m_count = 0;
            m_sent = 0;
            m_failures = 0;
        }
        return true;
    }
    return lostHud();
}

// Ends the server and the HUD and returns false for update() to pass on. The queue and the
// registered objects are kept.
bool HudIpcInterface::lostHud()
{
    logMessage(s_source, "Hud is no longer responding.");
    m_failures = 0;
    discardServer();
    killHud();
    return false;
}

// Reached from the server's advise() during update(). The id and type come from the other process,
// so the type, the range and the slot are checked before the pointer is used; a message that
// crossed a release() is dropped here.
void HudIpcInterface::advise(int id, const wxString& type, const wxString& command)
{
    wxMutexLocker lock(m_mutex);
    if (id < 0 || m_ignore)
        return;
    type_info* t = findType(type);
    int index = id - m_base;
    if (!t || index < 0 || index >= static_cast<int>(t->objects.size()) || !t->objects[index])
        return;
    dispatch(t->objects[index], type, command);
}

// The type name alone decides the cast. As the pointer was stored as void*, refInc() must have
// been given exactly a TableItem* or a WindowUpdater* for these names; a pointer to a derived
// class with another address would be misread. Unknown commands, and those lacking a needed
// argument, are ignored.
void HudIpcInterface::dispatch(void* object, const wxString& type, const wxString& command)
{
    wxString name;
    Array<wxString> args;
    HudIpcLine::splitCommand(command, name, args);
    bool hasArgument = args.getSize() > 0;
    if (type == "TableItem") {
        TableItem* item = static_cast<TableItem*>(object);
        if (name == "setPosition" && hasArgument) {
            item->ipcSetPosition(HudIpcLine::parsePoint(args.access(0)));
        } else if (name == "notes") {
            // Not each table item can edit notes, so the item is asked at run time.
            if (TableItemNoteEditor* notes = dynamic_cast<TableItemNoteEditor*>(item))
                notes->ipcNotes();
        }
    } else if (type == "WindowUpdater") {
        WindowUpdater* table = static_cast<WindowUpdater*>(object);
        if (name == "config")
            table->ipcConfig();
        else if (name == "save")
            table->ipcSave();
        else if (name == "reset")
            table->ipcReset();
        else if (name == "review")
            table->ipcReview();
        else if (name == "profActDflt")
            table->ipcProfileActiveDefault();
        else if (name == "treatAs" && hasArgument)
            table->ipcTreatAs(HudIpcLine::parseInt(args.access(0)));
        else if (name == "setMenuItemPos" && hasArgument)
            table->ipcMenuItemPos(HudIpcLine::parsePoint(args.access(0)));
        else if (name == "markHand" && hasArgument)
            table->ipcMarkHand(args.access(0));
        else if (name == "changeProfile" && hasArgument)
            table->ipcChangeProfile(args.access(0));
    }
}

// Does nothing if a server exists, so refInc(), update() and commitCache() can all call it.
void HudIpcInterface::create()
{
    wxMutexLocker lock(m_mutex);
    if (m_server)
        return;
    m_server = new HudIpcServer(m_settings);
    if (!m_server->create()) {
        delete m_server;
        m_server = nullptr;
        // update() tries again on each pass without a server, so the flag keeps the message from
        // coming up every time.
        if (!m_createErrorShown) {
            m_createErrorShown = true;
            wxMessageBoxVL3Async("Unable to launch Vantrel Hud.\n\nPlease contact support.", "Fatal Hud Error",
                                 wxOK | wxICON_ERROR, nullptr, false);
        }
        return;
    }
    // Must come before the launch: it kills by process name and would hit the new HUD too. The
    // channel exists by then, with its final suffix, which the launcher hands on.
    killHud();
    m_hudPid = HudLauncher(m_settings.programPath).execute();

    // Written directly and not queued, so the HUD gets its settings ahead of the commands that
    // wait in m_queue. "Base" carries the offset used in the object ids.
    m_server->execute("VL3H:Directory", HudIpcLine::text(Options::getDirectory()));
    m_server->execute("VL3H:CoverOverlap", wxString::Format("%d", HudOptions::coverOverlap()));
    m_server->execute("VL3H:AdjustWindowPos", HudIpcLine::boolean(HudOptions::adjustWindowPos()));
    m_server->execute("VL3H:Base", wxString::Format("%d", m_base));
    if (GeneralOptions::bestHudPerformance())
        m_server->execute("VL3H:BestPerformance", "true");
    ++m_executed;
}

void HudIpcInterface::close()
{
    logMessage(s_source, "Closing connection...");
    // The exit path must not wait for ever on a pass in progress, nor write
    // through a server that the pass is discarding.
    wxMutexLockerTry lock(m_mutex, m_settings.closeWaitMs);
    if (!lock.isLocked()) {
        logMessage("HudIpcInterface (Error)", "Closing connection: the link stayed busy; the Hud was not told.");
        return;
    }
    ++m_executed;
    // Only tells the HUD to close; the server stays until someone discards it.
    if (m_server)
        m_server->execute("VL3H:Close", "true");
}

// From now on execute() still queues, but update() returns before writing. It also ends a period
// of ignoring.
void HudIpcInterface::cacheCommands()
{
    wxMutexLocker lock(m_mutex);
    m_cache = true;
    m_ignore = false;
    logMessage(s_source, "Caching commands...");
}

// Replaces the channel and the HUD, then leaves the cached commands to the next update(). The old
// server goes first because create() does nothing while one exists. The lock is held through the
// pause, so other callers wait.
void HudIpcInterface::commitCache()
{
    wxMutexLocker lock(m_mutex);
    m_cache = false;
    logMessage(s_source, "No longer caching, commiting cached commands...");
    close();
    discardServer();
    if (m_settings.commitPauseMs > 0)
        wxMilliSleep(m_settings.commitPauseMs);
    create();
}

void HudIpcInterface::ignoreCommands(bool ignore)
{
    wxMutexLocker lock(m_mutex);
    m_ignore = ignore;
    // The queue is emptied when ignoring starts and also when it ends. Registered objects are
    // forgotten only at the start, which makes their old ids invalid.
    emptyQueue();
    if (ignore) {
        forgetTypes();
        logMessage(s_source, "Ignoring commands...");
    }
}

void HudIpcInterface::stop()
{
    wxMutexLocker lock(m_mutex);
    // Forgotten first, so messages read by the last update() reach no object. That pass can still
    // write waiting commands; whatever is left is thrown away after it.
    forgetTypes();
    if (m_server)
        update();
    emptyQueue();
    logMessage(s_source, wxString::Format("Stopping. %d executed", m_executed));
}

void HudIpcInterface::emptyQueue()
{
    // Swapping in a new vector gives back the memory of a queue that had grown. The size must stay
    // above zero, since execute() grows the queue by doubling it.
    std::vector<execute_info> fresh(initialQueueCapacity);
    m_queue.swap(fresh);
    m_count = 0;
    m_sent = 0;
}

// Drops the records only; the objects belong to their creators.
void HudIpcInterface::forgetTypes() { m_types.clear(); }

void HudIpcInterface::discardServer()
{
    delete m_server;
    m_server = nullptr;
}

void HudIpcInterface::kill_hud_processes(const wxString& processName)
{
    unsigned pids[256];
    int found = vlxProcess::getProcessIds(processName.wc_str(), pids, 256);
    for (int i = 0; i < found; ++i) {
        pid_t pid = static_cast<pid_t>(pids[i]);
        // The search by name could also list this process, which must not kill itself.
        if (pid == getpid())
            continue;
        logMessage(s_source, wxString::Format("Killing Hud Process: %d", static_cast<int>(pid)));
        if (kill(pid, SIGKILL) == 0)
            continue;
        if (errno == EINVAL)
            logMessage(s_source, "(Error) Kill: Bad Signal");
        else if (errno == EPERM)
            logMessage(s_source, "(Error) Kill: Access Denied");
        else if (errno == ESRCH)
            logMessage(s_source, "(Error) Kill: No Process");
    }
}

// Kills by name first, which also catches HUDs that this process did not start, then deals with
// its own child.
void HudIpcInterface::killHud()
{
    kill_hud_processes(m_settings.processName);
    if (m_hudPid <= 0)
        return;
    // Only a child not yet reaped is still ours to kill: its id cannot have
    // gone to another process.
    if (waitpid(m_hudPid, nullptr, WNOHANG) == 0) {
        kill(m_hudPid, SIGKILL);
        // Waits up to about a second, 1000 rounds of 1 ms, to collect the killed child so that it
        // does not remain as a zombie.
        for (int i = 0; i < 1000 && waitpid(m_hudPid, nullptr, WNOHANG) == 0; ++i)
            wxMilliSleep(1);
    }
    m_hudPid = -1;
}

// Asks without blocking whether the child has ended. With no child it returns false, so a HUD that
// was not started does not count as lost.
bool HudIpcInterface::hudExited()
{
    if (m_hudPid <= 0)
        return false;
    int status = 0;
    pid_t result = waitpid(m_hudPid, &status, WNOHANG);
    if (result == 0)
        return false;
    if (result == m_hudPid) {
        if (WIFEXITED(status))
            logMessage(s_source, wxString::Format("Hud process %d exited with code %d.", static_cast<int>(m_hudPid),
                                                  WEXITSTATUS(status)));
        else if (WIFSIGNALED(status))
            logMessage(s_source, wxString::Format("Hud process %d ended by signal %d.", static_cast<int>(m_hudPid),
                                                  WTERMSIG(status)));
    }
    // The status can be collected only once, and the system may then reuse the id, so it is
    // forgotten at once. An error from waitpid() also ends up here, without a log line.
    m_hudPid = -1;
    return true;
}

bool HudIpcInterface::hasServer()
{
    wxMutexLocker lock(m_mutex);
    return m_server != nullptr;
}

pid_t HudIpcInterface::getHudProcess()
{
    wxMutexLocker lock(m_mutex);
    return m_hudPid;
}

// Counts the queued commands written, plus one for each create() that got a server and one for
// each close() that got the lock.
int HudIpcInterface::getExecuted()
{
    wxMutexLocker lock(m_mutex);
    return m_executed;
}

int HudIpcInterface::getPending()
{
    wxMutexLocker lock(m_mutex);
    // Commands still to be written: with 5 queued and 2 sent, 3.
    return m_count - m_sent;
}

int HudIpcInterface::getFailures()
{
    wxMutexLocker lock(m_mutex);
    return m_failures;
}

int HudIpcInterface::getQueueCapacity()
{
    wxMutexLocker lock(m_mutex);
    // The slots allocated, not the commands waiting.
    return static_cast<int>(m_queue.size());
}
