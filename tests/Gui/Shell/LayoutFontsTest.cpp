// The layout model's font forms of the window library.
#include "TestSupport.h"

#include "Gui/Shell/FontManager.h"
#include "Gui/Shell/LayoutFonts.h"

#include <wx/settings.h>

// A font is split into its parts when an item is stored and put together again when it is read.
// The bold, italic, underlined 13-point font makes a lost attribute show up, and the rebuilt font
// is compared by its native description, not by identity. An item the model does not have gives
// the system's GUI font instead of an error.
TEST(LayoutFonts, ItemFontsComeFromTheCacheAndMissingItemsGiveTheGuiFont)
{
    LayoutManager model;
    wxString error;
    model.addProfile("P", error);
    model.addGroup("P", "G", LayoutManager::group_normal, "", 0, LayoutManager::show_everyone, "", "", false, 0, 0);
    wxFont bold = FontManager::inst()->getFont(13, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, true,
                                               "DejaVu Sans");
    LayoutFonts::addGroupItem(model, "P", "G", "VP$IP", LayoutManager::item_stat, bold, 0xFFFFFF, 0, 0, "", "", 0, "",
                              false, true, LayoutManager::position_all, Array<LayoutManager::cond_fmt>());

    LayoutManager::font_info stored;
    ASSERT_TRUE(model.getGroupItemFontInfo("P", "G", "VP$IP", stored));
    EXPECT_EQ(stored.m_pointSize, 13);
    EXPECT_EQ(stored.m_family, wxFONTFAMILY_SWISS);
    EXPECT_EQ(stored.m_style, wxFONTSTYLE_ITALIC);
    // The archive's weight for bold, not the toolkit's numeric weight.
    EXPECT_EQ(stored.m_weight, 92);
    EXPECT_TRUE(stored.m_underline);
    // Compared with the name the font itself reports, not the one requested, so the check also
    // holds if the toolkit settles on another face.
    EXPECT_EQ(stored.m_faceName, bold.GetFaceName());

    // The same font, made again from the stored parts.
    EXPECT_EQ(LayoutFonts::getGroupItemFont(model, "P", "G", "VP$IP").GetNativeFontInfoDesc(),
              bold.GetNativeFontInfoDesc());
    EXPECT_TRUE(LayoutFonts::getGroupItemFont(model, "P", "G", "missing")
                    .IsSameAs(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)));
}
