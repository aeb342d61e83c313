// The graded nest tool through the board's presses: the size prompts, refusals and
// questions, and the graded piece built from one picked piece per size, nested on the
// first point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/clock.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

using P = std::pair<double, double>;

// Scripted presses run the tool from the base pick to the finished piece, and the tests compare
// status texts, message numbers and outlines per size. Pieces are added first and known by their
// index in the piece array; Start sets the tool mode, and Pick presses in the middle of a piece.
// SetUp takes over the clock, the resource strings and the message boxes, so answers come from
// m_answers and what was shown ends up in m_messages and m_flags. A finished nest is appended
// behind the picked pieces, which is why three picks are followed by checks on index 3.
class GradedNestToolTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        InstallGradedNestTool();
        // Time moves only when it is read, by m_step at each reading. The usual 1000 ms keeps
        // successive picks apart as single presses; RightDoubleClick lowers the step so that its
        // two presses count as a pair.
        platform::SetMillisecondsOfDaySource([this] { return m_now += m_step; });
        m_messages.clear();
        m_flags.clear();
        // Only the size prompt gets a real text with a place for the size name. Any other id comes
        // back as "#" and its number, so 60348 reads "#60348" and can be recognised in a message
        // or a status pane.
        ModelHooks().LoadResString = [](int id) {
            return id == 60345 ? std::string("Pick size %s") : "#" + std::to_string(id);
        };
        // Dropping the leading "#" turns the text back into its resource id. A text that does not
        // have a number after its first character makes std::stoi throw.
        ModelHooks().AppMessageBox = [this](const std::string& text, int flags) {
            m_messages.push_back(std::stoi(text.substr(1)));
            m_flags.push_back(flags);
            // Queued answers are used up from the front, one per box. A box with nothing queued
            // gets 7, so a test needs to queue an answer only where the reply matters.
            if (m_answers.empty())
                return 7;
            const int a = m_answers.front();
            m_answers.erase(m_answers.begin());
            return a;
        };
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 400, 400}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 400, 400, 1);
        // With the base at index 1 the remaining sizes lie on both sides of it, so the prompts
        // have to step over the base.
        SetSizes({"S", "M", "L"}, 1);
    }
    // The extra text test also calls this inside its loop, so it can run again after the board is
    // gone; resetting an empty pointer does nothing.
    void TearDown() override
    {
        m_board.reset();
        PatronaTest::TearDown();
    }
    static void SetSizes(const std::vector<const char*>& names, int base)
    {
        Design().SizeCount = static_cast<int>(names.size());
        Design().BaseSizeIndex = base;
        for (size_t i = 0; i < names.size(); ++i)
            Design().SizeTable[i].SetName(names[i]);
    }
    // A piece of the given outline; the picker finds it under its first point's world spot.
    int AddPiece(const std::vector<P>& points)
    {
        // The new piece also becomes the current one. Its index stays good as long as pieces are
        // only appended, as they are in these tests.
        return Design().PieceArray->IndexOfExact(PieceBuilder(points).OnBoard().Current().Add());
    }
    static std::vector<P> Box(double x0, double y0, double w, double h)
    {
        // The order is (x0, y0), up the left side, across the top and down the right side.
        // Expected outlines depend on this order and on (x0, y0) being the first point, since
        // nesting brings first points together.
        return {{x0, y0}, {x0, y0 + h}, {x0 + w, y0 + h}, {x0 + w, y0}};
    }
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    static void AddText(Celement& piece, double x, double y, const std::string& text)
    {
        CPointPosition at;
        at.SetX(x);
        at.SetY(y);
        at.SetSizeCount(Design().SizeCount);
        Cspecial_list* last = piece.GetFirstSpecial();
        // The walk ends on the last object, which the constructor receives as the one to follow.
        // Only an empty list needs its head set, so texts keep the order in which they were added.
        while (last && last->GetNextSpecial())
            last = last->GetNextSpecial();
        auto* made = new CspText(&at, text, last, 0, 1, 10001, -1, "");
        if (!last)
            piece.SetFirstSpecial(made);
    }
    // A press in the middle of the piece's box.
    void Pick(int index)
    {
        const Celement& piece = Piece(index);
        // The extremes start inverted so that the first point replaces all four. Box(100, 100, 40,
        // 60) gives 100..140 by 100..160 and a press at (120, 130).
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            x0 = std::fmin(x0, p->GetX()), x1 = std::fmax(x1, p->GetX());
            y0 = std::fmin(y0, p->GetY()), y1 = std::fmax(y1, p->GetY());
        }
        // The place is kept in m_at, so a right double click after a pick lands on the same spot.
        m_at = {BoardViewState().ViewTransform.WorldToDeviceX((x0 + x1) / 2),
                BoardViewState().ViewTransform.WorldToDeviceY((y0 + y1) / 2)};
        Press(platform::MouseEvent::LDown);
    }
    void RightDoubleClick()
    {
        // The short step must be set before the first press and put back after the second, or
        // later picks would also fall close together in time.
        m_step = 10;
        Press(platform::MouseEvent::RDown);
        Press(platform::MouseEvent::RDown);
        m_step = 1000;
    }
    void Press(platform::MouseEvent::Kind kind)
    {
        platform::MouseEvent e;
        e.kind = kind;
        e.pt = m_at;
        m_board->OnMouse(e);
    }
    void Start() { SetToolMode(ToolModeGradedNest); }
    static std::vector<P> AtSize(const Celement& piece, int size)
    {
        std::vector<P> out;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            double x = 0, y = 0;
            piece.GetPointAt(i)->GetXYAtSize(size, &x, &y);
            out.emplace_back(x, y);
        }
        return out;
    }
    static void ExpectPoints(const std::vector<P>& got, const std::vector<P>& want)
    {
        // A differing count leaves this helper before want is indexed past its end. It ends only
        // the helper, and the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << i;
        }
    }

    std::unique_ptr<CBoard> m_board;
    int m_now = 0;
    int m_step = 1000;
    platform::Point m_at{50, 50};
    std::vector<int> m_answers;
    std::vector<int> m_messages;
    std::vector<int> m_flags;
};

