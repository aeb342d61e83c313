// The held Build Piece region made into a piece: clockwise, its crossing points graded
// between their neighbours, a centred ungraded base line, the internal objects lying inside
// copied, all in one undo step; a step that fails leaves the design and the undo list as
// they were and says so.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <cmath>

#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceMake.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class BuildPieceMakeTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        ModelHooks().AppMessageBox = [this](const std::string&, int) {
            ++m_messages;
            return 1;
        };
        Design().SizeCount = 2;
        m_source = AddPiece({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
        // Inside the region (10..20 x 10..22): a button, a small circle, a contour that
        // reaches out of it. Outside: a button, and a circle round the region whose four
        // extreme points lie outside.
        Add(CspButton(15, 12, 10020, nullptr, "", 0.4, -1, ""));
        Add(CspButton(5, 5, 10020, nullptr, "", 0.4, -1, ""));
        const double small[2] = {15, 17}, large[2] = {15, 15};
        Add(CspCircle(&small[0], &small[1], 1.0, 1, nullptr, 10010, "", -1, ""));
        Add(CspCircle(&large[0], &large[1], 20.0, 1, nullptr, 10010, "", -1, ""));
        Ccont points;
        for (const P& p : std::vector<P>{{5, 12}, {15, 12}, {15, 14}})
            points.AppendNewPoint(p.first, p.second)->SetGradePoint(1);
        std::unique_ptr<CspContour> contour(NewInternalContourFrom(points, 0));
        points.DeleteAll();
        m_source->AddSpecial(contour.get(), 0, 0, 0, 0);
        SetToolMode(44);
    }
    template <class T>
    void Add(T special)
    {
        m_source->AddSpecial(&special, 0, 0, 0, 0);
    }
    // Holds a region through the points; pending marks where asked, graded corners moved
    // by dx in size 1.
    void Hold(const std::vector<P>& points, const std::vector<int>& pending, const std::vector<double>& dx)
    {
        ToolDispatchState().ToolScratchPiece = CreateNewPiece(0);
        std::vector<double> x, y;
        for (size_t i = 0; i < points.size(); ++i) {
            CContourPoint* p =
                ToolDispatchState().ToolScratchPiece->AppendNewPoint(points[i].first, points[i].second);
            p->SyncSizes();
            p->SetPendingGradePoint(pending[i]);
            p->SetGradePoint(!pending[i]);
            p->SetXYAtSize(1, points[i].first + dx[i], points[i].second);
            x.push_back(points[i].first);
            y.push_back(points[i].second);
        }
        ToolDispatchState().ToolPath = CContourPath::FromWorld(x, y, 1).release();
        BuildPieceState().ToolPathOutline = new CSampledOutline(*ToolDispatchState().ToolPath, 0.01);
    }
    static int Count(const Celement& piece, int kind)
    {
        int n = 0;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == kind;
        return n;
    }

    Celement* m_source = nullptr;
    int m_messages = 0;
};

