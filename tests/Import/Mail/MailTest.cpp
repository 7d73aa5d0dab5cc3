// The e-mail reader: header fields and their parameters, the split of a
// message into its top-level parts, and the transfer decodings.
#include "TestSupport.h"

#include "Foundation/Exception.h"
#include "Import/Mail.h"

#include <string>
#include <vector>

namespace {

// Feeds messages written out in the code to the mail classes and compares what comes back with
// tables of expected values. The checks climb from one header block, through a whole message split
// by Mail, to the body of a single Section. Decoded data passes through a small helper that turns
// a buffer into a string, and expected refusals through another that turns a thrown Exception into
// its text. Each test builds its own objects, so no state passes between tests. Within a test the
// order can matter, because Mail keeps its sections from one load to the next until it is
// unloaded.
std::string bytes(const Buffer& buffer)
{
    // The explicit length keeps zero bytes in the data and needs no terminator behind it.
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getSize());
}

// Runs the call and gives the message of the Exception it throws. Anything else thrown passes
// through and fails the test.
std::string exceptionOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    // This text equals none of the expected messages, so a call that wrongly succeeds shows up as
    // a plain mismatch.
    return "(no exception)";
}

} // namespace

// The parsed list holds Received at 0 and 1, Subject at 2, Content-Type at 3, X-Empty at 4 and
// Content-Transfer-Encoding at 5. The index checks and the access(3) below depend on this order of
// the lines.
TEST(EmailHeaders, FieldsAndParameters)
{
    EmailHeaders h;
    h.readFrom("Received: from a; by b\r\n"
               "Received: from c\r\n"
               "Subject: Hands; table 1\r\n"
               "Content-Type: Multipart/Mixed;\r\n"
               "\tboundary=\"b;1=x\"; charset = utf-8 ; flag\r\n"
               "X-Empty\r\n"
               "Content-Transfer-Encoding: base64\r\n");
    // Here n counts the fields of the same name from 0, and names match in any case. A semicolon
    // ends the value of Content-Type but is ordinary text in Received and Subject. An absent
    // field, an n past the last one and a field without a colon all read as "".
    struct
    {
        const char* name;
        int n;
        const char* value;
    } fields[] = {
        {"received", 0, "from a; by b"}, {"Received", 1, "from c"}, {"Received", 2, ""},
        {"SUBJECT", 0, "Hands; table 1"}, {"Content-Type", 0, "Multipart/Mixed"}, {"X-Empty", 0, ""},
        {"content-transfer-encoding", 0, "base64"}, {"Date", 0, ""},
    };
    for (const auto& f : fields)
        EXPECT_EQ(h.getField(f.name, f.n), f.value) << f.name << " " << f.n;
    // The quoted boundary contains both ";" and "=", so the split into parameters has to respect
    // quotes. Without that the value would end at "b".
    EXPECT_EQ(h.getFieldParam("Content-Type", "BOUNDARY"), "b;1=x");
    EXPECT_EQ(h.getFieldParam("Content-Type", "charset"), "utf-8");
    EXPECT_EQ(h.getFieldParam("Content-Type", "missing"), "");
    // The second argument picks among fields of one name, but the result is the position in the
    // whole list. It also tells the empty X-Empty (4) from a field that is not there (-1), which
    // getField cannot.
    EXPECT_EQ(h.getFieldIndex("Received", 1), 1);
    EXPECT_EQ(h.getFieldIndex("X-Empty", 0), 4);
    EXPECT_EQ(h.getFieldIndex("X-Empty", 1), -1);
    // The folded line is joined with one blank before the split; the
    // parameter without "=" is kept with an empty value.
    const EmailHeaders::field_info& type = h.getFields().access(3);
    // Asserted rather than expected, since access(2) below needs the third parameter to exist.
    ASSERT_EQ(type.parameters.getSize(), 3);
    EXPECT_EQ(type.parameters.access(2).name, "flag");
    EXPECT_EQ(type.parameters.access(2).value, "");

    EmailHeaders plain;
    // A continuation line with no field before it is dropped, leaving one field. The last line has
    // no CR LF and must still be read.
    plain.readFrom("  continued before any field\r\nContent-Type: text/plain; charset=iso-8859-1");
    EXPECT_EQ(plain.getFields().getSize(), 1);
    EXPECT_EQ(plain.getField("Content-Type", 0), "text/plain");
    EXPECT_EQ(plain.getFieldParam("Content-Type", 0, "charset"), "iso-8859-1");
}

