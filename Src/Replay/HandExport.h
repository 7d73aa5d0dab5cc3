// Exports of stored hands to files: one tournament (its hands and its
// summary) or one cash session (with the sessions joined to it at the same
// tables), each into one file in the site's folder under the export folder.
//
// Hand texts are read in batches, in the order of the hand list. A failed
// statement, folder or file ends the export with the reason and sets
// `broken` (a run of exports stops there); a tournament or session that is
// not there only fails. A file is only put in place whole (ExportFile), and
// hands count as written only once their file is in place.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

#include <functional>
#include <string>

class Connection;
class ExportFile;
struct SiteExportSettings;

class HandExport
{
public:
    // The tournament's hands file ("T#<number> - <buy-in> - <date>.txt",
    // when withHands) and its summary file (the same name with
    // " - Summary.txt"). handsWritten receives the hands put in place.
    static bool exportTournament(SmartPointer<Connection> connection, const wxString& folder, const wxString& game,
                                 int tourneyId, bool withHands, wxString& error, int* handsWritten = nullptr,
                                 bool* broken = nullptr);
    // The hands of the session and of every session that holds one of its
    // hands (same site and hand number), in one file named after the
    // earliest hand's table, limit and date.
    static bool exportSession(const wxString& folder, const wxString& game, const wxString& database, int sessionId,
                              wxString& error, int* handsWritten = nullptr, bool* broken = nullptr);
    // Writes the stored texts of the hands, in the order given, reading them
    // from the histories table in batches; a hand without a text is left
    // out. False with the reason when a statement or a write fails.
    static bool writeHands(Connection& connection, const wxString& historiesTable, const Array<int>& hands,
                           const SiteExportSettings& settings, ExportFile& file, wxString& error);
    // Reads the stored texts of the hands from the histories table in
    // batches and hands each to `visit` in the order given, as UTF-8 (null
    // for a hand without a text). False when a statement fails (with its
    // reason) or when visit returns false.
    static bool eachHandText(Connection& connection, const wxString& historiesTable, const Array<int>& hands,
                             const std::function<bool(int index, const std::string* utf8)>& visit,
                             wxString& error);

    // The statement that finds the sessions joined to one session.
    static wxString joinedSessionsQuery(const wxString& game, int sessionId);
};
