#pragma once
// The document root. This holds its id services: the last id and the id map that
// resolve the ids by which the model's objects refer to one another. The rest of
// the document (arrays, copying, loading and storing) arrives with the pieces.

#include "datrix/GradeVal.h"
#include "datrix/QRObject.h"
#include "datrix/WordToPtrHtbl.h"

class CGeometry;

class CAllData : public CQRObject {
public:
    static constexpr int kFirstLastId = 100;  // the first id handed out is 101

    CAllData() : m_map(10) {}
    CAllData(const CAllData&) = delete;
    CAllData& operator=(const CAllData&) = delete;
    ~CAllData() override = default;

    ObjectType GetType() override { return OBJ_ALLDATA; }

    // Never hands out 999: a stored id of 999 could not be told from an end tag.
    int GetNextId();
    int GetLastId() const { return m_lastId; }
    void SetLastId(int id) { m_lastId = id; }
    // Maps id to object; an id already mapped keeps its object: the result is the
    // object when it is that same object, else null.
    void* AddIdToMap(int id, void* object);
    // Gives the object the next id when it has none, then maps it.
    void* AddQRObjectToMap(CQRObject* object);
    // 1 when the object's id was mapped to this object and is now removed.
    int RemoveQRObjectFromMap(CQRObject* object);
    CQRObject* GetQRObjectById(int id);
    // Null also when the object under the id is not a geometry.
    template <class G = CGeometry>
    G* GetGeometryById(int id) {
        return dynamic_cast<G*>(GetQRObjectById(id));
    }
    CWordToPtrHtbl& GetMap() { return m_map; }
    // The document's size table.
    CSizeList* GetSizeList() { return &m_sizes; }

protected:
    int m_lastId = kFirstLastId;
    CWordToPtrHtbl m_map;  // owns none of its objects
    CSizeList m_sizes;
};
