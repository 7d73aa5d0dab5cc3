// The check of a plain dump before it is loaded: the statements pg_dump
// writes for one database pass, and every psql command and statement that
// acts outside the loaded database, and every text that psql would read
// otherwise than the check (a zero byte, a client encoding whose characters
// can hold a backslash), is refused with what it is.
#include "Backup/DumpScan.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The frame of a dump as pg_dump 15 writes it, around the body given.
std::string framed(const std::string& body, const std::string& key = "K3yOfTheDump42")
{
    std::string head = "--\n-- PostgreSQL database dump\n--\n\n";
    if (!key.empty())
        head += "\\restrict " + key + "\n\n";
    head += "SET statement_timeout = 0;\nSET lock_timeout = 0;\nSET idle_in_transaction_session_timeout = 0;\n"
            "SET client_encoding = 'SQL_ASCII';\nSET standard_conforming_strings = on;\n"
            "SELECT pg_catalog.set_config('search_path', '', false);\nSET check_function_bodies = false;\n"
            "SET xmloption = content;\nSET client_min_messages = warning;\nSET row_security = off;\n\n"
            "SET default_tablespace = '';\n\nSET default_table_access_method = heap;\n\n";
    std::string tail = "\n--\n-- PostgreSQL database dump complete\n--\n\n";
    if (!key.empty())
        tail += "\\unrestrict " + key + "\n\n";
    return head + body + tail;
}

const char* const kTables =
    "--\n-- Name: notes; Type: TABLE; Schema: public; Owner: postgres\n--\n\n"
    "CREATE TABLE public.notes (\n    id_note integer NOT NULL,\n    notes text,\n"
    "    flg_note boolean DEFAULT false,\n    val numeric(12,8) DEFAULT 0,\n    name character varying(20),\n"
    "    date_note timestamp without time zone\n);\n\n\n"
    "ALTER TABLE public.notes OWNER TO postgres;\n\n"
    "CREATE SEQUENCE public.notes_id_note_seq\n    AS integer\n    START WITH 1\n    INCREMENT BY 1\n"
    "    NO MINVALUE\n    NO MAXVALUE\n    CACHE 1;\n\n"
    "ALTER SEQUENCE public.notes_id_note_seq OWNED BY public.notes.id_note;\n"
    "ALTER TABLE ONLY public.notes ALTER COLUMN id_note SET DEFAULT "
    "nextval('public.notes_id_note_seq'::regclass);\n\n"
    "COPY public.notes (id_note, notes, flg_note, val, name, date_note) FROM stdin;\n"
    "1\t\\\\! touch /tmp/x; DROP DATABASE postgres; \\\\connect\tf\t0\tn\t2013-05-04 21:07:33\n"
    "\\N\t;\\t'\"$$\tt\t1\t\\N\t\\N\n"
    "\\.\n\n"
    "SELECT pg_catalog.setval('public.notes_id_note_seq', 35, true);\n\n"
    "ALTER TABLE ONLY public.notes\n    ADD CONSTRAINT notes_pkey PRIMARY KEY (id_note);\n\n"
    "ALTER TABLE public.notes CLUSTER ON notes_pkey;\n"
    "CREATE INDEX \"n:idx1-id_x\" ON public.notes USING btree (id_note) INCLUDE (notes);\n"
    "CREATE UNIQUE INDEX n2 ON public.notes USING btree (name);\n"
    "ALTER TABLE ONLY public.notes\n    ADD CONSTRAINT f FOREIGN KEY (id_note) REFERENCES public.other(id);\n"
    "COMMENT ON TABLE public.notes IS 'the notes; \\! not a command, E''x''';\n"
    "/* a block /* nested */ comment \\! */\n";

Backup::DumpCheck scanned(const std::string& text)
{
    std::istringstream in(text);
    return Backup::checkPlainDump(in);
}

// The text with every character but a line break turned into a space.
std::string blanked(std::string text)
{
    for (char& c : text)
        if (c != '\n')
            c = ' ';
    return text;
}

// The text with the given byte put where "@" stands.
std::string with(std::string text, char byte)
{
    text[text.find('@')] = byte;
    return text;
}

struct Refused
{
    const char* what;
    std::string text;
    const char* reason;
};

// What a load leaves out of the framed dump: its own \restrict and
// \unrestrict lines, as spaces.
std::string framedForLoad(const std::string& body)
{
    std::string text = framed(body);
    for (const std::string line : {"\\restrict K3yOfTheDump42", "\\unrestrict K3yOfTheDump42"})
        text.replace(text.find(line), line.size(), blanked(line));
    return text;
}

