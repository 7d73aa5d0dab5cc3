/*
 * Builds the display through a stack of open sizers, m_sizers, whose last entry receives whatever
 * is added next. Opening a sizer places it in the current last entry before pushing it, and
 * closing only pops it, so the finished tree hangs from entry 0. That root belongs to this class
 * until layout() hands it to the window; the destructor and clear() compare it with GetSizer() to
 * know who must delete it. Items are child windows of the surface, listed in m_items without
 * ownership, and export and copying work from that list and the items' positions, not from the
 * sizers.
 */
#include "Gui/Controls/DisplayCtrl.h"

#include "Gui/Controls/ScrollbarRoom.h"

#include "Controls/DisplayMarkup.h"
#include "Foundation/Log.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/ImageExport.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/gbsizer.h>
#include <wx/settings.h>
#include <wx/statbox.h>

wxIMPLEMENT_CLASS(DisplayCtrl::DispItem, wxPanel);

wxBEGIN_EVENT_TABLE(DisplayCtrl::DispItem, wxPanel)
    EVT_PAINT(DisplayCtrl::DispItem::onPaint)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(DisplayCtrl, wxScrolledWindow)
    EVT_RIGHT_DOWN(DisplayCtrl::winMouseRightClick)
wxEND_EVENT_TABLE()

DisplayCtrl::DispItem::DispItem(wxWindow* parent)
    : wxPanel(parent, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
}

void DisplayCtrl::DispItem::paint(wxDC&, int, int)
{
    wxPureVirtualCall("Src/Gui/Controls/DisplayCtrl", 52);
}

DisplayCtrl::DispItem* DisplayCtrl::DispItem::clone(wxWindow*)
{
    wxPureVirtualCall("Src/Gui/Controls/DisplayCtrl", 53);
}

// One handler serves the subclasses, since paint() is virtual. On screen an item draws at its own
// origin; an export calls the same paint() with the item's place on the surface.
void DisplayCtrl::DispItem::onPaint(wxPaintEvent&)
{
    // A paint handler has to create a wxPaintDC even if nothing is drawn, or the window stays
    // invalid and is asked to paint again.
    wxPaintDC dc(this);
    paint(dc, 0, 0);
}

namespace {

// A text in a font and colour, exactly as large as the text.
class DispItemText : public DisplayCtrl::DispItem
{
public:
    // Label, font and colour are kept as the window's own properties, which paint() and clone()
    // read back, so there is no second copy to keep in step.
    DispItemText(wxWindow* parent, const wxString& text, const wxFont& font, const wxColour& colour) : DispItem(parent)
    {
        SetLabel(text);
        SetFont(font);
        SetForegroundColour(colour);
        wxClientDC dc(this);
        dc.SetFont(font);
        wxCoord w = 0, h = 0;
        dc.GetMultiLineTextExtent(text, &w, &h);
        // An empty text measures 0 by 0 and becomes a 1 by 1 item.
        const wxSize size(std::max(w, 1), std::max(h, 1));
        SetSize(size);
        SetMinSize(size);
        SetMaxSize(size);
    }

    void paint(wxDC& dc, int x, int y) override
    {
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        dc.DrawText(GetLabel(), x, y);
    }

    DispItem* clone(wxWindow* parent) override
    {
        return new DispItemText(parent, GetLabel(), GetFont(), GetForegroundColour());
    }
};

// An image, as large as the image.
class DispItemImage : public DisplayCtrl::DispItem
{
public:
    DispItemImage(wxWindow* parent, const wxBitmap& bitmap) : DispItem(parent), m_bitmap(bitmap)
    {
        const wxSize size(bitmap.GetWidth(), bitmap.GetHeight());
        SetSize(size);
        SetMinSize(size);
        SetMaxSize(size);
    }

    // The last argument draws with the bitmap's mask, leaving its transparent parts to the
    // background.
    void paint(wxDC& dc, int x, int y) override { dc.DrawBitmap(m_bitmap, x, y, true); }

