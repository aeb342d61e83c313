#include "patrona/output/PieceDrawing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <memory>
#include <new>
#include <vector>

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SegmentLabel.h"
#include "patrona/output/SegmentLabelDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchCutShape.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/DrawingHelpers.h"
#include "patrona/output/NotchDrawing.h"
#include "patrona/output/NotchPlotting.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/output/PointDrawing.h"
#include "patrona/output/PointMarkBatch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "platform/gdi.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CPieceDrawingState& PieceDrawingState()
{
    static CPieceDrawingState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, PieceDrawingState);

namespace {

constexpr unsigned ShowGradePointMarkers = 0x1000000;
constexpr unsigned ShowPointMarkers = 0x800000;
constexpr unsigned ShowAxes = 0x4;
constexpr unsigned ShowDartsBit = 0x8;
constexpr unsigned ShowBaseLine = 0x1;
constexpr unsigned HideLabelBlock = 0x10000000;
constexpr unsigned RuleLinksShown = 0x40000;    // ShowModePiece
constexpr unsigned PointNamesShown = 0x100000;  // ShowModeInternal

int SizeCount() { return std::clamp(Design().SizeCount, 1, SizeTableSlots); }
int BaseSize() { return std::clamp(Design().BaseSizeIndex, 0, SizeCount() - 1); }

bool SizeIsShown(int q, const int* shown)
{
    return shown ? shown[q] != 0 : Design().SizeTable[q].IsEnabled() != 0;
}

bool SizeIsDrawn(int q, const CPieceDrawFlags& f)
{
    if (!f.allSizes)
        return q == f.size;
    return !f.onlyShown || SizeIsShown(q, f.shown);
}

// Every index but the base size in ascending order, then the base size: the base size
// is drawn over the others.
template <class F>
void ForEachSizeInOrder(F&& visit)
{
    const int n = SizeCount(), base = BaseSize();
    for (int q = 0; q < n; ++q)
        if (q != base)
            visit(q);
    visit(base);
}

int NextSizeAfter(int q, const CPieceDrawFlags& f)
{
    const int n = SizeCount(), base = BaseSize();
    if (!f.allSizes || q == base)
        return -1;
    for (int j = q + 1;; ++j) {
        if (j == base)
            continue;
        if (j >= n)
            return SizeIsDrawn(base, f) ? base : -1;
        if (SizeIsDrawn(j, f))
            return j;
    }
}

bool PrintOutput() { return PathDrawState().PrintingInProgress || PieceDrawingState().ReportPrintingActive; }
int PenWidth() { return PiecePenWidth(); }
uint32_t PrintableColour(uint32_t colour) { return PaperColour(colour, PrintOutput()); }

// The pens of one size and what they replaced on the device.
struct CSizePens {
    platform::Pen contour, internals;
    uint32_t colour = 0;
};

CSizePens MakeSizePens(const Celement& piece, int q, bool deviceForm)
{
    uint32_t colour = 0;
    int style = 0;
    GetPieceDrawColor(q, colour, style, &piece);
    const CColourMode& mode = ColourMode();
    if (mode.display) {
        if (piece.IsSeamPiece()) {
            colour = mode.colours[1];
            style = mode.styles[1];
        } else if (deviceForm) {
            colour = mode.colours[0];
            style = mode.styles[0];
        }
    } else if (piece.IsTemplate() && q == BaseSize()) {
        colour = CColorTable::GetColor(3);
        style = platform::PS_SOLID;
    }
    colour = PrintableColour(colour);
    CSizePens pens;
    pens.colour = colour;
    pens.internals = {style, PenWidth(), colour};
    pens.contour = {piece.IsSeamPiece() ? int(platform::PS_DOT) : style, PenWidth(), colour};
    return pens;
}

bool PointInRect(const Cpoint_type& p, double x0, double y0, double x1, double y1)
{
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// The base line is drawn once: for a single size, at the base size, or at the first
// shown size when the shown flags leave the base size out.
bool BaseLineAtSize(int q, const CPieceDrawFlags& f)
{
    if (!(Design().ShowModeInternal & ShowBaseLine))
        return false;
    if (!f.allSizes && f.size != -1)
        return true;
    if (q == BaseSize())
        return true;
    if (f.shown && !f.shown[BaseSize()]) {
        for (int j = 0; j < SizeCount(); ++j)
            if (f.shown[j])
                return j == q;
    }
    return false;
}

// The points of the contour, with their positions at the size, for the point marks.
template <class F>
void ForEachContourPoint(Celement& piece, F&& visit)
{
    const int n = piece.GetPointCount();
    for (int i = 0; i < n; ++i)
        if (CContourPoint* p = piece.GetPointAt(i))
            visit(*p, i);
}

void DrawEqualSegmentRanges(CViewTransform& view, Celement& piece, int q)
{
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next) {
        platform::PenScope penScope(dc, platform::Pen{platform::PS_SOLID, 1, set->Colour});
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            if (m->PieceId != piece.GetId())
                continue;
            Ccont* contour = nullptr;
            int start = -1, end = -1;
            if (!m->LocateInPiece(piece, contour, start, end) || !contour)
                continue;
            if (CContourPath* path = contour->GetSizePath(q))
                DrawPathRange(*path, view, start, end);
        }
    }
}

