// The drawn items of VantrelHud: one object per "new" TableItem command of
// the main program (stat texts, showdown cards, groups, row breaks, lines,
// notes icons) plus the pop-up container the HUD makes itself. Each item
// sizes and lays itself out (calculate), draws itself into a device context
// (paint) and answers the overlay's hit tests for tool tips, clicks and
// pop-ups, with points relative to the item.
//
// Items are created and changed on the dispatcher thread and drawn on the
// GUI thread. Every item has its own re-entrant lock, taken by its setters,
// calculate, paint and hit tests; a group takes its own lock before its
// children's, never the reverse. Bitmaps are made on the GUI thread only:
// off it, items ask the bitmap cache for sizes, never for bitmaps.
#pragma once

#include "Foundation/Array.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <mutex>

class wxDC;
class TableItemServer;

using TableItemList = Array<SmartPointer<TableItemServer>>;

// Items that cut bitmaps enter and leave the toolkit's GUI mutex around it.
// No toolkit work happens off the GUI thread here, so both do nothing.
void vlxMutexGuiEnter();
void vlxMutexGuiLeave();

// A colour of the HUD channel: 0xBBGGRR, red in the low byte.
wxColour hudColour(long bgr);

class TableItemServer
{
public:
    TableItemServer(int id, const wxString& name);
    virtual ~TableItemServer() {}

    // Whether anything drawn changed since the last paint.
    virtual bool needsRefresh();
    // Draws the item with its top-left corner at origin; cell is the space
    // the parent gives it; flags is handed on to children unchanged.
    virtual void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags);
    // The tool tip at a point relative to the item; rect (when given) may be
    // set to the part of the item the tip belongs to, relative to the item.
    virtual wxString getToolTip(const wxPoint& point, wxRect* rect);
    virtual bool allowDrag(const wxPoint& point);
    // True when the click was handled.
    virtual bool handleClick(const wxPoint& point, bool flag);
    // The items to show in a pop-up for a click at the point: the chosen
    // alternative of every pop-up entry.
    virtual TableItemList getPopups(const wxPoint& point);
    virtual void addPopup(SmartPointer<TableItemServer> item);
    virtual void addPopupGroup(const TableItemList& items);
    virtual void setPopupIndex(int index);
    // Recomputes the size (and a group's layout).
    virtual void calculate() {}
    // The class's name on the HUD channel; groups and the pop-up container
    // recognise items by it.
    virtual wxString getClassName() const { return wxS("TableItem"); }

    int getId() const { return m_id; }
    const wxString& getName() const { return m_name; }
    wxSize getSize() const;
    void setSize(const wxSize& size, bool notify);
    wxPoint getPosition() const;
    // With notify, the new position is reported to the main program (the
    // user dragged the item); layout and commands never notify.
    void setPosition(const wxPoint& position, bool notify);
    bool isShown() const;
    void show(bool shown);
    int getTranslucency() const;
    void setTranslucency(int translucency);
    // The tool tip is stored without colour tokens and with the infinity
    // token spelled out.
    void setToolTip(const wxString& text);
    wxString toolTipText() const;
    int getPopupIndex() const;
    // A copy of the pop-up entries: each a list of alternative items.
    Array<TableItemList> popups() const;

    // The tool tip form of a display text.
    static wxString stripMarkup(const wxString& text);

protected:
    // Re-entrant: a group's paint re-enters its own calls.
    mutable std::recursive_mutex m_lock;
    using Guard = std::lock_guard<std::recursive_mutex>;

    const int m_id;
    const wxString m_name;
    wxSize m_size{0, 0};
    wxPoint m_position{0, 0};
    int m_translucency = 0;
    wxString m_toolTip;
    bool m_shown = false;
    Array<TableItemList> m_popups;
    int m_popupIndex = -1;
    bool m_changed = true;
};

