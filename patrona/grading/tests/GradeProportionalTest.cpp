// The Grade Proportionally tool: the grading from two references, the references of
// every kind, the tool's click sequence and its undo steps.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GradingTestEnv.h"
#include "TwoPointSpecial.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// One row for ProportionalPosition: the two references and the point q at the base size, the
// references at another size, and the place q should take there.
struct PositionCase {
    const char* name;
    Cpoint_type r1, r2, q, r1k, r2k, want;
};

// Needs no piece or hooks, since the function under test works on bare positions.
class ProportionalPositionTest : public GradingTestBase {};

TEST_F(ProportionalPositionTest, KeepsTheTriangleOfTheReferences)
{
    // The turn and stretch that carry r1-r2 to r1k-r2k are applied to q about r1. In the doubled
    // case, r1-r2 goes from (4, 0) to (0, 8), a quarter turn with factor 2, so q's offset (2, 2)
    // becomes (-4, 4) and q lands at (-2, 6). Coincident references give no direction, so q takes
    // the mean of their moves: (1, 0) and (0, 2) give (0.5, 1). In the 0.001 case the second move
    // is (-0.0005, 2), hence the x of 5.99975.
    const PositionCase cases[] = {
        {"pair stretched", {0, 0}, {10, 0}, {0, 5}, {0, 0}, {20, 0}, {0, 10}},
        {"pair turned", {0, 0}, {10, 0}, {0, 5}, {0, 0}, {0, 10}, {-5, 0}},
        {"pair moved", {0, 0}, {10, 0}, {3, 4}, {2, 1}, {12, 1}, {5, 5}},
        {"quarter turn about the first", {0, 0}, {10, 0}, {3, 4}, {0, 0}, {0, 10}, {-4, 3}},
        {"moved, turned and doubled", {1, 1}, {5, 1}, {3, 3}, {2, 2}, {2, 10}, {-2, 6}},
        {"half turn", {0, 0}, {10, 0}, {3, 4}, {0, 0}, {-10, 0}, {-3, -4}},
        {"point on the first reference", {1, 1}, {5, 1}, {1, 1}, {3, -2}, {3, 6}, {3, -2}},
        {"references meet at the size", {0, 0}, {10, 0}, {3, 4}, {1, 1}, {1, 1}, {1, 1}},
        {"coincident references: mean move", {4, 4}, {4, 4}, {6, 7}, {5, 4}, {4, 6}, {6.5, 8}},
        {"coincident within 0.001", {4, 4}, {4.0005, 4}, {6, 7}, {4, 4}, {4, 6}, {5.99975, 8}},
        // A pair shorter than the tolerance that only grows must not turn the point.
        {"short pair grows", {0, 0}, {0, 0.02}, {0.01, 0}, {0, 0}, {0, 1}, {0.5, 0}},
    };
    for (const PositionCase& c : cases) {
        const Cpoint_type got = ProportionalPosition(c.r1, c.r2, c.q, c.r1k, c.r2k);
        EXPECT_NEAR(got.x, c.want.x, 1e-9) << c.name;
        EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.name;
    }
}

// Runs the tool without a user interface: message boxes, resource strings and point markers are
// redirected into the fixture's vectors, where the tests read them back.
class GradeProportionalTest : public GradingTestBase {
protected:
    void SetUp() override
    {
        // The base class is set up first; the sizes and hooks below are added on top of that
        // state.
        GradingTestBase::SetUp();
        Sizes(3, 1);
        ModelHooks().AppMessageBox = [this](const std::string& text, int flags) {
            messages.push_back(text);
            messageFlags.push_back(flags);
            return 1;
        };
        // A string resource yields its own id as text, which lets NotePrompt turn a displayed
        // prompt back into the id and compare it with the constants.
        ModelHooks().LoadResString = [](int id) { return std::to_string(id); };
        // The two marker hooks together make the vector hold the markers shown at the moment, not
        // a log of those ever drawn.
        GradeProportionalHooks().AddPointMarker = [this](const Cpoint_type& p) { markers.push_back(p); };
        GradeProportionalHooks().ClearPointMarkers = [this] { markers.clear(); };
    }