// A size whose every point stays within a pixel of its place in the next drawn size, on a
// piece without attached objects, has no mark of its own to show: the repeat test would
// leave out each marker, and labels and rule markers belong to the base size alone.
bool MarksRepeatNextSize(CViewTransform& view, Celement& piece, int q)
{
    const int next = NextDrawnSize();
    if (next < 0 || q == BaseSize())
        return false;
    CContourPath* a = piece.GetSizePath(q);
    CContourPath* b = piece.GetSizePath(next);
    const int n = piece.GetPointCount();
    if (!a || !b || a->GetCount() < n || b->GetCount() < n)
        return false;
    // Within this on both axes, the straight distance is below a pixel.
    const double limit = 1.0 / (std::sqrt(2.0) * std::max(std::fabs(view.GetXScale()), 1e-9));
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (!p || p->GetFirstAttached() || std::fabs(a->GetX(i) - b->GetX(i)) > limit ||
            std::fabs(a->GetY(i) - b->GetY(i)) > limit)
            return false;
    }
    return true;
}

// What the point marks of a walk depend on in each point beside its place (which the
// size paths hold): its kind, selection and seam, attached objects, whether it sits at
// its own index, and whether it may have a label or a rule marker at the base size (a
// name or a rule link shown, a rule number). Kept on the piece from paint to paint and
// read anew only when a point's state may have changed (the points' mark-state stamp
// moved, the points are others) or the settings read differ. Looked at once per piece a
// paint, for the walks of all its sizes.
struct CPieceMarkFlags {
    bool pointsChecked = false;
    bool gathered = false;
    // What the board keeps of the piece's points, its points compared with the piece's
    // once a paint: what was read from others is dropped.
    CContourMarkFlags& Kept(Celement& piece)
    {
        if (!piece.ViewMarkFlags)
            piece.ViewMarkFlags = std::make_unique<CContourMarkFlags>();
        CContourMarkFlags& kept = *piece.ViewMarkFlags;
        if (pointsChecked)
            return kept;
        pointsChecked = true;
        const size_t n = size_t(std::max(piece.GetPointCount(), 0));
        if (kept.points.size() != n ||
            !std::equal(kept.points.begin(), kept.points.end(), piece.PointsBegin())) {
            kept.points.assign(piece.PointsBegin(), piece.PointsBegin() + n);
            kept.flagsRead = false;
            kept.notchesKept = false;
            kept.differs.clear();
        }
        return kept;
    }
    // The piece's point flags, read this paint, with their version.
    const CContourMarkFlags& Read(Celement& piece)
    {
        CContourMarkFlags& kept = Kept(piece);
        if (gathered)
            return kept;
        gathered = true;
        const CDesignContext& d = Design();
        const bool names = d.ShowModeInternal & PointNamesShown, links = d.ShowModePiece & RuleLinksShown;
        const double seamTolerance = d.Tolerance;  // as HasSeam reads it
        const unsigned settings = (names ? 1u : 0u) | (links ? 2u : 0u);
        const int n = std::max(piece.GetPointCount(), 0);
        const uint64_t stamp = CContourPoint::MarkStateStamp();
        if (kept.flagsRead && kept.stamp == stamp && kept.settings == settings &&
            kept.tolerance == seamTolerance)
            return kept;
        std::vector<uint8_t> flags(size_t(n), 0x80);
        for (int i = 0; i < n; ++i)
            if (const CContourPoint* p = piece.GetPointAt(i)) {
                const bool rule =
                    p->GetRuleNo1() >= 1 || p->GetRuleNo2() >= 1 || (links && p->IsRuleLinked());
                flags[size_t(i)] = uint8_t((p->IsGradePoint() ? 1 : 0) | (p->IsSelected() ? 2 : 0) |
                                           (std::fabs(p->GetSeamWidth()) > seamTolerance ? 4 : 0) |
                                           (p->GetFirstAttached() ? 8 : 0) | (p->GetIndex() == i ? 16 : 0) |
                                           (names && !p->GetName().empty() ? 32 : 0) | (rule ? 64 : 0));
            }
        if (!kept.version || flags != kept.flags) {
            static std::atomic<uint64_t> versions{0};
            kept.version = versions.fetch_add(1, std::memory_order_relaxed) + 1;
            kept.flags = std::move(flags);
        }
        kept.flagsRead = true;
        kept.stamp = stamp;
        kept.settings = settings;
        kept.tolerance = seamTolerance;
        return kept;
    }
    // The version of the piece's point flags.
    uint64_t Of(Celement& piece) { return Read(piece).version; }
};

// Whether the board keeps what it read of a piece's points for the next paint through
// this view: the board's own, on screen, with its shortcuts.
bool KeepsPointState(CViewTransform& view)
{
    return &view == &BoardViewState().ViewTransform && !view.IsPrinting() &&
           !PathDrawState().PrintingInProgress && ViewLineShortcutsAllowed();
}

