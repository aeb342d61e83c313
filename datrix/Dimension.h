#pragma once
// Dimensions: a measured quantity between two geometries of a pattern (a distance
// along x or y, a straight distance, a length along a contour) or a relation
// between them (coincident, parallel, equal distance). The value is an expression
// over variables, so that changing a variable resizes the pattern and measuring
// the pattern sets the variables. A constraint solver outside this library reads
// the dimensions through the virtual operations; its node types are opaque here.
//
// Record (after the dimension's object type, written by the dimension array):
//   int32 id, first geometry id, second geometry id; double offset; the
//   expression record; int32 display value A, linked dimension id; double factor;
//   int32 display value B; 307 take-measure; 370 from-name, to-name; 999; then the
//   kind's own data:
//     curve (90):          contour id, first index, second index, double end-point
//                          distance, bulge mode, 999 (the last two after 1.001)
//     equal distance (102): third id, fourth id, 999 (the tag after 1.001)

#include "datrix/Expression.h"
#include "datrix/GenString.h"
#include "datrix/PointType.h"
#include "datrix/QRObject.h"

class CAllData;
class CContour;
class CGenFile;
class CVariable;
class CVariableArray;

// The constraint solver's own types: this library only keeps their pointers.
struct v_node;
struct e_node;
struct d_node;

// The solver's dimension type of a kind.
enum DCM_d_type : int {
    DCM_DISTANCE = 0,
    DCM_PARALLEL = 4,
    DCM_COINCIDENT = 6,
    DCM_EQUAL_DISTANCE = 13,
};

class CDimension : public CQRObject, public CDrawObject {
public:
    static constexpr int kTakeMeasureTag = 307;
    static constexpr int kNamesTag = 370;

    // Bits of the changed-properties mask of a dimension carrying edited properties.
    enum : int {
        PROP_VALUE = 1,
        PROP_EXPRESSION = 2,
        PROP_FACTOR = 4,
        PROP_TAKEMEASURE = 16,
        PROP_BULGE = 32,
    };

    // What a distance kind measures along: x, y, or the straight line between.
    enum class Axis { X, Y, Straight };

    explicit CDimension(CDimension* source = nullptr);
    CDimension(const CDimension& source) : CDimension(const_cast<CDimension*>(&source)) {}
    // The common part: index, offset, geometries and their ids, expression (unbuilt),
    // names, flags, the linked dimension's id, factor, display values, take-measure,
    // id and selected flag. The solver node and the linked pointer are cleared.
    CDimension& operator=(const CDimension& other);
    ~CDimension() override;

    ObjectType GetType() override = 0;

    virtual int HasVariable(CVariable* var);
    virtual double GetValueFromGeoms(int measure) = 0;
    // 1 and the direction in d[0], d[1] for the directed kinds; 0 otherwise.
    virtual int GetDirected(double* d) = 0;
    virtual DCM_d_type GetDimType() = 0;
    virtual double GetDimLength();
    virtual int HitTest(const CPointType& p, double& distance) = 0;
    virtual void MoveLocation(CPointType& p) = 0;
    virtual v_node* GetVarNode() { return nullptr; }
    virtual void SetVarNode(v_node*) {}
    virtual e_node* GetEqNode() { return nullptr; }
    virtual void SetEqNode(e_node*) {}
    virtual void SetDimData(CAllData*) {}
    virtual double GetValueDCM();
    // The expression's value becomes v; a linked dimension follows with v x factor.
    virtual void SetValue(double v);
    virtual void StoreData(CGenFile&) {}
    virtual void LoadData(CGenFile&) {}
    // Finds the geometries (and the linked dimension) by id; 0 when a geometry is
    // missing.
    virtual int ConnectIDsToPtrs(CAllData* doc);
    virtual double Evaluate();
    virtual int SetGeomIds();
    virtual int Reverse();

    // The record: fields, tagged values and the kind's data.
    void Store(CGenFile& f);
    void Load(CGenFile& f);

