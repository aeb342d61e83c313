#include "laymor/marker/Extents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

void Widen(double x, double y, double* minX, double* minY, double* maxX, double* maxY)
{
    if (x < *minX)
        *minX = x;
    else if (x > *maxX)
        *maxX = x;
    if (y < *minY)
        *minY = y;
    else if (y > *maxY)
        *maxY = y;
}

bool FoldedAt(std::int32_t code, std::int32_t side, std::int32_t corner1, std::int32_t corner2)
{
    return code == side || code == corner1 || code == corner2;
}

// The reach of one item along an axis when it is folded at a side or has notches standing
// out: the extents of GetItemExtentsWithNotches.
double FoldedOrNotchedReach(const PlacedItem& item, const MarkerState& m, bool alongLength)
{
    const std::int32_t fold = item.foldCode;
    const PieceRecord* piece = item.piece;
    const bool notches = piece != nullptr && piece->offOutlineNotchCount != 0 && FindPieceIndex(piece) >= 0;
    double x0 = FoldedAt(fold, DirLeft, DirLeftUp, DirLeftDown) ? 0.0 : item.minX;
    double y0 = FoldedAt(fold, DirDown, DirLeftDown, DirRightDown) ? 0.0 : item.minY;
    double x1 = FoldedAt(fold, DirRight, DirRightUp, DirRightDown) ? m.MarkerLength : item.maxX;
    double y1 = FoldedAt(fold, DirUp, DirLeftUp, DirRightUp) ? m.MarkerWidth : item.maxY;
    if (notches)
        WidenExtentsByNotches(piece, &item.transform, &x0, &y0, &x1, &y1);
    return alongLength ? x1 : y1;
}

// Whether a piece has notches standing out of its outline, read from the record; a piece
// without (or no piece) is noted in its entry for the epoch, but a work record, whose count
// moves no epoch.
inline bool ReadNotches(const PieceRecord* piece, const PieceRecord*& entry)
{
    if (piece != nullptr && (piece->offOutlineNotchCount != 0 || piece->offOutlineNotchCount.IsWorkRecord()))
        return piece->offOutlineNotchCount != 0;
    entry = piece;
    return false;
}

// The reach of the marker's pieces along one axis (right extents or top extents): the
// extents of GetItemExtentsWithNotches, read from the items' scan entries. Most items are
// neither folded at a side nor notched, and their reach is their own bound; the loop keeps
// to that, with no call in it (a call would send the running maxima to memory), takes four
// running maxima, so that it runs at the pace the entries stream in rather than one maximum
// after the other, and puts the other items aside, a block at a time, for a second loop.
// While no record at all has notches standing out (ProtrudingNotchRecords), the scan reads
// the entries alone: on a large marker the pieces' headers and the entries together no
// longer fit a core's cache. Otherwise it reads pieces through the entries, never through
// the table's lock, so it takes no lock of its own (taking and dropping one writes the
// whole table twice); a lock already taken is still carried over pieces added since. A
// piece read without notches is noted beside its item (PlacedItemTable::plainPieces), and
// the next scans take the note's word for it until a count somewhere turns from 0
// (ProtrudingNotchEpoch): after a few turns (TurnedSince) the notes of the records that
// turned are let go and the others still hold; after more, every piece is read again.
template <bool AlongLength, bool ReadPieces>
double ScanReach(const ItemScanEntry* items, int count, const NestingWindowValues& w, bool skip,
                 const PieceRecord** notes)
{
    const MarkerState& m = Marker();
    auto widen = [](double& used, double reach) {
        if (reach > used)
            used = reach;
    };
    auto notched = [notes](int i, const PieceRecord* piece) {
        if (notes == nullptr)
            return piece != nullptr && piece->offOutlineNotchCount != 0;
        if (notes[i] == piece) [[likely]]
            return false;
        return ReadNotches(piece, notes[i]);
    };
    constexpr int kBlock = 64;
    int aside[kBlock];
    double asideReach[kBlock];
    int asideCount = 0;
    // An item outside the window reaches nothing (0, where the maxima start); a folded or
    // notched item is put aside.
    auto take = [&](int i, double& used) {
        const ItemScanEntry& item = items[i];
        if (skip && (item.maxX < w.x0 || item.maxY < w.y0 || item.minX > w.x1 || item.minY > w.y1))
            return;
        if ((item.foldCode >= DirUp && item.foldCode <= DirRightDown) ||
            (ReadPieces && notched(i, item.piece))) [[unlikely]] {
            aside[asideCount++] = i;
            return;
        }
        widen(used, AlongLength ? item.maxX : item.maxY);
    };
    double used0 = 0.0, used1 = 0.0, used2 = 0.0, used3 = 0.0;
    for (int start = 0; start < count; start += kBlock) {
        const int end = std::min(count, start + kBlock);
        int i = start;
        for (; i + 4 <= end; i += 4) {
            take(i, used0);
            take(i + 1, used1);
            take(i + 2, used2);
            take(i + 3, used3);
        }
        for (; i < end; ++i)
            take(i, used0);
        // The items put aside: their reaches first, then the maxima over them.
        for (int k = 0; k < asideCount; ++k)
            asideReach[k] =
                FoldedOrNotchedReach(m.Items.items[static_cast<std::size_t>(aside[k])], m, AlongLength);
        for (int k = 0; k < asideCount; ++k)
            widen(used0, asideReach[k]);
        asideCount = 0;
    }
    return std::fmax(std::fmax(used0, used1), std::fmax(used2, used3));
}

