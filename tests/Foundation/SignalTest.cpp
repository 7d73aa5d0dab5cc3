#include "TestSupport.h"

#include "Foundation/Signal.h"

#include <memory>
#include <string>

namespace {

// A listener that records its calls into a shared trace and may disconnect
// a connection of its choice while it runs.
struct Listener
{
    Listener(std::string name, std::string* trace) : m_name(std::move(name)), m_trace(trace) {}

    void onValue(int value)
    {
        *m_trace += m_name + std::to_string(value);
        if (m_dropDuring)
            m_dropDuring->disconnect();
    }
    void onAnswer(bool& answer) { answer = true; }

    std::string m_name;
    std::string* m_trace;
    Slot* m_dropDuring = nullptr;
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
    Slot cSlot = signal.connect(&c, &Listener::onValue);
    c.m_dropDuring = &cSlot;
    signal.emit(1);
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
        Slot copy = signal.connect(listener.get(), &Listener::onValue);
        listener->m_slots += copy;
    }
    listener.reset(); // must not touch the dead signal (checked under the sanitizers)
    EXPECT_EQ(trace, "");
}

TEST(Signal, ReferenceArgumentsCarryAnswersBack)
{
    std::string trace;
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
