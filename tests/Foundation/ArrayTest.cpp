/*
 * Checks the reference-counted Array and SmartPointer through what their handles can observe.
 * Copies of an Array share one storage together with its size, so many tests keep an alias beside
 * the handle they change: the alias follows a change made in place and stays behind when the
 * handle moves to new storage. Element types with static counters show when objects are built and
 * destroyed; a test that reads such a counter sets it to zero first, because it outlives the test.
 */
#include "TestSupport.h"

#include "Foundation/Array.h"

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

int capacityAfterAppends(int n)
{
    // The capacity shows through the point where a shared handle stops
    // seeing appends: fill b until it detaches from a.
    Array<int> a;
    for (int i = 0; i < n; ++i)
        a.append(i);
    Array<int> b;
    b = a;
    int capacity = a.getSize();
    // With n = 1 both handles start at size 1. Nine appends fill the storage and a follows to size
    // 10; the tenth moves b, a stays at 10, and 10 is returned.
    while (true) {
        b.append(0);
        if (a.getSize() != b.getSize())
            return capacity;
        ++capacity;
    }
}

// Only the sign matters to the search: negative when the element sorts before the key. The
// difference must fit an int, as it does for the small values here.
int compareInt(const int& element, int key)
{
    return element - key;
}

struct Counted
{
    static int live;
    Counted() { ++live; }
    // Copies have to count as well, since the destructor counts down for them too. Assignment
    // builds no object and leaves the counter alone.
    Counted(const Counted&) { ++live; }
    Counted& operator=(const Counted&) = default;
    virtual ~Counted() { --live; }
};
int Counted::live = 0;

// Counts its live objects and throws at its construction once throwAt more
// have been built.
struct Fragile
{
    static int live;
    // Number of default constructions that still succeed; -1 means none fails.
    static int throwAt;
    Fragile()
    {
        // With throwAt = 3 three objects are built while it falls to 0, and the fourth throws and
        // leaves it at -1, which disarms it. The throw comes before the count because an object
        // whose constructor throws gets no destructor call.
        if (throwAt >= 0 && throwAt-- == 0)
            throw std::runtime_error("no room");
        ++live;
    }
    Fragile(const Fragile&) { ++live; }
    Fragile& operator=(const Fragile&) = default;
    ~Fragile() { --live; }
};
int Fragile::live = 0;
int Fragile::throwAt = -1;

struct Derived : Counted
{
    explicit Derived(int* deleted) : m_deleted(deleted) {}
    // Writes through the pointer given at construction, so that int must outlive the object.
    ~Derived() override { ++*m_deleted; }
    int* m_deleted;
};

} // namespace

TEST(Array, ConstructorsGiveSizeAndStorage)
{
    Array<int> three(3);
    EXPECT_EQ(three.getSize(), 3);
    EXPECT_NE(three.accessData(), nullptr);

    // A capacity of 0 allocates nothing, like the default constructor, whereas a size of 0 alone
    // still gets storage.
    Array<int> none(0, 0);
    EXPECT_EQ(none.getSize(), 0);
    EXPECT_EQ(none.accessData(), nullptr);

    Array<int> empty(0);
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_NE(empty.accessData(), nullptr);

    Array<int> plain;
    EXPECT_EQ(plain.getSize(), 0);
    EXPECT_EQ(plain.accessData(), nullptr);
}

TEST(Array, CopiesShareUntilGrowthMovesTheGrowingHandle)
{
    Array<int> a(3, 4);
    Array<int> b;
    b = a;
    b.append(7); // room left: a sees it
    EXPECT_EQ(a.getSize(), 4);
    EXPECT_EQ(a.access(3), 7);

    b.append(8); // full: b alone moves, a keeps its size and elements
    EXPECT_EQ(a.getSize(), 4);
    EXPECT_EQ(b.getSize(), 5);
    EXPECT_EQ(b.access(4), 8);
    b.access(0) = 42;
    EXPECT_NE(a.access(0), 42);

    // Removal works in place: the 7 moves from index 3 to 2 and a, sharing the storage, shrinks
    // with c. Only copy() separates the two handles.
    Array<int> c = a;
    c.remove(0);
    EXPECT_EQ(a.getSize(), 3);
    EXPECT_EQ(a.access(2), 7);

    Array<int> d;
    d = a.copy();
    d.remove(0);
    EXPECT_EQ(a.getSize(), 3);
    EXPECT_EQ(d.getSize(), 2);
}

