// The detector itself: construction, the rules file and the two entries that
// run one detection from start to end.
#include "Tournaments/TourneyDetect.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"
#include "Database/vlSQL.h"

#include <wx/filename.h>
#include <wx/thread.h>

namespace {

const char* const kSource = "TourneyDetect";

// The rules text and the locale name of the process: filled by the first
// detector that finds them and kept; detectors built on several threads at
// once take the lock, so that all of them see one text.
wxCriticalSection g_staticsLock;
// Both texts are read and written under the lock above, and an empty one means "not found yet".
wxString g_rules;
wxString g_locale;

// The character a decimal reference stands for: the low 8 bits of its value
// as a Windows-1252 byte. code is an optional sign and digits only; the
// value is taken modulo 256 digit by digit, so that no length overflows.
wxString referencedChar(const wxString& code)
{
    bool negative = false;
    unsigned value = 0;
    for (size_t i = 0; i < code.length(); ++i) {
        const wxUniChar c = code[i];
        if (i == 0 && (c == '+' || c == '-')) {
            negative = c == '-';
            continue;
        }
        // Reducing at each digit gives the same byte as reducing the whole number: for "8364" the
        // value runs 8, 83, 68, 172, and 8364 modulo 256 is 172.
        value = (value * 10 + unsigned(c.GetValue() - '0')) % 256;
    }
    if (negative)
        value = (256 - value) % 256;
    const unsigned char byte = static_cast<unsigned char>(value);
    return vlxFromWindows1252(&byte, 1);
}

// The game becomes part of table names in SQL text, where a parameter cannot stand, so just these
// two names pass, in upper or lower case.
bool knownGame(const wxString& game)
{
    return game.IsSameAs("holdem", false) || game.IsSameAs("omaha", false);
}

} // namespace

