#pragma once
// The area an outline encloses along its Bezier spans as they are drawn, each span sampled
// finely: what a flattened copy of the outline is judged against in the tests.
#include <cmath>

#include "datrix/Contour.h"

namespace datrix::testing {

inline double DrawnArea(CContour& outline, int samplesPerSpan = 200)
{
    outline.Refresh(1);
    double twice = 0;
    const int n = outline.GetSize();
    for (int i = 0; i < n; ++i) {
        PointXYZ b[4];
        CContour::GetBezier(outline.GetP(i), outline.GetP((i + 1) % n), b, nullptr);
        double px = b[0].x, py = b[0].y;
        for (int k = 1; k <= samplesPerSpan; ++k) {
            const double t = double(k) / samplesPerSpan, u = 1 - t;
            const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
            const double x = w[0] * b[0].x + w[1] * b[1].x + w[2] * b[2].x + w[3] * b[3].x;
            const double y = w[0] * b[0].y + w[1] * b[1].y + w[2] * b[2].y + w[3] * b[3].y;
            twice += px * y - x * py;
            px = x, py = y;
        }
    }
    return std::fabs(twice) / 2;
}

}  // namespace datrix::testing
