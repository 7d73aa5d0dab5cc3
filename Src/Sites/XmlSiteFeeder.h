// The base of the feeders of clients that write a session as an XML file
// that grows while the player plays, beside text files of the same hands.
// loadFile decides from the file's name and first bytes which the file is
// (xmlsite::isXmlInput); a text file is read as UTF-8 text as the base does,
// an XML session through the site's readXml.
#pragma once

#include "Import/HandHistoryFeeder.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class XmlSiteFeeder : public HandHistoryFeederUTF8
{
public:
    bool loadFile(wxString fileName, bool complete, wxString& error) override;
    wxString readMore() override;

    // Whether the file loaded last is read as an XML session.
    bool readsXml() const { return m_xml; }

protected:
    // marks: what in a file's first bytes makes it a session (string
    // literals: they are kept as views).
    explicit XmlSiteFeeder(std::initializer_list<std::string_view> marks);

    // Called by loadFile once the file is classified, before the base loads
    // it, to start the site's reading anew; head holds the file's first bytes.
    virtual void restart(const std::string& head) = 0;
    // The text of what the session gained since the last read; runs with
    // wxWidgets' log messages held back.
    virtual wxString readXml() = 0;

    // Opens the loaded file unless it is open; false when it cannot be.
    bool sessionFileOpen();

    // The currency manager's euro and pound signs as UTF-8 (the UTF-8 signs
    // while the manager has none).
    static std::string euroSign();
    static std::string poundSign();

private:
    std::vector<std::string_view> m_marks;
    bool m_xml = false;
};
