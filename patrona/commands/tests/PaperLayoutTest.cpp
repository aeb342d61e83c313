// The paper layout: where the plotter setting comes from, the width order, and where the
// pieces go on the paper (columns from the top edge down, long pieces first along the
// bottom edge), the board then showing the paper.
#include <gtest/gtest.h>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/commands/PaperLayout.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"

namespace {

class PaperLayoutTest : public PatronaTest {
protected:
    static Celement* Piece(double x, double y, double w, double h)
    {
        return PieceBuilder().Box(x, y, x + w, y + h).OnBoard().Add();
    }
    static void Corner(const Celement& piece, double& x, double& y)
    {
        double x1 = 0, y1 = 0;
        const_cast<Celement&>(piece).GetExtents(1, x, y, x1, y1, 0, 0, 0, 0);
    }
};

TEST_F(PaperLayoutTest, PlotterSectionOfTheOutputManagerFile)
{
    const struct {
        int n;
        const char* section;
    } cases[] = {{2, "Pltr3"}, {-3, "Pltr3"}, {-1, "Pltr1"}, {0, "Pltr1"}, {5, "Pltr6"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlotterSettingSection(c.n), c.section) << c.n;

    EXPECT_EQ(ReadPlotterSetting("PageY", "160.0"), "160.0") << "nothing stored";
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "PageY", "  \t120");
    EXPECT_EQ(ReadPlotterSetting("PageY", "160.0"), "120");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "PageY", "xxxx");
    EXPECT_EQ(ReadPlotterSetting("PageY", "160.0"), "160.0");
    // With the output manager's file, its plotter section holds the setting.
    const std::string manager = env.Path("tramor.ini");
    platform::WriteProfileString(manager, "Pltr3", "PageY", "90");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", manager);
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "NumDefPlotter", "2");
    EXPECT_EQ(ReadPlotterSetting("PageY", "160.0"), "90");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", env.Path("missing.ini"));
    EXPECT_EQ(ReadPlotterSetting("PageY", "160.0"), "160.0")
        << "a missing file sends the lookup to [Plotter]";
}

TEST_F(PaperLayoutTest, WidestFirstAndOfEqualWidthsTheRightRunFirst)
{
    const struct {
        std::vector<double> widths;
        std::vector<int> order;
    } cases[] = {
        {{1, 5, 3}, {1, 2, 0}},
        {{2, 2}, {1, 0}},
        {{2, 2, 2}, {2, 1, 0}},
        {{4, 1, 4, 9, 1}, {3, 2, 0, 4, 1}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> order;
        std::vector<double> x0, x1;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            order.push_back(int(i));
            x0.push_back(10.0);
            x1.push_back(10.0 + c.widths[i]);
        }
        SortPiecesByWidth(order, x0, x1);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(PaperLayoutTest, ColumnsFillFromTheTopEdgeAndTheBoardShowsThePaper)
{
    Celement* a = Piece(40, 40, 10, 20);
    Celement* b = Piece(-30, 5, 10, 20);
    Celement* c = Piece(100, 100, 10, 20);
    SetCurrentPieceIndex(0);
    const double m = 1.0, start = 2.0 * Design().Tolerance;
    ArrangePiecesOnPaper(50, 1);
    const struct {
        Celement* piece;
        double x, y;
    } expected[] = {{c, start, 50 - 20 - m}, {b, start, 50 - 40 - 2 * m}, {a, start + 10 + m, 50 - 20 - m}};
    for (const auto& e : expected) {
        double x = 0, y = 0;
        Corner(*e.piece, x, y);
        EXPECT_NEAR(x, e.x, 1e-9);
        EXPECT_NEAR(y, e.y, 1e-9);
    }
    EXPECT_LE(BoardViewState().BoardWorldWindow[0], 0.0);
    EXPECT_LE(BoardViewState().BoardWorldWindow[1], 0.0);
    EXPECT_GE(BoardViewState().BoardWorldWindow[2], start + 21 + m - 1e-9);
    EXPECT_GE(BoardViewState().BoardWorldWindow[3], 50.0);
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
}

TEST_F(PaperLayoutTest, LongPiecesGoFirstAlongTheBottomAndMarkedOnesStay)
{
    Celement* small = Piece(0, 0, 5, 5);
    Celement* longer = Piece(20, 20, 30, 49.9);
    Celement* marked = Piece(-50, -50, 5, 5);
    marked->SetPlotMark(1);
    ArrangePiecesOnPaper(50, 0);
    const double tolerance = Design().Tolerance, m = 2 * tolerance;
    double x = 0, y = 0;
    Corner(*longer, x, y);
    EXPECT_NEAR(x, 2 * tolerance, 1e-9);
    EXPECT_NEAR(y, m, 1e-9);
    Corner(*small, x, y);
    EXPECT_NEAR(x, 2 * tolerance + 30 + m, 1e-9) << "the columns start after the long pieces";
    EXPECT_NEAR(y, 50 - 5 - m, 1e-9);
    Corner(*marked, x, y);
    EXPECT_DOUBLE_EQ(x, -50);
    EXPECT_DOUBLE_EQ(y, -50);
}

// A narrow piece beside a wide one leaves room: when the column is full, later pieces
// that fit go beside the narrow pieces before a new column starts.
TEST_F(PaperLayoutTest, HalfColumnBesideNarrowPiecesIsFilled)
{
    Celement* wide = Piece(0, 0, 20, 30);   // column width 20
    Celement* narrow = Piece(0, 0, 8, 15);  // below half: the rest of the column is beside it
    Celement* third = Piece(0, 0, 7, 10);   // no room under the narrow piece: goes beside it
    ArrangePiecesOnPaper(50, 1);
    const double start = 2 * Design().Tolerance, m = 1;
    double x = 0, y = 0;
    Corner(*wide, x, y);
    EXPECT_NEAR(x, start, 1e-9);
    EXPECT_NEAR(y, 50 - 30 - m, 1e-9);
    Corner(*narrow, x, y);
    EXPECT_NEAR(x, start, 1e-9);
    EXPECT_NEAR(y, 19 - 15 - m, 1e-9);
    Corner(*third, x, y);
    EXPECT_NEAR(x, start + 8 + m, 1e-9) << "beside the narrow piece";
    EXPECT_NEAR(y, 19 - 10 - m, 1e-9);
}

}  // namespace
