/*
 * Keeps a growable block of object pointers and streams it as a tagged record. Changes in length
 * go through SetSize, except that RemoveAt lowers the count itself and keeps the block. Editing
 * methods call MarkChanged, and those that shift items then renew the items' indexes. With
 * m_noSlots set the array has a count but no block, so methods that touch slots return early or
 * loop up to SlotCount. Only Clear deletes items, and only under m_autoDelete.
 */
#include "datrix/PointrArray.h"

#include <algorithm>
#include <vector>

#include "datrix/GenFile.h"

namespace {
const char* const kEndMissing = "End object missing in object type";
}

CPointrArray::CPointrArray() = default;

CPointrArray::~CPointrArray() = default;

void CPointrArray::SetDataPtr(CAllData* data)
{
    m_pData = data;
    for (int i = 0; i < SlotCount(); ++i) {
        PrefetchAhead(i, kPrefetchDistance, 64);
        if (m_data[i])
            m_data[i]->SetDataPtr(data);
    }
}

void CPointrArray::SetBag0Ptr(CQRObject* p)
{
    m_pBag0 = p;
    for (int i = 0; i < SlotCount(); ++i)
        if (m_data[i])
            m_data[i]->SetBag0Ptr(p);
}

void CPointrArray::SetBag1Ptr(CQRObject* p)
{
    m_pBag1 = p;
    for (int i = 0; i < SlotCount(); ++i)
        if (m_data[i])
            m_data[i]->SetBag1Ptr(p);
}

void CPointrArray::SetBagPtrs(CQRObject* p0, CQRObject* p1)
{
    m_pBag0 = p0;
    m_pBag1 = p1;
    for (int i = 0; i < SlotCount(); ++i)
        if (m_data[i])
            m_data[i]->SetBagPtrs(p0, p1);
}

void CPointrArray::SetFlag(unsigned long flags)
{
    for (int i = 0; i < SlotCount(); ++i)
        if (m_data[i])
            m_data[i]->SetFlags(flags);
}

void CPointrArray::RemoveFlag(unsigned long flags)
{
    for (int i = 0; i < SlotCount(); ++i)
        if (m_data[i])
            m_data[i]->SetFlags(m_data[i]->GetFlags() & ~flags);
}

void CPointrArray::AddFlag(unsigned long flags)
{
    for (int i = 0; i < SlotCount(); ++i)
        if (m_data[i])
            m_data[i]->SetFlags(m_data[i]->GetFlags() | flags);
}

void CPointrArray::Reverse()
{
    MarkChanged();
    if (m_noSlots)
        return;
    // Slot 0 keeps its item and the rest turn around it: 0 1 2 3 4 becomes 0 4 3 2 1. With an even
    // count the middle item stays put and needs no new index.
    for (int i = 1; i < m_count - i && i <= m_count / 2; ++i) {
        std::swap(m_data[i], m_data[m_count - i]);
        ResetItemIndex(i);
        ResetItemIndex(m_count - i);
    }
}

int CPointrArray::SetAutoDelete(int autoDelete)
{
    int old = m_autoDelete;
    m_autoDelete = autoDelete;
    return old;
}

void CPointrArray::Clear()
{
    // Deletion runs once per slot, so an owning array must not hold the same item twice. Null
    // slots are harmless.
    if (m_autoDelete && !m_noSlots) {
        // Empty the array first so that an item's destructor never sees a dangling slot.
        std::vector<CQRObject*> items(m_data.get(), m_data.get() + m_count);
        SetSize(0);
        for (CQRObject* p : items)
            delete p;
    }
    SetSize(0);
}

// Drops the pointers without deleting the items, whatever m_autoDelete says.
void CPointrArray::RemoveAll() { SetSize(0); }

void CPointrArray::Reallocate(int allocated)
{
    std::unique_ptr<CQRObject*[]> block(new CQRObject*[allocated]());
    std::copy(m_data.get(), m_data.get() + std::min(m_count, allocated), block.get());
    m_data = std::move(block);
    m_allocated = allocated;
}

void CPointrArray::SetSize(int n, int grow)
{
    if (n < 0)
        n = 0;
    if (n == m_count)
        return;
    // A grow of -1 keeps the current step; any other negative value selects the automatic step
    // used below.
    if (grow != -1)
        m_growBy = grow < 0 ? 0 : grow;
    if (m_noSlots) {
        m_count = m_allocated = n;
        return;
    }
    if (n == 0) {
        m_data.reset();
        m_count = m_allocated = 0;
        return;
    }
    if (!m_data) {
        m_data.reset(new CQRObject*[n]());
        m_count = m_allocated = n;
        return;
    }
    if (n > m_allocated) {
        int step = m_growBy;
        // An eighth of the count, held between 4 and 1024. A full array of 100 that needs 101
        // slots gets a step of 12 and a block of 112.
        if (step == 0)
            step = std::clamp(m_count / 8, 4, 1024);
        Reallocate(std::max(m_allocated + step, n));
    } else if (n > m_count) {
        // Shrinking leaves old pointers in the block beyond the count, so slots coming back into
        // use must be nulled here.
        std::fill(m_data.get() + m_count, m_data.get() + n, nullptr);
    }
    m_count = n;
}

