/*
 * Turns the text of an e-mail message into a flat, ordered list of sections, each with parsed
 * header fields and a body decoded on demand. Mail::load starts a recursion over ranges of the one
 * message text: addEntity parses a range's header block to learn its type, then cuts a multipart
 * range at its boundary lines and descends into the pieces, or makes a Section of it. That Section
 * parses the header block again for itself. Transfer encodings are left alone until getDecodedData
 * asks for the bytes.
 */
#include "Import/Mail.h"

#include "Foundation/Exception.h"
#include "Foundation/FileUtil.h"

#include <vector>

// Mail.h declares these extern; without that a const at namespace scope would be private to this
// source file. They are built during start-up, so the initialiser of a global in another source
// file can't count on them.
const wxString EMAIL_HEADER_FROM = "From";
const wxString EMAIL_HEADER_SENDER = "Sender";
const wxString EMAIL_HEADER_REPLY_TO = "Reply-To";
const wxString EMAIL_HEADER_TO = "To";
const wxString EMAIL_HEADER_CC = "Cc";
const wxString EMAIL_HEADER_BCC = "Bcc";
const wxString EMAIL_HEADER_MESSAGE_ID = "Message-ID";
const wxString EMAIL_HEADER_IN_REPLY_TO = "In-Reply-To";
const wxString EMAIL_HEADER_REFERENCES = "References";
const wxString EMAIL_HEADER_DATE = "Date";
const wxString EMAIL_HEADER_RECEIVED = "Received";
const wxString EMAIL_HEADER_RETURN_PATH = "Return-Path";
const wxString EMAIL_HEADER_SUBJECT = "Subject";
const wxString EMAIL_HEADER_COMMENTS = "Comments";
const wxString EMAIL_HEADER_KEYWORDS = "Keywords";
const wxString EMAIL_HEADER_ENCRYPTED = "Encrypted";
const wxString EMAIL_HEADER_MIME_VERSION = "Mime-Version";
const wxString EMAIL_HEADER_CONTENT_TYPE = "Content-Type";
const wxString EMAIL_HEADER_CONTENT_TRANSFER_ENC = "Content-Transfer-Encoding";
const wxString EMAIL_HEADER_CONTENT_ID = "Content-Id";
const wxString EMAIL_HEADER_CONTENT_DESCRIPTION = "Content-Description";
const wxString EMAIL_HEADER_CONTENT_DISPOSITION = "Content-Disposition";
const wxString EMAIL_HEADER_CONTENT_MD5 = "Content-MD5";
const wxString EMAIL_HEADER_CONTENT_LANGUAGE = "Content-Language";

