// Stitches as the editor edits them: palette colours for new stitches, the stitch of a
// picked segment made current, the current segment deleted from stitch and contour.
#include <gtest/gtest.h>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "platform/testing/TestEnv.h"
#include "renderix/drawables/DrawDocument.h"

namespace {

using platform::RGB;

// Edits the stitches of a document whose piece has one outline of six points in a row. Seg makes a
// segment between two of those points, and Stitch gathers such segments into a new stitch. The
// tests then follow the selection: AddStitch makes its stitch current, SelectSegment moves the
// choice to a segment and its stitch, and DeleteCurrSeg acts on that choice and clears it.
class StitchEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CElement* piece = doc.GetElementArray()->AddNewElem();
        outline = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        for (int i = 0; i < 6; ++i) {
            CPointInfo p(i * 10.0, 0);
            outline->AddPoint(&p);
        }
        outline->SetDataPtr(&doc);
        // Seg names its contour and points by id, so the ids must be given out after the points
        // are added and before the first segment is made.
        outline->SetAllIds(&doc);
    }
    CSegment* Seg(int from, int to)
    {
        CSegment s(outline->GetID(), outline->GetP(from)->GetID(), outline->GetP(to)->GetID(), -1);
        // Work goes on with the pointer AddSegment returns, not with the local s. It is the one
        // entered in the document's map, and the tests later compare it by address.
        CSegment* t = outline->AddSegment(s);
        doc.AddQRObjectToMap(t);
        t->SetPtrsByIds(&doc);
        return t;
    }
    CUISegArr* Stitch(std::initializer_list<CSegment*> segs)
    {
        auto* st = static_cast<CUISegArr*>(doc.Stitches()->AddStitch());
        for (CSegment* s : segs) {
            // The link is made from both sides: the segment knows its stitch and the stitch lists
            // the segment.
            s->SetStitch(st);
            st->Add(s);
        }
        return st;
    }

    // Declared before the document, so it is set up before the document is made and outlives it.
    platform::testing::TestEnv env{"velmora-renderix-stitches"};
    CDrawDocument doc;
    CContour* outline = nullptr;
};

TEST_F(StitchEditTest, NewStitchesTakeThePaletteInTurn)
{
    const platform::Color expected[] = {RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 125, 125), RGB(125, 0, 125),
                                        RGB(6, 160, 250)};
    CUIStitchArr* stitches = doc.Stitches();
    ASSERT_EQ(stitches->Palette().size(), 24u);
    std::vector<CUISegArr*> made;
    // One more than the 24 palette entries, so the last stitch, index 24, comes back to entry 0.
    // The fifth expected colour belongs to the palette's last entry, index 23.
    for (int i = 0; i < 25; ++i) {
        made.push_back(static_cast<CUISegArr*>(stitches->AddStitch()));
        EXPECT_EQ(stitches->GetCurrStitch(), made.back());
        EXPECT_EQ(made.back()->GetDataPtr(), &doc);
    }
    EXPECT_EQ(made[0]->GetColor(), expected[0]);
    EXPECT_EQ(made[1]->GetColor(), expected[1]);
    EXPECT_EQ(made[2]->GetColor(), expected[2]);
    EXPECT_EQ(made[3]->GetColor(), expected[3]);
    EXPECT_EQ(made[23]->GetColor(), expected[4]);
    EXPECT_EQ(made[24]->GetColor(), expected[0]);  // round again
    // Selected, a stitch shows red whatever its own colour.
    CSegment* s = Seg(0, 1);
    s->SetStitch(made[1]);
    made[1]->Add(s);
    ASSERT_EQ(stitches->SelectSegment(*s), made[1]);
    EXPECT_EQ(made[1]->GetDisplayColor(), RGB(255, 0, 0));
    // Clearing drops the current segment as well and gives the stitch its own blue back.
    stitches->ClearSelection();
    EXPECT_EQ(made[1]->GetDisplayColor(), RGB(0, 0, 255));
    EXPECT_EQ(stitches->GetCurrSeg(), nullptr);
}

TEST_F(StitchEditTest, APickedSegmentSelectsItsStitchAndDeletesFromStitchAndContour)
{
    CSegment* a = Seg(0, 1);
    CSegment* b = Seg(2, 3);
    CSegment* c = Seg(4, 5);
    CUISegArr* first = Stitch({a, b});
    CUISegArr* second = Stitch({c});
    CUIStitchArr* stitches = doc.Stitches();

    // Equal (same contour, same start) rather than the same object.
    CSegment pick(outline->GetID(), outline->GetP(2)->GetID(), -1, -1);
    pick.SetPtrsByIds(&doc);
    ASSERT_EQ(stitches->SelectSegment(pick), first);
    // The stitch's own segment b becomes current, not the local one used for picking, so pick need
    // not outlive the call.
    EXPECT_EQ(stitches->GetCurrSeg(), b);

    // A segment of no stitch changes nothing.
    CSegment none(outline->GetID() + 1000, -5, -6, -1);
    EXPECT_EQ(stitches->SelectSegment(none), nullptr);
    EXPECT_EQ(stitches->GetCurrStitch(), first);

    // All three segments are on the outline here. The count falls to 2 when b goes and to 1 when c
    // goes.
    const int before = outline->GetSegArr().GetSize();
    EXPECT_NE(stitches->DeleteCurrSeg(), 0);
    EXPECT_EQ(first->GetSize(), 1);
    EXPECT_EQ(first->GetAt(0), a);
    EXPECT_EQ(outline->GetSegArr().GetSize(), before - 1);
    EXPECT_EQ(outline->GetSegArr().GetSegmentIndex(b), -1);
    EXPECT_EQ(stitches->GetSize(), 2);
    // Deleting does not move on to a neighbouring segment, so a new selection is needed before the
    // next deletion.
    EXPECT_EQ(stitches->DeleteCurrSeg(), 0);  // nothing current any more

    // The last segment of a stitch takes the stitch along.
    ASSERT_EQ(stitches->SelectSegment(*c), second);
    EXPECT_NE(stitches->DeleteCurrSeg(), 0);
    // The second stitch held only c, so it leaves the list with it, and no stitch is current until
    // another is chosen.
    EXPECT_EQ(stitches->GetSize(), 1);
    EXPECT_EQ(stitches->GetStitch(0), first);
    EXPECT_EQ(stitches->GetCurrStitch(), nullptr);
    EXPECT_EQ(outline->GetSegArr().GetSize(), before - 2);
}

}  // namespace
