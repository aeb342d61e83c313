// The pool piece records are allocated from: blocks of records side by side, freed
// records kept on a free list for the next. The memory stays with the pool for the life
// of the process (a marker's records come and go by the thousand). Under the address
// sanitizer records come straight from the heap, so that a use after free is still seen.
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

#if defined(__SANITIZE_ADDRESS__)
#define LAYMOR_RECORD_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAYMOR_RECORD_POOL 0
#endif
#endif
#ifndef LAYMOR_RECORD_POOL
#define LAYMOR_RECORD_POOL 1
#endif

namespace laymor {

namespace {

#if LAYMOR_RECORD_POOL
constexpr std::size_t kRecordsPerBlock = 64;

union Slot {
    Slot* next;
    alignas(PieceRecord) unsigned char bytes[sizeof(PieceRecord)];
};

struct RecordPool {
    std::mutex lock;
    Slot* free = nullptr;
    std::vector<Slot*> blocks;  // never given back: the pool lives as long as the process

    void* Take()
    {
        std::lock_guard<std::mutex> hold(lock);
        if (free == nullptr) {
            auto* block = static_cast<Slot*>(std::malloc(sizeof(Slot) * kRecordsPerBlock));
            if (block == nullptr)
                return nullptr;
            try {
                blocks.push_back(block);
            } catch (const std::bad_alloc&) {
                std::free(block);
                return nullptr;
            }
            for (std::size_t i = kRecordsPerBlock; i-- > 0;) {
                block[i].next = free;
                free = &block[i];
            }
        }
        Slot* slot = free;
        free = slot->next;
        return slot;
    }

    void Give(void* block)
    {
        std::lock_guard<std::mutex> hold(lock);
        auto* slot = static_cast<Slot*>(block);
        slot->next = free;
        free = slot;
    }
};

RecordPool& Pool()
{
    static RecordPool* pool = new RecordPool;  // outlives every record, even static ones
    return *pool;
}
#endif

}  // namespace

void* PieceRecord::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
#if LAYMOR_RECORD_POOL
    if (size == sizeof(PieceRecord))
        return Pool().Take();
#endif
    return ::operator new(size, std::nothrow);
}

void* PieceRecord::operator new(std::size_t size)
{
    if (void* block = operator new(size, std::nothrow))
        return block;
    throw std::bad_alloc();
}

void PieceRecord::operator delete(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
#if LAYMOR_RECORD_POOL
    if (size == sizeof(PieceRecord)) {
        Pool().Give(block);
        return;
    }
#endif
    (void)size;
    ::operator delete(block);
}

void PieceRecord::operator delete(void* block, const std::nothrow_t&) noexcept
{
    operator delete(block, sizeof(PieceRecord));
}

}  // namespace laymor