    DispItem* clone(wxWindow* parent) override { return new DispItemImage(parent, m_bitmap); }

private:
    wxBitmap m_bitmap;
};

// Scroll bars where the display has room for them, none where it has not.
void showBarsThatFit(wxScrolledWindow* window)
{
    window->ShowScrollbars(scrollbarFits(window, wxHORIZONTAL, true) ? wxSHOW_SB_DEFAULT : wxSHOW_SB_NEVER,
                           scrollbarFits(window, wxVERTICAL, true) ? wxSHOW_SB_DEFAULT : wxSHOW_SB_NEVER);
}

// A left-aligned nested sizer expands to the space it is given, while centred and right-aligned
// ones keep their own size so that the alignment can show.
int sizerFlags(DisplayCtrl::align_type_e align)
{
    switch (align) {
    case DisplayCtrl::align_center:
        return wxALL | wxALIGN_CENTER;
    case DisplayCtrl::align_right:
        return wxALL | wxALIGN_RIGHT;
    default:
        return wxALL | wxEXPAND;
    }
}

int textFlags(DisplayCtrl::align_type_e align)
{
    switch (align) {
    case DisplayCtrl::align_center:
        return wxALL | wxALIGN_CENTER;
    case DisplayCtrl::align_right:
        return wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    default:
        return wxALL | wxALIGN_CENTER_VERTICAL;
    }
}

int imageFlags(DisplayCtrl::align_type_e align)
{
    switch (align) {
    case DisplayCtrl::align_center:
        return wxALL | wxALIGN_CENTER;
    case DisplayCtrl::align_right:
        return wxALL | wxALIGN_RIGHT;
    default:
        return wxALL;
    }
}

// A box sizer ignores alignment along its own direction (and the toolkit
// stops on such flags): they are dropped there. Centring both ways is taken.
int boxFlags(wxSizer* sizer, int flags)
{
    auto* box = dynamic_cast<wxBoxSizer*>(sizer);
    // wxALIGN_CENTER is the horizontal and vertical centring bits together, so both must be set to
    // pass. Right-aligned text carries wxALIGN_RIGHT and wxALIGN_CENTER_VERTICAL: a vertical box
    // keeps the first, a horizontal box the second. Framed box sizers are box sizers too; grids
    // return unchanged.
    if (!box || (flags & wxALIGN_CENTER) == wxALIGN_CENTER)
        return flags;
    if (box->GetOrientation() == wxVERTICAL)
        return flags & ~(wxALIGN_CENTER_VERTICAL | wxALIGN_BOTTOM);
    return flags & ~(wxALIGN_CENTER_HORIZONTAL | wxALIGN_RIGHT);
}

// A leading "{CLR:rrggbb}" read off the text; true when it gave a colour.
bool takeLeadingColour(wxString& text, wxColour& colour)
{
    if (!text.StartsWith("{CLR:"))
        return false;
    const size_t close = text.find('}');
    if (close == wxString::npos)
        return false;
    // For "{CLR:ff0000}Hi" the brace is at 11, so body is "CLR:ff0000" and text becomes "Hi". The
    // tag is cut off before parsing: an unreadable colour still disappears from the text, and
    // colour keeps the caller's value. Without a closing brace the text stays whole.
    const wxString body = text.Mid(1, close - 1);
    text = text.Mid(close + 1);
    unsigned char r, g, b;
    if (!DisplayMarkup::parseColour(body, r, g, b))
        return false;
    colour = wxColour(r, g, b);
    return true;
}

} // namespace

DisplayCtrl::DisplayCtrl(wxWindow* parent, int id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER | wxWANTS_CHARS,
                       "panel")
{
    SetScrollRate(100, 100);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // A display too small for its scroll bars shows none.
    showBarsThatFit(this);
    // Skipping lets the scrolled window's own size handling run after the bars are chosen.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        showBarsThatFit(this);
        event.Skip();
    });
    openSizer(new wxBoxSizer(wxVERTICAL), false, 0, align_left, 1);
    createEmptyItem();
}

