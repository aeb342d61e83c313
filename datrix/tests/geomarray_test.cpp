/*
 * Tests CGeometryArray through a small concrete subclass whose factory makes points and notches.
 * Fill builds a standard array of one point and one notch, and the record functions spell out the
 * bytes that array must have in each format, so that writing, reading and damaged input are
 * checked against the same data. The remaining tests cover copying, the document's ID map,
 * deletion and graded sizes. Items are passed to Add as bare new pointers, and the array deletes
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/GeometryArray.h"
#include "datrix/GradeVal.h"
#include "datrix/PointType.h"

namespace {

const char* const kEndMissing = "End object missing in object type";

// The smallest concrete geometry array: contour points and notches.
class PointArray : public CGeometryArray {
public:
    explicit PointArray(ObjectType kind = OBJ_CONTOUR_INTERNAL) { SetObjectType(kind); }
    ~PointArray() override { DeleteAll(); }
    // Forwarding to the base is enough because this class has no data of its own.
    PointArray& operator=(const PointArray& s)
    {
        CGeometryArray::operator=(s);
        return *this;
    }

    // A given source decides the type and overrides the argument. With a null source the casts
    // stay null and the type argument chooses the class. Other types give null, which the reading
    // test below sees as "Geometry read error".
    CGeometry* CreateNewGeometry(CGeometry* source, ObjectType type) override
    {
        if (source)
            type = source->GetType();
        switch (type) {
        case OBJ_POINTINFO: return new CPointInfo(static_cast<CPointInfo*>(source));
        case OBJ_NOTCH: return new CNotch(static_cast<CNotch*>(source));
        default: return nullptr;
        }
    }
    void InflateMinMaxRect(CDblRect&) override {}
    CDblRect GetMinMax() override { return CDblRect(); }
    void Move(const CPointType&) override {}
    void Transform(CTransformT&) override {}
    void MoveToDCM() override {}

    // The cast is unchecked. It also serves for notches, which the tests read through CPointInfo
    // for their coordinates.
    CPointInfo* Point(int i) const { return static_cast<CPointInfo*>(GetGeometry(i)); }
};

void Fill(PointArray& a)
{
    a.SetID(300);
    auto* p = new CPointInfo(1.0, 2.0);
    p->SetID(11);
    a.Add(p);
    auto* n = new CNotch();
    n->Set(3.0, 4.0, 0.0);
    n->SetID(12);
    a.Add(n);
}

// The compact record leaves out z, the text and most of the other fields, and stores x and y as
// floats. Both forms end with 999, the value of OBJ_END.
Bytes PointRecord(bool compact)
{
    if (compact)
        return Cat({I32(0), I32(999), F32(1), F32(2), I32(11), I16(0), I32(999)});
    return Cat({I32(0), I32(999), F64(1), F64(2), F64(0), Str(""), I32(11), I32(0), I32(0), I32(0), F64(0),
                F64(0), I32(100), I32(21), F64(0), I32(0), I32(0), F64(0), I32(999)});
}

// The inner record has I16(2), or a 1 in the full form, where the plain point has 0. The ID 12
// appears twice, inside that record and again after the three doubles.
Bytes NotchRecord(bool compact)
{
    Bytes info = compact ? Cat({F32(3), F32(4), I32(12), I16(2), I32(999)})
                         : Cat({F64(3), F64(4), F64(0), Str(""), I32(12), I32(0), I32(0), I32(1), F64(0),
                                F64(0), I32(100), I32(21), F64(0), I32(0), I32(0), F64(0), I32(999)});
    Bytes end =
        compact ? Cat({I32(0), I32(999), F32(0), F32(0)}) : Cat({I32(0), I32(999), F64(0), F64(0), F64(0)});
    return Cat({I32(0), I32(999), info, Dbl(compact, 0), Dbl(compact, 0), Dbl(compact, 0), I32(12), I32(0),
                I32(0), I32(0), end, I32(999)});
}

// The ID 300 and a two-byte item count come first; then each item's type number, 20 or 41, stands
// before its record.
Bytes ArrayRecord(bool compact)
{
    return Cat(
        {I32(220), I32(300), I16(2), I32(20), PointRecord(compact), I32(41), NotchRecord(compact), I32(999)});
}

}  // namespace

TEST(GeometryArray, RecordInBothFormats)
{
    PointArray a;
    Fill(a);
    for (bool compact : {false, true}) {
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << a; }), ArrayRecord(compact)) << compact;
        ReadStream r(compact, ArrayRecord(compact));
        PointArray back;
        r.f() >> back;
        EXPECT_EQ(r.Left(), 0u);
        EXPECT_EQ(back.GetID(), 300);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(back[0]->GetType(), OBJ_POINTINFO);
        EXPECT_EQ(back[1]->GetType(), OBJ_NOTCH);
        EXPECT_EQ(back.Point(0)->y, 2.0);
        EXPECT_EQ(back.Point(1)->x, 3.0);
        EXPECT_EQ(back[1]->GetID(), 12);
        EXPECT_NE(back.Point(1)->GetGradeOff(), 0);
    }
}

TEST(GeometryArray, EmptyRecordTakesItsId)
{
    ReadStream r(false, Cat({I32(220), I32(77), I16(0), I32(999)}));
    PointArray a;
    // Filling the array first shows that reading drops the two old items and replaces the ID 300.
    Fill(a);
    r.f() >> a;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetID(), 77);
}

TEST(GeometryArray, DamagedRecordsFail)
{
    // A type the factory does not make: the items read so far stay.
    ReadStream unknown(false, Cat({I32(220), I32(1), I16(2), I32(20), PointRecord(false), I32(30), I32(0),
                                   I32(999), F64(0), F64(0), F64(0), I32(999)}));
    PointArray a;
    EXPECT_EQ(ErrorText([&] { unknown.f() >> a; }), "Geometry read error");
    // The size is already 2 although the second item was not made, so code that walks the array
    // after a failed read must expect a null entry.
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.Point(0)->GetID(), 11);
    EXPECT_EQ(a.GetGeometry(1), nullptr);

    for (bool compact : {false, true}) {
        const Bytes good = ArrayRecord(compact);
        // Tries each cut from no bytes up to one byte short. Short reads yield zeros, so the
        // damage shows as a bad item or as an end mark that is not 999.
        for (size_t len = 0; len < good.size(); ++len) {
            ReadStream r(compact, Prefix(good, len));
            PointArray b;
            const std::string text = ErrorText([&] { r.f() >> b; });
            EXPECT_TRUE(text == "Geometry read error" || text == kEndMissing)
                << compact << " " << len << " " << text;
        }
    }
}

TEST(GeometryArray, AssignmentMakesNewObjectsWithTheSameIds)
{
    // The size list is declared before the arrays, so it is destroyed after the grade arrays that
    // were given its address.
    CSizeList sizes;
    sizes.AddSize("S", 0, 0, 1);
    PointArray src(OBJ_CONTOUR_SEAM);
    Fill(src);
    src.Point(0)->SetGradeArray(new CGradeArray(&sizes));
    PointArray dst;
    dst.Add(new CPointInfo(9, 9));
    dst = src;
    EXPECT_EQ(dst.GetType(), OBJ_CONTOUR_SEAM);
    EXPECT_EQ(dst.GetID(), 300);
    ASSERT_EQ(dst.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(dst[i], src[i]);
        EXPECT_EQ(dst[i]->GetID(), src[i]->GetID());
        EXPECT_EQ(dst[i]->GetType(), src[i]->GetType());
    }
    ASSERT_NE(dst.Point(0)->GetGradeArray(), nullptr);
    EXPECT_NE(dst.Point(0)->GetGradeArray(), src.Point(0)->GetGradeArray());
    // The copied grade array must point to its new owner; a pointer kept from the source would tie
    // the copy to an object it does not belong to.
    EXPECT_EQ(dst.Point(0)->GetGradeArray()->GetOwner(), dst[0]);
    EXPECT_EQ(src.GetSize(), 2);
    EXPECT_EQ(src.Point(1)->x, 3.0);
}

TEST(GeometryArray, DeleteSelection)
{
    CAllData doc;
    PointArray a;
    for (int i = 0; i < 5; ++i)
        a.Add(new CPointInfo(i, 0));
    // A second argument of 0 enters the array and its items in the map, and 1 takes them out. Five
    // points and the array itself make 6.
    a.AddRemoveFromMap(&doc, 0);
    const int mapped = doc.GetMap().GetCount();
    EXPECT_EQ(mapped, 6);
    EXPECT_EQ(a.DeleteSelection(&doc), 0);
    EXPECT_EQ(doc.GetMap().GetCount(), mapped);

    const int id2 = a[2]->GetID();
    // The selected points are neighbours, so a loop that steps on after removing an entry would
    // skip one of them.
    for (int i = 1; i <= 3; ++i)
        a.Point(i)->SetSelected(1);
    EXPECT_EQ(a.DeleteSelection(&doc), 1);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.Point(0)->x, 0.0);
    EXPECT_EQ(a.Point(1)->x, 4.0);
    EXPECT_EQ(doc.GetMap().GetCount(), mapped - 3);
    EXPECT_EQ(doc.GetQRObjectById(id2), nullptr);
}

TEST(GeometryArray, MapIdsAndDeleteGeometry)
{
    CAllData doc;
    PointArray a;
    Fill(a);
    a.ResetIDs();
    EXPECT_EQ(a.GetID(), -1);
    EXPECT_EQ(a[1]->GetID(), -1);
    a.AddRemoveFromMap(&doc, 0);
    // A fresh document numbers from 101 and the array comes before its items, so the point gets
    // 102 and the notch 103.
    EXPECT_EQ(a.GetID(), 101);
    EXPECT_EQ(a[0]->GetID(), 102);
    EXPECT_EQ(doc.GetQRObjectById(103), a[1]);
    a.AddRemoveFromMap(&doc, 1);
    EXPECT_EQ(doc.GetMap().GetCount(), 0);

    EXPECT_EQ(a.DeleteGeometry(555, &doc), 0);
    // This point is in the document's map but not in the array, so it is found through the map.
    // The pointer must not be used after the deletion.
    auto* loose = new CPointInfo(1, 1);
    doc.AddQRObjectToMap(loose);
    EXPECT_EQ(a.DeleteGeometry(loose->GetID(), &doc), 1);  // destroyed
    EXPECT_EQ(doc.GetMap().GetCount(), 0);
    EXPECT_EQ(a.DeleteGeometry(101, nullptr), 0);
}

TEST(GeometryArray, MovePointAndAbsVals)
{
    CSizeList sizes;
    sizes.AddSize("S", 0, 0, 1);
    sizes.AddSize("M", 0, 0, 1);
    sizes.SetBaseSize(sizes.GetAt(0));
    sizes.SetVisible(1);
    PointArray a;
    Fill(a);
    CPointType delta(0.5, -1.0, 7.0);
    // Just x and y are moved: 1 + 0.5 = 1.5 and 2 - 1 = 1, while the 7 for z is ignored.
    a.MovePoint(a[0], delta, 1);
    EXPECT_EQ(a.Point(0)->x, 1.5);
    EXPECT_EQ(a.Point(0)->y, 1.0);
    EXPECT_EQ(a.Point(0)->z, 0.0);
    a.Point(1)->SetGradeArray(new CGradeArray(&sizes));
    a.Point(1)->GetGradeArray()->Val(1)->Dx(2.0);
    a.SetAbsVals();
    // The notch's base x of 3 plus the step of 2 gives 5.
    EXPECT_EQ(a.Point(1)->GetGradeArray()->Val(1)->AbsX(), 5.0);
}

TEST(GeometryArray, ChangeBaseSize)
{
    CAllData doc;
    CSizeList& sizes = *doc.GetSizeList();
    sizes.AddSize("S", 0, 0, 1);
    PointArray a;
    Fill(a);
    a.SetDataPtr(&doc);
    a.Point(0)->SetGradeArray(new CGradeArray(&sizes));
    a.ChangeBaseSize(sizes.GetAt(0));  // one size: nothing happens
    EXPECT_EQ(a.Point(0)->x, 1.0);

    sizes.AddSize("M", 0, 0, 1);
    sizes.AddSize("L", 0, 0, 1);
    sizes.SetBaseSize(sizes.GetAt(0));
    sizes.SetVisible(1);
    CPointInfo* p = a.Point(0);
    p->SetZ(4.0);
    p->SetSizeList(&sizes);
    // This grade array was made when the list held one size, yet it must have entries for the
    // sizes added since. Steps count from the neighbouring size: M lies at x = 1 + 1 = 2, L at x =
    // 2 + 1 = 3 and y = 2 + 0.5 = 2.5.
    p->GetGradeArray()->Val(1)->Dx(1.0);
    p->GetGradeArray()->Val(2)->Dx(1.0);
    p->GetGradeArray()->Val(2)->Dy(0.5);
    p->SetAbsVals();

    // The document makes L the base, then the arrays re-base.
    sizes.SetBaseSize(sizes.GetAt(2));
    a.ChangeBaseSize(sizes.GetAt(2));
    // The point takes over L's position, and the steps now run downwards: M is 2 - 3 = -1 from L
    // in x and 2 - 2.5 = -0.5 in y, and S is 1 - 2 = -1 from M. The absolute place of S remains
    // (1, 2).
    EXPECT_EQ(p->x, 3.0);
    EXPECT_EQ(p->y, 2.5);
    EXPECT_EQ(p->z, 4.0);
    CGradeArray& g = *p->GetGradeArray();
    EXPECT_EQ(g.Val(1)->Dx(), -1.0);
    EXPECT_EQ(g.Val(1)->Dy(), -0.5);
    EXPECT_EQ(g.Val(0)->Dx(), -1.0);
    EXPECT_EQ(g.Val(0)->AbsX(), 1.0);
    EXPECT_EQ(g.Val(0)->AbsY(), 2.0);
    // The ungraded notch stays.
    EXPECT_EQ(a.Point(1)->x, 3.0);

    PointArray orphan;
    Fill(orphan);
    orphan.ChangeBaseSize(sizes.GetAt(0));  // no document: nothing
    EXPECT_EQ(orphan.Point(0)->x, 1.0);
}