// The piece's notches in the order of its points, as CollectPieceNotches gathers them:
// on the board kept on the piece from paint to paint while the points are the same and no
// point's notches changed (the points' mark-state stamp).
const CPieceNotchList& PieceNotchesOnView(CViewTransform& view, Celement& piece, CPieceNotchList& gathered,
                                          CPieceMarkFlags& state)
{
    if (!KeepsPointState(view)) {
        CollectPieceNotches(piece, gathered);
        return gathered;
    }
    CContourMarkFlags& kept = state.Kept(piece);
    const uint64_t stamp = CContourPoint::MarkStateStamp();
    if (kept.notchesKept && kept.notchStamp == stamp)
        return kept.notches;
    CollectPieceNotches(piece, kept.notches);
    kept.notchStamp = stamp;
    kept.notchesKept = true;
    return kept.notches;
}

// SizeOutlineDiffers on the board: an outline told from the next size's by the place of a
// point at its own index still differs while both size paths are the same (their change
// stamps) and the point still sits at its index (the kept point flags), whatever its
// notches and attached objects: the walk would stop at that point or before it with the
// same answer. Only that answer is kept; the others are worked out on every paint.
int SizeOutlineDiffersOnView(CViewTransform& view, Celement& piece, int a, int b, CPieceMarkFlags& state)
{
    CContourPath* pa = a >= 0 ? piece.GetSizePath(a) : nullptr;
    CContourPath* pb = b >= 0 ? piece.GetSizePath(b) : nullptr;
    if (!pa || !pb || !KeepsPointState(view))
        return SizeOutlineDiffers(piece, a, b);
    const CContourMarkFlags& kept = state.Read(piece);
    const double limit = Design().Tolerance / 2.0;
    const auto slot = size_t(a);
    if (slot < kept.differs.size()) {
        const CContourMarkFlags::SizeDiffers& k = kept.differs[slot];
        if (k.changes && k.changes == pa->ChangeCount() && k.nextChanges == pb->ChangeCount() &&
            k.limit == limit && k.point < pa->GetCount() && k.point < pb->GetCount() &&
            size_t(k.point) < kept.flags.size() && (kept.flags[size_t(k.point)] & 0x90) == 16)
            return 1;
    }
    int decided = -1;
    const int differs = SizeOutlineDiffers(piece, a, b, &decided);
    CContourMarkFlags& keep = state.Kept(piece);
    if (keep.differs.size() <= slot)
        keep.differs.resize(slot + 1);
    keep.differs[slot] = {};
    if (differs && decided >= 0)
        keep.differs[slot] = {pa->ChangeCount(), pb->ChangeCount(), limit, decided};
    return differs;
}

// The key of a walk's markers on the board at size q, or false when such a walk is not
// kept: another view, printing, the line shortcuts off, markers not gathered now, points
// placed other than by the size paths, or the base size with grade numbers shown (their
// labels are drawn with the markers).
bool PointMarkWalkKey(CViewTransform& view, Celement& piece, int q, CContourPath& path, CKeptCallsKey& key)
{
    const CDesignContext& d = Design();
    platform::DC* dc = view.GetDC();
    if (&view != &BoardViewState().ViewTransform || view.IsPrinting() || PathDrawState().PrintingInProgress ||
        PathDrawState().MetafileDrawing || !dc || !ViewLineShortcutsAllowed() || !PointMarkersGatherOn(view))
        return false;
    constexpr unsigned GradeNumbers = 0x400000;
    if (q == BaseSize() && (d.ShowModePiece & GradeNumbers) && (d.ShowModePiece & ShowGradePointMarkers))
        return false;
    const int n = piece.GetPointCount();
    const int next = NextDrawnSize();
    CContourPath* nextPath = next >= 0 && next < d.SizeCount ? piece.GetSizePath(next) : nullptr;
    if (path.GetCount() < n || (next >= 0 && next < d.SizeCount && (!nextPath || nextPath->GetCount() < n)))
        return false;
    key.Clear();
    key.Append({view.DeviceKey(), double(q), double(next), double(d.SizeCount), double(BaseSize()), double(n),
                double(path.ChangeCount()), double(path.GetCount()),
                nextPath ? double(nextPath->ChangeCount()) : -1.0,
                nextPath ? double(nextPath->GetCount()) : -1.0, double(d.ShowModePiece),
                double(d.ShowModeInternal), double(dc->GetPen().color), double(ColourMode().colours[1]),
                double(piece.IsSeamPiece()), double(&piece == GetCurrentPiece()),
                double(GetCurrentPiece() != nullptr), double(view.IsScreen())});
    return true;
}

