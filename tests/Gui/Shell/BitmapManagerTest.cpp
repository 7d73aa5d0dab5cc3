// The image cache: name normalisation, suffixes, sharing and failures.
#include "TestSupport.h"

#include "GuiTestUtil.h"

#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/WindowMain.h"
#include "Foundation/Options.h"

#include <wx/image.h>

#include <atomic>
#include <thread>

namespace {

// A 40 x 14 picture: opaque red, with a half-transparent and a fully
// transparent pixel in the corner.
std::string makeSheet(const vltest::TempDir& dir)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(40, 14);
    image.SetRGB(wxRect(0, 0, 40, 14), 200, 10, 10);
    // A new wxImage has no alpha channel, and SetAlpha needs one. The loop then makes each pixel
    // opaque before two of them are changed.
    image.InitAlpha();
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetAlpha(x, y, 255);
    // Both special pixels lie left of x = 10, outside the card that the cutting test takes from
    // the sheet. The fading test reads them back by these positions.
    image.SetAlpha(0, 0, 100);
    image.SetAlpha(1, 0, 0);
    std::string path = dir.file("sheet.png");
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    // The file lies in the caller's temporary directory, so the path is good only as long as that
    // object lives.
    return path;
}

} // namespace

// A colon suffix is a percentage, so ":55" gives 0.55, and a bar suffix needs four numbers, with
// blanks around them allowed. A malformed suffix is still cut off the file name: three numbers
// give no rectangle, ":abc" gives opacity 0, and a coordinate that is no number counts as 0.
TEST(BitmapManagerNames, SuffixesAreParsedAsSpecified)
{
    struct Case
    {
        const char* name;
        const char* file;
        double opacity;
        bool rect;
        int x, y, w, h;
    } cases[] = {
        {"/a/b.png", "/a/b.png", 0, false, 0, 0, 0, 0},
        {"/a/b.png:55", "/a/b.png", 0.55, false, 0, 0, 0, 0},
        {"/a/b.png|10,0,10,14", "/a/b.png", 0, true, 10, 0, 10, 14},
        {"/a/b.png|10, 0 ,10,14:40", "/a/b.png", 0.40, true, 10, 0, 10, 14},
        {"/a/b.png|10,0,10", "/a/b.png", 0, false, 0, 0, 0, 0},
        {"/a/b.png:abc", "/a/b.png", 0, false, 0, 0, 0, 0},
        {"/a/b.png|1,x,3,4", "/a/b.png", 0, true, 1, 0, 3, 4},
        {"C:/x.png", "C:/x.png", 0, false, 0, 0, 0, 0}, // a colon at position 1 is a drive
    };
    for (const Case& c : cases) {
        BitmapManager::Parsed p = BitmapManager::parseName(c.name, 0);
        EXPECT_EQ(p.file, c.file) << c.name;
        // Compared with a tolerance because fractions such as 0.55 have no exact binary form.
        EXPECT_NEAR(p.opacity, c.opacity, 1e-9) << c.name;
        EXPECT_EQ(p.hasRect, c.rect) << c.name;
        if (c.rect) {
            EXPECT_EQ(p.x, c.x) << c.name;
            EXPECT_EQ(p.y, c.y) << c.name;
            EXPECT_EQ(p.w, c.w) << c.name;
            EXPECT_EQ(p.h, c.h) << c.name;
        }
    }
}

// Backslashes come out as forward slashes, and a name that is already absolute passes unchanged,
// so a formatted name can be formatted again without gaining a second prefix.
TEST(BitmapManagerNames, RelativeNamesAreUnderDataImages)
{
    Options::setDirectory("/res");
    EXPECT_EQ(BitmapManager::fmtFile("Icons/Buddy.png"), "/res/Data/Images/Icons/Buddy.png");
    EXPECT_EQ(BitmapManager::fmtFile("Icons\\Buddy.png"), "/res/Data/Images/Icons/Buddy.png");
    EXPECT_EQ(BitmapManager::fmtFile("/res/Data/Images/Icons/Buddy.png"), "/res/Data/Images/Icons/Buddy.png");
}

