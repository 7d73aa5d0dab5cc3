// Reading and writing the definition sources (see DefinitionSources.h).
//
// The reader is strict: an unknown element or attribute, a missing field, a
// value that is not of its kind, a duplicate name or a reference to
// something the section lacks is a problem reported with its file and line,
// because one wrong field of a shipped statistic shows a wrong figure in
// every view and HUD.
#include "Statistics/DefinitionSources.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Serialize.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"

#include <wx/filename.h>

#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using SM = StatManager;
using FM = FilterManager;

const char* const DefinitionSources::statFileName = "StatDefinitions.vl3";
const char* const DefinitionSources::reportFileName = "Reports.vl3";
const char* const DefinitionSources::filterFileName = "FilterDefinitions.vl3";

namespace {

// Used both when the files are written and when readCompiled opens them, so the two directions
// agree on one number. The filter file takes its version from FM::fileVersion instead.
const uint32_t kStatVersion = 1011;
const uint32_t kReportVersion = 1003;

// The position in this list plus 1 is the type code kept in a column: "untyped" is 1 and "date" is
// 7. Reordering the names would change the meaning of codes already stored, and a new name also
// needs the literal 7 raised in readColumn, typeCode and typeName.
const char* const kTypeNames[] = {"untyped", "string", "int", "bigint", "float", "bool", "date"};
// Here, as in the next list, the position itself is the stored value, counted from 0.
const char* const kFilterTypes[] = {"check-box", "drop-down"};
const char* const kDisplayKinds[] = {"drop-down", "static-box", "horizontal"};

// ---------------------------------------------------------------------------
// Reading

class SourceFile
{
public:
    // Holds one source file while it is read: its bytes, the parsed tree and a reference to the
    // caller's problem list, which must outlive this object. Nodes handed out point into the tree,
    // so they must not be used after the object is gone.
    SourceFile(const wxString& path, Array<DefinitionSources::Problem>& problems)
        : m_path(path), m_problems(problems)
    {
    }

    // Has to succeed before root() is used. On failure the problem is already recorded, so a
    // caller just leaves the file.
    bool load()
    {
        if (!vlxReadFileBytes(m_path, m_bytes)) {
            problem(0, "cannot be read");
            return false;
        }
        // With UTF-8 named as the encoding the parser converts nothing, so its offsets are offsets
        // into m_bytes, which is what lineAt counts in.
        pugi::xml_parse_result result =
            m_document.load_buffer(m_bytes.data(), m_bytes.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!result) {
            problem(lineAt(result.offset), wxString::FromUTF8(result.description()));
            return false;
        }
        return true;
    }

    // A document without an element already fails in load(), so there is a root after a successful
    // load.
    pugi::xml_node root() const { return m_document.document_element(); }

    int line(const pugi::xml_node& node) const { return lineAt(node.offset_debug()); }

    void problem(const pugi::xml_node& node, const wxString& reason) { problem(line(node), reason); }

    void problem(int line, const wxString& reason)
    {
        DefinitionSources::Problem p;
        p.file = m_path;
        p.line = line;
        p.reason = reason;
        m_problems.append(p);
    }

    // The attributes and child elements a node may have; anything else is a
    // problem (a misspelt field would otherwise be read as missing silently).
    void allow(const pugi::xml_node& node, std::initializer_list<const char*> attributes,
               std::initializer_list<const char*> children)
    {
        for (pugi::xml_attribute a : node.attributes()) {
            bool known = false;
            for (const char* name : attributes)
                known = known || std::string(name) == a.name();
            if (!known)
                problem(node, "unknown attribute '" + wxString::FromUTF8(a.name()) + "' of <" + tag(node) + ">");
        }
        for (pugi::xml_node c : node.children()) {
            // Text is a problem only in a node that may have child elements. With an empty list of
            // children the node is a leaf, such as <category> inside <stat>, and its text is its
            // value; a child element in it is then unknown and reported.
            if (c.type() != pugi::node_element) {
                if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && children.size() > 0)
                    problem(c, "text directly inside <" + tag(node) + ">");
                continue;
            }
            bool known = false;
            for (const char* name : children)
                known = known || std::string(name) == c.name();
            if (!known)
                problem(c, "unknown element <" + tag(c) + "> inside <" + tag(node) + ">");
        }
    }

    static wxString tag(const pugi::xml_node& node) { return wxString::FromUTF8(node.name()); }

    // A missing attribute is reported and read as empty, so the caller goes on and one run can
    // list several problems. An attribute that is present but empty is not a problem here.
    wxString attribute(const pugi::xml_node& node, const char* name)
    {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) {
            problem(node, "missing attribute '" + wxString(name) + "' of <" + tag(node) + ">");
            return wxString();
        }
        return wxString::FromUTF8(a.value());
    }

    bool flag(const pugi::xml_node& node, const char* name)
    {
        if (!node.attribute(name)) {
            // Called for its report alone. Leaving at this point keeps a missing attribute from
            // being reported a second time as a value that is neither true nor false.
            attribute(node, name);
            return false;
        }
        const wxString value = attribute(node, name);
        if (value != "true" && value != "false")
            problem(node, "attribute '" + wxString(name) + "' must be true or false, not '" + value + "'");
        return value == "true";
    }

    // A missing attribute gives one problem and 0, by the same early exit as in flag().
    int number(const pugi::xml_node& node, const char* name)
    {
        if (!node.attribute(name)) {
            attribute(node, name);
            return 0;
        }
        const wxString value = attribute(node, name);
        long n = 0;
        if (!value.ToLong(&n))
            problem(node, "attribute '" + wxString(name) + "' must be a whole number, not '" + value + "'");
        return int(n);
    }

    // The index of the attribute's value in the list of names.
    int choice(const pugi::xml_node& node, const char* name, const char* const* names, int count)
    {
        // A missing or unknown value yields 0, the index of the first name, so reading can go on
        // with a valid index. The recorded problem still makes readSources return false.
        if (!node.attribute(name)) {
            attribute(node, name);
            return 0;
        }
        const wxString value = attribute(node, name);
        for (int i = 0; i < count; ++i)
            if (value == names[i])
                return i;
        wxString allowed;
        for (int i = 0; i < count; ++i)
            allowed += (i ? ", " : "") + wxString(names[i]);
        problem(node, "attribute '" + wxString(name) + "' is '" + value + "', not one of " + allowed);
        return 0;
    }

    // The text of an element (its text and CDATA pieces joined).
    static wxString text(const pugi::xml_node& node)
    {
        // Joining the pieces is needed because cdata() splits a text that contains "]]>" over two
        // CDATA sections; taking the first piece alone would cut such an expression short.
        std::string out;
        for (pugi::xml_node c : node.children())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                out += c.value();
        return wxString::FromUTF8(out);
    }

    // The text of the one child element of that name; a problem when there
    // is none or more than one.
    wxString field(const pugi::xml_node& node, const char* name)
    {
        pugi::xml_node child = node.child(name);
        if (!child) {
            problem(node, "missing element <" + wxString(name) + "> of <" + tag(node) + ">");
            return wxString();
        }
        // The second element is reported at its own line, while the text of the first is the one
        // returned.
        if (child.next_sibling(name))
            problem(child.next_sibling(name), "second <" + wxString(name) + "> in <" + tag(node) + ">");
        return text(child);
    }

