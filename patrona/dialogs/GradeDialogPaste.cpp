// Copy and paste of grading in the grade dialog: the copy keeps where the copied point
// lies on its piece, and the paste decides per axis whether to mirror, from the side
// of the piece centre or from the direction the contour runs; and the paste along the
// contour normal.
#include <cmath>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/PositionList.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

// Works in the position's own axes when it has an angle and the angle display is on: turn in if
// needed, copy, mirror, turn back. It always returns true, which PasteToSelectedObjects uses as
// its sign that something was pasted.
bool PasteClipboardInto(const CgradeDialog& bar, CPointPosition& p, bool pasteX, bool pasteY, bool mirrorX,
                        bool mirrorY)
{
    const CContourPoint& clip = GradeClipboard();
    const double angle = p.GetGradeAngle();
    const bool turned = std::fabs(angle) > Design().Tolerance && bar.ShowGradeAngle;
    // Only a paste of one axis needs the old deltas turned in, because the other axis is kept and
    // must be in the same frame as the pasted one. When both are replaced, nothing old survives to
    // be turned.
    if (turned && pasteX != pasteY)
        p.TurnDeltas(0, angle, true, true);
    p.CopyGradingFrom(clip, pasteX, pasteY);
    p.CopyRuleNames(clip);
    // Mirroring comes before the turn back, hence the plain axes in these calls. An axis that is
    // not pasted is never mirrored, whatever its flag says.
    if (pasteX && mirrorX)
        p.MirrorAxis(true, false, false, true);
    if (pasteY && mirrorY)
        p.MirrorAxis(false, false, false, true);
    if (turned)
        p.TurnDeltas(angle, 0, true, true);
    return true;
}

bool PasteByCentreSide(const CgradeDialog& bar, CPointPosition& p, bool pasteX, bool pasteY, double cx,
                       double cy)
{
    // A negative product means that source and target lie on opposite sides of their centres. With
    // a copied offset of -30 and a target at 80 on a piece centred at 50, 30 * -30 is below 0 and
    // X is mirrored. An offset of 0 on either side never mirrors.
    const CGradeDialogState& st = GradeDialogState();
    return PasteClipboardInto(bar, p, pasteX, pasteY, (p.GetX() - cx) * st.copiedOffsetX < 0,
                              (p.GetY() - cy) * st.copiedOffsetY < 0);
}

bool PasteByDirection(const CgradeDialog& bar, CContourPoint& point, bool pasteX, bool pasteY, double cx,
                      double cy, Ccont& contour, CPointPosition* target = nullptr)
{
    // For a dart, the contour point carrying it supplies the direction and the sides, while the
    // grading goes into the dart's own point.
    CPointPosition& into = target ? *target : point;
    const CContourPoint *a = nullptr, *b = nullptr;
    double e = 0, f = 0;
    // Without neighbours there are no legs to measure, and a, b, e and f must not be used below,
    // so the centre side decides.
    if (!ContourNeighbours(contour, point, a, e, b, f))
        return PasteByCentreSide(bar, into, pasteX, pasteY, cx, cy);
    const double tol = Design().Tolerance;
    // Sums the legs before and after the point, each divided by its e or f. With legs of 10
    // running straight up and e and f both 10, tx is 0 and ty is 2.
    const double tx = (point.GetX() - a->GetX()) / e + (b->GetX() - point.GetX()) / f;
    const double ty = (point.GetY() - a->GetY()) / e + (b->GetY() - point.GetY()) / f;
    // The conditional takes the whole && as its test. Where the contour runs across the axis, ty
    // is near zero and the centre side stands in; otherwise the sign of ty decides. If X is not
    // pasted, the value has no effect.
    const bool sideA = pasteX && std::fabs(ty) < tol ? point.GetX() < cx : ty > 0;
    const bool sideB = pasteY && std::fabs(tx) < tol ? point.GetY() < cy : tx < 0;
    const CContourPoint& clip = GradeClipboard();
    // The sign of the clipboard's centre-relative position picks the sense: with sideA true, a
    // clipboard X of 12 mirrors and one of -12 does not. Zero counts with the negative side.
    bool mirrorX = clip.GetX() > 0 ? sideA : !sideA;
    bool mirrorY = clip.GetY() > 0 ? sideB : !sideB;
    // Where neither contour gives the axis a side (both run across it), the sides of
    // the piece centre decide, as the centre-side paste does; otherwise two points of
    // one seam would get opposite gradings by their height alone.
    const CGradeDialogState& st = GradeDialogState();
    if (pasteX && std::fabs(ty) < tol && std::fabs(clip.GetX()) < tol)
        mirrorX = (point.GetX() - cx) * st.copiedOffsetX < 0;
    if (pasteY && std::fabs(tx) < tol && std::fabs(clip.GetY()) < tol)
        mirrorY = (point.GetY() - cy) * st.copiedOffsetY < 0;
    return PasteClipboardInto(bar, into, pasteX, pasteY, mirrorX, mirrorY);
}

