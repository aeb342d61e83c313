// Building the graded piece of the graded nest tool: contour, darts, internal objects and
// notches take in each size the places of that size's piece, nested on the first point.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

namespace {

constexpr int NestStepName = 60346;
constexpr int ContoursDiffer = 60363;
constexpr int TextsDiffer = 60364;

// The move that puts a picked piece's first point on the new piece's first point. With the nest
// point at (10, 10) and a picked first point at (110, 60) it is (-100, -50), so a picked point at
// (150, 80) lands at (50, 30).
struct Shift {
    double dx = 0.0, dy = 0.0;
};

void Warn(int id)
{
    CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, ""),
             static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
}

Celement* PieceAt(int index)
{
    return index >= 0 && index < Design().PieceArray->GetSize() ? Design().PieceArray->GetAt(index) : nullptr;
}

// A temporary copy of a picked piece turned to start at its chosen point.
std::unique_ptr<Celement> TurnedCopy(const Celement& piece, int start)
{
    // The turn is made on the copy, so the piece on the board keeps its own first point.
    auto copy = std::make_unique<Celement>(piece, 0, nullptr, 0);
    if (start > 0 && start < copy->GetPointCount())
        copy->SetFirstPoint(copy->GetPointAt(start));
    return copy;
}

Cmatper* FirstDart(const CContourPoint& point)
{
    for (CListNode* n = point.GetFirstAttached(); n; n = n->GetNext())
        if (auto* dart = dynamic_cast<Cmatper*>(n))
            return dart;
    return nullptr;
}

// The search starts behind from and ends at stop. Passing the first point as stop gives one round
// of the contour, with that point itself left to the caller.
CContourPoint* NextGradePoint(const Ccont& contour, CContourPoint* from, const CContourPoint* stop)
{
    for (CContourPoint* p = contour.GetNextPoint(from); p && p != stop; p = contour.GetNextPoint(p))
        if (p->IsGradePoint())
            return p;
    return nullptr;
}

// Grade points are paired by their order from the first point, not by position, so both contours
// must start at matching points; that is why the picked piece comes in as a turned copy.
// AddGradedNestSize has already refused pieces with a different number of grade points.
void PlaceContourAtSize(Celement& made, const Celement& picked, int size, const Shift& d)
{
    CContourPoint* f = made.GetFirstPoint();
    CContourPoint* tf = picked.GetFirstPoint();
    f->SetXYAtSize(size, f->GetX(), f->GetY());
    CContourPoint* p = f;
    CContourPoint* t = tf;
    while ((p = NextGradePoint(made, p, f)) && (t = NextGradePoint(picked, t, tf))) {
        p->SetXYAtSize(size, t->GetX() + d.dx, t->GetY() + d.dy);
        Cmatper* dart = FirstDart(*p);
        const Cmatper* other = FirstDart(*t);
        if (dart && other) {
            // The tip is moved by a difference, not set: a tip at (5, 5) whose partner nests at
            // (6, 8) gets (1, 3) added to the place it has at this size.
            const double mx = other->DartPoint().GetX() + d.dx - dart->DartPoint().GetX();
            const double my = other->DartPoint().GetY() + d.dy - dart->DartPoint().GetY();
            double x = 0, y = 0;
            dart->DartPoint().GetXYAtSize(size, &x, &y);
            dart->DartPoint().SetXYAtSize(size, x + mx, y + my);
        }
    }
}

void TrueDarts(Celement& made)
{
    for (int i = 0; i < made.GetPointCount(); ++i) {
        CContourPoint* point = made.GetPointAt(i);
        for (CListNode* n = point->GetFirstAttached(); n; n = n->GetNext())
            if (auto* dart = dynamic_cast<Cmatper*>(n); dart && !CheckDartLegs(*dart, made, *point, nullptr))
                dart->EqualizeLegs(made, *point, DartLegsBisector);
    }
}

// Callers pair the k-th object of a kind with the k-th in the other piece, so list order is kept.
// Base lines are left out, as in CountGradedNestObjects, or they would shift the pairing of the
// lines.
template <class T>
std::vector<T*> SpecialsOf(const Celement& piece)
{
    std::vector<T*> out;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* t = dynamic_cast<T*>(s); t && !dynamic_cast<CspBaseLine*>(s))
            out.push_back(t);
    return out;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void PlacePoint(CPointPosition& to, const CPointPosition& from, int size, const Shift& d)
{
    to.SetXAtSize(size, from.GetXAtSize(size) + d.dx);
    to.SetYAtSize(size, from.GetYAtSize(size) + d.dy);
}