// Dumps that act outside the loaded database, and what their refusal names.
const std::vector<Refused>& refusedDumps()
{
    static const std::vector<Refused> cases = {
        {"a shell command", framed("\\! touch /tmp/pwned\n"), "the psql command \\!"},
        {"a connection elsewhere", framed("\\connect postgres\n"), "the psql command \\connect"},
        {"a command mid-statement", framed("CREATE TABLE public.t (a integer) \\g\n;\n"), "a psql command inside"},
        {"a command before the dump's own restrict", "\\set x 1\n\\restrict abc\nSET lock_timeout = 0;\n",
         "the psql command \\set"},
        {"a second restrict", framed("\\restrict other\n"), "the psql command \\restrict"},
        {"an unrestrict with another key", framed("\\unrestrict other\n"), "the psql command \\unrestrict"},
        {"text after the unrestrict", framed("") + "SELECT 1;\n", "after the closing"},
        {"a program", framed("COPY (SELECT 1) TO PROGRAM 'touch /tmp/x';\n"), "COPY"},
        {"rows from a server file", framed("COPY public.t (a) FROM '/etc/passwd';\n"), "COPY public.t"},
        {"rows to a server file", framed("COPY public.t TO '/tmp/x';\n"), "COPY public.t"},
        {"a database", framed("CREATE DATABASE vl_other;\n"), "CREATE DATABASE"},
        {"a role", framed("CREATE ROLE vl_r SUPERUSER LOGIN;\n"), "CREATE ROLE"},
        {"a role changed", framed("ALTER ROLE postgres PASSWORD 'x';\n"), "ALTER ROLE"},
        {"a role granted", framed("GRANT pg_execute_server_program TO vl_r;\n"), "GRANT"},
        {"a server setting", framed("ALTER SYSTEM SET archive_command = 'touch /tmp/x';\n"), "ALTER SYSTEM"},
        {"another setting", framed("SET session_replication_role = replica;\n"), "the setting"},
        {"a session user", framed("SET SESSION AUTHORIZATION vl_r;\n"), "the setting"},
        {"strings read otherwise", framed("SET standard_conforming_strings = off;\n"), "the setting"},
        {"a function", framed("CREATE FUNCTION public.f() RETURNS integer AS 'select 1' LANGUAGE sql;\n"),
         "CREATE FUNCTION"},
        {"a code block", framed("DO 'begin perform 1; end';\n"), "DO"},
        {"an extension", framed("CREATE EXTENSION dblink;\n"), "CREATE EXTENSION"},
        {"a function in a default",
         framed("CREATE TABLE public.t (a text DEFAULT pg_catalog.pg_read_file('/etc/passwd'));\n"),
         "a call of pg_read_file"},
        {"a function in a check", framed("ALTER TABLE public.t ADD CONSTRAINT c CHECK (lo_export(1, '/tmp/x') > 0);\n"),
         "a call of lo_export"},
        {"a function in an index", framed("CREATE INDEX i ON public.t USING btree (pg_reload_conf());\n"),
         "a call of pg_reload_conf"},
        {"a table from a query", framed("CREATE TABLE public.t AS SELECT * FROM pg_authid;\n"), "select"},
        {"a table from a catalog", framed("CREATE TABLE public.t AS TABLE pg_catalog.pg_authid;\n"), "table"},
        {"another select", framed("SELECT pg_catalog.pg_terminate_backend(1);\n"), "SELECT"},
        {"an insert", framed("INSERT INTO public.t VALUES (1);\n"), "the statement \"insert"},
        {"a dollar quote", framed("COMMENT ON TABLE public.t IS $$x$$;\n"), "dollar"},
        {"a psql variable", framed("COMMENT ON TABLE public.t IS :'x';\n"), "variable"},
        {"a hidden second statement", framed("CREATE TABLE public.t (a integer; DROP TABLE x);\n"),
         "semicolon inside parentheses"},
        {"rows that never end", framed("COPY public.t (a) FROM stdin;\n1\n2\n"), "rows that never end"},
        {"text after a COPY", framed("COPY public.t (a) FROM stdin; SELECT 1;\n1\n\\.\n"), "after a COPY"},
        {"a statement that never ends", "CREATE TABLE public.t (a integer", "never ends"},
        // psql and the server end a "--" comment at a carriage return too.
        {"a comment ended by a carriage return", framed("-- note\rCOPY (SELECT 1) TO PROGRAM 'touch /tmp/x';\n"),
         "the statement \"copy(select 1) to program"},
        // 'a' and a string on the next line are one string of the first
        // one's kind: after E'a' the second one's \' is an escaped quote.
        {"a string continued on the next line",
         framed("COMMENT ON TABLE public.t IS E'a'\n'\\'';COPY (SELECT 1) TO PROGRAM 'touch /tmp/x'; -- ';\n"),
         "a string continued after another (line 23)"},
        {"a string continued after a comment", framed("COMMENT ON TABLE public.t IS 'a' -- c\r\n'b';\n"),
         "a string continued after another"},
        // A server that keeps standard_conforming_strings off reads this as
        // an escaped quote up to the dump's own SET.
        {"a backslash before the strings are standard",
         "SET search_path = 'x\\'' ;COPY (SELECT 1) TO PROGRAM 'touch /tmp/x'; -- ';\n"
         "SET standard_conforming_strings = on;\n",
         "a backslash in a string before the dump's SET standard_conforming_strings = on (line 1)"},
        // After SET client_encoding = 'SJIS' psql reads 0x95 0x5C as one
        // character, where the check would read a backslash that escapes
        // the quote after it: the string ends there for psql, and the
        // \unrestrict with the dump's own key and the shell command run.
        {"an encoding whose characters hold a backslash",
         framed(with("SET client_encoding = 'SJIS';\nCOMMENT ON TABLE public.t IS E'a@\\' \\unrestrict "
                     "K3yOfTheDump42\n\\! touch /tmp/x\n-- ';\n",
                     '\x95')),
         "the setting \"set client_encoding = 'SJIS'\", an encoding that psql reads otherwise"},
        {"such an encoding first", "SET client_encoding = 'BIG5';\n", "an encoding that psql reads otherwise"},
        {"such an encoding by an alias", framed("SET client_encoding = 'Shift-JIS';\n"), "psql reads otherwise"},
        {"such an encoding as a word", framed("SET client_encoding TO win950;\n"), "psql reads otherwise"},
        {"an encoding psql does not know", framed("SET client_encoding = 'NO_SUCH';\n"), "psql reads otherwise"},
        {"another encoding than the first", framed("SET client_encoding = 'UTF8';\n"),
         "another encoding than the one the dump set first"},
        // psql reads a line only up to a zero byte: the string that the
        // check closes stays open for psql, and what the check takes for
        // a string psql reads as commands.
        {"a zero byte in a string",
         framed(with("COMMENT ON TABLE public.t IS 'x@';\nCOMMENT ON TABLE public.t IS '\n\\unrestrict "
                     "K3yOfTheDump42\n\\! touch /tmp/x\n';\n",
                     '\0')),
         "a zero byte (line 22)"},
        {"a zero byte in a table's rows",
         framed(with("COPY public.t (a) FROM stdin;\n1@\n\\.\nCOMMENT ON TABLE public.t IS '\n\\.\n\\! touch "
                     "/tmp/x\n';\n",
                     '\0')),
         "a zero byte (line 23)"},
    };
    return cases;
}

} // namespace