// The base M is picked first, then S and L as prompted, and the last pick builds the piece without
// a further command. Size S moves by (90, 90), which takes its first point from (10, 10) to (100,
// 100) and its far corner from (46, 66) to (136, 156).
TEST_F(GradedNestToolTest, TheSizesArePromptedAroundTheBaseAndNestedOnTheFirstPoint)
{
    const int m = AddPiece(Box(100, 100, 40, 60));
    const int s = AddPiece(Box(10, 10, 36, 56));
    const int l = AddPiece(Box(200, 200, 44, 66));
    Start();
    const int steps = GetUndoManager()->GetStepCount();
    Pick(m);
    EXPECT_EQ(ToolModeState().ToolSubState, GradedNestCollecting);
    EXPECT_EQ(GetStatusPaneText(1), "Pick size S");
    Pick(s);
    EXPECT_EQ(GetStatusPaneText(1), "Pick size L");  // the base size is skipped
    Pick(l);
    ASSERT_EQ(Design().PieceArray->GetSize(), 4);
    EXPECT_EQ(GetCurrentPieceIndex(), 3);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(GetGradedNestState(), nullptr);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_TRUE(m_messages.empty());
    const Celement& made = Piece(3);
    ExpectPoints(AtSize(made, 1), Box(100, 100, 40, 60));
    ExpectPoints(AtSize(made, 0), Box(100, 100, 36, 56));
    ExpectPoints(AtSize(made, 2), Box(100, 100, 44, 66));
    // The picked pieces stay as they were.
    ExpectPoints(AtSize(Piece(s), 0), Box(10, 10, 36, 56));
    ExpectPoints(AtSize(Piece(l), 2), Box(200, 200, 44, 66));
}

