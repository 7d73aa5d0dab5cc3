#include "Sites/SectionFrame.h"

#include "Foundation/TextUtil.h"

void SectionFrame::readSection(wxString& line)
{
    switch (m_section) {
    case Section::BetweenHands:
        processGameInfo(line);
        break;
    case Section::Table:
        processTableInfo(line);
        break;
    case Section::HandInfo:
        processHandInfo(line);
        break;
    case Section::Players:
        processPlayers(line);
        break;
    case Section::Posts:
        processPosts(line);
        break;
    case Section::Preflop:
        processPreflop(line);
        break;
    case Section::Flop:
    case Section::Turn:
    case Section::River:
        processStreet(m_section, line);
        break;
    case Section::Showdown:
        processShowdown(line);
        break;
    case Section::Summary:
        processSummary(line);
        break;
    case Section::TnySumInfo:
        processTnySumInfo(line);
        break;
    case Section::TnySumBuyin:
        processTnySumBuyin(line);
        break;
    case Section::TnySumPlace:
        processTnySumPlace(line);
        break;
    }
}

bool SectionFrame::openStreet(wxString& line, const char* const (&markers)[4])
{
    for (int street = 0; street < 4; ++street) {
        if (*markers[street] == '\0' || !vlxStartsWith(line, markers[street]))
            continue;
        m_section = streetSection(street);
        if (street > 0)
            processStreet(m_section, line);
        return true;
    }
    return false;
}
