#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

namespace {

CGradedValueArray Table(std::initializer_list<double> values)
{
    CGradedValueArray t;
    int i = 0;
    for (double v : values)
        t[i++] = v;
    return t;
}

class InternalLine : public ThreeSizeTest {
protected:
    // A rectangle piece whose corners stand, per size, at x0[s] .. x1[s] and y0 .. y1.
    Celement* Rectangle(std::initializer_list<double> x0, std::initializer_list<double> x1, double y0,
                        double y1)
    {
        auto* piece = new Celement();
        Design().PieceArray->AddPiece(piece);
        const CGradedValueArray left = Table(x0), right = Table(x1);
        const double ys[] = {y0, y0, y1, y1};
        const CGradedValueArray* xs[] = {&left, &right, &right, &left};
        for (int k = 0; k < 4; ++k) {
            CContourPoint* p = piece->AppendNewPoint(0, 0);
            p->SetSizeCount(3);
            CGradedValueArray yt;
            for (int s = 0; s < 3; ++s)
                yt[s] = ys[k];
            p->SetArray(*xs[k], true, true, false);
            p->SetArray(yt, false, true, false);
        }
        piece->InvalidatePaths();
        return piece;
    }
    static std::unique_ptr<CspBaseLine> Base(double x1, double y1, double x2, double y2)
    {
        return std::make_unique<CspBaseLine>(Table({x1, x1, x1}), Table({y1, y1, y1}), Table({x2, x2, x2}),
                                             Table({y2, y2, y2}), nullptr, 1, "", -1, "");
    }
};

TEST_F(InternalLine, PlacedAcrossARectangleTheLineKeepsTheMiddleOfTheChord)
{
    Celement* piece = Rectangle({0, 0, 0}, {40, 40, 40}, 0, 20);
    auto line = Base(15, 3, 17, 3);  // horizontal, anywhere
    line->PlaceAcrossPiece(*piece, 1);
    const Cpoint_type a = line->EndAt(1, 1), b = line->EndAt(2, 1);
    EXPECT_NEAR(std::min(a.x, b.x), 8.0, 1e-6);
    EXPECT_NEAR(std::max(a.x, b.x), 32.0, 1e-6);
    EXPECT_NEAR(a.y, 10.0, 1e-6);
    EXPECT_NEAR(b.y, 10.0, 1e-6);
    EXPECT_LT(a.x, b.x);  // the direction is kept
    EXPECT_EQ(line->GetSelection(), 2);
}

// The piece grows from 30 to 40 to 50 cm wide; the line is shortened to 0.9 of the way
// to the nearest crossing of the smallest size, and then lies inside every size.
TEST_F(InternalLine, ABaseLineFitsInsideEverySize)
{
    Celement* piece = Rectangle({5, 0, -5}, {35, 40, 45}, 0, 20);
    auto line = Base(2, 10, 38, 10);
    ASSERT_TRUE(line->FitInsideAllSizes(*piece));
    EXPECT_NEAR(line->EndAt(1, 1).x, 6.5, 1e-9);
    EXPECT_NEAR(line->EndAt(2, 1).x, 33.5, 1e-9);
    const double left[] = {5, 0, -5}, right[] = {35, 40, 45};
    for (int s = 0; s < 3; ++s)
        for (int which : {1, 2}) {
            const Cpoint_type p = line->EndAt(which, s);
            EXPECT_GT(p.x, left[s]) << s;
            EXPECT_LT(p.x, right[s]) << s;
        }
    // A size whose contour the line's direction misses on one side changes nothing.
    Celement* aside = Rectangle({50, 0, 0}, {60, 40, 40}, 0, 20);
    auto other = Base(2, 10, 38, 10);
    EXPECT_FALSE(other->FitInsideAllSizes(*aside));
    EXPECT_EQ(other->EndAt(1, 1).x, 2.0);
    EXPECT_FALSE(Base(1, 1, 1.01, 1)->FitInsideAllSizes(*piece));  // too short
}

TEST_F(InternalLine, GrainSymbolByRotationCode)
{
    auto line = Base(0, 0, 100, 0);  // r = 0.5 (half the text size)
    struct Case {
        int code;
        size_t strokes, shaftPoints;
    } cases[] = {{1, 1, 3}, {2, 1, 4}, {3, 2, 4}, {15, 2, 4}};
    for (const Case& c : cases) {
        const auto strokes = line->SymbolStrokes(c.code);
        ASSERT_EQ(strokes.size(), c.strokes) << c.code;
        EXPECT_EQ(strokes[0].size(), c.shaftPoints);
        EXPECT_NEAR(strokes[0][0].x, 97.5, 1e-12);  // the barb at end 2, on the left
        EXPECT_NEAR(strokes[0][0].y, 1.0, 1e-12);
        if (c.strokes == 2) {
            // The bar crosses the shaft 7r from end 1, 12r long; turned by 30 degrees for 15.
            const Cpoint_type top = strokes[1][1], bottom = strokes[1][2];
            EXPECT_NEAR(std::hypot(top.x - bottom.x, top.y - bottom.y), 6.0, 1e-12);
            EXPECT_NEAR((top.x + bottom.x) / 2, 3.5, 1e-12);
            EXPECT_NEAR(top.x - bottom.x, c.code == 15 ? 6.0 * std::sin(std::numbers::pi / 6) : 0.0, 1e-12);
        }
    }
    EXPECT_NEAR(Base(0, 0, 10, 0)->SymbolStrokes(1)[0][0].x, 9.0, 1e-12);  // r = 0.2
}

TEST_F(InternalLine, BaseLinesAreEqualByDirection)
{
    auto a = Base(0, 0, 10, 0);
    EXPECT_TRUE(a->IsEqual(Base(5, 5, 7, 5).get(), 0, 0));
    EXPECT_FALSE(a->IsEqual(Base(10, 0, 0, 0).get(), 0, 0));
    std::unique_ptr<Cspecial_list> copy(a->Clone(0));
    EXPECT_EQ(copy->GetCode(), 1);
    EXPECT_EQ(copy->GetSpecialKind(), SpecialKindBaseLine);
}

TEST_F(InternalLine, RecordsReadBackForLinesAndBaseLines)
{
    CspLine line(Table({0, 1, 2}), Table({0, 0, 0}), Table({5, 6, 8}), Table({1, 1, 1}), nullptr, 10003, "m",
                 2, std::string(140, 'n'));
    line.End(2).SetRuleLink("Back", 130, 1, 1, "row");
    auto base = Base(0, 0, 10, 0);
    base->End(1).SetDX(2, 4.0);
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        TempDesignFile file;
        SaveSpecialChain(&line, file.get(), size, -1, 0);
        std::rewind(file.get());
        ASSERT_EQ(ReadDesignByte(file.get()), 13);
        std::unique_ptr<Cspecial_list> back(ReadSpecial(file.get()));
        auto* read = dynamic_cast<CspLine*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetSpecialKind(), SpecialKindLine);
        EXPECT_NEAR(read->EndAt(2, 0).x, line.EndAt(2, size).x, 1e-5);
        EXPECT_EQ(read->GetName(), line.GetName());
        EXPECT_EQ(read->GetCode(), 10003);
        EXPECT_EQ(read->GetLayer(), 2);
        EXPECT_EQ(read->End(2).GetId(), line.End(2).GetId());
        EXPECT_EQ(read->End(2).RuleLink().rowNumber, 130);