TEST(DumpScan, WhatPgDumpWritesForOneDatabasePasses)
{
    Backup::DumpCheck withKey = scanned(framed(kTables));
    EXPECT_TRUE(withKey.accepted) << withKey.reason;

    // Written by an older pg_dump: no \restrict, the public schema's comment
    // and grants, the procedural language.
    Backup::DumpCheck older = scanned(framed(std::string("SET default_with_oids = false;\n"
                                                     "SET search_path = public, pg_catalog;\n"
                                                     "CREATE EXTENSION IF NOT EXISTS plpgsql WITH SCHEMA pg_catalog;\n"
                                                     "COMMENT ON EXTENSION plpgsql IS 'PL/pgSQL procedural language';\n"
                                                     "COMMENT ON SCHEMA public IS 'standard public schema';\n"
                                                     "REVOKE ALL ON SCHEMA public FROM PUBLIC;\n"
                                                     "GRANT ALL ON SCHEMA public TO PUBLIC;\n") +
                                         kTables,
                                         ""));
    EXPECT_TRUE(older.accepted) << older.reason;

    // A database's own encoding, as pg_dump names it, set again by one of
    // its names.
    for (const char* encoding : {"UTF8", "EUC_JP", "LATIN1", "WIN1252"}) {
        const std::string set = std::string("SET client_encoding = '") + encoding +
                                "';\nSET standard_conforming_strings = on;\n";
        Backup::DumpCheck check = scanned(set + set + "SET client_encoding = 'utf-8';\n" + kTables);
        EXPECT_EQ(std::string(encoding) == "UTF8", check.accepted) << encoding << ": " << check.reason;
        EXPECT_TRUE(scanned(set + set + kTables).accepted) << encoding;
    }
}

