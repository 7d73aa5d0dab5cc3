#pragma once

// Tournament detection: what kind of tournament a stored tournament was.
//
// A detector gathers the facts of one tournament from the database and its
// stored hands (replayed with the site's parser), grades them against the
// rules of TournamentDetect.cfg, takes the best rule element and stores the
// table type, entrants, buy-in and fee in the tournament's summary row and,
// where the hands allow, each player's finish, winnings and satellite seat.
// A detection runs wholly on its caller's thread through the detector's own
// connection; a detector is never shared between threads. Every failure is
// a returned text (empty means the detection ran to its end) and nothing
// throws.
//
// The static operations describe tournament table types: the one-line
// description of a table type and its four parts (number of tables, seats
// per table, speed letter, flag letters). The description is the key by
// which table types are found in the database and in the lookup cache
// (exact, case-sensitive comparison of whole texts), so every producer of a
// description goes through getTableTypeDesc.

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/datetime.h>
#include <wx/string.h>

// The rules file's text: the file read whole, numeric character references
// ("&#65;") decoded to the Windows-1252 character of their low 8 bits and
// comments removed. Empty when the file is missing, empty or holds a bad
// reference (which is shown in an "XML Error" box).
wxString vlReadXML(const wxString& path);

class TourneyDetect
{
public:
    // One variable that rules can test.
    struct TestStruct
    {
        wxString name;
        wxString type;  // "double", "int", "string" or "date"
        void* value = nullptr;
        void* base = nullptr;  // what a percentage refers to; null when none
    };
    // One evaluated comparison of a rule part and the conjunction after it.
    struct TestGradeStruct
    {
        bool result = false;
        wxString op;  // "AND", "OR" or empty
    };
    // One candidate result: a rule element and its grade.
    struct TourneyDescStruct
    {
        wxString text;
        double grade = 0;
        int seats = 0;
        int tables = 0;
        bool chipsMatch = false;
        int partCount = 0;
    };
    // One player of the tournament and what is known of his place.
    struct PlayerPlace
    {
        wxString player;
        int place = 0;      // 0 while not settled
        int exitPlace = 0;  // the place counter when last seen with chips before the last hand
        bool placeEstimated = false;
        int chips = 0;  // stack at the start of the hand that knocked him out
    };

    // Minutes per blind level of the four speeds.
    static const int MINS_SPEED_NORMAL = 10;
    static const int MINS_SPEED_TURBO = 5;
    static const int MINS_SPEED_SUPER_TURBO = 2;
    static const int MINS_SPEED_HYPER_TURBO = 0;

    // Bits of the variable masks: every variable, and "hh_text" alone.
    static const unsigned int MASK_ALL = 0xFFFFFFFFu;
    static const unsigned int MASK_HH_TEXT = 1u << 7;

    TourneyDetect();
    ~TourneyDetect();
    TourneyDetect(const TourneyDetect&) = delete;
    TourneyDetect& operator=(const TourneyDetect&) = delete;

    // Keeps the connection of every query and update; false when it holds
    // no connection object.
    bool setConn(SmartPointer<Connection> conn);
    // Takes the inputs of one detection and forgets everything of the one
    // before (the file name and the connection stay).
    void init(int tourneyId, int siteId, wxString game, bool confirm, bool saveType, bool saveResults,
              bool overwriteType);
    // Detects the tournament of that id_tourney. An error text, empty when
    // the detection ran to its end; desc receives the stored table type's
    // description when a result was stored and is left alone otherwise.
    wxString execute(int tourneyId, int siteId, const wxString& game, bool confirm, wxString& desc, bool saveType,
                     bool saveResults, bool overwriteType);
    // The same for the tournament of that site and tournament number.
    wxString execute(int siteId, const wxString& tourneyNo, const wxString& game, bool confirm, wxString& desc,
                     bool saveType, bool saveResults, bool overwriteType);

    // The rules file's version ("" when it has none); reads the file first
    // when it was not read yet.
    static wxString getVersion();
    // Where the rules are read: TournamentDetect.cfg of the user folder,
    // copied there from the shipped Data/Config when it is missing.
    static wxString rulesFile();
    // Tests: replaces the rules text of the process (empty: read the file
    // again at the next construction), and forgets the locale.
    static void setRulesForTests(const wxString& rules);

    void initTest(wxString name, wxString type, void* value, void* base);

    // The phases of a detection, in the order execute runs them.
    wxString loadVariablesFromHHs();
    // Stores the currency the hands show for a tournament stored without one.
    wxString storeHandCurrency();
    void calcMinsPerRound();
    wxString xmlTest(unsigned int mask);
    wxString testRule(const wxString& part, Array<bool>& results, const TestStruct& var, int mask);
    wxString getVarFromRightExpr(wxString token, TestStruct var);
    int findBestResult();
    wxString handleCorrections(const wxString& section, int mask);
    void setGlobalsFromXML(wxString text);
    bool touchupResult(int candidate);
    wxString updateDB(int candidate);

    // Loads one stored hand and replays it with the site's parser.
    static bool loadHandInfo(SmartPointer<Connection> connection, HandHistoryDatabase::hand_info& hand, int handId,
                             int siteId, wxString game, bool tourney, wxString& error);
    // Index of the player's record in m_arrPlaces (exact name), else -1.
    int findPlayerInPlaceArr(const wxString& player);

