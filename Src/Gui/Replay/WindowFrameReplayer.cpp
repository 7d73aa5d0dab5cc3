/*
 * Plays hand histories back in a window: it lays out the table, paints the current state and turns
 * buttons, keys, mouse and timers into calls on the ReplayEngine base, which holds the hands and
 * players. Control runs from a handler to the engine, which changes the players, board and pot;
 * winPaint then draws the whole window from that state. The engine reports back through small
 * hooks for the title, log, hand list and step timer. Two timers run apart from each other: one
 * steps the hand, the other counts down the action texts. Live frames are also listed under a
 * mutex, because the HUD's table manager asks about them from its own thread.
 */
#include "Gui/Replay/WindowFrameReplayer.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Notes/WindowDialogNotes.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FontManager.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Hud/HudServices.h"
#include "Replay/ReplayerChips.h"
#include "Replay/ReplayerOptions.h"

#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

#include <mutex>
#include <set>

// One set of tables serves all frames. The first five run in parallel: entry i belongs to seat
// number i + 1, so they must be filled together and in the same order. They are empty until
// initAreas has run.
Array<wxPoint> WindowFrameReplayer::m_seatArea10;
Array<wxPoint> WindowFrameReplayer::m_betArea10;
Array<int> WindowFrameReplayer::m_betAlign10;
Array<wxPoint> WindowFrameReplayer::m_dealerArea10;
Array<wxPoint> WindowFrameReplayer::m_foldArea10;
Array<wxRect> WindowFrameReplayer::m_cardAreas;

namespace {

// The ids tie the controls, accelerator keys and timers to the event table below. The MENU ids
// belong to no menu item; they are raised by the accelerator table alone. Ids must stay distinct
// within one kind of event, since the table chooses the handler by them.
enum
{
    ID_STOP = 0,
    ID_PLAY = 1,
    ID_PAUSE = 2,
    ID_GO_BEG = 1004,
    ID_GO_BACK = 1005,
    ID_GO_FWD = 1006,
    ID_GO_END = 1007,
    ID_GO_FLOP = 1008,
    ID_GO_TURN = 1009,
    ID_GO_RIVER = 1010,
    ID_HD_GO_BEG = 1011,
    ID_HD_GO_BACK = 1012,
    ID_HD_GO_FWD = 1013,
    ID_HD_GO_END = 1014,
    ID_NOTES = 1015,
    ID_AUTO_PLAY = 1016,
    ID_KNOWN = 1017,
    ID_HERO = 1018,
    ID_SHOW_HUD = 1019,
    ID_HAND = 1020,
    ID_MENU_GO_BACK = 1021,
    ID_MENU_GO_FWD = 1022,
    ID_MENU_GO_BEG = 1023,
    ID_MENU_GO_END = 1024,
    ID_MENU_HD_GO_BACK = 1025,
    ID_MENU_HD_GO_FWD = 1026,
    ID_MENU_HD_GO_BEG = 1027,
    ID_MENU_HD_GO_END = 1028,
    ID_TIMER_REFRESH = 6000,
    ID_TIMER_ANIMATION = 6001,
};

// Milliseconds between two animation ticks, and also what winTimerAnimation takes off each
// action's remaining time per tick. Using one constant for both keeps the countdown in real time.
const int kAnimationPeriod = 100;
// The painter's offset of the table picture in the window.
const int kTableTop = 25;

wxString picturePath(const wxString& file)
{
    return Options::getDirectory() + "/Data/Images/Replayer/" + file;
}

wxBitmap picture(const wxString& file)
{
    return BitmapManager::inst()->getBitmap(picturePath(file), 0);
}

// A picture that could not be loaded is an invalid bitmap, which wxWidgets refuses to draw with an
// assertion; here it just leaves a gap in the table.
void drawPicture(wxDC& dc, const wxBitmap& bitmap, int x, int y, bool mask)
{
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, x, y, mask);
}

// The width and height a PNG file's header gives; 0 x 0 for a missing or
// unreadable file. Reads no bitmap, so any thread may ask.
wxSize pngSize(const wxString& path)
{
    wxFFile file(path, "rb");
    unsigned char head[24];
    // The 24 bytes reach exactly to the end of the height field, so a shorter file fails the read
    // and gives 0 x 0 like one without the PNG letters.
    if (!file.IsOpened() || file.Read(head, sizeof head) != sizeof head || head[1] != 'P' || head[2] != 'N' ||
        head[3] != 'G')
        return wxSize(0, 0);
    // PNG stores its numbers with the highest byte first: the bytes 0, 0, 1, 44 give 256 + 44 =
    // 300. The casts to unsigned come before the shifts, so a high first byte is not shifted into
    // the sign of an int.
    auto be32 = [&](int at) {
        return int((unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) | (unsigned(head[at + 2]) << 8) |
                   unsigned(head[at + 3]));
    };
    return wxSize(be32(16), be32(20));
}

wxFont replayerFont(int points, bool bold = false)
{
    return FontManager::inst()->getFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                        bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

// The hand cursor: a pointing hand, black outline, white inside, on red,
// which is the mask colour.
const char* const kHandCursor[22] = {
    "rrrrrrbbrrrrrrrrr", "rrrrrbwwbrrrrrrrr", "rrrrrbwwbrrrrrrrr", "rrrrrbwwbrrrrrrrr", "rrrrrbwwbrrrrrrrr",
    "rrrrrbwwbbbrrrrrr", "rrrrrbwwbwwbbbrrr", "rrrrrbwwbwwbwwbbr", "rbbrrbwwbwwbwwbwb", "bwwbrbwwwwwwwwbwb",
    "bwwwbbwwwwwwwwwwb", "rbwwwbwwwwwwwwwwb", "rrbwwwwwwwwwwwwwb", "rrbwwwwwwwwwwwwwb", "rrrbwwwwwwwwwwwwb",
    "rrrbwwwwwwwwwwwbr", "rrrrbwwwwwwwwwwbr", "rrrrbwwwwwwwwwbrr", "rrrrrbwwwwwwwwbrr", "rrrrrbwwwwwwwwbrr",
    "rrrrrbbbbbbbbbbrr", "rrrrrrrrrrrrrrrrr",
};

// Turns the letters into pixels: w is white, b black, and r the exact red that is then made
// transparent. The red set here and the mask colour below must stay the same, or the cursor gets a
// red box around it.
wxCursor makeHandCursor()
{
    wxImage image(17, 22);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 17; ++x) {
            const char c = kHandCursor[y][x];
            const unsigned char v = c == 'w' ? 255 : 0;
            if (c == 'r')
                image.SetRGB(x, y, 255, 0, 0);
            else
                image.SetRGB(x, y, v, v, v);
        }
    image.SetMaskColour(255, 0, 0);
    image.SetMask(true);
    // The click point is column 6 of row 0, the first black pixel of the fingertip, so the cards
    // under the tip are the ones that react.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 6);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

// The toolkit's X window of a top-level window; 0 without one. Its headers
// are not part of the build, so its two functions are looked up at run time.
unsigned long xWindowOf(wxWindow* window)
{
    using WidgetWindow = void* (*)(void*);
    using WindowXid = unsigned long (*)(void*);
    // The lookups run once, on the first call, and their results are kept. A toolkit without these
    // functions leaves a null pointer, and each later call then answers 0.
    static const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto windowXid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!window || !widgetWindow || !windowXid)
        return 0;
    // A widget that has not been realized has no native window yet, so a frame asked about too
    // early also gives 0.
    void* native = widgetWindow(window->GetHandle());
    return native ? windowXid(native) : 0;
}

