// The database copy of the export tests (real PokerStars and Full Tilt
// hands, PurgeDatabase) with an empty export folder of its own, and what the
// tests compare the written files with.
#pragma once

#include "PurgeDatabase.h"

#include "Tournaments/CurrencyManager.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <string>

namespace vltest {

class ExportDatabase : public PurgeDatabase
{
protected:
    void SetUp() override
    {
        PurgeDatabase::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The currency list, as the program loads it at start: exported
        // names write the stored currency's sign.
        if (CurrencyManager::m_inst.getSymbol("USD").empty())
            CurrencyManager::m_inst.loadCurrencies();
        m_folder = wxFileName::CreateTempFileName("vl-export");
        wxRemoveFile(m_folder);
        ASSERT_TRUE(wxMkdir(m_folder));
    }
    void TearDown() override
    {
        if (!m_folder.empty())
            wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
        PurgeDatabase::TearDown();
    }
    // The stored texts of the hands the statement lists (id_hand first), in
    // its order, each followed by the separator.
    std::string texts(const std::string& histories, const std::string& handsSql, const std::string& database = "")
    {
        return scalar("SELECT coalesce(string_agg(h.history || E'\\r\\n\\r\\n', '' ORDER BY o.n), '') FROM (SELECT "
                      "id_hand, row_number() OVER () AS n FROM (" + handsSql + ") s) o JOIN " + histories +
                      " h ON h.id_hand = o.id_hand",
                      database);
    }
    // The files below the export folder (hidden ones too), sorted, joined
    // by "|".
    wxString listing()
    {
        wxArrayString found;
        wxDir::GetAllFiles(m_folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        found.Sort();
        wxString out;
        for (const wxString& f : found)
            out += (out.empty() ? "" : "|") + f.Mid(m_folder.length() + 1);
        return out;
    }

    // Copies of the PokerStars hold'em cash hands (their summary and text
    // rows, new ids and hand numbers) until there are exactly `count`.
    void starsCashHands(int count)
    {
        for (int copy = 1; number("SELECT count(*) FROM holdem_hand_summary WHERE id_site = 100") < count; ++copy) {
            const std::string offset = std::to_string(copy * 1000000);
            exec("CREATE TEMP TABLE s AS SELECT * FROM holdem_hand_summary WHERE id_site = 100 AND id_hand < 1000000;"
                 "CREATE TEMP TABLE h AS SELECT * FROM holdem_hand_histories WHERE id_hand IN (SELECT id_hand FROM s);"
                 "UPDATE s SET id_hand = id_hand + " + offset + ", hand_no = hand_no + " + offset + ";"
                 "UPDATE h SET id_hand = id_hand + " + offset + ";"
                 "INSERT INTO holdem_hand_summary SELECT * FROM s; INSERT INTO holdem_hand_histories SELECT * FROM h;");
        }
        exec("DELETE FROM holdem_hand_summary WHERE id_site = 100 AND id_hand IN (SELECT id_hand FROM "
             "holdem_hand_summary WHERE id_site = 100 ORDER BY id_hand DESC OFFSET " + std::to_string(count) + ")");
    }


    wxString m_folder;
};

} // namespace vltest
