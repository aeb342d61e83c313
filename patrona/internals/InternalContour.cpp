// The internal contour: construction, copies, point access and point editing.

#include "patrona/internals/InternalContour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <strings.h>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/notches/Notch.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/messagebox.h"

CspContour::CspContour(std::span<const CContourPoint* const> points, bool closed, CListNode* previous,
                       int code, int layer, const std::string& name)
    : Cspecial_list(nullptr, code, "", layer, name)
{
    Begin(previous, closed);
    for (const CContourPoint* p : points)
        if (p)
            AppendCopy(*p);
}

CspContour::CspContour(std::span<const CPointPosition* const> positions, bool closed, CListNode* previous,
                       int code, int layer, const std::string& name)
    : Cspecial_list(nullptr, code, "", layer, name)
{
    Begin(previous, closed);
    for (const CPointPosition* position : positions) {
        if (!position)
            continue;
        auto point = std::make_unique<CContourPoint>();
        point->SetSizeCount(Design().SizeCount);
        point->CPointPosition::CopyFrom(*position);
        contour.Add(point.release());
    }
}

CspContour::CspContour(std::span<CContourPath* const> sizePaths, const int* nonGrade)
    : Cspecial_list(nullptr, 10001, "", -1, "")
{
    if (sizePaths.empty() || !sizePaths[0])
        return;
    const CContourPath& first = *sizePaths[0];
    contour.SetClosed(first.IsClosed() ? 1 : 0);
    contour.InvalidatePaths();
    const int sizes = static_cast<int>(sizePaths.size());
    for (int i = 0; i < first.GetCount(); ++i) {
        auto point = std::make_unique<CContourPoint>();
        CGradedValueArray xs, ys;
        for (int j = 0; j < sizes; ++j) {
            const CContourPath* path = sizePaths[static_cast<size_t>(j)];
            const bool has = path && i < path->GetCount();
            xs[j] = has ? path->GetX(i) : first.GetX(i);
            ys[j] = has ? path->GetY(i) : first.GetY(i);
        }
        point->SetArray(xs, true, true, false);
        point->SetArray(ys, false, true, false);
        point->SetGradePoint(nonGrade && nonGrade[i] ? 0 : 1);
        point->SetCurve(first.IsCurveAt(i) ? 1 : 0);
        contour.Add(point.release());
    }
    SetSizeCount(sizes);
}

CspContour::CspContour(const std::vector<const CPointRuleNames*>& ruleLinks, const std::vector<int>& pointIds,
                       const std::vector<std::string>& pointNames, std::span<CContourPath* const> sizePaths,
                       const int* nonGrade, int version, CListNode* previous, int code,
                       const std::string& name)
    : CspContour(sizePaths, nonGrade)
{
    if (previous)
        InsertAfter(previous);
    SetAttributeCode(code);
    SetMovieName("-");  // replaced by the reader
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        const size_t k = static_cast<size_t>(i);
        if ((version == 74 || version == 75 || version == 123) && k < ruleLinks.size() && ruleLinks[k])
            p->SetRuleNames(*ruleLinks[k]);
        if ((version == 75 || version == 123) && k < pointIds.size())
            p->SetId(pointIds[k]);
        if (version == 123 && k < pointNames.size())
            p->SetName(pointNames[k]);
    }
    SetName(name);
}

CspContour::CspContour(const CspContour& source) : Cspecial_list(nullptr, source.GetCode(), "", -1, "")
{
    if (Design().KeepObjectIds)
        SetId(source.GetId());
    contour.SetClosed(source.contour.IsClosed());
    CopyPointsFrom(source);
    SetSizeCount(source.GetSizeCount());
}

CspContour::~CspContour()
{
    contour.InvalidatePaths();
    for (int i = contour.GetPointCount() - 1; i >= 0; --i) {
        CContourPoint* point = contour.GetPointAt(i);
        contour.RemoveAt(i);
        delete point;
    }
    contour.DeleteLayerSections();
}

void CspContour::Begin(CListNode* previous, bool closed)
{
    if (previous)
        InsertAfter(previous);
    contour.SetClosed(closed ? 1 : 0);
    contour.InvalidatePaths();
}

void CspContour::AppendCopy(const CContourPoint& source)
{
    CContourPoint* copy = new (std::nothrow) CContourPoint(source);
    if (copy)
        contour.Add(copy);
}

