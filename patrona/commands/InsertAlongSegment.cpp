/*
 * Places notches, buttons, short lines or contour points at regular steps along a piece's contour
 * or an internal contour. The command handler works out the range from the selection, runs the
 * dialog and wraps the work in one undo step. Both insert functions first compute the places at
 * the base size, create the objects there, and then walk the other sizes again to set buttons and
 * lines. Curve points take a separate way through AddCurvePoints, without count or step.
 */
#include "patrona/commands/InsertAlongSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CommandWindows.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/CurvePoints.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/ui.h"

namespace {

constexpr unsigned InsertStep = 60384;
constexpr double Pi = 3.14159265358979323846;

// ShowModeInternal bits of the object types and of the operation kinds.
uint32_t TypeBit(int type)
{
    switch (type) {
    case InsertNotches: return 0x2;
    case InsertButtons: return 0x20;
    case InsertLines: return 0x40;
    default: return 0;
    }
}

uint32_t KindBit(int kind)
{
    switch (kind) {
    case OperationCut: return 0x2000;
    case OperationDraw: return 0x1000;
    case OperationDrill: return 0x8000;
    case OperationAuxDrill: return 0x10000;
    case OperationPunch: return 0x4000;
    case OperationSew: return 0x80000;
    case OperationQuality: return 0x20000;
    case OperationNone: return 0x40000;
    default: return 0;
    }
}

// One place along the walk and the direction of the path there.
struct CPlace {
    Cpoint_type at;
    Cpoint_type direction;
};

// Where the count objects go on a path: the walk from relative index 0 (or `backStart`
// when walking backwards in a run) by multiples of the step.
std::vector<CPlace> PlacesOnPath(CContourPath& path, double step, int count, bool forward, int backStart)
{
    std::vector<CPlace> places;
    for (int i = 1; i <= count; ++i) {
        const double s = i * step;
        CPlace place;
        place.at = path.PointAtDistance(forward ? 0 : backStart, forward ? s : -s, nullptr, nullptr,
                                        &place.direction);
        places.push_back(place);
    }
    return places;
}

// The two ends of a short line at a place: out to the right of travel, turned by the
// angle about the place, swapped with the reverse flag.
void LineEnds(const CPlace& place, const CInsertAlongParams& p, Cpoint_type& a, Cpoint_type& b)
{
    a = place.at;
    const Cpoint_type out(place.at.x + p.length * place.direction.y,
                          place.at.y - p.length * place.direction.x);
    b = RotatePointAbout(p.angle, place.at.x, place.at.y, out.x, out.y);
    if (p.reverseLine)
        std::swap(a, b);
}

// Notches take the slit kind with the dialog's length and angle for their creation only.
Cnotch* CreateSlitNotch(Ccont& contour, CContourPoint* point, const Cpoint_type& at,
                        const CInsertAlongParams& p)
{
    CNotchDefaultSettings& settings = NotchDefaults();
    // The whole settings are copied and put back after the notch is made, because both the slit
    // values and the selected kind are changed on the way. The restore must stay after
    // CreateNotchWithSettings, which takes its values from there.
    const CNotchDefaultSettings saved = settings;
    CNotchKindDefaults& slit = NotchKindDefaults(NotchKindI);
    slit.Length = p.length;
    slit.Width = 0.0;
    // The parameters hold radians while the notch defaults hold degrees, so Pi / 6 is stored as
    // 30.
    slit.Angle = p.angle * 180.0 / Pi;
    SelectCurrentNotchKind(NotchKindI);
    Cnotch* notch = CreateNotchWithSettings(contour, point, at.x, at.y);
    settings = saved;
    // The operation kind is carried in the tens, and creation may fail, hence the null test.
    if (notch)
        notch->ModeCode = 20000 + 10 * p.kind;
    return notch;
}

template <class T>
T* AppendToPiece(Celement& piece, T& made)
{
    auto* added = static_cast<T*>(piece.AddSpecial(&made, 0, 0, 0, 0));
    // SetAtSize writes a position for sizes other than the base, so the object must have an entry
    // for each size of the design; one that has 1 of 5 gets 4 more.
    if (added && added->GetSizeCount() < Design().SizeCount)
        added->AddSizes(Design().SizeCount - added->GetSizeCount());
    return added;
}

// The objects of one kind made at the base size; buttons and lines are set again at
// every other size from that size's own walk.
struct CMade {
    std::vector<CspButton*> buttons;
    std::vector<CspContour*> lines;
};

// Returns the number of objects made, which decides whether the command keeps its undo step. The
// places were computed beforehand, so a contour point inserted in this loop does not move the
// places still to come.
int MakeAtBase(Celement& piece, Ccont& contour, bool internal, const std::vector<CPlace>& places,
               const CInsertAlongParams& p, CMade& made)
{
    int count = 0;
    for (const CPlace& place : places) {
        switch (p.type) {
        case InsertNotches: {
            double d = 0.0;
            CContourPoint* point = contour.NearestContourPoint(place.at.x, place.at.y, d, nullptr, 0);
            // A place without a nearby contour point, or a notch that cannot be created, is passed
            // over and not counted.
            if (point && CreateSlitNotch(contour, point, place.at, p))
                ++count;
            break;
        }
        case InsertButtons: {
            CspButton button(place.at.x, place.at.y, 10000 + 10 * p.kind, nullptr, "", 2.0 * p.length, -1,
                             "");
            made.buttons.push_back(AppendToPiece(piece, button));
            ++count;
            break;
        }
        case InsertLines: {
            Cpoint_type a, b;
            LineEnds(place, p, a, b);
            CContourPoint ends[2] = {{a.x, a.y, 0, 0}, {b.x, b.y, 0, 0}};
            const CContourPoint* refs[2] = {&ends[0], &ends[1]};
            CspContour line(refs, false, nullptr, 10000 + p.kind, -1, "");
            made.lines.push_back(AppendToPiece(piece, line));
            ++count;
            break;
        }
        case InsertContourPoints:
            if (internal) {
                // The caller hands over the bare contour, but points are added through the object
                // that holds it, so the holder is looked up by the contour's address.
                auto* owner = static_cast<CspContour*>(nullptr);
                for (CspContour* c : InternalContoursOf(piece))
                    if (&c->Contour() == &contour)
                        owner = c;
                const int number =
                    owner ? owner->AddPointNear(place.at.x, place.at.y, false, false, false) : 0;
                // The number returned counts from 1 and 0 means no point was added, while
                // SetGradePoint takes an index from 0.
                if (number > 0) {
                    owner->SetGradePoint(number - 1, false);
                    ++count;
                }
            } else {
                double d = 0.0;
                CContourPoint* after = contour.NearestContourPoint(place.at.x, place.at.y, d, nullptr, 0);
                PointInsertOptions options;
                // A place that falls on an existing point uses that point instead of putting a
                // second one on top of it.
                options.reuseExisting = true;
                if (after && InsertPiecePoint(after, place.at.x, place.at.y, &piece, options))
                    ++count;
            }
            break;
        default: break;
        }
    }
    return count;
}

void SetAtSize(const CMade& made, const std::vector<CPlace>& places, int size, const CInsertAlongParams& p)
{
    // Runs over the places, so a size whose walk gave none leaves the objects as they are. Of the
    // two lists at most one is filled, as one call makes one type.
    for (size_t i = 0; i < places.size(); ++i) {
        if (i < made.buttons.size() && made.buttons[i]) {
            made.buttons[i]->Position().SetXAtSize(size, places[i].at.x);
            made.buttons[i]->Position().SetYAtSize(size, places[i].at.y);
        }
        if (i < made.lines.size() && made.lines[i]) {
            Cpoint_type a, b;
            LineEnds(places[i], p, a, b);
            made.lines[i]->SetPointXYAtSize(0, size, a.x, a.y, false, false);
            made.lines[i]->SetPointXYAtSize(1, size, b.x, b.y, false, false);
        }
    }
}

// The step between objects on a path: the distance, or the run's length shared out.
double StepOf(CContourPath& path, int segments, int rangeMode, const CInsertAlongParams& p)
{
    if (!p.divideEqually)
        return p.distance;
    const double length = path.LengthBetween(0, segments);
    // A run keeps both ends free: length 30 with 2 objects gives step 10 and places at 10 and 20.
    // A closed walk with 3 objects also gives 10, and the third lands back on the start.
    return rangeMode == 2 ? length / (p.count + 1) : length / p.count;
}

// A dart hangs on one of the points from..to that the command looks at.
bool DartInRange(const Celement& piece, CContourPoint* from, CContourPoint* to, int rangeMode)
{
    const int n = piece.GetPointCount();
    if (n == 0)
        return false;
    CContourPoint* first = from ? from : piece.GetFirstPoint();
    // Without a start point the whole contour is searched. With one point, or two equal ones, the
    // search goes round once and stops at the point before it.
    CContourPoint* last = !from ? piece.GetLastPoint() : (!to || to == from) ? piece.GetPrevPoint(from) : to;
    for (CContourPoint* q = first;; q = piece.GetNextPoint(q)) {
        // In a run the last point is left out, since a dart hanging there lies beyond the stretch
        // being walked.
        if (q != last || rangeMode != 2)
            for (CAttachedObject* o = q->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart())
                    return true;
        if (q == last)
            break;
    }
    return false;
}

}  // namespace

