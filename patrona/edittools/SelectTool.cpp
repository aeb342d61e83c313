/*
 * Turns presses, drags, rectangles and right clicks on the board into a selection of outline
 * points, notches, attached objects or internal elements of the current piece. SelectAtPoint and
 * SelectForContextMenu collect the nearest candidate of each kind without selecting it, let
 * Arbitrate choose one by distance, and only then change the selection. A press that hits an
 * outline point or a contour point sets ToolSubState to 1, and FinishSelectionDrag completes it on
 * release. SelectToolState carries the press position, the earlier marked point, the extend mode
 * and the picked contour from press to release. InstallSelectTool connects all this to the board.
 */
#include "patrona/edittools/SelectTool.h"
#include "patrona/edittools/TemplatePlacementTool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/dialogs/EqualPointsDlg.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/dialogs/EqualSegmentsWindow.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/NotchWindow.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/DartPick.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CSelectToolState& SelectToolState()
{
    static CSelectToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, SelectToolState);

namespace {

// Infinity loses against each real distance, and because the comparisons are strict it cannot win
// against itself either. A kind that was not found therefore drops out of Arbitrate without a
// separate flag.
constexpr double None = std::numeric_limits<double>::infinity();
// The code tests these masks for a nonzero result, so one of the two bits is enough.
constexpr uint32_t OutlinePointsShown = 0x800000 | 0x1000000;
constexpr uint32_t ContourPointsShown = 0x10000000 | 0x20000000;
constexpr uint32_t NotchesShown = 0x2;
constexpr uint32_t AxesShown = 0x4;
constexpr uint32_t DartsShown = 0x8;
constexpr uint32_t ButtonsShown = 0x20;
constexpr int SelectRectText = 60540;

CSelectToolHooks& Hooks()
{
    static CSelectToolHooks hooks;
    return hooks;
}

// The equal-segments and equal-points windows show the new selection when they are shown.
void ReloadEqualWindows()
{
    RefreshEqualPointsDialog();
    const CFormPanel* panel = EqualSegmentsPanel();
    const platform::Dialog* window = panel ? panel->Window() : nullptr;
    if (window && window->IsWindowVisible() && EqualSegmentsDialog())
        EqualSegmentsDialog()->FillSetList();
}

// The grading bar follows the selection; with clearGrading it shows no point.
void ReloadInfoWindow(int clearGrading)
{
    if (CgradeDialog* bar = GradeDialogBar()) {
        if (clearGrading)
            bar->ShowPointGrading(nullptr, 0);
        else
            bar->UpdateFromData();
    }
}

void ShowWorldPoint(double x, double y)
{
    if (BoardMouseState().CoordinateWindow)
        BoardMouseState().CoordinateWindow->ShowWorldPoint(x, y);
}

bool IsButton(const Cspecial_list* s) { return dynamic_cast<const CspButton*>(s) != nullptr; }

// The display bit that shows an internal element's kind; 0 for kinds always shown.
uint32_t KindBit(const Cspecial_list* s)
{
    if (dynamic_cast<const CspContour*>(s))
        return 0x40;
    if (IsButton(s))
        return 0x20;
    if (dynamic_cast<const CspCircle*>(s))
        return 0x10;
    if (dynamic_cast<const CspText*>(s))
        return 0x80;
    if (dynamic_cast<const CspBaseLine*>(s))
        return 0x1;
    return 0;
}

bool KindShown(const Cspecial_list* s)
{
    const uint32_t bit = KindBit(s);
    return bit == 0 || (Design().ShowModeInternal & bit) != 0;
}

// The enabled sizes, starting at `first` and wrapping round.
std::vector<int> EnabledSizesFrom(int first)
{
    // With four sizes, first = 2 and size 3 disabled the result is 2, 0, 1. With a SizeCount of 0
    // or 1 it is just size 0 and SizeTable is not read; with several sizes, all disabled, it is
    // empty.
    const CDesignContext& d = Design();
    const int n = std::max(1, d.SizeCount);
    first = std::clamp(first, 0, n - 1);
    std::vector<int> sizes;
    for (int k = 0; k < n; ++k) {
        const int s = (first + k) % n;
        if (d.SizeCount <= 1 || d.SizeTable[s].IsEnabled())
            sizes.push_back(s);
    }
    return sizes;
}

struct CAttachedHit {
    CAttachedObject* object = nullptr;
    int size = 0;
    double distance = None;
};

bool AttachedShown(const CAttachedObject* o)
{
    return (Design().ShowModeInternal & (o->IsDart() ? DartsShown : AxesShown)) != 0;
}

// Contour points, notches and attached objects of the piece deselected.
void DeselectPieceObjects(Celement& piece)
{
    DeselectAllContourPoints(0, &piece);
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        for (Cnotch* notch : p->GetNotches())
            if (notch && notch->Selected)
                SelectNotch(notch, false, nullptr, -1);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->IsSelected())
                o->SetSelected(p, &piece, 0, 0);
    }
}

