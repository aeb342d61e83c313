#pragma once
// Common base of the arrays in which a piece holds its geometry (contours, darts,
// construction lines): an owning array of CGeometry objects that writes each item
// as its object type followed by its geometry record, and creates items on reading
// through the factory of the derived array.

#include "datrix/DblRect.h"
#include "datrix/PointType.h"
#include "datrix/PointrArray.h"
#include "datrix/QRObject.h"

class CAllData;
class CLine;

class CGeometryArray : public CPointrArray, public CDrawObject {
public:
    CGeometryArray();
    // A copy needs the derived array's factory: derived arrays copy through operator=.
    CGeometryArray(const CGeometryArray&) = delete;
    // Deep: this array's items are destroyed and the source's items re-created by
    // this array's own factory, with the source's ids.
    CGeometryArray& operator=(const CGeometryArray& source);
    ~CGeometryArray() override;

    ObjectType GetType() override { return m_objectType; }
    void SetObjectType(ObjectType type) { m_objectType = type; }
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    // Object type, fixed flag, end tag and two floats.
    int MinStoredItemSize() const override { return 16; }

    using CPointrArray::operator[];
    CGeometry* operator[](int i) const { return GetGeometry(i); }
    CGeometry* GetGeometry(int i) const { return static_cast<CGeometry*>(CPointrArray::GetAt(i)); }

    virtual void DeleteAll();
    virtual void ResetIDs();
    virtual void SetGeomIDs() {}
    virtual void AddRemoveFromMap(CAllData* doc, int remove);
    // With a source: a copy of it; otherwise a new object of type (null when the
    // array does not hold that type).
    virtual CGeometry* CreateNewGeometry(CGeometry* source, ObjectType type) = 0;
    virtual void InflateMinMaxRect(CDblRect& r) = 0;
    virtual CDblRect GetMinMax() = 0;
    virtual void Move(const CPointType& delta) = 0;
    virtual void Transform(CTransformT& t) = 0;
    virtual void MoveToDCM() = 0;
    virtual void MovePoint(CQRObject* object, CPointType& delta, int withNeighbours);
    virtual int DeleteSelection(CAllData* doc);
    virtual int DeleteGeometry(int id, CAllData* doc);
    virtual void ChangeBaseSize(CSizeT* newBase);
    virtual void SetAbsVals();
    virtual CQRObject* FindGeometryByDist(const CPointType& point, double& distance, CGeometry* skip,
                                          unsigned int filter);
    virtual CPointType* FindPointByDistToLine(CLine* line, double& distance);

protected:
    ObjectType m_objectType = OBJ_BASE;
};
