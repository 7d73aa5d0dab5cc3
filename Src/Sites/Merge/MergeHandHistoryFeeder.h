// The Merge feeder. The network's client writes its hand histories as XML
// game files that grow while the player plays: an optional <description>
// element (game and stakes of the file) followed by one <game> element per
// hand. For such a file each complete game is rewritten as a hand of the
// "Merge Game #" text form, which MergeHandHistory reads like a text file;
// a Merge file that is already text is read as UTF-8 text, as the base does.
//
// The XML is read by plain text search on the raw bytes (a file still being
// written is not well-formed). m_resumeOffset is a byte position in the
// session as XmlSiteFeeder reads it (the file, or a UTF-16 file's text as
// UTF-8): just after the last game converted, so that every read takes only
// what is new and no game is converted twice. The converted text is decoded
// once (UTF-8, bytes that are not UTF-8 as Windows-1252).
#pragma once

#include "Sites/XmlSiteFeeder.h"

#include <cstdint>
#include <string>
#include <string_view>

class MergeHandHistoryFeeder : public XmlSiteFeeder
{
public:
    enum
    {
        FILE_XML = 0,
        FILE_TEXT = 1
    };

    MergeHandHistoryFeeder();
    ~MergeHandHistoryFeeder() override;

    // A file is XML by its name (".xml") or by "<?xml" or "<game id=" in
    // its first 500 bytes.
    int fileType() const { return readsXml() ? FILE_XML : FILE_TEXT; }
    int64_t resumeOffset() const { return m_resumeOffset; }

    // The text form (UTF-8 bytes) of the game-file bytes that follow the
    // resume offset, as one read converts them; moves the offset past the
    // games taken. finished: nothing more will be appended, so an unfinished
    // last game is reported instead of waited for.
    std::string convertText(std::string_view text, bool finished = false);

    // The name of the player at an XML seat ("0" to "9"); a seat without a
    // player gets a placeholder "_Unknown<n>" whose seat line is inserted in
    // text before the first seat line. "" for a seat that is no number 0 to
    // 9 read whole.
    std::string seatToName(std::string_view seat, std::string& text);

private:
    struct Call;
    enum class Outcome
    {
        FewerThanTwo,
        Cancelled,
        Written
    };

    void restart(const std::string& head) override;
    // The text form of the complete games not converted yet.
    wxString readXml() override;
    void convertGame(std::string_view game, std::string_view rest, Call& call, std::string& out);
    // Appends the seats, posts, streets and summary of a game to text.
    Outcome writeBody(std::string game, const std::string& handNumber, std::string& text);
    // The steps of writeBody, which share a Body.
    struct Body;
    // Records the players dealt in (or who act), else everyone listed;
    // gives their count.
    int readPlayers(const std::string& game);
    // The button's slot (-1 for none); the blinds go round the table after it.
    int placeButton(int counted, Body& body);
    // The posts of the blinds round (or of the NA round when that holds the
    // big blind). Play written in the blinds round makes it the pre-flop.
    void writePosts(Body& body);
    // The board lines of round r; the hero's cards, and the cards shown.
    void writeCards(int r, const std::string& round, Body& body);
    // A line for every event of a player's play.
    void writeEvents(const std::string& round, Body& body);
    // The winners of a round that ends the game; all-in blinds placed.
    void writeWinners(const std::string& round, Body& body);

    std::string m_names[10];
    std::string m_balances[10];
    int64_t m_resumeOffset = 0;
    std::string m_description;
    bool m_newFormat = false;
    const std::string m_timeZone = "EST";
};
