/*
 * Turns the XML of one hand into the HTML page on show and into the texts that go to the
 * clipboard. A hand enters through setHandHistoryInfo, which reorders its XML, keeps it and
 * renders the page; the copy commands later render the kept hand afresh with a formatter of their
 * own. The options live in the settings store, not in the panel: a menu command flips the stored
 * value, and the display ones then send the kept hand through setHandHistoryInfo again. A locked
 * set of live panels guards the hand-over from other threads.
 */
#include "Gui/Replay/CtrlHandFormatter.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Foundation/ThreadPool.h"
#include "Foundation/Xml.h"
#include "Gui/Shell/BitmapManager.h"
#include "Replay/HandFormatters.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <memory>
#include <mutex>
#include <set>

namespace {

// Reading in option and writing in toggle both go through this name, so the two cannot drift into
// different groups.
const char* const group = "HandFormatting";

bool option(const char* key, bool defaultValue)
{
    return Options::getBoolean(group, key, defaultValue);
}

// The panels alive, so that a hand handed over from another thread reaches
// only a panel that still exists when the GUI thread gets to it.
std::mutex g_liveLock;
// Filled by the constructor and emptied by the destructor, under g_liveLock. The pointers serve as
// keys only; nothing is called through them from here.
std::set<const CtrlHandFormatter*> g_live;

// The lock is released on return, so the answer holds only for a caller on the GUI thread, where
// windows are destroyed: no panel can go between this test and the call that follows it.
bool isLive(const CtrlHandFormatter* panel)
{
    std::lock_guard<std::mutex> lock(g_liveLock);
    return g_live.count(panel) > 0;
}

// Carries a hand to the GUI thread. The XML is a copy of its own, since the caller's string may be
// gone by the time execute runs; the panel may be gone too, hence the test before the pointer is
// used.
class CHF_HandHistoryInfoExecutor : public GuiThreadExecutor
{
public:
    CHF_HandHistoryInfoExecutor(CtrlHandFormatter* panel, const wxString& handXml)
        : GuiThreadExecutor(false), m_panel(panel), m_handXml(handXml)
    {
    }
    void execute() override
    {
        if (isLive(m_panel))
            m_panel->setHandHistoryInfo(m_handXml);
    }

private:
    CtrlHandFormatter* m_panel;
    const wxString m_handXml;
};

// A page with nothing between its body tags.
bool emptyPage(const wxString& page)
{
    // Blanks and line breaks between the tags count as nothing, so a page of mere layout is empty
    // too.
    return wxGetBetween(page, "<body>", "</body>").Strip(wxString::both).empty();
}

// Some sites' texts separate lines by the two characters backslash and n.
wxString realLineBreaks(const wxString& text)
{
    return wxReplace(text, "\\n", "\n");
}

} // namespace

bool CtrlHandFormatterOptions::displayHidePlayerNames() { return option("DisplayHidePlayerNames", false); }
bool CtrlHandFormatterOptions::displaySmallCards() { return option("DisplaySmallCards", true); }
bool CtrlHandFormatterOptions::displayHandHistory() { return option("DisplayHandHistory", false); }
bool CtrlHandFormatterOptions::hidePlayerNames() { return option("HidePlayerNames", true); }
bool CtrlHandFormatterOptions::hideResults() { return option("HideResults", false); }
bool CtrlHandFormatterOptions::showResultsInSpoil() { return option("ShowResultsInSpoil", false); }

