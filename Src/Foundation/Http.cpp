/*
 * Writes HTTP requests to a connected socket and parses the replies. A request goes out as request
 * line, fields, empty line and content. A reply is read in the same order: readLine() takes the
 * status line and the fields, then the body is gathered in a byte string by length, by chunks or
 * from what is waiting, and becomes a Buffer at the end. The helpers check sizes on the way, so a
 * caller's bound or the int limit of Buffer stops a reply with an exception. After a chunked body
 * the fields are rewritten to describe the content as it is held.
 */
#include "Foundation/Http.h"

#include "Foundation/Exception.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Socket.h"
#include "Foundation/Url.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <wx/thread.h>

// Headers finds fields without regard to case, so the spelling here matters just for what is sent.
// These strings are built during static initialisation; initialisers in other source files cannot
// rely on them being ready.
const wxString FIELD_ACCEPT = "Accept";
const wxString FIELD_ACCEPT_CHARSET = "Accept-Charset";
const wxString FIELD_ACCEPT_ENCODING = "Accept-Encoding";
const wxString FIELD_ACCEPT_LANGUAGE = "Accept-Language";
const wxString FIELD_ACCEPT_RANGES = "Accept-Ranges";
const wxString FIELD_AGE = "Age";
const wxString FIELD_ALLOW = "Allow";
const wxString FIELD_AUTHORIZATION = "Authorization";
const wxString FIELD_CACHE_CONTROL = "Cache-Control";
const wxString FIELD_COOKIE = "Cookie";
const wxString FIELD_CONNECTION = "Connection";
const wxString FIELD_CONTENT_ENCODING = "Content-Encoding";
const wxString FIELD_CONTENT_LANGUAGE = "Content-Language";
const wxString FIELD_CONTENT_LENGTH = "Content-Length";
const wxString FIELD_CONTENT_LOCATION = "Content-Location";
const wxString FIELD_CONTENT_MD5 = "Content-MD5";
const wxString FIELD_CONTENT_RANGE = "Content-Range";
const wxString FIELD_CONTENT_TYPE = "Content-Type";
const wxString FIELD_DATE = "Date";
const wxString FIELD_ETAG = "ETag";
const wxString FIELD_EXPECT = "Expect";
const wxString FIELD_EXPIRES = "Expires";
const wxString FIELD_FROM = "From";
const wxString FIELD_HOST = "Host";
const wxString FIELD_IF_MATCH = "If-Match";
const wxString FIELD_IF_MODIFIED_SINCE = "If-Modified-Since";
const wxString FIELD_IF_NONE_MATCH = "If-None-Match";
const wxString FIELD_IF_RANGE = "If-Range";
const wxString FIELD_IF_UNMODIFIED_SINCE = "If-Unmodified-Since";
const wxString FIELD_LAST_MODIFIED = "Last-Modified";
const wxString FIELD_LOCATION = "Location";
const wxString FIELD_MAX_FORWARDS = "Max-Forwards";
const wxString FIELD_PRAGMA = "Pragma";
const wxString FIELD_PROXY_AUTHENTICATE = "Proxy-Authenticate";
const wxString FIELD_PROXY_AUTHORIZATION = "Proxy-Authorization";
const wxString FIELD_RANGE = "Range";
const wxString FIELD_REFERER = "Referer";
const wxString FIELD_RETRY_AFTER = "Retry-After";
const wxString FIELD_SERVER = "Server";
const wxString FIELD_SET_COOKIE = "Set-Cookie";
const wxString FIELD_TE = "TE";
const wxString FIELD_TRAILER = "Trailer";
const wxString FIELD_TRANSFER_ENCODING = "Transfer-Encoding";
const wxString FIELD_UPGRADE = "Upgrade";
const wxString FIELD_USER_AGENT = "User-Agent";
const wxString FIELD_VARY = "Vary";
const wxString FIELD_VIA = "Via";
const wxString FIELD_WARNING = "Warning";
const wxString FIELD_WWW_AUTHENTICATE = "WWW-Authenticate";

