// The Everest feeder. The Everest client writes a playing session as one XML
// file that grows while the player plays: a SESSION element describing the
// table, then one HAND element per hand, with PLACE and PRIZE elements
// between hands when tournament players finish. For such a file this feeder
// rewrites every complete HAND as the Everest text form that
// EverestHandHistory reads; any other file is read as UTF-8 text, as its
// base does.
//
// The XML is read by plain text search on the raw bytes (a session still
// being written is not well-formed); the converted text is decoded once, by
// the UTF-8 feeder's lenient decoder (invalid bytes as Windows-1252).
#pragma once

#include "Sites/XmlSiteFeeder.h"

#include <string>
#include <string_view>
#include <vector>

class EverestHandHistoryFeeder : public XmlSiteFeeder
{
public:
    EverestHandHistoryFeeder();

    // 1 for a text hand history, 0 for an XML session.
    int textMode() const { return readsXml() ? 0 : 1; }
    // Bytes read from the session file so far (XML mode).
    long long sessionBytesRead() const { return m_sessionBytesRead; }

    // Converts a piece of session data as one read does: takes the session
    // values from a SESSION element before the first hand, then appends the
    // text form of every complete HAND and the result lines of the PLACE and
    // PRIZE elements after each hand to out (UTF-8 bytes). Returns the number
    // of bytes taken up: up to the end of the last complete hand and the
    // complete result elements after it (all of data when finished, a hand
    // left open then being logged and dropped).
    size_t convertData(std::string_view data, bool finished, std::string& out);
    // The text form of one HAND element (from "<HAND " to its "</HAND>"
    // included), appended to out; false, logged with the hand's number and
    // the reason, when the hand is dropped.
    bool convertHand(std::string_view hand, std::string& out);

    // The hands dropped so far, each as "<hand number>: <reason>"; every
    // one is also logged.
    const std::vector<std::string>& droppedHands() const { return m_dropped; }

    // The session values every converted hand uses (raw bytes).
    const std::string& tableName() const { return m_tableName; }
    const std::string& game() const { return m_game; }
    const std::string& limit() const { return m_limit; }
    const std::string& stakesAttribute() const { return m_stakesAttribute; }
    const std::string& tourneyId() const { return m_tourneyId; }
    const std::string& currency() const { return m_currency; }
    bool tourney() const { return m_tourney; }

private:
    void restart(const std::string& head) override;
    // The text of every hand (and result line) completed since the previous
    // call, each hand ended by an empty line.
    wxString readXml() override;
    void readSession(std::string_view head);
    // The result lines of the PLACE and PRIZE elements of a gap after a hand.
    // Returns the bytes of the gap taken up: up to its last complete result.
    size_t appendResults(std::string_view gap, std::string& out) const;
    void drop(std::string_view handNo, std::string_view reason);
    // Drops a hand for an element of a kind the converter does not know
    // that moves money, by the element's name.
    void dropUnknown(std::string_view handNo, std::string_view name);

    std::string m_tableName;
    std::string m_game;
    std::string m_limit;
    std::string m_stakesAttribute;
    std::string m_tourneyId;
    std::string m_currency;
    bool m_tourney = false;
    // Byte offset in the file up to which the session is taken up.
    long long m_consumed = 0;
    long long m_sessionBytesRead = 0;
    std::vector<std::string> m_dropped;
};
