/*
 * Checks the dimension classes: how they measure between two geometry objects, take and pass on
 * values, copy themselves, connect by id, and store and load their records. Record tests build the
 * expected bytes by hand and compare them with what Store writes, so Common, KindData and Fill
 * describe one sample and must be changed together. The curve tests tie a dimension to a contour
 * through Attach and follow its separate quantities: the length along the contour, the straight
 * distance between the ends, and the shape of the contour itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ContourTestUtil.h"
#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Line.h"
#include "datrix/Variable.h"

namespace {

// These must match the texts raised by the Load functions letter for letter, since the damage
// tests compare them whole. Which one appears tells which part of the record was being read.
const char* const kDimensionError = "Dimension read error";
const char* const kCurveError = "Curve Dimension read error";
const char* const kEqualDistError = "Equal Dist Dimension read error";
const char* const kExpressionError = "Dim Expression read error";

// Parallel doubles as the default, so a new kind that gets no case here would be built as
// CDimParallel and tested under the wrong type.
std::unique_ptr<CDimension> Make(ObjectType type)
{
    switch (type) {
    case OBJ_DIMX: return std::make_unique<CDimX>();
    case OBJ_DIMY: return std::make_unique<CDimY>();
    case OBJ_DIMXY: return std::make_unique<CDimXY>();
    case OBJ_DIMCURVE: return std::make_unique<CDimCurve>();
    case OBJ_DIMCOINCIDENT: return std::make_unique<CDimCoincident>();
    case OBJ_DIMEQUALDIST: return std::make_unique<CDimEqualDist>();
    default: return std::make_unique<CDimParallel>();
    }
}

// Drives the round-trip and cut-off tests; a kind left out of this list gets neither.
const ObjectType kKinds[] = {OBJ_DIMX,          OBJ_DIMY,         OBJ_DIMXY,      OBJ_DIMCURVE,
                             OBJ_DIMCOINCIDENT, OBJ_DIMEQUALDIST, OBJ_DIMPARALLEL};

// The common fields of the sample dimension, as stored.
Bytes Common(bool compact)
{
    // The first twelve fields have a fixed order: three ids, offset, expression text, value, note
    // and the expression's own closing 999, then display A, linked id, factor and display B.
    // Tagged fields follow, 307 for take-measure and 370 for the two names, up to a second 999.
    // The compact flag reaches only the doubles.
    return Cat({I32(120), I32(121), I32(122), Dbl(compact, 1.5), Str("w+2"), Dbl(compact, 7.25), Str("n"),
                I32(999), I32(3), I32(130), Dbl(compact, 0.5), I32(4), I32(307), I32(1), I32(370),
                Str("from"), Str("Point"), I32(999)});
}

// Gives the bytes that follow the common part, which is already closed by its own 999; this part
// ends with another one. Kinds without extra fields add nothing, not even an end tag.
Bytes KindData(ObjectType type, bool compact)
{
    // Contour id, the two point indexes, end point distance and bulge mode. The curve length has
    // no field here: a loaded curve takes it from the expression's value.
    if (type == OBJ_DIMCURVE)
        return Cat({I32(140), I32(2), I32(5), Dbl(compact, 9.5), I32(1), I32(999)});
    if (type == OBJ_DIMEQUALDIST)
        return Cat({I32(141), I32(142), I32(999)});
    return {};
}

// The sample: every common field set, the to-name left to its default.
void Fill(CDimension& d, CPointType* second)
{
    // The values mirror Common field by field. The ids are set by hand because the first end stays
    // null, and set_ends must leave them alone for 121 and 122 to reach the record.
    d.SetID(120);
    d.SetFirstGeomId(121);
    d.SetSecondGeomId(122);
    d.SetOffset(1.5);
    d.GetExpression().SetText(CGenString("w+2"));
    d.GetExpression().SetNote(CGenString("n"));
    d.GetExpression().SetNewVal(7.25);
    d.SetDisplayA(3);
    d.SetLinkedId(130);
    d.SetFactor(0.5);
    d.SetDisplayB(4);
    d.SetTakeMeasure(1);
    d.SetFromName(CGenString("from"));
    d.set_ends(nullptr, second);
    // The cast gives null for other kinds, so one function can fill any dimension and set the
    // extra fields only where they exist.
    if (auto* c = dynamic_cast<CDimCurve*>(&d)) {
        c->SetContourId(140);
        c->SetIndexes(2, 5);
        c->SetEndPointDistance(9.5);
        c->SetBulgeMode(1);
    }
    if (auto* e = dynamic_cast<CDimEqualDist*>(&d)) {
        e->SetThirdGeomId(141);
        e->SetFourthGeomId(142);
    }
}

}  // namespace

TEST(Dimension, KindsMeasureAndReport)
{
    // The points differ by 3 in x and by -7 in y, so X gives 3, Y gives 7 (the sign is dropped)
    // and XY gives sqrt(9 + 49) = sqrt(58).
    CPointType a(1, 5, 0), b(4, -2, 0);
    struct Case {
        ObjectType type;
        double length;
        int directed;
        double dx, dy;
        DCM_d_type dcm;
    } cases[] = {
        {OBJ_DIMX, 3.0, 1, 1.0, 0.0, DCM_DISTANCE},
        {OBJ_DIMY, 7.0, 1, 0.0, 1.0, DCM_DISTANCE},
        {OBJ_DIMXY, std::sqrt(58.0), 0, 9.0, 9.0, DCM_DISTANCE},
        {OBJ_DIMCOINCIDENT, 0.0, 0, 9.0, 9.0, DCM_COINCIDENT},
        {OBJ_DIMEQUALDIST, 0.0, 0, 9.0, 9.0, DCM_EQUAL_DISTANCE},
        {OBJ_DIMPARALLEL, 0.0, 0, 9.0, 9.0, DCM_PARALLEL},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        auto d = Make(k.type);
        d->set_ends(&a, &b);
        EXPECT_DOUBLE_EQ(d->GetDimLength(), k.length);
        EXPECT_DOUBLE_EQ(d->GetValueFromGeoms(1), k.length);
        // Preset to 9 so that an untouched array can be told from a written one: X must write (1,
        // 0) and Y (0, 1), while undirected kinds return 0 and leave both nines.
        double dir[2] = {9.0, 9.0};
        EXPECT_EQ(d->GetDirected(dir), k.directed);
        EXPECT_DOUBLE_EQ(dir[0], k.dx);
        EXPECT_DOUBLE_EQ(dir[1], k.dy);
        EXPECT_EQ(d->GetDimType(), k.dcm);
        double dist = 1.0;
        EXPECT_EQ(d->HitTest(a, dist), 0);
        // Without geometry nothing is measured.
        d->set_ends(nullptr, &b);
        EXPECT_DOUBLE_EQ(d->GetDimLength(), 0.0);
    }
    // Kept out of the table because its length comes from a contour; with none attached it must
    // report 0.
    CDimCurve curve;
    EXPECT_EQ(curve.GetDimType(), DCM_DISTANCE);
    EXPECT_DOUBLE_EQ(curve.GetDimLength(), 0.0);
}

TEST(Dimension, EvaluateAndSetValueByKind)
{
    CVariableArray vars;
    for (ObjectType type : {OBJ_DIMX, OBJ_DIMPARALLEL, OBJ_DIMCOINCIDENT, OBJ_DIMEQUALDIST}) {
        SCOPED_TRACE(type);
        auto d = Make(type);
        d->GetExpression().SetText(CGenString("a"));
        // Must come before Find, which has nothing to return in the first round until the
        // expression has put its variable into the array. Later rounds meet the same "a" again and
        // reset it to -12.
        d->GetExpression().AddVarsToArray(&vars);
        vars.Find(CGenString("a"))->SetValue(-12.0);
        // Coincident and equal-distance state a relation, not a size. They evaluate to 1 whatever
        // the variable holds, and SetValue leaves their value at 0; the other two return the
        // magnitude, so -12 becomes 12.
        const bool relation = type == OBJ_DIMCOINCIDENT || type == OBJ_DIMEQUALDIST;
        EXPECT_DOUBLE_EQ(d->Evaluate(), relation ? 1.0 : 12.0);
        d->SetValue(5.0);
        EXPECT_DOUBLE_EQ(d->GetValueDCM(), relation ? 0.0 : 5.0);
    }
}

TEST(Dimension, LinkedDimensionsFollowWithTheirFactor)
{
    CDimX a;
    CDimY b;
    CDimXY c;
    // The id is given before linking, so that the linked id can be checked against it.
    b.SetID(2);
    a.SetLinked(&b);
    a.SetFactor(0.5);
    EXPECT_EQ(a.GetLinkedId(), 2);
    a.SetValue(10.0);
    EXPECT_DOUBLE_EQ(b.GetValueDCM(), 5.0);
    // A chain passes the value on; a circle stops where it started.
    b.SetLinked(&c);
    b.SetFactor(2.0);
    c.SetLinked(&a);
    c.SetFactor(1.0);
    // The factor belongs to the dimension that passes the value on: b gets 4 * 0.5 = 2, c gets 2 *
    // 2 = 4. The factors round the circle multiply to 1, so a would read 4 either way; that the
    // call returns at all shows the circle is broken.
    a.SetValue(4.0);
    EXPECT_DOUBLE_EQ(b.GetValueDCM(), 2.0);
    EXPECT_DOUBLE_EQ(c.GetValueDCM(), 4.0);
    EXPECT_DOUBLE_EQ(a.GetValueDCM(), 4.0);
}

TEST(Dimension, NamesFallBackToTheGeometryKind)
{
    CPointInfo p(0, 0);
    CLine l;
    CDimX d;
    // Three levels are checked in turn: "Undef" without geometry, the kind of the attached object,
    // and a name set by hand, which wins over both.
    EXPECT_STREQ(d.GetFromName(), "Undef");
    EXPECT_STREQ(d.GetToName(), "Undef");
    d.set_ends(&p, &l);
    EXPECT_STREQ(d.GetFromName(), "Point");
    EXPECT_STREQ(d.GetToName(), "Line");
    d.SetFromName(CGenString("Waist"));
    EXPECT_STREQ(d.GetFromName(), "Waist");
    // SetSelected returns the state before the call, hence 0 when switching on and 1 when
    // switching off.
    EXPECT_EQ(d.SetSelected(1), 0);
    EXPECT_EQ(d.SetSelected(0), 1);
}

TEST(Dimension, CopiesTakeTheCommonPartAndTheirKindsFields)
{
    CPointType a(0, 0, 0), b(3, 4, 0);
    CDimCurve src;
    Fill(src, &b);
    // Fill leaves the first end null, so both ends are set again here to give the copies something
    // to carry over.
    src.set_ends(&a, &b);
    // The address only serves as a non-null marker. A solver node belongs to one dimension, so the
    // copy must start with null.
    src.SetSolverNode(reinterpret_cast<d_node*>(&a));
    src.SetSpare(8);
    src.SetCurveLength(6.0);
    CDimCurve copy(&src);
    EXPECT_EQ(copy.GetID(), 120);
    EXPECT_EQ(copy.GetFirstGeom(), &a);
    EXPECT_EQ(copy.GetSecondGeomId(), 122);
    EXPECT_STREQ(copy.GetVarName(), "w+2");
    EXPECT_DOUBLE_EQ(copy.GetValueDCM(), 7.25);
    EXPECT_EQ(copy.GetLinkedId(), 130);
    EXPECT_EQ(copy.GetSolverNode(), nullptr);
    EXPECT_EQ(copy.GetContourId(), 140);
    EXPECT_EQ(copy.GetSecondIndex(), 5);
    EXPECT_EQ(copy.GetSpare(), 8);
    EXPECT_DOUBLE_EQ(copy.GetCurveLength(), 6.0);
    EXPECT_EQ(copy.GetBulgeMode(), 1);
    // Another kind takes the common part only.
    CDimX x(&src);
    EXPECT_EQ(x.GetTakeMeasure(), 1);
    // The points are 3 apart in x, which shows that the ends came across and that the copy
    // measures in its own way, not as the curve it was made from.
    EXPECT_DOUBLE_EQ(x.GetDimLength(), 3.0);
    CDimEqualDist e;
    Fill(e, &b);
    CDimEqualDist e2(e);
    EXPECT_EQ(e2.GetFourthGeomId(), 142);
    // Reversing swaps the two ends with their ids.
    EXPECT_EQ(x.Reverse(), 1);
    EXPECT_EQ(x.GetFirstGeom(), &b);
    EXPECT_EQ(x.GetFirstGeomId(), 122);
}

TEST(Dimension, ChangeExpression)
{
    CVariableArray vars;
    CPointType a(0, 0, 0), b(0, 6, 0);
    CDimY d;
    // The ends must be set before the expression is changed, as the new variable's starting value
    // of 6 is measured from them.
    d.set_ends(&a, &b);
    // A new name takes the value measured now.
    EXPECT_EQ(d.ChangeExpression(CGenString("len"), &vars), 1);
    ASSERT_NE(vars.Find(CGenString("len")), nullptr);
    EXPECT_DOUBLE_EQ(vars.Find(CGenString("len"))->GetValue(), 6.0);
    EXPECT_EQ(d.IsSingleVar(), 1);
    EXPECT_EQ(d.GetVariable(), vars.Find(CGenString("len")));
    EXPECT_EQ(d.HasVariable(vars.Find(CGenString("len"))), 1);
    // An empty text empties the expression.
    EXPECT_EQ(d.ChangeExpression(CGenString(""), &vars), 1);
    EXPECT_STREQ(d.GetVarName(), "");
    // Clearing the text must also drop the parser, and with it the link to the variable; otherwise
    // the dimension would still claim to depend on "len".
    EXPECT_EQ(d.GetExpression().GetParser(), nullptr);
    EXPECT_EQ(d.HasVariable(vars.Find(CGenString("len"))), 0);
    EXPECT_EQ(d.GetVariable(), nullptr);
}

TEST(Dimension, ConnectsByIdsAndStoresThemBack)
{
    CAllData doc;
    CPointInfo p(0, 0), q(2, 0), r(4, 0), s(6, 0);
    p.SetName(CGenString("A"));
    // The objects go into the document's map first, because ConnectIDsToPtrs later looks them up
    // there by id.
    for (CPointInfo* x : {&p, &q, &r, &s})
        doc.AddQRObjectToMap(x);
    CDimX link;
    doc.AddQRObjectToMap(&link);
    CDimEqualDist d;
    d.set_ends(&p, &q);
    d.SetThirdGeom(&r);
    d.SetFourthGeom(&s);
    d.SetLinked(&link);
    // Copies the ids of the attached objects into the dimension, including the third and fourth
    // ends that this kind adds. Those ids are what a second dimension is then rebuilt from.
    EXPECT_EQ(d.SetGeomIds(), 1);
    EXPECT_EQ(d.GetThirdGeomId(), r.GetID());
    CDimEqualDist back;
    back.SetFirstGeomId(d.GetFirstGeomId());
    back.SetSecondGeomId(d.GetSecondGeomId());
    back.SetThirdGeomId(d.GetThirdGeomId());
    // No object has this id. One unresolved end makes the whole connection report 0, yet the same
    // dimension can be connected again once the id is corrected.
    back.SetFourthGeomId(9999);
    back.SetLinkedId(link.GetID());
    EXPECT_EQ(back.ConnectIDsToPtrs(&doc), 0);  // the fourth is missing
    back.SetFourthGeomId(s.GetID());
    EXPECT_EQ(back.ConnectIDsToPtrs(&doc), 1);
    EXPECT_EQ(back.GetFourthGeom(), &s);
    EXPECT_EQ(back.GetLinked(), &link);
    // The point has a name of its own, and that is preferred to the general "Point".
    EXPECT_STREQ(back.GetFromName(), "A");
    // The failing cases: no ends to take ids from, only the first id known, and no document to
    // search.
    CDimX none;
    EXPECT_EQ(none.SetGeomIds(), 0);
    none.SetFirstGeomId(p.GetID());
    EXPECT_EQ(none.ConnectIDsToPtrs(&doc), 0);
    EXPECT_EQ(none.ConnectIDsToPtrs(nullptr), 0);
}

TEST(DimensionRecord, EveryKindInBothFormats)
{
    CPointInfo second(0, 0);
    for (bool compact : {false, true}) {
        for (ObjectType type : kKinds) {
            SCOPED_TRACE(std::to_string(type) + (compact ? " compact" : " full"));
            auto d = Make(type);
            Fill(*d, &second);
            const Bytes record = Cat({Common(compact), KindData(type, compact)});
            // Comparing with bytes built by hand catches a change of layout that Store and Load
            // might make together and that a plain round trip would miss.
            EXPECT_EQ(Written(compact, [&](CGenFile& f) { d->Store(f); }), record);

            ReadStream r(compact, record);
            auto back = Make(type);
            back->Load(r.f());
            // Load must stop exactly at the end of its record; bytes left over would be taken for
            // the start of whatever follows in the stream.
            EXPECT_EQ(r.Left(), 0u);
            EXPECT_EQ(back->GetID(), 120);
            EXPECT_EQ(back->GetFirstGeomId(), 121);
            EXPECT_EQ(back->GetSecondGeomId(), 122);
            EXPECT_DOUBLE_EQ(back->GetOffset(), 1.5);
            EXPECT_STREQ(back->GetVarName(), "w+2");
            EXPECT_STREQ(back->GetExpression().GetNote(), "n");
            EXPECT_DOUBLE_EQ(back->GetExpression().GetValue(), 7.25);
            EXPECT_EQ(back->GetDisplayA(), 3);
            EXPECT_EQ(back->GetLinkedId(), 130);
            EXPECT_DOUBLE_EQ(back->GetFactor(), 0.5);
            EXPECT_EQ(back->GetDisplayB(), 4);
            EXPECT_EQ(back->GetTakeMeasure(), 1);
            EXPECT_STREQ(back->GetFromName(), "from");
            EXPECT_STREQ(back->GetToName(), "Point");  // the default name is stored
            if (auto* c = dynamic_cast<CDimCurve*>(back.get())) {
                EXPECT_EQ(c->GetContourId(), 140);
                EXPECT_EQ(c->GetFirstIndex(), 2);
                EXPECT_EQ(c->GetSecondIndex(), 5);
                EXPECT_DOUBLE_EQ(c->GetEndPointDistance(), 9.5);
                EXPECT_EQ(c->GetBulgeMode(), 1);
                EXPECT_DOUBLE_EQ(c->GetCurveLength(), 7.25);  // the expression's value
            }
            if (auto* e = dynamic_cast<CDimEqualDist*>(back.get())) {
                EXPECT_EQ(e->GetThirdGeomId(), 141);
                EXPECT_EQ(e->GetFourthGeomId(), 142);
            }
            // Storing the loaded object again covers fields without a check above. It has no
            // geometry attached, so its ids and names can come only from the record.
            EXPECT_EQ(Written(compact, [&](CGenFile& f) { back->Store(f); }), record);
        }
    }
}

TEST(DimensionRecord, TagsComeInAnyOrderOrNotAtAll)
{
    // The fixed fields up to display B; the tagged part is added separately by the two cases
    // below.
    const Bytes head = Cat({I32(1), I32(2), I32(3), F64(0), Str(""), F64(0), Str(""), I32(999), I32(0),
                            I32(-1), F64(0), I32(-1)});
    // Names before take-measure, the reverse of the order Store uses.
    ReadStream r(false, Cat({head, I32(370), Str("a"), Str("b"), I32(307), I32(1), I32(999)}));
    CDimXY d;
    d.Load(r.f());
    EXPECT_STREQ(d.GetToName(), "b");
    EXPECT_EQ(d.GetTakeMeasure(), 1);
    // With the closing 999 alone the record is complete, and take-measure stays 0.
    ReadStream bare(false, Cat({head, I32(999)}));
    CDimXY e;
    e.Load(bare.f());
    EXPECT_EQ(bare.Left(), 0u);
    EXPECT_EQ(e.GetTakeMeasure(), 0);
}

TEST(DimensionRecord, OldStreamsCarryNoEndTagsInTheKindData)
{
    const Bytes common = Cat({I32(1), I32(2), I32(3), F64(0), Str(""), F64(4.5), Str(""), I32(999), I32(0),
                              I32(-1), F64(0), I32(-1), I32(999)});
    // With 1.001 as the last argument the curve data is just contour id, two indexes and distance.
    // Bulge mode is absent and stays 0, and no 999 follows: a loader looking for one would run off
    // the end of the stream.
    ReadStream r(false, Cat({common, I32(7), I32(0), I32(3), F64(2.0)}), 1.001);
    CDimCurve c;
    c.Load(r.f());
    EXPECT_EQ(r.Left(), 0u);
    EXPECT_EQ(c.GetSecondIndex(), 3);
    EXPECT_EQ(c.GetBulgeMode(), 0);
    // Here the two further ids are the whole of the kind's data.
    ReadStream e(false, Cat({common, I32(7), I32(8)}), 1.001);
    CDimEqualDist q;
    q.Load(e.f());
    EXPECT_EQ(e.Left(), 0u);
    EXPECT_EQ(q.GetFourthGeomId(), 8);
}

TEST(DimensionRecord, DamagedRecordsFailWithTheirTexts)
{
    CPointInfo second(0, 0);
    struct Case {
        const char* what;
        ObjectType type;
        std::function<Bytes(Bytes)> damage;
        const char* error;
    } cases[] = {
        {"unknown tag", OBJ_DIMX,
         [](Bytes b) {
             // Replaces the closing 999 with tag 500 and a fresh 999. The unknown tag must raise
             // the error although a proper end follows it, since its data length cannot be known.
             const Bytes tail = Cat({I32(500), I32(999)});
             b.resize(b.size() - 4);
             return Cat({b, tail});
         },
         kDimensionError},
        {"expression end", OBJ_DIMX,
         [](Bytes b) {
             // Skips three ids (12), the offset (8), "w+2" (4), the value (8) and "n" (2) to reach
             // byte 34. Clearing the low byte there turns 999 into 768. The sum holds only for the
             // full format and for these sample strings.
             b[4 * 3 + 8 + 4 + 8 + 2] = 0;  // the expression's 999
             return b;
         },
         kExpressionError},
        {"curve end", OBJ_DIMCURVE,
         [](Bytes b) {
             // The last four bytes are the end tag of the curve's own data, so the common part
             // still loads and the failure comes from the derived class.
             b[b.size() - 4] = 0;
             return b;
         },
         kCurveError},
        {"equal distance end", OBJ_DIMEQUALDIST,
         [](Bytes b) {
             b[b.size() - 4] = 0;
             return b;
         },
         kEqualDistError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = Make(c.type);
        Fill(*d, &second);
        const Bytes bytes = c.damage(Written(false, [&](CGenFile& f) { d->Store(f); }));
        ReadStream r(false, bytes);
        auto back = Make(c.type);
        EXPECT_EQ(ErrorText([&] { back->Load(r.f()); }), c.error);
    }
    // Cut anywhere, a record fails cleanly.
    for (ObjectType type : kKinds) {
        auto d = Make(type);
        Fill(*d, &second);
        for (bool compact : {false, true}) {
            const Bytes bytes = Written(compact, [&](CGenFile& f) { d->Store(f); });
            // Runs from an empty stream to one byte short of the full record. Only the presence of
            // an error text is checked, because which reader notices the cut depends on where it
            // falls.
            for (size_t n = 0; n < bytes.size(); ++n) {
                SCOPED_TRACE(std::to_string(type) + " cut at " + std::to_string(n));
                ReadStream r(compact, Prefix(bytes, n));
                auto back = Make(type);
                EXPECT_NE(ErrorText([&] { back->Load(r.f()); }), "");
            }
        }
    }
}

// ---- the curve dimension ----

namespace {

// A curve dimension over points a and b of contour c, measured.
void Attach(CDimCurve& d, CContour* c, int a, int b)
{
    // The ends and the contour must be in place before SetIndexs looks up the positions of the
    // points, and the indexes before the length between them can be measured. The dimension holds
    // the contour's own points, so the contour has to outlive it.
    d.set_ends(c->GetP(a), c->GetP(b));
    d.SetContour(c);
    d.SetIndexs();
    d.GetValueFromGeoms(1);
}

}  // namespace

TEST(DimCurve, MeasuresAlongTheContour)
{
    // The stretch from point 0 to point 2 is two sides of length 5, so 10 along the contour
    // against 6 straight across. The curve length and the solver's value are therefore different
    // numbers.
    auto c = MakeContour({{0, 0}, {3, 4}, {6, 0}, {6, -5}}, 1, OBJ_CONTOUR_OUTER);
    CDimCurve d;
    Attach(d, c.get(), 0, 2);
    EXPECT_EQ(d.GetFirstIndex(), 0);
    EXPECT_EQ(d.GetSecondIndex(), 2);
    EXPECT_DOUBLE_EQ(d.GetCurveLength(), 10.0);
    EXPECT_DOUBLE_EQ(d.GetValueDCM(), 6.0);  // the straight distance
    // Without atoms the value is the length along the contour.
    EXPECT_DOUBLE_EQ(d.Evaluate(), 10.0);
    EXPECT_DOUBLE_EQ(d.GetValueFromGeoms(0), 10.0);
}

TEST(DimCurve, SmallChangesAreIgnored)
{
    auto c = MakeContour({{0, 0}, {5, 0}, {10, 0}}, 0, OBJ_CONTOUR_OUTER);
    CDimCurve d;
    Attach(d, c.get(), 0, 2);
    // An impossible distance used as a marker: if it is still -1 afterwards, the change of 0.003
    // did not start a new solution.
    d.SetEndPointDistance(-1.0);
    d.SetValue(10.003);
    EXPECT_DOUBLE_EQ(d.GetCurveLength(), 10.0);
    EXPECT_DOUBLE_EQ(d.GetEndPointDistance(), -1.0);
    // Take-measure: only the expression's value is set.
    d.SetTakeMeasure(1);
    d.SetValue(20.0);
    EXPECT_DOUBLE_EQ(d.GetValueDCM(), 20.0);
    EXPECT_DOUBLE_EQ(d.GetCurveLength(), 10.0);
}

TEST(DimCurve, SolvesTheChordForAStretchedLength)
{
    auto straight = MakeContour({{0, 0}, {5, 0}, {10, 0}}, 0, OBJ_CONTOUR_OUTER);
    CDimCurve d;
    Attach(d, straight.get(), 0, 2);
    d.SetValue(12.0);
    // A straight stretch has equal chord and length, so a length of 12 needs a chord of 12.
    EXPECT_NEAR(d.GetEndPointDistance(), 12.0, 1e-9);
    EXPECT_NEAR(d.GetValueDCM(), 12.0, 1e-9);
    EXPECT_DOUBLE_EQ(d.GetCurveLength(), 12.0);
    EXPECT_DOUBLE_EQ(straight->GetP(2)->x, 10.0);  // the contour itself stays

    // A curved stretch scales with its chord.
    auto arc = MakeContour({{0, 0}, {5, 3, 1}, {10, 0}}, 0, OBJ_CONTOUR_OUTER);
    CDimCurve e;
    Attach(e, arc.get(), 0, 2);
    const double l0 = e.GetCurveLength();
    // Makes sure that the stretch is clearly longer than its chord of 10; otherwise the scaling
    // check below would only repeat the straight case.
    ASSERT_GT(l0, 10.5);
    e.SetValue(l0 + 1.0);
    // Keeping the shape means chord and length grow by the same ratio: for a length of 12, say,
    // one more unit would give 10 * 13 / 12, about 10.83. The result is found by iteration, hence
    // the tolerance.
    EXPECT_NEAR(e.GetEndPointDistance(), 10.0 * (l0 + 1.0) / l0, 0.005);
    // A tiny target gives a tiny chord.
    EXPECT_DOUBLE_EQ(e.SolveNumeric(0.0005), 0.00001);
}

TEST(DimCurve, BulgeModeReshapesTheContour)
{
    auto c = MakeContour({{0, 0}, {5, 1}, {10, 0}}, 0, OBJ_CONTOUR_OUTER);
    CDimCurve d;
    Attach(d, c.get(), 0, 2);
    // In this mode the ends stay put and the points between them move, so the contour itself
    // changes, unlike in the chord solution.
    d.SetBulgeMode(1);
    d.SetValue(11.0);
    EXPECT_DOUBLE_EQ(d.GetCurveLength(), 11.0);
    EXPECT_NEAR(c->Length(0, 2), 11.0, 0.002);
    // Each half must become 5.5 long over a base of 5, so the middle point rises to sqrt(5.5 * 5.5
    // - 5 * 5) = sqrt(5.25), about 2.29.
    EXPECT_NEAR(c->GetP(1)->y, std::sqrt(5.25), 0.002);
    EXPECT_DOUBLE_EQ(c->GetP(2)->x, 10.0);
    EXPECT_NEAR(c->GetP(2)->y, 0.0, 1e-12);
}

TEST(DimCurve, TooShortForItsEndPointsChangesNothing)
{
    auto c = MakeContour({{0, 0}, {5, 1}, {10, 0}}, 0, OBJ_CONTOUR_OUTER);
    CDimCurve d;
    Attach(d, c.get(), 0, 2);
    d.SetBulgeMode(1);
    // Deliberately not the real chord of 10. It shows later that nothing was overwritten, and that
    // a length of 9 is judged against the points themselves, as it would pass against 3.
    d.SetEndPointDistance(3.0);
    const double length = d.GetCurveLength();
    EXPECT_EQ(ErrorText([&] { d.SolveByBulge(9.0); }), "Line shorter than End Points");
    // SolveByBulge raises the error, but SetValue handles it and prints the text, so the output
    // has to be captured to see it.
    testing::internal::CaptureStdout();
    d.SetValue(9.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Line shorter than End Points"), std::string::npos);
    EXPECT_DOUBLE_EQ(d.GetCurveLength(), length);
    EXPECT_DOUBLE_EQ(d.GetEndPointDistance(), 3.0);
    EXPECT_DOUBLE_EQ(c->GetP(1)->y, 1.0);
    // Bulging points that all lie on the chord cannot lengthen the stretch.
    auto flat = MakeContour({{0, 0}, {5, 0}, {10, 0}}, 0, OBJ_CONTOUR_OUTER);
    CDimCurve f;
    Attach(f, flat.get(), 0, 2);
    EXPECT_EQ(ErrorText([&] { f.SolveByBulge(12.0); }), "Bulge iteration error");
    // Indexes outside the contour fail the same way rather than read past it.
    f.SetIndexes(0, 7);
    EXPECT_EQ(ErrorText([&] { f.SolveByBulge(12.0); }), "Bulge iteration error");
    EXPECT_DOUBLE_EQ(f.SolveByEndPoints(12.0), 0.0);
}

TEST(DimCurve, FindsItsContourInTheDocument)
{
    CAllData doc;
    ASSERT_EQ(doc.CreateObjects(), 1);
    CElement* piece = doc.GetElementArray()->AddNewElem();
    auto* c = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 1.0}, {0.0, 1.0}}) {
        CPointInfo p(x, y);
        c->AddPoint(&p);
    }
    // Closing adds the side from point 3 back to point 0, which the short way round depends on.
    c->SetClosed(1);
    // Ids must be given out before the dimension is attached, as it records those of the contour
    // and of its ends.
    doc.SetAllIDs();
    CDimCurve d;
    d.set_ends(c->GetP(0), c->GetP(3));
    // From point 0 forward to point 3 is 10 + 1 + 10 = 21, while the closing side is only 1. The
    // stretch therefore starts at 3 and ends at 0, so a first index above the second is valid and
    // means it passes the contour's start.
    d.SetDimData(&doc);
    // The short way round runs from the last point to the first: the ends swap.
    EXPECT_EQ(d.GetContour(), c);
    EXPECT_EQ(d.GetContourId(), c->GetID());
    EXPECT_EQ(d.GetFirstGeom(), c->GetP(3));
    EXPECT_EQ(d.GetFirstIndex(), 3);
    EXPECT_EQ(d.GetSecondIndex(), 0);
    EXPECT_EQ(d.GetFirstGeomId(), c->GetP(3)->GetID());
    EXPECT_DOUBLE_EQ(d.GetDimLength(), 1.0);

    CDimCurve e;
    e.SetFirstGeomId(d.GetFirstGeomId());
    e.SetSecondGeomId(d.GetSecondGeomId());
    // Both end ids resolve here, but a curve dimension also needs its contour to count as
    // connected.
    EXPECT_EQ(e.ConnectIDsToPtrs(&doc), 0);  // no contour id yet
    e.SetContourId(c->GetID());
    EXPECT_EQ(e.ConnectIDsToPtrs(&doc), 1);
    EXPECT_EQ(e.GetContour(), c);
    EXPECT_EQ(e.SetGeomIds(), 1);
    // The same holds for storing ids: without a contour the result is 0 even with both ends
    // attached.
    e.SetContour(nullptr);
    EXPECT_EQ(e.SetGeomIds(), 0);
}
