/*
 * Plots the board's pieces through the plot library. PlotPieces reads the settings, opens a
 * CPlotJob, measures the pieces in world units and gives the extent to a CFrameRun, which lays
 * page frames over it and has the board draw the pieces frame by frame. While that runs,
 * PathDrawState().PlottingInProgress and CurrentPlotSession() are the shared state through which
 * the installed hooks find the job, so both are set before the first frame and cleared before the
 * job ends. The extent functions also serve the test that decides which frames are empty.
 */
#include "patrona/output/PlotPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unordered_map>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/output/NotchDrawing.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "plotter/entry/PlotStartArgs.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotArcs.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/job/PlotTools.h"
#include "plotter/output/DoPrintParms.h"

// ---- the plot library's job ---------------------------------------------------------------

std::unique_ptr<CPlotJob> CPlotJob::Open(const PlotStartArgs& args)
{
    // The raw job passes to the CPlotJob, whose Release deletes it. A null from the library
    // becomes a null pointer here, and PlotPieces tells the user about it.
    PlotParms* job = StartPlotJob(args);
    if (!job)
        return nullptr;
    return std::make_unique<CPlotJob>(job);
}

int CPlotJob::End(const char* trailer)
{
    if (!job)
        return -1;
    // The trailer is copied because pEnd is given a writable buffer. A null trailer stays null and
    // is not turned into an empty text.
    std::string text = trailer ? trailer : "";
    return pEnd(job, trailer ? text.data() : nullptr);
}

void CPlotJob::Release()
{
    if (!job)
        return;
    // A job that is given up: the file it opened is closed unfinished and removed (a
    // recording job opened none, and a file of that name is left alone). A plot written
    // beside its file leaves the plot that was there.
    if (job->file) {
        // Closed before it is removed, since Windows normally refuses to delete a file that is
        // still open.
        std::fclose(job->file);
        job->file = nullptr;
        if (job->save)
            job->save->Discard();
        else if (!job->outputPath.empty())
            std::remove(job->outputPath.c_str());
    }
    delete job;
    // With the pointer cleared, a second Release does nothing.
    job = nullptr;
}

CMetaNodeList CPlotJob::GetRecordedNodes() const
{
    return job && job->recording ? *job->recording : CMetaNodeList{};
}

int CPlotJob::SelectTool(int layer, int number) { return job ? pSelectTool(job, layer, number) : 0; }

void CPlotJob::Notch(double x1, double y1, double x2, double y2, double width, int kind, int flag1, int flag2)
{
    if (job)
        pNotch(job, x1, y1, x2, y2, width, kind, flag1, flag2);
}

void CPlotJob::SetSmooth(int state)
{
    if (job)
        pSetSmooth(job, state);
}

int CPlotJob::FileFormat() const { return job ? job->device : 0; }
double CPlotJob::SmoothNumerator() const { return job ? job->chordTolerance : 0.0; }
// 1.0 takes the place of a missing job or a scale that is not positive, so a caller can divide by
// the result.
double CPlotJob::SmoothDenominator() const { return job && job->scaleX > 0 ? job->scaleX : 1.0; }

void CPlotJob::MoveTo(double x, double y, int flags)
{
    if (job)
        pMoveTo(job, x, y, flags);
}

void CPlotJob::LineTo(double x, double y)
{
    if (job)
        pLineTo(job, x, y);
}

int CPlotJob::GetToolByLayer(int layer)
{
    const CPlotTool* tool = job ? pGetToolByLayer(job, layer) : nullptr;
    return tool ? tool->GetToolNumber() : 0;
}

void CPlotJob::DrawCircle(double x, double y, double r)
{
    if (job)
        pDrawCircle(job, x, y, r);
}

void CPlotJob::LineToOvercut(double x, double y, int overcut)
{
    if (job)
        pLineToOvercut(job, x, y, overcut);
}

void CPlotJob::DrawArc(double x1, double y1, double x2, double y2, double r)
{
    if (job)
        pDrawArc(job, x1, y1, x2, y2, r);
}

void CPlotJob::DrawText(double x, double y, const std::string& text, int deviceText, double height,
                        double angle, int fixedSize)
{
    if (job)
        pDrawText(job, x, y, text.c_str(), deviceText, height, angle, fixedSize);
}

int CPlotJob::PenUp(int force) { return job ? pPenUp(job, force) : 0; }

void CPlotJob::Part()
{
    if (job)
        pPart(job);
}

void CPlotJob::GetKof(double& kx, double& ky)
{
    // Set before the job is asked, so that without a job the caller scales by one.
    kx = ky = 1.0;
    if (job)
        pGetKof(job, &kx, &ky);
}

int CPlotJob::GetToolByNumber(int number, int force)
{
    const CPlotTool* tool = job ? pGetToolByNumber(job, number, force) : nullptr;
    return tool ? tool->GetToolNumber() : 0;
}

int CPlotJob::GetCurrentTool()
{
    const CPlotTool* tool = job ? pGetTool(job) : nullptr;
    return tool ? tool->GetToolNumber() : 0;
}

void CPlotJob::SetShift(double x, double y, int keep)
{
    if (job)
        pSetShift(job, x, y, keep);
}

void CPlotJob::SetPage(double x0, double y0, double x1, double y1)
{
    if (job)
        pSetPage(job, x0, y0, x1, y1);
}

void CPlotJob::PreFormFeed(double x, double y)
{
    if (job)
        pPreFormFeed(job, x, y);
}

void CPlotJob::FormFeed(int pause, double length)
{
    if (job)
        pFormFeed(job, pause, length);
}

