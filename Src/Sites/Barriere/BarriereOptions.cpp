/*
 * Finds out from the client's own option files where hands are saved and whether saving is on, and
 * lets stored folders take precedence over the detected ones. optionFiles lists the files,
 * readOptionFile turns one into text, and handHistoryPath and savesHands each pick a value out of
 * that text through valueOf. Nothing is kept between calls, so detection, isInstalled and
 * isSavingHands read the files again each time.
 */
#include "Sites/Barriere/BarriereOptions.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Sites/Barriere/BarriereHandHistory.h"

#include <wx/ffile.h>
#include <wx/filename.h>

namespace {

const SiteOptionsGroup kSite(BarriereOptions::kGroup);
// The client's option files are a few kilobytes; anything far larger is not one.
const wxFileOffset kLargestOptionFile = 1024 * 1024;

// The text after a key up to the next terminating character; false when
// either is missing.
bool valueOf(const wxString& text, const wxString& key, wxUniChar terminator, wxString& value)
{
    const size_t at = text.find(key);
    if (at == wxString::npos)
        return false;
    const size_t start = at + key.length();
    const size_t end = text.find(terminator, start);
    if (end == wxString::npos)
        return false;
    // The terminator is left out; a key directly followed by it gives true with an empty value.
    value = text.Mid(start, end - start);
    return true;
}

} // namespace

wxString BarriereOptions::clientDataDirectory()
{
    return ClientPaths::home() + wxFileName::GetPathSeparator() + kBarriereClientName;
}

wxString BarriereOptions::defaultHandHistoryDirectory()
{
    return ClientPaths::home() + wxFileName::GetPathSeparator() + kBarriereClientName + " - History";
}

Array<wxString> BarriereOptions::optionFiles()
{
    const wxString folder = clientDataDirectory();
    // Without the data folder the list is empty, so detection finds no folder and isInstalled is
    // false.
    if (!wxFileName::DirExists(folder))
        return Array<wxString>();
    return wxDirFilesRecursive(folder, "option.txt");
}

bool BarriereOptions::readOptionFile(const wxString& path, wxString& text)
{
    wxFFile in;
    wxString reason;
    if (!vlxOpenRegularFile(path, in, reason))
        return false;
    const wxFileOffset length = in.Length();
    // A negative length is the failure value of wxFFile. It must be refused before the cast below,
    // which would turn it into a huge size.
    if (length < 0 || length > kLargestOptionFile)
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (in.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    // The caller's text is touched only after the whole file was read, so a failure leaves it
    // unchanged.
    text.clear();
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Control bytes from 2 up must survive, because the values searched for later end in 0x19
        // or 0x11.
        text += (byte >= 2 && byte <= 127) ? wxUniChar(byte) : wxUniChar(' ');
    }
    return true;
}

wxString BarriereOptions::handHistoryPath(const wxString& text)
{
    wxString value;
    // Two characters stand between the key and the path, so a value of two or fewer holds no path.
    // A value "ab/Hands" gives "/Hands".
    if (!valueOf(text, "handHistoryPath", wxUniChar(0x19), value) || value.length() <= 2)
        return defaultHandHistoryDirectory();
    return value.Mid(2);
}

bool BarriereOptions::savesHands(const wxString& text)
{
    wxString value;
    // The switch is the third character, after the same two leading ones; the length test keeps
    // the index in range.
    return valueOf(text, "saveHandHistory", wxUniChar(0x11), value) && value.length() > 2 && value[2] == '1';
}

Array<wxString> BarriereOptions::detectHandHistoryDirectories()
{
    Array<wxString> folders;
    const Array<wxString> files = optionFiles();
    for (int i = 0; i < files.getSize(); ++i) {
        wxString text;
        const wxString folder =
            readOptionFile(files.access(i), text) ? handHistoryPath(text) : defaultHandHistoryDirectory();
        if (wxFindStringInArray(folder, folders) < 0)
            folders.append(folder);
    }
    return folders;
}

bool BarriereOptions::isInstalled()
{
    return detectHandHistoryDirectories().getSize() > 0;
}

Array<wxString> BarriereOptions::handHistoryDirectories()
{
    if (!kSite.hasFolders())
        return detectHandHistoryDirectories();
    return kSite.folders();
}

bool BarriereOptions::isSavingHands()
{
    const Array<wxString> files = optionFiles();
    for (int i = 0; i < files.getSize(); ++i) {
        wxString text;
        if (readOptionFile(files.access(i), text) && savesHands(text))
            return true;
    }
    return false;
}

wxString BarriereOptions::getExecutable()
{
    const wxString program = ClientPaths::map("/Applications/" + kBarriereClientName + ".app");
    return wxFileName::DirExists(program) ? program : wxString();
}

