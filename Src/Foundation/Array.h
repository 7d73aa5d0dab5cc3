// Reference-counted containers of the program: Array (a growable list whose
// copies share the same elements) and SmartPointer (a shared owning pointer),
// plus the two free helpers arrayFind and arrayRemoveDuplicates.
//
// Copying either handle costs one atomic increment; the elements and the
// object themselves are not locked, so whatever two threads reach through
// shared handles is guarded by its owner's lock.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace vlArrayDetail {

inline int atomicAdd(int* value, int delta)
{
    return __atomic_add_fetch(value, delta, __ATOMIC_SEQ_CST);
}

// What an Array's storage keeps beside its elements: its capacity and the
// number of changes made to it in place (counted only for element types that
// ask for it, see ArrayCountsChanges).
struct Extent
{
    int capacity;
    uint64_t changes;
};

// An Array's storage keeps its count of handles, its size and its extent in
// one block, the count first, and the elements after them in the same
// allocation (a hand's many short lists would otherwise cost two each).
struct Control
{
    int count;
    int size;
    Extent extent;
};

// Where the elements of type T begin after the control block.
template <class T>
constexpr size_t elementsOffset()
{
    return (sizeof(Control) + alignof(T) - 1) / alignof(T) * alignof(T);
}

// The count block of a SmartPointer: the number of handles and a spare word.
struct SmartCount
{
    int count;
    int reserved;
};

[[noreturn]] inline void assertionFailed(const char* condition)
{
    std::fprintf(stderr, "Assertion failed: %s\n", condition);
    std::abort();
}

} // namespace vlArrayDetail

