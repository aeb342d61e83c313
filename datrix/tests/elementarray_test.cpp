// The piece array, a piece's geometry-array list and the drape parameters.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeomTestUtil.h"
#include "StreamTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Dimension.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"
#include "datrix/SimParams.h"

namespace {

// Draws a right triangle into a new outer contour of the piece: (x0, 0), (x0 + size, 0) and (x0 +
// size, size), in that order and closed. With x0 = 10 and size = 2 the corners are (10, 0), (12,
// 0) and (12, 2). The tests count on this order when they address points by index.
CContour* Outline(CElement& piece, double x0, double size = 4)
{
    auto* c = static_cast<CContour*>(piece.CreateGeomArray(OBJ_CONTOUR_OUTER));
    c->SetClosed(1);
    for (auto [x, y] : {std::pair{x0, 0.0}, std::pair{x0 + size, 0.0}, std::pair{x0 + size, size}}) {
        CPointInfo p(x, y);
        // Marked as a grade point because the grading test hangs a grade array on one of these
        // corners.
        p.SetGradePoint(1);
        c->AddPoint(&p);
    }
    return c;
}

// A document with two mapped pieces side by side.
struct TwoPieces {
    CAllData doc;
    CElementArray* pieces = nullptr;
    CElement* a = nullptr;
    CElement* b = nullptr;

    TwoPieces()
    {
        // The order matters: CreateObjects comes before the piece array is fetched, and the
        // outlines are drawn before the pieces are mapped, since later tests look contour points
        // up by the ids that mapping gives out.
        doc.CreateObjects();
        pieces = doc.GetElementArray();
        a = pieces->AddNewElem();
        b = pieces->AddNewElem();
        Outline(*a, 0);
        Outline(*b, 10, 2);
        doc.AddElementToMap(a);
        doc.AddElementToMap(b);
    }
    // The index is the order in which Outline added the corners, so 0 to 2.
    CGeometry* PointOf(CElement* piece, int i) { return piece->GetExtContour()->GetGeometry(i); }
};

}  // namespace

TEST(ElementArray, InsertOnlyInsideTheArrayAndRenumber)
{
    TwoPieces tp;
    CElementArray& pieces = *tp.pieces;
    // With two pieces the valid positions are 0 and 1. An index equal to the size is refused like
    // a negative one, so inserting cannot be used to append.
    EXPECT_EQ(pieces.InsertElem(2, tp.a), nullptr);
    EXPECT_EQ(pieces.InsertElem(-1, tp.a), nullptr);
    EXPECT_EQ(pieces.GetSize(), 2);

    CElementArray one;
    CElement first;
    one.AddElem(&first, 1);
    CElement* old = one.GetAt(0);
    CElement* inserted = one.InsertElem(0, &first, 1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(one.GetAt(0), inserted);
    // The old piece moves up a place but stays the same object, so pointers taken before an
    // insertion remain usable; just its stored index changes, from 0 to 1.
    EXPECT_EQ(one.GetAt(1), old);
    EXPECT_EQ(old->GetIndex(), 1);
    EXPECT_EQ(inserted->GetIndex(), 0);
    EXPECT_EQ(one[1].GetIndex(), 1);
    EXPECT_EQ(one.GetElement(0), inserted);
}

TEST(ElementArray, AddElemMapsTheCopyAndConnectsItsDarts)
{
    CAllData doc;
    doc.CreateObjects();
    CElement src;
    CContour* outer = Outline(src, 0);
    auto* darts = static_cast<CDartArray*>(src.CreateGeomArray(OBJ_DARTARRAY));
    // The ids are set by hand, as src belongs to no document. The dart names its legs by id alone,
    // and adding the piece must turn 501 and 502 into pointers to the copy's own points 0 and 2,
    // not to those of src.
    outer->GetGeometry(0)->SetID(501);
    outer->GetGeometry(2)->SetID(502);
    CDart dart;
    dart.SetLegId1(501);
    dart.SetLegId2(502);
    darts->AddDart(&dart);
    CElement* copy = doc.GetElementArray()->AddElem(&src);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDataPtr(), &doc);
    EXPECT_EQ(doc.GetQRObjectById(copy->GetID()), copy);
    auto* copyDarts = static_cast<CDartArray*>(copy->GetFirstObject(OBJ_DARTARRAY));
    ASSERT_EQ(copyDarts->GetSize(), 1);
    EXPECT_EQ(copyDarts->GetDart(0)->GetLeg1(), copy->GetExtContour()->GetGeometry(0));
    EXPECT_EQ(copyDarts->GetDart(0)->GetLeg2(), copy->GetExtContour()->GetGeometry(2));
    // Not mapped: no id handed out.
    CElement* unmapped = doc.GetElementArray()->AddNewElem();
    EXPECT_EQ(unmapped->GetID(), -1);
}

