#pragma once

#include "Foundation/Array.h"
#include "Foundation/Buffer.h"
#include "Foundation/Exception.h"

#include <wx/string.h>

#include <cstddef>

class TcpSocket;
class Url;

// HTTP/1.1 messages over the program's own sockets: an ordered list of header
// fields, a request that writes itself onto a connected socket and a response
// that reads itself from one. Malformed replies throw Exception.

extern const wxString FIELD_ACCEPT;
extern const wxString FIELD_ACCEPT_CHARSET;
extern const wxString FIELD_ACCEPT_ENCODING;
extern const wxString FIELD_ACCEPT_LANGUAGE;
extern const wxString FIELD_ACCEPT_RANGES;
extern const wxString FIELD_AGE;
extern const wxString FIELD_ALLOW;
extern const wxString FIELD_AUTHORIZATION;
extern const wxString FIELD_CACHE_CONTROL;
extern const wxString FIELD_COOKIE;
extern const wxString FIELD_CONNECTION;
extern const wxString FIELD_CONTENT_ENCODING;
extern const wxString FIELD_CONTENT_LANGUAGE;
extern const wxString FIELD_CONTENT_LENGTH;
extern const wxString FIELD_CONTENT_LOCATION;
extern const wxString FIELD_CONTENT_MD5;
extern const wxString FIELD_CONTENT_RANGE;
extern const wxString FIELD_CONTENT_TYPE;
extern const wxString FIELD_DATE;
extern const wxString FIELD_ETAG;
extern const wxString FIELD_EXPECT;
extern const wxString FIELD_EXPIRES;
extern const wxString FIELD_FROM;
extern const wxString FIELD_HOST;
extern const wxString FIELD_IF_MATCH;
extern const wxString FIELD_IF_MODIFIED_SINCE;
extern const wxString FIELD_IF_NONE_MATCH;
extern const wxString FIELD_IF_RANGE;
extern const wxString FIELD_IF_UNMODIFIED_SINCE;
extern const wxString FIELD_LAST_MODIFIED;
extern const wxString FIELD_LOCATION;
extern const wxString FIELD_MAX_FORWARDS;
extern const wxString FIELD_PRAGMA;
extern const wxString FIELD_PROXY_AUTHENTICATE;
extern const wxString FIELD_PROXY_AUTHORIZATION;
extern const wxString FIELD_RANGE;
extern const wxString FIELD_REFERER;
extern const wxString FIELD_RETRY_AFTER;
extern const wxString FIELD_SERVER;
extern const wxString FIELD_SET_COOKIE;
extern const wxString FIELD_TE;
extern const wxString FIELD_TRAILER;
extern const wxString FIELD_TRANSFER_ENCODING;
extern const wxString FIELD_UPGRADE;
extern const wxString FIELD_USER_AGENT;
extern const wxString FIELD_VARY;
extern const wxString FIELD_VIA;
extern const wxString FIELD_WARNING;
extern const wxString FIELD_WWW_AUTHENTICATE;

// Thrown by Response::read when a body outgrows the caller's bound.
class HttpBodyTooLarge : public Exception
{
public:
    using Exception::Exception;
};

class HttpVersion
{
public:
    // "HTTP/1.1"
    static const wxString& getVersionString();
};

// Header fields in insertion order. Names compare without regard to case;
// fields sharing a name are told apart by an index counted among them.
class Headers
{
public:
    struct field_info
    {
        wxString name;
        wxString value;
    };

    bool hasField(const wxString& name, int index = 0) const;
    wxString getField(const wxString& name, int index = 0) const;
    // Appends fields of that name until the index exists.
    void setField(const wxString& name, int index, const wxString& value);
    void setField(const wxString& name, const wxString& value) { setField(name, 0, value); }
    void addField(const wxString& name, const wxString& value);
    void removeField(const wxString& name, int index = 0);
    void removeAllFields();

    // Reads fields up to the empty line that ends the block.
    void readFrom(TcpSocket* socket);
    void writeTo(TcpSocket* socket) const;

private:
    // Position in the list of the index-th field of that name, or -1.
    int find(const wxString& name, int index) const;

    Array<field_info> m_fields;
};

class Request
{
public:
    Request();
    void reset();

    void setMethod(const wxString& method) { m_method = method; }
    Headers& accessHeaders() { return m_headers; }
    // Sets or removes Content-Length and Content-Type with the content.
    void setContent(const Buffer& content, const wxString& contentType);
    // The target is the complete URL through a proxy, else the resource.
    void write(TcpSocket* socket, const Url& url, bool viaProxy);

private:
    wxString m_version;
    wxString m_method;
    Headers m_headers;
    Buffer m_content;
};

class Response
{
public:
    // 199, 299, 399, 499 and 599 match every code of their hundred.
    enum response_code_e
    {
        INFORMATIONAL = 199,
        SUCCESS = 299,
        REDIRECTION = 399,
        CLIENT_ERROR = 499,
        SERVER_ERROR = 599
    };

    Response();
    void reset();

    // Status line, header fields and the body (by Content-Length, chunked, or
    // what is waiting). A body over maxBodyBytes (0: no bound) throws.
    void read(TcpSocket* socket, std::size_t maxBodyBytes = 0);

    int getResponseCode() const { return m_code; }
    const wxString& getReason() const { return m_reason; }
    const wxString& getVersion() const { return m_version; }
    const Headers& getHeaders() const { return m_headers; }
    const Buffer& getContent() const { return m_content; }
    bool responseCodeMatches(int code) const;

private:
    wxString m_version;
    int m_code;
    wxString m_reason;
    Headers m_headers;
    Buffer m_content;
};

// One line up to its line feed (carriage return kept). Waits for the line
// feed as long as the socket's own time-out allows; a line longer than
// maxHttpLineLength throws.
wxString readLine(TcpSocket* socket);

constexpr int maxHttpLineLength = 65536;
