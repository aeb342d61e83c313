// Building a new dart into an outline: the points between the leg ends give way to a cap
// point, the dart point keeps the base opening angle in every size, the cap folds over a
// leg, and a cap that would reach past the next corner gets a mirrored twin.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartConstruct.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"

namespace {

class DartConstruct : public PieceModelFixture {
protected:
    // A current piece whose top edge runs 0 (0, 0), 1 (4, 0), 2 (5, 0.3), 3 (6, 0), 4 (x4, 0),
    // then down to (10, -10) and (0, -10). With three sizes (base 1) the points from 3 on
    // move by one along x per size.
    Celement* Edge(int sizes, double x4 = 10.0)
    {
        Sizes(sizes, sizes > 1 ? 1 : 0);
        Celement* piece = PieceBuilder({{0, 0}, {4, 0}, {5, 0.3}, {6, 0}, {x4, 0}, {10, -10}, {0, -10}})
                              .AsNewPiece()
                              .Current()
                              .Add();
        for (int s = 0; s < sizes; ++s)
            for (int i = 3; i <= 5; ++i) {
                const Cpoint_type b = At(*piece->GetPointAt(i), 1 % sizes);
                piece->GetPointAt(i)->SetXYAtSize(s, b.x + (sizes > 1 ? s - 1 : 0), b.y);
            }
        return piece;
    }
    static Cpoint_type Apex(const Cmatper& dart, int size)
    {
        double x = 0, y = 0;
        dart.GetPosition(x, y, size, 0);
        return {x, y};
    }
};

struct SizeRow {
    double apexX, apexY, capX, capY;
};
struct BuildCase {
    std::string name;
    int overlap;
    int first, second;
    std::vector<SizeRow> sizes;  // sizes 0, 1 (base), 2
};

TEST_F(DartConstruct, DartPointAndCapFollowEverySize)
{
    // Hand-computed: the mouth runs from (4, 0) to (5|6|7, 0); the base opening has
    // tan(a/2) = 1/4, so the depth is twice the mouth's width. A fold-over lays the cap on
    // the centre line where the straight edge beyond the leg, mirrored over it, crosses it.
    const std::vector<BuildCase> cases = {
        {"no fold-over", DartNoFold, 1, 3, {{4.5, -2, 4.5, 0}, {5, -4, 5, 0}, {5.5, -6, 5.5, 0}}},
        {"given backwards", DartNoFold, 3, 1, {{4.5, -2, 4.5, 0}, {5, -4, 5, 0}, {5.5, -6, 5.5, 0}}},
        {"fold to the end",
         DartFoldToEnd,
         1,
         3,
         {{4.5, -2, 4.5, 4.0 / 15}, {5, -4, 5, 8.0 / 15}, {5.5, -6, 5.5, 0.8}}},
        {"fold to the start",
         DartFoldToStart,
         1,
         3,
         {{4.5, -2, 4.5, 4.0 / 15}, {5, -4, 5, 8.0 / 15}, {5.5, -6, 5.5, 0.8}}},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* piece = Edge(3);
        Cmatper* dart = BuildDart(piece->GetPointAt(c.first), piece->GetPointAt(c.second), c.overlap, 5, -4,
                                  piece, DartDrillDrill, 1.0, 0.25, 4, "D1");
        ASSERT_NE(dart, nullptr);
        // The middle point gave way to the cap point: 1, cap, 3.
        ASSERT_EQ(piece->GetPointCount(), 7);
        CContourPoint* s = piece->GetPointAt(1);
        CContourPoint* cap = piece->GetPointAt(2);
        EXPECT_EQ(s->GetFirstAttached(), dart);
        EXPECT_EQ(dart->GetPointOffset(), 2);
        EXPECT_EQ(dart->FindEndPoint(*piece, *s), piece->GetPointAt(3));
        EXPECT_TRUE(dart->IsSelected());
        EXPECT_EQ(dart->GetName(), "D1");
        EXPECT_EQ(dart->GetSizeIndex(), 4);
        EXPECT_EQ(dart->GetDrillMode(), DartDrillDrill);
        EXPECT_EQ(cap->IsGradePoint(), c.overlap != DartNoFold ? 1 : 0);
        for (int size = 0; size < 3; ++size) {
            SCOPED_TRACE(size);
            const SizeRow& row = c.sizes[size];
            EXPECT_NEAR(Apex(*dart, size).x, row.apexX, 1e-9);
            EXPECT_NEAR(Apex(*dart, size).y, row.apexY, 1e-9);
            EXPECT_NEAR(At(*cap, size).x, row.capX, 1e-9);
            EXPECT_NEAR(At(*cap, size).y, row.capY, 1e-9);
        }
    }
}

TEST_F(DartConstruct, ACapReachingPastTheNextCornerGetsAMirroredTwin)
{
    // The corner after the end leg is only 0.5 away, the cap would stand 17/15 from it.
    Celement* piece = Edge(1, 6.5);
    Cmatper* dart = BuildDart(piece->GetPointAt(1), piece->GetPointAt(3), DartFoldToEnd, 5, -4, piece,
                              DartDrillNone, 0, 0, -1, "");
    ASSERT_NE(dart, nullptr);
    ASSERT_EQ(piece->GetPointCount(), 8);
    EXPECT_EQ(dart->GetPointOffset(), 3);
    EXPECT_EQ(dart->FindEndPoint(*piece, *piece->GetPointAt(1)), piece->GetPointAt(4));
    // Start, twin, cap, end: the cap pulled back to 0.5 from the end along its way, the twin
    // its mirror image across the centre line x = 5.
    const double len = std::hypot(1.0, 8.0 / 15), f = 0.5 / len;
    const Cpoint_type twin = At(*piece->GetPointAt(2), 0), cap = At(*piece->GetPointAt(3), 0);
    EXPECT_NEAR(cap.x, 6 - f, 1e-9);
    EXPECT_NEAR(cap.y, 8.0 / 15 * f, 1e-9);
    EXPECT_NEAR(twin.x, 4 + f, 1e-9);
    EXPECT_NEAR(twin.y, cap.y, 1e-9);
    EXPECT_EQ(piece->GetPointAt(2)->IsGradePoint(), 1);
    EXPECT_EQ(piece->GetPointAt(2)->IsSelected(), 0);
}

TEST_F(DartConstruct, ThePointsBetweenTheLegEndsGiveWayToTheCap)
{
    Celement* piece = Edge(1);
    CContourPoint* s = piece->GetPointAt(1);
    CContourPoint* e = piece->GetPointAt(4);
    ASSERT_NE(BuildDart(s, e, DartNoFold, 7, -4, piece, DartDrillNone, 0, 0, -1, ""), nullptr);
    // 0, 1, the cap in place of 2 and 3, the old 4, then the rest of the outline.
    ASSERT_EQ(piece->GetPointCount(), 6);
    EXPECT_EQ(piece->GetPointAt(1), s);
    EXPECT_EQ(piece->GetPointAt(3), e);
    EXPECT_NEAR(At(*piece->GetPointAt(2), 0).x, 7, 1e-9);
    EXPECT_NEAR(At(*piece->GetPointAt(2), 0).y, 0, 1e-9);
}

TEST_F(DartConstruct, WithReSeamingThePieceAndItsCutLineAreLeftUpToDate)
{
    Celement* piece = Edge(3);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SetSeamWidth(1.0);
    piece->SetOnBoard(1);
    AutoReseamFlags() = AutoReseamRebuild;
    ASSERT_NE(BuildDart(piece->GetPointAt(1), piece->GetPointAt(3), DartNoFold, 5, -4, piece, DartDrillNone,
                        0, 0, -1, ""),
              nullptr);
    Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    int carried = 0;
    for (int i = 0; i < seam->GetPointCount(); ++i)
        for (CAttachedObject* o = seam->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            carried += o->IsDart();
    EXPECT_EQ(carried, 1);
    // A recalculation now finds the bounds the dart left.
    auto bounds = [](const Celement& p) {
        std::vector<double> b(4);
        p.GetWorldBounds(b[0], b[1], b[2], b[3]);
        return b;
    };
    const std::vector<double> pieceBounds = bounds(*piece), seamBounds = bounds(*seam);
    EXPECT_LT(seamBounds[0], pieceBounds[0]);
    piece->Recalc(-1, 1, 0);
    EXPECT_EQ(bounds(*piece), pieceBounds);
    EXPECT_EQ(bounds(*seam), seamBounds);
}

TEST_F(DartConstruct, ANewDartReplacesTheOneOnItsStart)
{
    Celement* piece = Edge(1);
    BuildDart(piece->GetPointAt(1), piece->GetPointAt(3), DartNoFold, 5, -4, piece, DartDrillNone, 0, 0, -1,
              "A");
    Cmatper* second = BuildDart(piece->GetPointAt(1), piece->GetPointAt(3), DartFoldToEnd, 5, -3, piece,
                                DartDrillNone, 0, 0, -1, "B");
    ASSERT_EQ(piece->GetPointCount(), 7);
    int darts = 0;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            darts += o->IsDart();
    EXPECT_EQ(darts, 1);
    EXPECT_EQ(piece->GetPointAt(1)->GetFirstAttached(), second);
    EXPECT_NEAR(Apex(*second, 0).y, -3, 1e-9);
}

TEST_F(DartConstruct, KeepShapeGivesEverySizeTheBaseOpening)
{
    Celement* piece = Edge(3);
    CContourPoint* s = piece->GetPointAt(1);
    CContourPoint* e = piece->GetPointAt(3);
    KeepDartShapeInAllSizes(*piece, *s, *e, 5, -4, true);
    Cmatper* dart = BuildDart(s, e, DartNoFold, 5, -4, piece, DartDrillNone, 0, 0, -1, "");
    ASSERT_NE(dart, nullptr);
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        const Cpoint_type a = Apex(*dart, size), ps = At(*s, size), pe = At(*e, size);
        EXPECT_NEAR(std::hypot(ps.x - a.x, ps.y - a.y), std::sqrt(17.0), 1e-9);
        EXPECT_NEAR(std::hypot(pe.x - a.x, pe.y - a.y), std::sqrt(17.0), 1e-9);
        EXPECT_NEAR(std::hypot(pe.x - ps.x, pe.y - ps.y), 2.0, 1e-9);
    }
    EXPECT_EQ(HasUngradedDartDepth(*dart, *s, *piece), 1);
    Sizes(1, 0);
    EXPECT_EQ(HasUngradedDartDepth(*dart, *s, *piece), 0);
}

TEST_F(DartConstruct, OverlapSettingReadsItsFirstLetter)
{
    struct Row {
        const char* text;
        int flag, want;
    };
    for (const Row& r :
         {Row{nullptr, 0, DartNoFold}, Row{"N", 1, DartNoFold}, Row{"no", 0, DartNoFold},
          Row{"Y", 0, DartFoldToStart}, Row{"Y", 1, DartFoldToEnd}, Row{"", 1, DartFoldToEnd}}) {
        SCOPED_TRACE(r.text ? r.text : "(missing)");
        if (r.text)
            platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DartOverlap",
                                         r.text);
        EXPECT_EQ(ReadDartOverlap(r.flag), r.want);
    }
}

}  // namespace
