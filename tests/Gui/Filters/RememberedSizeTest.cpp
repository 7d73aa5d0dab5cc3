// Controls given the size an earlier one of the same texts was measured at
// lay out as a freshly measured control does, and a control in another font
// is measured again.
#include "GuiTestUtil.h"

#include "Gui/Filters/RememberedSize.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

TEST(RememberedSize, LaterControlsLayOutAsMeasuredOnesInTheirOwnFont)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Sizes", wxPoint(0, 0), wxSize(600, 300));
    const wxString choices[] = {"Greater Than or Equal To", "Exactly", "Between"};
    const wxString key = "test combo\n" + choices[0];
    auto remembered = [&](wxWindow* parent) {
        return withRememberedSize<wxComboBox>(key, [&](const wxSize& size) {
            return new wxComboBox(parent, wxID_ANY, choices[1], wxDefaultPosition, size, 3, choices,
                                  wxCB_READONLY | wxCB_DROPDOWN);
        });
    };
    auto measured = [&](wxWindow* parent) {
        return new wxComboBox(parent, wxID_ANY, choices[1], wxDefaultPosition, wxDefaultSize, 3, choices,
                              wxCB_READONLY | wxCB_DROPDOWN);
    };
    remembered(frame);

    const struct
    {
        const char* what;
        int pointSize; // 0: the frame's own font
    } cases[] = {{"the same font", 0}, {"a larger font", 20}, {"the first font again", 0}};
    for (const auto& c : cases) {
        auto* parent = new wxPanel(frame);
        if (c.pointSize)
            parent->SetFont(wxFont(wxFontInfo(c.pointSize)));
        wxComboBox* given = remembered(parent);
        wxComboBox* fresh = measured(parent);
        EXPECT_EQ(given->GetFont().GetNativeFontInfoDesc(), fresh->GetFont().GetNativeFontInfoDesc()) << c.what;
        EXPECT_EQ(given->GetSize(), fresh->GetSize()) << c.what;
        EXPECT_EQ(given->GetBestSize(), fresh->GetBestSize()) << c.what;
        EXPECT_EQ(given->GetEffectiveMinSize(), fresh->GetEffectiveMinSize()) << c.what;
        // A longer entry later still widens it, as it widens a measured one.
        given->Append("A much longer entry than any of the others");
        fresh->Append("A much longer entry than any of the others");
        EXPECT_EQ(given->GetBestSize(), fresh->GetBestSize()) << c.what;
    }
    frame->Destroy();
    guitest::pumpUntil([] { return false; }, 50);
}

} // namespace