private:
    int lineAt(ptrdiff_t offset) const
    {
        if (offset < 0)
            return 0;
        const size_t end = std::min(size_t(offset), m_bytes.size());
        return 1 + int(std::count(m_bytes.begin(), m_bytes.begin() + end, '\n'));
    }

    wxString m_path;
    Array<DefinitionSources::Problem>& m_problems;
    // Kept after parsing because lineAt counts line breaks in it for each later problem.
    std::string m_bytes;
    pugi::xml_document m_document;
};

// The "#name#" references of an expression.
std::vector<wxString> statReferences(const wxString& expression)
{
    std::vector<wxString> out;
    // Position of an opening "#", or -1 between references. In "#A#+#B#" the mark at 0 opens and
    // the one at 2 closes, giving "A"; the next pair gives "B". A last "#" without a partner is
    // ignored, and "##" gives an empty name.
    int start = -1;
    for (size_t i = 0; i < expression.length(); ++i) {
        if (expression[i] != '#')
            continue;
        if (start < 0) {
            start = int(i);
        } else {
            out.push_back(expression.Mid(start + 1, i - start - 1));
            start = -1;
        }
    }
    return out;
}

bool isTournament(const wxString& section)
{
    // The blank is part of the search, so "Holdem Tournament" counts and a section named just
    // "Tournament" does not.
    return section.Find(" Tournament") != wxNOT_FOUND;
}

// A cash section names only cash tables, a tournament section only
// tournament tables; the reason when the expression breaks that.
wxString tableKindFault(const wxString& section, const wxString& expression)
{
    // Returns the first fault found, or an empty text when the expression keeps to its kind.
    const bool tournament = isTournament(section);
    for (const char* game : {"holdem_", "omaha_"}) {
        // Searching on from at + 1 visits each occurrence, so a fault behind a harmless first
        // match is still found.
        for (int at = wxFind(expression, game); at >= 0; at = wxFind(expression, game, at + 1)) {
            // Only a table name counts: preceded by neither a letter, a digit
            // nor "_" (apart from the tournament prefix).
            const bool prefixed = at >= 8 && expression.Mid(at - 8, 8) == "tourney_";
            const wxUniChar before = prefixed ? (at > 8 ? expression[at - 9] : wxUniChar(' '))
                                              : (at > 0 ? expression[at - 1] : wxUniChar(' '));
            // In "tourney_holdem_x.id" the match is at 8, the eight characters before it are the
            // prefix, and the start of the text counts as a blank, so this is a tournament table.
            // In "my_holdem_x" the character before is "_", so the match is the tail of another
            // name and is passed over.
            if (wxIsalnum(before) || before == '_')
                continue;
            // The name is taken up to the next dot, or to the end of the expression without one.
            // It serves the message and does not affect the decision.
            const int dot = wxFind(expression, ".", at);
            const wxString table = (prefixed ? wxString("tourney_") : wxString()) +
                                   expression.Mid(at, dot < 0 ? wxString::npos : size_t(dot - at));
            if (tournament && !prefixed)
                return "a tournament section names the cash table " + table;
            if (!tournament && prefixed)
                return "a cash section names the tournament table " + table;
        }
    }
    return wxString();
}

// The pointer goes into the list itself, so it must be used before the list is changed. Null means
// that no record has the name.
template <class R>
R* byName(Array<R>& list, const wxString& name)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i).name == name)
            return &list.access(i);
    return nullptr;
}

// A record of the same name is replaced where it stands. This is how an item written in a derived
// section overrides the inherited one without adding a second of that name.
template <class R>
void putByName(Array<R>& list, const R& record)
{
    if (R* existing = byName(list, record.name))
        *existing = record;
    else
        list.append(record);
}

// The result tells readRemove whether there was anything to take out.
template <class R>
bool removeByName(Array<R>& list, const wxString& name)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i).name == name) {
            list.remove(i);
            return true;
        }
    return false;
}

// Names already written in one file, per kind: a second one is a problem.
class NameSet
{
public:
    // The tab keeps kind and name apart, so a column and a statistic may share a name. False means
    // the pair was added before. Inherited items are not entered here, which is why overriding one
    // is allowed while writing the same item twice in a file is a problem.
    bool add(const wxString& kind, const wxString& name) { return m_names.insert((kind + "\t" + name).utf8_string()).second; }

private:
    std::set<std::string> m_names;
};

// Starts a section from an earlier one: its categories, columns, variables and statistics are
// taken over and relabelled with the new section's name. Reports are not taken over, so a derived
// section has just the reports its own file writes.
SM::st_section deriveSection(const SM::st_section& base, const wxString& name, const wxString& description)
{
    SM::st_section s;
    s.name = name;
    s.description = description;
    for (int i = 0; i < base.categories.getSize(); ++i) {
        SM::st_cat c = base.categories.access(i);
        c.section = name;
        s.categories.append(c);
    }
    for (int i = 0; i < base.columns.getSize(); ++i) {
        SM::st_column c = base.columns.access(i);
        c.section = name;
        // Column expressions name database tables, and those differ between sections, so they are
        // converted from the base's tables to the new section's. The expressions of variables and
        // the values of statistics are taken unchanged.
        c.expression = StatManager::tableConvert(base.name, name, c.expression);
        s.columns.append(c);
    }
    for (int i = 0; i < base.variables.getSize(); ++i) {
        SM::st_variable v = base.variables.access(i);
        v.section = name;
        s.variables.append(v);
    }
    for (int i = 0; i < base.stats.getSize(); ++i) {
        SM::st_stat st = base.stats.access(i);
        st.section = name;
        // Gives the derived statistic lists of its own, so that a change to them does not reach
        // the base section.
        st.categories = st.categories.copy();
        st.colors = st.colors.copy();
        s.stats.append(st);
    }
    return s;
}