void CspContour::CopyPointsFrom(const CspContour& source)
{
    contour.InvalidatePaths();
    for (int i = contour.GetPointCount() - 1; i >= 0; --i) {
        CContourPoint* point = contour.GetPointAt(i);
        contour.RemoveAt(i);
        delete point;
    }
    for (int i = 0; i < source.GetPointCount(); ++i)
        AppendCopy(*source.GetPointAt(i));
    SetLayer(source.GetLayer());
    contour.CopyLayerSections(source.contour);
    SetName(source.GetName());
}

Cspecial_list* CspContour::Clone(int) const { return new CspContour(*this); }

// ---- point access -----------------------------------------------------------------------

int CspContour::ClampSize(int size) const
{
    const int last = std::max(0, GetSizeCount() - 1);
    if (size < 0)
        size = Design().BaseSizeIndex;
    return std::min(size, last);
}

void CspContour::SetClosed(bool closed)
{
    contour.SetClosed(closed ? 1 : 0);
    contour.InvalidatePaths();
}

void CspContour::GetPointXYAtSize(int i, int size, double* x, double* y, bool secondSet) const
{
    contour.GetPointAt(i)->GetXYAtSize(size, x, y, nullptr, secondSet);
}

Cpoint_type CspContour::GetPointAtSize(int i, int size) const
{
    double x = 0.0, y = 0.0;
    GetPointXYAtSize(i, size, &x, &y, false);
    return {x, y};
}

void CspContour::GetPointBaseXY(int i, double* x, double* y) const
{
    const CContourPoint* p = contour.GetPointAt(i);
    *x = p->GetX();
    *y = p->GetY();
}

void CspContour::SetPointBaseXY(int i, double x, double y)
{
    contour.InvalidatePaths();
    CContourPoint* p = contour.GetPointAt(i);
    p->SetX(x);
    p->SetY(y);
    UpdateContourNotches();
}

void CspContour::SetPointXYAtSize(int i, int size, double x, double y, bool secondSet, bool updateNotches)
{
    contour.InvalidatePaths();
    const CDesignContext& design = Design();
    CContourPoint* p = contour.GetPointAt(i);
    if (secondSet && size == design.SecondSetBaseIndex) {
        // The second set's base is the shared base position.
        secondSet = false;
        size = design.BaseSizeIndex;
    }
    if (!secondSet) {
        p->SetXAtSize(size, x);
        p->SetYAtSize(size, y);
    } else {
        CPointPositionData& block = p->GetSecondSetData();
        // Steps are summed only over a block that covers the whole set.
        const int count = std::max(block.GetBlockCount(), design.SecondSetSizeCount);
        block.DX().SetCount(count);
        block.DY().SetCount(count);
        double x0 = 0.0, y0 = 0.0;
        p->GetXYAtSize(size, &x0, &y0, nullptr, true);
        const double dx = x - x0, dy = y - y0;
        block.SetDX(size, block.GetDX(size) + dx);
        block.SetDY(size, block.GetDY(size) + dy);
        // The neighbour away from the base keeps its absolute place.
        const int away = size > design.SecondSetBaseIndex ? size + 1 : size - 1;
        if (away >= 0 && away < design.SecondSetSizeCount) {
            block.SetDX(away, block.GetDX(away) - dx);
            block.SetDY(away, block.GetDY(away) - dy);
        }
    }
    if (updateNotches)
        UpdateContourNotches();
}

void CspContour::GetPointDelta(int i, int size, double* dx, double* dy) const
{
    const CContourPoint* p = contour.GetPointAt(i);
    *dx = p->GetDX(size);
    *dy = p->GetDY(size);
}

void CspContour::SetPointDelta(int i, int size, double dx, double dy)
{
    contour.InvalidatePaths();
    CContourPoint* p = contour.GetPointAt(i);
    p->SetDX(size, dx);
    p->SetDY(size, dy);
    UpdateContourNotches();
}