// The clipboard's step length of every size laid along the left normal of the mean
// direction of the contour's base-size path through the point; negative below the base.
void PasteAlongNormal(const Ccont& contour, CContourPoint& p)
{
    double bx = 0, by = 0, ax = 0, ay = 0, theta = 0;
    // If no path runs through the point, theta stays 0 and the lengths are laid along the X axis.
    if (PathPointsAround(contour, p, bx, by, ax, ay)) {
        const double eps = Design().Tolerance / 1000;
        double ux = p.GetX() - bx, uy = p.GetY() - by, dx = ax - p.GetX(), dy = ay - p.GetY();
        // Both legs are brought to length 1 so that a long one does not outweigh a short one. A
        // leg shorter than eps is left as it is, which avoids dividing by zero and lets the other
        // leg set the direction.
        if (const double l = std::hypot(ux, uy); l > eps)
            ux /= l, uy /= l;
        if (const double l = std::hypot(dx, dy); l > eps)
            dx /= l, dy /= l;
        const double sx = ux + dx, sy = uy + dy;
        // The left normal of (sx, sy) is (-sy, sx). Two legs along +X give (2, 0) and so a theta
        // of 90 degrees. If the legs cancel out, the incoming leg's own angle is taken when it
        // runs towards +X, otherwise 0.
        theta = std::hypot(sx, sy) < eps ? (ux > eps ? std::atan2(uy, ux) : 0) : std::atan2(sx, -sy);
    }
    const CContourPoint& clip = GradeClipboard();
    const int base = Design().BaseSizeIndex;
    for (int k = 0; k < Design().SizeCount; ++k) {
        if (k == base)
            continue;
        // The length has no sign, so sizes below the base are negated to go to the other side.
        // Deltas of 3 and 4 give 5: at 90 degrees that is (0, 5) above the base and (0, -5) below
        // it. The base size is skipped.
        double m = std::hypot(clip.GetDX(k), clip.GetDY(k));
        if (k < base)
            m = -m;
        p.SetDX(k, m * std::cos(theta));
        p.SetDY(k, m * std::sin(theta));
    }
}

}  // namespace

void CgradeDialog::CopyGrading()
{
    // Has to come first, since the shift below works on the clipboard it fills. The clipboard's
    // position and the copied offsets become relative to the piece centre, which is what the
    // pastes compare; without a piece they stay absolute.
    CopyGradingToClipboard();
    Celement* piece = GetCurrentPiece();
    double cx = 0, cy = 0;
    if (piece)
        PieceCentre(*piece, cx, cy);
    CContourPoint& clip = GradeClipboard();
    clip.SetX(clip.GetX() - cx);
    clip.SetY(clip.GetY() - cy);
    CGradeDialogState& st = GradeDialogState();
    st.copiedOffsetX = st.copiedX - cx;
    st.copiedOffsetY = st.copiedY - cy;
}