// Has the display server take every request the toolkit has made so far.
// The HUD driver asks for the frame's window on a connection of its own, and
// there the window is unknown until its creation has reached the server: a
// table whose window the driver found unknown is not looked for again.
void syncDisplay()
{
    using DefaultDisplay = void* (*)();
    using Sync = void (*)(void*);
    // Looked up once as in xWindowOf. The call waits for the server's answer, so on return the
    // requests made before it have been handled. Off the GUI thread nothing is done, as the
    // toolkit may not be used there.
    static const auto defaultDisplay =
        reinterpret_cast<DefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (!defaultDisplay || !sync || !wxIsMainThread())
        return;
    if (void* display = defaultDisplay())
        sync(display);
}

// The ten seats in table-picture coordinates: the name tag's top-left
// corner, the chip stack's anchor and alignment, the dealer button's and
// the folded cards' top-left corners.
struct Seat
{
    // align is passed on as the flags of ReplayerChips::layout and decides how the chips and their
    // amount lie around the bet point.
    wxPoint seat, bet;
    int align;
    wxPoint dealer, fold;
};
// Entry 0 is seat 1, right of the top centre, and the seats follow clockwise to seat 10, left of
// it. The painter adds kTableTop to each y: the tag of seat 1 at (402, 19) is drawn at (402, 44).
const Seat kSeats[10] = {
    {{402, 19}, {441, 60}, 17, {480, 56}, {441, 66}},   {{542, 79}, {568, 119}, 9, {587, 113}, {576, 124}},
    {{584, 182}, {575, 178}, 24, {604, 214}, {547, 184}}, {{542, 279}, {525, 259}, 10, {527, 271}, {532, 234}},
    {{402, 308}, {420, 256}, 18, {384, 303}, {431, 267}}, {{201, 308}, {273, 256}, 18, {303, 305}, {267, 267}},
    {{61, 279}, {158, 259}, 6, {164, 271}, {165, 234}},   {{14, 182}, {127, 178}, 20, {82, 214}, {127, 184}},
    {{61, 79}, {145, 119}, 5, {100, 113}, {143, 124}},    {{201, 19}, {240, 60}, 17, {204, 56}, {262, 66}},
};

// The replayer frames alive now, for the table manager's questions.
std::mutex g_framesMutex;
// Holds each frame as its wxWindow pointer turned into void*. The frame class has more than one
// base, so the address can depend on the type it is seen as: inserting, erasing and looking up
// must all use the wxWindow pointer, or a live frame is not found.
std::set<void*> g_frames;

// The answers given to the HUD about replayer windows. Its methods can be called from another
// thread, so they touch neither the frame's state nor the toolkit before the checks in describe
// have passed.
class ReplayerFrames : public HudReplayerFrames
{
public:
    // Gives the title, outer size and X window of a live frame. False means that the frame is not
    // listed, the caller is not on the GUI thread or the pointer is no top-level window; the
    // outputs are then left as they were.
    bool describe(void* frame, wxString& title, int& width, int& height, int& windowId) override
    {
        {
            // The lock covers the lookup alone and is released before the toolkit is asked, so a
            // slow toolkit call does not hold up another thread that needs the list.
            std::lock_guard<std::mutex> lock(g_framesMutex);
            if (!g_frames.count(frame))
                return false;
        }
        // Only the GUI thread may ask the toolkit.
        if (!wxIsMainThread())
            return false;
        // The cast from void* is right only because the set holds wxWindow pointers; a caller must
        // pass that same pointer.
        wxTopLevelWindow* window = wxDynamicCast(static_cast<wxWindow*>(frame), wxTopLevelWindow);
        if (!window)
            return false;
        title = window->GetTitle();
        const wxSize size = window->GetSize();
        width = size.GetWidth();
        height = size.GetHeight();
        // The id is 0 while the frame has no native window, yet the method still returns true, so
        // a caller has to check the id for itself.
        windowId = int(xWindowOf(window));
        return true;
    }
    Array<wxPoint> getCenterPoints(const HandHistoryDatabase::hand_info& hand) override
    {
        return WindowFrameReplayer::getCenterPoints(hand);
    }
};

} // namespace

// The four check boxes share chkCheck, which reads all of them again, so it does not matter which
// one sent the event. The ID_MENU entries receive the accelerator keys set in the constructor.
wxBEGIN_EVENT_TABLE(WindowFrameReplayer, WindowFrame)
    EVT_PAINT(WindowFrameReplayer::winPaint)
    EVT_ERASE_BACKGROUND(WindowFrameReplayer::winErase)
    EVT_TIMER(ID_TIMER_REFRESH, WindowFrameReplayer::winTimerRefresh)
    EVT_TIMER(ID_TIMER_ANIMATION, WindowFrameReplayer::winTimerAnimation)
    EVT_LEFT_DOWN(WindowFrameReplayer::winMouseDown)
    EVT_LEFT_UP(WindowFrameReplayer::winMouseUp)
    EVT_MOTION(WindowFrameReplayer::winMouseMove)
    EVT_MOUSE_CAPTURE_LOST(WindowFrameReplayer::winMouseCaptureLost)
    EVT_BUTTON(ID_STOP, WindowFrameReplayer::btnStop)
    EVT_BUTTON(ID_PLAY, WindowFrameReplayer::btnPlay)
    EVT_BUTTON(ID_PAUSE, WindowFrameReplayer::btnPause)
    EVT_BUTTON(ID_GO_BEG, WindowFrameReplayer::btnGoBeg)
    EVT_BUTTON(ID_GO_BACK, WindowFrameReplayer::btnGoBack)
    EVT_BUTTON(ID_GO_FWD, WindowFrameReplayer::btnGoFwd)
    EVT_BUTTON(ID_GO_END, WindowFrameReplayer::btnGoEnd)
    EVT_BUTTON(ID_GO_FLOP, WindowFrameReplayer::btnGoFlop)
    EVT_BUTTON(ID_GO_TURN, WindowFrameReplayer::btnGoTurn)
    EVT_BUTTON(ID_GO_RIVER, WindowFrameReplayer::btnGoRiver)
    EVT_BUTTON(ID_HD_GO_BEG, WindowFrameReplayer::btnHdGoBeg)
    EVT_BUTTON(ID_HD_GO_BACK, WindowFrameReplayer::btnHdGoBack)
    EVT_BUTTON(ID_HD_GO_FWD, WindowFrameReplayer::btnHdGoFwd)
    EVT_BUTTON(ID_HD_GO_END, WindowFrameReplayer::btnHdGoEnd)
    EVT_BUTTON(ID_NOTES, WindowFrameReplayer::btnNotes)
    EVT_CHECKBOX(ID_AUTO_PLAY, WindowFrameReplayer::chkCheck)
    EVT_CHECKBOX(ID_KNOWN, WindowFrameReplayer::chkCheck)
    EVT_CHECKBOX(ID_HERO, WindowFrameReplayer::chkCheck)
    EVT_CHECKBOX(ID_SHOW_HUD, WindowFrameReplayer::chkCheck)
    EVT_COMBOBOX(ID_HAND, WindowFrameReplayer::cmbHand)
    EVT_MENU(ID_MENU_GO_BACK, WindowFrameReplayer::menuGoBack)
    EVT_MENU(ID_MENU_GO_FWD, WindowFrameReplayer::menuGoFwd)
    EVT_MENU(ID_MENU_GO_BEG, WindowFrameReplayer::menuGoBeg)
    EVT_MENU(ID_MENU_GO_END, WindowFrameReplayer::menuGoEnd)
    EVT_MENU(ID_MENU_HD_GO_BACK, WindowFrameReplayer::menuHdGoBack)
    EVT_MENU(ID_MENU_HD_GO_FWD, WindowFrameReplayer::menuHdGoFwd)
    EVT_MENU(ID_MENU_HD_GO_BEG, WindowFrameReplayer::menuHdGoBeg)
    EVT_MENU(ID_MENU_HD_GO_END, WindowFrameReplayer::menuHdGoEnd)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------------------
// Opening and closing