// The range sets the first proposal: a run between two points is shared out equally, other ranges
// use a distance. Darts are skipped by default when there are some, and an internal contour starts
// with lines instead of notches.
CInsertAlongSegmentDlg::CInsertAlongSegmentDlg(int onContour, int dartInRange, int rangeMode)
    : OnContour(onContour), DartInRange(dartInRange), RangeMode(rangeMode), SkipDarts(dartInRange),
      DivideEqually(rangeMode == 2 ? 1 : 0), Type(onContour ? InsertNotches : InsertLines)
{}

void CInsertAlongSegmentDlg::ChooseType(int type)
{
    Type = type;
    if (type == InsertLines && (Kind == OperationDrill || Kind == OperationAuxDrill))
        Kind = OperationDraw;
    if (type == InsertButtons && (Kind == OperationQuality || Kind == OperationSew))
        Kind = OperationDraw;
    // Curve points are set from a tolerance, so there is no count over which a length could be
    // shared.
    if (type == InsertCurvePoints)
        DivideEqually = 0;
}

// Leading spaces are passed over and reading stops at the first character that is no digit, so "
// 12 pcs" gives 12. Unreadable text leaves the last good Count in place and marks the field, which
// CanClose then checks.
void CInsertAlongSegmentDlg::SetCountText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9')
        ++j;
    // Nine digits at most, so the largest number, 999999999, still fits an int.
    m_countReadable = j > i && j - i <= 9;
    if (m_countReadable)
        Count = std::atoi(text.substr(i, j - i).c_str());
}

