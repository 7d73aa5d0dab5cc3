#include "Backup/DumpScan.h"

#include "Foundation/ProcessRun.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Backup {

namespace {

// A statement longer than this is no table definition of a dump.
constexpr size_t kMaxStatement = 1 << 20;

enum class Kind { Word, Ident, String, Number, Punct };

struct Token
{
    Kind kind;
    // Words in lower case; identifiers and strings as written, unquoted.
    std::string text;
};

bool wordStart(int c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

bool wordPart(int c)
{
    return wordStart(c) || std::isdigit(c) || c == '$';
}

// Text of a statement's beginning, for the refusal message.
std::string shownStatement(const std::vector<Token>& tokens)
{
    std::string out;
    bool glue = true;
    for (const Token& t : tokens) {
        if (out.size() > 60) {
            out += " ...";
            break;
        }
        const bool punct = t.kind == Kind::Punct;
        if (!glue && !(punct && (t.text == "." || t.text == "," || t.text == ")" || t.text == "(" || t.text == "::")))
            out += ' ';
        glue = punct && (t.text == "." || t.text == "(" || t.text == "::");
        if (t.kind == Kind::String)
            out += "'" + t.text + "'";
        else if (t.kind == Kind::Ident)
            out += "\"" + t.text + "\"";
        else
            out += t.text;
    }
    std::string clean;
    for (char c : out)
        clean += static_cast<unsigned char>(c) < 32 ? '?' : c;
    return clean;
}

class Scanner
{
public:
    Scanner(std::istream& in, const LeftOutPart& leftOut, size_t blockBytes)
        : m_in(in), m_leftOut(leftOut), m_block(std::max<size_t>(blockBytes, 1))
    {
        m_next = m_end = m_block.data();
    }

    DumpCheck run()
    {
        DumpCheck check;
        while (m_reason.empty()) {
            int c = get();
            if (c == EOF)
                break;
            step(c);
        }
        if (m_reason.empty()) {
            if (m_inCopy)
                m_reason = "a table's rows that never end";
            else if ((m_quote != 0 && m_quote != '-') || m_commentDepth > 0 || !m_tokens.empty() || !m_word.empty())
                m_reason = "a statement that never ends";
        }
        check.accepted = m_reason.empty();
        check.reason = wxString::FromUTF8(m_reason + (m_reason.empty() ? "" : " (line " + std::to_string(m_line) + ")"));
        return check;
    }

private:
    // The stream is read a block at a time; get and peek take its
    // characters from the block, the next one read when the block is used up.
    // A block ends early at a zero byte, where psql ends its line and would
    // read on otherwise than the check: reached, it refuses the dump.
    int get()
    {
        if (m_next == m_end && !fill())
            return EOF;
        return static_cast<unsigned char>(*m_next++);
    }
    int peek()
    {
        if (m_next == m_end && !fill())
            return EOF;
        return static_cast<unsigned char>(*m_next);
    }
    bool fill()
    {
        if (m_zeroByte) {
            refuse("a zero byte");
            return false;
        }
        m_blockStart += static_cast<uint64_t>(m_end - m_block.data());
        m_next = m_end = m_block.data();
        if (!m_in)
            return false;
        m_in.read(m_block.data(), static_cast<std::streamsize>(m_block.size()));
        m_end = m_block.data() + m_in.gcount();
        if (const void* zero = memchr(m_next, 0, static_cast<size_t>(m_end - m_next))) {
            m_end = static_cast<const char*>(zero);
            m_zeroByte = true;
        }
        if (m_next != m_end)
            return true;
        if (m_zeroByte)
            refuse("a zero byte");
        return false;
    }
    // Bytes read so far.
    uint64_t offset() const { return m_blockStart + static_cast<uint64_t>(m_next - m_block.data()); }

    void refuse(const std::string& why)
    {
        if (m_reason.empty())
            m_reason = why;
    }

    void push(Kind kind, std::string text)
    {
        m_size += text.size() + 1;
        if (m_size > kMaxStatement)
            refuse("a statement longer than " + std::to_string(kMaxStatement) + " bytes");
        m_tokens.push_back({kind, std::move(text)});
    }

    void endWord()
    {
        if (m_word.empty())
            return;
        std::string w = m_word;
        m_word.clear();
        if (std::isdigit(static_cast<unsigned char>(w[0])))
            push(Kind::Number, w);
        else {
            std::transform(w.begin(), w.end(), w.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            push(Kind::Word, w);
        }
    }

    void newline()
    {
        ++m_line;
        m_lineStart = true;
    }

    void step(int c)
    {
        const bool atLineStart = m_lineStart;
        if (c == '\n') {
            endWord();
            newline();
            if (m_quote == '-')
                m_quote = 0;
            if (m_copyPending) {
                m_copyPending = false;
                m_inCopy = true;
            }
            return;
        }
        m_lineStart = false;
        // A carriage return ends a "--" comment for psql and the server as a
        // line feed does (it is no line break of psql's lines, though).
        if (c == '\r' && m_quote == '-') {
            m_quote = 0;
            return;
        }
        if (m_inCopy) {
            copyData(c, atLineStart);
            return;
        }
        if (m_copyPending && c != ' ' && c != '\t' && c != '\r')
            return refuse("text after a COPY on its line");
        if (m_quote == '-')
            return;
        if (m_commentDepth > 0) {
            if (c == '*' && peek() == '/') {
                get();
                --m_commentDepth;
            } else if (c == '/' && peek() == '*') {
                get();
                ++m_commentDepth;
            }
            return;
        }
        if (m_quote == '\'' || m_quote == 'E') {
            if (m_quote == 'E' && c == '\\') {
                int next = get();
                if (next == '\n')
                    newline();
                m_text += static_cast<char>(c);
                if (next != EOF)
                    m_text += static_cast<char>(next);
                return;
            }
            // Before the dump turns standard_conforming_strings on, a server
            // that keeps it off reads a backslash in a plain string as an
            // escape: such a string is read alike either way only without one.
            if (m_quote == '\'' && c == '\\' && !m_conforming)
                return refuse("a backslash in a string before the dump's SET standard_conforming_strings = on");
            quoted(c, '\'', Kind::String);
            return;
        }
        if (m_quote == '"') {
            quoted(c, '"', Kind::Ident);
            return;
        }
        // Until its first word, a statement starts at the latest character.
        if (m_tokens.empty() && m_word.empty())
            m_statementStart = offset() - 1;
        if (m_afterUnrestrict && c != ' ' && c != '\t' && c != '\r' && !(c == '-' && peek() == '-'))
            return refuse("text after the closing \\unrestrict");
        if (c == '\\') {
            if (atLineStart && m_tokens.empty() && m_word.empty())
                return metaCommand();
            return refuse("a psql command inside a statement");
        }
        if (wordPart(c) && !m_word.empty()) {
            m_word += static_cast<char>(c);
            return;
        }
        if (c == '\'') {
            // An escape string: E'...' written as one word "e" before the quote.
            const bool escape = m_word == "E" || m_word == "e";
            // A string right after another (whitespace or comments between):
            // across a line break the server reads it as the first one
            // continued, with that one's kind. No dump writes one.
            if ((m_word.empty() || escape) && !m_tokens.empty() && m_tokens.back().kind == Kind::String)
                return refuse("a string continued after another");
            if (escape)
                m_word.clear();
            else
                endWord();
            m_quote = escape ? 'E' : '\'';
            return;
        }
        endWord();
        if (wordStart(c) || std::isdigit(c)) {
            m_word += static_cast<char>(c);
            return;
        }
        switch (c) {
        case ' ':
        case '\t':
        case '\r':
        case '\f':
            return;
        case '"':
            m_quote = '"';
            return;
        case '-':
            if (peek() == '-') {
                get();
                m_quote = '-';
                return;
            }
            break;
        case '/':
            if (peek() == '*') {
                get();
                m_commentDepth = 1;
                return;
            }
            break;
        case '$':
            return refuse("dollar-quoted text or a parameter");
        case ':': {
            int next = peek();
            if (next == ':') {
                get();
                push(Kind::Punct, "::");
                return;
            }
            if (wordStart(next) || next == '\'' || next == '"' || next == '{')
                return refuse("a psql variable");
            break;
        }
        case '(':
            ++m_depth;
            break;
        case ')':
            if (m_depth > 0)
                --m_depth;
            break;
        case ';':
            // psql ends a statement only outside parentheses.
            if (m_depth > 0)
                return refuse("a semicolon inside parentheses");
            statement();
            m_tokens.clear();
            m_size = 0;
            return;
        default:
            break;
        }
        push(Kind::Punct, std::string(1, static_cast<char>(c)));
    }

    // A character inside a string or a quoted name: the closing quote, a
    // doubled one standing for itself, or text.
    void quoted(int c, char quote, Kind kind)
    {
        if (c != quote) {
            m_text += static_cast<char>(c);
            return;
        }
        if (peek() == quote) {
            get();
            m_text += quote;
            return;
        }
        m_quote = 0;
        push(kind, m_text);
        m_text.clear();
    }

    // A line of a COPY's rows; "\." alone on its line ends them.
    void copyData(int c, bool atLineStart)
    {
        if (!atLineStart || c != '\\' || peek() != '.')
            return skipLine();
        get();
        int next = peek();
        if (next == '\r') {
            get();
            next = peek();
        }
        if (next == '\n' || next == EOF)
            m_inCopy = false;
        skipLine();
    }

    // Up to the line's end, which is left to be read: found in the block
    // by memchr, since the rows of the tables are nearly all of a dump.
    void skipLine()
    {
        for (;;) {
            if (m_next == m_end && !fill())
                return;
            const void* lineEnd = memchr(m_next, '\n', static_cast<size_t>(m_end - m_next));
            if (lineEnd) {
                m_next = static_cast<const char*>(lineEnd);
                return;
            }
            m_next = m_end;
        }
    }

    // A psql command line: only pg_dump's \restrict before every statement
    // and the matching \unrestrict after them, both left out of the load.
    void metaCommand()
    {
        const uint64_t begin = offset() - 1;
        std::string line;
        for (int c = peek(); c != EOF && c != '\n' && line.size() < 256; c = peek())
            line += static_cast<char>(get());
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string key = space == std::string::npos ? std::string() : line.substr(space + 1);
        const bool keyOk = !key.empty() && key.size() < 128 &&
                           std::all_of(key.begin(), key.end(), [](unsigned char ch) { return std::isalnum(ch); });
        if (command == "restrict" && keyOk && m_restrictKey.empty() && !m_anyStatement) {
            m_restrictKey = key;
            if (m_leftOut)
                m_leftOut(begin, offset());
            return;
        }
        if (command == "unrestrict" && keyOk && key == m_restrictKey) {
            m_afterUnrestrict = true;
            if (m_leftOut)
                m_leftOut(begin, offset());
            return;
        }
        std::string shown;
        for (char ch : command.substr(0, 20))
            shown += std::isprint(static_cast<unsigned char>(ch)) ? ch : '?';
        refuse("the psql command \\" + shown);
    }

    bool word(size_t i, const char* text) const
    {
        return i < m_tokens.size() && m_tokens[i].kind == Kind::Word && m_tokens[i].text == text;
    }
    bool punct(size_t i, const char* text) const
    {
        return i < m_tokens.size() && m_tokens[i].kind == Kind::Punct && m_tokens[i].text == text;
    }
    bool name(size_t i) const
    {
        return i < m_tokens.size() && (m_tokens[i].kind == Kind::Word || m_tokens[i].kind == Kind::Ident);
    }
    // A possibly qualified name at i; the index after it (i when none).
    size_t qualifiedName(size_t i) const
    {
        if (!name(i))
            return i;
        ++i;
        while (punct(i, ".") && name(i + 1))
            i += 2;
        return i;
    }

    void statement()
    {
        checkStatement();
        if (m_reason.empty() && m_leftOut && (ownership() || languageComment()))
            m_leftOut(m_statementStart, offset());
    }

    // COMMENT ON EXTENSION plpgsql, which only the extension's owner may
    // write, and which an older pg_dump writes into every dump.
    bool languageComment() const
    {
        return word(0, "comment") && word(1, "on") && word(2, "extension") && word(3, "plpgsql");
    }

    // ALTER TABLE, SEQUENCE, INDEX or SCHEMA name OWNER TO role: how pg_dump
    // gives each object its owner.
    bool ownership() const
    {
        const size_t n = m_tokens.size();
        return n >= 6 && word(0, "alter") &&
               (word(1, "table") || word(1, "sequence") || word(1, "index") || word(1, "schema")) &&
               qualifiedName(2) == n - 3 && word(n - 3, "owner") && word(n - 2, "to") && name(n - 1);
    }

    void checkStatement()
    {
        if (m_tokens.empty())
            return;
        m_anyStatement = true;
        const std::string shown = shownStatement(m_tokens);
        if (word(0, "set"))
            return setting(shown);
        if (word(0, "select"))
            return select(shown);
        if (word(0, "copy"))
            return copy(shown);
        const bool create = word(0, "create");
        const bool alter = word(0, "alter");
        bool known = (create && (word(1, "table") || word(1, "index") || word(1, "sequence") ||
                                 (word(1, "unique") && word(2, "index")))) ||
                     (alter && (word(1, "table") || word(1, "sequence") || word(1, "index"))) ||
                     (word(0, "comment") && word(1, "on") &&
                      (word(2, "table") || word(2, "column") || word(2, "index") || word(2, "sequence") ||
                       word(2, "constraint")));
        // What older pg_dump versions write about the public schema and
        // the built-in procedural language.
        const bool publicSchema = (word(2, "schema") && word(3, "public")) || (word(1, "schema") && word(2, "public"));
        if (!known && word(0, "comment") && word(1, "on") && publicSchema && word(4, "is") && m_tokens.size() == 6)
            return;
        if (!known && alter && word(1, "schema") && word(2, "public") && word(3, "owner") && word(4, "to") &&
            name(5) && m_tokens.size() == 6)
            return;
        if (!known && create && word(1, "extension") && word(2, "if") && word(3, "not") && word(4, "exists") &&
            word(5, "plpgsql") && m_tokens.size() <= 9)
            return;
        if (!known && word(0, "comment") && word(1, "on") && word(2, "extension") && word(3, "plpgsql") &&
            word(4, "is") && m_tokens.size() == 6)
            return;
        if (!known && (word(0, "grant") || word(0, "revoke")) && grantOnPublicSchema())
            return;
        if (!known)
            return refuse("the statement \"" + shown + "\"");
        body(shown);
    }

    bool grantOnPublicSchema() const
    {
        for (size_t i = 1; i + 2 < m_tokens.size(); ++i)
            if (word(i, "on"))
                return word(i + 1, "schema") && word(i + 2, "public") &&
                       (word(i + 3, "to") || word(i + 3, "from")) && name(i + 4) && m_tokens.size() == i + 5;
        return false;
    }

    // The inside of a definition: no word that reaches outside the
    // database or runs code, and no function call but nextval.
    void body(const std::string& shown)
    {
        static const std::set<std::string> banned = {
            "select", "execute", "function", "procedure", "trigger", "rule", "language", "extension", "server",
            "role", "user", "database", "system", "program", "authorization", "tablespace", "do", "copy",
            "from", "to", "policy", "wrapper", "publication", "subscription", "operator", "cast", "event",
            "view", "aggregate", "mapping", "import", "handler", "call", "grant", "revoke", "owner", "values"};
        static const std::set<std::string> beforeParen = {
            "numeric", "decimal", "character", "char", "varchar", "varying", "bit", "varbit", "timestamp", "time",
            "interval", "float", "key", "unique", "include", "btree", "hash", "gist", "gin", "brin", "spgist",
            "with", "check", "in", "and", "or", "not", "nextval", "identity", "default", "as", "null", "is"};
        static const std::set<std::string> beforeTable = {"table", "references", "only", "exists", "on"};
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            const Token& t = m_tokens[i];
            // CREATE TABLE ... AS TABLE another one.
            if (i > 2 && t.kind == Kind::Word && t.text == "table")
                return refuse("the word table in the statement \"" + shown + "\"");
            if (t.kind == Kind::Word && banned.count(t.text)) {
                // "OWNER TO" a role is how pg_dump gives each table its owner.
                const bool owner = t.text == "owner" && word(i + 1, "to") && name(i + 2) && i + 3 == m_tokens.size();
                const bool ownerTo = t.text == "to" && i > 0 && word(i - 1, "owner");
                if (!owner && !ownerTo)
                    return refuse("the word " + t.text + " in the statement \"" + shown + "\"");
            }
            if (!punct(i, "(") || i == 0)
                continue;
            const Token& before = m_tokens[i - 1];
            if (before.kind == Kind::Word && beforeParen.count(before.text))
                continue;
            if (before.kind != Kind::Word && before.kind != Kind::Ident)
                continue;
            // The name of a table being defined or referred to.
            size_t start = i - 1;
            while (start >= 2 && punct(start - 1, ".") && name(start - 2))
                start -= 2;
            if (start > 0 && m_tokens[start - 1].kind == Kind::Word && beforeTable.count(m_tokens[start - 1].text))
                continue;
            return refuse("a call of " + before.text + " in the statement \"" + shown + "\"");
        }
    }

    void setting(const std::string& shown)
    {
        static const std::set<std::string> standard = {
            "statement_timeout", "lock_timeout", "idle_in_transaction_session_timeout", "transaction_timeout",
            "client_encoding", "standard_conforming_strings", "check_function_bodies", "xmloption",
            "client_min_messages", "row_security", "default_tablespace", "default_table_access_method",
            "default_with_oids", "search_path", "escape_string_warning"};
        if (!name(1) || !standard.count(m_tokens[1].text) || !(punct(2, "=") || word(2, "to")) || m_tokens.size() < 4)
            return refuse("the setting \"" + shown + "\"");
        const std::string& setting = m_tokens[1].text;
        for (size_t i = 3; i < m_tokens.size(); ++i) {
            const Token& t = m_tokens[i];
            const bool separator = (i - 3) % 2 == 1;
            if (separator ? !(setting == "search_path" && punct(i, ","))
                          : !(t.kind == Kind::Word || t.kind == Kind::String || t.kind == Kind::Number ||
                              t.kind == Kind::Ident))
                return refuse("the setting \"" + shown + "\"");
        }
        if (setting == "standard_conforming_strings") {
            if (!(m_tokens.size() == 4 && m_tokens[3].text == "on"))
                return refuse("the setting \"" + shown + "\"");
            m_conforming = true;
        }
        if (setting == "default_tablespace" && !(m_tokens.size() == 4 && m_tokens[3].text.empty()))
            return refuse("the setting \"" + shown + "\"");
        if (setting == "client_encoding")
            clientEncoding(shown);
    }

    // psql reads the text after a SET client_encoding in that encoding. The
    // check reads it byte by byte, as psql does every encoding a server may
    // hold; the encodings only a client may use (SJIS, BIG5, GBK, UHC,
    // GB18030, JOHAB) have characters whose second byte is an ASCII one, a
    // backslash or a quote among them, and are refused (as the server's own
    // library names them, with all their aliases), and so is a change from
    // the encoding the dump set first.
    void clientEncoding(const std::string& shown)
    {
        const int encoding = pg_char_to_encoding(m_tokens[3].text.c_str());
        if (encoding < 0 || !pg_valid_server_encoding_id(encoding))
            return refuse("the setting \"" + shown + "\", an encoding that psql reads otherwise than byte by byte");
        if (m_encoding >= 0 && encoding != m_encoding)
            return refuse("the setting \"" + shown + "\", another encoding than the one the dump set first");
        m_encoding = encoding;
    }

    void select(const std::string& shown)
    {
        // SELECT pg_catalog.set_config('search_path', '', false)
        if (word(1, "pg_catalog") && punct(2, ".") && word(3, "set_config") && punct(4, "(") && m_tokens.size() == 11 &&
            m_tokens[5].kind == Kind::String && m_tokens[5].text == "search_path" && punct(6, ",") &&
            m_tokens[7].kind == Kind::String && m_tokens[7].text.empty() && punct(8, ",") && word(9, "false") &&
            punct(10, ")"))
            return;
        // SELECT pg_catalog.setval('name', value, true)
        if (word(1, "pg_catalog") && punct(2, ".") && word(3, "setval") && punct(4, "(") && m_tokens.size() >= 9 &&
            m_tokens[5].kind == Kind::String && punct(6, ",")) {
            size_t i = 7;
            if (punct(i, "-"))
                ++i;
            if (i < m_tokens.size() && m_tokens[i].kind == Kind::Number) {
                ++i;
                if (punct(i, ",") && (word(i + 1, "true") || word(i + 1, "false")))
                    i += 2;
                if (punct(i, ")") && i + 1 == m_tokens.size())
                    return;
            }
        }
        refuse("the statement \"" + shown + "\"");
    }

    // COPY name (columns) FROM stdin; its rows follow on the next lines.
    void copy(const std::string& shown)
    {
        size_t i = qualifiedName(1);
        bool ok = i > 1;
        if (ok && punct(i, "(")) {
            ++i;
            while (name(i) && punct(i + 1, ","))
                i += 2;
            ok = name(i) && punct(i + 1, ")");
            i += 2;
        }
        ok = ok && word(i, "from") && word(i + 1, "stdin") && i + 2 == m_tokens.size();
        if (!ok)
            return refuse("the statement \"" + shown + "\"");
        m_copyPending = true;
    }

    std::istream& m_in;
    const LeftOutPart& m_leftOut;
    // The block read last, the next character of it and its end, and the
    // stream offset of its first byte.
    std::vector<char> m_block;
    const char* m_next;
    const char* m_end;
    uint64_t m_blockStart = 0;
    // Where the statement being read starts.
    uint64_t m_statementStart = 0;
    std::string m_reason;
    std::vector<Token> m_tokens;
    size_t m_size = 0;
    std::string m_word, m_text;
    // 0, '\'' (string), 'E' (escape string), '"' (identifier), '-' (comment).
    char m_quote = 0;
    int m_commentDepth = 0;
    int m_depth = 0;
    long long m_line = 1;
    bool m_lineStart = true;
    bool m_inCopy = false;
    bool m_copyPending = false;
    bool m_anyStatement = false;
    bool m_afterUnrestrict = false;
    std::string m_restrictKey;
    // The dump set standard_conforming_strings on.
    bool m_conforming = false;
    // The block read last ends at a zero byte.
    bool m_zeroByte = false;
    // The client encoding the dump set first (-1 before it sets one).
    int m_encoding = -1;
};

} // namespace

DumpCheck checkPlainDump(std::istream& in, const LeftOutPart& leftOut, size_t blockBytes)
{
    return Scanner(in, leftOut, blockBytes).run();
}

namespace {

// Bytes [begin, end) of the file turned into spaces, its line breaks kept.
bool blank(int fd, uint64_t begin, uint64_t end)
{
    std::vector<char> chunk(1 << 16);
    while (begin < end) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), end - begin));
        const ssize_t got = pread(fd, chunk.data(), want, static_cast<off_t>(begin));
        if (got <= 0)
            return false;
        std::replace_if(chunk.begin(), chunk.begin() + got, [](char c) { return c != '\n'; }, ' ');
        if (pwrite(fd, chunk.data(), static_cast<size_t>(got), static_cast<off_t>(begin)) != got)
            return false;
        begin += static_cast<uint64_t>(got);
    }
    return true;
}

} // namespace

DumpCheck checkDumpFileForLoad(const wxString& path)
{
    DumpCheck check;
    std::ifstream in(path.fn_str(), std::ios::binary);
    const int fd = in ? open(path.fn_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0) {
        check.reason = "the dump could not be read";
        return check;
    }
    // Each part is blanked once read whole: the scan never reads it again.
    bool written = true;
    check = checkPlainDump(in, [&](uint64_t begin, uint64_t end) { written = written && blank(fd, begin, end); });
    if (close(fd) != 0)
        written = false;
    if (check.accepted && !written) {
        check.accepted = false;
        check.reason = "the dump could not be written";
    }
    return check;
}

bool psqlHasRestrict(const wxString& psql)
{
    ProcessRun::Spec spec;
    spec.argv = {std::string(psql.utf8_str()), "--help=commands"};
    ProcessRun::Result result = ProcessRun::run(spec);
    return result.started && result.exitCode == 0 && result.output.find("\\restrict ") != std::string::npos;
}

} // namespace Backup
