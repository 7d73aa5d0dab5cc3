// The dialog itself: construction, display, Apply and OK, the selected-filter
// list with its grouping buttons, and the named filters.
#include "Gui/Filters/HOWindowDialogFilters.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Filters/ComboChoice.h"
#include "Gui/Filters/RememberedSize.h"
#include "Gui/Filters/FilterGroup.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Stats/WindowStatsTab.h"
#include "Query/FilterSelection.h"
#include "Query/NamedFilters.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

const wxString kLog = "HOWindowDialogFilters";

// The dialogs that exist, in the order they were made.
Array<HOWindowDialogFilters*> g_windows;

// The height of the notebook's tab strip and the tab font it was measured in.
std::pair<wxString, int> g_tabHeight;

// Any kind other than "Cash" reads as a tournament: "Holdem" and "Cash" give "Holdem Cash Game
// Filters".
wxString titleFor(const wxString& game, const wxString& kind)
{
    return game + " " + (kind == "Cash" ? "Cash Game" : "Tournament") + " Filters";
}

// Filter names and database errors go through here before they become part of a message box's
// text.
wxString escaped(const wxString& text)
{
    return WindowDialogMessage::escape(text);
}

// The style is part of the key next to the label, so an exact-fit button and a normal one with the
// same label do not share a size.
wxButton* button(wxWindow* parent, int id, const wxString& label, long style = 0)
{
    return withRememberedSize<wxButton>(wxString::Format("%ld\n", style) + label, [&](const wxSize& size) {
        return new wxButton(parent, id, label, wxDefaultPosition, size, style);
    });
}

} // namespace

// ---------------------------------------------------------------------------
// Opening and closing

HOWindowDialogFilters* HOWindowDialogFilters::display(WindowStatsTab* tab, Filter& filter, wxString game,
                                                      wxString kind, wxString viewKey)
{
    for (int i = 0; i < g_windows.getSize(); ++i) {
        HOWindowDialogFilters* open = g_windows.access(i);
        // A dialog that was closed waits for its deletion: it does not count.
        if (wxTheApp && wxTheApp->IsScheduledForDestruction(open))
            continue;
        // Game, kind and view key identify a dialog; tab and filter are not compared. On a match
        // the existing dialog comes forward and the caller gets nullptr, so the result must be
        // tested before use.
        if (open->m_game == game && open->m_kind == kind && open->m_viewKey == viewKey) {
            open->Raise();
            vlxBell();
            return nullptr;
        }
    }
    auto* dialog = new HOWindowDialogFilters(tab, filter, game, kind, viewKey);
    dialog->Show();
    return dialog;
}

int HOWindowDialogFilters::display_modal(WindowStatsTab* tab, Filter& filter, wxString game, wxString kind,
                                         wxString viewKey)
{
    // The unique_ptr owns the modal dialog and deletes it when ShowModal returns. That is why
    // closeFor ends a modal dialog with EndModal and calls Destroy only on the others.
    std::unique_ptr<HOWindowDialogFilters> dialog(new HOWindowDialogFilters(tab, filter, game, kind, viewKey));
    return dialog->ShowModal();
}

void HOWindowDialogFilters::closeFor(WindowStatsTab* tab)
{
    // Without this test a null tab would match the dialogs whose m_tab has already been cleared
    // below.
    if (!tab)
        return;
    for (int i = 0; i < g_windows.getSize(); ++i) {
        HOWindowDialogFilters* open = g_windows.access(i);
        if (open->m_tab != tab)
            continue;
        // Cuts the dialog off from the tab and its filter before closing it. If it still runs an
        // Apply, the values land in its own m_orphan and no call goes to the tab.
        open->m_tab = nullptr;
        open->m_filter = &open->m_orphan;
        if (open->IsModal())
            open->EndModal(wxID_CANCEL);
        else
            open->Destroy();
    }
}