// Where a record's notch count lies within it, to tell the record by the count's address.
std::uintptr_t NotchCountOffset()
{
    static const std::uintptr_t offset = [] {
        const PieceRecord probe;
        return reinterpret_cast<std::uintptr_t>(&probe.offOutlineNotchCount) -
               reinterpret_cast<std::uintptr_t>(&probe);
    }();
    return offset;
}

// Lets go the notes of the record at `record`: the notes are looked at four at a time, with
// no branch but one a four.
void ForgetRecord(const PieceRecord** notes, int count, const PieceRecord* record)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        if ((notes[i] == record) | (notes[i + 1] == record) | (notes[i + 2] == record) |
            (notes[i + 3] == record))
            for (int k = i; k < i + 4; ++k)
                if (notes[k] == record)
                    notes[k] = nullptr;
    for (; i < count; ++i)
        if (notes[i] == record)
            notes[i] = nullptr;
}

// Lets go the notes of the records whose counts are at `turned`, once each.
void ForgetTurned(const PieceRecord** notes, int count, const void* const* turned, int turns)
{
    for (int k = 0; k < turns; ++k)
        if (std::find(turned, turned + k, turned[k]) == turned + k)
            ForgetRecord(notes, count,
                         reinterpret_cast<const PieceRecord*>(reinterpret_cast<std::uintptr_t>(turned[k]) -
                                                              NotchCountOffset()));
}

