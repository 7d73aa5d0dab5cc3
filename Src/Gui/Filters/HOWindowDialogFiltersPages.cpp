// The dialog's choice pages (General, Tournaments, Hole Cards and the
// catalogue's pages), their rules, and how "Add Selected to Filters" reads
// them into one new entry.
#include "Gui/Filters/HOWindowDialogFilters.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/CtrlDatePicker.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Filters/FilterGroup.h"
#include "Gui/Filters/HoleCardToggleButton.h"
#include "Gui/Filters/RememberedSize.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Query/FilterSelection.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// The chosen text itself, not its position, is handed to FilterSelection::dateRule and dateItem,
// so a reworded entry here has to be reworded there as well. The first entry is also the start
// value, and the value addSelected puts back once a date has gone into an entry.
const wxString g_ch_dt[] = {"All Dates", "Specific Date", "Since a Date", "Between Dates",
                            "Today",     "Yesterday",     "This Month",   "This Year"};
// Number lists for the read-only combos: this one for players at the table, the next for players
// seeing the flop, the third for positions. A read-only combo can show nothing outside its list,
// so the start and reset values used further down ("2", "10", "0", "9") must stay in the matching
// list.
const wxString g_ch_pc2T[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10"};
const wxString g_ch_pc0T[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const wxString g_ch_pc09[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// cmbPositionType compares the first three entries by index and the last by the literal "Between",
// and positionItem gets the chosen text. Reordering or rewording therefore touches all three
// places.
const wxString g_ch_postype[] = {"Greater Than or Equal To", "Less Than or Equal To", "Exactly", "Between"};

// N is deduced from the array, so the count handed to the combo cannot drift from the list. The
// value must be one of the choices, because the user cannot type into the control.
template <size_t N>
wxComboBox* readOnlyCombo(wxWindow* parent, int id, const wxString (&choices)[N], const wxString& value)
{
    // The key joins the start value and the choices with line breaks, so a size is shared just
    // between combos of equal content. The two table-size combos have the same list but start at
    // "2" and "10", which gives them two keys.
    wxString key = value;
    for (const wxString& choice : choices)
        key << '\n' << choice;
    return withRememberedSize<wxComboBox>(key, [&](const wxSize& size) {
        return new wxComboBox(parent, id, value, wxDefaultPosition, size, int(N), choices,
                              wxCB_READONLY | wxCB_DROPDOWN);
    });
}

// Hands back two things: the frame's sizer as the result, which the caller must place in its
// layout, and the new list through the reference. The list is a child of the static box, not of
// the page, as wxWidgets wants for controls inside a box.
wxStaticBoxSizer* framedList(wxWindow* parent, const wxString& caption, wxCheckListBox*& list)
{
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, parent, caption);
    list = new wxCheckListBox(frame->GetStaticBox(), wxID_ANY);
    frame->Add(list, 1, wxEXPAND | wxALL, 3);
    return frame;
}

// The checked entries' texts, unchecked as they are read.
Array<wxString> takeChecked(wxCheckListBox* list, Array<int>* indexes = nullptr)
{
    // A null list counts as nothing checked. This happens for the Blinds and Table Types lists
    // while the Tournaments page has not been filled, since their pointers are null until then.
    Array<wxString> texts;
    if (!list)
        return texts;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        if (!list->IsChecked(i))
            continue;
        // Texts and indexes grow in step: with rows 0 and 2 checked, texts holds those two labels
        // and indexes holds 0 and 2. The row numbers are needed where a label alone does not lead
        // back to its id, as with the sites.
        texts.append(list->GetString(i));
        if (indexes)
            indexes->append(int(i));
        list->Check(i, false);
    }
    return texts;
}

// The ids the lookup gives the texts, as decimal texts.
template <class Lookup>
Array<wxString> idsOf(const Array<wxString>& texts, Lookup lookup)
{
    // One id comes out per text, in the same order, so that position i of both arrays speaks of
    // the same row when they are passed together to FilterSelection::listItem. The lookup must
    // return an int to fit the format.
    Array<wxString> ids;
    for (int i = 0; i < texts.getSize(); ++i)
        ids.append(wxString::Format("%d", lookup(texts.access(i))));
    return ids;
}

// The family and the state of each of the sixteen On/Off buttons, by id.
struct Toggle
{
    FilterSelection::Family family;
    bool on;
};

// Decodes the numbering that initHoleCardsHoldem gives the buttons: two ids per family, On first.
// For id 6019 the offset is 5, so 5 / 2 = 2 picks SuitCon, and the odd offset means Off.
Toggle toggleFor(int id)
{
    using F = FilterSelection::Family;
    static const F families[] = {F::All, F::Suit, F::SuitCon, F::Suit1G, F::Pair, F::OSuit, F::OSuitCon, F::OSuit1G};
    const int offset = id - HOWindowDialogFilters::ID_TOGGLE_FIRST;
    return Toggle{families[(offset / 2) % 8], offset % 2 == 0};
}

// Same order as the families in toggleFor. The label at index n stands beside the buttons that act
// on family n, so the two lists have to be changed together.
const char* const kToggleLabels[] = {"All:",   "Suit:",   "Suit Conn:",   "Suit 1 Gap:",
                                     "Pairs:", "O/Suit:", "O/Suit Conn:", "O/Suit 1 Gap:"};

// The label is what the link shows, the target is what hlOmahaHoleCards compares to find the
// family, and the patterns serve both as check box captions and as the texts given to
// suitPatternItem.
struct PatternFamily
{
    const char* label;
    const char* target;
    std::initializer_list<const char*> patterns;
};

// Order and lengths matter. The layout picks families by fixed index, and the link handler finds a
// family's boxes by adding up the lengths before it: single suited takes boxes 0 to 5, double
// suited 6 to 8, 3/1 suited 9 to 12, flush 13 and rainbow 14.
const PatternFamily kPatternFamilies[] = {
    {"Single Suited", "single suited", {"xxyz", "xyxz", "xyyz", "xyzz", "xyzx", "xyzy"}},
    {"Double Suited", "double suited", {"xxyy", "xyxy", "xyyx"}},
    {"3/1 Suited", "3/1 suited", {"xxxy", "xyyy", "xxyx", "xyxx"}},
    {"Flush", "flush", {"xxxx"}},
    {"Rainbow", "rainbow", {"xyzr"}},
};

// Tips for the last four of the eight type boxes, read as index i - 4. A ninth type label would
// read past the end of this table.
const char* const kConnectorTips[] = {
    "Only two cards are connected: A972, J854, AK72, 9954",
    "2 connectors together to make a 3-card wrap: AKQ5, AJT9, J765, 4332",
    "2 connectors that are separated: 9854, KQ87, AKJT",
    "4-card wrap: JT98, 9876, A432",
};

// The links share one id, so a single Bind serves them and the target tells them apart. The target
// is no real address: wxWidgets would try to open it in a browser if the event went unhandled, so
// hlOmahaHoleCards must not skip the event.
wxHyperlinkCtrl* link(wxWindow* parent, const wxString& label, const wxString& target)
{
    auto* ctrl = new wxHyperlinkCtrl(parent, HOWindowDialogFilters::ID_OMAHA_LINK, label, target, wxDefaultPosition,
                                     wxDefaultSize, wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxBORDER_NONE);
    // These links act as switches and can be clicked again and again, so a used one keeps the
    // colour of an unused one.
    ctrl->SetVisitedColour(ctrl->GetNormalColour());
    return ctrl;
}

} // namespace

