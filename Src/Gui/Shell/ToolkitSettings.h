#pragma once

#include <functional>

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

// A modal dialog takes all input of the toolkit's windows that its group
// holds (every window, unless a window was given another), the toolkit
// ignores the window manager's close request to every frame while one runs,
// and window managers keep a modal dialog above its program's other windows:
// a window opened from a modal dialog (the hand window, the replayer, a
// graph) would take no input until the dialog closed, and could open behind
// it. Called before a window's show, this gives a window shown while a modal
// dialog runs a group of its own, where it takes its input beside the dialog
// and closes on the manager's request, and tells the window manager that it
// is transient for the dialog, so that it stays above it until the dialog
// ends (the toolkit itself keeps no parent for it, which would pull it back
// into the dialog's group); the dialog being shown modally itself is left as
// it is. A modal dialog that opens while such windows exist disables
// every other window until it closes, so that none (the dialog below it among
// them) takes input meanwhile. vlApplyToolkitSettings starts the watch of the
// modal dialogs that this needs.
void vlTakeInputBesideModal(wxTopLevelWindow* window);

// Whether a modal dialog runs now: its ShowModal has not returned yet.
bool vlModalDialogRunning();
// Runs the work once no modal dialog runs, from the event loop the last one
// returns to (with none running, from the next pass of the running loop). A
// window deleted while a dialog's loop still runs would take with it the
// dialogs among its children, which the code that runs them owns.
void vlWhenNoModalDialog(std::function<void()> work);
