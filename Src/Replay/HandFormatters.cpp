/*
 * Builds the text of a hand in plain, forum and HTML style from the calls made by walkHandXml, and
 * converts forum text to RTF. The shared base class keeps one record per seated player and words
 * the actions; the styles add their own markup, escaping and line breaks. handInfo has to come
 * before the seats, since it sets the player count and the currency they use, and the seats before
 * the actions, which look up names and marks in the records. Text grows in m_result, and getResult
 * edits that text in place, so it belongs once at the end.
 */
#include "Replay/HandFormatters.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <cctype>
#include <vector>

namespace {

const char* const kGroup = "HandFormatting";

bool option(const char* key, bool defaultValue)
{
    return Options::getBoolean(kGroup, key, defaultValue);
}

// Guards the places that build a picture's file name from a card: text that wxGetCardIndex does
// not place above 0 is written as text instead.
bool isCard(const wxString& card)
{
    return wxGetCardIndex(card) > 0;
}

// Knows lower-case suit letters; any other character comes back unchanged, for the caller to
// escape.
wxString suitWord(wxUniChar suit)
{
    switch (suit.GetValue()) {
    case 'c': return "club";
    case 'd': return "diamond";
    case 'h': return "heart";
    case 's': return "spade";
    default: return wxString(suit);
    }
}

} // namespace

// ---- shared ----

void HandFormatterFamily::site(wxString site)
{
    m_result += value(site);
}

// The currency is empty until handInfo sets it and stays empty for tables that are not cash, whose
// amounts are plain numbers.
wxString HandFormatterFamily::fmtCurr(double amount) const
{
    return m_currency + wxFormatNumber(amount, 2, true);
}

wxString HandFormatterFamily::fmtAllin(bool allIn) const
{
    return allIn ? " and is all-in" : "";
}

// Compares the name as it stands in the hand, not the display text, so hidden or bold names are
// still found. With duplicate names the first seat wins. The pointer leads to the stored record
// itself, so a change through it lasts.
HandFormatterFamily::player_info* HandFormatterFamily::findRecord(const wxString& name)
{
    for (int i = 0; i < m_playerInfo.getSize(); ++i)
        if (m_playerInfo.access(i).name == name)
            return &m_playerInfo.access(i);
    return nullptr;
}

const HandFormatterFamily::player_info* HandFormatterFamily::findRecord(const wxString& name) const
{
    return const_cast<HandFormatterFamily*>(this)->findRecord(name);
}

// A name without a seat falls back to the first record. The result is null when no seat has been
// added, which the showDown methods check for.
HandFormatterFamily::player_info* HandFormatterFamily::showdownRecord(const wxString& name)
{
    if (player_info* record = findRecord(name))
        return record;
    return m_playerInfo.getSize() > 0 ? &m_playerInfo.access(0) : nullptr;
}

wxString HandFormatterFamily::getPlayer(const wxString& name) const
{
    const player_info* record = findRecord(name);
    // A player without a record is written under the escaped name, so the text is valid in the
    // output style either way.
    return record ? record->display : value(name);
}

wxString HandFormatterFamily::fmtBeg(const wxString& name) const
{
    const player_info* record = findRecord(name);
    // An unknown player gets no opening mark here and no closing one from fmtEnd, which keeps the
    // markup balanced.
    return record ? record->beg : wxString();
}

wxString HandFormatterFamily::fmtEnd(const wxString& name) const
{
    const player_info* record = findRecord(name);
    return record ? record->end : wxString();
}

wxString HandFormatterFamily::equityText(const char* lead, double preflop, double flop, double turn)
{
    if (preflop == -1)
        return wxString();
    return lead + wxString::Format("(Pre %.0f%%, Flop %.0f%%, Turn %.0f%%)", preflop * 100, flop * 100, turn * 100);
}

void HandFormatterFamily::writeAmount(const wxString& player, const char* verb, double amount, bool allIn)
{
    beforeAction();
    // The parts are joined without spaces, so the verbs passed in carry their own on both sides.
    // The closing ", " separates actions on one line; getResult removes it where a line break
    // follows.
    m_result += fmtBeg(player) + getPlayer(player) + verb + fmtCurr(amount) + fmtAllin(allIn) + fmtEnd(player) + ", ";
}

void HandFormatterFamily::processActionPostAnte(wxString p, double amount, bool allIn)
{
    writeAmount(p, " posts ante ", amount, allIn);
}

