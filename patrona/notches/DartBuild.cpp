/*
 * Builds darts on a piece, reads their drill settings, measures their depth and finds or clears
 * selected objects. CreateDart puts the two mouth points in order, shapes the middle point of the
 * mouth, and then hangs a new dart on the first point with a graded tip. The order matters, since
 * inserting a middle point changes the step count that the dart stores. The depth functions look
 * the end point up again through the dart, so they need its start point and piece.
 */
#include "patrona/notches/DartBuild.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "patrona/internals/ButtonSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"

namespace {

Cpoint_type Mid(const Cpoint_type& a, const Cpoint_type& b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// Counts forward with wrap-round: from index 8 to index 1 on 10 points gives (1 - 8 + 10) % 10 =
// 3. An empty contour gives 0 instead of dividing by zero.
int ForwardSteps(const Ccont& contour, const CContourPoint* from, const CContourPoint* to)
{
    const int n = contour.GetPointCount();
    return n ? (to->GetIndex() - from->GetIndex() + n) % n : 0;
}

}  // namespace

// The tip of a cap folded over the leg from d to `leg`: where the line from d through the
// mouth's middle m meets the line from `leg` to `beyond` mirrored across d-leg. The middle
// itself when the lines do not meet, or meet behind the dart's tip (a dart too wide and
// shallow to fold over: the mirrored edge never crosses its centre line towards the mouth).
Cpoint_type DartCapTip(const Cpoint_type& d, const Cpoint_type& m, const Cpoint_type& leg,
                       const Cpoint_type& beyond)
{
    double bx = 0, by = 0;
    MirrorPointOverLine(d.x, d.y, leg.x, leg.y, beyond.x, beyond.y, &bx, &by);
    double x = m.x, y = m.y;
    if (!IntersectLines(d.x, d.y, m.x, m.y, leg.x, leg.y, bx, by, &x, &y))
        return m;
    // The dot product tells whether the crossing lies on the mouth's side of the tip. With d at
    // (0,0), m at (0,5) and a crossing at (0,-3) it is -15, so the middle is used.
    if ((x - d.x) * (m.x - d.x) + (y - d.y) * (m.y - d.y) <= 0.0)
        return m;
    return {x, y};
}

// Only the leading letters count, in either case: "cu" is enough for Cut and "a" for AuxDrill.
// After "dr" an "a" means Draw and anything else Drill. All other text, empty text included, gives
// None.
int DartDrillModeFromText(const std::string& text)
{
    auto lower = [&](size_t i) {
        // Past the end it returns 0, so short text needs no length checks. The cast is needed
        // because tolower is undefined for negative char values.
        return i < text.size() ? std::tolower(static_cast<unsigned char>(text[i])) : 0;
    };
    if (lower(0) == 'c' && lower(1) == 'u')
        return DartDrillCut;
    if (lower(0) == 'a')
        return DartDrillAux;
    if (lower(0) == 'd' && lower(1) == 'r')
        return lower(2) == 'a' ? DartDrillDraw : DartDrillDrill;
    return DartDrillNone;
}

// DartDrillModeFromText turns each of these words back into the same mode; a number outside the
// list is written as None.
std::string DartDrillModeText(int mode)
{
    switch (mode) {
    case DartDrillCut: return "Cut";
    case DartDrillDraw: return "Draw";
    case DartDrillDrill: return "Drill";
    case DartDrillAux: return "AuxDrill";
    default: return "None";
    }
}

void ReadDartDrillSettings(int& mode, double& distance, double* radius)
{
    const std::string section = NotchSettingsSection();
    mode = DartDrillNone;
    distance = 0.0;
    const std::string text =
        platform::GetProfileString(platform::kVelmoraIni, section, "DartDrillDistance", "0.0").substr(0, 29);
    // Text that does not begin with a number gives 0, while trailing text is ignored, so "2.5abc"
    // reads as 2.5.
    if (std::sscanf(text.c_str(), "%lf", &distance) != 1)
        distance = 0.0;
    // The radius is optional and comes from the default button size, not from a dart entry in the
    // settings.
    if (radius)
        *radius = DefaultButtonSize() / 2.0;
    mode = DartDrillModeFromText(
        platform::GetProfileString(platform::kVelmoraIni, section, "DartDrillMode", "None"));
}

Cmatper* CreateDart(CContourPoint* first, CContourPoint* second, int overlapMode, double x, double y,
                    Celement* piece, int drillMode, double drillDistance, double drillRadius, int sizeIndex,
                    const std::string& name)
{
    if (!first || !second || !piece || first == second)
        return nullptr;
    // Comes before any point count or index is read, since the step counts below rest on them.
    piece->Recalc(-1, 0);
    const int n = piece->GetPointCount();
    // The dart takes the shorter way round: with 10 points and 7 steps from first to second, the
    // two are swapped and 3 steps remain. Exactly half the contour is left as given.
    if (ForwardSteps(*piece, first, second) * 2 > n)
        std::swap(first, second);
    const CDesignContext& design = Design();
    const int base = design.BaseSizeIndex;
    const Cpoint_type s0 = PositionAt(*first, base);
    // The mouth's one middle point (made when there is none), in every size where that
    // size's tip puts it.
    CContourPoint* middle = nullptr;
    // Neighbouring points get a new point between them; with two steps the point already there is
    // reused and moved. A wider mouth keeps its contour points, and the overlap mode then has no
    // effect.
    if (ForwardSteps(*piece, first, second) == 1) {
        const CContourPoint fresh(first->GetX(), first->GetY(), 0, 0);
        middle = piece->InsertPoint(fresh, first, 1, 1);
    } else if (ForwardSteps(*piece, first, second) == 2) {
        middle = piece->GetNextPoint(first);
    }
    if (middle) {
        middle->SetCurve(0);
        middle->SetGradePoint(overlapMode != 1 ? 1 : 0);
        for (int s = 0; s < design.SizeCount; ++s) {
            const Cpoint_type a = PositionAt(*first, s), e = PositionAt(*second, s);
            // The given x and y hold for the base size. In other sizes the tip follows the start
            // point: if that lies 1 further right than in the base size, so does the tip.
            const Cpoint_type d{x + a.x - s0.x, y + a.y - s0.y};
            Cpoint_type m = Mid(a, e);
            // Mode 2 folds the cap over the leg to the second point and uses the contour beyond
            // it; -2 does the same at the first point. Other modes keep the plain middle of the
            // mouth.
            if (overlapMode == 2)
                m = DartCapTip(d, m, e, PositionAt(*piece->GetNextPoint(second), s));
            else if (overlapMode == -2)
                m = DartCapTip(d, m, a, PositionAt(*piece->GetPrevPoint(first), s));
            middle->SetXYAtSize(s, m.x, m.y);
        }
        piece->InvalidatePaths();
    }
    CDartRecord record;
    for (int s = 0; s < design.SizeCount; ++s) {
        const Cpoint_type a = PositionAt(*first, s);
        record.x.SetAt(s, x + a.x - s0.x);
        record.y.SetAt(s, y + a.y - s0.y);
    }
    // Counted afresh, because an inserted middle point has turned one step into two.
    record.pointOffset = ForwardSteps(*piece, first, second);
    record.drillMode = drillMode;
    record.drillDistance = drillDistance;
    record.drillRadius = drillRadius;
    record.sizeIndex = sizeIndex;
    record.name = name;
    // The new dart is linked in front of the present chain, so the point must then take it as its
    // new head; otherwise a walk from the point would miss it.
    record.before = first->GetFirstAttached();
    auto* dart = new Cmatper(record);
    first->SetFirstAttached(dart);
    dart->SetSelected(first, piece, 1, 1);
    return dart;
}

double DartDepth(const Cmatper& dart, const CContourPoint& start, const Celement& piece)
{
    const CContourPoint* end = dart.FindEndPoint(piece, start);
    if (!end)
        return 0.0;
    const int base = Design().BaseSizeIndex;
    const Cpoint_type s = PositionAt(start, base), e = PositionAt(*end, base), m = Mid(s, e);
    double dx = 0, dy = 0;
    dart.GetPosition(dx, dy, base, 0);
    const double depth = std::hypot(dx - m.x, dy - m.y);
    // The sign tells the side: negative when the tip lies left of the line from start to end, with
    // y upwards. For a start at (0,0), an end at (4,0) and a tip at (2,3) the sum is 4 * 3 = 12,
    // so the depth is -3.
    return (s.y - e.y) * (dx - m.x) + (e.x - s.x) * (dy - m.y) > 0 ? -depth : depth;
}

int DartDepthIsUniform(const Cmatper& dart, const CContourPoint& start, const Celement& piece)
{
    const CDesignContext& d = Design();
    const bool second = d.SecondSizeSetEnabled && d.SecondSetSizeCount > 1;
    // With a single size there is nothing to compare, and the answer is 0, not 1.
    if (d.SizeCount <= 1 && !second)
        return 0;
    const CContourPoint* end = dart.FindEndPoint(piece, start);
    if (!end)
        return 0;
    auto depthAt = [&](int size, bool secondSet) {
        const Cpoint_type m = Mid(PositionAt(start, size, secondSet), PositionAt(*end, size, secondSet));
        double x = 0, y = 0;
        dart.GetPosition(x, y, size, secondSet ? 1 : 0);
        // Without a sign, unlike DartDepth, so a tip on the other side of the mouth at equal
        // distance counts as equal.
        return std::hypot(x - m.x, y - m.y);
    };
    // Both sets are held against the first set's base size, and the second set's own base is
    // skipped below.
    const double reference = depthAt(d.BaseSizeIndex, false);
    for (int s = 0; s < d.SizeCount; ++s)
        if (s != d.BaseSizeIndex && std::fabs(depthAt(s, false) - reference) > d.Tolerance)
            return 0;
    if (d.SecondSizeSetEnabled)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            if (s != d.SecondSetBaseIndex && std::fabs(depthAt(s, true) - reference) > d.Tolerance)
                return 0;
    return 1;
}

// Returns the first match in contour order, then in chain order. The start argument is written
// only when a dart is found, so callers must test the result first.
Cmatper* FindSelectedDart(CContourPoint** start)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o); dart && dart->IsSelected()) {
                if (start)
                    *start = p;
                return dart;
            }
    }
    return nullptr;
}

int UnselectAttachedObjects(Celement* piece, int noRedraw)
{
    // A null piece means the current one; if there is none either, nothing is changed and the
    // result is 0.
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece)
        return 0;
    int any = 0;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (!o->IsSelected())
                continue;
            any = 1;
            o->SetSelected(p, piece, 0, noRedraw);
            // Darts are also invalidated here with their contour and start point, unless the
            // caller wants no redraw.
            if (auto* dart = dynamic_cast<Cmatper*>(o); dart && !noRedraw)
                dart->Invalidate(*piece, *p);
        }
    }
    return any;
}
