// The hand replayer's frame under the test display: opened as the
// statistics views open it, driven by its buttons, keys, chooser, option
// boxes and clicks, its Notes button on a stored and an unstored hand, the
// HUD's questions from another thread, and screenshots of its table.
#include "FixtureHands.h"
#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "PurgeDatabase.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Import/HandHistoryFeeder.h"
#include "Gui/Notes/WindowDialogNotes.h"
#include "Gui/Replay/WindowFrameReplayer.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "HudPeer.h"

#include "Hud/HudIpcInterface.h"
#include "Hud/HudServices.h"
#include "Hud/TableManager.h"
#include "Replay/ReplayerOptions.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using guitest::pumpUntil;

wxString fixtureText(const std::string& relative)
{
    const std::string bytes = vltest::readFile(vltest::fixturesDir() + "/handhistories/" + relative);
    if (HandHistoryFeederUTF16::isUTF16le(bytes) || HandHistoryFeederUTF16::isUTF16be(bytes))
        return HandHistoryFeederUTF16::fromUTF16(bytes, HandHistoryFeederUTF16::isUTF16le(bytes), true);
    wxString text = wxString::FromUTF8(bytes);
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

Array<wxString> texts(std::initializer_list<wxString> list)
{
    Array<wxString> out;
    for (const wxString& t : list)
        out.append(t);
    return out;
}

const char* const kUncalled = "cash/Stars/Flop/2025-NL-uncalled-bet.txt";
const char* const kAllin = "cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt";

void usePictures()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
}

void send(wxWindow* frame, wxEventType type, int id)
{
    wxCommandEvent event(type, id);
    event.SetEventObject(frame->FindWindow(id) ? frame->FindWindow(id) : frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

void closeAll()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<WindowFrameReplayer*>(w))
            w->Destroy();
    pumpUntil([] {
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<WindowFrameReplayer*>(w))
                return false;
        return true;
    });
}

class ReplayerFrame : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        if (!vltest::fixturesPresent()) {
            if (vltest::runningInCi())
                FAIL() << "the fixtures folder is missing";
            GTEST_SKIP() << "no fixtures folder: " << vltest::fixturesDir();
        }
        vltest::useShippedSites();
        usePictures();
    }
    void TearDown() override { closeAll(); }

    WindowFrameReplayer* open(std::initializer_list<wxString> list)
    {
        WindowFrameReplayer* frame = WindowFrameReplayer::open(texts(list));
        if (frame)
            pumpUntil([&] { return frame->IsShownOnScreen(); });
        return frame;
    }
    void shot(WindowFrameReplayer* frame, const wxString& name)
    {
        frame->Refresh();
        frame->Update();
        pumpUntil([] { return false; }, 300);
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(frame), std::vector<wxString>{}) << name;
        EXPECT_TRUE(guitest::windowShot(frame, name)) << name;
    }
};

TEST_F(ReplayerFrame, OpensFromTheStatisticsViewsWithItsFirstStepPlayed)
{
    vltest::RecordingBoxes boxes;
    EXPECT_EQ(WindowFrameReplayer::open(Array<wxString>()), nullptr);

    const size_t before = wxTopLevelWindows.size();
    StatsDialogServices::get()->windowFrameReplayerOpen(texts({fixtureText(kUncalled), fixtureText(kAllin)}));
    StatsDialogServices::get()->windowFrameReplayerOpen(texts({fixtureText(kUncalled)}));
    std::vector<WindowFrameReplayer*> frames;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<WindowFrameReplayer*>(w))
            frames.push_back(f);
    ASSERT_EQ(frames.size(), 2u) << "every call opens a frame of its own";
    EXPECT_EQ(wxTopLevelWindows.size(), before + 2);
    WindowFrameReplayer* two = frames[0]->m_hands.getSize() == 2 ? frames[0] : frames[1];
    EXPECT_EQ(two->m_step, 1);
    EXPECT_EQ(two->GetClientSize(), wxSize(700, 470));
    EXPECT_EQ(two->GetTitle(), "Playback for PokerStars - " + two->m_hand.limit + " - Texas Holdem");
    auto* chooser = wxDynamicCast(two->FindWindow(1020), wxComboBox);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->GetCount(), 2u);
    EXPECT_EQ(chooser->GetValue(), "255867983097");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ReplayerFrame, NothingToReplayDisablesTheControls)
{
    vltest::RecordingBoxes boxes;
    WindowFrameReplayer* frame = open({wxString()});
    ASSERT_TRUE(frame);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "There is no hand history to replay.");
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Replay");
    for (int id : {0, 1, 2, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1020})
        EXPECT_FALSE(frame->FindWindow(id)->IsEnabled()) << id;
    for (int id : {1016, 1017, 1018})
        EXPECT_TRUE(frame->FindWindow(id)->IsEnabled()) << id;
    send(frame, wxEVT_BUTTON, 1006);
    EXPECT_EQ(frame->m_step, 0);
}

