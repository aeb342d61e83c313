/*
 * Checks how pieces are created, coloured, copied and paired with a seam partner. The factories
 * put their shapes into the current design, which then holds them, so most tests don't delete what
 * they create. Several tests turn on what a copy shares with its source: a full copy has cached
 * outlines of its own, while a seam partner starts without outlines and shares grading tables
 * until one side changes. Colours come from an ini file with fallbacks, and the crossing search
 * works on the closed contour.
 */
#include <cmath>
#include <cstdio>

#include "PieceTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/SizeColours.h"
#include "datrix/Line.h"
#include "datrix/LineArray.h"

namespace {
class PieceElementTest : public PieceModelFixture {};

// A failed ASSERT leaves only this helper, so the calling test runs on; here it keeps the loop
// from indexing past the contour.
void ExpectPoints(const Ccont& c, std::initializer_list<std::pair<double, double>> expected)
{
    ASSERT_EQ(c.GetPointCount(), static_cast<int>(expected.size()));
    int i = 0;
    for (const auto& [x, y] : expected) {
        EXPECT_NEAR(c.GetPointAt(i)->GetX(), x, 1e-12) << i;
        EXPECT_NEAR(c.GetPointAt(i)->GetY(), y, 1e-12) << i;
        EXPECT_TRUE(c.GetPointAt(i)->IsGradePoint());
        ++i;
    }
}
}  // namespace

TEST_F(PieceElementTest, FactoriesBuildClockwiseShapesInTheDesign)
{
    Celement* loose = CreateNewPiece(0);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(Design().PieceArray->GetSize(), 0);
    EXPECT_EQ(Design().DocumentModified, 0);
    EXPECT_EQ(loose->GetRotation(), 1);
    EXPECT_EQ(loose->GetGrainLine().x2, 10.0);
    // This piece was not entered in the design, so the test deletes it itself.
    delete loose;

    Celement* rect = CreateRectanglePiece(3, 2, 0);
    ExpectPoints(*rect, {{0, 0}, {0, 2}, {3, 2}, {3, 0}});
    Celement* poly = CreatePolygonPiece(4, 1, 0, 1, 0);
    // Four corners at radius 1, starting at (1,0) and going down to (0,-1) first, which is
    // clockwise with y upwards.
    ExpectPoints(*poly, {{1, 0}, {0, -1}, {-1, 0}, {0, 1}});
    EXPECT_TRUE(poly->GetPointAt(0)->IsCurve());
    EXPECT_EQ(Design().PieceArray->GetSize(), 2);
    EXPECT_EQ(Design().PieceArray->IndexOf(poly), 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(Design().PieceArray->FindById(rect->GetId()), rect);
}

// A drawn shape asked for a centre mark gets a button at its middle; the slot digit of
// a button's code is cleared with the notches'.
TEST_F(PieceElementTest, ShapesGetTheirCentreMarkAndButtonsLoseTheirSlotDigit)
{
    struct Case {
        Celement* piece;
        double x, y;
    };
    for (const Case& c :
         {Case{CreateRectanglePiece(4, 2, 1), 2, 1}, Case{CreatePolygonPiece(5, 3, 0, 0, 1), 0, 0}}) {
        std::vector<CspButton*> buttons;
        // The list can hold other kinds of special objects, so buttons are picked out by
        // dynamic_cast.
        for (Cspecial_list* s = c.piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* b = dynamic_cast<CspButton*>(s))
                buttons.push_back(b);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0]->GetCode(), 10090);
        EXPECT_DOUBLE_EQ(buttons[0]->Position().GetX(), c.x);
        EXPECT_DOUBLE_EQ(buttons[0]->Position().GetY(), c.y);
        // Only the last digit is the slot: 10097 goes back to 10090 with the rest of the code
        // untouched.
        buttons[0]->SetAttributeCode(10097);
        c.piece->ClearSlotDigits();
        EXPECT_EQ(buttons[0]->GetCode(), 10090);
    }
    for (Cspecial_list* s = CreateRectanglePiece(4, 2, 0)->GetFirstSpecial(); s; s = s->GetNextSpecial())
        EXPECT_EQ(dynamic_cast<CspButton*>(s), nullptr) << "no mark unless asked";
}