namespace {

// ISO 8859-1 gives one character for each byte, so no byte sequence from a server fails to
// convert; UTF-8 text arrives as one character per byte.
wxString bytesToText(const std::string& bytes)
{
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

void writeText(TcpSocket* socket, const wxString& text)
{
    // The length comes from the converted buffer: it counts UTF-8 bytes, which can be more than
    // the characters of the text.
    wxScopedCharBuffer bytes = text.utf8_str();
    socketWriteAll(socket, bytes.data(), static_cast<int>(bytes.length()));
}

// A Buffer counts its bytes in an int: a larger reply cannot be held.
void appendBytes(std::string& out, const char* bytes, int n)
{
    if (out.size() + n > static_cast<size_t>(INT_MAX))
        throw Exception("Reply from server too large");
    out.append(bytes, n);
}

// Reads exactly count bytes and appends them. A peer that closes first makes
// the next read throw "Not connected to server". The bytes are taken as they
// arrive, so a length the server only claims costs no memory.
void readExactly(TcpSocket* socket, int count, std::string& out)
{
    char chunk[32768];
    while (count > 0) {
        // Never asks for more than is left, since the bytes after count belong to whatever follows
        // on the connection. For 40000 bytes the first read asks for 32768 and, if that is filled,
        // the next for 7232.
        int n = socket->read(chunk, count < static_cast<int>(sizeof chunk) ? count : static_cast<int>(sizeof chunk));
        if (n > 0) {
            appendBytes(out, chunk, n);
            count -= n;
        }
        wxThread::Yield();
    }
}

// Appends whatever is waiting on the socket.
// A body longer than maxBytes (when not 0) is refused before it is read.
void checkBodySize(std::size_t size, std::size_t maxBytes)
{
    if (maxBytes != 0 && size > maxBytes)
        throw HttpBodyTooLarge(wxString::Format("The reply's body is larger than %zu bytes", maxBytes));
}

void readWaiting(TcpSocket* socket, std::string& out, std::size_t maxBytes)
{
    char chunk[32768];
    while (socket->canRead()) {
        int n = socket->read(chunk, sizeof chunk);
        if (n > 0)
            appendBytes(out, chunk, n);
        // The size is not known beforehand here, so the bound is tested after each read; out can
        // exceed it by at most one chunk before the exception.
        checkBodySize(out.size(), maxBytes);
        wxThread::Yield();
    }
}

// The cast to int cannot overflow, because appendBytes() refuses to grow the bytes beyond INT_MAX.
Buffer toBuffer(const std::string& bytes)
{
    return bytes.empty() ? Buffer() : Buffer(static_cast<int>(bytes.size()), bytes.data());
}

} // namespace

const wxString& HttpVersion::getVersionString()
{
    static const wxString version = wxString::Format("HTTP/%d.%d", 1, 1);
    return version;
}

// Reads a single byte at a time on purpose: there is no buffer to hand back, so a larger read
// would swallow the start of the body that readExactly() or readWaiting() needs next.
wxString readLine(TcpSocket* socket)
{
    std::string bytes;
    for (;;) {
        char c;
        if (socket->read(&c, 1) != 1)
            continue; // the peer closed: the next read throws "Not connected to server"
        // The line feed is tested before the limit, so a line of exactly maxHttpLineLength bytes
        // is still accepted.
        if (c == '\n')
            return bytesToText(bytes);
        if (static_cast<int>(bytes.size()) >= maxHttpLineLength)
            throw Exception(wxString::Format("Line from server longer than %d bytes", maxHttpLineLength));
        bytes += c;
    }
}

// ---------------------------------------------------------------------------
// Headers

int Headers::find(const wxString& name, int index) const
{
    if (index < 0)
        return -1;
    for (int i = 0; i < m_fields.getSize(); ++i) {
        // The index is counted down only on a matching name, because the && stops before it
        // otherwise. In the list A, B, A, index 1 of A gives position 2.
        if (m_fields.access(i).name.IsSameAs(name, false) && index-- == 0)
            return i;
    }
    return -1;
}

bool Headers::hasField(const wxString& name, int index) const
{
    return find(name, index) >= 0;
}

// A missing field and an empty one both give an empty string; hasField() tells them apart.
wxString Headers::getField(const wxString& name, int index) const
{
    int i = find(name, index);
    return i >= 0 ? m_fields.access(i).value : wxString();
}

void Headers::setField(const wxString& name, int index, const wxString& value)
{
    // For a negative index find() gives -1 however many fields are added, so without this test the
    // loop below would not end.
    if (index < 0)
        return;
    // Fills the gap with empty fields: setting index 2 when one field of that name exists adds
    // two.
    while (find(name, index) < 0)
        addField(name, wxString());
    m_fields.access(find(name, index)).value = value;
}

void Headers::addField(const wxString& name, const wxString& value)
{
    m_fields.append(field_info{name, value});
}

// Takes out one field; later fields of the same name move down by one index.
void Headers::removeField(const wxString& name, int index)
{
    int i = find(name, index);
    if (i >= 0)
        m_fields.remove(i);
}

void Headers::removeAllFields()
{
    m_fields = Array<field_info>();
}

// Appends to the fields already there, so Response::read() resets first.
void Headers::readFrom(TcpSocket* socket)
{
    for (;;) {
        wxString line = readLine(socket);
        // Strips the carriage return that readLine() keeps. A line of nothing but blanks therefore
        // ends the block too.
        line.Trim(true);
        if (line.empty())
            return;
        // A line starting with a blank continues the field before it: "X: a" followed by "  b"
        // gives the value "a b". With no field before it, the line is dropped.
        if (line[0] == ' ' || line[0] == '\t') {
            if (m_fields.getSize() > 0) {
                field_info& last = m_fields.access(m_fields.getSize() - 1);
                last.value << " " << line.Trim(false);
            }
            continue;
        }
        // A line without a colon is kept as a name with an empty value.
        wxString name = line, value;
        int colon = line.Find(':');
        if (colon != wxNOT_FOUND) {
            // Splits at the first colon only, so a value may hold more of them, as in "Host:
            // name:8080".
            name = line.Left(colon);
            value = line.Mid(colon + 1);
        }
        addField(name.Trim(true).Trim(false), value.Trim(true).Trim(false));
    }
}

void Headers::writeTo(TcpSocket* socket) const
{
    for (int i = 0; i < m_fields.getSize(); ++i) {
        const field_info& f = m_fields.access(i);
        writeText(socket, f.name + ": " + f.value + "\r\n");
    }
}

// ---------------------------------------------------------------------------
// Request

Request::Request()
{
    reset();
}

void Request::reset()
{
    m_version = HttpVersion::getVersionString();
    m_method = "GET";
    m_content = Buffer();
    m_headers.removeAllFields();
}

void Request::setContent(const Buffer& content, const wxString& contentType)
{
    m_content = content;
    // Both fields follow the content, so emptying it also clears the length and type left by an
    // earlier call.
    if (m_content.getSize() > 0) {
        m_headers.setField(FIELD_CONTENT_LENGTH, wxString::Format("%d", m_content.getSize()));
        m_headers.setField(FIELD_CONTENT_TYPE, contentType);
    } else {
        m_headers.removeField(FIELD_CONTENT_LENGTH);
        m_headers.removeField(FIELD_CONTENT_TYPE);
    }
}

// A missing Host is built in a separate list and not stored in the request, so the same request
// can be written again for another URL. A Host set by the caller is sent as it is.
void Request::write(TcpSocket* socket, const Url& url, bool viaProxy)
{
    Headers host;
    if (!m_headers.hasField(FIELD_HOST)) {
        wxString value = url.getHostName();
        // 80 is the test whatever the scheme: port 443 is written out too.
        if (url.getPort() != 80)
            value << ":" << url.getPort();
        host.addField(FIELD_HOST, value);
    }
    wxString target = viaProxy ? url.getCompleteUrl() : url.getResourceWithQuery();
    writeText(socket, m_method + " " + target + " " + m_version + "\r\n");
    host.writeTo(socket);
    m_headers.writeTo(socket);
    // The empty line ends the fields and must be sent even when there is no content.
    writeText(socket, "\r\n");
    if (m_content.getSize() > 0)
        socketWriteAll(socket, m_content.getData(0), m_content.getSize());
}

// ---------------------------------------------------------------------------
// Response

Response::Response()
{
    reset();
}

void Response::reset()
{
    m_version = HttpVersion::getVersionString();
    m_code = 0;
    m_reason.clear();
    m_headers.removeAllFields();
    m_content = Buffer();
}

bool Response::responseCodeMatches(int code) const
{
    switch (code) {
    case INFORMATIONAL:
    case SUCCESS:
    case REDIRECTION:
    case CLIENT_ERROR:
    case SERVER_ERROR:
        // Integer division compares the hundreds: 404 matches CLIENT_ERROR because 404 / 100 and
        // 499 / 100 are both 4. Before a reply is read the code is 0, which matches none of the
        // five classes.
        return m_code / 100 == code / 100 && m_code >= 0;
    default:
        return m_code == code;
    }
}

void Response::read(TcpSocket* socket, std::size_t maxBodyBytes)
{
    reset();
    std::string body;

    wxString line = readLine(socket);
    line.Trim(true).Trim(false);
    if (!line.StartsWith("HTTP"))
        readWaiting(socket, body, maxBodyBytes);

    wxString rest;
    // "HTTP/1.1 404 Not Found" splits into the version "HTTP/1.1", the code "404" and the reason
    // "Not Found"; the reason may be empty or hold blanks.
    m_version = line.BeforeFirst(' ', &rest);
    rest.Trim(true).Trim(false);
    wxString codeText = rest.BeforeFirst(' ', &m_reason);
    codeText.Trim(true).Trim(false);
    m_reason.Trim(true).Trim(false);
    // A status line without a code is as malformed as one with letters in it.
    if (codeText.empty() || !codeText.IsNumber())
        throw Exception("Invalid response code given by server '" + codeText + "'");
    m_code = wxGetAsInt(codeText, 10, 0);

    m_headers.readFrom(socket);

    if (m_headers.hasField(FIELD_CONTENT_LENGTH)) {
        wxString lengthText = m_headers.getField(FIELD_CONTENT_LENGTH);
        if (!lengthText.IsNumber())
            throw Exception("Invalid content-length given by server '" + lengthText + "'");
        int length = wxGetAsInt(lengthText, 10, 0);
        body.clear();
        // The bound is tested against the announced length, before a byte of the body is read. A
        // length of 0 or below reads no body.
        checkBodySize(static_cast<std::size_t>(std::max(length, 0)), maxBodyBytes);
        if (length > 0)
            readExactly(socket, length, body);
    } else if (m_headers.getField(FIELD_TRANSFER_ENCODING).IsSameAs("chunked", false)) {
        for (;;) {
            wxString sizeText = readLine(socket);
            sizeText.Trim(true).Trim(false);
            // An extension after the semicolon is ignored: "1A;name=x" leaves "1A", which in base
            // 16 is 26 bytes.
            sizeText = sizeText.BeforeFirst(';');
            // INT_MIN marks text that is no number; 0 could not, as it is the size that ends the
            // body.
            int size = wxGetAsInt(sizeText, 16, INT_MIN);
            if (size == INT_MIN || size < 0)
                throw Exception("Invalid chunk size given by server '" + sizeText + "'");
            if (size == 0)
                break;
            // Tests the bytes held so far plus the announced chunk, so many small chunks cannot
            // add up past the bound.
            checkBodySize(body.size() + static_cast<std::size_t>(size), maxBodyBytes);
            readExactly(socket, size, body);
            std::string chunkEnd;
            // Takes the line end that follows the chunk's data; left in place, it would be read as
            // the next size line.
            readExactly(socket, 2, chunkEnd);
        }
        // The content is no longer chunked once it is joined, so the fields now give its plain
        // length instead.
        m_headers.removeField(FIELD_TRANSFER_ENCODING);
        m_headers.setField(FIELD_CONTENT_LENGTH, wxString::Format("%d", static_cast<int>(body.size())));
    } else if ((!m_headers.hasField(FIELD_CONNECTION)
                || m_headers.getField(FIELD_CONNECTION).IsSameAs("close", false))
               && m_headers.hasField(FIELD_CONTENT_TYPE)) {
        // Reached when neither a length nor chunks frame the body; a reply without a content type
        // is not searched for one.
        readWaiting(socket, body, maxBodyBytes);
        if (!body.empty())
            m_headers.setField(FIELD_CONTENT_LENGTH, wxString::Format("%d", static_cast<int>(body.size())));
    }
    m_content = toBuffer(body);
}