TEST_F(ReplayerFrame, ButtonsKeysAndChooserDriveTheReplay)
{
    vltest::RecordingBoxes boxes;
    WindowFrameReplayer* frame = open({fixtureText(kUncalled), "not a hand", fixtureText(kAllin)});
    ASSERT_TRUE(frame);
    send(frame, wxEVT_BUTTON, 1006);
    send(frame, wxEVT_BUTTON, 1006);
    EXPECT_EQ(frame->m_step, 3);
    send(frame, wxEVT_BUTTON, 1005);
    EXPECT_EQ(frame->m_step, 2);
    send(frame, wxEVT_BUTTON, 1008);
    EXPECT_EQ(frame->m_stage, 5) << "stopped after the flop was dealt";
    send(frame, wxEVT_BUTTON, 1007);
    EXPECT_TRUE(frame->m_handDone);
    send(frame, wxEVT_BUTTON, 1004);
    EXPECT_EQ(frame->m_step, 1);

    // The hand buttons: onto the text no site takes, then past it.
    send(frame, wxEVT_BUTTON, 1013);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Load");
    EXPECT_EQ(boxes.boxes[0].message, "The replayer was not able to load the hand history");
    EXPECT_EQ(frame->m_handNo, "255867983097");
    send(frame, wxEVT_BUTTON, 1013);
    EXPECT_EQ(frame->m_handIndex, 2);
    EXPECT_NE(frame->m_handNo, "255867983097");
    send(frame, wxEVT_BUTTON, 1013);
    EXPECT_EQ(frame->m_handIndex, 2) << "no hand after the last";
    send(frame, wxEVT_BUTTON, 1011);
    EXPECT_EQ(frame->m_handIndex, 0);

    // The keys: the commands of the accelerator table, and a real Ctrl+Right
    // and Right pressed on the display.
    send(frame, wxEVT_MENU, 1022);
    EXPECT_EQ(frame->m_step, 2);
    send(frame, wxEVT_MENU, 1028);
    EXPECT_EQ(frame->m_handIndex, 2);
    send(frame, wxEVT_MENU, 1027);
    EXPECT_EQ(frame->m_handIndex, 0);
    frame->Raise();
    frame->SetFocus();
    pumpUntil([] { return false; }, 200);
    wxUIActionSimulator keys;
    keys.Char(WXK_RIGHT, wxMOD_CONTROL);
    EXPECT_TRUE(pumpUntil([&] { return frame->m_handIndex == 1; }, 3000)) << "Ctrl+Right: the next hand";
    keys.Char(WXK_RIGHT, wxMOD_CONTROL);
    EXPECT_TRUE(pumpUntil([&] { return frame->m_handIndex == 2; }, 3000));
    const int step = frame->m_step;
    keys.Char(WXK_RIGHT);
    EXPECT_TRUE(pumpUntil([&] { return frame->m_step == step + 1; }, 3000)) << "Right: one step";

    // The chooser loads the first hand whose label starts with its text.
    auto* chooser = wxDynamicCast(frame->FindWindow(1020), wxComboBox);
    chooser->SetSelection(0);
    send(frame, wxEVT_COMBOBOX, 1020);
    EXPECT_EQ(frame->m_handIndex, 0);
    EXPECT_EQ(frame->m_step, 1);

    // Play and pause run and stop the step timer; the timer plays steps.
    send(frame, wxEVT_BUTTON, 1);
    EXPECT_TRUE(frame->stepTimerRunning());
    EXPECT_TRUE(pumpUntil([&] { return frame->m_step >= 2; }, 3000));
    send(frame, wxEVT_BUTTON, 2);
    EXPECT_FALSE(frame->stepTimerRunning());
}

