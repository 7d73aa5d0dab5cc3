#include "Backup/RestoreLeftovers.h"

#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"

#include <cerrno>
#include <cstring>
#include <set>

#include <ftw.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Backup {

const char* const kAsideSuffix = "_old";

namespace {

const char* const kLeftoversSource = "Restore";

// A name a restore makes: "vl_restore_" and digits with "_" between them.
// Nothing else read from the file is ever dropped or renamed.
bool restoreOwnName(const wxString& name)
{
    const wxString prefix = "vl_restore_";
    if (!name.StartsWith(prefix) || name.length() == prefix.length())
        return false;
    for (wxUniChar c : name.Mid(prefix.length()))
        if (!(wxIsdigit(c) || c == '_'))
            return false;
    return true;
}

// A name a restore gives its folder or a script in the temporary folder: one
// of these and the six letters or digits that mkdtemp and mkstemp add. Each
// is noted as a group of that name, its key "In" the folder that holds it.
const char* const kScratchPrefixes[] = {"_VL3_TEMP_BACKUP-", "_VL3_RESTORE_SCRIPT-"};
const char* const kScratchFolderKey = "In";

bool scratchName(const wxString& name)
{
    for (const char* prefix : kScratchPrefixes) {
        const wxString rest = name.StartsWith(prefix) ? name.Mid(strlen(prefix)) : wxString();
        if (rest.length() == 6 && rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ==
                                      wxString::npos)
            return true;
    }
    return false;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// Removes a noted folder or file of an earlier restore; true when nothing of
// it is left to remove. Only a folder (the restore's own) or a plain file (a
// script) of this user in the temporary folder is removed, and a folder's
// links are removed as links, never followed.
bool clearScratch(const wxString& name, const wxString& folder, const std::function<void(const wxString&)>& report)
{
    // A note of another name is dropped, and nothing done with it.
    if (!scratchName(name))
        return true;
    // Noted under another temporary folder (the environment names another
    // now): kept for a start that has that folder again.
    if (folder != vlxTempDir())
        return false;
    const wxString path = folder + "/" + name;
    struct stat st;
    if (lstat(path.fn_str(), &st) != 0 || st.st_uid != getuid())
        return true;
    const bool isFolder = S_ISDIR(st.st_mode) && name.StartsWith(kScratchPrefixes[0]);
    if (!isFolder && !(S_ISREG(st.st_mode) && name.StartsWith(kScratchPrefixes[1])))
        return true;
    const bool removed = isFolder ? nftw(path.fn_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0
                                  : ::unlink(path.fn_str()) == 0;
    if (!removed) {
        const wxString why = wxString::FromUTF8(strerror(errno));
        report("The " + wxString(isFolder ? "folder " : "file ") + path + " that an earlier restore left when it was "
               "cut short could not be removed yet: " + why);
        return false;
    }
    report(isFolder ? "Removed the folder " + path + " that an earlier restore left when it was cut short, with the "
                      "files it had taken out of its archive."
                    : "Removed the file " + path + " that an earlier restore left when it was cut short: the script "
                      "of the dump it was loading.");
    return true;
}

// The password stored for the server and user: a configured entry's, else
// the default one's; "" when none is.
wxString storedPassword(const Leftover& leftover)
{
    const int entries = DatabaseOptions::indexMax();
    for (int i = 0; i < entries; ++i)
        if (DatabaseOptions::postgresServer(i) == leftover.server &&
            DatabaseOptions::postgresPort(i) == leftover.port && DatabaseOptions::postgresUser(i) == leftover.user &&
            !DatabaseOptions::postgresPassword(i).empty())
            return DatabaseOptions::postgresPassword(i);
    if (DatabaseOptions::defaultPostgresServer() == leftover.server &&
        DatabaseOptions::defaultPostgresPort() == leftover.port &&
        DatabaseOptions::defaultPostgresUser() == leftover.user)
        return DatabaseOptions::defaultPostgresPassword();
    return wxString();
}

// The comments of the named databases of the server ("" for none); false
// with the reason.
bool databaseComments(PostgresConnection& connection, const std::vector<wxString>& names,
                      std::map<wxString, wxString>& found, wxString& error)
{
    wxString list;
    for (const wxString& name : names)
        list += (list.empty() ? "" : ", ") + PostgresConnection::quoteLiteral(name);
    SmartPointer<ResultSet> rs = connection.execute(
        "SELECT datname, coalesce(pg_catalog.shobj_description(oid, 'pg_database'), '') FROM pg_database WHERE "
        "datname IN (" +
            list + ");",
        error);
    if (rs.isNull())
        return false;
    while (rs->next())
        found[rs->getString(0)] = rs->getString(1);
    return true;
}

// Clears one noted database; true when nothing of it is left to clear.
bool clearOne(const Leftover& leftover, const std::function<void(const wxString&)>& report)
{
    const wxString where = leftover.server + wxString::Format(":%d", leftover.port);
    const wxString aside = leftover.temporary + kAsideSuffix;
    auto notYet = [&](const wxString& why) {
        report("The database " + leftover.temporary + " that an earlier restore left on the server " + where +
               " could not be cleared yet: " + why);
        return false;
    };
    PostgresConnection connection;
    wxString error;
    if (!connection.connect("postgres", leftover.server, leftover.port, leftover.user, storedPassword(leftover),
                            error))
        return notYet(error);
    std::map<wxString, unsigned long> found;
    std::map<wxString, wxString> comments;
    if (!databaseNumbers(connection, {leftover.temporary, aside, leftover.target}, found, error) ||
        !databaseComments(connection, {leftover.temporary, leftover.target}, comments, error))
        return notYet(error);
    // A database the restore made carries its note's mark; any other one of
    // the names, made by hand or by another restore, is never dropped.
    const wxString mark = leftover.mark.empty() ? wxString() : restoreMark(leftover.mark);
    const auto ours = [&](const wxString& name) {
        const auto comment = comments.find(name);
        return !mark.empty() && comment != comments.end() && comment->second == mark;
    };
    const auto run = [&](const wxString& sql) { return !connection.execute(sql, error).isNull(); };
    bool keptAside = false;
    if (found.count(aside)) {
        const auto target = found.find(leftover.target);
        if (target == found.end()) {
            // Cut short between the two renames: the database that was there
            // before the restore gets its name back.
            if (!run("ALTER DATABASE " + PostgresConnection::quoteIdentifier(aside) + " RENAME TO " +
                     PostgresConnection::quoteIdentifier(leftover.target) + ";"))
                return notYet(error);
            report("Put back the database " + leftover.target + " on the server " + where +
                   ", which an earlier restore had put aside as " + aside + " when it was cut short.");
        } else if (leftover.oid != 0 && target->second == leftover.oid && ours(leftover.target)) {
            // The new database took the name: the one it replaced goes, as the
            // restore would have dropped it.
            if (!run("DROP DATABASE IF EXISTS " + PostgresConnection::quoteIdentifier(aside) + ";"))
                return notYet(error);
            report("Dropped the database " + aside + " on the server " + where + ": the database " + leftover.target +
                   " that an earlier restore replaced, kept aside when it was cut short.");
        } else {
            // Some other database carries the name now (made while the one put
            // aside was away, say): neither may go, the user chooses.
            keptAside = true;
            report("The database " + leftover.target + " that an earlier restore put aside when it was cut short is "
                   "kept as " + aside + " on the server " + where + ": the database now named " + leftover.target +
                   " is not known to be the one that restore made, so both are kept. Give " + aside +
                   " another name, or drop it when it is not needed; until then each restore and start says so.");
        }
    }
    if (found.count(leftover.temporary)) {
        if (!ours(leftover.temporary)) {
            report("The database " + leftover.temporary + " on the server " + where + " is kept: it does not carry "
                   "the mark of the restore that noted it, so no restore made it; that note is dropped.");
        } else {
            // A load still running (its program was killed, its psql and
            // server session went on) holds the database open.
            if (!endSessions(connection, leftover.temporary, leftover.role, error) ||
                !run("DROP DATABASE IF EXISTS " + PostgresConnection::quoteIdentifier(leftover.temporary) + ";"))
                return notYet(error);
            report("Dropped the database " + leftover.temporary + " on the server " + where +
                   ": the half-loaded database of an earlier restore of " + leftover.target + " that was cut short.");
        }
    }
    // The restored database that took the target's name keeps no mark.
    if (!keptAside && ours(leftover.target))
        run("COMMENT ON DATABASE " + PostgresConnection::quoteIdentifier(leftover.target) + " IS NULL;");
    if (!leftover.role.empty()) {
        SmartPointer<ResultSet> rs = connection.execute(
            "SELECT coalesce(pg_catalog.shobj_description(oid, 'pg_authid'), '') FROM pg_roles WHERE rolname = " +
                PostgresConnection::quoteLiteral(leftover.role) + ";",
            error);
        if (rs.isNull())
            return notYet(error);
        if (rs->next()) {
            if (mark.empty() || rs->getString(0) != mark) {
                report("The role " + leftover.role + " on the server " + where + " is kept: it does not carry the "
                       "mark of the restore that noted it, so no restore made it.");
            } else {
                if (!endSessions(connection, leftover.temporary, leftover.role, error) ||
                    !run("DROP ROLE IF EXISTS " + PostgresConnection::quoteIdentifier(leftover.role) + ";"))
                    return notYet(error);
                report("Dropped the role " + leftover.role + " on the server " + where +
                       ": the role an earlier restore of " + leftover.target + " loaded its dump as, left when it was "
                       "cut short.");
            }
        }
    }
    return !keptAside;
}

// An oid as a text (the server's or the note's); 0 for anything else.
unsigned long oidOf(const wxString& text)
{
    unsigned long number = 0;
    if (text.empty() || text.length() > 10 || text.find_first_not_of("0123456789") != wxString::npos ||
        !text.ToULong(&number) || number > 0xFFFFFFFFUL)
        return 0;
    return number;
}

} // namespace

wxString restoreMark(const wxString& token)
{
    const std::string bytes = std::string(token.utf8_str());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    wxString hex;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) == 1)
        for (unsigned int i = 0; i < length; ++i)
            hex += wxString::Format("%02x", digest[i]);
    return "Vantrel restore " + hex;
}

