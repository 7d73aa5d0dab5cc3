// A stand-in for the HUD program in tests: it opens the HUD channel with the
// same pipe code, records every byte the main program sends, and carries out
// scripted actions (messages to send, a lock to hold, a pause in reading).
// The tests start it as the HUD program, so it takes no arguments; the
// environment tells it what to do:
//
//   VL_HUD_PEER_DIR       its folder (required)
//   VL_HUD_PEER_MODE      "record" (default); "idle": never opens the channel;
//                         "creator": creates the channel as the main program
//                         does and holds the lock of its pipe to the HUD
//   VL_HUD_PEER_HOLD      "none": the creator takes no lock at first and
//                         waits for actions ("hold client" takes it)
//   VL_HUD_PEER_DRAIN_MS  the pause between two reads (25)
//   VL_HUD_PEER_LOCK_MS   the lock time-out (1000)
//   VL_HUD_CHANNEL        the channel suffix, as for the HUD program
//   VL_HUD_PEER_STAMP     set: after each read, also appends to "stamps" the
//                         wall-clock milliseconds and the count of bytes
//                         received so far ("<ms> <bytes>")
//
// In its folder it appends the received bytes to "received" and one line per
// event to "events" ("start <pid>", "ready", "open-failed <code>", "close",
// "creator-gone", "timeout", "sent <result>", "holding <pipe>"). Actions are
// files "cmd.<n>", taken in the order of n and deleted, one action a line:
//
//   send <message>   writes the message and CR LF to the main program
//                    (\t, \r and \n stand for TAB, CR and LF)
//   raw <bytes>      writes the bytes as they are (with the same escapes)
//   hold client|server  takes that pipe's lock and keeps it until killed
//   pause | resume   stops or resumes reading
//   exit <code>      ends with that code
//
// It ends by itself on "VL3H:Close", when the main program is no longer
// attached, and when its parent process is gone.
#include "Hud/HudChannel.h"
#include "Hud/HudIpcPipe.h"
#include "Hud/SharedMemory.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string g_dir;
pid_t g_parent = 0;

int envInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

void append(const std::string& file, const std::string& bytes)
{
    FILE* f = std::fopen((g_dir + "/" + file).c_str(), "ab");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void event(const std::string& text) { append("events", text + "\n"); }

bool parentGone() { return getppid() != g_parent; }

void sleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// Sleeps until killed or orphaned.
[[noreturn]] void hang()
{
    while (!parentGone())
        sleepMs(25);
    std::exit(0);
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[i + 1];
            if (c == 't' || c == 'r' || c == 'n' || c == '\\') {
                out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The pending action files, by number.
std::map<long, std::string> pendingCommands()
{
    std::map<long, std::string> files;
    DIR* dir = opendir(g_dir.c_str());
    if (!dir)
        return files;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, "cmd.", 4) == 0 && std::strchr(name + 4, '.') == nullptr)
            files[std::atol(name + 4)] = g_dir + "/" + name;
    }
    closedir(dir);
    return files;
}

const char* resultText(HudIpcPipe::result_e result)
{
    switch (result) {
    case HudIpcPipe::ok: return "ok";
    case HudIpcPipe::full: return "full";
    case HudIpcPipe::timedOut: return "timeout";
    default: return "not-open";
    }
}

struct Peer
{
    HudIpcPipe receive; // main program to HUD
    HudIpcPipe send;    // HUD to main program
    bool reading = true;
};

void runAction(Peer& peer, const std::string& line)
{
    std::string verb = line.substr(0, line.find(' '));
    std::string rest = line.size() > verb.size() ? line.substr(verb.size() + 1) : std::string();
    if (verb == "send" || verb == "raw") {
        std::string bytes = unescape(rest);
        if (verb == "send")
            bytes += "\r\n";
        event(std::string("sent ") + resultText(peer.send.write(bytes)));
    } else if (verb == "hold") {
        HudIpcPipe& pipe = rest == "server" ? peer.send : peer.receive;
        if (pipe.memory() && pipe.memory()->lock()) {
            event("holding " + rest);
            hang();
        }
        event("hold-failed " + rest);
    } else if (verb == "pause") {
        peer.reading = false;
    } else if (verb == "resume") {
        peer.reading = true;
    } else if (verb == "exit") {
        std::exit(std::atoi(rest.c_str()));
    }
}

void runActions(Peer& peer)
{
    for (const auto& file : pendingCommands()) {
        std::ifstream in(file.second);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::remove(file.second.c_str());
        std::istringstream lines(content);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty())
                runAction(peer, line);
    }
}

int runCreator(int lockMs)
{
    // As the main program sees it: "receive" is the pipe to the HUD.
    Peer peer;
    peer.receive.setLockTimeout(lockMs);
    peer.send.setLockTimeout(lockMs);
    if (!peer.receive.create(HudChannel::clientPipeName()) || !peer.send.create(HudChannel::serverPipeName())) {
        event("create-failed");
        return 3;
    }
    event("ready");
    const char* hold = std::getenv("VL_HUD_PEER_HOLD");
    if (!hold || std::strcmp(hold, "none") != 0) {
        if (peer.receive.memory()->lock())
            event("holding client");
        hang();
    }
    while (!parentGone()) {
        runActions(peer);
        sleepMs(25);
    }
    return 0;
}

} // namespace

int main()
{
    const char* dir = std::getenv("VL_HUD_PEER_DIR");
    if (!dir || !*dir) {
        std::fprintf(stderr, "HudStubPeer: VL_HUD_PEER_DIR is not set\n");
        return 2;
    }
    g_dir = dir;
    g_parent = getppid();
    event("start " + std::to_string(getpid()));

    const char* modeValue = std::getenv("VL_HUD_PEER_MODE");
    std::string mode = modeValue ? modeValue : "record";
    int drainMs = envInt("VL_HUD_PEER_DRAIN_MS", 25);
    int lockMs = envInt("VL_HUD_PEER_LOCK_MS", 1000);
    if (mode == "idle")
        hang();
    if (mode == "creator")
        return runCreator(lockMs);

    Peer peer;
    peer.receive.setLockTimeout(lockMs);
    peer.send.setLockTimeout(lockMs);
    int code = 0;
    if (!peer.send.open(HudChannel::serverPipeName(), &code) ||
        !peer.receive.open(HudChannel::clientPipeName(), &code)) {
        event("open-failed " + std::to_string(code));
        return 3;
    }
    event("ready");

    const bool stamp = std::getenv("VL_HUD_PEER_STAMP") != nullptr;
    unsigned long long total = 0;
    std::string bytes;
    for (;;) {
        runActions(peer);
        if (peer.reading) {
            bytes.clear();
            if (peer.receive.read(bytes) == HudIpcPipe::timedOut) {
                event("timeout");
                return 4;
            }
            if (!bytes.empty()) {
                append("received", bytes);
                if (stamp) {
                    total += bytes.size();
                    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count();
                    append("stamps", std::to_string(ms) + " " + std::to_string(total) + "\n");
                }
                if (bytes.find("VL3H:Close\ttrue\r\n") != std::string::npos) {
                    event("close");
                    return 0;
                }
            }
        }
        if (!peer.receive.creatorAlive()) {
            event("creator-gone");
            return 0;
        }
        if (parentGone())
            return 0;
        sleepMs(drainMs);
    }
}
