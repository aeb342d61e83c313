#include "geomcore/kernel/SegmentStore.h"

#include <new>

GeomSegmentStore::GeomSegmentStore() = default;

GeomSegmentStore::~GeomSegmentStore() = default;

GeomLine* GeomSegmentStore::NewLine()
{
    lines.push_back(lineScratch);
    return &lines.back();
}

GeomArc* GeomSegmentStore::NewArc()
{
    arcs.push_back(arcScratch);
    return &arcs.back();
}

GeomBezier3* GeomSegmentStore::NewBezier3()
{
    beziers.push_back(bezierScratch);
    return &beziers.back();
}

GeomSegment* GeomSegmentStore::Add(const GeomSegment& segment)
{
    switch (segment.kind) {
    case GeomKindLine:
        lines.push_back(dynamic_cast<const GeomLine&>(segment));
        return &lines.back();
    case GeomKindArc:
        arcs.push_back(dynamic_cast<const GeomArc&>(segment));
        return &arcs.back();
    case GeomKindBezier3:
        beziers.push_back(dynamic_cast<const GeomBezier3&>(segment));
        return &beziers.back();
    default:
        ThrowAlgoException(AlgoDegenerate);
    }
}

GeomSegment* GeomSegmentStore::Adopt(GeomSegment* segment)
{
    if (!segment) ThrowAlgoException(AlgoInvalidInput);
    GeomSegment* stored = nullptr;
    try {
        switch (segment->kind) {
        case GeomKindLine: {
            auto* line = dynamic_cast<GeomLine*>(segment);
            if (!line) ThrowAlgoException(AlgoNoMemory);
            lines.push_back(*line);
            stored = &lines.back();
            break;
        }
        case GeomKindArc: {
            auto* arc = dynamic_cast<GeomArc*>(segment);
            if (!arc) ThrowAlgoException(AlgoNoMemory);
            arcs.push_back(*arc);
            stored = &arcs.back();
            break;
        }
        case GeomKindBezier3: {
            auto* curve = dynamic_cast<GeomBezier3*>(segment);
            if (!curve) ThrowAlgoException(AlgoNoMemory);
            beziers.push_back(*curve);
            stored = &beziers.back();
            break;
        }
        default:
            ThrowAlgoException(AlgoDegenerate);
        }
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
    delete segment;
    return stored;
}

InterfacePoint* PointStore::NewPoint()
{
    points.push_back(scratch);
    return &points.back();
}

InterfacePoint* PointStore::NewPoint(const InterfacePoint& p)
{
    points.push_back(p);
    return &points.back();
}