// The caller's function does the removal, since it knows the lists. It returns false for an
// unknown name as well as for a kind that cannot be removed, and both end as the same problem.
void readRemove(SourceFile& f, const pugi::xml_node& node, const std::function<bool(const wxString&, const wxString&)>& drop)
{
    f.allow(node, {"kind", "name"}, {});
    const wxString kind = f.attribute(node, "kind");
    const wxString name = f.attribute(node, "name");
    if (!drop(kind, name))
        f.problem(node, "nothing to remove: no " + kind + " '" + name + "' in the section derived from");
}

SM::st_column readColumn(SourceFile& f, const pugi::xml_node& node, const wxString& section)
{
    f.allow(node, {"name", "type", "summary", "group-by", "description"}, {"expression"});
    SM::st_column c;
    c.section = section;
    c.name = f.attribute(node, "name");
    // choice() counts from 0 and type codes from 1, so "int", third in the list, is stored as 3.
    c.type = 1 + f.choice(node, "type", kTypeNames, 7);
    c.summary = f.attribute(node, "summary");
    c.groupBy = f.flag(node, "group-by");
    c.description = f.attribute(node, "description");
    c.expression = f.field(node, "expression");
    // Not a field of the source form: whatever is read from the sources is marked protected here,
    // and the writer leaves the mark out.
    c.isProtected = true;
    return c;
}

SM::st_variable readVariable(SourceFile& f, const pugi::xml_node& node, const wxString& section)
{
    f.allow(node, {"name", "summary", "description"}, {"expression"});
    SM::st_variable v;
    v.section = section;
    v.name = f.attribute(node, "name");
    v.summary = f.attribute(node, "summary");
    v.description = f.attribute(node, "description");
    v.expression = f.field(node, "expression");
    v.isProtected = true;
    return v;
}

