// The line feeder of Betfair files, for manual and auto-import. Text is read
// as UTF-8 where its bytes are valid UTF-8 and as Windows-1252 otherwise.
// Some files hold every character followed by a line feed ("S\nu\nm\n..."):
// a file whose first bytes show that pattern has every second byte dropped.
#pragma once

#include "Import/HandHistoryFeeder.h"

#include <string>

class BetfairHandHistoryFeederText : public HandHistoryFeederUTF8
{
public:
    BetfairHandHistoryFeederText();

    bool loadFile(wxString name, bool complete, wxString& err) override;
    wxString readMore() override;

    // Whether the first bytes of a file (up to 100) are characters each
    // followed by a line feed: more than 10 bytes with a line feed at the
    // second, fourth, sixth, eighth and tenth.
    static bool isPairedBytes(const std::string& head);
    bool pairedBytes() const { return m_paired; }

private:
    bool m_paired = false;
    // A read that ended inside a pair keeps its last byte for the next one.
    std::string m_oddByte;
};