HOWindowDialogFilters::HOWindowDialogFilters(WindowStatsTab* tab, Filter& filter, wxString game, wxString kind,
                                             wxString viewKey)
    : WindowDialog(tab, titleFor(game, kind), true, true, false, true, false, false), m_tab(tab), m_filter(&filter),
      m_game(game), m_kind(kind), m_viewKey(viewKey)
{
    // For example "Holdem Cash" or "Omaha Tournament". This is the section under which the groups
    // written by applyValues and groupSelected are filed.
    m_section = m_game + (m_kind == "Cash" ? " Cash" : " Tournament");
    g_windows.append(this);
    // Several hundred controls: laid out and drawn once, at the end. No busy
    // cursor here: setting and restoring it walks every window of every
    // top-level window (the main window's grids among them) twice; only the
    // buy-in query, which reads the tournament table, shows one.
    Freeze();
    // Taken once here; the calls that read, save and delete named filters below all use this
    // database.
    m_database = ConnectionManager::inst()->getActiveDatabase();

    // The named filters.
    auto* selectedBox = new wxStaticBoxSizer(wxVERTICAL, this, "Selected Filters");
    // The controls of this half have the static box as their parent, not the dialog. Their button
    // and combo box events still travel up to the dialog, where the handlers are bound.
    wxWindow* boxWindow = selectedBox->GetStaticBox();
    m_cmbFilters = new wxComboBox(boxWindow, ID_FILTERS, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY | wxCB_DROPDOWN);
    m_txtDescription = new wxTextCtrl(boxWindow, wxID_ANY, wxString());
    m_txtDescription->SetToolTip("Description only needed if you want to save this filter");
    auto* btnSave = button(boxWindow, ID_FILTER_SAVE, "Sa&ve Filter");
    auto* btnDelete = button(boxWindow, ID_FILTER_DELETE, "&Delete Filter");
    // Saved filters belong to a view key. Without one there is nothing to read or store them
    // under, so the four controls stay visible but disabled. If reading the names fails, the error
    // is logged and the dialog opens with an empty chooser.
    if (!m_viewKey.empty()) {
        Array<wxString> names;
        wxString error;
        if (NamedFilters(m_database, m_viewKey).names(names, error))
            refillFilters(names);
        else
            logMessage(kLog + " (Error)", "Unable to read the saved filters: " + error);
    } else {
        m_cmbFilters->Disable();
        m_txtDescription->Disable();
        btnSave->Disable();
        btnDelete->Disable();
    }
    auto* named = new wxFlexGridSizer(2, 3, 3);
    named->AddGrowableCol(1);
    named->Add(new wxStaticText(boxWindow, wxID_ANY, "Existing:"), 0, wxALIGN_CENTER_VERTICAL);
    named->Add(m_cmbFilters, 1, wxEXPAND);
    named->Add(new wxStaticText(boxWindow, wxID_ANY, "Description:"), 0, wxALIGN_CENTER_VERTICAL);
    named->Add(m_txtDescription, 1, wxEXPAND);
    auto* namedButtons = new wxBoxSizer(wxHORIZONTAL);
    namedButtons->AddStretchSpacer();
    namedButtons->Add(btnSave, 0, wxRIGHT, 3);
    namedButtons->Add(btnDelete);

    // The choice pages.
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NODRAG, "FiltersNotebook");
    // Each page added measures every tab again for the strip's height, which
    // depends on the tab font alone: the first dialog measures it, the later
    // ones are given it.
    const wxString tabFont = wxNORMAL_FONT->GetNativeFontInfoDesc();
    if (g_tabHeight.first == tabFont)
        m_notebook->SetTabCtrlHeight(g_tabHeight.second);
    auto* general = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // General is the page in front from the start, so it is filled at once and not deferred.
    initGeneral(general);
    m_notebook->AddPage(general, "General", true);
    if (g_tabHeight.first != tabFont)
        g_tabHeight = {tabFont, m_notebook->GetTabCtrlHeight()};
    // The pages behind General hold hundreds of controls between them: each
    // is filled when it first comes to the front.
    if (m_kind == "Tournament") {
        auto* tourney = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        m_notebook->AddPage(tourney, "Tournaments", false);
        deferPage(tourney, [this](wxPanel* page) { initTourney(page); });
    }
    if (m_game == "Holdem" || m_game == "Omaha") {
        auto* holeCards = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        m_notebook->AddPage(holeCards, "Hole Cards", false);
        deferPage(holeCards, [this](wxPanel* page) {
            if (m_game == "Holdem")
                initHoleCardsHoldem(page);
            else
                initHoleCardsOmaha(page);
        });
    }

    // The list and its buttons.
    auto* btnAdd = button(this, ID_ADD_SELECTED, "Add &Selected to Filters");
    m_selected = new wxListBox(boxWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_EXTENDED | wxLB_HSCROLL);
    // The order matters: the layout below puts entries 0 to 2 in the grouping row and 3 to 5 in
    // the row beneath it.
    const struct
    {
        int id;
        const char* label;
    } groupButtons[] = {{ID_AND, "&AND Group"}, {ID_OR, "&OR Group"},    {ID_NOT, "&NOT Group"},
                        {ID_UNGROUP, "&Ungroup"}, {ID_REMOVE, "&Remove"}, {ID_REMOVE_ALL, "Remove All"}};
    wxButton* buttons[6];
    for (int i = 0; i < 6; ++i) {
        buttons[i] = button(boxWindow, groupButtons[i].id, groupButtons[i].label, wxBU_EXACTFIT);
        // Nothing is selected yet, so the buttons that work on a selection start disabled;
        // lstSelected switches them from then on. Remove All does not depend on the selection.
        if (groupButtons[i].id != ID_REMOVE_ALL)
            buttons[i]->Disable();
    }
    auto* btnOkButton = button(this, ID_OK, "&OK");
    auto* btnApplyButton = button(this, ID_APPLY, "A&pply");
    // Close carries wxID_OK while btnOk is bound to ID_OK, so a click on Close does not run the
    // code that applies the list.
    auto* btnClose = button(this, wxID_OK, "&Close");

    initCustomFilters();
    // Runs before the dialog has a sizer. appendEntry sees that and skips the width fitting for
    // each line; fitSelectedList does it once below, after the layout is set.
    initValues(*m_filter);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_notebook, 1, wxEXPAND);
    left->Add(btnAdd, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 6);
    auto* rowGroup = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 3; ++i)
        rowGroup->Add(buttons[i], 0, wxALL, 2);
    auto* rowRemove = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 3; i < 6; ++i)
        rowRemove->Add(buttons[i], 0, wxALL, 2);
    selectedBox->Add(m_selected, 1, wxEXPAND | wxALL, 3);
    selectedBox->Add(rowGroup, 0, wxALIGN_CENTER_HORIZONTAL);
    selectedBox->Add(rowRemove, 0, wxALIGN_CENTER_HORIZONTAL);
    selectedBox->Add(new wxStaticLine(boxWindow), 0, wxEXPAND | wxALL, 5);
    selectedBox->Add(named, 0, wxEXPAND | wxALL, 3);
    selectedBox->Add(namedButtons, 0, wxEXPAND | wxALL, 3);
    auto* halves = new wxBoxSizer(wxHORIZONTAL);
    // The pages and the selected list share the width in the proportion 6 to 3.
    halves->Add(left, 6, wxEXPAND | wxALL, 6);
    halves->Add(selectedBox, 3, wxEXPAND | wxALL, 6);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(btnOkButton, 0, wxALL, 3);
    bottom->Add(btnApplyButton, 0, wxALL, 3);
    bottom->Add(btnClose, 0, wxALL, 3);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(halves, 1, wxEXPAND);
    all->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    all->Add(bottom, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 3);
    SetSizer(all);
    // The dialog's own size: one layout pass, at that size.
    SetMinSize(wxSize(1016, 670));
    SetSize(wxSize(1016, 670));
    // Both fits may widen the dialog, so they need the sizer and the size set above, and centring
    // has to come after them.
    fitSelectedList();
    fitToPage(general);
    CentreOnParent(wxBOTH);
    Thaw();

    // Built before the page comes to the front, so it is never seen empty.
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, [this](wxAuiNotebookEvent& event) {
        // The new selection can be -1 when no page is meant, so the index is checked before the
        // page is looked up. Skip lets the page change go ahead.
        if (event.GetSelection() >= 0 && size_t(event.GetSelection()) < m_notebook->GetPageCount())
            buildPage(m_notebook->GetPage(size_t(event.GetSelection())));
        event.Skip();
    });
    // Bound last, once all the controls are made and the list is filled.
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnFilterSave, this, ID_FILTER_SAVE);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnFilterDelete, this, ID_FILTER_DELETE);
    Bind(wxEVT_COMBOBOX, &HOWindowDialogFilters::cmbFilters, this, ID_FILTERS);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnAddSelected, this, ID_ADD_SELECTED);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnAndSelected, this, ID_AND);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnOrSelected, this, ID_OR);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnNotSelected, this, ID_NOT);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnRemSelected, this, ID_UNGROUP);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnRemove, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnRemoveAll, this, ID_REMOVE_ALL);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnOk, this, ID_OK);
    Bind(wxEVT_BUTTON, &HOWindowDialogFilters::btnApply, this, ID_APPLY);
    Bind(wxEVT_LISTBOX, &HOWindowDialogFilters::lstSelected, this);
    // Mouse events do not travel up to the parent as command events do, so this handler is bound
    // to the list itself.
    m_selected->Bind(wxEVT_MOTION, &HOWindowDialogFilters::lstSelectedMotion, this);
    Bind(wxEVT_LISTBOX_DCLICK, &HOWindowDialogFilters::clbActivate, this);
}

