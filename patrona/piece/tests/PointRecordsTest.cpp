/*
 * Checks the tagged binary records in which the points of a piece are stored. Pieces are built in
 * memory, written to a temporary file, compared as bytes and read into a second piece, while
 * hand-made records test the reader by itself. A record opens with tag 10, goes on with tags and
 * their values and closes with a 0. Real size, int size and key live in the shared stream state,
 * so a test that changes them does so before it writes and keeps them until it has read.
 */
#include <gtest/gtest.h>

#include <string>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using platform::testing::Cat;
using platform::testing::F32;
using platform::testing::I16;
using platform::testing::I32;
using platform::testing::Text;

class PointRecords : public PatronaTest {
protected:
    // A plain point: not graded, no seam, at (x, y).
    static CContourPoint* AddPoint(Celement& piece, double x, double y)
    {
        auto* point = new CContourPoint(x, y, 0, 0);
        point->SetGradePoint(0);
        point->SetCurve(0);
        // Inserting at the current count appends, so points get their indexes in the order of the
        // AddPoint calls. The tests rely on this when they fetch points by number.
        piece.InsertPointsAt(piece.GetPointCount(), {point});
        return point;
    }

    // Reads every point record of the data (each opened by tag 10) into the piece;
    // false when a record fails.
    static bool ReadAll(Celement& piece, FILE* file)
    {
        for (;;) {
            const int tag = ReadDesignByte(file);
            // A 10 is passed on even when the end is already flagged. A record that stops right
            // after its opening tag then reaches ReadContourPoints and does not pass for the
            // regular end of the data.
            if (IsDesignEnd(file) && tag != 10)
                return true;
            if (tag != 10)
                return false;
            // Tag 10 is already consumed here, so ReadContourPoints starts at the byte after it.
            // Tests that call it directly leave the 10 out of their data.
            if (!ReadContourPoints(piece, file))
                return false;
        }
    }

    // A marked point with a help name, a graded point with a rule link and both seam
    // widths, and a point carrying an axis and a dart.
    static void AddEveryKindOfPoint(Celement& piece)
    {
        CContourPoint* plain = AddPoint(piece, 0.0, 0.0);
        plain->SetMovieName("help");
        plain->SetMarked(1);
        CContourPoint* rich = AddPoint(piece, 10.25, 3.5);
        rich->SetGradePoint(1);
        rich->SetGradeAngle(0.5);
        rich->RuleLink().Assign("Hem", 2, 1, -1, "Row");
        rich->SetSeamWidth(-0.75);
        // The second width below depends on this option: the reader drops a second width that
        // comes without it, and the written and reread records would then differ.
        rich->SetSeamOption(1);
        rich->SetHasSecondSeamWidth(1);
        rich->SetSecondSeamWidth(2.0);
        rich->SetCornerType(103);
        CContourPoint* carrier = AddPoint(piece, 20.0, 0.0);
        auto* axis = new Caxe(2, Design().SizeCount, nullptr, 4, "Grain");
        axis->SetId(91);
        carrier->SetFirstAttached(axis);
        CDartRecord record;
        // Each size gets its own x, 21, 22 and so on, so a value written for the wrong size
        // changes the bytes.
        for (int i = 0; i < Design().SizeCount; ++i) {
            record.x.SetAt(i, 21.0 + i);
            record.y.SetAt(i, -3.0);
        }
        record.pointOffset = 2;
        record.drillMode = DartDrillNone;
        record.drillDistance = 0.5;
        record.drillRadius = 0.25;
        auto* dart = new Cmatper(record);
        // The point holds only the head of the chain. The dart hangs behind the axis, and the
        // round trip expects the order axis, dart, end.
        dart->InsertAfter(axis);
        dart->SetName("Waist dart");
    }

    // Returns the bytes of all points at size 0 with no second-set size (-1). No positions or
    // stencils are passed, and the modes and key are those set in the stream at the time of the
    // call.
    static DesignBytes Written(const Celement& piece, bool noSeam = false)
    {
        TempDesignFile out;
        WriteContourPoint(piece, 0, -1, out.get(), noSeam);
        return out.Bytes();
    }
};

