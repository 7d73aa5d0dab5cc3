#include "Sites/SiteText.h"

namespace sitetext {

wxString after(const wxString& text, const wxString& marker)
{
    const size_t at = text.find(marker);
    return at == wxString::npos ? wxString() : text.Mid(at + marker.length());
}

wxString before(const wxString& text, const wxString& marker)
{
    const size_t at = text.find(marker);
    return at == wxString::npos ? wxString() : text.Left(at);
}

wxString lastWord(const wxString& text)
{
    const size_t at = text.find_last_of(' ');
    return at == wxString::npos ? text : text.Mid(at + 1);
}

} // namespace sitetext
