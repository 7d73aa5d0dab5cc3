// What the exports write imports again: the files of the Advanced export,
// and those of the session and tournament exports, imported into a fresh
// database give the same hands with the same texts and the same tournament
// results (the summaries read by the generic site); imported into the
// database they came from they are all duplicates.
#include "PurgeDatabase.h"

#include "Database/ConnectionManager.h"
#include "Replay/AdvancedExport.h"
#include "Replay/HandExport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <string>

namespace {

class NoProgress : public AdvancedExport::Progress
{
public:
    void begin(const wxString&, int) override {}
    bool step(int) override { return true; }
    void end() override {}
};

class ExportRoundTrip : public vltest::PurgeDatabase
{
protected:
    void TearDown() override
    {
        for (const wxString& folder : m_folders)
            wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        PurgeDatabase::TearDown();
    }
    wxString newFolder()
    {
        wxString folder = wxFileName::CreateTempFileName("vl-export");
        wxRemoveFile(folder);
        EXPECT_TRUE(wxMkdir(folder));
        m_folders.push_back(folder);
        return folder;
    }
    // What must come back: every stored hand (site, number, text) of each
    // game and kind, and every tournament with its results.
    std::string content(const std::string& database)
    {
        std::string all;
        for (const char* game : {"holdem", "omaha", "tourney_holdem", "tourney_omaha"})
            all += std::string(game) + ": " +
                   scalar(std::string("SELECT coalesce(string_agg(s.id_site || ' ' || s.hand_no || ' ' || "
                                      "md5(h.history), ',' ORDER BY s.id_site, s.hand_no), '') FROM ") +
                              game + "_hand_summary s JOIN " + game + "_hand_histories h ON h.id_hand = s.id_hand",
                          database) +
                   "\n";
        for (const char* game : {"holdem", "omaha"})
            all += std::string(game) + " results: " +
                   scalar(std::string("SELECT coalesce(string_agg(t.id_site || ' ' || t.tourney_no || ' ' || "
                                      "t.amt_buyin || ' ' || t.amt_rake || ' ' || p.player_name || ' ' || "
                                      "r.val_finish || ' ' || r.amt_won, ',' ORDER BY t.id_site, t.tourney_no, "
                                      "p.player_name), '') FROM tourney_") +
                              game + "_summary t JOIN tourney_" + game +
                              "_results r ON r.id_tourney = t.id_tourney JOIN player p ON p.id_player = "
                              "r.id_player",
                          database) +
                   "\n";
        return all;
    }
    // Imports every file below the folders into the configured database.
    void import(const wxString& name, const std::vector<wxString>& folders)
    {
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        Array<wxString> files;
        for (const wxString& folder : folders) {
            wxArrayString found;
            wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
            for (const wxString& f : found)
                files.append(f);
        }
        ASSERT_GT(files.getSize(), 0);
        m_messages.clear();
        ImportManual::inst()->startImportingFiles(files, false);
        ASSERT_TRUE(vltest::waitForManualImport(240000, &m_messages));
        ConnectionManager::inst()->clearConnections(true);
    }
    std::string messages()
    {
        std::string all;
        for (const wxString& m : m_messages)
            all += m.utf8_string() + "\n";
        m_messages.clear();
        return all;
    }
    std::string freshDatabase(const wxString& name)
    {
        m_fresh.push_back(std::make_unique<vltest::PgTestDatabase>());
        dbtest::addDatabase(name, m_fresh.back()->name());
        return m_fresh.back()->name();
    }

    std::vector<wxString> m_folders;
    // The import's messages, shown when what came back differs.
    std::vector<wxString> m_messages;
    std::vector<std::unique_ptr<vltest::PgTestDatabase>> m_fresh;
};

} // namespace

TEST_F(ExportRoundTrip, ImportedAgainTheSameHandsTextsAndResults)
{
    const std::string before = content(m_copy);
    ASSERT_NE(std::string::npos, before.find("tourney_holdem: 100 ")) << "the fixture's tournaments";

    // The Advanced export, cash and tournament hands.
    const wxString advanced = newFolder();
    NoProgress progress;
    AdvancedExport::Selection cash;
    AdvancedExport::Selection tournaments;
    tournaments.tournaments = true;
    for (const AdvancedExport::Selection* selection : {&cash, &tournaments}) {
        const AdvancedExport::Outcome outcome = AdvancedExport::run(m_name, advanced, *selection, 500, progress);
        ASSERT_EQ(AdvancedExport::End::Complete, outcome.end) << outcome.reason;
        ASSERT_EQ(0, outcome.errors.getSize()) << outcome.errors.access(0);
    }

    // Every session and every tournament through the export panel's
    // operations.
    const wxString panel = newFolder();
    wxString error;
    for (const char* game : {"Holdem", "Omaha"}) {
        const std::string g = wxString(game).Lower().utf8_string();
        for (int session = 0;;) {
            session = number("SELECT min(id_session) FROM " + g + "_hand_player_statistics WHERE id_session > " +
                             std::to_string(session));
            if (session == 0)
                break;
            ASSERT_TRUE(HandExport::exportSession(panel, game, m_name, session, error)) << error;
        }
        SmartPointer<Connection> connection =
            ConnectionManager::inst()->getConnectionWait(m_name, error, "ExportRoundTripTest", false);
        ASSERT_FALSE(connection.isNull()) << error;
        for (int tourney = 0;;) {
            tourney = number("SELECT min(id_tourney) FROM tourney_" + g + "_summary WHERE id_tourney > " +
                             std::to_string(tourney));
            if (tourney == 0)
                break;
            ASSERT_TRUE(HandExport::exportTournament(connection, panel, game, tourney, true, error)) << error;
        }
    }

    for (const wxString& folder : {advanced, panel}) {
        const wxString name = folder == advanced ? "FromAdvanced" : "FromPanel";
        const std::string fresh = freshDatabase(name);
        import(name, {folder});
        // Every file read without an error, the summaries (by the generic
        // site) among them.
        int summaries = 0;
        for (size_t i = 0; i + 1 < m_messages.size(); ++i)
            if (m_messages[i].Contains(" - Summary.txt")) {
                ++summaries;
                EXPECT_FALSE(m_messages[i + 1].Contains("Error")) << m_messages[i + 1];
            }
        for (const wxString& m : m_messages)
            EXPECT_TRUE(!m.Contains("+ Complete") || m.Contains(" 0 errors")) << m;
        EXPECT_EQ(number("SELECT count(*) FROM tourney_holdem_summary"), summaries) << name;
        EXPECT_EQ(before, content(fresh)) << name << ":\n" << messages();
    }

    // Into the database they came from: nothing new.
    import(m_name, {advanced});
    EXPECT_EQ(before, content(m_copy)) << messages();
}
