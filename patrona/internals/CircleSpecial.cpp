/*
 * Answers drawing, saving, comparing and resizing from two values: the graded centre held in the
 * base class's point and a single radius. Most questions about one size fetch the centre with
 * PositionAt and then apply that same radius, so a change to the radius shows in all sizes at
 * once. ExtendBy and SnapToContour edit the radius in place, while ToContour, CreateOutline and
 * ToCurvePieces build separate geometry from it and leave the circle as it is. The circle mode
 * functions stand apart and keep a setting in step with the profile file.
 */
#include "patrona/internals/CircleSpecial.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathPieces.h"
#include "platform/profile.h"

void LoadInternalCircleMode()
{
    InternalModes().InternalCircleMode = platform::GetProfileInt(
        platform::kVelmoraIni, ProgramSettingsSection(), "InternalCircleMode", DefaultInternalCircleMode);
}

void RememberInternalCircleMode(int code)
{
    // The profile file is written only when the code really changes, so confirming many circles of
    // one code costs a single write.
    if (code == InternalModes().InternalCircleMode)
        return;
    InternalModes().InternalCircleMode = code;
    platform::WriteProfileInt(platform::kVelmoraIni, ProgramSettingsSection(), "InternalCircleMode", code);
}

CspCircle::CspCircle(const double* xs, const double* ys, double radius, int count, CListNode* previous,
                     int code, const std::string& movieName, int layer, const std::string& name)
    : CspSizedPoint(previous, code, movieName, layer, name), radius(radius)
{
    // The centre gets at least one size even for a count of zero, and a null array counts as
    // zeros, so a circle built without coordinates sits at (0, 0).
    const int n = count > 0 ? count : 1;
    CGradedValueArray tx, ty;
    for (int i = 0; i < n; ++i) {
        tx[i] = xs ? xs[i] : 0.0;
        ty[i] = ys ? ys[i] : 0.0;
    }
    point.SetSizeCount(n);
    point.SetArray(tx, true, true, true);
    point.SetArray(ty, false, true, true);
}

CspCircle::CspCircle(const CPointPosition* centre, double radius, CListNode* previous, int code, int layer,
                     const std::string& name)
    : CspSizedPoint(previous, code, "", layer, name), radius(radius)
{
    if (centre)
        point.CopyFrom(*centre);
}

CspCircle::CspCircle(const CSpecialData& data) : CspSizedPoint(data), radius(data.value5)
{
    point.SetSizeCount(1);
}

bool CspCircle::IsShown() const
{
    const uint32_t mode = Design().ShowModeInternal;
    // Bit 0x10 switches all circles, and each of the four types then needs its own bit as well.
    // With mode 0x1010 a type 1 circle passes, while one of type 0 stays hidden for want of
    // 0x2000. A circle of none of the four types needs 0x10 alone.
    return (mode & 0x10) && !((IsType1() && !(mode & 0x1000)) || (IsType0() && !(mode & 0x2000)) ||
                              (IsType8() && !(mode & 0x20000)) || (IsType9() && !(mode & 0x40000)));
}

void CspCircle::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size, int)
{
    if (!IsShown())
        return;
    const Cpoint_type c = PositionAt(size);
    // Type -1: the job never turns a circle into a drill point.
    block.exp_circle(c.x + dx, c.y + dy, std::fabs(radius), layer, -1);
    block.ExportPointGrading(point, layer, dx, dy);
}

void CspCircle::Save(FILE* file, int size, int secondSetSize, int)
{
    SaveRecordHead(file, SpecialDataCircle, size, secondSetSize);
    WriteDesignByte(ElementTagFirstRuleLink, file);
    point.SaveRuleNames(file);
    WriteDesignByte(ElementTagValue, file);
    WriteDesignReal(radius, file);
    SaveRecordTail(file);
}

int CspCircle::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    const auto* o = dynamic_cast<const CspCircle*>(other);
    // The cast gives null for another kind of special and is tested first, so the radius is read
    // only from a real circle.
    return o && IsEqualSinglePoint(other, dx, dy) && std::fabs(radius - o->radius) <= Design().Tolerance;
}

Cspecial_list* CspCircle::Clone(int) const
{
    return new CspCircle(&point, radius, nullptr, GetCode(), GetLayer(), GetName());
}

void CspCircle::GetExtents(int size, double& x0, double& y0, double& x1, double& y1)
{
    SquareExtents(size, std::fabs(radius), x0, y0, x1, y1);
}

double CspCircle::DistanceTo(double x, double y, int size) const
{
    const Cpoint_type c = PositionAt(size);
    return std::fabs(std::hypot(x - c.x, y - c.y) - radius);
}

