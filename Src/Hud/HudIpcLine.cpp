/*
 * Turns HUD commands and messages into single text lines and back, with no state kept between
 * calls. The small formatters build the values, commandLine and messageLine join them with TABs
 * and close them with CR LF. On the reading side splitLines cuts the bytes taken from a pipe,
 * parseMessage cuts one line into its three fields, and splitCommand and parsePoint take the
 * command apart. The line builders do not clean their input, so outside text has to pass through
 * text() or quoted() first.
 */
#include "Hud/HudIpcLine.h"

#include <climits>

namespace HudIpcLine {

wxString text(const wxString& value)
{
    if (value.find_first_of(wxS("\t\r")) == wxString::npos)
        return value;
    wxString result = value;
    for (wxString::iterator it = result.begin(); it != result.end(); ++it)
        if (*it == '\t' || *it == '\r')
            *it = ' ';
    return result;
}

wxString quoted(const wxString& value) { return "'" + text(value) + "'"; }

wxString point(const wxPoint& p) { return wxString::Format("%d,%d", p.x, p.y); }

wxString rect(const wxRect& r) { return wxString::Format("%d,%d,%d,%d", r.x, r.y, r.width, r.height); }

wxString boolean(bool value) { return value ? "true" : "false"; }

wxString font(const LayoutManager::font_info& f)
{
    return wxString::Format("%d,%d,%s,%d,%d,%s", f.m_pointSize, f.m_family, text(f.m_faceName), f.m_style,
                            f.m_weight, boolean(f.m_underline));
}

wxString idList(const Array<int>& ids)
{
    wxString list;
    for (int i = 0; i < ids.getSize(); ++i)
        list << ids.access(i) << ',';
    return list;
}

std::string commandLine(const wxString& key, const wxString& value)
{
    std::string line(key.utf8_str());
    line += '\t';
    // The converted bytes are held in a buffer so that the append can use their exact length
    // without converting twice.
    wxScopedCharBuffer bytes = value.utf8_str();
    line.append(bytes.data(), bytes.length());
    line += "\r\n";
    return line;
}

std::string messageLine(int id, const wxString& type, const wxString& command)
{
    std::string line = std::to_string(id);
    line += '\t';
    line += type.utf8_str();
    line += '\t';
    wxScopedCharBuffer bytes = command.utf8_str();
    line.append(bytes.data(), bytes.length());
    line += "\r\n";
    return line;
}

// Counts from the code points without encoding the text: "aé€" gives 1 + 2 + 3 = 6.
size_t byteLength(const wxString& value)
{
    size_t n = 0;
    for (wxString::const_iterator it = value.begin(); it != value.end(); ++it) {
        wxUint32 c = static_cast<wxUint32>((*it).GetValue());
        n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    return n;
}

// Appends to lines without clearing it. "a", CR LF, CR LF, "b", CR LF gives "a" and "b"; a rest
// without CR LF still counts as a line.
void splitLines(const std::string& bytes, std::vector<std::string>& lines)
{
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start)
            lines.emplace_back(bytes, start, end - start);
        start = end + 2;
    }
}

namespace {

wxString decode(const char* bytes, size_t length)
{
    // Returning here leaves an empty result below with one meaning: the bytes were not valid
    // UTF-8.
    if (length == 0)
        return wxString();
    wxString value = wxString::FromUTF8(bytes, length);
    // Bytes that are no UTF-8 are read one by one rather than lost.
    if (value.empty())
        value = wxString(bytes, wxConvISO8859_1, length);
    return value;
}

} // namespace

int parseInt(const wxString& value)
{
    // The leading decimal integer, as atoi reads it, kept within int.
    size_t i = 0;
    while (i < value.length() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.length() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long number = 0;
    // Once past INT_MAX the number stops growing while the digits are still skipped, so it cannot
    // overflow long long. "99999999999" stops at 9999999999 and is returned as INT_MAX.
    for (; i < value.length() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (number <= INT_MAX)
            number = number * 10 + (value[i] - '0');
    if (negative)
        number = -number;
    return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
}

message_info parseMessage(const std::string& line)
{
    message_info m;
    size_t tab1 = line.find('\t');
    m.id = parseInt(decode(line.data(), tab1 == std::string::npos ? line.size() : tab1));
    if (tab1 == std::string::npos)
        return m;
    size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
        m.type = decode(line.data() + tab1 + 1, line.size() - tab1 - 1);
        return m;
    }
    m.type = decode(line.data() + tab1 + 1, tab2 - tab1 - 1);
    // Later TABs stay in the command for splitCommand: "7 TAB A TAB move TAB 3,4" gives the
    // command "move TAB 3,4".
    m.command = decode(line.data() + tab2 + 1, line.size() - tab2 - 1);
    return m;
}

// Appends to arguments without clearing it. As empty arguments are dropped, those after one move
// up a place: "move TAB TAB 3" yields the single argument "3".
void splitCommand(const wxString& command, wxString& name, Array<wxString>& arguments)
{
    size_t tab = command.find('\t');
    name = command.substr(0, tab);
    if (tab == wxString::npos)
        return;
    size_t start = tab + 1;
    while (start <= command.length()) {
        size_t end = command.find('\t', start);
        if (end == wxString::npos)
            end = command.length();
        if (end > start)
            arguments.append(command.substr(start, end - start));
        start = end + 1;
    }
}

wxPoint parsePoint(const wxString& value)
{
    size_t comma = value.find(',');
    if (comma == wxString::npos) {
        int n = parseInt(value);
        return wxPoint(n, n);
    }
    // parseInt stops at the first character that is no digit, so "10,20,30" gives (10, 20).
    return wxPoint(parseInt(value.substr(0, comma)), parseInt(value.substr(comma + 1)));
}

} // namespace HudIpcLine
