// The line format of the HUD channel, the same in both programs.
//
// Main program to HUD: key TAB value CR LF, where an object command's value
// is the object id, TAB, the command and its TAB-separated arguments. HUD to
// main program: id TAB type TAB command [TAB argument]... CR LF. Lines are
// UTF-8 and a line is written whole, so a reader always sees whole lines; it
// splits what it took at every CR LF and skips empty lines.
//
// Texts that come from outside (names, titles, tool tips, hand texts) go
// through text() or quoted(): a TAB or CR inside would shift the arguments or
// start a new command, so both become blanks. A lone LF ends no line and
// stays (tool tips use it).
#pragma once

#include "Foundation/Array.h"
#include "Hud/HudIpcPipe.h"
#include "Hud/Layouts/LayoutManager.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

namespace HudIpcLine {

// The longest line a pipe can carry, CR LF included.
constexpr size_t maxLineBytes = HudIpcPipe::dataSize;

wxString text(const wxString& value);
// "'" + text(value) + "'"
wxString quoted(const wxString& value);
// "x,y"
wxString point(const wxPoint& p);
// "x,y,w,h"
wxString rect(const wxRect& r);
wxString boolean(bool value);
// size,family,face,style,weight,underline
wxString font(const LayoutManager::font_info& font);
// Each id followed by a comma: "3,4,7,".
wxString idList(const Array<int>& ids);

// The bytes of a command line (main program to HUD).
std::string commandLine(const wxString& key, const wxString& value);
// The bytes of a message line (HUD to main program): "%d\t%s\t%s" + CR LF.
std::string messageLine(int id, const wxString& type, const wxString& command);
// The UTF-8 length of a text.
size_t byteLength(const wxString& value);

// The non-empty lines of what a reader took, without their CR LF.
void splitLines(const std::string& bytes, std::vector<std::string>& lines);

struct message_info
{
    int id = 0;
    wxString type;
    wxString command;
};
// A message line: the integer before the first TAB (0 when it is no number),
// the text up to the second TAB, and the rest.
message_info parseMessage(const std::string& line);
// Splits a command at its first TAB into its name and its arguments (split at
// TABs, empty ones dropped).
void splitCommand(const wxString& command, wxString& name, Array<wxString>& arguments);
// "x,y"; a text without a comma gives the same number for both.
wxPoint parsePoint(const wxString& value);
// The leading decimal integer (optional sign); 0 for a text that is no number.
int parseInt(const wxString& value);

} // namespace HudIpcLine
