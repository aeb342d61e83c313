#include "patrona/piece/PlacementGroups.h"

#include <cmath>
#include <vector>

#include "patrona/designfile/DesignState.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

std::vector<Celement*> PiecesOnBoard()
{
    std::vector<Celement*> out;
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (Celement* e = pieces->GetAt(i); e && e->IsOnBoard())
            out.push_back(e);
    return out;
}

void SaveForUndo(Celement* piece)
{
    const int index = Design().PieceArray->IndexOf(piece);
    if (index >= 0)
        CallHook(ModelHooks().SavePieceForUndo, index, 0, piece);
}

}  // namespace

CGridSettings* GetGridSettings() { return &DesignRecords().SnapGrid; }

namespace {

bool XFamilyOn(const CGridSettings& g) { return (g.flags & GridXOn) && std::fabs(g.xSpacing) > 0.001; }
bool YFamilyOn(const CGridSettings& g) { return (g.flags & GridYOn) && std::fabs(g.ySpacing) > 0.001; }

Cpoint_type ReferencePoint(const Celement& piece)
{
    Cpoint_type r;
    if (const CContourPoint* first = piece.GetFirstPoint())
        r = Cpoint_type(first->GetX(), first->GetY());
    return r;
}

}  // namespace

bool IsSnapGridActive() { return XFamilyOn(*GetGridSettings()) || YFamilyOn(*GetGridSettings()); }

bool IsDrawingGridActive()
{
    const CDesignRecords& r = DesignRecords();
    return r.DrawGridOn && std::fabs(r.DrawGridX) > 0.001 && std::fabs(r.DrawGridY) > 0.001;
}

double WrapToPeriod(double x, double period)
{
    if (period == 0.0)
        return 0.0;
    double r = x >= 0.0 ? x - period * std::floor(x / period) : x + period * std::ceil(-x / period);
    if (std::fabs(r) < 0.001 || std::fabs(period - r) < 0.001)
        r = 0.0;
    return r;
}

Cpoint_type GridResidue(const Cpoint_type& p)
{
    const CGridSettings& g = *GetGridSettings();
    return {XFamilyOn(g) ? WrapToPeriod(p.x + std::tan(g.xAngle) * p.y, g.xSpacing) : 0.0,
            YFamilyOn(g) ? WrapToPeriod(p.y - std::tan(g.yAngle) * p.x, g.ySpacing) : 0.0};
}

Cpoint_type WrapResidueDifference(const Cpoint_type& a, const Cpoint_type& b)
{
    const CGridSettings& g = *GetGridSettings();
    Cpoint_type d = a - b;
    if (std::fabs(d.x) > g.xSpacing / 2.0)
        d.x += d.x >= 0.0 ? -g.xSpacing : g.xSpacing;
    if (std::fabs(d.y) > g.ySpacing / 2.0)
        d.y += d.y >= 0.0 ? -g.ySpacing : g.ySpacing;
    return d;
}

int FindGroupPartner(int pieceIndex)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    const Celement* self = pieces ? pieces->GetAt(pieceIndex) : nullptr;
    if (!self)
        return -1;
    const int group = const_cast<Celement*>(self)->GetPlacement().groupId;
    for (int i = 0; i < pieces->GetSize(); ++i)
        if (Celement* e = pieces->GetAt(i);
            e && i != pieceIndex && e->IsOnBoard() && e->GetPlacement().groupId == group)
            return i;
    return -1;
}

void SnapPieceToGrid(int pieceIndex)
{
    CPieceArray* pieces = Design().PieceArray.get();
    Celement* piece = pieces ? pieces->GetAt(pieceIndex) : nullptr;
    if (!piece)
        return;
    const CGridSettings& g = *GetGridSettings();
    const CPiecePlacement& own = piece->GetPlacement();
    const int partner = own.groupId != 0 ? FindGroupPartner(pieceIndex) : -1;
    const Cpoint_type c = GridResidue(ReferencePoint(*piece));
    Cpoint_type t = c;
    if (partner >= 0) {
        Celement* other = pieces->GetAt(partner);
        const Cpoint_type c2 = GridResidue(ReferencePoint(*other));
        const CPiecePlacement& theirs = other->GetPlacement();
        if (XFamilyOn(g))
            t.x = c2.x + own.offsetX - theirs.offsetX;
        if (YFamilyOn(g))
            t.y = c2.y + own.offsetY - theirs.offsetY;
    }
    if ((own.flags & 1) && XFamilyOn(g))
        t.x = own.offsetX;
    if ((own.flags & 2) && YFamilyOn(g))
        t.y = own.offsetY;
    const Cpoint_type d = WrapResidueDifference(t, c);
    double mx = 0.0, my = 0.0;
    // Along the y family u changes and v stays; along the x family the other way round.
    if (std::fabs(d.x) > 0.001 && ((own.flags & 1) || partner >= 0)) {
        const double s = std::cos(g.xAngle) * d.x / std::cos(g.yAngle - g.xAngle);
        mx += std::cos(g.yAngle) * s;
        my += std::sin(g.yAngle) * s;
    }
    if (std::fabs(d.y) > 0.001 && ((own.flags & 2) || partner >= 0)) {
        const double s = std::cos(g.yAngle) * d.y / std::cos(g.xAngle - g.yAngle);
        mx -= std::sin(g.xAngle) * s;
        my += std::cos(g.xAngle) * s;
    }
    piece->Move(mx, my, 0);
}