TEST_F(PieceElementTest, SizeColoursFallBackFromNameToDefaultToBaseSize)
{
    Design().SizeTable[0].colour = 0x123456;
    Design().SizeTable[0].lineStyle = 3;
    // An entry counts only with all four numbers: red, green, blue and line style. Front and
    // Default have three here, so both are passed over and the size table supplies colour and
    // style.
    env.Write("velmora.ini", "[ColorsSizes]\nFront=1 2 3\nDefault=4 5 6\nBack=255 1 2 4\n");
    uint32_t colour = 0;
    int style = 0;
    ReadSizeColor(colour, style, "Front");
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(style, 3);
    ReadSizeColor(colour, style, "Back");
    // Red sits in the lowest byte: 255 1 2 gives 0x0201FF.
    EXPECT_EQ(colour, 0x0201FFu);
    EXPECT_EQ(style, 4);
    env.Write("velmora.ini", "[ColorsSizes]\nFront=1 2 3\nDefault=16 32 48 1\n");
    // Front is still one number short, but Default is now complete, and 16 32 48 gives 0x302010.
    ReadSizeColor(colour, style, "Front");
    EXPECT_EQ(colour, 0x302010u);
    EXPECT_EQ(style, 1);
    Celement piece;
    piece.SetName("Front");
    EXPECT_EQ(piece.GetColor(), 0x302010u);
}

// New pieces take the default colour from values kept between pieces; a colour written
// by the program, a file edited in place or another settings file must still show.
TEST_F(PieceElementTest, NewPiecesSeeChangedSizeColours)
{
    env.Write("velmora.ini", "[ColorsSizes]\nDefault=1 2 3 4\n");
    EXPECT_EQ(Celement().GetColor(), 0x030201u);
    // The second piece may be served from the kept values and must look the same as the first.
    EXPECT_EQ(Celement().GetColor(), 0x030201u);
    WriteSizeColor(0x0A0B0C, 2, "Default");
    Celement written;
    EXPECT_EQ(written.GetColor(), 0x0A0B0Cu);
    EXPECT_EQ(written.GetPenStyle(), 2);
    // Written straight to the file, past WriteSizeColor, so the kept values have to be found out
    // of date without being told.
    env.Write("velmora.ini", "[ColorsSizes]\nDefault=100 110 120 5\nBack=7 8 9 1\n");
    Celement edited;
    EXPECT_EQ(edited.GetColor(), 0x786E64u);
    EXPECT_EQ(edited.GetPenStyle(), 5);
    // Naming a piece looks its colour up again under the new name: 7 8 9 gives 0x090807.
    edited.SetName("Back");
    EXPECT_EQ(edited.GetColor(), 0x090807u);
    std::remove(env.Path("velmora.ini").c_str());
    // With the file gone there is no Default entry either, so the size table decides again.
    Design().SizeTable[0].colour = 0x445566;
    EXPECT_EQ(Celement().GetColor(), 0x445566u);
}

TEST_F(PieceElementTest, SeamSideFollowsTheFirstWidthAndTheLinkedPiece)
{
    Celement piece;
    const double widths[] = {0.0, -1.0, 2.0, 0.0005};
    for (double w : widths)
        piece.AppendNewPoint(w, 0)->SetSeamWidth(w);
    // Because this second width is counted, the side is +1. Otherwise the -1.0 at point 1 would be
    // the first width found and would make it -1.
    piece.GetPointAt(0)->SetHasSecondSeamWidth(1);
    piece.GetPointAt(0)->SetSecondSeamWidth(3.0);  // counts: the first width is zero
    auto* linked = new Celement();
    linked->AppendNewPoint(0, 0)->SetSeamWidth(-2.0);
    piece.LinkPiece(linked);
    piece.NormalizeSeamSide();
    EXPECT_EQ(piece.GetSeamSide(), 1);
    // The sign moves into the piece's seam side, leaving the widths as magnitudes.
    EXPECT_EQ(piece.GetPointAt(1)->GetSeamWidth(), 1.0);
    EXPECT_EQ(piece.GetPointAt(2)->GetSeamWidth(), 2.0);
    // The linked piece gets its side from its own widths, not from the piece it hangs on.
    EXPECT_EQ(linked->GetSeamSide(), -1);
    EXPECT_EQ(piece.GetLinkedPiece(), linked);
    EXPECT_EQ(linked->GetLinkOwner(), &piece);
}

