#pragma once
// Per-size arrays: every graded quantity of a piece is stored as one value per size.
// The array keeps a logical count beside its storage; growing the count (by SetCount
// or by touching an index past it) always hands out fresh zeros for the sizes it
// newly covers, whatever the storage still held from before.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class CGradedArray {
public:
    // Indices beyond this are not sizes of any table; they land in a scratch slot
    // instead of allocating without bound.
    static constexpr int MaxIndex = 1 << 16;
    static constexpr int GrowStep = 16;

    CGradedArray() = default;

    // Reference to the element of a size; an index at or past the count first
    // grows the count to index + 1. A negative or absurd index yields a zeroed
    // scratch element that belongs to no size.
    T& ElementAt(int index)
    {
        if (index < 0 || index >= MaxIndex) {
            scratch = T();
            return scratch;
        }
        if (index >= count)
            SetCount(index + 1);
        return storage[static_cast<std::size_t>(index)];
    }
    T& operator[](int index) { return ElementAt(index); }

    // Reads without growing: 0 outside the logical count.
    T GetAt(int index) const
    {
        return (index >= 0 && index < count) ? storage[static_cast<std::size_t>(index)] : T();
    }
    T operator[](int index) const { return GetAt(index); }

    void SetAt(int index, T value) { ElementAt(index) = value; }

    void SetCount(int n)
    {
        if (n < 0)
            n = 0;
        if (n > MaxIndex)
            n = MaxIndex;
        if (n == count)
            return;
        if (storage.size() < static_cast<std::size_t>(n))
            storage.resize(static_cast<std::size_t>(n) + GrowStep, T());
        for (int i = count; i < n; ++i)
            storage[static_cast<std::size_t>(i)] = T();
        count = n;
    }

    int GetCount() const { return count; }
    int GetSize() const { return count; }
    // Elements the storage holds (never below the count).
    int GetStorageSize() const { return static_cast<int>(storage.size()); }

    void RemoveAll() { count = 0; }
    // Inserts n copies of value at index (index past the count first grows it).
    void InsertAt(int index, T value, int n = 1)
    {
        if (n < 1 || index < 0 || index >= MaxIndex)
            return;
        if (index > count)
            SetCount(index);
        if (n > MaxIndex - count)
            n = MaxIndex - count;
        if (n < 1)
            return;
        const int old = count;
        SetCount(count + n);
        for (int i = old - 1; i >= index; --i)
            storage[static_cast<std::size_t>(i + n)] = storage[static_cast<std::size_t>(i)];
        for (int i = 0; i < n && index + i < count; ++i)
            storage[static_cast<std::size_t>(index + i)] = value;
    }
    // Removes n elements at index; nothing outside the count.
    void RemoveAt(int index, int n = 1)
    {
        if (index < 0 || index >= count || n < 1)
            return;
        if (n > count - index)
            n = count - index;
        for (int i = index; i + n < count; ++i)
            storage[static_cast<std::size_t>(i)] = storage[static_cast<std::size_t>(i + n)];
        count -= n;
    }

    // Same logical count and the same values, compared exactly.
    bool SameAs(const CGradedArray& other) const
    {
        if (count != other.count)
            return false;
        for (int i = 0; i < count; ++i)
            if (storage[static_cast<std::size_t>(i)] != other.storage[static_cast<std::size_t>(i)])
                return false;
        return true;
    }

    const T* GetData() const { return storage.data(); }

    // Takes the other's logical count and every value it holds.
    void Copy(const CGradedArray& other)
    {
        SetCount(other.count);
        for (int i = 0; i < count; ++i)
            storage[static_cast<std::size_t>(i)] = other.storage[static_cast<std::size_t>(i)];
    }
    // The value at the index; 0 outside the count (and the storage).
    T GetValueOrZero(int index) const { return GetAt(index); }

private:
    std::vector<T> storage;
    int32_t count = 0;
    T scratch = T();
};

class CGradedValueArray : public CGradedArray<double> {
public:
    using CGradedArray<double>::CGradedArray;
};

class CGradedIntArray : public CGradedArray<int32_t> {
public:
    using CGradedArray<int32_t>::CGradedArray;
};