void CspContour::MovePointBy(int i, double dx, double dy, int size)
{
    contour.InvalidatePaths();
    CContourPoint* p = contour.GetPointAt(i);
    if (size < 0) {
        p->SetX(p->GetX() + dx);
        p->SetY(p->GetY() + dy);
    } else if (size == Design().BaseSizeIndex) {
        p->SetXAtSize(size, p->GetXAtSize(size) + dx);
        p->SetYAtSize(size, p->GetYAtSize(size) + dy);
    } else {
        p->SetDX(size, p->GetDX(size) + dx);
        p->SetDY(size, p->GetDY(size) + dy);
    }
    UpdateContourNotches();
}

void CspContour::SetCurvePoint(int i, bool curve)
{
    contour.InvalidatePaths();
    contour.GetPointAt(i)->SetCurve(curve ? 1 : 0);
    UpdateContourNotches();
}

void CspContour::SetCurvePointChecked(int i, bool curve)
{
    if (i >= 0 && i < GetPointCount())
        SetCurvePoint(i, curve);
}

void CspContour::SetGradePoint(int i, bool grade)
{
    contour.InvalidatePaths();
    contour.GetPointAt(i)->SetGradePoint(grade ? 1 : 0);
}

int CspContour::GetNonGradeFlags(std::vector<uint8_t>& flags) const
{
    const int n = GetPointCount();
    flags.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        flags[static_cast<size_t>(i)] = contour.GetPointAt(i)->IsGradePoint() ? 0 : 1;
    return n;
}

int CspContour::CopyPointTo(CContourPoint& target, int i) const
{
    const CContourPoint* p = contour.GetPointAt(i);
    target.CPointPosition::CopyFrom(*p);
    target.SetName(p->GetName());
    target.DeleteNotches();
    int copied = 0;
    for (const Cnotch* notch : p->GetNotches())
        if (CopyNotchToPoint(&target, notch, false))
            ++copied;
    return copied;
}

void CspContour::UpdateContourNotches() { ::UpdateContourNotches(contour, 0); }

// ---- point editing ----------------------------------------------------------------------

int CspContour::AddPointNear(double x, double y, bool project, bool grade, bool keepNotches)
{
    const int sizes = GetSizeCount();
    const int n = GetPointCount();
    if (sizes < 1 || n < 1)
        return 0;
    const int r = ClampSize(Design().BaseSizeIndex);
    CContourPath* path = contour.GetSizePath(r);
    if (!path || path->GetCount() != n)
        return 0;
    const bool closed = contour.IsClosed() != 0;
    const int segments = closed ? n : n - 1;
    double best = 3.4028234663852886e38;
    int s = 0;
    Cpoint_type q(x, y);
    for (int k = 0; k < segments; ++k) {
        const Cpoint_type on = path->ProjectOnSegment(k, x, y);
        const double d = std::hypot(on.x - x, on.y - y);
        if (d < best) {
            best = d;
            s = k;
            q = on;
        }
    }
    // Past coincident points onto a segment with a length.
    const double tolerance = Design().Tolerance;
    for (int steps = 0; steps < n; ++steps) {
        const int e = (s + 1) % n;
        if (std::hypot(path->GetX(e) - path->GetX(s), path->GetY(e) - path->GetY(s)) >= tolerance / 10.0)
            break;
        if (!closed && s + 2 >= n)
            break;
        s = (s + 1) % n;
        q = path->ProjectOnSegment(s, x, y);
    }
    const int e = (s + 1) % n;
    const bool curveSegment = path->IsCurveAt(s) || path->IsCurveAt(e);
    if (!project)
        q = Cpoint_type(x, y);
    const Cpoint_type a(path->GetX(s), path->GetY(s));
    const Cpoint_type b(path->GetX(e), path->GetY(e));
    if (std::hypot(q.x - a.x, q.y - a.y) < tolerance)
        return s + 1;
    if (std::hypot(q.x - b.x, q.y - b.y) < tolerance)
        return e + 1;

    // In every size the new point keeps its place relative to its segment, hinged at B.
    const double chord = std::hypot(a.x - b.x, a.y - b.y);
    const double delta = Direction(b, q) - Direction(b, a);
    const double ratio = chord >= 0.001 ? std::hypot(q.x - b.x, q.y - b.y) / chord : 0.0;
    CGradedValueArray xs, ys;
    for (int t = 0; t < sizes; ++t) {
        if (t == r || chord < 0.001) {
            xs[t] = q.x;
            ys[t] = q.y;
            continue;
        }
        const Cpoint_type at = GetPointAtSize(s, t);
        const Cpoint_type bt = GetPointAtSize(e, t);
        const double ct = std::hypot(at.x - bt.x, at.y - bt.y);
        if (ct < 0.001) {
            xs[t] = at.x;
            ys[t] = at.y;
            continue;
        }
        const double phi = Direction(bt, at) + delta;
        xs[t] = bt.x + ratio * ct * std::cos(phi);
        ys[t] = bt.y + ratio * ct * std::sin(phi);
    }
    if (keepNotches)
        StoreNotchParameters(contour, nullptr, nullptr);
    contour.InvalidatePaths();
    auto point = std::make_unique<CContourPoint>();
    point->SetSizeCount(sizes);
    point->SetGradePoint(grade ? 1 : 0);
    point->SetArray(xs, true, true, false);
    point->SetArray(ys, false, true, false);
    point->SetCurve(curveSegment && project ? 1 : 0);
    contour.InsertAt(s + 1, point.release());
    contour.InvalidatePaths();
    if (keepNotches)
        PlaceNotchesPerSize(contour, nullptr, nullptr);
    UpdateContourNotches();
    Invalidate();
    return s + 2;
}

