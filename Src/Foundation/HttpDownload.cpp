/*
 * Downloads one URL into a file on the thread that calls run(). transfer() connects, sends a GET
 * request and parses the reply through a Reader, which bounds each wait and watches for a stop
 * request. The body goes to a ".part" file that takes the final name only after the transfer has
 * ended. Meanwhile getInfo() gives the byte counts, from which DownloadText makes the progress
 * texts. Failures leave transfer() as exceptions, and a stop leaves it as Stopped, which run()
 * handles apart from them.
 */
#include "Foundation/HttpDownload.h"

#include "Foundation/Exception.h"
#include "Foundation/Http.h"
#include "Foundation/Log.h"
#include "Foundation/Socket.h"
#include "Foundation/Url.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <chrono>
#include <poll.h>
#include <memory>
#include <mutex>
#include <string>

namespace {

const char* const kSource = "WindowDialogDownload::Worker";
const char* const kErrorSource = "WindowDialogDownload (Error)";

std::mutex g_limitsLock;
HttpDownload::Limits g_limits;

// Returns a copy, so a transfer keeps the bounds it started with even if they are changed
// meanwhile.
HttpDownload::Limits limits()
{
    std::lock_guard<std::mutex> lock(g_limitsLock);
    return g_limits;
}

// The transfer was stopped on request: not a failure.
struct Stopped
{
};

// The steady clock is not moved by changes to the system time, so a wait can neither end early nor
// hang because of one.
int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The socket's bytes as they arrive, with every wait bounded and the stop
// request looked at while waiting.
class Reader
{
public:
    // Keeps references only: the socket, the limits and the stop flag must outlive the reader.
    Reader(TcpSocket& socket, const HttpDownload::Limits& limits, const std::atomic<bool>& stop)
        : m_socket(socket), m_limits(limits), m_stop(stop)
    {
    }

    // Waits up to ms for a byte or the server's close; false when neither
    // came.
    bool wait(int ms)
    {
        const int64_t end = nowMs() + ms;
        for (int polls = 0;; ++polls) {
            // Looked at before each poll, so a stop during a wait is noticed after about pollMs at
            // the latest, however long the whole wait may be.
            if (m_stop)
                throw Stopped();
            // Bytes the TLS layer holds already, bytes on the descriptor, or
            // its end.
            if (m_socket.canRead() || !m_socket.isReadable())
                return true;
            pollfd p{m_socket.getSocket(), POLLIN, 0};
            // A hang-up or an error also counts as an arrival: the caller's next read then finds
            // the end at once instead of waiting out the time.
            if (::poll(&p, 1, m_limits.pollMs) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)))
                return true;
            // Tests for equality so that one long wait counts as one delay, at its 101st poll.
            if (polls == 100)
                ++delays;
            // Tested after the poll, so even a wait of 0 ms polls once; a wait may overrun by
            // about one pollMs.
            if (nowMs() >= end)
                return false;
        }
    }

    // Reads what is there into the pending bytes; false when the server has
    // closed the connection. A silent server past the stall bound fails.
    bool fill()
    {
        if (!m_socket.isReadable())
            return false;
        if (!wait(m_limits.stallMs))
            throw Exception("Server is not responding");
        // wait() also returns true for a close, so the socket is asked again before reading.
        if (!m_socket.isReadable())
            return false;
        char buffer[8192];
        // Times the read alone, without the wait before it, for the summary in the log.
        const int64_t start = nowMs();
        const int n = m_socket.read(buffer, sizeof buffer);
        readMs += nowMs() - start;
        ++reads;
        if (n <= 0) {
            logMessage(kSource, "Zero bytes read");
            return false;
        }
        pending.append(buffer, n);
        return true;
    }

    // One line of a chunked body, without its line end.
    std::string line()
    {
        for (;;) {
            // Bytes may already hold several lines or the data after one; only the line and its
            // end are taken, and the rest stays pending.
            const size_t end = pending.find('\n');
            if (end != std::string::npos) {
                std::string text = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!text.empty() && text.back() == '\r')
                    text.pop_back();
                return text;
            }
            // Reached only while no line end is pending, so it limits a single line and not the
            // data buffered behind it.
            if (pending.size() > m_limits.maxHeaderBytes)
                throw Exception("The server sent a line longer than it may be");
            if (!fill())
                throw Exception("The server closed the connection before the end of the file");
        }
    }

    // Bytes received but not yet used. Whoever uses some erases them from the front; fill()
    // appends at the back.
    std::string pending;
    // These three counts serve the log line at the end of a transfer and steer nothing.
    int reads = 0;
    int delays = 0;
    int64_t readMs = 0;

