// The line feeder of partypoker files, for manual and auto-import. The
// clients have written 8-bit, UTF-8 (with and without a mark) and UTF-16
// text (with and without a mark), and some files hold stray zero bytes. A
// file is UTF-16 by its mark or by the zero-byte pattern of its first bytes
// and is decoded as such; from any other file the zero bytes are dropped
// before it is decoded. A hand whose summary is on disk ends at once, even
// while the client has not yet started the next one.
#pragma once

#include "Import/HandHistoryFeeder.h"

class PartyHandHistoryFeederText : public HandHistoryFeederUTF16
{
public:
    PartyHandHistoryFeederText();

    wxString readMore() override;
    bool canProcessNow() override;

    // What the first bytes of a file say: 0 not decided yet (too few
    // bytes), 1 UTF-16 little-endian, 2 UTF-16 big-endian (each with or
    // without a mark), 3 other text.
    static int textKind(const std::string& head);

private:
    bool m_decided = false;
};
