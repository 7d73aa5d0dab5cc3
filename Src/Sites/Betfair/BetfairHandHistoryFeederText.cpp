#include "Sites/Betfair/BetfairHandHistoryFeederText.h"

#include <wx/ffile.h>
#include <wx/log.h>

BetfairHandHistoryFeederText::BetfairHandHistoryFeederText()
{
    alwaysAtLastHand(true);
}

bool BetfairHandHistoryFeederText::isPairedBytes(const std::string& head)
{
    if (head.size() <= 10)
        return false;
    for (size_t i = 1; i < 10; i += 2)
        if (head[i] != '\n')
            return false;
    return true;
}

bool BetfairHandHistoryFeederText::loadFile(wxString name, bool complete, wxString& err)
{
    std::string head(100, '\0');
    size_t got = 0;
    {
        wxLogNull quiet;
        wxFFile file(name, "rb");
        if (file.IsOpened())
            got = file.Read(&head[0], head.size());
    }
    head.resize(got);
    m_paired = isPairedBytes(head);
    m_oddByte.clear();
    return HandHistoryFeederUTF8::loadFile(name, complete, err);
}

wxString BetfairHandHistoryFeederText::readMore()
{
    if (m_paired) {
        std::string raw = m_oddByte + readChunk();
        m_oddByte.clear();
        // A file still growing may stop between a character and its line
        // feed: that character waits, so the pairs never shift.
        const bool more = readPosition() < fileLength() || !m_fileComplete;
        if (raw.size() % 2 == 1 && more) {
            m_oddByte = raw.substr(raw.size() - 1);
            raw.resize(raw.size() - 1);
        }
        std::string kept;
        kept.reserve(raw.size() / 2 + 1);
        for (size_t i = 0; i < raw.size(); i += 2)
            kept += raw[i];
        return convertChunk(kept);
    }
    // A hand ends at its own end line (the reader's affair), never at its
    // first winner line: more winners (side and split pots) may follow it.
    return HandHistoryFeederUTF8::readMore();
}
