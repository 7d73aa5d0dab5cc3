// Raw hand texts as the replayer reads them: the site whose parser takes the
// text, the hand the text holds, and the hand's label in the chooser.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/string.h>

#include <vector>

class SiteInterface;

namespace ReplayerHands {

// The registered sites (the generic site not included), asked in
// registration order whether they read a text. Each site's parser for the
// asking is made when the site is first asked and kept, so that many texts
// are recognised without making every site's parser again for each.
class SiteReaders
{
public:
    SiteReaders();
    ~SiteReaders();
    SiteReaders(const SiteReaders&) = delete;
    SiteReaders& operator=(const SiteReaders&) = delete;

    // The first site whose parser recognises the text; null for none.
    SiteInterface* siteOf(const wxString& text);
    // The site's parser recognises the text.
    bool reads(SiteInterface* site, const wxString& text);

private:
    struct Reader
    {
        SiteInterface* site = nullptr;
        SmartPointer<HandHistory> parser;
        bool asked = false;
    };
    bool ask(Reader& reader, const wxString& text);
    std::vector<Reader> m_readers;
};

// Parses one hand text with the first registered site (the generic site not
// included) whose parser recognises it. The hand is complete, or built as far
// as the text went; with buildXml it carries its hand XML. False, leaving
// hand and siteId untouched, when no site takes the text or its parser
// failed on it.
bool parseHand(const wxString& text, HandHistoryDatabase::hand_info& hand, int& siteId, bool buildXml = false);

// The chooser's label of a hand text: the hand number, followed by the
// hero's hole cards with heroCards (one of the two card options is on);
// empty for a text no site takes. The same label as labelOf the parsed
// hand, read without parsing the rest of the hand once nothing more can
// change it.
wxString label(SiteReaders& sites, const wxString& text, bool heroCards);

// The label of a parsed hand.
wxString labelOf(const HandHistoryDatabase::hand_info& hand, bool heroCards);

} // namespace ReplayerHands