WindowFrameReplayer* WindowFrameReplayer::open(Array<wxString> texts)
{
    // Without a text there is nothing to build a frame from: callers get null and must expect it.
    if (texts.getSize() == 0)
        return nullptr;
    WindowFrameReplayer* frame = new WindowFrameReplayer(texts);
    frame->Show();
    // The constructor plays the first step while the frame is still hidden, so a HUD hand arising
    // there is only kept. It can be handed on once Show has made the window.
    frame->giveWaitingHudHand();
    return frame;
}

void WindowFrameReplayer::hudProcessHand(const HandHistoryDatabase::hand_info& hand)
{
    // The HUD needs a window to attach to, so a hand that comes while the frame is hidden is
    // copied and waits. There is room for one: a later hand overwrites the earlier, and only the
    // newest is given on.
    if (!IsShown()) {
        HandHistoryDatabase::copyHandInfo(hand, m_waitingHudHand);
        m_hudHandWaits = true;
        return;
    }
    // A hand given directly replaces one still waiting. With the flag left set, giveWaitingHudHand
    // could later put the older hand over the newer.
    m_hudHandWaits = false;
    syncDisplay();
    ReplayEngine::hudProcessHand(hand);
}

void WindowFrameReplayer::giveWaitingHudHand()
{
    // The flag is cleared before the hand is passed on, so each waiting hand is given once and a
    // second call does nothing.
    if (!m_hudHandWaits)
        return;
    m_hudHandWaits = false;
    syncDisplay();
    ReplayEngine::hudProcessHand(m_waitingHudHand);
}

void WindowFrameReplayer::registerHooks()
{
    // The object is static because its address is handed out: it has to stay valid after this
    // function returns. Calling again registers the same object.
    static ReplayerFrames frames;
    HudServices::setReplayerFrames(&frames);
}

