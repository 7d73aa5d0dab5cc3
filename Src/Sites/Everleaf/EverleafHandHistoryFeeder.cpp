/*
 * Feeds the parser from a private copy of the client's file when m_useCopy is set, and otherwise
 * acts as the plain text feeder. loadFile makes the copy in a folder of its own and lets
 * HandHistoryFeederText open it; the reading and status methods then call copyOver first, so
 * growth of the client's file reaches the copy before the base class looks at it. The destructor
 * removes the copy and points the base class back at the client's file.
 */
#include "Sites/Everleaf/EverleafHandHistoryFeeder.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Gives -1 when the file cannot be opened, which copyOver treats like a file that has not grown.
wxFileOffset lengthOf(const wxString& path)
{
    wxLogNull quiet;
    wxFFile file(path, "r");
    return file.IsOpened() ? file.Length() : -1;
}

} // namespace

wxString EverleafHandHistoryFeeder::copiesFolder()
{
    wxString base = Options::getConfigDirectory();
    if (base.empty())
        base = vlxTempDir();
    const wxString folder = base + "/EverleafCopies";
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    // Mkdir's mode is subject to the umask and does not touch an existing folder, so the mode is
    // set again here.
    chmod(folder.fn_str(), 0700);
    return folder;
}

bool EverleafHandHistoryFeeder::loadFile(wxString name, bool complete, wxString& err)
{
    if (!m_useCopy) {
        m_clientFileName = name;
        return HandHistoryFeederText::loadFile(name, complete, err);
    }
    m_clientFileName = name;
    if (lengthOf(name) < 0) {
        err = "Unable to open file: " + name;
        return false;
    }
    std::string folder = (copiesFolder() + "/VL4XXXXXX").utf8_string();
    // mkdtemp replaces the X characters in place, so each copy gets its own folder and files of
    // the same name cannot collide.
    if (!mkdtemp(folder.data())) {
        err = "Unable to open file: " + name;
        return false;
    }
    m_copyFolder = wxString::FromUTF8(folder);
    const wxString copy = m_copyFolder + "/" + wxFileName(name).GetFullName();
    {
        wxLogNull quiet;
        wxCopyFile(name, copy, true);
    }
    if (HandHistoryFeederText::loadFile(copy, complete, err))
        return true;
    wxRemoveFile(copy);
    wxRmdir(m_copyFolder);
    // An empty m_copyFolder tells copyOver and the destructor that there is no copy.
    m_copyFolder.clear();
    return false;
}

void EverleafHandHistoryFeeder::copyOver()
{
    if (!m_useCopy || !m_file.IsOpened() || m_copyFolder.empty())
        return;
    const wxFileOffset client = lengthOf(m_clientFileName);
    // Only growth triggers a new copy. With 4200 bytes copied and read and 5000 in the client's
    // file, the copy is replaced and reading resumes at 4200.
    if (client <= m_file.Length())
        return;
    const wxFileOffset at = m_file.Tell();
    m_file.Close();
    {
        wxLogNull quiet;
        wxCopyFile(m_clientFileName, m_fileName, true);
    }
    wxString reason;
    if (vlxOpenRegularFile(m_fileName, m_file, reason))
        m_file.Seek(at);
}

void EverleafHandHistoryFeeder::process(HandHistory& parser)
{
    copyOver();
    HandHistoryFeederText::process(parser);
}

bool EverleafHandHistoryFeeder::canProcessNow()
{
    copyOver();
    return HandHistoryFeederText::canProcessNow();
}

bool EverleafHandHistoryFeeder::isComplete()
{
    // A closed file has nothing more to give and counts as complete.
    if (!m_file.IsOpened())
        return true;
    copyOver();
    return HandHistoryFeederText::isComplete();
}

wxString EverleafHandHistoryFeeder::getInfoProgress()
{
    copyOver();
    return HandHistoryFeederText::getInfoProgress();
}

wxString EverleafHandHistoryFeeder::readMore()
{
    copyOver();
    return HandHistoryFeederText::readMore();
}

// Runs before the base destructor, which therefore finds the client's name and position in
// m_fileName and m_file. The position must be taken before Close.
EverleafHandHistoryFeeder::~EverleafHandHistoryFeeder()
{
    if (!m_useCopy || m_copyFolder.empty())
        return;
    // The copy goes; the client's file, at the point the copy reached, is
    // what the text feeder then judges and moves when it was read whole.
    const wxFileOffset at = m_file.IsOpened() ? m_file.Tell() : 0;
    m_file.Close();
    {
        wxLogNull quiet;
        wxRemoveFile(m_fileName);
        wxRmdir(m_copyFolder);
    }
    m_fileName = m_clientFileName;
    wxString reason;
    if (vlxOpenRegularFile(m_fileName, m_file, reason))
        m_file.Seek(at);
}