bool endSessions(PostgresConnection& connection, const wxString& database, const wxString& role, wxString& error)
{
    const wxString which = "pid <> pg_catalog.pg_backend_pid() AND (datname = " +
                           PostgresConnection::quoteLiteral(database) +
                           (role.empty() ? wxString() : " OR usename = " + PostgresConnection::quoteLiteral(role)) +
                           ")";
    if (connection
            .execute("SELECT pg_catalog.count(pg_catalog.pg_terminate_backend(pid)) FROM pg_catalog.pg_stat_activity "
                     "WHERE " + which + ";",
                     error)
            .isNull())
        return false;
    for (int wait = 0; wait < 100; ++wait) {
        SmartPointer<ResultSet> rs = connection.execute(
            "SELECT pg_catalog.count(*) FROM pg_catalog.pg_stat_activity WHERE " + which + ";", error);
        if (rs.isNull() || !rs->next())
            return false;
        if (rs->getInt(0) == 0)
            return true;
        usleep(100000);
    }
    error = "sessions of " + (role.empty() ? database : role) + " did not end";
    return false;
}

bool loadRoleForm(const wxString& name)
{
    const wxString prefix = "vl_load_";
    return name.StartsWith(prefix) && name.length() == prefix.length() + 16 &&
           name.Mid(prefix.length()).find_first_not_of("0123456789abcdef") == wxString::npos;
}