TEST_F(GradedNestToolTest, ARightDoubleClickAfterTheBasePickCopiesTheBaseIntoEverySize)
{
    SetSizes({"S", "M", "L"}, 0);
    const int base = AddPiece(Box(100, 100, 40, 60));
    Start();
    Pick(base);
    EXPECT_EQ(GetStatusPaneText(1), "Pick size M");
    // Only the base has been picked here, so sizes M and L have no piece of their own and take the
    // base outline.
    RightDoubleClick();
    ASSERT_EQ(Design().PieceArray->GetSize(), 2);
    EXPECT_EQ(GetStatusPaneText(1), "#60344");
    for (int size = 0; size < 3; ++size)
        ExpectPoints(AtSize(Piece(1), size), Box(100, 100, 40, 60));
}

TEST_F(GradedNestToolTest, RefusedPiecesKeepThePromptForTheSameSize)
{
    const int m = AddPiece(Box(100, 100, 40, 60));
    // Five points cannot be paired with the base's four, which gives message 60348. The next piece
    // has the right count, but its first point is no longer a grade point, which gives 60347.
    const int five = AddPiece({{10, 10}, {10, 60}, {30, 70}, {50, 60}, {50, 10}});
    const int flat = AddPiece(Box(200, 200, 40, 60));
    Piece(flat).GetFirstPoint()->SetGradePoint(0);
    Start();
    Pick(m);
    Pick(five);
    Pick(flat);
    EXPECT_EQ((std::vector<int>{60348, 60347}), m_messages);
    for (int flags : m_flags)
        EXPECT_EQ(flags,
                  static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
    ASSERT_NE(GetGradedNestState(), nullptr);
    // Index 0 is still the size being asked for after both refusals; a refused pick does not move
    // the prompt on.
    EXPECT_EQ(GetGradedNestState()->current, 0);
    EXPECT_EQ(GetStatusPaneText(1), "Pick size S");
    EXPECT_EQ(Design().PieceArray->GetSize(), 3);
}

TEST_F(GradedNestToolTest, APieceStartingOnTheOppositeSideIsTurnedToTheClosestPoint)
{
    const int m = AddPiece(Box(100, 100, 40, 60));
    // The same outline as the base's shape, its first point at the top right.
    const int s = AddPiece({{46, 66}, {46, 10}, {10, 10}, {10, 66}});
    const int l = AddPiece(Box(200, 200, 44, 66));
    Start();
    Pick(m);
    m_answers = {6};
    Pick(s);
    EXPECT_EQ((std::vector<int>{60385}), m_messages);
    ASSERT_NE(GetGradedNestState(), nullptr);
    EXPECT_EQ(GetGradedNestState()->startBySize[0], 2);
    Pick(l);
    ExpectPoints(AtSize(Piece(3), 0), Box(100, 100, 36, 56));
}

TEST_F(GradedNestToolTest, AnExtraTextAsksAndTheAnswerDecidesWhetherTextsFollow)
{
    // The paired text of S lies (18, 28) from its first point. Answer 7 keeps that offset and
    // gives (118, 128) on the nested piece; answer 6 leaves the text at the base's place, (120,
    // 130), in this size.
    struct Case {
        int answer;
        P small;
    };
    for (const Case& c : {Case{6, {120, 130}}, Case{7, {118, 128}}}) {
        SCOPED_TRACE(c.answer);
        // The framework has already run SetUp once, and the second round follows a finished nest.
        // Starting over makes the made piece index 3 again and leaves a single message to compare.
        ResetPatronaState();
        SetUp();
        m_answers = {c.answer};
        const int m = AddPiece(Box(100, 100, 40, 60));
        AddText(Piece(m), 120, 130, "Front");
        const int s = AddPiece(Box(10, 10, 36, 56));
        AddText(Piece(s), 28, 38, "FRONT");  // same words, other case: paired
        AddText(Piece(s), 20, 20, "Extra");
        const int l = AddPiece(Box(200, 200, 44, 66));
        AddText(Piece(l), 222, 233, "front");
        Start();
        Pick(m);
        Pick(s);
        Pick(l);
        EXPECT_EQ((std::vector<int>{60349}), m_messages);
        auto* text = dynamic_cast<CspText*>(Piece(3).GetFirstSpecial());
        ASSERT_NE(text, nullptr);
        EXPECT_NEAR(text->Position().GetXAtSize(0), c.small.first, 1e-9);
        EXPECT_NEAR(text->Position().GetYAtSize(0), c.small.second, 1e-9);
        EXPECT_NEAR(text->Position().GetXAtSize(1), 120, 1e-9);
        TearDown();
    }
}

TEST_F(GradedNestToolTest, NotchesTakeEachSizesDistanceAlongTheContour)
{
    const int m = AddPiece(Box(100, 100, 40, 60));
    const int s = AddPiece(Box(10, 10, 36, 56));
    const int l = AddPiece(Box(200, 200, 44, 66));
    const std::pair<int, double> along[] = {{m, 10}, {s, 20}, {l, 30}};
    // The first side runs straight up from the first point, so adding the distance to y places the
    // notch exactly that far along the contour.
    for (const auto& [index, distance] : along) {
        CContourPoint* first = Piece(index).GetFirstPoint();
        NotchSpec spec;
        spec.kind = 10;
        spec.point = first;
        spec.x = first->GetX();
        spec.y = first->GetY() + distance;
        spec.fillSizes = 1;
        first->GetNotches().Add(new Cnotch(spec));
    }
    Start();
    Pick(m);
    Pick(s);
    Pick(l);
    ASSERT_EQ(Design().PieceArray->GetSize(), 4);
    const Cnotch* notch = Piece(3).GetFirstPoint()->GetNotches()[0];
    ASSERT_NE(notch, nullptr);
    const CNotchShape& shape = notch->Shape(false);
    // Values are stored by size index, not by pick order: S gives 20, the base M gives 10 and L
    // gives 30. Measured from the base's first point at y = 100, the notch stands at 120 in S and
    // 130 in L.
    EXPECT_NEAR(shape.PointDistance.GetAt(0), 20, 1e-9);
    EXPECT_NEAR(shape.PointDistance.GetAt(1), 10, 1e-9);
    EXPECT_NEAR(shape.PointDistance.GetAt(2), 30, 1e-9);
    EXPECT_NEAR(shape.BaseY.GetAt(0), 120, 1e-6);
    EXPECT_NEAR(shape.BaseY.GetAt(2), 130, 1e-6);
}

TEST_F(GradedNestToolTest, NotchesAreCollectedInContourOrderWithTheirRunningLengths)
{
    const int index = AddPiece(Box(0, 0, 10, 20));
    Celement& piece = Piece(index);
    // The notches are added out of order on purpose of the check: the result must follow the
    // points 0, 1, 2. The sides before them are 20 and 10 long, so the running lengths are 0, 20
    // and 30, and the full outline is 60.
    for (int p : {2, 0, 1}) {
        NotchSpec spec;
        spec.kind = 10;
        spec.point = piece.GetPointAt(p);
        spec.x = piece.GetPointAt(p)->GetX();
        spec.y = piece.GetPointAt(p)->GetY();
        spec.fillSizes = Design().SizeCount;
        piece.GetPointAt(p)->GetNotches().Add(new Cnotch(spec));
    }
    std::vector<Cnotch*> found;
    std::vector<double> perimeters;
    ASSERT_TRUE(CollectNotchesByDistance(piece, 10, 3, found, &perimeters));
    ASSERT_EQ(found.size(), 3u);
    const double runs[] = {0, 20, 30};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(found[static_cast<size_t>(k)], piece.GetPointAt(k)->GetNotches()[0]) << k;
        for (int size = 0; size < 3; ++size)
            EXPECT_NEAR(found[static_cast<size_t>(k)]->GetFirstSetShape()->GradeParam.GetAt(size), runs[k],
                        1e-9);
    }
    for (double perimeter : perimeters)
        EXPECT_NEAR(perimeter, 60, 1e-9);
    // The call succeeds only with the expected number of notches of the given kind: three exist of
    // kind 10, so four fails, and there is none of kind 11. Null is passed where the perimeters
    // are not wanted.
    EXPECT_FALSE(CollectNotchesByDistance(piece, 10, 4, found, nullptr));
    EXPECT_FALSE(CollectNotchesByDistance(piece, 11, 1, found, nullptr));
}

}  // namespace
