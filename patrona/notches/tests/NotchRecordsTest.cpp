/*
 * Checks the tagged binary records that store notch shapes, contour points and darts size by size.
 * Shapes are saved to a temporary file, compared with literal bytes and loaded into fresh objects.
 * The loaders expect the caller to have read the leading tag and id already, which is why the
 * tests read or skip five bytes first. Damaged input, whether cut short, wrongly tagged or holding
 * too many sizes, must make a load return 0.
 */
#include <gtest/gtest.h>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using NotchRecords = PatronaTest;

// One size in floats and 2-byte ints: mode 2, distance 0.5, base (1, 0), end (2, -1).
const DesignBytes OneSizeBlock = {
    10, 2, 0,              // mode
    11, 0, 0, 0,    0x3F,  // distance 0.5
    12, 0, 0, 0x80, 0x3F,  // base x 1
    13, 0, 0, 0,    0x40,  // end x 2
    14, 0, 0, 0,    0,     // base y 0
    15, 0, 0, 0x80, 0xBF,  // end y -1
    0,
};

// Gives the notch the values spelled out in OneSizeBlock, so the two have to change together.
// GradeParam is left alone on purpose of the later check that loading does not create it.
void FillOneSize(Cnotch& notch)
{
    CNotchShape& s = *notch.GetFirstSetShape();
    s.SetAt(0, 2);
    s.PointDistance.SetAt(0, 0.5);
    s.BaseX.SetAt(0, 1.0);
    s.EndX.SetAt(0, 2.0);
    s.BaseY.SetAt(0, 0.0);
    s.EndY.SetAt(0, -1.0);
}

TEST_F(NotchRecords, SizeRecordMatchesTheFixtureAndReadsBack)
{
    Cnotch notch;
    // The two low bytes differ, so the expected 0x02, 0x01 also pins the byte order: low byte
    // first.
    notch.Id.SetId(0x0102);
    FillOneSize(notch);
    TempDesignFile file;
    notch.SaveSizeRecord(file.get());
    DesignBytes expected = {9, 0x02, 0x01, 0, 0, 8};
    expected.insert(expected.end(), OneSizeBlock.begin(), OneSizeBlock.end());
    // OneSizeBlock already ends with the 0 that closes the block; this second 0 closes the record
    // around it.
    expected.push_back(0);
    ASSERT_EQ(file.Bytes(), expected);

    // Tag and id are consumed here, since LoadSizeRecord starts right behind them.
    EXPECT_EQ(ReadDesignByte(file.get()), 9);
    EXPECT_EQ(ReadDesignLong(file.get()), 0x0102);
    Cnotch back;
    ASSERT_EQ(back.LoadSizeRecord(file.get()), 1);
    EXPECT_TRUE(back.GetFirstSetShape()->IsEqual(*notch.GetFirstSetShape(), false));
    EXPECT_EQ(back.GetFirstSetShape()->EndY.GetAt(0), -1.0);
    EXPECT_EQ(back.GetFirstSetShape()->GradeParam.GetCount(), 0);
}

TEST_F(NotchRecords, BlocksRefuseBadTagsExtraSizesAndTruncation)
{
    // A second size in a one-size block, an unknown tag.
    DesignBytes extra(OneSizeBlock.begin(), OneSizeBlock.end() - 1);
    // The closing 0 was left off the copy, so the added mode continues the same block and asks for
    // a second size, while Load is told to expect one.
    extra.insert(extra.end(), {10, 1, 0, 0});
    const DesignBytes cases[] = {extra, {16, 0}};
    for (const auto& bytes : cases) {
        TempDesignFile file(bytes);
        CNotchShape shape;
        EXPECT_EQ(shape.Load(file.get(), 1), 0);
    }
    // The longest cut lacks just the closing 0 and still has to fail: running out of data does not
    // count as the end of a block.
    for (size_t n = 0; n < OneSizeBlock.size(); ++n) {
        TempDesignFile file(DesignBytes(OneSizeBlock.begin(), OneSizeBlock.begin() + long(n)));
        CNotchShape shape;
        EXPECT_EQ(shape.Load(file.get(), 1), 0) << n;
    }
}

// The count a block is read with may come from a file too: the sizes it may fill stop at
// the size table's room, whatever the count says.
TEST_F(NotchRecords, BlockSizesAreBoundedByCountAndTableRoom)
{
    struct Case {
        int count;
        int sizesInBlock;
        int ok;
    };
    // The limit is the smaller of the count and MaxSizeCount. A count of 3 refuses a fourth size,
    // a count 100 above the table still refuses size MaxSizeCount + 1, and -1 leaves room for
    // none.
    const Case cases[] = {
        {MaxSizeCount, MaxSizeCount, 1},
        {MaxSizeCount + 100, MaxSizeCount, 1},
        {MaxSizeCount + 100, MaxSizeCount + 1, 0},
        {3, 4, 0},
        {-1, 1, 0},
    };
    for (const Case& c : cases) {
        DesignBytes bytes;
        // Each copy goes in without its closing 0, so the sizes follow one another in one block
        // that is closed once.
        for (int i = 0; i < c.sizesInBlock; ++i)
            bytes.insert(bytes.end(), OneSizeBlock.begin(), OneSizeBlock.end() - 1);
        bytes.push_back(0);
        TempDesignFile file(bytes);
        CNotchShape shape;
        EXPECT_EQ(shape.Load(file.get(), c.count), c.ok) << c.count << " " << c.sizesInBlock;
        // This is checked after refused loads too: a bad block must not grow the table on its way
        // to failing.
        EXPECT_LE(shape.PointDistance.GetCount(), MaxSizeCount);
    }
}

