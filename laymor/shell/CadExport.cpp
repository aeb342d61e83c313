#include "laymor/shell/CadExport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <vector>

#include "import/dialogs/SettingsDialogs.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/Styles.h"
#include "laymor/orders/OutputPreparation.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/ClassicLayer.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "plotter/dialogs/ExportDlg.h"
#include "plotter/export/ExportBlocks.h"
#include "plotter/export/ExportDialogFormats.h"
#include "plotter/export/ExportEntities.h"
#include "plotter/export/ExportJob.h"
#include "plotter/export/ExportPolylines.h"

namespace laymor {

namespace {

// CADL has no polylines: its contours are lines from point to point.
bool HasPolylines(int format) { return format != EXPORT_CADL; }

void WriteContour(ExportBlock* job, int format, const InterfacePoint* points, int count, bool closed,
                  const char* layer)
{
    if (!HasPolylines(format)) {
        for (int k = 0; k + 1 < count + (closed ? 1 : 0); ++k)
            exp_line(job, points[k].x, points[k].y, points[(k + 1) % count].x, points[(k + 1) % count].y,
                     layer, 0);
        return;
    }
    exp_polyline(job, layer, closed ? 1 : 0);
    for (int k = 0; k < count; ++k)
        exp_polyline_line(job, points[k].x, points[k].y, layer);
    exp_polyline_end(job);
}

// A placed outline with its arc sections kept as arcs (the job flattens them when asked):
// the arcs are the piece's own, renumbered where a mirrored outline runs backwards.
void WriteOutline(ExportBlock* job, int format, PieceRecord* placed, const PlacedItem& item,
                  const char* layer)
{
    if (!HasPolylines(format)) {
        WriteContour(job, format, placed->Points(), placed->pointCount, true, layer);
        return;
    }
    ArcBlock arcs;
    WalkArcList(item.piece, &item.transform, arcs);
    ArcBlock* const own = placed->arcs;
    placed->arcs = arcs.empty() ? nullptr : &arcs;
    const auto at = [placed](int i) -> const InterfacePoint& {
        return placed->points[static_cast<std::size_t>(i % placed->pointCount)];
    };
    exp_polyline(job, layer, 1);
    WalkOutlineSections(
        placed, [&](int i) { exp_polyline_line(job, at(i).x, at(i).y, layer); },
        [&](int from, int to, double radius) {
            exp_polyline_arc(job, at(from).x, at(from).y, at(to).x, at(to).y, radius, layer);
        });
    exp_polyline_end(job);
    placed->arcs = own;
}

void WriteLabel(ExportBlock* job, int label, const std::string& value, double x, double y, double height,
                const char* layer)
{
    std::string text;
    int prefix = 0;
    if (MakeLabelledText(text, &prefix, OutputPreparation().dictionary[static_cast<std::size_t>(label)],
                         value))
        exp_text(job, x, y, height, 0.0, 0.0, 0, text.c_str(), layer, 0);
}

// The internals of a placed piece where they lie on the marker, each on its layer: points,
// lines, notches and grain lines, texts, circles and internal contours.
void WriteInternals(ExportBlock* job, int format, const PlacedItem& item)
{
    const PieceRecord* piece = item.piece;
    if (piece->internals == nullptr)
        return;
    const auto place = [&item](double* xs, double* ys, int n) {
        PlacementTransform placement = item.transform;
        ApplyPlacement(xs, ys, n, &placement, 0);
    };
    std::vector<InterfacePoint> points;
    for (const InternalObject& o : *piece->internals) {
        const std::string layer = GetInternalLayer(format, o);
        double xs[2] = {o.x, o.x2}, ys[2] = {o.y, o.y2};
        place(xs, ys, 2);
        switch (o.kind) {
        case 1: exp_point(job, xs[0], ys[0], layer.c_str(), o.size); break;
        case 2:
        case 6:
        case 8:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: exp_line(job, xs[0], ys[0], xs[1], ys[1], layer.c_str(), 0); break;
        case 3:
            if (o.text != nullptr && !o.text->empty())
                exp_text(job, xs[0], ys[0], o.size > 0.001 ? o.size : 1.0, 0.0, 0.0, 0, o.text->c_str(),
                         layer.c_str(), 0);
            break;
        case 4: exp_circle(job, xs[0], ys[0], std::fabs(o.size), layer.c_str(), 0); break;
        case 5: {
            // Both ends placed, the angles read about the placed centre; a mirror turns the
            // arc's direction. A negative radius runs clockwise from the start angle.
            const double r = std::fabs(o.size);
            double ex[3] = {o.x, o.x + r * std::cos(o.x2), o.x + r * std::cos(o.y2)};
            double ey[3] = {o.y, o.y + r * std::sin(o.x2), o.y + r * std::sin(o.y2)};
            place(ex, ey, 3);
            const double a0 = std::atan2(ey[1] - ey[0], ex[1] - ex[0]);
            const double a1 = std::atan2(ey[2] - ey[0], ex[2] - ex[0]);
            const bool counterClockwise = (o.size >= 0) != (item.transform.flipped != 0);
            exp_arc(job, ex[0], ey[0], r, counterClockwise ? a0 : a1, counterClockwise ? a1 : a0,
                    layer.c_str());
            break;
        }
        case 7: {
            // The dart's legs: from the outline point, to its tip, back to the other point.
            double dx[3] = {o.x2, o.x, o.dartX}, dy[3] = {o.y2, o.y, o.dartY};
            place(dx, dy, 3);
            const InterfacePoint legs[3] = {{dx[0], dy[0]}, {dx[1], dy[1]}, {dx[2], dy[2]}};
            WriteContour(job, format, legs, 3, false, layer.c_str());
            break;
        }
        case 9:
            if (o.contour != nullptr && o.contour->pointCount >= 2) {
                points.assign(o.contour->Points(), o.contour->Points() + o.contour->pointCount);
                PlacementTransform placement = item.transform;
                ApplyPlacementToPoints(points.data(), o.contour->pointCount, &placement, 0);
                WriteContour(job, format, points.data(), o.contour->pointCount, !o.contour->isOpen,
                             layer.c_str());
            }
            break;
        default: break;
        }
    }
}

// Where the texts of an item stand: inside its piece and clear of its holes, where a
// reader looks for them and takes no hole for the text's own contour; nearest the middle of
// its box.
void LabelPlace(int index, double height, double* x, double* y)
{
    const PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(index)];
    const double cx = (item.minX + item.maxX) / 2, cy = (item.minY + item.maxY) / 2;
    *x = cx;
    *y = cy;
    const auto clear = [&](double px, double py) {
        double xs[2] = {px, px + height}, ys[2] = {py, py + height};
        ApplyInversePlacement(xs, ys, 2, &item.transform);
        return PointInPieceWithHoles(item.piece, xs[0], ys[0], -1) == 2 &&
               PointInPieceWithHoles(item.piece, xs[1], ys[1], -1) == 2;
    };
    constexpr int kSteps = 8;
    double best = 1e308;
    for (int a = 1; a < kSteps; ++a)
        for (int b = 1; b < kSteps; ++b) {
            const double px = item.minX + (item.maxX - item.minX) * a / kSteps;
            const double py = item.minY + (item.maxY - item.minY) * b / kSteps;
            const double d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
            if (d < best && clear(px, py)) {
                best = d;
                *x = px;
                *y = py;
            }
        }
}

}  // namespace

