// The "Hud Options" page: the global HUD settings, read once when the frame
// is built and stored by Apply, with the dialogs that edit one player range
// or one refresh rate.
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"

#include "Database/DatabaseOptions.h"
#include "Gui/Controls/CtrlListItems.h"
#include "Gui/HudConfig/HudConfigDialogs.h"
#include "Hud/Layouts/HudOptions.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace hudconfig;

namespace {

// One row of numbers: a field per label in a two-column grid, each checked
// to read as a whole number on OK.
class NumberRow : public wxDialog
{
public:
    // The three arrays run in parallel, one entry per field. labels sets the count and names must
    // be at least as long; texts may be shorter, and the fields beyond its end start empty.
    NumberRow(wxWindow* parent, const wxString& title, const Array<wxString>& labels, const Array<wxString>& texts,
              const Array<wxString>& names)
        : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
          m_labels(labels)
    {
        wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
        grid->AddGrowableCol(1);
        for (int i = 0; i < labels.getSize(); ++i) {
            grid->Add(new wxStaticText(this, wxID_ANY, labels.access(i)), 0, wxALIGN_CENTER_VERTICAL);
            wxTextCtrl* field = numberField(this, names.access(i), i < texts.getSize() ? texts.access(i) : "");
            grid->Add(field, 1, wxEXPAND);
            m_fields.push_back(field);
            // One empty text per field, so that btnOk can assign by index.
            m_texts.append(wxString());
        }
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 1, wxEXPAND | wxALL, 10);
        column->Add(okCancelRow(this), 0, wxEXPAND);
        SetSizerAndFit(column);
        Centre();
        Bind(wxEVT_BUTTON, &NumberRow::btnOk, this, wxID_OK);
    }

    virtual void btnOk(wxCommandEvent&)
    {
        // All the fields are checked before the first text is copied, so a failed check leaves
        // m_texts as it was and the dialog open. The first bad field ends the loop.
        for (size_t i = 0; i < m_fields.size(); ++i) {
            // Works on a copy, so the label on screen keeps its colon while the check is given
            // "Min" for "Min:". A label without a colon passes through unchanged.
            wxString label = m_labels.access(static_cast<int>(i));
            label.EndsWith(":", &label);
            if (!checkNumber(this, m_fields[i], label, true))
                return;
        }
        for (size_t i = 0; i < m_fields.size(); ++i)
            m_texts.access(static_cast<int>(i)) = m_fields[i]->GetValue();
        endWith(this, wxID_OK);
    }

    // The fields' texts after OK, in the order of the labels.
    Array<wxString> m_texts;

private:
    // Kept after construction because btnOk names the field being checked by its label. Entry i
    // here belongs to entry i of m_fields.
    Array<wxString> m_labels;
    // The dialog owns the fields as child windows; this holds plain pointers in label order.
    std::vector<wxTextCtrl*> m_fields;
};

// Turns a braced list of literals into the array type NumberRow expects. The arrays may be
// temporaries, since NumberRow copies the labels and has finished with the names when its
// constructor returns.
Array<wxString> texts(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* text : list)
        out.append(text);
    return out;
}

// A player-count range: m_texts holds Min and Max.
class PlayerRange : public NumberRow
{
public:
    // The two labels follow the column order of m_lstPlayerRanges, so the row's texts fit the
    // fields and m_texts fits the row without any reordering.
    PlayerRange(wxWindow* parent, const Array<wxString>& values)
        : NumberRow(parent, "Player Range", texts({"Min:", "Max:"}), values, texts({"min", "max"}))
    {
    }
};

// A refresh rate: m_texts holds Min, Max and Every.
class RefreshRange : public NumberRow
{
public:
    // The order has to match the Min, Max and Refresh Every columns of m_lstRefreshRates, because
    // values are passed by position.
    RefreshRange(wxWindow* parent, const Array<wxString>& values)
        : NumberRow(parent, "Refresh Rate", texts({"Min:", "Max:", "Every:"}), values, texts({"min", "max", "every"}))
    {
    }
};

