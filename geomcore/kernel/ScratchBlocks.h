// ScratchBlocks: a small per-thread store of large freed blocks, so that a run of
// operations whose big working arrays have the same sizes reuses their memory instead
// of the heap handing its top back to the system and faulting in fresh pages each
// time. A block is taken out of the store while it is in use, so two operations on one
// thread (one started inside another) never share a block; each thread has its own
// store, emptied when the thread ends.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

class ScratchBlocks {
public:
    // Blocks below this go straight to the heap.
    static constexpr std::size_t MinBytes = 8 * 1024;
    // What one thread's store may hold at most, in blocks and in bytes; a block the
    // store has no room for goes back to the heap.
    static constexpr int MaxBlocks = 192;
    static constexpr std::size_t MaxBytes = 16 * 1024 * 1024;

    // Every block starts on a cache line.
    static constexpr std::align_val_t Alignment{64};

    // A block of at least bytes; bytes at or above MinBytes come from the store when it
    // holds a block of their size class.
    static void* Take(std::size_t bytes);
    // Hands back a block Take gave for the same bytes.
    static void Give(void* block, std::size_t bytes) noexcept;

    // The calling thread's store: its blocks and their bytes.
    static int HeldBlocks() noexcept;
    static std::size_t HeldBytes() noexcept;
    // Frees the calling thread's blocks.
    static void Release() noexcept;
};

// An allocator whose large arrays come from the calling thread's ScratchBlocks.
template <class T>
struct ScratchAllocator {
    using value_type = T;
    ScratchAllocator() = default;
    template <class U>
    ScratchAllocator(const ScratchAllocator<U>&) noexcept
    {}
    static_assert(alignof(T) <= static_cast<std::size_t>(ScratchBlocks::Alignment));
    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(ScratchBlocks::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ScratchBlocks::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ScratchAllocator<U>&) const noexcept
    {
        return true;
    }
};

// n items of a trivial type, unset, in a block from ScratchBlocks.
template <class T>
class ScratchArray {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ScratchArray(std::size_t n) : m_items(ScratchAllocator<T>().allocate(n)), m_count(n) {}
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;
    ~ScratchArray() { ScratchAllocator<T>().deallocate(m_items, m_count); }
    T& operator[](std::size_t i) const { return m_items[i]; }
    T* get() const { return m_items; }
    void swap(ScratchArray& other) noexcept
    {
        std::swap(m_items, other.m_items);
        std::swap(m_count, other.m_count);
    }

private:
    T* m_items;
    std::size_t m_count;
};