// Turns "#FF8000" into 0x0080FF, the reverse of colourText. A text of another form is reported and
// read as 0, which is black.
int readColour(SourceFile& f, const pugi::xml_node& node)
{
    const wxString text = f.attribute(node, "rgb");
    unsigned long rgb = 0;
    if (text.length() != 7 || text[0] != '#' || !text.Mid(1).ToULong(&rgb, 16)) {
        f.problem(node, "attribute 'rgb' must be written #RRGGBB, not '" + text + "'");
        return 0;
    }
    // Stored with red in the lowest byte.
    return int(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

SM::st_stat readStat(SourceFile& f, const pugi::xml_node& node, const wxString& section)
{
    f.allow(node, {"name", "title", "description", "width", "align", "filterable"},
            {"value", "format", "format-summary", "category", "color"});
    SM::st_stat s;
    s.section = section;
    s.name = f.attribute(node, "name");
    s.title = f.attribute(node, "title");
    s.description = f.attribute(node, "description");
    s.width = f.number(node, "width");
    s.align = f.number(node, "align");
    // Tested only when the attribute is there: number() has already reported a missing one, and
    // its 0 would otherwise bring a second problem.
    if (node.attribute("align") && s.align != 1 && s.align != 16 && s.align != 32)
        f.problem(node, wxString::Format("alignment %d is none of 1 (centre), 16 (left), 32 (right)", s.align));
    s.filterable = f.flag(node, "filterable");
    s.value = f.field(node, "value");
    s.format = f.field(node, "format");
    s.formatSummary = f.field(node, "format-summary");
    // Categories are optional and may repeat. Their names are looked up later in checkSection,
    // when the section's whole category list is known.
    for (pugi::xml_node c : node.children("category")) {
        f.allow(c, {}, {});
        s.categories.append(SourceFile::text(c));
    }
    // Colours keep the order of the file. An element without text gives an empty condition, which
    // is accepted.
    for (pugi::xml_node c : node.children("color")) {
        f.allow(c, {"hud", "reports", "rgb"}, {});
        SM::st_color colour;
        colour.condition = SourceFile::text(c);
        colour.hud = f.flag(c, "hud");
        colour.reports = f.flag(c, "reports");
        colour.color = readColour(f, c);
        s.colors.append(colour);
    }
    s.isProtected = true;
    return s;
}

SM::st_report readReport(SourceFile& f, const pugi::xml_node& node, const wxString& section)
{
    f.allow(node, {"name", "description", "active-player", "summary", "filter-simple"},
            {"stat", "filter", "group-by", "order-by", "override"});
    SM::st_report r;
    r.section = section;
    r.name = f.attribute(node, "name");
    r.description = f.attribute(node, "description");
    r.activePlayer = f.flag(node, "active-player");
    r.summary = f.flag(node, "summary");
    r.filterSimple = f.attribute(node, "filter-simple");
    // One pass over the children fills the lists, so each list has the order written in the file.
    // An element of another name matches no branch; allow() has already reported it.
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string name = c.name();
        if (name == "order-by") {
            f.allow(c, {"stat", "method"}, {});
            SM::st_orderby o;
            o.stat = f.attribute(c, "stat");
            o.method = f.attribute(c, "method");
            r.orderBy.append(o);
        } else if (name == "override") {
            f.allow(c, {"key"}, {});
            SM::st_override o;
            o.key = f.attribute(c, "key");
            o.value = SourceFile::text(c);
            r.overrides.append(o);
        } else if (name == "stat" || name == "filter" || name == "group-by") {
            f.allow(c, {}, {});
            (name == "stat" ? r.stats : name == "filter" ? r.filters : r.groupBy).append(SourceFile::text(c));
        }
    }
    r.isProtected = true;
    return r;
}

// What a section's items must agree on once the whole section is known.
void checkSection(SourceFile& f, const pugi::xml_node& node, const SM::st_section& s)
{
    // Runs once the section is complete, because a column may refer to a statistic written further
    // down and a report may list an inherited one. A removal is caught here as well: taking out a
    // statistic that an inherited column still uses leaves an unknown reference.
    const Array<wxString> kinds = SM::getColumnSummaries();
    auto validSummary = [&](const wxString& summary) {
        // No summary kind at all is valid; a kind that is given must be one the manager offers.
        if (summary.empty())
            return true;
        for (int i = 0; i < kinds.getSize(); ++i)
            if (kinds.access(i) == summary)
                return true;
        return false;
    };
    auto hasStat = [&](const wxString& name) {
        for (int i = 0; i < s.stats.getSize(); ++i)
            if (s.stats.access(i).name == name)
                return true;
        return false;
    };
    auto hasCategory = [&](const wxString& name) {
        for (int i = 0; i < s.categories.getSize(); ++i)
            if (s.categories.access(i).name == name)
                return true;
        return false;
    };
    // Items of a derived section were checked where they were written; the
    // line given is the section's.
    for (int i = 0; i < s.columns.getSize(); ++i) {
        const SM::st_column& c = s.columns.access(i);
        const wxString where = "column '" + c.name + "': ";
        if (!validSummary(c.summary))
            f.problem(node, where + "unknown summary kind '" + c.summary + "'");
        if (c.expression.empty())
            f.problem(node, where + "empty expression");
        const wxString fault = tableKindFault(s.name, c.expression);
        if (!fault.empty())
            f.problem(node, where + fault);
        // Names between "#" marks are statistics, in column expressions as in the values further
        // down, so both are looked up in the section's statistics and not in its columns.
        for (const wxString& ref : statReferences(c.expression))
            if (!hasStat(ref))
                f.problem(node, where + "refers to the unknown statistic #" + ref + "#");
    }
    for (int i = 0; i < s.variables.getSize(); ++i) {
        const SM::st_variable& v = s.variables.access(i);
        if (!validSummary(v.summary))
            f.problem(node, "variable '" + v.name + "': unknown summary kind '" + v.summary + "'");
    }
    for (int i = 0; i < s.stats.getSize(); ++i) {
        const SM::st_stat& st = s.stats.access(i);
        const wxString where = "statistic '" + st.name + "': ";
        if (st.value.empty())
            f.problem(node, where + "empty value");
        for (const wxString& ref : statReferences(st.value))
            if (!hasStat(ref))
                f.problem(node, where + "refers to the unknown statistic #" + ref + "#");
        for (int c = 0; c < st.categories.getSize(); ++c)
            if (!hasCategory(st.categories.access(c)))
                f.problem(node, where + "unknown category '" + st.categories.access(c) + "'");
    }
    for (int i = 0; i < s.reports.getSize(); ++i) {
        const SM::st_report& r = s.reports.access(i);
        const wxString where = "report '" + r.name + "': ";
        // Listed statistics and sort keys are looked up. The filter and group-by texts of a report
        // are taken as written.
        for (int k = 0; k < r.stats.getSize(); ++k)
            if (!hasStat(r.stats.access(k)))
                f.problem(node, where + "lists the unknown statistic '" + r.stats.access(k) + "'");
        for (int k = 0; k < r.orderBy.getSize(); ++k)
            if (!hasStat(r.orderBy.access(k).stat))
                f.problem(node, where + "orders by the unknown statistic '" + r.orderBy.access(k).stat + "'");
    }
}

// Reads one section file in three stages: the base section if one is named, then the file's own
// elements in their order, then sorting and the checks over the whole. The result joins
// out.sections, where files read later can derive from it.
void readSectionFile(const wxString& path, DefinitionSources::Definitions& out,
                     Array<DefinitionSources::Problem>& problems)
{
    SourceFile f(path, problems);
    if (!f.load())
        return;
    pugi::xml_node node = f.root();
    if (std::string(node.name()) != "section") {
        f.problem(node, "the file must hold one <section>, not <" + SourceFile::tag(node) + ">");
        return;
    }
    f.allow(node, {"name", "description", "derive"},
            {"remove", "category", "column", "variable", "stat", "report"});
    const wxString name = f.attribute(node, "name");
    // The section read first stays; the rest of this file is not read.
    if (byName(out.sections, name)) {
        f.problem(node, "duplicate section '" + name + "'");
        return;
    }
    SM::st_section s;
    s.name = name;
    s.description = f.attribute(node, "description");
    if (node.attribute("derive")) {
        const wxString base = f.attribute(node, "derive");
        // The base must already be in the list, so its file has to sort before this one. When it
        // is not there, reading continues with an empty section, and the file's own items are
        // still checked.
        if (SM::st_section* from = byName(out.sections, base))
            s = deriveSection(*from, name, s.description);
        else
            f.problem(node, "derived from '" + base + "', which is not a section read before");
    }

    NameSet seen;
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string kind = c.name();
        if (kind == "remove") {
            readRemove(f, c, [&](const wxString& k, const wxString& n) {
                // Columns, variables and statistics can be removed. A category or a report gives
                // false and is reported by readRemove. The removal acts on the lists as they are
                // at this point of the file, so removing an item and then writing it anew puts it
                // at the end of its list.
                return k == "column"     ? removeByName(s.columns, n)
                       : k == "variable" ? removeByName(s.variables, n)
                       : k == "stat"     ? removeByName(s.stats, n)
                                         : false;
            });
            continue;
        }
        wxString itemName;
        if (kind == "category") {
            f.allow(c, {"name", "description"}, {});
            SM::st_cat cat;
            cat.section = name;
            cat.name = f.attribute(c, "name");
            cat.description = f.attribute(c, "description");
            itemName = cat.name;
            // As with the other kinds, a category of the same name inherited from the base is
            // replaced in place.
            putByName(s.categories, cat);
        } else if (kind == "column") {
            SM::st_column col = readColumn(f, c, name);
            itemName = col.name;
            const wxString fault = tableKindFault(name, col.expression);
            // This report carries the line of the column itself. checkSection makes the same test
            // with the section's line, which also covers columns taken over from the base.
            if (!fault.empty())
                f.problem(c, fault);
            putByName(s.columns, col);
        } else if (kind == "variable") {
            SM::st_variable v = readVariable(f, c, name);
            itemName = v.name;
            putByName(s.variables, v);
        } else if (kind == "stat") {
            SM::st_stat st = readStat(f, c, name);
            itemName = st.name;
            putByName(s.stats, st);
        } else if (kind == "report") {
            SM::st_report r = readReport(f, c, name);
            itemName = r.name;
            putByName(s.reports, r);
        } else {
            continue;
        }
        // The item is already in its list by now. An empty or repeated name does not undo that;
        // the problem makes the reading as a whole fail instead.
        if (itemName.empty())
            f.problem(c, "empty name");
        else if (!seen.add(wxString::FromUTF8(kind.c_str()), itemName))
            f.problem(c, "duplicate " + wxString::FromUTF8(kind.c_str()) + " '" + itemName + "'");
    }
    // Replaced items stand at their inherited place and new ones at the end, so both lists are
    // sorted after the last element.
    statstore::sortColumns(s.columns);
    statstore::sortStats(s.stats);
    checkSection(f, node, s);
    // Appended even when problems were found. A later file that derives from this section then
    // finds it and does not add a misleading problem about an unknown base.
    out.sections.append(s);
}