int CPlotJob::TypePage() { return pTypePage(job); }
double CPlotJob::GetMinLine() { return job ? pGetMinLine(job) : 0.0; }
int CPlotJob::IsCutter() const { return job ? pIsCutter(job->device) : 0; }

void CPlotJob::Drill(double x, double y, int second, double radius, int hole, int mark)
{
    if (job)
        pDrill(job, x, y, second, radius, hole, mark);
}

// ---- settings -------------------------------------------------------------------------------

double ApplyPlotterEpsilon()
{
    // The reference writes straight into the design, so the old value is returned for the caller
    // to restore. The setting counts from 0.01 to 0.5 and is divided by ten: the default 0.5 gives
    // a tolerance of 0.05. Text that is no number reads as 0 and, like 0.6, leaves the tolerance
    // alone.
    double& tolerance = Design().Tolerance;
    const double before = tolerance;
    const std::string text =
        platform::GetProfileString(platform::kVelmoraIni, "Plotter", "PlotterEpsilon", "0.5");
    const double epsilon = std::atof(text.c_str());
    if (epsilon >= 0.01 && epsilon <= 0.5)
        tolerance = epsilon / 10.0;
    return before;
}

// The setting decides alone when it is 2 (yes) or 0 (no). A negative value says yes for device
// codes 51 to 54, and other values ask the library whether the device is a cutter. So -1 gives 1
// for device 52 and 0 for device 60.
int CutOnlyFromNoDraw(int noDraw, int device)
{
    if (noDraw == 2)
        return 1;
    if (noDraw == 0)
        return 0;
    if (noDraw < 0)
        return device >= 51 && device <= 54 ? 1 : 0;
    return pIsCutter(device) ? 1 : 0;
}

// The factor takes centimetres to inches, about 0.3937, for device codes 51 to 54 when inches are
// asked for or the linear unit is not 1, 2 or 6. Device 51 with gcInches 0 and unit 2 keeps 1.0;
// the same device with unit 3 gets 0.3937, so 10 becomes 3.937.
double GcodeUnitFactor(int device, int gcInches, int linearUnit)
{
    const bool gcode = device >= 51 && device <= 54;
    const bool metric = linearUnit == 1 || linearUnit == 2 || linearUnit == 6;
    return gcode && (gcInches != 0 || !metric) ? 1.0 / 2.54 : 1.0;
}

PlotSizeSet ShownPlotSizes()
{
    const CDesignContext& d = Design();
    // The three lists run parallel, indexed by size. The separate flag is not set here.
    PlotSizeSet set;
    set.count = d.SizeCount;
    set.base = d.BaseSizeIndex;
    for (int s = 0; s < d.SizeCount; ++s) {
        set.chosen.push_back(d.SizeTable[s].IsEnabled() ? 1 : 0);
        set.names.push_back(d.SizeTable[s].name);
        set.colours.push_back(int(d.SizeTable[s].colour));
    }
    return set;
}

// ---- extents --------------------------------------------------------------------------------

void ExtendBoundsByContourAtSize(int& first, Ccont& contour, int size, CBoundsBox& box)
{
    CContourPath* path = contour.GetSizePath(size);
    if (path) {
        for (int i = 0; i < path->GetCount(); ++i) {
            const double x = path->WorldX[size_t(i)], y = path->WorldY[size_t(i)];
            // The flag is the caller's and lives on across contours and sizes: the first point
            // replaces the box outright, so whatever the box held before does not enter the
            // bounds.
            if (first) {
                box = CBoundsBox(x, y, x, y);
                first = 0;
            } else {
                box.AddPoint(x, y);
            }
        }
    }
    // Notches and darts widen a box but do not start one. Without a path point there is nothing to
    // widen yet.
    if (first)
        return;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* point = contour.GetPointAt(i);
        const CNotchArray& notches = point->GetNotches();
        for (int k = 0; k < notches.GetSize(); ++k) {
            const Cnotch* notch = notches.GetAt(k);
            if (!notch || !NotchIsShownForOutput(*notch))
                continue;
            // Base and end both count, because a notch can reach outside the contour line that
            // carries it.
            const CNotchShape& shape = notch->Shape(false);
            box.AddPoint(shape.BaseX.GetAt(size), shape.BaseY.GetAt(size));
            box.AddPoint(shape.EndX.GetAt(size), shape.EndY.GetAt(size));
        }
        // Darts count when this display bit is on. The test is made for every point, after its
        // notches, so notches are measured either way.
        if (!(Design().ShowModeInternal & 0x100))
            continue;
        for (CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached())
            if (const auto* dart = dynamic_cast<const Cmatper*>(o))
                box.AddPoint(dart->GetXAtSize(size), dart->GetYAtSize(size));
    }
}