namespace {

// Fields whose values are never split into parameters.
const char* const g_ignoreParams[] = {"Received", "Subject", "Date", "From", "To", "Cc", "Bcc"};

bool isSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

wxString trimmed(const wxString& text)
{
    size_t begin = 0, end = text.length();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Lines split at CR and LF, empty ones dropped.
std::vector<wxString> linesOf(const wxString& block)
{
    std::vector<wxString> lines;
    wxString line;
    // A CR LF pair ends a line at the CR and an empty one at the LF, which is dropped; so no line
    // returned is empty, and readFrom may look at line[0] unchecked.
    for (wxUniChar c : block) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool splitsParameters(const wxString& name)
{
    for (const char* ignored : g_ignoreParams)
        if (name.CmpNoCase(ignored) == 0)
            return false;
    return true;
}

// The pieces of a parameter list cut at every ";" outside double quotes.
std::vector<wxString> parameterPieces(const wxString& text)
{
    std::vector<wxString> pieces;
    wxString piece;
    // The quotes stay in the piece, for readFrom to take off. In charset=utf-8; name="a;b" only
    // the first semicolon cuts; after an unclosed quote the rest is one piece.
    bool quoted = false;
    for (wxUniChar c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(piece);
    return pieces;
}

// The bytes a text stands for: the message text holds one character per
// byte; a character beyond that range (text given as Unicode) is written as
// UTF-8.
std::string bytesOf(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text) {
        // U+00E9 gives the single byte E9, whereas U+20AC gives the three bytes E2 82 AC.
        const wxUint32 v = c.GetValue();
        if (v < 0x100)
            bytes += static_cast<char>(v);
        else
            bytes += wxString(c).utf8_string();
    }
    return bytes;
}

// Where the delimiter line of a boundary begins, from from on inside the
// part [begin, to): "--" and the boundary at the start of a line, followed by
// the line end, blanks or the "--" that closes the parts, so that "--b1" is
// not found in "--b10".
size_t findDelimiter(const wxString& text, const wxString& delimiter, size_t from, size_t begin, size_t to)
{
    for (size_t at = text.find(delimiter, from); at != wxString::npos; at = text.find(delimiter, at + 1)) {
        // Hits come in rising order, so once one runs past the part no later one can fit.
        if (at + delimiter.length() > to)
            return wxString::npos;
        if (at > begin && text[at - 1] != '\n')
            continue;
        const size_t end = at + delimiter.length();
        if (end == to)
            return at;
        const wxUniChar next = text[end];
        if (next == '\r' || next == '\n' || next == ' ' || next == '\t' || text.compare(end, 2, "--") == 0)
            return at;
    }
    return wxString::npos;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// EmailHeaders
// ---------------------------------------------------------------------------

void EmailHeaders::readFrom(const wxString& block)
{
    // Marks where this block's fields start, so that a folded line at its top is dropped rather
    // than joined to a field from an earlier call.
    const int first = m_fields.getSize();
    for (const wxString& line : linesOf(block)) {
        if (isSpace(line[0])) {
            // A folded line continues the last field.
            if (m_fields.getSize() > first)
                m_fields.access(m_fields.getSize() - 1).value += " " + trimmed(line);
            continue;
        }
        field_info field;
        const int colon = line.Find(':');
        if (colon == wxNOT_FOUND) {
            field.name = trimmed(line);
        } else {
            field.name = trimmed(line.Left(colon));
            field.value = trimmed(line.Mid(colon + 1));
        }
        m_fields.append(field);
    }
    // Parameters are split only now that folded lines are joined, as a list may go on over them:
    // "Content-Type: multipart/mixed;" followed by an indented boundary="b1" becomes the value
    // multipart/mixed and the parameter boundary with the value b1.
    for (int i = first; i < m_fields.getSize(); ++i) {
        field_info& field = m_fields.access(i);
        const int semicolon = field.value.Find(';');
        if (semicolon == wxNOT_FOUND || !splitsParameters(field.name))
            continue;
        const wxString rest = trimmed(field.value.Mid(semicolon + 1));
        field.value = field.value.Left(semicolon);
        for (const wxString& piece : parameterPieces(rest)) {
            field_info::param_info param;
            // The first "=" divides, so a value may hold more of them, as in boundary="a=b". A
            // piece without one becomes a name with an empty value.
            const int equals = piece.Find('=');
            if (equals == wxNOT_FOUND) {
                param.name = trimmed(piece);
            } else {
                param.name = trimmed(piece.Left(equals));
                param.value = trimmed(piece.Mid(equals + 1));
                // The length test keeps a lone quote from counting as both the opening and the
                // closing one.
                if (param.value.length() >= 2 && param.value[0] == '"' && param.value.Last() == '"')
                    param.value = param.value.Mid(1, param.value.length() - 2);
            }
            field.parameters.append(param);
        }
    }
}

void EmailHeaders::addField(const wxString& name, const wxString& value)
{
    field_info field;
    field.name = name;
    field.value = value;
    m_fields.append(field);
}

int EmailHeaders::getFieldIndex(const wxString& name, int n) const
{
    // n is counted down only at fields whose name matches, since && stops before it otherwise:
    // with Received, To, Received and n = 1, asking for Received gives index 2.
    for (int i = 0; i < m_fields.getSize(); ++i)
        if (m_fields.access(i).name.CmpNoCase(name) == 0 && n-- == 0)
            return i;
    return -1;
}

wxString EmailHeaders::getField(const wxString& name, int n) const
{
    const int i = getFieldIndex(name, n);
    return i < 0 ? wxString() : m_fields.access(i).value;
}

wxString EmailHeaders::getFieldParam(const wxString& name, int n, const wxString& param) const
{
    const int i = getFieldIndex(name, n);
    if (i < 0)
        return wxString();
    const Array<field_info::param_info>& params = m_fields.access(i).parameters;
    for (int k = 0; k < params.getSize(); ++k)
        if (params.access(k).name.CmpNoCase(param) == 0)
            return params.access(k).value;
    return wxString();
}

// ---------------------------------------------------------------------------
// Section
// ---------------------------------------------------------------------------

Section::Section(const wxString& text)
{
    read(text, true);
}

Section::Section(const wxString& text, size_t from, size_t length)
{
    readPart(text, from, length, true);
}

void Section::read(const wxString& text, bool parseHeaders)
{
    readPart(text, 0, text.length(), parseHeaders);
}

// The body is replaced, but fields are added to those the section already has. With from 10,
// length 100 and the blank line found at 50, the header block is the 40 characters from 10 and the
// body the 56 from 54.
void Section::readPart(const wxString& text, size_t from, size_t length, bool parseHeaders)
{
    const size_t blank = parseHeaders ? text.find("\r\n\r\n", from) : wxString::npos;
    // The search runs over the whole text, so a hit past the range belongs to a later part; this
    // range then has no header block and is all body.
    if (blank == wxString::npos || blank + 4 > from + length) {
        m_body = text.substr(from, length);
        return;
    }
    m_headers.readFrom(text.substr(from, blank - from));
    m_body = text.substr(blank + 4, from + length - blank - 4);
}

// Soft breaks go in a pass of their own, so that an escape split by one is whole before it is
// decoded: "=4", a soft break and "1" become "=41" and then "A". The second pass doesn't look at
// its own output again: "==41" gives "=41".
std::string vlxDecodeQuotedPrintable(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 3, "=\r\n") == 0) {
            i += 2;
            continue;
        }
        text += bytes[i];
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '=') {
            out += '=';
            ++i;
            continue;
        }
        // A missing or non-hexadecimal digit is -1; then only the "=" is written and the
        // characters after it are handled in their own turn. "=3D" gives 3 * 16 + 13 = 61, an
        // equals sign.
        const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high >= 0 && low >= 0 && (high | low) != 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += '=';
        }
    }
    return out;
}