// g_windows holds bare pointers that display and closeFor follow, so the dialog must take itself
// out before it is gone.
HOWindowDialogFilters::~HOWindowDialogFilters()
{
    for (int i = 0; i < g_windows.getSize(); ++i)
        if (g_windows.access(i) == this) {
            g_windows.remove(i);
            break;
        }
}

void HOWindowDialogFilters::deferPage(wxPanel* page, std::function<void(wxPanel*)> build)
{
    // The entry stays until buildPage uses it. The builder captures the dialog, which also owns
    // this list.
    m_deferredPages.emplace_back(page, std::move(build));
}

void HOWindowDialogFilters::buildPage(wxWindow* page)
{
    // A page without an entry, because it was built already or never deferred, passes through the
    // loop with no effect.
    for (auto it = m_deferredPages.begin(); it != m_deferredPages.end(); ++it) {
        if (it->first != page)
            continue;
        // Panel and builder are taken out and the entry is erased before the builder runs. The
        // builder may itself reach buildPages, for instance through getButton, and must find
        // neither this page again nor an iterator that has gone stale.
        wxPanel* panel = it->first;
        const std::function<void(wxPanel*)> build = std::move(it->second);
        m_deferredPages.erase(it);
        // A page's own sizer may fit the page to its content: it keeps the
        // size every page of the notebook has.
        wxWindow* shown = m_notebook->GetCurrentPage();
        // The page in front has the size the notebook gives its pages. If the page being built is
        // itself in front, its own size is used.
        const wxSize size = shown && shown != panel ? shown->GetSize() : panel->GetSize();
        panel->Freeze();
        build(panel);
        panel->SetSize(size);
        panel->Layout();
        panel->Thaw();
        fitToPage(panel);
        return;
    }
}