// Pastes object by object, with its own mirroring for each, and returns 1 if something was
// recorded. It opens no undo step itself: PasteCommand has done so before the call.
int CgradeDialog::PasteToSelectedObjects(int index, Celement& piece, bool pasteX, bool pasteY, bool byCentre)
{
    double cx = 0, cy = 0;
    PieceCentre(piece, cx, cy);
    bool recorded = false;
    // Saves the piece just before its first change and only once, so a selection without a target
    // records nothing and later objects do not overwrite the saved state.
    auto record = [&] {
        if (!recorded)
            GetUndoManager()->SavePiece(index, 0, &piece);
        recorded = true;
    };
    bool pasted = false;
    if (piece.GetMarkedPointA()) {
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            if (!p->IsSelected() || !p->IsGradePoint())
                continue;
            record();
            pasted = byCentre ? PasteByCentreSide(*this, *p, pasteX, pasteY, cx, cy)
                              : PasteByDirection(*this, *p, pasteX, pasteY, cx, cy, piece);
            // Runs after the paste, so that the constraint acts on the new grading.
            ConstrainGradingToPartner(piece, *p);
        }
    } else {
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
                auto* dart = dynamic_cast<Cmatper*>(o);
                if (!dart || !dart->IsSelected())
                    continue;
                record();
                pasted = byCentre
                             ? PasteByCentreSide(*this, dart->DartPoint(), pasteX, pasteY, cx, cy)
                             : PasteByDirection(*this, *p, pasteX, pasteY, cx, cy, piece, &dart->DartPoint());
            }
        }
    }
    // Internal elements get their turn only if no contour point or dart took the grading.
    if (!pasted) {
        // Internal elements paste by the centre side into their selected positions; the
        // selected point of a closed internal contour by the way that contour runs.
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = static_cast<Cspecial_list*>(s->GetNext())) {
            if (s->GetSelection() <= 0)
                continue;
            const int kind = s->GetSpecialKind();
            if (kind == SpecialKindFixedDim || kind == SpecialKindBlockDim)
                continue;
            if (auto* contour = dynamic_cast<CspContour*>(s)) {
                const int n = s->GetSelection();
                // The selection of an internal contour is a point number counted from 1: 3 means
                // index 2. A number beyond the last point gives null and the contour is skipped.
                CContourPoint* p = n <= contour->GetPointCount() ? contour->GetPointAt(n - 1) : nullptr;
                if (!p || !p->IsGradePoint())
                    continue;
                record();
                if (byCentre || !contour->IsClosed())
                    PasteByCentreSide(*this, *p, pasteX, pasteY, cx, cy);
                else
                    PasteByDirection(*this, *p, pasteX, pasteY, cx, cy, contour->Contour());
                contour->InvalidateCaches();
                continue;
            }
            std::vector<CPointPosition*> positions;
            s->CollectPositions(positions, 1);
            for (CPointPosition* position : positions) {
                if (!position->IsGradePoint())
                    continue;
                record();
                PasteByCentreSide(*this, *position, pasteX, pasteY, cx, cy);
            }
        }
    }
    return recorded ? 1 : 0;
}

int CgradeDialog::PasteSelectionGrading(bool pasteX, bool pasteY)
{
    Celement* piece = GetCurrentPiece();
    if (!GradeClipboardValid() || !piece)
        return 0;
    const int index = GetCurrentPieceIndex();
    // Taken before the paste, while the notches still match the old grading; the result later
    // tells RefreshAfterGrading whether they were stored.
    const int notches = StoreSelectionNotches(*piece);
    bool byCentre = (platform::HeldKeyModifiers() & platform::MK_SHIFT) != 0;
    // Shift reverses the configured default. With the setting at 0, a plain paste goes by the
    // centre side and a Shift paste by direction; with another value it is the other way round.
    // The choice matters only when PasteEachObject is on.
    if (platform::GetProfileInt(platform::kVelmoraIni, NotchSettingsSection(), "NewPasteRelativeDefault",
                                0) == 0)
        byCentre = !byCentre;
    int changed = 0;
    if (PasteEachObject) {
        changed = PasteToSelectedObjects(index, *piece, pasteX, pasteY, byCentre);
    } else {
        CPositionList list;
        CollectPiecePositions(list, 0, 1, piece);
        if (list.GetCount() > 0) {
            changed = 1;
            GetUndoManager()->SavePiece(index, 0, piece);
        }
        // This way copies the grading as it stands, without mirroring, to each selected grade
        // position.
        for (CPointPosition* p : list.GetPositions()) {
            if (!p->IsGradePoint())
                continue;
            const double angle = p->GetGradeAngle();
            const bool turned = std::fabs(angle) > Design().Tolerance && ShowGradeAngle;
            if (turned)
                p->TurnDeltas(0, angle, true, true);
            // Both axes are read after the turn and before the copy, so the one not pasted is put
            // back in the same frame, and the final turn then treats old and new deltas alike.
            CGradedValueArray keepX, keepY;
            p->GetArray(keepX, true, true);
            p->GetArray(keepY, false, true);
            p->CopyGradingFrom(GradeClipboard(), pasteX, pasteY);
            p->CopyRuleNames(GradeClipboard());
            if (!pasteX)
                p->SetArray(keepX, true, true, true);
            if (!pasteY)
                p->SetArray(keepY, false, true, true);
            if (turned)
                p->TurnDeltas(angle, 0, true, true);
            ConstrainPositionToPartner(*piece, *p);
        }
    }
    if (changed) {
        piece->Recalc(-1, 0, 0);
        RefreshAfterGrading(notches);
        Design().DocumentModified = 1;
        RebuildPieceGroup(index, 0);
    }
    return changed;
}

