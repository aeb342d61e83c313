/*
 * Maps world coordinates, with y upwards, to device pixels with y downwards, draws lines, arcs and
 * curves through that mapping, and connects the board to the model's hooks. The device rectangle
 * must be set before the world window, because the scales are worked out from both. Drawing keeps
 * a pen in world and device coordinates, widens the running device bounds, and sends moves and
 * lines through DeviceMoveTo and DeviceLineTo, which look after pending line runs and recordings.
 * One shared board state holds the view and window that the hooks use and that design changes
 * repaint.
 */
#include "patrona/canvas/ViewTransform.h"

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/gdi.h"
#include "platform/StateReset.h"

// The one state is made on first use. A reset assigns fresh values into the same object, so
// references to it stay valid, but what they read changes.
CBoardViewState& BoardViewState()
{
    static CBoardViewState state;
    return state;
}

namespace {
void ResetBoardView() { BoardViewState() = {}; }
VELMORA_STATE_RESET(Tools, ResetBoardView);
}  // namespace

namespace {
// A text's extent on the board window in its own font, or in the font given.
platform::Size BoardTextExtent(const std::string& text, const platform::Font* font)
{
    // Without a board window or a DC the extent comes back empty.
    platform::Surface* board = BoardViewState().BoardWindow;
    const std::unique_ptr<platform::DC> dc = board ? board->GetDC() : nullptr;
    if (!dc)
        return {};
    if (font)
        dc->SelectFont(*font);
    return dc->GetTextExtent(text);
}

// Whether a point of the world shows elsewhere on the device: setting a view again may give
// back its window a rounding off, which moves nothing.
bool ViewMoved(const CDeviceMapping& a, const CDeviceMapping& b)
{
    double x0[4], x1[4];
    a.GetWorldWindow(x0[0], x0[1], x0[2], x0[3]);
    b.GetWorldWindow(x1[0], x1[1], x1[2], x1[3]);
    constexpr double pixels = 1e-3;
    for (int i = 0; i < 4; ++i) {
        // The window's values alternate between x and y, so even places use the x scale and odd
        // ones the y scale. At 2 pixels per unit, a shift of 0.01 is 0.02 pixels and counts as
        // moved, while 0.0001 gives 0.0002 and does not.
        const double scale = i % 2 == 0 ? a.GetXScale() : a.GetYScale();
        if (std::fabs(x0[i] - x1[i]) * std::fabs(scale) > pixels)
            return true;
    }
    return false;
}
}  // namespace

void ShowDesignChangesOnBoard(const std::vector<platform::Change>& changes)
{
    // The extent first, as the repaint goes by it: should it move the view, the pieces are
    // worked out afresh in the new one and the whole board painted.
    if (platform::Told(changes, kDesignBoardExtentChanged)) {
        // A copy of the mapping, not a reference: the update below may change the shared view, and
        // the two are then compared.
        const CDeviceMapping before = BoardViewState().ViewTransform;
        UpdateDocumentExtents();
        if (ViewMoved(before, BoardViewState().ViewTransform))
            ApplyViewWindow();
    }
    // A changed curve flag reshapes the sizes: a graded nest on the board is laid out again.
    if (platform::Told(changes, kDesignGradedNestChanged))
        RefreshGradedNest();
    const bool whole = platform::Told(changes, kDesignBoardChanged);
    if (!whole && !platform::Told(changes, kDesignBoardAreaChanged))
        return;
    const std::vector<platform::Rect> areas = TakeBoardAreas();
    platform::Surface* board = BoardViewState().BoardWindow;
    if (!board)
        return;
    if (whole) {
        board->InvalidateRect(nullptr, false);
        return;
    }
    for (const platform::Rect& area : areas)
        board->InvalidateRect(&area, false);
}