namespace {

bool SizeCounts(int s, int allSizes, int size, const std::vector<int>& chosen)
{
    // For one size the chosen list is ignored. For all sizes an empty list means every size, and a
    // size past the end of a short list is left out: with {1, 0}, size 0 counts while sizes 1 and
    // 2 do not.
    if (!allSizes)
        return s == size;
    return chosen.empty() || (size_t(s) < chosen.size() && chosen[size_t(s)] != 0);
}

// The on-board pieces and their linked pieces, each once; or `only` alone.
template <class F>
void ForBoardPieces(Celement* only, F&& f)
{
    // A piece given alone is visited even when it is off the board. In both branches a piece needs
    // at least two points. The callback gets the piece itself and fetches the linked piece through
    // GetLinkedPiece.
    if (only) {
        if (only->GetPointCount() > 1)
            f(*only);
        return;
    }
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return;
    for (int i = 0; i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (piece && piece->IsOnBoard() && piece->GetPointCount() > 1)
            f(*piece);
    }
}

// The world box of a piece and what it draws, over all shown sizes.
bool BoardPieceBox(Celement& piece, CBoundsBox& box)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(1, x0, y0, x1, y1, 1, 1, Design().SecondSizeSetEnabled, 0);
    // An inverted range means that nothing was measured. The box is then left as it was and the
    // caller must not use it.
    if (x0 > x1 || y0 > y1)
        return false;
    GetSpecialsExtents(piece, 1, &x0, &y0, &x1, &y1, 1);
    box = CBoundsBox(x0, y0, x1, y1);
    const CDeviceMapping& view = BoardViewState().ViewTransform;
    // Minimum and maximum are taken over both edges, so the world box comes out ordered whichever
    // way the view's axes run.
    auto widen = [&](const platform::Rect& r) {
        box.ResizeRect(CBoundsBox(std::min(view.DeviceToWorldX(r.left), view.DeviceToWorldX(r.right)),
                                  std::min(view.DeviceToWorldY(r.bottom), view.DeviceToWorldY(r.top)),
                                  std::max(view.DeviceToWorldX(r.left), view.DeviceToWorldX(r.right)),
                                  std::max(view.DeviceToWorldY(r.bottom), view.DeviceToWorldY(r.top))));
    };
    platform::Rect r;
    if (GetDartsScreenRect(r, piece))
        widen(r);
    // Notches by their own places: the board's room round a notch for its frame and number
    // is in board pixels, and a plot draws neither.
    for (int s = 0; s < Design().SizeCount; ++s)
        for (int i = 0; i < piece.GetPointCount(); ++i)
            for (const Cnotch* notch : piece.GetPointAt(i)->GetNotches())
                if (notch && NotchIsShownForOutput(*notch)) {
                    // The loop goes over all sizes of the design, not just the chosen ones, so the
                    // box may be larger than the sizes drawn.
                    const CNotchShape& shape = notch->FirstSetShape;
                    box.AddPoint(shape.BaseX.GetAt(s), shape.BaseY.GetAt(s));
                    box.AddPoint(shape.EndX.GetAt(s), shape.EndY.GetAt(s));
                }
    return true;
}

}  // namespace

// Returns 0 and leaves the box untouched when no counted size has a contour point; a piece without
// a contour is not measured by its internal elements alone.
int GetPieceExtentsForSizes(Celement& piece, CBoundsBox& box, int allSizes, int size,
                            const std::vector<int>& chosen)
{
    int first = 1;
    const CDesignContext& d = Design();
    for (int s = 0; s < d.SizeCount; ++s) {
        if (!SizeCounts(s, allSizes, size, chosen))
            continue;
        ExtendBoundsByContourAtSize(first, piece, s, box);
    }
    if (first)
        return 0;
    // Internal elements: those the display shows, at the counted sizes.
    double x0 = box.xmin, y0 = box.ymin, x1 = box.xmax, y1 = box.ymax;
    // The corners go in holding the contour's box and come back widened, so internal elements
    // inside the contour change nothing.
    GetSpecialsExtents(piece, allSizes, &x0, &y0, &x1, &y1, 1);
    box.ResizeRect(CBoundsBox(x0, y0, x1, y1));
    return 1;
}

// Returns 1 when at least one piece meets the limit. Otherwise the box keeps what the caller put
// in it, which PlotPieces uses for a fallback extent.
int GetPlotExtents(const CBoundsBox& limit, CBoundsBox& box, Celement* only)
{
    int found = 0;
    ForBoardPieces(only, [&](Celement& piece) {
        CBoundsBox b;
        if (!BoardPieceBox(piece, b))
            return;
        // The linked piece is merged before the limit is tested, so the pair is kept or dropped
        // together.
        if (Celement* linked = piece.GetLinkedPiece()) {
            CBoundsBox l;
            if (linked->GetPointCount() > 1 && BoardPieceBox(*linked, l))
                b.ResizeRect(l);
        }
        if (b.xmax < limit.xmin || b.xmin > limit.xmax || b.ymax < limit.ymin || b.ymin > limit.ymax)
            return;
        // What sticks out of the limit is cut off: a piece from 0 to 50 under a limit of 10 to 40
        // adds 10 to 40.
        b.xmin = std::max(b.xmin, limit.xmin);
        b.ymin = std::max(b.ymin, limit.ymin);
        b.xmax = std::min(b.xmax, limit.xmax);
        b.ymax = std::min(b.ymax, limit.ymax);
        if (!found)
            box = b;
        else
            box.ResizeRect(b);
        found = 1;
    });
    return found;
}

namespace {

using Box = CBoundsBox;

// Whether the box meets the world rectangle (x0, y0)-(x1, y1), both closed.
bool BoxesMeet(const Box& b, double x0, double y0, double x1, double y1)
{
    return Box(x0, y0, x1, y1).IntersectRect(b) != 0;
}

// The boxes of what each board piece and its linked piece draw at the counted sizes.
std::vector<Box> PieceBoxesForSizes(int allSizes, int size, const std::vector<int>& chosen, Celement* only)
{
    std::vector<Box> boxes;
    ForBoardPieces(only, [&](Celement& piece) {
        // The linked piece may be null, which the test on p skips. Each of the two gets a box of
        // its own, so the space between them can still count as empty.
        for (Celement* p : {&piece, piece.GetLinkedPiece()}) {
            Box b;
            if (p && p->GetPointCount() >= 2 && GetPieceExtentsForSizes(*p, b, allSizes, size, chosen))
                boxes.push_back(b);
        }
    });
    return boxes;
}

bool NoBoxMeets(const std::vector<Box>& boxes, double x0, double y0, double x1, double y1)
{
    return std::none_of(boxes.begin(), boxes.end(),
                        [&](const Box& b) { return BoxesMeet(b, x0, y0, x1, y1); });
}

}  // namespace

