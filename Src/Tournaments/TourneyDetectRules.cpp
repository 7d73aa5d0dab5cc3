// Rule evaluation: the rules section of the tournament's site, its defaults
// and corrections, the grade of every rule element and the choice of the
// best one.
#include "Tournaments/TourneyDetect.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Sites/SiteInterface.h"

namespace {

const char* const kSource = "TourneyDetect";

// A number of a rule or one the program wrote ("%.3f"), read as it stands:
// the lenient reader moves every value a little away from zero, which would
// make a rule's "20" differ from a buy-in of 20.
double plainNumber(const wxString& text)
{
    // The strict reading expects a point as decimal mark whatever the locale and succeeds only
    // when the whole text is a number; a text such as "20x" falls through to the lenient reader.
    double value = 0;
    if (text.ToCDouble(&value))
        return value;
    return wxGetAsDouble(text, 0);
}

// Midnight (local time) of the date a date token names (">2009-06-30");
// invalid when the digits do not make a date.
wxDateTime tokenDate(const wxString& token)
{
    // The positions assume an operator of exactly one character: in ">2009-06-30" the year starts
    // at 1, the month at 6 and the day at 9. A two-character operator would shift each field.
    const int year = wxGetAsInt(token.Mid(1, 4), 10, 0);
    const int month = wxGetAsInt(token.Mid(6, 2), 10, 0);
    const int day = wxGetAsInt(token.Mid(9, 2), 10, 0);
    // The month is checked before GetNumberOfDays, which needs a real month to work with.
    // "2009-02-30" fails here because 30 exceeds the 28 days of that February.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year))
        return wxDateTime();
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year);
}

} // namespace

// This is a plain text search, so a name that ends another attribute's name can match inside it.
// Callers take an empty result as "attribute absent".
wxString TourneyDetect::elementAttribute(const wxString& element, const char* name)
{
    return wxGetBetween(element, wxString(name) + "=\"", "\"");
}

