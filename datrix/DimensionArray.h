#pragma once
// The document's dimensions together with the variables their expressions use.
// The array keeps the two consistent (rebuilding the variables from the
// expressions, pushing variable changes into the dimensions), applies edited
// properties, removes dimensions whose geometries are gone, and creates the
// dimension kinds through a factory that the drawing programs override.
//
// Record (after the tag 180): int32 180; data part: int32 id, int32 140 and the
// variable array's record, int32 999; int16 count; per dimension its object type
// and the dimension record; int32 999.

#include "datrix/Dimension.h"
#include "datrix/PointrArray.h"
#include "datrix/Variable.h"

class CElement;
class CLine;

class CDimensionArray : public CPointrArray {
public:
    static constexpr double kTinyCurveValue = 0.00001;
    static constexpr double kCurveFloorValue = 0.00002;

    explicit CDimensionArray(CDimensionArray* source = nullptr);
    CDimensionArray(const CDimensionArray& source) : CDimensionArray(const_cast<CDimensionArray*>(&source)) {}
    // Copies made by this array's factory; the variables are assigned and read again.
    CDimensionArray& operator=(const CDimensionArray& other);
    ~CDimensionArray() override;

    ObjectType GetType() override { return OBJ_DIMENSIONARRAY; }
    void ResetItemIndex(int i) override;
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    // Type, ids, offset, expression, four int32, factor and 999 in a compact stream.
    int MinStoredItemSize() const override { return 50; }

    // By the id in the document's map; 0 when no dimension of this array has it.
    virtual int RemoveDimension(int id);
    virtual int RemoveDimensionsNotConnected();
    // The kind for the code (a copy of source, or defaults); null for other codes.
    virtual CDimension* CreateNewDimension(ObjectType type, CDimension* source);
    virtual void DimensionInvalidated(CDimension*) {}

    void Append(CDimensionArray* other);
    // Deletes every dimension and every variable.
    void DeleteAll();
    CDimension* AddNewDimension(ObjectType type);
    CDimension* GetDimension(int i) const { return static_cast<CDimension*>(GetAt(i)); }
    CDimension* operator[](int i) const { return GetDimension(i); }

    void SetAllIDs();
    void SetGeomIDs();
    void ResetIDs();
    void SetPtrsNull();
    void ConnectDimsToGeoms();
    int UpdateNextDimPointer(CDimension* d);
    // keepLinked 0 deletes the chain of linked dimensions after d too.
    void DeleteDimension(CDimension* d, int keepLinked);
    void RemoveDimsByVar(CVariable* var);
    void RemoveDimsByGeom(CGeometry* g);
    CDimension* ChangeDimension(CDimension* d, ObjectType type);
    // Dimensions on from turn to to (null: they lose that geometry). Returns how many.
    int ReplaceGeometry(CGeometry* from, CGeometry* to);

    void ReadAllVariables();
    void InvalidateDimExpressions() { m_valid = 0; }
    int IsValid() const { return m_valid; }
    void VariableValChanged();
    CVariableArray* GetVariableArray() { return &m_variables; }
    int GetVariableCount();
    int Select(const CVariable& v);
    int SelectByVar(CVariable* var, int select);
    void DimPropChanged(CDimension& props, int bulge);
    int SetTakeMeasureVariableVals();
    CDimension* AnyDimConnectedToGeom(CGeometry* g, ObjectType excluded);
    CDimension* AddParallelDim(CLine* line);
    CDimensionArray& CopyVals(CDimensionArray& other);
    void UpdateNames();
    CDimension* GetDimByTypeAndGeom(ObjectType type, CGeometry* g, int& position);
    CDimension* GetDimByGeomID(ObjectType type, int id, int& position);
    void GetValueFromGeoms();

    // A piece flipped or turned by a quarter: its dimensions follow.
    void FlipByElem(CElement* piece);
    void RotateByElem(CElement* piece);

    int GetMapRemoval() const { return m_mapRemoval; }
    void SetMapRemoval(int v) { m_mapRemoval = v; }

private:
    int IndexOf(const CDimension* d) const;
    // Deletes the dimensions only (the variables stay).
    void DeleteDimensions();
    void SelectByVar(CVariable* var, int select, int depth);

    CVariableArray m_variables;
    int m_valid = 0;
    int m_mapRemoval = 0;
};