TEST_F(ReplayerFrame, OptionsPersistAndClicksTurnKnownCards)
{
    WindowFrameReplayer* frame = open({fixtureText(kUncalled)});
    ASSERT_TRUE(frame);
    WindowFrameReplayer::player_info* hero = nullptr;
    for (int i = 0; i < frame->m_players.getSize(); ++i)
        if (frame->m_players.access(i).hero)
            hero = &frame->m_players.access(i);
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->showCards) << "a fresh settings file keeps the cards face down";

    // Paint, then click the hero's cards: they turn face up, and back.
    frame->Refresh();
    frame->Update();
    pumpUntil([&] { return hero->cardArea.width > 0; });
    const wxPoint middle(hero->cardArea.x + hero->cardArea.width / 2, hero->cardArea.y + hero->cardArea.height / 2);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(middle);
    frame->GetEventHandler()->ProcessEvent(up);
    EXPECT_TRUE(hero->showCards);
    frame->GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(hero->showCards);
    // A click beside every card does nothing.
    wxMouseEvent elsewhere(wxEVT_LEFT_UP);
    elsewhere.SetPosition(wxPoint(5, 300));
    frame->GetEventHandler()->ProcessEvent(elsewhere);
    EXPECT_FALSE(hero->showCards);

    // The hero box: stored, and the hero's cards follow it.
    auto* heroBox = wxDynamicCast(frame->FindWindow(1018), wxCheckBox);
    heroBox->SetValue(true);
    send(frame, wxEVT_CHECKBOX, 1018);
    EXPECT_TRUE(ReplayerOptions::showHeroCards());
    EXPECT_TRUE(hero->showCards);
    auto* autoBox = wxDynamicCast(frame->FindWindow(1016), wxCheckBox);
    autoBox->SetValue(false);
    send(frame, wxEVT_CHECKBOX, 1016);
    EXPECT_FALSE(ReplayerOptions::autoPlayHands());
    closeAll();

    WindowFrameReplayer* again = open({fixtureText(kUncalled)});
    EXPECT_TRUE(wxDynamicCast(again->FindWindow(1018), wxCheckBox)->GetValue());
    EXPECT_FALSE(wxDynamicCast(again->FindWindow(1016), wxCheckBox)->GetValue());
}

TEST_F(ReplayerFrame, NotesWithoutADatabaseSayWhy)
{
    vltest::RecordingBoxes boxes;
    WindowFrameReplayer* frame = open({fixtureText(kUncalled)});
    ASSERT_TRUE(frame);
    send(frame, wxEVT_BUTTON, 1015);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Load Notes");
    EXPECT_EQ(frame->m_step, 1) << "the replay is not changed";
}