void HOWindowDialogFilters::fitToPage(wxWindow* page)
{
    // The notebook does not take its pages' widths for its own: the row of
    // a page that needs the most ("Position Off the Button ... (0 is
    // button)") would be cut. The saved filters' chooser holds its longest
    // name. The dialog grows as wide as both need, within the screen.
    const int wanted = page->GetBestSize().x + m_notebook->GetSize().x - m_notebook->GetClientSize().x + 4;
    // The minimum only grows, so going back to a narrower page does not shrink the dialog. A page
    // that needs 700 in a notebook 640 wide with 636 inside asks for 700 + 640 - 636 + 4 = 708.
    if (wanted > m_notebook->GetMinSize().x)
        m_notebook->SetMinSize(wxSize(wanted, m_notebook->GetMinSize().y));
    // Best sizes are cached; without these two calls GetBestSize would answer from before the new
    // names or the new minimum.
    m_cmbFilters->InvalidateBestSize();
    InvalidateBestSize();
    const int more = GetBestSize().x - GetSize().x;
    if (more > 0)
        growWidthBy(more);
    // Needed even when the dialog keeps its width, since the minimum set above can shift the split
    // between the two halves.
    Layout();
}

// Const because getButton is, hence the cast. The loop ends because buildPage erases the entry it
// is given, and that is the first one each time.
void HOWindowDialogFilters::buildPages() const
{
    auto* self = const_cast<HOWindowDialogFilters*>(this);
    while (!self->m_deferredPages.empty())
        self->buildPage(self->m_deferredPages.front().first);
}