// One point with a name, an id, a curve flag, a seam and a corner with a parameter,
// in float reals and two-byte ints.
DesignBytes OnePointRecord()
{
    // The id after tag 56 takes four bytes even though the other ints here take two. Tags 87, 88
    // and 89 carry the seam width, corner type and corner parameter, and 15 and 16 the two rule
    // numbers.
    return Cat({{10, 1},  F32(2.5), F32(-4.0), {39, 0}, {127},  Text("A"), {0},     {56},     I32(7),
                {17},     F32(0.0), {120},     I16(0),  {3},    {7},       {87},    F32(1.0), {88},
                I16(108), {89},     F32(0.5),  {15},    I16(3), {16},      I16(-2), {0}});
}

TEST_F(PointRecords, OnePointIsWrittenByteForByteAndReadsBack)
{
    Celement piece;
    CContourPoint* point = AddPoint(piece, 2.5, -4.0);
    point->SetName("A");
    point->SetId(7);
    point->SetCurve(1);
    point->SetSeamWidth(1.0);
    point->SetCornerType(108);
    point->SetCornerParam(0.5);
    point->SetRuleNo1(3);
    point->SetRuleNo2(-2);
    ASSERT_EQ(Written(piece), OnePointRecord());

    // The reader gets the hand-made bytes and not the writer's output, so an error that writer and
    // reader share cannot cancel itself out.
    TempDesignFile in(OnePointRecord());
    Celement back;
    ASSERT_TRUE(ReadAll(back, in.get()));
    ASSERT_EQ(back.GetPointCount(), 1);
    const CContourPoint& read = *back.GetPointAt(0);
    EXPECT_EQ(read.GetX(), 2.5);
    EXPECT_EQ(read.GetY(), -4.0);
    EXPECT_EQ(read.GetName(), "A");
    EXPECT_EQ(read.GetId(), 7);
    EXPECT_TRUE(read.IsCurvePoint());
    EXPECT_FALSE(read.IsGradePoint());
    EXPECT_EQ(read.GetSeamWidth(), 1.0);
    EXPECT_EQ(read.GetCornerType(), 108);
    EXPECT_EQ(read.GetCornerParam(), 0.5);
    EXPECT_EQ(read.GetRuleNo1(), 3);
    EXPECT_EQ(read.GetRuleNo2(), -2);
    EXPECT_EQ(read.GetIndex(), 0);
}

TEST_F(PointRecords, TemplateEntriesLeaveOutTheSeamTags)
{
    Celement piece;
    // The seam width is set on purpose: its tags are then missing because of the noSeam argument
    // and not because the point has no seam.
    AddPoint(piece, 1.0, 2.0)->SetSeamWidth(1.0);
    piece.GetPointAt(0)->SetId(3);
    const DesignBytes expected = Cat({{10, 1},
                                      F32(1.0),
                                      F32(2.0),
                                      {39, 0},
                                      {56},
                                      I32(3),
                                      {17},
                                      F32(0.0),
                                      {120},
                                      I16(0),
                                      {15},
                                      I16(0),
                                      {16},
                                      I16(0),
                                      {0}});
    EXPECT_EQ(Written(piece, true), expected);
}

// One setting of the stream for a round trip: the real mode, the int mode and the key, with a name
// for the failure trace.
struct RoundTripCase {
    const char* name;
    int doubles;
    int longInts;
    uint32_t key;
};

TEST_F(PointRecords, PiecesWithEveryKindOfPointWriteReadWriteTheSameBytes)
{
    const RoundTripCase cases[] = {
        {"float, 2-byte ints", 0, 0, 0},
        {"double, 4-byte ints", 1, 1, 0},
        {"float with key", 0, 1, 0xA5C3F00Fu},
        {"double with key", 1, 0, 0x01020304u},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before the modes and the key, so nothing from the previous case mixes
        // with them. Writing and reading back must both run under the same settings.
        ResetDesignStream();
        SetDesignRealMode(c.doubles);
        SetDesignIntMode(c.longInts);
        DesignStreamState().DesignKey = c.key;
        Celement piece;
        AddEveryKindOfPoint(piece);
        const DesignBytes first = Written(piece);
        TempDesignFile in(first);
        Celement back;
        ASSERT_TRUE(ReadAll(back, in.get()));
        ASSERT_EQ(back.GetPointCount(), 3);
        // Equal bytes show that the reader lost nothing that was written. A value the writer
        // itself left out would be missing from both sides, which is why single values are checked
        // as well.
        EXPECT_EQ(Written(back), first);
        EXPECT_TRUE(back.GetPointAt(0)->IsMarked());
        const CContourPoint& r = *back.GetPointAt(1);
        EXPECT_TRUE(r.IsGradePoint());
        EXPECT_EQ(r.RuleLink().ruleName, "Hem");
        EXPECT_EQ(r.RuleLink().yLink, -1);
        EXPECT_TRUE(r.HasSecondSeamWidth());
        EXPECT_EQ(r.GetSecondSeamWidth(), 2.0);
        const CAttachedObject* a = back.GetPointAt(2)->GetFirstAttached();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetSpan(), 2);
        EXPECT_EQ(a->GetId(), 91);
        EXPECT_EQ(a->GetName(), "Grain");
        ASSERT_NE(a->GetNextAttached(), nullptr);
        EXPECT_TRUE(a->GetNextAttached()->IsDart());
        EXPECT_EQ(a->GetNextAttached()->GetName(), "Waist dart");
        EXPECT_EQ(a->GetNextAttached()->GetNextAttached(), nullptr);
    }
}