TEST(ElementArray, CopiesAreDeep)
{
    auto src = std::make_unique<TwoPieces>();
    CElementArray copy(src->pieces);
    CElementArray assigned;
    assigned = *src->pieces;
    // The source document dies before the copies are read, so a copy that shared pieces or points
    // with it would show up here as a read of freed memory.
    src.reset();
    for (CElementArray* p : {&copy, &assigned}) {
        ASSERT_EQ(p->GetSize(), 2);
        // Point 1 of the second piece lies at x0 + size = 10 + 2.
        EXPECT_EQ(p->GetAt(1)->GetExtContour()->GetPoint(1)->x, 12);
        EXPECT_EQ(p->GetAt(1)->GetIndex(), 1);
    }
    EXPECT_NE(copy.GetAt(0), assigned.GetAt(0));
}

TEST(ElementArray, PieceOfADimensionIsTheCommonOne)
{
    TwoPieces tp;
    CDimX same;
    same.set_ends(tp.PointOf(tp.a, 0), tp.PointOf(tp.a, 1));
    EXPECT_EQ(tp.pieces->GetElementByDim(&same), tp.a);
    // For this kind both ends must lie in the same piece; ends in a and b have no common piece and
    // give null.
    CDimX across;
    across.set_ends(tp.PointOf(tp.a, 0), tp.PointOf(tp.b, 1));
    EXPECT_EQ(tp.pieces->GetElementByDim(&across), nullptr);
    // A parallel dimension is answered from its first end: b here, although the second end lies in
    // a.
    CDimParallel parallel;
    parallel.set_ends(tp.PointOf(tp.b, 0), tp.PointOf(tp.a, 1));
    EXPECT_EQ(tp.pieces->GetElementByDim(&parallel), tp.b);
    // The loose line belongs to no piece, so the search falls back to the second end and finds a.
    CLine axis;
    parallel.set_ends(&axis, tp.PointOf(tp.a, 1));
    EXPECT_EQ(tp.pieces->GetElementByDim(&parallel), tp.a);
    CDimX none;
    EXPECT_EQ(tp.pieces->GetElementByDim(&none), nullptr);
}

TEST(ElementArray, WalksReachEveryPiece)
{
    TwoPieces tp;
    CElementArray& pieces = *tp.pieces;
    CDblRect r(-1, -1, -1, -1);
    CElementArray empty;
    empty.GetMinMax(r);
    EXPECT_EQ(r.xmin, -1);  // unchanged
    // Piece a covers 0 to 4 both ways and b covers 10 to 12 by 0 to 2, so xmax comes from b and
    // ymax from a. The rectangle's old -1 is replaced, not merged, or xmin would have stayed at
    // -1.
    pieces.GetMinMax(r);
    EXPECT_EQ(r.xmin, 0);
    EXPECT_EQ(r.xmax, 12);
    EXPECT_EQ(r.ymax, 4);

    EXPECT_EQ(pieces.GetElementByGeom(tp.PointOf(tp.b, 2)), tp.b);
    EXPECT_EQ(pieces.GetElementByGeom(tp.PointOf(tp.a, 1)->GetID()), tp.a);
    EXPECT_EQ(pieces.GetElementByGeom(nullptr), nullptr);

    // Stored as "Hip" and searched as "HIP": the name lookup ignores case.
    tp.PointOf(tp.b, 1)->SetName("Hip");
    CGenString name("HIP");
    EXPECT_EQ(pieces.GetGeomByName(name), tp.PointOf(tp.b, 1));
    CGenString other("Waist");
    EXPECT_EQ(pieces.GetGeomByName(other), nullptr);

    // Link 0 of each piece: the piece of another document with its id.
    CAllData copy(&tp.doc);
    // The copied document keeps the ids, which is what lets each piece here find its counterpart
    // there.
    pieces.SetElP(&copy);
    EXPECT_EQ(tp.a->GetBag0Ptr(), copy.GetElementArray()->GetAt(0));
    EXPECT_NE(tp.a->GetBag0Ptr(), tp.a);

    pieces.SetContoursP();
    EXPECT_EQ(tp.b->GetExtContour()->GetBag0Ptr(), tp.b);
    // The link to the piece is set on contours and stops there; their points keep none.
    EXPECT_EQ(tp.PointOf(tp.b, 0)->GetBag0Ptr(), nullptr);

    tp.a->GetMinMax();
    pieces.SetModified();
    EXPECT_EQ(tp.a->GetModified(), 1);

    // Comes last because the lookup by id and the pairing with the copied document above need the
    // ids. It clears those of the array, its pieces and their points.
    pieces.ResetIDs();
    EXPECT_EQ(pieces.GetID(), -1);
    EXPECT_EQ(tp.a->GetID(), -1);
    EXPECT_EQ(tp.PointOf(tp.a, 0)->GetID(), -1);
}