bool CInsertAlongSegmentDlg::KindEnabled(int kind) const
{
    const bool n = Type == InsertNotches, l = Type == InsertLines, b = Type == InsertButtons;
    switch (kind) {
    case OperationCut:
    case OperationDraw:
    case OperationNone: return n || l || b;
    case OperationQuality:
    case OperationSew: return l;
    case OperationDrill:
    case OperationAuxDrill: return b;
    case OperationPunch: return n;
    default: return false;
    }
}

// Curve points need no count, so an unreadable one does not hold the dialog open for them.
bool CInsertAlongSegmentDlg::CanClose() const { return m_countReadable || Type == InsertCurvePoints; }

int InsertAlongContour(Celement& piece, CContourPoint* from, CContourPoint* to,
                       const CInsertAlongParams& params)
{
    const CDesignContext& design = Design();
    if (params.type == InsertCurvePoints)
        return AddCurvePoints(piece, 4.0 * CurrentTolerance(), nullptr, from, to);
    if (params.count < 1 || design.SizeCount < 1 || piece.GetPointCount() < 2)
        return 0;
    // 0 is the whole contour, 1 a walk round from a single point and 2 a run from one point to
    // another. This has to be settled before the missing ends are filled in below, as afterwards
    // the cases look alike.
    const int rangeMode = !from ? 0 : (from == to || !to) ? 1 : 2;
    if (!from)
        from = to = piece.GetFirstPoint();
    if (!to)
        to = from;
    CInsertAlongParams p = params;
    // Equal shares cover the whole stretch from its start, so the direction has no meaning and is
    // fixed.
    if (p.divideEqually)
        p.forward = 1;
    const int n = piece.GetPointCount();
    // The remainder handles a run across the contour's first point: with 8 points, from 6 to 2, it
    // is (2 - 6 + 8) % 8 = 4 segments.
    const int segments = rangeMode == 2 ? (to->GetIndex() - from->GetIndex() + n) % n : n;
    CPathOptions options;
    options.wantDartMarks = p.skipDarts != 0;
    auto pathAt = [&](int size) {
        return std::make_unique<CContourPath>(&piece, from, rangeMode == 2 ? to : from, size, options);
    };
    auto path = pathAt(design.BaseSizeIndex);
    const int backStart = rangeMode == 2 ? segments : 0;
    const std::vector<CPlace> places =
        PlacesOnPath(*path, StepOf(*path, segments, rangeMode, p), p.count, p.forward != 0, backStart);
    // New contour points shift the notches around them: their places are kept through.
    CContourPoint* notchFrom = nullptr;
    CContourPoint* notchTo = nullptr;
    const bool keepNotches =
        p.type == InsertContourPoints && FindNotchRange(piece, from, to, notchFrom, notchTo);
    // The notch places must be stored before the first point goes in and set again after the last
    // one, since the new points change the segments they are measured on.
    if (keepNotches)
        StoreNotchParameters(piece, notchFrom, notchTo);
    CMade made;
    const int count = MakeAtBase(piece, piece, false, places, p, made);
    if (keepNotches)
        PlaceNotchesPerSize(piece, notchFrom, notchTo);
    if (p.type == InsertButtons || p.type == InsertLines) {
        // The step is worked out anew from each size's path, so equal shares stay equal in every
        // size, while a fixed distance stays the same length.
        for (int s = 0; s < design.SizeCount; ++s) {
            if (s == design.BaseSizeIndex)
                continue;
            auto sized = pathAt(s);
            SetAtSize(made,
                      PlacesOnPath(*sized, StepOf(*sized, segments, rangeMode, p), p.count, p.forward != 0,
                                   backStart),
                      s, p);
        }
    }
    return count;
}

