/*
 * Writes a report on the current marker into an Excel sheet and can add a drawing, a metafile and
 * a mail. Write runs the dialog, then either makes only the metafile and mail or has WriteSheet
 * fill the sheet from top to bottom. The sections share a row cursor passed by reference and leave
 * it where the next one starts, so the order of calls sets the layout. SetUnitFactors must run
 * before anything is divided by m_lengthFactor or m_areaFactor. The metafile is made before
 * Deliver, which attaches only files that exist.
 */
#include "laymor/dialogs/MarkerReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/dialogs/MarkerReportCells.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/orders/JobLog.h"
#include "laymor/output/DrawColors.h"
#include "lumdialogs/LumUnits.h"
#include "misc/EmailSupport.h"
#include "misc/Point.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kOpenExcelFailed = 61307;

// The wait cursor while a step runs, the cursor as it was afterwards.
struct Busy {
    Busy() { CallDisplay(DisplayHooks().ShowWaitCursor, true); }
    ~Busy() { CallDisplay(DisplayHooks().ShowWaitCursor, false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// Blocks and composites are kept out of the piece tables and the internals tally; only ordinary
// pieces pass.
bool Plain(const PieceRecord* p) { return p != nullptr && !p->isBlock && !IsComposite(p); }
bool StyleShown(int s)
{
    // A style named "###" is never listed, and neither is one IsStyleUsed reports as unused. The
    // index must be a valid one, as it is not checked here.
    const StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(s)];
    return std::string(style.name) != "###" && IsStyleUsed(s, 0) != 0;
}

// The counts and lengths (working unit) of the placed pieces' internals the report lists.
struct InternalTally {
    int darts = 0, pleats = 0, draw = 0, cut = 0, drill = 0;
    double dartLength = 0, pleatLength = 0, drawLength = 0, cutLength = 0;
    // Notches by kind T, V, I, L, U, Box and by draw, cut, punch.
    std::array<std::array<int, 3>, 6> notches{};
    std::array<std::array<double, 3>, 6> notchLengths{};
    std::array<int, 6> notchKinds{};
};

int NotchSlot(int kind)
{
    // The slot numbers index the tally's arrays, and WriteInternals adds them to 10261 to find the
    // label of the kind, so the order may not change without the resource strings. Kinds that are
    // no notch give -1.
    switch (kind) {
    case NotchT: return 0;
    case NotchV: return 1;
    case NotchI: return 2;
    case NotchL: return 3;
    case NotchU: return 4;
    case NotchBox: return 5;
    default: return -1;
    }
}

void TallyPiece(InternalTally& t, const PieceRecord* piece, int weight, double unit)
{
    if (piece->internals != nullptr)
        for (const InternalObject& o : *piece->internals) {
            if (IsInactiveInternal(o))
                continue;
            // The weight is the number of times the piece is placed, so each count and length
            // stands for the whole marker. Lengths are divided by the unit as they are added.
            const int mode = GetOperationMode(o.modeCode);
            const double d = Distance(o.x, o.y, o.x2, o.y2) / unit;
            switch (o.kind) {
            case InternalButton: {
                // For a button the size is taken as a diameter, so s is the radius. Size 1 adds 2
                // to the drawn length (4 times 0.5) or about 3.14 to the cut length. Drilled
                // buttons are only counted, and other modes add nothing.
                const double s = std::fabs(o.size) / 2.0;
                if (mode == OpDraw) {
                    t.draw += weight;
                    t.drawLength += weight * 4.0 * s / unit;
                } else if (mode == OpCut) {
                    t.cut += weight;
                    t.cutLength += weight * 2.0 * kPi * s / unit;
                } else if (mode == OpDrill || mode == OpAuxDrill) {
                    t.drill += weight;
                }
                break;
            }
            case InternalDartPoint:
                t.darts += weight;
                // A dart's length is the sum of its two legs, from the dart point to each end of
                // the opening; the opening itself is not measured.
                t.dartLength +=
                    weight * (Distance(o.dartX, o.dartY, o.x, o.y) + Distance(o.dartX, o.dartY, o.x2, o.y2)) /
                    unit;
                break;
            case InternalPleat:
                t.pleats += weight;
                t.pleatLength += weight * d;
                break;
            case InternalLine:
            case InternalCircle:
            case InternalArc:
            case InternalContour: {
                // The distance between the end points serves lines and arcs. A circle uses its
                // size as the radius, unlike a button, and a contour uses its own perimeter. A
                // contour without data is still counted, with length 0.
                double length = d;
                if (o.kind == InternalCircle)
                    length = 2.0 * kPi * std::fabs(o.size) / unit;
                else if (o.kind == InternalContour)
                    length = o.contour != nullptr ? o.contour->perimeter / unit : 0.0;
                // Objects that are only drawn, and those in quality mode, go to the drawn total;
                // all other modes count as cut.
                if (IsDrawOnlyInternal(o) || mode == OpQuality) {
                    t.draw += weight;
                    t.drawLength += weight * length;
                } else {
                    t.cut += weight;
                    t.cutLength += weight * length;
                }
                break;
            }
            default: {
                const int k = NotchSlot(o.kind);
                if (k < 0)
                    break;
                // The kind is counted before the mode is looked at, so a notch that is neither
                // drawn, cut nor punched raises notchKinds but no group. WriteInternals then
                // enters that kind and writes no row for it.
                t.notchKinds[static_cast<std::size_t>(k)] += weight;
                const int group = mode == OpDraw ? 0 : mode == OpCut ? 1 : mode == OpPunch ? 2 : -1;
                if (group >= 0) {
                    t.notches[static_cast<std::size_t>(k)][static_cast<std::size_t>(group)] += weight;
                    t.notchLengths[static_cast<std::size_t>(k)][static_cast<std::size_t>(group)] +=
                        weight * d;
                }
            }
            }
        }
    // Holes count as cuts with their full perimeter, whatever the internals hold. Null entries in
    // the list are passed over.
    if (piece->holes != nullptr)
        for (const PieceRecord* hole : *piece->holes)
            if (hole != nullptr) {
                t.cut += weight;
                t.cutLength += weight * hole->perimeter / unit;
            }
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[48];
    // tm_mon counts from 0, hence the + 1, and tm_year counts from 1900, so the remainder by 100
    // gives the two-digit year: 105 becomes 05.
    std::snprintf(text, sizeof text, "%02d.%02d.%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
    return text;
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    // An empty path stays empty instead of turning into the current directory, and a path that
    // cannot be resolved is given back as it came.
    return ec || path.empty() ? path : absolute.string();
}

double Extent(const PieceRecord* q, bool alongX)
{
    // Without points the bounds would keep their starting values and give a huge negative width,
    // so such an outline counts as 0. With x values 5, 12 and 8 the result is 7.
    if (q == nullptr || q->pointCount < 1)
        return 0.0;
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < q->pointCount; ++i) {
        const double v =
            alongX ? q->points[static_cast<std::size_t>(i)].x : q->points[static_cast<std::size_t>(i)].y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return hi - lo;
}

}  // namespace

void CMaterialsElements::AddPiece(PieceRecord* piece)
{
    // Both factors must be set by now; the sums are kept in the report's units, ready to be
    // written. AddPieceMaterials makes sure a piece enters a group only once.
    m_perimeterSum += piece->perimeter / m_report->m_lengthFactor;
    m_areaSum += piece->area / m_report->m_areaFactor;
    m_pieces.push_back(piece);
}

CMarkReport::CMarkReport() = default;
CMarkReport::~CMarkReport() = default;

void CMarkReport::SetUnitFactors()
{
    m_lengthFactor = UnitLengthCm(Units().LinearUnit);
    m_areaFactor = UnitAreaCm2(Units().AreaUnit);
}

std::string CMarkReport::MakeCellName(const std::string& name, int number)
{
    return NormalizeLogToken(name, number);
}

int CMarkReport::AddPieceMaterials(PieceRecord* piece)
{
    // Splits the piece's material text at commas, trims the spaces round each part and puts the
    // piece into the group of each. "Cotton, Lining," gives "Cotton" and "Lining". An empty text
    // gives one empty part, so a piece without a material still gets a group and is not lost from
    // the sorted list.
    const std::string text = piece->material;
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const auto first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string()
                                          : part.substr(first, part.find_last_not_of(' ') - first + 1);
        parts.push_back(part);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
        if (from == text.size())
            break;  // a comma at the very end adds no part
    }
    int last = -1;
    for (const std::string& part : parts) {
        auto group = std::find_if(m_materials.begin(), m_materials.end(),
                                  [&](const CMaterialsElements& g) { return g.m_name == part; });
        if (group == m_materials.end()) {
            m_materials.emplace_back(part, this);
            // Adding a group may move the vector's storage, so the iterator is taken again instead
            // of being kept from the search.
            group = m_materials.end() - 1;
        }
        // A text that names the same material twice must not add the piece twice. A piece with two
        // different materials does stand in both groups, so its perimeter and area count in both
        // sums.
        if (std::find(group->m_pieces.begin(), group->m_pieces.end(), piece) == group->m_pieces.end())
            group->AddPiece(piece);
        last = static_cast<int>(group - m_materials.begin());
    }
    return last;
}

int CMarkReport::WriteTallyRow(CMarkReportCells& cells, CExcelSupp& sheet, int& row, int& column, int count,
                               double length, int labelId, int subLabelId)
{
    // Nothing to count, or no label for it, writes nothing and leaves the row where it is. The
    // returned 0 or 1 lets the caller see whether a table came about.
    if (count < 1)
        return 0;
    const std::string label = platform::ResText(labelId);
    if (label.empty())
        return 0;
    const std::string sub = subLabelId > 0 ? platform::ResText(subLabelId) : std::string();
    // The row moves on before it is written, so the cursor stays on the last row used.
    // WriteInternals leaves it one row short for this reason.
    ++row;
    if (!sub.empty())
        cells.WriteNotchRow(sheet, row, column, sub, label.substr(0, 31), count, length);
    else
        cells.WriteInternalRow(sheet, row, column, label.substr(0, 31), count, length);
    return 1;
}

void CMarkReport::WriteInternals(CMarkReportCells& cells, CExcelSupp& sheet, int& r)
{
    InternalTally t;
    // A factor of zero or less would spoil the divisions in TallyPiece, so 1.0 takes its place and
    // the lengths stay in centimetres.
    const double unit = GetLinearUnitFactor() > 0 ? GetLinearUnitFactor() : 1.0;
    for (int i = 0; i < Marker().Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (Plain(p) && p->placedCount > 0)
            TallyPiece(t, p, p->placedCount, unit);
    }
    int c = 0;
    r = r + 1;
    // The heading's row is set aside in h and filled only if some row was written. Starting at r =
    // 10, h is 11, two tally rows go to 13 and 14, and the notch heading gets row 16. With no
    // tally rows the space is given back and the notch heading moves up to row 12.
    int h = r;
    r = r + 1;
    int written = 0;
    written += WriteTallyRow(cells, sheet, r, c, t.darts, t.dartLength, 10253, 0);
    written += WriteTallyRow(cells, sheet, r, c, t.pleats, t.pleatLength, 10255, 0);
    written += WriteTallyRow(cells, sheet, r, c, t.draw, t.drawLength, 10267, 0);
    written += WriteTallyRow(cells, sheet, r, c, t.cut, t.cutLength, 10268, 0);
    written += WriteTallyRow(cells, sheet, r, c, t.drill, 0.0, 10102, 0);
    if (written > 0) {
        cells.WriteInternalsHeader(sheet, h, 0);
        r = r + 1;
    } else {
        r = r - 1;
    }
    r = r + 1;
    h = r;
    r = r + 1;
    written = 0;
    // The labels follow the second index of the notch arrays: draw, cut, punch. The first two are
    // the same strings as for the draw and cut rows above.
    static constexpr int kTools[] = {10267, 10268, 10269};
    for (std::size_t k = 0; k < 6; ++k) {
        if (t.notchKinds[k] < 1)
            continue;
        for (std::size_t g = 0; g < 3; ++g)
            written += WriteTallyRow(cells, sheet, r, c, t.notches[k][g], t.notchLengths[k][g], kTools[g],
                                     10261 + static_cast<int>(k));
    }
    if (written > 0)
        cells.WriteNotchesHeader(sheet, h, 0);
    else
        r = r - 1;
}

void CMarkReport::WritePieceRow(CMarkReportCells& cells, CExcelSupp& sheet, int r, PieceRecord* p)
{
    // Measurements and material come from the net outline where there is one; the name, code, size
    // and counts come from the piece itself.
    const PieceRecord* q = p->netOutline != nullptr ? p->netOutline : p;
    const std::string description =
        p->description != nullptr ? p->description->substr(0, 255) : std::string();
    // The placed count is for one marker and is multiplied by the number of markers. A number of 0
    // counts as 1, so the column does not drop to zero.
    const int markers = std::max(MarkerFile().NumberOfMarkers, 1);
    cells.WritePieceRow(sheet, r, 0, p->name, p->code, description,
                        MakeCellName(GetPieceSizeName(p), p->sizeIndex + 1), p->placedCount * markers,
                        q->perimeter / m_lengthFactor, Extent(q, true) / m_lengthFactor,
                        Extent(q, false) / m_lengthFactor, q->area / m_areaFactor, q->material);
    if (m_choices.detailed) {
        // Packs two flags into one number: bit 0x8 gives 1, bit 0x4 gives 2, and both give 3.
        const int opposite = ((p->flags & 0x8) ? 1 : 0) | ((p->flags & 0x4) ? 2 : 0);
        cells.WritePieceDetails(sheet, r, 11, p->bufferSize, p->maxTilt, p->rotationAllowance, opposite,
                                p->foldAllowance, p->flipAllowance);
    }
}

void CMarkReport::WritePiecesAndOrder(CMarkReportCells& cells, CExcelSupp& sheet, int& r)
{
    MarkerState& m = Marker();
    r = r + 2;
    sheet.PutValRowCol(r, 0, platform::ResText(61370));
    sheet.SetFont(r, 0, 1, -4105, 0, 12, 1);
    const int e = m_choices.detailed ? 16 : 10;
    // The piece table's heads, short or with the detail columns.
    const auto pieceHeads = [&]() {
        if (m.Pieces.count < 1)
            return;
        if (m_choices.detailed)
            cells.WritePiecesHeaderLong(sheet, r, 0);
        else
            cells.WritePiecesHeader(sheet, r, 0);
        r = r + 1;
    };
    for (int s = 0; s < m.Styles.count; ++s) {
        if (!StyleShown(s))
            continue;
        const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(s)];
        r = r + 2;
        const int t = r;
        cells.WriteStyleFile(sheet, t, 0, style.path);
        if (style.name[0] != '\0')
            cells.WriteStyleName(sheet, ++r, 0, style.name);
        if (style.orderNumber != 0)
            cells.WriteOrderNumber(sheet, ++r, 0, std::to_string(style.orderNumber));
        const std::string material = MakeCellName(style.materialName, -1);
        if (!material.empty())
            cells.WriteStyleMaterial(sheet, ++r, 0, material);
        r = r + 2;
        cells.WriteOrderHeader(sheet, r, 0);
        r = r + 1;
        std::vector<PieceRecord*> pieces;
        for (int i = 0; i < m.Pieces.count; ++i)
            if (PieceRecord* p = PieceAt(i); Plain(p) && p->styleIndex == s)
                pieces.push_back(p);
        for (int j = 0; j < style.sizeCount; ++j) {
            double perimeter = 0.0, area = 0.0;
            int smallest = -1;
            for (PieceRecord* p : pieces) {
                // A style with a single size takes all its pieces whatever their size index;
                // otherwise only those of size j are added up.
                if (style.sizeCount > 1 && p->sizeIndex != j)
                    continue;
                perimeter += p->placedCount * p->perimeter;
                area += p->placedCount * p->area;
                // Finds how many complete garments the placed pieces make: 6 placed at 2 per
                // garment give 3, 5 placed at 1 give 5, and the smallest, 3, is the result. The
                // division drops incomplete sets, a quantity below 1 counts as 1, and a size
                // without pieces ends as 0.
                const int sets = p->placedCount / std::max(p->quantityPerGarment, 1);
                smallest = smallest < 0 ? sets : std::min(smallest, sets);
            }
            const SizeEntry& size = style.sizes[j];
            cells.WriteSizeRow(sheet, r, 0, MakeCellName(size.name, j + 1), size.bundles,
                               perimeter / m_lengthFactor, area / m_areaFactor, smallest > 0 ? smallest : 0);
            r = r + 1;
        }
        r = r + 1;
        if (m_choices.materialSort) {
            // The groups belong to one style, so they are emptied before each; otherwise the
            // pieces of earlier styles would be listed again.
            m_materials.clear();
            for (PieceRecord* p : pieces)
                AddPieceMaterials(p);
        }
        // With fewer than two materials, grouping would only repeat the list under one title, so
        // the plain list is written and the material tables are skipped.
        if (!m_choices.materialSort || m_materials.size() < 2) {
            pieceHeads();
            for (PieceRecord* p : pieces)
                WritePieceRow(cells, sheet, r++, p);
            continue;
        }
        sheet.SetTextBorder(t, 0, r - 1, e, 2);
        r = r + 1;
        cells.WriteMaterialsHeader(sheet, r, 0);
        r = r + 1;
        for (const CMaterialsElements& g : m_materials)
            cells.WriteMaterialRow(sheet, r++, 0, g.m_name, g.m_perimeterSum, g.m_areaSum);
        r = r + 1;
        pieceHeads();
        for (const CMaterialsElements& g : m_materials) {
            cells.WriteMaterialTitle(sheet, r++, 0, g.m_name);
            for (PieceRecord* p : g.m_pieces)
                WritePieceRow(cells, sheet, r++, p);
            sheet.SetTextBorder(t, 0, r - 1, e, 2);
        }
    }
}