// Bit v of mask admits the variable at index v of m_arrTests, in the order the constructor
// registered them. The result is empty on success and otherwise an error text; the new grades
// reach m_arrResults only after each element was graded without error.
wxString TourneyDetect::xmlTest(unsigned int mask)
{
    const wxString rules = rulesText();
    if (rules.empty()) {
        const wxString err = "missing or invalid " + Options::getConfigDirectory() + "/TournamentDetect.cfg";
        logMessage(kSource, err);
        return err;
    }

    // The site's own section first, then the Generic one; a site without a
    // registered interface (the generic site) is tested with Generic alone.
    wxString section;
    // The order of the two sections matters beyond the defaults: the site's own elements become
    // the earlier candidates, and findBestResult takes the earliest of equally graded ones.
    if (SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(m_nSiteId))
        section = wxGetBetween(rules, "<site name=\"" + site->getSiteName(), "</site>");
    section += wxGetBetween(rules, "<site name=\"Generic", "</site>");

    // The members still hold the values of the previous run, possibly for another site, so they go
    // back to the built-in figures before the defaults are read. Clearing the tags also matters
    // when execute calls this a second time for one tournament, since the corrections append to
    // them.
    m_bClockHands = false;
    m_nSpeedTurbo = 5;
    m_nSpeedSuperTurbo = 3;
    m_nMaxChipsSuperTurbo = 5000;
    m_nSpeedHyperTurbo = 1;
    m_nMaxChipsHyperTurbo = 5000;
    wxString validSeats = "2,3,4,5,6,7,8,9,10";
    m_strRebuyIncludesFee.clear();
    m_strRetainFlags.clear();
    m_strTags.clear();
    m_nSynchBreakMinute = 0;
    m_nSynchBreakLength = 0;

    // The attribute is a list of key='value' pairs separated by semicolons, for example
    // speed_turbo='5';valid_seats='2,6,9'. A value therefore cannot hold a semicolon itself, and a
    // key that matches no branch is passed over.
    const Array<wxString> defaults = wxTokenize(wxGetBetween(section, "defaults=\"", "\""), ";", false);
    for (int i = 0; i < defaults.getSize(); ++i) {
        const wxString& pair = defaults.access(i);
        const wxString key = pair.BeforeFirst('=');
        const wxString value = wxGetBetween(pair, "='", "'");
        if (key == "speed_turbo")
            m_nSpeedTurbo = wxGetAsInt(value, 10, 0);
        else if (key == "speed_super_turbo")
            m_nSpeedSuperTurbo = wxGetAsInt(value, 10, 0);
        else if (key == "max_chips_super_turbo")
            m_nMaxChipsSuperTurbo = wxGetAsInt(value, 10, 0);
        else if (key == "speed_hyper_turbo")
            m_nSpeedHyperTurbo = wxGetAsInt(value, 10, 0);
        else if (key == "max_chips_hyper_turbo")
            m_nMaxChipsHyperTurbo = wxGetAsInt(value, 10, 0);
        else if (key == "valid_seats")
            validSeats = value;
        else if (key == "rebuy_includes_fee")
            m_strRebuyIncludesFee = value;
        else if (key == "retain_flags")
            m_strRetainFlags = value;
        else if (key == "clock")
            m_bClockHands = value == "hands";
        else if (key == "synchro_break") {
            // The value is minute and length joined by a colon: "55:5" gives minute 55 and length
            // 5.
            m_nSynchBreakMinute = wxGetAsInt(value.BeforeFirst(':'), 10, 0);
            m_nSynchBreakLength = wxGetAsInt(value.AfterFirst(':'), 10, 0);
        }
    }

    calcMinsPerRound();

    // The seat count is raised to the next table size the site offers: with "2,6,9", a count of 5
    // becomes 6 and a count of 7 becomes 9. The bound of 10 ends the search when no listed size is
    // left.
    while (m_nSeats <= 10 && validSeats.find(wxString::Format("%d", m_nSeats)) == wxString::npos)
        ++m_nSeats;

    // Corrections overwrite measured values such as buy-in, fee and entrants. The tests read those
    // members through pointers, so the corrections have to be applied before the candidates are
    // graded.
    wxString err = handleCorrections(section, int(mask));
    if (!err.empty())
        return err;

    Array<TourneyDescStruct> candidates;
    const Array<wxString> elements = vlTokenizeBetween(section, "<t ", "</t>");
    for (int i = 0; i < elements.getSize(); ++i) {
        TourneyDescStruct candidate;
        candidate.text = elements.access(i);
        candidates.append(candidate);
    }
    for (int i = 0; i < candidates.getSize(); ++i) {
        TourneyDescStruct& candidate = candidates.access(i);
        err = gradeRules(candidate, int(mask));
        if (!err.empty())
            return err;  // m_arrResults stays as it was
        candidate.seats = wxGetAsInt(elementAttribute(candidate.text, "SEATS"), 10, 0);
        candidate.tables = wxGetAsInt(elementAttribute(candidate.text, "TABLES"), 10, 0);
        // The first cast widens the whole product: 9 seats, 150000 chips and 2000 tables make 2.7
        // billion, more than an int holds. A single table of 9 with 1500 chips each matches a
        // final table of 13500. Rebuys add chips, so equality proves nothing then and the match is
        // refused.
        const long long chips = (long long)candidate.seats * m_nStartingChips * candidate.tables;
        candidate.chipsMatch = chips == (long long)m_dFinalTableChips && !m_bRebuys;
    }
    m_arrResults = candidates;
    return wxString();
}

// The grade is the percentage of tests that hold: three out of four give 75. Parts whose variable
// is outside the mask are not counted at all, so they neither raise nor lower it. An unreadable
// part ends the grading with an error text.
wxString TourneyDetect::gradeRules(TourneyDescStruct& candidate, int mask)
{
    const Array<wxString> parts = wxTokenize(elementAttribute(candidate.text, "RULES"), ";", false);
    Array<bool> results;
    for (int p = 0; p < parts.getSize(); ++p) {
        const wxString stripped = vlxTrimmed(parts.access(p));
        for (int v = 0; v < m_arrTests.getSize(); ++v) {
            const TestStruct& var = m_arrTests.access(v);
            // The prefix test is only a quick filter; testRule still looks for the full name='
            // opener and adds no result when it is missing.
            if (!stripped.StartsWith(var.name) || !(unsigned(mask) & (1u << v)))
                continue;
            const wxString err = testRule(parts.access(p), results, var, mask);
            if (!err.empty())
                return err;
        }
    }
    // With no testable part the loop below does not run, which avoids a division by zero and
    // leaves the grade at 0.
    candidate.partCount = results.getSize();
    candidate.grade = 0;
    // The shares are added as fractions, so a full score may end a hair below 100. This is why
    // later checks compare with 99.99 or 99.999 and not with 100.
    for (int r = 0; r < results.getSize(); ++r)
        if (results.access(r))
            candidate.grade += 100.0 / candidate.partCount;
    return wxString();
}

