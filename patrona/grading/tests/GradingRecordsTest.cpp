/*
 * Saves grading positions and rule links through the design stream and compares the bytes with a
 * fixed list, or with the same values written one at a time by the basic writers. The bytes are
 * then loaded again, whole, cut short or altered, to settle which input the loaders accept. A
 * position's Load starts after the tag byte 56 and the id, so a test with a complete record reads
 * those two itself first. Real width, key, older layout and current memory stream are shared state
 * that steers the stream, so a test that changes them puts them back before it ends.
 */
#include <gtest/gtest.h>

#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class GradingRecords : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // GradedFixture holds two pairs of steps, so the saved bytes can match it just with a
        // count of 2.
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
    }

    // A second set of three sizes switched on, and p given a step and a rule link in
    // each set.
    void GradeInBothSets(CPointPosition& p)
    {
        Design().SecondSizeSetEnabled = 1;
        Design().SecondSetSizeCount = 3;
        p.DX()[1] = 0.1;
        p.DY()[1] = -0.3;
        p.SetRuleLink("Side", 2, -1, 1, "row");
        // Size 2 exists just in the second set, so a save that took the first set's count of 2 for
        // both would lose 0.7.
        p.GetSecondSetData().DX()[2] = 0.7;
        // Row -1 stands for no row number, and link 0 for an axis the rule does not drive.
        p.GetSecondSetData().RuleLink().Assign("Other", -1, 1, 0, "");
    }
};

// Position record of two sizes in floats and 2-byte ints: id 7, marked, step of size 1
// (1.5, -2), no rule link.
const DesignBytes GradedFixture = {
    56,  7, 0,    0,    0,              // id
    106,                                // marked
    63,                                 // first set
    17,  0, 0,    0,    0,              // grade angle 0
    18,                                 // steps
    0,   0, 0,    0,    0, 0, 0, 0,     // size 0
    0,   0, 0xC0, 0x3F, 0, 0, 0, 0xC0,  // size 1: 1.5, -2
    75,  0, 0,                          // no rule link
    0,                                  // end of grades
    0,                                  // end of record
};

TEST_F(GradingRecords, GradedPositionMatchesTheFixtureAndReadsBack)
{
    CPointPosition p;
    p.SetId(7);
    p.SetMarked(1);
    p.DX()[1] = 1.5;
    p.DY()[1] = -2.0;
    TempDesignFile file;
    p.Save(file.get());
    // The reads below start at the first byte with no rewind, so they rely on Bytes() leaving the
    // file there.
    ASSERT_EQ(file.Bytes(), GradedFixture);

    EXPECT_EQ(ReadDesignByte(file.get()), 56);
    EXPECT_EQ(ReadDesignLong(file.get()), 7);
    CPointPosition q;
    // Load takes up at the byte after the id, here 106; the id read above is not handed to q.
    ASSERT_EQ(q.Load(file.get()), 1);
    EXPECT_EQ(q.IsMarked(), 1);
    EXPECT_EQ(q.GetDX(1), 1.5);
    EXPECT_EQ(q.GetDY(1), -2.0);
    EXPECT_TRUE(q.IsSameAs(p, 0, 0));
}

