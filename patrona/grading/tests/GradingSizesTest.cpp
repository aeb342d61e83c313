/*
 * Exercises the edits that change which sizes a graded CPointPosition has and where they lie. A
 * test puts a size count and base index into the shared design, places the sizes with SetAbs, runs
 * an edit and reads absolute places back through AbsX and AbsY. The order of calls matters,
 * because places are read relative to the design's base: InsertSizes, ChangeBaseSize and
 * SwapSizeSets run after the design has its new values, while DeleteSize, MoveSize and
 * AppendSizesFrom run before. The last test repeats several edits on random data against plain
 * vectors.
 */
#include <cmath>
#include <random>

#include "GradingTestEnv.h"

using GradingSizes = GradingTestBase;

// Inside the range the step at the insertion is divided and the old sizes stay put: 10 to 11
// becomes two steps of 0.5. Beyond an end the outermost step is repeated, so 11, 13 goes on with
// 15 and 17. If the base itself is that end, no step lies on that side and the nearest one on the
// other side is mirrored: 10, 11 gives 9 and 8 below.
TEST_F(GradingSizes, InsertSizesSplitsOrExtendsTheSteps)
{
    struct Case {
        const char* what;
        int oldBase, newBase;
        std::vector<double> abs;
        int at, n;
        bool zero;
        std::vector<double> want;  // absolute after the insertion
    };
    const Case cases[] = {
        {"split first step", 0, 0, {10, 11, 12}, 1, 1, false, {10, 10.5, 11, 12}},
        {"below base, mirrored first step", 0, 2, {10, 11, 12}, 0, 2, false, {8, 9, 10, 11, 12}},
        {"at end repeats top step", 0, 0, {10, 11, 13}, 3, 2, false, {10, 11, 13, 15, 17}},
        {"at end above a top base mirrors", 2, 2, {8, 9, 10}, 3, 1, false, {8, 9, 10, 11}},
        {"at start repeats lowest step", 2, 3, {7, 9, 10}, 0, 1, false, {5, 7, 9, 10}},
        {"split below the base", 2, 3, {8, 9, 10}, 1, 1, false, {8, 8.5, 9, 10}},
        {"split a zero step", 0, 0, {10, 10, 12}, 1, 3, false, {10, 10, 10, 10, 10, 12}},
        {"zero sits on the neighbour", 0, 0, {10, 11, 12}, 2, 2, true, {10, 11, 11, 11, 12}},
        {"zero below the base", 1, 2, {9, 10}, 0, 1, true, {9, 9, 10}},
        {"n below one counts as one", 0, 0, {10, 12}, 1, 0, false, {10, 11, 12}},
    };
    for (const Case& c : cases) {
        ResetDesign();
        const int m = static_cast<int>(c.abs.size());
        Sizes(m, c.oldBase);
        CPointPosition p;
        SetAbs(p, c.abs, std::vector<double>(c.abs.size(), 1.0));
        // The position still holds the old steps here; InsertSizes takes the design's base as the
        // one valid after the insertion.
        Sizes(static_cast<int>(c.want.size()), c.newBase);
        p.InsertSizes(c.at, c.n, c.zero);
        EXPECT_EQ(p.GetSizeCount(), static_cast<int>(c.want.size())) << c.what;
        ExpectNear(AbsX(p, static_cast<int>(c.want.size())), c.want);
        ExpectNear(AbsY(p, static_cast<int>(c.want.size())), std::vector<double>(c.want.size(), 1.0));
        EXPECT_DOUBLE_EQ(p.GetDX(c.newBase), 0.0) << c.what;
        // The ASSERT inside ExpectNear returns from that helper only, so the loop checks for
        // failure itself and stops at the case it names.
        if (::testing::Test::HasFailure())
            FAIL() << c.what;
    }
}

// A count of 1 << 30 is cut to MaxSizeCount for the call. This does not cap the total, since the
// next insertion still adds one.
TEST_F(GradingSizes, AbsurdInsertCountsAreBounded)
{
    Sizes(2, 0);
    CPointPosition p;
    SetAbs(p, {1, 2}, {0, 0});
    p.InsertSizes(1, 1 << 30, false);
    EXPECT_EQ(p.GetSizeCount(), 2 + MaxSizeCount);
    EXPECT_NEAR(p.GetXAtSize(p.GetSizeCount() - 1, nullptr, false), 2.0, 1e-9);
    p.InsertSizes(-7, 1, true);  // clamped to the front
    EXPECT_EQ(p.GetSizeCount(), 3 + MaxSizeCount);

    CGradedValueArray a;
    a[0] = 1.0;
    // The count is cut so that the old value still fits: MaxIndex - 1 copies of 2.0 go in and the
    // 1.0 ends at the last index.
    a.InsertAt(0, 2.0, 1 << 30);
    EXPECT_EQ(a.GetCount(), CGradedValueArray::MaxIndex);
    EXPECT_EQ(a.GetAt(0), 2.0);
    EXPECT_EQ(a.GetAt(CGradedValueArray::MaxIndex - 1), 1.0);
}

