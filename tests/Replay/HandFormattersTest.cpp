// The plain-text, forum and HTML formatters: real hands against texts written
// out in HandTexts/, the options, names that carry markup, card pictures,
// the euro image, and the RTF document of a forum text.
#include "FixtureHandXml.h"
#include "FreshSettings.h"

#include "Foundation/Options.h"
#include "Replay/HandFormatter.h"
#include "Replay/HandFormatters.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Three players; the hero on the button raises, bets all in on the flop and
// wins the showdown.
const char* const kSmallHand =
    "<VL3Hand Site=\"PokerStars\" HandNo=\"1\"><HandInfo GameType=\"Holdem\" TableType=\"Cash\" Limit=\"$1/$2 NL\"/>"
    "<Player name=\"Al\" seat=\"1\" chips=\"100.00\" position=\"0\" winner=\"true\" hero=\"true\" "
    "finalhand=\"three of a kind, Aces\"/><Player name=\"Bo\" seat=\"2\" chips=\"80.00\" position=\"9\"/>"
    "<Player name=\"Cy\" seat=\"3\" chips=\"55.25\" position=\"8\" finalhand=\"a pair of Kings\"/><HandAction>"
    "<Action player=\"Bo\" type=\"Post SB\" amount=\"1.00\"/><Action player=\"Cy\" type=\"Post BB\" amount=\"2.00\"/>"
    "<Cards player=\"Al\" type=\"Down\" cards=\"Ah Ad\" pot=\"3.00\"/>"
    "<Action player=\"Al\" type=\"raise\" amount=\"6.00\"/><Action player=\"Bo\" type=\"fold\"/>"
    "<Action player=\"Cy\" type=\"call\" amount=\"4.00\"/><Cards type=\"Flop\" cards=\"Ah Kd 7c\" pot=\"13.00\" "
    "players=\"2\"/><Action player=\"Cy\" type=\"check\"/><Action player=\"Al\" type=\"bet\" amount=\"1250.50\" "
    "allin=\"true\"/><Action player=\"Cy\" type=\"call\" amount=\"49.25\" allin=\"true\"/></HandAction>"
    "<Showdown player=\"Al\" mucked=\"false\" cards=\"Ah Ad\" equity=\"0.456,0.2,0.05\"/>"
    "<Showdown player=\"Cy\" mucked=\"false\" cards=\"Kc Ks\" equity=\"\"/><Showdown player=\"Al\" cards=\"Ah Ad\"/>"
    "<Winner player=\"Al\" amount=\"111.00\"/></VL3Hand>";

// Builds a new formatter for each call, so nothing carries over between two outputs of one test.
// The trailing arguments go to the constructor: format<ForumHandFormatter>(xml, false) makes
// ForumHandFormatter formatter(false), walks the hand through it and returns the text it gathered.
template <typename Formatter, typename... Args>
wxString format(const wxString& xml, Args... args)
{
    Formatter formatter(args...);
    walkHandXml(xml, formatter);
    return formatter.getResult();
}

// The same as UTF-8, which the test's messages print as text.
template <typename Formatter, typename... Args>
std::string utf8(const wxString& xml, Args... args)
{
    return format<Formatter>(xml, args...).utf8_string();
}

// The equity before the flop is sampled, so it differs a little from run to
// run; the texts are written with 50%.
wxString pinPreflop(const wxString& xml)
{
    // Matches from the attribute's opening quote to its first comma, so only the first of the
    // three equities is replaced: "0.4871,0.2,0.05" becomes "0.50,0.2,0.05". An empty equity=""
    // has no digit to match and stays as it is.
    static const std::regex equity("equity=\"[0-9.]+,");
    return wxString::FromUTF8(std::regex_replace(xml.utf8_string(), equity, "equity=\"0.50,"));
}

// A file that can't be opened gives an empty string, so the comparison with the formatter's output
// fails and prints that output. Binary mode keeps line ends as stored, so the written texts must
// use plain \n.
wxString readText(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

wxString handTextPath(const std::string& name)
{
    // The texts are found relative to the data folder, which therefore has to lie beside tests/ in
    // the source tree.
    return wxString::FromUTF8(vltest::dataDir() + "/../tests/Replay/HandTexts/" + name);
}

// Gives each test a fixed program folder and web address, because both end up in the outputs: the
// folder in the picture URLs, the address in the "Hand converted" line. With the real folder the
// expected texts would differ from machine to machine.
class Formatters : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // Saved after the base class has set up and before the fixed folder replaces it. The
        // folder is held by Options for the whole program, so TearDown must put it back or later
        // tests would look for their files under /opt/Vantrel.
        m_directory = Options::getDirectory();
        Options::setDirectory("/opt/Vantrel");
        Options::setString("HandFormatting", "WebAddress", "https://vantrel.test/");
    }
    void TearDown() override { Options::setDirectory(m_directory); }
    static void set(const char* key, bool value) { Options::setBoolean("HandFormatting", key, value); }

    wxString m_directory;
};

} // namespace

