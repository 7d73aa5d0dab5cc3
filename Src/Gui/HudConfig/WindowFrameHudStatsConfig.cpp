// The frame itself: building it, the working copy, Apply and OK, closing.
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/CtrlListItems.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/HudConfig/HudConfigDialogs.h"
#include "Gui/HudConfig/HudConfigModel.h"
#include "Gui/Shell/Bell.h"
#include "Hud/HudServices.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <exception>

using namespace hudconfig;

namespace {

const char* const kSource = "HudStatsConfig";

WindowFrameHudStatsConfig* g_window = nullptr;
std::function<void()> g_refreshAllForTests;
std::function<int(wxDialog&)> g_dialogHook;

// The table menu's configure entry opens the frame on the table's profile.
class ConfigWindow : public HudStatsConfigWindow
{
public:
    void open(const wxString& profile) override { WindowFrameHudStatsConfig::open(profile); }
};

void fatalBox(const wxString& what)
{
    box(nullptr,
        "An error occurred during the Hud process.\n\nException: " + vlxMessageEscape(what) +
            "\n\nPlease restart Vantrel.",
        "Fatal Hud Error", wxOK | wxICON_ERROR);
}

} // namespace

// ---------------------------------------------------------------------------
// Opening and the hooks
// ---------------------------------------------------------------------------

WindowFrameHudStatsConfig* WindowFrameHudStatsConfig::open(wxString profile)
{
    if (g_window) {
        if (g_window->IsIconized())
            g_window->Iconize(false);
        g_window->Raise();
        vlxBell();
        return nullptr;
    }
    WindowFrameHudStatsConfig* frame = new WindowFrameHudStatsConfig(profile);
    frame->Show(true);
    frame->Raise();
    return frame;
}

WindowFrameHudStatsConfig* WindowFrameHudStatsConfig::get()
{
    return g_window;
}

void WindowFrameHudStatsConfig::registerHooks()
{
    static ConfigWindow window;
    HudServices::setStatsConfigWindow(&window);
}

void WindowFrameHudStatsConfig::setRefreshAllForTests(std::function<void()> refreshAll)
{
    g_refreshAllForTests = std::move(refreshAll);
}

void WindowFrameHudStatsConfig::setDialogHookForTests(std::function<int(wxDialog&)> hook)
{
    g_dialogHook = std::move(hook);
}

int WindowFrameHudStatsConfig::showDialog(wxDialog& dialog)
{
    if (g_dialogHook)
        return g_dialogHook(dialog);
    return dialog.ShowModal();
}

// ---------------------------------------------------------------------------
// Building and closing
// ---------------------------------------------------------------------------

