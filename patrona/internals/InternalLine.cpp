#include "patrona/internals/InternalLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

CGradedValueArray One(double v)
{
    CGradedValueArray t;
    t[0] = v;
    return t;
}

}  // namespace

CspLine::CspLine(const CGradedValueArray& x1, const CGradedValueArray& y1, const CGradedValueArray& x2,
                 const CGradedValueArray& y2, CListNode* previous, int code, const std::string& movieName,
                 int layer, const std::string& name)
    : Cspecial_list(nullptr, code, movieName, layer, name)
{
    if (previous)
        InsertAfter(previous);
    SetPositions(x1, y1, x2, y2);
}

CspLine::CspLine(const CspLine& source, CListNode* previous, int code, const std::string& movieName,
                 const std::string& name)
    : Cspecial_list(nullptr, code, movieName, source.GetLayer(), name), end1(source.end1), end2(source.end2)
{
    if (previous)
        InsertAfter(previous);
    if (Design().KeepObjectIds) {
        end1.SetId(source.end1.GetId());
        end2.SetId(source.end2.GetId());
    }
}

CspLine::CspLine(const CSpecialData& data)
    : Cspecial_list(nullptr, data.code, data.movieName, data.layer, data.name)
{
    end1.SetSizeCount(1);
    end2.SetSizeCount(1);
    SetPositions(One(data.x), One(data.y), One(data.value3), One(data.value4));
    if (KeepStoredIds()) {
        if (data.firstId)
            end1.SetId(data.firstId);
        if (data.secondId)
            end2.SetId(data.secondId);
    }
    end1.SetRuleNames(data.FirstRuleLink());
    end2.SetRuleNames(data.SecondRuleLink());
}

int CspLine::GetSizeCount() const { return std::max(1, end1.GetSizeCount()); }

int CspLine::ClampSize(int size) const
{
    if (size < 0)
        size = Design().BaseSizeIndex;
    return std::min(size, GetSizeCount() - 1);
}

CDoubleLine CspLine::GetLine(int size) const
{
    const int last = GetSizeCount() - 1;
    if (size >= last)
        size = last;
    return CDoubleLine{end1.GetXAtSize(size, nullptr, false), end1.GetYAtSize(size, nullptr, false),
                       end2.GetXAtSize(size, nullptr, false), end2.GetYAtSize(size, nullptr, false)};
}

Cpoint_type CspLine::EndAt(int which, int size) const
{
    const CPointPosition& e = End(which);
    const int s = ClampSize(size);
    return {e.GetXAtSize(s), e.GetYAtSize(s)};
}

void CspLine::SetPositions(const CGradedValueArray& x1, const CGradedValueArray& y1,
                           const CGradedValueArray& x2, const CGradedValueArray& y2)
{
    const int count = std::max(1, x1.GetCount());
    end1.SetSizeCount(count);
    end2.SetSizeCount(count);
    end1.SetArray(x1, true, true, true);
    end1.SetArray(y1, false, true, true);
    end2.SetArray(x2, true, true, true);
    end2.SetArray(y2, false, true, true);
}

void CspLine::SetEndAtSize(int size, int which, double x, double y)
{
    const int s = ClampSize(size);
    End(which).SetXAtSize(s, x);
    End(which).SetYAtSize(s, y);
}

void CspLine::SwapSizeSets()
{
    end1.SwapSizeSets();
    end2.SwapSizeSets();
}

// ---- export and records ----------------------------------------------------------------

void CspLine::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size, int)
{
    const Cpoint_type a = EndAt(1, size), b = EndAt(2, size);
    block.exp_line(a.x + dx, a.y + dy, b.x + dx, b.y + dy, layer, 0, "");
}

void CspBaseLine::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int, int)
{
    CspLine::ExportToBlock(block, dx, dy, layer, Design().BaseSizeIndex, 0);
}