// Reads one group and, by calling itself, the groups inside it. The filters passed in are those of
// the sections read so far, this section's included, so a name counts as known only when the
// section matches too.
FM::st_filter_display readDisplay(SourceFile& f, const pugi::xml_node& node, const wxString& section,
                                  const Array<FM::st_filter>& filters, int depth)
{
    f.allow(node, {"name", "kind", "columns"}, {"item", "group"});
    FM::st_filter_display d;
    d.name = f.attribute(node, "name");
    d.kind = f.choice(node, "kind", kDisplayKinds, 3);
    d.columns = f.number(node, "columns");
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        if (std::string(c.name()) == "item") {
            f.allow(c, {}, {});
            const wxString name = SourceFile::text(c);
            bool known = false;
            for (int i = 0; i < filters.getSize() && !known; ++i)
                known = filters.access(i).section == section && filters.access(i).name == name;
            if (!known)
                f.problem(c, "the display names the unknown filter '" + name + "'");
            d.filters.append(name);
        } else if (std::string(c.name()) == "group") {
            // The root has depth 0, so a tree has at most FM::maxDisplayDepth levels. A deeper
            // group is reported and not entered, which also bounds the recursion.
            if (depth + 1 >= FM::maxDisplayDepth)
                f.problem(c, "display groups nested too deep");
            else
                d.groups.append(readDisplay(f, c, section, filters, depth + 1));
        }
    }
    return d;
}

void readFilterFile(const wxString& path, DefinitionSources::Definitions& out,
                    Array<DefinitionSources::Problem>& problems)
{
    SourceFile f(path, problems);
    if (!f.load())
        return;
    pugi::xml_node node = f.root();
    if (std::string(node.name()) != "filters") {
        f.problem(node, "the file must hold one <filters>, not <" + SourceFile::tag(node) + ">");
        return;
    }
    f.allow(node, {"section", "derive"}, {"remove", "filter", "display"});
    const wxString section = f.attribute(node, "section");
    bool known = false;
    // Filter sections are a fixed set given by the filter manager, unlike statistic sections,
    // which the files themselves define.
    const Array<wxString> sections = FM::getSections();
    for (int i = 0; i < sections.getSize(); ++i)
        known = known || sections.access(i) == section;
    if (!known)
        f.problem(node, "'" + section + "' is not a filter section");
    for (int i = 0; i < out.displays.getSize(); ++i)
        if (out.displays.access(i).section == section) {
            f.problem(node, "duplicate filter section '" + section + "'");
            return;
        }

    Array<FM::st_filter> filters;
    FM::st_filter_disp display;
    display.section = section;
    bool hasDisplay = false;
    if (node.attribute("derive")) {
        const wxString base = f.attribute(node, "derive");
        bool found = false;
        for (int i = 0; i < out.filters.getSize(); ++i) {
            // A copy is changed and put into the local list; the base section's own filter stays
            // as it was read.
            FM::st_filter copy = out.filters.access(i);
            if (copy.section != base)
                continue;
            found = true;
            copy.section = section;
            copy.expression = StatManager::tableConvert(base, section, copy.expression);
            filters.append(copy);
        }
        for (int i = 0; i < out.displays.getSize(); ++i)
            if (out.displays.access(i).section == base) {
                display.display = out.displays.access(i).display;
                hasDisplay = found = true;
            }
        // Either a filter or a display of the base is enough for it to count as read.
        if (!found)
            f.problem(node, "derived from '" + base + "', which is not a filter section read before");
    }

    NameSet seen;
    // The display is remembered and read after the loop, because it may name filters written below
    // it in the file.
    pugi::xml_node displayNode;
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string kind = c.name();
        if (kind == "remove") {
            // Filters are the one kind that can be removed here. Another kind gives false and is
            // reported.
            readRemove(f, c, [&](const wxString& k, const wxString& n) { return k == "filter" && removeByName(filters, n); });
        } else if (kind == "filter") {
            f.allow(c, {"name", "description", "type", "data"}, {});
            FM::st_filter flt;
            flt.section = section;
            flt.name = f.attribute(c, "name");
            flt.description = f.attribute(c, "description");
            flt.type = f.choice(c, "type", kFilterTypes, 2);
            flt.typeData = f.attribute(c, "data");
            // Line breaks and indentation around the expression are dropped, so a text of blanks
            // alone counts as empty in the check below.
            flt.expression = SourceFile::text(c).Strip(wxString::both);
            flt.isProtected = true;
            if (flt.name.empty())
                f.problem(c, "empty name");
            else if (!seen.add("filter", flt.name))
                f.problem(c, "duplicate filter '" + flt.name + "'");
            if (flt.expression.empty())
                f.problem(c, "filter '" + flt.name + "': empty expression");
            const wxString fault = tableKindFault(section, flt.expression);
            if (!fault.empty())
                f.problem(c, "filter '" + flt.name + "': " + fault);
            // Replaces an inherited filter of the same name in place; a new one goes to the end.
            putByName(filters, flt);
        } else if (kind == "display") {
            if (displayNode)
                f.problem(c, "second <display>");
            // With two displays the last one is read, after the problem has been recorded.
            displayNode = c;
        }
    }
    // Must come before readDisplay, which looks up the names of the display's items in
    // out.filters.
    for (int i = 0; i < filters.getSize(); ++i)
        out.filters.append(filters.access(i));
    // A display written in the file takes the place of the derived tree as a whole; the two are
    // not merged.
    if (displayNode) {
        f.allow(displayNode, {}, {"group"});
        pugi::xml_node root = displayNode.child("group");
        if (!root || root.next_sibling("group"))
            f.problem(displayNode, "<display> holds exactly one root <group>");
        else
            display.display = readDisplay(f, root, section, out.filters, 0);
        hasDisplay = true;
    } else if (hasDisplay) {
        // A derived tree may name filters the derived section removed.
        std::function<void(FM::st_filter_display&)> prune = [&](FM::st_filter_display& d) {
            Array<wxString> kept;
            for (int i = 0; i < d.filters.getSize(); ++i)
                if (byName(filters, d.filters.access(i)))
                    kept.append(d.filters.access(i));
            d.filters = kept;
            for (int i = 0; i < d.groups.getSize(); ++i)
                prune(d.groups.access(i));
        };
        prune(display.display);
    }
    // A section with neither a display of its own nor a derived one gets no entry in out.displays.
    if (hasDisplay)
        out.displays.append(display);
}

