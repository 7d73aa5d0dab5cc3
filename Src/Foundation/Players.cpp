/*
 * Keeps the marked players in memory and writes the whole list out again after each change.
 * Building the single object loads the list, from an old setting while that is not empty,
 * otherwise from the buddies file. The setting form of isBuddy edits the list under m_lock, then
 * saves, then emits the change signal. The signals kept per pair of keys in m_gotoList are
 * separate from this and take no lock.
 */
#include "Foundation/Players.h"

#include "Foundation/FileUtil.h"
#include "Foundation/FoundationServices.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Options.h"
#include "Foundation/StringTokenizer.h"

#include <wx/file.h>
#include <wx/filename.h>

namespace {

wxString buddiesFile()
{
    return Options::getConfigDirectory() + "/Buddies.cfg";
}

// The site id of a site name or abbreviation; -1 for a site that is not
// registered (nothing is marked or found for it).
int siteIdOf(const wxString& siteName)
{
    SiteIdLookup* sites = FoundationServices::siteIds().get();
    return sites ? sites->getSiteId(siteName) : -1;
}

// The name between the quotes. A quote inside a name is written doubled, so
// that the file's quotes stay balanced and the name reads back whole.
wxString quote(const wxString& name)
{
    wxString doubled = name;
    doubled.Replace("\"", "\"\"");
    return "\"" + doubled + "\"";
}

// Drops the first and last character whatever they are, but turns doubled quotes back into single
// ones only when both were quotes. Text shorter than two characters gives an empty name.
wxString unquote(const wxString& text)
{
    if (text.length() < 2)
        return wxString();
    wxString name = text.Mid(1, text.length() - 2);
    if (text[0] == '"' && text.Last() == '"')
        name.Replace("\"\"", "\"");
    return name;
}

} // namespace

Players* Players::inst()
{
    // Initialisation of a local static runs once even when several threads arrive together. The
    // object is never deleted, so the pointer stays valid until the program ends.
    static Players* players = new Players;
    return players;
}

Players::Players()
{
    loadBuddies();
}

bool Players::isBuddy(wxString name, int siteId)
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_players.getSize(); ++i) {
        const player_info& p = m_players.access(i);
        // The first match decides, and its stored mark is the answer: an entry read from the file
        // with "false" counts as not marked.
        if (p.siteId == siteId && vlxSameNoCase(p.name, name))
            return p.buddy;
    }
    return false;
}

bool Players::isBuddy(wxString name, wxString siteName)
{
    int siteId = siteIdOf(siteName);
    // An unknown site has id -1 and answers false without searching the list.
    return siteId >= 0 && isBuddy(name, siteId);
}

void Players::isBuddy(wxString name, int siteId, bool buddy)
{
    {
        wxCriticalSectionLocker lock(m_lock);
        if (buddy) {
            player_info p;
            p.siteId = siteId;
            p.name = name;
            p.buddy = true;
            m_players.append(p);
        } else {
            for (int i = 0; i < m_players.getSize(); ++i) {
                const player_info& p = m_players.access(i);
                if (p.siteId == siteId && vlxSameNoCase(p.name, name)) {
                    m_players.remove(i);
                    break;
                }
            }
        }
        // Called after the block above has released m_lock: saveBuddies takes the lock itself to
        // format the list, and the file is written with no lock held, so readers do not wait for
        // the disk.
        saveBuddies();
    }
    // Handlers run on the calling thread without m_lock. The signal is emitted even when unmarking
    // found no entry to remove.
    m_buddyWatcher.emit(name, siteId, buddy);
}

void Players::isBuddy(wxString name, wxString siteName, bool buddy)
{
    int siteId = siteIdOf(siteName);
    if (siteId >= 0)
        isBuddy(name, siteId, buddy);
}

Signal_2<wxString, int>& Players::sigGotoPlayer(wxString key1, wxString key2)
{
    for (int i = 0; i < m_gotoList.getSize(); ++i) {
        goto_info& entry = m_gotoList.access(i);
        if (entry.key1 == key1 && entry.key2 == key2)
            return *entry.signal;
    }
    goto_info entry;
    // The signal is allocated on its own, so the reference handed out does not depend on where the
    // array stores its entries.
    entry.signal = new Signal_2<wxString, int>;
    entry.key1 = key1;
    entry.key2 = key2;
    m_gotoList.append(entry);
    return *entry.signal;
}