void CspLine::SaveRecord(FILE* file, int kind, const Cpoint_type& p1, const Cpoint_type& p2) const
{
    WriteDesignByte(ElementTagKind, file);
    WriteDesignInt(kind, file);
    // Each end: its id, its place and its rule link, under the end's own tags.
    auto writeEnd = [&](int idTag, const CPointPosition& end, int placeTag, const Cpoint_type& p,
                        int ruleTag) {
        WriteDesignByte(idTag, file);
        WriteDesignLong(end.GetId(), file);
        WriteDesignByte(placeTag, file);
        WriteDesignReal(p.x, file);
        WriteDesignReal(p.y, file);
        WriteDesignByte(ruleTag, file);
        end.SaveRuleNames(file);
    };
    writeEnd(ElementTagOldId, end1, ElementTagFirstPoint, p1, ElementTagFirstRuleLink);
    writeEnd(ElementTagSecondId, end2, ElementTagSecondPoint, p2, ElementTagSecondRuleLink);
    // Names are written whole: the reader takes them whole as well.
    WriteDesignByte(ElementTagMovieName, file);
    WriteDesignString(GetMovieName(), file);
    if (!DesignStreamState().OldPointFormat && !GetName().empty()) {
        WriteDesignByte(ElementTagName, file);
        WriteDesignString(GetName(), file);
    }
}

void CspLine::Save(FILE* file, int size, int secondSetSize, int)
{
    const int s = ClampSize(size);
    Cpoint_type a, b;
    RecordPositionAtSize(end1, s, secondSetSize, a.x, a.y);
    RecordPositionAtSize(end2, s, secondSetSize, b.x, b.y);
    SaveRecord(file, SpecialDataLine, a, b);
}

// ---- sizes --------------------------------------------------------------------------------

void CspLine::SetSizeCount(int count)
{
    end1.SetSizeCount(count);
    end2.SetSizeCount(count);
}

void CspLine::AddSizes(int n)
{
    if (n < 1)
        return;
    const int old = GetSizeCount();
    for (CPointPosition* e : {&end1, &end2}) {
        e->SetSizeCount(old + n);
        // The new sizes continue the last grade step.
        for (int i = old; i < old + n; ++i) {
            e->DX()[i] = e->GetDX(old - 1);
            e->DY()[i] = e->GetDY(old - 1);
        }
    }
}

void CspLine::CopySizeGrading(int dst, int src)
{
    if (dst == src || dst >= GetSizeCount())
        return;
    OnCopySize(dst, src);
    for (CPointPosition* e : {&end1, &end2}) {
        e->SetDX(dst, e->GetDX(src));
        e->SetDY(dst, e->GetDY(src));
    }
}

void CspLine::DeleteSize(int size)
{
    if (size < 0 || size >= GetSizeCount())
        return;
    end1.DeleteSize(size, true);
    end2.DeleteSize(size, true);
}

void CspLine::InsertSizes(int at, int n)
{
    if (at < 0 || at >= GetSizeCount())
        return;
    end1.InsertSizes(at, std::max(1, n), false);
    end2.InsertSizes(at, std::max(1, n), false);
}

void CspLine::ReorderSizes(const std::vector<int>& map)
{
    if (static_cast<int>(map.size()) < Design().SizeCount)
        return;
    end1.PermuteSizes(map.data(), false);
    end2.PermuteSizes(map.data(), false);
}

namespace {
// An internal line proper: a base line does not count.
const CspLine* AsInternalLine(const Cspecial_list& s)
{
    return s.GetSpecialKind() == SpecialKindLine ? dynamic_cast<const CspLine*>(&s) : nullptr;
}
}  // namespace

void CspLine::CopyGradingFrom(const Cspecial_list& source)
{
    const CspLine* other = GetSpecialKind() == SpecialKindLine ? AsInternalLine(source) : nullptr;
    if (!other) {
        AddSizes(1);
        return;
    }
    const int count = end1.AppendSizesFrom(other->end1);
    end2.AppendSizesFrom(other->end2);
    SetSizeCount(count);
}

void CspLine::CopyGradingFrom(const Cspecial_list& source, int size, int absolute)
{
    const CspLine* other = GetSpecialKind() == SpecialKindLine ? AsInternalLine(source) : nullptr;
    if (!other) {
        AddSizes(1);
        return;
    }
    end1.SetSizeFromBase(other->end1, size, absolute != 0);
    end2.SetSizeFromBase(other->end2, size, absolute != 0);
}

void CspLine::PasteGrading(const CPointPosition& source, int pasteX, int pasteY, int pointNumber)
{
    if (GetSizeCount() < Design().SizeCount)
        AddSizes(Design().SizeCount - GetSizeCount());
    for (int which : {1, 2}) {
        if (pointNumber >= 1 && pointNumber != which)
            continue;
        if (pasteX)
            End(which).PasteAxisGrading(source, true);
        if (pasteY)
            End(which).PasteAxisGrading(source, false);
    }
}