TEST_F(PieceElementTest, CopyIsDeepAndIndependent)
{
    // Two sizes, so that the two GetSizePath calls below fill one cached outline for each before
    // the copy is taken.
    Design().SizeCount = 2;
    Celement* piece = CreateRectanglePiece(4, 2, 0);
    piece->SetName("Sleeve");
    piece->SetMovieName("clip");
    piece->SetQuantity(-2);
    piece->AddLayerSection(0, 2, 3);
    piece->SetMarkedPointA(piece->GetPointAt(2));
    AddNotch(*piece->GetPointAt(1), {1.0, 2.0});
    piece->GetPointAt(3)->SetDX(1, 0.5);
    auto* partner = new Celement(*piece, 0, nullptr, 0);
    piece->SetSeamPartner(partner);
    piece->LinkPiece(new Celement(*piece, 0, nullptr, 0));
    piece->GetSizePath(0);
    piece->GetSizePath(1);

    auto* copy = new Celement(*piece, 0, nullptr, 0);
    EXPECT_NE(copy->GetId(), piece->GetId());
    EXPECT_EQ(copy->GetName(), "Sleeve");
    EXPECT_EQ(copy->GetMovieName(), "");
    EXPECT_EQ(copy->GetQuantity(), -2);
    EXPECT_EQ(copy->GetCachedPathCount(0), 2);
    // The cached paths are copied, not shared.
    CContourPath* copied = copy->GetSizePath(1);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, piece->GetSizePath(1));
    EXPECT_EQ(copied->GetCount(), 4);
    EXPECT_EQ(copied->GetX(2), piece->GetSizePath(1)->GetX(2));
    // The mark is translated to the copy's own point; a plain pointer copy would still refer to
    // the source's contour.
    EXPECT_EQ(copy->GetMarkedPointA(), copy->GetPointAt(2));
    ASSERT_NE(copy->GetLayerSections(), nullptr);
    EXPECT_EQ(copy->GetLayerSections()->span, 2);
    ASSERT_NE(copy->GetSeamPartner(), nullptr);
    EXPECT_NE(copy->GetSeamPartner(), partner);
    EXPECT_EQ(copy->GetLinkedPiece(), nullptr);  // linked pieces are linked by the caller
    EXPECT_TRUE(copy->GetPointAt(3)->IsSameAs(*piece->GetPointAt(3), 0, 0));
    EXPECT_NE(copy->GetPointAt(1)->GetNotches()[0], piece->GetPointAt(1)->GetNotches()[0]);
    copy->GetPointAt(3)->SetDX(1, 9.0);
    EXPECT_EQ(piece->GetPointAt(3)->GetDX(1), 0.5);
    // The shared-data-model records are the copy's own.
    piece->GetLines().Add(new CLine(CPointType(PointXYZ{0, 0, 0}), CPointType(PointXYZ{1, 1, 0}), 0, 0));
    auto* second = new Celement(*piece, 0, nullptr, 0);
    EXPECT_EQ(second->GetLines().GetSize(), 1);
    EXPECT_NE(second->GetLines().GetAt(0), piece->GetLines().GetAt(0));
    EXPECT_EQ(copy->GetLines().GetSize(), 0);
    delete second;

    Celement assigned;
    assigned.CopyFrom(*piece);
    EXPECT_EQ(assigned.GetPointCount(), 4);
    EXPECT_EQ(assigned.IsSelected(), 0);

    delete copy;
    // Destroys the source while the assigned piece lives on. If CopyFrom had shared outlines
    // instead of copying them, the checks below would read released memory.
    ResetDesign();                                 // the design goes with its piece, partner and linked piece
    EXPECT_EQ(assigned.GetCachedPathCount(0), 2);  // its own copies, still alive
    EXPECT_EQ(assigned.GetSizePath(0)->GetCount(), 4);
}

