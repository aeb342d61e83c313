// Feature statistics: group lists sorted and merged within the tolerance, notch classes
// and cutting lengths, and the class totals of a piece's internal elements.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/FeatureStats.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

using Keys = std::vector<std::pair<double, double>>;
using Groups = std::vector<std::tuple<int, double, double>>;

// Copies the groups in list order as count, first key and second key, so that a whole list can be
// compared at once. A null list gives an empty vector.
Groups ListOf(const FeatureGroup* g)
{
    Groups out;
    for (; g; g = g->next)
        out.emplace_back(g->count, g->key1, g->key2);
    return out;
}

TEST(FeatureGroupsTest, KeysAreSortedAndEqualOnesCounted)
{
    // The tolerance is 0.01. In the second case 1.008 joins the group of 1.000, which keeps its
    // key, while 1.02 is too far from it. In the last one 2.005 and 1.995 are each 0.005 from the
    // first key 2 and give one group of three.
    const struct {
        Keys keys;
        Groups groups;
    } cases[] = {
        {{{3, 0}, {1, 0}, {2, 0}}, {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}}},
        {{{1.000, 0}, {1.008, 0}, {1.02, 0}}, {{2, 1.000, 0}, {1, 1.02, 0}}},
        {{{4, 5}, {4, 2}}, {{1, 4, 2}, {1, 4, 5}}},  // equal lengths, ordered by radius
        {{{2, 0}, {2.005, 0}, {1.995, 0}}, {{3, 2, 0}}},
    };
    for (const auto& c : cases) {
        // Passed by address because a new group can become the first one: after the keys 3, 1, 2
        // the list starts at 1.
        FeatureGroup* head = nullptr;
        for (const auto& [k1, k2] : c.keys)
            AddToGroupList(&head, k1, k2, 0.01);
        EXPECT_EQ(ListOf(head), c.groups);
        PieceFeatureStats s;
        InitFeatureStats(s);
        // The list is handed to a statistics record so that FreeFeatureStats can release it; head
        // must not be used after that.
        s.lineGroups0 = head;
        FreeFeatureStats(s);
        EXPECT_EQ(s.lineGroups0, nullptr);
    }
}

