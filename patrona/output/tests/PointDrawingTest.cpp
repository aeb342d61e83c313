// The marks of contour points: marker shapes by the display switches, the selection and
// grade cross, labels, rule markers, and the marks a size leaves to the next drawn one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarksFixture.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PointDrawing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"

namespace {

using platform::RecordingDC;

constexpr uint32_t GradeMarkers = 0x1000000;
constexpr uint32_t OrdinaryMarkers = 0x800000;

// The outline of a square or octagon of n pixels about (50, 50), as the marker draws it.
std::vector<std::string> Shape(char kind, int n)
{
    const int h = n / 2, x = 50, y = 50;
    std::vector<platform::Point> p;
    if (kind == 'S' || n == 3)
        p = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
    else
        p = {{x - h, y + 1}, {x - h, y - 1}, {x - 1, y - h}, {x + 1, y - h},
             {x + h, y - 1}, {x + h, y + 1}, {x + 1, y + h}, {x - 1, y + h}};
    std::vector<std::string> out;
    for (size_t i = 0; i < p.size(); ++i)
        out.push_back(MarksTest::Seg(p[i], p[(i + 1) % p.size()]));
    return out;
}

class PointMarks : public MarksTest {
protected:
    void SetUp() override
    {
        MarksTest::SetUp();
        piece = PieceBuilder().Box(10, 10, 40, 30).Grade(1).GradeAt(1, 0).Current().Add();
        Design().ShowModeInternal = 0;
    }
    CContourPoint& P(int i) { return *piece->GetPointAt(i); }
    // Only point i selected: exactly one point for grading.
    void SelectOnly(int i)
    {
        for (int k = 0; k < piece->GetPointCount(); ++k)
            P(k).SetSelected(k == i);
    }
    Celement* piece = nullptr;
};

TEST_F(PointMarks, MarkerShapesFollowTheSwitchBits)
{
    struct Case {
        uint32_t mode;
        int grade, selected;
        std::vector<std::pair<char, int>> shapes;
    } cases[] = {
        {GradeMarkers, 1, 0, {{'S', 5}, {'O', 3}}},
        {GradeMarkers | OrdinaryMarkers, 1, 0, {{'S', 5}, {'O', 3}}},
        // A grade point with only the ordinary switch gets the ordinary mark.
        {OrdinaryMarkers, 1, 0, {{'O', 3}}},
        {OrdinaryMarkers, 0, 0, {{'O', 3}}},
        {GradeMarkers, 0, 0, {}},
        {GradeMarkers, 1, 1, {{'S', 5}, {'O', 3}, {'S', 9}}},
        {OrdinaryMarkers, 1, 1, {{'O', 3}, {'S', 9}}},
        {OrdinaryMarkers, 0, 1, {{'O', 3}, {'O', 9}}},
        // No mark, no selection mark.
        {GradeMarkers, 0, 1, {}},
        {GradeMarkers | OrdinaryMarkers | 0x20, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.mode << " grade " << c.grade << " selected " << c.selected);
        Design().ShowModePiece = c.mode;
        dc.Clear();
        DrawPointMarkerOnView(view, c.grade, c.selected, 50, 50, P(0), 0);
        std::vector<std::string> expected;
        for (const auto& [kind, n] : c.shapes)
            for (const std::string& s : Shape(kind, n))
                expected.push_back(s);
        EXPECT_EQ(Lines(dc), Sorted(expected));
    }
}

TEST_F(PointMarks, SeamPointsTakeTheCutLineColourUnlessThePieceColourIsAsked)
{
    Design().ShowModePiece = OrdinaryMarkers;
    ColourMode().colours[1] = platform::RGB(1, 2, 3);
    P(0).SetSeamWidth(1.0);
    dc.SelectPen({platform::PS_DASH, 3, platform::RGB(9, 9, 9)});
    auto penOfMarker = [&](int seamPiece) {
        dc.Clear();
        DrawPointMarkerOnView(view, 0, 0, 50, 50, P(0), seamPiece);
        return dc.Records().at(0).pen;
    };
    EXPECT_EQ(penOfMarker(0), (platform::Pen{platform::PS_SOLID, 1, platform::RGB(1, 2, 3)}));
    EXPECT_EQ(penOfMarker(1).color, platform::RGB(9, 9, 9));
    Design().ShowModePiece |= 0x10000;
    EXPECT_EQ(penOfMarker(0).color, platform::RGB(9, 9, 9));
    EXPECT_EQ(dc.GetPen().style, platform::PS_DASH);  // the caller's pen is back
}

TEST_F(PointMarks, SelectedOrdinaryPointHasNoGradeCross)
{
    Design().ShowModePiece = GradeMarkers | OrdinaryMarkers;
    SpecialDrawHooks().GradeAxesShown = [] { return true; };
    SelectOnly(1);
    // View: the two octagons only.
    DrawPointMarkerOnView(view, 0, 1, 50, 50, P(1), 0);
    EXPECT_EQ(Lines(dc).size(), 12u);
    // Device: filled and framed ellipses, no lines.
    RecordingDC device(200, 200);
    DrawContourPointOnDevice(device, 0, 1, 50, 50, Design().BaseSizeIndex, P(1), *piece);
    EXPECT_EQ(Count(device, RecordingDC::Op::Line), 0u);
    EXPECT_EQ(Count(device, RecordingDC::Op::Ellipse), 2u);

    // The same point as a grade point gets the cross: two arms with closed heads.
    SelectOnly(0);
    dc.Clear();
    DrawPointMarkerOnView(view, 1, 1, 50, 50, P(0), 0);
    EXPECT_EQ(Lines(dc).size(), 12u + 8u);
    device.Clear();
    DrawContourPointOnDevice(device, 1, 1, 50, 50, Design().BaseSizeIndex, P(0), *piece);
    EXPECT_EQ(Count(device, RecordingDC::Op::Line), 8u);
    // With a second point selected the cross stays away.
    P(2).SetSelected(1);
    dc.Clear();
    DrawPointMarkerOnView(view, 1, 1, 50, 50, P(0), 0);
    EXPECT_EQ(Lines(dc).size(), 12u);
}

TEST_F(PointMarks, GradeCrossAreas)
{
    // Pixels: arms to (80, 50) and (50, -10), heads 10 pixels back at 18 degrees.
    const DeviceBounds pixels = DrawGradeCrossPixels(nullptr, 50, 50, 0.0, 1);
    EXPECT_EQ(pixels.ToRect(), (platform::Rect{47, -10, 80, 53}));
    // Nothing selected: the drawing form draws and answers nothing.
    EXPECT_TRUE(DrawGradeCrossPixels(&dc, 50, 50, 0.0, 0).IsEmpty());

    // World units: 60 pixels of the view are 60 cm here; the arms are L/2 and L long.
    DeviceBounds world;
    DrawGradeCrossOnView(world, 50, 50, 0.0, view, 1);
    EXPECT_EQ(world.ToRect(), (platform::Rect{50, -10, 80, 50}));
    EXPECT_TRUE(Lines(dc).empty());
    DeviceBounds none;
    DrawGradeCrossOnView(none, 50, 50, 0.0, view, 0);
    EXPECT_TRUE(none.IsEmpty());
    SelectOnly(0);
    DrawGradeCrossOnView(none, 50, 50, 0.0, view, 0);
    // Two arms and two open heads of two strokes.
    EXPECT_EQ(Lines(dc).size(), 6u);
    EXPECT_EQ(none.ToRect(), world.ToRect());
}

TEST_F(PointMarks, APointThatDoesNotMoveIsMarkedOnceAtTheLastSize)
{
    Design().SizeCount = 2;
    Design().BaseSizeIndex = 1;
    Design().ShowModePiece = GradeMarkers | OrdinaryMarkers;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        P(i).SyncSizes();
    // At size 0 point 1 lies 2 pixels off its base place, point 2 three, point 3 ten.
    P(1).SetXYAtSize(0, P(1).GetX() + 2, P(1).GetY());
    P(2).SetXYAtSize(0, P(2).GetX(), P(2).GetY() + 3);
    P(3).SetXYAtSize(0, P(3).GetX() + 10, P(3).GetY());
    auto marked = [&](int size) {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            dc.Clear();
            const Cpoint_type at = PositionAt(P(i), size);
            DrawContourPointOnView(view, P(i).IsGradePoint(), 0, at.x, at.y, size, P(i), *piece);
            if (!Lines(dc).empty())
                out.push_back(i);
        }
        return out;
    };
    NextDrawnSize() = 1;
    EXPECT_EQ(marked(0), (std::vector<int>{2, 3}));
    NextDrawnSize() = -1;
    EXPECT_EQ(marked(1), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PointMarks, LabelsAtTheBaseSizeOnTheScreen)
{
    P(2).SetName("A");
    struct Case {
        uint32_t piece, internal;
        int screen, seamPiece;
        std::vector<std::string> texts;
    } cases[] = {
        // Point 2 is the second grade point (point 1 is an ordinary one).
        {GradeMarkers | 0x400000, 0x100000, 1, 0, {"'A',2"}},
        {GradeMarkers | 0x400000, 0, 1, 0, {"2"}},
        {GradeMarkers, 0x100000, 1, 0, {"'A'"}},
        {GradeMarkers | 0x400000, 0x100000, 0, 0, {}},
        {GradeMarkers | 0x400000, 0x100000, 1, 1, {}},
        {GradeMarkers | 0x400000 | 0x20, 0x100000, 1, 0, {}},
    };
    uint32_t colour = 0;
    int style = 0;
    GetPieceDrawColor(Design().BaseSizeIndex, colour, style, piece);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.piece << " " << c.internal << " screen " << c.screen);
        Design().ShowModePiece = c.piece;
        Design().ShowModeInternal = c.internal;
        piece->SetSeamPiece(c.seamPiece);
        dc.Clear();
        DrawContourPointOnView(c.screen ? view : paper, 1, 0, P(2).GetX(), P(2).GetY(),
                               Design().BaseSizeIndex, P(2), *piece);
        EXPECT_EQ(Texts(dc), c.texts);
        for (const auto& r : dc.Records()) {
            if (r.op == RecordingDC::Op::TextOut) {
                EXPECT_EQ(r.color, colour);
            }
        }
    }
}

