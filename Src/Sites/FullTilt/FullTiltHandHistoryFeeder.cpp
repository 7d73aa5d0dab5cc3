#include "Sites/FullTilt/FullTiltHandHistoryFeeder.h"

bool FullTiltHandHistoryFeeder::canProcessNow()
{
    bool answer = HandHistoryFeederUTF16::canProcessNow();
    if (readPosition() != fileLength())
        return answer;
    // The record is over when its tail says so: a tournament player's last
    // hand (" finished ") or the client's note on a hand it could not load.
    wxString tail = m_buffer.Right(400);
    if ((tail.Contains(" finished ") || tail.Contains("not fully loaded")) && !m_buffer.EndsWith("\n\n")) {
        m_buffer += "\n\n";
        return true;
    }
    return answer;
}