// The boxes are measured anew on each call. A plot asks for many frames and goes through
// CFrameRun::FrameEmpty instead, which keeps them.
int IsPlotFrameEmpty(double x0, double y0, double x1, double y1, int allSizes, int size,
                     const std::vector<int>& chosen, Celement* only)
{
    return NoBoxMeets(PieceBoxesForSizes(allSizes, size, chosen, only), x0, y0, x1, y1) ? 1 : 0;
}

// ---- the plot -------------------------------------------------------------------------------

namespace {

// One plot's frame layout. Its extent x0 to y1 is in world units and the page Px by Py in plot
// units, so Px / kx is the page length in world units. MeasurePieces runs first, then one of the
// four layout methods, which draw through DrawFrame and fill the results. PlotPieces fills the
// leading members by position, so their order here must match its initialiser.
struct CFrameRun {
    CPlotSession& session;
    const PlotSizeSet& sizes;
    unsigned flags;
    double kx, ky, Px, Py, g;
    double x0, y0, x1, y1;
    // Chooses how Tile judges blank frames: 0 skips each blank frame, other values keep one whose
    // row and column both hold something.
    int emptyFrames;
    Celement* only = nullptr;  // the current piece when it is plotted alone
    int frames = 0;
    // Worked out once per plot, not once per frame: each piece's board box (with its linked
    // piece's), and the boxes at each size a frame is judged empty at (-1: every size).
    std::unordered_map<const Celement*, Box> reach{};
    std::map<int, std::vector<Box>> boxesAtSize{};

    // Labels and plotted texts may stand a little outside the boxes the board measures.
    static constexpr double kReachMargin = 10.0;

    void MeasurePieces()
    {
        ForBoardPieces(only, [&](Celement& piece) {
            for (Celement* p : {&piece, piece.GetLinkedPiece()}) {
                Box b;
                if (p && p->GetPointCount() > 1 && BoardPieceBox(*p, b)) {
                    // The margin goes into reach alone and not into boxesAtSize: an overhanging
                    // label gets its piece drawn in a neighbouring frame that is printed anyway,
                    // but does not cause a blank frame to be printed.
                    b.InflateRect(kReachMargin);
                    reach[p] = b;
                }
            }
        });
    }

    bool Bit(int n) const { return ((flags >> n) & 1u) != 0; }
    // The bit is passed on in its place, so the value is 0 or 8, not 0 or 1.
    int PauseFlag() const { return int(flags & 8u); }
    int AllSizes() const { return sizes.separate ? 0 : 1; }

    // The board draws its pieces for the frame's world rectangle: every chosen size
    // together, or the one size of the frame.
    void DrawFrame(double fx0, double fy0, double fx1, double fy1, int size) const
    {
        FitOutputToBoard();
        int l = BoardViewState().ViewTransform.WorldToDeviceX(fx0),
            r = BoardViewState().ViewTransform.WorldToDeviceX(fx1);
        int t = BoardViewState().ViewTransform.WorldToDeviceY(fy1),
            b = BoardViewState().ViewTransform.WorldToDeviceY(fy0);
        // A view that runs the other way gives swapped edges; the rectangle must be ordered before
        // the margin of 20 device units is put round it.
        if (l > r)
            std::swap(l, r);
        if (t > b)
            std::swap(t, b);
        const platform::Rect rect{l - 20, t - 20, r + 20, b + 20};
        // Without a board window a temporary board does the drawing, and a recording DC stands in
        // when there is no window to take a DC from.
        CBoard* board = dynamic_cast<CBoard*>(BoardViewState().BoardWindow);
        std::unique_ptr<CBoard> own;
        if (!board) {
            own = std::make_unique<CBoard>();
            board = own.get();
        }
        std::unique_ptr<platform::DC> dc =
            BoardViewState().BoardWindow ? BoardViewState().BoardWindow->GetDC() : nullptr;
        platform::RecordingDC scratch;
        // A piece that is missing from the map, because it could not be measured, counts as
        // reached and is offered to every frame; leaving it out could lose it from the plot.
        board->SetPlotFrameReach([&](const Celement& p) {
            const auto it = reach.find(&p);
            return it == reach.end() || BoxesMeet(it->second, fx0, fy0, fx1, fy1);
        });
        // Without an update rectangle the board draws the current piece alone.
        board->DrawPiecesOnDC(dc ? *dc : scratch, only ? nullptr : &rect, AllSizes(),
                              sizes.separate ? size : -1, 0, 0, 0);
        // The filter holds references to this call's frame corners, so it must be taken off the
        // board before the method returns.
        board->SetPlotFrameReach(nullptr);
    }

    bool FrameEmpty(double fx0, double fy0, double fx1, double fy1, int size)
    {
        // With all sizes together the boxes do not depend on the size, so every frame shares the
        // key -1. Otherwise each size is measured once, at its first frame.
        const int key = AllSizes() ? -1 : size;
        auto it = boxesAtSize.find(key);
        if (it == boxesAtSize.end())
            it = boxesAtSize.emplace(key, PieceBoxesForSizes(AllSizes(), size, sizes.chosen, only)).first;
        return NoBoxMeets(it->second, fx0, fy0, fx1, fy1);
    }

