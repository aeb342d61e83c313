// The positions block of a piece record: bytes, round trips, ids and size counts.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/designfile/records/PositionsRecord.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

class PositionsRecordTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        Sizes(2, 0);
    }
    // Two points with ids 11 and 12; point 12 is marked and graded by 0.5 in x at size 1.
    static std::unique_ptr<Celement> TwoPoints()
    {
        auto piece = MakePiece({{0, 0}, {0, 10}});
        piece->GetPointAt(0)->SetId(11);
        piece->GetPointAt(1)->SetId(12);
        piece->GetPointAt(1)->SetMarked(1);
        piece->GetPointAt(1)->SetGradeDX(1, 0.5);
        return piece;
    }
    // One position record of the block for `sizes` sizes, dx of size 1 as given.
    static DesignBytes Grades(int id, int sizes, double dx1, bool marked, bool ownPoint)
    {
        DesignBytes b = Cat({{56}, I32(id)});
        if (marked)
            b.push_back(106);
        b = Cat({b, {63, 17}, F32(0.0), {18}});
        for (int s = 0; s < sizes; ++s)
            b = Cat({b, F32(s == 1 ? dx1 : 0.0), F32(0.0)});
        b = Cat({b, {75}, I16(0), {0, 0}});
        if (ownPoint)
            b.push_back(0);
        return b;
    }
    static DesignBytes Saved(Celement& piece)
    {
        TempDesignFile out;
        SavePositions(piece, out.get());
        return out.Bytes();
    }
    static bool Load(Celement& piece, const DesignBytes& bytes, int* next = nullptr)
    {
        TempDesignFile in(Cat({bytes, {0x77}}));
        const bool ok = LoadPositions(piece, in.get(), nullptr);
        if (next)
            *next = ReadDesignByte(in.get());
        return ok;
    }
};

TEST_F(PositionsRecordTest, BlockByteForByte)
{
    auto piece = TwoPoints();
    const DesignBytes expected =
        Cat({{85}, I16(2), Grades(11, 2, 0.0, false, true), Grades(12, 2, 0.5, true, true), {0}});
    EXPECT_EQ(Saved(*piece), expected);
    // The older point layout leaves the marked flag out.
    DesignStreamState().OldPointFormat = 1;
    EXPECT_EQ(Saved(*piece),
              Cat({{85}, I16(2), Grades(11, 2, 0.0, false, true), Grades(12, 2, 0.5, false, true), {0}}));
}

TEST_F(PositionsRecordTest, RoundTripRestoresGradingMarksAndNotches)
{
    auto piece = TwoPoints();
    Cnotch* notch = AddNotch(*piece->GetPointAt(0), {1.0, 2.5});
    notch->Id.SetId(21);
    const DesignBytes bytes = Saved(*piece);
    piece->GetPointAt(1)->SetGradeDX(1, 0.0);
    piece->GetPointAt(1)->SetMarked(0);
    notch->FirstSetShape.PointDistance.ElementAt(1) = 0.0;
    int next = 0;
    EXPECT_TRUE(Load(*piece, bytes, &next));
    EXPECT_EQ(next, 0x77);
    EXPECT_DOUBLE_EQ(piece->GetPointAt(1)->GetGradeDX(1), 0.5);
    EXPECT_TRUE(piece->GetPointAt(1)->IsMarked());
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 2.5);
    EXPECT_EQ(PositionsRecordPiece(), nullptr);
}

TEST_F(PositionsRecordTest, UnknownIdsFailExceptZero)
{
    auto piece = TwoPoints();
    EXPECT_FALSE(Load(*piece, Cat({{85}, I16(2), Grades(99, 2, 0.0, false, false), {0}})));
    int next = 0;
    EXPECT_TRUE(Load(*piece, Cat({{85}, I16(2), Grades(0, 2, 0.0, false, false), {0}}), &next));
    EXPECT_EQ(next, 0x77);
    // A notch record without a position before it, or naming no notch of it, fails.
    EXPECT_FALSE(Load(*piece, Cat({{85}, I16(2), {9}, I32(21), {0}, {0}})));
    EXPECT_FALSE(Load(*piece, Cat({{85}, I16(2), Grades(12, 2, 0.0, false, false), {9}, I32(21), {0}, {0}})));
}

