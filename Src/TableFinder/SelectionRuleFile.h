#pragma once

// The texts behind the table finder's rule editors: the encoded rule texts
// of score rules (Base64 of condition lines) and of table filters (Base64
// of one condition), and the score-rule file (".vl3sws") that holds the
// custom score rules of all seven categories.

#include "Foundation/Array.h"
#include "TableFinder/SelectionScoring.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace selection {

// The categories of custom score rules in the order of the Scoring page, of
// the stored lists and of a score-rule file.
const Array<wxString>& scoreCategories();

// One category's score rules in priority order; values and rules are parallel.
struct score_list
{
    Array<double> values;
    Array<wxString> rules;
};

// A file larger than this is not a score-rule file and is not read.
constexpr long scoreRuleFileLimit = 1024 * 1024;

// A score rule's text: one line "stat\top\t%.4f\t%.4f\n" per condition.
wxString encodeScoreRule(const std::vector<condition>& conditions);
// The conditions of a score rule's text; lines that are not conditions are
// left out.
std::vector<condition> decodeScoreRule(const wxString& ruleText);
// A filter rule's text: "stat\top\t%.2f\t%.2f".
wxString encodeFilterRule(const condition& rule);
// False when the text is not one condition.
bool decodeFilterRule(const wxString& ruleText, condition& out);

// Strict Base64 whose bytes are condition lines only, at least one.
bool isScoreRuleText(const wxString& ruleText);

// The file: per category "[name]", then "score\trule" per score rule, then
// an empty line; LF line ends. lists holds one entry per category.
std::string scoreRuleFileText(const std::vector<score_list>& lists);
// Reads a file's text into one list per category (CR LF accepted; lines
// before the first known category, unknown categories, lines without a tab,
// scores that are not numbers and rule texts that are not condition lines
// are skipped; a category named twice gets both blocks).
std::vector<score_list> readScoreRuleFile(const wxString& text);

} // namespace selection
