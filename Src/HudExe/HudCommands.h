// VantrelHud's interpreter of the HUD channel's command lines. Each received
// chunk is split into lines; a line is a control key (settings of the
// process, the item-id base, the end of the program) or an object command
// that creates, changes or deletes an overlay or a drawn item. Objects are
// kept in two registries indexed by the ids the main program gives them.
//
// A line that cannot be executed (unknown key or function, wrong argument
// count, an id outside a registry or not live, bytes that are no UTF-8) is
// logged as "NOT executed: " + line, except that a failed "delete" is
// silent; nothing of it is executed. Used by the dispatcher thread only.
#pragma once

#include "Foundation/Array.h"
#include "HudExe/TableItemServer.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <string>

class HudCommands
{
public:
    // The largest object id a "new" accepts: the main program counts ids of
    // each type from 0, and a registry slot is kept for every id below. An
    // overlay stands for one table window, so its ids stay far lower than
    // those of the items drawn on it; a line with an id above is refused and
    // logged.
    static const int maxObjectId = 1000000;
    static const int maxOverlayId = 65535;
    static const int initialItemSlots = 5000;
    static const int initialOverlaySlots = 50;

    // onClose runs for "VL3H:Close" (it sets the client's shutdown flag).
    explicit HudCommands(std::function<void()> onClose);
    ~HudCommands();

    // Executes every line of one chunk, in order. An exception abandons the
    // rest of the chunk (logged).
    void execute(const std::string& chunk);

    // Non-empty lines taken so far.
    long long executed() const { return m_executed; }
    int base() const { return m_base; }

    int tableItemSlots() const { return m_tableItems.getSize(); }
    int windowUpdaterSlots() const { return m_windowUpdaters.getSize(); }
    // The object in a slot; empty for an empty slot or an id outside.
    SmartPointer<TableItemServer> tableItem(int id) const;
    SmartPointer<WindowUpdaterServer> windowUpdater(int id) const;

    // Splits an object command's value into id, function and arguments
    // (apostrophes around an argument removed). False without a tab, or when
    // the id is not an integer.
    static bool prv_parseFunction(const wxString& value, wxString& function, int& id, Array<wxString>& arguments);
    // "x,y"; without a comma both take the value of the whole text.
    static wxPoint prv_parsePoint(const wxString& text);
    // "x,y,w,h"; false with fewer than four pieces.
    static bool prv_parseRect(const wxString& text, wxRect& rect);
    // The live items of a comma-separated id list, each id less base.
    TableItemList prv_parseItems(const wxString& text, int base) const;

private:
    HudCommands(const HudCommands&) = delete;
    HudCommands& operator=(const HudCommands&) = delete;

    bool executeLine(const wxString& line);
    bool executeWindowUpdater(const wxString& value);
    bool executeTableItem(const wxString& value);
    bool executeItemClassCommand(const wxString& key, const wxString& value);
    bool newTableItem(int id, const Array<wxString>& arguments);
    bool overlayCall(WindowUpdaterServer& overlay, const wxString& function, const Array<wxString>& arguments);
    bool itemCall(TableItemServer& item, const wxString& function, const Array<wxString>& arguments);
    // The item of a single id argument ("as is", no base); false when the id
    // is no integer or lies outside the registry.
    bool itemArgument(const wxString& text, SmartPointer<TableItemServer>& item) const;
    template <class T> static bool grow(Array<SmartPointer<T>>& registry, int id, int limit, const char* kind);

    std::function<void()> m_onClose;
    long long m_executed = 0;
    int m_base = 0;
    Array<SmartPointer<TableItemServer>> m_tableItems;
    Array<SmartPointer<WindowUpdaterServer>> m_windowUpdaters;
};