// Appends at most one boolean to results, for the whole condition between the quotes. The
// variable's type decides how its untyped pointer is read, so the type given to initTest must fit
// the member behind it.
wxString TourneyDetect::testRule(const wxString& part, Array<bool>& results, const TestStruct& var, int)
{
    const wxString opener = wxString::Format("%s='", var.name);
    const size_t open = part.find(opener);
    if (open == wxString::npos)
        return wxString();
    if (part.find('\'', open + opener.length()) == wxString::npos) {
        // Cut short, mostly by a ";" inside it ("&lt;10"): nothing to test.
        const wxString err = "Unreadable rule part: " + vlxTrimmed(part);
        logMessage(kSource, err);
        return err;
    }
    const wxString condition = wxGetBetween(part, opener, "'");

    // A text condition stays in one piece because it may contain blanks or the words AND and OR.
    // Numbers and dates are split at blanks, so an operator must touch its value: ">10 AND <20".
    Array<wxString> tokens;
    if (var.type == "string")
        tokens.append(condition);
    else
        tokens = wxTokenize(condition, " ", false);

    // Holds the outcome of the latest comparison until a conjunction or the end of the condition
    // stores it. A condition without tokens therefore counts as false.
    bool current = false;
    wxString conjunction;
    Array<TestGradeStruct> comparisons;
    for (int i = 0; i < tokens.getSize(); ++i) {
        const wxString& token = tokens.access(i);
        if (token == "AND" || token == "OR") {
            conjunction = token;
            // Each stored entry pairs a comparison with the conjunction that follows it. For a
            // value of 15, ">10 AND <20" stores true with AND here and the second true after the
            // loop.
            TestGradeStruct grade;
            grade.result = current;
            grade.op = conjunction;
            comparisons.append(grade);
        } else if (var.type == "date") {
            const wxDateTime& value = *static_cast<const wxDateTime*>(var.value);
            const wxDateTime date = tokenDate(token);
            // Both dates must be valid before they are compared; an unknown hand date makes the
            // comparison false. The rule's date means midnight, so a hand played at 14:00 on
            // 2009-06-30 already satisfies ">2009-06-30".
            const bool comparable = value.IsValid() && date.IsValid();
            if (token.StartsWith(">"))
                current = comparable && value.IsLaterThan(date);
            else if (token.StartsWith("<"))
                current = comparable && value.IsEarlierThan(date);
            else if (token.StartsWith("="))
                current = comparable && value.IsEqualTo(date);
        } else if (var.type == "string") {
            const wxString& value = *static_cast<const wxString*>(var.value);
            // Contains finds the condition anywhere in the text, while Matches treats * and ? as
            // wildcards and must cover the whole text.
            current = value.Contains(token) || value.Matches(token);
        } else {
            const wxUniChar first = token.empty() ? wxUniChar(' ') : token[0];
            const bool numberFirst = wxIsdigit(first) || first == '.';
            // A bare number stands for equality. A token that starts with anything but a digit, a
            // point, > or < ends the test with an error, which xmlTest passes on without replacing
            // its results.
            if (!numberFirst && first != '>' && first != '<') {
                const wxString err = "Unknown Right Expression:" + token + " in " + condition;
                logMessage(kSource, err);
                return err;
            }
            if (token.EndsWith("%") && !var.base) {
                // A percentage of nothing: the comparison cannot hold.
                logMessage(kSource, "Percentage without a base: " + token + " in " + condition);
                current = false;
                continue;
            }
            const wxString number = getVarFromRightExpr(token, var);
            const bool isInt = var.type == "int";
            const double value =
                isInt ? double(*static_cast<const int*>(var.value)) : *static_cast<const double*>(var.value);
            const double x = isInt ? double(wxGetAsInt(number, 10, 0)) : plainNumber(number);
            // The two-character operators are tried first, because ">=20" also starts with ">" and
            // would otherwise be taken as a strict comparison.
            if (token.StartsWith(">="))
                current = value >= x;
            else if (token.StartsWith(">"))
                current = value > x;
            else if (token.StartsWith("<="))
                current = value <= x;
            else if (token.StartsWith("<"))
                current = value < x;
            else
                current = value == x;
        }
    }
    // The last comparison has no conjunction after it and is stored here, so the list is never
    // empty when entry 0 is read below.
    TestGradeStruct last;
    last.result = current;
    last.op = conjunction;
    comparisons.append(last);

    // The combination runs strictly from left to right without precedence for AND. For a value of
    // 25, "25 OR 5 AND <20" is (true or false) and false, hence false.
    bool r = comparisons.access(0).result;
    for (int i = 1; i < comparisons.getSize(); ++i) {
        const wxString& op = comparisons.access(i - 1).op;
        if (op == "AND")
            r = r && comparisons.access(i).result;
        else if (op == "OR")
            r = r || comparisons.access(i).result;
    }
    results.append(r);
    return wxString();
}