int InsertAlongInternalContour(CspContour& contour, const CInsertAlongParams& params, Celement& piece)
{
    const CDesignContext& design = Design();
    const int n = contour.GetPointCount();
    if (params.type == InsertCurvePoints) {
        int first = 0, last = 0;
        CContourPoint* from = nullptr;
        CContourPoint* to = nullptr;
        // The range is given in point numbers from 1, hence the - 1 for the index. With no
        // selected run both ends stay null.
        if (contour.GetSelection() == -1 && SelectedContourRange(contour, first, last)) {
            from = contour.Contour().GetPointAt(first - 1);
            to = contour.Contour().GetPointAt(last - 1);
        }
        return AddCurvePoints(contour.Contour(), 4.0 * CurrentTolerance(), &contour, from, to);
    }
    if (params.count < 1 || design.SizeCount < 1 || n < 2)
        return 0;
    const int selection = contour.GetSelection();
    // -1 stands for a selected run and a positive value for the number of one selected point;
    // other values mean the whole contour.
    int rangeMode = selection == -1 ? 2 : selection > 0 ? 1 : 0;
    int from = 1, to = n;
    if (rangeMode == 1) {
        from = selection;
        // On an open contour the walk from a selected point can go as far as the last point. On a
        // closed one it comes back to where it began.
        to = (selection == n || contour.IsClosed()) ? selection : n;
    } else if (rangeMode == 2 && !SelectedContourRange(contour, from, to)) {
        return 0;
    }
    // An open contour cannot be walked round, so the whole contour, a start at its first point or
    // equal shares are handled as a run between two ends.
    if (!contour.IsClosed() && (rangeMode == 0 || from == 1 || params.divideEqually))
        rangeMode = 2;
    // A run needs two different points, otherwise it has no length to place objects on.
    if (rangeMode == 2 && from == to)
        return 0;
    CInsertAlongParams p = params;
    if (p.divideEqually)
        p.forward = 1;
    auto walk = [&](int size) {
        CContourPath* path = contour.Contour().GetSizePath(size);
        std::vector<CPlace> places;
        // A size without a path gives no places. At the base size nothing is then made, and at
        // another size the objects keep the positions they have.
        if (!path)
            return places;
        double step = p.distance;
        if (p.divideEqually) {
            const double length = rangeMode == 2 ? path->LengthBetween(from - 1, to - 1)
                                                 : path->LengthBetween(from - 1, from - 1);
            step = rangeMode == 2 ? length / (p.count + 1) : length / p.count;
        }
        for (int i = 1; i <= p.count; ++i) {
            const double s = i * step;
            CPlace place;
            // A backward walk in a run starts at the far end; other walks start at the first point
            // of the range.
            const int start = (!p.forward && rangeMode == 2) ? to - 1 : from - 1;
            place.at = path->PointAtDistance(start, p.forward ? s : -s, nullptr, nullptr, &place.direction);
            places.push_back(place);
        }
        return places;
    };
    CMade made;
    const int count = MakeAtBase(piece, contour.Contour(), true, walk(design.BaseSizeIndex), p, made);
    // Buttons and lines leave the contour's points alone, so the paths of the other sizes can
    // still be walked after the objects are made.
    if (p.type == InsertButtons || p.type == InsertLines)
        for (int s = 0; s < design.SizeCount; ++s)
            if (s != design.BaseSizeIndex)
                SetAtSize(made, walk(s), s, p);
    if (p.type == InsertNotches)
        contour.UpdateContourNotches();
    // The contour may have gained points or notches, so what was computed from its earlier shape
    // must not be used again.
    contour.InvalidateCaches();
    return count;
}

