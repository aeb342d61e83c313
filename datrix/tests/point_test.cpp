/*
 * Checks how plain points, contour points and notches are stored, copied, transformed and
 * allocated. The record tests build the expected bytes by hand: a body helper gives the fields,
 * Frame puts the fixed flag and the end of the grade groups before them, and the result is
 * compared with what StoreGeometry writes and then fed to LoadGeometry. SamplePoint and the two
 * body helpers hold the same values, so a change to one needs the same change in the others. The
 * later tests work on points in memory, covering grading, ownership, the slot pool and notch
 * geometry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "GeomTestUtil.h"
#include "datrix/GradeVal.h"
#include "datrix/Line.h"
#include "datrix/PointType.h"

namespace {

const char* const kGeomError = "Geometry read error";

// A contour point with every stored field set to a distinct value.
CPointInfo SamplePoint()
{
    // Both coordinates are exact in a float, so they survive a compact stream unchanged and can be
    // compared with ==.
    CPointInfo p(1.5, -2.25);
    p.SetZ(0.5);
    p.SetName("P1");
    p.SetID(123);
    p.SetFixed(1);
    p.SetCurvePoint(1);
    p.SetGradePoint(1);
    // Zero leaves the grading switched on. Together with the grade point flag this lets a full
    // stream carry the point's grade array when a test attaches one.
    p.SetGrade(0);
    p.SetSeamValue(0.75);
    p.SetSecondValue(2.5);
    p.SetSeamCode(7);
    p.SetNotchReal1(3.5);
    p.SetNotchInt1(4);
    p.SetNotchInt2(5);
    p.SetNotchReal2(6.5);
    return p;
}

Bytes SampleBodyFull()
{
    // The fixed flag is absent because it belongs to the frame. Tag 21 after the seam code 7
    // announces the four notch values, and 999 closes the tag list.
    return Cat({F64(1.5), F64(-2.25), F64(0.5), Str("P1"), I32(123), I32(1), I32(1), I32(0), F64(0.75),
                F64(2.5), I32(7), I32(21), F64(3.5), I32(4), I32(5), F64(6.5), I32(999)});
}

// Curve point, grade point and grade off as bits 8, 0 and 1.
Bytes SampleBodyCompact(int16_t bits = 0x0101)
{
    // The three flags share one int16: 0x0101 is 256 for the curve point plus 1 for the grade
    // point. Height, name, seam and notch values have no place here, so the body is 18 bytes long.
    return Cat({F32(1.5), F32(-2.25), I32(123), I16(bits), I32(999)});
}

// The 999 here ends an empty list of grade groups. A graded point has its groups between the fixed
// flag and this tag, so such records are put together without this helper.
Bytes Frame(int fixed, const Bytes& body) { return Cat({I32(fixed), I32(999), body}); }

// A grade array of two values on no size list.
CGradeArray* TwoValues(int id)
{
    // The array is made on the heap because SetGradeArray takes it over: the point becomes its
    // owner.
    auto* g = new CGradeArray();
    g->SetID(id);
    g->Add(CGradeVal(1.0, 2.0));
    g->Add(CGradeVal(3.0, 4.0));
    return g;
}

Bytes TwoValuesGroup(int id)
{
    // The first 375 is the group tag the point's reader looks for; the second starts the grade
    // array's own record. The 999 after the id ends the array's data part, then come the int16
    // count, a 380 before each pair of doubles, and the closing 999.
    return Cat({I32(375), I32(375), I32(id), I32(999), I16(2), I32(380), F64(1.0), F64(2.0), I32(380),
                F64(3.0), F64(4.0), I32(999)});
}

// Compares the fields a full contour point body and its frame carry. Grading and a notch's own
// fields are left out, so tests that need them check them separately.
void ExpectSameStored(CPointInfo& a, CPointInfo& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(a.GetFixed(), b.GetFixed());
    EXPECT_EQ(a.GetCurvePoint(), b.GetCurvePoint());
    EXPECT_EQ(a.GetGradePoint(), b.GetGradePoint());
    EXPECT_EQ(a.GetGradeOff(), b.GetGradeOff());
    EXPECT_EQ(a.GetSeamValue(), b.GetSeamValue());
    EXPECT_EQ(a.GetSecondValue(), b.GetSecondValue());
    EXPECT_EQ(a.GetSeamCode(), b.GetSeamCode());
    EXPECT_EQ(a.GetNotchReal1(), b.GetNotchReal1());
    EXPECT_EQ(a.GetNotchInt1(), b.GetNotchInt1());
    EXPECT_EQ(a.GetNotchInt2(), b.GetNotchInt2());
    EXPECT_EQ(a.GetNotchReal2(), b.GetNotchReal2());
}

}  // namespace

TEST(PointRecord, PointTypeBodyInBothFormats)
{
    CPointType p(1.5, -2.25, 0.5);
    // A value other than 0 or 1 shows that the fixed flag is written as a whole int32.
    p.SetFixed(3);
    EXPECT_EQ(Written(false, [&](CGenFile& f) { p.StoreGeometry(f); }),
              Cat({I32(3), I32(999), F64(1.5), F64(-2.25), F64(0.5)}));
    // Compact: floats and no z.
    EXPECT_EQ(Written(true, [&](CGenFile& f) { p.StoreGeometry(f); }),
              Cat({I32(3), I32(999), F32(1.5), F32(-2.25)}));

    // 0.1 has no exact float, so the loaded x must be the rounded float widened to double. The
    // target's z starts at 9 to show that a compact load leaves it alone.
    ReadStream r(true, Cat({I32(0), I32(999), F32(0.1), F32(4.0)}));
    CPointType q(0.0, 0.0, 9.0);
    q.LoadGeometry(r.f());
    EXPECT_EQ(q.x, double(0.1f));
    EXPECT_EQ(q.y, 4.0);
    EXPECT_EQ(q.z, 9.0);  // not in a compact body
    EXPECT_EQ(r.Left(), 0u);
}

TEST(PointRecord, PointInfoFullBody)
{
    CPointInfo p = SamplePoint();
    const Bytes record = Frame(1, SampleBodyFull());
    EXPECT_EQ(Written(false, [&](CGenFile& f) { p.StoreGeometry(f); }), record);

    ReadStream r(false, record);
    CPointInfo q;
    q.LoadGeometry(r.f());
    ExpectSameStored(p, q);
    EXPECT_EQ(r.Left(), 0u);
}

TEST(PointRecord, PointInfoReaderSkipsUnknownTags)
{
    // Tags other than 21 carry nothing; the notch values may come after them.
    const Bytes body =
        Cat({F64(1.5), F64(-2.25), F64(0.5), Str("P1"), I32(123), I32(1), I32(1), I32(0), F64(0.75), F64(2.5),
             I32(7), I32(55), I32(21), F64(3.5), I32(4), I32(5), F64(6.5), I32(0), I32(999)});
    // Tag 55 stands before the notch group and tag 0 after it, so the reader has to loop until
    // 999; one that expected 21 or 999 right after the seam code would fail here.
    ReadStream r(false, Frame(1, body));
    CPointInfo q;
    q.LoadGeometry(r.f());
    CPointInfo p = SamplePoint();
    ExpectSameStored(p, q);
    EXPECT_EQ(r.Left(), 0u);
}

TEST(PointRecord, PointInfoCompactKeepsFlagsOnly)
{
    CPointInfo p = SamplePoint();
    // Switching the grading off adds bit 1, so the flags become 256 + 2 + 1 = 0x0103.
    p.SetGrade(1);
    EXPECT_EQ(Written(true, [&](CGenFile& f) { p.StoreGeometry(f); }), Frame(1, SampleBodyCompact(0x0103)));

    // Read into a point holding other name, notch and seam values: they stay.
    ReadStream r(true, Frame(1, SampleBodyCompact(0x0103)));
    CPointInfo q(7.0, 7.0);
    q.SetName("keep");
    q.SetSeamValue(9.0);
    q.SetNotchInt1(11);
    q.LoadGeometry(r.f());
    EXPECT_EQ(q.x, 1.5);
    EXPECT_EQ(q.y, -2.25);
    EXPECT_EQ(q.GetID(), 123);
    EXPECT_EQ(q.GetGradePoint(), 1);
    // The reader keeps the masked bits without reducing them to 1: 0x0103 yields 1, 2 and 256.
    // After a compact load these flags must be tested for nonzero, not compared with 1.
    EXPECT_EQ(q.GetGradeOff(), 2);
    EXPECT_EQ(q.GetCurvePoint(), 256);
    EXPECT_STREQ(q.GetName(), "keep");
    EXPECT_EQ(q.GetSeamValue(), 9.0);
    EXPECT_EQ(q.GetNotchInt1(), 11);
    EXPECT_EQ(r.Left(), 0u);
}

TEST(PointRecord, NotchBodyInBothFormats)
{
    CNotch n;
    // Assigns the contour point part alone, so the notch's own fields keep their defaults until
    // the setters below.
    static_cast<CPointInfo&>(n) = SamplePoint();
    n.SetNotchValue(1.25);
    n.SetWidth(0.5);
    n.SetDepth(0.75);
    n.SetKind(15);
    n.SetNotchAttr1(1);
    n.SetNotchAttr2(2);
    n.SetNotchAttr3(3);
    n.SetVpx(0.0);
    n.SetVpy(1.0);
    n.SetCurvePoint(1);
    // Called for the end point field that closes the record, so the result is dropped. On a curve
    // point the outgoing handle (0, 1) turns clockwise to (1, 0), and the depth 0.75 along it
    // moves x from 1.5 to 2.25.
    n.GetEndPoint();  // (1.5 + 0.75, -2.25, 0.5)

    // The third attribute is written before the second, hence 1, 3, 2; distinct values make a swap
    // visible. The 0 and 999 that follow have the layout of a plain point's head, so the end point
    // is stored as a point record of its own, and the last 999 closes the notch.
    const Bytes tailFull = Cat({F64(1.25), F64(0.5), F64(0.75), I32(15), I32(1), I32(3), I32(2), I32(0),
                                I32(999), F64(2.25), F64(-2.25), F64(0.5), I32(999)});
    const Bytes full = Frame(1, Cat({SampleBodyFull(), tailFull}));
    EXPECT_EQ(Written(false, [&](CGenFile& f) { n.StoreGeometry(f); }), full);

    const Bytes tailCompact = Cat({F32(1.25), F32(0.5), F32(0.75), I32(15), I32(1), I32(3), I32(2), I32(0),
                                   I32(999), F32(2.25), F32(-2.25), I32(999)});
    const Bytes compact = Frame(1, Cat({SampleBodyCompact(), tailCompact}));
    EXPECT_EQ(Written(true, [&](CGenFile& f) { n.StoreGeometry(f); }), compact);

    ReadStream r(false, full);
    CNotch m;
    m.LoadGeometry(r.f());
    ExpectSameStored(n, m);
    EXPECT_EQ(m.GetNotchValue(), 1.25);
    EXPECT_EQ(m.GetWidth(), 0.5);
    EXPECT_EQ(m.GetDepth(), 0.75);
    EXPECT_EQ(m.GetKind(), 15);
    EXPECT_EQ(m.GetNotchAttr1(), 1);
    EXPECT_EQ(m.GetNotchAttr2(), 2);
    EXPECT_EQ(m.GetNotchAttr3(), 3);
    EXPECT_EQ(m.GetEndPointField().x, 2.25);
    EXPECT_EQ(m.GetEndPointField().y, -2.25);
    EXPECT_EQ(r.Left(), 0u);
}

TEST(PointRecord, Version11HasNoGradeGroups)
{
    // In a version 1.1 record the coordinates follow the fixed flag directly. Looking for a group
    // tag there would swallow the first four bytes of x and shift the rest of the record.
    ReadStream r(false, Cat({I32(1), F64(2.0), F64(3.0), F64(4.0)}), 1.1);
    CPointType p;
    p.LoadGeometry(r.f());
    EXPECT_EQ(p.GetFixed(), 1);
    EXPECT_EQ(p.x, 2.0);
    EXPECT_EQ(p.y, 3.0);
    EXPECT_EQ(p.z, 4.0);
    EXPECT_EQ(r.Left(), 0u);
}

TEST(PointRecord, GradeGroupTravelsInFullStreamsOnly)
{
    CPointType p(1.0, 2.0, 0.0);
    p.SetGradeArray(TwoValues(77));
    const Bytes full = Cat({I32(0), TwoValuesGroup(77), I32(999), F64(1.0), F64(2.0), F64(0.0)});
    EXPECT_EQ(Written(false, [&](CGenFile& f) { p.StoreGeometry(f); }), full);

    ReadStream r(false, full);
    CPointType q;
    q.LoadGeometry(r.f());
    ASSERT_NE(q.GetGradeArray(), nullptr);
    // The loaded array must refer back to the point that read it, not just hang on its pointer.
    EXPECT_EQ(q.GetGradeArray()->GetOwner(), &q);
    EXPECT_EQ(q.GetGradeArray()->GetID(), 77);
    ASSERT_EQ(q.GetGradeArray()->GetSize(), 2);
    EXPECT_EQ(q.GetGradeArray()->Val(1)->Dx(), 3.0);
    EXPECT_EQ(q.GetGradeArray()->Val(1)->Dy(), 4.0);

    // Compact: no group, and the point reads back ungraded.
    const Bytes compact = Written(true, [&](CGenFile& f) { p.StoreGeometry(f); });
    EXPECT_EQ(compact, Cat({I32(0), I32(999), F32(1.0), F32(2.0)}));
    ReadStream rc(true, compact);
    CPointType c;
    c.LoadGeometry(rc.f());
    EXPECT_EQ(c.GetGradeArray(), nullptr);

    // A contour point writes its grading only while it is a grade point that is on.
    CPointInfo pi(1.0, 2.0);
    pi.SetGradeArray(TwoValues(5));
    pi.SetGradePoint(1);
    pi.SetGrade(1);
    // The first eight bytes settle it: a written group would put 375 where the 999 stands. The
    // point still holds its array; being switched off keeps it out of the stream.
    const Bytes off = Written(false, [&](CGenFile& f) { pi.StoreGeometry(f); });
    EXPECT_EQ(Prefix(off, 8), Cat({I32(0), I32(999)}));
}

TEST(PointRecord, SecondGradeGroupReplacesTheFirst)
{
    // Three arrays compete for one pointer: id 9 set beforehand, then ids 1 and 2 from the stream.
    // The last one read stays. The assertions cannot see a leaked array, so that half shows up
    // only under a leak checker.
    const Bytes record =
        Cat({I32(0), TwoValuesGroup(1), TwoValuesGroup(2), I32(999), F64(1.0), F64(2.0), F64(0.0)});
    ReadStream r(false, record);
    CPointType q;
    q.SetGradeArray(TwoValues(9));  // replaced, not leaked
    q.LoadGeometry(r.f());
    ASSERT_NE(q.GetGradeArray(), nullptr);
    EXPECT_EQ(q.GetGradeArray()->GetID(), 2);
}

TEST(PointRecord, DamagedRecordsFail)
{
    // The point's reader accepts 375 or 999 as a group tag, so 376 stops it with the geometry
    // text. Errors inside a grade array keep the array's own text on their way out through
    // LoadGeometry. The count of 30000 has no values behind it and must end in an error instead of
    // being trusted.
    struct Case {
        const char* what;
        Bytes record;
        const char* text;
    } cases[] = {
        {"unknown group tag", Cat({I32(0), I32(376), I32(999), F64(1), F64(2), F64(3)}), kGeomError},
        {"empty stream", Bytes{}, kGeomError},
        {"grade array data part without 999",
         Cat({I32(0), I32(375), I32(375), I32(5), I32(998), I16(0), I32(999), I32(999)}),
         "Grade Array read error"},
        {"grade array count beyond the stream",
         Cat({I32(0), I32(375), I32(375), I32(5), I32(999), I16(30000), I32(999), I32(999)}),
         "End object missing in object type"},
    };
    for (const Case& c : cases) {
        ReadStream r(false, c.record);
        CPointType p;
        EXPECT_EQ(ErrorText([&] { p.LoadGeometry(r.f()); }), c.text) << c.what;
    }
}

TEST(PointRecord, EveryTruncationFailsWithARecordText)
{
    CNotch n;
    static_cast<CPointInfo&>(n) = SamplePoint();
    // The assignment above also switched the notch's grading on, which a new notch has off.
    // Without that the full record would hold no group and the cuts would miss the grade array's
    // reader.
    n.SetGradeArray(TwoValues(4));
    for (bool compact : {false, true}) {
        const Bytes record = Written(compact, [&](CGenFile& f) { n.StoreGeometry(f); });
        for (size_t len = 0; len < record.size(); ++len) {
            ReadStream r(compact, Prefix(record, len));
            CNotch m;
            const std::string text = ErrorText([&] { m.LoadGeometry(r.f()); });
            EXPECT_TRUE(text == kGeomError || text == "Grade Array read error" ||
                        text == "End object missing in object type")
                << "compact " << compact << " length " << len << ": '" << text << "'";
        }
        // The uncut record must load without error; otherwise the loop above could pass with a
        // reader that rejects everything.
        ReadStream r(compact, record);
        CNotch m;
        EXPECT_EQ(ErrorText([&] { m.LoadGeometry(r.f()); }), "");
    }
}

TEST(PointRecord, RoundTripsKeepGradingAndValues)
{
    CPointInfo p = SamplePoint();
    p.SetGradeArray(TwoValues(8));
    for (bool compact : {false, true}) {
        ReadStream r(compact, Written(compact, [&](CGenFile& f) { p.StoreGeometry(f); }));
        CPointInfo q;
        q.LoadGeometry(r.f());
        EXPECT_EQ(r.Left(), 0u);
        EXPECT_EQ(q.x, 1.5);
        EXPECT_EQ(q.GetID(), 123);
        EXPECT_EQ(q.GetGradeArray() != nullptr, !compact);
        // A compact body has no seam code, so the new point keeps its default of 100.
        EXPECT_EQ(q.GetSeamCode(), compact ? 100 : 7);
    }
}

TEST(PointType, HandlesNormAndRotation)
{
    CPointType p(5.0, 1.0, 0.0);
    p.SetVmx(-1.0);
    p.SetVpx(2.0);
    // Handles are offsets from the point, and the argument picks the side: 0 gives 5 + (-1) = 4, 1
    // gives 5 + 2 = 7.
    EXPECT_EQ(p.GetBzX(0), 4.0);
    EXPECT_EQ(p.GetBzX(1), 7.0);

    // A vector this short is left as it is. Dividing by its length would blow it up to a unit
    // vector.
    CPointType tiny(0.000001, 0.0, 0.0);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 0.000001);
    CPointType v(3.0, 4.0, 12.0);
    v.Normalize();  // by the 3D norm 13; z stays
    EXPECT_DOUBLE_EQ(v.x, 3.0 / 13.0);
    EXPECT_DOUBLE_EQ(v.y, 4.0 / 13.0);
    EXPECT_EQ(v.z, 12.0);

    CPointType r(1.0, 0.0, 0.0);
    // 1 turns clockwise, 0 counterclockwise.
    r.RotateHalfPI(1);
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, -1.0);
    CPointType l(1.0, 0.0, 0.0);
    l.RotateHalfPI(0);
    EXPECT_EQ(l.x, 0.0);
    EXPECT_EQ(l.y, 1.0);

    // Squaring 2e200 overflows a double, so the distance may not be taken as the root of a plain
    // sum of squares.
    EXPECT_EQ(CPointType(1e200, 0, 0).DistToPoint(CPointType(-1e200, 0, 0)), 2e200);
    // Height does not count: 3 * 3 + 4 * 4 = 25, where the z difference of 9 would make it 106.
    EXPECT_EQ(CPointType(1, 1, 0).DistToPointSq(CPointType(4, 5, 9)), 25.0);
}

TEST(PointType, ArithmeticAndNegation)
{
    CPointType a(1, 2, 3);
    a.SetU(4);
    a.SetV(5);
    a.SetVpx(6);
    a.SetVmy(7);
    CPointType b(10, 20, 30);
    b.SetU(40);
    b.SetV(50);
    b.SetVpx(60);
    CPointType s = a + b;
    EXPECT_EQ(s.x, 11);
    EXPECT_EQ(s.z, 33);
    EXPECT_EQ(s.GetU(), 44);
    EXPECT_EQ(s.GetV(), 55);
    // The sum starts as a copy of the left operand, so it shows 6 from a, neither 66 nor the 60
    // from b. Negation, further down, does flip the handles.
    EXPECT_EQ(s.GetVpx(), 6);  // handles do not add
    CPointType h = b / 4.0;
    EXPECT_EQ(h.y, 5);
    EXPECT_EQ(h.GetV(), 12.5);
    CPointType n = -a;
    EXPECT_EQ(n.x, -1);
    EXPECT_EQ(n.GetU(), -4);
    EXPECT_EQ(n.GetVpx(), -6);
    EXPECT_EQ(n.GetVmy(), -7);
}

TEST(PointType, SolverDisplacement)
{
    CPointType p(1.0, 2.0, 0.0);
    // The last column moves by (3, -1). DCMTransform leaves the position alone and marks the point
    // as transformed; SetDCMTrans then applies the pending move, giving (4, 1), and clears the
    // displacement and the mark so it cannot be applied twice.
    double m[3][3] = {{1, 0, 3}, {0, 1, -1}, {0, 0, 1}};
    p.DCMTransform(m);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(p.GetTransformed(), 1);
    p.SetDCMTrans();
    EXPECT_EQ(p.x, 4.0);
    EXPECT_EQ(p.y, 1.0);
    EXPECT_EQ(p.GetDx(), 0.0);
    EXPECT_EQ(p.GetTransformed(), 0);
}

TEST(PointType, TransformMovesPositionGradingAndTexture)
{
    CSizeList sizes;
    sizes.AddSize("S", 0, 0, 1);
    sizes.AddSize("M", 0, 0, 1);
    sizes.SetBaseSize(sizes.GetAt(0));
    sizes.SetVisible(1);
    CPointType p(1.0, 1.0, 0.0);
    p.SetU(1.0);
    p.SetV(0.0);
    p.SetGradeArray(new CGradeArray(&sizes));
    p.GetGradeArray()->Val(1)->Dx(2.0);
    p.SetAbsVals();
    CTransformT t;
    // The order matters: the turn takes (1, 1) to (-1, 1) and the shift then gives (9, 1).
    // Shifting first would end at (-1, 11).
    t.RotateAxis(CVectorT(0, 0, 1, std::acos(-1.0) / 2));  // quarter turn
    t.Translate(CVectorT(10, 0, 0, 0));
    p.Transform(t);
    EXPECT_NEAR(p.x, 9.0, 1e-12);
    EXPECT_NEAR(p.y, 1.0, 1e-12);
    // The texture coordinates turn but do not move.
    EXPECT_NEAR(p.GetU(), 0.0, 1e-12);
    EXPECT_NEAR(p.GetV(), 1.0, 1e-12);
    // The grading turns with the point: the step (2, 0) becomes (0, 2).
    EXPECT_NEAR(p.GetGradeArray()->Val(1)->AbsX(), 9.0, 1e-12);
    EXPECT_NEAR(p.GetGradeArray()->Val(1)->AbsY(), 3.0, 1e-12);
    EXPECT_NEAR(p.GetGradeArray()->Val(1)->Dx(), 0.0, 1e-12);
    EXPECT_NEAR(p.GetGradeArray()->Val(1)->Dy(), 2.0, 1e-12);
}

TEST(PointType, AbsAndSetSizeFollowTheGrading)
{
    CSizeList sizes;
    for (const char* n : {"36", "38", "40"})
        sizes.AddSize(n, 0, 0, 1);
    sizes.SetBaseSize(sizes.GetAt(1));
    sizes.SetVisible(1);
    CPointType p(10.0, 20.0, 5.0);
    // Holds(p.x) is true where the point's own position answers for a size. That is so without
    // grading, for a null size, for the base size and for an index outside the array.
    EXPECT_TRUE(p.Abs(sizes.GetAt(0)).Holds(p.x));  // ungraded
    p.SetGradeArray(new CGradeArray(&sizes));
    p.GetGradeArray()->Val(0)->Dx(-1.0);
    p.GetGradeArray()->Val(2)->Dy(2.0);
    p.SetAbsVals();

    EXPECT_TRUE(p.Abs(nullptr).Holds(p.x));
    EXPECT_TRUE(p.Abs(sizes.GetAt(1)).Holds(p.x));  // the base size
    const CSizePoint a0 = p.Abs(sizes.GetAt(0));
    ASSERT_FALSE(a0.Holds(p.x));
    // Size 36 has the step (-1, 0) from the base position (10, 20), hence (9, 20).
    EXPECT_EQ(a0.X(), 9.0);
    EXPECT_EQ(a0.Y(), 20.0);
    CSizeT outside;
    // Index 3 is one past the last of the three sizes, the nearest index that must be refused.
    outside.SetIndex(3);
    EXPECT_TRUE(p.Abs(&outside).Holds(p.x));
    EXPECT_EQ(p.SizeVal(&outside), nullptr);
    EXPECT_EQ(p.SizeVal(sizes.GetAt(0)), p.GetGradeArray()->Val(0));

    CPointType out;
    // Size 40 steps by (0, 2), so y becomes 22, while z has no grading and comes from the point.
    p.SetSize(sizes.GetAt(2), out);
    EXPECT_EQ(out.x, 10.0);
    EXPECT_EQ(out.y, 22.0);
    EXPECT_EQ(out.z, 5.0);
    p.SetSize(nullptr, out);
    EXPECT_EQ(out.y, 20.0);
}

TEST(PointType, CopiesOwnTheirGrading)
{
    CPointType graded(1, 2, 0);
    graded.SetGradeArray(TwoValues(3));
    CPointType copy(graded);
    ASSERT_NE(copy.GetGradeArray(), nullptr);
    EXPECT_NE(copy.GetGradeArray(), graded.GetGradeArray());
    EXPECT_EQ(copy.GetGradeArray()->GetOwner(), &copy);
    EXPECT_EQ(copy.GetGradeArray()->Val(1)->Dx(), 3.0);

    // Assigning a graded source into a graded target reuses the target's array.
    CPointType target(5, 5, 0);
    target.SetGradeArray(TwoValues(4));
    CGradeArray* own = target.GetGradeArray();
    // A value that differs from the source shows that the assignment overwrites the contents while
    // the array object stays the same.
    own->Val(0)->Dx(-7.0);
    target = graded;
    EXPECT_EQ(target.GetGradeArray(), own);
    EXPECT_EQ(own->Val(0)->Dx(), 1.0);
    EXPECT_EQ(own->GetOwner(), &target);

    // An ungraded source keeps the target's grading.
    CPointType plain(9, 9, 0);
    target = plain;
    EXPECT_EQ(target.GetGradeArray(), own);
    EXPECT_EQ(target.x, 9.0);

    CPointType fromPtr(&graded);
    EXPECT_NE(fromPtr.GetGradeArray(), graded.GetGradeArray());
    EXPECT_EQ(fromPtr.GetGradeArray()->GetOwner(), &fromPtr);

    // Arithmetic copies are full copies, grading included.
    CPointType sum = graded + plain;
    ASSERT_NE(sum.GetGradeArray(), nullptr);
    EXPECT_NE(sum.GetGradeArray(), graded.GetGradeArray());

    CGradeArray g;
    g.Add(CGradeVal(5.0, 6.0));
    // SetGrading copies, so the array on the stack stays with the caller. SetGradeArray would take
    // the pointer itself and must not be given g.
    plain.SetGrading(g);
    ASSERT_NE(plain.GetGradeArray(), nullptr);
    EXPECT_NE(plain.GetGradeArray(), &g);
    EXPECT_EQ(plain.GetGradeArray()->GetOwner(), &plain);
    // The result tells whether there was grading to receive the list: 1 here even for a null list,
    // 0 below for an ungraded point.
    EXPECT_EQ(plain.SetSizeList(nullptr), 1);
    CPointType none;
    CSizeList list;
    EXPECT_EQ(none.SetSizeList(&list), 0);
}

TEST(PointInfo, AssignmentAndConstruction)
{
    CPointInfo fresh;
    EXPECT_EQ(fresh.GetSeamCode(), 100);
    EXPECT_EQ(fresh.GetContourIndex(), -1);
    EXPECT_EQ(fresh.IsGrade(), 0);
    CNotch notch;
    EXPECT_EQ(notch.GetGradeOff(), 1);
    EXPECT_EQ(notch.GetKind(), 12);

    CPointInfo src = SamplePoint();
    src.SetSelected(1);
    src.SetSortKey(4.5);
    src.SetContourIndex(6);
    CPointInfo dst;
    dst = src;
    ExpectSameStored(src, dst);
    EXPECT_EQ(dst.GetSelected(), 1);
    EXPECT_EQ(dst.GetSortKey(), 4.5);
    EXPECT_EQ(dst.GetContourIndex(), 6);
    EXPECT_EQ(dst.IsGrade(), 1);
    // The argument works against the name: 1 switches the grading off, and IsGrade needs both the
    // grade point flag and grading that is not off.
    dst.SetGrade(1);
    EXPECT_EQ(dst.IsGrade(), 0);

    // Assigning a plain point leaves the contour point's own fields.
    CPointInfo keep = SamplePoint();
    keep = CPointType(8, 9, 0);
    EXPECT_EQ(keep.x, 8.0);
    EXPECT_STREQ(keep.GetName(), "P1");
    EXPECT_EQ(keep.GetSeamCode(), 7);

    CPointInfo fromPtr(&src);
    ExpectSameStored(src, fromPtr);
    EXPECT_EQ(fresh.GetContourPoint(), 1);
    EXPECT_EQ(CPointType().GetContourPoint(), 0);
    EXPECT_EQ(notch.GetContourPoint(), 1);
}

TEST(PointInfo, PooledPointsAreFreedOneByOne)
{
    // Contour points come from a pool of slots, notches from the heap; each is freed
    // on its own through a base pointer, a freed slot serves the next point, and
    // threads that make and free points at once never share a slot.
    std::vector<std::unique_ptr<CGeometry>> made;
    for (int i = 0; i < 2000; ++i) {
        if (i % 7 == 0)
            made.push_back(std::make_unique<CNotch>());
        else
            made.push_back(std::make_unique<CPointInfo>(i, -i));
    }
    for (size_t i = 0; i < made.size(); i += 3)
        made[i].reset();
    // Freed slots are waiting at this point, so this object may get a used one. Its seam code must
    // be the default again, with nothing left from the previous occupant.
    auto* again = new CPointInfo(1.5, 2.5);
    EXPECT_EQ(again->GetX(), 1.5);
    EXPECT_EQ(again->GetSeamCode(), CPointInfo::kDefaultSeamCode);
    delete again;
    // Indices 1, 4, 7 and so on were not freed above, so they must still hold their values: y is
    // -i for a contour point and 0 for a notch.
    for (size_t i = 1; i < made.size(); i += 3) {
        ASSERT_TRUE(made[i]);
        EXPECT_EQ(made[i]->GetPosition().y, i % 7 ? -static_cast<double>(i) : 0.0) << i;
    }

    constexpr int kThreads = 4, kPoints = 3000;
    std::vector<std::vector<CPointInfo*>> perThread(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&perThread, t] {
            // Each thread touches just its own vector, and the outer vector is sized before the
            // threads start, so no lock is needed.
            std::vector<CPointInfo*>& mine = perThread[static_cast<size_t>(t)];
            for (int i = 0; i < kPoints; ++i) {
                mine.push_back(new CPointInfo(t, i));
                if (i % 4 == 3) {
                    // On every fourth round the point made just before the newest is freed, so
                    // freeing and making interleave. Of 3000 points, 750 go and 2250 stay per
                    // thread.
                    delete mine[mine.size() - 2];
                    mine.erase(mine.end() - 2);
                }
            }
        });
    for (std::thread& th : threads)
        th.join();
    std::set<CPointInfo*> slots;
    for (int t = 0; t < kThreads; ++t)
        for (CPointInfo* p : perThread[static_cast<size_t>(t)]) {
            // A repeated address means two threads were given the same slot. No points are made
            // during this walk, so a slot freed here cannot come back and raise a false alarm.
            EXPECT_TRUE(slots.insert(p).second);
            EXPECT_EQ(p->GetX(), t);
            delete p;
        }
}

TEST(PointInfo, AnEndingThreadHandsItsFreeSlotsOn)
{
    std::set<CPointInfo*> left;
    std::thread([&left] {
        std::vector<CPointInfo*> points;
        for (int i = 0; i < 10; ++i)
            points.push_back(new CPointInfo(i, i));
        for (CPointInfo* p : points) {
            left.insert(p);
            delete p;
        }
    }).join();
    CPointInfo* next = nullptr;
    std::thread([&next] { next = new CPointInfo(1, 2); }).join();
    EXPECT_TRUE(left.count(next));
    EXPECT_EQ(next->GetY(), 2.0);
    delete next;  // freed by another thread than the one that made it
}

TEST(PointInfo, PropertieChangeTakesWhatTheSourceMaskNames)
{
    CPointInfo src = SamplePoint();
    src.SetDx(0.5);
    src.SetDy(-0.5);
    src.SetFixed(1);
    struct Case {
        unsigned mask;
        bool targetIsGrade;
        void (*check)(CPointInfo&);
    } cases[] = {
        {PROP_GRADEPOINT, false,
         [](CPointInfo& t) {
             EXPECT_EQ(t.GetGradePoint(), 1);
             EXPECT_EQ(t.x, 0.0);
         }},
        {PROP_CURVEPOINT, false,
         [](CPointInfo& t) {
             EXPECT_EQ(t.GetCurvePoint(), 1);
             EXPECT_EQ(t.GetGradePoint(), 0);
         }},
        {PROP_POSITION, false,
         [](CPointInfo& t) {
             EXPECT_EQ(t.x, 1.5);
             EXPECT_EQ(t.y, -2.25);
             EXPECT_EQ(t.z, 0.0);
         }},
        {PROP_POSITION_X, false,
         [](CPointInfo& t) {
             EXPECT_EQ(t.x, 1.5);
             EXPECT_EQ(t.y, 0.0);
         }},
        {PROP_POSITION_Y, false,
         [](CPointInfo& t) {
             EXPECT_EQ(t.x, 0.0);
             EXPECT_EQ(t.y, -2.25);
         }},
        {PROP_DISPLACEMENT, false,
         [](CPointInfo& t) {
             EXPECT_EQ(t.x, 0.5);
             EXPECT_EQ(t.y, -0.5);
         }},
        {PROP_POSITION | PROP_DISPLACEMENT, false,
         [](CPointInfo& t) {
             // A displacement is added to the position, after it is taken over when both bits are
             // set: 1.5 + 0.5 = 2 and -2.25 - 0.5 = -2.75. With the displacement bit alone the
             // target moves from its own origin to (0.5, -0.5).
             EXPECT_EQ(t.x, 2.0);
             EXPECT_EQ(t.y, -2.75);
         }},
        {PROP_FIXED, false, [](CPointInfo& t) { EXPECT_EQ(t.GetFixed(), 0); }},
        {PROP_FIXED, true, [](CPointInfo& t) { EXPECT_EQ(t.GetFixed(), 1); }},
        {PROP_NAME, false,
         [](CPointInfo& t) {
             EXPECT_STREQ(t.GetName(), "P1");
             EXPECT_EQ(t.GetSeamValue(), 0.0);
         }},
        {PROP_SEAMVALUE, false,
         [](CPointInfo& t) {
             EXPECT_EQ(t.GetSeamValue(), 0.75);
             EXPECT_EQ(t.GetSeamCode(), 100);
         }},
    };
    for (const Case& c : cases) {
        // The mask is read from the source, while the target's own stays at its default. The call
        // returns 1 even when the target declines the property.
        src.SetPropertyMask(c.mask);
        CPointInfo t;
        t.SetGradePoint(c.targetIsGrade ? 1 : 0);
        EXPECT_EQ(t.PropertieChange(&src), 1);
        c.check(t);
    }
    // A notch is a contour point too; a line is not.
    CNotch n;
    n.SetName("N");
    n.SetPropertyMask(PROP_NAME);
    CPointInfo t;
    EXPECT_EQ(t.PropertieChange(&n), 1);
    EXPECT_STREQ(t.GetName(), "N");
    CLine line;
    line.SetPropertyMask(0xFFFF);
    line.SetName("L");
    CPointInfo u = SamplePoint();
    EXPECT_EQ(u.PropertieChange(&line), 0);
    EXPECT_STREQ(u.GetName(), "P1");
    EXPECT_EQ(u.PropertieChange(nullptr), 0);
}

TEST(Notch, DirectionAndDrawingPoints)
{
    // For a corner, the sum of the two handles is brought to length 1: (0, -1) + (1, 0) gives (1,
    // -1). For the opposite turn (-1, 0) + (0, 1) gives (-1, 1), which is negated so that the
    // notch stays on the same side of the contour. The handle (0, 2) in the third row shows that
    // the result is a unit vector whatever the handle's length.
    struct Case {
        double vmx, vmy, vpx, vpy;
        int curve;
        double dx, dy;
    } cases[] = {
        {-1, 0, 1, 0, 0, 0, -1},  // smooth point: square to the incoming handle
        {-1, 0, 1, 0, 1, 0, -1},  // curve point: the outgoing handle turned clockwise
        {0, 0, 0, 2, 1, 1, 0},
        {0, -1, 1, 0, 0, std::sqrt(0.5), -std::sqrt(0.5)},  // corner: the handles' bisector
        {-1, 0, 0, 1, 0, std::sqrt(0.5), -std::sqrt(0.5)},  // other turn: the bisector negated
        {0, 1, 1, 0, 0, -std::sqrt(0.5), -std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        CNotch n;
        n.SetVmx(c.vmx);
        n.SetVmy(c.vmy);
        n.SetVpx(c.vpx);
        n.SetVpy(c.vpy);
        n.SetCurvePoint(c.curve);
        CPointType d = n.GetDir();
        EXPECT_NEAR(d.x, c.dx, 1e-12) << c.vmx << " " << c.vmy << " " << c.vpx << " " << c.vpy;
        EXPECT_NEAR(d.y, c.dy, 1e-12) << c.vmx << " " << c.vmy << " " << c.vpx << " " << c.vpy;
    }

    // Direction (0, -1): the slot runs down from the point, n = (-1, 0).
    CNotch n;
    n.Set(2.0, 3.0, 0.0);
    n.SetVmx(-1);
    n.SetVpx(1);
    n.SetWidth(1.0);
    n.SetDepth(2.0);
    CPointType end = n.GetEndPoint();
    EXPECT_NEAR(end.x, 2.0, 1e-12);
    EXPECT_NEAR(end.y, 1.0, 1e-12);
    EXPECT_NEAR(n.GetEndPointField().y, 1.0, 1e-12);
    // Half the width, 0.5, goes to either side of x = 2. The depth 2 takes y from 3 to 1; for kind
    // 15 the straight part is 2 - 0.5 = 1.5 long and stops at y = 1.5.
    struct Expect {
        int kind;
        double pts[4][2];
    } kinds[] = {
        {12, {{2.5, 3}, {1.5, 3}, {1.5, 1}, {2.5, 1}}},
        {15, {{2.5, 3}, {1.5, 3}, {1.5, 1.5}, {2.5, 1.5}}},  // the round end takes half the width
    };
    for (const Expect& k : kinds) {
        n.SetKind(k.kind);
        // Fills the four points that GetNotchPoint returns, so it has to run again after a change
        // of kind.
        EXPECT_EQ(n.GetNotchPoints(), 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(n.GetNotchPoint(i).x, k.pts[i][0], 1e-12) << k.kind << " " << i;
            EXPECT_NEAR(n.GetNotchPoint(i).y, k.pts[i][1], 1e-12) << k.kind << " " << i;
        }
    }

    // Copies take the end point but not the drawing points.
    CNotch copy(n);
    EXPECT_NEAR(copy.GetEndPointField().y, 1.0, 1e-12);
    // In n this point has y = 1.5, so the zero shows that a copy starts with blank drawing points
    // and needs its own GetNotchPoints call.
    EXPECT_EQ(copy.GetNotchPoint(2).y, 0.0);
    CNotch assigned;
    assigned = n;
    EXPECT_EQ(assigned.GetKind(), 15);
    EXPECT_EQ(assigned.GetNotchPoint(2).y, 0.0);
    EXPECT_EQ(assigned.GetWidth(), 1.0);
}
