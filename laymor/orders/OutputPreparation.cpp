/*
 * Keeps one shared set of label and layer texts and moves piece geometry by a measured grid. The
 * loaders overwrite the texts from the profile and the layer lookups read them, so
 * LoadExportLayers has to run for a format before its layers are asked for. The correction goes
 * from CorrectPiece through CorrectWith, which walks outline, net outline, holes and internals and
 * re-enters itself for contours with internals of their own. Each point ends in CorrectPoint,
 * which takes it into the marker, shifts it and takes it back. The text, arc and offset helpers
 * between them hold no state.
 */
#include "laymor/orders/OutputPreparation.h"

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/Placement.h"
#include "misc/MiscDLL.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;

void SetDefaults(OutputPreparationValues& v)
{
    for (int i = 0; i < DictionaryWordCount; ++i)
        v.dictionary[static_cast<std::size_t>(i)] = DictionaryWordKeys[i].def;
    for (int i = 0; i < ExportLayerCount; ++i)
        v.layers[static_cast<std::size_t>(i)] = ExchangeLayerKeys[i].def;
}

std::string Cut31(std::string text) { return text.size() > 31 ? text.substr(0, 31) : text; }

// Offset 0 outside the table, so a read past the last column or row, as CorrectPoint may make for
// the neighbour c + 1, stays harmless.
double At(const std::vector<std::vector<double>>& table, int c, int r)
{
    if (c < 0 || c >= static_cast<int>(table.size()))
        return 0.0;
    const std::vector<double>& column = table[static_cast<std::size_t>(c)];
    return r >= 0 && r < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(r)] : 0.0;
}

// Index 0 is the strip before the origin (or an unusable step); from the origin on it is 1 plus
// the whole steps. With origin 10, step 5 and limit 30, 12 gives 1, 15 gives 2, and 40 is held at
// 30 and gives 5. The tolerance puts a value a hair short of a grid line on that line.
int GridIndex(double v, double origin, double step, double limit)
{
    if (v < origin || step < kTol)
        return 0;
    return static_cast<int>(std::floor((std::min(v, limit) - origin + kTol) / step)) + 1;
}

void CorrectRecordOutline(PieceRecord* record, const PlacementTransform& placement, double s, double c,
                          const CorrectionGrid& grid)
{
    for (int k = 0; k < record->pointCount; ++k)
        CorrectPoint(&record->points[static_cast<std::size_t>(k)].x,
                     &record->points[static_cast<std::size_t>(k)].y, placement, s, c, grid);
}

// Declared ahead because CorrectContour and CorrectWith call each other.
void CorrectWith(PieceRecord* piece, const PlacementTransform& placement, double s, double c,
                 const CorrectionGrid& grid);

void CorrectContour(PieceRecord* record, const PlacementTransform& placement, double s, double c,
                    const CorrectionGrid& grid)
{
    if (record == nullptr)
        return;
    if (HasEntries(record->internals))
        CorrectWith(record, placement, s, c, grid);
    else
        CorrectRecordOutline(record, placement, s, c, grid);
}

// The piece must not be null; both callers rule that out. Sine and cosine belong to
// placement.angle and are handed down so they are computed once per piece.
void CorrectWith(PieceRecord* piece, const PlacementTransform& placement, double s, double c,
                 const CorrectionGrid& grid)
{
    CorrectPieceOutline(piece, placement, s, c, grid);
    if (piece->netOutline != nullptr)
        CorrectRecordOutline(piece->netOutline, placement, s, c, grid);
    if (piece->holes != nullptr)
        for (PieceRecord* hole : *piece->holes)
            CorrectContour(hole, placement, s, c, grid);
    if (piece->internals != nullptr)
        for (InternalObject& o : *piece->internals) {
            const auto point = [&](double& x, double& y) { CorrectPoint(&x, &y, placement, s, c, grid); };
            switch (o.kind) {
            // A dart has three points, and all must move or its shape would break.
            case InternalDartPoint:
                point(o.dartX, o.dartY);
                point(o.x2, o.y2);
                point(o.x, o.y);
                break;
            // These hang on one point; only that anchor moves, sizes and radii stay.
            case InternalButton:
            case InternalText:
            case InternalCircle:
            case InternalArc: point(o.x, o.y); break;
            case InternalContour: CorrectContour(o.contour, placement, s, c, grid); break;
            // Its own case keeps a plain notch unmoved whatever its number, ahead of the range
            // test below.
            case NotchPlain: break;
            default:
                // The remaining kinds from 1 to 16 are moved by both ends; a kind outside that
                // range is left alone.
                if (o.kind >= 1 && o.kind <= 16) {
                    point(o.x2, o.y2);
                    point(o.x, o.y);
                }
                break;
            }
        }
    // Last, since it has to see the points after they have moved.
    UpdatePieceGeometry(piece);
}

}  // namespace

