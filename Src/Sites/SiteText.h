// Small cuts of hand-history lines that the text parsers share.
#pragma once

#include <wx/string.h>

namespace sitetext {

// The text after the first occurrence of a marker; empty when it is missing.
wxString after(const wxString& text, const wxString& marker);
// The text before the first occurrence of a marker; empty when it is missing.
wxString before(const wxString& text, const wxString& marker);
// The text after the last blank; the whole text when it holds none.
wxString lastWord(const wxString& text);

} // namespace sitetext