TEST(ElementArray, GradingWalksUseTheDocumentsSizes)
{
    TwoPieces tp;
    CSizeList* sizes = tp.doc.GetSizeList();
    for (int i = 0; i < 3; ++i)
        sizes->AddSize(CGenString("S"), 0, 0, 0);
    sizes->SetBaseSize(sizes->GetAt(1));
    auto* g = new CGradeArray(sizes);
    g->Val(2)->Dx(1.5);
    // The point keeps this very grade array and not a copy, which is why g can be read again after
    // the walk below.
    tp.PointOf(tp.a, 1)->SetGradeArray(g);
    tp.pieces->SetSizeList(sizes);
    EXPECT_EQ(tp.PointOf(tp.a, 1)->GetGradeArray()->GetSizeList(), sizes);
    tp.pieces->SetAbsVals();
    // Point 1 of piece a lies at x = 4, and its offset for size 2 is 1.5, so the absolute position
    // is 5.5.
    EXPECT_DOUBLE_EQ(g->Val(2)->AbsX(), 4 + 1.5);
    // The shown sizes are as they were.
    EXPECT_EQ(sizes->GetVisible(), 0);
    EXPECT_EQ(sizes->GetAt(0)->GetVisible(), 0);
    tp.pieces->RefreshAllContours(3);
    EXPECT_EQ(tp.a->GetExtContour()->GetChanged(), 0);
}

TEST(ElementArray, ConnectTakesPicturesByIdAndSetGeomIDsWritesThemBack)
{
    TwoPieces tp;
    auto* picture = new CImageFile;
    tp.doc.GetImageArray()->Add(picture);
    // Mapping gives the picture its id, so it has to come before the id is handed to the piece.
    tp.doc.AddQRObjectToMap(picture);
    tp.a->SetImageId(picture->GetID());
    tp.b->SetImageId(tp.PointOf(tp.a, 0)->GetID());  // an id that names no picture
    // Turns stored ids into pointers and checks the kind of what it finds: b's id does exist in
    // the document but belongs to a point, so b ends with no picture and its id back at -1.
    tp.pieces->Connect();
    EXPECT_EQ(tp.a->GetImage(), picture);
    EXPECT_EQ(tp.b->GetImage(), nullptr);
    EXPECT_EQ(tp.b->GetImageId(), -1);
    // Changed after connecting, so piece a still holds the old id. SetGeomIDs goes the other way
    // from Connect and takes the id from the linked picture.
    picture->SetID(777);
    tp.pieces->SetGeomIDs();
    EXPECT_EQ(tp.a->GetImageId(), 777);
}