bool restoreOwnForm(const wxString& name)
{
    return restoreOwnName(name) ||
           (name.EndsWith(kAsideSuffix) && restoreOwnName(name.Left(name.length() - strlen(kAsideSuffix))));
}

bool databaseNumbers(PostgresConnection& connection, const std::vector<wxString>& names,
                     std::map<wxString, unsigned long>& found, wxString& error)
{
    wxString list;
    for (const wxString& name : names)
        list += (list.empty() ? "" : ", ") + PostgresConnection::quoteLiteral(name);
    SmartPointer<ResultSet> rs = connection.execute(
        "SELECT datname, oid::text FROM pg_database WHERE datname IN (" + list + ");", error);
    if (rs.isNull())
        return false;
    while (rs->next())
        found[rs->getString(0)] = oidOf(rs->getString(1));
    return true;
}

wxString leftoversFile()
{
    const wxString folder = Options::getConfigDirectory();
    return folder.empty() ? wxString() : folder + "/RestoreLeftovers.cfg";
}

bool noteLeftover(const Leftover& leftover, wxString& error)
{
    const wxString file = leftoversFile();
    if (file.empty()) {
        error = "the settings folder is not known";
        return false;
    }
    if (!restoreOwnName(leftover.temporary) || (!leftover.role.empty() && !loadRoleForm(leftover.role))) {
        error = leftover.temporary + " or " + leftover.role + " is not a name of a restore's own";
        return false;
    }
    return Options::setStrings(leftover.temporary,
                               {{"Target", leftover.target},
                                {"Server", leftover.server},
                                {"Port", wxString::Format("%d", leftover.port)},
                                {"User", leftover.user},
                                {"Oid", leftover.oid ? wxString::Format("%lu", leftover.oid) : wxString()},
                                {"Mark", leftover.mark},
                                {"Role", leftover.role}},
                               file, &error);
}