// A null keep deselects every internal element. On Ctrl, SelectAtPoint passes the element it hit,
// so that element's selection survives until the pick that follows.
void DeselectSpecialsExcept(Celement& piece, const Cspecial_list* keep)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s != keep && s->GetSelection() != 0)
            s->Select(0, nullptr);
}

// What lies under a click, each kind with its distance (None when not found).
struct CCandidates {
    CContourPoint* point = nullptr;
    int pointSize = 0;
    double pointDistance = None;  // reduced by half the snap tolerance
    Cnotch* notch = nullptr;
    CContourPoint* notchOwner = nullptr;
    int notchSize = 0;
    double notchDistance = None;
    CAttachedHit attached;
    Cspecial_list* internal = nullptr;
    int internalSize = 0;
    double internalDistance = None;
    // Has no distance and takes no part in Arbitrate. The callers turn to it only when the winner
    // is Nothing, so a button gives way to anything else that was hit.
    Cspecial_list* button = nullptr;  // the buttons-only query when the first found nothing
    int buttonSize = 0;
};

enum class Winner { Nothing, Point, Notch, Attached, Internal };

// The nearest kind; ties go to the point, then the notch, the attached object and the
// internal element.
Winner Arbitrate(const CCandidates& c)
{
    Winner w = Winner::Nothing;
    double best = None;
    // The order decides ties, because an equal distance later in the list fails d < best. With a
    // half snap of 4, a point 5 away enters as 1 and beats a notch 3 away.
    const std::pair<Winner, double> order[] = {{Winner::Point, c.pointDistance},
                                               {Winner::Notch, c.notchDistance},
                                               {Winner::Attached, c.attached.distance},
                                               {Winner::Internal, c.internalDistance}};
    for (const auto& [kind, d] : order)
        if (d < best) {
            best = d;
            w = kind;
        }
    return w;
}