TEST_F(Formatters, SmallHandInAllThreeOutputs)
{
    // Worked values: positions 0, 9 and 8 read BTN, SB and BB; 1250.50 gains a thousands
    // separator; equity 0.456 is rounded to 46%. The empty equity of Cy leaves out the whole
    // bracket, and the second Showdown element of Al adds no second line. A fold is written
    // without the player's name.
    EXPECT_EQ("PokerStars - $1/$2 NL - Holdem - 3 players\n"
              "Hand converted by Vantrel 3: https://vantrel.test/\n\n"
              "Hero (BTN): $100.00\nSB: $80.00\nBB: $55.25\n\n"
              "SB posts SB $1.00, BB posts BB $2.00\n\n"
              "Pre Flop: ($3.00) Hero has Ah Ad\n\n"
              "Hero raises to $6.00, fold, BB calls $4.00\n\n"
              "Flop: ($13.00, 2 players) Ah Kd 7c\n"
              "BB checks, Hero bets $1,250.50 and is all-in, BB calls $49.25 and is all-in\n\n"
              "Hero shows Ah Ad (three of a kind, Aces) (Pre 46%, Flop 20%, Turn 5%)\n"
              "BB shows Kc Ks (a pair of Kings)\n"
              "Hero wins $111.00\n",
              utf8<TextHandFormatter>(kSmallHand));

    // The players who reach the showdown, Hero and BB, are bold wherever they are named, and SB,
    // who folds, is not. Raises and bets are red, calls are not. The argument false asks for cards
    // as a rank and a suit smiley, as in A:heart:.
    EXPECT_EQ("[b]PokerStars - $1/$2 NL - Holdem - 3 players[/b]\n"
              "[i][url=https://vantrel.test/]Hand converted by Vantrel 3[/url][/i]\n\n"
              "[b]Hero (BTN): $100.00[/b]\nSB: $80.00\n[b]BB: $55.25[/b]\n\n"
              "SB posts SB $1.00, [b]BB[/b] posts BB $2.00\n\n"
              "[b]Pre Flop:[/b] [i]($3.00)[/i] [b]Hero[/b] has  A:heart: A:diamond: \n\n"
              "[color=red][b]Hero[/b] raises to $6.00[/color], [i]fold[/i], [b]BB[/b] calls $4.00\n\n"
              "[b]Flop:[/b] [i]($13.00, 2 players)[/i]  A:heart: K:diamond: 7:club: \n"
              "[b]BB[/b] checks, [color=red][b]Hero[/b] bets $1,250.50 and is all-in[/color], [b]BB[/b] calls $49.25 "
              "and is all-in\n\n"
              "[b]Hero[/b] shows  A:heart: A:diamond:  (three of a kind, Aces) (Pre 46%, Flop 20%, Turn 5%)\n"
              "[b]BB[/b] shows  K:club: K:spade:  (a pair of Kings)\n"
              "[b]Hero[/b] wins $111.00\n",
              utf8<ForumHandFormatter>(kSmallHand, false));

    const wxString mini = "file:///opt/Vantrel/Data/Images/Cards/mini_";
    // The leading space belongs to every picture, which is why "Dealt to Al: " and the first image
    // end up two spaces apart in the expected page.
    auto card = [&mini](const char* c) {
        return " <img src=\"" + mini + c + ".png\" border=\"0\" class=\"inlineimg\" />";
    };
    // The page is laid out differently from the copied texts: real names, no player count in the
    // title or at the flop, no "and is all-in", and "Dealt to" in place of the Pre Flop heading.
    // The hero's own lines are green.
    EXPECT_EQ("<html><body><b>PokerStars - $1/$2 NL - Holdem</b><br><br>"
              "<b><font color=\"#00AA00\">Al (BTN): $100.00</font></b><br>Bo (SB): $80.00<br>Cy (BB): $55.25<br><br>"
              "Bo posts SB $1.00, Cy posts BB $2.00<br><br>"
              "<b><font color=\"#00AA00\">Dealt to Al: " + card("Ah") + card("Ad") + "</font></b><br><br>"
              "<b><font color=\"#00AA00\">Al raises to $6.00</font></b>, <i>fold</i>, Cy calls $4.00<br><br>"
              "Flop: ($13.00) " + card("Ah") + card("Kd") + card("7c") + "<br><br>"
              "Cy checks, <b><font color=\"#00AA00\">Al bets $1,250.50</font></b>, Cy calls $49.25<br><br>"
              "<b><font color=\"#00AA00\">Al shows </font></b>" + card("Ah") + card("Ad") +
              "<br><font color=\"#0000AA\">(three of a kind, Aces)</font><br>(Pre 46%, Flop 20%, Turn 5%)<br><br>"
              "Cy shows " + card("Kc") + card("Ks") + "<br><font color=\"#0000AA\">(a pair of Kings)</font><br><br>"
              "<b><font color=\"#00AA00\">Al wins $111.00</font></b><br></body></html>",
              utf8<HtmlHandFormatter>(kSmallHand));
}