void CPointrArray::SetAtGrow(int i, CQRObject* p)
{
    if (i < 0 || m_noSlots)
        return;
    MarkChanged();
    if (i >= m_count)
        SetSize(i + 1);
    m_data[i] = p;
}

int CPointrArray::Add(CQRObject* p)
{
    int i = m_count;
    SetAtGrow(i, p);
    ResetItemIndex(i);
    return i;
}

void CPointrArray::InsertAt(int i, CQRObject* p, int n)
{
    if (i < 0 || n <= 0 || m_noSlots)
        return;
    MarkChanged();
    if (i >= m_count) {
        SetSize(i + n);
    } else {
        int old = m_count;
        SetSize(m_count + n);
        // The ranges overlap, so the move runs from the back. With 5 items, i = 2 and n = 2, slots
        // 2 to 4 go to 4 to 6 and p fills 2 and 3. Pointers are taken after SetSize because it may
        // replace the block.
        std::move_backward(m_data.get() + i, m_data.get() + old, m_data.get() + old + n);
    }
    std::fill(m_data.get() + i, m_data.get() + i + n, p);
    ResetIndexes();
}

void CPointrArray::InsertAt(int i, CPointrArray* src)
{
    if (!src || src->SlotCount() == 0 || i < 0 || m_noSlots)
        return;
    // The pointers are copied out first so that src may be this array, whose block can move while
    // room is made. The first item only fills the gap until the real ones are written.
    std::vector<CQRObject*> items(src->m_data.get(), src->m_data.get() + src->m_count);
    InsertAt(i, items[0], static_cast<int>(items.size()));
    std::copy(items.begin(), items.end(), m_data.get() + i);
    ResetIndexes();
}

void CPointrArray::RemoveAt(int i, int n)
{
    if (i < 0 || i >= m_count || n <= 0 || m_noSlots)
        return;
    MarkChanged();
    // Clamped so that the move stays inside the block: with 6 items, i = 4 and n = 5 removes 2.
    // The removed items are not deleted.
    n = std::min(n, m_count - i);
    std::move(m_data.get() + i + n, m_data.get() + m_count, m_data.get() + i);
    int count = m_count - n;
    std::fill(m_data.get() + count, m_data.get() + m_count, nullptr);
    m_count = count;
    ResetIndexes();
}

int CPointrArray::Append(const CPointrArray& src)
{
    int old = m_count;
    if (m_noSlots)
        return old;
    std::vector<CQRObject*> items(src.m_data.get(), src.m_data.get() + src.SlotCount());
    MarkChanged();
    SetSize(old + static_cast<int>(items.size()));
    std::copy(items.begin(), items.end(), m_data.get() + old);
    ResetIndexes();
    return old;
}

void CPointrArray::Copy(const CPointrArray& src)
{
    if (&src == this || m_noSlots)
        return;
    MarkChanged();
    SetSize(src.SlotCount());
    // Pointers are shared, not cloned, and the items' own indexes are left alone, unlike in
    // Append.
    std::copy(src.m_data.get(), src.m_data.get() + src.SlotCount(), m_data.get());
}

void CPointrArray::FreeExtra()
{
    MarkChanged();
    if (m_count == m_allocated || m_noSlots)
        return;
    // RemoveAt can bring the count to zero while the block is still allocated.
    if (m_count == 0) {
        m_data.reset();
        m_allocated = 0;
        return;
    }
    Reallocate(m_count);
}

void CPointrArray::ResetIndexes()
{
    MarkChanged();
    if (m_noSlots)
        return;  // no items to tell their places
    for (int i = 0; i < m_count; ++i)
        ResetItemIndex(i);
}

void CPointrArray::LoadItems(int count, CGenFile& f)
{
    for (int i = 0; i < count; ++i)
        LoadItem(i, f);
}

void CPointrArray::Skip(CGenFile& f)
{
    int type, length;
    f >> type >> length;
    if (f.Failed() || !f.CountFits(length))
        ThrowStreamError(kStreamEndText);
    f.SeekCur(length);
}

CGenFile& operator>>(CGenFile& f, CPointrArray& a)
{
    int type;
    f >> type;
    a.LoadData(f);
    short count;
    f >> count;
    // The count must fit in what is left (every item takes its bytes, then the end tag).
    if (count < 0 || !f.CountFits(static_cast<long long>(count) * a.MinStoredItemSize() + 4))
        ThrowStreamError(kEndMissing);
    // The old items go only after the count has passed its check, so a bad count throws with them
    // still in place.
    a.Clear();
    a.SetSize(count);
    a.LoadItems(count, f);
    a.ResetIndexes();
    int end;
    f >> end;
    if (end != OBJ_END)
        ThrowStreamError(kEndMissing);
    return f;
}

CGenFile& operator<<(CGenFile& f, CPointrArray& a)
{
    // The record's count is int16: a larger array cannot be stored faithfully.
    if (a.GetSize() > CPointrArray::kMaxStoredCount)
        ThrowStreamError("Too many items to store in array");
    // The order of type, class data, count, items and end tag must match operator>>.
    f << a.GetType();
    a.StoreData(f);
    f << static_cast<short>(a.GetSize());
    for (int i = 0; i < a.GetSize(); ++i)
        a.StoreItem(i, f);
    f << static_cast<int>(OBJ_END);
    return f;
}