void CspContour::InsertPointAt(int index, CContourPoint* point)
{
    contour.InvalidatePaths();
    contour.InsertAt(index, point);
}

void CspContour::AddPoint(CContourPoint* point)
{
    contour.InvalidatePaths();
    contour.Add(point);
}

void CspContour::DeletePoint(int i, bool keepEnds)
{
    contour.InvalidatePaths();
    const int n = GetPointCount();
    if (i < 0 || i >= n)
        return;
    if (!keepEnds && !contour.IsClosed() && n > 1) {
        // The new end becomes a grade corner.
        const int end = i == 0 ? 1 : (i == n - 1 ? n - 2 : -1);
        if (end >= 0) {
            contour.GetPointAt(end)->SetGradePoint(1);
            contour.GetPointAt(end)->SetCurve(0);
        }
    }
    CContourPoint* point = contour.GetPointAt(i);
    contour.RemoveAt(i);
    delete point;
    contour.InvalidatePaths();
}

void CspContour::DeletePointRange(int first, int last)
{
    const int n = GetPointCount();
    if (first < 0 || last < 0 || first >= n || last >= n)
        return;
    if (n - (CContourPath::Wrap(last - first, n) + 1) < 2)
        return;
    if (last < first && !contour.IsClosed())
        return;
    if (last < first) {
        for (int k = n - 1; k >= first; --k)
            DeletePoint(k, false);
        for (int k = last; k >= 0; --k)
            DeletePoint(k, false);
    } else {
        for (int k = last; k >= first; --k)
            DeletePoint(k, false);
    }
}

void CspContour::InsertPointsFrom(const CspContour* other, int at, bool forward, int from, int to,
                                  bool takeIds)
{
    if (!other || at < 0 || from < 0 || to < 0 || at > GetPointCount())
        return;
    const int m = other->GetPointCount();
    if (from >= m || to >= m)
        return;
    const int k = ((to - from + m) % m) + 1;
    contour.InvalidatePaths();
    for (int j = 0; j < k; ++j) {
        const int source = forward ? (from + j) % m : (to - j + m) % m;
        const CContourPoint* p = other->GetPointAt(source);
        CContourPoint* copy = new (std::nothrow) CContourPoint(*p);
        if (!copy)
            return;
        if (takeIds)
            copy->SetId(p->GetId());
        contour.InsertAt(at + j, copy);
    }
}

void CspContour::StartAt(int index)
{
    const int n = GetPointCount();
    if (index <= 0 || index >= n)
        return;
    contour.InvalidatePaths();
    std::vector<CContourPoint*> points;
    for (int i = 0; i < n; ++i)
        points.push_back(contour.GetPointAt((index + i) % n));
    contour.RemoveAt(0, n);
    for (CContourPoint* p : points)
        contour.Add(p);
}

