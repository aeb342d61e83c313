// A pattern maker selects a stretch of the sample front's outline with the select tool
// (a click and a Ctrl click), copies it with Edit > Segment buffer > Copy to segment
// buffer, looks at it in the Segment buffer dialog, reverses it twice and mirrors it, and
// lays it into the front between two clicks with Place segment. The placed contour then
// goes with Edit > Copy internal elements and Paste internal elements into another piece,
// at its place from that piece's centre; after the design is saved and reopened (which
// empties the buffer) the stretch is copied again, fitted into a section of the front's
// outline and taken back by Undo. Judged by
// the dialog's preview, the board's pixels, the Undo item and the pieces of the saved and
// reopened file.
#include <cmath>
#include <string>

#include "patrona/commands/InternalsCopy.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/dialogs/SegmentBufferDlg.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ChordInside.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioSegmentBuffer : public ProgramScreenTest {
protected:
    void TearDown() override
    {
        ClearContourSegment();
        ClearInternalsBuffer();
        ProgramScreenTest::TearDown();
    }
    // Grading > Sizes: a size XS inserted before S (the second row), then OK.
    void InsertXsBeforeS()
    {
        AnswerDialog([](platform::Dialog& d) {
            CSizesPage& page = dynamic_cast<CSizesMasterDlg&>(d).SizesPage();
            platform::Window& grid = *page.Grid().Control();
            ASSERT_TRUE(platform::qt::ClickGridCell(grid, 1, SizesGridCtrl::NameCol));
            platform::Window* insert = page.GetDlgItem(CSizesPage::InsertBefore);
            ASSERT_TRUE(
                platform::qt::SendMouse(*insert, platform::MouseEvent::LDown, {4, 4}, platform::MK_LBUTTON));
            ASSERT_TRUE(platform::qt::SendMouse(*insert, platform::MouseEvent::LUp, {4, 4}));
            Pump();
            ASSERT_TRUE(platform::qt::TypeInCell(grid, 1, SizesGridCtrl::NameCol, "XS"));
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    }
    // Each point of `to` graded as the point of `from` it stands for (from + offset): the
    // steps from the base size alike in every size.
    template <class From, class To>
    static void ExpectGradedAlike(const From& from, int offset, const To& to, int count)
    {
        const int base = Design().BaseSizeIndex;
        for (int k = 0; k < count; ++k)
            for (int q = 0; q < Design().SizeCount; ++q) {
                const CContourPoint& f = *from.GetPointAt(offset + k);
                const CContourPoint& t = *to.GetPointAt(k);
                EXPECT_NEAR(t.GetXAtSize(q) - t.GetXAtSize(base), f.GetXAtSize(q) - f.GetXAtSize(base), 1e-6)
                    << "point " << k << " size " << Design().SizeTable[q].GetName();
                EXPECT_NEAR(t.GetYAtSize(q) - t.GetYAtSize(base), f.GetYAtSize(q) - f.GetYAtSize(base), 1e-6)
                    << "point " << k << " size " << Design().SizeTable[q].GetName();
            }
    }
    static Celement& Current() { return *Design().PieceArray->GetAt(Design().CurrentPieceIndex); }
    static Cpoint_type Base(const CContourPoint& p) { return {p.GetX(), p.GetY()}; }
    static Cpoint_type Mid(const Cpoint_type& a, const Cpoint_type& b)
    {
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    // The signed distance of p from the line a-b, as a share of the line's length.
    static double Bulge(const Cpoint_type& a, const Cpoint_type& b, const Cpoint_type& p)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return (dx * (p.y - a.y) - dy * (p.x - a.x)) / (dx * dx + dy * dy);
    }
    static std::vector<CspContour*> Contours(Celement& piece)
    {
        std::vector<CspContour*> found;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s))
                found.push_back(c);
        return found;
    }
    static Cpoint_type Centre(Celement& piece)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    }
    // Three outline points in a row, the middle one well off the line through the others.
    static int FindBentStretch(Celement& piece)
    {
        const int n = piece.GetPointCount();
        for (int i = 0; i + 2 < n; ++i) {
            const Cpoint_type a = Base(*piece.GetPointAt(i)), m = Base(*piece.GetPointAt(i + 1)),
                              b = Base(*piece.GetPointAt(i + 2));
            if (std::hypot(b.x - a.x, b.y - a.y) > 5 && std::fabs(Bulge(a, b, m)) > 0.1)
                return i;
        }
        return -1;
    }
};