void DrawPointMarksOnView(CViewTransform& view, Celement& piece, int q, const CPieceDrawFlags& f,
                          CPieceMarkFlags& pointFlags)
{
    const CDesignContext& d = Design();
    if (!f.drawPoints || !((d.ShowModePiece & (ShowGradePointMarkers | ShowPointMarkers)) ||
                           (d.ShowModeInternal & (ShowDartsBit | ShowAxes))))
        return;
    // A walk that only gathered markers, or none as its size repeats the next one, is kept
    // on its size path and handed over again while nothing it came from has changed.
    static CKeptCallsKey key;
    CContourPath* path = piece.GetSizePath(q);
    CPathMarkCalls* kept = nullptr;
    if (path && PointMarkWalkKey(view, piece, q, *path, key)) {
        const uint64_t flags = pointFlags.Of(piece);
        if (path->ViewMarks && path->ViewMarks->key == key && path->ViewMarks->pointFlags == flags) {
            ReplayPointMarks(view, *path->ViewMarks);
            return;
        }
        if (!path->ViewMarks)
            path->ViewMarks = std::make_unique<CPathMarkCalls>();
        kept = path->ViewMarks.get();
        kept->Clear();
    }
    if (MarksRepeatNextSize(view, piece, q)) {
        if (kept) {
            kept->key = key;
            kept->pointFlags = pointFlags.Of(piece);
        }
        return;
    }
    if (kept)
        BeginPointMarkRecord(*kept);
    // A walk that throws keeps nothing.
    struct RecordScope {
        CPathMarkCalls* kept;
        ~RecordScope()
        {
            if (kept) {
                EndPointMarkRecord();
                kept->Clear();
            }
        }
    } recording{kept};
    const bool current = &piece == GetCurrentPiece();
    CPointMarkerWalk walk;
    ForEachContourPoint(piece, [&](CContourPoint& p, int) {
        const Cpoint_type at = PointAtSize(piece, p, q);
        const int selected = p.IsSelected() && q == BaseSize() && current;
        DrawContourPointOnView(view, p.IsGradePoint(), selected, at.x, at.y, q, p, piece);
    });
    if (kept) {
        recording.kept = nullptr;
        if (EndPointMarkRecord()) {
            kept->key = key;
            kept->pointFlags = pointFlags.Of(piece);
        } else {
            kept->Clear();
        }
    }
}

void DrawPointMarksOnDevice(platform::DC& dc, Celement& piece, int q, const CPieceDrawFlags& f)
{
    if (!f.drawPoints)
        return;
    const bool current = &piece == GetCurrentPiece();
    ForEachContourPoint(piece, [&](CContourPoint& p, int) {
        const Cpoint_type at = PointAtSize(piece, p, q);
        const int selected = p.IsSelected() && q == BaseSize() && current;
        DrawContourPointOnDevice(dc, p.IsGradePoint(), selected,
                                 BoardViewState().ViewTransform.WorldToDeviceX(at.x),
                                 BoardViewState().ViewTransform.WorldToDeviceY(at.y), q, p, piece);
    });
}

// The internal objects of a size on the view: the base line, then by colour pass or all.
void DrawInternalsOnView(CViewTransform& view, Celement& piece, int q, const CPieceDrawFlags& f)
{
    Cspecial_list* chain = piece.GetFirstSpecial();
    if (!f.drawInternals || !chain)
        return;
    if (BaseLineAtSize(q, f))
        DrawBaseLineOnCanvas(chain, view, piece.GetRotation());
    const CColourMode& mode = ColourMode();
    platform::DC* dc = view.GetDC();
    if (mode.display && dc) {
        const platform::Color oldText = dc->GetTextColor();
        for (int k = 2; k <= 8; ++k) {
            const uint32_t colour = PrintableColour(mode.colours[k]);
            platform::PenScope penScope(dc, platform::Pen{mode.styles[k], PenWidth(), colour});
            penScope.SelectBrush(platform::Brush{platform::BS_SOLID, colour});
            dc->SetTextColor(colour);
            DrawSpecialsOfType(&piece, chain, view, k, q, f.cull);
        }
        dc->SetTextColor(oldText);
    } else {
        DrawSpecialsOnCanvas(&piece, chain, view, q, f.cull);
    }
}

void DrawInternalsOnDevice(platform::DC& dc, Celement& piece, int q, const CPieceDrawFlags& f)
{
    Cspecial_list* chain = piece.GetFirstSpecial();
    if (!f.drawInternals || !chain)
        return;
    if (BaseLineAtSize(q, f))
        DrawBaseLineOutput(chain, dc, piece.GetRotation());
    const CColourMode& mode = ColourMode();
    if (mode.display) {
        const platform::Color oldText = dc.GetTextColor();
        for (int k = 2; k <= 8; ++k) {
            const uint32_t colour = PrintableColour(mode.colours[k]);
            platform::PenScope penScope(&dc, platform::Pen{mode.styles[k], PenWidth(), colour});
            penScope.SelectBrush(platform::Brush{platform::BS_SOLID, colour});
            dc.SetTextColor(colour);
            DrawSpecialsOfTypeOutput(&piece, chain, dc, k, q, f.cull);
        }
        dc.SetTextColor(oldText);
    } else {
        DrawSpecialsOutput(&piece, chain, dc, q, f.cull);
    }
}

void ApplyFineCurves(CContourPath& path, const CPieceDrawFlags& f)
{
    if (f.fineCurves) {
        path.SetCurveStep(0.1);
        path.SetSampledCurves(1);
    }
}

bool WorldBoundsMeetWindow(const Celement& piece, const CDeviceMapping& view)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, w0 = 0, v0 = 0, w1 = 0, v1 = 0;
    piece.GetWorldBounds(x0, y0, x1, y1);
    view.GetWorldWindow(w0, v0, w1, v1);
    return std::min(x0, x1) <= std::max(w0, w1) && std::max(x0, x1) >= std::min(w0, w1) &&
           std::min(y0, y1) <= std::max(v0, v1) && std::max(y0, y1) >= std::min(v0, v1);
}