// The hooks look up the board state, the window and the design when they are called, not when they
// are installed, so they follow a window or view that is replaced later.
void InstallBoardHooks()
{
    InstallBoardGuides();
    ModelHooks().BoardView = []() -> const CDeviceMapping* { return &BoardViewState().ViewTransform; };
    ModelHooks().BoardWindow = [] { return BoardViewState().BoardWindow; };
    ModelHooks().BoardDragging = [] {
        return BoardViewState().BoardWindow && BoardViewState().BoardWindow->HasCapture();
    };
    // The board follows the design at its pass: the whole board or the stretches told
    // painted again.
    static int boardView = 0;
    platform::Changes().Resubscribe(
        boardView, [](const std::vector<platform::Change>& changes) { ShowDesignChangesOnBoard(changes); });
    BoardTextHooks().TextExtent = [](const std::string& text) { return BoardTextExtent(text, nullptr); };
    BoardTextHooks().MeasureLabelExtent = [](const std::string& text) {
        // The label font depends on the view, so it is worked out again for each measurement.
        const platform::Font font = MeasureLabelFontOn(BoardViewState().ViewTransform);
        return BoardTextExtent(text, &font);
    };
    ModelHooks().AddPointMarker = [](double x, double y) { AddPointMarker(x, y); };
    PathDrawHooks().LiveTarget = MakeLiveTarget;
    SpecialHooks().ViewSurface = [](CViewTransform& view) {
        platform::DC* dc = view.GetDC();
        CTextMeasure measure;
        // Without a DC the measuring function stays empty, and the surface is handed over with it
        // empty.
        if (dc)
            measure = [dc](const std::string& text) { return dc->GetTextExtent(text); };
        return CDrawSurface{dc, &view, view.IsScreen() != 0, measure};
    };
    SpecialHooks().PathInView = [](CContourPath& path, CViewTransform& view) {
        return PathIsInView(path, view) != 0;
    };
    SpecialHooks().DrawPath = [](CContourPath& path, CViewTransform& view, int pathFlags) {
        return DrawPathWhole(path, view, pathFlags) != 0;
    };
    SpecialHooks().DrawPathMarkers = [](CContourPath& path, CViewTransform& view, int size,
                                        const CPathMarkerOwner* owner) {
        DrawAllPathMarkers(path, view, size, owner);
    };
    ModelHooks().ActivatePiece = [](int index) { ActivatePiece(index, 1, 0, 0); };
    ModelHooks().PickPieceAt = [](int x, int y, int hint) { return PickPieceAt(x, y, hint); };
    // A piece rebuilt or brought to its equal lengths keeps its place on the skewed grid.
    ModelHooks().SnapToSkewGrid = [](Celement& piece) {
        const CPieceArray* pieces = Design().PieceArray.get();
        // A piece that is not in the design's own array gets -1 and is left where it is.
        const int index = pieces ? pieces->IndexOfExact(&piece) : -1;
        if (index >= 0 && IsSnapGridActive())
            SnapPieceToGrid(index);
    };
    // An emptied design leaves the board with the selection tool, without markers and
    // guides, repainted.
    DesignStateHooks().ClearBoard = [] {
        // The repaint is asked for last, when tool, markers and guides are already in their
        // cleared state.
        SetToolMode(ToolModeSelect);
        ClearPointMarkers();
        BoardGuides().RemoveAll();
        InvalidateBoard();
    };
    GradeProportionalHooks().PickPieceAt = [](int x, int y, int excludeTemplate) {
        return PickPieceAt(x, y, excludeTemplate);
    };
    GradeProportionalHooks().AddPointMarker = [](const Cpoint_type& p) { AddPointMarker(p.x, p.y); };
    GradeProportionalHooks().ClearPointMarkers = [] { ClearPointMarkers(); };
    NotchPickHooks().ShowPickedPoint = [](double x, double y) {
        if (!BoardMouseState().CoordinateWindow)
            return;
        BoardMouseState().CoordinateSkipCount = 2;
        BoardMouseState().CoordinateWindow->ShowWorldPoint(x, y);
    };
}

