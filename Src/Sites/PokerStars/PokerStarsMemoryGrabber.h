// The PokerStars client writes hand-history files only for the hands the user
// plays. Hands of tables the user only watches live in the client's memory:
// this thread reads that memory every few seconds, picks out complete hand
// texts of observed tables and appends each to a temporary file per table,
// which the PokerStars auto-importer feeds. After 30 counted hands further
// hands are marked "OBSERVED " (shown in the HUD, not stored), as the site
// requires, and the user is told once the limit is reached.
#pragma once

#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class PokerStarsMemoryGrabber : public wxThread
{
public:
    struct table_info
    {
        wxString tableName;
        int hands = 0;
        wxString fileName;
        bool handedOut = false;
        bool newThisScan = false;
        uint64_t lastHandNumber = 0;
    };

    // Hands counted against the limit, for the whole process.
    static std::atomic<int> m_hands;
    static const int kLimit = 30;

    // Creates the thread and starts it.
    PokerStarsMemoryGrabber();
    // Deletes every table's temporary file. The owner stops the thread first.
    ~PokerStarsMemoryGrabber() override;

    Array<wxString> getNewTables();
    wxString getTableFile(wxString name);

    // One scan step: the hand texts found in a region's bytes (a candidate's
    // header taken before is not taken again).
    void scanRegion(const unsigned char* data, size_t size, std::vector<std::string>& found, int& candidates);
    // Files the texts of one scan into the tables' files.
    void fileTexts(const std::vector<std::string>& texts);

    // Tests: a grabber whose thread is not started.
    struct NoThread
    {
    };
    explicit PokerStarsMemoryGrabber(NoThread);
    // Tests: what the limit box would have been shown (it is counted).
    static std::atomic<int> m_limitBoxesShown;

protected:
    ExitCode Entry() override;

private:
    // Sleeps in 1 s steps; false when the thread is to end meanwhile.
    bool wait(int seconds);
    bool shouldEnd();
    void scan(int pid, int scanNumber);

    wxCriticalSection m_lock;
    Array<table_info> m_tables;
    std::vector<unsigned char> m_buffer;
    std::vector<std::string> m_headers;
    wxDateTime m_limitTime;
};
