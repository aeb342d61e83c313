// The grading modes of matching notches over a scope of pieces: set for every size, or
// used to place each notch again in every graded size from its base-size place.

#include <cmath>
#include <vector>

#include "patrona/commands/InternalsChange.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

// Saves the piece ahead of its first change and only once, however many notches match. An undo
// index of -1 means that nothing is saved, yet the flag still turns true.
void Record(int undoIndex, bool& recorded)
{
    if (!recorded && undoIndex != -1)
        GetUndoManager()->SavePiece(undoIndex, 0);
    recorded = true;
}

// The length along a size's path from point a to point b; 0 for the same point.
double Along(CContourPath& path, int a, int b) { return a == b ? 0.0 : path.LengthBetween(a, b); }

// Runs the given function over the notch contours of each piece in scope and refreshes only the
// pieces where it reports a match. The result is 1 when at least one piece matched, and 0 too when
// there is no piece array.
template <class F>
int ForScope(const CInternalsChange& c, const F& f)
{
    int any = 0;
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetCount(1); ++i)
        if (Celement* piece = pieces->GetAt(i); piece && InChangeScope(c.scope, i)) {
            // Starts afresh for each piece but is shared by its contours, so a piece with several
            // matching contours is saved once.
            bool recorded = false;
            int matched = 0;
            for (Ccont* contour : NotchContoursOf(*piece, c))
                matched |= f(*contour, *piece, i, recorded);
            if (!matched)
                continue;
            any = 1;
            if (AutoReseamFlags())
                ReseamPiece(piece, -1, 0);
            Design().DocumentModified = 1;
            // Only the current-piece scope rebuilds the group here, after the seam has been
            // renewed.
            if (c.scope == ChangeScopeCurrent)
                RebuildPieceGroup(i, 0);
            piece->Recalc(-1, 0);
            piece->Recalc(-1, 1);
            NoteDesignChanged(kDesignNotchesChanged);
        }
    return any;
}

}  // namespace

// Writes one mode into every size of the first size set's shape for each matching notch; the
// notch's place stays as it is until the notches are regraded.
int SetNotchGradingModes(Ccont& contour, Celement* piece, int undoIndex, int mode,
                         const CInternalsChange& criteria, bool& recorded)
{
    (void)piece;
    const CDesignContext& d = Design();
    int matched = 0;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        for (Cnotch* notch : contour.GetPointAt(i)->GetNotches()) {
            if (!NotchMatches(*notch, criteria))
                continue;
            Record(undoIndex, recorded);
            matched = 1;
            CNotchShape& shape = notch->FirstSetShape;
            // A negative mode means "as in the base size": a base-size mode of 2 is then copied to
            // all sizes.
            const int value = mode >= 0 ? mode : shape.GetModeAt(d.BaseSizeIndex);
            // Bounded by both counts, since a shape may hold fewer sizes than the design.
            for (int s = 0; s < d.SizeCount && s < shape.GetCount(); ++s)
                shape.SetAt(s, value);
        }
    return matched;
}

