/*
 * Loads an XML text into a pugixml document and answers XPath queries on it, and converts escaped
 * texts to plain ones and back. load must succeed before findValue and findValues give anything;
 * until then m_hasRoot is false and they return empty results. Text nodes pass through condense,
 * while attributes and computed results are returned as they stand. The functions in namespace Xml
 * work on plain strings and share nothing with the document.
 */
#include "Foundation/Xml.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"

#include <wx/strconv.h>

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace {

// Text values as the program has always read them: white space at both ends
// removed and inner runs of white space made one blank.
wxString condense(const char* utf8)
{
    wxString text = wxString::FromUTF8(utf8);
    wxString out;
    bool blank = false;
    for (wxUniChar c : text) {
        if (wxIsspace(c)) {
            blank = true;
            continue;
        }
        // The blank is written when a further character follows, so white space at the end is
        // dropped, and at the start the empty result holds it back: " a \n b " gives "a b".
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// An element gives its tag name here, not its text; findValue looks at the children itself. A null
// node or the document node gives "".
wxString ownValue(const pugi::xml_node& node)
{
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_declaration:
    case pugi::node_pi:
        return wxString::FromUTF8(node.name());
    case pugi::node_pcdata:
    case pugi::node_cdata:
        return condense(node.value());
    case pugi::node_comment:
    case pugi::node_doctype:
        return wxString::FromUTF8(node.value());
    default:
        return wxString();
    }
}

// The parser's description, row and column (counted from 1) of an error at
// a byte offset of the text.
wxString describeError(const pugi::xml_parse_result& result, const std::string& text)
{
    size_t offset = result.offset < 0 ? 0 : static_cast<size_t>(result.offset);
    if (offset > text.size())
        offset = text.size();
    int row = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++row;
            lineStart = i + 1;
        }
    // Columns count characters, not bytes, so the part of the line before the error is decoded
    // first. Offset 6 in "<a>\n<b" has its line start at 4 and gives "(2, 3)".
    int column = static_cast<int>(wxString::FromUTF8(text.data() + lineStart, offset - lineStart).length());
    return wxString::Format("%s (%d, %d)", result.description(), row + 1, column + 1);
}

} // namespace

// Defined here with the destructor because the header only declares pugi::xml_document, and
// unique_ptr needs the full type to delete it.
XPathExpression::XPathExpression() {}

XPathExpression::~XPathExpression() {}

bool XPathExpression::load(wxString xmlText, wxString& error)
{
    m_document = std::make_unique<pugi::xml_document>();
    // Stays false when parsing fails, so queries after a failed load give nothing instead of
    // values from a broken document.
    m_hasRoot = false;
    std::string text = xmlText.utf8_string();
    // The text is already decoded: parse it as UTF-8 whatever its
    // declaration says.
    pugi::xml_parse_result result =
        m_document->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    if (!result) {
        error = describeError(result, text);
        return false;
    }
    m_hasRoot = m_document->document_element();
    return true;
}

wxString XPathExpression::findValue(wxString xpath) const
{
    if (!m_hasRoot)
        return wxString();
    try {
        pugi::xpath_query query(xpath.utf8_str());
        pugi::xml_node root = m_document->document_element();
        // A path may compute a value instead of selecting nodes, for example "count(//a)"; its
        // result is returned as a string.
        if (query.return_type() != pugi::xpath_type_node_set)
            return wxString::FromUTF8(query.evaluate_string(root).c_str());
        pugi::xpath_node first = query.evaluate_node_set(root).first();
        // Tested before the node, because for a selected attribute pugixml's node() is null and
        // the result would pass for an empty selection.
        if (first.attribute())
            return wxString::FromUTF8(first.attribute().value());
        if (!first.node())
            return wxString();
        pugi::xml_node child = first.node().first_child();
        if (child.type() == pugi::node_cdata || child.type() == pugi::node_pcdata) {
            // Adjacent text and CDATA pieces make one value (a writer splits
            // a CDATA section where its text holds "]]>").
            std::string text;
            for (; child && (child.type() == pugi::node_cdata || child.type() == pugi::node_pcdata);
                 child = child.next_sibling())
                text += child.value();
            // Condensed after joining, so white space where two pieces meet survives as a blank:
            // "a " and "b" give "a b".
            return condense(text.c_str());
        }
        return child ? ownValue(child) : ownValue(first.node());
    } catch (const pugi::xpath_exception& e) {
        // A path that pugixml rejects is logged and then treated like one that selects nothing.
        logMessage("XPathExpression (Error)", wxString::FromUTF8(e.what()) + ": " + xpath);
        return wxString();
    }
}

