#pragma once
// World (centimetres, y up) to device pixels (y down) for the board, printing and
// plotting, and the drawing primitives that go through that mapping. One scale serves
// both axes: the requested world window is widened along one axis to keep it. Lines are
// clipped to the device rectangle widened by 20 pixels, sub-pixel pen moves are dropped,
// and the device area that drawing touched is accumulated for the callers.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PathDeviceCalls.h"
#include "platform/changes.h"
#include "platform/types.h"

class CContourPath;
class CCurvePiece;
class Celement;
class CContourPoint;
namespace platform {
class DC;
class Window;
}  // namespace platform

class CViewTransform : public CDeviceMapping {
public:
    CViewTransform();
    virtual ~CViewTransform() = default;

    // Mapping.
    CViewTransform& SetWorldWindow(double x0, double y0, double x1, double y1, int oneScale);
    void ReapplyWorldWindow();
    void GetRequestedWindow(double& x0, double& y0, double& x1, double& y1) const;
    void SetDeviceRect(int left, int top, int right, int bottom);
    void SetDC(platform::DC* dc, int screen);
    platform::DC* GetDC() const { return dc; }
    int IsPrinting() const { return printing; }
    void SetPrinting(int flag) { printing = flag; }
    int IsScreen() const { return screen; }
    int IsValid() const { return valid; }
    void ReadDeviceAspect();
    double GetDeviceAspect() const { return aspect; }
    void SetDeviceAspect(double value) { aspect = value; }
    double GetThreePixelWidth() const { return threePixels; }

    // A world length in pixels of that axis, cut towards zero; 0 from 32767 pixels on,
    // where the device's 16-bit lengths would wrap.
    int LengthToDeviceX(double length) const { return LengthToPixels(length * xScale); }
    int LengthToDeviceY(double length) const { return LengthToPixels(length * yScale); }

    // Accumulated device bounds of what was drawn.
    void ExtendDeviceBounds(int x, int y);
    void ResetDeviceBounds(int x, int y);
    void GetDeviceBounds(int& minX, int& maxX, int& minY, int& maxY) const;

    // Drawing in world coordinates with the caller's pen and brush.
    void MoveTo(double x, double y);
    void LineTo(double x, double y, int dash = 0);
    void GetPen(double& x, double& y) const;
    void GetPenDevice(int& x, int& y) const;
    void MoveToDevice(int x, int y);
    void LineToDevice(int x, int y);
    void DrawEllipse(double x0, double y0, double x1, double y1);
    void DrawCircle(double cx, double cy, double radius);
    void DrawArc(double startX, double startY, double endX, double endY);
    // A curve piece between two node offsets as cubic Beziers; nothing reaches the device
    // when the Beziers' control points all lie beyond one side of the clip box.
    void DrawCurve(const CCurvePiece& piece, int firstNode, int lastNode);
    // While a line run is open, LineTo gathers its device lines and hands each unbroken
    // stretch to the device as one PolylineTo; every other drawing call through the view
    // (and EndLineRun) hands over what was gathered first. Whoever opens a run draws
    // only through the view until it is closed.
    void BeginLineRun();
    void EndLineRun();
    // LineTo through the points (xs[i], ys[i]) for i = start + 1 ... start + steps, each
    // taken modulo n: the same lines, with the work per point of a line that needs no
    // clipping cut to its sums (a repaint draws millions of them).
    void LinesThrough(const double* xs, const double* ys, int n, int start, int steps);
    // On a picture a line from a pixel to itself draws nothing: LinesThrough may leave
    // such lines out while this is set (the board's paint into its memory picture sets it;
    // paper and vector pictures keep every line).
    void SetDropsEmptyLines(bool drop) { dropEmptyLines = drop; }
    // While a record is open, the device calls of the drawing through the view and the
    // bounds it extends go into it as well (a line run gathered before goes to the
    // device first, outside it). False from the end when the drawing made a call the
    // record cannot hold.
    void BeginDeviceRecord(CPathDeviceCalls& record);
    bool EndDeviceRecord();
    // The record closed without another call to the device (a drawing that failed).
    void AbandonDeviceRecord() { record = nullptr; }
    // The recorded calls handed to the device again, the bounds extended and the pen left
    // as the recorded drawing did.
    void ReplayDeviceCalls(const CPathDeviceCalls& record);
    // What the view's device calls are worked out from besides the drawing's points (the
    // mapping, the clip box with the pen's width, empty lines dropped or not), as one number: the
    // same settings give the same number while they are among the last few asked about,
    // and a number is never given to other settings.
    double DeviceKey() const;
    // During an off-screen paint, copies it to the screen at most every 333 ms.
    int ProgressBlit();
    void BeginOffscreenPaint(std::function<void()> copyToScreen);
    void EndOffscreenPaint();
    int IsPathVisible(const CContourPath& path) const;
    void UpdateBoundsFromDrawing(Celement& piece) const;

