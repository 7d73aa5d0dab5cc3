#pragma once

#include <wx/string.h>

// An HTTP or HTTPS address split into its parts. Each part is checked as it
// is stored; the address can be written back either as the resource with its
// query (a request sent straight to the server) or complete (a request sent
// through a proxy). Invalid parts throw Exception.
class Url
{
public:
    explicit Url(const wxString& text);

    // Parses and stores every part; throws on an invalid scheme, port, host
    // name or resource, keeping the parts stored before the failing one.
    void setUrl(const wxString& text);

    const wxString& getScheme() const { return m_scheme; }
    const wxString& getHostName() const { return m_hostName; }
    unsigned getPort() const { return m_port; }
    void setPort(unsigned port) { m_port = port; }

    void setScheme(const wxString& scheme);
    // "host" or "host:port"; a port text readable as hexadecimal replaces the
    // port with its decimal reading.
    void setHostName(const wxString& hostName);
    // Blanks are stored as "%20".
    void setResource(const wxString& resource);

    wxString getResourceWithQuery() const;
    wxString getCompleteUrl() const;

    static unsigned getDefaultPort(const wxString& scheme);
    static bool isValidScheme(const wxString& scheme);
    static wxString encodeResource(const wxString& resource);
    static bool isValidResource(const wxString& resource);
    static bool isValidHostName(const wxString& hostName);

private:
    wxString m_scheme;
    wxString m_hostName;
    wxString m_resource;
    unsigned m_port;
    wxString m_user;
    wxString m_password;
    wxString m_query;
};
