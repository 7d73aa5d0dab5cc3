// The option members that take window-toolkit types: colours and notebooks.
#include "TestSupport.h"

#include "Foundation/Options.h"

#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>

namespace {

// Each test begins with an emptied settings file and no cached option values, so nothing stored by
// one test can answer for another.
class OptionsGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name comes first because the settings file is found by it.
        wxTheApp->SetAppName("Vantrel");
        Options::Initialize();
        vltest::writeFile(Options::getDefaultConfigFile().utf8_string(), "");
        GeneralOptions::resetCachesForTests();
    }
};

} // namespace

TEST_F(OptionsGui, ColourTexts)
{
    struct Case { const char* text; int r, g, b; };
    // Two hex digits make a channel, red first. "A" gives red 10 and leaves the missing channels
    // 0; in "zz10" the unreadable pair counts as 0 and 0x10 still lands in green.
    const Case cases[] = {{"009900", 0, 0x99, 0}, {"EBFFEB", 0xEB, 0xFF, 0xEB}, {"A", 10, 0, 0}, {"zz10", 0, 0x10, 0}};
    for (const Case& c : cases) {
        const wxColour colour = GeneralOptions::stringToColor(c.text);
        EXPECT_EQ(colour.Red(), c.r) << c.text;
        EXPECT_EQ(colour.Green(), c.g) << c.text;
        EXPECT_EQ(colour.Blue(), c.b) << c.text;
        EXPECT_EQ(colour.Alpha(), 255);
    }
    GeneralOptions::colorNegativeRow(wxColour(0x0A, 0xB0, 0xFF));
    EXPECT_EQ(Options::getString("General", "ColorNegativeRow", ""), "0AB0FF");
    EXPECT_EQ(GeneralOptions::colorNegativeRow(), "0AB0FF");
}

TEST_F(OptionsGui, InvalidValueColour)
{
    struct Case { const char* stored; const char* text; wxColour colour; };
    // The stored form is colour, colon, text. An unknown colour name keeps its text but takes the
    // same grey as an empty setting.
    const Case cases[] = {
        {"", "NA", wxColour(0xC0, 0xC0, 0xC0)},
        {"red:x", "x", wxColour(255, 0, 0)},
        {"#123456:y", "y", wxColour(0x12, 0x34, 0x56)},
        {"notacolour:z", "z", wxColour(0xC0, 0xC0, 0xC0)},
    };
    for (const Case& c : cases) {
        // Options::setString writes past GeneralOptions, so a value cached by the previous case
        // has to be dropped first.
        GeneralOptions::resetCachesForTests();
        Options::setString("General", "InvalidText", c.stored);
        wxString text;
        wxColour colour;
        GeneralOptions::getInvalidValueText(text, colour);
        EXPECT_EQ(text, c.text) << c.stored;
        EXPECT_EQ(colour, c.colour) << c.stored;
    }
    // No cache reset follows: the getter must see the new pair straight away.
    GeneralOptions::setInvalidValueText("-", wxColour(1, 2, 255));
    EXPECT_EQ(Options::getString("General", "InvalidText", ""), "#0102FF:-");
    wxString text;
    wxColour colour;
    GeneralOptions::getInvalidValueText(text, colour);
    EXPECT_EQ(text, "-");
    EXPECT_EQ(colour, wxColour(1, 2, 255));
}

TEST_F(OptionsGui, NotebookPagesAreKept)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tabs");
    wxNotebook* book = new wxNotebook(frame, wxID_ANY);
    for (int i = 0; i < 3; ++i)
        book->AddPage(new wxPanel(book), wxString::Format("Page %d", i));
    wxPanel* notABook = new wxPanel(frame);

    ApplicationOptions::lastTab("Book", 2);
    ApplicationOptions::lastTab("Panel", 1);
    // A registered window that is not a notebook must not stop loadTabs from restoring the book.
    ApplicationOptions::registerTab(notABook, "Panel");
    ApplicationOptions::registerTab(book, "Book");
    ApplicationOptions::loadTabs();
    EXPECT_EQ(book->GetSelection(), 2);

    book->SetSelection(1);
    // Writes the current page under the registered name and also ends the registration.
    ApplicationOptions::saveTab(book);
    EXPECT_EQ(ApplicationOptions::lastTab("Book"), 1);
    // No longer registered: a second save and a load change nothing.
    book->SetSelection(0);
    ApplicationOptions::saveTab(book);
    EXPECT_EQ(ApplicationOptions::lastTab("Book"), 1);
    ApplicationOptions::loadTabs();
    EXPECT_EQ(book->GetSelection(), 0);

    // A stored page the notebook does not have is ignored.
    ApplicationOptions::lastTab("Book", 7);
    // The earlier save dropped the book, so it is registered again. Its pages are 0 to 2, so 7
    // leaves the selection at 0.
    ApplicationOptions::registerTab(book, "Book");
    ApplicationOptions::loadTabs();
    EXPECT_EQ(book->GetSelection(), 0);
    ApplicationOptions::saveTab(book);
    // The panel has no page to save, so its stored 1 stays.
    ApplicationOptions::saveTab(notABook);
    EXPECT_EQ(ApplicationOptions::lastTab("Panel"), 1);
    // The frame takes its child windows with it.
    frame->Destroy();
}