void HandFormatterFamily::processActionPostSB(wxString p, double amount, bool allIn)
{
    writeAmount(p, " posts SB ", amount, allIn);
}

void HandFormatterFamily::processActionPostBB(wxString p, double amount, bool allIn)
{
    writeAmount(p, " posts BB ", amount, allIn);
}

void HandFormatterFamily::processActionPostDB(wxString p, double amount, bool allIn)
{
    writeAmount(p, " posts DB ", amount, allIn);
}

void HandFormatterFamily::processActionPostStraddle(wxString p, double amount, bool allIn)
{
    writeAmount(p, " posts straddle ", amount, allIn);
}

void HandFormatterFamily::processActionRaise(wxString p, double amount, bool allIn)
{
    writeAmount(p, " raises to ", amount, allIn);
}

void HandFormatterFamily::processActionCall(wxString p, double amount, bool allIn)
{
    writeAmount(p, " calls ", amount, allIn);
}

void HandFormatterFamily::processActionBet(wxString p, double amount, bool allIn)
{
    writeAmount(p, " bets ", amount, allIn);
}

void HandFormatterFamily::processActionCheck(wxString p)
{
    beforeAction();
    m_result += fmtBeg(p) + getPlayer(p) + " checks" + fmtEnd(p) + ", ";
}

// ---- plain text ----

wxString TextHandFormatter::webAddress()
{
    return Options::getString(kGroup, "WebAddress", "https://www.vantrel.com/");
}

wxString TextHandFormatter::convertedBy() const
{
    return "\nHand converted by Vantrel 3: " + webAddress() + "\n\n";
}

void TextHandFormatter::handInfo(wxString gameType, wxString tableType, wxString limit, int players)
{
    // Continues the title line begun by site. convertedBy then ends that line, and the forum
    // version also closes the bold tag that site opened.
    m_result += " - " + value(limit) + " - " + value(gameType) + " - " + wxString::Format("%d players", players);
    m_result += convertedBy();
    // The currency sign is the first character of the limit, so "$1/$2" gives "$".
    m_currency = tableType == "Cash" ? value(limit.Left(1)) : wxString();
    m_players = players;
    m_beforeActions = true;
    m_showdowns.clear();
    m_winners.clear();
}

void TextHandFormatter::player(wxString name, double chips, int, int position, bool, bool hero, wxString finalHand,
                               bool smallBlindPosted)
{
    player_info record;
    record.name = name;
    record.display = value(name);
    record.finalHand = value(finalHand);
    const wxString pos = getPositionName(m_players, position, smallBlindPosted);
    const wxString chipsText = fmtCurr(chips);
    // With names hidden, which is the default, the hero becomes "Hero" and everyone else is called
    // by position. The choice is stored in display, so later action lines use the same name as the
    // seat line, while name keeps the original for lookups.
    if (!option("HidePlayerNames", true))
        m_result += record.beg + record.display + " (" + pos + "): " + chipsText + record.end + "\n";
    else if (hero) {
        record.display = "Hero";
        m_result += record.beg + "Hero (" + pos + "): " + chipsText + record.end + "\n";
    } else {
        record.display = pos;
        m_result += record.beg + pos + ": " + chipsText + record.end + "\n";
    }
    m_playerInfo.append(record);
}

void TextHandFormatter::beforeAction()
{
    // Adds one line break between the seat list and the first action, usually a post. The flag is
    // set again by handInfo.
    if (m_beforeActions) {
        m_beforeActions = false;
        m_result += "\n";
    }
}

void TextHandFormatter::processActionStart()
{
    m_result += "\n";
}

void TextHandFormatter::processActionFold(wxString p)
{
    beforeAction();
    // A fold is written without saying whose it is; the name is used just to find the player's
    // marks.
    m_result += fmtBeg(p) + "fold" + fmtEnd(p) + ", ";
}

void TextHandFormatter::cardsDown(wxString cards, wxString p, double pot)
{
    m_result += "\n" + fmtBeg(p) + "Pre Flop: (" + m_currency + wxString::Format("%.2f", pot) + ") " + getPlayer(p) +
                fmtEnd(p) + " has " + fmtCards(cards) + "\n";
}

