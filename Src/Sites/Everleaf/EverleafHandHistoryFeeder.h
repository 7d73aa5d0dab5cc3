// The Everleaf text feeder. During auto-import it reads a private copy of
// the client's hand-history file instead of the file itself, and copies the
// client's file over the copy again whenever the client has written more;
// at its end it hands the client's file, at the point the copy reached, back
// to the text feeder's handling of finished files. The copies live in a
// folder of the user's own (mode 0700), each in a folder of its own under
// the client file's name, so the name still tells the parser a
// tournament's number.
#pragma once

#include "Import/HandHistoryFeeder.h"

class EverleafHandHistoryFeeder : public HandHistoryFeederText
{
public:
    // A file that gave nothing at all (damaged where its hands begin) is the
    // file's error.
    // The file is read through a copy of its own.
    explicit EverleafHandHistoryFeeder(bool useCopy) : m_useCopy(useCopy)
    {
        nothingReadIsAnError();
        m_followRewrites = false;
    }
    ~EverleafHandHistoryFeeder() override;

    bool loadFile(wxString name, bool complete, wxString& err) override;
    void process(HandHistory& parser) override;
    wxString getInfoProgress() override;
    bool isComplete() override;
    bool canProcessNow() override;
    wxString readMore() override;

    // Brings the copy up to date when the client's file is longer.
    void copyOver();

    const wxString& clientFileName() const { return m_clientFileName; }
    // The folder that holds the private copies.
    static wxString copiesFolder();

private:
    bool m_useCopy;
    wxString m_clientFileName;
    wxString m_copyFolder;
};
