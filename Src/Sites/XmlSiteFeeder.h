// The base of the feeders of clients that write a session as an XML file
// that grows while the player plays, beside text files of the same hands.
// loadFile decides from the file's name and first bytes which the file is
// (xmlsite::isXmlInput); a text file is read as UTF-8 text as the base does,
// an XML session through the site's readXml.
#pragma once

#include "Import/HandHistoryFeeder.h"

#include <ctime>
#include <functional>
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

    // The session as the site's reading sees it: the file's bytes, or, for a
    // file that begins with a UTF-16 byte-order mark, its text as UTF-8
    // without the mark; zero bytes (characters) left out, so that a client's
    // stray zero inside a tag or an attribute loses no element of the XML.
    // Offsets are of that view. The file's handle is left
    // at the byte that stands for the view offset a reading stopped at, so
    // the text feeder finds the file read to its end exactly when the view
    // is (a UTF-16 file is read again as a whole once it has changed).
    //
    // The view's length; false when the file cannot be opened.
    bool sessionLength(wxFileOffset& length);
    // As lengthFrom, of the view: false when the file cannot be opened or
    // its view became shorter than offset (the file error is then set).
    bool sessionLengthFrom(long long offset, wxFileOffset& length);
    // Reads at most count bytes of the view from offset from into into; the
    // handle is left after them. Gives the number of bytes read.
    size_t sessionRead(wxFileOffset from, char* into, size_t count);
    // Leaves the handle at the view's offset at.
    void sessionSeek(wxFileOffset at);
    // The view from offset from on, read a step of 64 KB at a time until the
    // bytes read are enough or the view ends at length; readTo receives the
    // view offset after them, where the handle is left. A long session is so
    // converted a part at a time as the text feeder asks for more (a step's
    // text stays small enough to be made and fed in memory already in use).
    std::string sessionSteps(wxFileOffset from, wxFileOffset length,
                             const std::function<bool(const std::string&)>& enough, wxFileOffset& readTo);

    // The currency manager's euro and pound signs as UTF-8 (the UTF-8 signs
    // while the manager has none).
    static std::string euroSign();
    static std::string poundSign();

private:
    // Whether the session is read through a view made of the file (it is
    // UTF-16, or holds zero bytes) rather than straight from it.
    bool viewed() const { return m_utf16 || m_zeros; }
    // Whether the bytes of an 8-bit session up to length, past those
    // checked before, hold a zero byte.
    bool zerosUpTo(wxFileOffset length);
    // Makes the view again from the file when its length or time changed.
    void refreshView();
    // The file offset of the view's offset at.
    wxFileOffset fileOffset(wxFileOffset at);

    std::vector<std::string_view> m_marks;
    bool m_xml = false;
    // A UTF-16 session: its UTF-8 text, the file length and time it was
    // decoded from, and the last view offset mapped with its file offset.
    bool m_utf16 = false;
    // An 8-bit session found to hold zero bytes, and how far it was checked.
    bool m_zeros = false;
    wxFileOffset m_checkedTo = 0;
    // The view offsets before which a zero byte (UTF-16 unit) was left out,
    // in order.
    std::vector<size_t> m_dropped;
    std::string m_view;
    wxFileOffset m_viewFrom = -1;
    time_t m_viewTime = 0;
    size_t m_mappedAt = 0;
    wxFileOffset m_mappedTo = 2;
};