TEST(BitmapManager, LoadsSharesFadesAndCuts)
{
    vltest::TempDir dir;
    std::string sheet = makeSheet(dir);
    BitmapManager* bm = BitmapManager::inst();

    wxBitmap whole = bm->getBitmap(sheet);
    ASSERT_TRUE(whole.IsOk());
    EXPECT_EQ(whole.GetWidth(), 40);
    // IsSameAs compares the shared data behind the two objects, not their pixels, so a second load
    // of the same file would not pass.
    EXPECT_TRUE(whole.IsSameAs(bm->getBitmap(sheet))) << "a second request shares the cached bitmap";

    // The suffix scales the alpha each pixel already has instead of replacing it, which is why
    // three different starting values are checked.
    wxImage faded = bm->getBitmap(sheet + ":55").ConvertToImage();
    ASSERT_TRUE(faded.HasAlpha());
    EXPECT_EQ(faded.GetAlpha(5, 5), 140);  // 255 * 0.55, truncated
    EXPECT_EQ(faded.GetAlpha(0, 0), 55);   // 100 * 0.55
    EXPECT_EQ(faded.GetAlpha(1, 0), 0);    // transparent stays transparent

    wxBitmap card = bm->getBitmap(sheet + "|10,0,10,14");
    ASSERT_TRUE(card.IsOk());
    EXPECT_EQ(card.GetWidth(), 10);
    EXPECT_EQ(card.GetHeight(), 14);
    EXPECT_EQ(bm->getBitmap(sheet + "|10,0,10").GetWidth(), 40) << "three numbers: no rectangle";
    EXPECT_EQ(bm->getBitmap(sheet + "|10,0,0,14").GetWidth(), 40) << "width 0: the whole image";
    // 35 + 10 reaches 45 in a sheet 40 wide. Such a rectangle yields an invalid bitmap, not a
    // narrower cut, whereas a width of 0 above falls back to the whole image.
    EXPECT_FALSE(bm->getBitmap(sheet + "|35,0,10,14").IsOk()) << "a rectangle outside the picture";
}

// A failed load must not be remembered: the same name is asked for before and after the file
// exists.
TEST(BitmapManager, MissingFileIsTriedAgainLater)
{
    vltest::TempDir dir;
    std::string later = dir.file("later.png");
    EXPECT_FALSE(BitmapManager::inst()->getBitmap(later).IsOk());
    std::string sheet = makeSheet(dir);
    // makeSheet writes under its own fixed name, so the picture is moved to the name that has just
    // failed.
    ASSERT_EQ(rename(sheet.c_str(), later.c_str()), 0);
    EXPECT_TRUE(BitmapManager::inst()->getBitmap(later).IsOk());
}

TEST(BitmapManager, WorkerHasTheGuiThreadLoadTheImage)
{
    vltest::TempDir dir;
    std::string sheet = makeSheet(dir);
    // Without a main window nobody can load it for the worker.
    std::atomic<bool> done{false};
    // Starts as true so that the false expected below can only come from the worker.
    bool okWithoutMain = true;
    std::thread lonely([&] {
        okWithoutMain = BitmapManager::inst()->getBitmap(sheet + ":20").IsOk();
        done = true;
    });
    // Joined without pumping events: the worker has to give up by itself, since the GUI thread
    // does nothing for it here.
    lonely.join();
    EXPECT_FALSE(okWithoutMain);

    WindowMain* main = new WindowMain();
    done = false;
    bool ok = false;
    std::thread worker([&] {
        ok = BitmapManager::inst()->getBitmap(sheet + ":20").IsOk();
        done = true;
    });
    // The GUI thread must handle events while the worker waits for it to load the image; joining
    // first would leave each waiting for the other. The join afterwards also orders the write to
    // the plain bool before it is read.
    EXPECT_TRUE(guitest::pumpUntil([&] { return done.load(); }, 10000));
    worker.join();
    EXPECT_TRUE(ok);
    delete main;
}
