// The HUD configuration frame under test: a temporary HOME whose layouts
// archive holds the two default profiles and the profile "Cash - Test"
// (groups shown for everyone, as a popup and as table averages; items of
// every type; colour ranges; a font this machine lacks), the shipped
// statistics, message boxes and the frame's small dialogs answered by the
// test, and the bell counted.
#pragma once

#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlListItems.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/HudConfig/HudConfigModel.h"
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"
#include "Gui/Shell/Bell.h"
#include "Hud/Layouts/LayoutManager.h"
#include "Statistics/StatManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace hudconfigtest {

typedef LayoutManager LM;
typedef WindowFrameHudStatsConfig Frame;

inline std::string str(const wxString& text)
{
    return text.utf8_string();
}

inline Array<wxString> texts(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* t : list)
        out.append(wxString::FromUTF8(t));
    return out;
}

inline LM::cond_fmt range(double from, double to, unsigned int colour)
{
    LM::cond_fmt r;
    r.m_from = from;
    r.m_to = to;
    r.m_colour = colour;
    return r;
}

// "Cash - Test": "Seats" (shown for everyone, navigation to "Pop"), "Pop"
// (popup only) and "Table" (table averages), in that order.
inline void addTestProfile(LM& model)
{
    wxString error;
    model.addProfile("Cash - Test", error);
    model.addGroup("Cash - Test", "Seats", LM::group_normal, "/", 2, LM::show_everyone,
                   "TTL:Stats\tPOP:Pop\nTTL:Turn\tPOP:Table\n", "", true, 0x102030, 25);
    LM::font_info geneva;
    geneva.m_pointSize = 10;
    geneva.m_faceName = "Geneva";
    LM::font_info bold;
    bold.m_pointSize = 12;
    bold.m_family = 74;
    bold.m_faceName = "Geneva";
    bold.m_style = 93;
    bold.m_weight = 92;
    Array<LM::cond_fmt> ranges;
    ranges.append(range(0, 12.125, 0x0000FF));
    ranges.append(range(12.125, 100, 0x00FF00));
    model.addGroupItem("Cash - Test", "Seats", "New Line", LM::item_special, geneva, 0xFFFFFF, 0, 0, "", "", 0, "",
                       false, true, LM::position_all, Array<LM::cond_fmt>());
    model.addGroupItem("Cash - Test", "Seats", "VP$IP", LM::item_stat, bold, 0x4080FF, 0x000010, 1, "VP: ", "%", 2304,
                       "", true, false, LM::position_late, ranges);
    model.addGroupItem("Cash - Test", "Seats", "_TXT:Hands", LM::item_text, geneva, 0xFFFFFF, 0, 0, "", "", 0, "",
                       false, true, LM::position_all, Array<LM::cond_fmt>());
    model.addGroupItem("Cash - Test", "Seats", "Pop", LM::item_group, geneva, 0xFFFFFF, 0, 0, "", "", 0, "", false,
                       true, LM::position_all, Array<LM::cond_fmt>());
    model.addGroup("Cash - Test", "Pop", LM::group_grid, "", 6, LM::show_popup_only, "", "", false, 0, 7);
    model.addGroupItem("Cash - Test", "Pop", "PFR", LM::item_stat, geneva, 0xFFFFFF, 0, 0, "", "", 0, "", false, true,
                       LM::position_all, Array<LM::cond_fmt>());
    model.addGroup("Cash - Test", "Table", LM::group_normal, "-", 1, LM::show_table_averages, "", "", false, 0, 40);
    model.addGroupItem("Cash - Test", "Table", "VP$IP", LM::item_stat, geneva, 0xFFFFFF, 0, 0, "", "", 0, "", false,
                       true, LM::position_all, Array<LM::cond_fmt>());
}

