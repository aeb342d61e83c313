// Internal contours written to CAD export jobs.

#include <algorithm>
#include <cmath>
#include <memory>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/PlotDrawTarget.h"

namespace {

bool Astm(const CExportBlock& block) { return block.Format == ExportFormatAstm; }
bool Aama(const CExportBlock& block) { return block.Format == ExportFormatAama; }

// The returned text belongs to the block, so it must not be used after the block or that layer
// name has changed. Kinds without a case of their own go to the general notch layer.
const char* NotchLayerOfKind(const CExportBlock& block, int kind)
{
    switch (kind) {
    case 10: return block.LayerTNotches.c_str();
    case 16: return block.LayerBoxNotches.c_str();
    case 13: return block.LayerLNotches.c_str();
    case 15: return block.LayerUNotches.c_str();
    default: return block.LayerNotches.c_str();
    }
}

}  // namespace

void CspContour::ExportPointNotchesAstm(CExportBlock& block, const CContourPoint& point, int size, double dx,
                                        double dy, const char* layer, bool closed)
{
    const uint32_t mode = Design().ShowModeInternal;
    // ExportToBlock's short form calls this for AAMA too. Nothing may be written then, because
    // AAMA notches go out through ExportNotch at its end.
    if (!Astm(block) || !(mode & 0x2))
        return;
    double px = 0.0, py = 0.0;
    point.GetXYAtSize(size, &px, &py, nullptr, false);
    for (const Cnotch* notch : point.GetNotches()) {
        const int digit = ModeCodeDigit(notch->ModeCode, 1);
        // Digits 1, 0 and 4 each have a display switch of their own; other digits count as shown,
        // except 9, which is skipped below whatever the switches say.
        const bool shown = digit == 1   ? (mode & 0x1000)
                           : digit == 0 ? (mode & 0x2000)
                           : digit == 4 ? (mode & 0x4000)
                                        : 1;
        if (digit == 9 || !shown)
            continue;
        const CNotchShape& shape = notch->FirstSetShape;
        // Set on closed contours when the notch's angle, in degrees, points towards negative x:
        // 120 gives a cosine of -0.5 and so 1, while 60 gives 0.
        const int flip = closed && std::cos(notch->Angle * M_PI / 180.0) < 0.0 ? 1 : 0;
        block.exp_notch_astm(px + dx, py + dy, shape.BaseX.GetAt(size) + dx, shape.BaseY.GetAt(size) + dy,
                             shape.EndX.GetAt(size) + dx, shape.EndY.GetAt(size) + dy, notch->Length,
                             NotchLayerOfKind(block, notch->Kind), layer, flip);
        block.ExportNotchGrading(*notch, layer, dx, dy);
    }
}

// Writes the curve vertices as points and, with CurveGrading on, puts the grading rule of a
// contour point right after the vertex that lies on it. The vertices are compared with the path's
// coordinates as they are, so written has to come without dx and dy, which are added on output.
void CspContour::ExportCurvePoints(const std::vector<CExportDrawTarget::Vertex>& written,
                                   const CContourPath& path, double dx, double dy, CExportBlock& block,
                                   const char* layer, const Ccont& points)
{
    // Index k is used on both the path and the contour, so the search stops at the shorter of the
    // two.
    const int n = std::min(path.GetCount(), points.GetPointCount());
    std::vector<bool> graded(size_t(std::max(n, 0)), false);
    std::vector<CExportDrawTarget::Vertex> at = written;
    // A closed line ends where it began: that point once, first, a curve point when it
    // ends a curve run (a loop of curve points only).
    if (at.size() >= 2 && std::hypot(at.back().x - at.front().x, at.back().y - at.front().y) < 1e-6) {
        // The flag is merged before the last vertex goes. With (0,0) plain, (5,0) curve and (0,0)
        // curve, the first becomes a curve vertex and two points are written instead of one.
        at.front().curve |= at.back().curve;
        at.pop_back();
    }
    for (const CExportDrawTarget::Vertex& v : at) {
        if (!v.curve)
            continue;
        block.exp_point(v.x + dx, v.y + dy, layer, 0.0);
        if (!block.CurveGrading)
            continue;
        // A curve point of the contour is one of the vertices: its rule follows it.
        for (int k = 0; k < n; ++k)
            if (!graded[size_t(k)] && path.IsCurveAt(k) && points.GetPointAt(k)->IsGradePoint() &&
                std::hypot(v.x - path.GetX(k), v.y - path.GetY(k)) < 1e-6) {
                // Keeps a contour point's rule from going out twice when two vertices share its
                // position.
                graded[size_t(k)] = true;
                block.ExportPointGrading(*points.GetPointAt(k), layer, dx, dy);
                break;
            }
    }
}

