#pragma once
// Per-size arrays: every graded quantity of a piece is stored as one value per size.
// The array keeps a logical count beside its storage; growing the count (by SetCount
// or by touching an index past it) always hands out fresh zeros for the sizes it
// newly covers, whatever the storage still held from before.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class CGradedArray {
    static_assert(std::is_trivially_copyable_v<T>, "values are copied as bytes");

public:
    // Indices beyond this are not sizes of any table; they land in a scratch slot
    // instead of allocating without bound.
    static constexpr int MaxIndex = 1 << 16;
    static constexpr int GrowStep = 16;

    CGradedArray() = default;
    // Copies share the values until one of them changes (a design's pieces are copied
    // whole, for their seam partners and undo, with every point's table of every size).
    CGradedArray(const CGradedArray& o) : block(o.block), count(o.count)
    {
        if (block)
            block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    CGradedArray(CGradedArray&& o) noexcept : block(std::exchange(o.block, nullptr)), count(o.count)
    {
        o.count = 0;
    }
    CGradedArray& operator=(const CGradedArray& o)
    {
        if (this != &o) {
            CGradedArray copy(o);
            Swap(copy);
        }
        return *this;
    }
    CGradedArray& operator=(CGradedArray&& o) noexcept
    {
        if (this != &o) {
            CGradedArray taken(std::move(o));
            Swap(taken);
        }
        return *this;
    }
    ~CGradedArray() { Release(block); }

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
        return Own()[static_cast<std::size_t>(index)];
    }
    T& operator[](int index) { return ElementAt(index); }

    // Reads without growing: 0 outside the logical count.
    T GetAt(int index) const
    {
        return (index >= 0 && index < count) ? block->values()[static_cast<std::size_t>(index)] : T();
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
        if (n < count) {
            count = n;
            return;
        }
        if (StorageSize() < n)
            Regrow(n + GrowStep);
        T* v = Own();
        for (int i = count; i < n; ++i)
            v[static_cast<std::size_t>(i)] = T();
        count = n;
    }

    // SetCount, the storage grown to the n values alone (a table as long as the design's
    // sizes stays that long: a point holds one per axis and set).
    void SetCountExact(int n)
    {
        n = std::clamp(n, 0, MaxIndex);
        if (StorageSize() < n)
            Regrow(n);
        SetCount(n);
    }

    int GetCount() const { return count; }
    int GetSize() const { return count; }
    // Elements the storage holds (never below the count).
    int GetStorageSize() const { return StorageSize(); }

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
        T* v = Own();
        for (int i = old - 1; i >= index; --i)
            v[static_cast<std::size_t>(i + n)] = v[static_cast<std::size_t>(i)];
        for (int i = 0; i < n && index + i < count; ++i)
            v[static_cast<std::size_t>(index + i)] = value;
    }
    // Removes n elements at index; nothing outside the count.
    void RemoveAt(int index, int n = 1)
    {
        if (index < 0 || index >= count || n < 1)
            return;
        if (n > count - index)
            n = count - index;
        T* v = Own();
        for (int i = index; i + n < count; ++i)
            v[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i + n)];
        count -= n;
    }

    // Same logical count and the same values, compared exactly.
    bool SameAs(const CGradedArray& other) const
    {
        if (count != other.count)
            return false;
        if (block == other.block)
            return true;
        for (int i = 0; i < count; ++i)
            if (block->values()[static_cast<std::size_t>(i)] !=
                other.block->values()[static_cast<std::size_t>(i)])
                return false;
        return true;
    }

    // A copy not changed since, and its source, give the same place.
    const T* GetData() const { return block ? block->values() : nullptr; }

    // Takes the other's logical count and every value it holds.
    void Copy(const CGradedArray& other) { *this = other; }
    // The value at the index; 0 outside the count (and the storage).
    T GetValueOrZero(int index) const { return GetAt(index); }

private:
    // The values with the number of arrays holding them, in one allocation.
    struct Block {
        std::atomic<int32_t> refs{1};
        int32_t size = 0;
        T* values() { return reinterpret_cast<T*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(T) == 0);

    static Block* NewBlock(int size)
    {
        void* room = ::operator new(sizeof(Block) + sizeof(T) * static_cast<std::size_t>(size));
        Block* b = new (room) Block;
        b->size = size;
        return b;
    }
    static void Release(Block* b)
    {
        if (b && b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            b->~Block();
            ::operator delete(b);
        }
    }
    int StorageSize() const { return block ? block->size : 0; }
    // A block of `size` elements holding the values so far (the rest zero), this array's own.
    void Regrow(int size)
    {
        Block* b = NewBlock(size);
        const int kept = std::min(StorageSize(), size);
        if (kept > 0)
            std::memcpy(b->values(), block->values(), sizeof(T) * static_cast<std::size_t>(kept));
        for (int i = kept; i < size; ++i)
            b->values()[static_cast<std::size_t>(i)] = T();
        Release(std::exchange(block, b));
    }
    // The values to change, no longer shared with a copy.
    T* Own()
    {
        if (block && block->refs.load(std::memory_order_acquire) > 1)
            Regrow(block->size);
        return block ? block->values() : nullptr;
    }
    void Swap(CGradedArray& o) noexcept
    {
        std::swap(block, o.block);
        std::swap(count, o.count);
    }

    Block* block = nullptr;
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