private:
    TcpSocket& m_socket;
    const HttpDownload::Limits& m_limits;
    const std::atomic<bool>& m_stop;
};

// The value of a header field, found without regard to case; false when the
// header has no such field.
bool field(const std::string& head, const char* name, std::string& value)
{
    // The leading line feed ties the match to the start of a line, so "Length" is not found inside
    // "Content-Length". It also means head has to begin with a line feed, which transfer() puts
    // there.
    const std::string wanted = std::string("\n") + name + ":";
    // Lower-casing byte by byte keeps the length, so a position found in the copy is valid in
    // head, from which the value is taken in its own case.
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    std::string lowerWanted = wanted;
    for (char& c : lowerWanted)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const size_t at = lower.find(lowerWanted);
    if (at == std::string::npos)
        return false;
    const size_t start = at + wanted.size();
    size_t end = head.find('\n', start);
    if (end == std::string::npos)
        end = head.size();
    value = head.substr(start, end - start);
    const size_t first = value.find_first_not_of(" \t\r");
    const size_t last = value.find_last_not_of(" \t\r");
    // A field with nothing but blanks gives an empty value and still counts as found.
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    return true;
}

bool digitsOnly(const std::string& text)
{
    // Eighteen digits stay below the largest 64-bit value, which has nineteen, so std::stoll
    // cannot overflow on text accepted here.
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

wxString text(const std::string& bytes)
{
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

} // namespace

HttpDownload::HttpDownload(const wxString& url, const wxString& file) : m_url(url), m_file(file)
{
}

// Null restores the default limits. A transfer already running keeps its own copy.
void HttpDownload::setLimitsForTests(const Limits* limits)
{
    std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits ? *limits : Limits();
}

// The two numbers are read one after the other, so they may belong to slightly different moments.
// The total is set only when the reply is read by its Content-Length.
void HttpDownload::getInfo(int64_t& total, int64_t& received) const
{
    total = m_total;
    received = m_received;
}

// False means failed or stopped; m_stopped tells which. Stopped is caught inside the callback, so
// vlxRunLogged() does not see a stop as an error.
bool HttpDownload::run(wxString& error)
{
    error.clear();
    m_stopped = false;
    bool done = false;
    vlxRunLogged(kErrorSource, error, [&] {
        try {
            transfer();
            done = true;
        } catch (const Stopped&) {
            m_stopped = true;
            // Unwinding transfer() has already closed the file, so it can be removed here.
            if (wxFileExists(m_file + ".part"))
                wxRemoveFile(m_file + ".part");
            logMessage(kSource, "Download stopped.");
        }
    });
    return done;
}

void HttpDownload::transfer()
{
    const Limits bounds = limits();
    logMessage(kSource, "Creating socket...");
    Url url(m_url);
    std::unique_ptr<TcpSocket> socket;
    // A second, non-owning pointer to the socket for the calls that only TLS has; null means a
    // plain connection.
    SslSocket* secure = nullptr;
    if (url.getScheme().Lower().StartsWith("https")) {
        secure = new SslSocket(false);
        secure->setPeerName(url.getHostName());
        socket.reset(secure);
    } else {
        socket = std::make_unique<TcpSocket>();
    }

    logMessage(kSource, "DNS lookup...");
    const unsigned address = Dns::lookup(url.getHostName());

    logMessage(kSource, "Socket connect...");
    socket->connectWithin(blue::InetAddress(address), url.getPort(), bounds.connectMs, bounds.stallMs);
    // The handshake needs the connected socket and has to be finished before the request is
    // written.
    if (secure)
        secure->sslConnect(SslSocket::SSLv23);

    logMessage(kSource, "Sending request...");
    Request request;
    request.setMethod("GET");
    request.accessHeaders().addField(FIELD_REFERER, "Vantrel Application");
    request.accessHeaders().addField(FIELD_USER_AGENT, "Vantrel 3.15");
    request.write(socket.get(), url, false);

    Reader reader(*socket, bounds, m_stop);
    // The first byte has its own bound, answerMs; later waits use stallMs. A stop requested during
    // the look-up or the connect takes effect here.
    if (!reader.wait(bounds.answerMs))
        throw Exception("Server is not responding");

    logMessage(kSource, "Reading response...");
    // The header ends at the first empty line of the bytes received so far.
    size_t headerEnd = std::string::npos, bodyStart = 0;
    for (;;) {
        // Both kinds of empty line are looked for and the earlier one wins, since the other may
        // occur by chance in the body. The body starts 4 bytes after the first kind and 2 after
        // the second.
        const size_t crlf = reader.pending.find("\r\n\r\n");
        const size_t lf = reader.pending.find("\n\n");
        if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) {
            headerEnd = crlf;
            bodyStart = crlf + 4;
        } else if (lf != std::string::npos) {
            headerEnd = lf;
            bodyStart = lf + 2;
        }
        if (headerEnd != std::string::npos)
            break;
        // Without this bound a server that never ends its header could fill the memory.
        if (reader.pending.size() > bounds.maxHeaderBytes)
            throw Exception("The server's answer has a header without an end");
        if (!reader.fill())
            throw Exception("The server closed the connection before the end of its answer");
    }
    // The added line feed lets field() treat the first line like the others. What stays pending
    // after the erase is the start of the body.
    const std::string head = "\n" + reader.pending.substr(0, headerEnd);
    reader.pending.erase(0, bodyStart);

    // Only a success is saved: an error page is not the file.
    const size_t lineEnd = head.find('\n', 1);
    // Skips the added line feed. From "HTTP/1.1 200 OK" the three characters after the first blank
    // give the code "200".
    const std::string status = head.substr(1, lineEnd == std::string::npos ? std::string::npos : lineEnd - 1);
    const size_t space = status.find(' ');
    const std::string code = space == std::string::npos ? std::string() : status.substr(space + 1, 3);
    // A redirection such as 302 is not followed and fails here as well.
    if (status.compare(0, 5, "HTTP/") != 0 || code.size() != 3 || code[0] != '2')
        throw Exception("The server did not send the file: " + text(status).Trim());

    std::string value;
    // -1 stands for a length the server did not give; 0 is a real length and produces an empty
    // file.
    int64_t length = -1;
    bool chunked = false;
    // Tested before Content-Length: when both are present the chunks decide where the body ends.
    if (field(head, "Transfer-Encoding", value)) {
        // Only plain chunking is undone, so a list such as "gzip, chunked" is refused instead of
        // saving compressed bytes.
        if (!wxString(text(value)).IsSameAs("chunked", false))
            throw Exception("The server sent the file in an encoding that cannot be read: " + text(value));
        chunked = true;
    } else if (field(head, "Content-Length", value)) {
        if (!digitsOnly(value))
            throw Exception("Invalid content-length given by server '" + text(value) + "'");
        length = std::stoll(value);
        m_total = length;
    }

    const wxString part = m_file + ".part";
    wxFile out;
    // Overwrites a partial file left from an earlier attempt.
    if (!out.Create(part, true, wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IROTH))
        throw Exception("Unable to create file: " + part);
    auto write = [&](const char* bytes, size_t n) {
        if (n == 0)
            return;
        // A short write, as on a full disk, is a failure; bytes are counted only once they are
        // written.
        if (out.Write(bytes, n) != n)
            throw Exception("Unable to write file: " + part);
        m_received += static_cast<int64_t>(n);
    };

    if (chunked) {
        for (;;) {
            std::string sizeLine = reader.line();
            const size_t semicolon = sizeLine.find(';');
            if (semicolon != std::string::npos)
                sizeLine.erase(semicolon);
            while (!sizeLine.empty() && (sizeLine.back() == ' ' || sizeLine.back() == '\t'))
                sizeLine.pop_back();
            // Fifteen hexadecimal digits fit into 64 bits, so std::stoll cannot overflow. The
            // character test turns away signs and the "0x" prefix, which std::stoll would accept.
            if (sizeLine.empty() || sizeLine.size() > 15 ||
                sizeLine.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                throw Exception("Invalid chunk size given by server '" + text(sizeLine) + "'");
            int64_t left = std::stoll(sizeLine, nullptr, 16);
            if (left == 0)
                break;
            while (left > 0) {
                if (reader.pending.empty() && !reader.fill())
                    throw Exception("The server closed the connection before the end of the file");
                // A chunk may be spread over many reads, and pending may already hold the next
                // one, so the smaller of the two sizes is taken.
                const size_t n = static_cast<size_t>(std::min<int64_t>(left, reader.pending.size()));
                write(reader.pending.data(), n);
                reader.pending.erase(0, n);
                left -= n;
            }
            // After the data only the chunk's line end may follow, which line() returns as an
            // empty string; other text means the size was wrong.
            if (!reader.line().empty())
                throw Exception("The server sent a chunk longer than it said");
        }
        // Trailer fields up to the empty line.
        while (!reader.line().empty()) {
        }
    } else if (length >= 0) {
        while (m_received < length) {
            if (reader.pending.empty() && !reader.fill())
                throw Exception(wxString::Format("The server closed the connection after %lld of %lld bytes",
                                                 (long long)m_received.load(), (long long)length));
            // Bytes beyond the announced length are not written.
            const size_t n = static_cast<size_t>(std::min<int64_t>(length - m_received, reader.pending.size()));
            write(reader.pending.data(), n);
            reader.pending.erase(0, n);
        }
        logMessage(kSource, "Finished downloading, breaking out of loop");
    } else {
        // No length: the body ends where the server closes the connection.
        write(reader.pending.data(), reader.pending.size());
        reader.pending.clear();
        // A server that merely falls silent makes fill() throw, so only a close ends this loop.
        while (reader.fill()) {
            write(reader.pending.data(), reader.pending.size());
            reader.pending.clear();
        }
    }
    out.Close();
    // Keeps the divisor of the averages below at 1 or more.
    const int reads = reader.reads > 0 ? reader.reads : 1;
    logMessage(kSource, wxString::Format("Read complete (%lld bytes read, %lld bytes needed, %lld bytes per read, %d "
                                         "delays, %d reads, %lld ms per read).",
                                         (long long)m_received.load(), (long long)(length < 0 ? 0 : length),
                                         (long long)(m_received / reads), reader.delays, reader.reads,
                                         (long long)(reader.readMs / reads)));
    // The last argument lets the new file replace an existing one of that name.
    if (!wxRenameFile(part, m_file, true))
        throw Exception("Unable to rename " + part + " to " + m_file);
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

namespace DownloadText {

// Counts whole seconds and gives no text before the first is over: 3145728 bytes in 2500 ms count
// as 2 seconds and give "1536 KB/s".
wxString rate(int64_t bytes, int64_t elapsedMs)
{
    const int64_t seconds = elapsedMs / 1000;
    if (seconds <= 0)
        return wxString();
    return wxString::Format("%lld KB/s", (long long)(double(bytes) / double(seconds) / 1024.0));
}

wxString progress(int64_t total, int64_t received, int64_t elapsedMs)
{
    // Without a known total, or before the first byte, there is no progress text.
    if (elapsedMs <= 0 || total <= 0 || received <= 0)
        return wxString();
    // The cast cuts the fraction off, so 999 of 1000 bytes show 99% and not 100%.
    const int percent = static_cast<int>(double(received) / double(total) * 100.0);
    // Totals up to 1048576 bytes are shown in whole KB, larger ones in MB. 1572864 of 3145728
    // bytes after 2000 ms give "1.50 MB of 3.00 MB (50%) - 768 KB/s".
    wxString textOut =
        total <= 1048576
            ? wxString::Format("%lld KB of %lld KB (%d%%)", (long long)(received / 1024), (long long)(total / 1024),
                               percent)
            : wxString::Format("%.2f MB of %.2f MB (%d%%)", double(received) / 1048576.0, double(total) / 1048576.0,
                               percent);
    const wxString speed = rate(received, elapsedMs);
    if (!speed.empty())
        textOut += " - " + speed;
    return textOut;
}

} // namespace DownloadText
