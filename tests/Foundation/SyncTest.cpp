/*
 * Checks an event, a mutex lock with a time limit and re-entry into held locks, using real threads
 * and clock time. Atomics tell the test when a helper thread holds the mutex, and in one test tell
 * the helper when to let go, so the outcome does not hang on which thread runs first.
 */
#include "TestSupport.h"

#include "Foundation/MutexLockerTry.h"
#include "Foundation/Profiler.h"
#include "Foundation/VlxEvent.h"

#include <atomic>
#include <chrono>
#include <thread>

TEST(VlxEvent, TimedWaitTimesOutAndSetEventStays)
{
    VlxEvent event;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitForEvent(300u));
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Ten milliseconds of slack for coarse timers; the upper bound catches a wait that overruns
    // its limit.
    EXPECT_GE(waited.count(), 290);
    EXPECT_LT(waited.count(), 2000);

    event.SetEvent();
    // Three waits succeed on one SetEvent: a wait does not use up the state, only ResetEvent ends
    // it.
    EXPECT_TRUE(event.WaitForEvent(0u));
    EXPECT_TRUE(event.WaitForEvent(5000u));
    EXPECT_TRUE(event.WaitForEvent());
    event.ResetEvent();
    EXPECT_FALSE(event.WaitForEvent(10u));
}

TEST(VlxEvent, WakesWaitersOnOtherThreads)
{
    VlxEvent event;
    std::atomic<int> woken{0};
    std::thread a([&] { if (event.WaitForEvent()) ++woken; });
    std::thread b([&] { if (event.WaitForEvent(10000u)) ++woken; });
    // Gives both threads time to start waiting. One that comes late still passes, because the
    // event stays set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event.SetEvent();
    a.join();
    b.join();
    EXPECT_EQ(woken, 2);
}

TEST(MutexLockerTry, GivesUpOnAMutexHeldElsewhere)
{
    // A recursive mutex admits its own holder again, so another thread has to hold it for the
    // attempts to fail.
    wxMutex mutex(wxMUTEX_RECURSIVE);
    std::atomic<bool> locked{false}, release{false};
    std::thread holder([&] {
        mutex.Lock();
        locked = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mutex.Unlock();
    });
    // Without this wait an attempt could come before the holder's lock and succeed.
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        int64_t start = wxGetTime();
        wxMutexLockerTry attempt(mutex, 0);
        EXPECT_FALSE(attempt.isLocked());
        EXPECT_LT(wxGetTime() - start, 50);
    }
    {
        int64_t start = wxGetTime();
        wxMutexLockerTry attempt(mutex, 60);
        EXPECT_FALSE(attempt.isLocked());
        EXPECT_GE(wxGetTime() - start, 60);
    }
    // Must precede the join, or the holder would loop forever.
    release = true;
    holder.join();
    // The failed attempts unlocked nothing: the mutex is free now, and the
    // holder's unlock was the only one.
    wxMutexLockerTry attempt(mutex, 0);
    EXPECT_TRUE(attempt.isLocked());
}

TEST(MutexLockerTry, WaitsForAMutexReleasedInTime)
{
    wxMutex mutex;
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        mutex.Lock();
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        mutex.Unlock();
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        // The limit is far above the holder's 30 ms, so a slow machine does not fail the test.
        wxMutexLockerTry attempt(mutex, 2000);
        EXPECT_TRUE(attempt.isLocked());
    }
    holder.join();
}

TEST(Locks, CriticalSectionsAndRecursiveMutexesReenter)
{
    // Several locks of the program are entered again by the thread that
    // holds them (the buddy list saves under its own lock, the log writes
    // wxWidgets' messages raised while a line is written).
    wxCriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryEnter());
    // Each successful entry needs its own Leave.
    section.Leave();
    section.Leave();

    wxMutex mutex(wxMUTEX_RECURSIVE);
    ASSERT_EQ(mutex.Lock(), wxMUTEX_NO_ERROR);
    {
        wxMutexLockerTry again(mutex, 0);
        EXPECT_TRUE(again.isLocked());
    }
    // Pairs with the first Lock; the inner locker gave back only its own.
    mutex.Unlock();
}