TEST(Mail, SplitsAMessageIntoItsPartsAtEveryLevel)
{
    // Parts are nested in two ways here: a multipart inside the outer one, and forwarded messages
    // with headers of their own. The inner preamble and the text after a closing boundary must not
    // turn up in any section.
    const wxString message = "From: Hero <hero@example.com>\r\n"
                             "Subject: Hands\r\n"
                             "Content-Type: multipart/mixed; boundary=\"XX\"\r\n"
                             "\r\n"
                             "This is the preamble.\r\n"
                             "--XX\r\n"
                             "Content-Type: text/plain\r\n"
                             "\r\n"
                             "first part\r\n"
                             "--XX\r\n"
                             "Content-Type: multipart/alternative; boundary=YY\r\n"
                             "\r\n"
                             "inner preamble\r\n"
                             "--YY\r\n"
                             "Content-Type: text/plain\r\n"
                             "\r\n"
                             "inner\r\n"
                             "--YY--\r\n"
                             "\r\n"
                             // A forwarded message with its own parts.
                             "--XX\r\n"
                             "Content-Type: message/rfc822\r\n"
                             "\r\n"
                             "From: Friend <friend@example.com>\r\n"
                             "Subject: Fwd: hands\r\n"
                             "Content-Type: multipart/mixed; boundary=ZZ\r\n"
                             "\r\n"
                             "--ZZ\r\n"
                             "Content-Type: text/plain\r\n"
                             "\r\n"
                             "note\r\n"
                             "--ZZ\r\n"
                             "Content-Type: text/plain; name=h.txt\r\n"
                             "Content-Transfer-Encoding: base64\r\n"
                             "\r\n"
                             "SGFuZHMgb2Yg\r\nSGVybw==\r\n"
                             "--ZZ--\r\n"
                             // A forwarded message of one part.
                             "--XX\r\n"
                             "Content-Type: message/rfc822\r\n"
                             "\r\n"
                             "Subject: single\r\n"
                             "\r\n"
                             "forwarded body\r\n"
                             "--XX\r\n"
                             "\r\n"
                             "no headers\r\n"
                             "--XX--\r\n"
                             "the epilogue is no part\r\n";
    Mail mail;
    mail.load(message);
    // Section 0 is the message's own header with its preamble. Containers below it give no
    // section: the multipart/alternative part appears only as "inner", and the first forwarded
    // message only as its two parts, so its subject is in no row. The single-part forward keeps
    // its own header, hence the subject "single" with an empty type rather than message/rfc822.
    struct
    {
        const char* type;
        const char* subject;
        std::string decoded;
    } sections[] = {
        {"multipart/mixed", "Hands", "This is the preamble.\r\n"},
        {"text/plain", "", "first part\r\n"},
        {"text/plain", "", "inner\r\n"},
        {"text/plain", "", "note\r\n"},
        {"text/plain", "", "Hands of Hero"},
        {"", "single", "forwarded body\r\n"},
        {"", "", "no headers\r\n"},
    };
    // The loop indexes the table by section number, so a differing count has to stop the test
    // here.
    ASSERT_EQ(mail.getSectionCount(), static_cast<int>(std::size(sections)));
    for (int i = 0; i < mail.getSectionCount(); ++i) {
        EmailHeaders* headers = mail.getSection(i)->accessEmailHeaders();
        EXPECT_EQ(headers->getField(EMAIL_HEADER_CONTENT_TYPE, 0), sections[i].type) << i;
        EXPECT_EQ(headers->getField(EMAIL_HEADER_SUBJECT, 0), sections[i].subject) << i;
        EXPECT_EQ(bytes(mail.getSection(i)->getDecodedData()), sections[i].decoded) << i;
    }
    EXPECT_EQ(mail.getSection(4)->accessEmailHeaders()->getFieldParam(EMAIL_HEADER_CONTENT_TYPE, "name"), "h.txt");
    // There are seven sections, so 6 is the last valid index and 7 is the first one refused.
    EXPECT_EQ(exceptionOf([&] { mail.getSection(7); }), "Specified Section index is out of range");
    EXPECT_EQ(exceptionOf([&] { mail.getSection(-1); }), "Specified Section index is out of range");

    // load appends; unload empties.
    mail.load("no blank line at all");
    // The new section follows the seven already loaded. With no blank line to end a header, the
    // whole text becomes the body and no field is parsed.
    ASSERT_EQ(mail.getSectionCount(), 8);
    EXPECT_EQ(mail.getSection(7)->getBody(), "no blank line at all");
    EXPECT_EQ(mail.getSection(7)->accessEmailHeaders()->getFields().getSize(), 0);
    mail.unload();
    EXPECT_EQ(mail.getSectionCount(), 0);
}

