// Block dimensions: a chain of contour points that move together, drawn as the chain with a
// bar on every link; and what both dimension kinds share.

#include <algorithm>
#include <cmath>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"

namespace {
constexpr int DimensionCode = 10001;
// Room for the point marks right of and above a point, in pixels.
constexpr int MarkRoomX = 17;
constexpr int MarkRoomY = 22;
}  // namespace

// ---- shared ------------------------------------------------------------------------------------------

CDimensionSpecial::CDimensionSpecial(CListNode* previous, Celement* owner, const std::string& movieName,
                                     const std::string& name)
    : Cspecial_list(previous, DimensionCode, movieName, -1, name), piece(owner)
{}

int CDimensionSpecial::IsDisplayEnabled() const
{
    return (Design().ShowModePiece & DimensionShowBit) ? 1 : 0;
}

// Unlike IsDisplayEnabled this also needs the base size, as the chain's points are read at that
// size alone.
bool CDimensionSpecial::IsShownAt(int size) const
{
    return (Design().ShowModePiece & DimensionShowBit) && size == Design().BaseSizeIndex;
}

// The anchor is the one point that can be hit, so the number is 1 wherever the pointer is.
Cpoint_type CDimensionSpecial::HitTestPoint(Cpoint_type& out, int size, const Cpoint_type&, int& pointNumber)
{
    GetAnchor(out, size, 0);
    pointNumber = 1;
    return out;
}

void CDimensionSpecial::GetScreenRect(CViewTransform& transform, platform::Rect& rect, int size)
{
    CDrawSurface surface;
    if (!GetViewSurface(transform, surface) || !surface.view) {
        GetCanvasRect(rect, size);
        return;
    }
    rect = RectOn(*surface.view);
    const CDeviceMapping& view = *surface.view;
    // The margin is a fifth of the default button size in pixels. Subtracting the mapping of 0
    // removes the view's offset, and abs allows for an axis that runs backwards. Size 0.5 at 40
    // pixels a unit gives 4 + 1 = 5.
    const double b = DefaultButtonSize() / 5.0;
    rect.Inflate(std::abs(view.WorldToDeviceX(b) - view.WorldToDeviceX(0)) + 1,
                 std::abs(view.WorldToDeviceY(b) - view.WorldToDeviceY(0)) + 1);
}

void CDimensionSpecial::GetCanvasRect(platform::Rect& rect, int)
{
    const CDeviceMapping& view = BoardMapping();
    rect = RectOn(view);
    const double b = DefaultButtonSize() / 5.0;
    rect.Inflate(std::abs(view.WorldToDeviceX(b) - view.WorldToDeviceX(0)) + 1,
                 std::abs(view.WorldToDeviceY(b) - view.WorldToDeviceY(0)) + 1);
}

void CDimensionSpecial::WriteNames(FILE* file, const std::string& movieName, const std::string& name)
{
    WriteDesignByte(ElementTagMovieName, file);
    WriteDesignString(movieName, file);
    // The old point format gets no name tag, and neither does an empty name; the movie name is
    // written regardless.
    if (!DesignStreamState().OldPointFormat && !name.empty()) {
        WriteDesignByte(ElementTagName, file);
        WriteDesignString(name, file);
    }
}

// ---- block dimension -------------------------------------------------------------------------------

CspBlockDim::CspBlockDim(const CPdBlockRule& source, Celement* owner, CListNode* previous,
                         const std::string& movieName, const std::string& name)
    : CDimensionSpecial(previous, owner, movieName, name), rule(source)
{}

// Looks the elements up by name on the owner and keeps their order. A name that is not found is
// dropped, so the rule can hold fewer elements than names given.
CspBlockDim::CspBlockDim(int kind, const std::vector<std::string>& elementNames, Celement* owner,
                         CListNode* previous, const std::string& movieName, const std::string& name)
    : CDimensionSpecial(previous, owner, movieName, name), rule(kind, {})
{
    std::vector<CPdElemPoint> elements;
    for (const std::string& n : elementNames)
        if (auto e = FindRuleElement(owner, n))
            elements.push_back(*e);
    rule.SetElements(std::move(elements));
}

CspBlockDim::CspBlockDim(const CSpecialData& data)
    : CspBlockDim(data.int1, data.objectNames, nullptr, nullptr, data.movieName.substr(0, 127),
                  data.name.substr(0, 127))
{}

Cspecial_list* CspBlockDim::Clone(int) const
{
    return new CspBlockDim(rule, piece, nullptr, GetMovieName(), GetName());
}

void CspBlockDim::SetPiece(Celement* owner)
{
    // The pointer and the rule must change together, or the rule would go on working with the
    // former piece.
    piece = owner;
    rule.SetSize(owner, Design().BaseSizeIndex);
}

// Elements without a position at the base size are left out, so the result can be shorter than the
// rule, or empty, and its indices need not match the rule's elements.
std::vector<CPdPoint> CspBlockDim::Points() const
{
    std::vector<CPdPoint> out;
    for (const CPdElemPoint& e : rule.GetElements()) {
        CPdPoint p;
        if (e.GetPositionAtSize(Design().BaseSizeIndex, p))
            out.push_back(p);
    }
    return out;
}