TEST(FeatureGroupsTest, NotchClassesAndCuttingLengths)
{
    const struct {
        int kind, mode;
        double d, w;
        int index;
        double length;
    } cases[] = {
        {NotchKindT, 10, 1.0, 0.4, 1, 1.4}, {NotchKindV, 10, 1.0, 0.4, 2, 2 * std::hypot(1.0, 0.2)},
        {NotchKindI, 0, 1.0, 0.4, 3, 1.0},  {NotchKindL, 40, 1.0, 0.4, 4, 1.0 + std::hypot(1.0, 0.4)},
        {NotchKindU, 40, 1.0, 0.4, 5, 2.4}, {NotchKindBox, 10, 1.0, 0.4, 6, 2.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        PieceFeatureStats s;
        InitFeatureStats(s);
        Cnotch n;
        n.Kind = c.kind, n.ModeCode = c.mode, n.Length = c.d, n.Width = c.w;
        AddNotchToStats(s, n);
        // Index 0 holds the sum over the kinds, and 1 to 6 hold one kind each.
        EXPECT_EQ(s.notchCount[0], 1);
        EXPECT_EQ(s.notchCount[c.index], 1);
        EXPECT_NEAR(s.notchLength[c.index], c.length, 1e-12);
        // The tens digit of the mode picks the set of counters: 10 gives 1, 40 gives 4 and 0 gives
        // 0.
        const int digit = c.mode / 10;
        int* counts = digit == 1 ? s.notchCount1 : digit == 4 ? s.notchCount4 : s.notchCount0;
        FeatureGroup** groups = digit == 1 ? s.notchGroups1 : digit == 4 ? s.notchGroups4 : s.notchGroups0;
        EXPECT_EQ(counts[0], 1);
        // Notches are grouped by depth alone. The second key stays 0, so the width plays no part.
        EXPECT_EQ(ListOf(groups[c.index]), (Groups{{1, c.d, 0}}));
        FreeFeatureStats(s);
    }
    // Tens digit 9 counts only in the grand total; 2 only in the per-kind totals.
    PieceFeatureStats s;
    InitFeatureStats(s);
    Cnotch nine, two;
    // Neither notch is given a kind. The second one lands at index 1 with its default and adds 1.0
    // + 0.5 = 1.5.
    nine.ModeCode = 90, two.ModeCode = 20, two.Length = 1.0, two.Width = 0.5;
    AddNotchToStats(s, nine);
    AddNotchToStats(s, two);
    EXPECT_EQ(s.notchCount[0], 2);
    EXPECT_EQ(s.notchCount[1], 1);
    EXPECT_NEAR(s.notchLength[1], 1.5, 1e-12);
    EXPECT_EQ(s.notchCount1[0] + s.notchCount0[0] + s.notchCount4[0], 0);
    EXPECT_EQ(s.notchGroups1[1], nullptr);
    FreeFeatureStats(s);
}

class FeatureStatsTest : public PieceModelFixture {};

// Lines, circles and buttons of a piece by class, with the totals they make.
TEST_F(FeatureStatsTest, APieceIsCountedByClassWithItsTotals)
{
    Celement* piece = CreateRectanglePiece(20, 10, 0);
    ASSERT_NE(piece, nullptr);
    // Makes a graded value with only the first slot set.
    auto one = [](double v) {
        CGradedValueArray a;
        a[0] = v;
        return a;
    };
    // From (0, 0) to (3, 4), which is 5 long.
    auto* line = new CspLine(one(0), one(0), one(3), one(4), nullptr, 10001, "", -1, "");  // class 1
    const double xs[] = {5}, ys[] = {5};
    auto* circle = new CspCircle(xs, ys, 1.0, 1, nullptr, 10000, "", -1, "");  // class 0
    auto* button1 = new CspButton(2, 2, 10010, nullptr, "", 1.0, -1, "");      // tens digit 1
    auto* button2 = new CspButton(3, 3, 10020, nullptr, "", 1.0, -1, "");      // tens digit 2
    for (Cspecial_list* e : {static_cast<Cspecial_list*>(circle), static_cast<Cspecial_list*>(button1),
                             static_cast<Cspecial_list*>(button2)})
        e->InsertAfter(line);
    // The rectangle's own base line gives way to these.
    if (Cspecial_list* own = piece->GetFirstSpecial())
        static_cast<CListNode*>(own)->DeleteChain();
    // The line heads the chain, so setting it brings the circle and both buttons along.
    piece->SetFirstSpecial(line);
    Cnotch* notch = new Cnotch;
    // A T-notch of 0.5 + 0.2 = 0.7 cutting length; its tens digit 1 puts it in the same class as
    // the line.
    notch->Kind = NotchKindT, notch->ModeCode = 10, notch->Length = 0.5, notch->Width = 0.2;
    piece->GetPointAt(0)->GetNotches().Add(notch);

    PieceFeatureStats s;
    InitFeatureStats(s);
    CollectFeatureStats(s, *piece);
    EXPECT_EQ(s.lineCount1, 1);
    EXPECT_NEAR(s.lineLength1, 5.0, 1e-9);
    EXPECT_EQ(s.circleCount0, 1);
    EXPECT_NEAR(s.circleLength0, 2 * std::numbers::pi, 1e-9);
    EXPECT_EQ(s.buttonCount, 2);
    EXPECT_EQ(s.buttonCount1, 1);
    EXPECT_EQ(s.buttonCount2, 1);
    // A button created with 1.0 adds twice that to the length, and its group key is half of it,
    // 0.5.
    EXPECT_NEAR(s.buttonLength1, 2.0, 1e-9);
    EXPECT_EQ(ListOf(s.buttonGroups2), (Groups{{1, 0.5, 0}}));
    EXPECT_EQ(s.notchCount1[1], 1);
    // Line, first button and notch make 5.0 + 2.0 + 0.7 = 7.7. The circle goes to total0, and the
    // second button is in neither sum.
    EXPECT_NEAR(s.total1, 5.0 + 2.0 + 0.7, 1e-9);
    EXPECT_NEAR(s.total0, 2 * std::numbers::pi, 1e-9);
    EXPECT_EQ(s.total8, 0.0);
    FreeFeatureStats(s);
}

}  // namespace
