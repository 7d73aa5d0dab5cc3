/*
 * Sends each line to the virtual reader of the current section and makes the common moves between
 * sections. readSection itself leaves m_section alone; the readers and the helpers here change it,
 * so a move normally shows with the next line. openStreet differs: it has a board line read at
 * once by the street it opens.
 */
#include "Sites/SectionFrame.h"

#include "Foundation/TextUtil.h"
#include "HandModel/HandHistory.h"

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
    // The three board streets share one reader, which tells them apart by the section passed
    // along.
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
        // Every line starts with an empty marker, so without this test a format that has no
        // hole-card line would enter the preflop on any line.
        if (*markers[street] == '\0' || !vlxStartsWith(line, markers[street]))
            continue;
        m_section = streetSection(street);
        // The hole-card line only moves the section and is not read here.
        if (street > 0)
            processStreet(m_section, line);
        return true;
    }
    return false;
}

void SectionFrame::streetBoard(HandHistory& parser, int street, const Array<wxString>& cards, const wxString& line)
{
    static const char* const names[] = {"", "flop", "turn", "river"};
    if (cards.getSize() != (street == 1 ? 3 : 1)) {
        refuseHand(parser, wxString::Format("Invalid %s line encountered: ", names[street]) + line);
        return;
    }
    parser.onBoardCards(street, cards);
}

void SectionFrame::refuseHand(HandHistory& parser, const wxString& error)
{
    parser.onError(error);
    m_section = Section::BetweenHands;
}

void SectionFrame::enterSummary(HandHistory& parser)
{
    m_section = Section::Summary;
    parser.onActionEnd();
}

void SectionFrame::passOverHand(HandHistory& parser, const wxString& warning)
{
    parser.onWarning(warning);
    m_section = Section::BetweenHands;
}
