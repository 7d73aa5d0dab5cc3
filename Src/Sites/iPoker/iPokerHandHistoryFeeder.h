// The iPoker feeder. The network's client writes a playing session as one
// XML file that grows while the player plays: a session head (game type,
// table, currency, the player's own nickname, tournament data) followed by
// one <game> element per hand. For such a file this feeder re-reads the
// file on every refill, cuts out the complete games not yet taken and
// rewrites each as a hand of the iPoker text form, which iPokerHandHistory
// reads exactly as the network's own text files; a tournament session also
// gets an "iPoker Tournament Summary" in front. Any other file is read as
// UTF-8 text, exactly as the base does.
//
// The XML is read by plain text search on the raw bytes; the converted text
// is decoded once by the UTF-8 feeder's lenient decoder (bytes that are not
// UTF-8 as Windows-1252, so a euro written as the byte 0x80 or as E2 82 AC
// gives the same sign).
#pragma once

#include "Sites/XmlSiteFeeder.h"

#include <wx/datetime.h>

#include <map>
#include <string>
#include <string_view>

// The values of a session's head that its games are converted with.
struct iPokerSession;

// The William Hill date "(UK): 31/07/2014 21:05:09" as "2014-07-31 21:05:09":
// day first unless the game code is 1501102520 or less (month first then).
wxString prvFixWilliamHillDate(const wxString& date, const wxString& gameCode);
// Every "." becomes ":"; a date holding "/" is then reordered day first.
wxString prvFixDate(const wxString& date);
// The number of an amount text whatever its currency sign and separators:
// a "," or "." is the decimal mark only when one or two digits follow it.
double prvConvertCurrencyToDollars(const wxString& amount);

class iPokerHandHistoryFeeder : public XmlSiteFeeder
{
public:
    enum
    {
        INPUT_XML = 0,
        INPUT_TEXT = 1
    };

    iPokerHandHistoryFeeder();
    ~iPokerHandHistoryFeeder() override;

    int inputMode() const { return readsXml() ? INPUT_XML : INPUT_TEXT; }
    bool realMoney() const { return m_realMoney; }
    // As loadFile decides it from the file's first bytes (for a text
    // converted without a file).
    void setRealMoney(bool real) { m_realMoney = real; }

    // The text form (UTF-8) of the whole XML text of a file, as one refill
    // converts it; fileTime stands for the file's modification time. Moves
    // the game offset as a refill does. In a finished file (one that no
    // longer grows) a last game without its closing tag is converted too.
    std::string convertText(std::string_view text, const wxDateTime& fileTime, bool finished = false);

    // Bytes read from the session file so far (XML mode).
    long long sessionBytesRead() const { return m_sessionBytesRead; }


private:
    // Some session files are saved under other names, or without the XML
    // declaration: their first bytes tell, and whether they are for money.
    void restart(const std::string& head) override;
    // The text form of the games not yet taken, after the tournament
    // summary of a tournament session.
    wxString readXml() override;
    // convertText converting, in a one-document cash session, games only
    // until batch bytes of text are made (0: all of them).
    std::string convertText(std::string_view text, const wxDateTime& fileTime, bool finished, size_t batch);
    // The games of one document's new text after its head; taken receives
    // the bytes of fresh used up, summary the tournament summary (if any).
    // A cash session's games stop once batch bytes of text are made (0: no
    // limit); m_moreGames then tells that games are left.
    std::string convertDocument(std::string_view head, std::string_view fresh, const wxDateTime& fileTime,
                                bool finished, size_t& taken, std::string& summary, size_t batch);
    // Leaves the file at the first game not yet converted, or at readEnd,
    // the end of what was read.
    void positionAfterRead(wxFileOffset readEnd);
    // Appends the text form of one game (from "<game " to its "</game>").
    void convertGame(std::string_view game, iPokerSession& session, const wxDateTime& fileTime, std::string& out);
    std::string tournamentSummary(const iPokerSession& session) const;

    // Bytes of the document's games part (from its first "<game ") taken by
    // earlier reads: up to just after the last complete "</game>".
    size_t m_gameOffset = 0;
    // One-document files: where the games part begins in the file (0: not
    // known, read the whole file), the file's bytes before it and the
    // session head, as the last whole read found them.
    size_t m_gamesStart = 0;
    std::string m_fileHead;
    std::string m_head;
    long long m_sessionBytesRead = 0;
    bool m_realMoney = false;
    // The last read stopped before the games it could convert were all
    // converted (m_gameOffset marks the first left).
    bool m_moreGames = false;
    // The session read last is a tournament's.
    bool m_tournament = false;
    bool m_rebuyOrAddon = false;
    std::string m_substituteCode;
    std::string m_euroSymbol;
    std::string m_poundSymbol;
    std::map<std::string, int> m_doubleUpPlayers;
};
