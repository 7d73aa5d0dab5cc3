/*
 * Writes lists of statistic definitions through the SM::serialize functions into an in-memory
 * wxSerialize archive, reads them back and compares the two as text. The sample data comes from
 * fullSet(), its predicted state after reading from expectedAfterRead(), and dump() turns either
 * list into lines that can be compared. The same functions write and read, depending on the
 * archive they get, so both passes must call them in the same order. Other tests build bytes by
 * hand, read older stream versions, or cut and overwrite a good stream to see what the reader
 * keeps.
 */
#include "StatTestSupport.h"

#include <sstream>

using namespace stattest;

namespace {

// In fullSet() the first section holds nearly all the records, while the second has just one
// temporary statistic and so must come back present but empty.
const wxString S = "Holdem Cash Player Statistics";
const wxString T = "Omaha Cash Player Statistics";

// Joins the entries with "|" inside brackets, so two names give "[a|b]" and an empty list gives
// "[]".
std::string text(const Array<wxString>& list)
{
    std::string out = "[";
    for (int i = 0; i < list.getSize(); ++i)
        out += (i ? "|" : "") + list.access(i).utf8_string();
    return out + "]";
}

// Every field of every record of a list, one line per record.
std::string dump(const Array<SM::st_section>& sections)
{
    // Record lines start with a blank and section lines do not. The truncation test counts records
    // by that blank, so a new kind of record must keep it.
    std::ostringstream o;
    for (int i = 0; i < sections.getSize(); ++i) {
        const SM::st_section& s = sections.access(i);
        o << "section " << s.name << " / " << s.description << "\n";
        for (int j = 0; j < s.columns.getSize(); ++j) {
            const SM::st_column& c = s.columns.access(j);
            // The two flags stand side by side at the end: "10" is a protected column that is not
            // temporary.
            o << " column " << c.section << "|" << c.name << "|" << c.expression << "|" << c.groupBy << "|"
              << c.summary << "|" << c.description << "|" << c.type << "|" << c.isProtected << c.temporary << "\n";
        }
        for (int j = 0; j < s.variables.getSize(); ++j) {
            const SM::st_variable& v = s.variables.access(j);
            o << " variable " << v.section << "|" << v.name << "|" << v.expression << "|" << v.summary << "|"
              << v.description << "|" << v.isProtected << v.temporary << "\n";
        }
        for (int j = 0; j < s.categories.getSize(); ++j) {
            const SM::st_cat& c = s.categories.access(j);
            o << " category " << c.section << "|" << c.name << "|" << c.description << "\n";
        }
        for (int j = 0; j < s.stats.getSize(); ++j) {
            const SM::st_stat& t = s.stats.access(j);
            o << " stat " << t.section << "|" << t.name << "|" << t.description << "|" << t.title << "|" << t.value
              << "|" << t.format << "|" << t.formatSummary << "|" << t.width << "|" << t.align << "|"
              << t.filterable << t.isProtected << t.temporary << "|" << text(t.categories);
            // Colours go on the line of their statistic, so a statistic read with some of its
            // colours missing gives a different line and not merely fewer lines.
            for (int k = 0; k < t.colors.getSize(); ++k) {
                const SM::st_color& c = t.colors.access(k);
                o << "|" << c.condition << ":" << c.hud << c.reports << ":" << c.color;
            }
            o << "\n";
        }
        for (int j = 0; j < s.statOvers.getSize(); ++j) {
            const SM::st_stat_over& v = s.statOvers.access(j);
            o << " statover " << v.section << "|" << v.stat << "|" << v.key << "|" << v.value << "\n";
        }
        for (int j = 0; j < s.reports.getSize(); ++j) {
            const SM::st_report& r = s.reports.access(j);
            o << " report " << r.section << "|" << r.name << "|" << r.description << "|" << r.activePlayer
              << r.summary << r.isProtected << "|" << r.filterSimple << "|" << text(r.stats) << text(r.filters)
              << text(r.groupBy);
            for (int k = 0; k < r.orderBy.getSize(); ++k)
                o << "|" << r.orderBy.access(k).stat << "=" << r.orderBy.access(k).method;
            for (int k = 0; k < r.overrides.getSize(); ++k)
                o << "|" << r.overrides.access(k).key << "=" << r.overrides.access(k).value;
            o << "\n";
        }
        for (int j = 0; j < s.reportOvers.getSize(); ++j) {
            const SM::st_report_over& r = s.reportOvers.access(j);
            o << " reportover " << r.section << "|" << r.report << "|" << r.signature << "|" << text(r.stats) << "\n";
        }
    }
    return o.str();
}

// Empty sections with the names and descriptions of a list.
Array<SM::st_section> emptyLike(const Array<SM::st_section>& list)
{
    // The sections keep their order, which lets expectedAfterRead() pair source and result by
    // index.
    Array<SM::st_section> out;
    for (int i = 0; i < list.getSize(); ++i) {
        SM::st_section s;
        s.name = list.access(i).name;
        s.description = list.access(i).description;
        out.append(s);
    }
    return out;
}

// Also reads, despite its name: an archive made from a version alone is written to, one made from
// bytes is read from and fills the list. That is why the list is not const.
void writeAll(wxSerialize& ar, Array<SM::st_section>& list, bool custom)
{
    // Sections go first because the later blocks name their section, and on reading a record whose
    // section is not in the list is dropped.
    SM::serializeSections(ar, list);
    SM::serializeColumns(ar, list, custom);
    SM::serializeVariables(ar, list, custom);
    SM::serializeCategories(ar, list);
    SM::serializeStats(ar, list, custom);
    SM::serializeStatOvers(ar, list);
    SM::serializeReports(ar, list, custom);
    SM::serializeReportOvers(ar, list);
}

// Every kind of record with every field set, plus temporary records.
Sections fullSet()
{
    // Columns and statistics are added in descending name order, z_col before a_col and b_stat
    // before a_stat, so that the sorting done on reading shows. expectedAfterRead() depends on
    // exactly this order.
    Sections s;
    s.section(S, "Cash");
    s.section(T, "Omaha cash");
    s.column(S, "z_col", "sum(z)", 5).column(S, "a_col", "count(*)", 3);
    s.section(S).columns.access(0).groupBy = true;
    // The two escaped bytes are one letter outside ASCII, so the text tests character conversion
    // as well as length.
    s.section(S).columns.access(0).description = wxString::FromUTF8("Zo\xC3\xAB's total");
    s.column(S, "hidden", "1", 3, true);
    s.variable(S, "v", "a_col * 2").variable(S, "hiddenvar", "1", true);
    s.section(S).variables.access(0).summary = "Average";
    s.section(S).variables.access(0).description = "twice";
    s.category(S, "General", "Basics");
    // A reference into the section's list: all fields are set before the next statistic is added,
    // since adding to the list may move its entries.
    SM::st_stat& b = s.stat(S, "b_stat", "#a_stat# + 1");
    b.description = "desc";
    b.format = "format_number(#b_stat#, 2)";
    b.formatSummary = "fs";
    b.width = 60;
    b.align = 32;
    b.filterable = true;
    b.categories = names({"General", "Other"});
    SM::st_color color;
    color.condition = "#b_stat# > 10";
    color.hud = true;
    color.color = 0x0000FF;
    b.colors.append(color);
    color.condition = "#b_stat# < 0";
    // The same object is appended twice, so what the first colour set must be reset here or it
    // would carry over to the second.
    color.hud = false;
    color.reports = true;
    color.color = -1;
    b.colors.append(color);
    s.stat(S, "a_stat", "a_col");
    s.stat(T, "hidden", "1", true);
    SM::st_stat_over over;
    over.section = S;
    over.stat = "b_stat";
    over.key = "color";
    // Quotes, colons and a tab must pass through unchanged. A line break is avoided because dump()
    // puts each record on one line.
    over.value = "\"x\":1:true:false\t";
    s.section(S).statOvers.append(over);
    SM::st_report& r = s.report(S, "Overview", names({"a_stat", "b_stat"}));
    r.description = "All of it";
    // A reader that finds no such field leaves the summary true (see the test of stream versions),
    // so false shows that the value really came from the stream.
    r.summary = false;
    r.filterSimple = "PF";
    r.filters = names({"a_col > 0"});
    r.groupBy = names({"a_col"});
    SM::st_orderby order;
    order.stat = "b_stat";
    order.method = "desc";
    r.orderBy.append(order);
    SM::st_override o;
    o.key = "orderby";
    o.value = "b_stat=desc";
    r.overrides.append(o);
    SM::st_report_over ro;
    ro.section = S;
    ro.report = "Overview";
    // Each statistic of the report in its order, with a tab after every name, the last included.
    ro.signature = "a_stat\tb_stat\t";
    ro.stats = names({"b_stat"});
    s.section(S).reportOvers.append(ro);
    return s;
}

// What a reader must find: the records without the temporary ones, with
// the protected flag of the list read into; sorted columns and statistics.
Array<SM::st_section> expectedAfterRead(Sections& s, bool custom)
{
    // Built from the source list and not by calling the reader, so the prediction does not depend
    // on the code under test.
    Array<SM::st_section> out = emptyLike(s.list);
    for (int i = 0; i < s.list.getSize(); ++i) {
        const SM::st_section& from = s.list.access(i);
        SM::st_section& to = out.access(i);
        for (int j = 0; j < from.columns.getSize(); ++j)
            if (!from.columns.access(j).temporary) {
                SM::st_column c = from.columns.access(j);
                // The flag is not stored in the stream. Reading into the user's list (custom)
                // clears it and reading into the shipped list sets it, whatever the written record
                // had.
                c.isProtected = !custom;
                to.columns.append(c);
            }
        for (int j = 0; j < from.variables.getSize(); ++j)
            if (!from.variables.access(j).temporary) {
                SM::st_variable v = from.variables.access(j);
                v.isProtected = !custom;
                to.variables.append(v);
            }
        // Categories are taken over as they are: dump() shows no protected or temporary flag for
        // them.
        to.categories = from.categories;
        for (int j = 0; j < from.stats.getSize(); ++j)
            if (!from.stats.access(j).temporary) {
                SM::st_stat t = from.stats.access(j);
                t.isProtected = !custom;
                to.stats.append(t);
            }
        to.statOvers = from.statOvers;
        for (int j = 0; j < from.reports.getSize(); ++j) {
            SM::st_report r = from.reports.access(j);
            r.isProtected = !custom;
            to.reports.append(r);
        }
        to.reportOvers = from.reportOvers;
        // Written order z_col, a_col and b_stat, a_stat: read back sorted.
        std::reverse(to.columns.accessData(), to.columns.accessData() + to.columns.getSize());
        // The first section keeps two statistics, the second none once its temporary one is left
        // out, so the swap must be guarded.
        if (to.stats.getSize() == 2)
            std::swap(to.stats.access(0), to.stats.access(1));
    }
    return out;
}

} // namespace

