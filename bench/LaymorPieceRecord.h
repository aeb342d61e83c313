#pragma once
// A marker benchmark's piece record: the outline given, its geometry up to date.

#include <algorithm>
#include <vector>

#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"

namespace benchpieces {

inline laymor::PieceRecord* OutlineRecord(const std::vector<InterfacePoint>& outline)
{
    laymor::PieceRecord* r = laymor::NewPieceRecord();
    laymor::InitPieceRecord(r, static_cast<int>(outline.size()));
    std::copy(outline.begin(), outline.end(), r->points.begin());
    laymor::UpdatePieceGeometry(r);
    laymor::ShrinkPieceRecord(r);
    return r;
}

}  // namespace benchpieces
