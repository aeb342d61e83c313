// Cutting a piece in two along a cut line from one contour point to another, with the
// cut ends graded to follow the contour in every size and support points that keep the
// shape of curves at the ends.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"

namespace {

constexpr int CutDistanceFactor = 8;
constexpr int ShortSegmentFactor = 60;
constexpr int TangentPointFactor = 20;
constexpr int MsgNegativeSeamSide = 61420;
constexpr int MsgCutEndNotGraded = 60192;

// The main settings section is named after the application title.
constexpr const char* AppTitleSection = "Patrona";

int EquSegmentKind()
{
    const std::string v =
        platform::GetProfileString(platform::kVelmoraIni, AppTitleSection, "EquSegmentCut", "NO", 3);
    if (v.empty())
        return 0;
    if (v[0] == 'Y' || v[0] == 'y')
        return 1;
    if (v[0] == 'L' || v[0] == 'l')
        return 2;
    return 0;
}

void ShowMessage(int id, const std::string& fallback)
{
    CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, fallback.c_str()), 0);
}

// Removes every point strictly between `from` and `to` going forward.
void RemoveBetween(Celement& piece, CContourPoint* from, CContourPoint* to)
{
    for (CContourPoint* p = piece.GetNextPoint(from); p && p != to && p != from;) {
        CContourPoint* next = piece.GetNextPoint(p);
        piece.RemovePoint(p, 0, 1, 0, 1);
        p = next;
    }
}

// Inserts the inner points of the cut line after `after` (first..last by step), as
// non-grade points with the line's curve flags.
void InsertLine(Celement& piece, CContourPoint* after, const CContourPath& line, int first, int last,
                int step)
{
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
        CContourPoint* p = InsertPiecePoint(piece, after, line.GetX(i), line.GetY(i));
        p->SetCurve(line.IsCurveAt(i));
        p->SetGradePoint(0);
        after = p;
    }
}

}  // namespace

int CountStepsTo(const CContourPoint* target, const CContourPoint* start, const CContourPoint* stop,
                 const Ccont& piece)
{
    const CContourPoint* p = start;
    for (int steps = 0; p && steps <= piece.GetPointCount(); ++steps) {
        if (p == target)
            return steps;
        if (p == stop)
            return -1;
        p = piece.GetNextPoint(p);
    }
    return -1;
}

std::string MakeNextName(const std::string& name)
{
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    // The trailing number's value plus one, counted in decimal text so that no run of
    // digits is too long for it: leading zeros go, as they do when the value is read.
    std::string number = name.substr(digits);
    number.erase(0, number.find_first_not_of('0'));
    int i = static_cast<int>(number.size()) - 1;
    while (i >= 0 && number[static_cast<size_t>(i)] == '9')
        number[static_cast<size_t>(i--)] = '0';
    if (i < 0)
        number.insert(number.begin(), '1');
    else
        ++number[static_cast<size_t>(i)];
    return name.substr(0, digits) + number;
}

void Celement::DeleteCrossingAttachments(const CContourPoint* a, const CContourPoint* b)
{
    const int ia = a->GetIndex(), ib = b->GetIndex(), c = GetPointCount();
    if (ia == ib || c == 0)
        return;
    for (int i = 0; i < c; ++i) {
        CContourPoint* p = points[size_t(i)];
        for (CAttachedObject* o = p->GetFirstAttached(); o;) {
            CAttachedObject* next = o->GetNextAttached();
            const int s = o->GetSpan();
            const int d = ((i + s) % c + c) % c;
            bool survives;
            if (ia < ib)
                survives = (i < ia || i > ib - 1) && (d < ia + 1 || d > ib);
            else
                survives = i >= ib && i <= ia - 1 && d >= ib && d <= ia - 1;
            if (!survives) {
                if (p->GetFirstAttached() == o)
                    p->SetFirstAttached(next);
                delete o;
            }
            o = next;
        }
    }
}