// A number field a third of a text field's usual width.
wxTextCtrl* shortField(wxWindow* parent, const wxString& value)
{
    wxTextCtrl* field = new wxTextCtrl(parent, wxID_ANY, value);
    // A sizer item with proportion 0 gets its minimum size, which would otherwise be the best
    // size. A best width of 90 becomes 30 here, and -1 leaves the height to the control.
    field->SetMinSize(wxSize(field->GetBestSize().x / 3, -1));
    return field;
}

// Places an existing slider between its two end labels and gives it the spare width. The slider
// must have been created with the same parent as the labels. Its low end stands for solid and its
// high end for clear.
wxSizer* translucencyRow(wxWindow* parent, wxSlider* slider)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, "Translucency:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(new wxStaticText(parent, wxID_ANY, "Solid"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    row->Add(slider, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(parent, wxID_ANY, "Clear"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    return row;
}

// Takes pairs of column title and width in pixels. The columns' order fixes the order of the texts
// in a row, both for the rows filled in below and for those the edit dialogs return.
CtrlListItems* numberList(wxWindow* parent, std::initializer_list<std::pair<const char*, int>> columns)
{
    CtrlListItems* list = new CtrlListItems(parent, wxID_ANY, 0);
    Array<wxString> names;
    Array<int> widths;
    for (const auto& c : columns) {
        names.append(c.first);
        widths.append(c.second);
    }
    list->setColumns(names, widths);
    return list;
}

} // namespace

