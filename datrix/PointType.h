#pragma once
// Geometry base of the data model, its point, the contour point and the notch.
// Every geometry object travels in the geometry record frame:
//   int32 fixed flag; from version 1.2: grade groups (int32 375 + grade array
//   record), then int32 999; then the class body (Store / Load).

#include <cstddef>
#include <memory>

#include "datrix/GenFile.h"
#include "datrix/QRObject.h"
#include "datrix/VectorT.h"

struct g_node;  // the constraint solver's node, defined by the constraint programs
class CGradeArray;
class CGradeVal;
class CSizeList;
class CSizeT;

// Text of the stream error raised by a damaged geometry record.
extern const char* const kGeometryReadError;

// Bits of the property mask: what PropertieChange takes over from its source.
enum : unsigned {
    PROP_GRADEPOINT = 0x001,
    PROP_CURVEPOINT = 0x002,
    PROP_POSITION_X = 0x004,  // x alone, each point keeping its own y
    PROP_POSITION_Y = 0x008,  // y alone, each point keeping its own x
    PROP_POSITION = 0x010,
    PROP_DISPLACEMENT = 0x020,  // the source's pending dx, dy are added to x, y
    PROP_FIXED = 0x080,         // only onto a grade point that is not switched off
    PROP_NAME = 0x100,
    PROP_SEAMVALUE = 0x200,
};

// One size's place of a point and the curve handles there, read and written in
// place: the point's own fields for no size, the base size or an ungraded point,
// else those of the point's grade value for that size.
class CSizePoint {
public:
    CSizePoint() = default;
    CSizePoint(double& x, double& y, double& z, double& vpx, double& vpy, double& vmx, double& vmy)
        : m_x(&x), m_y(&y), m_z(&z), m_vpx(&vpx), m_vpy(&vpy), m_vmx(&vmx), m_vmy(&vmy)
    {}

    double X() const { return *m_x; }
    double Y() const { return *m_y; }
    double Z() const { return *m_z; }
    double GetVpx() const { return *m_vpx; }
    double GetVpy() const { return *m_vpy; }
    double GetVmx() const { return *m_vmx; }
    double GetVmy() const { return *m_vmy; }
    void SetVpx(double v) const { *m_vpx = v; }
    void SetVpy(double v) const { *m_vpy = v; }
    void SetVmx(double v) const { *m_vmx = v; }
    void SetVmy(double v) const { *m_vmy = v; }
    // Whether these are the fields of x itself (which lies in a point or a grade value).
    bool Holds(const double& x) const { return m_x == &x; }

private:
    double* m_x = nullptr;
    double* m_y = nullptr;
    double* m_z = nullptr;
    double* m_vpx = nullptr;
    double* m_vpy = nullptr;
    double* m_vmx = nullptr;
    double* m_vmy = nullptr;
};

// The plain constructors are inline: a load makes a point per record.
class CGeometry : public CQRObject {
public:
    explicit CGeometry(int fixed = 0) : m_fixed(fixed) {}
    // Every field; the copy owns its own copy of the grade array.
    CGeometry(const CGeometry& source);
    // The CQRObject part and the fixed flag; the solver node is cleared. Name, solver
    // status, selected flag and property mask stay. A graded source's grading is
    // copied; an ungraded one leaves this object's grading as it is.
    CGeometry& operator=(const CGeometry& source);
    ~CGeometry() override;

    virtual int identify() = 0;
    virtual PointXYZ GetPosition() = 0;
    virtual void Load(CGenFile& f) = 0;
    virtual void Store(CGenFile& f) = 0;
    virtual void SetName(const CGenString& name) = 0;
    virtual int PropertieChange(CGeometry*) { return 0; }
    virtual CGenString GetName() = 0;
    virtual void DCMTransform(double[3][3]) {}
    virtual void Transform(CTransformT& t);
    virtual int SetSizeList(CSizeList* list);
    virtual void SetGrading(CGradeArray& g);
    virtual void SetAbsVals();
    // The grade value of size; null without one.
    CGradeVal* SizeVal(CSizeT* size) const;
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

    // Null when the object is not graded.
    CGradeArray* GetGradeArray() const { return m_pGrade.get(); }
    // Takes ownership (null ungrades); the previous grade array is deleted.
    // Inline (GradeVal.h): a grading gives every point between grade points its array.
    inline void SetGradeArray(CGradeArray* g);
    void DeleteGradeArray() { SetGradeArray(nullptr); }

    // The geometry record around the class body; its grade groups come with
    // streams of this version on.
    static constexpr double kGradeGroupVersion = 1.2;
    void StoreGeometry(CGenFile& f);
    void LoadGeometry(CGenFile& f);

protected:
    // A loaded object's fixed flag and id, the rest as made by default.
    CGeometry(int fixed, int id) : CQRObject(id), m_fixed(fixed) {}

