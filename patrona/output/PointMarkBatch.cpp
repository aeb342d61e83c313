#include "patrona/output/PointMarkBatch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/PathDeviceCalls.h"
#include "platform/gdi.h"
#include "platform/StateReset.h"

namespace {

// Beyond this many cells the gathered markers are drawn one by one: a batch spread over
// a large area (a piece zoomed in) has little overlap to gain from.
constexpr int64_t MaxCells = 1 << 20;

struct Stamp {
    int x, y;
    bool grade;
};

struct Batch {
    int scopes = 0;
    bool allowed = true;
    platform::DC* dc = nullptr;
    platform::Color colour = 0;
    bool clipped = false;
    platform::Rect clip;
    std::vector<Stamp> stamps;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<uint8_t> cells;
    std::vector<platform::Point> outline;
    // The walk being kept, and whether something other than its gathered markers drew.
    CPathMarkCalls* record = nullptr;
    bool spoiled = false;
    bool ownFlush = false;
};

Batch& TheBatch()
{
    static Batch batch;
    return batch;
}

bool SameClip(const Batch& b, const platform::DC& dc)
{
    const platform::Rect* clip = dc.GetClipRect();
    if (!clip)
        return !b.clipped;
    return b.clipped && clip->left == b.clip.left && clip->top == b.clip.top && clip->right == b.clip.right &&
           clip->bottom == b.clip.bottom;
}

// A square of side 2h + 1 as the board draws it: one closed run of one-pixel lines.
void DrawSquare(platform::DC& dc, std::vector<platform::Point>& pts, int x, int y, int h)
{
    pts.assign({{x + h, y - h}, {x + h, y + h}, {x - h, y + h}, {x - h, y - h}});
    dc.MoveTo({x - h, y - h});
    dc.PolylineTo(pts);
}

// The ring of a square of side 2h + 1 into the cells (w wide, origin at ox, oy).
void StampSquare(std::vector<uint8_t>& cells, int w, int x, int y, int h)
{
    uint8_t* top = cells.data() + int64_t(y - h) * w;
    uint8_t* bottom = cells.data() + int64_t(y + h) * w;
    std::fill(top + x - h, top + x + h + 1, uint8_t(1));
    std::fill(bottom + x - h, bottom + x + h + 1, uint8_t(1));
    for (int r = y - h + 1; r < y + h; ++r) {
        uint8_t* row = cells.data() + int64_t(r) * w;
        row[x - h] = row[x + h] = 1;
    }
}

}  // namespace

CPointMarkBatchScope::CPointMarkBatchScope() { ++TheBatch().scopes; }

CPointMarkBatchScope::~CPointMarkBatchScope()
{
    FlushPointMarkers();
    --TheBatch().scopes;
}

void SetPointMarkBatchingAllowed(bool allowed)
{
    FlushPointMarkers();
    TheBatch().allowed = allowed;
}

void ResetPointMarkBatch() { TheBatch() = Batch{}; }
VELMORA_STATE_RESET(Drawing, ResetPointMarkBatch);

bool GatherPointMarker(CViewTransform& view, platform::Color colour, int x, int y, bool grade)
{
    Batch& b = TheBatch();
    platform::DC* dc = view.GetDC();
    if (b.scopes <= 0 || !b.allowed || !dc || dc->GetROP2() != platform::R2_COPYPEN || dc->GetClipPolygon())
        return false;
    // Far points go the way of single lines, which clip them in the device's range.
    if (std::abs(x) > DeviceCoordLimit / 2 || std::abs(y) > DeviceCoordLimit / 2)
        return false;
    if (!b.stamps.empty() && (b.dc != dc || b.colour != colour || !SameClip(b, *dc))) {
        b.ownFlush = true;
        FlushPointMarkers();
        b.ownFlush = false;
    }
    const int h = grade ? 2 : 1;
    if (b.stamps.empty()) {
        b.dc = dc;
        b.colour = colour;
        b.clipped = dc->GetClipRect() != nullptr;
        b.clip = b.clipped ? *dc->GetClipRect() : platform::Rect{};
        b.minX = x - h, b.maxX = x + h, b.minY = y - h, b.maxY = y + h;
    } else {
        b.minX = std::min(b.minX, x - h), b.maxX = std::max(b.maxX, x + h);
        b.minY = std::min(b.minY, y - h), b.maxY = std::max(b.maxY, y + h);
    }
    b.stamps.push_back({x, y, grade});
    // The corners of the drawn squares, as their lines would have extended them.
    view.ExtendDeviceBounds(x - h, y - h);
    view.ExtendDeviceBounds(x + h, y + h);
    if (b.record) {
        b.record->Extend(x - h, y - h);
        b.record->Extend(x + h, y + h);
    }
    return true;
}