int Celement::AddCurveSupportPoints(CContourPoint* a, CContourPoint* b)
{
    if (GetPointCount() <= 2 || a == b || (!a->IsCurve() && !b->IsCurve()))
        return 0;
    const double tol = Design().Tolerance;
    struct Plan {
        CContourPoint* after;
        double x, y;
        int curve;
    };
    std::vector<Plan> plans;
    CContourPath* path = GetSizePath(Design().BaseSizeIndex);
    if (!path)
        return 0;
    auto tangentAt = [&](const CContourPoint* e) {
        Cpoint_type dir;
        const int i = e->GetIndex();
        const double chord = std::hypot(path->GetX((i + 1) % GetPointCount()) - path->GetX(i),
                                        path->GetY((i + 1) % GetPointCount()) - path->GetY(i));
        path->PointAndDirectionOnSegment(i, i + 1, 0.0, chord, nullptr, &dir);
        return dir;
    };
    for (CContourPoint* e : {a, b}) {
        if (!e->IsCurve())
            continue;
        const Cpoint_type t = tangentAt(e);
        CContourPoint* prev = GetPrevPoint(e);
        // A segment shared by A and B is handled once, from A's side, whichever of the two
        // comes first along the contour.
        const bool skipBefore = e == b && prev == a;
        const bool skipAfter = e == b && GetNextPoint(e) == a;
        for (int side : {-1, 1}) {
            if ((side < 0 && skipBefore) || (side > 0 && skipAfter))
                continue;
            const CContourPoint* from = side < 0 ? prev : e;
            const double length = path->LengthBetween(from->GetIndex(), from->GetIndex() + 1);
            if (length <= CutDistanceFactor * tol)
                continue;
            Cpoint_type mid;
            double fraction = 0;
            path->PointAtLengthOnSegment(from->GetIndex(), length / 2, &fraction, &mid);
            CContourPoint* after = side < 0 ? prev : e;
            if (length <= ShortSegmentFactor * tol) {
                const double along = (mid.x - e->GetX()) * t.x + (mid.y - e->GetY()) * t.y;
                plans.push_back({after, e->GetX() + t.x * along, e->GetY() + t.y * along, 0});
            } else {
                const Cpoint_type corner(e->GetX() + side * TangentPointFactor * tol * t.x,
                                         e->GetY() + side * TangentPointFactor * tol * t.y);
                if (side < 0) {
                    // B right before A on this segment skips it: its tangent point comes here.
                    if (e == a && prev == b && b->IsCurve()) {
                        const Cpoint_type tb = tangentAt(b);
                        plans.push_back({b, b->GetX() + TangentPointFactor * tol * tb.x,
                                         b->GetY() + TangentPointFactor * tol * tb.y, 0});
                        after = nullptr;  // after B's tangent point
                    }
                    plans.push_back({after, mid.x, mid.y, 1});
                    plans.push_back({nullptr, corner.x, corner.y, 0});  // after the support point
                } else {
                    plans.push_back({after, corner.x, corner.y, 0});
                    plans.push_back({nullptr, mid.x, mid.y, 1});
                    // B right after A on this segment skips it: its tangent point comes here.
                    if (e == a && GetNextPoint(a) == b && b->IsCurve()) {
                        const Cpoint_type tb = tangentAt(b);
                        plans.push_back({nullptr, b->GetX() - TangentPointFactor * tol * tb.x,
                                         b->GetY() - TangentPointFactor * tol * tb.y, 0});
                    }
                }
            }
        }
    }
    a->SetCurve(0);
    b->SetCurve(0);
    CContourPoint* last = nullptr;
    for (const Plan& plan : plans) {
        CContourPoint* after = plan.after ? plan.after : last;
        CContourPoint* p = InsertPiecePoint(*this, after, plan.x, plan.y);
        p->SetCurve(plan.curve);
        p->SetGradePoint(0);
        p->SetSelected(0);
        last = p;
    }
    if (!plans.empty())
        InvalidatePaths();
    return plans.empty() ? 0 : 1;
}

