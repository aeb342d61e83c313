#pragma once
// The shared start of the internal-element tests: a fresh state and three sizes with the
// middle one as the base.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SquareView.h"
#include "platform/ui.h"

class ThreeSizeTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
    }
};

// A board of 200 x 200 pixels showing world 0 .. 20 (10 pixels per cm) for as long as it
// lives.
class ScopedBoard {
public:
    ScopedBoard()
    {
        BoardViewState().BoardWindow = &window;
        FitWorldSquare(BoardViewState().ViewTransform, 200, 20);
        InstallBoardHooks();
    }
    ~ScopedBoard() { BoardViewState().BoardWindow = nullptr; }
    ScopedBoard(const ScopedBoard&) = delete;
    ScopedBoard& operator=(const ScopedBoard&) = delete;

private:
    platform::Window window;
};

// An internal contour of grade points at the given base positions (code 10001, layer 3,
// name "inner"), every size of the design; sizes below the base lie xStep further left
// per size, sizes above it xStep further right.
struct TestXY {
    double x, y;
};
inline std::unique_ptr<CspContour> MakeGradeContour(std::initializer_list<TestXY> points, bool closed,
                                                    double xStep = 0.0)
{
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    const int base = Design().BaseSizeIndex;
    for (const TestXY& p : points) {
        owned.push_back(std::make_unique<CContourPoint>(p.x, p.y, 0, 0));
        owned.back()->SetSizeCount(Design().SizeCount);
        owned.back()->SetGradePoint(1);
        for (int s = 0; s < Design().SizeCount; ++s)
            if (s != base && xStep != 0.0)
                owned.back()->SetXAtSize(s, p.x + xStep * (s - base));
        raw.push_back(owned.back().get());
    }
    return std::make_unique<CspContour>(raw, closed, nullptr, 10001, 3, "inner");
}

// A text at (x, y) with its angle and height (code 10001), every size of the design.
inline std::unique_ptr<CspText> MakeTestText(const std::string& text, double x, double y, double angle,
                                             double height)
{
    CPointPosition anchor;
    anchor.SetX(x);
    anchor.SetY(y);
    anchor.SetSizeCount(Design().SizeCount);
    return std::make_unique<CspText>(&anchor, text, nullptr, angle, height, 10001, -1, "");
}

// A circle "C1" centred at x = 9, 10, 12 in sizes 0, 1, 2; y = 5.
inline std::unique_ptr<CspCircle> MakeGradedCircle(double radius)
{
    const double xs[] = {9, 10, 12}, ys[] = {5, 5, 5};
    return std::make_unique<CspCircle>(xs, ys, radius, 3, nullptr, 10004, "m", 2, "C1");
}

// A button at (2, 3) with its code and size.
inline std::unique_ptr<CspButton> MakeTestButton(int code, double size, const std::string& name = "")
{
    return std::make_unique<CspButton>(2.0, 3.0, code, nullptr, "", size, -1, name);
}
