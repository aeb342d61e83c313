#pragma once
// Small documents to convert: a tube of a front and a back piece joined by two side
// stitches, placed around the generated body's hips, and a skirt whose front closes a
// waist dart.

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

struct SkirtDocument {
    float waistHalfWidth = 20.0f;  // of each piece at the top, the dart's intake included
    float hemHalfWidth = 26.0f;
    float height = 28.0f;
    float distance = 15.0f;
    float centreY = 16.0f;
    float dartHalfWidth = 3.0f;  // of the dart's opening at the waist
    float dartLength = 10.0f;
    double resolution = 2.5;
};
// Front and back widening from the waist to the hem, sewn like the tube at both sides;
// the front holds a dart at the middle of its waist whose legs are outline points.
std::unique_ptr<CAllData> MakeSkirtDocument(const SkirtDocument& skirt = SkirtDocument());

}  // namespace drapix_testing