// The steps block written in one go: the bytes of writing each size's steps one by one
// (sizes past a short array read 0), in both real widths with a key, across the
// stream's buffer; and both arrays grow to the sizes written, as reading each size does.
TEST_F(GradingRecords, StepsBlockIsEverySizeWrittenInTurnAndGrowsShortArrays)
{
    for (int doubles : {0, 1})
        for (int count : {3, 1100}) {
            SCOPED_TRACE(testing::Message() << "doubles " << doubles << " count " << count);
            ResetDesignStream();
            SetDesignRealMode(doubles);
            // Set after the reset and before either file is written, so that both go through the
            // same key.
            DesignStreamState().DesignKey = 0x5A17C3E9u;
            CPointPositionData block;
            block.SetGradeAngle(0.5);
            // The arrays end at different sizes: at size 1 the block writes 1.25 from DX and 0
            // past the end of DY, and from size 2 on both give 0.
            block.DX().SetCount(2);
            block.DY().SetCount(1);
            block.DX()[1] = 1.25;
            block.DY()[0] = -3.5;
            TempDesignFile expected;
            WriteDesignByte(17, expected.get());
            WriteDesignReal(0.5, expected.get());
            WriteDesignByte(18, expected.get());
            // Written before SaveGrades runs, while the arrays are still short. With 1100 sizes
            // the steps alone take 1100 * 2 * 4 = 8800 bytes in floats and 17600 in doubles.
            for (int i = 0; i < count; ++i) {
                WriteDesignReal(block.DX().GetAt(i), expected.get());
                WriteDesignReal(block.DY().GetAt(i), expected.get());
            }
            WriteDesignByte(75, expected.get());
            // A link without a rule is the Int 0 alone.
            WriteDesignInt(0, expected.get());
            WriteDesignByte(0, expected.get());
            TempDesignFile written;
            block.SaveGrades(written.get(), count);
            EXPECT_EQ(written.Bytes(), expected.Bytes());
            EXPECT_EQ(block.DX().GetCount(), count);
            EXPECT_EQ(block.DY().GetCount(), count);
            EXPECT_EQ(block.DX().GetAt(1), 1.25);
            EXPECT_EQ(block.DY().GetAt(0), -3.5);
        }
    // The key and real mode would otherwise carry over into whatever uses the stream next.
    ResetDesignStream();
}

// The position record gathered in one buffer comes out as its values written one by one,
// the rule links of both sets (written by their own writer) in their places.
TEST_F(GradingRecords, PositionRecordWithBothSetsAndRuleLinksIsItsValuesInTurn)
{
    CPointPosition p;
    p.SetId(0x01020304);
    p.SetMarked(1);
    GradeInBothSets(p);
    // Takes a CPointPositionData, so the position itself can be passed for its first set and
    // GetSecondSetData() for the second. The link sits between 75 and the closing 0, so bytes
    // gathered before it have to come out ahead of it.
    auto grades = [](const CPointPositionData& block, int count, FILE* f) {
        WriteDesignByte(17, f);
        WriteDesignReal(block.GetGradeAngle(), f);
        WriteDesignByte(18, f);
        for (int i = 0; i < count; ++i) {
            WriteDesignReal(block.DX().GetAt(i), f);
            WriteDesignReal(block.DY().GetAt(i), f);
        }
        WriteDesignByte(75, f);
        block.RuleLink().Save(f);
        WriteDesignByte(0, f);
    };
    for (int doubles : {0, 1}) {
        SCOPED_TRACE(doubles);
        ResetDesignStream();
        SetDesignRealMode(doubles);
        TempDesignFile expected;
        WriteDesignByte(56, expected.get());
        // Four different bytes, so a swapped or dropped byte of the id shows, which an id such as
        // 7 would partly hide.
        WriteDesignLong(0x01020304, expected.get());
        WriteDesignByte(106, expected.get());
        WriteDesignByte(63, expected.get());
        grades(p, 2, expected.get());
        WriteDesignByte(62, expected.get());
        grades(p.GetSecondSetData(), 3, expected.get());
        WriteDesignByte(0, expected.get());
        TempDesignFile written;
        p.Save(written.get());
        EXPECT_EQ(written.Bytes(), expected.Bytes());
    }
    ResetDesignStream();
}

TEST_F(GradingRecords, TruncationAtEveryByteFails)
{
    // Tag and id take 1 + 4 bytes and are not Load's to read, so the body starts at byte 5 and is
    // 29 bytes long.
    const DesignBytes body(GradedFixture.begin() + 5, GradedFixture.end());
    // Runs from an empty file up to 28 bytes, where just the record's closing 0 is gone; reaching
    // the end of the file does not stand in for that tag.
    for (size_t n = 0; n < body.size(); ++n) {
        SCOPED_TRACE(n);
        TempDesignFile file(DesignBytes(body.begin(), body.begin() + long(n)));
        CPointPosition q;
        EXPECT_EQ(q.Load(file.get()), 0);
    }
    // The full body loads, so the failures above come from the cut and not from the bytes.
    TempDesignFile whole(body);
    CPointPosition q;
    EXPECT_EQ(q.Load(whole.get()), 1);
}

