// The curve-length dimension: the length of a contour between two of its points,
// and the two numeric searches that reshape the contour to a new length.

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/GenFile.h"

namespace {
const char* const kCurveReadError = "Curve Dimension read error";
const char* const kLineShorter = "Line shorter than End Points";
const char* const kBulgeError = "Bulge iteration error";
constexpr double kTagVersion = 1.001;  // later streams store the bulge mode and 999
// Target lengths below this are not searched for; SolveNumeric answers with kTinyResult instead.
constexpr double kTinyValue = 0.001;
constexpr double kTinyResult = 0.00001;
// How far the bulge is moved to estimate the slope in SolveByBulge.
constexpr double kBulgeProbe = 0.01;
}  // namespace

// A source of another kind gives only the common part, and the curve's own fields stay as the
// class sets them.
CDimCurve::CDimCurve(CDimension* source) : CDimension(source)
{
    if (auto* s = dynamic_cast<CDimCurve*>(source))
        *this = *s;
}

CDimCurve& CDimCurve::operator=(const CDimension& other)
{
    if (this == &other)
        return *this;
    CDimension::operator=(other);
    if (auto* s = dynamic_cast<const CDimCurve*>(&other)) {
        // The contour is shared with the source, not cloned: the dimension only refers to it.
        m_pContour = s->m_pContour;
        m_contourId = s->m_contourId;
        m_firstIndex = s->m_firstIndex;
        m_secondIndex = s->m_secondIndex;
        m_spare = s->m_spare;
        m_endDistance = s->m_endDistance;
        m_curveLength = s->m_curveLength;
        m_bulge = s->m_bulge;
    }
    return *this;
}

// ---- connection ----

void CDimCurve::SetIndexs()
{
    // An end that is not a point gives -1, which the searches reject. Without a contour the index
    // stored in the point itself is used.
    auto index = [&](CGeometry* g) {
        auto* p = dynamic_cast<CPointType*>(g);
        if (!p)
            return -1;
        return m_pContour ? m_pContour->IndexOf(p) : p->GetContourIndex();
    };
    m_firstIndex = index(m_pFirst);
    m_secondIndex = index(m_pSecond);
}

void CDimCurve::SetDimData(CAllData* doc)
{
    m_pContour = doc ? doc->IsDimOnOneContour(this) : nullptr;
    if (!m_pContour)
        return;
    m_contourId = m_pContour->GetID();
    SetIndexs();
    // Both ends are put in the contour's own direction, so that the length is measured along the
    // intended stretch. Pointers and indexes are swapped together, and the ids are then stored
    // again to match.
    if (m_firstIndex >= 0 && m_secondIndex >= 0 && m_pContour->IndexesReversed(m_firstIndex, m_secondIndex)) {
        std::swap(m_pFirst, m_pSecond);
        std::swap(m_firstIndex, m_secondIndex);
        SetGeomIds();
    }
}

int CDimCurve::ConnectIDsToPtrs(CAllData* doc)
{
    // The result is kept rather than returned at once, so the contour is linked even if an end was
    // not found. Success needs both.
    const int found = CDimension::ConnectIDsToPtrs(doc);
    if (!doc)
        return 0;
    m_pContour = dynamic_cast<CContour*>(doc->GetQRObjectById(m_contourId));
    return (found && m_pContour) ? 1 : 0;
}

int CDimCurve::SetGeomIds()
{
    // Without a contour nothing is stored, not even the ids of the ends.
    if (!m_pContour)
        return 0;
    m_contourId = m_pContour->GetID();
    return CDimension::SetGeomIds();
}

// ---- values ----

double CDimCurve::GetDimLength()
{
    if (!m_pContour)
        return 0.0;
    return m_pContour->Length(m_firstIndex, m_secondIndex);
}

double CDimCurve::GetValueFromGeoms(int measure)
{
    // Two different numbers are kept: m_curveLength is the length along the contour, the
    // expression takes the straight distance. For a half circle of radius 10 they are about 31.4
    // and 20.
    if (measure) {
        m_curveLength = GetDimLength();
        m_expression.SetNewVal(DistanceAlong(Axis::Straight));
    }
    return m_curveLength;
}

double CDimCurve::Evaluate()
{
    // Without variables the expression may hold the straight distance between the ends, so the
    // stored curve length is the value to report.
    if (m_expression.GetNumVars() <= 0)
        return m_curveLength;
    return std::fabs(m_expression.Evaluate());
}

void CDimCurve::SetValue(double v)
{
    // A dimension that takes its measure follows the contour, so the value is only recorded and
    // nothing is reshaped.
    if (m_takeMeasure) {
        m_expression.SetNewVal(v);
        return;
    }
    if (std::fabs(m_curveLength - v) < kValueTolerance)
        return;
    double r;
    try {
        // Points may have been added to or removed from the contour since the last call, so the
        // indexes are found again before the search uses them.
        SetIndexs();
        r = SolveNumeric(v);
    } catch (const CDatrixError& e) {
        std::printf("%s\n", e.what());
        // Leaving here keeps the old length, expression and contour, since SolveByBulge tries its
        // changes on a copy.
        return;
    }
    m_curveLength = v;
    if (m_bulge) {
        if (m_pContour)
            m_pContour->MoveByBulge(m_firstIndex, m_secondIndex, r);
        return;
    }
    m_endDistance = r;
    m_expression.SetNewVal(r);
}

