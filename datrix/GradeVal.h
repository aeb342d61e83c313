#pragma once
// Sizes and grading. The document holds one size table (CSizeList), one of whose
// sizes is the base size. A graded geometry owns a CGradeArray: one CGradeVal per
// size, holding the step that leads to that size from its neighbour nearer the base
// (the base's own step is ignored) and the absolute position that results.

#include "datrix/GenString.h"
#include "datrix/PointType.h"
#include "datrix/PointrArray.h"
#include "datrix/QRObject.h"

class CTransformT;

class CSizeT : public CQRObject {
public:
    // Id -1; the other fields from source when given.
    explicit CSizeT(const CSizeT* source = nullptr);
    CSizeT(const CSizeT&) = default;
    CSizeT& operator=(const CSizeT&) = default;
    ~CSizeT() override = default;

    ObjectType GetType() override { return OBJ_SIZET; }

    const CGenString& GetName() const { return m_name; }
    void SetName(const CGenString& name) { m_name = name; }
    unsigned long GetColor() const { return m_colour; }
    void SetColor(unsigned long colour) { m_colour = colour; }
    int GetUserValue() const { return m_userValue; }
    void SetUserValue(int v) { m_userValue = v; }
    int GetIndex() const { return m_index; }
    void SetIndex(int i) { m_index = i; }
    int GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(int v) { m_lineStyle = v; }
    int GetVisible() const { return m_visible; }
    void SetVisible(int v) { m_visible = v; }

private:
    CGenString m_name;
    unsigned long m_colour = 0;  // 4 bytes in the stream
    int m_userValue = 0;
    int m_index = -1;  // kept by the list; never stored
    int m_lineStyle = 0;
    int m_visible = 0;
};

// The document's size table; owns its sizes.
class CSizeList : public CPointrArray {
public:
    CSizeList();
    CSizeList(const CSizeList& other);
    CSizeList& operator=(const CSizeList& other);
    ~CSizeList() override;

    ObjectType GetType() override { return OBJ_SIZELIST; }
    void ResetItemIndex(int i) override;
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int MinStoredItemSize() const override { return 29; }

    void DeleteAll();
    // Appends a size (user value 0) and returns its index; the base stays.
    int AddSize(const CGenString& name, unsigned long colour, int lineStyle, int visible);
    CSizeT* GetAt(int i) const { return static_cast<CSizeT*>(CPointrArray::GetAt(i)); }

    CSizeT* GetBaseSize() const { return m_pBaseSize; }
    // Makes size (one of this list's, or null) the base size.
    void SetBaseSize(CSizeT* size);
    // The base size's own index (refreshed from it), or the stored copy without one.
    int GetBaseIndex();
    // Sets the base size from the stored base index when it lies inside the list.
    void SetBaseFromIndex();
    void SetBaseIndex(int i) { m_baseIndex = i; }

    void ResetIDs();
    void SetAllIDs();
    // Sets every size's visible flag (and the list's); the base size stays visible.
    void SetVisible(int v);
    int GetVisible() const { return m_visible; }
    int GetVisCount() const;
    // Brings in the longer size run of other around this list's base size; 0 and
    // nothing changed when this list has more sizes than other.
    int Merge(CSizeList& other);

private:
    CSizeT* m_pBaseSize = nullptr;  // one of the items; not owned separately
    int m_baseIndex = -1;
    int m_visible = 0;
};

class CGradeVal : public CQRObject {
public:
    explicit CGradeVal(const CGradeVal* source = nullptr);
    CGradeVal(double dx, double dy);
    CGradeVal(const CGradeVal& source);
    // Delta x, y and absolute x, y.
    CGradeVal& operator=(const CGradeVal& other);
    ~CGradeVal() override;

    ObjectType GetType() override { return OBJ_GRADEVAL; }

    CPointType& Delta() { return m_delta; }
    CPointType& Abs() { return m_abs; }
    const CPointType& Delta() const { return m_delta; }
    const CPointType& Abs() const { return m_abs; }
    double Dx() const;
    double Dy() const;
    double AbsX() const;
    double AbsY() const;
    void Dx(double v);
    void Dy(double v);

private:
    // Held in place: a graded document has one value per size for every point, and
    // two more allocations for each of them would dominate loading and refreshing.
    CPointType m_delta;
    CPointType m_abs;
};

// Grading of one geometry: value i belongs to the size with index i.
class CGradeArray : public CPointrArray {
public:
    explicit CGradeArray(CSizeList* list = nullptr);
    // Copies have no owner.
    CGradeArray(const CGradeArray& other);
    explicit CGradeArray(const CGradeArray* other);
    // The size list and the values; the owner stays.
    CGradeArray& operator=(const CGradeArray& other);
    ~CGradeArray() override;

    ObjectType GetType() override { return OBJ_GRADEARRAY; }
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int MinStoredItemSize() const override { return 12; }

    // n zero grade values in place of the old ones.
    void SetNumSizes(int n);
    void DeleteAll();
    // Grows (never shrinks) to the list's count, then keeps the list.
    virtual int SetSizeList(CSizeList* list);
    CSizeList* GetSizeList() const { return m_pSizeList; }
    void SetOwner(CGeometry* owner) { m_pOwner = owner; }
    CGeometry* GetOwner() const { return m_pOwner; }
    CGradeVal* GetAt(int i) const { return static_cast<CGradeVal*>(CPointrArray::GetAt(i)); }
    CGradeVal* Val(int i) const { return GetAt(i); }

    // Offset of size from the base position; 0 (out untouched) when unknown.
    int GetDeltaBySize(CSizeT* size, CPointType& out);
    // Absolute positions from the owner's position and the steps.
    int SetAbsVals(CGeometry* owner = nullptr);
    // Steps from the absolute positions.
    void DeltasFromAbs();
    void BaseSizeChanged();
    void Transform(CTransformT& t);

private:
    // Empties the array, then holds n values make(i) made.
    template <typename MakeValue>
    void Refill(int n, MakeValue make);
    // Index of the list's base size when it lies inside this array, else -1.
    int BaseIndexInside() const;

    CSizeList* m_pSizeList = nullptr;  // not owned
    CGeometry* m_pOwner = nullptr;     // not owned
};