// The order matters: the frame is listed, the layout tables are filled and the hands are read
// before any control that shows them is made, and the first step comes last, when the log, the
// hand list and the buttons exist. Each timer carries the id by which the event table finds its
// handler.
WindowFrameReplayer::WindowFrameReplayer(Array<wxString> texts)
    : WindowFrame("Playback for Hand", false), ReplayEngine(texts), m_timerRefresh(this, ID_TIMER_REFRESH),
      m_timerAnimation(this, ID_TIMER_ANIMATION)
{
    {
        // The block ends the lock at once; held through the rest of the constructor, it would
        // block the table manager's questions while the window is built.
        std::lock_guard<std::mutex> lock(g_framesMutex);
        g_frames.insert(static_cast<wxWindow*>(this));
    }
    // This style leaves the background entirely to winPaint, which therefore has to cover the
    // whole client area on every paint. It is also what wxBufferedPaintDC expects.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Must come before the first paint: winPaint reads the first card rectangle and all ten seats
    // without checking that they are there.
    initAreas();
    m_handLabels = readHands();

    auto pictureButton = [&](int id, const wxString& file, int x, int y, const wxString& tip) {
        wxBitmap bitmap = picture(file);
        if (!bitmap.IsOk())
            bitmap = wxBitmap(1, 1);
        wxBitmapButton* button = new wxBitmapButton(this, id, bitmap, wxPoint(x, y), wxSize(33, 23));
        button->SetToolTip(tip);
    };
    pictureButton(ID_HD_GO_BEG, "button_go_begin.png", 5, 30, "First Hand");
    pictureButton(ID_HD_GO_BACK, "button_go_back.png", 38, 30, "Previous Hand");
    pictureButton(ID_HD_GO_FWD, "button_go_fwd.png", 81, 30, "Next Hand");
    pictureButton(ID_HD_GO_END, "button_go_end.png", 113, 30, "Last Hand");
    m_cmbHand = new wxComboBox(this, ID_HAND, wxEmptyString, wxPoint(5, 5), wxSize(200, 24), 0, nullptr,
                               wxCB_READONLY | wxCB_DROPDOWN);
    for (int i = 0; i < m_handLabels.getSize(); ++i)
        m_cmbHand->Append(m_handLabels.access(i));
    // Setting the selection in code sends no combo box event, so cmbHand does not run and no hand
    // is chosen twice.
    if (m_handLabels.getSize() > 0)
        m_cmbHand->SetSelection(0);

    // These may be invalid when a file is missing. That is not reported here; the painting code
    // checks each one before it uses its size or draws it.
    m_bmpTable = picture("table.png");
    m_bmpNameTag = picture("name-tag.png");
    m_bmpNameTagActive = picture("name-tag-active.png");
    m_bmpCardBack = picture("card-back.png");
    m_bmpCardFold = picture("card-fold.png");
    m_bmpCards = picture("cards-4.png");
    m_bmpChips = picture("chips.png");
    m_bmpDealer = picture("dealer.png");

    pictureButton(ID_STOP, "button_stop.png", 5, 420, "Stop");
    pictureButton(ID_PLAY, "button_play.png", 37, 420, "Start/Resume");
    pictureButton(ID_PAUSE, "button_pause.png", 69, 420, "Pause");
    pictureButton(ID_GO_BEG, "button_go_begin.png", 107, 420, "Restart From Beginning");
    pictureButton(ID_GO_BACK, "button_go_back.png", 139, 420, "Back One Step");
    pictureButton(ID_GO_FWD, "button_go_fwd.png", 171, 420, "Forward One Step");
    pictureButton(ID_GO_END, "button_go_end.png", 203, 420, "Skip to End");
    new wxButton(this, ID_GO_FLOP, "&Flop", wxPoint(5, 445), wxSize(70, 23), wxBU_EXACTFIT);
    new wxButton(this, ID_GO_TURN, "&Turn", wxPoint(85, 445), wxSize(70, 23), wxBU_EXACTFIT);
    new wxButton(this, ID_GO_RIVER, "&River", wxPoint(166, 445), wxSize(70, 23), wxBU_EXACTFIT);

    wxCheckBox* autoPlay = new wxCheckBox(this, ID_AUTO_PLAY, "&Auto-Play Hands", wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_RIGHT);
    wxCheckBox* known = new wxCheckBox(this, ID_KNOWN, "Show &Known Hole Cards", wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_RIGHT);
    wxCheckBox* hero = new wxCheckBox(this, ID_HERO, "Show '&Hero' Hole Cards", wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_RIGHT);
    m_chkShowHud = new wxCheckBox(this, ID_SHOW_HUD, "&Show Hud", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    wxCheckBox* boxes[] = {autoPlay, known, hero, m_chkShowHud};
    // The small variant changes the font and with it the best size, so it has to be set before the
    // size is taken.
    for (wxCheckBox* box : boxes) {
        box->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
        box->SetSize(box->GetBestSize());
    }
    // Setting a box in code sends no event either, so filling in the stored options does not call
    // chkCheck, which would write options and recalculate the equities before a hand is loaded.
    autoPlay->SetValue(ReplayerOptions::autoPlayHands());
    known->SetValue(ReplayerOptions::showKnownCards());
    hero->SetValue(ReplayerOptions::showHeroCards());
    m_chkShowHud->SetValue(ReplayerOptions::showHud());
    updateHudStatus();
    autoPlay->SetToolTip("This moves the replayer to the next hand after the current hand ends");
    hero->SetToolTip("This shows the hole cards of the person dealt down cards in the hand history");

    m_cursorHand = makeHandCursor();

    m_log = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY);
    m_log->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    wxButton* notes = new wxButton(this, ID_NOTES, "&Notes");
    const wxSize notesSize = notes->GetBestSize();
    // Places the button by its lower right corner at (697, 392), 3 pixels in from the window's
    // right edge and 3 above the log, however wide its label turns out.
    notes->SetSize(697 - notesSize.GetWidth(), 392 - notesSize.GetHeight(), notesSize.GetWidth(),
                   notesSize.GetHeight());
    // The left edge follows from the hero box's width, so that this box ends at x = 410. The stack
    // is then built upwards from the window's lower edge: with boxes 20 high, Show Hud goes to
    // 450, hero to 430, known to 410 and Auto-Play to 390.
    const int boxX = 410 - hero->GetBestSize().GetWidth();
    int boxY = 470;
    for (wxCheckBox* box : {m_chkShowHud, hero, known, autoPlay}) {
        boxY -= box->GetBestSize().GetHeight();
        box->Move(boxX, boxY);
    }

    // The log's rectangle, 300 x 75 at (400, 395), ends exactly at the corner (700, 470) of this
    // client size. The two have to be changed together.
    SetClientSize(700, 470);
    Centre(wxBOTH);
    m_log->SetSize(400, 395, 300, 75);
    // The toolkit places the log after the frame is shown: then its text
    // area's real height is known.
    Bind(wxEVT_IDLE, &WindowFrameReplayer::winIdleFitLog, this);

    // The keys come through the accelerator table alone. No menu bar is
    // set: on this platform an empty one would take room from the table.
    wxAcceleratorEntry keys[8];
    // Plain arrows, Home and End move within the hand; with Ctrl the same keys move between hands.
    // The count given to the table below must match the array.
    keys[0].Set(wxACCEL_NORMAL, WXK_LEFT, ID_MENU_GO_BACK);
    keys[1].Set(wxACCEL_NORMAL, WXK_RIGHT, ID_MENU_GO_FWD);
    keys[2].Set(wxACCEL_NORMAL, WXK_END, ID_MENU_GO_END);
    keys[3].Set(wxACCEL_NORMAL, WXK_HOME, ID_MENU_GO_BEG);
    keys[4].Set(wxACCEL_CTRL, WXK_LEFT, ID_MENU_HD_GO_BACK);
    keys[5].Set(wxACCEL_CTRL, WXK_RIGHT, ID_MENU_HD_GO_FWD);
    keys[6].Set(wxACCEL_CTRL, WXK_END, ID_MENU_HD_GO_END);
    keys[7].Set(wxACCEL_CTRL, WXK_HOME, ID_MENU_HD_GO_BEG);
    SetAcceleratorTable(wxAcceleratorTable(8, keys));

    // A single empty text counts as no hand at all. The controls that would work on a hand are
    // disabled, and the constructor ends before a hand is read or a timer started.
    if (m_hands.getSize() == 0 || (m_hands.getSize() == 1 && m_hands.access(0).empty())) {
        const int ids[] = {ID_STOP,      ID_PLAY,      ID_PAUSE,      ID_GO_BEG,   ID_GO_BACK,   ID_GO_FWD,
                           ID_GO_END,    ID_GO_FLOP,   ID_GO_TURN,    ID_GO_RIVER, ID_HD_GO_BEG, ID_HD_GO_BACK,
                           ID_HD_GO_FWD, ID_HD_GO_END, ID_NOTES,      ID_HAND};
        for (int id : ids)
            if (wxWindow* control = FindWindow(id))
                control->Disable();
        wxMessageBoxVL3("There is no hand history to replay.", "Unable to Replay", wxOK | wxICON_EXCLAMATION, this,
                        false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        Hide();
        return;
    }
    // The hand has to be read before it can be stepped. The first step is made by calling the
    // timer's handler directly; the step timer is not started here, so the hand stands at its
    // beginning until btnPlay starts it.
    readNextHand();
    wxTimerEvent first(m_timerRefresh);
    winTimerRefresh(first);
    // Runs for the frame's whole life, also while playback is paused, so that an action text shown
    // by a single step still disappears.
    m_timerAnimation.Start(kAnimationPeriod, wxTIMER_CONTINUOUS);
}

WindowFrameReplayer::~WindowFrameReplayer()
{
    // Stopped first, so that no tick reaches the engine or the players while they are being taken
    // down.
    m_timerRefresh.Stop();
    m_timerAnimation.Stop();
    // The HUD over this window goes before the window does.
    removeHudHand();
    // Locked only after the HUD has been removed. The GUI thread may wait for the table manager,
    // and that thread may be asking describe, which needs this mutex: holding it during the
    // removal could leave both waiting for each other.
    std::lock_guard<std::mutex> lock(g_framesMutex);
    g_frames.erase(static_cast<wxWindow*>(this));
}

// ---------------------------------------------------------------------------
// Engine hooks

void WindowFrameReplayer::showLoadFailure()
{
    wxMessageBoxVL3("The replayer was not able to load the hand history", "Unable to Load", wxOK | wxICON_ERROR, this,
                    false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

void WindowFrameReplayer::showHandLabel(int index)
{
    // An index outside the list is ignored and the old selection stays. As the selection sends no
    // event, the engine can call this while it changes hands without starting another change.
    if (m_cmbHand && index >= 0 && index < int(m_cmbHand->GetCount()))
        m_cmbHand->SetSelection(index);
}

void WindowFrameReplayer::setReplayTitle(const wxString& title)
{
    SetTitle(title);
}

void WindowFrameReplayer::winIdleFitLog(wxIdleEvent& event)
{
    // Skipped so that other idle handlers still run. The handler stays bound until the log fits,
    // then removes itself; the arguments must equal those given to Bind or it would not be found.
    event.Skip();
    if (fitLogToWholeLines())
        Unbind(wxEVT_IDLE, &WindowFrameReplayer::winIdleFitLog, this);
}

bool WindowFrameReplayer::fitLogToWholeLines()
{
    // The heights the toolkit gave the log and the text area inside its
    // frame; the log's own is not yet its size before the toolkit has placed
    // it. Its headers are not part of the build.
    using AllocatedHeight = int (*)(void*);
    static const auto allocatedHeight =
        reinterpret_cast<AllocatedHeight>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    // True tells the idle handler to stop. Without the function the height can never be measured,
    // so the log keeps the size it has instead of being tried forever.
    if (!allocatedHeight)
        return true;
    const wxSize size = m_log->GetSize();
    const int area = allocatedHeight(m_log->GetConnectWidget());
    // The toolkit has not yet given the log the size last asked for, or its inner text area has
    // none. The next idle event tries again.
    if (allocatedHeight(m_log->GetHandle()) != size.y || area <= 1)
        return false;
    // The line pitch of the laid-out text: two lines are needed to read it.
    int pitch = 0;
    // With two lines or more, the distance from the start of the first to the start of the second
    // is the pitch.
    if (m_log->GetNumberOfLines() > 1) {
        pitch = m_log->PositionToCoords(m_log->XYToPosition(0, 1)).y - m_log->PositionToCoords(0).y;
    } else {
        // Otherwise a lone line break stands in for the text, so that position 1 is the start of a
        // second line, and the text is put back after measuring. ChangeValue sends no text event
        // for either change.
        const wxString kept = m_log->GetValue();
        m_log->ChangeValue("\n");
        pitch = m_log->PositionToCoords(1).y - m_log->PositionToCoords(0).y;
        m_log->ChangeValue(kept);
    }
    if (pitch <= 0)
        return false;
    // Kept scrolled to its end, the log shows its last line at the bottom of
    // the text area: a whole number of lines leaves no line cut at the top.
    const int height = size.y - area + std::max(1, area / pitch) * pitch;
    // Only the part inside the log's border is rounded. With a log of 75, an area of 71 and a
    // pitch of 15, four lines fit and the new height is 4 + 60 = 64; the next pass then finds 60 /
    // 15 = 4 again and the same height, which ends the fitting. At least one line is always kept.
    if (height != size.y) {
        // Measured again once the toolkit has placed it at the new height.
        m_log->SetSize(size.x, height);
        return false;
    }
    m_log->ShowPosition(m_log->GetLastPosition());
    return true;
}

void WindowFrameReplayer::logCleared()
{
    if (m_log)
        m_log->Clear();
}

void WindowFrameReplayer::logAppended(const wxString& text)
{
    if (!m_log)
        return;
    m_log->AppendText(text);
    // Keeps the newest line in view, which fitLogToWholeLines relies on when it rounds the height
    // to whole lines.
    m_log->ShowPosition(m_log->GetLastPosition());
}

void WindowFrameReplayer::stopStepTimer()
{
    m_timerRefresh.Stop();
}

void WindowFrameReplayer::refreshTable()
{
    // False leaves out erasing the background, since winPaint covers the whole area itself.
    Refresh(false);
}

void WindowFrameReplayer::updateHudStatus()
{
    if (!m_chkShowHud)
        return;
    // Only whether the box can be used changes here, not its tick, so the user's choice is still
    // there when the HUD becomes possible again.
    if (prv::couldShowHud()) {
        m_chkShowHud->Enable();
        m_chkShowHud->SetToolTip("This enables the HUD display while replaying hands.");
    } else {
        m_chkShowHud->Disable();
        m_chkShowHud->SetToolTip("Replayer HUD is disabled while auto-import is running.");
    }
}

// ---------------------------------------------------------------------------
// Layout

void WindowFrameReplayer::initAreas()
{
    // The tables are static, so the first frame fills them for all. A second run would append ten
    // more seats and 52 more cards. The flag has no lock: frames are to be made on the GUI thread
    // only.
    static bool first = true;
    if (!first)
        return;
    first = false;
    for (const Seat& s : kSeats) {
        m_seatArea10.append(s.seat);
        m_betArea10.append(s.bet);
        m_betAlign10.append(s.align);
        m_dealerArea10.append(s.dealer);
        m_foldArea10.append(s.fold);
    }
    // The card picture is a grid of 13 columns and 4 rows, each cell 30 x 40. Card 27 is in column
    // 27 % 13 = 1 and row 27 / 13 = 2, so its rectangle starts at (30, 80).
    for (int i = 0; i < 52; ++i)
        m_cardAreas.append(wxRect(30 * (i % 13), 40 * (i / 13), 30, 40));
}

Array<wxPoint> WindowFrameReplayer::getCenterPoints(const HandHistoryDatabase::hand_info&)
{
    // The table manager asks from its own thread, under its table lock,
    // while the GUI thread may be waiting for it: the seats come from the
    // constant table and the tag's size is read once, from the file's
    // header, without a bitmap and without the static tables.
    static std::once_flag once;
    // Stays 0 x 0 when the picture cannot be read; each point is then simply the tag's corner. The
    // file is not read again after that.
    static wxSize tag;
    std::call_once(once, [] { tag = pngSize(picturePath("name-tag.png")); });
    // Each point is the middle of the tag's lower edge: with a tag of 100 x 36, seat 1 at (402,
    // 19) gives (452, 55). These are table-picture coordinates without kTableTop, and all ten
    // seats are returned whatever the hand.
    Array<wxPoint> result;
    for (const Seat& s : kSeats)
        result.append(wxPoint(s.seat.x + tag.GetWidth() / 2, s.seat.y + tag.GetHeight()));
    return result;
}

// ---------------------------------------------------------------------------
// Painting

void WindowFrameReplayer::drawCard(wxDC& dc, const wxString& card, int x, int y, bool mask)
{
    // The lookup is taken to count from 1 while the rectangles count from 0. A card it does not
    // know falls below 0 and is drawn as a card back, as is any card when the picture is missing.
    const int index = LookupManager::getCardIndex(card) - 1;
    if (index < 0 || index >= m_cardAreas.getSize() || !m_bmpCards.IsOk()) {
        drawPicture(dc, m_bmpCardBack, x, y, mask);
        return;
    }
    const wxRect& r = m_cardAreas.access(index);
    // GetRight and GetBottom name the last pixel inside the rectangle, so one equal to the
    // picture's size is already outside. Cutting such a part out would be an error in wxWidgets.
    if (r.GetRight() >= m_bmpCards.GetWidth() || r.GetBottom() >= m_bmpCards.GetHeight()) {
        drawPicture(dc, m_bmpCardBack, x, y, mask);
        return;
    }
    dc.DrawBitmap(m_bmpCards.GetSubBitmap(r), x, y, mask);
}

// Writes an amount in one of three lengths: 0 is exact, 1 is rounded to whole units, 2 is
// shortened. In form 2, 12345 becomes 12.3K and 2500000 becomes 2.50M, each with the currency's
// sign; below 1000 form 2 gives the same as form 1.
wxString WindowFrameReplayer::amountText(double amount, int form) const
{
    if (form == 0)
        return formatMoney(amount);
    if (form == 1 || std::fabs(amount) < 1000)
        return formatMoney(std::round(amount));
    // The currency's sign as formatMoney writes it, without the figure.
    wxString sign = formatMoney(0);
    // Just one character is dropped, so this relies on formatMoney writing zero as the sign
    // followed by a single digit.
    sign.RemoveLast(1);
    // The figure is made from the size alone and the minus is put before the currency's sign, so
    // that it does not end up between sign and digits.
    const double size = std::fabs(amount);
    const wxString figure = size >= 1e6 ? wxString::Format("%.2fM", size / 1e6) : wxString::Format("%.1fK", size / 1e3);
    return (amount < 0 ? "-" : "") + sign + figure;
}

// Finds where drawChipAmount would put the text, without drawing. Both must use the same font,
// text and layout call, or winPaint would test other rectangles than those it draws. Amounts below
// a cent give an empty rectangle, which counts as overlapping nothing.
wxRect WindowFrameReplayer::chipAmountText(wxDC& dc, double amount, int x, int y, int flags, int points)
{
    if (amount <= 0.009)
        return wxRect();
    dc.SetFont(replayerFont(points));
    wxCoord w = 0, h = 0, descent = 0;
    dc.GetTextExtent(formatMoney(amount), &w, &h, &descent);
    const ReplayerChips::Layout layout = ReplayerChips::layout(amount, x, y, flags, wxSize(w, h), descent);
    return wxRect(layout.textAt, wxSize(w, h));
}

wxRect WindowFrameReplayer::drawChipAmount(wxDC& dc, double amount, int x, int y, int flags, int points)
{
    if (amount <= 0.009)
        return wxRect();
    dc.SetTextForeground(wxColour(255, 255, 255));
    dc.SetFont(replayerFont(points));
    const wxString text = formatMoney(amount);
    wxCoord w = 0, h = 0, descent = 0;
    dc.GetTextExtent(text, &w, &h, &descent);
    const ReplayerChips::Layout layout = ReplayerChips::layout(amount, x, y, flags, wxSize(w, h), descent);
    // The chips go first and the text afterwards, so a chip cannot cover the figure. A chip whose
    // picture lies outside the loaded bitmap is left out while its amount is still written.
    for (int i = 0; i < layout.chips.getSize(); ++i) {
        const ReplayerChips::Chip& chip = layout.chips.access(i);
        const wxRect r = ReplayerChips::chipPicture(chip.denomination);
        if (m_bmpChips.IsOk() && r.GetRight() < m_bmpChips.GetWidth() && r.GetBottom() < m_bmpChips.GetHeight())
            dc.DrawBitmap(m_bmpChips.GetSubBitmap(r), chip.at.x, chip.at.y, true);
    }
    dc.DrawText(text, layout.textAt);
    return wxRect(layout.textAt, wxSize(w, h));
}

// Draws everything anew from the engine's state on each paint: background and table, then the
// seats one by one, then board, pot and odds. It also writes back what the mouse handlers need,
// each player's cardArea and the text rectangles in m_drawnTexts, so those hold positions only
// after a paint.
void WindowFrameReplayer::winPaint(wxPaintEvent& event)
{
    wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    // Made before the early return because a paint handler must create a paint DC; without one the
    // area would stay marked as needing paint.
    wxBufferedPaintDC dc(this);
    if (!window)
        return;
    const wxSize client = GetClientSize();
    // Every pixel has to be filled first: nothing erases the background, and the buffer may hold
    // anything.
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, client.GetWidth(), client.GetHeight());
    dc.SetPen(wxNullPen);
    drawPicture(dc, m_bmpTable, 0, kTableTop, true);

    const int tagW = m_bmpNameTag.IsOk() ? m_bmpNameTag.GetWidth() : 0;
    const int tableW = m_bmpTable.IsOk() ? m_bmpTable.GetWidth() : client.GetWidth();
    const int cardW = m_cardAreas.access(0).width, cardH = m_cardAreas.access(0).height;
    const int backW = m_bmpCardBack.IsOk() ? m_bmpCardBack.GetWidth() : 0;
    // Any game other than Holdem counts as a four-card game here. The number matters for hidden
    // hands; open ones go by the cards the player has.
    const int holes = m_hand.game == "Holdem" ? 2 : 4;

    // The layout tables are relative to the table picture, which is drawn kTableTop below the
    // window's top. Adding that here once lets all code below use window coordinates.
    auto shifted = [](const Array<wxPoint>& points) {
        Array<wxPoint> out;
        for (int i = 0; i < points.getSize(); ++i)
            out.append(wxPoint(points.access(i).x, points.access(i).y + kTableTop));
        return out;
    };
    const Array<wxPoint> seats = shifted(m_seatArea10), bets = shifted(m_betArea10),
                         folds = shifted(m_foldArea10), dealers = shifted(m_dealerArea10);

    // The amounts of the seats' bets (or wins) beside their chips: two that
    // would run into each other are both drawn a point smaller, down to the
    // floor, until none does.
    double betAmount[10] = {};
    int betPoints[10];
    for (int i = 0; i < 10; ++i) {
        betPoints[i] = 10;
        for (int k = 0; k < m_players.getSize(); ++k)
            if (m_players.access(k).seat == i + 1) {
                const player_info& p = m_players.access(k);
                // At the end of a hand the win takes the place of the bet. Players are matched by
                // their seat number, not by their place in the array, so an empty seat keeps 0 and
                // draws no chips.
                betAmount[i] = p.won != 0 ? p.won : p.bet;
                break;
            }
    }
    // Every further round needs at least one font to have shrunk, and no font goes below
    // kSmallestNameFont, so the loop ends even when two texts still overlap at the floor.
    for (bool shrunk = true; shrunk;) {
        shrunk = false;
        wxRect texts[10];
        for (int i = 0; i < 10; ++i)
            if (betAmount[i] != 0)
                texts[i] = chipAmountText(dc, betAmount[i], bets.access(i).x, bets.access(i).y,
                                          m_betAlign10.access(i), betPoints[i]);
        // The overlaps are collected before any size is changed, so a text that touches two others
        // loses one point in this round and not two.
        bool smaller[10] = {};
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b)
                if (!texts[a].IsEmpty() && !texts[b].IsEmpty() && texts[a].Intersects(texts[b]))
                    smaller[a] = smaller[b] = true;
        for (int i = 0; i < 10; ++i)
            if (smaller[i] && betPoints[i] > kSmallestNameFont) {
                --betPoints[i];
                shrunk = true;
            }
    }

    for (int i = 0; i < 10; ++i) {
        const wxPoint s = seats.access(i);
        // Reset before the empty seats are skipped; otherwise a player who left would leave a
        // rectangle behind in which winMouseMove still shows a tip.
        m_drawnTexts[i] = SeatTexts();
        int j = -1;
        for (int k = 0; k < m_players.getSize(); ++k)
            if (m_players.access(k).seat == i + 1) {
                j = k;
                break;
            }
        if (j < 0)
            continue;
        player_info& pl = m_players.access(j);
        if (j == m_dealer)
            drawPicture(dc, m_bmpDealer, dealers.access(i).x, dealers.access(i).y, true);

        // cardArea.x serves as a state as well as a position: below 0 the player holds no cards on
        // the table, and -2 marks a fold. The branches below store the real rectangle, so a layout
        // that gave a negative x would make the player look out of the hand at the next paint.
        const bool inHand = pl.cardArea.x >= 0;
        if (inHand) {
            if (pl.cards.getSize() == 0 || !pl.showCards) {
                // Each back covers the one before except for 15 pixels. With backs 30 wide, two
                // cards take 45 and four take 75, centred over the tag.
                const int total = (holes - 1) * 15 + backW;
                const int x0 = s.x - total / 2 + tagW / 2;
                for (int k = 0; k < holes; ++k)
                    drawPicture(dc, m_bmpCardBack, x0 + 15 * k, s.y - 30, true);
                pl.cardArea = wxRect(x0, s.y - 30, total, 30);
            } else if (pl.cards.getSize() == 2) {
                // Two open cards lie side by side, centred on the tag: with a tag 100 wide at x =
                // 402 they start at 402 - 30 + 50 = 422 and at 452.
                const int x0 = s.x - cardW + tagW / 2;
                drawCard(dc, pl.cards.access(0), x0, s.y - cardH, true);
                drawCard(dc, pl.cards.access(1), x0 + cardW, s.y - cardH, true);
                pl.cardArea = wxRect(x0, s.y - cardH, 2 * cardW, cardH);
            } else if (pl.cards.getSize() == 4) {
                // Four open cards overlap by a quarter: cards 30 wide are set 22 apart and take 30
                // + 66 = 96 in all.
                const int stepX = int(cardW * 0.75);
                const int total = cardW + 3 * stepX;
                const int x0 = s.x - total / 2 + tagW / 2;
                for (int k = 0; k < 4; ++k)
                    drawCard(dc, pl.cards.access(k), x0 + k * stepX, s.y - cardH, true);
                pl.cardArea = wxRect(x0, s.y - cardH, total, cardH);
            }
        }

        // Drawn after the cards and the dealer button, so the tag lies on top where they meet.
        drawPicture(dc, j == m_actor ? m_bmpNameTagActive : m_bmpNameTag, s.x, s.y, true);

        wxString name = pl.name;
        if (inHand) {
            double e = pl.equity * 100;
            // Above 50 this rounds down, so a near certainty is not shown as a sure win: 99.6
            // becomes 99.1 and prints as 99. A full 100 becomes 99.5, which the format rounds to
            // the even 100.
            if (e > 50)
                e -= 0.5;
            name += wxString::Format(" - %.0f%%", e);
        }
        wxCoord w = 0, h = 0;
        // Measuring also leaves the font set in the DC and overwrites w and h. The code below
        // depends on that in one place, and sets the font again before each text it draws.
        const auto extent = [&](const wxString& text, const wxFont& font) {
            dc.SetFont(font);
            dc.GetTextExtent(text, &w, &h);
            return wxSize(w, h);
        };
        const auto smaller = [](const wxFont& font) {
            return FontManager::inst()->getFont(font.GetPointSize() - 1, font.GetFamily(), font.GetStyle(),
                                                font.GetWeight(), font.GetUnderlined(), font.GetFaceName());
        };
        wxFont nameFont = replayerFont(12);
        wxSize nameSize = extent(name, nameFont);
        // The text needs 2 free pixels on each side of the tag, so a tag 100 wide takes up to 96.
        // The font loses a point at a time until the text fits or the floor is reached.
        while (nameSize.x + 4 > tagW && nameFont.GetPointSize() > kSmallestNameFont) {
            nameFont = smaller(nameFont);
            nameSize = extent(name, nameFont);
        }
        if (nameSize.x + 4 > tagW) {
            // Still too wide at the smallest font (a name of 58 characters):
            // at a readable size the name ends in an ellipsis, the equity
            // after it stays whole, and the plate's tip shows the name whole.
            nameFont = replayerFont(9);
            const wxString equity = name.Mid(pl.name.length());
            // This measurement also selects the 9 point font in the DC, and Ellipsize on the next
            // line measures with whatever font is set there. The two lines must stay in this
            // order.
            const int room = tagW - 4 - extent(equity, nameFont).x;
            name = wxControl::Ellipsize(pl.name, dc, wxELLIPSIZE_END, std::max(0, room)) + equity;
            nameSize = extent(name, nameFont);
            // Only set for a shortened name; winMouseMove takes an empty cutName to mean that no
            // tip is needed.
            m_drawnTexts[i].cutName = pl.name;
        }
        const int nameY = s.y + 1;

        // The stack and the amount put in so far share the tag's lower line,
        // the stack at its left and the amount at its right. While they do
        // not fit side by side the font gets smaller, down to a readable
        // floor, first with the cents, then in whole units, then in
        // thousands or millions (the log keeps the exact amounts).
        const bool showAction = pl.actionTime > 0;
        // With 500 chips and 20 put in, the stack reads 480 and the amount -20. A negative
        // committed, money gained, turns both round: with -35 the stack is 535 and the amount 35.
        const double stackAmount = pl.chips - pl.committed, putAmount = -pl.committed;
        const int room = tagW - 10, gap = 6;
        wxFont amountFont = replayerFont(10);
        wxString stack, put;
        wxSize stackSize, putSize;
        // While an action text is shown the amounts are not drawn, so they are not measured
        // either.
        if (!showAction) {
            const int floor = kSmallestNameFont + 1;
            for (int form = 0; form < 3; ++form) {
                stack = amountText(stackAmount, form);
                put = pl.committed != 0 ? amountText(putAmount, form) : wxString();
                // For each form the font starts again at 10 points, so a shorter way of writing is
                // tried large before it is tried small.
                for (amountFont = replayerFont(10);; amountFont = smaller(amountFont)) {
                    stackSize = extent(stack, amountFont);
                    putSize = put.empty() ? wxSize() : extent(put, amountFont);
                    const int width = stackSize.x + (put.empty() ? 0 : gap + putSize.x);
                    if (width <= room || amountFont.GetPointSize() <= floor)
                        break;
                }
                // When even the third form at the smallest font is too wide, the loop simply ends
                // with that one, and the two texts may run into each other.
                if (stackSize.x + (put.empty() ? 0 : gap + putSize.x) <= room)
                    break;
            }
        }
        // The stack starts 5 pixels from the tag's left edge and the amount ends 5 from its right,
        // which are the 10 pixels taken off in room.
        const wxPoint stackAt(s.x + 5, s.y + 18), putAt(s.x + tagW - 5 - putSize.x, s.y + 18);

        dc.SetFont(nameFont);
        dc.SetTextForeground(wxColour(255, 255, 255));
        const wxPoint nameAt(s.x - nameSize.x / 2 + tagW / 2, nameY);
        dc.DrawText(name, nameAt);
        m_drawnTexts[i].name = wxRect(nameAt, nameSize);

        if (pl.cardArea.x == -2)
            drawPicture(dc, m_bmpCardFold, folds.access(i).x, folds.access(i).y, true);

        // For as long as actionTime runs, the action takes the line of the two amounts.
        // winTimerAnimation counts it down, and the paint after its end brings the amounts back.
        if (showAction) {
            dc.SetFont(replayerFont(10, true));
            dc.SetTextForeground(wxColour(100, 100, 200));
            dc.GetTextExtent(pl.action, &w, &h);
            dc.DrawText(pl.action, s.x - w / 2 + tagW / 2, s.y + 16);
        } else {
            dc.SetFont(amountFont);
            dc.SetTextForeground(wxColour(0, 0, 0));
            dc.DrawText(stack, stackAt);
            m_drawnTexts[i].stack = wxRect(stackAt, stackSize);
            if (!put.empty()) {
                // Red for money put in, green for money gained.
                dc.SetTextForeground(pl.committed > 0 ? wxColour(155, 0, 0) : wxColour(0, 100, 0));
                dc.DrawText(put, putAt);
                m_drawnTexts[i].put = wxRect(putAt, putSize);
            }
        }

        // Uses the font sizes settled by the overlap loop above and records the rectangle really
        // drawn.
        if (betAmount[i] != 0)
            m_drawnTexts[i].bet = drawChipAmount(dc, betAmount[i], bets.access(i).x, bets.access(i).y,
                                                 m_betAlign10.access(i), betPoints[i]);
    }

    // The start is computed for five cards however many are dealt, so the flop does not move when
    // the turn and river come. On a table 700 wide with cards of 30 it is 350 - 175 / 2 = 263, and
    // the cards follow 35 apart.
    const int x0 = tableW / 2 - (5 * cardW + 25) / 2;
    for (int k = 0; k < m_board.getSize(); ++k) {
        // The board fills from the left, so the first empty place ends it.
        if (m_board.access(k).empty())
            break;
        drawCard(dc, m_board.access(k), x0 + k * (cardW + 5), 175, false);
    }

    drawChipAmount(dc, m_pot, tableW / 2, cardH + 180, ReplayerChips::AlignTop | ReplayerChips::AlignCentre);

    // The odds are for the player to act. With 100 in the pot, 50 bet this street and 50 to call
    // they are 150 / 50 = 3:1. Without a bet, or with no valid actor, the line is left out.
    if (m_currentBet > 0.001 && m_actor >= 0 && m_actor < m_players.getSize()) {
        const player_info& a = m_players.access(m_actor);
        const double potTotal = m_pot + m_streetBets;
        double toCall = m_currentBet - a.bet;
        const double stack = a.chips - a.committed;
        double winnable = potTotal;
        // A player who cannot cover the bet can only win what each opponent put in up to the
        // player's own total. With a stack of 20 against that bet of 50, the upper 30 do not
        // count, so the odds are 120 / 20 = 6:1, while the text still names the full pot of 150.
        if (toCall > stack) {
            toCall = stack;
            const double cap = a.bet + stack;
            for (int k = 0; k < m_players.getSize(); ++k)
                if (k != m_actor && m_players.access(k).bet > cap)
                    winnable -= m_players.access(k).bet - cap;
        }
        // With nothing left to call, because the bet is matched or the stack is empty, only the
        // pot is shown; this also avoids dividing by zero.
        const wxString text = toCall > 0.001 ? wxString::Format("Pot: %.2f Odds: %.2f:1", potTotal, winnable / toCall)
                                             : wxString::Format("Pot: %.2f", potTotal);
        dc.SetFont(replayerFont(12));
        dc.SetTextForeground(wxColour(255, 255, 255));
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        dc.DrawText(text, tableW / 2 - w / 2, 135);
    }
}

// Handled without doing anything, so the window is not cleared before winPaint fills it, which
// would flicker.
void WindowFrameReplayer::winErase(wxEraseEvent&) {}

// ---------------------------------------------------------------------------
// Pointer and timers

void WindowFrameReplayer::winMouseMove(wxMouseEvent& event)
{
    if (cardsPlayerAt(event.GetPosition()) >= 0)
        SetCursor(m_cursorHand);
    else
        SetCursor(wxNullCursor);
    // Over a name its plate cuts, the whole name.
    wxString tip;
    for (const SeatTexts& texts : m_drawnTexts)
        if (!texts.cutName.empty() && texts.name.Contains(event.GetPosition()))
            tip = texts.cutName;
    // The tip is touched only when its text changes. Setting it on every movement could keep it
    // from ever appearing.
    if (tip != GetToolTipText()) {
        if (tip.empty())
            UnsetToolTip();
        else
            SetToolTip(tip);
    }
}

void WindowFrameReplayer::winMouseUp(wxMouseEvent& event)
{
    // The cards turn when the button is released over them; where it was pressed does not matter.
    // The areas tested are those stored by the last paint.
    const int player = cardsPlayerAt(event.GetPosition());
    if (player < 0)
        return;
    toggleCards(player);
    Refresh(false);
}

void WindowFrameReplayer::winMouseDown(wxMouseEvent&) {}

// wxWidgets raises an assertion when a window loses the mouse capture and has no handler for it,
// so the empty one has to stay.
void WindowFrameReplayer::winMouseCaptureLost(wxMouseCaptureLostEvent&) {}

void WindowFrameReplayer::winTimerRefresh(wxTimerEvent&)
{
    step();
}

void WindowFrameReplayer::winTimerAnimation(wxTimerEvent&)
{
    bool changed = false;
    for (int i = 0; i < m_players.getSize(); ++i) {
        player_info& pl = m_players.access(i);
        // A remaining time that is not a multiple of the period ends below zero, which counts as
        // finished everywhere. The tick that ends an action still repaints, and that is what takes
        // its text away.
        if (pl.actionTime > 0) {
            pl.actionTime -= kAnimationPeriod;
            changed = true;
        }
    }
    if (changed)
        Refresh(false);
}

// ---------------------------------------------------------------------------
// Playback commands

void WindowFrameReplayer::btnStop(wxCommandEvent&)
{
    // Stopped before the hand is reset, so playback does not run on from the beginning by itself.
    m_timerRefresh.Stop();
    restartHand();
}

void WindowFrameReplayer::btnPlay(wxCommandEvent&)
{
    // One step per second. Starting a running timer only begins its second anew, so pressing Play
    // twice does not double the speed.
    m_timerRefresh.Start(1000, wxTIMER_CONTINUOUS);
}

void WindowFrameReplayer::btnPause(wxCommandEvent&)
{
    m_timerRefresh.Stop();
}

// None of these commands stops the step timer itself; the engine can do that through
// stopStepTimer.
void WindowFrameReplayer::btnGoBeg(wxCommandEvent&) { restartHand(); }
void WindowFrameReplayer::btnGoBack(wxCommandEvent&) { stepBack(); }
void WindowFrameReplayer::btnGoFwd(wxCommandEvent&) { step(); }
void WindowFrameReplayer::btnGoEnd(wxCommandEvent&) { playToEnd(); }
void WindowFrameReplayer::btnGoFlop(wxCommandEvent&) { playToStreet(StageDealFlop); }
void WindowFrameReplayer::btnGoTurn(wxCommandEvent&) { playToStreet(StageDealTurn); }
void WindowFrameReplayer::btnGoRiver(wxCommandEvent&) { playToStreet(StageDealRiver); }
void WindowFrameReplayer::btnHdGoBeg(wxCommandEvent&) { firstHand(); }
void WindowFrameReplayer::btnHdGoBack(wxCommandEvent&) { previousHand(); }
void WindowFrameReplayer::btnHdGoFwd(wxCommandEvent&) { nextHand(); }
void WindowFrameReplayer::btnHdGoEnd(wxCommandEvent&) { lastHand(); }

void WindowFrameReplayer::cmbHand(wxCommandEvent&)
{
    // The hand is chosen by its label's text, not by its index, so the entries must stay exactly
    // the labels readHands returned.
    if (m_cmbHand)
        chooseHand(m_cmbHand->GetValue());
}

// The keys go through the same handlers as the buttons, so a change to a button's behaviour holds
// for its key too.
void WindowFrameReplayer::menuGoBack(wxCommandEvent& event) { btnGoBack(event); }
void WindowFrameReplayer::menuGoFwd(wxCommandEvent& event) { btnGoFwd(event); }
void WindowFrameReplayer::menuGoBeg(wxCommandEvent& event) { btnGoBeg(event); }
void WindowFrameReplayer::menuGoEnd(wxCommandEvent& event) { btnGoEnd(event); }
void WindowFrameReplayer::menuHdGoBack(wxCommandEvent& event) { btnHdGoBack(event); }
void WindowFrameReplayer::menuHdGoFwd(wxCommandEvent& event) { btnHdGoFwd(event); }
void WindowFrameReplayer::menuHdGoBeg(wxCommandEvent& event) { btnHdGoBeg(event); }
void WindowFrameReplayer::menuHdGoEnd(wxCommandEvent& event) { btnHdGoEnd(event); }

// ---------------------------------------------------------------------------
// Options and notes

void WindowFrameReplayer::chkCheck(wxCommandEvent&)
{
    // A box that is not found counts as unticked.
    auto value = [&](int id) {
        wxCheckBox* box = wxDynamicCast(FindWindow(id), wxCheckBox);
        return box && box->GetValue();
    };
    const bool autoPlay = value(ID_AUTO_PLAY), known = value(ID_KNOWN), hero = value(ID_HERO),
               showHud = value(ID_SHOW_HUD);
    // Each option is written only when it differs from the stored one, as any of the four boxes
    // brings us here.
    if (autoPlay != ReplayerOptions::autoPlayHands())
        ReplayerOptions::autoPlayHands(autoPlay);
    if (known != ReplayerOptions::showKnownCards())
        ReplayerOptions::showKnownCards(known);
    if (hero != ReplayerOptions::showHeroCards())
        ReplayerOptions::showHeroCards(hero);
    // The new value is stored before the engine is told, and hudSwitched runs only on a real
    // change, so ticking another box does not disturb a HUD already shown.
    if (showHud != ReplayerOptions::showHud()) {
        ReplayerOptions::showHud(showHud);
        hudSwitched();
    }
    // Done whichever box was clicked, and before the repaint, since the painter shows the players'
    // cards and equities as they then are.
    applyCardOptions(known, hero);
    calculateEquity();
    Refresh(false);
}

void WindowFrameReplayer::btnNotes(wxCommandEvent&)
{
    ConnectionManager* manager = ConnectionManager::inst();
    wxString error;
    // The active database is asked. A null connection comes with its reason in error, which is
    // shown instead of the notes.
    SmartPointer<Connection> connection =
        manager->getConnectionWait(manager->getActiveDatabase(), error, "WindowFrameReplayer::btnNotes", true);
    auto fail = [&](const wxString& text) {
        wxMessageBoxVL3(WindowDialogMessage::escape(text), "Unable to Load Notes", wxOK | wxICON_ERROR, this, false,
                        wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    };
    if (connection.isNull()) {
        fail(error);
        return;
    }
    wxString table;
    // The table name is put straight into the statement's text, so it has to come from these
    // constants and never from the hand. A game code not listed leaves it empty, and the method
    // ends without a message.
    if (m_gameCode == "HH")
        table = "holdem_hand_summary";
    else if (m_gameCode == "THH")
        table = "tourney_holdem_hand_summary";
    else if (m_gameCode == "OH")
        table = "omaha_hand_summary";
    else if (m_gameCode == "TOH")
        table = "tourney_omaha_hand_summary";
    // The hand number comes from a hand text: it goes as a parameter, and one
    // that is not a number the column can hold finds nothing.
    if (table.empty() || !vlxIsBigintDigits(m_handNo))
        return;
    Array<PreparedStatement::datatype_e> types;
    types.append(PreparedStatement::typeBigInt);
    // The site goes into the text as an integer through %d, so it can carry nothing but a number.
    SmartPointer<PreparedStatement> statement = connection->prepare(
        wxString::Format("SELECT id_hand FROM %s WHERE hand_no = ?::bigint AND id_site = %d", table, m_hand.site_id),
        types, error);
    // Stays null both when preparing and when executing fails, so one check below reports either,
    // with a general text if the database gave none.
    SmartPointer<ResultSet> rows;
    if (!statement.isNull()) {
        Array<wxString> values;
        values.append(m_handNo);
        rows = statement->execute(values, error);
    }
    if (rows.isNull()) {
        fail(error.empty() ? wxString("SQL Error") : error);
        return;
    }
    // No row gives 0, which stands for a hand that is not stored; the button then does nothing.
    const int id = rows->next() ? rows->getInt(0) : 0;
    // The result is let go before the connection it was read from, and both before the notes open,
    // so this method does not hold on to a connection while the user writes.
    rows = SmartPointer<ResultSet>();
    connection = SmartPointer<Connection>();
    // The id only proves that the hand exists. The dialog is told the site, hand number and game
    // code and does not receive the id.
    if (id != 0)
        WindowDialogNotes::openHand(true, wxEmptyString, this, m_hand.site_id, m_handNo, m_hand.game, m_gameCode,
                                    nullptr, false, false);
}