WindowFrameHudStatsConfig::WindowFrameHudStatsConfig(wxString profile) : WindowFrame("Configure Hud Profiles", true)
{
    g_window = this;
    wxPanel* panel = new wxPanel(this, wxID_ANY);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(panel, wxID_ANY, "Profile:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_cmbProfile = new wxChoice(panel, ID_PROFILE);
    const Array<wxString> profiles = LayoutManager::inst()->getProfiles();
    int selected = 0;
    for (int i = 0; i < profiles.getSize(); ++i) {
        m_cmbProfile->Append(profiles.access(i));
        if (profiles.access(i) == profile)
            selected = i;
    }
    if (profiles.getSize() > 0)
        m_cmbProfile->SetSelection(selected);
    m_profile = m_cmbProfile->GetStringSelection();
    top->Add(m_cmbProfile, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    top->Add(new wxButton(panel, ID_PROFILE_OPTIONS, "O&ptions", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
             0, wxALIGN_CENTER_VERTICAL);

    m_notebook = new wxFlatNotebook(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_NO_X_BUTTON | wxFNB_NO_NAV_BUTTONS | wxFNB_NODRAG | wxFNB_VC8,
                                    "hudConfigPages");
    wxPanel* groupPage = new wxPanel(m_notebook, wxID_ANY);
    wxPanel* statsPage = new wxPanel(m_notebook, wxID_ANY);
    wxPanel* optionsPage = new wxPanel(m_notebook, wxID_ANY);
    initTabGroup(groupPage);
    initTabStats(statsPage);
    initTabOptions(optionsPage);
    m_notebook->AddPage(groupPage, "Group", true);
    m_notebook->AddPage(statsPage, "Stats", false);
    m_notebook->AddPage(optionsPage, "Hud Options", false);

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(panel, ID_OK, "&OK"), 0, wxALL, 5);
    bottom->Add(new wxButton(panel, ID_APPLY, "&Apply"), 0, wxALL, 5);
    bottom->Add(new wxButton(panel, wxID_OK, "&Close"), 0, wxALL, 5);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, 8);
    column->Add(m_notebook, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(bottom, 0, wxALIGN_CENTER | wxALL, 4);
    panel->SetSizer(column);
    wxBoxSizer* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(panel, 1, wxEXPAND);
    SetSizer(whole);

    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnApply, this, ID_APPLY);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnOK, this, ID_OK);
    Bind(wxEVT_CHOICE, &WindowFrameHudStatsConfig::cmbProfile, this, ID_PROFILE);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnProfOpts, this, ID_PROFILE_OPTIONS);
    Bind(wxEVT_MENU, &WindowFrameHudStatsConfig::btnProfNew, this, ID_PROFILE_NEW);
    Bind(wxEVT_MENU, &WindowFrameHudStatsConfig::btnProfDel, this, ID_PROFILE_DELETE);
    Bind(wxEVT_MENU, &WindowFrameHudStatsConfig::btnProfDup, this, ID_PROFILE_DUPLICATE);
    Bind(wxEVT_MENU, &WindowFrameHudStatsConfig::btnProfImp, this, ID_PROFILE_IMPORT);
    Bind(wxEVT_MENU, &WindowFrameHudStatsConfig::btnProfExp, this, ID_PROFILE_EXPORT);
    Bind(wxEVT_MENU, &WindowFrameHudStatsConfig::btnProfRep, this, ID_PROFILE_REPLACE);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowFrameHudStatsConfig::lstChangeSelGroup, this, ID_GROUPS);
    Bind(wxEVT_CHOICE, &WindowFrameHudStatsConfig::cmbGroupShow, this, ID_GROUP_SHOW);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnGroupNew, this, ID_GROUP_NEW);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnGroupDel, this, ID_GROUP_DELETE);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnGroupImp, this, ID_GROUP_IMPORT);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnGroupExp, this, ID_GROUP_EXPORT);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &WindowFrameHudStatsConfig::lstActivateAvlSpecial, this, ID_SPECIAL);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WindowFrameHudStatsConfig::lstChangeSelGroupItem, this, ID_ITEMS);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &WindowFrameHudStatsConfig::lstActivateUsing, this, ID_ITEMS);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnItemMvUp, this, ID_ITEM_UP);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnItemMvDn, this, ID_ITEM_DOWN);
    Bind(wxEVT_BUTTON, &WindowFrameHudStatsConfig::btnAddText, this, ID_ADD_TEXT);

    load();
    SetMinSize(wxSize(1000, 600));
    SetSize(wxSize(1000, 600));
    Layout();
    CentreOnParent();
    Raise();
}

WindowFrameHudStatsConfig::~WindowFrameHudStatsConfig()
{
    // Whatever was not applied goes: the model takes the layouts file again.
    // Without a file (nothing was ever saved) reading it would keep the
    // changes, and a later save would write them: the model goes back to
    // what a start without the file gives, the default profiles.
    LayoutManager* model = LayoutManager::inst();
    wxString ignored;
    {
        wxMutexLocker lock(model->getMutex());
        if (!wxFileName::FileExists(LayoutManager::archivePath())) {
            const Array<wxString> profiles = model->getProfiles();
            for (int i = 0; i < profiles.getSize(); ++i)
                model->removeProfile(profiles.access(i));
        }
        model->load(ignored);
    }
    if (g_window == this)
        g_window = nullptr;
}

// ---------------------------------------------------------------------------
// The working copy
// ---------------------------------------------------------------------------

void WindowFrameHudStatsConfig::load()
{
    loadWorkingCopy(true);
}

void WindowFrameHudStatsConfig::loadWorkingCopy(bool mayFillDefault)
{
    m_currentGroup = -1;
    m_currentGroupItem = -1;
    m_profile = m_cmbProfile->GetStringSelection();
    m_groups = HudConfigModel::readGroups(*LayoutManager::inst(), m_profile);
    // The default content is made once: a profile it cannot fill (one that
    // no longer exists) stays empty instead of being tried for ever.
    if (m_groups.getSize() == 0 && mayFillDefault && !m_profile.empty()) {
        LayoutManager::inst()->createDefault(m_profile);
        loadWorkingCopy(false);
        return;
    }
    m_statSection = m_profile.StartsWith("Cash - ") ? "Holdem Cash Player Statistics"
                                                     : "Holdem Tournament Player Statistics";
    m_lstStats->changeSection(m_statSection);
    populateGroups();
}