// Measures where a notch sits in the base size between the grade points around it, then carries
// that place into each other size by the size's own mode. Returns 1 when a notch matched, even if
// its modes left it where it was.
int RegradeContourNotches(Ccont& contour, Celement* piece, int undoIndex, const CInternalsChange& criteria,
                          bool& recorded)
{
    (void)piece;
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    const int count = contour.GetPointCount();
    if (count < 2)
        return 0;
    const int bisector = NotchAngleDirectionOn() ? 1 : 0;
    std::vector<CContourPath*> paths(static_cast<size_t>(d.SizeCount), nullptr);
    for (int m = 0; m < d.SizeCount; ++m)
        paths[size_t(m)] = contour.GetSizePath(m);
    // The base path is the reference for every other size, so without it nothing can be placed.
    if (!paths[size_t(base)])
        return 0;
    int matched = 0;
    for (int i = 0; i < count; ++i) {
        CContourPoint* q = contour.GetPointAt(i);
        if (q->GetNotches().GetSize() == 0)
            continue;
        // The stretch runs from grade point s through q and its next point n to grade point g; a
        // notch of q lies between q and n. Without s, g is not looked for either, and the stretch
        // shrinks to the segment from q to n.
        CContourPoint* s = q->IsGradePoint() ? q : contour.PrevGradePoint(q);
        CContourPoint* n = contour.GetNextPoint(q);
        CContourPoint* g = nullptr;
        if (s)
            g = n->IsGradePoint() ? n : contour.NextGradePoint(n);
        std::vector<double> a(size_t(d.SizeCount), 0.0), b(a), c(a);
        for (int m = 0; m < d.SizeCount; ++m) {
            CContourPath* path = paths[size_t(m)];
            // Points are matched by index, so a size whose path has another number of points
            // cannot be compared. Its lengths stay 0 and the same test skips it again below.
            if (!path || path->GetCount() != count)
                continue;
            a[size_t(m)] = s ? Along(*path, s->GetIndex(), i) : 0.0;
            b[size_t(m)] = Along(*path, i, n->GetIndex());
            c[size_t(m)] = g ? Along(*path, n->GetIndex(), g->GetIndex()) : 0.0;
        }
        for (Cnotch* notch : q->GetNotches()) {
            if (!NotchMatches(*notch, criteria))
                continue;
            if (!matched)
                Design().DocumentModified = 1;
            Record(undoIndex, recorded);
            matched = 1;
            CNotchShape& shape = notch->FirstSetShape;
            const double ak = a[size_t(base)], bk = b[size_t(base)], ck = c[size_t(base)];
            // The base-size distance of the notch past q, measured along the path. With ak the
            // length before q, the notch lies ak + dk from s.
            const double dk = paths[size_t(base)]->LocateDistance(i, shape.PointDistance.GetAt(base));
            for (int m = 0; m < d.SizeCount && m < shape.GetCount(); ++m) {
                CContourPath* path = paths[size_t(m)];
                if (m == base || !path || path->GetCount() != count)
                    continue;
                const double am = a[size_t(m)], bm = b[size_t(m)], cm = c[size_t(m)];
                double dm = 0.0;
                // Say the base size has a, b, c of 10, 20, 10 and dk 10, and this size has 12, 24,
                // 12. Mode 1 keeps the proportion: 20 of 40 is half, half of 48 is 24, less 12
                // gives 12. Mode 2 keeps the distance from s: 20 less 12 gives 8. Mode 3 keeps the
                // distance of 20 to g: 36 less 20 gives 16.
                switch (shape.GetModeAt(m)) {
                case 1: {
                    const double span = ak + bk + ck;
                    // A stretch of practically no length has no proportion; 0 avoids the division
                    // and puts the notch at s.
                    const double r = std::fabs(span) < 0.001 ? 0.0 : (ak + dk) / span;
                    dm = (am + bm + cm) * r - am;
                    break;
                }
                case 2: dm = ak + dk - am; break;
                case 3: dm = bm + cm - (bk + ck - dk); break;
                // Continues with the next size: under any other mode the notch keeps its place in
                // this one.
                default: continue;
                }
                // The distance may fall outside the segment: with ak 10, dk 2 and am 15, mode 2
                // gives -3, a place before q.
                PlaceNotchAtLength(*notch, *path, i, m, dm, bisector);
            }
        }
    }
    return matched;
}

int ApplyNotchGradingModes(const CInternalsChange& criteria, int mode)
{
    GetUndoManager()->BeginStep(60461u, 1);
    const int any = ForScope(criteria, [&](Ccont& contour, Celement& piece, int i, bool& recorded) {
        return SetNotchGradingModes(contour, &piece, i, mode, criteria, recorded);
    });
    // Called whether or not a notch matched, because the step was opened before that was known.
    FinishChangeStep(criteria.scope, any);
    return any;
}

// Uses the modes already stored in the notches, so new modes must be set before this runs to have
// an effect.
int RegradeNotchesInScope(const CInternalsChange& criteria)
{
    GetUndoManager()->BeginStep(60461u, 1);
    const int any = ForScope(criteria, [&](Ccont& contour, Celement& piece, int i, bool& recorded) {
        return RegradeContourNotches(contour, &piece, i, criteria, recorded);
    });
    FinishChangeStep(criteria.scope, any);
    return any;
}
