// Recording the device calls of a drawing through the view, and handing them over again.

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "patrona/canvas/ViewTransform.h"
#include "platform/gdi.h"

// The count stored with a call has two meanings. For Beziers it is the index of the curve's slot,
// for the other kinds the number of points appended to the flat point list.
void CViewTransform::Record(CPathDeviceCalls::Kind kind, const platform::Point* pts, size_t n)
{
    if (kind == CPathDeviceCalls::Beziers) {
        // Slots are counted apart from the vector's size, so a later recording reuses the storage
        // of an earlier one.
        const size_t i = record->curveCount++;
        if (i == record->curves.size()) {
            record->curves.emplace_back();
            record->prepared.emplace_back();
        }
        record->curves[i].assign(pts, pts + n);
        dc->PrepareBeziers(record->curves[i], record->prepared[i]);
        record->calls.push_back({kind, static_cast<int>(i)});
        return;
    }
    record->calls.push_back({kind, static_cast<int>(n)});
    record->points.insert(record->points.end(), pts, pts + n);
}

void CViewTransform::BeginDeviceRecord(CPathDeviceCalls& into)
{
    // Lines still pending belong to the drawing before the recording, so they go out while no
    // recording is set.
    FlushLineRun();
    into.calls.clear();
    into.points.clear();
    into.curveCount = 0;
    into.bounded = false;
    record = &into;
    recordSpoiled = false;
}

bool CViewTransform::EndDeviceRecord()
{
    // Here the flush comes before the recording is let go, or the last run of lines would be
    // missing from it.
    FlushLineRun();
    if (record) {
        record->penX = penX;
        record->penY = penY;
        record->penDevX = penDevX;
        record->penDevY = penDevY;
    }
    record = nullptr;
    // Ellipses and arcs are drawn but not recorded; they set the spoiled flag, and false tells the
    // caller that the calls do not hold the whole drawing.
    return !recordSpoiled;
}

void CViewTransform::ReplayDeviceCalls(const CPathDeviceCalls& calls)
{
    FlushLineRun();
    if (calls.bounded) {
        ExtendDeviceBounds(calls.minX, calls.minY);
        ExtendDeviceBounds(calls.maxX, calls.maxY);
    }
    if (dc) {
        // Move and Line take one point each, Lines takes its count and Beziers none: a Move, a
        // Lines of 3 and a Line use up five points.
        const platform::Point* p = calls.points.data();
        for (const CPathDeviceCalls::Call& call : calls.calls) {
            const size_t n = static_cast<size_t>(call.count);
            switch (call.kind) {
            case CPathDeviceCalls::Move: dc->MoveTo(*p++); break;
            case CPathDeviceCalls::Line: dc->LineTo(*p++); break;
            case CPathDeviceCalls::Lines:
                dc->PolylineTo({p, n});
                p += n;
                break;
            case CPathDeviceCalls::Beziers: dc->PolyBezierPrepared(calls.curves[n], calls.prepared[n]); break;
            }
        }
    }
    // The pen ends where the recorded drawing left it, so a following LineTo carries on from
    // there.
    penX = calls.penX;
    penY = calls.penY;
    penDevX = calls.penDevX;
    penDevY = calls.penDevY;
}

double CViewTransform::DeviceKey() const
{
    // A repaint asks once for every path it draws, with a few settings at most (the
    // sizes' pens): the last settings seen, each with its number, most recent first.
    using Settings = std::array<double, 17>;
    struct Seen {
        Settings settings{};
        double number = 0.0;
    };
    static std::array<Seen, 8> seen{};
    static double lastNumber = 0.0;
    Settings now{};
    size_t at = 0;
    auto put = [&](std::initializer_list<double> values) {
        for (double v : values)
            now[at++] = v;
    };
    put({wx0, wy0, wx1, wy1, double(left), double(top), double(right), double(bottom), xScale, yScale,
         dropEmptyLines ? 1.0 : 0.0});
    // Without a clip rectangle these six values stay 0; the leading 1 keeps a clip rectangle of
    // zeros distinct from none.
    if (const platform::Rect* clip = dc ? dc->GetClipRect() : nullptr)
        put({1.0, double(clip->left), double(clip->top), double(clip->right), double(clip->bottom),
             double(dc->GetPen().width)});
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i].number != 0.0 && seen[i].settings == now) {
            std::rotate(seen.begin(), seen.begin() + ptrdiff_t(i), seen.begin() + ptrdiff_t(i) + 1);
            return seen[0].number;
        }
    // The oldest entry comes to the front and is overwritten. Numbers only grow, so settings that
    // dropped out and return get a new number, and 0 stays the mark of an empty slot.
    std::rotate(seen.begin(), seen.end() - 1, seen.end());
    seen[0] = {now, lastNumber += 1.0};
    return seen[0].number;
}
