/*
 * Checks the order, lifetime and argument passing of the Signal classes. connect returns a Slot,
 * and a connection lives as long as some handle to it does, either that Slot or a SlotContainer it
 * was added to. emit calls the connected members from the newest to the oldest. In many tests the
 * listeners append to a shared trace text, so its final content shows both who was called and in
 * what order.
 */
#include "TestSupport.h"

#include "Foundation/Signal.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A listener that records its calls into a shared trace and may disconnect
// a connection of its choice while it runs.
struct Listener
{
    Listener(std::string name, std::string* trace) : m_name(std::move(name)), m_trace(trace) {}

    void onValue(int value)
    {
        *m_trace += m_name + std::to_string(value);
        // The trace is written before the disconnect, so a slot that removes itself still shows up
        // for the current value.
        if (m_dropDuring)
            m_dropDuring->disconnect();
    }
    void onAnswer(bool& answer) { answer = true; }

    std::string m_name;
    std::string* m_trace;
    Slot* m_dropDuring = nullptr;
    // Holds the listener's handles, so connections kept only here end when the listener is
    // destroyed.
    SlotContainer m_slots;
};

} // namespace

TEST(Signal, NewestConnectionRunsFirst)
{
    std::string trace;
    Signal_1<int> signal;
    signal.emit(1); // no connections: nothing happens
    Listener a("A", &trace), b("B", &trace), c("C", &trace);
    a.m_slots += signal.connect(&a, &Listener::onValue);
    b.m_slots += signal.connect(&b, &Listener::onValue);
    c.m_slots += signal.connect(&c, &Listener::onValue);
    signal.emit(1);
    EXPECT_EQ(trace, "C1B1A1");
}

TEST(Signal, SlotDisconnectingItselfDuringEmissionSkipsTheNext)
{
    std::string trace;
    Signal_1<int> signal;
    Listener a("A", &trace), b("B", &trace), c("C", &trace);
    a.m_slots += signal.connect(&a, &Listener::onValue);
    b.m_slots += signal.connect(&b, &Listener::onValue);
    // Kept as the only handle, outside m_slots, so that disconnecting it during the call really
    // ends the connection.
    Slot cSlot = signal.connect(&c, &Listener::onValue);
    c.m_dropDuring = &cSlot;
    signal.emit(1);
    // C removes itself while it runs, and this one emission then passes over B, the next in line;
    // the second emit reaches B again.
    EXPECT_EQ(trace, "C1A1");
    trace.clear();
    signal.emit(2);
    EXPECT_EQ(trace, "B2A2");
}

TEST(Signal, ConnectionEndsWithTheLastHandle)
{
    std::string trace;
    Signal_1<int> signal;
    Listener a("A", &trace);
    auto first = std::make_unique<SlotContainer>();
    auto second = std::make_unique<SlotContainer>();
    Slot slot = signal.connect(&a, &Listener::onValue);
    *first += slot;
    *second += slot;
    // Gives up this handle only. After first is gone too, second still holds the connection, and
    // so A1 is written.
    slot.disconnect();
    first.reset();
    signal.emit(1);
    EXPECT_EQ(trace, "A1");
    second.reset();
    signal.emit(2);
    EXPECT_EQ(trace, "A1");
}

TEST(Signal, SignalDestroyedBeforeItsListeners)
{
    std::string trace;
    auto listener = std::make_unique<Listener>("A", &trace);
    {
        Signal_1<int> signal;
        listener->m_slots += signal.connect(listener.get(), &Listener::onValue);
        // The local handle goes before the signal at the end of the block, so the handles in
        // m_slots are the ones that outlive it.
        Slot copy = signal.connect(listener.get(), &Listener::onValue);
        listener->m_slots += copy;
    }
    listener.reset(); // must not touch the dead signal (checked under the sanitizers)
    EXPECT_EQ(trace, "");
}

TEST(Signal, ReferenceArgumentsCarryAnswersBack)
{
    std::string trace;
    // With bool& as the argument type, the listener writes straight into the caller's variable.
    Signal_1<bool&> ask;
    Listener a("A", &trace);
    a.m_slots += ask.connect(&a, &Listener::onAnswer);
    bool answer = false;
    ask.emit(answer);
    EXPECT_TRUE(answer);
}

TEST(Signal, MemberSlotWithoutObjectIsSkippedAndTheOthersStillRun)
{
    std::string trace;
    Signal_1<int> signal;
    Listener a("A", &trace), b("B", &trace);
    a.m_slots += signal.connect(&a, &Listener::onValue);
    // Connected between A and B, so the emission from newest to oldest has to get past it to reach
    // A.
    Slot empty = signal.connect(new Slot_1_MemFunc<Listener, int>(&signal, nullptr, &Listener::onValue));
    b.m_slots += signal.connect(&b, &Listener::onValue);
    signal.emit(3);
    // The emission passes over the slot without an object, before and after
    // it in connection order.
    EXPECT_EQ(trace, "B3A3");
}

TEST(Signal, SevenArgumentSignal)
{
    struct Seven
    {
        void on(wxString a, wxString b, wxString c, wxString d, wxString e, wxString f, int n)
        {
            text = a + b + c + d + e + f + wxString::Format("%d", n);
        }
        wxString text;
    } seven;
    Signal_7<wxString, wxString, wxString, wxString, wxString, wxString, int> signal;
    Slot slot = signal.connect(&seven, &Seven::on);
    signal.emit("a", "b", "c", "d", "e", "f", 7);
    EXPECT_EQ(seven.text, "abcdef7");
}

// A slot taking the text by const reference shares it with every other
// slot: emit hands them one copy of the caller's text, emitLent the text
// itself; a slot taking it by value still gets its own.
TEST(Signal, ConstReferenceSlotsShareTheTextAndLentArgumentsAreNotCopied)
{
    struct Seen
    {
        void byReference(const wxString& text, int n)
        {
            at.push_back(&text);
            texts += text + wxString::Format("%d|", n);
        }
        void byValue(wxString text, int n)
        {
            at.push_back(&text);
            texts += text + wxString::Format("%d|", n);
        }
        // Addresses are kept only for comparing. The texts behind them may be gone after the call,
        // so they must not be dereferenced.
        std::vector<const wxString*> at;
        wxString texts;
    } first, second, copied;
    Signal_2<wxString, int> signal;
    Slot a = signal.connect(&first, &Seen::byReference);
    Slot b = signal.connect(&second, &Seen::byReference);
    Slot c = signal.connect(&copied, &Seen::byValue);
    const wxString line = L"Seat 1: caf\u00e9";
    signal.emit(line, 1);
    signal.emitLent(line, 2);
    const wxString expected = wxString(L"Seat 1: caf\u00e9") + "1|" + wxString(L"Seat 1: caf\u00e9") + "2|";
    EXPECT_EQ(first.texts, expected);
    EXPECT_EQ(second.texts, expected);
    EXPECT_EQ(copied.texts, expected);
    ASSERT_EQ(first.at.size(), 2u);
    ASSERT_EQ(second.at.size(), 2u);
    // emit made one copy for the by-reference slots: its address differs from that of line but is
    // the same for both.
    EXPECT_NE(first.at[0], &line);
    EXPECT_EQ(first.at[0], second.at[0]);
    EXPECT_EQ(first.at[1], &line);
    EXPECT_EQ(second.at[1], &line);
    EXPECT_NE(copied.at[1], &line);
}
