// The font cache: one font per combination, text measured from the table.
#include "TestSupport.h"

#include "Gui/Shell/FontManager.h"

// Equal arguments to getFont give fonts that share their data, and a face name in other case
// counts as another font. Text is measured character by character: the width is the plain sum, so
// "iW" is exactly as wide as "i" and "W" together with no kerning, and the height is that of the
// tallest character.
TEST(FontManager, SharesFontsAndMeasuresTextFromItsTable)
{
    FontManager* fm = FontManager::inst();
    wxFont a = fm->getFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "DejaVu Sans");
    wxFont b = fm->getFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "DejaVu Sans");
    EXPECT_TRUE(a.IsSameAs(b));
    wxFont other = fm->getFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "dejavu sans");
    EXPECT_FALSE(a.IsSameAs(other)) << "the face name is compared with its case";

    wxSize i = fm->getTextExtent(a, "i");
    wxSize w = fm->getTextExtent(a, "W");
    wxSize iw = fm->getTextExtent(a, "iW");
    EXPECT_GT(w.x, i.x);
    EXPECT_EQ(iw.x, i.x + w.x);
    EXPECT_EQ(iw.y, std::max(i.y, w.y));
    EXPECT_EQ(fm->getTextExtent(a, "").x, 0);
    EXPECT_GT(fm->getTextExtent(a, wxString::FromUTF8("\xc5\x81")).x, 0) << "a character above 255";
}

TEST(FontManager, UncachedFontMeasuresZero)
{
    wxFont stranger(31, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, true, "Nobody");
    // Both start at -1, so the zeros show that the call wrote them.
    int width = -1, height = -1;
    FontManager::inst()->getTextExtent(stranger, "text", &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
