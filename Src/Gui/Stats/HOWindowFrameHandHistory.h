// The window of one stored Hold'em or Omaha hand, cash or tournament: the
// stored history text, the hand re-parsed and formatted, and the hand's
// summary, per-player detail and notes. One window per hand: opening a hand
// that is already shown raises its window.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/textctrl.h>

class QueryReportCtrl;
class wxFlatNotebook;
class wxHyperlinkEvent;

// A text field that selects all of its text on Ctrl+A.
class wxTextCtrlNew : public wxTextCtrl
{
public:
    wxTextCtrlNew(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                  long style, const wxValidator& validator = wxDefaultValidator);

    void winKey(wxKeyEvent& event);
};

class HOWindowFrameHandHistory : public WindowFrame
{
public:
    enum
    {
        ID_REPLAY = 9319,
        ID_PURGE = 9320,
        ID_CLOSE = 5100
    };

    // Raises the window of that hand (and beeps) and returns null when one is
    // open; otherwise builds, shows and returns a new one.
    static HOWindowFrameHandHistory* open(int handId, int siteId, wxString handLabel, wxString game, wxString kind);
    // The open hand windows, oldest first.
    static const Array<HOWindowFrameHandHistory*>& getWindows();

    HOWindowFrameHandHistory(int handId, int siteId, wxString handLabel, wxString game, wxString kind);
    ~HOWindowFrameHandHistory() override;

    void btnReplayer(wxCommandEvent& event);
    void btnPurge(wxCommandEvent& event);
    void btnClose(wxCommandEvent& event);
    void hlNotes(wxHyperlinkEvent& event);

    int getHandId() const { return m_handId; }
    int getSiteId() const { return m_siteId; }
    wxString getKind() const { return m_kind; }
    wxString getGame() const { return m_game; }
    wxString getHistory() const { return m_history; }
    wxString getNoteType() const { return m_noteType; }
    wxFlatNotebook* getNotebook() { return m_notebook; }
    wxTextCtrl* getHistoryText() { return m_text; }
    QueryReportCtrl* getSummary() { return m_summary; }
    QueryReportCtrl* getDetail() { return m_detail; }
    QueryReportCtrl* getNotes() { return m_notes; }

    // The hand's XML as the first registered site that reads the history
    // makes it; empty when none does.
    static wxString formatHistory(const wxString& history);

private:
    wxWindow* initHandHistoryText(wxWindow* parent);
    wxWindow* initHandHistoryFormatted(wxWindow* parent);
    wxWindow* initHandHistoryReport(wxWindow* parent);

    wxFlatNotebook* m_notebook = nullptr;
    QueryReportCtrl* m_summary = nullptr;
    QueryReportCtrl* m_detail = nullptr;
    QueryReportCtrl* m_notes = nullptr;
    wxTextCtrlNew* m_text = nullptr;
    int m_handId = 0;
    int m_siteId = 0;
    wxString m_kind;
    wxString m_handLabel;
    wxString m_history;
    wxString m_noteType;
    wxString m_game;
};