TEST(DumpScan, EverythingThatActsOutsideTheLoadedDatabaseIsRefused)
{
    for (const auto& c : refusedDumps()) {
        Backup::DumpCheck result = scanned(c.text);
        EXPECT_FALSE(result.accepted) << c.what;
        EXPECT_NE(wxNOT_FOUND, result.reason.Lower().Find(wxString::FromUTF8(c.reason).Lower()))
            << c.what << ": " << result.reason;
    }
}

TEST(DumpScan, ARefusalSaysOnWhichLine)
{
    Backup::DumpCheck result = scanned("SET lock_timeout = 0;\n\n\\! id\n");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ("the psql command \\! (line 3)", result.reason);
}

TEST(DumpScan, TheOwnerStatementsAndRestrictLinesOfADumpFileAreBlankedAndNothingElse)
{
    const std::string table = "CREATE TABLE public.t (\n    a integer\n);\n\n";
    const std::string rows = "COPY public.t (a) FROM stdin;\nALTER TABLE public.t OWNER TO r;\n\\.\n";
    const struct
    {
        const char* what;
        std::string text, expected;
    } cases[] = {
        {"a table's, a sequence's and the public schema's",
         framed(table + "ALTER TABLE public.t OWNER TO postgres;\n" + "ALTER SCHEMA public OWNER TO postgres;\n" +
                "ALTER SEQUENCE public.s OWNED BY public.t.a;\nALTER SEQUENCE public.s OWNER TO root;\n"),
         framedForLoad(table + blanked("ALTER TABLE public.t OWNER TO postgres;") + "\n" +
                blanked("ALTER SCHEMA public OWNER TO postgres;") +
                "\nALTER SEQUENCE public.s OWNED BY public.t.a;\n" + blanked("ALTER SEQUENCE public.s OWNER TO root;") +
                "\n")},
        {"over lines, after a comment, a quoted role",
         framed("-- owner\nALTER TABLE /* x */ ONLY_t\n    OWNER TO \"Some \"\"One\"; SET lock_timeout = 0;\n"),
         framedForLoad("-- owner\n" + blanked("ALTER TABLE /* x */ ONLY_t\n    OWNER TO \"Some \"\"One\";") +
                " SET lock_timeout = 0;\n")},
        {"the first statement, after the restrict line, a carriage return",
         "\\restrict abc\r\nALTER TABLE public.t OWNER TO r;\n\\unrestrict abc \n",
         blanked("\\restrict abc\r") + "\n" + blanked("ALTER TABLE public.t OWNER TO r;") + "\n" +
             blanked("\\unrestrict abc ") + "\n"},
        // Only the extension's owner may comment on it; the load's role is not.
        {"the procedural language's comment",
         framed(table + "COMMENT ON EXTENSION plpgsql IS 'PL/pgSQL procedural language';\n"),
         framedForLoad(table + blanked("COMMENT ON EXTENSION plpgsql IS 'PL/pgSQL procedural language';") + "\n")},
        {"rows and other statements that name an owner", framed(table + rows +
                "ALTER TABLE public.t RENAME COLUMN owner TO r;\nCOMMENT ON TABLE public.t IS 'OWNER TO r';\n"),
         framedForLoad(table + rows +
                       "ALTER TABLE public.t RENAME COLUMN owner TO r;\nCOMMENT ON TABLE public.t IS 'OWNER TO r';\n")},
    };
    vltest::TempDir dir;
    const std::string path = dir.file("dump.sql");
    for (const auto& c : cases) {
        vltest::writeFile(path, c.text);
        const Backup::DumpCheck check = Backup::checkDumpFileForLoad(wxString::FromUTF8(path));
        EXPECT_TRUE(check.accepted) << c.what << ": " << check.reason;
        EXPECT_EQ(c.expected, vltest::readFile(path)) << c.what;
        // What is left passes the check as it is.
        EXPECT_TRUE(scanned(c.expected).accepted) << c.what;
    }
    EXPECT_EQ("the dump could not be read",
              Backup::checkDumpFileForLoad(wxString::FromUTF8(dir.file("none.sql"))).reason);
}

namespace {

// The check of the text read in blocks of that size, with the parts it
// found that a load leaves out.
std::pair<Backup::DumpCheck, std::vector<std::pair<uint64_t, uint64_t>>> scannedInBlocks(const std::string& text,
                                                                                        size_t blockBytes)
{
    std::istringstream in(text);
    std::vector<std::pair<uint64_t, uint64_t>> owners;
    Backup::DumpCheck check = Backup::checkPlainDump(
        in, [&](uint64_t begin, uint64_t end) { owners.emplace_back(begin, end); }, blockBytes);
    return {check, owners};
}

} // namespace