int WriteMarkerCadFile(const CadExportRequest& r)
{
    // The nester reads bare outlines as lines: blocks, polylines and labels it has none of.
    if (r.format == EXPORT_NST)
        return ExportMarkerOutlines(r.path, r.format, r.scaleX, r.scaleY);
    LoadExportDictionary();
    LoadExportLayers(r.format);
    const auto& layers = OutputPreparation().layers;
    const std::string boundary = layers[LayerBoundaryLine];
    // A plain drawing tells a hole by its lying inside the outline, on the outline's layer;
    // the exchange format by the layer of cut internals.
    const std::string cuts = r.format == EXPORT_AAMA ? layers[LayerInternalCuts] : boundary;
    // The file holds the working unit, as the import reads a drawing in it.
    const double unitScale = 1.0 / GetLinearUnitFactor();
    ExportBlock* job = export_start(ClassicLayer().AppName, r.path.c_str(), r.format, r.scaleX, r.scaleY,
                                    r.noSplines, r.arcsAsSegments, unitScale, 0.0, r.arcSections, r.arcBulge,
                                    r.splineStep, 0.5, 1.0e6, 0);
    if (job == nullptr)
        return 0;
    const MarkerState& m = Marker();
    ScratchPiece scratch;
    PieceRecord* outline = scratch.get();
    std::vector<InterfacePoint> hole;
    for (int i = 0; outline != nullptr && i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        const PieceRecord* piece = item.piece;
        if (piece == nullptr || !GetPlacedOutline(outline, i, 0) || outline->pointCount < 3)
            continue;
        export_block(job);
        WriteOutline(job, r.format, outline, item, boundary.c_str());
        if (piece->holes != nullptr)
            for (const PieceRecord* h : *piece->holes) {
                if (h == nullptr || h->pointCount < 3)
                    continue;
                hole.assign(h->Points(), h->Points() + h->pointCount);
                PlacementTransform placement = item.transform;
                ApplyPlacementToPoints(hole.data(), h->pointCount, &placement, 0);
                WriteContour(job, r.format, hole.data(), h->pointCount, true, cuts.c_str());
            }
        WriteInternals(job, r.format, item);
        const double height = std::min(1.0, (item.maxY - item.minY) / 8);
        double x = 0, y = 0;
        LabelPlace(i, height, &x, &y);
        WriteLabel(job, DictPieceName, piece->name, x, y, height, boundary.c_str());
        if (piece->styleIndex >= 0 && piece->styleIndex < m.Styles.count && piece->sizeIndex >= 0 &&
            piece->sizeIndex < kMaxSizesPerStyle)
            WriteLabel(job, DictSizeName,
                       m.Styles.styles[static_cast<std::size_t>(piece->styleIndex)]
                           .sizes[static_cast<std::size_t>(piece->sizeIndex)]
                           .name,
                       x, y - 1.5 * height, height, boundary.c_str());
    }
    return export_end(job);
}

