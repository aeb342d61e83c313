#include "patrona/piece/PlacementGroups.h"

#include <cmath>
#include <vector>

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

CGridSettings GetGridSettings()
{
    CGridSettings grid;
    CallHook(ModelHooks().GridSettings, grid);
    return grid;
}

bool IsSnapGridActive()
{
    const CGridSettings g = GetGridSettings();
    return (g.xSpacing > 0.001 && (g.flags & GridXOn)) || (g.ySpacing > 0.001 && (g.flags & GridYOn));
}

double WrapToPeriod(double x, double period)
{
    if (period <= 0.0)
        return x;
    double r = std::fmod(x, period);
    if (r < 0)
        r += period;
    if (r < 0.001 || period - r < 0.001)
        r = 0.0;
    return r;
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
    const CGridSettings g = GetGridSettings();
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
