/*
 * Checks notches on their own, their movement size by size, and the array that owns them. A notch
 * holds one set of coordinates for the main sizes and another for Par, and moves take separate
 * arrays for each. It also records its slot in the owning array, which reads -1 while no array
 * owns it. The array tests follow the same few notches through several arrays, so each step
 * depends on the one before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "basix/base/Notch.h"
#include "basix/base/PlaneGeometry.h"

namespace {

TEST(Notch, DefaultsAndCopies)
{
    CBaseNotch n;
    CBaseNotchData& d = n.GetCurrNotchData();
    EXPECT_EQ(d.SizesNum, 1);
    EXPECT_EQ(d.GetGrade()[0], 1);
    EXPECT_EQ(d.GetN_x2()[0], 0.0);
    EXPECT_EQ(n.GetPar().SizesNum, 1);
    EXPECT_EQ(n.get_idx(), -1);
    EXPECT_EQ(n.angle, 0.0);
    EXPECT_EQ(n.type, 10);
    EXPECT_EQ(n.tag, -1);
    EXPECT_EQ(n.code, 20000);
    EXPECT_EQ(n.width, 0.0);
    EXPECT_EQ(n.length, 0.0);
    EXPECT_EQ(n.fixed, 0);
    EXPECT_EQ(n.notchMode, 0);

    struct Case {
        int code, clear, expect;
    };
    // With clear set, the last decimal digit of the code is dropped towards zero: 12345 becomes
    // 12340 and -7 becomes 0. Without it the code is copied unchanged.
    for (const Case& c :
         std::vector<Case>{{12345, 1, 12340}, {12345, 0, 12345}, {-7, 1, 0}, {20001, 1, 20000}}) {
        CBaseNotch src(3, 1, 2, 0);
        src.code = c.code;
        src.type = 4;
        src.length = 0.5;
        src.GetPar().GetNLinePos()[1] = 7.5;
        CBaseNotchesArray owner;
        // Being in an array gives the source a slot number, which the copy must not inherit.
        owner.Add(&src);
        CBaseNotch copy(src, c.clear);
        EXPECT_EQ(copy.code, c.expect);
        EXPECT_EQ(copy.get_idx(), -1);
        EXPECT_EQ(copy.type, 4);
        EXPECT_EQ(copy.length, 0.5);
        EXPECT_EQ(copy.GetPar().GetNLinePos()[1], 7.5);
        EXPECT_EQ(copy.GetCurrNotchData().SizesNum, 3);
        // Takes the notch out again, because it lives on the stack and the array would otherwise
        // still hold it when destroyed.
        owner.RemoveAt(0);
    }
}

TEST(Notch, PerSizeMovesAndTangentLine)
{
    CBaseNotch n(3, 1, 2, 0);
    CBaseNotchData& d = n.GetCurrNotchData();
    for (int i = 0; i < 3; ++i) {
        d.GetN_x1()[i] = i;
        d.GetN_y1()[i] = 0;
        d.GetN_x2()[i] = i;
        d.GetN_y2()[i] = -1;
    }
    CBaseGradesArray dx, dy, dxPar, dyPar, ang, angPar, cx, cy;
    for (int i = 0; i < 3; ++i) {
        dx[i] = 10 * i;
        dy[i] = 1;
        ang[i] = i * M_PI / 2;
        cx[i] = 0;
        cy[i] = 0;
    }
    dxPar[1] = 5;
    n.GetPar().GetN_x1()[1] = 2;
    n.shift_vec(dx, dy, dxPar, dyPar);
    // Size 2 starts at x = 2 and moves by 20; the Par value below starts at 2 and moves by 5.
    EXPECT_DOUBLE_EQ(d.GetN_x1()[2], 22);
    EXPECT_DOUBLE_EQ(d.GetN_y2()[2], 0);
    EXPECT_DOUBLE_EQ(n.GetPar().GetN_x1()[1], 7);
    n.rotate_vec(ang, angPar, cx, cy, cx, cy);
    for (int i = 0; i < 3; ++i) {
        const CBasePointType e1 = rotate_about(i * M_PI / 2, 0, 0, i + 10 * i, 1);
        const CBasePointType e2 = rotate_about(i * M_PI / 2, 0, 0, i + 10 * i, 0);
        EXPECT_NEAR(d.GetN_x1()[i], e1.x, 1e-12);
        EXPECT_NEAR(d.GetN_y1()[i], e1.y, 1e-12);
        EXPECT_NEAR(d.GetN_x2()[i], e2.x, 1e-12);
        EXPECT_NEAR(d.GetN_y2()[i], e2.y, 1e-12);
    }

    struct Case {
        double angle, tx, ty, ex, ey;
    };
    // The angle is in degrees, and the notch points along the tangent turned by angle - 90.
    // Tangent (1, 0) with angle 0 gives (0, -1), and with 90 it gives (1, 0).
    for (const Case& c :
         std::vector<Case>{{0, 1, 0, 0, -1}, {90, 1, 0, 1, 0}, {0, 0, 1, 1, 0}, {-90, 0, -1, 0, 1}}) {
        CBaseNotch t;
        t.length = 1;
        t.angle = c.angle;
        CBasePointType tangent(c.tx, c.ty);
        init_notch_tg(&t, 0, &tangent, 0);
        EXPECT_NEAR(t.GetCurrNotchData().GetN_x2()[0], c.ex, 1e-12) << c.angle;
        EXPECT_NEAR(t.GetCurrNotchData().GetN_y2()[0], c.ey, 1e-12) << c.angle;
    }
}

TEST(NotchesArray, OwnershipAcrossRemoveMoveAndAssign)
{
    CBaseNotchesArray a;
    std::vector<CBaseNotch*> made;
    for (int i = 0; i < 4; ++i) {
        made.push_back(new CBaseNotch);
        made.back()->tag = i;
        EXPECT_EQ(a.Add(made.back()), i);
    }
    // Removal detaches the two notches without deleting them, and the one behind them moves up
    // from slot 3 to slot 1.
    a.RemoveAt(1, 2);
    EXPECT_EQ(made[1]->get_idx(), -1);
    EXPECT_EQ(made[2]->get_idx(), -1);
    EXPECT_EQ(made[3]->get_idx(), 1);
    // Removed notches sit in another array without being owned by it.
    CBaseNotchesArray loose;
    loose.CBasePtrArray::Add(made[1]);
    loose.RemoveAll();  // deletes nothing
    EXPECT_EQ(made[1]->tag, 1);

    CBaseNotchesArray target;
    target.Add(made[1]);
    // The moved notches go behind the one already there, so target holds 1, 0, 3 and a is left
    // empty.
    a.move_array(&target);
    EXPECT_EQ(a.GetSize(), 0);
    ASSERT_EQ(target.GetSize(), 3);
    EXPECT_EQ(made[0]->get_idx(), 1);
    EXPECT_EQ(made[3]->get_idx(), 2);

    CBaseNotchesArray copy;
    copy = target;
    ASSERT_EQ(copy.GetSize(), 3);
    EXPECT_NE(copy[0], target[0]);
    EXPECT_EQ(copy[2]->tag, 3);
    EXPECT_EQ(copy[2]->get_idx(), 2);

    // One notch in two slots is deleted once.
    target.InsertAt(0, made[2], 2);
    // The notch now fills slots 0 and 1 and reports the later one.
    EXPECT_EQ(made[2]->get_idx(), 1);
    EXPECT_EQ(made[1]->get_idx(), 2);
    target.RemoveAll();
    copy.RemoveAll();
    EXPECT_EQ(target.GetSize(), 0);
}

}  // namespace