TEST(DefinitionStreams, EveryFieldOfEveryRecordRoundTrips)
{
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "into the user's list" : "into the shipped list");
        Sections s = fullSet();
        Array<SM::st_section> expected = expectedAfterRead(s, custom);
        wxSerialize out(1003);
        writeAll(out, s.list, custom);
        ASSERT_TRUE(out.IsOk());
        wxSerialize in(out.getBytes(), 1003);
        Array<SM::st_section> read;
        writeAll(in, read, custom);
        EXPECT_TRUE(in.IsOk()) << in.GetErrorMessage();
        EXPECT_FALSE(in.HasDataLoss());
        // Nothing may be left over: an unread byte would mean that the reading side takes fewer
        // fields than the writing side puts out.
        EXPECT_EQ(in.bytesLeft(), 0u);
        EXPECT_EQ(dump(read), dump(expected));
    }
}

TEST(DefinitionStreams, ColumnBlockBytes)
{
    Sections s;
    s.column("S", "n", "e", 3).column("S", "t", "x", 3, true);
    s.section("S").columns.access(0).groupBy = true;
    s.section("S").columns.access(0).description = "d";
    wxSerialize ar(1001);
    SM::serializeColumns(ar, s.list, true);
    // Text is a tag, a four-byte length in characters and two bytes for each: "Sum" has length 3
    // and takes six bytes. Numbers are a tag, their size and the value, high byte first. Literals
    // are split before "e" and "d" because these are hex digits and would be drawn into the escape
    // before them.
    const char raw[] = "\x00\x00\x00\x00" "\x00\x00\x03\xE9" // header "", version 1001
                       "<i\x04\x00\x00\x00\x01"              // block, one record: the temporary one is left out
                       "<s\x00\x00\x00\x01\x00S"             // section
                       "s\x00\x00\x00\x01\x00n"              // name
                       "s\x00\x00\x00\x01\x00" "e"           // expression
                       "b\x01"                               // group by
                       "s\x00\x00\x00\x03\x00S\x00u\x00m"    // summary
                       "s\x00\x00\x00\x01\x00" "d"           // description
                       "i\x04\x00\x00\x00\x03"               // type
                       ">>";
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end; the 1 taken off is the literal's own terminator.
    std::string expected(raw, sizeof raw - 1);
    EXPECT_EQ(ar.getBytes(), expected);
}