bool CanGroupOnGrid()
{
    if (!IsSnapGridActive())
        return false;
    int counted = 0;
    for (Celement* e : PiecesOnBoard())
        counted += e->GetQuantity() != 0 ? 1 : 0;
    return counted >= 2;
}

int NextFreePlacementGroup()
{
    std::vector<bool> used(MaxPlacementGroup + 1, false);
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (Celement* e = pieces->GetAt(i)) {
            const int id = e->GetPlacement().groupId;
            if (id >= 1 && id <= MaxPlacementGroup)
                used[size_t(id)] = true;
        }
    for (int id = 1; id <= MaxPlacementGroup; ++id)
        if (!used[size_t(id)])
            return id;
    return 0;
}

void GroupPiecesOnGrid()
{
    const int id = NextFreePlacementGroup();
    if (id == 0)
        return;
    const CGridSettings& g = *GetGridSettings();
    for (Celement* e : PiecesOnBoard()) {
        CPiecePlacement& r = e->GetPlacement();
        r.groupId = id;
        const CContourPoint* first = e->GetFirstPoint();
        const bool writeX = !(r.flags & 1) && (g.flags & GridXOn) && g.xSpacing != 0.0;
        const bool writeY = !(r.flags & 2) && (g.flags & GridYOn) && g.ySpacing != 0.0;
        if (!first || (!writeX && !writeY))
            continue;
        SaveForUndo(e);
        const double px = first->GetX(), py = first->GetY();
        if (writeX)
            r.offsetX = WrapToPeriod(px + std::tan(g.xAngle) * py, g.xSpacing);
        if (writeY)
            r.offsetY = WrapToPeriod(py - std::tan(g.yAngle) * px, g.ySpacing);
    }
}

int UngroupPlacedPieces()
{
    int changed = 0;
    const CPieceArray* pieces = Design().PieceArray.get();
    for (Celement* e : PiecesOnBoard()) {
        const int g = e->GetPlacement().groupId;
        if (g == 0)
            continue;
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (Celement* other = pieces->GetAt(i); other && other->GetPlacement().groupId == g) {
                SaveForUndo(other);
                other->GetPlacement().groupId = 0;
                changed = 1;
            }
    }
    return changed;
}

void TransformNotchesPerSize(int apply, const RigidTransform& transform, CContourPoint& point)
{
    if (!apply)
        return;
    for (Cnotch* notch : point.GetNotches())
        for (int s = 0; s < Design().SizeCount; ++s) {
            CNotchShape& shape = notch->FirstSetShape;
            transform.Apply(shape.BaseX[s], shape.BaseY[s]);
            transform.Apply(shape.EndX[s], shape.EndY[s]);
        }
}

int TransformPiecePerSize(int apply, const RigidTransform& transform, Celement& piece)
{
    const int n = piece.GetPointCount();
    if (!apply)
        return n;
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        CGradedValueArray xs, ys;
        p->GetPositionsPerSize(xs, ys);
        for (int s = 0; s < xs.GetCount(); ++s)
            transform.Apply(xs[s], ys[s]);
        p->SetPositionsPerSize(xs, ys);
        piece.InvalidatePaths();
        if (auto* dart = dynamic_cast<Cmatper*>(p->GetFirstAttached())) {
            CGradedValueArray dx, dy;
            dart->GetPositionsPerSize(dx, dy);
            for (int s = 0; s < dx.GetCount(); ++s)
                transform.Apply(dx[s], dy[s]);
            dart->SetPositionsAndOffset(dx, dy, dart->GetPointOffset());
        }
        TransformNotchesPerSize(apply, transform, *p);
    }
    return n;
}