// The notch, attached object and internal element queries of a click; with `filtered`
// the kinds hidden on the board are left out.
void QueryNonPoints(Celement& piece, int x, int y, double wx, double wy, double adjust, bool notches,
                    bool attached, bool internals, bool filtered, CCandidates& c)
{
    // The picks here run in query mode, so nothing on the piece changes. The callers can still
    // read the old selection afterwards and decide whether to keep it.
    const uint32_t shown = Design().ShowModeInternal;
    if (notches && (!filtered || (shown & NotchesShown))) {
        Cpoint_type at(wx, wy);
        int size = 0;
        if (Cnotch* n = piece.FindNotchNear(wx, wy, &at, &c.notchOwner, size, 0)) {
            c.notch = n;
            c.notchSize = size;
            c.notchDistance = std::hypot(at.x - wx, at.y - wy);
        }
    }
    if (attached) {
        CAttachedHit& hit = c.attached;
        // Clearing the whole hit puts its distance back to None, which takes a missed or hidden
        // object out of the arbitration. AttachedShown reads the object, so it may be asked only
        // after a successful pick.
        if (!PickAttachedObject(&piece, x, y, 0, &hit.size, 1, &hit.distance, &hit.object) ||
            (filtered && !AttachedShown(hit.object)))
            hit = {};
    }
    if (internals) {
        int size = 0;
        double d = None;
        Cspecial_list* e = nullptr;
        // Buttons are left out first and asked for only when this finds nothing, so a button never
        // competes by distance with a line or text lying on it.
        const int found =
            PickInternalElementAt(&piece, x, y, 0, &size, 1, &d, &e, 0, nullptr, adjust, PickNoButtons);
        if (found && (!filtered || KindShown(e))) {
            c.internal = e;
            c.internalSize = size;
            c.internalDistance = d;
        }
        if (!found && (!filtered || (shown & ButtonsShown)) &&
            PickInternalElementAt(&piece, x, y, 0, &size, 1, &d, &e, 0, nullptr, adjust, PickButtonsOnly)) {
            c.button = e;
            c.buttonSize = size;
        }
    }
}

// The floor of 0.001 keeps the lead of points above zero even when the view makes the snap
// tolerance tiny.
double HalfSnap() { return std::max(SnapTolerance() / 2.0, 0.001); }

// Selects a found notch or attached object; the size it was found at becomes current.
void SelectNotchOrAttached(Celement& piece, int x, int y, int toggle, const CCandidates& c, Winner w)
{
    // The toggle reaches only the attached object; a notch is selected whatever its state was.
    // Other winners fall through without effect.
    if (w == Winner::Attached) {
        int size = c.attached.size;
        // The object was found in query mode before, and this second pick at the same pixel is the
        // one that changes the selection.
        if (PickAttachedObject(&piece, x, y, toggle, &size, 0, nullptr, nullptr))
            PickResults().PickedSize = size;
    } else if (w == Winner::Notch) {
        SelectNotch(c.notch, true, nullptr, -1);
        ShowNotchWindow(0, 0);
        PickResults().PickedSize = c.notchSize;
    }
}

// A button found by the buttons-only query; with extend (Shift) its selection toggles and
// the other elements keep theirs.
void SelectButton(Celement& piece, int x, int y, double adjust, int extend, int keep)
{
    int size = 0;
    double d = None;
    Cspecial_list* e = nullptr;
    if (PickInternalElementAt(&piece, x, y, extend, &size, 0, &d, &e, keep, nullptr, adjust, PickButtonsOnly))
        PickResults().PickedSize = size;
}

}  // namespace

CSelectToolHooks& SelectToolHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CSelectToolHooks, SelectToolHooks, ShowContourLength);

// Compares addresses only and never reads through point, so it can be asked about a remembered
// point that may no longer belong to the contour. A null point gives false.
bool ContourHasPoint(const Ccont& contour, const CContourPoint* point)
{
    for (int i = 0; point && i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i) == point)
            return true;
    return false;
}

