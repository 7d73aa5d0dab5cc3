/*
 * Runs this program's end of the HUD channel over two pipes, one for sending and one for
 * receiving. connect() opens both and starts two threads: one reads the receive pipe and queues
 * chunks, the other takes them out one by one and executes them through HudCommands. The queue is
 * shared under m_chunksLock. disconnect() must end the threads before it closes the pipes, because
 * the reader uses its pipe without a check.
 */
#include "HudExe/HudIpcClient.h"

#include "Foundation/Log.h"
#include "Foundation/ThreadPool.h"
#include "Hud/HudChannel.h"

#include <wx/utils.h>

#include <exception>

namespace {

const char* const s_client = "HudIpcClient";
const char* const s_dispatcher = "IpcClientThread";

// Stops a thread of the client and waits for it.
template <class T> void finish(std::unique_ptr<T>& thread)
{
    // Makes a repeated call harmless. The caller must not be the thread being finished, since
    // Wait() would then wait for itself.
    if (!thread)
        return;
    thread->m_running = false;
    if (thread->started())
        thread->Wait();
    thread.reset();
}

} // namespace

// Run() comes after the callback and data are set, because Entry() may begin before this
// constructor returns.
worker_thread::worker_thread(void (*callback)(void*), void* data, int)
    : wxThread(wxTHREAD_JOINABLE), m_callback(callback), m_data(data)
{
    // The priority stays the normal one: raising a thread above it needs
    // rights that a user's process does not have here.
    m_started = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode worker_thread::Entry()
{
    // The flag is looked at between calls only, so stopping takes as long as the current callback.
    while (m_running)
        m_callback(m_data);
    return 0;
}

// Close commands only set the client's shutdown flag; joining from here would block the dispatcher
// on itself. The client must outlive this thread, which keeps a plain pointer to it.
IpcClientThread::IpcClientThread(HudIpcClient* client)
    : wxThread(wxTHREAD_JOINABLE), m_client(client), m_commands([client] { client->set_shutdown(true); })
{
    m_started = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

IpcClientThread::~IpcClientThread()
{
    logMessage(s_dispatcher, wxString::Format("Closing. %lld executed.", m_commands.executed()));
}

wxThread::ExitCode IpcClientThread::Entry()
{
    wxThreadInitialize(s_dispatcher);
    logMessage(s_dispatcher, "Starting thread...");
    try {
        while (m_running) {
            update();
            // One chunk is taken per pass, so queued chunks are executed at least one poll
            // interval apart.
            wxMilliSleep(HudIpcClient::pollMs);
        }
    } catch (const std::exception& e) {
        logMessage(wxString(s_dispatcher) + " (Error)", wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage(wxString(s_dispatcher) + " (Error)", "Unknown exception");
    }
    logMessage(s_dispatcher, "Exiting thread");
    return 0;
}

void IpcClientThread::update()
{
    m_commands.execute(m_client->commands());
}

HudIpcClient::HudIpcClient() {}

HudIpcClient::~HudIpcClient() {}

bool HudIpcClient::connect()
{
    m_sendPipe = std::make_unique<HudIpcPipe>();
    if (!m_sendPipe->open(HudChannel::serverPipeName())) {
        logMessage(s_client, "(Error): unable to create send buffer");
        return false;
    }
    m_receivePipe = std::make_unique<HudIpcPipe>();
    if (!m_receivePipe->open(HudChannel::clientPipeName())) {
        logMessage(s_client, "(Error): unable to create receive buffer");
        return false;
    }
    m_ioThread = std::make_unique<worker_thread>(process_io_thread_entry, this, 80);
    m_clientThread = std::make_unique<IpcClientThread>(this);
    if (!m_ioThread->started() || !m_clientThread->started()) {
        // Nothing would read the channel: the program ends and the main
        // program starts a new one.
        logMessage(s_client, "(Error): unable to start the channel threads");
        // One of the two may be running already, so both are finished before the failure is
        // reported.
        finish(m_clientThread);
        finish(m_ioThread);
        return false;
    }
    // Set last, so check_alive() reports false until both threads run.
    m_connected = true;
    return true;
}

void HudIpcClient::disconnect()
{
    m_connected = false;
    finish(m_clientThread);
    finish(m_ioThread);
    if (m_receivePipe) {
        m_receivePipe->close();
        m_receivePipe.reset();
    }
    if (m_sendPipe) {
        m_sendPipe->close();
        m_sendPipe.reset();
    }
}

bool HudIpcClient::check_alive()
{
    if (!m_connected)
        return false;
    // Once the creator is found gone, m_connected stays false and the message is logged only once.
    if (m_receivePipe && !m_receivePipe->creatorAlive()) {
        m_connected = false;
        logMessage(s_client, "The main program has left the channel");
        return false;
    }
    return true;
}

void HudIpcClient::advise(const wxString& line)
{
    if (!m_sendPipe)
        return;
    std::string bytes(line.utf8_str());
    bytes += "\r\n";
    const bool timedOut = m_sendPipe->write(bytes) == HudIpcPipe::timedOut;
    // exchange() returns the previous state, so only the first timeout in a row is logged. The
    // next write that does not time out rearms the message. A lost line is not sent again.
    if (timedOut && !m_sendTimedOut.exchange(true))
        logMessage(s_client, "(Error): the send buffer stayed locked; message lost: " + line);
    else if (!timedOut)
        m_sendTimedOut = false;
}

std::string HudIpcClient::commands()
{
    wxCriticalSectionLocker lock(m_chunksLock);
    if (m_chunks.empty())
        return std::string();
    // Moved out under the lock but executed after its release, so a slow command does not hold up
    // the reader. Taking from the front keeps the order of arrival.
    std::string chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    return chunk;
}

void HudIpcClient::process_io()
{
    const bool timedOut = m_receivePipe->read(m_readBuffer) == HudIpcPipe::timedOut;
    if (timedOut && !m_readTimedOut)
        logMessage(s_client, "(Error): the receive buffer stayed locked; nothing read");
    m_readTimedOut = timedOut;
    if (!m_readBuffer.empty()) {
        wxCriticalSectionLocker lock(m_chunksLock);
        m_chunks.push_back(std::move(m_readBuffer));
        // A moved-from string has no guaranteed content, so it is emptied before the next read.
        m_readBuffer.clear();
    }
    // Sleeps outside the lock's block, leaving the queue free for the dispatcher.
    wxMilliSleep(pollMs);
}

void HudIpcClient::process_io_thread_entry(void* data)
{
    // data is the client that connect() passed as this.
    static_cast<HudIpcClient*>(data)->process_io();
}