// With keep set, the step beyond the deleted size takes in the removed one: dropping 6 from 3, 6,
// 10 joins steps 3 and 4 into 7, so 10 stays. Without it the step is lost and later sizes slide:
// 10 and 15 become 7 and 12.
TEST_F(GradingSizes, DeleteSizeKeepsTheOthersInPlace)
{
    struct Case {
        const char* what;
        int base;
        int index;
        bool keep;
        std::vector<double> want;
    };
    // Absolute places 1, 3, 6, 10, 15.
    const Case cases[] = {
        {"last above base", 0, 4, true, {1, 3, 6, 10}},
        {"middle above base", 0, 2, true, {1, 3, 10, 15}},
        {"middle below base", 4, 2, true, {1, 3, 10, 15}},
        {"lowest below base", 4, 0, true, {3, 6, 10, 15}},
        {"without keep the rest follow", 0, 2, false, {1, 3, 7, 12}},
        {"the base is never deleted", 2, 2, true, {1, 3, 6, 10, 15}},
        {"outside the sizes", 2, 5, true, {1, 3, 6, 10, 15}},
        {"negative", 2, -1, true, {1, 3, 6, 10, 15}},
    };
    for (const Case& c : cases) {
        ResetDesign();
        Sizes(5, c.base);
        CPointPosition p;
        SetAbs(p, {1, 3, 6, 10, 15}, {0, 0, 0, 0, 0});
        p.DeleteSize(c.index, c.keep);
        const int n = static_cast<int>(c.want.size());
        // The base index drops by one only if a size below it really went; index >= 0 keeps the
        // refused -1 from counting as one.
        Sizes(n, c.base > c.index && c.index >= 0 ? c.base - 1 : c.base);
        EXPECT_EQ(p.GetSizeCount(), n) << c.what;
        ExpectNear(AbsX(p, n), c.want);
        if (::testing::Test::HasFailure())
            FAIL() << c.what;
    }
}

TEST_F(GradingSizes, MoveSwapAndPermuteWorkOnAbsolutePlaces)
{
    Sizes(3, 0);
    CPointPosition p;
    SetAbs(p, {10, 11, 12}, {0, 1, 2});
    p.MoveSize(0, 2, 1);
    Sizes(3, 1);
    ExpectNear(AbsX(p, 3), {11, 12, 10});
    ExpectNear(AbsY(p, 3), {1, 2, 0});
    EXPECT_EQ(p.GetX(), 12.0);

    ResetDesign();
    Sizes(4, 1);
    CPointPosition q;
    SetAbs(q, {1, 2, 3, 4}, {5, 6, 7, 8});
    q.SwapSizes(0, 3, false);
    ExpectNear(AbsX(q, 4), {4, 2, 3, 1});
    q.SwapSizes(1, 2, false);  // the base takes part: the base point moves
    ExpectNear(AbsX(q, 4), {4, 3, 2, 1});
    EXPECT_EQ(q.GetX(), 3.0);
    q.SwapSizes(2, 2, false);
    q.SwapSizes(2, 9, false);
    ExpectNear(AbsX(q, 4), {4, 3, 2, 1});

    // On places 4, 3, 2, 1 this sends 4 to index 3, 3 to index 2, 2 to index 0 and 1 to index 1,
    // giving 2, 1, 3, 4.
    const int map[] = {3, 2, 0, 1};  // new[map[i]] = old[i]
    q.PermuteSizes(map, false);
    ExpectNear(AbsX(q, 4), {2, 1, 3, 4});
    ExpectNear(AbsY(q, 4), {6, 5, 7, 8});
    const int notAPermutation[] = {0, 0, 1, 2};
    q.PermuteSizes(notAPermutation, false);
    ExpectNear(AbsX(q, 4), {2, 1, 3, 4});
}