// Reads the rules as plain text, decodes numeric references and strips comments. References are
// decoded first, so a comment mark written with references is removed as well. An empty result
// stands for an unreadable or empty file and for a malformed reference.
wxString vlReadXML(const wxString& path)
{
    wxString text = wxReadFile(path);
    if (text.empty())
        return text;

    // Numeric character references; a decoded "&" may start a new one,
    // which a later pass decodes.
    for (int at = wxFind(text, "&#"); at >= 0; at = wxFind(text, "&#")) {
        const int end = wxFind(text, ";", at + 2);
        // A reference without a semicolon yields an empty code and is reported like one with wrong
        // characters.
        const wxString code = end < 0 ? wxString() : text.Mid(at + 2, end - at - 2);
        if (code.empty() || !vlxIsSignedDigits(code)) {
            wxMessageBoxVL3(
                wxString::Format("Encoded char error: %s in %s", vlxMessageEscape(code), vlxMessageEscape(path)),
                "XML Error", wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
            return wxString();
        }
        // Replaces each occurrence of this reference at once. At least four characters become one,
        // so the text shrinks with each pass and the loop ends.
        text.Replace("&#" + code + ";", referencedChar(code));
    }

    // Comments; one that is never closed runs to the end of the text.
    for (int at = wxFind(text, "<!--"); at >= 0; at = wxFind(text, "<!--")) {
        // The search starts behind the opening mark, so the dashes of "<!-->" cannot serve as its
        // own end.
        const int end = wxFind(text, "-->", at + 4);
        text = end < 0 ? text.Left(at) : text.Left(at) + text.Mid(end + 3);
    }
    return text;
}

// Prefers the copy in the configuration folder and creates it from the shipped file when it does
// not exist yet.
wxString TourneyDetect::rulesFile()
{
    const wxString folder = Options::getConfigDirectory();
    const wxString shipped = Options::getDirectory() + "/Data/Config/TournamentDetect.cfg";
    if (folder.empty())
        return shipped;  // the settings store is not initialised: nothing to copy into
    const wxString path = folder + "/TournamentDetect.cfg";
    // An existing copy is never overwritten, which keeps changes made to it. The path is returned
    // even when the copy could not be made; reading it then decides.
    if (!wxFileName::FileExists(path) && wxFileName::FileExists(shipped))
        wxCopyFile(shipped, path, false);
    return path;
}

// The lock is held during the reading, so detectors that start together wait for one load instead
// of repeating it. While the text is empty each call tries the file again, so a file that appears
// later is picked up.
wxString TourneyDetect::rulesText()
{
    wxCriticalSectionLocker lock(g_staticsLock);
    if (g_rules.empty())
        g_rules = vlReadXML(rulesFile());
    return g_rules;
}

// Clearing the locale makes the next detector read the option again; existing detectors keep the
// locale they were built with. An empty text makes the next rulesText call load the file.
void TourneyDetect::setRulesForTests(const wxString& rules)
{
    wxCriticalSectionLocker lock(g_staticsLock);
    g_rules = rules;
    g_locale.clear();
}

wxString TourneyDetect::getVersion()
{
    return wxGetBetween(rulesText(), "version number=\"", "\"");
}

// The order of these registrations defines the mask bits: buyin is bit 0, fee bit 1, and so on, so
// a variable inserted in the middle shifts the bits after it. The table holds pointers to this
// object's members and is valid only for this object and its lifetime.
TourneyDetect::TourneyDetect()
{
    initTest("buyin", "double", &m_dBuyin, nullptr);
    // The buy-in is the base for percentages, so a rule can ask for fee='<10%'. It is the one
    // variable registered with a base.
    initTest("fee", "double", &m_dFee, &m_dBuyin);
    initTest("bounty_fee", "double", &m_dBountyFee, nullptr);
    initTest("entrants", "int", &m_nEntrants, nullptr);
    initTest("seats", "int", &m_nSeats, nullptr);
    initTest("final_table_chips", "double", &m_dFinalTableChips, nullptr);
    initTest("starting_chips", "int", &m_nStartingChips, nullptr);
    initTest("hh_text", "string", &m_strHHText, nullptr);
    initTest("hh_filename", "string", &m_strHHFilename, nullptr);
    initTest("date", "date", &m_lastHand.date, nullptr);
    initTest("locale", "string", &m_strLocale, nullptr);

    // Loads the text early and ignores the result; a missing file is reported by xmlTest when a
    // detection runs.
    rulesText();
    wxCriticalSectionLocker lock(g_staticsLock);
    // If the option itself is empty, nothing is kept and the next detector asks for it again.
    if (g_locale.empty()) {
        g_locale = Options::getString("TournamentDetect", "Locale", "en_US");
        if (!g_locale.empty())
            logMessage(kSource, "System Language: " + g_locale);
    }
    m_strLocale = g_locale;
}

TourneyDetect::~TourneyDetect() = default;

// Keeps addresses, not values, so a test sees what the member holds at the moment of grading,
// corrections included.
void TourneyDetect::initTest(wxString name, wxString type, void* value, void* base)
{
    TestStruct test;
    test.name = name;
    test.type = type;
    test.value = value;
    test.base = base;
    m_arrTests.append(test);
}

bool TourneyDetect::setConn(SmartPointer<Connection> conn)
{
    m_conn = conn;
    return !m_conn.isNull();
}

// Resets the state of one tournament so that a detector can be used for many. A member that
// collects data during a detection must be reset here, or it carries over to the next one. The
// site's speed limits and defaults are reset in xmlTest instead.
void TourneyDetect::init(int tourneyId, int siteId, wxString game, bool confirm, bool saveType, bool saveResults,
                         bool overwriteType)
{
    m_nSiteId = siteId;
    m_nTourneyId = tourneyId;
    m_strGame = game;
    m_bConfirm = confirm;
    m_bSaveType = saveType;
    m_bSaveResults = saveResults;
    m_bOverwriteType = overwriteType;

    m_arrResults = Array<TourneyDescStruct>();
    m_bStoredWinnings = false;
    m_bStoredFinishes = false;
    m_bEveryEntrantPlaced = false;
    m_nTableTypeId = 0;
    m_arrLevelHands = Array<int>();
    m_arrLevelTimes = Array<wxDateTime>();
    m_arrPlaces = Array<PlayerPlace>();
    m_arrHandTimes = Array<wxDateTime>();
    m_bTablesUncertain = false;
    m_strTableTypeDesc.clear();
    m_strTags.clear();
    m_strRebuyIncludesFee.clear();
    m_strRetainFlags.clear();
    m_dRebuyAmount = 0;
    m_nRebuyCount = 0;
    m_dBuyin = 0;
    m_dFee = 0;
    m_dBountyFee = 0;
    m_nTables = 0;
    m_nTableSeats = 0;
    m_nEntrants = 0;
    m_strFlags.clear();
    m_strSpeed.clear();
    m_bTableChanges = false;
    m_bStartKnown = false;
    m_bRebuys = false;
    m_dFinalTableChips = 0;
    m_nSeats = 0;
    m_strHHText.clear();
    m_strStoredCurrency.clear();
    m_strHandCurrency.clear();
    m_nLastHandPlayers = 0;
    m_nStartingChips = 0;
    m_nLastHandBusted = 0;
    m_nMinsPerRound = 0;
    // Assigned in place: the variables table points at its date.
    m_lastHand = HandHistoryDatabase::hand_info();
    m_dTimeQuery = 0;
    m_dTimeHands = 0;
    m_dTimeParse = 0;
}

// Runs load, test, choice, completion and storing in that order, each step depending on the one
// before. An empty return does not prove that something was stored: it also covers no fitting rule
// and a declined confirmation. desc is set only after a successful store.
wxString TourneyDetect::execute(int tourneyId, int siteId, const wxString& game, bool confirm, wxString& desc,
                                bool saveType, bool saveResults, bool overwriteType)
{
    if (tourneyId <= 0) {
        logMessage(kSource, "invalid tourney ID");
        return "invalid tourney ID";
    }
    if (m_conn.isNull()) {
        logMessage(kSource, "NULL Connection Object.");
        return "NULL Connection Object.";
    }
    if (!knownGame(game)) {
        // The game names the tables every statement reads and writes.
        const wxString err = "Unknown game \"" + game + "\": expected Holdem or Omaha.";
        logMessage(kSource, err);
        return err;
    }

    const double start = Profiler::time();
    init(tourneyId, siteId, game.Lower(), confirm, saveType, saveResults, overwriteType);

    int best = -1;
    wxString err = loadVariablesFromHHs();
    if (err.empty())
        err = storeHandCurrency();
    if (err.empty()) {
        // The choice follows directly because findBestResult works on the results that xmlTest has
        // just filled.
        err = xmlTest(MASK_ALL);
        best = findBestResult();
    }
    if (!err.empty()) {
        // After an error the rules are graded a second time on the variables of the text mask
        // alone. The first error is dropped only if that finds an element graded above 90;
        // otherwise it is returned to the caller.
        logMessage(kSource, wxString::Format("Error: %s - resorting to HH Text only detection.", err));
        const wxString second = xmlTest(MASK_HH_TEXT);
        best = findBestResult();
        if (second.empty() && best != -1 && m_arrResults.access(best).grade > 90.0)
            err.clear();
    }

    wxString rule;
    if (err.empty() && best != -1 && m_arrResults.access(best).grade > 90.0) {
        rule = m_arrResults.access(best).text;
        // Fills in the description, tables, seats, speed and flags that updateDB writes, so it has
        // to run first. A false result means the user said no, and nothing is stored.
        if (touchupResult(best)) {
            err = updateDB(best);
            if (err.empty())
                desc = m_strTableTypeDesc;
        }
    }

    const double total = (Profiler::time() - start) * 1000;
    logMessage(kSource, wxString::Format("Total: %.2fms, tQ: %.2fms, tH: %.2fms, tP: %.2fms", total, m_dTimeQuery,
                                         m_dTimeHands, m_dTimeParse) +
                            " Rule: " + rule);
    return err;
}

// Finds the internal id for a site's own tournament number and hands over to the other entry. The
// caller gets the same message for each failed lookup; the exact cause goes to the log.
wxString TourneyDetect::execute(int siteId, const wxString& tourneyNo, const wxString& game, bool confirm,
                                wxString& desc, bool saveType, bool saveResults, bool overwriteType)
{
    if (m_conn.isNull()) {
        logMessage(kSource, "NULL Connection Object.");
        return "NULL Connection Object.";
    }
    const wxString lower = game.Lower();
    if (!knownGame(lower)) {
        const wxString err = "Unknown game \"" + game + "\": expected Holdem or Omaha.";
        logMessage(kSource, err);
        return err;
    }

    // The number comes from a hand history: it goes as a parameter, and one
    // that is not a number the column can hold finds nothing.
    wxString lookupError = "No Results";
    int id = 0;
    if (vlxIsBigintDigits(tourneyNo)) {
        // The types stand in the order of the question marks: the site first, then the number.
        Array<PreparedStatement::datatype_e> types;
        types.append(PreparedStatement::typeInteger);
        types.append(PreparedStatement::typeBigInt);
        wxString prepareError;
        SmartPointer<PreparedStatement> statement = m_conn->prepare(
            "SELECT id_tourney FROM tourney_" + lower + "_summary WHERE id_site = ?::smallint AND tourney_no = ?::bigint",
            types, prepareError);
        SmartPointer<ResultSet> rows;
        if (!statement.isNull()) {
            Array<wxString> values;
            values.append(wxString::Format("%d", siteId));
            values.append(tourneyNo);
            rows = statement->execute(values, prepareError);
        }
        // A statement that could not be prepared leaves rows null as well, so one check covers
        // both failures and reports the text that either left behind.
        if (rows.isNull())
            lookupError = prepareError.empty() ? wxString("SQL Error") : prepareError;
        else if (rows->next()) {
            id = rows->getInt(0);
            lookupError.clear();
        }
    }
    if (!lookupError.empty()) {
        logMessage(kSource, lookupError);
        logMessage(kSource, "Can't find Tourney");
        return "Can't find Tourney";
    }
    return execute(id, siteId, lower, confirm, desc, saveType, saveResults, overwriteType);
}