    // The square (0,0) (10,0) (10,10) (0,10) of grade points, current; the second point
    // sits at (8,0) in size 0 and (12,0) in size 2. Mirrored about the diagonal (x and y
    // swapped) it runs clockwise, as the program keeps its pieces.
    Celement* MakeSquare(bool clockwise = false)
    {
        auto* piece = new Celement(nullptr);
        // In the clockwise form x and y are swapped as the points are appended, so point 1 is (0,
        // 10) and point 3 is (10, 0). The indices keep their roles and a test can select the same
        // index in both forms.
        for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
            CContourPoint* p = clockwise ? piece->AppendNewPoint(y, x) : piece->AppendNewPoint(x, y);
            p->SetSizeCount(3);
            p->SetGradePoint(1);
        }
        if (clockwise)
            SetAbs(*piece->GetPointAt(1), {0, 0, 0}, {8, 10, 12});
        else
            SetAbs(*piece->GetPointAt(1), {8, 10, 12}, {0, 0, 0});
        piece->SetOnBoard(1);  // the current piece is one on the board
        // The piece is made current through the index that AddPiece returns, because the tool
        // works on the current piece.
        SetCurrentPieceIndex(Design().PieceArray->AddPiece(piece));
        return piece;
    }

    // An index that matches no point, such as -1, clears the point selection. Notches, darts and
    // internal elements have selection flags of their own that this does not touch; tests that use
    // them must reset those separately.
    static void SelectOnly(Celement& piece, int index)
    {
        for (int i = 0; i < piece.GetPointCount(); ++i)
            piece.GetPointAt(i)->SetSelected(i == index ? 1 : 0);
    }

    // Looks the piece up at each use, so checks after a grading, an undo or a click read the piece
    // that is current now and not one from a pointer taken earlier.
    static Celement& Current() { return *GetCurrentPiece(); }

    std::vector<std::string> messages;
    std::vector<int> messageFlags;
    // The prompts the tool's pane showed one after another, noted after each step.
    void NotePrompt()
    {
        // Only a non-empty text that differs from the last noted one is added, so a step that
        // leaves the prompt as it was adds nothing. The conversion to a number relies on the
        // LoadResString hook answering with digits.
        const std::string shown = GetStatusPaneText(1);
        if (!shown.empty() && (statusTexts.empty() || std::to_string(statusTexts.back()) != shown))
            statusTexts.push_back(std::stoi(shown));
    }
    std::vector<int> statusTexts;
    std::vector<Cpoint_type> markers;
};

TEST_F(GradeProportionalTest, GradesTheSelectedPointAtEverySize)
{
    Celement* piece = MakeSquare();
    SelectOnly(*piece, 0);
    // A pick takes the selected item as it is at that moment, so the selection has to be changed
    // between the two picks.
    ASSERT_EQ(PickProportionalReference(0), 1);
    SelectOnly(*piece, 1);
    ASSERT_EQ(PickProportionalReference(1), 1);
    ExpectNear(AbsX(ProportionalReference(1), 3), {8, 10, 12});
    ASSERT_EQ(markers.size(), 2u);
    // The marker stands at the reference's base place, x = 10, not at its place in size 0 or 2.
    EXPECT_DOUBLE_EQ(markers[1].x, 10.0);

    SelectOnly(*piece, 3);
    // Point 3 at (0, 10) is seen from reference 0 at the origin. The reference line is 8, 10 and
    // 12 long, so its factors 0.8, 1 and 1.2 give y = 8, 10, 12 while x stays 0.
    ASSERT_EQ(ApplyProportionalGrading(), 1);
    ExpectNear(AbsX(*Current().GetPointAt(3), 3), {0, 0, 0});
    ExpectNear(AbsY(*Current().GetPointAt(3), 3), {8, 10, 12});
    EXPECT_EQ(Design().DocumentModified, 1);
    // The references themselves are untouched by the grading.
    ExpectNear(AbsX(ProportionalReference(1), 3), {8, 10, 12});
}

