// The hand replayer: a fixed-size frame that plays the hands it was opened
// with on a painted ten-seat table, step by step, with the players'
// equities, an action log, playback and hand buttons, keys, the option
// boxes and the Notes button. The replay itself is ReplayEngine's; this
// frame draws it and turns the controls into its commands.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Replay/ReplayEngine.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/timer.h>

class wxCheckBox;
class wxComboBox;
class wxDC;
class wxTextCtrl;

class WindowFrameReplayer : public WindowFrame, public ReplayEngine
{
public:
    using player_info = ReplayEngine::player_info;

    // A new frame on a copy of the texts, shown; null for no texts.
    static WindowFrameReplayer* open(Array<wxString> texts);
    explicit WindowFrameReplayer(Array<wxString> texts);
    ~WindowFrameReplayer() override;

    // Fills the layout tables, once per process.
    static void initAreas();
    // The anchor of each of the ten seats (the middle of the name tag's lower
    // edge, in table-picture coordinates), whatever the hand. Safe from any
    // thread: it reads no bitmap.
    static Array<wxPoint> getCenterPoints(const HandHistoryDatabase::hand_info& hand);
    // Registers the replayer frames with the HUD's table manager.
    static void registerHooks();

    // The chips and text of an amount anchored at (x, y) by the flag bits,
    // the text in the given point size; the rectangle of the text drawn
    // (empty when nothing is drawn).
    wxRect drawChipAmount(wxDC& dc, double amount, int x, int y, int flags, int points = 10);
    // The amount as the name tag shows it: form 0 as formatMoney writes it,
    // 1 in whole units, 2 in thousands ("K") or millions ("M") from 1,000 up.
    wxString amountText(double amount, int form) const;
    // Where drawChipAmount would draw the amount's text.
    wxRect chipAmountText(wxDC& dc, double amount, int x, int y, int flags, int points);

    // Handlers (bound by the event table).
    void winPaint(wxPaintEvent& event);
    void winErase(wxEraseEvent& event);
    void winTimerRefresh(wxTimerEvent& event);
    void winTimerAnimation(wxTimerEvent& event);
    void winMouseDown(wxMouseEvent& event);
    void winMouseUp(wxMouseEvent& event);
    void winMouseMove(wxMouseEvent& event);
    void winMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void btnStop(wxCommandEvent& event);
    void btnPlay(wxCommandEvent& event);
    void btnPause(wxCommandEvent& event);
    void btnGoBeg(wxCommandEvent& event);
    void btnGoBack(wxCommandEvent& event);
    void btnGoFwd(wxCommandEvent& event);
    void btnGoEnd(wxCommandEvent& event);
    void btnGoFlop(wxCommandEvent& event);
    void btnGoTurn(wxCommandEvent& event);
    void btnGoRiver(wxCommandEvent& event);
    void btnHdGoBeg(wxCommandEvent& event);
    void btnHdGoBack(wxCommandEvent& event);
    void btnHdGoFwd(wxCommandEvent& event);
    void btnHdGoEnd(wxCommandEvent& event);
    void btnNotes(wxCommandEvent& event);
    void chkCheck(wxCommandEvent& event);
    void cmbHand(wxCommandEvent& event);
    void menuGoBack(wxCommandEvent& event);
    void menuGoFwd(wxCommandEvent& event);
    void menuGoBeg(wxCommandEvent& event);
    void menuGoEnd(wxCommandEvent& event);
    void menuHdGoBack(wxCommandEvent& event);
    void menuHdGoFwd(wxCommandEvent& event);
    void menuHdGoBeg(wxCommandEvent& event);
    void menuHdGoEnd(wxCommandEvent& event);

    bool stepTimerRunning() const { return m_timerRefresh.IsRunning(); }

    // The layout tables, in table-picture coordinates.
    static Array<wxPoint> m_seatArea10;
    static Array<wxPoint> m_betArea10;
    static Array<int> m_betAlign10;
    static Array<wxPoint> m_dealerArea10;
    static Array<wxPoint> m_foldArea10;
    static Array<wxRect> m_cardAreas;

    // The smallest point size a name is shrunk to.
    static const int kSmallestNameFont = 6;

    // The rectangles of the texts the last paint drew for each of the ten
    // seats (empty where it drew none): the name, the stack, the amount put
    // in so far and the bet's (or win's) amount beside its chips.
    struct SeatTexts
    {
        wxRect name, stack, put, bet;
        // The whole name, when the plate shows it cut.
        wxString cutName;
    };
    SeatTexts m_drawnTexts[10];

protected:
    void showLoadFailure() override;
    void showHandLabel(int index) override;
    void setReplayTitle(const wxString& title) override;
    void logCleared() override;
    void logAppended(const wxString& text) override;
    void stopStepTimer() override;
    void refreshTable() override;
    void updateHudStatus() override;
    void* ownerWindow() override { return static_cast<wxWindow*>(this); }
    // The HUD driver measures the frame's X window when a hand arrives: a
    // hand given before the frame is shown (the first one, from the
    // constructor) waits until open has shown it.
    void hudProcessHand(const HandHistoryDatabase::hand_info& hand) override;

private:
    // Gives the hand that waited for the frame to be shown, if any.
    void giveWaitingHudHand();
    // Makes the log's text area a whole number of lines high (the log keeps
    // its top; its last line stays at the bottom of the text area); false
    // while the toolkit has not placed the log yet.
    bool fitLogToWholeLines();
    // Fits the log once the toolkit has placed it.
    void winIdleFitLog(wxIdleEvent& event);

    // Draws the card of the text from the sheet; a text that is none of the
    // 52 cards gets a card back.
    void drawCard(wxDC& dc, const wxString& card, int x, int y, bool mask);

    bool m_hudHandWaits = false;
    HandHistoryDatabase::hand_info m_waitingHudHand;
    wxTimer m_timerRefresh;
    wxTimer m_timerAnimation;
    wxBitmap m_bmpTable;
    wxBitmap m_bmpNameTag;
    wxBitmap m_bmpNameTagActive;
    wxBitmap m_bmpCardBack;
    wxBitmap m_bmpCardFold;
    wxBitmap m_bmpCards;
    wxBitmap m_bmpChips;
    wxBitmap m_bmpDealer;
    wxCursor m_cursorHand;
    wxTextCtrl* m_log = nullptr;
    wxCheckBox* m_chkShowHud = nullptr;
    wxComboBox* m_cmbHand = nullptr;

    wxDECLARE_EVENT_TABLE();
};