// The device form's cull: the piece's bounds on the board, widened by 20 pixels, against
// the board window's client area.
bool PieceMeetsBoardWindow(const Celement& piece)
{
    if (!BoardViewState().BoardWindow)
        return true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetWorldBounds(x0, y0, x1, y1);
    const int l = std::min(BoardViewState().ViewTransform.WorldToDeviceX(x0),
                           BoardViewState().ViewTransform.WorldToDeviceX(x1)) -
                  20;
    const int r = std::max(BoardViewState().ViewTransform.WorldToDeviceX(x0),
                           BoardViewState().ViewTransform.WorldToDeviceX(x1)) +
                  20;
    const int t = std::min(BoardViewState().ViewTransform.WorldToDeviceY(y0),
                           BoardViewState().ViewTransform.WorldToDeviceY(y1)) -
                  20;
    const int b = std::max(BoardViewState().ViewTransform.WorldToDeviceY(y0),
                           BoardViewState().ViewTransform.WorldToDeviceY(y1)) +
                  20;
    const platform::Rect client = BoardViewState().BoardWindow->GetClientRect();
    return l <= client.right && r >= client.left && t <= client.bottom && b >= client.top;
}

}  // namespace

Cpoint_type PointAtSize(Celement& piece, const CContourPoint& point, int size)
{
    const int i = point.GetIndex();
    if (size >= 0 && i >= 0 && i < piece.GetPointCount() && piece.GetPointAt(i) == &point)
        if (CContourPath* path = piece.GetSizePath(size); path && i < path->GetCount())
            return {path->GetX(i), path->GetY(i)};
    return PositionAt(point, size);
}

int SizeOutlineDiffers(Celement& piece, int a, int b, int* decidedAt)
{
    if (decidedAt)
        *decidedAt = -1;
    if (a < 0 || b < 0)
        return 1;
    const double limit = Design().Tolerance / 2.0;
    // The first point that differs decides: graded sizes mostly differ at the first.
    const int n = piece.GetPointCount();
    const CContourPath* pa = piece.GetSizePath(a);
    const CContourPath* pb = piece.GetSizePath(b);
    for (int k = 0; k < n; ++k) {
        const CContourPoint* p = piece.GetPointAt(k);
        if (!p)
            continue;
        if (Distance(PointAtSize(piece, *p, a), PointAtSize(piece, *p, b)) > limit) {
            // Both places read from the size paths.
            if (decidedAt && p->GetIndex() == k && pa && pb && k < pa->GetCount() && k < pb->GetCount())
                *decidedAt = k;
            return 1;
        }
        const CNotchArray& notches = p->GetNotches();
        for (int i = 0; i < notches.GetSize(); ++i)
            if (const Cnotch* notch = notches.GetAt(i);
                notch && std::fabs(notch->FirstSetShape.PointDistance.GetAt(a) -
                                   notch->FirstSetShape.PointDistance.GetAt(b)) > limit)
                return 1;
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->IsDart() && Distance(o->GetPosition(a), o->GetPosition(b)) > limit)
                return 1;
    }
    return 0;
}

int AreInternalsInWindow(CViewTransform& view, Celement& piece, int size)
{
    int l = 0, t = 0, r = 0, b = 0;
    view.GetDeviceRect(l, t, r, b);
    const double x0 = view.DeviceToWorldX(std::min(l, r) - 20), x1 = view.DeviceToWorldX(std::max(l, r) + 20);
    const double y0 = view.DeviceToWorldY(std::max(t, b) + 20), y1 = view.DeviceToWorldY(std::min(t, b) - 20);
    const uint32_t internal = Design().ShowModeInternal;
    int inside = 0;
    ForEachContourPoint(piece, [&](CContourPoint& p, int) {
        if (inside)
            return;
        const CNotchArray& notches = p.GetNotches();
        for (int i = 0; i < notches.GetSize(); ++i) {
            const Cnotch* n = notches.GetAt(i);
            if (!n)
                continue;
            const CNotchShape& s = n->FirstSetShape;
            if (PointInRect({s.BaseX.GetAt(size), s.BaseY.GetAt(size)}, x0, y0, x1, y1) ||
                PointInRect({s.EndX.GetAt(size), s.EndY.GetAt(size)}, x0, y0, x1, y1)) {
                inside = 1;
                return;
            }
        }
        for (CAttachedObject* o = p.GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (o->IsDart()) {
                if (!(internal & ShowDartsBit))
                    continue;
                const auto* dart = static_cast<const Cmatper*>(o);
                double xa[2], ya[2], xb[2], yb[2];
                const int legs = dart->GetLineSegments(size, xa, ya, xb, yb, piece, p);
                if (PointInRect(o->GetPosition(size), x0, y0, x1, y1) ||
                    (dart->GetDrillMode() != 9 && PointInRect(PositionAt(p, size), x0, y0, x1, y1)) ||
                    (legs == 2 && (SegmentTouchesRect(xa[0], ya[0], xa[1], ya[1], x0, y0, x1, y1) ||
                                   SegmentTouchesRect(xb[0], yb[0], xb[1], yb[1], x0, y0, x1, y1)))) {
                    inside = 1;
                    return;
                }
            } else {
                if (!(internal & ShowAxes))
                    continue;
                const auto* axis = dynamic_cast<const Caxe*>(o);
                if (axis && ((axis->GetKind() == 1 && !(internal & 0x1000)) ||
                             (axis->GetKind() == 9 && !(internal & 0x40000))))
                    continue;
                double ax = 0, ay = 0, bx = 0, by = 0;
                if (o->GetEndPositions(size, ax, ay, bx, by, piece, p) &&
                    SegmentTouchesRect(ax, ay, bx, by, x0, y0, x1, y1)) {
                    inside = 1;
                    return;
                }
            }
        }
    });
    return inside;
}