void CspCircle::ExtendBy(double d, int, int)
{
    // A shrink that would bring the radius down to the tolerance or below is ignored as a whole,
    // not clamped: radius 3 with d = -1 becomes 2, with d = -3 it stays 3.
    if (radius + d <= Design().Tolerance)
        return;
    // Invalidated on both sides of the change, so that the old and the new circle's areas are both
    // repainted.
    Invalidate();
    radius += d;
    Invalidate();
}

void CspCircle::SnapToContour(Celement* piece, int allSizes, int size)
{
    if (!piece)
        return;
    const CDesignContext& design = Design();
    // A size out of range, negative included, means the base size.
    if (size < 0 || size >= design.SizeCount)
        size = design.BaseSizeIndex;
    // DBL_MAX stands for "no outline found". If no size looked at has a path with points, it
    // survives the loop and the radius is kept.
    double nearest = DBL_MAX;
    for (int s = 0; s < design.SizeCount; ++s) {
        if (!allSizes && s != size)
            continue;
        CContourPath* path = piece->GetSizePath(s);
        if (!path || path->GetCount() == 0)
            continue;
        const Cpoint_type c = PositionAt(s);
        double nx = c.x, ny = c.y;
        path->NearestPoint(c.x, c.y, nullptr, &nx, &ny);
        // One radius serves all sizes, so the smallest distance wins. Distances of 4, 3.5 and 3
        // give radius 3, which reaches the outline in the third size and stays short of it in the
        // others.
        nearest = std::min(nearest, std::hypot(nx - c.x, ny - c.y));
    }
    // A centre lying on the outline, within the tolerance, would give a circle of no size, so the
    // old radius stays.
    if (nearest != DBL_MAX && nearest > design.Tolerance) {
        Invalidate();
        radius = nearest;
        Invalidate();
    }
}

CspContour* CspCircle::ToContour() const
{
    if (point.GetSizeCount() < 1 || std::fabs(radius) < Design().Tolerance)
        return nullptr;
    // owned frees the eight points when the function returns; positions only lends them to the
    // contour's constructor.
    std::vector<std::unique_ptr<CPointPosition>> owned;
    std::vector<const CPointPosition*> positions;
    const int sizes = GetSizeCount();
    for (int k = 0; k < 8; ++k) {
        auto p = std::make_unique<CPointPosition>();
        p->SetSizeCount(sizes);
        p->SetCurve(1);
        p->SetGradePoint(k % 2 == 0 ? 1 : 0);
        // Steps of 45 degrees. With radius 10, k = 1 lies about (7.07, 7.07) from the centre, and
        // that offset is the same in each size because only the centre is graded.
        const double a = k * std::numbers::pi / 4.0;
        CGradedValueArray xs, ys;
        for (int i = 0; i < sizes; ++i) {
            xs[i] = point.GetXAtSize(i) + radius * std::cos(a);
            ys[i] = point.GetYAtSize(i) + radius * std::sin(a);
        }
        p->SetArray(xs, true, true, true);
        p->SetArray(ys, false, true, true);
        positions.push_back(p.get());
        owned.push_back(std::move(p));
    }
    auto* contour = new CspContour(positions, true, nullptr, GetCode(), GetLayer(), "");
    return contour;
}

Cspecial_list* CspCircle::ConvertToContour() const { return ToContour(); }

CContourPath* CspCircle::CreateOutline(int size)
{
    const Cpoint_type c = PositionAt(size);
    const double r = std::fabs(radius);
    const double xs[] = {c.x - r, c.x, c.x + r, c.x}, ys[] = {c.y, c.y + r, c.y, c.y - r};
    const int curves[] = {1, 1, 1, 1};
    return CContourPath::FromWorld(xs, ys, 1, curves).release();
}

CPathPieceNode* CspCircle::ToCurvePieces(int size) const
{
    const Cpoint_type c = PositionAt(size);
    CPathPieceNode* list = nullptr;
    for (int k = 0; k < 4; ++k) {
        // Arc k runs from k to k + 1 quarter turns, so k = 1 covers 90 to 180 degrees. The
        // finished list reads 3, 2, 1, 0 from its head.
        const double a0 = k * std::numbers::pi / 2.0;
        list = PushPathPiece(
            list, new CPathPiece(CPathPiece::MakeArc(k, c.x, c.y, radius, a0, a0 + std::numbers::pi / 2.0)));
    }
    return list;
}

// The leftmost point of the circle.
bool CspCircle::GetSortAnchor(int, double& x, double& y) const
{
    x = Position().GetX() - GetRadius();
    y = Position().GetY();
    return true;
}