void CspContour::ApplyTransform(const RigidTransform& t)
{
    contour.InvalidatePaths();
    const int sizes = std::max(1, GetSizeCount());
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        p->TransformAllSizes(sizes, t);
        for (Cnotch* notch : p->GetNotches()) {
            CNotchShape& shape = notch->FirstSetShape;
            for (int s = 0; s < sizes; ++s) {
                double bx = shape.BaseX.GetAt(s), by = shape.BaseY.GetAt(s);
                double ex = shape.EndX.GetAt(s), ey = shape.EndY.GetAt(s);
                t.Apply(bx, by);
                t.Apply(ex, ey);
                shape.BaseX.SetAt(s, bx);
                shape.BaseY.SetAt(s, by);
                shape.EndX.SetAt(s, ex);
                shape.EndY.SetAt(s, ey);
            }
        }
    }
}

Cpoint_type CspContour::GetPointPosition(Cpoint_type& out, int size, int pointNumber) const
{
    const int n = GetPointCount();
    if (n == 0) {
        // No point to name: the origin.
        out = Cpoint_type();
        return out;
    }
    if (pointNumber < 1)
        pointNumber = 1;
    pointNumber = (pointNumber - 1) % n + 1;
    out = GetPointAtSize(pointNumber - 1, ClampSize(size));
    return out;
}

int CspContour::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    if (!Cspecial_list::IsEqual(other, dx, dy))
        return 0;
    const auto* o = dynamic_cast<const CspContour*>(other);
    if (!o || o->IsClosed() != IsClosed() || o->GetPointCount() != GetPointCount())
        return 0;
    for (int i = 0; i < GetPointCount(); ++i)
        if (!GetPointAt(i)->IsSameAs(*o->GetPointAt(i), dx, dy))
            return 0;
    const CLayerSection* a = contour.GetLayerSections();
    const CLayerSection* b = o->contour.GetLayerSections();
    for (; a && b; a = a->next, b = b->next)
        if (a->start != b->start || a->span != b->span || a->layer != b->layer)
            return 0;
    return a == nullptr && b == nullptr;
}

int CspContour::CollectGradePositions(std::vector<CPointPosition*>& out, bool gradeOnly)
{
    if (GetPointCount() > 0)
        SetSizeCount(GetPointAt(0)->GetSizeCount());
    const size_t before = out.size();
    for (int i = 0; i < GetPointCount(); ++i)
        if (!gradeOnly || GetPointAt(i)->IsGradePoint())
            out.push_back(GetPointAt(i));
    return out.size() > before ? 1 : 0;
}

int CspContour::CollectRuleLinks(std::vector<CPointRuleNames*>& out)
{
    out.clear();
    for (int i = 0; i < GetPointCount(); ++i)
        out.push_back(&GetPointAt(i)->RuleLink());
    return GetPointCount();
}

int CspContour::CollectSaveArrays(std::vector<const CPointRuleNames*>& ruleLinks,
                                  std::vector<uint8_t>& nonGrade, std::vector<int>& ids,
                                  std::vector<const std::string*>& names) const
{
    const int n = GetPointCount();
    ruleLinks.assign(static_cast<size_t>(n), nullptr);
    nonGrade.assign(static_cast<size_t>(n), 0);
    ids.assign(static_cast<size_t>(n), 0);
    names.assign(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = GetPointAt(i);
        const size_t k = static_cast<size_t>(i);
        nonGrade[k] = p->IsGradePoint() ? 0 : 1;
        ruleLinks[k] = &p->RuleLink();
        ids[k] = p->GetId();
        names[k] = &p->GetName();
    }
    return n;
}

void CspContour::FlipLayerSections() { contour.ReverseLayerSections(); }

void CspContour::EqualizeGradeSteps(int axis, int pointNumber, int flag)
{
    contour.InvalidatePaths();
    Cspecial_list::EqualizeGradeSteps(axis, pointNumber, flag);
}

// ---- the special's operations -------------------------------------------------------------