// Carried through all sizes of one build: the two counters hold each warning to a single message
// box, and contourPointPlaced tells PlaceInternals whether intermediate points need grading.
struct InternalsRun {
    int textsWarned = 0;
    int contoursWarned = 0;
    int contourPointPlaced = 0;
};

// A text whose partner is missing or reads differently, apart from case, stays where it is in this
// size; the texts after it are still tried.
void PlaceTexts(const Celement& made, const Celement& picked, int size, const Shift& d, InternalsRun& run)
{
    const auto mine = SpecialsOf<CspText>(made);
    const auto theirs = SpecialsOf<CspText>(picked);
    for (size_t k = 0; k < mine.size(); ++k) {
        if (k >= theirs.size() || !SameTextIgnoringCase(mine[k]->GetText(), theirs[k]->GetText())) {
            if (!run.textsWarned++)
                Warn(TextsDiffer);
            continue;
        }
        PlacePoint(mine[k]->Position(), theirs[k]->Position(), size, d);
    }
}

template <class T>
void PlaceSinglePoints(const Celement& made, const Celement& picked, int size, const Shift& d)
{
    const auto mine = SpecialsOf<T>(made);
    const auto theirs = SpecialsOf<T>(picked);
    for (size_t k = 0; k < mine.size() && k < theirs.size(); ++k)
        PlacePoint(mine[k]->Position(), theirs[k]->Position(), size, d);
}

// Ends are matched by number, so a line drawn the other way round in the picked piece has its ends
// swapped in that size.
void PlaceLines(const Celement& made, const Celement& picked, int size, const Shift& d)
{
    const auto mine = SpecialsOf<CspLine>(made);
    const auto theirs = SpecialsOf<CspLine>(picked);
    for (size_t k = 0; k < mine.size() && k < theirs.size(); ++k)
        for (int end = 1; end <= 2; ++end)
            mine[k]->End(end).SetXYAtSize(size, theirs[k]->End(end).GetX() + d.dx,
                                          theirs[k]->End(end).GetY() + d.dy);
}

int GradePointCount(const Ccont& contour)
{
    int n = 0;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        n += contour.GetPointAt(i)->IsGradePoint() ? 1 : 0;
    return n;
}

void PlaceContours(const Celement& made, const Celement& picked, int size, const Shift& d, InternalsRun& run)
{
    const auto mine = SpecialsOf<CspContour>(made);
    const auto theirs = SpecialsOf<CspContour>(picked);
    for (size_t k = 0; k < mine.size(); ++k) {
        if (k >= theirs.size()) {
            if (!run.contoursWarned++)
                Warn(ContoursDiffer);
            break;
        }
        Ccont& to = mine[k]->Contour();
        const Ccont& from = theirs[k]->Contour();
        const int count = GradePointCount(to);
        // A contour without grade points passes without a warning, because the walk below then
        // ends before placing anything.
        if (count && count != GradePointCount(from)) {
            if (!run.contoursWarned++)
                Warn(ContoursDiffer);
            continue;
        }
        // Separate indexes let the two contours differ in their intermediate points: with grade
        // points at 0, 2, 5 in one and 0, 1, 4 in the other, the pairs are 0-0, 2-1 and 5-4.
        int a = 0, b = 0;
        for (;;) {
            while (a < to.GetPointCount() && !to.GetPointAt(a)->IsGradePoint())
                ++a;
            while (b < from.GetPointCount() && !from.GetPointAt(b)->IsGradePoint())
                ++b;
            if (a >= to.GetPointCount() || b >= from.GetPointCount())
                break;
            const CContourPoint* source = from.GetPointAt(b++);
            to.GetPointAt(a++)->SetXYAtSize(size, source->GetX() + d.dx, source->GetY() + d.dy);
            run.contourPointPlaced = 1;
        }
    }
}

