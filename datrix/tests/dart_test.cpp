#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeomTestUtil.h"
#include "datrix/Dart.h"
#include "datrix/Line.h"
#include "datrix/PointType.h"

namespace {

void FillDart(CDart& d)
{
    d.Set(1.5, 2.5, 0.25);
    d.SetID(31);
    d.SetLegId1(11);
    d.SetLegId2(12);
    d.SetDartValue(3);
    d.SetDartMeasure(0.75);
    d.SetDartCode(4);
    d.SetDartName(CGenString("D1"));
    d.SetDartMeasure2(9.0);
}

Bytes DartArrayRecord(bool compact)
{
    Bytes apex = compact ? Cat({F32(1.5), F32(2.5)}) : Cat({F64(1.5), F64(2.5), F64(0.25)});
    return Cat({I32(260), I32(30), I16(1), I32(43), I32(0), I32(999), apex, I32(31), I32(11), I32(12), I32(3),
                Dbl(compact, 0.75), I32(4), Str("D1"), I32(999), I32(999)});
}

Bytes ButtonRecord(bool compact)
{
    Bytes place = compact ? Cat({F32(2), F32(3)}) : Cat({F64(2), F64(3), F64(0.5)});
    return Cat({I32(0), I32(999), place, Str("B"), I32(21), Dbl(compact, 0.3), I32(6), I32(-2), I32(999)});
}

CButtn SampleButton()
{
    CButtn b(2, 3);
    b.SetZ(0.5);
    CGenString name("B");
    b.SetName(name);
    b.SetID(21);
    b.SetRadius(0.3);
    b.SetAttr1(6);
    b.SetAttr2(-2);
    return b;
}

}  // namespace

TEST(Dart, ArrayRecordInBothFormats)
{
    CDartArray a;
    a.SetID(30);
    CDart d;
    FillDart(d);
    a.AddDart(&d);
    for (bool compact : {false, true}) {
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << a; }), DartArrayRecord(compact)) << compact;
        ReadStream in(compact, DartArrayRecord(compact));
        CDartArray back;
        in.f() >> back;
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_EQ(back.GetID(), 30);
        ASSERT_EQ(back.GetSize(), 1);
        CDart* r = back.GetDart(0);
        EXPECT_DOUBLE_EQ(r->x, 1.5);
        EXPECT_DOUBLE_EQ(r->y, 2.5);
        EXPECT_DOUBLE_EQ(r->z, compact ? 0.0 : 0.25);
        EXPECT_EQ(r->GetID(), 31);
        EXPECT_EQ(r->GetLegId1(), 11);
        EXPECT_EQ(r->GetLegId2(), 12);
        EXPECT_EQ(r->GetDartValue(), 3);
        EXPECT_DOUBLE_EQ(r->GetDartMeasure(), 0.75);
        EXPECT_EQ(r->GetDartCode(), 4);
        EXPECT_STREQ(static_cast<char*>(r->GetName()), "D1");
        EXPECT_EQ(r->GetIndex(), 0);  // the array numbers its darts
        EXPECT_EQ(r->GetLeg1(), nullptr);
        EXPECT_DOUBLE_EQ(r->GetDartMeasure2(), 0.0);
    }
}

TEST(Dart, ReadAloneItKeepsNoIndex)
{
    CDart d;
    FillDart(d);
    d.SetIndex(5);
    Bytes body = Written(false, [&](CGenFile& f) { d.StoreGeometry(f); });
    ReadStream in(false, body);
    CDart back;
    back.LoadGeometry(in.f());
    EXPECT_EQ(back.GetIndex(), -1);
    EXPECT_EQ(back.GetID(), 31);
    EXPECT_DOUBLE_EQ(back.GetDartMeasure2(), 0.0);
}

TEST(Dart, DamagedArrayRecordsFailCleanly)
{
    const Bytes full = DartArrayRecord(false);
    for (size_t n = 0; n < full.size(); ++n) {
        ReadStream in(false, Prefix(full, n));
        CDartArray a;
        EXPECT_FALSE(ErrorText([&] { in.f() >> a; }).empty()) << n;
    }
    // An item of another type is read as a dart.
    Bytes other = full;
    other[10] = 20;
    ReadStream in(false, other);
    CDartArray a;
    in.f() >> a;
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.GetDart(0)->GetType(), OBJ_DART);
    EXPECT_EQ(a.GetDart(0)->GetDartCode(), 4);
}

TEST(Dart, CopiesAndIds)
{
    CDart d;
    FillDart(d);
    CPointInfo leg1(0, 0), leg2(3, 0);
    leg1.SetID(51);
    leg2.SetID(52);
    d.SetLeg1(&leg1);
    d.SetLeg2(&leg2);
    CDartArray a;
    a.AddDart(nullptr);
    CDart* copy = a.AddDart(&d);
    EXPECT_NE(copy, &d);
    EXPECT_EQ(copy->GetIndex(), 1);
    EXPECT_EQ(copy->GetLeg1(), &leg1);
    EXPECT_EQ(copy->GetLeg2(), &leg2);
    EXPECT_STREQ(static_cast<char*>(copy->GetName()), "D1");
    EXPECT_DOUBLE_EQ(copy->GetDartMeasure2(), 0.0);
    EXPECT_EQ(a.GetDart(0)->GetDartCode(), -1);

    a.SetGeomIDs();
    EXPECT_EQ(copy->GetLegId1(), 51);
    EXPECT_EQ(copy->GetLegId2(), 52);
    EXPECT_EQ(a.GetDart(0)->GetLegId1(), -1);  // no legs: the ids stay

    // Copies never share their darts (AddressSanitizer checks the release).
    auto original = std::make_unique<CDartArray>();
    original->AddDart(&d);
    CDartArray byCopy(*original);
    CDartArray byPointer(original.get());
    CDartArray assigned;
    assigned = *original;
    original.reset();
    EXPECT_EQ(byCopy.GetDart(0)->GetDartCode(), 4);
    EXPECT_EQ(byPointer.GetDart(0)->GetIndex(), 0);
    EXPECT_EQ(assigned.GetType(), OBJ_DARTARRAY);

    CGenString name("ignored");
    static_cast<CGeometry&>(d).SetName(name);
    EXPECT_STREQ(static_cast<char*>(d.GetName()), "D1");
    EXPECT_EQ(d.PropertieChange(&leg1), 0);
}