TEST_F(ProgramScenarioSegmentBuffer, AStretchIsCopiedMirroredPlacedAndItsContourPastedIntoAnotherPiece)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement& front = Current();
    const std::string frontName = front.GetName();
    const int first = FindBentStretch(front);
    ASSERT_GE(first, 0) << "the front has a bent stretch of three points";
    const Cpoint_type s0 = Base(*front.GetPointAt(first)), s1 = Base(*front.GetPointAt(first + 1)),
                      s2 = Base(*front.GetPointAt(first + 2));

    // The stretch selected: its first point clicked, its last one with Ctrl; then copied.
    EXPECT_FALSE(main->QueryCommand(106).enabled);
    EXPECT_FALSE(main->QueryCommand(108).enabled);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(s0.x, s0.y);
    Click(s2.x, s2.y, platform::MK_CONTROL);
    ASSERT_TRUE(front.GetPointAt(first + 1)->IsSelected());
    const std::string undoBefore = UndoItem();
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Copy to segment buffer"}));
    ASSERT_TRUE(HasContourSegment());
    ASSERT_EQ(ContourSegmentBuffer().previewPath->GetCount(), 3);
    EXPECT_EQ(UndoItem(), undoBefore) << "the copy is no step of the design";

    // The dialog: reversed twice the preview is as it was; mirrored it changes.
    int reversedChanged = -1, backAgain = -1, mirroredChanged = -1;
    AnswerDialog([&](platform::Dialog& d) {
        auto grab = [&d] {
            d.UpdateWindow();
            Pump();
            auto b = platform::qt::GrabWidget(d);
            return b ? *b : platform::Bitmap{};
        };
        const platform::Bitmap shown = grab();
        d.SendCommand(CSegmentBufferDlg::ReverseButton);
        const platform::Bitmap reversed = grab();
        reversedChanged = ChangedPixels(shown, reversed);
        d.SendCommand(CSegmentBufferDlg::ReverseButton);
        backAgain = ChangedPixels(shown, grab());
        d.SendCommand(CSegmentBufferDlg::MirrorButton);
        mirroredChanged = ChangedPixels(shown, grab());
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Segment buffer..."}));
    EXPECT_GT(reversedChanged, 10) << "the start cross moves to the other end";
    EXPECT_EQ(backAgain, 0);
    EXPECT_GT(mirroredChanged, 20) << "the mirrored segment shows";

    // Placed between two clicks inside the front: the mirrored bend on the other side.
    Cpoint_type a, b;
    ASSERT_TRUE(FindChordInside(front, a, b));
    const Cpoint_type p1 = Mid(a, Mid(a, b)), p2 = Mid(Mid(a, b), b);
    const size_t contours = Contours(front).size();
    const platform::Bitmap plain = GrabBoard();
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Place segment"}));
    Click(p1.x, p1.y);
    Click(p2.x, p2.y);
    ASSERT_EQ(Contours(front).size(), contours + 1);
    CspContour* placed = Contours(front).back();
    ASSERT_EQ(placed->GetPointCount(), 3);
    const Cpoint_type q0 = placed->GetPointAtSize(0, Design().BaseSizeIndex),
                      q1 = placed->GetPointAtSize(1, Design().BaseSizeIndex),
                      q2 = placed->GetPointAtSize(2, Design().BaseSizeIndex);
    EXPECT_NEAR(std::hypot(q2.x - q0.x, q2.y - q0.y), std::hypot(p2.x - p1.x, p2.y - p1.y), 0.5);
    EXPECT_NEAR(Bulge(q0, q2, q1), -Bulge(s0, s2, s1), 1e-6) << "mirrored";
    EXPECT_GT(ChangedPixels(plain, GrabBoard()), 20) << "the placed contour shows";
    EXPECT_EQ(UndoItem(), "&Undo Internal contour");
    Shot("segment-buffer-placed");
    const Cpoint_type fromCentre(q0.x - Centre(front).x, q0.y - Centre(front).y);

    // The placed contour (selected) copied into another piece.
    ASSERT_TRUE(placed->GetSelection() != 0);
    ASSERT_TRUE(Choose({"Edit", "Copy internal elements"}));
    ASSERT_NE(InternalsBuffer(), nullptr);
    ClickCell(1);
    Celement& other = Current();
    ASSERT_NE(&other, &front);
    const std::string otherName = other.GetName();
    const size_t otherContours = Contours(other).size();
    const platform::Bitmap before = GrabBoard();
    ASSERT_TRUE(Choose({"Edit", "Paste internal elements"}));
    Celement& target = Current();
    ASSERT_EQ(Contours(target).size(), otherContours + 1);
    const Cpoint_type r0 = Contours(target).back()->GetPointAtSize(0, Design().BaseSizeIndex);
    EXPECT_NEAR(r0.x - Centre(target).x, fromCentre.x, 1e-6);
    EXPECT_NEAR(r0.y - Centre(target).y, fromCentre.y, 1e-6);
    EXPECT_GT(ChangedPixels(before, GrabBoard()), 20) << "the pasted contour shows";
    EXPECT_EQ(UndoItem(), "&Undo Paste internal elements");
    Shot("segment-buffer-pasted");

    // Saved and read back: both pieces keep their new contours.
    const std::string path = env.Path("segments.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    Celement* reFront = PieceNamed(frontName);
    Celement* reOther = PieceNamed(otherName);
    ASSERT_NE(reFront, nullptr);
    ASSERT_NE(reOther, nullptr);
    ASSERT_EQ(Contours(*reFront).size(), contours + 1);
    ASSERT_EQ(Contours(*reOther).size(), otherContours + 1);
    const Cpoint_type f1 = Contours(*reFront).back()->GetPointAtSize(1, Design().BaseSizeIndex);
    EXPECT_NEAR(f1.x, q1.x, 1e-3);
    EXPECT_NEAR(f1.y, q1.y, 1e-3);
    const Cpoint_type o0 = Contours(*reOther).back()->GetPointAtSize(0, Design().BaseSizeIndex);
    EXPECT_NEAR(o0.x, r0.x, 1e-3);
    EXPECT_NEAR(o0.y, r0.y, 1e-3);

    // Reading the design emptied the buffer. The reopened front's stretch is copied again and
    // fitted into a section of its outline, in one step that Undo takes back.
    EXPECT_FALSE(HasContourSegment());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement& again = Current();
    ASSERT_EQ(again.GetName(), frontName);
    EXPECT_FALSE(main->QueryCommand(108).enabled);
    const Cpoint_type c0 = Base(*again.GetPointAt(first)), c2 = Base(*again.GetPointAt(first + 2));
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(c0.x, c0.y);
    Click(c2.x, c2.y, platform::MK_CONTROL);
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Copy to segment buffer"}));
    ASSERT_TRUE(HasContourSegment());
    const int outline = again.GetPointCount();
    const Cpoint_type e0 = Base(*again.GetPointAt(first)), e1 = Base(*again.GetPointAt(first + 1));
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(e0.x, e0.y);
    Click(e1.x, e1.y, platform::MK_CONTROL);
    const platform::Bitmap straight = GrabBoard();
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Paste buffer into section"}));
    EXPECT_EQ(Current().GetPointCount(), outline + 1);
    EXPECT_EQ(UndoItem(), "&Undo Paste segment");
    EXPECT_GT(ChangedPixels(straight, GrabBoard()), 20) << "the section takes the segment's bend";
    ASSERT_TRUE(Choose({"Edit", "&Undo Paste segment"}));
    EXPECT_EQ(Current().GetPointCount(), outline);
}

// A stretch copied with its grading is laid down by size index. After a size is inserted
// (Grading > Sizes, XS before S) the buffered sizes no longer stand where the design's do:
// the buffer is let go, and a stretch copied afresh is pasted with every size's grading
// where it belongs, judged against the front's own stretch.
TEST_F(ProgramScenarioSegmentBuffer, ASizeInsertedAfterTheCopyLetsTheBufferedGradingGo)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const auto copyStretch = [this] {
        Celement& front = *Design().PieceArray->GetAt(0);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Click(front.GetPointAt(1)->GetX(), front.GetPointAt(1)->GetY());
        Click(front.GetPointAt(3)->GetX(), front.GetPointAt(3)->GetY(), platform::MK_CONTROL);
        ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Copy to segment buffer"}));
        ASSERT_TRUE(HasContourSegment());
    };
    copyStretch();

    InsertXsBeforeS();
    ASSERT_EQ(Design().SizeCount, 4);
    EXPECT_FALSE(HasContourSegment()) << "the buffer holds the sizes of the old table";
    EXPECT_FALSE(main->QueryCommand(575).enabled);

    // Copied again and pasted into the back with its grading: each size as in the front.
    copyStretch();
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Paste with grading"}));
    ClickCell(1);
    Celement& back = Current();
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Paste buffer as internal contour"}));
    const std::vector<CspContour*> pasted = Contours(back);
    ASSERT_FALSE(pasted.empty());
    const CspContour& contour = *pasted.back();
    ASSERT_EQ(contour.GetPointCount(), 3);
    ExpectGradedAlike(*Design().PieceArray->GetAt(0), 1, contour, 3);
}

// The same for Edit > Copy internal elements: a graded contour copied, a size inserted,
// and the copy is let go (Paste internal elements greyed); copied again it is pasted into
// another piece with every size's grading where it belongs.
TEST_F(ProgramScenarioSegmentBuffer, ASizeInsertedAfterACopyOfInternalsLetsTheCopyGo)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // A graded contour in the back: the front's stretch pasted with its grading (it stays
    // selected).
    Celement& front = *Design().PieceArray->GetAt(0);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(front.GetPointAt(1)->GetX(), front.GetPointAt(1)->GetY());
    Click(front.GetPointAt(3)->GetX(), front.GetPointAt(3)->GetY(), platform::MK_CONTROL);
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Copy to segment buffer"}));
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Paste with grading"}));
    ClickCell(1);
    ASSERT_TRUE(Choose({"Edit", "Segment buffer", "Paste buffer as internal contour"}));
    ASSERT_FALSE(Contours(Current()).empty());
    ASSERT_TRUE(Choose({"Edit", "Copy internal elements"}));
    ASSERT_TRUE(main->QueryCommand(PasteInternalsCommandId).enabled);

    InsertXsBeforeS();
    ASSERT_EQ(Design().SizeCount, 4);
    EXPECT_FALSE(main->QueryCommand(PasteInternalsCommandId).enabled)
        << "the copy holds the sizes of the old table";

    // The back's contour (selected again by the pick) copied afresh, pasted into the collar.
    ClickCell(1);
    const CspContour& source = *Contours(Current()).back();
    Cpoint_type first;
    source.GetPointPosition(first, Design().BaseSizeIndex, 1);
    ASSERT_TRUE(Choose({"Internals", "Select internals"}));
    Click(first.x, first.y);
    ASSERT_TRUE(Choose({"Edit", "Copy internal elements"}));
    ClickCell(3);
    ASSERT_TRUE(Choose({"Edit", "Paste internal elements"}));
    const std::vector<CspContour*> pasted = Contours(Current());
    ASSERT_FALSE(pasted.empty());
    const CspContour& copy = *pasted.back();
    ASSERT_EQ(copy.GetPointCount(), source.GetPointCount());
    ExpectGradedAlike(source, 0, copy, copy.GetPointCount());
}

}  // namespace