TEST_F(BuildPieceMakeTest, TheRegionBecomesAGradedPieceWithTheInternalsInside)
{
    Hold({{10, 10}, {10, 20}, {15, 22}, {20, 20}, {20, 10}}, {0, 0, 1, 0, 0}, {0, 0, 0, 2, 2});
    {
        CGradedValueArray ax, ay, bx, by;
        ax[0] = 0, ay[0] = 0, bx[0] = 10, by[0] = 0;
        ax[1] = 3, ay[1] = 0, bx[1] = 13, by[1] = 0;
        CspBaseLine base(ax, ay, bx, by, nullptr, 1, "", -1, "");
        ToolDispatchState().ToolScratchPiece->AddSpecial(&base, 0, 0, 0, 0);
    }
    Design().SizeTable[0].SetName("S");
    Design().SizeTable[1].SetName("M");
    std::string label;
    LabelPlacementHooks().DefaultPlacement = [&label](const Celement&, const std::string& text,
                                                      double placement[4]) {
        label = text;
        placement[0] = 0.5;
        placement[1] = 15;
        placement[2] = 16;
        placement[3] = 0;
        return true;
    };
    const int steps = Steps();
    EXPECT_EQ(BuildPieceFromRegion(), 1);
    ASSERT_EQ(Design().PieceArray->GetSize(), 2);
    Celement* made = Design().PieceArray->GetAt(1);
    EXPECT_EQ(GetCurrentPiece(), made);
    EXPECT_TRUE(made->IsClockwise());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_EQ(m_messages, 0);
    // The crossing point is graded between its neighbours and is a grade point now.
    int crossings = 0;
    for (int i = 0; i < made->GetPointCount(); ++i) {
        const CContourPoint* p = made->GetPointAt(i);
        EXPECT_EQ(p->GetPendingGradePoint(), 0);
        EXPECT_TRUE(p->IsGradePoint());
        if (std::fabs(p->GetX() - 15) < 1e-9) {
            ++crossings;
            double x = 0, y = 0;
            p->GetXYAtSize(1, &x, &y);
            EXPECT_GT(x, 15.5);
            EXPECT_LT(x, 16.5);
        }
    }
    EXPECT_EQ(crossings, 1);
    // The base line sits on the middle of the box, the same in every size.
    const auto* base = dynamic_cast<const CspLine*>(made->FindBaseLine());
    ASSERT_NE(base, nullptr);
    for (int size : {0, 1}) {
        const Cpoint_type a = base->EndAt(1, size), b = base->EndAt(2, size);
        EXPECT_NEAR((a.x + b.x) / 2, 15, 1e-9);
        EXPECT_NEAR((a.y + b.y) / 2, 16, 1e-9);
    }
    EXPECT_EQ(label, "S,M");  // the carried base line gets a label placement for every size
    EXPECT_EQ(made->GetExtraValues()[0], 0.5);
    EXPECT_EQ(Count(*made, SpecialKindButton), 1);
    EXPECT_EQ(Count(*made, SpecialKindCircle), 1);
    EXPECT_EQ(Count(*made, SpecialKindContour), 1);
    EXPECT_EQ(Count(*m_source, SpecialKindButton), 2);  // the source keeps its own
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(BuildPieceState().ToolPathOutline, nullptr);
    EXPECT_EQ(ToolModeState().ToolMode, 44);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Design().DocumentModified, 1);
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
}

TEST_F(BuildPieceMakeTest, AFailedStepLeavesNoPieceNoStepAndTellsTheUser)
{
    struct Case {
        const char* name;
        std::vector<P> points;
        bool failingGrading;
    };
    const Case cases[] = {
        {"a region without area", {{10, 10}, {15, 10}, {20, 10}}, false},
        {"grading that gives no number", {{10, 10}, {10, 20}, {15, 22}, {20, 20}, {20, 10}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages = 0;
        std::vector<int> pending(c.points.size(), 0);
        pending[1] = 1;
        // A grade point without a number at size 1 leaves its neighbour none either.
        std::vector<double> dx(c.points.size(), 0);
        if (c.failingGrading)
            dx[0] = std::nan("");
        Hold(c.points, pending, dx);
        AutoReseamFlags() = 1;
        SuspendAutoReseam();
        const int steps = Steps();
        const int current = GetCurrentPieceIndex();
        EXPECT_EQ(BuildPieceFromRegion(), 0);
        EXPECT_EQ(m_messages, 1);
        EXPECT_EQ(Design().PieceArray->GetSize(), 1);
        EXPECT_EQ(GetCurrentPieceIndex(), current);
        EXPECT_EQ(Steps(), steps);
        EXPECT_FALSE(GetUndoManager()->IsStepOpen());
        EXPECT_FALSE(GetUndoManager()->CanRedo());
        EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
        EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
        EXPECT_EQ(ToolModeState().ToolMode, 44);
        EXPECT_EQ(AutoReseamFlags(), 1);  // re-seaming is back
    }
    // Without a held region there is nothing to build and nothing to say.
    m_messages = 0;
    EXPECT_EQ(BuildPieceFromRegion(), 0);
    EXPECT_EQ(m_messages, 0);
}

}  // namespace