template <bool AlongLength, bool ReadPieces>
double UsedExtent(int skipOutside)
{
    const MarkerState& m = Marker();
    if (m.Pieces.locked)
        LockAllPieces();
    const ItemScanEntry* items = ScanEntries();
    const int count = m.Items.count;
    const NestingWindowValues w = m.NestingWindow;
    const bool skip = skipOutside && w.active;
    if (!ReadPieces || m.Items.plainPieces.size() < static_cast<std::size_t>(count))
        return ScanReach<AlongLength, ReadPieces>(items, count, w, skip, nullptr);
    // The notes hold for this epoch from here on: those of another epoch, and those past the
    // ones kept (items added since), are cleared first; a cleared note matches only an item
    // without a piece, which has no notches. After a few turns the notes kept hold but for
    // the records that turned, and those past the table's end are let go.
    const PieceRecord** notes = m.Items.plainPieces.data();
    std::uint64_t epoch = ProtrudingNotchEpoch();
    int kept = m.Items.plainCount;
    if (m.Items.plainEpoch != epoch) {
        const void* turned[ProtrudingNotchCount::kTurnsKept] = {};
        const int turns = ProtrudingNotchCount::TurnedSince(m.Items.plainEpoch, turned, &epoch);
        if (turns < 0) {
            kept = 0;
        } else if (turns > 0) {
            kept = std::min(kept, count);
            ForgetTurned(notes, kept, turned, turns);
        }
    }
    if (kept < count)
        std::fill(notes + kept, notes + count, nullptr);
    m.Items.plainEpoch = epoch;
    m.Items.plainCount = std::max(kept, count);
    return ScanReach<AlongLength, true>(items, count, w, skip, notes);
}

}  // namespace

void WidenExtentsByNotches(const PieceRecord* piece, const PlacementTransform* transform, double* minX,
                           double* minY, double* maxX, double* maxY)
{
    if (piece == nullptr || piece->offOutlineNotchCount == 0 || !HasEntries(piece->internals) ||
        piece->internalCount <= 0)
        return;
    double sine = 0.0, cosine = 1.0;
    if (transform != nullptr)
        PlacementSinCos(transform->angle, &sine, &cosine);
    for (const InternalObject& object : *piece->internals) {
        if (!IsNotchType(object.kind))
            continue;
        double x = object.x2, y = object.y2;
        if (object.kind == NotchU && object.size > kTolerance) {
            double c = std::hypot(object.x2 - object.x, object.y2 - object.y);
            if (c > 0.0) {
                double f = (c + object.size / 2.0) / c;
                x = object.x + (object.x2 - object.x) * f;
                y = object.y + (object.y2 - object.y) * f;
            }
        }
        if (transform != nullptr) {
            const InterfacePoint placed = TurnAndShift(*transform, sine, cosine, x, y);
            x = placed.x;
            y = transform->flipped ? 2.0 * transform->mirrorY - placed.y : placed.y;
        }
        Widen(x, y, minX, minY, maxX, maxY);
    }
}

void GetPieceExtentsWithNotches(const PieceRecord* piece, const PlacementTransform* transform, double* minX,
                                double* minY, double* maxX, double* maxY)
{
    GetPieceBounds(piece, minX, minY, maxX, maxY);
    WidenExtentsByNotches(piece, transform, minX, minY, maxX, maxY);
}

void GetItemExtentsWithNotches(int index, double* minX, double* minY, double* maxX, double* maxY)
{
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return;
    *minX = GetItemLeft(index);
    *minY = GetItemBottom(index);
    *maxX = GetItemRight(index);
    *maxY = GetItemTop(index);
    int pieceIndex = FindPieceIndex(item->piece);
    if (pieceIndex >= 0)
        WidenExtentsByNotches(LockedPiece(pieceIndex), &item->transform, minX, minY, maxX, maxY);
}

int GetSelectionExtentsWithNotches(double* minX, double* minY, double* maxX, double* maxY)
{
    *minX = *minY = *maxX = *maxY = 0.0;
    int selected = 0;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        if (!(m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected))
            continue;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GetItemExtentsWithNotches(i, &x0, &y0, &x1, &y1);
        if (selected++ == 0) {
            *minX = x0;
            *minY = y0;
            *maxX = x1;
            *maxY = y1;
        } else {
            *minX = std::fmin(*minX, x0);
            *minY = std::fmin(*minY, y0);
            *maxX = std::fmax(*maxX, x1);
            *maxY = std::fmax(*maxY, y1);
        }
    }
    return selected;
}

