#pragma once
// The document's id map: object ids to objects (never owned). Chained hash table
// whose entries come from blocks of block-size entries recycled through a free list.
// Keys are whole ids: ids above 65535 stay distinct.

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

    Entry* GetAssocAt(int key, unsigned& bucket) const;
    Entry* NewAssoc();
    // The key index: the entry of every key below its size (null: no entry), so
    // that a lookup of a document's dense ids walks no chain. It covers keys up to a
    // few times the entry count; larger keys (a damaged file's) are found by their
    // chains alone.
    void IndexKey(int key, Entry* e);
    void RebuildIndex(size_t size);

    std::vector<Entry*> m_byKey;

    std::unique_ptr<Entry*[]> m_table;  // chain heads, allocated on first insertion
    unsigned m_hashTableSize = 17;
    int m_count = 0;
    Entry* m_freeList = nullptr;
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    int m_blockSize;
};
