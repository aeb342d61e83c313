// Recording the device calls of a drawing through the view, and handing them over again.

#include <cstring>

#include "patrona/canvas/ViewTransform.h"
#include "platform/gdi.h"

void CViewTransform::Record(CPathDeviceCalls::Kind kind, const platform::Point* pts, size_t n)
{
    if (kind == CPathDeviceCalls::Beziers) {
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
    FlushLineRun();
    if (record) {
        record->penX = penX;
        record->penY = penY;
        record->penDevX = penDevX;
        record->penDevY = penDevY;
    }
    record = nullptr;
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
    penX = calls.penX;
    penY = calls.penY;
    penDevX = calls.penDevX;
    penDevY = calls.penDevY;
}

void CViewTransform::AppendDeviceKey(std::vector<double>& key) const
{
    key.insert(key.end(), {wx0, wy0, wx1, wy1, double(left), double(top), double(right), double(bottom),
                           xScale, yScale, dropEmptyLines ? 1.0 : 0.0});
    const platform::Rect* clip = dc ? dc->GetClipRect() : nullptr;
    if (clip)
        key.insert(key.end(), {1.0, double(clip->left), double(clip->top), double(clip->right),
                               double(clip->bottom), double(dc->GetPen().width)});
    else
        key.push_back(0.0);
}