// Writes a very short or two-point contour as a plain line, and others as a polyline or through
// the path's own drawing, depending on format and block settings. Points, grading and notches
// follow the geometry they belong to.
void CspContour::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size, int)
{
    if (!(Design().ShowModeInternal & 0x40) || !IsVisible() || GetPointCount() == 0)
        return;
    const int s = ClampSize(size);
    const bool closed = IsClosed() != 0;
    CPathOptions options;
    options.curveStep = block.CurveStep;
    options.liveWindow = GetBoardWindow();
    const CContourPoint* first = contour.GetFirstPoint();
    // A path of its own rather than the stored size path, because the export sets its own curve
    // step. A closed contour starts and ends at its first point.
    auto path =
        std::make_unique<CContourPath>(&contour, first, closed ? first : contour.GetLastPoint(), s, options);
    const int n = path->GetCount();
    const char* turnLayer = block.LayerTurnPoints.c_str();
    const char* curveLayer = block.LayerCurvePoints.c_str();
    auto pointAt = [&](int k) { return Cpoint_type(path->GetX(k) + dx, path->GetY(k) + dy); };

    if (path->IsShorterThan(Design().Tolerance) || n == 2) {
        // Fewer than two path points make no line, and the notches are left out as well.
        if (n < 2)
            return;
        const Cpoint_type a = pointAt(0), b = pointAt(n - 1);
        block.exp_line(a.x, a.y, b.x, b.y, layer, 0, "");
        // Goes back to the start, so a closed contour is written as two lines over each other.
        if (closed)
            block.exp_line(b.x, b.y, a.x, a.y, layer, 0, "");
        if (Aama(block) || Astm(block))
            for (int k : {0, GetPointCount() - 1}) {
                // The contour's last point is matched with the path's last point, whose index can
                // differ.
                const Cpoint_type p = pointAt(k == 0 ? 0 : n - 1);
                block.exp_point(p.x, p.y, turnLayer, 0.0);
                // ASTM rules go on the contour's own layer, AAMA rules on the layer of the turn
                // points.
                block.ExportPointGrading(*GetPointAt(k), Astm(block) ? layer : turnLayer, dx, dy);
                ExportPointNotchesAstm(block, *GetPointAt(k), s, dx, dy, layer, closed);
            }
    } else {
        CExportDrawTarget target(block, BoardMapping(), layer);
        // DrawWhole gets no offset of its own, so the target has to apply the same shift that
        // pointAt adds.
        target.SetOffset(dx, dy);
        std::unique_ptr<CContourPath> baseCopy;
        CContourPath* reference = nullptr;
        // Sizes other than the base size pass a base-size path with the same options to DrawWhole
        // as reference. baseCopy owns it and has to live until the drawing is done.
        if (s != Design().BaseSizeIndex) {
            baseCopy =
                std::make_unique<CContourPath>(&contour, first, closed ? first : contour.GetLastPoint(),
                                               ClampSize(Design().BaseSizeIndex), options);
            reference = baseCopy.get();
        }
        const int format = block.Format;
        const bool polyline =
            n >= 3 && !block.NoPolyline &&
            (format == ExportFormatDxf || Aama(block) || Astm(block) || format == ExportFormatIges);
        path->SetCurveStep(block.CurveStep);
        path->SetOutputMode(1);
        // Curve runs as points along them: an export takes no curves of its own.
        path->SetSampledCurves(1);
        target.SetName(layer);
        if (!polyline) {
            path->SetDrawEnabled(1);
            path->DrawWhole(&target);
        } else {
            block.exp_polyline(layer, closed ? 1 : 0);
            if (Astm(block)) {
                // ASTM takes the path points themselves as vertices and tells curve points from
                // the rest by the call used; the other formats get the path drawn into the target.
                for (int k = 0; k < n; ++k) {
                    const Cpoint_type p = pointAt(k);
                    if (path->IsCurveAt(k))
                        block.exp_polyline_spline(p.x, p.y, layer, target.GetName());
                    else
                        block.exp_polyline_line(p.x, p.y, layer, target.GetName());
                }
            } else {
                path->SetDrawEnabled(1);
                path->DrawWhole(&target, 0, reference);
            }
            block.exp_polyline_end();
            if (Aama(block)) {
                // Graded curve points left out here are written by ExportCurvePoints below, on the
                // curve layer and with their rules.
                const bool skipCurves = block.CurveGrading && (block.GradingTable || Design().SizeCount <= 1);
                for (int k = 0; k < GetPointCount() && k < n; ++k) {
                    if ((skipCurves && IsCurvePoint(k)) || !IsGradePoint(k))
                        continue;
                    const Cpoint_type p = pointAt(k);
                    block.exp_point(p.x, p.y, turnLayer, 0.0);
                    block.ExportPointGrading(*GetPointAt(k), turnLayer, dx, dy);
                }
                // Uses the vertices the target collected during DrawWhole, so it must come after
                // the drawing.
                ExportCurvePoints(target.Written(), *path, dx, dy, block, curveLayer, contour);
            } else if (Astm(block)) {
                for (int k = 0; k < GetPointCount() && k < n; ++k) {
                    const Cpoint_type p = pointAt(k);
                    // Each point is written, but a rule follows for grade points only.
                    block.exp_point(p.x, p.y, IsCurvePoint(k) ? curveLayer : turnLayer, 0.0);
                    if (IsGradePoint(k))
                        block.ExportPointGrading(*GetPointAt(k), layer, dx, dy);
                    ExportPointNotchesAstm(block, *GetPointAt(k), s, dx, dy, layer, closed);
                }
            }
        }
        path->SetOutputMode(0);
    }
    // ASTM notches were written along with their points in both forms above; going on would write
    // them a second time.
    if (Astm(block))
        return;
    // The separate notch layer needs the layers tab and a format other than DXF and IGES;
    // otherwise notches share the contour's layer.
    const bool ownNotchLayer =
        block.UseLayersTab && block.Format != ExportFormatDxf && block.Format != ExportFormatIges;
    const char* notchLayer = ownNotchLayer ? block.LayerNotches.c_str() : layer;
    for (int k = 0; k < GetPointCount(); ++k)
        for (const Cnotch* notch : GetPointAt(k)->GetNotches())
            block.ExportNotch(contour, *GetPointAt(k), *notch, s, dx, dy, notchLayer);
}
