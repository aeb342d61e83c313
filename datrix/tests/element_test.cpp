// Pieces: construction and copy, their geometry arrays, moves and flips, the 3D
// placement, searches, sewing darts, and the piece record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "ContourTestUtil.h"
#include "GeomTestUtil.h"
#include "StreamTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"
#include "datrix/Stitch.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A document with arrays and one mapped piece whose outline is the rectangle
// (0, 0)-(10, 6) with extra points on its bottom edge.
struct DocPiece {
    CAllData doc;
    // Both pointers refer to objects reached through doc and are not deleted here, so they must
    // not be used once the DocPiece is gone.
    CElement* piece = nullptr;
    CContour* outer = nullptr;

    // The order matters: CreateObjects comes before the element array is used, and the outline is
    // added before the piece is mapped so that its points can be found by ID. Whatever a test adds
    // to the piece later has to be mapped separately.
    DocPiece()
    {
        doc.CreateObjects();
        piece = doc.GetElementArray()->AddNewElem();
        outer =
            AddContour(*piece, OBJ_CONTOUR_OUTER, {{0, 0}, {3, 0}, {5, 0}, {7, 0}, {10, 0}, {10, 6}, {0, 6}});
        doc.AddElementToMap(piece);
    }
};

// Column 3 of rows 0 to 2 holds the translation. The parameter is a non-const reference, so a
// temporary matrix cannot be passed.
std::vector<double> Row(CTransformT& t, int r) { return {t(r, 0), t(r, 1), t(r, 2), t(r, 3)}; }

}  // namespace

