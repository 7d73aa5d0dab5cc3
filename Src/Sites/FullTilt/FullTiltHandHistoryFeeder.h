// The Full Tilt feeder: a UTF-16 text feeder that closes the last record of a
// file followed while the client writes it. Such a file is not treated as
// complete, so the text feeder does not add the empty lines that end its last
// hand or summary; once the whole file has been read and its tail shows that
// the record is over, this feeder adds them itself.
//
// It also reads files whose every line end is doubled (each text line
// followed by one empty line, records separated by three or more), as users'
// copies of the client's files often are: the form is recognised once, from
// the file's first chunk, and every pair of line ends is then read as one.
#pragma once

#include "Import/HandHistoryFeeder.h"

class FullTiltHandHistoryFeeder : public HandHistoryFeederUTF16
{
public:
    // Byte-order marks inside the text are kept.
    FullTiltHandHistoryFeeder() : HandHistoryFeederUTF16(false) {}

    bool canProcessNow() override;
    wxString readMore() override;

    // Whether a text's lines are all followed by an empty line: at least
    // three text lines, and none directly after another (the text after the
    // last line end, and the line end of its last text line, are left out as
    // possibly cut).
    static bool hasDoubledLineEnds(const wxString& text);

private:
    enum class LineEnds
    {
        Unknown,
        Single,
        Doubled
    };
    LineEnds m_lineEnds = LineEnds::Unknown;
    // Line ends in a row so far, carried from one chunk to the next.
    int m_newlineRun = 0;
};
