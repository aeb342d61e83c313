#include <climits>

#include "datrix/AllData.h"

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
    m_map.InsertEach(n, [this, objects](int i, int& id, void*& value) {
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
