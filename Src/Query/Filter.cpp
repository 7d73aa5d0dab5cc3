/*
 * Holds a tree of selected filters and turns it into a storable text, back into a tree, and into a
 * line for display. Saving, describing and removing walk the tree recursively from the root;
 * loading runs a Reader over the tokens and replaces the root when it is done. Copies of items and
 * groups duplicate their arrays, so changing one tree leaves the other alone. The bound section
 * stays with its Filter object and fills in where a root has no section of its own.
 */
#include "Query/Filter.h"

namespace {

const wxString kBeg = "BEG";
const wxString kSec = "SEC:";
const wxString kTyp = "TYP:";
const wxString kFlt = "FLT:";
const wxString kDsc = "DSC:";
const wxString kPrm = "PRM:";
const wxString kEnd = "END";

// A field of the text form: the tab ends a token, so a tab inside a field
// would split it and shift the rest of the tree. It is written as a blank.
wxString field(const wxString& text)
{
    if (text.find('\t') == wxString::npos)
        return text;
    wxString out = text;
    out.Replace("\t", " ");
    return out;
}

// Writes the group's own tokens first, then its items, then the nested groups, and closes with
// END. An AND group of section S with one item a described as b gives BEG, SEC:S, TYP:AND, FLT:a,
// DSC:b, END, with a tab after each. A group without items and groups writes nothing, so an empty
// nested group is gone after a reload.
void saveGroup(const Filter::group& g, wxString& out)
{
    if (g.items.getSize() == 0 && g.groups.getSize() == 0)
        return;
    out += "BEG\t";
    out += kSec + field(g.section) + "\t";
    switch (g.combination) {
    case Filter::group::combine_and: out += "TYP:AND\t"; break;
    case Filter::group::combine_or: out += "TYP:OR\t"; break;
    case Filter::group::combine_not: out += "TYP:NOT\t"; break;
    default: break;
    }
    for (int i = 0; i < g.items.getSize(); ++i) {
        const Filter::info& item = g.items.access(i);
        // Skips the description and parameters as well; on reading they would attach to the item
        // before.
        if (!item.visible)
            continue;
        out += kFlt + field(item.name) + "\t";
        out += kDsc + field(item.description) + "\t";
        for (int p = 0; p < item.parameters.getSize(); ++p)
            out += kPrm + field(item.parameters.access(p)) + "\t";
    }
    for (int i = 0; i < g.groups.getSize(); ++i)
        saveGroup(g.groups.access(i), out);
    out += "END\t";
}

// Reads tokens from a position of the text form. Running out of tabs (or
// nesting too deep) stops the reading at every level at once; the groups
// read so far stay attached to their parents.
class Reader
{
public:
    // Keeps references to both texts, so they must outlive the reader.
    Reader(const wxString& text, const wxString& bound) : m_text(text), m_bound(bound) {}

    // Fills g up to its END; the BEG that opened it is already consumed. Tokens with an unknown
    // prefix are passed over, and an unknown TYP value leaves the combination as it was.
    void readGroup(Filter::group& g, int depth)
    {
        wxString token;
        while (nextToken(token)) {
            if (token.StartsWith(kBeg)) {
                // The root has depth 0, so groups at depths 1 to 64 are read and a BEG inside
                // depth 64 stops everything.
                if (depth >= Filter::maxLoadDepth) {
                    m_stopped = true;
                    return;
                }
                Filter::group nested;
                nested.section = m_bound;
                readGroup(nested, depth + 1);
                // Appended before the stop is checked, so that a group cut short by the end of the
                // text is kept with what it has.
                g.groups.append(nested);
                if (m_stopped)
                    return;
            } else if (token.StartsWith(kSec)) {
                g.section = value(token);
            } else if (token.StartsWith(kTyp)) {
                const wxString type = value(token);
                if (type == "AND")
                    g.combination = Filter::group::combine_and;
                else if (type == "OR")
                    g.combination = Filter::group::combine_or;
                else if (type == "NOT")
                    g.combination = Filter::group::combine_not;
            } else if (token.StartsWith(kFlt)) {
                Filter::info item;
                item.name = value(token);
                g.items.append(item);
            } else if (token.StartsWith(kDsc)) {
                // Descriptions and parameters belong to the latest item of this group; without one
                // they are dropped.
                if (g.items.getSize() > 0)
                    g.items.access(g.items.getSize() - 1).description = value(token);
            } else if (token.StartsWith(kPrm)) {
                if (g.items.getSize() > 0)
                    g.items.access(g.items.getSize() - 1).parameters.append(value(token));
            } else if (token.StartsWith(kEnd)) {
                return;
            }
        }
    }

private:
    bool nextToken(wxString& token)
    {
        if (m_stopped)
            return false;
        const size_t tab = m_text.find('\t', m_pos);
        // Text after the last tab is no complete token and is ignored.
        if (tab == wxString::npos) {
            m_stopped = true;
            return false;
        }
        token = m_text.substr(m_pos, tab - m_pos);
        m_pos = tab + 1;
        return true;
    }

    static wxString value(const wxString& token)
    {
        // Splits at the first colon only, so a value may contain colons: PRM:a:b gives a:b.
        const size_t colon = token.find(':');
        return colon == wxString::npos ? wxString() : token.substr(colon + 1);
    }