    // Frame tiling of the extent, size after size when sizes are separate.
    void Tile(const std::vector<int>& order, PlotResults& results)
    {
        // xacc is how far earlier sizes have pushed the start of the current one, and xoff moves
        // the first frame back by the same distance on page type 0. Both stay 0 for the first
        // size.
        double xacc = 0.0, xoff = 0.0;
        const int pageType = session.TypePage();
        const int n = int(order.size());
        // Sizes drawn together need a single pass, whose size -1 names no size.
        const std::vector<int> once = {-1};
        const std::vector<int>& passes = sizes.separate ? order : once;
        for (size_t k = 0; k < passes.size(); ++k) {
            const int size = passes[k];
            const bool hasNext = sizes.separate && k + 1 < passes.size();
            bool first = true;
            if (Bit(0)) {
                // With bit 0 the page is made to fit the extent, with 2 units to spare, so the
                // loops below run once: an extent of 100 at scale 1 gives Px 102.001. Separate
                // sizes share that page, and three of them with a gap of 1 give 3 * 103.001 =
                // 309.003. Px starts from the extent in each pass, so the factor n does not build
                // up.
                Px = (2.0 + (x1 - x0) + 0.001) * kx;
                Py = (2.0 + (y1 - y0) + 0.001) * ky;
                if (sizes.separate)
                    Px = n * (Px + g);
            }
            const double wx = Px / kx, wy = Py / ky;
            // Bit 1 puts the origin in the middle of the page, as the job was told through
            // centredOrigin, so the shift goes back by half a page.
            double sy = -y0 - (Bit(1) ? wy / 2.0 : 0.0);
            double fb = y0, ft = fb + wy;
            double fl = x0 - xoff, sx = 0.0;
            while (fb < y1) {
                sx = -x0 - (Bit(1) ? wx / 2.0 : 0.0);
                fl = x0 - xoff;
                double fr = fl + wx;
                // The small allowance keeps rounding from adding a sliver of a frame. An extent of
                // 300 on pages of 100 gives frames at 0, 100 and 200, and the loop stops at 300.
                while (fl < x1 - xacc - 0.001) {
                    session.SetShift(sx + xacc, sy, first ? 0 : 1);
                    if (!Bit(0))
                        session.SetPage(fl + xacc, fb, fr + xacc, ft);
                    bool draw = true;
                    if (!Bit(0)) {
                        // Take a two by two tiling with pieces in two opposite corners. Normally
                        // the two blank frames are skipped. With emptyFrames set they are drawn,
                        // because the row and the column of each hold a piece; a frame is then
                        // skipped when its whole row or whole column is blank.
                        if (!emptyFrames)
                            draw = !FrameEmpty(fl + xacc, fb, fr + xacc, ft, size);
                        else
                            draw = !FrameEmpty(fl + xacc, y0, fr + xacc, y1, size) &&
                                   !FrameEmpty(x0, fb, x1, ft, size);
                    }
                    if (draw) {
                        // A feed follows in three cases: bit 13 asks for one and no size comes
                        // after, another size is to start on its own page, or a further frame of
                        // this extent remains along or across.
                        const bool feed =
                            (Bit(13) && !hasNext) || (!Bit(0) && hasNext) ||
                            ((!Bit(0) || !hasNext) && (fl + wx < x1 - xacc + 0.001 || fb + wy < y1 + 0.001));
                        if (feed) {
                            // Before another size a full page is announced, otherwise no more than
                            // what is left of the extent. With 30 left on a page 90 wide at scale
                            // 1, that is 30.
                            const double ly = hasNext ? wy : std::min((y1 - fb) * ky, Py) / ky;
                            const double lx = hasNext ? wx : std::min((x1 + xoff - fl) * kx, Px) / kx;
                            session.PreFormFeed(lx, ly);
                        }
                        // Cleared at the first frame drawn and not at the first visited, so
                        // skipped frames at the start do not change how the shift is set.
                        first = false;
                        DrawFrame(fl + xacc, fb, fr + xacc, ft, size);
                        if (feed) {
                            // The length goes out negative once neither direction has anything
                            // left.
                            const bool more = x1 + xacc - wx > fl || y1 - wy > fb;
                            session.FormFeed(PauseFlag(), more ? wx : -wx);
                            sx -= wx;
                        }
                        if (!Bit(0))
                            ++frames;
                    }
                    fl += wx;
                    fr += wx;
                }
                sy -= wy;
                fb += wy;
                ft += wy;
            }
            if (pageType == 0) {
                // Without a feed the next size starts where this one ended: for an extent of 250,
                // xacc is 250 after the first size and 500 after the second. After feeds sx has
                // moved back as well, so three fed pages of 100 give 100 + (250 - 300) - 300 =
                // -250, which is set to 0 for a fresh page.
                xacc = wx + (x1 - fl) + sx;
                if (xacc < -0.001)
                    xacc = 0.0;
                xoff = xacc;
            } else if (pageType == 1) {
                xacc += x1 - x0;
            }
        }
        results.frameCount = frames;
        results.plotLength = frames * Px;
        results.plotWidth = (x1 - x0) * kx * (sizes.separate ? n : 1);
        results.plotHeight = (y1 - y0) * ky;
    }

