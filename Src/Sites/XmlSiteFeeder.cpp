#include "Sites/XmlSiteFeeder.h"

#include "Foundation/FileUtil.h"
#include "Sites/XmlSiteText.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/log.h>

XmlSiteFeeder::XmlSiteFeeder(std::initializer_list<std::string_view> marks) : m_marks(marks) {}

bool XmlSiteFeeder::loadFile(wxString fileName, bool complete, wxString& error)
{
    std::string head;
    m_xml = xmlsite::isXmlInput(fileName, m_marks, head);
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