wxButton* HOWindowDialogFilters::getButton(int id) const
{
    // FindWindow sees only controls that exist, so the deferred pages are filled first.
    // lstSelected comes through here too, so the first change of the selection builds whatever
    // page is still waiting.
    buildPages();
    // The cast gives nullptr when no window has the id or when it is not a button.
    return dynamic_cast<wxButton*>(FindWindow(id));
}

// Ties the message to this dialog as its parent. The captions yes and no matter for wxYES_NO
// boxes, such as the "&Replace" and "&Add" question in cmbFilters.
int HOWindowDialogFilters::box(const wxString& message, const wxString& caption, int style, const wxString& yes,
                               const wxString& no)
{
    return wxMessageBoxVL3(message, caption, style, this, false, 0, 0, "&OK", "&Cancel", yes, no);
}

void HOWindowDialogFilters::choose(wxComboBox* combo, const wxString& text)
{
    // Setting the entry alone would send no event; comboChoose sends it, so the handlers run as
    // they do for a choice by the user.
    comboChoose(combo, text);
}

// ---------------------------------------------------------------------------
// The edited filter

void HOWindowDialogFilters::initValues(Filter& filter)
{
    Filter::group root;
    filter.getFilters(root);
    root.section = m_section;
    // The list's width follows its entries once the dialog is laid out.
    m_selected->SetMinSize(wxSize(100, 100));
    // Each sub-group of the root becomes one line, the same shape that applyValues writes. Lines
    // are appended and the list is not cleared first; cmbFilters relies on this when the user
    // chooses to add.
    for (int i = 0; i < root.groups.getSize(); ++i)
        appendEntry(root.groups.access(i));
}

// Replaces the filter's whole tree by the list's lines, joined with AND; an empty list gives a
// root without groups. Nobody is notified, so it also serves to fill the scratch filters used for
// saving and comparing.
void HOWindowDialogFilters::applyValues(Filter& filter)
{
    Filter::group root;
    root.section = m_section;
    root.combination = Filter::group::combine_and;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        root.groups.append(entryGroup(int(i)));
    filter.setFilters(root);
}

void HOWindowDialogFilters::btnApply(wxCommandEvent&)
{
    // Choices still set in the controls go into the list first, so they are applied without a
    // click on "Add Selected". That there may be none is no error here, so the result is not
    // looked at.
    addSelected();
    applyValues(*m_filter);
    if (m_tab)
        m_tab->filterChange();
    else
        Close();
}

void HOWindowDialogFilters::btnOk(wxCommandEvent& event)
{
    // Read before the call: without a tab btnApply closes the dialog by itself, and a second Close
    // must not follow. m_tab may also change while the tab handles filterChange.
    const bool closedByApply = !m_tab;
    btnApply(event);
    if (!closedByApply)
        Close();
}

// ---------------------------------------------------------------------------
// The selected-filter list

void HOWindowDialogFilters::appendEntry(Filter::group& group)
{
    // A group that yields no text gets no line, so it is also missing from what applyValues writes
    // later.
    const wxString text = FilterSelection::entryText(group);
    if (text.empty())
        return;
    // The list box owns the client data and deletes it together with its line.
    m_selected->Append(text, new FilterGroupClientData(group));
    // Entries added while the dialog is open widen the list as they need.
    if (GetSizer())
        fitSelectedList();
}

void HOWindowDialogFilters::lstSelectedMotion(wxMouseEvent& event)
{
    // The list still needs the mouse movement for its own handling.
    event.Skip();
    const int line = m_selected->HitTest(event.GetPosition());
    wxString tip;
    if (line != wxNOT_FOUND) {
        const wxString& text = m_selected->GetString(unsigned(line));
        // The list's own margins take a few pixels of its width.
        if (m_selected->GetTextExtent(text).x + 8 > m_selected->GetClientSize().x)
            tip = text;
    }
    // Movement events come in quick succession; the tip is touched only when its text changes.
    if (tip == m_selected->GetToolTipText())
        return;
    if (tip.empty())
        m_selected->UnsetToolTip();
    else
        m_selected->SetToolTip(tip);
}

