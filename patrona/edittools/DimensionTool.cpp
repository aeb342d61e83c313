/*
 * Measures between two clicked places, giving the offset for each size and, where both ends lie on
 * one contour, the length along it. The first click stores a snapped pick in the shared tool state
 * and starts the rubber line; the second click finds the other end, fills the per-size arrays and
 * shows them in a modal dialog. The tool's substep and the rubber line together tell which click
 * is due. The arrays live only for one measurement: they are copied into the dialog's result and
 * emptied when it closes.
 */
#include "patrona/edittools/DimensionTool.h"

#include <cmath>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/DimensionResultDlg.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/edittools/TargetSnap.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"
#include "platform/ui.h"
#include "patrona/piece/ModelHooks.h"

CDimensionToolState& DimensionToolState()
{
    static CDimensionToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, DimensionToolState);

namespace {

// The substep between the two clicks; DimensionTool reads it to tell the second click from a first
// one.
constexpr int FirstEndStep = 4;
constexpr unsigned ControlKey = 8;
constexpr int ToolPrompt = 28770;
constexpr int SnappedPrompt = 60237, FreePrompt = 60238, MeasuringPrompt = 60239;
constexpr int PointTargets = 0xC0;
constexpr int SectionLengthCommand = 307;

// Also serves as the membership test: -1 means the point does not belong to this contour.
int IndexIn(const Ccont& contour, const CContourPoint* point)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i) == point)
            return i;
    return -1;
}

// The second end's contour point or notch on the internal contour of the first end.
bool SnapToInternalContour(CspContour& contour, CTargetPick& end)
{
    // The pick writes into locals, so a failed attempt leaves the end as it was, ready for the
    // caller's next snap. A hit on a notch counts as a failure while notches are switched off as
    // targets.
    Cpoint_type at = end.point;
    CContourPoint* point = nullptr;
    int size = -1;
    Cnotch* notch = PickContourPointOrNotch(&contour.Contour(), end.point.x, end.point.y, &at, &point, &size);
    if (!point || (notch && !ToolDispatchState().SnapTargets.notches))
        return false;
    end.point = at;
    end.contourPoint = point;
    end.notch = notch;
    end.internalContour = &contour;
    end.size = size;
    return true;
}

// A point, internal element or attached object of one piece; a contour point found is kept.
bool SnapToPieceParts(Celement& piece, int index, CTargetPick& end)
{
    // The targets are tried in a fixed order and the first hit wins. Only the contour point branch
    // fills contourPoint and pieceIndex; the other two give just a position and a size, so
    // MeasureBetween can give no contour length for them.
    int size = -1;
    Cpoint_type at = end.point;
    if (ToolDispatchState().SnapTargets.points &&
        piece.PickAt(end.point.x, end.point.y, &at, PointTargets, size, 0)) {
        end.point = at;
        end.contourPoint = PickResults().PickedPoint;
        end.notch = PickResults().PickedNotch;
        end.pieceIndex = index;
        end.size = size;
        return true;
    }
    if (ToolDispatchState().SnapTargets.internals) {
        CSpecialPick pick;
        pick.point = end.point;
        pick.piece = &piece;
        if (PickSpecialPointAllSizes(pick)) {
            end.point = pick.outPoint;
            end.size = pick.outSize;
            return true;
        }
    }
    if (ToolDispatchState().SnapTargets.free &&
        PickAttachedObjectAt(end.point.x, end.point.y, &piece, &at, nullptr, &size, 0, false)) {
        end.point = at;
        end.size = size;
        return true;
    }
    return false;
}

// Adds the second end to arrays that already hold the negated first end, which leaves second minus
// first. With a first end at x 10 and a second at x 25 in some size, -10 + 25 gives 15. It must
// run exactly once per measurement.
void CompleteOffsets(const CTargetPick& second, bool endAtBase)
{
    std::vector<double> xs, ys;
    EndPositionsPerSize(second, endAtBase, xs, ys);
    for (size_t s = 0; s < DimensionToolState().MeasureDx.size(); ++s) {
        DimensionToolState().MeasureDx[s] += xs[s];
        DimensionToolState().MeasureDy[s] += ys[s];
    }
}

// Both picks must hold a point of this contour; otherwise the entries become -1. On a closed
// contour the order of the picks decides which way round is measured.
void FillLengths(Ccont& contour, const CTargetPick& first, const CTargetPick& second)
{
    for (size_t s = 0; s < DimensionToolState().MeasureLengths.size(); ++s)
        DimensionToolState().MeasureLengths[s] = LengthAlongContour(
            contour, static_cast<int>(s), first.contourPoint, first.notch, second.contourPoint, second.notch);
}

