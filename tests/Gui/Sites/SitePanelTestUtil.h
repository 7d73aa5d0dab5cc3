// What the site settings panel tests share: a frame over fresh settings with
// scripted folder choosers and recorded message boxes, and small drivers
// that raise the events a user's clicks would.
#pragma once

#include "TestSupport.h"

#include "GuiTestUtil.h"
#include "FreshSettings.h"
#include "GuiFakes.h"

#include "Foundation/Array.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace sitepaneltest {

inline std::vector<wxString> items(wxComboBox* box)
{
    std::vector<wxString> out;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        out.push_back(box->GetString(i));
    return out;
}

inline std::vector<wxString> texts(const Array<wxString>& a)
{
    std::vector<wxString> out;
    for (int i = 0; i < a.getSize(); ++i)
        out.push_back(a.access(i));
    return out;
}

inline Array<wxString> folders(const std::vector<wxString>& items)
{
    Array<wxString> out;
    for (const wxString& s : items)
        out.append(s);
    return out;
}

// Removes folder and what it holds, when it exists (a missing folder would
// log an error, whose box blocks a window test).
inline void removeFolder(const wxString& folder)
{
    if (wxDirExists(folder))
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

// The dark red texts anywhere on the window.
inline void collectAlerts(wxWindow* root, std::vector<wxString>& out)
{
    for (wxWindow* child : root->GetChildren()) {
        if (wxStaticText* label = wxDynamicCast(child, wxStaticText))
            if (label->GetForegroundColour() == wxColour(150, 0, 0))
                out.push_back(label->GetLabel());
        collectAlerts(child, out);
    }
}
inline std::vector<wxString> alerts(wxWindow* root)
{
    std::vector<wxString> out;
    collectAlerts(root, out);
    return out;
}

class PanelFixture : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "site settings", wxDefaultPosition, wxSize(480, 360));
    }
    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->Yield(true);
    }

    // A new panel filling the frame.
    template <class Panel> Panel* open()
    {
        Panel* panel = new Panel(m_frame);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer, true);
        m_frame->Layout();
        return panel;
    }
    void select(wxComboBox* box, const wxString& text)
    {
        ASSERT_TRUE(box->SetStringSelection(text)) << text;
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // A click (button or check box) on the child id of target.
    void click(wxWindow* target, int id, wxEventType type = wxEVT_BUTTON)
    {
        wxWindow* control = target->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        wxCommandEvent event(type, id);
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<wxString> captions() const
    {
        std::vector<wxString> out;
        for (const auto& box : m_boxes.boxes)
            out.push_back(box.caption);
        return out;
    }
    void screenshot(const wxString& name)
    {
        m_frame->Show();
        m_frame->Raise();
        m_frame->Update();
        guitest::pumpUntil([] { return false; }, 300);
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << name;
        EXPECT_TRUE(guitest::screenshot(m_frame, name));
    }

    wxFrame* m_frame = nullptr;
    vltest::RecordingBoxes m_boxes{wxOK};
    vltest::ScriptedChooser m_chooser;
};

} // namespace sitepaneltest
