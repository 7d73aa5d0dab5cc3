#pragma once

// The versioned binary stream of the definition files, the HUD layouts and
// the export files (wxSerialize streams).
//
// A stream starts with a header text and a 32-bit version; then come values,
// each a one-byte tag and its payload, and object boundaries ('<' enter,
// '>' leave). Numbers are big-endian, texts are counts of UTF-16 units.
//
// The stream is versioned by how it is read: a value read where the writer
// ended its object (a newer reader on an older, shorter record) comes back as
// its default and the boundary is kept for the next EnterObject or
// LeaveObject; LeaveObject skips whatever the reader did not ask for (an
// older reader on a newer, longer record). Skipping is reported as data
// loss, not as an error.
//
// A stream is either written (into memory, taken with getBytes) or read (from
// bytes held in memory). The first error (a tag other than the one expected,
// an unknown tag, a count or length larger than what is left, the end of the
// stream inside a value, a level below zero) stops the stream: every later
// read or write fails and the error text stays for the caller. Reading never
// runs past the bytes it was given, so damaged input costs an error, never a
// crash or an endless loop.

#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

class wxSerialize
{
public:
    // Writing: starts the stream with the header text and the version.
    explicit wxSerialize(uint32_t version, const wxString& header = wxEmptyString);
    // Reading the given bytes. A non-empty expected header must equal the
    // stream's; a non-zero version refuses a stream of a higher version.
    wxSerialize(const std::string& bytes, uint32_t version, const wxString& header = wxEmptyString);

    bool IsStoring() const { return m_storing; }
    bool IsOk() const { return m_error.empty(); }
    const wxString& GetErrorMessage() const { return m_error; }
    // The version and header of the stream (read from it when reading).
    uint32_t GetVersion() const { return m_version; }
    const wxString& GetHeader() const { return m_header; }
    // Whether reading skipped data that the reader did not ask for.
    bool HasDataLoss() const { return m_dataLoss; }

    // The bytes written so far.
    const std::string& getBytes() const { return m_bytes; }
    // Bytes not yet read (0 when writing).
    size_t bytesLeft() const { return m_storing ? 0 : m_bytes.size() - m_pos; }

    // Object boundaries. Reading: EnterObject skips data up to the next
    // object start; when the current object ends first, nothing is entered
    // (false, not an error) and the matching LeaveObject only closes that
    // attempt. LeaveObject skips the rest of the current object.
    bool EnterObject();
    bool LeaveObject();

    // Record blocks (a count, then each record in an object of its own).
    // Reading the count: 0 after an error or for a negative count, and never
    // more than the bytes left could hold (each record takes at least its
    // two boundaries), so a damaged count cannot make a reader loop.
    int ReadCount();
    // Enters the next record's object; when the block ends first (its count
    // was larger than what it holds) the attempt is closed again and the
    // answer is false, so that the reader stops instead of taking empty
    // records.
    bool EnterRecord();

    // Values. Writes fail when reading or after an error. A read gives false
    // and the type's default (0, false, empty) when nothing was read: at an
    // object boundary, or after an error.
    bool WriteBool(bool value);
    bool WriteUint8(uint8_t value);
    bool WriteUint16(uint16_t value);
    bool WriteUint32(uint32_t value);
    bool WriteUint64(uint64_t value);
    bool WriteInt(int value);
    bool WriteIntInt(int first, int second);
    bool WriteDouble(double value);
    bool WriteString(const wxString& value);
    bool WriteArrayString(const Array<wxString>& value);
    bool WriteRecord(const std::string& bytes);
    // An invalid date is written as all zeroes and read back as invalid.
    bool WriteDateTime(const wxDateTime& value);

    bool ReadBool(bool& value);
    bool ReadUint8(uint8_t& value);
    bool ReadUint16(uint16_t& value);
    bool ReadUint32(uint32_t& value);
    bool ReadUint64(uint64_t& value);
    bool ReadInt(int& value);
    bool ReadIntInt(int& first, int& second);
    bool ReadDouble(double& value);
    bool ReadString(wxString& value);
    bool ReadArrayString(Array<wxString>& value);
    bool ReadRecord(std::string& bytes);
    bool ReadDateTime(wxDateTime& value);

    // The usual shorthand: an int is written as 'i', a text as 's', a bool
    // as 'b'.
    wxSerialize& operator<<(int value) { WriteInt(value); return *this; }
    wxSerialize& operator<<(bool value) { WriteBool(value); return *this; }
    wxSerialize& operator<<(const wxString& value) { WriteString(value); return *this; }
    wxSerialize& operator<<(const char* value) { WriteString(wxString::FromUTF8(value)); return *this; }
    wxSerialize& operator<<(const wchar_t* value) { WriteString(wxString(value)); return *this; }
    wxSerialize& operator>>(int& value) { ReadInt(value); return *this; }
    wxSerialize& operator>>(bool& value) { ReadBool(value); return *this; }
    wxSerialize& operator>>(wxString& value) { ReadString(value); return *this; }

    // The 80-bit extended form of a double (big-endian: sign and 15-bit
    // exponent, then the 64-bit significand with its explicit leading bit)
    // and back. Exposed for tests and for other writers of the same format.
    static void encodeExtended(double value, unsigned char out[10]);
    static double decodeExtended(const unsigned char in[10]);

private:
    wxSerialize(const wxSerialize&) = delete;
    wxSerialize& operator=(const wxSerialize&) = delete;

    bool fail(const wxString& message);
    bool canWrite();
    void putTag(char tag);
    void putBytes(uint64_t value, int count);
    void putRawString(const wxString& text);

    // Reading helpers; each fails the stream when the bytes run out.
    bool take(size_t count, const unsigned char*& data);
    bool takeNumber(int count, uint64_t& value);
    bool takeRawString(wxString& text);
    bool takeIntSize(int& size);
    bool takeSigned(int size, int& value);
    // Starts reading a value of the given tag: false when nothing is to be
    // read (a boundary, an error), failing the stream on a wrong tag.
    bool beginValue(char expected);
    // Skips the payload of a value whose tag was just read.
    bool skipPayload(char tag);

    bool m_storing;
    std::string m_bytes;
    size_t m_pos = 0;
    uint32_t m_version = 0;
    wxString m_header;
    wxString m_error;
    bool m_dataLoss = false;
    int m_level = 0;
    // Reading: a boundary met by a value read, kept for the next
    // EnterObject or LeaveObject (0 when none).
    char m_boundary = 0;
    // Reading: EnterObject calls that met the end of their object; their
    // LeaveObject calls only count them down.
    int m_phantomLevels = 0;
};