void DrawEqualSegmentFoldLine(CViewTransform& view, Celement& piece, int size)
{
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next) {
        CEqualSegment *first = nullptr, *last = nullptr;
        int count = 0;
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (m->PieceId == piece.GetId() && m->PieceIndex != EqualMemberUnresolvable) {
                if (!first)
                    first = m;
                last = m;
                ++count;
            }
        if (count < 2)
            continue;
        if (first->ContourId != last->ContourId || first->StartPointId != last->EndPointId ||
            first->EndPointId != last->StartPointId || first->Mirrored == last->Mirrored ||
            first->Reversed == last->Reversed)
            return;
        const CContourPoint *a = nullptr, *b = nullptr;
        ForEachContourPoint(piece, [&](CContourPoint& p, int) {
            if (p.GetId() == first->StartPointId)
                a = &p;
            if (p.GetId() == first->EndPointId)
                b = &p;
        });
        if (!a || !b)
            return;
        const Cpoint_type pa = PositionAt(*a, size), pb = PositionAt(*b, size);
        if (Distance(pa, pb) < Design().Tolerance)
            return;
        CDoubleLine base{0, 0, 10, 0};
        if (auto* line = Cspecial_list::FindKindOf<CspBaseLine>(piece.GetFirstSpecial())) {
            base = line->GetLine(BaseSize());
            if (std::hypot(base.x2 - base.x1, base.y2 - base.y1) < Design().Tolerance)
                base = CDoubleLine{0, 0, 1, 0};
        }
        double angle = std::fabs(std::atan2(pb.y - pa.y, pb.x - pa.x) -
                                 std::atan2(base.y2 - base.y1, base.x2 - base.x1));
        angle = std::fmod(angle, M_PI);
        if (angle > M_PI / 2)
            angle = M_PI - angle;
        view.MoveTo(pa.x, pa.y);
        view.LineTo(pb.x, pb.y, angle < 0.0005 ? 12 : 4);
        return;
    }
}

namespace {

// The sizes both forms draw, in order, up to the base size: the step before each size
// (the board's progress copy), then, for each size drawn, its path with the fine-curve
// settings, the next drawn size and whether the outline differs from it.
template <class Step, class Draw, class Differs>
void ForEachDrawnSize(Celement& piece, const CPieceDrawFlags& f, Step&& step, Draw&& draw,
                      Differs&& outlineDiffers)
{
    bool stop = false;
    piece.FillSizePaths([&f](int q) { return SizeIsDrawn(q, f); });
    ForEachSizeInOrder([&](int q) {
        if (stop || IsDrawingCancelled())
            return;
        step();
        if (q == BaseSize())
            stop = true;
        if (!SizeIsDrawn(q, f))
            return;
        CContourPath* path = piece.GetSizePath(q);
        if (!path)
            return;
        NextDrawnSize() = NextSizeAfter(q, f);
        const int differs = outlineDiffers(q, NextDrawnSize());
        ApplyFineCurves(*path, f);
        draw(q, *path, differs);
    });
}

template <class Step, class Draw>
void ForEachDrawnSize(Celement& piece, const CPieceDrawFlags& f, Step&& step, Draw&& draw)
{
    ForEachDrawnSize(piece, f, step, draw, [&](int a, int b) { return SizeOutlineDiffers(piece, a, b); });
}

// Notch shapes cut with the outline, written where the plotted path reaches them.
class CTargetNotchCutOutput : public CNotchCutOutput {
public:
    explicit CTargetNotchCutOutput(CDrawTarget& target) : target(target) {}
    void MoveTo(const Cpoint_type& p) override
    {
        target.MoveToWorld(p.x, p.y);
        pen = p;
    }
    void LineTo(const Cpoint_type& p, int) override
    {
        target.LineToWorld(p.x, p.y, 0);
        pen = p;
    }
    // About the pen, the shorter way round, in steps of the plot's curve step.
    void Arc(const Cpoint_type& from, const Cpoint_type& to) override
    {
        const Cpoint_type c = pen;
        const double r = std::hypot(from.x - c.x, from.y - c.y);
        const double a0 = std::atan2(from.y - c.y, from.x - c.x);
        double sweep = std::atan2(to.y - c.y, to.x - c.x) - a0;
        while (sweep > std::numbers::pi)
            sweep -= 2 * std::numbers::pi;
        while (sweep < -std::numbers::pi)
            sweep += 2 * std::numbers::pi;
        const double step = PathDrawState().PlotCurveStep > 0 ? PathDrawState().PlotCurveStep : 0.1;
        const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * r / step)), 1, 64);
        target.MoveToWorld(from.x, from.y);
        for (int i = 1; i <= n; ++i) {
            const double a = a0 + sweep * i / n;
            target.LineToWorld(c.x + r * std::cos(a), c.y + r * std::sin(a), 0);
        }
        target.LineToWorld(to.x, to.y, 0);
        pen = to;
    }

