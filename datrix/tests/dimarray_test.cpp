#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContourTestUtil.h"
#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"

namespace {

const char* const kArrayError = "Dimension Array read error";
const char* const kEndMissing = "End object missing in object type";

// A dimension record with the given ids and expression and default fields.
Bytes DimRecord(bool compact, int id, int g1, int g2, const std::string& text, double value,
                const std::string& from, const std::string& to)
{
    return Cat({I32(id), I32(g1), I32(g2), Dbl(compact, 0), Str(text), Dbl(compact, value), Str(""), I32(999),
                I32(0), I32(-1), Dbl(compact, 0), I32(-1), I32(307), I32(0), I32(370), Str(from), Str(to),
                I32(999)});
}

Bytes VarRecord(bool compact, const std::string& name, double value)
{
    return Cat({Str(name), Dbl(compact, value), I32(0), Str(""), Dbl(compact, 0), I32(999)});
}

// Two points mapped in a document with a dimension array.
struct DimDoc {
    CAllData doc;
    CPointInfo p{0, 0}, q{3, 4}, r{6, 0};
    CDimensionArray* dims = nullptr;
    DimDoc()
    {
        doc.CreateObjects();
        dims = doc.GetDimensionArray();
        for (CPointInfo* x : {&p, &q, &r})
            doc.AddQRObjectToMap(x);
    }
    CDimension* Add(ObjectType type, CGeometry* a, CGeometry* b, const char* text = "")
    {
        CDimension* d = dims->AddNewDimension(type);
        d->set_ends(a, b);
        d->SetGeomIds();
        d->GetExpression().SetText(CGenString(text));
        return d;
    }
    CVariable* Var(const char* name) { return dims->GetVariableArray()->Find(CGenString(name)); }
};

// A curve dimension that records the value it is given.
class RecordingCurve : public CDimCurve {
public:
    explicit RecordingCurve(CDimension* source) : CDimCurve(source) {}
    void SetValue(double v) override { given.push_back(v); }
    std::vector<double> given;
};

class RecordingArray : public CDimensionArray {
public:
    CDimension* CreateNewDimension(ObjectType type, CDimension* source) override
    {
        if (type == OBJ_DIMCURVE)
            return new RecordingCurve(source);
        return CDimensionArray::CreateNewDimension(type, source);
    }
};

}  // namespace

TEST(DimensionArray, FactoryMakesEveryKind)
{
    CDimensionArray arr;
    EXPECT_EQ(arr.GetType(), OBJ_DIMENSIONARRAY);
    for (ObjectType type : {OBJ_DIMX, OBJ_DIMY, OBJ_DIMXY, OBJ_DIMCURVE, OBJ_DIMCOINCIDENT, OBJ_DIMEQUALDIST,
                            OBJ_DIMPARALLEL}) {
        std::unique_ptr<CDimension> d(arr.CreateNewDimension(type, nullptr));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetType(), type);
    }
    EXPECT_EQ(arr.CreateNewDimension(OBJ_DIMEXPRESSION, nullptr), nullptr);
    EXPECT_EQ(arr.CreateNewDimension(OBJ_LINE, nullptr), nullptr);
    // Outside a document a new dimension is appended with its index but no id.
    CDimension* d = arr.AddNewDimension(OBJ_DIMY);
    EXPECT_EQ(d->GetIndex(), 0);
    EXPECT_EQ(d->GetID(), -1);
}

