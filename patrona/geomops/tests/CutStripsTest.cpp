// Cutting a piece into strips: the cutter's geometry and the dialog with its command.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/geomops/CutStrips.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/geomops/tests/ContourTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

// Cuts small outlines with vertical lines and checks the strips by their x range, total area,
// direction and seam widths. A cutter is built from a piece, a line spacing and a seam width, and
// tells internal contours that are holes from those that cross the outline. Cut then takes the x
// of the first line and, in these tests, the right edge of the piece at 10. The last tests run the
// same cut through the dialog and the command, where the strips replace the piece in the design
// and one undo brings it back.
class CutStripsTest : public ContourFixture {
protected:
    static double Area(const Ccont& c)
    {
        // Shoelace sum: for the 10 by 5 rectangle the terms are 0, -50, -50 and 0, giving an area
        // of 50. The absolute value drops the direction of the outline, so IsClockwise has to be
        // checked separately.
        double sum = 0.0;
        const int n = c.GetPointCount();
        for (int i = 0; i < n; ++i) {
            const CContourPoint* a = c.GetPointAt(i);
            const CContourPoint* b = c.GetPointAt((i + 1) % n);
            sum += a->GetX() * b->GetY() - b->GetX() * a->GetY();
        }
        return std::fabs(sum) / 2.0;
    }
    static void Bounds(const Ccont& c, double& x0, double& x1)
    {
        x0 = 1e9;
        x1 = -1e9;
        for (int i = 0; i < c.GetPointCount(); ++i) {
            x0 = std::min(x0, c.GetPointAt(i)->GetX());
            x1 = std::max(x1, c.GetPointAt(i)->GetX());
        }
    }
    // Seam widths of the segments lying on the line x (both ends on it), and of the rest.
    static void SeamsOn(const Ccont& c, double x, double& onLine, double& elsewhere)
    {
        onLine = elsewhere = 0.0;
        const int n = c.GetPointCount();
        for (int i = 0; i < n; ++i) {
            const CContourPoint* a = c.GetPointAt(i);
            const CContourPoint* b = c.GetPointAt((i + 1) % n);
            // Both ends must lie on the line; a segment that touches it with one end counts as
            // elsewhere. The width is read from the point at which the segment starts.
            const bool on = std::fabs(a->GetX() - x) < 1e-9 && std::fabs(b->GetX() - x) < 1e-9;
            (on ? onLine : elsewhere) += a->GetSeamWidth();
        }
    }
};

const Points Rectangle10x5{{0, 0}, {0, 5}, {10, 5}, {10, 0}};

TEST_F(CutStripsTest, RectangleIntoThreeStripsWithSeamsOnTheCutEdges)
{
    auto piece = MakePiece(Rectangle10x5);
    CStripCutter cutter(*piece, 4.0, 1.5);
    auto strips = cutter.Cut(4.0, 10.0);
    ASSERT_EQ(strips.size(), 3u);
    std::vector<std::pair<double, double>> spans;
    double total = 0.0;
    for (auto& s : strips) {
        double x0 = 0, x1 = 0;
        Bounds(*s, x0, x1);
        spans.emplace_back(x0, x1);
        total += Area(*s);
        EXPECT_TRUE(s->IsClockwise());
        for (int i = 0; i < s->GetPointCount(); ++i)
            EXPECT_FALSE(s->GetPointAt(i)->IsGradePoint());
    }
    std::sort(spans.begin(), spans.end());
    EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{0, 4}, {4, 8}, {8, 10}}));
    EXPECT_NEAR(total, 50.0, 1e-9);
    for (auto& s : strips) {
        double x0 = 0, x1 = 0;
        Bounds(*s, x0, x1);
        double on = 0, other = 0;
        for (double line : {4.0, 8.0}) {
            // A strip that does not reach this line has no edge on it and would measure 0. The
            // middle strip, 4 to 8, is checked at both lines.
            if (line < x0 - 1e-9 || line > x1 + 1e-9)
                continue;
            SeamsOn(*s, line, on, other);
            EXPECT_DOUBLE_EQ(on, 1.5) << line;
        }
    }
}

TEST_F(CutStripsTest, LinesBeforeThePieceMeetNothing)
{
    auto piece = MakePiece(Rectangle10x5);
    CStripCutter cutter(*piece, 4.0, 0.0);
    // Lines at -6 and -2 cross nothing; those at 2 and 6 cut with their own x.
    auto strips = cutter.Cut(-6.0, 10.0);
    // With a spacing of 4 the lines fall at -6, -2, 2 and 6. The next would be at 10, the right
    // edge itself, where nothing is left to split off.
    ASSERT_EQ(strips.size(), 3u);
    std::vector<std::pair<double, double>> spans;
    for (auto& s : strips) {
        double x0 = 0, x1 = 0;
        Bounds(*s, x0, x1);
        spans.emplace_back(x0, x1);
    }
    std::sort(spans.begin(), spans.end());
    EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{0, 2}, {2, 6}, {6, 10}}));
}