// Fills every control from HudOptions while creating it and writes nothing back. The edit handlers
// compare their sender with the two lists made here.
void WindowFrameHudStatsConfig::initTabOptions(wxPanel* page)
{
    // ---- Left: databases, mucked cards, notes ----
    wxStaticBoxSizer* databases = new wxStaticBoxSizer(wxVERTICAL, page, "Read From Databases");
    m_clbDatabases = new wxCheckListBox(databases->GetStaticBox(), wxID_ANY);
    // The databases to read from are matched by name, not by index. A configured database is
    // ticked when its name is in this list; a listed name that is no longer configured gets no row
    // at all.
    const Array<wxString> reading = HudOptions::databases();
    const int configured = DatabaseOptions::indexMax();
    for (int i = 0; i < configured; ++i) {
        const wxString name = DatabaseOptions::name(i);
        // Append returns the row the name was given, and that row is the one ticked.
        const int at = static_cast<int>(m_clbDatabases->Append(name));
        for (int r = 0; r < reading.getSize(); ++r)
            if (reading.access(r) == name)
                m_clbDatabases->Check(at, true);
    }
    databases->Add(m_clbDatabases, 4, wxEXPAND | wxALL, 3);
    wxStaticText* hint = new wxStaticText(databases->GetStaticBox(), wxID_ANY,
                                          "Clear all to have the Hud read from the database(s) being imported into.");
    databases->Add(hint, 1, wxEXPAND | wxALL, 3);

    wxStaticBoxSizer* mucked = new wxStaticBoxSizer(wxVERTICAL, page, "Mucked Cards");
    wxWindow* muckedBox = mucked->GetStaticBox();
    m_chkMuckedDisplay = new wxCheckBox(muckedBox, wxID_ANY, "&Display");
    m_chkMuckedDisplay->SetValue(HudOptions::muckedCardsDisplay());
    m_txtMuckedLength = shortField(muckedBox, wxString::Format("%d", HudOptions::muckedCardsLength()));
    wxBoxSizer* display = new wxBoxSizer(wxHORIZONTAL);
    display->Add(m_chkMuckedDisplay, 0, wxALIGN_CENTER_VERTICAL);
    display->AddStretchSpacer();
    display->Add(new wxStaticText(muckedBox, wxID_ANY, "Show for"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    display->Add(m_txtMuckedLength, 0, wxALIGN_CENTER_VERTICAL);
    display->Add(new wxStaticText(muckedBox, wxID_ANY, "seconds"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    // Both translucency sliders run from 0 to 100, the scale on which the options hold the value.
    m_sldMuckedTranslucency = new wxSlider(muckedBox, wxID_ANY, HudOptions::muckedCardsTranslucency(), 0, 100);
    mucked->Add(display, 0, wxEXPAND | wxALL, 3);
    mucked->Add(translucencyRow(muckedBox, m_sldMuckedTranslucency), 0, wxEXPAND | wxALL, 3);

    wxStaticBoxSizer* notes = new wxStaticBoxSizer(wxVERTICAL, page, "Notes");
    m_sldNotesTranslucency =
        new wxSlider(notes->GetStaticBox(), wxID_ANY, HudOptions::notesTranslucency(), 0, 100);
    notes->Add(translucencyRow(notes->GetStaticBox(), m_sldNotesTranslucency), 0, wxEXPAND | wxALL, 3);

    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(databases, 1, wxEXPAND | wxBOTTOM, 5);
    left->Add(mucked, 0, wxEXPAND | wxBOTTOM, 5);
    left->Add(notes, 0, wxEXPAND);

    // ---- Right: filters with the player ranges, refresh rates ----
    wxStaticBoxSizer* filters = new wxStaticBoxSizer(wxVERTICAL, page, "Filters");
    wxWindow* filtersBox = filters->GetStaticBox();
    m_txtMinHands = shortField(filtersBox, wxString::Format("%d", HudOptions::minHandsRequired()));
    wxBoxSizer* minHands = new wxBoxSizer(wxHORIZONTAL);
    minHands->Add(new wxStaticText(filtersBox, wxID_ANY, "Minimum Hands Required:"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    minHands->Add(m_txtMinHands, 0, wxALIGN_CENTER_VERTICAL);
    m_chkCurrentLimit = new wxCheckBox(filtersBox, wxID_ANY, "Stats From Current &Cash Limit Only");
    m_chkCurrentLimit->SetValue(HudOptions::currentLimitOnly());
    m_chkCurrentBlind = new wxCheckBox(filtersBox, wxID_ANY, "Stats From Current &Tournament Blind Level Only");
    m_chkCurrentBlind->SetValue(HudOptions::currentBlindOnly());
    m_chkSessionStats = new wxCheckBox(filtersBox, wxID_ANY, "&Retrieve Session Stats for Tool Tips");
    m_chkSessionStats->SetValue(HudOptions::retrieveSessionStats());
    m_txtLastXHands = shortField(filtersBox, wxString::Format("%d", HudOptions::lastXHands()));
    wxBoxSizer* lastX = new wxBoxSizer(wxHORIZONTAL);
    lastX->Add(new wxStaticText(filtersBox, wxID_ANY, "Stats from the last"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
               5);
    lastX->Add(m_txtLastXHands, 0, wxALIGN_CENTER_VERTICAL);
    lastX->Add(new wxStaticText(filtersBox, wxID_ANY, "hands (0 for all)"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);

    // This box lies inside the Filters box, so its parent is that box's window and not the page.
    wxStaticBoxSizer* ranges = new wxStaticBoxSizer(wxVERTICAL, filtersBox, "Player Ranges");
    m_lstPlayerRanges = numberList(ranges->GetStaticBox(), {{"Min", 55}, {"Max", 55}});
    Array<int> mins, maxes;
    // The ranges come as two parallel arrays, and the loop stops at the shorter one: three
    // minimums with two maximums give two rows. Row -1 in setItem appends, which keeps the stored
    // order.
    HudOptions::playerRangesGet(mins, maxes);
    for (int i = 0; i < mins.getSize() && i < maxes.getSize(); ++i) {
        Array<wxString> row;
        row.append(wxString::Format("%d", mins.access(i)));
        row.append(wxString::Format("%d", maxes.access(i)));
        m_lstPlayerRanges->setItem(-1, row);
    }
    ranges->Add(m_lstPlayerRanges, 1, wxEXPAND);

    // Close rows: at the frame's smallest size the two lists below still
    // show their three buttons whole.
    filters->Add(minHands, 0, wxLEFT | wxRIGHT, 3);
    filters->Add(m_chkCurrentLimit, 0, wxLEFT | wxRIGHT, 3);
    filters->Add(m_chkCurrentBlind, 0, wxLEFT | wxRIGHT, 3);
    filters->Add(m_chkSessionStats, 0, wxLEFT | wxRIGHT, 3);
    filters->Add(lastX, 0, wxLEFT | wxRIGHT, 3);
    filters->Add(ranges, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);

    wxStaticBoxSizer* rates = new wxStaticBoxSizer(wxVERTICAL, page, "Refresh Rates");
    m_lstRefreshRates = numberList(rates->GetStaticBox(), {{"Min", 55}, {"Max", 55}, {"Refresh Every", 90}});
    // As with the player ranges, entry i of each array makes up row i, and a row is added only
    // where all three arrays have an entry.
    Array<int> from, to, every;
    HudOptions::refreshRatesGet(from, to, every);
    for (int i = 0; i < from.getSize() && i < to.getSize() && i < every.getSize(); ++i) {
        Array<wxString> row;
        row.append(wxString::Format("%d", from.access(i)));
        row.append(wxString::Format("%d", to.access(i)));
        row.append(wxString::Format("%d", every.access(i)));
        m_lstRefreshRates->setItem(-1, row);
    }
    rates->Add(m_lstRefreshRates, 1, wxEXPAND);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    // Filters and refresh rates share the column's height 7 to 3, so of 500 pixels to share the
    // filters get 350 and the rates 150.
    right->Add(filters, 7, wxEXPAND | wxBOTTOM, 5);
    right->Add(rates, 3, wxEXPAND);

    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND | wxRIGHT, 5);
    columns->Add(right, 1, wxEXPAND);
    wxBoxSizer* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    whole->Add(new wxStaticText(page, wxID_ANY, "** These options are not tied to the selected profile **"), 0,
               wxALIGN_CENTER | wxALL, 3);
    page->SetSizer(whole);

    // Only the edit request is connected. These cells show their numbers as they are, so no change
    // handler is needed like the one that paints the colour cells on the Stats page.
    m_slots += m_lstPlayerRanges->sigEdit.connect(this, &WindowFrameHudStatsConfig::cliEditPlayers);
    m_slots += m_lstRefreshRates->sigEdit.connect(this, &WindowFrameHudStatsConfig::cliEditRefresh);
}

namespace {

// Edits one row of numbers in the dialog; the row takes the texts on OK.
template <class Dialog>
void editRow(wxWindow* parent, Array<wxString>& values, bool& accepted)
{
    // Dialog can be any class built from a parent and the row's texts that offers its results in
    // m_texts. On Cancel the function returns with values and accepted untouched. The texts are
    // copied out before the dialog goes out of scope.
    Dialog dialog(parent, values);
    if (WindowFrameHudStatsConfig::showDialog(dialog) != wxID_OK)
        return;
    values = dialog.m_texts;
    accepted = true;
}

} // namespace

// Handles a request from the player range list and ignores other senders. The row's number is not
// needed, because the new texts go back through values.
void WindowFrameHudStatsConfig::cliEditPlayers(CtrlListItems* list, int, Array<wxString>& values, bool& accepted)
{
    if (list == m_lstPlayerRanges)
        editRow<PlayerRange>(this, values, accepted);
}

// The same exchange for a refresh rate, with three texts instead of two.
void WindowFrameHudStatsConfig::cliEditRefresh(CtrlListItems* list, int, Array<wxString>& values, bool& accepted)
{
    if (list == m_lstRefreshRates)
        editRow<RefreshRange>(this, values, accepted);
}
