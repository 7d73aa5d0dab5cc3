#include "Foundation/ThreadedNetwork.h"

#include "Foundation/Exception.h"
#include "Foundation/Http.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/Socket.h"
#include "Foundation/ThreadPool.h"
#include "Foundation/Url.h"

#include <memory>
#include <sys/socket.h>
#include <sys/time.h>
#include <wx/utils.h>

namespace {

const wxString readSource = "ConnectorReadThread";

wxString exceptionText(const std::exception& e)
{
    return "Exception:" + wxString::FromUTF8(e.what());
}

// Runs the worker and waits for it in 250 ms steps. True when it has ended
// (the caller then deletes it); false when it could not start or overran the
// time-out, and an overrunning worker goes to the reaper.
template <class Worker>
bool waitForWorker(Worker* worker, int timeoutMs, ThreadedReadControl* control = nullptr)
{
    if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
        logMessage("System (Error)", "Unable to start a network thread");
        delete worker;
        return false;
    }
    wxMilliSleep(1);
    const int64_t start = wxGetTime();
    while (!worker->isFinished()) {
        if (wxGetTime() - start >= timeoutMs) {
            ThreadDestroyer::m_inst.monitor(worker);
            return false;
        }
        if (control && control->stopRequested && control->stopRequested()) {
            control->stopped = true;
            ThreadDestroyer::m_inst.monitor(worker);
            return false;
        }
        wxMilliSleep(control && control->stopRequested ? 50 : 250);
    }
    worker->Wait();
    return true;
}

// Bounds every blocking send and receive on the descriptor.
void limitBlockingCalls(int fd, int timeoutMs)
{
    if (timeoutMs < 1)
        timeoutMs = 1;
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Asks an HTTP proxy for a tunnel to the URL's host and port, through which
// TLS then runs end to end with the server.
void openTunnel(TcpSocket* socket, const Url& url)
{
    const wxString authority = wxString::Format("%s:%u", url.getHostName(), url.getPort());
    const wxString request = "CONNECT " + authority + " " + HttpVersion::getVersionString() + "\r\n"
                           + FIELD_HOST + ": " + authority + "\r\n\r\n";
    wxScopedCharBuffer bytes = request.utf8_str();
    socketWriteAll(socket, bytes.data(), static_cast<int>(bytes.length()));

    wxString status = readLine(socket);
    status.Trim(true).Trim(false);
    Headers ignored;
    ignored.readFrom(socket);
    const wxString code = status.AfterFirst(' ').BeforeFirst(' ');
    if (!status.StartsWith("HTTP") || code.length() != 3 || !code.StartsWith("2"))
        throw Exception("Proxy refused the tunnel: " + status);
}

} // namespace

// ---------------------------------------------------------------------------

ConnectorThread::ConnectorThread(TcpSocket* socket, const wxString& host, int port)
    : wxThread(wxTHREAD_JOINABLE)
    , m_socket(socket)
    , m_host(host)
    , m_port(port)
{
}

wxThread::ExitCode ConnectorThread::Entry()
{
    wxThreadInitialize("ConnectorThread");
    logMessage("ConnectorThread::Entry", "Beginning thread.");
    try {
        const blue::InetAddress address(Dns::lookup(m_host));
        if (m_socket) {
            m_socket->connect(address, m_port);
        } else {
            TcpSocket own;
            own.connect(address, m_port);
        }
    } catch (const std::exception& e) {
        logMessage("ConnectorThread", exceptionText(e));
    } catch (...) {
        logMessage("ConnectorThread", "Returning.");
    }
    m_finished = true;
    logMessage("ConnectorThread", "Returning.");
    return nullptr;
}

bool wxThreadedConnect(TcpSocket* socket, const wxString& host, int port, int timeoutMs)
{
    logMessage("System", wxString::Format("Connecting to: %s:%d", host, port));
    ConnectorThread* worker = new ConnectorThread(socket, host, port);
    if (!waitForWorker(worker, timeoutMs))
        return false;
    delete worker;
    return true;
}

// ---------------------------------------------------------------------------

ConnectorReadThread::ConnectorReadThread(const wxString& server, const wxString& path, const wxString& postData,
                                         int timeoutMs, std::size_t maxBytes)
    : wxThread(wxTHREAD_JOINABLE)
    , m_server(server)
    , m_path(path)
    , m_postData(postData)
    , m_timeoutMs(timeoutMs)
    , m_maxBytes(maxBytes)
{
}