// Sorts by name, comparing character by character with case counting, so the reading order does
// not depend on how the directory lists its files. That order matters: a section can derive only
// from one in a file before it, which is what the leading numbers from fileStem provide for.
Array<wxString> sourceFiles(const wxString& folder)
{
    Array<wxString> files = wxDirFiles(folder, "*.xml");
    std::vector<wxString> sorted;
    for (int i = 0; i < files.getSize(); ++i)
        sorted.push_back(files.access(i));
    std::sort(sorted.begin(), sorted.end(), [](const wxString& a, const wxString& b) { return a.Cmp(b) < 0; });
    Array<wxString> out;
    for (const wxString& f : sorted)
        out.append(f);
    return out;
}

// ---------------------------------------------------------------------------
// Writing

// An attribute value; line breaks and tabs as character references, since a
// reader turns them into blanks in attributes.
wxString escape(const wxString& text)
{
    // The encoding goes first, so that the "&" of the references put in below is not encoded in
    // its turn.
    wxString out = Xml::encodeAttribute(text);
    out.Replace("\n", "&#10;");
    out.Replace("\r", "&#13;");
    out.Replace("\t", "&#9;");
    return out;
}

// CDATA, a "]]>" inside split across two sections.
wxString cdata(const wxString& text)
{
    // The text "a]]>b" becomes two sections, one holding "a]]" and the other ">b", so neither
    // contains the closing mark. SourceFile::text joins them to "a]]>b" again.
    return "<![CDATA[" + wxReplace(text, "]]>", "]]]]><![CDATA[>") + "]]>";
}

class Writer
{
public:
    // The text written so far. The caller pairs each open() with a close() of the same indent and
    // tag, unless it passed empty, which closes the element at once; nothing here checks the
    // pairing.
    wxString out;

    void open(int indent, const wxString& tag, std::initializer_list<std::pair<const char*, wxString>> attributes,
              bool empty = false)
    {
        out += wxString(' ', indent * 2) + "<" + tag;
        for (const auto& a : attributes)
            out += " " + wxString(a.first) + "=\"" + escape(a.second) + "\"";
        out += empty ? "/>\n" : ">\n";
    }
    void close(int indent, const wxString& tag) { out += wxString(' ', indent * 2) + "</" + tag + ">\n"; }

    // An element holding a text: CDATA for expressions, escaped for names.
    void text(int indent, const wxString& tag, const wxString& value, bool asCdata,
              std::initializer_list<std::pair<const char*, wxString>> attributes = {})
    {
        out += wxString(' ', indent * 2) + "<" + tag;
        for (const auto& a : attributes)
            out += " " + wxString(a.first) + "=\"" + escape(a.second) + "\"";
        // An empty value is written as an element without content, which reads back as an empty
        // text. Otherwise the value stands directly between the tags, with no line break added,
        // because the reader would take such blanks as part of the text.
        if (value.empty())
            out += "/>\n";
        else
            out += ">" + (asCdata ? cdata(value) : escape(value)) + "</" + tag + ">\n";
    }
};

wxString boolText(bool b)
{
    return b ? "true" : "false";
}

