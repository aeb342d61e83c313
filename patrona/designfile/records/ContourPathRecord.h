#pragma once
// The design-file record of an internal contour's path: count, closed flag and per point
// the position, curve and grade flags, an arc bulge, the grade-rule link, a code and a
// name. Tag 'J' has neither code nor name, 'K' no name, '{' everything; the writer writes
// '{' (the 'K' layout while the older point format is written).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "misc/Point.h"
#include "import/designtags/DesignTags.h"
#include "patrona/grading/RuleNames.h"

class CContourPath;

// A record claiming more points than this is refused before anything is allocated.
constexpr int MaxContourPathRecordPoints = 1000000;

// The per-point data an internal contour keeps beside its path, one entry per point.
struct CContourPathPointData {
    std::vector<uint8_t> gradeFlags;
    std::vector<CPointRuleNames> ruleLinks;
    std::vector<int32_t> codes;
    std::vector<std::string> names;
};

// CContourPath::Save writes the record body; missing per-point entries are written as
// empty ones.
// Reads a record body of a tag into a new path and the per-point data (every array as
// long as the path, arc points of bulges included). Null, with the data emptied, for an
// absurd count or a record that ends early.
std::unique_ptr<CContourPath> ReadContourPath(FILE* file, int tag, CContourPathPointData& data);

// Three points at a quarter, half and three quarters of the circular arc from a to b that
// a bulge (tan of a quarter of the swept angle, positive counter-clockwise) defines.
void BulgeArcPoints(double bulge, const Cpoint_type& a, const Cpoint_type& b, Cpoint_type out[3]);