    // Several sizes on one page, in columns and rows of cells.
    void GridOnPages(const std::vector<int>& order, double nx, double ny, PlotResults& results)
    {
        const int n = int(order.size());
        // The fractions are dropped, since a cell that fits in part cannot be used. PlotPieces
        // calls this with nx and ny of at least 1, so there is at least one cell and the loop
        // advances.
        const int cols = int(nx), rows = int(ny);
        const double hx = Bit(1) ? Px / kx / 2.0 : 0.0, hy = Bit(1) ? Py / ky / 2.0 : 0.0;
        const int pageType = session.TypePage();
        const double ew = (x1 - x0) * kx, eh = (y1 - y0) * ky;
        double length = 0.0, accumulated = 0.0, height = 0.0;
        int placed = 0;
        while (placed < n) {
            // Without bit 13 a page is fed while more sizes remain than one column holds.
            const bool feed = Bit(13) || placed < n - rows;
            if (feed) {
                const int left = n - placed;
                const double ly = left < nx ? (((y1 - y0) + g) * left - g) / ky : Py / ky;
                // Rounds up to whole columns: 7 sizes left in 3 rows give (6 + 3) / 3 = 3.
                const int q = (left - 1 + rows) / rows;
                const double lx = left > cols * rows ? Px / kx : ((ew + g) * q - g) / kx;
                session.PreFormFeed(lx, ly);
            }
            double bx = -x0 * kx, w = 0.0;
            // Cells fill a column before the next one starts. With 2 rows, the first two sizes
            // stand in the first column and the next two in the second.
            for (int c = 0; c < cols && placed < n; ++c) {
                w += ew;
                double h = 0.0, by = -y0 * ky;
                for (int r = 0; r < rows && placed < n; ++r) {
                    h += eh;
                    session.SetShift((bx + hx + accumulated) / kx, (by + hy) / ky, 0);
                    session.SetPage(x0, y0, x1, y1);
                    DrawFrame(x0, y0, x1, y1, order[size_t(placed)]);
                    by += eh;
                    ++placed;
                    // The gap is added when another size follows, so the measured height ends at
                    // the last cell: two cells of 100 with a gap of 1 take 201, not 202.
                    if (placed < n) {
                        by += g;
                        h += g;
                    }
                }
                height = std::max(height, h);
                bx += ew;
                if (placed < n) {
                    w += g;
                    bx += g;
                }
            }
            ++frames;
            if (feed)
                session.FormFeed(PauseFlag(), -w / kx);
            // A page with more to follow counts in full, the last one just by the width it used.
            const double advance = placed < n ? Px : w;
            length += advance;
            // On this page type the shift keeps growing from page to page, so later cells are
            // placed beyond the earlier pages.
            if (pageType == 1)
                accumulated += advance;
        }
        results.frameCount = frames;
        results.plotLength = length;
        results.plotHeight = height;
    }

    // The extent is longer than a page across: the sizes side by side, strip by strip.
    void GridAcross(const std::vector<int>& order, double nx, double ny, double tolerance,
                    PlotResults& results)
    {
        const int n = int(order.size());
        const int across = std::max(1, int(nx));
        // The number of strips one extent needs, rounded up. With ny 0.4 the quotient 2.5 becomes
        // 3; with ny 0.5 it is exactly 2, and the tolerance keeps a rounding error from adding a
        // strip.
        int down = int(1.0 / ny);
        if (1.0 / ny - down > tolerance)
            ++down;
        const double hx = Bit(1) ? Px / kx / 2.0 : 0.0, hy = Bit(1) ? Py / ky / 2.0 : 0.0;
        double length = 0.0;
        for (int start = 0; start < n; start += across) {
            const int m = std::min(across, n - start), r = n - start;
            double by = -y0 * ky;
            const double run = ((x1 - x0) + g) * m - g;
            // All sizes of the group are drawn for one strip before the next begins. The shift
            // drops by Py after each strip, which brings the next part of the extent onto the
            // page.
            for (int d = 0; d < down; ++d) {
                double bx = -x0 * kx;
                length += m < r ? Px : run;
                const bool feed = Bit(13) || d < down - 1 || r > across;
                if (feed)
                    session.PreFormFeed(run / kx, Py / ky);
                const double fb = d * Py + y0, ft = (d + 1) * Py + y0;
                for (int i = 0; i < m; ++i) {
                    session.SetShift((hx + bx) / kx, (by + hy) / ky, 0);
                    session.SetPage(x0, fb, x1, ft);
                    DrawFrame(x0, fb, x1, ft, order[size_t(start + i)]);
                    bx += (x1 - x0) * kx + g;
                }
                by -= Py;
                ++frames;
                if (feed)
                    session.FormFeed(PauseFlag(), (r <= m ? -run : Px) / kx);
            }
        }
        results.frameCount = frames;
        results.plotLength = length;
        results.plotHeight = Py;
    }

