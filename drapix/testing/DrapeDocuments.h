#pragma once
// Small documents to convert: a tube of a front and a back piece joined by two side
// stitches, placed around the generated body's hips.

#include <memory>

class CAllData;

namespace drapix_testing {

struct TubeDocument {
    float halfWidth = 22.0f;
    float height = 28.0f;
    float distance = 14.0f;  // of each piece from the body's axis
    float centreY = 18.0f;   // height of the pieces' centre above the body's centre
    double resolution = 2.5;
};
// Outer contours clockwise from the top-left corner; stitch 1 the front's left side with
// the back's right side, stitch 2 the front's right side with the back's left side.
std::unique_ptr<CAllData> MakeTubeDocument(const TubeDocument& tube = TubeDocument());

}  // namespace drapix_testing