    g_node* m_pGNode = nullptr;  // not owned
    int m_solverStatus = 0;
    int m_fixed = 0;
    int m_selected = 0;
    unsigned m_propertyMask = 0;
    CGenString m_name;
    std::unique_ptr<CGradeArray> m_pGrade;  // owner field points back here
};

class CPointType : public CGeometry {
public:
    explicit CPointType(const CPointType* source = nullptr)
    {
        if (source)
            *this = *source;
    }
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
    // The place in size: this point's own for no size, the base size, or a size
    // without a grade value.
    CSizePoint Abs(CSizeT* size) { return (size && m_pGrade) ? GradedAbs(size) : Place(); }
    CSizePoint Place() { return {x, y, z, Vpx, Vpy, Vmx, Vmy}; }
    // The grade value whose fields Abs(size) views; null when it views the point's own.
    CGradeVal* AbsVal(CSizeT* size) { return (size && m_pGrade) ? GradedVal(size) : nullptr; }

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
    void SetDx(double value) { dx = value; }
    void SetDy(double value) { dy = value; }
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
    // out = this position plus the offset of size from the base size.
    void SetSize(CSizeT* size, CPointType& out);

    double x = 0.0, y = 0.0, z = 0.0;

protected:
    // A loaded point's fixed flag, id and place, the rest as made by default.
    CPointType(int fixed, int id, double x_, double y_, double z_) : CGeometry(fixed, id), x(x_), y(y_), z(z_)
    {}

    double dx = 0.0, dy = 0.0;  // solver displacement not yet applied
    int transformed = 0;
    double Vpx = 0.0, Vpy = 0.0;  // outgoing handle, relative to the point
    double Vmx = 0.0, Vmy = 0.0;  // incoming handle, relative to the point
    double u = 0.0, v = 0.0;      // texture coordinates
    int contourIndex = -1;

private:
    // Abs and AbsVal of a graded point in a size.
    CSizePoint GradedAbs(CSizeT* size);
    CGradeVal* GradedVal(CSizeT* size);
    virtual void LoadData(CGenFile&) {}
    virtual void StoreData(CGenFile&) {}
};

// The point a contour holds: grade-point flags and its notch and seam values.
class CPointInfo : public CPointType {
public:
    static constexpr int kDefaultSeamCode = 100;

    explicit CPointInfo(const CPointInfo* source = nullptr)
    {
        if (source)
            *this = *source;
    }
    CPointInfo(const CPointInfo&) = default;
    CPointInfo(double x_, double y_);
    CPointInfo& operator=(const CPointInfo& source);
    CPointInfo& operator=(const CPointType& source);
    ~CPointInfo() override = default;

    // Points of exactly this class come from a pool of equal slots (PointPool.cpp);
    // a derived point uses the heap. Either is freed by delete as usual.
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n);
    // n slots for points of exactly this class, into out, as n calls of operator new
    // give them (in one step); a point made in one (placement new) is freed as any.
    static void TakeSlots(void** out, int n);

    ObjectType GetType() override { return OBJ_POINTINFO; }
    void SetName(const CGenString& name) override { m_name = name; }
    CGenString GetName() override { return m_name; }
    int PropertieChange(CGeometry* source) override;
    int IsGrade() override { return (m_gradePoint && !m_gradeOff) ? 1 : 0; }
    void Load(CGenFile& f) override;
    void Store(CGenFile& f) override;

    // Writes the grade off flag.
    void SetGrade(int off) { m_gradeOff = off; }
    int GetGradeOff() const { return m_gradeOff; }
    int GetGradePoint() const { return m_gradePoint; }
    void SetGradePoint(int v) { m_gradePoint = v; }
    int GetCurvePoint() const { return m_curvePoint; }
    void SetCurvePoint(int v) { m_curvePoint = v; }
    double GetSortKey() const { return m_sortKey; }
    void SetSortKey(double v) { m_sortKey = v; }
    double GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(double v) { m_secondValue = v; }
    double GetSeamValue() const { return m_seamValue; }
    void SetSeamValue(double v) { m_seamValue = v; }
    int GetSeamCode() const { return m_seamCode; }
    void SetSeamCode(int v) { m_seamCode = v; }
    double GetNotchReal1() const { return m_notchReal1; }
    void SetNotchReal1(double v) { m_notchReal1 = v; }
    int GetNotchInt1() const { return m_notchInt1; }
    void SetNotchInt1(int v) { m_notchInt1 = v; }
    int GetNotchInt2() const { return m_notchInt2; }
    void SetNotchInt2(int v) { m_notchInt2 = v; }
    double GetNotchReal2() const { return m_notchReal2; }
    void SetNotchReal2(double v) { m_notchReal2 = v; }
    // The seam value, the seam code and the four notch values of tag 21.
    void CopyNotchSeamData(const CPointInfo& from);

    // The full-format geometry record of a point without grade groups or a name, as
    // StoreGeometry writes it (fixed flag, end of the groups, place, an empty name and
    // the rest of the body): the bytes it takes, and the point made and read from
    // those bytes at b, as new CPointInfo() and LoadGeometry make and read it (null,
    // and nothing made, when b holds no such record).
    static constexpr unsigned kUnnamedRecord = 8 + 93;
    static CPointInfo* NewFromUnnamedRecord(const unsigned char* b);
    // The same, made in `slot` (one of TakeSlots').
    static CPointInfo* NewFromUnnamedRecord(const unsigned char* b, void* slot);
    // The same with one grade group (its tag and the grade array's record after the
    // fixed flag), from b where `left` bytes are at hand: its bytes when they hold one
    // whole that LoadGeometry reads without an error, else 0. The point of one so
    // measured is made in `slot` with all but its grading, and then takes its grade
    // array from the record: the two steps leave it as new CPointInfo() and
    // LoadGeometry do.
    static unsigned GradedUnnamedRecordBytes(const unsigned char* b, unsigned long left);
    static CPointInfo* NewFromGradedUnnamedRecord(const unsigned char* b, unsigned bytes, void* slot);
    void LoadGradeGroup(const unsigned char* b);