    // The extent is longer than a page along the feed: the sizes stacked across.
    void GridAlong(const std::vector<int>& order, double nx, double ny, double tolerance,
                   PlotResults& results)
    {
        const int n = int(order.size());
        // Rounded up as in GridAcross, here along the feed: nx 0.3 gives 3.33 and so 4 pages for
        // each stack of sizes.
        int across = int(1.0 / nx);
        if (1.0 / nx - across > tolerance)
            ++across;
        // At least one, because the loop below steps by this number and would not end with 0.
        const int perColumn = std::max(1, int(ny));
        const double hx = Bit(1) ? Px / kx / 2.0 : 0.0, hy = Bit(1) ? Py / ky / 2.0 : 0.0;
        double length = 0.0;
        for (int start = 0; start < n; start += perColumn) {
            const int m = std::min(perColumn, n - start), r = n - start;
            double bx = -x0 * kx;
            for (int a = 0; a < across; ++a) {
                double by = -y0 * ky;
                length += Px;
                const bool feed = Bit(13) || a < across - 1 || r > perColumn;
                if (feed)
                    session.PreFormFeed(Px / kx, (((y1 - y0) + g) * m - g) / ky);
                // The frame window moves on by a page while the shift moves back by one, so each
                // part of the stacked sizes lands at the start of its page.
                const double fl = a * Px + x0, fr = (a + 1) * Px + x0;
                for (int i = 0; i < m; ++i) {
                    session.SetShift((hx + bx) / kx, (by + hy) / ky, 0);
                    session.SetPage(fl, y0, fr, y1);
                    DrawFrame(fl, y0, fr, y1, order[size_t(start + i)]);
                    by += (y1 - y0) * ky + g;
                }
                bx -= Px;
                ++frames;
                if (feed)
                    session.FormFeed(PauseFlag(), Px / kx);
            }
        }
        results.frameCount = frames;
        results.plotLength = length;
        results.plotHeight = std::min(n, perColumn) * (y1 - y0) * ky;
    }
};

bool FileReadable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// Ends the plot-time state on every way out of the plot.
struct CPlotScope {
    double tolerance;
    // Runs on early returns and exceptions too. Without it the plotting tolerance would stay in
    // the design, and the hooks would go on seeing a session that was a local of PlotPieces.
    ~CPlotScope()
    {
        Design().Tolerance = tolerance;
        PathDrawState().PlottingInProgress = 0;
        CurrentPlotSession() = nullptr;
    }
};

}  // namespace

// Returns 1 when the plot was run, with the library's own result in results.endResult. Returns 0
// when there is no current piece, when separate sizes were asked for with none chosen, or when the
// job could not be opened.
int PlotPieces(const DoPrintParms& request, const PlotSizeSet& sizes, PlotResults& results,
               PlotPieceChoice choice)
{
    const double kx = request.scaleX > 0 ? request.scaleX : 1.0;
    const double ky = request.scaleY > 0 ? request.scaleY : 1.0;
    const double Px = request.pageLength, Py = request.pageWidth;
    if (GetCurrentPieceIndex() < 0)
        return 0;
    // The plot's extent, marks and cuts take the places the board draws, whatever per-size
    // places the pieces came with.
    ReplaceDesignNotches(true);
    CBoardWaitCursor wait;
    // The scope receives the tolerance from before the call, while the design already holds the
    // plotting one, which the next line reads.
    CPlotScope scope{ApplyPlotterEpsilon()};
    const double tolerance = Design().Tolerance;
    const unsigned flags = request.options;
    auto bit = [flags](int n) { return int((flags >> n) & 1u); };
    // Curve steps finer than the tolerance are not used. The value is raised again below, once the
    // open job can tell its shortest line.
    PathDrawState().PlotCurveStep = std::max(request.minSplineSegment, tolerance);
    PieceDrawingState().PenPerSize = bit(15);
    std::string font = request.fontFile;
    if (bit(2) || (!font.empty() && !FileReadable(font)))
        font.clear();
    const int linear = LengthUnits().linear;
    const int gcInches = platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "GCinches", 0);
    const std::string section = ProgramSettingsSection();
    const int emptyFrames = platform::GetProfileInt(platform::kVelmoraIni, section, "PlotEmptyFrames", 0);
    FitOutputToBoard();

    // Separate sizes with none chosen output nothing: the plot file is not even opened, so a
    // file of that name stays as it was.
    std::vector<int> order;
    if (sizes.separate) {
        // Turns the choice flags into size indices in ascending order: {1, 0, 1} becomes {0, 2}.
        // The layout methods walk this list.
        for (int s = 0; s < int(sizes.chosen.size()); ++s)
            if (sizes.chosen[size_t(s)])
                order.push_back(s);
        if (order.empty())
            return 0;
    }

    PlotStartArgs args = PlotStartArgsFromRequest(request);
    CPieceArray* array = Design().PieceArray.get();
    Celement* only = choice == PlotPieceChoice::CurrentPiece ? GetCurrentPiece() : nullptr;
    // A piece plotted alone counts as one, otherwise the pieces on the board are counted, or 0
    // without a piece array.
    args.headerCount = only ? 1 : array ? array->GetOnBoardCount(0) : 0;
    args.lineBreaks = bit(10);
    args.initialize = bit(11);
    args.feedLine = bit(12);
    args.centredOrigin = bit(1);
    args.noPageFormat = int(flags & 8u);
    args.heads = std::max(1, request.colors);
    args.unitFactor = GcodeUnitFactor(request.deviceType, gcInches, linear);
    args.fontFile = font;
    args.doubleByteText = 1;
    if (!DesignRecords().DesignName.empty())
        args.jobName = DesignRecords().DesignName;
    args.header = bit(21) ? request.header : std::string();
    args.startFeedX = args.startFeedY = 0.0;
    args.units = linear;
    std::unique_ptr<CPlotJob> job = CPlotJob::Open(args);
    // A text height under 0.1, zero included, is replaced by 0.5.
    OutputState().PlotTextHeight = request.fontSize < 0.1 ? 0.5 : request.fontSize;
    if (!job) {
        // Put back before the message box opens, so the design has its own tolerance while the
        // user reads it.
        Design().Tolerance = scope.tolerance;
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(PlotJobFailedStringId,
                             "The plot job could not be started: the plot file cannot be created."),
                 int(platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION | platform::MB_OK));
        return 0;
    }
    CPlotSession session(job.get());
    // A cutter does not get a pen per size, even when bit 15 asks for it.
    if (PieceDrawingState().PenPerSize && session.IsCutter())
        PieceDrawingState().PenPerSize = 0;
    PieceDrawingState().CutOnlyOutput = CutOnlyFromNoDraw(
        platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "NoDraw", 0), request.deviceType);

    FitOutputToBoard();
    // The board's world window is the extent to fall back on when no piece can be measured. The
    // limit of 1e35 on each side is there to cut nothing off.
    const double* window = BoardViewState().BoardWorldWindow;
    CBoundsBox extent(window[0], window[1], window[2], window[3]);
    GetPlotExtents(CBoundsBox(-1e35, -1e35, 1e35, 1e35), extent, only);

    // From here on the hooks reach this session, so nothing that draws for the plot may come
    // earlier.
    CurrentPlotSession() = &session;
    PathDrawState().PlottingInProgress = 1;
    PathDrawState().PlotCurveStep = std::max(PathDrawState().PlotCurveStep, session.GetMinLine());

    // A missing setting reads as -1, and any gap below ten tolerances is raised to that: with a
    // tolerance of 0.05 the gap is at least 0.5.
    double g = std::atof(platform::GetProfileString(platform::kVelmoraIni, section, "Gap", "-1.0").c_str());
    if (g < 10.0 * tolerance)
        g = 10.0 * tolerance;
    CFrameRun run{session, sizes,       flags,       kx,          ky,          Px,          Py,
                  g,       extent.xmin, extent.ymin, extent.xmax, extent.ymax, emptyFrames, only};
    run.MeasurePieces();
    const double w = extent.Width(), h = extent.Height();
    // How many cells, gap included, fit the page each way. A page of 250 with cells 80 wide and a
    // gap of 0.5 at scale 1 gives 3.1; a value below 1 means that one cell needs several pages.
    const double nx = Px / (w * kx + g), ny = Py / (h * ky + g);
    const int n = int(order.size());
    // The grids serve two or more separate sizes when more than two cells fit in some direction
    // and the page is not made to fit. With nx 3.1 and ny 1.5 cells share pages, with ny 0.4 they
    // go to GridAcross, and with nx 0.4 and ny 3.1 to GridAlong. Everything else is tiled.
    if (sizes.separate && !bit(0) && (nx > 2 || ny > 2) && n >= 2) {
        if (nx >= 1 && ny >= 1)
            run.GridOnPages(order, nx, ny, results);
        else if (nx >= 1)
            run.GridAcross(order, nx, ny, tolerance, results);
        else
            run.GridAlong(order, nx, ny, tolerance, results);
    } else {
        run.Tile(order, results);
    }

    // The nodes and header size are read while the job is still open, ahead of End.
    results.recorded = job->GetRecordedNodes();
    results.startValue = session.IsOpen();
    results.headerBytes = job->Job() ? job->Job()->headerBytes : 0;
    // Done by hand ahead of End, so the hooks no longer find a session while the job is being
    // finished. The scope repeats these steps on return, which changes nothing.
    Design().Tolerance = scope.tolerance;
    PathDrawState().PlottingInProgress = 0;
    CurrentPlotSession() = nullptr;
    std::string trailer = request.footer;
    results.endResult = job->End(bit(22) ? trailer.c_str() : nullptr);
    return 1;
}

