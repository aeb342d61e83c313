// New darts on a contour, their drill defaults, the uniform-depth test and selection.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"

namespace {

// Each test starts from the edge built here and adds its own darts. Where a dart is made on points
// 1 and 2, the mouth is 2 wide with its middle at (5, 0).
class DartBuild : public PieceModelFixture {
protected:
    // A current piece whose top edge runs from (0, 0) over (4, 0) to (10, 0).
    Celement* Edge()
    {
        // The neighbours of the mouth lie 4 away on either side and on the same line. The straight
        // edge beyond either leg therefore mirrors to the same cap, and both fold directions can
        // share one expected value.
        Celement* piece =
            PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Current().Add();
        return piece;
    }
};

// One call of CreateDart: the two mouth points by index, in the order they are passed, the overlap
// mode and the height of the tip.
struct CreateCase {
    std::string name;
    int mode;
    int first, second;
    double middleY;  // of the made middle point: 0 on the mouth, above it for a cap
    double tipY = -4;
};

TEST_F(DartBuild, NewDartGetsItsMiddlePointAndHangsOnItsStart)
{
    const std::vector<CreateCase> cases = {
        {"no overlap", 1, 1, 2, 0.0},
        {"given backwards", 1, 2, 1, 0.0},
        {"overlap over the end leg", 2, 1, 2, 1.0},
        {"overlap over the start leg", -2, 1, 2, 1.0},
        // The edge mirrored over a leg of this wide, shallow dart meets the centre line
        // behind the tip (at y -1.33): no cap.
        {"too shallow to fold over the end leg", 2, 1, 2, 0.0, -0.5},
        {"too shallow to fold over the start leg", -2, 1, 2, 0.0, -0.5},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // CreateDart inserts a point into the outline, so a piece used twice would have shifted
        // indices. Each case therefore builds its own.
        Celement* piece = Edge();
        Cmatper* dart = CreateDart(piece->GetPointAt(c.first), piece->GetPointAt(c.second), c.mode, 5, c.tipY,
                                   piece, DartDrillDrill, 1.0, 0.25, -1, "D1");
        ASSERT_NE(dart, nullptr);
        // Six points plus the middle one. The old point 2 is now point 3, which is why the dart on
        // point 1 has the offset 2, even when the mouth was given backwards.
        ASSERT_EQ(piece->GetPointCount(), 7);
        EXPECT_EQ(piece->GetPointAt(1)->GetFirstAttached(), dart);
        EXPECT_EQ(dart->GetPointOffset(), 2);
        EXPECT_TRUE(dart->IsSelected());
        EXPECT_EQ(dart->GetName(), "D1");
        const CContourPoint& middle = *piece->GetPointAt(2);
        if (c.middleY == 0.0) {
            EXPECT_NEAR(middle.GetX(), 5.0, 1e-9);
            EXPECT_NEAR(middle.GetY(), 0.0, 1e-9);
        } else {
            // The cap stands above the mouth on the line from the tip through its middle.
            EXPECT_NEAR(middle.GetX(), 5.0, 1e-9);
            // A middleY other than 0 just says that a cap is expected; its value is not compared.
            // With the tip at y -4 the mirrored edge crosses x = 5 at 8/15, about 0.53, well above
            // this bound.
            EXPECT_GT(middle.GetY(), 0.1);
        }
    }
}

TEST_F(DartBuild, TipFollowsTheStartPointsGrading)
{
    Sizes(2, 0);
    Celement* piece = Edge();
    // In size 1 both mouth points move by (1, 1), to (5, 1) and (7, 1). The tip has to follow from
    // (5, -4) to (6, -3), which keeps the depth at 4 in both sizes.
    piece->GetPointAt(1)->SetXYAtSize(1, 5, 1);
    piece->GetPointAt(2)->SetXYAtSize(1, 7, 1);
    Cmatper* dart =
        CreateDart(piece->GetPointAt(1), piece->GetPointAt(2), 1, 5, -4, piece, DartDrillNone, 0, 0, -1, "");
    double x = 0, y = 0;
    dart->GetPosition(x, y, 1, 0);
    EXPECT_NEAR(x, 6.0, 1e-9);
    EXPECT_NEAR(y, -3.0, 1e-9);
    EXPECT_EQ(DartDepthIsUniform(*dart, *piece->GetPointAt(1), *piece), 1);
    // Point 3 is the end of the mouth now that the middle point is in. Moving it to (9, 1) in size
    // 1 shifts the mouth's middle to (7, 1) while the tip stays at (6, -3), so the depth no longer
    // counts as uniform. DartDepth still gives the 4 of the base size.
    piece->GetPointAt(3)->SetXYAtSize(1, 9, 1);
    EXPECT_EQ(DartDepthIsUniform(*dart, *piece->GetPointAt(1), *piece), 0);
    EXPECT_NEAR(DartDepth(*dart, *piece->GetPointAt(1), *piece), 4.0, 1e-9);
    // With a single size the answer is 0 as well, so 0 does not by itself mean that the depths
    // differ.
    Sizes(1, 0);
    EXPECT_EQ(DartDepthIsUniform(*dart, *piece->GetPointAt(1), *piece), 0);
}

struct DrillCase {
    std::string mode, distance;
    int wantMode;
    double wantDistance;
};

TEST_F(DartBuild, DrillDefaultsComeFromTheSettings)
{
    // The drill radius is half of this value: 0.6 gives 0.3.
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "0.6");
    // The mode is matched whatever its case, an empty one reads as none, and a distance that is no
    // number ("x") reads as 0.
    for (const DrillCase& c : std::vector<DrillCase>{{"", "", DartDrillNone, 0.0},
                                                     {"Cut", "1.5", DartDrillCut, 1.5},
                                                     {"drill", "x", DartDrillDrill, 0.0},
                                                     {"DRAW", "2", DartDrillDraw, 2.0},
                                                     {"aux", "0.5", DartDrillAux, 0.5}}) {
        SCOPED_TRACE(c.mode);
        const std::string section = NotchSettingsSection();
        platform::WriteProfileString(platform::kVelmoraIni, section, "DartDrillMode",
                                     c.mode.empty() ? "" : c.mode);
        platform::WriteProfileString(platform::kVelmoraIni, section, "DartDrillDistance", c.distance);
        // The start values of -1 are none of the expected results, so an output left unwritten
        // shows up as a failure.
        int mode = -1;
        double distance = -1, radius = -1;
        ReadDartDrillSettings(mode, distance, &radius);
        EXPECT_EQ(mode, c.wantMode);
        EXPECT_EQ(distance, c.wantDistance);
        EXPECT_NEAR(radius, 0.3, 1e-12);
    }
}

TEST_F(DartBuild, SelectedDartIsFoundAndDeselected)
{
    Celement* piece = Edge();
    EXPECT_EQ(FindSelectedDart(nullptr), nullptr);
    Cmatper* dart =
        CreateDart(piece->GetPointAt(1), piece->GetPointAt(2), 1, 5, -4, piece, DartDrillNone, 0, 0, -1, "");
    CContourPoint* start = nullptr;
    EXPECT_EQ(FindSelectedDart(&start), dart);
    EXPECT_EQ(start, piece->GetPointAt(1));
    // A null piece still reaches the dart just made, which CreateDart left selected. The result is
    // 1 when something was deselected and 0 on the next call, when nothing is left.
    EXPECT_EQ(UnselectAttachedObjects(nullptr, 1), 1);
    EXPECT_FALSE(dart->IsSelected());
    EXPECT_EQ(UnselectAttachedObjects(piece, 1), 0);
    EXPECT_EQ(FindSelectedDart(nullptr), nullptr);
}

}  // namespace