// The records of a piece at every size, gathered from each point's bytes worked out once,
// are the records written value by value, in every mode, with and without the seam tags,
// at second-set sizes, and after the key changes under stencils already made.
TEST_F(PointRecords, RecordsFromStencilsAreTheRecordsWrittenValueByValue)
{
    CDesignContext& d = Design();
    d.SizeCount = 3;
    // With base size 1 of three, sizes 0 and 2 are the ones that can be moved away from the base.
    // In the second set of two sizes with base 0, that is size 1.
    d.BaseSizeIndex = 1;
    d.SecondSizeSetEnabled = 1;
    d.SecondSetSizeCount = 2;
    d.SecondSetBaseIndex = 0;
    Celement piece;
    AddEveryKindOfPoint(piece);
    CContourPoint* named = AddPoint(piece, 5.0, 6.0);
    named->SetName("Hip");
    named->SetCornerType(108);
    named->SetCornerParam(0.25);
    named->SetSeamWidth(1.0);
    named->SetSeamOption(1);
    named->SetCurve(1);
    // The offsets grow with the index, so points and sizes cannot be confused. For point 1 at
    // (10.25, 3.5), size 0 lies at (9.25, 3.375) and size 2 at (11, 4.25). The values are exact in
    // binary and survive the float mode without rounding.
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        p->SyncSizes();
        p->SetXYAtSize(0, p->GetX() - 0.5 * (i + 1), p->GetY() - 0.125);
        p->SetXYAtSize(2, p->GetX() + 0.75, p->GetY() + 0.375 * (i + 1));
        p->GetSecondSetData().ResizeBoth(2);
        p->GetSecondSetData().DX()[1] = 0.0625 * (i + 1);
        p->GetSecondSetData().DY()[1] = -1.5;
    }
    // Moving a size breaks the link: the graded point takes it again.
    piece.GetPointAt(1)->RuleLink().Assign("Hem", 2, 1, -1, "Row");
    // Without the link the records would no longer cover a linked point, and the comparison below
    // could still succeed.
    ASSERT_TRUE(piece.GetPointAt(1)->IsRuleLinked());
    // Filled only after the last move, so that the table agrees with the points the value-by-value
    // writer reads.
    CContourSizePositions positions;
    positions.Fill(piece, d.SizeCount);
    for (const RoundTripCase& c : std::initializer_list<RoundTripCase>{
             {"float, 2-byte ints", 0, 0, 0}, {"double, 4-byte ints", 1, 1, 0x01020304u}}) {
        for (bool noSeam : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (noSeam ? ", no seam" : ""));
            ResetDesignStream();
            SetDesignRealMode(c.doubles);
            SetDesignIntMode(c.longInts);
            // One set of stencils serves a single combination of modes and seam setting, but both
            // keys and all sizes. It must therefore not be moved into the key loop, or the key
            // change would meet fresh stencils.
            CPointRecordStencils stencils;
            for (uint32_t key : {c.key, 0xA5C3F00Fu}) {
                DesignStreamState().DesignKey = key;
                // -1 asks for no second-set size; 0 and 1 are the two sizes of the second set.
                for (int secondSetSize : {-1, 0, 1})
                    for (int size = 0; size < d.SizeCount; ++size) {
                        SCOPED_TRACE(testing::Message()
                                     << "key " << key << " size " << size << " second " << secondSetSize);
                        TempDesignFile one;
                        for (int i = 0; i < piece.GetPointCount(); ++i)
                            WriteContourPointRecord(*piece.GetPointAt(i), size, secondSetSize, one.get(),
                                                    noSeam);
                        TempDesignFile gathered;
                        WriteContourPoint(piece, size, secondSetSize, gathered.get(), noSeam, &positions,
                                          &stencils);
                        EXPECT_EQ(gathered.Bytes(), one.Bytes());
                    }
            }
        }
    }
    // The last pass leaves doubles, four-byte ints and a key in the shared stream state.
    ResetDesignStream();
}

