// The "Stats" page: the items of the group shown on the Group page, their
// properties and colour ranges, with the dialog that edits one colour
// range. What the player leaves untouched is stored back as it was loaded
// (a font this machine lacks, a value no choice offers, the exact bounds of
// a colour range), so that loading and saving change nothing.
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/CtrlListItems.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/HudConfig/HudConfigDialogs.h"
#include "Gui/HudConfig/HudConfigModel.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FontManager.h"
#include "Gui/Shell/LayoutFonts.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace hudconfig;
typedef LayoutManager LM;

namespace {

// Each text serves as both the label on screen and the name the grid looks the property up by,
// because initTabStats appends the properties with wxPG_LABEL as their name. loadGroupItem and
// saveGroupItem reach the values through the same constants, so a label can be reworded here
// without touching them.
const char* const kFont = "Font";
const char* const kForeground = "Foreground";
const char* const kBackground = "Background";
const char* const kTransparent = "Transparent Background";
const char* const kDecimals = "Decimals";
const char* const kPercent = "Show Times/Opportunities";
const char* const kPrefix = "Prefix";
const char* const kSuffix = "Suffix";
const char* const kAlign = "Alignment (Grid Only)";
const char* const kPosition = "Position";

// One colour range: the bounds as typed and a colour.
class ColorRange : public wxDialog
{
public:
    // The bounds are handed over as text and never pass through a number here, so opening the
    // dialog and pressing OK does not round a long fraction.
    ColorRange(wxWindow* parent, const wxString& min, const wxString& max, long colour)
        : wxDialog(parent, wxID_ANY, "Color Range", wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
    {
        wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
        grid->AddGrowableCol(1);
        m_minField = numberField(this, "min", min);
        m_maxField = numberField(this, "max", max);
        m_swatch = new CtrlColor(this, wxID_ANY, colour);
        grid->Add(new wxStaticText(this, wxID_ANY, "Min:"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_minField, 1, wxEXPAND);
        grid->Add(new wxStaticText(this, wxID_ANY, "Max:"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_maxField, 1, wxEXPAND);
        grid->Add(new wxStaticText(this, wxID_ANY, "Color:"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_swatch, 0);
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 1, wxEXPAND | wxALL, 10);
        column->Add(okCancelRow(this), 0, wxEXPAND);
        SetSizerAndFit(column);
        Centre();
        // This handler takes the place of wxDialog's own answer to OK, so the dialog stays open
        // until btnOk ends it.
        Bind(wxEVT_BUTTON, &ColorRange::btnOk, this, wxID_OK);
    }

    // Both fields must pass before a result is stored. If Min fails, Max is not checked yet, and
    // the early return leaves the dialog open for a correction. The results are copied before
    // endWith, so they are complete when the caller sees wxID_OK.
    virtual void btnOk(wxCommandEvent&)
    {
        if (!checkNumber(this, m_minField, "Min", false) || !checkNumber(this, m_maxField, "Max", false))
            return;
        m_min = m_minField->GetValue();
        m_max = m_maxField->GetValue();
        m_colour = m_swatch->getColor();
        endWith(this, wxID_OK);
    }

    CtrlColor* swatch() { return m_swatch; }

    // The results, filled by btnOk. Before that the texts are empty and the colour is 0, so they
    // mean something only after the dialog has ended with wxID_OK.
    wxString m_min;
    wxString m_max;
    long m_colour = 0;

private:
    // The controls are child windows of the dialog and wxWidgets destroys them with it; these
    // pointers own nothing.
    wxTextCtrl* m_minField;
    wxTextCtrl* m_maxField;
    CtrlColor* m_swatch;
};

// Gives the word for the Type column of the item list. A type outside the four cases gives an
// empty cell, and the row is still shown.
wxString typeWord(int type)
{
    switch (type) {
    case LM::item_stat:
        return "Statistic";
    case LM::item_special:
        return "Special";
    case LM::item_group:
        return "Group";
    case LM::item_text:
        return "Text";
    default:
        return wxString();
    }
}

// A wxFont enters a variant through the << operator that wxWidgets supplies for it, with the
// variant on the left. The result suits SetPropertyValue.
wxVariant fontValue(const wxFont& font)
{
    wxVariant value;
    value << font;
    return value;
}

wxVariant colourValue(unsigned int colour)
{
    wxVariant value;
    value << CtrlColor::toColour(colour);
    return value;
}

// The reverse of colourValue. With the wxColour on the left, << reads out of the variant, so the
// direction of the transfer depends on which operand stands first.
unsigned int colourOf(const wxVariant& value)
{
    wxColour colour;
    colour << value;
    return static_cast<unsigned int>(CtrlColor::fromColour(colour));
}

// The button is a square, 4 pixels lower than a default button: a default height of 26 gives 22 by
// 22. Setting the same minimum and maximum keeps a sizer from stretching it.
wxBitmapButton* arrowButton(wxWindow* parent, int id, const wxString& image)
{
    const int side = wxButton::GetDefaultSize(parent).y - 4;
    wxBitmapButton* button = new wxBitmapButton(
        parent, id, BitmapManager::inst()->getBitmap(Options::getDirectory() + "/Data/Images/Icons/" + image, 0));
    button->SetMinSize(wxSize(side, side));
    button->SetMaxSize(wxSize(side, side));
    return button;
}

} // namespace

// Creates the controls that the other methods for this page use without a null test, among them
// m_lstItems, m_pgItem and m_lstColorRanges. It therefore has to run before a group is shown or an
// item is loaded or saved.
void WindowFrameHudStatsConfig::initTabStats(wxPanel* page)
{
    // ---- Left: the statistics and special items to add, and a text ----
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* label = new wxStaticText(page, wxID_ANY, "Group: ");
    m_lblGroupName = new wxStaticText(page, wxID_ANY, wxEmptyString);
    for (wxStaticText* text : {label, m_lblGroupName}) {
        // GetFont returns a copy, so the bold weight reaches the label only through SetFont.
        wxFont bold = text->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        text->SetFont(bold);
    }
    nameRow->Add(label, 0);
    nameRow->Add(m_lblGroupName, 1);
    left->Add(nameRow, 0, wxEXPAND | wxALL, 3);

    // Shared by both notebooks on the page: their tabs are fixed, with no close button, no
    // navigation buttons and no dragging.
    const long tabs = wxFNB_NO_X_BUTTON | wxFNB_NO_NAV_BUTTONS | wxFNB_NODRAG;
    wxFlatNotebook* available = new wxFlatNotebook(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, tabs,
                                                   "hudConfigAvailable");
    m_lstStats = new CtrlListStats(available, wxID_ANY, "Holdem Cash Player Statistics", false);
    m_lstSpecial = new ReportCtrl(available, "HudSpecial", ID_SPECIAL);
    m_lstSpecial->allowRowHighlight(true);
    m_lstSpecial->drawGridLines(false);
    m_lstSpecial->addColumn("Special", wxEmptyString, 175, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_CENTER);
    m_lstSpecial->SetToolTip("Double-Click to Add Item to List");
    available->AddPage(m_lstStats, "Stats", true);
    available->AddPage(m_lstSpecial, "Special", false);
    left->Add(available, 1, wxEXPAND | wxALL, 3);

    wxBoxSizer* textRow = new wxBoxSizer(wxHORIZONTAL);
    m_txtText = new wxTextCtrl(page, wxID_ANY);
    textRow->Add(new wxStaticText(page, wxID_ANY, "Text:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    textRow->Add(m_txtText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    textRow->Add(new wxButton(page, ID_ADD_TEXT, "&Add"), 0, wxALIGN_CENTER_VERTICAL);
    left->Add(textRow, 0, wxEXPAND | wxALL, 3);

    // ---- Middle: moving the selected item ----
    wxBoxSizer* middle = new wxBoxSizer(wxVERTICAL);
    // The spacers share the spare height 1 to 5, which puts the arrows near the top. With 300
    // spare pixels, 50 go above them and 250 below.
    middle->AddStretchSpacer(1);
    middle->Add(arrowButton(page, ID_ITEM_UP, "arrow_up.png"), 0, wxALL, 2);
    middle->Add(arrowButton(page, ID_ITEM_DOWN, "arrow_down.png"), 0, wxALL, 2);
    middle->AddStretchSpacer(5);

    // ---- Right: the group's items and the selected one's properties ----
    wxStaticBoxSizer* right = new wxStaticBoxSizer(wxVERTICAL, page, wxEmptyString);
    // Controls laid out by a wxStaticBoxSizer should be children of its box, not of the page, so
    // the item list and the details notebook are created with this window as parent.
    wxWindow* box = right->GetStaticBox();
    m_lstItems = new ReportCtrl(box, "HudItems", ID_ITEMS);
    m_lstItems->allowRowHighlight(true);
    m_lstItems->drawGridLines(false);
    m_lstItems->addColumn("Type", wxEmptyString, 80, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_CENTER);
    m_lstItems->addColumn("Name", wxEmptyString, 200, SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_CENTER);
    m_lstItems->SetToolTip("Double-Click to Remove Item");
    right->Add(m_lstItems, 2, wxEXPAND | wxALL, 3);

    wxFlatNotebook* details = new wxFlatNotebook(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, tabs,
                                                 "hudConfigDetails");
    // The splitter sits after the longest name, not in the middle: the
    // font's value ("10; Sans; Normal; ...") needs the room.
    m_pgItem = new wxPropertyGrid(details, wxID_ANY, wxDefaultPosition, wxSize(100, 150), wxPG_DEFAULT_STYLE);
    m_pgItem->SetMinSize(wxSize(100, 150));
    // The values given from here on are placeholders that settle each property's type.
    // loadGroupItem sets all ten properties when it shows an item.
    m_pgItem->Append(new wxFontProperty(kFont, wxPG_LABEL, GetFont()));
    m_pgItem->Append(new wxColourProperty(kForeground, wxPG_LABEL, *wxWHITE));
    m_pgItem->Append(new wxColourProperty(kBackground, wxPG_LABEL, *wxBLACK));
    m_pgItem->Append(new wxBoolProperty(kTransparent, wxPG_LABEL, true));
    m_pgItem->Append(new wxIntProperty(kDecimals, wxPG_LABEL, 2));
    m_pgItem->Append(new wxBoolProperty(kPercent, wxPG_LABEL, true));
    m_pgItem->Append(new wxStringProperty(kPrefix, wxPG_LABEL, wxEmptyString));
    m_pgItem->Append(new wxStringProperty(kSuffix, wxPG_LABEL, wxEmptyString));
    wxPGChoices aligns;
    // A choice's value is the very number saveGroupItem writes to m_align, so the wxWidgets
    // alignment flags end up in the item. Renumbering a choice would change what existing items
    // mean.
    aligns.Add("Left", 0);
    aligns.Add("Center", wxALIGN_CENTER);
    aligns.Add("Right", wxALIGN_RIGHT);
    m_pgItem->Append(new wxEnumProperty(kAlign, wxPG_LABEL, aligns, 0));
    wxPGChoices positions;
    // As with the alignment, the number behind each choice is what m_positionType stores, while
    // the text is for display alone.
    positions.Add("All Positions", LM::position_all);
    positions.Add("Blinds", LM::position_blinds);
    positions.Add("Early (EP)", LM::position_early);
    positions.Add("Middle (MP)", LM::position_middle);
    positions.Add("Late (LP)", LM::position_late);
    m_pgItem->Append(new wxEnumProperty(kPosition, wxPG_LABEL, positions, 0));
    // This sets the attribute on the properties present at the time of the call, so it has to
    // follow the last Append.
    m_pgItem->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    // Measured once the grid has its size and fonts.
    CallAfter([this] {
        if (m_pgItem)
            m_pgItem->SetSplitterLeft();
    });
    m_lstColorRanges = new CtrlListItems(details, wxID_ANY, 0);
    Array<wxString> names;
    Array<int> widths;
    for (const char* column : {"Min", "Max", "Color"}) {
        names.append(column);
        widths.append(60);
    }
    m_lstColorRanges->setColumns(names, widths);
    details->AddPage(m_pgItem, "Properties", true);
    details->AddPage(m_lstColorRanges, "Color Ranges", false);
    right->Add(details, 0, wxEXPAND | wxALL, 3);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // The item's properties take the larger share: the statistics tree
    // needs less than half the page.
    row->Add(left, 2, wxEXPAND | wxALL, 3);
    row->Add(middle, 0, wxEXPAND | wxALL, 3);
    row->Add(right, 3, wxEXPAND | wxALL, 3);
    page->SetSizer(row);

    // The signals are connected last, so nothing done while building the page reaches the
    // handlers. The selection, activation and button handlers take wxWidgets events and are not
    // part of m_slots.
    m_slots += m_lstStats->sigStatSelected.connect(this, &WindowFrameHudStatsConfig::statSelected);
    m_slots += m_lstColorRanges->sigChange.connect(this, &WindowFrameHudStatsConfig::cliColorsChange);
    m_slots += m_lstColorRanges->sigEdit.connect(this, &WindowFrameHudStatsConfig::cliEditColors);
}

// Rebuilds the item list from the group and shows its first item. It does not save the grid first:
// a caller that wants to keep the player's edits calls saveGroupItem before it changes the array.
// It also moves the selection to row 0, so callers set another row afterwards.
void WindowFrameHudStatsConfig::populateGroupItems()
{
    if (m_currentGroup < 0 || m_currentGroup >= m_groups.getSize())
        return;
    const Array<LM::group_item_info>& items = m_groups.access(m_currentGroup).m_items;
    m_lstItems->Freeze();
    m_lstItems->clear();
    for (int i = 0; i < items.getSize(); ++i) {
        const LM::group_item_info& item = items.access(i);
        wxString name = item.m_stat;
        // A text item carries the marker "_TXT:" in m_stat, and the list hides it: "_TXT:Hello" is
        // shown as "Hello". StartsWith overwrites name only when the marker is there, and m_stat
        // itself keeps it.
        if (item.m_type == LM::item_text)
            name.StartsWith("_TXT:", &name);
        // The row ID is the item's index in m_items. lstChangeSelGroupItem relies on this to get
        // from a clicked row to its item.
        m_lstItems->addRow(i);
        m_lstItems->setData(i, 0, typeWord(item.m_type));
        m_lstItems->setData(i, 1, name);
    }
    m_lstItems->Thaw();
    m_lstItems->Refresh();
    // The item is loaded before its row becomes active. If a save happens on activation, the grid
    // and m_currentGroupItem already agree on item 0, and it gets its own values back.
    loadGroupItem(0);
    if (m_lstItems->getRowCount() > 0)
        m_lstItems->setActiveRowID(0);
    // In an empty group loadGroupItem returns early, and this line sets the index itself. Index 0
    // then names no item, and saveGroupItem stops because 0 is not below the size 0.
    m_currentGroupItem = 0;
}

// Shows one item in the grid and the colour list, and remembers in m_loadedItem what was shown so
// that saveGroupItem can tell an edit from an untouched value. The previous item's edits are
// overwritten, so saveGroupItem must come first. An index outside the group disables the grid and
// leaves m_currentGroupItem as it was.
void WindowFrameHudStatsConfig::loadGroupItem(int index)
{
    if (m_currentGroup < 0 || m_currentGroup >= m_groups.getSize() || index < 0 ||
        index >= m_groups.access(m_currentGroup).m_items.getSize()) {
        m_pgItem->Enable(false);
        return;
    }
    const LM::group_item_info& item = m_groups.access(m_currentGroup).m_items.access(index);
    m_pgItem->Enable(true);
    const LM::font_info& f = item.m_font;
    m_pgItem->SetPropertyValue(kFont, fontValue(FontManager::inst()->getFont(f.m_pointSize, f.m_family, f.m_style,
                                                                            f.m_weight, f.m_underline,
                                                                            f.m_faceName)));
    m_pgItem->SetPropertyValue(kForeground, colourValue(item.m_colorFore));
    m_pgItem->SetPropertyValue(kBackground, colourValue(item.m_colorBack));
    m_pgItem->SetPropertyValue(kTransparent, item.m_transBack);
    m_pgItem->SetPropertyValue(kDecimals, item.m_decimals);
    m_pgItem->SetPropertyValue(kPercent, item.m_percent);
    m_pgItem->SetPropertyValue(kPrefix, item.m_prefix);
    m_pgItem->SetPropertyValue(kSuffix, item.m_suffix);
    m_pgItem->SetPropertyValue(kAlign, item.m_align);
    m_pgItem->SetPropertyValue(kPosition, static_cast<int>(item.m_positionType));
    // What the grid shows now is the item unchanged.
    m_loadedItem.font << m_pgItem->GetPropertyValue(kFont);
    // Two forms of the font are kept: the one the grid gives back, for comparing, and the stored
    // parts, for writing back when the comparison finds no change.
    m_loadedItem.fontInfo = item.m_font;
    m_loadedItem.align = item.m_align;
    m_loadedItem.positionType = item.m_positionType;
    // Read back from the grid instead of copied from the item, because the two can differ. If the
    // item holds 7, which no choice offers, the grid reports some other number, and finding that
    // number again on saving means the 7 must stay.
    m_loadedItem.shownAlign = m_pgItem->GetPropertyValue(kAlign).GetLong();
    m_loadedItem.shownPosition = m_pgItem->GetPropertyValue(kPosition).GetLong();

    m_lstColorRanges->clear();
    ReportCtrl* ranges = m_lstColorRanges->getReport();
    for (int r = 0; r < item.m_condFormat.getSize(); ++r) {
        const LM::cond_fmt& range = item.m_condFormat.access(r);
        // The cells show two decimals and keep the exact bounds, which the
        // list hands back as the row's texts.
        Array<wxString> texts;
        texts.append(HudConfigModel::exactText(range.m_from));
        texts.append(HudConfigModel::exactText(range.m_to));
        // The colour travels through the list as decimal text, so 0xFFFFFF becomes "16777215".
        // saveGroupItem parses it and casts back to unsigned.
        texts.append(wxString::Format("%d", static_cast<int>(range.m_colour)));
        m_lstColorRanges->setItem(-1, texts);
        // Row -1 in setItem appends, so the new range is the last row. Its first two cells are
        // then given a short text to show and the exact text to keep: a bound of 33.3333 reads
        // 33.33 on screen but is not saved as 33.33.
        const int row = m_lstColorRanges->getItemCount() - 1;
        ranges->setDataIndex(row, 0, wxString::Format("%.2f", range.m_from), texts.access(0));
        ranges->setDataIndex(row, 1, wxString::Format("%.2f", range.m_to), texts.access(1));
    }
    ranges->Refresh();

    // Special items and groups show their properties without letting the player edit them. The
    // grid is filled first all the same, since saveGroupItem reads it for these types too and
    // would otherwise store the previous item's values.
    if (item.m_type == LM::item_special || item.m_type == LM::item_group)
        m_pgItem->Enable(false);
    // From here on the grid belongs to this item, and saveGroupItem writes to it.
    m_currentGroupItem = index;
}

// Writes the grid and the colour list into the item at m_currentGroupItem; m_type and m_stat are
// left alone. Call it while that index still matches the grid, that is, before another item is
// loaded or the array is reordered. With m_noSave set or an index out of range it does nothing.
void WindowFrameHudStatsConfig::saveGroupItem()
{
    if (m_noSave || m_currentGroup < 0 || m_currentGroup >= m_groups.getSize() || m_currentGroupItem < 0)
        return;
    Array<LM::group_item_info>& items = m_groups.access(m_currentGroup).m_items;
    if (m_currentGroupItem >= items.getSize())
        return;
    LM::group_item_info& item = items.access(m_currentGroupItem);

    wxFont font;
    font << m_pgItem->GetPropertyValue(kFont);
    // A font the player did not touch keeps its stored parts: the toolkit
    // cannot give back a face this machine lacks.
    item.m_font = font == m_loadedItem.font ? m_loadedItem.fontInfo : LayoutFonts::fontInfo(font);
    item.m_colorFore = colourOf(m_pgItem->GetPropertyValue(kForeground));
    item.m_colorBack = colourOf(m_pgItem->GetPropertyValue(kBackground));
    item.m_decimals = m_pgItem->GetPropertyValue(kDecimals).GetLong();
    item.m_prefix = m_pgItem->GetPropertyValue(kPrefix).GetString();
    item.m_suffix = m_pgItem->GetPropertyValue(kSuffix).GetString();
    // A stored value that no choice offers stays until the player picks one.
    const long align = m_pgItem->GetPropertyValue(kAlign).GetLong();
    // With 7 stored and the grid still reporting what it did after loading, 7 is written back.
    // Once the player picks a different choice, that choice's number replaces it.
    item.m_align = align == m_loadedItem.shownAlign ? m_loadedItem.align : static_cast<int>(align);
    item.m_percent = m_pgItem->GetPropertyValue(kPercent).GetBool();
    item.m_transBack = m_pgItem->GetPropertyValue(kTransparent).GetBool();
    const long position = m_pgItem->GetPropertyValue(kPosition).GetLong();
    item.m_positionType = static_cast<LM::position_type_e>(
        position == m_loadedItem.shownPosition ? m_loadedItem.positionType : static_cast<int>(position));

    // The ranges are rebuilt from the list's rows and replace the old array whole, so deleted rows
    // disappear and the order follows the list. The texts are minimum, maximum and colour, in the
    // order loadGroupItem put them in.
    Array<LM::cond_fmt> ranges;
    for (int row = 0; row < m_lstColorRanges->getItemCount(); ++row) {
        const Array<wxString> texts = m_lstColorRanges->getItem(row);
        LM::cond_fmt range;
        range.m_from = HudConfigModel::rangeBound(texts.access(0));
        range.m_to = HudConfigModel::rangeBound(texts.access(1));
        range.m_colour = static_cast<unsigned int>(wxGetAsInt(texts.access(2), 10, 0));
        ranges.append(range);
    }
    item.m_condFormat = ranges;
}

// Puts a new item after the active row and selects it. The current item is saved first because
// populateGroupItems reloads the grid and would drop its edits. Whatever is not set below, such as
// the font, keeps the default of group_item_info.
void WindowFrameHudStatsConfig::addGroupItem(LM::group_item_type_e type, wxString name)
{
    if (m_currentGroup < 0 || m_currentGroup >= m_groups.getSize())
        return;
    saveGroupItem();
    LM::group_item_info item;
    item.m_stat = name;
    item.m_type = type;
    // A new item starts as white text on a transparent background; the black below is stored but
    // m_transBack is on.
    item.m_colorFore = 0xFFFFFF;
    item.m_colorBack = 0;
    item.m_decimals = 0;
    item.m_align = 0;
    item.m_percent = false;
    item.m_transBack = true;
    item.m_positionType = LM::position_all;
    Array<LM::group_item_info>& items = m_groups.access(m_currentGroup).m_items;
    // With five items and row 1 active the new one goes to index 2; with no active row it goes to
    // 5, the end. The position is worked out before populateGroupItems, which makes row 0 active.
    const int active = m_lstItems->getActiveRow();
    const int position = active >= 0 ? active + 1 : items.getSize();
    items.insert(item, position);
    populateGroupItems();
    m_lstItems->setActiveRow(position);
}

void WindowFrameHudStatsConfig::statSelected(CtrlListStats*, wxString, wxString stat)
{
    addGroupItem(LM::item_stat, stat);
}

void WindowFrameHudStatsConfig::lstActivateAvlSpecial(wxListEvent& event)
{
    if (event.GetIndex() < 0) {
        vlxBell();
        return;
    }
    addGroupItem(LM::item_special, m_lstSpecial->getDataIndex(static_cast<int>(event.GetIndex()), 0));
}

// The marker put in front of the typed text is the one populateGroupItems strips for display. An
// empty field adds an item whose m_stat is the marker alone. Without a group the typed text stays
// in the field.
void WindowFrameHudStatsConfig::btnAddText(wxCommandEvent&)
{
    if (m_currentGroup < 0)
        return;
    addGroupItem(LM::item_text, "_TXT:" + m_txtText->GetValue());
    m_txtText->Clear();
}

void WindowFrameHudStatsConfig::lstChangeSelGroupItem(wxListEvent& event)
{
    if (event.GetIndex() < 0) {
        vlxBell();
        return;
    }
    if (m_currentGroup < 0)
        return;
    // The order matters: m_currentGroupItem still names the item being left, and the grid still
    // holds its values. Loading first would overwrite those edits and move the index on.
    saveGroupItem();
    loadGroupItem(m_lstItems->getRowID(static_cast<int>(event.GetIndex())));
}

void WindowFrameHudStatsConfig::lstActivateUsing(wxListEvent& event)
{
    if (event.GetIndex() < 0) {
        vlxBell();
        return;
    }
    if (m_currentGroup < 0 || m_currentGroup >= m_groups.getSize())
        return;
    Array<LM::group_item_info>& items = m_groups.access(m_currentGroup).m_items;
    if (m_currentGroupItem < 0 || m_currentGroupItem >= items.getSize())
        return;
    // The item removed is the current one, not the event's row, so this counts on the click having
    // selected the row first. Nothing is saved beforehand, since the pending edits belong to the
    // item that goes.
    items.remove(m_currentGroupItem);
    populateGroupItems();
}

void WindowFrameHudStatsConfig::btnItemMvUp(wxCommandEvent&)
{
    if (m_currentGroup < 0 || m_currentGroup >= m_groups.getSize())
        return;
    saveGroupItem();
    // Kept in a local because populateGroupItems resets m_currentGroupItem to 0, and the new row
    // is computed from the old index.
    const int current = m_currentGroupItem;
    if (m_lstItems->getActiveRow() <= 0 || current <= 0) {
        vlxBell();
        return;
    }
    Array<LM::group_item_info>& items = m_groups.access(m_currentGroup).m_items;
    // A copy goes in one place higher, which pushes the original to current + 1. Moving C up in A,
    // B, C (current 2) gives A, C, B, C after the insert, and removing index 3 leaves A, C, B. The
    // save above ensures that the copy carries the latest edits.
    items.insert(items.access(current), current - 1);
    items.remove(current + 1);
    populateGroupItems();
    m_lstItems->setActiveRow(current - 1);
}

void WindowFrameHudStatsConfig::btnItemMvDn(wxCommandEvent&)
{
    if (m_currentGroup < 0 || m_currentGroup >= m_groups.getSize())
        return;
    saveGroupItem();
    const int current = m_currentGroupItem;
    Array<LM::group_item_info>& items = m_groups.access(m_currentGroup).m_items;
    const int active = m_lstItems->getActiveRow();
    // The last item cannot move down, and refusing it also keeps the insert position current + 2
    // within the array's size.
    if (active < 0 || active + 1 >= m_lstItems->getRowCount() || current + 1 >= items.getSize()) {
        vlxBell();
        return;
    }
    // Here the copy goes in behind the next item and the original keeps its index. Moving A down
    // in A, B, C (current 0) gives A, B, A, C, and removing index 0 leaves B, A, C with A at row
    // 1.
    items.insert(items.access(current), current + 2);
    items.remove(current);
    populateGroupItems();
    m_lstItems->setActiveRow(current + 1);
}

// Answers the list's request to edit a row. The values come in and go out as minimum, maximum and
// colour number. On Cancel neither values nor accepted is touched; accepted is set to true after
// OK alone.
void WindowFrameHudStatsConfig::cliEditColors(CtrlListItems* list, int, Array<wxString>& values, bool& accepted)
{
    if (list != m_lstColorRanges)
        return;
    ColorRange dialog(this, values.access(0), values.access(1), wxGetAsInt(values.access(2), 10, 0));
    if (showDialog(dialog) != wxID_OK)
        return;
    Array<wxString> edited;
    edited.append(dialog.m_min);
    edited.append(dialog.m_max);
    edited.append(wxString::Format("%ld", dialog.m_colour));
    values = edited;
    accepted = true;
}

void WindowFrameHudStatsConfig::cliColorsChange(CtrlListItems* list, int row)
{
    if (list != m_lstColorRanges)
        return;
    ReportCtrl* ranges = m_lstColorRanges->getReport();
    // The colour is the cell's number; the cell shows it as its background
    // and keeps the number as its sort text, which the list hands back.
    const wxString number = ranges->getSortDataIndex(row, 2);
    // The background is set by row ID, while the text calls around it take the row's position,
    // hence the conversion. The number is read before the cell is rewritten with an empty text,
    // and passed back in so that the colour is not lost.
    ranges->setColRowBackground(2, ranges->getRowID(row), CtrlColor::toColour(wxGetAsInt(number, 10, 0)));
    ranges->setDataIndex(row, 2, wxEmptyString, number);
}