int PickInternalElementAt(Celement* piece, int x, int y, int extend, int* sizeIndex, int query,
                          double* distance, Cspecial_list** element, int keep, Cspecial_list* only,
                          double radiusAdjust, int kindFilter)
{
    if (!piece)
        return 0;
    // The snap distance is set in pixels, so the reach in world units shrinks as the view is
    // zoomed in.
    const double r = PixelsAlongX(SnapPixels());
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    double best = 1e10;
    Cspecial_list* winner = nullptr;
    int winnerSize = 0;
    bool winnerWasSelected = false;
    if (piece->IsOnBoard()) {
        // Starting at the size picked last lets that size win when an element is equally near in
        // several sizes, since a later size must be strictly nearer.
        const std::vector<int> sizes = EnabledSizesFrom(PickResults().PickedSize);
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
            if ((only && s != only) || !s->IsVisible())
                continue;
            if ((kindFilter == PickNoButtons && IsButton(s)) ||
                (kindFilter == PickButtonsOnly && !IsButton(s)))
                continue;
            const bool selected = s->GetSelection() != 0;
            for (int size : sizes) {
                double d = s->DistanceTo(wx, wy, size);
                // A selected element gets a small lead, so that of two elements lying on each
                // other the selected one is hit again.
                if (selected)
                    d -= 0.001;
                if (d < r && d < best) {
                    best = d;
                    winner = s;
                    winnerSize = size;
                    winnerWasSelected = selected;
                }
            }
            // Runs for each element that passes the filters, even when nothing is hit in the end.
            // Elements skipped by only or kindFilter keep their selection, and the state read
            // above still tells whether the winner was selected before.
            if (!query && !extend && !keep && selected)
                s->Select(0, nullptr);
        }
    }
    if (!winner)
        return 0;
    // For a selected winner this comes to best - radiusAdjust. At distance 5 with an adjustment of
    // 2.8, best is 4.999 and 2.199 is reported; an unselected winner reports its plain distance.
    const double reported = winnerWasSelected ? best - 0.001 + (0.001 - radiusAdjust) : best;
    if (!query) {
        // With extend, picking a selected element again takes it out of the selection; the cursor
        // then stays where it is.
        if (extend && winnerWasSelected) {
            winner->Select(0, nullptr);
        } else {
            Cpoint_type out;
            int number = 0;
            const Cpoint_type click(wx, wy);
            winner->HitTestPoint(out, winnerSize, click, number);
            auto* contour = dynamic_cast<CspContour*>(winner);
            // Within reach of a contour point the selection is that point's number. Farther off it
            // is -2, which counts as selected but fails the n >= 1 test by which SelectAtPoint
            // recognises a point.
            if (contour && std::hypot(out.x - wx, out.y - wy) >= r)
                contour->SetSelection(-2, false);
            else if (contour)
                contour->SetSelection(number, keep != 0);
            else
                winner->SetSelection(number);
            winner->Invalidate();
            // Moves the cursor target from out towards the click by the radius: from (0, 0) with a
            // click at (3, 4) and radius 10 it lands on (6, 8). A click exactly on out has no
            // direction and leaves it there.
            if (auto* circle = dynamic_cast<CspCircle*>(winner)) {
                const double len = std::hypot(wx - out.x, wy - out.y);
                if (len > 0.0) {
                    out.x += (wx - out.x) / len * circle->GetRadius();
                    out.y += (wy - out.y) / len * circle->GetRadius();
                }
            }
            SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(out.x),
                                  BoardViewState().ViewTransform.WorldToDeviceY(out.y));
            BoardMouseState().CoordinateSkipCount = 2;
            ShowWorldPoint(out.x, out.y);
        }
        // Happens with extend as well, so picking an internal element always drops the selected
        // points, notches and attached objects of the current piece.
        if (Celement* current = GetCurrentPiece())
            DeselectPieceObjects(*current);
        PickResults().PickedSize = winnerSize;
        ReloadInfoWindow(0);
        ReloadEqualWindows();
    }
    // The outputs are optional and written only on a hit; after a miss the caller's starting
    // values still stand.
    if (sizeIndex)
        *sizeIndex = winnerSize;
    if (element)
        *element = winner;
    if (distance)
        *distance = reported;
    return 1;
}