CDoubleRect GetNestingArea()
{
    const MarkerState& m = Marker();
    if (m.NestingWindow.active)
        return {m.NestingWindow.x0, m.NestingWindow.y0, m.NestingWindow.x1, m.NestingWindow.y1};
    return {0.0, 0.0, m.MarkerLength, m.MarkerWidth};
}

double GetMarkerUsedLength(int skipOutside)
{
    return ProtrudingNotchRecords() != 0 ? UsedExtent<true, true>(skipOutside)
                                         : UsedExtent<true, false>(skipOutside);
}

double GetMarkerUsedWidth(int skipOutside)
{
    return ProtrudingNotchRecords() != 0 ? UsedExtent<false, true>(skipOutside)
                                         : UsedExtent<false, false>(skipOutside);
}

namespace {

bool HasExtent(const PieceRecord* piece)
{
    return piece != nullptr && !IsComposite(piece) && piece->pointCount >= 2;
}

void WidthHeight(const PieceRecord* piece, double* width, double* height)
{
    double x0, y0, x1, y1;
    GetPieceBounds(piece, &x0, &y0, &x1, &y1);
    *width = x1 - x0;
    *height = y1 - y0;
}

}  // namespace

namespace {

// The extent along the length or across the width that a piece can take: with four ways
// or any angle allowed the smaller (or larger) of its width and height, else its own.
double ExtentByAllowance(const PieceRecord* piece, bool alongLength, bool largest)
{
    if (!HasExtent(piece))
        return 0.0;
    double w, h;
    WidthHeight(piece, &w, &h);
    if (piece->rotationAllowance > 2)
        return largest ? std::fmax(w, h) : std::fmin(w, h);
    return alongLength ? w : h;
}

}  // namespace

double GetMinLengthExtent(const PieceRecord* piece) { return ExtentByAllowance(piece, true, false); }
double GetMinWidthExtent(const PieceRecord* piece) { return ExtentByAllowance(piece, false, false); }
double GetMaxLengthExtent(const PieceRecord* piece) { return ExtentByAllowance(piece, true, true); }
double GetMaxWidthExtent(const PieceRecord* piece) { return ExtentByAllowance(piece, false, true); }

double GetCutLength(const PieceRecord* piece, const CutSegment* node)
{
    if (piece == nullptr || node == nullptr || piece->pointCount < 2)
        return 0.0;
    const int n = piece->pointCount;
    // The points are read where they lie while the record has room for all of them (it
    // should); else each distance goes through OutlinePointDistance's own wrapping.
    const bool inPlace = n <= static_cast<int>(piece->points.size());
    const InterfacePoint* p = piece->Points();
    double length = 0.0;
    // Walked node by node; a chain is finite, but a damaged one that loops must not hang.
    int guard = 0;
    for (const CutSegment* s = node; s != nullptr && guard < 1000000; s = s->next, ++guard) {
        if (s->count < 1) {
            length += piece->perimeter;
            continue;
        }
        bool backward = s->start < 0;
        int i = ((backward ? ~s->start : s->start) % n + n) % n;
        int step = backward ? n - 1 : 1;
        if (inPlace) {
            for (int k = 0; k < s->count; ++k) {
                int j = i + step;
                if (j >= n)
                    j -= n;
                length += std::hypot(p[j].x - p[i].x, p[j].y - p[i].y);
                i = j;
            }
            continue;
        }
        for (int k = 0; k < s->count; ++k) {
            int j = (i + step) % n;
            length += OutlinePointDistance(piece, i, j);
            i = j;
        }
    }
    return length;
}

double GetMarkerCutLength(int skipOutside)
{
    const MarkerState& m = Marker();
    int wasLocked = LockAllPieces();
    double total = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.flags & ItemIsBlock)
            continue;
        int pieceIndex = FindPieceIndex(item.piece);
        if (pieceIndex < 0 || (skipOutside && GetItemOutsideSide(i) != 0))
            continue;
        const PieceRecord* piece = LockedPiece(pieceIndex);
        const PieceRecord* measured =
            piece->netOutline != nullptr && piece->bufferCode != DirNone ? piece->netOutline : piece;
        total += GetCutLength(measured, &item.cutChain);
    }
    if (!wasLocked)
        UnlockAllPieces();
    return total;
}