// Nesting past the bound stays one section instead of going deeper.
TEST(Mail, NestingIsBounded)
{
    // Each level's only part is the multipart of the next level, with boundaries b0 to b39.
    wxString message;
    for (int level = 0; level < 40; ++level)
        message += wxString::Format("Content-Type: multipart/mixed; boundary=b%d\r\n\r\n--b%d\r\n", level, level);
    message += "Content-Type: text/plain\r\n\r\ndeep\r\n";
    Mail mail;
    mail.load(message);
    // Section 0 is the outermost header. The boundaries b0 to b15 are followed, sixteen levels,
    // and the part that declares b16 is then kept whole as section 1 with everything nested in it.
    ASSERT_EQ(mail.getSectionCount(), 2);
    EXPECT_EQ(mail.getSection(1)->accessEmailHeaders()->getFieldParam(EMAIL_HEADER_CONTENT_TYPE, "boundary"), "b16");
}

TEST(Mail, AMultipartMessageWithoutABoundaryIsRefused)
{
    Mail mail;
    // A missing boundary, an empty one, and a type in capitals with some other parameter are all
    // refused alike.
    for (const char* type : {"multipart/mixed", "multipart/mixed; boundary=", "MULTIPART/related; charset=x"}) {
        EXPECT_EQ(exceptionOf([&] { mail.load(wxString("Content-Type: ") + type + "\r\n\r\nbody"); }),
                  "Email specifies multipart but does not contain a boundary string")
            << type;
        // A refused load must leave no section behind. The same Mail serves all three types, so a
        // leftover would also show in the next round.
        EXPECT_EQ(mail.getSectionCount(), 0);
    }
}

// Which sections are one form of a multipart/alternative part whose other
// forms include one in plain text: each message's sections (after the header
// section), marked so.
TEST(Mail, PlainTextAlternatives)
{
    // The header is left open, without its blank line, so that the Content-Type line appended by
    // each case still belongs to it.
    const std::string top = "Subject: s\r\nMIME-Version: 1.0\r\n";
    const std::string plain = "Content-Type: text/plain\r\n\r\nhands\r\n";
    const std::string html = "Content-Type: text/html\r\n\r\n<pre>hands</pre>\r\n";
    struct
    {
        const char* what;
        std::string message;
        // Entry 0 stands for section 1. In the related case the image is marked along with the
        // HTML, because the form is the whole related part that encloses both.
        std::vector<bool> marked;
    } cases[] = {
        {"plain and HTML forms",
         top + "Content-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\n" + plain + "--a\r\n" + html + "--a--\r\n",
         {false, true}},
        {"a form without a type is plain text",
         top + "Content-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\n\r\nhands\r\n--a\r\n" + html +
             "--a--\r\n",
         {false, true}},
        {"an empty plain form holds nothing",
         top + "Content-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\nContent-Type: text/plain\r\n\r\n"
               " \r\n--a\r\n" + html + "--a--\r\n",
         {false, false}},
        {"the HTML form inside a related part",
         top + "Content-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\n" + plain +
             "--a\r\nContent-Type: multipart/related; boundary=r\r\n\r\n--r\r\n" + html +
             "--r\r\nContent-Type: image/png\r\n\r\nPNG\r\n--r--\r\n--a--\r\n",
         {false, true, true}},
        {"mixed parts are no forms of each other",
         top + "Content-Type: multipart/mixed; boundary=m\r\n\r\n--m\r\n" + plain + "--m\r\n" + html + "--m--\r\n",
         {false, false}},
        {"HTML alone", top + html, {}},
        // A forwarded message inside an alternative is a message of its own.
        {"a forwarded message is not a form",
         top + "Content-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\n" + plain +
             "--a\r\nContent-Type: message/rfc822\r\n\r\nSubject: inner\r\n" + html + "--a--\r\n",
         {false, false}},
    };
    for (const auto& c : cases) {
        Mail mail;
        mail.load(wxString::FromUTF8(c.message));
        std::vector<bool> marked;
        for (int i = 1; i < mail.getSectionCount(); ++i)
            marked.push_back(mail.hasPlainTextAlternative(i));
        // With a single section the loop above does not run and the marks stay empty, so section 0
        // is asked directly.
        if (mail.getSectionCount() == 1) {
            EXPECT_FALSE(mail.hasPlainTextAlternative(0)) << c.what;
        }
        EXPECT_EQ(marked, c.marked) << c.what;
    }
}