TEST(DefinitionStreams, ReportFieldsFollowTheStreamVersion)
{
    // Streams written by older programs: no summary before 1002, no simple
    // filter and no report override block before 1003.
    for (uint32_t version : {1001u, 1002u, 1003u}) {
        SCOPED_TRACE(version);
        Sections target;
        target.section(S);
        // The second argument is the newest version this reader knows; the fields it expects
        // follow from the version in the stream's header.
        wxSerialize in(oldReportStream(version, S, "Old", "next"), 1003);
        SM::serializeReports(in, target.list, true);
        // For 1001 and 1002 this call must take nothing from the stream. If it looked for a block
        // there, it would run into the text that follows.
        SM::serializeReportOvers(in, target.list);
        wxString next;
        in >> next;
        ASSERT_TRUE(in.IsOk()) << in.GetErrorMessage();
        // The text behind the blocks arrives intact only if the reader took exactly the bytes that
        // belong to the reports.
        EXPECT_EQ(next, "next");
        ASSERT_EQ(target.list.access(0).reports.getSize(), 1);
        const SM::st_report& r = target.list.access(0).reports.access(0);
        // Without the field, in 1001, the summary is true; from 1002 on the stream itself says
        // false.
        EXPECT_EQ(r.summary, version < 1002);
        EXPECT_EQ(r.filterSimple, version >= 1003 ? "filter" : "");
        EXPECT_FALSE(r.activePlayer);
        EXPECT_EQ(text(r.stats), "[Hands]");
        EXPECT_EQ(target.list.access(0).reportOvers.getSize(), version >= 1003 ? 1 : 0);
    }
}