    g_node* GetFirstNode() const;
    g_node* GetSecondNode() const;
    CGenString GetVarName() const { return m_expression.GetText(); }
    void SetVarName(const CGenString& text) { m_expression.SetText(text); }
    // The stored name, else "Undef" without a geometry, "Line" for a line, "Point".
    CGenString GetFromName() const;
    CGenString GetToName() const;
    void SetFromName(const CGenString& name) { m_fromName = name; }
    void SetToName(const CGenString& name) { m_toName = name; }
    int SetSelected(int selected);
    int GetSelected() const { return m_selected; }
    // An empty text empties the expression (1); otherwise the expression's
    // ChangeExpression with the value measured now.
    int ChangeExpression(const CGenString& text, CVariableArray* variables);
    int IsSingleVar();
    CVariable* GetVariable();
    void set_ends(CGeometry* first, CGeometry* second);

    CDimExpression& GetExpression() { return m_expression; }
    const CDimExpression& GetExpression() const { return m_expression; }
    CGeometry* GetFirstGeom() const { return m_pFirst; }
    CGeometry* GetSecondGeom() const { return m_pSecond; }
    int GetFirstGeomId() const { return m_firstId; }
    int GetSecondGeomId() const { return m_secondId; }
    void SetFirstGeomId(int id) { m_firstId = id; }
    void SetSecondGeomId(int id) { m_secondId = id; }
    d_node* GetSolverNode() const { return m_pSolverNode; }
    void SetSolverNode(d_node* node) { m_pSolverNode = node; }
    double GetOffset() const { return m_offset; }
    void SetOffset(double offset) { m_offset = offset; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    CDimension* GetLinked() const { return m_pLinked; }
    void SetLinked(CDimension* d);
    int GetLinkedId() const { return m_linkedId; }
    void SetLinkedId(int id) { m_linkedId = id; }
    double GetFactor() const { return m_factor; }
    void SetFactor(double factor) { m_factor = factor; }
    int GetDisplayA() const { return m_displayA; }
    void SetDisplayA(int v) { m_displayA = v; }
    int GetDisplayB() const { return m_displayB; }
    void SetDisplayB(int v) { m_displayB = v; }
    int GetTakeMeasure() const { return m_takeMeasure; }
    void SetTakeMeasure(int v) { m_takeMeasure = v; }
    int GetChangedMask() const { return m_changedMask; }
    void SetChangedMask(int mask) { m_changedMask = mask; }

protected:
    // Distance between the two geometries' positions along the axis (0 without both).
    double DistanceAlong(Axis axis) const;
    // The unit direction of an axis in d[0], d[1] and 1; 0 (d untouched) for Straight.
    static int DirectionOf(Axis axis, double* d);
    // The names a geometry gives when the dimension stores none.
    static CGenString DefaultName(CGeometry* g);

    CDimExpression m_expression;
    CGeometry* m_pFirst = nullptr;    // not owned
    CGeometry* m_pSecond = nullptr;   // not owned
    d_node* m_pSolverNode = nullptr;  // not owned
    int m_firstId = -1;
    int m_secondId = -1;
    double m_offset = 0.0;
    int m_index = -1;
    CGenString m_fromName;
    CGenString m_toName;
    CDimension* m_pLinked = nullptr;  // not owned
    int m_linkedId = -1;
    double m_factor = 0.0;
    int m_displayA = 0;
    int m_displayB = -1;
    int m_takeMeasure = 0;
    int m_changedMask = 0;
    int m_selected = 0;

private:
    bool m_settingValue = false;  // breaks cycles of linked dimensions
};

// The distance kinds differ only in their type code and the axis they measure along.
template <ObjectType Type, CDimension::Axis A>
class CDimDistance : public CDimension {
public:
    explicit CDimDistance(CDimension* source = nullptr) : CDimension(source) {}
    ObjectType GetType() override { return Type; }
    double GetValueFromGeoms(int) override { return GetDimLength(); }
    int GetDirected(double* d) override { return DirectionOf(A, d); }
    DCM_d_type GetDimType() override { return DCM_DISTANCE; }
    double GetDimLength() override { return DistanceAlong(A); }
    int HitTest(const CPointType&, double&) override { return 0; }
    void MoveLocation(CPointType&) override {}
};

class CDimX : public CDimDistance<OBJ_DIMX, CDimension::Axis::X> {
public:
    explicit CDimX(CDimension* source = nullptr) : CDimDistance(source) {}
    CDimX* GetPtr() { return this; }
};

class CDimY : public CDimDistance<OBJ_DIMY, CDimension::Axis::Y> {
public:
    explicit CDimY(CDimension* source = nullptr) : CDimDistance(source) {}
    CDimY* GetPtr() { return this; }
};

class CDimXY : public CDimDistance<OBJ_DIMXY, CDimension::Axis::Straight> {
public:
    explicit CDimXY(CDimension* source = nullptr) : CDimDistance(source) {}
    CDimXY* GetPtr() { return this; }
};

// A length along a contour between two of its points.
class CDimCurve : public CDimension {
public:
    static constexpr double kValueTolerance = 0.0035;  // a smaller change is ignored
    static constexpr double kSolveAccuracy = 0.001;
    static constexpr int kEndPointTries = 13;
    static constexpr int kBulgeSteps = 11;