OutputPreparationValues& OutputPreparation()
{
    // Filled with the defaults on the first call, so lookups work even before anything is loaded.
    static OutputPreparationValues values = [] {
        OutputPreparationValues v;
        SetDefaults(v);
        return v;
    }();
    return values;
}
namespace {
// Assigns into the same object, so references already taken to it stay valid.
void ResetOutputPreparation() { SetDefaults(OutputPreparation()); }
}  // namespace
VELMORA_STATE_RESET(Document, ResetOutputPreparation);

int LoadExportDictionary()
{
    OutputPreparationValues& v = OutputPreparation();
    for (int i = 0; i < DictionaryWordCount; ++i)
        v.dictionary[static_cast<std::size_t>(i)] = Cut31(platform::GetProfileString(
            platform::kVelmoraIni, "Dictionary", DictionaryWordKeys[i].key, DictionaryWordKeys[i].def));
    return 1;
}

// Only one format's texts are held at a time: loading 5 after 1 replaces every layer.
void LoadExportLayers(int exportFormat)
{
    const char* section = exportFormat == 1   ? "DXF"
                          : exportFormat == 4 ? "IGES"
                          : exportFormat == 5 ? "AAMA"
                                              : "zzz";
    OutputPreparationValues& v = OutputPreparation();
    for (int i = 0; i < ExportLayerCount; ++i)
        v.layers[static_cast<std::size_t>(i)] = Cut31(platform::GetProfileString(
            platform::kVelmoraIni, section, ExchangeLayerKeys[i].key, ExchangeLayerKeys[i].def));
}

// The first test that matches wins, so their order matters. A button or circle is a drill hole
// only in a drilling mode; otherwise it ends among the internal cuts.
std::string GetInternalLayerByKind(const InternalObject& o)
{
    const auto& layers = OutputPreparation().layers;
    const int mode = GetOperationMode(o.modeCode);
    if (o.kind == InternalBaseLine)
        return layers[LayerGrainLine];
    if (IsNotchType(o.kind))
        return layers[LayerNotches];
    if (IsSewnContour(o))
        return layers[LayerSewLine];
    if (IsQualityLine(o))
        return layers[LayerQualityLine];
    if (IsDrawOnlyInternal(o))
        return layers[LayerInternalLines];
    if ((o.kind == InternalButton || o.kind == InternalCircle) && (mode == OpDrill || mode == OpAuxDrill))
        return layers[LayerDrillHoles];
    return layers[LayerInternalCuts];
}

std::string GetInternalLayer(int exportFormat, const InternalObject& o)
{
    if (exportFormat == 5 || o.toolLayer < 0 || o.kind == InternalText)
        return GetInternalLayerByKind(o);
    std::string text;
    get_text_layer(text, o.toolLayer, exportFormat);
    return text;
}

// Label " Size " and value " 42 " give "Size: 42" with prefixLength 6.
int MakeLabelledText(std::string& result, int* prefixLength, const std::string& label,
                     const std::string& value)
{
    if (prefixLength != nullptr)
        *prefixLength = 0;
    result.clear();
    const std::string v = platform::Trim(value);
    if (v.empty())
        return 0;
    const std::string l = platform::Trim(label);
    if (!l.empty()) {
        result = l + ": ";
        if (prefixLength != nullptr)
            *prefixLength = static_cast<int>(result.size());
    }
    result += v;
    return 1;
}

// The cursor is left on the section found, so the caller must step it on before asking again or it
// gets the same one. With 10 points a section 3 to 10 is taken, while 3 to 11 and 5 to 5 are
// passed over.
void GetNextArcSection(const ArcBlock* arcs, int* cursor, int* from, int* to, const PieceRecord* piece)
{
    *from = *to = -2;
    if (arcs == nullptr || piece == nullptr)
        return;
    if (*cursor < 0)
        *cursor = 0;
    for (; *cursor < static_cast<int>(arcs->size()); ++*cursor) {
        const ArcSection& a = (*arcs)[static_cast<std::size_t>(*cursor)];
        if (std::fabs(a.radius) >= kTol && a.from >= 0 && a.to <= piece->pointCount && a.from < a.to) {
            *from = std::max(a.from, 0);
            *to = std::min(a.to, piece->pointCount);
            return;
        }
    }
}

