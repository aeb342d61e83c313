/*
 * Tests stitches, which tie segments of contours together, and the array that holds them: stored
 * bytes, linking of ids, pasting, removal and the point changes made by sewing. The tests build
 * contours and segments in a Sewing, whose document maps ids to objects, and attach the segments
 * to a stitch with List. A stitch that was read or copied holds ids only, and ConvIdToPtr turns
 * them into segment pointers, so the segments must be in the document's map before that call. The
 * contour keeps the segments, so removal tests look at both the stitch's list and the contour's
 * segment array.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContourTestUtil.h"
#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Stitch.h"

namespace {

const char* const kSegmentIdError = "Segment id read error";
const char* const kStitchError = "Stitch read error";
// The texts are compared whole. This one belongs to a bad end of the array's data part and the
// next to a wrong tag in front of an item; only the capital A tells them apart.
const char* const kArrayDataError = "Stitch Array read error";
const char* const kArrayItemError = "Stitch array read error";
const char* const kEndMissing = "End object missing in object type";

// A document whose contours are mapped, with segments made on them.
struct Sewing {
    // Declared before the contours so that it is destroyed after them: they are given its address
    // through SetDataPtr.
    std::unique_ptr<CAllData> doc = std::make_unique<CAllData>();
    // Holds pointers so that a CContour* handed out earlier stays valid when the vector grows.
    std::vector<std::unique_ptr<CContour>> contours;

    CContour* Contour(std::initializer_list<PtDef> pts)
    {
        contours.push_back(MakeContour(pts, 0, OBJ_CONTOUR_OUTER));
        CContour* c = contours.back().get();
        c->SetDataPtr(doc.get());
        c->SetAllIds(doc.get());
        return c;
    }
    // Points every `step` along x at height y, from 0 to length.
    CContour* Row(int points, double step, double y)
    {
        contours.push_back(std::make_unique<CContour>(OBJ_CONTOUR_OUTER));
        CContour* c = contours.back().get();
        // The row is (points - 1) * step long: Row(11, 1.0, 0.0) ends at x = 10 and has 10 steps
        // between its points.
        for (int i = 0; i < points; ++i) {
            CPointInfo p(i * step, y);
            c->AddPoint(&p);
        }
        c->SetDataPtr(doc.get());
        // Gives the points their ids, which Seg needs to name the ends of a segment.
        c->SetAllIds(doc.get());
        return c;
    }
    // Takes point indexes, not ids: on an 11-point row, 0 and 10 span the whole row. The returned
    // segment is the one kept by the contour, not the local it was made from.
    CSegment* Seg(CContour* c, int from, int to)
    {
        CSegment s(c->GetID(), c->GetP(from)->GetID(), c->GetP(to)->GetID(), -1);
        CSegment* t = c->AddSegment(s);
        doc->AddQRObjectToMap(t);
        // The segment knows its contour and end points by id only until this call looks them up in
        // the document, so the contour must have been through SetAllIds before.
        t->SetPtrsByIds(doc.get());
        return t;
    }
};

// Links both sides, the segment's pointer to its stitch and the stitch's list. A segment that
// another stitch listed leaves that stitch, which several tests rely on.
void List(CStitch& st, std::initializer_list<CSegment*> segs)
{
    for (CSegment* s : segs) {
        s->SetStitch(&st);
        st.Add(s);
    }
}

// Spells out the stored form by hand, so that writer and reader are checked against fixed bytes
// and not merely against each other.
Bytes StitchRecord(int id, int atribs, const std::string& title, const std::string& desc,
                   std::initializer_list<int> segIds)
{
    // This 999 closes the data fields and comes before the 16-bit segment count; the one added at
    // the end closes the whole record. Two segments give a count of 2 followed by 353, id, 353,
    // id.
    Bytes b =
        Cat({I32(352), I32(id), I32(atribs), Str(title), Str(desc), I32(999), I16(int16_t(segIds.size()))});
    for (int s : segIds)
        b = Cat({b, I32(353), I32(s)});
    return Cat({b, I32(999)});
}

}  // namespace

TEST(Stitch, NewStitchDefaults)
{
    CStitch st;
    EXPECT_STREQ(st.GetTitle(), "New Stitch");
    EXPECT_STREQ(st.GetDesc(), "Description");
    EXPECT_EQ(st.GetType(), OBJ_STITCH);
    // The list does not own its segments, so emptying or destroying it must not delete them.
    EXPECT_EQ(st.GetAutoDelete(), 0);
    CStitchArr arr;
    CStitch* made = arr.CreateStitch(CGenString("T"), CGenString("D"), 42);
    EXPECT_STREQ(made->GetTitle(), "T");
    EXPECT_EQ(made->GetID(), 42);
    // CreateStitch makes a stitch without adding it to the array, so the caller has to delete it
    // or hand it over with Add.
    delete made;
}

TEST(Stitch, ArrayRecordBytesAndRoundTrip)
{
    Sewing w;
    CContour* c = w.Row(3, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s2 = w.Seg(c, 1, 2);
    CStitchArr arr;
    arr.SetID(60);
    CStitch* a = arr.CreateStitch(CGenString("front"), CGenString("seam"), 61);
    // A new stitch has no attributes set, so switching on 5 gives exactly 5 in the record.
    a->AtribOn(5);
    arr.Add(a);
    List(*a, {s1, s2});
    CStitch* b = arr.CreateStitch();
    b->SetID(62);
    arr.Add(b);

    // 352 stands twice for a stitch: once as the item tag written by the array and once as the
    // start of the stitch's own record.
    const Bytes record = Cat({I32(349), I32(60), I32(999), I16(2), I32(352),
                              StitchRecord(61, 5, "front", "seam", {s1->GetID(), s2->GetID()}), I32(352),
                              StitchRecord(62, 0, "New Stitch", "Description", {}), I32(999)});
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        // The same bytes are expected in both formats, as the record holds integers and texts but
        // no doubles.
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << arr; }), record);
        ReadStream r(compact, record);
        CStitchArr back;
        r.f() >> back;
        EXPECT_EQ(r.Left(), 0u);
        EXPECT_EQ(back.GetID(), 60);
        ASSERT_EQ(back.GetSize(), 2);
        CStitch* x = back.GetStitch(0);
        EXPECT_EQ(x->GetID(), 61);
        EXPECT_EQ(x->Atribs(), 5u);
        EXPECT_STREQ(x->GetTitle(), "front");
        EXPECT_STREQ(x->GetDesc(), "seam");
        ASSERT_EQ(x->GetIdCount(), 2);
        EXPECT_EQ(x->GetIdAt(0), s1->GetID());
        // Stored again before it is connected: the ids are kept.
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << back; }), record);
    }
    // Connected: the segments join the stitch read back.
    ReadStream r(false, record);
    CStitchArr back;
    r.f() >> back;
    // Reading needs no document, but connecting does: ConvIdToPtr takes no argument here and works
    // with the document set on the array.
    back.SetDataPtr(w.doc.get());
    EXPECT_EQ(back.ConvIdToPtr(), 1);
    CStitch* x = back.GetStitch(0);
    ASSERT_EQ(x->GetSize(), 2);
    EXPECT_EQ(x->GetAt(0), s1);
    EXPECT_EQ(s1->GetStitch(), x);
    EXPECT_EQ(s1->GetIdStitch(), 61);
    // The segments were listed by a until now; joining the stitch read back has taken them out of
    // it.
    EXPECT_EQ(a->GetSize(), 0);
}

TEST(Stitch, DamagedRecordsFailWithTheirTexts)
{
    // The ids 101 and 102 belong to no segment. That does not matter here, since reading only
    // collects ids and looks none of them up.
    const Bytes good = Cat(
        {I32(349), I32(60), I32(999), I16(1), I32(352), StitchRecord(61, 0, "t", "d", {101, 102}), I32(999)});
    // The tag cases change one number of a valid layout: 998 or 0 for a 999 that ends data, 351
    // for the item tag 352, 350 for the segment tag 353. The count cases announce 32767 stitches
    // or 30000 segments with none behind them, and must end in an error as well.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"array data end", Cat({I32(349), I32(60), I32(998), I16(0), I32(999)}), kArrayDataError},
        {"item tag",
         Cat({I32(349), I32(60), I32(999), I16(1), I32(351), StitchRecord(61, 0, "t", "d", {}), I32(999)}),
         kArrayItemError},
        {"stitch data end",
         Cat({I32(349), I32(60), I32(999), I16(1), I32(352), I32(352), I32(61), I32(0), Str("t"), Str("d"),
              I32(0), I16(0), I32(999), I32(999)}),
         kStitchError},
        {"segment id tag",
         Cat({I32(349), I32(60), I32(999), I16(1), I32(352), I32(352), I32(61), I32(0), Str("t"), Str("d"),
              I32(999), I16(1), I32(350), I32(101), I32(999), I32(999)}),
         kSegmentIdError},
        {"absurd stitch count", Cat({I32(349), I32(60), I32(999), I16(32767), I32(999)}), kEndMissing},
        {"absurd segment count",
         Cat({I32(349), I32(60), I32(999), I16(1), I32(352), I32(352), I32(61), I32(0), Str("t"), Str("d"),
              I32(999), I16(30000), I32(999), I32(999)}),
         kEndMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadStream r(false, c.bytes);
        CStitchArr arr;
        EXPECT_EQ(ErrorText([&] { r.f() >> arr; }), c.error);
    }
    // Cut anywhere, the read fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        ReadStream r(false, Prefix(good, n));
        CStitchArr arr;
        EXPECT_NE(ErrorText([&] { r.f() >> arr; }), "");
    }
}

// A stitch id of 999 stands where the segment record may end: the contour's
// segment reader looks ahead, and the stitch connects through it.
TEST(Stitch, StitchIdNineNineNineRoundTrips)
{
    Sewing w;
    CContour* c = w.Row(3, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s2 = w.Seg(c, 1, 2);
    CStitchArr arr;
    // 999 is also the number that closes records, so a reader that takes the next 999 for an end
    // would stop too early on this id.
    CStitch* st = arr.CreateStitch(CGenString("t"), CGenString("d"), 999);
    arr.Add(st);
    List(*st, {s1, s2});
    // The segment's stitch id goes into the contour's record. If it were not 999 here, the rest of
    // the test would prove nothing.
    ASSERT_EQ(s2->GetIdStitch(), 999);

    CGenFileMem m;
    m.Open(nullptr, 0);
    // The tag in front of each object is written separately, so the reading side has to take it
    // off before it reads the object.
    m << OBJ_CONTOUR_OUTER;
    m << *c;
    m << OBJ_STITCHARR;
    m << arr;
    // Writing leaves the position at the end, so it goes back to the start before the same memory
    // is opened for reading.
    m.SeekBeg(0);
    ASSERT_EQ(m.Open(nullptr, 1), 1);

    Sewing back;
    back.contours.push_back(std::make_unique<CContour>(OBJ_CONTOUR_OUTER));
    CContour* rc = back.contours.back().get();
    ObjectType tag;
    m >> tag;
    m >> *rc;
    CStitchArr rarr;
    m >> tag;
    ASSERT_EQ(tag, OBJ_STITCHARR);
    m >> rarr;
    // Looking ahead must neither swallow nor leave a number: the array's tag was found in its
    // place and nothing remains at the end.
    EXPECT_EQ(m.GetBytesLeft(), 0u);
    ASSERT_EQ(rc->GetSegArr().GetSize(), 2);
    EXPECT_EQ(rc->GetSegArr().GetAt(1)->GetIdStitch(), 999);
    // The order matters: the contour's points and segments enter the map first, because
    // ConvIdToPtr further down finds the stitch's segments there.
    rc->SetAllIds(back.doc.get());
    rc->GetSegArr().ConnectPtrByIds(back.doc.get());
    rarr.SetDataPtr(back.doc.get());
    rarr.SetAllIDs();
    EXPECT_EQ(rarr.GetStitch(0)->GetID(), 999);
    EXPECT_EQ(rarr.ConvIdToPtr(), 1);
    EXPECT_EQ(rarr.GetStitch(0)->GetSize(), 2);
    EXPECT_EQ(rc->GetSegArr().GetAt(1)->GetStitch(), rarr.GetStitch(0));
}

TEST(Stitch, UnknownIdsAreDroppedAndReported)
{
    Sewing w;
    CContour* c = w.Row(3, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s2 = w.Seg(c, 1, 2);
    // Two of the four ids are good. 4444 belongs to nothing, and the third is in the map but names
    // a point, so the lookup has to check the kind of object too.
    const Bytes record = StitchRecord(70, 0, "t", "d", {s1->GetID(), 4444, c->GetP(0)->GetID(), s2->GetID()});
    ReadStream r(false, record);
    CStitch st;
    r.f() >> st;
    EXPECT_EQ(st.GetIdCount(), 4);
    // An unknown id and an id that is not a segment's.
    EXPECT_EQ(st.ConvIdToPtr(w.doc.get()), 0);
    ASSERT_EQ(st.GetSize(), 2);
    EXPECT_EQ(st.GetAt(0), s1);
    EXPECT_EQ(st.GetAt(1), s2);
    EXPECT_EQ(st.GetIdCount(), 2);
    // The first call removed the two bad ids along with reporting them, so the second finds every
    // id it still holds.
    EXPECT_EQ(st.ConvIdToPtr(w.doc.get()), 1);
}

TEST(Stitch, SelfStitchAndNeighbours)
{
    Sewing w;
    CContour* c = w.Row(4, 1.0, 0.0);
    CContour* d = w.Row(4, 1.0, 5.0);
    CSegment* a = w.Seg(c, 0, 1);
    CSegment* b = w.Seg(c, 1, 2);
    CSegment* e = w.Seg(d, 0, 1);
    CStitch one;
    List(one, {a});
    // A stitch counts as a self stitch when its segments lie on one contour, which holds for a
    // single segment as well.
    EXPECT_EQ(one.IsSelfStitch(), 1);
    EXPECT_EQ(one.GetNextNeighbor(a), nullptr);
    CStitch same;
    List(same, {b});
    CStitch three;
    // Segments move between stitches: a segment is listed by one stitch only.
    List(three, {a, b, e});
    EXPECT_EQ(one.GetSize(), 0);
    EXPECT_EQ(same.GetSize(), 0);
    EXPECT_EQ(three.IsSelfStitch(), 0);
    // The neighbours form a ring in list order a, b, e: the one after the last is the first again.
    EXPECT_EQ(three.GetNextNeighbor(e), a);
    EXPECT_EQ(three.GetNextNeighbor(a), b);
    CStitch own;
    List(own, {a, b});
    EXPECT_EQ(own.IsSelfStitch(), 1);
}

TEST(Stitch, CopiesHoldIdsAndOwnNothing)
{
    Sewing w;
    CContour* c = w.Row(3, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s2 = w.Seg(c, 1, 2);
    auto st = std::make_unique<CStitch>(CGenString("t"), CGenString("d"), 80);
    List(*st, {s1, s2});
    CStitch copy(st.get());
    EXPECT_EQ(copy.GetID(), 80);
    // The copy lists no segments because a segment can be in one stitch at a time; taking them
    // over would empty the source, and s1 still points there.
    EXPECT_EQ(copy.GetSize(), 0);
    ASSERT_EQ(copy.GetIdCount(), 2);
    EXPECT_EQ(copy.GetIdAt(1), s2->GetID());
    EXPECT_EQ(s1->GetStitch(), st.get());

    // Destroying a stitch leaves its segments in their contours.
    st.reset();
    ASSERT_EQ(c->GetSegArr().GetSize(), 2);
    // The destructor clears the segments' pointers to it, or they would go on pointing at a stitch
    // that is gone.
    EXPECT_EQ(s1->GetStitch(), nullptr);
    // Destroying a segment takes it out of its stitch.
    EXPECT_EQ(copy.ConvIdToPtr(w.doc.get()), 1);
    // Destroys s1, so from here on the pointer must not be used.
    c->RemoveSegment(s1, w.doc.get());
    ASSERT_EQ(copy.GetSize(), 1);
    EXPECT_EQ(copy.GetAt(0), s2);
}

TEST(Stitch, IdHoldersStandInForSegmentsUntilPasted)
{
    Sewing w;
    CContour* c = w.Row(3, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s2 = w.Seg(c, 1, 2);
    CStitch src(CGenString("t"), CGenString("d"), 90);
    List(src, {s1, s2});
    src.ConvIdToQRObject();
    ASSERT_EQ(src.GetSize(), 2);
    EXPECT_NE(src.GetAt(0), s1);
    EXPECT_EQ(src.GetAt(0)->GetID(), s1->GetID());
    EXPECT_EQ(s1->GetStitch(), nullptr);
    // Searches on a list of holders are safe.
    EXPECT_EQ(src.IsSegEdge(c->GetP(0), 1), nullptr);
    src.RemoveAllSegments(w.doc.get());
    // Removing the holders must not reach through their ids to the real segments, so the contour
    // still has both.
    EXPECT_EQ(c->GetSegArr().GetSize(), 2);

    CStitch src2(CGenString("t"), CGenString("d"), 91);
    List(src2, {s1, s2});
    src2.ConvIdToQRObject();
    CStitch dst;
    // Looks up each holder's id in the document and takes the real segment, which is why dst holds
    // s1 itself.
    dst.Paste(&src2, w.doc.get());
    ASSERT_EQ(dst.GetSize(), 2);
    EXPECT_EQ(dst.GetAt(0), s1);
    EXPECT_EQ(s2->GetStitch(), &dst);
    // Pasting again adds nothing twice.
    dst.Paste(&src2, w.doc.get());
    EXPECT_EQ(dst.GetSize(), 2);
}

TEST(StitchArr, PasteMergesByTitleAndMapsNewStitches)
{
    Sewing w;
    CContour* c = w.Row(4, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s2 = w.Seg(c, 1, 2);
    CSegment* s3 = w.Seg(c, 2, 3);
    CStitchArr arr;
    arr.SetDataPtr(w.doc.get());
    CStitch* front = arr.AddStitch();
    front->SetTitle(CGenString("front"));
    List(*front, {s1});

    CStitchArr src;
    // The title differs from the existing one in case only, so its segment is to join front
    // instead of making a third stitch.
    CStitch* a = src.CreateStitch(CGenString("FRONT"), CGenString(""), 500);
    // Takes an id already used in the target on purpose, to force a new one when the stitch is
    // pasted.
    CStitch* b = src.CreateStitch(CGenString("back"), CGenString(""), front->GetID());
    src.Add(a);
    src.Add(b);
    a->Add(s2);  // listed only, as a copy in transit would be
    b->Add(s3);
    arr.Paste(&src);
    // s2 and s3 belong to stitches of arr by now, so the sources drop them from their lists before
    // src goes out of scope.
    a->RemoveAll();
    b->RemoveAll();
    ASSERT_EQ(arr.GetSize(), 2);
    EXPECT_EQ(front->GetSize(), 2);
    EXPECT_EQ(front->GetAt(1), s2);
    CStitch* back = arr.GetStitch(1);
    EXPECT_STREQ(back->GetTitle(), "back");
    // Its id was taken here: the copy got a new one and is mapped under it.
    EXPECT_NE(back->GetID(), front->GetID());
    EXPECT_EQ(w.doc->GetQRObjectById(back->GetID()), back);
    ASSERT_EQ(back->GetSize(), 1);
    EXPECT_EQ(back->GetAt(0), s3);
    EXPECT_EQ(arr.FindStitch(s3, 1), back);
    EXPECT_EQ(arr.FindStitch(CGenString("BACK")), back);
    // Point 3 is the end of s3 alone; point 2 would lie on both s2 and s3 and not give a single
    // answer.
    EXPECT_EQ(arr.IsPtOnSeg(c->GetP(3)), s3);
}

TEST(StitchArr, RemovingStitchesSegmentsAndPoints)
{
    Sewing w;
    CContour* c = w.Row(4, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s2 = w.Seg(c, 1, 2);
    CSegment* s3 = w.Seg(c, 2, 3);
    CStitchArr arr;
    arr.SetDataPtr(w.doc.get());
    CStitch* a = arr.AddStitch();
    CStitch* b = arr.AddStitch();
    List(*a, {s1, s2});
    List(*b, {s3});

    // A point's segments leave their stitch and their contour.
    EXPECT_EQ(arr.RemovePoint(c->GetP(3)->GetID()), 1);
    EXPECT_EQ(b->GetSize(), 0);
    EXPECT_EQ(c->GetSegArr().GetSize(), 2);
    EXPECT_EQ(arr.RemovePoint(c->GetP(3)->GetID()), 0);

    EXPECT_EQ(arr.RemoveSegment(s2, w.doc.get(), 1), 1);
    EXPECT_EQ(a->GetSize(), 1);
    EXPECT_EQ(s2->GetStitch(), nullptr);
    // Unlike RemovePoint, this takes the segment out of its stitch only, and the contour keeps it.
    EXPECT_EQ(c->GetSegArr().GetSize(), 2);
    EXPECT_EQ(arr.RemoveSegment(s2, w.doc.get(), 0), 0);

    // Removing a stitch destroys its segments, which leave their contour first.
    const int sid = s1->GetID();
    arr.RemoveStitch(a);
    EXPECT_EQ(arr.GetSize(), 1);
    ASSERT_EQ(c->GetSegArr().GetSize(), 1);
    // s2 survives because it had left the stitch a before that was removed.
    EXPECT_EQ(c->GetSegArr().GetAt(0), s2);
    EXPECT_EQ(w.doc->GetQRObjectById(sid), nullptr);
    CStitch foreign;
    arr.RemoveStitch(&foreign);  // not one of ours: nothing happens
    EXPECT_EQ(arr.GetSize(), 1);
}

TEST(StitchArr, AssignmentCopiesAndSetAllIdsMaps)
{
    Sewing w;
    CContour* c = w.Row(3, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CStitchArr arr;
    CStitch* a = arr.CreateStitch(CGenString("x"), CGenString("y"), 300);
    arr.Add(a);
    List(*a, {s1});
    CStitchArr copy(arr);
    ASSERT_EQ(copy.GetSize(), 1);
    // The array copy makes stitches of its own, which hold the segment ids while the segments stay
    // with a.
    EXPECT_NE(copy.GetStitch(0), a);
    EXPECT_EQ(copy.GetStitch(0)->GetIdAt(0), s1->GetID());
    copy.SetDataPtr(w.doc.get());
    copy.SetAllIDs();
    EXPECT_EQ(w.doc->GetQRObjectById(300), copy.GetStitch(0));
    // A second stitch under the same id is refused by the map and dropped.
    CStitchArr clash(arr);
    clash.SetDataPtr(w.doc.get());
    clash.SetAllIDs();
    // Here a taken id costs the stitch its place, whereas Paste gives the newcomer a fresh id.
    EXPECT_EQ(clash.GetSize(), 0);
    copy.ResetIDs();
    EXPECT_EQ(copy.GetStitch(0)->GetID(), -1);
}

TEST(StitchSew, OnlyTwoSegmentStitchesAreSewn)
{
    Sewing w;
    CContour* c = w.Row(11, 1.0, 0.0);
    CContour* d = w.Row(6, 2.0, 5.0);
    CSegment* a = w.Seg(c, 0, 10);
    CSegment* b = w.Seg(d, 0, 5);
    CSegment* e = w.Seg(d, 1, 2);
    CStitch one;
    List(one, {a});
    // Has to run before three is filled, since listing a there takes it out of this stitch.
    EXPECT_EQ(one.SewStitch(), 0);
    EXPECT_EQ(one.RearrangePoints(), 0);
    CStitch three;
    List(three, {a, b, e});
    EXPECT_EQ(three.SewStitch(), 0);
    EXPECT_EQ(three.RearrangePoints(), 0);
    EXPECT_EQ(c->GetSize(), 11);
    EXPECT_EQ(d->GetSize(), 6);
}

TEST(StitchSew, EqualCountsChangeNothing)
{
    Sewing w;
    CContour* c = w.Row(11, 1.0, 0.0);
    CContour* d = w.Row(11, 2.0, 5.0);
    CStitch st;
    // The rows are 10 and 20 long but have 10 steps each. Sewing compares the number of points,
    // not the lengths, so there is nothing to do.
    List(st, {w.Seg(c, 0, 10), w.Seg(d, 0, 10)});
    EXPECT_EQ(st.SewStitch(), 0);
    EXPECT_EQ(c->GetSize(), 11);
    EXPECT_EQ(d->GetSize(), 11);
}

TEST(StitchSew, ThinsTheDenserSegment)
{
    Sewing w;
    CContour* c = w.Row(11, 1.0, 0.0);  // nA = 10
    CContour* d = w.Row(6, 2.0, 5.0);   // nB = 5
    CSegment* a = w.Seg(c, 0, 10);
    CSegment* b = w.Seg(d, 0, 5);
    CStitch st;
    List(st, {a, b});
    // Any point from index 5 to 9 would do, as those are the ones that go. The id is read now
    // because the point will no longer exist.
    const int droppedId = c->GetP(7)->GetID();
    EXPECT_EQ(st.SewStitch(), 1);
    // B's walk ends first; A drops its points from there to its end.
    ASSERT_EQ(c->GetSize(), 6);
    EXPECT_EQ(d->GetSize(), 6);
    // A keeps x = 0, 1, 2, 3, 4 and its end at 10: five of eleven points are gone, and both
    // segments have 5 steps.
    EXPECT_EQ(c->IndexOf(a->GetEnd()) - c->IndexOf(a->GetStart()), 5);
    EXPECT_DOUBLE_EQ(c->GetP(4)->x, 4.0);
    EXPECT_DOUBLE_EQ(c->GetP(5)->x, 10.0);
    // The removed points left the map.
    EXPECT_EQ(w.doc->GetQRObjectById(droppedId), nullptr);
}

TEST(StitchSew, RespacesBothSegmentsToTheDrapeSpacing)
{
    Sewing w;
    CContour* c = w.Row(3, 6.0, 0.0);  // a stretch of 12
    CContour* d = w.Row(2, 9.0, 5.0);  // a stretch of 9
    CSegment* a = w.Seg(c, 0, 2);
    CSegment* b = w.Seg(d, 0, 1);
    CStitch st;
    List(st, {a, b});
    // Without a piece the default spacing 3 holds: 12 / 3 = 4 steps on both.
    EXPECT_EQ(st.RearrangePoints(), 1);
    // The stretch of 12 sets the count; the stretch of 9 alone would give only 3 steps. With 4
    // steps on each, the points stand 12 / 4 = 3 and 9 / 4 = 2.25 apart, and the ends stay where
    // they were.
    ASSERT_EQ(c->GetSize(), 5);
    ASSERT_EQ(d->GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(c->GetP(i)->x, 3.0 * i, 1e-9);
        EXPECT_NEAR(d->GetP(i)->x, 2.25 * i, 1e-9);
    }
    EXPECT_EQ(a->GetEnd(), c->GetP(4));
}

TEST(StitchArr, DeletingSelectedPointsTakesTheirStitchedSegmentsAlong)
{
    Sewing w;
    CContour* c = w.Row(4, 1.0, 0.0);
    CSegment* s1 = w.Seg(c, 0, 1);
    CSegment* s3 = w.Seg(c, 2, 3);
    // Uses the document's own stitch array, because DeleteSelection is given nothing but the
    // document to find the stitches by.
    CStitchArr* arr = w.doc->GetStitchArr() ? w.doc->GetStitchArr() : w.doc->CreateStitchArray(nullptr);
    ASSERT_NE(arr, nullptr);
    CStitch* st = arr->AddStitch();
    List(*st, {s1, s3});

    // Point 3 is the end of s3, while s1 runs between points 0 and 1 and must be left alone.
    c->GetP(3)->SetSelected(1);
    EXPECT_EQ(c->DeleteSelection(w.doc.get()), 1);
    EXPECT_EQ(c->GetSize(), 3);
    ASSERT_EQ(st->GetSize(), 1) << "the segment ending on the deleted point leaves the stitch";
    EXPECT_EQ(st->GetAt(0), s1);
    EXPECT_EQ(c->GetSegArr().GetSize(), 1);
}