wxString colourText(int colour)
{
    // Red is in the lowest byte, so 0x0080FF is written as "#FF8000", the form readColour accepts.
    return wxString::Format("#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Writes a section out in full, with no "derive" or "remove", so a section that was derived when
// read becomes one that stands alone. Element and attribute names have to match what the read
// functions pass to allow(), so a new field needs a change on both sides. The lists statOvers and
// reportOvers have no element in this form.
wxString sectionSource(const SM::st_section& s)
{
    Writer w;
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    w.open(0, "section", {{"name", s.name}, {"description", s.description}});
    for (int i = 0; i < s.categories.getSize(); ++i) {
        const SM::st_cat& c = s.categories.access(i);
        w.open(1, "category", {{"name", c.name}, {"description", c.description}}, true);
    }
    for (int i = 0; i < s.columns.getSize(); ++i) {
        const SM::st_column& c = s.columns.access(i);
        w.open(1, "column",
               {{"name", c.name},
                {"type", DefinitionSources::typeName(c.type)},
                {"summary", c.summary},
                {"group-by", boolText(c.groupBy)},
                {"description", c.description}});
        w.text(2, "expression", c.expression, true);
        w.close(1, "column");
    }
    for (int i = 0; i < s.variables.getSize(); ++i) {
        const SM::st_variable& v = s.variables.access(i);
        w.open(1, "variable", {{"name", v.name}, {"summary", v.summary}, {"description", v.description}});
        w.text(2, "expression", v.expression, true);
        w.close(1, "variable");
    }
    for (int i = 0; i < s.stats.getSize(); ++i) {
        const SM::st_stat& st = s.stats.access(i);
        w.open(1, "stat",
               {{"name", st.name},
                {"title", st.title},
                {"description", st.description},
                {"width", wxString::Format("%d", st.width)},
                {"align", wxString::Format("%d", st.align)},
                {"filterable", boolText(st.filterable)}});
        w.text(2, "value", st.value, true);
        w.text(2, "format", st.format, true);
        w.text(2, "format-summary", st.formatSummary, true);
        // Category names are written as escaped text, while values, formats and colour conditions
        // go out as CDATA and so keep signs such as "<" readable.
        for (int c = 0; c < st.categories.getSize(); ++c)
            w.text(2, "category", st.categories.access(c), false);
        for (int c = 0; c < st.colors.getSize(); ++c) {
            const SM::st_color& col = st.colors.access(c);
            w.text(2, "color", col.condition, true,
                   {{"hud", boolText(col.hud)}, {"reports", boolText(col.reports)}, {"rgb", colourText(col.color)}});
        }
        w.close(1, "stat");
    }
    for (int i = 0; i < s.reports.getSize(); ++i) {
        const SM::st_report& r = s.reports.access(i);
        w.open(1, "report",
               {{"name", r.name},
                {"description", r.description},
                {"active-player", boolText(r.activePlayer)},
                {"summary", boolText(r.summary)},
                {"filter-simple", r.filterSimple}});
        for (int k = 0; k < r.stats.getSize(); ++k)
            w.text(2, "stat", r.stats.access(k), false);
        for (int k = 0; k < r.filters.getSize(); ++k)
            w.text(2, "filter", r.filters.access(k), true);
        for (int k = 0; k < r.groupBy.getSize(); ++k)
            w.text(2, "group-by", r.groupBy.access(k), true);
        for (int k = 0; k < r.orderBy.getSize(); ++k)
            w.open(2, "order-by", {{"stat", r.orderBy.access(k).stat}, {"method", r.orderBy.access(k).method}}, true);
        for (int k = 0; k < r.overrides.getSize(); ++k)
            w.text(2, "override", r.overrides.access(k).value, true, {{"key", r.overrides.access(k).key}});
        w.close(1, "report");
    }
    w.close(0, "section");
    return w.out;
}

void displaySource(Writer& w, int indent, const FM::st_filter_display& d)
{
    // The kind is an index into the names, so a value out of range is written as the first,
    // "drop-down", instead of reading past the list.
    const int kind = d.kind >= 0 && d.kind < 3 ? d.kind : 0;
    w.open(indent, "group", {{"name", d.name}, {"kind", kDisplayKinds[kind]}, {"columns", wxString::Format("%d", d.columns)}},
           d.filters.getSize() == 0 && d.groups.getSize() == 0);
    // An empty group was closed by its own tag above, so a closing tag here would have no partner.
    if (d.filters.getSize() == 0 && d.groups.getSize() == 0)
        return;
    for (int i = 0; i < d.filters.getSize(); ++i)
        w.text(indent + 1, "item", d.filters.access(i), false);
    for (int i = 0; i < d.groups.getSize(); ++i)
        displaySource(w, indent + 1, d.groups.access(i));
    w.close(indent, "group");
}

// Writes one section's filters in the order of the common list, and then its display. As with
// statistic sections, the result is complete and derives from nothing.
wxString filterSource(const DefinitionSources::Definitions& in, const wxString& section)
{
    Writer w;
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    w.open(0, "filters", {{"section", section}});
    for (int i = 0; i < in.filters.getSize(); ++i) {
        const FM::st_filter& f = in.filters.access(i);
        if (f.section != section)
            continue;
        // A type other than 1 is written as "check-box", which keeps the index inside
        // kFilterTypes.
        const int type = f.type == 1 ? 1 : 0;
        w.text(1, "filter", f.expression, true,
               {{"name", f.name}, {"description", f.description}, {"type", kFilterTypes[type]}, {"data", f.typeData}});
    }
    for (int i = 0; i < in.displays.getSize(); ++i)
        if (in.displays.access(i).section == section) {
            w.open(1, "display", {});
            displaySource(w, 2, in.displays.access(i).display);
            w.close(1, "display");
        }
    w.close(0, "filters");
    return w.out;
}

// A file name from a section name: its letters and digits.
wxString fileStem(int index, const wxString& name)
{
    // Index 0 and "Holdem Cash" give "01-HoldemCash.xml". The number keeps the files in list order
    // when sourceFiles sorts them, which two digits do for up to 99 files, and keeps apart names
    // that have the same letters and digits.
    wxString stem = wxString::Format("%02d-", index + 1);
    for (wxUniChar c : name)
        if (c.IsAscii() && wxIsalnum(c))
            stem += c;
    return stem + ".xml";
}

bool writeText(const wxString& path, const wxString& text, wxString& error)
{
    // The buffer is held in a variable so that its bytes stay valid until they are copied into the
    // string. The length is passed along, so the text is not cut at a zero character.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return vlxReplaceFile(path, std::string(utf8.data(), utf8.length()), error);
}

// Deep copies: the stream blocks sort the lists they write.
Array<SM::st_section> deepCopy(const Array<SM::st_section>& sections)
{
    Array<SM::st_section> out;
    for (int i = 0; i < sections.getSize(); ++i) {
        SM::st_section s = sections.access(i);
        // A list added to st_section needs its own line here, or the sorting during writing could
        // reach the caller's definitions.
        s.columns = s.columns.copy();
        s.variables = s.variables.copy();
        s.categories = s.categories.copy();
        s.stats = s.stats.copy();
        s.statOvers = s.statOvers.copy();
        s.reports = s.reports.copy();
        s.reportOvers = s.reportOvers.copy();
        out.append(s);
    }
    return out;
}

} // namespace

wxString DefinitionSources::Problem::text() const
{
    return wxString::Format("%s:%d: %s", file, line, reason);
}

// Gives 0 for an unknown name, which is no valid code since the codes run from 1 to 7.
int DefinitionSources::typeCode(const wxString& name)
{
    for (int i = 0; i < 7; ++i)
        if (name == kTypeNames[i])
            return i + 1;
    return 0;
}

wxString DefinitionSources::typeName(int code)
{
    // A code outside 1 to 7 comes out as its number, for example "9". readColumn does not accept
    // such a type, so a source written with it is reported when read.
    return code >= 1 && code <= 7 ? wxString(kTypeNames[code - 1]) : wxString::Format("%d", code);
}

// Replaces the content of out but appends to problems, so the result compares counts: true means
// that this call added none, whatever was in the list before. After false, out holds what could be
// read and should not be taken as complete.
bool DefinitionSources::readSources(const wxString& folder, Definitions& out, Array<Problem>& problems)
{
    out = Definitions();
    const int before = problems.getSize();
    const wxString statFolder = folder + "/Statistics";
    const wxString filterFolder = folder + "/Filters";
    for (const wxString& sub : {statFolder, filterFolder})
        if (!wxFileName::DirExists(sub)) {
            Problem p;
            p.file = sub;
            p.reason = "no such folder";
            problems.append(p);
        }
    // The files are read one after another into the same out, since each may derive from what the
    // earlier ones left there.
    const Array<wxString> statFiles = sourceFiles(statFolder);
    for (int i = 0; i < statFiles.getSize(); ++i)
        readSectionFile(statFiles.access(i), out, problems);
    const Array<wxString> filterFiles = sourceFiles(filterFolder);
    for (int i = 0; i < filterFiles.getSize(); ++i)
        readFilterFile(filterFiles.access(i), out, problems);
    return problems.getSize() == before;
}

// Stops at the first failure with the reason in error; files written up to then stay in place.
bool DefinitionSources::writeSources(const Definitions& in, const wxString& folder, wxString& error)
{
    for (const wxString& sub : {folder + "/Statistics", folder + "/Filters"})
        if (!wxFileName::DirExists(sub) && !wxFileName::Mkdir(sub, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
            error = "Cannot create " + sub;
            return false;
        }
    for (int i = 0; i < in.sections.getSize(); ++i) {
        // The position in the list becomes the file's number, so reading the folder back gives the
        // sections in the same order, with a base before those that follow it.
        const SM::st_section& s = in.sections.access(i);
        if (!writeText(folder + "/Statistics/" + fileStem(i, s.name), sectionSource(s), error))
            return false;
    }
    const Array<wxString> sections = FM::getSections();
    // Counts the files written, not the sections visited, so a section without filters or display
    // leaves no gap in the numbers.
    int written = 0;
    for (int i = 0; i < sections.getSize(); ++i) {
        const wxString& section = sections.access(i);
        bool used = false;
        for (int k = 0; k < in.filters.getSize() && !used; ++k)
            used = in.filters.access(k).section == section;
        for (int k = 0; k < in.displays.getSize() && !used; ++k)
            used = in.displays.access(k).section == section;
        // The counter moves on only for a used section, because the right side of the condition is
        // not evaluated otherwise.
        if (used && !writeText(folder + "/Filters/" + fileStem(written++, section), filterSource(in, section), error))
            return false;
    }
    return true;
}

std::string DefinitionSources::statBytes(const Definitions& in)
{
    // The definitions passed in are const and must keep their order, so the blocks work on copies.
    Array<SM::st_section> sections = deepCopy(in.sections);
    wxSerialize ar(kStatVersion);
    // The order of the blocks is the file's layout. readCompiled calls the same functions in the
    // same order, and a block added or moved here has to be added or moved there too.
    SM::serializeSections(ar, sections);
    SM::serializeColumns(ar, sections, false);
    SM::serializeVariables(ar, sections, false);
    SM::serializeCategories(ar, sections);
    SM::serializeStats(ar, sections, false);
    return ar.getBytes();
}

// Reports go into a file of their own, but in memory they belong to the sections, so the whole
// section list is passed.
std::string DefinitionSources::reportBytes(const Definitions& in)
{
    Array<SM::st_section> sections = deepCopy(in.sections);
    wxSerialize ar(kReportVersion);
    SM::serializeReports(ar, sections, false);
    return ar.getBytes();
}

std::string DefinitionSources::filterBytes(const Definitions& in)
{
    // Copied for the same reason as the sections in statBytes. Filters go before displays, as
    // readCompiled expects.
    Array<FM::st_filter> filters = in.filters.copy();
    Array<FM::st_filter_disp> displays = in.displays.copy();
    wxSerialize ar(FM::fileVersion);
    FM::serializeFilters(ar, filters, false);
    FM::serializeDisplays(ar, displays);
    return ar.getBytes();
}

bool DefinitionSources::writeCompiled(const Definitions& in, const wxString& dataFolder, wxString& error)
{
    if (!wxFileName::DirExists(dataFolder) && !wxFileName::Mkdir(dataFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        error = "Cannot create " + dataFolder;
        return false;
    }
    // Shipped files are read by every user of an installation.
    auto write = [&](const char* name, const std::string& bytes) {
        const wxString path = dataFolder + "/" + name;
        if (!vlxReplaceFile(path, bytes, error))
            return false;
        // Sets the mode outright, so the process's file creation mask has no say in it.
        if (chmod(path.utf8_str(), 0644) != 0) {
            error = "Cannot make " + path + " readable";
            return false;
        }
        return true;
    };
    // A failure ends the chain: with an error in the report file the statistics file is already
    // replaced and the filter file is not touched.
    return write(statFileName, statBytes(in)) && write(reportFileName, reportBytes(in)) &&
           write(filterFileName, filterBytes(in));
}

// Reads the three compiled files back into out, which is emptied first. When it returns false,
// error names the file concerned and out may be partly filled.
bool DefinitionSources::readCompiled(const wxString& dataFolder, Definitions& out, wxString& error)
{
    out = Definitions();
    auto read = [&](const char* name, uint32_t version, const std::function<void(wxSerialize&)>& blocks) {
        const wxString path = dataFolder + "/" + name;
        std::string bytes;
        if (!vlxReadFileBytes(path, bytes)) {
            error = "Cannot read " + path;
            return false;
        }
        // The blocks run only if the stream was opened without an error for this version.
        wxSerialize ar(bytes, version);
        if (ar.IsOk())
            blocks(ar);
        // Bytes left over mean that the blocks and the file disagree about the layout, even when
        // each read succeeded, so they count as an error too.
        if (!ar.IsOk() || ar.bytesLeft() != 0) {
            error = path + ": " + (ar.IsOk() ? wxString("bytes left after the last block") : ar.GetErrorMessage());
            return false;
        }
        return true;
    };
    // The statistics file has to come first: it fills out.sections, and the reports read next are
    // put into those sections. The && keeps the later files from being read after a failure.
    return read(statFileName, kStatVersion,
                [&](wxSerialize& ar) {
                    SM::serializeSections(ar, out.sections);
                    SM::serializeColumns(ar, out.sections, false);
                    SM::serializeVariables(ar, out.sections, false);
                    SM::serializeCategories(ar, out.sections);
                    SM::serializeStats(ar, out.sections, false);
                }) &&
           read(reportFileName, kReportVersion, [&](wxSerialize& ar) { SM::serializeReports(ar, out.sections, false); }) &&
           read(filterFileName, FM::fileVersion, [&](wxSerialize& ar) {
               FM::serializeFilters(ar, out.filters, false);
               FM::serializeDisplays(ar, out.displays);
           });
}