TEST_F(GradingRecords, UnknownTagsAndTheIdTagAreRefused)
{
    // The id tag is refused because the caller has already read it. In the third case 63 opens the
    // first set and 17 takes its four-byte angle, so 42 is met inside the grades and the failure
    // has to pass up through Load.
    const DesignBytes cases[] = {{56, 1, 0, 0, 0, 0}, {99, 0}, {63, 17, 0, 0, 0, 0, 42, 0, 0}};
    for (const auto& bytes : cases) {
        TempDesignFile file(bytes);
        CPointPosition q;
        EXPECT_EQ(q.Load(file.get()), 0);
    }
    CPointPositionData block;
    TempDesignFile any(DesignBytes{0});
    // The one byte in the file is the end tag, so it is the size count above MaxSizeCount that is
    // refused.
    EXPECT_EQ(block.LoadGrades(any.get(), MaxSizeCount + 1), 0);
}

TEST_F(GradingRecords, RuleLinkRecordInBothLayouts)
{
    CPointRuleNames link;
    link.Assign("Fr", 3, 1, -1, "");
    // In both layouts the leading Int equals the number of bytes after it: 12 of 14 in the first,
    // 10 of 12 in the older one, which leaves out the pair 4, 0. The y link of -1 is stored in one
    // byte as 0xFF.
    struct Case {
        int oldFormat;
        DesignBytes bytes;
    } cases[] = {
        {0, {12, 0, 0, 1, 1, 0xFF, 2, 3, 4, 0, 3, 'F', 'r', 0}},
        {1, {10, 0, 0, 1, 1, 0xFF, 2, 3, 3, 'F', 'r', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldFormat);
        DesignStreamState().OldPointFormat = c.oldFormat;
        TempDesignFile file;
        link.Save(file.get());
        EXPECT_EQ(file.Bytes(), c.bytes);
        CPointRuleNames back;
        ASSERT_EQ(back.Load(file.get()), 1);
        EXPECT_EQ(back.ruleName, "Fr");
        EXPECT_EQ(back.rowNumber, 3);
        EXPECT_EQ(back.xLink, 1);
        EXPECT_EQ(back.yLink, -1);
        for (size_t n = 1; n < c.bytes.size(); ++n) {
            TempDesignFile cut(DesignBytes(c.bytes.begin(), c.bytes.begin() + long(n)));
            CPointRuleNames broken;
            EXPECT_EQ(broken.Load(cut.get()), 0) << n;
        }
    }
    DesignStreamState().OldPointFormat = 0;
    // No link: one Int 0, and reading it leaves an existing link alone.
    CPointRuleNames none;
    TempDesignFile file;
    none.Save(file.get());
    EXPECT_EQ(file.Bytes(), (DesignBytes{0, 0}));
    CPointRuleNames kept;
    kept.Assign("Back", -1, 1, 1, "");
    // Success does not mean that a link was read: an object that is used again keeps its former
    // link when the record has none.
    EXPECT_EQ(kept.Load(file.get()), 1);
    EXPECT_EQ(kept.ruleName, "Back");
}

TEST_F(GradingRecords, LongNamesComeBackWhole)
{
    CPointRuleNames link;
    // Both lengths are above 127, and together they pass 255, so a length kept in one byte would
    // not do for the record.
    link.Assign(std::string(200, 'r').c_str(), 12, 1, 1, std::string(150, 'w').c_str());
    TempDesignFile file;
    link.Save(file.get());
    // Bytes() is not called here, so the file still stands at its end after the save.
    std::rewind(file.get());
    CPointRuleNames back;
    ASSERT_EQ(back.Load(file.get()), 1);
    EXPECT_EQ(back.ruleName, std::string(200, 'r'));
    EXPECT_EQ(back.rowName, std::string(150, 'w'));
    EXPECT_EQ(back.rowNumber, 12);
}

// Rows beyond one byte are stored in full; a row that still fits keeps the older bytes,
// so that files of either kind read back the row they were given.
TEST_F(GradingRecords, RuleRowsBeyondOneByteReadBackEqual)
{
    // 127 and 128 lie on either side of the change of layout, 255 and 300 on either side of an
    // unsigned byte, and 70000 does not fit a two-byte Int.
    const int rows[] = {-1, 0, 127, 128, 255, 300, 70000};
    for (int row : rows) {
        SCOPED_TRACE(row);
        CPointRuleNames link;
        link.Assign("Fr", row, 1, 1, "");
        TempDesignFile file;
        link.Save(file.get());
        EXPECT_TRUE(DesignStreamState().DesignWriteOk);
        const DesignBytes bytes = file.Bytes();
        // The name "Fr" gives 14 bytes with a one-byte row; a larger row costs five more.
        EXPECT_EQ(bytes.size(), row <= 127 ? 14u : 19u);
        CPointRuleNames back;
        ASSERT_EQ(back.Load(file.get()), 1);
        EXPECT_EQ(back.rowNumber, row);
        EXPECT_EQ(back.ruleName, "Fr");
        for (size_t n = 1; n < bytes.size(); ++n) {
            TempDesignFile cut(DesignBytes(bytes.begin(), bytes.begin() + long(n)));
            CPointRuleNames broken;
            EXPECT_EQ(broken.Load(cut.get()), 0) << n;
        }
    }
}

TEST_F(GradingRecords, OlderLayoutRefusesARowItCannotHold)
{
    int messages = 0;
    // Rows count from 0 inside and from 1 in texts, so row 128 has to appear as 129.
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        ++messages;
        EXPECT_NE(text.find("129"), std::string::npos) << text;
        return 0;
    };
    DesignStreamState().OldPointFormat = 1;
    CPointRuleNames link;
    link.Assign("Fr", 128, 1, 1, "");
    TempDesignFile file;
    link.Save(file.get());
    // The second save fails like the first but must not bring up a second message.
    link.Save(file.get());
    EXPECT_FALSE(DesignStreamState().DesignWriteOk);
    EXPECT_EQ(messages, 1);
    DesignStreamState().OldPointFormat = 0;
}