void CMarkReport::DrawMarker(CExcelSupp& sheet, int row, int column)
{
    MarkerState& m = Marker();
    const double X = GetItemsMaxRight(0), Y = m.MarkerWidth;
    SetViewportRect(0, 0, 430, 180);
    SetWorldWindow(0, 0, X, Y, 0);
    ScratchPiece scratch;
    sheet.GetCellExacLocation(row, column);
    // Shrinks the marker to fit 430 by 180 but never enlarges it, and takes the smaller scale for
    // both directions to keep the proportions. A marker of 860 by 150 gives 0.5 and 1, so it is
    // drawn at 0.5, as 430 by 75.
    const double sx = X > 430 ? 430 / X : 1.0, sy = Y > 180 ? 180 / Y : 1.0;
    const double s = std::min(sx, sy);
    sheet.DrawMarkerRectangle(X * s, Y * s, GetDrawColor(ColorMarkerBackground));
    for (int i = 0; i < m.Items.count; ++i) {
        if (!GetPlacedOutline(scratch.get(), i, 0))
            continue;
        const PieceRecord* outline = scratch.get();
        sheet.CreatShapeArray(outline->pointCount + 1);
        // The loop runs one step past the last point, and the remainder brings it back to point 0,
        // which closes the outline; hence the array of pointCount + 1.
        for (int k = 0; k <= outline->pointCount; ++k) {
            const InterfacePoint& pt = outline->points[static_cast<std::size_t>(k % outline->pointCount)];
            // Marker heights grow upwards and sheet positions downwards, so y is turned over
            // within the marker's width.
            sheet.StoreMarkerCoords(pt.x * s, (Y - pt.y) * s);
        }
        sheet.DrawShapeWithColor(GetPlacedPieceColor(i));
        sheet.EndDraw();
    }
}