TEST_F(PieceElementTest, LineCrossingBehindTheStartWins)
{
    Celement* rect = CreateRectanglePiece(3, 2, 0);  // (0,0) (0,2) (3,2) (3,0)
    struct Case {
        double x1, y1, x2, y2;
        int point;  // contour point starting the crossed segment, -1 none
        double x, y;
    };
    const Case cases[] = {
        {1, 1, 2, 1, 0, 0, 1},    // looking right: the left side behind the start
        {1, 1, 1, 1.5, 3, 1, 0},  // looking up: the bottom
        {2, 1, 1, 1, 2, 3, 1},    // looking left: the right side
        {0, 1, 1, 1, -1, 0, 0},   // starting on the contour: that crossing is the start
        {-1, 5, 4, 5, -1, 0, 0},  // the line misses the piece
    };
    for (const Case& c : cases) {
        // Starting values that no crossing here can give, so an output left unset is noticed.
        double x = -99, y = -99;
        CContourPoint* p = rect->FindLineCrossing(c.x1, c.y1, c.x2, c.y2, x, y, 0);
        if (c.point < 0) {
            EXPECT_EQ(p, nullptr) << c.x1 << "," << c.y1;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.x1 << "," << c.y1;
        EXPECT_EQ(p->GetIndex(), c.point);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
    }
}

TEST_F(PieceElementTest, SeamPartnerCopiesAnySourceWithoutItsPartner)
{
    Sizes(2, 0);
    Celement* piece = CreateRectanglePiece(4, 2, 0);
    Celement* other = CreateRectanglePiece(6, 3, 0);
    // Passing the piece's own partner makes the source the very object being replaced, so its
    // contents must be taken before it goes. A null source removes the partner.
    enum Source { Itself, OwnPartner, Other, None };
    struct Case {
        Source source;
        int wantPoints;  // -1: no partner
        double wantX2;   // base x of the partner's point 2
    };
    const Case cases[] = {{Itself, 4, 4}, {OwnPartner, 4, 4}, {Other, 4, 6}, {None, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.source));
        // Gives the piece a new partner in each round, since the None case or an earlier
        // replacement may have taken the last one.
        piece->CopySeamPartner(piece, 0);
        const Celement* stale = piece->GetSeamPartner();
        ASSERT_NE(stale, nullptr);
        const Celement* source = c.source == Itself       ? piece
                                 : c.source == OwnPartner ? stale
                                 : c.source == Other      ? other
                                                          : nullptr;
        if (c.source == Other)
            other->CopySeamPartner(other, 0);  // left out of the copy
        piece->CopySeamPartner(source, 0);
        const Celement* partner = piece->GetSeamPartner();
        if (c.wantPoints < 0) {
            EXPECT_EQ(partner, nullptr);
            continue;
        }
        ASSERT_NE(partner, nullptr);
        EXPECT_NE(partner, piece);
        // Partners are not copied along, which keeps a partner from carrying a chain of further
        // ones.
        EXPECT_EQ(partner->GetSeamPartner(), nullptr);
        ASSERT_EQ(partner->GetPointCount(), c.wantPoints);
        EXPECT_DOUBLE_EQ(partner->GetPointAt(2)->GetX(), c.wantX2);
    }
}

TEST_F(PieceElementTest, ASeamPartnerBuildsItsOwnOutlinesWhenAskedFor)
{
    Sizes(3, 1);
    Celement* piece = CreateRectanglePiece(4, 2, 0);
    piece->GetPointAt(2)->SetDX(2, 0.5);
    // Drops outlines built before the grading step, so that those read next include the 0.5 at
    // size 2.
    piece->InvalidatePaths();
    for (int s = 0; s < 3; ++s)
        ASSERT_NE(piece->GetSizePath(s), nullptr);
    piece->CopySeamPartner(piece, 0);
    Celement* partner = piece->GetSeamPartner();
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->GetCachedPathCount(0), 0) << "the partner is kept aside without the outlines";
    for (int s = 0; s < 3; ++s) {
        CContourPath* own = partner->GetSizePath(s);
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(own->GetCount(), piece->GetSizePath(s)->GetCount());
        for (int i = 0; i < own->GetCount(); ++i) {
            // Compared exactly: both sides compute from equal points, so not even rounding may
            // differ.
            EXPECT_EQ(own->GetX(i), piece->GetSizePath(s)->GetX(i)) << s << " " << i;
            EXPECT_EQ(own->GetY(i), piece->GetSizePath(s)->GetY(i)) << s << " " << i;
        }
    }
}

