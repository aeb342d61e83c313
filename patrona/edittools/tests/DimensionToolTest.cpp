// The dimension tool through scripted presses on a graded square: the lengths along the
// outline and the offsets in every size reach the result dialog, and nothing in the
// design changes. The length along a contour: forward, wrapped into (0, perimeter], with
// the notches' offsets; on an open contour in index order.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include "patrona/dialogs/DimensionResultDlg.h"
#include "patrona/edittools/DimensionTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "platform/headless.h"

namespace {

class DimensionToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        m_piece = GradedSquare(10);
        ASSERT_TRUE(RunToolCommand(195));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeDimension);
    }
    void TearDown() override
    {
        platform::headless::Reset();
        ConstructionToolTest::TearDown();
    }
    // A square x0..x0+40 over 10..50: size 0 of its top side 4 cm lower, size 2 of its right
    // side 6 cm further right.
    Celement* GradedSquare(double x0)
    {
        Celement* piece = AddPiece({{x0, 10}, {x0, 50}, {x0 + 40, 50}, {x0 + 40, 10}});
        for (int i = 0; i < 4; ++i)
            piece->GetPointAt(i)->SyncSizes();
        for (int i : {1, 2}) {
            CContourPoint* p = piece->GetPointAt(i);
            p->SetXYAtSize(0, p->GetX(), p->GetY() - 4);
        }
        for (int i : {2, 3}) {
            CContourPoint* p = piece->GetPointAt(i);
            p->SetXYAtSize(2, p->GetX() + 6, p->GetY());
        }
        piece->Recalc(-1, 1, 0);
        return piece;
    }
    // What the result dialog was handed.
    struct Seen {
        bool opened = false;
        std::vector<double> lengths, dx, dy;
    };
    Seen Measure(double x1, double y1, double x2, double y2)
    {
        Seen seen;
        platform::headless::PushDialogHandler([&seen](platform::Dialog& d) {
            seen.opened = dynamic_cast<CDimensionResultDlg*>(&d) != nullptr;
            seen.lengths = DimensionToolState().MeasureLengths;
            seen.dx = DimensionToolState().MeasureDx;
            seen.dy = DimensionToolState().MeasureDy;
            d.SendCommand(platform::IDOK);
        });
        Press(x1, y1);
        EXPECT_EQ(ToolModeState().ToolSubState, 4);
        Press(x2, y2);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_TRUE(DimensionToolState().MeasureLengths.empty()) << "the results go with the dialog";
        return seen;
    }

    Celement* m_piece = nullptr;
};

TEST_F(DimensionToolTest, TwoCornersGiveTheForwardLengthAndTheOffsetsInEverySize)
{
    const int steps = Steps();
    const Seen seen = Measure(10, 50, 50, 10);
    ASSERT_TRUE(seen.opened);
    // Corner 1 over corner 2 to corner 3.
    EXPECT_EQ(seen.lengths, (std::vector<double>{76, 80, 86}));
    EXPECT_EQ(seen.dx, (std::vector<double>{40, 40, 46}));
    EXPECT_EQ(seen.dy, (std::vector<double>{-36, -40, -40}));
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Design().DocumentModified, 0);
}

TEST_F(DimensionToolTest, TheLengthRunsForwardOverTheFirstPoint)
{
    // Corner 3 over corner 0 to corner 1: never negative, at most the perimeter.
    const Seen seen = Measure(50, 10, 10, 50);
    EXPECT_EQ(seen.lengths, (std::vector<double>{76, 80, 86}));
}

TEST_F(DimensionToolTest, TwoFreeEndsAreAStraightMeasurement)
{
    bool tabsShown = true;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        tabsShown = d.GetDlgItem(CDimensionResultDlg::TabWindowId)->IsWindowVisible();
        EXPECT_EQ(d.GetDlgItemText(CDimensionResultDlg::DistanceEdit), "5");
        d.SendCommand(platform::IDOK);
    });
    Press(70, 70);
    Press(73, 74);
    EXPECT_FALSE(tabsShown);
    EXPECT_EQ(DimensionToolState().MeasureFlags, 0);
}

TEST_F(DimensionToolTest, EndsOnTwoPiecesGiveOffsetsOnly)
{
    Celement* other = GradedSquare(60);
    SetCurrentPieceIndex(Design().PieceArray->IndexOfExact(m_piece));
    (void)other;
    const Seen seen = Measure(10, 50, 60, 50);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.lengths, (std::vector<double>{-1, -1, -1}));
    EXPECT_EQ(seen.dx, (std::vector<double>{50, 50, 50}));
}

