/*
 * Answers direction, tangent, curvature and box queries for a straight segment, computing the unit
 * direction only on first request. The setters and attachers clear both cache flags, and
 * GetDirection refills what is missing through CalculateDirection.
 */
#include "geomcore/kernel/GeomLine.h"

GeomLine::GeomLine() : GeomSegment(nullptr, nullptr, GeomKindLine) {}

GeomLine::GeomLine(const GeomLine& other)
    : GeomSegment(other), length(other.length), direction(other.direction)
{}

GeomLine& GeomLine::operator=(const GeomLine& other)
{
    // Copies the point pointers, not the points, so both lines then share their ends.
    GeomSegment::operator=(other);
    length = other.length;
    direction = other.direction;
    lineFlags = other.lineFlags;
    return *this;
}

GeomLine::~GeomLine() = default;

// Writes through the pointer, so start must be set, and anything sharing that point sees the move.
void GeomLine::SetStartPoint(const InterfacePoint& p)
{
    *start = p;
    lineFlags &= static_cast<unsigned char>(~(lengthValid | directionValid));
}

void GeomLine::SetEndPoint(const InterfacePoint& p)
{
    *end = p;
    lineFlags &= static_cast<unsigned char>(~(lengthValid | directionValid));
}

// Only re-points; the old point keeps its coordinates and is not deleted here.
void GeomLine::AttachStartPoint(InterfacePoint* p)
{
    start = p;
    lineFlags &= static_cast<unsigned char>(~(lengthValid | directionValid));
}

void GeomLine::AttachEndPoint(InterfacePoint* p)
{
    end = p;
    lineFlags &= static_cast<unsigned char>(~(lengthValid | directionValid));
}

void GeomLine::CalculateDirection()
{
    // A length already flagged valid is reused, so it must match the current ends.
    if (!(lineFlags & lengthValid)) {
        length = VectorLength(*end - *start);
        lineFlags |= lengthValid;
    }
    // Ends (0, 0) and (3, 4) give length 5 and direction (0.6, 0.8); coincident ends take the
    // other branch and avoid dividing by zero.
    if (length > 0.0)
        direction = {(end->x - start->x) / length, (end->y - start->y) / length};
    else
        direction = {0.0, 0.0};
    // Set for a zero direction too, so a zero-length line is not recomputed on each request.
    lineFlags |= directionValid;
}

InterfacePoint GeomLine::GetDirection()
{
    if (!(lineFlags & directionValid))
        CalculateDirection();
    return direction;
}

InterfacePoint GeomLine::TangentAtRatio(double) { return GetDirection(); }

InterfacePoint GeomLine::TangentAtPoint(const InterfacePoint&) { return GetDirection(); }

InterfacePoint GeomLine::StartTangent() { return GetDirection(); }

InterfacePoint GeomLine::EndTangent() { return GetDirection(); }

double GeomLine::StartCurvature() { return 0.0; }

double GeomLine::EndCurvature() { return 0.0; }

double GeomLine::GetBulge() { return 0.0; }

double GeomLine::GetRadius() { return 0.0; }

GeomBoundBox GeomLine::GetBoundBox()
{
    GeomBoundBox box;
    box.SetFromPoints(*start, *end);
    return box;
}

void GeomLine::CalculateBoundBox(GeomBoundBox& box) { box.SetFromPoints(*start, *end); }

InterfacePoint GeomLine::GetCentre() { return {0.0, 0.0}; }
