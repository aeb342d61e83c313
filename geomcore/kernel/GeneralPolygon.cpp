/*
 * Passes the public generaliser calls on to a single implementation object, which the constructors
 * set up with its flags and tolerance.
 */
#include "geomcore/kernel/GeneralPolygon.h"

#include "geomcore/kernel/PolygonGeneraliser.h"

GeneralPolygonInterface::GeneralPolygonInterface()
    : m_impl(std::make_unique<GeneralPolygon>(StraightenSteps | KeepOutput | RefineOutline | LimitStepRuns,
                                              0.05))
{}

GeneralPolygonInterface::GeneralPolygonInterface(std::uint16_t flags, double tolerance)
    : m_impl(std::make_unique<GeneralPolygon>(flags, tolerance))
{}

// The class header only forward declares GeneralPolygon, and unique_ptr needs the complete type to
// delete it, so the destructor is defined here.
GeneralPolygonInterface::~GeneralPolygonInterface() = default;

GeneralizeResult GeneralPolygonInterface::GeneralizeSegmentArray(
    const std::deque<InterfaceSegment*>& segments, std::deque<InterfacePoint*>& points)
{
    return m_impl->GeneralizeSegments(segments, points);
}

GeneralizeResult GeneralPolygonInterface::GeneralizeSegmentArray(const InterfaceShape& shape,
                                                                 std::deque<InterfacePoint*>& points)
{
    return m_impl->GeneralizeShape(shape, points);
}
