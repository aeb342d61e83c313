#pragma once
// Geometry base of the data model and its point, with the geometry record frame in
// which every geometry object travels:
//   int32 fixed flag; from version 1.2: grade groups (int32 375 + grade array
//   record) then int32 999; then the class body (Store / Load).
//
// Grading (the grade array a graded object owns) joins this base with the grade
// classes; until then a geometry is never graded and a grade group in a stream is
// refused.

#include "datrix/GenFile.h"
#include "datrix/QRObject.h"
#include "datrix/VectorT.h"

struct g_node;  // the constraint solver's node, defined by the constraint programs
class CGradeArray;
class CSizeList;
class CSizeT;

class CGeometry : public CQRObject {
public:
    explicit CGeometry(int fixed = 0) : m_fixed(fixed) {}
    CGeometry(const CGeometry&) = default;
    // The CQRObject part and the fixed flag; the solver node is cleared. Name, solver
    // status, selected flag and property mask stay.
    CGeometry& operator=(const CGeometry& source);
    ~CGeometry() override = default;

    virtual int identify() = 0;
    virtual PointXYZ GetPosition() = 0;
    virtual void Load(CGenFile& f) = 0;
    virtual void Store(CGenFile& f) = 0;
    virtual void SetName(const CGenString& name) = 0;
    virtual int PropertieChange(CGeometry*) { return 0; }
    virtual CGenString GetName() = 0;
    virtual void DCMTransform(double[3][3]) {}
    virtual void Transform(CTransformT&) {}
    virtual int SetSizeList(CSizeList*) { return 0; }
    virtual void SetGrading(CGradeArray&) {}
    virtual void SetAbsVals() {}
    virtual CPointType* Abs(CSizeT*) { return nullptr; }
    virtual int IsGrade() { return 1; }

    int GetFixed() const { return m_fixed; }
    void SetFixed(int fixed) { m_fixed = fixed; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int selected) { m_selected = selected; }
    unsigned GetPropertyMask() const { return m_propertyMask; }
    void SetPropertyMask(unsigned mask) { m_propertyMask = mask; }
    int GetSolverStatus() const { return m_solverStatus; }
    void SetSolverStatus(int status) { m_solverStatus = status; }
    g_node* GetGNode() const { return m_pGNode; }
    void SetGNode(g_node* node) { m_pGNode = node; }

    // The geometry record around the class body.
    void StoreGeometry(CGenFile& f);
    void LoadGeometry(CGenFile& f);

protected:
    g_node* m_pGNode = nullptr;   // not owned
    int m_solverStatus = 0;
    int m_fixed = 0;
    int m_selected = 0;
    unsigned m_propertyMask = 0;
    CGenString m_name;
};

class CPointType : public CGeometry {
public:
    explicit CPointType(const CPointType* source = nullptr);
    CPointType(const CPointType&) = default;
    CPointType(double x_, double y_, double z_);
    explicit CPointType(const PointXYZ& p);
    CPointType& operator=(const CPointType& source);
    ~CPointType() override = default;

    ObjectType GetType() override { return OBJ_POINTTYPE; }
    int GetQRPosition(PointXYZ& p) override;
    int GetQRPosition(CPointType& out) override;
    void SetQRPosition(const PointXYZ& p) override;
    void SetQRPosition(const CPointType& p) override;

    int identify() override { return 0; }
    PointXYZ GetPosition() override { return {x, y, 0.0}; }
    void Load(CGenFile& f) override;
    void Store(CGenFile& f) override;
    void SetName(const CGenString&) override {}
    CGenString GetName() override { return CGenString(); }
    void DCMTransform(double m[3][3]) override;
    void Transform(CTransformT& t) override;
    CPointType* Abs(CSizeT*) override { return this; }

    double GetX() const { return x; }
    double GetY() const { return y; }
    double GetZ() const { return z; }
    void SetX(double v) { x = v; }
    void SetY(double v) { y = v; }
    void SetZ(double v) { z = v; }
    void Set(double x_, double y_, double z_);
    void Set(const CPointType* p);  // x, y, z only
    double GetVpx() const { return Vpx; }
    double GetVpy() const { return Vpy; }
    double GetVmx() const { return Vmx; }
    double GetVmy() const { return Vmy; }
    void SetVpx(double v) { Vpx = v; }
    void SetVpy(double v) { Vpy = v; }
    void SetVmx(double v) { Vmx = v; }
    void SetVmy(double v) { Vmy = v; }
    double GetU() const { return u; }
    double GetV() const { return v; }
    void SetU(double value) { u = value; }
    void SetV(double value) { v = value; }
    double GetDx() const { return dx; }
    double GetDy() const { return dy; }
    int GetTransformed() const { return transformed; }
    void SetTransformed(int t) { transformed = t; }
    int GetContourIndex() const { return contourIndex; }
    void SetContourIndex(int i) { contourIndex = i; }
    // Absolute control point: x + Vmx (which 0) or x + Vpx (else).
    double GetBzX(int which) const { return x + (which ? Vpx : Vmx); }
    double GetBzY(int which) const { return y + (which ? Vpy : Vmy); }

    // Arithmetic on (x, y, z, u, v); the handles take part only in the negation.
    CPointType& operator+=(const CPointType& o);
    CPointType& operator-=(const CPointType& o);
    CPointType operator+(const CPointType& o) const;
    CPointType operator-(const CPointType& o) const;
    CPointType& operator*=(double f);
    CPointType operator*(double f) const;
    CPointType& operator/=(double d);
    CPointType operator/(double d) const;
    CPointType operator-() const;

    double DistToPoint(const CPointType& p) const;
    double DistToPointSq(const CPointType& p) const;
    double Norm() const;
    void Normalize();
    void RotateHalfPI(int clockwise);
    int GetContourPoint();
    void SetDCMTrans();
    void SetSize(CSizeT* size, CPointType& out);

    double x = 0.0, y = 0.0, z = 0.0;

protected:
    double dx = 0.0, dy = 0.0;  // solver displacement not yet applied
    int transformed = 0;
    double Vpx = 0.0, Vpy = 0.0;  // outgoing handle, relative to the point
    double Vmx = 0.0, Vmy = 0.0;  // incoming handle, relative to the point
    double u = 0.0, v = 0.0;      // texture coordinates
    int contourIndex = -1;

private:
    virtual void LoadData(CGenFile&) {}
    virtual void StoreData(CGenFile&) {}
};
