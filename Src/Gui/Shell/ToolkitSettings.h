#pragma once

class wxTopLevelWindow;

// Settings of the window toolkit that each of the programs makes once at
// start-up, after the toolkit has started and before its first window.
void vlApplyToolkitSettings();

// Under a window manager that reports frame extents, the toolkit makes a new
// top-level window's window at a placeholder size of 2 x 1 pixels and shows
// it once the window manager has told the extents; at that show it first
// lays the window out at the placeholder size, where a menu bar's items or a
// scroll bar lack room, which it reports ("Gtk-CRITICAL
// gtk_distribute_natural_allocation", "gtk_box_gadget_distribute"). Called
// before a window's first show, this gives the toolkit the window's own size
// to make and lay it out at; after that it does nothing.
void vlAllocateBeforeFirstShow(wxTopLevelWindow* window);