void CspBlockDim::GetExtents(int, double& x0, double& y0, double& x1, double& y1)
{
    std::vector<Cpoint_type> points;
    for (const CPdPoint& p : Points())
        points.push_back({p.x, p.y});
    BoundsOf(points, x0, y0, x1, y1);
}

platform::Rect CspBlockDim::RectOn(const CDeviceMapping& view)
{
    // With no points the origin stands in, so the loop still gives r a value.
    std::vector<CPdPoint> points = Points();
    if (points.empty())
        points.push_back({0.0, 0.0});
    platform::Rect r{};
    for (size_t i = 0; i < points.size(); ++i) {
        const int x = view.WorldToDeviceX(points[i].x), y = view.WorldToDeviceY(points[i].y);
        if (i == 0) {
            // Device y grows downwards, so the room above a point is subtracted from the top. A
            // single point at pixel (100, 200) gives left 100, top 178, right 117, bottom 200.
            r = {x, y - MarkRoomY, x + MarkRoomX, y};
            continue;
        }
        r.left = std::min(r.left, x);
        r.right = std::max(r.right, x + MarkRoomX);
        r.top = std::min(r.top, y - MarkRoomY);
        r.bottom = std::max(r.bottom, y);
    }
    return r;
}

Cpoint_type CspBlockDim::GetAnchor(Cpoint_type& out, int size, int) const
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // GetExtents is not const, but here it only reads the points, so the cast changes nothing in
    // the object.
    const_cast<CspBlockDim*>(this)->GetExtents(size, x0, y0, x1, y1);
    out = {(x0 + x1) / 2.0, (y0 + y1) / 2.0};
    return out;
}

// Measures to the middle of each link, where its bar is, not to the link itself. For a link from
// (0, 0) to (10, 0), the place (5, 3) is 3 away and the end (0, 0) is 5 away. Fewer than two
// points give BlockDistanceNone.
double CspBlockDim::DistanceTo(double x, double y, int) const
{
    const std::vector<CPdPoint> points = Points();
    double best = BlockDistanceNone;
    for (size_t i = 1; i < points.size(); ++i)
        best = std::min(best, std::hypot(x - (points[i - 1].x + points[i].x) / 2.0,
                                         y - (points[i - 1].y + points[i].y) / 2.0));
    return best;
}

CContourPath* CspBlockDim::CreateOutline(int size)
{
    // A dimension without points has no outline, and callers must expect null. Otherwise the path
    // is released to the caller, who then owns it.
    if (Points().empty())
        return nullptr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetExtents(size, x0, y0, x1, y1);
    const double xs[] = {x0, x0, x1, x1}, ys[] = {y0, y1, y1, y0};
    return CContourPath::FromWorld(xs, ys, 1).release();
}

// Renumbers the elements after the contour's points change, or does nothing. With {0, -1, 1} an
// element at 2 moves to 1, but one at 1 has lost its point and the call returns 0. The work is
// done on a copy, so the rule is then unchanged.
int CspBlockDim::RemapPoints(const std::vector<int>& newIndexOfOld)
{
    std::vector<CPdElemPoint> elements = rule.GetElements();
    for (CPdElemPoint& e : elements) {
        const int old = e.GetIndex();
        if (old < 0 || old >= static_cast<int>(newIndexOfOld.size()) || newIndexOfOld[size_t(old)] < 0)
            return 0;
        e.SetIndex(newIndexOfOld[size_t(old)] & 0xFFFF);
    }
    rule.SetElements(std::move(elements));
    return 1;
}

int CspBlockDim::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    if (!Cspecial_list::IsEqual(other, dx, dy))
        return 0;
    const auto* o = dynamic_cast<const CspBlockDim*>(other);
    // Kind and count are checked first, so the loop can index both lists; the same points in
    // another order are not equal.
    if (!o || o->rule.GetKind() != rule.GetKind() ||
        o->rule.GetElements().size() != rule.GetElements().size())
        return 0;
    for (size_t i = 0; i < rule.GetElements().size(); ++i)
        if (o->rule.GetElements()[i].GetIndex() != rule.GetElements()[i].GetIndex())
            return 0;
    return 1;
}

// Writes the points by name, in chain order, with the rule's kind as the first integer. The
// constructor from CSpecialData takes the same two things back and finds the points by name, so
// the order written here is the order of the links.
void CspBlockDim::Save(FILE* file, int, int, int)
{
    WriteDesignByte(ElementTagKind, file);
    WriteDesignInt(SpecialDataBlockDim, file);
    WriteDesignByte(ElementTagInt1, file);
    WriteDesignInt(rule.GetKind(), file);
    WriteNames(file, GetMovieName(), GetName());
    for (const CPdElemPoint& e : rule.GetElements()) {
        WriteDesignByte(ElementTagObjectName, file);
        WriteDesignString(e.GetName(), file);
    }
}
