// The hand formatter panel: shows one hand, given as VL3Hand XML, as an
// HTML page and copies it to the clipboard as forum markup or plain text.
// Both programs use it: Vantrel in its hand window, VantrelHud (the HUD
// form, chosen by the constructor's flag) in its hand viewer. The HUD form
// adds the display option "Show Hand History Text", which shows (and copies
// as plain text) the hand's raw text as the poker site wrote it, and keeps
// its Options button at the right end of the button row.
//
// The page, plain-text, forum and RTF renderings are made by the hand
// formatters of the hand replay subsystem through parseUsing. A hand they
// render as empty is shown (and copied as plain text) as its raw text.
#pragma once

#include "Foundation/Array.h"
#include "Replay/HandFormatter.h"

#include <wx/panel.h>
#include <wx/string.h>

#include <string>

class wxCommandEvent;
class wxHtmlWindow;
class wxMenu;

// The formatter's options, group "HandFormatting" of the settings file
// (shared by both programs): the stored value or the default.
struct CtrlHandFormatterOptions
{
    static bool displayHidePlayerNames(); // DisplayHidePlayerNames, false
    static bool displaySmallCards();      // DisplaySmallCards, true
    static bool displayHandHistory();     // DisplayHandHistory, false
    static bool hidePlayerNames();        // HidePlayerNames, true
    static bool hideResults();            // HideResults, false
    static bool showResultsInSpoil();      // ShowResultsInSpoil, false
};

class CtrlHandFormatter : public wxPanel
{
public:
    enum {
        ID_COPY_FORUM = 7200,
        ID_COPY_TEXT = 7201,
        ID_COPY_RTF = 7202,
        ID_COPY_OPTIONS = 7203,
        ID_HIDE_PLAYERS = 7204,
        ID_HIDE_RESULTS = 7205,
        ID_SHOW_RESULTS_IN_SPOIL = 7206,
        ID_DISPLAY_HIDE_PLAYERS = 7207,
        ID_DISPLAY_HAND_HISTORY = 7208,
        ID_DISPLAY_SMALL_CARDS = 7209,
    };

    // A renderer: parseUsing calls it for every element of the hand; its
    // result is the finished text.
    using HandFormatter = ::HandFormatter;

    CtrlHandFormatter(wxWindow* parent, wxWindowID id, bool hudForm = false);
    ~CtrlHandFormatter() override;

    // Shows the hand. From another thread the call is handed to the GUI
    // thread and returns at once.
    void setHandHistoryInfo(wxString handXml);
    // Walks the kept hand with the renderer.
    void parseUsing(SmartPointer<HandFormatter> formatter);

    void btnCopyForum(wxCommandEvent& event);
    void btnCopyText(wxCommandEvent& event);
    void btnCopyRtf(wxCommandEvent& event);
    void btnCopyOptions(wxCommandEvent& event);
    void menuHidePlayers(wxCommandEvent& event);
    void menuHideResults(wxCommandEvent& event);
    void menuShowResultsInSpoil(wxCommandEvent& event);
    void menuDisplayHidePlayers(wxCommandEvent& event);
    void menuDisplayHandHistory(wxCommandEvent& event);
    void menuDisplaySmallCards(wxCommandEvent& event);

    // The Options pop-up menu, checked from the stored options.
    wxMenu* buildOptionsMenu() const;
    // The page on show and the hand kept.
    const wxString& getPage() const { return m_page; }
    const wxString& getHandXml() const { return m_handXml; }
    wxHtmlWindow* getHtml() const { return m_html; }
    bool isHudForm() const { return m_hudForm; }

    // The hand's raw text: the Base64 data of its HandHistory element,
    // decoded; empty when there is none.
    static wxString rawText(const wxString& handXml);
    // The raw text as an HTML page: one row per non-empty line, rows
    // alternately white and grey, the text escaped.
    static wxString rawTextPage(const wxString& rawText);
    // Moves the Showdown elements behind the Winner elements (to just before
    // the closing tag) when one comes before the first winner.
    static wxString moveShowdowns(const wxString& handXml);

private:
    // The text the renderer gives for the kept hand.
    wxString render(SmartPointer<HandFormatter> formatter);
    // The text the plain-text copy takes.
    wxString plainText();
    // The RTF document of the kept hand: the forum text with card pictures.
    std::string rtfText();
    void show(const wxString& page);
    void copy(const wxString& text);
    void copyRtf(const std::string& rtf);
    void toggle(const wxString& key, bool defaultValue, bool rerender);

    const bool m_hudForm;
    wxHtmlWindow* m_html = nullptr;
    wxString m_handXml;
    wxString m_page;
};