// Returns 1 only when an outline point won. A notch, attached object or internal element is
// selected too but gives 0, and a hit contour point is reported through PickedContour instead.
int SelectAtPoint(int shift, int ctrl, int x, int y, int points, int notches, int internals, int attached,
                  int withoutTemplate)
{
    const double h = HalfSnap();
    // A selected internal element gets a larger lead than a point. With h = 2, a point 4 away
    // counts as 2; an internal element 4.5 away counts as 4.5 and loses, but when already selected
    // it counts as 1.699 and wins.
    const double adjust = 1.4 * h;
    bool activated = false;
    const int under = PickPieceAt(x, y, withoutTemplate);
    if (under >= 0 && under != GetCurrentPieceIndex()) {
        ActivatePiece(under, 1, 0, 0);
        activated = true;
    }
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    SelectToolState().SelectExtendMode = shift;
    // Read before the deselection and marking below, because a Ctrl click needs the earlier marked
    // point as the start of its range. Shift leaves it null, so Shift never starts a range here.
    CContourPoint* rangeStart = shift ? nullptr : piece->GetMarkedPointA();
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);

    CCandidates c;
    if (points && (Design().ShowModePiece & OutlinePointsShown)) {
        double d = None;
        c.point = piece->FindPointNear(wx, wy, c.pointSize, nullptr, d, 0, -1, 0, 0, nullptr, 0);
        if (c.point)
            c.pointDistance = d - h;
    }
    QueryNonPoints(*piece, x, y, wx, wy, adjust, notches, attached, internals, true, c);

    // The candidates are collected by now, so clearing the old selection cannot change what the
    // click hit or the lead a selected element had.
    if (!shift) {
        DeselectPieceObjects(*piece);
        DeselectSpecialsExcept(*piece, ctrl ? c.internal : nullptr);
    }

    const Winner w = Arbitrate(c);
    if (w == Winner::Notch || w == Winner::Attached) {
        SelectNotchOrAttached(*piece, x, y, shift, c, w);
    } else if (w == Winner::Internal) {
        int size = 0;
        double d = None;
        Cspecial_list* e = nullptr;
        if (PickInternalElementAt(piece, x, y, shift, &size, 0, &d, &e, ctrl, nullptr, adjust, PickNoButtons))
            PickResults().PickedSize = size;
        if (auto* contour =
                dynamic_cast<CspContour*>(Cspecial_list::FirstSelected(piece->GetFirstSpecial()))) {
            // While contour points are hidden a single one must not be picked, so the hit counts
            // for the contour as a whole and starts no drag below.
            if (!(Design().ShowModePiece & ContourPointsShown))
                contour->SetSelection(-2, false);
            const int n = contour->GetSelection();
            if (n >= 1) {
                // Tells SelectTool that a drag has begun although this function returns 0, and
                // tells FinishSelectionDrag which contour the release belongs to.
                SelectToolState().PickedContour = contour;
                Cpoint_type at;
                contour->GetPointPosition(at, PickResults().PickedSize, n);
                StartToolPathAtWorld(at.x, at.y);
            }
        }
    }
    if (w != Winner::Point) {
        if (w == Winner::Nothing && c.button)
            SelectButton(*piece, x, y, adjust, shift, ctrl);
        if (activated)
            InvalidateBoard();
        ReloadEqualWindows();
        return 0;
    }

    CContourPoint* point = c.point;
    PickResults().PickedSize = c.pointSize;
    // Ctrl selects the stretch from the earlier marked point to this one and is complete at once,
    // so the capture is let go. Without an earlier point, or on that same point, it acts as a
    // plain press.
    if (ctrl && !shift && rangeStart && rangeStart != point) {
        SelectContourPointRange(rangeStart, point);
        CallHook(Hooks().ShowContourLength,
                 piece->LengthBetweenPoints(Design().BaseSizeIndex, rangeStart, point, 0));
        platform::Window::ReleaseCapture();
        ClearToolPreview(0);
        SelectToolState().PreviousSelectedPoint = rangeStart;
        ShowWorldPoint(point->GetX(), point->GetY());
    } else {
        if (shift)
            SelectContourPointRange(point, point, 1);
        else
            SelectContourPointRange(point, point);
        // Saved before the mark moves to the new point, so that the release of a Shift drag can
        // put the earlier mark back.
        SelectToolState().PreviousSelectedPoint = piece->GetMarkedPointA();
        piece->SetMarkedPointA(point);
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->SetCapture();
        // The handle sits on the point itself while the mouse has not moved yet.
        if (ToolDispatchState().BoardMousePoint.x == x && ToolDispatchState().BoardMousePoint.y == y)
            SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(point->GetX()),
                                  BoardViewState().ViewTransform.WorldToDeviceY(point->GetY()));
        ShowWorldPoint(point->GetX(), point->GetY());
        double px = 0, py = 0;
        point->GetXYAtSize(PickResults().PickedSize, &px, &py);
        StartToolPathAtWorld(px, py);
        SelectToolState().SelectPressPoint = {x, y};
    }
    ReloadEqualWindows();
    return 1;
}

