// A hand history kept as HTML (a web page saved with the hand in a <pre>,
// a mailer's body of one <br> a line, a web mailer's part saved without a
// document around it, its characters by their names, a <pre> of one <br>
// and line end a line) is stored as its text form is: every row of its
// hands, its table's name and its hand text the same.
#include "FixtureImport.h"
#include "StoredRowsCheck.h"

#include <wx/filename.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The hands, players and hand texts stored, one line each, in order.
const char* const kHtmlStoredRows =
    "SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM ("
    "SELECT 'table ' || t.table_name AS line FROM holdem_table t UNION ALL "
    "SELECT 'table ' || t.table_name FROM omaha_table t UNION ALL "
    "SELECT 'holdem ' || (to_jsonb(s) - 'date_imported')::text FROM holdem_hand_summary s UNION ALL "
    "SELECT 'omaha ' || (to_jsonb(s) - 'date_imported')::text FROM omaha_hand_summary s UNION ALL "
    "SELECT 'holdem player ' || p::text FROM holdem_hand_player_statistics p UNION ALL "
    "SELECT 'omaha player ' || p::text FROM omaha_hand_player_statistics p UNION ALL "
    "SELECT 'holdem text ' || h::text FROM holdem_hand_histories h UNION ALL "
    "SELECT 'omaha text ' || h::text FROM omaha_hand_histories h) rows";

// The text with what HTML writes as references so written: the markup
// characters, the apostrophe (as mailers write it) and every character
// beyond ASCII, by number, or (byName) by the names HTML gives the
// characters of the fixtures' names and tables (a mailer writes
// "Jos&eacute;") and by number for any other.
std::string htmlEscaped(const std::string& utf8, bool byName = false)
{
    static const std::pair<unsigned, const char*> kNumbered[] = {
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#x27;"}};
    static const std::pair<unsigned, const char*> kNamed[] = {
        {'&', "&amp;"},    {'<', "&lt;"},      {'>', "&gt;"},    {'"', "&quot;"},    {'\'', "&apos;"},
        {0xE5, "&aring;"}, {0xED, "&iacute;"}, {0xF6, "&ouml;"}, {0xE9, "&eacute;"}, {0x20AC, "&euro;"}};
    std::string out;
    for (const wxUniChar c : wxString::FromUTF8(utf8)) {
        const unsigned code = c.GetValue();
        const auto is = [&](const auto& entry) { return entry.first == code; };
        const auto* named = byName ? std::find_if(std::begin(kNamed), std::end(kNamed), is)
                                   : std::find_if(std::begin(kNumbered), std::end(kNumbered), is);
        if (named != (byName ? std::end(kNamed) : std::end(kNumbered)))
            out += named->second;
        else if (code >= 128)
            out += "&#" + std::to_string(code) + ";";
        else
            out += static_cast<char>(code);
    }
    return out;
}

std::string withoutCarriageReturns(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// Each line of the text escaped, followed by lineEnd.
std::string everyLine(const std::string& text, bool byName, const std::string& lineEnd)
{
    std::string out;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        out += htmlEscaped(text.substr(from, end - from), byName) + lineEnd;
        from = end + 1;
    }
    return out;
}

std::string savedPage(const std::string& text)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Hands</title></head>\n<body><pre>" +
           htmlEscaped(text) + "</pre></body></html>\n";
}

std::string mailerBody(const std::string& text)
{
    return "<html><body><div dir=\"ltr\">" + everyLine(text, false, "<br>\r\n") + "</div></body></html>\r\n";
}

// A web mailer's part saved as a file: its body's first element, no
// document around it, a <br> a line, the characters by their names.
std::string mailerPart(const std::string& text)
{
    return "<div dir=\"ltr\">" + everyLine(text, true, "<br>") + "</div>\n";
}

// A <pre> whose lines each end with a <br> and a line end: one line end.
std::string preWithBreaks(const std::string& text)
{
    return "<pre>" + everyLine(text, true, "<br>\r\n") + "</pre>\n";
}

class HtmlHandFiles : public FixtureImport
{
protected:
    // The rows stored by importing the text under the name into a fresh
    // database; the database ends consistent.
    std::string storedAfter(const std::string& name, const std::string& text, std::string& said)
    {
        vltest::PgTestDatabase db;
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(
            dbtest::addDatabase(wxString::Format("HtmlHands%d", ++m_databases), db.name()), true));
        const std::string dir = m_work.file(std::to_string(m_databases));
        wxMkdir(wxString::FromUTF8(dir));
        const std::string path = dir + "/" + name;
        vltest::writeFile(path, text);
        Array<wxString> files;
        files.append(wxString::FromUTF8(path));
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        std::vector<wxString> messages;
        EXPECT_TRUE(vltest::waitForManualImport(60000, &messages)) << path;
        for (const wxString& m : messages)
            said += m.utf8_string() + "\n";
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0) << said;
        const std::string rows = db.scalar(kHtmlStoredRows);
        EXPECT_STORED_ROWS_CONSISTENT(db.conninfo());
        ConnectionManager::inst()->clearConnections(true);
        return rows;
    }

    vltest::TempDir m_work;
    int m_databases = 0;
};

TEST_F(HtmlHandFiles, TheHtmlFormOfAHandFileIsStoredAsItsTextFormIs)
{
    const char* const files[] = {
        // Hold'em and Omaha at tables whose names hold an apostrophe.
        "cash/Stars/Flop/NLH-PLO-6max-USD-0.10-0.20-201204.txt",
        "cash/PartyPoker/Flop/LHE-6max-USD-15-30-201104.live.second.sb.txt",
        // Names and a game beyond ASCII.
        "cash/Stars/Flop/HH20100819 Vibilia II - $0,02-$0,04 - USD Лимит Холдем.txt",
        "cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt",
        "cash/Winamax/Flop/PLO8-6max-EUR-1.00-2.00-201611.txt",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::string text = vltest::readFile(vltest::fixturesDir() + "/handhistories/" + file);
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        text = withoutCarriageReturns(text);
        const std::string name = wxFileName(wxString::FromUTF8(file)).GetFullName().utf8_string();
        std::string said;
        const std::string stored = storedAfter(name, text, said);
        ASSERT_NE(stored, "") << said;
        EXPECT_EQ(stored.find("&#"), std::string::npos);
        said.clear();
        EXPECT_EQ(storedAfter(name, savedPage(text), said), stored) << "saved page\n" << said;
        said.clear();
        EXPECT_EQ(storedAfter(name, mailerBody(text), said), stored) << "mailer body\n" << said;
        said.clear();
        EXPECT_EQ(storedAfter(name, mailerPart(text), said), stored) << "mailer part\n" << said;
        said.clear();
        EXPECT_EQ(storedAfter(name, preWithBreaks(text), said), stored) << "<pre> with <br>\n" << said;
    }
}

} // namespace