int CspLine::CollectPositions(std::vector<CPointPosition*>& positions, int onlySelected)
{
    const int selection = GetSelection();
    int added = 0;
    for (int which : {1, 2})
        if (!onlySelected || selection == which) {
            positions.push_back(&End(which));
            ++added;
        }
    return added;
}

// ---- geometry -----------------------------------------------------------------------------

template <class Edit>
void CspLine::EditSizes(int allSizes, int size, Edit&& edit)
{
    const int s = ClampSize(size);
    CGradedValueArray x1, y1, x2, y2;
    end1.GetArray(x1, true, true);
    end1.GetArray(y1, false, true);
    end2.GetArray(x2, true, true);
    end2.GetArray(y2, false, true);
    for (int i = 0; i < GetSizeCount(); ++i)
        if (allSizes || i == s) {
            Cpoint_type a(x1[i], y1[i]), b(x2[i], y2[i]);
            edit(i, a, b);
            x1[i] = a.x;
            y1[i] = a.y;
            x2[i] = b.x;
            y2[i] = b.y;
        }
    SetPositions(x1, y1, x2, y2);
}

void CspLine::Move(double dx, double dy, int size, int)
{
    for (CPointPosition* e : {&end1, &end2}) {
        if (size < 0) {
            e->SetX(e->GetX() + dx);
            e->SetY(e->GetY() + dy);
        } else if (size < GetSizeCount()) {
            e->SetXAtSize(size, e->GetXAtSize(size) + dx);
            e->SetYAtSize(size, e->GetYAtSize(size) + dy);
        }
    }
}

void CspLine::Rotate(double angle, double cx, double cy, int size, int secondSet, int, int)
{
    end1.Rotate(angle, cx, cy, size, secondSet != 0);
    end2.Rotate(angle, cx, cy, size, secondSet != 0);
}

void CspLine::Scale(double sx, double sy, int baseOnly)
{
    if (baseOnly) {
        for (CPointPosition* e : {&end1, &end2}) {
            e->SetX(e->GetX() * sx);
            e->SetY(e->GetY() * sy);
        }
        return;
    }
    EditSizes(1, 0, [&](int, Cpoint_type& a, Cpoint_type& b) {
        a = Cpoint_type(a.x * sx, a.y * sy);
        b = Cpoint_type(b.x * sx, b.y * sy);
    });
}

void CspLine::ScaleBy(double sx, double sy, int baseOnly)
{
    // About end 1: end 2 moves to end 1 + (end 2 - end 1) scaled.
    if (baseOnly) {
        end2.SetX(end1.GetX() + (end2.GetX() - end1.GetX()) * sx);
        end2.SetY(end1.GetY() + (end2.GetY() - end1.GetY()) * sy);
        return;
    }
    EditSizes(1, 0, [&](int, Cpoint_type& a, Cpoint_type& b) {
        b = Cpoint_type(a.x + (b.x - a.x) * sx, a.y + (b.y - a.y) * sy);
    });
}

void CspLine::Mirror(int axis, double x, double y)
{
    // Mirrored keeping the rule links, whose mirror marks turn.
    const bool xAxis = axis == 0;
    for (CPointPosition* e : {&end1, &end2})
        e->MirrorAbout(xAxis ? 2.0 * x : 2.0 * y, xAxis, false);
}

void CspLine::Flip(int mirrorY, int aboutOwnBase, int which, int secondSetToo, int)
{
    const bool xAxis = mirrorY == 0;
    for (int end : {1, 2}) {
        if (which != 0 && which != end)
            continue;
        CPointPosition& e = End(end);
        const double sum = aboutOwnBase ? 2.0 * (xAxis ? e.GetX() : e.GetY()) : 0.0;
        e.MirrorAbout(sum, xAxis, secondSetToo != 0);
    }
}

void CspLine::ShiftPerSize(const double* dx, const double* dy, const double* dx2, const double* dy2)
{
    end1.ShiftPerSize(dx, dy, dx2, dy2);
    end2.ShiftPerSize(dx, dy, dx2, dy2);
}

void CspLine::RotatePerSize(const double* angles, const double* angles2, const double* cx, const double* cy,
                            const double* cx2, const double* cy2)
{
    end1.RotatePerSize(angles, angles2, cx, cy, cx2, cy2);
    end2.RotatePerSize(angles, angles2, cx, cy, cx2, cy2);
}

void CspLine::ReverseDirection()
{
    const int id1 = end1.GetId(), id2 = end2.GetId();
    const CPointPosition first(end1);
    end1 = end2;
    end2 = first;
    end1.SetId(id2);
    end2.SetId(id1);
}