void CspContour::Save(FILE* file, int size, int secondSetSize, int)
{
    const CDesignContext& design = Design();
    const bool old = DesignStreamState().OldPointFormat != 0;
    bool notches = false;
    for (int i = 0; i < GetPointCount(); ++i)
        notches = notches || GetPointAt(i)->GetNotches().GetSize() > 0;
    if (notches && old) {
        // The older layout has no notch list: refuse the save rather than lose the
        // notches. One message per save.
        if (DesignStreamState().DesignWriteOk)
            CallHook(ModelHooks().AppMessageBox, 0,
                     std::string("Notches on internal contours cannot be saved in the older format. "
                                 "The file was not saved."),
                     static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        MarkDesignWriteError();
        return;
    }
    const int s = ClampSize(size);
    WriteDesignByte(ElementTagKind, file);
    WriteDesignInt(old ? ContourPathTagK : ContourPathTagFull, file);
    WriteDesignInt(GetPointCount(), file);
    WriteDesignInt(IsClosed() ? 1 : 0, file);
    for (int i = 0; i < GetPointCount(); ++i) {
        const CContourPoint* p = GetPointAt(i);
        Cpoint_type at;
        RecordPositionAtSize(*p, s, secondSetSize, at.x, at.y);
        WriteDesignReal(at.x, file);
        WriteDesignReal(at.y, file);
        WriteDesignInt((p->IsCurvePoint() ? 1 : 0) | (p->IsGradePoint() ? 0 : 2), file);
        WriteDesignReal(0.0, file);
        WriteDesignByte(ContourPathTagRuleLink, file);
        p->RuleLink().Save(file);
        WriteDesignLong(p->GetId(), file);
        if (!old) {
            WriteDesignByte(ContourPathTagName, file);
            WriteDesignString(p->GetName(), file);
        }
    }
    WriteDesignByte(ElementTagMovieName, file);
    WriteDesignString(GetMovieName(), file);
    if (!old && !GetName().empty()) {
        WriteDesignByte(ElementTagName, file);
        WriteDesignString(GetName(), file);
    }
    WriteDesignByte(ElementTagId, file);
    WriteDesignLong(GetId(), file);
    for (const CLayerSection* l = contour.GetLayerSections(); l; l = l->next) {
        WriteDesignByte(ElementTagLayerSection, file);
        WriteDesignInt(l->start, file);
        WriteDesignInt(l->span, file);
        WriteDesignInt(l->layer, file);
    }
    if (!old) {
        WriteDesignByte(ElementTagNotchList, file);
        for (int i = 0; i < GetPointCount(); ++i) {
            const auto& list = GetPointAt(i)->GetNotches();
            for (int n = 0; n < list.GetSize(); ++n)
                if (const Cnotch* notch = list.GetAt(n))
                    WriteNotchRecord(s, file, secondSetSize, design.SecondSetBaseIndex, *notch, n, i);
        }
        WriteDesignByte(RecordTagEnd, file);
    }
}

CspContour* ReadInternalContourBody(FILE* file, int version, int* dropped)
{
    if (dropped)
        *dropped = 0;
    const unsigned mark = DesignReadMark();
    const int n = ReadDesignInt(file);
    const int closed = ReadDesignInt(file);
    if (DesignReadFailedSince(mark) || n < 0 || n > DesignRemaining(file))
        return nullptr;
    std::vector<double> xs, ys;
    std::vector<int> curves, nonGrade, ids;
    std::vector<CPointRuleNames> links(static_cast<size_t>(n));
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        xs.push_back(ReadDesignReal(file));
        ys.push_back(ReadDesignReal(file));
        const int flags = ReadDesignInt(file);
        const double bulge = ReadDesignReal(file);
        curves.push_back(flags & 1);
        nonGrade.push_back((flags & 2) ? 1 : 0);
        if (std::fabs(bulge) > 0.001)
            return nullptr;  // arcs between points are not read yet
        if (version >= ContourPathTagJ) {
            ReadDesignByte(file);
            if (!links[static_cast<size_t>(i)].Load(file))
                return nullptr;
        }
        if (version >= ContourPathTagK)
            ids.push_back(ReadDesignLong(file));
        if (version >= ContourPathTagFull) {
            ReadDesignByte(file);
            names.push_back(ReadDesignStringWhole(file));
        }
        if (DesignReadFailedSince(mark))
            return nullptr;
    }
    if (n < 2) {
        if (dropped)
            *dropped = 1;
        return nullptr;
    }
    auto path = CContourPath::FromWorld(xs, ys, closed ? 1 : 0, curves.data());
    CContourPath* paths[] = {path.get()};
    std::vector<const CPointRuleNames*> linkPointers;
    for (const CPointRuleNames& l : links)
        linkPointers.push_back(&l);
    auto* contour =
        new CspContour(linkPointers, ids, names, paths, nonGrade.data(), version, nullptr, 10010, "");
    if (!closed) {
        // The ends of an open contour are grade corners.
        for (int end : {0, n - 1}) {
            contour->GetPointAt(end)->SetGradePoint(1);
            contour->GetPointAt(end)->SetCurve(0);
        }
    }
    return contour;
}

