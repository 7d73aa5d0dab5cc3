// Reads an e-mail message for the e-mail import: the header fields, the
// top-level MIME parts and each part's body decoded by its transfer encoding.
// No character set is applied; bodies come back as the bytes they stand for.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Buffer.h"

#include <wx/string.h>

#include <string>

extern const wxString EMAIL_HEADER_FROM;
extern const wxString EMAIL_HEADER_SENDER;
extern const wxString EMAIL_HEADER_REPLY_TO;
extern const wxString EMAIL_HEADER_TO;
extern const wxString EMAIL_HEADER_CC;
extern const wxString EMAIL_HEADER_BCC;
extern const wxString EMAIL_HEADER_MESSAGE_ID;
extern const wxString EMAIL_HEADER_IN_REPLY_TO;
extern const wxString EMAIL_HEADER_REFERENCES;
extern const wxString EMAIL_HEADER_DATE;
extern const wxString EMAIL_HEADER_RECEIVED;
extern const wxString EMAIL_HEADER_RETURN_PATH;
extern const wxString EMAIL_HEADER_SUBJECT;
extern const wxString EMAIL_HEADER_COMMENTS;
extern const wxString EMAIL_HEADER_KEYWORDS;
extern const wxString EMAIL_HEADER_ENCRYPTED;
extern const wxString EMAIL_HEADER_MIME_VERSION;
extern const wxString EMAIL_HEADER_CONTENT_TYPE;
extern const wxString EMAIL_HEADER_CONTENT_TRANSFER_ENC;
extern const wxString EMAIL_HEADER_CONTENT_ID;
extern const wxString EMAIL_HEADER_CONTENT_DESCRIPTION;
extern const wxString EMAIL_HEADER_CONTENT_DISPOSITION;
extern const wxString EMAIL_HEADER_CONTENT_MD5;
extern const wxString EMAIL_HEADER_CONTENT_LANGUAGE;

class EmailHeaders
{
public:
    struct field_info
    {
        struct param_info
        {
            wxString name;
            wxString value;
        };
        wxString name;
        wxString value;
        Array<param_info> parameters;
    };

    // Parses a header block (folded lines joined, parameters split off) and
    // appends its fields in order.
    void readFrom(const wxString& block);
    void addField(const wxString& name, const wxString& value);

    // The n-th field of that name (names compared without case); empty when
    // there is none.
    wxString getField(const wxString& name, int n) const;
    int getFieldIndex(const wxString& name, int n) const;
    wxString getFieldParam(const wxString& name, int n, const wxString& param) const;
    wxString getFieldParam(const wxString& name, const wxString& param) const { return getFieldParam(name, 0, param); }

    const Array<field_info>& getFields() const { return m_fields; }

private:
    Array<field_info> m_fields;
};

class Section
{
public:
    explicit Section(const wxString& text);
    // The section of the length characters of text from from on, as
    // Section(text.substr(from, length)) without the copy.
    Section(const wxString& text, size_t from, size_t length);

    // Sets the body to text; with parseHeaders, splits off the header block
    // before the first blank line and parses it.
    void read(const wxString& text, bool parseHeaders);
    EmailHeaders* accessEmailHeaders() { return &m_headers; }
    const wxString& getBody() const { return m_body; }
    // The body decoded by the section's Content-Transfer-Encoding. Base64
    // that does not decode whole (cut short, or holding other characters)
    // throws, with the reason.
    Buffer getDecodedData() const;
    // The multipart/alternative part the section is one of the forms of
    // (the nearest one around it, counted in the message from 0); -1 when
    // there is none.
    int getAlternative() const { return m_alternative; }
    void setAlternative(int alternative) { m_alternative = alternative; }

private:
    // read of the length characters of text from from on.
    void readPart(const wxString& text, size_t from, size_t length, bool parseHeaders);

    wxString m_body;
    EmailHeaders m_headers;
    int m_alternative = -1;
};

class Mail
{
public:
    Mail() = default;
    Mail(const Mail&) = delete;
    Mail& operator=(const Mail&) = delete;
    ~Mail() { unload(); }

    // Appends the message's sections: section 0 holds the message's own
    // header fields (and the preamble of a multipart message), then one
    // section per part, in order: the parts of a multipart part and of a
    // forwarded message (message/rfc822) are read in their place, down to
    // a bound of nesting. Throws when a multipart message or part names no
    // boundary.
    void load(const wxString& text);
    int getSectionCount() const { return m_sections.getSize(); }
    // Throws for an index out of range.
    Section* getSection(int index);
    // True when the section is one form of a multipart/alternative part
    // and another of its forms is plain text (a part of type text/plain, or
    // of no type, that holds some text).
    bool hasPlainTextAlternative(int index) const;
    void unload();

private:
    // Parts nested deeper than this stay one section each.
    static constexpr int kMaxDepth = 16;
    // The sections of a message (depth 0) or of one of its parts, the
    // characters [begin, end) of text; alternative is the nearest
    // multipart/alternative part around it (-1: none).
    void addEntity(const wxString& text, size_t begin, size_t end, int depth, int alternative);

    Array<Section*> m_sections;
    int m_alternatives = 0;
};

// Quoted-printable decoding of bytes: soft line breaks removed, "==" and the
// hexadecimal escapes (except =00) decoded once, anything else kept.
std::string vlxDecodeQuotedPrintable(const std::string& bytes);