// Turns the right side of a comparison into a plain number with three decimals. For ">=10%"
// against a buy-in of 20, digit is 2, the text between operator and percent sign is "10", and the
// result is "2.000".
wxString TourneyDetect::getVarFromRightExpr(wxString token, TestStruct var)
{
    size_t digit = 0;
    while (digit < token.length() && !wxIsdigit(token[digit]))
        ++digit;
    if (digit == token.length())
        return wxString();
    double x;
    if (token.EndsWith("%")) {
        x = wxGetAsDouble(token.Mid(digit, token.length() - 1 - digit), 0) * 0.01;
        // The base has no type of its own and is read as the type of the variable it belongs to. A
        // variable registered with a base must therefore share its type, as fee and buy-in do.
        if (var.type == "double")
            x *= var.base ? *static_cast<const double*>(var.base) : 0;
        else
            x *= var.base ? *static_cast<const int*>(var.base) : 0;
    } else {
        x = wxGetAsDouble(token.Mid(digit), 0);
    }
    // Rounding to three decimals removes the tiny shift of the lenient reader, so that "20"
    // becomes "20.000" and compares equal to 20.
    return wxString::Format("%.3f", x);
}

// Ranks the elements whose tests all hold and returns the index of the best, also deciding whether
// the table count is uncertain. The grades are changed in place, so the method belongs after a
// fresh xmlTest and must run once per set of results.
int TourneyDetect::findBestResult()
{
    // This needs a pass of its own: the deduction for having fewer tests than the most detailed
    // full match compares with the final maximum.
    int mostParts = 0;
    for (int i = 0; i < m_arrResults.getSize(); ++i) {
        const TourneyDescStruct& c = m_arrResults.access(i);
        if (c.grade > 99.999 && c.partCount > mostParts)
            mostParts = c.partCount;
    }
    double top = 0;
    for (int i = 0; i < m_arrResults.getSize(); ++i) {
        TourneyDescStruct& c = m_arrResults.access(i);
        if (c.grade <= 99.999)
            continue;
        // The deductions add up to 6 at most, so a full match without a weight ends at 94 or more
        // and still passes the limit of 90 in execute, unless the single-table check below rules
        // it out.
        const wxString weight = wxGetBetween(c.text, "weight='", "'");
        if (!weight.empty())
            c.grade += wxGetAsDouble(weight, 0);
        const bool citesText = c.text.Contains("hh_text") || c.text.Contains("hh_filename");
        if (!citesText)
            c.grade -= 3;
        if (!c.chipsMatch)
            c.grade -= 2;
        if (c.partCount < mostParts)
            c.grade -= 1;
        // A change of table contradicts a single-table element. Without a text or chip match to
        // support it, the element drops below all others.
        if (c.tables == 1 && m_bTableChanges && !citesText && !c.chipsMatch)
            c.grade = -1;
        if (c.grade > top)
            top = c.grade;
    }

    // The small tolerance absorbs rounding in the grades, and the first element within it wins.
    // When no element matched in full, top is still 0 and an incomplete one may be returned;
    // execute checks the grade again before using it.
    int chosen = -1;
    for (int i = 0; i < m_arrResults.getSize() && chosen < 0; ++i)
        if (m_arrResults.access(i).grade > top - 0.001)
            chosen = i;
    if (chosen < 0)
        return -1;

    const TourneyDescStruct& best = m_arrResults.access(chosen);
    int close = 0;
    for (int i = 0; i < m_arrResults.getSize(); ++i) {
        const TourneyDescStruct& c = m_arrResults.access(i);
        if (c.grade <= top - 0.001)
            continue;
        ++close;
        // Elements that share the top grade but differ in tables, or lack the chip match, leave
        // the table count open once at least as many players are placed as entered.
        if ((c.tables != best.tables || !c.chipsMatch) && m_arrPlaces.getSize() >= m_nEntrants)
            m_bTablesUncertain = true;
    }
    if (close == 1)
        m_bTablesUncertain = false;
    else if (!m_bTablesUncertain && best.tables == 0)
        m_bTablesUncertain = true;
    return chosen;
}