void Celement::GradeCutEnds(CContourPoint* a, CContourPoint* b, const Cpoint_type& dirA,
                            const Cpoint_type& dirB)
{
    const CDesignContext& d = Design();
    if (std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY()) == 0.0)
        return;
    double radius = 0.0;
    std::vector<double> sizeX(static_cast<size_t>(std::max(d.SizeCount, 1))), sizeY(sizeX.size());
    for (CContourPoint* p : points) {
        p->GetXYAllSizes(d.SizeCount, sizeX.data(), sizeY.data());
        for (int s = 0; s < d.SizeCount; ++s)
            if (s != d.BaseSizeIndex)
                radius =
                    std::max(radius, std::hypot(sizeX[size_t(s)] - p->GetX(), sizeY[size_t(s)] - p->GetY()));
    }
    radius *= 2.0;
    std::vector<bool> reported(static_cast<size_t>(d.SizeCount), false);
    struct End {
        CContourPoint* point;
        Cpoint_type dir;
    };
    for (const End& end : {End{b, dirB}, End{a, dirA}}) {
        CGradedValueArray xs, ys;
        end.point->GetPositionsPerSize(xs, ys);
        const double bx = end.point->GetX(), by = end.point->GetY();
        for (int s = 0; s < d.SizeCount; ++s) {
            if (s == d.BaseSizeIndex)
                continue;
            double hx = 0, hy = 0;
            // The crossing nearest the end's base position: the line also crosses the far
            // side of the piece.
            CContourPoint* hit = FindLineIntersection(bx, by, end.dir.x, end.dir.y, hx, hy, s, nullptr,
                                                      nullptr, 0, 0, &bx, &by, -1);
            if (hit && std::hypot(hx - bx, hy - by) <= radius) {
                xs.SetAt(s, hx);
                ys.SetAt(s, hy);
                // The points passed on the way to the hit's segment follow the grading
                // between: forward they run up to its start, backward down to its end.
                const int n = GetPointCount(), ia = end.point->GetIndex(), h = hit->GetIndex();
                const int forward = (h - ia + n) % n;
                const int backward = (ia - (h + 1) + n) % n;
                CContourPoint* p = end.point;
                for (int k = 0; k < std::min(forward, backward); ++k) {
                    p = forward <= backward ? GetNextPoint(p) : GetPrevPoint(p);
                    p->SetGradePoint(0);
                }
                end.point->SetGradePoint(1);
            } else {
                xs.SetAt(s, bx);
                ys.SetAt(s, by);
                if (!reported[size_t(s)]) {
                    reported[size_t(s)] = true;
                    char text[128];
                    std::snprintf(text, sizeof text, "The cut end finds no contour in size %s.",
                                  d.SizeTable[s].GetName());
                    ShowMessage(MsgCutEndNotGraded, text);
                }
            }
        }
        end.point->SetPositionsPerSize(xs, ys);
    }
    InvalidatePaths();
    ::GradeIntermediatePoints(*this, 0);
}