// Both sets hang on one base point: x = 2 is size 1 of the first set and size 0 of the second.
// Edits to the second set's other sizes touch its steps alone, but moving its base from 2 to 9
// shifts the whole first set by 7.
TEST_F(GradingSizes, SecondSetEditsLeaveTheFirstSetAlone)
{
    Sizes(3, 1);
    SecondSizes(3, 0);
    CPointPosition p;
    SetAbs(p, {1, 2, 3}, {0, 0, 0});
    p.SetArraySecondSet(Table({2, 5, 9}), true, true, false);
    p.SwapSizes(1, 2, true);
    ExpectNear(AbsX(p, 3, true), {2, 9, 5});
    ExpectNear(AbsX(p, 3), {1, 2, 3});
    const int map[] = {0, 2, 1};
    p.PermuteSizes(map, true);
    ExpectNear(AbsX(p, 3, true), {2, 5, 9});
    ExpectNear(AbsX(p, 3), {1, 2, 3});
    // Swapping the second set's base moves the shared base; the first set follows.
    p.SwapSizes(0, 2, true);
    EXPECT_EQ(p.GetX(), 9.0);
    ExpectNear(AbsX(p, 3, true), {9, 5, 2});
    ExpectNear(AbsX(p, 3), {8, 9, 10});
}

TEST_F(GradingSizes, ChangeBaseSizeReexpressesTheSteps)
{
    Sizes(3, 0);
    CPointPosition p;
    SetAbs(p, {10, 11, 12}, {0, 0, 0});
    Sizes(3, 2);
    // The old base index is passed in, since the design already holds the new one. The base point
    // stays at 10 but now stands for size 2, so 10, 11, 12 becomes 8, 9, 10.
    p.ChangeBaseSize(0, 0);
    ExpectNear(Steps(p.DX()), {-1, -1, 0});
    EXPECT_EQ(p.GetX(), 10.0);
    ExpectNear(AbsX(p, 3), {8, 9, 10});  // every size keeps its offset from the base size
    Sizes(3, 0);
    p.ChangeBaseSize(2, 0);
    ExpectNear(AbsX(p, 3), {10, 11, 12});
}

TEST_F(GradingSizes, SwapSizeSetsExchangesTheGrading)
{
    Sizes(2, 0);
    SecondSizes(3, 1);
    CPointPosition p;
    SetAbs(p, {0, 4}, {0, 0});
    p.SetArraySecondSet(Table({-1, 0, 2}), true, true, false);
    p.SetGradeAngle(0.25);
    p.GetSecondSetData().SetGradeAngle(0.5);
    // The document exchanges its counts and bases first.
    Sizes(3, 1);
    SecondSizes(2, 0);
    p.SwapSizeSets();
    ExpectNear(AbsX(p, 3), {-1, 0, 2});
    ExpectNear(AbsX(p, 2, true), {0, 4});
    EXPECT_DOUBLE_EQ(p.GetGradeAngle(), 0.5);
    EXPECT_DOUBLE_EQ(p.GetSecondSetData().GetGradeAngle(), 0.25);
}

// Flagged sizes are recomputed from the unflagged ones. Between two fixed sizes the gap is divided
// evenly: 10 to 19 over three steps gives 13 and 16. Flags running to the end repeat the last
// fixed step: 10, 12 goes on with 14 and 16. When the base alone is unflagged there is no step to
// repeat, and the rest sit on it.
TEST_F(GradingSizes, InterpolateFlaggedSizes)
{
    struct Case {
        int base;
        std::vector<double> abs;
        std::vector<int> flags;
        std::vector<double> want;
    };
    const Case cases[] = {
        {0, {10, 13, 17, 19}, {0, 1, 1, 0}, {10, 13, 16, 19}},
        {0, {10, 12, 99, 99}, {0, 0, 1, 1}, {10, 12, 14, 16}},
        {0, {10, 99, 99, 99}, {0, 1, 1, 1}, {10, 10, 10, 10}},
        {3, {0, 50, 50, 9}, {0, 1, 1, 0}, {0, 3, 6, 9}},
        {2, {1, 99, 5, 99, 11}, {0, 1, 0, 1, 0}, {1, 3, 5, 8, 11}},
    };
    for (const Case& c : cases) {
        ResetDesign();
        const int n = static_cast<int>(c.abs.size());
        Sizes(n, c.base);
        CPointPosition p;
        SetAbs(p, c.abs, c.abs);
        p.AverageGradeSteps(true, c.flags.data(), false);
        ExpectNear(AbsX(p, n), c.want);
        ExpectNear(AbsY(p, n), c.want);
    }
}