// A statistic's text (or a fixed text or an image), with optional prefix
// and suffix, drawn in its own font and colours. The display markup of the
// text: "{CLR:rrggbb}" colours it (the first token only), "{SYM:infinite}"
// is the infinity sign, "{IGNORE}" at the start shows the rest verbatim,
// "{IMG:name}" as the whole text shows an image; any other "{...}" draws
// nothing.
class TableItemServerText : public TableItemServer
{
public:
    // A value from..to (both inclusive) is drawn in the colour (0xBBGGRR).
    struct cond_fmt
    {
        double from = 0;
        double to = 0;
        long colour = 0;
    };

    // Alignment flags read by grid groups.
    static const int alignRight = 0x200;
    static const int alignCentre = 0x900;

    // font: "pointSize,family,faceName,style,weight,underlined"; missing or
    // unreadable fields take the GUI font's values.
    TableItemServerText(int id, const wxString& name, const wxString& text, long foreground, long background,
                        bool transparentBackground, const wxString& font, const wxPoint& position,
                        const wxString& prefix, const wxString& suffix, int decimals, int alignment,
                        const Array<cond_fmt>& rules);
    wxString getClassName() const override { return wxS("TableItemText"); }
    void calculate() override;
    void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags) override;

    // A new text with its value: the value's number is formatted into the
    // text's numeric tail and picks the colour rule.
    void setText(const wxString& text, const wxString& value);
    void setFore(long colour);
    void setBack(long colour);

    wxString getText() const;
    long getFore() const;
    long getBack() const;
    int getAlign() const { return m_alignment; }
    wxString getImageName() const;
    wxString getPercentText() const;
    wxFont getFont() const { return m_font; }
    bool transparentBackground() const { return m_transparentBackground; }
    const wxString& getPrefix() const { return m_prefix; }
    const wxString& getSuffix() const { return m_suffix; }
    int getDecimals() const { return m_decimals; }
    const Array<cond_fmt>& getRules() const { return m_rules; }

    // The infinity sign drawn for "{SYM:infinite}".
    static const wxUniChar infinity;
    // A text is never wider than this many characters of its font (a
    // player's name of 58 characters stretched its group over the table): a
    // longer one is cut with an ellipsis, and the item's tip holds it whole.
    static constexpr int mostChars = 24;
    // Whether the text is wider than the item draws it.
    bool isCut() const;

private:
    // The texts drawn one after the other (empty for tokens that draw
    // nothing), and the text colour of the first "{CLR:" token (when
    // hasColour).
    void segments(Array<wxString>& pieces, bool& hasColour, wxColour& colour) const;

    wxString m_text;
    wxString m_prefix;
    wxString m_suffix;
    wxString m_percentText;
    long m_foreground;
    long m_background;
    const bool m_transparentBackground;
    wxFont m_font;
    const int m_decimals;
    const int m_alignment;
    const Array<cond_fmt> m_rules;
    wxSize m_extent{0, 0};
    bool m_cut = false;
    wxString m_imageName;
};

// The showdown cards of a seat, with the amount won or lost below them.
class TableItemServerCards : public TableItemServer
{
public:
    TableItemServerCards(int id, const wxPoint& position, bool hideResult);
    wxString getClassName() const override { return wxS("TableItemCards"); }
    void calculate() override;
    void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags) override;

    void setCards(const Array<wxString>& cards, double amount);
    // Cuts the card bitmaps from the card sheet (GUI thread; elsewhere it
    // leaves the work to the next paint).
    void updateCards();

    Array<wxString> getCards() const;
    double getAmount() const;
    bool hideResult() const { return m_hideResult; }
    // The amount as drawn: "$5", "-$2.50".
    static wxString amountText(double amount);

private:
    // The sheet's cell of each card to draw, up to the first empty text;
    // unreadable cards are left out.
    Array<wxPoint> cardCells() const;

    const bool m_hideResult;
    Array<wxString> m_cards;
    double m_amount = 0;
    double m_shownAmount = 0;
    Array<wxBitmap> m_cardBitmaps;
    wxBitmap m_resultBitmap;
    bool m_bitmapsStale = true;
};

