#pragma once
// The document's id map: object ids to objects (never owned). Chained hash table
// whose entries come from blocks of block-size entries recycled through a free list.
// Keys are whole ids: ids above 65535 stay distinct.

#include <climits>
#include <cstddef>
#include <memory>
#include <vector>

struct PositionTag;
using POSITION = PositionTag*;

class CWordToPtrHtbl {
public:
    explicit CWordToPtrHtbl(int blockSize = 10);
    // The map holds no copies of its entries' objects; copying it would only make
    // a second table of the same pointers for another document.
    CWordToPtrHtbl(const CWordToPtrHtbl&) = delete;
    CWordToPtrHtbl& operator=(const CWordToPtrHtbl&) = delete;
    ~CWordToPtrHtbl() { RemoveAll(); }

    void InitHashTable(unsigned size, int allocate = 1);
    // 16 consecutive keys share a chain before the modulo.
    static unsigned HashKey(int key) { return static_cast<unsigned>(key) >> 4; }

    int Lookup(int key, void*& value) const;
    void*& operator[](int key);
    // The value held under key, which a new key gets first: value itself then.
    // Inline: a document's load registers every object through it.
    void* Insert(int key, void* value)
    {
        unsigned bucket;
        if (Entry* e = GetAssocAt(key, bucket))
            return e->value;
        AddEntry(key, value, bucket);
        return value;
    }
    // Insert(key, value) for each of n items in order, where item(i, key, value)
    // gives them (false: none for i; it must not use the map); the map ends as those
    // calls leave it. Inline, with a chain's bucket worked out once for keys that
    // share it and, for a new key inside the key index while the last block has room,
    // the entry made from locals: a document's load maps every contour point here.
    template <class Item>
    void InsertEach(int n, Item item)
    {
        // bucket is that of keys hashed to `hashed`; no key hashes to UINT_MAX.
        unsigned hashed = UINT_MAX, bucket = 0;
        Entry** table;
        Entry** const* chunks;
        size_t indexSize;
        bool direct;  // a table and no free entries: a new indexed key takes a spare
        Entry* spare;
        int spareCount, spareBefore, count, maxKey;
        const auto readBack = [&] {
            table = m_table.get();
            chunks = m_byKey.data();
            indexSize = IndexSize();
            direct = table && !m_freeList;
            spare = m_spare;
            spareCount = spareBefore = m_spareCount;
            count = m_count;
            maxKey = m_maxKey;
        };
        const auto writeBack = [&] {
            m_spare = spare;
            m_spareCount = spareCount;
            m_count = count + (spareBefore - spareCount);
            // An unknown largest key is worked out again when asked for.
            m_maxKey = maxKey;
        };
        readBack();
        for (int i = 0; i < n; ++i) {
            int key;
            void* value;
            if (!item(i, key, value))
                continue;
            if (const unsigned h = HashKey(key); h != hashed) {
                hashed = h;
                bucket = h % m_hashTableSize;
            }
            const bool indexed = key >= 0 && static_cast<size_t>(key) < indexSize;
            if (direct && indexed && spareCount > 0) {
                const size_t k = static_cast<size_t>(key);
                Entry*& at = chunks[k / kIndexChunk][k % kIndexChunk];
                if (at)
                    continue;
                // AddEntry's steps.
                Entry* e = spare++;
                --spareCount;
                e->key = key;
                e->value = value;
                e->next = table[bucket];
                table[bucket] = e;
                at = e;
                maxKey = key > maxKey ? key : maxKey;
                continue;
            }
            writeBack();
            if (!table || !(indexed ? Indexed(static_cast<size_t>(key)) : ChainEntry(key, bucket)))
                AddEntry(key, value, bucket);
            readBack();
        }
        writeBack();
    }
    // Room for n more entries made before the next allocation (a document's load
    // maps a contour's points at once).
    void Reserve(int n);
    // The largest key held (INT_MIN when empty).
    int MaxKey() const;
    void SetAt(int key, void* value) { (*this)[key] = value; }
    int RemoveKey(int key);
    void RemoveAll();

    int GetCount() const { return m_count; }
    int IsEmpty() const { return m_count == 0; }
    unsigned GetHashTableSize() const { return m_hashTableSize; }
    int GetBlockSize() const { return m_blockSize; }
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& pos, int& key, void*& value) const;

private:
    struct Entry {
        Entry* next;
        int key;
        void* value;
    };

    Entry* GetAssocAt(int key, unsigned& bucket) const
    {
        bucket = HashKey(key) % m_hashTableSize;
        if (!m_table)
            return nullptr;
        if (key >= 0 && static_cast<size_t>(key) < IndexSize())
            return Indexed(static_cast<size_t>(key));
        return ChainEntry(key, bucket);
    }
    Entry* ChainEntry(int key, unsigned bucket) const;
    Entry* NewAssoc()
    {
        Entry* e = m_freeList;
        if (e) {
            m_freeList = e->next;
        } else {
            if (m_spareCount == 0)
                Reserve(1);
            e = m_spare++;
            --m_spareCount;
        }
        ++m_count;
        return e;
    }
    // A new entry at the head of its chain, in the key index where it reaches.
    Entry* AddEntry(int key, void* value, unsigned bucket)
    {
        if (!m_table)
            MakeTable();
        Entry* e = NewAssoc();
        e->key = key;
        e->value = value;
        e->next = m_table[bucket];
        m_table[bucket] = e;
        if (key >= 0 && static_cast<size_t>(key) < IndexSize())
            Indexed(static_cast<size_t>(key)) = e;
        else
            IndexKey(key, e);
        if (m_maxKnown && key > m_maxKey)
            m_maxKey = key;
        return e;
    }
    void MakeTable();
    // The key index: the entry of every key below its size (null: no entry), so
    // that a lookup of a document's dense ids walks no chain. It covers keys up to a
    // few times the entry count; larger keys (a damaged file's) are found by their
    // chains alone.
    void IndexKey(int key, Entry* e);
    // The index covers at least size keys (new chunks empty).
    void GrowIndex(size_t size);
    void RebuildIndex(size_t size);

    // The key index in chunks of kIndexChunk entries, and the entries' blocks, come
    // from slot pools that keep their memory: the next document's map reuses it
    // instead of touching (and faulting in) fresh pages.
    static constexpr size_t kIndexChunk = 4096;
    static constexpr int kPooledBlock = 1024;  // entries
    size_t IndexSize() const { return m_byKey.size() * kIndexChunk; }
    Entry*& Indexed(size_t k) const { return m_byKey[k / kIndexChunk][k % kIndexChunk]; }
    void FreeIndex();
    void FreeBlocks();

    std::vector<Entry**> m_byKey;
    int m_unindexed = 0;  // entries of keys >= 0 beyond the key index

    std::unique_ptr<Entry*[]> m_table;  // chain heads, allocated on first insertion
    unsigned m_hashTableSize = 17;
    int m_count = 0;
    // Removed entries wait in the free list; new ones come from the last block,
    // whose unused part runs from m_spare for m_spareCount entries. A block holds
    // kPooledBlock entries (a larger block size or reservation takes a heap block).
    Entry* m_freeList = nullptr;
    Entry* m_spare = nullptr;
    int m_spareCount = 0;
    struct Block {
        Entry* entries;
        bool pooled;  // else from new[]
    };
    std::vector<Block> m_blocks;
    int m_blockSize;
    // The largest key, while m_maxKnown (a removal of it leaves it unknown).
    mutable int m_maxKey;
    mutable bool m_maxKnown = true;
};