void HOWindowDialogFilters::fitSelectedList()
{
    // The list's best width holds its longest line, its frame and its
    // vertical scroll bar. The dialog grows by what the list lacks, so that
    // the pages keep their width, but never past the display's work area:
    // beyond that the list's horizontal scroll bar and the line's tip show the rest.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    m_selected->InvalidateBestSize();
    const int shown = m_selected->GetSize().x;
    // With a list of 300 that needs 420, a dialog of 1016 and a work area of 1920, need is 420 and
    // the dialog grows by 120. If the dialog is already 1900 wide, need stops at 300 + 20 = 320.
    const int need = std::min(m_selected->GetBestSize().x, shown + std::max(0, area.width - GetSize().x));
    m_selected->SetMinSize(wxSize(std::max(need, 100), 100));
    if (need > shown)
        growWidthBy(need - shown);
    Layout();
}

void HOWindowDialogFilters::growWidthBy(int more)
{
    // Grown to the right, moved left as far as it takes to stay on the
    // display, and never wider than it.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    wxRect rect = GetScreenRect();
    // On a work area from 0 to 1919, a dialog at 800 with width 1016 that needs 200 more becomes
    // 1216 wide. Its right edge would be at 2015, so it moves left to 1920 - 1216 = 704.
    rect.width = std::min(rect.width + more, area.width);
    if (rect.GetRight() > area.GetRight())
        rect.x = std::max(area.x, area.GetRight() + 1 - rect.width);
    SetSize(rect);
}

// The reference points into the client data of the line and dies with the line. The index must be
// that of an existing line.
Filter::group& HOWindowDialogFilters::entryGroup(int index)
{
    return static_cast<FilterGroupClientData*>(m_selected->GetClientObject(unsigned(index)))->group();
}

Array<int> HOWindowDialogFilters::selectedEntries() const
{
    wxArrayInt chosen;
    m_selected->GetSelections(chosen);
    // GetSelections promises no order. The callers need ascending indices: they delete from the
    // back and take the first as the topmost line.
    chosen.Sort([](int* a, int* b) { return *a - *b; });
    Array<int> out;
    for (size_t i = 0; i < chosen.size(); ++i)
        out.append(chosen[i]);
    return out;
}

void HOWindowDialogFilters::btnAddSelected(wxCommandEvent&)
{
    // The bell tells the user that no choice was set; btnApply makes the same call without it.
    if (!addSelected())
        vlxBell();
}

void HOWindowDialogFilters::groupSelected(int combination)
{
    const Array<int> chosen = selectedEntries();
    if (chosen.getSize() == 0)
        return;
    // Copies, because the deletions below destroy the groups that entryGroup refers to.
    std::vector<Filter::group> members;
    for (int i = 0; i < chosen.getSize(); ++i)
        members.push_back(entryGroup(chosen.access(i)));
    Filter::group combined = FilterSelection::combine(members, combination, m_section);
    for (int i = chosen.getSize() - 1; i >= 0; --i)
        m_selected->Delete(unsigned(chosen.access(i)));
    // The topmost chosen line gives the place. Nothing above it was removed, so the index still
    // fits, even when the list is now empty and the index is 0.
    const int at = chosen.access(0);
    m_selected->Insert(FilterSelection::entryText(combined), unsigned(at), new FilterGroupClientData(combined));
    fitSelectedList();
    // In a list with multiple selection SetSelection adds to what is selected, so the selection is
    // cleared first.
    m_selected->SetSelection(wxNOT_FOUND);
    m_selected->SetSelection(at);
    // Changing the selection in code sends no event, so the buttons are brought up to date by a
    // direct call.
    wxCommandEvent none;
    lstSelected(none);
}

void HOWindowDialogFilters::btnAndSelected(wxCommandEvent&)
{
    groupSelected(Filter::group::combine_and);
}

void HOWindowDialogFilters::btnOrSelected(wxCommandEvent&)
{
    groupSelected(Filter::group::combine_or);
}