TEST(Array, GrowthDoublesTheCapacityFromTen)
{
    EXPECT_EQ(capacityAfterAppends(1), 10);
    EXPECT_EQ(capacityAfterAppends(11), 20);
    EXPECT_EQ(capacityAfterAppends(21), 40);
    Array<int> full(2, 2);
    Array<int> alias = full;
    full.append(1);
    EXPECT_EQ(alias.getSize(), 2);
    Array<int> alias2 = full; // capacity max(2*2, 10) = 10
    full.append(2);
    EXPECT_EQ(alias2.getSize(), 4);
}

TEST(Array, AppendOfArrayDetachesUnlessEmpty)
{
    Array<int> a(0);
    a.append(1);
    Array<int> alias = a;
    // Had either empty append moved a to new storage, the 2 appended next would not reach alias,
    // whose size would stay 1.
    a.append(Array<int>());
    a.append(Array<int>(0));
    a.append(2);
    EXPECT_EQ(alias.getSize(), 2) << "appending an empty array keeps the storage";

    Array<int> more;
    more.append(3);
    a.append(more);
    EXPECT_EQ(a.getSize(), 3);
    EXPECT_EQ(alias.getSize(), 2) << "appending an array always moves to new storage";

    Array<int> sum = alias + more;
    EXPECT_EQ(sum.getSize(), 3);
    EXPECT_EQ(alias.getSize(), 2);
    EXPECT_EQ(more.getSize(), 1);
}

TEST(Array, InsertOfOwnElementIntoFullArrayCopiesItFirst)
{
    Array<wxString> a(2, 2);
    a.access(0) = "first";
    a.access(1) = "second";
    // The argument refers into the very storage that the full array has to leave, so its value
    // must be secured before the old elements go.
    a.insert(a.access(0), 0);
    ASSERT_EQ(a.getSize(), 3);
    EXPECT_EQ(a.access(0), "first");
    EXPECT_EQ(a.access(1), "first");
    EXPECT_EQ(a.access(2), "second");

    // Here the storage stays but its elements shift: slot 2 holds "second" before the shift and
    // "first" after it. Reading the reference too late would insert "first".
    a.insert(a.access(2), 1); // with room
    EXPECT_EQ(a.access(1), "second");
    EXPECT_EQ(a.access(2), "first");
    a.insert("end", a.getSize());
    EXPECT_EQ(a.access(4), "end");
}