void CspContour::Flip(int vertical, int aboutOwnPosition, int, int size, int)
{
    // Mirrors every size across the vertical (or horizontal) line through the base-size
    // centre of the contour's extent (aboutOwnPosition) or through the origin.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetExtents(size < 0 ? Design().BaseSizeIndex : size, x0, y0, x1, y1);
    const double centre = aboutOwnPosition ? (vertical ? (y0 + y1) : (x0 + x1)) : 0.0;
    for (int i = 0; i < GetPointCount(); ++i)
        GetPointAt(i)->MirrorAbout(centre, !vertical, true);
    AdjustAfterMirror();
    FlipLayerSections();
}

void CspContour::Mirror(int axis, double x, double y)
{
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        p->MirrorAbout(axis == 0 ? 2.0 * x : 2.0 * y, axis == 0, true);
        if (!p->GetName().empty())
            p->SetName(ToggleRuleFlip(p->GetName(), axis == 0));
    }
    AdjustAfterMirror();
    FlipLayerSections();
}

void CspContour::Scale(double fx, double fy, int baseOnly)
{
    const bool secondSet = Design().SecondSizeSetEnabled != 0;
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        if (baseOnly) {
            p->SetX(p->GetX() * fx);
            p->SetY(p->GetY() * fy);
            continue;
        }
        CGradedValueArray xs, ys;
        if (secondSet) {
            p->GetPositionsPerSizeSecondSet(xs, ys);
            for (int s = 0; s < xs.GetCount(); ++s) {
                xs[s] *= fx;
                ys[s] *= fy;
            }
            p->SetPositionsPerSizeSecondSet(xs, ys);
        }
        p->GetPositionsPerSize(xs, ys);
        for (int s = 0; s < xs.GetCount(); ++s) {
            xs[s] *= fx;
            ys[s] *= fy;
        }
        p->SetPositionsPerSize(xs, ys);
    }
    contour.InvalidatePaths();
    UpdateContourNotches();
}

void CspContour::Move(double dx, double dy, int size, int)
{
    if (size < 0) {
        // Every size moves: the notches of both size sets go along as they are, nothing is
        // placed again.
        const bool secondSet = Design().SecondSizeSetEnabled != 0;
        for (int i = 0; i < GetPointCount(); ++i) {
            CContourPoint* p = GetPointAt(i);
            p->SetX(p->GetX() + dx);
            p->SetY(p->GetY() + dy);
            TranslateNotches(p, dx, dy);
            if (secondSet)
                TranslateNotchesAtSize(p, dx, dy, -1, true);
        }
        contour.InvalidatePaths();
        return;
    }
    for (int i = 0; i < GetPointCount(); ++i) {
        CContourPoint* p = GetPointAt(i);
        {
            p->SetXAtSize(size, p->GetXAtSize(size) + dx);
            p->SetYAtSize(size, p->GetYAtSize(size) + dy);
        }
    }
    contour.InvalidatePaths();
    UpdateContourNotches();
}

void CspContour::Rotate(double angle, double cx, double cy, int size, int, int, int)
{
    for (int i = 0; i < GetPointCount(); ++i)
        GetPointAt(i)->Rotate(angle, cx, cy, size);
    contour.InvalidatePaths();
    UpdateContourNotches();
}

void CspContour::ShiftPerSize(const double* dx, const double* dy, const double* dx2, const double* dy2)
{
    for (int i = 0; i < GetPointCount(); ++i)
        GetPointAt(i)->ShiftPerSize(dx, dy, dx2, dy2);
    contour.InvalidatePaths();
    UpdateContourNotches();
}

void CspContour::RotatePerSize(const double* angles, const double* angles2, const double* cx,
                               const double* cy, const double* cx2, const double* cy2)
{
    for (int i = 0; i < GetPointCount(); ++i)
        GetPointAt(i)->RotatePerSize(angles, angles2, cx, cy, cx2, cy2);
    contour.InvalidatePaths();
    UpdateContourNotches();
}

