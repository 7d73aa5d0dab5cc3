#include "Sites/FullTilt/FullTiltHandHistoryFeeder.h"

bool FullTiltHandHistoryFeeder::canProcessNow()
{
    bool answer = HandHistoryFeederUTF16::canProcessNow();
    if (readPosition() != fileLength())
        return answer;
    // The record is over when its tail says so: a tournament player's last
    // hand (" finished ") or the client's note on a hand it could not load;
    // once its last line is whole (the client may be writing it still).
    wxString tail = m_buffer.Right(400);
    const bool lastLineWhole = !m_buffer.empty() && (m_buffer.Last() == '\n' || m_buffer.Last() == '\r');
    if ((tail.Contains(" finished ") || tail.Contains("not fully loaded")) && lastLineWhole &&
        !m_buffer.EndsWith("\n\n")) {
        m_buffer += "\n\n";
        return true;
    }
    return answer;
}

bool FullTiltHandHistoryFeeder::hasDoubledLineEnds(const wxString& text)
{
    int textLines = 0;
    bool afterText = false;
    size_t position = 0;
    for (;;) {
        const size_t end = text.find('\n', position);
        if (end == wxString::npos)
            break;
        wxString line = text.Mid(position, end - position);
        line.Trim(true);
        if (!line.empty() && line[0] == wxUniChar(0xFEFF))
            line.Remove(0, 1);
        if (!line.empty()) {
            if (afterText)
                return false;
            ++textLines;
        }
        afterText = !line.empty();
        position = end + 1;
    }
    return textLines >= 3;
}

wxString FullTiltHandHistoryFeeder::readMore()
{
    const wxString text = HandHistoryFeederUTF16::readMore();
    if (m_lineEnds == LineEnds::Unknown && !text.empty())
        m_lineEnds = hasDoubledLineEnds(text) ? LineEnds::Doubled : LineEnds::Single;
    if (m_lineEnds != LineEnds::Doubled)
        return text;
    // Of n line ends in a row the first, third, ... are kept: a text line's
    // own end stays and its empty line goes; three or more give the empty
    // line that ends a record. Carriage returns are dropped with them.
    wxString out;
    out.reserve(text.length() / 2 + 1);
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (++m_newlineRun % 2 == 1)
                out += c;
            continue;
        }
        m_newlineRun = 0;
        out += c;
    }
    return out;
}