DisplayCtrl::~DisplayCtrl()
{
    // A root that layout() never handed to the window goes with the surface.
    if (m_sizers.getSize() > 0 && m_sizers.access(0).sizer != GetSizer())
        delete m_sizers.access(0).sizer;
}

void DisplayCtrl::createEmptyItem()
{
    // Kept out of m_items and out of the sizers, so it is neither exported, copied nor moved by a
    // layout.
    m_emptyItem = new DispItemText(this, wxString(), GetFont(), GetForegroundColour());
    m_emptyItem->Move(3, 3);
}

// Returns the surface to an empty state with default border and proportion, but keeps the item
// types. No root is opened here: the next sizer opened becomes the root, or ensureRoot() supplies
// a vertical one if an item comes first.
void DisplayCtrl::clear()
{
    if (m_sizers.getSize() > 0 && m_sizers.access(0).sizer != GetSizer())
        delete m_sizers.access(0).sizer;
    SetSizer(nullptr, true);
    DestroyChildren();
    // DestroyChildren() has just destroyed these windows and the empty-text item, so the list must
    // be emptied and a new empty-text item made before anything uses them.
    m_items.resize(0);
    m_sizers.resize(0);
    m_emptyText = wxString();
    createEmptyItem();
    m_border = 2;
    m_proportion = 1;
}

void DisplayCtrl::ensureRoot()
{
    if (m_sizers.getSize() == 0) {
        logMessage("DisplayCtrl", "No sizer open: opening a vertical root");
        openSizer(new wxBoxSizer(wxVERTICAL), false, 0, align_left, 1);
    }
}

void DisplayCtrl::place(wxSizer* sizer, wxWindow* window, const wxSize& spacer, int flags, int border, int proportion,
                        int colspan)
{
    ensureRoot();
    sizer_info& target = m_sizers.access(m_sizers.getSize() - 1);
    // Only grids have a column count of 1 or more; in a box the colspan plays no part.
    if (target.cols < 1) {
        flags = boxFlags(target.sizer, flags);
        if (sizer)
            target.sizer->Add(sizer, proportion, flags, border);
        else if (window)
            target.sizer->Add(window, proportion, flags, border);
        else
            target.sizer->Add(spacer.x, spacer.y, proportion, flags, border);
        return;
    }
    // The cell is taken before the position advances. In a grid of 3 columns, an item spanning 2
    // goes to row 0, column 0 and moves col to 2; the next single item takes column 2, col reaches
    // 3 and wraps to row 1, column 0. Spans below 2 count as 1.
    const wxGBPosition cell(target.row, target.col);
    const wxGBSpan span(1, colspan < 2 ? 1 : colspan);
    target.col += colspan < 2 ? 1 : colspan;
    if (target.col >= target.cols) {
        target.col = 0;
        target.row += 1;
    }
    auto* grid = static_cast<wxGridBagSizer*>(target.sizer);
    if (sizer)
        grid->Add(sizer, cell, span, flags, border);
    else if (window)
        grid->Add(window, cell, span, flags, border);
    else
        grid->Add(spacer.x, spacer.y, cell, span, flags, border);
}

void DisplayCtrl::add(wxSizer* sizer, int flags, int colspan)
{
    // Border and proportion are read at the moment of adding, so changing them affects later
    // additions only.
    place(sizer, nullptr, wxSize(), flags, m_border, m_proportion, colspan);
}

void DisplayCtrl::add(DispItem* item, int flags, int colspan)
{
    place(nullptr, item, wxSize(), flags, m_border, m_proportion, colspan);
    m_items.append(item);
}

void DisplayCtrl::openSizer(wxSizer* sizer, bool grid, int cols, align_type_e align, int colspan)
{
    // The parent must receive the sizer before it is pushed, because add() targets the last entry.
    // With an empty stack the sizer has no parent and becomes the root.
    if (m_sizers.getSize() > 0)
        add(sizer, sizerFlags(align), colspan);
    sizer_info info;
    info.sizer = sizer;
    info.grid = grid;
    info.cols = grid ? cols : 0;
    m_sizers.append(info);
}