// Every member of a profile's groups and items, one line each.
inline std::string dumpGroups(const Array<LM::group_info>& groups)
{
    std::string out;
    for (int g = 0; g < groups.getSize(); ++g) {
        const LM::group_info& x = groups.access(g);
        out += str(wxString::Format("group[%s|%d|%s|%d|%d|%s|%s|%d|%06x|%d]\n", x.m_name, x.m_type, x.m_separator,
                                    x.m_padding, x.m_showType, x.m_popupGroup, x.m_filters, x.m_transBack,
                                    x.m_colorBack, x.m_translucency));
        for (int i = 0; i < x.m_items.getSize(); ++i) {
            const LM::group_item_info& it = x.m_items.access(i);
            const LM::font_info& f = it.m_font;
            out += str(wxString::Format(" item[%s|%d|%06x|%06x|%d|%s|%s|%d|%s|%d|%d|%d|font(%d,%d,%s,%d,%d,%d)",
                                        it.m_stat, it.m_type, it.m_colorFore, it.m_colorBack, it.m_decimals,
                                        it.m_prefix, it.m_suffix, it.m_align, it.m_popup, it.m_percent,
                                        it.m_transBack, it.m_positionType, f.m_pointSize, f.m_family, f.m_faceName,
                                        f.m_style, f.m_weight, f.m_underline));
            for (int r = 0; r < it.m_condFormat.getSize(); ++r) {
                const LM::cond_fmt& c = it.m_condFormat.access(r);
                out += str(wxString::Format("|range(%.17g,%.17g,%06x)", c.m_from, c.m_to, c.m_colour));
            }
            out += "]\n";
        }
    }
    return out;
}

// The profile as a fresh model reads it from the archive on disk.
inline std::string archivedProfile(const wxString& profile)
{
    LM fresh;
    wxString error;
    EXPECT_TRUE(fresh.load(error)) << str(error);
    return dumpGroups(fresh.findProfileInfo(profile) ? fresh.findProfileInfo(profile)->m_groups
                                                      : Array<LM::group_info>());
}

// The scripted answers of the frame's small dialogs: each step gets the built
// dialog and returns its result; a dialog with no step left is cancelled.
class Dialogs
{
public:
    using Step = std::function<int(wxDialog&)>;
    Dialogs()
    {
        Frame::setDialogHookForTests([this](wxDialog& dialog) {
            titles.push_back(str(dialog.GetTitle()));
            if (m_steps.empty())
                return static_cast<int>(wxID_CANCEL);
            Step step = m_steps.front();
            m_steps.pop_front();
            return step(dialog);
        });
    }
    ~Dialogs() { Frame::setDialogHookForTests({}); }
    void then(Step step) { m_steps.push_back(std::move(step)); }
    bool done() const { return m_steps.empty(); }
    std::vector<std::string> titles;

private:
    std::deque<Step> m_steps;
};

