/*
 * Base versions of the end setters: Set writes into the existing point, Attach swaps the pointer.
 */
#include "geomcore/kernel/GeomSegment.h"

GeomSegment::~GeomSegment() = default;

void GeomSegment::SetStartPoint(const InterfacePoint& p) { *start = p; }

void GeomSegment::SetEndPoint(const InterfacePoint& p) { *end = p; }

void GeomSegment::AttachStartPoint(InterfacePoint* p) { start = p; }

void GeomSegment::AttachEndPoint(InterfacePoint* p) { end = p; }