void DisplayCtrl::addBoxSizer(int orient, align_type_e align, int colspan)
{
    openSizer(new wxBoxSizer(orient), false, 0, align, colspan);
}

void DisplayCtrl::addStaticBoxSizer(int orient, const wxString& label, align_type_e align, int colspan)
{
    openSizer(new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, label), orient), false, 0, align, colspan);
}

void DisplayCtrl::addGridSizer(int cols, align_type_e align, int colspan)
{
    if (cols < 1) {
        // Every cell needs a column: a grid without columns gets one.
        logMessage("DisplayCtrl", wxString::Format("Grid of %d columns opened with 1 column", cols));
        cols = 1;
    }
    openSizer(new wxGridBagSizer(0, 0), true, cols, align, colspan);
}

void DisplayCtrl::endSizer()
{
    // The root stays open however often this is called. A popped sizer lives on in its parent.
    if (m_sizers.getSize() > 1)
        m_sizers.remove(m_sizers.getSize() - 1);
}

void DisplayCtrl::addItem(const wxString& type, const wxString& text, align_type_e align, int colspan)
{
    wxString shown = text;
    wxColour tagColour;
    // The colour tag comes off first, so a symbol tag may follow it. "{SYM:abc}" is then reduced
    // to "abc", and anything behind its closing brace is dropped.
    const bool hasColour = takeLeadingColour(shown, tagColour);
    if (shown.StartsWith("{SYM:")) {
        const size_t close = shown.find('}');
        shown = close == wxString::npos ? shown.Mid(5) : shown.Mid(5, close - 5);
    }
    shown.Replace("{IGNORE}", wxString());

    wxFont font = GetFont();
    wxColour colour = GetForegroundColour();
    // The first type with a matching name wins. Within it a colour tag goes before the type's
    // colour, and an invalid type colour leaves the surface's own.
    for (int i = 0; i < m_itemTypes.getSize(); ++i) {
        const item_info& itemType = m_itemTypes.access(i);
        if (itemType.name != type)
            continue;
        font = itemType.font;
        if (hasColour)
            colour = tagColour;
        else if (itemType.colour.IsOk())
            colour = itemType.colour;
        break;
    }
    // The enlargement applies with or without a matching type and truncates: 9 points give 13. It
    // changes the local font, not the stored type.
    font.SetPointSize(int(font.GetPointSize() * 1.5));
    add(new DispItemText(this, shown, font, colour), textFlags(align), colspan);
}

void DisplayCtrl::addImage(const wxString& path, align_type_e align, int colspan)
{
    wxBitmap bitmap;
    if (wxFileExists(path))
        bitmap = BitmapManager::inst()->getBitmap(path);
    // A missing or unreadable image leaves a 10 by 10 gap, and no item is recorded for it.
    if (!bitmap.IsOk()) {
        addSpacer(10, 1);
        return;
    }
    add(new DispItemImage(this, bitmap), imageFlags(align), colspan);
}

void DisplayCtrl::addSpacer(int size, int colspan)
{
    // With neither sizer nor window, place() adds the spacer. Zero border and proportion keep it
    // at its size whatever the current settings are.
    place(nullptr, nullptr, wxSize(size, size), 0, 0, 0, colspan);
}

void DisplayCtrl::layout()
{
    ensureRoot();
    // Closes sizers the builder left open; later additions go to the root.
    while (m_sizers.getSize() > 1)
        m_sizers.remove(m_sizers.getSize() - 1);
    wxSizer* root = m_sizers.access(0).sizer;
    // From here the window owns the root and deletes it.
    if (GetSizer() != root)
        SetSizer(root);
    // The scroll range covers the whole laid-out display.
    SetVirtualSize(root->GetMinSize());
    FitInside();
    Layout();
}

void DisplayCtrl::clearItemTypes()
{
    m_itemTypes.resize(0);
}

void DisplayCtrl::addItemType(const wxString& name, const wxFont& font, const wxColour& colour)
{
    item_info info;
    info.name = name;
    info.font = font;
    info.colour = colour;
    m_itemTypes.append(info);
}

