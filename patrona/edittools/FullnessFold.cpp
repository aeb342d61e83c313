/*
 * Opens fullness into a piece or folds part of it inward, both between the piece's two marked
 * outline points, S and P. For fullness, the dialog converts between chord and angle on a circle
 * whose radius is the distance from S to P. OnOK stores the chords in the shared
 * FullnessFoldState, and RunFullness passes them to FullnessSpread, which turns the outline on
 * either side of P about S. FoldIn instead copies the outline from S to P into an internal
 * contour, mirrors it across the line through them and removes the points between from the
 * outline. Both refuse templates and return 0 when they stop early.
 */
#include "patrona/edittools/FullnessFold.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/edittools/RangeToolWindows.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/DartSpread.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"
#include "platform/text.h"

CFullnessFoldState& FullnessFoldState()
{
    // One instance serves every call, so the chords stored by OnOK are the ones the next dialog
    // starts with.
    static CFullnessFoldState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, FullnessFoldState);

namespace {

constexpr double Degrees = 180.0 / std::numbers::pi;

// The text is rounded to a tenth for display, while m_angle keeps the full value: 28.955 shows as
// 29.0.
std::string AngleText(double degrees)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%6.1f", degrees);
    return buffer;
}

// Chords sit in even slots and angles in odd ones, so slot / 2 gives the side and slot % 2 the
// kind. SetText and the two Changed methods rely on this layout.
int SlotOf(int id)
{
    switch (id) {
    case CFullnessDlg::Chord1: return 0;
    case CFullnessDlg::Angle1: return 1;
    case CFullnessDlg::Chord2: return 2;
    case CFullnessDlg::Angle2: return 3;
    default: return -1;
    }
}

}  // namespace

void CFullnessDlg::OnInitDialog()
{
    double chords[2] = {FullnessFoldState().FullnessChord1, FullnessFoldState().FullnessChord2};
    for (int i = 0; i < 2; ++i) {
        // A chord can't exceed the diameter, so a stored one that is too long for this radius
        // starts as zero. The zero radius is tested first to avoid the division.
        if (m_radius == 0.0 || std::fabs(chords[i] / m_radius / 2) > 1)
            chords[i] = 0.0;
        // Half the chord over the radius is the sine of half the angle. With radius 20 and chord
        // 10, asin(0.25) is 14.48 degrees, so the angle is 28.96.
        m_angle[i] = m_radius == 0.0 ? 0.0 : 2 * SafeAsin(chords[i] / (2 * m_radius)) * Degrees;
        m_text[2 * i] = FormatLength(chords[i]);
        m_text[2 * i + 1] = AngleText(m_angle[i]);
    }
}

void CFullnessDlg::SetText(int id, const std::string& text)
{
    const int slot = SlotOf(id);
    if (slot < 0)
        return;
    m_text[slot] = text;
    if (slot % 2 == 0)
        ChordChanged(slot / 2);
    else
        AngleChanged(slot / 2);
}

const std::string& CFullnessDlg::Text(int id) const
{
    // The result is a reference, so an unknown id needs a string that outlives the call.
    static const std::string none;
    const int slot = SlotOf(id);
    return slot < 0 ? none : m_text[slot];
}

void CFullnessDlg::ChordChanged(int which)
{
    double chord = 0;
    // Text that doesn't parse leaves the angle as it was, and the chord field itself is never
    // rewritten here, so typing isn't disturbed.
    if (!ParseLength(m_text[2 * which], &chord))
        return;
    if (m_radius == 0.0 || std::fabs(chord / m_radius / 2) > 1)
        chord = 0.0;
    m_angle[which] = m_radius == 0.0 ? 0.0 : 2 * SafeAsin(chord / (2 * m_radius)) * Degrees;
    m_text[2 * which + 1] = AngleText(m_angle[which]);
}

void CFullnessDlg::AngleChanged(int which)
{
    double angle = 0;
    if (!platform::ReadDecimal(m_text[2 * which + 1], angle))
        return;
    // Half a turn gives the longest chord, the diameter. Beyond it both fields go back to zero,
    // including the one being typed in.
    if (std::fabs(angle) > 180) {
        m_angle[which] = 0.0;
        m_text[2 * which] = FormatLength(0.0);
        m_text[2 * which + 1] = AngleText(0.0);
        return;
    }
    m_angle[which] = angle;
    m_text[2 * which] = FormatLength(2 * m_radius * std::sin(angle / Degrees / 2));
}