TEST(Array, RemoveReleasesTheLastSlot)
{
    Counted::live = 0;
    {
        Array<SmartPointer<Counted>> a;
        a.append(new Counted);
        a.append(new Counted);
        EXPECT_EQ(Counted::live, 2);
        // The first object dies at once, while the second lives on in slot 0 until the array goes.
        a.remove(0);
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(a.getSize(), 1);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(Array, AppendDefaultFillsTheRoomInPlaceAndMovesWhenFull)
{
    Array<wxString> a(0, 2);
    Array<wxString> alias = a;
    a.appendDefault() = "one";
    ASSERT_EQ(alias.getSize(), 1) << "with room the element is appended where every handle sees it";
    EXPECT_EQ(alias.access(0), "one");

    // What a removal leaves is a default element again, not the old text.
    a.appendDefault() = "two";
    a.remove(1);
    EXPECT_TRUE(a.appendDefault().empty());
    a.access(1) = "again";

    // Full: this handle alone moves, keeping its elements.
    wxString& third = a.appendDefault();
    EXPECT_TRUE(third.empty());
    third = "three";
    EXPECT_EQ(alias.getSize(), 2);
    ASSERT_EQ(a.getSize(), 3);
    EXPECT_EQ(a.access(0), "one");
    EXPECT_EQ(a.access(1), "again");
    EXPECT_EQ(a.access(2), "three");

    Array<wxString> none;
    none.appendDefault() = "first";
    ASSERT_EQ(none.getSize(), 1);
    EXPECT_EQ(none.access(0), "first");
}

TEST(Array, StorageWhoseElementFailsToBuildLeavesNothingBuilt)
{
    Fragile::live = 0;
    Fragile::throwAt = 3;
    // Storage builds an element for each slot of its capacity, even at size 0. The fourth of the
    // six throws, and the three before it must be destroyed again.
    EXPECT_THROW((Array<Fragile>(0, 6)), std::runtime_error);
    EXPECT_EQ(Fragile::live, 0) << "the elements built before the failure are destroyed";
    Fragile::throwAt = -1;
    {
        Array<Fragile> a(2, 6);
        Array<Fragile> b = a;
        EXPECT_EQ(Fragile::live, 6);
        // Gives up a's share early; b still holds the storage. The destructor of a must not
        // release that share a second time, or the count would be wrong for b.
        a.refDec();
        EXPECT_EQ(Fragile::live, 6) << "the last handle frees the storage";
    }
    EXPECT_EQ(Fragile::live, 0);
}

TEST(Array, ResizeKeepsTheFirstElements)
{
    Array<int> a;
    for (int i = 0; i < 5; ++i)
        a.append(i);
    Array<int> alias = a;
    // Unlike remove, resize gives this handle storage of its own even when shrinking, so alias
    // keeps all five elements.
    a.resize(3);
    EXPECT_EQ(a.getSize(), 3);
    EXPECT_EQ(a.access(2), 2);
    EXPECT_EQ(alias.getSize(), 5);
    a.resize(12);
    EXPECT_EQ(a.getSize(), 12);
    EXPECT_EQ(a.access(1), 1);
}

TEST(Array, AssignmentFromAnElementOfTheReleasedStorage)
{
    Array<Array<int>> outer;
    Array<int> inner;
    inner.append(5);
    outer.append(inner);
    inner = Array<int>();
    Array<int> handle;
    // With inner cleared, the element in outer is the only handle on the 5. Taking a second one
    // here lets the 5 survive when outer's storage is freed.
    handle = outer.access(0);
    outer = Array<Array<int>>();
    ASSERT_EQ(handle.getSize(), 1);
    EXPECT_EQ(handle.access(0), 5);
}

TEST(Array, FindInSortedArray)
{
    struct Case
    {
        std::vector<int> values;
        int key;
        int result;
        // Index where the key would keep the order, such as 2 for key 4 in 1, 3, 5. A found key
        // leaves the caller's variable untouched, so those cases expect the -7 it starts with.
        int insert;
    };
    const Case cases[] = {
        {{}, 4, -1, 0},
        {{1, 3, 5}, 4, -1, 2},
        {{1, 3, 5}, 9, -1, 3},
        {{1, 3, 5}, 0, -1, 0},
        {{1, 3, 5}, 3, 1, -7},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 12, 11, -7},
        {{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, 11, -1, 5},
        {{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, 21, -1, 10},
    };
    for (const Case& c : cases) {
        Array<int> a;
        for (int v : c.values)
            a.append(v);
        int insert = -7;
        EXPECT_EQ(arrayFind(a, c.key, compareInt, &insert), c.result) << "key " << c.key;
        EXPECT_EQ(insert, c.insert) << "key " << c.key;
        EXPECT_EQ(arrayFind(a, c.key, compareInt, nullptr), c.result);
    }
}

TEST(Array, RemoveDuplicatesKeepsFirstOccurrences)
{
    Array<wxString> a;
    for (const char* s : {"a", "b", "a", "c", "b"})
        a.append(s);
    arrayRemoveDuplicates(a);
    ASSERT_EQ(a.getSize(), 3);
    EXPECT_EQ(a.access(0), "a");
    EXPECT_EQ(a.access(1), "b");
    EXPECT_EQ(a.access(2), "c");
}

TEST(SmartPointer, NullAndSharedOwnership)
{
    SmartPointer<Counted> none;
    none = static_cast<Counted*>(nullptr);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.get(), nullptr);

    int deleted = 0;
    {
        SmartPointer<Counted> a(new Derived(&deleted));
        {
            SmartPointer<Counted> b = a;
            SmartPointer<Counted> c;
            c = b;
            // Self-assignment must not let the count touch zero, which would delete the object
            // still in use.
            c = c;
            a = a;
            EXPECT_FALSE(c.isNull());
        }
        EXPECT_EQ(deleted, 0);
        EXPECT_FALSE(a.isNull());
    }
    EXPECT_EQ(deleted, 1) << "the last handle deletes through the virtual destructor";

    SmartPointer<Derived> derived(new Derived(&deleted));
    SmartPointer<Counted> base;
    base = derived;
    derived = SmartPointer<Derived>();
    EXPECT_EQ(deleted, 1);
    // base is the last handle by now, so this deletes the object and leaves base null.
    base.refDec();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(base.isNull());
}

TEST(SmartPointer, CopiesAcrossThreadsCountAtomically)
{
    Counted::live = 0;
    {
        SmartPointer<Counted> shared(new Counted);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&shared] {
                for (int i = 0; i < 20000; ++i) {
                    // Each round raises and lowers the one shared count, directly and through an
                    // array element. A lost update would free the object early or leave it alive
                    // at the end. The plain live counter is not contended, since only handles are
                    // copied here.
                    SmartPointer<Counted> copy = shared;
                    Array<SmartPointer<Counted>> list;
                    list.append(copy);
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(Counted::live, 1);
    }
    EXPECT_EQ(Counted::live, 0);
}
