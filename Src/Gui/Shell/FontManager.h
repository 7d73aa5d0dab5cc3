#pragma once

#include "Foundation/Array.h"

#include <wx/font.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <map>

// The process-wide font cache: one shared wxFont per combination of size,
// family, style, weight, underline and face name, each with the measured
// width and height of its characters, so that text can be measured later
// without a device context. Fonts are made and measured on the GUI thread;
// a worker asking for a new font has it made there. Without a display the
// sizes are estimated from the point size.
class FontManager
{
public:
    struct font_info
    {
        int pointSize = 0;
        int family = 0;
        int style = 0;
        int weight = 0;
        bool underlined = false;
        wxString faceName;
        wxFont font;
        int extents[256][2] = {}; // width, height of characters 1..255
        std::map<wxUniChar::value_type, std::pair<int, int>> wide; // characters above 255
    };

    static FontManager* inst();

    wxFont getFont(int pointSize, int family, int style, int weight, bool underlined, const wxString& faceName);
    // VantrelHud logs "Caching Font: <face>" for every font it makes.
    static void logCreatedFonts(bool on);

    // Width and height of the text in a font that getFont made; 0 and 0 (and
    // a logged error) for a font it never made.
    wxSize getTextExtent(wxFont& font, const wxString& text);
    wxSize getTextExtent(wxFont& font, const wxString& text, int* width, int* height);

private:
    FontManager() {}
    static void measure(font_info& info);
    static std::pair<int, int> measureChar(const wxFont& font, wxUniChar c);

    wxCriticalSection m_cs;
    Array<font_info*> m_fonts;
};
