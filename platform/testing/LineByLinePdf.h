// A PDF document that draws every line the moment it comes, as a path of its own with its
// own pen and settings, instead of letting the lines of one pen wait to be drawn together:
// the reference that pages drawn the usual way are compared with.
#pragma once
#include <string>
#include <vector>

#include "platform/qt/RasterDC.h"

namespace platform::testing {

class LineByLinePdfDC : public qt::PdfDC {
public:
    using qt::PdfDC::PdfDC;
    void Line(Point a, Point b) override
    {
        qt::PdfDC::Line(a, b);
        DrawWaitingLines();
    }
    void Polyline(const std::vector<Point>& pts) override
    {
        qt::PdfDC::Polyline(pts);
        DrawWaitingLines();
    }
    // Runs of lines on paper come through Line one by one.

private:
    // Any other drawing draws the waiting lines first; one under R2_NOP leaves nothing else.
    void DrawWaitingLines()
    {
        PenScope scope(this);
        scope.SetROP2(R2_NOP);
        Rectangle({0, 0, 2, 2});
    }
};

}  // namespace platform::testing