TEST_F(ReplayerFrame, SeatAnchorsComeFromAnotherThreadWhileTheGuiThreadWaits)
{
    WindowFrameReplayer::registerHooks();
    HudReplayerFrames* frames = HudServices::replayerFrames();
    ASSERT_TRUE(frames);
    // The GUI thread blocks here, as it does in removeHandTable, without
    // running any event: the answer must not need it.
    std::future<Array<wxPoint>> points =
        std::async(std::launch::async, [&] { return frames->getCenterPoints(HandHistoryDatabase::hand_info()); });
    ASSERT_EQ(points.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const Array<wxPoint> got = points.get();
    ASSERT_EQ(got.getSize(), 10);
    EXPECT_EQ(got.access(0), wxPoint(402 + 50, 19 + 36)) << "the middle of the tag's lower edge";
    EXPECT_EQ(got.access(7), wxPoint(14 + 50, 182 + 36));

    WindowFrameReplayer* frame = open({fixtureText(kUncalled)});
    wxString title;
    int w = 0, h = 0, id = 0;
    ASSERT_TRUE(frames->describe(static_cast<wxWindow*>(frame), title, w, h, id));
    EXPECT_EQ(title, frame->GetTitle());
    EXPECT_EQ(wxSize(w, h), frame->GetSize());
    EXPECT_NE(id, 0);
    int other = 0;
    EXPECT_FALSE(frames->describe(&other, title, w, h, id)) << "not a replayer";
}

TEST_F(ReplayerFrame, TableLayout)
{
    WindowFrameReplayer::initAreas();
    WindowFrameReplayer::initAreas();
    ASSERT_EQ(WindowFrameReplayer::m_seatArea10.getSize(), 10) << "filled once";
    ASSERT_EQ(WindowFrameReplayer::m_cardAreas.getSize(), 52);
    EXPECT_EQ(WindowFrameReplayer::m_cardAreas.access(0), wxRect(0, 0, 30, 40));
    EXPECT_EQ(WindowFrameReplayer::m_cardAreas.access(51), wxRect(360, 120, 30, 40));
    EXPECT_EQ(WindowFrameReplayer::m_foldArea10.access(2), wxPoint(547, 184));
    EXPECT_EQ(WindowFrameReplayer::m_betAlign10.access(2), 24);
}

// The action log, kept scrolled to its last line, shows whole lines: no
// line that shows starts above the top of the log's text area.
TEST_F(ReplayerFrame, TheLogShowsWholeLinesAtItsEnd)
{
    WindowFrameReplayer* frame = open({fixtureText(kUncalled)});
    ASSERT_TRUE(frame);
    wxTextCtrl* log = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && text->IsMultiLine())
            log = text;
    ASSERT_TRUE(log);
    while (frame->m_stage < 11)
        send(frame, wxEVT_BUTTON, 1006);
    pumpUntil([] { return false; }, 300);
    ASSERT_GT(log->GetNumberOfLines(), 8) << "more lines than the log shows";

    const auto top = [&](int line) { return log->PositionToCoords(log->XYToPosition(0, line)).y; };
    const int pitch = top(1) - top(0);
    ASSERT_GT(pitch, 0);
    int shown = 0;
    for (int line = 0; line < log->GetNumberOfLines(); ++line) {
        const int y = top(line);
        if (y + pitch <= 0)
            continue;
        EXPECT_GE(y, 0) << "line " << line << " of " << log->GetNumberOfLines() << " is cut at the top";
        ++shown;
    }
    EXPECT_GE(shown, 3);
}