void TextHandFormatter::streetLine(const char* street, const wxString& cards, double pot, int players)
{
    // The line feed is made a wxString first, because two plain C strings cannot be joined with a
    // plus sign. With "$", a pot of 12.5 and 3 players this starts "Flop: ($12.50, 3 players) ".
    m_result += wxString("\n") + street + ": (" + m_currency + wxString::Format("%.2f, %d players) ", pot, players) +
                fmtCards(cards) + "\n";
}

void TextHandFormatter::cardsFlop(wxString cards, double pot, int players)
{
    streetLine("Flop", cards, pot, players);
}

void TextHandFormatter::cardsTurn(wxString cards, double pot, int players)
{
    streetLine("Turn", cards, pot, players);
}

void TextHandFormatter::cardsRiver(wxString cards, double pot, int players)
{
    streetLine("River", cards, pot, players);
}

void TextHandFormatter::showDown(wxString p, wxString cards, bool mucked, double preflop, double flop, double turn)
{
    if (option("HideResults", false))
        return;
    // Sets the showdown apart from the last action. Once the text ends in an empty line, further
    // calls add nothing.
    if (!m_result.EndsWith("\n\n"))
        m_result += "\n";
    player_info* record = showdownRecord(p);
    // Each record is shown once, however many showdown elements name it.
    if (record && record->shown == 1)
        return;
    const wxString b = fmtBeg(p), e = fmtEnd(p);
    // Kept apart from m_result, so that all showdowns come before all winners in the final text
    // and results can wrap the two together.
    m_showdowns += b + getPlayer(p) + (mucked ? " mucks " : " shows ") + e + fmtCards(cards);
    // Without any seat there is no final hand to name.
    if (record)
        m_showdowns += b + finalHandLead() + record->finalHand + ")" + equityText(" ", preflop, flop, turn) + e;
    m_showdowns += "\n";
    if (record)
        record->shown = 1;
}

void TextHandFormatter::winner(wxString p, double amount)
{
    if (option("HideResults", false))
        return;
    m_winners += fmtBeg(p) + getPlayer(p) + " wins " + fmtCurr(amount) + fmtEnd(p) + "\n";
}

wxString TextHandFormatter::getResult()
{
    // After a last action the text ends in ", ", and the line feed added here lets the replacement
    // below remove that separator.
    if (!m_result.EndsWith("\n\n"))
        m_result += "\n";
    if (!m_showdowns.empty() || !m_winners.empty())
        m_result += results();
    // The order matters: "checks, " followed by two line feeds first becomes "checks" with three,
    // and the next replacement brings those down to two.
    m_result.Replace(", \n", "\n\n");
    m_result.Replace("\n\n\n", "\n\n");
    return m_result;
}

// ---- forum ----

wxString ForumHandFormatter::value(const wxString& text) const
{
    // Square brackets start tags in forum text, so they become round ones: a player called [x] is
    // written (x). This also keeps forumToRtf from reading a name as a tag.
    wxString out = text;
    out.Replace("[", "(");
    out.Replace("]", ")");
    return out;
}

wxString ForumHandFormatter::convertedBy() const
{
    return "[/b]\n[i][url=" + webAddress() + "]Hand converted by Vantrel 3[/url][/i]\n\n";
}

void ForumHandFormatter::site(wxString site)
{
    m_result += "[b]" + value(site);
}

void ForumHandFormatter::player(wxString name, double chips, int seat, int position, bool winner, bool hero,
                                wxString finalHand, bool smallBlindPosted)
{
    // A seat with a final hand is written in bold.
    const bool bold = !finalHand.empty();
    if (bold)
        m_result += "[b]";
    TextHandFormatter::player(name, chips, seat, position, winner, hero, finalHand, smallBlindPosted);
    if (bold) {
        // The seat line's own line feed stays after the closing tag.
        m_result.RemoveLast();
        m_result += "[/b]\n";
        // The base method has just appended this seat's record, so it is the last one. Its display
        // is wrapped after the seat line is written, which makes the name bold in later lines too.
        player_info& record = m_playerInfo.access(m_playerInfo.getSize() - 1);
        record.display = "[b]" + record.display + "[/b]";
    }
}