TEST_F(PieceElementTest, ADesignLeftToTheExitMakesWayForAFreshOne)
{
    Sizes(3, 1);
    CreateRectanglePiece(4, 2, 0);
    ASSERT_EQ(Design().PieceArray->GetSize(), 1);
    CDesignContext* before = &Design();
    LeaveDesignToExit();
    // The old context is used only for its address; it must not be read through after it has been
    // left to the exit.
    EXPECT_NE(&Design(), before);
    EXPECT_EQ(Design().PieceArray->GetSize(), 0);
    // Three sizes were set before, so a count of 1 shows that nothing carried over.
    EXPECT_EQ(Design().SizeCount, 1);
    // The fresh design takes pieces as ever.
    Celement* piece = CreateRectanglePiece(2, 2, 0);
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
    EXPECT_EQ(piece->GetPointCount(), 4);
}

TEST_F(PieceElementTest, ASeamPartnerHoldsThePiecesGradingOnceUntilEitherChanges)
{
    // The partner of a graded piece shares every point's per-size steps with it, each one
    // exactly as long as the design's sizes; a change to either side's point leaves the
    // other's steps as they were.
    Sizes(40, 20);
    Celement* piece = CreateRectanglePiece(4, 2, 0);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (int s = 0; s < 40; ++s)
            piece->GetPointAt(i)->SetDX(s, 0.01 * (s - 20) * (i + 1));
    piece->CopySeamPartner(piece, 0);
    Celement* partner = piece->GetSeamPartner();
    ASSERT_NE(partner, nullptr);
    ASSERT_EQ(partner->GetPointCount(), piece->GetPointCount());
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        SCOPED_TRACE(i);
        const CContourPoint* a = piece->GetPointAt(i);
        const CContourPoint* b = partner->GetPointAt(i);
        // Equal data pointers prove sharing, which equal values alone would not.
        EXPECT_EQ(b->DX().GetData(), a->DX().GetData()) << "one table for both";
        EXPECT_EQ(a->DX().GetStorageSize(), 40);
        EXPECT_EQ(b->DX().GetStorageSize(), 40);
    }
    const struct {
        const char* what;
        Celement* changed;
        Celement* kept;
    } cases[] = {{"the piece changed", piece, partner}, {"the partner changed", partner, piece}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        piece->CopySeamPartner(piece, 0);
        // The pointers in the table only tell which side is meant. CopySeamPartner has just
        // replaced the partner, so the live one is fetched from the piece.
        Celement* changed = c.changed == partner ? piece->GetSeamPartner() : piece;
        Celement* kept = c.kept == partner ? piece->GetSeamPartner() : piece;
        const double before = kept->GetPointAt(1)->GetDX(30);
        changed->GetPointAt(1)->SetDX(30, before + 2.5);
        EXPECT_DOUBLE_EQ(changed->GetPointAt(1)->GetDX(30), before + 2.5);
        EXPECT_DOUBLE_EQ(kept->GetPointAt(1)->GetDX(30), before);
        // Writing separates only the touched point's table: point 1 now has two, holding 0.2 and
        // 2.7 at size 30, while point 2 still shares one.
        EXPECT_NE(kept->GetPointAt(1)->DX().GetData(), changed->GetPointAt(1)->DX().GetData());
        EXPECT_EQ(kept->GetPointAt(2)->DX().GetData(), changed->GetPointAt(2)->DX().GetData());
        // Puts the old step back so that the next round starts from the same grading.
        changed->GetPointAt(1)->SetDX(30, before);
    }
}