TEST_F(GradeProportionalTest, NonGradePointsFollowTheGradedPoint)
{
    Celement* piece = MakeSquare();
    // Appended after the fourth point, so it has index 4 and closes the contour towards point 0.
    CContourPoint* middle = piece->AppendNewPoint(0.0, 5.0);  // between (0,10) and (0,0)
    middle->SetSizeCount(3);
    middle->SetGradePoint(0);
    SelectOnly(*piece, 0);
    PickProportionalReference(0);
    SelectOnly(*piece, 1);
    PickProportionalReference(1);
    SelectOnly(*piece, 3);
    ASSERT_EQ(ApplyProportionalGrading(), 1);
    // The middle point was never selected. It moves because grading point 3 regrades the points
    // between grade points: halfway between the fixed origin and y = 8, 10, 12 it lands at 4, 5,
    // 6.
    ExpectNear(AbsY(*Current().GetPointAt(4), 3), {4, 5, 6});
}

TEST_F(GradeProportionalTest, OneUndoStepPerGradedPoint)
{
    // Undo puts back the piece as the program keeps it: clockwise, so x and y swap roles.
    Celement* piece = MakeSquare(/*clockwise*/ true);
    SelectOnly(*piece, 0);
    PickProportionalReference(0);
    SelectOnly(*piece, 1);
    PickProportionalReference(1);
    // Counted after the references are picked, so the difference below covers just the two
    // gradings.
    const int before = GetUndoManager()->GetStepCount();

    SelectOnly(*piece, 3);
    ASSERT_EQ(ApplyProportionalGrading(), 1);
    SelectOnly(Current(), 2);
    ASSERT_EQ(ApplyProportionalGrading(), 1);
    // Point 2 at (10, 10) is scaled from the origin by 0.8, 1 and 1.2, so both of its coordinates
    // become 8, 10, 12.
    ExpectNear(AbsY(*Current().GetPointAt(2), 3), {8, 10, 12});
    ExpectNear(AbsX(*Current().GetPointAt(2), 3), {8, 10, 12});
    EXPECT_EQ(GetUndoManager()->GetStepCount(), before + 2);
    // A step left open would take in later changes, so a finished grading has to close its own.
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);

    // Undo runs backwards one point at a time: point 2 returns to 10 at all three sizes while
    // point 3, graded earlier, keeps its 8, 10, 12. The second undo takes that back, and one redo
    // brings back point 3.
    ASSERT_EQ(GetUndoManager()->Undo(), 1);  // the second point only
    ExpectNear(AbsY(*Current().GetPointAt(2), 3), {10, 10, 10});
    ExpectNear(AbsX(*Current().GetPointAt(3), 3), {8, 10, 12});
    GetUndoManager()->Undo();
    ExpectNear(AbsX(*Current().GetPointAt(3), 3), {10, 10, 10});
    GetUndoManager()->Redo();
    ExpectNear(AbsX(*Current().GetPointAt(3), 3), {8, 10, 12});
}