    // One detection's facts, variables and result, carried between the
    // phases. The import names the file it imported in m_strHHFilename.
    Array<TourneyDescStruct> m_arrResults;
    Array<TestStruct> m_arrTests;
    SmartPointer<Connection> m_conn;
    wxString m_strGame;
    bool m_bSaveType = false;
    int m_nTourneyId = 0;
    bool m_bConfirm = false;
    bool m_bSaveResults = false;
    bool m_bOverwriteType = false;
    bool m_bStoredWinnings = false;
    bool m_bStoredFinishes = false;
    // The stored finishes already place every entrant of the stored count:
    // a player without one is not given one.
    bool m_bEveryEntrantPlaced = false;
    int m_nTableTypeId = 0;
    // The stored currency of the tournament, and the one its hands' buy-in
    // shows (empty when none does).
    wxString m_strStoredCurrency;
    wxString m_strHandCurrency;
    Array<int> m_arrLevelHands;
    Array<wxDateTime> m_arrLevelTimes;
    Array<PlayerPlace> m_arrPlaces;
    int m_nSiteId = 0;
    bool m_bTablesUncertain = false;
    wxString m_strTableTypeDesc;
    wxString m_strTags;
    wxString m_strRebuyIncludesFee;
    wxString m_strRetainFlags;
    double m_dRebuyAmount = 0;
    int m_nRebuyCount = 0;
    double m_dBuyin = 0;
    double m_dFee = 0;
    double m_dBountyFee = 0;
    int m_nTables = 0;
    int m_nTableSeats = 0;
    int m_nEntrants = 0;
    wxString m_strFlags;
    wxString m_strSpeed;
    bool m_bTableChanges = false;
    bool m_bStartKnown = false;
    bool m_bRebuys = false;
    double m_dFinalTableChips = 0;
    int m_nSeats = 0;
    wxString m_strHHText;
    wxString m_strHHFilename;
    int m_nLastHandPlayers = 0;
    int m_nStartingChips = 0;
    int m_nLastHandBusted = 0;
    int m_nMinsPerRound = 0;
    HandHistoryDatabase::hand_info m_lastHand;
    int m_nSpeedTurbo = 0;
    int m_nSpeedSuperTurbo = 0;
    int m_nMaxChipsSuperTurbo = 0;
    int m_nSpeedHyperTurbo = 0;
    int m_nMaxChipsHyperTurbo = 0;
    bool m_bClockHands = false;
    double m_dTimeQuery = 0;
    double m_dTimeHands = 0;
    double m_dTimeParse = 0;
    int m_nSynchBreakMinute = 0;
    int m_nSynchBreakLength = 0;
    Array<wxDateTime> m_arrHandTimes;
    // The process's locale name as this detector read it (variable "locale").
    wxString m_strLocale;

    // Flag letters and their tag words, in canonical order.
    static const wxString TFLAG_SNG;
    static const wxString TFLAG_DOUBLE_OR_NOTHING;
    static const wxString TFLAG_BOUNTY;
    static const wxString TFLAG_REBUY;
    static const wxString TFLAG_SHOOTOUT;
    static const wxString TFLAG_MATRIX;
    static const wxString TFLAG_RUSH;
    static const wxString TFLAG_PUSH_OR_FOLD;
    static const wxString TFLAG_SATELLITE;
    static const wxString TFLAG_STEPS;
    static const wxString TFLAG_DEEP;
    static const wxString TFLAG_MULTI_ENTRY;
    static const wxString TFLAG_FIFTY50;

    static const wxString TFLAG_STR_SNG;
    static const wxString TFLAG_STR_DOUBLE_OR_NOTHING;
    static const wxString TFLAG_STR_BOUNTY;
    static const wxString TFLAG_STR_REBUY;
    static const wxString TFLAG_STR_SHOOTOUT;
    static const wxString TFLAG_STR_MATRIX;
    static const wxString TFLAG_STR_RUSH;
    static const wxString TFLAG_STR_PUSH_OR_FOLD;
    static const wxString TFLAG_STR_SATELLITE;
    static const wxString TFLAG_STR_STEPS;
    static const wxString TFLAG_STR_DEEP;
    static const wxString TFLAG_STR_MULTI_ENTRY;
    static const wxString TFLAG_STR_FIFTY50;

    // Speed letters.
    static const wxString TVAL_SPEED_NORMAL;
    static const wxString TVAL_SPEED_TURBO;
    static const wxString TVAL_SPEED_SUPER_TURBO;
    static const wxString TVAL_SPEED_HYPER_TURBO;

    // The description of a table type; "N/A" for the empty type (no tables,
    // no seats, no speed, no flags). A type without flags ends in one blank.
    static wxString getTableTypeDesc(int tables, int seats, const wxString& speed, const wxString& flags);

    // Reads the four parts back from a description (always fills all four).
    static void detectTableTypeInfo(const wxString& description, int& tables, int& seats, wxString& speed,
                                    wxString& flags);

    // The parts of a type name of the previous product generation; false (and
    // zeros and empty texts) for any other name.
    static bool detectLegacyTableTypeInfo(const wxString& name, int& tables, int& seats, wxString& speed,
                                          wxString& flags);

    // Flag letters, in canonical order, of the tag words found anywhere in text.
    static wxString getFlagsFromTags(const wxString& text);
    // Tag words, in canonical order and separated by blanks, of the letters in flags.
    static wxString getTagsFromFlags(const wxString& flags);

    // Tables that a field of entrants fills at seats per table; 0 when the
    // field is not one of the recognised whole numbers of tables.
    static int getTableCount(int entrants, int seats);

    // The value of an attribute written name="value" inside the text of a
    // rule element or correction (empty when absent).
    static wxString elementAttribute(const wxString& element, const char* name);

private:
    // The rules text of the process, read once; a copy, taken under its lock.
    static wxString rulesText();
    // Tests the RULES of a rule element or correction and grades it.
    wxString gradeRules(TourneyDescStruct& candidate, int mask);
    // The description of the table type stored before detection.
    wxString storedTableTypeDesc();
    // The starting stack and its consequences, from the oldest hand.
    void analyseFirstHand(const HandHistoryDatabase::hand_info& hand);
};