void HOWindowDialogFilters::btnNotSelected(wxCommandEvent&)
{
    groupSelected(Filter::group::combine_not);
}

void HOWindowDialogFilters::btnRemSelected(wxCommandEvent&)
{
    const Array<int> chosen = selectedEntries();
    // Ungrouping works on exactly one line; none or several only ring the bell.
    if (chosen.getSize() != 1) {
        vlxBell();
        return;
    }
    const int index = chosen.access(0);
    // A reference, not a copy: ungroup changes the group stored behind the line, and the line's
    // text has to be renewed from it afterwards.
    Filter::group& entry = entryGroup(index);
    Filter::group taken;
    switch (FilterSelection::ungroup(entry, taken)) {
    case FilterSelection::Ungroup::Refused:
        vlxBell();
        return;
    // The group is still a single entry, so only its text changes.
    case FilterSelection::Ungroup::Negation:
        m_selected->SetString(unsigned(index), FilterSelection::entryText(entry));
        break;
    // The entry came apart: what remains keeps the line, and the part taken out gets a new line
    // right below it. The new line is selected as well, so both parts are at hand for another
    // grouping.
    case FilterSelection::Ungroup::Split:
        m_selected->SetString(unsigned(index), FilterSelection::entryText(entry));
        m_selected->Insert(FilterSelection::entryText(taken), unsigned(index + 1), new FilterGroupClientData(taken));
        m_selected->SetSelection(index + 1);
        break;
    }
    fitSelectedList();
    wxCommandEvent none;
    lstSelected(none);
}

void HOWindowDialogFilters::btnRemove(wxCommandEvent&)
{
    const Array<int> chosen = selectedEntries();
    // Deleted from the back for the same reason as in groupSelected; with nothing selected the
    // loop does not run.
    for (int i = chosen.getSize() - 1; i >= 0; --i)
        m_selected->Delete(unsigned(chosen.access(i)));
    wxCommandEvent none;
    lstSelected(none);
}

void HOWindowDialogFilters::btnRemoveAll(wxCommandEvent&)
{
    // Clear also deletes the client data, so references from entryGroup are no longer valid after
    // it.
    m_selected->Clear();
    wxCommandEvent none;
    lstSelected(none);
}

void HOWindowDialogFilters::lstSelected(wxCommandEvent& event)
{
    // With two or more lines AND, OR and Remove are enabled; with one line NOT, Ungroup and
    // Remove; with none, none of these. Code that changes the list calls this with an empty event,
    // so nothing may be read from it.
    const int k = selectedEntries().getSize();
    getButton(ID_AND)->Enable(k > 1);
    getButton(ID_OR)->Enable(k > 1);
    getButton(ID_NOT)->Enable(k == 1);
    getButton(ID_UNGROUP)->Enable(k == 1);
    getButton(ID_REMOVE)->Enable(k > 0);
    event.Skip();
}

void HOWindowDialogFilters::clbActivate(wxCommandEvent&) {}

// ---------------------------------------------------------------------------
// Named filters

wxString HOWindowDialogFilters::chosenFilter() const
{
    return comboSelection(m_cmbFilters);
}

void HOWindowDialogFilters::refillFilters(const Array<wxString>& names)
{
    // Clear also drops the current choice; a caller that wants one must set it again.
    m_cmbFilters->Clear();
    for (int i = 0; i < names.getSize(); ++i)
        m_cmbFilters->Append(names.access(i));
    // During construction there is no sizer and the constructor does the fitting itself. Later a
    // longer name may need a wider dialog.
    if (GetSizer())
        fitToPage(m_notebook->GetCurrentPage());
}

