// The Boss Media (GTECH G2) feeder. The client writes a playing session as
// one XML file that grows hand by hand: each hand is a HISTORY element. For
// such a file this feeder cuts the complete elements out of the part of the
// file not yet taken up and rewrites each hand as lines of the network's
// text form, which BossHandHistory reads like the network's own text files.
// Any other file is read as UTF-8 text, exactly as its base does.
//
// The XML is read by plain text search (the client's files are not always
// well-formed as a whole: a session still being written has no closing root
// tag). The raw bytes are decoded once, after conversion, by the UTF-8
// feeder's lenient decoder (invalid bytes as Windows-1252).
#pragma once

#include "Foundation/Array.h"
#include "Sites/XmlSiteFeeder.h"

#include <string>
#include <string_view>

class BossHandHistoryFeeder : public XmlSiteFeeder
{
public:
    enum
    {
        INPUT_XML = 0,
        INPUT_TEXT = 1
    };

    BossHandHistoryFeeder();
    ~BossHandHistoryFeeder() override;

    // The seat of the first name equal to name, or -1.
    int seatFromPlayerArr(const wxString& name, const Array<wxString>& names, const Array<int>& seats) const;
    // The name of the first seat equal to seat, or "".
    wxString playerFromSeatArr(int seat, const Array<wxString>& names, const Array<int>& seats) const;

    int inputMode() const { return readsXml() ? INPUT_XML : INPUT_TEXT; }
    // Bytes read from the session file so far (XML mode).
    long long sessionBytesRead() const { return m_sessionBytesRead; }

    // The text form of one HISTORY element (from "<HISTORY " up to, not
    // including, its "</HISTORY>"), appended to out as UTF-8 bytes; false
    // (logged with the hand's number, and said in why when given) when the
    // hand cannot be converted.
    bool convertHand(std::string_view hand, std::string& out, std::string* why = nullptr) const;

private:
    void restart(const std::string& head) override;
    // The text form of every complete hand of the file not yet taken up,
    // each ended by an empty line.
    wxString readXml() override;

    // Byte offset in the file up to which the text is taken up: just after
    // the last "</HISTORY>" converted (or passed over).
    long long m_consumed = 0;
    long long m_sessionBytesRead = 0;
    // The currency manager's signs as UTF-8, copied at construction.
    std::string m_euroSymbol;
    std::string m_poundSymbol;
};
