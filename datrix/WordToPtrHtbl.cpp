/*
 * Keeps every entry in a hash chain and, for non-negative keys within reach, also in a directly
 * indexed array of chunks. A key below the index size is answered from the array alone, so
 * insertion and removal must update both structures together. Entries are carved from blocks and
 * recycled through a free list, and the blocks are given back when the last entry goes. The table
 * is made on demand, so the lookups have to cope with its absence.
 */
#include "datrix/WordToPtrHtbl.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "datrix/SlotPool.h"

CWordToPtrHtbl::CWordToPtrHtbl(int blockSize) : m_blockSize(blockSize > 0 ? blockSize : 10), m_maxKey(INT_MIN)
{}

void CWordToPtrHtbl::InitHashTable(unsigned size, int allocate)
{
    if (size == 0)
        size = 1;  // a chain is key modulo size
    // Entries are reached only through the table: once it is gone they are free.
    RemoveAll();
    // RemoveAll leaves the bucket count alone, so it is set here; without allocate, the first
    // insertion makes the table with this size.
    m_hashTableSize = size;
    if (allocate)
        m_table.reset(new Entry*[size]());
}

void CWordToPtrHtbl::FreeIndex()
{
    for (Entry** chunk : m_byKey)
        slotpool::Give(slotpool::kIdMapIndex, chunk);
    m_byKey.clear();
}

void CWordToPtrHtbl::FreeBlocks()
{
    for (const Block& b : m_blocks) {
        if (b.pooled)
            slotpool::Give(slotpool::kIdMapEntries, b.entries);
        else
            delete[] b.entries;
    }
    m_blocks.clear();
}

void CWordToPtrHtbl::RemoveAll()
{
    m_table.reset();
    FreeBlocks();
    FreeIndex();
    m_unindexed = 0;
    // The free list and the spare run point into the blocks just released, so both must be dropped
    // with them.
    m_freeList = nullptr;
    m_spare = nullptr;
    m_spareCount = 0;
    m_count = 0;
    m_maxKey = INT_MIN;
    m_maxKnown = true;
}

namespace {
constexpr size_t kIndexFloor = 4096;  // keys always indexed
}  // namespace

// Runs after AddEntry has linked and counted the entry, so a rebuild meets it in its chain too.
// Negative keys stay in the chains and are not counted in m_unindexed.
void CWordToPtrHtbl::IndexKey(int key, Entry* e)
{
    if (key < 0)
        return;
    const auto k = static_cast<size_t>(key);
    if (k >= IndexSize()) {
        // Grown by doubling, only as far as the entries justify.
        const size_t limit = kIndexFloor + 8 * static_cast<size_t>(m_count);
        // With 1 entry the limit is 4104, so key 5000 stays in its chain; with 200 entries it is
        // 5696 and key 5000 gets indexed.
        if (k >= limit) {
            ++m_unindexed;
            return;
        }
        const size_t size = std::min(std::max(k + 1, 2 * IndexSize()), limit);
        // Without entries beyond the index the new part is simply empty.
        if (m_unindexed == 0)
            GrowIndex(size);
        else
            RebuildIndex(size);
    }
    Indexed(k) = e;
}

// Rounds up to whole chunks: a size of 4101 gives two chunks, covering 8192 keys.
void CWordToPtrHtbl::GrowIndex(size_t size)
{
    while (IndexSize() < size) {
        auto** chunk =
            static_cast<Entry**>(slotpool::Take(slotpool::kIdMapIndex, kIndexChunk * sizeof(Entry*)));
        // Pool memory may be reused, and a stale pointer would pass for an entry.
        std::memset(chunk, 0, kIndexChunk * sizeof(Entry*));
        m_byKey.push_back(chunk);
    }
}

void CWordToPtrHtbl::RebuildIndex(size_t size)
{
    // Entries made while their keys lay beyond the index come in now.
    GrowIndex(size);
    for (Entry** chunk : m_byKey)
        std::memset(chunk, 0, kIndexChunk * sizeof(Entry*));
    m_unindexed = 0;
    if (!m_table)
        return;
    for (unsigned b = 0; b < m_hashTableSize; ++b)
        for (Entry* e = m_table[b]; e; e = e->next) {
            if (e->key < 0)
                continue;
            if (static_cast<size_t>(e->key) < IndexSize())
                Indexed(static_cast<size_t>(e->key)) = e;
            else
                ++m_unindexed;
        }
}