CtrlHandFormatter::CtrlHandFormatter(wxWindow* parent, wxWindowID id, bool hudForm)
    : wxPanel(parent, id), m_hudForm(hudForm)
{
    {
        // The inner block frees the lock before the controls are built, so other threads wait for
        // the insertion alone.
        std::lock_guard<std::mutex> lock(g_liveLock);
        g_live.insert(this);
    }
    const wxString icons = Options::getDirectory() + "/Data/Images/Icons/";
    BitmapManager* bitmaps = BitmapManager::inst();
    auto* forum = new wxBitmapButton(this, ID_COPY_FORUM, bitmaps->getBitmap(icons + "hf_forums.png"));
    forum->SetToolTip("Copy to forum format\n(2+2, FTR, etc)");
    auto* text = new wxBitmapButton(this, ID_COPY_TEXT, bitmaps->getBitmap(icons + "hf_text.png"));
    text->SetToolTip("Copy to plain text format");
    // Loaded with the others; no control copies as RTF.
    bitmaps->getBitmap(icons + "hf_rtf.png");
    auto* options = new wxButton(this, ID_COPY_OPTIONS, "Options", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);

    m_html = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN,
                              "htmlWindow");
    m_html->SetStandardFonts(-1, "LucidaGrande");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Copy to Clipboard:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    row->Add(forum, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    // The stretching spacer takes all the spare width and so pushes Options to the right edge; the
    // other form has a fixed gap of 10 pixels.
    if (m_hudForm)
        row->Add(0, 0, 1);
    else
        row->Add(10, 10, 0);
    row->Add(options, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxBOTTOM, 2);
    sizer->Add(m_html, 1, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_BUTTON, &CtrlHandFormatter::btnCopyForum, this, ID_COPY_FORUM);
    Bind(wxEVT_BUTTON, &CtrlHandFormatter::btnCopyText, this, ID_COPY_TEXT);
    Bind(wxEVT_BUTTON, &CtrlHandFormatter::btnCopyRtf, this, ID_COPY_RTF);
    Bind(wxEVT_BUTTON, &CtrlHandFormatter::btnCopyOptions, this, ID_COPY_OPTIONS);
    // The menu is popped up on this panel, so its commands arrive here and need no binding on the
    // menu, which is built anew for each click.
    Bind(wxEVT_MENU, &CtrlHandFormatter::menuHidePlayers, this, ID_HIDE_PLAYERS);
    Bind(wxEVT_MENU, &CtrlHandFormatter::menuHideResults, this, ID_HIDE_RESULTS);
    Bind(wxEVT_MENU, &CtrlHandFormatter::menuShowResultsInSpoil, this, ID_SHOW_RESULTS_IN_SPOIL);
    Bind(wxEVT_MENU, &CtrlHandFormatter::menuDisplayHidePlayers, this, ID_DISPLAY_HIDE_PLAYERS);
    if (m_hudForm)
        Bind(wxEVT_MENU, &CtrlHandFormatter::menuDisplayHandHistory, this, ID_DISPLAY_HAND_HISTORY);
    Bind(wxEVT_MENU, &CtrlHandFormatter::menuDisplaySmallCards, this, ID_DISPLAY_SMALL_CARDS);
}

CtrlHandFormatter::~CtrlHandFormatter()
{
    // Runs before the base class destroys the child windows, so a hand still waiting for the GUI
    // thread finds the panel unlisted and is dropped.
    std::lock_guard<std::mutex> lock(g_liveLock);
    g_live.erase(this);
}

// The match is literal: data must be the first attribute, one space after the element's name, in
// double quotes. For data="QUJD" the decoded bytes are ABC.
wxString CtrlHandFormatter::rawText(const wxString& handXml)
{
    const wxString data = wxGetBetween(handXml, "<HandHistory data=\"", "\"");
    if (data.empty())
        return wxString();
    // Our decoder, not the toolkit's overload of the same name.
    Buffer (*decode)(const wxString&) = &wxBase64Decode;
    return decode(data).toString(false);
}

wxString CtrlHandFormatter::rawTextPage(const wxString& rawText)
{
    // Empty lines take no row (nor a colour).
    const Array<wxString> lines = wxTokenize(realLineBreaks(rawText), "\r\n", false);
    // Colours go by the index among the lines kept: "a", an empty line and "b" give two rows, a
    // white and b grey.
    wxString table = "<table>";
    for (int i = 0; i < lines.getSize(); ++i) {
        const wxString& line = lines.access(i);
        table += "<tr bgcolor='rgb(";
        table += i % 2 == 0 ? "255,255,255" : "240,240,240";
        // Player names and chat are the site's text: never markup.
        table += ")'><td>" + Xml::encodeText(line) + "</td></tr>";
    }
    table += "</table>";
    return "<html><body>" + table + "</body></html>";
}