TEST(DefinitionStreams, RecordsOfMissingSectionsAreReadAndDropped)
{
    Sections s;
    // The lost record comes first in its block, so the reader must step over it and still find the
    // two that follow, which it then sorts to a, b.
    s.column("Gone", "x", "1").column(S, "b", "2").column(S, "a", "3");
    s.stat("Gone", "x", "1");
    s.stat(S, "z", "1");
    wxSerialize out(1001);
    SM::serializeColumns(out, s.list, true);
    SM::serializeStats(out, s.list, true);
    Sections target;
    target.section(S);
    wxSerialize in(out.getBytes(), 1001);
    SM::serializeColumns(in, target.list, true);
    SM::serializeStats(in, target.list, true);
    EXPECT_TRUE(in.IsOk());
    ASSERT_EQ(target.list.getSize(), 1);
    // In the first column line, 3 is the expression, 0 the group flag, Sum the default summary,
    // then an empty description, type 3 and two cleared flags. The statistic has its name as title
    // because none was given.
    EXPECT_EQ(dump(target.list), "section " + S.utf8_string() + " / \n"
                                 " column " + S.utf8_string() + "|a|3|0|Sum||3|00\n"
                                 " column " + S.utf8_string() + "|b|2|0|Sum||3|00\n"
                                 " stat " + S.utf8_string() + "|z||z|1|||0|0|000|[]\n");
}