TEST_F(GradingSizes, AppendSizesFromAnotherPosition)
{
    Sizes(2, 0);
    CPointPosition a, b;
    SetAbs(a, {1, 2}, {0, 0});
    SetAbs(b, {5, 7}, {1, 1});
    EXPECT_EQ(a.AppendSizesFrom(b), 4);
    Sizes(4, 0);
    ExpectNear(AbsX(a, 4), {1, 2, 5, 7});
    ExpectNear(AbsY(a, 4), {0, 0, 1, 1});

    CPointPosition c;
    c.SetX(3);
    // Size 2 takes b's base place, 5, while size 3 stays at 3, so the step after the changed size
    // has to be -2.
    c.SetSizeFromBase(b, 2, true);
    ExpectNear(AbsX(c, 4), {3, 3, 5, 3});
}

// Every size edit against a plain model of the absolute places, over many random
// positions: surviving sizes keep their places exactly where the edit says so.
TEST_F(GradingSizes, RandomEditsKeepSurvivingSizesInPlace)
{
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        ResetDesign();
        const int n = pick(1, 7);
        const int base = pick(0, n - 1);
        Sizes(n, base);
        std::vector<double> xs, ys;
        for (int i = 0; i < n; ++i) {
            xs.push_back(pick(-50, 50) / 4.0);
            ys.push_back(pick(-50, 50) / 4.0);
        }
        CPointPosition p;
        SetAbs(p, xs, ys);
        std::vector<double> wx = xs, wy = ys;
        int newBase = base;
        const int op = pick(0, 4);
        if (op == 0) {  // insert with zero: the new sizes sit on their neighbour toward the base
            const int at = pick(0, n), k = pick(1, 3);
            // Above the base the neighbour is the size before `at`, otherwise the size now at
            // `at`. at = n is always above the base, so the index stays below n.
            const int from = at > base ? at - 1 : at;
            wx.insert(wx.begin() + at, static_cast<size_t>(k), xs[static_cast<size_t>(from)]);
            wy.insert(wy.begin() + at, static_cast<size_t>(k), ys[static_cast<size_t>(from)]);
            newBase = at <= base ? base + k : base;
            Sizes(n + k, newBase);
            p.InsertSizes(at, k, true);
        } else if (op == 1) {  // insert splitting: only the old sizes are checked below
            const int at = pick(0, n), k = pick(1, 3);
            newBase = at <= base ? base + k : base;
            Sizes(n + k, newBase);
            p.InsertSizes(at, k, false);
            // Old sizes before `at` keep their index and the others move up by k. The model
            // vectors are not updated on this path, so it skips the shared comparison.
            for (int i = 0; i < n; ++i) {
                const int j = i < at ? i : i + k;
                EXPECT_NEAR(p.GetXAtSize(j), xs[static_cast<size_t>(i)], 1e-9) << round;
                EXPECT_NEAR(p.GetYAtSize(j), ys[static_cast<size_t>(i)], 1e-9) << round;
            }
            continue;
        } else if (op == 2) {
            const int idx = pick(0, n - 1);
            if (idx != base) {
                wx.erase(wx.begin() + idx);
                wy.erase(wy.begin() + idx);
                newBase = idx < base ? base - 1 : base;
            }
            p.DeleteSize(idx, true);
            Sizes(static_cast<int>(wx.size()), newBase);
        } else if (op == 3) {
            const int a = pick(0, n - 1), b = pick(0, n - 1);
            std::swap(wx[static_cast<size_t>(a)], wx[static_cast<size_t>(b)]);
            std::swap(wy[static_cast<size_t>(a)], wy[static_cast<size_t>(b)]);
            p.SwapSizes(a, b, false);
        } else {
            const int from = pick(0, n - 1), to = pick(0, n - 1);
            newBase = pick(0, n - 1);
            const double mx = wx[static_cast<size_t>(from)], my = wy[static_cast<size_t>(from)];
            wx.erase(wx.begin() + from);
            wy.erase(wy.begin() + from);
            // `to` counts in the list after the removal, which has n - 1 entries, so to = n - 1
            // appends at the end.
            wx.insert(wx.begin() + to, mx);
            wy.insert(wy.begin() + to, my);
            p.MoveSize(from, to, newBase);
            Sizes(n, newBase);
        }
        const int m = static_cast<int>(wx.size());
        EXPECT_EQ(p.GetSizeCount(), m) << round;
        ExpectNear(AbsX(p, m), wx);
        ExpectNear(AbsY(p, m), wy);
        EXPECT_EQ(p.GetDX(newBase), 0.0) << round;
        if (::testing::Test::HasFailure())
            FAIL() << "round " << round << " op " << op;
    }
}