void InstallPlotJobHooks()
{
    // Looks the session up at each call, so the hooks can be installed once and give null between
    // plots. Each hook captures its own copy, because this local is gone when the function
    // returns.
    auto session = [] { return PathDrawState().PlottingInProgress ? CurrentPlotSession() : nullptr; };
    CSpecialDrawHooks& draw = SpecialDrawHooks();
    draw.IsCutter = [session] { return session() && session()->IsCutter(); };
    draw.ToolPerElement = [] { return PieceDrawingState().PenPerSize != 0; };
    draw.SelectToolByNumber = [session](int number) {
        CPlotSession* s = session();
        // The tool is looked up first and selected when it exists. The false result tells the
        // caller that the current tool was left as it is.
        const int tool = s ? s->GetToolByNumber(number, 0) : 0;
        if (tool)
            s->SelectTool(0, tool);
        return tool != 0;
    };
    draw.SelectTool = [session](int layer, int code) {
        if (CPlotSession* s = session())
            s->SelectTool(layer, code);
    };
    draw.CurrentTool = [session] { return session() ? session()->GetCurrentTool() : 0; };
    // Takes back a number that CurrentTool gave out. 0 stands for no tool and selects nothing.
    draw.SelectToolObject = [session](int tool) {
        if (CPlotSession* s = session(); s && tool)
            s->SelectTool(0, tool);
    };
    CSpecialPlotHooks& plot = SpecialPlotHooks();
    plot.Drill = [session](double x, double y, int tool, double radius, bool circle, bool cross) {
        if (CPlotSession* s = session())
            s->Drill(x, y, tool, radius, circle ? 1 : 0, cross ? 1 : 0);
    };
    // The text is prepared for the plot here, so callers pass it as it stands in the piece. The
    // hook takes angle before height, and DrawText the other way round.
    plot.Text = [session](double x, double y, double angle, double height, const std::string& text) {
        if (CPlotSession* s = session())
            s->DrawText(x, y, PrepareTextForPlot(text), 0, height, angle, 0);
    };
}