void FlushPointMarkers()
{
    Batch& b = TheBatch();
    // Called from elsewhere during a kept walk: something else draws between markers.
    if (b.record && !b.ownFlush)
        b.spoiled = true;
    if (b.stamps.empty())
        return;
    platform::DC& dc = *b.dc;
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, b.colour});
    const int w = b.maxX - b.minX + 1, h = b.maxY - b.minY + 1;
    if (int64_t(w) * h > MaxCells) {
        if (b.record)
            b.spoiled = true;
        for (const Stamp& s : b.stamps) {
            if (s.grade)
                DrawSquare(dc, b.outline, s.x, s.y, 2);
            DrawSquare(dc, b.outline, s.x, s.y, 1);
        }
    } else {
        b.cells.assign(size_t(w) * size_t(h), 0);
        for (const Stamp& s : b.stamps) {
            if (s.grade)
                StampSquare(b.cells, w, s.x - b.minX, s.y - b.minY, 2);
            StampSquare(b.cells, w, s.x - b.minX, s.y - b.minY, 1);
        }
        // Each row's runs of covered cells as one line each (a line leaves out its last
        // pixel), all handed to the device at once.
        b.outline.clear();
        for (int r = 0; r < h; ++r) {
            const uint8_t* row = b.cells.data() + int64_t(r) * w;
            for (int c = 0; c < w;) {
                if (!row[c]) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < w && row[c])
                    ++c;
                b.outline.push_back({b.minX + start, b.minY + r});
                b.outline.push_back({b.minX + c, b.minY + r});
            }
        }
        dc.Lines(b.outline);
        if (b.record && !b.spoiled) {
            b.record->lines.insert(b.record->lines.end(), b.outline.begin(), b.outline.end());
            const Stamp& last = b.stamps.back();
            b.record->runs.push_back({b.colour, b.record->lines.size(), {last.x - 1, last.y + 1}});
        }
    }
    // The pen ends where the last marker's lines ended: back at the first corner of its
    // small square.
    const Stamp& last = b.stamps.back();
    dc.MoveTo({last.x - 1, last.y + 1});
    b.stamps.clear();
    b.dc = nullptr;
}

void BeginPointMarkRecord(CPathMarkCalls& into)
{
    FlushPointMarkers();
    Batch& b = TheBatch();
    into.Clear();
    b.record = &into;
    b.spoiled = false;
}

bool EndPointMarkRecord()
{
    Batch& b = TheBatch();
    if (!b.record)
        return false;
    b.ownFlush = true;
    FlushPointMarkers();
    b.ownFlush = false;
    b.record = nullptr;
    return !b.spoiled;
}

bool PointMarkersGatherOn(CViewTransform& view)
{
    const Batch& b = TheBatch();
    const platform::DC* dc = view.GetDC();
    return b.scopes > 0 && b.allowed && dc && dc->GetROP2() == platform::R2_COPYPEN && !dc->GetClipPolygon();
}

void ReplayPointMarks(CViewTransform& view, const CPathMarkCalls& kept)
{
    FlushPointMarkers();
    if (kept.bounded) {
        view.ExtendDeviceBounds(kept.minX, kept.minY);
        view.ExtendDeviceBounds(kept.maxX, kept.maxY);
    }
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    size_t begin = 0;
    for (const CPathMarkCalls::Run& run : kept.runs) {
        platform::PenScope penScope(dc, platform::Pen{platform::PS_SOLID, 1, run.colour});
        dc->Lines({kept.lines.data() + begin, run.end - begin});
        dc->MoveTo(run.last);
        begin = run.end;
    }
}
