/*
 * Splits an address text into scheme, user, password, host, port, resource and query, and joins
 * the parts again when a request needs them. setUrl cuts the text into local variables first, then
 * stores them through the checking setters, which throw on a bad part. The static checks and
 * encodeResource keep no state, so the setters and outside callers can share them.
 */
#include "Foundation/Url.h"

#include "Foundation/Exception.h"
#include "Foundation/NumberUtil.h"

namespace {

bool isAsciiLetterOrDigit(wxUniChar c)
{
    // Plain ranges instead of wxIsalnum, which would also accept letters such as an accented "e".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

Url::Url(const wxString& text)
    : m_scheme("http")
    , m_port(80)
{
    setUrl(text);
}

void Url::setUrl(const wxString& text)
{
    wxString scheme = "http";
    unsigned port = getDefaultPort(scheme);
    wxString user, password, query;
    wxString rest = text;

    int pos = rest.Find("://");
    if (pos != wxNOT_FOUND) {
        scheme = rest.Left(pos);
        port = getDefaultPort(scheme);
        rest = rest.Mid(pos + 3);
    }

    wxString hostPart = rest;
    wxString pathPart;
    pos = rest.Find('/');
    if (pos != wxNOT_FOUND) {
        hostPart = rest.Left(pos);
        pathPart = rest.Mid(pos);
    }

    pos = hostPart.Find('@');
    if (pos != wxNOT_FOUND) {
        wxString userInfo = hostPart.Left(pos);
        hostPart = hostPart.Mid(pos + 1);
        int colon = userInfo.Find(':');
        if (colon != wxNOT_FOUND) {
            user = userInfo.Left(colon);
            password = userInfo.Mid(colon + 1);
        }
    }

    pos = hostPart.Find(':');
    if (pos != wxNOT_FOUND) {
        wxString portText = hostPart.Mid(pos + 1);
        // Thrown before a member is touched, so a bad port leaves the old address whole.
        if (!portText.IsNumber())
            throw Exception("Port '" + portText + "' is not a valid port");
        port = static_cast<unsigned>(wxGetAsInt(portText, 10, 0));
        hostPart = hostPart.Left(pos);
    }

    wxString resource = "/";
    pos = pathPart.Find('?');
    if (pos != wxNOT_FOUND) {
        query = pathPart.Mid(pos + 1);
        pathPart = pathPart.Left(pos);
    }
    if (!pathPart.empty())
        resource = pathPart;

    setScheme(scheme);
    m_user = user;
    m_password = password;
    setHostName(hostPart);
    m_port = port;
    m_query = query;
    setResource(resource);
}

void Url::setScheme(const wxString& scheme)
{
    if (!isValidScheme(scheme))
        throw Exception("Scheme '" + scheme + "' is not a valid Http Scheme");
    // The port stays as it was: after a change from http to https, port 80 is written out as
    // ":80".
    m_scheme = scheme;
}

void Url::setHostName(const wxString& hostName)
{
    if (!isValidHostName(hostName))
        throw Exception("Host name '" + hostName + "' is not a valid Http host name");
    int pos = hostName.Find(':');
    if (pos == wxNOT_FOUND) {
        m_hostName = hostName;
        return;
    }
    wxString portText = hostName.Mid(pos + 1);
    const int sentinel = 123456;
    if (wxGetAsInt(portText, 16, sentinel) != sentinel)
        m_port = static_cast<unsigned>(wxGetAsInt(portText, 10, 0));
    m_hostName = hostName.Left(pos);
}

void Url::setResource(const wxString& resource)
{
    wxString encoded = encodeResource(resource);
    if (!isValidResource(encoded))
        throw Exception("Resource '" + encoded + "' is not a valid Http resource");
    m_resource = encoded;
}

wxString Url::getResourceWithQuery() const
{
    if (m_query.empty())
        return m_resource;
    return m_resource + "?" + m_query;
}

wxString Url::getCompleteUrl() const
{
    wxString out = m_scheme + "://";
    if (!m_user.empty() || !m_password.empty())
        out << m_user << ":" << m_password << "@";
    out << m_hostName;
    // The port is written when it differs from the scheme's own: "https" with 443 gives no number,
    // with 8080 ":8080".
    if (m_port != getDefaultPort(m_scheme))
        out << ":" << m_port;
    return out + getResourceWithQuery();
}

unsigned Url::getDefaultPort(const wxString& scheme)
{
    if (scheme.IsSameAs("http", false))
        return 80;
    if (scheme.IsSameAs("https", false))
        return 443;
    // setUrl may get this 0 for an unknown scheme, but setScheme then rejects the text before the
    // port is stored.
    return 0;
}

bool Url::isValidScheme(const wxString& scheme)
{
    return scheme.IsSameAs("http", false) || scheme.IsSameAs("https", false);
}

wxString Url::encodeResource(const wxString& resource)
{
    wxString out = resource;
    // "%" is left alone, so encoding a second time, as isValidResource does after setResource,
    // changes nothing.
    out.Replace(" ", "%20");
    return out;
}

bool Url::isValidResource(const wxString& resource)
{
    for (wxUniChar c : encodeResource(resource)) {
        // The range ends at "z", which shuts out "{", "|", "}", control characters and everything
        // beyond ASCII; "~" is let in separately.
        if (!((c >= '!' && c <= 'z') || c == '~'))
            return false;
    }
    return true;
}

bool Url::isValidHostName(const wxString& hostName)
{
    wxString name = hostName;
    int at = name.Find('@');
    if (at != wxNOT_FOUND)
        name = name.Mid(at + 1);
    int colon = name.Find(':', true);
    if (colon != wxNOT_FOUND)
        name = name.Left(colon);
    for (wxUniChar c : name) {
        if (!(isAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == ':'))
            return false;
    }
    return true;
}