// Gives the notches of one kind the place along the contour that their partners have in each
// size's picked piece, partners being matched by distance from the first point. The count n comes
// from the base piece, so a picked piece with fewer notches leaves its size unchanged.
void TransferNotchPositions(Celement& made, const GradedNestState& state, int n, int kind)
{
    std::vector<Cnotch*> mine;
    std::vector<double> perimeters;
    if (!CollectNotchesByDistance(made, kind, n, mine, &perimeters))
        return;
    const int base = Design().BaseSizeIndex;
    for (int i = 0; i < Design().SizeCount; ++i) {
        const Celement* picked = PieceAt(state.pieceBySize[static_cast<size_t>(i)]);
        if (i == base || !picked)
            continue;
        // CollectNotchesByDistance writes into the notches it measures, so it is given the copy
        // and not the user's piece. The pointers in theirs belong to this copy and end with it.
        auto turned = TurnedCopy(*picked, state.startBySize[static_cast<size_t>(i)]);
        std::vector<Cnotch*> theirs;
        if (!CollectNotchesByDistance(*turned, kind, n, theirs, nullptr))
            continue;
        const double perimeter = perimeters[static_cast<size_t>(i)];
        for (size_t j = 0; j < mine.size(); ++j) {
            CNotchShape& to = *mine[j]->GetFirstSetShape();
            CNotchShape& from = *theirs[j]->GetFirstSetShape();
            to.SetAt(i, from.GetAt(base));
            // The new notch keeps its own parameter and takes the rest of the way as its offset: a
            // partner at 30 + 2 against a parameter of 28 gives 4.
            double offset =
                from.GradeParam.GetAt(base) + from.PointDistance.GetAt(base) - to.GradeParam.GetAt(i);
            // A place on a closed contour can be reached either way round, so the offset is
            // brought within half a perimeter. With perimeter 100, a partner at 98 and a parameter
            // of 1 give 97, which becomes -3. A perimeter of zero would keep these loops running
            // forever.
            if (perimeter > 0) {
                while (offset > perimeter / 2)
                    offset -= perimeter;
                while (offset < -perimeter / 2)
                    offset += perimeter;
            }
            to.PointDistance.SetAt(i, offset);
        }
    }
}

// The base size goes through as well: its start is 0 and its shift is zero, so its objects are
// written back to the places they have.
void PlaceInternals(Celement& made, const GradedNestState& state, const Shift& first)
{
    InternalsRun run;
    for (int i = 0; i < Design().SizeCount; ++i) {
        const Celement* picked = PieceAt(state.pieceBySize[static_cast<size_t>(i)]);
        if (!picked)
            continue;
        auto turned = TurnedCopy(*picked, state.startBySize[static_cast<size_t>(i)]);
        const CContourPoint* s = turned->GetFirstPoint();
        if (!s)
            continue;
        const Shift d{first.dx - s->GetX(), first.dy - s->GetY()};
        if (!state.skip[NestTexts])
            PlaceTexts(made, *picked, i, d, run);
        if (!state.skip[NestButtons])
            PlaceSinglePoints<CspButton>(made, *picked, i, d);
        if (!state.skip[NestCircles])
            PlaceSinglePoints<CspCircle>(made, *picked, i, d);
        if (!state.skip[NestLines])
            PlaceLines(made, *picked, i, d);
        if (!state.skip[NestContours])
            PlaceContours(made, *picked, i, d, run);
    }
    // Intermediate points depend on the grade points around them, so they are graded once, after
    // the last size is placed.
    if (run.contourPointPlaced)
        for (CspContour* contour : SpecialsOf<CspContour>(made))
            contour->GradeIntermediatePoints();
}

}  // namespace

// A notch's place is GradeParam plus PointDistance. This sets GradeParam to the length run up to
// the notch's point and only reads PointDistance. Without perimeters the sizes other than the base
// are neither measured nor written.
bool CollectNotchesByDistance(Celement& piece, int kind, int n, std::vector<Cnotch*>& out,
                              std::vector<double>* perimeters)
{
    out.clear();
    const int sizes = Design().SizeCount;
    const int base = Design().BaseSizeIndex;
    std::vector<double> run(static_cast<size_t>(std::max(sizes, 1)), 0.0);
    double baseRun = 0.0;
    const int count = piece.GetPointCount();
    for (int p = 0; p < count; ++p) {
        CContourPoint* point = piece.GetPointAt(p);
        for (Cnotch* notch : point->GetNotches()) {
            if (notch->Kind != kind || static_cast<int>(out.size()) >= n)
                continue;
            out.push_back(notch);
            CNotchShape& shape = *notch->GetFirstSetShape();
            shape.GradeParam.SetAt(base, baseRun);
            if (perimeters)
                for (int i = 0; i < sizes; ++i)
                    if (i != base)
                        shape.GradeParam.SetAt(i, run[static_cast<size_t>(i)]);
        }
        // The modulo closes the contour: with four points, point 3 leads back to point 0, and
        // baseRun ends as the full perimeter.
        const CContourPoint* next = piece.GetPointAt((p + 1) % count);
        baseRun += std::hypot(next->GetX() - point->GetX(), next->GetY() - point->GetY());
        if (perimeters)
            for (int i = 0; i < sizes; ++i) {
                double ax = 0, ay = 0, bx = 0, by = 0;
                point->GetXYAtSize(i, &ax, &ay);
                next->GetXYAtSize(i, &bx, &by);
                run[static_cast<size_t>(i)] += std::hypot(bx - ax, by - ay);
            }
    }
    if (perimeters) {
        run[static_cast<size_t>(base)] = baseRun;
        // A single size without length fails the whole call, because clearing baseRun trips the
        // test below.
        for (int i = 0; i < sizes; ++i)
            if (run[static_cast<size_t>(i)] < 0.001)
                baseRun = 0.0;
        *perimeters = run;
    }
    // This also protects the wrapping loops further down, which would not end with a length of
    // zero.
    if (static_cast<int>(out.size()) < n || baseRun < 0.001)
        return false;
    for (Cnotch* notch : out) {
        CNotchShape& shape = *notch->GetFirstSetShape();
        for (int i = 0; i < sizes; ++i) {
            if (i != base && !perimeters)
                continue;
            const double length = i == base ? baseRun : run[static_cast<size_t>(i)];
            double param = shape.GradeParam.GetAt(i);
            const double offset = shape.PointDistance.GetAt(i);
            // Whole rounds are added to the parameter until the place lies on the contour; the
            // offset stays. With length 100, parameter 2 and offset -5 give -3, so the parameter
            // becomes 102 and the place 97. Parameter 98 and offset 5 give 103, so the parameter
            // becomes -2 and the place 3.
            while (param + offset < -0.001)
                param += length;
            while (param + offset > length)
                param -= length;
            shape.GradeParam.SetAt(i, param);
        }
    }
    // This order is what pairs notches between pieces; notches at the same place keep their
    // contour order.
    std::stable_sort(out.begin(), out.end(), [base](Cnotch* a, Cnotch* b) {
        const CNotchShape& sa = *a->GetFirstSetShape();
        const CNotchShape& sb = *b->GetFirstSetShape();
        return sa.GradeParam.GetAt(base) + sa.PointDistance.GetAt(base) <
               sb.GradeParam.GetAt(base) + sb.PointDistance.GetAt(base);
    });
    return true;
}

