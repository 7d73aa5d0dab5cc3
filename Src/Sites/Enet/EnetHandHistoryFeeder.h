// The feeder of the Enet and Winning Poker network clients' hand-record
// files. A ".phh" file is UTF-16 text holding one hand per line, each line a
// sequence of numbered records separated by "~"; its ".dhh" header beside it
// names the table's limit and money. Every complete record line becomes a
// text hand in the networks' text layout ("Enet Network Game #...: ..."),
// which EnetHandHistory reads. Any other file is passed through as text.
//
// A record line that does not hold what its records promise (a field count
// past the line's end, a seat, card or street outside its range, an unknown
// record or game code) is not converted: it becomes one "DEBUG " line that
// the parser refuses with its reason, and the next line converts as usual.
#pragma once

#include "Import/HandHistoryFeeder.h"

#include <string>
#include <vector>

enum enet_network_e
{
    network_unknown = 0,
    network_enet = 1,
    network_winning = 2
};

class EnetHandHistoryFeeder : public HandHistoryFeederUTF16
{
public:
    struct player_info
    {
        wxString name;
        double chips = 0;
    };

    explicit EnetHandHistoryFeeder(enet_network_e network);
    ~EnetHandHistoryFeeder() override;

    bool loadFile(wxString name, bool complete, wxString& err) override;
    wxString readMore() override;
    // A file still holding an unconverted last line is not finished.
    bool isComplete() override;

    // Which network wrote a hand-record file, from the start of its text:
    // the Enet network prefixes every player name with three characters and
    // a "-" (also answered when the first line names no player).
    static enet_network_e quickParse(const wxString& headText);

    // The text hand(s) of one record line, or its "DEBUG " line.
    wxString convertLine(const wxString& line);

    // The longest record line taken (a longer one is refused whole).
    static const size_t kLongestRecordLine = 1 << 20;

    const wxString& currency() const { return m_currency; }
    const wxString& limit() const { return m_limit; }
    const wxString& tournament() const { return m_tournament; }

    // The tournament number of a hand-record file's name: the digits
    // between " T" and the next "-" ("Table T4711-2" gives 4711); "" when
    // there are none or anything else stands there.
    static wxString tournamentOfName(const wxString& name);
    // The header text of a ".dhh" file's bytes, and whether it holds the
    // euro sign.
    static wxString headerText(const std::string& bytes, bool& hasEuro);

private:
    // Converts the lines of text (ended by CR or LF) and appends the results.
    void convertLines(const wxString& text, wxString& out);

    int m_mode = 0;
    enet_network_e m_network;
    wxString m_networkName;
    wxString m_currency;
    double m_epoch;
    // The machine's standard offset from UTC in seconds, east positive.
    long m_standardOffset;
    double m_pot = 0, m_rake = 0, m_won = 0, m_wonNet = 0, m_lost = 0, m_jackpot = 0;
    wxString m_gameNumber;
    wxString m_header;
    wxString m_limit;
    wxString m_tournament;
    wxString m_pending;
    // Set while the rest of an overlong line is still to be skipped.
    bool m_skipping = false;
};

namespace prv {
// The card list at index (a count n, then n triples of rank, suit and an
// unused field) into cards, unknown cards ("XX") left out; the index after
// the list. The caller has checked that the list fits and its indexes are
// in range.
int ReadCards(const std::vector<wxString>& fields, int index, std::vector<wxString>& cards);
// An amount as the converted hands write it: "$1,234.50", "$10", "-$5".
wxString FormatMoney(double amount, const wxString& symbol);
// The euro sign as the currency manager holds it.
wxString EuroSign();
} // namespace prv