// ---------------------------------------------------------------------------
// General

void HOWindowDialogFilters::initGeneral(wxPanel* page)
{
    auto* dates = new wxStaticBoxSizer(wxHORIZONTAL, page, "Session Dates");
    wxWindow* datesBox = dates->GetStaticBox();
    m_cmbDateType = readOnlyCombo(datesBox, ID_DATE_TYPE, g_ch_dt, g_ch_dt[0]);
    dates->Add(m_cmbDateType, 0, wxALL, 3);
    // The date fields come with the first choice that shows them.
    m_datesSizer = dates;

    LookupManager* lookups = LookupManager::inst();
    wxStaticBoxSizer* sites = framedList(page, "Sites", m_clbSites);
    const Array<int> siteIds = lookups->getSites();
    wxArrayString siteNames;
    for (int i = 0; i < siteIds.getSize(); ++i) {
        siteNames.push_back(lookups->getSiteDisplayName(siteIds.access(i)));
        // Kept parallel to the rows of the list: addSelected turns checked row n into the id at
        // position n. Sorting the list, or leaving out a name here, would make a check mark stand
        // for another site.
        m_siteIds.append(siteIds.access(i));
    }
    m_clbSites->Append(siteNames);
    // One list control serves both kinds of view: limits for cash games, buy-ins otherwise.
    // addSelected reads it by the same m_kind, because the row texts are turned into values
    // differently.
    wxStaticBoxSizer* limits = framedList(page, m_kind == "Cash" ? "Limits" : "Buy-Ins", m_clbLimits);
    // Each list is filled in one call, which sizes it once.
    wxArrayString limitTexts;
    if (m_kind == "Cash") {
        if (m_game == "Holdem") {
            const Array<int> ids = lookups->getLimits();
            for (int i = 0; i < ids.getSize(); ++i)
                limitTexts.push_back(lookups->getLimitDesc(ids.access(i)));
        } else if (m_game == "Omaha") {
            const Array<int> ids = lookups->getOmahaLimits();
            for (int i = 0; i < ids.getSize(); ++i)
                limitTexts.push_back(lookups->getOmahaLimitDesc(ids.access(i)));
        }
    } else {
        // Buy-ins come from the view's database, unlike the other lists on this page, which the
        // lookup manager supplies. A failure is reported and leaves the list empty, and the rest
        // of the page is still built.
        wxString error;
        ConnectionManager* pool = ConnectionManager::inst();
        // Both pointers are declared outside the try block because the rows are read after it. The
        // result set comes second, so it is released before the connection it was read from.
        SmartPointer<Connection> connection;
        SmartPointer<ResultSet> rows;
        try {
            // The one read of the dialog that can take long on a large database.
            wxBusyCursor busy;
            connection = pool->getConnectionWait(m_database, error, "TournamentBuyinsFilter", true);
            if (!connection.isNull())
                rows = connection->execute(wxString::Format("SELECT DISTINCT amt_buyin FROM tourney_%s_summary "
                                                            "ORDER BY amt_buyin;",
                                                            m_game == "Holdem" ? "holdem" : "omaha"),
                                           error);
        } catch (const ConnectionLostException& e) {
            error = wxString::FromUTF8(e.what());
        }
        // A null result covers three cases: no connection was obtained, the query failed, or the
        // connection was lost and threw. The fallback wording is used just when none of them left
        // a text, and a null connection then tells the first case from the second.
        if (rows.isNull()) {
            if (error.empty())
                error = connection.isNull() ? "no connection to the database is free" : "the query failed";
            wxMessageBoxVL3("Unable to retrieve tournament buy-ins.\nReason: " + WindowDialogMessage::escape(error),
                            "Error Retrieving Buy-Ins", wxOK | wxICON_ERROR, this, false, 0, 0, "&OK", "&Cancel",
                            "&Yes", "&No");
        } else {
            // This row is added ahead of the amounts once the query has succeeded, even if it
            // returned no rows. Like the amounts it is kept merely as text, which addSelected
            // later passes through FilterSelection::buyinValue, so the format used here and the
            // reading there belong together.
            limitTexts.push_back("N/A");
            while (rows->next())
                limitTexts.push_back(wxFormatMoney(rows->getDouble(0), 2, true, "$"));
        }
    }
    m_clbLimits->Append(limitTexts);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(sites, 1, wxEXPAND | wxRIGHT, 3);
    lists->Add(limits, 1, wxEXPAND | wxLEFT, 3);

    auto* players = new wxStaticBoxSizer(wxVERTICAL, page, "Players");
    wxWindow* playersBox = players->GetStaticBox();
    // The start values span the full range of both lists, 2 to 10 at the table and 0 to 10 on the
    // flop. addSelected restores the same four texts after use, so a changed default has to be
    // changed there too.
    m_cmbTableMin = readOnlyCombo(playersBox, ID_PLAYERS, g_ch_pc2T, "2");
    m_cmbTableMax = readOnlyCombo(playersBox, ID_PLAYERS, g_ch_pc2T, "10");
    m_cmbFlopMin = readOnlyCombo(playersBox, ID_PLAYERS, g_ch_pc0T, "0");
    m_cmbFlopMax = readOnlyCombo(playersBox, ID_PLAYERS, g_ch_pc0T, "10");
    auto playersRow = [&](wxComboBox* low, wxComboBox* high, const wxString& tail) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(playersBox, wxID_ANY, "Hands with Between"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        row->Add(low, 0, wxALL, 3);
        row->Add(new wxStaticText(playersBox, wxID_ANY, "and"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        row->Add(high, 0, wxALL, 3);
        row->Add(new wxStaticText(playersBox, wxID_ANY, tail), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        players->Add(row);
    };
    playersRow(m_cmbTableMin, m_cmbTableMax, "Players at the Table");
    playersRow(m_cmbFlopMin, m_cmbFlopMax, "Players Seeing the Flop");

    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, page, "Position");
    wxWindow* positionBox = position->GetStaticBox();
    m_cmbPositionType = readOnlyCombo(positionBox, ID_POSITION_TYPE, g_ch_postype, g_ch_postype[0]);
    m_cmbPositionFrom = readOnlyCombo(positionBox, ID_POSITION_FROM, g_ch_pc09, "0");
    m_cmbPositionTo = readOnlyCombo(positionBox, ID_POSITION_TO, g_ch_pc09, "9");
    m_lblPositionAnd = new wxStaticText(positionBox, wxID_ANY, "and");
    m_lblPositionNote = new wxStaticText(positionBox, wxID_ANY, "(0 is button)");
    position->Add(new wxStaticText(positionBox, wxID_ANY, "Position Off the Button"), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 3);
    position->Add(m_cmbPositionType, 0, wxALL, 3);
    position->Add(m_cmbPositionFrom, 0, wxALL, 3);
    position->Add(m_lblPositionAnd, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    position->Add(m_cmbPositionTo, 0, wxALL, 3);
    position->Add(m_lblPositionNote, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(dates, 0, wxEXPAND | wxALL, 4);
    column->Add(lists, 1, wxEXPAND | wxALL, 4);
    column->Add(players, 0, wxEXPAND | wxALL, 4);
    column->Add(position, 0, wxEXPAND | wxALL, 4);
    page->SetSizer(column);

    Bind(wxEVT_COMBOBOX, &HOWindowDialogFilters::cmbDateType, this, ID_DATE_TYPE);
    Bind(wxEVT_COMBOBOX, &HOWindowDialogFilters::cmbPositionType, this, ID_POSITION_TYPE);
    // Setting a combo's value from code sends no selection event, so the two rules are run by hand
    // below to bring the other controls in line. The handlers ignore their argument, which is why
    // an empty event will do.
    m_cmbDateType->SetValue(g_ch_dt[0]);
    m_cmbPositionType->SetValue(g_ch_postype[0]);
    wxCommandEvent none;
    cmbDateType(none);
    cmbPositionType(none);
}

// Const because the const getters for the date fields call it. The cast is there to store the two
// pointers. initGeneral must have run first, since the fields go into the sizer it leaves in
// m_datesSizer.
void HOWindowDialogFilters::makeDateFields() const
{
    // Both fields are made in the same call, so testing the first one answers for both.
    if (m_dateFirst)
        return;
    auto* self = const_cast<HOWindowDialogFilters*>(this);
    wxWindow* box = m_datesSizer->GetStaticBox();
    // Created and added in display order, behind the date combo. A hidden field takes no room in
    // the sizer, so the row looks unchanged until cmbDateType shows one.
    for (wxDatePickerCtrl** field : {&self->m_dateFirst, &self->m_dateSecond}) {
        *field = new wxDatePickerCtrl(box, wxID_ANY, CtrlDatePicker::today(), wxDefaultPosition, wxDefaultSize,
                                      wxDP_DROPDOWN);
        (*field)->Hide();
        m_datesSizer->Add(*field, 0, wxALL, 3);
    }
}

void HOWindowDialogFilters::cmbDateType(wxCommandEvent&)
{
    const FilterSelection::DateRule rule = FilterSelection::dateRule(m_cmbDateType->GetValue(), CtrlDatePicker::today());
    // As long as the fields do not exist and the choice needs none, there is nothing to hide or
    // fill. Once they exist the method goes on even for such a choice, because fields shown
    // earlier must be hidden again.
    if (!m_dateFirst && !rule.showFirst && !rule.showSecond)
        return;
    makeDateFields();
    // Taken before the Show calls, which would make the comparison come out equal every time.
    // IsShown reports the field's own flag, so the answer is right even while the page is behind
    // another one.
    const bool moved = m_dateFirst->IsShown() != rule.showFirst || m_dateSecond->IsShown() != rule.showSecond;
    m_dateFirst->Show(rule.showFirst);
    m_dateSecond->Show(rule.showSecond);
    // When the rule brings no dates of its own, the days already in the fields stay as they are.
    // The second field is written just when it is shown.
    if (rule.set) {
        m_dateFirst->SetValue(rule.first);
        if (rule.showSecond)
            m_dateSecond->SetValue(rule.second);
    }
    // A field shown or hidden moves its neighbours.
    if (moved)
        m_datesSizer->GetStaticBox()->GetParent()->Layout();
}

// Only "Between" has an upper value, so the second combo and the labels tied to it are greyed for
// the other three types. Greying does not clear the value: addSelected still passes it to
// positionItem along with the type. An unknown text leaves the controls as they were.
void HOWindowDialogFilters::cmbPositionType(wxCommandEvent&)
{
    const wxString type = m_cmbPositionType->GetValue();
    if (type == "Between" || type == g_ch_postype[0] || type == g_ch_postype[1] || type == g_ch_postype[2]) {
        const bool between = type == "Between";
        m_cmbPositionTo->Enable(between);
        m_lblPositionAnd->Enable(between);
        m_lblPositionNote->Enable(between);
    }
}

// ---------------------------------------------------------------------------
// Tournaments

void HOWindowDialogFilters::initTourney(wxPanel* page)
{
    wxStaticBoxSizer* blinds = framedList(page, "Blinds", m_clbBlinds);
    wxStaticBoxSizer* tableTypes = framedList(page, "Table Types", m_clbTableTypes);
    LookupManager* lookups = LookupManager::inst();
    const Array<int> blindIds = lookups->getBlinds();
    wxArrayString texts;
    for (int i = 0; i < blindIds.getSize(); ++i)
        texts.push_back(lookups->getBlindDesc(blindIds.access(i)));
    m_clbBlinds->Append(texts);
    const Array<int> typeIds = lookups->getTableTypes();
    texts.clear();
    for (int i = 0; i < typeIds.getSize(); ++i)
        texts.push_back(lookups->getTableTypeDesc(typeIds.access(i)));
    m_clbTableTypes->Append(texts);
    // The group gets its page here, ahead of the getSizer calls that place its frames in the
    // layout below.
    m_tourneyGroup.init(page);

    using K = TourneyFilterChoices;
    auto* first = new wxGridSizer(1, 2, 3, 3);
    first->Add(m_tourneyGroup.getSizer(K::Flags), 1, wxEXPAND | wxALL, 3);
    first->Add(m_tourneyGroup.getSizer(K::Tables), 1, wxEXPAND | wxALL, 3);
    auto* second = new wxGridSizer(1, 3, 3, 3);
    second->Add(m_tourneyGroup.getSizer(K::Seats), 1, wxEXPAND | wxALL, 3);
    second->Add(m_tourneyGroup.getSizer(K::Speed), 1, wxEXPAND | wxALL, 3);
    second->Add(m_tourneyGroup.getSizer(K::TourneyTypes), 1, wxEXPAND | wxALL, 3);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(tableTypes, 1, wxEXPAND | wxALL, 6);
    right->Add(first, 1, wxEXPAND | wxALL, 6);
    right->Add(second, 1, wxEXPAND | wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(blinds, 1, wxEXPAND | wxALL, 6);
    row->Add(right, 2, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 1, wxEXPAND | wxALL, 4);
    page->SetSizer(outer);
    // Fits the page to its content and makes that size its minimum, so the frames are not squeezed
    // below what they need.
    outer->SetSizeHints(page);
}

// ---------------------------------------------------------------------------
// Hole cards

void HOWindowDialogFilters::initHoleCardsHoldem(wxPanel* page)
{
    // The grid fills row by row in the order of holdemLabels, so that order alone decides where a
    // hand appears. Thirteen by thirteen leaves room for 169 buttons.
    auto* matrix = new wxGridSizer(13, 13, 0, 0);
    const Array<wxString>& labels = FilterSelection::holdemLabels();
    for (int i = 0; i < labels.getSize(); ++i) {
        auto* button = new HoleCardToggleButton(page, wxID_ANY, labels.access(i));
        m_holeCards.append(button);
        matrix->Add(button, 1, wxEXPAND);
    }
    auto* toggles = new wxStaticBoxSizer(wxVERTICAL, page, "Toggle Cards");
    wxWindow* togglesBox = toggles->GetStaticBox();
    // Four columns, with gaps of 3 down and 12 across, so the eight families fall into two rows of
    // four.
    auto* grid = new wxFlexGridSizer(4, 3, 12);
    for (int group = 0; group < 8; ++group) {
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        cell->Add(new wxStaticText(togglesBox, wxID_ANY, kToggleLabels[group], wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT),
                  1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
        // Even offsets are On and the following odd ones Off, which is what toggleFor relies on.
        // Group 3 gets ids 6020 and 6021, offsets 6 and 7, and both lead back to family 3.
        const int on = ID_TOGGLE_FIRST + 2 * group;
        cell->Add(new wxButton(togglesBox, on, "On", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0);
        cell->Add(new wxButton(togglesBox, on + 1, "Off", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0);
        grid->Add(cell, 0, wxEXPAND);
    }
    toggles->Add(grid, 0, wxEXPAND | wxALL, 3);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(matrix, 1, wxEXPAND | wxALL, 10);
    column->Add(toggles, 0, wxEXPAND | wxALL, 10);
    page->SetSizer(column);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnHoleCardToggle, this, ID_TOGGLE_FIRST, ID_TOGGLE_FIRST + 15);
}

void HOWindowDialogFilters::btnHoleCardToggle(wxCommandEvent& event)
{
    // The button sets a state rather than inverting it, and hands outside the family keep theirs.
    // Families can thus be built up: turning on the pairs and then the suited hands leaves both
    // pressed. Membership is judged by the button's label.
    const Toggle toggle = toggleFor(event.GetId());
    for (int i = 0; i < m_holeCards.getSize(); ++i) {
        HoleCardToggleButton* button = m_holeCards.access(i);
        if (FilterSelection::inFamily(button->GetLabel(), toggle.family))
            button->SetValue(toggle.on);
    }
}

void HOWindowDialogFilters::initHoleCardsOmaha(wxPanel* page)
{
    // Ranks: four columns of thirteen boxes under the four column links.
    auto* ranks = new wxStaticBoxSizer(wxVERTICAL, page, "Hole Card Ranks");
    wxWindow* ranksBox = ranks->GetStaticBox();
    auto* links = new wxGridSizer(1, 4, 0, 6);
    for (int c = 0; c < 4; ++c) {
        wxHyperlinkCtrl* columnLink = link(ranksBox, wxString::Format("HC%d", c + 1), wxString::Format("hc%d", c + 1));
        m_omahaLinks.append(columnLink);
        links->Add(columnLink);
    }
    const wxString& rankLetters = FilterSelection::omahaRanks();
    // Starts from an empty array because the boxes are found by the formula 13 * column + row,
    // which holds just when the first box sits at index 0.
    m_omahaRanks = Array<wxCheckBox*>();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 13; ++r) {
            auto* rank = new wxCheckBox(ranksBox, ID_OMAHA_RANK, rankLetters.Mid(size_t(r), 1));
            // The last three columns start greyed. From then on FilterSelection::omahaRankRule
            // decides which boxes are enabled, each time chkOmahaHoleCards runs.
            if (c > 0)
                rank->Disable();
            m_omahaRanks.append(rank);
        }
    // The boxes were created column by column, but a grid sizer fills row by row, so the loops are
    // swapped here. Row 2 of column 1, for instance, is box 13 * 1 + 2 = 15.
    auto* rankGrid = new wxGridSizer(13, 4, 1, 6);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 4; ++c)
            rankGrid->Add(m_omahaRanks.access(13 * c + r));
    ranks->Add(links, 0, wxEXPAND | wxALL, 3);
    ranks->Add(new wxStaticLine(ranksBox), 0, wxEXPAND | wxALL, 3);
    ranks->Add(rankGrid, 0, wxALL, 3);
    ranks->AddSpacer(6);

    // Types.
    auto* types = new wxStaticBoxSizer(wxVERTICAL, page, "Type of Hole Cards");
    wxWindow* typesBox = types->GetStaticBox();
    const Array<wxString>& typeLabels = FilterSelection::omahaTypeLabels();
    for (int i = 0; i < typeLabels.getSize(); ++i) {
        auto* type = new wxCheckBox(typesBox, wxID_ANY, typeLabels.access(i));
        if (i >= 4)
            type->SetToolTip(kConnectorTips[i - 4]);
        m_omahaTypes.append(type);
    }
    // Types 0 to 3 go down the left column and 4 to 7 down the right, so the row with index 1
    // shows types 1 and 5. Both loops count on exactly eight labels.
    auto* typeGrid = new wxGridSizer(4, 2, 3, 12);
    for (int row = 0; row < 4; ++row) {
        typeGrid->Add(m_omahaTypes.access(row));
        typeGrid->Add(m_omahaTypes.access(row + 4));
    }
    types->Add(typeGrid, 0, wxALL, 3);

    // Suit patterns, by family.
    auto* patterns = new wxStaticBoxSizer(wxVERTICAL, page, "Suit Pattern");
    wxWindow* patternsBox = patterns->GetStaticBox();
    wxHyperlinkCtrl* familyLinks[5];
    std::vector<std::vector<wxCheckBox*>> boxes(5);
    for (int f = 0; f < 5; ++f) {
        familyLinks[f] = link(patternsBox, kPatternFamilies[f].label, kPatternFamilies[f].target);
        m_omahaLinks.append(familyLinks[f]);
    }
    // Page order of the boxes: single, double, 3/1, flush, rainbow.
    for (int f = 0; f < 5; ++f)
        for (const char* pattern : kPatternFamilies[f].patterns) {
            auto* patternBox = new wxCheckBox(patternsBox, wxID_ANY, pattern);
            boxes[size_t(f)].push_back(patternBox);
        }
    // Flattens the families in table order, which gives the index ranges that hlOmahaHoleCards
    // works out from the pattern counts. Any other order would make a link tick boxes of another
    // family.
    for (int f = 0; f < 5; ++f)
        for (wxCheckBox* b : boxes[size_t(f)])
            m_omahaPatterns.append(b);
    auto columnOf = [&](int family) {
        auto* col = new wxBoxSizer(wxVERTICAL);
        for (wxCheckBox* b : boxes[size_t(family)])
            col->Add(b, 0, wxBOTTOM, 1);
        return col;
    };
    // Five columns, so each row below must add exactly five cells, the stretch spacers included.
    // Dropping one would shift everything after it by a column.
    auto* patternGrid = new wxFlexGridSizer(5, 3, 6);
    // Row 1: single suited, a gap, the 3/1 and flush links, the 3/1 boxes
    // with the flush box under them.
    patternGrid->Add(familyLinks[0]);
    patternGrid->Add(columnOf(0));
    patternGrid->AddStretchSpacer();
    // Link column and box column are both expanded and both have a stretch spacer before their
    // last element. This pushes the flush link and the flush box to the bottom edge, so they stand
    // on one line although they are in separate sizers.
    auto* linksColumn = new wxBoxSizer(wxVERTICAL);
    linksColumn->Add(familyLinks[2]);
    linksColumn->AddStretchSpacer();
    linksColumn->Add(familyLinks[3]);
    patternGrid->Add(linksColumn, 0, wxEXPAND);
    auto* threeOne = columnOf(2);
    threeOne->AddStretchSpacer();
    threeOne->Add(boxes[3][0]);
    patternGrid->Add(threeOne, 0, wxEXPAND);
    // Row 2: double suited, a gap, the rainbow link and box.
    patternGrid->Add(familyLinks[1]);
    patternGrid->Add(columnOf(1));
    patternGrid->AddStretchSpacer();
    patternGrid->Add(familyLinks[4]);
    patternGrid->Add(boxes[4][0]);
    patterns->Add(patternGrid, 0, wxALL, 3);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(types, 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(patterns, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(ranks, 0, wxALL, 6);
    row->Add(right, 1, wxALL, 6);
    page->SetSizer(row);

    // The rank boxes share an id because a tick in one can change others. Type and pattern boxes
    // have no such rule, so they carry no id of their own and no handler.
    Bind(wxEVT_HYPERLINK, &HOWindowDialogFilters::hlOmahaHoleCards, this, ID_OMAHA_LINK);
    Bind(wxEVT_CHECKBOX, &HOWindowDialogFilters::chkOmahaHoleCards, this, ID_OMAHA_RANK);
}

void HOWindowDialogFilters::chkOmahaHoleCards(wxCommandEvent&)
{
    // The rule works on plain flags, not on controls: both states of the 52 boxes are copied out,
    // changed together by omahaRankRule and written back. SetValue sends no check box event, so
    // writing back does not call this handler again. The boxes must exist before this runs.
    std::vector<bool> ticked(52), enabled(52);
    for (int i = 0; i < 52; ++i) {
        ticked[size_t(i)] = m_omahaRanks.access(i)->GetValue();
        enabled[size_t(i)] = m_omahaRanks.access(i)->IsEnabled();
    }
    FilterSelection::omahaRankRule(ticked, enabled);
    for (int i = 0; i < 52; ++i) {
        m_omahaRanks.access(i)->SetValue(ticked[size_t(i)]);
        m_omahaRanks.access(i)->Enable(enabled[size_t(i)]);
    }
}

void HOWindowDialogFilters::hlOmahaHoleCards(wxHyperlinkEvent& event)
{
    const wxString target = event.GetURL();
    for (int c = 0; c < 4; ++c) {
        if (target != wxString::Format("hc%d", c + 1))
            continue;
        // Stays true when no enabled box of the column is unticked, and the click then clears the
        // column; otherwise it fills it. In a column that is wholly greyed neither loop touches a
        // box, so the click changes nothing there.
        bool all = true;
        for (int r = 0; r < 13; ++r) {
            wxCheckBox* rank = m_omahaRanks.access(13 * c + r);
            if (rank->IsEnabled() && !rank->GetValue())
                all = false;
        }
        for (int r = 0; r < 13; ++r) {
            wxCheckBox* rank = m_omahaRanks.access(13 * c + r);
            if (rank->IsEnabled())
                rank->SetValue(!all);
        }
        // Ticking from code raises no event, so the rank rule has to be run here for the other
        // columns to follow.
        wxCommandEvent none;
        chkOmahaHoleCards(none);
        return;
    }
    // Index of the current family's first pattern box, moved on by each family that does not
    // match. For "3/1 suited" it reaches 6 + 3 = 9, and with four patterns the loops cover boxes 9
    // to 12.
    int first = 0;
    for (const PatternFamily& family : kPatternFamilies) {
        const int count = int(family.patterns.size());
        if (target == family.target) {
            bool all = true;
            for (int i = first; i < first + count; ++i)
                all = all && m_omahaPatterns.access(i)->GetValue();
            // One unticked box is enough to make the click tick the whole family. With two of the
            // three double suited boxes ticked, the first click sets the third and the next one
            // clears them all.
            for (int i = first; i < first + count; ++i)
                m_omahaPatterns.access(i)->SetValue(!all);
            return;
        }
        first += count;
    }
}

// ---------------------------------------------------------------------------
// The catalogue's pages

void HOWindowDialogFilters::initCustomFilters()
{
    // The tree is kept in a member because the pages are filled later from it by index. Changing
    // it before then would make a page show another group.
    FilterManager::inst()->getFilterDisplay(m_section, m_displayTree);
    for (int i = 0; i < m_displayTree.groups.getSize(); ++i) {
        FilterManager::st_filter_display& group = m_displayTree.groups.access(i);
        if (group.kind != FilterGroup::DropDown)
            continue;
        auto* page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
        m_notebook->AddPage(page, group.name, false);
        // The slot is fixed now, in tab order, while the page may be filled much later. It differs
        // from i as soon as a group was skipped: if groups 0 and 2 are drop-downs and 1 is not,
        // they get slots 0 and 1.
        const size_t slot = m_groupSlots.size();
        m_groupSlots.push_back(nullptr);
        // Slot and index are captured by value, since the loop has moved on by the time the page
        // is built.
        deferPage(page, [this, slot, i](wxPanel* built) {
            auto* panel = new FilterGroup(built, m_section, m_displayTree.groups.access(i));
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(panel, 1, wxEXPAND | wxTOP | wxBOTTOM, 10);
            built->SetSizer(sizer);
            // The groups in page order, whichever was built first.
            m_groupSlots[slot] = panel;
            // Rebuilt from the slots rather than appended to. If the third page is opened before
            // the first, the array holds the third alone and then first, third. Pages still empty
            // are left out, so addSelected does not meet a null group.
            m_filterGroups = Array<FilterGroup*>();
            for (FilterGroup* each : m_groupSlots)
                if (each)
                    m_filterGroups.append(each);
        });
    }
}

// ---------------------------------------------------------------------------
// "Add Selected to Filters"

bool HOWindowDialogFilters::addSelected()
{
    // Collects one AND group from the pages and resets the controls as it reads them, so a second
    // click does not add the same choice again. One item object is reused throughout and appended
    // right after a call that reports it was filled.
    Filter::group root;
    root.section = m_section;
    root.combination = Filter::group::combine_and;
    LookupManager* lookups = LookupManager::inst();
    Filter::info item;

    // Each group must be read before its reset, which would otherwise wipe the choice. Catalogue
    // pages not yet filled are absent from this array.
    for (int i = 0; i < m_filterGroups.getSize(); ++i) {
        m_filterGroups.access(i)->buildFilterInfo(root);
        m_filterGroups.access(i)->reset();
    }

    // Without its fields the date choice is one that needs no day.
    const wxDateTime firstDay = m_dateFirst ? m_dateFirst->GetValue() : wxDateTime();
    const wxDateTime secondDay = m_dateSecond ? m_dateSecond->GetValue() : wxDateTime();
    // The combo is reset just when it yielded an item. Its rule is then run by hand, because
    // SetValue sends no event and date fields left over from the old choice would stay visible.
    if (FilterSelection::dateItem(m_cmbDateType->GetValue(), firstDay, secondDay, item)) {
        root.items.append(item);
        m_cmbDateType->SetValue(g_ch_dt[0]);
        wxCommandEvent none;
        cmbDateType(none);
    }

    Array<int> siteRows;
    const Array<wxString> siteTexts = takeChecked(m_clbSites, &siteRows);
    Array<wxString> siteValues, siteAbbrs;
    for (int i = 0; i < siteRows.getSize(); ++i) {
        // Goes from row to id through m_siteIds, not through the displayed name. The values carry
        // the ids, and the texts beside them are abbreviations rather than the long names of the
        // list.
        const int id = m_siteIds.access(siteRows.access(i));
        siteValues.append(wxString::Format("%d", id));
        siteAbbrs.append(lookups->getSiteAbbr(id));
    }
    if (FilterSelection::listItem("Sites", "Sites: ", siteValues, siteAbbrs, item))
        root.items.append(item);

    if (m_kind == "Cash") {
        const Array<wxString> texts = takeChecked(m_clbLimits);
        const bool holdem = m_game == "Holdem";
        // The limit texts are turned back into ids by the lookup of the same game that supplied
        // them in initGeneral. The ids and the texts stay parallel.
        const Array<wxString> ids = idsOf(texts, [&](const wxString& t) {
            return holdem ? lookups->getLimitId(t) : lookups->getOmahaLimitId(t);
        });
        if (FilterSelection::listItem("Limits", "Limits: ", ids, texts, item))
            root.items.append(item);
    }
    if (m_kind == "Tournament") {
        const Array<wxString> buyins = takeChecked(m_clbLimits);
        Array<wxString> values;
        for (int i = 0; i < buyins.getSize(); ++i)
            values.append(FilterSelection::buyinValue(buyins.access(i)));
        if (FilterSelection::listItem("Buyins", "Buyins: ", values, buyins, item))
            root.items.append(item);

        const Array<wxString> blinds = takeChecked(m_clbBlinds);
        if (FilterSelection::listItem("Blinds", "Blinds: ",
                                      idsOf(blinds, [&](const wxString& t) { return lookups->getBlindId(t); }),
                                      blinds, item))
            root.items.append(item);

        const Array<wxString> tableTypes = takeChecked(m_clbTableTypes);
        if (FilterSelection::listItem("Table Types", "Table Types: ",
                                      idsOf(tableTypes, [&](const wxString& t) { return lookups->getTableType(t); }),
                                      tableTypes, item))
            root.items.append(item);

        m_tourneyGroup.processChecks(root, true);
    }

    // The false here and the true in the next call are what tells players at the table from
    // players seeing the flop. Without the reset, the range would be read again into the next
    // entry.
    if (FilterSelection::playersItem(m_cmbTableMin->GetValue(), m_cmbTableMax->GetValue(), false, item)) {
        root.items.append(item);
        m_cmbTableMin->SetValue("2");
        m_cmbTableMax->SetValue("10");
    }
    if (FilterSelection::playersItem(m_cmbFlopMin->GetValue(), m_cmbFlopMax->GetValue(), true, item)) {
        root.items.append(item);
        m_cmbFlopMin->SetValue("0");
        m_cmbFlopMax->SetValue("10");
    }
    // The upper value is passed whatever the type is. After the reset the rule is run again, so
    // that the second combo is greyed to match the restored first type.
    if (FilterSelection::positionItem(m_cmbPositionType->GetValue(), m_cmbPositionFrom->GetValue(),
                                      m_cmbPositionTo->GetValue(), item)) {
        root.items.append(item);
        m_cmbPositionType->SetValue(g_ch_postype[0]);
        m_cmbPositionFrom->SetValue("0");
        m_cmbPositionTo->SetValue("9");
        wxCommandEvent none;
        cmbPositionType(none);
    }

    // On a page not yet filled the array is empty and the loop does nothing. Otherwise the labels
    // are gathered in grid order and the buttons released on the way.
    if (m_game == "Holdem") {
        Array<wxString> pressed;
        for (int i = 0; i < m_holeCards.getSize(); ++i) {
            HoleCardToggleButton* button = m_holeCards.access(i);
            if (!button->GetValue())
                continue;
            pressed.append(button->GetLabel());
            button->SetValue(false);
        }
        if (FilterSelection::holeCardsItem(pressed, item))
            root.items.append(item);
    }
    if (m_game == "Omaha") {
        // Sized to 52 in advance, so omahaRankItems gets a full set of flags even when the page
        // was not filled and the loop has no boxes to read.
        std::vector<bool> ticked(52, false);
        bool anyRank = false;
        for (int i = 0; i < m_omahaRanks.getSize(); ++i) {
            ticked[size_t(i)] = m_omahaRanks.access(i)->GetValue();
            anyRank = anyRank || ticked[size_t(i)];
            m_omahaRanks.access(i)->SetValue(false);
        }
        const Array<Filter::info> rankItems = FilterSelection::omahaRankItems(ticked);
        for (int i = 0; i < rankItems.getSize(); ++i)
            root.items.append(rankItems.access(i));
        // The boxes were cleared without events, so the rule must set their enabled state anew.
        // The test also guards the page that was not filled: chkOmahaHoleCards reads all 52 boxes
        // without checking that they exist.
        if (anyRank) {
            wxCommandEvent none;
            chkOmahaHoleCards(none);
        }

        // Ticked types are alternatives, while the root joins its parts with AND, so they need a
        // sub-group of their own. Types 0 and 2 together with a site give: site AND (type 0 OR
        // type 2).
        Filter::group types;
        types.section = m_section;
        types.combination = Filter::group::combine_or;
        for (int i = 0; i < m_omahaTypes.getSize(); ++i) {
            if (!m_omahaTypes.access(i)->GetValue())
                continue;
            types.items.append(FilterSelection::omahaTypeItem(i));
            m_omahaTypes.access(i)->SetValue(false);
        }
        // An empty sub-group is kept out of the root.
        if (types.items.getSize() > 0)
            root.groups.append(types);

        // Unlike the types, the ticked patterns are gathered as texts and become a single item, so
        // they need no sub-group.
        Array<wxString> patterns;
        for (int i = 0; i < m_omahaPatterns.getSize(); ++i) {
            if (!m_omahaPatterns.access(i)->GetValue())
                continue;
            patterns.append(m_omahaPatterns.access(i)->GetLabel());
            m_omahaPatterns.access(i)->SetValue(false);
        }
        if (FilterSelection::suitPatternItem(patterns, item))
            root.items.append(item);
    }

    // Runs on the finished group, before its text is asked for, so the test below and the new
    // entry both see the adjusted structure.
    FilterSelection::fixGroupHierarchy(root);
    // An empty text is the sign that nothing was chosen. No entry is made then, and the caller
    // learns it from the result.
    if (FilterSelection::entryText(root).empty())
        return false;
    appendEntry(root);
    return true;
}
