// Reading and stripping the display markup of shown texts.
#include "TestSupport.h"

#include "Controls/DisplayMarkup.h"

using namespace DisplayMarkup;

// Both overloads must agree on every row. Tags go wherever they stand, one kind after another, so
// an unclosed tag of one kind does not bring back those already removed: "{CLR:00FF00}{IMG:x"
// keeps only "{IMG:x".
TEST(DisplayMarkup, RemoveFmtStripsKnownTagsAnywhereAndStopsAtAnUnclosedOne)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"{CLR:FF0000}12", "12"},
        {"a{CLR:FF0000}b", "ab"},
        {"{IGNORE}{CLR:FF0000}x", "x"},
        {"x{IMG:Icons/a.png}{SYM:infinite}y", "xy"},
        {"{FOO}x{BAR:1}", "{FOO}x{BAR:1}"},      // other brace texts stay
        {"{IGNORE}a{IGNORE}b", "ab"},
        {"{CLR:FF0000", "{CLR:FF0000"},          // unclosed: as it is
        {"{CLR:00FF00}{IMG:x", "{IMG:x"},        // CLR pass done, IMG unclosed
        {"{SYM:x}{CLR:1}{IGNORE}", ""},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(removeFmt(wxString::FromUTF8(c.in)), wxString::FromUTF8(c.out)) << c.in;
        EXPECT_EQ(removeFmt(std::string_view(c.in)), std::string(c.out)) << c.in;
    }
    // Not ASCII, on both forms.
    EXPECT_EQ(removeFmt(wxString::FromUTF8("{CLR:123456}Zoë ∞")), wxString::FromUTF8("Zoë ∞"));
    // The string_view form works on UTF-8 bytes, so characters of several bytes must come through
    // whole.
    EXPECT_EQ(removeFmt(std::string_view("{CLR:123456}Zoë ∞")), "Zoë ∞");
}

// What a cell draws of a text, as the grid's cells read their markup: the
// leading tags one after another, an image tag in a body cell the image
// alone, "{IGNORE}" the end of the reading there, tags further on removed.
TEST(DisplayMarkup, ShownTextIsWhatTheCellDraws)
{
    // Unlike removeFmt, an unknown tag at the start is dropped: "{FOO}x{BAR:1}" shows "x{BAR:1}".
    // A symbol shows only when no text follows it, so "{SYM:infinite}12" shows "12".
    struct Case
    {
        const char* in;
        bool bodyCell;
        bool image;
        const char* shown;
    } cases[] = {
        {"plain", true, false, "plain"},
        {"{CLR:FF0000}A long coloured name", true, false, "A long coloured name"},
        {"{IMG:Icons/msg_info.png}", true, true, ""},
        {"{CLR:FF0000}{IMG:Icons/msg_info.png}text", true, true, ""},
        {"{IMG:Icons/msg_info.png}5", false, false, "5"},      // a summary draws no image
        {"before {IMG:Icons/msg_info.png}after", true, false, "before after"},
        {"{IGNORE}{IMG:Icons/msg_info.png}x", true, false, "x"},
        {"{FOO}x{BAR:1}", true, false, "x{BAR:1}"},
        {"{SYM:infinite}", true, false, "\u221E"},
        {"{SYM:infinite}12", true, false, "12"},
        {"{CLR:FF0000", true, false, "{CLR:FF0000"},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that never sets it fails.
        bool image = !c.image;
        EXPECT_EQ(shownText(wxString::FromUTF8(c.in), c.bodyCell, image), wxString::FromUTF8(c.shown)) << c.in;
        EXPECT_EQ(image, c.image) << c.in;
    }
}

TEST(DisplayMarkup, LeadingTagsAreReadOneAfterAnother)
{
    wxString text = "{CLR:00FF00}{SYM:infinite}{WHAT}rest{CLR:FF0000}";
    size_t pos = 0;
    Tag tag;
    std::vector<TagKind> kinds;
    std::vector<wxString> bodies;
    // Each call moves pos past one tag: 12 after the colour, 26 after the symbol, 32 after the
    // unknown tag. There "rest" begins, so reading stops and the later colour tag stays in the
    // text.
    while (nextLeadingTag(text, pos, tag)) {
        kinds.push_back(tag.kind);
        bodies.push_back(tag.body);
    }
    EXPECT_EQ(kinds, (std::vector<TagKind>{TagKind::Colour, TagKind::Symbol, TagKind::Other}));
    EXPECT_EQ(bodies, (std::vector<wxString>{"CLR:00FF00", "SYM:infinite", "WHAT"}));
    EXPECT_EQ(text.Mid(pos), "rest{CLR:FF0000}");

    // A refused tag must leave pos where it was, so the caller can still draw the text from there.
    pos = 0;
    EXPECT_FALSE(nextLeadingTag("{CLR:FF0000", pos, tag)) << "no closing brace: not a tag";
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(kindOf("IGNORE"), TagKind::Ignore);
    EXPECT_EQ(kindOf("IMG:a.png"), TagKind::Image);
    // IGNORE has to match the whole body, not just its beginning.
    EXPECT_EQ(kindOf("IGNORED"), TagKind::Other);
}

