#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

#include <string>

// The program's own blocking client sockets: IPv4 addresses, host-name
// lookup, a TCP socket, a TLS socket over OpenSSL and a line reader for text
// protocols. Failures are thrown as Exception with a fixed message.

namespace blue {

// An IPv4 address in host byte order (the first octet in the high byte).
class InetAddress
{
public:
    InetAddress(unsigned int address = 0) : m_address(address) {}
    unsigned int getAddress() const { return m_address; }

private:
    unsigned int m_address;
};

} // namespace blue

class Dns
{
public:
    // Every IPv4 address the resolver gives for the name, in its order, in
    // host byte order. Throws "Host not found: " + name.
    static Array<unsigned int> lookupMulti(const wxString& name);
    // The first of them, or 0 when there is none.
    static unsigned int lookup(const wxString& name);
};

// A stream socket descriptor; -1 while closed. The tests poll with a zero
// time-out and never block; read and write block.
class Socket
{
public:
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    virtual ~Socket();

    virtual void close();
    virtual bool isOpen();
    virtual bool isReadable();
    virtual bool isWriteable();
    virtual bool isSeekable();
    virtual bool canRead();
    virtual bool canWrite();
    virtual void purge();
    virtual void flush();
    virtual int read(void* buffer, int size);
    virtual int write(const void* data, int length);

    int getSocket() const { return m_socket; }

protected:
    int m_socket = -1;
};

class TcpSocket : public Socket
{
public:
    // Connects blocking, without a time-out of its own. A failed connect
    // leaves the socket closed.
    virtual void connect(blue::InetAddress address, unsigned port);
    // Connects in the clear within timeoutMs ("Unable to connect to socket"
    // when refused or out of time); then bounds every later read and write to
    // ioTimeoutMs, so that a silent peer fails a call instead of holding it.
    void connectWithin(blue::InetAddress address, unsigned port, int timeoutMs, int ioTimeoutMs);

private:
    // A fresh descriptor for a connect (the socket must be closed).
    int newDescriptor();
};

typedef struct ssl_st SSL;

// A TCP socket that can carry TLS, from the connect on or later over a
// connection that has talked in the clear. The server's certificate must lead
// to a trusted authority and match the peer name.
class SslSocket : public TcpSocket
{
public:
    // Kept for callers that name a method; every kind negotiates TLS 1.2 or
    // later.
    enum conn_type_e { SSLv2 = 0, SSLv3 = 1, TLSv1 = 2, SSLv23 = 3 };

    explicit SslSocket(bool secureAtConnect);
    ~SslSocket() override;

    void setPeerName(const wxString& name) { m_peerName = name; }

    void connect(blue::InetAddress address, unsigned port) override;
    void sslConnect(int type);
    void sslDisconnect();

    void close() override;
    bool canRead() override;
    int read(void* buffer, int size) override;
    int write(const void* data, int length) override;

private:
    SSL* m_ssl = nullptr;
    bool m_secureAtConnect;
    wxString m_peerName;
};

// Reads and writes the lines of a text protocol (POP3) over a socket. Bytes
// are read from the socket in blocks and kept until their line is asked for.
class SocketReader
{
public:
    enum read_failure_reason_e { READ_OK = 0, READ_NO_DATA = 2, READ_TOO_LONG = 3 };

    SocketReader(int unused, Socket* socket, bool ownsSocket, bool logLines);
    SocketReader(const SocketReader&) = delete;
    SocketReader& operator=(const SocketReader&) = delete;
    ~SocketReader();

    // One line as it came, without its CR LF (every CR is dropped). Each
    // byte becomes one character (Latin-1), so the caller can recover the
    // exact bytes. Without wait, returns false with reason READ_NO_DATA (and
    // what has arrived so far in out, which is then taken) as soon as no
    // byte is waiting; with wait, a peer that closes before the line end
    // throws "Not connected to server".
    // A line longer than the bound set by setMaxLineLength (none by default)
    // returns false with reason READ_TOO_LONG; its bytes up to the bound are
    // consumed.
    bool readLine(wxString& out, read_failure_reason_e& reason, bool wait);
    // One line of a multi-line reply (RFC 1939), waited for: the line "."
    // as it came ends the reply (last is set, out empty); any other line
    // loses the leading "." of byte-stuffing. False as readLine says.
    // These lines are the mail's own text: they are logged only while
    // setLogReplyLines is on (and line logging too).
    bool readReplyLine(wxString& out, bool& last, read_failure_reason_e& reason);
    // The same line as its bytes, for a long reply gathered as bytes.
    bool readReplyLine(std::string& bytes, bool& last, read_failure_reason_e& reason);
    void setLogReplyLines(bool on) { m_logReplyLines = on; }
    void setMaxLineLength(size_t bytes) { m_maxLineLength = bytes; }
    // Drops the bytes read ahead and not yet taken: what a peer sent in the
    // clear before TLS begins on the connection is never taken as sent under
    // it.
    void dropReadAhead() { m_buffer.clear(); m_taken = 0; }
    // The text as UTF-8, then CR LF. A "PASS " line is logged without its
    // argument.
    void writeLine(const wxString& text);

private:
    // The next line's bytes (CRs dropped) into bytes; false as readLine.
    bool takeLine(std::string& bytes, read_failure_reason_e& reason, bool wait);

    Socket* m_socket;
    bool m_ownsSocket;
    bool m_logLines;
    bool m_logReplyLines = false;
    size_t m_maxLineLength = 0;
    // Bytes read from the socket; those before m_taken are used.
    std::string m_buffer;
    size_t m_taken = 0;
};

// Writes all bytes, calling write until every one has gone.
void socketWriteAll(Socket* socket, const void* data, int length);
