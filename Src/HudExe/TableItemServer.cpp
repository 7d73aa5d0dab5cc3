#include "HudExe/TableItemServer.h"

#include "HudExe/HudWindowMain.h"

TableItemServer::TableItemServer(int id, const wxString& name) : m_id(id), m_name(name)
{
}

void TableItemServer::addPopup(SmartPointer<TableItemServer> item)
{
    TableItemList entry;
    entry.append(item);
    m_popups.append(entry);
    m_popupIndex = 0;
}

void TableItemServer::addPopupGroup(const Array<SmartPointer<TableItemServer>>& items)
{
    m_popups.append(items.copy());
    m_popupIndex = -1;
}

void TableItemServer::setSize(const wxSize& size, bool)
{
    m_size = size;
}

void TableItemServer::setPosition(const wxPoint& position, bool notify)
{
    m_position = position;
    if (!notify)
        return;
    if (HudWindowMain* main = HudWindowMain::get())
        main->sendIpcCommand(m_id, "TableItem", wxString::Format("setPosition\t%d,%d", position.x, position.y));
}

void TableItemServer::setTranslucency(int translucency)
{
    m_translucency = translucency;
    m_changed = true;
}

TableItemServerText::TableItemServerText(int id, const wxString& name, const wxString& text, long foreground,
                                         long background, bool transparentBackground, const wxString& font,
                                         const wxPoint& position, const wxString& prefix, const wxString& suffix,
                                         int decimals, int alignment, const Array<cond_fmt>& rules)
    : TableItemServer(id, name), m_text(text), m_foreground(foreground), m_background(background),
      m_transparentBackground(transparentBackground), m_font(font), m_prefix(prefix), m_suffix(suffix),
      m_decimals(decimals), m_alignment(alignment), m_rules(rules.copy())
{
    m_position = position;
}

void TableItemServerText::setText(const wxString& text, const wxString& value)
{
    m_text = text;
    m_value = value;
    m_changed = true;
}

void TableItemServerText::setFore(long colour)
{
    m_foreground = colour;
    m_changed = true;
}

void TableItemServerText::setBack(long colour)
{
    m_background = colour;
    m_changed = true;
}

TableItemServerCards::TableItemServerCards(int id, const wxPoint& position, bool hideResult)
    : TableItemServer(id, "Cards"), m_hideResult(hideResult)
{
    m_position = position;
}

void TableItemServerCards::setCards(const Array<wxString>& cards, double amount)
{
    m_cards = cards.copy();
    m_amount = amount;
    m_changed = true;
}

TableItemServerGroup::TableItemServerGroup(int id, const wxString& name, int type, int padding,
                                           bool transparentBackground, long backgroundColour,
                                           const TableItemList& children)
    : TableItemServer(id, name), m_type(type), m_padding(padding), m_transparentBackground(transparentBackground),
      m_backgroundColour(backgroundColour), m_children(children.copy())
{
    calculate();
}

bool TableItemServerGroup::contains(const SmartPointer<TableItemServer>& item) const
{
    for (int i = 0; i < m_children.getSize(); ++i)
        if (m_children.access(i).get() == item.get())
            return true;
    return false;
}

TableItemServerGroupNL::TableItemServerGroupNL(int id) : TableItemServer(id, "NewLine")
{
    m_changed = false;
}

TableItemServerHorzLine::TableItemServerHorzLine(int id, long lineColour, long backgroundColour)
    : TableItemServer(id, "VertLine"), m_lineColour(lineColour), m_backgroundColour(backgroundColour)
{
    m_size = wxSize(1, 1);
}

TableItemServerNoteEditor::TableItemServerNoteEditor(int id) : TableItemServer(id, "NoteEditor")
{
}

void TableItemServerNoteEditor::setNotes(const wxString& player, const wxString& notes)
{
    m_player = player;
    m_notes = notes;
    m_changed = true;
}

TableItemServerPopup::TableItemServerPopup() : TableItemServer(-1, "Popup")
{
}