void HOWindowDialogFilters::btnFilterSave(wxCommandEvent&)
{
    wxString name = m_txtDescription->GetValue();
    // Blanks at both ends are dropped before the tests, so a name made of blanks counts as empty.
    name.Trim(true).Trim(false);
    if (name.empty()) {
        vlxBell();
        return;
    }
    if (name.Contains("\t")) {
        box("The name of a saved filter must not contain a tab character.", "Filter Error", wxOK | wxICON_ERROR);
        return;
    }
    // Saves the lines of the list as they stand, through a filter of its own: m_filter stays as it
    // is, and choices still set in the controls are not included.
    Filter scratch;
    applyValues(scratch);
    const wxString text = scratch.save();
    if (text.empty()) {
        box("Filter '" + escaped(name) + "' is invalid.", "Filter Error", wxOK | wxICON_ERROR);
        return;
    }
    Array<wxString> names;
    wxString error;
    wxBusyCursor busy;
    if (!NamedFilters(m_database, m_viewKey).save(name, text, names, error)) {
        box("Filter '" + escaped(name) + "' was not saved.\nReason: " + escaped(error), "Unable to Save Filter",
            wxOK | wxICON_ERROR);
        return;
    }
    // On success names holds the list to show. On failure the method has already returned and the
    // chooser keeps its entries.
    refillFilters(names);
    // Refilling dropped the choice. SetStringSelection sends no event, so cmbFilters does not load
    // the filter that was just saved.
    m_cmbFilters->SetStringSelection(name);
    box("Filter '" + escaped(name) + "' saved.", "Filter Saved", wxOK | wxICON_INFORMATION);
}

void HOWindowDialogFilters::cmbFilters(wxCommandEvent&)
{
    const wxString name = chosenFilter();
    if (name.empty())
        return;
    wxString text, error;
    if (!NamedFilters(m_database, m_viewKey).load(name, text, error)) {
        box("Filter '" + escaped(name) + "' could not be read.\nReason: " + escaped(error), "Unable to Load Filter",
            wxOK | wxICON_ERROR);
        return;
    }
    // Reading worked but brought no text; unlike damaged text, this only rings the bell.
    if (text.empty()) {
        vlxBell();
        return;
    }
    // A damaged text reads as a tree without entries: say so before the
    // question, so that "Replace" never clears the list for nothing.
    Filter loaded;
    loaded.load(text);
    Filter::group root;
    loaded.getFilters(root);
    bool shown = false;
    // The same test that appendEntry makes: a group without text would get no line. The loop stops
    // at the first group that has one.
    for (int i = 0; i < root.groups.getSize() && !shown; ++i)
        shown = !FilterSelection::entryText(root.groups.access(i)).empty();
    if (!shown) {
        box("Filter '" + escaped(name) + "' could not be read: its stored text is damaged.", "Unable to Load Filter",
            wxOK | wxICON_ERROR);
        return;
    }
    // The question is asked only if the current lines form a filter; otherwise the loaded one goes
    // straight into the list.
    Filter current;
    applyValues(current);
    if (!current.getFilterList(false).empty()) {
        const int answer = box("Would you like to replace the current filter or add this filter to the list?",
                               "Replace Current?", wxYES_NO | wxICON_QUESTION, "&Replace", "&Add");
        // Any answer other than wxYES keeps the current lines, and the loaded ones are appended
        // below them.
        if (answer == wxYES)
            m_selected->Clear();
    }
    initValues(loaded);
    // The loaded name is put in place for the next save.
    m_txtDescription->SetValue(name);
    wxCommandEvent none;
    lstSelected(none);
}

void HOWindowDialogFilters::btnFilterDelete(wxCommandEvent&)
{
    const wxString name = chosenFilter();
    if (name.empty()) {
        vlxBell();
        return;
    }
    Array<wxString> names;
    // removed and the return value are separate results: a filter can be gone although the call as
    // a whole reports a failure.
    bool removed = false;
    wxString error;
    wxBusyCursor busy;
    const bool ok = NamedFilters(m_database, m_viewKey).remove(name, removed, names, error);
    // Follows removed and not ok, so the chooser no longer offers a deleted filter even when an
    // error is reported next.
    if (removed)
        refillFilters(names);
    if (!ok) {
        box("Filter '" + escaped(name) + "' could not be deleted.\nReason: " + escaped(error),
            "Unable to Delete Filter", wxOK | wxICON_ERROR);
        return;
    }
    // No error and nothing removed: the chooser and the description stay as they are, and no
    // message claims a deletion.
    if (!removed)
        return;
    m_txtDescription->SetValue(wxString());
    box("Filter '" + escaped(name) + "' deleted.", "Filter Deleted", wxOK | wxICON_INFORMATION);
}
