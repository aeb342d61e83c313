#include "patrona/notches/DartConstruct.h"

#include <cmath>
#include <vector>

#include "patrona/grading/AttachedChains.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"

namespace {

Cpoint_type Mid(const Cpoint_type& a, const Cpoint_type& b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// One size of one set; the second set's base takes the first set's base values.
struct SizeSlot {
    int size;
    bool second;
};

std::vector<SizeSlot> AllSlots()
{
    const CDesignContext& d = Design();
    std::vector<SizeSlot> slots;
    for (int s = 0; s < d.SizeCount; ++s)
        slots.push_back({s, false});
    if (d.SecondSizeSetEnabled)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            slots.push_back({s, true});
    return slots;
}

Cpoint_type At(const CPointPosition& p, const SizeSlot& slot)
{
    if (slot.second && slot.size == Design().SecondSetBaseIndex)
        return PositionAt(p, Design().BaseSizeIndex);
    return PositionAt(p, slot.size, slot.second);
}

// Per-size tables of both sets that are written back in one go.
struct PositionTables {
    CGradedValueArray x, y, x2, y2;
    void Set(const SizeSlot& slot, const Cpoint_type& p)
    {
        (slot.second ? x2 : x).SetAt(slot.size, p.x);
        (slot.second ? y2 : y).SetAt(slot.size, p.y);
    }
    void WriteTo(CPointPosition& point) const
    {
        point.SetPositionsPerSize(x, y);
        if (Design().SecondSizeSetEnabled)
            point.SetPositionsPerSizeSecondSet(x2, y2);
    }
};

// The dart point on the perpendicular bisector of the leg ends, at the base opening angle;
// t is tan of half that angle, signed by the side of the mouth.
Cpoint_type GradedApex(const Cpoint_type& s, const Cpoint_type& e, double t)
{
    return {((s.x + e.x) + (e.y - s.y) / t) / 2.0, ((s.y + e.y) + (s.x - e.x) / t) / 2.0};
}

double HalfAngleTangent(const Cpoint_type& s, const Cpoint_type& e, const Cpoint_type& apex, double smallest)
{
    const double t = std::tan(AngleBetweenRays(s.x, s.y, apex.x, apex.y, e.x, e.y) / 2.0);
    return std::fabs(t) <= smallest ? 1.0 : t;
}

// The outline from `from` forward to `to`, chord by chord, at a size.
double RunLength(const Celement& piece, const CContourPoint* from, const CContourPoint* to,
                 const SizeSlot& slot)
{
    double length = 0.0;
    const int n = piece.GetPointCount();
    const CContourPoint* p = from;
    for (int i = 0; i < n && p != to; ++i) {
        const CContourPoint* next = piece.GetNextPoint(p);
        length += Distance(At(*p, slot), At(*next, slot));
        p = next;
    }
    return length;
}

// The first point from `from` (walking forward or back) that is not a curve point; the
// walk stops at `stop`.
const CContourPoint* FirstCorner(const Celement& piece, const CContourPoint* from, const CContourPoint* stop,
                                 bool forward)
{
    const CContourPoint* p = from;
    for (int i = 0; i < piece.GetPointCount() && p != stop && p->IsCurve(); ++i)
        p = forward ? piece.GetNextPoint(p) : piece.GetPrevPoint(p);
    return p;
}

struct CapResult {
    Cpoint_type k;
    Cpoint_type x;
    bool needsSecond = false;
};

// The cap point at one size: on the mouth without a fold-over, else where the centre line
// meets the neighbouring seam mirrored across the leg it is pressed over; pulled back to
// the neighbouring corner, with a mirrored second cap point, when it reaches past it.
CapResult CapAt(int overlap, const Cpoint_type& a, const Cpoint_type& s, const Cpoint_type& e,
                const Cpoint_type& beyond, double reach)
{
    const Cpoint_type m = Mid(s, e);
    CapResult r{m, m};
    if (overlap != DartFoldToStart && overlap != DartFoldToEnd)
        return r;
    const Cpoint_type leg = overlap == DartFoldToStart ? s : e;
    Cpoint_type mirrored;
    MirrorPointOverLine(a.x, a.y, leg.x, leg.y, beyond.x, beyond.y, &mirrored.x, &mirrored.y);
    double w = 0.0;
    Cpoint_type k = m;
    if (IntersectLines(a.x, a.y, m.x, m.y, leg.x, leg.y, mirrored.x, mirrored.y, &k.x, &k.y)) {
        w = Distance(k, leg);
    } else {
        const double span = Distance(mirrored, leg);
        if (span >= Design().Tolerance) {
            w = reach + 1.0;
            k = {leg.x + (mirrored.x - leg.x) * w / span, leg.y + (mirrored.y - leg.y) * w / span};
        } else {
            k = m;
        }
    }
    r.k = k;
    r.x = k;
    if (reach + Design().Tolerance < w) {
        r.k = {leg.x + (k.x - leg.x) * reach / w, leg.y + (k.y - leg.y) * reach / w};
        MirrorPointOverLine(a.x, a.y, m.x, m.y, r.k.x, r.k.y, &r.x.x, &r.x.y);
        r.needsSecond = true;
    }
    return r;
}

}  // namespace

int ReadDartOverlap(int flag)
{
    const std::string text =
        platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DartOverlap", "N")
            .substr(0, 29);
    if (!text.empty() && (text[0] == 'N' || text[0] == 'n'))
        return DartNoFold;
    return flag ? DartFoldToEnd : DartFoldToStart;
}

int HasUngradedDartDepth(const Cmatper& dart, const CContourPoint& start, const Celement& piece)
{
    return DartDepthIsUniform(dart, start, piece);
}

void KeepDartShapeInAllSizes(Celement& piece, const CContourPoint& start, CContourPoint& end, double tipX,
                             double tipY, bool bothSets)
{
    const CDesignContext& d = Design();
    const Cpoint_type s = PositionAt(start, d.BaseSizeIndex), e = PositionAt(end, d.BaseSizeIndex);
    const double alpha = AngleBetweenRays(e.x, e.y, tipX, tipY, s.x, s.y);
    PositionTables tables;
    for (const SizeSlot& slot : AllSlots()) {
        if (slot.second && !bothSets)
            continue;
        const bool base = slot.second ? slot.size == d.SecondSetBaseIndex : slot.size == d.BaseSizeIndex;
        if (base) {
            tables.Set(slot, e);
            continue;
        }
        const Cpoint_type si = At(start, slot);
        tables.Set(slot, RotatePointAbout(alpha, tipX + si.x - s.x, tipY + si.y - s.y, si.x, si.y));
    }
    end.SetPositionsPerSize(tables.x, tables.y);
    if (bothSets && d.SecondSizeSetEnabled)
        end.SetPositionsPerSizeSecondSet(tables.x2, tables.y2);
    piece.InvalidatePaths();
}

Cmatper* BuildDart(CContourPoint* start, CContourPoint* end, int overlap, double apexX, double apexY,
                   Celement* piece, int drillMode, double drillDistance, double drillRadius, int layer,
                   const std::string& name)
{
    if (!start || !end || !piece || start == end)
        return nullptr;
    const CDesignContext& design = Design();
    piece->Recalc(-1, 0, 0);
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    reseam = 0;
    CContourPoint* s = start;
    CContourPoint* e = end;
    CContourPoint* t = piece->GetNextPoint(e);
    CContourPoint* u = piece->GetPrevPoint(s);
    const bool curveEnds = s->IsCurve() || e->IsCurve();
    if (curveEnds)
        StoreNotchParameters(*piece, nullptr, nullptr, true);
    // The dart runs forward from its start over the short side.
    const bool swap = s == piece->GetNextPoint(e) || piece->GetNextPoint(e) == piece->GetPrevPoint(s) ||
                      (e != piece->GetNextPoint(s) && piece->GetNextPoint(s) != piece->GetPrevPoint(e) &&
                       piece->GetNextPoint(piece->GetNextPoint(e)) == piece->GetPrevPoint(s));
    if (swap) {
        std::swap(s, e);
        t = piece->GetNextPoint(e);
        u = piece->GetPrevPoint(s);
    }
    const int offset = overlap != 0 ? 2 : 0;
    // Re-seaming is off here, and the build's last recalculation (or the re-seaming's)
    // recomputes the bounds.
    RemovePointsBetween(s, e, piece, false);
    t = piece->GetNextPoint(e);
    u = piece->GetPrevPoint(s);
    const CContourPoint* n1 = FirstCorner(*piece, t, s, true);
    const CContourPoint* n0 = FirstCorner(*piece, u, e, false);
    const bool allCurve = n0 == e;

    // The dart point in every size, on the bisector at the base opening angle.
    const Cpoint_type apexBase{apexX, apexY};
    const double tFirst = HalfAngleTangent(PositionAt(*s, design.BaseSizeIndex),
                                           PositionAt(*e, design.BaseSizeIndex), apexBase, 0.0);
    const SizeSlot secondBase{design.SecondSetBaseIndex, true};
    const double tSecond = HalfAngleTangent(At(*s, secondBase), At(*e, secondBase), apexBase, 0.001);
    PositionTables apex;
    for (const SizeSlot& slot : AllSlots())
        apex.Set(slot, GradedApex(At(*s, slot), At(*e, slot), slot.second ? tSecond : tFirst));

    CContourPoint* k = InsertPiecePoint(s, PositionAt(*s, design.BaseSizeIndex).x,
                                        PositionAt(*s, design.BaseSizeIndex).y, piece, PointInsertOptions{});
    s->SetFirstAttached(DeleteAttachedOfKind(s->GetFirstAttached(), AttachedKind::Dart));
    UnselectAttachedObjects(piece, 0);

    CDartRecord record;
    record.x = apex.x;
    record.y = apex.y;
    record.pointOffset = offset;
    record.drillMode = drillMode;
    record.drillDistance = drillDistance;
    record.drillRadius = drillRadius;
    record.sizeIndex = layer;
    record.name = name;
    record.before = s->GetFirstAttached();
    auto* dart = new Cmatper(record);
    if (design.SecondSizeSetEnabled)
        dart->SetPositionsPerSizeSecondSet(apex.x2, apex.y2);
    s->SetFirstAttached(dart);
    dart->SetSelected(s, piece, 1, 0);
    s->SetCurve(0);
    e->SetCurve(0);

    // The cap point (and its mirrored twin where the cap reaches past a corner).
    const bool toStart = overlap == DartFoldToStart;
    const bool folded = overlap == DartFoldToStart || overlap == DartFoldToEnd;
    PositionTables cap, twin;
    bool needsTwin = false;
    for (const SizeSlot& slot : AllSlots()) {
        const Cpoint_type ps = At(*s, slot), pe = At(*e, slot), a = At(*dart, slot);
        double reach = 0.0;
        if (allCurve)
            reach = RunLength(*piece, e, s, slot) / 4.0;
        else
            reach = toStart ? Distance(At(*n0, slot), ps) : Distance(At(*n1, slot), pe);
        const CapResult r = CapAt(overlap, a, ps, pe, At(toStart ? *u : *t, slot), reach);
        cap.Set(slot, r.k);
        twin.Set(slot, r.x);
        needsTwin = needsTwin || r.needsSecond;
    }
    cap.WriteTo(*k);
    k->SetCurve(0);
    k->SetGradePoint(folded ? 1 : 0);
    if (needsTwin && folded) {
        CContourPoint* after = toStart ? k : s;
        const Cpoint_type b = PositionAt(*after, design.BaseSizeIndex);
        CContourPoint* x = InsertPiecePoint(after, b.x, b.y, piece, PointInsertOptions{.noRegrade = true});
        twin.WriteTo(*x);
        x->SetSelected(0);
        x->SetCurve(0);
        x->SetGradePoint(1);
    }
    piece->InvalidatePaths();

    if (curveEnds)
        PlaceNotchesPerSize(*piece, nullptr, nullptr, true);
    ReplacePieceNotches(*piece, 1, 0);
    reseam = savedReseam;
    const bool recalculated = (reseam & AutoReseamRebuild) && ReseamAfterEdit(*piece);
    CallHook(ModelHooks().WidenLargestPiece, *piece);
    // The recalculation brings the bounds up to date with the paths (the re-seaming's own
    // recalculation did, nothing having changed since: this one only repaints).
    piece->Recalc(-1, recalculated ? 0 : 1, 0);
    return dart;
}
