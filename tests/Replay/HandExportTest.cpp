// The tournament and session exports on copies of a database holding real
// PokerStars and Full Tilt hands: the files, their names and bytes, the
// joined sessions (by site and hand number), missing texts and failures.
#include "ExportDatabase.h"

#include "Database/ConnectionManager.h"
#include "Replay/HandExport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

std::string bytesOf(const wxString& path)
{
    return vltest::readFile(path.utf8_string());
}

using HandExportDb = vltest::ExportDatabase;

} // namespace

TEST_F(HandExportDb, TournamentHandsAndSummary)
{
    const int id = number("SELECT min(id_tourney) FROM tourney_holdem_summary WHERE id_site = 100");
    ASSERT_GT(id, 0);
    // The buy-in is named in the stored currency's sign, without one when
    // the tournament has no currency stored.
    const std::string name = scalar("SELECT 'T#' || tourney_no || ' - ' || replace(format('%1$s%2$s+%1$s%3$s', "
                                    "CASE WHEN tourney_currency = 'USD' THEN '$' ELSE '' END, "
                                    "to_char(amt_buyin, 'FM999990.00'), to_char(amt_rake, 'FM999990.00')), '.00', '') "
                                    "|| ' - ' || to_char(date_start, 'YYYYDDMM') FROM tourney_holdem_summary WHERE "
                                    "id_tourney = " + std::to_string(id));
    const std::string handsSql = "SELECT DISTINCT id_hand, date_played FROM tourney_holdem_hand_summary WHERE "
                                 "id_tourney=" + std::to_string(id) + " ORDER BY date_played, id_hand";
    const int stored = number("SELECT count(*) FROM (" + handsSql + ") s");
    ASSERT_GT(stored, 0);

    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(m_name, error, "HandExportTest", false);
    ASSERT_FALSE(connection.isNull()) << error;
    int written = -1;
    ASSERT_TRUE(HandExport::exportTournament(connection, m_folder, "Holdem", id, false, error, &written)) << error;
    EXPECT_EQ(0, written);
    EXPECT_EQ(wxString::FromUTF8("PokerStars/" + name + " - Summary.txt"), listing())
        << "the summary alone";

    ASSERT_TRUE(HandExport::exportTournament(connection, m_folder, "Holdem", id, true, error, &written)) << error;
    EXPECT_EQ(stored, written);
    const wxString hands = m_folder + "/PokerStars/" + wxString::FromUTF8(name) + ".txt";
    // PokerStars files begin with the UTF-8 byte-order mark.
    EXPECT_EQ("\xEF\xBB\xBF" + texts("tourney_holdem_hand_histories", handsSql), bytesOf(hands));
    const std::string summary = bytesOf(m_folder + "/PokerStars/" + wxString::FromUTF8(name) + " - Summary.txt");
    EXPECT_EQ(0u, summary.find("Vantrel 3 Tournament Summary\r\nSite: PokerStars\r\nGame: Holdem\r\nTournament #: "))
        << summary;
    // One place line per result row after the empty line (the fixture holds
    // no summary file, so the places are 0).
    const size_t places = summary.find("\r\n\r\n");
    ASSERT_NE(std::string::npos, places) << summary;
    int lines = 0;
    for (size_t at = summary.find("Place: ", places); at != std::string::npos; at = summary.find("Place: ", at + 1))
        ++lines;
    EXPECT_EQ(number("SELECT count(*) FROM tourney_holdem_results WHERE id_tourney = " + std::to_string(id)), lines);
    EXPECT_TRUE(summary.size() > 2 && summary.compare(summary.size() - 3, 3, ",\r\n") == 0) << summary;
}

