/*
 * Compacts the placed pieces of the marker through the library's Compaction call and shifts the
 * items by the displacements it gives back. RunSqueeze leads: it stamps the clock, has
 * CollectSqueezeInput turn the items into outlines measured from the window's start corner, runs
 * the library and moves each item by the result of the outermost item carrying it. During the run
 * the library calls SqueezeProgressCallback, which shares the clock and the stop request with
 * RunSqueeze and ends the run through a stop code. The settings are kept as one comma-separated
 * line, written and parsed in the same field order.
 */
#include "laymor/nesting/Squeeze.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "compact/compaction/Compaction.h"
#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/nesting/EngineNesting.h"
#include "misc/LogFile.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

// The table is built on the first call, so the hook registration at the end can reach it whatever
// the order in which static objects are initialised.
SqueezeHooks& SqueezeSlots()
{
    static SqueezeHooks hooks;
    return hooks;
}

namespace {

// Start and lastRefresh are milliseconds on the scale of NowMs, timeLimit is in minutes.
// RunSqueeze fills it before the library starts, because the callback has no other way to learn
// them.
struct SqueezeClock {
    long long start = 0;
    long long lastRefresh = 0;
    int timeLimit = 0;
};
SqueezeClock& Clock()
{
    static SqueezeClock clock;
    return clock;
}

// A tick hook takes precedence over the steady clock. The two may count from different origins, so
// the values are good only for differences, and the source must stay the same during a run.
long long NowMs()
{
    using namespace std::chrono;
    if (EngineNesting().TickCount)
        return EngineNesting().TickCount();
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct CodeButton {
    int code;
    const char* caption;
};
// Zero is not listed here: in the parameters it marks an unused place, which RunSqueeze passes
// over when logging.
constexpr CodeButton kCodes[] = {
    {1, "Ignore double lines"}, {2, "Cut loops"}, {3, "Delete small inners"}, {4, "Area"}, {5, "FixSegment"}};

// The memory figures of /proc/meminfo, KiB (read is false when there are none).
struct MemInfo {
    long long memTotal = 0, memAvailable = 0, swapTotal = 0, swapFree = 0;
    bool read = false;
};
// Takes a key and a number, then drops the rest of the line with the unit. A missing file, or a
// line without a number after its key, ends the loop, and what was read up to there stands.
MemInfo ReadMemInfo()
{
    MemInfo info;
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    long long value = 0;
    while (in >> key >> value) {
        std::getline(in, unit);
        long long* field = key == "MemTotal:"       ? &info.memTotal
                           : key == "MemAvailable:" ? &info.memAvailable
                           : key == "SwapTotal:"    ? &info.swapTotal
                           : key == "SwapFree:"     ? &info.swapFree
                                                    : nullptr;
        if (field != nullptr) {
            *field = value;
            info.read = true;
        }
    }
    return info;
}

// The page file's size and the part in use, KiB: memory and swap together.
void PageFileKiB(long long* total, long long* used)
{
    // With 8000 of memory, 2000 of swap, 5000 available and 1500 of swap free, the total is 10000
    // and the part in use 3500. Without figures both are 0.
    const MemInfo info = ReadMemInfo();
    *total = info.memTotal + info.swapTotal;
    *used = *total - info.memAvailable - info.swapFree;
}

// A fixed piece as the compaction takes it: the part of it on the marker (the library's
// positions are never below 0, and what lies beyond the marker's edges is in nobody's
// way). Points beyond the start or the edges are brought onto them, which keeps the
// outline round the same part of the marker; the runs that then lie along an edge are
// taken by their ends.
void KeepOnMarker(std::vector<InterfacePoint>& poly, double width)
{
    // Exact comparison works here because the clamping sets points to precisely 0 or width. There
    // is no test for a far edge in x, as x is bounded only from below.
    const auto onOneEdge = [width](const InterfacePoint& a, const InterfacePoint& b,
                                   const InterfacePoint& c) {
        return (a.y == 0.0 && b.y == 0.0 && c.y == 0.0) || (a.y == width && b.y == width && c.y == width) ||
               (a.x == 0.0 && b.x == 0.0 && c.x == 0.0);
    };
    std::vector<InterfacePoint> kept;
    kept.reserve(poly.size());
    for (InterfacePoint q : poly) {
        q = {std::max(q.x, 0.0), std::clamp(q.y, 0.0, width)};
        // Clamping can bring neighbouring points onto the same spot; only the first is kept.
        if (!kept.empty() && q.x == kept.back().x && q.y == kept.back().y)
            continue;
        // Drops the middle one of three points on one edge. With width 100, the points (10,120),
        // (20,130), (30,110) become (10,100), (20,100), (30,100), and (20,100) goes.
        while (kept.size() >= 2 && onOneEdge(kept[kept.size() - 2], kept.back(), q))
            kept.pop_back();
        kept.push_back(q);
    }
    std::size_t first = 0;
    // The outline is a ring, so the same two tests are made across the seam from last point to
    // first. Each round takes off one point at either end, and fewer than three points end it,
    // which keeps the index first + 1 valid.
    for (bool again = true; again && kept.size() - first >= 3;) {
        again = false;
        const InterfacePoint &a = kept[kept.size() - 2], &b = kept.back(), &c = kept[first];
        if ((b.x == c.x && b.y == c.y) || onOneEdge(a, b, c)) {
            kept.pop_back();
            again = true;
        } else if (onOneEdge(b, c, kept[first + 1])) {
            // Moving the start on drops the first point without shifting the others; the copy at
            // the end begins from there.
            ++first;
            again = true;
        }
    }
    // A piece wholly beyond an edge keeps its outline: the library refuses it as before.
    if (kept.size() - first >= 3)
        poly.assign(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
}

// Whether every point of the outline lies in or on the placed outline, one inside it.
bool LiesWithin(const std::vector<InterfacePoint>& outline, const PieceRecord* placed, double sx, double sy)
{
    // Touching alone is not enough: an outline with all its points on the other's edge has none
    // inside and does not count as lying within. An empty outline gives false too.
    bool inside = false;
    for (const InterfacePoint& q : outline) {
        // The outline is relative to the window corner, the placed one to the marker, so the
        // corner is added back.
        const int at = PointInPieceOutline(placed, q.x + sx, q.y + sy);
        if (at == 0)
            return false;
        inside = inside || at == 2;
    }
    return inside;
}

// For every placed item, the outermost item it lies inside of (a block it belongs to, a
// piece in whose hole it lies), or itself. The outlines are the items' placed ones, from
// the window's start corner (sx, sy).
std::vector<int> FindCarriers(const std::vector<std::vector<InterfacePoint>>& outlines, double sx, double sy)
{
    const MarkerState& m = Marker();
    const int n = m.Items.count;
    std::vector<int> carrier(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        carrier[static_cast<std::size_t>(i)] = i;
    std::vector<int> holders;
    // Only blocks and pieces with holes can carry anything. When there are none, each item stays
    // its own carrier and the costly tests are left out.
    for (int h = 0; h < n; ++h) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(h)];
        if (IsBlockItem(item) || (item.piece != nullptr && item.piece->holeCount > 0))
            holders.push_back(h);
    }
    if (holders.empty())
        return carrier;
    // Allowance for the box comparison, so that an item flush with its holder's edge is not lost
    // to rounding.
    constexpr double kEps = 0.001;
    PieceRecord* scratch = AllocScratchPiece();
    for (const int h : holders) {
        const PlacedItem& holder = m.Items.items[static_cast<std::size_t>(h)];
        const bool block = IsBlockItem(holder);
        bool placed = false;
        for (int i = 0; i < n; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            // The boxes sort out most pairs cheaply. An item that already has a carrier is passed
            // over: the first holder found is enough, since the chain to the outermost is followed
            // afterwards.
            if (i == h || carrier[static_cast<std::size_t>(i)] != i || item.minX < holder.minX - kEps ||
                item.minY < holder.minY - kEps || item.maxX > holder.maxX + kEps ||
                item.maxY > holder.maxY + kEps)
                continue;
            bool within = false;
            if (block) {
                within = IsItemInsideBlock(i, h) != 0;
            } else if (scratch != nullptr) {
                // The holder's outline is fetched only when a first candidate passes the box test,
                // and then serves for the other items.
                placed = placed || GetPlacedOutline(scratch, h, 0) != 0;
                within = placed && LiesWithin(outlines[static_cast<std::size_t>(i)], scratch, sx, sy);
            }
            if (within)
                carrier[static_cast<std::size_t>(i)] = h;
        }
    }
    if (scratch != nullptr)
        ReleaseScratchPiece();
    // Each to the outermost: a chain is followed as far as there are items.
    for (int i = 0; i < n; ++i) {
        int c = carrier[static_cast<std::size_t>(i)];
        // The step limit matters when items lie in each other. With 0 carried by 1 and 1 by 0, the
        // walk from 0 ends without reaching an item that carries itself, so 0 becomes its own
        // carrier and 1 then follows 0.
        for (int step = 0; step < n && carrier[static_cast<std::size_t>(c)] != c; ++step)
            c = carrier[static_cast<std::size_t>(c)];
        // After this pass every carrier is its own carrier, on which the index table in
        // CollectSqueezeInput relies.
        carrier[static_cast<std::size_t>(i)] = carrier[static_cast<std::size_t>(c)] == c ? c : i;
    }
    return carrier;
}

}  // namespace

void ResetSqueezeClock() { Clock() = SqueezeClock{}; }

// An unknown code gives an empty text, not null, so the result can go straight into a %s.
const char* ConvertorCodeCaption(int code)
{
    for (const CodeButton& b : kCodes)
        if (b.code == code)
            return b.caption;
    return "";
}

// Listed is the caller's running count of places filled, raised only on success. The limit is the
// smaller of m_ConvertorCodeCount and the array size, so the count must be set before codes are
// added.
bool AddConvertorCode(SqueezeParameters* p, int* listed, int code)
{
    if (*listed >= p->m_ConvertorCodeCount || *listed >= kMaxConvertorCodes)
        return false;
    p->m_ConvertorCodes[(*listed)++] = code;
    return true;
}

std::string FormatSqueezeSettings(const SqueezeParameters& p)
{
    char text[512];
    const int* c = p.m_ConvertorCodes;
    // Twenty fields, in the order ParseSqueezeSettings reads them; a change here needs the same
    // change there. Numbers with a fraction keep six decimals. The m_ConvertorCodeCount is not
    // written, so loading leaves it as it is.
    std::snprintf(text, sizeof text, "%d,%f,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", p.m_Loops,
                  static_cast<double>(p.m_Gap), static_cast<double>(p.m_MinDistTol),
                  static_cast<double>(p.m_MaxOverlapTol), p.m_TimeLimit, p.m_NoProgressLoopsLimit,
                  p.m_Log ? 1 : 0, p.m_MinkLog ? 1 : 0, p.m_Strict ? 1 : 0, c[0], c[1], c[2], c[3], c[4],
                  c[5], c[6], c[7], c[8], c[9], p.m_CompactView ? 1 : 0);
    return text;
}

// Fields are taken over as far as the text can be read, the others keep their values. "5,0.5" sets
// m_Loops and m_Gap and still returns false, so false does not mean that p is unchanged.
bool ParseSqueezeSettings(const std::string& text, SqueezeParameters* p)
{
    if (text.empty())
        return false;
    int loops = 0, time = 0, noProgress = 0, log = 0, mink = 0, strict = 0, view = 0;
    float gap = 0, minDist = 0, maxOverlap = 0;
    int c[kMaxConvertorCodes] = {};
    const int read =
        std::sscanf(text.c_str(), "%d,%f,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &loops, &gap,
                    &minDist, &maxOverlap, &time, &noProgress, &log, &mink, &strict, &c[0], &c[1], &c[2],
                    &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &view);
    if (read >= 1)
        p->m_Loops = loops;
    if (read >= 2)
        p->m_Gap = gap;
    if (read >= 3)
        p->m_MinDistTol = minDist;
    if (read >= 4)
        p->m_MaxOverlapTol = maxOverlap;
    if (read >= 5)
        p->m_TimeLimit = time;
    if (read >= 6)
        p->m_NoProgressLoopsLimit = noProgress;
    if (read >= 7)
        p->m_Log = log != 0;
    if (read >= 8)
        p->m_MinkLog = mink != 0;
    if (read >= 9)
        p->m_Strict = strict != 0;
    // Code i is field 10 + i: with 12 fields read, codes 0 to 2 are taken.
    for (int i = 0; i < kMaxConvertorCodes && read >= 10 + i; ++i)
        p->m_ConvertorCodes[i] = c[i];
    if (read >= 20)
        p->m_CompactView = view != 0;
    return read == 20;
}

bool LoadSqueezeSettings(SqueezeParameters* p)
{
    return ParseSqueezeSettings(
        platform::GetProfileString(platform::kVelmoraIni, kSqueezeSection, kSqueezeKey, ""), p);
}

void SaveSqueezeSettings(const SqueezeParameters& p)
{
    platform::WriteProfileString(platform::kVelmoraIni, kSqueezeSection, kSqueezeKey,
                                 FormatSqueezeSettings(p));
}

// Codes 4, 5 and 8 are the ones SqueezeProgressCallback sets as stop codes, so the two must agree.
std::string SqueezeResultText(int result)
{
    switch (result) {
    case 0: return "Compaction finished Successfully";
    case 1: return "Compaction couldn't move the pieces without creating overlaps";
    case 2: return "Compaction stopped because the loops limit was reached";
    case 3: return "Compaction stopped because convergence was reached";
    case 4: return "Compaction stopped because the time limit was reached";
    case 5: return "Compaction stopped because the user requested to stop";
    case 6: return "Compaction failure";
    case 7: return "No progress reached";
    case 8: return "Not enough memory";
    default: return "?";
    }
}

long long SqueezeAvailableMemory()
{
    if (EngineNesting().AvailableMemory)
        return EngineNesting().AvailableMemory();
    const MemInfo info = ReadMemInfo();
    // Bytes from KiB. Without figures 1 TiB is returned, so that an unreadable source does not
    // look like a shortage.
    return info.read ? (info.memAvailable + info.swapFree) * 1024 : (1LL << 40);
}

// Called by the library during the run. Where several reasons hold, the last assignment wins: time
// limit over user stop, user stop over memory. With no reason the stop code goes back as it came.
int32_t SqueezeProgressCallback(CompactionProgress* block)
{
    if (SqueezeAvailableMemory() < kSqueezeMemoryFloor)
        block->stopCode = 8;
    SqueezeClock& c = Clock();
    const long long now = NowMs();
    // The marker display is told at most once in five seconds, however often the library calls.
    if (now > c.lastRefresh + 5000) {
        NoteMarkerChanged(kMarkerStatusChanged);
        c.lastRefresh = now;
    }
    EngineNesting().NestingProgress = block->progress;
    // Messages are handled before the stop request is read, so a stop made while they are handled
    // takes effect in this same call.
    platform::CallHook(NestingHooks().PumpMessages);
    if (EngineNesting().StopRequested)
        block->stopCode = 5;
    // Minutes to milliseconds: a limit of 2 ends the run once 120000 ms have passed since the
    // start. The cast keeps the product from overflowing an int.
    if (now > c.start + static_cast<long long>(c.timeLimit) * 60000)
        block->stopCode = 4;
    return block->stopCode;
}

// Fills the outlines of the outermost items, their fixed marks and the index by which each item
// finds its result. On false only the name in missing is of use; the other members are half
// filled.
bool CollectSqueezeInput(SqueezeInput* in)
{
    const MarkerState& m = Marker();
    const int n = m.Items.count;
    in->polygons.assign(static_cast<std::size_t>(n), {});
    in->fixed.assign(static_cast<std::size_t>(n) + 1, 0);
    in->missing.clear();
    const NestingWindowValues& w = m.NestingWindow;
    // An active window makes its start corner the origin and its height the width. With y0 10 and
    // y1 150 the width is 140, and a point at y 30 is handed over at 20.
    const double sx = w.active ? w.x0 : 0.0, sy = w.active ? w.y0 : 0.0;
    in->width = w.active ? w.y1 - w.y0 : m.MarkerWidth;
    bool anySelected = false;
    PieceRecord* scratch = AllocScratchPiece();
    for (int i = 0; i < n; ++i) {
        // An outline needs three points at least; one item without it refuses the whole input.
        const bool ok = scratch != nullptr && GetPlacedOutline(scratch, i, 0) && scratch->pointCount >= 3;
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!ok) {
            in->missing = GetPieceName(item.piece);
            if (scratch != nullptr)
                ReleaseScratchPiece();
            return false;
        }
        // What is not selected stays fixed, provided something is selected; with no selection at
        // all the marks are cleared below and everything may move.
        if (item.flags & ItemSelected)
            anySelected = true;
        else
            in->fixed[static_cast<std::size_t>(i)] = 1;
        auto& poly = in->polygons[static_cast<std::size_t>(i)];
        poly.reserve(static_cast<std::size_t>(scratch->pointCount));
        for (int k = 0; k < scratch->pointCount; ++k) {
            const InterfacePoint& q = scratch->points[static_cast<std::size_t>(k)];
            poly.push_back({q.x - sx, q.y - sy});
        }
        // Every polygon runs counter-clockwise.
        if (TwiceSignedArea(poly) < 0)
            std::reverse(poly.begin(), poly.end());
    }
    if (scratch != nullptr)
        ReleaseScratchPiece();
    if (!anySelected)
        std::fill(in->fixed.begin(), in->fixed.end(), 0);
    // A piece inside another (the pieces of a block, a piece in a hole of another) moves
    // with it: the library would find the two over each other and move nothing. Only the
    // outermost pieces are compacted; a unit stays put when its outer piece is fixed or
    // any of its pieces is folded (a folded piece lies across the fold edge, its centre on
    // it: the compaction would move it off the fold).
    const std::vector<int> carrier = FindCarriers(in->polygons, sx, sy);
    // Starts from each item's own mark, without the extra entry at the end. The selection of a
    // carried piece has no say: unselected inside a selected outer piece, it moves along.
    std::vector<int32_t> unitFixed(in->fixed.begin(), in->fixed.end() - 1);
    for (int i = 0; i < n; ++i) {
        const int c = carrier[static_cast<std::size_t>(i)];
        if (m.Items.items[static_cast<std::size_t>(i)].foldCode > 0)
            unitFixed[static_cast<std::size_t>(c)] = 1;
    }
    // The outlines are taken out so that the list can be refilled with the outermost ones only.
    // FindCarriers needed all of them, so this cannot come earlier.
    std::vector<std::vector<InterfacePoint>> all = std::move(in->polygons);
    in->polygons.clear();
    in->fixed.clear();
    in->items.clear();
    // Index of the item's result among the compacted outlines. Of four items with item 1 lying in
    // item 2, the outlines are those of 0, 2 and 3, and the table reads 0, 1, 1, 2.
    in->movesWith.assign(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i)
        if (carrier[static_cast<std::size_t>(i)] == i) {
            in->movesWith[static_cast<std::size_t>(i)] = static_cast<int>(in->polygons.size());
            in->items.push_back(i);
            in->fixed.push_back(unitFixed[static_cast<std::size_t>(i)]);
            in->polygons.push_back(std::move(all[static_cast<std::size_t>(i)]));
            // A fixed piece is handed over by its part on the marker.
            if (in->fixed.back())
                KeepOnMarker(in->polygons.back(), in->width);
        }
    // The list of fixed marks has one entry more than there are outlines.
    in->fixed.push_back(0);
    // Filling in place is possible because a carrier's own entry maps to itself and so does not
    // change during the pass.
    for (int i = 0; i < n; ++i)
        in->movesWith[static_cast<std::size_t>(i)] =
            in->movesWith[static_cast<std::size_t>(carrier[static_cast<std::size_t>(i)])];
    return true;
}

