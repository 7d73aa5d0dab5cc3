// What the HUD configuration frame does with the layout model and with its
// texts, apart from its controls: the working copy of a profile's groups read
// from and written back into the model, the popup navigation text, the list
// tags of the show types, the names proposed for export files and the check
// of the numbers typed into its small dialogs.
#pragma once

#include "Foundation/Array.h"
#include "Hud/Layouts/LayoutManager.h"

#include <wx/string.h>

namespace HudConfigModel {

// The profile's groups with their items, read field by field from the model
// (items by position, so that one statistic shown twice stays two items).
Array<LayoutManager::group_info> readGroups(LayoutManager& model, const wxString& profile);

// Writes the groups back into the model in memory: the model's groups that
// no record names are removed, then every record is added (or replaces the
// group of its name) with its items. Fonts go in as stored.
void writeGroups(LayoutManager& model, const wxString& profile, const Array<LayoutManager::group_info>& groups);

// The group names of a popup navigation text ("TTL:" title "\tPOP:" group
// "\n" per line; a text not starting with "TTL:" is one bare group name).
Array<wxString> popupGroups(const wxString& navigation);
// The navigation text for the group names, each its own title.
wxString popupNavigation(const Array<wxString>& groups);

// The group list's tag for a show type: "[Player]", "[Popup]", "[Table]",
// or empty for a value outside them.
wxString showTag(int showType);

// The file name proposed for exporting something of that name: every
// character a file name may not hold here, and "*", "?" and "/", become "_".
wxString proposedFileName(const wxString& name);

// Whether the text of a number field reads whole as a number with the
// reader that later takes it in (empty counts: it reads as 0).
bool readsAsInteger(const wxString& text);
bool readsAsReal(const wxString& text);

// The shortest text that reads back as exactly this value.
wxString exactText(double value);
// The value of a colour range bound: the text read exactly (a text of the
// reader's other forms as that reader takes it), 0 when it is empty.
double rangeBound(const wxString& text);

} // namespace HudConfigModel
