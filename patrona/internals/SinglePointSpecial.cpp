#include "patrona/internals/SinglePointSpecial.h"

#include <algorithm>
#include <cmath>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"

CspSinglePoint::CspSinglePoint(CListNode* previous, int code, const std::string& movieName, int layer,
                               const std::string& name)
    : Cspecial_list(nullptr, code, movieName, layer, name)
{
    if (previous)
        InsertAfter(previous);
}

CspSinglePoint::CspSinglePoint(const CSpecialData& data)
    : Cspecial_list(nullptr, data.code, data.movieName, data.layer, data.name)
{
    if (data.firstId != 0)
        point.SetId(data.firstId);
    point.SetGradeAngle(data.gradeAngle);
    point.SetX(data.x);
    point.SetY(data.y);
    point.SetRuleNames(data.FirstRuleLink());
}

CspSinglePoint::CspSinglePoint(const CspSinglePoint& source)
    : Cspecial_list(nullptr, source.GetCode(), "", source.GetLayer(), source.GetName()), point(source.point)
{
    if (Design().KeepObjectIds)
        point.SetId(source.point.GetId());
}

int CspSinglePoint::ClampSize(int size) const
{
    if (size < 0)
        size = Design().BaseSizeIndex;
    return std::min(size, GetSizeCount() - 1);
}

Cpoint_type CspSinglePoint::PositionAt(int size) const
{
    const int s = ClampSize(size);
    return {point.GetXAtSize(s), point.GetYAtSize(s)};
}

// ---- sizes -------------------------------------------------------------------------------

int CspSinglePoint::GetSizeCount() const { return std::max(1, point.GetSizeCount()); }

void CspSinglePoint::SetSizeCount(int count) { point.SetSizeCount(count); }

void CspSinglePoint::AddSizes(int n)
{
    if (n < 1)
        return;
    const int old = GetSizeCount();
    point.SetSizeCount(old + n);
    // The new sizes continue the last grade step.
    for (int i = old; i < old + n; ++i) {
        point.DX()[i] = point.GetDX(old - 1);
        point.DY()[i] = point.GetDY(old - 1);
    }
    SetSizeCount(GetSizeCount());
}

void CspSinglePoint::CopySizeGrading(int dst, int src)
{
    if (dst == src)
        return;
    OnCopySize(dst, src);
    point.SetDX(dst, point.GetDX(src));
    point.SetDY(dst, point.GetDY(src));
}

void CspSinglePoint::DeleteSize(int size)
{
    if (size < 0 || size >= GetSizeCount())
        return;
    point.DeleteSize(size, true);
    SetSizeCount(GetSizeCount());
}

void CspSinglePoint::InsertSizes(int at, int n)
{
    if (at < 0 || at >= GetSizeCount())
        return;
    point.InsertSizes(at, std::max(1, n), false);
    SetSizeCount(GetSizeCount());
}

void CspSinglePoint::ReorderSizes(const std::vector<int>& map)
{
    if (static_cast<int>(map.size()) >= Design().SizeCount)
        point.PermuteSizes(map.data(), false);
}

void CspSinglePoint::CopyGradingFrom(const Cspecial_list& source)
{
    if (const auto* other = dynamic_cast<const CspSinglePoint*>(&source))
        SetSizeCount(point.AppendSizesFrom(other->point));
}

void CspSinglePoint::CopyGradingFrom(const Cspecial_list& source, int size, int absolute)
{
    if (const auto* other = dynamic_cast<const CspSinglePoint*>(&source))
        point.SetSizeFromBase(other->point, size, absolute != 0);
}

void CspSinglePoint::PasteGrading(const CPointPosition& source, int pasteX, int pasteY, int)
{
    if (GetSizeCount() < Design().SizeCount)
        AddSizes(Design().SizeCount - GetSizeCount());
    if (pasteX)
        point.PasteAxisGrading(source, true);
    if (pasteY)
        point.PasteAxisGrading(source, false);
}

