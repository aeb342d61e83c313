// Notches of the exchange export: notch points with depth, direction, width and rule for
// AAMA and ASTM, the notch symbol as lines and arcs for every other format, and the
// contour points put at the notches before an AAMA export.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "misc/MiscDLL.h"
#include "patrona/commands/ExchangeExport.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/NotchDrawing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ExportJob.h"
#include "platform/profile.h"

namespace {

// The sign is dropped first: 140 gives 4, -95 gives 9 and 7 gives 0.
int TensDigit(int code) { return std::abs(code) / 10 % 10; }

bool NotchExported(const Cnotch& notch)
{
    // Bit 0x2 is the master switch for notches. Tens digits 0, 1 and 4 each need a bit of their
    // own as well, 9 is never exported, and the other digits follow the master switch. A mode of
    // 0x2002 therefore exports digits 0 and 2 but not 1 or 4.
    const uint32_t mode = Design().ShowModeInternal;
    if (!(mode & 0x2))
        return false;
    switch (TensDigit(notch.ModeCode)) {
    case 9: return false;
    case 1: return (mode & 0x1000) != 0;
    case 0: return (mode & 0x2000) != 0;
    case 4: return (mode & 0x4000) != 0;
    default: return true;
    }
}

bool NotchPointsInserted(int format)
{
    // The setting is on by default for AAMA only; ASTM and DXF need it switched on, and for other
    // formats it has no effect.
    const int def = format == ExportFormatAama ? 1 : 0;
    return platform::GetProfileInt(platform::kVelmoraIni, "Export", "AAMANotchPoint", def) != 0 &&
           (format == ExportFormatAama || format == ExportFormatAstm || format == ExportFormatDxf);
}

void WriteNotchShape(CExportBlock& job, double dx, double dy, const char* layer, int kind,
                     const Cpoint_type quad[4])
{
    // The line callback is given only its end point, so the pen remembers where the last move,
    // line or arc stopped.
    Cpoint_type pen;
    CNotchStrokeSink sink;
    sink.move = [&](const Cpoint_type& p) { pen = p; };
    sink.line = [&](const Cpoint_type& p) {
        job.exp_line(pen.x + dx, pen.y + dy, p.x + dx, p.y + dy, layer, 0, "");
        pen = p;
    };
    sink.arc = [&](const Cpoint_type& c, const Cpoint_type& from, const Cpoint_type& to) {
        // Radius and angles come from differences between points, so the offset would cancel out;
        // only the centre has to be shifted. The angles are in radians.
        const double r = std::hypot(from.x - c.x, from.y - c.y);
        job.exp_arc(c.x + dx, c.y + dy, r, std::atan2(from.y - c.y, from.x - c.x),
                    std::atan2(to.y - c.y, to.x - c.x), layer);
        pen = to;
    };
    StrokeNotchSymbol(kind, quad, sink);
}

}  // namespace

std::string OwnLayerName(int format, int layer)
{
    if (format != ExportFormatDxf)
        return std::to_string(layer);
    // Only DXF uses layer names; a layer without one falls back to its number, so the result is
    // never empty.
    std::string name;
    get_text_layer(name, layer, 0);
    return name.empty() ? std::to_string(layer) : name;
}

void ExportNotch(CExportBlock& job, const Ccont& owner, const CContourPoint& point, const Cnotch& notch,
                 int size, double dx, double dy, const char* layer)
{
    if (!NotchExported(notch))
        return;
    // Has to run before the corners and base points are read below, which are taken for this size.
    // It is skipped for formats whose notches get contour points of their own.
    if (!NotchPointsInserted(job.Format))
        PlaceNotchAlongContour(const_cast<CContourPoint&>(point), const_cast<Cnotch&>(notch),
                               const_cast<Ccont&>(owner), size);
    Cpoint_type quad[4];
    notch.GetSymbolCorners(size, quad);
    if (job.Format == ExportFormatAama || job.Format == ExportFormatAstm) {
        const CNotchShape& shape = notch.FirstSetShape;
        const double bx = shape.BaseX.GetAt(size) + dx, by = shape.BaseY.GetAt(size) + dy;
        double ex = shape.EndX.GetAt(size) + dx, ey = shape.EndY.GetAt(size) + dy;
        // For tens digit 4 the end is put on the base, so the notch is written with no depth.
        if (TensDigit(notch.ModeCode) == 4) {
            ex = bx;
            ey = by;
        }
        // The angle is in degrees. The flag is set when it points towards negative x: 135 gives a
        // cosine of about -0.71 and sets it, 45 does not.
        const int negative = std::cos(notch.Angle * std::numbers::pi / 180.0) < 0.0 ? 1 : 0;
        // ASTM puts the notch itself on the boundary slot's layer, while its rule still goes to
        // the layer the caller passed.
        const char* at = job.Format == ExportFormatAstm ? job.Slot(LayerSlotBoundary) : layer;
        job.exp_notch_aama(notch.Kind, bx, by, ex, ey, notch.Width, at, negative);
        WriteNotchRule(job, notch, layer, dx, dy);
        return;
    }
    // Declared outside the condition because the layer pointer may refer to its characters until
    // the shape is written.
    std::string own;
    if (job.UseLayersTab && (job.Format == ExportFormatDxf || job.Format == ExportFormatIges) &&
        notch.LayerIndex >= 0) {
        own = OwnLayerName(job.Format, notch.LayerIndex);
        layer = own.c_str();
    }
    WriteNotchShape(job, dx, dy, layer, notch.Kind, quad);
}

void InsertNotchContourPoints(Celement& piece)
{
    const int base = Design().BaseSizeIndex;
    struct At {
        double x, y, distance;
    };
    // All places are gathered before the first insertion; inserting while counting through the
    // points would shift the indexes and run into the new points.
    std::vector<std::pair<CContourPoint*, std::vector<At>>> places;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        double px = 0.0, py = 0.0;
        p->GetXYAtSize(base, &px, &py);
        std::vector<At> at;
        for (const Cnotch* notch : p->GetNotches()) {
            const double x = notch->FirstSetShape.BaseX.GetAt(base),
                         y = notch->FirstSetShape.BaseY.GetAt(base);
            at.push_back({x, y, std::hypot(x - px, y - py)});
        }
        if (at.empty())
            continue;
        // Nearest first, each after the one before it on the segment.
        std::sort(at.begin(), at.end(), [](const At& a, const At& b) { return a.distance < b.distance; });
        places.emplace_back(p, std::move(at));
    }
    if (places.empty())
        return;
    PointInsertOptions options;
    options.project = true;
    options.keepNotches = true;
    options.reuseExisting = true;
    const int before = piece.GetPointCount();
    for (auto& [point, at] : places) {
        // Each insertion starts from the point placed before it, so notches 30, 10 and 20 away go
        // in as 10, 20, 30. When an insertion returns nothing, the next one starts from the last
        // point that succeeded.
        CContourPoint* after = point;
        for (const At& a : at)
            if (CContourPoint* inserted = InsertPiecePoint(after, a.x, a.y, &piece, options))
                after = inserted;
    }
    // Only new points need grading; notches at points already there leave every size
    // where the piece puts it (its own non-grade points included).
    if (piece.GetPointCount() != before)
        GradeIntermediatePoints(piece, 1);
}
