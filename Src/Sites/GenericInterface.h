// The generic site: the site of last resort, which reads the program's own
// tournament-summary text ("Vantrel 3 Tournament Summary", written by the
// hand export and by the conversion of old databases). It has no
// auto-importer, no settings panel and no table windows. The registry
// creates it on first demand; it is never registered.
#pragma once

#include "HandModel/HandHistory.h"
#include "Sites/SiteInterface.h"

class GenericInterface : public SiteInterface
{
public:
    int getSiteID() override { return 0; }
    wxString getSiteAbbr() override { return "GEN"; }
    wxString getSiteName() override { return "Generic"; }
    int getSiteExportEncoding() override { return 1; }
    bool saveSummaryText() override { return false; }
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override { return false; }
    SmartPointer<AutoImporter> getAutoImporter() override;
    wxWindow* getConfiguration(wxWindow*) override { return nullptr; }
    double getPayoutSnG(int, double) override { return 0.0; }
};

// Reads "Vantrel 3 Tournament Summary" texts into the tournament-summary
// events of the hand model. A summary is a header line, information lines
// ("Key: value"), an empty line, one "Place: ..." line per player and an
// empty line that ends it; several may follow one another.
class GenericHandHistory : public HandHistory
{
public:
    GenericHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // A player's name as a place line writes it: as it is, or in double
    // quotes (a quote in it doubled) when it would not be read back whole
    // otherwise: it holds ", " (which ends a field), begins with a quote, or
    // begins or ends with white space. The reader takes both forms.
    static wxString placeName(const wxString& name);

private:
    enum
    {
        STATE_OUTSIDE = 1,
        STATE_INFO = 8,
        STATE_PLACES = 10
    };

    void infoLine(const wxString& line);
    void placeLine(const wxString& line);

    int m_state = STATE_OUTSIDE;
    // Kept from one summary to the next until a line sets them again.
    wxString m_gameText = "Holdem";
    wxString m_startText;
    wxString m_buyinText;
    // Every non-empty line since the text was accepted.
    Array<wxString> m_collected;
};