// The summary's amounts are written in the stored currency's sign, as the
// file's name is; play money in its own ("P", which the generic site reads
// back as play money), an unknown currency without one.
TEST_F(HandExportDb, SummaryAmountsInTheStoredCurrency)
{
    const std::string id =
        std::to_string(number("SELECT min(id_tourney) FROM tourney_holdem_summary WHERE id_site = 100"));
    const std::string buyin =
        scalar("SELECT to_char(amt_buyin, 'FM999,999,990.00') FROM tourney_holdem_summary WHERE id_tourney = " + id);
    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(m_name, error, "HandExportTest", false);
    ASSERT_FALSE(connection.isNull()) << error;
    const struct
    {
        const char* currency;
        const char* sign;
    } cases[] = {{"'EUR'", "\xE2\x82\xAC"}, {"'GBP'", "\xC2\xA3"}, {"'USD'", "$"}, {"'PLY'", "P"}, {"NULL", ""}};
    for (const auto& c : cases) {
        exec(std::string("UPDATE tourney_holdem_summary SET tourney_currency = ") + c.currency +
             " WHERE id_tourney = " + id);
        wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxMkdir(m_folder));
        ASSERT_TRUE(HandExport::exportTournament(connection, m_folder, "Holdem", std::stoi(id), false, error))
            << error;
        const std::string summary = bytesOf(m_folder + "/" + listing());
        EXPECT_NE(std::string::npos, summary.find("\r\nBuyin: " + std::string(c.sign) + buyin + "\r\n"))
            << c.currency << "\n" << summary;
        const size_t won = summary.find("Won: ");
        ASSERT_NE(std::string::npos, won) << summary;
        EXPECT_EQ(0, summary.compare(won + 5, std::strlen(c.sign), c.sign)) << c.currency << "\n" << summary;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(summary[won + 5 + std::strlen(c.sign)])))
            << c.currency << "\n" << summary;
    }
}

// The session's file holds every hand of the sessions that share its hands
// (same site, same hand number), oldest first; another site's hand that
// happens to carry one of those numbers stays out.
TEST_F(HandExportDb, SessionWithItsJoinedSessions)
{
    const int session = number("SELECT min(p.id_session) FROM holdem_hand_player_statistics p JOIN "
                               "holdem_hand_summary h ON h.id_hand = p.id_hand WHERE h.id_site = 100");
    ASSERT_GT(session, 0);
    // A Full Tilt hand given the number of one of the session's hands.
    exec("UPDATE holdem_hand_summary SET hand_no = (SELECT max(h.hand_no) FROM holdem_hand_summary h JOIN "
         "holdem_hand_player_statistics p ON p.id_hand = h.id_hand WHERE p.id_session = " + std::to_string(session) +
         ") WHERE id_hand = (SELECT min(id_hand) FROM holdem_hand_summary WHERE id_site = 300)");
    const std::string joined = "SELECT DISTINCT p.id_session FROM holdem_hand_player_statistics p JOIN "
                               "holdem_hand_summary h ON h.id_hand = p.id_hand WHERE (h.id_site, h.hand_no) IN "
                               "(SELECT h2.id_site, h2.hand_no FROM holdem_hand_summary h2 JOIN "
                               "holdem_hand_player_statistics p2 ON p2.id_hand = h2.id_hand WHERE p2.id_session = " +
                               std::to_string(session) + ")";
    EXPECT_EQ(0, number("SELECT count(*) FROM holdem_hand_player_statistics p JOIN holdem_hand_summary h ON "
                        "h.id_hand = p.id_hand WHERE h.id_site <> 100 AND p.id_session IN (" + joined + ")"));
    const std::string handsSql = "SELECT DISTINCT id_hand, date_played FROM holdem_hand_player_statistics WHERE "
                                 "id_session IN (" + joined + ") ORDER BY date_played, id_hand";
    const int stored = number("SELECT count(*) FROM (" + handsSql + ") s");
    ASSERT_GT(stored, 1);
    // A hand without its text is left out.
    exec("DELETE FROM holdem_hand_histories WHERE id_hand = (SELECT id_hand FROM (" + handsSql +
         ") s ORDER BY date_played DESC LIMIT 1)");

    wxString error;
    int written = -1;
    ASSERT_TRUE(HandExport::exportSession(m_folder, "Holdem", m_name, session, error, &written)) << error;
    EXPECT_EQ(stored - 1, written);
    const std::string name = scalar("SELECT replace(replace(replace(t.table_name || ' - ' || l.limit_name || ' - ' || "
                                    "to_char(h.date_played, 'YYYYDDMM'), '/', '_'), '*', '_'), '?', '_') FROM "
                                    "holdem_hand_summary h JOIN holdem_table t ON t.id_table = h.id_table JOIN "
                                    "holdem_limit l ON l.id_limit = h.id_limit WHERE h.id_hand = (SELECT id_hand FROM (" +
                                    handsSql + ") s LIMIT 1)");
    EXPECT_EQ(wxString::FromUTF8("PokerStars/" + name + ".txt"), listing());
    EXPECT_EQ("\xEF\xBB\xBF" + texts("holdem_hand_histories", handsSql), bytesOf(m_folder + "/PokerStars/" + wxString::FromUTF8(name) +
                                                                ".txt"));
}