// The default placement is 412, whose matrix is the unit matrix with the translation (0, 30, 15)
// in its last column. The comparisons are exact, so the entries have to be stored unrounded.
TEST(Element, NewPieceStandsInFrontWithDefaults)
{
    CElement piece;
    EXPECT_EQ(piece.GetType(), OBJ_ELEMENT);
    EXPECT_EQ(piece.GetSize(), 0);
    EXPECT_EQ(piece.GetPlacement(), 412);
    EXPECT_EQ(piece.GetImageId(), -1);
    EXPECT_EQ(piece.GetModified(), 1);
    EXPECT_EQ(Row(piece.GetTrns(), 0), (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(Row(piece.GetTrns(), 1), (std::vector<double>{0, 1, 0, 30}));
    EXPECT_EQ(Row(piece.GetTrns(), 2), (std::vector<double>{0, 0, 1, 15}));
    EXPECT_EQ(Row(piece.GetTrns(), 3), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(piece.GetNormal().z, 1.0);
    EXPECT_EQ(piece.GetSimParams().GetInt(4), 12);
    // A piece constructed with 0 reports size -1, which differs from the 0 of an empty piece, and
    // asking it for its outline still gives null.
    CElement bare(0);
    EXPECT_EQ(bare.GetSize(), -1);
    EXPECT_EQ(bare.GetExtContour(), nullptr);
}

// Rows 0 and 2, the last row and the normal are compared exactly, so each entry must come out as
// the literal in the table. Row 1 is not compared.
TEST(Element, InitialPlacementFollowsTheCode)
{
    struct Case {
        int code;
        std::vector<double> row0, row2;
        double nx, ny, nz;
    };
    // Codes 413, 434 and 435 share one matrix, but 434 ends with a zero normal. A new piece starts
    // with the normal (0, 0, 1), so that zero shows that the code does write it.
    const Case cases[] = {
        {413, {-1, 0, 0, 0}, {0, 0, -1, -30}, 0, 0, -1},
        {435, {-1, 0, 0, 0}, {0, 0, -1, -30}, 0, 0, -1},
        {434, {-1, 0, 0, 0}, {0, 0, -1, -30}, 0, 0, 0},
        {414, {0, 0, 1, 18}, {-1, 0, 0, 0}, 1, 0, 0},
        {415, {0, 0, -1, -18}, {1, 0, 0, 0}, -1, 0, 0},
        {416, {1, 0, 0, 0}, {0, -1, 0, 0}, 0, 1, 0},
        {417, {1, 0, 0, 0}, {0, 1, 0, 0}, 0, -1, 0},
        {422, {0.51145, 0.145451, -0.85517, -16.5}, {-0.1236, -1.02953, 0.02281, -8.5}, 0, 1, 0},
        {423, {0.58587, 0.22847, 0.78348, -28.1}, {-0.02175, 1.00602, 0.24024, -3.45}, 0, -1, 0},
        {424, {0.55717, 0.06979, -0.82742, 28.1}, {0.05608, 0.99101, 0.12135, -3.45}, 0, -1, 0},
        {433, {0.50238, 0.166349, 0.848439, 16.5}, {0.114075, -0.98548, 0.12566, -7.65}, 0, 1, 0},
        // Any other code: the unit matrix, the normal as it was.
        {999, {1, 0, 0, 0}, {0, 0, 1, 0}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case needs a new piece: code 999 leaves the normal as it finds it, so a reused
        // piece would still carry (0, 1, 0) from the 433 case before it.
        CElement piece;
        piece.SetPlacement(c.code);
        piece.SetInitialTrns();
        EXPECT_EQ(Row(piece.GetTrns(), 0), c.row0);
        EXPECT_EQ(Row(piece.GetTrns(), 2), c.row2);
        EXPECT_EQ(Row(piece.GetTrns(), 3), (std::vector<double>{0, 0, 0, 1}));
        EXPECT_EQ(piece.GetNormal().x, c.nx);
        EXPECT_EQ(piece.GetNormal().y, c.ny);
        EXPECT_EQ(piece.GetNormal().z, c.nz);
    }
}

// The same screen drag has to become a different 3D shift for each placement, so that the piece
// follows the view from its own side. Only the translation may change.
TEST(Element, MoveTrnsDragsInTheViewOfThePlacement)
{
    struct Case {
        int code;
        unsigned mode;
        double tx, ty, tz;  // the translation added by the drag (2, 3)
    };
    // With mode 0 the drag moves the piece in the plane of its view: for 414 the drag (2, 3) gives
    // y + 3 and z - 2. With mode 0x8 only the drag's y counts and it moves the piece in depth: for
    // 412 it gives z + 3 and the x of 2 is dropped. Code 423 does not move in either mode.
    const Case cases[] = {
        {412, 0, 2, 3, 0},   {412, 0x8, 0, 0, 3},  {413, 0, -2, 3, 0},  {413, 0x8, 0, 0, -3},
        {414, 0, 0, 3, -2},  {414, 0x8, -3, 0, 0}, {415, 0, 0, 3, 2},   {415, 0x8, 3, 0, 0},
        {416, 0, 2, 0, -3},  {433, 0x8, 0, 3, 0},  {417, 0, -2, 0, -3}, {423, 0, 0, 0, 0},
        {423, 0x8, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " mode " + std::to_string(c.mode));
        CElement piece;
        piece.SetPlacement(c.code);
        piece.SetInitialTrns();
        // This must be a copy, not a reference, because MoveTrns changes the piece's own matrix in
        // place.
        const CTransformT before = piece.GetTrns();
        CPointType d(2, 3, 0);
        piece.MoveTrns(d, c.mode);
        CTransformT& t = piece.GetTrns();
        EXPECT_NEAR(t(0, 3) - before(0, 3), c.tx, 1e-12);
        EXPECT_NEAR(t(1, 3) - before(1, 3), c.ty, 1e-12);
        EXPECT_NEAR(t(2, 3) - before(2, 3), c.tz, 1e-12);
        // The 3x3 part is compared without a tolerance, since a plain drag must not touch it at
        // all.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(t(r, k), before(r, k));
    }
}

// With mode 0x1000 the drag turns the piece instead of shifting it. A drag of 30 in x is expected
// to match a Rotate argument of 1 in y.
TEST(Element, MoveTrnsTurnsAboutTheTranslation)
{
    CElement piece;
    CPointType d(30, 0, 0);
    piece.MoveTrns(d, 0x1000);
    CTransformT expected;
    // The expected matrix starts from that of another new piece, copied before the temporary is
    // destroyed.
    expected = CElement().GetTrns();
    // This is the translation column of a new piece. Moving it to the origin, turning and moving
    // back makes the turn happen in place; without the two translations the piece would swing
    // around the origin and its z of 15 would change.
    const CVectorT c(0, 30, 15, 0);
    expected.Translate(-c);
    expected.Rotate(CVectorT(0, 1, 0, 0));
    expected.Translate(c);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(piece.GetTrns()(r, k), expected(r, k), 1e-12) << r << "," << k;
    // The turn keeps the piece's place.
    EXPECT_NEAR(piece.GetTrns()(1, 3), 30, 1e-12);
    EXPECT_NEAR(piece.GetTrns()(2, 3), 15, 1e-12);
}

// The two selected points define the line, and the result is the smallest turn that lays it along
// the x or y axis, whichever is nearer. The return value is 1 when there is something to turn and
// 0 otherwise.
TEST(Element, AngleByPointsBringsTheGrainLineOntoTheNearerAxis)
{
    struct Case {
        double x2, y2;
        int result;
        double angle;
    };
    // For (10, 1) the line stands at about 0.0997 rad, so the angle is -0.0997 towards the x axis.
    // For (1, 10) it stands at about 1.4711, so the angle is +0.0997 up to the y axis. Lines
    // already on an axis give result 0 and angle 0.
    const Case cases[] = {
        {10, 1, 1, -std::atan2(1, 10)},
        {-10, 1, 1, kPi - std::atan2(1, -10)},
        {1, 10, 1, kPi / 2 - std::atan2(10, 1)},
        {1, -10, 1, -(std::atan2(-10, 1) + kPi / 2)},
        {10, 0, 0, 0},
        {0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        CElement piece;
        CContour* pts = AddContour(piece, OBJ_CONTOUR_INTERNAL, {{0, 0}, {c.x2, c.y2}}, 0);
        pts->GetGeometry(0)->SetSelected(1);
        pts->GetGeometry(1)->SetSelected(1);
        double angle = 0;
        EXPECT_EQ(piece.GetAngleByPoints(angle), c.result);
        EXPECT_NEAR(angle, c.angle, 1e-12);
    }
    // One selected point does not define a line, so the result is 0 even though the contour itself
    // is slanted.
    CElement one;
    AddContour(one, OBJ_CONTOUR_INTERNAL, {{0, 0}, {3, 1}}, 0)->GetGeometry(0)->SetSelected(1);
    double angle = 0;
    EXPECT_EQ(one.GetAngleByPoints(angle), 0);
}

// The arrays are created in a known order, which gives them the indices 0 to 6: outline, two
// internal contours, buttons, darts and two line arrays. The searches below are checked against
// that order.
TEST(Element, GeometryArraysAreFoundByKindAndContent)
{
    CElement piece;
    CContour* outer = AddContour(piece, OBJ_CONTOUR_OUTER, {{0, 0}, {4, 0}, {4, 4}});
    AddContour(piece, OBJ_CONTOUR_INTERNAL, {{1, 1}, {2, 1}});
    CContour* inner2 = AddContour(piece, OBJ_CONTOUR_INTERNAL, {{1, 2}, {2, 2}});
    auto* buttons = static_cast<CContour*>(piece.CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    for (int i = 0; i < 3; ++i) {
        CButtn b(i, 3);
        buttons->AddPoint(&b);
    }
    auto* darts = static_cast<CDartArray*>(piece.CreateGeomArray(OBJ_DARTARRAY));
    CDart dart;
    darts->AddDart(&dart);
    darts->AddDart(&dart);
    auto* lines1 = piece.CreateGeomArray(OBJ_LINEARRAY);
    auto* lines2 = piece.CreateGeomArray(OBJ_LINEARRAY);
    // A kind that is not a geometry array yields null and adds nothing, so the size stays at the
    // seven arrays made above.
    EXPECT_EQ(piece.CreateGeomArray(OBJ_ALLDATA), nullptr);
    EXPECT_EQ(piece.GetSize(), 7);

    // The outputs count different things: internals is the number of internal contours, while
    // nDarts is the number of darts, two here although they sit in one dart array. The return
    // value equals the number of arrays.
    int a = -1, points = 0, internals = 0, nDarts = 0;
    EXPECT_EQ(piece.GetNumberOfInternals(a, points, internals, nDarts), 7);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(points, 3);
    EXPECT_EQ(internals, 2);
    EXPECT_EQ(nDarts, 2);

    EXPECT_EQ(piece.GetExtContour(), outer);
    EXPECT_EQ(piece.GetFirstObject(OBJ_DARTARRAY), darts);
    // With two line arrays present, the later one is returned, whereas GetFirstObject returns the
    // first match.
    EXPECT_EQ(piece.GetLineArrayP(), lines2);
    EXPECT_NE(lines1, lines2);
    EXPECT_EQ(piece.GetObjectArray()->GetGeomArray(5), lines1);
    EXPECT_EQ(piece.GeometryArrayInElement(inner2), inner2);
    EXPECT_EQ(piece.GeometryInElement(inner2->GetGeometry(1)), inner2);
    // This piece belongs to no document, so the lookup by ID has to work from the piece's own
    // arrays and not through a document map.
    inner2->GetGeometry(1)->SetID(4321);
    EXPECT_EQ(piece.GeometryInElement(4321), inner2);
    EXPECT_EQ(piece.GeometryInElement(999999), nullptr);
    EXPECT_EQ(piece.GetFirstSelected(), nullptr);
    inner2->GetGeometry(0)->SetSelected(1);
    buttons->GetGeometry(1)->SetFixed(1);
    EXPECT_EQ(piece.GetFirstSelected(), inner2->GetGeometry(0));
    EXPECT_EQ(piece.FirstFixedObj(), buttons->GetGeometry(1));
    // A contour that was never added to the piece must not be found, even though its kind occurs
    // there.
    CContour alien(OBJ_CONTOUR_INTERNAL);
    EXPECT_EQ(piece.GeometryArrayInElement(&alien), nullptr);
}

// Copy construction and assignment must give the same result, so both are run through the same
// checks after the source is gone.
TEST(Element, CopiesAreDeepAndKeepTheCarriedFields)
{
    auto src = std::make_unique<CElement>();
    AddContour(*src, OBJ_CONTOUR_OUTER, {{0, 0}, {4, 0}, {4, 4}});
    src->SetText(1, "Front");
    src->SetText(5, "Five");
    src->SetValue(3, 33);
    src->SetIndex(6);
    src->SetID(4242);
    src->SetPlacement(415);
    src->SetInitialTrns();
    src->GetSimParams().SetReal(11, 2.5);
    src->SetSelected(1);
    src->SetLocate(1);
    // The locate flag and the spare point get non-default values here so that the zeros found in
    // the copies prove that they were left out.
    src->GetSparePoint().x = 99;
    // A dart whose legs are known by pointer only.
    auto* darts = static_cast<CDartArray*>(src->CreateGeomArray(OBJ_DARTARRAY));
    CDart dart;
    dart.SetLeg1(src->GetExtContour()->GetGeometry(1));
    dart.SetLeg2(src->GetExtContour()->GetGeometry(2));
    darts->AddDart(&dart);
    CElement copy(*src);
    CElement assigned;
    assigned = *src;
    // Changing the source and then destroying it exposes sharing: a copy that used the source's
    // points would show x = 50 or hold dangling pointers.
    src->GetExtContour()->GetPoint(0)->x = 50;
    src.reset();
    for (CElement* p : {&copy, &assigned}) {
        ASSERT_EQ(p->GetSize(), 2);
        EXPECT_EQ(p->GetExtContour()->GetPoint(0)->x, 0);
        // The dart array is object 1, after the outline. The leg pointers must be redirected to
        // the matching points of the copy's own outline, since the old ones point into the
        // destroyed source.
        CDart* d = static_cast<CDartArray*>(p->GetObj(1))->GetDart(0);
        EXPECT_EQ(d->GetLeg1(), p->GetExtContour()->GetGeometry(1));
        EXPECT_EQ(d->GetLeg2(), p->GetExtContour()->GetGeometry(2));
        EXPECT_EQ(std::string(p->GetText(1)), "Front");
        EXPECT_EQ(std::string(p->GetText(5)), "Five");
        EXPECT_EQ(p->GetValue(3), 33);
        EXPECT_EQ(p->GetIndex(), 6);
        EXPECT_EQ(p->GetID(), 4242);
        EXPECT_EQ(p->GetPlacement(), 415);
        EXPECT_EQ(p->GetNormal().x, -1);
        EXPECT_EQ(p->GetSimParams().GetReal(11), 2.5);
        EXPECT_EQ(p->GetSelected(), 1);
        EXPECT_EQ(p->GetLocate(), 0);  // neither the locate flag nor the spare point
        EXPECT_EQ(p->GetSparePoint().x, 0);
    }
}

// One piece goes through all the steps, so each expected value depends on the steps before it and
// their order cannot be changed freely.
TEST(Element, MovesFlipsAndTurnsAboutItsCentre)
{
    CElement piece;
    CContour* outer = AddContour(piece, OBJ_CONTOUR_OUTER, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    CContour* inner = AddContour(piece, OBJ_CONTOUR_INTERNAL, {{1, 1}, {1.5, 1}}, 0);
    CDblRect r = piece.GetMinMax();
    EXPECT_EQ(r.xmin, 0);
    EXPECT_EQ(r.xmax, 4);
    // A new piece starts with the modified flag at 1; reading the bounds sets it to 0.
    EXPECT_EQ(piece.GetModified(), 0);
    EXPECT_EQ(piece.PointInEl(CPointType(2, 1, 0)), 1);
    EXPECT_EQ(piece.PointInEl(CPointType(5, 1, 0)), 0);

    // The two x values are checked through min and max, so the test does not depend on the order
    // in which the flip leaves the points.
    piece.FlipHorizontal();
    // Mirrored about x = 2: (1, 1) and (1.5, 1) become (3, 1) and (2.5, 1).
    EXPECT_NEAR(std::min(inner->GetPoint(0)->x, inner->GetPoint(1)->x), 2.5, 1e-12);
    EXPECT_NEAR(std::max(inner->GetPoint(0)->x, inner->GetPoint(1)->x), 3, 1e-12);
    EXPECT_NEAR(inner->GetPoint(0)->y, 1, 1e-12);
    // The vertical mirror line is y = 1, the middle of 0 to 2. Both inner points lie on it and so
    // keep their y.
    piece.FlipVertical();
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(inner->GetPoint(i)->y, 1, 1e-12);

    CPointType d(10, -5, 0);
    piece.MoveElement(d);
    EXPECT_NEAR(outer->GetMinMax().xmin, 10, 1e-12);
    // The flag was cleared by the earlier GetMinMax and is raised here before the bounds are read
    // again.
    piece.SetModified();
    r = piece.GetMinMax();
    EXPECT_NEAR(r.xmin, 10, 1e-12);
    EXPECT_NEAR(r.ymax, -3, 1e-12);

    // The bounds are now 10 to 14 by -5 to -3, with the centre (12, -4). A quarter turn about that
    // centre swaps width and height and gives 11 to 13 by -6 to -2.
    piece.Rotate(kPi / 2);
    r = piece.GetMinMax();
    EXPECT_NEAR(r.Width(), 2, 1e-9);
    EXPECT_NEAR(r.Height(), 4, 1e-9);
    EXPECT_NEAR(r.CenterX(), 12, 1e-9);
    EXPECT_NEAR(r.CenterY(), -4, 1e-9);
    // The passed rectangle is grown to include the piece and never shrunk: xmin drops from 100 to
    // 11, while xmax stays 101 because the piece ends at 13.
    CDblRect grown(100, 100, 101, 101);
    piece.InflateMinMaxRect(grown);
    EXPECT_NEAR(grown.xmin, 11, 1e-9);
    EXPECT_EQ(grown.xmax, 101);
}

// Sewing replaces the outline between a dart's legs by its tip and joins the two new sides with a
// stitch. A piece without darts returns 0 and makes no stitch.
TEST(Element, SewDartsClosesEachDartIntoTheOutline)
{
    DocPiece dp;
    CElement* piece = dp.piece;
    EXPECT_EQ(piece->SewDarts(), 0);
    EXPECT_EQ(dp.doc.GetStitchArr()->GetSize(), 0);

    // DocPiece mapped the piece before this array existed, so the array and its dart are
    // registered here by hand.
    auto* darts = static_cast<CDartArray*>(piece->CreateGeomArray(OBJ_DARTARRAY));
    dp.doc.AddQRObjectToMap(darts);
    CDart dart;
    dart.x = 5;
    dart.y = 3;
    // Legs at (7, 0) and (3, 0), given in reverse order: the point (5, 0) between
    // them goes, the tip comes in its place.
    dart.SetLeg1(dp.outer->GetPoint(3));
    dart.SetLeg2(dp.outer->GetPoint(1));
    dp.doc.AddQRObjectToMap(darts->AddDart(&dart));
    ASSERT_EQ(piece->SewDarts(), 1);
    // One point goes and one comes, so the count stays 7 and the outline now runs (0, 0), (3, 0),
    // (5, 3), (7, 0), (10, 0) and on. The tip takes index 2, the place of the removed point.
    ASSERT_EQ(dp.outer->GetSize(), 7);
    EXPECT_EQ(dp.outer->GetPoint(2)->x, 5);
    EXPECT_EQ(dp.outer->GetPoint(2)->y, 3);
    EXPECT_GT(dp.outer->GetPoint(2)->GetID(), 100);
    ASSERT_EQ(dp.doc.GetStitchArr()->GetSize(), 1);
    CStitch* stitch = dp.doc.GetStitchArr()->GetStitch(0);
    ASSERT_EQ(stitch->GetSize(), 2);
    EXPECT_EQ(dp.outer->GetSegArr().GetSize(), 2);
    // The two sides meet at the tip and both run in outline order, (3, 0) to (5, 3) and (5, 3) to
    // (7, 0), even though the legs were set the other way round.
    CSegment* a = stitch->GetAt(0);
    CSegment* b = stitch->GetAt(1);
    EXPECT_EQ(a->GetStart(), dp.outer->GetPoint(1));
    EXPECT_EQ(a->GetEnd(), dp.outer->GetPoint(2));
    EXPECT_EQ(b->GetStart(), dp.outer->GetPoint(2));
    EXPECT_EQ(b->GetEnd(), dp.outer->GetPoint(3));
    EXPECT_EQ(a->GetStitch(), stitch);
    EXPECT_EQ(a->GetIdContour(), dp.outer->GetID());
    // The new segments must also be registered in the document, or they could not be found by ID.
    EXPECT_EQ(dp.doc.GetQRObjectById(a->GetID()), a);
    EXPECT_EQ(darts->GetSize(), 1);  // the darts stay
}

// The legs are given by ID only, and ConnectDarts turns the IDs into point pointers. A dart with
// an ID that matches no point is removed from the array and from the document's map.
TEST(Element, ConnectDartsDropsDartsWithoutBothLegs)
{
    DocPiece dp;
    auto* darts = static_cast<CDartArray*>(dp.piece->CreateGeomArray(OBJ_DARTARRAY));
    CDart good, lost;
    good.SetLegId1(dp.outer->GetPoint(1)->GetID());
    good.SetLegId2(dp.outer->GetPoint(3)->GetID());
    lost.SetLegId1(dp.outer->GetPoint(1)->GetID());
    lost.SetLegId2(77777);
    // The lost dart goes in first, so its removal shifts the good one to index 0, which must still
    // be connected.
    darts->AddDart(&lost);
    darts->AddDart(&good);
    // The piece is mapped again because the darts were added after DocPiece had mapped it.
    dp.doc.AddElementToMap(dp.piece);
    // The ID has to be read now, as the dart is gone after ConnectDarts.
    const int lostId = darts->GetDart(0)->GetID();
    dp.piece->ConnectDarts();
    ASSERT_EQ(darts->GetSize(), 1);
    EXPECT_EQ(darts->GetDart(0)->GetLeg1(), dp.outer->GetPoint(1));
    EXPECT_EQ(darts->GetDart(0)->GetLeg2(), dp.outer->GetPoint(3));
    EXPECT_EQ(dp.doc.GetQRObjectById(lostId), nullptr);
}

TEST(Element, BuildingLinesButtonsAndPointsMapsThem)
{
    DocPiece dp;
    CLine line(CPointType(0, 1, 0), CPointType(10, 1, 0), 0, 0);
    // The piece has no line array yet, so AddLine has to create one and register both the array
    // and the line.
    CLine* added = dp.piece->AddLine(&line);
    ASSERT_NE(added, nullptr);
    CLineArray* lines = dp.piece->GetLineArrayP();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetLine(0), added);
    EXPECT_EQ(dp.doc.GetQRObjectById(added->GetID()), added);
    EXPECT_EQ(dp.doc.GetQRObjectById(lines->GetID()), lines);
    // The probe coincides with the line just added, which does not count as an intersection.
    EXPECT_EQ(dp.piece->IntersectLine(&line), nullptr);

    CPointType at(2, 2, 0);
    // With no contour given, the point becomes a button in a point group, which is created when
    // needed.
    CPointType* button = dp.piece->InsertPoint(&at, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetType(), OBJ_BUTTN);
    EXPECT_EQ(button->x, 2);
    EXPECT_EQ(dp.doc.GetQRObjectById(button->GetID()), button);
    EXPECT_EQ(dp.piece->GetFirstObject(OBJ_CONTOUR_POINTGROUP)->GetSize(), 1);

    // A contour point goes between the contour's hit segment ends.
    CPointInfo on(4, 0);
    // The hit segment decides where the new point goes, so it is set before the call. Between
    // points 1 and 2, (3, 0) and (5, 0), the new point (4, 0) gets index 2.
    dp.outer->SetHitSegment(dp.outer->GetP(1), dp.outer->GetP(2));
    CPointType* p = dp.piece->InsertPoint(&on, dp.outer);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dp.outer->IndexOf(p), 2);
    EXPECT_EQ(dp.doc.GetQRObjectById(p->GetID()), p);

    CElement loose;
    EXPECT_EQ(loose.AddLine(&line), nullptr);  // needs a document
}

// The distance argument works both ways: the caller passes in the search limit and gets back the
// distance found.
TEST(Element, FindGeometryByDistPrefersPointsAndReportsTheirArray)
{
    DocPiece dp;
    double dist = 0.5;
    CPointType hit;
    int onIntersection = 0;
    CGeometryArray* array = nullptr;
    // The probe is 0.1 from the bottom edge but about 0.141 from the point (3, 0). The point is
    // returned all the same, because a point within the limit takes precedence over a nearer edge.
    CQRObject* found =
        dp.piece->FindGeometryByDist(CPointType(3.1, 0.1, 0), dist, hit, onIntersection, &array, nullptr, 0);
    ASSERT_EQ(found, dp.outer->GetPoint(1));
    EXPECT_EQ(array, dp.outer);
    EXPECT_LT(dist, 0.5);
    EXPECT_EQ(found->GetBag0Ptr(), dp.outer);
    // The limit is set anew because the successful search overwrote it. The array pointer is
    // cleared so that the check below shows that a miss leaves it null.
    dist = 0.1;
    array = nullptr;
    EXPECT_EQ(
        dp.piece->FindGeometryByDist(CPointType(50, 50, 0), dist, hit, onIntersection, &array, nullptr, 0),
        nullptr);
    EXPECT_EQ(array, nullptr);
}

TEST(Element, DeleteSeamRemovesTheSeamLineAndItsIds)
{
    DocPiece dp;
    CContour* seam = AddContour(*dp.piece, OBJ_CONTOUR_SEAM, {{-1, -1}, {11, -1}, {11, 7}});
    // The second mapping registers the seam and its points, which DocPiece could not have known
    // about. Without it the checks after DeleteSeam would pass for nothing.
    dp.doc.AddElementToMap(dp.piece);
    // Both IDs are saved first, since the seam and its points cannot be read after the deletion.
    const int seamId = seam->GetID();
    const int pointId = seam->GetPoint(0)->GetID();
    ASSERT_EQ(dp.doc.GetQRObjectById(pointId), seam->GetPoint(0));
    dp.piece->DeleteSeam();
    EXPECT_EQ(dp.piece->GetSize(), 1);
    EXPECT_EQ(dp.doc.GetQRObjectById(seamId), nullptr);
    EXPECT_EQ(dp.doc.GetQRObjectById(pointId), nullptr);
    dp.piece->DeleteSeam();  // none left: nothing happens
    EXPECT_EQ(dp.piece->GetSize(), 1);
}

// Store and Load must agree exactly: Load has to consume every byte that Store wrote, and storing
// the loaded piece must give the same bytes again.
TEST(Element, RecordRoundTripsInBothFormats)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        CElement piece;
        AddContour(piece, OBJ_CONTOUR_OUTER, {{0, 0}, {4, 0}, {4, 4}});
        AddContour(piece, OBJ_CONTOUR_INTERNAL, {{1, 1}, {2, 2}}, 0);
        piece.SetID(150);
        piece.SetIndex(2);
        // Every slot gets its own text and value, such as "t4" and 50, so a swapped or skipped
        // slot shows up.
        for (int i = 1; i <= 5; ++i) {
            piece.SetText(i, ("t" + std::to_string(i)).c_str());
            piece.SetValue(i, 10 * i);
        }
        piece.SetImageId(160);
        piece.SetPlacement(416);
        piece.SetInitialTrns();
        CPointType d(1, 2, 0);
        // For placement 416 the drag (1, 2) becomes x + 1 and z - 2. The record thus holds a
        // matrix that differs from the initial one and cannot be rebuilt from the placement code
        // alone.
        piece.MoveTrns(d, 0);
        piece.GetSimParams().SetReal(5, 7.25);
        piece.GetSimParams().SetInt(2, 9);
        const Bytes rec = Written(compact, [&](CGenFile& f) { piece.Store(f); });
        ReadStream in(compact, rec);
        CElement back;
        back.Load(in.f());
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_EQ(back.GetID(), 150);
        EXPECT_EQ(back.GetIndex(), 2);
        EXPECT_EQ(std::string(back.GetText(4)), "t4");
        EXPECT_EQ(back.GetValue(5), 50);
        EXPECT_EQ(back.GetImageId(), 160);
        EXPECT_EQ(back.GetPlacement(), 416);
        EXPECT_NEAR(back.GetTrns()(2, 3), -2, 1e-6);
        EXPECT_NEAR(back.GetTrns()(0, 3), 1, 1e-6);
        EXPECT_EQ(back.GetNormal().y, 1);
        EXPECT_EQ(back.GetSimParams().GetReal(5), 7.25);
        EXPECT_EQ(back.GetSimParams().GetInt(2), 9);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(back.GetObj(1)->GetType(), OBJ_CONTOUR_INTERNAL);
        EXPECT_EQ(back.GetExtContour()->GetPoint(2)->y, 4);
        // Written again, the record is the same bytes.
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { back.Store(f); }), rec);
    }
}

TEST(Element, RecordOfAnOlderStreamHasNoBlocks)
{
    // Version 1.2: the list's tag follows the five values directly.
    const Bytes texts = Cat({Str("a"), Str(""), Str(""), Str(""), Str("e")});
    const Bytes values = Cat({I32(1), I32(2), I32(3), I32(4), I32(5)});
    // The fields follow in reading order: ID, index, five texts, five values and then the empty
    // list. No placement is stored, so the piece must keep its default 412.
    const Bytes body = Cat({I32(120), I32(0), texts, values, I32(280), I32(280), I16(0), I32(999)});
    ReadStream in(false, body, 1.2);
    CElement piece;
    piece.Load(in.f());
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_EQ(piece.GetID(), 120);
    EXPECT_EQ(std::string(piece.GetText(5)), "e");
    EXPECT_EQ(piece.GetValue(4), 4);
    EXPECT_EQ(piece.GetSize(), 0);
    EXPECT_EQ(piece.GetPlacement(), 412);
}

// Each record has a single fault behind a valid head, and Load must raise the matching text
// instead of returning a partly read piece as if it were complete.
TEST(Element, DamagedRecordsRaiseTheirTexts)
{
    // This is the valid start of a record: ID, index, five empty texts and five zero values. The
    // stream uses the default version, so blocks are expected to follow, unlike in the 1.2 record
    // above.
    const Bytes head = Cat({I32(120), I32(0), Str(""), Str(""), Str(""), Str(""), Str(""), I32(0), I32(0),
                            I32(0), I32(0), I32(0)});
    const Bytes emptyList = Cat({I32(280), I32(280), I16(0), I32(999)});
    struct Case {
        Bytes body;
        const char* text;
    };
    // The faults come in the order in which Load meets them, first in the blocks and then in the
    // list. The count of 5000 has no entries behind it, and the last case ends right after the
    // head.
    const Case cases[] = {
        {Cat({head, I32(500), I32(999), emptyList}), "Geometry read error"},  // unknown block
        {Cat({head, I32(400), I32(7), I32(5), I32(999), emptyList}),
         "Geometry read error"},                                              // image block end
        {Cat({head, I32(419), I32(417), emptyList}), "Geometry read error"},  // not a matrix
        {Cat({head, I32(999), I32(281), I32(280), I16(0), I32(999)}), "Geometry read error"},  // list tag
        {Cat({head, I32(999), I32(280), I32(280), I16(1), I32(250), I32(250), I32(-1), I16(0), I32(999),
              I32(999)}),
         "Illegal file type"},  // a kind the list cannot hold
        {Cat({head, I32(999), I32(280), I32(280), I16(5000), I32(999)}), "End object missing in object type"},
        {head, "Geometry read error"},  // cut off before the blocks end
    };
    for (const Case& c : cases) {
        ReadStream in(false, c.body);
        // A new piece per case keeps whatever a failed Load left behind out of the next one. It
        // also means that a partly loaded piece must be destructible.
        CElement piece;
        EXPECT_EQ(ErrorText([&] { piece.Load(in.f()); }), c.text);
    }
}