// A full table of large amounts: each seat's name, stack and amount put in
// stay whole inside its name tag, and no text a seat draws (its bet's amount
// included) runs into another text of the table.
TEST_F(ReplayerFrame, LargeStacksAndBetsKeepTheirTextsApart)
{
    WindowFrameReplayer* frame = open({fixtureText(kUncalled)});
    ASSERT_TRUE(frame);
    ASSERT_GT(frame->m_players.getSize(), 0);
    struct Case
    {
        double chips, committed, bet;
    };
    // Seats 1 to 9: long stacks with long amounts put in (lost and won),
    // a long stack alone, a long amount beside a short stack, and the text
    // of a bet too large for chips.
    const Case cases[9] = {
        {1234567.89, 1234567.89, 1234567.89}, {2345678.91, 345678.12, 345678.12},
        {9876543.21, -1234567.89, 0},         {1234567.89, 0, 0},
        {12.5, 1234567.89, 1234567.89},       {1234567.89, 1234567.89, 21474836.48},
        {7654321.09, 654321.98, 54321.76},    {1234567.89, 1234567.89, 1234567.89},
        {98765432.10, 87654321.09, 87654321.09},
    };
    const WindowFrameReplayer::player_info model = frame->m_players.access(0);
    while (frame->m_players.getSize() > 0)
        frame->m_players.remove(0);
    for (int k = 0; k < 9; ++k) {
        WindowFrameReplayer::player_info player = model;
        player.seat = k + 1;
        player.name = wxString::Format("Player%d", k + 1);
        player.chips = cases[k].chips;
        player.committed = cases[k].committed;
        player.bet = cases[k].bet;
        player.won = 0;
        player.actionTime = 0;
        frame->m_players.append(player);
    }
    frame->m_actor = -1;
    shot(frame, "replayer-large-amounts");

    // The shorter forms a tag falls back to, the sign kept before the
    // currency's.
    const struct
    {
        double amount;
        int form;
        const char* text;
    } forms[] = {
        {1234567.89, 0, "$1,234,567.89"}, {1234567.89, 1, "$1,234,568"}, {1234567.89, 2, "$1.23M"},
        {-654321.98, 2, "-$654.3K"},      {-999.5, 2, "-$1,000"},        {12.5, 2, "$13"},
    };
    for (const auto& f : forms)
        EXPECT_EQ(frame->amountText(f.amount, f.form), f.text) << f.amount << " form " << f.form;

    const wxRect client(frame->GetClientSize());
    std::vector<std::pair<std::string, wxRect>> drawn;
    for (int k = 0; k < 9; ++k) {
        const WindowFrameReplayer::SeatTexts& t = frame->m_drawnTexts[k];
        const std::string seat = "seat " + std::to_string(k + 1);
        ASSERT_FALSE(t.name.IsEmpty()) << seat;
        ASSERT_FALSE(t.stack.IsEmpty()) << seat;
        EXPECT_EQ(t.put.IsEmpty(), cases[k].committed == 0) << seat;
        EXPECT_EQ(t.bet.IsEmpty(), cases[k].bet == 0) << seat;
        // The tag's left and right edges.
        const int left = WindowFrameReplayer::m_seatArea10.access(k).x, right = left + 100;
        for (const wxRect& r : {t.name, t.stack, t.put}) {
            if (r.IsEmpty())
                continue;
            EXPECT_GE(r.GetLeft(), left) << seat << ": a text cut at the tag's left";
            EXPECT_LE(r.GetRight(), right) << seat << ": a text cut at the tag's right";
            EXPECT_LE(r.GetHeight(), 36) << seat;
        }
        drawn.push_back({seat + " name", t.name});
        drawn.push_back({seat + " stack", t.stack});
        drawn.push_back({seat + " put", t.put});
        drawn.push_back({seat + " bet", t.bet});
    }
    for (size_t a = 0; a < drawn.size(); ++a) {
        if (drawn[a].second.IsEmpty())
            continue;
        EXPECT_TRUE(client.Contains(drawn[a].second)) << drawn[a].first << " leaves the frame";
        for (size_t b = a + 1; b < drawn.size(); ++b) {
            if (!drawn[b].second.IsEmpty()) {
                EXPECT_FALSE(drawn[a].second.Intersects(drawn[b].second))
                    << drawn[a].first << " runs into " << drawn[b].first;
            }
        }
    }
}

// A name of 58 characters, still too long at the smallest font, ends in an
// ellipsis inside its plate, the equity after it whole; the pointer over it
// shows the whole name. A short name is drawn whole and has no tip.
TEST_F(ReplayerFrame, ALongNameIsCutInsideItsPlateWithItsTip)
{
    WindowFrameReplayer* frame = open({fixtureText(kUncalled)});
    ASSERT_TRUE(frame);
    ASSERT_GT(frame->m_players.getSize(), 1);
    const wxString longName = "Maximilian_Alexander_Vandenberghe_of_Longname_Hall_the_3rd";
    const int seat = frame->m_players.access(0).seat - 1, other = frame->m_players.access(1).seat - 1;
    frame->m_players.access(0).name = longName;
    frame->m_players.access(1).name = "Hero";
    shot(frame, "replayer-long-name");

    const WindowFrameReplayer::SeatTexts& cut = frame->m_drawnTexts[seat];
    const int left = WindowFrameReplayer::m_seatArea10.access(seat).x, right = left + 100;
    EXPECT_EQ(cut.cutName, longName);
    EXPECT_GE(cut.name.GetLeft(), left);
    EXPECT_LE(cut.name.GetRight(), right);
    EXPECT_EQ(frame->m_drawnTexts[other].cutName, "");

    auto pointAt = [&](const wxRect& r) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
        frame->GetEventHandler()->ProcessEvent(motion);
        return frame->GetToolTipText();
    };
    EXPECT_EQ(pointAt(cut.name), longName);
    EXPECT_EQ(pointAt(frame->m_drawnTexts[other].name), "");
}