Buffer Section::getDecodedData() const
{
    const wxString encoding = m_headers.getField(EMAIL_HEADER_CONTENT_TRANSFER_ENC, 0).Lower();
    if (encoding == "base64") {
        std::string bytes;
        // A failure throws before a Buffer is made, so the caller never gets just the part that
        // did decode.
        if (!vlxDecodeBase64Whole(m_body, bytes))
            throw Exception("its base64 text is cut short or damaged: it does not decode whole");
        return Buffer(static_cast<int>(bytes.size()), bytes.data());
    }
    std::string bytes = bytesOf(m_body);
    if (encoding == "quoted-printable" || encoding == "quote-printable")
        bytes = vlxDecodeQuotedPrintable(bytes);
    return Buffer(static_cast<int>(bytes.size()), bytes.data());
}

// ---------------------------------------------------------------------------
// Mail
// ---------------------------------------------------------------------------

void Mail::load(const wxString& text)
{
    // Sections are added behind those already held, so the message's own fields are at index 0
    // only in a new Mail or after unload.
    addEntity(text, 0, text.length(), 0, -1);
}

void Mail::addEntity(const wxString& text, size_t begin, size_t end, int depth, int alternative)
{
    // The parts are read in place, as ranges of the message: a copy of each
    // would cost as much as the message again.
    size_t blank = text.find("\r\n\r\n", begin);
    if (blank != wxString::npos && blank + 4 > end)
        blank = wxString::npos;
    EmailHeaders headers;
    headers.readFrom(text.substr(begin, (blank == wxString::npos ? end : blank) - begin));
    const wxString type = headers.getField(EMAIL_HEADER_CONTENT_TYPE, 0).Lower();
    // Past the bound a part is kept whole, as one section.
    const bool inner = depth < kMaxDepth;
    // A message that is itself of this type becomes one section below, which keeps its fields. A
    // wrapping part leaves no section, and the -1 keeps the forwarded message's sections from
    // counting as forms of an alternative around it.
    if (inner && depth > 0 && type == "message/rfc822") {
        // A forwarded message: its body is a whole message, read as one.
        if (blank != wxString::npos)
            addEntity(text, blank + 4, end, depth + 1, -1);
        return;
    }
    if (!inner || !type.StartsWith("multipart/")) {
        Section* section = new Section(text, begin, end - begin);
        section->setAlternative(alternative);
        m_sections.append(section);
        return;
    }
    // The number is handed down to the parts below, so an HTML part inside a multipart/related
    // still counts as a form of the alternative around that; a nested alternative puts its own
    // number in place.
    if (type == "multipart/alternative")
        alternative = m_alternatives++;
    const wxString boundary = headers.getFieldParam(EMAIL_HEADER_CONTENT_TYPE, "boundary");
    if (boundary.empty())
        throw Exception("Email specifies multipart but does not contain a boundary string");
    const wxString delimiter = "--" + boundary;
    // After the first pass, from is the place right behind a delimiter. A preamble, "--b1", a part
    // and "--b1--" take three passes: the first adds the header fields and preamble as a section,
    // the second reads the part, the third sees "--" and ends.
    size_t from = begin;
    for (bool first = true;; first = false) {
        const size_t at = findDelimiter(text, delimiter, from, begin, end);
        const size_t to = at == wxString::npos ? end : at;
        // After the closing delimiter ("--" right after it) comes the
        // epilogue, which is no part.
        if (!first && to - from >= 2 && text[from] == '-' && text[from + 1] == '-')
            break;
        if (first) {
            // The message's own header fields and its preamble; a part's
            // preamble is nothing to read.
            if (depth == 0 && to > from)
                m_sections.append(new Section(text, from, to - from));
        } else if (to > from) {
            // The nested call searches only up to to, so an inner multipart without its closing
            // delimiter can't run on into the next part here.
            addEntity(text, from, to, depth + 1, alternative);
        }
        if (at == wxString::npos)
            break;
        from = at + delimiter.length();
    }
}

