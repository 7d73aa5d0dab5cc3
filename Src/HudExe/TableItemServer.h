// The drawn items of VantrelHud as the command interpreter makes and changes
// them: one object per "new" TableItem command of the main program, holding
// what the commands give it. The table overlays draw them.
//
// Items are created and changed on the dispatcher thread and read on the GUI
// thread; the setters store plain values.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class TableItemServer
{
public:
    TableItemServer(int id, const wxString& name);
    virtual ~TableItemServer() {}

    virtual bool needsRefresh() { return m_changed; }
    virtual void addPopup(SmartPointer<TableItemServer> item);
    virtual void addPopupGroup(const Array<SmartPointer<TableItemServer>>& items);
    virtual void setPopupIndex(int index) { m_popupIndex = index; }
    // Recomputes the size (and a group's layout).
    virtual void calculate() {}
    // The class's name on the HUD channel.
    virtual wxString getClassName() const { return "TableItem"; }

    int getId() const { return m_id; }
    const wxString& getName() const { return m_name; }
    wxSize getSize() const { return m_size; }
    void setSize(const wxSize& size, bool notify);
    wxPoint getPosition() const { return m_position; }
    // With notify, the new position is reported to the main program (the
    // user dragged the item); layout and commands never notify.
    void setPosition(const wxPoint& position, bool notify);
    bool isShown() const { return m_shown; }
    void show(bool shown) { m_shown = shown; }
    int getTranslucency() const { return m_translucency; }
    void setTranslucency(int translucency);
    const wxString& getToolTip() const { return m_toolTip; }
    void setToolTip(const wxString& text) { m_toolTip = text; }
    int getPopupIndex() const { return m_popupIndex; }
    // The pop-up entries: each a list of alternative items.
    const Array<Array<SmartPointer<TableItemServer>>>& popups() const { return m_popups; }

protected:
    int m_id;
    wxString m_name;
    wxSize m_size{0, 0};
    wxPoint m_position{0, 0};
    int m_translucency = 0;
    wxString m_toolTip;
    bool m_shown = false;
    Array<Array<SmartPointer<TableItemServer>>> m_popups;
    int m_popupIndex = -1;
    bool m_changed = true;
};

using TableItemList = Array<SmartPointer<TableItemServer>>;

// A statistic's text.
class TableItemServerText : public TableItemServer
{
public:
    // A value from..to is drawn in the colour (0x00BBGGRR).
    struct cond_fmt
    {
        double from = 0;
        double to = 0;
        long colour = 0;
    };

    TableItemServerText(int id, const wxString& name, const wxString& text, long foreground, long background,
                        bool transparentBackground, const wxString& font, const wxPoint& position,
                        const wxString& prefix, const wxString& suffix, int decimals, int alignment,
                        const Array<cond_fmt>& rules);
    wxString getClassName() const override { return "TableItemText"; }

    void setText(const wxString& text, const wxString& value);
    void setFore(long colour);
    void setBack(long colour);

    const wxString& getText() const { return m_text; }
    const wxString& getValue() const { return m_value; }
    long getFore() const { return m_foreground; }
    long getBack() const { return m_background; }
    bool transparentBackground() const { return m_transparentBackground; }
    const wxString& getFont() const { return m_font; }
    const wxString& getPrefix() const { return m_prefix; }
    const wxString& getSuffix() const { return m_suffix; }
    int getDecimals() const { return m_decimals; }
    int getAlignment() const { return m_alignment; }
    const Array<cond_fmt>& getRules() const { return m_rules; }

private:
    wxString m_text;
    wxString m_value;
    long m_foreground;
    long m_background;
    bool m_transparentBackground;
    wxString m_font;
    wxString m_prefix;
    wxString m_suffix;
    int m_decimals;
    int m_alignment;
    Array<cond_fmt> m_rules;
};

// The showdown cards of a seat.
class TableItemServerCards : public TableItemServer
{
public:
    TableItemServerCards(int id, const wxPoint& position, bool hideResult);
    wxString getClassName() const override { return "TableItemCards"; }

    void setCards(const Array<wxString>& cards, double amount);
    const Array<wxString>& getCards() const { return m_cards; }
    double getAmount() const { return m_amount; }
    bool hideResult() const { return m_hideResult; }

private:
    bool m_hideResult;
    Array<wxString> m_cards;
    double m_amount = 0;
};

// A group of items laid out in rows (type 1) or as a grid (type 2).
class TableItemServerGroup : public TableItemServer
{
public:
    TableItemServerGroup(int id, const wxString& name, int type, int padding, bool transparentBackground,
                         long backgroundColour, const TableItemList& children);
    wxString getClassName() const override { return "TableItemGroup"; }

    // Whether the very item is a direct child.
    bool contains(const SmartPointer<TableItemServer>& item) const;
    int getType() const { return m_type; }
    int getPadding() const { return m_padding; }
    bool transparentBackground() const { return m_transparentBackground; }
    long getBackgroundColour() const { return m_backgroundColour; }
    const TableItemList& getChildren() const { return m_children; }

private:
    int m_type;
    int m_padding;
    bool m_transparentBackground;
    long m_backgroundColour;
    TableItemList m_children;
};

// A row break inside a group.
class TableItemServerGroupNL : public TableItemServer
{
public:
    explicit TableItemServerGroupNL(int id);
    wxString getClassName() const override { return "TableItemGroupNL"; }
};

// A horizontal line across a group.
class TableItemServerHorzLine : public TableItemServer
{
public:
    TableItemServerHorzLine(int id, long lineColour, long backgroundColour);
    wxString getClassName() const override { return "TableItemHorzLine"; }
    long getLineColour() const { return m_lineColour; }
    long getBackgroundColour() const { return m_backgroundColour; }

private:
    long m_lineColour;
    long m_backgroundColour;
};

// The notes icon of a seat.
class TableItemServerNoteEditor : public TableItemServer
{
public:
    explicit TableItemServerNoteEditor(int id);
    wxString getClassName() const override { return "TableItemNoteEditor"; }

    void setNotes(const wxString& player, const wxString& notes);
    const wxString& getPlayer() const { return m_player; }
    const wxString& getNotes() const { return m_notes; }

private:
    wxString m_player;
    wxString m_notes;
};

// The container of the pop-ups of a clicked statistic; it has no id.
class TableItemServerPopup : public TableItemServer
{
public:
    TableItemServerPopup();
    wxString getClassName() const override { return "TableItemPopup"; }
};