// With S for a Showdown element and W for a Winner, "S W </VL3Hand>" becomes "W S </VL3Hand>". A
// result of that kind comes back unchanged from a second call, as its first winner now leads;
// toggle relies on this, because it sends the kept, already reordered hand through again.
wxString CtrlHandFormatter::moveShowdowns(const wxString& handXml)
{
    const int winner = wxFind(handXml, "<Winner", 0);
    const int showdown = wxFind(handXml, "<Showdown", 0);
    if (winner < 0 || showdown < 0 || showdown > winner)
        return handXml;
    wxString rest = handXml;
    wxString moved;
    // Each element once: its repeats go with it. An element cut off before
    // its "/>" stays where it is.
    for (int start = wxFind(rest, "<Showdown", 0); start >= 0; start = wxFind(rest, "<Showdown", start)) {
        const int end = wxFind(rest, "/>", start);
        if (end < 0)
            break;
        // The 2 takes in the "/>" itself: with start 10 and end 25 the element is 17 characters
        // long.
        const wxString element = rest.Mid(start, end + 2 - start);
        moved += element;
        // This removes the equal elements further on as well. Those before start are already gone,
        // so start stays valid, and the search resumes there because the following text has slid
        // into the gap.
        rest.Replace(element, "");
    }
    const int close = wxFind(rest, "</VL3Hand>", 0);
    // Without a closing tag the elements go to the very end, so none is lost.
    if (close < 0)
        return rest + moved;
    return rest.Left(close) + moved + rest.Mid(close);
}

// The XML is taken by value on purpose: toggle passes m_handXml itself, which is assigned below
// while handXml is still read afterwards.
void CtrlHandFormatter::setHandHistoryInfo(wxString handXml)
{
    // A foreign thread touches neither m_handXml nor the HTML window. The task is deleted here
    // only if ready() returns false; after true it must not be used again.
    if (!wxIsMainThread()) {
        auto* task = new CHF_HandHistoryInfoExecutor(this, handXml);
        if (!task->ready())
            delete task;
        return;
    }
    // Must come before render, which reads the member and not the argument.
    m_handXml = moveShowdowns(handXml);
    if (m_hudForm && CtrlHandFormatterOptions::displayHandHistory()) {
        const wxString raw = rawText(handXml);
        if (!raw.empty()) {
            show(rawTextPage(raw));
            return;
        }
    }
    wxString page = render(SmartPointer<HandFormatter>(new HtmlHandFormatter(m_hudForm)));
    // A hand the formatter makes nothing of is shown as the site wrote it.
    if (emptyPage(page) && !rawText(m_handXml).empty())
        page = rawTextPage(rawText(m_handXml));
    show(page);
}

void CtrlHandFormatter::parseUsing(SmartPointer<HandFormatter> formatter)
{
    if (!formatter.isNull())
        walkHandXml(m_handXml, *formatter);
}

// Without a hand the result is empty and the formatter is not asked. Otherwise the walk must be
// finished before getResult; callers pass a new formatter each time, so nothing of an earlier hand
// is left in it.
wxString CtrlHandFormatter::render(SmartPointer<HandFormatter> formatter)
{
    if (m_handXml.empty())
        return wxString();
    parseUsing(formatter);
    return formatter->getResult();
}

void CtrlHandFormatter::show(const wxString& page)
{
    m_page = page;
    m_html->SetPage(page);
}

// The raw text wins when the HUD form shows it, so that the copy matches the page; otherwise it
// only stands in for a blank rendering. If both are empty, copy gets an empty text and rings the
// bell.
wxString CtrlHandFormatter::plainText()
{
    const wxString raw = rawText(m_handXml);
    if (m_hudForm && CtrlHandFormatterOptions::displayHandHistory() && !raw.empty())
        return realLineBreaks(raw);
    const wxString text = render(SmartPointer<HandFormatter>(new TextHandFormatter()));
    return text.Strip(wxString::both).empty() ? realLineBreaks(raw) : text;
}

std::string CtrlHandFormatter::rtfText()
{
    if (m_handXml.empty())
        return std::string();
    return forumToRtf(render(SmartPointer<HandFormatter>(new ForumHandFormatter(true))));
}

