// Converting a database of the previous generation, a step of the manual
// import run: the hand texts it stored are fed again to the sites' parsers,
// its tournament summaries are written as summary files in the program's own
// summary text (read by the generic site), and its player aliases are
// carried over once everything was imported.
#pragma once

#include "Database/Connection.h"
#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <cstdio>

class ImportManual;

class ImportConversion
{
public:
    // One result row of a tournament's summary in the old database.
    struct SummaryRow
    {
        wxString site;
        wxDateTime start;
        wxDateTime end;
        double buyIn = 0.0;
        double fee = 0.0;
        int tourneyType = 0;
        wxString description;
        wxString tourneyNumber;
        int players = 0;
        wxString screenName;
        int place = 0;
        double won = 0.0;
        bool satellite = false;
        int rebuys = 0;
        double rebuyAmount = 0.0;
        int addons = 0;
        double addonAmount = 0.0;
    };

    explicit ImportConversion(ImportManual& manual);
    ~ImportConversion();
    ImportConversion(const ImportConversion&) = delete;
    ImportConversion& operator=(const ImportConversion&) = delete;

    // Prepares the run's work list: one entry per site with stored hands,
    // then the summary files. False when the old database cannot be
    // reached (the message is queued and the run ends).
    bool prepare(const wxString& database, const wxString& type, const wxString& activeDatabase,
                 Array<wxString>& work, int64_t& totalWork);
    // A work item that names no file is a site's entry: the site's parser
    // and a feeder of its stored hands. False when the item gives no hands.
    bool openEntry(const wxString& entry, SmartPointer<HandHistory>& parser, SmartPointer<HandHistoryFeeder>& feeder);
    // The end of a conversion that ran to its end: the aliases, then the
    // summary files.
    void finish(const wxString& activeDatabase);

    // The private folder of the summary files, under the user data folder.
    static wxString summaryFolder();
    // Removes the summary files a conversion left behind.
    static void removeSummaryFiles();
    // The summary text's tournament header and one placing line (with its
    // line feed) of a result row.
    static wxString summaryHeader(const SummaryRow& row);
    static wxString placingLine(const SummaryRow& row);
    // The table type written for a stored table description.
    static wxString tableType(const wxString& description);

private:
    void queue(const wxString& text, int kind);
    void prepareHands(Array<wxString>& work, int64_t& totalWork);
    void prepareSummaries(Array<wxString>& work);
    // Writes one tournament's summary to the open file.
    void writeTournament(int id);
    // The site's display name for an old abbreviation, and its parser for
    // satellite tickets (null when no registered site has it).
    wxString siteFor(const wxString& abbreviation, SmartPointer<HandHistory>* parser);
    bool openSummaryFile(int number, Array<wxString>& work);
    void closeSummaryFile();

    ImportManual& m_manual;
    SmartPointer<Connection> m_old;
    bool m_carryAliases = false;
    std::FILE* m_file = nullptr;
};
