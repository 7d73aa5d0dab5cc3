// Text cuts the Full Tilt readers share.
#pragma once

#include "Foundation/TextUtil.h"

#include <wx/string.h>

namespace FullTiltText {

// The text after the first marker; "" when it does not occur.
inline wxString after(const wxString& text, const wxString& marker)
{
    int at = wxFind(text, marker);
    return at < 0 ? wxString() : text.Mid(at + marker.length());
}

// The text before the first marker; the whole text when it does not occur.
inline wxString before(const wxString& text, const wxString& marker)
{
    int at = wxFind(text, marker);
    return at < 0 ? text : text.Left(at);
}

// The text without white space at either end.
inline wxString stripped(wxString text)
{
    return text.Trim(true).Trim(false);
}

} // namespace FullTiltText
