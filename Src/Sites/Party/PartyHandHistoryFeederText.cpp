/*
 * Before the first read, looks at no more than the first 512 bytes of the file and settles whether
 * it is UTF-16 or other text. The answer becomes settings that the base class's readMore then runs
 * with. While textKind answers 0, each further readMore looks again; once m_decided is set, the
 * head is not read any more.
 */
#include "Sites/Party/PartyHandHistoryFeederText.h"

#include <wx/ffile.h>
#include <wx/log.h>

PartyHandHistoryFeederText::PartyHandHistoryFeederText() : HandHistoryFeederUTF16(false)
{
    alwaysAtLastHand(true);
}

int PartyHandHistoryFeederText::textKind(const std::string& head)
{
    if (isUTF16le(head))
        return 1;
    if (isUTF16be(head))
        return 2;
    const size_t pairs = std::min<size_t>(head.size(), 512) / 2;
    // Under eight bytes there is no pattern to count. Two to seven bytes without a zero are other
    // text; a zero among them, or a shorter head, leaves the question open.
    if (pairs < 4)
        return head.find('\0') == std::string::npos && head.size() >= 2 ? 3 : 0;
    // Text of the Latin alphabet in UTF-16: one byte of nearly every unit is
    // zero, always the same one.
    size_t little = 0, big = 0;
    for (size_t i = 0; i < pairs; ++i) {
        const bool first = head[2 * i] == '\0';
        const bool second = head[2 * i + 1] == '\0';
        if (second && !first)
            ++little;
        if (first && !second)
            ++big;
    }
    // Four fifths of the units must agree: of 256 pairs at least 205, so a few stray zero bytes do
    // not turn 8-bit text into UTF-16.
    if (little * 5 >= pairs * 4)
        return 1;
    if (big * 5 >= pairs * 4)
        return 2;
    return 3;
}

wxString PartyHandHistoryFeederText::readMore()
{
    if (!m_decided && !m_fileName.empty()) {
        std::string head(512, '\0');
        size_t got = 0;
        {
            wxLogNull quiet;
            wxFFile file(m_fileName, "rb");
            if (file.IsOpened())
                got = file.Read(&head[0], head.size());
        }
        head.resize(got);
        switch (textKind(head)) {
        case 1:
            m_decided = true;
            if (!isUTF16le(head))
                m_encoding = ENC_UTF16LE;
            break;
        case 2:
            m_decided = true;
            if (!isUTF16be(head))
                m_encoding = ENC_UTF16BE;
            break;
        case 3:
            m_decided = true;
            m_stripNuls = true;
            break;
        default:
            break;
        }
    }
    return HandHistoryFeederUTF16::readMore();
}