// All corrections are graded before the first is applied, so a value changed by one cannot switch
// another on or off. They are applied in text order: a later one replaces buy-in, fee or speed of
// an earlier one, while tags accumulate.
wxString TourneyDetect::handleCorrections(const wxString& section, int mask)
{
    Array<TourneyDescStruct> corrections;
    const Array<wxString> texts = vlTokenizeBetween(section, "<correct ", "</correct>");
    for (int i = 0; i < texts.getSize(); ++i) {
        TourneyDescStruct correction;
        correction.text = texts.access(i);
        const wxString err = gradeRules(correction, mask);
        if (!err.empty())
            return err;
        corrections.append(correction);
    }
    for (int i = 0; i < corrections.getSize(); ++i)
        if (corrections.access(i).grade > 99.99)
            setGlobalsFromXML(corrections.access(i).text);
    return wxString();
}

// Serves both the corrections and the element finally chosen. An absent attribute leaves its
// member untouched.
void TourneyDetect::setGlobalsFromXML(wxString text)
{
    auto addTag = [this](const wxString& tag) { m_strTags = m_strTags.empty() ? tag : m_strTags + "|" + tag; };

    // The leading blank keeps EXCLUDE_FLAGS=" from being read as FLAGS.
    const wxString flags = wxGetBetween(text, " FLAGS=\"", "\"");
    if (!flags.empty())
        addTag(flags);
    // Tags named in the site's retain list are carried over from the stored table type, so that a
    // new detection does not lose them.
    if (!m_strRetainFlags.empty()) {
        const wxString stored = storedTableTypeDesc();
        const Array<wxString> retain = wxTokenize(m_strRetainFlags, "|", false);
        for (int i = 0; i < retain.getSize(); ++i)
            if (stored.Contains(retain.access(i)))
                addTag(retain.access(i));
    }
    const wxString speed = elementAttribute(text, "SPEED");
    if (!speed.empty())
        m_strSpeed = speed;
    const wxString buyin = elementAttribute(text, "BUYIN");
    if (!buyin.empty())
        m_dBuyin = plainNumber(buyin);
    const wxString fee = elementAttribute(text, "FEE");
    if (!fee.empty())
        m_dFee = plainNumber(fee);
    const wxString entrants = elementAttribute(text, "ENTRANTS");
    if (!entrants.empty()) {
        const double n = plainNumber(entrants);
        // The attribute can raise the count but not lower it: with 38 entrants known, 45 replaces
        // it and 18 does not.
        if (n > m_nEntrants)
            m_nEntrants = int(n);
    }
}

wxString TourneyDetect::storedTableTypeDesc()
{
    if (m_nTableTypeId == 0)
        return wxString();  // "N/A" names no tags
    // The lookup cache holds the types of the active database; another
    // database is asked through the detector's own connection.
    if (m_conn.isNull() || ConnectionManager::inst()->getDatabaseName(m_conn) ==
                               ConnectionManager::inst()->getActiveDatabase())
        return LookupManager::inst()->getTableTypeDesc(m_nTableTypeId);
    SmartPointer<ResultSet> rows = m_conn->execute(
        wxString::Format("SELECT description FROM tourney_table_type WHERE id_table_type = %d", m_nTableTypeId));
    // A failed query and a missing row both give an empty text, which retains no tags.
    return !rows.isNull() && rows->next() ? rows->getString(0) : wxString();
}