        TempDesignFile baseFile;
        SaveSpecialChain(base.get(), baseFile.get(), size, -1, 0);
        std::rewind(baseFile.get());
        ASSERT_EQ(ReadDesignByte(baseFile.get()), 13);
        std::unique_ptr<Cspecial_list> baseBack(ReadSpecial(baseFile.get()));
        auto* readBase = dynamic_cast<CspBaseLine*>(baseBack.get());
        ASSERT_NE(readBase, nullptr);
        EXPECT_EQ(readBase->EndAt(1, 0).x, 0.0);  // the base position in every size
        EXPECT_EQ(readBase->GetCode(), 1);
    }
}

TEST_F(InternalLine, SnappingAndExtendingMoveTheChosenEnd)
{
    Celement* piece = Rectangle({0, 0, 0}, {40, 40, 40}, 0, 20);
    CspLine line(Table({10, 10, 10}), Table({10, 10, 10}), Table({20, 20, 20}), Table({10, 10, 10}), nullptr,
                 10001, "", -1, "");
    line.SnapToContour(piece, 1, 0);  // nothing selected: end 2 goes onto the right edge
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(line.EndAt(2, s).x, 40.0, 1e-6);
    line.SetSelection(1);
    line.ExtendBy(2.0, 0, 1);  // end 1, the base size only
    EXPECT_NEAR(line.EndAt(1, 1).x, 8.0, 1e-9);
    EXPECT_NEAR(line.EndAt(1, 0).x, 10.0, 1e-9);
    int which = 0;
    Cpoint_type out;
    line.HitTestPoint(out, 0, Cpoint_type(25, 10), which);  // halfway: end 1
    EXPECT_EQ(which, 1);
    EXPECT_NEAR(line.DistanceTo(20, 13, -1), 3.0, 1e-9);
}

TEST_F(InternalLine, AFlatLinesRectangleIsTwoPixelsHighBeforeItsMargin)
{
    const ScopedBoard board;
    CspLine line(Table({2, 2, 2}), Table({5, 5, 5}), Table({8, 8, 8}), Table({5, 5, 5}), nullptr, 10001, "",
                 -1, "");
    platform::Rect rect;
    line.GetCanvasRect(rect, 1);
    const int margin = 1 + 1;  // a fifth of the default button size (0.1 cm) is one pixel
    EXPECT_EQ(rect.bottom - rect.top, 2 + 2 * margin);
    EXPECT_EQ(rect.left, 20 - margin);
}