void CspLine::ExtendBy(double d, int allSizes, int size)
{
    const bool moveFirst = GetSelection() == 1;
    EditSizes(allSizes, size, [&](int, Cpoint_type& a, Cpoint_type& b) {
        const double ex = a.x - b.x, ey = a.y - b.y;
        double length = std::hypot(ex, ey);
        if (length == 0.0)
            length = 1.0;
        const double k = d / length;
        if (moveFirst)
            a = Cpoint_type(a.x + k * ex, a.y + k * ey);
        else
            b = Cpoint_type(b.x - k * ex, b.y - k * ey);
    });
}

void CspLine::SnapToContour(Celement* piece, int allSizes, int size)
{
    if (!piece)
        return;
    const bool moveFirst = GetSelection() == 1;
    const double tolerance = Design().Tolerance;
    EditSizes(allSizes, size, [&](int s, Cpoint_type& a, Cpoint_type& b) {
        Cpoint_type& moving = moveFirst ? a : b;
        const Cpoint_type other = moveFirst ? b : a;
        CContourPath* path = piece->GetSizePath(s);
        if (!path)
            return;
        const double dx = moving.x - other.x, dy = moving.y - other.y;
        const double length = std::hypot(dx, dy);
        if (length < tolerance)
            return;
        CPathIntersection* chain = path->IntersectLine(other.x, other.y, moving.x, moving.y);
        double best = -1.0;
        Cpoint_type found;
        for (CPathIntersection* r = chain; r; r = r->Next()) {
            const Cpoint_type p(r->GetX(), r->GetY());
            // On the ray from the other end, not the other end itself.
            const double along = ((p.x - other.x) * dx + (p.y - other.y) * dy) / length;
            if (along < -tolerance || std::hypot(p.x - other.x, p.y - other.y) < tolerance)
                continue;
            const double d = std::hypot(p.x - moving.x, p.y - moving.y);
            if (best < 0.0 || d < best) {
                best = d;
                found = p;
            }
        }
        if (chain)
            chain->DeleteChain();
        if (best >= 0.0)
            moving = found;
    });
}

// ---- queries ------------------------------------------------------------------------------

int CspLine::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    const CspLine* o = other ? AsInternalLine(*other) : nullptr;
    return o && Cspecial_list::IsEqual(other, dx, dy) && end1.IsSameAs(o->end1, dx, dy) &&
           end2.IsSameAs(o->end2, dx, dy);
}

Cspecial_list* CspLine::Clone(int) const
{
    return new CspLine(*this, nullptr, GetCode(), GetMovieName(), GetName());
}

Cspecial_list* CspLine::ConvertToContour() const
{
    const CPointPosition* ends[] = {&end1, &end2};
    return new CspContour(std::span<const CPointPosition* const>(ends), false, nullptr, GetCode(), GetLayer(),
                          "");
}

namespace {
bool InsidePiece(Celement& piece, const Cpoint_type& p)
{
    if (SpecialHooks().HitTestContour)
        return SpecialHooks().HitTestContour(piece, p.x, p.y);
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    return path && path->ContainsPointChords(p.x, p.y) != 0;
}
}  // namespace

CspLine* CspLine::SplitByPath(Celement& target, CContourPath& cut, int& whole)
{
    whole = 1;
    std::unique_ptr<CspLine> rest(static_cast<CspLine*>(Clone(0)));
    bool split = false;
    const double tolerance = Design().Tolerance;
    CGradedValueArray x1, y1, x2, y2, rx1, ry1, rx2, ry2;
    end1.GetArray(x1, true, true);
    end1.GetArray(y1, false, true);
    end2.GetArray(x2, true, true);
    end2.GetArray(y2, false, true);
    rx1 = x1, ry1 = y1, rx2 = x2, ry2 = y2;
    for (int i = 0; i < GetSizeCount(); ++i) {
        const Cpoint_type a(x1[i], y1[i]), b(x2[i], y2[i]);
        bool found = false;
        Cpoint_type x;
        CPathIntersection* chain = cut.IntersectLine(a.x, a.y, b.x, b.y);
        for (CPathIntersection* r = chain; r && !found; r = r->Next()) {
            const Cpoint_type p(r->GetX(), r->GetY());
            const bool between = (p.x - a.x) * (p.x - b.x) + (p.y - a.y) * (p.y - b.y) <= 0.0;
            if (between && std::hypot(p.x - a.x, p.y - a.y) > tolerance &&
                std::hypot(p.x - b.x, p.y - b.y) > tolerance) {
                x = p;
                found = true;
            }
        }
        if (chain)
            chain->DeleteChain();
        if (found) {
            whole = 0;
            split = true;
            if (InsidePiece(target, Cpoint_type((a.x + x.x) / 2.0, (a.y + x.y) / 2.0))) {
                // This line keeps X .. end 2, the rest takes end 1 .. X.
                x1[i] = x.x, y1[i] = x.y;
                rx2[i] = x.x, ry2[i] = x.y;
            } else {
                x2[i] = x.x, y2[i] = x.y;
                rx1[i] = x.x, ry1[i] = x.y;
            }
        } else if (InsidePiece(target, Cpoint_type((a.x + b.x) / 2.0, (a.y + b.y) / 2.0))) {
            split = true;
        } else {
            whole = 0;
        }
    }
    SetPositions(x1, y1, x2, y2);
    rest->SetPositions(rx1, ry1, rx2, ry2);
    return split ? rest.release() : nullptr;
}