// Digits of either case count: "00ff7f" gives 0, 255, 127. "CLR: FF000" has six characters after
// the colon, but the blank is no digit, and a lenient number parser would skip it.
TEST(DisplayMarkup, ColoursNeedSixHexDigits)
{
    struct Case
    {
        const char* body;
        bool ok;
        int r, g, b;
    } cases[] = {
        {"CLR:FF0000", true, 255, 0, 0},   {"CLR:00ff7f", true, 0, 255, 127}, {"CLR:999999", true, 153, 153, 153},
        {"CLR:GG0000", false, 0, 0, 0},    {"CLR:FFF", false, 0, 0, 0},       {"CLR:FF00001", false, 0, 0, 0},
        {"CLR:", false, 0, 0, 0},          {"CLR: FF000", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No expected channel is 1, so a channel left unwritten shows up. After a refusal the
        // values are not checked.
        unsigned char r = 1, g = 1, b = 1;
        EXPECT_EQ(parseColour(c.body, r, g, b), c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(r, c.r) << c.body;
            EXPECT_EQ(g, c.g) << c.body;
            EXPECT_EQ(b, c.b) << c.body;
        }
    }
}

// Absolute paths and ".." as a whole path part are refused with either kind of slash, also behind
// a ":" or "|" suffix. Two dots within a name, as in "flag..png", are allowed, and an empty name
// is not.
TEST(DisplayMarkup, ImageNamesStayInsideTheImageFolder)
{
    struct Case
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"Icons/msg_info.png", true},
        {"Icons/msg_info.png:50", true},
        {"Icons/strip.png|0,0,16,16", true},
        {"flag..png", true},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"../Vantrel.cfg", false},
        {"Icons/../../x.png", false},
        {"Icons\\..\\..\\x.png", false},
        {"a.png|0,0,1,1/../../../etc/passwd", false},
        {"x:50/../../y", false},
        {"..", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeImageName(c.name), c.safe) << c.name;
}

TEST(DisplayMarkup, WrapCutsAtTheLastFittingBlankAndEndsAtAnyWidth)
{
    // Every character is 6 wide, which makes the cuts countable by hand.
    auto measure = [](const wxString& s) { return static_cast<int>(s.length()) * 6; };
    // A width of 60 holds ten characters. "Loading the" needs 66, so the cut falls after
    // "Loading"; "the report" is exactly 60 and still fits.
    EXPECT_EQ(wrapText("Loading the report now", 60, measure),
              (std::vector<wxString>{"Loading", "the report", "now"}));
    EXPECT_EQ(wrapText("short", 60, measure), (std::vector<wxString>{"short"}));
    // A word wider than the width is one line, whatever follows.
    EXPECT_EQ(wrapText("Unbreakablewordhere and", 30, measure),
              (std::vector<wxString>{"Unbreakablewordhere and"}));
    // With no width, or a negative one, even the first word is too wide, so the text comes back as
    // one line instead of looping.
    EXPECT_EQ(wrapText("a b", 0, measure), (std::vector<wxString>{"a b"}));
    EXPECT_EQ(wrapText("a b", -5, measure), (std::vector<wxString>{"a b"}));
    // A long text with many blanks ends, and loses nothing but the cut blanks.
    wxString longText;
    // This makes 100000 characters, with a blank at the end as well.
    for (int i = 0; i < 20000; ++i)
        longText += "word ";
    std::vector<wxString> lines = wrapText(longText, 200, measure);
    size_t chars = 0;
    for (const wxString& line : lines) {
        // The limit can hold for every line here because a single word is only 24 wide. Six words
        // with their blanks take 174, a seventh would make 204.
        EXPECT_LE(measure(line), 200);
        chars += line.length();
    }
    // Each cut drops one blank, and there is one cut fewer than lines. With 3333 lines of 29
    // characters and a last one of 10, that is 96667 + 3334 - 1 = 100000.
    EXPECT_EQ(chars + lines.size() - 1, longText.length());
}