int ExportMarkerCommand(platform::Window* owner)
{
    ExportDialogServices services;
    SetExportFormatServices(services);
    const int caller = Marker().GarmentEdition ? 2 : 1;
    services.setupLayers = [](int mode, int standard, platform::Window* parent) {
        setup_layers_dialog(mode, standard, parent);
    };
    services.setupDictionary = [](int mode, platform::Window* parent) {
        setup_dictionary_dialog(mode, parent);
    };
    services.exportSetup = [](int format, int mode, int gradeCount, int, platform::Window* parent) {
        export_setup_dialog(format, mode, gradeCount, Units().LinearUnit, parent);
    };
    CadExportRequest r;
    // Proposed: the marker's folder and name.
    r.path = std::filesystem::path(ClassicLayer().CurrentMarkerPath).replace_extension().string();
    if (!export_dialog(services, owner, r.path, &r.format, &r.scaleX, &r.scaleY, &r.noSplines,
                       &r.arcsAsSegments, &r.arcSections, &r.arcBulge, &r.splineStep, caller, 0, 1, 0, 0))
        return 0;
    errno = 0;
    if (WriteMarkerCadFile(r))
        return 1;
    const int error = errno;
    std::string text = platform::ResText(kExportNotWritten);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, r.path);
    // Why, on a line of its own: a full disk, the file-size limit, ...
    if (error != 0)
        text += "\n" + platform::WriteErrorText(error);
    platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
}

}  // namespace laymor