int CspSinglePoint::CollectPositions(std::vector<CPointPosition*>& positions, int onlySelected)
{
    SetSizeCount(GetSizeCount());
    if (!onlySelected || GetSelection() != 0)
        positions.push_back(&point);
    return 1;
}

// ---- geometry ------------------------------------------------------------------------------

void CspSinglePoint::Move(double dx, double dy, int size, int secondSet)
{
    const CDesignContext& design = Design();
    if (size < 0) {
        point.SetX(point.GetX() + dx);
        point.SetY(point.GetY() + dy);
        return;
    }
    const bool enabled = design.SecondSizeSetEnabled != 0;
    if ((!secondSet && size >= GetSizeCount()) ||
        (secondSet && (!enabled || size >= design.SecondSetSizeCount)))
        return;
    CGradedValueArray xs, ys, xs2, ys2;
    point.GetPositionsPerSize(xs, ys);
    if (enabled)
        point.GetPositionsPerSizeSecondSet(xs2, ys2);
    const int base = design.BaseSizeIndex;
    const int base2 = design.SecondSetBaseIndex;
    // The two sets share their base position.
    if (secondSet) {
        xs2[size] += dx;
        ys2[size] += dy;
        xs[base] = xs2[base2];
        ys[base] = ys2[base2];
    } else {
        xs[size] += dx;
        ys[size] += dy;
        if (enabled) {
            xs2[base2] = xs[base];
            ys2[base2] = ys[base];
        }
    }
    if (enabled)
        point.SetPositionsPerSizeSecondSet(xs2, ys2);
    point.SetPositionsPerSize(xs, ys);
}

void CspSinglePoint::Rotate(double angle, double cx, double cy, int size, int secondSet, int, int)
{
    point.Rotate(angle, cx, cy, size, secondSet != 0);
}

void CspSinglePoint::ShiftPerSize(const double* dx, const double* dy, const double* dx2, const double* dy2)
{
    point.ShiftPerSize(dx, dy, dx2, dy2);
}

void CspSinglePoint::RotatePerSize(const double* angles, const double* angles2, const double* cx,
                                   const double* cy, const double* cx2, const double* cy2)
{
    point.RotatePerSize(angles, angles2, cx, cy, cx2, cy2);
}

void CspSinglePoint::Scale(double sx, double sy, int baseOnly)
{
    if (baseOnly) {
        point.SetX(point.GetX() * sx);
        point.SetY(point.GetY() * sy);
        return;
    }
    CGradedValueArray xs, ys;
    if (Design().SecondSizeSetEnabled) {
        point.GetPositionsPerSizeSecondSet(xs, ys);
        for (int i = 0; i < xs.GetCount(); ++i) {
            xs[i] *= sx;
            ys[i] *= sy;
        }
        point.SetPositionsPerSizeSecondSet(xs, ys);
    }
    point.GetPositionsPerSize(xs, ys);
    for (int i = 0; i < xs.GetCount(); ++i) {
        xs[i] *= sx;
        ys[i] *= sy;
    }
    point.SetPositionsPerSize(xs, ys);
}

void CspSinglePoint::ScaleBy(double sx, double sy, int skip)
{
    if (!skip)
        CspSinglePoint::Scale(sx, sy, 0);
}

Cpoint_type CspSinglePoint::GetAnchor(Cpoint_type& out, int size, int) const
{
    out = PositionAt(std::max(size, 0));
    return out;
}

Cpoint_type CspSinglePoint::GetPointPosition(Cpoint_type& out, int size, int) const
{
    return GetAnchor(out, size, 0);
}

Cpoint_type CspSinglePoint::HitTestPoint(Cpoint_type& out, int size, const Cpoint_type&, int& pointNumber)
{
    pointNumber = 1;
    return GetAnchor(out, size, 0);
}

CContourPath* CspSinglePoint::CreateOutline(int size)
{
    platform::Rect r;
    GetCanvasRect(r, ClampSize(size));
    const CDeviceMapping& view = BoardMapping();
    const double left = view.DeviceToWorldX(r.left), right = view.DeviceToWorldX(r.right);
    const double top = view.DeviceToWorldY(r.top), bottom = view.DeviceToWorldY(r.bottom);
    const double xs[] = {left, left, right, right}, ys[] = {top, bottom, bottom, top};
    return CContourPath::FromWorld(xs, ys, 1).release();
}

