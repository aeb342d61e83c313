/*
 * Checks the seam values read from contour points, the corner classification and labels built on
 * them, the automatic reseam settings and the link between a piece and its cut-line piece. The
 * value cases are tables of inputs and expected results. The settings case goes through the
 * profile file and the shared flags, so its order of writing, loading and saving matters.
 */
#include <memory>

#include "patrona/notches/SeamValues.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"

namespace {

using SeamValues = PieceModelFixture;

}  // namespace

TEST_F(SeamValues, SegmentWidthsFollowTheTaperFlag)
{
    struct Case {
        const char* name;
        double width;
        int taper;
        int hasSecond;
        double second;
        double nextWidth;
        double start, end;
        bool seamed;
    };
    // Without taper the start width holds to the end, even when a second width is set. With taper
    // the end takes the second width if there is one (3.0), otherwise the next point's width
    // (2.0). A segment counts as seamed when either end has width, as in the last row.
    const Case cases[] = {
        {"plain", 1.0, 0, 1, 3.0, 2.0, 1.0, 1.0, true},
        {"tapered to the second width", 1.0, 1, 1, 3.0, 2.0, 1.0, 3.0, true},
        {"tapered to the next width", 1.0, 1, 0, 3.0, 2.0, 1.0, 2.0, true},
        {"no seam", 0.0, 0, 0, 0.0, 2.0, 0.0, 0.0, false},
        {"seam only at the end", 0.0, 1, 0, 0.0, 2.0, 0.0, 2.0, true},
    };
    for (const Case& c : cases) {
        CContourPoint p(0, 0, 0, 0), q(1, 0, 0, 0);
        p.SetSeamWidth(c.width);
        p.SetSeamOption(c.taper);
        p.SetHasSecondSeamWidth(c.hasSecond);
        p.SetSecondSeamWidth(c.second);
        q.SetSeamWidth(c.nextWidth);
        const CSegmentSeam seam = SegmentSeam(p, q);
        EXPECT_EQ(seam.start, c.start) << c.name;
        EXPECT_EQ(seam.end, c.end) << c.name;
        EXPECT_EQ(seam.Seamed(), c.seamed) << c.name;
    }
}

TEST_F(SeamValues, CornersAreTwoSidedOneSidedOrUnseamed)
{
    // Corner i lies between segments i - 1 and i. Corner 0 has segment 3 without seam and segment
    // 0 with it, so it counts one side; corner 1 has seam on both.
    std::unique_ptr<Celement> piece = PieceBuilder().Box(0, 0, 4, 4).AsNewPiece().Loose();
    // Seam on segments 0 and 1 only.
    piece->GetPointAt(0)->SetSeamWidth(1.0);
    piece->GetPointAt(1)->SetSeamWidth(1.0);
    EXPECT_EQ(SeamCornerSides(*piece, 0), 1);  // the seam begins
    EXPECT_EQ(SeamCornerSides(*piece, 1), 2);
    EXPECT_EQ(SeamCornerSides(*piece, 2), 1);  // and ends
    EXPECT_EQ(SeamCornerSides(*piece, 3), 0);
    EXPECT_EQ(SegmentSeamAt(*piece, -4).start, 1.0);  // indices wrap
}

TEST_F(SeamValues, CornerCodesReadWithinTheirFamily)
{
    struct Case {
        int code;
        bool twoSided;
        const char* label;
    };
    // The same code can read differently by family: 105 is M2 on a two-sided corner but falls back
    // to Perpendicular on a one-sided one. Codes a family doesn't know, such as 101 or 0 with two
    // sides, take that family's default.
    const Case cases[] = {
        {100, true, "Common"},
        {103, true, "PP"},
        {104, true, "M1"},
        {105, true, "M2"},
        {106, true, "L1"},
        {107, true, "L2"},
        {108, true, "BS"},
        {109, true, "LL"},
        {101, true, "Common"},
        {100, false, "Perpendicular"},
        {101, false, "Along"},
        {102, false, "Mirror"},
        {105, false, "Perpendicular"},
        {0, true, "Common"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeamCornerLabel(c.code, c.twoSided), c.label) << c.code << c.twoSided;
}

TEST_F(SeamValues, AutoReseamFlagsComeFromTheSettings)
{
    struct Case {
        const char* reseam;
        const char* notches;
        int flags;
    };
    // The flags are shared state that survives from row to row. The last row follows one with both
    // bits set, so it also checks that loading clears them.
    const Case cases[] = {
        {"YES", "NO", AutoReseamRebuild},
        {"NO", "yes", AutoReseamNotches},
        {"Y", "Y", AutoReseamRebuild | AutoReseamNotches},
        {"NO", "NO", 0},
    };
    for (const Case& c : cases) {
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "AutoReseam", c.reseam);
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "AutoUpdateNotches", c.notches);
        LoadAutoReseamFlags();
        EXPECT_EQ(AutoReseamFlags(), c.flags) << c.reseam << " " << c.notches;
    }
    AutoReseamFlags() = AutoReseamNotches;
    SaveAutoReseamFlags();
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "AutoReseam", ""), "NO");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "AutoUpdateNotches", ""), "YES");
}

TEST_F(SeamValues, CutLinePieceFollowsItsPieceAndCopiesKeepTheFlags)
{
    Celement* piece = CreateNewPiece(0);
    Celement* seam = CreateNewPiece(0);
    // The link works one way: the piece finds its cut line, but the cut line reports no seam piece
    // of its own.
    piece->LinkPiece(seam);
    EXPECT_EQ(piece->GetSeamPiece(), seam);
    EXPECT_EQ(seam->GetSeamPiece(), nullptr);
    piece->SetKeepSeam(1);
    piece->SetKeepSeamNotches(1);
    seam->SetSeamBuildGuard(1);
    std::unique_ptr<Celement> copy(new Celement(*seam, 0, nullptr, 0));
    EXPECT_EQ(copy->HasSeamBuildGuard(), 1);
    std::unique_ptr<Celement> pieceCopy(new Celement(*piece, 0, nullptr, 0));
    EXPECT_EQ(pieceCopy->GetKeepSeam(), 1);
    EXPECT_EQ(pieceCopy->GetKeepSeamNotches(), 1);
    // Putting the cut-line piece on the board drops the guard set above; the copy was taken before
    // that and checked while the guard still stood.
    seam->SetOnBoard(1);
    EXPECT_EQ(seam->HasSeamBuildGuard(), 0);
    delete piece;  // takes its cut-line piece with it
}