int ArcFromChord(double x1, double y1, double x2, double y2, double radius, double* cx, double* cy,
                 double* startAngle, double* endAngle)
{
    const double theta = myArctan2(y2 - y1, x2 - x1);
    const double half = std::hypot(x2 - x1, y2 - y1) / 2;
    *cx = (x1 + x2) / 2;
    *cy = (y1 + y2) / 2;
    // For the chord (0,0) to (6,0), half is 3. Radius 5 gives h = 4 and the centre (3,-4); radius
    // -5 gives (3,4). Radius 3 leaves the midpoint and still returns 1.
    if (std::fabs(radius) > half) {
        double h = std::sqrt(radius * radius - half * half);
        if (radius < 0)
            h = -h;
        *cx += h * std::sin(theta);
        *cy -= h * std::cos(theta);
    }
    // The ends swap with the sign of the radius so that the arc runs counterclockwise from
    // startAngle to endAngle.
    const double toEnd = myArctan2(y2 - *cy, x2 - *cx), toStart = myArctan2(y1 - *cy, x1 - *cx);
    *startAngle = radius >= 0 ? toEnd : toStart;
    *endAngle = radius >= 0 ? toStart : toEnd;
    return std::fabs(radius) >= half ? 1 : 0;
}

// Turning (2,0) by 90 degrees changes it by (-2,2), and that is added to (x, y). The mirror
// negates the turned y: (2,1) at angle 0 moves y by -2.
void PlacementOffset(double a, double b, const PlacementTransform& placement, double x, double y,
                     double* outX, double* outY)
{
    const double c = std::cos(placement.angle), s = std::sin(placement.angle);
    *outX = x - a + a * c - b * s;
    *outY = placement.flipped ? y - b - a * s - b * c : y - b + b * c + a * s;
}

// The counts are the highest indices CorrectPoint reads, its own cell plus one neighbour. With x0
// 10, sx 5 and xmax 30 that is column 6, so 7 columns are needed.
bool CorrectionGrid::Complete() const
{
    const int columns = sx >= kTol ? static_cast<int>(std::floor((xmax - x0 + kTol) / sx)) + 2 : 1;
    const int rows = sy >= kTol ? static_cast<int>(std::floor((ymax - y0 + kTol) / sy)) + 2 : 1;
    if (static_cast<int>(dx.size()) <= columns || static_cast<int>(dy.size()) <= columns)
        return false;
    for (int c = 0; c <= columns; ++c)
        if (static_cast<int>(dx[static_cast<std::size_t>(c)].size()) <= rows ||
            static_cast<int>(dy[static_cast<std::size_t>(c)].size()) <= rows)
            return false;
    return true;
}

void CorrectPoint(double* x, double* y, const PlacementTransform& placement, double sine, double cosine,
                  const CorrectionGrid& g)
{
    PlacementTransform p = placement;
    ApplyPlacementSinCos(x, y, 1, &p, sine, cosine, 0);
    const int c = GridIndex(*x, g.x0, g.sx, g.xmax), r = GridIndex(*y, g.y0, g.sy, g.ymax);
    // Both axes start from the unshifted position, so the order of the two blocks does not matter.
    const double xIn = *x, yIn = *y;
    if (g.sx > kTol) {
        // Column 0 lies at x = 0, so the first strip is x0 wide, not sx. With x0 10 and sx 5, x =
        // 12 falls in column 1; offsets 0.2 there and 0.4 in column 2 give 12 + 0.2 + 2 * 0.2 / 5
        // = 12.28. The span test avoids a division by zero when x0 is 0.
        const double bx = c == 0 ? 0.0 : g.x0 + (c - 1) * g.sx;
        const double span = g.x0 + c * g.sx - bx;
        *x = xIn + At(g.dx, c, r) +
             (std::fabs(span) > 1e-12 ? (xIn - bx) * (At(g.dx, c + 1, r) - At(g.dx, c, r)) / span : 0.0);
    }
    if (g.sy > kTol) {
        const double by = r == 0 ? 0.0 : g.y0 + (r - 1) * g.sy;
        const double span = g.y0 + r * g.sy - by;
        *y = yIn + At(g.dy, c, r) +
             (std::fabs(span) > 1e-12 ? (yIn - by) * (At(g.dy, c, r + 1) - At(g.dy, c, r)) / span : 0.0);
    }
    ApplyInversePlacementSinCos(x, y, 1, &p, sine, cosine);
}

PieceRecord* CorrectPieceOutline(PieceRecord* piece, const PlacementTransform& placement, double sine,
                                 double cosine, const CorrectionGrid& grid)
{
    if (piece == nullptr)
        return nullptr;
    CorrectRecordOutline(piece, placement, sine, cosine, grid);
    // The offsets differ from point to point, so the moved points need no longer lie on the old
    // radii.
    delete piece->arcs;
    piece->arcs = nullptr;
    piece->arcCount = 0;
    return piece;
}

void CorrectPiece(PieceRecord* piece, int itemIndex, const CorrectionGrid& grid)
{
    if (piece == nullptr)
        return;
    PlacementTransform placement;
    // Without an item these stand for no rotation.
    double s = 0.0, c = 1.0;
    if (const PlacedItem* item = ItemAt(itemIndex)) {
        placement = item->transform;
        s = std::sin(placement.angle);
        c = std::cos(placement.angle);
    }
    CorrectWith(piece, placement, s, c, grid);
}

}  // namespace laymor
