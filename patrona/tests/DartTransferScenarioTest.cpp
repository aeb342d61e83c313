// A pattern maker works the darts of the sample's first piece in the program: a dart cut in
// with the Dart tool, a slash-and-spread dart at a corner, that dart closed again, a row of
// three darts along an edge through the row dialog, and the first dart moved by half its
// opening to another point of the outline with the Dart tool. Each shows on the board and goes with one
// Undo; the saved design, opened again, holds what the board showed.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/DartRowDlg.h"
#include "patrona/dialogs/DartTransferDlg.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioDartTransfer : public ProgramScreenTest {
protected:
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    static Cpoint_type Base(const CContourPoint& p)
    {
        double x = 0, y = 0;
        p.GetXYAtSize(Design().BaseSizeIndex, &x, &y);
        return {x, y};
    }
    static Cpoint_type Tip(const Cmatper& dart)
    {
        double x = 0, y = 0;
        dart.GetPosition(x, y, Design().BaseSizeIndex, 0);
        return {x, y};
    }
    // Every dart of the piece with its start point's index, in outline order.
    struct DartAt {
        int start;
        Cmatper* dart;
    };
    static std::vector<DartAt> Darts()
    {
        std::vector<DartAt> darts;
        Celement* piece = Piece();
        for (int i = 0; i < piece->GetPointCount(); ++i)
            for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (auto* d = dynamic_cast<Cmatper*>(o))
                    darts.push_back({i, d});
        return darts;
    }
    // The dart tips, rounded to a hundredth, to compare a design with itself.
    static std::vector<std::pair<long, long>> Tips()
    {
        std::vector<std::pair<long, long>> tips;
        for (const DartAt& d : Darts()) {
            const Cpoint_type t = Tip(*d.dart);
            tips.push_back({std::lround(t.x * 100), std::lround(t.y * 100)});
        }
        return tips;
    }
    // A point that starts, ends or lies inside a dart.
    static bool OnADart(const CContourPoint* p)
    {
        if (IsPointInsideDart(p, *Piece()))
            return true;
        for (const DartAt& d : Darts())
            if (Piece()->GetPointAt(d.start) == p ||
                d.dart->FindEndPoint(*Piece(), *Piece()->GetPointAt(d.start)) == p)
                return true;
        return false;
    }
    static Cpoint_type Centre()
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Piece()->GetWorldBounds(x0, y0, x1, y1);
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    }
    // The longest edge between two points of the piece whose chord is the outline itself
    // (no curve), other than `skip`; -1 when there is none.
    static int StraightEdge(const std::function<bool(int)>& usable = {})
    {
        Celement* piece = Piece();
        int best = -1;
        double bestLength = 0;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            if (usable && !usable(i))
                continue;
            const Cpoint_type a = Base(*piece->GetPointAt(i)),
                              b = Base(*piece->GetNextPoint(piece->GetPointAt(i)));
            bool straight = true;
            for (double f : {0.25, 0.5, 0.75}) {
                double distance = 1e9, fraction = 0;
                NearestChord(*piece, a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), distance, fraction);
                straight = straight && distance < 0.01;
            }
            const double l = std::hypot(b.x - a.x, b.y - a.y);
            if (straight && l > bestLength) {
                best = i;
                bestLength = l;
            }
        }
        return best;
    }
    std::string UndoText() const { return UndoItem(); }
    void Undo() { ASSERT_TRUE(Choose({"Edit", UndoText()})); }
};

