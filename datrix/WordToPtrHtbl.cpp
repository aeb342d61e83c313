#include "datrix/WordToPtrHtbl.h"

#include <algorithm>

CWordToPtrHtbl::CWordToPtrHtbl(int blockSize) : m_blockSize(blockSize > 0 ? blockSize : 10) {}

void CWordToPtrHtbl::InitHashTable(unsigned size, int allocate)
{
    if (size == 0)
        size = 1;  // a chain is key modulo size
    m_table.reset();
    // Entries are reached only through the table: once it is gone they are free.
    m_freeList = nullptr;
    m_blocks.clear();
    m_byKey.clear();
    m_count = 0;
    m_hashTableSize = size;
    if (allocate)
        m_table.reset(new Entry*[size]());
}

void CWordToPtrHtbl::RemoveAll()
{
    m_table.reset();
    m_blocks.clear();
    m_byKey.clear();
    m_freeList = nullptr;
    m_count = 0;
}

namespace {
constexpr size_t kIndexFloor = 4096;  // keys always indexed
}

void CWordToPtrHtbl::IndexKey(int key, Entry* e)
{
    if (key < 0)
        return;
    const auto k = static_cast<size_t>(key);
    if (k >= m_byKey.size()) {
        // Grown by doubling, only as far as the entries justify.
        const size_t limit = kIndexFloor + 8 * static_cast<size_t>(m_count);
        if (k >= limit)
            return;
        RebuildIndex(std::min(std::max(k + 1, 2 * m_byKey.size()), limit));
    }
    m_byKey[k] = e;
}

void CWordToPtrHtbl::RebuildIndex(size_t size)
{
    // Entries made while their keys lay beyond the index come in now.
    m_byKey.assign(size, nullptr);
    if (!m_table)
        return;
    for (unsigned b = 0; b < m_hashTableSize; ++b)
        for (Entry* e = m_table[b]; e; e = e->next)
            if (e->key >= 0 && static_cast<size_t>(e->key) < size)
                m_byKey[static_cast<size_t>(e->key)] = e;
}

CWordToPtrHtbl::Entry* CWordToPtrHtbl::GetAssocAt(int key, unsigned& bucket) const
{
    bucket = HashKey(key) % m_hashTableSize;
    if (!m_table)
        return nullptr;
    if (key >= 0 && static_cast<size_t>(key) < m_byKey.size())
        return m_byKey[static_cast<size_t>(key)];
    for (Entry* e = m_table[bucket]; e; e = e->next)
        if (e->key == key)
            return e;
    return nullptr;
}

CWordToPtrHtbl::Entry* CWordToPtrHtbl::NewAssoc()
{
    if (!m_freeList) {
        std::unique_ptr<Entry[]> block(new Entry[m_blockSize]());
        for (int i = 0; i < m_blockSize; ++i) {
            block[i].next = m_freeList;
            m_freeList = &block[i];
        }
        m_blocks.push_back(std::move(block));
    }
    Entry* e = m_freeList;
    m_freeList = e->next;
    ++m_count;
    return e;
}

int CWordToPtrHtbl::Lookup(int key, void*& value) const
{
    unsigned bucket;
    Entry* e = GetAssocAt(key, bucket);
    if (!e)
        return 0;
    value = e->value;
    return 1;
}

void*& CWordToPtrHtbl::operator[](int key)
{
    unsigned bucket;
    if (Entry* e = GetAssocAt(key, bucket))
        return e->value;
    if (!m_table)
        m_table.reset(new Entry*[m_hashTableSize]());
    Entry* e = NewAssoc();
    e->key = key;
    e->value = nullptr;
    e->next = m_table[bucket];
    m_table[bucket] = e;
    IndexKey(key, e);
    return e->value;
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
        if (key >= 0 && static_cast<size_t>(key) < m_byKey.size())
            m_byKey[static_cast<size_t>(key)] = nullptr;
        e->next = m_freeList;
        m_freeList = e;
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
        for (unsigned b = HashKey(e->key) % m_hashTableSize + 1; b < m_hashTableSize; ++b)
            if (m_table[b]) {
                next = m_table[b];
                break;
            }
    }
    pos = reinterpret_cast<POSITION>(next);
}
