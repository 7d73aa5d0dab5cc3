// Helpers of the chart, graph and display tests: pixel readings of rendered
// images, the program folder for the shipped images, and screenshots.
#pragma once

#include "GuiTestUtil.h"
#include "Foundation/Options.h"
#include "TestSupport.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <functional>

namespace charttest {

// The colour is within tolerance of the pixel at (x, y).
inline bool near(const wxImage& image, int x, int y, const wxColour& c, int tolerance = 40)
{
    return std::abs(image.GetRed(x, y) - c.Red()) + std::abs(image.GetGreen(x, y) - c.Green()) +
               std::abs(image.GetBlue(x, y) - c.Blue()) <=
           tolerance;
}

inline bool white(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 250 && image.GetGreen(x, y) > 250 && image.GetBlue(x, y) > 250;
}

// The pixels of the rectangle (clipped to the image) for which test holds.
inline int countWhere(const wxImage& image, const wxRect& rect, const std::function<bool(int, int)>& test)
{
    int n = 0;
    for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
        for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x)
            if (test(x, y))
                ++n;
    return n;
}

// Runs of consecutive indexes for which the test holds: (first, last) pairs.
inline std::vector<std::pair<int, int>> runs(int from, int to, const std::function<bool(int)>& test)
{
    std::vector<std::pair<int, int>> out;
    int start = -1;
    for (int i = from; i <= to + 1; ++i) {
        const bool on = i <= to && test(i);
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            out.push_back({start, i - 1});
            start = -1;
        }
    }
    return out;
}

// Points the program folder at the source tree for the test, so the shipped
// images (watermark, icons) are found.
class ProgramFolder
{
public:
    ProgramFolder() : m_before(Options::getDirectory())
    {
        wxInitAllImageHandlers();
        wxFileName folder = wxFileName::DirName(wxString::FromUTF8(vltest::dataDir()) + "/..");
        folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        Options::setDirectory(folder.GetPath());
    }
    ~ProgramFolder() { Options::setDirectory(m_before); }
    static wxString images() { return Options::getDirectory() + "/Data/Images"; }

private:
    wxString m_before;
};

// build/tests/screenshots/<name>.png, the folder made when missing.
inline wxString screenshotPath(const wxString& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxFileName::Mkdir("screenshots", 0755, wxPATH_MKDIR_FULL);
    return "screenshots/" + name + ".png";
}

} // namespace charttest