    double PhysicalWidthCm = 0.0;
    double PhysicalHeightCm = 0.0;
    // World distance under which a point's move between the shown size and the graded
    // display's comparison size hides its marker.
    double MarkerDistance = 0.0;

private:
    static int LengthToPixels(double pixels)
    {
        return std::isfinite(pixels) && std::fabs(pixels) < 32767.0 ? int(pixels) : 0;
    }
    // The device calls behind the drawing above; see BeginLineRun.
    void DeviceMoveTo(platform::Point p);
    void DeviceLineTo(platform::Point p);
    platform::Point DevicePosition() const;
    void FlushLineRun();
    // The device rectangle widened by 20 pixels, within the DC's clip rectangle widened
    // by the pen; what lies beyond one of its sides cannot show.
    platform::Rect ClipBox() const;

    double aspect = 1.0;
    double rx0 = 0.0, ry0 = 0.0, rx1 = 1.0, ry1 = 1.0;  // requested window
    int boundsMinX = 0, boundsMaxX = 0, boundsMinY = 0, boundsMaxY = 0;
    double penX = 0.0, penY = 0.0;
    int penDevX = 0, penDevY = 0;
    int valid = 0;
    int printing = 0;
    platform::DC* dc = nullptr;
    int screen = 0;
    std::function<void()> paintCopy;
    int64_t paintTicks = 0;
    double threePixels = 3.0;
    bool lineRunOpen = false;
    bool dropEmptyLines = false;
    std::vector<platform::Point> lineRun;  // gathered PolylineTo points
    CPathDeviceCalls* record = nullptr;
    bool recordSpoiled = false;
    void Record(CPathDeviceCalls::Kind kind, const platform::Point* pts, size_t n);
};

// Off: LinesThrough hands every point to LineTo and leaves no empty line out, and the
// fabric's tiles are laid anew on every paint (the pictures are the same; the tests
// compare both ways).
void SetViewLineShortcutsAllowed(bool allowed);
bool ViewLineShortcutsAllowed();

// The board's transform, window and world window; ResetBoardView makes them fresh.
struct CBoardViewState {
    // The board's transform.
    CViewTransform ViewTransform;
    // The board window (invalidations, mouse capture); null while there is none.
    platform::Window* BoardWindow = nullptr;
    // The board's visible world window x0, y0, x1, y1.
    double BoardWorldWindow[4]{0.0, 0.0, 1.0, 1.0};
};
CBoardViewState& BoardViewState();

// Answers the model's board hooks (ModelHooks().BoardView and BoardWindow) with
// ViewTransform and BoardWindow; piece activation, picking, status panes and point
// markers with the board's own services.
void InstallBoardHooks();
// What the board does at a pass of the change channel (InstallBoardHooks subscribes it).
void ShowDesignChangesOnBoard(const std::vector<platform::Change>& changes);

// Segment against a closed rectangle.
int SegmentTouchesRect(double x0, double y0, double x1, double y1, double minX, double minY, double maxX,
                       double maxY);

// A contour point's base position on the board, ordered for the sorted screen-point array.
class CScreenPoint {
public:
    CScreenPoint() = default;
    explicit CScreenPoint(const CContourPoint& point);
    virtual ~CScreenPoint() = default;
    int IsGreater(const CScreenPoint& other) const;
    // 0 within SnapPixels in x and y, else +1 when the given point sorts after this one.
    int CompareNear(int px, int py, int snapPixels) const;
    int x = 0;
    int y = 0;
};
