// The HUD's drawn items under the test display, with real fonts and the
// shipped pictures: layouts, stat texts and their markup, showdown cards,
// the notes icon, pop-ups and their pages, hit tests, the item commands of
// the interpreter, and screenshots of a sample HUD to look at.
#include "HudPeer.h"
#include "PgSupport.h"

#include "Foundation/FileUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FontManager.h"
#include "Hud/HudIpcPipe.h"
#include "HudExe/HudCommands.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/TableItemServer.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Pixel = std::function<bool(unsigned char r, unsigned char g, unsigned char b)>;

// The limits are loose so that the softened edges of letters still count, yet white and black
// match none of the three: white has every channel above 90 and black has none above 100.
const Pixel isRed = [](unsigned char r, unsigned char g, unsigned char b) { return r > 120 && g < 90 && b < 90; };
const Pixel isGreen = [](unsigned char r, unsigned char g, unsigned char b) { return g > 100 && r < 90 && b < 90; };
const Pixel isBlue = [](unsigned char r, unsigned char g, unsigned char b) { return b > 120 && r < 90 && g < 90; };

// The first field is the point size and the last tells whether the font is underlined, as the
// cases of FontTextFallsBackToTheGuiFont show.
const char* const kFont = "12,74,DejaVu Sans,90,90,false";

// The items find their pictures under the project's Data folder.
class TableItems : public ::testing::Test
{
protected:
    // The list of image handlers and the directory option outlive a single test, so the handler is
    // added only when it is absent and the old directory is kept for TearDown. Items append paths
    // such as "/Data/Images/Hud/..." to the directory, hence the parent of the data folder.
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_directory = Options::getDirectory();
        Options::setDirectory(wxString::FromUTF8(vltest::dataDir()) + "/..");
    }
    void TearDown() override { Options::setDirectory(m_directory); }

    wxString m_directory;
};

