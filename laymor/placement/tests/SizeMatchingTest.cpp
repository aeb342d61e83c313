// Matching imported sizes: the sizes of one pattern piece get its number and orientation;
// the edge cases as a table, and placed copies keeping their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/SizeMatching.h"
#include "laymor/testing/MarkerTest.h"
#include "misc/Point.h"

using namespace laymor;
using laymortest::MakePiece;
using Outline = std::vector<InterfacePoint>;

namespace {

constexpr double kPi = 3.14159265358979323846;

// An L: its centroid lies low and left in its box.
Outline L(double s)
{
    return {{0, 0}, {10 * s, 0}, {10 * s, 3 * s}, {3 * s, 3 * s}, {3 * s, 8 * s}, {0, 8 * s}};
}

Outline Turned(Outline o, double angle)
{
    for (InterfacePoint& p : o)
        p = {p.x * std::cos(angle) - p.y * std::sin(angle), p.x * std::sin(angle) + p.y * std::cos(angle)};
    return o;
}

Outline MirroredInY(Outline o)
{
    for (InterfacePoint& p : o)
        p.y = -p.y;
    std::reverse(o.begin(), o.end());
    return o;
}

class SizeMatchingTest : public laymortest::MarkerTest {
public:
    void SetUp() override
    {
        MarkerTest::SetUp();
        laymortest::AddStyle("Shirt", 3);
    }
    static PieceRecord* Add(const Outline& outline, int size, int number, const char* name = "Front")
    {
        PieceRecord* piece = MakePiece(outline);
        piece->styleIndex = 0;
        piece->sizeIndex = size;
        piece->pieceNumber = number;
        std::strncpy(piece->name, name, sizeof piece->name - 1);
        std::strncpy(piece->code, "F1", sizeof piece->code - 1);
        AppendPiece(piece);
        return piece;
    }
    // Whether the piece bar was told that its rows changed.
    static bool BarRowsTold()
    {
        return platform::Told(platform::Changes().PendingChanges(), kMarkerPieceBarChanged, 0);
    }
};

TEST_F(SizeMatchingTest, Cases)
{
    struct Case {
        const char* name;
        Outline second;
        int shapeTest;
        int secondNumber;  // the number the second piece had
        int allowance;
        int expectNumber;
        int expectAllowance;
        int expectFlags;
    };
    const Case cases[] = {
        {"same orientation: the number only", L(1.1), 1, 2, 1, 1, 1, 0},
        {"box ratios 15% apart: not merged", {{0, 0}, {10, 0}, {10, 8}, {0, 8}}, 1, 2, 1, 2, 1, 0},
        {"shape test off: name and code decide", {{0, 0}, {10, 0}, {10, 8}, {0, 8}}, 0, 2, 1, 1, 1, 0},
        {"a half turn: allowance 2", Turned(L(1.1), kPi), 1, 2, 1, 1, 2, 0},
        {"a quarter turn: allowance 3", Turned(L(1.1), kPi / 2), 1, 2, 1, 1, 3, 0},
        {"a mirror: opposite up/down", MirroredInY(L(1.1)), 1, 2, 1, 1, 1, 0x4},
        {"the same number already twice: nothing", L(1.1), 1, 1, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Add(L(1), 0, 1);
        PieceRecord* second = Add(c.second, 1, c.secondNumber);
        platform::Changes().Deliver();
        second->rotationAllowance = c.allowance;
        const double area = second->area;
        MatchImportedSizes(0, -1, c.shapeTest);
        EXPECT_EQ(second->pieceNumber, c.expectNumber) << c.name;
        EXPECT_EQ(second->rotationAllowance, c.expectAllowance) << c.name;
        EXPECT_EQ(second->flags & 0xC, c.expectFlags) << c.name;
        EXPECT_NEAR(second->area, area, 1e-9) << c.name;
        const bool merged = c.expectNumber == 1 && c.secondNumber != 1;
        // A merged record moves to the first piece's row of the bar.
        EXPECT_EQ(BarRowsTold(), merged) << c.name;
        if (merged) {
            // Now in the first piece's orientation: its centroid low and left in its box.
            int mirror = 1;
            double angle = 1;
            FindOrientationToMatch(PieceAt(0), second, &mirror, &angle);
            EXPECT_EQ(mirror, 0) << c.name;
            EXPECT_NEAR(angle, 0, 1e-12) << c.name;
        }
    }
}

TEST_F(SizeMatchingTest, PlacedCopiesKeepTheirPlace)
{
    Add(L(1), 0, 1);
    PieceRecord* second = Add(Turned(L(1.2), kPi), 1, 2);
    second->rotationAllowance = 2;
    PlacedItem item;
    item.piece = second;
    item.transform.dx = 50;
    item.transform.dy = 40;
    const int index = AppendPlacedItem(item);
    UpdateItemBounds(index, 0);
    const PlacedItem& placed = *ItemAt(index);
    const double cx = (placed.minX + placed.maxX) / 2, cy = (placed.minY + placed.maxY) / 2;
    const double w = placed.maxX - placed.minX, h = placed.maxY - placed.minY;
    MatchImportedSizes(0, 1, 1);
    EXPECT_EQ(second->pieceNumber, 1);
    // The record turned a half turn and the item turned back: it lies as it lay.
    EXPECT_NEAR(std::fabs(tfNormAngle(placed.transform.angle)), kPi, 1e-9);
    EXPECT_NEAR((placed.minX + placed.maxX) / 2, cx, 1e-9);
    EXPECT_NEAR((placed.minY + placed.maxY) / 2, cy, 1e-9);
    EXPECT_NEAR(placed.maxX - placed.minX, w, 1e-9);
    EXPECT_NEAR(placed.maxY - placed.minY, h, 1e-9);
}

}  // namespace
