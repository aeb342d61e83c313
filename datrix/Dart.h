#pragma once
// Marks on a piece besides its contours: a dart (its apex, tied to the two contour
// points where its legs meet the outline; a piece keeps its darts in one CDartArray)
// and a button (a point with a radius; a piece keeps its buttons as the points of a
// contour of kind 230).

#include "datrix/GenString.h"
#include "datrix/GeometryArray.h"
#include "datrix/PointType.h"

class CLine;

class CDart : public CPointType {
public:
    explicit CDart(const CDart* source = nullptr);
    CDart(const CDart& source) : CDart(&source) {}
    // The point, both legs (pointers and ids), value, measure, index, code and name;
    // the second measure stays.
    CDart& operator=(const CDart& source);
    ~CDart() override = default;

    ObjectType GetType() override { return OBJ_DART; }
    void Load(CGenFile& f) override;
    void Store(CGenFile& f) override;
    CGenString GetName() override { return m_dartName; }
    int PropertieChange(CGeometry*) override { return 0; }

    // The leg ids from the leg points that are set.
    void SetGeomIds();

    CGeometry* GetLeg1() const { return m_pLeg1; }
    CGeometry* GetLeg2() const { return m_pLeg2; }
    void SetLeg1(CGeometry* g) { m_pLeg1 = g; }
    void SetLeg2(CGeometry* g) { m_pLeg2 = g; }
    int GetLegId1() const { return m_legId1; }
    int GetLegId2() const { return m_legId2; }
    void SetLegId1(int id) { m_legId1 = id; }
    void SetLegId2(int id) { m_legId2 = id; }
    int GetIndex() const { return m_index; }
    void SetIndex(int i) { m_index = i; }
    int GetDartValue() const { return m_dartValue; }
    void SetDartValue(int v) { m_dartValue = v; }
    int GetDartCode() const { return m_dartCode; }
    void SetDartCode(int v) { m_dartCode = v; }
    double GetDartMeasure() const { return m_dartMeasure; }
    void SetDartMeasure(double v) { m_dartMeasure = v; }
    double GetDartMeasure2() const { return m_dartMeasure2; }
    void SetDartMeasure2(double v) { m_dartMeasure2 = v; }
    const CGenString& GetDartName() const { return m_dartName; }
    void SetDartName(const CGenString& name) { m_dartName = name; }

private:
    CGeometry* m_pLeg1 = nullptr;  // not owned; connected from the ids by the piece
    CGeometry* m_pLeg2 = nullptr;
    int m_legId1 = -1;
    int m_legId2 = -1;
    int m_index = -1;  // position in the dart array; not stored
    int m_dartValue = 0;
    int m_dartCode = -1;
    double m_dartMeasure = 0.0;
    double m_dartMeasure2 = 0.0;  // in memory only
    CGenString m_dartName;
};

class CButtn : public CPointType {
public:
    static constexpr double kDefaultRadius = 0.5;

    explicit CButtn(const CButtn* source = nullptr);
    CButtn(double x_, double y_);
    CButtn(const CButtn& source) : CButtn(&source) {}
    // The point, the name, the radius and both attributes.
    CButtn& operator=(const CButtn& source);
    ~CButtn() override = default;

    ObjectType GetType() override { return OBJ_BUTTN; }
    void Load(CGenFile& f) override;
    void Store(CGenFile& f) override;
    // Position plus the source's pending displacement, and its name.
    int PropertieChange(CGeometry* source) override;
    CGenString GetName() override { return m_name; }
    // Not the geometry's virtual SetName, which stays empty for a button.
    using CPointType::SetName;
    void SetName(CGenString& name) { m_name = name; }

    double GetRadius() const { return m_radius; }
    void SetRadius(double r) { m_radius = r; }
    int GetAttr1() const { return m_attr1; }
    int GetAttr2() const { return m_attr2; }
    void SetAttr1(int v) { m_attr1 = v; }
    void SetAttr2(int v) { m_attr2 = v; }

private:
    double m_radius = kDefaultRadius;
    int m_attr1 = 0;
    int m_attr2 = 0;
};

class CDartArray : public CGeometryArray {
public:
    explicit CDartArray(const CDartArray* source = nullptr);
    // Deep, as operator=: two arrays never share their darts.
    CDartArray(const CDartArray& source) : CDartArray(&source) {}
    CDartArray& operator=(const CDartArray& source);
    ~CDartArray() override;

    ObjectType GetType() override { return OBJ_DARTARRAY; }
    void ResetItemIndex(int i) override;
    void StoreData(CGenFile& f) override;
    // Destroys every dart, whether or not the array owns them.
    void DeleteAll() override;
    void SetGeomIDs() override;
    CGeometry* CreateNewGeometry(CGeometry* source, ObjectType type) override;
    void InflateMinMaxRect(CDblRect&) override {}
    // Darts add nothing to a piece's extent.
    CDblRect GetMinMax() override { return CDblRect(); }
    void Move(const CPointType& d) override;
    void Transform(CTransformT& t) override;
    void MoveToDCM() override;
    CQRObject* FindGeometryByDist(const CPointType& p, double& distance, CGeometry* skip,
                                  unsigned int filter) override;
    CPointType* FindPointByDistToLine(CLine* line, double& distance) override;

    CDart* AddDart(CDart* source);
    CDart* GetDart(int i) const { return static_cast<CDart*>(CPointrArray::GetAt(i)); }
};