// The second end handed on at the size of the first end's snap; from the base size the
// size of the second end's snap is taken up.
Cpoint_type SecondEndAtMeasuredSize(const CTargetPick& second)
{
    // A size taken from the first snap is kept unless it is the base size. With base 3 and a first
    // snap at size 3, a second snap at size 5 switches to 5; a first snap at size 2 stays at 2.
    const int base = Design().BaseSizeIndex;
    if (PickResults().PickedSize == base && second.size >= 0 && second.size != base) {
        PickResults().PickedSize = second.size;
    }
    std::vector<double> xs, ys;
    EndPositionsPerSize(second, false, xs, ys);
    // A picked size outside the array falls back to the base size, so the index below stays in
    // range.
    const int s = PickResults().PickedSize >= 0 && PickResults().PickedSize < static_cast<int>(xs.size())
                      ? PickResults().PickedSize
                      : base;
    const Cpoint_type at(xs[static_cast<size_t>(s)], ys[static_cast<size_t>(s)]);
    MoveToolPathEnd(BoardViewState().ViewTransform.WorldToDeviceX(at.x),
                    BoardViewState().ViewTransform.WorldToDeviceY(at.y));
    return at;
}

// Copies the arrays into the result before the dialog opens, so the caller may empty them
// afterwards. Returns whether a section was selected in the dialog.
bool RunResultDialog(CDimensionResult& result)
{
    result.lengths = DimensionToolState().MeasureLengths;
    result.dx = DimensionToolState().MeasureDx;
    result.dy = DimensionToolState().MeasureDy;
    CDimensionResultDlg dialog(result, BoardViewState().BoardWindow);
    dialog.DoModal();
    return dialog.SectionSelected();
}

void FirstClick(unsigned flags, int x, int y)
{
    // Bit 1 records a snapped first end, bit 2 a snapped second end. If both stay clear, the
    // dialog is given a path count of 0.
    DimensionToolState().MeasureFlags = 0;
    DimensionToolState().firstEnd = SnapToTargets(flags, x, y);
    if (DimensionToolState().firstEnd.snapped)
        DimensionToolState().MeasureFlags |= 1;
    // Kept apart from firstEnd, which MeasureBetween empties; the result's first point is read
    // from here.
    TargetSnapState().FirstToolPoint = DimensionToolState().firstEnd.point;
    const int dx = BoardViewState().ViewTransform.WorldToDeviceX(DimensionToolState().firstEnd.point.x);
    const int dy = BoardViewState().ViewTransform.WorldToDeviceY(DimensionToolState().firstEnd.point.y);
    if (DimensionToolState().firstEnd.snapped) {
        SetCursorToBoardPoint(dx, dy);
        // SecondEndAtMeasuredSize later starts from this size. A snap without a size leaves the
        // earlier picked size standing.
        if (DimensionToolState().firstEnd.size >= 0)
            PickResults().PickedSize = DimensionToolState().firstEnd.size;
    }
    StartToolPathAt(dx, dy);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ToolModeState().ToolSubState = FirstEndStep;
    SetStatusPaneTextId(DimensionToolState().firstEnd.snapped ? SnappedPrompt : FreePrompt);
}

void SecondClick(unsigned flags, int x, int y)
{
    // The mouse capture taken at the first click has to end before the modal dialog opens, or the
    // dialog would not get its mouse input normally.
    platform::Window::ReleaseCapture();
    SetStatusPaneTextId(MeasuringPrompt);
    // Cleared first because MeasureBetween returns early when there is no current piece, and an
    // old request would then start the command below.
    DimensionToolState().sectionPending = false;
    MeasureBetween(x, y, (flags & ControlKey) != 0);
    ClearToolPreview(0);
    SetStatusPaneTextId(ToolPrompt);
    // The tool is back in its idle step before the follow-up command runs, so that command does
    // not start in the middle of a measurement.
    ToolModeState().ToolSubState = 0;
    // The section selected in the result dialog goes on to the section-length command.
    if (DimensionToolState().sectionPending) {
        DimensionToolState().sectionPending = false;
        CallHook(ToolHandlers().mainCommand, SectionLengthCommand);
    }
}

}  // namespace

