/*
 * Converts score and filter conditions to and from their encoded texts, and lists of score rules
 * to and from the text of a rule file. Encoding joins tab-separated fields and wraps them in
 * Base64; decoding goes through decodeRule and parseCondition, so both directions must agree on
 * four fields per condition. The category names tie the file to memory: their order gives the
 * index of each list, and their spelling is what a heading is matched against.
 */
#include "TableFinder/SelectionRuleFile.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <cmath>
#include <limits>

namespace selection {

namespace {

// The format must take exactly one double, as it is used for both numbers. With "%.2f", operator 4
// and the values 10 and 20, the text after the statistic is 4, 10.00 and 20.00, parted by tabs.
// The second number is written for every operator because parseCondition insists on it.
wxString conditionText(const condition& c, const char* format)
{
    return c.stat + "\t" + wxString::Format("%d", c.op) + "\t" + wxString::Format(format, c.value) + "\t" +
           wxString::Format(format, c.second);
}

wxString encodeText(const wxString& text)
{
    return text.empty() ? wxString() : wxBase64Encode(Buffer(text));
}

// Padding may stand only at the end: "QUI=" passes, "QQ=A" fails on the A after the sign, and
// "====" fails the final count.
bool isStrictBase64(const wxString& text)
{
    if (text.empty() || text.length() % 4 != 0)
        return false;
    size_t padding = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar ch = text[i];
        if (ch == '=') {
            ++padding;
            continue;
        }
        const bool alphabet = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                              ch == '+' || ch == '/';
        if (!alphabet || padding > 0)
            return false;
    }
    return padding <= 2;
}

// The number a score text reads as, NaN when it is none.
double scoreValue(const wxString& text)
{
    // An infinite score is turned into NaN as well, so the caller has one test for unusable
    // scores.
    const double value = wxGetAsDouble(text, std::numeric_limits<double>::quiet_NaN());
    return std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

const Array<wxString>& scoreCategories()
{
    static const Array<wxString> names = [] {
        Array<wxString> list;
        for (const char* name : {"Default", "8-9-10 Max Tables: NL/PL", "8-9-10 Max Tables: Limit",
                                 "5-6 Max Tables: NL/PL", "5-6 Max Tables: Limit", "2 Max Tables: NL/PL",
                                 "2 Max Tables: Limit"})
            list.append(name);
        return list;
    }();
    return names;
}

wxString encodeScoreRule(const std::vector<condition>& conditions)
{
    wxString text;
    for (const condition& c : conditions)
        text += conditionText(c, "%.4f") + "\n";
    return encodeText(text);
}

std::vector<condition> decodeScoreRule(const wxString& ruleText)
{
    std::vector<condition> out;
    const Array<wxString> lines = wxTokenize(decodeRule(ruleText), "\n", false);
    for (int i = 0; i < lines.getSize(); ++i) {
        condition c;
        if (parseCondition(lines.access(i), c))
            out.push_back(c);
    }
    return out;
}

wxString encodeFilterRule(const condition& rule)
{
    return encodeText(conditionText(rule, "%.2f"));
}

bool decodeFilterRule(const wxString& ruleText, condition& out)
{
    return parseCondition(decodeRule(ruleText), out);
}

// Stricter than decodeScoreRule: one bad line rejects the whole text here, where decoding would
// just drop that line.
bool isScoreRuleText(const wxString& ruleText)
{
    if (!isStrictBase64(ruleText))
        return false;
    const Array<wxString> lines = wxTokenize(decodeRule(ruleText), "\n", false);
    if (lines.getSize() == 0)
        return false;
    for (int i = 0; i < lines.getSize(); ++i) {
        condition c;
        if (!parseCondition(lines.access(i), c))
            return false;
    }
    return true;
}

std::string scoreRuleFileText(const std::vector<score_list>& lists)
{
    wxString text;
    const Array<wxString>& names = scoreCategories();
    for (int k = 0; k < names.getSize(); ++k) {
        text += "[" + names.access(k) + "]\n";
        // Every category gets its heading even when lists is shorter. Within a list, a value
        // without a rule, or the reverse, is not written.
        if (k < static_cast<int>(lists.size())) {
            const score_list& list = lists[k];
            for (int i = 0; i < list.values.getSize() && i < list.rules.getSize(); ++i)
                text += wxString::Format("%.2f", list.values.access(i)) + "\t" + list.rules.access(i) + "\n";
        }
        text += "\n";
    }
    return std::string(text.utf8_str());
}

std::vector<score_list> readScoreRuleFile(const wxString& text)
{
    const Array<wxString>& names = scoreCategories();
    std::vector<score_list> lists(names.getSize());
    int current = -1;
    const Array<wxString> lines = wxTokenize(text, "\n", false);
    for (int i = 0; i < lines.getSize(); ++i) {
        wxString line = lines.access(i);
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (line.empty())
            continue;
        if (line.StartsWith("[")) {
            const int close = line.Find(']');
            // For "[Default]" the bracket is at 8, so seven characters are taken from position 1.
            // A heading that is never closed yields an empty name, which matches no category.
            const wxString name = close == wxNOT_FOUND ? wxString() : line.Mid(1, close - 1);
            current = wxFindStringInArray(name, names);
            continue;
        }
        const int tab = line.Find('\t');
        if (current < 0 || tab == wxNOT_FOUND)
            continue;
        const double value = scoreValue(line.Left(tab));
        const wxString rule = line.Mid(tab + 1);
        if (std::isnan(value) || !isScoreRuleText(rule))
            continue;
        // Both arrays grow together, after all checks, which keeps a score and its rule at the
        // same index.
        lists[current].values.append(value);
        lists[current].rules.append(rule);
    }
    return lists;
}

} // namespace selection