TEST_F(ReplayerFrame, Screenshots)
{
    WindowFrameReplayer* frame = open({fixtureText(kUncalled)});
    ASSERT_TRUE(frame);
    shot(frame, "replayer-deal");
    send(frame, wxEVT_BUTTON, 1006);
    send(frame, wxEVT_BUTTON, 1006); // Player3 raises: the pot line for Player4
    shot(frame, "replayer-bet-pot-line");
    // Known cards face up; the showdown.
    auto* known = wxDynamicCast(frame->FindWindow(1017), wxCheckBox);
    known->SetValue(true);
    send(frame, wxEVT_CHECKBOX, 1017);
    while (frame->m_stage < 11)
        send(frame, wxEVT_BUTTON, 1006);
    // The animation timer takes the action words down after 13 ticks.
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (int i = 0; i < frame->m_players.getSize(); ++i)
                if (frame->m_players.access(i).actionTime > 0)
                    return false;
            return true;
        },
        5000));
    shot(frame, "replayer-showdown-equities");
    send(frame, wxEVT_BUTTON, 1006);
    shot(frame, "replayer-winner-chips");

    // A name too long for its tag is drawn smaller, down to a floor.
    frame->m_players.access(0).name = "AVeryLongPlayerNameIndeedThatNeverFits";
    frame->m_players.access(1).name = "Medium length name";
    shot(frame, "replayer-shrunk-name");
    closeAll();

    WindowFrameReplayer* tournament = open({fixtureText("tour/Stars/Flop/NLHE-2max-USD-STT-20-201209.txt")});
    ASSERT_TRUE(tournament);
    for (int i = 0; i < 3; ++i)
        send(tournament, wxEVT_BUTTON, 1006);
    shot(tournament, "replayer-tournament");
}

// Notes on a hand stored in the active database and on one that is not.
class ReplayerNotes : public vltest::PurgeDatabase
{
protected:
    void SetUp() override
    {
        vltest::PurgeDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        usePictures();
    }
    void TearDown() override
    {
        closeAll();
        vltest::PurgeDatabase::TearDown();
    }
};

TEST_F(ReplayerNotes, OpensTheNotesOfAStoredHandOnly)
{
    vltest::RecordingBoxes boxes;
    const std::string stored = vltest::readFile(vltest::fixturesDir() +
                                                "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt");
    ASSERT_FALSE(stored.empty());
    const wxString text = wxString::FromUTF8(stored);
    WindowFrameReplayer* frame = WindowFrameReplayer::open(texts({text}));
    ASSERT_TRUE(frame);
    bool opened = false;
    guitest::OnModal<WindowDialogNotes> close([&](WindowDialogNotes* d) {
        opened = true;
        d->EndModal(wxID_CANCEL);
    });
    send(frame, wxEVT_BUTTON, 1015);
    EXPECT_TRUE(opened) << "the notes of the stored hand";
    EXPECT_TRUE(boxes.boxes.empty());

    WindowFrameReplayer* other = WindowFrameReplayer::open(texts({fixtureText(kUncalled)}));
    bool openedOther = false;
    guitest::OnModal<WindowDialogNotes> watch([&](WindowDialogNotes* d) {
        openedOther = true;
        d->EndModal(wxID_CANCEL);
    });
    send(other, wxEVT_BUTTON, 1015);
    pumpUntil([] { return false; }, 200);
    EXPECT_FALSE(openedOther) << "a hand the database does not hold opens nothing";
    EXPECT_TRUE(boxes.boxes.empty());
}