double NotchOffsetAlongContour(const Cnotch& notch, int size)
{
    // The notch's distance from its contour point in the given size, counted forward along the
    // contour: LengthAlongContour subtracts it at the first end and adds it at the second.
    return notch.FirstSetShape.PointDistance.GetAt(size);
}

double LengthAlongContour(Ccont& contour, int size, const CContourPoint* first, const Cnotch* firstNotch,
                          const CContourPoint* second, const Cnotch* secondNotch)
{
    CContourPath* path = contour.GetSizePath(size);
    // Returns -1 when the size has no path or either point is not on this contour; a real length
    // is never negative.
    int a = IndexIn(contour, first), b = IndexIn(contour, second);
    if (!path || a < 0 || b < 0)
        return -1.0;
    const double offsetA = firstNotch ? NotchOffsetAlongContour(*firstNotch, size) : 0.0;
    const double offsetB = secondNotch ? NotchOffsetAlongContour(*secondNotch, size) : 0.0;
    // On an open contour the order of the ends does not matter. With 50 between the points, a
    // first notch offset of 3 and a second of 4, the length is 50 - 3 + 4 = 51.
    if (!contour.IsClosed()) {
        double length = 0.0;
        if (a < b)
            length = path->LengthBetween(a, b) - offsetA + offsetB;
        else if (a > b)
            length = path->LengthBetween(b, a) - offsetB + offsetA;
        else
            length = offsetB - offsetA;
        return std::fabs(length);
    }
    // A closed contour is measured from the first end towards the second, so swapping the ends
    // gives the rest of the way round.
    double length = (a == b ? 0.0 : path->LengthBetween(a, b)) - offsetA + offsetB;
    const double perimeter = path->LengthBetween(b, b);
    // The loops bring the length above 0 and up to one perimeter. With a perimeter of 100 and two
    // notches on one point at offsets 5 and 2, -3 becomes 97; identical ends give the full 100.
    // Without this check a zero perimeter would loop forever.
    if (perimeter > 0.001) {
        while (CompareWithTolerance(length, 0.0) <= 0)
            length += perimeter;
        while (CompareWithTolerance(length, perimeter) > 0)
            length -= perimeter;
    }
    return length;
}