TEST_F(NotchRecords, SecondSetBlockClearsThePendingFlag)
{
    Design().SecondSizeSetEnabled = 1;
    Cnotch notch;
    FillOneSize(notch);
    notch.GetSecondSetShape().EndX.SetAt(0, 5.0);
    TempDesignFile file;
    notch.SaveSizeRecord(file.get());
    // Five bytes are skipped, one for the tag and four for the id.
    SeekDesign(file.get(), 5, 0);
    Cnotch back;
    // A new notch starts out pending, so the 0 seen after loading is the work of the load.
    EXPECT_EQ(back.SecondSetPending, 1);
    ASSERT_EQ(back.LoadSizeRecord(file.get()), 1);
    EXPECT_EQ(back.SecondSetPending, 0);
    EXPECT_EQ(back.GetSecondSetShape().EndX.GetAt(0), 5.0);
}

TEST_F(NotchRecords, ContourPointCarriesItsNotchesThroughAFile)
{
    CContourPoint point;
    point.DX()[0] = 0.0;
    auto* notch = new Cnotch();
    FillOneSize(*notch);
    // The notch is handed to the point's list and not deleted here; the pointer stays usable while
    // the point lives.
    point.GetNotches().Add(notch);
    TempDesignFile file;
    point.Save(file.get());
    const DesignBytes bytes = file.Bytes();
    const DesignBytes body(bytes.begin() + 5, bytes.end());
    ASSERT_EQ(body.back(), 0);

    // Loads into a point that already holds a notch with the given id. The load fills that notch
    // and does not create one, so the id decides whether it succeeds.
    auto reader = [&](const DesignBytes& data, int id) {
        CContourPoint back;
        auto* target = new Cnotch();
        target->Id.SetId(id);
        back.GetNotches().Add(target);
        TempDesignFile in(data);
        const int ok = back.Load(in.get());
        if (ok) {
            EXPECT_TRUE(target->GetFirstSetShape()->IsEqual(*notch->GetFirstSetShape(), false));
        }
        return ok;
    };
    EXPECT_EQ(reader(body, notch->Id.GetId()), 1);
    EXPECT_EQ(reader(body, notch->Id.GetId() + 1), 0);  // no notch with that id
    // Starts with no bytes at all and ends one byte short of the whole; the id matches throughout,
    // so the cut alone causes the failure.
    for (size_t n = 0; n < body.size(); ++n)
        EXPECT_EQ(reader(DesignBytes(body.begin(), body.begin() + long(n)), notch->Id.GetId()), 0) << n;
}

TEST_F(NotchRecords, DartRecordMatchesTheFixture)
{
    CDartRecord record;
    record.x.SetAt(0, 3.0);
    record.y.SetAt(0, 4.0);
    record.pointOffset = 2;
    record.drillMode = 9;
    record.drillRadius = 0.5;
    record.drillDistance = 1.0;
    // The name has 201 characters, more than the record keeps: 127 are expected in the file, the D
    // and 126 times n, followed by a 0.
    record.name = "D" + std::string(200, 'n');
    Cmatper dart(record);
    dart.SetDrillMode(9);
    dart.SetDrillRadius(0.5);
    dart.SetDrillDistance(1.0);
    // The id is not fixed in advance, so it is taken from the dart and split into four bytes,
    // lowest first, in the expected data.
    const int id = dart.GetDartPointId();
    TempDesignFile file;
    dart.Save(file.get(), 0, -1);
    // The drill mode is stored inverted: ~9 is -10, or 0xFFF6 in two bytes, written as 0xF6, 0xFF.
    DesignBytes expected = {
        72,
        0,
        0,  // no rule link
        0,
        0,
        0x40,
        0x40,  // x 3
        0,
        0,
        0x80,
        0x40,  // y 4
        2,
        0,  // offset
        0xF6,
        0xFF,  // ~9
        0,
        0,
        0,
        0x3F,  // radius
        0,
        0,
        0x80,
        0x3F,  // distance
        uint8_t(id),
        uint8_t(id >> 8),
        uint8_t(id >> 16),
        uint8_t(id >> 24),
        126,
        'D',
    };
    expected.insert(expected.end(), 126, 'n');
    expected.push_back(0);
    EXPECT_EQ(file.Bytes(), expected);
}

}  // namespace
