// The check of a plain dump before it is loaded: the statements pg_dump
// writes for one database pass, and every psql command and statement that
// acts outside the loaded database is refused with what it is.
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

struct Refused
{
    const char* what;
    std::string text;
    const char* reason;
};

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
    };
    return cases;
}

} // namespace

TEST(DumpScan, WhatPgDumpWritesForOneDatabasePasses)
{
    Backup::DumpCheck withKey = scanned(framed(kTables));
    EXPECT_TRUE(withKey.accepted) << withKey.reason;
    EXPECT_EQ("K3yOfTheDump42", withKey.restrictKey);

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
    EXPECT_EQ("", older.restrictKey);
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

TEST(DumpScan, TheOwnerStatementsOfADumpFileAreBlankedAndNothingElse)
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
         framed(table + blanked("ALTER TABLE public.t OWNER TO postgres;") + "\n" +
                blanked("ALTER SCHEMA public OWNER TO postgres;") +
                "\nALTER SEQUENCE public.s OWNED BY public.t.a;\n" + blanked("ALTER SEQUENCE public.s OWNER TO root;") +
                "\n")},
        {"over lines, after a comment, a quoted role",
         framed("-- owner\nALTER TABLE /* x */ ONLY_t\n    OWNER TO \"Some \"\"One\"; SET lock_timeout = 0;\n"),
         framed("-- owner\n" + blanked("ALTER TABLE /* x */ ONLY_t\n    OWNER TO \"Some \"\"One\";") +
                " SET lock_timeout = 0;\n")},
        {"the first statement, after the restrict line",
         "\\restrict abc\nALTER TABLE public.t OWNER TO r;\n\\unrestrict abc\n",
         "\\restrict abc\n" + blanked("ALTER TABLE public.t OWNER TO r;") + "\n\\unrestrict abc\n"},
        {"rows and other statements that name an owner", framed(table + rows +
                "ALTER TABLE public.t RENAME COLUMN owner TO r;\nCOMMENT ON TABLE public.t IS 'OWNER TO r';\n"),
         framed(table + rows +
                "ALTER TABLE public.t RENAME COLUMN owner TO r;\nCOMMENT ON TABLE public.t IS 'OWNER TO r';\n")},
    };
    vltest::TempDir dir;
    const std::string path = dir.file("dump.sql");
    for (const auto& c : cases) {
        vltest::writeFile(path, c.text);
        const Backup::DumpCheck check = Backup::checkPlainDumpFileLeavingOutOwners(wxString::FromUTF8(path));
        EXPECT_TRUE(check.accepted) << c.what << ": " << check.reason;
        EXPECT_EQ(c.expected, vltest::readFile(path)) << c.what;
        // What is left passes the check as it is.
        EXPECT_TRUE(scanned(c.expected).accepted) << c.what;
    }
    EXPECT_EQ("the dump could not be read",
              Backup::checkPlainDumpFileLeavingOutOwners(wxString::FromUTF8(dir.file("none.sql"))).reason);
}

namespace {

// The check of the text read in blocks of that size, with the owner
// statements it found.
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
    // The owner statements' places count from the stream's start, across
    // blocks too.
    const std::string owned = framed("CREATE TABLE public.t (\n    a integer\n);\nALTER TABLE public.t OWNER TO r;\n" +
                                     rows + "1\n\\.\nALTER SEQUENCE public.s OWNER TO \"R\"\"x\";\n");
    texts.push_back(owned);
    const auto ownedWhole = scannedInBlocks(owned, owned.size());
    ASSERT_EQ(2u, ownedWhole.second.size());
    EXPECT_EQ("ALTER TABLE public.t OWNER TO r;",
              owned.substr(ownedWhole.second[0].first, ownedWhole.second[0].second - ownedWhole.second[0].first));
    EXPECT_EQ("ALTER SEQUENCE public.s OWNER TO \"R\"\"x\";",
              owned.substr(ownedWhole.second[1].first, ownedWhole.second[1].second - ownedWhole.second[1].first));

    for (const std::string& text : texts) {
        const auto expected = scannedInBlocks(text, Backup::kDumpBlockBytes);
        for (size_t block = 1; block <= 24; ++block) {
            const auto got = scannedInBlocks(text, block);
            EXPECT_EQ(expected.first.accepted, got.first.accepted) << block << ": " << text;
            EXPECT_EQ(expected.first.reason, got.first.reason) << block << ": " << text;
            EXPECT_EQ(expected.first.restrictKey, got.first.restrictKey) << block << ": " << text;
            EXPECT_EQ(expected.second, got.second) << block << ": " << text;
        }
    }
}