void DisplayCtrl::setEmptyText(const wxString& text)
{
    wxString shown = text;
    wxColour colour = GetForegroundColour();
    takeLeadingColour(shown, colour);
    shown.Replace("{IGNORE}", wxString());
    m_emptyItem->SetLabel(shown);
    m_emptyItem->SetForegroundColour(colour);
    // The item was created for an empty label at 1 by 1, so it needs explicit room. m_emptyText
    // keeps the text with its markup for getEmptyText().
    m_emptyItem->SetSize(3, 3, 400, 400);
    m_emptyItem->SetMaxSize(wxSize(400, 400));
    m_emptyText = text;
    m_emptyItem->Refresh();
    Refresh();
}

wxString DisplayCtrl::getShownEmptyText() const
{
    return m_emptyItem->GetLabel();
}

wxColour DisplayCtrl::getEmptyTextColour() const
{
    return m_emptyItem->GetForegroundColour();
}

bool DisplayCtrl::exportDisplay(wxBitmap& bitmap, wxString& error)
{
    int right = 0, bottom = 0;
    for (int i = 0; i < m_items.getSize(); ++i) {
        const DispItem* item = m_items.access(i);
        // Positions within the whole surface, whatever is scrolled into view.
        const wxPoint p = CalcUnscrolledPosition(item->GetPosition());
        const wxSize s = item->GetSize();
        right = std::max(right, p.x + s.x);
        bottom = std::max(bottom, p.y + s.y);
    }
    // Leaves 10 pixels to the right of and below the outermost items: a right edge of 200 and a
    // bottom of 120 give 210 by 130. With no items the image is 10 by 10.
    const int width = right + 10, height = bottom + 10;
    logMessage("DisplayCtrl", wxString::Format("Image size: %d x %d", width, height));
    if (!bitmap.Create(width, height, wxBITMAP_SCREEN_DEPTH)) {
        error = "Unable to create bmp for display export";
        logMessage("DisplayCtrl", error);
        return false;
    }
    logMessage("DisplayCtrl", "Getting memory DC...");
    wxMemoryDC dc;
    dc.SelectObject(bitmap);
    const wxColour background = GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetPen(wxPen(background, 1));
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, width, height);
    logMessage("DisplayCtrl", "Drawing display to DC...");
    for (int i = 0; i < m_items.getSize(); ++i) {
        DispItem* item = m_items.access(i);
        const wxPoint p = CalcUnscrolledPosition(item->GetPosition());
        // Items are drawn directly at surface coordinates, so parts scrolled out of view are
        // included.
        item->paint(dc, p.x, p.y);
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
    logMessage("DisplayCtrl", "Selecting null bitmap...");
    // The bitmap has to leave the DC before the caller can save or draw it.
    dc.SelectObject(wxNullBitmap);
    return true;
}

bool DisplayCtrl::exportDisplay(const wxString& fileName, wxString& error)
{
    wxBitmap bitmap;
    if (!exportDisplay(bitmap, error))
        return false;
    if (!saveExportImage(bitmap, fileName)) {
        error = "Unable to export bmp to file";
        return false;
    }
    return true;
}

// Adds clones to whatever is already here. They join no sizer, so their places and the scroll
// range are taken over from the source as they stand; the source needs its layout() first.
void DisplayCtrl::copy(DisplayCtrl* source)
{
    if (!source || source == this)
        return;
    SetVirtualSize(source->GetVirtualSize());
    SetMinSize(wxSize(1, 1));
    for (int i = 0; i < source->m_items.getSize(); ++i) {
        DispItem* original = source->m_items.access(i);
        DispItem* clone = original->clone(this);
        // The unscrolled position keeps the source's current scrolling from shifting the copy.
        clone->Move(source->CalcUnscrolledPosition(original->GetPosition()));
        clone->SetSize(original->GetSize());
        m_items.append(clone);
    }
    Layout();
}

void DisplayCtrl::winMouseRightClick(wxMouseEvent&) {}