void ForumHandFormatter::writeAmount(const wxString& p, const char* verb, double amount, bool allIn)
{
    // The verb is all that tells raises and bets from the other actions. These two texts must
    // equal those in processActionRaise and processActionBet, spaces included, or the red colour
    // is lost. Copying to a wxString makes the comparison one of text and not of pointers.
    const wxString v = verb;
    if (v != " raises to " && v != " bets ") {
        TextHandFormatter::writeAmount(p, verb, amount, allIn);
        return;
    }
    beforeAction();
    m_result += fmtBeg(p) + "[color=red]" + getPlayer(p) + v + fmtCurr(amount) + fmtAllin(allIn) + "[/color]" +
                fmtEnd(p) + ", ";
}

void ForumHandFormatter::processActionFold(wxString p)
{
    beforeAction();
    m_result += fmtBeg(p) + "[i]fold[/i]" + fmtEnd(p) + ", ";
}

void ForumHandFormatter::streetLine(const char* street, const wxString& cards, double pot, int players)
{
    m_result += wxString("\n[b]") + street + ":[/b] [i](" + m_currency +
                wxString::Format("%.2f, %d players)[/i] ", pot, players) + fmtCards(cards) + "\n";
}

void ForumHandFormatter::cardsDown(wxString cards, wxString p, double pot)
{
    m_result += "\n" + fmtBeg(p) + "[b]Pre Flop:[/b] [i](" + m_currency + wxString::Format("%.2f", pot) + ")[/i] " +
                getPlayer(p) + fmtEnd(p) + " has " + fmtCards(cards) + "\n";
}

wxString ForumHandFormatter::fmtCards(const wxString& cards) const
{
    // "Ah Kd" becomes " A:heart: K:diamond: " for a forum. For RTF each known card becomes a card
    // tag, which appendRtfTag later turns into a picture.
    wxString out = m_forRtf ? "\n " : " ";
    const Array<wxString> list = wxTokenize(cards, " ", false);
    for (int i = 0; i < list.getSize(); ++i) {
        const wxString& card = list.access(i);
        if (m_forRtf)
            out += isCard(card) ? "[card=" + card + "] " : value(card) + " ";
        else
            out += value(card.Left(1)) + ":" + value(suitWord(card.Last())) + ": ";
    }
    return out;
}

wxString ForumHandFormatter::results() const
{
    if (option("ShowResultsInSpoil", false))
        return "[spoil]" + m_showdowns + m_winners + "[/spoil]";
    return m_showdowns + m_winners;
}

// ---- HTML ----

wxString handImageUrl(const wxString& below)
{
    const std::string folder = Options::getDirectory().utf8_string();
    wxString url = "file://";
    // Works on the UTF-8 bytes, so a space becomes %20 and a two-byte letter two escapes. The
    // bytes are unsigned because isalnum is not defined for negative values. Only the folder is
    // escaped; the part passed in below is appended as it is.
    for (unsigned char c : folder) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            url += wxUniChar(c);
        else
            url += wxString::Format("%%%02X", c);
    }
    return url + "/Data/Images/" + below;
}

wxString HtmlHandFormatter::value(const wxString& text) const
{
    return Xml::encodeAttribute(text);
}

void HtmlHandFormatter::site(wxString site)
{
    // The bold tag opened here is closed in handInfo, so both test the same flag.
    if (!m_withoutTitle)
        m_result += "<b>" + value(site);
}

void HtmlHandFormatter::handInfo(wxString gameType, wxString tableType, wxString limit, int players)
{
    const wxString euro =
        "<img src=\"" + handImageUrl("euro.png") + "\" border=\"0\" class=\"inlineimg\" align=\"bottom\" />";
    wxString limitText = value(limit);
    // Cut from the raw limit, not the escaped one, whose first character could be the start of an
    // entity.
    m_currency = tableType == "Cash" ? value(limit.Left(1)) : wxString();
    // The euro sign is replaced after escaping; done earlier, the image tag would itself be
    // escaped and shown as text.
    limitText.Replace(wxString(wxUniChar(0x20AC)), euro);
    m_currency.Replace(wxString(wxUniChar(0x20AC)), euro);
    if (!m_withoutTitle)
        m_result += " - " + limitText + " - " + value(gameType) + "</b><br><br>";
    // Set even without a title, because the seat lines need the count for their position names.
    m_players = players;
    m_beforeActions = true;
}

