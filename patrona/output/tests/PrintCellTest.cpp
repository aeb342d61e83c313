// A piece printed into a cell of a page: the frame, the drawing to the common scale, and
// the two text lines under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PrintCell.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/gdi.h"

namespace {

using Op = platform::RecordingDC::Op;

// One recording context serves a whole test, so a test that prints more than once must clear it
// between prints or the helpers below mix the records of both.
class PrintCellTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().ShowModeInternal |= 0x10000000;  // no label block in the drawing
        // The text lines are placed by the font height, so the 20 set here is the line height l
        // that the position check below counts with.
        dc.SelectFont(platform::Font{20});
    }
    // The texts written and where.
    std::vector<std::pair<platform::Point, std::string>> Texts() const
    {
        std::vector<std::pair<platform::Point, std::string>> out;
        for (const auto& r : dc.Records())
            if (r.op == Op::TextOut && !r.pts.empty())
                out.push_back({r.pts[0], r.text});
        return out;
    }
    // The horizontal extent of the lines drawn inside the cell's drawing area.
    int DrawnWidth() const
    {
        // The limits start beyond any pixel. With nothing drawn the result is -2^31, which still
        // fits an int and fails the width checks.
        int lo = 1 << 30, hi = -(1 << 30);
        for (const auto& r : dc.Records())
            if (r.op == Op::Line || r.op == Op::Polyline)
                for (const platform::Point& p : r.pts) {
                    lo = std::min(lo, p.x);
                    hi = std::max(hi, p.x);
                }
        return hi - lo;
    }
    platform::RecordingDC dc{1000, 1000};
};

TEST_F(PrintCellTest, TextLinesShowNameCodeQuantityAndAnnotation)
{
    struct Case {
        const char* name;
        const char* code;
        int quantity;
        const char* annotation;
        std::vector<std::string> texts;
    };
    // An empty code leaves its text out altogether, a quantity of -1 is printed as 0, and of the
    // annotation just the first line that is not empty appears.
    const Case cases[] = {
        {"Cuff", "C1", 2, "First\nSecond", {"Cuff", "C1", "2  ", "First"}},
        {"Cuff", "", 2, "", {"Cuff", "2  "}},
        {"Yoke", "", -1, "\n\nLater line", {"Yoke", "0  ", "Later line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.code);
        // Without the reset the pieces of earlier cases would stay in the design, and index 0
        // would print the first case's piece again. The switch and the font are then set anew.
        ResetPatronaState();
        SetUp();
        dc.Clear();
        Celement* piece = PieceBuilder().Box(0, 0, 10, 5).Name(c.name).Quantity(c.quantity).Add();
        piece->SetCode(c.code);
        piece->SetAnnotation(c.annotation);
        // This sets the common scale that the cell is drawn to, so it has to follow the adding of
        // the pieces and precede the printing.
        ComputeLargestPieceSize(0);
        PathDrawState().PrintingInProgress = 1;
        PrintPieceCell(dc, {100, 100, 400, 300}, 0, 0, 1, 0, 0, 0, 0, 0, 0);
        PathDrawState().PrintingInProgress = 0;
        std::vector<std::string> texts;
        for (const auto& [at, text] : Texts())
            texts.push_back(text);
        EXPECT_EQ(texts, c.texts);
        const int l = 20;
        const auto t = Texts();
        // The first line starts 2 pixels inside the left edge, 100 + 2 = 102, and two line heights
        // and 2 pixels above the bottom, 300 - 40 - 2 = 258.
        EXPECT_EQ(t.front().first, (platform::Point{102, 300 - 2 * l - 2}));
        if (*c.code) {
            EXPECT_EQ(t[1].first.x, 102 + dc.GetTextExtent(std::string(c.name) + " ").cx)
                << "after the name and a blank as the font sets them";
        }
    }
}

// Every cell has the scale of the largest piece: a piece half as wide draws half as wide.
TEST_F(PrintCellTest, CellsShareTheScaleOfTheLargestPiece)
{
    PieceBuilder().Box(0, 0, 40, 10).Add();
    PieceBuilder().Box(0, 0, 20, 10).Add();
    ComputeLargestPieceSize(0);
    PathDrawState().PrintingInProgress = 1;
    PrintPieceCell(dc, {0, 0, 420, 300}, 0, 0, 1, 0, 0, 0, 0, 0, 0);
    const int large = DrawnWidth();
    // The lines of the larger piece would otherwise count in the second width too.
    dc.Clear();
    PrintPieceCell(dc, {0, 0, 420, 300}, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    const int small = DrawnWidth();
    PathDrawState().PrintingInProgress = 0;
    // Doubling the small width doubles its pixel rounding as well, hence the tolerance of 3.
    EXPECT_NEAR(small * 2.0, large, 3.0);
    // 416 is the cell width of 420 less 2 pixels at each side; 416 / 1.05 is about 396, so the
    // smaller piece comes to about 198.
    EXPECT_NEAR(large, 416 / 1.05, 4.0) << "the largest fills the drawing area up to 1/1.05";
}

}  // namespace