void CtrlHandFormatter::copy(const wxString& text)
{
    // The text is tested first, so with nothing to copy the clipboard is not even opened and keeps
    // what it held.
    if (text.empty() || !wxTheClipboard->Open()) {
        wxBell();
        return;
    }
    // The clipboard takes ownership of the data object, so it must not be deleted here. Close has
    // to follow each successful Open, or other programs stay locked out.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void CtrlHandFormatter::btnCopyForum(wxCommandEvent&)
{
    copy(render(SmartPointer<HandFormatter>(new ForumHandFormatter(false))));
}

void CtrlHandFormatter::btnCopyText(wxCommandEvent&)
{
    copy(plainText());
}

void CtrlHandFormatter::copyRtf(const std::string& rtf)
{
    if (rtf.empty() || !wxTheClipboard->Open()) {
        wxBell();
        return;
    }
    auto* data = new wxCustomDataObject(wxDataFormat("text/rtf"));
    // The bytes are copied into the object, with the length taken from the string and no closing
    // zero added.
    data->SetData(rtf.size(), rtf.data());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

void CtrlHandFormatter::btnCopyRtf(wxCommandEvent&)
{
    // No control bears this id; the command copies the hand as RTF.
    copyRtf(rtfText());
}

// The caller owns the menu returned, and the menu owns its two submenus. As the ticks are read
// from the store at each call, they need no updating after a toggle.
wxMenu* CtrlHandFormatter::buildOptionsMenu() const
{
    auto* display = new wxMenu;
    display->AppendCheckItem(ID_DISPLAY_HIDE_PLAYERS, "Hide Player Names")
        ->Check(CtrlHandFormatterOptions::displayHidePlayerNames());
    display->AppendCheckItem(ID_DISPLAY_SMALL_CARDS, "Use Small Cards")
        ->Check(CtrlHandFormatterOptions::displaySmallCards());
    if (m_hudForm)
        display->AppendCheckItem(ID_DISPLAY_HAND_HISTORY, "Show Hand History Text")
            ->Check(CtrlHandFormatterOptions::displayHandHistory());
    auto* copies = new wxMenu;
    copies->AppendCheckItem(ID_HIDE_PLAYERS, "Hide Player Names")->Check(CtrlHandFormatterOptions::hidePlayerNames());
    copies->AppendCheckItem(ID_HIDE_RESULTS, "Hide Results")->Check(CtrlHandFormatterOptions::hideResults());
    copies->AppendCheckItem(ID_SHOW_RESULTS_IN_SPOIL, "When Shown, Show Results in Spoiler (forum only)")
        ->Check(CtrlHandFormatterOptions::showResultsInSpoil());
    auto* menu = new wxMenu;
    menu->AppendSubMenu(display, "Display Options");
    menu->AppendSubMenu(copies, "Copy Options");
    return menu;
}

void CtrlHandFormatter::btnCopyOptions(wxCommandEvent&)
{
    // PopupMenu returns once the menu is closed, so the menu lives just long enough. The button's
    // position is relative to this panel, as PopupMenu expects: a button at y 0 and 24 high opens
    // the menu at y 23. Without a button it opens at the mouse.
    std::unique_ptr<wxMenu> menu(buildOptionsMenu());
    if (wxWindow* button = FindWindow(ID_COPY_OPTIONS))
        PopupMenu(menu.get(), button->GetPosition().x, button->GetRect().GetBottom());
    else
        PopupMenu(menu.get());
}

// With nothing stored and a default of true, the first call reads true and stores false. The copy
// options pass rerender as false, since the page stays as it is and each copy is rendered anew.
void CtrlHandFormatter::toggle(const wxString& key, bool defaultValue, bool rerender)
{
    Options::setBoolean(group, key, !Options::getBoolean(group, key, defaultValue));
    if (rerender)
        setHandHistoryInfo(m_handXml);
}

// The defaults given here must equal those of CtrlHandFormatterOptions. Were "HidePlayerNames"
// read with false here, the first click on its ticked item would store true and change nothing.
void CtrlHandFormatter::menuHidePlayers(wxCommandEvent&) { toggle("HidePlayerNames", true, false); }
void CtrlHandFormatter::menuHideResults(wxCommandEvent&) { toggle("HideResults", false, false); }
void CtrlHandFormatter::menuShowResultsInSpoil(wxCommandEvent&) { toggle("ShowResultsInSpoil", false, false); }
void CtrlHandFormatter::menuDisplayHidePlayers(wxCommandEvent&) { toggle("DisplayHidePlayerNames", false, true); }
void CtrlHandFormatter::menuDisplayHandHistory(wxCommandEvent&) { toggle("DisplayHandHistory", false, true); }
void CtrlHandFormatter::menuDisplaySmallCards(wxCommandEvent&) { toggle("DisplaySmallCards", true, true); }