// The result depends on the mode: an amount of bulge for MoveByBulge, or else the new distance
// between the end points.
double CDimCurve::SolveNumeric(double v)
{
    if (std::fabs(v) < kTinyValue)
        return kTinyResult;
    return m_bulge ? SolveByBulge(v) : SolveByEndPoints(v);
}

double CDimCurve::SolveByEndPoints(double target)
{
    CContourCurveCopy copy(m_pContour);
    const int a = m_firstIndex, b = m_secondIndex;
    const int n = copy.GetCount();
    if (a < 0 || a >= n || b < 0 || b >= n)
        return 0.0;
    // After aligning, the stretch's ends lie along x, so their distance is a plain difference of
    // x. Positions are saved in this aligned state for the trials to return to.
    copy.AlignChain(a, b);
    copy.SavePositions();
    const double chord = copy.x[b] - copy.x[a];
    double shift = 0.0;
    double error = target - m_curveLength;
    for (int tries = 0; tries < kEndPointTries; ++tries) {
        // The first stretch takes the whole change; later ones correct by the error.
        shift = tries == 0 ? shift + error : shift - error;
        copy.Extend(a, b, shift);
        copy.Refresh();
        error = copy.Length(a, b) - target;
        if (std::fabs(error) < kSolveAccuracy)
            return copy.x[b] - copy.x[a];
        // The shift is a total, not a step, so each trial must start from the saved positions.
        copy.RestorePositions();
    }
    // No trial was close enough: the starting distance is returned.
    return chord;
}

double CDimCurve::SolveByBulge(double target)
{
    if (!m_pContour)
        ThrowStreamError(kBulgeError);
    const int a = m_firstIndex, b = m_secondIndex;
    const int n = m_pContour->GetSize();
    if (a < 0 || a >= n || b < 0 || b >= n)
        ThrowStreamError(kBulgeError);
    CContour copy(OBJ_CONTOUR_OUTER);
    copy = *m_pContour;
    copy.AllignChain(a, b);
    // A curve cannot be shorter than the straight line between its ends. The factor also rules out
    // targets almost equal to it: with ends 100 apart, at least 100.01 is needed.
    if (std::fabs(copy.GetPoint(a)->x - copy.GetPoint(b)->x) * 1.0001 > target)
        ThrowStreamError(kLineShorter);
    std::vector<CPointType> saved;
    saved.reserve(n);
    for (int i = 0; i < n; ++i)
        saved.emplace_back(copy.GetPoint(i)->x, copy.GetPoint(i)->y, copy.GetPoint(i)->z);
    // Gives the length error for one bulge and puts the copy's points back, so each trial is
    // measured from the same shape.
    auto f = [&](double bulge) {
        copy.Bulge(a, b, bulge);
        const double l = copy.Length(a, b) - target;
        for (int i = 0; i < n; ++i)
            copy.GetPoint(i)->Set(&saved[i]);
        copy.SetChanged(1);
        return l;
    };
    double bulge = target - m_curveLength;
    double e = f(bulge);
    for (int step = 0; step < kBulgeSteps; ++step) {
        // Newton's method with a slope estimated from a second trial. If the error is 2 and
        // becomes 2.04 at 0.01 more bulge, the slope is 4 and the bulge is lowered by 0.5.
        const double slope = (f(bulge + kBulgeProbe) - e) / kBulgeProbe;
        bulge -= e / slope;
        e = f(bulge);
        if (std::fabs(e) < kSolveAccuracy)
            return bulge;
    }
    ThrowStreamError(kBulgeError);
}

// ---- record: contour id, indexes, end-point distance, bulge mode, 999 ----

void CDimCurve::StoreData(CGenFile& f)
{
    // The order must match LoadData, which reads the fields by position.
    f << m_contourId << m_firstIndex << m_secondIndex << m_endDistance << m_bulge << OBJ_END;
}

void CDimCurve::LoadData(CGenFile& f)
{
    f >> m_contourId >> m_firstIndex >> m_secondIndex >> m_endDistance;
    if (f.Failed())
        ThrowStreamError(kCurveReadError);
    // The record has no curve length, so it is taken from the expression, which must already be
    // loaded.
    m_curveLength = m_expression.GetValue();
    m_pContour = nullptr;
    // Older streams end before the bulge mode, which then keeps its present value. In later ones
    // the end mark shows that the reading is still in step.
    if (f.GetVersion() > kTagVersion) {
        int end = 0;
        f >> m_bulge >> end;
        if (f.Failed() || end != OBJ_END)
            ThrowStreamError(kCurveReadError);
    }
}