TEST_F(CutStripsTest, ConcaveShapesAndHoles)
{
    struct Case {
        const char* name;
        Points outline;
        Points hole;
        double x;
        size_t strips;
        double area;
    };
    // The areas by hand: the C is 100 - 7 * 4 = 72, made of 42 behind the line and two arms of 15;
    // the step is 40 + 30 = 70; the square with the hole is 100 - 4 = 96, or 48 on each side.
    const Case cases[] = {
        // A C opening to the right: one strip behind the line, one per arm in front.
        {"concave", {{0, 0}, {0, 10}, {10, 10}, {10, 7}, {3, 7}, {3, 3}, {10, 3}, {10, 0}}, {}, 5.0, 3, 72.0},
        // A step whose upright edge lies on the line: its ends are kept or dropped by
        // the turn of the outline there.
        {"edge on the line", {{0, 0}, {0, 10}, {4, 10}, {4, 5}, {10, 5}, {10, 0}}, {}, 4.0, 2, 70.0},
        // A square hole on the line stays a hole's worth of notch in both strips.
        {"hole", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{4, 4}, {4, 6}, {6, 6}, {6, 4}}, 5.0, 2, 96.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePiece(c.outline);
        if (!c.hole.empty())
            AddLoop(*piece, c.hole);
        // A spacing of 100 puts the second line far beyond the piece, so each case is cut by one
        // line.
        CStripCutter cutter(*piece, 100.0, 0.5);
        EXPECT_EQ(cutter.GetOutlineCount(), c.hole.empty() ? 1 : 2);
        auto strips = cutter.Cut(c.x, 10.0);
        ASSERT_EQ(strips.size(), c.strips);
        double total = 0.0;
        for (auto& s : strips)
            total += Area(*s);
        EXPECT_NEAR(total, c.area, 1e-9);
    }
}

TEST_F(CutStripsTest, CurvedStretchesAreSubdividedToTheSpacing)
{
    auto piece = MakePiece({{0, 0}, {0, 10}, {5, 14}, {10, 10}, {10, 0}});
    piece->GetPointAt(2)->SetCurve(1);
    CStripCutter cutter(*piece, 1.0, 0.0);
    const Celement& outline = cutter.GetOutline(0);
    // The two chords at the curve point are hypot(5, 4) = 6.40 long each, so steps of at most 1.05
    // need at least 13 segments where there were two.
    EXPECT_GT(outline.GetPointCount(), 10);
    for (int i = 0; i < outline.GetPointCount(); ++i) {
        const CContourPoint* a = outline.GetPointAt(i);
        const CContourPoint* b = outline.GetNextPoint(a);
        if (a->IsCurvePoint() || b->IsCurvePoint()) {
            EXPECT_LE(std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY()), 1.05) << i;
        }
    }
}

TEST_F(CutStripsTest, ContourCrossingTheOutlineIsCountedNotTakenForAHole)
{
    auto piece = MakePiece(Rectangle10x5);
    AddLoop(*piece, {{8, 1}, {8, 2}, {12, 2}, {12, 1}});
    CStripCutter cutter(*piece, 4.0, 0.0);
    // The loop spans x 8 to 12 and so passes the right edge at 10. It must not join the outlines
    // to be cut, only the count; the dialog test uses the same loop to bring up the warning.
    EXPECT_EQ(cutter.GetOutlineCount(), 1);
    EXPECT_EQ(cutter.GetCrossingContourCount(), 1);
}

TEST_F(CutStripsTest, DialogValidatesWritesAndCuts)
{
    std::vector<std::string> messages;
    int answer = platform::IDNO;
    // The hook captures answer by reference, so setting it to IDYES later changes the reply
    // without installing the hook again.
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return answer;
    };
    Celement* piece = PieceBuilder(Rectangle10x5).AsNewPiece().Current().Add();
    CCutStripsDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Text(CCutStripsDlg::SpacingEdit), FormatLength(0.0));
    // The default spacing of 0 is refused with a message; the dialog stays open.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);

    // A first line beyond the piece closes the dialog without cutting.
    dlg.SetText(CCutStripsDlg::DistanceEdit, FormatLength(20.0));
    dlg.SetText(CCutStripsDlg::SpacingEdit, FormatLength(4.0));
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(Design().PieceArray->GetAt(0), piece);

    // A distance of 0 puts the first line one spacing from the left edge.
    AddLoop(*piece, {{8, 1}, {8, 2}, {12, 2}, {12, 1}});
    CCutStripsDlg cut;
    cut.OnInitDialog();
    // The spacing typed into the first dialog is offered again: OK keeps the entered values even
    // when no line meets the piece.
    EXPECT_EQ(cut.Text(CCutStripsDlg::SpacingEdit), FormatLength(4.0));
    cut.SetText(CCutStripsDlg::DistanceEdit, FormatLength(0.0));
    cut.SetText(CCutStripsDlg::SeamEdit, FormatLength(1.0));
    // The crossing internal contour is warned about; refusing keeps the piece.
    EXPECT_FALSE(cut.OnOK());
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
    answer = platform::IDYES;
    EXPECT_TRUE(cut.OnOK());
    // The lines fall at 4 and 8, which gives three strips. The array also holds 3 because the
    // original has left it, so from here on the old pointer is only searched for, not
    // dereferenced.
    EXPECT_EQ(cut.stripsMade, 3);
    EXPECT_EQ(Design().PieceArray->GetSize(), 3);
    EXPECT_EQ(Design().PieceArray->IndexOfExact(piece), -1);
}

TEST_F(CutStripsTest, CommandIsOneUndoStep)
{
    CreateUndoManager();
    PieceBuilder(Rectangle10x5).AsNewPiece().Current().Add();
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CCutStripsDlg::SpacingEdit, FormatLength(4.0));
        DlgType(d, CCutStripsDlg::DistanceEdit, FormatLength(0.0));
        d.SendCommand(platform::IDOK);
        ASSERT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(OnCutStrips(), 1);
    EXPECT_EQ(Design().PieceArray->GetSize(), 3);
    GetUndoManager()->Undo();
    // One Undo has to remove all three strips and bring the rectangle back. The size is asserted
    // first because the next line dereferences element 0.
    ASSERT_EQ(Design().PieceArray->GetSize(), 1);
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), 4);
    GetUndoManager()->Redo();
    EXPECT_EQ(Design().PieceArray->GetSize(), 3);
}

}  // namespace
