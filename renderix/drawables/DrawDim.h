#pragma once
// Dimensions as the made-to-measure views show them: each kind is the data dimension
// and a drawing part that works out the dimension line from its geometries and offset,
// draws it with extension lines, arrows and its label, hit-tests it and moves it.
#include <string>

#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/PointType.h"
#include "platform/gdi.h"

class CLine;
class CQRWorldDC;

class CDrawDim {
public:
    enum HitPart : int { kHitNothing = 0, kHitLine = 1, kHitLabel = 2 };

    explicit CDrawDim(CDimension* dim);
    CDrawDim(const CDrawDim&) = delete;
    CDrawDim& operator=(const CDrawDim& other);
    virtual ~CDrawDim() = default;

    virtual void GetDimEndPoints() = 0;
    virtual void DrawDimLine();
    virtual CPointType* GetCenter();
    virtual int FixPointOnDimLine(CPointType&) { return 0; }
    virtual void DrawDimLineConnection();

    void DrawDim();
    int HitTest(const CPointType& q, double& tolerance);
    platform::Color GetColor();

    // Proportion dimensions are hidden: neither drawn nor hit.
    int GetHidden() const { return m_hidden; }
    void SetHidden(int hidden) { m_hidden = hidden; }
    int GetHitPart() const { return m_hitPart; }
    void SetLabelSuppressed(int suppressed) { m_labelSuppressed = suppressed; }
    int GetLabelSuppressed() const { return m_labelSuppressed; }
    const CPointType& GetStart() const { return m_start; }
    const CPointType& GetEnd() const { return m_end; }
    const CPointType& GetLabelLocation() const { return m_labelAt; }
    const platform::Rect& GetLabelRect() const { return m_labelRect; }
    // A label drawn before takes the size its text has on the device now, at its place.
    void MeasureLabel();

protected:
    static int IsSmallDim(CLine& line, double size);
    void DrawArrow(CPointType& tip, double angle, double size);
    void DrawLabel(const CPointType& centre);
    std::string LabelText();
    void GetDimGeomPoints();
    static CPointType GetPointFromGeomPtr(CGeometry* g);
    CQRWorldDC* DC() const { return m_pDim->GetDC(); }
    void SelectPen();
    // Start and end as an oblique aligned dimension: P2 and P3 shifted by the offset
    // at a quarter turn clockwise of their direction.
    void ObliqueEndPoints();

    CPointType m_start, m_end;
    CPointType m_p2, m_p3;
    CPointType m_centre;
    CPointType m_labelAt;
    CPointType m_labelHalf;
    CPointType m_labelOrigin;
    platform::Rect m_labelRect{};
    CDimension* m_pDim;  // this object's own data part
    int m_labelSuppressed = 0;
    int m_hidden = 0;
    int m_hitPart = kHitNothing;
};

class CDrawDimX : public CDimX, public CDrawDim {
public:
    explicit CDrawDimX(CDimension* source = nullptr) : CDimX(source), CDrawDim(this) {}
    void Draw() override { DrawDim(); }
    int HitTest(const CPointType& p, double& t) override { return CDrawDim::HitTest(p, t); }
    void MoveLocation(CPointType& p) override;
    void GetDimEndPoints() override;
    int FixPointOnDimLine(CPointType& p) override;
};

class CDrawDimY : public CDimY, public CDrawDim {
public:
    explicit CDrawDimY(CDimension* source = nullptr) : CDimY(source), CDrawDim(this) {}
    void Draw() override { DrawDim(); }
    int HitTest(const CPointType& p, double& t) override { return CDrawDim::HitTest(p, t); }
    void MoveLocation(CPointType& p) override;
    void GetDimEndPoints() override;
    int FixPointOnDimLine(CPointType& p) override;
};

class CDrawDimXY : public CDimXY, public CDrawDim {
public:
    explicit CDrawDimXY(CDimension* source = nullptr) : CDimXY(source), CDrawDim(this) {}
    void Draw() override { DrawDim(); }
    int HitTest(const CPointType& p, double& t) override { return CDrawDim::HitTest(p, t); }
    void MoveLocation(CPointType& p) override;
    void GetDimEndPoints() override;
    int FixPointOnDimLine(CPointType& p) override;
};

class CDrawDimCurve : public CDimCurve, public CDrawDim {
public:
    explicit CDrawDimCurve(CDimension* source = nullptr) : CDimCurve(source), CDrawDim(this) {}
    void Draw() override { DrawDim(); }
    int HitTest(const CPointType& p, double& t) override;
    void MoveLocation(CPointType& p) override;
    void GetDimEndPoints() override;
    void DrawDimLine() override;

private:
    // Runs what on the contour's chain between the two points, shifted onto the
    // dimension line; the coordinates are put back afterwards. 0 without a contour.
    template <class F>
    int OnShiftedChain(F what);
};

class CDrawDimCoincident : public CDimCoincident, public CDrawDim {
public:
    explicit CDrawDimCoincident(CDimension* source = nullptr) : CDimCoincident(source), CDrawDim(this) {}
    void Draw() override;
    int HitTest(const CPointType&, double&) override
    {
        m_hitPart = kHitNothing;
        return 0;
    }
    void MoveLocation(CPointType&) override {}
    void GetDimEndPoints() override { GetDimGeomPoints(); }
};

class CDrawDimParallel : public CDimParallel, public CDrawDim {
public:
    explicit CDrawDimParallel(CDimension* source = nullptr) : CDimParallel(source), CDrawDim(this) {}
    void Draw() override {}
    int HitTest(const CPointType&, double&) override { return 0; }
    void MoveLocation(CPointType&) override {}
    void GetDimEndPoints() override {}
};

class CDrawDimEqualDist : public CDimEqualDist, public CDrawDim {
public:
    explicit CDrawDimEqualDist(CDimension* source = nullptr) : CDimEqualDist(source), CDrawDim(this) {}
    void Draw() override;
    int HitTest(const CPointType& p, double& t) override;
    void MoveLocation(CPointType&) override {}
    void GetDimEndPoints() override { GetDimGeomPoints(); }
    CPointType* GetCenter() override { return &m_centre; }
};

// The drawable kind of a dimension type, a copy of source when given; null for a type
// outside the seven kinds.
CDimension* CreateDrawDimension(ObjectType type, CDimension* source);
// The drawing part of a dimension made by CreateDrawDimension, else null.
CDrawDim* DrawPartOf(CDimension* d);
