// Reading values out of XML text with XPath, and the decoders for texts that
// a site's XML hand files carry escaped.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

#include <memory>

namespace pugi {
class xml_document;
}

class XPathExpression
{
public:
    XPathExpression();
    ~XPathExpression();

    // Parses the text; on a syntax error gives false and error holds the
    // parser's description followed by "(row, column)", both counted from 1.
    bool load(wxString xmlText, wxString& error);

    // Paths are evaluated with the root element as the context node.
    // The first selected node's value: an attribute gives its value, an
    // element the value of its first child (its text), or its own tag name
    // when it has no children. "" when nothing is selected.
    wxString findValue(wxString xpath) const;
    // The values of all selected nodes in document order: an attribute gives
    // its value, any other node its own value (an element its tag name, a
    // text node its text).
    Array<wxString> findValues(wxString xpath) const;

private:
    XPathExpression(const XPathExpression&) = delete;
    XPathExpression& operator=(const XPathExpression&) = delete;

    std::unique_ptr<pugi::xml_document> m_document;
    bool m_hasRoot = false;
};

namespace Xml {

// "&amp;" to "&", then "&apos;" to "'".
wxString decodeAmpersand(const wxString& text);
// Every "%XX" (two hexadecimal digits) to the character with that code.
wxString decodePercent(const wxString& text);
// decodeAmpersand(decodePercent(text)).
wxString decode(const wxString& text);
// The five named entities (&amp; &lt; &gt; &quot; &apos;) and numeric ones
// (&#233; &#xE9;) to their characters, in one pass; anything else, such as an
// unknown name or a code that is no character, stays as written.
wxString decodeEntities(const wxString& text);
// The text as a double-quoted attribute value: "&", "<", ">" and '"' as
// entities.
wxString encodeAttribute(const wxString& text);
// The text as element content: "&", "<" and ">" as entities.
wxString encodeText(const wxString& text);

} // namespace Xml