// Each option against the default output: what it brings and what it takes
// away, in the outputs that read it.
TEST_F(Formatters, OptionsTable)
{
    // One row sets one option and looks at one output; every string in present must occur in it
    // and none in absent may.
    struct Case
    {
        const char* name;
        const char* key;
        bool value;
        const char* output; // text, forum or html
        std::vector<const char*> present, absent;
    };
    // Each value has to be the opposite of the option's default, since the loop restores the
    // default by writing !value. A row holding the default itself would leave the option switched
    // for the rows after it.
    const std::vector<Case> cases = {
        {"names shown", "HidePlayerNames", false, "text",
         {"Al (BTN): $100.00\nBo (SB): $80.00\n", "Bo posts SB $1.00, Cy posts BB $2.00", "Al shows Ah Ad"},
         {"Hero"}},
        {"names shown in the forum", "HidePlayerNames", false, "forum",
         {"[b]Al (BTN): $100.00[/b]\nBo (SB): $80.00\n", "[color=red][b]Al[/b] raises to", "[i]fold[/i]"},
         {"Hero"}},
        {"results hidden", "HideResults", true, "text",
         {"BB calls $49.25 and is all-in\n\n"},
         {"shows", "wins"}},
        {"results hidden in the forum, spoiler asked", "HideResults", true, "forum",
         {"and is all-in\n\n"},
         {"shows", "wins", "[spoil]"}},
        {"results in a spoiler", "ShowResultsInSpoil", true, "forum",
         {"is all-in\n\n[spoil][b]Hero[/b] shows", "[b]Hero[/b] wins $111.00\n[/spoil]"},
         {}},
        {"the spoiler is the forum's only", "ShowResultsInSpoil", true, "text", {"Hero wins"}, {"spoil"}},
        {"the page without seat lines", "DisplayHidePlayerNames", true, "html",
         {"Holdem</b><br><br><br>Bo posts SB", "Cy calls $4.00"},
         {"(BTN)", "(SB)"}},
        {"large cards", "DisplaySmallCards", false, "html",
         {"Flop: ($13.00) <br> <img src=\"file:///opt/Vantrel/Data/Images/Cards/card_Ah.png\""},
         {"mini_"}},
        {"the page ignores the copy options", "HideResults", true, "html", {"Al wins", "Cy shows"}, {}},
        {"the page names players whatever the copy option", "HidePlayerNames", true, "html",
         {"Al (BTN)"}, {"Hero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options::setBoolean("HandFormatting", c.key, c.value);
        const std::string output = c.output;
        // Any output name other than "text" or "forum" is taken as the page, so a misspelt name in
        // a row would quietly test the HTML.
        const wxString text = output == "text"    ? format<TextHandFormatter>(kSmallHand)
                              : output == "forum" ? format<ForumHandFormatter>(kSmallHand, false)
                                                  : format<HtmlHandFormatter>(kSmallHand);
        // Find gives a position, and 0 is a valid match at the very start, so the result is
        // compared with wxNOT_FOUND and not used as a truth value.
        for (const char* part : c.present)
            EXPECT_NE(wxNOT_FOUND, text.Find(part)) << part << "\n" << text;
        for (const char* part : c.absent)
            EXPECT_EQ(wxNOT_FOUND, text.Find(part)) << part << "\n" << text;
        // Back to the default for the next case.
        Options::setBoolean("HandFormatting", c.key, !c.value);
    }
}

// Names, final hands, cards and the site carry markup and entities: the
// plain text keeps them as they are, the forum text cannot open a tag, the
// page shows them as text; only real cards become pictures.
TEST_F(Formatters, NamesWithMarkupThroughAllOutputs)
{
    set("HidePlayerNames", false);
    // The entities are decoded when the XML is read, so the formatters receive <i>Site and Zoë &
    // "[url=x]". The limit begins with a bracket because its first character serves as the
    // currency sign: amounts come out as [10.00. "Ghost]" acts without having a Player element.
    const wxString xml = wxString::FromUTF8(
        "<VL3Hand Site=\"&lt;i&gt;Site\"><HandInfo GameType=\"Holdem\" TableType=\"Cash\" Limit=\"[$1/$2]\"/>"
        "<Player name=\"Zoë &amp; &quot;[url=x]&quot;\" seat=\"1\" chips=\"10\" position=\"0\" hero=\"true\" "
        "finalhand=\"[/spoil]&lt;b&gt;\"/><Player name=\"A&amp;B\" seat=\"2\" chips=\"10\" position=\"9\"/>"
        "<Action player=\"A&amp;B\" type=\"Post SB\" amount=\"1\"/>"
        "<Cards player=\"Zoë &amp; &quot;[url=x]&quot;\" type=\"Down\" cards=\"Ah [b] &lt;x\" pot=\"1\"/>"
        "<Action player=\"A&amp;B\" type=\"raise\" amount=\"2\"/><Action player=\"Ghost]\" type=\"call\" amount=\"1\"/>"
        "<Showdown player=\"Zoë &amp; &quot;[url=x]&quot;\" cards=\"Ah\"/><Winner player=\"A&amp;B\" amount=\"3\"/>"
        "</VL3Hand>");

    const wxString text = format<TextHandFormatter>(xml);
    EXPECT_TRUE(text.StartsWith("<i>Site - [$1/$2] - Holdem - 2 players\n")) << text;
    // With two players, position 0 reads BB, where the hand of three players above has BTN for the
    // same number.
    EXPECT_NE(wxNOT_FOUND, text.Find(wxString::FromUTF8("Zoë & \"[url=x]\" (BB): [10.00\n"))) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("A&B raises to [2.00, Ghost] calls [1.00")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("has Ah [b] <x\n")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("([/spoil]<b>)")) << text;

    const wxString forum = format<ForumHandFormatter>(xml, false);
    // The forum text turns square brackets into round ones, which leaves no tag to open or close:
    // [$1/$2] becomes ($1/$2). Angle brackets mean nothing to a forum and stay.
    EXPECT_TRUE(forum.StartsWith("[b]<i>Site - ($1/$2) - Holdem - 2 players[/b]\n")) << forum;
    EXPECT_NE(wxNOT_FOUND, forum.Find(wxString::FromUTF8("[b]Zoë & \"(url=x)\" (BB): (10.00[/b]"))) << forum;
    EXPECT_NE(wxNOT_FOUND, forum.Find("A&B raises to (2.00[/color], Ghost) calls (1.00")) << forum;
    // A card is written as its first character, then its last between colons, with h, d, c and s
    // spelt out. So Ah gives A:heart:, <x gives <:x:, and [b], its brackets already round, gives
    // (:):.
    EXPECT_NE(wxNOT_FOUND, forum.Find("A:heart: (:): <:x: ")) << forum;
    EXPECT_NE(wxNOT_FOUND, forum.Find("((/spoil)<b>)")) << forum;
    // These two catch a raw tag anywhere in the text, including places the checks above don't look
    // at. Neither tag is one the formatter writes here, so a hit could only come from the hand's
    // data.
    EXPECT_EQ(wxNOT_FOUND, forum.Find("[url=x]"));
    EXPECT_EQ(wxNOT_FOUND, forum.Find("[/spoil]"));
    // With true, a real card becomes a [card=..] tag, the form forumToRtf turns into a picture.
    // Tokens that are no cards stay text, with their brackets made round.
    const wxString rtfText = format<ForumHandFormatter>(xml, true);
    EXPECT_NE(wxNOT_FOUND, rtfText.Find("has \n [card=Ah] (b) <x \n")) << rtfText;

    const wxString page = format<HtmlHandFormatter>(xml);
    // The page escapes <, >, & and quotes, and leaves square brackets alone, since they have no
    // meaning in HTML.
    EXPECT_TRUE(page.StartsWith("<html><body><b>&lt;i&gt;Site - [$1/$2] - Holdem</b>")) << page;
    EXPECT_NE(wxNOT_FOUND, page.Find(wxString::FromUTF8("<b>Zoë &amp; &quot;[url=x]&quot; (BB): [10.00</b>")))
        << page;
    EXPECT_NE(wxNOT_FOUND, page.Find("A&amp;B raises to [2.00, Ghost] calls [1.00")) << page;
    EXPECT_NE(wxNOT_FOUND, page.Find("mini_Ah.png\" border=\"0\" class=\"inlineimg\" /> [b] &lt;x")) << page;
    EXPECT_NE(wxNOT_FOUND, page.Find("([/spoil]&lt;b&gt;)")) << page;
    EXPECT_EQ(wxNOT_FOUND, page.Find("<i>S"));
    EXPECT_EQ(wxNOT_FOUND, page.Find("mini_[b]"));
}

TEST_F(Formatters, TournamentAndEuroAmounts)
{
    wxString tournament = kSmallHand;
    // Replace does nothing when the text isn't found, so this must match the attributes in
    // kSmallHand exactly. If they drift apart, the hand stays a cash game and the check for "$"
    // below fails.
    tournament.Replace("TableType=\"Cash\" Limit=\"$1/$2 NL\"", "TableType=\"Tournament\" Limit=\"100/200 NL\"");
    const wxString text = format<TextHandFormatter>(tournament);
    EXPECT_NE(wxNOT_FOUND, text.Find("BB posts BB 2.00")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("Pre Flop: (3.00) Hero")) << text;
    EXPECT_EQ(wxNOT_FOUND, text.Find("$")) << text;

    wxString euro = kSmallHand;
    // Changing the limit is enough: the amounts in the hand are bare numbers and take their
    // currency sign from it.
    euro.Replace("$1/$2 NL", wxString::FromUTF8("€1/€2 NL"));
    const wxString image = "<img src=\"file:///opt/Vantrel/Data/Images/euro.png\" border=\"0\" class=\"inlineimg\" "
                           "align=\"bottom\" />";
    const wxString page = format<HtmlHandFormatter>(euro);
    // Both signs inside the limit's own text are replaced too, not just those put before amounts.
    EXPECT_NE(wxNOT_FOUND, page.Find("<b>PokerStars - " + image + "1/" + image + "2 NL - Holdem</b>")) << page;
    EXPECT_NE(wxNOT_FOUND, page.Find("Al (BTN): " + image + "100.00")) << page;
    EXPECT_NE(wxNOT_FOUND, page.Find("Flop: (" + image + "13.00)")) << page;
    EXPECT_EQ(wxNOT_FOUND, page.Find(wxString::FromUTF8("€")));
    EXPECT_NE(wxNOT_FOUND, format<TextHandFormatter>(euro).Find(wxString::FromUTF8("Hero (BTN): €100.00")));

    // The HUD's page has no title line but keeps the currency.
    const wxString hud = format<HtmlHandFormatter>(euro, true);
    EXPECT_TRUE(hud.StartsWith("<html><body><b><font color=\"#00AA00\">Al (BTN): " + image + "100.00")) << hud;
}

TEST_F(Formatters, PicturePathsAreFileUrls)
{
    Options::setDirectory(wxString::FromUTF8("/home/zoë/My \"Apps\"&<x>/Vantrel"));
    // Every character outside plain ASCII is encoded byte by byte from its UTF-8 form, so ë
    // becomes %C3%AB. Quotes, ampersands and angle brackets are encoded as well, which lets the
    // URL stand inside src="..." as it is; the slashes remain.
    EXPECT_EQ("file:///home/zo%C3%AB/My%20%22Apps%22%26%3Cx%3E/Vantrel/Data/Images/Cards/mini_Ah.png",
              handImageUrl("Cards/mini_Ah.png"));
}

TEST_F(Formatters, ShowdownWithoutAnySeat)
{
    // No Player element means no seat, position or hero to name anyone by, so the player's own
    // name appears although names are hidden by default. The equities are given, yet the expected
    // line ends without them.
    const wxString xml = "<VL3Hand Site=\"S\"><HandInfo GameType=\"Holdem\" TableType=\"Cash\" Limit=\"$1/$2\"/>"
                         "<Showdown player=\"Al\" cards=\"Ah Kd\" equity=\"0.5,0.5,0.5\"/></VL3Hand>";
    EXPECT_TRUE(format<TextHandFormatter>(xml).EndsWith("\n\nAl shows Ah Kd\n")) << format<TextHandFormatter>(xml);
    EXPECT_TRUE(format<HtmlHandFormatter>(xml).EndsWith("Al shows  <img src=\"file:///opt/Vantrel/Data/Images/Cards/"
                                                        "mini_Ah.png\" border=\"0\" class=\"inlineimg\" /> <img src=\""
                                                        "file:///opt/Vantrel/Data/Images/Cards/mini_Kd.png\" "
                                                        "border=\"0\" class=\"inlineimg\" /><br></body></html>"))
        << format<HtmlHandFormatter>(xml);
}

// Real hands from the site readers against texts written out by hand.
TEST_F(Formatters, RealHandsAgainstWrittenTexts)
{
    VLTEST_REQUIRE_FIXTURES();
    struct Case
    {
        const char* file;
        // Empty takes the first hand of the file; otherwise it picks the hand passed on to
        // fixtureHand.
        const char* hand;
        const char* texts; // HandTexts/<texts>.txt, .forum, .html
    } cases[] = {
        {"cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt", "", "stars-cash"},
        {"cash/FTP/Flop/NLHE-6max-deep-USD-0.01-0.02-201305.txt", "", "fulltilt-cash"},
        {"tour/Stars/Flop/NLHE-2max-USD-STT-20-201209.txt", "", "stars-headsup-tournament"},
        {"tour/Stars/Flop/PLO8-9max-USD-STT-5.00-200505.hero.quartered.txt", "", "stars-omaha-hilo"},
    };
    set("HidePlayerNames", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts);
        const std::vector<wxString> hands = vltest::fixtureHandXml(c.file);
        // An ASSERT returns from the test, so a file that yields no hand also ends the cases after
        // it. It has to precede hands.front(), which is undefined on an empty vector.
        ASSERT_FALSE(hands.empty()) << c.file;
        const wxString xml = pinPreflop(*c.hand ? vltest::fixtureHand(c.file, c.hand) : hands.front());
        // The site readers are set up with the program's own folder.
        Options::setDirectory("/opt/Vantrel");
        const std::string base = c.texts;
        EXPECT_EQ(readText(handTextPath(base + ".txt")).utf8_string(), utf8<TextHandFormatter>(xml));
        EXPECT_EQ(readText(handTextPath(base + ".forum")).utf8_string(), utf8<ForumHandFormatter>(xml, false));
        EXPECT_EQ(readText(handTextPath(base + ".html")).utf8_string(), utf8<HtmlHandFormatter>(xml));
    }
}

