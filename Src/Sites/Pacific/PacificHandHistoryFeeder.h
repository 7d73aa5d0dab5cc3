// The feeder of an 888 Poker hand-grabber folder: files named "hand_*.txt"
// that something outside the program writes there, one hand file after
// another. The feeder watches the folder (not its sub-folders), reads each
// file whole once it is complete (its winner line, " collected ", is
// written), hands its lines to the parser, and when the run ends moves the
// files it fed to the processed-files folder.
//
// A file still being written is looked at again in later passes until it is
// complete; one that stays incomplete and unchanged for kUnchangedLimitMs is
// reported by name and left where it is. A file that disappears before it
// is read is dropped.
#pragma once

#include "Import/HandHistoryFeeder.h"

#include <cstdint>
#include <vector>

class PacificHandHistoryFeeder : public HandHistoryFeeder
{
public:
    PacificHandHistoryFeeder();
    // Moves the fed files (when the import settings ask for it) and ends the
    // folder watch.
    ~PacificHandHistoryFeeder() override;

    bool monitorDirectory(wxString folder, wxString& error);

    bool loadFile(wxString name, bool complete, wxString& err) override;
    void process(HandHistory& parser) override;
    wxString getInfoProgress() override { return wxString(); }
    bool isComplete() override;
    bool canProcessNow() override;
    int bytesRead() override { return int(m_position); }
    bool atLastHand() override;
    // The file whose text is being fed; empty before the first.
    wxString getFileName() override { return m_current; }

    // The folder watch; -1 before monitorDirectory or when it failed.
    int watchId() const { return m_watch; }

    // How long an incomplete file may stay unchanged before it is given up.
    static const int64_t kUnchangedLimitMs = 60000;
    // Tests: the program clock in milliseconds (null: the real one).
    static void setClockForTests(int64_t (*clock)());

private:
    struct Waiting
    {
        wxString path;
        int64_t size = -1;
        int64_t modified = 0;
        int64_t unchangedSince = 0;
    };

    // Appends the files the watch reported since it was last asked.
    void askWatch();
    // Takes the first waiting file that is complete as the text to feed;
    // false when none is.
    bool takeNextFile();
    void moveFedFiles();

    wxString m_text;
    size_t m_position = 0;
    // The text's next line is one the parser put back.
    bool m_givenBack = false;
    int m_watch = -1;
    std::vector<Waiting> m_waiting;
    std::vector<wxString> m_fed;
    wxString m_current;
};
