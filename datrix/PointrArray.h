#pragma once
// Growable array of persistent objects that normally owns its items, passes the
// document and links on to them and reads/writes itself as one array record:
//   int32 type, own data (StoreData/LoadData), int16 count, the items
//   (StoreItem/LoadItem), int32 999.
// An enclosing record writes the array's tag before the record and reads it
// before handing the stream to operator>>.

#include <memory>

#include "datrix/QRObject.h"

class CGenFile;

class CPointrArray : public CQRObject {
public:
    static constexpr int kMaxStoredCount = 32767;  // the record's count is int16
    // Items a walk fetches ahead: one that does little with each item, one that
    // does more (and reads the whole of each).
    static constexpr int kPrefetchDistance = 32;
    static constexpr int kPrefetchDistanceWhole = 12;

    CPointrArray();
    // Sharing an item block (or items) between two arrays would free them twice:
    // derived arrays that can be copied define their own deep copies.
    CPointrArray(const CPointrArray&) = delete;
    CPointrArray& operator=(const CPointrArray&) = delete;
    // Frees the block only: a plain array is also used as a view of items that
    // live elsewhere. Derived owning arrays delete their items in their destructors.
    ~CPointrArray() override;

    ObjectType GetType() override { return OBJ_BASE; }
    void SetDataPtr(CAllData* data) override;
    void SetBag0Ptr(CQRObject* p) override;
    void SetBag1Ptr(CQRObject* p) override;
    void SetBagPtrs(CQRObject* p0, CQRObject* p1) override;

    virtual void SetFlag(unsigned long flags);
    virtual void RemoveFlag(unsigned long flags);
    virtual void AddFlag(unsigned long flags);
    virtual void ResetItemIndex(int) {}
    virtual void Reverse();
    virtual void LoadItem(int, CGenFile&) {}
    // The record's count items after the array was sized to them: LoadItem for
    // each, in order. An array whose items have a fixed form may decode them at once.
    virtual void LoadItems(int count, CGenFile& f);
    virtual void StoreItem(int, CGenFile&) {}
    virtual void StoreData(CGenFile&) {}
    virtual void LoadData(CGenFile&) {}
    virtual void AllocateItems() {}
    // Fewest stream bytes one stored item takes; a count read from a stream is
    // checked against it. Arrays whose items write nothing return 0.
    virtual int MinStoredItemSize() const { return 1; }

    int SetAutoDelete(int autoDelete);
    int GetAutoDelete() const { return m_autoDelete; }
    // Deletes the items when the array owns them, then empties it.
    void Clear();
    void RemoveAll();

    int GetSize() const { return m_count; }
    int GetUpperBound() const { return m_count - 1; }
    int GetAllocSize() const { return m_allocated; }
    int GetGrowBy() const { return m_growBy; }
    CQRObject*& operator[](int i) { return m_data[i]; }
    CQRObject*& ElementAt(int i) { return m_data[i]; }
    CQRObject* operator[](int i) const { return m_data[i]; }
    CQRObject* GetAt(int i) const { return m_data[i]; }
    CQRObject** GetData() { return m_data.get(); }
    void SetAt(int i, CQRObject* p) { m_data[i] = p; }

    void SetSize(int n, int grow = -1);
    void SetAtGrow(int i, CQRObject* p);
    int Add(CQRObject* p);
    void InsertAt(int i, CQRObject* p, int n = 1);
    void InsertAt(int i, CPointrArray* src);
    void RemoveAt(int i, int n = 1);
    int Append(const CPointrArray& src);
    void Copy(const CPointrArray& src);
    void FreeExtra();
    // ResetItemIndex for every item.
    virtual void ResetIndexes();
    // Asks the processor to fetch the first `bytes` bytes of the item `ahead` slots
    // after i (at i == 0, of every item up to there): a walk over a document too
    // large for the caches then finds its next items there instead of waiting for
    // each.
    void PrefetchAhead(int i, int ahead, int bytes) const
    {
        if (!m_data)
            return;
        for (int j = i == 0 ? 0 : i + ahead; j <= i + ahead && j < m_count; ++j)
            if (const char* p = reinterpret_cast<const char*>(m_data[j]))
                for (int b = 0; b < bytes; b += 64)
                    Prefetch(p + b);
    }
    // Skips a block of an embedding file: int32 type, int32 length, length bytes.
    static void Skip(CGenFile& f);

protected:
    // An array that keeps no slots (KeepNoSlots) and does not own its items, made so
    // at once.
    struct NoSlotsNoOwning {};
    explicit CPointrArray(NoSlotsNoOwning) : m_autoDelete(0), m_noSlots(true) {}

    void MarkChanged() { m_flags = 1; }
    // For an array that keeps its items in a form of its own: the count alone is
    // kept, no item slots are allocated, and every walk over the slots sees none.
    void KeepNoSlots()
    {
        SetSize(0);
        m_noSlots = true;
    }
    // SetSize(n) of an array that keeps no slots, inline.
    void SetCountWithoutSlots(int n) { m_count = m_allocated = n < 0 ? 0 : n; }

private:
    static void Prefetch(const char* p)
    {
#if defined(__GNUC__) && defined(__x86_64__)
        // GCC drops a __builtin_prefetch of an address loaded in a loop that calls
        // out; the instruction itself stays.
        asm volatile("prefetcht0 %0" : : "m"(*p));
#else
        __builtin_prefetch(p);
#endif
    }

    void Reallocate(int allocated);
    int SlotCount() const { return m_data ? m_count : 0; }

    std::unique_ptr<CQRObject*[]> m_data;
    int m_count = 0;
    int m_allocated = 0;
    int m_growBy = 0;  // 0: automatic
    int m_autoDelete = 1;
    bool m_noSlots = false;
};

CGenFile& operator>>(CGenFile& f, CPointrArray& a);
CGenFile& operator<<(CGenFile& f, CPointrArray& a);
