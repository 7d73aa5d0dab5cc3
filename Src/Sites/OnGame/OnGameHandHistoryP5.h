// Reader of the text files that OnGame's older ("P5") client writes. A hand
// runs from "***** History for hand ..." to "***** End of hand ..."; each
// line is handled by the step of the part of the hand it belongs to and
// reported to the hand model as it comes. The parser shares its hand model
// with the reader of the converted client-database text (both derive
// virtually from HandHistory); OnGameHandHistory chooses between them.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/string.h>

// An OnGame amount: "1.5K" is 1500; anything else as convertCurrencyToDollars.
double prv_ConvertOnGameCurrency(const wxString& text);

class OnGameHandHistoryP5 : public virtual HandHistory, private SectionFrame
{
public:
    OnGameHandHistoryP5();
    ~OnGameHandHistoryP5() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The cards of the line's last bracketed group ("[10h, Ad]" gives Th, Ad);
    // empty when a piece is not two characters.
    static Array<wxString> extractCards(const wxString& line);

    // Set when the line just handled ended the hand or gave it up.
    bool p5HandFinished() const { return handFinished; }
    // At the end of the text: a hand header without its hand is refused as
    // cut short.
    void endCutHead();

protected:
    bool parseAction(const wxString& line, siteactions::parsed_action& act);
    bool verifyLine(wxString& line);
    void checkNextSection(wxString& line);

private:
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    // Reports the hand as given up: the parser waits for the next header.
    void giveUp(const wxString& text, bool warning = false);
    // A betting line in which no action was read that a seated player's
    // name begins: passed over when it is a remark (siteactions::passedOver).
    bool remarkPassed(const wxString& line);
    void readHeader(const wxString& line);

    bool handInfoSent = false;
    bool bigBlindPosted = false;
    bool smallBlindPosted = false;
    bool equalBlindStakes = false;
    double potTotal = 0.0;
    double rakeTotal = 0.0;
    double rakeTaken = 0.0;
    wxString handNumber;
    wxString tourneyNumber;
    wxString limitText;
    wxString typeText;
    wxString gameText;
    wxString tableName;
    wxString headerLine;
    bool doubleOrNothing = false;
    bool doubleOrNothingEndSent = false;
    int buttonSeat = -1;
    int maxSeats = 0;
    bool handFinished = false;
    // A header was read and its start line has not come yet.
    bool headerSeen = false;
    wxString buyInText;
    Array<wxString> seatNames;
};
