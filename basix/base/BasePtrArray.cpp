/*
 * Manages a growable buffer of untyped pointers with separate counts for used slots and allocated
 * slots. Growth goes through SetSize, which reserves extra room so that repeated adding doesn't
 * reallocate each time, and new slots start as null. Insertions and removals shift the pointers
 * and then call the virtual ResetItemIndex for every slot, which lets a derived class keep numbers
 * in its items. Copying duplicates pointers, not items, so two arrays may refer to the same items.
 * A reference from ElementAt is invalid once the buffer is reallocated.
 */
#include "basix/base/BasePtrArray.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void** AllocateSlots(int n)
{
    // calloc clears the slots, which makes unused ones read as null.
    void** p = static_cast<void**>(std::calloc(static_cast<size_t>(n), sizeof(void*)));
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

CBasePtrArray::CBasePtrArray() : data(nullptr), size(0), allocated(0), growBy(0), autoDelete(1) {}

CBasePtrArray::CBasePtrArray(const CBasePtrArray& other) : CBasePtrArray()
{
    growBy = other.growBy;
    Copy(other);
}

CBasePtrArray& CBasePtrArray::operator=(const CBasePtrArray& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

CBasePtrArray::~CBasePtrArray() { std::free(data); }

void CBasePtrArray::ResetItemIndex(int) {}
void CBasePtrArray::AllocateItems() {}

void CBasePtrArray::Reallocate(int capacity)
{
    void** fresh = AllocateSlots(capacity);
    if (size > 0)
        std::memcpy(fresh, data, static_cast<size_t>(size) * sizeof(void*));
    std::free(data);
    data = fresh;
    allocated = capacity;
}

void CBasePtrArray::SetSize(int newSize, int step)
{
    assert(newSize >= 0);
    // Asking for the current size returns here, before step is looked at.
    if (newSize == size)
        return;
    if (step != -1)
        growBy = step;
    if (newSize <= 0) {
        std::free(data);
        data = nullptr;
        size = 0;
        allocated = 0;
        return;
    }
    if (!data) {
        data = AllocateSlots(newSize);
        size = allocated = newSize;
        return;
    }
    if (newSize > allocated) {
        int grow = growBy;
        // With growBy 0 the reserve is an eighth of the size, held between 4 and 1024: 100 items
        // in 100 slots grow to 112 slots when one more is added.
        if (grow == 0) {
            grow = size / 8;
            grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
        }
        const long long wanted = static_cast<long long>(allocated) + grow;
        Reallocate(newSize > wanted ? newSize : static_cast<int>(wanted));
        size = newSize;
        return;
    }
    // RemoveAt leaves old pointers behind the end, so reused slots must be cleared.
    if (newSize > size)
        std::memset(data + size, 0, static_cast<size_t>(newSize - size) * sizeof(void*));
    size = newSize;
}

void CBasePtrArray::RemoveAll() { SetSize(0, -1); }

// Items are plain memory to this array: no destructor runs.
void CBasePtrArray::Clear()
{
    // Items must come from ::operator new, since that is how they are freed; with autoDelete off
    // they stay alive and just the slots go.
    if (autoDelete)
        for (int i = 0; i < size; ++i)
            ::operator delete(data[i]);
    SetSize(0, -1);
}

void* CBasePtrArray::GetAt(int i) const
{
    assert(i >= 0 && i < size);
    return data[i];
}

void*& CBasePtrArray::ElementAt(int i)
{
    assert(i >= 0 && i < size);
    return data[i];
}

void CBasePtrArray::SetAt(int i, void* p)
{
    assert(i >= 0 && i < size);
    data[i] = p;
}

void CBasePtrArray::SetAtGrow(int i, void* p)
{
    if (i >= size)
        SetSize(i + 1, -1);
    data[i] = p;
}

int CBasePtrArray::Add(void* p)
{
    const int at = size;
    SetAtGrow(at, p);
    ResetItemIndex(at);
    return at;
}

void CBasePtrArray::OpenGap(int i, int count)
{
    // With 5 items, i = 2 and count = 2, items 2 to 4 move to 4 to 6 and slots 2 and 3 become
    // null. At or past the end, the slots between the old size and i are null too.
    if (i < size) {
        const int oldSize = size;
        SetSize(size + count, -1);
        std::memmove(data + i + count, data + i, static_cast<size_t>(oldSize - i) * sizeof(void*));
        std::memset(data + i, 0, static_cast<size_t>(count) * sizeof(void*));
    } else {
        SetSize(i + count, -1);
    }
}

void CBasePtrArray::InsertAt(int i, void* p, int count)
{
    if (count <= 0)
        return;
    OpenGap(i, count);
    // The same pointer goes into each new slot.
    for (int k = 0; k < count; ++k)
        data[i + k] = p;
    ResetIndexes();
}

void CBasePtrArray::InsertAt(int i, CBasePtrArray* other)
{
    if (!other || other->size <= 0)
        return;
    // The other array may be this one: take its items before the gap moves them.
    const int count = other->size;
    void** items = AllocateSlots(count);
    std::memcpy(items, other->data, static_cast<size_t>(count) * sizeof(void*));
    OpenGap(i, count);
    std::memcpy(data + i, items, static_cast<size_t>(count) * sizeof(void*));
    std::free(items);
    ResetIndexes();
}

void CBasePtrArray::RemoveAt(int i, int count)
{
    assert(i >= 0 && count >= 0 && i + count <= size);
    const int tail = size - (i + count);
    if (tail > 0)
        std::memmove(data + i, data + i + count, static_cast<size_t>(tail) * sizeof(void*));
    // The buffer keeps its capacity; SetSize or FreeExtra gives memory back.
    size -= count;
    ResetIndexes();
}

int CBasePtrArray::Append(const CBasePtrArray& other)
{
    const int oldSize = size;
    const int count = other.size;
    if (count > 0) {
        // SetSize may move the buffer, so the source is read from data after the call; count was
        // taken before the size changed.
        if (&other == this) {
            SetSize(oldSize + count, -1);
            std::memcpy(data + oldSize, data, static_cast<size_t>(count) * sizeof(void*));
        } else {
            SetSize(oldSize + count, -1);
            std::memcpy(data + oldSize, other.data, static_cast<size_t>(count) * sizeof(void*));
        }
    }
    return oldSize;
}

void CBasePtrArray::Copy(const CBasePtrArray& other)
{
    if (&other == this)
        return;
    SetSize(other.size, -1);
    if (other.size > 0)
        std::memcpy(data, other.data, static_cast<size_t>(other.size) * sizeof(void*));
}

void CBasePtrArray::FreeExtra()
{
    if (size == allocated)
        return;
    // Handled apart because calloc may return null for zero slots, which AllocateSlots would
    // report as bad_alloc.
    if (size == 0) {
        std::free(data);
        data = nullptr;
        allocated = 0;
        return;
    }
    Reallocate(size);
}

void CBasePtrArray::ResetIndexes()
{
    for (int i = 0; i < size; ++i)
        ResetItemIndex(i);
}

int CBasePtrArray::SetAutoDelete(int flag)
{
    // The old flag is returned so that a caller can restore it afterwards.
    const int old = autoDelete;
    autoDelete = flag;
    return old;
}
