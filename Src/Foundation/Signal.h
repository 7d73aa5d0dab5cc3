// Typed synchronous notification. A class exposes a signal member; listeners
// connect member functions to it and keep the returned Slot handle in a
// SlotContainer member, so their connections end when they are destroyed.
// emit() calls every connected slot at once on the emitting thread, newest
// connection first. Nothing is locked: one signal is used by one thread at a
// time, as its owner decides.
#pragma once

#include "Foundation/Array.h"

#include <type_traits>

class SlotBase;

// Base of every signal.
class Signal
{
public:
    virtual ~Signal() {}
    virtual void removeSlot(SlotBase* slot) = 0;
};

// Base of every slot object: the signal it is connected to (null once
// disconnected).
class SlotBase
{
public:
    explicit SlotBase(Signal* signal) : m_signal(signal) {}
    virtual ~SlotBase() { disconnect(); }

    void disconnect()
    {
        if (m_signal) {
            Signal* signal = m_signal;
            m_signal = nullptr;
            signal->removeSlot(this);
        }
    }

    Signal* getSignal() const { return m_signal; }

private:
    SlotBase(const SlotBase&) = delete;
    SlotBase& operator=(const SlotBase&) = delete;

    Signal* m_signal;
};

// Slot base of one arity: the call with the signal's argument types.
template <class... A>
class SlotBaseOf : public SlotBase
{
public:
    explicit SlotBaseOf(Signal* signal) : SlotBase(signal) {}
    // The arguments are the emitter's own copies, lent to each slot in turn:
    // a listener that takes them by value copies them once, not twice.
    virtual void call(const A&... arguments) = 0;
};

// A slot that calls a member function of a listener object, whose
// parameters P take the signal's arguments A: as they are, or otherwise (a
// text by const reference, not copied).
template <class O, class P, class... A>
class SlotMemFuncTaking;

template <class O, class... P, class... A>
class SlotMemFuncTaking<O, void(P...), A...> : public SlotBaseOf<A...>
{
public:
    typedef void (O::*Method)(P...);

    SlotMemFuncTaking(Signal* signal, O* object, Method method)
        : SlotBaseOf<A...>(signal), m_object(object), m_method(method)
    {
    }

    void call(const A&... arguments) override
    {
        if (m_object && m_method)
            (m_object->*m_method)(arguments...);
    }

private:
    O* m_object;
    Method m_method;
};

// The member function slot whose parameters are the signal's types.
template <class O, class... A>
using SlotMemFuncOf = SlotMemFuncTaking<O, void(A...), A...>;

// A counted handle of one connection. The last handle to go disconnects the
// slot object from its signal and deletes it.
class Slot
{
public:
    Slot() {}
    explicit Slot(SlotBase* slot);
    Slot(const Slot& other);
    ~Slot() { disconnect(); }

    Slot& operator=(const Slot& other);
    void disconnect();

private:
    SlotBase* m_slot = nullptr;
    int* m_count = nullptr;
};

// The connections of one listener; dropping it ends them.
class SlotContainer
{
public:
    struct container
    {
        Slot slot;
        wxString name;
    };

    void addSlot(Slot slot, wxString name)
    {
        container entry;
        entry.slot = slot;
        entry.name = name;
        m_slots.append(entry);
    }

    SlotContainer& operator+=(Slot slot)
    {
        addSlot(slot, wxString());
        return *this;
    }

private:
    Array<container> m_slots;
};

// A signal over the argument types A. Slots are kept newest first.
template <class... A>
class SignalOf : public Signal
{
public:
    typedef SlotBaseOf<A...> SlotType;

    SignalOf() {}

    // Disconnects every slot object still connected; they stay alive until
    // their handles go and then no longer touch this signal.
    ~SignalOf() override
    {
        Array<SlotType*> slots = m_slots;
        m_slots.refDec();
        for (int i = 0; i < slots.getSize(); ++i)
            slots.access(i)->disconnect();
    }

    Slot connect(SlotType* slot)
    {
        m_slots.insert(slot, 0);
        return Slot(slot);
    }

    template <class O, class B, class... P>
    Slot connect(O* object, void (B::*method)(P...))
    {
        return connect(new SlotMemFuncTaking<B, void(P...), A...>(this, object, method));
    }

    // Calls each connected slot. Size and element are read anew at each
    // step, so a slot that disconnects itself makes the next one skipped and
    // a slot connected during emission is not called in it. The arguments
    // are copied (or moved) in once here; every slot sees these copies.
    void emit(A... arguments)
    {
        for (int i = 0; i < m_slots.getSize(); ++i)
            m_slots.access(i)->call(arguments...);
    }

    // The same with the caller's own arguments lent to every slot, not
    // copied first: for values that no slot changes while it runs (a line
    // of a file, tens of thousands of them). A slot that takes a text by
    // const reference then copies nothing.
    void emitLent(const std::remove_reference_t<A>&... arguments)
    {
        for (int i = 0; i < m_slots.getSize(); ++i)
            m_slots.access(i)->call(arguments...);
    }

    void removeSlot(SlotBase* slot) override
    {
        for (int i = 0; i < m_slots.getSize(); ++i)
            if (static_cast<SlotBase*>(m_slots.access(i)) == slot) {
                m_slots.remove(i);
                return;
            }
    }

private:
    SignalOf(const SignalOf&) = delete;
    SignalOf& operator=(const SignalOf&) = delete;

    Array<SlotType*> m_slots;
};

// The signal and slot families by arity (there is no six-argument signal).
typedef SignalOf<> Signal_0;
template <class A1> using Signal_1 = SignalOf<A1>;
template <class A1, class A2> using Signal_2 = SignalOf<A1, A2>;
template <class A1, class A2, class A3> using Signal_3 = SignalOf<A1, A2, A3>;
template <class A1, class A2, class A3, class A4> using Signal_4 = SignalOf<A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5>
using Signal_5 = SignalOf<A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using Signal_7 = SignalOf<A1, A2, A3, A4, A5, A6, A7>;

typedef SlotBaseOf<> Slot_0_Base;
template <class A1> using Slot_1_Base = SlotBaseOf<A1>;
template <class A1, class A2> using Slot_2_Base = SlotBaseOf<A1, A2>;
template <class A1, class A2, class A3> using Slot_3_Base = SlotBaseOf<A1, A2, A3>;
template <class A1, class A2, class A3, class A4> using Slot_4_Base = SlotBaseOf<A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5>
using Slot_5_Base = SlotBaseOf<A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using Slot_7_Base = SlotBaseOf<A1, A2, A3, A4, A5, A6, A7>;

template <class O> using Slot_0_MemFunc = SlotMemFuncOf<O>;
template <class O, class A1> using Slot_1_MemFunc = SlotMemFuncOf<O, A1>;
template <class O, class A1, class A2> using Slot_2_MemFunc = SlotMemFuncOf<O, A1, A2>;
template <class O, class A1, class A2, class A3> using Slot_3_MemFunc = SlotMemFuncOf<O, A1, A2, A3>;
template <class O, class A1, class A2, class A3, class A4>
using Slot_4_MemFunc = SlotMemFuncOf<O, A1, A2, A3, A4>;
template <class O, class A1, class A2, class A3, class A4, class A5>
using Slot_5_MemFunc = SlotMemFuncOf<O, A1, A2, A3, A4, A5>;
template <class O, class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using Slot_7_MemFunc = SlotMemFuncOf<O, A1, A2, A3, A4, A5, A6, A7>;
