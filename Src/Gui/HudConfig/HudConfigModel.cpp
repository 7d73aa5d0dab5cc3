#include "Gui/HudConfig/HudConfigModel.h"

#include "Foundation/NumberUtil.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <charconv>
#include <cmath>

namespace HudConfigModel {

typedef LayoutManager LM;

Array<LM::group_info> readGroups(LM& model, const wxString& profile)
{
    Array<LM::group_info> groups;
    const Array<wxString> names = model.getGroups(profile);
    for (int g = 0; g < names.getSize(); ++g) {
        const wxString& name = names.access(g);
        LM::group_info group;
        group.m_name = name;
        group.m_type = model.getGroupType(profile, name);
        group.m_separator = model.getGroupSeparator(profile, name);
        group.m_padding = model.getGroupPadding(profile, name);
        group.m_showType = model.getGroupShowType(profile, name);
        group.m_popupGroup = model.getGroupPopupGroup(profile, name);
        group.m_filters = model.getGroupFilters(profile, name);
        group.m_transBack = model.getGroupTransBack(profile, name);
        group.m_colorBack = model.getGroupColorBack(profile, name);
        group.m_translucency = model.getGroupTranslucency(profile, name);
        const Array<wxString> stats = model.getGroupItems(profile, name);
        for (int j = 0; j < stats.getSize(); ++j) {
            const wxString key = wxString::Format("_idx:%d", j);
            LM::group_item_info item;
            item.m_stat = stats.access(j);
            item.m_type = model.getGroupItemType(profile, name, key);
            item.m_colorFore = model.getGroupItemColorFore(profile, name, key);
            item.m_colorBack = model.getGroupItemColorBack(profile, name, key);
            item.m_decimals = model.getGroupItemDecimals(profile, name, key);
            item.m_prefix = model.getGroupItemPrefix(profile, name, key);
            item.m_suffix = model.getGroupItemSuffix(profile, name, key);
            item.m_align = model.getGroupItemAlign(profile, name, key);
            item.m_popup = model.getGroupItemPopup(profile, name, key);
            item.m_percent = model.getGroupItemPercent(profile, name, key);
            item.m_transBack = model.getGroupItemTransBack(profile, name, key);
            item.m_positionType = model.getGroupItemPositionType(profile, name, key);
            item.m_condFormat = model.getGroupItemCondFormat(profile, name, key);
            model.getGroupItemFontInfo(profile, name, key, item.m_font);
            group.m_items.append(item);
        }
        groups.append(group);
    }
    return groups;
}

void writeGroups(LM& model, const wxString& profile, const Array<LM::group_info>& groups)
{
    wxMutexLocker lock(model.getMutex());
    const Array<wxString> held = model.getGroups(profile);
    for (int h = 0; h < held.getSize(); ++h) {
        bool kept = false;
        for (int g = 0; g < groups.getSize() && !kept; ++g)
            kept = groups.access(g).m_name == held.access(h);
        if (!kept)
            model.removeGroup(profile, held.access(h));
    }
    for (int g = 0; g < groups.getSize(); ++g) {
        const LM::group_info& group = groups.access(g);
        model.addGroup(profile, group.m_name, group.m_type, group.m_separator, group.m_padding, group.m_showType,
                       group.m_popupGroup, group.m_filters, group.m_transBack, group.m_colorBack,
                       group.m_translucency);
        for (int i = 0; i < group.m_items.getSize(); ++i) {
            const LM::group_item_info& item = group.m_items.access(i);
            model.addGroupItem(profile, group.m_name, item.m_stat, item.m_type, item.m_font, item.m_colorFore,
                               item.m_colorBack, item.m_decimals, item.m_prefix, item.m_suffix, item.m_align,
                               item.m_popup, item.m_percent, item.m_transBack, item.m_positionType,
                               item.m_condFormat);
        }
    }
}

Array<wxString> popupGroups(const wxString& navigation)
{
    Array<wxString> names;
    if (navigation.empty())
        return names;
    const wxString text = navigation.StartsWith("TTL:") ? navigation : "TTL:Default\tPOP:" + navigation + "\n";
    wxStringTokenizer lines(text, "\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        const int at = line.Find("POP:");
        names.append(at == wxNOT_FOUND ? wxString() : line.Mid(at + 4));
    }
    return names;
}

wxString popupNavigation(const Array<wxString>& groups)
{
    wxString text;
    for (int i = 0; i < groups.getSize(); ++i)
        text += "TTL:" + groups.access(i) + "\tPOP:" + groups.access(i) + "\n";
    return text;
}

wxString showTag(int showType)
{
    switch (showType) {
    case LM::show_popup_only:
    case LM::show_popup_listed:
        return "[Popup]";
    case LM::show_everyone:
    case LM::show_everyone_but_hero:
    case LM::show_hero_only:
        return "[Player]";
    case LM::show_table_averages:
        return "[Table]";
    default:
        return wxString();
    }
}

wxString proposedFileName(const wxString& name)
{
    const wxString forbidden = wxFileName::GetForbiddenChars() + "*?/";
    wxString out = name;
    for (wxString::iterator c = out.begin(); c != out.end(); ++c)
        if (forbidden.Find(*c) != wxNOT_FOUND)
            *c = '_';
    return out;
}

bool readsAsInteger(const wxString& text)
{
    // The reader falls back on its default only for a text it cannot read.
    return wxGetAsInt(text, 10, 0) == wxGetAsInt(text, 10, 1) || text.empty();
}

bool readsAsReal(const wxString& text)
{
    return wxGetAsDouble(text, 0) == wxGetAsDouble(text, 1) || text.empty();
}

wxString exactText(double value)
{
    char buffer[64];
    const std::to_chars_result made = std::to_chars(buffer, buffer + sizeof buffer, value);
    return wxString::FromAscii(buffer, made.ptr - buffer);
}

double rangeBound(const wxString& text)
{
    double value = 0;
    if (text.ToCDouble(&value) && std::isfinite(value))
        return value;
    wxString plain = text;
    if (plain.Replace(",", "") > 0 && plain.ToCDouble(&value) && std::isfinite(value))
        return value;
    return 0;
}

} // namespace HudConfigModel
