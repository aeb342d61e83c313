/*
 * Pins down how a contour is stored and how it behaves as a container of points and segments. One
 * sample contour is paired with hand-built byte records in the full and the compact format; the
 * tests compare written bytes with them, read them back, and cut or damage them to fix the error
 * texts. Since sample and records repeat the same ids and values, a change to one needs the same
 * change in the others. A derived point factory then serves as the reference for the faster path
 * that reads plain points. The later tests build small contours for walks, segments, ids, hit ends
 * and the changed flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ContourTestUtil.h"
#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"

namespace {

// The text a contour gives when its own tag check fails; failures in its points or at an end tag
// carry other texts, so a test can tell which layer refused the record.
const char* const kContourReadError = "Contour read error";

// Kind 220 with a segment, a texture and two points (the second a graded-looking
// curve point), as the fixtures below spell it out.
std::unique_ptr<CContour> SampleContour()
{
    // The second point has both its curve and its grade flag set, so that the compact record has
    // two bits to pack. Ids are set by hand because the byte records below spell them out.
    auto c = MakeContour({{1, 2}, {3, 4, 1, 1}}, 1);
    c->SetID(7);
    c->SetName(CGenString("ab"));
    c->SetNumber(3);
    c->SetAttribute(5);
    c->SetLayer(2);
    c->GetP(0)->SetID(11);
    c->GetP(1)->SetID(12);
    c->GetSegArr().SetID(14);
    // The segment names its contour and its two end points by id, so 7, 11 and 12 must agree with
    // the ids given above.
    CSegment s(7, 11, 12, -1);
    s.SetID(15);
    c->AddSegment(s);
    c->GetTextureOffset().Set(0.5, 0.25, 0.0);
    c->SetTextureScale(2.0);
    return c;
}

// The segment array's record: array id 14, a count of one, then the segment with its three ids and
// its own id 15. It holds integers alone, so both formats share these bytes.
Bytes SegBlock()
{
    return Cat({I32(350), I32(350), I32(14), I32(0), I32(999), I16(1), I32(351), I32(7), I32(11), I32(12),
                I32(15), I32(999), I32(999)});
}

// The leading fields in stream order: id, name, number, closed flag, attribute, layer. The damage
// test also takes its length from here to know where these fields end.
Bytes Head6() { return Cat({I32(7), Str("ab"), I32(3), I32(1), I32(5), I32(2)}); }

// In the full format reals are doubles, a point spells out z, its name and the fields after it,
// and the curve and grade flags are separate integers.
Bytes FullRecord()
{
    Bytes texture = Cat({I32(420), I32(0), I32(999), F64(0.5), F64(0.25), F64(0), F64(2.0)});
    auto point = [](double x, double y, int id, int curve, int grade) {
        return Cat({I32(20), I32(0),     I32(999),   F64(x), F64(y), F64(0),  Str(""),
                    I32(id), I32(curve), I32(grade), I32(0), F64(0), F64(0),  I32(100),
                    I32(21), F64(0),     I32(0),     I32(0), F64(0), I32(999)});
    };
    return Cat({I32(220), Head6(), SegBlock(), texture, I32(999), I16(2), point(1, 2, 11, 0, 0),
                point(3, 4, 12, 1, 1), I32(999)});
}

// The compact format writes reals as floats, leaves out z in the texture offset and the points,
// and drops the name and the trailing point fields. The sample's values are exact as floats, so
// both records describe the same contour.
Bytes CompactRecord()
{
    Bytes texture = Cat({I32(420), I32(0), I32(999), F32(0.5), F32(0.25), F32(2.0)});
    auto point = [](double x, double y, int id, int16_t flags) {
        return Cat({I32(20), I32(0), I32(999), F32(x), F32(y), I32(id), I16(flags), I32(999)});
    };
    // The flags 0x101 hold the second point's curve and grade marks in one 16-bit value, where the
    // full record has two integers of 1. The first point has neither, hence 0.
    return Cat({I32(220), Head6(), SegBlock(), texture, I32(999), I16(2), point(1, 2, 11, 0),
                point(3, 4, 12, 0x101), I32(999)});
}

void ReadInto(ReadStream& in, CContour& c) { in.f() >> c; }

}  // namespace

// The comparison is byte for byte, so an added, dropped or reordered field shows up here even if
// the reader were changed to match the writer.
TEST(ContourStore, WritesTheRecordInBothFormats)
{
    auto c = SampleContour();
    EXPECT_EQ(Written(false, [&](CGenFile& f) { f << *c; }), FullRecord());
    EXPECT_EQ(Written(true, [&](CGenFile& f) { f << *c; }), CompactRecord());
}

TEST(ContourStore, ReadsTheRecordInBothFormats)
{
    for (bool compact : {false, true}) {
        ReadStream in(compact, compact ? CompactRecord() : FullRecord());
        CContour c(OBJ_CONTOUR_INTERNAL);
        // Cleared first, so that the 1 expected after reading must come from the read itself.
        c.SetChanged(0);
        ReadInto(in, c);
        // Nothing may be left over: a reader that stopped before the closing 999 would throw off
        // whatever follows the contour in a larger stream.
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_EQ(c.GetID(), 7);
        EXPECT_STREQ(static_cast<char*>(c.GetName()), "ab");
        EXPECT_EQ(c.GetNumber(), 3);
        EXPECT_EQ(c.IsClosed(), 1);
        EXPECT_EQ(c.GetAttribute(), 5);
        EXPECT_EQ(c.GetLayer(), 2);
        EXPECT_EQ(c.GetChanged(), 1);
        EXPECT_DOUBLE_EQ(c.GetTextureOffset().x, 0.5);
        EXPECT_DOUBLE_EQ(c.GetTextureOffset().y, 0.25);
        EXPECT_DOUBLE_EQ(c.GetTextureScale(), 2.0);
        ASSERT_EQ(c.GetSize(), 2);
        EXPECT_DOUBLE_EQ(c.GetP(1)->x, 3.0);
        EXPECT_EQ(c.GetP(1)->GetID(), 12);
        // Any nonzero value will do here, since one format stores the mark as an integer and the
        // other as a bit among flags.
        EXPECT_NE(c.GetP(1)->GetCurvePoint(), 0);
        // The record holds no index; the reader has to number the points as it adds them.
        EXPECT_EQ(c.GetP(1)->GetContourIndex(), 1);
        ASSERT_EQ(c.GetSegArr().GetSize(), 1);
        EXPECT_EQ(c.GetSegArr().GetAt(0)->GetIdEnd(), 12);
        EXPECT_EQ(c.GetSegArr().GetID(), 14);
    }
}

TEST(ContourStore, RoundTripsAnInternalContour)
{
    for (bool compact : {false, true}) {
        // Each coordinate is a short binary fraction, such as 0.125 or 2.25, so it survives the
        // compact format's floats unchanged and can be compared exactly in both formats.
        auto c = MakeContour({{0.125, 1.5}, {2.25, -3.0}, {4.0, 0.5, 1}}, 1);
        c->SetName(CGenString("inner"));
        c->SetNumber(9);
        c->SetLayer(4);
        c->SetAttribute(6);
        c->GetTextureOffset().Set(1.0, 2.0, 0.0);
        c->SetTextureScale(0.5);
        Bytes bytes = Written(compact, [&](CGenFile& f) { f << *c; });
        ReadStream in(compact, bytes);
        CContour back(OBJ_CONTOUR_INTERNAL);
        ReadInto(in, back);
        EXPECT_EQ(back.GetSize(), 3);
        EXPECT_STREQ(static_cast<char*>(back.GetName()), "inner");
        EXPECT_EQ(back.GetNumber(), 9);
        EXPECT_EQ(back.GetLayer(), 4);
        EXPECT_EQ(back.GetAttribute(), 6);
        EXPECT_EQ(back.IsClosed(), 1);
        EXPECT_DOUBLE_EQ(back.GetTextureOffset().y, 2.0);
        EXPECT_DOUBLE_EQ(back.GetTextureScale(), 0.5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(back.GetP(i)->x, c->GetP(i)->x) << i;
            EXPECT_DOUBLE_EQ(back.GetP(i)->y, c->GetP(i)->y) << i;
            EXPECT_EQ(back.GetP(i)->GetContourIndex(), i);
        }
    }
}

// A point group holds buttons, so this goes through the other kind of point record. The second
// button is made from no source, which shows that a defaulted one can be stored as well.
TEST(ContourStore, ButtonGroupRoundTrip)
{
    CContour c(OBJ_CONTOUR_POINTGROUP);
    CButtn b(2.0, 3.0);
    b.SetRadius(0.75);
    c.AddPoint(&b);
    c.AddPoint(nullptr);
    Bytes bytes = Written(false, [&](CGenFile& f) { f << c; });
    ReadStream in(false, bytes);
    CContour back(OBJ_CONTOUR_POINTGROUP);
    ReadInto(in, back);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetButton(0)->GetType(), OBJ_BUTTN);
    EXPECT_DOUBLE_EQ(back.GetButton(0)->GetRadius(), 0.75);
    // Buttons carry no position in their contour: the index stays -1 after reading too, unlike
    // that of an internal contour's points.
    EXPECT_EQ(back.GetButton(0)->GetContourIndex(), -1);
}

TEST(ContourStore, DamagedRecordsFailCleanly)
{
    // Every cut through the record fails with a stream error; a cut within the
    // leading fields meets the contour's own text at its tag check.
    const Bytes full = FullRecord();
    // The 4 is the type tag 220 in front of the leading fields. A cut at exactly this length still
    // gives the contour's text, because the next thing read is the tag after the layer.
    const size_t leading = 4 + Head6().size();
    // The loop stops one byte short of the whole record, as the full length is the one that reads
    // without an error.
    for (size_t n = 0; n < full.size(); ++n) {
        ReadStream in(false, Prefix(full, n));
        CContour c(OBJ_CONTOUR_INTERNAL);
        std::string text = ErrorText([&] { ReadInto(in, c); });
        EXPECT_FALSE(text.empty()) << n;
        if (n <= leading) {
            EXPECT_EQ(text, kContourReadError) << n;
        }
    }
    // Each record keeps a good head and breaks one thing after it. Head6 followed directly by 999
    // is valid, as the segment and texture blocks may be left out. The count of 30000 has a lone
    // end tag behind it, so reading must stop at the first missing point.
    struct Case {
        const char* what;
        Bytes record;
        std::string text;
    } cases[] = {
        {"tag 421 after the layer", Cat({I32(220), Head6(), I32(421), I32(999), I16(0), I32(999)}),
         kContourReadError},
        {"a button in an internal contour",
         Cat({I32(220), Head6(), I32(999), I16(1), I32(40), I32(0), I32(999), F64(0), F64(0), F64(0), Str(""),
              I32(1), F64(0.5), I32(0), I32(0), I32(999), I32(999)}),
         "Geometry read error"},
        {"a count far beyond the bytes", Cat({I32(220), Head6(), I32(999), I16(30000), I32(999)}),
         "End object missing in object type"},
        {"a missing end tag", Cat({I32(220), Head6(), I32(999), I16(0), I32(998)}),
         "End object missing in object type"},
    };
    for (const Case& k : cases) {
        ReadStream in(false, k.record);
        CContour c(OBJ_CONTOUR_INTERNAL);
        EXPECT_EQ(ErrorText([&] { ReadInto(in, c); }), k.text) << k.what;
    }
}

namespace {

// A contour whose factory makes points of a class of its own, which count the
// records they read.
class CountingPoint : public CPointInfo {
public:
    // The count goes up after the base class has returned, so it stands for records read to their
    // end.
    void Load(CGenFile& f) override
    {
        CPointInfo::Load(f);
        ++loads;
    }
    int loads = 0;
};

class CountingContour : public CContour {
public:
    CountingContour() : CContour(OBJ_CONTOUR_INTERNAL) {}
    // A new plain point without a source gets the counting class; copies and other kinds still go
    // to the base factory.
    CGeometry* CreateNewGeometry(CGeometry* source, ObjectType type) override
    {
        if (!source && type == OBJ_POINTINFO)
            return new CountingPoint();
        return CContour::CreateNewGeometry(source, type);
    }
};

}  // namespace

TEST(ContourStore, PointsOfADerivedFactoryReadTheirOwnRecords)
{
    // Plain points are read straight from the stream; a derived factory's points
    // still read their records themselves, to the same fields.
    ReadStream plainIn(false, FullRecord());
    ReadStream derivedIn(false, FullRecord());
    CContour plain(OBJ_CONTOUR_INTERNAL);
    CountingContour derived;
    ReadInto(plainIn, plain);
    ReadInto(derivedIn, derived);
    EXPECT_EQ(derivedIn.Left(), 0u);
    ASSERT_EQ(derived.GetSize(), plain.GetSize());
    for (int i = 0; i < plain.GetSize(); ++i) {
        auto* p = dynamic_cast<CountingPoint*>(derived.GetP(i));
        ASSERT_NE(p, nullptr) << i;
        // Exactly one load for each point: 0 would mean that the fast path filled a derived point
        // behind its back, 2 that a record was consumed twice.
        EXPECT_EQ(p->loads, 1) << i;
        EXPECT_EQ(p->x, plain.GetP(i)->x) << i;
        EXPECT_EQ(p->y, plain.GetP(i)->y) << i;
        EXPECT_EQ(p->GetID(), plain.GetP(i)->GetID()) << i;
        EXPECT_EQ(p->GetCurvePoint(), plain.GetP(i)->GetCurvePoint()) << i;
        EXPECT_EQ(p->GetGradePoint(), plain.GetP(i)->GetGradePoint()) << i;
        EXPECT_EQ(p->GetSeamCode(), plain.GetP(i)->GetSeamCode()) << i;
        EXPECT_EQ(p->GetContourIndex(), i);
    }
}

namespace {

// A contour point's item as the full format holds it: type, fixed flag, the grade
// groups, their end, then the body (place, name, the fields after it).
Bytes PointItem(int id, const Bytes& groups, const std::string& name = "", int notchTag = 21)
{
    // The values follow from the id so that neighbours differ: ids 4, 5 and 6 give fixed flags 1,
    // 2 and 0, curve flags 0, 1 and 0, and x of 2, 2.5 and 3. A field taken from the wrong record
    // therefore shows.
    return Cat({I32(20),   I32(id % 3),   groups,      I32(999), F64(0.5 * id), F64(-1.0 * id), F64(0.25),
                Str(name), I32(id),       I32(id % 2), I32(1),   I32(0),        F64(0.125),     F64(2.5),
                I32(101),  I32(notchTag), F64(1.5),    I32(7),   I32(-8),       F64(3.5),       I32(999)});
}

// A grade group: its tag, then the grade array's record with steps k, k + 1, ...
Bytes Group(int id, int count, int k, int dataEnd = 999, int valuesEnd = 999, int type = 375)
{
    Bytes values;
    // A negative count writes no values but still goes into the count field as it is. With k = 1
    // and a count of 3 the x steps are 0.5, 1 and 1.5, the y steps -0.25, -0.5 and -0.75.
    for (int i = 0; i < std::max(count, 0); ++i)
        values = Cat({values, I32(380), F64(0.5 * (k + i)), F64(-0.25 * (k + i))});
    // The defaults make a well-formed group; overriding the type or one of the two end tags spoils
    // a single place and leaves the rest intact.
    return Cat({I32(375), I32(type), I32(id), I32(dataEnd), I16(static_cast<int16_t>(count)), values,
                I32(valuesEnd)});
}

std::string Summary(CContour& c)
{
    // Text makes one comparison cover all these fields and prints both sides when it fails. The
    // six decimals of to_string lose nothing here, as the fixtures' values need three at most.
    std::string out;
    for (int i = 0; i < c.GetSize(); ++i) {
        CPointInfo* p = c.GetP(i);
        // The name is kept in a local so that the character pointer taken from it stays valid
        // while the line is put together.
        const CGenString text = p->GetName();
        const char* name = text;
        out += std::to_string(p->x) + " " + std::to_string(p->y) + " " + std::to_string(p->z) + " " +
               std::to_string(p->GetID()) + " " + std::to_string(p->GetFixed()) + " '" + name + "' " +
               std::to_string(p->GetCurvePoint()) + std::to_string(p->GetGradePoint()) +
               std::to_string(p->GetGradeOff()) + " " + std::to_string(p->GetSeamValue()) + " " +
               std::to_string(p->GetSecondValue()) + " " + std::to_string(p->GetSeamCode()) + " " +
               std::to_string(p->GetNotchReal1()) + " " + std::to_string(p->GetNotchInt1()) + " " +
               std::to_string(p->GetNotchInt2()) + " " + std::to_string(p->GetNotchReal2()) + " @" +
               std::to_string(p->GetContourIndex());
        if (const CGradeArray* g = p->GetGradeArray()) {
            // The allocated size and the flags are included, so the fast path must leave the grade
            // array in the same inner state, not just with the same values.
            out += " grade " + std::to_string(g->GetID()) + " " + std::to_string(g->GetSize()) + " " +
                   std::to_string(g->GetAllocSize()) + " " + std::to_string(g->GetFlags());
            // The record stores x and y steps alone; the z step and the absolute x show what each
            // reader puts into the members the stream does not give.
            for (int v = 0; v < g->GetSize(); ++v)
                out += " " + std::to_string(g->Val(v)->Dx()) + "," + std::to_string(g->Val(v)->Dy()) + "," +
                       std::to_string(g->Val(v)->Dz()) + "," + std::to_string(g->Val(v)->AbsX());
        }
        out += "\n";
    }
    return out;
}

}  // namespace

TEST(ContourStore, PointsReadStraightFromTheStreamReadAsTheirFactorysPoints)
{
    // Points a plain contour reads straight from the stream's window, and records it
    // leaves to the field by field reader: each read as a derived contour (whose
    // points all read themselves) reads it, to the same fields or the same error.
    const struct {
        const char* what;
        Bytes point;
    } cases[] = {
        {"ungraded", PointItem(5, {})},
        {"graded", PointItem(5, Group(9, 3, 1))},
        {"graded and named", PointItem(5, Group(9, 3, 1), "pt")},
        {"named", PointItem(5, {}, "pt")},
        {"a group without values", PointItem(5, Group(9, 0, 1))},
        {"two groups", PointItem(5, Cat({Group(9, 2, 1), Group(10, 4, 6)}))},
        {"another array type", PointItem(5, Group(9, 2, 1, 999, 999, 0))},
        {"another notch tag", PointItem(5, Group(9, 2, 1), "", 22)},
        {"the array's data end tag", PointItem(5, Group(9, 2, 1, 998))},
        {"a negative count", PointItem(5, Group(9, -2, 1))},
        {"the values' end tag", PointItem(5, Group(9, 2, 1, 999, 998))},
        {"another tag for a group", PointItem(5, Cat({I32(376), Group(9, 2, 1)}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The point under test stands between a graded and an ungraded good one. If its reader
        // took too many or too few bytes, the third point or the end tag would come out wrong.
        const Bytes record = Cat({I32(220), Head6(), I32(999), I16(3), PointItem(4, Group(8, 2, 3)), c.point,
                                  PointItem(6, {}), I32(999)});
        ReadStream plainIn(false, record);
        ReadStream derivedIn(false, record);
        CContour plain(OBJ_CONTOUR_INTERNAL);
        CountingContour derived;
        const std::string plainError = ErrorText([&] { ReadInto(plainIn, plain); });
        const std::string derivedError = ErrorText([&] { ReadInto(derivedIn, derived); });
        EXPECT_EQ(plainError, derivedError);
        // After a failure the contours may be filled part way, so the error text is all that is
        // compared for such a case.
        if (!plainError.empty() || !derivedError.empty())
            continue;
        EXPECT_EQ(plainIn.Left(), derivedIn.Left());
        EXPECT_EQ(Summary(plain), Summary(derived));
        EXPECT_EQ(plain.GetSize(), 3);
    }
}

TEST(ContourStore, PointFactoryByKind)
{
    // With no source the point group makes a default button: at the origin, radius 0.5, and
    // outside the index numbering.
    CContour pointGroup(OBJ_CONTOUR_POINTGROUP);
    CPointType* b = pointGroup.AddPoint(nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), OBJ_BUTTN);
    EXPECT_DOUBLE_EQ(b->x, 0.0);
    EXPECT_DOUBLE_EQ(static_cast<CButtn*>(b)->GetRadius(), 0.5);
    EXPECT_EQ(b->GetContourIndex(), -1);

    auto c = MakeContour({{0, 0}, {1, 0}});
    CNotch notch;
    notch.SetDepth(0.3);
    CPointType* added = c->AddPoint(&notch);
    // AddPoint stores a copy of the source's own class, so the notch keeps its depth, and the copy
    // gets the next index, 2, after the two points already there.
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), OBJ_NOTCH);
    EXPECT_NE(added, &notch);
    EXPECT_DOUBLE_EQ(static_cast<CNotch*>(added)->GetDepth(), 0.3);
    EXPECT_EQ(added->GetContourIndex(), 2);

    // Kinds that take no such point make nothing.
    CButtn button;
    EXPECT_EQ(c->AddPoint(&button), nullptr);
    EXPECT_EQ(c->AddPoint(nullptr), nullptr);
    CContour none;
    CPointInfo p;
    EXPECT_EQ(none.AddPoint(&p), nullptr);
    // Two points and the notch: the refused additions left no null entry behind.
    EXPECT_EQ(c->GetSize(), 3);
}

TEST(ContourStore, CyclicNavigation)
{
    // The walk wraps from the last point to the first even though the contour is open, so a caller
    // that cares about the gap must check for it. A point outside the contour has no neighbour.
    auto c = MakeContour({{0, 0}, {1, 0}, {2, 0}});  // open
    EXPECT_EQ(c->GetNextPoint(c->GetP(2)), c->GetP(0));
    EXPECT_EQ(c->GetPrevPoint(c->GetP(0)), c->GetP(2));
    EXPECT_EQ(c->GetNextPoint(c->GetP(0)), c->GetP(1));
    CPointInfo stranger;
    EXPECT_EQ(c->GetNextPoint(&stranger), nullptr);
}

TEST(ContourStore, GradePointWalks)
{
    auto c = MakeContour({{0, 0}, {1, 0, 0, 1}, {2, 0}, {3, 0}});
    CPointInfo* only = c->GetP(1);
    // The search goes once around and considers the starting point last, so a single grade point
    // finds itself.
    EXPECT_EQ(c->GetNextGradePoint(only, 0), only);
    EXPECT_EQ(c->GetPrevGradePoint(only), only);
    EXPECT_EQ(c->GetNextGradePoint(nullptr, 0), only);
    only->SetGrade(1);  // switched off: no grade point is left
    EXPECT_EQ(c->GetNextGradePoint(only, 0), nullptr);
    // With no grade point left the two directions differ: forwards gives null, backwards gives
    // back the point passed in. Callers cannot test both results the same way.
    EXPECT_EQ(c->GetPrevGradePoint(c->GetP(2)), c->GetP(2));
    only->SetGrade(0);

    // A segment end that is not a grade point stops the walk.
    c->GetP(3)->SetBag1Ptr(c.get());
    EXPECT_EQ(c->GetNextGradePoint(c->GetP(2), 1), nullptr);
    // With the second argument 0 the walk ignores segment ends: it passes point 3, wraps through
    // point 0 and arrives at point 1.
    EXPECT_EQ(c->GetNextGradePoint(c->GetP(2), 0), only);
    c->GetP(3)->SetGradePoint(1);
    EXPECT_EQ(c->GetNextGradePoint(c->GetP(2), 1), c->GetP(3));
    EXPECT_EQ(c->GetPrevGradePoint(c->GetP(0)), c->GetP(3));

    CContour empty(OBJ_CONTOUR_INTERNAL);
    EXPECT_EQ(empty.GetNextGradePoint(nullptr, 0), nullptr);
}

TEST(ContourStore, FlagPointWalk)
{
    auto c = MakeContour({{0, 0}, {1, 0}, {2, 0}});
    c->GetP(2)->SetFlags(4);
    EXPECT_EQ(c->GetNextFlagPoint(c->GetP(0), 4), c->GetP(2));
    EXPECT_EQ(c->GetNextFlagPoint(c->GetP(2), 4), c->GetP(2));
    // Point 2 has flags 4, which shares a bit with 5, and still does not match: one common bit is
    // not enough.
    EXPECT_EQ(c->GetNextFlagPoint(c->GetP(0), 5), nullptr);
    EXPECT_EQ(c->GetNextFlagPoint(nullptr, 4), nullptr);
}

TEST(ContourStore, SegmentSpans)
{
    auto c = MakeContour({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}, 1);
    CSegment s(-1, -1, -1, -1);
    CSegment* seg = c->AddSegment(s);
    // The ends are set on the segment that AddSegment returned, not on the local passed in. It
    // runs from 8 over the closing edge to 2, so it covers 8, 9, 0, 1 and 2.
    seg->SetStart(c->GetP(8));
    seg->SetEnd(c->GetP(2));
    // A pair is found when the way from i to j lies within the segment, its ends included: 9 to 1
    // wraps inside it, and 8 to 2 is the whole of it. From 7 to 9 starts one point too early, and
    // 3 to 8 merely touches the start.
    struct Case {
        int i, j;
        bool found;
    } cases[] = {{9, 1, true}, {8, 2, true}, {0, 0, true}, {5, 9, false}, {3, 8, false}, {7, 9, false}};
    for (const Case& k : cases)
        EXPECT_EQ(c->GetSegmentByIndexs(k.i, k.j) == seg, k.found) << k.i << "," << k.j;
    // A segment not yet connected to its points spans nothing.
    CSegment* loose = c->AddSegment(s);
    EXPECT_EQ(c->GetSegmentByIndexs(5, 5), nullptr);
    EXPECT_EQ(loose->GetStart(), nullptr);

    // The five covered points get flag 1 and the others stay 0; the unconnected segment adds
    // nothing.
    c->MarkSegPoints();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c->GetP(i)->GetFlags(), (i >= 8 || i <= 2) ? 1u : 0u) << i;
}

TEST(ContourStore, EdgesRecordSegments)
{
    auto c = MakeContour({{0, 0}, {1, 0}});
    c->SetID(40);
    c->GetP(0)->SetID(41);
    c->GetP(1)->SetID(42);
    // With two points present, 1 picks the one before the last, id 41. EndEdge(0) below picks the
    // last, by then the added point 43. The segment records ids, so the points need theirs before
    // the edge is taken.
    c->BeginEdge(1);
    CPointInfo p(2, 0);
    p.SetID(43);
    c->AddPoint(&p);
    c->EndEdge(0);
    ASSERT_EQ(c->GetSegArr().GetSize(), 1);
    CSegment* s = c->GetSegArr().GetAt(0);
    EXPECT_EQ(s->GetIdContour(), 40);
    EXPECT_EQ(s->GetIdStart(), 41);
    EXPECT_EQ(s->GetIdEnd(), 43);
    EXPECT_EQ(c->RemoveSegment(s, nullptr), 1);
    EXPECT_EQ(c->GetSegArr().GetSize(), 0);
}

TEST(ContourStore, TextureCoordinates)
{
    auto c = MakeContour({{1, 2}, {3, 6}});
    // Without an offset, and with -1 for the scale, coordinates are measured from (1, 2) at scale
    // 1: the point (3, 6) gets u = 2 and v = 4.
    c->SetTextureCoords(nullptr, -1);
    EXPECT_DOUBLE_EQ(c->GetTextureScale(), 1.0);
    EXPECT_DOUBLE_EQ(c->GetP(1)->GetU(), 2.0);
    EXPECT_DOUBLE_EQ(c->GetP(1)->GetV(), 4.0);
    CPointType offset(1.0, 0.5, 0.0);
    c->SetTextureCoords(&offset, 2.0);
    EXPECT_DOUBLE_EQ(c->GetTextureScale(), 2.0);
    EXPECT_DOUBLE_EQ(c->GetP(0)->GetU(), 2.0);  // (1 + 1 - 1) * 2
    EXPECT_DOUBLE_EQ(c->GetP(1)->GetV(), 9.0);  // (6 + 0.5 - 2) * 2
}

TEST(ContourStore, ClearDestroysWhatDeleteAllOnlyEmpties)
{
    auto c = MakeContour({{0, 0}, {1, 0}});
    c->SetAutoDelete(0);
    // The pointers are taken before the array is emptied: with automatic deletion off, DeleteAll
    // forgets the points and the test has to free them.
    CQRObject* kept = c->GetP(0);
    CQRObject* kept2 = c->GetP(1);
    c->DeleteAll();  // not owned: only emptied
    EXPECT_EQ(c->GetSize(), 0);
    delete kept;
    delete kept2;

    auto d = MakeContour({{0, 0}, {1, 0}});
    d->SetAutoDelete(0);
    CSegment s(1, 2, 3, -1);
    d->AddSegment(s);
    d->Clear();  // destroys them all the same (AddressSanitizer checks the rest)
    EXPECT_EQ(d->GetSize(), 0);
    // Clear deals with the points; the segment array keeps its entry.
    EXPECT_EQ(d->GetSegArr().GetSize(), 1);
}

TEST(ContourStore, AssignmentMakesNewPointsWithTheSourceIds)
{
    auto src = SampleContour();
    CContour target(OBJ_CONTOUR_OUTER);
    CPointInfo hitStart;
    // This hit end belongs to no contour, which makes it easy to recognise afterwards. Assignment
    // replaces kind, id, points and segments but leaves the target's hit ends alone.
    target.SetHitSegment(&hitStart, nullptr);
    target = *src;
    EXPECT_EQ(target.GetType(), OBJ_CONTOUR_INTERNAL);
    EXPECT_EQ(target.GetID(), 7);
    ASSERT_EQ(target.GetSize(), 2);
    EXPECT_NE(target.GetP(0), src->GetP(0));
    EXPECT_EQ(target.GetP(1)->GetID(), 12);
    EXPECT_EQ(target.GetHitStart(), &hitStart);
    EXPECT_EQ(target.GetSegArr().GetSize(), 1);
    // The copied segment has its ids but no pointers, so it must be connected to the target's
    // points before it can span anything.
    EXPECT_EQ(target.GetSegArr().GetAt(0)->GetStart(), nullptr);
    EXPECT_DOUBLE_EQ(target.GetTextureScale(), 2.0);

    CContour copy(*src);
    EXPECT_EQ(copy.GetSize(), 2);
    CContour fromPointer(src.get());
    EXPECT_EQ(fromPointer.GetP(0)->GetID(), 11);
    int a = 0, b = 0;
    CContour chain(OBJ_CONTOUR_LINE);
    EXPECT_EQ(chain.CreateFromChain(src.get(), a, b), 1);
    EXPECT_EQ(chain.GetSize(), 2);
}

TEST(ContourStore, IdsAndTheDocumentMap)
{
    CAllData doc;
    auto c = SampleContour();
    c->ResetIDs();
    EXPECT_EQ(c->GetID(), -1);
    EXPECT_EQ(c->GetP(0)->GetID(), -1);
    EXPECT_EQ(c->GetSegArr().GetAt(0)->GetID(), -1);
    // Ids are handed out to the segment first, then the points, then the contour: 101, 102 and
    // 103, and 104 in this new document. All are -1 beforehand, so none is left from the sample.
    c->SetAllIds(&doc);
    const int segId = c->GetSegArr().GetAt(0)->GetID();
    EXPECT_EQ(segId, 101);
    EXPECT_EQ(c->GetP(0)->GetID(), 102);
    EXPECT_EQ(c->GetID(), 104);
    EXPECT_EQ(doc.GetQRObjectById(103), c->GetP(1));
    // This takes the contour out of the map but leaves its segments, which have a call of their
    // own. In that call, and in AddRemoveFromMap below, 1 removes and 0 adds; the latter handles
    // contour and segments together.
    c->RemoveFromMap(&doc);
    EXPECT_EQ(doc.GetQRObjectById(104), nullptr);
    EXPECT_EQ(doc.GetQRObjectById(segId), c->GetSegArr().GetAt(0));
    c->AddSegmentsToMap(&doc, 1);
    EXPECT_EQ(doc.GetQRObjectById(segId), nullptr);
    c->AddRemoveFromMap(&doc, 0);
    EXPECT_EQ(doc.GetQRObjectById(segId), c->GetSegArr().GetAt(0));
    EXPECT_EQ(doc.GetQRObjectById(104), c.get());
}

TEST(ContourStore, NotchTakesSeamDataFromThePointBefore)
{
    auto c = MakeContour({{0, 0}, {1, 0}});
    c->GetP(0)->SetSeamValue(1.5);
    c->GetP(0)->SetNotchInt1(7);
    CNotch n;
    c->AddPoint(&n);
    CNotch flagged;
    flagged.SetFlags(1);
    c->AddPoint(&flagged);
    // Set after the notches were added, so the 2.5 found later comes from the explicit call and
    // not from AddPoint. The notch with flag 1 is left out and keeps 0, although the point before
    // it has 2.5 by then.
    c->GetP(1)->SetSeamValue(2.5);
    c->SetNotchSeamDataByPrevPt();
    EXPECT_DOUBLE_EQ(c->GetP(2)->GetSeamValue(), 2.5);
    EXPECT_DOUBLE_EQ(c->GetP(3)->GetSeamValue(), 0.0);
    EXPECT_DOUBLE_EQ(c->GetP(1)->GetSeamValue(), 2.5);  // not a notch
}

TEST(ContourStore, DestroyedPointsLeaveNoHitEnds)
{
    CLine line(CPointType(0.5, -1, 0), CPointType(0.5, 1, 0), 1, 0);
    CPointType out;
    double tol = 0.1;
    // Three ways to lose the points: DeleteAll, Clear, and reading a record over them. The contour
    // remembers the hit segment by pointers to its end points, so each way has to reset them or
    // they would dangle.
    for (int way = 0; way < 3; ++way) {
        auto c = MakeContour({{0, 0}, {1, 0}, {1, 1}});
        ASSERT_EQ(c->HitTestContour(CPointType(0.5, 0, 0), tol, 0, 0, 0), 1);
        ASSERT_EQ(c->IntersectLine(&line, out, 0), 1);  // the hit segment itself
        if (way == 0)
            c->DeleteAll();
        if (way == 1)
            c->Clear();
        if (way == 2) {
            ReadStream in(false, FullRecord());
            ReadInto(in, *c);
        }
        EXPECT_EQ(c->GetHitStart(), nullptr) << way;
        EXPECT_EQ(c->GetHitEnd(), nullptr) << way;
        // Without a remembered segment the intersection reports 0, where the same line gave 1
        // before.
        EXPECT_EQ(c->IntersectLine(&line, out, 0), 0) << way;
    }
}

TEST(ContourStore, ReadsAVersionOneOneRecord)
{
    // Before 1.2 geometry records carry no grade groups and no 999 before their body.
    Bytes record = Cat({I32(220), Head6(), I32(420), I32(0), F64(0.5), F64(0.25), F64(0),   F64(2.0),
                        I32(999), I16(1),  I32(20),  I32(0), F64(1),   F64(2),    F64(0),   Str("p"),
                        I32(11),  I32(0),  I32(1),   I32(0), F64(0),   F64(0),    I32(100), I32(21),
                        F64(0),   I32(0),  I32(0),   F64(0), I32(999), I32(999)});
    // The version given to the stream selects the older layout; the bytes themselves do not state
    // it.
    ReadStream in(false, record, 1.1);
    CContour c(OBJ_CONTOUR_INTERNAL);
    ReadInto(in, c);
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_DOUBLE_EQ(c.GetTextureOffset().y, 0.25);
    ASSERT_EQ(c.GetSize(), 1);
    // The point's grade field is 1 and its switched-off field 0, and IsGrade needs both. A reader
    // out of step by one field would not get this and the name right as well.
    EXPECT_EQ(c.GetP(0)->IsGrade(), 1);
    EXPECT_STREQ(static_cast<char*>(c.GetP(0)->GetName()), "p");
}

TEST(ContourStore, ArrayEditsSetTheChangedFlag)
{
    auto c = MakeContour({{0, 0}, {1, 0}, {2, 1}, {3, 0}});
    struct Case {
        const char* what;
        void (*op)(CContour&);
    } cases[] = {
        {"RemoveAt",
         [](CContour& k) {
             // RemoveAt just takes the pointer out of the array, so the point is deleted here by
             // hand; the stale entry must go at once, before anything walks the array.
             delete k.GetP(1);
             k.RemoveAt(1);
         }},
        {"InsertAt", [](CContour& k) { k.InsertAt(1, new CPointInfo(5, 5)); }},
        {"the array's Reverse", [](CContour& k) { k.CGeometryArray::Reverse(); }},
        {"ResetIndexes", [](CContour& k) { k.ResetIndexes(); }},
    };
    // The edits run in order on one contour: four points, three, four again, then reversed and
    // renumbered. Refresh clears the flag before each, so a 1 comes from that edit alone.
    for (const Case& k : cases) {
        c->Refresh(1);
        ASSERT_EQ(c->GetChanged(), 0);
        k.op(*c);
        EXPECT_EQ(c->GetChanged(), 1) << k.what;
    }
    // After the removal, the insertion and the reversal the stored indexes need not match the
    // positions; ResetIndexes, the last edit, has put them right.
    EXPECT_EQ(c->GetP(1)->GetContourIndex(), 1);
}
