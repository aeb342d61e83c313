#include <climits>

#include "datrix/AllData.h"

namespace {

// A hint to bring the start of an object into the cache; a null object's is
// harmless (a prefetch never faults).
void PrefetchObject(const CQRObject* object)
{
#if defined(__GNUC__) && defined(__x86_64__)
    // Kept as written: GCC may drop a __builtin_prefetch in a loop that calls out.
    asm volatile("prefetcht0 (%0)" : : "r"(object));
#else
    __builtin_prefetch(object);
#endif
}

}  // namespace

int CAllData::GetNextId()
{
    if (m_lastId == INT_MAX)
        return m_lastId;  // exhausted: the map refuses the duplicate
    ++m_lastId;
    if (m_lastId == OBJ_END && m_lastId < INT_MAX)
        ++m_lastId;
    return m_lastId;
}

void* CAllData::AddIdToMap(int id, void* object)
{
    if (id < 0)
        return nullptr;
    // One walk of the chain: the entry is made when the id is new.
    return m_map.Insert(id, object) == object ? object : nullptr;
}

void* CAllData::AddQRObjectToMap(CQRObject* object)
{
    if (!object)
        return nullptr;
    if (object->GetID() < 0)
        object->SetID(GetNextId());
    return AddIdToMap(object->GetID(), object);
}

void CAllData::AddQRObjectsToMap(CQRObject* const* objects, int n)
{
    m_map.Reserve(n);
    // AddQRObjectToMap written out: a load maps every contour point through here.
    // The objects were made a while ago and since worked on by the refresh, most
    // likely on another core: the id of one some places ahead is fetched while this
    // one is mapped.
    constexpr int kAhead = 64;
    for (int i = 0; i < kAhead && i < n; ++i)
        PrefetchObject(objects[i]);
    m_map.InsertEach(n, [this, objects, n](int i, int& id, void*& value) {
        if (i + kAhead < n)
            PrefetchObject(objects[i + kAhead]);
        CQRObject* object = objects[i];
        if (!object)
            return false;
        if (object->GetID() < 0)
            object->SetID(GetNextId());
        id = object->GetID();
        value = object;
        return id >= 0;
    });
}

int CAllData::RemoveQRObjectFromMap(CQRObject* object)
{
    if (!object)
        return 0;
    void* mapped = nullptr;
    // Another object under the same id keeps its entry.
    if (!m_map.Lookup(object->GetID(), mapped) || mapped != object)
        return 0;
    return m_map.RemoveKey(object->GetID());
}

CQRObject* CAllData::GetQRObjectById(int id)
{
    void* p = nullptr;
    return m_map.Lookup(id, p) ? static_cast<CQRObject*>(p) : nullptr;
}
