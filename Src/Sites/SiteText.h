// Cuts of a hand-history line for the text sites' parsers, over the shared
// text helpers: the text after a marker, the text before it where a missing
// marker must give nothing (vlxBefore gives the whole text), and a text
// without the white space around it.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/TextUtil.h"

#include <wx/string.h>

namespace sitetext {

// From just after the first marker to the end; "" when the marker is missing.
inline wxString after(const wxString& text, const wxString& marker)
{
    return vlxAfter(text, marker);
}

// From the start up to the first marker; "" when the marker is missing.
inline wxString before(const wxString& text, const wxString& marker)
{
    return text.find(marker) == wxString::npos ? wxString() : vlxBefore(text, marker);
}

inline wxString stripped(const wxString& text)
{
    return vlxTrimmed(text);
}

// The index of the first seated name that the text starts with, followed by
// the separator; -1 when there is none.
inline int seatStarting(const Array<wxString>& names, const wxString& text, const wxString& separator)
{
    for (int i = 0; i < names.getSize(); ++i) {
        const wxString& name = names.access(i);
        if (!name.empty() && text.StartsWith(name + separator))
            return i;
    }
    return -1;
}

} // namespace sitetext