// Returns the library's result, or -1 when there is nothing to compact or an outline is missing.
// The result stays the same when the move is taken back for length, so a caller cannot tell that
// from it.
int RunSqueeze(const SqueezeParameters& p, const std::string& markerPath)
{
    MarkerState& m = Marker();
    SqueezeClock& clock = Clock();
    clock.start = NowMs();
    clock.lastRefresh = clock.start;
    RemoveItemsOutsideWindow();
    // Read only after the call above, so that the indexes fit the items that take part.
    const int n = m.Items.count;
    if (n == 0)
        return -1;
    SaveSqueezeSettings(p);

    // Every outline first: a piece without one refuses the squeeze before anything moves.
    SqueezeInput in;
    if (!CollectSqueezeInput(&in)) {
        platform::CallHook(SqueezeSlots().ShowMessage,
                           "The piece \"" + in.missing +
                               "\" has no outline to compact: the squeeze is not run.");
        return -1;
    }
    std::vector<std::vector<InterfacePoint>>& polygons = in.polygons;
    std::vector<int32_t>& fixed = in.fixed;
    const double width = in.width;
    m.NestingBusyState = 3;
    CLogFile log("compact.txt", p.m_Log ? 1 : 0);
    long long pageTotal = 0, pageUsed = 0;
    PageFileKiB(&pageTotal, &pageUsed);
    log.Add("Limit: %lld Used:%lld", pageTotal, pageUsed);
    // The heads point into the outlines' own storage, so the polygons must not be resized or moved
    // until Compaction has returned.
    std::vector<InterfacePoint*> heads;
    std::vector<int32_t> counts;
    long long points = 0;
    for (auto& poly : polygons) {
        heads.push_back(poly.data());
        counts.push_back(static_cast<int32_t>(poly.size()));
        points += static_cast<long long>(poly.size());
    }
    CompactionSetCallbackFunction(SqueezeProgressCallback);
    // Set before the library starts, as the callback reads it. The time counts from clock.start,
    // so collecting the outlines is part of it.
    clock.timeLimit = p.m_TimeLimit;
    log.Add("%s num_placed %d npoints %lld", markerPath.c_str(), n, points);
    log.Add("m_Gap %f m_Loops %d m_MinDistTol %f m_MaxOverlapTol %f ", static_cast<double>(p.m_Gap),
            p.m_Loops, static_cast<double>(p.m_MinDistTol), static_cast<double>(p.m_MaxOverlapTol));
    log.Add("m_TimeLimit %d m_NoProgressLoopsLimit %d ", p.m_TimeLimit, p.m_NoProgressLoopsLimit);
    for (int i = 0; i < p.m_ConvertorCodeCount && i < kMaxConvertorCodes; ++i)
        if (p.m_ConvertorCodes[i] != 0)
            log.Add("ConvertorCode %s", ConvertorCodeCaption(p.m_ConvertorCodes[i]));
    // Measured before anything moves: it is the yardstick for taking the squeeze back.
    double lengthBefore = GetMarkerUsedLength(1), effBefore = 0.0;
    {
        double u = 0, wd = 0, area = 0, cut = 0;
        GetMarkerStatistics(&u, &wd, &area, &effBefore, &cut, 1);
    }
    log.Add("Area Delete %d ", 0);
    PageFileKiB(&pageTotal, &pageUsed);
    log.Add("Limit: %lld Total:%lld", pageTotal, pageUsed);
    const int compacted = static_cast<int>(polygons.size());
    // Filled with zeros, so an entry the library leaves alone means no displacement.
    std::vector<InterfacePoint> results(static_cast<std::size_t>(compacted) + 1, InterfacePoint{0, 0});
    int32_t codes[kMaxConvertorCodes];
    std::copy(std::begin(p.m_ConvertorCodes), std::end(p.m_ConvertorCodes), codes);
    // One bit each: strict with the Minkowski log, for example, gives 1 + 4 = 5.
    const int options = (p.m_Strict ? 1 : 0) + 2 * (p.m_Log ? 1 : 0) + 4 * (p.m_MinkLog ? 1 : 0);
    const int result =
        Compaction(results.data(), compacted, heads.data(), counts.data(), width, p.m_Gap, p.m_Loops,
                   p.m_MinDistTol, p.m_MaxOverlapTol, p.m_TimeLimit, p.m_NoProgressLoopsLimit, fixed.data(),
                   options, codes, std::min(p.m_ConvertorCodeCount, kMaxConvertorCodes));
    EngineNesting().NestingProgress = -1;
    // Cleared after the run, otherwise a stop asked for now would end the next squeeze at its
    // first callback.
    EngineNesting().StopRequested = 0;
    log.Add("%s finished: %s", markerPath.c_str(), SqueezeResultText(result).c_str());
    if (!p.m_CompactView)
        platform::CallHook(SqueezeSlots().ShowMessage, SqueezeResultText(result));
    m.NestingBusyState = 0;
    // The pieces as they lay: a squeeze that would leave the marker longer is taken back.
    const std::vector<PlacedItem> laid(m.Items.items.begin(), m.Items.items.begin() + n);
    // Result 1 leaves positions and flags alone. With any other, stops included, the displacements
    // in results are applied.
    if (result != 1) {
        // The library's origin shift is in every result: a fixed piece's result is taken
        // off all of them, so fixed pieces stay exactly put.
        InterfacePoint shift{0, 0};
        // The first fixed outline serves as reference. If its result is (3, 0) and a moving piece
        // has (-7, 0), that piece moves by -10. With nothing fixed the shift stays zero.
        for (int k = 0; k < compacted; ++k)
            if (fixed[static_cast<std::size_t>(k)]) {
                shift = results[static_cast<std::size_t>(k)];
                break;
            }
        // Each piece moves as the outermost piece it lies in.
        for (int i = 0; i < n; ++i) {
            PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            // Done ahead of the test for fixed, so fixed items lose these marks too; the overlap
            // tests at the end work on the final positions.
            item.flags &= ~(ItemSelected | ItemOverlaps | ItemLegalIntersection);
            const std::size_t k = static_cast<std::size_t>(in.movesWith[static_cast<std::size_t>(i)]);
            if (fixed[k])
                continue;
            MoveItem(i, results[k].x - shift.x, results[k].y - shift.y);
        }
        // Checked once all items have moved, with 0.001 of tolerance: from 500, a length of
        // 500.0005 is accepted, 500.002 is taken back.
        if (GetMarkerUsedLength(1) > lengthBefore + 0.001)
            for (int i = 0; i < n; ++i) {
                PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
                // The whole record is restored except the flags, so the selection and overlap
                // marks cleared above do not return.
                const std::int32_t flags = item.flags;
                item = laid[static_cast<std::size_t>(i)];
                item.flags = flags;
            }
        // Moved pieces make a changed marker: closing it or opening another asks first.
        for (int i = 0; i < n; ++i) {
            const PlacementTransform& now = m.Items.items[static_cast<std::size_t>(i)].transform;
            const PlacementTransform& was = laid[static_cast<std::size_t>(i)].transform;
            // Exact comparison suits this: after a take-back the transforms are copies of the old
            // ones, and the marker does not count as modified.
            if (now.dx != was.dx || now.dy != was.dy) {
                m.MarkerModified = 1;
                break;
            }
        }
    }
    NoteBoardChanged();
    // Every item is tested, also after result 1, and only now that no position changes any more.
    for (int i = 0; i < m.Items.count; ++i)
        TestItemOverlap(i, 0);
    NoteMarkerChanged(kMarkerStatusChanged);
    NoteMarkerChanged(kMarkerUsedLengthChanged);
    double effAfter = 0.0;
    {
        // Only the efficiency is wanted; the other figures are received and dropped.
        double u = 0, wd = 0, area = 0, cut = 0;
        GetMarkerStatistics(&u, &wd, &area, &effAfter, &cut, 1);
    }
    const double lengthAfter = GetMarkerUsedLength(1);
    log.Add("Efficiency before %f Efficiency After %f Delta %f", effBefore * 100, effAfter * 100,
            (effAfter - effBefore) * 100);
    log.Add("Length before %f Length After %f Delta %f", lengthBefore, lengthAfter,
            lengthAfter - lengthBefore);
    return result;
}

}  // namespace laymor

namespace {
// Puts the clock back to zeros, so no times or limit of an earlier run remain after a reset.
void ResetSqueeze() { laymor::ResetSqueezeClock(); }
}  // namespace
VELMORA_STATE_RESET(Document, ResetSqueeze);

using laymor::SqueezeHooks;
namespace {
// Gives the hook table below the same instance from which RunSqueeze calls ShowMessage.
SqueezeHooks& Squeeze() { return laymor::SqueezeSlots(); }
}  // namespace
VELMORA_HOOK_TABLE(SqueezeHooks, Squeeze, ShowMessage);