bool OnUpdateInsertAlongSegment()
{
    const Celement* piece = GetCurrentPiece();
    return piece && !piece->IsTemplate();
}

void OnInsertAlongSegment()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    auto* contour = dynamic_cast<CspContour*>(Cspecial_list::FindSelected(piece->GetFirstSpecial(), 0));
    // A selected internal contour with fewer than two points has no segment to walk, and the
    // command turns to the piece's own contour.
    if (contour && contour->GetPointCount() < 2)
        contour = nullptr;
    if (!contour && piece->GetPointCount() < 2)
        return;
    CContourPoint* from = piece->GetMarkedPointA();
    CContourPoint* to = piece->GetMarkedPointB();
    // Marks count only while the first marked point is selected; otherwise both are dropped and
    // the whole contour is used.
    if (from && !from->IsSelected())
        from = to = nullptr;
    if (from && !to)
        to = from;
    int rangeMode = 0;
    if (contour) {
        const int s = contour->GetSelection();
        // This value goes to the dart search and the dialog's first settings. The insert functions
        // work out the range again from the points or the selection.
        rangeMode = s == -2 ? 0 : s == -1 ? 2 : 1;
    } else {
        rangeMode = !from ? 0 : from == to ? 1 : 2;
    }
    const bool darts = !contour && DartInRange(*piece, from, to, rangeMode);
    CInsertAlongSegmentDlg dialog(contour ? 0 : 1, darts ? 1 : 0, rangeMode);
    dialog.Length = NotchKindDefaults(NotchKindI).Length;
    // The notch default is in degrees and the dialog works in radians; CreateSlitNotch turns the
    // value back.
    dialog.Angle = NotchKindDefaults(NotchKindI).Angle * Pi / 180.0;
    const bool ok = RunInsertAlongWindow(dialog);
    // Leaving here happens before the undo step is opened, so a cancelled dialog or a count of 0
    // leaves no trace.
    if (!ok || (dialog.Count < 1 && dialog.Type != InsertCurvePoints))
        return;
    CInsertAlongParams params;
    params.count = dialog.Count;
    params.type = dialog.Type;
    params.forward = dialog.Forward;
    params.distance = dialog.Distance;
    params.divideEqually = dialog.DivideEqually;
    params.reverseLine = dialog.ReverseLine;
    params.length = dialog.Length;
    params.angle = dialog.Angle;
    params.skipDarts = dialog.SkipDarts && dialog.DartInRange;
    params.kind = dialog.Kind;

    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(InsertStep, 1);
    // The piece is saved before the first recalculation and before objects are added, so the step
    // holds its state from before the command.
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0, 0);
    const int made = contour ? InsertAlongInternalContour(*contour, params, *piece)
                             : InsertAlongContour(*piece, from, to, params);
    // Nothing placed: no step either.
    if (made == 0) {
        undo->CancelStep();
        piece->Recalc(-1, 1, 0);
        return;
    }
    if (!contour && AutoReseamFlags() & AutoReseamRebuild && params.type != InsertLines)
        ReseamPiece(piece, -1, 0);
    uint32_t& shown = Design().ShowModeInternal;
    const uint32_t bits = TypeBit(params.type) | KindBit(params.kind);
    // If the inserted type or operation is hidden at the moment, its bits are switched on so that
    // the new objects can be seen. The setting belongs to the whole design, so the other pieces
    // are recalculated too.
    if ((shown & bits) != bits) {
        shown |= bits;
        if (Design().PieceArray)
            Design().PieceArray->RecalcAll(1);
        InvalidateBoard();
    }
    piece->Recalc(-1, 1, 0);
    // Stays before EndStep so that the rebuilding of the group falls within the same undo step as
    // the insertion.
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
    Design().DocumentModified = 1;
}