private:
    CDrawTarget& target;
    Cpoint_type pen;
};

// The outline plotted in one pass with its contour tool; with notchCuts the notches cut
// within the contour are cut on the way.
void PlotWholeOutline(Celement& piece, CContourPath& path, int q, CDrawTarget& target, bool notchCuts = false)
{
    SelectContourPlotTool(piece, q, 0);
    const int n = piece.GetPointCount();
    if (notchCuts && piece.IsClosed()) {
        std::vector<CNotchCutShape> shapes = BuildNotchCutShapes(piece, q, NotchOvercutFlag());
        SortNotchCutShapes(shapes);
        if (!shapes.empty()) {
            CTargetNotchCutOutput output(target);
            PlotPathWithNotchShapes(path, piece, q, shapes, 1, target, output);
            return;
        }
    }
    path.PlotWithNotches(nullptr, 1, 0, piece.IsClosed() ? 0 : n - 1, &target);
}

// Each layer section of the outline with its own tool (the layer's, else the cut or seam
// line's); a section that starts at a negative index runs backwards.
void PlotLayerSections(Celement& piece, CContourPath& path, int q, CDrawTarget& target)
{
    const int n = piece.GetPointCount();
    std::unique_ptr<CContourPath> reversed;
    for (const CLayerSection* section = piece.GetLayerSections(); section; section = section->next) {
        SelectContourPlotTool(piece, q, section->layer);
        const bool backward = section->start < 0;
        if (backward && !reversed) {
            reversed.reset(ReversePath(path));
            // Without memory for the reversed path the outline is plotted whole.
            if (!reversed) {
                PlotWholeOutline(piece, path, q, target);
                return;
            }
        }
        const int first = backward ? n + section->start : section->start;
        const int last = section->span > 0 ? (first + section->span) % n : first;
        (backward ? *reversed : path).PlotWithNotches(nullptr, 1, first, last, &target);
    }
}

}  // namespace

void DrawPieceOnView(CViewTransform& view, Celement& piece, const CPieceDrawFlags& f)
{
    if (PathDrawState().PlottingInProgress)
        return;
    if (f.cull && !WorldBoundsMeetWindow(piece, view))
        return;
    const CDesignContext& d = Design();
    if (f.drawLabels && !(d.ShowModeInternal & HideLabelBlock) && !piece.IsSeamPiece())
        DrawPieceLabelsOnView(piece, view, f.allSizes ? -1 : f.size, f.shown);
    platform::DC* dc = view.GetDC();
    CPieceNotchList gathered;
    const CPieceNotchList* notches = nullptr;
    CPieceMarkFlags pointFlags;
    ForEachDrawnSize(
        piece, f, [&] { view.ProgressBlit(); },
        [&](int q, CContourPath& sizePath, int differs) {
            CContourPath* path = &sizePath;
            const int visible = PathIsInView(*path, view) || AreInternalsInWindow(view, piece, q);
            const CSizePens pens = MakeSizePens(piece, q, false);
            platform::PenScope scope(dc, pens.contour, {platform::BS_SOLID, pens.colour});
            scope.SetTextColor(pens.colour);
            int drawn = 0;
            if (differs && visible) {
                drawn = DrawPathWhole(*path, view);
                if (!drawn)
                    drawn = AreInternalsInWindow(view, piece, q);
            }
            if (drawn && visible && f.drawPoints) {
                if (!notches)
                    notches = &PieceNotchesOnView(view, piece, gathered, pointFlags);
                DrawPieceNotchesOnView(*notches, piece, q, view, differs);
            }
            if (drawn && visible && (d.ShowModePiece & ShowPieceSegmentLengths) && q == BaseSize()) {
                CSegmentLabel labels(&piece);
                DrawSegmentLabels(labels, view);
            }
            if (piece.HasEqualSegments())
                DrawEqualSegmentFoldLine(view, piece, q);
            if (dc)
                dc->SelectPen(pens.internals);
            DrawInternalsOnView(view, piece, q, f);
            if (drawn && visible)
                DrawPointMarksOnView(view, piece, q, f, pointFlags);
            if (dc)
                dc->SelectPen(pens.contour);
            if (q == BaseSize() && DrawEqualSegments() && EqualSegmentSets() && visible &&
                piece.HasEqualSegments())
                DrawEqualSegmentRanges(view, piece, q);
        },
        [&](int a, int b) { return SizeOutlineDiffersOnView(view, piece, a, b, pointFlags); });
}

