/*
 * Checks the piece file's notch record in both directions, and what the reader fills in when the
 * record is silent. A notch built in memory is written and compared with a hand-spelled byte list,
 * then read back and written again. Short records with just a kind and a few tags show how
 * settings supply the missing mode code and grading. The reader starts after the leading tag and
 * is told the size by its caller, so both sides must agree on that size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/notches/Notch.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

class NotchPieceRecord : public PatronaTest {
protected:
    // The value stays in the profile until it is overwritten, so a later read in the same test
    // still sees it.
    static void SetSetting(const std::string& key, const std::string& value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, value);
    }

    // Reads one record from the byte after its tag 13.
    static std::unique_ptr<Cnotch> Read(const DesignBytes& bytes, int size, int* pointIndex = nullptr,
                                        int* ordinal = nullptr)
    {
        TempDesignFile in(bytes);
        int index = 0;
        int order = 0;
        // ReadNotch gives back an owning pointer, null on failure. Index and order begin at 0, so
        // other values must have come from the record.
        std::unique_ptr<Cnotch> notch(ReadNotch(in.get(), size, index, order));
        if (pointIndex)
            *pointIndex = index;
        if (ordinal)
            *ordinal = order;
        return notch;
    }
};

// A V notch at size 1, on point 4 as its second notch, on layer 2, flagged and named.
DesignBytes VNotchRecord()
{
    // The bytes are spelled out and not produced by the writer, so a change made alike in writer
    // and reader still shows up as a mismatch.
    return Cat({{13, 1},  I16(11),  {56},   I32(33),  {10},       F32(1.0), {11},       I16(4), {12},
                I16(1),   {5},      I16(2), {38},     I32(20010), {15},     I16(2),     {16},   F32(45.0),
                {7},      F32(0.5), {116},  {9},      F32(-2.0),  {127},    Text("N1"), {0},    {2},
                F32(3.0), F32(4.0), {3},    F32(3.0), F32(5.0),   {0}});
}

// The same notch as VNotchRecord, field for field; a change to one needs the same change in the
// other.
Cnotch VNotch()
{
    Cnotch notch;
    notch.Kind = 11;
    notch.Id.SetId(33);
    notch.Length = 1.0;
    notch.ModeCode = 20010;
    notch.LayerIndex = 2;
    notch.Angle = 45.0;
    notch.Width = 0.5;
    notch.NotchFlag = 1;
    notch.Name = "N1";
    CNotchShape& s = notch.FirstSetShape;
    // Size 1 alone is filled, matching the size the tests write and read.
    s.SetAt(1, 2);
    s.PointDistance.SetAt(1, -2.0);
    s.BaseX.SetAt(1, 3.0);
    s.BaseY.SetAt(1, 4.0);
    s.EndX.SetAt(1, 3.0);
    s.EndY.SetAt(1, 5.0);
    return notch;
}

TEST_F(NotchPieceRecord, WrittenByteForByteAndReadBack)
{
    const Cnotch notch = VNotch();
    TempDesignFile out;
    WriteNotchRecord(1, out.get(), -1, 0, notch, 1, 4);
    const DesignBytes bytes = out.Bytes();
    ASSERT_EQ(bytes, VNotchRecord());

    int pointIndex = -1;
    int ordinal = -1;
    // The first byte is skipped because the reader expects its caller to have consumed the tag.
    auto back = Read(DesignBytes(bytes.begin() + 1, bytes.end()), 1, &pointIndex, &ordinal);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pointIndex, 4);
    EXPECT_EQ(ordinal, 1);
    EXPECT_EQ(back->Kind, 11);
    EXPECT_EQ(back->Id.GetId(), 33);
    EXPECT_EQ(back->ModeCode, 20010);
    EXPECT_EQ(back->LayerIndex, 2);
    EXPECT_EQ(back->NotchFlag, 1);
    EXPECT_EQ(back->Name, "N1");
    EXPECT_EQ(back->FirstSetShape.GetModeAt(1), 2);
    EXPECT_EQ(back->FirstSetShape.EndY.GetAt(1), 5.0);

    TempDesignFile again;
    // Writing the read notch again also covers fields not checked one by one above, such as
    // length, width, angle and the base point.
    WriteNotchRecord(1, again.get(), -1, 0, *back, ordinal, pointIndex);
    EXPECT_EQ(again.Bytes(), bytes);
}

TEST_F(NotchPieceRecord, SecondSetSizeShiftsBothGeometryPoints)
{
    Cnotch notch = VNotch();
    notch.SecondSetShape.BaseX.SetAt(0, 10.0);
    notch.SecondSetShape.BaseY.SetAt(0, 10.0);
    notch.SecondSetShape.BaseX.SetAt(2, 11.0);
    notch.SecondSetShape.BaseY.SetAt(2, 8.0);
    TempDesignFile out;
    // Size 2 of the second set lies (11 - 10, 8 - 10) = (1, -2) from its size 0. That shift is
    // added to both points: base (3, 4) becomes (4, 2), and the end's y goes from 5 to 3.
    WriteNotchRecord(1, out.get(), 2, 0, notch, 1, 4);
    const DesignBytes bytes = out.Bytes();
    auto back = Read(DesignBytes(bytes.begin() + 1, bytes.end()), 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FirstSetShape.BaseX.GetAt(1), 4.0);
    EXPECT_EQ(back->FirstSetShape.BaseY.GetAt(1), 2.0);
    EXPECT_EQ(back->FirstSetShape.EndY.GetAt(1), 3.0);
}

TEST_F(NotchPieceRecord, CodeFromTheKindsSettingUnlessTheRecordGivesOne)
{
    struct Case {
        const char* name;
        const char* setting;  // NotchModeV, null for absent
        DesignBytes tail;
        int code;
    };
    // The row without a key has to stay first: a null setting writes nothing, so further down it
    // would see the value left by an earlier row.
    const Case cases[] = {
        {"absent key", nullptr, {0}, 20000},
        {"mode 0", "0", {0}, 20000},
        {"mode 3", "3", {0}, 10030},
        {"record code wins", "3", Cat({{38}, I32(20040), {0}}), 20040},
        {"old code tag", "3", Cat({{6}, I16(777), {0}}), 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            SetSetting("NotchModeV", c.setting);
        auto notch = Read(Cat({{1}, I16(11), c.tail}), 0);
        ASSERT_NE(notch, nullptr);
        EXPECT_EQ(notch->ModeCode, c.code);
    }
}

TEST_F(NotchPieceRecord, DefaultsAnglesAndLayers)
{
    SetSetting("NotchDefaultGrading", "3");
    auto plain = Read(Cat({{1}, I16(10), {0}}), 2);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->FirstSetShape.GetModeAt(2), 3);
    EXPECT_EQ(plain->LayerIndex, -1);

    // Angles are rounded to a tenth and brought above -180 and up to 180. The fold has to follow
    // the rounding: -179.96 rounds to -180, which is outside the range and becomes 180. For -1e9,
    // whole turns leave -280, which is 80.
    const struct {
        double stored;
        double read;
    } angles[] = {{190.04, -170.0}, {-180.0, 180.0}, {180.0, 180.0}, {-179.96, -180.0 + 360.0},
                  {12.35, 12.4},    {-12.35, -12.4}, {725.0, 5.0},   {-1e9, 80.0}};
    for (const auto& a : angles) {
        SCOPED_TRACE(a.stored);
        const double got = NormalizeRecordNotchAngle(a.stored);
        EXPECT_GT(got, -180.0);
        EXPECT_LE(got, 180.0);
        EXPECT_NEAR(got, a.read, 1e-9);
    }
    // Damaged values end in range at once instead of turning for ages.
    for (double hostile : {1e30, -1e300}) {
        // Near 1e30 neighbouring doubles lie far more than 360 apart, so taking off one turn would
        // not change the value. No meaningful angle is left, hence a check of the range alone.
        const double got = NormalizeRecordNotchAngle(hostile);
        EXPECT_GT(got, -180.0);
        EXPECT_LE(got, 180.0);
    }
    auto layered = Read(Cat({{1}, I16(12), {15}, I16(5), {16}, F32(190.04f), {0}}), 0);
    ASSERT_NE(layered, nullptr);
    EXPECT_EQ(layered->LayerIndex, 5);
    EXPECT_NEAR(layered->Angle, -170.0, 1e-9);
}

TEST_F(NotchPieceRecord, CutRecordsAndSizesOutsideTheTableFail)
{
    const DesignBytes record = VNotchRecord();
    const DesignBytes whole(record.begin() + 1, record.end());
    // The whole record must read first, or the failures below would prove nothing about the cuts.
    ASSERT_NE(Read(whole, 1), nullptr);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Read(DesignBytes(whole.begin(), whole.begin() + static_cast<long>(cut)), 1), nullptr);
    }
    EXPECT_EQ(Read(whole, -1), nullptr);
    // Sizes run from 0 to MaxSizeCount - 1, so this is the first one past the table.
    EXPECT_EQ(Read(whole, MaxSizeCount), nullptr);
}

}  // namespace