bool CspSinglePoint::StandsStillInNest(int size, bool unclamped, bool orAt) const
{
    const int next = NestNextSize();
    if (next < 0)
        return false;
    const Cpoint_type here = PositionAt(size);
    const Cpoint_type there =
        unclamped ? Cpoint_type(point.GetXAtSize(next), point.GetYAtSize(next)) : PositionAt(next);
    const double d = std::hypot(here.x - there.x, here.y - there.y);
    return orAt ? d <= Design().Tolerance : d < Design().Tolerance;
}

bool CspSinglePoint::IsEqualSinglePoint(const Cspecial_list* other, double dx, double dy) const
{
    const auto* o = dynamic_cast<const CspSinglePoint*>(other);
    return o && Cspecial_list::IsEqual(other, dx, dy) && point.IsSameAs(o->point, dx, dy);
}

// ---- records -------------------------------------------------------------------------------

void CspSinglePoint::SaveRecordHead(FILE* file, int kind, int size, int secondSetSize) const
{
    const int s = std::min(std::max(size, 0), GetSizeCount() - 1);
    WriteDesignByte(ElementTagKind, file);
    WriteDesignInt(kind, file);
    WriteDesignByte(ElementTagId, file);
    WriteDesignLong(point.GetId(), file);
    double x = 0.0;
    double y = 0.0;
    RecordPositionAtSize(point, s, secondSetSize, x, y);
    WriteDesignByte(ElementTagFirstPoint, file);
    WriteDesignReal(x, file);
    WriteDesignReal(y, file);
}

void CspSinglePoint::SaveRecordTail(FILE* file) const
{
    // Names are written whole: the reader takes them whole as well.
    WriteDesignByte(ElementTagMovieName, file);
    WriteDesignString(GetMovieName(), file);
    if (!DesignStreamState().OldPointFormat && !GetName().empty()) {
        WriteDesignByte(ElementTagName, file);
        WriteDesignString(GetName(), file);
    }
}

void CspSizedPoint::Mirror(int axis, double x, double y)
{
    const bool xAxis = axis == 0;
    if (!GetName().empty())
        SetName(ToggleRuleFlip(GetName(), xAxis));
    point.MirrorAbout(xAxis ? 2.0 * x : 2.0 * y, xAxis, false);
}

void CspSizedPoint::Flip(int mirrorY, int aboutBase, int, int bothSets, int keepName)
{
    const bool xAxis = mirrorY == 0;
    if (!keepName && !GetName().empty())
        SetName(ToggleRuleFlip(GetName(), xAxis));
    const int base = Design().BaseSizeIndex;
    const double sum = aboutBase ? 2.0 * (xAxis ? point.GetXAtSize(base) : point.GetYAtSize(base)) : 0.0;
    point.MirrorAbout(sum, xAxis, bothSets != 0);
}

namespace {
double LengthScale(double sx, double sy)
{
    return sx != 0.0 ? std::fabs(sx) : (sy != 0.0 ? std::fabs(sy) : 1.0);
}
}  // namespace

void CspSizedPoint::Scale(double sx, double sy, int baseOnly)
{
    CspSinglePoint::Scale(sx, sy, baseOnly);
    Extent() *= LengthScale(sx, sy);
}

void CspSizedPoint::ScaleBy(double sx, double sy, int skip)
{
    Extent() *= LengthScale(sx, sy);
    CspSinglePoint::ScaleBy(sx, sy, skip);
}

void CspSizedPoint::SquareExtents(int size, double half, double& x0, double& y0, double& x1, double& y1) const
{
    const Cpoint_type p = PositionAt(size);
    x0 = p.x - half;
    x1 = p.x + half;
    y0 = p.y - half;
    y1 = p.y + half;
}