// Paints the item on white (or the colour given) and returns the picture.
wxImage render(TableItemServer& item, const wxSize& canvas, const wxPoint& origin, const wxSize& cell,
               const wxColour& textColour = *wxBLACK)
{
    // A depth of 24 bits leaves no alpha channel, so the colours read back are those painted,
    // already blended with the white background.
    wxBitmap bitmap(canvas.x, canvas.y, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // An item that sets no text colour of its own draws in this one. ShowdownAmounts passes blue
    // to recognise that case.
    dc.SetTextForeground(textColour);
    item.paint(dc, origin, cell, 0);
    // The bitmap has to leave the device context before it is converted, or the drawing may not be
    // complete in it.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// An empty area, the default, stands for the whole picture. Any other area must lie within the
// picture, because the pixels are read without clipping.
int count(const wxImage& image, const Pixel& pixel, const wxRect& area = wxRect())
{
    const wxRect r = area.IsEmpty() ? wxRect(0, 0, image.GetWidth(), image.GetHeight()) : area;
    int n = 0;
    // GetBottom and GetRight name the last row and column inside the rectangle, so one is added to
    // make an exclusive end.
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
        for (int x = r.x; x < r.GetRight() + 1; ++x)
            if (pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                ++n;
    return n;
}

wxColour at(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

using Rules = std::vector<TableItemServerText::cond_fmt>;

// The defaults give black on white with no decimals setting (-1), and with -1 a value is neither
// formatted nor coloured. A test of rounding or rules must therefore pass decimals of 0 or more.
SmartPointer<TableItemServerText> textItem(const wxString& text, const wxString& prefix = "",
                                           const wxString& suffix = "", int decimals = -1, const Rules& rules = {},
                                           int alignment = 0)
{
    Array<TableItemServerText::cond_fmt> list;
    for (const auto& rule : rules)
        list.append(rule);
    return new TableItemServerText(1, "stat", text, 0x000000, 0xFFFFFF, false, kFont, wxPoint(0, 0), prefix, suffix,
                                   decimals, alignment, list);
}

// The size a stat text has when it shows exactly this text.
wxSize shownSize(TableItemServerText& item, const wxString& shown)
{
    // Measured in the item's own font, with one pixel added on each side. Comparing sizes this way
    // tells which text an item draws without reading letters from the picture.
    wxFont font = item.getFont();
    const wxSize extent = FontManager::inst()->getTextExtent(font, shown);
    return wxSize(extent.x + 2, extent.y + 2);
}

// An item of a fixed size that records how it was painted and clicked.
class Probe : public TableItemServer
{
public:
    // The size is set directly, so layouts built from probes have numbers that do not depend on a
    // font or a picture.
    Probe(int id, int width, int height, const wxString& tip = "") : TableItemServer(id, "probe")
    {
        m_size = wxSize(width, height);
        setToolTip(tip);
    }
    // Clearing the changed flag is part of the contract that a group relies on: after it has
    // painted its children, needsRefresh must be false until one of them changes again.
    void paint(wxDC&, const wxPoint& origin, const wxSize& cell, int) override
    {
        paintedAt = origin;
        paintedCell = cell;
        m_changed = false;
    }
    // The point is kept as received, which lets a test check that the groups above have turned it
    // into the item's own coordinates. Each click is accepted.
    bool handleClick(const wxPoint& point, bool) override
    {
        clickedAt = point;
        return true;
    }
    void touch() { m_changed = true; }

    // -1, -1 marks a probe that was never painted or clicked; no test here paints or clicks one at
    // that point.
    wxPoint paintedAt{-1, -1};
    wxSize paintedCell{-1, -1};
    wxPoint clickedAt{-1, -1};
};

// The list shares the items and does not copy them, so a test can go on reading a child through
// its own pointer after the group has used it.
TableItemList listOf(std::initializer_list<SmartPointer<TableItemServer>> items)
{
    TableItemList list;
    for (const auto& item : items)
        list.append(item);
    return list;
}

// Encodes the bytes as they are, so a UTF-8 literal reaches the item as UTF-8 and a test can also
// pass text in any other shape.
wxString base64(const std::string& text)
{
    return wxBase64Encode(Buffer(static_cast<int>(text.size()), text.data()));
}

} // namespace

TEST_F(TableItems, GroupLayouts)
{
    // kind: i item, t text (alignment a), n row break, l line.
    struct Child
    {
        char kind;
        int width;
        int height;
        // 0x200 aligns a text right in its column and 0x900 centres it. Any other value, such as
        // 0x100 alone, is expected to draw at the left.
        int align;
        wxPoint position; // wxDefaultPosition: not checked
    };
    struct Case
    {
        const char* name;
        int type;
        int padding;
        std::vector<Child> children;
        wxSize size;
    };
    const wxPoint any = wxDefaultPosition;
    // Type 1 lays items one after another: with padding 2 the second starts at 2 + 30 + 2 = 34 and
    // the group ends at 34 + 40 + 2 = 76, with no padding below the last row. Type 2 lines up
    // columns: the second starts after the widest first cell, again at 34, and the 5 wide text is
    // centred in 20, 7.5 rounded up to 42. The grid does keep padding below: 12 + 10 + 2 = 24.
    const std::vector<Case> cases = {
        {"normal, one row", 1, 2, {{'i', 30, 10, 0, {2, 2}}, {'i', 40, 12, 0, {34, 2}}}, {76, 14}},
        {"normal, two rows: no padding below the last",
         1,
         2,
         {{'i', 30, 10, 0, {2, 2}}, {'n', 0, 0, 0, any}, {'i', 40, 12, 0, {2, 14}}},
         {44, 26}},
        {"grid: columns line up, texts aligned right and centred",
         2,
         2,
         {{'i', 10, 8, 0, {2, 2}},
          {'t', 20, 8, 0x200, {34, 2}},
          {'n', 0, 0, 0, any},
          {'i', 30, 10, 0, {2, 12}},
          {'t', 5, 10, 0x900, {42, 12}}},
         {56, 24}},
        {"normal: a line spans the group",
         1,
         2,
         {{'i', 30, 10, 0, {2, 2}}, {'n', 0, 0, 0, any}, {'l', 0, 0, 0, {2, 14}}, {'n', 0, 0, 0, any},
          {'i', 20, 5, 0, {2, 17}}},
         {34, 22}},
        {"grid: a line spans the group",
         2,
         2,
         {{'i', 10, 8, 0, {2, 2}}, {'i', 20, 8, 0, {14, 2}}, {'n', 0, 0, 0, any}, {'l', 0, 0, 0, {2, 12}}},
         {36, 15}},
        {"grid: other alignment flags draw left", 2, 0, {{'i', 30, 4, 0, {0, 0}}, {'n', 0, 0, 0, any},
                                                         {'t', 6, 4, 0x100, {0, 4}}}, {30, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableItemList children;
        for (const Child& child : c.children) {
            SmartPointer<TableItemServer> item;
            if (child.kind == 'n')
                item = new TableItemServerGroupNL(9);
            else if (child.kind == 'l')
                item = new TableItemServerHorzLine(9, 0x0000FF, 0xFFFFFF);
            else if (child.kind == 't')
                item = textItem("x", "", "", -1, {}, child.align);
            else
                item = new Probe(9, child.width, child.height);
            // Texts would otherwise have the size of their font. Fixed sizes must be in place
            // before the group is made, because its constructor already lays out the children, as
            // the size check right after it shows.
            if (child.kind == 'i' || child.kind == 't')
                item->setSize(wxSize(child.width, child.height), false);
            children.append(item);
        }
        TableItemServerGroup group(5, "g", c.type, c.padding, false, 0x202020, children);
        EXPECT_EQ(c.size, group.getSize());
        for (size_t i = 0; i < c.children.size(); ++i) {
            // Row breaks take no place of their own, so their position is left unchecked.
            if (c.children[i].position != wxDefaultPosition) {
                EXPECT_EQ(c.children[i].position, children.access(int(i))->getPosition()) << "child " << i;
            }
            // The line is as wide as the whole group, padding included, though its own position
            // still starts at the padding. The group must know its final width before it can size
            // the line.
            if (c.children[i].kind == 'l') {
                EXPECT_EQ(wxSize(c.size.x, 1), children.access(int(i))->getSize()) << "line " << i;
            }
        }
    }
}

// Every child is painted at the group's origin plus its position, in a cell
// as high as the tallest item of its row; the group fills its background.
TEST_F(TableItems, GroupPaintsChildrenInTheirRowCells)
{
    // The group is painted at 5, 7 with padding 2, so the first child lands at 7, 9. The first row
    // is as high as b, 14, which puts c at 9 + 14 + 2 = 25. Both a and b get a cell 14 high, while
    // each keeps its own width.
    SmartPointer<Probe> a(new Probe(1, 10, 6)), b(new Probe(2, 8, 14)), c(new Probe(3, 12, 5));
    TableItemServerGroup group(5, "g", 1, 2, false, 0x00FF00,
                               listOf({a, b, SmartPointer<TableItemServer>(new TableItemServerGroupNL(4)), c}));
    EXPECT_TRUE(group.needsRefresh());
    const wxImage image = render(group, wxSize(60, 40), wxPoint(5, 7), wxSize(0, 0));
    EXPECT_EQ(wxPoint(7, 9), a->paintedAt);
    EXPECT_EQ(wxSize(10, 14), a->paintedCell);
    EXPECT_EQ(wxSize(8, 14), b->paintedCell);
    EXPECT_EQ(wxPoint(7, 25), c->paintedAt);
    EXPECT_EQ(wxSize(12, 5), c->paintedCell);
    EXPECT_EQ(wxColour(0, 255, 0), at(image, 5, 7)) << "background 0xBBGGRR";
    // One pixel to the left of the group stays white: the background must not spill over its edge.
    EXPECT_EQ(*wxWHITE, at(image, 4, 7));
    EXPECT_FALSE(group.needsRefresh());
    // Nothing tells the group of the change; it has to ask its children when needsRefresh is
    // called.
    c->touch();
    EXPECT_TRUE(group.needsRefresh()) << "a changed child";
}

TEST_F(TableItems, SetTextFormatsTheValueAndPicksTheColour)
{
    using R = TableItemServerText::cond_fmt;
    // Bounds are read by the number parser that reads the values (both move
    // 1e-10 away from zero).
    const auto bound = [](const char* text) { return wxGetAsDouble(text, 0); };
    // The ranges meet at 20, so that value fits both rules and shows which one wins. Colours are
    // 0xBBGGRR here but are written to the text in the usual order: 0x0000FF becomes {CLR:ff0000}.
    const Rules redThenGreen = {R{bound("0"), bound("20"), 0x0000FF}, R{bound("20"), bound("100"), 0x00FF00}};
    struct Case
    {
        const char* name;
        // The text is what is shown, and the value is the number that the rules are tried on. They
        // can differ: "12 of 40" with the value 30 keeps its words and takes the colour for 30.
        wxString text;
        wxString value;
        int decimals;
        wxString prefix;
        wxString suffix;
        Rules rules;
        wxString expectedText;
        wxString shown; // what the item draws
        // Null means that the text must show in the item's black foreground colour.
        const Pixel* present;
        // Null means that no colour is ruled out.
        const Pixel* absent;
    };
    const wxString infinity(TableItemServerText::infinity);
    // Formatting touches just the part after the last closing brace, and a colour token found by a
    // rule is put in front of the result. Symbol, IGNORE and percent markup stay out of what is
    // drawn: "%%%45%12.5" draws 12.5 and hands 45 to the {%} in the suffix.
    const std::vector<Case> cases = {
        {"one decimal rounds", "45.678", "45.678", 1, "", "", {}, "45.7", "45.7", nullptr, nullptr},
        {"no decimals round and separate thousands", "1234.5", "1234.5", 0, "", "", {}, "1,235", "1,235", nullptr,
         nullptr},
        {"commas in the value are dropped", "1,234.5", "1,234.5", 1, "", "", {}, "1,234.5", "1,234.5", nullptr,
         nullptr},
        {"decimals -1: neither formatted nor coloured", "45.678", "45.678", -1, "", "", redThenGreen, "45.678",
         "45.678", nullptr, &isRed},
        {"bounds are inclusive and the first rule wins", "20", "20", 0, "", "", redThenGreen, "{CLR:ff0000}20", "20",
         &isRed, &isGreen},
        {"the rule applies to a tail that is no number", "12 of 40", "30", 0, "", "", redThenGreen,
         "{CLR:00ff00}12 of 40", "12 of 40", &isGreen, &isRed},
        {"the head before the last brace stays", "{CLR:0000ff}45.678", "45.678", 1, "", "", {},
         "{CLR:0000ff}45.7", "45.7", &isBlue, nullptr},
        {"an empty value changes nothing", "45.678", "", 1, "", "", redThenGreen, "45.678", "45.678", nullptr,
         &isRed},
        {"a value that is no number changes nothing", "45.678", "n/a", 1, "", "", redThenGreen, "45.678", "45.678",
         nullptr, &isRed},
        {"percent text goes into the suffix", "%%%45%12.5", "", -1, "", " ({%})", {}, "12.5", "12.5 (45)", nullptr,
         nullptr},
        {"infinity with its suffix", "{SYM:infinite}", "", -1, "", "%", {}, "{SYM:infinite}", infinity + "%",
         nullptr, nullptr},
        {"another symbol draws only prefix and suffix", "{SYM:other}", "", -1, "a", "b", {}, "{SYM:other}", "ab",
         nullptr, nullptr},
        {"IGNORE shows the rest verbatim", "{IGNORE}--", "", -1, "VPIP ", "%", {}, "{IGNORE}--", "--", nullptr,
         nullptr},
        {"the first colour token decides, the second draws nothing", "{CLR:00c000}12{CLR:0000ff}", "", -1, "", "",
         {}, "{CLR:00c000}12{CLR:0000ff}", "12", &isGreen, &isBlue},
        {"an unclosed colour token runs to the end", "12{CLR:ff0000 and more", "", -1, "", "", {},
         "12{CLR:ff0000 and more", "12", &isRed, nullptr},
        {"prefix and suffix around a plain value", "22", "22", 0, "VP ", "%", {}, "22", "VP 22%", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPointer<TableItemServerText> item = textItem("--", c.prefix, c.suffix, c.decimals, c.rules);
        item->setText(c.text, c.value);
        // The size is checked next, so the item has to be measured again after its text has
        // changed.
        item->calculate();
        EXPECT_EQ(c.expectedText, item->getText());
        EXPECT_EQ(shownSize(*item, c.shown), item->getSize()) << "shows " << c.shown;
        const wxImage image = render(*item, wxSize(200, 40), wxPoint(0, 0), item->getSize());
        // A local test for near-black, since the three colour tests above leave black out.
        const Pixel dark = [](unsigned char r, unsigned char g, unsigned char b) { return r < 60 && g < 60 && b < 60; };
        if (c.present) {
            EXPECT_GT(count(image, *c.present), 0);
        } else {
            EXPECT_GT(count(image, dark), 0) << "drawn in the foreground colour";
        }
        if (c.absent) {
            EXPECT_EQ(0, count(image, *c.absent));
        }
    }
}

TEST_F(TableItems, PercentTextAndInfinityWidth)
{
    SmartPointer<TableItemServerText> item = textItem("--", "", " ({%})");
    item->setText("%%%45%12.5", "");
    EXPECT_EQ("45", item->getPercentText());
    SmartPointer<TableItemServerText> symbol = textItem("--", "", "%");
    symbol->setText("{SYM:infinite}", "");
    symbol->calculate();
    wxFont font = symbol->getFont();
    // An item that measured the suffix alone would be exactly the width of "%" plus 2. Asking for
    // more than 2 pixels beyond that proves that the sign takes part in the width.
    EXPECT_GT(symbol->getSize().x, FontManager::inst()->getTextExtent(font, "%").x + 2 + 2)
        << "the width covers the sign and the suffix";
}

// A player's name of 58 characters is cut at the width of the most
// characters a text shows, with an ellipsis; shorter texts keep their own
// width, and a new text measures afresh.
TEST_F(TableItems, ALongTextIsCutAtItsMostWidthWithAnEllipsis)
{
    const wxString longName = "Maximilian_Alexander_Vandenberghe_of_Longname_Hall_the_3rd";
    SmartPointer<TableItemServerText> item = textItem(longName);
    item->calculate();
    // The limit is a width in pixels, that of mostChars letters x in this font, and not a count of
    // the name's own characters. A name in narrow letters can thus show more of them.
    const wxSize most = shownSize(*item, wxString('x', TableItemServerText::mostChars));
    EXPECT_TRUE(item->isCut());
    EXPECT_EQ(item->getSize().x, most.x);
    // Ink reaches the item's last characters (the ellipsis) and never
    // passes its end.
    const wxImage image = render(*item, wxSize(most.x + 200, most.y + 4), wxPoint(0, 0), item->getSize());
    const Pixel dark = [](unsigned char r, unsigned char g, unsigned char b) { return r + g + b < 300; };
    EXPECT_GT(count(image, dark, wxRect(most.x - 24, 0, 24, most.y)), 0);
    EXPECT_EQ(count(image, dark, wxRect(most.x, 0, 200, most.y)), 0);

    // The same item is used again to show that the cut does not stick: both the flag and the width
    // must follow the new text.
    item->setText("Hero", "");
    item->calculate();
    EXPECT_FALSE(item->isCut());
    EXPECT_EQ(item->getSize(), shownSize(*item, "Hero"));

    // The name's panel is as wide with the long name as with one of the
    // most width: it no longer stretches over the table.
    auto panel = [&](const wxString& name) {
        // A grid with the name alone in the first row and two statistics below it. IGNORE makes
        // the name show as it stands, so no formatting can change its width.
        SmartPointer<TableItemServer> nl(new TableItemServerGroupNL(0));
        SmartPointer<TableItemServerGroup> group(new TableItemServerGroup(
            1, "Seat 1", 2, 3, false, 0x302820,
            listOf({SmartPointer<TableItemServer>(textItem("{IGNORE}" + name)), nl,
                    SmartPointer<TableItemServer>(textItem("22.4", "VP: ", "%", 1)),
                    SmartPointer<TableItemServer>(textItem("3,154", "n="))})));
        group->calculate();
        return group;
    };
    SmartPointer<TableItemServerGroup> cutPanel = panel(longName);
    // The name shares its column with the VP cell. Equal widths mean that the cut text and one of
    // just the most width push that column equally far.
    EXPECT_EQ(cutPanel->getSize().x, panel(wxString('x', TableItemServerText::mostChars))->getSize().x);
    wxMkPath("screenshots");
    const wxImage shot = render(*cutPanel, cutPanel->getSize() + wxSize(20, 20), wxPoint(10, 10), cutPanel->getSize());
    EXPECT_TRUE(shot.SaveFile("screenshots/hud-long-name.png", wxBITMAP_TYPE_PNG));
}

TEST_F(TableItems, ImageTextShowsThePictureAtItsSize)
{
    vltest::TempDir dir;
    // A plain blue picture of 12 by 9, so that counting blue pixels shows whether it is drawn
    // whole: 108 of them and no scaling.
    wxImage flag(12, 9);
    flag.SetRGB(wxRect(0, 0, 12, 9), 0, 0, 255);
    const wxString path = wxString::FromUTF8(dir.file("flag.png"));
    ASSERT_TRUE(flag.SaveFile(path, wxBITMAP_TYPE_PNG));
    SmartPointer<TableItemServerText> item = textItem("--");
    item->setText("{IMG:" + path + ":50}", "");
    EXPECT_EQ(path, item->getImageName()) << "the colon and two digits are dropped";
    // The picture's 12 by 9 plus 4 each way. The size is right before calculate is called, so
    // setText itself has to load the picture.
    EXPECT_EQ(wxSize(16, 13), item->getSize());
    item->calculate();
    EXPECT_EQ(wxSize(16, 13), item->getSize()) << "an image keeps its size";
    const wxImage image = render(*item, wxSize(40, 30), wxPoint(5, 5), item->getSize());
    EXPECT_EQ(12 * 9, count(image, isBlue));
    EXPECT_EQ(wxColour(0, 0, 255), at(image, 4, 6)) << "drawn at x - 1, y + 1";

    // Without a picture only the 4 pixels of margin are left each way. The path has no colon and
    // digits at its end here, so it is taken whole.
    item->setText("{IMG:" + wxString::FromUTF8(dir.file("missing.png")) + "}", "");
    EXPECT_EQ(wxSize(4, 4), item->getSize()) << "a picture that does not load: its background only";
    EXPECT_EQ(0, count(render(*item, wxSize(40, 30), wxPoint(5, 5), item->getSize()), isBlue));
}

TEST_F(TableItems, FontTextFallsBackToTheGuiFont)
{
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    struct Case
    {
        const char* font;
        int pointSize;
        bool underlined;
    };
    // A size that is missing, no number or not above zero gives the system's font. "14" alone is
    // enough: the fields after the size may be absent, and the font is then not underlined.
    const Case cases[] = {
        {"9,74,DejaVu Sans,90,92,true", 9, true},
        {"", gui.GetPointSize(), false},
        {"x,74", gui.GetPointSize(), false},
        {"-3", gui.GetPointSize(), false},
        {"14", 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        TableItemServerText item(1, "s", "12", 0, 0, true, c.font, wxPoint(0, 0), "", "", -1, 0,
                                 Array<TableItemServerText::cond_fmt>());
        EXPECT_EQ(c.pointSize, item.getFont().GetPointSize());
        EXPECT_EQ(c.underlined, item.getFont().GetUnderlined());
        // Two pixels are the margins alone, so a larger width means that the text was measured in
        // a usable font.
        EXPECT_GT(item.getSize().x, 2) << "measured in that font";
    }
}

TEST_F(TableItems, ToolTipsLoseTheirMarkup)
{
    // A colour token ends at the first closing brace, so in "{CLR:{CLR:}}x" the second brace
    // stays. One that is never closed takes the rest of the text with it. A symbol leaves its
    // name, while picture and percent tokens are not touched.
    const std::pair<const char*, const char*> cases[] = {
        {"{CLR:ff0000}VPIP{CLR:00ff00} 22", "VPIP 22"},
        {"AF {SYM:infinite}", "AF infinite"},
        {"{IGNORE}--", "--"},
        {"{IMG:flag.png} {%}", "{IMG:flag.png} {%}"},
        {"open {CLR:ff0000 to the end", "open "},
        {"{CLR:{CLR:}}x", "}x"},
    };
    for (const auto& c : cases) {
        TableItemServer item(1, "i");
        item.setToolTip(wxString::FromUTF8(c.first));
        EXPECT_EQ(wxString::FromUTF8(c.second), item.toolTipText()) << c.first;
    }
}

TEST_F(TableItems, ShowdownCardsAreCutFromTheSheet)
{
    const wxString sheetPath = Options::getDirectory() + "/Data/Images/Hud/cards-4.png";
    wxImage sheet;
    ASSERT_TRUE(sheet.LoadFile(sheetPath, wxBITMAP_TYPE_PNG)) << sheetPath;
    // The sheet holds 13 columns of ranks and 4 rows of suits. Sizes are taken from the picture,
    // so a sheet of another size needs no change here.
    const int cw = sheet.GetWidth() / 13, ch = sheet.GetHeight() / 4;
    wxImage result;
    ASSERT_TRUE(result.LoadFile(Options::getDirectory() + "/Data/Images/Hud/results.png", wxBITMAP_TYPE_PNG));

    // The last argument hides the result; with false the amount gets a strip of its own below the
    // cards.
    TableItemServerCards cards(3, wxPoint(10, 20), false);
    EXPECT_EQ(wxPoint(10, 20), cards.getPosition());
    cards.calculate();
    EXPECT_EQ(wxSize(0, 0), cards.getSize()) << "no cards: the size stays";
    Array<wxString> texts;
    // The unreadable "Zz" is passed over, but the empty text ends the list, so "Qc" after it is
    // not drawn although it is a proper card.
    for (const char* t : {"Ah", "Zz", "Kd", "", "Qc"})
        texts.append(t);
    cards.setCards(texts, 5);
    cards.calculate();
    // Neighbouring cards overlap by one pixel, so two take 2 * cw - 1. The height is a card and
    // the strip for the result.
    ASSERT_EQ(wxSize(2 * cw - 1, ch + result.GetHeight()), cards.getSize())
        << "two cards: an unreadable one is skipped, an empty one ends the list";

    const wxPoint origin(3, 4);
    const wxImage image = render(cards, wxSize(120, 80), origin, cards.getSize());
    // Opaque pixels of the sheet's cells, ace of hearts (column 12, row 2)
    // then king of diamonds (11, 1) one pixel to the left of the first's end.
    const struct
    {
        // The second card starts at cw - 1 and covers the last column of the first, which is
        // therefore compared only up to cw - 2. The second is compared over its full width.
        int column, row, x, lastColumn;
    } drawn[] = {{12, 2, 0, cw - 2}, {11, 1, cw - 1, cw - 1}};
    for (const auto& d : drawn) {
        int compared = 0, differing = 0;
        // The rows above the amount, which is centred on the strip below.
        for (int y = 0; y < ch - 4; ++y)
            for (int x = 0; x <= d.lastColumn; ++x) {
                const int sx = d.column * cw + x, sy = d.row * ch + y;
                // Pixels that are not fully opaque blend with the white background and cannot
                // equal the sheet's own colour.
                if (sheet.HasAlpha() && sheet.GetAlpha(sx, sy) != 255)
                    continue;
                ++compared;
                if (at(image, origin.x + d.x + x, origin.y + y) !=
                    wxColour(sheet.GetRed(sx, sy), sheet.GetGreen(sx, sy), sheet.GetBlue(sx, sy)))
                    ++differing;
            }
        // Guards the check after it: if most pixels were skipped as transparent, zero differences
        // would prove nothing.
        EXPECT_GT(compared, cw * ch / 2);
        EXPECT_EQ(0, differing) << "card at column " << d.column << " row " << d.row;
    }

    cards.setCards(texts, 5);
    // With the result hidden the strip goes as well, so the height is that of a card alone even
    // though an amount was given.
    TableItemServerCards hidden(4, wxPoint(0, 0), true);
    hidden.setCards(texts, 5);
    hidden.calculate();
    EXPECT_EQ(wxSize(2 * cw - 1, ch), hidden.getSize());
    EXPECT_EQ(0, count(render(hidden, wxSize(120, 80), wxPoint(0, 0), hidden.getSize()), isGreen))
        << "no result when it is hidden";
}

TEST_F(TableItems, ShowdownAmounts)
{
    struct Case
    {
        double amount;
        const char* text;
        const Pixel* colour;
    };
    // The device context's text colour is blue before the item paints.
    const Case cases[] = {
        {5, "$5", &isGreen},           {-2.5, "-$2.50", &isRed}, {0, "$0", &isBlue},
        {1e-10, "$0", &isGreen},       {1234.5, "$1,234.50", &isGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, TableItemServerCards::amountText(c.amount));
        TableItemServerCards cards(3, wxPoint(0, 0), false);
        Array<wxString> texts;
        texts.append("Ah");
        texts.append("Kd");
        cards.setCards(texts, c.amount);
        cards.calculate();
        const wxSize size = cards.getSize();
        const wxImage image = render(cards, wxSize(120, 80), wxPoint(0, 0), size, *wxBLUE);
        // Only the bottom 15 rows are searched, because the cards above have red and other colours
        // of their own.
        const wxRect resultArea(0, size.y - 15, size.x, 15);
        EXPECT_GT(count(image, *c.colour, resultArea), 0);
    }
}

TEST_F(TableItems, NotesIconListsTheNotes)
{
    struct Case
    {
        const char* name;
        wxString notes;
        wxString toolTip;
        bool hasNotes;
        bool logged;
    };
    const wxString player = wxString::FromUTF8("Zo\xC3\xAB");
    // Notes are separated by semicolons, each in Base64. The marker ".-" stands for no notes and
    // also discards those before it; the one after it is not listed either. A note that cannot be
    // decoded is left out with a log line, and the others stay.
    const std::vector<Case> cases = {
        {"no notes", ".-", "Click to add Player Notes", false, false},
        {"one note", base64("Calls light") + ";", "Notes on " + player + ":\n* Calls light", true, false},
        {"two notes, UTF-8", base64("a") + ";" + base64("3-bets \xE2\x82\xAC"),
         "Notes on " + player + ":\n* a\n* 3-bets " + wxString::FromUTF8("\xE2\x82\xAC"), true, false},
        {"the end marker empties the list", base64("a") + ";.-;" + base64("b"), "Click to add Player Notes", false,
         false},
        {"text that is no Base64 is skipped", "%%%%;" + base64("hi"), "Notes on " + player + ":\n* hi", true, true},
        {"bytes that are no UTF-8 are skipped", "/w==;" + base64("hi"), "Notes on " + player + ":\n* hi", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that a "skipped" line from an earlier one cannot
        // satisfy a later check.
        dbtest::LogCapture log;
        TableItemServerNoteEditor notes(7);
        notes.setNotes(player, c.notes);
        EXPECT_EQ(c.toolTip, notes.toolTipText());
        EXPECT_EQ(c.hasNotes, notes.hasNotes());
        EXPECT_EQ(c.logged, log.text().find("skipped") != std::string::npos) << log.text();
    }

    wxImage icon;
    ASSERT_TRUE(icon.LoadFile(Options::getDirectory() + "/Data/Images/Hud/notes-n.png", wxBITMAP_TYPE_PNG));
    TableItemServerNoteEditor notes(7);
    EXPECT_EQ(wxSize(icon.GetWidth() + 2, icon.GetHeight() + 2), notes.getSize());
    // The icon with notes is yellow.
    const Pixel yellow = [](unsigned char r, unsigned char g, unsigned char b) { return r > 200 && g > 180 && b < 120; };
    // Larger than the icon in both directions, so that an icon drawn at the cell's corner would be
    // told from a centred one.
    const wxSize cell(40, 30);
    // The state without notes must have no yellow at all, or the count below could not tell the
    // two icons apart.
    EXPECT_EQ(0, count(render(notes, wxSize(60, 50), wxPoint(4, 4), cell), yellow));
    notes.setNotes("P", base64("x"));
    const wxImage image = render(notes, wxSize(60, 50), wxPoint(4, 4), cell);
    // Half the free space on each side of the item, counted from the paint origin 4, 4, plus 2 for
    // the icon's offset within the item.
    const wxPoint corner(4 + (cell.x - notes.getSize().x) / 2 + 2, 4 + (cell.y - notes.getSize().y) / 2 + 2);
    const int inside = count(image, yellow, wxRect(corner, icon.GetSize()));
    EXPECT_GT(inside, 0);
    // Equal counts mean that no yellow pixel lies outside the rectangle where a centred icon
    // belongs.
    EXPECT_EQ(inside, count(image, yellow)) << "centred in its cell";
}

// The notes icon's click and a dragged item's position reach the main
// program through the hidden main window.
TEST_F(TableItems, ClicksAndDragsAreSentToTheMainProgram)
{
    // The process id in the suffix keeps test runs at the same time from sharing pipes; removing
    // the channel first clears what an earlier run with the same id may have left.
    HudChannel::setSuffix(wxString::Format("_ti%d", static_cast<int>(getpid())));
    vltest::HudPeer::removeChannel();
    HudIpcPipe toHud, fromHud;
    // Both pipes exist before the main window is made, as they would when the main program starts
    // the HUD.
    ASSERT_TRUE(toHud.create(HudChannel::clientPipeName()));
    ASSERT_TRUE(fromHud.create(HudChannel::serverPipeName()));
    HudWindowMain* main = new HudWindowMain();
    TableItemServerNoteEditor notes(7);
    EXPECT_TRUE(notes.handleClick(wxPoint(1, 1), false));
    // The flag decides whether the move is reported. The drag with true is sent; the later move to
    // 1, 1 with false changes the item silently, so one setPosition message is expected.
    notes.setPosition(wxPoint(15, -4), true);
    notes.setPosition(wxPoint(1, 1), false);
    std::string bytes;
    // One read returns both messages, in the order of the calls, each ended by a carriage return
    // and a line feed.
    ASSERT_EQ(HudIpcPipe::ok, fromHud.read(bytes));
    EXPECT_EQ("7\tTableItem\tnotes\r\n7\tTableItem\tsetPosition\t15,-4\r\n", bytes);
    delete main;
    toHud.close();
    fromHud.close();
    vltest::HudPeer::removeChannel();
    // The exit flag belongs to the process and not to this test, so it is put back after the main
    // window has gone, for the tests that follow.
    ApplicationOptions::isExiting(false);
}

TEST_F(TableItems, PopupSelectionStaysWithinEveryEntry)
{
    SmartPointer<TableItemServer> a(new Probe(1, 1, 1)), b(new Probe(2, 1, 1)), c(new Probe(3, 1, 1)),
        d(new Probe(4, 1, 1)), e(new Probe(5, 1, 1));
    auto ids = [](const TableItemList& items) {
        std::vector<int> result;
        for (int i = 0; i < items.getSize(); ++i)
            result.push_back(items.access(i)->getId());
        return result;
    };
    // Each addPopup makes an entry of its own with one alternative. Index 0 therefore shows both,
    // and index 1 shows none, because the index picks within an entry and not among the entries.
    TableItemServer single(10, "s");
    single.addPopup(a);
    single.addPopup(b);
    EXPECT_EQ((std::vector<int>{1, 2}), ids(single.getPopups(wxPoint(0, 0))));
    single.setPopupIndex(1);
    EXPECT_EQ(std::vector<int>{}, ids(single.getPopups(wxPoint(0, 0)))) << "no entry has a second alternative";

    TableItemServer groups(11, "g");
    // Two entries, {3, 4} and {5}. Index 1 takes 4 from the first and nothing from the second,
    // which is shorter.
    groups.addPopupGroup(listOf({c, d}));
    groups.addPopupGroup(listOf({e}));
    struct
    {
        int index;
        // -1 acts like index 0. Other indexes outside an entry, above or below, give an empty list
        // and must not read past its ends.
        std::vector<int> ids;
    } cases[] = {{-1, {3, 5}}, {0, {3, 5}}, {1, {4}}, {7, {}}, {-5, {}}};
    for (const auto& k : cases) {
        groups.setPopupIndex(k.index);
        EXPECT_EQ(k.ids, ids(groups.getPopups(wxPoint(0, 0)))) << "index " << k.index;
    }

    // Through a group: the first child under the point with pop-ups, else
    // the group's own.
    SmartPointer<TableItemServer> left(new Probe(20, 10, 10)), right(new Probe(21, 10, 10));
    right->addPopup(a);
    TableItemServerGroup group(30, "g", 1, 0, false, 0, listOf({left, right}));
    group.addPopup(e);
    EXPECT_EQ(std::vector<int>{1}, ids(group.getPopups(wxPoint(12, 3))));
    EXPECT_EQ(std::vector<int>{5}, ids(group.getPopups(wxPoint(3, 3))));
}

TEST_F(TableItems, HitTestsThroughGroups)
{
    SmartPointer<Probe> inner(new Probe(1, 20, 10, "{CLR:ff0000}VPIP 22"));
    SmartPointer<TableItemServer> nested(
        new TableItemServerGroup(2, "n", 1, 3, false, 0, listOf({SmartPointer<TableItemServer>(new Probe(3, 5, 5)),
                                                                 SmartPointer<TableItemServer>(inner)})));
    SmartPointer<Probe> first(new Probe(4, 30, 20, "first"));
    TableItemServerGroup outer(5, "o", 1, 2, false, 0, listOf({first, nested}));
    outer.setToolTip("outer");
    // nested at (34, 2); inner at (3 + 3 + 5, 3) = (11, 3) inside it.
    ASSERT_EQ(wxPoint(34, 2), nested->getPosition());
    ASSERT_EQ(wxPoint(11, 3), inner->getPosition());
    // Values that no hit can give, so that a rectangle left alone can be told from one that was
    // written.
    wxRect rect(-1, -1, -1, -1);
    EXPECT_EQ("VPIP 22", outer.getToolTip(wxPoint(34 + 12, 2 + 4), &rect));
    EXPECT_EQ(wxRect(34 + 11, 2 + 3, 20, 10), rect) << "the innermost item's rectangle, in the outer group's terms";
    EXPECT_EQ("first", outer.getToolTip(wxPoint(3, 3), &rect));
    EXPECT_EQ(wxRect(2, 2, 30, 20), rect);
    // Set back to the mark because the hits above have overwritten it.
    rect = wxRect(-1, -1, -1, -1);
    EXPECT_EQ("outer", outer.getToolTip(wxPoint(1, 1), &rect));
    EXPECT_EQ(wxRect(-1, -1, -1, -1), rect) << "no child: the rectangle is left alone";
    // The rectangle is optional: a caller that wants just the text may pass null.
    EXPECT_EQ("VPIP 22", outer.getToolTip(wxPoint(34 + 12, 2 + 4), nullptr));

    EXPECT_TRUE(outer.handleClick(wxPoint(34 + 12, 2 + 4), false));
    // 46, 6 less the nested group's 34, 2 and the inner item's 11, 3 leaves 1, 1: each group takes
    // off its child's position before it passes the click on.
    EXPECT_EQ(wxPoint(1, 1), inner->clickedAt);
    // The point lies in the outer group's padding, where no child can take the click, so the group
    // reports it as not handled.
    EXPECT_FALSE(outer.handleClick(wxPoint(1, 1), false));
}

TEST_F(TableItems, PopupContainerPages)
{
    // Type 1 with padding 2, so a page is 4 wider than its probe and 12 + 2 = 14 high. The name
    // becomes the caption of the page's button.
    auto page = [](const wxString& name, long background, const wxString& tip, int width) {
        SmartPointer<TableItemServer> probe(new Probe(1, width, 12, tip));
        SmartPointer<TableItemServer> group(new TableItemServerGroup(1, name, 1, 2, false, background, listOf({probe})));
        group->setTranslucency(30);
        return group;
    };
    // One page behaves as the page.
    SmartPointer<TableItemServer> only = page("Only", 0xFF0000, "tip", 40);
    TableItemServerPopup one;
    one.setPopups(listOf({only}));
    one.calculate();
    // A single page gets no row of buttons, so size, opacity and tool tips are those of the page
    // with no offset.
    EXPECT_EQ(only->getSize(), one.getSize());
    EXPECT_EQ(30, one.getTranslucency());
    wxRect rect;
    EXPECT_EQ("tip", one.getToolTip(wxPoint(3, 3), &rect));
    EXPECT_EQ(wxRect(2, 2, 40, 12), rect);
    const wxImage onePicture = render(one, wxSize(80, 40), wxPoint(0, 0), one.getSize());
    EXPECT_EQ(wxColour(0, 0, 255), at(onePicture, 0, 0));
    // The probe under this point accepts any click, so false shows that the container does not
    // pass clicks on to its page.
    EXPECT_FALSE(one.handleClick(wxPoint(3, 3), false));

    // No pages at all is allowed as well and gives an empty size.
    TableItemServerPopup none;
    none.calculate();
    EXPECT_EQ(wxSize(0, 0), none.getSize());

    // Three pages under a row of buttons.
    TableItemServerPopup three;
    three.setPopups(listOf({page("Cash", 0x0000FF, "cash", 60), page("Tourney", 0x00FF00, "tourney", 90),
                            page("All", 0xFF0000, "all", 20)}));
    three.calculate();
    // The row starts with a gap of 3, and every button adds its width and another gap of 3.
    int buttons = 3, tallest = 0;
    for (const char* caption : {"Cash", "Tourney", "All"}) {
        int w = 0, h = 0;
        three.calculateBtnSize(caption, w, h);
        buttons += w + 3;
        tallest = std::max(tallest, h);
    }
    // The width fits the row of buttons or the widest page, 90 + 4, whichever is larger. The
    // height is the page's 14, the tallest button and a gap of 3 above and below the row, so it
    // stays the same when the page changes.
    EXPECT_EQ(wxSize(std::max(buttons, 94), 14 + tallest + 3 + 3), three.getSize());

    const wxSize canvas(three.getSize().x + 10, three.getSize().y + 10);
    wxImage picture = render(three, canvas, wxPoint(0, 0), three.getSize());
    Array<wxRect> rects = three.getButtonRects();
    ASSERT_EQ(3, rects.getSize());
    const wxColour selected = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Two pixels in from the corner is past the button's edge and before its caption, so the pixel
    // has the plain face colour.
    EXPECT_EQ(selected, at(picture, rects.access(0).x + 2, rects.access(0).y + 2));
    EXPECT_EQ(face, at(picture, rects.access(1).x + 2, rects.access(1).y + 2));
    // The first page is 64 wide in a container of at least 94, so a pixel this far left belongs to
    // the container, which takes on the page's background.
    EXPECT_EQ(wxColour(255, 0, 0), at(picture, 1, three.getSize().y - 1)) << "the first page's background";

    EXPECT_FALSE(three.handleClick(wxPoint(1, 1), false)) << "between the buttons";
    EXPECT_TRUE(three.handleClick(rects.access(1).GetPosition() + wxPoint(3, 3), false));
    EXPECT_EQ(1, three.getCurrentPage());
    // The click changes only which page is current; the container must ask for a repaint itself,
    // since no child has changed.
    EXPECT_TRUE(three.needsRefresh());
    picture = render(three, canvas, wxPoint(0, 0), three.getSize());
    EXPECT_EQ(face, at(picture, rects.access(0).x + 2, rects.access(0).y + 2));
    EXPECT_EQ(selected, at(picture, rects.access(1).x + 2, rects.access(1).y + 2));
    EXPECT_EQ(wxColour(0, 255, 0), at(picture, 1, three.getSize().y - 1)) << "the second page's background";

    // The second page (94 wide) sits centred under the buttons.
    const int pageX = (three.getSize().x - 94) / 2, pageY = tallest + 6;
    EXPECT_EQ("tourney", three.getToolTip(wxPoint(pageX + 3, pageY + 3), &rect));
    EXPECT_EQ(wxRect(pageX + 2, pageY + 2, 90, 12), rect);
    EXPECT_EQ("", three.getToolTip(wxPoint(1, 1), &rect)) << "above the page";
}

// Every item command through the interpreter, as the main program sends
// them, with wrong counts and an out-of-range pop-up index.
TEST_F(TableItems, ItemCommandsThroughTheInterpreter)
{
    dbtest::LogCapture log;
    HudCommands commands([] {});
    // Fields are separated by tabs, with the item's id after the class. Rules are low,high,colour
    // groups closed by a bar, with colours as decimal numbers: 255 is red and 65280 green. The
    // group's last field lists its children; 2, the row break, stands there twice, so the line
    // gets a row of its own.
    const std::vector<std::string> lines = {
        "VL3H:TableItem\t1\tnew\tTableItemText\tVPIP\t--\t0\t16777215\t0\t'12,74,DejaVu Sans,90,90,false'\t0,0\t\t%"
        "\t1\t0\t'0.000000,20.000000,255|20.000000,100.000000,65280|'",
        "VL3H:TableItemText\t1\tsetText\t45.678\t45.678",
        "VL3H:TableItem\t2\tnew\tTableItemGroupNL",
        "VL3H:TableItem\t3\tnew\tTableItemHorzLine\t255\t0",
        "VL3H:TableItem\t4\tnew\tTableItemCards\t5,6\tfalse",
        "VL3H:TableItemCards\t4\tsetCards\tAh,Kd\t-2.5",
        "VL3H:TableItem\t4\tcalculate",
        "VL3H:TableItem\t5\tnew\tTableItemNoteEditor",
        "VL3H:TableItemNoteEditor\t5\tsetNotes\tZoe\t" + base64("hi").ToStdString(),
        "VL3H:TableItem\t6\tnew\tTableItemGroup\tStats\t1\t2\tfalse\t0\t1,2,3,2,5",
        "VL3H:TableItem\t1\taddPopup\t6",
        "VL3H:TableItem\t1\tsetPopupIndex\t7",
        "VL3H:TableItem\t1\tsetToolTip\t{CLR:ff0000}VPIP {SYM:infinite}",
        "VL3H:TableItem\t5\tsetTranslucency\t40",
        // Wrong counts.
        "VL3H:TableItemText\t1\tsetText\tonly",
        "VL3H:TableItemCards\t4\tsetCards\tAh",
        "VL3H:TableItemNoteEditor\t5\tsetNotes\ta\tb\tc",
        "VL3H:TableItem\t6\tcalculate\tx",
        "VL3H:TableItem\t1\tsetPopupIndex",
    };
    // All lines go in one call, so the interpreter has to split the chunk at the line ends and go
    // on after a line it refuses.
    std::string chunk;
    for (const std::string& line : lines)
        chunk += line + "\r\n";
    commands.execute(chunk);

    auto* text = dynamic_cast<TableItemServerText*>(commands.tableItem(1).get());
    ASSERT_NE(nullptr, text);
    // 45.678 is rounded to one decimal and falls into the rule from 20 to 100, hence green. The
    // later setText with a single argument was refused and has not changed it.
    EXPECT_EQ("{CLR:00ff00}45.7", text->getText());
    EXPECT_EQ(shownSize(*text, "45.7%"), text->getSize());
    EXPECT_EQ("VPIP infinite", text->toolTipText());
    // The index 7 is still set, because the setPopupIndex without a number was refused. Setting 0
    // shows that the pop-up itself was there all along.
    EXPECT_EQ(0, text->getPopups(wxPoint(0, 0)).getSize()) << "pop-up index 7 of a single entry";
    text->setPopupIndex(0);
    ASSERT_EQ(1, text->getPopups(wxPoint(0, 0)).getSize());

    auto* cards = dynamic_cast<TableItemServerCards*>(commands.tableItem(4).get());
    ASSERT_NE(nullptr, cards);
    const wxSize sheet = BitmapManager::inst()->getBitmapSize(Options::getDirectory() + "/Data/Images/Hud/cards-4.png");
    EXPECT_EQ(2 * (sheet.x / 13) - 1, cards->getSize().x);
    // The amount was read as a number with its sign; the short setCards sent afterwards must not
    // have reset it.
    EXPECT_NEAR(-2.5, cards->getAmount(), 1e-9);

    auto* notes = dynamic_cast<TableItemServerNoteEditor*>(commands.tableItem(5).get());
    ASSERT_NE(nullptr, notes);
    EXPECT_EQ("Notes on Zoe:\n* hi", notes->toolTipText());
    EXPECT_EQ(40, notes->getTranslucency());

    auto* group = dynamic_cast<TableItemServerGroup*>(commands.tableItem(6).get());
    ASSERT_NE(nullptr, group);
    const wxSize t = text->getSize(), n = notes->getSize();
    // The text was laid out with the size it had when the group was made.
    EXPECT_EQ(wxSize(std::max(4 + t.x, 4 + n.x), 2 + t.y + 2 + 1 + 2 + n.y), group->getSize());
    EXPECT_EQ(wxSize(group->getSize().x, 1), commands.tableItem(3)->getSize());
    EXPECT_EQ(wxPoint(2, 2 + t.y + 2 + 1 + 2), notes->getPosition());

    const std::string logged = log.text();
    // Each refused line is logged whole, so the sender's mistake can be found from the log.
    for (const char* refused : {"NOT executed: VL3H:TableItemText\t1\tsetText\tonly",
                                "NOT executed: VL3H:TableItemCards\t4\tsetCards\tAh",
                                "NOT executed: VL3H:TableItemNoteEditor\t5\tsetNotes\ta\tb\tc",
                                "NOT executed: VL3H:TableItem\t6\tcalculate\tx",
                                "NOT executed: VL3H:TableItem\t1\tsetPopupIndex"})
        EXPECT_NE(std::string::npos, logged.find(refused)) << refused;
}

// Pictures of a sample HUD for a person to look at:
// build/tests/screenshots/hud-sample.png and hud-popup-pages.png.
TEST_F(TableItems, ScreenshotsOfASampleHud)
{
    using R = TableItemServerText::cond_fmt;
    // The colours are 0xBBGGRR: up to 15 red, up to 30 green and up to 100 blue. In the sample
    // 12.5 is red, 22.4 green and 35.5 blue, while the 1254 hands lie above all ranges and keep
    // the light foreground.
    Array<R> rules;
    rules.append(R{0, 15, 0x3030FF});
    rules.append(R{15, 30, 0x30D030});
    rules.append(R{30, 100, 0xFF9030});
    const char* font = "10,74,DejaVu Sans,90,90,false";
    auto stat = [&](const wxString& name, const wxString& text, const wxString& value, const wxString& prefix,
                    const wxString& suffix, int decimals, int align) {
        SmartPointer<TableItemServerText> item(new TableItemServerText(
            1, name, "--", 0xE0E0E0, 0x302820, true, font, wxPoint(0, 0), prefix, suffix, decimals, align, rules));
        // The text has to be set and measured before the group is made, because the group lays out
        // its cells with the sizes they have at that moment.
        item->setText(text, value);
        item->calculate();
        item->setToolTip(name + ": " + text);
        return SmartPointer<TableItemServer>(item);
    };
    SmartPointer<TableItemServer> nl1(new TableItemServerGroupNL(0)), nl2(new TableItemServerGroupNL(0)),
        nl3(new TableItemServerGroupNL(0));
    SmartPointer<TableItemServerNoteEditor> notes(new TableItemServerNoteEditor(0));
    notes->setNotes("Zoe", base64("Calls too wide") + ";" + base64("Tilts after losses"));
    TableItemList cells = listOf({
        stat("Name", "{IGNORE}Zoe (1,254)", "", "", "", -1, 0),
        stat("VPIP", "22.4", "22.4", "", "%", 1, 0x200),
        stat("PFR", "35.5", "35.5", "", "%", 1, 0x200),
        nl1,
        SmartPointer<TableItemServer>(new TableItemServerHorzLine(0, 0x808080, 0x302820)),
        nl2,
        stat("AF", "{SYM:infinite}", "", "", "", -1, 0x900),
        stat("3bet", "%%%45%12.5", "12.5", "", " ({%})", 1, 0x900),
        stat("Color", "{CLR:ffcc00}WTSD 31{CLR:0000ff}", "", "", "", -1, 0),
        nl3,
        stat("Hands", "1,254", "1254", "n=", "", 0, 0),
        notes,
        stat("Flag", "{IMG:Icons/import_auto.png}", "", "", "", -1, 0),
    });
    SmartPointer<TableItemServerGroup> hud(new TableItemServerGroup(1, "Seat 1", 2, 3, false, 0x302820, cells));
    SmartPointer<TableItemServerCards> cards(new TableItemServerCards(2, wxPoint(0, 0), false));
    Array<wxString> shown;
    shown.append("Ah");
    shown.append("Kd");
    cards->setCards(shown, 12.5);
    cards->calculate();

    wxMkPath("screenshots");
    {
        // Three gaps of 10: left, between the two items and right. The height leaves room for at
        // least 60 pixels, since the cards may be taller than the group.
        const wxSize size(hud->getSize().x + cards->getSize().x + 30, std::max(hud->getSize().y, 60) + 20);
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(40, 90, 60)));
        dc.Clear();
        hud->paint(dc, wxPoint(10, 10), hud->getSize(), 0);
        cards->paint(dc, wxPoint(hud->getSize().x + 20, 10), cards->getSize(), 0);
        // Deselected first, as in render, so that the saved bitmap holds all the drawing.
        dc.SelectObject(wxNullBitmap);
        EXPECT_TRUE(bitmap.SaveFile("screenshots/hud-sample.png", wxBITMAP_TYPE_PNG));
    }

    auto page = [&](const wxString& name, const wxString& a, const wxString& b) {
        SmartPointer<TableItemServer> nl(new TableItemServerGroupNL(0));
        return SmartPointer<TableItemServer>(new TableItemServerGroup(
            1, name, 2, 3, false, 0x403830,
            listOf({stat("l1", "{IGNORE}" + name + " VPIP", "", "", "", -1, 0), stat("v1", a, a, "", "%", 1, 0x200),
                    nl, stat("l2", "{IGNORE}" + name + " PFR", "", "", "", -1, 0),
                    stat("v2", b, b, "", "%", 1, 0x200)})));
    };
    TableItemServerPopup popup;
    popup.setPopups(listOf({page("Cash", "22.4", "18.0"), page("Tourney", "31.0", "12.2"), page("All", "8.0", "40")}));
    popup.calculate();
    {
        // The first page, then the second after a click on its button.
        const wxSize size(2 * popup.getSize().x + 30, popup.getSize().y + 20);
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(40, 90, 60)));
        dc.Clear();
        // At the origin 0, 0 a button's rectangle is the same counted from the picture or from the
        // pop-up's corner, so it can be passed to handleClick as it is. The clear below wipes this
        // first drawing.
        popup.paint(dc, wxPoint(0, 0), popup.getSize(), 0);
        const Array<wxRect> buttons = popup.getButtonRects();
        ASSERT_EQ(3, buttons.getSize());
        EXPECT_TRUE(popup.handleClick(buttons.access(1).GetPosition() + wxPoint(2, 2), false));
        dc.Clear();
        // The second button was clicked just before, so the left half of the picture shows the
        // second page; the click on the first button then brings back the first page for the right
        // half.
        popup.paint(dc, wxPoint(10, 10), popup.getSize(), 0);
        popup.handleClick(buttons.access(0).GetPosition() + wxPoint(2, 2), false);
        popup.paint(dc, wxPoint(popup.getSize().x + 20, 10), popup.getSize(), 0);
        dc.SelectObject(wxNullBitmap);
        EXPECT_TRUE(bitmap.SaveFile("screenshots/hud-popup-pages.png", wxBITMAP_TYPE_PNG));
    }
    EXPECT_TRUE(wxFileName::FileExists("screenshots/hud-sample.png"));
    EXPECT_TRUE(wxFileName::FileExists("screenshots/hud-popup-pages.png"));
}