Celement* Celement::CutAlongLine(CContourPoint* a, CContourPoint* b, int n, const CContourPath& line,
                                 CNotchArray* notches)
{
    CDesignContext& d = Design();
    const CModelHooks& hooks = ModelHooks();
    const int index = d.PieceArray ? d.PieceArray->IndexOf(this) : -1;
    bool equalPoints = false;
    if (index >= 0) {
        ModelSaveEqualSegmentsForUndo();
        equalPoints = ModelPieceHasEqualPoints(*this);
        if (equalPoints)
            ModelSaveEqualPointsForUndo();
        CallHook(hooks.SavePieceForUndo, index, 0, this);
    }
    int kind = EquSegmentKind();
    if (kind != 0 && seamSide < 0) {
        ShowMessage(MsgNegativeSeamSide, "Equal segments need the seam allowance outside.");
        kind = 0;
    }
    // Nothing is cut: the notches the tool took off go back onto this piece.
    auto refuse = [&]() -> Celement* {
        if (notches)
            ReattachNotches(this, notches, -1.0, false, false, false);
        return nullptr;
    };
    if (!a || !b)
        return refuse();
    ModelLeaveEqualSegmentsAt(*this, *a, *b);
    if (n < 1 || (n == 1 && a == b) || line.GetCount() < n + 1)
        return refuse();
    Recalc(-1, 0);
    AddCurveSupportPoints(a, b);
    const double tol = d.Tolerance;
    if (a == b || std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY()) < CutDistanceFactor * tol)
        return refuse();

    Celement* piece = CreateNewPiece(0);
    if (!piece)
        return refuse();
    const int group = index >= 0 ? FindNextPieceGroup(index) : -1;
    const int at = index >= 0 ? (group > index ? group : index + 1) : -1;
    // The cut deletes and inserts points: the sets are made again on both parts from
    // their spots.
    std::optional<CEqualPointPositions> equalSpots;
    if (equalPoints)
        equalSpots.emplace(*this, 1);
    if (at >= 0) {
        d.PieceArray->InsertAt(at, piece);
        CallHook(hooks.SavePieceForUndo, at, 2, piece);
    }
    d.DocumentModified = 1;
    piece->CopyFrom(*this);
    if (const int head = index >= 0 ? FindPieceGroupHead(index) : -1; head >= 0 && head != index)
        piece->SetQuantity(std::abs(d.PieceArray->GetAt(head)->GetQuantity()));
    piece->SetName(MakeNextName(name));
    for (Cspecial_list* s = piece->GetFirstSpecial(); s;)
        s = DeleteSpecialFromPiece(piece, s);

    CContourPoint* a2 = piece->GetPointAt(a->GetIndex());
    CContourPoint* b2 = piece->GetPointAt(b->GetIndex());
    b2->DeleteNotches();
    a->DeleteNotches();
    for (CContourPoint* p : {a, b, a2, b2}) {
        p->SetCurve(0);
        p->SetGradePoint(1);
    }
    DeleteCrossingAttachments(a, b);
    RemoveBetween(*this, a, b);
    piece->DeleteCrossingAttachments(b2, a2);
    RemoveBetween(*piece, b2, a2);

    InsertLine(*this, a, line, 1, n - 1, 1);
    ::GradeIntermediatePoints(*this, 1);
    InsertLine(*piece, b2, line, n - 1, 1, -1);
    ::GradeIntermediatePoints(*piece, 1);

    // The internal elements go with the part they lie in; lines and internal contours
    // the cut crosses are split between both.
    {
        CContourPath cut(line);
        SplitSpecialsAfterCut(*this, *piece, &cut);
    }
    const int reversed = EnsureClockwise(0);
    const int newReversed = piece->EnsureClockwise(0);
    DistributeNotches(this, piece, notches);

    const int corners[3] = {std::fabs(GetPrevPoint(a)->GetSeamWidth()) >= tol ? 2 : 1,
                            std::fabs(b->GetSeamWidth()) >= tol ? 2 : 1, GetNextPoint(a) == b ? 0 : 2};
    const int cancelReseam =
        CallHook(hooks.SeamCornerDialog, 0, *this, *a, *b, *piece, *a2, *b2, corners, a->GetSeamWidth());
    ReplaceNotchesAfterEdit(*this);
    ReplaceNotchesAfterEdit(*piece);
    if (kind != 0)
        CreateCutEqualSegments(*this, a, b, *piece, b2, a2, kind, reversed, newReversed);
    if (!cancelReseam) {
        ReseamAfterEdit(*piece);
        ReseamAfterEdit(*this);
    }
    if (equalSpots) {
        RecreateEqualPoints(*equalSpots, index, this, d.PieceArray->IndexOf(piece), piece);
        equalSpots.reset();
        ModelValidateEqualPoints();
    }

    if (GetPointCount() > 2 && piece->GetPointCount() > 2) {
        Recalc(-1, 1);
        piece->Recalc(-1, 1);
        NoteDesignChanged(kDesignPiecesBarChanged, 1);
        return piece;
    }
    // One part is too small to be a piece.
    Celement* dropped = GetPointCount() <= 2 ? this : piece;
    const int droppedIndex = d.PieceArray ? d.PieceArray->IndexOf(dropped) : -1;
    if (droppedIndex >= 0) {
        d.PieceArray->RemoveAt(droppedIndex);
        if (droppedIndex < d.CurrentPieceIndex)
            --d.CurrentPieceIndex;
    }
    NoteDesignChanged(kDesignBoardExtentChanged);
    // The design owned the dropped part. Outside the design the piece stays its owner's,
    // and a new piece that nobody could own goes with the result.
    if (dropped == piece || at < 0)
        delete piece;
    if (dropped == this && droppedIndex >= 0)
        delete this;
    return nullptr;
}