TEST_F(PointRecords, ReaderEdgeCases)
{
    // A 200-character name keeps its first 127 characters.
    {
        const std::string longName(200, 'n');
        // Of the 200 characters 73 are dropped. The first 0 ends the name, the second the record.
        TempDesignFile in(Cat({{1}, F32(0.0), F32(0.0), {127}, Text(longName), {0, 0}}));
        Celement back;
        ASSERT_TRUE(ReadContourPoints(back, in.get()));
        EXPECT_EQ(back.GetPointAt(0)->GetName(), longName.substr(0, 127));
    }
    // The second point with an id already used in the piece keeps a fresh one.
    {
        const DesignBytes twice = Cat({{1}, F32(0.0), F32(0.0), {56}, I32(40), {0}});
        TempDesignFile in(Cat({twice, twice}));
        Celement back;
        ASSERT_TRUE(ReadContourPoints(back, in.get()));
        // Both records go into the same piece from one file, the second read starting where the
        // first stopped.
        ASSERT_TRUE(ReadContourPoints(back, in.get()));
        EXPECT_EQ(back.GetPointAt(0)->GetId(), 40);
        EXPECT_NE(back.GetPointAt(1)->GetId(), 40);
    }
    // Corner type 108 with no parameter takes the seam width as its parameter.
    {
        // Tag 89 is present but holds 0, which counts as no parameter, so the seam width 1.5 is
        // taken. The record also has no position, and a point is still appended.
        TempDesignFile in(Cat({{87}, F32(1.5), {88}, I16(108), {89}, F32(0.0), {0}}));
        Celement back;
        ASSERT_TRUE(ReadContourPoints(back, in.get()));
        EXPECT_EQ(back.GetPointAt(0)->GetCornerParam(), 1.5);
    }
    // A second width without the seam option is not taken; unknown tags are skipped.
    {
        TempDesignFile in(Cat({{104}, F32(2.0), {4}, F32(9.0), {6}, I16(5), {0}}));
        Celement back;
        ASSERT_TRUE(ReadContourPoints(back, in.get()));
        EXPECT_FALSE(back.GetPointAt(0)->HasSecondSeamWidth());
        EXPECT_EQ(back.GetPointAt(0)->GetSecondSeamWidth(), 0.0);
    }
}

TEST_F(PointRecords, ARecordCutAnywhereFailsAndAppendsNothing)
{
    const DesignBytes whole =
        Cat({{1},       F32(1.0), F32(1.0),   {9},      I16(1), {86},   I16(3),   {84},
             I32(5),    {126},    Text("ax"), {0},      {72},   I16(0), F32(2.0), F32(2.0),
             I16(1),    I16(-1),  F32(0.0),   F32(0.0), I32(6), {120},  I16(12),  {0, 1, 1, 1, 2, 0xFF, 3},
             Text("R"), {0},      {0}});
    {
        // The uncut record must be read first. This shows that the failures below come from the
        // cut and not from malformed data.
        TempDesignFile in(whole);
        Celement back;
        ASSERT_TRUE(ReadContourPoints(back, in.get()));
        ASSERT_EQ(back.GetPointCount(), 1);
    }
    // The cuts move one byte at a time, so they also fall inside numbers and text. Cut 0 is an
    // empty file, and the last cut lacks only the closing 0: even with all values read, the record
    // counts as failed.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        TempDesignFile in(DesignBytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        Celement back;
        EXPECT_EQ(ReadContourPoints(back, in.get()), 0);
        // A failed read must leave no half-filled point in the piece.
        EXPECT_EQ(back.GetPointCount(), 0);
    }
}

}  // namespace
