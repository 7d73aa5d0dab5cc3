// The Full Tilt feeder: a UTF-16 text feeder that closes the last record of a
// file followed while the client writes it. Such a file is not treated as
// complete, so the text feeder does not add the empty lines that end its last
// hand or summary; once the whole file has been read and its tail shows that
// the record is over, this feeder adds them itself.
#pragma once

#include "Import/HandHistoryFeeder.h"

class FullTiltHandHistoryFeeder : public HandHistoryFeederUTF16
{
public:
    // Byte-order marks inside the text are kept.
    FullTiltHandHistoryFeeder() : HandHistoryFeederUTF16(false) {}

    bool canProcessNow() override;
};
