#include "Import/MailBox.h"

#include "Foundation/DateUtil.h"
#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/Md5.h"
#include "Foundation/Socket.h"
#include "Foundation/ThreadedNetwork.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Foundation/NumberUtil.h"

#include <wx/utils.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <vector>

namespace {

const wxString kErrorSource = "MailBox (Error)";
// A reply line longer than this is no line of a mail (their limit is 998
// characters): the read fails instead of filling memory.
const size_t kMaxLineLength = 64 * 1024;
// The most messages a listing takes: a server that lists more is refused
// rather than let fill memory.
const int kMaxListed = 1000000;
// A download tells the import window that it goes on every this many lines.
const int kPulseLines = 100;

std::atomic<int> g_readTimeoutMs{30000};

class ManualImportState : public MailBox::ImportState
{
public:
    bool isRunning() override { return ImportManual::inst()->isRunning(); }
    bool isPaused() override { return ImportManual::inst()->isPaused(); }
    bool isStopRequested() override { return ImportManual::inst()->isStopRequested(); }
    void addInfo(const wxString& text) override { ImportManual::inst()->addMessage(text, ImportManual::status_info); }
};

std::atomic<MailBox::ImportState*> g_importState{nullptr};

MailBox::ImportState& importState()
{
    static ManualImportState manual;
    MailBox::ImportState* state = g_importState.load();
    return state ? *state : manual;
}

// A message's bytes as its text: one character per byte.
wxString messageText(const std::string& bytes)
{
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

bool isOk(const wxString& reply)
{
    return reply.StartsWith("+OK");
}

// The count in "... 2 messages ...": the last word before " messages".
int announcedCount(const wxString& reply)
{
    const int at = reply.Find(" messages");
    if (at == wxNOT_FOUND)
        return 0;
    wxString before = reply.Left(at);
    before.Trim(true);
    const wxString word = before.AfterLast(' ');
    long n = 0;
    return word.ToLong(&n) ? static_cast<int>(n) : 0;
}

// Each reply line holds one character per byte; the password goes into the
// digest as the UTF-8 the server compares against.
wxString apopDigest(const wxString& stamp, const wxString& password)
{
    const std::string bytes = stamp.ToStdString(wxConvISO8859_1) + password.utf8_string();
    return Md5::generateChecksum(bytes.data(), static_cast<int>(bytes.size())).Lower();
}

} // namespace

MailBox::MailBox() = default;

MailBox::~MailBox()
{
    disconnect();
}

void MailBox::setImportStateForTests(ImportState* state)
{
    g_importState = state;
}

void MailBox::setReadTimeoutForTests(int ms)
{
    g_readTimeoutMs = ms;
}

void MailBox::fail(wxString& error, const wxString& text)
{
    logMessage(kErrorSource, text);
    error = text;
}

void MailBox::closeSocket()
{
    delete m_reader;
    m_reader = nullptr;
    if (m_socket) {
        m_socket->close();
        delete m_socket;
        m_socket = nullptr;
    }
}

bool MailBox::readLine(wxString& line)
{
    SocketReader::read_failure_reason_e reason = SocketReader::READ_OK;
    return m_reader->readLine(line, reason, true);
}

bool MailBox::command(const wxString& text, wxString& reply)
{
    m_reader->writeLine(text);
    if (!readLine(reply))
        throw Exception("Unable to read line from server");
    return isOk(reply);
}

bool MailBox::readReplyLine(wxString& line, bool& last)
{
    SocketReader::read_failure_reason_e reason = SocketReader::READ_OK;
    return m_reader->readReplyLine(line, last, reason);
}

bool MailBox::readBlock(wxString& text)
{
    text.clear();
    wxString line;
    for (;;) {
        bool last = false;
        if (!readReplyLine(line, last))
            return false;
        if (last)
            return true;
        text += line;
        text += "\r\n";
    }
}

bool MailBox::connect(const wxString& server, int port, const wxString& user, const wxString& password, bool ssl,
                      wxString& error)
{
    // Failures from the point where the server has seen the account are all
    // told as one text, so that a caller cannot tell a wrong user from a
    // wrong password; the log keeps the real cause.
    bool loginPhase = false;
    auto failConnect = [&](const wxString& text) {
        logMessage(kErrorSource, text);
        error = loginPhase ? wxString("Invalid username or password") : text;
        return false;
    };
    m_announced = 0;
    closeSocket();
    m_count = -1;
    SslSocket* socket = new SslSocket(false);
    socket->setPeerName(server);
    if (!wxThreadedConnect(socket, server, port, 5000)) {
        // The worker that overran still uses the socket until it ends: it is
        // left to it, never touched again here.
        return failConnect("Timeout while connecting to server");
    }
    m_socket = socket;
    if (!m_socket->isOpen())
        return failConnect("Unable to connect to socket");
    const int timeoutMs = g_readTimeoutMs.load();
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(m_socket->getSocket(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(m_socket->getSocket(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    m_reader = new SocketReader(0, m_socket, false, true);
    m_reader->setMaxLineLength(kMaxLineLength);
    // The lines of the messages (addresses, hands) reach the log only in the
    // detailed protocol log the user turns on for that.
    m_reader->setLogReplyLines(ImportOptions::emailPopProtocolLog());
    try {
        if (ssl)
            m_socket->sslConnect(SslSocket::SSLv23);
        int waits = 0;
        while (!m_socket->canRead()) {
            if (waits++ == 10)
                return failConnect("Server did not respond");
            wxMilliSleep(500);
        }
        wxString greeting;
        if (!readLine(greeting))
            return failConnect("Unable to read line from server");

        bool apop = false;
        if (ssl) {
            loginPhase = true;
        } else {
            wxString reply;
            if (!command("CAPA", reply)) {
                loginPhase = true;
            } else {
                bool stls = false;
                wxString line;
                for (;;) {
                    bool last = false;
                    if (!readReplyLine(line, last))
                        return failConnect("Unable to read line from server");
                    if (last)
                        break;
                    stls = stls || line.CmpNoCase("STLS") == 0;
                    apop = apop || line.CmpNoCase("APOP") == 0;
                }
                if (stls) {
                    // A server that offers TLS and then refuses it may be an
                    // attacker on the path forcing plain text: the account
                    // never travels in the clear because of it.
                    if (!command("STLS", reply))
                        return failConnect("Unable to connect to secure socket");
                    m_reader->dropReadAhead();
                    m_socket->sslConnect(SslSocket::TLSv1);
                }
                loginPhase = true;
            }
        }

        if (apop) {
            const int open = greeting.Find('<');
            const int close = open == wxNOT_FOUND ? wxNOT_FOUND : greeting.find('>', open);
            if (open == wxNOT_FOUND || close == wxNOT_FOUND) {
                logMessage("MailBox", "Unable to locate digest in greeting");
            } else {
                const wxString stamp = greeting.Mid(open, close - open + 1);
                wxString reply;
                if (command("APOP " + user + " " + apopDigest(stamp, password), reply))
                    return true;
            }
        }
        wxString reply;
        if (!command("USER " + user, reply))
            return failConnect("Unable to validate user");
        if (!command("PASS " + password, reply))
            return failConnect("Unable to validate password");
        m_announced = announcedCount(reply);
        return true;
    } catch (const std::exception& e) {
        return failConnect(wxString::FromUTF8(e.what()));
    }
}

bool MailBox::refresh(wxString& error)
{
    if (!m_reader) {
        fail(error, "Not connected to server");
        return false;
    }
    try {
        m_reader->writeLine("LIST");
        wxMilliSleep(100);
        wxString reply;
        if (!readLine(reply)) {
            fail(error, "Unable to read line from server");
            return false;
        }
        if (!isOk(reply)) {
            fail(error, "Unable to list emails");
            return false;
        }
        if (m_announced == 0)
            m_announced = announcedCount(reply);
        wxMilliSleep(100);
        // The count is the lines listed, whatever the first line announced:
        // a count the lines do not bear out would give messages that are not
        // there (or arrays the size of a made-up number).
        std::vector<wxInt64> sizes;
        wxString line;
        for (;;) {
            bool last = false;
            if (!readReplyLine(line, last)) {
                fail(error, "Unable to read line from server");
                return false;
            }
            if (last)
                break;
            // A line that begins with a dot once unstuffed lists no message.
            if (line.StartsWith("."))
                continue;
            if (static_cast<int>(sizes.size()) == kMaxListed) {
                // The rest of the reply is not read: the connection is out
                // of step and goes.
                fail(error, wxString::Format("Unable to list emails: the server listed more than %s messages",
                                             wxFormatNumber(kMaxListed, 0, true)));
                closeSocket();
                return false;
            }
            long long size = 0;
            const int blank = line.Find(' ');
            if (blank == wxNOT_FOUND || !line.Mid(blank + 1).BeforeFirst(' ').ToLongLong(&size))
                size = 0;
            sizes.push_back(size);
        }
        const int count = static_cast<int>(sizes.size());
        if (m_announced >= 1 && m_announced != count)
            logMessage("MailBox", wxString::Format("Message count %d announced, %d listed.", m_announced, count));
        m_count = count;
        m_sizes = Array<wxInt64>();
        m_headerCache = Array<wxString>();
        m_messageCache.assign(static_cast<size_t>(count), std::string());
        for (int i = 0; i < count; ++i) {
            m_sizes.append(sizes[i]);
            m_headerCache.append(wxString());
        }
        return true;
    } catch (const std::exception& e) {
        fail(error, wxString::FromUTF8(e.what()));
        return false;
    }
}

wxInt64 MailBox::getMessageSize(int index, wxString& error)
{
    if (!inBounds(index)) {
        error = "Message index out of bounds";
        return 0;
    }
    return m_sizes.access(index);
}

wxString MailBox::getMessageHeaders(int index, wxString& error)
{
    if (!inBounds(index)) {
        error = "Message index out of bounds";
        return wxString();
    }
    if (!m_headerCache.access(index).empty())
        return m_headerCache.access(index);
    try {
        wxString reply;
        if (!command(wxString::Format("TOP %d 1", index + 1), reply)) {
            fail(error, wxString::Format("Unable to retrieve message %d", index + 1));
            return wxString();
        }
        wxString text;
        if (!readBlock(text)) {
            fail(error, "Unable to read line from server");
            return wxString();
        }
        const size_t blank = text.find("\r\n\r\n");
        if (blank != wxString::npos)
            text = text.substr(0, blank);
        m_headerCache.access(index) = text;
        return text;
    } catch (const std::exception& e) {
        fail(error, wxString::FromUTF8(e.what()));
        return wxString();
    }
}

wxString MailBox::headerValue(int index, const wxString& prefix, wxString& error)
{
    const wxString block = getMessageHeaders(index, error);
    wxString line;
    for (size_t i = 0; i <= block.length(); ++i) {
        const wxUniChar c = i < block.length() ? block[i] : wxUniChar('\n');
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && line.Lower().StartsWith(prefix))
            return line.Mid(prefix.length()).Trim(true).Trim(false);
        line.clear();
    }
    return wxString();
}

wxString MailBox::getMessageFrom(int index, wxString& error)
{
    return headerValue(index, "from:", error);
}

wxString MailBox::getMessageSubject(int index, wxString& error)
{
    return headerValue(index, "subject:", error);
}

wxDateTime MailBox::getMessageDate(int index, wxString& error)
{
    const wxString value = headerValue(index, "date:", error);
    return value.empty() ? wxDateTime() : wxParseDate(value, false);
}

wxString MailBox::getMessage(int index, wxString& error)
{
    ImportState& state = importState();
    state.addInfo("Reading Email");
    if (!inBounds(index)) {
        error = "Message index out of bounds";
        return wxString();
    }
    if (!m_messageCache[index].empty())
        return messageText(m_messageCache[index]);
    try {
        wxString reply;
        if (!command(wxString::Format("RETR %d", index + 1), reply)) {
            fail(error, wxString::Format("Unable to retrieve message %d", index + 1));
            return wxString();
        }
        // Gathered as bytes and made text once: a message is megabytes long.
        std::string bytes;
        std::string line;
        int lines = 0;
        for (;;) {
            if (state.isRunning() && !state.isPaused()) {
                ++lines;
                if (lines % kPulseLines == 0)
                    state.addInfo("{PULSE}");
                bool last = false;
                SocketReader::read_failure_reason_e reason = SocketReader::READ_OK;
                if (!m_reader->readReplyLine(line, last, reason)) {
                    fail(error, "Unable to read line from server");
                    return wxString();
                }
                if (lines % 1000 == 0 && state.isRunning())
                    state.addInfo(wxString::Format("%d Lines Read", lines));
                if (last) {
                    m_messageCache[index] = std::move(bytes);
                    return messageText(m_messageCache[index]);
                }
                bytes += line;
                bytes += "\r\n";
            } else {
                wxMilliSleep(100);
            }
            // A download outside a running import has no one to resume it:
            // it ends as a stopped one rather than waiting for ever.
            if (state.isStopRequested() || !state.isRunning()) {
                fail(error, "Import Stopped");
                return wxString();
            }
        }
    } catch (const std::exception& e) {
        fail(error, wxString::FromUTF8(e.what()));
        return wxString();
    }
}

bool MailBox::removeMessage(int index, wxString& error)
{
    if (!inBounds(index)) {
        error = "Message index out of bounds";
        return false;
    }
    try {
        wxString reply;
        if (!command(wxString::Format("DELE %d", index + 1), reply)) {
            fail(error, wxString::Format("Unable to delete message %d", index + 1));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        fail(error, wxString::FromUTF8(e.what()));
        return false;
    }
}

void MailBox::disconnect()
{
    if (m_socket && m_reader) {
        try {
            if (m_socket->canWrite()) {
                m_reader->writeLine("QUIT");
                // The server answers once it has ended the session (and
                // carried out the deletions): up to 250 ms for that answer,
                // which is not read.
                for (int waited = 0; waited < 250 && !m_socket->canRead(); waited += 5)
                    wxMilliSleep(5);
            }
        } catch (const std::exception&) {
            // The connection is closed all the same.
        }
    }
    closeSocket();
    m_count = -1;
}