TEST_F(PositionsRecordTest, BlockOfAnotherSizeCountIsBounded)
{
    auto piece = TwoPoints();
    CContourPoint* p = piece->GetPointAt(1);
    // Three sizes in the block, two in the design: size 1 is read, size 2 is dropped.
    EXPECT_TRUE(Load(*piece, Cat({{85}, I16(3), Grades(12, 3, 0.75, false, true), {0}})));
    EXPECT_DOUBLE_EQ(p->GetGradeDX(1), 0.75);
    EXPECT_LE(p->DX().GetCount(), 2);
    EXPECT_EQ(Design().SizeCount, 2);
    // Counts no size table can hold fail the block before any grade is read.
    for (int count : {0, -1, MaxSizeCount + 1, 30000}) {
        SCOPED_TRACE(count);
        EXPECT_FALSE(Load(
            *piece, Cat({{85}, I16(static_cast<int16_t>(count)), Grades(12, 2, 0.1, false, true), {0}})));
        EXPECT_DOUBLE_EQ(p->GetGradeDX(1), 0.75);
        EXPECT_EQ(Design().SizeCount, 2);
    }
}

TEST_F(PositionsRecordTest, SkipPassesOverTheWholeBlock)
{
    auto piece = TwoPoints();
    AddNotch(*piece->GetPointAt(0), {1.0, 2.5})->Id.SetId(21);
    AddNotch(*piece->GetPointAt(1), {3.0, 3.5})->Id.SetId(22);
    // An internal contour's point writes its notch records with no closing byte.
    auto ring = MakePiece({{1, 1}, {1, 2}, {2, 2}});
    std::vector<const CContourPoint*> list{ring->GetPointAt(0), ring->GetPointAt(1), ring->GetPointAt(2)};
    CspContour loop(std::span<const CContourPoint* const>(list), true, nullptr, 0, -1, "");
    auto* added = dynamic_cast<CspContour*>(piece->AddSpecial(&loop, 0, 0, 0, 0));
    ASSERT_NE(added, nullptr);
    AddNotch(*added->GetPointAt(1), {0.5, 0.5})->Id.SetId(23);
    const DesignBytes block = Saved(*piece);
    TempDesignFile in(Cat({block, {0x77}}));
    EXPECT_TRUE(SkipPositionsRecord(in.get(), 2));
    EXPECT_EQ(ReadDesignByte(in.get()), 0x77);
    EXPECT_EQ(Design().SizeCount, 2);
    // The same block reads back onto the piece, the internal contour's notch included.
    int next = 0;
    EXPECT_TRUE(Load(*piece, block, &next));
    EXPECT_EQ(next, 0x77);
}

TEST_F(PositionsRecordTest, LookUpsById)
{
    auto piece = TwoPoints();
    EXPECT_EQ(FindPointById(*piece, 12), piece->GetPointAt(1));
    EXPECT_EQ(FindPointById(*piece, 13), nullptr);
    auto ring = MakePiece({{1, 1}, {1, 2}, {2, 2}});
    std::vector<const CContourPoint*> list{ring->GetPointAt(0), ring->GetPointAt(1), ring->GetPointAt(2)};
    CspContour loop(std::span<const CContourPoint* const>(list), true, nullptr, 0, -1, "");
    auto* added = dynamic_cast<CspContour*>(piece->AddSpecial(&loop, 0, 0, 0, 0));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(FindInternalContourById(*piece, added->GetId()), added);
    EXPECT_EQ(FindInternalContourById(*piece, -5), nullptr);
}

}  // namespace
