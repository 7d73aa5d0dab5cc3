// The layout model's operations in the forms that take or give a toolkit
// font (the model itself keeps fonts as LayoutManager::font_info). GUI thread.
#pragma once

#include "Hud/Layouts/LayoutManager.h"

#include <wx/font.h>

namespace LayoutFonts {

// The stored form of a font, face name as the font has it and the weight as
// the model's 90 (normal), 91 (light) or 92 (bold).
LayoutManager::font_info fontInfo(const wxFont& font);

// LayoutManager::getGroupItemFont: the item's font made by the font cache,
// or the system's default GUI font when the item does not exist.
wxFont getGroupItemFont(LayoutManager& model, const wxString& profile, const wxString& group,
                        const wxString& item);

// LayoutManager::addGroupItem with a font object.
void addGroupItem(LayoutManager& model, const wxString& profile, const wxString& group, const wxString& stat,
                  LayoutManager::group_item_type_e type, const wxFont& font, unsigned int colorFore,
                  unsigned int colorBack, int decimals, const wxString& prefix, const wxString& suffix, int align,
                  const wxString& popup, bool percent, bool transBack, LayoutManager::position_type_e positionType,
                  const Array<LayoutManager::cond_fmt>& condFormat);

} // namespace LayoutFonts
