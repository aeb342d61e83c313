#include <cmath>
#include <memory>
#include <string>

#include "PieceTestEnv.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/designfile/records/ContourPathRecord.h"

namespace {

class PathRecordTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        stream.SetRealMode(1);
        DesignStreamState().CurrentDesignMemoryStream = &stream;
    }
    void TearDown() override
    {
        DesignStreamState().CurrentDesignMemoryStream = nullptr;
        PieceModelFixture::TearDown();
    }
    std::unique_ptr<CContourPath> ReadBack(int tag, CContourPathPointData& data)
    {
        stream.Seek(0, 0);
        return ReadContourPath(nullptr, tag, data);
    }
    // One point of a record body written by hand.
    void WritePoint(double x, double y, int flags, double bulge, const char* rule, int code, const char* name)
    {
        WriteDesignReal(x, nullptr);
        WriteDesignReal(y, nullptr);
        WriteDesignInt(flags, nullptr);
        WriteDesignReal(bulge, nullptr);
        WriteDesignByte(75, nullptr);
        CPointRuleNames link;
        if (rule)
            link.Assign(rule, 1, 1, 1, "row");
        link.Save(nullptr);
        WriteDesignLong(code, nullptr);
        WriteDesignByte(127, nullptr);
        WriteDesignString(name, nullptr);
    }
    CDesignMemoryStream stream;
};

std::unique_ptr<CContourPath> Square(int closed, const int* curves)
{
    const double x[] = {0, 0, 4, 4}, y[] = {0, 4, 4, 0};
    return CContourPath::FromWorld(x, y, closed, curves);
}

}  // namespace

TEST_F(PathRecordTest, WrittenRecordsReadBackInBothLayouts)
{
    const int curves[] = {0, 1, 0, 1};
    auto path = Square(1, curves);
    CContourPathPointData data;
    data.gradeFlags = {1, 0, 1, 1};
    data.ruleLinks.resize(4);
    data.ruleLinks[2].Assign("Hip", 0, 1, -1, "r0");
    data.codes = {10, 20, 30, 40};
    data.names = {"a", std::string(200, 'n'), "", "d"};
    for (int oldFormat : {0, 1}) {
        SCOPED_TRACE(oldFormat);
        stream.Seek(0, 0);
        DesignStreamState().OldPointFormat = oldFormat;
        path->Save(nullptr, data);
        CContourPathPointData back;
        auto read = ReadBack(oldFormat ? ContourPathTagK : ContourPathTagFull, back);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetCount(), 4);
        EXPECT_EQ(read->IsClosed(), 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(read->GetX(i), path->GetX(i));
            EXPECT_EQ(read->IsCurveAt(i), curves[i]);
        }
        EXPECT_EQ(back.gradeFlags, data.gradeFlags);
        EXPECT_EQ(back.codes, data.codes);
        EXPECT_EQ(back.ruleLinks[2].ruleName, "Hip");
        EXPECT_EQ(back.ruleLinks[2].yLink, -1);
        EXPECT_EQ(back.names[1], oldFormat ? "" : std::string(127, 'n'));
        EXPECT_EQ(back.names[0], oldFormat ? "" : "a");
    }
    DesignStreamState().OldPointFormat = 0;
}

TEST_F(PathRecordTest, AnOpenContourLosesTheFlagsOfItsEnds)
{
    WriteDesignInt(3, nullptr);
    WriteDesignInt(0, nullptr);
    WritePoint(0, 0, 3, 0, nullptr, 1, "");
    WritePoint(1, 1, 3, 0, nullptr, 2, "");
    WritePoint(2, 0, 3, 0, nullptr, 3, "");
    CContourPathPointData data;
    auto path = ReadBack(ContourPathTagFull, data);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->IsCurveAt(0), 0);
    EXPECT_EQ(data.gradeFlags[0], 0);
    EXPECT_EQ(path->IsCurveAt(1), 1);
    EXPECT_EQ(data.gradeFlags[1], 1);
    EXPECT_EQ(path->IsCurveAt(2), 0);
    EXPECT_EQ(data.gradeFlags[2], 0);
}

