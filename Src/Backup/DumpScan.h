// The check a plain SQL dump passes before a restore loads it with psql.
//
// An archive may come from anywhere, and psql runs what a file holds: its
// own commands (a shell command, a connection to another database), and
// SQL acting outside the database being loaded (roles, other databases,
// server settings, files and programs of the server). A dump is loaded only
// when it holds nothing but what the backup's own pg_dump of one database
// writes: comments, the standard session settings, tables, sequences,
// indexes and constraints with their comments and owners, sequence values,
// and COPY ... FROM stdin with its rows. Expressions call no function but
// nextval; the only psql commands are pg_dump's \restrict at the start and
// the matching \unrestrict at the end.
//
// It splits the text as psql and the server do: a "--" comment ends at a
// carriage return as at a line feed; a string right after another (which
// across a line break the server reads as the first one continued, with
// that one's kind) is refused; and so is a backslash in a plain string
// before the dump's SET standard_conforming_strings = on, which a server
// that keeps the setting off would read as an escape (the load's psql asks
// for it on from its first statement all the same). The check is not the
// only guard: the load runs as a role without rights beyond the database it
// fills (RestoreRun.h).
//
// The check reads the text as psql does only while each byte below 0x80
// stands for itself: a dump that holds a zero byte (where psql ends its
// line) or that sets a client encoding whose characters can hold one (the
// second byte of an SJIS or BIG5 character can be a backslash), or another
// encoding than the one it set first, is refused. The key of the dump's
// \restrict is written in the file, so it guards nothing: the load leaves
// those lines out and puts psql in restricted mode with a key of its own.
//
// The file is read as a stream, a block at a time: its size does not
// matter, and the rows of a COPY are passed over without being kept.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <istream>
#include <string>

namespace Backup {

struct DumpCheck
{
    // Nothing but a dump's own statements.
    bool accepted = false;
    // Why it was refused: what it holds, where.
    wxString reason;
};

// Told where each part that a load leaves out lies in the stream: an
// accepted ownership statement (ALTER TABLE, SEQUENCE, INDEX or SCHEMA ...
// OWNER TO a role) or comment on the plpgsql extension (which only its owner
// may write), from its first character to just past its semicolon, and
// the dump's own \restrict and \unrestrict lines, from the backslash to the
// line's end.
using LeftOutPart = std::function<void(uint64_t begin, uint64_t end)>;

// The size of the blocks the check reads.
constexpr size_t kDumpBlockBytes = 1 << 20;

DumpCheck checkPlainDump(std::istream& in, const LeftOutPart& leftOut = {}, size_t blockBytes = kDumpBlockBytes);

// The check of a dump file that also turns the parts a load leaves out into
// spaces in the file itself (its size and lines kept): loaded, every object
// then belongs to the user the load connects as, whatever roles the server
// of the backup had, and no line of the dump can leave the restricted mode
// that the load puts psql in.
DumpCheck checkDumpFileForLoad(const wxString& path);

// Whether the psql at this path knows \restrict (the mode that refuses every
// later psql command).
bool psqlHasRestrict(const wxString& psql);

} // namespace Backup