namespace {

// A world point's x and y side by side, each worked out by the very operations it would be
// alone: a curve's points go to the device by the hundred thousand on every repaint.
using Pair = double __attribute__((vector_size(16)));
using IntPair = int __attribute__((vector_size(8)));

// std::clamp(RoundToDevice(v), -DeviceCoordLimit, DeviceCoordLimit) for both, with one limit
// instead of two (a value beyond the device limit rounds to beyond it anyway) and without
// a branch. The mapping comes as origin + (world - w0) * scale, the y scale negated: the
// same numbers as bottom - (y - wy0) * yScale.
platform::Point LimitedDevicePoint(Pair world, Pair origin, Pair w0, Pair scale)
{
    constexpr double limit = DeviceCoordLimit;
    // With the bottom at 600, w0 at 0 and a scale of 2, world y 100 gives 600 + 100 * -2 = 400.
    Pair v = origin + (world - w0) * scale;
    // Only a NaN differs from itself; it becomes 0. This and the two limits come before the
    // conversion, because turning a NaN or a value beyond int's range into an int has no defined
    // result.
    v = v == v ? v : Pair{0.0, 0.0};
    v = v < -limit ? Pair{-limit, -limit} : v;
    v = v > limit ? Pair{limit, limit} : v;
    // The conversion cuts off the fraction, so adding or taking away a half first rounds halves
    // away from zero: 2.5 gives 3 and -2.5 gives -3.
    const IntPair r = __builtin_convertvector(v >= 0.0 ? v + 0.5 : v - 0.5, IntPair);
    return {r[0], r[1]};
}

// The device Beziers of the piece's nodes from..to (from < to) and the box of their points.
// Segments that start and end on one pixel carry nothing; when every one is such, the
// first stays (kept until a segment that carries something takes its place).
void MapCurve(const CCurvePiece& piece, int from, int to, Pair origin, Pair w0, Pair scale,
              std::vector<platform::Point>& pts, platform::Rect& reach)
{
    auto dev = [=](Pair world) { return LimitedDevicePoint(world, origin, w0, scale); };
    // One start point and three more for each segment: four nodes make three segments and at most
    // 10 points. The buffer is only enlarged here; the last line of the function trims it to the
    // points kept.
    const size_t most = 1 + 3 * size_t(to - from);
    if (pts.size() < most)
        pts.resize(most);
    platform::Point* out = pts.data();
    // One pass over the nodes: each node is read once and its device point serves as the
    // end of one segment and the start of the next.
    auto nodeAt = [&piece](int i) { return Pair{piece.GetNodeX(i), piece.GetNodeY(i)}; };
    auto tangentAt = [&piece](int i) { return Pair{piece.GetNodeTangentX(i), piece.GetNodeTangentY(i)}; };
    Pair node = nodeAt(from), tangent = tangentAt(from);
    double param = piece.GetNodeParam(from);
    platform::Point start = dev(node);
    out[0] = start;
    reach = {start.x, start.y, start.x, start.y};
    auto reaches = [&reach](platform::Point p) {
        reach.left = std::min(reach.left, p.x);
        reach.right = std::max(reach.right, p.x);
        reach.top = std::min(reach.top, p.y);
        reach.bottom = std::max(reach.bottom, p.y);
    };
    size_t kept = 1;
    bool anyDrawn = false;
    for (int i = from; i < to; ++i) {
        const Pair p = node, pt = tangent;
        const double pparam = param;
        node = nodeAt(i + 1);
        tangent = tangentAt(i + 1);
        param = piece.GetNodeParam(i + 1);
        // A Bezier's inner control points lie a third of the parameter interval along the end
        // tangents. For parameters 0 to 3, dt is 1, so a node at (0, 0) with tangent (6, 0) gives
        // the control point (6, 0).
        const double dt = (param - pparam) / 3.0;
        const platform::Point c1 = dev(p + pt * dt);
        const platform::Point c2 = dev(node - tangent * dt);
        const platform::Point end = dev(node);
        // The box takes in the points of segments that are dropped below as well.
        reaches(c1);
        reaches(c2);
        reaches(end);
        const bool drawn = end != start;
        start = end;
        // The first segment that carries something writes over the placeholder. With nodes on
        // pixels A, A, A, B, the first segment is held, the second skipped and the third replaces
        // the first, leaving four points. The chain stays unbroken because a dropped segment ends
        // on the pixel where it began.
        if (drawn && !anyDrawn) {
            anyDrawn = true;
            kept = 1;
        } else if (!drawn && i != from) {
            continue;
        }
        out[kept] = c1;
        out[kept + 1] = c2;
        out[kept + 2] = end;
        kept += 3;
    }
    pts.resize(kept);
}

int64_t NowMs()
{
    using namespace std::chrono;
    // A steady clock, so a change of the system time cannot upset the intervals measured with it.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CViewTransform::CViewTransform() { valid = 1; }

// Fits the world window into the device rectangle at one scale for both axes, allowing for the
// device's aspect. The request is kept in rx0 to ry1 and the window in effect in wx0 to wy1; the
// two differ when an axis had to be widened.
CViewTransform& CViewTransform::SetWorldWindow(double x0, double y0, double x1, double y1, int oneScale)
{
    // A window without extent would divide by zero, so it is opened to 0.2 round its middle: 5 to
    // 5 becomes 4.9 to 5.1.
    if (std::fabs(x1 - x0) < 0.001) {
        const double m = (x0 + x1) / 2.0;
        x0 = m - 0.1;
        x1 = m + 0.1;
    }
    if (std::fabs(y1 - y0) < 0.001) {
        const double m = (y0 + y1) / 2.0;
        y0 = m - 0.1;
        y1 = m + 0.1;
    }
    xScale = (right - left) / (x1 - x0);
    yScale = (bottom - top) / (y1 - y0);
    rx0 = wx0 = x0;
    ry0 = wy0 = y0;
    rx1 = wx1 = x1;
    ry1 = wy1 = y1;
    const double a = aspect;
    // A device rectangle without height (or width) gives a zero scale; keep it usable.
    if (xScale == 0.0 || yScale == 0.0) {
        xScale = xScale == 0.0 ? 1.0 : xScale;
        yScale = yScale == 0.0 ? 1.0 : yScale;
    }
    if (xScale * a > yScale) {
        // The x axis has room to spare, so its window grows equally on both sides. A device of 800
        // by 400 showing 0 to 100 both ways has scales 8 and 4; o is 50, x runs from -50 to 150
        // and both scales are 4.
        const double o = (x1 - x0) * (xScale * a / yScale - 1.0) * 0.5;
        wx0 = x0 - o;
        wx1 = x1 + o;
        xScale = yScale / a;
    } else if (oneScale) {
        // The same for y: a device of 400 by 800 showing 0 to 100 both ways gets y from -50 to 150
        // and the scale 4.
        const double o = (y1 - y0) * (yScale / (xScale * a) - 1.0) * 0.5;
        wy0 = y0 - o;
        wy1 = y1 + o;
        yScale = xScale * a;
    } else {
        // Here the y scale is kept and the x window cut down from its right end. In the 400 by 800
        // case b is 50, so x runs from 0 to 50 at scale 8. The stored request is narrowed too, so
        // reapplying it starts from the cut window.
        const double b = (right - left) * a / yScale;
        if (std::fabs(b) > 0.001) {
            rx1 = x0 + b;
            wx1 = rx1;  // the effective window follows the narrowed request
            xScale = (right - left) / b;
        }
    }
    // Each new window puts the pen at the lower left corner of the request, so a caller has to
    // move it before drawing from elsewhere.
    penX = rx0;
    penY = ry0;
    penDevX = left;
    penDevY = bottom;
    threePixels = DeviceToWorldX(3) - DeviceToWorldX(0);
    valid = 1;
    return *this;
}

// Needed after a change of the device rectangle, which by itself leaves the scales as they were.
// It asks for one scale, whatever the first call asked for.
void CViewTransform::ReapplyWorldWindow() { SetWorldWindow(rx0, ry0, rx1, ry1, 1); }

void CViewTransform::GetRequestedWindow(double& x0, double& y0, double& x1, double& y1) const
{
    x0 = rx0;
    y0 = ry0;
    x1 = rx1;
    y1 = ry1;
}

void CViewTransform::SetDeviceRect(int l, int t, int r, int b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void CViewTransform::SetDC(platform::DC* target, int screenFlag)
{
    // Pending lines belong to the old target and must reach it before the change.
    FlushLineRun();
    dc = target;
    if (screenFlag) {
        screen = 1;
        ReadDeviceAspect();
    }
}

void CViewTransform::ReadDeviceAspect()
{
    // Square pixels: the devices we draw on report the same resolution on both axes.
    aspect = 1.0;
    if (dc) {
        const int ax = dc->GetDeviceCaps(platform::LOGPIXELSX);
        const int ay = dc->GetDeviceCaps(platform::LOGPIXELSY);
        // Without a DC, or with a resolution that is not usable, the aspect stays 1. Resolutions
        // of 120 across and 60 down give 2.
        if (std::abs(ay) > 0 && ax > 0)
            aspect = static_cast<double>(ax) / ay;
    }
}

void CViewTransform::ExtendDeviceBounds(int x, int y)
{
    // A recording gathers the same points, so that replaying it can widen the bounds without
    // drawing through the pen.
    if (record)
        record->Extend(x, y);
    // The else branches rely on the minimum not exceeding the maximum, which holds once
    // ResetDeviceBounds has set both to one point.
    if (x < boundsMinX)
        boundsMinX = x;
    else if (x > boundsMaxX)
        boundsMaxX = x;
    if (y < boundsMinY)
        boundsMinY = y;
    else if (y > boundsMaxY)
        boundsMaxY = y;
}

void CViewTransform::ResetDeviceBounds(int x, int y)
{
    boundsMinX = boundsMaxX = x;
    boundsMinY = boundsMaxY = y;
}

// The results come in pairs by axis, both x values first, not corner by corner.
void CViewTransform::GetDeviceBounds(int& minX, int& maxX, int& minY, int& maxY) const
{
    minX = boundsMinX;
    maxX = boundsMaxX;
    minY = boundsMinY;
    maxY = boundsMaxY;
}

void CViewTransform::MoveTo(double x, double y)
{
    penX = x;
    penY = y;
    penDevX = WorldToDeviceX(x);
    penDevY = WorldToDeviceY(y);
    // A move widens the bounds even when nothing is drawn from it. The pen keeps the position
    // without limits; only the one sent to the device is clamped.
    ExtendDeviceBounds(penDevX, penDevY);
    if (dc)
        DeviceMoveTo({std::clamp(penDevX, -DeviceCoordLimit, DeviceCoordLimit),
                      std::clamp(penDevY, -DeviceCoordLimit, DeviceCoordLimit)});
}

void CViewTransform::BeginLineRun() { lineRunOpen = true; }

void CViewTransform::EndLineRun()
{
    FlushLineRun();
    lineRunOpen = false;
}

void CViewTransform::FlushLineRun()
{
    // An empty run makes no device call and no record entry. Without a DC the collected points are
    // simply dropped.
    if (lineRun.empty())
        return;
    if (dc) {
        if (record)
            Record(CPathDeviceCalls::Lines, lineRun.data(), lineRun.size());
        dc->PolylineTo(lineRun);
    }
    lineRun.clear();
}

void CViewTransform::DeviceMoveTo(platform::Point p)
{
    // A run starts from the device's current position, so its lines have to go out before that
    // position changes. Callers make sure there is a DC.
    FlushLineRun();
    if (record)
        Record(CPathDeviceCalls::Move, &p, 1);
    dc->MoveTo(p);
}

void CViewTransform::DeviceLineTo(platform::Point p)
{
    if (lineRunOpen) {
        // Not recorded here: the flush records the whole run as one call, and recording each point
        // too would draw it twice on replay.
        lineRun.push_back(p);
    } else {
        if (record)
            Record(CPathDeviceCalls::Line, &p, 1);
        dc->LineTo(p);
    }
}

platform::Point CViewTransform::DevicePosition() const
{
    // While lines are pending the device itself lags behind, and the end of the run is where it
    // will be.
    return lineRun.empty() ? dc->GetCurrentPosition() : lineRun.back();
}

platform::Rect CViewTransform::ClipBox() const
{
    platform::Rect box{left - 20, top - 20, right + 20, bottom + 20};
    if (const platform::Rect* clip = dc ? dc->GetClipRect() : nullptr) {
        // A wide pen reaches half its width beyond its line; rounding, a pixel more.
        const int m = 2 + std::max(dc->GetPen().width, 0) / 2;
        // The smaller and larger edge are picked out each time, so a clip rectangle with swapped
        // sides works too.
        box.left = std::max(box.left, std::min(clip->left, clip->right) - m);
        box.right = std::min(box.right, std::max(clip->left, clip->right) + m);
        box.top = std::max(box.top, std::min(clip->top, clip->bottom) - m);
        box.bottom = std::min(box.bottom, std::max(clip->top, clip->bottom) + m);
    }
    return box;
}

void CViewTransform::GetPen(double& x, double& y) const
{
    x = penX;
    y = penY;
}

void CViewTransform::GetPenDevice(int& x, int& y) const
{
    x = penDevX;
    y = penDevY;
}

// Draws from the pen to the point, in dashes when dash is 1 or more, and leaves the pen at the end
// even when nothing shows.
void CViewTransform::LineTo(double x, double y, int dash)
{
    // Per axis, a move under a third of a pixel keeps the pen's coordinate.
    double endX = x, endY = y;
    double devX, devY;
    // The kept coordinate is the old one, so small steps add up instead of getting lost. At scale
    // 2 the threshold is about 0.167: a step of 0.1 is held back, and after a second one the
    // distance of 0.2 is drawn.
    if (std::fabs(x - penX) < 1.0 / std::fabs(xScale) / 3.0) {
        endX = penX;
        devX = penDevX;
    } else {
        devX = WorldToDeviceXd(x);
    }
    if (std::fabs(y - penY) < 1.0 / std::fabs(yScale) / 3.0) {
        endY = penY;
        devY = penDevY;
    } else {
        devY = WorldToDeviceYd(y);
    }
    const int endDevX = RoundToDevice(devX);
    const int endDevY = RoundToDevice(devY);
    ExtendDeviceBounds(endDevX, endDevY);

    // Clipping in floating point: no device coordinate can wrap, however far the point.
    const double cl = left - 20.0, cr = right + 20.0, ct = top - 20.0, cb = bottom + 20.0;
    const double sx = penDevX, sy = penDevY;
    auto finish = [&] {
        penX = endX;
        penY = endY;
        penDevX = endDevX;
        penDevY = endDevY;
    };
    // A line beyond one side of the clip box only moves the pen.
    const platform::Rect box = ClipBox();
    if ((sx <= box.left && devX <= box.left) || (sx >= box.right && devX >= box.right) ||
        (sy <= box.top && devY <= box.top) || (sy >= box.bottom && devY >= box.bottom)) {
        if (dc)
            DeviceMoveTo({std::clamp(endDevX, -DeviceCoordLimit, DeviceCoordLimit),
                          std::clamp(endDevY, -DeviceCoordLimit, DeviceCoordLimit)});
        finish();
        return;
    }
    // Cutting goes by the widened device rectangle, not by the narrower clip box, which only
    // serves to skip lines that cannot show.
    auto inside = [&](double px, double py) { return px >= cl && px <= cr && py >= ct && py <= cb; };
    double ax = sx, ay = sy, bx = devX, by = devY;
    if (!inside(sx, sy) || !inside(devX, devY)) {
        double found[2][2];
        int n = 0;
        auto keep = [&](double px, double py) {
            if (n >= 2)
                return;
            // A line through a corner meets two sides at nearly the same place, so a second point
            // within 3 pixels on both axes is not taken as the other end.
            if (n == 1 && std::fabs(px - found[0][0]) <= 3.0 && std::fabs(py - found[0][1]) <= 3.0)
                return;
            found[n][0] = px;
            found[n][1] = py;
            ++n;
        };
        const double ddx = devX - sx, ddy = devY - sy;
        for (double ex : {cl, cr}) {
            // The product is zero or negative when the side lies between the two ends. For a side
            // at -20 and a line from -100 to 300 it is -80 * 320, so they cross. The first test
            // keeps a vertical line from dividing by zero.
            if (ddx != 0.0 && (sx - ex) * (devX - ex) <= 0.0) {
                const double cy = sy + (ex - sx) * ddy / ddx;
                if (cy >= ct && cy <= cb)
                    keep(ex, cy);
            }
        }
        for (double ey : {ct, cb}) {
            if (ddy != 0.0 && (sy - ey) * (devY - ey) <= 0.0) {
                const double cx = sx + (ey - sy) * ddx / ddy;
                if (cx >= cl && cx <= cr)
                    keep(cx, ey);
            }
        }
        if (inside(sx, sy))
            keep(sx, sy);
        if (inside(devX, devY))
            keep(devX, devY);
        // The visible part is no more than a point: nothing is drawn, but the pen still moves on.
        if (n < 2) {
            finish();
            return;
        }
        // Keep the direction of travel: the point nearer the start comes first.
        const double d0 = std::hypot(found[0][0] - sx, found[0][1] - sy);
        const double d1 = std::hypot(found[1][0] - sx, found[1][1] - sy);
        const int f = d0 <= d1 ? 0 : 1;
        ax = found[f][0];
        ay = found[f][1];
        bx = found[1 - f][0];
        by = found[1 - f][1];
    }
    const platform::Point p0{RoundToDevice(ax), RoundToDevice(ay)};
    const platform::Point p1{RoundToDevice(bx), RoundToDevice(by)};
    if (dc) {
        // A move is sent when the device stands elsewhere, as after a direct device call or a
        // skipped line, or when the start was cut and no longer matches the pen.
        if (DevicePosition() != p0 || p0.x != penDevX || p0.y != penDevY)
            DeviceMoveTo(p0);
        if (dash < 1) {
            DeviceLineTo(p1);
        } else {
            double len = std::hypot(double(p1.x - p0.x), double(p1.y - p0.y));
            if (len < 0.001)
                len = 1.0;
            const double ux = (p1.x - p0.x) / len, uy = (p1.y - p0.y) / len;
            const int steps = static_cast<int>(std::floor(len / dash));
            bool draw = true;
            for (int i = 1; i <= steps; ++i) {
                // Each stop is measured from the start, so rounding errors do not pile up. A
                // length of 25 with dash 10 draws to 10, moves to 20 and draws the remaining piece
                // to 25.
                const platform::Point q{RoundToDevice(p0.x + ux * dash * i),
                                        RoundToDevice(p0.y + uy * dash * i)};
                if (draw)
                    DeviceLineTo(q);
                else
                    DeviceMoveTo(q);
                draw = !draw;
            }
            if (draw)
                DeviceLineTo(p1);
            else
                DeviceMoveTo(p1);
        }
    }
    // The pen takes the real end, not the cut one, so the next line keeps its true direction.
    finish();
}

// This and LineToDevice go straight to the device and leave the pen and the bounds alone; the next
// LineTo notices the changed position and moves back.
void CViewTransform::MoveToDevice(int x, int y)
{
    if (dc)
        DeviceMoveTo({x, y});
}

void CViewTransform::LineToDevice(int x, int y)
{
    if (dc)
        DeviceLineTo({x, y});
}

void CViewTransform::DrawEllipse(double x0, double y0, double x1, double y1)
{
    const int l = WorldToDeviceX(x0), t = WorldToDeviceY(y0);
    const int r = WorldToDeviceX(x1), b = WorldToDeviceY(y1);
    // Summed in 64 bits, as the mapped corners can be large enough to overflow an int. An ellipse
    // too far out or too large is left out entirely.
    const int64_t size =
        std::llabs(l) + std::llabs(int64_t(r) + 1) + std::llabs(t) + std::llabs(int64_t(b) + 1);
    if (size >= 0x7FFF || !dc)
        return;
    FlushLineRun();
    recordSpoiled = recordSpoiled || record;
    // The right and bottom edges are exclusive, hence the 1 added to each.
    dc->Ellipse({std::min(l, r), std::min(t, b), std::max(l, r) + 1, std::max(t, b) + 1});
}

void CViewTransform::DrawCircle(double cx, double cy, double radius)
{
    if (!dc)
        return;
    platform::PenScope penScope(dc);
    // A null brush leaves the inside unpainted, so only the outline is drawn.
    penScope.SelectBrush(platform::Brush{platform::BS_NULL, 0, 0});
    DrawEllipse(cx - radius, cy + radius, cx + radius, cy - radius);
}

void CViewTransform::DrawArc(double startX, double startY, double endX, double endY)
{
    if (!dc)
        return;
    // The pen is the centre of the arc and its distance to the start point the radius, so the
    // caller moves to the centre first. The pen stays there afterwards.
    const double r = std::hypot(startX - penX, startY - penY);
    const int l = WorldToDeviceX(penX - r), rr = WorldToDeviceX(penX + r);
    const int t = WorldToDeviceY(penY + r), b = WorldToDeviceY(penY - r);
    if (std::llabs(l) + std::llabs(rr) + std::llabs(t) + std::llabs(b) >= 0x7FFFFFF)
        return;
    FlushLineRun();
    recordSpoiled = recordSpoiled || record;
    dc->Arc({l, t, rr + 1, b + 1}, {WorldToDeviceX(startX), WorldToDeviceY(startY)},
            {WorldToDeviceX(endX), WorldToDeviceY(endY)});
}

// Draws the intervals a to b of the piece, counted from its first node. With five intervals, a = 1
// and b = -1 draw from the second node to the last. A piece of two nodes becomes a line from the
// pen; a longer one starts at its own node, wherever the pen is.
void CViewTransform::DrawCurve(const CCurvePiece& piece, int a, int b)
{
    const int nodes = piece.NodeCount();
    if (nodes == 2) {
        LineTo(piece.GetNodeX(1), piece.GetNodeY(1));
        return;
    }
    if (nodes < 3)
        return;
    const int first = piece.FirstNode();
    const int intervals = std::max(0, piece.LastNode() - first);
    if (a < 0)
        a = 0;
    if (b < 0 || b > intervals)
        b = intervals;
    if (a >= b)
        return;
    const Pair origin{double(left), double(bottom)}, w0{wx0, wy0}, scale{xScale, -yScale};
    const int from = first + a, to = first + b;
    // Boards are mostly repainted at the mapping they were last painted at: the Beziers
    // worked out then, for the same nodes and the same six numbers, are these very ones.
    CCurvePiece::DeviceBeziers& memo = piece.BoardBeziers();
    const double mapping[6] = {origin[0], origin[1], w0[0], w0[1], scale[0], scale[1]};
    // The nodes themselves are not compared, so the stored curve has to be marked invalid whenever
    // they change.
    if (!memo.valid || memo.from != from || memo.to != to ||
        std::memcmp(memo.mapping, mapping, sizeof mapping) != 0) {
        // Cleared until all parts are filled in, so an exception while the points are stored
        // leaves no half-made entry in use.
        memo.valid = false;
        MapCurve(piece, from, to, origin, w0, scale, memo.points, memo.reach);
        std::memcpy(memo.mapping, mapping, sizeof mapping);
        memo.from = from;
        memo.to = to;
        memo.endX = piece.GetNodeX(to);
        memo.endY = piece.GetNodeY(to);
        memo.valid = true;
    }
    const std::vector<platform::Point>& pts = memo.points;
    const platform::Rect reach = memo.reach;
    ExtendDeviceBounds(reach.left, reach.top);
    ExtendDeviceBounds(reach.right, reach.bottom);
    // A curve lies within its control points: one wholly beyond a side of the clip box
    // cannot show.
    const platform::Rect box = ClipBox();
    const bool shows =
        reach.right > box.left && reach.left < box.right && reach.bottom > box.top && reach.top < box.bottom;
    if (pts.size() > 1 && dc && shows) {
        // Lines drawn before the curve have to reach the device before it.
        FlushLineRun();
        if (record) {
            Record(CPathDeviceCalls::Beziers, pts.data(), pts.size());
            const size_t i = record->curveCount - 1;
            // The recorded slot was prepared just before, so drawing from it uses the same
            // prepared form that a replay will use.
            dc->PolyBezierPrepared(record->curves[i], record->prepared[i]);
        } else {
            dc->PolyBezier(pts);
        }
    }
    // Done for a curve that does not show as well, so that the next part of the outline joins on
    // at its end.
    MoveTo(memo.endX, memo.endY);
}

void CViewTransform::BeginOffscreenPaint(std::function<void()> copyToScreen)
{
    paintCopy = std::move(copyToScreen);
    // The interval starts here, so a paint that finishes quickly makes no copy in between.
    paintTicks = NowMs();
}

// Dropping the callback also releases what it captured, and ProgressBlit then returns 0.
void CViewTransform::EndOffscreenPaint() { paintCopy = nullptr; }

int CViewTransform::ProgressBlit()
{
    if (!paintCopy)
        return 0;
    const int64_t now = NowMs();
    if (now - paintTicks <= 332)
        return 0;
    paintCopy();
    // The time from before the copy is stored, so the copying itself counts towards the next
    // interval.
    paintTicks = now;
    return 1;
}

// Tells whether any part of the segment lies in the rectangle, edges included; each minimum must
// not exceed its maximum. For a square from 0 to 10, the segment (-5, 5) to (15, 5) has both ends
// outside but meets the left side at y = 5 and counts. The segment (-4, 8) to (4, 16) passes the
// corner at (0, 12) and does not.
int SegmentTouchesRect(double x0, double y0, double x1, double y1, double minX, double minY, double maxX,
                       double maxY)
{
    auto in = [&](double x, double y) { return x >= minX && x <= maxX && y >= minY && y <= maxY; };
    if (in(x0, y0) || in(x1, y1))
        return 1;
    if ((x0 < minX && x1 < minX) || (x0 > maxX && x1 > maxX) || (y0 < minY && y1 < minY) ||
        (y0 > maxY && y1 > maxY))
        return 0;
    const double dx = x1 - x0, dy = y1 - y0;
    for (double ex : {minX, maxX}) {
        if (dx != 0.0 && (x0 - ex) * (x1 - ex) <= 0.0) {
            const double y = y0 + (ex - x0) * dy / dx;
            if (y >= minY && y <= maxY)
                return 1;
        }
    }
    for (double ey : {minY, maxY}) {
        if (dy != 0.0 && (y0 - ey) * (y1 - ey) <= 0.0) {
            const double x = x0 + (ey - y0) * dx / dy;
            if (x >= minX && x <= maxX)
                return 1;
        }
    }
    return 0;
}

// Tests the path's segments against the device rectangle with a margin of 20 pixels and stops at
// the first that touches it. Only the outline counts: a closed path that surrounds the whole view
// without crossing it gives 0, as does an empty path.
int CViewTransform::IsPathVisible(const CContourPath& path) const
{
    const double x0 = DeviceToWorldX(left - 20), x1 = DeviceToWorldX(right + 20);
    const double y0 = DeviceToWorldY(bottom + 20), y1 = DeviceToWorldY(top - 20);
    const int n = path.GetCount();
    for (int i = 0; i + 1 < n; ++i) {
        if (SegmentTouchesRect(path.WorldX[size_t(i)], path.WorldY[size_t(i)], path.WorldX[size_t(i + 1)],
                               path.WorldY[size_t(i + 1)], std::min(x0, x1), std::min(y0, y1),
                               std::max(x0, x1), std::max(y0, y1)))
            return 1;
    }
    // A single point is tested as a segment without length.
    if (n == 1)
        return SegmentTouchesRect(path.WorldX[0], path.WorldY[0], path.WorldX[0], path.WorldY[0],
                                  std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    // The closing segment from the last point back to the first is not covered by the loop.
    if (path.Closed && n > 1)
        return SegmentTouchesRect(path.WorldX[size_t(n - 1)], path.WorldY[size_t(n - 1)], path.WorldX[0],
                                  path.WorldY[0], std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                  std::max(y0, y1));
    return 0;
}

// Sets the piece's bounds to cover both what was drawn and its points. The device bounds must have
// been reset before the piece was drawn, or they include other drawing. A piece without points
// keeps its old bounds.
void CViewTransform::UpdateBoundsFromDrawing(Celement& piece) const
{
    const int n = piece.GetPointCount();
    if (n <= 0)
        return;
    double minX = DeviceToWorldX(boundsMinX), maxX = DeviceToWorldX(boundsMaxX);
    // Device y grows downwards, so the smallest device value gives the largest world y.
    double maxY = DeviceToWorldY(boundsMinY), minY = DeviceToWorldY(boundsMaxY);
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        minX = std::min(minX, p->GetX());
        maxX = std::max(maxX, p->GetX());
        minY = std::min(minY, p->GetY());
        maxY = std::max(maxY, p->GetY());
    }
    piece.SetWorldBounds(minX, minY, maxX, maxY);
}

// The position is worked out once with the board's view of that moment and does not follow a later
// zoom.
CScreenPoint::CScreenPoint(const CContourPoint& point)
    : x(BoardViewState().ViewTransform.WorldToDeviceX(point.GetX())),
      y(BoardViewState().ViewTransform.WorldToDeviceY(point.GetY()))
{}

int CScreenPoint::IsGreater(const CScreenPoint& other) const
{
    // Ordered by x first, with y deciding between equal x, the same order that CompareNear uses.
    return x > other.x || (x == other.x && y > other.y);
}

int CScreenPoint::CompareNear(int px, int py, int snapPixels) const
{
    // Near means less than snapPixels on both axes: with 4, a difference of 3 matches and one of 4
    // does not. Otherwise the answer is 1 when the given position comes after this one and -1 when
    // it does not, so with 0 even an equal position gives -1.
    if (std::abs(px - x) < snapPixels && std::abs(py - y) < snapPixels)
        return 0;
    return (px > x || (px == x && py > y)) ? 1 : -1;
}
