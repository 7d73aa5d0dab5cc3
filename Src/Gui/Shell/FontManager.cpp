/*
 * Makes fonts on demand, measures their characters once and answers later size questions from the
 * stored numbers. getFont searches the list under m_cs, makes and measures a missing font with the
 * lock released, then searches again before adding it. getTextExtent finds the entry whose font
 * equals the one passed and adds up its character sizes, so a font has to come from getFont first.
 * Entries are never removed, and the list and the sizes of wide characters are shared by all
 * threads under the same lock.
 */
#include "Gui/Shell/FontManager.h"

#include "Foundation/GuiCall.h"
#include "Foundation/Log.h"

#include <wx/app.h>
#include <wx/dcmemory.h>

#include <atomic>

namespace {

const int kGuiFontTimeoutMs = 10000;

// Atomic because the switch can be set on one thread while a font is being made on another.
std::atomic<bool> g_logCreated{false};

bool haveDisplay()
{
    return wxTheApp && wxTheApp->IsGUI();
}

// Estimated sizes when nothing can be measured.
std::pair<int, int> estimate(const wxFont& font)
{
    // Takes 0.6 of the point size as width and 1.2 as height; adding 5 before dividing by 10
    // rounds to the nearest pixel. 10 points give 6 by 12, and 9 points give 59 / 10 = 5 by 113 /
    // 10 = 11.
    int size = font.IsOk() ? font.GetPointSize() : 10;
    return {(size * 6 + 5) / 10, (size * 12 + 5) / 10};
}

} // namespace

FontManager* FontManager::inst()
{
    // Created on the first call, which C++ makes safe between threads, and never deleted, so the
    // cached fonts are not destroyed by static cleanup at exit.
    static FontManager* instance = new FontManager();
    return instance;
}

// Runs with m_cs held by getTextExtent, on whichever thread asked, so it must not take that lock
// or wait for the GUI thread. Off the GUI thread it falls back to the estimate.
std::pair<int, int> FontManager::measureChar(const wxFont& font, wxUniChar c)
{
    if (!haveDisplay() || !wxThread::IsMain())
        return estimate(font);
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxString(c), &w, &h);
    dc.SelectObject(wxNullBitmap);
    return {w, h};
}

void FontManager::measure(font_info& info)
{
    if (!haveDisplay()) {
        std::pair<int, int> e = estimate(info.font);
        // Starts at 1: entry 0 keeps its zero size, and getTextExtent skips the null character as
        // well.
        for (int c = 1; c < 256; ++c) {
            info.extents[c][0] = e.first;
            info.extents[c][1] = e.second;
        }
        return;
    }
    // A memory DC needs a bitmap selected before it can measure; the 16 by 16 size does not limit
    // the extents it reports.
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetFont(info.font);
    for (int c = 1; c < 256; ++c) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(wxString(wxUniChar(c)), &w, &h);
        info.extents[c][0] = w;
        info.extents[c][1] = h;
    }
    // The HUD's infinity sign is measured with the font, so that stat texts
    // sized off the GUI thread get its real width.
    const wxUniChar infinity(0x221E);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxString(infinity), &w, &h);
    info.wide[infinity.GetValue()] = {w, h};
    dc.SelectObject(wxNullBitmap);
}

wxFont FontManager::getFont(int pointSize, int family, int style, int weight, bool underlined,
                            const wxString& faceName)
{
    {
        // The lock covers only the search. Held any longer, a worker waiting for the GUI thread
        // below would block a GUI thread that is itself waiting for m_cs.
        wxCriticalSectionLocker lock(m_cs);
        for (int i = 0; i < m_fonts.getSize(); ++i) {
            font_info* f = m_fonts.access(i);
            if (f->pointSize == pointSize && f->family == family && f->style == style && f->weight == weight &&
                f->underlined == underlined && f->faceName == faceName)
                return f->font;
        }
    }
    font_info* info = new font_info;
    info->pointSize = pointSize;
    info->family = family;
    info->style = style;
    info->weight = weight;
    info->underlined = underlined;
    info->faceName = faceName;
    // Needs no lock, because info is not in the list yet and no other caller can reach it.
    auto make = [info] {
        info->font = wxFont(info->pointSize, static_cast<wxFontFamily>(info->family),
                            static_cast<wxFontStyle>(info->style), static_cast<wxFontWeight>(info->weight),
                            info->underlined, info->faceName);
        if (g_logCreated)
            logMessage("FontManager", "Caching Font: " + info->faceName);
        measure(*info);
    };
    // Fonts are toolkit objects: a worker has the GUI thread make them.
    if (!haveDisplay() || wxThread::IsMain())
        make();
    else if (!vlxCallOnGuiThread(make, kGuiFontTimeoutMs)) {
        delete info;
        return wxNullFont;
    }
    wxCriticalSectionLocker lock(m_cs);
    // Another thread may have made the same font meanwhile.
    for (int i = 0; i < m_fonts.getSize(); ++i) {
        font_info* f = m_fonts.access(i);
        if (f->pointSize == pointSize && f->family == family && f->style == style && f->weight == weight &&
            f->underlined == underlined && f->faceName == faceName) {
            // The entry already in the list wins, so there is one entry for each combination and
            // equal requests share its measurements.
            delete info;
            return f->font;
        }
    }
    m_fonts.append(info);
    return info->font;
}

void FontManager::logCreatedFonts(bool on)
{
    g_logCreated = on;
}

wxSize FontManager::getTextExtent(wxFont& font, const wxString& text)
{
    return getTextExtent(font, text, nullptr, nullptr);
}

wxSize FontManager::getTextExtent(wxFont& font, const wxString& text, int* width, int* height)
{
    // Needed even for a plain size question, since a character above 255 that is new to this font
    // adds an entry to the wide map.
    wxCriticalSectionLocker lock(m_cs);
    font_info* found = nullptr;
    for (int i = 0; i < m_fonts.getSize() && !found; ++i)
        if (m_fonts.access(i)->font == font)
            found = m_fonts.access(i);
    wxSize size(0, 0);
    if (!found) {
        logMessage("FontManager", "(Error) Attempted to use uncached font: font: " + font.GetFaceName() +
                                      " text: " + text);
    } else {
        // Widths add up and the tallest character sets the height: three characters of 7 by 15 and
        // one of 9 by 18 give 30 by 18. Kerning is not counted, and a line break is treated like
        // any other character, so the text is measured as one line.
        for (wxUniChar c : text) {
            wxUniChar::value_type v = c.GetValue();
            std::pair<int, int> e{0, 0};
            if (v > 0 && v < 256) {
                e = {found->extents[v][0], found->extents[v][1]};
            } else if (v >= 256) {
                auto it = found->wide.find(v);
                // Whatever measureChar returns, measured or estimated, is kept and used for this
                // character from then on.
                if (it == found->wide.end())
                    it = found->wide.emplace(v, measureChar(found->font, c)).first;
                e = it->second;
            }
            size.x += e.first;
            if (e.second > size.y)
                size.y = e.second;
        }
    }
    if (width)
        *width = size.x;
    if (height)
        *height = size.y;
    return size;
}
