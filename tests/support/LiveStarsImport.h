// The auto-import of a PokerStars client's hand-history folders into a test
// database, started as the Import window's Begin button starts it, with
// what it said and counted; and the client's writes to its files.
#pragma once

#include "PgSupport.h"
#include "StarsHandText.h"

#include "Database/ConnectionManager.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

#include <wx/utils.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vltest {

// Appends bytes to a file as a client does (opened, written, closed).
inline void appendToFile(const std::string& path, const std::string& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A file that comes into a followed folder whole (a client's history copied
// in): written in a folder of its own (staging, on the same file system) and
// renamed to path, so that the import never sees it half written.
inline void moveInWhole(const std::string& staging, const std::string& path, const std::string& bytes)
{
    const std::string written = staging + "/whole.txt";
    if (FILE* f = std::fopen(written.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(std::rename(written.c_str(), path.c_str()), 0) << path;
}

// Hand numbers first .. first + count - 1, each followed by ",".
inline std::string handNumbers(long first, int count)
{
    std::string text;
    for (long n = first; n < first + count; ++n)
        text += std::to_string(n) + ",";
    return text;
}

class LiveStarsImport
{
public:
    // A fresh database (name: the pool's name for it; setting, when given,
    // one "name = value" its sessions begin with) made the active one, the
    // PokerStars site (its client's preferences in prefsFolder) reading the
    // folders, processed files left where they are.
    LiveStarsImport(const std::string& prefsFolder, const std::vector<std::string>& folders, const wxString& name,
                    const std::string& setting = std::string())
    {
        useStarsSite(prefsFolder);
        db = std::make_unique<PgTestDatabase>();
        if (!setting.empty())
            db->exec("ALTER DATABASE \"" + db->name() + "\" SET " + setting + ";");
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase(name, db->name()), true));
        Array<wxString> configured;
        for (const std::string& folder : folders)
            configured.append(wxString::FromUTF8(folder));
        PokerStarsOptions::handHistoryDirectories(configured);
        ImportOptions::moveProcessedFiles(false);
    }
    ~LiveStarsImport()
    {
        ImportAuto::inst()->stopImport();
        ConnectionManager::inst()->clearConnections(true);
        db.reset();
        PokerStarsOptions::resetForTests();
    }

    void begin()
    {
        ImportAuto* ia = ImportAuto::inst();
        ia->startImporting();
        ia->startImporting("PokerStars");
    }
    void stop()
    {
        ImportAuto::inst()->stopImport();
        takeMessages();
    }

    // Waits at most ms for done, taking the messages meanwhile.
    bool waitUntil(const std::function<bool()>& done, int ms)
    {
        for (int waited = 0; waited < ms; waited += 20) {
            takeMessages();
            if (done())
                return true;
            wxMilliSleep(20);
        }
        takeMessages();
        return done();
    }
    // Waits until that many hands are stored, then a moment more so that a
    // hand stored once too often would show.
    bool waitForStored(int hands, int ms = 60000)
    {
        const bool reached = waitUntil([&] { return stored() >= hands; }, ms);
        wxMilliSleep(300);
        takeMessages();
        return reached;
    }

    int stored() const { return std::stoi(db->scalar("SELECT count(*) FROM holdem_hand_summary")); }
    // The stored hand numbers in order, each followed by ",".
    std::string storedNumbers() const
    {
        return db->scalar("SELECT string_agg(hand_no::text || ',', '' ORDER BY hand_no) FROM holdem_hand_summary");
    }

    struct Counts
    {
        int imported = 0;
        int errors = 0;
        int duplicates = 0;
    };
    Counts counts() const
    {
        Counts c;
        ImportAuto::inst()->getInfo(c.imported, c.errors, c.duplicates);
        return c;
    }

    // The status messages so far, and whether one of them holds part.
    const std::vector<wxString>& messages()
    {
        takeMessages();
        return m_messages;
    }
    bool said(const wxString& part)
    {
        for (const wxString& m : messages())
            if (m.Contains(part))
                return true;
        return false;
    }
    std::string allSaid()
    {
        std::string text;
        for (const wxString& m : messages())
            text += m.utf8_string() + "\n";
        return text;
    }

    std::unique_ptr<PgTestDatabase> db;

private:
    void takeMessages()
    {
        Array<wxString> texts;
        Array<ImportAuto::status_type_e> types;
        ImportAuto::inst()->getNextStatusMessages(texts, types);
        for (int i = 0; i < texts.getSize(); ++i)
            m_messages.push_back(texts.access(i));
    }

    std::vector<wxString> m_messages;
};

} // namespace vltest
