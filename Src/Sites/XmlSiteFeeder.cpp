#include "Sites/XmlSiteFeeder.h"

#include "Foundation/FileUtil.h"
#include "Sites/XmlSiteText.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>

XmlSiteFeeder::XmlSiteFeeder(std::initializer_list<std::string_view> marks) : m_marks(marks)
{
    // A session file is read up to lengths and offsets of its own.
    m_followRewrites = false;
}

bool XmlSiteFeeder::loadFile(wxString fileName, bool complete, wxString& error)
{
    std::string head;
    m_xml = xmlsite::isXmlInput(fileName, m_marks, head, &m_utf16);
    m_zeros = false;
    m_checkedTo = 0;
    m_dropped.clear();
    m_view.clear();
    m_viewFrom = -1;
    m_mappedAt = 0;
    m_mappedTo = 2;
    restart(head);
    return HandHistoryFeederText::loadFile(fileName, complete, error);
}

wxString XmlSiteFeeder::readMore()
{
    if (!m_xml)
        return HandHistoryFeederUTF8::readMore();
    wxLogNull quiet;
    return readXml();
}

bool XmlSiteFeeder::sessionFileOpen()
{
    if (m_file.IsOpened())
        return true;
    wxString reason;
    return !m_fileName.empty() && vlxOpenRegularFile(m_fileName, m_file, reason);
}

bool XmlSiteFeeder::sessionLength(wxFileOffset& length)
{
    if (!sessionFileOpen())
        return false;
    if (!viewed()) {
        length = fileLength();
        if (!zerosUpTo(length))
            return true;
        // Read through the view from now on: up to the first zero byte it
        // has the offsets of the file, so what was taken up stays so.
        m_zeros = true;
    }
    refreshView();
    length = static_cast<wxFileOffset>(m_view.size());
    return true;
}

bool XmlSiteFeeder::sessionLengthFrom(long long offset, wxFileOffset& length)
{
    return sessionLength(length) && notShorterThan(offset, length);
}

size_t XmlSiteFeeder::sessionRead(wxFileOffset from, char* into, size_t count)
{
    if (!viewed()) {
        m_file.Seek(from);
        return count > 0 ? m_file.Read(into, count) : 0;
    }
    const size_t at = std::min(static_cast<size_t>(std::max<wxFileOffset>(from, 0)), m_view.size());
    const size_t got = std::min(count, m_view.size() - at);
    std::copy_n(m_view.data() + at, got, into);
    sessionSeek(static_cast<wxFileOffset>(at + got));
    return got;
}

void XmlSiteFeeder::sessionSeek(wxFileOffset at)
{
    m_file.Seek(viewed() ? fileOffset(at) : at);
}

std::string XmlSiteFeeder::sessionSteps(wxFileOffset from, wxFileOffset length,
                                        const std::function<bool(const std::string&)>& enough, wxFileOffset& readTo)
{
    const size_t step = 64 * 1024;
    sessionSeek(from);
    std::string bytes;
    readTo = from;
    while (readTo < length) {
        const size_t at = bytes.size();
        const size_t want = static_cast<size_t>(std::min<wxFileOffset>(step, length - readTo));
        bytes.resize(at + want);
        const size_t got = sessionRead(readTo, &bytes[at], want);
        bytes.resize(at + got);
        readTo += static_cast<wxFileOffset>(got);
        if (got == 0 || enough(bytes))
            break;
    }
    return bytes;
}

bool XmlSiteFeeder::zerosUpTo(wxFileOffset length)
{
    // A file written anew shorter is checked from its start.
    if (length < m_checkedTo)
        m_checkedTo = 0;
    const wxFileOffset at = m_file.Tell();
    m_file.Seek(m_checkedTo);
    std::string bytes(64 * 1024, '\0');
    bool found = false;
    while (!found && m_checkedTo < length) {
        const size_t want = static_cast<size_t>(std::min<wxFileOffset>(bytes.size(), length - m_checkedTo));
        const size_t got = m_file.Read(&bytes[0], want);
        if (got == 0)
            break;
        found = std::memchr(bytes.data(), '\0', got) != nullptr;
        m_checkedTo += static_cast<wxFileOffset>(got);
    }
    m_file.Seek(at);
    return found;
}

void XmlSiteFeeder::refreshView()
{
    const wxFileOffset length = fileLength();
    const time_t modified = wxFileModificationTime(m_fileName);
    if (length == m_viewFrom && modified == m_viewTime)
        return;
    std::string bytes(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    m_file.Seek(0);
    bytes.resize(bytes.empty() ? 0 : m_file.Read(&bytes[0], bytes.size()));
    if (m_utf16) {
        // Decoded without the mark; every other unit is kept, so that each
        // character of the view stands for one or two units of the file.
        const bool little = !HandHistoryFeederUTF16::isUTF16be(bytes);
        m_view = HandHistoryFeederUTF16::fromUTF16(bytes.size() >= 2 ? bytes.substr(2) : std::string(), little, false)
                     .utf8_string();
    } else {
        m_view = std::move(bytes);
    }
    // A zero character is one zero byte of the view (UTF-8 writes no other
    // byte 0): each goes, its place kept for the file offsets.
    m_dropped.clear();
    size_t kept = 0;
    for (size_t i = 0; i < m_view.size(); ++i) {
        if (m_view[i] == '\0')
            m_dropped.push_back(kept);
        else
            m_view[kept++] = m_view[i];
    }
    m_view.resize(kept);
    m_viewFrom = length;
    m_viewTime = modified;
    m_mappedAt = 0;
    m_mappedTo = 2;
}

wxFileOffset XmlSiteFeeder::fileOffset(wxFileOffset at)
{
    // The view's end stands for the file's end (an odd last byte, or half
    // of a pair that the file has yet to finish, included).
    if (at < 0 || static_cast<size_t>(at) >= m_view.size())
        return at < 0 ? 0 : m_viewFrom;
    const size_t to = static_cast<size_t>(at);
    // The zeros left out before the character at the offset are read.
    const wxFileOffset zeros =
        static_cast<wxFileOffset>(std::upper_bound(m_dropped.begin(), m_dropped.end(), to) - m_dropped.begin());
    if (!m_utf16)
        return at + zeros;
    if (to < m_mappedAt) {
        m_mappedAt = 0;
        m_mappedTo = 2;
    }
    // A character of four UTF-8 bytes was a surrogate pair: two units.
    for (; m_mappedAt < to; ++m_mappedAt) {
        const unsigned char byte = static_cast<unsigned char>(m_view[m_mappedAt]);
        if ((byte & 0xC0) != 0x80)
            m_mappedTo += byte >= 0xF0 ? 4 : 2;
    }
    return m_mappedTo + 2 * zeros;
}

std::string XmlSiteFeeder::euroSign()
{
    const wxString& sign = CurrencyManager::m_inst.m_euroSymbol;
    return sign.empty() ? std::string("\xE2\x82\xAC") : sign.utf8_string();
}

std::string XmlSiteFeeder::poundSign()
{
    const wxString& sign = CurrencyManager::m_inst.m_poundSymbol;
    return sign.empty() ? std::string("\xC2\xA3") : sign.utf8_string();
}
