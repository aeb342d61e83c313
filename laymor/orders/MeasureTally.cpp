/*
 * Measures the holes and internal objects of pieces, converts the results to working units and
 * adds them up by operation. TallyPieceInternals walks one piece: the length helpers measure in
 * the piece's own units, the tally's factors divide the result, and AddFamily and AddTallyValue
 * put it into counters, sums and sorted chains. The factors must be set before the first piece is
 * tallied, because values are stored already divided. JobLogTallyLines runs this walk over the
 * placed pieces of the shared marker state, without chains, and formats the sums as text lines.
 */
#include "laymor/orders/MeasureTally.h"

#include <cmath>
#include <cstdio>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "platform/resources.h"

namespace laymor {

namespace {

// Applies to values already divided by the factors, so it is 0.01 of a working unit.
constexpr double kTolerance = 0.01;
constexpr double kPi = 3.14159265358979323846;

// The index doubles as the column of the notch counters and the offset into the notch chain slots;
// 0 means the kind is no notch and the tally ignores it.
int NotchKindIndex(int kind)
{
    switch (kind) {
    case NotchT: return 1;
    case NotchV: return 2;
    case NotchI: return 3;
    case NotchL: return 4;
    case NotchU: return 5;
    case NotchBox: return 6;
    default: return 0;
    }
}

// 1 drawn, 2 quality, 3 cut.
int GroupOf(const InternalObject& o)
{
    // Draw-only is tested first, so an object that passes both tests counts as drawn; one that
    // passes neither is cut.
    if (IsDrawOnlyInternal(o))
        return TallyDrawn;
    if (IsQualityLine(o))
        return TallyQuality;
    return TallyCut;
}

double& GroupTotal(MeasureTally& t, int group)
{
    return group == TallyDrawn ? t.drawnTotal : group == TallyQuality ? t.qualityTotal : t.cutTotal;
}

// Chain slot of a family (circles, lines, arcs, contours: base + 0 cut, 1 drawn, 2 quality).
int FamilySlot(int base, int group) { return base + (group == TallyCut ? 0 : group == TallyDrawn ? 1 : 2); }

// measure is summed, while value and second place the entry in its chain: a circle of radius 2
// adds 12.57 to the sums but enters the chain as 2. Every call feeds the "all" column and one
// group, so "all" stays the sum of the three groups.
void AddFamily(MeasureTally& t, int* counts, double* sums, int base, int group, double measure, double value,
               double second, int keep, int n)
{
    counts[TallyAll] += n;
    sums[TallyAll] += n * measure;
    counts[group] += n;
    sums[group] += n * measure;
    GroupTotal(t, group) += n * measure;
    if (keep)
        AddTallyValue(t.chains[static_cast<std::size_t>(FamilySlot(base, group))], value, second, kTolerance,
                      n);
}

}  // namespace

void ResetMeasureTally(MeasureTally& tally)
{
    // Saved first, because the assignment below puts every field back to its default, the factors
    // included.
    const double linear = tally.linearFactor, area = tally.areaFactor;
    tally = MeasureTally{};
    tally.linearFactor = linear;
    tally.areaFactor = area;
}

void FreeMeasureTally(MeasureTally& tally)
{
    // Swapping with an empty temporary releases the memory, which clear() need not do. Counters
    // and sums keep their values.
    for (TallyChain& chain : tally.chains)
        TallyChain().swap(chain);
}

// Entries stay sorted by value, then by second, which lets the search stop at the first one not
// smaller. With 0.50 and 1.00 in the chain and a tolerance of 0.01, adding 0.505 raises the count
// of 0.50, while 0.75 is inserted before 1.00.
void AddTallyValue(TallyChain& chain, double value, double second, double tolerance, int count)
{
    auto it = chain.begin();
    for (; it != chain.end(); ++it) {
        if (it->value < value - tolerance)
            continue;
        if (std::fabs(it->value - value) <= tolerance) {
            if (it->second < second - tolerance)
                continue;
            if (std::fabs(it->second - second) <= tolerance) {
                // The entry keeps the value it was created with; later matches are not averaged
                // in.
                it->count += count;
                return;
            }
        }
        break;
    }
    chain.insert(it, TallyValueEntry{count, value, second});
}

// x2 is used as a diameter and its sign is ignored. A diameter of 1 gives 2 when drawn (twice the
// diameter), 3.14 when cut (the circumference) and 0 in other modes.
double ButtonCutLength(const InternalObject& o)
{
    const double s = std::fabs(o.x2) / 2;
    switch (GetOperationMode(o.modeCode)) {
    case OpDraw: return 4 * s;
    case OpCut: return 2 * kPi * s;
    default: return 0.0;
    }
}

// d is the depth from the first point to the second, w the width. For d = 3 and w = 8: T 11, V 10
// (two slanted sides of 5), I 3, L 3 + 8.54, U and Box 14.
double NotchCutLength(const InternalObject& o)
{
    const double d = std::hypot(o.x2 - o.x, o.y2 - o.y), w = std::fabs(o.size);
    switch (o.kind) {
    case NotchT: return d + w;
    case NotchV: return 2 * std::hypot(d, w / 2);
    case NotchI: return d;
    case NotchL: return d + std::hypot(d, w);
    case NotchU:
    case NotchBox: return 2 * d + w;
    default: return 0.0;
    }
}

// The two legs that start at (x, y), one to (x2, y2) and one to the dart point.
double DartLength(const InternalObject& o)
{
    return std::hypot(o.x2 - o.x, o.y2 - o.y) + std::hypot(o.dartX - o.x, o.dartY - o.y);
}

double PleatLength(const InternalObject& o) { return std::hypot(o.x2 - o.x, o.y2 - o.y); }

void TallyPieceInternals(MeasureTally& t, const PieceRecord* piece, int keep, int n)
{
    if (piece == nullptr || n <= 0)
        return;
    // A factor of 0 or less counts as 1, which keeps the divisions below defined.
    const double lf = t.linearFactor > 0 ? t.linearFactor : 1.0, af = t.areaFactor > 0 ? t.areaFactor : 1.0;
    if (piece->holes != nullptr)
        for (const PieceRecord* hole : *piece->holes) {
            if (hole == nullptr || hole->bufferCode == DirHoleClosed)
                continue;
            // Holes come before the internals, so a piece that has holes but no internals is still
            // counted before the return below. Their perimeter also goes into the cut total.
            t.holes += n;
            t.holePerimeter += n * hole->perimeter / lf;
            t.cutTotal += n * hole->perimeter / lf;
            if (keep)
                AddTallyValue(t.chains[TallyHoles], std::fabs(hole->area) / af, hole->perimeter / lf,
                              kTolerance, n);
        }
    if (piece->internals == nullptr || piece->internalCount <= 0)
        return;
    for (const InternalObject& o : *piece->internals) {
        if (IsInactiveInternal(o))
            continue;
        const int mode = GetOperationMode(o.modeCode);
        switch (o.kind) {
        case InternalButton: {
            // r, half the diameter, is only the chain value; the length depends on the operation
            // and is 0 for both kinds of drilling.
            const double length = ButtonCutLength(o) / lf, r = std::fabs(o.x2) / 2 / lf;
            t.buttons += n;
            t.buttonLength += n * length;
            const auto chain = [&](int slot) {
                if (keep)
                    AddTallyValue(t.chains[static_cast<std::size_t>(slot)], r, 0, kTolerance, n);
            };
            if (mode == OpCut) {
                t.buttonsCut += n;
                t.buttonCutLength += n * length;
                t.cutTotal += n * length;
                chain(TallyButtonsCut);
            } else if (mode == OpDraw) {
                t.buttonsDrawn += n;
                t.buttonDrawnLength += n * length;
                t.drawnTotal += n * length;
                chain(TallyButtonsDrawn);
            } else if (mode == OpDrill) {
                t.buttonsDrilled += n;
                chain(TallyButtonsDrilled);
            } else if (mode == OpAuxDrill) {
                t.buttonsAuxDrilled += n;
                chain(TallyButtonsAuxDrilled);
            }
            break;
        }
        case InternalLine: {
            const double length = std::hypot(o.x2 - o.x, o.y2 - o.y) / lf;
            AddFamily(t, t.lines, t.lineLength, TallyLinesCut, GroupOf(o), length, length, 0, keep, n);
            break;
        }
        case InternalText: t.texts += n; break;
        case InternalCircle: {
            const double r = std::fabs(o.size) / lf;
            AddFamily(t, t.circles, t.circleLength, TallyCirclesCut, GroupOf(o), 2 * kPi * r, r, 0, keep, n);
            break;
        }
        case InternalArc: {
            const double r = std::fabs(o.size) / lf;
            // x2 and y2 serve as start and end angle in radians. An arc that passes the zero angle
            // comes out negative and gains one full turn: from 3π/2 to π/2 with r = 2 gives -2π +
            // 4π = 2π, half the circle.
            double length = (o.y2 - o.x2) * r;
            if (length < 0)
                length += 2 * kPi * r;
            AddFamily(t, t.arcs, t.arcLength, TallyArcsCut, GroupOf(o), length, length, r, keep, n);
            break;
        }
        case InternalDartPoint:
            t.darts += n;
            t.dartLength += n * DartLength(o) / lf;
            // Darts and pleats count as drawn whatever their operation mode, and have no chain.
            t.drawnTotal += n * DartLength(o) / lf;
            break;
        case InternalPleat:
            t.pleats += n;
            t.pleatLength += n * PleatLength(o) / lf;
            t.drawnTotal += n * PleatLength(o) / lf;
            break;
        case InternalContour:
            if (o.contour != nullptr) {
                const double perimeter = o.contour->perimeter / lf;
                // An open contour, or one with fewer than three points, encloses nothing: it
                // enters its chain with area 0 and is told apart by its perimeter, the second
                // value.
                const bool open = o.contour->isOpen || o.contour->pointCount < 3;
                const double area = open ? 0.0 : std::fabs(o.contour->area) / af;
                AddFamily(t, t.contours, t.contourPerimeter, TallyContoursCut, GroupOf(o), perimeter, area,
                          perimeter, keep, n);
            }
            break;
        default: {
            const int k = NotchKindIndex(o.kind);
            if (k == 0)
                break;
            const double depth = std::hypot(o.x2 - o.x, o.y2 - o.y) / lf, length = NotchCutLength(o) / lf;
            t.notchCount[NotchAll][0] += n;
            t.notchCount[NotchAll][k] += n;
            t.notchLength[NotchAll][k] += n * length;
            // group stays -1 for a notch with any other operation, which then appears only in the
            // NotchAll counters.
            int group = -1, slot = 0;
            double* total = nullptr;
            if (mode == OpCut) {
                group = NotchCutGroup, slot = TallyNotchesCut, total = &t.cutTotal;
            } else if (mode == OpDraw) {
                group = NotchDrawn, slot = TallyNotchesDrawn, total = &t.drawnTotal;
            } else if (mode == OpPunch) {
                group = NotchPunched, slot = TallyNotchesPunched, total = &t.punchedTotal;
            }
            if (group < 0)
                break;
            t.notchCount[group][0] += n;
            t.notchCount[group][k] += n;
            t.notchLength[group][k] += n * length;
            *total += n * length;
            // k runs from 1 to 6, so drawn notches use slots 18 to 23, cut ones 25 to 30 and
            // punched ones 32 to 37, the last slot of the array.
            if (keep)
                AddTallyValue(t.chains[static_cast<std::size_t>(slot + k)], depth, 0, kTolerance, n);
            break;
        }
        }
    }
}

std::string JobLogTallyLines(double linearFactor, double areaFactor)
{
    MeasureTally t;
    t.linearFactor = linearFactor;
    t.areaFactor = areaFactor;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        // keep is 0, as the log needs only sums. Each record is weighted by its number of
        // placements: a piece with 2 darts placed 3 times adds 6.
        if (p != nullptr && !p->isBlock && !IsComposite(p) && p->placedCount > 0)
            TallyPieceInternals(t, p, 0, p->placedCount);
    }
    std::string out;
    const auto line = [&out](const char* tag, int textId, int count, double length) {
        const std::optional<std::string> text = platform::LoadResString(textId);
        // A line is left out when nothing was counted or when its text resource cannot be loaded.
        if (count <= 0 || !text)
            return;
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s  %s  %d  %.4f\r\n", tag, text->c_str(), count, length);
        out += buffer;
    };
    line("-J", 10253, t.darts, t.dartLength);
    line("-J", 10255, t.pleats, t.pleatLength);
    // Quality lines are reported together with the drawn ones. Notches, darts and pleats are not
    // in this sum, as they have lines of their own.
    const int drawn = t.buttonsDrawn + t.circles[TallyDrawn] + t.circles[TallyQuality] + t.lines[TallyDrawn] +
                      t.lines[TallyQuality] + t.arcs[TallyDrawn] + t.arcs[TallyQuality] +
                      t.contours[TallyDrawn] + t.contours[TallyQuality];
    const double drawnLength =
        t.buttonDrawnLength + t.circleLength[TallyDrawn] + t.circleLength[TallyQuality] +
        t.lineLength[TallyDrawn] + t.lineLength[TallyQuality] + t.arcLength[TallyDrawn] +
        t.arcLength[TallyQuality] + t.contourPerimeter[TallyDrawn] + t.contourPerimeter[TallyQuality];
    line("-I", 10267, drawn, drawnLength);
    // Holes are included here because they are cut like the other shapes.
    line("-I", 10268,
         t.buttonsCut + t.circles[TallyCut] + t.lines[TallyCut] + t.arcs[TallyCut] + t.contours[TallyCut] +
             t.holes,
         t.buttonCutLength + t.circleLength[TallyCut] + t.lineLength[TallyCut] + t.arcLength[TallyCut] +
             t.contourPerimeter[TallyCut] + t.holePerimeter);
    line("-I", 10102, t.buttonsDrilled + t.buttonsAuxDrilled, 0.0);
    const int operations[3][2] = {{NotchDrawn, 10267}, {NotchCutGroup, 10268}, {NotchPunched, 10269}};
    for (int k = 1; k <= 6; ++k) {
        if (t.notchCount[NotchAll][k] <= 0)
            continue;
        // The kind names lie at consecutive ids in the order of NotchKindIndex, so 10261 is T and
        // 10266 is Box; changing either order would mislabel the lines.
        const std::optional<std::string> kind = platform::LoadResString(10260 + k);
        for (const auto& [group, textId] : operations) {
            const std::optional<std::string> text = platform::LoadResString(textId);
            if (!kind || !text || t.notchCount[group][k] <= 0)
                continue;
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, "-V  %s  %s  %d  %.4f\r\n", kind->c_str(), text->c_str(),
                          t.notchCount[group][k], t.notchLength[group][k]);
            out += buffer;
        }
    }
    return out;
}

}  // namespace laymor