// Returns 0 when both chords parse, otherwise the id of the first field that doesn't. The state is
// written after both checks, so a failure leaves the earlier chords untouched.
int CFullnessDlg::OnOK()
{
    double c1 = 0, c2 = 0;
    if (ParseLength(m_text[0], &c1) != 1)
        return Chord1;
    if (ParseLength(m_text[2], &c2) != 1)
        return Chord2;
    FullnessFoldState().FullnessChord1 = c1;
    FullnessFoldState().FullnessChord2 = c2;
    return 0;
}

int CFullnessDlg::DoModal()
{
    OnInitDialog();
    return RunFullnessWindow(*this);
}

namespace {

// A curve point at the range end becomes a corner; its plain neighbours get curve points
// in the middle of their segments so that the curves keep their shape.
void MakeCorner(Celement& piece, CContourPoint* point)
{
    if (!point->IsCurvePoint())
        return;
    // The list is built before any insertion, so the previous point is still the original
    // neighbour. The first pass handles the segment before the point, the second the one after it.
    for (CContourPoint* n : {piece.GetPrevPoint(point), point}) {
        CContourPoint* a = n;
        CContourPoint* b = piece.GetNextPoint(n);
        CContourPoint* neighbour = a == point ? b : a;
        if (neighbour->IsCurvePoint())
            continue;
        if (CContourPoint* mid =
                InsertPiecePoint(piece, a, (a->GetX() + b->GetX()) / 2, (a->GetY() + b->GetY()) / 2))
            mid->SetCurve(1);
    }
    point->SetCurve(0);
}

int IsInsideOrOn(CContourPath& path, const Cpoint_type& p)
{
    const double t = Design().Tolerance;
    return path.ContainsPoint(p.x, p.y, t, t);
}

// With Alt: the fold points where the bisector of S and P crosses the outline farthest
// apart, ordered the shorter way round and made the range.
bool BisectorRange(Celement& piece, CContourPoint*& s, CContourPoint*& p)
{
    const double sx = s->GetX(), sy = s->GetY(), px = p->GetX(), py = p->GetY();
    const double len = std::hypot(px - sx, py - sy);
    if (len < Design().Tolerance)
        return false;
    const double mx = (sx + px) / 2, my = (sy + py) / 2;
    // This is the S to P vector turned by a quarter turn at its full length, so the two ends of
    // the bisector line lie len from the midpoint on either side.
    const double ux = -(py - sy) / len * len, uy = (px - sx) / len * len;
    CContourPath path(&piece, piece.GetFirstPoint(), piece.GetFirstPoint(), Design().BaseSizeIndex);
    CPathIntersection* chain = path.IntersectLine(mx - ux, my - uy, mx + ux, my + uy);
    std::vector<Cpoint_type> hits;
    for (CPathIntersection* h = chain; h; h = h->Next())
        hits.emplace_back(h->GetX(), h->GetY());
    if (chain)
        chain->DeleteChain();
    // Starting below zero lets the first pair win. With fewer than two crossings it stays at -1
    // and the test after the loops fails.
    double far = -1;
    Cpoint_type a, b;
    for (size_t i = 0; i < hits.size(); ++i)
        for (size_t j = i + 1; j < hits.size(); ++j)
            if (const double d = std::hypot(hits[i].x - hits[j].x, hits[i].y - hits[j].y); d > far) {
                far = d;
                a = hits[i];
                b = hits[j];
            }
    if (far < Design().Tolerance)
        return false;
    CContourPoint* first = AddPointAtCursor(a.x, a.y, true, &piece, false, false, true);
    CContourPoint* second = first ? AddPointAtCursor(b.x, b.y, true, &piece, false, false, true) : nullptr;
    if (!first || !second)
        return false;
    // The two added points change the outline, so lengths are measured on a new path rather than
    // on the one used for the crossings.
    CContourPath fresh(&piece, piece.GetFirstPoint(), piece.GetFirstPoint(), Design().BaseSizeIndex);
    // If the way from first to second is 30 and the way back is 50, first becomes S. The caller's
    // S and P change only once both points exist.
    const bool forward = fresh.LengthBetween(first->GetIndex(), second->GetIndex()) <=
                         fresh.LengthBetween(second->GetIndex(), first->GetIndex());
    s = forward ? first : second;
    p = forward ? second : first;
    piece.SetMarkedPointA(s);
    piece.SetMarkedPointB(p);
    DropEqualSegmentsAtPoint(s->GetId());
    DropEqualSegmentsAtPoint(p->GetId());
    return true;
}

}  // namespace