void FinishSelectionDrag(int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (piece) {
        CContourPoint* p = nullptr;
        // Released where it was pressed, the drag ends on the marked point itself. A new pick
        // could find another point near the same pixel and turn a click into a range.
        if (x == SelectToolState().SelectPressPoint.x && y == SelectToolState().SelectPressPoint.y) {
            p = piece->GetMarkedPointA();
        } else {
            int size = 0;
            p = PickPointAt(x, y, size, 0, 0, nullptr);
            // The pick can make another piece current. The drag then goes on in that piece, with
            // the point found there as its start.
            if (GetCurrentPiece() != piece) {
                piece = GetCurrentPiece();
                piece->SetMarkedPointA(p);
            }
        }
        // A release away from any point falls back to the start, which leaves just that one point
        // as the range.
        if (!p)
            p = piece->GetMarkedPointA();
        CContourPoint* s = piece->GetMarkedPointA();
        if (s && s->IsSelected() && p) {
            SelectContourPointRange(s, p, p == s || SelectToolState().SelectExtendMode, 0, 1, 1);
            // The earlier mark comes back only if its point is still on the outline and still
            // selected. The length reported next is then measured from it, not from where the drag
            // began.
            if (SelectToolState().SelectExtendMode &&
                ContourHasPoint(*piece, SelectToolState().PreviousSelectedPoint) &&
                SelectToolState().PreviousSelectedPoint->IsSelected())
                piece->SetMarkedPointA(SelectToolState().PreviousSelectedPoint);
            if (CContourPoint* a = piece->GetMarkedPointA())
                CallHook(Hooks().ShowContourLength,
                         piece->LengthBetweenPoints(Design().BaseSizeIndex, a, p, 0));
        } else {
            piece->SetMarkedPointB(p);
            if (SelectToolState().SelectExtendMode &&
                ContourHasPoint(*piece, SelectToolState().PreviousSelectedPoint))
                piece->SetMarkedPointA(SelectToolState().PreviousSelectedPoint);
            // Limits the pick to the contour that was pressed, however near other elements are.
            // The keep argument stops the loop from deselecting it first and is passed on with the
            // number of the contour point.
            if (SelectToolState().PickedContour) {
                int size = 0;
                double d = None;
                Cspecial_list* e = nullptr;
                PickInternalElementAt(piece, x, y, 0, &size, 0, &d, &e, 1, SelectToolState().PickedContour,
                                      0.0, PickAllInternals);
                // Cleared so that a later release does not pick in this contour again.
                SelectToolState().PickedContour = nullptr;
            }
        }
    }
    ReloadEqualWindows();
    platform::Window::ReleaseCapture();
    ClearToolPreview(0);
}

// Press and release at one position in a single call, for callers that have no drag of their own;
// ToolSubState is not touched.
void SelectAtClick(unsigned flags, int x, int y)
{
    SelectAtPoint((flags & platform::MK_SHIFT) != 0, (flags & platform::MK_CONTROL) != 0, x, y,
                  ToolDispatchState().SnapTargets.points, ToolDispatchState().SnapTargets.notches,
                  ToolDispatchState().SnapTargets.internals, ToolDispatchState().SnapTargets.free, 0);
    FinishSelectionDrag(x, y);
}