wxThread::ExitCode ConnectorReadThread::Entry()
{
    wxThreadInitialize(readSource);
    logMessage("ConnectorReadThread::Entry", "Beginning thread.");
    try {
        run();
    } catch (const HttpBodyTooLarge& e) {
        logMessage(readSource, exceptionText(e));
        m_tooLarge = true;
        m_failed = true;
    } catch (const std::exception& e) {
        logMessage(readSource, exceptionText(e));
        m_failed = true;
    } catch (...) {
        logMessage(readSource, "Returning.");
        m_failed = true;
    }
    m_finished = true;
    logMessage(readSource, "Returning.");
    return nullptr;
}

void ConnectorReadThread::run()
{
    const wxString proxy = ApplicationOptions::proxyServer();
    const int proxyPort = ApplicationOptions::proxyPort();
    logMessage(readSource, "Creating socket...");

    const Url url(m_server + m_path);
    const bool secure = m_server.Lower().StartsWith("https://");
    const bool viaProxy = !proxy.empty();
    bool proxyTls = false;
    wxString connectHost;
    unsigned port;
    if (viaProxy) {
        logMessage(readSource, wxString::Format("Using proxy server: %s:%d", proxy, proxyPort));
        const Url proxyUrl(proxy);
        proxyTls = proxy.Lower().StartsWith("https://");
        if (proxyTls && secure)
            throw Exception("An HTTPS request cannot be tunnelled through a TLS connection to the proxy");
        connectHost = proxyUrl.getHostName();
        port = proxyPort != 0 ? static_cast<unsigned>(proxyPort) : (secure || proxyTls ? 443 : 80);
    } else {
        // The scheme's port, unless the address names one.
        connectHost = url.getHostName();
        port = url.getPort();
    }

    std::unique_ptr<TcpSocket> socket;
    SslSocket* tls = nullptr;
    if (secure || proxyTls) {
        tls = new SslSocket(false);
        socket.reset(tls);
    } else {
        socket = std::make_unique<TcpSocket>();
    }

    logMessage(readSource, "DNS lookup...");
    const blue::InetAddress address(Dns::lookup(connectHost));
    logMessage(readSource, "Socket connect...");
    socket->connect(address, port);
    limitBlockingCalls(socket->getSocket(), m_timeoutMs);
    if (viaProxy && secure)
        openTunnel(socket.get(), url);
    if (tls) {
        tls->setPeerName(proxyTls ? connectHost : url.getHostName());
        tls->sslConnect(SslSocket::SSLv23);
    }

    logMessage(readSource, "Sending request...");
    Request request;
    request.accessHeaders().addField(FIELD_REFERER, "Vantrel Application");
    request.accessHeaders().addField(FIELD_USER_AGENT, "Vantrel 3.15");
    if (!m_postData.empty()) {
        request.setMethod("POST");
        wxScopedCharBuffer bytes = m_postData.utf8_str();
        request.setContent(Buffer(static_cast<int>(bytes.length()), bytes.data()), "text/plain");
    }
    // Through a tunnel the server itself reads the request.
    request.write(socket.get(), url, viaProxy && !secure);

    const int64_t start = wxGetTime();
    while (!socket->canRead()) {
        if (!socket->isOpen())
            throw Exception("Connection closed by server without a reply");
        if (wxGetTime() - start >= m_timeoutMs)
            throw Exception(wxString::Format("No reply from server within %d ms", m_timeoutMs));
        wxMilliSleep(10);
    }

    logMessage(readSource, "Reading response...");
    Response response;
    response.read(socket.get(), m_maxBytes);
    if (response.responseCodeMatches(Response::SUCCESS))
        m_result = response.getContent();
    else
        logMessage(readSource, wxString::Format("Server responded with: %d", response.getResponseCode()));
    logMessage(readSource, "Read complete.");
}

bool wxThreadedRead(const wxString& server, const wxString& path, int timeoutMs, Buffer& out,
                    const wxString& postData, std::size_t maxBytes, ThreadedReadControl* control)
{
    // The frequent requests of the table-finding service are not logged.
    if (!path.Contains("tabledata") && !path.Contains("vl_feed") && !path.Contains("seatwise"))
        logMessage("System", "Attempting to connect to: " + server + path);
    logMessage("wxThreadedRead", "Starting read thread ...");
    ConnectorReadThread* worker = new ConnectorReadThread(server, path, postData, timeoutMs, maxBytes);
    if (!waitForWorker(worker, timeoutMs, control))
        return false;
    const bool ok = !worker->hasFailed();
    if (control)
        control->tooLarge = worker->wasTooLarge();
    if (ok) {
        logMessage("wxThreadedRead", "Getting data ...");
        out = worker->getResult();
    }
    delete worker;
    return ok;
}
