// What a restore that was cut short (its server stopped, the program ended)
// leaves on a server: the database it was loading under a name of its own
// ("vl_restore_..."), and, when it was replacing a database, that database
// put aside under the same name + "_old" while the new one took its name. And
// what it leaves in the system's temporary folder: its own folder
// ("_VL3_TEMP_BACKUP-...") with the dumps it took out of the archive, and the
// script of a dump it was loading ("_VL3_RESTORE_SCRIPT-..."), as large as
// the databases.
//
// A restore notes its database in a file of the user's configuration folder
// before it creates it, with a random token whose digest the database is
// made with (its comment) and the role the dump is loaded as, adds the number the
// server gave it before the database it replaces goes aside, and forgets it
// once the database was dropped or took its place; its folder and script the
// same way while they exist. The next restore and the next start clear what
// is still noted. Only noted databases that carry their note's mark are
// dropped, and only noted roles that carry it: a restore of another program
// or machine on the same server, and a database or role a user made under
// such a name, are left alone (the note is then dropped, with a line in the
// log); and only a noted folder or file of the restore's own name in the
// temporary folder is removed.
#pragma once

#include <wx/string.h>

#include <functional>
#include <map>
#include <vector>

class PostgresConnection;

namespace Backup {

struct Leftover
{
    // The restore's own database: "vl_restore_" and digits.
    wxString temporary;
    // The database it was to become.
    wxString target;
    wxString server;
    int port = 0;
    wxString user;
    // The server's number of the restore's own database (pg_database.oid),
    // which a rename keeps; 0 while it is not known.
    unsigned long oid = 0;
    // The random token of the mark the restore's own database and role are
    // made with (restoreMark); "" in a note of an older version, whose
    // database is then never dropped.
    wxString mark;
    // The role the dump is loaded as ("vl_load_" and 16 hexadecimal digits);
    // "" in a note of a version that loaded some dumps as the connecting role.
    wxString role;
};

// The comment a restore's own database and load role are made with: a digest
// of the token (SHA-256), so that the comment, which every role of the
// server reads, never tells the token, which only the note holds.
wxString restoreMark(const wxString& token);

// Ends every session but this one that is connected to the database or
// logged in as the role ("" for neither), and waits (a few seconds at most)
// until they are gone; false with the reason.
bool endSessions(PostgresConnection& connection, const wxString& database, const wxString& role, wxString& error);

// Whether the name has the form of a restore's load role.
bool loadRoleForm(const wxString& name);

// The suffix of the name a replaced database is kept aside under.
extern const char* const kAsideSuffix;

// Whether the name has the form of a restore's own database or of one it
// keeps aside ("vl_restore_" and digits, with "_" between them, and that with
// kAsideSuffix): the clean-up drops such databases, so no restore makes one
// under a name it was given.
bool restoreOwnForm(const wxString& name);

// "RestoreLeftovers.cfg" in the configuration folder; "" before the settings
// store knows that folder.
wxString leftoversFile();

// Notes the database (again, once its number is known); false with the
// reason when the note could not be written.
bool noteLeftover(const Leftover& leftover, wxString& error);
// The database was dropped or took its place.
void forgetLeftover(const wxString& temporary);
std::vector<Leftover> notedLeftovers();

// Notes a folder or file of the restore in the temporary folder
// (vlxTempDir) under a name of its own ("_VL3_TEMP_BACKUP-" or
// "_VL3_RESTORE_SCRIPT-" and six letters or digits); false with the reason
// when the note could not be written or the path is not such a one.
bool noteScratchPath(const wxString& path, wxString& error);
// The folder or file was removed.
void forgetScratchPath(const wxString& path);

// The numbers (pg_database.oid) of the databases of these names that the
// server holds; false with the reason.
bool databaseNumbers(PostgresConnection& connection, const std::vector<wxString>& names,
                     std::map<wxString, unsigned long>& found, wxString& error);

// Removes every noted folder and file of a restore that is still there, and
// clears every noted database whose server can be reached: the restore's own
// database is dropped when it carries the note's mark (else it is kept and
// the note dropped), and then its load role when that carries the mark; a
// database kept aside is dropped when the database under the target's name
// is the restore's own (its number and its mark: it took its place), takes the
// target's name again when there is no such database, and is otherwise kept
// (another database was made under that name meanwhile: both are the user's).
// Each thing done, and each that could not be done (the note then stays), is
// told to report as a sentence (a folder or file that cannot be removed
// keeps its note too). The password to connect with is the one
// stored for that server and user, "" when none is.
void clearLeftovers(const std::function<void(const wxString&)>& report);

} // namespace Backup