TEST(Section, TransferDecodings)
{
    // Encoding names match in any case, and an unknown or absent one leaves the body as it is.
    // Quoted-printable is decoded in one pass: "=3d41" becomes "=41" and not "A". Sequences that
    // are not taken as an escape stay in the text, such as "=XY", "=00" and a lone "=" at the end,
    // while "==" gives one "=".
    struct
    {
        const char* encoding;
        const char* body;
        std::string decoded;
    } cases[] = {
        {"7bit", "as =3D is", "as =3D is"},
        {"BINARY", "\xe9t\xe9", "\xe9t\xe9"},
        {"x-unknown", "raw=41", "raw=41"},
        {nullptr, "no field=41", "no field=41"},
        {"base64", "SGFu\r\nZHMg\r\nb2Yg\r\nSGVybw==", "Hands of Hero"},
        {"quoted-printable", "a=3Db==c", "a=b=c"},
        {"quote-printable", "soft=\r\nbreak =41", "softbreak A"},
        {"quoted-printable", "once =3d41 stays", "once =41 stays"},
        {"quoted-printable", "=XY =00 end=", "=XY =00 end="},
        {"quoted-printable", "caf=E9", "caf\xe9"},
    };
    for (const auto& c : cases) {
        // Without an encoding the section still gets a header, so the case tests a missing field
        // and not a missing header.
        wxString text = c.encoding ? wxString("Content-Transfer-Encoding: ") + c.encoding + "\r\n\r\n" : wxString("X: y\r\n\r\n");
        // ISO 8859-1 maps each byte to one character, so a lone \xe9 survives the conversion. It
        // would not be valid UTF-8.
        text += wxString(c.body, wxConvISO8859_1);
        Section section(text);
        EXPECT_EQ(bytes(section.getDecodedData()), c.decoded) << (c.encoding ? c.encoding : "(none)") << " " << c.body;
    }
}

// A base64 part must decode whole: a part cut short (or holding other
// characters) is refused rather than given with made-up bytes at its end.
TEST(Section, Base64ThatDoesNotDecodeWholeIsRefused)
{
    // Blanks and line breaks between the characters are skipped, other foreign characters are not:
    // dropping the "*" would leave a valid "Hero". Length alone does not settle it either.
    // "SGVybw==SGVy" has twelve characters, but data follows the padding, and "S===" has four but
    // carries only six bits, less than one byte.
    struct
    {
        const char* body;
        const char* decoded; // null: refused
    } cases[] = {
        {"SGFuZHMg\r\nb2Yg\r\nSGVybw==\r\n\r\n", "Hands of Hero"},
        {"SGVy bw==", "Hero"},
        {"SGVyb3M=", "Heros"},
        {"SGFuZHMg\r\nb2Yg\r\nSGVyb", nullptr}, // cut inside a group
        {"SGFuZHMg\r\nb2Yg\r\nSGVy\r\nbw", nullptr}, // cut before the padding
        {"SGVybw=", nullptr},
        {"SGVy*bw==", nullptr},
        {"SGVybw==SGVy", nullptr},
        {"S===", nullptr},
    };
    for (const auto& c : cases) {
        // Built outside exceptionOf, so a damaged body must not throw at construction. The refusal
        // comes when the data is asked for.
        Section section(wxString("Content-Transfer-Encoding: base64\r\n\r\n") + c.body);
        if (c.decoded)
            EXPECT_EQ(bytes(section.getDecodedData()), c.decoded) << c.body;
        else
            EXPECT_EQ(exceptionOf([&] { section.getDecodedData(); }),
                      "its base64 text is cut short or damaged: it does not decode whole")
                << c.body;
    }
}