// A named control of a dialog.
template <class T>
T* field(wxDialog& dialog, const char* name)
{
    T* found = dynamic_cast<T*>(wxWindow::FindWindowByName(name, &dialog));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Presses the dialog's OK button: the dialog's result when it closed, else
// wxID_NONE (it stayed open).
inline int pressOk(wxDialog& dialog)
{
    dialog.SetReturnCode(wxID_NONE);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.GetEventHandler()->ProcessEvent(click);
    return dialog.GetReturnCode();
}

// Fills the named fields of a dialog and presses OK.
inline Dialogs::Step fill(std::vector<std::pair<const char*, wxString>> values)
{
    return [values](wxDialog& dialog) {
        for (const auto& v : values)
            if (wxTextCtrl* text = field<wxTextCtrl>(dialog, v.first))
                text->ChangeValue(v.second);
        return pressOk(dialog);
    };
}

// The profile name dialog: the name and the kind, then OK.
inline Dialogs::Step profileName(const wxString& name, bool tournament = false)
{
    return [name, tournament](wxDialog& dialog) {
        field<wxTextCtrl>(dialog, "name")->ChangeValue(name);
        field<wxRadioButton>(dialog, tournament ? "tournament" : "cash")->SetValue(true);
        return pressOk(dialog);
    };
}

// The frame's surroundings on top of a fixture with fresh settings (the
// plain one, or a HUD driver's).
template <class Base>
class HudConfigWith : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        StatManager::inst()->loadStats();
        wxMkPath(Options::getConfigDirectory());
        clearLayoutFiles();
        LM model;
        model.createDefault("Cash - Default");
        model.createDefault("Tournament - Default");
        addTestProfile(model);
        wxString error;
        ASSERT_TRUE(model.save(error)) << str(error);
        ASSERT_TRUE(LayoutManager::inst()->load(error)) << str(error);
        vlxSetBellHook([this] { ++bells; });
        // Apply marks no HUD of the program's driver.
        Frame::setRefreshAllForTests([this] { ++refreshes; });
    }

    void TearDown() override
    {
        closeFrame();
        vlxSetBellHook({});
        Frame::setRefreshAllForTests({});
        clearLayoutFiles();
        Options::setDirectory(m_previousDirectory);
        Base::TearDown();
    }

    static void clearLayoutFiles()
    {
        Array<wxString> paths = wxDirFiles(Options::getConfigDirectory(), "Layouts.vl3*");
        for (int i = 0; i < paths.getSize(); ++i)
            wxRemoveFile(paths.access(i));
    }

    Frame* openFrame(const wxString& profile)
    {
        Frame* frame = Frame::open(profile);
        EXPECT_NE(frame, nullptr);
        guitest::pumpUntil([] { return false; }, 50);
        return frame;
    }

    // Closes the open frame as the close box does and waits until it is gone.
    static void closeFrame()
    {
        if (Frame* frame = Frame::get()) {
            frame->Close(true);
            EXPECT_TRUE(guitest::pumpUntil([] { return Frame::get() == nullptr; }));
        }
    }

    static void click(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window->FindWindow(id));
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void menu(Frame* frame, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    static void chooseProfile(Frame* frame, const wxString& name)
    {
        frame->profileChoice()->SetStringSelection(name);
        wxCommandEvent event(wxEVT_CHOICE, Frame::ID_PROFILE);
        event.SetEventObject(frame->profileChoice());
        frame->GetEventHandler()->ProcessEvent(event);
    }
    static void chooseShow(Frame* frame, int entry)
    {
        frame->groupShow()->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, Frame::ID_GROUP_SHOW);
        event.SetEventObject(frame->groupShow());
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // Selects the group of that name in the group list (through the list's
    // own selection, as a click does).
    static void selectGroup(Frame* frame, const wxString& name)
    {
        ReportCtrl* list = frame->groupList();
        for (int row = 0; row < list->getRowCount(); ++row)
            if (list->getDataIndex(row, 1) == name) {
                list->setActiveRow(row);
                return;
            }
        ADD_FAILURE() << "no group " << str(name);
    }
    // Double-clicks a row of a grid (its selection first, then activation).
    static void doubleClick(ReportCtrl* list, int row)
    {
        list->setActiveRow(row);
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.SetIndex(row);
        list->GetEventHandler()->ProcessEvent(event);
    }
    // The cells of a grid, "a,b|c,d|".
    static std::string rows(ReportCtrl* list)
    {
        std::string out;
        for (int row = 0; row < list->getRowCount(); ++row) {
            for (int col = 0; col < list->getColumnCount(); ++col)
                out += (col ? "," : "") + str(list->getDataIndex(row, col));
            out += "|";
        }
        return out;
    }
    static std::string rows(CtrlListItems* list)
    {
        std::string out;
        for (int row = 0; row < list->getItemCount(); ++row) {
            const Array<wxString> cells = list->getItem(row);
            for (int col = 0; col < cells.getSize(); ++col)
                out += (col ? "," : "") + str(cells.access(col));
            out += "|";
        }
        return out;
    }

    vltest::RecordingBoxes boxes{wxOK};
    Dialogs dialogs;
    int bells = 0;
    int refreshes = 0;

private:
    wxString m_previousDirectory;
};

typedef HudConfigWith<FreshSettings> HudConfigTest;

} // namespace hudconfigtest
