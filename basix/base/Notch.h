#pragma once
// Graded notches: for every size of both size sets a notch has its place along the
// contour (a distance from the point that holds it) and a line from its point on the
// contour to its inner end. A point's notches live in an owning array that numbers them.

#include "basix/base/BasePointType.h"
#include "basix/base/BasePtrArray.h"
#include "basix/base/BasixExport.h"
#include "basix/base/GradesArray.h"

class BASIX_API CBaseNotchData {
public:
    CBaseNotchData(int n = 1, int base = 0);
    CBaseNotchData(const CBaseNotchData& other);
    CBaseNotchData& operator=(const CBaseNotchData& other);
    ~CBaseNotchData();
    void copyFrom(const CBaseNotchData& other);
    void copyFromPtr(const CBaseNotchData* other);
    void init(int n, int base);

    CBaseGradesShortArray& GetGrade() { return Grade; }
    CBaseGradesArray& GetFloatAttr() { return FloatAttr; }
    CBaseGradesArray& GetN_x1() { return N_x1; }
    CBaseGradesArray& GetN_y1() { return N_y1; }
    CBaseGradesArray& GetN_x2() { return N_x2; }
    CBaseGradesArray& GetN_y2() { return N_y2; }
    CBaseGradesArray& GetNLinePos() { return NLinePos; }
    void SetGrade(const CBaseGradesShortArray& a) { Grade = a; }
    void SetFloatAttr(const CBaseGradesArray& a) { FloatAttr = a; }
    void SetN_x1(const CBaseGradesArray& a) { N_x1 = a; }
    void SetN_y1(const CBaseGradesArray& a) { N_y1 = a; }
    void SetN_x2(const CBaseGradesArray& a) { N_x2 = a; }
    void SetN_y2(const CBaseGradesArray& a) { N_y2 = a; }
    void SetNLinePos(const CBaseGradesArray& a) { NLinePos = a; }

    int SizesNum;
    int BaseSize;
    CBaseGradesShortArray Grade;
    CBaseGradesArray FloatAttr;
    CBaseGradesArray N_x1, N_y1;
    CBaseGradesArray N_x2, N_y2;
    CBaseGradesArray NLinePos;
};

class CBaseNotchesArray;

class BASIX_API CBaseNotch {
public:
    CBaseNotch(int n = 1, int base = 0, int parN = 1, int parBase = 0);
    // bClearUnits clears the units digit of the copy's code.
    CBaseNotch(const CBaseNotch& other, int bClearUnits);
    CBaseNotch(const CBaseNotch& other);
    CBaseNotch& operator=(const CBaseNotch& other);
    ~CBaseNotch();

    void SetPar(const CBaseNotchData& data) { par = data; }
    CBaseNotchData& GetPar() { return par; }
    CBaseNotchData* GetParPtr() { return &par; }
    CBaseNotchData& GetCurrNotchData() { return main; }
    int get_idx() const { return idx; }

    void shift_vec(CBaseGradesArray& dx, CBaseGradesArray& dy, CBaseGradesArray& dxPar,
                   CBaseGradesArray& dyPar);
    void rotate_vec(CBaseGradesArray& angle, CBaseGradesArray& anglePar, CBaseGradesArray& cx,
                    CBaseGradesArray& cy, CBaseGradesArray& cxPar, CBaseGradesArray& cyPar);

    double angle;  // degrees, counter-clockwise from the perpendicular to the contour
    int type;
    int tag;
    int code;
    double width;
    double length;
    int fixed;
    int notchMode;

private:
    friend class CBaseNotchesArray;
    void init(int n, int base, int parN, int parBase);
    void CopyScalars(const CBaseNotch& other);

    CBaseNotchData main;
    int idx;
    CBaseNotchData par;
};

// The inner end of one size from the notch point, the unit tangent there, the notch's
// length (to the right of the running direction) and its angle.
BASIX_API void init_notch_tg(CBaseNotch* notch, int size, CBasePointType* tangent, int bPar);

class BASIX_API CBaseNotchesArray : public CBasePtrArray {
public:
    CBaseNotchesArray();
    CBaseNotchesArray(const CBaseNotchesArray& other);
    CBaseNotchesArray& operator=(const CBaseNotchesArray& other);
    ~CBaseNotchesArray() override;

    CBaseNotch* operator[](int i) const { return static_cast<CBaseNotch*>(CBasePtrArray::GetAt(i)); }
    CBaseNotch*& operator[](int i) { return reinterpret_cast<CBaseNotch*&>(CBasePtrArray::ElementAt(i)); }
    int Add(CBaseNotch* notch);
    void SetAt(int i, CBaseNotch* notch);
    void SetAtGrow(int i, CBaseNotch* notch);
    void InsertAt(int i, CBaseNotch* notch, int count = 1);
    void InsertAt(int i, CBaseNotchesArray* other);
    void RemoveAt(int i, int count = 1);
    void RemoveAll();
    void move_array(CBaseNotchesArray* target);

private:
    void Renumber(int from);
};
