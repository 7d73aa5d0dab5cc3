// The main program's proxies of the elements drawn on a table's HUD: a
// statistic text, a group, a line break or line inside a group, a note icon,
// the shown-down cards of a seat. Each registers with the HUD link under the
// type "TableItem" (all classes share that id space), turns every change
// into one queued command and, when its last reference goes, queues its
// "delete". The HUD reports drags and note-icon clicks back to it.
#pragma once

#include "Foundation/Array.h"
#include "Hud/Layouts/LayoutManager.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class TableItem
{
public:
    virtual ~TableItem();

    // The last tool tip, markup removed; the point is not used.
    virtual wxString getToolTip(const wxPoint& point);
    // With popup index -1 the items of the only popup group (none when there
    // are several), else those of the indexed group; the point is not used.
    virtual Array<SmartPointer<TableItem>> getPopups(const wxPoint& point);
    virtual void addPopup(SmartPointer<TableItem> item);
    virtual void addPopupGroup(Array<SmartPointer<TableItem>> items);
    virtual void setPopupIndex(int index);
    virtual void calculate();
    virtual wxString getClassName();

    void setPosition(const wxPoint& position);
    void setTranslucency(int translucency);
    // Stores the text without markup and sends it with its symbol markup.
    void setToolTip(const wxString& text);

    const wxString& getName() const { return m_name; }
    int getIpcID() const { return m_ipcId; }
    wxPoint getPosition() const { return m_position; }
    bool isShown() const { return m_shown; }
    int getPopupIndex() const { return m_popupIndex; }
    int getTranslucency() const { return m_translucency; }

    // The overlay proxy showed or hid the item.
    void ipcShow(bool shown) { m_shown = shown; }
    // The HUD reports where the user dragged the item; nothing is sent back.
    void ipcSetPosition(const wxPoint& position) { m_position = position; }

protected:
    // Registers the item; the subclass then queues its "new".
    explicit TableItem(const wxString& name);
    // Queues one command for this item under "VL3H:" + key.
    void queue(const wxString& command, const wxString& key = "TableItem");
    // Each item's id followed by a comma.
    static wxString idList(const Array<SmartPointer<TableItem>>& items);

private:
    TableItem(const TableItem&) = delete;
    TableItem& operator=(const TableItem&) = delete;

    int m_ipcId;
    wxString m_name;
    wxPoint m_position;
    wxString m_toolTip;
    bool m_shown = false;
    Array<Array<SmartPointer<TableItem>>> m_popups;
    int m_popupIndex = -1;
    int m_translucency = 0;
};

class TableItemText : public TableItem
{
public:
    // A conditional colour: values from..to are drawn in colour (0xBBGGRR).
    struct cond_fmt
    {
        double m_from = 0;
        double m_to = 0;
        int m_colour = 0;
    };

    // Colours are packed 0xBBGGRR.
    TableItemText(const wxString& name, const wxString& text, long foreground, long background,
                  bool transparentBackground, const LayoutManager::font_info& font, const wxPoint& position,
                  const wxString& prefix, const wxString& suffix, int decimals, int alignment,
                  const Array<cond_fmt>& conditions);

    // The display text and the raw value; the text is kept.
    void setText(const wxString& text, const wxString& value);
    const wxString& getText() const { return m_text; }
    wxString getClassName() override { return "TableItemText"; }

private:
    wxString m_text;
};

class TableItemCards : public TableItem
{
public:
    TableItemCards(const wxPoint& position, bool hideResult);
    // The cards and the player's net result of the hand.
    void setCards(const Array<wxString>& cards, double amount);
    wxString getClassName() override { return "TableItemCards"; }

private:
    bool m_hideResult;
};

class TableItemGroup : public TableItem
{
public:
    // type 1 normal, 2 grid; colour packed 0xBBGGRR.
    TableItemGroup(const wxString& name, int type, int padding, bool transparentBackground, long background,
                   const Array<SmartPointer<TableItem>>& items);
    const Array<SmartPointer<TableItem>>& getItems() const { return m_items; }
    wxString getClassName() override { return "TableItemGroup"; }

private:
    int m_type;
    int m_padding;
    bool m_transparentBackground;
    long m_background;
    Array<SmartPointer<TableItem>> m_items;
};

// A line break inside a group.
class TableItemGroupNL : public TableItem
{
public:
    TableItemGroupNL();
    wxString getClassName() override { return "TableItemGroupNL"; }
};

// A horizontal line inside a group (its name is "VertLine").
class TableItemHorzLine : public TableItem
{
public:
    TableItemHorzLine(long lineColour, long background);
    wxString getClassName() override { return "TableItemHorzLine"; }

private:
    long m_lineColour;
    long m_background;
};

// The notes icon of a seat.
class TableItemNoteEditor : public TableItem
{
public:
    TableItemNoteEditor();
    // Sends the player's notes (as many as one line carries) and keeps whose
    // notes they are.
    void setNotes(const wxString& databases, int siteId, const wxString& player, const Array<wxString>& notes);
    // The HUD reports a click: the player's notes window opens on the GUI
    // thread, at the mouse pointer.
    void ipcNotes();
    wxString getClassName() override { return "TableItemNoteEditor"; }

private:
    int m_siteId = 0;
    wxString m_databases;
    wxString m_player;
};