int SelectForContextMenu(int x, int y)
{
    const double h = HalfSnap();
    const double adjust = 1.4 * h;
    CCandidates c;
    double pd = None;
    // Comes before GetCurrentPiece, since picking a point can make another piece current and the
    // other queries must run on that one.
    c.point = PickPointAt(x, y, c.pointSize, 0, 0, &pd);
    if (c.point)
        c.pointDistance = pd - h;
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    // Unfiltered, so here a right click also reaches kinds that are hidden on the board.
    QueryNonPoints(*piece, x, y, wx, wy, adjust, true, true, true, false, c);
    const Winner w = Arbitrate(c);
    // A right click on something already selected leaves the whole selection alone, so a selection
    // of several objects survives until the menu uses it.
    const bool kept = (w == Winner::Point && c.point->IsSelected()) ||
                      (w == Winner::Notch && c.notch->Selected) ||
                      (w == Winner::Attached && c.attached.object->IsSelected()) ||
                      (w == Winner::Internal && c.internal->GetSelection() != 0) ||
                      (w == Winner::Nothing && c.button && c.button->GetSelection() != 0);
    if (kept)
        return 1;
    DeselectPieceObjects(*piece);
    DeselectSpecialsExcept(*piece, nullptr);
    int selected = 1;
    if (w == Winner::Notch || w == Winner::Attached) {
        SelectNotchOrAttached(*piece, x, y, 0, c, w);
    } else if (w == Winner::Internal) {
        int size = 0;
        double d = None;
        Cspecial_list* e = nullptr;
        if (PickInternalElementAt(piece, x, y, 0, &size, 0, &d, &e, 0, nullptr, adjust, PickNoButtons))
            PickResults().PickedSize = size;
    } else if (w == Winner::Point) {
        c.point->SetSelected(1);
        PickResults().PickedSize = c.pointSize;
        piece->SetMarkedPointA(c.point);
        // Both marks go on the one point, so no range from an earlier drag stays behind.
        piece->SetMarkedPointB(c.point);
        InvalidateBoard();
    } else if (c.button) {
        SelectButton(*piece, x, y, adjust, 0, 0);
    } else {
        selected = 0;
    }
    ReloadInfoWindow(0);
    ReloadEqualWindows();
    return selected;
}

// With flag 0 only base lines count, with another value everything except base lines. The first
// selected match in the piece's list is returned, or null.
Cspecial_list* GetSelectedSpecial(int flag)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const bool baseLine = dynamic_cast<CspBaseLine*>(s) != nullptr;
        if (s->GetSelection() != 0 && baseLine == (flag == 0))
            return s;
    }
    return nullptr;
}

void FinishSelectRect(int x, int y, unsigned flags)
{
    EraseRubberRect();
    platform::Window::ReleaseCapture();
    // Less than 4 pixels in either direction is not taken as a rectangle: from 100 to 103 leaves
    // the selection and the tool mode as they were.
    if (std::abs(x - ZoomState().RubberRect[0]) < 4 || std::abs(y - ZoomState().RubberRect[1]) < 4)
        return;
    const double ax = BoardViewState().ViewTransform.DeviceToWorldX(ZoomState().RubberRect[0]),
                 ay = BoardViewState().ViewTransform.DeviceToWorldY(ZoomState().RubberRect[1]);
    const double bx = BoardViewState().ViewTransform.DeviceToWorldX(ZoomState().RubberRect[2]),
                 by = BoardViewState().ViewTransform.DeviceToWorldY(ZoomState().RubberRect[3]);
    // Sorted, so the rectangle may be drawn from any corner, whichever way world y runs on the
    // screen.
    const double x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
    const bool toggle = (flags & platform::MK_CONTROL) != 0;
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    // Ctrl keeps the selected internal elements so that the loop can toggle them; points, notches
    // and attached objects are deselected either way.
    if (!toggle)
        DeselectSpecialsExcept(*piece, nullptr);
    DeselectPieceObjects(*piece);
    const int base = Design().BaseSizeIndex;
    // Strict on all sides, so a point exactly on the border is outside.
    auto inside = [&](const Cpoint_type& p) { return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1; };
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const int kind = s->GetSpecialKind();
        if (kind == SpecialKindFixedDim || kind == SpecialKindBlockDim || !s->IsVisible())
            continue;
        // State stays 0 for kinds that neither branch below knows, and such elements cannot be
        // selected by the rectangle.
        int state = 0;
        Cpoint_type at;
        if (IsButton(s) || dynamic_cast<CspCircle*>(s) || dynamic_cast<CspText*>(s)) {
            if (inside(s->GetPointPosition(at, base, 1)))
                state = 1;
        } else if (auto* contour = dynamic_cast<CspContour*>(s)) {
            // One contour point inside is enough, and the contour is then selected as a whole with
            // -2. Points are counted from 1, and only their base size positions are tested.
            for (int k = 1; k <= contour->GetPointCount() && !state; ++k)
                if (inside(contour->GetPointPosition(at, base, k)))
                    state = -2;
        }
        if (!state)
            continue;
        if (toggle && s->GetSelection() != 0)
            s->Select(0, nullptr);
        else
            s->SetSelection(state);
        s->Invalidate();
    }
    InvalidateBoard();
    SetToolMode(ToolModeSelectInternalRect);
    SetStatusPaneTextId(SelectRectText);
}

