#pragma once
// Construction line: a base point and a direction (end point = base + direction),
// either unbounded or limited to the segment from the base point to the end point.
// A vertical direction (|dx| < 1e-5) has slope 1e11; 1e-5 is the tolerance for
// zero lengths, parallel slopes and classification.

#include <cstdint>

#include "datrix/PointType.h"

enum LINE_TYPE : int32_t {
    LINE_UNDEFINED = -1,
    LINE_HORIZONTAL = 10,
    LINE_VERTICAL = 20,
    LINE_OBLIQUE = 30,
};

class CLine : public CGeometry {
public:
    static constexpr double kVerticalSlope = 100000000000.0;
    static constexpr double kTolerance = 1e-5;

    explicit CLine(CLine* source = nullptr);
    CLine(const CPointType& a, const CPointType& b, int infinite, int fixed);
    // A new object (id -1, index -1) with the source's geometry, flags and name.
    CLine(const CLine& source);
    CLine& operator=(const CLine& source);
    ~CLine() override = default;

    ObjectType GetType() override { return OBJ_LINE; }
    int GetQRPosition(PointXYZ& p) override;
    int GetQRPosition(CPointType& out) override;
    void SetQRPosition(const PointXYZ& p) override;
    void SetQRPosition(const CPointType& p) override;

    int identify() override { return 1; }
    PointXYZ GetPosition() override { return {m_base.x, m_base.y, 0.0}; }
    void Load(CGenFile& f) override;
    void Store(CGenFile& f) override;
    void SetName(const CGenString& name) override { m_name = name; }
    CGenString GetName() override { return m_name; }
    int PropertieChange(CGeometry* source) override;
    void DCMTransform(double m[3][3]) override;
    void Transform(CTransformT& t) override;
    int IsGrade() override { return 1; }

    virtual int HitTest(const CPointType& p, CPointType& foot, double& distance);
    virtual int HitTest(const CPointType& p, double& distance);

    void Set(const CPointType& a, const CPointType& b, int infinite);
    void Set(const PointXYZ& a, const PointXYZ& b, int infinite);
    void SetBasePoint(const CPointType& p);
    void SetDirection(const CPointType& d);  // keeps the line type
    void Move(const CPointType& delta);
    CPointType& GetBasePoint() { return m_base; }
    CPointType& GetDirection() { return m_direction; }
    const CPointType& GetBasePoint() const { return m_base; }
    const CPointType& GetDirection() const { return m_direction; }
    CPointType GetEndPoint() const;
    CPointType GetMidPoint() const;
    int IsInfinite() const { return m_infinite; }
    void SetInfinite(int infinite) { m_infinite = infinite; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    int GetAuxValue() const { return m_aux; }
    void SetAuxValue(int value) { m_aux = value; }

    // Determines and stores the type when it is still undetermined.
    LINE_TYPE GetLineType();
    void SetType(LINE_TYPE t);
    void SetType(LINE_TYPE t, const CPointType& a, const CPointType& b);
    void SetHorizontal();
    void SetVertical();

    double GetDerivative() const;
    double GetConst(const double* slope) const;
    double GetY(double x) const;
    double GetLength() const;
    double GetAngle() const;
    // Signed distance, positive to the right of the direction; foot gets the foot of
    // the perpendicular when given.
    double DistPointToLine(const CPointType& p, CPointType* foot, int absolute) const;
    int PointInLineLim(const CPointType& p) const;
    // 1 and out's x and y when the lines meet within their limits.
    int IntersectLine(CLine& other, CPointType& out);

    void ExtendLine(int atStart, const CPointType& delta);
    void ExtendLine(int atStart, double length);
    void ExtendLineSymetric(double length);
    void RePosition(const CPointType* p);

private:
    void DetermineType();
    void UpdateSlope() { m_slope = GetDerivative(); }

    double m_slope = 0.0;
    LINE_TYPE m_type = LINE_UNDEFINED;
    int m_index = -1;
    int m_infinite = 1;
    int m_aux = -1;  // carried for the programs (tag 111)
    CPointType m_base;
    CPointType m_direction;
};