void CMarkReport::WriteSheet(CExcelSupp& sheet, const std::string& markerPath)
{
    MarkerState& m = Marker();
    CMarkReportCells cells;
    cells.WriteTitle(sheet, AbsolutePath(markerPath), 0, 0);
    int r = 1;
    double usedLength = 0, W = 0, A = 0, efficiency = 0, C = 0;
    GetMarkerStatistics(&usedLength, &W, &A, &efficiency, &C, 1);
    double L = GetMarkerUsedLength(1);
    // With an active nesting window the stretch before its left edge is not counted as used
    // length.
    if (m.NestingWindow.active)
        L -= m.NestingWindow.x0;
    // The efficiency is worked out here from the shortened length: an area of 12000 on width 150
    // and length 100 gives 0.8, written as 80. An empty marker gives 0 instead of a division by
    // zero.
    const double E = W >= 0.001 && L >= 0.001 ? A / W / L : 0.0;
    SetUnitFactors();
    std::string linearName, areaName;
    getLinearUnitString(Units().LinearUnit, linearName, true);
    getSquareUnitString(Units().AreaUnit, areaName);
    int T = 0, over = 0, P = 0;
    GetMarkerCompletion(&T, &over, &P);
    const int b = r + 2;
    r = r + 1;
    cells.WriteGlobalInfo(sheet, r, 0, Today(), W / m_lengthFactor, L / m_lengthFactor, E * 100.0,
                          C / m_lengthFactor, A / m_areaFactor, linearName, areaName, T, P);
    r = r + 9;
    // k grows together with r, so r - k stays 2 and the borders below start at row 4 however many
    // optional rows were added; only their last row, r - 1, moves down.
    int k = 9;
    if (MarkerFile().NumberOfMarkers > 1) {
        cells.WriteMarkersNumber(sheet, r, 0, MarkerFile().NumberOfMarkers);
        ++r;
        ++k;
    }
    if (m.GarmentEdition) {
        const std::string materials = MakeCellName(MarkerFile().MarkerMaterialName, -1);
        cells.WriteFabric(sheet, r, 0, m.FabricLayers, m.FoldConfiguration, materials);
        // The fabric block takes two rows, and a third when there is a material to name; r and k
        // must both grow by it.
        const int n = materials.empty() ? 2 : 3;
        r += n;
        k += n;
    }
    sheet.SetTextBorder(r - k + 2, 0, r - 1, 1, 4);
    sheet.SetTextBorder(r - k + 2, 2, r - 1, 2, 4);
    if (m.Styles.count > 1) {
        cells.WriteStyleFilesTitle(sheet, ++r, 0);
        ++r;
        for (int s = 0; s < m.Styles.count; ++s)
            if (StyleShown(s))
                cells.WriteStyleFileLine(sheet, r++, 0, m.Styles.styles[static_cast<std::size_t>(s)].path);
    }
    if (m_choices.internals)
        WriteInternals(cells, sheet, r);
    sheet.SetTextBorder(b, 0, r, 8, 2);
    if (m_choices.pieces)
        WritePiecesAndOrder(cells, sheet, r);
    const bool metaShown = m_choices.createMetafile && !m_choices.metafilePath.empty();
    if (m_choices.marker) {
        if (metaShown)
            cells.WriteMetaPath(sheet, ++r, 0, m_choices.metafilePath);
        cells.WriteDrawingsTitle(sheet, ++r, 0);
        DrawMarker(sheet, ++r, 0);
    } else if (metaShown) {
        cells.WriteMetaPath(sheet, ++r, 0, m_choices.metafilePath);
    }
}

