// The HUD layout model's records that other parts of the HUD already speak.
#pragma once

#include <wx/string.h>

class LayoutManager
{
public:
    // The stored form of a font: toolkit values, no font object, so that core
    // code and the HUD channel carry it as six numbers and a name.
    struct font_info
    {
        int m_pointSize = 8;
        // 70 default, 71 decorative, 72 roman, 73 script, 74 swiss, 75 modern, 76 teletype
        int m_family = 70;
        wxString m_faceName;
        // 90 normal, 93 italic, 94 slant
        int m_style = 90;
        // 90 normal, 91 light, 92 bold
        int m_weight = 90;
        bool m_underline = false;
    };
};