// Needs an existing table; GetAssocAt checks that first.
CWordToPtrHtbl::Entry* CWordToPtrHtbl::ChainEntry(int key, unsigned bucket) const
{
    for (Entry* e = m_table[bucket]; e; e = e->next)
        if (e->key == key)
            return e;
    return nullptr;
}

void CWordToPtrHtbl::Reserve(int n)
{
    if (n <= m_spareCount)
        return;
    const int size = std::max(n, m_blockSize);
    if (size <= kPooledBlock) {
        // Room in the list is made first, so that push_back cannot fail and lose the new block.
        m_blocks.reserve(m_blocks.size() + 1);
        m_spare = static_cast<Entry*>(slotpool::Take(slotpool::kIdMapEntries, kPooledBlock * sizeof(Entry)));
        m_blocks.push_back({m_spare, true});
        m_spareCount = kPooledBlock;
    } else {
        m_blocks.reserve(m_blocks.size() + 1);
        m_spare = new Entry[static_cast<size_t>(size)];
        m_blocks.push_back({m_spare, false});
        m_spareCount = size;
    }
}

void CWordToPtrHtbl::MakeTable() { m_table.reset(new Entry*[m_hashTableSize]()); }

int CWordToPtrHtbl::Lookup(int key, void*& value) const
{
    unsigned bucket;
    Entry* e = GetAssocAt(key, bucket);
    if (!e)
        return 0;
    value = e->value;
    return 1;
}

// A missing key is inserted with a null value. Entries do not move, so the reference holds until
// the entry is removed.
void*& CWordToPtrHtbl::operator[](int key)
{
    unsigned bucket;
    if (Entry* e = GetAssocAt(key, bucket))
        return e->value;
    return AddEntry(key, nullptr, bucket)->value;
}

int CWordToPtrHtbl::MaxKey() const
{
    if (!m_maxKnown) {
        m_maxKey = INT_MIN;
        for (unsigned b = 0; m_table && b < m_hashTableSize; ++b)
            for (const Entry* e = m_table[b]; e; e = e->next)
                m_maxKey = std::max(m_maxKey, e->key);
        m_maxKnown = true;
    }
    return m_maxKey;
}

int CWordToPtrHtbl::RemoveKey(int key)
{
    if (!m_table)
        return 0;
    Entry** link = &m_table[HashKey(key) % m_hashTableSize];
    for (Entry* e = *link; e; link = &e->next, e = e->next) {
        if (e->key != key)
            continue;
        *link = e->next;
        // GetAssocAt trusts the index without looking at the chain, so a slot left set would still
        // find the removed entry.
        if (key >= 0 && static_cast<size_t>(key) < IndexSize())
            Indexed(static_cast<size_t>(key)) = nullptr;
        else if (key >= 0)
            --m_unindexed;
        if (key == m_maxKey)
            m_maxKnown = false;
        e->next = m_freeList;
        m_freeList = e;
        // RemoveAll frees the table and the blocks, so link and e are dead afterwards.
        if (--m_count == 0)
            RemoveAll();
        return 1;
    }
    return 0;
}

POSITION CWordToPtrHtbl::GetStartPosition() const
{
    if (m_count == 0 || !m_table)
        return nullptr;
    for (unsigned b = 0; b < m_hashTableSize; ++b)
        if (m_table[b])
            return reinterpret_cast<POSITION>(m_table[b]);
    return nullptr;
}

void CWordToPtrHtbl::GetNextAssoc(POSITION& pos, int& key, void*& value) const
{
    Entry* e = reinterpret_cast<Entry*>(pos);
    if (!e)
        return;
    key = e->key;
    value = e->value;
    Entry* next = e->next;
    if (!next) {
        // The chain is used up, so the search goes on in the next bucket: with 17 buckets, key 40
        // lies in bucket 2 and the scan starts at 3.
        for (unsigned b = HashKey(e->key) % m_hashTableSize + 1; b < m_hashTableSize; ++b)
            if (m_table[b]) {
                next = m_table[b];
                break;
            }
    }
    pos = reinterpret_cast<POSITION>(next);
}