TEST_F(PathRecordTest, BulgesAddArcPointsAndWidenEveryPerPointArray)
{
    struct Case {
        double bulge;
        int count;
    } cases[] = {{0.5, 7}, {-0.5, 7}, {0.0005, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulge);
        stream.Seek(0, 0);
        WriteDesignInt(4, nullptr);
        WriteDesignInt(1, nullptr);
        WritePoint(0, 0, 2, 0, "A", 1, "p0");
        WritePoint(0, 4, 2, 0, "B", 2, "p1");
        WritePoint(4, 4, 2, c.bulge, "C", 3, "p2");  // a corner before the last point
        WritePoint(4, 0, 2, 0, "D", 4, "p3");
        CContourPathPointData data;
        auto path = ReadBack(ContourPathTagFull, data);
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->GetCount(), c.count);
        ASSERT_EQ(data.ruleLinks.size(), size_t(c.count));
        ASSERT_EQ(data.codes.size(), size_t(c.count));
        ASSERT_EQ(data.names.size(), size_t(c.count));
        ASSERT_EQ(data.gradeFlags.size(), size_t(c.count));
        const int last = c.count - 1;
        EXPECT_EQ(data.ruleLinks[last].ruleName, "D");
        EXPECT_EQ(data.codes[last], 4);
        EXPECT_EQ(data.names[last], "p3");
        if (c.count == 4)
            continue;
        // The chord runs from (4, 4) to (4, 0); the arc's radius and sagitta follow
        // from the bulge.
        const double chord = 4, r = chord * (1 + 0.25) / (4 * 0.5);
        const double centreX = 4 + (c.bulge > 0 ? 1 : -1) * chord * (1 - 0.25) / (4 * 0.5), centreY = 2;
        for (int k = 3; k < 6; ++k) {
            EXPECT_NEAR(std::hypot(path->GetX(k) - centreX, path->GetY(k) - centreY), r, 1e-9) << k;
            EXPECT_EQ(path->IsCurveAt(k), 1);
            EXPECT_EQ(data.gradeFlags[size_t(k)], 1);
            EXPECT_EQ(data.codes[size_t(k)], 0);
            EXPECT_TRUE(data.ruleLinks[size_t(k)].ruleName.empty());
            EXPECT_TRUE(data.names[size_t(k)].empty());
        }
        // The middle arc point lies a sagitta of b c / 2 off the chord, on the right of
        // the chord for a positive bulge.
        EXPECT_NEAR(path->GetX(4), 4 - c.bulge * chord / 2, 1e-9);
        EXPECT_NEAR(path->GetY(4), 2, 1e-9);
    }
}

TEST_F(PathRecordTest, AbsurdOrTruncatedRecordsAreRefused)
{
    WriteDesignInt(-1, nullptr);
    WriteDesignInt(1, nullptr);
    CContourPathPointData data;
    EXPECT_EQ(ReadBack(ContourPathTagFull, data), nullptr);

    stream.Seek(0, 0);
    WriteDesignInt(MaxContourPathRecordPoints + 1, nullptr);
    EXPECT_EQ(ReadBack(ContourPathTagFull, data), nullptr);

    // A file record cut short inside its second point.
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
    TempDesignFile file;
    DesignStreamState().DesignIntsAreLong = 1;
    WriteDesignInt(3, file.get());
    WriteDesignInt(1, file.get());
    WriteDesignReal(1.0, file.get());
    WriteDesignReal(2.0, file.get());
    WriteDesignInt(2, file.get());
    WriteDesignReal(0.0, file.get());
    WriteDesignByte(75, file.get());
    CPointRuleNames().Save(file.get());
    WriteDesignLong(7, file.get());
    WriteDesignByte(127, file.get());
    WriteDesignString("p0", file.get());
    WriteDesignReal(3.0, file.get());
    std::rewind(file.get());
    CContourPathPointData cut;
    EXPECT_EQ(ReadContourPath(file.get(), ContourPathTagFull, cut), nullptr);
    EXPECT_TRUE(cut.codes.empty());
    // The same record whole reads.
    for (int i = 0; i < 2; ++i) {
        WriteDesignReal(4.0, file.get());
        WriteDesignInt(2, file.get());
        WriteDesignReal(0.0, file.get());
        WriteDesignByte(75, file.get());
        CPointRuleNames().Save(file.get());
        WriteDesignLong(8, file.get());
        WriteDesignByte(127, file.get());
        WriteDesignString("p", file.get());
        if (i == 0)
            WriteDesignReal(5.0, file.get());
    }
    std::rewind(file.get());
    auto whole = ReadContourPath(file.get(), ContourPathTagFull, cut);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetCount(), 3);
    EXPECT_EQ(whole->GetY(2), 4.0);
}
