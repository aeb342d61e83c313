/*
 * Checks how segments and segment arrays are written, read back, searched, copied and tied to the
 * objects they refer to. The record tests build byte strings by hand, then compare them with what
 * an array writes or feed them to a reader and look at the fields and the bytes left over. The
 * other tests work on ids and pointers: a segment keeps both for its contour, start, end and
 * stitch, and a document's map leads from one to the other. Arrays own the segments added to them,
 * while a stitch lists segments owned elsewhere.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/PointType.h"
#include "datrix/Segment.h"

namespace {

const char* const kSegError = "Segment read error";
const char* const kSegArrError = "Segment Array read error";
const char* const kEndMissing = "End object missing in object type";

Bytes Seg(int contour, int start, int end, int id)
{
    return Cat({I32(351), I32(contour), I32(start), I32(end), I32(id), I32(999)});
}

// In the record the segment's own id comes before the stitch id. NewSeg takes these two the other
// way round, stitch first.
Bytes Seg(int contour, int start, int end, int id, int stitch)
{
    return Cat({I32(351), I32(contour), I32(start), I32(end), I32(id), I32(stitch), I32(999)});
}

CSegment* NewSeg(int contour, int start, int end, int stitch, int id)
{
    auto* s = new CSegment(contour, start, end, stitch);
    s->SetID(id);
    return s;
}

// A stitch lists segments without owning them.
class Stitch : public CSegArr {
public:
    // With auto delete on, destroying the stitch would also destroy segments that a contour's
    // array still holds, and they would be freed twice.
    Stitch() { SetAutoDelete(0); }
};

}  // namespace

TEST(SegmentRecord, StitchIdOnlyWhenSet)
{
    CSegArr a;
    a.Add(NewSeg(5, 11, 12, -1, 20));
    a.Add(NewSeg(5, 12, 11, 7, 21));
    // A stitch id of -1 stands for none and leaves the field out of the record; 7 is written
    // between the segment's id and the end tag.
    EXPECT_EQ(Written(false, [&](CGenFile& f) { a.StoreItem(0, f); }), Seg(5, 11, 12, 20));
    EXPECT_EQ(Written(false, [&](CGenFile& f) { a.StoreItem(1, f); }), Seg(5, 12, 11, 21, 7));

    a.SetID(40);
    a.AtribOn(3);
    // The header is tag 350, id 40, attributes 3 and an end tag; then come a 16-bit count, the
    // segments, and a second end tag for the whole record.
    const Bytes record = Cat(
        {I32(350), I32(40), I32(3), I32(999), I16(2), Seg(5, 11, 12, 20), Seg(5, 12, 11, 21, 7), I32(999)});
    for (bool compact : {false, true}) {
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << a; }), record);
        ReadStream r(compact, record);
        CSegArr b;
        r.f() >> b;
        EXPECT_EQ(r.Left(), 0u);
        EXPECT_EQ(b.GetID(), 40);
        EXPECT_EQ(b.Atribs(), 3u);
        ASSERT_EQ(b.GetSize(), 2);
        EXPECT_EQ(b.GetAt(0)->GetIdContour(), 5);
        EXPECT_EQ(b.GetAt(0)->GetIdStart(), 11);
        EXPECT_EQ(b.GetAt(0)->GetIdEnd(), 12);
        EXPECT_EQ(b.GetAt(0)->GetID(), 20);
        EXPECT_EQ(b.GetAt(0)->GetIdStitch(), -1);
        EXPECT_EQ(b.GetAt(1)->GetIdStitch(), 7);
    }
}

// A value of 999 where attributes or a stitch id may stand is told from the end tag
// by what follows it.
TEST(SegmentRecord, NineNineNineLooksAhead)
{
    // After its own id, a last segment without a stitch is followed by 999, 999, 420, and one
    // whose stitch is 999 by 999, 999, 999. Two values do not tell them apart, so the third has to
    // be seen, and the 420 stands there for that.
    const Bytes after = I32(420);  // the contour's next block follows its segments
    struct Case {
        const char* what;
        Bytes record;
        unsigned long atribs;
        std::vector<int> stitches;
    } cases[] = {
        {"attributes 999, no segments",
         Cat({I32(350), I32(40), I32(999), I32(999), I16(0), I32(999)}),
         999,
         {}},
        {"attributes 999, a segment",
         Cat({I32(350), I32(40), I32(999), I32(999), I16(1), Seg(5, 1, 2, 3), I32(999)}),
         999,
         {-1}},
        {"no attributes, no segments", Cat({I32(350), I32(40), I32(999), I16(0), I32(999)}), 5, {}},
        {"no attributes, a segment",
         Cat({I32(350), I32(40), I32(999), I16(1), Seg(5, 1, 2, 3), I32(999)}),
         5,
         {-1}},
        {"stitch 999 before another segment",
         Cat({I32(350), I32(40), I32(0), I32(999), I16(2), Seg(5, 1, 2, 3, 999), Seg(5, 2, 1, 4), I32(999)}),
         0,
         {999, -1}},
        {"stitch 999 on the last segment",
         Cat({I32(350), I32(40), I32(0), I32(999), I16(2), Seg(5, 1, 2, 3), Seg(5, 2, 1, 4, 999), I32(999)}),
         0,
         {-1, 999}},
        {"both stitches 999",
         Cat({I32(350), I32(40), I32(0), I32(999), I16(2), Seg(5, 1, 2, 3, 999), Seg(5, 2, 1, 4, 999),
              I32(999)}),
         0,
         {999, 999}},
    };
    for (const Case& c : cases) {
        ReadStream r(false, Cat({c.record, after}));
        CSegArr a;
        // Attributes set beforehand show what reading does with them: a record that has the field
        // replaces 5 (by 0 or 999), one without it leaves 5 in place.
        a.AtribOn(5);
        ASSERT_EQ(ErrorText([&] { r.f() >> a; }), "") << c.what;
        EXPECT_EQ(a.Atribs(), c.atribs) << c.what;
        ASSERT_EQ(a.GetSize(), int(c.stitches.size())) << c.what;
        for (size_t i = 0; i < c.stitches.size(); ++i)
            EXPECT_EQ(a.GetAt(int(i))->GetIdStitch(), c.stitches[i]) << c.what;
        EXPECT_EQ(r.Left(), 4u) << c.what;  // the next block is untouched
    }

    // What our writer makes of such values reads back the same.
    CSegArr a;
    a.AtribOn(999);
    a.Add(NewSeg(5, 1, 2, 999, 3));
    a.Add(NewSeg(5, 2, 1, 999, 4));
    ReadStream r(false, Cat({Written(false, [&](CGenFile& f) { f << a; }), after}));
    CSegArr b;
    r.f() >> b;
    EXPECT_EQ(b.Atribs(), 999u);
    ASSERT_EQ(b.GetSize(), 2);
    EXPECT_EQ(b.GetAt(0)->GetIdStitch(), 999);
    EXPECT_EQ(b.GetAt(1)->GetIdStitch(), 999);
    EXPECT_EQ(r.Left(), 4u);
}

TEST(SegmentRecord, LookAheadInAFile)
{
    TempDir dir;
    const std::string path = dir.File("segs.bin");
    WriteAll(path, Cat({Head(false, 1.3), I32(350), I32(40), I32(999), I32(999), I16(1), Seg(5, 1, 2, 3, 999),
                        I32(999), I32(420)}));
    CGenFile f;
    ASSERT_EQ(f.Open(path.c_str(), 1), 1);
    CSegArr a;
    f >> a;
    int next = 0;
    // Reading the next integer shows the file position: 420 comes back if what was read ahead has
    // been returned to the stream, otherwise a later value or a failure.
    f >> next;
    EXPECT_EQ(a.Atribs(), 999u);
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.GetAt(0)->GetIdStitch(), 999);
    EXPECT_EQ(next, 420);
    EXPECT_EQ(f.Failed(), 0);
}

TEST(SegmentRecord, DamagedRecordsFail)
{
    // Each record breaks one rule: tag 352 in place of 351, 8 where the end tag belongs after
    // stitch id 7, 4 where it belongs after attributes 3, and a count of 100 with one segment
    // behind it.
    struct Case {
        const char* what;
        Bytes record;
        const char* text;
    } cases[] = {
        {"segment type",
         Cat({I32(350), I32(1), I32(0), I32(999), I16(1), I32(352), I32(5), I32(1), I32(2), I32(3), I32(999),
              I32(999)}),
         kSegError},
        {"stitch id without end",
         Cat({I32(350), I32(1), I32(0), I32(999), I16(1), I32(351), I32(5), I32(1), I32(2), I32(3), I32(7),
              I32(8), I32(999)}),
         kSegError},
        {"attributes without end", Cat({I32(350), I32(1), I32(3), I32(4), I16(0), I32(999)}), kSegArrError},
        {"count beyond the stream",
         Cat({I32(350), I32(1), I32(3), I32(999), I16(100), Seg(5, 1, 2, 3), I32(999)}), kEndMissing},
    };
    for (const Case& c : cases) {
        ReadStream r(false, c.record);
        CSegArr a;
        EXPECT_EQ(ErrorText([&] { r.f() >> a; }), c.text) << c.what;
    }
    const Bytes good =
        Cat({I32(350), I32(1), I32(3), I32(999), I16(2), Seg(5, 1, 2, 3, 9), Seg(5, 2, 1, 4), I32(999)});
    // No cut may pass as a complete record, not even the one that lacks just the last byte of the
    // closing end tag.
    for (size_t len = 0; len < good.size(); ++len) {
        ReadStream r(false, Prefix(good, len));
        CSegArr a;
        const std::string text = ErrorText([&] { r.f() >> a; });
        EXPECT_TRUE(text == kSegError || text == kSegArrError || text == kEndMissing) << len << " " << text;
    }
}

TEST(Segment, IsPtOnSegAcrossTheWrap)
{
    CPointType pts[10];
    for (int i = 0; i < 10; ++i)
        pts[i].SetContourIndex(i);
    CSegArr a;
    CSegment* s = NewSeg(1, 0, 0, -1, 5);
    s->SetStart(&pts[8]);
    s->SetEnd(&pts[2]);
    a.Add(s);
    // Start is at index 8 and end at 2, yet the range is taken from the lower to the higher index,
    // both included: points 2 to 8 are on the segment, while 9, 0 and 1 are not.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.IsPtOnSeg(&pts[i]), (i >= 2 && i <= 8) ? s : nullptr) << i;
    // The second argument picks the edge: 1 asks for the start, 0 for the end.
    EXPECT_EQ(a.IsSegEdge(&pts[8], 1), s);
    EXPECT_EQ(a.IsSegEdge(&pts[8], 0), nullptr);
    EXPECT_EQ(a.IsSegEdge(&pts[2], 0), s);
    a.ReverseSegs();
    EXPECT_EQ(s->GetStart(), &pts[2]);
    EXPECT_EQ(a.IsPtOnSeg(&pts[5]), s);
}

TEST(Segment, FindingAndComparing)
{
    CSegArr a;
    CSegment* s1 = NewSeg(1, 10, 11, -1, 100);
    CSegment* s2 = NewSeg(1, 12, 13, -1, 101);
    a.Add(s1);
    a.Add(s2);
    // Shares contour 1 and end 13 with s2 but has start 99 instead of 12, which still counts as
    // equal; the ids of s2 on contour 2 do not.
    CSegment probe(1, 99, 13, -1);
    EXPECT_EQ(probe == *s2, 1);
    EXPECT_EQ(CSegment(2, 12, 13, -1) == *s2, 0);
    // With 0 the search goes by equality and finds s2 for the probe; with 1 it wants the very
    // object, and the probe itself is not in the array.
    EXPECT_EQ(a.FindSegment(&probe, 0), s2);
    EXPECT_EQ(a.FindSegment(&probe, 1), nullptr);
    EXPECT_EQ(a.FindSegment(s1, 1), s1);
    EXPECT_EQ(a.FindSegByPtId(12), s2);
    EXPECT_EQ(a.FindSegByPtId(11), s1);
    EXPECT_EQ(a.FindSegByPtId(14), nullptr);
    EXPECT_EQ(a.GetSegmentIndex(s2), 1);
    EXPECT_EQ(a.GetSegmentIndex(&probe), -1);
    EXPECT_EQ(a.AtribOn(0x5), 0x5u);
    EXPECT_EQ(a.AtribOff(0x4), 0x1u);
    s1->Reverse();
    EXPECT_EQ(s1->GetIdStart(), 11);
    EXPECT_EQ(s1->GetIdEnd(), 10);
}

TEST(Segment, StitchListsFollowTheSegments)
{
    auto stitch = std::make_unique<Stitch>();
    stitch->SetID(60);
    CSegArr owner;
    CSegment* s1 = NewSeg(1, 10, 11, -1, 100);
    CSegment* s2 = NewSeg(1, 12, 13, -1, 101);
    owner.Add(s1);
    owner.Add(s2);
    s1->SetStitch(stitch.get());
    s2->SetStitch(stitch.get());
    EXPECT_EQ(s1->GetIdStitch(), 60);
    owner.AddSegsToStitchs();
    owner.AddSegsToStitchs();  // listed once
    EXPECT_EQ(stitch->GetSize(), 2);

    // Destroying a segment drops it from its stitch.
    EXPECT_EQ(owner.RemoveSegment(s1, nullptr), 1);
    EXPECT_EQ(stitch->GetSize(), 1);
    EXPECT_EQ(stitch->GetAt(0), s2);
    // s1 has been destroyed by now, so this call may use it as an address to search for and must
    // not read through it.
    EXPECT_EQ(owner.RemoveSegment(s1, nullptr), 0);

    // A segment moved to another stitch leaves the first one's list.
    Stitch other;
    other.SetID(61);
    s2->SetStitch(&other);
    EXPECT_EQ(stitch->GetSize(), 0);
    s2->AddSegToStitch();
    EXPECT_EQ(other.GetSize(), 1);

    // Destroying a stitch leaves its segments in their contour, forgetting it.
    s2->SetStitch(stitch.get());
    s2->AddSegToStitch();
    // At this point s2 is in the stitch's list. The stitch has to clear the pointer in s2 as it
    // goes, or the owner would later destroy a segment that reaches for a freed stitch.
    stitch.reset();
    EXPECT_EQ(s2->GetStitch(), nullptr);
    EXPECT_EQ(owner.GetSize(), 1);
    EXPECT_EQ(other.GetSize(), 0);
}

TEST(Segment, CopiesKeepOrDropPointers)
{
    // Points and stitch are declared before the arrays and so destroyed after them: a segment that
    // goes still reaches its stitch to leave the list.
    CPointType a, b;
    Stitch stitch;
    stitch.SetID(70);
    CSegArr src;
    src.AtribOn(9);
    CSegment* s = NewSeg(1, 10, 11, -1, 100);
    s->SetStart(&a);
    s->SetEnd(&b);
    s->SetStitch(&stitch);
    s->AddSegToStitch();
    src.Add(s);

    CSegArr fields(&src);
    EXPECT_EQ(fields.Atribs(), 9u);
    ASSERT_EQ(fields.GetSize(), 1);
    EXPECT_NE(fields.GetAt(0), s);
    EXPECT_EQ(fields.GetAt(0)->GetStart(), &a);
    EXPECT_EQ(fields.GetAt(0)->GetStitch(), &stitch);
    EXPECT_EQ(stitch.GetSize(), 1);  // the copy is not listed

    CSegArr ids;
    // The segment put in first has to vanish, as assignment replaces the contents. It takes over
    // ids and attributes but leaves the pointers null, while construction from a pointer to an
    // array keeps them.
    ids.Add(NewSeg(3, 3, 3, -1, 3));
    ids = src;
    ASSERT_EQ(ids.GetSize(), 1);
    EXPECT_EQ(ids.Atribs(), 9u);
    EXPECT_EQ(ids.GetAt(0)->GetID(), 100);
    EXPECT_EQ(ids.GetAt(0)->GetIdStitch(), stitch.GetID());
    EXPECT_EQ(ids.GetAt(0)->GetStart(), nullptr);
    EXPECT_EQ(ids.GetAt(0)->GetStitch(), nullptr);

    CSegment fromPtr(s);
    EXPECT_EQ(fromPtr.GetIdEnd(), 11);
    EXPECT_EQ(fromPtr.GetEnd(), nullptr);
    CSegment empty;
    EXPECT_EQ(empty.GetIdStart(), -1);
    EXPECT_EQ(empty.GetIdStitch(), -1);
}

TEST(Segment, IdsPointersAndTheDocument)
{
    CAllData doc;
    CContour contour(OBJ_CONTOUR_INTERNAL);
    CPointInfo p1(1, 0), p2(2, 0);
    Stitch stitch;
    doc.AddQRObjectToMap(&contour);
    doc.AddQRObjectToMap(&p1);
    doc.AddQRObjectToMap(&p2);
    doc.AddQRObjectToMap(&stitch);

    CSegArr a;
    CSegment* s = NewSeg(contour.GetID(), p1.GetID(), p2.GetID(), stitch.GetID(), -1);
    a.Add(s);
    a.Add(NewSeg(contour.GetID(), 555, p2.GetID(), -1, -1));
    a.ConnectPtrByIds(&doc);
    EXPECT_EQ(s->GetContour(), &contour);
    EXPECT_EQ(s->GetStart(), &p1);
    EXPECT_EQ(s->GetEnd(), &p2);
    EXPECT_EQ(s->GetStitch(), &stitch);
    EXPECT_EQ(a.GetAt(1)->GetStart(), nullptr);  // unknown id

    // p2 is the end of both segments, yet its pointer is expected to be s and not the second one,
    // whose start was not found.
    a.SetPtPointers();
    EXPECT_EQ(p1.GetBag1Ptr(), s);
    EXPECT_EQ(p2.GetBag1Ptr(), s);

    s->ResetIDs();
    EXPECT_EQ(s->GetIdStart(), -1);
    s->SetIdsByPtrs();
    EXPECT_EQ(s->GetIdStart(), p1.GetID());
    EXPECT_EQ(s->GetIdContour(), contour.GetID());
    EXPECT_EQ(s->GetIdStitch(), stitch.GetID());

    // Segments without all four pointers go.
    a.RemoveDisconnected(&doc);
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.GetAt(0), s);

    // Mapping: a segment the map refuses (its id taken) is dropped.
    a.Add(NewSeg(1, 2, 3, -1, p1.GetID()));
    a.SetAllIDs(&doc);
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(doc.GetQRObjectById(s->GetID()), s);
    // s is counted here already. The new segment adds one, as s is not mapped twice; removing both
    // then gives mapped + 1 - 2 = mapped - 1.
    const int mapped = doc.GetMap().GetCount();
    a.Add(NewSeg(1, 2, 3, -1, -1));
    a.SetAllIDs(&doc);
    EXPECT_EQ(doc.GetMap().GetCount(), mapped + 1);
    a.RemoveAllSegments(&doc);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(doc.GetMap().GetCount(), mapped - 1);
    EXPECT_EQ(stitch.GetSize(), 0);

    CSegArr r;
    r.Add(NewSeg(1, 2, 3, 4, 5));
    r.ResetIDs();
    EXPECT_EQ(r.GetAt(0)->GetID(), -1);
    EXPECT_EQ(r.GetAt(0)->GetIdContour(), -1);
    EXPECT_EQ(r.GetAt(0)->GetIdStitch(), -1);
}