void HtmlHandFormatter::player(wxString name, double chips, int, int position, bool winner, bool hero,
                               wxString finalHand, bool smallBlindPosted)
{
    player_info record;
    record.name = name;
    record.display = value(name);
    record.finalHand = value(finalHand);
    // The marks nest: for a hero who also wins, the colour opens inside the bold, so its closing
    // tag goes in front of the bold one.
    if (hero) {
        record.beg = "<b>";
        record.end = "</b>";
    }
    if (winner) {
        record.beg += "<font color=\"#00AA00\">";
        record.end = "</font>" + record.end;
    }
    // Stored whether or not the seat line is shown, since the action lines take names and marks
    // from the record.
    m_playerInfo.append(record);
    if (!option("DisplayHidePlayerNames", false))
        m_result += record.beg + record.display + " (" + getPositionName(m_players, position, smallBlindPosted) +
                    "): " + fmtCurr(chips) + record.end + "<br>";
}

void HtmlHandFormatter::beforeAction()
{
    if (m_beforeActions) {
        m_beforeActions = false;
        m_result += "<br>";
    }
}

void HtmlHandFormatter::processActionStart()
{
    m_result += "<br>";
}

void HtmlHandFormatter::processActionFold(wxString p)
{
    beforeAction();
    m_result += fmtBeg(p) + "<i>fold</i>" + fmtEnd(p) + ", ";
}

wxString HtmlHandFormatter::fmtCards(const wxString& cards) const
{
    const bool small = option("DisplaySmallCards", true);
    // Large cards start on a new line, while small ones stay within the text.
    wxString out = small ? "" : "<br>";
    const Array<wxString> list = wxTokenize(cards, " ", false);
    for (int i = 0; i < list.getSize(); ++i) {
        const wxString& card = list.access(i);
        if (isCard(card))
            out += " <img src=\"" + handImageUrl(wxString(small ? "Cards/mini_" : "Cards/card_") + card + ".png") +
                   "\" border=\"0\" class=\"inlineimg\" />";
        else
            out += " " + value(card);
    }
    return out;
}

void HtmlHandFormatter::cardsDown(wxString cards, wxString p, double)
{
    m_result += "<br>" + fmtBeg(p) + "Dealt to " + getPlayer(p) + ": " + fmtCards(cards) + fmtEnd(p) + "<br>";
}

void HtmlHandFormatter::streetLine(const char* street, const wxString& cards, double pot)
{
    m_result += wxString("<br>") + street + ": (" + fmtCurr(pot) + ") " + fmtCards(cards) + "<br><br>";
}

void HtmlHandFormatter::cardsFlop(wxString cards, double pot, int)
{
    streetLine("Flop", cards, pot);
}

void HtmlHandFormatter::cardsTurn(wxString cards, double pot, int)
{
    streetLine("Turn", cards, pot);
}

void HtmlHandFormatter::cardsRiver(wxString cards, double pot, int)
{
    streetLine("River", cards, pot);
}

void HtmlHandFormatter::lineBreak()
{
    // Adds a break unless there is already an empty line, so a row of showdowns and winners does
    // not widen the gap.
    if (!m_result.EndsWith("<br><br>"))
        m_result += "<br>";
}

void HtmlHandFormatter::showDown(wxString p, wxString cards, bool mucked, double preflop, double flop, double turn)
{
    lineBreak();
    player_info* record = showdownRecord(p);
    if (record && record->shown == 1)
        return;
    // Goes straight into m_result, so showdowns and winners keep the order of the hand, unlike in
    // the plain text style.
    m_result += fmtBeg(p) + getPlayer(p) + (mucked ? " mucks " : " shows ") + fmtEnd(p) + fmtCards(cards);
    if (record)
        m_result += "<br><font color=\"#0000AA\">(" + record->finalHand + ")</font>" +
                    equityText("<br>", preflop, flop, turn);
    m_result += "<br>";
    if (record)
        record->shown = 1;
}

void HtmlHandFormatter::winner(wxString p, double amount)
{
    lineBreak();
    m_result += fmtBeg(p) + getPlayer(p) + " wins " + fmtCurr(amount) + fmtEnd(p) + "<br>";
}

wxString HtmlHandFormatter::getResult()
{
    // Breaks at the start are dropped, for instance those left when there is no title; 4 is the
    // length of a break tag. This has to precede the wrapping in html and body tags, after which
    // the text no longer starts with a break.
    m_result.Trim(true).Trim(false);
    while (m_result.StartsWith("<br>"))
        m_result.erase(0, 4);
    m_result.Replace(", <br>", "<br><br>");
    m_result = "<html><body>" + m_result + "</body></html>";
    return m_result;
}

