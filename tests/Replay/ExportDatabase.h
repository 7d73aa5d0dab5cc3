// The database copy of the export tests (real PokerStars and Full Tilt
// hands, PurgeDatabase) with an empty export folder of its own, and what the
// tests compare the written files with.
#pragma once

#include "PurgeDatabase.h"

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

    wxString m_folder;
};

} // namespace vltest
