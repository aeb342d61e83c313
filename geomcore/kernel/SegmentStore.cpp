/*
 * Appends segments by value to one container per class, chosen by the segment's kind, and hands
 * out pointers to the stored elements. The kind is only a tag, so the actual class is checked
 * before a copy is made. Add leaves its source alone and reports a mismatch as std::bad_cast,
 * while Adopt takes the source over and reports AlgoException codes. PointStore appends points in
 * the same way.
 */
#include "geomcore/kernel/SegmentStore.h"

#include <new>
#include <typeinfo>

namespace {

// Only whether it is a T, where the caller keeps the segment as it is.
template <class T>
void CheckClass(const GeomSegment& segment)
{
    // The typeid comparison settles the exact class cheaply; the dynamic_cast runs only for a
    // class derived from T or a mismatch.
    if (typeid(segment) != typeid(T) && !dynamic_cast<const T*>(&segment))
        throw std::bad_cast();
}

template <class T>
const T& AsClassOrThrow(const GeomSegment& segment)
{
    if (const T* exact = SegmentAs<T>(segment))
        return *exact;
    throw std::bad_cast();
}

}  // namespace

GeomSegmentStore::GeomSegmentStore() = default;

GeomSegmentStore::~GeomSegmentStore() = default;

GeomLine* GeomSegmentStore::NewLine()
{
    m_lines.push_back(m_lineScratch);
    return &m_lines.back();
}

GeomArc* GeomSegmentStore::NewArc()
{
    m_arcs.push_back(m_arcScratch);
    return &m_arcs.back();
}

GeomBezier3* GeomSegmentStore::NewBezier3()
{
    m_beziers.push_back(m_bezierScratch);
    return &m_beziers.back();
}

GeomSegment* GeomSegmentStore::Add(const GeomSegment& segment)
{
    switch (segment.kind) {
    case GeomKindLine: m_lines.push_back(AsClassOrThrow<GeomLine>(segment)); return &m_lines.back();
    case GeomKindArc: m_arcs.push_back(AsClassOrThrow<GeomArc>(segment)); return &m_arcs.back();
    case GeomKindBezier3: m_beziers.push_back(AsClassOrThrow<GeomBezier3>(segment)); return &m_beziers.back();
    default: ThrowAlgoException(AlgoDegenerate);
    }
}

// Accepts the same pairs of kind and class as Add, but returns the caller's own pointer and stores
// nothing, so ownership does not move.
GeomSegment* GeomSegmentStore::CheckedOther(GeomSegment* segment)
{
    switch (segment->kind) {
    case GeomKindLine: CheckClass<GeomLine>(*segment); return segment;
    case GeomKindArc: CheckClass<GeomArc>(*segment); return segment;
    case GeomKindBezier3: CheckClass<GeomBezier3>(*segment); return segment;
    default: ThrowAlgoException(AlgoDegenerate);
    }
}

GeomSegment* GeomSegmentStore::Adopt(GeomSegment* segment)
{
    if (!segment)
        ThrowAlgoException(AlgoInvalidInput);
    GeomSegment* stored = nullptr;
    try {
        switch (segment->kind) {
        case GeomKindLine: {
            const auto* line = SegmentAs<GeomLine>(*segment);
            if (!line)
                ThrowAlgoException(AlgoNoMemory);
            m_lines.push_back(*line);
            stored = &m_lines.back();
            break;
        }
        case GeomKindArc: {
            const auto* arc = SegmentAs<GeomArc>(*segment);
            if (!arc)
                ThrowAlgoException(AlgoNoMemory);
            m_arcs.push_back(*arc);
            stored = &m_arcs.back();
            break;
        }
        case GeomKindBezier3: {
            const auto* curve = SegmentAs<GeomBezier3>(*segment);
            if (!curve)
                ThrowAlgoException(AlgoNoMemory);
            m_beziers.push_back(*curve);
            stored = &m_beziers.back();
            break;
        }
        default: ThrowAlgoException(AlgoDegenerate);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory while appending reaches the caller as the same code as a class
        // mismatch.
        ThrowAlgoException(AlgoNoMemory);
    }
    // Deleted only once the copy is stored: any throw above leaves the segment with the caller.
    // Afterwards the old pointer is dead and only the returned one may be used.
    delete segment;
    return stored;
}

InterfacePoint* PointStore::NewPoint()
{
    m_points.push_back(m_scratch);
    return &m_points.back();
}

InterfacePoint* PointStore::NewPoint(const InterfacePoint& p)
{
    m_points.push_back(p);
    return &m_points.back();
}