void CspContour::ReverseDirection()
{
    const int n = GetPointCount();
    if (n < 2)
        return;
    // A closed contour's notches stay where they stand: each moves to the other end of its
    // segment and measures its distance from there at every size; its angle is mirrored, as
    // the direction it is measured against turns. An open contour's reversal handles its
    // notches itself.
    const bool closed = IsClosed() != 0;
    if (closed) {
        for (int i = 0; i < n; ++i)
            for (Cnotch* notch : contour.GetPointAt(i)->GetNotches())
                notch->Angle = -notch->Angle;
        contour.MoveNotchesToGradePoints(0, 0, -1, -1, -1, 0);
    }
    contour.InvalidatePaths();
    std::vector<CContourPoint*> points;
    for (int i = n - 1; i >= 0; --i)
        points.push_back(contour.GetPointAt(i));
    contour.RemoveAt(0, n);
    for (CContourPoint* p : points)
        contour.Add(p);
    contour.ReverseLayerSections();
    if (closed)
        contour.RehangNotchesAfterReverse();
    contour.InvalidatePaths();
}

std::vector<CspContour*> InternalContoursOf(const Celement& piece)
{
    std::vector<CspContour*> out;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* c = dynamic_cast<CspContour*>(s))
            out.push_back(c);
    return out;
}

std::vector<Ccont*> InternalContourContainers(Celement& piece)
{
    std::vector<Ccont*> out;
    for (CspContour* c : InternalContoursOf(piece))
        out.push_back(&c->Contour());
    return out;
}

CspContour* NewInternalContourFrom(const Ccont& points, int closed)
{
    std::vector<const CContourPoint*> copies;
    copies.reserve(points.GetPointCount());
    for (int i = 0; i < points.GetPointCount(); ++i)
        copies.push_back(points.GetPointAt(i));
    return new CspContour(std::span<const CContourPoint* const>(copies), closed != 0, nullptr, 0, 0, "");
}

Ccont* ContourOfSpecial(Cspecial_list& element)
{
    auto* contour = dynamic_cast<CspContour*>(&element);
    return contour ? &contour->Contour() : nullptr;
}

bool SelectedContourRange(Cspecial_list& element, int& first, int& last)
{
    auto* contour = dynamic_cast<CspContour*>(&element);
    if (!contour)
        return false;
    const CContourPoint* a = contour->Contour().GetMarkedPointA();
    const CContourPoint* b = contour->Contour().GetMarkedPointB();
    if (!a)
        return false;
    first = a->GetIndex() + 1;
    last = (b ? b : a)->GetIndex() + 1;
    return true;
}

// An open contour is left at its last point, a closed one where it began.
bool CspContour::GetSortAnchor(int atStart, double& x, double& y) const
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return false;
    const CContourPoint* p = contour.GetPointAt(atStart || contour.IsClosed() ? 0 : n - 1);
    x = p->GetX();
    y = p->GetY();
    return true;
}

// ---- nests of sizes ---------------------------------------------------------------------

bool CspContour::DiffersFromNestSize(int size, int index, double tolerance)
{
    if (NestNextSize() < 0)
        return true;
    CContourPath* a = contour.GetSizePath(ClampSize(size));
    CContourPath* b = contour.GetSizePath(ClampSize(NestNextSize()));
    if (!a || !b || index >= a->GetCount() || index >= b->GetCount())
        return true;
    return std::fabs(a->GetX(index) - b->GetX(index)) > tolerance ||
           std::fabs(a->GetY(index) - b->GetY(index)) > tolerance;
}

bool CspContour::SameAsNextNestSize(int size)
{
    if (NestNextSize() < 0)
        return false;
    const int s = ClampSize(size), next = ClampSize(NestNextSize());
    const double tolerance = Design().Tolerance;
    for (int i = 0; i < GetPointCount(); ++i) {
        const Cpoint_type p = GetPointAtSize(i, s), q = GetPointAtSize(i, next);
        if (std::hypot(p.x - q.x, p.y - q.y) > tolerance)
            return false;
        for (const Cnotch* notch : GetPointAt(i)->GetNotches())
            if (notch->IsShown() && std::fabs(notch->FirstSetShape.PointDistance.GetAt(s) -
                                              notch->FirstSetShape.PointDistance.GetAt(next)) > tolerance)
                return false;
    }
    return true;
}