// The HUD over the replayer, with the active database for its statistics
// (the driver stops when it cannot connect).
class ReplayerHud : public ReplayerNotes
{
};

// The program's HUD driver with the stand-in HUD: the replayed hand becomes
// a "Replayer: ..." table bound to the frame's own window, and the table
// leaves when the HUD is switched off and when the frame closes.
TEST_F(ReplayerHud, TheHudDriverTracksTheReplayedHandUntilSwitchedOffAndClosed)
{
    // The driver's log, for a failure to say what the driver did.
    dbtest::LogCapture log;
    vltest::HudPeer peer;
    HudIpcInterface link(peer.settings());
    HudIpcInterface::setForTests(&link);
    TableManager* driver = TableManager::inst();
    // The driver's thread ends before the link it uses does, also when a
    // check below gives up.
    struct Ending
    {
        TableManager* driver;
        ~Ending()
        {
            closeAll();
            driver->shutdown();
            HudIpcInterface::setForTests(nullptr);
        }
    } ending{driver};
    WindowFrameReplayer::registerHooks();
    Options::setBoolean("HandReplayer", "AlwaysAllowHud", true);
    ReplayerOptions::showHud(true);

    // The replayer tables the driver tracks, as "name|window id".
    auto replayerTables = [driver] {
        wxMutexLocker lock(driver->getMutex());
        std::vector<std::string> found;
        for (int i = 0; i < driver->tables().getSize(); ++i) {
            const TableManager::table_info& table = driver->tables().access(i);
            if (table.m_tableName.StartsWith("Replayer: "))
                found.push_back(table.m_tableName.utf8_string() + "|" + std::to_string(table.m_window.windowId));
        }
        return found;
    };
    auto newLines = [&peer](int windowId) {
        const std::string lines = peer.received(), start = "new\t" + std::to_string(windowId) + "\t";
        int n = 0;
        for (size_t at = lines.find(start); at != std::string::npos; at = lines.find(start, at + 1))
            ++n;
        return n;
    };

    WindowFrameReplayer* frame = WindowFrameReplayer::open(texts({fixtureText(kUncalled)}));
    ASSERT_TRUE(frame);
    pumpUntil([&] { return frame->IsShownOnScreen(); });
    wxString title;
    int w = 0, h = 0, xid = 0;
    ASSERT_TRUE(HudServices::replayerFrames()->describe(static_cast<wxWindow*>(frame), title, w, h, xid));
    // The fixture's table "Olga", told apart from other replayers' by the frame.
    const std::string expected =
        wxString::Format("Replayer: Olga %p|%d", static_cast<wxWindow*>(frame), xid).utf8_string();
    // Shown: the table is found over the frame and its overlay made.
    ASSERT_TRUE(pumpUntil([&] { return replayerTables() == std::vector<std::string>{expected}; }, 10000))
        << ::testing::PrintToString(replayerTables()) << "\n" << log.text();
    EXPECT_TRUE(pumpUntil([&] { return newLines(xid) == 1; }, 10000)) << peer.received();

    auto* showHud = wxDynamicCast(frame->FindWindow(1019), wxCheckBox);
    ASSERT_TRUE(showHud);
    showHud->SetValue(false);
    send(frame, wxEVT_CHECKBOX, 1019);
    EXPECT_TRUE(replayerTables().empty()) << "switched off: " << ::testing::PrintToString(replayerTables());

    showHud->SetValue(true);
    send(frame, wxEVT_CHECKBOX, 1019);
    ASSERT_TRUE(pumpUntil([&] { return replayerTables() == std::vector<std::string>{expected}; }, 10000))
        << "switched on again: " << ::testing::PrintToString(replayerTables());
    EXPECT_TRUE(pumpUntil([&] { return newLines(xid) == 2; }, 10000)) << peer.received();

    closeAll();
    EXPECT_TRUE(replayerTables().empty()) << "closed: " << ::testing::PrintToString(replayerTables());
}

} // namespace
