// The line feeder of partypoker files, for manual and auto-import. The
// clients have written 8-bit, UTF-8 (with and without a mark) and UTF-16
// text (with and without a mark), and some files hold stray zero bytes. A
// file is UTF-16 by its mark or by the zero-byte pattern of its first bytes
// and is decoded as such; from any other file the zero bytes are dropped
// before it is decoded. A hand ends at the empty line the client writes
// when it starts the next one ("Game #<no> starts." and an empty line), or
// once the file stayed unchanged for the settle time: never at a winner or
// finish line, which more of them (side pots, other finishers) may follow.
#pragma once

#include "Import/HandHistoryFeeder.h"

class PartyHandHistoryFeederText : public HandHistoryFeederUTF16
{
public:
    PartyHandHistoryFeederText();

    wxString readMore() override;

    // What the first bytes of a file say: 0 not decided yet (too few
    // bytes), 1 UTF-16 little-endian, 2 UTF-16 big-endian (each with or
    // without a mark), 3 other text.
    static int textKind(const std::string& head);

private:
    bool m_decided = false;
};
