#include "Gui/Controls/ReportCtrlText.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/thread.h>

#include <atomic>
#include <unordered_map>

namespace reporttext {

namespace {

// Kept extents in all fonts together; past this they are dropped at once
// (a grid's titles and texts need a few hundred).
const size_t kMaxKept = 8192;

struct FontExtents
{
    // Holding the font keeps its shared data alive, so the address that
    // keys it cannot be taken by another font while the entry exists.
    wxFont font;
    std::unordered_map<wxString, wxSize, wxStringHash, wxStringEqual> sizes;
};

std::unordered_map<const wxObjectRefData*, FontExtents> g_fonts;
size_t g_kept = 0;
// Counted on any thread (texts measured off the GUI thread are not kept).
std::atomic<long> g_measured{0};

wxSize measure(wxDC& dc, const wxString& text)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    ++g_measured;
    return wxSize(w, h);
}

} // namespace

void draw(wxDC& dc, const wxString& text, int x, int y)
{
    if (text.empty())
        return;
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc || dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT || dc.GetLayoutDirection() == wxLayout_RightToLeft ||
        dc.GetLogicalFunction() != wxCOPY || gc->GetCompositionMode() != wxCOMPOSITION_OVER ||
        text.find('\n') != wxString::npos) {
        dc.DrawText(text, x, y);
        return;
    }
    // The device context keeps its graphics context's font and colour in
    // step with its own, and maps logical to device coordinates by the
    // graphics context's transform: the same call as its own DrawText.
    gc->DrawText(text, x, y);
}

wxSize extent(wxDC& dc, const wxString& text)
{
    const wxFont& font = dc.GetFont();
    if (!font.IsOk() || !wxThread::IsMain())
        return measure(dc, text);
    FontExtents& entry = g_fonts[font.GetRefData()];
    if (!entry.font.IsOk())
        entry.font = font;
    auto found = entry.sizes.find(text);
    if (found != entry.sizes.end())
        return found->second;
    const wxSize size = measure(dc, text);
    if (g_kept >= kMaxKept) {
        g_fonts.clear();
        g_kept = 0;
        FontExtents& fresh = g_fonts[font.GetRefData()];
        fresh.font = font;
        fresh.sizes.emplace(text, size);
    } else {
        entry.sizes.emplace(text, size);
    }
    ++g_kept;
    return size;
}

long measuredCount()
{
    return g_measured;
}

size_t keptCount()
{
    return g_kept;
}

} // namespace reporttext
