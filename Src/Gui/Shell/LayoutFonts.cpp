/*
 * Converts between toolkit fonts and the font records of the layout model. Adding an item turns
 * its wxFont into a record through fontInfo; reading an item passes the record's fields to
 * FontManager, which returns the cached font for them. The stored weight goes to the cache as it
 * is, so the model's code is part of what identifies a font there.
 */
#include "Gui/Shell/LayoutFonts.h"

#include "Gui/Shell/FontManager.h"

#include <wx/settings.h>

namespace LayoutFonts {

LayoutManager::font_info fontInfo(const wxFont& font)
{
    LayoutManager::font_info info;
    info.m_pointSize = font.GetPointSize();
    info.m_family = font.GetFamily();
    info.m_faceName = font.GetFaceName();
    info.m_style = font.GetStyle();
    // The stored form keeps the three weights of the archive format (90
    // normal, 91 light, 92 bold), not the toolkit's numeric weights.
    const int weight = font.GetNumericWeight();
    // Weights of 600 and more become 92, those of 300 and less 91, and the rest 90: 700 gives 92,
    // 500 gives 90. The exact weight is lost, so a semibold font is stored the same as a bold one.
    info.m_weight = weight >= wxFONTWEIGHT_SEMIBOLD ? 92 : weight <= wxFONTWEIGHT_LIGHT ? 91 : 90;
    info.m_underline = font.GetUnderlined();
    return info;
}

wxFont getGroupItemFont(LayoutManager& model, const wxString& profile, const wxString& group, const wxString& item)
{
    LayoutManager::font_info info;
    // The fallback font does not pass through the cache, so FontManager::getTextExtent can size
    // text in it only if getFont has made an equal font.
    if (!model.getGroupItemFontInfo(profile, group, item, info))
        return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return FontManager::inst()->getFont(info.m_pointSize, info.m_family, info.m_style, info.m_weight,
                                        info.m_underline, info.m_faceName);
}

void addGroupItem(LayoutManager& model, const wxString& profile, const wxString& group, const wxString& stat,
                  LayoutManager::group_item_type_e type, const wxFont& font, unsigned int colorFore,
                  unsigned int colorBack, int decimals, const wxString& prefix, const wxString& suffix, int align,
                  const wxString& popup, bool percent, bool transBack, LayoutManager::position_type_e positionType,
                  const Array<LayoutManager::cond_fmt>& condFormat)
{
    model.addGroupItem(profile, group, stat, type, fontInfo(font), colorFore, colorBack, decimals, prefix, suffix,
                       align, popup, percent, transBack, positionType, condFormat);
}

} // namespace LayoutFonts