TEST_F(ProgramScenarioDartTransfer, DartsAreSpreadClosedRowedAndTransferredEachInOneUndoStep)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Piece()->IsOnBoard());
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    std::vector<size_t> counts{Darts().size()};
    std::vector<platform::Bitmap> boards{GrabBoard()};
    auto done = [&](const char* what) {
        counts.push_back(Darts().size());
        boards.push_back(GrabBoard());
        Shot(what);
        EXPECT_GT(ChangedPixels(boards[boards.size() - 2], boards.back()), 20) << what << " shows";
    };

    // A dart in the middle third of the longest straight edge with the Dart tool: both leg
    // ends on the edge, the dart point 6 cm inwards; its dialog takes the values.
    const int edge = StraightEdge();
    ASSERT_GE(edge, 0);
    const Cpoint_type a = Base(*Piece()->GetPointAt(edge)),
                      b = Base(*Piece()->GetNextPoint(Piece()->GetPointAt(edge)));
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    ASSERT_GT(length, 6.0);
    Cpoint_type inward{-(b.y - a.y) / length, (b.x - a.x) / length};
    const Cpoint_type mid{(a.x + b.x) / 2, (a.y + b.y) / 2}, c = Centre();
    if (inward.x * (c.x - mid.x) + inward.y * (c.y - mid.y) < 0)
        inward = {-inward.x, -inward.y};
    ASSERT_TRUE(Choose({"Tools", "Outline", "Dart"}));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDart);
    // Each leg end made on the edge shows its place relative to the point before; OK.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(a.x + (b.x - a.x) * 0.45, a.y + (b.y - a.y) * 0.45);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(a.x + (b.x - a.x) * 0.55, a.y + (b.y - a.y) * 0.55);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(mid.x + 6 * inward.x, mid.y + 6 * inward.y);
    ASSERT_EQ(Darts().size(), counts[0] + 1);
    done("dart");
    Cmatper* first = nullptr;
    for (const DartAt& d : Darts())
        if (std::hypot(Tip(*d.dart).x - mid.x - 6 * inward.x, Tip(*d.dart).y - mid.y - 6 * inward.y) < 0.2)
            first = d.dart;
    ASSERT_NE(first, nullptr);

    // Slash and spread at a corner of another edge: the spread opens the piece by 1 cm at
    // the end side and the dart dialog builds the dart into the opening.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    // The corner's edge must lie off the dart, and the cut from the corner across the piece
    // must miss the dart's mouth.
    const CContourPoint* mouthStart = nullptr;
    for (const DartAt& d : Darts())
        if (d.dart == first)
            mouthStart = Piece()->GetPointAt(d.start);
    ASSERT_NE(mouthStart, nullptr);
    const Cpoint_type m0 = Base(*mouthStart), m1 = Base(*first->FindEndPoint(*Piece(), *mouthStart));
    auto offTheDart = [&](int i) {
        const CContourPoint* p = Piece()->GetPointAt(i);
        const CContourPoint* q = Piece()->GetNextPoint(p);
        if (OnADart(p) || OnADart(q))
            return false;
        const Cpoint_type e0 = Base(*p), e1 = Base(*q);
        const Cpoint_type dir{e1.y - e0.y, -(e1.x - e0.x)};
        // Where a cut from the edge meets the mouth's line: along the mouth (0..1) and
        // along the cut, for cuts from both ends of the edge and its middle.
        const double den = dir.x * (m1.y - m0.y) - dir.y * (m1.x - m0.x);
        if (std::fabs(den) < 1e-12)
            return true;
        for (double f : {0.0, 0.5, 1.0}) {
            const Cpoint_type o{e0.x + f * (e1.x - e0.x), e0.y + f * (e1.y - e0.y)};
            const double u = (dir.x * (o.y - m0.y) - dir.y * (o.x - m0.x)) / den;
            const double along =
                ((m0.x - o.x) + u * (m1.x - m0.x)) * dir.x + ((m0.y - o.y) + u * (m1.y - m0.y)) * dir.y;
            if (u > -0.5 && u < 1.5 && along > 0)
                return false;
        }
        return true;
    };
    const int other = StraightEdge(offTheDart);
    ASSERT_GE(other, 0);
    const int pointsBeforeSpread = Piece()->GetPointCount();
    const Cpoint_type corner = Base(*Piece()->GetPointAt(other));
    Click(corner.x, corner.y);
    ASSERT_EQ(Piece()->GetMarkedPointA(), Piece()->GetPointAt(other));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(1001, "0");
        d.SetDlgItemText(1002, FormatLength(1.0));
        d.SendCommand(platform::IDOK);
    });
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"Points", "Darts", "Slash and spread dart..."}));
    ASSERT_EQ(Darts().size(), counts.back() + 1);
    EXPECT_GE(Piece()->GetPointCount(), pointsBeforeSpread + 2) << "the cut point's twin and the pivot";
    done("spread");
    Cmatper* spread = nullptr;
    for (const DartAt& d : Darts())
        if (d.dart != first)
            spread = d.dart;
    ASSERT_NE(spread, nullptr);

    // The spread dart picked by its point and closed: it goes, and its mouth with it.
    const Cpoint_type spreadTip = Tip(*spread);
    Click(spreadTip.x, spreadTip.y);
    ASSERT_EQ(FindSelectedDart(nullptr), spread);
    ASSERT_TRUE(Choose({"Points", "Darts", "Close darts"}));
    ASSERT_EQ(Darts().size(), counts.back() - 1);
    done("closed");

    // A row of three darts along the longest straight edge left, through the row dialog.
    const int row = StraightEdge(offTheDart);
    ASSERT_GE(row, 0);
    const Cpoint_type r0 = Base(*Piece()->GetPointAt(row)),
                      r1 = Base(*Piece()->GetNextPoint(Piece()->GetPointAt(row)));
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Drag(r0.x, r0.y, r1.x, r1.y);
    ASSERT_NE(Piece()->GetMarkedPointB(), nullptr);
    bool rowAsked = false;
    AnswerDialog([&](platform::Dialog& d) {
        rowAsked = true;
        d.SetDlgItemText(CDartRowDlg::CountEdit, "3");
        d.SetDlgItemText(CDartRowDlg::WidthEdit, FormatLength(0.5));
        d.SetDlgItemText(CDartRowDlg::LastWidthEdit, FormatLength(0.5));
        d.SetDlgItemText(CDartRowDlg::DepthEdit, FormatLength(2.0));
        d.SetDlgItemText(CDartRowDlg::LastDepthEdit, FormatLength(2.0));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Points", "Darts", "Dart row..."}));
    EXPECT_TRUE(rowAsked);
    ASSERT_EQ(Darts().size(), counts.back() + 3);
    done("row");

    // The first dart moved with the Dart tool: its point, a point further on as the new place, the
    // pivot, and the mouse half way through the allowed turn; the share dialog takes 50 %.
    ASSERT_TRUE(Choose({"Tools", "Outline", "Dart"}));
    const Cpoint_type firstTip = Tip(*first);
    Click(firstTip.x, firstTip.y);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepTarget);
    int firstStart = -1;
    for (const DartAt& d : Darts())
        if (d.dart == first)
            firstStart = d.start;
    ASSERT_GE(firstStart, 0);
    const int n = Piece()->GetPointCount();
    // A target and a pivot a few points on, away from every dart.
    auto freePoint = [&](int from) {
        for (int k = 0; k < n; ++k) {
            CContourPoint* p = Piece()->GetPointAt((from + k) % n);
            if (!OnADart(p) && std::hypot(Base(*p).x - firstTip.x, Base(*p).y - firstTip.y) > 2.0)
                return (from + k) % n;
        }
        return -1;
    };
    const int target = freePoint(firstStart + 4);
    ASSERT_GE(target, 0);
    const Cpoint_type t = Base(*Piece()->GetPointAt(target));
    Click(t.x, t.y);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepPivot);
    const int pivotIndex = freePoint(firstStart + 2);
    ASSERT_GE(pivotIndex, 0);
    const Cpoint_type pv = Base(*Piece()->GetPointAt(pivotIndex));
    Click(pv.x, pv.y);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepShare);
    const CDartTransferState& st = DartTransferState();
    const double theta = (st.angleFrom + st.angleTo) / 2,
                 radius = std::hypot(pv.x - st.centreX, pv.y - st.centreY);
    const Cpoint_type half{st.centreX + radius * std::cos(theta), st.centreY + radius * std::sin(theta)};
    Mouse(platform::MouseEvent::Move, half.x, half.y);
    std::string proposed;
    AnswerDialog([&](platform::Dialog& d) {
        proposed = d.GetDlgItemText(CDartTransferDlg::PercentEdit);
        d.SetDlgItemText(CDartTransferDlg::PercentEdit, "50");
        d.OnCommand(CDartTransferDlg::PercentEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    Click(half.x, half.y);
    EXPECT_NEAR(std::atof(proposed.c_str()), 50.0, 5.0) << "the share the mouse showed";
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Darts().size(), counts.back() + 1) << "half the dart stays, half is at the new place";
    done("transfer");

    // Saved, then each step taken back by one Undo, newest first.
    const std::vector<std::pair<long, long>> tips = Tips();
    const std::string path = env.Path("darts.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    for (size_t i = counts.size() - 1; i > 0; --i) {
        Undo();
        EXPECT_EQ(Darts().size(), counts[i - 1]) << "undo " << i;
    }
    EXPECT_LT(ChangedPixels(boards[0], GrabBoard()), 50) << "the piece looks as it did";

    // Opened again (the undone steps dropped): the darts as they were saved.
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Tips(), tips);
}

}  // namespace