TEST(Dart, ArraySearchesAndMoves)
{
    CDartArray a;
    const double places[3][2] = {{10, 10}, {1, 0.5}, {1, 0.1}};
    for (auto& p : places) {
        CDart* d = a.AddDart(nullptr);
        d->Set(p[0], p[1], 0);
    }
    const CPointType origin(1, 0, 0);
    double d = 1.0;
    EXPECT_EQ(a.FindGeometryByDist(origin, d, nullptr, 0), a.GetDart(1));  // first, not nearest
    EXPECT_DOUBLE_EQ(d, 1.0);
    EXPECT_EQ(a.FindGeometryByDist(origin, d, a.GetDart(1), 0), a.GetDart(2));
    d = 0.05;
    EXPECT_EQ(a.FindGeometryByDist(origin, d, nullptr, 0), nullptr);

    CLine line(CPointType(0, 0.4, 0), CPointType(5, 0.4, 0), 1, 0);
    d = 0.35;
    EXPECT_EQ(a.FindPointByDistToLine(&line, d), a.GetDart(1));

    CDblRect r = a.GetMinMax();
    EXPECT_DOUBLE_EQ(r.xmin + r.xmax + r.ymin + r.ymax, 0.0);
    CDblRect grown(0, 0, 1, 1);
    a.InflateMinMaxRect(grown);
    EXPECT_DOUBLE_EQ(grown.xmax, 1.0);

    a.Move(CPointType(1, 1, 0));
    EXPECT_DOUBLE_EQ(a.GetDart(0)->x, 11.0);
    CTransformT t;
    t.Translate(CVectorT(0, -1, 0, 0));
    a.Transform(t);
    EXPECT_DOUBLE_EQ(a.GetDart(0)->y, 10.0);
    double m[3][3] = {{1, 0, 2}, {0, 1, 0}, {0, 0, 1}};
    a.GetDart(2)->DCMTransform(m);
    a.MoveToDCM();
    EXPECT_DOUBLE_EQ(a.GetDart(2)->x, 4.0);
    EXPECT_DOUBLE_EQ(a.GetDart(1)->x, 2.0);
    EXPECT_EQ(a.GetDart(2)->GetTransformed(), 0);
}

TEST(Button, RecordInBothFormats)
{
    CButtn b = SampleButton();
    for (bool compact : {false, true}) {
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { b.StoreGeometry(f); }), ButtonRecord(compact))
            << compact;
        ReadStream in(compact, ButtonRecord(compact));
        CButtn back;
        back.LoadGeometry(in.f());
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_DOUBLE_EQ(back.z, compact ? 0.0 : 0.5);
        EXPECT_DOUBLE_EQ(back.GetRadius(), compact ? double(0.3f) : 0.3);
        EXPECT_STREQ(static_cast<char*>(back.GetName()), "B");
        EXPECT_EQ(back.GetID(), 21);
        EXPECT_EQ(back.GetAttr1(), 6);
        EXPECT_EQ(back.GetAttr2(), -2);
    }
}

TEST(Button, ConstructionAndPropertyChange)
{
    CButtn b(2, 3);
    EXPECT_DOUBLE_EQ(b.GetRadius(), 0.5);
    EXPECT_EQ(b.GetAttr1(), 0);
    EXPECT_EQ(b.GetAttr2(), 0);
    EXPECT_EQ(b.GetType(), OBJ_BUTTN);

    CPointInfo p(1, 1);
    double m[3][3] = {{1, 0, 0.5}, {0, 1, 0}, {0, 0, 1}};
    p.DCMTransform(m);
    p.SetName(CGenString("src"));
    EXPECT_EQ(b.PropertieChange(&p), 1);
    EXPECT_DOUBLE_EQ(b.x, 1.5);
    EXPECT_DOUBLE_EQ(b.y, 1.0);
    EXPECT_STREQ(static_cast<char*>(b.GetName()), "src");

    // Any geometry hands over its place and its name.
    CLine line(CPointType(4, 5, 0), CPointType(6, 5, 0), 1, 0);
    line.SetName(CGenString("ln"));
    EXPECT_EQ(b.PropertieChange(&line), 1);
    EXPECT_DOUBLE_EQ(b.x, 4.0);
    EXPECT_STREQ(static_cast<char*>(b.GetName()), "ln");
    EXPECT_EQ(b.PropertieChange(nullptr), 0);

    CButtn sample = SampleButton();
    CButtn copy(sample);
    EXPECT_DOUBLE_EQ(copy.GetRadius(), 0.3);
    EXPECT_EQ(copy.GetAttr2(), -2);
    EXPECT_STREQ(static_cast<char*>(copy.GetName()), "B");
    CButtn fromPointer(&sample);
    EXPECT_EQ(fromPointer.GetID(), 21);
    CButtn assigned;
    assigned = sample;
    EXPECT_DOUBLE_EQ(assigned.z, 0.5);
    // The geometry's SetName stays empty for a button.
    static_cast<CGeometry&>(assigned).SetName(CGenString("other"));
    EXPECT_STREQ(static_cast<char*>(assigned.GetName()), "B");
}
