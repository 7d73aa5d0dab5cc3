#pragma once

// Network calls that never hang their caller: each runs on a worker thread of
// its own while the caller waits in 250 ms steps up to a time-out. A worker
// that overruns is handed to the thread reaper (ThreadDestroyer) and the call
// returns false.

#include "Foundation/Buffer.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstddef>
#include <functional>

class TcpSocket;

// Connects the socket to host:port. True when the worker finished within the
// time-out, whether or not the connection was made (test the socket); false
// on time-out. A socket lent to a worker that overran stays in its use until
// the worker ends.
bool wxThreadedConnect(TcpSocket* socket, const wxString& host, int port, int timeoutMs);

// One HTTP or HTTPS request of server + path ("https://" selects TLS): a POST
// of postData as "text/plain", or a GET when postData is empty. True when the
// worker answered within the time-out: out then holds the body of a 2xx reply
// and is empty for any other reply. False on time-out or when the request
// failed (out is left as it was); the reason is logged. A reply whose body
// is larger than maxBytes (0: no bound) fails the request.
// What a caller of wxThreadedRead may add: a stop test polled while the
// read waits (a read stopped that way goes to the reaper as on a time-out),
// and why a failed read failed.
struct ThreadedReadControl
{
    std::function<bool()> stopRequested;
    bool stopped = false;  // the stop test ended the wait
    bool tooLarge = false; // the body outgrew maxBytes
};

bool wxThreadedRead(const wxString& server, const wxString& path, int timeoutMs, Buffer& out,
                    const wxString& postData, std::size_t maxBytes = 0, ThreadedReadControl* control = nullptr);

class ConnectorThread : public wxThread
{
public:
    // socket may be null: the worker then connects a socket of its own.
    ConnectorThread(TcpSocket* socket, const wxString& host, int port);
    bool isFinished() const { return m_finished; }

protected:
    ExitCode Entry() override;

private:
    TcpSocket* m_socket;
    wxString m_host;
    int m_port;
    std::atomic<bool> m_finished{false};
};

class ConnectorReadThread : public wxThread
{
public:
    // timeoutMs also bounds every blocking read of the worker, so that a
    // worker its caller gave up on ends by itself.
    ConnectorReadThread(const wxString& server, const wxString& path, const wxString& postData, int timeoutMs,
                        std::size_t maxBytes = 0);
    bool isFinished() const { return m_finished; }
    bool hasFailed() const { return m_failed; }
    bool wasTooLarge() const { return m_tooLarge; }
    // Read by the caller once the thread has ended.
    const Buffer& getResult() const { return m_result; }

protected:
    ExitCode Entry() override;

private:
    void run();

    wxString m_server;
    wxString m_path;
    wxString m_postData;
    int m_timeoutMs;
    std::size_t m_maxBytes;
    Buffer m_result;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_tooLarge{false};
    std::atomic<bool> m_finished{false};
};