Cpoint_type CspLine::GetPointPosition(Cpoint_type& out, int size, int pointNumber) const
{
    out = EndAt(pointNumber == 2 ? 2 : 1, size);
    return out;
}

Cpoint_type CspLine::HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& point, int& pointNumber)
{
    const Cpoint_type a = EndAt(1, size), b = EndAt(2, size);
    const bool second = std::hypot(point.x - b.x, point.y - b.y) < std::hypot(point.x - a.x, point.y - a.y);
    pointNumber = second ? 2 : 1;
    out = second ? b : a;
    return out;
}

Cpoint_type CspLine::GetAnchor(Cpoint_type& out, int size, int) const
{
    const int selection = GetSelection();
    out =
        selection == 0 || selection == 1 ? EndAt(1, size) : (selection == 2 ? EndAt(2, size) : Cpoint_type());
    return out;
}

void CspLine::WidenLineRect(platform::Rect& rect, const CDeviceMapping& view)
{
    const double fifth = DefaultButtonSize() / 5.0;
    const int dx = std::abs(view.WorldToDeviceX(fifth) - view.WorldToDeviceX(0.0)) + 1;
    const int dy = std::abs(view.WorldToDeviceY(fifth) - view.WorldToDeviceY(0.0)) + 1;
    rect.Inflate(dx, dy);
}

void CspLine::GetScreenRect(CViewTransform& view, platform::Rect& rect, int size)
{
    CDrawSurface surface;
    rect = ExtentsRect(&view, size);
    WidenLineRect(rect, GetViewSurface(view, surface) ? *surface.view : BoardMapping());
}

void CspLine::GetCanvasRect(platform::Rect& rect, int size)
{
    rect = ExtentsRect(nullptr, size);
    WidenLineRect(rect, BoardMapping());
}

CContourPath* CspLine::CreateOutline(int size)
{
    const Cpoint_type a = EndAt(1, size), b = EndAt(2, size);
    const double xs[] = {a.x, b.x}, ys[] = {a.y, b.y};
    return CContourPath::FromWorld(xs, ys, 0).release();
}

void CspLine::GetExtents(int size, double& x0, double& y0, double& x1, double& y1)
{
    const Cpoint_type a = EndAt(1, size), b = EndAt(2, size);
    x0 = std::min(a.x, b.x);
    x1 = std::max(a.x, b.x);
    y0 = std::min(a.y, b.y);
    y1 = std::max(a.y, b.y);
}

double CspLine::DistanceTo(double x, double y, int size) const
{
    const Cpoint_type a = EndAt(1, size), b = EndAt(2, size);
    return DistancePointSegment(a.x, a.y, b.x, b.y, x, y);
}

int CspLine::IsInSector(const Cpoint_type& centre, const Cpoint_type& start, const Cpoint_type& end,
                        int size) const
{
    const Cpoint_type a = EndAt(1, size), b = EndAt(2, size);
    const Cpoint_type m((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    auto degrees = [&](const Cpoint_type& p) {
        const double d = std::atan2(p.y - centre.y, p.x - centre.x) * 180.0 / M_PI;
        return d < 0.0 ? d + 360.0 : d;
    };
    auto from = [](double v, double a) {
        const double d = std::fmod(v - a, 360.0);
        return d < 0.0 ? d + 360.0 : d;
    };
    const double alpha = degrees(start);
    return from(degrees(end), alpha) > from(degrees(m), alpha) ? 1 : 0;
}