private:
    // The point of an unnamed record, each field written once.
    struct UnnamedRecordBytes {
        const unsigned char* b;     // the fixed flag
        const unsigned char* body;  // the place, the empty name and the tail
    };
    explicit CPointInfo(UnnamedRecordBytes r);

protected:
    // The grade-point, grade-off and curve flags from a compact stream's bits.
    void SetCompactBits(uint16_t bits);
    // The parts of a full-format body around the name, and a body without a name,
    // from their bytes.
    void DecodePlace(const unsigned char* b);
    void DecodeTail(const unsigned char* t);
    void LoadUnnamedBody(const unsigned char* b);

    int m_curvePoint = 0;
    int m_gradePoint = 0;
    int m_gradeOff = 0;
    double m_sortKey = 0.0;  // scratch of the contour's operations; never stored
    double m_secondValue = 0.0;
    double m_seamValue = 0.0;
    int m_seamCode = kDefaultSeamCode;
    double m_notchReal1 = 0.0;
    int m_notchInt1 = 0;
    int m_notchInt2 = 0;
    double m_notchReal2 = 0.0;
};

// A contour point carrying a cut mark at the pattern edge.
class CNotch : public CPointInfo, public CDrawObject {
public:
    static constexpr int kPlainNotch = 12;
    static constexpr int kRoundNotch = 15;  // the slot closes with a half circle

    explicit CNotch(const CNotch* source = nullptr);
    CNotch(const CNotch& source);
    // The CPointInfo part and the notch fields; the drawing points are not copied.
    CNotch& operator=(const CNotch& source);
    ~CNotch() override = default;

    ObjectType GetType() override { return OBJ_NOTCH; }
    void Load(CGenFile& f) override;
    void Store(CGenFile& f) override;

    // Unit direction of the cut.
    CPointType GetDir();
    // Position + GetDir() * depth; also kept in the end point.
    CPointType GetEndPoint();
    // Fills the four drawing points: the outline of a slot of the notch's width.
    int GetNotchPoints();
    const CPointType& GetNotchPoint(int i) const { return m_points[i]; }
    const CPointType& GetEndPointField() const { return m_endPoint; }

    double GetNotchValue() const { return m_notchValue; }
    void SetNotchValue(double v) { m_notchValue = v; }
    double GetWidth() const { return m_width; }
    void SetWidth(double v) { m_width = v; }
    double GetDepth() const { return m_depth; }
    void SetDepth(double v) { m_depth = v; }
    int GetKind() const { return m_kind; }
    void SetKind(int v) { m_kind = v; }
    int GetNotchAttr1() const { return m_attr1; }
    void SetNotchAttr1(int v) { m_attr1 = v; }
    int GetNotchAttr2() const { return m_attr2; }
    void SetNotchAttr2(int v) { m_attr2 = v; }
    int GetNotchAttr3() const { return m_attr3; }
    void SetNotchAttr3(int v) { m_attr3 = v; }

protected:
    double m_notchValue = 0.0;
    double m_width = 0.0;
    double m_depth = 0.0;
    int m_kind = kPlainNotch;
    int m_attr1 = 0;
    int m_attr2 = 0;
    int m_attr3 = 0;
    CPointType m_endPoint;
    CPointType m_points[4];  // drawing points; neither stored nor copied
};

#include "datrix/GradeVal.h"
