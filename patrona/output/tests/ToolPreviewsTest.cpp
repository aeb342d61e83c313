// The current tool's previews over the painted board: exclusive-or pens in the colours
// of their entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

using platform::RecordingDC;

class ToolPreviewsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        FitWorldSquare(BoardViewState().ViewTransform, 100, 100);
        CColorTable::SetColor(0, platform::RGB(200, 200, 200));
        CColorTable::SetColor(2, platform::RGB(0, 0, 255));
        CColorTable::SetColor(12, platform::RGB(255, 0, 0));
    }
    static std::unique_ptr<CContourPath> Path(double y)
    {
        const std::vector<double> xs = {10, 50, 90}, ys = {y, y + 10, y};
        return CContourPath::FromWorld(xs, ys, 0);
    }
    // The pen colours of the drawing, one for each run of the same pen, and that each was
    // drawn in exclusive-or.
    static std::vector<platform::Color> Pens(const RecordingDC& dc)
    {
        std::vector<platform::Color> pens;
        for (const auto& r : dc.Records()) {
            EXPECT_EQ(r.rop2, platform::R2_XORPEN);
            if (pens.empty() || pens.back() != r.pen.color)
                pens.push_back(r.pen.color);
        }
        return pens;
    }
};

TEST_F(ToolPreviewsTest, PathsAreDrawnInExclusiveOrAndTheDeviceContextIsLeftAsItWas)
{
    RecordingDC dc(100, 100);
    DrawToolPreviewOnDC(dc);
    BoardViewState().ViewTransform.SetDC(&dc, 1);
    DrawToolPreviewsTo(BoardViewState().ViewTransform);
    EXPECT_TRUE(dc.Records().empty());  // no tool preview

    ToolDispatchState().ToolPath = Path(20).release();
    ToolDispatchState().ToolPath->SetDrawEnabled(0);  // drawn whole all the same
    DrawToolPreviewOnDC(dc);
    // Shown on the board's ground, the pen's exclusive-or gives entry 12.
    EXPECT_EQ(Pens(dc),
              (std::vector<platform::Color>{platform::RGB(255, 0, 0) ^ platform::RGB(200, 200, 200)}));
    dc.Clear();

    std::unique_ptr<CContourPath> second = Path(60);
    ToolPreviewSlots().SecondToolPath = second.get();
    DrawToolPreviewsTo(BoardViewState().ViewTransform);
    EXPECT_EQ(Pens(dc), (std::vector<platform::Color>{platform::RGB(255, 0, 0), platform::RGB(0, 0, 255)}));
    EXPECT_EQ(dc.GetROP2(), platform::R2_COPYPEN);
    EXPECT_EQ(dc.GetPen(), platform::Pen{});
    BoardViewState().ViewTransform.SetDC(nullptr, 0);
}

}  // namespace
