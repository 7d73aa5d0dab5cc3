// Small cuts of a hand-history line that the text sites' parsers share:
// the text after or before a marker, and a text without the white space
// around it.
#pragma once

#include <wx/string.h>

namespace sitetext {

// From just after the first marker to the end; "" when the marker is missing.
inline wxString after(const wxString& text, const wxString& marker)
{
    const size_t at = text.find(marker);
    return at == wxString::npos ? wxString() : text.Mid(at + marker.length());
}

// From the start up to the first marker; "" when the marker is missing.
inline wxString before(const wxString& text, const wxString& marker)
{
    const size_t at = text.find(marker);
    return at == wxString::npos ? wxString() : text.Left(at);
}

// The text with white space removed at both ends.
inline wxString stripped(wxString text)
{
    text.Trim(true).Trim(false);
    return text;
}

} // namespace sitetext