TEST_F(PointMarks, RuleMarkerColoursStopAtTheLastEntry)
{
    Design().ShowModePiece = 0x20000;
    struct Case {
        int rule1, rule2;
        std::vector<uint32_t> colours;  // of the 3-pixel strokes
    } cases[] = {
        {1, 0, {RuleColours[0]}},
        {12, 2, {RuleColours[11], RuleColours[1]}},
        {13, 0, {RuleColours[12]}},
        {40, 0, {RuleColours[12]}},
        {0, 0, {}},
    };
    EXPECT_EQ(RuleColours[12], platform::RGB(128, 128, 128));
    const int base = Design().BaseSizeIndex;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule1);
        P(0).SetRuleNo1(c.rule1);
        P(0).SetRuleNo2(c.rule2);
        dc.Clear();
        DrawContourPointOnDevice(dc, 1, 0, 50, 50, base, P(0), *piece);
        std::vector<uint32_t> colours;
        for (const auto& r : dc.Records())
            if (r.op == RecordingDC::Op::Line && r.pen.width == 3)
                colours.push_back(r.pen.color);
        EXPECT_EQ(colours, c.colours);
        // The stem and the bubble come with any rule number.
        EXPECT_EQ(Count(dc, RecordingDC::Op::Ellipse), c.colours.empty() ? 0u : 1u);
    }
    // Only at grade points.
    P(1).SetRuleNo1(1);
    dc.Clear();
    DrawContourPointOnDevice(dc, 0, 0, 50, 50, base, P(1), *piece);
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(PointMarks, HiddenMarksLeaveTheAttachedObjects)
{
    Design().ShowModePiece = 0x20 | GradeMarkers | OrdinaryMarkers | 0x20000 | 0x400000;
    Design().ShowModeInternal = 0x100000;
    P(0).SetName("A");
    P(0).SetRuleNo1(1);
    NotingAttached attached;
    P(0).SetFirstAttached(&attached);
    const int base = Design().BaseSizeIndex;
    DrawContourPointOnView(view, 1, 1, P(0).GetX(), P(0).GetY(), base, P(0), *piece);
    DrawContourPointOnDevice(dc, 1, 1, 50, 50, base, P(0), *piece);
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(attached.viewSizes, std::vector<int>{base});
    EXPECT_EQ(attached.deviceSizes, std::vector<int>{base});
    P(0).SetFirstAttached(nullptr);
}

TEST_F(PointMarks, RedrawMarksEveryShownSizeWhateverTheLastDrawingLeft)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 0;
    Design().SizeTable[2].enabled = 0;
    Design().ShowModePiece = GradeMarkers;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        P(i).SyncSizes();
    NextDrawnSize() = 1;  // as a drawing of size 0 leaves it
    InstallBoardHooks();
    FitWorldSquare(BoardViewState().ViewTransform, 100, 100);
    NotingAttached attached;
    P(0).SetFirstAttached(&attached);
    RedrawPointMarkers(&dc, P(0), *piece);
    EXPECT_EQ(attached.deviceSizes, (std::vector<int>{0, 1}));
    // A filled square at each shown size (both sizes at the same place).
    EXPECT_EQ(Count(dc, RecordingDC::Op::Rectangle), 2u);
    EXPECT_EQ(NextDrawnSize(), 1);
    P(0).SetFirstAttached(nullptr);
}

}  // namespace
