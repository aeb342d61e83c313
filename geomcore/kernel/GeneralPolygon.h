#pragma once
// The exported entry to the polygon generaliser: one coarse closed ring of points
// that encloses a chain of segments or all contours of a shape.

#include <cstdint>
#include <deque>
#include <memory>

#include "geomcore/kernel/InterfaceRecords.h"

// Only the seven low bits mean anything. StraightenSteps, RefineOutline and
// LimitStepRuns are always in force; the caller chooses the other four.
enum GeneralPolygonFlag : std::uint16_t {
    NoRowFill = 0x01,
    StraightenSteps = 0x02,
    KeepOutput = 0x04,
    FillLeftColumns = 0x08,
    FillRightColumns = 0x10,
    RefineOutline = 0x20,
    LimitStepRuns = 0x40
};

enum GeneralizeResult : std::uint16_t {
    GeneralizeDone = 0,
    GeneralizeNoSegments = 1,
    GeneralizeUnknownKind = 101,
    GeneralizeNoOutline = 102,
    GeneralizeRasterFailed = 103
};

class GeneralPolygon;

class GeneralPolygonInterface {
public:
    // Flags 0x66 and tolerance 0.05.
    GeneralPolygonInterface();
    // The tolerance is the cell edge as a fraction of the input's size, never below 0.01.
    GeneralPolygonInterface(std::uint16_t flags, double tolerance);
    ~GeneralPolygonInterface();
    // One owner per implementation object: no copies.
    GeneralPolygonInterface(const GeneralPolygonInterface&) = delete;
    GeneralPolygonInterface& operator=(const GeneralPolygonInterface&) = delete;

    // On GeneralizeDone the new points are appended as heap objects the caller owns
    // (release each with delete); the ring repeats its first point at the end. Any
    // other result leaves the output as it was. Without KeepOutput the output is
    // emptied first (its points are not deleted: they stay the caller's).
    GeneralizeResult GeneralizeSegmentArray(const std::deque<InterfaceSegment*>& segments,
                                            std::deque<InterfacePoint*>& points);
    GeneralizeResult GeneralizeSegmentArray(const InterfaceShape& shape, std::deque<InterfacePoint*>& points);

    const GeneralPolygon& Implementation() const { return *m_impl; }

private:
    std::unique_ptr<GeneralPolygon> m_impl;
};