    const wxString& m_text;
    const wxString& m_bound;
    // Relies on load() having checked that prefix; starting at 0 would read the root as a group
    // nested in itself.
    size_t m_pos = 4; // after the leading "BEG\t"
    bool m_stopped = false;
};

// Puts the joiner after each part and cuts the last one off at the end: "A AND B AND " has 12
// characters, the search from index 10 finds the blank at 7, and "A AND B" remains.
wxString describeGroup(const Filter::group& g, bool truncate)
{
    wxString joiner;
    switch (g.combination) {
    case Filter::group::combine_and: joiner = " AND "; break;
    case Filter::group::combine_or: joiner = " OR "; break;
    case Filter::group::combine_not: joiner = " NOT "; break;
    default: break;
    }
    wxString text;
    for (int i = 0; i < g.items.getSize(); ++i) {
        const wxString& description = g.items.access(i).description;
        // 25 characters stay whole; 26 or more become 25 and three dots.
        if (truncate && description.length() > 25)
            text += description.Left(25) + "...";
        else
            text += description;
        text += joiner;
    }
    for (int i = 0; i < g.groups.getSize(); ++i) {
        // An empty description is left out, or its joiner would stand without a part.
        const wxString nested = describeGroup(g.groups.access(i), truncate);
        if (!nested.empty())
            text += nested + joiner;
    }
    if (text.empty())
        return text;
    // Drop the final joiner: cut before the last blank at or before the
    // second-to-last character.
    if (text.length() >= 2) {
        const size_t blank = text.find_last_of(' ', text.length() - 2);
        if (blank != wxString::npos)
            text.Truncate(blank);
    }
    if (g.combination == Filter::group::combine_not)
        text = "NOT (" + text + ")";
    return text;
}

void removeFrom(Filter::group& g, const wxString& name)
{
    // Runs backwards, since a removal shifts the later items down and a forward loop would skip
    // one.
    for (int i = g.items.getSize() - 1; i >= 0; --i)
        if (g.items.access(i).name == name)
            g.items.remove(i);
    for (int i = 0; i < g.groups.getSize(); ++i)
        removeFrom(g.groups.access(i), name);
}

} // namespace

// ---------------------------------------------------------------------------
// Filter::info and Filter::group: deep copies (Array handles would share).
// ---------------------------------------------------------------------------

Filter::info::info() : visible(true) {}

Filter::info::info(const info& other)
    : name(other.name), description(other.description), parameters(other.parameters.copy()),
      visible(other.visible)
{
}

Filter::info& Filter::info::operator=(const info& other)
{
    if (this != &other) {
        name = other.name;
        description = other.description;
        parameters = other.parameters.copy();
        visible = other.visible;
    }
    return *this;
}

Filter::group::group() : combination(combine_and) {}

Filter::group::group(const group& other)
    : section(other.section), combination(other.combination), items(other.items.copy()),
      groups(other.groups.copy())
{
}

Filter::group& Filter::group::operator=(const group& other)
{
    if (this != &other) {
        // Copy first: other may be a node inside this group's own tree.
        Array<info> newItems = other.items.copy();
        Array<group> newGroups = other.groups.copy();
        // Read from other before the arrays are replaced: dropping the old groups may destroy it
        // when it is a node of this tree.
        section = other.section;
        combination = other.combination;
        items = newItems;
        groups = newGroups;
    }
    return *this;
}

// ---------------------------------------------------------------------------
// Filter
// ---------------------------------------------------------------------------

Filter::Filter(wxString section) : m_section(section)
{
    m_root.section = section;
}

// Since m_section stays empty here, a later load() on the copy starts from an empty section, not
// from the original's.
Filter::Filter(const Filter& other) : m_root(other.m_root)
{
    if (m_root.section.empty())
        m_root.section = other.m_section;
}

Filter& Filter::operator=(const Filter& other)
{
    if (this != &other) {
        m_root = other.m_root;
        if (m_root.section.empty())
            m_root.section = other.m_section;
    }
    return *this;
}

Filter::~Filter() {}

wxString Filter::save()
{
    wxString out;
    saveGroup(m_root, out);
    return out;
}

void Filter::load(wxString text)
{
    // Built apart from m_root, so the old tree is replaced in one step. Text that does not begin
    // with BEG and a tab, the empty text included, leaves an empty AND root with the bound
    // section.
    group root;
    root.section = m_section;
    if (text.StartsWith("BEG\t")) {
        Reader reader(text, m_section);
        reader.readGroup(root, 0);
    }
    m_root = root;
}

wxString Filter::getFilterList(bool truncate)
{
    return describeGroup(m_root, truncate);
}

void Filter::getFilters(group& out) const
{
    // The caller gets its own copy, and edits to it take effect only through setFilters().
    out = m_root;
    if (out.section.empty())
        out.section = m_section;
}

void Filter::setFilters(group& g)
{
    m_root = g;
}

void Filter::clear()
{
    group empty;
    empty.section = m_root.section;
    m_root = empty;
}

void Filter::removeFilter(wxString name)
{
    removeFrom(m_root, name);
}

void Filter::appendFilter(wxString name, Array<wxString> parameters, wxString description)
{
    info item;
    item.name = name;
    // The by-value argument is still a handle to the caller's array; the copy detaches the item
    // from it.
    item.parameters = parameters.copy();
    item.description = description;
    m_root.items.append(item);
}

void Filter::requireFilter(const wxString& section, const wxString& name)
{
    m_root.section = section;
    m_root.combination = group::combine_and;
    info item;
    item.name = name;
    item.description = name;
    m_root.items.append(item);
}
