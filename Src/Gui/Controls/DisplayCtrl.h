// The display surface: a scrolled panel of small text and image items laid
// out by a tree of nested sizers (box, framed box and grid sizers with column
// spans). A builder opens sizers, adds items and closes sizers in document
// order, then calls layout(); the surface can be copied (clones of its items
// at the same places) and exported to an image file. GUI thread only.
#pragma once

#include "Foundation/Array.h"

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

class DisplayCtrl : public wxScrolledWindow
{
public:
    enum align_type_e
    {
        align_left = 1,
        align_center = 2,
        align_right = 3
    };

    struct sizer_info
    {
        wxSizer* sizer = nullptr;
        bool grid = false;
        int cols = 0;
        int col = 0;
        int row = 0;
    };

    struct item_info
    {
        wxString name;
        wxFont font;
        wxColour colour;
    };

    // One item of the surface; draws itself on screen and into exports.
    class DispItem : public wxPanel
    {
    public:
        explicit DispItem(wxWindow* parent);
        virtual void paint(wxDC& dc, int x, int y);
        virtual DispItem* clone(wxWindow* parent);

    protected:
        void onPaint(wxPaintEvent& event);

    private:
        wxDECLARE_CLASS(DispItem);
        wxDECLARE_EVENT_TABLE();
    };

    DisplayCtrl(wxWindow* parent, int id);
    ~DisplayCtrl() override;

    void clear();
    void addBoxSizer(int orient, align_type_e align, int colspan);
    void addStaticBoxSizer(int orient, const wxString& label, align_type_e align, int colspan);
    void addGridSizer(int cols, align_type_e align, int colspan);
    void endSizer();
    void addItem(const wxString& type, const wxString& text, align_type_e align, int colspan);
    void addImage(const wxString& path, align_type_e align, int colspan);
    void addSpacer(int size, int colspan);
    void add(wxSizer* sizer, int flags, int colspan);
    void add(DispItem* item, int flags, int colspan);
    void layout();
    void setBorder(int border) { m_border = border; }
    int getBorder() const { return m_border; }
    void setProportion(int proportion) { m_proportion = proportion; }
    int getProportion() const { return m_proportion; }
    void clearItemTypes();
    void addItemType(const wxString& name, const wxFont& font, const wxColour& colour);
    void setEmptyText(const wxString& text);
    wxString getEmptyText() const { return m_emptyText; }
    bool exportDisplay(wxBitmap& bitmap, wxString& error);
    bool exportDisplay(const wxString& fileName, wxString& error);
    void copy(DisplayCtrl* source);

    // What tests read back: the items in the order of adding, the shown
    // empty text and its colour.
    const Array<DispItem*>& getItems() const { return m_items; }
    wxString getShownEmptyText() const;
    wxColour getEmptyTextColour() const;

protected:
    void winMouseRightClick(wxMouseEvent& event);

private:
    // Opens the vertical root when no sizer is open.
    void ensureRoot();
    void openSizer(wxSizer* sizer, bool grid, int cols, align_type_e align, int colspan);
    void createEmptyItem();
    // Places a spacer, or a window or sizer, in the innermost open sizer.
    void place(wxSizer* sizer, wxWindow* window, const wxSize& spacer, int flags, int border, int proportion,
               int colspan);

    Array<DispItem*> m_items;
    Array<item_info> m_itemTypes;
    Array<sizer_info> m_sizers;
    int m_border = 2;
    int m_proportion = 1;
    wxString m_emptyText;
    DispItem* m_emptyItem = nullptr;

    wxDECLARE_EVENT_TABLE();
};