int RunFullness(int dartForm)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return 0;
    CContourPoint* s = piece->GetMarkedPointA();
    CContourPoint* p = piece->GetMarkedPointB();
    if (!s || !p)
        return 0;
    piece->Recalc(-1, 0, 0);
    // This distance is the radius for both the dialog and the spread. FullnessSpread divides by
    // it, so coinciding points must be turned away here.
    const double d = std::hypot(p->GetX() - s->GetX(), p->GetY() - s->GetY());
    if (d < Design().Tolerance)
        return 0;
    CFullnessDlg dlg(d);
    if (dlg.DoModal() != 1)
        return 0;
    const double t = Design().Tolerance;
    if (std::fabs(FullnessFoldState().FullnessChord1) < t &&
        std::fabs(FullnessFoldState().FullnessChord2) < t)
        return 0;
    // At 89 degrees the chord is about 1.4 times the distance from S to P: with 20 between them,
    // the limit is near 28.04.
    if (std::fabs(dlg.Angle1Degrees()) >= 89 || std::fabs(dlg.Angle2Degrees()) >= 89)
        return 0;
    // Negative chords turn the sides the opposite way, which is refused in dart form but allowed
    // otherwise.
    if (dartForm && (FullnessFoldState().FullnessChord1 < 0 || FullnessFoldState().FullnessChord2 < 0))
        return 0;
    FullnessSpread(*piece, p, s, FullnessFoldState().FullnessChord1, FullnessFoldState().FullnessChord2, d,
                   dartForm);
    SelectContourPointRange(p, p);
    piece->RemoveLoops();
    piece->RemoveCollinearPoints(t, 0, 0, 0);
    if (AutoReseamOn())
        ReseamPiece(piece, -1, 0);
    piece->Recalc(-1, 1, 0);
    return 1;
}

// P is the end that opens and S the pivot that stays put. chord1 is how far P moves and chord2 how
// far its twin N moves, both measured straight. With d 20, chord1 10 and chord2 0, the side ending
// at P turns 28.96 degrees and a gap of 10 opens.
void FullnessSpread(Celement& piece, CContourPoint* p, CContourPoint* s, double chord1, double chord2,
                    double d, int dartForm)
{
    if (std::fabs(chord1) > 2 * std::fabs(d))
        chord1 = 0.0;
    if (std::fabs(chord2) > 2 * std::fabs(d))
        chord2 = 0.0;
    if (dartForm && chord1 < 0.001 && chord2 < 0.001)
        return;
    MakeCorner(piece, p);
    MakeCorner(piece, s);
    const double a1 = 2 * SafeAsin(chord1 / d / 2), a2 = 2 * SafeAsin(chord2 / d / 2);
    // The slash: N right after P takes P's notches and grading links.
    CContourPoint* n = piece.InsertPoint(*p, p, 1, 1);
    n->SetGradePoint(p->IsGradePoint());
    p->DeleteNotches();
    // Copies of the positions before the turn, so the side test and the centre of rotation use the
    // unopened outline.
    const Cpoint_type sp(s->GetX(), s->GetY()), pp(p->GetX(), p->GetY());
    for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial()) {
        if (e->GetSpecialKind() == SpecialKindBaseLine)
            continue;
        // Each internal element goes with the outline half on its side of the line S to P, judged
        // in the base size. Base lines stay where they are.
        const bool left = e->IsLeftOfLine(sp, pp, Design().BaseSizeIndex) != 0;
        e->Rotate(left ? a1 : -a2, sp.x, sp.y, -1, 0, 0, 0);
    }
    CContourPoint *from = nullptr, *to = nullptr;
    const bool notches = FindNotchRange(piece, nullptr, nullptr, from, to);
    // Notch parameters must be taken before the outline turns, since PlaceNotchesPerSize sets the
    // notches again afterwards from them over the same range.
    if (notches)
        StoreNotchParameters(piece, from, to);
    // The two ranges leave out S and meet at P and N, which coincide until now. Turning them in
    // opposite directions opens the outline there.
    piece.Rotate(a1, sp.x, sp.y, piece.GetNextPoint(s), p, -1, 0, 0);
    piece.Rotate(-a2, sp.x, sp.y, n, piece.GetPrevPoint(s), -1, 0, 0);
    piece.InvalidatePaths();
    // A dart whose legs the spread made unequal is trued again.
    TrueAllDarts(piece);
    if (notches)
        PlaceNotchesPerSize(piece, from, to);
}

