#pragma once
// The document's construction lines: an owning array of CLine (object type 240)
// holding the two main axes (ids 10 and 11) among its lines. Unlike the other
// geometry arrays, its record writes each line's geometry record with no object
// type before it.

#include "datrix/GeometryArray.h"
#include "datrix/Line.h"

class CLineArray : public CGeometryArray {
public:
    static constexpr int kMainHorizontalId = 10;
    static constexpr int kMainVerticalId = 11;

    explicit CLineArray(CLineArray* source = nullptr);
    // Deep, as operator=: two arrays never share their lines.
    CLineArray(const CLineArray& source) : CLineArray() { *this = source; }
    // The main axes follow onto the copies of the source's axes.
    CLineArray& operator=(const CLineArray& source);
    ~CLineArray() override;

    ObjectType GetType() override { return OBJ_LINEARRAY; }
    void ResetItemIndex(int i) override;
    void LoadData(CGenFile& f) override;
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    // Fixed flag, two point records, infinite flag, type, empty name, id, end tag.
    int MinStoredItemSize() const override { return 45; }

    // Owned lines leave the document's id map before they are destroyed.
    void DeleteAll() override;
    CGeometry* CreateNewGeometry(CGeometry* source, ObjectType type) override;
    void InflateMinMaxRect(CDblRect& r) override;
    CDblRect GetMinMax() override;
    void Move(const CPointType& delta) override;
    void Transform(CTransformT& t) override;
    void MoveToDCM() override {}
    int DeleteSelection(CAllData* doc) override;
    int DeleteGeometry(int id, CAllData* doc) override;
    CQRObject* FindGeometryByDist(const CPointType&, double&, CGeometry*, unsigned int) override
    {
        return nullptr;
    }
    CPointType* FindPointByDistToLine(CLine*, double&) override { return nullptr; }

    virtual CLine* CreateNewLine(CLine* source);
    // The first line at index from or later that line meets, or null.
    virtual CLine* IntersectLine(CLine* line, int from);
    // The nearest line closer than distance (tightened to it), with the foot of
    // the perpendicular, or null.
    virtual CLine* TestHitLine(const CPointType& p, CPointType& foot, double& distance, CGeometry* skip);

    CLine* GetLine(int i) const { return static_cast<CLine*>(CPointrArray::GetAt(i)); }
    // Hides the slot references of the base arrays: ElementAt still gives a slot.
    CLine* operator[](int i) const { return GetLine(i); }
    CLine* GetHorizontal() const { return m_pMainHorizontal; }
    CLine* GetVertical() const { return m_pMainVertical; }

    // Replaces every line by the two unbounded, fixed main axes through the origin.
    int CreateMainAxisLines();
    void SetAllIDs();
    void ClearGnodePointers();

private:
    void ForgetAxis(const CQRObject* line);

    CLine* m_pMainHorizontal = nullptr;  // items of this array, not owned separately
    CLine* m_pMainVertical = nullptr;
};