TEST_F(GradeProportionalTest, NothingToGradeChangesNothing)
{
    Celement* piece = MakeSquare();
    // Both values are taken before the first refused call and compared after the last one, so none
    // of the refusals may record an undo step or mark the design as modified.
    const int before = GetUndoManager()->GetStepCount();
    const int modified = Design().DocumentModified;
    SelectOnly(*piece, -1);
    EXPECT_EQ(ApplyProportionalGrading(), 0) << "no selected point";

    piece->GetPointAt(3)->SetSelected(1);
    piece->GetPointAt(3)->SetGradePoint(0);
    EXPECT_EQ(ApplyProportionalGrading(), 0) << "selected point is no grade point";

    // The grade flag is put back first, so the refusal that follows is no longer the one tested
    // just before.
    piece->GetPointAt(3)->SetGradePoint(1);
    piece->SetTemplate(1);
    EXPECT_EQ(ApplyProportionalGrading(), 0) << "template piece";

    // Without a current piece, both grading and picking a reference have to return 0 instead of
    // reaching for a piece.
    SetCurrentPieceIndex(-1);
    EXPECT_EQ(ApplyProportionalGrading(), 0) << "no current piece";
    EXPECT_EQ(PickProportionalReference(0), 0) << "no current piece";
    EXPECT_EQ(GetUndoManager()->GetStepCount(), before);
    EXPECT_EQ(Design().DocumentModified, modified);
}