void MeasureBetween(int x, int y, bool control)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const int currentIndex = GetCurrentPieceIndex();
    ForgetVanishedPicks(DimensionToolState().firstEnd);
    const int n = Design().SizeCount;
    // The value -1 means no length along a contour; it stays that way unless both ends turn out to
    // share one.
    DimensionToolState().MeasureLengths.assign(static_cast<size_t>(n), -1.0);
    std::vector<double> fx, fy;
    EndPositionsPerSize(DimensionToolState().firstEnd, false, fx, fy);
    DimensionToolState().MeasureDx.assign(static_cast<size_t>(n), 0.0);
    DimensionToolState().MeasureDy.assign(static_cast<size_t>(n), 0.0);
    for (size_t s = 0; s < static_cast<size_t>(n); ++s) {
        // Stores the first end negated; CompleteOffsets adds the second end in whichever branch
        // below is taken.
        DimensionToolState().MeasureDx[s] = -fx[s];
        DimensionToolState().MeasureDy[s] = -fy[s];
    }
    // Works on a local copy and empties the stored pick, so no pointers into the piece stay in the
    // tool state while the dialog is open.
    CTargetPick first = DimensionToolState().firstEnd;
    DimensionToolState().firstEnd = CTargetPick{};

    CTargetPick second;
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    second.point = SnapPointToGrid(wx, wy);
    bool found = false, onOtherPiece = false;
    // A first end on an internal contour looks for its partner on that same contour first, even
    // with Ctrl held. If that fails, the link to the contour is dropped and the general search
    // takes over.
    if (first.internalContour && ToolDispatchState().SnapTargets.internals) {
        found = SnapToInternalContour(*first.internalContour, second);
        if (found) {
            MoveToolPathEnd(BoardViewState().ViewTransform.WorldToDeviceX(second.point.x),
                            BoardViewState().ViewTransform.WorldToDeviceY(second.point.y));
            DimensionToolState().MeasureFlags |= 2;
        } else {
            first.internalContour = nullptr;
        }
    } else if (!control) {
        found = SnapToNotchOrPoint(second);
    }
    if (!found && !control) {
        // The current piece is searched before the piece under the mouse. Ctrl skips this whole
        // search and leaves the grid-snapped position.
        found = SnapToPieceParts(*piece, currentIndex, second);
        if (!found) {
            const int under = PickPieceAt(x, y, 0);
            Celement* other = Design().PieceArray ? Design().PieceArray->GetAt(under) : nullptr;
            if (other && other != piece && SnapToPieceParts(*other, under, second))
                found = onOtherPiece = true;
        }
        // Only the position is adjusted here; with no contour point set, the end is measured as a
        // plain place.
        if (!found)
            SnapToCrossingsOrLines(second.point);
    }

    // The same point or notch picked at another size measures the step between sizes, so it must
    // not count as a length along the contour.
    const bool samePointOtherSize = second.contourPoint && second.contourPoint == first.contourPoint &&
                                    second.notch == first.notch && second.size != first.size;
    CDimensionResult result;
    result.first = TargetSnapState().FirstToolPoint;
    result.second = second.point;
    if (first.internalContour && second.internalContour == first.internalContour && second.contourPoint &&
        !samePointOtherSize) {
        // Both ends on one internal contour.
        CompleteOffsets(second, false);
        CTargetPick a = first, b = second;
        // Puts the ends of an open contour in point order for the dialog's section. A closed one
        // keeps the click order, since that order gives the direction.
        if (!first.internalContour->IsClosed() &&
            IndexIn(first.internalContour->Contour(), a.contourPoint) >
                IndexIn(first.internalContour->Contour(), b.contourPoint))
            std::swap(a, b);
        FillLengths(first.internalContour->Contour(), a, b);
        result.internalContour = first.internalContour;
        result.firstPoint = a.contourPoint;
        result.lastPoint = b.contourPoint;
        result.selectionAllowed = 1;
        result.second = SecondEndAtMeasuredSize(second);
    } else if (samePointOtherSize || !second.contourPoint) {
        CTargetPick again;
        again.point = second.point;
        int size = -1;
        Cpoint_type at = second.point;
        if (piece->PickAt(second.point.x, second.point.y, &at, 0x80, size, 0)) {
            again.point = at;
            again.size = size;
            // The same point again stands where it was clicked in every size.
            if (PickResults().PickedPoint != first.contourPoint)
                again.contourPoint = PickResults().PickedPoint;
            SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(at.x),
                                  BoardViewState().ViewTransform.WorldToDeviceY(at.y));
            DimensionToolState().MeasureFlags |= 2;
        }
        CompleteOffsets(again, false);
        result.second = again.point;
    } else {
        CompleteOffsets(second, false);
        if (!control)
            DimensionToolState().MeasureFlags |= 2;
        // Lengths are run along the current piece's own contour, so both ends must be points of
        // it. In other cases only the offsets are filled and the lengths stay at -1.
        const bool onPieceContour =
            !onOtherPiece && !second.internalContour && second.pieceIndex == currentIndex;
        const bool firstOnPiece =
            first.contourPoint && !first.internalContour && IndexIn(*piece, first.contourPoint) >= 0;
        if (onPieceContour && firstOnPiece && IndexIn(*piece, second.contourPoint) >= 0) {
            FillLengths(*piece, first, second);
            result.piece = piece;
            result.firstPoint = first.contourPoint;
            result.lastPoint = second.contourPoint;
            result.selectionAllowed = 1;
        }
        result.second = SecondEndAtMeasuredSize(second);
    }
    result.straight = 1;
    result.pathCount = DimensionToolState().MeasureFlags != 0 ? n : 0;
    result.tabFlag = samePointOtherSize ? 1 : 0;
    // The result names a piece even when no contour length was found.
    if (!result.piece && !result.internalContour)
        result.piece = piece;
    DimensionToolState().sectionPending = RunResultDialog(result);
    DimensionToolState().MeasureLengths.clear();
    DimensionToolState().MeasureDx.clear();
    DimensionToolState().MeasureDy.clear();
}

void DimensionTool(unsigned flags, int x, int y, int)
{
    // Both conditions are needed: if the rubber line has gone in the meantime, the click starts a
    // new measurement.
    if (ToolModeState().ToolSubState == FirstEndStep && ToolDispatchState().ToolPath)
        SecondClick(flags, x, y);
    else
        FirstClick(flags, x, y);
}

void InstallDimensionTool()
{
    ToolHandlers().click[ToolModeDimension] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            DimensionTool(flags, x, y, 0);
    };
    // Cancelling drops the stored first end and gives back the mouse capture; in other tool modes
    // the handler does nothing.
    ChainCancelStep([] {
        if (ToolModeState().ToolMode != ToolModeDimension)
            return;
        platform::Window::ReleaseCapture();
        DimensionToolState().firstEnd = CTargetPick{};
    });
}