Array<wxString> XPathExpression::findValues(wxString xpath) const
{
    Array<wxString> values;
    if (!m_hasRoot)
        return values;
    try {
        pugi::xpath_query query(xpath.utf8_str());
        pugi::xml_node root = m_document->document_element();
        if (query.return_type() != pugi::xpath_type_node_set) {
            values.append(wxString::FromUTF8(query.evaluate_string(root).c_str()));
            return values;
        }
        pugi::xpath_node_set nodes = query.evaluate_node_set(root);
        // pugixml may return the set unsorted; without this the values could come out of document
        // order.
        nodes.sort();
        for (const pugi::xpath_node& node : nodes)
            values.append(node.attribute() ? wxString::FromUTF8(node.attribute().value()) : ownValue(node.node()));
    } catch (const pugi::xpath_exception& e) {
        logMessage("XPathExpression (Error)", wxString::FromUTF8(e.what()) + ": " + xpath);
    }
    return values;
}

namespace Xml {

wxString decodeAmpersand(const wxString& text)
{
    wxString out = text;
    // The second replacement sees the result of the first, so "&amp;apos;" ends as "'".
    out.Replace("&amp;", "&");
    out.Replace("&apos;", "'");
    return out;
}

wxString decodePercent(const wxString& text)
{
    wxString out = text;
    size_t position = 0;
    while ((position = out.find('%', position)) != wxString::npos) {
        wxString code = out.Mid(position, 3);
        // Steps past the "%" before replacing, so the search goes on behind the decoded character:
        // "%2541" becomes "%41" and is not decoded again.
        ++position;
        // A "%" among the last two characters has no full code and stays as text.
        int value = code.length() == 3 ? wxGetAsInt(code.Mid(1), 16, -1) : -1;
        if (value < 0 || value > 255)
            continue;
        // The code is a byte of the program's 8-bit encoding.
        char byte = static_cast<char>(value);
        wxString character = value == 0 ? wxString() : wxString(&byte, wxCSConv(wxFONTENCODING_CP1252), 1);
        out.Replace(code, character);
    }
    return out;
}

wxString decode(const wxString& text)
{
    // Percent codes go first, so an entity hidden behind one is found too: "%26amp;" becomes
    // "&amp;" and then "&".
    return decodeAmpersand(decodePercent(text));
}

wxString decodeEntities(const wxString& text)
{
    if (text.find('&') == wxString::npos)
        return text;
    static const struct
    {
        const char* name;
        wxUniChar character;
    } named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    wxString out;
    out.reserve(text.length());
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar c = text[i];
        const size_t semicolon = c == '&' ? text.find(';', i + 1) : wxString::npos;
        // Entities are short; a lone "&" far from any ";" is text.
        if (semicolon == wxString::npos || semicolon - i > 10) {
            out += c;
            continue;
        }
        const wxString body = text.substr(i + 1, semicolon - i - 1);
        bool decoded = false;
        if (body.StartsWith("#") && body.length() > 1) {
            const bool hex = body[1] == 'x' || body[1] == 'X';
            const wxString digits = body.Mid(hex ? 2 : 1);
            unsigned long code = 0;
            // Checked digit by digit because ToULong would also take a sign or leading blanks.
            bool digitsOnly = !digits.empty();
            for (wxUniChar d : digits)
                digitsOnly = digitsOnly && (hex ? wxIsxdigit(d) : wxIsdigit(d));
            // Code 0, the surrogates D800 to DFFF and codes above 10FFFF are not characters; such
            // an entity stays as written.
            if (digitsOnly && digits.ToULong(&code, hex ? 16 : 10) && code > 0 && code <= 0x10FFFF &&
                (code < 0xD800 || code > 0xDFFF)) {
                out += wxUniChar(static_cast<wxUint32>(code));
                decoded = true;
            }
        } else {
            for (const auto& entity : named)
                if (body == entity.name) {
                    out += entity.character;
                    decoded = true;
                    break;
                }
        }
        // After a match the loop continues behind the ";". Otherwise just the "&" is copied and
        // the next character is examined, so "&x&lt;" still gives "&x<".
        if (decoded)
            i = semicolon;
        else
            out += c;
    }
    return out;
}

namespace {

wxString encodeEntities(const wxString& text, bool quotes)
{
    wxString out;
    out.reserve(text.length());
    // Goes through the source once, so the "&" of an entity written here is not encoded again.
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (quotes) {
                out += "&quot;";
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
    return out;
}

} // namespace

wxString encodeAttribute(const wxString& text)
{
    return encodeEntities(text, true);
}

wxString encodeText(const wxString& text)
{
    return encodeEntities(text, false);
}

} // namespace Xml