// Two sessions whose earliest hands share table, limit and day get one
// name: each keeps its own file, and so does the file of that name that
// was there before.
TEST_F(HandExportDb, TwoSessionsOfOneNameKeepTheirFiles)
{
    const std::string sessionOf = "SELECT min(p.id_session) FROM holdem_hand_player_statistics p JOIN "
                                  "holdem_hand_summary h ON h.id_hand = p.id_hand WHERE h.id_site = ";
    const int first = number(sessionOf + "100");
    const int second = number(sessionOf + "300");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // The Full Tilt hands (the second session's) at the first session's
    // site, table, limit and time: the two sessions share no hand and get
    // one name.
    exec("UPDATE holdem_hand_summary h SET id_site = 100, id_table = f.id_table, id_limit = f.id_limit, "
         "date_played = f.date_played FROM (SELECT h2.id_table, h2.id_limit, h2.date_played FROM "
         "holdem_hand_summary h2 JOIN holdem_hand_player_statistics p ON p.id_hand = h2.id_hand WHERE p.id_session = " +
         std::to_string(first) + " ORDER BY h2.date_played, h2.id_hand LIMIT 1) f WHERE h.id_site = 300");

    wxString error;
    ASSERT_TRUE(HandExport::exportSession(m_folder, "Holdem", m_name, first, error)) << error;
    const wxString name = listing();
    ASSERT_TRUE(name.StartsWith("PokerStars/") && name.EndsWith(".txt") && !name.Contains("|")) << name;
    const wxString stem = name.BeforeLast('.');
    const std::string firstBytes = bytesOf(m_folder + "/" + name);
    ASSERT_TRUE(HandExport::exportSession(m_folder, "Holdem", m_name, second, error)) << error;
    EXPECT_EQ(stem + " (2).txt|" + name, listing());
    const std::string secondBytes = bytesOf(m_folder + "/" + stem + " (2).txt");
    EXPECT_EQ(firstBytes, bytesOf(m_folder + "/" + name)) << "the first session's file stays";
    EXPECT_NE(firstBytes, secondBytes);
    EXPECT_GT(secondBytes.size(), 3u);

    // Again into the same folder: the files there stay, the new ones are
    // numbered.
    for (int session : {first, second})
        ASSERT_TRUE(HandExport::exportSession(m_folder, "Holdem", m_name, session, error)) << error;
    EXPECT_EQ(stem + " (2).txt|" + stem + " (3).txt|" + stem + " (4).txt|" + name, listing());
    EXPECT_EQ(firstBytes, bytesOf(m_folder + "/" + name));
    EXPECT_EQ(secondBytes, bytesOf(m_folder + "/" + stem + " (2).txt"));
    EXPECT_EQ(firstBytes, bytesOf(m_folder + "/" + stem + " (3).txt"));
    EXPECT_EQ(secondBytes, bytesOf(m_folder + "/" + stem + " (4).txt"));
}

// A file where the site folder should be, a session without hands, a gone
// tournament: the reason, nothing counted, no file.
TEST_F(HandExportDb, FailuresSayWhy)
{
    vltest::writeFile((m_folder + "/PokerStars").utf8_string(), "in the way");
    const int session = number("SELECT min(p.id_session) FROM holdem_hand_player_statistics p JOIN "
                               "holdem_hand_summary h ON h.id_hand = p.id_hand WHERE h.id_site = 100");
    wxString error;
    int written = -1;
    bool broken = false;
    EXPECT_FALSE(HandExport::exportSession(m_folder, "Holdem", m_name, session, error, &written, &broken));
    EXPECT_EQ(0, written);
    EXPECT_NE(wxNOT_FOUND, error.Find("PokerStars")) << error;
    EXPECT_TRUE(broken) << "the next session would fail the same way";
    EXPECT_FALSE(HandExport::exportSession(m_folder, "Holdem", m_name, 999999, error, &written, &broken));
    EXPECT_EQ("No hands found.", error);
    EXPECT_FALSE(broken);

    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(m_name, error, "HandExportTest", false);
    ASSERT_FALSE(connection.isNull()) << error;
    broken = true;
    EXPECT_FALSE(HandExport::exportTournament(connection, m_folder, "Holdem", 999999, true, error, &written, &broken));
    EXPECT_EQ(0, written);
    EXPECT_FALSE(broken) << "a tournament that is not there";
    const int id = number("SELECT min(id_tourney) FROM tourney_holdem_summary WHERE id_site = 100");
    EXPECT_FALSE(HandExport::exportTournament(connection, m_folder, "Holdem", id, true, error, &written, &broken));
    EXPECT_TRUE(broken);
    EXPECT_EQ("PokerStars", listing()) << "the file in the way, nothing else";
}