TEST(DefinitionStreams, DamagedStreamsKeepTheRecordsReadWhole)
{
    Sections s = fullSet();
    wxSerialize out(1003);
    writeAll(out, s.list, true);
    const std::string whole = out.getBytes();
    const std::string complete = dump(expectedAfterRead(s, true));

    // Cut at every offset: the records read are always whole ones, and
    // more of the stream never gives fewer records.
    size_t previous = 0;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        wxSerialize in(whole.substr(0, cut), 1003);
        Array<SM::st_section> read;
        writeAll(in, read, true);
        // Every shorter stream must report an error, even one cut exactly between two blocks.
        EXPECT_EQ(in.IsOk(), cut == whole.size()) << cut;
        std::string got = dump(read);
        std::istringstream lines(got);
        size_t records = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(" ", 0) != 0)
                continue;
            ++records;
            // The line break is part of the search. Without it, a record that lost its last fields
            // could pass as the beginning of a complete line.
            EXPECT_NE(complete.find(line + "\n"), std::string::npos) << "cut at " << cut << ": " << line;
        }
        EXPECT_GE(records, previous) << cut;
        previous = records;
    }
    // For the uncut stream: two columns, one variable, one category, two statistics, one statistic
    // override, one report and one report override.
    EXPECT_EQ(previous, 9u);

    // Bytes replaced one at a time: the reader ends, whatever it finds.
    for (size_t at = 0; at < whole.size(); ++at)
        for (int r : {0x00, 0xFF, 0x7F, int('<'), int('>')}) {
            std::string damaged = whole;
            damaged[at] = static_cast<char>(r);
            wxSerialize in(damaged, 1003);
            Array<SM::st_section> read;
            writeAll(in, read, true);
        }
}

TEST(DefinitionStreams, ACountLargerThanTheBlockStopsAtItsEnd)
{
    Sections s;
    s.column(S, "a", "1").column(S, "b", "2");
    s.section("");
    wxSerialize out(1001);
    SM::serializeColumns(out, s.list, true);
    out << wxString("next");
    std::string bytes = out.getBytes();
    // The count follows the block's "<" and the int's tag and size.
    bytes.replace(8 + 3, 4, std::string("\x7F\xFF\xFF\xFF", 4));
    Sections target;
    target.section(S);
    // A record made up after the end of the block would have an empty section name. This section
    // would catch it, where otherwise it would be dropped unnoticed.
    target.section("");
    wxSerialize in(bytes, 1001);
    SM::serializeColumns(in, target.list, true);
    wxString next;
    in >> next;
    // Running out of records inside a block is no error: the reader leaves at the block's end and
    // the text behind it is still found.
    EXPECT_TRUE(in.IsOk()) << in.GetErrorMessage();
    EXPECT_EQ(next, "next");
    const Array<SM::st_column>& columns = target.list.access(0).columns;
    ASSERT_EQ(columns.getSize(), 2);
    EXPECT_EQ(columns.access(0).name, "a");
    EXPECT_EQ(columns.access(1).name, "b");
    // No empty records were taken for the missing ones.
    EXPECT_EQ(target.list.access(1).columns.getSize(), 0);
}