// The check reads a dump in blocks: a statement, a quote, a comment, a psql
// command or the end of a table's rows that lies across the edge of two
// blocks is read as it is within one. Each text is checked with blocks of
// every size from one byte up, so that each of its characters falls on an
// edge.
TEST(DumpScan, TheEdgesOfTheBlocksReadChangeNoVerdict)
{
    const std::string rows = "COPY public.t (a) FROM stdin;\n";
    const struct
    {
        const char* what;
        std::string text;
        bool accepted;
        const char* reason;
    } edges[] = {
        {"a command after the rows' end", framed(rows + "1\n\\.\n\\! id\n"), false,
         "the psql command \\! (line 25)"},
        {"the end mark with a carriage return", framed(rows + "1\n\\.\r\n\\! id\n"), false,
         "the psql command \\! (line 25)"},
        {"a command as the text of rows", framed(rows + "\\.x\n\\! id\n \\.\n\\.\n"), true, ""},
        {"commands in comments and strings",
         framed("-- \\! id\n/* \\! /* ; */ \\! */COMMENT ON TABLE public.t IS 'a;'';\n\\! id';\n"), true, ""},
        {"a doubled quote before a command", framed("COMMENT ON TABLE public.t IS 'x''';\n\\! id\n"), false,
         "the psql command \\! (line 23)"},
        {"an escape string's quote", framed("COMMENT ON TABLE public.t IS E'x\\';\\! id';\n"), true, ""},
        {"a variable after a colon", framed("COMMENT ON TABLE public.t IS :'x';\n"), false, "a psql variable"},
        {"a cast", framed("SELECT pg_catalog.setval('public.s', 1::integer, true);\n"), false, "the statement"},
        {"a zero byte at a row's end", framed(with(rows + "1@\n\\.\n", '\0')), false, "a zero byte (line 23)"},
        {"a zero byte after an escape", framed(with("COMMENT ON TABLE public.t IS E'x\\@';\n", '\0')), false,
         "a zero byte (line 22)"},
        {"a zero byte in a psql command", with("\\restrict ab@c\n", '\0'), false, "a zero byte (line 1)"},
        {"a zero byte first", with("@", '\0'), false, "a zero byte (line 1)"},
        {"a second byte that is a backslash", framed(with("SET client_encoding = 'GBK';\nCOMMENT ON TABLE public.t "
                                                          "IS E'@\\';\n\\! id\n';\n",
                                                          '\xA4')),
         false, "an encoding that psql reads otherwise than byte by byte (line 22)"},
        {"an encoding changed", framed("SET client_encoding = 'LATIN1';\n"), false,
         "another encoding than the one the dump set first (line 22)"},
    };
    std::vector<std::string> texts = {framed(kTables), framed(kTables, "")};
    for (const Refused& c : refusedDumps())
        texts.push_back(c.text);
    for (const auto& e : edges) {
        const Backup::DumpCheck whole = scanned(e.text);
        EXPECT_EQ(e.accepted, whole.accepted) << e.what << ": " << whole.reason;
        EXPECT_NE(wxNOT_FOUND, whole.reason.Find(wxString::FromUTF8(e.reason))) << e.what << ": " << whole.reason;
        texts.push_back(e.text);
    }
    // The places of the parts a load leaves out count from the stream's
    // start, across blocks too.
    const std::string owned = framed("CREATE TABLE public.t (\n    a integer\n);\nALTER TABLE public.t OWNER TO r;\n" +
                                     rows + "1\n\\.\nALTER SEQUENCE public.s OWNER TO \"R\"\"x\";\n");
    texts.push_back(owned);
    const auto ownedWhole = scannedInBlocks(owned, owned.size());
    std::vector<std::string> parts;
    for (const auto& [begin, end] : ownedWhole.second)
        parts.push_back(owned.substr(begin, end - begin));
    EXPECT_EQ((std::vector<std::string>{"\\restrict K3yOfTheDump42", "ALTER TABLE public.t OWNER TO r;",
                                        "ALTER SEQUENCE public.s OWNER TO \"R\"\"x\";",
                                        "\\unrestrict K3yOfTheDump42"}),
              parts);

    for (const std::string& text : texts) {
        const auto expected = scannedInBlocks(text, Backup::kDumpBlockBytes);
        for (size_t block = 1; block <= 24; ++block) {
            const auto got = scannedInBlocks(text, block);
            EXPECT_EQ(expected.first.accepted, got.first.accepted) << block << ": " << text;
            EXPECT_EQ(expected.first.reason, got.first.reason) << block << ": " << text;
            EXPECT_EQ(expected.second, got.second) << block << ": " << text;
        }
    }
}