int SelectTool(unsigned flags, int x, int y, int /*kind*/)
{
    if (ToolModeState().ToolSubState != 0 || !GetCurrentPiece())
        return 0;
    // Cleared first, because a contour left from an earlier press would make the test below start
    // a drag that hit nothing.
    SelectToolState().PickedContour = nullptr;
    const int started =
        SelectAtPoint((flags & platform::MK_SHIFT) != 0, (flags & platform::MK_CONTROL) != 0, x, y,
                      ToolDispatchState().SnapTargets.points, ToolDispatchState().SnapTargets.notches,
                      ToolDispatchState().SnapTargets.internals, ToolDispatchState().SnapTargets.free, 0);
    // Only outline points and contour points can be dragged. After any other hit the result is 0
    // although something may be selected, so the caller passes the press on to the guides.
    if (started || SelectToolState().PickedContour) {
        ToolModeState().ToolSubState = 1;
        return 1;
    }
    ReloadInfoWindow(1);
    return 0;
}

void InstallSelectTool()
{
    // A press is offered in turn to the resize handles, the selection and the guides, and the
    // first that takes it ends the search. A call with finish set does nothing here.
    ToolHandlers().click[ToolModeSelect] = [](unsigned flags, int x, int y, int finish) {
        // A handle of the current piece's frame (or its selected contour's or text's)
        // resizes it; a press the select tool leaves goes to the guides.
        if (!finish && ToolModeState().ToolSubState == 0 && TemplatePlacementState().TemplatePlacementTool &&
            TemplatePlacementState().TemplatePlacementTool->StartResize(flags, x, y))
            return;
        if (!finish && !SelectTool(flags, x, y, 0))
            BoardGuides().OnButtonDown(flags, x, y, nullptr);
    };
    ZoomHooks().FinishSelectRect = [](int x, int y, unsigned flags) { FinishSelectRect(x, y, flags); };
    ToolHandlers().contextSelect = [](int x, int y) { return SelectForContextMenu(x, y); };
    // The Grade Proportionally tool picks its references and points by this selection.
    GradeProportionalHooks().SelectAtClick = [](int flags, int x, int y) {
        SelectAtClick(unsigned(flags), x, y);
    };
    // The mode test keeps releases that belong to other tools out. Resetting ToolSubState comes
    // last and is needed, since SelectTool refuses each press while it is not 0.
    BoardMouseHooks().release[1] = [](unsigned, int x, int y) {
        if (ToolModeState().ToolMode != ToolModeSelect)
            return;
        FinishSelectionDrag(x, y);
        ToolModeState().ToolSubState = 0;
    };
}
