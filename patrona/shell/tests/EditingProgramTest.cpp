// Editing tools of the running program driven by the board's mouse: the point dialog of a
// new point, the Grade Proportionally tool's clicks, and the colour internal elements are
// drawn in.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/shell/ColourTable.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/StubSpecial.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/clock.h"

namespace {

class EditingProgramTest : public ProgramTest {
protected:
    // The first piece of the sample on the board.
    Celement* PieceOnBoard()
    {
        Start(SamplePath());
        ClickCell(0);
        Celement* piece = Design().PieceArray->GetAt(0);
        EXPECT_TRUE(piece->IsOnBoard());
        platform::SetMillisecondsOfDaySource([this] { return now += 1000; });
        return piece;
    }
    int now = 0;
};

// The Add Point tool opens the relative point dialog for the new point; the offset typed
// there places it.
TEST_F(EditingProgramTest, AnAddedPointIsPlacedThroughThePointDialog)
{
    Celement* piece = PieceOnBoard();
    PlacementSwitches().SkipCoordinateDialog = 0;
    ASSERT_TRUE(main->UserCommand(196));
    const int count = piece->GetPointCount();
    const CContourPoint& a = *piece->GetPointAt(0);
    const CContourPoint& b = *piece->GetPointAt(1);
    const platform::Point at = BoardPoint((a.GetX() + b.GetX()) / 2, (a.GetY() + b.GetY()) / 2);
    const double x = BoardViewState().ViewTransform.DeviceToWorldX(at.x),
                 y = BoardViewState().ViewTransform.DeviceToWorldY(at.y);
    const auto asked = AnswerDialog([](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CRelativePointDlg*>(&d), nullptr);
        DlgType(d, CRelativePointDlg::OffsetX, "1.5");
        DlgType(d, CRelativePointDlg::OffsetY, "-2");
        d.SendCommand(platform::IDOK);
    });
    ClickBoard(at);
    EXPECT_TRUE(*asked);
    ASSERT_EQ(piece->GetPointCount(), count + 1);
    bool placed = false;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        placed = placed || (std::fabs(piece->GetPointAt(i)->GetX() - (x + 1.5)) < 1e-6 &&
                            std::fabs(piece->GetPointAt(i)->GetY() - (y - 2)) < 1e-6);
    EXPECT_TRUE(placed);
}

// Two clicks pick the references, a third grades the point under it: at every size it
// keeps the triangle it forms with the references.
TEST_F(EditingProgramTest, GradeProportionallyGradesTheClickedPointByTheReferences)
{
    Celement* piece = PieceOnBoard();
    ASSERT_GE(Design().SizeCount, 2);
    // Three grade points far enough apart to be told apart on the board.
    std::vector<CContourPoint*> picked;
    for (int i = 0; i < piece->GetPointCount() && picked.size() < 3; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        bool apart = p->IsGradePoint();
        for (CContourPoint* q : picked) {
            const platform::Point dp = BoardPoint(p->GetX(), p->GetY()),
                                  dq = BoardPoint(q->GetX(), q->GetY());
            apart = apart && std::abs(dp.x - dq.x) + std::abs(dp.y - dq.y) > 40;
        }
        if (apart)
            picked.push_back(p);
    }
    ASSERT_EQ(picked.size(), 3u);
    CContourPoint& graded = *picked[2];
    graded.ClearGrading();
    ASSERT_TRUE(main->UserCommand(603));
    for (CContourPoint* p : picked)
        ClickBoard(BoardPoint(p->GetX(), p->GetY()));
    EXPECT_EQ(ToolModeState().ToolSubState, ProportionalAwaitPoint);
    const int base = Design().BaseSizeIndex;
    auto at = [](const CContourPoint& p, int k) { return Cpoint_type(p.GetXAtSize(k), p.GetYAtSize(k)); };
    int moved = 0;
    for (int k = 0; k < Design().SizeCount; ++k) {
        if (k == base)
            continue;
        const Cpoint_type want = ProportionalPosition(at(*picked[0], base), at(*picked[1], base),
                                                      at(graded, base), at(*picked[0], k), at(*picked[1], k));
        EXPECT_NEAR(graded.GetXAtSize(k), want.x, 1e-6) << "size " << k;
        EXPECT_NEAR(graded.GetYAtSize(k), want.y, 1e-6) << "size " << k;
        moved += std::hypot(want.x - graded.GetX(), want.y - graded.GetY()) > 1e-3;
    }
    EXPECT_GT(moved, 0);
}

// An internal element drawn by the program takes its piece's pen colour as its text
// colour; with the colour mode on it keeps the colour its type gives it.
TEST_F(EditingProgramTest, InternalElementsAreDrawnInTheirPiecesColour)
{
    Celement* piece = PieceOnBoard();
    class ColourNoting : public StubSpecial {
    public:
        using StubSpecial::StubSpecial;
        Cspecial_list* Clone(int) const override { return nullptr; }
        int GetSizeCount() const override { return Design().SizeCount; }
        platform::Color colour = 0;
    } element(nullptr, 10001, SpecialKindLine);
    SetSpecialDrawing(typeid(ColourNoting),
                      {nullptr, [](Cspecial_list& s, Celement*, platform::DC& dc, int, int, int) {
                           static_cast<ColourNoting&>(s).colour = dc.GetTextColor();
                       }});
    const int base = Design().BaseSizeIndex;
    uint32_t pen = 0;
    int style = 0;
    GetPieceDrawColor(base, pen, style, piece);
    const platform::Color byType = pen ^ 0xFFFFFF;
    struct Case {
        int colourMode;
        platform::Color drawn;
    } cases[] = {{0, pen}, {1, byType}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourMode);
        ColourMode().display = c.colourMode;
        platform::RecordingDC dc;
        dc.SetTextColor(byType);
        DrawSpecialOutput(element, piece, dc, base, 0);
        EXPECT_EQ(element.colour, c.drawn);
    }
    ColourMode().display = 0;
}

}  // namespace
