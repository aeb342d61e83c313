#include "geomcore/kernel/ScratchBlocks.h"

#include <bit>

namespace {

// The size a request of bytes is given: rounded up to a quarter of the power of two
// below it, so arrays of nearly the same size share blocks and a block wastes at
// most a quarter of what it is asked for.
std::size_t SizeClass(std::size_t bytes)
{
    const std::size_t step = std::bit_floor(bytes) / 4;
    return (bytes + step - 1) / step * step;
}

// One thread's held blocks, the most recently given last.
struct Store {
    struct Held {
        void* block;
        std::size_t bytes;
    };
    Held held[ScratchBlocks::MaxBlocks];
    int count = 0;
    std::size_t bytes = 0;

    // Takes the i-th block out of the store.
    void* Remove(int i) noexcept
    {
        void* block = held[i].block;
        bytes -= held[i].bytes;
        for (int j = i + 1; j < count; ++j)
            held[j - 1] = held[j];
        --count;
        return block;
    }
    void Drop(int i) noexcept { ::operator delete(Remove(i), ScratchBlocks::Alignment); }
    ~Store();
};

thread_local Store t_store;
// Set once the thread's store is gone: a block given back later (by an object its
// thread destroys after the store) goes to the heap.
thread_local bool t_storeEnded = false;

Store::~Store()
{
    while (count > 0)
        Drop(count - 1);
    t_storeEnded = true;
}

}  // namespace

void* ScratchBlocks::Take(std::size_t bytes)
{
    if (bytes < MinBytes || t_storeEnded)
        return ::operator new(bytes, ScratchBlocks::Alignment);
    const std::size_t size = SizeClass(bytes);
    Store& store = t_store;
    for (int i = store.count - 1; i >= 0; --i) {
        if (store.held[i].bytes != size)
            continue;
        return store.Remove(i);
    }
    return ::operator new(size, ScratchBlocks::Alignment);
}

void ScratchBlocks::Give(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes < MinBytes) {
        ::operator delete(block, ScratchBlocks::Alignment);
        return;
    }
    const std::size_t size = SizeClass(bytes);
    if (size > MaxBytes || t_storeEnded) {
        ::operator delete(block, ScratchBlocks::Alignment);
        return;
    }
    Store& store = t_store;
    // Room made by letting the longest held go.
    while (store.count == MaxBlocks || store.bytes + size > MaxBytes)
        store.Drop(0);
    store.held[store.count++] = {block, size};
    store.bytes += size;
}

int ScratchBlocks::HeldBlocks() noexcept { return t_store.count; }

std::size_t ScratchBlocks::HeldBytes() noexcept { return t_store.bytes; }

void ScratchBlocks::Release() noexcept
{
    Store& store = t_store;
    while (store.count > 0)
        store.Drop(store.count - 1);
}