TEST(DimensionArray, RecordBytesInBothFormats)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        CDimensionArray arr;
        arr.SetID(50);
        CDimension* x = arr.AddNewDimension(OBJ_DIMX);
        x->SetID(51);
        x->SetFirstGeomId(60);
        x->SetSecondGeomId(61);
        x->GetExpression().SetText(CGenString("a"));
        x->GetExpression().SetNewVal(2.5);
        CDimension* e = arr.AddNewDimension(OBJ_DIMEQUALDIST);
        e->SetID(52);
        arr.ReadAllVariables();
        arr.GetVariableArray()->Find(CGenString("a"))->SetValue(2.5);

        const Bytes record = Cat({I32(180),
                                  I32(50),
                                  I32(140),
                                  I32(140),
                                  I32(-1),
                                  I32(1),
                                  I32(2),
                                  I32(2),
                                  I32(0),
                                  I32(999),
                                  I16(1),
                                  VarRecord(compact, "a", 2.5),
                                  I32(999),
                                  I32(999),
                                  I16(2),
                                  I32(60),
                                  DimRecord(compact, 51, 60, 61, "a", 2.5, "Undef", "Undef"),
                                  I32(102),
                                  DimRecord(compact, 52, -1, -1, "", 0, "Undef", "Undef"),
                                  I32(-1),
                                  I32(-1),
                                  I32(999),
                                  I32(999)});
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << arr; }), record);

        ReadStream r(compact, record);
        CDimensionArray back;
        r.f() >> back;
        EXPECT_EQ(r.Left(), 0u);
        EXPECT_EQ(back.GetID(), 50);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(back[0]->GetType(), OBJ_DIMX);
        EXPECT_EQ(back[1]->GetType(), OBJ_DIMEQUALDIST);
        EXPECT_EQ(back[1]->GetIndex(), 1);
        EXPECT_EQ(back[0]->GetSecondGeomId(), 61);
        ASSERT_EQ(back.GetVariableArray()->GetSize(), 1);
        // The expressions are built against the variables read.
        back.ReadAllVariables();
        EXPECT_DOUBLE_EQ(back[0]->Evaluate(), 2.5);
        EXPECT_EQ(back.GetVariableCount(), 1);
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << back; }), record);
    }
}

TEST(DimensionArray, DamagedRecordsFailCleanly)
{
    const Bytes vars = Cat({I32(140), I32(-1), I32(1), I32(2), I32(2), I32(0), I32(999), I16(0), I32(999)});
    const Bytes good = Cat({I32(180), I32(50), I32(140), vars, I32(999), I16(1), I32(70),
                            DimRecord(false, 51, 60, 61, "a", 1, "x", "y"), I32(999)});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"variable tag", Cat({I32(180), I32(50), I32(141), vars, I32(999), I16(0), I32(999)}), kArrayError},
        {"data end", Cat({I32(180), I32(50), I32(140), vars, I32(998), I16(0), I32(999)}), kArrayError},
        {"unknown kind",
         Cat({I32(180), I32(50), I32(140), vars, I32(999), I16(1), I32(65),
              DimRecord(false, 51, 60, 61, "a", 1, "x", "y"), I32(999)}),
         kArrayError},
        {"absurd count", Cat({I32(180), I32(50), I32(140), vars, I32(999), I16(32000), I32(60), I32(999)}),
         kEndMissing},
        {"missing end", Cat({Prefix(good, good.size() - 4), I32(0)}), kEndMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadStream r(false, c.bytes);
        CDimensionArray arr;
        EXPECT_EQ(ErrorText([&] { r.f() >> arr; }), c.error);
    }
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        ReadStream r(false, Prefix(good, n));
        CDimensionArray arr;
        EXPECT_NE(ErrorText([&] { r.f() >> arr; }), "");
        // What was read can be stored again.
        Written(false, [&](CGenFile& f) { f << arr; });
    }
}

TEST(DimensionArray, DeletingAChainOfLinks)
{
    DimDoc t;
    CDimension* a = t.Add(OBJ_DIMX, &t.p, &t.q);
    CDimension* b = t.Add(OBJ_DIMY, &t.p, &t.q);
    CDimension* c = t.Add(OBJ_DIMXY, &t.p, &t.q);
    CDimension* other = t.Add(OBJ_DIMXY, &t.q, &t.r);
    a->SetLinked(b);
    b->SetLinked(c);
    other->SetLinked(b);
    const int ids[] = {a->GetID(), b->GetID(), c->GetID()};
    t.dims->DeleteDimension(a, 0);
    ASSERT_EQ(t.dims->GetSize(), 1);
    EXPECT_EQ(t.dims->GetDimension(0), other);
    EXPECT_EQ(other->GetIndex(), 0);
    EXPECT_EQ(other->GetLinked(), nullptr);
    EXPECT_EQ(other->GetLinkedId(), -1);
    for (int id : ids)
        EXPECT_EQ(t.doc.GetQRObjectById(id), nullptr);

    CDimension* d = t.Add(OBJ_DIMX, &t.p, &t.q);
    CDimension* e = t.Add(OBJ_DIMY, &t.p, &t.q);
    CDimension* f = t.Add(OBJ_DIMXY, &t.p, &t.q);
    d->SetLinked(e);
    e->SetLinked(f);
    t.dims->DeleteDimension(e, 1);
    ASSERT_EQ(t.dims->GetSize(), 3);
    EXPECT_EQ(d->GetLinked(), nullptr);
    EXPECT_EQ(t.dims->GetDimension(2), f);

    // A circle of links goes without looping.
    f->SetLinked(d);
    d->SetLinked(f);
    t.dims->DeleteDimension(d, 0);
    EXPECT_EQ(t.dims->GetSize(), 1);
}

