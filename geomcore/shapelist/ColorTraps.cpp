/*
 * Runs a pass that finds the visible faces and their shared boundaries, then sorts the faces into
 * one bucket per group. Each boundary adds its band to the bucket of its own face, so all bands
 * must be built before the buckets are united and emitted. The builder holds the points and
 * segments for the whole call.
 */
#include "geomcore/shapelist/ColorTraps.h"

#include <memory>

ColorTrapBuilder::ColorTrapBuilder(const TrapGroups& groups, double trapWidth, double keepAwayDistance,
                                   enumTrapType type, enumTrapBorder border, enumTrapCorner corner,
                                   double tol)
    : tolerance(tol), parameters(type, border, corner, &groups, trapWidth, keepAwayDistance, 0.0)
{}

ColorTrapBuilder::~ColorTrapBuilder()
{
    // Matters when Build leaves by an exception: records already handed over are freed through the
    // buckets, those still waiting through faces.
    FreeBuckets();
    for (GeomShapeRecord* f : faces)
        delete f;
}

void ColorTrapBuilder::FreeBuckets()
{
    for (std::deque<GeomShapeRecord*>* bucket : buckets) {
        for (GeomShapeRecord* r : *bucket)
            delete r;
        delete bucket;
    }
    // Emptying the list lets the destructor call this again after Build without a double delete.
    buckets.clear();
}

std::deque<GeomShapeRecord*>& ColorTrapBuilder::BucketOf(const GeomShapeRecord& face)
{
    const int group = TrapGroupOf(face);
    // With 3 groups there are 4 buckets: group 2 goes to buckets[2], a negative group to
    // buckets[3].
    return *(group < 0 ? buckets.back() : buckets[static_cast<std::size_t>(group)]);
}

bool ColorTrapBuilder::Build(std::deque<InterfaceShape*>& shapes, std::deque<InterfaceShape*>& out)
{
    RunZeroTrapPass(shapes, out, tolerance, parameters, &points, &segments, faces, faceInfos, boundaries);
    if (parameters.trapWidth <= 0.0)
        return true;
    const std::size_t groupCount = parameters.groups ? parameters.groups->size() : 0;
    for (std::size_t k = 0; k <= groupCount; ++k)
        buckets.push_back(new std::deque<GeomShapeRecord*>);
    // The buckets own the faces from here on.
    while (!faces.empty()) {
        // Popped only after the push, so a push that throws leaves the record owned by faces.
        BucketOf(*faces.front()).push_back(faces.front());
        faces.pop_front();
    }
    for (TrapBoundary& b : boundaries)
        TrapOneBoundary(b);
    EmitGroups(out);
    FreeBuckets();
    return true;
}

void ColorTrapBuilder::TrapOneBoundary(TrapBoundary& boundary)
{
    boundary.BuildTraps(BucketOf(*boundary.face), tolerance);
}

void ColorTrapBuilder::EmitGroups(std::deque<InterfaceShape*>& out)
{
    for (std::deque<GeomShapeRecord*>* bucket : buckets) {
        if (bucket->empty())
            continue;
        void* tag = TrapTagOf(*bucket->front());
        if (bucket->size() > 1 && RetryWeldOrShapes(*bucket, out, tag))
            continue;
        // One record, or a union that failed at every tolerance: each record as it
        // is, with the group's tag.
        const std::size_t from = out.size();
        // Only shapes from this index on are retagged; earlier output keeps its tags.
        AppendShapeRecords(*bucket, out);
        for (std::size_t i = from; i < out.size(); ++i)
            out[i]->tag = tag;
    }
}

bool BuildColorTraps(std::deque<InterfaceShape*>& shapes, const TrapGroups& groups,
                     std::deque<InterfaceShape*>& out, double trapWidth, double keepAwayDistance,
                     enumTrapType type, enumTrapBorder border, enumTrapCorner corner, double tolerance,
                     ProgressCallback /*progress*/, ProgressRange /*range*/)
{
    ColorTrapBuilder builder(groups, trapWidth, keepAwayDistance, type, border, corner, tolerance);
    return builder.Build(shapes, out);
}