Celement* BuildGradedNest()
{
    GradedNestState* state = GetGradedNestState();
    // Until every size is picked or filled in, the call does nothing and the run goes on.
    if (!state || state->current != Design().SizeCount)
        return nullptr;
    const int base = Design().BaseSizeIndex;
    const Celement* basePiece = base >= 0 && base < Design().SizeCount
                                    ? PieceAt(state->pieceBySize[static_cast<size_t>(base)])
                                    : nullptr;
    // The run is dropped before the undo step opens, so this exit leaves no open step.
    if (!basePiece || !basePiece->GetFirstPoint()) {
        ResetGradedNestTool();
        return nullptr;
    }
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(NestStepName, 1);
    auto made = std::make_unique<Celement>(*basePiece, 0, nullptr, 0);
    const CContourPoint* f = made->GetFirstPoint();
    const Shift first{f->GetX(), f->GetY()};
    for (int i = 0; i < Design().SizeCount; ++i) {
        const Celement* picked = PieceAt(state->pieceBySize[static_cast<size_t>(i)]);
        if (i == base || !picked)
            continue;
        auto turned = TurnedCopy(*picked, state->startBySize[static_cast<size_t>(i)]);
        const CContourPoint* s = turned->GetFirstPoint();
        if (!s)
            continue;
        PlaceContourAtSize(*made, *turned, i, {first.dx - s->GetX(), first.dy - s->GetY()});
    }
    // The order matters: intermediate points need the grade points of all sizes, and the notch
    // transfer below measures each size's finished contour.
    GradeIntermediatePoints(*made, 1);
    TrueDarts(*made);
    RegradeNotches(*made, nullptr, nullptr, 0, 0);
    PlaceInternals(*made, *state, first);
    constexpr GradedNestKind notchOrder[] = {NestNotches10, NestNotches11, NestNotches12,
                                             NestNotches13, NestNotches15, NestNotches16};
    // Matches notchOrder entry by entry. The enum has 13 ahead of 12, so these numbers cannot be
    // derived from its order.
    constexpr int notchKind[] = {10, 11, 12, 13, 15, 16};
    for (size_t k = 0; k < std::size(notchOrder); ++k)
        if (!state->skip[notchOrder[k]])
            TransferNotchPositions(*made, *state, state->counts[notchOrder[k]], notchKind[k]);
    ReplacePieceNotches(*made, 0, 0);
    // The piece array is handed the raw pointer, so the unique_ptr must let go or the piece would
    // be deleted on return.
    Celement* piece = made.release();
    const int index = Design().PieceArray->AddPiece(piece);
    piece->SetOnBoard(1, 0);
    if (ModelHooks().ActivatePiece)
        ModelHooks().ActivatePiece(index);
    else
        SetCurrentPieceIndex(index);
    ReseamAfterEdit(*piece);
    piece->Recalc(-1);
    InvalidateBoard();
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    undo->EndStep();
    Design().DocumentModified = 1;
    // Deletes the run that state points to, so state must not be used after this.
    ResetGradedNestTool();
    return piece;
}