TEST_F(DimensionToolTest, BothEndsOnAnOpenInternalContourMeasureAlongIt)
{
    // An open internal line 20,20 - 20,30 - 35,30; its middle point 2 cm higher in size 2.
    const double xy[3][2] = {{20, 20}, {20, 30}, {35, 30}};
    CPointPosition positions[3];
    std::vector<const CPointPosition*> list;
    for (int i = 0; i < 3; ++i) {
        positions[i].SetSizeCount(3);
        positions[i].SetX(xy[i][0]);
        positions[i].SetY(xy[i][1]);
        list.push_back(&positions[i]);
    }
    positions[1].SetXYAtSize(2, 20, 32);
    CspContour line(list, false, nullptr, 10001, -1, "");
    m_piece->AddSpecial(&line, 0, 0, 0, 0);
    m_piece->Recalc(-1, 1, 0);
    // From its last point back to its first: taken in index order.
    const Seen seen = Measure(35, 30, 20, 20);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.lengths, (std::vector<double>{25, 25, std::hypot(15.0, 2.0) + 12}));
    EXPECT_EQ(seen.dx, (std::vector<double>{-15, -15, -15}));
}

TEST_F(DimensionToolTest, AFirstEndWhosePieceWentStandsWhereItWasClicked)
{
    Celement* other = GradedSquare(60);
    Press(60, 50);  // a corner of the other piece, now current
    ASSERT_EQ(ToolModeState().ToolSubState, 4);
    // The piece goes between the clicks (as an undo would take it).
    const int index = Design().PieceArray->IndexOfExact(other);
    delete Design().PieceArray->RemoveAt(index);
    SetCurrentPieceIndex(Design().PieceArray->IndexOfExact(m_piece));
    Seen seen;
    platform::headless::PushDialogHandler([&seen](platform::Dialog& d) {
        seen.lengths = DimensionToolState().MeasureLengths;
        seen.dx = DimensionToolState().MeasureDx;
        d.SendCommand(platform::IDOK);
    });
    Press(50, 50);  // corner 2 of the square: 6 cm further right in size 2
    EXPECT_EQ(seen.lengths, (std::vector<double>{-1, -1, -1}));
    ASSERT_EQ(seen.dx.size(), 3u);
    EXPECT_NEAR(seen.dx[0], -10, 1e-9);
    EXPECT_NEAR(seen.dx[2], -4, 1e-9);
}

TEST_F(DimensionToolTest, NotchOffsetsCountAlongTheContour)
{
    const int base = Design().BaseSizeIndex;
    CContourPoint* p1 = m_piece->GetPointAt(1);
    CContourPoint* p3 = m_piece->GetPointAt(3);
    Cnotch first, second;
    first.FirstSetShape.PointDistance.SetAt(base, 3.0);
    second.FirstSetShape.PointDistance.SetAt(base, 5.0);
    EXPECT_DOUBLE_EQ(LengthAlongContour(*m_piece, base, p1, nullptr, p3, nullptr), 80.0);
    EXPECT_DOUBLE_EQ(LengthAlongContour(*m_piece, base, p1, &first, p3, nullptr), 77.0);
    EXPECT_DOUBLE_EQ(LengthAlongContour(*m_piece, base, p1, &first, p3, &second), 82.0);
    // Two notches of one point: from the first forward to the second, or the rest of the
    // way round when the second lies behind.
    EXPECT_DOUBLE_EQ(LengthAlongContour(*m_piece, base, p1, &first, p1, &second), 2.0);
    EXPECT_DOUBLE_EQ(LengthAlongContour(*m_piece, base, p1, &second, p1, &first), 158.0);
}

TEST_F(DimensionToolTest, OnAnOpenContourTheEndsTakeTheirIndexOrder)
{
    const int base = Design().BaseSizeIndex;
    m_piece->SetClosed(false);
    m_piece->Recalc(-1, 1, 0);
    CContourPoint* p1 = m_piece->GetPointAt(1);
    CContourPoint* p3 = m_piece->GetPointAt(3);
    EXPECT_DOUBLE_EQ(LengthAlongContour(*m_piece, base, p3, nullptr, p1, nullptr), 80.0);
    EXPECT_DOUBLE_EQ(LengthAlongContour(*m_piece, base, p1, nullptr, p3, nullptr), 80.0);
}

}  // namespace