void forgetLeftover(const wxString& temporary)
{
    const wxString file = leftoversFile();
    if (!file.empty() && restoreOwnName(temporary))
        Options::removeGroup(temporary, file);
}

std::vector<Leftover> notedLeftovers()
{
    std::vector<Leftover> noted;
    const wxString file = leftoversFile();
    if (file.empty())
        return noted;
    std::set<wxString> seen;
    for (const auto& [group, key] : Options::getEntryNames(file)) {
        if (!restoreOwnName(group) || !seen.insert(group).second)
            continue;
        Leftover leftover;
        leftover.temporary = group;
        leftover.target = Options::getString(group, "Target", wxString(), file);
        leftover.server = Options::getString(group, "Server", wxString(), file);
        leftover.port = Options::getInteger(group, "Port", 0, file);
        leftover.user = Options::getString(group, "User", wxString(), file);
        leftover.oid = oidOf(Options::getString(group, "Oid", wxString(), file));
        leftover.mark = Options::getString(group, "Mark", wxString(), file);
        if (leftover.mark.find_first_not_of("0123456789abcdef") != wxString::npos)
            leftover.mark.clear();
        // Only a role of the load role's form is ever dropped.
        const wxString role = Options::getString(group, "Role", wxString(), file);
        leftover.role = loadRoleForm(role) ? role : wxString();
        noted.push_back(leftover);
    }
    return noted;
}

bool noteScratchPath(const wxString& path, wxString& error)
{
    const wxString file = leftoversFile();
    const wxString name = path.AfterLast('/');
    if (file.empty()) {
        error = "the settings folder is not known";
        return false;
    }
    if (!scratchName(name) || path.BeforeLast('/') != vlxTempDir()) {
        error = path + " is not a path of a restore's own";
        return false;
    }
    return Options::setStrings(name, {{kScratchFolderKey, path.BeforeLast('/')}}, file, &error);
}

void forgetScratchPath(const wxString& path)
{
    const wxString file = leftoversFile();
    const wxString name = path.AfterLast('/');
    if (!file.empty() && scratchName(name))
        Options::removeGroup(name, file);
}

void clearLeftovers(const std::function<void(const wxString&)>& report)
{
    const auto said = [&](const wxString& text) {
        logMessage(kLeftoversSource, text);
        if (report)
            report(text);
    };
    const wxString file = leftoversFile();
    if (!file.empty()) {
        std::set<wxString> seen;
        for (const auto& [group, key] : Options::getEntryNames(file))
            if (group.StartsWith("_VL3_") && seen.insert(group).second &&
                clearScratch(group, Options::getString(group, kScratchFolderKey, wxString(), file), said))
                Options::removeGroup(group, file);
    }
    for (const Leftover& leftover : notedLeftovers()) {
        const bool cleared = clearOne(leftover, said);
        if (cleared)
            forgetLeftover(leftover.temporary);
    }
}

} // namespace Backup