    explicit CDimCurve(CDimension* source = nullptr);
    CDimCurve(const CDimCurve& source) : CDimCurve(const_cast<CDimCurve*>(&source)) {}
    // The common part, and the curve's own fields when other is a curve dimension
    // (contour, ids, indexes, spare value, end-point distance, length, bulge mode).
    CDimCurve& operator=(const CDimension& other);
    CDimCurve& operator=(const CDimCurve& other) { return *this = static_cast<const CDimension&>(other); }

    ObjectType GetType() override { return OBJ_DIMCURVE; }
    double GetValueFromGeoms(int measure) override;
    int GetDirected(double*) override { return 0; }
    DCM_d_type GetDimType() override { return DCM_DISTANCE; }
    double GetDimLength() override;
    int HitTest(const CPointType&, double&) override { return 0; }
    void MoveLocation(CPointType&) override {}
    v_node* GetVarNode() override { return m_pVarNode; }
    void SetVarNode(v_node* node) override { m_pVarNode = node; }
    e_node* GetEqNode() override { return m_pEqNode; }
    void SetEqNode(e_node* node) override { m_pEqNode = node; }
    void SetDimData(CAllData* doc) override;
    // Reshapes the contour so that the stretch takes length v; a failed solve
    // writes its text to the standard output and changes nothing.
    void SetValue(double v) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int ConnectIDsToPtrs(CAllData* doc) override;
    double Evaluate() override;
    int SetGeomIds() override;

    void SetIndexs();
    double SolveNumeric(double v);
    // The chord between the end points at which the stretch, scaled along, has the
    // target length.
    double SolveByEndPoints(double target);
    // The bulge that gives the stretch the target length with its ends fixed;
    // raises "Line shorter than End Points" or "Bulge iteration error".
    double SolveByBulge(double target);