void Players::gotoPlayer(wxString name, int siteId, wxString key1, wxString key2)
{
    for (int i = 0; i < m_gotoList.getSize(); ++i) {
        goto_info entry = m_gotoList.access(i);
        if (entry.key1 == key1 && entry.key2 == key2) {
            entry.signal->emit(name, siteId);
            return;
        }
    }
}

// Site 3 with the marked name Al"x becomes 3:true:"Al""x"; with the semicolon ending the entry.
wxString Players::formatBuddies(const Array<player_info>& list)
{
    wxString text;
    for (int i = 0; i < list.getSize(); ++i) {
        const player_info& p = list.access(i);
        text += wxString::Format("%d:%s:", p.siteId, p.buddy ? "true" : "false") + quote(p.name) + ";";
    }
    return text;
}

Array<Players::player_info> Players::parseBuddies(const wxString& text)
{
    Array<player_info> list;
    StringTokenizer tokenizer;
    // Names may hold semicolons, so quotes are declared as a container before the text is split at
    // ";".
    tokenizer.addContainer("\"", "\"", StringTokenizer::LITERAL);
    Array<wxString> tokens;
    try {
        tokens = tokenizer.tokenize(text, ";", 0);
    } catch (const std::exception& e) {
        logMessage("Players (Error)", wxString::FromUTF8(e.what()));
        return list;
    }
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        int first = token.Find(':');
        if (first == wxNOT_FOUND)
            continue;
        wxString siteText = token.Left(first);
        wxString rest = token.Mid(first + 1);
        int second = rest.Find(':');
        wxString markText = second == wxNOT_FOUND ? rest : rest.Left(second);
        // The name is everything after the second colon: site and mark
        // never hold one, so a name with colons reads back whole.
        wxString nameText = second == wxNOT_FOUND ? rest : rest.Mid(second + 1);
        // Entries without a first colon, a site or a name are skipped, and the rest of the list is
        // still read.
        if (siteText.empty() || nameText.empty())
            continue;
        player_info p;
        p.name = unquote(nameText);
        p.buddy = markText == "true";
        long site = 0;
        // A site that is not a number becomes 0; the entry is kept.
        p.siteId = siteText.ToLong(&site) ? static_cast<int>(site) : 0;
        list.append(p);
    }
    return list;
}

void Players::loadBuddies()
{
    wxString text;
    if (!Options::getString("Players", "Buddies", wxEmptyString).empty()) {
        // The raw line of the old setting, so that its quotes stay as written.
        wxString settings = wxReadFile(Options::getDefaultConfigFile());
        // The leading line break ties the match to the start of a line, so a key that merely ends
        // in "Buddies" is not taken. The searched text is 9 characters long, which is the offset
        // added to reach the value.
        int start = settings.Find("\nBuddies=");
        if (start != wxNOT_FOUND) {
            wxString rest = settings.Mid(start + 9);
            int end = rest.Find('\n');
            text = (end == wxNOT_FOUND ? rest : rest.Left(end)).Trim(true).Trim(false);
        }
    } else if (wxFileName::FileExists(buddiesFile())) {
        text = wxReadFile(buddiesFile());
    }
    logMessage("Players", "Buddies: " + text);
    // Parsing happens before the lock is taken, so readers wait only while the finished list
    // replaces the old one.
    Array<player_info> list = parseBuddies(text);
    {
        wxCriticalSectionLocker lock(m_lock);
        m_players = list;
    }
    logMessage("Players", wxString::Format("%d buddies found", list.getSize()));
}

void Players::saveBuddies()
{
    wxString text;
    {
        wxCriticalSectionLocker lock(m_lock);
        text = formatBuddies(m_players);
    }
    // The text goes to a temporary file that replaces the real one at Commit, so a write that
    // fails halfway leaves the previous list in place.
    wxTempFile file;
    if (!file.Open(buddiesFile()) || !file.Write(text, wxConvUTF8) || !file.Commit())
        logMessage("Players (Error)", "cannot write " + buddiesFile());
    // loadBuddies prefers this setting while it holds text; emptying it makes later loads read the
    // file.
    Options::setString("Players", "Buddies", wxEmptyString);
}