TEST(DimensionArray, RemoveDimensionById)
{
    DimDoc t;
    CDimension* a = t.Add(OBJ_DIMX, &t.p, &t.q, "w");
    t.Add(OBJ_DIMY, &t.p, &t.q, "h");
    t.dims->ReadAllVariables();
    EXPECT_EQ(t.dims->RemoveDimension(4321), 0);
    EXPECT_EQ(t.dims->RemoveDimension(t.p.GetID()), 0);  // not a dimension
    EXPECT_EQ(t.dims->GetSize(), 2);
    EXPECT_NE(t.Var("w"), nullptr);
    EXPECT_EQ(t.dims->RemoveDimension(a->GetID()), 1);
    EXPECT_EQ(t.dims->GetSize(), 1);
    EXPECT_EQ(t.Var("w"), nullptr);  // no expression uses it any more
    EXPECT_NE(t.Var("h"), nullptr);
}

TEST(DimensionArray, ReadAllVariablesKeepsWhatIsStillUsed)
{
    DimDoc t;
    CDimension* a = t.Add(OBJ_DIMX, &t.p, &t.q, "a+b");
    CDimension* c = t.Add(OBJ_DIMY, &t.p, &t.q, "c");
    t.dims->ReadAllVariables();
    CVariableArray* vars = t.dims->GetVariableArray();
    t.Var("a")->SetValue(1);
    t.Var("b")->SetValue(2);
    t.Var("c")->SetValue(3);
    ASSERT_NE(vars->AddDependancyVar(CGenString("d"), CGenString("a*2")), nullptr);
    ASSERT_NE(vars->AddDependancyVar(CGenString("e"), CGenString("c+1")), nullptr);
    c->GetExpression().SetText(CGenString("a"));
    t.dims->ReadAllVariables();  // still valid: nothing happens
    EXPECT_NE(t.Var("c"), nullptr);
    t.dims->InvalidateDimExpressions();
    t.dims->ReadAllVariables();
    EXPECT_EQ(t.Var("c"), nullptr);
    ASSERT_NE(t.Var("a"), nullptr);
    EXPECT_DOUBLE_EQ(t.Var("a")->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(t.Var("b")->GetValue(), 2.0);
    ASSERT_NE(t.Var("d"), nullptr);
    EXPECT_EQ(t.Var("d")->GetKind(), CVariable::kDependent);
    EXPECT_EQ(t.Var("e"), nullptr);  // it named c, which is gone
    EXPECT_EQ(t.dims->GetVariableCount(), 3);
    EXPECT_DOUBLE_EQ(a->Evaluate(), 3.0);
}

TEST(DimensionArray, VariableValChangedPushesValuesIntoTheDimensions)
{
    RecordingArray arr;
    CDimension* x = arr.AddNewDimension(OBJ_DIMX);
    x->GetExpression().SetText(CGenString("w*2"));
    auto* curve = static_cast<RecordingCurve*>(arr.AddNewDimension(OBJ_DIMCURVE));
    curve->GetExpression().SetText(CGenString("z"));
    arr.ReadAllVariables();
    arr.GetVariableArray()->Find(CGenString("w"))->SetValue(-4);
    arr.VariableValChanged();
    EXPECT_DOUBLE_EQ(x->GetValueDCM(), 8.0);
    // A curve dimension is never asked for a zero length.
    ASSERT_EQ(curve->given.size(), 1u);
    EXPECT_DOUBLE_EQ(curve->given[0], 0.00002);
}

TEST(DimensionArray, DimPropChangedAppliesToTheSelection)
{
    DimDoc t;
    CDimension* a = t.Add(OBJ_DIMX, &t.p, &t.q, "u");
    CDimension* b = t.Add(OBJ_DIMY, &t.p, &t.q, "v");
    t.dims->ReadAllVariables();
    a->SetSelected(1);
    CDimX props;
    props.SetVarName(CGenString("-"));
    props.SetFactor(3.0);
    props.GetExpression().SetNewVal(5.0);
    props.SetChangedMask(CDimension::PROP_FACTOR | CDimension::PROP_EXPRESSION);
    t.dims->DimPropChanged(props, 0);
    EXPECT_DOUBLE_EQ(a->GetFactor(), 0.0);
    EXPECT_STREQ(a->GetVarName(), "u");

    props.SetVarName(CGenString("w"));
    props.SetTakeMeasure(1);
    props.SetChangedMask(CDimension::PROP_FACTOR | CDimension::PROP_EXPRESSION |
                         CDimension::PROP_TAKEMEASURE);
    t.dims->DimPropChanged(props, 0);
    EXPECT_STREQ(a->GetVarName(), "w");
    EXPECT_DOUBLE_EQ(a->GetFactor(), 3.0);
    EXPECT_EQ(a->GetTakeMeasure(), 1);
    ASSERT_NE(t.Var("w"), nullptr);
    EXPECT_DOUBLE_EQ(t.Var("w")->GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(a->GetValueDCM(), 5.0);
    EXPECT_STREQ(b->GetVarName(), "v");
    EXPECT_DOUBLE_EQ(b->GetFactor(), 0.0);

    auto* curve = static_cast<CDimCurve*>(t.Add(OBJ_DIMCURVE, &t.p, &t.r));
    curve->SetSelected(1);
    props.SetChangedMask(CDimension::PROP_BULGE);
    t.dims->DimPropChanged(props, 7);
    EXPECT_EQ(curve->GetBulgeMode(), 1);
}

TEST(DimensionArray, SelectByVariable)
{
    DimDoc t;
    CDimension* a = t.Add(OBJ_DIMX, &t.p, &t.q, "hip");
    CDimension* b = t.Add(OBJ_DIMY, &t.p, &t.q, "waist");
    CDimension* c = t.Add(OBJ_DIMXY, &t.p, &t.q, "hip+waist");
    t.dims->ReadAllVariables();
    CVariableArray* vars = t.dims->GetVariableArray();
    b->SetSelected(1);
    EXPECT_EQ(t.dims->Select(CVariable(CGenString("HIP"))), 1);
    EXPECT_EQ(a->GetSelected(), 1);
    EXPECT_EQ(b->GetSelected(), 1);
    EXPECT_EQ(c->GetSelected(), 1);
    EXPECT_EQ(t.dims->Select(CVariable(CGenString("none"))), 0);
    t.dims->SelectByVar(t.Var("waist"), 0);
    EXPECT_EQ(a->GetSelected(), 0);
    EXPECT_EQ(b->GetSelected(), 1);
    EXPECT_EQ(c->GetSelected(), 1);
    // A dependent variable selects through the variables it is made of.
    CVariable* half = vars->AddDependancyVar(CGenString("half"), CGenString("hip/2"));
    ASSERT_NE(half, nullptr);
    for (CDimension* d : {a, b, c})
        d->SetSelected(0);
    t.dims->SelectByVar(half, 1);
    EXPECT_EQ(a->GetSelected(), 1);
    EXPECT_EQ(b->GetSelected(), 0);
    EXPECT_EQ(c->GetSelected(), 1);
    // Deselecting first, only the dimensions on the variable itself stay selected.
    t.dims->SelectByVar(half, 0);
    EXPECT_EQ(a->GetSelected(), 0);
    EXPECT_EQ(c->GetSelected(), 0);
    // Dependent variables naming each other in a circle do not loop. Such a circle is
    // refused as a definition, so it is made as a damaged file would hold it.
    EXPECT_EQ(vars->AddDependancyVar(CGenString("hip"), CGenString("half*2")), nullptr);
    CVariable* x = t.Var("hip");
    ASSERT_NE(x, nullptr);
    x->SetKind(CVariable::kDependent);
    x->SetExpression(CGenString("half*2"));
    ASSERT_NE(x->BuildParser(vars), nullptr);
    EXPECT_EQ(t.dims->SelectByVar(half, 1), 1);
}

TEST(DimensionArray, SearchesByGeometry)
{
    DimDoc t;
    CDimension* x = t.Add(OBJ_DIMX, &t.p, &t.q);
    CDimension* y = t.Add(OBJ_DIMY, &t.q, &t.r);
    CDimension* x2 = t.Add(OBJ_DIMX, &t.r, &t.q);
    EXPECT_EQ(t.dims->AnyDimConnectedToGeom(&t.q, OBJ_DIMX), y);
    EXPECT_EQ(t.dims->AnyDimConnectedToGeom(&t.p, OBJ_DIMX), nullptr);
    EXPECT_EQ(t.dims->AnyDimConnectedToGeom(&t.p, OBJ_DIMY), x);
    int pos = 0;
    EXPECT_EQ(t.dims->GetDimByTypeAndGeom(OBJ_DIMX, &t.q, pos), x);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(t.dims->GetDimByTypeAndGeom(OBJ_DIMX, &t.q, pos), x2);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(t.dims->GetDimByTypeAndGeom(OBJ_DIMX, &t.q, pos), nullptr);
    pos = -2;
    EXPECT_EQ(t.dims->GetDimByTypeAndGeom(OBJ_DIMX, &t.q, pos), nullptr);
    pos = 0;
    EXPECT_EQ(t.dims->GetDimByGeomID(OBJ_DIMY, t.r.GetID(), pos), y);
    EXPECT_EQ(pos, 2);
}

TEST(DimensionArray, IdsConnectionsAndRemovals)
{
    DimDoc t;
    CDimension* a = t.Add(OBJ_DIMX, &t.p, &t.q);
    CDimension* b = t.Add(OBJ_DIMY, &t.q, &t.r);
    // Copied by id, connected again.
    CDimensionArray copy(*t.dims);
    EXPECT_EQ(copy.GetDimension(0)->GetFirstGeom(), &t.p);
    copy.SetPtrsNull();
    EXPECT_EQ(copy.GetDimension(0)->GetFirstGeom(), nullptr);
    copy.SetDataPtr(&t.doc);
    copy.ConnectDimsToGeoms();
    EXPECT_EQ(copy.GetDimension(1)->GetSecondGeom(), &t.r);
    // The copies carry the ids of the originals: the map refuses them.
    copy.SetAllIDs();
    EXPECT_EQ(copy.GetSize(), 0);
    copy.ResetIDs();

    // A dimension whose geometry left the map goes, its links stay.
    b->SetLinked(a);
    t.doc.RemoveQRObjectFromMap(&t.r);
    EXPECT_EQ(t.dims->RemoveDimensionsNotConnected(), 1);
    ASSERT_EQ(t.dims->GetSize(), 1);
    EXPECT_EQ(t.dims->GetDimension(0), a);
    EXPECT_EQ(t.dims->RemoveDimensionsNotConnected(), 0);
    t.dims->RemoveDimsByGeom(&t.p);
    EXPECT_EQ(t.dims->GetSize(), 0);
}

TEST(DimensionArray, ChangeDimensionKeepsPlaceIdAndLinks)
{
    DimDoc t;
    CDimension* first = t.Add(OBJ_DIMXY, &t.p, &t.r);
    CDimension* x = t.Add(OBJ_DIMX, &t.p, &t.q, "w");
    t.dims->ReadAllVariables();
    first->SetLinked(x);
    const int id = x->GetID();
    CDimension* y = t.dims->ChangeDimension(x, OBJ_DIMY);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->GetType(), OBJ_DIMY);
    EXPECT_EQ(t.dims->GetDimension(1), y);
    EXPECT_EQ(y->GetIndex(), 1);
    EXPECT_EQ(y->GetID(), id);
    EXPECT_EQ(t.doc.GetQRObjectById(id), y);
    EXPECT_EQ(first->GetLinked(), y);
    EXPECT_STREQ(y->GetVarName(), "w");
    EXPECT_EQ(y->HasVariable(t.Var("w")), 1);
    EXPECT_DOUBLE_EQ(y->GetDimLength(), 4.0);
    CDimX stranger;
    EXPECT_EQ(t.dims->ChangeDimension(&stranger, OBJ_DIMY), nullptr);
}

TEST(DimensionArray, TakeMeasuresCopyValsAndAppend)
{
    DimDoc t;
    CDimension* a = t.Add(OBJ_DIMX, &t.p, &t.q, "w");
    CDimension* b = t.Add(OBJ_DIMY, &t.p, &t.q, "h");
    t.dims->ReadAllVariables();
    EXPECT_EQ(t.dims->SetTakeMeasureVariableVals(), 0);
    a->SetTakeMeasure(1);
    EXPECT_EQ(t.dims->SetTakeMeasureVariableVals(), 1);
    EXPECT_DOUBLE_EQ(t.Var("w")->GetValue(), 3.0);
    // Measured again with nothing moved: no variable changes, so nobody needs to re-solve.
    EXPECT_EQ(t.dims->SetTakeMeasureVariableVals(), 0);

    t.dims->GetValueFromGeoms();
    EXPECT_DOUBLE_EQ(b->GetValueDCM(), 0.0);  // GetValueFromGeoms does not set the value of a distance

    CDimensionArray other;
    other.AddNewDimension(OBJ_DIMX)->GetExpression().SetNewVal(7.0);
    t.dims->CopyVals(other);
    EXPECT_DOUBLE_EQ(a->GetValueDCM(), 7.0);
    EXPECT_DOUBLE_EQ(b->GetValueDCM(), 0.0);

    // Appended dimensions get ids and connections in this document.
    CDimensionArray more;
    CDimension* m = more.AddNewDimension(OBJ_DIMXY);
    m->set_ends(&t.q, &t.r);
    m->SetGeomIds();
    m->GetExpression().SetText(CGenString("k"));
    more.ReadAllVariables();
    more.GetVariableArray()->Find(CGenString("k"))->SetValue(9.0);
    t.dims->Append(&more);
    ASSERT_EQ(t.dims->GetSize(), 3);
    CDimension* added = t.dims->GetDimension(2);
    EXPECT_EQ(added->GetIndex(), 2);
    EXPECT_NE(added->GetID(), -1);
    EXPECT_EQ(t.doc.GetQRObjectById(added->GetID()), added);
    EXPECT_EQ(added->GetSecondGeom(), &t.r);
    ASSERT_NE(t.Var("k"), nullptr);
    EXPECT_DOUBLE_EQ(t.Var("k")->GetValue(), 9.0);
    t.dims->UpdateNames();
    EXPECT_STREQ(added->GetFromName(), "Point");
}

TEST(DimensionArray, ParallelDimensionsFollowTheAxes)
{
    DimDoc t;
    CLineArray* lines = t.doc.GetLineArray();
    CLine h(CPointType(0, 1, 0), CPointType(5, 1, 0), 0, 0);
    CLine v(CPointType(1, 0, 0), CPointType(1, 5, 0), 0, 0);
    t.doc.AddQRObjectToMap(&h);
    t.doc.AddQRObjectToMap(&v);
    CDimension* dh = t.dims->AddParallelDim(&h);
    CDimension* dv = t.dims->AddParallelDim(&v);
    ASSERT_NE(dh, nullptr);
    EXPECT_EQ(dh->GetType(), OBJ_DIMPARALLEL);
    EXPECT_EQ(dh->GetSecondGeom(), lines->GetHorizontal());
    EXPECT_EQ(dh->GetSecondGeomId(), CLineArray::kMainHorizontalId);
    EXPECT_EQ(dv->GetSecondGeom(), lines->GetVertical());
    CDimensionArray loose;
    EXPECT_EQ(loose.AddParallelDim(&h), nullptr);
    EXPECT_EQ(loose.GetSize(), 0);
}

TEST(DimensionArray, PiecesTurnedOrFlippedTakeTheirDimensionsAlong)
{
    DimDoc t;
    CElement* piece = t.doc.GetElementArray()->AddNewElem();
    auto* c = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
    for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.0}}) {
        CPointInfo p(x, y);
        c->AddPoint(&p);
    }
    CLine* line = piece->AddLine(nullptr);
    line->SetType(LINE_HORIZONTAL);
    t.doc.SetAllIDs();
    CDimension* x = t.Add(OBJ_DIMX, c->GetP(0), c->GetP(1), "w");
    CDimension* par = t.Add(OBJ_DIMPARALLEL, line, t.doc.GetLineArray()->GetHorizontal());
    CDimension* outside = t.Add(OBJ_DIMX, &t.p, &t.q);
    t.dims->ReadAllVariables();

    CLine* horizontal = t.doc.GetLineArray()->GetHorizontal();
    CLine* vertical = t.doc.GetLineArray()->GetVertical();
    t.dims->FlipByElem(piece);
    EXPECT_EQ(x->GetFirstGeom(), c->GetP(1));
    // A parallel dimension belongs to the piece of its line.
    EXPECT_EQ(par->GetFirstGeom(), horizontal);
    EXPECT_EQ(par->GetSecondGeom(), line);
    EXPECT_EQ(outside->GetFirstGeom(), &t.p);

    const int xId = x->GetID();
    t.dims->RotateByElem(piece);
    CDimension* turned = static_cast<CDimension*>(t.doc.GetQRObjectById(xId));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->GetType(), OBJ_DIMY);
    EXPECT_EQ(par->GetFirstGeom(), vertical);
    EXPECT_EQ(par->GetFirstGeomId(), CLineArray::kMainVerticalId);
    EXPECT_EQ(par->GetSecondGeom(), line);
    EXPECT_EQ(outside->GetType(), OBJ_DIMX);
    EXPECT_EQ(t.dims->GetSize(), 3);
}