namespace {

void ScaleAbout(PieceRecord* record, double sx, double sy, double cx, double cy, int withNetOutline,
                int withInternals);

void MapPoint(double& x, double& y, double sx, double sy, double cx, double cy)
{
    x = cx + sx * (x - cx);
    y = cy + sy * (y - cy);
}

void ScaleAbout(PieceRecord* record, double sx, double sy, double cx, double cy, int withNetOutline,
                int withInternals)
{
    if (record == nullptr || IsComposite(record))
        return;
    for (int i = 0; i < record->pointCount; ++i) {
        InterfacePoint& p = record->points[static_cast<std::size_t>(i)];
        MapPoint(p.x, p.y, sx, sy, cx, cy);
    }
    if (HasEntries(record->arcs))
        for (ArcSection& section : *record->arcs)
            section.radius = 0.0;
    record->area *= sx * sy;
    double area = 0.0, perimeter = 0.0;
    std::uint32_t clockwise = 1;
    ComputeAreaAndPerimeter(record, &area, &perimeter, &clockwise);
    record->perimeter = perimeter;
    if (HasEntries(record->holes)) {
        for (PieceRecord* hole : *record->holes) {
            ScaleAbout(hole, sx, sy, cx, cy, withNetOutline, withInternals);
            if (hole != nullptr && hole->bufferCode != 500 && !record->isBlock)
                record->perimeter += hole->perimeter;
        }
    }
    record->bufferSize *= sx;
    if (withNetOutline && record->netOutline != nullptr)
        ScaleAbout(record->netOutline, sx, sy, cx, cy, 0, 0);
    if (withInternals && HasEntries(record->internals)) {
        for (InternalObject& object : *record->internals) {
            switch (object.kind) {
            case InternalButton:
            case InternalText:
            case InternalCircle:
            case InternalArc: MapPoint(object.x, object.y, sx, sy, cx, cy); break;
            case InternalDartPoint:
                MapPoint(object.dartX, object.dartY, sx, sy, cx, cy);
                MapPoint(object.x2, object.y2, sx, sy, cx, cy);
                MapPoint(object.x, object.y, sx, sy, cx, cy);
                break;
            case InternalContour:
                ScaleAbout(object.contour, sx, sy, cx, cy, 0, 1);
                MapPoint(object.x2, object.y2, sx, sy, cx, cy);
                MapPoint(object.x, object.y, sx, sy, cx, cy);
                break;
            case NotchPlain: break;
            default:
                if (object.kind >= 1 && object.kind <= 16) {
                    MapPoint(object.x2, object.y2, sx, sy, cx, cy);
                    MapPoint(object.x, object.y, sx, sy, cx, cy);
                }
                break;
            }
        }
    }
}

}  // namespace

void ScalePieceRecord(PieceRecord* record, double sx, double sy, int withNetOutline, int withInternals)
{
    if (record == nullptr || IsComposite(record))
        return;
    double cx = 0.0, cy = 0.0;
    if (record->pointCount > 0) {
        double x0, y0, x1, y1;
        GetPieceBounds(record, &x0, &y0, &x1, &y1);
        cx = (x0 + x1) / 2.0;
        cy = (y0 + y1) / 2.0;
    }
    ScaleAbout(record, sx, sy, cx, cy, withNetOutline, withInternals);
    // The piece label keeps its place: the marker's label fitting is not built yet.
}

void ScalePieceHandle(PieceRecord* handle, double sx, double sy, int withNetOutline, int withInternals)
{
    if (handle != nullptr)
        ScalePieceRecord(handle, sx, sy, withNetOutline, withInternals);
}

}  // namespace laymor