TEST_F(GradingRecords, RoundTripThroughMemoryWithBothSetsInDoubles)
{
    CPointPosition p;
    p.SetX(4.0);
    p.SetGradeAngle(0.25);
    GradeInBothSets(p);

    CDesignMemoryStream ms;
    // Doubles let 0.1 and 0.7 come back exactly equal; as floats they would be rounded and the
    // comparisons below would fail.
    ms.SetRealMode(1);
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    p.Save(nullptr);
    ms.Seek(0, 0);
    EXPECT_EQ(ReadDesignByte(nullptr), 56);
    EXPECT_EQ(ReadDesignLong(nullptr), p.GetId());
    CPointPosition q;
    // The record carries no coordinates, so q is given the same X by hand before IsSameAs compares
    // the two.
    q.SetX(4.0);
    ASSERT_EQ(q.Load(nullptr), 1);
    // The shared pointer refers to a local object, so it is cleared before that object goes out of
    // scope.
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
    EXPECT_TRUE(q.IsSameAs(p, 0, 0));
    EXPECT_EQ(q.GetGradeAngle(), 0.25);
    EXPECT_EQ(q.GetDX(1), 0.1);
    EXPECT_EQ(q.RuleLink().rowName, "row");
    EXPECT_EQ(q.RuleLink().xLink, -1);
    EXPECT_EQ(q.GetSecondSetData().GetDX(2), 0.7);
    EXPECT_EQ(q.GetSecondSetData().RuleLink().ruleName, "Other");
}

}  // namespace