TEST_F(InternalLine, StepsPassTheSelectionToTheOtherEnd)
{
    CspLine line(Table({0}), Table({0}), Table({1}), Table({1}), nullptr, 10001, "", -1, "");
    const int expect[][2] = {{0, 0}, {1, 2}, {2, 1}};
    for (const auto& e : expect) {
        line.SetSelection(e[0]);
        line.SelectNextPoint();
        EXPECT_EQ(line.GetSelection(), e[1]);
    }
}

TEST_F(InternalLine, TheBaseLinesRectangleHoldsItsSymbol)
{
    const ScopedBoard board;
    auto base = Base(2, 10, 12, 10);  // r = 0.2: the bar reaches 1.2 above and below
    platform::Rect rect;
    base->GetCanvasRect(rect, 0);
    const int margin = 2;
    EXPECT_EQ(rect.top, 200 - 112 - margin);
    EXPECT_EQ(rect.bottom, 200 - 88 + margin);
}

TEST_F(InternalLine, ABaseLineIsNoInternalLineForGradingCopies)
{
    CspLine line(Table({0, 1, 2}), Table({0, 0, 0}), Table({5, 5, 5}), Table({1, 1, 1}), nullptr, 10001, "",
                 -1, "");
    Design().SizeCount = 4;
    line.CopyGradingFrom(*Base(0, 0, 1, 0));
    EXPECT_EQ(line.GetSizeCount(), 4);
    EXPECT_NEAR(line.EndAt(1, 3).x, 3.0, 1e-9);  // the added size continues the last step
}

// The size index is cut to the first end's last size only: the second end answers for
// itself, and a negative index (a second-set size) reaches the ends unchanged.
TEST_F(InternalLine, TheLineAtASizeIsCutToTheFirstEndsLastSize)
{
    Design().SizeCount = 5;
    CspLine line(Table({0, 1, 2, 3, 4}), Table({0, 0, 0, 0, 0}), Table({10, 11, 12, 13, 14}),
                 Table({5, 5, 5, 5, 5}), nullptr, 10001, "", -1, "");
    const struct {
        int asked;
        double x1, x2;
    } cases[] = {{7, 4, 14}, {4, 4, 14}, {3, 3, 13}, {0, 0, 10}};
    for (const auto& c : cases) {
        const CDoubleLine l = line.GetLine(c.asked);
        EXPECT_DOUBLE_EQ(l.x1, c.x1) << c.asked;
        EXPECT_DOUBLE_EQ(l.x2, c.x2) << c.asked;
        EXPECT_DOUBLE_EQ(l.y1, 0.0);
        EXPECT_DOUBLE_EQ(l.y2, 5.0);
    }

    // One size: the same line for every index.
    CspLine single(Table({2}), Table({3}), Table({8}), Table({9}), nullptr, 10001, "", -1, "");
    for (int asked : {0, 1, 6}) {
        const CDoubleLine l = single.GetLine(asked);
        EXPECT_EQ((std::array{l.x1, l.y1, l.x2, l.y2}), (std::array{2.0, 3.0, 8.0, 9.0})) << asked;
    }

    // The second end holds two sizes: index 4 still reaches it, and it answers with its
    // base-size position.
    line.End(2).SetSizeCount(2);
    const CDoubleLine cut = line.GetLine(4);
    EXPECT_DOUBLE_EQ(cut.x1, 4.0);
    EXPECT_DOUBLE_EQ(cut.x2, line.End(2).GetX());

    // -2 is size 1 of the second set; a clamp would have given a first-set size.
    Design().SecondSetSizeCount = 2;
    Design().SecondSetBaseIndex = 0;
    line.End(1).SetArraySecondSet(Table({1, 50}), true, true, false);
    EXPECT_DOUBLE_EQ(line.GetLine(-2).x1, 50.0);
}

TEST_F(InternalLine, NewSpecialsAreLinkedAfterThePreviousOne)
{
    auto first = Base(0, 0, 1, 0);
    auto* second =
        new CspLine(Table({0}), Table({0}), Table({1}), Table({1}), first.get(), 10001, "", -1, "");
    auto* third = new CspLine(Table({0}), Table({0}), Table({1}), Table({1}), first.get(), 10001, "", -1, "");
    EXPECT_EQ(first->GetNextSpecial(), third);
    EXPECT_EQ(third->GetNextSpecial(), second);
    EXPECT_EQ(first->GetPrevSpecial(), nullptr);
    delete second;
    delete third;
}

}  // namespace