TEST(ElementObjectArray, FactoriesCreateTheKindsOfTheList)
{
    CElementObjectArray list;
    for (ObjectType kind : {OBJ_CONTOUR_OUTER, OBJ_CONTOUR_SEAM, OBJ_CONTOUR_INTERNAL, OBJ_CONTOUR_POINTGROUP,
                            OBJ_CONTOUR_LINE, OBJ_LINEARRAY, OBJ_DARTARRAY}) {
        // The factories only create; nothing enters the list until Add is called, so the caller
        // has to free the result.
        std::unique_ptr<CGeometryArray> a(list.CreateNewGeomArray(kind));
        ASSERT_NE(a, nullptr) << kind;
        EXPECT_EQ(a->GetType(), kind);
        std::unique_ptr<CGeometryArray> copy(list.CreateNewGeometry(a.get()));
        ASSERT_NE(copy, nullptr) << kind;
        EXPECT_EQ(copy->GetType(), kind);
    }
    for (ObjectType kind : {OBJ_ALLDATA, OBJ_BASE, OBJ_ELEMENT})
        EXPECT_EQ(list.CreateNewGeomArray(kind), nullptr) << kind;
    EXPECT_EQ(list.CreateNewGeometry(nullptr), nullptr);

    CGeometryArray* kept = list.CreateNewGeomArray(OBJ_DARTARRAY);
    list.Add(kept);
    CContour alien(OBJ_CONTOUR_OUTER);
    EXPECT_EQ(list.RemoveGeomArray(&alien), 0);
    EXPECT_EQ(list.RemoveGeomArray(kept), 1);
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(ElementObjectArray, RecordHoldsEachArrayUnderItsKind)
{
    CElement piece;
    Outline(piece, 0);
    piece.CreateGeomArray(OBJ_DARTARRAY);
    const Bytes rec = Written(false, [&](CGenFile& f) { f << *piece.GetObjectArray(); });
    EXPECT_EQ(Bytes(rec.begin(), rec.begin() + 14), Cat({I32(280), I16(2), I32(200), I32(200)}));
    // The reader gets the whole record, leading value included, unlike the CSimParams test, where
    // Load starts four bytes in.
    ReadStream in(false, rec);
    CElementObjectArray back;
    in.f() >> back;
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0]->GetType(), OBJ_CONTOUR_OUTER);
    EXPECT_EQ(back[0]->GetSize(), 3);
    // The dart array was never filled, yet it is recorded and comes back in its place after the
    // contour.
    EXPECT_EQ(back[1]->GetType(), OBJ_DARTARRAY);
}

TEST(SimParams, DefaultsAndRecordInBothFormats)
{
    CSimParams p;
    EXPECT_EQ(p.GetID(), -1);
    EXPECT_EQ(p.GetInt(1), 1);
    EXPECT_EQ(p.GetInt(4), 12);
    // Compared exactly, so the expected value is 0.3 as a float widened to double; the double 0.3
    // would not match.
    EXPECT_EQ(p.GetReal(1), 0.30000001192092896);
    EXPECT_EQ(p.GetReal(3), -0.699999988079071);
    EXPECT_EQ(p.GetReal(11), 3.0);
    EXPECT_EQ(p.GetReal(14), -0.05999999865889549);
    // Indexes start at 1 and reals end at 14; outside the range the getters return zero.
    EXPECT_EQ(p.GetReal(15), 0.0);
    EXPECT_EQ(p.GetInt(0), 0);

    for (int i = 1; i <= 14; ++i)
        p.SetReal(i, 0.1 * i + 0.01);
    p.SetInt(3, -4);
    const Bytes full = Written(false, [&](CGenFile& f) { p.Store(f); });
    const Bytes compact = Written(true, [&](CGenFile& f) { p.Store(f); });
    // The sizes differ by 56 bytes: fourteen reals at 8 bytes each in the full format and 4 in the
    // compact one. The other 28 bytes are the same in both.
    EXPECT_EQ(full.size(), 140u);
    EXPECT_EQ(compact.size(), 84u);
    // Real 14 follows real 1 in the record.
    EXPECT_EQ(Bytes(full.begin() + 24, full.begin() + 40), Cat({F64(0.1 * 1 + 0.01), F64(0.1 * 14 + 0.01)}));
    EXPECT_EQ(Bytes(full.end() - 4, full.end()), I32(999));
    for (bool isCompact : {false, true}) {
        const Bytes& rec = isCompact ? compact : full;
        ReadStream in(isCompact, Bytes(rec.begin() + 4, rec.end()));
        CSimParams back;
        // Load replaces the id with the record's -1, while the assignment below leaves the
        // target's id of 9 alone.
        back.SetID(55);
        back.Load(in.f());
        EXPECT_EQ(back.GetID(), -1);
        EXPECT_EQ(back.GetInt(3), -4);
        for (int i = 1; i <= 14; ++i) {
            const double v = 0.1 * i + 0.01;
            // The compact format narrows reals to float, so the expected value goes through the
            // same rounding before the exact comparison.
            EXPECT_EQ(back.GetReal(i), isCompact ? static_cast<double>(static_cast<float>(v)) : v) << i;
        }
    }
    // Assignment copies the values only.
    CSimParams q;
    q.SetID(9);
    q = p;
    EXPECT_EQ(q.GetID(), 9);
    EXPECT_TRUE(q.SameValues(p));
    ReadStream cut(false, Cat({I32(-1), I32(1)}));
    CSimParams r;
    EXPECT_EQ(ErrorText([&] { r.Load(cut.f()); }), "Geometry read error");
    EXPECT_TRUE(r.SameValues(CSimParams()));  // a failed read changes nothing
}