void DrawPieceOnDevice(CDrawTarget& target, Celement& piece, const CPieceDrawFlags& f)
{
    if (PathDrawState().PlottingInProgress && PieceDrawingState().CutOnlyOutput && piece.GetSeamSide() > 0 &&
        piece.GetLinkedPiece())
        return;
    if (f.cull && !PieceMeetsBoardWindow(piece))
        return;
    const CDesignContext& d = Design();
    platform::DC* dc = target.GetDC();
    bool labelDone = false;
    ForEachDrawnSize(
        piece, f, [&] { target.ShowProgress(); },
        [&](int q, CContourPath& sizePath, int differs) {
            CContourPath* path = &sizePath;
            const CSizePens pens = MakeSizePens(piece, q, true);
            platform::PenScope scope(dc, pens.contour, {platform::BS_SOLID, pens.colour});
            scope.SetTextColor(pens.colour);
            if (!labelDone) {
                labelDone = true;
                const bool plotting = PathDrawState().PlottingInProgress != 0;
                if (f.drawLabels && !piece.IsSeamPiece() &&
                    !(plotting && PieceDrawingState().CutOnlyOutput) &&
                    (plotting || !(d.ShowModeInternal & HideLabelBlock)))
                    DrawPieceLabelsOnDevice(piece, plotting ? nullptr : dc, f.allSizes ? -1 : f.size,
                                            f.shown);
            }
            if (PathDrawState().PlottingInProgress) {
                path->SetOutputMode(1);
                if (differs && CurrentPlotSession()) {
                    CurrentPlotSession()->PenUp(1);
                    CurrentPlotSession()->Part();
                }
                if (f.drawInternals && piece.GetFirstSpecial() && dc) {
                    if (BaseLineAtSize(q, f) && !PieceDrawingState().CutOnlyOutput)
                        DrawBaseLineOutput(piece.GetFirstSpecial(), *dc, piece.GetRotation());
                    DrawSpecialsOfPass(&piece, 1, piece.GetFirstSpecial(), *dc, q, 0, -1);
                }
            }
            if (PathDrawState().PlottingInProgress && f.drawPoints) {
                const int positive = piece.GetSeamSide() > 0 ? 1 : 0;
                PlotPieceNotches(piece, 1, piece, q, target, differs, positive);
                PlotPieceNotches(piece, 2, piece, q, target, differs, positive);
            }
            if (differs) {
                if (PathDrawState().PlottingInProgress && piece.GetLayerSections() &&
                    piece.ResolveLayerSections() == 0)
                    PlotLayerSections(piece, *path, q, target);
                else if (PathDrawState().PlottingInProgress)
                    PlotWholeOutline(piece, *path, q, target, f.drawPoints);
                else
                    path->DrawWhole(&target);
            }
            if (f.drawPoints && PathDrawState().PlottingInProgress)
                PlotPieceNotches(piece, 3, piece, q, target, differs, piece.GetSeamSide() > 0 ? 1 : 0);
            else if (f.drawPoints)
                DrawPieceNotchesOutput(piece, piece, q, target, differs);
            if ((d.ShowModePiece & ShowPieceSegmentLengths) && q == BaseSize() && dc &&
                !PathDrawState().PlottingInProgress) {
                CSegmentLabel labels(&piece);
                DrawSegmentLabelsOutput(labels, *dc, target.GetView(), nullptr);
            }
            if (dc) {
                dc->SelectPen(pens.internals);
                if (PathDrawState().PlottingInProgress) {
                    if (f.drawInternals && piece.GetFirstSpecial())
                        DrawSpecialsOfPass(&piece, 3, piece.GetFirstSpecial(), *dc, q, 0, -1);
                } else {
                    DrawInternalsOnDevice(*dc, piece, q, f);
                }
                DrawPointMarksOnDevice(*dc, piece, q, f);
                dc->SelectPen(pens.contour);
            }
            if (PathDrawState().PlottingInProgress)
                path->SetOutputMode(0);
        });
}

void SelectContourPlotTool(Celement& piece, int size, int layer)
{
    CPlotSession* session = CurrentPlotSession();
    if (!session)
        return;
    if (layer < 0) {
        session->SelectTool(0, 299);
        return;
    }
    if (PieceDrawingState().PenPerSize && session->GetDeviceType() != CutterDeviceType) {
        if (const int tool = session->GetToolByNumber(size + 1, 0)) {
            session->SelectTool(0, tool);
            return;
        }
    }
    // The layer's tool by its number; one named after the layer alone (no number of its own)
    // as the tool table holds it; else the cut line's or the seam line's.
    const int own = layer < 1 ? piece.GetLayer() : layer;
    const int number = session->GetToolByLayer(own);
    if (number > 0)
        session->SelectTool(0, number);
    else
        session->SelectTool(own, piece.GetSeamSide() < 1 ? 250 : 290);
}

CContourPath* ReversePath(const CContourPath& path)
{
    CContourPath* reversed = new (std::nothrow) CContourPath(path);
    if (reversed)
        reversed->Reverse();
    return reversed;
}

void UpdateLargestPieceSize(Celement& piece, int allSizes)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(allSizes, x0, y0, x1, y1, 0, 0, 0, 0);
    PieceDrawingState().LargestPieceWidth = std::max(PieceDrawingState().LargestPieceWidth, x1 - x0);
    PieceDrawingState().LargestPieceHeight = std::max(PieceDrawingState().LargestPieceHeight, y1 - y0);
}

int ComputeLargestPieceSize(int allSizes)
{
    PieceDrawingState().LargestPieceWidth = PieceDrawingState().LargestPieceHeight = -1.0e35;
    CPieceArray* array = Design().PieceArray.get();
    const int n = array ? array->GetCount() : 0;
    for (int i = 0; i < n; ++i)
        if (Celement* p = array->GetAt(i))
            UpdateLargestPieceSize(*p, allSizes);
    return n;
}