// Stores the notches only if a selected contour point is a grade point, and returns 1 in that
// case. Selected darts and internal elements alone give 0.
int CgradeDialog::StoreSelectionNotches(Celement& piece)
{
    bool grade = false;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        grade = grade || (piece.GetPointAt(i)->IsSelected() && piece.GetPointAt(i)->IsGradePoint());
    if (!grade)
        return 0;
    StoreNotchParameters(piece, nullptr, nullptr);
    return 1;
}

void CgradeDialog::PasteCommand(bool pasteX, bool pasteY)
{
    // The step must be open before the paste, because SavePiece is called inside it.
    GetUndoManager()->BeginStep(static_cast<unsigned>(gradebar::PasteStringId), 1);
    // Nothing pasted leaves no empty step behind.
    if (PasteSelectionGrading(pasteX, pasteY))
        GetUndoManager()->EndStep();
    else
        GetUndoManager()->CancelStep();
}

void CgradeDialog::PastePerpendicular()
{
    Celement* piece = GetCurrentPiece();
    // The conditions are tested here as well as in UpdateCommand, so a direct call cannot open an
    // undo step with nothing to paste.
    if (!piece || !GradingEnabled || Design().SizeCount < 2 || !GradeClipboardValid() || piece->IsTemplate())
        return;
    // Without a selected range the selected points of the selected internal contours.
    std::vector<std::pair<CspContour*, std::vector<CContourPoint*>>> inner;
    if (!piece->GetMarkedPointA()) {
        for (CspContour* contour : InternalContoursOf(*piece))
            if (contour->GetSelection() != 0) {
                std::vector<CContourPoint*> points = SelectedInternalPoints(*contour);
                // Contours left without a grade point are not listed, and an empty list returns
                // before the undo step begins.
                std::erase_if(points, [](const CContourPoint* p) { return !p->IsGradePoint(); });
                if (!points.empty())
                    inner.emplace_back(contour, std::move(points));
            }
        if (inner.empty())
            return;
    }
    const int index = GetCurrentPieceIndex();
    GetUndoManager()->BeginStep(static_cast<unsigned>(gradebar::PasteStringId), 1);
    GetUndoManager()->SavePiece(index, 0, piece);
    // Brings the piece up to date before the normals are taken from its paths.
    piece->Recalc(-1, 0, 0);
    if (piece->GetMarkedPointA()) {
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            CContourPoint* p = piece->GetPointAt(i);
            if (p->IsSelected() && p->IsGradePoint())
                PasteAlongNormal(*piece, *p);
        }
        GradeIntermediatePoints(*piece, 1);
        ReseamAfterEdit(*piece);
    }
    // With a marked range this list is empty and the loop does nothing, so a paste changes either
    // the outer contour or the internal ones. Caches are dropped before the points in between are
    // graded from the new values.
    for (auto& [contour, points] : inner) {
        for (CContourPoint* p : points)
            PasteAlongNormal(contour->Contour(), *p);
        contour->InvalidateCaches();
        contour->GradeIntermediatePoints();
    }
    piece->Recalc(-1, 1, 0);
    UpdateFromData();
    Design().DocumentModified = 1;
    RebuildPieceGroup(index, 0);
    GetUndoManager()->EndStep();
}