    CContour* GetContour() const { return m_pContour; }
    void SetContour(CContour* c) { m_pContour = c; }
    int GetContourId() const { return m_contourId; }
    void SetContourId(int id) { m_contourId = id; }
    int GetFirstIndex() const { return m_firstIndex; }
    int GetSecondIndex() const { return m_secondIndex; }
    void SetIndexes(int first, int second)
    {
        m_firstIndex = first;
        m_secondIndex = second;
    }
    int GetSpare() const { return m_spare; }
    void SetSpare(int v) { m_spare = v; }
    double GetEndPointDistance() const { return m_endDistance; }
    void SetEndPointDistance(double d) { m_endDistance = d; }
    double GetCurveLength() const { return m_curveLength; }
    void SetCurveLength(double l) { m_curveLength = l; }
    int GetBulgeMode() const { return m_bulge; }
    void SetBulgeMode(int bulge) { m_bulge = bulge; }

private:
    CContour* m_pContour = nullptr;  // not owned
    int m_contourId = -1;
    int m_firstIndex = -1;
    int m_secondIndex = -1;
    int m_spare = 0;  // copied, never stored
    double m_endDistance = 0.0;
    double m_curveLength = 0.0;
    v_node* m_pVarNode = nullptr;  // not owned
    e_node* m_pEqNode = nullptr;   // not owned
    int m_bulge = 0;
};

// A relation: always satisfied as far as its value goes (Evaluate gives 1).
class CDimCoincident : public CDimension {
public:
    explicit CDimCoincident(CDimension* source = nullptr) : CDimension(source) {}
    ObjectType GetType() override { return OBJ_DIMCOINCIDENT; }
    double GetValueFromGeoms(int) override { return 0.0; }
    int GetDirected(double*) override { return 0; }
    DCM_d_type GetDimType() override { return DCM_COINCIDENT; }
    int HitTest(const CPointType&, double&) override { return 0; }
    void MoveLocation(CPointType&) override {}
    double Evaluate() override { return 1.0; }
    void SetValue(double) override { m_expression.SetNewVal(0.0); }
};

class CDimEqualDist : public CDimension {
public:
    explicit CDimEqualDist(CDimension* source = nullptr);
    CDimEqualDist(const CDimEqualDist& source) : CDimEqualDist(const_cast<CDimEqualDist*>(&source)) {}
    // The common part, and the third and fourth geometries with their ids when
    // other is an equal-distance dimension.
    CDimEqualDist& operator=(const CDimension& other);
    CDimEqualDist& operator=(const CDimEqualDist& other)
    {
        return *this = static_cast<const CDimension&>(other);
    }

    ObjectType GetType() override { return OBJ_DIMEQUALDIST; }
    double GetValueFromGeoms(int) override { return 0.0; }
    int GetDirected(double*) override { return 0; }
    DCM_d_type GetDimType() override { return DCM_EQUAL_DISTANCE; }
    int HitTest(const CPointType&, double&) override { return 0; }
    void MoveLocation(CPointType&) override {}
    double Evaluate() override { return 1.0; }
    void SetValue(double) override { m_expression.SetNewVal(0.0); }
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int ConnectIDsToPtrs(CAllData* doc) override;
    int SetGeomIds() override;

    CGeometry* GetThirdGeom() const { return m_pThird; }
    CGeometry* GetFourthGeom() const { return m_pFourth; }
    void SetThirdGeom(CGeometry* g) { m_pThird = g; }
    void SetFourthGeom(CGeometry* g) { m_pFourth = g; }
    int GetThirdGeomId() const { return m_thirdId; }
    int GetFourthGeomId() const { return m_fourthId; }
    void SetThirdGeomId(int id) { m_thirdId = id; }
    void SetFourthGeomId(int id) { m_fourthId = id; }

private:
    CGeometry* m_pThird = nullptr;   // not owned
    CGeometry* m_pFourth = nullptr;  // not owned
    int m_thirdId = -1;
    int m_fourthId = -1;
};

class CDimParallel : public CDimension {
public:
    explicit CDimParallel(CDimension* source = nullptr) : CDimension(source) {}
    ObjectType GetType() override { return OBJ_DIMPARALLEL; }
    double GetValueFromGeoms(int) override { return 0.0; }
    int GetDirected(double*) override { return 0; }
    DCM_d_type GetDimType() override { return DCM_PARALLEL; }
    int HitTest(const CPointType&, double&) override { return 0; }
    void MoveLocation(CPointType&) override {}
    CDimParallel* GetPtr() { return this; }
};

// Holders of one solver pointer each, kept by the constraint programs.
class CCurveEquation {
public:
    e_node* m_pNode = nullptr;  // not owned
};

class CCurveVariable {
public:
    v_node* m_pNode = nullptr;  // not owned
};