// The HUD program's build checks indices; the main program's does not.
#ifdef VL_CHECKED_ARRAY
#define VL_ARRAY_CHECK(cond) \
    do { if (!(cond)) ::vlArrayDetail::assertionFailed("(" #cond ")"); } while (0)
#else
#define VL_ARRAY_CHECK(cond) do { } while (0)
#endif

// Whether Arrays of T count the changes made to their storage in place (see
// Array::getChangeCount). A type asks for it by specialising this right after
// its own definition, before any Array of it is used.
template <class T>
struct ArrayCountsChanges
{
    static constexpr bool value = false;
};

// A list of elements with reference semantics: a copy of an Array is an alias
// of the same elements and the same size; copy() is the only deep copy.
// Growth moves only the growing handle to new storage (see append).
template <class T>
class Array
{
public:
    Array() {}
    explicit Array(int n) { create(n < 0 ? 0 : n, n > 10 ? n : 10); }
    Array(int size, int capacity) { create(size, capacity); }
    Array(const Array& other) { share(other); }
    ~Array() { refDec(); }

    Array& operator=(const Array& other)
    {
        if (&other == this || other.m_refData == m_refData)
            return *this;
        // Take the new share before dropping the old one: other may live
        // inside the storage this handle lets go of.
        Array shared(other);
        wxString label = other.m_label;
        refDec();
        m_refCount = shared.m_refCount;
        m_refSize = shared.m_refSize;
        m_extent = shared.m_extent;
        m_refData = shared.m_refData;
        shared.m_refCount = nullptr;
        shared.m_refSize = nullptr;
        shared.m_extent = nullptr;
        shared.m_refData = nullptr;
        if (m_label.empty())
            m_label = label;
        return *this;
    }

    // Lets go of this handle's share; the last handle frees the storage.
    void refDec()
    {
        if (m_refCount && vlArrayDetail::atomicAdd(m_refCount, -1) == 0) {
            // Last to first, as delete[] goes.
            for (int i = m_extent->capacity - 1; i >= 0; --i)
                std::destroy_at(m_refData + i);
            ::operator delete(static_cast<void*>(m_refCount));
        }
        m_refCount = nullptr;
        m_refSize = nullptr;
        m_extent = nullptr;
        m_refData = nullptr;
    }

    // Puts this handle on fresh storage of this size and capacity.
    void refCreate(int size, int capacity)
    {
        refDec();
        create(size, capacity);
    }

    // Moves this handle onto the storage of source, a temporary that is the
    // only holder of its storage; source ends without storage.
    void refCreate(Array& source)
    {
        refDec();
        if (!source.m_refCount)
            return;
        m_refCount = source.m_refCount;
        m_refSize = source.m_refSize;
        m_extent = source.m_extent;
        m_refData = source.m_refData;
        __atomic_store_n(m_refCount, 1, __ATOMIC_SEQ_CST);
        source.m_refCount = nullptr;
        source.m_refSize = nullptr;
        source.m_extent = nullptr;
        source.m_refData = nullptr;
    }

    int getSize() const { return m_refSize ? *m_refSize : 0; }
    // How many elements the storage has room for before it must grow.
    int getCapacity() const { return m_extent ? m_extent->capacity : 0; }

    // For element types that count changes: how often this storage has been
    // changed in place, through any of its handles. Every way to change it
    // in place counts (a writable element or data pointer handed out, an
    // element appended, inserted or removed), whether or not the caller
    // then writes; fresh storage starts at 0. A reader that keeps something
    // worked out from the elements, together with a handle on the storage,
    // can reuse it for as long as the count stays the same. That holds only
    // while a writable element or pointer is not kept past the next read.
    uint64_t getChangeCount() const
    {
        return m_extent ? __atomic_load_n(&m_extent->changes, __ATOMIC_RELAXED) : 0;
    }

    T& access(int index)
    {
        VL_ARRAY_CHECK(index >= 0 && m_refData != 0 && index < *m_refSize);
        changed();
        return m_refData[index];
    }
    const T& access(int index) const
    {
        VL_ARRAY_CHECK(index >= 0 && m_refData != 0 && index < *m_refSize);
        return m_refData[index];
    }
    T* accessData()
    {
        VL_ARRAY_CHECK(m_refData != 0);
        changed();
        return m_refData;
    }
    const T* accessData() const
    {
        VL_ARRAY_CHECK(m_refData != 0);
        return m_refData;
    }

    // Appends in place while there is room (every handle sees the element);
    // when full, this handle alone moves to storage of double the capacity.
    void append(const T& value)
    {
        if (!m_refCount) {
            refCreate(1, 10);
            m_refData[0] = value;
            return;
        }
        int size = *m_refSize;
        if (size < m_extent->capacity) {
            changed();
            m_refData[size] = value;
            ++*m_refSize;
            return;
        }
        Array grown(size + 1, size * 2 > 10 ? size * 2 : 10);
        for (int i = 0; i < size; ++i)
            grown.m_refData[i] = m_refData[i];
        grown.m_refData[size] = value;
        refCreate(grown);
    }

    // Appends a default element and returns it for the caller to fill in
    // place. While there is room nothing is built or copied: the room past
    // the size holds default elements (fresh storage is built so, and what a
    // removal leaves is reset), which only holds for a type whose default
    // constructor sets its members.
    T& appendDefault()
    {
        static_assert(!std::is_trivially_default_constructible_v<T>,
                      "the room past the size of such a type is not initialised");
        if (m_refCount && *m_refSize < m_extent->capacity) {
            changed();
            return m_refData[(*m_refSize)++];
        }
        append(T());
        return m_refData[*m_refSize - 1];
    }

    // Appends the elements of other; this handle always moves to new storage
    // (unless other is empty).
    void append(const Array& other)
    {
        int otherSize = other.getSize();
        if (otherSize == 0)
            return;
        int size = getSize();
        Array joined(size + otherSize);
        for (int i = 0; i < size; ++i)
            joined.m_refData[i] = m_refData[i];
        for (int i = 0; i < otherSize; ++i)
            joined.m_refData[size + i] = other.m_refData[i];
        refCreate(joined);
    }

    void insert(const T& value, int position)
    {
        if (!m_refCount) {
            append(value);
            return;
        }
        int size = *m_refSize;
        if (&value >= m_refData && &value < m_refData + m_extent->capacity) {
            T local = value;
            insert(local, position);
            return;
        }
        if (size < m_extent->capacity) {
            changed();
            for (int i = size - 1; i >= position; --i)
                m_refData[i + 1] = m_refData[i];
            m_refData[position] = value;
            ++*m_refSize;
            return;
        }
        Array grown(size + 1, size * 2 > 10 ? size * 2 : 10);
        for (int i = 0; i < position; ++i)
            grown.m_refData[i] = m_refData[i];
        grown.m_refData[position] = value;
        for (int i = position; i < size; ++i)
            grown.m_refData[i + 1] = m_refData[i];
        refCreate(grown);
    }

    // Removes in place: every handle of the storage sees the change.
    void remove(int index)
    {
        VL_ARRAY_CHECK(index >= 0 && m_refData != 0 && index < *m_refSize);
        int size = *m_refSize;
        changed();
        for (int i = index + 1; i < size; ++i)
            m_refData[i - 1] = m_refData[i];
        m_refData[size - 1] = T();
        --*m_refSize;
    }

    void resize(int n)
    {
        if (n < 0)
            n = 0;
        Array resized(n);
        int keep = getSize() < n ? getSize() : n;
        for (int i = 0; i < keep; ++i)
            resized.m_refData[i] = m_refData[i];
        refCreate(resized);
    }

    Array copy() const
    {
        int size = getSize();
        Array result(size);
        for (int i = 0; i < size; ++i)
            result.m_refData[i] = m_refData[i];
        return result;
    }

    Array operator+(const Array& other) const
    {
        Array result = copy();
        result.append(other);
        return result;
    }

    // A diagnostic name; nothing reads it.
    void setLabel(const wxString& label) { m_label = label; }
    const wxString& getLabel() const { return m_label; }

private:
    // Counts a change in place (several threads may count at once).
    void changed()
    {
        if constexpr (ArrayCountsChanges<T>::value) {
            if (m_extent)
                __atomic_add_fetch(&m_extent->changes, 1, __ATOMIC_RELAXED);
        }
    }

    void create(int size, int capacity)
    {
        if (size <= 0 && capacity <= 0)
            return;
        if (capacity < size)
            capacity = size;
        static_assert(std::is_standard_layout_v<vlArrayDetail::Control> && offsetof(vlArrayDetail::Control, count) == 0,
                      "the count's address is the control block's");
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the block is aligned for the elements");
        constexpr size_t offset = vlArrayDetail::elementsOffset<T>();
        void* block = ::operator new(offset + sizeof(T) * size_t(capacity));
        T* elements = reinterpret_cast<T*>(static_cast<char*>(block) + offset);
        try {
            // Built as new T[capacity] builds them.
            std::uninitialized_default_construct_n(elements, capacity);
        } catch (...) {
            ::operator delete(block);
            throw;
        }
        m_refData = elements;
        auto* control = new (block) vlArrayDetail::Control{1, size < 0 ? 0 : size, {capacity, 0}};
        m_refCount = &control->count;
        m_refSize = &control->size;
        m_extent = &control->extent;
    }

    void share(const Array& other)
    {
        if (!other.m_refCount)
            return;
        vlArrayDetail::atomicAdd(other.m_refCount, 1);
        m_refCount = other.m_refCount;
        m_refSize = other.m_refSize;
        m_extent = other.m_extent;
        m_refData = other.m_refData;
    }

    int* m_refCount = nullptr;
    int* m_refSize = nullptr;
    vlArrayDetail::Extent* m_extent = nullptr;
    T* m_refData = nullptr;
    wxString m_label;
};

// Index of an element matching key in an array sorted ascending by compare,
// or -1; insertPosition (when given) receives where key would go when absent.
// compare(element, key) is negative when the element sorts before the key.
template <class T, class K, class KP>
int arrayFind(const Array<T>& array, const K& key, int (*compare)(const T& element, KP key),
              int* insertPosition = nullptr)
{
    if (array.getSize() == 0) {
        if (insertPosition)
            *insertPosition = 0;
        return -1;
    }
    int low = 0;
    int high = array.getSize();
    int middle = high / 2;
    while (high - low > 2) {
        int r = compare(array.access(middle), key);
        if (r > 0)
            high = middle;
        else if (r == 0)
            return middle;
        else
            low = middle;
        middle = low + (high - low) / 2;
    }
    for (int i = low; i < high; ++i) {
        int r = compare(array.access(i), key);
        if (r == 0)
            return i;
        if (r > 0) {
            if (insertPosition)
                *insertPosition = i;
            return -1;
        }
    }
    if (insertPosition)
        *insertPosition = high;
    return -1;
}

// Removes every element equal to an earlier one, keeping the first of each.
template <class T>
void arrayRemoveDuplicates(Array<T>& array)
{
    for (int i = 0; i < array.getSize() - 1; ++i)
        for (int j = array.getSize() - 1; j > i; --j)
            if (array.access(j) == array.access(i))
                array.remove(j);
}

// A shared owning pointer: the last handle to let go deletes the object.
template <class T>
class SmartPointer
{
    template <class U> friend class SmartPointer;
    using CountBlock = vlArrayDetail::SmartCount;

public:
    SmartPointer() {}
    SmartPointer(T* object) { *this = object; }
    SmartPointer(const SmartPointer& other) { take(other.m_count, other.m_object); }
    template <class U>
    SmartPointer(const SmartPointer<U>& other) { take(other.m_count, other.m_object); }
    ~SmartPointer() { refDec(); }

    SmartPointer& operator=(T* object)
    {
        if (object && object == m_object)
            return *this;
        refDec();
        m_object = object;
        refInc();
        return *this;
    }
    SmartPointer& operator=(const SmartPointer& other)
    {
        if (&other != this && other.m_count != m_count)
            take(other.m_count, other.m_object);
        return *this;
    }
    template <class U>
    SmartPointer& operator=(const SmartPointer<U>& other)
    {
        if (other.m_count != m_count)
            take(other.m_count, other.m_object);
        return *this;
    }

    void refInc()
    {
        if (!m_object)
            return;
        if (!m_count)
            m_count = new CountBlock{0, 0};
        vlArrayDetail::atomicAdd(&m_count->count, 1);
    }

    void refDec()
    {
        if (m_object && m_count && vlArrayDetail::atomicAdd(&m_count->count, -1) == 0) {
            delete m_count;
            delete m_object;
        }
        m_count = nullptr;
        m_object = nullptr;
    }

    T* get() const { return m_object; }
    bool isNull() const { return !m_count || __atomic_load_n(&m_count->count, __ATOMIC_SEQ_CST) == 0; }
    // The number of handles that share the object (0 for a null handle); the
    // connection pool tells idle connections from those in use by it.
    int getCount() const { return m_count ? __atomic_load_n(&m_count->count, __ATOMIC_SEQ_CST) : 0; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    // Shares count and object; the new share is taken before the old one is
    // dropped, so a source reached only through the old object stays alive.
    void take(CountBlock* count, T* object)
    {
        if (object && count)
            vlArrayDetail::atomicAdd(&count->count, 1);
        else
            count = nullptr, object = nullptr;
        refDec();
        m_count = count;
        m_object = object;
    }

    CountBlock* m_count = nullptr;
    T* m_object = nullptr;
};