TEST_F(Formatters, ForumTextAsRtf)
{
    // GetPath drops the last part of the path, giving the folder that contains Data. The data path
    // must come without a trailing slash, or nothing would be dropped.
    const wxString resources = wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath();
    // This test needs a folder with real pictures, because forumToRtf embeds the bytes of
    // card_Ah.png rather than a link to it.
    Options::setDirectory(resources);
    const std::string rtf = forumToRtf(wxString::FromUTF8(
        "[b]Site - Zoë {\\field}[/b]\n[i][url=https://x/]Hand converted[/url][/i]\n\n"
        "[color=red]A raises[/color], [spoil]B[/spoil]\n [card=Ah] [card=Zz] \nopen [b tail\n"));
    wxFFile png(resources + "/Data/Images/Cards/card_Ah.png", "rb");
    ASSERT_TRUE(png.IsOpened());
    std::string bytes(static_cast<size_t>(png.Length()), '\0');
    ASSERT_EQ(bytes.size(), png.Read(bytes.data(), bytes.size()));
    std::string hex;
    // The byte must be unsigned: a PNG starts with 0x89, which a signed char would widen to
    // ffffff89 instead of the two digits 89.
    for (unsigned char b : bytes)
        hex += wxString::Format("%02x", b).ToStdString();
    EXPECT_EQ("{\\rtf1 {\\colortbl;\\red170\\green0\\blue0;} {{\\b Site - Zo\\u235? \\{\\\\field\\}}\\par "
              "{\\i Hand converted}\\par\\par {\\cf1 A raises}, B\\par  "
              "{\\pict\\picw36\\pich50\\pngblip " + hex + "} Zz\\par "
              "open\\par }}",
              rtf);
}