// ---- RTF ----

namespace {

void appendRtfText(std::string& out, const wxString& text)
{
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        // Backslash and braces are RTF syntax and need a backslash in front to appear as text.
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else {
            // \u takes a signed 16-bit number; beyond the first plane, the
            // two halves of the UTF-16 pair.
            std::vector<wxUint32> units;
            if (code >= 0x10000) {
                // U+1F600 gives the units D83D and DE00, written as -10179 and -8704.
                units.push_back(0xD800 + ((code - 0x10000) >> 10));
                units.push_back(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else
                units.push_back(code);
            for (wxUint32 unit : units)
                out += "\\u" + std::to_string(static_cast<int>(static_cast<int16_t>(unit))) + "?";
        }
    }
}

// The card's picture as an RTF picture; false when there is no such card or
// its file cannot be read as a PNG image.
bool appendRtfPicture(std::string& out, const wxString& card)
{
    if (!isCard(card))
        return false;
    const wxString path = Options::getDirectory() + "/Data/Images/Cards/card_" + card + ".png";
    if (!wxFileExists(path))
        return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    // Width and height are the first two fields of the PNG header chunk.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // Reads a big-endian 32-bit number, so the bytes 00 00 01 2C give 300. The width is at 16,
    // after the 8-byte signature and the chunk's length and type, and the height at 20, which is
    // why 24 bytes are required above.
    auto field = [&bytes](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | unsigned(b[3]);
    };
    // Nothing is added to out before this point, so after a false return the caller can write the
    // card's name instead.
    out += "{\\pict\\picw" + std::to_string(field(16)) + "\\pich" + std::to_string(field(20)) + "\\pngblip ";
    static const char* const hex = "0123456789abcdef";
    // Each byte becomes two hex digits, the high half first: 137 is written "89". The unsigned
    // type keeps the index into the digits from going negative.
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    out += "}";
    return true;
}

void appendRtfTag(std::string& out, const wxString& tag)
{
    // Each opening tag starts an RTF group and each closing one ends a group, so balanced tags
    // give balanced braces. The colour's name is ignored, as forumToRtf defines a single colour.
    // Other tags, such as url and spoil, add nothing, and the text between them stays.
    if (tag == "b")
        out += "{\\b ";
    else if (tag == "i")
        out += "{\\i ";
    else if (tag == "/b" || tag == "/i" || tag == "/color")
        out += "}";
    else if (tag.StartsWith("color="))
        out += "{\\cf1 ";
    else if (tag.StartsWith("card=")) {
        if (!appendRtfPicture(out, tag.Mid(5)))
            appendRtfText(out, tag.Mid(5));
    }
}

} // namespace

std::string forumToRtf(const wxString& forumText)
{
    std::string body;
    // The zero as escape character switches off wxSplit's escaping, so a backslash in the text is
    // kept.
    wxArrayString lines = wxSplit(forumText, '\n', '\0');
    // Text after the last line feed only; none after it is no line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (const wxString& line : lines) {
        size_t at = 0;
        // Alternates between the text up to a bracket and the tag inside it. "[b]Flop:[/b] 5"
        // becomes a bold group holding "Flop:" followed by " 5". If a bracket is not closed, the
        // rest of the line is left out.
        while (at < line.length()) {
            const size_t open = line.find('[', at);
            appendRtfText(body, line.substr(at, open == wxString::npos ? wxString::npos : open - at));
            if (open == wxString::npos)
                break;
            const size_t close = line.find(']', open);
            if (close == wxString::npos)
                break;
            appendRtfTag(body, line.substr(open + 1, close - open - 1));
            at = close + 1;
        }
        body += "\\par ";
    }
    // The empty first entry of the colour table is the default colour, so the dark red is number
    // 1, the one appendRtfTag selects.
    std::string document = "{\\rtf1 {\\colortbl;\\red170\\green0\\blue0;} {" + body + "}}";
    // Drops one space before a paragraph mark, for instance the one left by the mark of the line
    // above when a line is empty. The search goes on from the same place, since the text has moved
    // up by one.
    for (size_t at = document.find(" \\par"); at != std::string::npos; at = document.find(" \\par", at))
        document.erase(at, 1);
    return document;
}