std::vector<std::string> MarkerReportAttachments(const MarkerReportChoices& c, const std::string& workbook,
                                                 const std::string& markerPath, bool withWorkbook)
{
    std::vector<std::string> attachments;
    const auto add = [&](bool wanted, const std::string& path) {
        // Only files that are there go with the mail.
        std::error_code ec;
        if (wanted && !path.empty() && std::filesystem::is_regular_file(path, ec))
            attachments.push_back(path);
    };
    add(withWorkbook && c.mailWorkbook, workbook);
    // The marker file goes along with a workbook mail, but without a workbook only if the metafile
    // is mailed as well, so it is never sent alone in that case.
    add(c.mailMarker && (withWorkbook || c.mailMetafile), markerPath);
    add(c.mailMetafile, c.metafilePath);
    return attachments;
}

void CMarkReport::Deliver(const std::string& workbook, const std::string& markerPath, bool withWorkbook)
{
    std::vector<std::string> attachments =
        MarkerReportAttachments(m_choices, workbook, markerPath, withWorkbook);
    // With nothing to attach no mail is started, so asking for files that do not exist has no
    // effect.
    if (!attachments.empty()) {
        CEmailSupportApi mail;
        mail.NewMessage(attachments);
    }
}

void CMarkReport::Write(const std::string& markerPath, platform::Window* owner, platform::ResModule resources)
{
    CExcelSupp sheet;
    if (!RunDialog(sheet, owner, resources))
        return;
    // Without a workbook path Excel is not opened at all; the metafile and the mail can still be
    // made, and the mail then goes without a workbook.
    if (m_choices.workbookPath.empty()) {
        Busy busy;
        if (m_choices.createMetafile)
            CreateMarkerMetafile(owner, m_choices.metafilePath, m_choices.scaleX, m_choices.scaleY);
        Deliver({}, markerPath, false);
        RefreshItemScreenRects();
        return;
    }
    if (!sheet.OpenExcel()) {
        platform::MessageBox(owner, platform::ResText(kOpenExcelFailed), platform::ResText(10051),
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    {
        Busy busy;
        // The earlier lock state is remembered, so pieces that were locked before the report stay
        // locked after it.
        const int wasLocked = Marker().Pieces.locked;
        LockAllPieces();
        WriteSheet(sheet, markerPath);
        if (m_choices.createMetafile)
            CreateMarkerMetafile(owner, m_choices.metafilePath, m_choices.scaleX, m_choices.scaleY);
        // The workbook is mailed only once it is saved, since the mail takes the file from disk.
        // After a failed save no mail is started, but Excel is still shown with the sheet.
        if (sheet.SaveFile())
            Deliver(sheet.GetExcellPath(), markerPath, true);
        sheet.SetVisible();
        if (!wasLocked)
            UnlockAllPieces();
    }
    RefreshItemScreenRects();
}

void RunMarkerReport(platform::Window* owner, const std::string& markerPath, platform::ResModule resources)
{
    CMarkReport report;
    report.Write(markerPath, owner, resources);
}

}  // namespace laymor