int FoldIn()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return 0;
    CContourPoint* s = piece->GetMarkedPointA();
    CContourPoint* p = piece->GetMarkedPointB();
    if (!s || !p || s == p)
        return 0;
    if (PointRangeState().ToolAltHeld && !BisectorRange(*piece, s, p))
        return 0;
    // Both ends stay on the outline as the ends of the straight fold edge, so they become corners
    // and grade points before they are copied into the flap.
    for (CContourPoint* end : {s, p}) {
        end->SetCurve(0);
        end->SetGradePoint(1);
    }
    // The flap: the outline from S forward to P as an internal contour.
    Ccont points;
    for (CContourPoint* q = s;; q = piece->GetNextPoint(q)) {
        // The index passed is that of the last point so far, -1 for the first copy, so the copies
        // keep outline order with S first and P last.
        points.InsertPointCopyAt(points.GetPointCount() - 1, *q, 1);
        if (q == p)
            break;
    }
    std::unique_ptr<CspContour> flap(NewInternalContourFrom(points, 0));
    points.DeleteAll();
    if (!flap || flap->GetPointCount() < 2)
        return 0;
    flap->Contour().FlipNotchAngles(1, 0);
    const int last = flap->GetPointCount() - 1;
    // The fold line per size, in the second size set too when it is on.
    const CFoldLine fold = FoldLineOf(*flap->GetPointAt(0), *flap->GetPointAt(last));
    // Internal elements on the flap fold over with it.
    std::unique_ptr<CContourPath> flapPath(flap->CreateOutline(Design().BaseSizeIndex));
    // This runs before the flap's own points are mirrored and before the flap joins the piece, so
    // elements are tested against the unfolded shape and the flap isn't mirrored as one of them.
    // One anchor point decides for the whole element.
    for (Cspecial_list* e = piece->GetFirstSpecial(); e && flapPath; e = e->GetNextSpecial()) {
        const int kind = e->GetSpecialKind();
        if (kind == SpecialKindBaseLine || kind == SpecialKindFixedDim || kind == SpecialKindBlockDim ||
            !IsInsideOrOn(*flapPath, InternalAnchor(*e)))
            continue;
        e->MirrorPerSizeBothSets(fold.first.x1.data(), fold.first.y1.data(), fold.first.x2.data(),
                                 fold.first.y2.data(), fold.second.x1.data(), fold.second.y1.data(),
                                 fold.second.x2.data(), fold.second.y2.data());
        if (auto* c = dynamic_cast<CspContour*>(e)) {
            c->AdjustAfterMirror();
            c->InvalidateCaches();
        }
        if (kind == SpecialKindButton)
            e->SetAttributeCode(e->GetCode() % 1000 / 10 * 10);
    }
    // The first and last points lie on the fold line, so mirroring would leave them in place and
    // they are skipped.
    for (int i = 1; i < last; ++i)
        MirrorBothSets(*flap->GetPointAt(i), fold);
    flap->InvalidateCaches();
    flap->GradeIntermediatePoints();
    flap->UpdateContourNotches();
    piece->AddSpecial(flap.get(), 0, 0, 0, 0);
    s->DeleteNotches();
    for (CContourPoint* q = piece->GetNextPoint(s); q != p;) {
        // The next point is fetched first because q is gone from the outline after the removal.
        // When the loop ends, S and P are direct neighbours.
        CContourPoint* next = piece->GetNextPoint(q);
        q->DeleteNotches();
        piece->RemovePoint(q, 0, 1, 0, 1);
        q = next;
    }
    piece->InvalidatePaths();
    GradeIntermediatePoints(*piece, 1);
    UpdateContourNotches(*piece, 0);
    return 1;
}

void InstallFullnessFold()
{
    // The piece argument is ignored in both hooks, as each function takes the current piece
    // itself. Passing 0 selects the plain form, which accepts negative chords.
    PointRangeHooks().Fullness = [](Celement&) { return RunFullness(0); };
    PointRangeHooks().FoldIn = [](Celement&) { return FoldIn(); };
}