// A group of items laid out in rows (type 1) or as a grid (type 2).
class TableItemServerGroup : public TableItemServer
{
public:
    static const int layoutNormal = 1;
    static const int layoutGrid = 2;

    TableItemServerGroup(int id, const wxString& name, int type, int padding, bool transparentBackground,
                         long backgroundColour, const TableItemList& children);
    wxString getClassName() const override { return wxS("TableItemGroup"); }
    bool needsRefresh() override;
    void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags) override;
    wxString getToolTip(const wxPoint& point, wxRect* rect) override;
    bool handleClick(const wxPoint& point, bool flag) override;
    TableItemList getPopups(const wxPoint& point) override;
    // Lays the children out from their current sizes.
    void calculate() override;

    // Whether the very item is a direct child.
    bool contains(const SmartPointer<TableItemServer>& item) const;
    int getType() const { return m_type; }
    int getPadding() const { return m_padding; }
    bool transparentBackground() const { return m_transparentBackground; }
    long getBackgroundColour() const { return m_backgroundColour; }
    const TableItemList& getChildren() const { return m_children; }

private:
    void layoutNormalRows();
    void layoutGridCells();
    // The first child whose rectangle holds the point, or null.
    TableItemServer* childAt(const wxPoint& point) const;

    const int m_type;
    const int m_padding;
    const bool m_transparentBackground;
    const long m_backgroundColour;
    const TableItemList m_children;
};

// A row break inside a group.
class TableItemServerGroupNL : public TableItemServer
{
public:
    explicit TableItemServerGroupNL(int id);
    wxString getClassName() const override { return wxS("TableItemGroupNL"); }
    void paint(wxDC&, const wxPoint&, const wxSize&, int) override {}
};

// A horizontal line across a group.
class TableItemServerHorzLine : public TableItemServer
{
public:
    TableItemServerHorzLine(int id, long lineColour, long backgroundColour);
    wxString getClassName() const override { return wxS("TableItemHorzLine"); }
    void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags) override;
    long getLineColour() const { return m_lineColour; }
    long getBackgroundColour() const { return m_backgroundColour; }

private:
    const long m_lineColour;
    const long m_backgroundColour;
};

// The notes icon of a seat: its tool tip lists the notes on the player, a
// click asks the main program to edit them.
class TableItemServerNoteEditor : public TableItemServer
{
public:
    explicit TableItemServerNoteEditor(int id);
    wxString getClassName() const override { return wxS("TableItemNoteEditor"); }
    void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags) override;
    bool handleClick(const wxPoint& point, bool flag) override;

    // notes: Base64 texts separated by ";"; ".-" ends the list empty.
    void setNotes(const wxString& player, const wxString& notes);
    bool hasNotes() const;
    Array<wxString> getNotes() const;

private:
    wxString m_iconWithNotes;
    wxString m_iconWithoutNotes;
    bool m_hasNotes = false;
    Array<wxString> m_notes;
};

// The container of the pop-ups of a clicked statistic; it has no id. With
// several pages it shows one at a time under a row of caption buttons.
class TableItemServerPopup : public TableItemServer
{
public:
    TableItemServerPopup();
    wxString getClassName() const override { return wxS("TableItemPopup"); }
    void paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags) override;
    wxString getToolTip(const wxPoint& point, wxRect* rect) override;
    bool handleClick(const wxPoint& point, bool flag) override;
    void calculate() override;

    void setPopups(const TableItemList& items);
    // A button's size for its caption: the text extent plus 10 and 8.
    void calculateBtnSize(const wxString& caption, int& width, int& height);
    void drawBtn(wxDC& dc, const wxString& caption, int x, int y, int width, int height, bool selected);

    int getCurrentPage() const;
    // The button rectangles of the last paint.
    Array<wxRect> getButtonRects() const;

private:
    TableItemList m_pages;
    Array<wxRect> m_buttonRects;
    Array<wxRect> m_pageRects;
    int m_currentPage = 0;
    wxFont m_buttonFont;
};
