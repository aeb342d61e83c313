#pragma once
// Graded positions. A position has one place for the base size and, in each of two size
// sets (the main set and the second, "Par", set), a delta per size stepping outward from
// the base size: above the base, delta[i] is the step from size i-1 to size i; below it,
// the step from size i+1 to size i. Both sets share the base position (x, y).

#include "basix/base/BasixExport.h"
#include "basix/base/GradesArray.h"

class CBaseTransformCoeff;

class BASIX_API CBasePointPositionData {
public:
    CBasePointPositionData(int n = 1, int base = 0);
    CBasePointPositionData(const CBaseGradesArray& dx, const CBaseGradesArray& dy, int n, int base);
    CBasePointPositionData(const CBasePointPositionData& other);
    explicit CBasePointPositionData(const CBasePointPositionData* other);
    CBasePointPositionData& operator=(const CBasePointPositionData& other);
    void copyFrom(const CBasePointPositionData& other);

    void Init(int n, int base);
    void SyncSizes(int n);
    double GetDX(int i) { return DxGradesArray[i]; }
    double GetDY(int i) { return DyGradesArray[i]; }
    void SetDX(int i, double v) { DxGradesArray[i] = v; }
    void SetDY(int i, double v) { DyGradesArray[i] = v; }
    // The offset of size i from the base position: 0 for the base size and outside the set.
    double GetDeltaX(int i) const { return Delta(DxGradesArray, i); }
    double GetDeltaY(int i) const { return Delta(DyGradesArray, i); }
    CBaseGradesArray& GetDxGradesArray() { return DxGradesArray; }
    CBaseGradesArray& GetDyGradesArray() { return DyGradesArray; }
    void SetDxGradesArray(const CBaseGradesArray& a) { DxGradesArray = a; }
    void SetDyGradesArray(const CBaseGradesArray& a) { DyGradesArray = a; }

    CBaseGradesArray DxGradesArray;
    CBaseGradesArray DyGradesArray;
    int SizesNum;
    int BaseSize;

private:
    double Delta(const CBaseGradesArray& d, int i) const;
};

class BASIX_API CBasePointPosition {
public:
    CBasePointPosition(int n = 1, int base = 0, int parN = 1, int parBase = 0);
    CBasePointPosition(const CBasePointPosition& other);
    explicit CBasePointPosition(const CBasePointPosition* other);
    CBasePointPosition& operator=(const CBasePointPosition& other);
    // Virtual, so that a point or dart deleted as a position is destroyed whole.
    virtual ~CBasePointPosition();

    // The size count of a set, never below 1.
    virtual int GetSizesNum(int bPar);
    virtual void shift_vec(CBaseGradesArray& dx, CBaseGradesArray& dy, CBaseGradesArray& dxPar,
                           CBaseGradesArray& dyPar);
    virtual void rotate_vec(CBaseGradesArray& angle, CBaseGradesArray& anglePar, CBaseGradesArray& cx,
                            CBaseGradesArray& cy, CBaseGradesArray& cxPar, CBaseGradesArray& cyPar);
    virtual void rotate_scale_vec(CBaseGradesArray& angle, CBaseGradesArray& anglePar, CBaseGradesArray& cx,
                                  CBaseGradesArray& cy, CBaseGradesArray& cxPar, CBaseGradesArray& cyPar,
                                  CBaseGradesArray& scale, CBaseGradesArray& scalePar);
    virtual void SetSizesNum(int n, int bPar);
    virtual int GetIsGradePoint();
    virtual void SetIsGradePoint(int flag);

    void DefaultInit(int n, int base, int parN, int parBase);
    void CopyToPoint(CBasePointPosition* target);

    double Get_x() const { return x; }
    double Get_y() const { return y; }
    void Set_x(double v) { x = v; }
    void Set_y(double v) { y = v; }
    double Get_x(int size, int bPar) const;
    double Get_y(int size, int bPar) const;
    void Set_x(int size, double v, int bPar);
    void Set_y(int size, double v, int bPar);

    int GetBaseSize() const { return main.BaseSize; }
    int GetSizesNum() const { return main.SizesNum; }
    int GetParBaseSize() const { return par.BaseSize; }
    int GetParSizesNum() const { return par.SizesNum; }
    CBasePointPositionData* GetPar() { return &par; }
    CBasePointPositionData& GetParData() { return par; }
    void SetParData(const CBasePointPositionData& data) { par = data; }
    CBasePointPositionData& GetMainData() { return main; }
    CBasePointPosition* GetCPointPosition() { return this; }
    int GetCurve() const { return curve; }
    void SetCurve(int flag) { curve = flag; }

    void GetArray(CBaseGradesArray& arr, int bX, int bAbs);
    void GetArrayPar(CBaseGradesArray& arr, int bX, int bAbs);
    void SetArray(CBaseGradesArray& arr, int bX, int bAbs);
    void SetArrayPar(CBaseGradesArray& arr, int bX, int bAbs);
    void set_rel_pointsPar(CBaseGradesArray& xs, CBaseGradesArray& ys);
    void Absulute2Relative();
    void SetTemplPointSizes(int n, int parN);
    void SetPointAddSizes(int n, int parN);
    void Equel(int bX, int bZero);
    void Rotate(double angle, double cx, double cy, int size, int bPar, double* pSin = nullptr,
                double* pCos = nullptr);
    void RotatePar(double angle, double cx, double cy, int size);
    void Mirror(CBaseGradesArray& x1, CBaseGradesArray& y1, CBaseGradesArray& x2, CBaseGradesArray& y2);
    void Mirror(CBaseGradesArray& x1, CBaseGradesArray& y1, CBaseGradesArray& x2, CBaseGradesArray& y2,
                CBaseGradesArray& x1Par, CBaseGradesArray& y1Par, CBaseGradesArray& x2Par,
                CBaseGradesArray& y2Par);
    void transform(int n, const CBaseTransformCoeff* coeff);

private:
    struct Absolute;
    Absolute TakeAbsolute();
    void StoreAbsolute(Absolute& a);
    void SetOne(int size, double v, int bPar, bool alongX);

    CBasePointPositionData main;
    double x;
    double y;
    CBasePointPositionData par;
    int curve;
    int gradePoint;
};