// The section stays the Mail's: the pointer is valid until unload or the Mail's end, and the
// caller must not delete it.
Section* Mail::getSection(int index)
{
    if (index < 0 || index >= m_sections.getSize())
        throw Exception("Specified Section index is out of range");
    return m_sections.access(index);
}

bool Mail::hasPlainTextAlternative(int index) const
{
    if (index < 0 || index >= m_sections.getSize())
        return false;
    const int alternative = m_sections.access(index)->getAlternative();
    if (alternative < 0)
        return false;
    for (int i = 0; i < m_sections.getSize(); ++i) {
        Section* other = m_sections.access(i);
        if (i == index || other->getAlternative() != alternative)
            continue;
        // readFrom has split the parameters off, so "text/plain; charset=utf-8" compares as
        // text/plain. The body is tested undecoded; line breaks and blanks alone count as no text.
        const wxString type = other->accessEmailHeaders()->getField(EMAIL_HEADER_CONTENT_TYPE, 0);
        if ((type.empty() || type.CmpNoCase("text/plain") == 0) && !trimmed(other->getBody()).empty())
            return true;
    }
    return false;
}

// The numbering restarts with the list, as no section is left that carries an old number. A second
// call finds nothing to delete, so the destructor may follow an explicit unload.
void Mail::unload()
{
    for (int i = 0; i < m_sections.getSize(); ++i)
        delete m_sections.access(i);
    m_sections = Array<Section*>();
    m_alternatives = 0;
}
