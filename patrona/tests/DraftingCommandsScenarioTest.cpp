// A pattern maker drafts from the front's long straight left edge of the sample with the
// Tools > Drafting commands: the draft line started by Point along outline at a typed
// distance from the outline's start, the next point set by Distance and angle against the
// edge's normal. The dialogs show where the cursor is along the outline and against the
// edge the last point lies on, the points land where the typed figures put them, and the
// finished line is saved and read back as the front's internal contour, begun at the
// typed distance to the file's precision. (The clicks place
// their points without the placement sheet, and points on the outline make no outline
// points.)
#include <cmath>
#include <string>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioDraftingCommands : public ProgramScreenTest {
protected:
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    void StartOnFront()
    {
        Start(SamplePath());
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        // The left edge runs from the outline's start (0, 0) up to (0, 60), all but straight.
        ASSERT_EQ(Front().GetPointAt(0)->GetX(), 0.0);
        ASSERT_EQ(Front().GetPointAt(0)->GetY(), 0.0);
        ASSERT_EQ(Front().GetPointAt(1)->GetY(), 60.0);
        SwitchOffCoordinateEntry();
        SetSnappedDraftPoints(CDraftPointDlg::SnappedNo);
        ASSERT_TRUE(Choose({"Tools", "Draft"}));
    }
    void MoveTo(double x, double y)
    {
        Mouse(platform::MouseEvent::Move, x, y);
        Pump();
    }
    static double Length(const std::string& text)
    {
        double v = 0.0;
        EXPECT_TRUE(ParseLength(text, &v)) << text;
        return v;
    }
    // The draft line's fixed points.
    static std::vector<Cpoint_type> DraftPoints()
    {
        std::vector<Cpoint_type> out;
        for (int i = 0; ToolDispatchState().ToolPath && i < ToolDispatchState().ToolPathPointCount; ++i)
            out.push_back(ToolDispatchState().ToolPath->GetPoint(i));
        return out;
    }
    // Point along outline at the cursor: the distance from the start it offers, and the
    // line started at the typed distance.
    double StartAlongOutline(double x, double y, double typed)
    {
        MoveTo(x, y);
        double offered = -1.0;
        AnswerDialog([&offered, typed](platform::Dialog& d) {
            offered = Length(d.GetDlgItemText(CContourPositionDlg::FromStartField));
            d.SetDlgItemText(CContourPositionDlg::FromStartField, FormatLength(typed));
            d.SendCommand(CContourPositionDlg::FromStartField, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(Choose({"Tools", "Drafting", "Point along outline..."}));
        return offered;
    }
    // Distance and angle with the cursor at (x, y): the angle it offers (degrees), and the
    // next point at the typed angle and distance.
    double NextByDistanceAndAngle(double x, double y, double degrees, double distance)
    {
        MoveTo(x, y);
        double offered = 1e9;
        AnswerDialog([&offered, degrees, distance](platform::Dialog& d) {
            offered = std::stod(d.GetDlgItemText(CDistanceAngleDlg::AngleField));
            d.SetDlgItemText(CDistanceAngleDlg::AngleField, std::to_string(degrees));
            d.SendCommand(CDistanceAngleDlg::AngleField, platform::EN_CHANGE);
            d.SetDlgItemText(CDistanceAngleDlg::DistanceField, FormatLength(distance));
            d.SendCommand(CDistanceAngleDlg::DistanceField, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(Choose({"Tools", "Drafting", "Next point by distance and angle..."}));
        return offered;
    }
};

TEST_F(ProgramScenarioDraftingCommands, PointAlongOutlineMeasuresTheCursorOnALongEdgeFromTheStart)
{
    StartOnFront();
    // Beside the left edge at 30 and at 45, nearer a corner of the other side than to
    // either end of the edge.
    for (const double y : {30.0, 45.0}) {
        SCOPED_TRACE(y);
        const double offered = StartAlongOutline(0.2, y, 12);
        CContourPath& outline = *Front().GetSizePath(Design().BaseSizeIndex);
        EXPECT_NEAR(offered, y, 0.2) << "the distance from the start at the cursor";
        // That far along the outline (to the shown decimals) is the cursor's foot on the edge.
        const Cpoint_type at = outline.PointAtDistance(0, offered);
        EXPECT_NEAR(std::hypot(at.x - 0.2, at.y - y), outline.NearestPoint(0.2, y), 0.01);
        const std::vector<Cpoint_type> points = DraftPoints();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_NEAR(points[0].x, 0.0, 0.05);
        EXPECT_NEAR(points[0].y, 12.0, 0.1);
        ASSERT_TRUE(Key(VkEscape));
    }
}

// The line begun by Point along outline starts at the typed distance itself, not at the
// pixel the point falls on: so it is saved.
TEST_F(ProgramScenarioDraftingCommands, ALineBegunAlongTheOutlineStartsAtTheTypedDistance)
{
    StartOnFront();
    StartAlongOutline(0.2, 30, 12);
    Click(10, 30, platform::MK_CONTROL);
    RightDoubleClick(10, 30);
    const Cpoint_type want = Front().GetSizePath(Design().BaseSizeIndex)->PointAtDistance(0, 12);

    const std::string path = env.Path("along.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    const std::vector<CspContour*> read = InternalContoursOf(Front());
    ASSERT_FALSE(read.empty());
    ASSERT_EQ(read.back()->GetPointCount(), 2);
    EXPECT_NEAR(read.back()->GetPointAt(0)->GetX(), want.x, 1e-5);
    EXPECT_NEAR(read.back()->GetPointAt(0)->GetY(), want.y, 1e-5);
}

TEST_F(ProgramScenarioDraftingCommands, DistanceAndAngleTurnFromTheNormalOfTheEdgeOfTheLastPoint)
{
    StartOnFront();
    StartAlongOutline(0.2, 30, 30);
    // The cursor straight out from the edge: the offered angle is the normal's own.
    EXPECT_NEAR(NextByDistanceAndAngle(-10, 30, 0, 5), 0.0, 0.5);
    std::vector<Cpoint_type> points = DraftPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x - points[0].x, -5.0, 0.02) << "five out from the edge along its normal";
    EXPECT_NEAR(points[1].y - points[0].y, 0.0, 0.1);

    // Typed against the normal: 30 degrees turns the next point up the edge or down it.
    ASSERT_TRUE(Key(VkEscape));
    StartAlongOutline(0.2, 40, 40);
    NextByDistanceAndAngle(-10, 40, 30, 10);
    points = DraftPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x - points[0].x, -10 * std::cos(std::acos(-1.0) / 6), 0.05);
    EXPECT_NEAR(std::fabs(points[1].y - points[0].y), 5.0, 0.1);

    // Finished on its last point, the line is the front's; saved and read back, it is
    // where the figures put it.
    const size_t contours = InternalContoursOf(Front()).size();
    RightDoubleClick(points[1].x, points[1].y);
    ASSERT_EQ(InternalContoursOf(Front()).size(), contours + 1);
    ASSERT_TRUE(SaveAs(env.Path("drafted.dsn")));
    ASSERT_TRUE(Open(env.Path("drafted.dsn")));
    const std::vector<CspContour*> read = InternalContoursOf(Front());
    ASSERT_EQ(read.size(), contours + 1);
    const CspContour& line = *read.back();
    ASSERT_EQ(line.GetPointCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(line.GetPointAt(i)->GetX(), points[size_t(i)].x, 1e-3) << i;
        EXPECT_NEAR(line.GetPointAt(i)->GetY(), points[size_t(i)].y, 1e-3) << i;
    }
}

}  // namespace
