// The per-point arrays of a path keep one count through every change of their length.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/piece/ContourPath.h"

namespace {

// Every array the count long; the dart marks and saved positions that long or empty.
void ExpectOneCount(const CContourPath& p, bool marks, bool saved)
{
    const size_t n = static_cast<size_t>(p.GetCount());
    EXPECT_EQ(p.WorldX.size(), n);
    EXPECT_EQ(p.WorldY.size(), n);
    EXPECT_EQ(p.DeviceX.size(), n);
    EXPECT_EQ(p.DeviceY.size(), n);
    EXPECT_EQ(p.CurveFlags.size(), n);
    EXPECT_EQ(p.GradeFlags.size(), n);
    EXPECT_EQ(p.SegmentLengths.size(), n);
    EXPECT_EQ(p.DartMarks.size(), marks ? n : 0u);
    EXPECT_EQ(p.SavedX.size(), saved ? n : 0u);
    EXPECT_EQ(p.SavedY.size(), saved ? n : 0u);
}

TEST(PathPoints, EveryArrayFollowsTheCount)
{
    auto path = CContourPath::FromWorld(std::vector<double>{0, 1, 2, 3, 4, 5},
                                        std::vector<double>{0, 0, 0, 0, 0, 0}, 1);
    CContourPath& p = *path;
    p.SetDartMarks({10, 11, 12, 13, 14, 15});
    p.SavePositions();
    std::vector<int> follower = {20, 21, 22, 23, 24, 25};
    ExpectOneCount(p, true, true);

    p.ErasePoints(1, 3, &follower);
    ExpectOneCount(p, true, true);
    EXPECT_EQ(p.WorldX, (std::vector<double>{0, 3, 4, 5}));
    EXPECT_EQ(p.DartMarks, (std::vector<int>{10, 13, 14, 15}));
    EXPECT_EQ(follower, (std::vector<int>{20, 23, 24, 25}));

    // A point taken twice comes twice in every array.
    p.SelectPoints({2, 2, 0}, &follower);
    ExpectOneCount(p, true, true);
    EXPECT_EQ(p.WorldX, (std::vector<double>{4, 4, 0}));
    EXPECT_EQ(p.SavedX, (std::vector<double>{4, 4, 0}));
    EXPECT_EQ(follower, (std::vector<int>{24, 24, 20}));

    // A new point: mark 0, its own position saved.
    p.InsertPointAt(1, 7, 8, 70, 80, 1, 1);
    ExpectOneCount(p, true, true);
    EXPECT_EQ(p.WorldX, (std::vector<double>{4, 7, 4, 0}));
    EXPECT_EQ(p.DartMarks, (std::vector<int>{14, 0, 14, 10}));
    EXPECT_EQ(p.SavedY, (std::vector<double>{0, 8, 0, 0}));
    EXPECT_EQ(p.CurveFlags, (std::vector<int>{0, 1, 0, 0}));

    p.TruncatePoints(2);
    ExpectOneCount(p, true, true);

    // Marks of another length are refused: the path has none then.
    p.SetDartMarks({1, 2, 3});
    ExpectOneCount(p, false, true);

    // The last points gone, nothing optional is left.
    p.ErasePoints(0, 2);
    EXPECT_EQ(p.GetCount(), 0);
    ExpectOneCount(p, false, false);
    p.InsertPointAt(0, 1, 1, 10, 10, 0, 0);
    ExpectOneCount(p, false, false);
}

}  // namespace