TEST_F(GradeProportionalTest, ReferencesOfEveryKind)
{
    Celement* piece = MakeSquare();
    CContourPoint* a = piece->GetPointAt(0);
    CContourPoint* b = piece->GetPointAt(1);
    SelectOnly(*piece, -1);

    auto* notch = new Cnotch();
    // A notch holds its place per size directly, with no steps from a base: (2, 0), (3, -1) and
    // (4, -2). The reference has to come out with the same three places.
    for (int k = 0; k < 3; ++k) {
        notch->FirstSetShape.BaseX[k] = 2.0 + k;
        notch->FirstSetShape.BaseY[k] = -1.0 * k;
    }
    a->GetNotches().Add(notch);

    CDartRecord record;
    auto* dart = new Cmatper(record);
    b->SetFirstAttached(dart);
    SetAbs(*dart, {4, 5, 7}, {6, 6, 9});

    // An internal element that answers its points' places.
    struct PointSpecial : TwoPointSpecial {
        using TwoPointSpecial::TwoPointSpecial;
        Cpoint_type GetPointPosition(Cpoint_type& out, int size, int point) const override
        {
            // Point number 1 answers with a and other numbers with b. Selecting 2 below therefore
            // makes b the reference, the one that was given distinct places.
            const CPointPosition& p = point == 1 ? a : b;
            out = {p.GetXAtSize(size), p.GetYAtSize(size)};
            return out;
        }
    };
    auto* element = new PointSpecial(nullptr);
    SetAbs(element->b, {1, 2, 3}, {-4, -5, -6});
    piece->SetSpecialChain(element);

    // The select function switches on one or two items; where there are two, xs and ys are the
    // places of the one that has to win.
    struct Case {
        const char* name;
        std::function<void()> select;
        std::vector<double> xs, ys;
    };
    // The combined cases fix the order of the search. It goes through the contour points first,
    // looking at a point before its notch, and turns to internal elements last. The notch hangs on
    // point 0 and the dart on point 1, so in the case with both, the notch also belongs to the
    // earlier point.
    const Case cases[] = {
        {"point", [&] { b->SetSelected(1); }, {8, 10, 12}, {0, 0, 0}},
        {"notch", [&] { notch->Selected = 1; }, {2, 3, 4}, {0, -1, -2}},
        {"dart", [&] { dart->SetSelected(b, piece, 1, 1); }, {4, 5, 7}, {6, 6, 9}},
        {"internal element point", [&] { element->SetSelection(2); }, {1, 2, 3}, {-4, -5, -6}},
        {"point before its notch",
         [&] {
             a->SetSelected(1);
             notch->Selected = 1;
         },
         {0, 0, 0},
         {0, 0, 0}},
        {"notch of an earlier point before a later point",
         [&] {
             notch->Selected = 1;
             b->SetSelected(1);
         },
         {2, 3, 4},
         {0, -1, -2}},
        {"notch before the dart of its point",
         [&] {
             notch->Selected = 1;
             dart->SetSelected(b, piece, 1, 1);
         },
         {2, 3, 4},
         {0, -1, -2}},
        {"points before internal elements",
         [&] {
             element->SetSelection(2);
             b->SetSelected(1);
         },
         {8, 10, 12},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // All four kinds of selection are cleared before a case; a leftover from the previous one
        // could come earlier in the search and be taken instead.
        SelectOnly(*piece, -1);
        notch->Selected = 0;
        dart->SetSelected(b, piece, 0, 1);
        element->SetSelection(0);
        c.select();
        markers.clear();
        ASSERT_EQ(PickProportionalReference(0), 1) << c.name;
        ExpectNear(AbsX(ProportionalReference(0), 3), c.xs);
        ExpectNear(AbsY(ProportionalReference(0), 3), c.ys);
        ASSERT_EQ(markers.size(), 1u) << c.name;
        // Index 1 is the base size, where the marker has to be placed whatever the kind of
        // reference.
        EXPECT_DOUBLE_EQ(markers[0].x, c.xs[1]) << c.name;
        EXPECT_DOUBLE_EQ(markers[0].y, c.ys[1]) << c.name;
    }

    SelectOnly(*piece, -1);
    notch->Selected = 0;
    dart->SetSelected(b, piece, 0, 1);
    element->SetSelection(0);
    EXPECT_EQ(PickProportionalReference(0), 0) << "nothing selected";
    // The dart is removed after the last case, since the lambdas above still use its pointer.
    b->DeleteAttached();
}

TEST_F(GradeProportionalTest, GradesADartFromNotchReferences)
{
    Celement* piece = MakeSquare();
    SelectOnly(*piece, -1);
    auto* first = new Cnotch();
    auto* second = new Cnotch();
    for (int k = 0; k < 3; ++k) {
        first->FirstSetShape.BaseX[k] = 0.0;
        first->FirstSetShape.BaseY[k] = 0.0;
        // The notches are 4, 5 and 6 apart, so the factors against base size 1 are 0.8, 1 and 1.2.
        second->FirstSetShape.BaseX[k] = 4.0 + k;  // 4, 5, 6 from the first
        second->FirstSetShape.BaseY[k] = 0.0;
    }
    piece->GetPointAt(0)->GetNotches().Add(first);
    piece->GetPointAt(2)->GetNotches().Add(second);
    first->Selected = 1;
    ASSERT_EQ(PickProportionalReference(0), 1);
    // The first notch sits on an earlier point and would be found again if it stayed selected. The
    // second is deselected below for the same reason: the dart has to be the item that gets
    // graded.
    first->Selected = 0;
    second->Selected = 1;
    ASSERT_EQ(PickProportionalReference(1), 1);
    second->Selected = 0;

    CDartRecord record;
    auto* dart = new Cmatper(record);
    dart->SetX(0.0);
    // The dart lies 5 above the first notch, at a right angle to the line of the references. The
    // factors turn this distance into 4, 5 and 6 and leave x at 0.
    dart->SetY(5.0);
    piece->GetPointAt(3)->SetFirstAttached(dart);
    dart->SetSelected(piece->GetPointAt(3), piece, 1, 1);
    ASSERT_EQ(ApplyProportionalGrading(), 1);
    // The dart is fetched again from the current piece instead of through the old pointer, and
    // checked for null before its places are read.
    Cmatper* graded = dynamic_cast<Cmatper*>(Current().GetPointAt(3)->GetFirstAttached());
    ASSERT_NE(graded, nullptr);
    ExpectNear(AbsX(*graded, 3), {0, 0, 0});
    ExpectNear(AbsY(*graded, 3), {4, 5, 6});
}

TEST_F(GradeProportionalTest, ClicksRunThroughTheSubStates)
{
    Celement* piece = MakeSquare();
    SelectOnly(*piece, -1);
    std::vector<int> excludeTemplate, cursors;
    // The index that the replaced piece search reports: 0 is the square, the first piece in the
    // array, and -1 stands for a click beside the pieces.
    int pieceUnderClick = 0;
    auto& hooks = GradeProportionalHooks();
    hooks.PickPieceAt = [&](int, int, int exclude) {
        excludeTemplate.push_back(exclude);
        return pieceUnderClick;
    };
    // The editing tools' selection: the click selects the point of that index (x), or
    // clears the selection (x < 0).
    std::vector<int> clickFlags;
    hooks.SelectAtClick = [&](int flags, int x, int) {
        clickFlags.push_back(flags);
        SelectOnly(Current(), x);
    };
    hooks.SetToolCursor = [&](int state) { cursors.push_back(state); };
    std::vector<int> selected;
    hooks.SelectTool = [&](int mode, int) { selected.push_back(mode); };
    ASSERT_EQ(StartGradeProportionally(), 1);
    NotePrompt();
    EXPECT_EQ(selected, (std::vector<int>{ToolModeGradeProportionally}));
    EXPECT_EQ(GradeProportionallyStep(), 0);

    // A click that selects nothing leaves the tool waiting for the first reference. It advances to
    // 38 and then 39 as references are picked, and stays at 39 so that one pair of references can
    // grade several points.
    GradeProportionallyClick(0, -1, 0);  // nothing selected: no reference
    NotePrompt();
    EXPECT_EQ(GradeProportionallyStep(), 0);
    GradeProportionallyClick(ClickFlagShift, 0, 0);
    NotePrompt();
    EXPECT_EQ(GradeProportionallyStep(), 38);
    GradeProportionallyClick(0, 1, 0);
    NotePrompt();
    EXPECT_EQ(GradeProportionallyStep(), 39);
    EXPECT_EQ(markers.size(), 2u);
    GradeProportionallyClick(0, 3, 0);
    NotePrompt();
    EXPECT_EQ(GradeProportionallyStep(), 39);
    // The third successful click already grades: point 3 is scaled from the origin by the factors
    // of references 0 and 1.
    ExpectNear(AbsY(*Current().GetPointAt(3), 3), {8, 10, 12});

    const int steps = GetUndoManager()->GetStepCount();
    GradeProportionallyClick(0, -1, 0);  // no selected grade point
    NotePrompt();
    EXPECT_EQ(GradeProportionallyStep(), 39);
    // A failed grading tells the user through one message box, but adds no undo step and keeps the
    // references, as the next click on point 2 shows.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messageFlags[0], 8240);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);

    GradeProportionallyClick(0, 2, 0);
    NotePrompt();
    EXPECT_EQ(GradeProportionallyStep(), 39);
    ExpectNear(AbsX(*Current().GetPointAt(2), 3), {8, 10, 12});

    pieceUnderClick = -1;  // a click beside every piece does nothing
    GradeProportionallyClick(0, 0, 0);
    NotePrompt();
    EXPECT_EQ(GradeProportionallyStep(), 39);
    EXPECT_EQ(messages.size(), 1u);

    // Seven clicks ask for a piece. The three made while a reference is awaited pass 0 and the
    // four made while a point is awaited pass 1, which matches ApplyProportionalGrading refusing a
    // template piece.
    EXPECT_EQ(excludeTemplate, (std::vector<int>{0, 0, 0, 1, 1, 1, 1}));
    // One fewer than the piece searches: the last click found no piece, so the selection was not
    // tried.
    EXPECT_EQ(clickFlags.size(), 6u);
    EXPECT_EQ(clickFlags[1], ClickFlagShift);
    // The cursor changes when a reference has been accepted, not on starting the tool and not
    // again for the points that are graded.
    EXPECT_EQ(cursors, (std::vector<int>{38, 39}));
    EXPECT_EQ(statusTexts, (std::vector<int>{ProportionalStartStringId, ProportionalSecondStringId,
                                             ProportionalPointStringId}));

    // Choosing the tool again starts from the first reference with empty references.
    ASSERT_EQ(StartGradeProportionally(), 1);
    EXPECT_EQ(GradeProportionallyStep(), 0);
    EXPECT_TRUE(markers.empty());
    ExpectNear(AbsX(ProportionalReference(1), 3), {0, 0, 0});
}

TEST_F(GradeProportionalTest, ClickFindsThePieceUnderItWithoutTheBoard)
{
    Celement* piece = MakeSquare();
    piece->SetOnBoard(1);
    auto* other = new Celement(nullptr);
    for (auto [x, y] : {std::pair{20.0, 0.0}, {30.0, 0.0}, {30.0, 10.0}})
        other->AppendNewPoint(x, y)->SetSizeCount(3);
    other->SetOnBoard(1);
    const int otherIndex = Design().PieceArray->AddPiece(other);
    // Point 0 is selected on both pieces, at x = 0 and at x = 20, so the reference shows which
    // piece the click has used.
    SelectOnly(*piece, 0);
    other->GetPointAt(0)->SetSelected(1);

    // The unset board maps world (x, y) to device (x, 1 - y).
    GradeProportionallyClick(0, 50, -4);  // beside both pieces
    EXPECT_EQ(GradeProportionallyStep(), 0);
    // This is world (28, 3). The triangle's slanted side is at y = 8 there, so the click is
    // inside, and the second piece becomes the current one.
    GradeProportionallyClick(0, 28, -2);  // inside the second piece
    EXPECT_EQ(GradeProportionallyStep(), 38);
    EXPECT_EQ(GetCurrentPieceIndex(), otherIndex);
    ExpectNear(AbsX(ProportionalReference(0), 3), {20, 20, 20});
}

TEST_F(GradeProportionalTest, OfferedWithAPieceAndTwoSizes)
{
    // SetUp has already set three sizes, so the missing piece is what prevents the offer here.
    EXPECT_EQ(CanGradeProportionally(), 0) << "no piece";
    Celement* piece = MakeSquare();
    EXPECT_EQ(CanGradeProportionally(), 1);
    piece->SetOnBoard(0);
    // With the argument 1 the piece must also be on the board; the call without an argument is
    // checked above with the piece still there.
    EXPECT_EQ(CanGradeProportionally(1), 0) << "no piece on the board";
    piece->SetOnBoard(1);
    EXPECT_EQ(CanGradeProportionally(1), 1);
    Sizes(1, 0);
    EXPECT_EQ(CanGradeProportionally(), 0) << "one size";
    int selected = 0;
    GradeProportionalHooks().SelectTool = [&](int, int) { ++selected; };
    // Starting has to repeat the check itself and return before it switches the tool, so the hook
    // is not called.
    EXPECT_EQ(StartGradeProportionally(), 0);
    EXPECT_EQ(selected, 0);
}

TEST_F(GradeProportionalTest, ResetForgetsTheToolAndItsReferences)
{
    MakeSquare();
    int calls = 0;
    GradeProportionalHooks().SelectAtClick = [&](int, int, int) { ++calls; };
    // The mode and sub-state are written directly, which puts the tool in the middle of its
    // sequence without going through the clicks.
    ToolModeState().ToolMode = ToolModeGradeProportionally;
    ToolModeState().ToolSubState = ProportionalAwaitPoint;
    ProportionalReference(0).SetX(3.0);
    ResetPatronaState();
    EXPECT_EQ(ToolModeState().ToolMode, 0);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(GradeProportionallyStep(), ProportionalAwaitFirst);
    // The reset empties the hooks too, so a callback set by one test, with references to its local
    // variables, is not called in a later one.
    EXPECT_FALSE(GradeProportionalHooks().SelectAtClick);
    EXPECT_DOUBLE_EQ(ProportionalReference(0).GetX(), 0.0);
}

}  // namespace