void WindowFrameHudStatsConfig::save()
{
    if (m_noSave)
        return;
    LayoutManager* model = LayoutManager::inst();
    if (!model->hasProfile(m_profile))
        return;
    saveGroupItem();
    saveGroup();
    HudConfigModel::writeGroups(*model, m_profile, m_groups);
}

void WindowFrameHudStatsConfig::cmbProfile(wxCommandEvent&)
{
    save();
    load();
}

// ---------------------------------------------------------------------------
// Apply and OK
// ---------------------------------------------------------------------------

bool WindowFrameHudStatsConfig::apply()
{
    try {
        return applySteps();
    } catch (const std::exception& e) {
        const wxString what = wxString::FromUTF8(e.what());
        logMessage(kSource, "Exception: " + what);
        fatalBox(what);
    } catch (...) {
        logMessage(kSource, "Unknown exception");
        fatalBox("Unknown");
    }
    return true;
}

bool WindowFrameHudStatsConfig::applySteps()
{
    save();
    storeOptions();
    wxString error;
    // A layouts file that cannot be written keeps the old one: the player
    // hears of it and the frame keeps the work, so that nothing is lost
    // unseen.
    const bool saved = LayoutManager::inst()->save(error);
    if (!saved)
        errorBox(this, vlxMessageEscape(error), "Unable to Save Layouts");
    if (g_refreshAllForTests)
        g_refreshAllForTests();
    else
        TableManager::inst()->refreshAll(nullptr);
    return saved;
}

void WindowFrameHudStatsConfig::storeOptions()
{
    HudOptions::muckedCardsDisplay(m_chkMuckedDisplay->GetValue());
    HudOptions::muckedCardsLength(std::max(1, wxGetAsInt(m_txtMuckedLength->GetValue(), 10, 0)));
    HudOptions::muckedCardsTranslucency(m_sldMuckedTranslucency->GetValue());
    HudOptions::notesTranslucency(m_sldNotesTranslucency->GetValue());
    HudOptions::minHandsRequired(wxGetAsInt(m_txtMinHands->GetValue(), 10, 0));
    HudOptions::currentLimitOnly(m_chkCurrentLimit->GetValue());
    HudOptions::currentBlindOnly(m_chkCurrentBlind->GetValue());
    HudOptions::retrieveSessionStats(m_chkSessionStats->GetValue());

    int lastX = wxGetAsInt(m_txtLastXHands->GetValue(), 10, 0);
    if (lastX > 0) {
        const wxString question =
            wxString("Using the 'Last %s Hands' filter will disable Vantrel's use of the cache.\n\n"
                     "The cache is used to improve Hud performance and disabling it may cause poor performance.\n\n"
                     "Are you sure you want to use this filter?");
        wxString message = question;
        message.Replace("%s", wxFormatNumber(lastX, 0, true));
        const int answer = wxMessageBoxVL3(message, "Confirm Filter Use", wxYES_NO | wxICON_EXCLAMATION, this, true,
                                           wxYES, 0, "&OK", "&Cancel", "&Yes", "&No");
        if (answer != wxYES)
            lastX = 0;
    }
    HudOptions::lastXHands(lastX);

    Array<int> mins, maxes;
    for (int row = 0; row < m_lstPlayerRanges->getItemCount(); ++row) {
        const Array<wxString> texts = m_lstPlayerRanges->getItem(row);
        mins.append(wxGetAsInt(texts.access(0), 10, 0));
        maxes.append(wxGetAsInt(texts.access(1), 10, 0));
    }
    HudOptions::playerRangesSet(mins, maxes);

    Array<int> from, to, every;
    for (int row = 0; row < m_lstRefreshRates->getItemCount(); ++row) {
        const Array<wxString> texts = m_lstRefreshRates->getItem(row);
        from.append(wxGetAsInt(texts.access(0), 10, 0));
        to.append(wxGetAsInt(texts.access(1), 10, 0));
        every.append(wxGetAsInt(texts.access(2), 10, 0));
    }
    HudOptions::refreshRatesSet(from, to, every);

    Array<wxString> databases;
    for (unsigned int i = 0; i < m_clbDatabases->GetCount(); ++i)
        if (m_clbDatabases->IsChecked(i))
            databases.append(m_clbDatabases->GetString(i));
    HudOptions::databases(databases);
}

void WindowFrameHudStatsConfig::btnApply(wxCommandEvent&)
{
    apply();
}

void WindowFrameHudStatsConfig::btnOK(wxCommandEvent&)
{
    if (apply())
        Close(true);
}
